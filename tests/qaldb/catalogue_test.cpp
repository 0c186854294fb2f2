// Message catalogue: what QALXcom_umsg answers before a part is started,
// after a start from its message file and after a failed one; how the
// language and the layout choose the file; how faulty lines are read; and
// the interface's own names and texts, which never need the files.
#include "qaldb_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace {

bool starts_uninitialised(const std::string &text) { return text.compare(0, 28, "Message file not initialized") == 0; }

std::string qalca_text() { return QALXget_qalca()->sqlerrmc; }

// A temporary directory of message files made from the bytes given.
class MessageFiles {
public:
    MessageFiles()
    {
        root_ = std::filesystem::temp_directory_path() / unique_temp_name("qaldb_msg_");
        std::filesystem::create_directories(root_);
    }
    ~MessageFiles()
    {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    void write(const std::string &relative, const std::string &bytes) const
    {
        std::filesystem::path p = root_ / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    std::string root() const { return root_.string(); }
    std::string path(const std::string &relative) const { return (root_ / relative).string(); }

private:
    std::filesystem::path root_;
};

void set_language(const char *value)
{
#ifdef _WIN32
    std::string assignment = std::string("QAL_LANGUAGE=") + (value ? value : "");
    _putenv(assignment.c_str());
#else
    if (value)
        setenv("QAL_LANGUAGE", value, 1);
    else
        unsetenv("QAL_LANGUAGE");
#endif
}

// Leaves part 0 not started, so that the tests after these read the
// interface's built-in texts again.
void stop_interface_part()
{
    MessageFiles empty;
    QALXcom_init_ums_msg(0, empty.root().c_str(), 0, 0);
}

} // namespace

// First in the program: nothing has started the catalogue yet.
TEST(Catalogue, PartsAnswerFromTheirFilesOnceStarted)
{
    EXPECT_TRUE(starts_uninitialised(QALXcom_umsg(0x89ce80fbu)));
    EXPECT_NE(std::string(QALXcom_umsg(0x89ce80fbu)).find("0x89ce80fb"), std::string::npos);
    EXPECT_TRUE(starts_uninitialised(QALXcom_umsg(static_cast<unsigned>(QALX_E_SQL))));
    // The interface names its own codes without the files; the utility's
    // names come with its file.
    EXPECT_STREQ(QALXcom_error_code(static_cast<unsigned>(QALX_E_SQL)), "QALX_E_SQL");
    EXPECT_STREQ(QALXcom_error_code(0x89ce800au), "UNKNOWN_ERROR_CODE");

    MessageFiles f;
    f.write("msg/english/utility.msg", "# utility\n0x89ce80fb\t-\tVersion heading\\n\n"
                                       "0x89ce800a\tQALE_INTERFACE\tThe interface reported an error.\n");
    f.write("msg/english/interface.msg", "0x8a948002\tQALX_E_SQL\tEngine error: %s\n");
    const std::string root = f.root();

    EXPECT_EQ(QALXcom_init_ums_msg(3, root.c_str(), 0, 0), QALX_E_BAD_ARGUMENT);
    EXPECT_EQ(QALXcom_init_ums_msg(-1, root.c_str(), 0, 0), QALX_E_BAD_ARGUMENT);
    EXPECT_EQ(QALXcom_init_ums_msg(1, nullptr, 0, 0), QALX_E_BAD_ARGUMENT);
    EXPECT_EQ(QALXcom_init_ums_msg(1, "", 0, 0), QALX_E_BAD_ARGUMENT);
    EXPECT_TRUE(starts_uninitialised(QALXcom_umsg(0x89ce80fbu)));

    ASSERT_EQ(QALXcom_init_ums_msg(1, root.c_str(), 0, 0), 0) << qalca_text();
    EXPECT_STREQ(QALXcom_umsg(0x89ce80fbu), "Version heading\n");
    EXPECT_STREQ(QALXcom_error_code(0x89ce800au), "QALE_INTERFACE");
    EXPECT_STREQ(QALXcom_umsg(0x89ce8ff3u), "Message 0x89ce8ff3 is not in the message file.");
    EXPECT_TRUE(starts_uninitialised(QALXcom_umsg(static_cast<unsigned>(QALX_E_SQL))));

    // The interface's texts come without the place of their detail.
    ASSERT_EQ(QALXcom_init_ums_msg(0, root.c_str(), 0, 0), 0) << qalca_text();
    EXPECT_STREQ(QALXcom_umsg(static_cast<unsigned>(QALX_E_SQL)), "Engine error");
    char text[128];
    EXPECT_STREQ(QALXint_error_msg(static_cast<unsigned>(QALX_E_SQL), text, sizeof text), "Engine error");
    // A code the file lacks keeps its built-in name and text.
    EXPECT_STREQ(QALXcom_error_code(static_cast<unsigned>(QALX_E_NO_MEMORY)), "QALX_E_NO_MEMORY");
    EXPECT_STREQ(QALXint_error_msg(static_cast<unsigned>(QALX_E_NO_MEMORY), text, sizeof text), "Out of memory.");

    // The third group has no file here.
    EXPECT_EQ(QALXcom_init_ums_msg(2, root.c_str(), 0, 0), QALX_E_CATALOGUE);
    std::string third = QALXcom_umsg(0x89cd0001u);
    EXPECT_TRUE(starts_uninitialised(third)) << third;
    EXPECT_NE(third.find("network.msg"), std::string::npos) << third;

    stop_interface_part();
    EXPECT_STREQ(QALXint_error_msg(static_cast<unsigned>(QALX_E_SQL), text, sizeof text), "SQL error");
}

TEST(Catalogue, AFileThatCannotBeReadLeavesThePartNotStartedWithTheReason)
{
    MessageFiles f;
    const std::string good = "0x89ce80fb\t-\tVersion heading\n";
    f.write("with%s percent/msg/english/utility.msg", good);
    const std::string root = f.path("with%s percent");
    ASSERT_EQ(QALXcom_init_ums_msg(1, root.c_str(), 0, 0), 0) << qalca_text();
    EXPECT_STREQ(QALXcom_umsg(0x89ce80fbu), "Version heading");

    // Gone: a start again takes the texts away, and says why.
    std::filesystem::remove(f.path("with%s percent/msg/english/utility.msg"));
    EXPECT_EQ(QALXcom_init_ums_msg(1, root.c_str(), 0, 0), QALX_E_CATALOGUE);
    EXPECT_NE(qalca_text().find("utility.msg"), std::string::npos) << qalca_text();
    std::string text = QALXcom_umsg(0x89ce80fbu);
    EXPECT_TRUE(starts_uninitialised(text)) << text;
    EXPECT_NE(text.find("utility.msg"), std::string::npos) << text;
    // A client may print the text as a format: the '%' of the name is doubled.
    EXPECT_NE(text.find("with%%s percent"), std::string::npos) << text;

    // A directory where the file should be.
    std::filesystem::create_directories(f.path("with%s percent/msg/english/utility.msg"));
    EXPECT_EQ(QALXcom_init_ums_msg(1, root.c_str(), 0, 0), QALX_E_CATALOGUE);
    EXPECT_TRUE(starts_uninitialised(QALXcom_umsg(0x89ce80fbu)));

    // A file above the limit of 1 MiB is not read at all.
    std::filesystem::remove(f.path("with%s percent/msg/english/utility.msg"));
    // n bytes of comment lines.
    auto comments = [](std::size_t n) {
        std::string s;
        while (s.size() < n)
            s += std::string(63, '#') + "\n";
        s.resize(n - 1);
        return s + "\n";
    };
    f.write("with%s percent/msg/english/utility.msg", good + comments((1u << 20) - good.size() + 1));
    EXPECT_EQ(QALXcom_init_ums_msg(1, root.c_str(), 0, 0), QALX_E_CATALOGUE);
    EXPECT_NE(std::string(QALXcom_umsg(0x89ce80fbu)).find("larger than 1048576 bytes"), std::string::npos)
        << QALXcom_umsg(0x89ce80fbu);

    f.write("with%s percent/msg/english/utility.msg", good + comments((1u << 20) - good.size()));
    ASSERT_EQ(QALXcom_init_ums_msg(1, root.c_str(), 0, 0), 0) << qalca_text();
    EXPECT_STREQ(QALXcom_umsg(0x89ce80fbu), "Version heading");
}

TEST(Catalogue, LanguageChoosesTheDirectoryAndEnglishStandsIn)
{
    MessageFiles f;
    f.write("msg/english/utility.msg", "0x89ce80fb\t-\tEnglish\n");
    f.write("msg/french/utility.msg", "0x89ce80fb\t-\tFrench\n");
    f.write("msg/american/utility.msg", "0x89ce80fb\t-\tAmerican\n");
    const char *saved = std::getenv("QAL_LANGUAGE");
    std::string saved_value = saved ? saved : "";
    struct Case {
        const char *language;
        const char *text;
    } cases[] = {
        {nullptr, "English"},        {"english", "English"},   {"french", "French"},
        {"FRENCH.1252", "French"},   {"french_FR@euro", "French"},
        {"german_DE", "English"},    // no German file
        {"american", "English"},     // American English is English
        {"klingon", "English"},      {"../french", "English"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language ? c.language : "(unset)");
        set_language(c.language);
        ASSERT_EQ(QALXcom_init_ums_msg(1, f.root().c_str(), 0, 0), 0) << qalca_text();
        EXPECT_STREQ(QALXcom_umsg(0x89ce80fbu), c.text);
    }
    set_language(saved ? saved_value.c_str() : nullptr);
}

// QALXcom_qal_lang_dir names <install>/msg/<language>, the language taken as
// QAL_LANGUAGE is: the directory that the install layout reads.
TEST(Catalogue, LanguageDirectoryEntryNamesWhereTheInstallLayoutReads)
{
#ifdef _WIN32
    const std::string sep = "\\";
#else
    const std::string sep = "/";
#endif
    char qaldir[QALX_MAX_PATH];
    int development = -1;
    ASSERT_EQ(QALXcom_get_qaldir("qal", 5, 3, 1, 0, 0, 0, qaldir, &development, 0), 0);
    std::string install = qaldir;
    if (install.empty() || install.back() != sep[0])
        install += sep;
    struct Case {
        const char *language;
        const char *directory;
    } cases[] = {
        {"english", "english"},  {"French.1252", "french"}, {"german_DE", "german"},
        {"SPANISH@euro", "spanish"}, {"italian", "italian"},  {"japanese", "japanese"},
        {"american", "english"}, {"klingon", "english"},     {"../french", "english"},
        {"", "english"},         {nullptr, "english"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language ? c.language : "(null)");
        char dir[QALX_MAX_PATH];
        ASSERT_EQ(QALXcom_qal_lang_dir(c.language, dir, sizeof dir), 0);
        EXPECT_EQ(std::string(dir), install + "msg" + sep + c.directory);
    }
    char small[4];
    EXPECT_EQ(QALXcom_qal_lang_dir("english", small, sizeof small), QALX_E_BAD_ARGUMENT);
    EXPECT_EQ(QALXcom_qal_lang_dir("english", nullptr, 10), QALX_E_BAD_ARGUMENT);

    // The catalogue, started on the install directory, reads the file there
    // (a part whose file is missing names the place it looked in).
    const char *saved = std::getenv("QAL_LANGUAGE");
    std::string saved_value = saved ? saved : "";
    set_language("English_US.1252");
    char dir[QALX_MAX_PATH];
    ASSERT_EQ(QALXcom_qal_lang_dir("English_US.1252", dir, sizeof dir), 0);
    const std::string file = std::string(dir) + sep + "network.msg";
    int rc = QALXcom_init_ums_msg(2, qaldir, 0, 0);
    if (rc == 0) {
        EXPECT_TRUE(std::filesystem::is_regular_file(file)) << file;
    } else {
        EXPECT_EQ(rc, QALX_E_CATALOGUE);
        std::string reason = QALXcom_umsg(0x89cd0001u);
        EXPECT_NE(reason.find("cannot open " + file + ":"), std::string::npos) << reason << "\n" << file;
    }
    set_language(saved ? saved_value.c_str() : nullptr);
}

TEST(Catalogue, DevelopmentLayoutReadsTheGivenDirectoryItself)
{
    MessageFiles f;
    f.write("utility.msg", "0x89ce80fb\t-\tDevelopment\n");
    f.write("msg/english/utility.msg", "0x89ce80fb\t-\tInstalled\n");
    ASSERT_EQ(QALXcom_init_ums_msg(1, f.root().c_str(), 1, 0), 0) << qalca_text();
    EXPECT_STREQ(QALXcom_umsg(0x89ce80fbu), "Development");
    ASSERT_EQ(QALXcom_init_ums_msg(1, f.root().c_str(), 0, 0), 0) << qalca_text();
    EXPECT_STREQ(QALXcom_umsg(0x89ce80fbu), "Installed");
}

TEST(Catalogue, FaultyLinesAreSkippedAndTheOtherLinesCount)
{
    // Each case is one line of its own number; null: the line is skipped.
    struct Case {
        const char *what;
        std::string line; // %N stands for the case's number
        const char *text;
    } cases[] = {
        {"plain message", "%N\t-\tplain", "plain"},
        {"named message", "%N\tQALE_SOMETHING\tnamed", "named"},
        {"C escapes", "%N\t-\tC \\x41\\102\\t\\\\ \\\" \\' \\? \\n", "C AB\t\\ \" ' ? \n"},
        {"raw tab in the text", "%N\t-\ta\tb", "a\tb"},
        {"upper-case 0X, CR LF", "%U\t-\tupper\r", "upper"},
        {"empty text", "%N\t-\t", ""},
        {"line of 4095 characters", "%N\t-\t" + std::string(4095 - 13, 'a'), nullptr /* set below */},
        {"line of 4096 characters", "%N\t-\t" + std::string(4096 - 13, 'a'), nullptr},
        {"unknown escape", "%N\t-\tbad \\q escape", nullptr},
        {"\\x without a digit", "%N\t-\tbad \\xg", nullptr},
        {"backslash at the end", "%N\t-\tends in \\", nullptr},
        {"escape of NUL", "%N\t-\tnul \\0 inside", nullptr},
        {"octal above 255", "%N\t-\t\\400", nullptr},
        {"bare double quote", "%N\t-\ta \" quote", nullptr},
        {"raw control character", "%N\t-\ta \x01 b", nullptr},
        {"blanks for tabs", "%N - blanks", nullptr},
        {"no text field", "%N\t-", nullptr},
        {"name not an identifier", "%N\t9name\ttext", nullptr},
        {"nine hexadecimal digits", "0x0%H\t-\tnine digits", nullptr},
        {"no 0x", "%H\t-\tno prefix", nullptr},
    };
    const std::size_t count = sizeof cases / sizeof cases[0];
    std::string accepted_long(4095 - 13, 'a'); // after "0x........\t-\t"
    cases[6].text = accepted_long.c_str();

    auto number_of = [](std::size_t i) { return 0x89ce9003u + 8u * static_cast<unsigned>(i); };
    std::string file = "# faults of every kind\n\n \t \n";
    int line = 3, first_fault = 0, faults = 0;
    for (std::size_t i = 0; i < count; i++) {
        char n[16], u[16], h[16];
        std::snprintf(n, sizeof n, "0x%08x", number_of(i));
        std::snprintf(u, sizeof u, "0X%08X", number_of(i));
        std::snprintf(h, sizeof h, "%08x", number_of(i));
        std::string l = cases[i].line;
        for (auto [key, value] : {std::pair<std::string, std::string>{"%N", n}, {"%U", u}, {"%H", h}})
            if (l.find(key) != std::string::npos)
                l.replace(l.find(key), 2, value);
        file += l + "\n";
        line++;
        if (cases[i].text == nullptr && faults++ == 0)
            first_fault = line;
    }
    // Of two lines with one number the first counts; a number of another
    // part does not belong in the file; the last line needs no newline.
    file += "0x89ce9fe3\t-\tfirst\n0x89ce9fe3\t-\tsecond\n0x8a948002\t-\twrong file\n0x89ce9feb\t-\tlast line";
    faults += 2;

    MessageFiles f;
    f.write("msg/english/utility.msg", file);
    ASSERT_EQ(QALXcom_init_ums_msg(1, f.root().c_str(), 0, 0), QALX_E_CATALOGUE);
    std::string why = qalca_text();
    EXPECT_NE(why.find("utility.msg:" + std::to_string(first_fault) + ": "), std::string::npos) << why;
    EXPECT_NE(why.find("(and " + std::to_string(faults - 1) + " more lines skipped)"), std::string::npos) << why;

    for (std::size_t i = 0; i < count; i++) {
        SCOPED_TRACE(cases[i].what);
        std::string text = QALXcom_umsg(number_of(i));
        if (cases[i].text) {
            EXPECT_EQ(text, cases[i].text);
        } else {
            EXPECT_NE(text.find("is not in the message file"), std::string::npos) << text;
        }
    }
    EXPECT_STREQ(QALXcom_umsg(0x89ce9fe3u), "first");
    EXPECT_STREQ(QALXcom_umsg(0x89ce9febu), "last line");

    // One bad line says so without a count.
    f.write("msg/english/utility.msg", "0x89ce80fb\t-\tgood\n0x89ce80fb\t-\tagain\n");
    ASSERT_EQ(QALXcom_init_ums_msg(1, f.root().c_str(), 0, 0), QALX_E_CATALOGUE);
    EXPECT_NE(qalca_text().find("utility.msg:2: message 0x89ce80fb is given on line 1 already (line skipped)"),
              std::string::npos)
        << qalca_text();
    EXPECT_STREQ(QALXcom_umsg(0x89ce80fbu), "good");
}

TEST(Catalogue, EveryInterfaceCodeHasANameAndAText)
{
    struct Case {
        int code;
        const char *name;
    } cases[] = {
        {QALX_E_SUPERSCHEMA, "QALX_E_SUPERSCHEMA"},       {QALX_E_ASYNC_UNKNOWN, "QALX_E_ASYNC_UNKNOWN"},
        {QALX_E_SQL, "QALX_E_SQL"},                       {QALX_E_NOT_INITIALIZED, "QALX_E_NOT_INITIALIZED"},
        {QALX_E_BAD_STMT_ID, "QALX_E_BAD_STMT_ID"},       {QALX_E_NO_STMT_SLOT, "QALX_E_NO_STMT_SLOT"},
        {QALX_E_BAD_ARGUMENT, "QALX_E_BAD_ARGUMENT"},     {QALX_E_NO_MEMORY, "QALX_E_NO_MEMORY"},
        {QALX_E_NOT_SUPPORTED, "QALX_E_NOT_SUPPORTED"},   {QALX_E_NO_SCHEMA, "QALX_E_NO_SCHEMA"},
        {QALX_E_SCHEMA_EXISTS, "QALX_E_SCHEMA_EXISTS"},   {QALX_E_SCHEMA_FILE, "QALX_E_SCHEMA_FILE"},
        {QALX_E_BAD_DESCRIPTOR, "QALX_E_BAD_DESCRIPTOR"}, {QALX_E_NOT_PREPARED, "QALX_E_NOT_PREPARED"},
        {QALX_E_NO_ASYNC_SLOT, "QALX_E_NO_ASYNC_SLOT"},   {QALX_E_DATETIME, "QALX_E_DATETIME"},
        {QALX_E_BAD_SCHEMA_STMT, "QALX_E_BAD_SCHEMA_STMT"}, {QALX_E_OVERFLOW, "QALX_E_OVERFLOW"},
        {QALX_E_NULL_NO_INDICATOR, "QALX_E_NULL_NO_INDICATOR"}, {QALX_BINDING_FAILED, "QALX_BINDING_FAILED"},
        {QALX_E_CATALOGUE, "QALX_E_CATALOGUE"},           {QALX_E_NO_GRANT, "QALX_E_NO_GRANT"},
        {QALX_E_FILE_ACCESS, "QALX_E_FILE_ACCESS"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(QALXcom_error_code(static_cast<unsigned>(c.code)), c.name);
        char text[600];
        ASSERT_EQ(QALXint_error_msg(static_cast<unsigned>(c.code), text, sizeof text), text);
        EXPECT_STRNE(text, "Unknown error code");
        EXPECT_EQ(std::string(text).find("%s"), std::string::npos) << text;
        // Facility 660 for every interface code.
        EXPECT_EQ((static_cast<unsigned>(c.code) >> 16) & 0x7ffu, 660u);
    }
    EXPECT_STREQ(QALXcom_error_code(0x12345678u), "UNKNOWN_ERROR_CODE");
}

TEST(Catalogue, ErrorMessageIntoSmallBufferIsCut)
{
    char small[8];
    std::memset(small, 'x', sizeof small);
    ASSERT_EQ(QALXint_error_msg(static_cast<unsigned>(QALX_E_NO_MEMORY), small, sizeof small), small);
    EXPECT_STREQ(small, "Out of ");
    EXPECT_EQ(QALXint_error_msg(0, nullptr, 10), nullptr);
    // A text with a place for a detail reads well without one.
    char text[128];
    EXPECT_STREQ(QALXint_error_msg(static_cast<unsigned>(QALX_E_SQL), text, sizeof text), "SQL error");
    EXPECT_STREQ(QALXint_error_msg(static_cast<unsigned>(QALX_E_ASYNC_UNKNOWN), text, sizeof text),
                 "Unknown asynchronous statement.");
    EXPECT_STREQ(QALXint_error_msg(0x12345678u, text, sizeof text), "Unknown error code");
}

// A message file read at run time (a translation dropped in) is held to what
// the texts' callers pass: a text whose conversions differ is never handed
// out as a format; the built-in text of its number stands in for it, or, for
// a number without one, the message is left out. Fitting texts are kept.
TEST(Catalogue, TextsThatDoNotFitTheirCallersFallBackToTheBuiltInText)
{
    struct Case {
        unsigned number;
        const char *line_text;  // as written in the file
        const char *shown;      // what QALXcom_umsg gives then (the built-in text, or the file's)
    } utility[] = {
        // Callers pass a string, an int, one argument, two, none.
        {0x89ce9d73u, "Version %d\\n", "Version %s\n"},
        {0x89ce822bu, "Base: %s\\n", "  Database sqlcode:       %d\n"},
        {0x89ce8043u, "Kommando: %s, Fehler %d\\n", "The command processor could not be run: %s\n"},
        {0x89ce820bu, "Code:\\n", "  Schema sqlcode:         %d\n"},
        {0x89ce9d7bu, "Aufruf: %s\\n", "Usage: qalbatch [-V] [-i file] [-o file] [-d flags] [-t]\n"},
        // A conversion that writes through an argument, an unfinished one, a
        // long where callers pass an int.
        {0x89ce8203u, "Schema %n\\n", "  Schema name:            %s\n"},
        {0x89ce8213u, "Laenge %", "  Schema message length:  %d\n"},
        {0x89ce8233u, "Laenge %5.2ld\\n", "  Database message length: %d\n"},
        {0x89ce804bu, "Status %d.\\n", "Status %d.\n"},           // fits: kept
        {0x89ce8223u, "Stelle %-8d|\\n", "Stelle %-8d|\n"},       // flags and width: kept
        {0x89ce80fbu, "Stapel 100%% fertig\\n", "Stapel 100%% fertig\n"},
        {0x89ce8ff3u, "Neu %s\\n", "Message 0x89ce8ff3 is not in the message file."},
        {0x89ce8febu, "Neu\\n", "Neu\n"},
    };
    MessageFiles f;
    std::string file;
    for (const Case &c : utility) {
        char line[160];
        std::snprintf(line, sizeof line, "0x%08x\t-\t%s\n", c.number, c.line_text);
        file += line;
    }
    f.write("utility.msg", file);
    f.write("interface.msg", "0x8a948002\tQALX_E_SQL\tMoteur: %d\n0x8a948012\tQALX_E_BAD_STMT_ID\tId %s inconnu.\n");

    EXPECT_EQ(QALXcom_init_ums_msg(1, f.root().c_str(), 1, 0), QALX_E_CATALOGUE);
    std::string reason = qalca_text();
    EXPECT_NE(reason.find("message 0x89ce9d73: the text's conversions (d) are not those its callers pass (s); "
                          "the built-in text is used"),
              std::string::npos)
        << reason;
    EXPECT_NE(reason.find("(and 8 more lines skipped)"), std::string::npos) << reason;
    for (const Case &c : utility) {
        SCOPED_TRACE(c.line_text);
        EXPECT_STREQ(QALXcom_umsg(c.number), c.shown);
    }

    // The interface's own texts: the detail's place goes, and what is left
    // must hold no conversion.
    EXPECT_EQ(QALXcom_init_ums_msg(0, f.root().c_str(), 1, 0), QALX_E_CATALOGUE);
    EXPECT_STREQ(QALXcom_umsg(static_cast<unsigned>(QALX_E_SQL)), "SQL error");
    EXPECT_STREQ(QALXcom_umsg(static_cast<unsigned>(QALX_E_BAD_STMT_ID)), "Id inconnu.");
    char text[128];
    EXPECT_STREQ(QALXint_error_msg(static_cast<unsigned>(QALX_E_SQL), text, sizeof text), "SQL error");

    stop_interface_part();
    MessageFiles empty;
    QALXcom_init_ums_msg(1, empty.root().c_str(), 0, 0);
}
