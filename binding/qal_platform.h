// The batch utility's one seam to the operating system. Everything else in
// qalbatch (and the binding) is portable C++ and calls only these routines.
// Win32 implementation: qal_platform_win32.cpp; POSIX: qal_platform_posix.cpp.
#ifndef QAL_PLATFORM_H
#define QAL_PLATFORM_H

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace qalplat {

// --- Library loading -------------------------------------------------------
// Opaque handle of a loaded library; nullptr when loading failed.
void *load_library(const char *path);
void *find_symbol(void *library, const char *name);
void free_library(void *library);

// --- Version and platform --------------------------------------------------
// The raw GetVersion() word on Windows; on other systems a value that
// classifies as "other Windows NT" (top bit clear, major 10).
unsigned long version_word();

// --- Configuration store (registry / QAL.INI on Windows, an INI-style file
// on other systems; binding/README.md says where) -----------------------------
// Reads a string value of a key below HKEY_LOCAL_MACHINE. Returns 0 when read,
// 1010 when the key does not open or the value cannot be read. A value that
// does not fit into size bytes with its terminator cannot be read (as with
// the registry); the buffer is always terminated. type, when given, receives
// the value's kind (1, a string, in the INI store).
int config_read_value(const char *key_path, const char *value_name, char *buffer, std::size_t size,
                      unsigned long *type = nullptr);
// Lists the subkeys of a key in the store's enumeration order. Returns false
// when the key does not open. A subkey whose name cannot be enumerated is
// listed as an empty name, so the count stays the store's own count.
bool config_subkeys(const char *key_path, std::vector<std::string> &names);
// The profile-file read of the INI variant (GetPrivateProfileStringA). On
// other systems a file name without a directory is looked up beside the
// configuration store.
void profile_string(const char *section, const char *key, const char *fallback, char *buffer,
                    std::size_t size, const char *file);
// Writing the store, for the registration tool and the tests (qalbatch only
// reads). Both return true on success; deleting an absent key succeeds.
bool config_write_value(const char *key_path, const char *value_name, const char *value);
bool config_delete_key(const char *key_path); // the key and everything below it
// Where the store lives, for messages ("HKEY_LOCAL_MACHINE" or the INI path).
std::string config_location();

// --- File names --------------------------------------------------------------
// Separator of directory names in paths and the database interface's file name.
char path_separator();
const char *interface_library_name(); // "qaldb6.dll" or "libqaldb6.so"
// Directory of the binding trace files, ending in a separator.
std::string trace_directory();

// --- User interaction ------------------------------------------------------
// A modal error box with no owner (on other systems: caption and text on stderr).
void error_box(const char *caption, const char *text);
// Reads one key without echo; returns the character, or -1 at end of input.
// Enter reads as '\r' whatever the input is (console, terminal, pipe, file).
int read_key_noecho();
// Around a whole hidden entry (prompt included): a terminal stops echoing
// before the prompt shows and until the entry ends, so no key typed after
// the prompt appeared is ever echoed. Nothing to do on a console.
void hidden_input_begin();
void hidden_input_end();
void sleep_ms(unsigned milliseconds);
// A terminal or console: someone reads what is written to it as it comes.
bool stream_is_terminal(std::FILE *stream);
// A file on disk: reading it never waits for whoever writes it.
bool stream_is_disk_file(std::FILE *stream);

// --- Code pages ------------------------------------------------------------
// In-place conversions between the ANSI and OEM code pages (identity elsewhere).
void ansi_to_oem(char *text);
void ansi_to_oem_buffer(char *text, std::size_t length);
void oem_to_ansi(char *text);

} // namespace qalplat

#endif
