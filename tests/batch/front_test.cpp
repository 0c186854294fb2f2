// Table tests of the front end's reader, line reader, error box and
// recovery points, bound to the build's own database interface.
#include "btcloc.h"
#include "qal_dld.h"
#include "uco.h"
#include "utl.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

namespace {

// A new file of a folder unique to this process, open for update. (The C
// runtime's tmpfile fails now and then under Wine when several test
// programs run at once.) The folder goes when the program ends.
struct TempFolder {
    std::filesystem::path path;
    // Advances with each stream, so a name is not used twice in a run; a closed stream's file
    // stays until the folder goes.
    int next = 0;
    TempFolder()
    {
#ifdef _WIN32
        long pid = _getpid();
#else
        long pid = getpid();
#endif
        path = std::filesystem::temp_directory_path() / ("qalbatch_front_" + std::to_string(pid));
        // An existing folder is no error here, so one left over under the same process id is taken
        // over, and opening with "w+b" empties any old file of the same name.
        std::filesystem::create_directories(path);
    }
    ~TempFolder()
    {
        std::error_code ec;
        // The overload with an error code does not throw for a file system error, which would end
        // the program if it left a destructor. A folder that cannot be removed is simply left
        // behind.
        std::filesystem::remove_all(path, ec);
    }
};

// Opens the next numbered file of the folder, or returns null when that fails. The folder object
// is made at the first call and destroyed at program exit. The caller closes the stream.
FILE *temp_stream()
{
    static TempFolder folder;
    std::string name = (folder.path / ("stream" + std::to_string(folder.next++))).string();
    // Binary mode keeps the C runtime from translating line ends, so the readers under test get
    // exactly the bytes a case spells out.
    return std::fopen(name.c_str(), "w+b");
}

// A stream holding the given text, read from its start.
FILE *stream_of(const std::string &text)
{
    FILE *f = temp_stream();
    if (f == nullptr)
        return nullptr;
    // Writes by size and not up to a terminator, because some inputs hold NUL bytes. The rewind
    // that follows is also what C requires between writing and reading on one stream.
    std::fwrite(text.data(), 1, text.size(), f);
    std::rewind(f);
    return f;
}

// Returns the whole text of a stream, with line ends made alike. Reading stops at the end of the
// file, so whatever is written afterwards is appended, and a later call returns the earlier text
// again together with the new.
std::string contents(FILE *f)
{
    std::fflush(f);
    std::rewind(f);
    std::string s;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        s.append(buf, n);
    std::string t;
    // Drops a carriage return only when a newline follows directly: "a\r\nb" gives "a\nb", while a
    // lone "\r" or one at the very end stays, so a stray one still shows up in a comparison.
    for (std::size_t i = 0; i < s.size(); i++)
        if (!(s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n'))
            t += s[i];
    return t;
}

// Gives each test a new output stream behind the program's global one, while the interface and its
// messages are set up once for the whole suite. State that a test changes in the interface or the
// catalogues therefore lasts into the next test unless the test puts it back.
class Front : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(QALdld_is_dload_done(), 0) << "the interface must be registered (qal_registered)";
        QALXinitialize(nullptr);
        // The message files of the install tree, as the program starts them.
        static char directory[1024];
        // Filled together with the folder and handed on with it to the message loader, so the two
        // values belong together.
        int development = 0;
        ASSERT_EQ(QALXcom_get_qaldir("QAL", 5, 3, 1, 4, 0, 0, directory, &development, 0), 0);
        // Loads message parts 0, 1 and 2. Part 1 is the one that the test of translated texts
        // replaces for a while and then loads again.
        for (int part = 0; part < 3; part++)
            ASSERT_EQ(QALXcom_init_ums_msg(part, directory, development, 0), 0) << QALXget_qalca()->sqlerrmc;
    }
    void SetUp() override
    {
        out_ = temp_stream();
        ASSERT_NE(out_, nullptr);
        QALbtc_outfp = out_;
        // Set for each test, because the test of interactive echo turns it on and leaves it on.
        QALbtc_interactive = 0;
    }
    void TearDown() override
    {
        // The global goes back to stdout before the stream is closed, so it does not point at a
        // closed stream between tests.
        QALbtc_outfp = stdout;
        std::fclose(out_);
    }
    // Returns everything written since the test began, not just what came after the last call.
    std::string output() { return contents(out_); }
    FILE *out_ = nullptr;
};

// What one call of the statement reader returned, and the text it left in the buffer. The tables
// show 1 for a statement, 0 for the end of input, -1 for one that is too long and -2 for a line
// with a NUL byte. Text is empty with -1 and -2, but 0 can come with the unfinished statement.
struct Read {
    int result;
    std::string text;
};

// Calls the statement reader on the input until it reports the end, and returns every result in
// order. The size is the room the reader is told it has, terminator included.
std::vector<Read> read_all(const std::string &input, int size)
{
    std::vector<Read> reads;
    FILE *in = stream_of(input);
    if (in == nullptr) {
        ADD_FAILURE() << "no temporary file for the input";
        return reads;
    }
    // Eight bytes more than the reader is told of, filled with a mark. The byte just past the
    // stated size is checked after every call, so an overrun by a single byte is noticed.
    std::vector<char> buffer((std::size_t)size + 8, '#');
    // The limit keeps a reader that never reports the end from looping for good; the surplus
    // results then fail the comparison of counts in the caller.
    for (int turn = 0; turn < 20; turn++) {
        int r = QALbtc_getcmd(buffer.data(), size, in);
        EXPECT_EQ(buffer[(std::size_t)size], '#') << "wrote past the buffer";
        // The result 0 is recorded before the loop ends, so each expected list in the tables
        // closes with an entry for the end of input.
        reads.push_back({r, buffer.data()});
        if (r == 0)
            break;
    }
    std::fclose(in);
    return reads;
}

} // namespace

// Each case lists every result expected from its input, so a wrongly split or swallowed statement
// shows as a different count. In the overlong SQL case the room is 25: the first line has 18
// characters and the second 11, which together pass 24, so the reader gives -1 once, skips through
// "cccc from t;" and resumes with "next".
TEST_F(Front, StatementReaderTable)
{
    struct Case {
        const char *name;
        std::string input;
        // Counts the terminator. The blanks case has a line of 68 characters for a room of 30, and
        // is accepted because the compacted "select 1" is what must fit.
        int size;
        std::vector<Read> reads;
    } cases[] = {
        {"one-line command needs no ';'", "help\n", 100, {{1, "help"}, {0, ""}}},
        {"trailing ';' and blanks are removed", "HELP;  \n", 100, {{1, "HELP"}, {0, ""}}},
        {"sql joined until ';'", "select a,\n  b from t;\nhelp\n", 100,
         {{1, "select a, b from t"}, {1, "help"}, {0, ""}}},
        {"comments end with their lines", "select a -- first column\nfrom t; -- done\n", 100,
         {{1, "select a from t"}, {0, ""}}},
        {"comment after a quote stays and the statement goes on",
         "insert into t values ('x', -- note\n2); -- end\n3);\n", 200,
         {{1, "insert into t values ('x', -- note 2); -- end 3)"}, {0, ""}}},
        {"close cursor is one line", "close cursor\n", 100, {{1, "close cursor"}, {0, ""}}},
        {"close c1 starts sql", "close c1\nnow;\n", 100, {{1, "close c1 now"}, {0, ""}}},
        {"blank line is an empty statement", "\n-- only\nq\n", 100, {{1, ""}, {1, ""}, {1, "q"}, {0, ""}}},
        {"end inside a statement leaves the text", "select a,\n", 100, {{0, "select a, "}}},
        {"last line without newline ends with ';'", "select 1;", 100, {{1, "select 1"}, {0, ""}}},
        {"last command without newline", "help", 100, {{1, "help"}, {0, ""}}},
        {"end of input ends a comment on the last line", "help -- done", 100, {{1, "help"}, {0, ""}}},
        {"sql ended before a comment on the last line", "select a,\nb; -- done", 100, {{1, "select a, b"}, {0, ""}}},
        {"sql still open before a comment on the last line", "select a, -- more", 100, {{0, "select a, "}}},
        {"overlong command: the rest of its line is dropped", std::string(50, 'x') + "\nnext\n", 20,
         {{-1, ""}, {1, "next"}, {0, ""}}},
        {"overlong sql: dropped up to the line that ends it",
         "select aaaaaaaaaa,\nbbbbbbbbbb,\ncccc from t;\nnext\n", 25, {{-1, ""}, {1, "next"}, {0, ""}}},
        {"overlong sql line ending with ';' is one statement", "select " + std::string(40, 'y') + ";\nnext\n",
         20, {{-1, ""}, {1, "next"}, {0, ""}}},
        {"long line that compacts to fit is accepted", "select" + std::string(60, ' ') + "1;\n", 30,
         {{1, "select 1"}, {0, ""}}},
        // A line longer than the room is read in pieces, and what each piece
        // begins is decided on the text gathered before it.
        {"comment whose dashes fall in two pieces", "select a      -- c\nb;\n", 16,
         {{1, "select a b"}, {0, ""}}},
        {"comment open over several pieces", "select 1 --" + std::string(10, ' ') + "x\n2;\n", 16,
         {{1, "select 1 2"}, {0, ""}}},
        {"string opened in a later piece of a long line", "select" + std::string(13, ' ') + "'a  b' ;\n", 20,
         {{1, "select 'a  b'"}, {0, ""}}},
        {"string left open by a long line goes on in the next", "select" + std::string(13, ' ') + "'a  b\n  c' ;\n",
         24, {{1, "select 'a  b\n  c'"}, {0, ""}}},
        {"quoted separator and tabs kept, blanks compacted", "insert into t\tvalues ('a;\tb',\n\t 'it''s');\nq\n",
         100, {{1, "insert into t values ('a;\tb', 'it''s')"}, {1, "q"}, {0, ""}}},
    };
    for (const Case &c : cases) {
        std::vector<Read> got = read_all(c.input, c.size);
        // Must come before the loop, which indexes the expected list by the actual count. A fatal
        // check also leaves the test, so the cases after a wrong count are not run.
        ASSERT_EQ(got.size(), c.reads.size()) << c.name;
        for (std::size_t i = 0; i < got.size(); i++) {
            EXPECT_EQ(got[i].result, c.reads[i].result) << c.name << " #" << i;
            EXPECT_EQ(got[i].text, c.reads[i].text) << c.name << " #" << i;
        }
    }
}

TEST_F(Front, StatementReaderReadsLinesOfAnyLengthAndFindsTheirNulBytes)
{
    // A file's line is read a part at a time: lines around the size of a
    // part, several parts long, and NUL bytes in any part of them.
    for (std::size_t length = 250; length <= 262; length++) {
        std::string ys(length - 9, 'y'); // "select " and ";\n" make the line
        std::vector<Read> got = read_all("select " + ys + ";\nq\n", 1000);
        ASSERT_EQ(got.size(), 3u) << length;
        EXPECT_EQ(got[0].result, 1) << length;
        EXPECT_EQ(got[0].text, "select " + ys) << length;
        EXPECT_EQ(got[1].text, "q") << length;
    }
    // Built with an explicit length, since a plain literal would stop at the NUL and give an empty
    // string.
    std::string nul(1, '\0');
    struct Case {
        const char *name;
        std::string input;
        std::vector<Read> reads;
    } cases[] = {
        {"long line of several parts", "select " + std::string(600, 'x') + ";\nq\n",
         {{1, "select " + std::string(600, 'x')}, {1, "q"}, {0, ""}}},
        {"NUL byte in the first part", "he" + nul + "lp\nq\n", {{-2, ""}, {1, "q"}, {0, ""}}},
        {"NUL byte in a later part", "help" + std::string(296, ' ') + nul + "x\nq\n", {{-2, ""}, {1, "q"}, {0, ""}}},
        {"NUL byte as the last of a part", "help" + std::string(251, ' ') + nul + "\nq\n",
         {{-2, ""}, {1, "q"}, {0, ""}}},
        {"NUL byte at the end of input", "q\nab" + nul, {{1, "q"}, {-2, ""}, {0, ""}}},
        {"only a NUL byte", nul, {{-2, ""}, {0, ""}}},
    };
    // A NUL byte costs the whole line, including good text before it, and is reported once.
    // Reading then goes on with the next line: "ab" before the NUL at the end of input is not
    // returned.
    for (const Case &c : cases) {
        std::vector<Read> got = read_all(c.input, 1000);
        ASSERT_EQ(got.size(), c.reads.size()) << c.name;
        for (std::size_t i = 0; i < got.size(); i++) {
            EXPECT_EQ(got[i].result, c.reads[i].result) << c.name << " #" << i;
            EXPECT_EQ(got[i].text, c.reads[i].text) << c.name << " #" << i;
        }
    }
}

TEST_F(Front, StatementReaderEchoesWhatItReads)
{
    read_all("help\nselect a,\n b;\n", 100);
    // The echo is the raw input with its line breaks, not the joined statement, and an empty line
    // follows each statement. The final call, which meets the end of input, adds nothing.
    EXPECT_EQ(output(), "help\n\nselect a,\n b;\n\n");
}

TEST_F(Front, StatementReaderDoesNotEchoInteractiveStandardInput)
{
    // Only standard input of an interactive run goes unechoed; a file is
    // echoed even then.
    QALbtc_interactive = 1;
    read_all("help\n", 100);
    EXPECT_EQ(output(), "help\n\n");
}

TEST_F(Front, LineReaderDropsTheRestOfALongLine)
{
    FILE *in = stream_of("0123456789abcdef\nsecond\r\n");
    ASSERT_NE(in, nullptr);
    // Room for seven characters and the terminator: the first line is cut to "0123456", and
    // "789abcdef" must not turn up as the next line. The second line also shows that "\r\n" is
    // removed.
    char buf[8];
    ASSERT_NE(QALuco_read_line(buf, 8, in), nullptr);
    EXPECT_STREQ(buf, "0123456");
    ASSERT_NE(QALuco_read_line(buf, 8, in), nullptr);
    EXPECT_STREQ(buf, "second");
    EXPECT_EQ(QALuco_read_line(buf, 8, in), nullptr);
    std::fclose(in);
}

TEST_F(Front, ErrorBoxLayout)
{
    char box[4000];
    std::string context = "select name, address, telephone, email from customers where city = 'Lund'";
    ASSERT_EQ(QALuco_error_box(nullptr, box, sizeof box, 0x89ce9a2bu, 0, QALE_TOO_LONG, context.c_str(), 0, 1), 0u);
    // The box is 79 columns wide. The context has 73 characters and would leave a single blank
    // before the right border, so it breaks after the 66 characters that end in "city =".
    std::string stars(79, '*');
    std::string expected = stars + "\n" +
        "*   Utility error: QALE_TOO_LONG (0x89ce803a)                                 *\n"
        "*                                                                             *\n"
        "*   select name, address, telephone, email from customers where city =        *\n"
        "*   'Lund'                                                                    *\n"
        "*                                                                             *\n"
        "*   The statement is longer than the statement buffer; it was not carried     *\n"
        "*   out.                                                                      *\n" +
        stars + "\n";
    EXPECT_EQ(std::string(box), expected);

    // Without the closing border and with a non-negative code.
    ASSERT_EQ(QALuco_error_box(nullptr, box, sizeof box, 0x89ce933bu, 0x89ce9353u, 100, nullptr, 0x89ce935bu, 0), 0u);
    EXPECT_EQ(std::string(box), stars + "\n" +
        "*   SQL return code: No more rows (100)                                       *\n"
        "*                                                                             *\n"
        "*   No row was found, or there are no more rows to fetch.                     *\n");
}

TEST_F(Front, ErrorBoxTargetMustBeOneOfTwo)
{
    char box[100];
    // Neither a stream nor a buffer is refused here, and both at once below. The second call must
    // be refused before anything is written, which the empty output confirms.
    EXPECT_EQ(QALuco_error_box(nullptr, nullptr, 0, 0x89ce9a2bu, 0, QALE_TOO_LONG, nullptr, 0, 1), QALE_INTERNAL);
    EXPECT_EQ(QALuco_error_box(out_, box, sizeof box, 0x89ce9a2bu, 0, QALE_TOO_LONG, nullptr, 0, 1), QALE_INTERNAL);
    EXPECT_EQ(output(), "");
}

TEST_F(Front, ErrorBoxNeverOverrunsItsBuffer)
{
    // Thirty bytes more than the 100 the routine is told of. A box that does not fit is cut and
    // still counts as success: 99 characters, the terminator at index 99, and the mark at index
    // 100 untouched.
    char box[130];
    std::memset(box, '#', sizeof box);
    ASSERT_EQ(QALuco_error_box(nullptr, box, 100, 0x89ce9a2bu, 0, QALE_TOO_LONG, "context", 0, 1), 0u);
    EXPECT_EQ(std::strlen(box), 99u);
    EXPECT_EQ(box[100], '#');
}

TEST_F(Front, RecoveryPointsNest)
{
    // Changed after the point is armed and read after the raise has landed, so it has to be
    // volatile; an ordinary local could come back with a stale value.
    volatile int landed = 0;
    unsigned outer = 0;
    // Control passes here twice: first with 0, which enters the block, and again when the raise
    // lands, now with the raised code, which skips the block.
    QALUCO_ARM(outer);
    if (outer == 0) {
        // The error box arms and discards a recovery point of its own; an
        // error raised afterwards still reaches the outer one.
        char box[4000];
        EXPECT_EQ(QALuco_error_box(nullptr, box, sizeof box, 0x89ce9a2bu, 0, QALE_OPEN_READ, nullptr, 0, 1), 0u);
        landed = 1;
        // Does not return. Execution continues at the armed point above, and the disarm after the
        // block is reached from there.
        QALuco_raise(QALE_COLUMN_TYPE);
    }
    QALUCO_DISARM();
    EXPECT_EQ(landed, 1);
    EXPECT_EQ(outer, QALE_COLUMN_TYPE);
}

namespace {

// The print callback has no argument for a target, so its text gathers here. It keeps growing
// until a test clears it.
std::string printed;

// Stands in for printf as the callback of the printing routines. One call adds at most 8191
// characters, but the value returned is the full formatted length, as with printf.
int capture(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    char buf[8192];
    int n = std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    printed += buf;
    return n;
}

} // namespace

TEST_F(Front, DecodePrintsTheBoxOfAKnownCode)
{
    printed.clear();
    // A number that is no known code gives 0 and prints nothing. The three known ones below come
    // from different families, each with its own title: utility error, interface error and SQL
    // return code.
    EXPECT_EQ(QALuco_decode(5, capture), 0);
    EXPECT_EQ(printed, "");
    // The parameter is a signed int, so a code with its top bit set is cast and arrives as a
    // negative number.
    EXPECT_EQ(QALuco_decode((int)0x89ce800au, capture), 1);
    EXPECT_NE(printed.find("*   Utility error: QALE_INTERFACE (0x89ce800a)"), std::string::npos) << printed;
    printed.clear();
    EXPECT_EQ(QALuco_decode((int)0x8a94b412u, capture), 1);
    EXPECT_NE(printed.find("*   Interface error: QALX_BINDING_FAILED (0x8a94b412)"), std::string::npos) << printed;
    printed.clear();
    EXPECT_EQ(QALuco_decode(201, capture), 1);
    EXPECT_NE(printed.find("*   SQL return code: Failed (201)"), std::string::npos) << printed;
}

// Has C linkage so that a raise can be sent through a C frame. The counter belongs to that frame's
// cleanup and is expected to stay 0 when the raise passes over it.
extern "C" void qal_test_call_through_cleanup(void (*inner)(void), int *counter);

namespace {

void raise_bad_type()
{
    QALuco_raise(QALE_BAD_TYPE);
}

void read_missing_file()
{
    // The command routine takes the address of its text as an integer. The file does not exist, so
    // the routine raises QALE_OPEN_READ and does not return.
    QALutl_read(reinterpret_cast<std::intptr_t>(" qal-front-test-no-such-file.txt"));
}

int cleanups = 0;

void raise_through_c_frame()
{
    qal_test_call_through_cleanup(read_missing_file, &cleanups);
}

} // namespace

// A raise restores the armed frame in one way on every target: the code
// arrives whole (a 32-bit code with its top bit set), volatile locals keep
// what they held, no frame in between is unwound (its cleanup does not
// run), the point stays armed for the next raise, and once discarded the
// next raise goes to the point below.
TEST_F(Front, RaiseThroughTheUtilitysFramesLandsAlikeOnEveryTarget)
{
    struct Case {
        const char *name;
        void (*raise)();
        unsigned code;
    } cases[] = {
        {"raised here", raise_bad_type, QALE_BAD_TYPE},
        {"raised by a command routine", read_missing_file, QALE_OPEN_READ},
        {"through a C frame with a cleanup", raise_through_c_frame, QALE_OPEN_READ},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        cleanups = 0;
        // Counts the passes through the inner point, and must survive each landing for the checks
        // below to pick the right step. Pass 1 raises the case's code, pass 2 raises
        // QALE_TOO_LONG, and pass 3 falls through to the checks.
        volatile int steps = 0;
        volatile unsigned first = 0;
        unsigned outer = 0;
        QALUCO_ARM(outer);
        if (outer == 0) {
            unsigned code = 0;
            QALUCO_ARM(code);
            steps = steps + 1;
            // Saves the first code on pass 2, because the next landing overwrites the variable
            // with QALE_TOO_LONG.
            if (steps == 2)
                first = code;
            if (steps == 1)
                c.raise(); // first landing below with its code
            if (steps == 2)
                QALuco_raise(QALE_TOO_LONG); // the point is still armed
            EXPECT_EQ(steps, 3);
            EXPECT_EQ(code, QALE_TOO_LONG);
            // Discards the inner point only. Without this the next raise would land there again
            // and make a fourth pass instead of reaching the outer point.
            QALUCO_DISARM();
            QALuco_raise(QALE_INTERNAL); // to the outer point
        }
        QALUCO_DISARM();
        EXPECT_EQ(outer, QALE_INTERNAL);
        EXPECT_EQ(first, c.code);
        EXPECT_EQ(steps, 3);
        EXPECT_EQ(cleanups, 0);
    }
}

// A translated message file whose text does not fit the arguments that the
// utility passes: the utility prints the built-in text of that message
// (here through the superschema error listing), never undefined output; a
// translated text that fits is printed as it is.
TEST_F(Front, TranslatedTextThatDoesNotFitItsArgumentsPrintsTheBuiltInText)
{
    // Keeps the real message folder, so that the installed texts can be loaded again at the end of
    // the test.
    static char install[1024];
    int development = 0;
    ASSERT_EQ(QALXcom_get_qaldir("QAL", 5, 3, 1, 4, 0, 0, install, &development, 0), 0);
#ifdef _WIN32
    long pid = _getpid();
#else
    long pid = getpid();
#endif
    std::string dir = (std::filesystem::temp_directory_path() / ("qal_front_msg_" + std::to_string(pid))).string();
    std::filesystem::create_directories(dir);
    {
        // The inner block closes the file, and so writes it out, before the loader opens it. Each
        // doubled backslash leaves a backslash and an "n" in the file, which the loader's side
        // turns into a line end; the real newline ends the entry.
        std::ofstream file(dir + "/utility.msg", std::ios::binary);
        file << "0x89ce824b\t-\tFehler im Superschema:\\n\n"
                "0x89ce8203\t-\t  Schema: %d\\n\n"
                "0x89ce820b\t-\t  Code: %s\\n\n";
    }
    // The load reports the misfits, yet the entry that fits is in use afterwards. The title has no
    // argument and is printed translated, while "%d" for the name and "%s" for the number give way
    // to the built-in lines.
    EXPECT_EQ(QALXcom_init_ums_msg(1, dir.c_str(), 1, 0), QALX_E_CATALOGUE);

    QALXsuperschema_error records[QALX_SUPERSCHEMA_ERRORS];
    // Only the first record is filled in; the others stay all zero.
    std::memset(records, 0, sizeof records);
    std::strcpy(records[0].name, "alpha");
    records[0].schema_ca.sqlcode = -204;
    QALutl_output_ss_error(records);
    std::string text = output();
    EXPECT_NE(text.find("Fehler im Superschema:\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  Schema name:            alpha\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  Schema sqlcode:         -204\n"), std::string::npos) << text;

    // The catalogue outlives the test and the suite loads it only once, so without this step later
    // tests would print from the translated file.
    ASSERT_EQ(QALXcom_init_ums_msg(1, install, development, 0), 0) << QALXget_qalca()->sqlerrmc;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
// Our interface keeps no password, so the transcripts can only show that
// none is printed; these records hold one, as another interface's might.
TEST_F(Front, LocationListingsMaskAStoredPassword)
{
    QALXclient_location client = {};
    client.protocol = 'T';
    std::strcpy(client.netaddr, "host1");
    std::strcpy(client.user, "bob");
    std::strcpy(client.password, "hunter2");
    QALbtc_print_client_location(&client);
    QALXschema_file_location file = {};
    file.protocol = 'D';
    std::strcpy(file.netaddr, "host2");
    std::strcpy(file.user, "ann");
    std::strcpy(file.password, "hunter3");
    std::strcpy(file.file_name, "remote.ini");
    QALbtc_print_schfile_location(&file);
    QALXparameters parameters = {};
    // Copies the structures, so the version set next does not touch the original, whose zero
    // version is the one listed as "any version".
    parameters.client = client;
    parameters.client.major = 5;
    parameters.client.minor = 3;
    parameters.schema_file = file;
    printed.clear();
    QALuco_print_parameters(capture, &parameters);
    // The two location printers write to the output stream and the parameter printer goes through
    // the callback, so both texts are joined for the search. "hunter" begins both passwords, so
    // one search covers them.
    std::string all = output() + printed;
    EXPECT_EQ(all.find("hunter"), std::string::npos) << all;
    EXPECT_NE(output().find("Client password:       ********\nClient version:        0.0 (any version)\n"), std::string::npos)
        << output();
    EXPECT_NE(output().find("Schema file password:       ********\nSchema file name:           remote.ini\n"),
              std::string::npos)
        << output();
    EXPECT_NE(printed.find("Schema file password:        ********\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Client password:             ********\nClient version:              5.3"), std::string::npos)
        << printed;

    // An empty password shows as nothing, not as a mask.
    client.password[0] = '\0';
    printed.clear();
    QALbtc_print_client_location(&client);
    // The output still holds the first listing, but there the mask stands between the label and
    // the line end, so only the last call can produce this match.
    EXPECT_NE(output().find("Client password:       \nClient version:"), std::string::npos) << output();
}

TEST_F(Front, VersionTexts)
{
    // Only a version with both parts zero is marked as any version: 0.3 and 5.0 have one zero part
    // and print plainly, and a negative part keeps its sign.
    struct Case {
        short major, minor;
        const char *text;
    } cases[] = {{0, 0, "0.0 (any version)"}, {5, 3, "5.3"}, {0, 3, "0.3"}, {5, 0, "5.0"}, {-1, 2, "-1.2"}};
    for (const Case &c : cases) {
        char text[QALUCO_VERSION_TEXT_SIZE];
        QALuco_version_text(c.major, c.minor, text, sizeof text);
        EXPECT_STREQ(text, c.text);
    }
}
