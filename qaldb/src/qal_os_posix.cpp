#include "qal_os.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace qalos {

std::string module_directory()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&module_directory), &info) == 0 || info.dli_fname == nullptr)
        return ".";
    std::string path = info.dli_fname;
    std::string::size_type slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

char path_separator() { return '/'; }

bool file_facts(const char *path, long long &size, long long &modified, bool &is_directory)
{
    struct stat st {};
    if (stat(path, &st) != 0)
        return false;
    size = static_cast<long long>(st.st_size);
    modified = static_cast<long long>(st.st_mtime);
    is_directory = S_ISDIR(st.st_mode);
    return true;
}

unsigned long version_word() { return 0x0000000aUL; }

unsigned long process_id() { return static_cast<unsigned long>(getpid()); }

std::string engine_file_name(const std::string &name) { return name; }

bool make_directories(const std::string &path)
{
    if (path.empty())
        return false;
    struct stat st {};
    if (stat(path.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    std::string::size_type slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0)
        make_directories(path.substr(0, slash));
    return mkdir(path.c_str(), 0777) == 0 || errno == EEXIST;
}

bool replace_file(const std::string &from, const std::string &to)
{
    return std::rename(from.c_str(), to.c_str()) == 0;
}

std::string temporary_directory()
{
    const char *t = std::getenv("TMPDIR");
    std::string dir = t && *t ? t : "/tmp";
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    return dir;
}

struct FileLock {
    int fd;
};

FileLock *lock_file(const std::string &path, bool exclusive, int wait_ms, std::string &why, bool &busy)
{
    busy = false;
    // flock, not fcntl: fcntl locks belong to the process, so two threads
    // would not exclude each other, and closing any descriptor of the file
    // would drop them.
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0 && !exclusive)
        fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        why = "cannot open " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    const int step_ms = 5;
    for (int waited = 0;; waited += step_ms) {
        if (flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0)
            return new FileLock{fd};
        if (errno != EWOULDBLOCK && errno != EINTR) {
            why = "cannot lock " + path + ": " + std::strerror(errno);
            break;
        }
        if (waited >= wait_ms) {
            why = path + " is locked by another process (waited " + std::to_string(wait_ms) + " ms)";
            busy = true;
            break;
        }
        struct timespec pause = {0, step_ms * 1000000L};
        nanosleep(&pause, nullptr);
    }
    close(fd);
    return nullptr;
}

void unlock_file(FileLock *lock)
{
    if (lock == nullptr)
        return;
    flock(lock->fd, LOCK_UN);
    close(lock->fd);
    delete lock;
}

std::string file_identity(const std::string &path) { return file_stamp(path).id; }

FileStamp file_stamp(const std::string &path)
{
    FileStamp f;
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return f;
    f.exists = true;
    f.id = std::to_string(static_cast<unsigned long long>(st.st_dev)) + ":" +
           std::to_string(static_cast<unsigned long long>(st.st_ino));
    f.size = static_cast<long long>(st.st_size);
    f.modified_ns = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    return f;
}

long long clock_ns()
{
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

std::string name_key(const std::string &name) { return name; }

std::string login_name()
{
    // The password database knows the effective user even where the
    // environment was cleaned; $USER covers a uid without an entry. The
    // reentrant form, since asynchronous workers ask too.
    struct passwd pw {};
    struct passwd *found = nullptr;
    char buffer[4096];
    if (getpwuid_r(geteuid(), &pw, buffer, sizeof buffer, &found) == 0 && found && found->pw_name &&
        *found->pw_name)
        return found->pw_name;
    const char *user = std::getenv("USER");
    return user ? user : "";
}

} // namespace qalos
