// Shared helpers of the qaldb6 tests: a private schema file in a temporary
// directory for each test, descriptors that own their buffers, the schema
// file's listing, and a print routine that collects what it is given.
#ifndef QALDB_FIXTURE_H
#define QALDB_FIXTURE_H

#include "qaldb6.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif
#include <vector>

inline std::string last_error_text()
{
    const char *text = nullptr;
    QALXint_report_error(nullptr, &text);
    return text ? text : "";
}

#define EXPECT_SQL_OK(expr)                                                                                     \
    do {                                                                                                        \
        int rc_ = (expr);                                                                                       \
        EXPECT_GE(rc_, 0) << #expr << "\n" << last_error_text();                                                \
    } while (0)
#define ASSERT_SQL_OK(expr)                                                                                     \
    do {                                                                                                        \
        int rc_ = (expr);                                                                                       \
        ASSERT_GE(rc_, 0) << #expr << "\n" << last_error_text();                                                \
    } while (0)

// A name unique to this process and call: the same test program may run
// twice at once.
inline std::string unique_temp_name(const char *prefix)
{
    static std::atomic<int> counter{0};
#ifdef _WIN32
    long pid = _getpid();
#else
    long pid = getpid();
#endif
    return std::string(prefix) + std::to_string(pid) + "_" + std::to_string(counter++);
}

// Starts the interface on an empty schema file of its own and ends it again.
class QaldbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = std::filesystem::temp_directory_path() / unique_temp_name("qaldb_test_");
        std::filesystem::create_directories(dir_);
        schema_file_ = (dir_ / "schemas.ini").string();
        QALXschema_file_location loc{};
        loc.protocol = 'M';
        std::strncpy(loc.file_name, schema_file_.c_str(), sizeof loc.file_name - 1);
        ASSERT_EQ(QALXinitialize(nullptr), 0);
        ASSERT_EQ(QALXlocate_schema_file(&loc), 0);
    }
    void TearDown() override
    {
        QALXterminate();
        QALXschema_file_location loc{};
        loc.protocol = 'M';
        QALXlocate_schema_file(&loc);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // Executes a text at once; returns the sqlcode.
    int run(const std::string &text)
    {
        short id = -1;
        return QALXint_execute_immediate(&id, nullptr, text.c_str(), nullptr, QALX_MODE_SYNC, 0, 0);
    }

    // Executes a text at once and expects it to work.
    void exec(const std::string &text)
    {
        int rc = run(text);
        ASSERT_GE(rc, 0) << text << "\n" << last_error_text();
    }

    // Prepares a statement and expects it to work; returns its id.
    short prepare(const std::string &text)
    {
        short id = -1;
        int rc = QALXint_prepare(&id, text.c_str(), 1, 0);
        EXPECT_EQ(rc, 0) << text << "\n" << last_error_text();
        return id;
    }

    std::string schema_file_text()
    {
        std::ifstream in(schema_file_);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::filesystem::path dir_;
    std::string schema_file_;
};

// A descriptor with value buffers and indicators, allocated the way a
// client does after the two describe calls.
struct Descriptor {
    sqlda da{};
    std::vector<sqlvar> vars;
    std::vector<std::vector<char>> buffers;
    std::vector<int> indicators;

    int describe(short id, int which)
    {
        da = sqlda{};
        int rc = QALXint_describe(id, &da, which);
        if (rc < 0)
            return rc;
        vars.assign(static_cast<std::size_t>(da.sqld), sqlvar{});
        da.sqln = da.sqld;
        da.sqlvar = vars.empty() ? nullptr : vars.data();
        if (da.sqld > 0) {
            rc = QALXint_describe(id, &da, which);
            if (rc < 0)
                return rc;
        }
        buffers.assign(vars.size(), {});
        indicators.assign(vars.size(), -1);
        for (std::size_t i = 0; i < vars.size(); ++i) {
            sqlvar &v = vars[i];
            bool text = v.sqltype == QALX_SQL_CHAR || v.sqltype == QALX_SQL_DECIMAL;
            buffers[i].assign(static_cast<std::size_t>(v.sqllen) + (text ? 1 : 0) + 16, '\x7f');
            v.sqldata = buffers[i].data();
            v.sqlind = &indicators[i];
        }
        return 0;
    }
    std::string text(std::size_t i) const { return std::string(vars[i].sqldata); }
    int integer(std::size_t i) const
    {
        int v;
        std::memcpy(&v, vars[i].sqldata, sizeof v);
        return v;
    }
    std::string name(std::size_t i) const { return std::string(vars[i].sqlname.data, static_cast<std::size_t>(vars[i].sqlname.length)); }
    bool is_null(std::size_t i) const { return indicators[i] < 0; }
};

// The three lists of QALXget_schema_file, copied in their order (the links
// cleared) and the interface's records freed.
struct SchemaFileListing {
    int rc = 0;
    int checksum = 0;
    std::vector<QALXdb_info> databases;
    std::vector<QALXschema_info> schemas;
    std::vector<QALXgrant_info> grants;
};

template <class Record> std::vector<Record> take_records(Record *list)
{
    std::vector<Record> v;
    while (list) {
        Record *next = list->next;
        v.push_back(*list);
        v.back().next = nullptr;
        std::free(list);
        list = next;
    }
    return v;
}

inline SchemaFileListing read_schema_file()
{
    SchemaFileListing l;
    QALXdb_info *dbs = nullptr;
    QALXschema_info *schemas = nullptr;
    QALXgrant_info *grants = nullptr;
    l.rc = QALXget_schema_file(&l.checksum, &dbs, &schemas, &grants);
    l.databases = take_records(dbs);
    l.schemas = take_records(schemas);
    l.grants = take_records(grants);
    return l;
}

// A print routine for the interface's listings: appends to g_printed.
inline std::string g_printed;
inline int collect_printed(const char *format, ...)
{
    char buf[1024];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    g_printed += buf;
    return n;
}

#endif
