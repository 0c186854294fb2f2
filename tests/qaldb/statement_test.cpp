// Statements: ids, the two-call describe, execution, fetching every type
// with NULLs, parameter binding by type, truncation and errors.
#include "qaldb_fixture.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cmath>

namespace {

// Gives each test an empty table with one column for every SQL type it binds or fetches. The tests
// rely on the column order and on the declared sizes, such as varchar(4) and decimal(10,2), so a
// change to the table changes their expected lengths and positions.
class StatementTest : public QaldbTest {
protected:
    // The base fixture has to be set up first, because exec already runs a statement through the
    // interface.
    void SetUp() override
    {
        QaldbTest::SetUp();
        exec("create table every(c char(10), v varchar(4), d decimal(10,2), i integer, s smallint, r real, "
             "f double precision, t timestamp, b blob)");
    }
    // Takes the id by reference because QALXint_clear writes -1 back into it. A test that needs
    // the old number must copy it before calling this.
    void clear(short &id) { EXPECT_EQ(QALXint_clear(&id, nullptr, QALX_MODE_SYNC), 0); }
};

} // namespace

TEST_F(StatementTest, DescribeGivesTypesLengthsAndNamesInTwoCalls)
{
    short id = prepare("select c, v, d, i, s, r, f, t, b, i + 1 as expr, count(*), avg(i), count(*) as n from every");
    sqlda da{};
    // With no room for columns, the first call only reports in sqld how many there are, 13, and
    // leaves sqlvar null. A caller uses that count to size the array for the second call.
    da.sqln = 0;
    ASSERT_EQ(QALXint_describe(id, &da, QALX_DESCRIBE_OUTPUT), 0);
    EXPECT_EQ(da.sqld, 13);
    EXPECT_EQ(da.sqlvar, nullptr);

    Descriptor out;
    ASSERT_EQ(out.describe(id, QALX_DESCRIBE_OUTPUT), 0);
    // A decimal(10,2) has length 13, since it travels as text: the longest value, -12345678.90,
    // takes 12 characters. The table is empty, but the aggregates still yield one row. In it n is
    // 0 and so becomes an integer, while i + 1 is NULL, which tells nothing, and falls back to
    // text of 255. avg(i) is NULL as well and is described as a double all the same.
    struct Expect {
        const char *name;
        short type, len, scale;
    } expect[] = {
        {"c", QALX_SQL_CHAR, 10, QALX_NO_SCALE},      {"v", QALX_SQL_CHAR, 4, QALX_NO_SCALE},
        {"d", QALX_SQL_DECIMAL, 13, 2},               {"i", QALX_SQL_INTEGER, 4, QALX_NO_SCALE},
        {"s", QALX_SQL_SMALLINT, 2, QALX_NO_SCALE},   {"r", QALX_SQL_REAL, 4, QALX_NO_SCALE},
        {"f", QALX_SQL_DOUBLE, 8, QALX_NO_SCALE},     {"t", QALX_SQL_TIMESTAMP, 8, QALX_NO_SCALE},
        {"b", QALX_SQL_BINARY, 255, QALX_NO_SCALE},   {"expr", QALX_SQL_CHAR, 255, QALX_NO_SCALE},
        {"count(*)", QALX_SQL_INTEGER, 4, QALX_NO_SCALE}, {"avg(i)", QALX_SQL_DOUBLE, 8, QALX_NO_SCALE},
        {"n", QALX_SQL_INTEGER, 4, QALX_NO_SCALE}, // renamed: its first row's value tells
    };
    for (std::size_t i = 0; i < 13; ++i) {
        SCOPED_TRACE(expect[i].name);
        EXPECT_EQ(out.name(i), expect[i].name);
        EXPECT_EQ(out.vars[i].sqltype, expect[i].type);
        EXPECT_EQ(out.vars[i].sqllen, expect[i].len);
        EXPECT_EQ(out.vars[i].sqlscale, expect[i].scale);
        // Every column is reported as nullable, computed ones and counts included.
        EXPECT_EQ(out.vars[i].sqlnull, 1);
    }
    Descriptor in;
    // A statement without markers can be described for input too, and the answer is a count of 0,
    // not an error.
    ASSERT_EQ(in.describe(id, QALX_DESCRIBE_INPUT), 0);
    EXPECT_EQ(in.da.sqld, 0);
    clear(id);
    EXPECT_EQ(id, -1);
}

// Sends one row of values and one row of NULLs through the same prepared insert, then reads both
// back, so that binding and fetching are checked against each other for each type.
TEST_F(StatementTest, EveryTypeRoundTripsThroughParametersAndFetch)
{
    short ins = prepare("insert into every values (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    Descriptor in;
    ASSERT_EQ(in.describe(ins, QALX_DESCRIBE_INPUT), 0);
    ASSERT_EQ(in.da.sqld, 9);
    // The markers take the types of the columns they are inserted into.
    const short types[] = {QALX_SQL_CHAR,  QALX_SQL_CHAR,   QALX_SQL_DECIMAL,   QALX_SQL_INTEGER, QALX_SQL_SMALLINT,
                           QALX_SQL_REAL,  QALX_SQL_DOUBLE, QALX_SQL_TIMESTAMP, QALX_SQL_BINARY};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(in.vars[static_cast<std::size_t>(i)].sqltype, types[i]) << "parameter " << i;

    std::strcpy(in.vars[0].sqldata, "Smith");
    std::strcpy(in.vars[1].sqldata, "ab");
    // Decimals are passed as text. The scale of 2 is applied on the way, so 1234.5 comes back as
    // 1234.50.
    std::strcpy(in.vars[2].sqldata, "1234.5");
    int i4 = -2000000000;
    std::memcpy(in.vars[3].sqldata, &i4, 4);
    short i2 = -32000;
    std::memcpy(in.vars[4].sqldata, &i2, 2);
    float r = 0.1f;
    std::memcpy(in.vars[5].sqldata, &r, 4);
    double f = 1.0 / 3.0;
    std::memcpy(in.vars[6].sqldata, &f, 8);
    ASSERT_EQ(QALXascii_to_datetime(in.vars[7].sqldata, "1995-12-01:13:45:00", QALX_DATETIME_FORMAT), nullptr);
    // Binary data has no terminator, so sqllen gives the number of bytes to bind. The zero in the
    // middle would end the value after one byte if it were treated as a string.
    in.vars[8].sqllen = 3;
    std::memcpy(in.vars[8].sqldata, "\x01\x00\xff", 3);
    // An indicator of 0 says that the value in sqldata counts. Below, -1 makes the parameter NULL
    // although the old values are still in the buffers.
    for (int &ind : in.indicators)
        ind = 0;
    ASSERT_SQL_OK(QALXint_execute(&ins, nullptr, &in.da, QALX_MODE_SYNC, 1, 0));
    // sqlerrd[2] holds the number of rows the statement changed.
    EXPECT_EQ(QALXget_qalca()->sqlerrd[2], 1);

    // And a row of NULLs: every indicator negative.
    for (int &ind : in.indicators)
        ind = -1;
    ASSERT_SQL_OK(QALXint_execute(&ins, nullptr, &in.da, QALX_MODE_SYNC, 1, 0));
    clear(ins);

    // "c is null" is 0 for the first row and 1 for the row of NULLs, so the row with values is
    // sure to come first.
    short sel = prepare("select * from every order by c is null");
    Descriptor out;
    ASSERT_EQ(out.describe(sel, QALX_DESCRIBE_OUTPUT), 0);
    ASSERT_SQL_OK(QALXint_execute(&sel, nullptr, nullptr, QALX_MODE_SYNC, 1, 0));
    ASSERT_EQ(QALXint_fetch(sel, nullptr, &out.da, 0, QALX_MODE_SYNC), 0) << last_error_text();
    EXPECT_EQ(out.text(0), "Smith");
    EXPECT_EQ(out.text(1), "ab");
    EXPECT_EQ(out.text(2), "1234.50");
    EXPECT_EQ(out.integer(3), -2000000000);
    // sqldata points to raw bytes, so numbers are copied out with memcpy, which needs no
    // particular alignment.
    short s2;
    std::memcpy(&s2, out.vars[4].sqldata, 2);
    EXPECT_EQ(s2, -32000);
    float r2;
    std::memcpy(&r2, out.vars[5].sqldata, 4);
    EXPECT_FLOAT_EQ(r2, 0.1f);
    double f2;
    std::memcpy(&f2, out.vars[6].sqldata, 8);
    EXPECT_DOUBLE_EQ(f2, 1.0 / 3.0);
    char when[80];
    ASSERT_EQ(QALXdatetime_to_ascii(out.vars[7].sqldata, when, QALX_DATETIME_FORMAT), 0);
    EXPECT_STREQ(when, "1995-12-01:13:45:00");
    EXPECT_EQ(std::memcmp(out.vars[8].sqldata, "\x01\x00\xff", 3), 0);
    for (std::size_t i = 0; i < 9; ++i)
        EXPECT_EQ(out.indicators[i], 0) << "column " << i;

    // This reads the row of NULLs into the same descriptor, so the indicators must change from 0
    // for all nine columns.
    ASSERT_EQ(QALXint_fetch(sel, nullptr, &out.da, 0, QALX_MODE_SYNC), 0);
    for (std::size_t i = 0; i < 9; ++i)
        EXPECT_TRUE(out.is_null(i)) << "column " << i;
    // The end is asked for twice on purpose. SQLite itself would start the query over on a further
    // step after the last row, so the interface has to remember that the cursor is finished until
    // the next execute.
    EXPECT_EQ(QALXint_fetch(sel, nullptr, &out.da, 0, QALX_MODE_SYNC), QALX_SQL_NOT_FOUND);
    EXPECT_EQ(QALXint_fetch(sel, nullptr, &out.da, 0, QALX_MODE_SYNC), QALX_SQL_NOT_FOUND);

    // Executing again starts the cursor over.
    ASSERT_SQL_OK(QALXint_execute(&sel, nullptr, nullptr, QALX_MODE_SYNC, 1, 0));
    ASSERT_EQ(QALXint_fetch(sel, nullptr, &out.da, 0, QALX_MODE_SYNC), 0);
    EXPECT_EQ(out.text(0), "Smith");
    clear(sel);
}

TEST_F(StatementTest, StoredDateTimeForms)
{
    // The stored form is pasted into the insert as it stands, so quoted cases are stored as text
    // and bare numbers as numbers. 818171100 is 9469 days of 86400 seconds plus 49500 seconds,
    // which gives 5 December 1995, 13:45. A fraction of a second is dropped, and a date without a
    // time means midnight. A day that does not exist, such as 30 February, is refused and not
    // moved into March.
    struct Case {
        const char *stored;
        const char *shown; // empty: the fetch fails
    } cases[] = {
        {"'1995-12-01 13:45:00'", "1995-12-01:13:45:00"},
        {"'1995-12-01T13:45:00.250Z'", "1995-12-01:13:45:00"},
        {"'1995-12-01'", "1995-12-01:00:00:00"},
        {"818171100", "1995-12-05:13:45:00"},      // seconds since 1970
        {"-86400", "1969-12-31:00:00:00"},
        {"'yesterday'", ""},
        {"'1995-02-30 00:00:00'", ""},
    };
    short id = -1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        // The query has no where clause, so the row of the case before must go or it would be
        // fetched first.
        exec("delete from every");
        exec(std::string("insert into every(t) values (") + c.stored + ")");
        id = prepare("select t from every");
        Descriptor out;
        ASSERT_EQ(out.describe(id, QALX_DESCRIBE_OUTPUT), 0);
        ASSERT_SQL_OK(QALXint_execute(&id, nullptr, nullptr, QALX_MODE_SYNC, 1, 0));
        // The engine stores any of these values without complaint. A bad one is found only when it
        // is converted, so the error is expected from the fetch and not from the insert or the
        // execute.
        int rc = QALXint_fetch(id, nullptr, &out.da, 0, QALX_MODE_SYNC);
        if (c.shown[0] == '\0') {
            EXPECT_EQ(rc, QALX_E_DATETIME);
        } else {
            ASSERT_EQ(rc, 0) << last_error_text();
            char text[80];
            ASSERT_EQ(QALXdatetime_to_ascii(out.vars[0].sqldata, text, QALX_DATETIME_FORMAT), 0);
            EXPECT_STREQ(text, c.shown);
        }
        clear(id);
    }
}

TEST_F(StatementTest, MarkersTakeTheTypeOfTheColumnTheyAreComparedWith)
{
    // The marker may stand on either side of the comparison, the column may carry a table alias,
    // and a named marker such as :rate counts like a question mark. A limit takes an integer. In
    // the last case only the third question mark is a marker: the first is in a comment and the
    // second in a quoted string, so one smallint is expected.
    struct Case {
        const char *text;
        std::vector<short> types;
    } cases[] = {
        {"select * from every where i = ?", {QALX_SQL_INTEGER}},
        {"select * from every where ? < f and c like ?", {QALX_SQL_DOUBLE, QALX_SQL_CHAR}},
        {"select * from every e where e.s between ? and ?", {QALX_SQL_SMALLINT, QALX_SQL_SMALLINT}},
        {"select * from every where d in (?, ?) limit ?", {QALX_SQL_DECIMAL, QALX_SQL_DECIMAL, QALX_SQL_INTEGER}},
        {"update every set t = ?, r = :rate where c = ?", {QALX_SQL_TIMESTAMP, QALX_SQL_REAL, QALX_SQL_CHAR}},
        {"insert into every (i, c) values (?, ?)", {QALX_SQL_INTEGER, QALX_SQL_CHAR}},
        {"select ? + 1", {QALX_SQL_CHAR}}, // nothing to compare with: text
        {"select * from every /* c = ? */ where 'i = ?' <> c and s = ?", {QALX_SQL_SMALLINT}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        short id = prepare(c.text);
        Descriptor in;
        ASSERT_EQ(in.describe(id, QALX_DESCRIBE_INPUT), 0);
        // The counts must agree before the loop, which would otherwise read past the columns
        // described.
        ASSERT_EQ(static_cast<std::size_t>(in.da.sqld), c.types.size());
        for (std::size_t i = 0; i < c.types.size(); ++i)
            EXPECT_EQ(in.vars[i].sqltype, c.types[i]) << "parameter " << i;
        clear(id);
    }
}

TEST_F(StatementTest, TextIsCutToTheDescribedLengthWithoutOverrun)
{
    // The engine keeps longer text than the declared length.
    exec("insert into every(v, d) values ('abcdefgh', 5.25)");
    short id = prepare("select v, d from every");
    Descriptor out;
    ASSERT_EQ(out.describe(id, QALX_DESCRIBE_OUTPUT), 0);
    ASSERT_EQ(out.vars[0].sqllen, 4);
    ASSERT_SQL_OK(QALXint_execute(&id, nullptr, nullptr, QALX_MODE_SYNC, 1, 0));
    ASSERT_EQ(QALXint_fetch(id, nullptr, &out.da, 0, QALX_MODE_SYNC), 0);
    EXPECT_EQ(out.text(0), "abcd");
    // An indicator above 0 means that the text was cut, and gives the length before the cut: 8
    // here, with 4 characters delivered.
    EXPECT_EQ(out.indicators[0], 8); // the full length
    // Bytes 0 to 3 hold the text and byte 4 the terminator, so byte 5 must still have its fill
    // value.
    EXPECT_EQ(out.buffers[0][5], '\x7f'); // nothing written past len + 1
    EXPECT_EQ(out.text(1), "5.25");
    EXPECT_EQ(out.indicators[1], 0);
    // The fetch itself returns 0, so this warning flag and the indicator are what tell the caller
    // that the text was cut.
    EXPECT_EQ(QALXget_qalca()->sqlwarn[1], 'W');
    clear(id);

    // A number is never cut: one that needs more digits than described fails.
    exec("delete from every");
    // With two decimals this value is 12345678901234.50, 17 characters against the described 13.
    // Cutting it would give a different number, hence an error where text only gets a warning.
    exec("insert into every(d) values (12345678901234.5)");
    id = prepare("select d from every");
    ASSERT_EQ(out.describe(id, QALX_DESCRIBE_OUTPUT), 0);
    ASSERT_SQL_OK(QALXint_execute(&id, nullptr, nullptr, QALX_MODE_SYNC, 1, 0));
    EXPECT_EQ(QALXint_fetch(id, nullptr, &out.da, 0, QALX_MODE_SYNC), QALX_E_OVERFLOW);
    // 13 characters and a terminator fill bytes 0 to 13, so byte 14 must be untouched even though
    // the fetch failed.
    EXPECT_EQ(out.buffers[0][14], '\x7f');
    clear(id);
}

TEST_F(StatementTest, NonQueryOutcomes)
{
    exec("insert into every(i) values (1)");
    // An update or delete that matches no row reports the same code as a fetch past the last row.
    // A create statement changes no rows either, but returns 0. The cases share the single row
    // inserted above, so the first update has to run while i is still 1.
    struct Case {
        const char *text;
        int sqlcode;
    } cases[] = {
        {"update every set i = 2 where i = 1", 0},
        {"update every set i = 3 where i = 99", QALX_SQL_NOT_FOUND},
        {"delete from every where i = 99", QALX_SQL_NOT_FOUND},
        {"create table other(x)", 0},
        {"create index every_i on every(i)", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        short id = prepare(c.text);
        EXPECT_EQ(QALXint_execute(&id, nullptr, nullptr, QALX_MODE_SYNC, 1, 0), c.sqlcode);
        clear(id);
    }
    // The id passed in is not used to find a statement: -5 is accepted, and the call leaves -1
    // because no statement stays behind for the caller to clear.
    short id = -5;
    EXPECT_EQ(QALXint_execute_immediate(&id, nullptr, "delete from every where i = 42", nullptr, QALX_MODE_SYNC, 0, 0),
              QALX_SQL_NOT_FOUND);
    EXPECT_EQ(id, -1);
}

TEST_F(StatementTest, EngineErrorsBecomeNegativeSqlcodesWithTheEngineText)
{
    short id = -1;
    // The engine looks up column names when it compiles the statement, so the error comes from
    // prepare and nothing has to be executed.
    EXPECT_EQ(QALXint_prepare(&id, "select nope from every", 1, 0), QALX_E_SQL);
    EXPECT_EQ(QALXget_sqlcode(), QALX_E_SQL);
    const qalca *ca = QALXget_qalca();
    EXPECT_NE(std::string(ca->sqlerrmc).find("no such column: nope"), std::string::npos) << ca->sqlerrmc;
    EXPECT_EQ(ca->sqlerrml, static_cast<short>(std::strlen(ca->sqlerrmc)));
    // Positions count from 1. "select " takes 7 characters, so the unknown name starts at 8.
    EXPECT_EQ(ca->sqlerrpos, 8); // "nope" begins at the 8th character
    // The second area keeps the engine's own error number with its sign reversed, beside the
    // interface's general QALX_E_SQL.
    EXPECT_EQ(QALXget_dbca()->sqlcode, -1); // SQLITE_ERROR

    std::string box = last_error_text();
    EXPECT_NE(box.find("QALX_E_SQL (0x8a948002)"), std::string::npos) << box;
    EXPECT_NE(box.find("select nope from every"), std::string::npos) << box;
    EXPECT_NE(box.find("no such column: nope"), std::string::npos) << box;
    // Every line of the box is 79 characters.
    std::size_t start = 0;
    while (start < box.size()) {
        std::size_t end = box.find('\n', start);
        // Besides requiring a newline after the last line, this stops the loop. With npos, end + 1
        // would wrap to 0 and the scan would start again from the top.
        ASSERT_NE(end, std::string::npos);
        EXPECT_EQ(end - start, 79u) << box.substr(start, end - start);
        start = end + 1;
    }

    // A constraint violation at execute time.
    exec("create table u(k integer primary key)");
    exec("insert into u values (1)");
    // The statement compiles, so prepare succeeds and the duplicate key is found only when it
    // runs.
    short ins = prepare("insert into u values (1)");
    EXPECT_EQ(QALXint_execute(&ins, nullptr, nullptr, QALX_MODE_SYNC, 1, 0), QALX_E_SQL);
    EXPECT_NE(std::string(QALXget_qalca()->sqlerrmc).find("UNIQUE constraint failed"), std::string::npos);
    // This is SQLite's extended code, which adds detail to the basic one: 1555 is 19, the general
    // constraint error, plus 6 * 256.
    EXPECT_EQ(QALXget_dbca()->sqlcode, -1555); // SQLITE_CONSTRAINT_PRIMARYKEY
    clear(ins);

    // Setting the sqlcode to 0 also resets what the error box is made from, so the text of the
    // constraint error must not show up again.
    QALXint_set_sqlcode(0);
    EXPECT_EQ(QALXget_sqlcode(), 0);
    EXPECT_EQ(last_error_text(), "No error.");
}

TEST_F(StatementTest, ErrorBoxOfALongStatementStaysSmall)
{
    // The blanks push the unknown name far beyond the part of the statement that fits in the box.
    // The box has to shorten the statement, marked by the dots, and still carry the engine's
    // message whole.
    std::string text = "select " + std::string(30000, ' ') + "nope from every";
    short id = -1;
    EXPECT_EQ(QALXint_prepare(&id, text.c_str(), 1, 0), QALX_E_SQL);
    std::string box = last_error_text();
    EXPECT_LT(box.size(), 20000u);
    EXPECT_NE(box.find(" ...   "), std::string::npos);
    EXPECT_NE(box.find("no such column: nope"), std::string::npos);
}

TEST_F(StatementTest, MisuseIsRefused)
{
    short id = prepare("select i from every");
    Descriptor out;
    ASSERT_EQ(out.describe(id, QALX_DESCRIBE_OUTPUT), 0);
    // A statement that is prepared but not executed has no cursor to read from. After the close
    // below, the same fetch gives the same code.
    EXPECT_EQ(QALXint_fetch(id, nullptr, &out.da, 0, QALX_MODE_SYNC), QALX_E_NOT_PREPARED);
    ASSERT_SQL_OK(QALXint_execute(&id, nullptr, nullptr, QALX_MODE_SYNC, 1, 0));
    EXPECT_EQ(QALXint_fetch(id, nullptr, nullptr, 0, QALX_MODE_SYNC), QALX_E_BAD_DESCRIPTOR);
    // Closing ends the cursor but keeps the statement, so the id stays valid for the calls that
    // follow until it is cleared.
    ASSERT_EQ(QALXint_close(id, nullptr, QALX_MODE_SYNC), 0);
    EXPECT_EQ(QALXint_fetch(id, nullptr, &out.da, 0, QALX_MODE_SYNC), QALX_E_NOT_PREPARED);
    EXPECT_EQ(QALXint_execute(&id, nullptr, nullptr, 3, 1, 0), QALX_E_BAD_ARGUMENT); // no such mode
    EXPECT_EQ(QALXint_execute(&id, nullptr, nullptr, QALX_MODE_ASYNC, 1, 0), QALX_E_BAD_ARGUMENT); // async without id
    clear(id);
    // 0 is within the range of ids but belongs to no statement now, and the same goes for 99
    // below. Both are refused as bad ids, not as bad arguments.
    short stale = 0;
    EXPECT_EQ(QALXint_execute(&stale, nullptr, nullptr, QALX_MODE_SYNC, 1, 0), QALX_E_BAD_STMT_ID);
    EXPECT_EQ(QALXint_describe(99, &out.da, QALX_DESCRIBE_OUTPUT), QALX_E_BAD_STMT_ID);
    // Prepare takes exactly one statement. The second one is an error and is not silently dropped.
    EXPECT_EQ(QALXint_prepare(&stale, "select 1; select 2", 1, 0), QALX_E_BAD_ARGUMENT);

    short with_param = prepare("select * from every where i = ?");
    // A statement with markers needs an input descriptor. Without one the execute is refused, and
    // the marker is not taken as NULL.
    EXPECT_EQ(QALXint_execute(&with_param, nullptr, nullptr, QALX_MODE_SYNC, 1, 0), QALX_E_BAD_DESCRIPTOR);
    clear(with_param);

    // This has to be the last check, because after terminate even a correct statement is refused
    // as not initialized.
    QALXterminate();
    EXPECT_EQ(QALXint_prepare(&stale, "select 1", 1, 0), QALX_E_NOT_INITIALIZED);
}

TEST_F(StatementTest, IdsIndexATableOfOneHundred)
{
    QALXparameters p;
    ASSERT_EQ(QALXget_parameters(&p), 0);
    ASSERT_EQ(p.max_statements, 100);
    std::vector<short> ids;
    // Nothing is cleared in this loop, so the table is full after it. The bounds check each id as
    // an index from 0 to 99.
    for (int i = 0; i < p.max_statements; ++i) {
        short id = -1;
        ASSERT_EQ(QALXint_prepare(&id, "select 1", 1, 0), 0);
        ASSERT_GE(id, 0);
        ASSERT_LT(id, 100);
        ids.push_back(id);
    }
    std::vector<short> sorted = ids;
    std::sort(sorted.begin(), sorted.end());
    // In sorted order equal ids would be neighbours, and unique returns the end only if it found
    // none to remove.
    EXPECT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end());
    short extra = -1;
    EXPECT_EQ(QALXint_prepare(&extra, "select 1", 1, 0), QALX_E_NO_STMT_SLOT);
    // Copied first, because clear sets ids[42] to -1. With the other 99 ids still in use, the
    // freed number is the only one the next prepare can return.
    short freed = ids[42];
    clear(ids[42]);
    ASSERT_EQ(QALXint_prepare(&extra, "select 1", 1, 0), 0);
    EXPECT_EQ(extra, freed);
}

TEST_F(StatementTest, OutOfRangeNumbersAndNullsWithoutIndicator)
{
    // The engine stores 5000000000 in an integer column although it exceeds the 2147483647 that
    // the 4-byte host type can hold. The value therefore goes in without an error and fails only
    // when it is fetched.
    exec("insert into every(i, s) values (5000000000, 70000)");
    exec("insert into every(i) values (null)");
    short id = prepare("select i from every order by i is null");
    Descriptor out;
    ASSERT_EQ(out.describe(id, QALX_DESCRIBE_OUTPUT), 0);
    ASSERT_SQL_OK(QALXint_execute(&id, nullptr, nullptr, QALX_MODE_SYNC, 1, 0));
    EXPECT_EQ(QALXint_fetch(id, nullptr, &out.da, 0, QALX_MODE_SYNC), QALX_E_OVERFLOW);
    out.vars[0].sqlind = nullptr;
    // The failed fetch has still used up its row, so this one reads the NULL, which the ordering
    // placed second. With no indicator to report it through, the NULL is an error and not a zero.
    EXPECT_EQ(QALXint_fetch(id, nullptr, &out.da, 0, QALX_MODE_SYNC), QALX_E_NULL_NO_INDICATOR);
    clear(id);
}

TEST_F(StatementTest, SelectEntryPrintsRows)
{
    exec("insert into every(c, i) values ('x', 1)");
    g_printed.clear();
    ASSERT_EQ(QALXint_select("select c, i from every", collect_printed), 0);
    // Each column prints as its name and value on a line of its own, and an empty line ends the
    // row.
    EXPECT_EQ(g_printed, "c: x\ni: 1\n\n");
}

TEST_F(StatementTest, ColumnsWithoutADeclaredTypeTakeTheTypeOfTheirFirstValue)
{
    exec("create table people(name text)");
    exec("insert into people values ('ann'); insert into people values ('bob'); insert into people values ('cy')");
    // Where the engine has no declared type, the first row's value decides. 1 << 40 is
    // 1099511627776, too big for a 4-byte integer, so it is described as a decimal with scale 0
    // and fetched as text. A blob value falls back to text like a NULL. For max(i) + 1 the table
    // is empty, so the value is NULL.
    struct Case {
        const char *statement;
        short type, len, scale;
        const char *value; // fetched, as text; null: not fetched
    } cases[] = {
        {"select 1+1 as two", QALX_SQL_INTEGER, 4, QALX_NO_SCALE, "2"},
        {"select count(*) as people from people", QALX_SQL_INTEGER, 4, QALX_NO_SCALE, "3"},
        {"select count(*) from people", QALX_SQL_INTEGER, 4, QALX_NO_SCALE, "3"},
        {"select 2.5 * 2 as x", QALX_SQL_DOUBLE, 8, QALX_NO_SCALE, "5"},
        {"values (7)", QALX_SQL_INTEGER, 4, QALX_NO_SCALE, "7"},
        {"with w(n) as (select 40 + 2) select n from w", QALX_SQL_INTEGER, 4, QALX_NO_SCALE, "42"},
        {"select 1 << 40 as big", QALX_SQL_DECIMAL, 22, 0, "1099511627776"},
        {"select 'a' || 'b' as ab", QALX_SQL_CHAR, 255, QALX_NO_SCALE, "ab"},
        {"select upper(name) from people", QALX_SQL_CHAR, 255, QALX_NO_SCALE, "ANN"},
        {"select x'00' as b", QALX_SQL_CHAR, 255, QALX_NO_SCALE, nullptr},
        // The engine cannot tell: no row, or a NULL.
        {"select 1+1 as two from people where 0", QALX_SQL_CHAR, 255, QALX_NO_SCALE, nullptr},
        {"select null as none", QALX_SQL_CHAR, 255, QALX_NO_SCALE, nullptr},
        {"select max(i) + 1 from every", QALX_SQL_CHAR, 255, QALX_NO_SCALE, nullptr},
        // Not a query that only reads: never run to describe it.
        {"insert into people values ('dee') returning 1+1 as two", QALX_SQL_CHAR, 255, QALX_NO_SCALE, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.statement);
        short id = prepare(c.statement);
        Descriptor out;
        ASSERT_EQ(out.describe(id, QALX_DESCRIBE_OUTPUT), 0);
        ASSERT_EQ(out.da.sqld, 1);
        EXPECT_EQ(out.vars[0].sqltype, c.type);
        EXPECT_EQ(out.vars[0].sqllen, c.len);
        EXPECT_EQ(out.vars[0].sqlscale, c.scale);
        // A null value also keeps the insert with a returning clause from being executed, on which
        // the count at the end depends.
        if (c.value) {
            ASSERT_SQL_OK(QALXint_execute(&id, nullptr, nullptr, QALX_MODE_SYNC, 1, 0));
            ASSERT_SQL_OK(QALXint_fetch(id, nullptr, &out.da, 0, QALX_MODE_SYNC));
            std::string got;
            if (c.type == QALX_SQL_INTEGER)
                got = std::to_string(out.integer(0));
            else if (c.type == QALX_SQL_DOUBLE) {
                double d;
                std::memcpy(&d, out.vars[0].sqldata, sizeof d);
                // The double is brought to a whole number first, since to_string would give
                // 5.000000 and not the expected 5.
                got = std::to_string(static_cast<long long>(d));
            } else
                got = out.text(0);
            EXPECT_EQ(got, c.value);
        }
        clear(id);
    }
    // Describing ran nothing: the insert happened only if executed.
    short id = prepare("select count(*) from people");
    Descriptor out;
    ASSERT_EQ(out.describe(id, QALX_DESCRIBE_OUTPUT), 0);
    ASSERT_SQL_OK(QALXint_execute(&id, nullptr, nullptr, QALX_MODE_SYNC, 1, 0));
    ASSERT_SQL_OK(QALXint_fetch(id, nullptr, &out.da, 0, QALX_MODE_SYNC));
    // The three people inserted at the start are still the only ones, so describing the insert of
    // 'dee' did not run it.
    EXPECT_EQ(out.integer(0), 3);
    clear(id);
}

namespace {

// Whether a statement can reach another process before a later one: the
// batch utility holds its output back only for those that cannot.
TEST_F(StatementTest, ReachTellsWhatAnotherProcessCouldSee)
{
    struct Case {
        const char *before; // run first, or null
        const char *text;
        short reach;
    };
    const Case cases[] = {
        {nullptr, "select c from every", 0},
        {nullptr, "with x as (select 1) select * from x", 0},
        {nullptr, "insert into every(i) values (1)", 1}, // committed at once
        {nullptr, "begin", 1},
        {"begin", "insert into every(i) values (2)", 0},
        {nullptr, "update every set i = 3", 0},
        {nullptr, "delete from every where i = 3", 0},
        {nullptr, "select i from every", 0},
        {nullptr, "create table u(a integer)", 1},
        {nullptr, "pragma user_version = 3", 1},
        {nullptr, "savepoint a", 1},
        {nullptr, "with x as (select 1) insert into every(i) select * from x", 1},
        {nullptr, "commit", 1},
        {"commit", "update every set i = 4", 1},
        {nullptr, "create schema other", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        if (c.before)
            exec(c.before);
        short id = prepare(c.text);
        // No column array is needed, because for this selector the answer comes back in sqld
        // itself.
        sqlda d{0, 7, nullptr};
        ASSERT_EQ(QALXint_describe(id, &d, QALX_DESCRIBE_REACH), 0) << last_error_text();
        EXPECT_EQ(d.sqld, c.reach);
        clear(id);
    }
    sqlda d{0, 0, nullptr};
    // No statement has id 0 at this point, and still the answer is a bad argument and not a bad
    // id, so the selector is the error that gets reported.
    EXPECT_EQ(QALXint_describe(0, &d, 3), QALX_E_BAD_ARGUMENT) << "no other selector";
}

} // namespace
