// Table tests of the batch utility's pure routines.
#include "uco_pure.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Calls line(text of the line, whole) for each line of text from `from` on,
// its newline kept; whole: it ends with one (only the last may not).
template <class F> void for_each_line(const std::string &text, std::size_t from, F line)
{
    // Text that starts at or past the end gives no calls at all, so an empty text has no lines.
    // With "a\nb" from 0 the first call gets "a\n" with whole true, from moves to 2, and the
    // second gets "b" with whole false.
    while (from < text.size()) {
        std::size_t newline = text.find('\n', from);
        std::size_t to = newline == std::string::npos ? text.size() : newline + 1;
        line(text.substr(from, to - from), newline != std::string::npos);
        from = to;
    }
}

// The routine shortens text in place, so it gets a writable copy with a terminator added. A
// non-null result means a comment was left in the text because no newline ended it; open reports
// that to callers that ask.
std::string eat_comment(const std::string &in, bool *open = nullptr)
{
    std::vector<char> buf(in.begin(), in.end());
    buf.push_back('\0');
    char *rest = QALuco_eat_comment(buf.data());
    if (open)
        *open = rest != nullptr;
    // The string is built up to the first terminator, not from the vector's size, which still
    // counts the characters that were removed.
    return buf.data();
}

// Besides returning the compacted text, this holds the routine to its return value: the pointer
// must stand on the terminator of the shortened text. cleaned_by_lines depends on that, as it
// takes the new length from the same pointer.
std::string eat_white(const std::string &in)
{
    std::vector<char> buf(in.begin(), in.end());
    buf.push_back('\0');
    char *end = QALuco_eat_white(buf.data());
    EXPECT_EQ(*end, '\0');
    EXPECT_EQ((std::size_t)(end - buf.data()), std::strlen(buf.data()));
    return buf.data();
}

// What the reader does with gathered text: comments out, then blanks compacted.
std::string clean(const std::string &in)
{
    // The order matters, since a newline is what ends a comment and compacting turns newlines into
    // blanks. Compacting "a --x\nb" first would leave "a --x b", where the comment no longer has
    // an end and would stay.
    return eat_white(eat_comment(in));
}

} // namespace

// A removed comment takes its newline with it, which is why "a --x\n--y\nb\n" becomes "a b\n" on
// one line. The first quote outside a comment ends the search for good, even if the string closes
// later; a quote inside a comment is removed with it and stops nothing.
TEST(Comments, Table)
{
    struct Case {
        const char *name, *in, *out;
        bool open;
    } cases[] = {
        {"no comment", "select a\n", "select a\n", false},
        {"comment to end of line", "select a -- first column\n", "select a ", false},
        {"two comments in a row", "a --x\n--y\nb\n", "a b\n", false},
        {"comment without newline stays", "from t; -- done", "from t; -- done", true},
        {"quote stops the scan", "values ('x', -- note\n", "values ('x', -- note\n", false},
        {"double quote stops the scan", "\"a\" -- c\n", "\"a\" -- c\n", false},
        {"comment before a quote is removed", "a -- it's\nb 'c' -- d\n", "a b 'c' -- d\n", false},
        {"single dash is text", "a - b\n", "a - b\n", false},
        {"empty", "", "", false},
    };
    for (const Case &c : cases) {
        bool open = false;
        // This call fills open, so the check of the flag has to come after it.
        EXPECT_EQ(eat_comment(c.in, &open), c.out) << c.name;
        EXPECT_EQ(open, c.open) << c.name;
    }
}

// The final blank that a newline leaves is not trimmed, and the end-of-statement rule counts on
// it: "help;\n" becomes "help; ", with ';' two places before the end. Inside a quoted string, even
// one that is not closed, blanks stay as they are.
TEST(WhiteSpace, Table)
{
    struct Case {
        const char *name, *in, *out;
    } cases[] = {
        {"leading blanks dropped", "  \t help\n", "help "},
        {"runs become one blank", "select\ta,\n\n  b", "select a, b"},
        {"quoted blanks kept", "x 'a  \t b'  y", "x 'a  \t b' y"},
        {"doubled quote keeps the string open", "'it''s   here'   x", "'it''s   here' x"},
        {"quote opened and never closed", "a  'b   c", "a 'b   c"},
        {"only blanks", " \n\t ", ""},
        {"newline becomes final blank", "help;\n", "help; "},
        {"carriage return is white space", "help\r\n", "help "},
    };
    for (const Case &c : cases)
        EXPECT_EQ(eat_white(c.in), c.out) << c.name;
}

TEST(StatementText, JoinedLinesAsTheReaderSeesThem)
{
    // Lines are gathered one after another and cleaned as a whole each time.
    EXPECT_EQ(clean("select a,\nb from t;\n"), "select a, b from t; ");
    // The blank before the dashes survives the comment, so "a" and "from" stay apart although the
    // newline between them is gone.
    EXPECT_EQ(clean("select a -- first column\nfrom t; -- done\n"), "select a from t; ");
    // After a quote, later comments are not removed: the text no longer ends
    // with ';' so the statement goes on.
    EXPECT_EQ(clean("insert into t values ('x', -- note\n2); -- end\n"),
              "insert into t values ('x', -- note 2); -- end ");
}

// The reader's one-pass clean-up, fed the text a line at a time as the
// reader feeds it, against the two routines over the whole text. Returns
// the text after each line, with "[open]" added where a comment stays open.
static std::vector<std::string> cleaned_by_lines(const std::string &text, bool ends, bool one_pass)
{
    // Gathers the text line by line in one buffer and cleans it after each line, either with the
    // one-pass routine or with the two separate ones. Both ways share the code around the
    // cleaning, so a difference between two results comes from the routines themselves.
    std::vector<std::string> after;
    // Room for the raw text and a terminator is enough as long as cleaning does not lengthen the
    // text: the cleaned part plus the next raw line is then no longer than the raw text up to
    // there.
    std::vector<char> buffer(text.size() + 1, '\0');
    std::size_t length = 0;
    UcoCleanState state = {0, 0};
    for_each_line(text, 0, [&](const std::string &line, bool whole) {
        // The new line is copied over the old terminator at length, directly behind what was
        // cleaned before, and then gets a terminator of its own.
        std::memcpy(buffer.data() + length, line.data(), line.size());
        buffer[length + line.size()] = '\0';
        // A last line without its newline: the input ended there, or the
        // line goes on (is longer than the room).
        int input_ended = !whole && ends;
        int open = 0;
        char *end;
        if (one_pass) {
            // The one-pass routine is told where the new piece begins and carries what came before
            // in state, so state must live across lines and not be reset between them.
            end = QALuco_clean_piece(buffer.data(), length, &state, input_ended, &open);
        } else {
            // The reference way keeps no state and scans the whole buffer again for each line. A
            // comment still open when the input ended is cut off at its first dash; otherwise it
            // stays and is flagged. "help -- done" therefore gives "help " when the input ended
            // and "help -- done[open]" when the line goes on.
            char *comment = QALuco_eat_comment(buffer.data());
            if (comment != nullptr && input_ended)
                *comment = '\0';
            else
                open = comment != nullptr;
            // Blanks are compacted after the cut, so the returned end already leaves out a comment
            // that was dropped.
            end = QALuco_eat_white(buffer.data());
        }
        // The cleaned length is where the next line is appended; using the raw length would leave
        // a gap behind the terminator and hide all later lines.
        length = (std::size_t)(end - buffer.data());
        EXPECT_EQ(length, std::strlen(buffer.data()));
        // Putting the flag into the text lets one comparison of the vectors cover both the cleaned
        // text and the open comment.
        after.push_back(std::string(buffer.data()) + (open ? "[open]" : ""));
        // The carried state is compared just when no comment is open. It must equal the state
        // worked out afresh from the buffer, otherwise the next line would be cleaned as if it
        // began in the wrong place, inside or outside a string.
        if (one_pass && !open) {
            // What the lines leave open is what the text shows.
            UcoCleanState shown = {9, 9};
            // shown starts with 9 in both fields, so a field this routine failed to set would
            // differ from a carried state of 0 or 1.
            QALuco_clean_state_of(buffer.data(), &shown);
            EXPECT_EQ(state.quoted, shown.quoted) << text;
            EXPECT_EQ(state.quote_seen, shown.quote_seen) << text;
        }
    });
    return after;
}

// The vectors hold the text after each line, so a difference halfway through is caught even when
// the final texts agree. The cases put quotes, dashes and blanks on both sides of a line break, as
// in "a-\n-b\n", where two dashes come together from different lines without a comment starting on
// either.
TEST(StatementText, OnePassCleansAsTheTwoRoutinesDoOverTheWholeText)
{
    const char *cases[] = {
        "select a -- first column\nfrom t; -- done\n",
        "a --x\n--y\nb\n",
        "a  --c\n  --d\n  b\n",
        "values ('x', -- note\n2); -- end\n",
        "\"a\" -- c\nb -- d\n",
        "a -- it's\nb 'c' -- d\n",
        "x 'a  \t b'  y\n  z\n",
        "'it''s   here'   x\n",
        "a  'b   c\n   d'  e\n",
        "  \n\t\n -- only\n",
        "a-\n-b\n",
        "a---x\n-y\n",
        "help -- done",
        "select a, -- more",
        "from t; -- it's open",
        "x\r\n\f\vy\n",
        "",
    };
    for (const char *c : cases) {
        // The two values of ends differ in effect just for texts whose last line has no newline,
        // such as "select a, -- more"; for the others input_ended is 0 both times.
        for (bool ends : {true, false})
            EXPECT_EQ(cleaned_by_lines(c, ends, true), cleaned_by_lines(c, ends, false))
                << '"' << c << "\" ends " << ends;
    }
}

TEST(StatementText, OnePassAgreesOnEveryShortText)
{
    // Every text of up to six characters made of what the clean-up treats
    // apart: a letter, ';', blanks, newlines, dashes and both quotes.
    const char alphabet[] = {'a', ';', ' ', '\t', '\n', '-', '\'', '"'};
    // A char has size 1, so the size of the array is the number of characters in it, 8, and that
    // is the base of the counter below.
    const int letters = (int)sizeof alphabet;
    int compared = 0;
    for (int length = 0; length <= 6; length++) {
        // digits holds one index into alphabet for each position of the text. For length 0 it is
        // empty and the loop tests the empty text once.
        std::vector<int> digits((std::size_t)length, 0);
        for (;;) {
            std::string text;
            for (int d : digits)
                text += alphabet[d];
            for (bool ends : {true, false}) {
                // The first difference ends the test, so a broken routine gives one short text to
                // look at instead of thousands. Shorter lengths come first, which makes that text
                // one of the shortest that fail.
                if (cleaned_by_lines(text, ends, true) != cleaned_by_lines(text, ends, false)) {
                    ADD_FAILURE() << "text \"" << text << "\" ends " << ends;
                    return;
                }
            }
            compared++;
            int i = 0;
            // Counts up in base 8 with the lowest digit first: a digit that reaches 8 goes back to
            // 0 and carries into the next. With length 2, {7, 0} becomes {0, 1}, and {7, 7} wraps
            // fully, so i reaches length and this length is done.
            while (i < length && ++digits[(std::size_t)i] == letters)
                digits[(std::size_t)i++] = 0;
            if (i == length)
                break;
        }
    }
    // Guards against the enumeration ending early and the test passing on too few texts. The full
    // count is 8^0 + 8^1 + ... + 8^6 = 299593.
    EXPECT_GT(compared, 200000);
}

// The end of a statement as the reader decides it: after each whole line
// the gathered text is cleaned as a whole, and ';' two places before its end
// closes the statement.
static std::vector<int> reader_ends(const std::string &text)
{
    // This is the reference for the scan: one entry for each whole line, 1 if the statement ends
    // there. A last line without a newline is gathered but gets no entry.
    std::vector<int> ends;
    std::string gathered;
    for_each_line(text, 0, [&](const std::string &line, bool whole) {
        // Text that was cleaned before is cleaned again together with the new line, so a quote
        // left from an earlier line still keeps later comments in.
        gathered = clean(gathered + line);
        if (whole)
            ends.push_back(gathered.size() >= 2 && gathered[gathered.size() - 2] == ';');
    });
    return ends;
}

// The scan's decisions after each whole line, fed the text before the cut
// (raw, or cleaned as the reader leaves it in its buffer) and then the rest
// a line at a time.
static std::vector<int> scan_ends(const std::string &text, std::size_t cut, bool cleaned_head)
{
    // Returns one entry for each whole line of the full text, in the order of reader_ends, so that
    // the two can be compared index by index.
    std::vector<int> ends;
    // A scan with all fields zero stands at the start of a statement; the head and all later lines
    // then go through this same scan.
    UcoStmtScan scan = {};
    std::string head = text.substr(0, cut);
    // The head goes in with one call, whatever number of lines it holds. Taking it raw or cleaned
    // must leave the scan in a state that gives the same later decisions.
    QALuco_scan_text(&scan, cleaned_head ? clean(head).c_str() : head.c_str());
    for (char c : head)
        if (c == '\n')
            ends.push_back(-1); // lines of the head are decided by the reader
    // If the cut is inside a line, the first piece is the rest of that line and its decision
    // covers the part in the head too. "a;\nb;\n" cut at 1 has no newline in the head "a", then
    // gets ";\n" and "b;\n", which makes the two entries expected.
    for_each_line(text, cut, [&](const std::string &line, bool whole) {
        QALuco_scan_text(&scan, line.c_str());
        if (whole)
            ends.push_back(QALuco_scan_ends(&scan));
    });
    return ends;
}

// The scan has to copy the reader's less obvious decisions as well. In "select 1;-- done\nx;\n"
// the comment goes together with its newline, leaving "select 1;" without a final blank; the
// character two places before the end is then '1', so the statement goes on until the line with
// "x;".
TEST(StatementScan, DecidesTheEndAsTheReaderDoesWhereverTheTextIsCut)
{
    const char *cases[] = {
        "insert into t values ('xxxx');\nselect 1;\n",
        "insert into t values ('a;\nb');\nselect 1;\n",
        "select 'a  ;  \n' ;\nx;\n",
        "select 1 -- it's\n;\n",
        "select 1;-- done\nx;\n",
        "select 1; -- done\n",
        "select a\n--;\nfrom t;\n",
        "insert into t values ('x', -- note\n2); -- end\n3);\n",
        "select \"a\" -- c;\nb;\n",
        "a-\n-b;\nc;\n",
        "a ---;\nb;\n",
        "x;   \t\n",
        "  \n\n;\n",
        "'it''s;\n';\n",
        "select 1\n\n;\n",
        "a;\r\n",
        "a 'b''c;  \n d;\n",
        "select 1;  -- a 'quote\nx;\n",
    };
    for (const char *c : cases) {
        std::string text = c;
        std::vector<int> want = reader_ends(text);
        // Cut 0 gives the scan an empty head, and a cut at the size puts the whole text into it;
        // in that last case all entries are -1 and just their number is compared.
        for (std::size_t cut = 0; cut <= text.size(); cut++) {
            for (bool cleaned : {false, true}) {
                // A cut that falls on a line end leaves that line to the
                // reader; only the lines after it are compared.
                std::vector<int> got = scan_ends(text, cut, cleaned);
                // The lengths must match before the loop, which indexes got by the size of want.
                ASSERT_EQ(got.size(), want.size()) << text;
                for (std::size_t i = 0; i < want.size(); i++) {
                    if (got[i] != -1) {
                        EXPECT_EQ(got[i], want[i]) << "text " << text << " cut " << cut
                                                   << " cleaned " << cleaned << " line " << i;
                    }
                }
            }
        }
    }
}

// Some words are split by what follows them: "close c1" is SQL but "close cursor" is not, "exec"
// is but "execute" and "execimm" are not, and "set schema" is but "set passwords" is not. As
// blanks are skipped, "closecursor" and "close  Cursor" must give the same answer.
TEST(KeywordTest, Table)
{
    UcoCharClass cc = {[](int c) { return std::isspace(c); }, [](int c) { return std::isupper(c); },
                       [](int c) { return std::tolower(c); }};
    struct Case {
        const char *text;
        int sql;
    } cases[] = {
        {"select a from t", 1}, {"SELECT 1", 1}, {"close c1", 1}, {"close  Cursor", 0},
        {"CLOSE CURSOR", 0},    {"closecursor", 0}, {"exec proc", 1}, {"execute", 0},
        {"execimm", 0},         {"ExecImm", 0},     {"set schema x", 1}, {"setpasswords", 0},
        {"set passwords", 0},   {"insert into t", 1}, {"update t", 1}, {"undeclare x", 1},
        {"redeclare x", 1},     {"rollback", 1},  {"revoke all", 1}, {"lock table", 1},
        {"open c", 1},          {"grant all", 1},   {"add x", 1},  {"alter table", 1},
        {"commit", 1},          {"create table t", 1}, {"default schema s", 1}, {"define x", 1},
        {"delete from t", 1},   {"drop table t", 1}, {"declare c", 1},
        {"help", 0},            {"debug +utl", 0},  {"decode 5", 0}, {"show flags", 0},
        {"clear stmt", 0},      {"async execute", 0}, {"read x", 0}, {"", 0}, {"   ", 0},
        {"?", 0},               {"input", 0},       {"output", 0},
        // Blanks between the letters are skipped.
        {"s e l e c t a b c d e f g h i j k l m n o p", 1},
    };
    for (const Case &c : cases) {
        // Each text is tried with the caller's character functions and again with a null pointer,
        // and both ways must give the same answer.
        EXPECT_EQ(QALuco_is_sql_start(c.text, &cc), c.sql) << '"' << c.text << '"';
        EXPECT_EQ(QALuco_is_sql_start(c.text, nullptr), c.sql) << '"' << c.text << "\" with the ASCII table";
    }
}

TEST(KeywordTest, AsciiTableFollowsTheInterfacesRulesForEveryByte)
{
    // The interface's rules: six white space characters, A-Z folded, every
    // other byte (those of a code page above 127 too) as it is.
    UcoCharClass ascii = {[](int c) { return int(c == ' ' || (c >= '\t' && c <= '\r')); },
                          [](int c) { return int(c >= 'A' && c <= 'Z'); },
                          [](int c) { return c - 'A' + 'a'; }};
    const char *words[] = {"select", "SeLeCt x", "close cursor", "closecursor", "close c", "exec", "execute",
                           "setpasswords", "update"};
    for (const char *word : words) {
        std::string text = word;
        // The byte is inserted before each character and also at the end, so it can fall between
        // the letters of a keyword, in front of it or behind it. "select" has 7 such places, which
        // with 255 bytes makes 1785 probes.
        for (std::size_t at = 0; at <= text.size(); at++) {
            // Byte 0 is left out because it would end the C string. From 128 on the cast gives a
            // negative value where char is signed, so an index into a table taken without
            // conversion would show up here.
            for (int byte = 1; byte < 256; byte++) {
                std::string probe = text.substr(0, at) + (char)byte + text.substr(at);
                ASSERT_EQ(QALuco_is_sql_start(probe.c_str(), nullptr), QALuco_is_sql_start(probe.c_str(), &ascii))
                    << "byte " << byte << " at " << at << " of \"" << word << '"';
            }
        }
    }
}

// The routine is called again and again with the same cursor, which starts at 0, and returns 1 for
// each command it copies out. An empty command stops the walk just like the end of the text: in
// "a;;b" the "b" is not returned.
TEST(CommandExtraction, Table)
{
    struct Case {
        const char *name, *statement;
        std::vector<std::string> commands;
    } cases[] = {
        {"one command", "help", {"help"}},
        {"several commands", "help; show flags", {"help", "show flags"}},
        {"blanks after the separator are skipped", "a;   b", {"a", "b"}},
        {"quoted separator does not split", "select 'a;b' from t", {"select 'a;b' from t"}},
        {"doubled quote keeps the string open", "x 'it'';s'; y", {"x 'it'';s'", "y"}},
        {"shell command takes the rest", "!dir; help", {"!dir; help"}},
        {"shell command after a command", "help; !ls; q", {"help", "!ls; q"}},
        {"empty statement", "", {}},
        {"an empty command ends the statement", "a;;b", {"a"}},
    };
    for (const Case &c : cases) {
        std::size_t cursor = 0;
        char command[10000];
        std::vector<std::string> got;
        // The limit of 10 ends the loop if the cursor should stop moving, so such a failure shows
        // as a wrong list and not as a hang.
        while (QALuco_next_command(c.statement, &cursor, command, sizeof command) == 1 && got.size() < 10)
            got.push_back(command);
        EXPECT_EQ(got, c.commands) << c.name;
        // With the cursor back at 0 the same variable can serve the next statement without being
        // reset by the caller.
        EXPECT_EQ(cursor, 0u) << c.name << ": cursor back at the start when used up";
    }
}

// The routine is told of 10 bytes while the array has 11, so the '#' in the last one shows a write
// past the room. Of the 50 letters 9 are kept, plus the terminator.
TEST(CommandExtraction, NeverWritesPastTheCommandBuffer)
{
    std::string statement(50, 'x');
    statement += "; y";
    char command[11];
    std::memset(command, '#', sizeof command);
    std::size_t cursor = 0;
    ASSERT_EQ(QALuco_next_command(statement.c_str(), &cursor, command, 10), 1);
    EXPECT_STREQ(command, "xxxxxxxxx");
    EXPECT_EQ(command[10], '#');
    // Getting "y" shows that the cursor passed the whole long command, including the 41 letters
    // that were not kept, and did not resume where copying stopped.
    ASSERT_EQ(QALuco_next_command(statement.c_str(), &cursor, command, 10), 1);
    EXPECT_STREQ(command, "y");

    // A string that begins inside the room and ends past it still hides its
    // ';', though none of it past the room is kept.
    const char *quoted = "xxxxxxx'a;b;c'; z";
    std::memset(command, '#', sizeof command);
    cursor = 0;
    // The room ends after "xxxxxxx'a", 9 characters, while the string is still open. Quotes must
    // be followed beyond that point, otherwise the ';' before "b" would split the command and the
    // next call would return "b" instead of "z".
    ASSERT_EQ(QALuco_next_command(quoted, &cursor, command, 10), 1);
    EXPECT_STREQ(command, "xxxxxxx'a");
    EXPECT_EQ(command[10], '#');
    ASSERT_EQ(QALuco_next_command(quoted, &cursor, command, 10), 1);
    EXPECT_STREQ(command, "z");
}

// The word must be followed by the end of the command or by something that ends a word, so "help"
// matches "help;" and "help me" but not "helpme". The shorter of two words with the same beginning
// also matches the longer command, as "show schema file" does for "show schema file location".
TEST(CommandMatching, Table)
{
    UcoNcmpIc ic = [](const char *a, const char *b, int n) {
        for (int i = 0; i < n; i++) {
            // The cast to unsigned char is required, as tolower is undefined for negative values
            // other than EOF.
            int x = std::tolower((unsigned char)a[i]), y = std::tolower((unsigned char)b[i]);
            // Stopping when both characters are 0 keeps the comparison from reading past the end
            // of strings shorter than n; the difference returned is then 0, a match.
            if (x != y || x == 0)
                return x - y;
        }
        return 0;
    };
    struct Case {
        const char *word, *command;
        int match;
    } cases[] = {
        {"help", "help", 1},          {"help", "HELP", 1},       {"help", "Help", 1},
        {"help", "helpme", 0},        {"help", "help me", 1},    {"help", "help;", 1},
        {"q", "quit", 0},             {"quit", "quit", 1},       {"q", "q", 1},
        {"show schema file", "show schema file location", 1},
        {"show schema file location", "show schema file", 0},
        {"debug", "debug +utl", 1},   {"as", "as 0 5", 1},       {"as", "asx", 0},
        {"?", "?", 1},                {"help", "hel", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(QALuco_command_matches(c.word, c.command, ic), c.match) << c.word << " / " << c.command;
}

// A code is a 32-bit pattern that may be written in signed or unsigned decimal, hexadecimal or
// octal. 2312011786 and -1982955510 are both 0x89ce800a, since 2312011786 - 4294967296 =
// -1982955510. "08" fails because a leading 0 means octal, and 0x100000000 because it needs a 33rd
// bit.
TEST(ValidCode, Table)
{
    struct Case {
        const char *text;
        int valid;
        unsigned code;
    } cases[] = {
        {"0x89ce800a", 1, 0x89ce800au},
        {"-1982955510", 1, 0x89ce800au},
        {"2312011786", 1, 0x89ce800au},
        {"  0X8A94B412  ", 1, 0x8a94b412u},
        {"100", 1, 100},
        {"0", 1, 0},
        {"-0", 1, 0},
        {"017", 1, 15},
        {"-0x10", 1, 0xfffffff0u},
        {"5", 1, 5},
        {"", 0, 0},
        {"   ", 0, 0},
        {"12abc", 0, 0},
        {"0x", 0, 0},
        {"0xg1", 0, 0},
        {"08", 0, 0},
        {"--5", 0, 0},
        {"-", 0, 0},
        {"1 2", 0, 0},
        {"+5", 0, 0},
        {"0x100000000", 0, 0},
        {"99999999999999999999999", 0, 0},
    };
    for (const Case &c : cases) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%s", c.text);
        // 12345 is not the code of any case, so a routine that returned 1 without storing a result
        // would fail the comparison below.
        int code = 12345;
        EXPECT_EQ(QALuco_valid_code(buf, &code), c.valid) << '"' << c.text << '"';
        if (c.valid) {
            EXPECT_EQ((unsigned)code, c.code) << c.text;
        }
    }
    // Null for both the text and the result must be refused without either being used.
    EXPECT_EQ(QALuco_valid_code(nullptr, nullptr), 0);
}

namespace {

// Collects the wrapped lines in call order. The lambda captures nothing, so the vector reaches it
// through the context pointer; each line is copied into a string and must have its terminator
// exactly at the given length.
std::vector<std::string> box(const std::string &text)
{
    std::vector<std::string> lines;
    QALuco_box_wrap(text.c_str(), [](void *ctx, const char *t, std::size_t n) {
        EXPECT_EQ(std::strlen(t), n);
        static_cast<std::vector<std::string> *>(ctx)->push_back(std::string(t, n));
    }, &lines);
    return lines;
}

std::vector<std::string> help(int width, const char *command, const char *text)
{
    std::vector<std::string> lines;
    QALuco_help_wrap(width, command, text, [](void *ctx, const char *t, std::size_t n) {
        static_cast<std::vector<std::string> *>(ctx)->push_back(std::string(t, n));
    }, &lines);
    return lines;
}

std::string rep(char c, int n) { return std::string((std::size_t)n, c); }

} // namespace

// Lines hold at most 71 characters. A word that does not fit moves down whole, and just a word
// longer than a full line is cut: "ab " followed by 80 letters gives "ab ", then 71 letters, then
// the remaining 9. Blanks are dropped at a wrap but kept after a newline in the text.
TEST(ErrorBoxWrap, Table)
{
    std::string w70 = rep('a', 70), w71 = rep('b', 71), w80 = rep('c', 80), w150 = rep('d', 150);
    struct Case {
        const char *name;
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"short text", "Command not yet available", {"Command not yet available"}},
        {"empty text is one empty line", "", {""}},
        {"exactly a line", w71, {w71}},
        {"word that would overflow moves down", w70 + " xy", {w70 + " ", "xy"}},
        {"blank at the wrap point is dropped", w71 + " next", {w71, "next"}},
        {"several blanks at the wrap point are dropped", w71 + "   next", {w71, "next"}},
        {"long word on an empty line is cut", w80, {w80.substr(0, 71), w80.substr(71)}},
        {"long word after text moves down first", "ab " + w80, {"ab ", w80.substr(0, 71), w80.substr(71)}},
        {"very long word is cut repeatedly", w150, {w150.substr(0, 71), w150.substr(71, 71), w150.substr(142)}},
        {"newline closes the line", "one\ntwo", {"one", "two"}},
        {"text ending with newline adds no line", "one\n", {"one"}},
        {"empty line between newlines", "one\n\ntwo\n", {"one", "", "two"}},
        {"blanks after a newline are kept", "one\n  two", {"one", "  two"}},
        {"tab counts as a blank", "a\tb", {"a b"}},
        {"blanks inside are kept one by one", "a   b", {"a   b"}},
    };
    for (const Case &c : cases) {
        std::vector<std::string> got = box(c.text);
        EXPECT_EQ(got, c.lines) << c.name;
        for (const std::string &line : got)
            EXPECT_LE(line.size(), 71u) << c.name;
    }
}

TEST(ErrorBoxWrap, ContextTextWrapsAtWordBoundaries)
{
    std::string text = "select name, address, telephone, email from customers where city = 'Lund' and x = 1";
    std::vector<std::string> got = box(text);
    // The first line is 67 characters with its final blank, and "'Lund'" would bring it to 73,
    // past 71, so the word moves down.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], "select name, address, telephone, email from customers where city = ");
    EXPECT_EQ(got[1], "'Lund' and x = 1");
}

// Rows are 80 columns wide: the command is padded to width and the text gets the rest, with 4
// columns less on later rows. For width 70 that is 10 and then 6, so "aaaa bbbb" fits on the first
// row and "cccc" and "dddd" take one each. At width 75 the later rows have room for a single
// character.
TEST(HelpWrap, Table)
{
    struct Case {
        const char *name;
        int width;
        const char *command, *text;
        std::vector<std::string> lines;
    } cases[] = {
        {"fits on one line", 29, "help", "Show this list", {std::string("help") + rep(' ', 25) + "Show this list"}},
        {"wraps at the last blank, continuation indented by 4", 70, "x",
         "aaaa bbbb cccc dddd",
         {"x" + rep(' ', 69) + "aaaa bbbb", rep(' ', 74) + "cccc", rep(' ', 74) + "dddd"}},
        {"blank exactly at the room's end counts", 75, "c", "abcde fgh",
         {"c" + rep(' ', 74) + "abcde", rep(' ', 79) + "f", rep(' ', 79) + "g", rep(' ', 79) + "h"}},
        {"no blank in the room: the word is cut", 74, "c", "abcdefghij",
         {"c" + rep(' ', 73) + "abcdef", rep(' ', 78) + "gh", rep(' ', 78) + "ij"}},
        {"empty text", 10, "debug", "", {"debug     "}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(help(c.width, c.command, c.text), c.lines) << c.name;
}

TEST(HelpWrap, LeavesTheTextUnchanged)
{
    std::string text = "Show information about the interactive utility statements and everything else there is";
    std::string copy = text;
    // The same call is made twice, so anything the first one changed in the text would also show
    // as a difference between a and b.
    std::vector<std::string> a = help(40, "show util stmts", text.c_str());
    std::vector<std::string> b = help(40, "show util stmts", text.c_str());
    EXPECT_EQ(text, copy);
    EXPECT_EQ(a, b);
    for (const std::string &line : a)
        EXPECT_LE(line.size(), 80u);
}

// Recognised names are cut out of the text while signs and unknown words stay, in their order, for
// the next reader. A sign holds until another one comes: in "-utl edt" both flags go off and "- "
// is left. "off" clears the flags of the table but not uco.
TEST(FlagLanguage, Table)
{
    struct Case {
        const char *name, *in, *rest;
        int edt, help, utl, uco;
        int start; // all flags start at this value
    } cases[] = {
        {"sign then flag, rest to the interface", "+utl+sql", "++sql", 0, 0, 1, 0, 0},
        {"no sign means on", " utl", " ", 0, 0, 1, 0, 0},
        {"minus turns off", "-help", "-", 1, 0, 1, 1, 1},
        {"off turns all off and stays", "off", "off", 0, 0, 0, 0, 1},
        {"uco is the language's own", "+uco", "+", 0, 0, 0, 1, 0},
        {"names are case-sensitive", "+UTL", "+UTL", 0, 0, 0, 0, 0},
        {"setting carries over", "-utl edt", "- ", 0, 1, 0, 1, 1},
        {"several flags", "+help+edt-uco", "++-", 1, 1, 1, 0, 1},
        {"nothing left", "utl", "", 0, 0, 1, 0, 0},
    };
    for (const Case &c : cases) {
        // Starting all flags at the same value, 0 or 1 by case, makes both a missed change and an
        // unwanted one visible.
        int edt = c.start, helpf = c.start, utl = c.start, uco = c.start;
        UcoFlag table[] = {{"edt", 3, &edt}, {"help", 4, &helpf}, {"utl", 3, &utl}};
        char buf[128];
        std::snprintf(buf, sizeof buf, "%s", c.in);
        // The buffer is edited in place, and the result must be exactly 1 when any text is left
        // and 0 when none is.
        int left = QALuco_apply_flags(buf, table, 3, &uco);
        EXPECT_STREQ(buf, c.rest) << c.name;
        EXPECT_EQ(left, c.rest[0] != '\0') << c.name;
        EXPECT_EQ(edt, c.edt) << c.name;
        EXPECT_EQ(helpf, c.help) << c.name;
        EXPECT_EQ(utl, c.utl) << c.name;
        EXPECT_EQ(uco, c.uco) << c.name;
    }
}

namespace {

// A scripted keyboard: at counts the keys handed out, so a test can tell how far the entry was
// read.
struct Keys {
    std::string keys;
    std::size_t at = 0;
};
int next_key(void *ctx)
{
    Keys *k = static_cast<Keys *>(ctx);
    if (k->at >= k->keys.size())
        return -1;
    // Without the cast a key of value 255 would become -1 where char is signed and look like the
    // end of input.
    return (unsigned char)k->keys[k->at++];
}

} // namespace

// The size includes the terminator, so 31 holds 30 keys. Keys beyond that are still read up to the
// return key, so that they do not end up in the next input: 40 keys and the return make 41
// consumed, and "next" is left. In "ab\bc\x7f" "d\r" the two deletions remove "b" and "c", leaving
// "ad".
TEST(PasswordKeys, Table)
{
    struct Case {
        const char *name;
        std::string keys;
        int size;
        std::string result;
        int truncated;
        std::size_t consumed;
    } cases[] = {
        {"plain entry", "secret\r", 31, "secret", 0, 7},
        {"backspace and delete edit", std::string("ab\bc\x7f" "d\r"), 31, "ad", 0, 7},
        {"backspace on empty does nothing", "\b\bx\r", 31, "x", 0, 4},
        {"ctrl-z gives an empty result", "abc\x1a", 31, "", 0, 4},
        {"end of input gives an empty result", "abc", 31, "", 0, 3},
        {"31 keys into 31 stop at 30", rep('k', 31) + "\r", 31, rep('k', 30), 1, 32},
        {"the rest of a long entry is consumed", rep('k', 40) + "\rnext", 31, rep('k', 30), 1, 41},
        {"exactly 30 keys fit", rep('k', 30) + "\r", 31, rep('k', 30), 0, 31},
    };
    for (const Case &c : cases) {
        Keys k{c.keys};
        // One byte more than the routine is told of, filled with '#', shows a write past the end.
        std::vector<char> buf((std::size_t)c.size + 1, '#');
        // Starts at -1 so that a flag the routine left unset matches neither 0 nor 1.
        int truncated = -1;
        int n = QALuco_password_keys(next_key, &k, buf.data(), c.size, &truncated);
        EXPECT_EQ(std::string(buf.data()), c.result) << c.name;
        EXPECT_EQ(n, (int)c.result.size()) << c.name;
        EXPECT_EQ(truncated, c.truncated) << c.name;
        EXPECT_EQ(k.at, c.consumed) << c.name;
        EXPECT_EQ(buf[(std::size_t)c.size], '#') << c.name << ": wrote past the buffer";
    }
}

// A word can hold several letters, and an option with an argument takes the rest of its word or
// else the next word: "-ti" "x" gives t, then i with "x". A next word that begins as an option is
// not taken as the argument, so "-i" "-t" gives '?' and then t.
TEST(Getopt, Table)
{
    struct Case {
        const char *name;
        std::vector<std::string> words;
        std::string seen; // letter, then =argument; for each option
        int rest;         // index of the first word left
    } cases[] = {
        {"none", {"qalbatch"}, "", 1},
        {"argument in the next word", {"qalbatch", "-i", "script"}, "i=script ", 3},
        {"argument in the same word", {"qalbatch", "-ofile"}, "o=file ", 2},
        {"bundled flags", {"qalbatch", "-tV"}, "t V ", 2},
        {"flag then argument option in one word", {"qalbatch", "-ti", "x"}, "t i=x ", 3},
        {"unknown letter", {"qalbatch", "-x"}, "? ", 2},
        {"missing argument at the end", {"qalbatch", "-i"}, "? ", 2},
        {"missing argument before an option", {"qalbatch", "-i", "-t"}, "? t ", 3},
        {"question mark", {"qalbatch", "-?"}, "? ", 2},
        {"first plain word ends the options", {"qalbatch", "-t", "extra", "-V"}, "t ", 2},
        {"repeated options are all returned", {"qalbatch", "-d", "a", "-db"}, "d=a d=b ", 4},
        {"double dash is an unknown letter", {"qalbatch", "--", "-t"}, "? t ", 3},
        {"lone dash is a plain word", {"qalbatch", "-"}, "", 1},
    };
    for (const Case &c : cases) {
        std::vector<char *> argv;
        // The pointers refer to the strings in the case itself, which outlive argv. No null
        // pointer is added at the end, so the count passed along is what bounds the list.
        for (const std::string &w : c.words)
            argv.push_back(const_cast<char *>(w.c_str()));
        // The index starts at 1 to pass over the program name.
        UcoGetopt g = {1, 0, nullptr};
        std::string seen;
        int letter;
        int guard = 0;
        // A colon in the option string marks a letter that takes an argument. The guard ends the
        // loop after 20 options, should the routine fail to move on.
        while ((letter = QALuco_getopt(&g, (int)argv.size(), argv.data(), "i:o:Vtd:?")) != -1 && guard++ < 20) {
            seen += (char)letter;
            if (g.argument)
                seen += std::string("=") + g.argument;
            seen += ' ';
        }
        EXPECT_EQ(seen, c.seen) << c.name;
        // The index must stand on the first plain word when the options are over, which is where a
        // caller finds the remaining words.
        EXPECT_EQ(g.index, c.rest) << c.name;
    }
}

// DOUBLE values are listed with "%.15g" and REAL values with "%.7g"; the
// listing's own routine must give exactly the runtime's text, also where
// the form changes (exponents from 1e-5 and from 1e15 or 1e7) and where
// rounding reaches the next power of ten.
TEST(RealText, SameAsPrintf)
{
    // The form is chosen after rounding to the precision, not before: 999999999999999.9 at 15
    // digits rounds to 1 followed by 15 zeros, whose exponent 15 is no longer below the precision,
    // so the text is "1e+15".
    struct Case {
        const char *name;
        double value;
        int precision;
        const char *text;
    } cases[] = {
        {"zero", 0.0, 15, "0"},
        {"negative zero", -0.0, 15, "-0"},
        {"a tenth", 0.1, 15, "0.1"},
        {"a third", 1.0 / 3.0, 15, "0.333333333333333"},
        {"1e15, last fixed form", 1e15, 15, "1e+15"},
        {"just below 1e15", 999999999999999.0, 15, "999999999999999"},
        {"1e16", 1e16, 15, "1e+16"},
        {"1e-4, smallest fixed form", 1e-4, 15, "0.0001"},
        {"1e-5, first exponent form", 1e-5, 15, "1e-05"},
        {"smallest subnormal", 4.9406564584124654e-324, 15, "4.94065645841247e-324"},
        {"largest subnormal", 2.2250738585072009e-308, 15, "2.2250738585072e-308"},
        {"smallest normal", 2.2250738585072014e-308, 15, "2.2250738585072e-308"},
        {"largest double", 1.7976931348623157e308, 15, "1.79769313486232e+308"},
        {"negative largest", -1.7976931348623157e308, 15, "-1.79769313486232e+308"},
        {"rounds up to 10", 9.9999999999999995, 15, "10"},
        {"rounds up to 1e15", 999999999999999.9, 15, "1e+15"},
        {"rounds up to 1e-4", 0.000099999999999999995, 15, "0.0001"},
        {"rounds up to 1e-5 form", 0.0000099999999999999995, 15, "1e-05"},
        {"trailing zeros dropped", 2.5, 15, "2.5"},
        {"whole number", 123456.0, 15, "123456"},
        {"seventeen digits cut", 12345678901234567.0, 15, "1.23456789012346e+16"},
        {"negative fraction", -0.00123, 15, "-0.00123"},
        {"REAL tenth", (double)0.1f, 7, "0.1"},
        {"REAL third", (double)(1.0f / 3.0f), 7, "0.3333333"},
        {"REAL 1e7", 1e7, 7, "1e+07"},
        {"REAL just below 1e7", 9999999.0, 7, "9999999"},
        {"REAL rounds up to 1e7", (double)9999999.5f, 7, "1e+07"},
        {"REAL rounds up to 1e5", 99999.996, 7, "100000"},
        {"REAL 1e-5", (double)1e-5f, 7, "1e-05"},
        {"REAL largest", (double)3.40282347e38f, 7, "3.402823e+38"},
        {"REAL smallest subnormal", (double)1.40129846e-45f, 7, "1.401298e-45"},
        {"REAL negative zero", (double)-0.0f, 7, "-0"},
    };
    for (const Case &c : cases) {
        char text[QALUCO_REAL_TEXT_SIZE];
        std::size_t n = QALuco_format_real(text, c.value, c.precision);
        EXPECT_STREQ(text, c.text) << c.name;
        EXPECT_EQ(n, std::strlen(c.text)) << c.name;
        char printed[64];
        // The same value goes through the runtime as well, so a mistake in the expected text of
        // the table cannot hide a difference.
        std::snprintf(printed, sizeof printed, "%.*g", c.precision, c.value);
        EXPECT_STREQ(text, printed) << c.name << ": the runtime's printf";
    }
}

// Many values against the runtime, to catch a difference the table missed.
TEST(RealText, SameAsPrintfOverManyValues)
{
    // The start value is fixed, so each run tests the same values and a failure can be repeated.
    // It must not be zero, because the shifts and exclusive ors below would then give zero
    // forever.
    unsigned long long state = 88172645463325252ULL;
    int differ = 0;
    for (int i = 0; i < 200000; i++) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        double v;
        // Copies the 64 bits as they are instead of converting the number, which spreads the
        // values over the whole range of exponents, both signs included.
        std::memcpy(&v, &state, sizeof v);
        // Bit patterns that are infinities or not a number are passed over.
        if (!std::isfinite(v))
            continue;
        // Every scale of the bit patterns, and the decimal scales that matter.
        double values[] = {v, (double)(state % 100000000) / 1000.0, (double)(float)v};
        // The second value lies between 0 and 99999.999 with up to three decimals, eight digits at
        // most, so precision 7 has to round some of them while precision 15 shows them in full.
        for (double x : values)
            for (int precision : {15, 7}) {
                char text[QALUCO_REAL_TEXT_SIZE], printed[64];
                QALuco_format_real(text, x, precision);
                std::snprintf(printed, sizeof printed, "%.*g", precision, x);
                // The counter goes up for each difference, but just the first five are printed,
                // which keeps the log short when the routine is broadly wrong.
                if (std::strcmp(text, printed) != 0 && differ++ < 5)
                    ADD_FAILURE() << printed << " printed, " << text << " formatted";
            }
    }
    EXPECT_EQ(differ, 0);
}
