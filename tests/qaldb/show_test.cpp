// What the interface gives the show and locate commands: the locations it
// holds and refuses, the sqlcode of every listing, and the state that the
// listings show.
#include "qaldb_fixture.h"

namespace {

// The text is copied into a string, so a later QALX call that rewrites the shared area cannot
// change what the test goes on to compare.
std::string area_text() { return QALXget_qalca()->sqlerrmc; }

QALXclient_location client(char protocol, short major, short minor, const char *password = "",
                           const char *netaddr = "host1")
{
    // The braces zero the members not set below. The three strings go in with strcpy, which checks
    // no size, so callers must pass values that fit the fields, terminator included.
    QALXclient_location c{};
    c.protocol = protocol;
    std::strcpy(c.netaddr, netaddr);
    std::strcpy(c.user, "tester");
    std::strcpy(c.password, password);
    c.major = major;
    c.minor = minor;
    return c;
}

bool contains(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

} // namespace

TEST_F(QaldbTest, ClientLocationsThisInterfaceCanAndCannotReach)
{
    // One rc serves for both the return value and the sqlcode. The loop reads says only when rc is
    // not 0, so an accepted location can leave it null, while a refused one must give a text.
    struct Case {
        const char *what;
        QALXclient_location location;
        int rc;
        const char *says; // part of the error text
    } cases[] = {
        {"this machine, any version", client('M', 0, 0), 0, nullptr},
        {"this machine, version 5.3", client('M', 5, 3), 0, nullptr},
        {"this machine, any 5", client('M', 5, 0), 0, nullptr},
#ifndef QALDB_TEST_SERVER_ENGINE
        // A build without a PostgreSQL client library.
        {"remote client", client('T', 0, 0, "hunter2"), QALX_E_NOT_SUPPORTED, "client protocol 'T' (a client on machine host1"},
#else
        // A server is signed on to at start client, not here.
        {"remote client", client('T', 0, 0, "hunter2"), 0, nullptr},
        {"remote client, bad port", client('T', 0, 0, "hunter2", "host1:12x"), QALX_E_BAD_ARGUMENT, "port '12x'"},
#endif
        {"unknown protocol", client('Q', 0, 0), QALX_E_BAD_ARGUMENT, "client protocol 'Q' (M or T)"},
        {"no protocol", client('\0', 0, 0), QALX_E_BAD_ARGUMENT, "client protocol code 0"},
        {"another major version", client('M', 6, 0), QALX_E_NOT_SUPPORTED, "client version 6.0: the client of this interface is version 5.3"},
        {"another minor version", client('M', 5, 1), QALX_E_NOT_SUPPORTED, "client version 5.1"},
        {"negative version", client('M', -1, 0), QALX_E_NOT_SUPPORTED, "client version -1.0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The stored location carries over from case to case, so each case takes its own copy of
        // it before trying to change it.
        QALXclient_location before{};
        ASSERT_EQ(QALXget_client_location(&before), 0);
        EXPECT_EQ(QALXlocate_client(&c.location), c.rc);
        EXPECT_EQ(QALXget_sqlcode(), c.rc);
        // Fetched at once, because QALXget_client_location is called next and the error text must
        // be the one of the locate call.
        std::string why = area_text();
        QALXclient_location after{};
        ASSERT_EQ(QALXget_client_location(&after), 0);
        if (c.rc == 0) {
            // The version is kept as it was asked for: 5.0, meaning any 5, reads back as 5 and 0
            // and is not resolved to 5.3.
            EXPECT_EQ(after.protocol, c.location.protocol);
            EXPECT_EQ(after.major, c.location.major);
            EXPECT_EQ(after.minor, c.location.minor);
        } else {
            // Comparing the whole structure also covers the machine and user names, which the
            // accepted branch does not look at.
            EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0) << "a refused location changed the stored one";
            EXPECT_TRUE(contains(why, c.says)) << why;
        }
        // Checked on both branches: neither an accepted nor a refused location may leave its
        // password readable.
        EXPECT_EQ(std::string(after.password), "");
    }
    // A password handed in with a usable location is not kept either.
    QALXclient_location with_password = client('M', 0, 0, "hunter2");
    ASSERT_EQ(QALXlocate_client(&with_password), 0);
    // QALXget_parameters is a second way to read the stored location, so the password must be
    // missing there too, while the user handed in with it is kept.
    QALXparameters p;
    ASSERT_EQ(QALXget_parameters(&p), 0);
    EXPECT_EQ(std::string(p.client.password), "");
    EXPECT_EQ(std::string(p.client.user), "tester");
}

TEST_F(QaldbTest, SchemaFileLocationsThisInterfaceCanAndCannotReach)
{
    // The file name comes from the test directory and may be long, so strncpy stops one byte short
    // of the field and the zeroed structure supplies the terminator. A longer path would be cut,
    // and the comparison with other would then fail.
    auto located = [](char protocol, const std::string &file, const char *password) {
        QALXschema_file_location l{};
        l.protocol = protocol;
        std::strcpy(l.netaddr, "host1");
        std::strcpy(l.user, "tester");
        std::strcpy(l.password, password);
        std::strncpy(l.file_name, file.c_str(), sizeof l.file_name - 1);
        return l;
    };
    // Nothing creates this file here. The last case accepts it as a location while it does not
    // exist, and the create schema after the loop is what writes it.
    std::string other = (dir_ / "other.ini").string();
    std::string not_a_schema_file = (dir_ / "notes.txt").string();
    {
        // The stream is a temporary that closes at the end of the statement, so the notes are on
        // disk before the locate call has to recognise that they are no schema file.
        std::ofstream(not_a_schema_file) << "these are notes\n";
    }
    // The order matters: the one accepted location comes last, so it is the location in force when
    // the schema is created after the loop. The protocol letters are case-sensitive, as the
    // refused 'm' shows.
    struct Case {
        const char *what;
        QALXschema_file_location location;
        int rc;
        const char *says;
    } cases[] = {
        {"server over the network", located('T', other, "hunter2"), QALX_E_NOT_SUPPORTED,
         "schema file protocol 'T' (a schema file server on machine host1): this interface reads schema files of this machine only"},
        {"file exchange", located('X', other, ""), QALX_E_NOT_SUPPORTED, "'X' (the file exchange of machine host1)"},
        {"database server", located('D', other, ""), QALX_E_NOT_SUPPORTED, "'D' (the database server host1)"},
        {"unknown protocol", located('m', other, ""), QALX_E_BAD_ARGUMENT, "schema file protocol 'm' (M, T, X or D)"},
        {"a file that is no schema file", located('M', not_a_schema_file, ""), QALX_E_SCHEMA_FILE,
         "(the schema file location is unchanged)"},
        {"a file not written yet", located('M', other, "hunter2"), 0, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QALXschema_file_location before{};
        ASSERT_EQ(QALXget_schema_file_location(&before), 0);
        EXPECT_EQ(QALXlocate_schema_file(&c.location), c.rc);
        std::string why = area_text();
        QALXschema_file_location after{};
        ASSERT_EQ(QALXget_schema_file_location(&after), 0);
        if (c.rc == 0) {
            EXPECT_EQ(std::string(after.file_name), other);
        } else {
            // A file that turns out to be unreadable as a schema file must leave the old location
            // in force, just as an unknown protocol does.
            EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0) << "a refused location changed the stored one";
            EXPECT_TRUE(contains(why, c.says)) << why;
        }
        EXPECT_EQ(std::string(after.password), "");
    }
    // The new file is the one schema statements now use.
    exec("create schema moved");
    // The file is read directly, not through the interface, which proves that the schema was
    // written to the new path. The blank after the name in the search text keeps a longer name
    // beginning with "moved" from matching.
    std::ifstream in(other);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(contains(text, "schema moved ")) << text;
}

// The utility's check after each listing reads the sqlcode: a listing must
// set it, not leave the error of the call before it standing.
TEST_F(QaldbTest, EveryListingSetsTheSqlcode)
{
    // The listings share one signature, so the type is taken from the first and a plain loop can
    // call them all. A new listing with that signature only needs a new entry here.
    decltype(&QALXint_show_app_stmts) listings[] = {
        QALXint_show_app_stmts,  QALXint_show_async_stmts,    QALXint_show_app_memory,
        QALXint_show_cli_memory, QALXint_show_cli_stmts,      QALXint_show_cli_hash_table,
        QALXint_show_cli_servers, QALXint_show_cli_struct_mgrs,
    };
    for (auto listing : listings) {
        // The failing select leaves a negative sqlcode behind. Without it, a listing that never
        // touched the sqlcode would still pass the check for 0 below.
        EXPECT_LT(run("select * from no_such_table"), 0);
        g_printed.clear();
        EXPECT_EQ(listing(collect_printed), 0);
        EXPECT_EQ(QALXget_sqlcode(), 0) << g_printed;
        // A missing print function is refused, and that error must reach the sqlcode as well,
        // replacing the 0 of the successful listing just before.
        EXPECT_EQ(listing(nullptr), QALX_E_BAD_ARGUMENT);
        EXPECT_EQ(QALXget_sqlcode(), QALX_E_BAD_ARGUMENT);
    }
}

TEST_F(QaldbTest, ListingsShowWhatEachStatementAndDatabaseIsDoing)
{
    exec("create schema sales");
    exec("set schema sales");
    exec("create table t(a integer)");
    exec("insert into t values (1)");
    short query = prepare("select a from t where a > ?");
    short other = prepare("select a, a from t");
    Descriptor input;
    ASSERT_EQ(input.describe(query, QALX_DESCRIBE_INPUT), 0);
    // The value bound is 0, so the row with a = 1 satisfies a > ?. No row is fetched, which leaves
    // the cursor open for the listing to report.
    int one = 0;
    input.vars[0].sqltype = QALX_SQL_INTEGER;
    std::memcpy(input.vars[0].sqldata, &one, sizeof one);
    input.indicators[0] = 0;
    ASSERT_SQL_OK(QALXint_execute(&query, nullptr, &input.da, QALX_MODE_SYNC, 1, 0));

    g_printed.clear();
    ASSERT_EQ(QALXint_show_app_stmts(collect_printed), 0);
    // The listing uses the singular for 1 and the plural for other counts, 0 included, as the two
    // expected lines show together.
    EXPECT_TRUE(contains(g_printed, "Statement " + std::to_string(query) +
                                        ": schema sales, 1 parameter, 1 column, cursor open\n\tselect a from t where a > ?\n"))
        << g_printed;
    EXPECT_TRUE(contains(g_printed, "Statement " + std::to_string(other) + ": schema sales, 0 parameters, 2 columns, prepared\n"))
        << g_printed;

    g_printed.clear();
    ASSERT_EQ(QALXint_show_app_memory(collect_printed), 0);
    EXPECT_TRUE(contains(g_printed, "Statements in use:             2 of 100\n")) << g_printed;
    // The totals run over both statements: 1 + 0 parameters and 1 + 2 columns.
    EXPECT_TRUE(contains(g_printed, "  parameters described:        1\n  columns described:           3\n")) << g_printed;
    EXPECT_TRUE(contains(g_printed, "Databases open:                1\n")) << g_printed;

    // A transaction shows in the schema transactions and the servers.
    int count = -1;
    // With a null name buffer the call only counts. The count starts at -1, so a call that did not
    // set it would be noticed.
    ASSERT_EQ(QALXget_schema_transactions(nullptr, &count), 0);
    EXPECT_EQ(count, 0);
    exec("begin");
    ASSERT_EQ(QALXget_schema_transactions(nullptr, &count), 0);
    ASSERT_EQ(count, 1);
    // The buffer has room for one name, which is why the count is asserted to be exactly 1 before
    // the call that fills it.
    char names[QALX_NAME_SIZE] = {};
    ASSERT_EQ(QALXget_schema_transactions(names, &count), 0);
    EXPECT_STREQ(names, "sales");
    g_printed.clear();
    ASSERT_EQ(QALXint_show_cli_servers(collect_printed), 0);
    EXPECT_TRUE(contains(g_printed, " (in a transaction)\n")) << g_printed;
    exec("commit");
    ASSERT_EQ(QALXget_schema_transactions(nullptr, &count), 0);
    EXPECT_EQ(count, 0);

    // Both ids have to be released first, since a statement that is merely prepared still counts
    // as in use.
    QALXint_clear(&query, nullptr, QALX_MODE_SYNC);
    QALXint_clear(&other, nullptr, QALX_MODE_SYNC);
    g_printed.clear();
    ASSERT_EQ(QALXint_show_app_stmts(collect_printed), 0);
    EXPECT_TRUE(contains(g_printed, "No statement id is in use.\n")) << g_printed;
}

TEST_F(QaldbTest, AppMemoryNamesTheArmedRecoveryPoints)
{
    // Only the bookkeeping is tested: nothing jumps through the returned buffer. The listing shows
    // the place without its directory, as where_it_lands.cpp:42.
    jmp_buf *jb = QALXcom_setjmp("dir/where_it_lands.cpp", 42);
    ASSERT_NE(jb, nullptr);
    g_printed.clear();
    ASSERT_EQ(QALXint_show_app_memory(collect_printed), 0);
    // The line given here is 43 and the point was armed at 42, yet the second listing shows 0
    // armed, so the two lines need not match.
    QALXcom_resetjmp("dir/where_it_lands.cpp", 43);
    EXPECT_TRUE(contains(g_printed, "Recovery points armed:         1 of 64 on this thread\n  where_it_lands.cpp:42\n"))
        << g_printed;
    g_printed.clear();
    ASSERT_EQ(QALXint_show_app_memory(collect_printed), 0);
    EXPECT_TRUE(contains(g_printed, "Recovery points armed:         0 of 64")) << g_printed;
}

TEST_F(QaldbTest, SchemaFileListingMarksAMissingDatabaseFile)
{
    exec("create schema kept");
    exec("create schema gone");
    SchemaFileListing l = read_schema_file();
    ASSERT_EQ(l.rc, 0);
    ASSERT_EQ(l.databases.size(), 2u);
    // The database file is deleted behind the interface's back while its schema file entry stays.
    // Either entry would do, since the expected texts take their names from the same listing.
    std::filesystem::remove(l.databases[1].file_name);
    g_printed.clear();
    for (const QALXdb_info &d : l.databases)
        ASSERT_EQ(QALXcom_output_db_info(collect_printed, &d, 0), 0);
    // The newline directly after the name is part of the check: it fails if the file that still
    // exists is marked as missing.
    EXPECT_TRUE(contains(g_printed, std::string("File:     ") + l.databases[0].file_name + "\n")) << g_printed;
    EXPECT_TRUE(contains(g_printed, std::string("File:     ") + l.databases[1].file_name + " (missing)\n")) << g_printed;
}

TEST_F(QaldbTest, SqlvarAddressesReadTheSameOnEveryTarget)
{
    int indicator = -1;
    char data[4];
    sqlvar v{};
    v.sqltype = QALX_SQL_CHAR;
    v.sqldata = data;
    v.sqlind = &indicator;
    g_printed.clear();
    ASSERT_EQ(QALXcom_output_sqlvar(collect_printed, &v, 0), 0);
    char expected[64];
    // The expected text is built from integers with %llx, because the form that %p gives differs
    // between C libraries.
    std::snprintf(expected, sizeof expected, "sqldata:0x%llx sqlind:0x%llx (-1)\n",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(data)),
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(&indicator)));
    EXPECT_TRUE(contains(g_printed, expected)) << g_printed;
    // With a null sqlind there is no indicator value to read, so the bracketed number disappears
    // and both addresses print as 0x0.
    v.sqldata = nullptr;
    v.sqlind = nullptr;
    g_printed.clear();
    ASSERT_EQ(QALXcom_output_sqlvar(collect_printed, &v, 0), 0);
    EXPECT_TRUE(contains(g_printed, "sqldata:0x0 sqlind:0x0\n")) << g_printed;
}

TEST_F(QaldbTest, FlagBitsFollowTheTraceSwitches)
{
    // Each switch has its own bit, and all is 1 + 2 + 4 + 8 = 15. The order matters for "+sql",
    // which adds to the current flags and gives 1 only because the case before it switched
    // everything off. "off+api" gives 2, not 3, because off first clears the sql bit.
    struct Case {
        const char *flags;
        int bits;
    } cases[] = {{"off", 0}, {"+sql", 1}, {"off+api", 2}, {"off+async", 4}, {"off+schema", 8}, {"all", 15}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flags);
        ASSERT_EQ(QALXint_process_debug_no_output(c.flags), 0);
        // -1 is none of the expected values, so an output that the call failed to set would show
        // in the two that are checked.
        int ansi = -1, bits = -1, verify = -1, autocommit = -1, blankstrip = -1, autorename = -1;
        ASSERT_EQ(QALXint_get_flags(&ansi, &bits, &verify, &autocommit, &blankstrip, &autorename), 0);
        EXPECT_EQ(bits, c.bits);
        EXPECT_EQ(autocommit, 1);
    }
    // The switches outlast the call that sets them, and the last case turned all of them on, so
    // they are turned off before the test ends.
    QALXint_process_debug_no_output("off");
}
