// The operating-system seam on Win32: registry, profile file, library loading,
// message box, console and code pages.
#include "qal_platform.h"

#include <windows.h>
#include <conio.h>
#include <io.h>

#include <cstdio>
#include <cstring>

namespace qalplat {

void *load_library(const char *path)
{
    return reinterpret_cast<void *>(LoadLibraryA(path));
}

void *find_symbol(void *library, const char *name)
{
    return reinterpret_cast<void *>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void free_library(void *library)
{
    if (library)
        FreeLibrary(static_cast<HMODULE>(library));
}

unsigned long version_word()
{
    return GetVersion();
}

int config_read_value(const char *key_path, const char *value_name, char *buffer, std::size_t size,
                      unsigned long *type)
{
    const int unreadable = 1010;
    if (!buffer || size == 0)
        return unreadable;
    buffer[0] = '\0';
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key_path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return unreadable;
    DWORD kind = 0;
    DWORD length = static_cast<DWORD>(size);
    LONG rc = RegQueryValueExA(key, value_name, nullptr, &kind, reinterpret_cast<BYTE *>(buffer), &length);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS) {
        buffer[0] = '\0';
        return unreadable;
    }
    // A string stored without its terminator that fills the buffer exactly
    // would otherwise be read past its end.
    if (length < size)
        buffer[length] = '\0';
    else if (buffer[size - 1] != '\0') {
        buffer[0] = '\0';
        return unreadable;
    }
    if (type)
        *type = kind;
    return 0;
}

bool config_subkeys(const char *key_path, std::vector<std::string> &names)
{
    names.clear();
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key_path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    DWORD count = 0;
    if (RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr) != ERROR_SUCCESS)
        count = 0;
    for (DWORD index = 0; index < count; ++index) {
        char name[261];
        DWORD length = sizeof name;
        if (RegEnumKeyExA(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS)
            names.emplace_back(name, length);
        else
            names.emplace_back();
    }
    RegCloseKey(key);
    return true;
}

void profile_string(const char *section, const char *key, const char *fallback, char *buffer,
                    std::size_t size, const char *file)
{
    GetPrivateProfileStringA(section, key, fallback, buffer, static_cast<DWORD>(size), file);
}

bool config_write_value(const char *key_path, const char *value_name, const char *value)
{
    HKEY key;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, key_path, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    LONG rc = RegSetValueExA(key, value_name, 0, REG_SZ, reinterpret_cast<const BYTE *>(value),
                             static_cast<DWORD>(std::strlen(value) + 1));
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

// RegDeleteKeyA refuses a key that still has subkeys, so the tree goes
// bottom-up.
static bool delete_tree(HKEY parent, const char *name)
{
    HKEY key;
    LONG rc = RegOpenKeyExA(parent, name, 0, KEY_READ | KEY_WRITE, &key);
    if (rc == ERROR_FILE_NOT_FOUND)
        return true;
    if (rc != ERROR_SUCCESS)
        return false;
    bool ok = true;
    for (;;) {
        char child[261];
        DWORD length = sizeof child;
        if (RegEnumKeyExA(key, 0, child, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        if (!delete_tree(key, child)) {
            ok = false;
            break;
        }
    }
    RegCloseKey(key);
    return ok && RegDeleteKeyA(parent, name) == ERROR_SUCCESS;
}

bool config_delete_key(const char *key_path)
{
    return delete_tree(HKEY_LOCAL_MACHINE, key_path);
}

std::string config_location()
{
    return "HKEY_LOCAL_MACHINE";
}

char path_separator()
{
    return '\\';
}

const char *interface_library_name()
{
    return "qaldb6.dll";
}

std::string trace_directory()
{
    return "c:\\tmp\\";
}

void error_box(const char *caption, const char *text)
{
    MessageBoxA(nullptr, text, caption, MB_OK | MB_ICONERROR);
}

int read_key_noecho()
{
    // A console gives single keys without echo; redirected input is read
    // through the C runtime so it shares the buffer of the line reader. Its
    // line end is the Enter key of a console, so that a hidden entry ends
    // with its line.
    DWORD mode;
    if (GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode))
        return _getch();
    int c = std::getchar();
    return c == EOF ? -1 : c == '\n' ? '\r' : c;
}

void hidden_input_begin() {}
void hidden_input_end() {}

void sleep_ms(unsigned milliseconds)
{
    Sleep(milliseconds);
}

void ansi_to_oem(char *text)
{
    CharToOemA(text, text);
}

void ansi_to_oem_buffer(char *text, std::size_t length)
{
    CharToOemBuffA(text, text, static_cast<DWORD>(length));
}

void oem_to_ansi(char *text)
{
    OemToCharA(text, text);
}

namespace {

HANDLE handle_of(std::FILE *stream)
{
    int fd = _fileno(stream);
    return fd < 0 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

} // namespace

bool stream_is_terminal(std::FILE *stream)
{
    // The NUL device is a character device too, but no console.
    DWORD mode = 0;
    HANDLE h = handle_of(stream);
    return h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &mode) != 0;
}

bool stream_is_disk_file(std::FILE *stream)
{
    HANDLE h = handle_of(stream);
    return h != INVALID_HANDLE_VALUE && GetFileType(h) == FILE_TYPE_DISK;
}

} // namespace qalplat
