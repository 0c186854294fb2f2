// execimm and async execimm: run a statement once, without keeping it.
#include "uco.h"
#include "utl.h"
#include "utlstmt.h"

#include <cstdint>

namespace {

char execimm_text[QALUTL_PREP_SIZE];

// Kept from one use to the next: the interface reuses the statement.
short execimm_id = -1;
short async_execimm_id = -1;

} // namespace

void QALutl_execimm(std::intptr_t mode)
{
    QALUCO_TRACE(QALuco_debug_utl, "QALutl_execimm(%d)\n", (int)mode);
    QALuco_out("\nEnter a query to be executed immediately.\n");
    if (!QALutl_read_statement_text(execimm_text))
        return;

    int async_id = -1;
    if (mode == 0)
        QALXint_execute_immediate(&execimm_id, nullptr, execimm_text, nullptr, QALX_MODE_SYNC, 0, 0);
    else
        QALXint_execute_immediate(&async_execimm_id, &async_id, execimm_text, nullptr, QALX_MODE_ASYNC, 0, 0);
    QALuco_check();
    if (QALXget_sqlcode() == QALX_SQL_NOT_FOUND)
        QALuco_out("No rows updated.\n");
    // The async id is shown but does not become the default of the prompts.
    if (mode != 0)
        QALutl_print_async_id(async_id);
    QALUCO_TRACE(QALuco_debug_utl, "QALutl_execimm returns\n");
}
