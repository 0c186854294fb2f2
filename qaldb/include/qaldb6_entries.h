/*
 * qaldb6_entries.h - the one table of the 120 entries of qaldb6, in row order.
 *
 *   QALX_ENTRY(row, name, return_type, (parameters), (arguments), failure)
 *
 * Define QALX_ENTRY before expanding QALX_ENTRIES. The parameter list and the
 * argument list carry their own parentheses, so "name params" declares the
 * entry and "name args" calls it with the stub's own arguments.
 *
 * failure is what a client's stub returns when the library could not be
 * bound (paste it onto a prefix, e.g. QALX_FAIL_##failure):
 *   STATUS    the binding failure code 0x8a94b412 (status, code and count results)
 *   ZERO      0 or a null pointer
 *   MINUS_ONE -1
 *   VOID      no result; the stub does nothing
 *   SPECIAL   a result of its own:
 *             QALXascii_to_datetime      the failure text (non-null means "failed")
 *             QALXint_report_error       stores the failure text framed as an error box, returns 0x8a94b412
 *             QALXget_qalca, QALXget_dbca a static area: sqlcode 0x8a94b412, message
 *                                         QALX_BINDING_FAILED_TEXT (length 46, position 0)
 *             QALXget_superschema_error,
 *             QALXget_superschema_warning ten static records, empty names, both areas as above
 *
 * Rows 68 to 75 are never called by the batch utility; they still must resolve.
 *
 * Requires the types of qaldb6.h (include that header, not this one).
 */
#ifndef QALDB6_ENTRIES_H
#define QALDB6_ENTRIES_H

/* Expands to one QALX_ENTRY call per library entry, so a single list can yield declarations, stubs
   or a binding table, depending on how the includer defines that macro. Only spaces separate the
   rows, so the definition must supply its own semicolon or comma. For row 5, "return_type name
   parameters;" gives int QALXint_close(short stmt_id, int *async_id, int mode); while "name
   arguments" gives QALXint_close(stmt_id, async_id, mode), so both lists must keep the same order.
   A second use with another definition needs an #undef first. Each row but the last ends in a
   backslash, and a // comment inside the list would swallow the rows after it. */
#define QALX_ENTRIES \
QALX_ENTRY(1,   QALXascii_to_datetime, const char *, (void *datetime, const char *text, const char *format), (datetime, text, format), SPECIAL) \
QALX_ENTRY(2,   QALXrestore_schema_file_checksum, int, (void), (), STATUS) \
QALX_ENTRY(3,   QALXint_clear, int, (short *stmt_id, int *async_id, int mode), (stmt_id, async_id, mode), STATUS) \
QALX_ENTRY(4,   QALXint_clear_async, int, (int *async_id), (async_id), STATUS) \
QALX_ENTRY(5,   QALXint_close, int, (short stmt_id, int *async_id, int mode), (stmt_id, async_id, mode), STATUS) \
QALX_ENTRY(6,   QALXint_process_debug, int, (const char *flags), (flags), STATUS) \
QALX_ENTRY(7,   QALXint_process_debug_no_output, int, (const char *flags), (flags), STATUS) \
QALX_ENTRY(8,   QALXint_describe, int, (short stmt_id, sqlda *descriptor, int which), (stmt_id, descriptor, which), STATUS) \
QALX_ENTRY(9,   QALXdatetime_to_ascii, int, (const void *datetime, char *text, const char *format), (datetime, text, format), STATUS) \
QALX_ENTRY(10,  QALXint_error_msg, char *, (unsigned int code, char *buffer, int size), (code, buffer, size), ZERO) \
QALX_ENTRY(11,  QALXint_term_error_msg, void, (void), (), VOID) \
QALX_ENTRY(12,  QALXint_set_error, int, (unsigned int code, const char *text), (code, text), STATUS) \
QALX_ENTRY(13,  QALXint_clear_error, void, (void), (), VOID) \
QALX_ENTRY(14,  QALXint_execute, int, (short *stmt_id, int *async_id, sqlda *input, int mode, int option, int reserved), (stmt_id, async_id, input, mode, option, reserved), STATUS) \
QALX_ENTRY(15,  QALXint_execute_immediate, int, (short *stmt_id, int *async_id, const char *text, sqlda *input, int mode, int option, int reserved), (stmt_id, async_id, text, input, mode, option, reserved), STATUS) \
QALX_ENTRY(16,  QALXint_fetch, int, (short stmt_id, int *async_id, sqlda *output, int orientation, int mode), (stmt_id, async_id, output, orientation, mode), STATUS) \
QALX_ENTRY(17,  QALXget_superschema_names, int, (char *names, int *count), (names, count), STATUS) \
QALX_ENTRY(18,  QALXget_superschema_definition, int, (const char *name, char *members, int *count), (name, members, count), STATUS) \
QALX_ENTRY(19,  QALXget_async_stmts, int, (int *ids, int *count), (ids, count), STATUS) \
QALX_ENTRY(20,  QALXget_schema_info, int, (const char *name, QALXschema_info *info), (name, info), STATUS) \
QALX_ENTRY(21,  QALXget_db_info, int, (const char *name, QALXdb_info *info), (name, info), STATUS) \
QALX_ENTRY(22,  QALXget_schema_file, int, (int *checksum, QALXdb_info **databases, QALXschema_info **schemas, QALXgrant_info **grants), (checksum, databases, schemas, grants), STATUS) \
QALX_ENTRY(23,  QALXint_get_flags, int, (int *ansi, int *bits, int *verify, int *autocommit, int *blankstrip, int *autorename), (ansi, bits, verify, autocommit, blankstrip, autorename), STATUS) \
QALX_ENTRY(24,  QALXget_ansi_mode, int, (void), (), STATUS) \
QALX_ENTRY(25,  QALXget_enabled_databases, int, (char *names, int *count), (names, count), STATUS) \
QALX_ENTRY(26,  QALXget_verify_mode, int, (void), (), STATUS) \
QALX_ENTRY(27,  QALXget_autocommit_mode, int, (void), (), STATUS) \
QALX_ENTRY(28,  QALXget_schema_names, int, (char *names, int *count), (names, count), STATUS) \
QALX_ENTRY(29,  QALXget_default_schema_name, int, (char *name), (name), STATUS) \
QALX_ENTRY(30,  QALXget_current_stmt_schema_name, int, (char *name), (name), STATUS) \
QALX_ENTRY(31,  QALXget_parameters, int, (QALXparameters *parameters), (parameters), STATUS) \
QALX_ENTRY(32,  QALXget_schema_transactions, int, (char *names, int *count), (names, count), STATUS) \
QALX_ENTRY(33,  QALXget_app_version, int, (char *version, int size), (version, size), STATUS) \
QALX_ENTRY(34,  QALXinitialize, int, (const char *language), (language), STATUS) \
QALX_ENTRY(35,  QALXstart_client, int, (void), (), STATUS) \
QALX_ENTRY(36,  QALXlocate_schema_file, int, (const QALXschema_file_location *location), (location), STATUS) \
QALX_ENTRY(37,  QALXget_schema_file_location, int, (QALXschema_file_location *location), (location), STATUS) \
QALX_ENTRY(38,  QALXlocate_client, int, (const QALXclient_location *location), (location), STATUS) \
QALX_ENTRY(39,  QALXget_client_location, int, (QALXclient_location *location), (location), STATUS) \
QALX_ENTRY(40,  QALXint_prepare, int, (short *stmt_id, const char *text, int option, int reserved), (stmt_id, text, option, reserved), STATUS) \
QALX_ENTRY(41,  QALXint_report_error, int, (int *async_id, const char **text), (async_id, text), SPECIAL) \
QALX_ENTRY(42,  QALXint_show_app_memory, int, (QALXprint_fn out), (out), STATUS) \
QALX_ENTRY(43,  QALXint_show_app_stmts, int, (QALXprint_fn out), (out), STATUS) \
QALX_ENTRY(44,  QALXint_show_async_stmts, int, (QALXprint_fn out), (out), STATUS) \
QALX_ENTRY(45,  QALXint_show_cli_memory, int, (QALXprint_fn out), (out), STATUS) \
QALX_ENTRY(46,  QALXint_show_cli_stmts, int, (QALXprint_fn out), (out), STATUS) \
QALX_ENTRY(47,  QALXint_show_cli_hash_table, int, (QALXprint_fn out), (out), STATUS) \
QALX_ENTRY(48,  QALXint_show_cli_servers, int, (QALXprint_fn out), (out), STATUS) \
QALX_ENTRY(49,  QALXint_show_cli_struct_mgrs, int, (QALXprint_fn out), (out), STATUS) \
QALX_ENTRY(50,  QALXint_select, int, (const char *text, QALXprint_fn out), (text, out), STATUS) \
QALX_ENTRY(51,  QALXint_schema_mgr, int, (const char *statement), (statement), STATUS) \
QALX_ENTRY(52,  QALXint_report_superschema_error, int, (const char *name), (name), STATUS) \
QALX_ENTRY(53,  QALXterminate, int, (void), (), STATUS) \
QALX_ENTRY(54,  QALXstop_client, int, (void), (), STATUS) \
QALX_ENTRY(55,  QALXint_test_completion, int, (sqlda *ids, int wait), (ids, wait), STATUS) \
QALX_ENTRY(56,  QALXint_get_debug_flags, int, (char *buffer, int size), (buffer, size), STATUS) \
QALX_ENTRY(57,  QALXint_set_sqlcode, void, (int sqlcode), (sqlcode), VOID) \
QALX_ENTRY(58,  QALXget_sqlcode, int, (void), (), STATUS) \
QALX_ENTRY(59,  QALXget_qalca, qalca *, (void), (), SPECIAL) \
QALX_ENTRY(60,  QALXget_dbca, qalca *, (void), (), SPECIAL) \
QALX_ENTRY(61,  QALXget_superschema_error, QALXsuperschema_error *, (void), (), SPECIAL) \
QALX_ENTRY(62,  QALXget_superschema_warning, QALXsuperschema_error *, (void), (), SPECIAL) \
QALX_ENTRY(63,  QALXint_get_language_code, int, (const char *language), (language), STATUS) \
QALX_ENTRY(64,  QALXget_language_name, int, (char *name, int size), (name, size), STATUS) \
QALX_ENTRY(65,  QALXint_get_client_addresses, int, (char *addresses, int *count), (addresses, count), STATUS) \
QALX_ENTRY(66,  QALXget_qal_sqltype_code, int, (const char *type_name), (type_name), STATUS) \
QALX_ENTRY(67,  QALXget_qal_sqltype_string, int, (int sqltype, char *type_name, int size), (sqltype, type_name, size), STATUS) \
QALX_ENTRY(68,  QALXrap_initialize, int, (const char *file_name), (file_name), STATUS) \
QALX_ENTRY(69,  QALXrap_print_input_sqlda, int, (QALXprint_fn out, const sqlda *descriptor), (out, descriptor), STATUS) \
QALX_ENTRY(70,  QALXrap_print_output_sqlda, int, (QALXprint_fn out, const sqlda *descriptor), (out, descriptor), STATUS) \
QALX_ENTRY(71,  QALXrap_print_describe_sqlda, int, (QALXprint_fn out, const sqlda *descriptor), (out, descriptor), STATUS) \
QALX_ENTRY(72,  QALXrap_print_test_sqlda, int, (QALXprint_fn out, const sqlda *descriptor), (out, descriptor), STATUS) \
QALX_ENTRY(73,  QALXrap_print_client_parms, int, (QALXprint_fn out, const QALXclient_location *location), (out, location), STATUS) \
QALX_ENTRY(74,  QALXrap_print_schema_file_parms, int, (QALXprint_fn out, const QALXschema_file_location *location), (out, location), STATUS) \
QALX_ENTRY(75,  QALXrap_compare_fetch, int, (const sqlda *expected, const sqlda *actual), (expected, actual), STATUS) \
QALX_ENTRY(76,  QALXcom_clear_sqlca, void, (qalca *area), (area), VOID) \
QALX_ENTRY(77,  QALXcom_depd, int, (const char *encoded, char *plain, int size), (encoded, plain, size), STATUS) \
QALX_ENTRY(78,  QALXcom_error_code, const char *, (unsigned int code), (code), ZERO) \
QALX_ENTRY(79,  QALXcom_fclose, int, (FILE *stream), (stream), MINUS_ONE) \
QALX_ENTRY(80,  QALXcom_fgets, char *, (char *buffer, int size, FILE *stream), (buffer, size, stream), ZERO) \
QALX_ENTRY(81,  QALXcom_fopen, FILE *, (const char *file_name, const char *mode), (file_name, mode), ZERO) \
QALX_ENTRY(82,  QALXcom_generate_local_exe_path, int, (const char *program, char *path, int size), (program, path, size), STATUS) \
QALX_ENTRY(83,  QALXcom_get_execute_mode_name, const char *, (int mode), (mode), ZERO) \
QALX_ENTRY(84,  QALXcom_get_output_device_name, int, (const char *text, QALXoutput_device *device), (text, device), STATUS) \
QALX_ENTRY(85,  QALXcom_get_qaldir, int, (const char *product, int major, int minor, int release, int what, int option, int reserved1, char *directory, int *development, int reserved2), (product, major, minor, release, what, option, reserved1, directory, development, reserved2), STATUS) \
QALX_ENTRY(86,  QALXcom_init_ums_msg, int, (int which, const char *directory, int development, int reserved), (which, directory, development, reserved), STATUS) \
QALX_ENTRY(87,  QALXcom_isalpha, int, (int c), (c), ZERO) \
QALX_ENTRY(88,  QALXcom_isdigit, int, (int c), (c), ZERO) \
QALX_ENTRY(89,  QALXcom_islower, int, (int c), (c), ZERO) \
QALX_ENTRY(90,  QALXcom_isspace, int, (int c), (c), ZERO) \
QALX_ENTRY(91,  QALXcom_isupper, int, (int c), (c), ZERO) \
QALX_ENTRY(92,  QALXcom_longjmp, void, (unsigned int code, const char *source, int line), (code, source, line), VOID) \
QALX_ENTRY(93,  QALXcom_lower_strcpy, char *, (char *target, const char *source), (target, source), ZERO) \
QALX_ENTRY(94,  QALXcom_output_db_info, int, (QALXprint_fn out, const QALXdb_info *database, int indent), (out, database, indent), STATUS) \
QALX_ENTRY(95,  QALXcom_voutput_debug, int, (const char *format, va_list args), (format, args), ZERO) \
QALX_ENTRY(96,  QALXcom_output_debug_flags, int, (QALXprint_fn out), (out), STATUS) \
QALX_ENTRY(97,  QALXcom_output_schema_info, int, (QALXprint_fn out, const QALXschema_info *schema, int indent), (out, schema, indent), STATUS) \
QALX_ENTRY(98,  QALXcom_output_sqlvar, int, (QALXprint_fn out, const sqlvar *entry, int indent), (out, entry, indent), STATUS) \
QALX_ENTRY(99,  QALXcom_parse_command_line, char **, (const char *line, int *argc), (line, argc), ZERO) \
QALX_ENTRY(100, QALXcom_read_rap_file, int, (const char *file_name, QALXprint_fn out), (file_name, out), STATUS) \
QALX_ENTRY(101, QALXcom_resetjmp, void, (const char *source, int line), (source, line), VOID) \
QALX_ENTRY(102, QALXcom_qal_lang_dir, int, (const char *language, char *directory, int size), (language, directory, size), STATUS) \
QALX_ENTRY(103, QALXcom_set_debug_output_device, int, (const QALXoutput_device *device), (device), STATUS) \
QALX_ENTRY(104, QALXcom_setjmp, jmp_buf *, (const char *source, int line), (source, line), ZERO) \
QALX_ENTRY(105, QALXcom_stat, int, (const char *path, QALXfile_info *info), (path, info), MINUS_ONE) \
QALX_ENTRY(106, QALXcom_strcmp_ic, int, (const char *a, const char *b), (a, b), STATUS) \
QALX_ENTRY(107, QALXcom_strncmp_ic, int, (const char *a, const char *b, int n), (a, b, n), STATUS) \
QALX_ENTRY(108, QALXcom_substr_ic, char *, (const char *text, const char *part), (text, part), ZERO) \
QALX_ENTRY(109, QALXcom_tmpnam, char *, (char *buffer), (buffer), ZERO) \
QALX_ENTRY(110, QALXcom_tolower, int, (int c), (c), ZERO) \
QALX_ENTRY(111, QALXcom_toupper, int, (int c), (c), ZERO) \
QALX_ENTRY(112, QALXcom_umsg, const char *, (unsigned int number), (number), ZERO) \
QALX_ENTRY(113, QALXget_blankstrip_mode, int, (void), (), STATUS) \
QALX_ENTRY(114, QALXget_autorename_mode, int, (void), (), STATUS) \
QALX_ENTRY(115, QALXint_upgrade_parms_file, int, (const char *file_name), (file_name), STATUS) \
QALX_ENTRY(116, QALXcom_strncpy_ic, char *, (char *target, const char *source, int n), (target, source, n), ZERO) \
QALX_ENTRY(117, QALXfree_memory, void, (void *memory), (memory), VOID) \
QALX_ENTRY(118, QALXget_platform, int, (void), (), STATUS) \
QALX_ENTRY(119, QALXcom_multiwide, int, (wchar_t *target, const char *source, int size), (target, source, size), STATUS) \
QALX_ENTRY(120, QALXcom_wcstombs, int, (char *target, const wchar_t *source, int size), (target, source, size), ZERO)

/* A literal that the preprocessor does not derive from the table, so it must change together with
   the rows. Row numbers start at 1, so the count equals the last row number, and a zero-based
   array of this size holds row 1 at index 0 and row 120 at index 119. If the count is larger than
   the table, an array initialized from the rows ends in zero-filled elements; if it is smaller,
   the extra initializers do not compile. Defining QALX_ENTRY to expand to +1 turns QALX_ENTRIES
   into a constant sum, here 120, which a static assertion can compare with this value. */
#define QALX_ENTRY_COUNT 120

#endif /* QALDB6_ENTRIES_H */
