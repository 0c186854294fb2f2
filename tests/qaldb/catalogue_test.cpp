// Message catalogue: the uninitialised text, the parts a client starts, and
// the names and texts of the interface's codes.
#include "qaldb_fixture.h"

namespace {
bool starts_uninitialised(const char *text) { return std::strncmp(text, "Message file not initialized", 28) == 0; }
} // namespace

// One test, because starting a part cannot be undone in the process.
TEST(Catalogue, UninitialisedUntilEachPartIsStarted)
{
    ASSERT_TRUE(starts_uninitialised(QALXcom_umsg(0x89ce800au)));
    ASSERT_TRUE(starts_uninitialised(QALXcom_umsg(static_cast<unsigned>(QALX_E_SQL))));

    char dir[QALX_MAX_PATH];
    int dev = -1;
    ASSERT_EQ(QALXcom_get_qaldir("QAL", 5, 3, 1, 4, 0, 0, dir, &dev, 0), 0);
    EXPECT_EQ(dev, 0);
    EXPECT_NE(dir[0], '\0');
    EXPECT_EQ(QALXcom_init_ums_msg(7, dir, 0, 0), QALX_E_BAD_ARGUMENT);

    // The utility's part (mask bit 2 of the utility's start-up) only.
    ASSERT_EQ(QALXcom_init_ums_msg(1, dir, 0, 0), 0);
    EXPECT_FALSE(starts_uninitialised(QALXcom_umsg(0x89ce800au)));
    EXPECT_TRUE(starts_uninitialised(QALXcom_umsg(static_cast<unsigned>(QALX_E_SQL))));

    ASSERT_EQ(QALXcom_init_ums_msg(0, dir, 0, 0), 0);
    ASSERT_EQ(QALXcom_init_ums_msg(2, dir, 0, 0), 0);
    EXPECT_STREQ(QALXcom_umsg(static_cast<unsigned>(QALX_E_SQL)), "SQL error: %s");
    EXPECT_STREQ(QALXcom_umsg(0x8a94b412u), QALX_BINDING_FAILED_TEXT);
    std::string missing = QALXcom_umsg(0x8a94fff2u);
    EXPECT_FALSE(starts_uninitialised(missing.c_str()));
    EXPECT_NE(missing.find("0x8a94fff2"), std::string::npos) << missing;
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

TEST(Catalogue, UtilityCodesComeFromTheirOwnFile)
{
    // The utility's message file names its codes too.
    EXPECT_STRNE(QALXcom_error_code(0x89ce800au), "UNKNOWN_ERROR_CODE");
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
