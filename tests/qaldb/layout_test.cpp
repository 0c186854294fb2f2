// The records that clients read at fixed offsets. The header checks them at
// compile time (also from C, layout_c.c); these tests check the same facts
// from a client's point of view, through the bytes of filled records.
#include "qaldb_fixture.h"

#include <cstddef>

extern "C" int qaldb_layout_from_c(void);

TEST(Layout, CompiledAsCAndCxxAlike)
{
    EXPECT_EQ(qaldb_layout_from_c(), 592 + 404);
}

TEST(Layout, CommunicationAreaBytes)
{
    QALXinitialize(nullptr);
    QALXint_set_error(static_cast<unsigned>(QALX_E_BAD_ARGUMENT), "boom");
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(QALXget_qalca());
    int code;
    short len;
    std::memcpy(&code, bytes + 12, sizeof code);
    std::memcpy(&len, bytes + 528, sizeof len);
    EXPECT_EQ(code, QALX_E_BAD_ARGUMENT);
    EXPECT_EQ(len, 4);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(bytes + 16)), "boom");
    QALXint_set_sqlcode(0);
    std::memcpy(&code, bytes + 12, sizeof code);
    EXPECT_EQ(code, 0);
}

TEST(Layout, ParametersRecordBytes)
{
    QALXinitialize(nullptr);
    QALXparameters p;
    std::memset(&p, 0xee, sizeof p);
    ASSERT_EQ(QALXget_parameters(&p), 0);
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(&p);
    int sixth;
    std::memcpy(&sixth, bytes + 5 * sizeof(int), sizeof sixth);
    EXPECT_EQ(sixth, 100);
    EXPECT_EQ(bytes[56], 'M');  // schema file protocol
    EXPECT_EQ(bytes[404], 'M'); // client protocol
    EXPECT_NE(bytes[56 + 100], 0); // schema file name
}

TEST(Layout, SqlvarSizes)
{
    if (sizeof(void *) == 4) {
        EXPECT_EQ(sizeof(sqlvar), 52u);
        EXPECT_EQ(offsetof(sqlvar, sqlname), 16u);
    } else {
        EXPECT_EQ(sizeof(sqlvar), 64u);
        EXPECT_EQ(offsetof(sqlvar, sqlname), 24u);
    }
    EXPECT_EQ(sizeof(QALXsuperschema_error), 1216u);
    EXPECT_EQ(sizeof(QALXclient_location), 104u);
    EXPECT_EQ(sizeof(QALXschema_file_location), 344u);
}
