// The operating-system seam on POSIX systems. The configuration store that
// stands in for HKEY_LOCAL_MACHINE is an INI-style file: one section per key,
// named by its key path ("[SOFTWARE\Norvane\QAL\5.3.1]"), holding that key's
// values as name=value lines. $QAL_CONFIG names the file; without it the file
// is $XDG_CONFIG_HOME/qal/registry.ini or ~/.config/qal/registry.ini. Key and
// value names compare without regard to case, as in the registry.
#include "qal_platform.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <strings.h>

namespace qalplat {

void *load_library(const char *path)
{
    return dlopen(path, RTLD_NOW | RTLD_LOCAL);
}

void *find_symbol(void *library, const char *name)
{
    return library ? dlsym(library, name) : nullptr;
}

void free_library(void *library)
{
    if (library)
        dlclose(library);
}

unsigned long version_word()
{
    return 10; // top bit clear, major 10, minor 0: "other Windows NT"
}

// --- INI files -----------------------------------------------------------

namespace {

struct IniSection {
    std::string name;
    std::vector<std::pair<std::string, std::string>> values; // in file order
};

bool same_name(const std::string &a, const char *b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

std::string trimmed(const std::string &text)
{
    const char *blanks = " \t\r\n";
    std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    std::size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

// Reads a file into sections; a missing file is an empty store. Lines before
// the first section and comment lines (';' or '#') are ignored. A section
// that appears twice is one section.
std::vector<IniSection> ini_read(const std::string &path)
{
    std::vector<IniSection> sections;
    std::ifstream in(path);
    std::string line;
    IniSection *current = nullptr;
    while (std::getline(in, line)) {
        std::string text = trimmed(line);
        if (text.empty() || text[0] == ';' || text[0] == '#')
            continue;
        if (text[0] == '[') {
            std::size_t close = text.find(']');
            std::string name = trimmed(text.substr(1, close == std::string::npos ? std::string::npos : close - 1));
            current = nullptr;
            for (IniSection &s : sections)
                if (same_name(s.name, name.c_str()))
                    current = &s;
            if (!current) {
                sections.push_back(IniSection{name, {}});
                current = &sections.back();
            }
            continue;
        }
        std::size_t equals = text.find('=');
        if (!current || equals == std::string::npos)
            continue;
        std::string key = trimmed(text.substr(0, equals));
        std::string value = trimmed(text.substr(equals + 1));
        bool replaced = false;
        for (auto &kv : current->values)
            if (same_name(kv.first, key.c_str())) {
                kv.second = value;
                replaced = true;
            }
        if (!replaced)
            current->values.emplace_back(key, value);
    }
    return sections;
}

bool make_directories(const std::string &dir)
{
    if (dir.empty())
        return true;
    struct stat st;
    if (stat(dir.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    std::size_t slash = dir.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !make_directories(dir.substr(0, slash)))
        return false;
    return mkdir(dir.c_str(), 0755) == 0 || errno == EEXIST;
}

// Writes through a temporary file and a rename, so a reader never sees half
// a store.
bool ini_write(const std::string &path, const std::vector<IniSection> &sections)
{
    std::size_t slash = path.find_last_of('/');
    if (slash != std::string::npos && !make_directories(path.substr(0, slash)))
        return false;
    std::string temporary = path + ".new" + std::to_string(static_cast<long>(getpid()));
    {
        std::ofstream out(temporary, std::ios::trunc);
        if (!out)
            return false;
        for (const IniSection &s : sections) {
            out << '[' << s.name << "]\n";
            for (const auto &kv : s.values)
                out << kv.first << '=' << kv.second << '\n';
            out << '\n';
        }
        out.flush();
        if (!out) {
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

const IniSection *find_section(const std::vector<IniSection> &sections, const char *name)
{
    for (const IniSection &s : sections)
        if (same_name(s.name, name))
            return &s;
    return nullptr;
}

const std::string *find_value(const IniSection &section, const char *name)
{
    for (const auto &kv : section.values)
        if (same_name(kv.first, name))
            return &kv.second;
    return nullptr;
}

// True when `path` lies below `key`; `rest` receives the part after it.
bool below_key(const std::string &path, const char *key, std::string &rest)
{
    std::size_t length = std::strlen(key);
    if (path.size() <= length + 1 || strncasecmp(path.c_str(), key, length) != 0 || path[length] != '\\')
        return false;
    rest = path.substr(length + 1);
    return true;
}

std::string store_path()
{
    const char *explicit_path = std::getenv("QAL_CONFIG");
    if (explicit_path && *explicit_path)
        return explicit_path;
    const char *config_home = std::getenv("XDG_CONFIG_HOME");
    if (config_home && *config_home)
        return std::string(config_home) + "/qal/registry.ini";
    const char *home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.config/qal/registry.ini";
}

void copy_truncated(const std::string &value, char *buffer, std::size_t size)
{
    if (size == 0)
        return;
    std::size_t n = value.size() < size - 1 ? value.size() : size - 1;
    std::memcpy(buffer, value.data(), n);
    buffer[n] = '\0';
}

} // namespace

// --- Configuration store ---------------------------------------------------

int config_read_value(const char *key_path, const char *value_name, char *buffer, std::size_t size,
                      unsigned long *type)
{
    const int unreadable = 1010;
    if (!buffer || size == 0)
        return unreadable;
    buffer[0] = '\0';
    std::vector<IniSection> sections = ini_read(store_path());
    const IniSection *section = find_section(sections, key_path);
    if (!section)
        return unreadable;
    const std::string *value = find_value(*section, value_name);
    if (!value || value->size() + 1 > size)
        return unreadable;
    std::memcpy(buffer, value->c_str(), value->size() + 1);
    if (type)
        *type = 1;
    return 0;
}

bool config_subkeys(const char *key_path, std::vector<std::string> &names)
{
    names.clear();
    std::vector<IniSection> sections = ini_read(store_path());
    bool opens = false;
    for (const IniSection &s : sections) {
        std::string rest;
        if (same_name(s.name, key_path)) {
            opens = true;
        } else if (below_key(s.name, key_path, rest)) {
            // A deeper section makes its ancestors exist, as keys do.
            opens = true;
            std::string child = rest.substr(0, rest.find('\\'));
            bool listed = false;
            for (const std::string &n : names)
                if (same_name(n, child.c_str()))
                    listed = true;
            if (!listed && !child.empty())
                names.push_back(child);
        }
    }
    return opens;
}

void profile_string(const char *section, const char *key, const char *fallback, char *buffer,
                    std::size_t size, const char *file)
{
    std::string path = file ? file : "";
    if (path.find('/') == std::string::npos) {
        std::string store = store_path();
        std::size_t slash = store.find_last_of('/');
        path = (slash == std::string::npos ? std::string(".") : store.substr(0, slash)) + "/" + path;
    }
    std::vector<IniSection> sections = ini_read(path);
    const IniSection *s = find_section(sections, section);
    const std::string *value = s ? find_value(*s, key) : nullptr;
    copy_truncated(value ? *value : std::string(fallback ? fallback : ""), buffer, size);
}

bool config_write_value(const char *key_path, const char *value_name, const char *value)
{
    std::string path = store_path();
    std::vector<IniSection> sections = ini_read(path);
    IniSection *section = nullptr;
    for (IniSection &s : sections)
        if (same_name(s.name, key_path))
            section = &s;
    if (!section) {
        sections.push_back(IniSection{key_path, {}});
        section = &sections.back();
    }
    bool replaced = false;
    for (auto &kv : section->values)
        if (same_name(kv.first, value_name)) {
            kv.second = value;
            replaced = true;
        }
    if (!replaced)
        section->values.emplace_back(value_name, value);
    return ini_write(path, sections);
}

bool config_delete_key(const char *key_path)
{
    std::string path = store_path();
    std::vector<IniSection> sections = ini_read(path);
    std::vector<IniSection> kept;
    for (IniSection &s : sections) {
        std::string rest;
        if (!same_name(s.name, key_path) && !below_key(s.name, key_path, rest))
            kept.push_back(std::move(s));
    }
    if (kept.size() == sections.size())
        return true;
    return ini_write(path, kept);
}

std::string config_location()
{
    return store_path();
}

// --- File names --------------------------------------------------------------

char path_separator()
{
    return '/';
}

const char *interface_library_name()
{
    return "libqaldb6.so";
}

std::string trace_directory()
{
    const char *tmp = std::getenv("TMPDIR");
    std::string dir = tmp && *tmp ? tmp : "/tmp";
    if (dir.back() != '/')
        dir += '/';
    return dir;
}

// --- User interaction ------------------------------------------------------

void error_box(const char *caption, const char *text)
{
    std::fprintf(stderr, "%s: %s\n", caption, text);
    std::fflush(stderr);
}

namespace {

// The terminal's settings outside a hidden entry, while one runs.
bool hidden = false;
struct termios visible_settings;

// No echo, single keys, and Enter as the carriage return it is (ICRNL would
// turn it into '\n', which ends no entry). Ctrl-C still interrupts.
bool keys_unechoed(struct termios *saved)
{
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, saved) != 0)
        return false;
    struct termios raw = *saved;
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON);
    raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    return tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
}

} // namespace

int read_key_noecho()
{
    // Through stdio either way, so the key comes after whatever the line
    // reader has already buffered.
    std::fflush(stdout);
    struct termios saved;
    bool switched = !hidden && keys_unechoed(&saved);
    int c = std::getchar();
    if (switched)
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    // Enter comes as a newline here (from a terminal too, which turns its
    // carriage return into one); callers take a console's carriage return.
    return c == EOF ? -1 : c == '\n' ? '\r' : c;
}

void hidden_input_begin()
{
    if (!hidden)
        hidden = keys_unechoed(&visible_settings);
}

void hidden_input_end()
{
    if (hidden)
        tcsetattr(STDIN_FILENO, TCSANOW, &visible_settings);
    hidden = false;
}

void sleep_ms(unsigned milliseconds)
{
    struct timespec wait;
    wait.tv_sec = milliseconds / 1000;
    wait.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
}

// --- Code pages: one code page here --------------------------------------

void ansi_to_oem(char *) {}
void ansi_to_oem_buffer(char *, std::size_t) {}
void oem_to_ansi(char *) {}

bool stream_is_terminal(std::FILE *stream) { return isatty(fileno(stream)) == 1; }

bool stream_is_disk_file(std::FILE *stream)
{
    struct stat st {};
    return fstat(fileno(stream), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace qalplat
