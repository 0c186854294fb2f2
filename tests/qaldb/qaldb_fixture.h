// Shared helpers of the qaldb6 tests: a private schema file in a temporary
// directory for each test, and descriptors that own their buffers.
#ifndef QALDB_FIXTURE_H
#define QALDB_FIXTURE_H

#include "qaldb6.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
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

// Starts the interface on an empty schema file of its own and ends it again.
class QaldbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        static std::atomic<int> counter{0};
        auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        dir_ = std::filesystem::temp_directory_path() /
               ("qaldb_test_" + std::to_string(stamp) + "_" + std::to_string(counter++));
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

    // Executes a text at once and expects it to work.
    void exec(const std::string &text)
    {
        short id = -1;
        int rc = QALXint_execute_immediate(&id, nullptr, text.c_str(), nullptr, QALX_MODE_SYNC, 0, 0);
        ASSERT_GE(rc, 0) << text << "\n" << last_error_text();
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

#endif
