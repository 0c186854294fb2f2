// The real qalbatch against a private store: binding is its first step, a
// failure shows the box and ends the run with status 1 before anything is
// printed; the development override finds the interface in qalapp/lib/nt.
#include "qal_platform.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// Input, report and error text pass through files in dir, and only the file named by -o is read as
// output. If qalbatch never creates that file, out holds "(no output file)", which a test can tell
// from a file left empty.
Outcome run_qalbatch(const TempDir &dir, const std::string &input)
{
    write_file(dir / "in.qal", input);
    std::string command = std::string(QALBATCH_PATH) + " -o " + (dir / "out.txt") + " <" + (dir / "in.qal") + " 2>" +
                          (dir / "err.txt");
    int status = std::system(command.c_str());
    Outcome run;
    // system() returns an encoded wait status, so an exit code of 1 has to be unpacked. An
    // abnormal end becomes -1, which matches neither status expected here.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = file_exists(dir / "out.txt") ? read_file(dir / "out.txt") : "(no output file)";
    run.err = read_file(dir / "err.txt");
    return run;
}

TEST(QalbatchBinding, FailuresEndTheRunWithStatus1AndTheirBox)
{
    TempDir empty;
    struct {
        const char *what;
        bool registered;
        const char *box;
    } cases[] = {
        {"nothing registered", false, "QAL Error: Registry Information for QAL 05.03.01.25 is missing.\n"},
        {"registered directory without the library", true, "QAL Error: Unable to load QAL DLL\n "},
    };
    for (const auto &c : cases) {
        // The child finds this store through the QAL_CONFIG it inherits. A new store for each case
        // keeps registrations from carrying over.
        PrivateStore store;
        // The registered directory exists but is empty, so the lookup succeeds and the load is
        // what fails.
        if (c.registered)
            store.add_version("5.3.1", "5.3.1.25", empty.path().c_str());
        TempDir work;
        Outcome run = run_qalbatch(work, "select 1;\nexit\n");
        EXPECT_EQ(run.status, 1) << c.what;
        EXPECT_EQ(run.out, "(no output file)") << c.what << ": binding comes before the output file";
        // Only as many characters as box holds are compared, so further text after the message is
        // accepted.
        EXPECT_EQ(run.err.compare(0, std::string(c.box).size(), c.box), 0) << c.what << ": " << run.err;
    }
}

TEST(QalbatchBinding, DevelopmentOverrideRunsTheInterfaceFromQalappLibNt)
{
    PrivateStore store;
    TempDir dev;
    // No version is registered in this store, so the override alone has to lead to the library.
    install_library(QAL_INTERFACE_LIBRARY, dev.path(), true);
    store.set_devdir(dev.path());
    TempDir work;
    Outcome run = run_qalbatch(work, "exit\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
}

} // namespace
