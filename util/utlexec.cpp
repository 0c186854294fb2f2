// execute and async execute: run a prepared statement with the values of its
// input parameters.
#include "uco.h"
#include "utl.h"
#include "utlstmt.h"

#include <cstdint>

void QALutl_exec(std::intptr_t mode)
{
    QALUCO_TRACE(QALuco_debug_utl, "QALutl_exec(%d)\n", (int)mode);
    if (QALutl_get_stmt_id() != 0)
        return;
    bool async = mode == QALX_MODE_ASYNC;
    QALutl_stmt *entry = &QALutl_stmts[QALutl_current_stmt];
    QALXint_execute(&QALutl_current_stmt, async ? &QALutl_current_async : nullptr, &entry->input,
                    async ? QALX_MODE_ASYNC : QALX_MODE_SYNC, 1, 0);
    QALuco_check();
    if (QALXget_sqlcode() == QALX_SQL_NOT_FOUND)
        QALuco_out("No rows updated.\n");
    if (async)
        QALutl_print_async_id(QALutl_current_async);
    QALUCO_TRACE(QALuco_debug_utl, "QALutl_exec returns\n");
}
