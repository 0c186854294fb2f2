// The schema file under concurrent change, hand edits and bad values: several
// processes changing it at once lose nothing, a file with grants needs its
// checksum, and no value with a control character is ever written into it.
#include "qaldb_fixture.h"

#include <chrono>
#include <map>
#include <sstream>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
extern char **environ;
#endif

namespace {

// The helper program beside this test program.
std::string writer_program()
{
#ifdef _WIN32
    char path[MAX_PATH + 1];
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::filesystem::path self(std::string(path, n));
    return (self.parent_path() / "qaldb_schema_writer.exe").string();
#else
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "qaldb_schema_writer").string();
#endif
}

// What became of the programs run together: each one's exit status (-1
// when it was not started or was killed after the limit) and, for those
// without a status, why.
struct Runs {
    std::vector<int> status;
    std::vector<std::string> why;
    std::string about(std::size_t i) const { return "exit status " + std::to_string(status[i]) + " " + why[i]; }
};

// Runs the programs (each an argument list) at the same time and waits for
// all of them, at most `limit`.
Runs run_together(const std::vector<std::vector<std::string>> &programs, std::chrono::seconds limit)
{
    Runs r;
    r.status.assign(programs.size(), -1);
    r.why.assign(programs.size(), "");
    auto deadline = std::chrono::steady_clock::now() + limit;
#ifdef _WIN32
    std::vector<HANDLE> handles;
    for (std::size_t i = 0; i < programs.size(); ++i) {
        std::string line;
        for (const std::string &a : programs[i])
            line += (line.empty() ? "\"" : " \"") + a + "\"";
        STARTUPINFOA si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        // A start refused by a busy system is tried again: the program has
        // not run, so nothing is done twice.
        BOOL started = FALSE;
        for (int attempt = 0; attempt < 3 && !started; ++attempt) {
            if (attempt > 0)
                Sleep(200);
            started = CreateProcessA(programs[i][0].c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                     &si, &pi);
        }
        if (started) {
            CloseHandle(pi.hThread);
            handles.push_back(pi.hProcess);
        } else {
            r.why[i] = "(not started, error " + std::to_string(GetLastError()) + ")";
            handles.push_back(nullptr);
        }
    }
    for (std::size_t i = 0; i < handles.size(); ++i) {
        if (!handles[i])
            continue;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        DWORD wait = left.count() > 0 ? static_cast<DWORD>(left.count()) : 0;
        DWORD code = 0;
        DWORD waited = WaitForSingleObject(handles[i], wait);
        if (waited == WAIT_OBJECT_0 && GetExitCodeProcess(handles[i], &code)) {
            r.status[i] = static_cast<int>(code);
            r.why[i] = "(exit code 0x" + [](DWORD v) {
                char b[16];
                std::snprintf(b, sizeof b, "%08lx", static_cast<unsigned long>(v));
                return std::string(b);
            }(code) + ")";
        } else {
            r.why[i] = waited == WAIT_TIMEOUT ? "(killed after the limit)"
                                              : "(wait failed, error " + std::to_string(GetLastError()) + ")";
            TerminateProcess(handles[i], 1);
        }
        CloseHandle(handles[i]);
    }
#else
    std::vector<pid_t> pids;
    for (std::size_t i = 0; i < programs.size(); ++i) {
        std::vector<char *> argv;
        for (const std::string &a : programs[i])
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        pid_t pid = -1;
        int err = posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
        if (err != 0) {
            r.why[i] = "(not started, error " + std::to_string(err) + ")";
            pid = -1;
        }
        pids.push_back(pid);
    }
    for (std::size_t i = 0; i < pids.size(); ++i) {
        if (pids[i] < 0)
            continue;
        int st = 0;
        for (;;) {
            pid_t got = waitpid(pids[i], &st, WNOHANG);
            if (got == pids[i]) {
                if (WIFEXITED(st))
                    r.status[i] = WEXITSTATUS(st);
                else
                    r.why[i] = "(signal " + std::to_string(WTERMSIG(st)) + ")";
                break;
            }
            if (got < 0 || std::chrono::steady_clock::now() > deadline) {
                r.why[i] = got < 0 ? "(wait failed)" : "(killed after the limit)";
                kill(pids[i], SIGKILL);
                waitpid(pids[i], &st, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
#endif
    return r;
}

std::string file_text(const std::filesystem::path &p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class SchemaFileTest : public QaldbTest {
protected:
    void as(const std::string &user)
    {
        QALXclient_location c{};
        c.protocol = 'M';
        std::strncpy(c.user, user.c_str(), sizeof c.user - 1);
        ASSERT_EQ(QALXlocate_client(&c), 0);
    }
    void TearDown() override
    {
        as("");
        QaldbTest::TearDown();
    }
    std::vector<std::string> schema_names()
    {
        int count = 0;
        EXPECT_EQ(QALXget_schema_names(nullptr, &count), 0) << last_error_text();
        std::vector<char> buffer(static_cast<std::size_t>(count) * QALX_NAME_SIZE + 1);
        EXPECT_EQ(QALXget_schema_names(buffer.data(), &count), 0);
        std::vector<std::string> v;
        for (int i = 0; i < count; ++i)
            v.push_back(buffer.data() + i * QALX_NAME_SIZE);
        return v;
    }
};

} // namespace

TEST_F(SchemaFileTest, ProcessesChangingOneFileAtOnceLoseNothing)
{
    const int processes = 6, schemas_each = 8;
    std::vector<std::vector<std::string>> programs;
    for (int p = 0; p < processes; ++p)
        programs.push_back({writer_program(), schema_file_, "w" + std::to_string(p), std::to_string(schemas_each),
                            (dir_ / ("result" + std::to_string(p) + ".txt")).string()});
    Runs runs = run_together(programs, std::chrono::seconds(120));

    // Every statement worked or failed cleanly (the lock was not had in
    // time); what worked is in the file, and the file is whole.
    std::vector<std::string> made;
    std::size_t granted = 0; // grant statements that worked
    for (int p = 0; p < processes; ++p) {
        SCOPED_TRACE("process " + std::to_string(p));
        ASSERT_EQ(runs.status[static_cast<std::size_t>(p)], 0) << runs.about(static_cast<std::size_t>(p));
        std::istringstream lines(file_text(dir_ / ("result" + std::to_string(p) + ".txt")));
        std::string line;
        int statements = 0;
        while (std::getline(lines, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            ++statements;
            int rc = std::atoi(line.c_str());
            std::string statement = line.substr(line.find(' ') + 1);
            // A grant whose create did not have the lock in time finds no
            // schema to grant.
            bool orphan_grant = statement.rfind("grant schema ", 0) == 0 &&
                                (made.empty() || statement.compare(13, made.back().size() + 1, made.back() + " ") != 0);
            EXPECT_TRUE(rc >= 0 || rc == QALX_E_SCHEMA_FILE || (orphan_grant && rc == QALX_E_NO_SCHEMA)) << line;
            if (rc >= 0 && statement.rfind("create schema ", 0) == 0)
                made.push_back(statement.substr(14));
            if (rc >= 0 && statement.rfind("grant schema ", 0) == 0)
                ++granted;
        }
        EXPECT_EQ(statements, 2 * schemas_each);
    }
    as("writer");
    std::vector<std::string> names = schema_names();
    for (const std::string &m : made)
        EXPECT_NE(std::find(names.begin(), names.end(), m), names.end()) << m << " was lost";
    EXPECT_EQ(names.size(), made.size() + 1) << schema_file_text(); // and "memory"
    SchemaFileListing l = read_schema_file();
    ASSERT_EQ(l.rc, 0);
    // Each schema its creator, and the reader where that grant had the lock
    // in time.
    EXPECT_EQ(l.grants.size(), made.size() + granted);
    // No temporary file is left behind.
    for (const auto &entry : std::filesystem::directory_iterator(dir_))
        EXPECT_EQ(entry.path().string().find(".new"), std::string::npos) << entry.path();
}

TEST_F(SchemaFileTest, AFileWithGrantsNeedsItsChecksum)
{
    as("ann");
    exec("create schema priv");
    exec("create schema open");
    exec("grant schema open to bob");
    exec("revoke schema open from ann");
    // Hand edits that would open priv to everyone: its grant line and the
    // checksum line deleted.
    std::string stamped = schema_file_text();
    std::string edited;
    {
        std::istringstream in(stamped);
        std::string line;
        while (std::getline(in, line))
            if (line != "grant priv ann" && line.rfind("checksum ", 0) != 0)
                edited += line + "\n";
    }
    ASSERT_NE(edited.find("grant open bob"), std::string::npos);
    {
        std::ofstream out(schema_file_, std::ios::trunc);
        out << edited;
    }
    as("carl");
    for (const char *statement : {"set schema priv", "create schema third", "select 1"}) {
        SCOPED_TRACE(statement);
        EXPECT_EQ(run(statement), QALX_E_SCHEMA_FILE);
        EXPECT_NE(last_error_text().find("grants but no checksum"), std::string::npos) << last_error_text();
        EXPECT_EQ(schema_file_text(), edited) << "no write stamps a checksum over the edit";
    }
    // The checksum command is the one way to take the edit.
    ASSERT_EQ(QALXrestore_schema_file_checksum(), 0);
    exec("set schema priv");

    // A file with no grants at all needs none (written before grants were
    // checked).
    {
        std::ofstream out(schema_file_, std::ios::trunc);
        out << "schema old old.db\ndefault old\n";
    }
    exec("create table t(a integer)");
}

TEST_F(SchemaFileTest, ControlCharactersNeverReachTheFile)
{
    as("ann");
    exec("create schema base");
    exec("create superschema group_of (base)");
    struct Case {
        const char *shows;
        std::string statement;
    } cases[] = {
        {"newline in a database file", "create schema evil in 'evil.db\ngrant base intruder'"},
        {"newline alone", "create schema evil in 'a\nb'"},
        {"carriage return", "create schema evil in 'evil.db\rgrant base intruder'"},
        {"tab", "create schema evil in 'a\tb.db'"},
        {"escape", "create schema evil in 'a\x1b[2Jb.db'"},
        {"other control", "create schema evil in 'a\x01.db'"},
        {"delete", "create schema evil in 'a\x7f.db'"},
        {"outer blank (lost when read back)", "create schema evil in 'evil.db '"},
        {"newline in a schema name", "create schema ev\nil"},
        {"control in a schema name", "create schema ev\x02il"},
        {"newline in a superschema name", "create superschema g\nrant (base)"},
        {"control in a member name", "create superschema two (ba\x03se)"},
        {"newline in a quoted user", "grant schema base to 'x\ngrant base intruder'"},
        {"carriage return in a user", "grant schema base to 'x\rgrant base intruder'"},
        {"tab in a user", "grant schema base to 'a\tb'"},
        {"control in a revoked user", "revoke schema base from 'a\x05'"},
    };
    std::string before = schema_file_text();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shows);
        EXPECT_EQ(run(c.statement), QALX_E_BAD_SCHEMA_STMT) << last_error_text();
        EXPECT_EQ(QALXint_schema_mgr(c.statement.c_str()), QALX_E_BAD_SCHEMA_STMT);
        EXPECT_EQ(schema_file_text(), before);
    }
    // Nothing was injected: the ungranted user stays out, and the file works.
    as("intruder");
    EXPECT_EQ(run("set schema base"), QALX_E_NO_GRANT);
    as("ann");
    exec("create schema later");

    // A NUL cannot be in a statement's text, but a file edited by hand may
    // hold one: it is never written back.
    std::string with_nul = "schema bad a" + std::string(1, '\0') + "b.db\n";
    {
        std::ofstream out(schema_file_, std::ios::trunc | std::ios::binary);
        out << with_nul;
    }
    EXPECT_EQ(run("create schema two"), QALX_E_SCHEMA_FILE);
    EXPECT_NE(last_error_text().find("control character"), std::string::npos) << last_error_text();
    EXPECT_EQ(file_text(schema_file_), with_nul);
}

// The interface keeps what it read of the schema file while the file stays
// as it was; what another process changes counts from the next statement on,
// also between the prepare and the execute of one statement.
TEST_F(SchemaFileTest, AnotherProcessesChangesCountForTheNextStatement)
{
    auto other = [&](const std::string &user, const std::string &statement) {
        Runs runs = run_together({{writer_program(), schema_file_, "-as", user, statement}}, std::chrono::seconds(60));
        ASSERT_EQ(runs.status[0], 0) << user << ": " << statement << ": " << runs.about(0);
    };
    other("ann", "create schema shared");
    as("bob");
    EXPECT_EQ(run("set schema shared"), QALX_E_NO_GRANT) << "a schema made by another process is there at once";

    other("ann", "grant schema shared to bob");
    exec("set schema shared");
    exec("create table t(a integer)");
    short id = -1;
    ASSERT_EQ(QALXint_prepare(&id, "insert into t values (1)", 1, 0), 0) << last_error_text();

    other("ann", "revoke schema shared from bob");
    EXPECT_EQ(QALXint_execute(&id, nullptr, nullptr, QALX_MODE_SYNC, 1, 0), QALX_E_NO_GRANT)
        << "a grant taken away between the prepare and the execute";
    EXPECT_NE(last_error_text().find("insert into t values (1)"), std::string::npos)
        << "the error names the statement\n" << last_error_text();
    EXPECT_EQ(run("select a from t"), QALX_E_NO_GRANT);

    other("ann", "grant schema shared to bob");
    EXPECT_EQ(QALXint_execute(&id, nullptr, nullptr, QALX_MODE_SYNC, 1, 0), 0) << last_error_text();
    exec("select a from t");
    QALXint_clear(&id, nullptr, QALX_MODE_SYNC);

    // Run at once after its prepare (as the utility's SQL path runs a
    // statement), the first execute relies on the prepare's look at the
    // file; any later execute looks again.
    ASSERT_EQ(QALXint_prepare(&id, "insert into t values (2)", 1, 0), 0) << last_error_text();
    other("ann", "revoke schema shared from bob");
    EXPECT_EQ(QALXint_execute(&id, nullptr, nullptr, QALX_MODE_SYNC, QALX_EXECUTE_AFTER_PREPARE, 0), 0)
        << last_error_text();
    EXPECT_EQ(QALXint_execute(&id, nullptr, nullptr, QALX_MODE_SYNC, QALX_EXECUTE_AFTER_PREPARE, 0), QALX_E_NO_GRANT)
        << "only the first execute after the prepare";
    QALXint_clear(&id, nullptr, QALX_MODE_SYNC);
    ASSERT_EQ(QALXint_prepare(&id, "insert into t values (3)", 1, 0), QALX_E_NO_GRANT);
    other("ann", "grant schema shared to bob");
    ASSERT_EQ(QALXint_prepare(&id, "insert into t values (3)", 1, 0), 0) << last_error_text();
    other("ann", "revoke schema shared from bob");
    EXPECT_EQ(QALXint_execute(&id, nullptr, nullptr, QALX_MODE_SYNC, QALX_EXECUTE_DEFAULT, 0), QALX_E_NO_GRANT)
        << "an execute that does not follow its prepare at once looks again";
    QALXint_clear(&id, nullptr, QALX_MODE_SYNC);
    other("ann", "grant schema shared to bob");

    // An edit in place that keeps the size, at once after a read (within
    // one tick of the file system's clock, the same stamp but for its
    // contents): the next statement still reads the file again. The edit
    // breaks the checksum, which shows that it was read.
    std::string text = schema_file_text();
    std::string::size_type at = text.find("grant shared bob");
    ASSERT_NE(at, std::string::npos) << text;
    exec("select a from t");
    text.replace(at, 16, "grant shared bib");
    auto written = std::filesystem::last_write_time(schema_file_);
    {
        std::fstream out(schema_file_, std::ios::in | std::ios::out | std::ios::binary);
        out << text;
    }
    std::filesystem::last_write_time(schema_file_, written); // as within the same tick
    EXPECT_EQ(run("select a from t"), QALX_E_SCHEMA_FILE) << last_error_text();
}

#ifdef __linux__
// Where the system gives notice of changes, an edit in place that keeps the
// size and the write time of a file last written long ago (which no stamp
// shows) is seen by the next statement too. The edit breaks the checksum,
// which shows that the file was read again.
TEST_F(SchemaFileTest, AnEditThatKeepsTheStampIsSeenWhereTheSystemGivesNotice)
{
    Runs runs = run_together({{writer_program(), schema_file_, "-as", "ann", "create schema shared"}},
                             std::chrono::seconds(60));
    ASSERT_EQ(runs.status[0], 0) << runs.about(0);
    runs = run_together({{writer_program(), schema_file_, "-as", "ann", "grant schema shared to bob"}},
                        std::chrono::seconds(60));
    ASSERT_EQ(runs.status[0], 0) << runs.about(0);
    as("bob");
    exec("set schema shared");
    exec("create table t(a integer)");
    // Written an hour ago as far as any stamp can tell.
    auto long_ago = std::filesystem::last_write_time(schema_file_) - std::chrono::hours(1);
    std::filesystem::last_write_time(schema_file_, long_ago);
    exec("select a from t");
    exec("select a from t");

    std::string text = schema_file_text();
    std::string::size_type at = text.find("grant shared bob");
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at, 16, "grant shared bib");
    {
        std::fstream out(schema_file_, std::ios::in | std::ios::out | std::ios::binary);
        out << text;
    }
    std::filesystem::last_write_time(schema_file_, long_ago);
    EXPECT_EQ(run("select a from t"), QALX_E_SCHEMA_FILE) << last_error_text();
}
#endif
