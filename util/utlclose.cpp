// close cursor and async close cursor.
#include "uco.h"
#include "utl.h"
#include "utlstmt.h"

#include <cstdint>

// Asks for a statement id and has the interface close that statement's cursor; in asynchronous
// mode QALutl_current_async is handed over with the call and printed after QALuco_check.
void QALutl_close(std::intptr_t mode)
{
    QALUCO_TRACE(QALuco_debug_utl, "QALutl_close(%d)\n", (int)mode);
    if (QALutl_get_stmt_id() != 0)
        return;
    bool async = mode == QALX_MODE_ASYNC;
    QALXint_close(QALutl_current_stmt, async ? &QALutl_current_async : nullptr,
                  async ? QALX_MODE_ASYNC : QALX_MODE_SYNC);
    QALuco_check();
    if (async)
        QALutl_print_async_id(QALutl_current_async);
    QALUCO_TRACE(QALuco_debug_utl, "QALutl_close returns\n");
}
