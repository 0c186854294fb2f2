// The native qalbatch at a terminal (a pseudo-terminal of the test's own):
// lines typed at the prompt are edited through libedit, recalled from the
// history, kept in the history file between runs, and hidden entry stays
// off the screen and out of the history.
#include "pty_session.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The loop's prompt, then the editor drawing it again from the start of the
// line: from then on the editor reads keys.
const char editor_prompt[] = "qal> \rqal> ";
const char up[] = "\033[A";
const char end_of_input[] = "\004";

// The editor draws its prompt first and then takes the terminal over.
::testing::AssertionResult editor_reads(PtySession &session)
{
    if (!session.expect(editor_prompt))
        return ::testing::AssertionFailure() << "no prompt of the editor:\n" << session.screen();
    if (!session.expect_keys_unechoed())
        return ::testing::AssertionFailure() << "the terminal stays in line mode:\n" << session.screen();
    return ::testing::AssertionSuccess();
}

// The end of what a session wrote, for messages about long sessions.
std::string last_part(const PtySession &session)
{
    const std::string &all = session.screen();
    return all.size() > 2000 ? all.substr(all.size() - 2000) : all;
}

std::size_t count_of(const std::string &text, const std::string &part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        n++;
    return n;
}

std::string file_text(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool is_octal(char c)
{
    return c >= '0' && c <= '7';
}

// The entries of a history file, with libedit's encoding (a backslash and
// three octal digits, or a doubled backslash) undone.
std::vector<std::string> history_entries(const fs::path &path)
{
    std::vector<std::string> entries;
    std::istringstream lines(file_text(path));
    std::string line;
    bool first = true;
    while (std::getline(lines, line)) {
        if (first) {
            first = false;
            if (line == "_HiStOrY_V2_")
                continue;
        }
        std::string plain;
        for (std::size_t i = 0; i < line.size(); i++) {
            if (line[i] == '\\' && i + 3 < line.size() && is_octal(line[i + 1]) && is_octal(line[i + 2]) &&
                is_octal(line[i + 3])) {
                plain += static_cast<char>((line[i + 1] - '0') * 64 + (line[i + 2] - '0') * 8 + (line[i + 3] - '0'));
                i += 3;
            } else if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '\\') {
                plain += '\\';
                i++;
            } else {
                plain += line[i];
            }
        }
        entries.push_back(plain);
    }
    return entries;
}

// A folder of the test process's own: a copy of the registered store (so the
// history file lands beside it, never beside the shared one), the schema
// file, and the home folder (no ~/.editrc of the user).
class Terminal : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char *store = std::getenv("QAL_CONFIG");
        ASSERT_TRUE(store != nullptr && *store) << "the interface must be registered (qal_registered)";
        const char *temp = std::getenv("TMPDIR");
        std::string base = std::string(temp && *temp ? temp : "/tmp") + "/qal_lineedit_XXXXXX";
        std::vector<char> name(base.begin(), base.end());
        name.push_back('\0');
        char *made = mkdtemp(name.data());
        ASSERT_NE(made, nullptr);
        folder_ = made;
        fs::create_directories(folder_ / "config");
        fs::copy_file(store, folder_ / "config" / "registry.ini");
        history_ = folder_ / "config" / "qalbatch_history";
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    std::vector<std::string> variables(const char *term = "xterm") const
    {
        return {"QAL_CONFIG=" + (folder_ / "config" / "registry.ini").string(),
                "QAL_SCHEMA_FILE=" + (folder_ / "schemas.ini").string(),
                "HOME=" + folder_.string(),
                "TMPDIR=" + folder_.string(),
                std::string("TERM=") + term,
                "XDG_CONFIG_HOME=",
                "EDITRC="};
    }

    bool start(PtySession &session, const char *program, const char *term = "xterm")
    {
        return session.start(program, folder_.string(), variables(term));
    }

    fs::path folder_;
    fs::path history_;
};

TEST_F(Terminal, RecalledStatementRunsAgainAndIsKeptForTheNextRun)
{
    {
        PtySession run;
        ASSERT_TRUE(start(run, QALBATCH_PROGRAM));
        // A schema of its own, so that the table is still there in the next run.
        const char *statements[] = {"create schema s;", "default schema s;", "create table t (a integer);",
                                    "insert into t values (7);", "select a from t;"};
        for (const char *s : statements) {
            ASSERT_TRUE(editor_reads(run));
            ASSERT_TRUE(run.type(std::string(s) + "\r"));
        }
        ASSERT_TRUE(run.expect("End of Data Found")) << run.screen();
        ASSERT_TRUE(editor_reads(run));
        ASSERT_TRUE(run.type(up));
        ASSERT_TRUE(run.expect("select a from t;")) << run.screen(); // drawn again by the editor
        ASSERT_TRUE(run.type("\r"));
        ASSERT_TRUE(run.expect("End of Data Found")) << run.screen();
        ASSERT_TRUE(editor_reads(run));
        ASSERT_TRUE(run.type(end_of_input));
        EXPECT_EQ(run.finish(), 0) << run.screen();
        EXPECT_EQ(count_of(run.screen(), "a : 7"), 2u) << run.screen();
        // Typed lines are not echoed by the program: at a terminal only the
        // editor shows them.
        EXPECT_EQ(run.screen().find("^[[A"), std::string::npos) << run.screen();
    }
    std::vector<std::string> expected = {"create schema s;", "default schema s;", "create table t (a integer);",
                                         "insert into t values (7);", "select a from t;"};
    EXPECT_EQ(history_entries(history_), expected); // the recalled line once: repeats are kept once
    EXPECT_EQ(fs::status(history_).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);

    // The next run starts with the history of this one.
    PtySession again;
    ASSERT_TRUE(start(again, QALBATCH_PROGRAM));
    ASSERT_TRUE(editor_reads(again));
    ASSERT_TRUE(again.type(up));
    ASSERT_TRUE(again.expect("select a from t;")) << again.screen();
    ASSERT_TRUE(again.type("\r"));
    ASSERT_TRUE(again.expect("a : 7")) << again.screen();
    ASSERT_TRUE(editor_reads(again));
    ASSERT_TRUE(again.type(end_of_input));
    EXPECT_EQ(again.finish(), 0) << again.screen();
}

TEST_F(Terminal, LongLinesReachTheReaderInTheSamePiecesAsWithoutTheEditor)
{
    PtySession run;
    ASSERT_TRUE(start(run, QALBATCH_PROGRAM));
    ASSERT_TRUE(editor_reads(run));
    ASSERT_TRUE(run.type("create table t (a integer);\r"));
    ASSERT_TRUE(editor_reads(run));
    ASSERT_TRUE(run.type("insert into t values (7);\r"));
    ASSERT_TRUE(editor_reads(run));
    // Longer than the statement buffer: refused whole, its tail never run.
    ASSERT_TRUE(run.type("insert into t values ('" + std::string(10100, 'x') + "');\r", 120));
    ASSERT_TRUE(run.expect("QALE_TOO_LONG", 120)) << last_part(run);
    ASSERT_TRUE(editor_reads(run));
    // An SQL statement over two lines is still joined.
    ASSERT_TRUE(run.type("select a\r"));
    ASSERT_TRUE(run.type("from t;\r"));
    ASSERT_TRUE(run.expect("a : 7")) << last_part(run);
    ASSERT_TRUE(editor_reads(run));
    ASSERT_TRUE(run.type(end_of_input));
    EXPECT_EQ(run.finish(), 0);
    EXPECT_EQ(count_of(run.screen(), "a : 7"), 1u);
    // The tail of the long line was not taken for a statement of its own.
    EXPECT_EQ(run.screen().find("Database interface error"), std::string::npos) << last_part(run);
}

TEST_F(Terminal, HiddenEntryIsNeitherShownNorKept)
{
    PtySession run;
    ASSERT_TRUE(start(run, HIDDEN_PROBE));
    ASSERT_TRUE(editor_reads(run));
    ASSERT_TRUE(run.type("password\r"));
    // The terminal stops echoing before the prompt shows, so keys typed as
    // soon as it is there are not echoed. The next line, typed with it in
    // one go, still reaches the editor after the entry.
    ASSERT_TRUE(run.expect("Password: ")) << run.screen();
    ASSERT_TRUE(run.expect_keys_unechoed()); // already so when the prompt shows
    ASSERT_TRUE(run.type("s3cret-pw\rafter it\r"));
    ASSERT_TRUE(run.expect("9 characters")) << run.screen();
    ASSERT_TRUE(run.expect("statement: after it")) << run.screen();
    ASSERT_TRUE(editor_reads(run));
    // Editing still works after the entry: recall the line before it.
    ASSERT_TRUE(run.type(std::string(up) + "\r"));
    ASSERT_TRUE(run.expect("statement: after it")) << run.screen();
    ASSERT_TRUE(editor_reads(run));
    ASSERT_TRUE(run.type(end_of_input));
    EXPECT_EQ(run.finish(), 0) << run.screen();
    EXPECT_EQ(run.screen().find("s3cret"), std::string::npos) << run.screen();
    std::vector<std::string> expected = {"password", "after it"};
    EXPECT_EQ(history_entries(history_), expected);
    EXPECT_EQ(file_text(history_).find("s3cret"), std::string::npos);
}

TEST_F(Terminal, DumbTerminalKeepsItsOwnLineInput)
{
    PtySession run;
    ASSERT_TRUE(start(run, QALBATCH_PROGRAM, "dumb"));
    ASSERT_TRUE(run.expect("qal> ")) << run.screen();
    ASSERT_TRUE(run.type("help\r"));
    ASSERT_TRUE(run.expect("stop client")) << run.screen();
    ASSERT_TRUE(run.expect("qal> ")) << run.screen();
    ASSERT_TRUE(run.type(end_of_input)); // the terminal's end of input
    EXPECT_EQ(run.finish(), 0) << run.screen();
    EXPECT_EQ(run.screen().find("\rqal> "), std::string::npos) << run.screen();
    EXPECT_FALSE(fs::exists(history_));
}

TEST_F(Terminal, HistoryFileKeepsTheLatestLines)
{
    // A file of an earlier, long session: more lines than are kept.
    {
        std::ofstream old(history_, std::ios::binary);
        old << "_HiStOrY_V2_\n";
        for (int i = 0; i < 600; i++)
            old << "select\\040" << i << "\\040from\\040t;\n";
    }
    PtySession run;
    ASSERT_TRUE(start(run, QALBATCH_PROGRAM));
    ASSERT_TRUE(editor_reads(run));
    // The editor redraws only what changed, so the recalled line shows in
    // what it runs: the error box quotes the statement.
    ASSERT_TRUE(run.type(std::string(up) + up + "\r"));
    ASSERT_TRUE(run.expect("select 598 from t ")) << run.screen();
    ASSERT_TRUE(editor_reads(run));
    ASSERT_TRUE(run.type("help\r"));
    ASSERT_TRUE(run.expect("stop client")) << run.screen();
    ASSERT_TRUE(editor_reads(run));
    ASSERT_TRUE(run.type(end_of_input));
    EXPECT_EQ(run.finish(), 0) << run.screen();
    std::vector<std::string> entries = history_entries(history_);
    ASSERT_EQ(entries.size(), 500u);
    EXPECT_EQ(entries.front(), "select 102 from t;"); // 100 and 101 made room for the two new lines
    EXPECT_EQ(entries[497], "select 599 from t;");
    EXPECT_EQ(entries[498], "select 598 from t;");
    EXPECT_EQ(entries.back(), "help");
}

} // namespace
