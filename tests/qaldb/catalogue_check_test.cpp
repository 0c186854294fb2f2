// The shipped message catalogue (the install tree's message files) against
// every message the batch utility fetches: each number is there with a
// clear text, and a text that the utility uses as a printf format has
// exactly the conversions of the arguments that it passes.
#include "qaldb6.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The text that the library is expected to answer with when no message file is loaded. The test
// compares it as a prefix, so anything that follows these words still counts as this answer.
const char k_not_initialized[] = "Message file not initialized";

// How the utility uses a text.
enum Use {
    // A row has exactly one use, and the test compares it for equality. A TEXT may therefore span
    // several lines, and a CODE is not held to one line either, although both must be free of '%'.
    TEXT,   // printed as it is ("%s", a prompt, a box text): no '%' in it
    LINE,   // as TEXT, within one line (help texts, box headings, pieces of a line)
    CODE,   // an error code: TEXT in the error box, and a symbolic name
    // Only for this use does the test read the conversions of the fetched text. For the other
    // three a '%' anywhere, even a doubled one, is a failure.
    FORMAT, // a printf format that receives the arguments of `conversions`
};

// One fetched message and what its caller needs from it. The rows are plain aggregates filled in
// field order, so a new field belongs at the end or needs a change in every row.
struct Row {
    unsigned number;
    Use use;
    // Written as a format and not as tokens, because the test passes it through conversions_of
    // just like the fetched text. Leave it "" for the other uses: that parses to an empty list,
    // which is then not looked at.
    const char *conversions; // FORMAT: the conversions of the arguments, as a format
    // Goes into the trace of a failure beside the number; no check depends on its wording.
    const char *where;
};

// The order of the rows has no effect on the result; the groups follow the areas of the utility.
// The test walks just these rows, so a message that the utility starts to fetch needs a row here,
// and a changed argument type at a call needs the same change in `conversions`.
const Row k_rows[] = {
    // Start-up, options and the command loop.
    {0x89ce80fbu, TEXT, "", "first line of the version output"},
    {0x89ce9d73u, FORMAT, "%s", "second line of the version output, with the version string"},
    {0x89ce9d7bu, TEXT, "", "heading of the usage text"},
    {0x89ce9d83u, TEXT, "", "usage line of -V"},
    {0x89ce9d8bu, TEXT, "", "usage line of -i"},
    {0x89ce9d93u, TEXT, "", "usage line of -o"},
    {0x89ce9d9bu, TEXT, "", "usage line of -d"},
    {0x89ce9da3u, TEXT, "", "usage line of -t"},
    {0x89ce9dabu, TEXT, "", "usage line of -?"},
    {0x89ce9a33u, TEXT, "", "start-up failure line"},
    {0x89ce9a2bu, LINE, "", "heading of the error box of the command loop"},
    {0x89ce8a02u, CODE, "", "output file cannot be opened"},
    {0x89ce800au, CODE, "", "the interface reported an error"},
    {0x89ce8022u, CODE, "", "allocation failure"},
    {0x8a94867au, CODE, "", "sqlcode of a superschema failure"},
    {0x8a94b412u, CODE, "", "result of every entry when binding failed"},

    // Dispatch, help and decode.
    {0x89ce803au, CODE, "", "statement longer than its buffer"},
    {0x89ce8043u, FORMAT, "%s", "shell command could not run, with the C runtime's error text"},
    {0x89ce804bu, FORMAT, "%d", "shell command ended with a non-zero status"},
    {0x89ce8423u, LINE, "", "help of <sql statement>;"},
    {0x89ce842bu, LINE, "", "help of ?"},
    {0x89ce8433u, LINE, "", "help of --"},
    {0x89ce843bu, LINE, "", "help of checksum schema file"},
    {0x89ce8443u, LINE, "", "help of decode"},
    {0x89ce8453u, LINE, "", "help of exit"},
    {0x89ce845bu, LINE, "", "help of help"},
    {0x89ce8463u, LINE, "", "help of ignore errors"},
    {0x89ce846bu, LINE, "", "help of locate client"},
    {0x89ce8473u, LINE, "", "help of locate schema file"},
    {0x89ce847bu, LINE, "", "help of process errors"},
    {0x89ce8483u, LINE, "", "help of q"},
    {0x89ce848bu, LINE, "", "help of quit"},
    {0x89ce8493u, LINE, "", "help of read"},
    {0x89ce849bu, LINE, "", "help of show client location"},
    {0x89ce84a3u, LINE, "", "help of show default schema"},
    {0x89ce84abu, LINE, "", "help of show flags"},
    {0x89ce84b3u, LINE, "", "help of show parameters"},
    {0x89ce84bbu, LINE, "", "help of show schema file location"},
    {0x89ce84c3u, LINE, "", "help of show schema file"},
    {0x89ce84cbu, LINE, "", "help of show schema names"},
    {0x89ce84d3u, LINE, "", "help of show superschema definition"},
    {0x89ce84dbu, LINE, "", "help of show superschema names"},
    {0x89ce84e3u, LINE, "", "help of start client"},
    {0x89ce84ebu, LINE, "", "help of stop client"},
    {0x89cea22bu, TEXT, "", "decode prompt for a code"},
    {0x89cea202u, LINE, "", "decode of an invalid code, before a newline"},
    {0x89cea21au, LINE, "", "decode of an unknown code, before a newline"},

    // Reading commands and read files.
    {0x89ce841au, CODE, "", "read without a file name"},
    {0x89ce802au, CODE, "", "read file cannot be opened"},
    {0x89ce8012u, CODE, "", "internal error (no read file to end, bad box target)"},
    {0x89ce826bu, TEXT, "", "end of a read file"},
    {0x89ce8273u, TEXT, "", "end of a read file inside a statement"},
    {0x89ce827bu, TEXT, "", "read file abandoned after an error"},

    // Statements, values and asynchronous statements.
    {0x89cea1e2u, CODE, "", "column type that the SQL path refuses"},
    {0x89ce825bu, TEXT, "", "end of the rows of an SQL statement"},
    {0x89ce80ebu, TEXT, "", "SQL statement that changed no row"},
    {0x89ce801au, CODE, "", "parameter of a type that cannot be entered"},
    {0x89ce81e3u, LINE, "", "lead of the bytes of an UNKNOWN_TYPE value"},
    {0x89cea3f3u, LINE, "", "date-time value that cannot be converted"},
    {0x89ce9933u, TEXT, "", "heading of show async ids"},
    {0x8a9487cau, CODE, "", "report error on an async id that is not in use"},

    // Client and schema file locations.
    {0x89ce8113u, FORMAT, "%c", "client protocol character"},
    {0x89ce811bu, FORMAT, "%s", "client network address"},
    {0x89ce8123u, FORMAT, "%s", "client user"},
    {0x89ce812bu, FORMAT, "%s", "client password mask"},
    {0x89cea2b3u, FORMAT, "%s", "client version text"},
    {0x89cea2bbu, LINE, "", "appended to a version text of 0.0"},
    {0x89ce8133u, TEXT, "", "heading of the protocol list"},
    {0x89ce813bu, TEXT, "", "protocols M and T"},
    {0x89ce8143u, TEXT, "", "protocol X"},
    {0x89ce814bu, TEXT, "", "protocol D"},
    {0x89cea223u, FORMAT, "%s", "protocol prompt with the letters allowed"},
    {0x89ce80abu, TEXT, "", "invalid protocol answer"},
    {0x89ce8163u, TEXT, "", "network address prompt"},
    {0x89ce816bu, TEXT, "", "empty network address"},
    {0x89ce8173u, TEXT, "", "user name prompt"},
    {0x89ce817bu, TEXT, "", "empty user name"},
    {0x89ce8183u, TEXT, "", "password prompt"},
    {0x89ce818bu, TEXT, "", "password confirmation prompt"},
    {0x89cea263u, TEXT, "", "passwords differ"},
    {0x89cea293u, TEXT, "", "client version prompt"},
    {0x89cea2a3u, TEXT, "", "invalid client version"},
    {0x89ce819bu, FORMAT, "%c", "schema file protocol character"},
    {0x89ce81a3u, FORMAT, "%s", "schema file network address"},
    {0x89ce81abu, FORMAT, "%s", "schema file user"},
    {0x89ce81b3u, FORMAT, "%s", "schema file password mask"},
    {0x89ce81bbu, FORMAT, "%s", "schema file name"},
    {0x89ce81cbu, TEXT, "", "empty password for protocol T"},
    {0x89ce81c3u, TEXT, "", "schema file name prompt"},
    {0x89ce81d3u, TEXT, "", "empty schema file name"},

    // Schema file, names, switches and parameters.
    {0x89ce8283u, TEXT, "", "heading of show schema file"},
    {0x89ce82a3u, FORMAT, "%s", "schema file through protocol D, with the network address"},
    {0x89ce828bu, TEXT, "", "schema file on this machine"},
    {0x89ce8293u, FORMAT, "%s", "schema file through protocol T, with the network address"},
    {0x89ce829bu, FORMAT, "%s", "schema file through protocol X, with the network address"},
    {0x89ce82abu, FORMAT, "%x", "checksum of the schema file, as an unsigned int"},
    {0x89ce82b3u, FORMAT, "%s", "user a schema is granted to"},
    {0x89ce831bu, FORMAT, "%s", "one schema name (names and transactions)"},
    {0x89ce83f3u, FORMAT, "%s", "one superschema name"},
    {0x89ce8323u, FORMAT, "%s", "default schema"},
    {0x89ce832bu, TEXT, "", "no default schema"},
    {0x89ce83fbu, FORMAT, "%s", "superschema prompt with the default"},
    {0x89ce8403u, TEXT, "", "superschema prompt without a default"},
    {0x89ce840bu, FORMAT, "%s", "first member of a superschema"},
    {0x89ce8413u, FORMAT, "%s", "further member of a superschema"},
    {0x89ce841bu, TEXT, "", "superschema without members"},
    {0x89ce82bbu, FORMAT, "%s", "first switch, ON or OFF"},
    {0x89ce82c3u, FORMAT, "%s", "second switch, ON or OFF"},
    {0x89cea36bu, FORMAT, "%s", "third switch, ON or OFF"},
    {0x89ce82cbu, FORMAT, "%s", "fourth switch, ON or OFF"},
    {0x89cea373u, FORMAT, "%s", "fifth switch, ON or OFF"},
    {0x89ce82d3u, TEXT, "", "trace bit 1"},
    {0x89ce82dbu, TEXT, "", "trace bit 2"},
    {0x89ce82e3u, TEXT, "", "trace bit 4"},
    {0x89ce82ebu, TEXT, "", "trace bit 8"},
    {0x89ce82f3u, TEXT, "", "trace bit 16"},
    {0x89ce82fbu, TEXT, "", "trace bit 32"},
    {0x89ce8303u, TEXT, "", "trace bit 64"},
    {0x89ce830bu, TEXT, "", "trace bit 128"},
    {0x89ce8313u, TEXT, "", "trace bit 1 of the second byte"},
    {0x89cea5fbu, TEXT, "", "trace bit 2 of the second byte"},
    {0x89ce8333u, FORMAT, "%d", "parameters: int 1"},
    {0x89ce833bu, FORMAT, "%d", "parameters: int 2"},
    {0x89ce8343u, FORMAT, "%d", "parameters: int 3"},
    {0x89ce834bu, FORMAT, "%d", "parameters: int 4"},
    {0x89ce8353u, FORMAT, "%d", "parameters: int 5"},
    {0x89ce835bu, FORMAT, "%d", "parameters: int 6"},
    {0x89ce8363u, FORMAT, "%d", "parameters: int 7"},
    {0x89ce836bu, FORMAT, "%d", "parameters: int 8"},
    {0x89ce8373u, FORMAT, "%d", "parameters: int 9"},
    {0x89ce837bu, FORMAT, "%d", "parameters: int 10"},
    {0x89ce8383u, FORMAT, "%d", "parameters: int 11"},
    {0x89ce838bu, FORMAT, "%d", "parameters: int 12"},
    {0x89ce8393u, FORMAT, "%d", "parameters: int 13"},
    {0x89ce839bu, FORMAT, "%d", "parameters: int 14"},
    {0x89ce83a3u, FORMAT, "%c", "parameters: schema file protocol character"},
    {0x89ce83abu, FORMAT, "%s", "parameters: schema file network address"},
    {0x89ce83b3u, FORMAT, "%s", "parameters: schema file user"},
    {0x89ce83bbu, FORMAT, "%s", "parameters: schema file password mask"},
    {0x89ce83c3u, FORMAT, "%s", "parameters: schema file name"},
    {0x89ce83cbu, FORMAT, "%d", "parameters: the int at offset 400"},
    {0x89ce83d3u, FORMAT, "%c", "parameters: client protocol character"},
    {0x89ce83dbu, FORMAT, "%s", "parameters: client network address"},
    {0x89ce83e3u, FORMAT, "%s", "parameters: client user"},
    {0x89ce83ebu, FORMAT, "%s", "parameters: client password mask"},
    {0x89cea37bu, FORMAT, "%s", "parameters: client version text"},

    // Error reporting.
    {0x89ce824bu, TEXT, "", "heading of a superschema error record"},
    {0x89ce8203u, FORMAT, "%s", "superschema error: schema name"},
    {0x89ce820bu, FORMAT, "%d", "superschema error: schema sqlcode"},
    {0x89ce8213u, FORMAT, "%d", "superschema error: schema message length"},
    {0x89ce821bu, FORMAT, "%s", "superschema error: schema message"},
    {0x89ce8223u, FORMAT, "%d", "superschema error: schema int at 588"},
    {0x89ce822bu, FORMAT, "%d", "superschema error: database sqlcode"},
    {0x89ce8233u, FORMAT, "%d", "superschema error: database message length"},
    {0x89ce823bu, FORMAT, "%s", "superschema error: database message"},
    {0x89ce8243u, FORMAT, "%d", "superschema error: database int at 588"},
    {0x89ce81ebu, TEXT, "", "ignore errors"},
    {0x89ce81f3u, TEXT, "", "process errors"},
    {0x89ce98e3u, LINE, "", "decode heading of a third-group code"},
    {0x89cea213u, LINE, "", "decode heading of a utility code"},
    {0x89ce9333u, LINE, "", "decode heading of an interface code"},
    {0x89ce933bu, LINE, "", "decode heading of an sqlcode"},
    {0x89ce9343u, LINE, "", "decode detail of sqlcode 0"},
    {0x89ce934bu, TEXT, "", "decode text of sqlcode 0"},
    {0x89ce9353u, LINE, "", "decode detail of sqlcode 100"},
    {0x89ce935bu, TEXT, "", "decode text of sqlcode 100"},
    {0x89ce9363u, LINE, "", "decode detail of sqlcode 200"},
    {0x89ce936bu, TEXT, "", "decode text of sqlcode 200"},
    {0x89ce9373u, LINE, "", "decode detail of sqlcode 201"},
    {0x89ce937bu, TEXT, "", "decode text of sqlcode 201"},
};

// The conversions of a printf format, one token per argument it consumes:
// the length modifier and the class of the conversion letter ("d" for d and
// i, "x" for x and X, "g" for the floating letters), "*" for a width or
// precision taken from an int. Flags, widths, precisions and %% consume
// nothing. False with the reason for a malformed or unsafe format.
bool conversions_of(const std::string &format, std::vector<std::string> &out, std::string &why)
{
    // The caller's vector is reused, so tokens of an earlier call must go first. `why` is written
    // only on failure and keeps its old value otherwise.
    out.clear();
    for (std::size_t i = 0; i < format.size(); i++) {
        if (format[i] != '%')
            continue;
        // `start` keeps the offset of the '%' for the error texts while `i` moves on to the
        // character after it.
        std::size_t start = i++;
        // For "%%" the loop's own i++ steps over the second '%'. Without this branch that '%'
        // would be reached as a conversion letter and the text rejected.
        if (i < format.size() && format[i] == '%')
            continue;
        // Flags come before the width, so the 0 of "%08X" is consumed here and only the 8 is left
        // as a width. A flag may be repeated, as printf allows.
        while (i < format.size() && std::strchr("-+ #0'", format[i]) != nullptr)
            i++;
        // A width, and a precision after '.': digits, or '*' for an int.
        auto skip_count = [&] {
            // The '*' becomes a token of its own ahead of the conversion's token, because printf
            // takes the int before the value. "%*d and %.*s" gives "* d * s", four arguments from
            // two conversions.
            if (i < format.size() && format[i] == '*') {
                out.push_back("*");
                i++;
            } else {
                // No digits at all is fine: a conversion without a width passes through unchanged,
                // and so does a precision that is a lone '.'.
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
        // Longer modifiers must stand before their own prefixes, since the first match wins. With
        // "h" ahead of "hh", "%hhu" would leave an 'h' as the conversion letter and fail; with "I"
        // ahead of "I64", "%I64d" would fail on the '6'.
        static const char *const lengths[] = {"hh", "ll", "I64", "I32", "h", "l", "L", "j", "z", "t", "q", "I"};
        for (const char *l : lengths) {
            // `i` may equal the size here, as for "%5". std::string::compare accepts that position
            // and compares an empty rest, so nothing matches and the check below reports the
            // unfinished conversion.
            if (format.compare(i, std::strlen(l), l) == 0) {
                length = l;
                i += length.size();
                break;
            }
        }
        // Must come before the letter is read. "ends in %", "%-" and "%5" all arrive here with
        // nothing left, whether the text stopped after the '%', a flag or a width.
        if (i >= format.size()) {
            why = "unfinished conversion at offset " + std::to_string(start);
            return false;
        }
        // The letters are grouped by the argument they take and not by how it is printed: "%i" and
        // "%d" both read an int, and all the floating letters read a double. A message may thus
        // switch between them without failing, whereas d against x or u is still a difference.
        char c = format[i];
        std::string letter;
        if (c == 'd' || c == 'i')
            letter = "d";
        else if (c == 'x' || c == 'X')
            letter = "x";
        else if (std::strchr("eEfFgGaA", c) != nullptr)
            letter = "g";
        else if (std::strchr("uocsp", c) != nullptr)
            letter = std::string(1, c);
        else {
            // %n gets its own wording because it stores the count of characters through a pointer
            // argument, which no message text may do. All other letters outside the groups above
            // are reported as unknown.
            why = std::string(c == 'n' ? "%n, which writes through an argument," : "an unknown conversion") +
                  " at offset " + std::to_string(start);
            return false;
        }
        // The length stays part of the token because it changes the size of the argument read:
        // "%ld" gives "ld" and does not match a caller that passes an int for "%d".
        out.push_back(length + letter);
    }
    return true;
}

// Makes one comparable string of the tokens, which also reads well in a failure message. No token
// contains a space, so equal strings mean equal lists, and "(none)" cannot be mistaken for a
// token.
std::string joined(const std::vector<std::string> &tokens)
{
    std::string s;
    for (const std::string &t : tokens)
        s += (s.empty() ? "" : " ") + t;
    return s.empty() ? "(none)" : s;
}

// Clear means at least one visible character and no control characters but newline and tab. An
// empty text, or one of blanks and line ends only, is therefore refused.
bool is_clear(const std::string &text)
{
    bool visible = false;
    // The unsigned type matters: where char is signed, a byte from 0x80 up would be negative, fall
    // below 0x20 and make an accented letter look like a control character.
    for (unsigned char c : text) {
        if (c < 0x20 && c != '\n' && c != '\t')
            return false;
        if (c > ' ')
            visible = true;
    }
    return visible;
}

class ShippedCatalogue : public ::testing::Test {
protected:
    // googletest runs this once before the first test of the suite. The loaded messages live in
    // the library and not in the fixture, so the tests share them and must not load another
    // catalogue.
    static void SetUpTestSuite()
    {
        // The install tree the build makes, in its install layout.
        for (int part = 0; part < 3; part++)
            ASSERT_EQ(QALXcom_init_ums_msg(part, QALDB_INSTALL_TREE, 0, 0), 0)
                << "part " << part << ": " << QALXget_qalca()->sqlerrmc;
    }
};

TEST_F(ShippedCatalogue, EveryMessageOfTheUtilityIsThereWithTheConversionsItsCallerPasses)
{
    // Each row is checked on its own, mostly with EXPECT, so one run lists all the faulty messages
    // instead of the first.
    for (const Row &row : k_rows) {
        char number[16];
        std::snprintf(number, sizeof number, "0x%08x", row.number);
        // The trace belongs to this pass of the loop and is added to each failure within it; the
        // checks below need not repeat the number.
        SCOPED_TRACE(std::string(number) + " (" + row.where + ")");
        std::string text = QALXcom_umsg(row.number);
        // An ASSERT, since without a loaded catalogue the remaining rows could tell nothing new.
        // sizeof counts the terminating zero, hence the - 1: 28 characters are compared.
        ASSERT_NE(text.compare(0, sizeof k_not_initialized - 1, k_not_initialized), 0) << text;
        EXPECT_EQ(text.find("is not in the message file"), std::string::npos) << "missing: " << text;
        EXPECT_TRUE(is_clear(text)) << "not a clear text: '" << text << "'";

        std::vector<std::string> expected, found;
        std::string why;
        // A failure here means a mistyped row in the table and not a bad message, so it stops the
        // test before the shipped text is judged against it.
        ASSERT_TRUE(conversions_of(row.conversions, expected, why)) << "the table's own format: " << why;
        // Both sides are compared as tokens, so layout is free: for the row with "%x" a text with
        // "%08X" passes, while "%d", "%lx" or a second conversion fails. If the text is malformed,
        // `found` holds the tokens read before the fault.
        if (row.use == FORMAT) {
            EXPECT_TRUE(conversions_of(text, found, why)) << why << " in '" << text << "'";
            EXPECT_EQ(joined(found), joined(expected)) << "conversions of '" << text << "'";
        } else {
            // Printed as it is, a '%' would show as itself, or break the
            // line when a later change makes the text a format.
            EXPECT_EQ(text.find('%'), std::string::npos) << "a text printed as it is: '" << text << "'";
        }
        if (row.use == LINE) {
            EXPECT_EQ(text.find('\n'), std::string::npos) << "a text within one line: '" << text << "'";
        }
        if (row.use == CODE) {
            // "UNKNOWN_ERROR_CODE" is taken as the answer for a number without a symbolic name, so
            // a new CODE row needs a name in that lookup as well as a text in the catalogue.
            EXPECT_STRNE(QALXcom_error_code(row.number), "UNKNOWN_ERROR_CODE");
        }
    }
}

// The binding's stubs answer with their own copy of this text when the
// interface cannot be loaded; the two must read alike.
TEST_F(ShippedCatalogue, BindingFailureTextIsTheStubsText)
{
    // The comparison is exact, down to blanks and line ends, so an edit to either copy has to be
    // made in the other.
    EXPECT_STREQ(QALXcom_umsg(static_cast<unsigned>(QALX_BINDING_FAILED)), QALX_BINDING_FAILED_TEXT);
}

// A plain TEST, without the fixture, so it needs no message files. When it fails together with the
// catalogue test, look at conversions_of first.
TEST(ConversionReader, ReadsFlagsWidthsPrecisionsLengthsAndPercent)
{
    struct Case {
        const char *format;
        bool ok;
        // In the form that `joined` returns. For the malformed formats it stays "" and is not
        // compared, because the tokens collected before a fault are no defined result.
        const char *tokens;
    } cases[] = {
        {"plain text", true, "(none)"},
        {"100%% done", true, "(none)"},
        {"%-30s|%5d|%+.3f|%#x|%08X|%i", true, "s d g x x d"},
        {"%*d and %.*s", true, "* d * s"},
        {"%ld %hd %hhu %lld %I64d %zu %Lg %lg", true, "ld hd hhu lld I64d zu Lg lg"},
        {"%c%%%p", true, "c p"},
        {"ends in %", false, ""},
        {"%-", false, ""},
        {"%y", false, ""},
        {"%n", false, ""},
        {"%5", false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format);
        std::vector<std::string> tokens;
        std::string why;
        // Checks the refusals as well as the successes; `why` is empty when a malformed format was
        // wrongly accepted.
        ASSERT_EQ(conversions_of(c.format, tokens, why), c.ok) << why;
        if (c.ok) {
            EXPECT_EQ(joined(tokens), c.tokens);
        }
    }
}

} // namespace
