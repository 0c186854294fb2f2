// qalbench: how much the batch utility's SQL path costs over the engine.
//
// It makes a table of 100,000 rows (or as many as the first argument says)
// in a database of its own, then
//  - runs qalbatch -o <file> -i <script> on "select * from t;" and, to take
//    away what every run costs (start-up, binding, the pause before the
//    interface is ended), on an empty script; the difference is the time of
//    the SQL path;
//  - runs the same query through SQLite's own API, writing the same row
//    listing to a file;
// and prints both times, their ratio, and whether the listings agree (the
// files are kept when they do not).
#include "sqlite3.h"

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
#else
const char k_sep = '/';
#endif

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
    mkdir(dir.c_str(), 0700);
#endif
    return dir;
}

void set_env(const char *name, const std::string &value)
{
#ifdef _WIN32
    _putenv_s(name, value.c_str());
#else
    setenv(name, value.c_str(), 1);
#endif
}

std::string in_quotes(const std::string &s)
{
    return "\"" + s + "\"";
}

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

bool check(int rc, sqlite3 *db, const char *what)
{
    if (rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW)
        return true;
    std::fprintf(stderr, "qalbench: %s: %s\n", what, sqlite3_errmsg(db));
    return false;
}

bool make_table(const std::string &file, int rows)
{
    std::remove(file.c_str());
    sqlite3 *db = nullptr;
    if (!check(sqlite3_open(file.c_str(), &db), db, "open"))
        return false;
    bool ok = check(sqlite3_exec(db,
                                 "create table t (id integer, name char(20), amount double, qty smallint);"
                                 "begin;",
                                 nullptr, nullptr, nullptr),
                    db, "create");
    sqlite3_stmt *ins = nullptr;
    ok = ok && check(sqlite3_prepare_v2(db, "insert into t values (?, ?, ?, ?)", -1, &ins, nullptr), db, "prepare");
    for (int i = 0; ok && i < rows; i++) {
        char name[32];
        std::snprintf(name, sizeof name, "name %d", i);
        sqlite3_bind_int(ins, 1, i);
        sqlite3_bind_text(ins, 2, name, -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(ins, 3, i / 7.0);
        sqlite3_bind_int(ins, 4, i % 1000);
        ok = check(sqlite3_step(ins), db, "insert");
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
    if (!check(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), db, "open"))
        return false;
    FILE *out = std::fopen(out_path.c_str(), "w");
    if (out == nullptr)
        return false;
    sqlite3_stmt *st = nullptr;
    bool ok = check(sqlite3_prepare_v2(db, "select * from t", -1, &st, nullptr), db, "prepare");
    int columns = ok ? sqlite3_column_count(st) : 0;
    int width = 0;
    for (int c = 0; c < columns; c++) {
        int n = (int)std::strlen(sqlite3_column_name(st, c));
        if (n > width)
            width = n;
    }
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

double seconds_of(int (*run)(const std::string &), const std::string &arg, int *status)
{
    auto t0 = std::chrono::steady_clock::now();
    *status = run(arg);
    auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(t1 - t0).count();
}

int run_command(const std::string &command)
{
    std::fflush(nullptr);
#ifdef _WIN32
    // cmd.exe strips one pair of quotes around the whole line.
    return std::system(("\"" + command + "\"").c_str());
#else
    return std::system(command.c_str());
#endif
}

int run_direct(const std::string &paths)
{
    std::size_t bar = paths.find('|');
    return direct_listing(paths.substr(0, bar), paths.substr(bar + 1)) ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    if (rows <= 0)
        rows = 100000;
    std::string dir = work_directory();
    std::string db = dir + k_sep + "bench.db";
    std::string schemas = dir + k_sep + "schemas.ini";
    std::string query = dir + k_sep + "query.qal";
    std::string empty = dir + k_sep + "empty.qal";
    std::string util_out = dir + k_sep + "utility.txt";
    std::string empty_out = dir + k_sep + "empty.txt";
    std::string direct_out = dir + k_sep + "direct.txt";

    std::printf("qalbench: %d rows in %s\n", rows, db.c_str());
    if (!make_table(db, rows))
        return 1;
    {
        std::ofstream f(schemas);
        f << "schema bench " << db << "\ndefault bench\n";
        std::ofstream q(query);
        q << "select * from t;\n";
        std::ofstream e(empty);
    }
    set_env("QAL_SCHEMA_FILE", schemas);
#ifndef _WIN32
    set_env("QAL_CONFIG", dir + k_sep + "registry.ini");
#endif
    if (run_command(in_quotes(QALBENCH_REGISTER) + " setup " + in_quotes(QALBENCH_INSTALL)) != 0) {
        std::fprintf(stderr, "qalbench: cannot register %s\n", QALBENCH_INSTALL);
        return 1;
    }

    const int rounds = 5; // the best of five evens out a busy machine
    double best_util = 1e30, best_base = 1e30, best_direct = 1e30;
    for (int r = 0; r < rounds; r++) {
        int status = 0;
        double base = seconds_of(run_command,
                                 in_quotes(QALBENCH_UTILITY) + " -o " + in_quotes(empty_out) + " -i " + in_quotes(empty), &status);
        double util = seconds_of(run_command,
                                 in_quotes(QALBENCH_UTILITY) + " -o " + in_quotes(util_out) + " -i " + in_quotes(query), &status);
        if (status != 0) {
            std::fprintf(stderr, "qalbench: qalbatch ended with status %d\n", status);
            return 1;
        }
        double direct = seconds_of(run_direct, db + "|" + direct_out, &status);
        if (status != 0)
            return 1;
        if (util - base < best_util) {
            best_util = util - base;
            best_base = base;
        }
        if (direct < best_direct)
            best_direct = direct;
    }

    std::string listing = read_file(direct_out);
    std::string utility = read_file(util_out);
    bool same = !listing.empty() && utility.find(listing) != std::string::npos;
    std::printf("utility SQL path: %.3f s (a run without the query: %.3f s)\n", best_util, best_base);
    std::printf("engine directly:  %.3f s\n", best_direct);
    std::printf("ratio:            %.2f\n", best_direct > 0 ? best_util / best_direct : 0.0);
    std::printf("listings agree:   %s\n", same ? "yes" : "NO");
    if (same) {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    } else {
        std::printf("files kept in %s\n", dir.c_str());
    }
#if defined(__SANITIZE_ADDRESS__) || !defined(NDEBUG)
    std::printf("note: a debug or sanitizer build; the figures of a release build are the ones that count\n");
#endif
    return same ? 0 : 1;
}
