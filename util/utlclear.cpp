// clear stmt, async clear stmt, clear all stmts and clear async.
#include "uco.h"
#include "utl.h"
#include "utlstmt.h"

#include <cstdint>
#include <cstdlib>

namespace {

// Descriptors of statements cleared asynchronously. An operation started
// earlier on the statement (an async fe, say) may still be writing into
// their buffers, so they are freed only when the interface hands out the id
// again, which it does after the clear, and so after every earlier
// operation of the statement, has run.
struct Retired {
    sqlda input;
    sqlda output;
};
Retired *retired = nullptr;

void retire(QALutl_stmt *entry, int id)
{
    if (retired == nullptr) {
        retired = static_cast<Retired *>(std::calloc((std::size_t)QALutl_stmt_count, sizeof(Retired)));
        if (retired == nullptr)
            QALuco_raise(QALE_NO_MEMORY);
    }
    QALutl_clear_sqlda(&retired[id].input);
    QALutl_clear_sqlda(&retired[id].output);
    retired[id].input = entry->input;
    retired[id].output = entry->output;
    entry->input = sqlda{0, 0, nullptr};
    entry->output = sqlda{0, 0, nullptr};
}

} // namespace

void QALutl_release_retired(short id)
{
    if (retired == nullptr || id < 0 || id >= QALutl_stmt_count)
        return;
    QALutl_clear_sqlda(&retired[id].input);
    QALutl_clear_sqlda(&retired[id].output);
}

void QALutl_clear_one(short id, int mode)
{
    QALUCO_TRACE(QALuco_debug_utl, "clear statement %d (%d)\n", id, mode);
    QALutl_stmt *entry = &QALutl_stmts[id];
    bool async = mode == QALX_MODE_ASYNC;
    if (async)
        retire(entry, id);
    short interface_id = id;
    QALXint_clear(&interface_id, async ? &QALutl_current_async : nullptr, async ? QALX_MODE_ASYNC : QALX_MODE_SYNC);
    // Whatever the interface answers, the entry is of no further use: a
    // statement that the interface does not know cannot be executed either.
    QALutl_clear_sqlda(&entry->input);
    QALutl_clear_sqlda(&entry->output);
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
