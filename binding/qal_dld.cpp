// Finding, loading and binding the database interface.
#include "qal_dld.h"
#include "qal_dld_internal.h"
#include "qal_platform.h"

#include "qaldb6.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Row order of the table is the binding's addressing scheme; the names come
// from the interface's own table so no name is typed twice.
const char *const k_entry_names[QALDLD_ENTRY_COUNT + 1] = {
    nullptr,
#define QALX_ENTRY(row, name, ret, params, args, fail) #name,
    QALX_ENTRIES
#undef QALX_ENTRY
};

// Zero-based, unlike the name table with its null slot 0, so element i must hold row i + 1.
constexpr int k_entry_rows[] = {
#define QALX_ENTRY(row, name, ret, params, args, fail) row,
    QALX_ENTRIES
#undef QALX_ENTRY
};

constexpr bool rows_in_order()
{
    for (int i = 0; i < QALDLD_ENTRY_COUNT; ++i)
        if (k_entry_rows[i] != i + 1)
            return false;
    return true;
}
// The name table has a fixed size, so a short entry list would leave null names at its end without
// an error; this count check stops the build instead.
static_assert(sizeof k_entry_rows / sizeof k_entry_rows[0] == QALDLD_ENTRY_COUNT, "120 entries");
static_assert(rows_in_order(), "entry rows run 1..120 in table order");

const char k_product_root[] = "Software\\Norvane";
const char k_development_key[] = "SOFTWARE\\Norvane\\QALDEVDIR";
const char k_ini_file[] = "QAL.INI";
const char k_ini_default[] = "Default";

// Both flags zero means no attempt has been made yet. An attempt sets exactly one of them, and
// module stays non-null only after success.
struct Binding {
    int failed;   // binding failed; never retried
    int done;     // all entries resolved
    void *module; // the loaded library while bound
};

Binding g_binding;
// Indexed directly by row number; slot 0 is unused and stays null.
void *g_entries[QALDLD_ENTRY_COUNT + 1];
std::FILE *g_trace;
std::string g_trace_directory_override;

void trace(const char *format, ...)
{
    if (!g_trace)
        return;
    va_list args;
    va_start(args, format);
    std::vfprintf(g_trace, format, args);
    va_end(args);
    std::fputc('\n', g_trace);
    // Flushed after each line, so the trace still shows the last step reached if loading the
    // library brings the process down.
    std::fflush(g_trace);
}

// The trace file exists only while someone asks for it with the control file.
void open_trace()
{
    // The file names are appended with no separator between, so an override directory must end in
    // one itself.
    std::string dir = g_trace_directory_override.empty() ? qalplat::trace_directory() : g_trace_directory_override;
    char control_name[512];
    char trace_name[512];
    std::snprintf(control_name, sizeof control_name, "%s%s", dir.c_str(), "qaldld");
    std::snprintf(trace_name, sizeof trace_name, "%s%s", dir.c_str(), "qaldld.out");
    std::FILE *control = std::fopen(control_name, "r");
    if (!control)
        return;
    char line[241];
    // The control file's text is not used, but there must be some: an empty file leaves tracing
    // off. Opening with "w" discards the trace of an earlier run.
    if (std::fgets(line, sizeof line, control))
        g_trace = std::fopen(trace_name, "w");
    std::fclose(control);
}

void copy_text(char *target, std::size_t size, const char *text)
{
    std::snprintf(target, size, "%s", text);
}

int fail_binding(int kind, const char *text)
{
    // Set before the box is shown. From here on QALdld_is_dload_done returns at its first test, so
    // the user sees one box and not one per interface call.
    g_binding.failed = 1;
    trace("binding failed (message box kind %d: %s)", kind, text);
    QALdld_error_msg_box(kind, text);
    return QALDLD_FAILED;
}

// strtol clamps where sscanf's %d would overflow into undefined behaviour.
bool scan_int(const char *&p, int &value)
{
    char *end;
    long n = std::strtol(p, &end, 10);
    // Nothing was converted, so p stays where it was and value is untouched.
    if (end == p)
        return false;
    if (n > INT_MAX)
        n = INT_MAX;
    if (n < INT_MIN)
        n = INT_MIN;
    value = static_cast<int>(n);
    p = end;
    return true;
}

} // namespace

bool QALdld_scan_version(const char *text, int numbers[4])
{
    const char *p = text;
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            if (*p != '.')
                return false;
            ++p;
        }
        if (!scan_int(p, numbers[i]))
            return false;
    }
    return true;
}

// The order of the tests matters: the required-minor comparison in the
// third branch is made whatever the major, which makes the outcome depend on
// the enumeration order when a higher major has several minors.
bool QALdld_offer(const QALdld_version &r, QALdld_choice &choice, const QALdld_version &c, const char *path)
{
    QALdld_version &b = choice.best;
    bool take = false;
    // A lower major is the only thing that rules a candidate out; a lower minor or release than
    // required still counts.
    if (c.major < r.major)
        return false;
    if (c.major != b.major) {
        // The major closest to the required one wins. With 5 required, 7 is taken first, 6
        // replaces it, and a 5 replaces that.
        take = b.major == 0 || c.major < b.major;
    } else if (c.major == r.major && c.minor == r.minor && (b.minor > c.minor || b.release < c.release)) {
        // A candidate with exactly the required major and minor displaces a higher minor, or an
        // older release of its own minor. With 5.3 required, 5.3.0 replaces 5.4.2.
        take = true;
    } else if (b.minor < c.minor) {
        // A higher minor wins unless the best already has the required one. With 5.3 required,
        // 5.4.0 replaces 5.2.0 but not 5.3.0.
        take = b.minor != r.minor;
    } else if (b.minor == c.minor) {
        // Within one minor the highest release wins; on a tie the earlier offer stays.
        take = b.release < c.release;
    }
    if (take) {
        b = c;
        choice.path = path;
    }
    return take;
}

int QALdld_classify_version(unsigned long word)
{
    // The low byte is the major version and the next byte the minor: 0x0A03 is 3.10 and gives
    // QALDLD_PLATFORM_NT310, while a plain 10 is 10.0 and gives QALDLD_PLATFORM_NT.
    unsigned major = word & 0xff;
    unsigned minor = (word >> 8) & 0xff;
    // The top bit marks the systems outside the NT line, where major 3 means Win32s.
    if (word & 0x80000000UL)
        return major > 3 ? QALDLD_PLATFORM_WIN95 : QALDLD_PLATFORM_WIN32S;
    return major == 3 && minor == 10 ? QALDLD_PLATFORM_NT310 : QALDLD_PLATFORM_NT;
}

int QALget_platform()
{
    return QALdld_classify_version(qalplat::version_word());
}

int GetRegKeyValueEx(unsigned long root, const char *key_path, const char *value_name, unsigned long *type,
                     char *buffer, std::size_t size)
{
    // The platform routine takes no root and reads below the local machine itself, so another root
    // has to be turned away here.
    if (root != QALDLD_HKEY_LOCAL_MACHINE)
        return QALDLD_VALUE_UNREADABLE;
    return qalplat::config_read_value(key_path, value_name, buffer, size, type) == 0 ? 0
                                                                                     : QALDLD_VALUE_UNREADABLE;
}

int QALdld_get_qaldir_registry(const char *product_key, int major, int minor, int release, char *directory,
                               int *development)
{
    unsigned long type;
    char override_dir[255];
    // An override ends the search at once: neither the product key nor the required version is
    // looked at.
    if (GetRegKeyValueEx(QALDLD_HKEY_LOCAL_MACHINE, k_development_key, "PathName", &type, override_dir,
                         sizeof override_dir) == 0) {
        copy_text(directory, QALDLD_DIR_SIZE, override_dir);
        *development = 1;
        trace("development override %s", directory);
        return 0;
    }

    std::string product = std::string(k_product_root) + "\\" + product_key;
    std::vector<std::string> subkeys;
    if (!qalplat::config_subkeys(product.c_str(), subkeys)) {
        trace("product key %s does not open", product.c_str());
        return QALDLD_NOT_REGISTERED;
    }
    // A key that exists but is empty is reported like a missing one; QALDLD_NO_VERSION is kept for
    // subkeys that were examined and did not qualify.
    if (subkeys.empty()) {
        trace("product key %s has no subkeys", product.c_str());
        return QALDLD_NOT_REGISTERED;
    }

    const QALdld_version required = {major, minor, release};
    QALdld_choice choice = {{0, 0, 0}, std::string()};
    for (const std::string &name : subkeys) {
        if (name.empty())
            continue; // enumeration failed for this index
        std::string key = product + "\\" + name;
        // A Version text of more than 19 characters does not fit, reads as unreadable, and its
        // subkey is skipped.
        char version[20];
        int numbers[4];
        // One bad subkey is only passed over, so a damaged registration does not hide a good one.
        // All four numbers must scan, though only the first three are compared.
        if (GetRegKeyValueEx(QALDLD_HKEY_LOCAL_MACHINE, key.c_str(), "Version", &type, version, sizeof version) != 0 ||
            !QALdld_scan_version(version, numbers)) {
            trace("subkey %s: no usable Version", name.c_str());
            continue;
        }
        // As large as the caller's directory buffer, so a path that could be read is not cut when
        // it is copied out at the end.
        char path[256];
        if (GetRegKeyValueEx(QALDLD_HKEY_LOCAL_MACHINE, key.c_str(), "PathName", &type, path, sizeof path) != 0) {
            trace("subkey %s: no PathName", name.c_str());
            continue;
        }
        bool taken = QALdld_offer(required, choice, QALdld_version{numbers[0], numbers[1], numbers[2]}, path);
        trace("subkey %s: version %s path %s %s", name.c_str(), version, path, taken ? "taken" : "ignored");
    }
    if (choice.best.major == 0) {
        trace("no registered version qualifies");
        return QALDLD_NO_VERSION;
    }
    copy_text(directory, QALDLD_DIR_SIZE, choice.path.c_str());
    return 0;
}

int QALdld_get_qaldir_ini(const char *product_key, int major, int minor, int release, char *directory,
                          int *development, const char *ini_file)
{
    char text[256];
    qalplat::profile_string("QALDEVDIR", "PathName", k_ini_default, text, 128, ini_file);
    // The profile read cannot report a missing key, so getting the default text back is taken to
    // mean that no override is set.
    if (std::strcmp(text, k_ini_default) != 0) {
        copy_text(directory, QALDLD_DIR_SIZE, text);
        *development = 1;
        trace("development override %s (%s)", directory, ini_file);
        return 0;
    }

    char section[64];
    // Unlike the registry search, which weighs every subkey, this looks at one section named after
    // the required version: QAL, 5 and 3 give "QAL-05.03".
    std::snprintf(section, sizeof section, "%s-%02d.%02d", product_key, major, minor);
    qalplat::profile_string(section, "PathName", k_ini_default, text, 128, ini_file);
    // Only a PathName that is present but blank stops here; an absent one has come back as the
    // default text and goes on.
    if (text[0] == '\0') {
        trace("section %s has an empty PathName", section);
        return QALDLD_NOT_REGISTERED;
    }

    char version[20];
    int numbers[4] = {0, 0, 0, 0};
    qalplat::profile_string(section, "Version", k_ini_default, version, sizeof version, ini_file);
    // A failed scan may have filled some numbers, as "5.3" would leave 5 and 3. Zeroing them gives
    // major 0, which the offer refuses for a required major of 5.
    if (!QALdld_scan_version(version, numbers))
        numbers[0] = numbers[1] = numbers[2] = 0;

    // The absent key yields the default text itself as the path; binding
    // then fails to load it and says so.
    char path[256];
    // Read again with the full buffer, since the check above kept at most 127 characters.
    qalplat::profile_string(section, "PathName", k_ini_default, path, sizeof path, ini_file);

    const QALdld_version required = {major, minor, release};
    QALdld_choice choice = {{0, 0, 0}, std::string()};
    bool taken = QALdld_offer(required, choice, QALdld_version{numbers[0], numbers[1], numbers[2]}, path);
    trace("section %s: version %s path %s %s", section, version, path, taken ? "taken" : "ignored");
    if (!taken)
        return QALDLD_NO_VERSION;
    copy_text(directory, QALDLD_DIR_SIZE, choice.path.c_str());
    return 0;
}

int QALdld_get_qaldir(const char *product_key, int major, int minor, int release, char *directory,
                      int *development)
{
    *development = 0;
    // Only Win32s uses the INI file. The flag is cleared beforehand because both variants write it
    // only when they find an override.
    if (QALget_platform() == QALDLD_PLATFORM_WIN32S)
        return QALdld_get_qaldir_ini(product_key, major, minor, release, directory, development, k_ini_file);
    return QALdld_get_qaldir_registry(product_key, major, minor, release, directory, development);
}

void QALdld_error_msg_box(int kind, const char *text)
{
    char message[600];
    switch (kind) {
    case QALDLD_BOX_NOT_REGISTERED:
        std::snprintf(message, sizeof message, "%s %s %s", "Registry Information for QAL", text, "is missing.");
        break;
    case QALDLD_BOX_NOT_LOADED:
        std::snprintf(message, sizeof message, "%s %s", "Unable to load QAL DLL\n", text);
        break;
    case QALDLD_BOX_NO_ENTRY:
        std::snprintf(message, sizeof message, "%s %s %s", "Unable to find function", text, "in QAL DLL.");
        break;
    default:
        copy_text(message, sizeof message, text);
        break;
    }
    qalplat::error_box("QAL Error", message);
}

// Set only after every row is resolved, so a caller that finds it non-null can use any row from 1
// to 120 without a further check.
void *const *QALdld_bound_entries = nullptr;

void *QALdld_entry_address(int row)
{
    return row >= 1 && row <= QALDLD_ENTRY_COUNT ? g_entries[row] : nullptr;
}

const char *QALdld_entry_name(int row)
{
    return row >= 1 && row <= QALDLD_ENTRY_COUNT ? k_entry_names[row] : nullptr;
}

namespace {

// The binding itself, kept out of line: every entry stub asks whether it is
// done, and that question should cost no more than a look at two flags.
#if defined(__GNUC__)
__attribute__((noinline))
#endif
int bind_interface()
{
    // Opened first so that the directory search is traced too.
    open_trace();
    trace("binding the database interface");
    char directory[QALDLD_DIR_SIZE];
    int development = 0;
    // The required version is fixed here, while the message below takes its text from
    // QALDLD_VERSION_TEXT; change the two together.
    int rc = QALdld_get_qaldir("QAL", 5, 3, 1, directory, &development);
    if (rc != 0) {
        trace("install directory not found (0x%x)", static_cast<unsigned>(rc));
        return fail_binding(QALDLD_BOX_NOT_REGISTERED, QALDLD_VERSION_TEXT);
    }
    trace("install directory %s (development %d)", directory, development);

    const char sep = qalplat::path_separator();
    const char *library = qalplat::interface_library_name();
    // The 64 extra bytes hold the fixed directories and the library name. The longer development
    // form adds 15 characters, separators included, before that name.
    char path[QALDLD_DIR_SIZE + 64];
    if (development)
        std::snprintf(path, sizeof path, "%s%c%s%c%s%c%s%c%s", directory, sep, "qalapp", sep, "lib", sep, "nt", sep,
                      library);
    else
        std::snprintf(path, sizeof path, "%s%c%s%c%s", directory, sep, "lib", sep, library);

    trace("loading %s", path);
    g_binding.module = qalplat::load_library(path);
    if (!g_binding.module)
        return fail_binding(QALDLD_BOX_NOT_LOADED, path);

    for (int row = 1; row <= QALDLD_ENTRY_COUNT; ++row) {
        g_entries[row] = qalplat::find_symbol(g_binding.module, k_entry_names[row]);
        // Binding is all or nothing. Addresses found so far point into the library and would
        // dangle once it is unloaded, so every row is cleared. The name in the message comes from
        // the binding's own table and outlives the library.
        if (!g_entries[row]) {
            trace("entry %d %s not found", row, k_entry_names[row]);
            qalplat::free_library(g_binding.module);
            g_binding.module = nullptr;
            for (int r = 1; r <= QALDLD_ENTRY_COUNT; ++r)
                g_entries[r] = nullptr;
            return fail_binding(QALDLD_BOX_NO_ENTRY, k_entry_names[row]);
        }
    }
    g_binding.done = 1;
    // Published last, because the stubs look at this pointer before anything else.
    QALdld_bound_entries = g_entries;
    trace("all %d entries bound", QALDLD_ENTRY_COUNT);
    return 0;
}

} // namespace

int QALdld_is_dload_done()
{
    if (g_binding.failed)
        return QALDLD_FAILED;
    if (g_binding.done)
        return 0;
    // Reached only while neither flag is set; the attempt sets one of them, so it runs once until
    // a reset.
    return bind_interface();
}

void QALdld_reset_for_tests(const char *trace_directory)
{
    // Unloaded before the state is cleared, since g_binding holds the only handle. Entry addresses
    // fetched earlier are invalid from here on.
    if (g_binding.module)
        qalplat::free_library(g_binding.module);
    g_binding = Binding{0, 0, nullptr};
    QALdld_bound_entries = nullptr;
    for (int r = 1; r <= QALDLD_ENTRY_COUNT; ++r)
        g_entries[r] = nullptr;
    if (g_trace)
        std::fclose(g_trace);
    g_trace = nullptr;
    // An empty override makes open_trace go back to the platform's own trace directory.
    g_trace_directory_override = trace_directory ? trace_directory : "";
}
