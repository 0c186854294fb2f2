// qalbench: what the batch utility costs over the engine and over the
// sqlite3 shell on the same work. It prints figures; it judges nothing.
//
//   qalbench [rows ...] [-n rounds]     (rows: 100000 1000000 by default)
//
// For each row count it makes a table of that many rows in a database of its
// own, then times, side by side:
//  (a) select * of the table listed into a file: qalbatch -o <file> -i
//      <script>; the same query through SQLite's own API writing the same
//      row listing; and the sqlite3 shell in .mode line writing to a file;
//  (b) (first row count only) that many single-row INSERTs in one
//      transaction, read from one script by qalbatch and by the shell;
//  (c) an empty script, whole process, for both programs.
// A whole process is timed from outside (start to exit); the per-row
// figures take the empty script's time away. The shell is Debian's sqlite3
// found on the PATH: when it is missing the benchmark says so and goes on
// without it (it installs nothing). The median of the rounds is printed.
#include "sqlite3.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <direct.h>
#include <process.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32
const char k_sep = '\\';
// Where shell_found sends the output of its trial run.
const char k_null_device[] = "NUL";
#else
const char k_sep = '/';
const char k_null_device[] = "/dev/null";
#endif

// The process id in the name keeps runs at the same time apart: TMPDIR=/var/tmp and process 4321
// give /var/tmp/qalbench-4321. An empty variable counts as unset.
std::string work_directory()
{
    const char *tmp = std::getenv("TMPDIR");
#ifdef _WIN32
    if (tmp == nullptr || *tmp == '\0')
        tmp = std::getenv("TEMP");
#endif
    std::string base = tmp && *tmp ? tmp : "/tmp";
    std::string dir = base + k_sep + "qalbench-" + std::to_string((long)getpid());
#ifdef _WIN32
    _mkdir(dir.c_str());
#else
    // Mode 0700 leaves the directory to its owner alone.
    mkdir(dir.c_str(), 0700);
#endif
    return dir;
}

// Changes the environment of this process, which the programs started by run_command inherit. A
// value already set is replaced.
void set_env(const char *name, const std::string &value)
{
#ifdef _WIN32
    _putenv_s(name, value.c_str());
#else
    setenv(name, value.c_str(), 1);
#endif
}

// Keeps a path with spaces in it one argument of the command line.
std::string in_quotes(const std::string &s) { return "\"" + s + "\""; }

// Carriage returns are dropped so that line ends do not decide the comparison of two listings. A
// file that cannot be opened reads as empty, which main counts as a disagreement.
std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    std::string text = s.str();
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '\r')
            out += c;
    return out;
}

// sqlite3_step answers SQLITE_ROW or SQLITE_DONE where other calls answer SQLITE_OK, so all three
// pass. The message is fetched at once, because a later call on db may replace it.
bool check(int rc, sqlite3 *db, const char *what)
{
    if (rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW)
        return true;
    std::fprintf(stderr, "qalbench: %s: %s\n", what, sqlite3_errmsg(db));
    return false;
}

// Has no closing semicolon; each user adds its own. make_table and write_insert_script share it,
// so both jobs work on the same columns.
const char k_table[] = "create table t (id integer, name char(20), amount double, qty smallint)";

// Starts from a deleted file, so a larger row count does not add to the table of the count before.
// All rows go in as one transaction; otherwise SQLite would commit every insert on its own, which
// is far slower.
bool make_table(const std::string &file, int rows)
{
    std::remove(file.c_str());
    sqlite3 *db = nullptr;
    if (!check(sqlite3_open(file.c_str(), &db), db, "open"))
        return false;
    bool ok = check(sqlite3_exec(db, (std::string(k_table) + "; begin;").c_str(), nullptr, nullptr, nullptr), db,
                    "create");
    sqlite3_stmt *ins = nullptr;
    ok = ok && check(sqlite3_prepare_v2(db, "insert into t values (?, ?, ?, ?)", -1, &ins, nullptr), db, "prepare");
    // After a failure ok ends the loop, yet the clean-up below still runs. sqlite3_finalize
    // accepts a null statement, and closing without the commit rolls the rows back.
    for (int i = 0; ok && i < rows; i++) {
        char name[32];
        std::snprintf(name, sizeof name, "name %d", i);
        sqlite3_bind_int(ins, 1, i);
        // SQLITE_TRANSIENT makes SQLite take its own copy, as name lives only for this pass of the
        // loop.
        sqlite3_bind_text(ins, 2, name, -1, SQLITE_TRANSIENT);
        // Row 1234 becomes "name 1234", 176.285714285714 and 234. The sevenths give most rows a
        // long fraction to format.
        sqlite3_bind_double(ins, 3, i / 7.0);
        sqlite3_bind_int(ins, 4, i % 1000);
        ok = check(sqlite3_step(ins), db, "insert");
        // A statement has to be reset before new values can be bound to it. The old bindings stay,
        // but each pass sets all four again.
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    ok = ok && check(sqlite3_exec(db, "commit;", nullptr, nullptr, nullptr), db, "commit");
    sqlite3_close(db);
    return ok;
}

// The row listing the utility prints, written with the engine's own API.
bool direct_listing(const std::string &file, const std::string &out_path)
{
    sqlite3 *db = nullptr;
    // Opened read-only, so a missing file is an error here instead of a new empty database.
    if (!check(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), db, "open"))
        return false;
    FILE *out = std::fopen(out_path.c_str(), "w");
    if (out == nullptr)
        return false;
    sqlite3_stmt *st = nullptr;
    bool ok = check(sqlite3_prepare_v2(db, "select * from t", -1, &st, nullptr), db, "prepare");
    // Stays 0 when the prepare failed, so the null statement is not asked for any column name.
    int columns = ok ? sqlite3_column_count(st) : 0;
    int width = 0;
    for (int c = 0; c < columns; c++) {
        int n = (int)std::strlen(sqlite3_column_name(st, c));
        if (n > width)
            width = n;
    }
    // The longest name, "amount", has 6 characters, so the names are padded to 7 before the colon.
    // Layout and number formats have to match the utility's, because main looks for this text in
    // its output.
    width += 1;
    int rc;
    while (ok && (rc = sqlite3_step(st)) == SQLITE_ROW) {
        std::fputs("\n", out);
        for (int c = 0; c < columns; c++) {
            std::fprintf(out, "%-*s: ", width, sqlite3_column_name(st, c));
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_NULL:
                std::fputs("NULL", out);
                break;
            case SQLITE_INTEGER:
                std::fprintf(out, "%d", sqlite3_column_int(st, c));
                break;
            case SQLITE_FLOAT:
                // Fifteen significant digits: 1234 / 7.0 prints as 176.285714285714.
                std::fprintf(out, "%.15g", sqlite3_column_double(st, c));
                break;
            default:
                std::fprintf(out, "'%s'", reinterpret_cast<const char *>(sqlite3_column_text(st, c)));
                break;
            }
            std::fputs("\n", out);
        }
    }
    sqlite3_finalize(st);
    std::fclose(out);
    sqlite3_close(db);
    return ok;
}

int run_command(const std::string &command)
{
    // Writes out what this process has buffered, so that its lines come before those of the child.
    std::fflush(nullptr);
#ifdef _WIN32
    // cmd.exe strips one pair of quotes around the whole line.
    return std::system(("\"" + command + "\"").c_str());
#else
    return std::system(command.c_str());
#endif
}

// The time includes the command interpreter that std::system starts; taking away the empty
// script's time removes that share too. ok is only ever cleared here, so one flag can collect the
// result of many calls.
double seconds_of_command(const std::string &command, bool *ok)
{
    auto t0 = std::chrono::steady_clock::now();
    int status = run_command(command);
    auto t1 = std::chrono::steady_clock::now();
    if (status != 0) {
        std::fprintf(stderr, "qalbench: status %d from: %s\n", status, command.c_str());
        *ok = false;
    }
    return std::chrono::duration<double>(t1 - t0).count();
}

// Takes a copy, so sorting leaves the caller's rounds in order. An even count averages the middle
// two: 1, 2, 4, 9 give 3. No values give 0, as when the shell is missing.
double median(std::vector<double> v)
{
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// A time less the empty script's can come out as zero or below; the ratio is then given as 0.
double ratio(double a, double b) { return b > 0 ? a / b : 0.0; }

bool shell_found()
{
    // The error output is redirected after the standard output, so both go to the null device.
    // Status 0 means that the shell was found and ran.
    return run_command(std::string("sqlite3 -version >") + k_null_device + " 2>&1") == 0;
}

struct Paths {
    std::string dir, db, schemas, query, empty, util_out, empty_out, direct_out, shell_out, inserts;
};

// QALBENCH_UTILITY is a macro that the build has to define as a string.
std::string utility(const std::string &out, const std::string &script)
{
    return in_quotes(QALBENCH_UTILITY) + " -o " + in_quotes(out) + " -i " + in_quotes(script);
}

// args goes in unquoted, so a caller can pass a redirection as well as commands it has quoted
// itself.
std::string shell(const std::string &db, const std::string &args, const std::string &out)
{
    return "sqlite3 " + in_quotes(db) + " " + args + " >" + in_quotes(out);
}

// (b): one script of single-row INSERTs in a transaction, for both programs.
void write_insert_script(const std::string &path, int rows)
{
    std::ofstream f(path);
    f << k_table << ";\nbegin;\n";
    // Row 1234 gives insert into t values (1234, 'name 1234', 1234.5, 234);
    for (int i = 0; i < rows; i++)
        f << "insert into t values (" << i << ", 'name " << i << "', " << i << ".5, " << i % 1000 << ");\n";
    f << "commit;\n";
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<int> counts;
    int rounds = 5;
    for (int i = 1; i < argc; i++) {
        // A -n with nothing after it falls through to the next test, where atoi makes it 0 and it
        // is ignored. At least one round is run.
        if (std::strcmp(argv[i], "-n") == 0 && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (std::atoi(argv[i]) > 0)
            counts.push_back(std::atoi(argv[i]));
    }
    if (counts.empty())
        counts = {100000, 1000000};

    Paths p;
    p.dir = work_directory();
    p.db = p.dir + k_sep + "bench.db";
    p.schemas = p.dir + k_sep + "schemas.ini";
    p.query = p.dir + k_sep + "query.qal";
    p.empty = p.dir + k_sep + "empty.qal";
    p.util_out = p.dir + k_sep + "utility.txt";
    p.empty_out = p.dir + k_sep + "empty.txt";
    p.direct_out = p.dir + k_sep + "direct.txt";
    p.shell_out = p.dir + k_sep + "shell.txt";
    p.inserts = p.dir + k_sep + "inserts.qal";
    std::string ins_db = p.dir + k_sep + "inserts.db";
    std::string ins_schemas = p.dir + k_sep + "inserts.ini";
    {
        // The inner block closes these streams, and so writes them out, before any program reads
        // the files. The last stream only creates the empty script.
        std::ofstream f(p.schemas);
        f << "schema bench " << p.db << "\ndefault bench\n";
        std::ofstream g(ins_schemas);
        g << "schema ins " << ins_db << "\ndefault ins\n";
        std::ofstream q(p.query);
        q << "select * from t;\n";
        std::ofstream e(p.empty);
    }
#ifndef _WIN32
    set_env("QAL_CONFIG", p.dir + k_sep + "registry.ini");
#endif
    // Set before the first program is started, as a child gets the environment of the moment it
    // starts.
    set_env("QAL_SCHEMA_FILE", p.schemas);
    if (run_command(in_quotes(QALBENCH_REGISTER) + " setup " + in_quotes(QALBENCH_INSTALL)) != 0) {
        std::fprintf(stderr, "qalbench: cannot register %s\n", QALBENCH_INSTALL);
        return 1;
    }
    bool have_shell = shell_found();
    std::printf("qalbench: the median of %d rounds, in %s\n", rounds, p.dir.c_str());
    if (!have_shell)
        std::printf("the sqlite3 shell is not on the PATH: its figures are left out (Debian: apt-get install sqlite3)\n");

    // ok says that the commands and database steps worked, same that the listings agreed. Together
    // they decide the exit status and whether the files are kept.
    bool ok = true, same = true;

    // (c) first: every other figure of a whole process takes it away.
    std::vector<double> util_empty, shell_empty;
    for (int r = 0; r < rounds; r++) {
        util_empty.push_back(seconds_of_command(utility(p.empty_out, p.empty), &ok));
        if (have_shell)
            shell_empty.push_back(
                seconds_of_command(shell(p.db, std::string("<") + in_quotes(p.empty), p.shell_out), &ok));
    }
    // Without the shell its list is empty and se is 0; the figures that use it are then not
    // printed.
    double ue = median(util_empty), se = median(shell_empty);
    std::printf("\n(c) empty script, whole process\n");
    std::printf("  qalbatch            %8.4f s\n", ue);
    if (have_shell)
        std::printf("  sqlite3 shell       %8.4f s   qalbatch/shell %.2f\n", se, ratio(ue, se));

    for (std::size_t k = 0; k < counts.size() && ok; k++) {
        int rows = counts[k];
        if (!make_table(p.db, rows))
            return 1;
        std::vector<double> util, direct, sh;
        // The programs take turns within a round, so a slow spell of the machine falls on all of
        // them and not on one alone.
        for (int r = 0; r < rounds && ok; r++) {
            util.push_back(seconds_of_command(utility(p.util_out, p.query), &ok));
            auto t0 = std::chrono::steady_clock::now();
            // The call stands before && so that it runs whatever ok holds, since its time is
            // recorded on the next line.
            ok = direct_listing(p.db, p.direct_out) && ok;
            direct.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
            if (have_shell)
                sh.push_back(seconds_of_command(shell(p.db, "\".mode line\" \"select * from t;\"", p.shell_out), &ok));
        }
        // The direct listing runs inside this process and has no start-up to take away. A median
        // of 1.30 s less 0.05 s leaves 1.25 s, which over 100000 rows is 12.5 us a row.
        double u = median(util) - ue, d = median(direct), s = median(sh) - se;
        std::printf("\n(a) select * of %d rows into a file (whole process less the empty script)\n", rows);
        std::printf("  qalbatch            %8.4f s  %6.3f us a row\n", u, 1e6 * u / rows);
        std::printf("  SQLite's own API    %8.4f s  %6.3f us a row   qalbatch/API   %.2f\n", d, 1e6 * d / rows,
                    ratio(u, d));
        if (have_shell)
            std::printf("  sqlite3 .mode line  %8.4f s  %6.3f us a row   qalbatch/shell %.2f\n", s, 1e6 * s / rows,
                        ratio(u, s));
        std::string listing = read_file(p.direct_out);
        // The listing is searched for, not compared whole, so other text around it in the
        // utility's output does no harm. An empty listing is refused first, because an empty
        // string is found in any text. The files are those of the last round.
        bool agree = !listing.empty() && read_file(p.util_out).find(listing) != std::string::npos;
        std::printf("  listings of qalbatch and the API agree: %s\n", agree ? "yes" : "NO");
        same = same && agree;
    }

    if (ok) {
        int rows = counts[0];
        write_insert_script(p.inserts, rows);
        // From here on the utility works on the insert database, not on the one that was listed.
        set_env("QAL_SCHEMA_FILE", ins_schemas);
        std::vector<double> util, sh;
        for (int r = 0; r < rounds && ok; r++) {
            // The script creates the table itself, which would fail on a database left by an
            // earlier run, so the file is deleted before each program's turn.
            std::remove(ins_db.c_str());
            util.push_back(seconds_of_command(utility(p.util_out, p.inserts), &ok));
            if (have_shell) {
                std::remove(ins_db.c_str());
                sh.push_back(seconds_of_command(shell(ins_db, "<" + in_quotes(p.inserts), p.shell_out), &ok));
            }
        }
        double u = median(util) - ue, s = median(sh) - se;
        std::printf("\n(b) %d single-row INSERTs in one transaction, from one script (less the empty script)\n", rows);
        std::printf("  qalbatch            %8.4f s  %6.3f us a row\n", u, 1e6 * u / rows);
        if (have_shell)
            std::printf("  sqlite3 shell       %8.4f s  %6.3f us a row   qalbatch/shell %.2f\n", s, 1e6 * s / rows,
                        ratio(u, s));
    }

    if (ok && same) {
        // With an error code passed in, remove_all reports a failure there instead of throwing; a
        // directory that cannot be removed does not change the result.
        std::error_code ec;
        std::filesystem::remove_all(p.dir, ec);
    } else {
        std::printf("files kept in %s\n", p.dir.c_str());
    }
#if defined(__SANITIZE_ADDRESS__) || !defined(NDEBUG)
    std::printf("note: a debug or sanitizer build; the figures of a release build are the ones that count\n");
#endif
    return ok && same ? 0 : 1;
}
