// Shared state and routines of the batch utility (front end, commands and
// shared routines).
//
// Errors are raised with longjmp through the interface's jump-buffer
// service. The utility is C++, and a longjmp that crosses a frame holding an
// object with a destructor is undefined behaviour. The rule, kept throughout
// batch/, util/ and ucommon/: no routine of the utility has a local (or a
// temporary) of a type with a non-trivial destructor; text lives in char
// arrays and allocations are malloc/free. Locals that change between
// setjmp and a longjmp back to it are volatile.
#ifndef UCO_H
#define UCO_H

#include "qaldb6.h"
#include "uco_pure.h"

#include <cstdint>
#include <cstdio>

// --- Sizes -------------------------------------------------------------------
enum {
    QALBTC_STMT_SIZE = 10000,  // statement buffer and command buffer
    QALUTL_PREP_SIZE = 1000,   // statement text of prep and execimm
    QALUCO_OUT_SIZE = 32765,   // formatting buffer of the output routine
    QALUCO_STDOUT_SIZE = 5000, // formatting buffer of the direct routine
    QALUTL_QAL_ERROR_SIZE = 20512,
    QALUCO_DECODE_SIZE = 4000,
};

// --- Utility error codes -----------------------------------------------------
enum : unsigned {
    QALE_INTERFACE = 0x89ce800au,     // the interface reported an error
    QALE_INTERNAL = 0x89ce8012u,      // internal inconsistency
    QALE_BAD_TYPE = 0x89ce801au,      // parameter of an unknown type
    QALE_NO_MEMORY = 0x89ce8022u,
    QALE_OPEN_READ = 0x89ce802au,     // read file cannot be opened
    QALE_TOO_LONG = 0x89ce803au,      // statement longer than its buffer
    QALE_READ_NO_NAME = 0x89ce841au,
    QALE_OPEN_OUTPUT = 0x89ce8a02u,
    QALE_NUL_IN_LINE = 0x89ce8b0au,   // a line of the input holds a NUL byte
    QALE_COLUMN_TYPE = 0x89cea1e2u,
};

// --- Input stack and run flags ---------------------------------------------------
struct QALbtc_input {
    FILE *stream;
    QALbtc_input *below; // null for the bottom node (standard input)
    int from_option;     // 1 for the file of -i
    // The schemas in a transaction when the file was pushed (names of
    // QALX_NAME_SIZE bytes): a transaction of any other schema was begun
    // inside the file.
    char *transactions;
    int transaction_count;
};
extern QALbtc_input *QALbtc_inputs; // the top node: the current input
extern FILE *QALbtc_outfp;          // the output stream

extern int QALbtc_interactive;     // started with no arguments
extern int QALbtc_name_column;     // -t
extern int QALbtc_ignore_errors;   // ignore errors / process errors
extern int QALbtc_script_given;    // -i was given
extern int QALbtc_script_abandoned; // the -i file was popped after an error

extern char QALbtc_stmt[QALBTC_STMT_SIZE]; // statement buffer
extern std::size_t QALbtc_cursor;          // next command in the statement buffer
extern char QALbtc_cmd[QALBTC_STMT_SIZE];  // command being dispatched

inline bool QALbtc_in_read_file() { return QALbtc_inputs != nullptr && QALbtc_inputs->below != nullptr; }
inline FILE *QALbtc_current_input() { return QALbtc_inputs ? QALbtc_inputs->stream : stdin; }
// An error now abandons the current input (a read file, errors not
// ignored): what is left of it will never be read.
inline bool QALbtc_error_abandons_input() { return QALbtc_in_read_file() && !QALbtc_ignore_errors; }

// --- Utility statement table ---------------------------------------------------
struct QALutl_stmt {
    short id; // -1 when free, else the entry's own index
    sqlda input;
    sqlda output;
};
extern QALutl_stmt *QALutl_stmts;
extern int QALutl_stmt_count;
extern short QALutl_current_stmt;
extern int QALutl_current_async;

// --- Debug flags -------------------------------------------------------------
extern int QALuco_debug_btc, QALuco_debug_utl, QALuco_debug_uco, QALuco_debug_edt, QALuco_debug_help;

// --- Output ------------------------------------------------------------------
// Set once a write to the output stream or to standard output failed; the
// failure has then been reported on standard error (once), and the command
// loop ends the run with its own exit status.
extern int QALbtc_output_failed;
// Notes a failure of the stream (its error flag; null for a stream already
// closed) or of the result of a write, flush or close given as 0 or EOF:
// reports the first one.
void QALuco_note_output(FILE *stream, int result);
// The output routine: printf onto the output stream, ANSI to OEM on stdout.
int QALuco_out(const char *format, ...);
// A finished text of n bytes (no NUL in it) onto the output stream: a file
// gets it in one write, standard output through the same conversion.
void QALuco_write(const char *text, std::size_t n);
// What QALuco_out("%s", text) writes, for a text of n bytes (no NUL in it),
// without the formatting: the echo of every line read.
void QALuco_out_text(const char *text, std::size_t n);
// Straight to standard output with the same conversion.
int QALuco_out_stdout(const char *format, ...);
// printf onto any stream, converted when the stream is standard output.
int QALuco_fout(FILE *stream, const char *format, ...);

// --- Messages ------------------------------------------------------------------
// Catalogue text of a message; "" when the interface gives none.
const char *QALuco_msg(unsigned number);
// The catalogue text, or the fallback while the catalogue is not started.
const char *QALuco_msg_or(unsigned number, const char *fallback);

// --- Errors --------------------------------------------------------------------
[[noreturn]] void QALuco_raise_at(unsigned code, const char *source, int line);
#define QALuco_raise(code) QALuco_raise_at((code), __FILE__, __LINE__)
// The interface check: a negative sqlcode fetches the interface's error
// texts and raises QALE_INTERFACE.
void QALuco_check();

// The code of the raise in flight: the raise stores it before it jumps,
// because setjmp may only be used as the whole controlling expression of a
// selection (its value cannot be stored).
extern volatile unsigned QALuco_raised_code;
// The code of the raise that has just landed, taken once (the internal error
// for a jump that came without one).
unsigned QALuco_take_raised_code();

// setjmp in the form that makes a raise restore the armed frame the same way
// on every target. The x86-64 Windows runtime otherwise unwinds the frames in
// between with the system's exception machinery (the frame address passed by
// the header's setjmp); with no frame it restores the registers as the 32-bit
// runtime and the C library of other systems do.
#if defined(_WIN64) && defined(__x86_64__)
#define QALUCO_SETJMP(buffer) _setjmp((buffer), nullptr)
#else
#define QALUCO_SETJMP(buffer) setjmp(buffer)
#endif

// Arms a recovery point; the variable receives 0, or later the raised code.
// setjmp must run in the frame that owns the recovery point, hence a macro.
#define QALUCO_ARM(code_var)                                                                 \
    do {                                                                                     \
        jmp_buf *qaluco_jb_ = QALXcom_setjmp(__FILE__, __LINE__);                            \
        if (qaluco_jb_ == nullptr)                                                           \
            QALuco_abort_no_recovery();                                                      \
        if (QALUCO_SETJMP(*qaluco_jb_) == 0)                                                 \
            code_var = 0;                                                                    \
        else                                                                                 \
            code_var = QALuco_take_raised_code();                                            \
    } while (0)
#define QALUCO_DISARM() QALXcom_resetjmp(__FILE__, __LINE__)
[[noreturn]] void QALuco_abort_no_recovery();

// --- Trace -------------------------------------------------------------------------
void QALuco_trace(const char *format, ...);
#define QALUCO_TRACE(flag, ...)           \
    do {                                  \
        if (flag)                         \
            QALuco_trace(__VA_ARGS__);    \
    } while (0)

// --- Error box and decoding ------------------------------------------------------------
// Writes an error box to a stream or into a buffer (exactly one of the two).
// Returns 0, or the code of an error raised while writing.
unsigned QALuco_error_box(FILE *stream, char *buffer, std::size_t size, unsigned heading, unsigned detail,
                          unsigned code, const char *context, unsigned text, int closing);
// Prints the meaning of a code; 1 when the code is known, else 0.
int QALuco_decode(int code, QALXprint_fn out);

// --- Reading -------------------------------------------------------------------------
// 1 with a statement, 0 at the end of input, -1 for a statement longer than
// the buffer, -2 for a line that holds a NUL byte (none of the statement is
// kept). After -1 the rest of the statement has been read and dropped;
// after -2 too, unless the error abandons the input anyway (an endless
// line of NUL bytes would otherwise never end).
int QALbtc_getcmd(char *buffer, int size, FILE *stream);
// One line of at most size-1 characters, newline removed; null at end of
// input. The rest of a longer line is discarded. A line that holds a NUL
// byte raises QALE_NUL_IN_LINE.
char *QALuco_read_line(char *buffer, int size, FILE *stream);
// Hidden entry; the prompt is printed on standard output.
void QALuco_read_password(const char *prompt, char *buffer, int size);

// --- Show commands -----------------------------------------------------------------
enum {
    QALUCO_PASSWORD_SIZE = 32, // a password answer: at most 31 characters
    QALUCO_VERSION_TEXT_SIZE = 96,
};
// Lists the schema file (its place, checksum, schemas with their grants,
// databases) through out. Returns early, printing nothing, when an
// interface call fails: the caller's interface check reports it.
void QALuco_show_schfile(QALXprint_fn out);
// Lists the interface parameters through out; the same on failure.
void QALuco_show_parameters(QALXprint_fn out);
void QALuco_print_parameters(QALXprint_fn out, const QALXparameters *parameters);
// "major.minor", followed by the any-version text when both are 0.
void QALuco_version_text(short major, short minor, char *text, std::size_t size);
// What a listing shows for a password: eight asterisks, or nothing for an
// empty one. Never the password.
const char *QALuco_password_mask(const char *password);
// Copies a fixed-width field of an interface record (terminated or not)
// into a terminated text.
void QALuco_copy_field(char *target, std::size_t target_size, const char *field, std::size_t field_size);
// Overwrites memory that held a secret, in a way the compiler keeps.
void QALuco_wipe(void *memory, std::size_t size);

// --- Start-up support -------------------------------------------------------------
void QALuco_initialize_debug(const UcoFlag *table, int count);
void QALuco_initialize_ums(int mask);
// The directory of the debug control file, ending in a separator.
const char *QALuco_debug_directory();

#endif
