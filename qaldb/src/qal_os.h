// The library's only seam to the operating system. Everything else is
// portable C++. Win32: qal_os_win32.cpp; POSIX: qal_os_posix.cpp.
#ifndef QAL_OS_H
#define QAL_OS_H

#include <string>

namespace qalos {

// Directory that holds this library's own file (no trailing separator).
std::string module_directory();

// Path separator of the platform.
char path_separator();

// File facts; false when the path does not exist.
bool file_facts(const char *path, long long &size, long long &modified, bool &is_directory);

// The GetVersion() word on Windows; elsewhere a value that classifies as
// "other Windows NT".
unsigned long version_word();

// A process id for unique temporary names.
unsigned long process_id();

} // namespace qalos

#endif
