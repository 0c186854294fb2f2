// Message catalogue: the message files that a client starts one part at a
// time with QALXcom_init_ums_msg, the built-in copy of the interface's own
// texts, and the lookups behind QALXcom_umsg, QALXcom_error_code and
// QALXint_error_msg.
#include "qal_catalogue.h"
#include "qal_internal.h"
#include "qal_message_uses.h"
#include "qal_os.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

namespace qaldb {
namespace {

const std::size_t k_max_line = 4095;      // characters of one line, escapes included
const std::size_t k_max_file = 1u << 20;  // bytes of one message file
const std::size_t k_max_name = 63;        // characters of a symbolic name

// Parts of the catalogue, by the facility of a number: 462 the utility's,
// 461 the third group's, every other the interface's.
enum { PART_INTERFACE, PART_UTILITY, PART_THIRD, PART_COUNT };
const char *const k_part_files[PART_COUNT] = {"interface.msg", "utility.msg", "network.msg"};

int part_of(unsigned number)
{
    unsigned facility = (number >> 16) & 0x7ffu;
    if (facility == 462)
        return PART_UTILITY;
    if (facility == 461)
        return PART_THIRD;
    return PART_INTERFACE;
}

struct Message {
    unsigned number = 0;
    std::string name;  // symbolic name of an error code, empty for a plain message
    std::string text;  // as the file gives it
    std::string shown; // what QALXcom_umsg answers
};

// One message file, parsed. Never changed or freed once made, so the texts
// handed out stay valid while another start replaces the part.
struct Catalogue {
    std::vector<Message> messages; // in number order
    int faults = 0;                // lines skipped
    std::string first_fault;

    const Message *find(unsigned number) const
    {
        auto it = std::lower_bound(messages.begin(), messages.end(), number,
                                   [](const Message &m, unsigned n) { return m.number < n; });
        return it != messages.end() && it->number == number ? &*it : nullptr;
    }
};

std::string hex_number(unsigned number)
{
    char t[16];
    std::snprintf(t, sizeof t, "0x%08x", number);
    return t;
}

// The interface's texts hold one %s where it puts the detail of an error. A
// caller of QALXcom_umsg shows a code's text as it is, so the place goes,
// with the ": " before it ("SQL error: %s" reads "SQL error").
std::string without_detail(const std::string &text)
{
    std::string::size_type p = text.find("%s");
    if (p == std::string::npos)
        return text;
    std::string before = text.substr(0, p), after = text.substr(p + 2);
    while (!before.empty() && (before.back() == ' ' || before.back() == ':'))
        before.pop_back();
    return before + after;
}

bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
unsigned hex_value(char c) { return c <= '9' ? unsigned(c - '0') : unsigned((c | 0x20) - 'a' + 10); }

// Turns the C escapes of a text into its characters. A NUL (raw or \0)
// would end the text early, a raw control character is invisible in the
// file, and a bare double quote is refused as by the build step.
bool unescape(const char *p, const char *end, std::string &out, std::string &why)
{
    while (p < end) {
        unsigned char c = static_cast<unsigned char>(*p++);
        if (c == '"') {
            why = "a double quote in a text must be written \\\"";
            return false;
        }
        if (c < 0x20 && c != '\t') {
            char t[48];
            std::snprintf(t, sizeof t, "control character 0x%02x in the text", c);
            why = t;
            return false;
        }
        if (c != '\\') {
            out += static_cast<char>(c);
            continue;
        }
        if (p == end) {
            why = "a backslash ends the line";
            return false;
        }
        char e = *p++;
        unsigned value = 0;
        switch (e) {
        case 'n': out += '\n'; continue;
        case 't': out += '\t'; continue;
        case 'r': out += '\r'; continue;
        case 'a': out += '\a'; continue;
        case 'b': out += '\b'; continue;
        case 'f': out += '\f'; continue;
        case 'v': out += '\v'; continue;
        case '\\': case '"': case '\'': case '?': out += e; continue;
        case 'x': {
            // At most two digits: a character has eight bits.
            int digits = 0;
            while (p < end && digits < 2 && is_hex_digit(*p)) {
                value = value * 16 + hex_value(*p++);
                digits++;
            }
            if (digits == 0) {
                why = "\\x without a hexadecimal digit";
                return false;
            }
            break;
        }
        default:
            if (e < '0' || e > '7') {
                why = e > ' ' && e < 0x7f ? std::string("unknown escape \\") + e : std::string("unknown escape");
                return false;
            }
            value = unsigned(e - '0');
            for (int digits = 1; digits < 3 && p < end && *p >= '0' && *p <= '7'; digits++)
                value = value * 8 + unsigned(*p++ - '0');
            if (value > 0xff) {
                why = "octal escape above \\377";
                return false;
            }
            break;
        }
        if (value == 0) {
            why = "\\0 would end the text";
            return false;
        }
        out += static_cast<char>(value);
    }
    return true;
}

const Catalogue *builtin_part(int part);

std::string tokens_text(const std::vector<std::string> &tokens)
{
    std::string s;
    for (const std::string &t : tokens)
        s += (s.empty() ? "" : " ") + t;
    return s.empty() ? "none" : s;
}

// A client uses the text that QALXcom_umsg gives as a printf format with
// the arguments of its callers, so the conversions of that text must be
// exactly theirs: those of the table of the utility's uses, or else those of
// the built-in text (none for a message that has no built-in text). Why not
// in words (without a '%') when they are not.
bool fits_callers(const Message &m, int part, std::string &why)
{
    std::string expected;
    if (const MessageUse *u = find_message_use(m.number))
        expected = u->use == USE_FORMAT ? u->conversions : "";
    else if (const Message *b = builtin_part(part)->find(m.number))
        expected = b->shown;
    std::vector<std::string> want, got;
    std::string ignored;
    printf_conversions(expected, want, ignored);
    if (!printf_conversions(m.shown, got, why)) {
        why = "the text is no format that its callers can use (offset " + why.substr(why.rfind(' ') + 1) + ")";
        return false;
    }
    if (got != want) {
        why = "the text's conversions (" + tokens_text(got) + ") are not those its callers pass (" +
              tokens_text(want) + ")";
        return false;
    }
    return true;
}

// Parses one message file of a part. A line that breaks the format is
// skipped and counted, and the rest of the file still counts: one bad line
// should not take every text of a program away. Of two lines with the same
// number the first one counts.
// With check_callers (a file read at run time), a text that does not fit its
// callers (fits_callers) is skipped too, and the built-in text of its
// number stands in for it.
Catalogue *parse_messages(const char *data, std::size_t size, const std::string &origin, int part,
                          bool check_callers)
{
    Catalogue *c = new Catalogue;
    std::map<unsigned, int> line_of;
    int lineno = 0;
    auto skip = [&](const std::string &what) {
        std::string fault = origin + ":" + std::to_string(lineno) + ": " + what;
        debug_line(DBG_API, "qaldb6: message file %s; line skipped\n", fault.c_str());
        if (c->faults++ == 0)
            c->first_fault = fault;
    };
    std::size_t pos = 0;
    while (pos < size) {
        const char *b = data + pos;
        const char *nl = static_cast<const char *>(std::memchr(b, '\n', size - pos));
        const char *e = nl ? nl : data + size;
        pos = nl ? static_cast<std::size_t>(nl - data) + 1 : size;
        lineno++;
        if (e > b && e[-1] == '\r')
            --e;
        std::size_t length = static_cast<std::size_t>(e - b);
        if (length > k_max_line) {
            skip("line of " + std::to_string(length) + " characters, longer than " + std::to_string(k_max_line));
            continue;
        }
        if (length == 0 || *b == '#' || std::all_of(b, e, [](char ch) { return ch == ' ' || ch == '\t'; }))
            continue;

        const char *p = b;
        unsigned number = 0;
        int digits = 0;
        if (e - p > 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
            p += 2;
            while (p < e && is_hex_digit(*p) && digits <= 8) {
                number = number * 16 + hex_value(*p++);
                digits++;
            }
        }
        if (digits == 0 || digits > 8 || p == e || *p != '\t') {
            skip(digits > 8 ? "message number of more than 8 hexadecimal digits"
                            : "not <number><TAB><name or -><TAB><text>");
            continue;
        }
        const char *name_begin = ++p;
        while (p < e && *p != '\t')
            p++;
        std::string name(name_begin, p);
        if (p == e) {
            skip("not <number><TAB><name or -><TAB><text>");
            continue;
        }
        p++;
        bool name_ok = name == "-" ||
                       (!name.empty() && name.size() <= k_max_name && !(name[0] >= '0' && name[0] <= '9') &&
                        std::all_of(name.begin(), name.end(), [](char ch) {
                            return ch == '_' || (ch >= '0' && ch <= '9') || ((ch | 0x20) >= 'a' && (ch | 0x20) <= 'z');
                        }));
        if (!name_ok) {
            skip("the name must be - or a C identifier of at most " + std::to_string(k_max_name) + " characters");
            continue;
        }
        if (part_of(number) != part) {
            skip("message " + hex_number(number) + " belongs to the file " + k_part_files[part_of(number)]);
            continue;
        }
        Message m;
        m.number = number;
        if (name != "-")
            m.name = name;
        std::string why;
        if (!unescape(p, e, m.text, why)) {
            skip(why);
            continue;
        }
        auto seen = line_of.find(number);
        if (seen != line_of.end()) {
            skip("message " + hex_number(number) + " is given on line " + std::to_string(seen->second) + " already");
            continue;
        }
        line_of[number] = lineno;
        m.shown = part == PART_INTERFACE ? without_detail(m.text) : m.text;
        if (check_callers && !fits_callers(m, part, why)) {
            const Message *b = builtin_part(part)->find(number);
            skip("message " + hex_number(number) + ": " + why +
                 (b ? "; the built-in text is used" : "; the message is left out"));
            if (b)
                c->messages.push_back(*b);
            continue;
        }
        c->messages.push_back(std::move(m));
    }
    std::sort(c->messages.begin(), c->messages.end(),
              [](const Message &a, const Message &x) { return a.number < x.number; });
    return c;
}

// The texts of each part as the library was built with them.
const Catalogue *builtin_part(int part)
{
    static const Catalogue *const parts[PART_COUNT] = {
        parse_messages(reinterpret_cast<const char *>(k_builtin_messages), k_builtin_messages_size,
                       k_builtin_messages_origin, PART_INTERFACE, false),
        parse_messages(reinterpret_cast<const char *>(k_builtin_utility_messages), k_builtin_utility_messages_size,
                       k_builtin_utility_messages_origin, PART_UTILITY, false),
        parse_messages(reinterpret_cast<const char *>(k_builtin_network_messages), k_builtin_network_messages_size,
                       k_builtin_network_messages_origin, PART_THIRD, false),
    };
    return parts[part];
}

const Catalogue &builtin()
{
    return *builtin_part(PART_INTERFACE);
}

struct PartState {
    const Catalogue *catalogue = nullptr; // null: not started
    std::string reason;                   // why the last start failed
};

std::mutex g_mx; // guards g_parts and the list below
PartState g_parts[PART_COUNT];

// Every file ever loaded, kept so that no text handed out is freed.
std::vector<const Catalogue *> &loaded_files()
{
    static auto *files = new std::vector<const Catalogue *>;
    return *files;
}

// Texts made for one call live in a small ring so that a few of them can be
// used together (printf of two messages) before they are reused.
const std::size_t k_scratch_size = 1024;
char *scratch()
{
    thread_local char ring[8][k_scratch_size];
    thread_local unsigned next = 0;
    return ring[next++ % 8];
}

// A client may use any text of QALXcom_umsg as a printf format, so a '%'
// in a reason (a file name) is written "%%".
std::string as_harmless_format(const std::string &text)
{
    std::string out;
    for (char ch : text) {
        out += ch;
        if (ch == '%')
            out += '%';
    }
    return out;
}

std::string join(std::string directory, const std::string &name)
{
    char sep = qalos::path_separator();
    if (!directory.empty() && directory.back() != sep && directory.back() != '/')
        directory += sep;
    return directory + name;
}

bool is_file(const std::string &path)
{
    long long size = 0, modified = 0;
    bool is_directory = false;
    return qalos::file_facts(path.c_str(), size, modified, is_directory) && !is_directory;
}

// Install layout: <directory>/msg/<language>/<file> for the language that
// QAL_LANGUAGE names, English when the language has no such file.
// Development layout: the directory holds the files themselves (a source
// tree's qaldb/catalogue).
std::string message_file_path(int part, const std::string &directory, bool development)
{
    if (development)
        return join(directory, k_part_files[part]);
    const char *language = std::getenv("QAL_LANGUAGE");
    std::string path = join(message_directory(directory, language), k_part_files[part]);
    if (language_directory(language) != "english" && !is_file(path))
        path = join(message_directory(directory, "english"), k_part_files[part]);
    return path;
}

bool read_file(const std::string &path, std::string &data, std::string &why)
{
    errno = 0;
    std::FILE *f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        why = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    bool ok = true;
    char buffer[8192];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        if (data.size() + n > k_max_file) {
            why = path + " is larger than " + std::to_string(k_max_file) + " bytes";
            ok = false;
            break;
        }
        data.append(buffer, n);
    }
    if (ok && std::ferror(f)) {
        why = "cannot read " + path + ": " + std::strerror(errno);
        ok = false;
    }
    std::fclose(f);
    return ok;
}

const Message *started_message(unsigned number)
{
    const Catalogue *c = g_parts[part_of(number)].catalogue;
    return c ? c->find(number) : nullptr;
}

} // namespace

namespace {

struct Language {
    const char *name;
    int code;
};
// The first name of a code is the language's name and the directory of its
// message files; American English is English.
const Language k_languages[] = {{"english", 0}, {"american", 0}, {"french", 1}, {"german", 2},
                                {"italian", 3}, {"spanish", 4},  {"japanese", 5}};

} // namespace

int language_code(const char *name)
{
    if (name == nullptr || *name == '\0')
        return 0;
    std::string n = lower(name);
    n = n.substr(0, n.find_first_of("._@"));
    for (const Language &l : k_languages)
        if (n == l.name)
            return l.code;
    return -1;
}

const char *language_name(int code)
{
    for (const Language &l : k_languages)
        if (l.code == code)
            return l.name;
    return "english";
}

std::string language_directory(const char *language)
{
    return language_name(language_code(language)); // an unknown code is English
}

std::string message_directory(const std::string &install, const char *language)
{
    return join(join(install, "msg"), language_directory(language));
}

const char *catalogue_text(unsigned number)
{
    std::lock_guard<std::mutex> g(g_mx);
    if (const Message *m = started_message(number))
        return m->text.c_str();
    if (part_of(number) == PART_INTERFACE)
        if (const Message *m = builtin().find(number))
            return m->text.c_str();
    return nullptr;
}

const char *catalogue_name(unsigned number)
{
    std::lock_guard<std::mutex> g(g_mx);
    const Message *m = started_message(number);
    if (m == nullptr && part_of(number) == PART_INTERFACE)
        m = builtin().find(number);
    return m && !m->name.empty() ? m->name.c_str() : nullptr;
}

} // namespace qaldb

using namespace qaldb;

extern "C" {

// Starts one part of the catalogue from its message file: which 0 the
// interface's messages (interface.msg), 1 the utility's (utility.msg), 2
// the third group's (network.msg); directory the install directory
// (QALXcom_get_qaldir), or with development not 0 the directory that holds
// the files. Starting a part again reads its file again. Returns 0;
// QALX_E_BAD_ARGUMENT; QALX_E_CATALOGUE when the file cannot be read (the
// part is then not started) or when lines of it were skipped (the part is
// started with the other lines).
int QALXAPI QALXcom_init_ums_msg(int which, const char *directory, int development, int reserved)
{
    (void)reserved;
    return entry_guard([&] {
        if (which < 0 || which >= PART_COUNT)
            fail(QALX_E_BAD_ARGUMENT, "catalogue part " + std::to_string(which));
        if (directory == nullptr || *directory == '\0')
            fail(QALX_E_BAD_ARGUMENT, "no catalogue directory");
        std::string path = message_file_path(which, directory, development != 0);
        std::string data, why;
        const Catalogue *c = read_file(path, data, why) ? parse_messages(data.data(), data.size(), path, which, true) : nullptr;
        {
            std::lock_guard<std::mutex> g(g_mx);
            if (c)
                loaded_files().push_back(c);
            g_parts[which].catalogue = c;
            g_parts[which].reason = c ? std::string() : why;
        }
        if (c == nullptr) {
            debug_line(DBG_API, "qaldb6: catalogue part %d not started: %s\n", which, why.c_str());
            fail(QALX_E_CATALOGUE, why);
        }
        debug_line(DBG_API, "qaldb6: catalogue part %d: %u messages from %s\n", which,
                   static_cast<unsigned>(c->messages.size()), path.c_str());
        if (c->faults > 1)
            fail(QALX_E_CATALOGUE, c->first_fault + " (and " + std::to_string(c->faults - 1) + " more lines skipped)");
        if (c->faults == 1)
            fail(QALX_E_CATALOGUE, c->first_fault + " (line skipped)");
        set_sqlcode_only(0);
    });
}

// Text of a message number, to be used as a printf format where the caller
// passes arguments. Before its part of the catalogue was started, or when
// its file could not be read, the text begins with "Message file not
// initialized" (then with the reason). The interface's texts come without
// the place of their detail.
const char *QALXAPI QALXcom_umsg(unsigned int number)
{
    std::lock_guard<std::mutex> g(g_mx);
    const PartState &p = g_parts[part_of(number)];
    char *t;
    if (p.catalogue == nullptr) {
        t = scratch();
        if (p.reason.empty())
            std::snprintf(t, k_scratch_size, "Message file not initialized (message 0x%08x)", number);
        else
            std::snprintf(t, k_scratch_size, "Message file not initialized: %s (message 0x%08x)",
                          as_harmless_format(p.reason).c_str(), number);
        return t;
    }
    if (const Message *m = p.catalogue->find(number))
        return m->shown.c_str();
    t = scratch();
    std::snprintf(t, k_scratch_size, "Message 0x%08x is not in the message file.", number);
    return t;
}

// Symbolic name of an error code; codes without a name give
// "UNKNOWN_ERROR_CODE". The interface's own codes are named also before the
// catalogue is started. Never null.
const char *QALXAPI QALXcom_error_code(unsigned int code)
{
    const char *name = catalogue_name(code);
    return name ? name : "UNKNOWN_ERROR_CODE";
}

// Catalogue text of a code into a buffer; returns the buffer, or null for a
// bad buffer.
char *QALXAPI QALXint_error_msg(unsigned int code, char *buffer, int size)
{
    if (buffer == nullptr || size <= 0)
        return nullptr;
    const char *text = catalogue_text(code);
    std::string s = text ? code_message(static_cast<int>(code), std::string()) : "Unknown error code";
    copy_text(buffer, static_cast<std::size_t>(size), s);
    return buffer;
}

} // extern "C"
