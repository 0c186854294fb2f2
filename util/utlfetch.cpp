// The fetch family: retrieve (all rows), fe (one row, asks for the
// statement), nx (one row of the current statement) and their async forms.
#include "uco.h"
#include "utl.h"
#include "utlstmt.h"

#include <cstdint>

namespace {

enum { KIND_ASYNC_NX = -2, KIND_ASYNC_FE = -1, KIND_RETRIEVE = 0, KIND_FE = 1, KIND_NX = 2 };

} // namespace

void QALutl_fetch(std::intptr_t kind)
{
    QALUCO_TRACE(QALuco_debug_utl, "QALutl_fetch(%d)\n", (int)kind);
    QALuco_out(kind == KIND_RETRIEVE ? "\nRetrieve Command\n" : "\nFetch Command\n");
    if (kind == KIND_NX || kind == KIND_ASYNC_NX) {
        // nx takes the current statement without asking; it must still be
        // one of the table (after clear all stmts it lies past the end).
        int id = QALutl_current_stmt;
        if (id < 0 || id >= QALutl_stmt_count || QALutl_stmts[id].id != id) {
            QALuco_out("Invalid statement id.\n");
            return;
        }
    } else if (QALutl_get_stmt_id() != 0) {
        return;
    }
    bool async = kind < 0;
    QALutl_stmt *entry = &QALutl_stmts[QALutl_current_stmt];
    for (;;) {
        QALXint_fetch(QALutl_current_stmt, async ? &QALutl_current_async : nullptr, &entry->output, 0,
                      async ? QALX_MODE_ASYNC : QALX_MODE_SYNC);
        QALuco_check();
        if (QALXget_sqlcode() == QALX_SQL_NOT_FOUND) {
            QALuco_out("\nEnd of Data Found ... \n");
            break;
        }
        if (async)
            QALutl_print_async_id(QALutl_current_async);
        else
            QALutl_output_data(&entry->output);
        if (kind != KIND_RETRIEVE)
            break;
    }
    QALUCO_TRACE(QALuco_debug_utl, "QALutl_fetch returns\n");
}
