// Handlers of commands that this version of the utility does not carry out
// yet. Each one fails loudly with QALE_NOT_AVAILABLE, so a command is never
// silently ignored; a handler leaves this file when it is built.
#include "uco.h"
#include "utl.h"

namespace {

[[noreturn]] void not_available(const char *handler)
{
    QALUCO_TRACE(QALuco_debug_utl, "%s(): not available\n", handler);
    QALuco_raise(QALE_NOT_AVAILABLE);
}

} // namespace

#define QALUTL_NOT_YET(name) \
    void name(std::intptr_t) { not_available(#name); }

QALUTL_NOT_YET(QALutl_show_app_memory)
QALUTL_NOT_YET(QALutl_show_cli_memory)
QALUTL_NOT_YET(QALutl_show_app_stmts)
QALUTL_NOT_YET(QALutl_show_cli_stmts)
QALUTL_NOT_YET(QALutl_show_util_stmts)
QALUTL_NOT_YET(QALutl_show_async_stmts)
QALUTL_NOT_YET(QALutl_show_cli_hash_table)
QALUTL_NOT_YET(QALutl_show_cli_servers)
QALUTL_NOT_YET(QALutl_show_cli_struct_mgrs)
QALUTL_NOT_YET(QALutl_schema_file_checksum)
QALUTL_NOT_YET(QALutl_locate_client)
QALUTL_NOT_YET(QALutl_locate_schfile)
QALUTL_NOT_YET(QALutl_show_client_loc)
QALUTL_NOT_YET(QALutl_show_default_schema_name)
QALUTL_NOT_YET(QALutl_show_flags)
QALUTL_NOT_YET(QALutl_show_parameters)
QALUTL_NOT_YET(QALutl_show_schfile_loc)
QALUTL_NOT_YET(QALutl_show_schfile)
QALUTL_NOT_YET(QALutl_show_schema_names)
QALUTL_NOT_YET(QALutl_show_schema_transactions)
QALUTL_NOT_YET(QALutl_show_ss_def)
QALUTL_NOT_YET(QALutl_show_ss_names)
QALUTL_NOT_YET(QALutl_start_client)
QALUTL_NOT_YET(QALutl_stop_client)
