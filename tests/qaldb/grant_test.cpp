// Schema grants: who may use, default, group, grant, revoke and drop a
// schema, switching the user through the client location.
#include "qaldb_fixture.h"

#include <filesystem>
#include <fstream>

#ifdef _WIN32
#include <windows.h>
#else
#include <pwd.h>
#include <unistd.h>
#endif

namespace {

// Returns the name of the effective user, or an empty string if the system gives none; the caller
// must check for that.
std::string login_name()
{
#ifdef _WIN32
    char name[257];
    DWORD size = sizeof name;
    return GetUserNameA(name, &size) ? name : "";
#else
    const struct passwd *pw = getpwuid(geteuid());
    return pw ? pw->pw_name : "";
#endif
}

// Adds switching of the user to the common fixture, along with helpers that write the schema file
// by hand and read its grants back.
class GrantTest : public QaldbTest {
protected:
    // The client location outlasts the test that set it, so the user goes back to the login name
    // before the base class cleans up; otherwise the next test would start as the wrong user.
    void TearDown() override
    {
        as("");
        QaldbTest::TearDown();
    }

    // Switches the user whose grants count; "" returns to the login name.
    void as(const std::string &user)
    {
        // The structure starts zeroed and the copy leaves out the last byte, so the name always
        // ends in a null; a longer name is cut.
        QALXclient_location c{};
        c.protocol = 'M';
        std::strncpy(c.user, user.c_str(), sizeof c.user - 1);
        ASSERT_EQ(QALXlocate_client(&c), 0);
    }

    // Writes a schema file by hand: entries only. One with grants is then
    // given its checksum the way a person does it (the checksum command),
    // since a file with grants but no checksum is refused.
    void write_file(const std::string &text)
    {
        {
            // The inner block closes the stream, so the whole text is in the file before the
            // checksum command reads it.
            std::ofstream out(schema_file_, std::ios::trunc);
            out << text;
        }
        // The word with its blank marks a grant line. Text without one, such as the hand-written
        // file of the old-file test, is left exactly as given.
        if (text.find("grant ") != std::string::npos) {
            ASSERT_EQ(QALXrestore_schema_file_checksum(), 0) << last_error_text();
        }
    }

    // The grants of the schema file as "schema:user", in file order.
    std::vector<std::string> grants()
    {
        SchemaFileListing l = read_schema_file();
        EXPECT_EQ(l.rc, 0);
        std::vector<std::string> g;
        for (const QALXgrant_info &r : l.grants)
            g.push_back(std::string(r.schema) + ":" + r.grantee);
        return g;
    }

    std::string message() { return QALXget_qalca()->sqlerrmc; }
};

// Each schema stands for one situation: priv is the default and has two grants, solo has a single
// grant that cannot be revoked, and open has none. The name carl appears nowhere, so he is the
// user without grants.
const char *const k_shared_file = "schema priv priv.db\n"
                                  "schema solo solo.db\n"
                                  "schema open open.db\n"
                                  "default priv\n"
                                  "grant priv ann\n"
                                  "grant priv bob\n"
                                  "grant solo ann\n";

// How a case reaches the interface.
enum Way { IMMEDIATE, PREPARE_ONLY, PREPARE_EXECUTE, SCHEMA_MGR };

TEST_F(GrantTest, WhoMayDoWhatOnASharedFile)
{
    // A code of 0 accepts any result that is not negative. An empty grants_after means the grants
    // are not compared, not that none should be left.
    struct Case {
        const char *shows;
        const char *user;
        Way way;
        const char *statement;
        int code;
        std::vector<std::string> grants_after; // for a case that works
    } cases[] = {
        {"granted user runs SQL on the default", "ann", IMMEDIATE, "create table if not exists t(a integer)", 0, {}},
        {"user names compare without case", "BOB", PREPARE_EXECUTE, "create table if not exists t(a integer)", 0, {}},
        {"ungranted user cannot prepare on the default", "carl", PREPARE_ONLY, "select 1", QALX_E_NO_GRANT, {}},
        {"ungranted user cannot execute at once", "carl", IMMEDIATE, "create table t(a integer)", QALX_E_NO_GRANT, {}},
        {"anyone may use a schema without grants", "carl", IMMEDIATE, "set schema open", 0, {}},
        {"the built-in schema stays open", "carl", IMMEDIATE, "set schema memory", 0, {}},
        {"ungranted user cannot make it the default", "carl", IMMEDIATE, "default schema priv", QALX_E_NO_GRANT, {}},
        {"nor through the schema manager", "carl", SCHEMA_MGR, "set default schema priv", QALX_E_NO_GRANT, {}},
        {"nor name it in a superschema", "carl", IMMEDIATE, "create superschema both (open, priv)", QALX_E_NO_GRANT, {}},
        {"granted user may", "ann", IMMEDIATE, "create superschema both (open, priv)", 0, {}},
        {"ungranted user cannot grant", "carl", IMMEDIATE, "grant schema priv to carl", QALX_E_NO_GRANT, {}},
        {"nor through a prepared statement", "carl", PREPARE_EXECUTE, "grant schema priv to carl", QALX_E_NO_GRANT, {}},
        {"ungranted user cannot revoke", "carl", IMMEDIATE, "revoke schema priv from ann", QALX_E_NO_GRANT, {}},
        {"ungranted user cannot drop", "carl", SCHEMA_MGR, "drop schema priv", QALX_E_NO_GRANT, {}},
        {"nor give its database a second name", "carl", IMMEDIATE, "create schema mine in 'priv.db'", QALX_E_NO_GRANT, {}},
        {"a granted user may", "ann", IMMEDIATE, "create schema mine in 'priv.db'", 0,
         {"priv:ann", "priv:bob", "solo:ann", "mine:ann"}},
        {"granted user grants", "bob", IMMEDIATE, "grant schema priv to carl", 0,
         {"priv:ann", "priv:bob", "solo:ann", "priv:carl"}},
        {"granted user revokes another", "ann", IMMEDIATE, "revoke schema priv from BOB", 0, {"priv:ann", "solo:ann"}},
        {"granted user revokes their own grant", "ann", IMMEDIATE, "revoke schema priv from ann", 0,
         {"priv:bob", "solo:ann"}},
        {"the last grant cannot be revoked", "ann", IMMEDIATE, "revoke schema solo from ann", QALX_E_NOT_SUPPORTED, {}},
        {"granted user drops it with its grants", "bob", IMMEDIATE, "drop schema priv", 0, {"solo:ann"}},
        {"a first grant on an open schema keeps the granter", "carl", IMMEDIATE, "grant schema open to dan", 0,
         {"priv:ann", "priv:bob", "solo:ann", "open:carl", "open:dan"}},
        {"a quoted user name may hold blanks", "ann", IMMEDIATE, "grant schema solo to 'John Smith'", 0,
         {"priv:ann", "priv:bob", "solo:ann", "solo:John Smith"}},
        {"a quoted user name has no line breaks", "ann", IMMEDIATE, "grant schema solo to 'x\nschema evil /tmp/evil.db'",
         QALX_E_BAD_SCHEMA_STMT, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shows);
        // Each case starts from the same file; a new location closes the
        // connections of the one before.
        QALXschema_file_location loc{};
        loc.protocol = 'M';
        std::strncpy(loc.file_name, schema_file_.c_str(), sizeof loc.file_name - 1);
        ASSERT_EQ(QALXlocate_schema_file(&loc), 0);
        write_file(k_shared_file);
        // Taken after write_file, since the checksum command may have changed the file; the
        // comparison below should show only what the statement did.
        std::string before = schema_file_text();
        as(c.user);

        int rc = 0;
        // Stays -1 unless a prepare hands out a statement, and so tells the end of the loop
        // whether there is one to clear.
        short id = -1;
        switch (c.way) {
        case IMMEDIATE:
            rc = run(c.statement);
            break;
        // Nothing is executed here, so the refusal has to come from the prepare itself.
        case PREPARE_ONLY:
            rc = QALXint_prepare(&id, c.statement, 1, 0);
            break;
        case PREPARE_EXECUTE:
            rc = QALXint_prepare(&id, c.statement, 1, 0);
            // Executing only after a good prepare keeps the first failure in rc. A refusal may
            // come at either step and the case passes with both.
            if (rc >= 0)
                rc = QALXint_execute(&id, nullptr, nullptr, QALX_MODE_SYNC, 1, 0);
            break;
        case SCHEMA_MGR:
            rc = QALXint_schema_mgr(c.statement);
            break;
        }

        if (c.code == 0) {
            EXPECT_GE(rc, 0) << last_error_text();
            if (!c.grants_after.empty()) {
                EXPECT_EQ(grants(), c.grants_after);
            }
        } else {
            EXPECT_EQ(rc, c.code) << last_error_text();
            // The return code alone would not show a statement that wrote its change first and was
            // refused afterwards.
            EXPECT_EQ(schema_file_text(), before) << "a refused statement changed the schema file";
        }
        if (c.code == QALX_E_NO_GRANT) {
            EXPECT_LT(QALXget_sqlcode(), 0);
            // Each refusal for lack of a grant in the table concerns priv, so the schema can be
            // fixed in the text. That includes "create schema mine in 'priv.db'": the message
            // names the schema that already has the database, not the new name.
            EXPECT_EQ(message(), std::string("The user has no grant on the schema: user ") + c.user + ", schema priv");
        }
        if (id >= 0)
            QALXint_clear(&id, nullptr, QALX_MODE_SYNC);
    }
}

TEST_F(GrantTest, NewSchemaIsPrivateToItsCreatorUntilGranted)
{
    as("ann");
    exec("create schema mine");
    // The creator gets the first grant without asking; without it the new schema would be open to
    // everyone.
    EXPECT_EQ(grants(), std::vector<std::string>{"mine:ann"});
    exec("default schema mine");
    exec("create table t(a integer)");

    as("bob");
    // The default set by ann is still in force, so a plain insert by bob reaches for her schema
    // and is refused.
    EXPECT_EQ(run("insert into t values (1)"), QALX_E_NO_GRANT);
    EXPECT_EQ(run("default schema mine"), QALX_E_NO_GRANT);
    EXPECT_EQ(run("grant schema mine to bob"), QALX_E_NO_GRANT);
    EXPECT_EQ(run("set schema memory"), 0); // the way out stays open

    as("ann");
    exec("grant schema mine to bob");
    as("bob");
    // The same statement was refused above; the grant from ann is what has changed since.
    exec("default schema mine");
    exec("insert into t values (1)");
}

TEST_F(GrantTest, WithoutAClientUserTheLoginNameCounts)
{
    std::string me = login_name();
    ASSERT_FALSE(me.empty());
    as("");
    exec("create schema own");
    // With an empty client user the grant is recorded under the system's login name, not under an
    // empty one.
    EXPECT_EQ(grants(), std::vector<std::string>{"own:" + me});
    exec("default schema own");
    exec("create table t(a integer)");
    // The second name is there in case the tests run under a login that is itself called
    // someone_else.
    as(me == "someone_else" ? "another_one" : "someone_else");
    EXPECT_EQ(run("insert into t values (1)"), QALX_E_NO_GRANT);
    as("");
    exec("insert into t values (1)");
}

TEST_F(GrantTest, AUserNameWithControlCharactersIsNoUser)
{
    // It would be written into the schema file as lines of its own.
    write_file(k_shared_file);
    std::string before = schema_file_text();
    // Written out as it stands, this name would end the grant line after "ann" and add a line
    // "schema evil evil.db" to the file.
    as("ann\nschema evil evil.db");
    EXPECT_EQ(run("create schema two"), QALX_E_NOT_SUPPORTED);
    // The part before the line break is ann, who does have a grant on priv. The refusal shows that
    // the name is not cut down to its first line, and the message gives "(unknown)" instead of
    // repeating it.
    EXPECT_EQ(run("set schema priv"), QALX_E_NO_GRANT);
    EXPECT_EQ(message(), "The user has no grant on the schema: user (unknown), schema priv");
    EXPECT_EQ(schema_file_text(), before);
}

TEST_F(GrantTest, UseIsCheckedAgainAfterTheUserChanges)
{
    write_file(k_shared_file);
    as("ann");
    short id = -1;
    // Prepared but not yet run, so the table does not exist until the execute at the end of the
    // test.
    ASSERT_SQL_OK(QALXint_prepare(&id, "create table t(a integer)", 1, 0));
    short other = -1;
    ASSERT_SQL_OK(QALXint_prepare(&other, "select 1", 1, 0)); // the connection is open now

    as("carl");
    // The statement was prepared while ann was the user. The grant is checked for whoever executes
    // it, so her earlier right does not pass to carl with the statement.
    EXPECT_EQ(QALXint_execute(&id, nullptr, nullptr, QALX_MODE_SYNC, 1, 0), QALX_E_NO_GRANT);
    short mine = -1;
    EXPECT_EQ(QALXint_prepare(&mine, "select 1", 1, 0), QALX_E_NO_GRANT);
    int async_id = -1;
    EXPECT_EQ(QALXint_execute(&other, &async_id, nullptr, QALX_MODE_ASYNC, 1, 0), QALX_E_NO_GRANT); // refused at the call

    as("ann");
    // Success proves two things about the refused execute: it left the statement usable, and it
    // did not create the table, since a second plain "create table t" would fail.
    EXPECT_SQL_OK(QALXint_execute(&id, nullptr, nullptr, QALX_MODE_SYNC, 1, 0));
    QALXint_clear(&id, nullptr, QALX_MODE_SYNC);
    QALXint_clear(&other, nullptr, QALX_MODE_SYNC);
}

TEST_F(GrantTest, OldFileWithoutGrantsWorksAsBeforeAndKeepsItsEntries)
{
    // There is no grant line, so write_file adds no checksum and the file is read just as an older
    // one would be.
    write_file("# written by hand\nschema sales sales.db\ndefault sales\n");
    // The three users share one database, the empty name being the login user. That is why the
    // table is created with "if not exists".
    for (const char *user : {"ann", "bob", ""}) {
        SCOPED_TRACE(user);
        as(user);
        exec("create table if not exists t(a integer)");
        exec("insert into t values (1)");
    }
    EXPECT_TRUE(grants().empty());
    as("ann");
    exec("create superschema all_of (sales)");
    // Had the superschema added a grant for ann, the other users would have lost a schema that was
    // open to them.
    EXPECT_TRUE(grants().empty()); // using it does not claim it
}

TEST_F(GrantTest, TheCodeHasItsNameAndText)
{
    EXPECT_STREQ(QALXcom_error_code(static_cast<unsigned>(QALX_E_NO_GRANT)), "QALX_E_NO_GRANT");
    char text[200];
    // On success the function returns the caller's own buffer, so the pointers are compared as
    // well.
    ASSERT_EQ(QALXint_error_msg(static_cast<unsigned>(QALX_E_NO_GRANT), text, sizeof text), text);
    EXPECT_STREQ(text, "The user has no grant on the schema");
    // The facility sits in the 11 bits from bit 16 up. In a code such as 0x8a948002 the upper half
    // is 0x8a94, and 0x8a94 & 0x7ff is 0x294, which is 660.
    EXPECT_EQ((static_cast<unsigned>(QALX_E_NO_GRANT) >> 16) & 0x7ffu, 660u);
}

} // namespace

namespace {

// A schema granted to ann alone, on a database with a secret in it, and an
// open schema that carl may use.
class GrantBypassTest : public GrantTest {
protected:
    // Order matters: ann creates and fills the schema first, so its only grant is hers, and the
    // switch to carl comes last, so each test starts as carl with pub as the default.
    void SetUp() override
    {
        GrantTest::SetUp();
        std::filesystem::create_directories(dir_ / "a");
        // Holds no files; it is only there so that a path like b/../a/secret.db passes through a
        // real directory.
        std::filesystem::create_directories(dir_ / "b");
        as("ann");
        exec("create schema priv in 'a/secret.db'");
        exec("default schema priv");
        exec("create table secret(v text)");
        exec("insert into secret values ('the secret')");
        as("carl");
        exec("create schema pub");
        exec("default schema pub");
    }
    std::string secret_file() { return (dir_ / "a" / "secret.db").string(); }
};

// Quotes a file name for SQL.
std::string sql_quoted(const std::string &s)
{
    // A quote inside the name is doubled, as SQL wants it: it's becomes 'it''s'.
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("''") : std::string(1, c);
    return q + "'";
}

} // namespace

TEST_F(GrantBypassTest, SqlCannotOpenDatabaseFilesOfItsOwn)
{
    std::string secret = sql_quoted(secret_file());
    // Target of the statements that would create a file; it must not exist after any case.
    std::string copy = (dir_ / "copy.db").string();
    // The case that attaches by an expression joins the file name from its first three characters
    // and the rest, so the full name never stands in the statement. The refusal must not depend on
    // finding it there.
    struct Case {
        const char *shows;
        std::string statement;
        int code;
    } cases[] = {
        {"attach a granted database", "attach database " + secret + " as s", QALX_E_FILE_ACCESS},
        {"attach without the keyword", "attach " + secret + " as s", QALX_E_FILE_ACCESS},
        {"attach by an expression", "attach database (" + sql_quoted(secret_file().substr(0, 3)) + " || " +
                                         sql_quoted(secret_file().substr(3)) + ") as s", QALX_E_FILE_ACCESS},
        {"attach a new file", "attach " + sql_quoted(copy) + " as c", QALX_E_FILE_ACCESS},
        {"attach a private temporary database", "attach '' as t", QALX_E_FILE_ACCESS},
        {"attach memory", "attach ':memory:' as m", QALX_E_FILE_ACCESS},
        {"attach after another statement", "select 1; attach " + secret + " as s", QALX_E_FILE_ACCESS},
        {"detach", "detach database s", QALX_E_FILE_ACCESS},
        {"vacuum into a copy", "vacuum into " + sql_quoted(copy), QALX_E_FILE_ACCESS},
        {"vacuum a schema into a copy", "vacuum main into " + sql_quoted(copy), QALX_E_FILE_ACCESS},
        {"move the temporary files", "pragma temp_store_directory = " + sql_quoted(dir_.string()), QALX_E_FILE_ACCESS},
        // Not built into this engine at all.
        {"load an extension", "select load_extension(" + sql_quoted(copy) + ")", QALX_E_SQL},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shows);
        EXPECT_EQ(run(c.statement), c.code) << last_error_text();
        if (c.code == QALX_E_FILE_ACCESS) {
            EXPECT_NE(message().find("would"), std::string::npos) << message();
        }
        // The semicolon marks the case with two statements, which is run only through the
        // immediate path.
        if (c.statement.find(';') == std::string::npos) { // one statement: prepared and executed too
            short id = -1;
            int rc = QALXint_prepare(&id, c.statement.c_str(), 1, 0);
            if (rc >= 0)
                rc = QALXint_execute(&id, nullptr, nullptr, QALX_MODE_SYNC, 1, 0);
            // Prepare or execute may be the one to refuse; the code must be the same as on the
            // immediate path.
            EXPECT_EQ(rc, c.code) << last_error_text();
            if (id >= 0)
                QALXint_clear(&id, nullptr, QALX_MODE_SYNC);
        }
        // Looked at after each case, because a refusal that came too late could already have left
        // an empty file behind.
        EXPECT_FALSE(std::filesystem::exists(copy));
    }
    // The way in stays the schema statement, which checks the grant.
    EXPECT_EQ(run("select count(*) from pragma_database_list"), 0);
    // No attach above took effect, so the engine does not know the name s and reports an ordinary
    // SQL error instead of a refused file.
    EXPECT_EQ(run("select * from s.secret"), QALX_E_SQL);
    // The path is absolute here, while priv was created with the relative 'a/secret.db'; both must
    // be recognised as one database.
    EXPECT_EQ(run("create schema mine in " + secret), QALX_E_NO_GRANT);
    // What the engine does on its own database still works.
    exec("create table t(a integer)");
    // Without "into" the engine rebuilds its own database and no second file is named, so this
    // must not be refused.
    exec("vacuum");
    exec("pragma temp_store_directory");
}

TEST_F(GrantBypassTest, OtherNamesOfAGrantedDatabaseAreTheSameFile)
{
    // Relative names are taken from the fixture's directory. They differ as text but lead to the
    // one file, so comparing the strings with the entry 'a/secret.db' would miss them.
    std::vector<std::string> names = {"./a/secret.db", "a//secret.db", "a/./secret.db", "b/../a/secret.db",
                                      "a/../a/secret.db", secret_file()};
#ifdef _WIN32
    // On Windows a backslash separates directories too, and upper and lower case name the same
    // file.
    names.push_back("a\\secret.db");
    names.push_back("A\\SECRET.DB");
#else
    // Links cannot be seen in the text of a path. One points at the file and one at its directory,
    // so both the last part and an earlier part of a name have to be resolved.
    std::filesystem::create_symlink(secret_file(), dir_ / "link.db");
    std::filesystem::create_directory_symlink(dir_ / "a", dir_ / "linked_dir");
    names.push_back("link.db");
    names.push_back("linked_dir/secret.db");
#endif
    std::string before = schema_file_text();
    for (const std::string &name : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(run("create schema other in " + sql_quoted(name)), QALX_E_NO_GRANT) << last_error_text();
        // The name "other" is tried each time and must stay free; if one attempt got through, the
        // create after the loop would fail as well.
        EXPECT_EQ(schema_file_text(), before);
    }
    // Another file in the same directory is another database.
    exec("create schema other in 'a/other.db'");
    // A granted user may give it a second name.
    as("ann");
    // This is one of the spellings refused to carl. It works for ann because she holds a grant on
    // priv, so it is the grant that decides and not the way the path is written.
    exec("create schema again in 'b/../a/secret.db'");
}
