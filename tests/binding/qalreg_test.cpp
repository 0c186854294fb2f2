// The registration tool on the INI store: each command, run as a program,
// leaves the store as the binding expects to find it.
#include "qal_platform.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Returns the tool's exit code, or -1 when there is none. Its output is thrown away, so the tests
// judge it by status and by what the store holds afterwards.
int qalreg(const std::string &arguments)
{
    std::string command = std::string(QALREG_PATH) + " " + arguments + " >/dev/null 2>&1";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Any nonzero result of the read becomes "(absent)", so one string comparison covers both the
// value and its absence.
std::string value(const char *key, const char *name)
{
    char buffer[256];
    return qalplat::config_read_value(key, name, buffer, sizeof buffer) == 0 ? buffer : "(absent)";
}

// The return value is dropped, so an empty list does not tell a missing product key from one
// without subkeys. The check after the bare remove needs that difference and calls config_subkeys
// itself.
std::vector<std::string> versions()
{
    std::vector<std::string> names;
    qalplat::config_subkeys("Software\\Norvane\\QAL", names);
    return names;
}

const char k_devdir[] = "SOFTWARE\\Norvane\\QALDEVDIR";

TEST(Qalreg, CommandsWriteAndRemoveWhatTheBindingReads)
{
    PrivateStore store; // QAL_CONFIG, inherited by the tool
    ASSERT_EQ(qalreg("add 6.0.0 6.0.0.1 /six"), 0);
    ASSERT_EQ(qalreg("devdir /dev"), 0);
    EXPECT_EQ(value(k_devdir, "PathName"), "/dev");

    // setup leaves one registration and no override.
    ASSERT_EQ(qalreg("setup /qal"), 0);
    // The 6.0.0 entry and the /dev override written above make this a real test: both must be gone
    // after setup.
    EXPECT_EQ(versions(), (std::vector<std::string>{"5.3.1"}));
    EXPECT_EQ(value("Software\\Norvane\\QAL\\5.3.1", "Version"), "5.3.1.25");
    EXPECT_EQ(value("Software\\Norvane\\QAL\\5.3.1", "PathName"), "/qal");
    EXPECT_EQ(value(k_devdir, "PathName"), "(absent)");

    ASSERT_EQ(qalreg("setup /qal52 5.2.4.7"), 0);
    EXPECT_EQ(versions(), (std::vector<std::string>{"5.2.4"}));
    EXPECT_EQ(value("Software\\Norvane\\QAL\\5.2.4", "Version"), "5.2.4.7");

    ASSERT_EQ(qalreg("add 5.3.2 5.3.2.1 /b"), 0);
    ASSERT_EQ(qalreg("remove 5.2.4"), 0);
    EXPECT_EQ(versions(), (std::vector<std::string>{"5.3.2"}));
    ASSERT_EQ(qalreg("devdir /dev2"), 0);
    ASSERT_EQ(qalreg("nodevdir"), 0);
    EXPECT_EQ(value(k_devdir, "PathName"), "(absent)");
    // Without a version, remove takes the product key itself, so even listing its subkeys fails.
    ASSERT_EQ(qalreg("remove"), 0);
    std::vector<std::string> names;
    EXPECT_FALSE(qalplat::config_subkeys("Software\\Norvane\\QAL", names));

    ASSERT_EQ(qalreg("-p OTHER add 1.0.0 1.0.0.0 /o"), 0);
    EXPECT_EQ(value("Software\\Norvane\\OTHER\\1.0.0", "PathName"), "/o");
    EXPECT_EQ(qalreg("list"), 0);
}

TEST(Qalreg, WrongUseIsRefused)
{
    PrivateStore store;
    // Status 2 covers a missing command, an add without its directory and an unknown command. The
    // last check shows that the refused add stored nothing.
    EXPECT_EQ(qalreg(""), 2);
    EXPECT_EQ(qalreg("add 5.3.1 5.3.1.25"), 2);
    EXPECT_EQ(qalreg("frobnicate"), 2);
    EXPECT_TRUE(versions().empty());
}

} // namespace
