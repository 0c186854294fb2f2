// The library's only seam to the operating system. Everything else is
// portable C++. Win32: qal_os_win32.cpp; POSIX: qal_os_posix.cpp.
#ifndef QAL_OS_H
#define QAL_OS_H

#include <string>

namespace qalos {

// Directory that holds this library's own file (no trailing separator).
std::string module_directory();

// Path separator of the platform.
char path_separator();

// File facts; false when the path does not exist.
bool file_facts(const char *path, long long &size, long long &modified, bool &is_directory);

// The GetVersion() word on Windows; elsewhere a value that classifies as
// "other Windows NT".
unsigned long version_word();

// A process id for unique temporary names.
unsigned long process_id();

// File names are in the system's narrow encoding (the ANSI code page on
// Windows); the engine takes UTF-8. Converts one to the other.
std::string engine_file_name(const std::string &name);

// Makes a directory and the ones above it; true when it exists afterwards.
bool make_directories(const std::string &path);

// Puts `from` in the place of `to`, replacing a file there.
bool replace_file(const std::string &from, const std::string &to);

// The directory for temporary files (no trailing separator).
std::string temporary_directory();

// An advisory lock on a file that other processes see too (LockFileEx on
// Windows, flock elsewhere). Each lock is its own holder, so two threads of
// one process exclude each other as two processes do. The file is made when
// missing. Waits at most wait_ms; null when the lock was not had (why says
// what stood in the way, busy whether it was another holder).
struct FileLock;
FileLock *lock_file(const std::string &path, bool exclusive, int wait_ms, std::string &why, bool &busy);
void unlock_file(FileLock *lock);

// What makes a file itself, whatever name reaches it (device and file id);
// empty when the path names no existing file or directory.
std::string file_identity(const std::string &path);

// What tells one state of a file from another without reading it: its
// identity (a file put in its place by a rename is another file), size and
// last write time in nanoseconds (as fine as the file system keeps it).
struct FileStamp {
    bool exists = false;
    std::string id;
    long long size = 0;
    long long modified_ns = 0;
    bool operator==(const FileStamp &o) const
    {
        return exists == o.exists && id == o.id && size == o.size && modified_ns == o.modified_ns;
    }
};
FileStamp file_stamp(const std::string &path);
// A watch that says, without a look at the file, that nothing has changed
// what a path names or holds: a write, a change of its attributes, another
// file put in its place, a rename or removal of it or of a directory on the
// way to it. (Not covered: the rights on a directory on the way, and a file
// system mounted over one of them.) Made before the file is looked at, it covers every change from
// then on. Null where the platform gives no such notice, or for a path it
// cannot cover (relative, through a symbolic link, "." or ".." in it): the
// caller then looks at the file each time.
struct FileWatch;
FileWatch *watch_file(const std::string &path);
// True when nothing has happened since the watch was made or since the last
// call; false when something may have (the caller reads the file). A
// watch that cannot say (its notices were lost, or in a child process
// after a fork) keeps returning false. After false the watch is made anew
// before this returns, so it covers every change from then on.
bool file_watch_quiet(FileWatch *watch);
// False once the watch could not be made anew: it will never be quiet again.
bool file_watch_live(const FileWatch *watch);
void end_file_watch(FileWatch *watch);
// The time of day on the clock that stamps files, in the same nanoseconds.
long long clock_ns();

// A file name as the file system compares it (without regard to case on
// Windows).
std::string name_key(const std::string &name);

// Login name of the user the process runs as; empty when the system does
// not tell.
std::string login_name();

} // namespace qalos

#endif
