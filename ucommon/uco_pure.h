// Routines of the batch utility that need neither the database interface nor
// the operating system: option parsing, the statement text clean-up, command
// extraction and matching, code validation, the wrapping of error boxes and
// help lines, the debug flag language and the password key loop.
//
// They live in their own static library so the table tests can link them
// alone. None of them raises an error, so no longjmp ever crosses them; they
// hold no objects with destructors either way.
#ifndef UCO_PURE_H
#define UCO_PURE_H

#include <cstddef>

// --- Options -----------------------------------------------------------------
// State of one option scan; start with {1, 0, nullptr}.
struct UcoGetopt {
    int index;           // next word of argv to look at
    int position;        // position inside a word of bundled flag letters
    const char *argument; // argument of the option just returned
};
// Returns the next option letter, '?' for an unknown letter or a missing
// argument, or -1 when the options are over (index then names the first word
// that is no option). Prints nothing.
int QALuco_getopt(UcoGetopt *state, int argc, char *const *argv, const char *options);

// --- Numbers -------------------------------------------------------------------
enum { QALUCO_REAL_TEXT_SIZE = 32 }; // room for any "%.17g" text and its NUL
// Writes the text that printf's "%.<precision>g" gives for the value (15
// for DOUBLE, 7 for REAL; at most 17) into out, which has
// QALUCO_REAL_TEXT_SIZE bytes, terminated. Returns its length.
std::size_t QALuco_format_real(char *out, double value, int precision);

// --- Statement text ------------------------------------------------------------
// Removes every comment that ends with a newline, in place. Returns a pointer
// to a comment without a newline, or null. Nothing after a quote is examined.
char *QALuco_eat_comment(char *text);
// Compacts white space outside single-quoted strings to single blanks, in
// place, dropping it at the start. Returns the terminating NUL.
char *QALuco_eat_white(char *text);

// The same clean-up in one pass over text that is read a line at a time:
// text[0..start) is what the clean-up left of the lines before (start 0:
// none), and text from start on is raw text that begins a line. Cleans it in
// place, so that the whole is what the two routines above would make of the
// whole raw text, and returns the terminating NUL. state carries what the
// lines before leave open ({0, 0} at start 0); input_ended says no more
// input follows, so that a comment without a newline ends there. When a
// comment stays open because its line is not whole yet, *comment_open is 1
// and state no longer describes the text: the rest of the line must be
// cleaned with the whole text (QALuco_clean_state_of then gives the state).
struct UcoCleanState {
    int quoted;     // inside a single-quoted string
    int quote_seen; // a quote has been passed: no comment is removed after it
};
char *QALuco_clean_piece(char *text, std::size_t start, UcoCleanState *state, int input_ended, int *comment_open);
// The state that cleaned text leaves for the line after it.
void QALuco_clean_state_of(const char *text, UcoCleanState *state);

// Follows text through the same comment removal and compaction as the two
// routines above would make of it whole, a piece at a time, keeping only
// what decides the end of a statement. Start with {}.
struct UcoStmtScan {
    char last[2];   // the last two characters of the cleaned text
    int length;     // characters of cleaned text so far (counted up to 2)
    int quoted;     // inside a single-quoted string
    int quote_seen; // a quote has been passed: no comment is removed after it
    int in_comment; // inside a comment, up to its newline
    int dash;       // a '-' held back: it may begin a comment
};
void QALuco_scan_text(UcoStmtScan *scan, const char *text);
// 1 when the cleaned text, after a whole line, ends a statement (';' two
// places before its end, the last place being what the newline became).
int QALuco_scan_ends(const UcoStmtScan *scan);

// Character tests used by the keyword test (the program passes the
// interface's own, the tests the C runtime's).
struct UcoCharClass {
    int (*is_space)(int);
    int (*is_upper)(int);
    int (*to_lower)(int);
};
// The interface's case rule (QALXcom_tolower): ASCII letters only, whatever
// the locale. Commands and start words are compared with it.
constexpr int QALuco_ascii_lower(unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

// 1 when the text begins an SQL statement that may run over several lines.
// A null cc stands for the interface's ASCII rules, read from a table.
int QALuco_is_sql_start(const char *text, const UcoCharClass *cc);

// Copies the next command of the statement, from *cursor, into command
// (at most size-1 characters, always terminated). A '!' command takes the
// rest of the statement. Returns 1 when a command was copied; otherwise
// resets *cursor to 0 and returns 0.
int QALuco_next_command(const char *statement, std::size_t *cursor, char *command, std::size_t size);

// 1 when the command word matches the start of the command text: equal over
// the word's length under the given case-blind comparison, followed by the
// end of the text, a blank or ';'.
typedef int (*UcoNcmpIc)(const char *, const char *, int);
int QALuco_command_matches(const char *word, const char *command, UcoNcmpIc compare);

// --- Codes -----------------------------------------------------------------
// Validates and converts an error code text (trailing blanks are removed in
// place). Returns 1 and sets *code, or 0.
int QALuco_valid_code(char *text, int *code);

// --- Layout ------------------------------------------------------------------
enum { UCO_BOX_TEXT = 71, UCO_BOX_LINE = 79, UCO_HELP_LINE = 80 };
typedef void (*UcoLineSink)(void *context, const char *text, std::size_t length);
// Cuts a text into the framed lines of an error box (each at most 71
// columns) and hands every line to the sink.
void QALuco_box_wrap(const char *text, UcoLineSink sink, void *context);
// Lays out one help row: hands every line, already formatted as
// "%-*s%s" (no newline), to the sink. The text is not changed.
void QALuco_help_wrap(int width, const char *command, const char *text, UcoLineSink sink, void *context);

// --- Debug flag language -------------------------------------------------------
struct UcoFlag {
    const char *name;
    int length;
    int *flag;
};
// Applies the flag language to text in place: flag names of the table and
// "uco" are removed and set; '+', '-' and "off" stay. Returns 1 when text
// remains for the interface.
int QALuco_apply_flags(char *text, const UcoFlag *table, int count, int *uco_flag);

// --- Password keys -------------------------------------------------------------
// Reads a hidden entry one key at a time from next_key (-1 = end of input).
// Stores at most size-1 characters; sets *truncated when a key had to be
// dropped (the rest of the entry is then consumed up to its end).
// Returns the length stored.
int QALuco_password_keys(int (*next_key)(void *), void *context, char *buffer, int size, int *truncated);

#endif
