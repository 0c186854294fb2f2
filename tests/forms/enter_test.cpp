// enter_test.cpp - PN_enter: the form window class name stays within what
// the window system takes whatever the program's path, and a PN_enter that
// fails leaves the library not entered, so that the next one does the work
// again.  This program enters and leaves the library itself.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "reader_fixtures.h"

namespace {

// Environment variable that marks the child process. Its value is the path of the file the child
// creates to show that its test ran.
const char kChildMark[] = "FK_ENTER_CHILD";

std::string module_path()
{
    char path[MAX_PATH + 1] = "";
    GetModuleFileNameA(NULL, path, MAX_PATH);
    return path;
}

// The prefix takes 9 of the 255 characters a class name may have, so a path of 246 characters
// still fits whole and one of 247 needs the short form.
TEST(EnterClassName, FullPathWhileItFitsAStableShortFormBeyond)
{
    char a[300], b[300];
    const std::string dir = "C:\\some\\where\\";
    struct Case {
        const char *what;
        size_t path_length;
        bool full;
    } cases[] = {
        {"a short path", 20, true},
        {"the longest path that fits", 255 - 9, true},
        {"one character more", 255 - 8, false},
        {"a path of 255 characters", 255, false},
        {"a path as long as a path gets", MAX_PATH, false},
    };
    for (const Case &c : cases) {
        // Fills the file name until the path has the wanted length. For 20, the folder takes 14
        // and ".exe" 4, which leaves two letters.
        std::string path = dir + std::string(c.path_length - dir.size() - 4, 'p') + ".exe";
        ASSERT_EQ(c.path_length, path.size());
        fk_make_class_name(path.c_str(), a, sizeof a);
        EXPECT_LE(strlen(a), 255u) << c.what;
        EXPECT_EQ(0, strncmp(a, "FORMKIT2 ", 9)) << c.what;
        if (c.full) {
            EXPECT_EQ("FORMKIT2 " + path, a) << c.what;
        }
        fk_make_class_name(path.c_str(), b, sizeof b);
        EXPECT_STREQ(a, b) << c.what << ": the same path, the same name";
        if (!c.full) {
            std::string other = path;
            // Changes one letter and keeps the length and the ending, so a short form made from
            // those alone would give both paths the same name.
            other[dir.size()] = 'q';
            fk_make_class_name(other.c_str(), b, sizeof b);
            EXPECT_STRNE(a, b) << c.what << ": another path, another name";
        }
    }
}

// Fails allocation 0, then 1, and so on, one per round. After each failure the library must be not
// entered, hold no extra blocks and accept the next PN_enter. The loop ends with the first round
// in which n lies beyond the last allocation, so that round also covers an entry without failure.
TEST(Enter, EveryFailedEntryLeavesTheLibraryNotEntered)
{
    PN_exit();
    long blocks = fk_live_blocks();
    for (long n = 0;; n++) {
        fk_alloc_fail_after(n);
        int status = PN_enter();
        // Disarms the failure before anything else allocates. A negative result is taken to mean
        // that the armed failure was reached.
        bool fired = fk_alloc_fail_after(-1) < 0;
        if (status != PN_SUCCESS) {
            EXPECT_EQ(PN_NO_MEMORY, status) << n;
            EXPECT_EQ(0, fk_lib.entered) << n;
            EXPECT_EQ(blocks, fk_live_blocks()) << "failing allocation " << n;
            ASSERT_EQ(PN_SUCCESS, PN_enter()) << "again after failing allocation " << n;
        }
        // Entered for real: a form gets the screen's figures.
        Form *f = nullptr;
        ASSERT_EQ(PN_SUCCESS, PNf_new(1, "", NULL, &f)) << n;
        EXPECT_EQ(fk_lib.hidden_window, f->window) << n;
        EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), f->max_width) << n;
        EXPECT_NE(nullptr, fk_lib.work_buffer) << n;
        PNf_delete(f);
        EXPECT_EQ(PN_SUCCESS, PN_exit());
        ASSERT_EQ(blocks, fk_live_blocks()) << n;
        if (!fired)
            break;
        // Keeps the loop from running forever should the failure fire in every round.
        ASSERT_LT(n, 1000);
    }
}

// Registers the library's own class name first, under the same module, so that PN_enter cannot
// register it. Once the name is free again, entering has to work.
TEST(Enter, AClassNameTakenMakesEnterFailAndTheNextOneSucceed)
{
    PN_exit();
    WNDCLASSA wc = {};
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = fk_module();
    wc.lpszClassName = fk_form_class_name();
    ASSERT_NE(0, RegisterClassA(&wc));
    EXPECT_EQ(PN_WINDOW_CREATE_FAILED, PN_enter());
    EXPECT_EQ(0, fk_lib.entered);
    EXPECT_EQ(PN_WINDOW_CREATE_FAILED, PN_enter()) << "not entered: the second call tries again";
    EXPECT_EQ(0, fk_lib.entered);
    ASSERT_TRUE(UnregisterClassA(fk_form_class_name(), fk_module()));
    EXPECT_EQ(PN_SUCCESS, PN_enter());
    EXPECT_NE(nullptr, fk_lib.hidden_window);
    PN_exit();
}

// Run by the test below from a copy of this program at a long path.
TEST(Enter, ChildAtALongPath)
{
    if (!getenv(kChildMark))
        GTEST_SKIP() << "runs only in the copy the next test makes";
    // Confirms that the copy really runs from the long path, without which the checks below would
    // prove nothing.
    EXPECT_EQ(255u, module_path().size());
    ASSERT_EQ(PN_SUCCESS, PN_enter());
    EXPECT_LE(strlen(fk_form_class_name()), 255u);
    Form *f = nullptr;
    ASSERT_EQ(PN_SUCCESS, PNf_new(1, "", NULL, &f));
    EXPECT_NE(nullptr, fk_lib.hidden_window);
    char name[300] = "";
    GetClassNameA(fk_lib.hidden_window, name, sizeof name);
    EXPECT_STREQ(fk_form_class_name(), name);
    PNf_delete(f);
    PN_exit();
    // Tells the parent that this ran (an exit status 0 alone could also
    // mean that nothing did).
    if (!HasFailure()) {
        // The file stays empty, since the parent only looks whether it exists.
        FILE *mark = fopen(getenv(kChildMark), "w");
        if (mark)
            fclose(mark);
    }
}

TEST(Enter, FromAProgramAtA255CharacterPath)
{
    if (getenv(kChildMark))
        GTEST_SKIP();
    // Folders below this process's temporary folder, then a file name that
    // makes the whole path 255 characters long.
    std::string dir = process_temp_dir();
    dir += "long";
    ASSERT_TRUE(CreateDirectoryA(dir.c_str(), NULL) || GetLastError() == ERROR_ALREADY_EXISTS);
    // Each folder name has at most 60 characters, and a path that starts below 200 ends at 200 or
    // 201. At 201, the file name below gets 49 letters: 201 + 1 + 49 + 4 = 255.
    while (dir.size() < 200) {
        dir += "\\" + std::string(std::min<size_t>(60, 200 - dir.size()), 'd');
        ASSERT_TRUE(CreateDirectoryA(dir.c_str(), NULL) || GetLastError() == ERROR_ALREADY_EXISTS) << dir;
    }
    std::string exe = dir + "\\" + std::string(255 - dir.size() - 1 - 4, 'e') + ".exe";
    ASSERT_EQ(255u, exe.size());
    ASSERT_TRUE(CopyFileA(module_path().c_str(), exe.c_str(), FALSE));
    std::string command = "\"" + exe + "\" --gtest_filter=Enter.ChildAtALongPath --gtest_color=no";
    std::string ran = std::string(process_temp_dir()) + "child_ran";
    // A mark left by an earlier run would make a child that ran nothing look successful.
    DeleteFileA(ran.c_str());
    SetEnvironmentVariableA(kChildMark, ran.c_str());
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    BOOL started = CreateProcessA(exe.c_str(), &command[0], NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi);
    // The child got its copy of the environment when it was created. The variable is cleared
    // before the assertion can leave the test, so that later tests here do not take themselves for
    // the child.
    SetEnvironmentVariableA(kChildMark, NULL);
    ASSERT_TRUE(started);
    // A bound for a stuck child, not a timing of the test.
    DWORD waited = WaitForSingleObject(pi.hProcess, 120000);
    // The 99 remains if the exit code cannot be read, and a child still running reports a nonzero
    // code too, so neither passes as success.
    DWORD code = 99;
    GetExitCodeProcess(pi.hProcess, &code);
    if (waited != WAIT_OBJECT_0)
        TerminateProcess(pi.hProcess, 98);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    EXPECT_EQ(WAIT_OBJECT_0, waited);
    EXPECT_EQ(0u, code) << "the copy at the long path failed";
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(ran.c_str())) << "the copy did not run its test";
    DeleteFileA(ran.c_str());
    DeleteFileA(exe.c_str());
    // Removes the deepest folder first, as RemoveDirectoryA takes only empty ones, and cuts one
    // name per round. It stops once the path is no longer than the temporary folder's, which
    // therefore stays.
    for (size_t cut; (cut = dir.rfind('\\')) != std::string::npos && dir.size() > strlen(process_temp_dir());
         dir.resize(cut))
        RemoveDirectoryA(dir.c_str());
}

}  // namespace
