// How the batch utility uses each message of the catalogue that it fetches:
// printed as it is, or as a printf format with the arguments of its callers.
// The catalogue holds a message file that it reads at run time (a
// translation can be dropped in) to this table when it loads the file, so
// that a text whose conversions do not match what its callers pass is never
// used as a format; the catalogue check test holds the shipped files to it.
#ifndef QAL_MESSAGE_USES_H
#define QAL_MESSAGE_USES_H

#include <cstring>
#include <string>
#include <vector>

namespace qaldb {

// Records how listed catalogue messages are printed and breaks printf formats into argument
// tokens, so that two formats can be compared by what they consume. The table is fixed at compile
// time, and find_message_use looks a number up in it. For an entry of the format kind, both its
// conversions string and the text of the message can go through printf_conversions. Equal token
// lists then mean that both take the same arguments in the same order: "%5d rows" and "%i" each
// give the one token "d". Nothing is kept between calls, since the parser writes only to the
// caller's out and why.
enum MessageUseKind {
    USE_TEXT,   // printed as it is ("%s", a prompt, a box text): no '%' in it
    // Stricter than USE_TEXT because the caller puts more on the same line or lays the text out as
    // one, as with the decode headings and the help texts. A line break inside would split that
    // output.
    USE_LINE,   // as USE_TEXT, within one line (help texts, box headings, pieces of a line)
    USE_CODE,   // an error code: USE_TEXT in the error box, and a symbolic name
    // The one kind whose rows in the table have a non-empty conversions string.
    USE_FORMAT, // a printf format that receives the arguments of `conversions`
};

// One row of the table. It describes what the calling code does with a message, not what the
// message says, so a row and the callers that print its number have to change together.
struct MessageUse {
    unsigned number;
    MessageUseKind use;
    // Order counts, because printf takes its arguments by position. Being a format itself, it can
    // be read by printf_conversions just as a message text is: "%s %s" gives the tokens "s" and
    // "s", and the space between them counts for nothing. The other kinds hold "" here, never
    // null.
    const char *conversions; // USE_FORMAT: the conversions of the arguments, as a format
    // Text for people, telling which output the message belongs to; the lookup does not use it.
    const char *where;
};

// Rows are grouped by the part of the utility that prints them and are not sorted by number:
// 0x89ce9dab stands before 0x89ce9a33. A lookup therefore has to scan and cannot bisect. For a
// format row, conversions must name the types that the callers really pass; the checksum row has
// "%x" and not "%d" because its argument is an unsigned int.
inline constexpr MessageUse k_message_uses[] = {
    // Start-up, options and the command loop.
    {0x89ce80fbu, USE_TEXT, "", "first line of the version output"},
    {0x89ce9d73u, USE_FORMAT, "%s", "second line of the version output, with the version string"},
    {0x89ce9d7bu, USE_TEXT, "", "heading of the usage text"},
    {0x89ce9d83u, USE_TEXT, "", "usage line of -V"},
    {0x89ce9d8bu, USE_TEXT, "", "usage line of -i"},
    {0x89ce9d93u, USE_TEXT, "", "usage line of -o"},
    {0x89ce9d9bu, USE_TEXT, "", "usage line of -d"},
    {0x89ce9da3u, USE_TEXT, "", "usage line of -t"},
    {0x89ce9dabu, USE_TEXT, "", "usage line of -?"},
    {0x89ce9a33u, USE_TEXT, "", "start-up failure line"},
    {0x89ce9a2bu, USE_LINE, "", "heading of the error box of the command loop"},
    {0x89ce8a02u, USE_CODE, "", "output file cannot be opened"},
    {0x89ce800au, USE_CODE, "", "the interface reported an error"},
    {0x89ce8022u, USE_CODE, "", "allocation failure"},
    {0x8a94867au, USE_CODE, "", "sqlcode of a superschema failure"},
    {0x8a94b412u, USE_CODE, "", "result of every entry when binding failed"},

    // Dispatch, help and decode.
    {0x89ce803au, USE_CODE, "", "statement longer than its buffer"},
    {0x89ce8043u, USE_FORMAT, "%s", "shell command could not run, with the C runtime's error text"},
    {0x89ce804bu, USE_FORMAT, "%d", "shell command ended with a non-zero status"},
    {0x89ce8423u, USE_LINE, "", "help of <sql statement>;"},
    {0x89ce842bu, USE_LINE, "", "help of ?"},
    {0x89ce8433u, USE_LINE, "", "help of --"},
    {0x89ce843bu, USE_LINE, "", "help of checksum schema file"},
    {0x89ce8443u, USE_LINE, "", "help of decode"},
    {0x89ce8453u, USE_LINE, "", "help of exit"},
    {0x89ce845bu, USE_LINE, "", "help of help"},
    {0x89ce8463u, USE_LINE, "", "help of ignore errors"},
    {0x89ce846bu, USE_LINE, "", "help of locate client"},
    {0x89ce8473u, USE_LINE, "", "help of locate schema file"},
    {0x89ce847bu, USE_LINE, "", "help of process errors"},
    {0x89ce8483u, USE_LINE, "", "help of q"},
    {0x89ce848bu, USE_LINE, "", "help of quit"},
    {0x89ce8493u, USE_LINE, "", "help of read"},
    {0x89ce849bu, USE_LINE, "", "help of show client location"},
    {0x89ce84a3u, USE_LINE, "", "help of show default schema"},
    {0x89ce84abu, USE_LINE, "", "help of show flags"},
    {0x89ce84b3u, USE_LINE, "", "help of show parameters"},
    {0x89ce84bbu, USE_LINE, "", "help of show schema file location"},
    {0x89ce84c3u, USE_LINE, "", "help of show schema file"},
    {0x89ce84cbu, USE_LINE, "", "help of show schema names"},
    {0x89ce84d3u, USE_LINE, "", "help of show superschema definition"},
    {0x89ce84dbu, USE_LINE, "", "help of show superschema names"},
    {0x89ce84e3u, USE_LINE, "", "help of start client"},
    {0x89ce84ebu, USE_LINE, "", "help of stop client"},
    {0x89cea22bu, USE_TEXT, "", "decode prompt for a code"},
    {0x89cea202u, USE_LINE, "", "decode of an invalid code, before a newline"},
    {0x89cea21au, USE_LINE, "", "decode of an unknown code, before a newline"},

    // Reading commands and read files.
    {0x89ce841au, USE_CODE, "", "read without a file name"},
    {0x89ce802au, USE_CODE, "", "read file cannot be opened"},
    {0x89ce8012u, USE_CODE, "", "internal error (no read file to end, bad box target)"},
    {0x89ce826bu, USE_TEXT, "", "end of a read file"},
    {0x89ce8273u, USE_TEXT, "", "end of a read file inside a statement"},
    {0x89ce827bu, USE_TEXT, "", "read file abandoned after an error"},
    {0x89ce8b0au, USE_CODE, "", "a line of the input holds a NUL byte"},
    {0x89ce8b1bu, USE_FORMAT, "%s", "transaction begun in an abandoned read file rolled back, with the schema"},
    {0x89ce8b23u, USE_FORMAT, "%s %s", "that transaction could not be rolled back, with the schema and the reason"},
    {0x89ce8b13u, USE_FORMAT, "%s", "the output could not be written, with the system's reason"},

    // Statements, values and asynchronous statements.
    {0x89cea1e2u, USE_CODE, "", "column type that the SQL path refuses"},
    {0x89ce825bu, USE_TEXT, "", "end of the rows of an SQL statement"},
    {0x89ce80ebu, USE_TEXT, "", "SQL statement that changed no row"},
    {0x89ce801au, USE_CODE, "", "parameter of a type that cannot be entered"},
    {0x89ce81e3u, USE_LINE, "", "lead of the bytes of an UNKNOWN_TYPE value"},
    {0x89cea3f3u, USE_LINE, "", "date-time value that cannot be converted"},
    {0x89ce9933u, USE_TEXT, "", "heading of show async ids"},
    {0x8a9487cau, USE_CODE, "", "report error on an async id that is not in use"},

    // Client and schema file locations.
    {0x89ce8113u, USE_FORMAT, "%c", "client protocol character"},
    {0x89ce811bu, USE_FORMAT, "%s", "client network address"},
    {0x89ce8123u, USE_FORMAT, "%s", "client user"},
    {0x89ce812bu, USE_FORMAT, "%s", "client password mask"},
    {0x89cea2b3u, USE_FORMAT, "%s", "client version text"},
    {0x89cea2bbu, USE_LINE, "", "appended to a version text of 0.0"},
    {0x89ce8133u, USE_TEXT, "", "heading of the protocol list"},
    {0x89ce813bu, USE_TEXT, "", "protocols M and T"},
    {0x89ce8143u, USE_TEXT, "", "protocol X"},
    {0x89ce814bu, USE_TEXT, "", "protocol D"},
    {0x89cea223u, USE_FORMAT, "%s", "protocol prompt with the letters allowed"},
    {0x89ce80abu, USE_TEXT, "", "invalid protocol answer"},
    {0x89ce8163u, USE_TEXT, "", "network address prompt"},
    {0x89ce816bu, USE_TEXT, "", "empty network address"},
    {0x89ce8173u, USE_TEXT, "", "user name prompt"},
    {0x89ce817bu, USE_TEXT, "", "empty user name"},
    {0x89ce8183u, USE_TEXT, "", "password prompt"},
    {0x89ce818bu, USE_TEXT, "", "password confirmation prompt"},
    {0x89cea263u, USE_TEXT, "", "passwords differ"},
    {0x89cea293u, USE_TEXT, "", "client version prompt"},
    {0x89cea2a3u, USE_TEXT, "", "invalid client version"},
    {0x89ce819bu, USE_FORMAT, "%c", "schema file protocol character"},
    {0x89ce81a3u, USE_FORMAT, "%s", "schema file network address"},
    {0x89ce81abu, USE_FORMAT, "%s", "schema file user"},
    {0x89ce81b3u, USE_FORMAT, "%s", "schema file password mask"},
    {0x89ce81bbu, USE_FORMAT, "%s", "schema file name"},
    {0x89ce81cbu, USE_TEXT, "", "empty password for protocol T"},
    {0x89ce81c3u, USE_TEXT, "", "schema file name prompt"},
    {0x89ce81d3u, USE_TEXT, "", "empty schema file name"},

    // Schema file, names, switches and parameters.
    {0x89ce8283u, USE_TEXT, "", "heading of show schema file"},
    {0x89ce82a3u, USE_FORMAT, "%s", "schema file through protocol D, with the network address"},
    {0x89ce828bu, USE_TEXT, "", "schema file on this machine"},
    {0x89ce8293u, USE_FORMAT, "%s", "schema file through protocol T, with the network address"},
    {0x89ce829bu, USE_FORMAT, "%s", "schema file through protocol X, with the network address"},
    {0x89ce82abu, USE_FORMAT, "%x", "checksum of the schema file, as an unsigned int"},
    {0x89ce82b3u, USE_FORMAT, "%s", "user a schema is granted to"},
    {0x89ce831bu, USE_FORMAT, "%s", "one schema name (names and transactions)"},
    {0x89ce83f3u, USE_FORMAT, "%s", "one superschema name"},
    {0x89ce8323u, USE_FORMAT, "%s", "default schema"},
    {0x89ce832bu, USE_TEXT, "", "no default schema"},
    {0x89ce83fbu, USE_FORMAT, "%s", "superschema prompt with the default"},
    {0x89ce8403u, USE_TEXT, "", "superschema prompt without a default"},
    {0x89ce840bu, USE_FORMAT, "%s", "first member of a superschema"},
    {0x89ce8413u, USE_FORMAT, "%s", "further member of a superschema"},
    {0x89ce841bu, USE_TEXT, "", "superschema without members"},
    {0x89ce82bbu, USE_FORMAT, "%s", "first switch, ON or OFF"},
    {0x89ce82c3u, USE_FORMAT, "%s", "second switch, ON or OFF"},
    {0x89cea36bu, USE_FORMAT, "%s", "third switch, ON or OFF"},
    {0x89ce82cbu, USE_FORMAT, "%s", "fourth switch, ON or OFF"},
    {0x89cea373u, USE_FORMAT, "%s", "fifth switch, ON or OFF"},
    {0x89ce82d3u, USE_TEXT, "", "trace bit 1"},
    {0x89ce82dbu, USE_TEXT, "", "trace bit 2"},
    {0x89ce82e3u, USE_TEXT, "", "trace bit 4"},
    {0x89ce82ebu, USE_TEXT, "", "trace bit 8"},
    {0x89ce82f3u, USE_TEXT, "", "trace bit 16"},
    {0x89ce82fbu, USE_TEXT, "", "trace bit 32"},
    {0x89ce8303u, USE_TEXT, "", "trace bit 64"},
    {0x89ce830bu, USE_TEXT, "", "trace bit 128"},
    {0x89ce8313u, USE_TEXT, "", "trace bit 1 of the second byte"},
    {0x89cea5fbu, USE_TEXT, "", "trace bit 2 of the second byte"},
    {0x89ce8333u, USE_FORMAT, "%d", "parameters: int 1"},
    {0x89ce833bu, USE_FORMAT, "%d", "parameters: int 2"},
    {0x89ce8343u, USE_FORMAT, "%d", "parameters: int 3"},
    {0x89ce834bu, USE_FORMAT, "%d", "parameters: int 4"},
    {0x89ce8353u, USE_FORMAT, "%d", "parameters: int 5"},
    {0x89ce835bu, USE_FORMAT, "%d", "parameters: int 6"},
    {0x89ce8363u, USE_FORMAT, "%d", "parameters: int 7"},
    {0x89ce836bu, USE_FORMAT, "%d", "parameters: int 8"},
    {0x89ce8373u, USE_FORMAT, "%d", "parameters: int 9"},
    {0x89ce837bu, USE_FORMAT, "%d", "parameters: int 10"},
    {0x89ce8383u, USE_FORMAT, "%d", "parameters: int 11"},
    {0x89ce838bu, USE_FORMAT, "%d", "parameters: int 12"},
    {0x89ce8393u, USE_FORMAT, "%d", "parameters: int 13"},
    {0x89ce839bu, USE_FORMAT, "%d", "parameters: int 14"},
    {0x89ce83a3u, USE_FORMAT, "%c", "parameters: schema file protocol character"},
    {0x89ce83abu, USE_FORMAT, "%s", "parameters: schema file network address"},
    {0x89ce83b3u, USE_FORMAT, "%s", "parameters: schema file user"},
    {0x89ce83bbu, USE_FORMAT, "%s", "parameters: schema file password mask"},
    {0x89ce83c3u, USE_FORMAT, "%s", "parameters: schema file name"},
    {0x89ce83cbu, USE_FORMAT, "%d", "parameters: the int at offset 400"},
    {0x89ce83d3u, USE_FORMAT, "%c", "parameters: client protocol character"},
    {0x89ce83dbu, USE_FORMAT, "%s", "parameters: client network address"},
    {0x89ce83e3u, USE_FORMAT, "%s", "parameters: client user"},
    {0x89ce83ebu, USE_FORMAT, "%s", "parameters: client password mask"},
    {0x89cea37bu, USE_FORMAT, "%s", "parameters: client version text"},

    // Error reporting.
    {0x89ce824bu, USE_TEXT, "", "heading of a superschema error record"},
    {0x89ce8203u, USE_FORMAT, "%s", "superschema error: schema name"},
    {0x89ce820bu, USE_FORMAT, "%d", "superschema error: schema sqlcode"},
    {0x89ce8213u, USE_FORMAT, "%d", "superschema error: schema message length"},
    {0x89ce821bu, USE_FORMAT, "%s", "superschema error: schema message"},
    {0x89ce8223u, USE_FORMAT, "%d", "superschema error: schema int at 588"},
    {0x89ce822bu, USE_FORMAT, "%d", "superschema error: database sqlcode"},
    {0x89ce8233u, USE_FORMAT, "%d", "superschema error: database message length"},
    {0x89ce823bu, USE_FORMAT, "%s", "superschema error: database message"},
    {0x89ce8243u, USE_FORMAT, "%d", "superschema error: database int at 588"},
    {0x89ce81ebu, USE_TEXT, "", "ignore errors"},
    {0x89ce81f3u, USE_TEXT, "", "process errors"},
    {0x89ce98e3u, USE_LINE, "", "decode heading of a third-group code"},
    {0x89cea213u, USE_LINE, "", "decode heading of a utility code"},
    {0x89ce9333u, USE_LINE, "", "decode heading of an interface code"},
    {0x89ce933bu, USE_LINE, "", "decode heading of an sqlcode"},
    {0x89ce9343u, USE_LINE, "", "decode detail of sqlcode 0"},
    {0x89ce934bu, USE_TEXT, "", "decode text of sqlcode 0"},
    {0x89ce9353u, USE_LINE, "", "decode detail of sqlcode 100"},
    {0x89ce935bu, USE_TEXT, "", "decode text of sqlcode 100"},
    {0x89ce9363u, USE_LINE, "", "decode detail of sqlcode 200"},
    {0x89ce936bu, USE_TEXT, "", "decode text of sqlcode 200"},
    {0x89ce9373u, USE_LINE, "", "decode detail of sqlcode 201"},
    {0x89ce937bu, USE_TEXT, "", "decode text of sqlcode 201"},
};

// Returns a pointer into the table itself, so it stays valid for the whole run and must not be
// freed. As the table is an inline constant, every source file that includes this header shares
// the same rows.
inline const MessageUse *find_message_use(unsigned number)
{
    // A linear scan, which needs no order among the rows. If a number were entered twice, the
    // first row would win and the second would never be seen.
    for (const MessageUse &u : k_message_uses)
        if (u.number == number)
            return &u;
    // Null means that the table has no row for the number, so a caller has to test the result
    // before reading from it.
    return nullptr;
}

// The conversions of a printf format, one token per argument it consumes:
// the length modifier and the class of the conversion letter ("d" for d and
// i, "x" for x and X, "g" for the floating letters), "*" for a width or
// precision taken from an int. Flags, widths, precisions and %% consume
// nothing. False with the reason for a malformed or unsafe format.
inline bool printf_conversions(const std::string &format, std::vector<std::string> &out, std::string &why)
{
    // Emptied first, so that a vector used again does not carry tokens over from an earlier
    // format. When the result is false, it still holds the tokens found before the bad conversion,
    // so the list counts only after true. The reason in why is written only on failure and is left
    // as it was on success.
    out.clear();
    for (std::size_t i = 0; i < format.size(); i++) {
        if (format[i] != '%')
            continue;
        // Keeps the offset of the '%' for the error texts, counted in bytes from 0, while i moves
        // on to what follows it. For "ab%" the reason names offset 2.
        std::size_t start = i++;
        // Only the two signs side by side are a literal percent; the loop's own step then passes
        // the second one. With something between them, as in "%5%", the second '%' is taken as a
        // conversion letter and the format is refused.
        if (i < format.size() && format[i] == '%')
            continue;
        // The bound has to be tested before strchr, which also finds the terminating NUL of its
        // list: at the end of the string the loop would otherwise not stop. A '0' is taken here as
        // a flag, so in "%08d" only the 8 is left for the width.
        while (i < format.size() && std::strchr("-+ #0'", format[i]) != nullptr)
            i++;
        // A width, and a precision after '.': digits, or '*' for an int.
        auto skip_count = [&] {
            // The star is pushed before the conversion letter is reached, because printf fetches
            // the width, then the precision, then the value. "%-*.*f" therefore gives "*", "*",
            // "g".
            if (i < format.size() && format[i] == '*') {
                out.push_back("*");
                i++;
            } else {
                // Digits may be missing altogether, which covers a conversion without a width and
                // a bare '.' as in "%.f". A numbered argument such as "%1$s" loses its 1 here and
                // is then refused at the '$', so a text cannot reorder its arguments that way.
                while (i < format.size() && format[i] >= '0' && format[i] <= '9')
                    i++;
            }
        };
        skip_count();
        if (i < format.size() && format[i] == '.') {
            i++;
            skip_count();
        }
        std::string length;
        // Longer modifiers stand before their own beginnings, since the first match is taken. With
        // "l" ahead of "ll", "%lld" would stop after one l and the second would be refused as a
        // conversion letter; "I64" and "I32" stand before "I" for the same reason.
        static const char *const lengths[] = {"hh", "ll", "I64", "I32", "h", "l", "L", "j", "z", "t", "q", "I"};
        for (const char *l : lengths) {
            // At the end of the format i equals its size, which compare accepts as an empty rest
            // that matches nothing. Any larger i would make it throw, so the steps above must not
            // run past the end.
            if (format.compare(i, std::strlen(l), l) == 0) {
                length = l;
                i += length.size();
                break;
            }
        }
        // Reached by formats that break off, such as "%", "%-5" or "%l". The test must come before
        // the letter is read: the character at the end is a NUL, which strchr below would find in
        // its list and pass as a floating letter.
        if (i >= format.size()) {
            why = "unfinished conversion at offset " + std::to_string(start);
            return false;
        }
        // From here i stays on the conversion letter, and the loop's step moves past it.
        char c = format[i];
        std::string letter;
        // Letters that take the same argument share a token, so a text may use %i for %d or %X for
        // %x. Signed and unsigned stay apart: "%u" gives "u" and does not equal "d".
        if (c == 'd' || c == 'i')
            letter = "d";
        else if (c == 'x' || c == 'X')
            letter = "x";
        else if (std::strchr("eEfFgGaA", c) != nullptr)
            letter = "g";
        else if (std::strchr("uocsp", c) != nullptr)
            letter = std::string(1, c);
        else {
            // The n conversion gets a reason of its own because printf stores a count through its
            // argument instead of printing it. A modifier does not hide it, since "%hhn" has lost
            // its hh by now.
            why = std::string(c == 'n' ? "%n, which writes through an argument," : "an unknown conversion") +
                  " at offset " + std::to_string(start);
            return false;
        }
        // The modifier stays in the token because it changes the size of the argument: "%08lX"
        // gives "lx", which differs from the "x" of "%X".
        out.push_back(length + letter);
    }
    // A format that consumes nothing also ends here, with an empty list: "50%% done" and an empty
    // string are both well formed.
    return true;
}

} // namespace qaldb

#endif
