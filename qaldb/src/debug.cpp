// The interface's debug output and its own trace switches.
//
// Debug output goes to standard error until a client names another device
// (QALXcom_set_debug_output_device): a file (created afresh), "stdout",
// "stderr" or "none". It never goes to the client's normal output.
#include "qal_internal.h"

#include <atomic>
#include <cstdio>
#include <cstring>

namespace qaldb {
namespace {

std::mutex g_debug_mx;
std::atomic<int> g_flags{0};
FILE *g_device = nullptr; // null: stderr
bool g_device_none = false;

struct FlagName {
    const char *name;
    int flag;
};
const FlagName k_flags[] = {
    {"sql", DBG_SQL},       // statement texts and their outcomes
    {"api", DBG_API},       // entry calls and recovery points
    {"async", DBG_ASYNC},   // asynchronous workers
    {"schema", DBG_SCHEMA}, // schema file and schema statements
};

// Applies a flag text: words separated by blanks, '+' or '-'; a word after
// '-' turns its flag off, otherwise on; "off" turns all off, "all" all on.
// Returns the words that named no flag.
std::string apply_flags(const char *text)
{
    std::string unknown;
    bool on = true;
    const char *p = text;
    while (p && *p) {
        if (*p == '+') {
            on = true;
            ++p;
            continue;
        }
        if (*p == '-') {
            on = false;
            ++p;
            continue;
        }
        if (*p == ' ' || *p == '\t' || *p == ',' || *p == '\n') {
            ++p;
            continue;
        }
        const char *start = p;
        while (*p && *p != '+' && *p != '-' && *p != ' ' && *p != '\t' && *p != ',' && *p != '\n')
            ++p;
        std::string word = lower(std::string(start, p));
        if (word == "off") {
            g_flags = 0;
        } else if (word == "all") {
            g_flags = on ? (DBG_SQL | DBG_API | DBG_ASYNC | DBG_SCHEMA) : 0;
        } else {
            bool found = false;
            for (const FlagName &f : k_flags) {
                if (word == f.name) {
                    found = true;
                    if (on)
                        g_flags |= f.flag;
                    else
                        g_flags &= ~f.flag;
                }
            }
            if (!found)
                unknown += (unknown.empty() ? "" : " ") + word;
        }
        on = true;
    }
    return unknown;
}

} // namespace

bool debug_on(int flag) { return (g_flags.load() & flag) != 0; }

void debug_write(const char *format, va_list args)
{
    std::lock_guard<std::mutex> g(g_debug_mx);
    if (g_device_none)
        return;
    FILE *f = g_device ? g_device : stderr;
    std::vfprintf(f, format, args);
    std::fflush(f);
}

void debug_line(int flag, const char *format, ...)
{
    if (!debug_on(flag))
        return;
    va_list args;
    va_start(args, format);
    debug_write(format, args);
    va_end(args);
}

std::string lower(std::string s)
{
    for (char &c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string trim(const std::string &s)
{
    std::string::size_type a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos)
        return std::string();
    std::string::size_type b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

} // namespace qaldb

using namespace qaldb;

namespace {
void list_flags(QALXprint_fn out)
{
    int n = 0;
    for (const FlagName &f : k_flags) {
        out("          %-6s:%-3s", f.name, debug_on(f.flag) ? "ON" : "OFF");
        if (++n % 3 == 0)
            out("\n");
    }
    if (n % 3 != 0)
        out("\n");
}
int debug_out(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    debug_write(format, args);
    va_end(args);
    return 0;
}
} // namespace

extern "C" {

// Writes a trace line on the debug output. Returns 0.
int QALXAPI QALXcom_voutput_debug(const char *format, va_list args)
{
    if (format == nullptr)
        return 0;
    debug_write(format, args);
    return 0;
}

// Applies a flag text to the interface's trace switches (sql, api, async,
// schema, all, off) and lists the switches on the debug output. Unknown
// words are ignored and noted there.
int QALXAPI QALXint_process_debug(const char *flags)
{
    std::string unknown = apply_flags(flags);
    if (!unknown.empty())
        debug_out("qaldb6: unknown trace switches ignored: %s\n", unknown.c_str());
    list_flags(debug_out);
    set_sqlcode_only(0);
    return 0;
}

// The same without the listing.
int QALXAPI QALXint_process_debug_no_output(const char *flags)
{
    std::string unknown = apply_flags(flags);
    if (!unknown.empty())
        debug_line(DBG_API, "qaldb6: unknown trace switches ignored: %s\n", unknown.c_str());
    set_sqlcode_only(0);
    return 0;
}

// The switches as text, e.g. "+sql-api-async-schema".
int QALXAPI QALXint_get_debug_flags(char *buffer, int size)
{
    return entry_guard([&] {
        if (buffer == nullptr || size <= 0)
            fail(QALX_E_BAD_ARGUMENT, "no buffer");
        std::string s;
        for (const FlagName &f : k_flags)
            s += std::string(debug_on(f.flag) ? "+" : "-") + f.name;
        copy_text(buffer, static_cast<std::size_t>(size), s);
        set_sqlcode_only(0);
    });
}

// Lists the switches through the client's output routine, three to a line.
int QALXAPI QALXcom_output_debug_flags(QALXprint_fn out)
{
    if (out == nullptr)
        return QALX_E_BAD_ARGUMENT;
    list_flags(out);
    return 0;
}

// Turns a device text into a device record: "stderr", "stdout", "none"
// (any case) or a file name, white space around it dropped.
int QALXAPI QALXcom_get_output_device_name(const char *text, QALXoutput_device *device)
{
    return entry_guard([&] {
        if (text == nullptr || device == nullptr)
            fail(QALX_E_BAD_ARGUMENT, "no device text or record");
        std::string t = trim(text);
        if (t.empty())
            fail(QALX_E_BAD_ARGUMENT, "empty device name");
        std::string l = lower(t);
        std::memset(device, 0, sizeof *device);
        device->kind = l == "stderr" ? QALX_DEVICE_STDERR
                     : l == "stdout" ? QALX_DEVICE_STDOUT
                     : l == "none"   ? QALX_DEVICE_NONE
                                     : QALX_DEVICE_FILE;
        if (t.size() >= sizeof device->name)
            fail(QALX_E_BAD_ARGUMENT, "device name too long");
        copy_text(device->name, sizeof device->name, t);
        set_sqlcode_only(0);
    });
}

// Sends the debug output to a device. A file that cannot be created leaves
// the device unchanged and fails with QALX_E_BAD_ARGUMENT.
int QALXAPI QALXcom_set_debug_output_device(const QALXoutput_device *device)
{
    return entry_guard([&] {
        if (device == nullptr)
            fail(QALX_E_BAD_ARGUMENT, "no device record");
        FILE *opened = nullptr;
        if (device->kind == QALX_DEVICE_FILE) {
            std::string name(device->name, strnlen(device->name, sizeof device->name));
            opened = std::fopen(name.c_str(), "w");
            if (opened == nullptr)
                fail(QALX_E_BAD_ARGUMENT, "cannot create debug file " + name);
        }
        {
            std::lock_guard<std::mutex> g(g_debug_mx);
            if (g_device && g_device != stdout)
                std::fclose(g_device);
            g_device = device->kind == QALX_DEVICE_STDOUT ? stdout : opened;
            g_device_none = device->kind == QALX_DEVICE_NONE;
        }
        set_sqlcode_only(0);
    });
}

} // extern "C"
