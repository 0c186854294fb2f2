// Schemas on a PostgreSQL server (client protocol 'T'): against the private
// cluster that scripts/test starts (QAL_PG_HOST, QAL_PG_PORT, QAL_PG_USER,
// QAL_PG_PASSWORD). Without one the tests say "QAL_SKIP" and are skipped;
// with QAL_PG_REQUIRED set a missing cluster fails them.
#include "qaldb_fixture.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

namespace {

std::string env(const char *name)
{
    const char *v = std::getenv(name);
    return v ? v : "";
}

bool contains(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

QALXclient_location server_location(const std::string &netaddr, const std::string &user, const std::string &password)
{
    QALXclient_location c{};
    c.protocol = 'T';
    std::strncpy(c.netaddr, netaddr.c_str(), sizeof c.netaddr - 1);
    std::strncpy(c.user, user.c_str(), sizeof c.user - 1);
    std::strncpy(c.password, password.c_str(), sizeof c.password - 1);
    return c;
}

// Waits for one async id: 0 complete, 100 end of data, 201 failed.
int wait_for(int id)
{
    sqlvar v{};
    v.sqltype = QALX_SQL_INTEGER;
    v.sqllen = 4;
    v.sqldata = reinterpret_cast<char *>(&id);
    sqlda d{};
    d.sqln = d.sqld = 1;
    d.sqlvar = &v;
    return QALXint_test_completion(&d, 1);
}

// A server schema of this test alone. The process id is not enough: under
// Wine a fresh prefix gives its processes the same small ids again, and the
// win32 and win64 runs share one cluster; the test's schemas of an earlier
// process with the same id were taken over, their tables and rows with them.
std::string server_schema_name()
{
    unsigned long long now = static_cast<unsigned long long>(std::chrono::system_clock::now().time_since_epoch().count());
    char stamp[16];
    std::snprintf(stamp, sizeof stamp, "%010llx", now & 0xffffffffffULL);
    return unique_temp_name("pg") + "_" + stamp;
}

// The interface takes "drop schema NAME ..." as its own statement (it
// forgets the schema and leaves it on the server): the server's DROP SCHEMA
// goes in a block of the server's.
std::string drop_on_server(const std::string &schema)
{
    return "do $$ begin execute 'drop schema if exists " + schema + " cascade'; end $$";
}

// A port of this machine that nothing listens on (bound, then let go).
std::string closed_port_address() { return "127.0.0.1:1"; }

class PgTest : public QaldbTest {
protected:
    void SetUp() override
    {
        if (env("QAL_PG_PORT").empty()) {
            if (!env("QAL_PG_REQUIRED").empty())
                FAIL() << "QAL_PG_REQUIRED is set but no cluster is given (QAL_PG_PORT)";
            std::printf("QAL_SKIP: no PostgreSQL cluster (run through scripts/test)\n");
            GTEST_SKIP();
        }
        QaldbTest::SetUp();
        address_ = env("QAL_PG_HOST") + ":" + env("QAL_PG_PORT");
        password_ = env("QAL_PG_PASSWORD");
        schema_ = server_schema_name();
    }
    void TearDown() override
    {
        if (env("QAL_PG_PORT").empty())
            return;
        // The test's server schema goes with it.
        if (started_) {
            run("default schema " + schema_);
            EXPECT_EQ(run(drop_on_server(schema_)), 0) << last_error_text();
        }
        QaldbTest::TearDown();
    }
    // Locates the cluster, starts the client and makes the test's schema.
    void start()
    {
        QALXclient_location c = server_location(address_, env("QAL_PG_USER"), password_);
        ASSERT_SQL_OK(QALXlocate_client(&c));
        ASSERT_SQL_OK(QALXstart_client());
        exec("create schema " + schema_);
        exec("default schema " + schema_);
        started_ = true;
    }
    // The only value of a query.
    std::string value(const std::string &query)
    {
        g_printed.clear();
        int rc = QALXint_select(query.c_str(), collect_printed);
        EXPECT_GE(rc, 0) << query << "\n" << last_error_text();
        std::string::size_type colon = g_printed.find(": ");
        std::string::size_type end = g_printed.find('\n');
        return colon == std::string::npos ? std::string() : g_printed.substr(colon + 2, end - colon - 2);
    }
    std::string address_, password_, schema_;
    bool started_ = false;
};

TEST_F(PgTest, SchemaLivesOnTheServerAndTheFileKeepsNoPassword)
{
    start();
    std::string file = schema_file_text();
    EXPECT_TRUE(contains(file, "schema " + schema_ + " pgsql://qaltest@" + address_ + "/qaltest/")) << file;
    EXPECT_FALSE(contains(file, password_)) << file;
    EXPECT_EQ(value("select current_schema()"), schema_);
    EXPECT_EQ(value("select count(*) from pg_namespace where nspname = '" + schema_ + "'"), "1");
    QALXclient_location got{};
    ASSERT_EQ(QALXget_client_location(&got), 0);
    EXPECT_EQ(got.protocol, 'T');
    EXPECT_STREQ(got.password, "");
    g_printed.clear();
    QALXint_show_cli_servers(collect_printed);
    EXPECT_TRUE(contains(g_printed, "PostgreSQL server 127.0.0.1")) << g_printed;
    EXPECT_FALSE(contains(g_printed, password_));
}

// Every type both ways: parameters bound by their described type, values
// fetched into the described buffers.
TEST_F(PgTest, EveryTypeBothWays)
{
    start();
    exec("create table t(c char(8), v varchar(20), d decimal(9,2), i integer, s smallint, r real, f double precision, "
         "ts timestamp)");
    short ins = prepare("insert into t values (?, ?, ?, ?, ?, ?, ?, ?)");
    Descriptor in;
    ASSERT_EQ(in.describe(ins, QALX_DESCRIBE_INPUT), 0);
    ASSERT_EQ(in.da.sqld, 8);
    const short want_in[] = {QALX_SQL_CHAR, QALX_SQL_CHAR, QALX_SQL_DECIMAL, QALX_SQL_INTEGER,
                             QALX_SQL_SMALLINT, QALX_SQL_REAL, QALX_SQL_DOUBLE, QALX_SQL_TIMESTAMP};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(in.vars[static_cast<std::size_t>(i)].sqltype, want_in[i]) << "parameter " << i;
    std::strcpy(in.vars[0].sqldata, "abc");
    std::strcpy(in.vars[1].sqldata, "hello world");
    std::strcpy(in.vars[2].sqldata, "1234.56");
    int i32 = -70000;
    short i16 = 300;
    float r = 1.5f;
    double f = 2.25;
    QALXdatetime ts{2024, 2, 29, 23, 59, 58, 0};
    std::memcpy(in.vars[3].sqldata, &i32, sizeof i32);
    std::memcpy(in.vars[4].sqldata, &i16, sizeof i16);
    std::memcpy(in.vars[5].sqldata, &r, sizeof r);
    std::memcpy(in.vars[6].sqldata, &f, sizeof f);
    std::memcpy(in.vars[7].sqldata, &ts, sizeof ts);
    for (int &ind : in.indicators)
        ind = 0;
    ASSERT_SQL_OK(QALXint_execute(&ins, nullptr, &in.da, QALX_MODE_SYNC, 0, 0));
    EXPECT_EQ(QALXget_qalca()->sqlerrd[2], 1);
    in.indicators[1] = -1; // NULL
    ASSERT_SQL_OK(QALXint_execute(&ins, nullptr, &in.da, QALX_MODE_SYNC, 0, 0));

    short sel = prepare("select c, v, d, i, s, r, f, ts, count(*) over () as n from t order by v");
    Descriptor out;
    ASSERT_EQ(out.describe(sel, QALX_DESCRIBE_OUTPUT), 0);
    struct Want {
        short type, len, scale;
    } want[] = {{QALX_SQL_CHAR, 8, QALX_NO_SCALE}, {QALX_SQL_CHAR, 20, QALX_NO_SCALE}, {QALX_SQL_DECIMAL, 12, 2},
                {QALX_SQL_INTEGER, 4, QALX_NO_SCALE}, {QALX_SQL_SMALLINT, 2, QALX_NO_SCALE}, {QALX_SQL_REAL, 4, QALX_NO_SCALE},
                {QALX_SQL_DOUBLE, 8, QALX_NO_SCALE}, {QALX_SQL_TIMESTAMP, 8, QALX_NO_SCALE},
                {QALX_SQL_INTEGER, 4, QALX_NO_SCALE}};
    ASSERT_EQ(out.da.sqld, 9);
    for (std::size_t k = 0; k < 9; ++k) {
        SCOPED_TRACE(out.name(k));
        EXPECT_EQ(out.vars[k].sqltype, want[k].type);
        EXPECT_EQ(out.vars[k].sqllen, want[k].len);
        if (want[k].type == QALX_SQL_CHAR || want[k].type == QALX_SQL_DECIMAL) {
            EXPECT_EQ(out.vars[k].sqlscale, want[k].scale);
        }
    }
    EXPECT_EQ(out.name(0), "c");
    ASSERT_SQL_OK(QALXint_execute(&sel, nullptr, nullptr, QALX_MODE_SYNC, 0, 0));
    ASSERT_EQ(QALXint_fetch(sel, nullptr, &out.da, 0, QALX_MODE_SYNC), 0) << last_error_text();
    EXPECT_EQ(out.text(0), "abc"); // CHAR(8) without the server's blanks
    EXPECT_EQ(out.text(1), "hello world");
    EXPECT_EQ(out.text(2), "1234.56");
    EXPECT_EQ(out.integer(3), -70000);
    short s16;
    float r32;
    double f64;
    QALXdatetime got{};
    std::memcpy(&s16, out.vars[4].sqldata, sizeof s16);
    std::memcpy(&r32, out.vars[5].sqldata, sizeof r32);
    std::memcpy(&f64, out.vars[6].sqldata, sizeof f64);
    std::memcpy(&got, out.vars[7].sqldata, sizeof got);
    EXPECT_EQ(s16, 300);
    EXPECT_EQ(r32, 1.5f);
    EXPECT_EQ(f64, 2.25);
    EXPECT_EQ(std::memcmp(&got, &ts, sizeof ts), 0);
    EXPECT_EQ(out.integer(8), 2);
    ASSERT_EQ(QALXint_fetch(sel, nullptr, &out.da, 0, QALX_MODE_SYNC), 0);
    EXPECT_TRUE(out.is_null(1)); // NULL sorts last
    EXPECT_EQ(QALXint_fetch(sel, nullptr, &out.da, 0, QALX_MODE_SYNC), QALX_SQL_NOT_FOUND);

    // A value longer than the caller's buffer is cut and says so; a number
    // too large for its type is refused.
    exec("update t set v = 'a much longer text!!' where v is null");
    out.vars[1].sqllen = 4;
    out.vars[3].sqltype = QALX_SQL_SMALLINT;
    ASSERT_SQL_OK(QALXint_execute(&sel, nullptr, nullptr, QALX_MODE_SYNC, 0, 0));
    EXPECT_EQ(QALXint_fetch(sel, nullptr, &out.da, 0, QALX_MODE_SYNC), QALX_E_OVERFLOW);
    out.vars[3].sqltype = QALX_SQL_INTEGER;
    ASSERT_SQL_OK(QALXint_execute(&sel, nullptr, nullptr, QALX_MODE_SYNC, 0, 0));
    ASSERT_EQ(QALXint_fetch(sel, nullptr, &out.da, 0, QALX_MODE_SYNC), 0); // 'a much ...' sorts first
    EXPECT_EQ(out.text(1), "a mu");
    EXPECT_EQ(out.indicators[1], 20);
    EXPECT_EQ(QALXget_qalca()->sqlwarn[1], 'W');

    // No row changed: sqlcode 100, as on SQLite.
    EXPECT_EQ(run("delete from t where i = 1"), QALX_SQL_NOT_FOUND);
}

TEST_F(PgTest, ServerErrorsCarrySqlstateAndMessage)
{
    start();
    struct Case {
        const char *sql;
        const char *state;
        const char *message;
    } cases[] = {
        {"select * from no_such_table", "42P01", "relation \"no_such_table\" does not exist"},
        {"select 1/0", "22012", "division by zero"},
        {"selec 1", "42601", "syntax error at or near \"selec\""},
        // A change sent whole at execute, in the one message psql sends.
        {"insert into no_such_table values (1)", "42P01", "relation \"no_such_table\" does not exist"},
        {"drop table no_such_table", "42P01", "table \"no_such_table\" does not exist"},
        {"commit and chain", "25P01", "COMMIT AND CHAIN can only be used in transaction blocks"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(run(c.sql), QALX_E_SQL);
        std::string dbca = QALXget_dbca()->sqlerrmc;
        EXPECT_TRUE(contains(dbca, c.message)) << dbca;
        EXPECT_TRUE(contains(dbca, std::string("SQLSTATE ") + c.state)) << dbca;
        EXPECT_LT(QALXget_dbca()->sqlcode, 0);
        std::string box = last_error_text();
        EXPECT_TRUE(contains(box, "QALX_E_SQL")) << box;
        EXPECT_TRUE(contains(box, c.state)) << box;
        EXPECT_FALSE(contains(box, password_));
    }
    // A prepared change is one statement, also when it goes to the server
    // only at execute.
    exec("create table one(n integer)");
    short two = prepare("insert into one values (1); insert into one values (2)");
    EXPECT_EQ(QALXint_execute(&two, nullptr, nullptr, QALX_MODE_SYNC, 0, 0), QALX_E_SQL);
    EXPECT_TRUE(contains(QALXget_dbca()->sqlerrmc, "cannot insert multiple commands")) << QALXget_dbca()->sqlerrmc;
    EXPECT_EQ(value("select count(*) from one"), "0");
    // A ';' in a literal is no second statement.
    EXPECT_EQ(run("insert into one values (length('a;b'))"), 0) << last_error_text();
    EXPECT_EQ(value("select n from one"), "3");
    EXPECT_EQ(run("insert into one values (nope)"), QALX_E_SQL);
    EXPECT_EQ(QALXget_qalca()->sqlerrpos, 25) << "the position of an error of a change sent whole";
    // The server's position of the error, in the caller's text.
    short id = -1;
    EXPECT_EQ(QALXint_prepare(&id, "select nope from pg_class", 1, 0), QALX_E_SQL);
    EXPECT_EQ(QALXget_qalca()->sqlerrpos, 8);
}

TEST_F(PgTest, TransactionsSpanTheSchemasStatements)
{
    start();
    exec("create table t(n integer)");
    exec("begin");
    exec("insert into t values (1)");
    char names[QALX_NAME_SIZE * 4] = {};
    int count = 4;
    ASSERT_EQ(QALXget_schema_transactions(names, &count), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(std::string(names), schema_);
    EXPECT_EQ(value("select count(*) from t"), "1");
    exec("rollback");
    EXPECT_EQ(value("select count(*) from t"), "0");
    count = 4;
    ASSERT_EQ(QALXget_schema_transactions(names, &count), 0);
    EXPECT_EQ(count, 0);
    exec("begin");
    exec("insert into t values (2)");
    exec("commit");
    EXPECT_EQ(value("select sum(n) from t"), "2");
}

// Only a change inside an open transaction stays in the process on a
// server: a query may call a function that writes and commits at once, and
// a failed transaction, autocommit or asynchronous work still running count
// as reaching out.
TEST_F(PgTest, ReachHoldsOnlyChangesInsideAnOpenTransaction)
{
    start();
    exec("create table t(n integer)");
    auto clear = [](short &id) { EXPECT_EQ(QALXint_clear(&id, nullptr, QALX_MODE_SYNC), 0) << last_error_text(); };
    struct Case {
        const char *before; // run first, or null
        const char *text;
        short reach;
    };
    const Case cases[] = {
        {nullptr, "insert into t values (1)", 1}, // committed at once
        {nullptr, "select n from t", 1},
        {"begin", "insert into t values (2)", 0},
        {nullptr, "update t set n = 3 where n = 2", 0},
        {nullptr, "delete from t where n = 3", 0},
        {nullptr, "insert into t values (4) returning n", 0},
        {nullptr, "select n from t", 1},
        {nullptr, "create table u(a integer)", 1},
        {nullptr, "commit", 1},
        {"commit", "update t set n = 5", 1},
        {"begin", "insert into t values (6)", 0},
        {"select 1/0", "insert into t values (7)", 1}, // the transaction has failed
        {"rollback", "delete from t", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        if (c.before)
            run(c.before);
        short id = prepare(c.text);
        sqlda d{0, 7, nullptr};
        ASSERT_EQ(QALXint_describe(id, &d, QALX_DESCRIBE_REACH), 0) << last_error_text();
        EXPECT_EQ(d.sqld, c.reach);
        clear(id);
    }
    // Asynchronous work running on the schema could end the transaction.
    exec("begin");
    short id = prepare("insert into t values (8)");
    int a = -1;
    short sleeper = -1;
    ASSERT_SQL_OK(QALXint_execute_immediate(&sleeper, &a, "select pg_sleep(1)", nullptr, QALX_MODE_ASYNC, 0, 0));
    sqlda d{0, 7, nullptr};
    ASSERT_EQ(QALXint_describe(id, &d, QALX_DESCRIBE_REACH), 0) << last_error_text();
    EXPECT_EQ(d.sqld, 1);
    EXPECT_EQ(wait_for(a), 0) << last_error_text();
    ASSERT_EQ(QALXint_clear_async(&a), 0);
    ASSERT_EQ(QALXint_describe(id, &d, QALX_DESCRIBE_REACH), 0) << last_error_text();
    EXPECT_EQ(d.sqld, 0);
    clear(id);
    exec("rollback");
}

// A server that is down, a wrong password, a wrong user: an interface error
// with the server's reason at start client, promptly, and no password in it.
TEST_F(PgTest, ConnectionFailuresAreInterfaceErrors)
{
    struct Case {
        const char *what;
        std::string netaddr, user, password, says;
    } cases[] = {
        {"server down", closed_port_address(), "qaltest", "whatever-pw-1", "Connection refused"},
        {"wrong password", address_, "qaltest", "wrong-pw-Zq9", "password authentication failed for user \"qaltest\""},
        {"unknown user", address_, "nobody_here", "wrong-pw-Zq9", "authentication failed"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QALXclient_location l = server_location(c.netaddr, c.user, c.password);
        ASSERT_SQL_OK(QALXlocate_client(&l));
        auto begun = std::chrono::steady_clock::now();
        EXPECT_EQ(QALXstart_client(), QALX_E_SQL);
        EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(30));
        std::string box = last_error_text();
        EXPECT_TRUE(contains(box, "cannot connect to the server")) << box;
        EXPECT_FALSE(contains(box, c.password)) << box;
        std::string dbca = QALXget_dbca()->sqlerrmc;
        EXPECT_TRUE(contains(dbca, c.says)) << dbca;
        EXPECT_TRUE(contains(dbca, "SQLSTATE 08001")) << dbca;
        // A schema cannot be made there either; the file stays as it was.
        EXPECT_EQ(run("create schema " + schema_), QALX_E_SQL);
        EXPECT_FALSE(contains(schema_file_text(), schema_));
    }
}

// Without a password in the client location, libpq's password file
// (PGPASSFILE, as scripts/test sets it) signs on.
TEST_F(PgTest, PasswordFileSignsOnWithoutAPasswordInTheLocation)
{
    if (env("PGPASSFILE").empty())
        GTEST_SKIP();
    password_.clear();
    start();
    EXPECT_EQ(value("select current_user"), "qaltest");
}

// The connection is ended by the server (pg_terminate_backend from a second
// connection) while a cursor is being read: the next fetch that needs the
// server fails with its reason, and the interface goes on.
TEST_F(PgTest, DroppedConnectionInTheMiddleOfAFetch)
{
    start();
    std::string other = schema_ + "b";
    int pid = std::atoi(value("select pg_backend_pid()").c_str());
    ASSERT_GT(pid, 0);
    short sel = prepare("select n from generate_series(1, 100000) as g(n)");
    Descriptor out;
    ASSERT_EQ(out.describe(sel, QALX_DESCRIBE_OUTPUT), 0);
    ASSERT_SQL_OK(QALXint_execute(&sel, nullptr, nullptr, QALX_MODE_SYNC, 0, 0));
    for (int i = 1; i <= 10; ++i) {
        ASSERT_EQ(QALXint_fetch(sel, nullptr, &out.da, 0, QALX_MODE_SYNC), 0);
        EXPECT_EQ(out.integer(0), i);
    }
    exec("create schema " + other);
    exec("default schema " + other);
    EXPECT_EQ(value("select pg_terminate_backend(" + std::to_string(pid) + ")"), "t");
    // Bounded: the backend is gone once the server no longer lists it.
    for (int i = 0; i < 200 && value("select count(*) from pg_stat_activity where pid = " + std::to_string(pid)) != "0"; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    int rc = 0;
    int fetched = 10;
    while ((rc = QALXint_fetch(sel, nullptr, &out.da, 0, QALX_MODE_SYNC)) == 0)
        ++fetched;
    EXPECT_EQ(rc, QALX_E_SQL);
    EXPECT_LT(fetched, 100000);
    std::string box = last_error_text();
    EXPECT_TRUE(contains(box, "terminat") || contains(box, "closed") || contains(box, "lost")) << box;
    // The other schema's connection still works; the broken one says so.
    EXPECT_EQ(value("select 41 + 1"), "42");
    exec("default schema " + schema_);
    EXPECT_EQ(run("select 1"), QALX_E_SQL);
    // Stopping the client forgets the broken connection; starting again
    // reconnects.
    EXPECT_EQ(QALXstop_client(), 0);
    ASSERT_SQL_OK(QALXstart_client());
    EXPECT_EQ(value("select 1"), "1");
    exec(drop_on_server(other));
    exec("drop schema " + other);
}

// 40 asynchronous statements at once (all async ids), each inserting its own
// rows; every row arrives once.
TEST_F(PgTest, FortyConcurrentAsynchronousStatements)
{
    start();
    exec("create table t(k integer primary key, who integer)");
    const int n = QALX_MAX_TRANSACTIONS, rows = 250;
    std::vector<int> ids(n, -1);
    for (int i = 0; i < n; ++i) {
        std::string sql = "insert into t select g, " + std::to_string(i) + " from generate_series(" +
                          std::to_string(i * rows + 1) + ", " + std::to_string((i + 1) * rows) + ") g";
        short stmt = -1;
        ASSERT_SQL_OK(QALXint_execute_immediate(&stmt, &ids[static_cast<std::size_t>(i)], sql.c_str(), nullptr,
                                                QALX_MODE_ASYNC, 0, 0));
    }
    // All 40 in use: one more is refused.
    int extra = -1;
    short stmt = -1;
    EXPECT_EQ(QALXint_execute_immediate(&stmt, &extra, "select 1", nullptr, QALX_MODE_ASYNC, 0, 0), QALX_E_NO_ASYNC_SLOT);
    for (int &id : ids) {
        EXPECT_EQ(wait_for(id), 0) << last_error_text();
        ASSERT_EQ(QALXint_clear_async(&id), 0);
    }
    EXPECT_EQ(value("select count(*) from t"), std::to_string(n * rows));
    EXPECT_EQ(value("select count(distinct who) from t"), std::to_string(n));
    EXPECT_EQ(value("select sum(k) from t"), std::to_string(static_cast<long long>(n * rows) * (n * rows + 1) / 2));

    // An asynchronous fetch of a cursor runs on its worker.
    short sel = prepare("select k from t order by k");
    Descriptor out;
    ASSERT_EQ(out.describe(sel, QALX_DESCRIBE_OUTPUT), 0);
    int a = -1;
    ASSERT_SQL_OK(QALXint_execute(&sel, &a, nullptr, QALX_MODE_ASYNC, 0, 0));
    ASSERT_EQ(wait_for(a), 0);
    ASSERT_EQ(QALXint_clear_async(&a), 0);
    // The first rows fetched asynchronously (across a batch of the
    // cursor), the rest at once; every row once.
    long long sum = 0;
    for (int i = 0; i < n * rows; ++i) {
        if (i < 1500) {
            ASSERT_SQL_OK(QALXint_fetch(sel, &a, &out.da, 0, QALX_MODE_ASYNC));
            ASSERT_EQ(wait_for(a), 0) << i;
            ASSERT_EQ(QALXint_clear_async(&a), 0);
        } else {
            ASSERT_EQ(QALXint_fetch(sel, nullptr, &out.da, 0, QALX_MODE_SYNC), 0) << i;
        }
        ASSERT_EQ(out.integer(0), i + 1);
        sum += out.integer(0);
    }
    EXPECT_EQ(QALXint_fetch(sel, nullptr, &out.da, 0, QALX_MODE_SYNC), QALX_SQL_NOT_FOUND);
    EXPECT_EQ(sum, static_cast<long long>(n * rows) * (n * rows + 1) / 2);
}

// Stop client ends the server's sessions (the server no longer lists them).
TEST_F(PgTest, StopClientDisconnects)
{
    start();
    int pid = std::atoi(value("select pg_backend_pid()").c_str());
    ASSERT_EQ(QALXstop_client(), 0);
    ASSERT_SQL_OK(QALXstart_client());
    exec("default schema " + schema_);
    std::string q = "select count(*) from pg_stat_activity where pid = " + std::to_string(pid);
    for (int i = 0; i < 200 && value(q) != "0"; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    EXPECT_EQ(value(q), "0");
}

// The round trips to the server, as the sql trace names them: one line
// each, the first word of its first request (prepare, DECLARE, FETCH, a
// statement's own text).
class RoundTrips {
public:
    explicit RoundTrips(const std::filesystem::path &dir) : file_((dir / "trips.trace").string())
    {
        QALXoutput_device dev;
        EXPECT_EQ(QALXcom_get_output_device_name(file_.c_str(), &dev), 0);
        EXPECT_EQ(QALXcom_set_debug_output_device(&dev), 0);
        EXPECT_EQ(QALXint_process_debug_no_output("+sql"), 0);
    }
    ~RoundTrips()
    {
        QALXint_process_debug_no_output("off");
        QALXoutput_device dev;
        QALXcom_get_output_device_name("stderr", &dev);
        QALXcom_set_debug_output_device(&dev);
    }
    // The round trips since the last call.
    std::vector<std::string> taken()
    {
        std::ifstream in(file_);
        std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::string> trips;
        const std::string mark = "qaldb6: server round trip: ";
        for (std::size_t at = all.find(mark, seen_); at != std::string::npos; at = all.find(mark, at + 1)) {
            std::size_t end = all.find('\n', at);
            trips.push_back(all.substr(at + mark.size(), end - at - mark.size()));
        }
        seen_ = all.size();
        return trips;
    }
    static std::vector<std::string> first_words(const std::vector<std::string> &trips)
    {
        std::vector<std::string> words;
        for (const std::string &t : trips)
            words.push_back(t.substr(0, t.find(' ')));
        return words;
    }

private:
    std::string file_;
    std::size_t seen_ = 0;
};

// The interface's cursors open on the server, but that of the query asking.
const char k_our_cursors[] =
    "select count(*) from pg_cursors where name like 'qal\\_c%' and statement not like '%pg_cursors%'";

// Every row of a query's first (integer) column, as the utility reads them:
// prepare, describe, execute, fetch to the end, clear.
std::vector<int> read_all(const std::string &query)
{
    std::vector<int> rows;
    short id = -1;
    EXPECT_EQ(QALXint_prepare(&id, query.c_str(), 1, 0), 0) << query << "\n" << last_error_text();
    Descriptor out;
    EXPECT_EQ(out.describe(id, QALX_DESCRIBE_OUTPUT), 0);
    EXPECT_EQ(QALXint_execute(&id, nullptr, nullptr, QALX_MODE_SYNC, QALX_EXECUTE_AFTER_PREPARE, 0), 0)
        << last_error_text();
    int rc = 0;
    while ((rc = QALXint_fetch(id, nullptr, &out.da, 0, QALX_MODE_SYNC)) == 0)
        rows.push_back(out.integer(0));
    EXPECT_EQ(rc, QALX_SQL_NOT_FOUND) << last_error_text();
    EXPECT_EQ(QALXint_clear(&id, nullptr, QALX_MODE_SYNC), 0);
    return rows;
}

// A query is two round trips (the prepare with its describe, the execute
// with the cursor's declaration and first batch), one more for each further
// batch; the close of its cursor goes with the next round trip.
TEST_F(PgTest, QueriesTakeTwoRoundTripsAndCloseTheirCursorsWithTheNext)
{
    start();
    exec("create table t(n integer)");
    exec("insert into t select g from generate_series(1, 2500) g");
    RoundTrips trips(dir_);
    using Words = std::vector<std::string>;

    EXPECT_EQ(read_all("select n from t where n <= 3 order by n"), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(RoundTrips::first_words(trips.taken()), (Words{"prepare", "DECLARE"}));

    exec("insert into t values (0)");
    std::vector<std::string> next = trips.taken();
    ASSERT_EQ(next.size(), 1u);
    EXPECT_NE(next[0].find("with 1 clean-up"), std::string::npos) << next[0];

    std::vector<int> all = read_all("select n from t order by n");
    ASSERT_EQ(all.size(), 2501u);
    EXPECT_EQ(all.front(), 0);
    EXPECT_EQ(all.back(), 2500);
    EXPECT_EQ(RoundTrips::first_words(trips.taken()), (Words{"prepare", "DECLARE", "FETCH", "FETCH"}));

    // A plain change stays one round trip of its own.
    exec("insert into t values (-1)");
    EXPECT_EQ(trips.taken().size(), 1u);
    // Nothing of the interface's is left open on the server.
    EXPECT_EQ(value(k_our_cursors), "0");
}

// Several cursors of one schema open at once and read in turn across their
// batches, in and out of transactions: every row once and in order, a cursor
// read on after a commit (WITH HOLD), and the close of a cursor that a
// rollback took away neither fails nor ends the transaction.
TEST_F(PgTest, CursorsOfOneSchemaStayApartThroughTransactions)
{
    start();
    exec("create table t(n integer)");
    exec("insert into t select g from generate_series(1, 2500) g");
    struct Cursor {
        short id = -1;
        Descriptor out;
        int next = 0; // the value the next row should have
        int step = 1;
    };
    auto open = [&](Cursor &c, const std::string &query, int first, int step) {
        c.id = prepare(query);
        ASSERT_EQ(c.out.describe(c.id, QALX_DESCRIBE_OUTPUT), 0);
        ASSERT_SQL_OK(QALXint_execute(&c.id, nullptr, nullptr, QALX_MODE_SYNC, 0, 0));
        c.next = first;
        c.step = step;
    };
    auto read = [&](Cursor &c, int rows) {
        for (int i = 0; i < rows; ++i) {
            ASSERT_EQ(QALXint_fetch(c.id, nullptr, &c.out.da, 0, QALX_MODE_SYNC), 0) << last_error_text();
            ASSERT_EQ(c.out.integer(0), c.next);
            c.next += c.step;
        }
    };
    auto at_end = [&](Cursor &c) { EXPECT_EQ(QALXint_fetch(c.id, nullptr, &c.out.da, 0, QALX_MODE_SYNC), QALX_SQL_NOT_FOUND); };
    auto clear = [&](Cursor &c) { EXPECT_EQ(QALXint_clear(&c.id, nullptr, QALX_MODE_SYNC), 0) << last_error_text(); };
    auto ours_open = [&] { return value(k_our_cursors); };

    Cursor up, down, few;
    open(up, "select n from t order by n", 1, 1);
    open(down, "select n from t order by n desc", 2500, -1);
    open(few, "select n from t where n between 10 and 12 order by n", 10, 1);
    read(up, 1200);
    read(down, 1500);
    read(few, 3);
    at_end(few);
    exec("begin");
    read(up, 1000);
    read(down, 10);
    exec("commit");
    read(up, 300); // WITH HOLD: read on after the commit
    at_end(up);
    EXPECT_EQ(ours_open(), "1") << "a cursor is closed when it is read to its end, the one not yet read stays";
    read(down, 990);
    at_end(down);
    EXPECT_EQ(ours_open(), "0");
    clear(up);
    clear(few);
    clear(down);

    // A cursor declared after a savepoint goes with the rollback to it; its
    // clear gives nothing back and the transaction goes on.
    exec("begin");
    exec("savepoint s");
    Cursor gone;
    open(gone, "select n from t order by n", 1, 1);
    read(gone, 5);
    exec("rollback to savepoint s");
    clear(gone);
    exec("insert into t values (2501)");
    exec("commit");
    EXPECT_EQ(value("select max(n) from t"), "2501");

    // Executed again inside a transaction, a statement starts its cursor
    // afresh.
    Cursor again;
    exec("begin");
    open(again, "select n from t order by n", 1, 1);
    read(again, 1500);
    ASSERT_SQL_OK(QALXint_execute(&again.id, nullptr, nullptr, QALX_MODE_SYNC, 0, 0));
    again.next = 1;
    read(again, 3);
    exec("commit");
    clear(again);

    // A failed transaction: the clear of a cursor from before it waits for
    // the rollback, then closes it.
    Cursor before;
    open(before, "select n from t order by n", 1, 1);
    read(before, 5);
    exec("begin");
    EXPECT_EQ(run("select 1/0"), QALX_E_SQL);
    clear(before);
    exec("rollback");
    EXPECT_EQ(ours_open(), "0");
}

// The declaration and the first batch go together; the errors of either are
// the execute's, the declaration's with its place in the caller's text.
TEST_F(PgTest, ErrorsOfAQueryAreTheExecutesWithTheirPlace)
{
    start();
    exec("create table t(n integer)");
    exec("insert into t select g from generate_series(1, 5) g");
    struct Case {
        const char *what, *query, *before_execute, *state;
        int position;
    } cases[] = {
        {"a row that fails", "select 10 / (n - 3) from t order by n", nullptr, "22012", 0},
        {"a table gone since the prepare", "select n from gone", "drop table gone", "42P01", 15},
    };
    exec("create table gone(n integer)");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        short id = prepare(c.query);
        if (c.before_execute)
            exec(c.before_execute);
        EXPECT_EQ(QALXint_execute(&id, nullptr, nullptr, QALX_MODE_SYNC, 0, 0), QALX_E_SQL);
        std::string dbca = QALXget_dbca()->sqlerrmc;
        EXPECT_TRUE(contains(dbca, std::string("SQLSTATE ") + c.state)) << dbca;
        EXPECT_EQ(QALXget_qalca()->sqlerrpos, c.position);
        EXPECT_EQ(QALXint_clear(&id, nullptr, QALX_MODE_SYNC), 0);
        EXPECT_EQ(value("select 41 + 1"), "42");
    }
}

} // namespace
