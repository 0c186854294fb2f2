// Routines shared by the statement commands (prep, execimm, execute, the
// fetch family, close, clear, as, input, output, test and wait) and the SQL
// path. The handlers themselves are declared in utl.h.
#ifndef UTLSTMT_H
#define UTLSTMT_H

#include "qaldb6.h"

#include <cstddef>

// Fills a descriptor from the interface (0 input parameters, 1 output
// columns): allocates the sqlvar entries, a value buffer and a null
// indicator for each, and marks every value NULL. Raises on failure, with
// the descriptor left empty.
void QALutl_describe(short id, sqlda *descriptor, int which);

// Frees every value buffer, indicator and the sqlvar array; the descriptor
// is empty afterwards (sqln and sqld 0).
void QALutl_clear_sqlda(sqlda *descriptor);

// Empties every used entry of the utility statement table and marks it free,
// without calling the interface (after stop client the interface has
// forgotten the statements already).
void QALutl_clear_all_util_stmts();

// Bytes allocated for the value buffer of an entry: never fewer than the C
// type stored there needs, whatever sqllen the interface reports.
std::size_t QALutl_value_size(const sqlvar *entry);

// Prints one row of values (the row listing).
void QALutl_output_data(const sqlda *descriptor);

// Reads the statement text of prep and execimm into a buffer of
// QALUTL_PREP_SIZE bytes. Returns 1 with the text, or 0 when the input ended
// before the statement did (the read file has then been popped). A text
// that does not fit raises QALE_TOO_LONG after the rest of it was skipped.
int QALutl_read_statement_text(char *buffer);

// Reads the answer to a prompt from the current input (at most size-1
// characters, newline removed), after the prompt has been flushed to the
// terminal. An empty answer at the end of the input.
void QALutl_read_answer(char *buffer, int size);

// Prints the line that names the async id of an asynchronous command.
void QALutl_print_async_id(int id);

// Clears one used entry of the table: the statement in the interface first
// (so that no pending operation of it can still write into its buffers),
// then its descriptors; mode 7 synchronous, 1 asynchronous (the buffers
// then stay until prep reuses the id).
void QALutl_clear_one(short id, int mode);

// Parses a whole decimal int the way "%d" reads one (leading white space, a
// sign, digits; trailing text ignored). Returns 1 and the value, or 0 when
// there is no number or it does not fit an int.
int QALutl_scan_int(const char *text, int *value, const char **end);

#endif
