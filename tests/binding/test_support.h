// Helpers of the binding tests: private temporary directories, a private
// configuration store, and catching the failure message box.
#ifndef QAL_BINDING_TEST_SUPPORT_H
#define QAL_BINDING_TEST_SUPPORT_H

#include <atomic>
#include <string>
#include <thread>

// A fresh directory, removed with everything in it at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    const std::string &path() const { return path_; }
    // path + separator + name
    std::string operator/(const std::string &name) const;

private:
    std::string path_;
};

// Writes a text file, making its directories.
void write_file(const std::string &path, const std::string &text);
std::string read_file(const std::string &path);
bool file_exists(const std::string &path);
// Copies a library into <dir>/<layout>/<interface library name>, where layout
// is "lib" or "qalapp/lib/nt" (with the platform's separator).
std::string install_library(const std::string &library, const std::string &dir, bool development);
// True while the library at this path is loaded in this process.
bool library_loaded(const std::string &path);

// The configuration store of this process, redirected for the test's life:
// on Windows HKEY_LOCAL_MACHINE is mapped onto a private key of the current
// user (so the tests never race the build's real registrations); elsewhere
// QAL_CONFIG points at a file of a private directory.
class PrivateStore {
public:
    PrivateStore();
    ~PrivateStore();
    PrivateStore(const PrivateStore &) = delete;
    PrivateStore &operator=(const PrivateStore &) = delete;
    // Software\Norvane\QAL\<subkey> with the values given (null: value absent).
    void add_version(const std::string &subkey, const char *version, const char *path);
    void set_devdir(const std::string &path);
    // The product key with a value but without subkeys.
    void add_empty_product();

private:
    std::string key_;     // Windows: the private key
    std::string earlier_; // elsewhere: QAL_CONFIG before the test
    TempDir dir_;
};

// What a failure message box showed.
struct BoxSeen {
    bool shown = false;
    int count = 0; // boxes shown
    std::string caption;
    std::string text;
};

// Catches the failure message box of the code run between start() and
// finish(). On Windows a watcher thread finds the real box of this process,
// reads it and presses OK (with a bounded wait, so a test never hangs); on
// other systems the box is a line on standard error, captured meanwhile.
class BoxCatcher {
public:
    BoxCatcher();
    ~BoxCatcher();
    BoxSeen finish();

private:
    std::atomic<bool> stop_{false};
    std::thread watcher_;
    BoxSeen seen_;
    bool finished_ = false;
};

#endif
