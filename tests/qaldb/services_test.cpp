// Date-time conversion, text and file services, debug output and the
// interface's settings.
#include "qaldb_fixture.h"

#include <cstdarg>
#include <fstream>

namespace {

// Checks the service routines by feeding them known input and comparing the exact text, code or
// file that comes back; this wrapper turns a variable argument list into the va_list that the
// debug output routine takes. Pure conversions run as plain tests, while those that need dir_ or
// SQL statements use the fixture. Listings print through collect_printed into the shared
// g_printed, which has to be cleared before each capture. Debug output goes to whichever device
// was set last.
int debug_printf(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    int rc = QALXcom_voutput_debug(format, args);
    va_end(args);
    return rc;
}

} // namespace

TEST(DateTime, TextToValueAndBack)
{
    // Blanks around the text and one-digit parts are accepted and come back padded: 2024-1-5:7:8:9
    // returns as 2024-01-05:07:08:09. 29 February passes for 2000 and fails for 1900, because a
    // century year is a leap year only when 400 divides it.
    struct Case {
        const char *text;
        const char *format;
        bool ok;
        const char *back; // in the same format
    } cases[] = {
        {"1995-12-01:13:45:00", QALX_DATETIME_FORMAT, true, "1995-12-01:13:45:00"},
        {"2000-02-29:23:59:59", QALX_DATETIME_FORMAT, true, "2000-02-29:23:59:59"},
        {" 2024-1-5:7:8:9 ", QALX_DATETIME_FORMAT, true, "2024-01-05:07:08:09"},
        {"1900-02-29:00:00:00", QALX_DATETIME_FORMAT, false, nullptr}, // not a leap year
        {"1995-13-01:00:00:00", QALX_DATETIME_FORMAT, false, nullptr},
        {"1995-12-01:24:00:00", QALX_DATETIME_FORMAT, false, nullptr},
        {"1995-12-01 13:45:00", QALX_DATETIME_FORMAT, false, nullptr}, // wrong separator
        {"1995-12-01:13:45", QALX_DATETIME_FORMAT, false, nullptr},
        {"1995-12-01:13:45:00x", QALX_DATETIME_FORMAT, false, nullptr},
        {"95-12-01:13:45:00", QALX_DATETIME_FORMAT, false, nullptr},
        {"01/12/1995", "dd/mm/yyyy", true, "01/12/1995"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        QALXdatetime v;
        // Fills each byte with 0x55, so the two-byte year reads 0x5555 for as long as the
        // conversion has not written to it.
        std::memset(&v, 0x55, sizeof v);
        // Returns null on success and otherwise a text that gives the reason, so the test for
        // failure is a non-null pointer.
        const char *why = QALXascii_to_datetime(&v, c.text, c.format);
        if (!c.ok) {
            ASSERT_NE(why, nullptr);
            EXPECT_NE(why[0], '\0');
            EXPECT_EQ(v.year, 0x5555); // untouched
            continue;
        }
        ASSERT_EQ(why, nullptr) << why;
        char back[80];
        ASSERT_EQ(QALXdatetime_to_ascii(&v, back, c.format), 0);
        EXPECT_STREQ(back, c.back);
    }
    QALXdatetime bad{2001, 2, 30, 0, 0, 0, 0};
    // Starts as x to show that a failed conversion empties the buffer: 30 February is refused and
    // the text comes back with no characters.
    char text[80] = "x";
    EXPECT_EQ(QALXdatetime_to_ascii(&bad, text, QALX_DATETIME_FORMAT), QALX_E_DATETIME);
    EXPECT_STREQ(text, "");
    EXPECT_NE(QALXascii_to_datetime(nullptr, "1995-12-01:13:45:00", QALX_DATETIME_FORMAT), nullptr);
}

TEST(TextServices, CaseAndCharacterRules)
{
    EXPECT_EQ(QALXcom_strcmp_ic("Help", "hELP"), 0);
    EXPECT_LT(QALXcom_strcmp_ic("abc", "abd"), 0);
    EXPECT_GT(QALXcom_strcmp_ic("abcd", "ABC"), 0);
    // Only the first 11 characters count, the length of "show schema", so the rest of the longer
    // text is ignored. In the next check the fifth character, m against a semicolon, makes the
    // difference.
    EXPECT_EQ(QALXcom_strncmp_ic("show schema file", "SHOW SCHEMA", 11), 0);
    EXPECT_NE(QALXcom_strncmp_ic("helpme", "help;", 5), 0);
    const char *text = "Select * FROM t";
    // The result points into the caller's text, at the F with index 9, and not to a copy.
    EXPECT_EQ(QALXcom_substr_ic(text, "from"), text + 9);
    EXPECT_EQ(QALXcom_substr_ic(text, "where"), nullptr);
    char buf[16];
    EXPECT_STREQ(QALXcom_lower_strcpy(buf, "MiXeD 1"), "mixed 1");
    // The limit of 4 includes the terminating null, which leaves room for three letters.
    EXPECT_STREQ(QALXcom_strncpy_ic(buf, "ABCDEFGHIJ", 4), "abc");
    EXPECT_TRUE(QALXcom_isspace('\t'));
    EXPECT_FALSE(QALXcom_isspace('x'));
    EXPECT_TRUE(QALXcom_isupper('Q'));
    EXPECT_FALSE(QALXcom_isupper(0xc4)); // ASCII rules whatever the locale
    EXPECT_EQ(QALXcom_tolower('C'), 'c');
    EXPECT_EQ(QALXcom_toupper('c'), 'C');
    EXPECT_EQ(QALXcom_tolower(-1), -1);
    EXPECT_TRUE(QALXcom_isdigit('7'));
    EXPECT_TRUE(QALXcom_isalpha('z'));
    EXPECT_TRUE(QALXcom_islower('z'));
}

TEST(TextServices, CommandLineWords)
{
    int argc = -1;
    // Quotes hold a word with a blank together and are dropped, and a backslash before a quote
    // keeps the quote as a character. The line gives five words, and argv[5] is the null that ends
    // the array.
    char **argv = QALXcom_parse_command_line("  qalbatch -i \"my file.txt\"  -o x\\\"y ", &argc);
    ASSERT_NE(argv, nullptr);
    ASSERT_EQ(argc, 5);
    EXPECT_STREQ(argv[0], "qalbatch");
    EXPECT_STREQ(argv[2], "my file.txt");
    EXPECT_STREQ(argv[4], "x\"y");
    EXPECT_EQ(argv[5], nullptr);
    // The caller owns the array and frees it after the last look at its words.
    QALXfree_memory(argv);
}

TEST(TextServices, WideAndPasswordConversions)
{
    wchar_t wide[8];
    EXPECT_EQ(QALXcom_multiwide(wide, "abc", 8), 3);
    EXPECT_EQ(wide[2], L'c');
    char narrow[3];
    // Three places hold two characters and the null; the result counts the characters without the
    // null.
    EXPECT_EQ(QALXcom_wcstombs(narrow, L"abcdef", 3), 2); // cut to the buffer
    EXPECT_STREQ(narrow, "ab");
    char plain[8];
    EXPECT_EQ(QALXcom_depd("3b383f", plain, sizeof plain), 0); // "abe" stored obscured
    EXPECT_STREQ(plain, "abe");
    // Two hex digits stand for one character, so three digits cannot be right. The 18 digits of
    // the next call would give nine characters, more than the eight bytes of plain can take.
    EXPECT_EQ(QALXcom_depd("3b3", plain, sizeof plain), QALX_E_BAD_ARGUMENT);
    EXPECT_EQ(QALXcom_depd("3b383f3b383f3b383f", plain, sizeof plain), QALX_E_BAD_ARGUMENT);
}

TEST_F(QaldbTest, FileServices)
{
    char name[QALX_MAX_PATH];
    ASSERT_EQ(QALXcom_tmpnam(name), name);
    QALXfile_info info;
    EXPECT_EQ(QALXcom_stat(name, &info), -1); // not made yet
    // Binary mode keeps each newline at one byte on Windows too, so the size is 9 + 9 = 18 on both
    // platforms.
    FILE *f = QALXcom_fopen(name, "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("line one\nline two\n", f);
    EXPECT_EQ(QALXcom_fclose(f), 0);
    ASSERT_EQ(QALXcom_stat(name, &info), 0);
    EXPECT_EQ(info.size, 18);
    EXPECT_EQ(info.is_directory, 0);
    EXPECT_GT(info.modified, 1000000000LL);
    f = QALXcom_fopen(name, "r");
    // Room for five characters and the null, so the read stops after the blank, in the middle of
    // the first line.
    char line[6];
    ASSERT_EQ(QALXcom_fgets(line, sizeof line, f), line);
    EXPECT_STREQ(line, "line ");
    QALXcom_fclose(f);
    std::remove(name);
    EXPECT_EQ(QALXcom_fclose(nullptr), -1);
    ASSERT_EQ(QALXcom_stat(dir_.string().c_str(), &info), 0);
    EXPECT_EQ(info.is_directory, 1);
}

TEST_F(QaldbTest, DebugOutputGoesToItsDeviceWithTheSwitches)
{
    std::string file = (dir_ / "debug.out").string();
    QALXoutput_device dev;
    // The blanks around the name are not part of it: the file is opened below under the bare name.
    ASSERT_EQ(QALXcom_get_output_device_name(("  " + file + " ").c_str(), &dev), 0);
    EXPECT_EQ(dev.kind, QALX_DEVICE_FILE);
    ASSERT_EQ(QALXcom_set_debug_output_device(&dev), 0);
    debug_printf("trace %d %s\n", 42, "here");
    ASSERT_EQ(QALXint_process_debug_no_output("++sql"), 0);
    exec("select 1");
    char flags[64];
    ASSERT_EQ(QALXint_get_debug_flags(flags, sizeof flags), 0);
    EXPECT_STREQ(flags, "+sql-api-async-schema");
    int ansi, bits, verify, autocommit, blank, rename;
    ASSERT_EQ(QALXint_get_flags(&ansi, &bits, &verify, &autocommit, &blank, &rename), 0);
    EXPECT_EQ(bits, 1);
    EXPECT_EQ(autocommit, 1);
    ASSERT_EQ(QALXint_process_debug_no_output("off"), 0);
    exec("select 2");
    ASSERT_EQ(QALXcom_get_output_device_name("stderr", &dev), 0);
    EXPECT_EQ(dev.kind, QALX_DEVICE_STDERR);
    // The file must be closed before it is read below, or text still buffered could be missing
    // from it.
    ASSERT_EQ(QALXcom_set_debug_output_device(&dev), 0); // closes the file

    std::ifstream in(file);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(all.find("trace 42 here\n"), std::string::npos) << all;
    EXPECT_NE(all.find("select 1"), std::string::npos) << all;
    EXPECT_EQ(all.find("select 2"), std::string::npos) << all;

    g_printed.clear();
    QALXint_process_debug_no_output("+async -sql");
    ASSERT_EQ(QALXcom_output_debug_flags(collect_printed), 0);
    // Compared whole, so the spacing counts: three switches fill a line and the fourth starts the
    // next.
    EXPECT_EQ(g_printed, "          sql   :OFF          api   :OFF          async :ON \n"
                         "          schema:OFF\n");
    QALXint_process_debug_no_output("off");

    std::string bad_place = (dir_ / "no such dir" / "x.out").string();
    // Working out the device does not open the file, so this succeeds. The missing directory shows
    // when the device is set.
    ASSERT_EQ(QALXcom_get_output_device_name(bad_place.c_str(), &dev), 0);
    EXPECT_EQ(QALXcom_set_debug_output_device(&dev), QALX_E_BAD_ARGUMENT);
}

TEST_F(QaldbTest, LocationsAndSettings)
{
    QALXclient_location c{};
    c.protocol = 'M';
    c.major = 5;
    c.minor = 3;
    std::strcpy(c.password, "secret");
    ASSERT_EQ(QALXlocate_client(&c), 0);
    QALXclient_location got{};
    ASSERT_EQ(QALXget_client_location(&got), 0);
    EXPECT_EQ(got.protocol, 'M');
    EXPECT_EQ(got.major, 5);
    EXPECT_STREQ(got.password, ""); // not kept
    // Either refusal below has to leave the earlier location in force, which is why the protocol
    // still reads M and the parameters still give major 5.
    c.protocol = 'T';
#ifndef QALDB_TEST_SERVER_ENGINE
    EXPECT_EQ(QALXlocate_client(&c), QALX_E_NOT_SUPPORTED);
#else
    EXPECT_EQ(QALXlocate_client(&c), QALX_E_BAD_ARGUMENT); // no address of a server
#endif
    ASSERT_EQ(QALXget_client_location(&got), 0);
    EXPECT_EQ(got.protocol, 'M');

    QALXparameters p;
    ASSERT_EQ(QALXget_parameters(&p), 0);
    EXPECT_EQ(p.client.major, 5);
    EXPECT_EQ(std::string(p.schema_file.file_name), schema_file_);
    EXPECT_EQ(p.max_async, 40);

    EXPECT_EQ(QALXget_qal_sqltype_code("decimal"), QALX_SQL_DECIMAL);
    char tn[16];
    EXPECT_EQ(QALXget_qal_sqltype_string(QALX_SQL_TIMESTAMP, tn, sizeof tn), 0);
    EXPECT_STREQ(tn, "TIMESTAMP");
    char lang[16];
    // The part after the dot does not count and the name is kept in lower case.
    EXPECT_EQ(QALXinitialize("French.1252"), 0);
    EXPECT_EQ(QALXget_language_name(lang, sizeof lang), 0);
    EXPECT_STREQ(lang, "french");
    EXPECT_EQ(QALXinitialize("klingon"), 0); // unknown: English texts
    EXPECT_EQ(QALXget_language_name(lang, sizeof lang), 0);
    EXPECT_STREQ(lang, "english");
    // Unlike QALXinitialize, which falls back to English, the code lookup refuses an unknown
    // language.
    EXPECT_EQ(QALXint_get_language_code("klingon"), QALX_E_BAD_ARGUMENT);
    EXPECT_EQ(QALXint_get_language_code("german_DE"), 2);
    int platform = QALXget_platform();
    EXPECT_TRUE(platform == 1 || platform == 2 || platform == -1 || platform == -2);
    EXPECT_STREQ(QALXcom_get_execute_mode_name(QALX_MODE_ASYNC), "ASYNCHRONOUS");
    EXPECT_EQ(QALXrap_initialize("x.rap"), QALX_E_NOT_SUPPORTED);
}

TEST_F(QaldbTest, ListingsShowStatementsAndDatabases)
{
    exec("create table t(a integer)");
    short id = -1;
    ASSERT_EQ(QALXint_prepare(&id, "select a from t", 1, 0), 0);
    g_printed.clear();
    ASSERT_EQ(QALXint_show_app_stmts(collect_printed), 0);
    ASSERT_EQ(QALXint_show_cli_servers(collect_printed), 0);
    ASSERT_EQ(QALXint_show_cli_stmts(collect_printed), 0);
    // The id is whatever the prepare assigned, so the expected text is built from it.
    EXPECT_NE(g_printed.find("Statement " + std::to_string(id) + ": schema memory, 0 parameters, 1 column, prepared\n\tselect a from t\n"),
              std::string::npos)
        << g_printed;
    EXPECT_NE(g_printed.find("schema memory, :memory:"), std::string::npos) << g_printed;
    QALXint_clear(&id, nullptr, QALX_MODE_SYNC);

    Descriptor d;
    ASSERT_EQ(QALXint_prepare(&id, "select a from t", 1, 0), 0);
    ASSERT_EQ(d.describe(id, QALX_DESCRIBE_OUTPUT), 0);
    g_printed.clear();
    ASSERT_EQ(QALXcom_output_sqlvar(collect_printed, &d.vars[0], 1), 0);
    EXPECT_NE(g_printed.find("\tsqlname:a\n\tsqltype:4 (INTEGER) sqllen:4"), std::string::npos) << g_printed;
    QALXint_clear(&id, nullptr, QALX_MODE_SYNC);
}

TEST_F(QaldbTest, EveryListingBeginsWithItsHeadingAndNeedsAnOutputRoutine)
{
    exec("create table t(a integer)"); // opens the memory schema's database
    struct Case {
        // Takes its type from one listing routine; the others must have the same signature to
        // stand in the table.
        decltype(&QALXint_show_app_stmts) entry;
        const char *heading;
        const char *shows; // a line of the body, or null
    } cases[] = {
        {QALXint_show_app_stmts, "\nAPPLICATION STATEMENTS:\n", nullptr},
        {QALXint_show_async_stmts, "\nASYNCHRONOUS STATEMENTS:\n", nullptr},
        {QALXint_show_app_memory, "\nAPPLICATION MEMORY:\n", "Statements in use:             0 of 100\n"},
        {QALXint_show_cli_memory, "\nCLIENT MEMORY:\n", "Engine memory in use:"},
        {QALXint_show_cli_stmts, "\nCLIENT STATEMENTS:\n", "Schema memory:\n"},
        {QALXint_show_cli_hash_table, "\nCLIENT SCHEMA TABLE:\n", "  0  memory                          -> :memory:\n"},
        {QALXint_show_cli_servers, "\nDATABASE SERVERS:\n", ", schema memory, :memory:\n"},
        {QALXint_show_cli_struct_mgrs, "\nSTRUCTURE MANAGERS:\n", "Schema memory:\n\tlookaside allocator: "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.heading);
        g_printed.clear();
        EXPECT_EQ(c.entry(collect_printed), 0);
        // Compares from position 0, since a plain find would also accept a heading that comes
        // after other output.
        EXPECT_EQ(g_printed.compare(0, std::strlen(c.heading), c.heading), 0) << g_printed;
        if (c.shows) {
            EXPECT_NE(g_printed.find(c.shows), std::string::npos) << g_printed;
        }
        EXPECT_EQ(c.entry(nullptr), QALX_E_BAD_ARGUMENT);
    }
}
