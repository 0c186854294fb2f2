// library_test.cpp - the library state exports through formkit2.dll:
// entry and exit, paths and the file search, the form registry and its
// lookups, settings, version information, type names and colours.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "form_builder.h"
#include "forms_env.h"
#include "live_blocks.h"
#include "formkit2.h"

namespace {

// A private directory tree for the files a test writes; the current
// directory is its "work" folder while the test runs.
class TempTree {
public:
    // GetTempPathA ends its result with a backslash, so the name follows it directly. The process
    // id keeps two test programs apart and counter_ keeps trees within one process apart: the
    // first tree of process 4120 is fk_lib_4120_0, the next fk_lib_4120_1.
    TempTree()
    {
        char tmp[MAX_PATH];
        GetTempPathA(MAX_PATH, tmp);
        char name[MAX_PATH];
        snprintf(name, sizeof name, "%sfk_lib_%lu_%lu", tmp, GetCurrentProcessId(), counter_++);
        root_ = name;
        CreateDirectoryA(root_.c_str(), NULL);
        // mkdir builds on root_ and CreateDirectoryA makes one level per call, so the root has to
        // be named and created before this.
        mkdir("work");
        // tmp is reused here, its temporary path having been copied into root_ already. The old
        // directory must be read before SetCurrentDirectoryA replaces it, or the destructor would
        // have nothing to go back to.
        GetCurrentDirectoryA(MAX_PATH, tmp);
        saved_cwd_ = tmp;
        SetCurrentDirectoryA((root_ + "\\work").c_str());
    }
    // The current directory belongs to the whole process, so it is put back for the tests that run
    // later.
    ~TempTree() { SetCurrentDirectoryA(saved_cwd_.c_str()); }
    // Parents must exist already: "work\\p1" works because the constructor has made "work".
    void mkdir(const std::string &rel) { CreateDirectoryA((root_ + "\\" + rel).c_str(), NULL); }
    // rel is relative to the root, not to the current directory, so a file the library should find
    // by its bare name is written as "work\\a.pnf". A failed ASSERT_NE returns from this function
    // alone; the calling test records the failure and goes on.
    void write(const std::string &rel, const std::vector<uint8_t> &bytes)
    {
        FILE *f = fopen((root_ + "\\" + rel).c_str(), "wb");
        ASSERT_NE(f, nullptr) << rel;
        // An empty vector may have a null data(). fopen has already created the file, so skipping
        // the write still leaves a file of length 0.
        if (!bytes.empty())
            fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }
    std::string path(const std::string &rel) const { return root_ + "\\" + rel; }

private:
    static unsigned long counter_;
    std::string root_, saved_cwd_;
};
unsigned long TempTree::counter_ = 0;

// A small valid version 8 form with checklists labelled 11, 12 and 14.
std::vector<uint8_t> small_v8()
{
    return checklists_v8({11, 12, 14}).b;
}

// The form window class is named after the program.
std::string form_class_name()
{
    // With NULL the call gives the full path of the running program, so copies of the test built
    // under other file names have classes of their own and do not disturb the window counts.
    char exe[MAX_PATH];
    GetModuleFileNameA(NULL, exe, MAX_PATH);
    return std::string("FORMKIT2 ") + exe;
}

// Carried through the LPARAM of EnumWindows: cls is the name to look for, n the matches so far.
struct ClassCount {
    std::string cls;
    int n;
};

// The comparison is exact and case-sensitive. A window whose class name cannot be read counts as
// no match, and returning TRUE keeps the enumeration going to the end.
BOOL CALLBACK count_one(HWND w, LPARAM p)
{
    ClassCount *c = (ClassCount *)p;
    char buf[1024];
    if (GetClassNameA(w, buf, sizeof buf) > 0 && c->cls == buf)
        c->n++;
    return TRUE;
}

// EnumWindows visits top-level windows, hidden ones included, and skips children, which is what
// lets it see the library's hidden window. It returns after the last callback, so ctx can live on
// the stack.
int count_windows_of_class(const std::string &cls)
{
    ClassCount ctx{cls, 0};
    EnumWindows(count_one, (LPARAM)&ctx);
    return ctx.n;
}

// The test expects the library to be entered already: one hidden window exists before its own
// PN_enter. A single PN_exit then undoes both entries, since they are not counted. The later
// PN_enter is needed by the rest of the tests too, as they use the library without entering it
// themselves.
TEST(LibraryState, EnterTwiceAndExitRelease)
{
    const std::string cls = form_class_name();
    EXPECT_EQ(count_windows_of_class(cls), 1) << "one hidden top window";
    EXPECT_EQ(PN_enter(), PN_SUCCESS);
    EXPECT_EQ(count_windows_of_class(cls), 1) << "a second PN_enter does nothing";

    TempTree tree;
    // Two forms come from the same file and one from the empty name, which makes a form without
    // any file, so the exit has both kinds to free.
    tree.write("work\\a.pnf", small_v8());
    Form *forms[4] = {};
    ASSERT_EQ(PNf_new(1, "a.pnf", NULL, &forms[0]), PN_SUCCESS);
    ASSERT_EQ(PNf_new(2, "a.pnf", NULL, &forms[1]), PN_SUCCESS);
    ASSERT_EQ(PNf_new(3, "", NULL, &forms[2]), PN_SUCCESS);
    // Three entries give the library path memory to free, and a value other than "." shows further
    // down that re-entry resets the path.
    ASSERT_EQ(PN_set_form_path("x;y;z"), PN_SUCCESS);
    ASSERT_GT(live_blocks(), 0);

    EXPECT_EQ(PN_exit(), PN_SUCCESS);
    EXPECT_EQ(live_blocks(), 0) << "PN_exit frees every form and everything the library made";
    EXPECT_EQ(count_windows_of_class(cls), 0) << "the hidden window is gone";
    // forms[0] points to freed memory by now, so the library has to refuse it as an unknown
    // pointer.
    EXPECT_EQ(PNf_is_valid(forms[0]), PN_INVALID_FORM);
    EXPECT_EQ(PN_exit(), PN_SUCCESS) << "exit when not entered does nothing";

    EXPECT_EQ(PN_GetApplicationIcon(), nullptr) << "no hidden window to ask";
    ASSERT_EQ(PN_enter(), PN_SUCCESS) << "the class can be registered again";
    EXPECT_EQ(count_windows_of_class(cls), 1);
    EXPECT_NE(PN_GetApplicationIcon(), nullptr) << "the class carries the library's icon";
    char path[64];
    PN_get_form_path(path);
    EXPECT_STREQ(path, ".");
    PN_get_symbol_path(path);
    EXPECT_STREQ(path, ".");
    // Starting from 0 shows that the 1.0 of each factor was written by the call.
    double x = 0, y = 0;
    PN_get_auto_scaling_factors(&x, &y);
    EXPECT_EQ(x, 1.0);
    EXPECT_EQ(y, 1.0);
}

// One text given to a path setter and what the getters should report afterwards. length counts the
// terminating zero, so "a;b" has length 4 and an empty list 1. A null joined skips the comparison
// of the text.
struct PathCase {
    const char *name;
    const char *text;
    int status;
    const char *joined;
    int length;
};

// Each case runs against the form path and the symbol path, which follow the same rules. The
// loop's last case stays in the symbol path on purpose, because a check after the loop relies on
// it.
TEST(LibraryState, PathParsing)
{
    std::string long_piece(256, 'x');
    std::string longest(255, 'y');
    // The pieces before the one that is too long are kept and those after it are dropped: "a", 256
    // times x and "b" leave just "a", although the call reports PN_INVALID_VALUE.
    std::string over = "a;" + long_piece + ";b";
    std::string fits = longest + ";c";
    // The cases hold pointers into over and fits, so both strings must outlive the table. The last
    // length is 255 characters, one separator, "c" and the terminating zero, 258 together.
    const PathCase cases[] = {
        {"leading, doubled and trailing separators", ";;a;;b;", PN_SUCCESS, "a;b", 4},
        {"one entry", "forms", PN_SUCCESS, "forms", 6},
        {"empty text empties the list", "", PN_SUCCESS, "", 1},
        {"only separators", ";;;", PN_SUCCESS, "", 1},
        {"a 256-character piece stops the parsing", over.c_str(), PN_INVALID_VALUE, "a", 2},
        {"255 characters fit", fits.c_str(), PN_SUCCESS, nullptr, 255 + 1 + 1 + 1},
    };
    for (const PathCase &c : cases) {
        for (int symbol = 0; symbol < 2; symbol++) {
            int st = symbol ? PN_set_symbol_path(c.text) : PN_set_form_path(c.text);
            EXPECT_EQ(st, c.status) << c.name;
            int length = 0;
            EXPECT_EQ(symbol ? PN_get_symbol_path_length(&length) : PN_get_form_path_length(&length), PN_SUCCESS);
            EXPECT_EQ(length, c.length) << c.name;
            // length already covers the terminating zero, so the buffer has one byte to spare.
            std::vector<char> buf(length + 1);
            symbol ? PN_get_symbol_path(buf.data()) : PN_get_form_path(buf.data());
            if (c.joined) {
                EXPECT_STREQ(buf.data(), c.joined) << c.name;
            }
        }
    }
    ASSERT_EQ(PN_set_form_path("a"), PN_SUCCESS);
    // Appending skips empty pieces just as setting does, so ";b;;c" adds two entries.
    ASSERT_EQ(PN_append_form_path(";b;;c"), PN_SUCCESS);
    std::vector<char> buf(400);
    PN_get_form_path(buf.data());
    EXPECT_STREQ(buf.data(), "a;b;c") << "append adds at the end";
    // The symbol path was last set in the loop. Finding that text unchanged shows that setting and
    // appending to the form path leave it alone.
    PN_get_symbol_path(buf.data());
    EXPECT_EQ(std::string(buf.data()), longest + ";c") << "the lists are separate";
    // Growth past the first ten entries.
    std::string many;
    for (int i = 0; i < 25; i++)
        many += "d" + std::to_string(i) + ";";
    // The text is 10 entries of 3 characters and 15 of 4, 90 in all, well inside the 400 bytes of
    // big.
    ASSERT_EQ(PN_set_form_path(many.c_str()), PN_SUCCESS);
    std::vector<char> big(400);
    PN_get_form_path(big.data());
    // many ends in a separator, which the joined text lacks, so one is added before comparing.
    EXPECT_EQ(std::string(big.data()) + ";", many);
    // Both lists go back to ".", the value they have after PN_enter, because the library's state
    // outlives the test.
    PN_set_form_path(".");
    PN_set_symbol_path(".");
}

// The "forms" folder lies beside "work", so it is reached as ..\\forms from the current directory.
// a.pnf exists in three places, b.pnf in two and c.pnf in one, so each lookup shows which place
// wins; p1 stays empty to show that a miss moves on to the next entry. PN_find_form answers 0 when
// found and 1 when not, and fills path in both cases.
TEST(LibraryState, FindFormSearchOrder)
{
    TempTree tree;
    tree.mkdir("work\\p1");
    tree.mkdir("work\\p2");
    tree.mkdir("forms");
    for (const char *f : {"work\\p2\\a.pnf", "work\\a.pnf", "forms\\a.pnf", "work\\b.pnf", "forms\\b.pnf",
                          "forms\\c.pnf"})
        tree.write(f, small_v8());
    ASSERT_EQ(PN_set_form_path("p1;p2"), PN_SUCCESS);
    char path[600];
    EXPECT_EQ(PN_find_form(path, "a.pnf"), 0);
    EXPECT_STREQ(path, "p2\\a.pnf") << "path entries first, in order";
    EXPECT_EQ(PN_find_form(path, "b.pnf"), 0);
    EXPECT_STREQ(path, "b.pnf") << "then the current directory";
    EXPECT_EQ(PN_find_form(path, "c.pnf"), 0);
    EXPECT_STREQ(path, "..\\forms\\c.pnf") << "then ..\\forms";
    EXPECT_EQ(PN_find_form(path, "d.pnf"), 1);
    EXPECT_STREQ(path, "..\\forms\\d.pnf") << "the last path tried";
    // With no entries the search starts at the current directory, so the copy in p2 is passed
    // over.
    ASSERT_EQ(PN_set_form_path(""), PN_SUCCESS);
    EXPECT_EQ(PN_find_form(path, "a.pnf"), 0);
    EXPECT_STREQ(path, "a.pnf");

    // PNf_new searches the same way and names the form by the file name.
    Form *f = nullptr;
    // c.pnf lies in ..\\forms, yet the form is looked up by "c.pnf" without the folder.
    ASSERT_EQ(PNf_new(1, "c.pnf", NULL, &f), PN_SUCCESS);
    Form *found = nullptr;
    EXPECT_EQ(PN_get_form_by_name("c.pnf", &found), PN_SUCCESS);
    EXPECT_EQ(found, f);
    // A name with a backslash is the path itself.
    Form *g = nullptr;
    ASSERT_EQ(PNf_new(2, tree.path("work\\p2\\a.pnf").c_str(), NULL, &g), PN_SUCCESS);
    // The form was loaded by its full path, and its name is again the last part of it.
    EXPECT_EQ(PN_get_form_by_name("a.pnf", &found), PN_SUCCESS);
    EXPECT_EQ(found, g);
    EXPECT_EQ(PNf_delete(f), PN_SUCCESS);
    EXPECT_EQ(PNf_delete(g), PN_SUCCESS);
    // Deleting twice is answered with an error, because the first call took g out of the registry.
    EXPECT_EQ(PNf_delete(g), PN_INVALID_FORM);
    PN_set_form_path(".");
}

// Each load has to fail with its own status, hand back a null form and leave the block count where
// it was.
TEST(LibraryState, LoadFailuresLeaveNothing)
{
    TempTree tree;
    // A folder with a form's name exists but cannot be opened as a file, which separates
    // PN_FILE_OPEN_ERROR from PN_FORM_FILE_NOT_FOUND.
    tree.mkdir("work\\dir.pnf");
    Bytes bad;
    bad.str("PNfrm!").i16(8);
    tree.write("work\\bad.pnf", bad.b);
    Bytes old;
    // Version 2 lies below and version 9 above what the reader takes; files of versions 6 and 8
    // load in the other tests.
    write_magic(old, 2);
    tree.write("work\\old.pnf", old.b);
    Bytes young;
    write_magic(young, 9);
    tree.write("work\\new.pnf", young.b);
    std::vector<uint8_t> cut = small_v8();
    // The beginning is that of a valid form, so the reader gets past the version check before it
    // runs out of bytes, and what it had built by then must be freed.
    cut.resize(cut.size() - 7);
    tree.write("work\\cut.pnf", cut);
    tree.write("work\\empty.pnf", {});
    const struct {
        const char *file;
        int status;
    } cases[] = {
        {"missing.pnf", PN_FORM_FILE_NOT_FOUND}, {"dir.pnf", PN_FILE_OPEN_ERROR},
        {"bad.pnf", PN_NOT_A_FORM_FILE},         {"old.pnf", PN_FORM_FILE_TOO_OLD},
        {"new.pnf", PN_FORM_FILE_TOO_NEW},       {"cut.pnf", PN_NOT_A_FORM_FILE},
        {"empty.pnf", PN_NOT_A_FORM_FILE},
    };
    // The library may hold blocks of its own at this point, so the count is compared with this
    // starting value and not with 0.
    int blocks = live_blocks();
    for (const auto &c : cases) {
        // The odd pointer shows that PNf_new itself writes the null on failure.
        Form *f = (Form *)1;
        EXPECT_EQ(PNf_new(1, c.file, NULL, &f), c.status) << c.file;
        EXPECT_EQ(f, nullptr) << c.file;
        EXPECT_EQ(live_blocks(), blocks) << c.file;
    }
}

// The counts are compared with n exactly, so no form of an earlier test may still be registered
// when this one starts; each test has to delete what it makes.
TEST(LibraryState, RegistryGrowsAndReusesSlots)
{
    const int n = 28 + 32 + 1;
    std::vector<Form *> forms(n);
    for (int i = 0; i < n; i++)
        ASSERT_EQ(PNf_new(i, "", NULL, &forms[i]), PN_SUCCESS) << i;
    int count = 0;
    ASSERT_EQ(PN_get_num_forms_menus(&count), PN_SUCCESS);
    EXPECT_EQ(count, n);
    std::vector<Form *> listed(n + 1);
    ASSERT_EQ(PN_get_forms_menus(listed.data(), &count), PN_SUCCESS);
    ASSERT_EQ(count, n);
    for (int i = 0; i < n; i++)
        EXPECT_EQ(listed[i], forms[i]) << "slot order";
    for (Form *f : forms)
        EXPECT_EQ(PNf_is_valid(f), PN_SUCCESS);
    // This leaves a hole in slot 10 while the other 60 forms keep their places.
    ASSERT_EQ(PNf_delete(forms[10]), PN_SUCCESS);
    EXPECT_EQ(PNf_is_valid(forms[10]), PN_INVALID_FORM);
    PN_get_num_forms_menus(&count);
    EXPECT_EQ(count, n - 1);
    Form *again = nullptr;
    ASSERT_EQ(PNf_new(99, "", NULL, &again), PN_SUCCESS);
    PN_get_forms_menus(listed.data(), &count);
    EXPECT_EQ(listed[10], again) << "a new form takes the first empty slot";
    // The old pointer is dead. Replacing it lets the loop below delete 61 live forms, each once.
    forms[10] = again;
    for (Form *f : forms)
        EXPECT_EQ(PNf_delete(f), PN_SUCCESS);
    PN_get_num_forms_menus(&count);
    EXPECT_EQ(count, 0);
}

// Covers the ways to get from a name, a label or a window to a form. Both forms are loaded from
// one file, so they share a name and differ as pointers.
TEST(LibraryState, FormLookups)
{
    TempTree tree;
    tree.write("work\\same.pnf", small_v8());
    Form *a = nullptr, *b = nullptr, *found = nullptr;
    ASSERT_EQ(PNf_new(1, "same.pnf", NULL, &a), PN_SUCCESS);
    ASSERT_EQ(PNf_new(2, "same.pnf", NULL, &b), PN_SUCCESS);
    EXPECT_EQ(PN_get_form_by_name("same.pnf", &found), PN_SUCCESS);
    EXPECT_EQ(found, b) << "none displayed: the last match";
    EXPECT_EQ(PN_get_form_by_name("SAME.pnf", &found), PN_INVALID_FORM) << "names match case-sensitively";
    EXPECT_EQ(PN_get_form_by_name("", &found), PN_INVALID_FORM);
    EXPECT_EQ(PNg_is_valid(a, 12), PN_SUCCESS);
    EXPECT_EQ(PNg_is_valid(a, 0), PN_SUCCESS) << "label 0 is the root group";
    EXPECT_EQ(PNg_is_valid(a, 13), PN_NO_SUCH_GADGET);
    // The address of found is valid memory but no registered form, so it must be refused.
    EXPECT_EQ(PNg_is_valid((Form *)&found, 12), PN_INVALID_FORM);
    int label = 0;
    EXPECT_EQ(PNf_get_next_label(a, &label), PN_SUCCESS);
    // Labels 11, 12 and 14 are taken and 13 is the gap between them; the answer is neither 1 nor
    // 15. Asking again gives 13 again, since the call does not reserve the label.
    EXPECT_EQ(label, 13);
    EXPECT_EQ(PNf_get_next_label(a, &label), PN_SUCCESS);
    EXPECT_EQ(label, 13);
    EXPECT_EQ(PNf_get_next_label((Form *)&found, &label), PN_INVALID_FORM);
    // 77 is no expected answer, so the 0 below must have been written by the call.
    int kind = 77;
    EXPECT_EQ(PN_get_form_menu_type(a, &kind), PN_SUCCESS);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(PN_get_form_menu_type((Form *)&kind, &kind), PN_INVALID_FORM);

    // By window: a window of the form class (or its child) that holds a
    // registered form in its user data.
    EXPECT_EQ(PN_get_form_by_window(NULL), 0);
    EXPECT_EQ(PN_get_form(NULL, &found), PN_INVALID_FORM);
    std::string cls = form_class_name();
    // The class is the one the library registered, so this works only while the library is
    // entered.
    HWND top = CreateWindowExA(0, cls.c_str(), "", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, NULL, NULL, NULL, NULL);
    ASSERT_NE(top, nullptr);
    HWND child = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 5, 5, top, NULL, NULL, NULL);
    ASSERT_NE(child, nullptr);
    // The child is a plain STATIC control. The lookup has to go up to its parent, whose user data
    // is still 0.
    EXPECT_EQ(PN_get_form_by_window(child), 0) << "no form in the user data";
    SetWindowLongPtrA(top, GWLP_USERDATA, (LONG_PTR)a);
    EXPECT_EQ(PN_get_form_by_window(child), (intptr_t)a);
    EXPECT_EQ(PN_get_form(child, &found), PN_SUCCESS);
    EXPECT_EQ(found, a);
    // The window's user data still holds the pointer to a after this, so the lookup must check it
    // against the registry before returning it.
    EXPECT_EQ(PNf_delete(a), PN_SUCCESS);
    EXPECT_EQ(PN_get_form_by_window(child), 0) << "a deleted form is not handed out";
    // Destroying the parent destroys the child with it.
    DestroyWindow(top);
    EXPECT_EQ(PNf_delete(b), PN_SUCCESS);
}

// With ample limits the answer is 0 and the factor exactly 1. Lowering just the first limit to 20
// is enough for the answer 1 and a factor between 0 and 1.
TEST(LibraryState, DownsizingExport)
{
    Form *f = nullptr;
    ASSERT_EQ(PNf_new(1, "", NULL, &f), PN_SUCCESS);
    double factor = 0;
    EXPECT_EQ(PNf_needs_initial_downsizing(f, 10000, 10000, &factor), 0);
    EXPECT_EQ(factor, 1.0);
    EXPECT_EQ(PNf_needs_initial_downsizing(f, 20, 10000, &factor), 1);
    EXPECT_LT(factor, 1.0);
    EXPECT_GT(factor, 0.0);
    PNf_delete(f);
}

// These settings are shared by the whole process, so those that could affect other tests are put
// back after their checks.
TEST(LibraryState, SettingsAndRoutines)
{
    int v = -1;
    PN_set_quiet_mode_on();
    PN_get_quiet_mode(&v);
    EXPECT_EQ(v, 1);
    PN_set_quiet_mode_off();
    PN_get_quiet_mode(&v);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(PN_set_native_gadget_mode(1), PN_SUCCESS);
    EXPECT_EQ(PN_set_native_gadget_mode(2), PN_INVALID_VALUE);
    EXPECT_EQ(PN_set_native_gadget_mode(-1), PN_INVALID_VALUE);
    // The value is still 1, so neither refused call changed it.
    PN_get_native_gadget_mode(&v);
    EXPECT_EQ(v, 1);
    PN_set_native_gadget_mode(0);

    EXPECT_EQ(PN_set_auto_scaling_factors(1.25, 0.5), PN_SUCCESS);
    // The bad number is tried in both positions. Its partner 2.0 differs from the stored 1.25 and
    // 0.5, so storing just the good half would show up below.
    for (double bad : {0.0, -1.0}) {
        EXPECT_EQ(PN_set_auto_scaling_factors(bad, 2.0), PN_INVALID_VALUE);
        EXPECT_EQ(PN_set_auto_scaling_factors(2.0, bad), PN_INVALID_VALUE);
    }
    double x = 0, y = 0;
    PN_get_auto_scaling_factors(&x, &y);
    EXPECT_EQ(x, 1.25) << "a refused change leaves the factors";
    EXPECT_EQ(y, 0.5);
    PN_set_auto_scaling_factors(1.0, 1.0);

    PN_NotifyRoutine rec = nullptr;
    PN_NotifyRoutine mine = [](int, int, double, Form *) {};
    PN_set_record_notification_routine(mine);
    PN_get_record_notification_routine(&rec);
    EXPECT_EQ(rec, mine);
    PN_set_record_notification_routine(nullptr);

    PN_Routine r8 = []() {}, r10 = []() {}, got = nullptr;
    EXPECT_EQ(PN_modify_env(8, r8), PN_SUCCESS);
    EXPECT_EQ(PN_modify_env(10, r10), PN_SUCCESS);
    // Of the numbers tried, 8 and 10 are supported, while 9 and 7 are refused.
    EXPECT_EQ(PN_modify_env(9, r8), PN_UNSUPPORTED_ENV);
    EXPECT_EQ(PN_get_env(8, &got), PN_SUCCESS);
    EXPECT_EQ(got, r8);
    EXPECT_EQ(PN_get_env(10, &got), PN_SUCCESS);
    EXPECT_EQ(got, r10);
    EXPECT_EQ(PN_get_env(7, &got), PN_UNSUPPORTED_ENV);
    PN_modify_env(8, nullptr);
    PN_modify_env(10, nullptr);
    void *value = nullptr;
    EXPECT_EQ(PN_set_graphic_env(1, nullptr), PN_UNSUPPORTED_ENV);
    EXPECT_EQ(PN_get_graphic_env(1, &value), PN_UNSUPPORTED_ENV);
    // The call reports success for 3, yet the button read back is 1.
    EXPECT_EQ(PN_set_select_button(3), PN_SUCCESS);
    PN_get_select_button(&v);
    EXPECT_EQ(v, 1);
    EXPECT_EQ(PN_set_charmap_path("x"), PN_SUCCESS);
    EXPECT_EQ(PN_set_keyboard_buffer(5), PN_SUCCESS);
    EXPECT_EQ(PN_forms_active(), 0);
    EXPECT_EQ(PN_free_allocated_memory(nullptr), PN_SUCCESS);
}

// A value that is no window handle is refused. After a real window has been declared, the icon
// that is set can be read back.
TEST(LibraryState, MainWindowAndIcon)
{
    EXPECT_EQ(PN_DeclareMainAppWin((void *)(intptr_t)0x1234), PN_INVALID_VALUE);
    HWND main = CreateWindowExA(0, "STATIC", "main", WS_OVERLAPPED, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(PN_DeclareMainAppWin(main), PN_SUCCESS);
    // This is a shared system icon, so the test must not destroy it.
    HICON icon = LoadIconA(NULL, IDI_QUESTION);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(PN_SetApplicationIcon(icon), PN_SUCCESS);
    EXPECT_EQ(PN_GetApplicationIcon(), (void *)icon);
    DestroyWindow(main);
}

TEST(LibraryState, VersionInformation)
{
    // Indexed by kind. Kinds start at 1, so entry 0 is a filler that the loop does not reach.
    const char *expected[9] = {nullptr, "Norvane", "formkit2 forms library", "02.01.09.02", "FORMKIT2",
                               "Copyright Norvane", "formkit2", "formkit2", "02.01.09.02"};
    char text[256];
    for (int kind = 1; kind <= 8; kind++) {
        EXPECT_EQ(PN_GetVersionInfo(kind, text), PN_SUCCESS) << kind;
        EXPECT_STREQ(text, expected[kind]) << kind;
    }
    for (int kind : {0, 9, -1}) {
        // A refused kind has to empty the text, and the junk makes sure that an untouched buffer
        // is noticed.
        strcpy(text, "junk");
        EXPECT_EQ(PN_GetVersionInfo(kind, text), PN_INVALID_VALUE) << kind;
        EXPECT_STREQ(text, "") << kind;
    }
}

TEST(LibraryState, TypeNames)
{
    // Numbers 15 and 16 lie inside the range of types but have no name, and 20 and -1 lie outside
    // it. A refusal leaves an empty name.
    const struct {
        int type;
        const char *name;
        int status;
    } cases[] = {
        {0, "PN_GROUP", PN_SUCCESS},   {7, "PN_BUTTON", PN_SUCCESS},      {13, "PN_MULTI_COL", PN_SUCCESS},
        {17, "PN_SPIN", PN_SUCCESS},   {19, "PN_NATIVE_FIELD", PN_SUCCESS}, {15, "", PN_WRONG_GADGET_TYPE},
        {16, "", PN_WRONG_GADGET_TYPE}, {20, "", PN_WRONG_GADGET_TYPE},     {-1, "", PN_WRONG_GADGET_TYPE},
    };
    char name[64];
    for (const auto &c : cases) {
        strcpy(name, "junk");
        EXPECT_EQ(PNg_type_to_string(c.type, name, sizeof name), c.status) << c.type;
        EXPECT_STREQ(name, c.name) << c.type;
    }
    // Four bytes hold three characters and the terminating zero. The shortened name still counts
    // as success.
    char small[4];
    EXPECT_EQ(PNg_type_to_string(PN_BUTTON, small, sizeof small), PN_SUCCESS);
    EXPECT_STREQ(small, "PN_") << "cut to the caller's buffer";
}

// Codes fall into ranges: 0 to 13 are fixed colours matched to the screen, 14 to 38 are system
// colours, and from 10000 on the rest of the number is the colour itself. Other codes give black.
TEST(LibraryState, ColourTranslation)
{
    unsigned long c = 0;
    HDC dc = GetDC(NULL);
    const COLORREF fixed[14] = {RGB(0xEE, 0xEE, 0xDD), RGB(0x88, 0x88, 0x88), RGB(0, 0, 0),       RGB(0xFF, 0xFF, 0),
                                RGB(0xBB, 0xBB, 0xBB), RGB(0x55, 0x55, 0x55), RGB(0xFF, 0xFF, 0xFF), RGB(0xFF, 0, 0),
                                RGB(0, 0xFF, 0),       RGB(0, 0, 0xFF),       RGB(0xFF, 0xFF, 0xBB), RGB(0xDD, 0, 0),
                                RGB(0, 0xBB, 0),       RGB(0, 0, 0xCC)};
    for (int code = 0; code < 14; code++) {
        PN_translate_color(code, &c);
        EXPECT_EQ(c, GetNearestColor(dc, fixed[code])) << code;
    }
    // Indexed by code - 14, so code 18 is entry 4, system colour 15.
    const int sys[25] = {10, 2, 12, 1, 15, 16, 18, 9, 17, 13, 14, 11, 3, 19, 4, 7, 0, 5, 6, 8, 20,
                         16, 15, 8, 5};  // 35 to 38 outside the Windows 95 family
    for (int code = 14; code <= 38; code++) {
        PN_translate_color(code, &c);
        EXPECT_EQ(c, GetSysColor(sys[code - 14])) << code;
    }
    // 39 and 9999 are the two ends of the gap between the system colours and the direct ones.
    for (int code : {39, 9999, -1, -10000}) {
        PN_translate_color(code, &c);
        EXPECT_EQ(c, GetNearestColor(dc, RGB(0, 0, 0))) << code;
    }
    // A COLORREF keeps red in its lowest byte, so 255 is full red without green or blue.
    PN_translate_color(10000 + 255, &c);
    EXPECT_EQ(c, 255ul) << "pure red";
    PN_translate_color(10000 + 0x123456, &c);
    EXPECT_EQ(c, 0x123456ul);
    // A DC obtained with GetDC has to be given back.
    ReleaseDC(NULL, dc);
}

}  // namespace
