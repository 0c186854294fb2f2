/*
 * Answers the questions the rest of the library puts to Windows: where its module lies, what a
 * file is, how to lock and replace one, and who is logged in. Failure comes back as a plain value
 * (".", false, null, an empty string or the stamp as constructed) and nothing here throws an error
 * of its own, so callers decide what is fatal. A schema change runs through several of these calls
 * in order: lock_file on the file beside the schema file, file_stamp before the read, replace_file
 * for the new text, then unlock_file.
 */
#include "qal_os.h"

#include <windows.h>

#include <cstdio>

namespace qalos {

std::string module_directory()
{
    HMODULE module = nullptr;
    // Looking up this function's own address finds the module holding this code, which may be a
    // DLL rather than the program. The reference count is left alone, so there is no handle to
    // free.
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCSTR>(&module_directory), &module))
        return ".";
    char path[MAX_PATH + 1];
    DWORD n = GetModuleFileNameA(module, path, MAX_PATH);
    // A result that fills the buffer means the path was cut off, and a cut path would name a wrong
    // directory.
    if (n == 0 || n >= MAX_PATH)
        return ".";
    path[n] = '\0';
    std::string s = path;
    std::string::size_type sep = s.find_last_of("\\/");
    if (sep == std::string::npos)
        return ".";
    return s.substr(0, sep);
}

char path_separator() { return '\\'; }

bool file_facts(const char *path, long long &size, long long &modified, bool &is_directory)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data))
        return false;
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    // High 1 and low 5 give 4294967301.
    size = (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    ULARGE_INTEGER t;
    t.LowPart = data.ftLastWriteTime.dwLowDateTime;
    t.HighPart = data.ftLastWriteTime.dwHighDateTime;
    // FILETIME counts 100 ns from 1601; move to seconds since 1970.
    modified = static_cast<long long>(t.QuadPart / 10000000ULL) - 11644473600LL;
    is_directory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    return true;
}

unsigned long version_word() { return GetVersion(); }

unsigned long process_id() { return GetCurrentProcessId(); }

// SQLite takes file names in UTF-8, while the other calls here use the ANSI code page. A name that
// cannot be converted is returned unchanged.
std::string engine_file_name(const std::string &name)
{
    if (name.empty())
        return name;
    int wide = MultiByteToWideChar(CP_ACP, 0, name.c_str(), -1, nullptr, 0);
    if (wide <= 0)
        return name;
    std::wstring w(static_cast<std::size_t>(wide), L'\0');
    MultiByteToWideChar(CP_ACP, 0, name.c_str(), -1, &w[0], wide);
    int bytes = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return name;
    std::string u(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, &u[0], bytes, nullptr, nullptr);
    // Length -1 made both conversions count the terminating null, so "a.db" gives bytes = 5 and is
    // cut back to 4 characters.
    u.resize(static_cast<std::size_t>(bytes - 1));
    return u;
}

bool make_directories(const std::string &path)
{
    if (path.empty())
        return false;
    DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES)
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // Parents are made first: "C:\a\b" recurses to "C:\a", where the separator at index 2 after
    // the colon ends the recursion. A parent's failure is not checked, because creating the child
    // then fails too.
    std::string::size_type sep = path.find_last_of("\\/");
    // Stop at a drive ("C:") or the root.
    if (sep != std::string::npos && sep > 0 && !(sep == 2 && path[1] == ':'))
        make_directories(path.substr(0, sep));
    return CreateDirectoryA(path.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

bool replace_file(const std::string &from, const std::string &to)
{
    // Readers of the schema file hold its lock, but another program (a
    // virus scanner, an editor) may have the file open for a moment: a few
    // tries, then give up.
    for (int attempt = 0;; ++attempt) {
        if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        DWORD error = GetLastError();
        // Only errors that may pass are tried again. Attempts 0 to 50 make 51 tries with 50 pauses
        // of 20 ms, so about a second at least.
        if (attempt >= 50 || (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION))
            return false;
        Sleep(20);
    }
}

struct FileLock {
    HANDLE file;
};

// Null means no lock, with the reason in `why`. `busy` is set only when the wait ran out, which
// lets a reader tell a held lock from a lock file it cannot open.
FileLock *lock_file(const std::string &path, bool exclusive, int wait_ms, std::string &why, bool &busy)
{
    busy = false;
    // Sharing everything lets each process open the lock file; exclusion comes from LockFileEx
    // alone.
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    // A shared lock needs only read access, so a reader without write permission can still use a
    // lock file that exists.
    if (h == INVALID_HANDLE_VALUE && !exclusive)
        h = CreateFileA(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        why = "cannot open " + path + " (error " + std::to_string(GetLastError()) + ")";
        return nullptr;
    }
    const int step_ms = 5;
    for (int waited = 0;; waited += step_ms) {
        // The zeroed offset and a length of 1 lock byte 0. Windows allows this even in an empty
        // file, so nothing need be written to it.
        OVERLAPPED where{};
        DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
        if (LockFileEx(h, flags, 0, 1, 0, &where))
            return new FileLock{h};
        DWORD error = GetLastError();
        if (error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING) {
            why = "cannot lock " + path + " (error " + std::to_string(error) + ")";
            break;
        }
        // Tested after a try, so a wait of 0 still tries once. The count adds up nominal 5 ms
        // steps, and the real wait can be longer.
        if (waited >= wait_ms) {
            why = path + " is locked by another process (waited " + std::to_string(wait_ms) + " ms)";
            busy = true;
            break;
        }
        Sleep(step_ms);
    }
    CloseHandle(h);
    return nullptr;
}

void unlock_file(FileLock *lock)
{
    if (lock == nullptr)
        return;
    OVERLAPPED where{};
    // The range must match the one locked in lock_file.
    UnlockFileEx(lock->file, 0, 1, 0, &where);
    CloseHandle(lock->file);
    delete lock;
}

std::string file_identity(const std::string &path) { return file_stamp(path).id; }

namespace {
long long filetime_ns(const FILETIME &t)
{
    ULARGE_INTEGER u;
    u.LowPart = t.dwLowDateTime;
    u.HighPart = t.dwHighDateTime;
    return static_cast<long long>(u.QuadPart) * 100LL; // 100 ns steps since 1601
}
} // namespace

FileStamp file_stamp(const std::string &path)
{
    FileStamp f;
    // Access 0 asks for attributes only, so the look does not need read permission on the
    // contents. Backup semantics are needed to open a directory, which file_key does for a
    // database not made yet.
    HANDLE h = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return f;
    BY_HANDLE_FILE_INFORMATION info;
    BOOL ok = GetFileInformationByHandle(h, &info);
    CloseHandle(h);
    if (!ok)
        return f;
    char id[64];
    // Volume serial and file index together identify the file, so two hard links to it give the
    // same id.
    std::snprintf(id, sizeof id, "%08lx:%08lx%08lx", static_cast<unsigned long>(info.dwVolumeSerialNumber),
                  static_cast<unsigned long>(info.nFileIndexHigh), static_cast<unsigned long>(info.nFileIndexLow));
    f.exists = true;
    f.id = id;
    f.size = (static_cast<long long>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    f.modified_ns = filetime_ns(info.ftLastWriteTime);
    return f;
}

// Directory notices of Windows name changes in a whole directory and need
// a wait call to be asked, which costs what a look at the file costs.
FileWatch *watch_file(const std::string &) { return nullptr; }
// With no watch to be had, schema_file_now compares the file's stamp instead and does not reach
// these calls.
bool file_watch_quiet(FileWatch *) { return false; }
bool file_watch_live(const FileWatch *) { return false; }
void end_file_watch(FileWatch *) {}

long long clock_ns()
{
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return filetime_ns(now);
}

std::string name_key(const std::string &name)
{
    // Only asked for a file that does not exist yet (an existing one is
    // compared by its identity): letters of the ASCII range are enough.
    std::string key = name;
    for (char &c : key)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return key;
}

std::string temporary_directory()
{
    char buf[MAX_PATH + 1];
    DWORD n = GetTempPathA(sizeof buf, buf);
    if (n == 0 || n > MAX_PATH)
        return ".";
    std::string dir(buf, n);
    // Stopping at three characters keeps the root "C:\" whole, while "C:\Temp\" becomes "C:\Temp".
    while (dir.size() > 3 && (dir.back() == '\\' || dir.back() == '/'))
        dir.pop_back();
    return dir;
}

std::string login_name()
{
    char name[256 + 1]; // UNLEN + 1
    DWORD size = sizeof name;
    // On failure the name is empty, which current_user treats as no usable user, so a schema with
    // grants stays closed.
    if (!GetUserNameA(name, &size))
        return std::string();
    return name;
}

} // namespace qalos
