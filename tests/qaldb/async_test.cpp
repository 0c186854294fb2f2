// Asynchronous statements: start, test, wait, end of data, failure, the
// id list, "all" and "any", clearing, and the order of work on one statement.
//
// A statement is kept "not complete" deterministically: a second schema on
// the same database file holds an exclusive transaction, so the worker's
// statement waits for the lock until the test commits.
#include "qaldb_fixture.h"

namespace {

// A test descriptor of async ids or of one keyword.
struct IdList {
    sqlda da{};
    std::vector<sqlvar> vars;
    std::vector<int> ids;
    std::string keyword;
    explicit IdList(std::vector<int> list) : ids(std::move(list))
    {
        vars.resize(ids.size());
        for (std::size_t i = 0; i < ids.size(); ++i) {
            vars[i].sqltype = QALX_SQL_INTEGER;
            vars[i].sqllen = 4;
            vars[i].sqldata = reinterpret_cast<char *>(&ids[i]);
        }
        da.sqln = da.sqld = static_cast<short>(vars.size());
        da.sqlvar = vars.data();
    }
    explicit IdList(const char *word) : keyword(word)
    {
        vars.resize(1);
        vars[0].sqltype = QALX_SQL_CHAR;
        vars[0].sqllen = static_cast<short>(keyword.size());
        vars[0].sqldata = &keyword[0];
        da.sqln = da.sqld = 1;
        da.sqlvar = vars.data();
    }
};

class AsyncTest : public QaldbTest {
protected:
    void SetUp() override
    {
        QaldbTest::SetUp();
        exec("create schema holder in 'shared.db'");
        exec("create schema worker in 'shared.db'");
        exec("default schema worker");
        exec("create table t(n integer)");
        exec("insert into t values (1); insert into t values (2); insert into t values (3)");
    }
    // Takes the database's write lock through the other schema.
    void hold_lock()
    {
        exec("default schema holder");
        exec("begin exclusive");
        exec("default schema worker");
    }
    void release_lock()
    {
        exec("default schema holder");
        exec("commit");
        exec("default schema worker");
    }
    int test(IdList list, int wait) { return QALXint_test_completion(&list.da, wait); }
};

} // namespace

TEST_F(AsyncTest, ExecuteReturnsAtOnceAndCompletesLater)
{
    short id = prepare("insert into t values (4)");
    hold_lock();
    int async_id = -1;
    ASSERT_EQ(QALXint_execute(&id, &async_id, nullptr, QALX_MODE_ASYNC, 1, 0), 0);
    ASSERT_GE(async_id, 0);
    ASSERT_LT(async_id, 40);
    EXPECT_EQ(test(IdList({async_id}), 0), QALX_SQL_NOT_COMPLETE);
    EXPECT_EQ(QALXget_sqlcode(), QALX_SQL_NOT_COMPLETE);
    int count = 0;
    ASSERT_EQ(QALXget_async_stmts(nullptr, &count), 0);
    EXPECT_EQ(count, 1);
    release_lock();
    EXPECT_EQ(test(IdList({async_id}), 1), 0);
    EXPECT_EQ(test(IdList({async_id}), 0), 0); // stays complete until cleared

    ASSERT_EQ(QALXint_clear_async(&async_id), 0);
    ASSERT_EQ(QALXget_async_stmts(nullptr, &count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(test(IdList({async_id}), 0), QALX_E_ASYNC_UNKNOWN);
    const char *text = nullptr;
    EXPECT_EQ(QALXint_report_error(&async_id, &text), QALX_E_ASYNC_UNKNOWN);
    EXPECT_EQ(QALXget_sqlcode(), QALX_E_ASYNC_UNKNOWN);
    QALXint_clear(&id, nullptr, QALX_MODE_SYNC);
}

TEST_F(AsyncTest, FetchesRunInCallOrderAndEndWithEndOfData)
{
    short id = prepare("select n from t order by n");
    Descriptor rows[4];
    for (Descriptor &d : rows)
        ASSERT_EQ(d.describe(id, QALX_DESCRIBE_OUTPUT), 0);
    int exec_id = -1, fetch_ids[4];
    ASSERT_EQ(QALXint_execute(&id, &exec_id, nullptr, QALX_MODE_ASYNC, 1, 0), 0);
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(QALXint_fetch(id, &fetch_ids[i], &rows[i].da, 0, QALX_MODE_ASYNC), 0);
    EXPECT_EQ(test(IdList({exec_id, fetch_ids[0], fetch_ids[1], fetch_ids[2]}), 1), 0);
    EXPECT_EQ(test(IdList({fetch_ids[3]}), 1), QALX_SQL_NOT_FOUND);
    EXPECT_EQ(test(IdList("all"), 1), QALX_SQL_NOT_FOUND); // one of them ended with no row
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(rows[i].integer(0), i + 1);
    int ids[40], count = 40;
    ASSERT_EQ(QALXget_async_stmts(ids, &count), 0);
    EXPECT_EQ(count, 5);
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(QALXint_clear_async(&ids[i]), 0);

    // A synchronous call waits for the work queued before it.
    int close_id = -1;
    ASSERT_EQ(QALXint_close(id, &close_id, QALX_MODE_ASYNC), 0);
    EXPECT_EQ(QALXint_fetch(id, nullptr, &rows[0].da, 0, QALX_MODE_SYNC), QALX_E_NOT_PREPARED);
    int clear_id = -1;
    ASSERT_EQ(QALXint_clear(&id, &clear_id, QALX_MODE_ASYNC), 0);
    EXPECT_EQ(id, -1);
    EXPECT_EQ(test(IdList({close_id, clear_id}), 1), 0);
}

TEST_F(AsyncTest, CallsQueuedBehindAClearFindTheStatementGone)
{
    short id = prepare("insert into t values (6)");
    short copy = id;
    hold_lock();
    int exec_id = -1, clear_id = -1;
    ASSERT_EQ(QALXint_execute(&id, &exec_id, nullptr, QALX_MODE_ASYNC, 1, 0), 0);
    ASSERT_EQ(QALXint_clear(&id, &clear_id, QALX_MODE_ASYNC), 0);
    int again = -1;
    // The id is still known while the clear waits its turn: the call is queued.
    ASSERT_EQ(QALXint_execute(&copy, &again, nullptr, QALX_MODE_ASYNC, 1, 0), 0);
    release_lock();
    EXPECT_EQ(test(IdList({exec_id, clear_id}), 1), 0);
    EXPECT_EQ(test(IdList({again}), 1), QALX_SQL_FAILED);
    const char *text = nullptr;
    QALXint_report_error(&again, &text);
    EXPECT_NE(std::string(text).find("QALX_E_BAD_STMT_ID"), std::string::npos) << text;
    EXPECT_EQ(QALXint_execute(&copy, nullptr, nullptr, QALX_MODE_SYNC, 1, 0), QALX_E_BAD_STMT_ID);
}

TEST_F(AsyncTest, FailureIsReportedForItsAsyncId)
{
    exec("create table u(k integer primary key)");
    exec("insert into u values (1)");
    short id = -1;
    int bad = -1;
    ASSERT_EQ(QALXint_execute_immediate(&id, &bad, "insert into u values (1)", nullptr, QALX_MODE_ASYNC, 0, 0), 0);
    EXPECT_GE(id, 0); // the work holds a statement id until its async id is cleared
    EXPECT_EQ(test(IdList({bad}), 1), QALX_SQL_FAILED);
    QALXint_set_sqlcode(0);
    const char *text = nullptr;
    EXPECT_EQ(QALXint_report_error(&bad, &text), 0);
    ASSERT_NE(text, nullptr);
    EXPECT_NE(std::string(text).find("UNIQUE constraint failed"), std::string::npos) << text;
    EXPECT_NE(std::string(text).find("insert into u values (1)"), std::string::npos) << text;
    EXPECT_EQ(QALXget_sqlcode(), 0); // the failure belongs to the async id only
    ASSERT_EQ(QALXint_clear_async(&bad), 0);
    EXPECT_EQ(QALXint_execute(&id, nullptr, nullptr, QALX_MODE_SYNC, 1, 0), QALX_E_BAD_STMT_ID);
}

TEST_F(AsyncTest, AnyCompletesWithTheFirstAndAllWaitsForEvery)
{
    short slow = prepare("insert into t values (10)");
    exec("default schema memory"); // a database that the lock does not concern
    short quick = prepare("select 1");
    exec("default schema worker");
    hold_lock();
    int slow_id = -1, quick_id = -1;
    ASSERT_EQ(QALXint_execute(&slow, &slow_id, nullptr, QALX_MODE_ASYNC, 1, 0), 0);
    ASSERT_EQ(QALXint_execute(&quick, &quick_id, nullptr, QALX_MODE_ASYNC, 1, 0), 0);
    EXPECT_EQ(test(IdList("ANY"), 1), 0);
    EXPECT_EQ(test(IdList({quick_id}), 0), 0);
    EXPECT_EQ(test(IdList("all"), 0), QALX_SQL_NOT_COMPLETE);
    EXPECT_EQ(test(IdList({quick_id, slow_id}), 0), QALX_SQL_NOT_COMPLETE);
    release_lock();
    EXPECT_EQ(test(IdList("all"), 1), 0);
    QALXint_clear_async(&slow_id);
    QALXint_clear_async(&quick_id);
    QALXint_clear(&slow, nullptr, QALX_MODE_SYNC);
    QALXint_clear(&quick, nullptr, QALX_MODE_SYNC);
}

TEST_F(AsyncTest, BadRequests)
{
    EXPECT_EQ(test(IdList("all"), 0), QALX_E_ASYNC_UNKNOWN); // nothing pending
    EXPECT_EQ(test(IdList({7}), 0), QALX_E_ASYNC_UNKNOWN);
    EXPECT_EQ(test(IdList({-1}), 0), QALX_E_ASYNC_UNKNOWN);
    EXPECT_EQ(test(IdList("some"), 0), QALX_E_BAD_ARGUMENT);
    EXPECT_EQ(QALXint_test_completion(nullptr, 0), QALX_E_BAD_ARGUMENT);
    int forty = 40;
    EXPECT_EQ(QALXint_clear_async(&forty), QALX_E_ASYNC_UNKNOWN);
}

TEST_F(AsyncTest, FortyIdsAtMost)
{
    short id = prepare("select 1");
    std::vector<int> ids;
    for (int i = 0; i < 40; ++i) {
        int a = -1;
        ASSERT_EQ(QALXint_close(id, &a, QALX_MODE_ASYNC), 0);
        ids.push_back(a);
    }
    int more = -1;
    EXPECT_EQ(QALXint_close(id, &more, QALX_MODE_ASYNC), QALX_E_NO_ASYNC_SLOT);
    EXPECT_EQ(test(IdList(ids), 1), 0);
    // The refused call did not hold up the statement.
    EXPECT_EQ(QALXint_close(id, nullptr, QALX_MODE_SYNC), 0);
    QALXint_clear_async(&ids[0]);
    EXPECT_EQ(QALXint_close(id, &more, QALX_MODE_ASYNC), 0);
    EXPECT_EQ(more, 0); // the freed id is used again
    QALXint_clear(&id, nullptr, QALX_MODE_SYNC);
}

TEST_F(AsyncTest, ClearingARunningIdWaitsForIt)
{
    short id = prepare("insert into t values (5)");
    hold_lock();
    int a = -1;
    ASSERT_EQ(QALXint_execute(&id, &a, nullptr, QALX_MODE_ASYNC, 1, 0), 0);
    EXPECT_EQ(test(IdList({a}), 0), QALX_SQL_NOT_COMPLETE);
    release_lock();
    ASSERT_EQ(QALXint_clear_async(&a), 0);
    short count_id = prepare("select count(*) from t where n = 5");
    Descriptor out;
    ASSERT_EQ(out.describe(count_id, QALX_DESCRIBE_OUTPUT), 0);
    ASSERT_EQ(QALXint_execute(&count_id, nullptr, nullptr, QALX_MODE_SYNC, 1, 0), 0);
    ASSERT_EQ(QALXint_fetch(count_id, nullptr, &out.da, 0, QALX_MODE_SYNC), 0);
    EXPECT_EQ(out.integer(0), 1);
    QALXint_clear(&count_id, nullptr, QALX_MODE_SYNC);
    QALXint_clear(&id, nullptr, QALX_MODE_SYNC);
}

TEST_F(AsyncTest, LongQueryIsNotCompleteWhileItRuns)
{
    // A workload far longer than the call that starts it.
    short id = prepare("with recursive c(x) as (select 1 union all select x + 1 from c where x < 10000000) "
                       "select count(*) from c");
    Descriptor out;
    ASSERT_EQ(out.describe(id, QALX_DESCRIBE_OUTPUT), 0);
    int a = -1;
    ASSERT_EQ(QALXint_execute(&id, &a, nullptr, QALX_MODE_ASYNC, 1, 0), 0);
    EXPECT_EQ(test(IdList({a}), 0), QALX_SQL_NOT_COMPLETE);
    int f = -1;
    ASSERT_EQ(QALXint_fetch(id, &f, &out.da, 0, QALX_MODE_ASYNC), 0);
    EXPECT_EQ(test(IdList({a, f}), 1), 0);
    EXPECT_EQ(out.integer(0), 10000000);
    QALXint_clear_async(&a);
    QALXint_clear_async(&f);
    QALXint_clear(&id, nullptr, QALX_MODE_SYNC);
}

TEST_F(AsyncTest, ClearingAnOldAsyncIdLeavesTheStatementThatReusedItsIdAlone)
{
    // An asynchronous execute immediate holds a statement id; the client
    // frees that id itself while the async id is still known.
    short first = -1;
    int old_async = -1;
    ASSERT_EQ(QALXint_execute_immediate(&first, &old_async, "insert into t values (9)", nullptr, QALX_MODE_ASYNC, 0, 0), 0);
    ASSERT_EQ(test(IdList({old_async}), 1), 0);
    ASSERT_EQ(QALXint_clear(&first, nullptr, QALX_MODE_SYNC), 0);

    // New work takes the freed statement id, and waits for the lock.
    hold_lock();
    short second = -1;
    int new_async = -1;
    ASSERT_EQ(QALXint_execute_immediate(&second, &new_async, "insert into t values (10)", nullptr, QALX_MODE_ASYNC, 0, 0), 0);
    short reused = second;

    ASSERT_EQ(QALXint_clear_async(&old_async), 0);
    // The new work was neither waited for nor cleared: it still runs, and its
    // statement id is still taken.
    EXPECT_EQ(test(IdList({new_async}), 0), QALX_SQL_NOT_COMPLETE);
    // (On another database: the worker's connection is busy waiting.)
    exec("set schema memory");
    short other = prepare("select 1");
    EXPECT_NE(other, reused);
    QALXint_clear(&other, nullptr, QALX_MODE_SYNC);
    exec("set schema worker");

    release_lock();
    EXPECT_EQ(test(IdList({new_async}), 1), 0);
    ASSERT_EQ(QALXint_clear_async(&new_async), 0);
    other = prepare("select n from t");
    EXPECT_EQ(other, reused); // free again with its own async id
    QALXint_clear(&other, nullptr, QALX_MODE_SYNC);
}

TEST_F(AsyncTest, SynchronousErrorDuringAsyncWorkIsFiledUnderItsOwnSchema)
{
    exec("create schema other in 'other.db'");
    exec("create superschema both (other, worker)");
    char name[QALX_NAME_SIZE];

    // Work on "worker" that waits for the lock, and more queued behind it.
    short id = prepare("insert into t values (7)");
    hold_lock();
    int first = -1, second = -1;
    ASSERT_EQ(QALXint_execute(&id, &first, nullptr, QALX_MODE_ASYNC, 1, 0), 0);
    ASSERT_EQ(QALXint_execute(&id, &second, nullptr, QALX_MODE_ASYNC, 1, 0), 0);
    ASSERT_EQ(QALXget_current_stmt_schema_name(name), 0);
    EXPECT_STREQ(name, "worker");
    // Earlier tests of this program may have left an error of "worker".
    ASSERT_EQ(QALXint_report_superschema_error("both"), 0);
    qalca worker_before = QALXget_superschema_error()[1].schema_ca;

    // Meanwhile a statement on "other" fails at once.
    exec("default schema other");
    short bad = -1;
    EXPECT_EQ(QALXint_prepare(&bad, "select nosuch from nowhere", 1, 0), QALX_E_SQL);
    ASSERT_EQ(QALXget_current_stmt_schema_name(name), 0);
    EXPECT_STREQ(name, "other");

    exec("default schema holder");
    exec("commit");
    EXPECT_EQ(test(IdList({first, second}), 1), 0);
    // The work ending on its thread changes nothing the caller sees: the
    // commit on "holder" was the caller's last statement.
    ASSERT_EQ(QALXget_current_stmt_schema_name(name), 0);
    EXPECT_STREQ(name, "holder");

    ASSERT_EQ(QALXint_report_superschema_error("both"), 0);
    const QALXsuperschema_error *records = QALXget_superschema_error();
    EXPECT_STREQ(records[0].name, "other");
    EXPECT_EQ(records[0].schema_ca.sqlcode, QALX_E_SQL);
    EXPECT_NE(std::string(records[0].schema_ca.sqlerrmc).find("nowhere"), std::string::npos);
    EXPECT_STREQ(records[1].name, "worker");
    EXPECT_EQ(records[1].schema_ca.sqlcode, worker_before.sqlcode) << records[1].schema_ca.sqlerrmc;
    EXPECT_STREQ(records[1].schema_ca.sqlerrmc, worker_before.sqlerrmc);
    QALXint_clear_async(&first);
    QALXint_clear_async(&second);
    QALXint_clear(&id, nullptr, QALX_MODE_SYNC);
}

// Synchronous fetches take their turn without a lock when nothing is queued
// on the statement, and wait for it when something is: mixed with
// asynchronous ones they still get the rows in call order, while another
// statement of the same database is fetched at the same time (the native
// build of this test also runs under ThreadSanitizer).
TEST_F(AsyncTest, SynchronousAndAsynchronousFetchesKeepCallOrder)
{
    exec("create table many(n integer)");
    exec("insert into many with recursive c(x) as (select 1 union all select x + 1 from c where x < 400) select x from c");
    short id = prepare("select n from many order by n");
    short other = prepare("select n from many order by n desc");
    ASSERT_EQ(QALXint_execute(&id, nullptr, nullptr, QALX_MODE_SYNC, 1, 0), 0) << last_error_text();
    ASSERT_EQ(QALXint_execute(&other, nullptr, nullptr, QALX_MODE_SYNC, 1, 0), 0) << last_error_text();
    const int per_round = 40; // half of them asynchronous: at most 20 async ids at once
    int next = 1, other_next = 400;
    Descriptor other_row;
    ASSERT_EQ(other_row.describe(other, QALX_DESCRIBE_OUTPUT), 0);
    while (next <= 400) {
        std::vector<Descriptor> rows(per_round);
        std::vector<int> async_ids;
        for (int i = 0; i < per_round; ++i) {
            ASSERT_EQ(rows[static_cast<std::size_t>(i)].describe(id, QALX_DESCRIBE_OUTPUT), 0);
            if (i % 2 == 0) {
                int a = -1;
                ASSERT_EQ(QALXint_fetch(id, &a, &rows[static_cast<std::size_t>(i)].da, 0, QALX_MODE_ASYNC), 0);
                async_ids.push_back(a);
            } else {
                ASSERT_EQ(QALXint_fetch(id, nullptr, &rows[static_cast<std::size_t>(i)].da, 0, QALX_MODE_SYNC), 0)
                    << last_error_text();
            }
            ASSERT_EQ(QALXint_fetch(other, nullptr, &other_row.da, 0, QALX_MODE_SYNC), 0) << last_error_text();
            EXPECT_EQ(other_row.integer(0), other_next--);
        }
        EXPECT_EQ(test(IdList("all"), 1), 0);
        for (int i = 0; i < per_round; ++i)
            EXPECT_EQ(rows[static_cast<std::size_t>(i)].integer(0), next + i) << "fetch " << i << " of the round";
        for (int &a : async_ids)
            ASSERT_EQ(QALXint_clear_async(&a), 0);
        next += per_round;
    }
    Descriptor end;
    ASSERT_EQ(end.describe(id, QALX_DESCRIBE_OUTPUT), 0);
    EXPECT_EQ(QALXint_fetch(id, nullptr, &end.da, 0, QALX_MODE_SYNC), QALX_SQL_NOT_FOUND);
    QALXint_clear(&id, nullptr, QALX_MODE_SYNC);
    QALXint_clear(&other, nullptr, QALX_MODE_SYNC);
}

// Work still running could end a transaction meanwhile, so while it runs no
// statement counts as staying in the process; once it is done (cleared or
// not) a change inside an open transaction stays again.
TEST_F(AsyncTest, ReachCountsWorkOnlyWhileItRuns)
{
    exec("create schema other");
    exec("default schema other");
    exec("create table u(n integer)");
    exec("begin");
    short mine = prepare("insert into u values (1)");
    auto reach = [&] {
        sqlda d{0, 1, nullptr};
        EXPECT_EQ(QALXint_describe(mine, &d, QALX_DESCRIBE_REACH), 0);
        return d.sqld;
    };
    EXPECT_EQ(reach(), 0);
    exec("default schema worker");
    short id = prepare("insert into t values (4)");
    hold_lock();
    int async_id = -1;
    ASSERT_EQ(QALXint_execute(&id, &async_id, nullptr, QALX_MODE_ASYNC, 1, 0), 0);
    EXPECT_EQ(reach(), 1) << "work still running";
    release_lock();
    EXPECT_EQ(test(IdList({async_id}), 1), 0);
    EXPECT_EQ(reach(), 0) << "done, not yet cleared";
    ASSERT_EQ(QALXint_clear_async(&async_id), 0);
    EXPECT_EQ(reach(), 0);
    QALXint_clear(&id, nullptr, QALX_MODE_SYNC);
    QALXint_clear(&mine, nullptr, QALX_MODE_SYNC);
    exec("default schema other");
    exec("rollback");
}
