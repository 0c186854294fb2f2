// prep: prepares a statement and keeps it in the utility statement table
// under the id that the interface gives it, with its parameters and result
// columns described.
#include "uco.h"
#include "utl.h"
#include "utlstmt.h"

#include <cstdint>

namespace {

char prep_text[QALUTL_PREP_SIZE];

// The statement being described; read by the recovery below.
volatile short described_id = -1;

} // namespace

void QALutl_prep(std::intptr_t)
{
    QALUCO_TRACE(QALuco_debug_utl, "QALutl_prep()\n");
    QALuco_out("\nEnter a query to be prepared.\n");
    if (!QALutl_read_statement_text(prep_text))
        return;

    short id = -1;
    QALXint_prepare(&id, prep_text, 1, 0);
    QALuco_check();
    if (id < 0 || id >= QALutl_stmt_count) {
        // The table is indexed by the id; one past it cannot be kept.
        QALXint_clear(&id, nullptr, QALX_MODE_SYNC);
        QALuco_raise(QALE_INTERNAL);
    }
    QALutl_stmt *entry = &QALutl_stmts[id];
    // Buffers left from an earlier use of this id (kept after an async
    // clear stmt) are not needed any more: the interface gives the id out
    // again only after that clear has run.
    QALutl_clear_sqlda(&entry->input);
    QALutl_clear_sqlda(&entry->output);
    entry->id = -1;

    // A statement whose description fails is of no use: it is cleared in the
    // interface too, so that its id is not lost.
    described_id = id;
    unsigned code = 0;
    QALUCO_ARM(code);
    if (code != 0) {
        QALUCO_DISARM();
        short failed = described_id;
        QALutl_clear_sqlda(&QALutl_stmts[failed].input);
        QALutl_clear_sqlda(&QALutl_stmts[failed].output);
        QALXint_clear(&failed, nullptr, QALX_MODE_SYNC);
        QALuco_raise(code);
    }
    QALutl_describe(id, &entry->input, QALX_DESCRIBE_INPUT);
    QALutl_describe(id, &entry->output, QALX_DESCRIBE_OUTPUT);
    QALUCO_DISARM();

    entry->id = id;
    QALutl_current_stmt = id;
    QALuco_out("\nThe id for this statement is %d\n", id);
    QALUCO_TRACE(QALuco_debug_utl, "QALutl_prep returns (%d)\n", id);
}
