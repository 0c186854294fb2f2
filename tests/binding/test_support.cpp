/*
 * Gives each test its own directory and configuration store and records the failure boxes shown
 * while code runs. A PrivateStore redirects the whole process when built and undoes this when
 * destroyed, so it must outlive the code that reads the store. A BoxCatcher listens from its
 * construction until finish(), through a watcher thread on Windows and through captured standard
 * error elsewhere. TempDir and the Windows store take their names from the process id and one
 * shared serial number.
 */
#include "test_support.h"

#include "qal_platform.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#ifdef _WIN32
#include <windows.h>
#include <process.h>
#define getpid _getpid
#else
#include <dlfcn.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {
// A plain int without locking, so the objects that draw on it are to be built from one thread at a
// time.
int g_serial;
}

TempDir::TempDir()
{
    std::string name = "qal-binding-" + std::to_string(static_cast<long>(getpid())) + "-" + std::to_string(++g_serial);
    fs::path p = fs::temp_directory_path() / name;
    // Process ids are reused, so a directory left by an earlier run could have this name and bring
    // stale files into the test.
    fs::remove_all(p);
    fs::create_directories(p);
    path_ = p.string();
}

TempDir::~TempDir()
{
    // The overload with an error code reports failure without throwing. An exception leaving a
    // destructor would end the program.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

std::string TempDir::operator/(const std::string &name) const
{
    return path_ + qalplat::path_separator() + name;
}

void write_file(const std::string &path, const std::string &text)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

std::string read_file(const std::string &path)
{
    // A file that cannot be opened gives an empty string, so use file_exists where the difference
    // matters.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool file_exists(const std::string &path)
{
    return fs::exists(path);
}

std::string install_library(const std::string &library, const std::string &dir, bool development)
{
    const char sep = qalplat::path_separator();
    std::string sub = development ? std::string("qalapp") + sep + "lib" + sep + "nt" : std::string("lib");
    std::string target_dir = dir + sep + sub;
    fs::create_directories(target_dir);
    std::string target = target_dir + sep + qalplat::interface_library_name();
    // Installing twice into the same directory replaces the first copy.
    fs::copy_file(library, target, fs::copy_options::overwrite_existing);
    return target;
}

bool library_loaded(const std::string &path)
{
#ifdef _WIN32
    return GetModuleHandleA(path.c_str()) != nullptr;
#else
    // RTLD_NOLOAD yields a handle only if the library is already loaded, but that handle still
    // adds a reference. Without the dlclose below, asking would keep the library loaded.
    void *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
#endif
}

// --- Private store ---------------------------------------------------------

#ifdef _WIN32
static void delete_key_tree(HKEY parent, const char *name)
{
    HKEY key;
    if (RegOpenKeyExA(parent, name, 0, KEY_READ | KEY_WRITE, &key) != ERROR_SUCCESS)
        return;
    char child[300];
    DWORD length = sizeof child;
    // The index stays 0 because deleting a child moves the next one into its place. The call
    // overwrites length with the length of the name, so it is set back to the buffer size each
    // round. Children go first because RegDeleteKeyA refuses a key that has subkeys.
    while (RegEnumKeyExA(key, 0, child, &length, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS) {
        delete_key_tree(key, child);
        length = sizeof child;
    }
    RegCloseKey(key);
    RegDeleteKeyA(parent, name);
}
#endif

PrivateStore::PrivateStore()
{
#ifdef _WIN32
    key_ = "Software\\QalBindingTests\\" + std::to_string(static_cast<long>(getpid())) + "-" +
           std::to_string(++g_serial);
    HKEY key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, key_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
            ERROR_SUCCESS ||
        RegOverridePredefKey(HKEY_LOCAL_MACHINE, key) != ERROR_SUCCESS) {
        // Going on would write the prefix's real HKEY_LOCAL_MACHINE.
        std::fprintf(stderr, "cannot redirect HKEY_LOCAL_MACHINE for the test\n");
        std::abort();
    }
    // The system keeps its own reference to the key, so the redirection outlasts this handle.
    RegCloseKey(key);
#else
    // Copied at once, because setenv may invalidate the string getenv returned. It stays empty
    // when the variable was not set, and the destructor then unsets it.
    if (const char *earlier = std::getenv("QAL_CONFIG"))
        earlier_ = earlier;
    std::string file = dir_ / "registry.ini";
    setenv("QAL_CONFIG", file.c_str(), 1);
#endif
}

PrivateStore::~PrivateStore()
{
#ifdef _WIN32
    // A null key restores the real HKEY_LOCAL_MACHINE, which has to happen before the private key
    // behind it is deleted.
    RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
    delete_key_tree(HKEY_CURRENT_USER, key_.c_str());
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\QalBindingTests"); // only when no other test uses it
#else
    if (earlier_.empty())
        unsetenv("QAL_CONFIG");
    else
        setenv("QAL_CONFIG", earlier_.c_str(), 1);
#endif
}

// A failed ASSERT_TRUE returns from this helper only. The test is marked as failed but goes on
// with what was stored so far.
void PrivateStore::add_version(const std::string &subkey, const char *version, const char *path)
{
    std::string key = "Software\\Norvane\\QAL\\" + subkey;
    // A key without values still has to exist.
    ASSERT_TRUE(qalplat::config_write_value(key.c_str(), "Note", "test"));
    if (version) {
        ASSERT_TRUE(qalplat::config_write_value(key.c_str(), "Version", version));
    }
    if (path) {
        ASSERT_TRUE(qalplat::config_write_value(key.c_str(), "PathName", path));
    }
}

void PrivateStore::set_devdir(const std::string &path)
{
    ASSERT_TRUE(qalplat::config_write_value("SOFTWARE\\Norvane\\QALDEVDIR", "PathName", path.c_str()));
}

void PrivateStore::add_empty_product()
{
    ASSERT_TRUE(qalplat::config_write_value("Software\\Norvane\\QAL", "Note", "no versions"));
}

// --- Message box -----------------------------------------------------------

#ifdef _WIN32
namespace {

struct FindBox {
    DWORD pid;
    HWND found;
    bool any; // any top-level window of this process, not only the box
};

// Returning FALSE ends the enumeration at the first match. EnumWindows then returns FALSE as well,
// so find_window ignores that result and reads found, which stays null if nothing matched.
BOOL CALLBACK find_box(HWND window, LPARAM data)
{
    FindBox *f = reinterpret_cast<FindBox *>(data);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid != f->pid || !IsWindowVisible(window))
        return TRUE;
    char caption[64];
    GetWindowTextA(window, caption, sizeof caption);
    if (f->any || std::string(caption) == "QAL Error") {
        f->found = window;
        return FALSE;
    }
    return TRUE;
}

HWND find_window(bool any)
{
    FindBox f = {GetCurrentProcessId(), nullptr, any};
    EnumWindows(find_box, reinterpret_cast<LPARAM>(&f));
    return f.found;
}

// Presses OK and waits (bounded) until the box has gone.
void close_box(HWND box)
{
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    // 500 rounds of 20 ms allow the box about 10 seconds to close.
    for (int i = 0; i < 500 && IsWindow(box); ++i)
        Sleep(20);
    if (IsWindow(box)) {
        std::fprintf(stderr, "message box does not close; ending the test program\n");
        std::fflush(stderr);
        _exit(3);
    }
}

} // namespace
#endif

BoxCatcher::BoxCatcher()
{
#ifdef _WIN32
    watcher_ = std::thread([this] {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (;;) {
            if (HWND box = find_window(false)) {
                char caption[64], text[1024];
                GetWindowTextA(box, caption, sizeof caption);
                GetDlgItemTextA(box, 0xFFFF, text, sizeof text); // the static text of a message box
                ++seen_.count;
                seen_.shown = true;
                seen_.caption = caption;
                seen_.text = text;
                close_box(box);
                // Looks for another box before testing stop_, so a box already open when finish()
                // is called is still read and closed.
                continue;
            }
            if (stop_)
                return;
            if (std::chrono::steady_clock::now() > deadline) {
                // Something else holds the program: close whatever it shows.
                if (HWND other = find_window(true))
                    close_box(other);
                // After the first 60 seconds, any visible window of the process is closed, at most
                // one every 10 seconds, until finish() is called.
                deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            }
            Sleep(10);
        }
    });
#else
    // Google Test allows one capture of standard error at a time, so a catcher must be finished
    // before the next is built.
    testing::internal::CaptureStderr();
#endif
}

BoxSeen BoxCatcher::finish()
{
    if (finished_)
        return seen_;
    finished_ = true;
#ifdef _WIN32
    stop_ = true;
    // The watcher fills seen_ without a lock, so it may be read only after the join.
    watcher_.join();
#else
    std::string output = testing::internal::GetCapturedStderr();
    const std::string prefix = "QAL Error: ";
    // Only a prefix at the start of a line counts as a box. For "QAL Error: a", newline, "QAL
    // Error: b", newline, count is 2 and text is everything after the first prefix without the
    // last newline.
    for (std::size_t at = output.find(prefix); at != std::string::npos; at = output.find(prefix, at + 1))
        if (at == 0 || output[at - 1] == '\n')
            ++seen_.count;
    // Caption and text are set only if the output begins with a box. Other output before it leaves
    // shown false although count may be 1.
    if (output.compare(0, prefix.size(), prefix) == 0) {
        seen_.shown = true;
        seen_.caption = "QAL Error";
        std::string rest = output.substr(prefix.size());
        if (!rest.empty() && rest.back() == '\n')
            rest.pop_back();
        seen_.text = rest;
    }
#endif
    return seen_;
}

// Covers a test that leaves early: destroying a thread that was not joined would end the program,
// and standard error would stay captured.
BoxCatcher::~BoxCatcher()
{
    finish();
}
