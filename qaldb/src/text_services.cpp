// Character, text and file services of the interface (ASCII rules, so that
// they do not depend on the C runtime's locale).
#include "qal_internal.h"
#include "qal_os.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <ctime>

namespace {
int lower_of(int c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }
int upper_of(int c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }
} // namespace

extern "C" {

int QALXAPI QALXcom_isalpha(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
int QALXAPI QALXcom_isdigit(int c) { return c >= '0' && c <= '9'; }
int QALXAPI QALXcom_islower(int c) { return c >= 'a' && c <= 'z'; }
int QALXAPI QALXcom_isupper(int c) { return c >= 'A' && c <= 'Z'; }
int QALXAPI QALXcom_isspace(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
int QALXAPI QALXcom_tolower(int c) { return lower_of(c); }
int QALXAPI QALXcom_toupper(int c) { return upper_of(c); }

// Compares without regard to case: <0, 0 or >0 like strcmp. A null text
// sorts before every other.
int QALXAPI QALXcom_strcmp_ic(const char *a, const char *b)
{
    if (!a || !b)
        return a == b ? 0 : (a ? 1 : -1);
    for (;; ++a, ++b) {
        int x = lower_of(static_cast<unsigned char>(*a)), y = lower_of(static_cast<unsigned char>(*b));
        if (x != y || x == 0)
            return x - y;
    }
}

// The same over at most n characters.
int QALXAPI QALXcom_strncmp_ic(const char *a, const char *b, int n)
{
    if (!a || !b)
        return a == b ? 0 : (a ? 1 : -1);
    for (int i = 0; i < n; ++i, ++a, ++b) {
        int x = lower_of(static_cast<unsigned char>(*a)), y = lower_of(static_cast<unsigned char>(*b));
        if (x != y || x == 0)
            return x - y;
    }
    return 0;
}

// First place of `part` in `text` without regard to case, or null.
char *QALXAPI QALXcom_substr_ic(const char *text, const char *part)
{
    if (!text || !part)
        return nullptr;
    std::size_t n = std::strlen(part);
    for (const char *p = text; *p; ++p)
        if (QALXcom_strncmp_ic(p, part, static_cast<int>(n)) == 0)
            return const_cast<char *>(p);
    return n == 0 ? const_cast<char *>(text) : nullptr;
}

// Copies a text in lower case; returns the target.
char *QALXAPI QALXcom_lower_strcpy(char *target, const char *source)
{
    if (!target || !source)
        return nullptr;
    char *t = target;
    while ((*t++ = static_cast<char>(lower_of(static_cast<unsigned char>(*source++)))) != '\0') {
    }
    return target;
}

// Copies at most n-1 characters in lower case into a buffer of n bytes,
// always terminated; returns the target.
char *QALXAPI QALXcom_strncpy_ic(char *target, const char *source, int n)
{
    if (!target || !source || n <= 0)
        return nullptr;
    int i = 0;
    for (; i < n - 1 && source[i]; ++i)
        target[i] = static_cast<char>(lower_of(static_cast<unsigned char>(source[i])));
    target[i] = '\0';
    return target;
}

FILE *QALXAPI QALXcom_fopen(const char *file_name, const char *mode)
{
    return file_name && mode ? std::fopen(file_name, mode) : nullptr;
}

int QALXAPI QALXcom_fclose(FILE *stream) { return stream ? std::fclose(stream) : -1; }

char *QALXAPI QALXcom_fgets(char *buffer, int size, FILE *stream)
{
    return buffer && stream && size > 0 ? std::fgets(buffer, size, stream) : nullptr;
}

// Size, time of change and kind of a file: 0, or -1 when it does not exist.
int QALXAPI QALXcom_stat(const char *path, QALXfile_info *info)
{
    if (!path || !info)
        return -1;
    long long size = 0, modified = 0;
    bool dir = false;
    if (!qalos::file_facts(path, size, modified, dir))
        return -1;
    std::memset(info, 0, sizeof *info);
    info->size = size;
    info->modified = modified;
    info->is_directory = dir ? 1 : 0;
    return 0;
}

// A new file name in the temporary directory, into a buffer of at least
// QALX_MAX_PATH bytes (or a static one when buffer is null). The name is
// unique within the process and unlikely to clash with other processes.
char *QALXAPI QALXcom_tmpnam(char *buffer)
{
    static std::atomic<unsigned> counter{0};
    thread_local char own[QALX_MAX_PATH];
    char *out = buffer ? buffer : own;
    std::string dir = qalos::temporary_directory();
    if (!dir.empty() && (dir.back() == '/' || dir.back() == '\\'))
        dir.pop_back(); // a root such as "C:\\"
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[64];
        std::snprintf(name, sizeof name, "qal%lx_%x_%lx.tmp", qalos::process_id(), counter++,
                      static_cast<unsigned long>(std::time(nullptr)));
        std::string path = dir + qalos::path_separator() + name;
        if (path.size() >= QALX_MAX_PATH)
            return nullptr;
        long long s, m;
        bool d;
        if (!qalos::file_facts(path.c_str(), s, m, d)) {
            qaldb::copy_text(out, QALX_MAX_PATH, path);
            return out;
        }
    }
    return nullptr;
}

// Splits a command line into words (blanks separate; double quotes group,
// \" is a quote). Returns one allocation (free it with QALXfree_memory)
// holding a null-terminated array of *argc words, or null.
char **QALXAPI QALXcom_parse_command_line(const char *line, int *argc)
{
    if (!line || !argc)
        return nullptr;
    std::vector<std::string> words;
    std::string w;
    bool in_word = false, quoted = false;
    for (const char *p = line;; ++p) {
        char c = *p;
        if (c == '\0' || (!quoted && (c == ' ' || c == '\t' || c == '\n' || c == '\r'))) {
            if (in_word)
                words.push_back(w);
            w.clear();
            in_word = false;
            if (c == '\0')
                break;
            continue;
        }
        in_word = true;
        if (c == '\\' && p[1] == '"') {
            w += '"';
            ++p;
        } else if (c == '"') {
            quoted = !quoted;
        } else {
            w += c;
        }
    }
    std::size_t bytes = (words.size() + 1) * sizeof(char *);
    for (const std::string &s : words)
        bytes += s.size() + 1;
    char **block = static_cast<char **>(std::malloc(bytes));
    if (!block)
        return nullptr;
    char *text = reinterpret_cast<char *>(block + words.size() + 1);
    for (std::size_t i = 0; i < words.size(); ++i) {
        block[i] = text;
        std::memcpy(text, words[i].c_str(), words[i].size() + 1);
        text += words[i].size() + 1;
    }
    block[words.size()] = nullptr;
    *argc = static_cast<int>(words.size());
    return block;
}

// Memory that the interface handed out (QALXcom_parse_command_line).
void QALXAPI QALXfree_memory(void *memory) { std::free(memory); }

// Decodes a password kept in the interface's stored form: two hex digits a
// byte, each byte XOR 0x5a. Returns 0, or QALX_E_BAD_ARGUMENT.
int QALXAPI QALXcom_depd(const char *encoded, char *plain, int size)
{
    if (!encoded || !plain || size <= 0)
        return QALX_E_BAD_ARGUMENT;
    std::size_t n = std::strlen(encoded);
    if (n % 2 != 0 || n / 2 >= static_cast<std::size_t>(size))
        return QALX_E_BAD_ARGUMENT;
    for (std::size_t i = 0; i < n / 2; ++i) {
        unsigned v;
        char two[3] = {encoded[2 * i], encoded[2 * i + 1], '\0'};
        char *end = nullptr;
        v = static_cast<unsigned>(std::strtoul(two, &end, 16));
        if (end != two + 2)
            return QALX_E_BAD_ARGUMENT;
        plain[i] = static_cast<char>(v ^ 0x5a);
    }
    plain[n / 2] = '\0';
    return 0;
}

// Multibyte text to wide characters in a buffer of `size` wide characters,
// always terminated. Returns the number converted, or -1 for invalid text.
int QALXAPI QALXcom_multiwide(wchar_t *target, const char *source, int size)
{
    if (!target || !source || size <= 0)
        return -1;
    std::mbstate_t st{};
    const char *p = source;
    std::size_t n = std::mbsrtowcs(target, &p, static_cast<std::size_t>(size - 1), &st);
    if (n == static_cast<std::size_t>(-1)) {
        target[0] = L'\0';
        return -1;
    }
    target[n] = L'\0';
    return static_cast<int>(n);
}

// Wide text to multibyte in a buffer of `size` bytes, always terminated.
// Returns the bytes written, or 0 when the text cannot be converted.
int QALXAPI QALXcom_wcstombs(char *target, const wchar_t *source, int size)
{
    if (!target || !source || size <= 0)
        return 0;
    std::mbstate_t st{};
    const wchar_t *p = source;
    std::size_t n = std::wcsrtombs(target, &p, static_cast<std::size_t>(size - 1), &st);
    if (n == static_cast<std::size_t>(-1)) {
        target[0] = '\0';
        return 0;
    }
    target[n] = '\0';
    return static_cast<int>(n);
}

} // extern "C"
