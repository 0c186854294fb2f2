// Run-time binding of the database interface (qaldb6). The utility calls the
// interface through the stubs defined in qal_stubs.cpp, which carry the
// entries' own names and signatures (declared in qaldb6.h); this header adds
// the binding's own routines.
#ifndef QAL_DLD_H
#define QAL_DLD_H

#include <cstddef>

// Results of the binding routines.
#define QALDLD_FAILED          ((int)0x8a94b412) // interface not bound and cannot be
#define QALDLD_NOT_REGISTERED  ((int)0x8a94b3ea) // product key missing or without versions
#define QALDLD_NO_VERSION      ((int)0x8a948172) // no registered version qualifies
#define QALDLD_VALUE_UNREADABLE 1010             // GetRegKeyValueEx: key or value unreadable

#define QALDLD_ENTRY_COUNT 120
#define QALDLD_DIR_SIZE    256 // directory buffer of QALdld_get_qaldir
#define QALDLD_VERSION_TEXT "05.03.01.25"

// The one root of the configuration store the binding reads (the value of
// HKEY_LOCAL_MACHINE on Windows).
#define QALDLD_HKEY_LOCAL_MACHINE 0x80000002UL

// Platform kinds of QALget_platform.
#define QALDLD_PLATFORM_WIN95   1
#define QALDLD_PLATFORM_WIN32S  2
#define QALDLD_PLATFORM_NT310  (-1)
#define QALDLD_PLATFORM_NT     (-2)

// Message box kinds of QALdld_error_msg_box.
#define QALDLD_BOX_NOT_REGISTERED 1 // text: the required version
#define QALDLD_BOX_NOT_LOADED     2 // text: the library path
#define QALDLD_BOX_NO_ENTRY       3 // text: the entry name

// Binds the interface on the first call: finds the install directory, loads
// the library and resolves all 120 entries. Returns 0 when bound, QALDLD_FAILED
// when binding failed (now or earlier; it is never retried). Each failure has
// shown its message box.
int QALdld_is_dload_done();

// The entry addresses by row once the interface is bound, else null. The
// stubs look here first: every call of the interface passes through one,
// and a look costs less than the two calls of binding and lookup.
extern void *const *QALdld_bound_entries;

// Address and exported name of entry row 1..120; null for other rows (and
// the address is null until bound).
void *QALdld_entry_address(int row);
const char *QALdld_entry_name(int row);

// Finds the install directory of a product for a required version.
// directory receives at least QALDLD_DIR_SIZE bytes; *development is 1 when
// the development override was used, else 0. Returns 0, QALDLD_NOT_REGISTERED
// or QALDLD_NO_VERSION.
int QALdld_get_qaldir(const char *product_key, int major, int minor, int release, char *directory,
                      int *development);

// 1 Windows 95 family, 2 Win32s, -1 Windows NT 3.10, -2 other Windows NT.
int QALget_platform();

// Reads a string value of the configuration store. Only the local-machine
// root is known; any other root is unreadable. Returns 0 or
// QALDLD_VALUE_UNREADABLE; *type (may be null) receives the value's kind.
int GetRegKeyValueEx(unsigned long root, const char *key_path, const char *value_name, unsigned long *type,
                     char *buffer, std::size_t size);

// Shows the failure message box of the given kind (caption "QAL Error").
void QALdld_error_msg_box(int kind, const char *text);

#endif
