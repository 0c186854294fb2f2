// Which entry rows have a stub. Rows 68 to 75 are bound but never called, so
// they get none. QALDLD_SELECT(row) names QALDLD_EMIT for a row with a stub
// and QALDLD_SKIP for the others; the includer defines both as macros taking
// the arguments of QALX_ENTRY.
#ifndef QAL_STUB_ROWS_H
#define QAL_STUB_ROWS_H

#define QALDLD_NOSTUB_68 ~, QALDLD_SKIP
#define QALDLD_NOSTUB_69 ~, QALDLD_SKIP
#define QALDLD_NOSTUB_70 ~, QALDLD_SKIP
#define QALDLD_NOSTUB_71 ~, QALDLD_SKIP
#define QALDLD_NOSTUB_72 ~, QALDLD_SKIP
#define QALDLD_NOSTUB_73 ~, QALDLD_SKIP
#define QALDLD_NOSTUB_74 ~, QALDLD_SKIP
#define QALDLD_NOSTUB_75 ~, QALDLD_SKIP
// For other rows QALDLD_NOSTUB_<row> stays an unknown word, so the second
// argument is QALDLD_EMIT.
#define QALDLD_SECOND(a, b, ...) b
#define QALDLD_SECOND_OF(...) QALDLD_SECOND(__VA_ARGS__)
#define QALDLD_SELECT(row) QALDLD_SECOND_OF(QALDLD_NOSTUB_##row, QALDLD_EMIT, ~)

#endif
