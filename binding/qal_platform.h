// The batch utility's one seam to the operating system. Everything else in
// qalbatch (and the binding) is portable C++ and calls only these routines.
// Win32 implementation: qal_platform_win32.cpp; POSIX: qal_platform_posix.cpp.
#ifndef QAL_PLATFORM_H
#define QAL_PLATFORM_H

#include <cstddef>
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
// on other systems; see README for its place) ---------------------------------
// Reads a string value of a key below HKEY_LOCAL_MACHINE. Returns 0 when read,
// 1010 when the key does not open or the value cannot be read. At most
// size-1 bytes are stored, always terminated.
int config_read_value(const char *key_path, const char *value_name, char *buffer, std::size_t size);
// Lists the subkeys of a key in the store's enumeration order. Returns false
// when the key does not open.
bool config_subkeys(const char *key_path, std::vector<std::string> &names);
// The profile-file read of the INI variant (GetPrivateProfileStringA).
void profile_string(const char *section, const char *key, const char *fallback, char *buffer,
                    std::size_t size, const char *file);

// --- User interaction ------------------------------------------------------
// A modal error box with no owner (on other systems: caption and text on stderr).
void error_box(const char *caption, const char *text);
// Reads one key without echo; returns the character, or -1 at end of input.
int read_key_noecho();
void sleep_ms(unsigned milliseconds);

// --- Code pages ------------------------------------------------------------
// In-place conversions between the ANSI and OEM code pages (identity elsewhere).
void ansi_to_oem(char *text);
void ansi_to_oem_buffer(char *text, std::size_t length);
void oem_to_ansi(char *text);

} // namespace qalplat

#endif
