// Pieces of the binding that the tests reach separately. Not for the utility.
#ifndef QAL_DLD_INTERNAL_H
#define QAL_DLD_INTERNAL_H

#include <string>

// A registered version offered to the selection rule.
struct QALdld_version {
    int major;
    int minor;
    int release;
};

// The best candidate so far; major 0 means none.
struct QALdld_choice {
    QALdld_version best;
    std::string path;
};

// Offers candidate c for required version r; returns true when c was taken.
bool QALdld_offer(const QALdld_version &r, QALdld_choice &choice, const QALdld_version &c, const char *path);

// Scans "%d.%d.%d.%d"; false unless all four numbers are there.
bool QALdld_scan_version(const char *text, int numbers[4]);

// Platform kind of a GetVersion word.
int QALdld_classify_version(unsigned long word);

// The two variants of the install directory search. The INI one takes the
// profile file name so a test can use a file of its own.
int QALdld_get_qaldir_registry(const char *product_key, int major, int minor, int release, char *directory,
                               int *development);
int QALdld_get_qaldir_ini(const char *product_key, int major, int minor, int release, char *directory,
                          int *development, const char *ini_file);

// Returns the binding to its first state (unloading a bound library), so one
// test program can bind several times. trace_directory, when not null,
// replaces the place of the trace control file for the next attempt.
void QALdld_reset_for_tests(const char *trace_directory);

#endif
