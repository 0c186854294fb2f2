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

#ifdef __linux__
#include <pthread.h>
#include <sys/inotify.h>

#include <climits>

#include <atomic>
#include <mutex>
#include <vector>
#endif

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

#ifdef __linux__

namespace {

// A child of a fork shares its parent's notices: what one reads the other
// never sees, so a watch made before the fork is not read in the child.
std::atomic<unsigned> g_fork_generation{0};
std::once_flag g_fork_hook;
void count_fork() { g_fork_generation.fetch_add(1); }

const uint32_t k_file_events = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVE_SELF | IN_DELETE_SELF;
// The file's directory: the file's name coming, going or put in place, and
// the directory itself moved or removed.
const uint32_t k_parent_events = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MOVE_SELF | IN_DELETE_SELF | IN_ONLYDIR;
// The directories above: themselves moved or removed. None of them can be
// replaced by a rename while the path goes through it (it is not empty),
// and emptying it is seen below. No attribute notices: asked of a
// directory they cover every entry in it, which the system then marks one
// by one (milliseconds for a busy /tmp) at every watch.
const uint32_t k_ancestor_events = IN_MOVE_SELF | IN_DELETE_SELF | IN_ONLYDIR;

struct Watched {
    int wd;
    std::string child; // the next name on the path below it; empty for the file
};

} // namespace

struct FileWatch {
    std::string path;
    int fd = -1;
    unsigned generation = 0;
    std::vector<Watched> watched;
};

namespace {

// The names on the way to the file, from the root; empty when the path is
// relative or has an empty, "." or ".." name in it.
std::vector<std::string> path_names(const std::string &path)
{
    std::vector<std::string> names;
    if (path.size() < 2 || path[0] != '/')
        return {};
    std::string::size_type at = 1;
    for (;;) {
        std::string::size_type slash = path.find('/', at);
        std::string name = path.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
        if (name.empty() || name == "." || name == "..")
            return {};
        names.push_back(name);
        if (slash == std::string::npos)
            return names;
        at = slash + 1;
    }
}

struct Identity {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    bool operator==(const Identity &o) const { return exists == o.exists && dev == o.dev && ino == o.ino; }
};

// What a name on the way is; false for a symbolic link or a file where a
// directory should be.
bool identity_of(const std::string &path, bool directory, Identity &id)
{
    struct stat st {};
    id = Identity();
    if (lstat(path.c_str(), &st) != 0)
        return !directory && errno == ENOENT; // a missing file is told by its directory
    if (S_ISLNK(st.st_mode) || (directory && !S_ISDIR(st.st_mode)))
        return false;
    id.exists = true;
    id.dev = st.st_dev;
    id.ino = st.st_ino;
    return true;
}

// Watches the file and every directory on the way to it. The directories
// are watched from the file's upwards and each name is looked at before
// and after: a name replaced before its watch was made shows as a changed
// identity (no watch then), one replaced after gives a notice.
//
// A watch made anew keeps its descriptor: closing one waits for the system
// to let go of its marks (about 16 ms), where taking the marks off does not.
void close_watches(FileWatch &w)
{
    if (w.fd >= 0)
        close(w.fd);
    w.fd = -1;
    w.watched.clear();
}

bool open_watches(FileWatch &w)
{
    std::vector<std::string> names = path_names(w.path);
    if (names.empty()) {
        close_watches(w);
        return false;
    }
    if (w.fd >= 0) {
        for (const Watched &x : w.watched)
            inotify_rm_watch(w.fd, x.wd);
        w.watched.clear();
        // What the old marks left (their own removal notices among it).
        char buffer[4096];
        while (read(w.fd, buffer, sizeof buffer) > 0) {
        }
    } else if ((w.fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) < 0) {
        return false;
    }
    int fd = w.fd;
    std::vector<Watched> watched;
    std::vector<std::pair<std::string, Identity>> seen;
    bool ok = true;
    for (std::size_t depth = names.size() + 1; ok && depth-- > 0;) {
        std::string at;
        for (std::size_t i = 0; i < depth; ++i)
            at += "/" + names[i];
        bool file = depth == names.size();
        if (at.empty())
            at = "/";
        Identity id;
        ok = identity_of(at, !file, id);
        if (!ok)
            break;
        seen.emplace_back(at, id);
        uint32_t mask = file ? k_file_events | IN_DONT_FOLLOW
                             : (depth + 1 == names.size() ? k_parent_events : k_ancestor_events) | IN_DONT_FOLLOW;
        int wd = inotify_add_watch(fd, at.c_str(), mask);
        if (wd < 0 && !(file && errno == ENOENT))
            ok = false;
        else if (wd >= 0)
            watched.push_back({wd, file ? std::string() : names[depth]});
    }
    for (std::size_t i = 0; ok && i < seen.size(); ++i) {
        Identity again;
        ok = identity_of(seen[i].first, i != 0, again) && again == seen[i].second;
    }
    if (!ok) {
        close_watches(w);
        return false;
    }
    w.watched = watched;
    w.generation = g_fork_generation.load();
    return true;
}

// Whether a notice concerns the path: anything about the file or about a
// directory itself, and of the names in a directory only the next one on
// the way (another file coming and going beside it does not count).
bool concerns_path(const FileWatch &w, const struct inotify_event &e)
{
    if (e.mask & (IN_Q_OVERFLOW | IN_IGNORED | IN_UNMOUNT))
        return true;
    for (const Watched &x : w.watched) {
        if (x.wd != e.wd)
            continue;
        if (x.child.empty() || e.len == 0)
            return true;
        return x.child == e.name;
    }
    return true; // a watch it does not know
}

} // namespace

FileWatch *watch_file(const std::string &path)
{
    std::call_once(g_fork_hook, [] { pthread_atfork(nullptr, nullptr, count_fork); });
    auto *w = new FileWatch;
    w->path = path;
    if (!open_watches(*w)) {
        delete w;
        return nullptr;
    }
    return w;
}

bool file_watch_quiet(FileWatch *w)
{
    if (w == nullptr)
        return false;
    if (w->generation != g_fork_generation.load()) {
        // In a child of a fork: its copy of the parent's descriptor goes,
        // and it watches for itself.
        close_watches(*w);
        w->generation = g_fork_generation.load();
        open_watches(*w);
        return false;
    }
    bool quiet = w->fd >= 0;
    // A buffer that a read leaves room for one more notice in was every
    // notice there was.
    alignas(struct inotify_event) char buffer[8192];
    const std::size_t k_room = sizeof(struct inotify_event) + NAME_MAX + 1;
    while (quiet) {
        ssize_t n = read(w->fd, buffer, sizeof buffer);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        if (n <= 0) {
            quiet = false;
            break;
        }
        for (ssize_t at = 0; quiet && at < n;) {
            const auto *e = reinterpret_cast<const struct inotify_event *>(buffer + at);
            quiet = !concerns_path(*w, *e);
            at += static_cast<ssize_t>(sizeof(struct inotify_event) + e->len);
        }
        if (static_cast<std::size_t>(n) + k_room <= sizeof buffer)
            break;
    }
    if (!quiet) {
        // Watched anew before the caller looks, so that every change from
        // its look on gives a notice.
        open_watches(*w);
    }
    return quiet;
}

bool file_watch_live(const FileWatch *w)
{
    // A child of a fork makes its own at the next call.
    return w != nullptr && (w->fd >= 0 || w->generation != g_fork_generation.load());
}


void end_file_watch(FileWatch *w)
{
    if (w == nullptr)
        return;
    if (w->generation == g_fork_generation.load())
        close_watches(*w);
    delete w;
}

#else

// No notices on this system: the caller looks at the file each time.
FileWatch *watch_file(const std::string &) { return nullptr; }
bool file_watch_quiet(FileWatch *) { return false; }
bool file_watch_live(const FileWatch *) { return false; }
void end_file_watch(FileWatch *) {}

#endif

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
