// Run as binding_platform_win95.exe, which Wine shows Windows 95.
#include "qal_dld.h"

#include <gtest/gtest.h>

TEST(Platform, Windows95FamilyUnderTheWin95Name)
{
    EXPECT_EQ(QALget_platform(), QALDLD_PLATFORM_WIN95);
}
