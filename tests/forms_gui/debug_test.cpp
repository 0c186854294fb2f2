// debug_test.cpp - dbprintf at every ORCA_DEBUG level and the form dump of
// PNf_look.  The debug file lies beside the library, so each test loads a
// fresh copy of formkit2.dll from a folder of this test process's own (a
// new copy also starts dbprintf afresh).  Failure boxes are found by their
// caption and closed, with a bounded wait, by a watcher thread.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <regex>
#include <string>
#include <thread>

#include "formkit2.h"
#include "../forms/reader_fixtures.h"

namespace {

// Binary mode returns the bytes as they lie in the file, with line ends unconverted. A missing
// file gives an empty string just as an empty file does; a test that must tell them apart uses
// exists().
std::string read_file(const std::string &path)
{
    std::string text;
    FILE *fp = std::fopen(path.c_str(), "rb");
    if (!fp)
        return text;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, fp)) > 0)
        text.append(buf, n);
    std::fclose(fp);
    return text;
}

// True for a folder as well as for a file, since both have attributes.
bool exists(const std::string &path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A copy of the library loaded from a folder of its own.
class LibraryCopy {
public:
    LibraryCopy()
    {
        // The counter runs through the whole process, so each object gets another folder (lib1,
        // lib2 and so on). Windows treats the same library loaded from another path as a separate
        // module with its own static data. The folder name is appended directly, so
        // process_temp_dir() has to end in a separator.
        static int n;
        char dir[MAX_PATH + 32];
        std::snprintf(dir, sizeof dir, "%slib%d", process_temp_dir(), ++n);
        dir_ = dir;
        CreateDirectoryA(dir_.c_str(), nullptr);
        char exe[MAX_PATH];
        GetModuleFileNameA(nullptr, exe, sizeof exe);
        std::string source(exe);
        // Keeps the program's path up to and including its last backslash and adds the library's
        // name, so the library to copy must lie beside the test program.
        source = source.substr(0, source.rfind('\\') + 1) + FORMKIT2_DLL_NAME;
        dll_ = dir_ + "\\" + FORMKIT2_DLL_NAME;
        CopyFileA(source.c_str(), dll_.c_str(), FALSE);
        module_ = LoadLibraryA(dll_.c_str());
    }
    // The order matters: Windows does not delete a library that is still loaded, and a folder can
    // be removed only once it is empty. The debug path may be a file or, in one test, a folder, so
    // both ways of removing it are tried and the one that does not fit simply fails.
    ~LibraryCopy()
    {
        if (module_)
            FreeLibrary(module_);
        DeleteFileA(dll_.c_str());
        RemoveDirectoryA(debug_file().c_str());
        DeleteFileA(debug_file().c_str());
        RemoveDirectoryA(dir_.c_str());
    }
    bool loaded() const { return module_ != nullptr; }
    // Nothing checks that T matches the real function, so the caller must give the exact
    // signature. A name that is not exported gives null, and a pointer obtained here must not be
    // called after this object has gone.
    template <typename T> T get(const char *name) const
    {
        return reinterpret_cast<T>(reinterpret_cast<void *>(GetProcAddress(module_, name)));
    }
    std::string debug_file() const { return dir_ + "\\orca.dbg"; }

private:
    std::string dir_, dll_;
    HMODULE module_ = nullptr;
};

// As the tests below show, the result depends on the level: 0 when nothing is written, 1 for the
// file alone, and at level 2 the result of the console write.
typedef int (*Dbprintf)(const char *, ...);

// Watches for message boxes titled caption of this process, keeps their
// texts and presses OK; a box that does not close ends the program.
class BoxWatcher {
public:
    explicit BoxWatcher(const char *caption) : caption_(caption)
    {
        // A message box blocks the thread that shows it, so a second thread has to close it. The
        // thread is started in the constructor's body, when all the members it uses are already
        // built.
        thread_ = std::thread([this] {
            // Without a box each round sleeps 10 ms, so the watcher gives up after about 30
            // seconds even if nobody calls finish().
            for (int round = 0; round < 3000 && !stop_; round++) {
                HWND box = find();
                if (!box) {
                    Sleep(10);
                    continue;
                }
                char text[512] = "";
                GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
                // The text is stored before OK is pressed. By the time the call that opened the
                // box returns, its text is therefore already recorded.
                texts_ += std::string(text) + "\n";
                PostMessageA(box, WM_COMMAND, IDOK, 0);
                // The post does not wait for an answer, so the box gets up to 500 times 10 ms,
                // about 5 seconds, to go away. Searching again sooner could find the same box and
                // record its text twice.
                for (int i = 0; i < 500 && IsWindow(box); i++)
                    Sleep(10);
                if (IsWindow(box)) {
                    std::fprintf(stderr, "message box does not close; ending the test program\n");
                    // The thread that opened the box is still stuck inside it, so no ordinary test
                    // failure could get the program out.
                    _exit(3);
                }
            }
        });
    }
    // Joining the thread before texts_ is read is what makes the read sound without a lock. The
    // joinable() test allows a second call, which happens whenever the destructor runs after a
    // test has called this itself.
    std::string finish()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        return texts_;
    }
    ~BoxWatcher() { finish(); }

private:
    // EnumWindows takes a plain function, so the object travels in the LPARAM. The process check
    // leaves out boxes of the same title from other programs, and returning FALSE ends the search
    // at the first match.
    static BOOL CALLBACK each(HWND w, LPARAM data)
    {
        BoxWatcher *self = reinterpret_cast<BoxWatcher *>(data);
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        char caption[64] = "";
        GetWindowTextA(w, caption, sizeof caption);
        if (pid == GetCurrentProcessId() && IsWindowVisible(w) && self->caption_ == caption) {
            self->found_ = w;
            return FALSE;
        }
        return TRUE;
    }
    HWND find()
    {
        // Cleared for each search, since the callback writes it only on a match and an old handle
        // would otherwise look like a new box.
        found_ = nullptr;
        EnumWindows(each, reinterpret_cast<LPARAM>(this));
        return found_;
    }
    std::string caption_;
    std::string texts_;
    // Atomic because the test's thread sets it while the watcher reads it. found_ is used by the
    // watcher alone.
    std::atomic<bool> stop_{false};
    HWND found_ = nullptr;
    std::thread thread_;
};

class Debug : public ::testing::Test {
protected:
    // The environment belongs to the whole process, so the variable is removed after each test to
    // keep its level from reaching the next one.
    void TearDown() override { SetEnvironmentVariableA("ORCA_DEBUG", nullptr); }
    void level(const char *value) { SetEnvironmentVariableA("ORCA_DEBUG", value); }
};

TEST_F(Debug, LevelsOutsideOneToThreeWriteNothing)
{
    LibraryCopy lib;
    ASSERT_TRUE(lib.loaded());
    Dbprintf db = lib.get<Dbprintf>("dbprintf");
    ASSERT_NE(nullptr, db);
    // A null value removes the variable. The last value is eleven characters long, and its first
    // ten are no level from 1 to 3 either. The cast lets the list take null beside the literals.
    for (const char *value : {(const char *)nullptr, "0", "7", "-1", "x", "12345678901"}) {
        level(value);
        EXPECT_EQ(0, db("nothing %d", 1)) << (value ? value : "unset");
    }
    EXPECT_FALSE(exists(lib.debug_file()));
    // Only the first 10 characters of the value count, however long it is.
    level(("0000000001" + std::string(100, '9')).c_str());
    EXPECT_EQ(1, db("long value"));
    level("00000000001");
    EXPECT_EQ(0, db(" ten")) << "its first ten characters read 0";
    EXPECT_EQ("long value", read_file(lib.debug_file())) << "the eleventh character does not count";
}

TEST_F(Debug, LevelOneAppendsToTheFileThatTheFirstCallEmptied)
{
    LibraryCopy lib;
    Dbprintf db = lib.get<Dbprintf>("dbprintf");
    // The old contents are put there before the library's first call, so that the emptying can be
    // seen. Later calls must append, even after a level of 0 in between.
    FILE *old = std::fopen(lib.debug_file().c_str(), "wb");
    ASSERT_NE(nullptr, old);
    std::fputs("from an earlier run\n", old);
    std::fclose(old);
    level("1");
    EXPECT_EQ(1, db("first %d, ", 1));
    EXPECT_EQ(1, db("%s %5.2f\n", "second", 2.5));
    // %5.2f pads 2.50 to five characters, and with the space in the format that makes two spaces
    // after "second".
    EXPECT_EQ("first 1, second  2.50\n", read_file(lib.debug_file()));
    // Only the level of each call counts: 0 writes nothing, 1 again appends.
    level("0");
    db("lost");
    level("1");
    db("third");
    EXPECT_EQ("first 1, second  2.50\nthird", read_file(lib.debug_file()));
}

TEST_F(Debug, AMessageLongerThanTheBufferIsCut)
{
    LibraryCopy lib;
    Dbprintf db = lib.get<Dbprintf>("dbprintf");
    level("1");
    std::string big(3000, 'x');
    db("%s%s", big.c_str(), "end");
    // Of the 3000 characters 1023 are kept, which with the ending zero makes 1024. The "end" that
    // follows them is lost entirely.
    EXPECT_EQ(std::string(1023, 'x'), read_file(lib.debug_file()));
}

TEST_F(Debug, AFileThatCannotBeOpenedIsReportedAndTheCallGoesOnWithoutIt)
{
    LibraryCopy lib;
    Dbprintf db = lib.get<Dbprintf>("dbprintf");
    ASSERT_TRUE(CreateDirectoryA(lib.debug_file().c_str(), nullptr)) << "a folder where the file should go";
    level("1");
    // The watcher has to be running before the call, because dbprintf does not return while its
    // box is open. It is declared after the library, so it is also destroyed first.
    BoxWatcher boxes("dbprintf");
    EXPECT_EQ(0, db("lost"));
    EXPECT_EQ(0, db("lost again")) << "every call tries again";
    // Two calls give two boxes, and the last "\n" of each line is the one the watcher adds after
    // every text.
    EXPECT_EQ("Could't open debug file: " + lib.debug_file() + ".\nCould't open debug file: " + lib.debug_file() +
                  ".\n",
              boxes.finish());
}

TEST_F(Debug, LevelTwoWritesToAConsoleOfTheLibrarysOwn)
{
    LibraryCopy lib;
    Dbprintf db = lib.get<Dbprintf>("dbprintf");
    // A process can have only one console, so the one it may have been started with is given up to
    // let the library make its own.
    FreeConsole();
    level("2");
    BoxWatcher boxes("dbprintf");
    int result = db("to the console\n");
    std::string shown = boxes.finish();
    // Whether a console can be made depends on where the tests run, so both outcomes are accepted.
    // A recorded box text is the sign that it failed.
    if (!shown.empty()) {
        // No console can be made here: reported, and the call went on as level 1.
        std::printf("no console could be made: the box was shown and closed\n");
        EXPECT_EQ("Could't open console.\n", shown);
        EXPECT_EQ(1, result);
        EXPECT_EQ("to the console\n", read_file(lib.debug_file()));
        return;
    }
    EXPECT_NE(0, result) << "the result of WriteConsoleA";
    char title[64] = "";
    GetConsoleTitleA(title, sizeof title);
    EXPECT_STREQ("Orca - Debugging Window", title);
    EXPECT_FALSE(exists(lib.debug_file())) << "level 2 writes no file";
    // Gives up the library's console again, so that it does not stay attached for the tests that
    // follow.
    FreeConsole();
}

TEST_F(Debug, LevelThreeWritesToTheFileAndTheConsole)
{
    LibraryCopy lib;
    Dbprintf db = lib.get<Dbprintf>("dbprintf");
    FreeConsole();
    level("3");
    BoxWatcher boxes("dbprintf");
    int first = db("one ");
    int second = db("two");
    std::string shown = boxes.finish();
    EXPECT_EQ("one two", read_file(lib.debug_file())) << "the file in either case";
    if (!shown.empty()) {
        // The box text appears once for two calls, so the second call did not try again. It
        // returns 3, while the first, which met the failure, returns 1.
        EXPECT_EQ("Could't open console.\n", shown) << "asked for once only";
        EXPECT_EQ(1, first);
        EXPECT_EQ(3, second) << "no console: the level is all there is to return";
        return;
    }
    EXPECT_NE(0, first);
    EXPECT_NE(0, second);
    FreeConsole();
}

// ---- PNf_look -------------------------------------------------------------------

struct LookApi {
    int (*enter)(void);
    int (*exit)(void);
    int (*form_new)(int, const char *, PN_NotifyRoutine, Form **);
    int (*gadget_new)(Form *, int, int);
    int (*add_to_group)(Form *, int, int);
    int (*look)(Form *, int, const char *);
    int (*set_location)(Form *, int, int);
    int (*set_size)(Form *, int, int);
    int (*set_color)(Form *, int);
    int (*set_title)(Form *, const char *);
    int (*set_description)(Form *, int, const char *);
    int (*get_min)(Form *, int *, int *);
    int (*get_max)(Form *, int *, int *);
    explicit LookApi(const LibraryCopy &lib)
        : enter(lib.get<int (*)(void)>("PN_enter")), exit(lib.get<int (*)(void)>("PN_exit")),
          form_new(lib.get<int (*)(int, const char *, PN_NotifyRoutine, Form **)>("PNf_new")),
          gadget_new(lib.get<int (*)(Form *, int, int)>("PNg_new")),
          add_to_group(lib.get<int (*)(Form *, int, int)>("PNg_add_to_group")),
          look(lib.get<int (*)(Form *, int, const char *)>("PNf_look")),
          set_location(lib.get<int (*)(Form *, int, int)>("PNf_set_location")),
          set_size(lib.get<int (*)(Form *, int, int)>("PNf_set_size")),
          set_color(lib.get<int (*)(Form *, int)>("PNf_set_color")),
          set_title(lib.get<int (*)(Form *, const char *)>("PNf_SetTitlebarText")),
          set_description(lib.get<int (*)(Form *, int, const char *)>("PNf_set_description")),
          get_min(lib.get<int (*)(Form *, int *, int *)>("PNf_get_min_size")),
          get_max(lib.get<int (*)(Form *, int *, int *)>("PNf_get_max_size"))
    {
    }
};

// The dump with every address written as "#".
std::string without_addresses(const std::string &dump)
{
    // The optional minus sign is needed because an address may be printed as a negative number:
    // "Address: -1234" becomes "Address: #", the same as a positive one.
    return std::regex_replace(dump, std::regex("Address: -?[0-9]+"), "Address: #");
}

// The form record part of the dump of the test forms below (a file-less
// form starts at the system's smallest window, which is its orig size).
std::string form_lines(LookApi &api, Form *f, const char *colour)
{
    int min_w, min_h, max_w, max_h;
    // The smallest and largest sizes depend on the system, so they are asked for instead of
    // written out. The smallest is passed twice below, once for the orig size and once for the min
    // size.
    api.get_min(f, &min_w, &min_h);
    api.get_max(f, &max_w, &max_h);
    char text[2048];
    // The far corner is inclusive: 100 + 300 - 1 = 399 and 90 + 200 - 1 = 289. These values, the
    // title and the two descriptions must be kept in step with Look::SetUp.
    std::snprintf(text, sizeof text,
                  "       window caption: Stock\n"
                  "    window attributes: \n"
                  " window ex attributes: \n"
                  "             orig xlo: 100\n"
                  "             orig ylo: 90\n"
                  "           orig xsize: %d\n"
                  "           orig ysize: %d\n"
                  "            min xsize: %d\n"
                  "            min ysize: %d\n"
                  "            max xsize: %d\n"
                  "            max ysize: %d\n"
                  "                  xlo: 100\n"
                  "                  ylo: 90\n"
                  "                  xhi: 399\n"
                  "                  yhi: 289\n"
                  "           form label: 5\n"
                  "      form attributes: PN_DEFAULT \n"
                  "                level: 0\n"
                  "        creation date: 0\n"
                  "   collapse icon xpos: 0\n"
                  "   collapse icon ypos: 0\n"
                  "  collapse icon index: 0\n"
                  "   collapse icon file: \n"
                  "              bgcolor: %s\n"
                  "               screen: 0\n"
                  "              seq off: 0\n"
                  "                 name: \n"
                  "     form author name: \n"
                  "     form author node: \n"
                  "             num_desc: 2\n"
                  "        description 0: first line\n"
                  "        description 1: \n"
                  "         builder mode: 0\n"
                  "          begin label: 11\n"
                  "      begin neg label: -1\n"
                  "            displayed: 0\n",
                  min_w, min_h, min_w, min_h, max_w, max_h, colour);
    return text;
}

class Look : public Debug {
protected:
    // The order of these two members matters: api takes its pointers from lib as it is built, so
    // lib has to come first.
    LibraryCopy lib;
    LookApi api{lib};
    Form *f = nullptr;
    void SetUp() override
    {
        ASSERT_TRUE(lib.loaded());
        ASSERT_EQ(PN_SUCCESS, api.enter());
        ASSERT_EQ(PN_SUCCESS, api.form_new(5, "", nullptr, &f));
        api.set_location(f, 100, 90);
        api.set_size(f, 300, 200);
        api.set_title(f, "Stock");
        api.set_description(f, 1, "");
        api.set_description(f, 0, "first line");
        // The level is raised last, so the file holds what the test itself causes and nothing from
        // the setup.
        level("1");
    }
    // PN_exit is called while the library is still loaded; lib is unloaded only when the fixture
    // is destroyed, after TearDown.
    void TearDown() override
    {
        level(nullptr);
        api.exit();
        Debug::TearDown();
    }
    std::string dump() { return without_addresses(read_file(lib.debug_file())); }
};

TEST_F(Look, AFormWithoutGadgets)
{
    // The dump prints a number of gadgets one above the entries it lists: 1 here with none, and 3
    // in the nested test for a group with two.
    ASSERT_EQ(PN_SUCCESS, api.look(f, 0, "empty"));
    EXPECT_EQ("                       ----- empty ---\n\n"
              "Group Label:     0   Group Size: 32     Number Gadgets: 1\n\n"
              "\n" +
                  form_lines(api, f, "PN_LT_GREY") + "\n\n                       ----- empty ---\n",
              dump());
}

TEST_F(Look, ANestedForm)
{
    api.gadget_new(f, PN_BUTTON, 1);
    api.gadget_new(f, PN_GROUP, 20);
    api.gadget_new(f, PN_TEXT, 21);
    api.gadget_new(f, PN_GROUP, 30);
    api.gadget_new(f, PN_SLIDER, 31);
    // New gadgets start at the top of the form. These calls move 21 and 30 into 20, and then 31
    // into 30, so the top keeps only the button and group 20, and each level of nesting is
    // indented by eight more spaces.
    api.add_to_group(f, 21, 20);
    api.add_to_group(f, 30, 20);
    api.add_to_group(f, 31, 30);
    // Colour 18 is one for which the dump has no name, so the expected text says UNKNOWN.
    api.set_color(f, 18);
    ASSERT_EQ(PN_SUCCESS, api.look(f, 0, "nested"));
    EXPECT_EQ("                       ----- nested ---\n\n"
              "Group Label:     0   Group Size: 32     Number Gadgets: 3\n\n"
              "[  0]  Type: PN_BUTTON     Label:   1  Address: #\n"
              "[  1]  Type: PN_GROUP      Label:  20  Address: #\n"
              "\n\n"
              "        Group Label:    20   Group Size: 32     Number Gadgets: 3\n\n"
              "        [  0]  Type: PN_TEXT       Label:  21  Address: #\n"
              "        [  1]  Type: PN_GROUP      Label:  30  Address: #\n"
              "\n\n"
              "                Group Label:    30   Group Size: 32     Number Gadgets: 2\n\n"
              "                [  0]  Type: PN_SLIDER     Label:  31  Address: #\n"
              "\n\n"
              "\n\n"
              "\n" +
                  form_lines(api, f, "UNKNOWN") + "\n\n                       ----- nested ---\n",
              dump());
}

TEST_F(Look, ALabelThatIsNoGroupWritesNothing)
{
    api.gadget_new(f, PN_BUTTON, 1);
    // A gadget that is not a group and a label that does not exist give the same error. The final
    // check passes whether the debug file is empty or was never made.
    EXPECT_EQ(PN_NO_SUCH_GROUP, api.look(f, 1, "button"));
    EXPECT_EQ(PN_NO_SUCH_GROUP, api.look(f, 99, "none"));
    EXPECT_EQ("", read_file(lib.debug_file()));
}

} // namespace
