// Command handlers of the batch utility. Every handler takes the row
// argument of its command table row: a small mode, or (for the commands that
// read the rest of their line) a pointer into the command buffer.
#ifndef UTL_H
#define UTL_H

#include "qaldb6.h"

#include <cstdint>

typedef void (*QALutl_handler)(std::intptr_t argument);

// Statement commands
void QALutl_prep(std::intptr_t);
void QALutl_execimm(std::intptr_t mode);
void QALutl_exec(std::intptr_t mode);
void QALutl_fetch(std::intptr_t kind);
void QALutl_close(std::intptr_t mode);
void QALutl_clear(std::intptr_t mode);
void QALutl_clear_async(std::intptr_t);
void QALutl_query(const char *text); // the SQL path

// Parameters and values
void QALutl_parm(std::intptr_t line); // the whole command line
void QALutl_show_input_parms(std::intptr_t);
void QALutl_show_output_parms(std::intptr_t);

// Asynchronous statements
void QALutl_test_wait(std::intptr_t wait);
void QALutl_show_async_ids(std::intptr_t);

// Show and locate
void QALutl_show_app_memory(std::intptr_t);
void QALutl_show_cli_memory(std::intptr_t);
void QALutl_show_app_stmts(std::intptr_t);
void QALutl_show_cli_stmts(std::intptr_t);
void QALutl_show_util_stmts(std::intptr_t);
void QALutl_show_async_stmts(std::intptr_t);
void QALutl_show_cli_hash_table(std::intptr_t);
void QALutl_show_cli_servers(std::intptr_t);
void QALutl_show_cli_struct_mgrs(std::intptr_t);
void QALutl_schema_file_checksum(std::intptr_t);
void QALutl_locate_client(std::intptr_t);
void QALutl_locate_schfile(std::intptr_t);
void QALutl_show_client_loc(std::intptr_t);
void QALutl_show_default_schema_name(std::intptr_t);
void QALutl_show_flags(std::intptr_t);
void QALutl_show_parameters(std::intptr_t);
void QALutl_show_schfile_loc(std::intptr_t);
void QALutl_show_schfile(std::intptr_t);
void QALutl_show_schema_names(std::intptr_t);
void QALutl_show_schema_transactions(std::intptr_t);
void QALutl_show_ss_def(std::intptr_t);
void QALutl_show_ss_names(std::intptr_t);
void QALutl_start_client(std::intptr_t);
void QALutl_stop_client(std::intptr_t);

// Error reporting
void QALutl_report_async_error(std::intptr_t);
void QALutl_report_ss_error(std::intptr_t);
void QALutl_ignore_errors(std::intptr_t flag);
void QALutl_get_qal_error();
void QALutl_clear_qal_error();
void QALutl_get_ss_error();
void QALutl_clear_ss_error();
void QALutl_output_qal_error(const char *text);
void QALutl_output_ss_error(const QALXsuperschema_error *records);
// Prints and clears whatever interface and superschema errors are pending.
void QALutl_report_pending_errors();
extern char QALutl_qal_error[];
extern QALXsuperschema_error QALutl_ss_errors[QALX_SUPERSCHEMA_ERRORS];

// Id prompts: 0 when a valid id was chosen, 1 when not.
int QALutl_get_stmt_id();
int QALutl_get_async_id();

// Read files
void QALutl_read(std::intptr_t rest);
void QALutl_stop_read(int kind);

// Debug
void QALutl_process_debug(std::intptr_t rest);
void QALutl_process_debug_string(char *text, const struct UcoFlag *table, int count);

// Dispatch (front end)
void QALutl_command();
void QALutl_help(std::intptr_t);
void QALbtc_decode(std::intptr_t rest);
[[noreturn]] void QALbtc_exit_sequence(int status);
// Writes out the output held so far; when that fails the run ends here
// (exit sequence, status 3), before anything further happens that the
// output could no longer report.
void QALbtc_settle_output();

#endif
