#include "qal_os.h"

#include <windows.h>

namespace qalos {

std::string module_directory()
{
    HMODULE module = nullptr;
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCSTR>(&module_directory), &module))
        return ".";
    char path[MAX_PATH + 1];
    DWORD n = GetModuleFileNameA(module, path, MAX_PATH);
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
    std::string::size_type sep = path.find_last_of("\\/");
    // Stop at a drive ("C:") or the root.
    if (sep != std::string::npos && sep > 0 && !(sep == 2 && path[1] == ':'))
        make_directories(path.substr(0, sep));
    return CreateDirectoryA(path.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

bool replace_file(const std::string &from, const std::string &to)
{
    return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

std::string temporary_directory()
{
    char buf[MAX_PATH + 1];
    DWORD n = GetTempPathA(sizeof buf, buf);
    if (n == 0 || n > MAX_PATH)
        return ".";
    std::string dir(buf, n);
    while (dir.size() > 3 && (dir.back() == '\\' || dir.back() == '/'))
        dir.pop_back();
    return dir;
}

std::string login_name()
{
    char name[256 + 1]; // UNLEN + 1
    DWORD size = sizeof name;
    if (!GetUserNameA(name, &size))
        return std::string();
    return name;
}

} // namespace qalos
