// The build's own interface library, bound from the install tree that the
// qal_registered fixture recorded in the configuration store.
#include "qal_dld.h"
#include "qaldb6.h"
#include "test_support.h"

#include <gtest/gtest.h>

TEST(LiveBinding, RegisteredInstallTreeIsFoundAndBinds)
{
    char directory[QALDLD_DIR_SIZE];
    int development = 1;
    ASSERT_EQ(QALdld_get_qaldir("QAL", 5, 3, 1, directory, &development), 0);
    EXPECT_STREQ(directory, QAL_INSTALL_TREE_PATH);
    EXPECT_EQ(development, 0);

    BoxCatcher box;
    ASSERT_EQ(QALdld_is_dload_done(), 0);
    EXPECT_EQ(box.finish().count, 0);
    EXPECT_NE(QALXcom_isdigit('7'), 0);
    EXPECT_EQ(QALXcom_isdigit('x'), 0);
    EXPECT_EQ(QALXcom_toupper('a'), 'A');
}
