#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#endif

// The test runner itself: a program starts, runs and reports.
TEST(Runner, Starts) {
#ifdef _WIN32
    EXPECT_NE(GetVersion(), 0u);
#endif
    SUCCEED();
}
