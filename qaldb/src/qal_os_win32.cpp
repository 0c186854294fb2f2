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

} // namespace qalos
