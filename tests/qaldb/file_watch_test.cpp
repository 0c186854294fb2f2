// The watch that stands in for a look at the schema file's stamp: every
// change that could change what the path names or holds must break its
// quiet, and nothing else should.
#include "qal_os.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

namespace {

// Truncates and writes the file in place, so an existing path keeps the same file underneath; a
// missing one is created. The temporary stream closes at the end of the statement, so the bytes
// are written when the function returns.
void write_file(const std::string &path, const std::string &text)
{
    std::ofstream(path, std::ios::trunc) << text;
}

// Gives each test a tree of its own, root_/conf/schemas.ini. The extra level lets a test move the
// file's directory, or the one above it, without touching anything else in /tmp.
class FileWatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the six X's, so the pattern has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/qal_watch_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        dir_ = root_ + "/conf";
        ASSERT_EQ(mkdir(dir_.c_str(), 0700), 0);
        file_ = dir_ + "/schemas.ini";
        write_file(file_, "default a\n");
    }
    void TearDown() override { std::system(("rm -rf '" + root_ + "'").c_str()); }

    std::string root_, dir_, file_;
};

struct Change {
    const char *name;
    bool concerns; // whether the watch must stop being quiet
    // Runs between two looks at the watch, and gets root_, dir_ and file_ in that order.
    std::function<void(const std::string &root, const std::string &dir, const std::string &file)> apply;
};

TEST_F(FileWatchTest, EveryChangeOfWhatThePathNamesOrHoldsIsNoticed)
{
    const Change changes[] = {
        {"nothing", false, [](auto &, auto &, auto &) {}},
        {"a file beside it made and removed", false,
         [](auto &, auto &dir, auto &) {
             write_file(dir + "/other.db-journal", "x");
             std::remove((dir + "/other.db-journal").c_str());
         }},
        {"written in place, same size", true, [](auto &, auto &, auto &file) { write_file(file, "default b\n"); }},
        {"its times set back", true,
         [](auto &, auto &, auto &file) {
             // Only the times change here, the bytes stay as they were, so comparing the contents
             // would miss this case.
             struct utimbuf t = {1000000, 1000000};
             utime(file.c_str(), &t);
         }},
        {"its mode changed", true, [](auto &, auto &, auto &file) { chmod(file.c_str(), 0600); }},
        {"another file put in its place", true,
         [](auto &, auto &, auto &file) {
             // The rename swaps the file behind the name. The old file is never written to, so
             // watching that file's contents alone would not show the change.
             write_file(file + ".new", "default c\n");
             std::rename((file + ".new").c_str(), file.c_str());
         }},
        {"removed", true, [](auto &, auto &, auto &file) { std::remove(file.c_str()); }},
        {"its directory moved and another put there", true,
         [](auto &root, auto &dir, auto &file) {
             // The directory first watched lives on as root/old, while the path now leads through
             // a new one. The watch has to follow the path, not the directory it started with.
             std::rename(dir.c_str(), (root + "/old").c_str());
             mkdir(dir.c_str(), 0700);
             write_file(file, "default d\n");
         }},
        {"the directory above moved", true,
         [](auto &root, auto &, auto &) { std::rename(root.c_str(), (root + "_moved").c_str()); std::rename((root + "_moved").c_str(), root.c_str()); }},
    };
    for (const Change &c : changes) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp once, so that tree is removed before a fresh one is
        // made. The last case's tree is left to the framework's own TearDown.
        TearDown();
        SetUp();
        qalos::FileWatch *w = qalos::watch_file(file_);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(qalos::file_watch_quiet(w)) << "nothing has happened yet";
        c.apply(root_, dir_, file_);
        // This call both reports the change and settles the watch again, so the order of the looks
        // matters: the next one must be quiet even after a change that concerns the file.
        EXPECT_EQ(qalos::file_watch_quiet(w), !c.concerns);
        // Watched anew: a later write, to whatever file the path names now,
        // is noticed too.
        EXPECT_TRUE(qalos::file_watch_quiet(w)) << "quiet again once told";
        // After the "removed" case this write creates the file anew, so the watch must also notice
        // a file that was missing when it was settled.
        write_file(file_, "default e\n");
        EXPECT_FALSE(qalos::file_watch_quiet(w)) << "a write to the file the path names now";
        qalos::end_file_watch(w);
    }
}

TEST_F(FileWatchTest, PathsItCannotCoverHaveNoWatch)
{
    ASSERT_EQ(symlink(dir_.c_str(), (root_ + "/link").c_str()), 0);
    // Apart from the bare relative name, these all lead to the existing schemas.ini. They are
    // refused for how the path is written, not because the file is missing.
    for (const std::string &path : {std::string("schemas.ini"), root_ + "/link/schemas.ini", dir_ + "/../conf/schemas.ini",
                                    dir_ + "//schemas.ini", dir_ + "/./schemas.ini"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(qalos::watch_file(path), nullptr);
    }
    qalos::FileWatch *w = qalos::watch_file(dir_ + "/missing.ini");
    ASSERT_NE(w, nullptr) << "a file that is not there yet is watched through its directory";
    EXPECT_TRUE(qalos::file_watch_quiet(w));
    write_file(dir_ + "/missing.ini", "x\n");
    EXPECT_FALSE(qalos::file_watch_quiet(w));
    qalos::end_file_watch(w);

    // The file is not there and its directory is empty: another directory,
    // with the file in it, can be put in the directory's place.
    std::string empty = root_ + "/empty", other = root_ + "/other";
    ASSERT_EQ(mkdir(empty.c_str(), 0700), 0);
    ASSERT_EQ(mkdir(other.c_str(), 0700), 0);
    write_file(other + "/schemas.ini", "default z\n");
    w = qalos::watch_file(empty + "/schemas.ini");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(qalos::file_watch_quiet(w));
    // POSIX rename puts a directory in the place of another only if that one is empty, which is
    // why nothing is created in it first.
    ASSERT_EQ(std::rename(other.c_str(), empty.c_str()), 0);
    EXPECT_FALSE(qalos::file_watch_quiet(w)) << "a directory put in the place of the empty one";
    qalos::end_file_watch(w);
}

TEST_F(FileWatchTest, AWatchThatCannotBeMadeAgainIsNoLongerLive)
{
    qalos::FileWatch *w = qalos::watch_file(file_);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(qalos::file_watch_live(w));
    std::system(("rm -rf '" + dir_ + "'").c_str());
    // The look that finds the directory gone is also the one after which the watch stops being
    // live. From then on it must keep answering "not quiet", so that a lost watch is never taken
    // for an unchanged file.
    EXPECT_FALSE(qalos::file_watch_quiet(w));
    EXPECT_FALSE(qalos::file_watch_live(w)) << "its directory is gone";
    EXPECT_FALSE(qalos::file_watch_quiet(w));
    qalos::end_file_watch(w);
}

TEST_F(FileWatchTest, AChildOfAForkDoesNotTrustItsParentsWatch)
{
    qalos::FileWatch *w = qalos::watch_file(file_);
    ASSERT_NE(w, nullptr);
    pid_t child = fork();
    // The child leaves by _exit, so it neither runs the rest of the test program nor flushes
    // output buffers copied from the parent. Its exit status, 0 for success, is its only report.
    if (child == 0) {
        // The notices are shared with the parent: the child must look, and
        // then watches for itself.
        if (qalos::file_watch_quiet(w) || !qalos::file_watch_live(w) || !qalos::file_watch_quiet(w))
            _exit(1);
        write_file(file_, "default f\n");
        _exit(qalos::file_watch_quiet(w) ? 1 : 0);
    }
    int status = -1;
    // Waiting first makes sure the child's write has happened before the parent looks.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_FALSE(qalos::file_watch_quiet(w)) << "the parent sees the child's write";
    EXPECT_TRUE(qalos::file_watch_quiet(w)) << "the parent's watch is whole";
    qalos::end_file_watch(w);
}

} // namespace
