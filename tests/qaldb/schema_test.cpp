// Schemas: the built-in default, the interface's schema statements, the
// schema file and its checksum, superschemas and their error records.
#include "qaldb_fixture.h"

#include <chrono>
#include <fstream>
#include <set>

namespace {

// Runs schema statements and checks what they do to the schema file, the name lists and the
// current schema, and which codes they leave on failure. A test issues statements through the base
// fixture's exec and run, then reads the outcome back through the interface's queries, which the
// helpers here wrap, the text of the schema file, or the files under dir_. The schema file and the
// current schema carry over from one statement to the next, so the order within a test matters.
class SchemaTest : public QaldbTest {
protected:
    std::string default_name()
    {
        char name[QALX_NAME_SIZE];
        EXPECT_EQ(QALXget_default_schema_name(name), 0);
        return name;
    }
    // Asks twice: with a null buffer the entry reports how many names there are, then it fills one
    // slot of QALX_NAME_SIZE bytes per name.
    std::vector<std::string> names(int (*entry)(char *, int *))
    {
        int count = -1;
        EXPECT_EQ(entry(nullptr, &count), 0);
        // The extra byte keeps the buffer from being empty when there are no names: data() of an
        // empty vector may be null, and the second call would then ask for the count again.
        std::vector<char> buf(static_cast<std::size_t>(count) * QALX_NAME_SIZE + 1);
        EXPECT_EQ(entry(buf.data(), &count), 0);
        std::vector<std::string> v;
        for (int i = 0; i < count; ++i)
            v.push_back(buf.data() + i * QALX_NAME_SIZE);
        return v;
    }
    // Gives -1 when the query cannot be prepared, which is how the tests tell a missing table from
    // an empty one (0). The error is left for QALXget_sqlcode.
    int count_rows(const char *table)
    {
        short id = -1;
        std::string q = std::string("select count(*) from ") + table;
        if (QALXint_prepare(&id, q.c_str(), 1, 0) < 0)
            return -1;
        Descriptor out;
        out.describe(id, QALX_DESCRIBE_OUTPUT);
        QALXint_execute(&id, nullptr, nullptr, QALX_MODE_SYNC, 1, 0);
        QALXint_fetch(id, nullptr, &out.da, 0, QALX_MODE_SYNC);
        int n = out.integer(0);
        QALXint_clear(&id, nullptr, QALX_MODE_SYNC);
        return n;
    }
};

} // namespace

TEST_F(SchemaTest, FreshMachineWorksOnTheBuiltInMemorySchema)
{
    EXPECT_EQ(default_name(), "memory");
    EXPECT_EQ(names(QALXget_schema_names), std::vector<std::string>{"memory"});
    exec("create table t(a integer); insert into t values (1); insert into t values (2)");
    EXPECT_EQ(count_rows("t"), 2);
    EXPECT_FALSE(std::filesystem::exists(schema_file_)); // nothing written until a schema statement
}

TEST_F(SchemaTest, CreateDefaultAndUseASchemaThatPersists)
{
    exec("create schema sales");
    EXPECT_TRUE(std::filesystem::exists(dir_ / "sales.db"));
    EXPECT_EQ(names(QALXget_schema_names), (std::vector<std::string>{"memory", "sales"}));
    EXPECT_EQ(default_name(), "memory");
    exec("default schema sales");
    EXPECT_EQ(default_name(), "sales");
    // A statement that changes nothing leaves the file alone (a script's
    // "set schema" at every run, a grant that is there); another default
    // writes it.
    exec("grant schema sales to bob");
    // Moves the file's time back an hour, so that a rewrite shows even where file times are too
    // coarse to tell two quick writes apart.
    auto long_ago = std::filesystem::last_write_time(schema_file_) - std::chrono::hours(1);
    std::filesystem::last_write_time(schema_file_, long_ago);
    std::string before = schema_file_text();
    exec("default schema sales");
    exec("set schema sales");
    exec("grant schema sales to bob");
    EXPECT_EQ(std::filesystem::last_write_time(schema_file_), long_ago);
    EXPECT_EQ(schema_file_text(), before);
    exec("default schema memory");
    EXPECT_NE(std::filesystem::last_write_time(schema_file_), long_ago);
    // sales has to be the default again before the restart, as the new run counts orders without a
    // set schema first.
    exec("default schema sales");
    exec("create table orders(n integer)");
    exec("insert into orders values (7)");

    // A new run of the interface finds the schema file and the data again.
    QALXterminate();
    ASSERT_EQ(QALXinitialize(nullptr), 0);
    EXPECT_EQ(default_name(), "sales");
    EXPECT_EQ(count_rows("orders"), 1);
    char name[QALX_NAME_SIZE];
    ASSERT_EQ(QALXget_current_stmt_schema_name(name), 0);
    EXPECT_STREQ(name, "sales");

    exec("set schema memory");
    EXPECT_EQ(count_rows("orders"), -1); // not in the memory schema
    EXPECT_EQ(QALXget_sqlcode(), QALX_E_SQL);
}

// The count passed in is the room in the buffer, the count passed out is the number of names
// stored. With room for 1, memory goes into slot 0 and slot 1 keeps its x bytes.
TEST_F(SchemaTest, NameListsNeverOverrunTheCallersCount)
{
    exec("create schema one");
    exec("create schema two");
    char buf[2 * QALX_NAME_SIZE];
    std::memset(buf, 'x', sizeof buf);
    int count = 1; // room for one name although three exist
    ASSERT_EQ(QALXget_schema_names(buf, &count), 0);
    EXPECT_EQ(count, 1);
    EXPECT_STREQ(buf, "memory");
    EXPECT_EQ(buf[QALX_NAME_SIZE], 'x');
}

// Without a location that names a file, QAL_SCHEMA_FILE does; a change of
// it counts from the next statement on, as a change of the location does.
TEST_F(SchemaTest, SchemaFileFollowsTheEnvironmentWhenNoLocationNamesOne)
{
    // An empty value removes the variable. _putenv_s does that by itself, while setenv would leave
    // it defined but empty, hence the separate unsetenv.
    auto set_env = [](const std::string &value) {
#ifdef _WIN32
        _putenv_s("QAL_SCHEMA_FILE", value.c_str());
#else
        if (value.empty())
            unsetenv("QAL_SCHEMA_FILE");
        else
            setenv("QAL_SCHEMA_FILE", value.c_str(), 1);
#endif
    };
    // Clears the variable on the early return of a failed ASSERT too, so that later tests in the
    // process do not see it. It refers to set_env, which is declared first and therefore outlives
    // it.
    struct Unset {
        decltype(set_env) &set;
        ~Unset() { set(""); }
    } unset{set_env};
    QALXschema_file_location loc{};
    loc.protocol = 'M';
    ASSERT_EQ(QALXlocate_schema_file(&loc), 0);
    std::string a = (dir_ / "a.ini").string(), b = (dir_ / "b.ini").string();
    set_env(a);
    exec("create schema one");
    exec("set schema one");
    exec("create table t(n integer)");
    // Nothing has been written to b.ini yet, so the list is memory alone and one is unknown,
    // although it was the current schema a moment ago.
    set_env(b);
    EXPECT_EQ(names(QALXget_schema_names), (std::vector<std::string>{"memory"}));
    EXPECT_EQ(run("set schema one"), QALX_E_NO_SCHEMA);
    exec("create schema two");
    set_env(a);
    EXPECT_EQ(names(QALXget_schema_names), (std::vector<std::string>{"memory", "one"}));
    exec("set schema one");
    // 0 and not -1: the table is found again in the database of one, and it has no rows.
    EXPECT_EQ(count_rows("t"), 0);
}

// A relative name is taken from dir_, an absolute one is used as it stands. Both files exist as
// soon as the create statements return, before a table is made.
TEST_F(SchemaTest, DatabaseFileCanBeNamed)
{
    exec("create schema a in 'sub dir/a file.db'");
    std::string abs = (dir_ / "elsewhere.db").string();
    exec("create schema b in '" + abs + "'");
    EXPECT_TRUE(std::filesystem::exists(dir_ / "sub dir" / "a file.db"));
    EXPECT_TRUE(std::filesystem::exists(abs));
    QALXschema_info info{};
    ASSERT_EQ(QALXget_schema_info("B", &info), 0); // names match without regard to case
    EXPECT_STREQ(info.name, "b");
    QALXdb_info db{};
    ASSERT_EQ(QALXget_db_info("b", &db), 0);
    EXPECT_EQ(std::string(db.file_name), abs);
}

TEST_F(SchemaTest, FileNamesInTheSystemEncoding)
{
    // "café.db" in the ANSI code page (Latin-1 byte 0xe9), as a client passes it.
    exec("create schema accent in 'caf\xe9.db'");
    exec("default schema accent");
    exec("create table t(x)");
    // Joined as plain bytes, with the separator that dir_ itself uses, so that 0xe9 reaches
    // QALXcom_stat unconverted. The hex escape ends at the dot, which is not a hex digit.
    std::string expected = dir_.string() + (dir_.string().find('\\') != std::string::npos ? "\\" : "/") + "caf\xe9.db";
    QALXfile_info info{};
    EXPECT_EQ(QALXcom_stat(expected.c_str(), &info), 0) << "the database is not at " << expected;
    EXPECT_GT(info.size, 0);
}

// The dropped schema is also the default here, so the default has to fall back to memory. The name
// is unknown afterwards, but the database file stays on disk.
TEST_F(SchemaTest, DropForgetsTheSchemaAndKeepsItsFile)
{
    exec("create schema gone");
    exec("set default schema gone");
    exec("create table t(x)");
    exec("drop schema gone");
    EXPECT_EQ(default_name(), "memory");
    EXPECT_EQ(names(QALXget_schema_names), std::vector<std::string>{"memory"});
    EXPECT_TRUE(std::filesystem::exists(dir_ / "gone.db"));
    EXPECT_EQ(run("set schema gone"), QALX_E_NO_SCHEMA);
}

TEST_F(SchemaTest, BadSchemaStatementsFail)
{
    exec("create schema s1");
    // The duplicate and member cases lean on s1 from above. In (s1, nosuch) one unknown member is
    // enough to refuse the superschema. The overlong name has 34 characters.
    struct Case {
        const char *text;
        int code;
    } cases[] = {
        {"create schema s1", QALX_E_SCHEMA_EXISTS},
        {"create schema memory", QALX_E_SCHEMA_EXISTS},
        {"drop schema nosuch", QALX_E_NO_SCHEMA},
        {"drop schema memory", QALX_E_NOT_SUPPORTED},
        {"default schema nosuch", QALX_E_NO_SCHEMA},
        {"create schema", QALX_E_BAD_SCHEMA_STMT},
        {"create schema 9lives", QALX_E_BAD_SCHEMA_STMT},
        {"create schema s2 in", QALX_E_BAD_SCHEMA_STMT},
        {"create schema s2 in 'open", QALX_E_BAD_SCHEMA_STMT},
        {"create schema s2 extra", QALX_E_BAD_SCHEMA_STMT},
        {"create schema a_name_that_is_far_too_long_for_32", QALX_E_BAD_SCHEMA_STMT},
        {"create superschema ss (s1, nosuch)", QALX_E_NO_SCHEMA},
        {"create superschema ss s1", QALX_E_BAD_SCHEMA_STMT},
        {"grant schema s1 user", QALX_E_BAD_SCHEMA_STMT},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(run(c.text), c.code);
        EXPECT_EQ(QALXget_sqlcode(), c.code);
        EXPECT_EQ(QALXget_qalca()->sqlcode, c.code);
        EXPECT_GT(QALXget_qalca()->sqlerrml, 0);
    }
    // The refused statements left nothing behind: s2 is tried three times and is still not listed.
    EXPECT_EQ(names(QALXget_schema_names), (std::vector<std::string>{"memory", "s1"}));
}

// A schema statement goes through the same prepare, describe, execute and clear calls as a query,
// but describes to 0 output columns.
TEST_F(SchemaTest, SchemaStatementsCanBePreparedAndExecuted)
{
    short id = -1;
    ASSERT_SQL_OK(QALXint_prepare(&id, "create schema later", 1, 0));
    EXPECT_EQ(names(QALXget_schema_names).size(), 1u); // nothing done before execute
    Descriptor out;
    ASSERT_EQ(out.describe(id, QALX_DESCRIBE_OUTPUT), 0);
    EXPECT_EQ(out.da.sqld, 0);
    ASSERT_SQL_OK(QALXint_execute(&id, nullptr, nullptr, QALX_MODE_SYNC, 1, 0));
    EXPECT_EQ(names(QALXget_schema_names).size(), 2u);
    ASSERT_EQ(QALXint_schema_mgr("drop schema later"), 0);
    EXPECT_EQ(names(QALXget_schema_names).size(), 1u);
    QALXint_clear(&id, nullptr, QALX_MODE_SYNC);
}

TEST_F(SchemaTest, HandEditedFileNeedsItsChecksumRestored)
{
    exec("create schema one");
    EXPECT_NE(schema_file_text().find("checksum "), std::string::npos);
    {
        // The inner block closes the stream, so the added line is on disk before the next
        // statement reads the file. The stored checksum no longer fits the text.
        std::ofstream out(schema_file_, std::ios::app);
        out << "schema two two.db\n";
    }
    EXPECT_EQ(run("select 1"), QALX_E_SCHEMA_FILE);
    EXPECT_NE(std::string(QALXget_qalca()->sqlerrmc).find("checksum"), std::string::npos);
    // Restoring accepts the edit instead of undoing it: two, added by hand, is listed afterwards.
    ASSERT_EQ(QALXrestore_schema_file_checksum(), 0);
    EXPECT_EQ(names(QALXget_schema_names), (std::vector<std::string>{"memory", "one", "two"}));

    // A file written by hand without a checksum line is accepted.
    {
        std::ofstream out(schema_file_, std::ios::trunc);
        out << "# by hand\nschema three three.db\ndefault three\n";
    }
    EXPECT_EQ(default_name(), "three");
}

TEST_F(SchemaTest, UnknownEntryInTheFileIsReported)
{
    {
        std::ofstream out(schema_file_);
        out << "schema ok ok.db\nbogus entry\n";
    }
    char name[QALX_NAME_SIZE];
    EXPECT_EQ(QALXget_default_schema_name(name), QALX_E_SCHEMA_FILE);
    EXPECT_NE(std::string(QALXget_qalca()->sqlerrmc).find("line 2"), std::string::npos);
}

// The grants expected at the end stand in the order they were made: both creates grant to cara,
// ann is added and revoked, bob is added once. That leaves alpha:cara, beta:cara, alpha:bob.
TEST_F(SchemaTest, SchemaFileListingAndGrants)
{
    QALXclient_location as_cara{}; // a new schema is granted to its creator
    as_cara.protocol = 'M';
    std::strcpy(as_cara.user, "cara");
    ASSERT_EQ(QALXlocate_client(&as_cara), 0);
    exec("create schema alpha");
    exec("create schema beta");
    exec("default schema beta");
    exec("grant schema alpha to ann");
    exec("grant schema alpha to bob");
    exec("grant schema alpha to bob"); // once only
    exec("revoke schema alpha from ann");
    SchemaFileListing l = read_schema_file();
    ASSERT_EQ(l.rc, 0);
    std::vector<std::string> s, g, d;
    std::set<std::string> defaults;
    for (const QALXschema_info &r : l.schemas) {
        s.push_back(r.name);
        if (r.is_default)
            defaults.insert(r.name);
    }
    for (const QALXgrant_info &r : l.grants)
        g.push_back(std::string(r.schema) + ":" + r.grantee);
    for (const QALXdb_info &r : l.databases)
        d.push_back(std::filesystem::path(r.file_name).filename().string());
    EXPECT_EQ(s, (std::vector<std::string>{"alpha", "beta"}));
    EXPECT_EQ(defaults, std::set<std::string>{"beta"});
    EXPECT_EQ(g, (std::vector<std::string>{"alpha:cara", "beta:cara", "alpha:bob"}));
    EXPECT_EQ(d, (std::vector<std::string>{"alpha.db", "beta.db"}));
    EXPECT_NE(l.checksum, 0);
    as_cara.user[0] = '\0';
    QALXlocate_client(&as_cara);
}

// A report gives one record per member in the order of the definition, then a record with an empty
// name as the end mark. Each record holds the last error of its own schema, so north still shows
// the refused drop when south fails later.
TEST_F(SchemaTest, SuperschemaDefinitionAndMemberErrors)
{
    exec("create schema north");
    exec("create schema south");
    exec("create superschema country (north, south)");
    EXPECT_EQ(names(QALXget_superschema_names), std::vector<std::string>{"country"});
    char members[10 * QALX_NAME_SIZE];
    int count = 10;
    ASSERT_EQ(QALXget_superschema_definition("country", members, &count), 0);
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(members, "north");
    EXPECT_STREQ(members + QALX_NAME_SIZE, "south");
    EXPECT_EQ(run("default schema country"), QALX_E_NOT_SUPPORTED);

    // Dropping a member is a superschema error: the superschema becomes the
    // current statement's schema and the member's record carries the error.
    EXPECT_EQ(run("drop schema north"), QALX_E_SUPERSCHEMA);
    char current[QALX_NAME_SIZE];
    ASSERT_EQ(QALXget_current_stmt_schema_name(current), 0);
    EXPECT_STREQ(current, "country");
    ASSERT_EQ(QALXint_report_superschema_error(current), 0);
    const QALXsuperschema_error *r = QALXget_superschema_error();
    EXPECT_STREQ(r[0].name, "north");
    EXPECT_EQ(r[0].schema_ca.sqlcode, QALX_E_SUPERSCHEMA);
    EXPECT_NE(std::string(r[0].schema_ca.sqlerrmc).find("member of superschema country"), std::string::npos);
    EXPECT_STREQ(r[1].name, "south");
    EXPECT_EQ(r[1].schema_ca.sqlcode, 0);
    EXPECT_STREQ(r[2].name, "");

    // An error on a member schema shows in the superschema's records.
    exec("default schema south");
    EXPECT_EQ(run("select * from missing_table"), QALX_E_SQL);
    ASSERT_EQ(QALXint_report_superschema_error("country"), 0);
    r = QALXget_superschema_error();
    EXPECT_STREQ(r[0].name, "north");
    EXPECT_EQ(r[0].schema_ca.sqlcode, QALX_E_SUPERSCHEMA); // its last error
    EXPECT_STREQ(r[1].name, "south");
    EXPECT_EQ(r[1].schema_ca.sqlcode, QALX_E_SQL);
    EXPECT_NE(std::string(r[1].schema_ca.sqlerrmc).find("missing_table"), std::string::npos);
    EXPECT_LT(r[1].db_ca.sqlcode, 0);
    EXPECT_STREQ(r[2].name, "");
    EXPECT_EQ(QALXint_report_superschema_error("nothing"), QALX_E_NO_SCHEMA);

    exec("drop superschema country");
    EXPECT_TRUE(names(QALXget_superschema_names).empty());
}

// A refused location must leave the one in force untouched: after the error for protocol T the
// query still gives M and the fixture's file.
TEST_F(SchemaTest, RemoteSchemaFileIsNotSupported)
{
    QALXschema_file_location loc{};
    loc.protocol = 'T';
    std::strcpy(loc.file_name, "x");
    EXPECT_EQ(QALXlocate_schema_file(&loc), QALX_E_NOT_SUPPORTED);
    QALXschema_file_location now{};
    ASSERT_EQ(QALXget_schema_file_location(&now), 0);
    EXPECT_EQ(now.protocol, 'M');
    EXPECT_EQ(std::string(now.file_name), schema_file_);
}
