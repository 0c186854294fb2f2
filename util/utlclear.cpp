// clear stmt, async clear stmt, clear all stmts and clear async.
#include "uco.h"
#include "utl.h"
#include "utlstmt.h"

#include <cstdint>

void QALutl_clear_one(short id, int mode)
{
    QALUCO_TRACE(QALuco_debug_utl, "clear statement %d (%d)\n", id, mode);
    QALutl_stmt *entry = &QALutl_stmts[id];
    bool async = mode == QALX_MODE_ASYNC;
    short interface_id = id;
    QALXint_clear(&interface_id, async ? &QALutl_current_async : nullptr, async ? QALX_MODE_ASYNC : QALX_MODE_SYNC);
    // Whatever the interface answers, the entry is of no further use: a
    // statement that the interface does not know cannot be executed either.
    // An asynchronous clear runs after every operation started earlier on
    // the statement, and one of those (an async fe) may still be writing
    // into the buffers: they stay until prep gets this id again, which the
    // interface allows only once the clear has run.
    if (!async) {
        QALutl_clear_sqlda(&entry->input);
        QALutl_clear_sqlda(&entry->output);
    }
    entry->id = -1;
    QALuco_check();
    if (async)
        QALutl_print_async_id(QALutl_current_async);
}

void QALutl_clear(std::intptr_t mode)
{
    QALUCO_TRACE(QALuco_debug_utl, "QALutl_clear(%d)\n", (int)mode);
    QALuco_out("\nClear Command\n");
    if (mode != 0) {
        if (QALutl_get_stmt_id() != 0)
            return;
        QALutl_clear_one(QALutl_current_stmt, (int)mode);
        return;
    }
    for (int i = 0; i < QALutl_stmt_count; i++) {
        QALutl_current_stmt = (short)i;
        if (QALutl_stmts[i].id == i)
            QALutl_clear_one((short)i, QALX_MODE_SYNC);
    }
    // Past the table: the next statement id prompt offers no default.
    QALutl_current_stmt = (short)QALutl_stmt_count;
    QALUCO_TRACE(QALuco_debug_utl, "QALutl_clear returns\n");
}

void QALutl_clear_async(std::intptr_t)
{
    QALUCO_TRACE(QALuco_debug_utl, "QALutl_clear_async()\n");
    QALuco_out("\nClear Asynchronous Command \n");
    if (QALutl_get_async_id() != 0)
        return;
    QALXint_clear_async(&QALutl_current_async);
    QALuco_check();
}
