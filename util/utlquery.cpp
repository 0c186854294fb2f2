// The SQL path: text that is no command is prepared, executed, every row
// fetched and listed, and the statement cleared again. The prepare and the
// execute are one statement of the user's, so the execute says it follows
// the prepare at once: the grants are looked at once for the statement.
#include "uco.h"
#include "utl.h"
#include "utlstmt.h"

#include <cstdlib>

namespace {

const unsigned k_msg_end_of_data = 0x89ce825bu;
const unsigned k_msg_no_rows_updated = 0x89ce80ebu;

// Kept from one use to the next, like the ids of execimm.
short query_id = -1;
// The columns of the statement being run; emptied by the recovery below.
sqlda query_columns = {0, 0, nullptr};

void allocate_columns()
{
    short count = query_columns.sqld;
    query_columns.sqlvar = static_cast<sqlvar *>(std::calloc((std::size_t)count, sizeof(sqlvar)));
    if (query_columns.sqlvar == nullptr) {
        query_columns.sqld = 0;
        QALuco_raise(QALE_NO_MEMORY);
    }
    query_columns.sqln = count;
    QALXint_describe(query_id, &query_columns, QALX_DESCRIBE_OUTPUT);
    QALuco_check();
    if (query_columns.sqld > query_columns.sqln)
        query_columns.sqld = query_columns.sqln;
    for (int i = 0; i < query_columns.sqln; i++) {
        sqlvar *column = &query_columns.sqlvar[i];
        if (column->sqltype == QALX_SQL_BINARY || column->sqltype == QALX_SQL_LONGCHAR)
            QALuco_raise(QALE_COLUMN_TYPE);
        column->sqldata = static_cast<char *>(std::calloc(1, QALutl_value_size(column)));
        column->sqlind = static_cast<int *>(std::malloc(sizeof(int)));
        if (column->sqldata == nullptr || column->sqlind == nullptr)
            QALuco_raise(QALE_NO_MEMORY);
        *column->sqlind = -1;
        column->sqlnull = 1;
    }
}

// What the utility printed so far (this statement's echo, at least) is
// written before the statement runs, unless the interface says that nothing
// of it can reach another process before a later statement, which will
// write it first. An interface that cannot tell counts as "it can".
void settle_output_before_execute()
{
    sqlda reach = {0, 1, nullptr};
    QALXint_describe(query_id, &reach, QALX_DESCRIBE_REACH);
    if (QALXget_sqlcode() < 0 || reach.sqld != 0)
        QALbtc_settle_output();
}

} // namespace

void QALutl_query(const char *text)
{
    QALUCO_TRACE(QALuco_debug_utl, "QALutl_query(%s)\n", text);
    QALXint_prepare(&query_id, text, 1, 0);
    QALuco_check();

    unsigned code = 0;
    QALUCO_ARM(code);
    if (code != 0) {
        // Whatever failed, the statement is not left prepared.
        QALUCO_DISARM();
        QALutl_clear_sqlda(&query_columns);
        QALXint_clear(&query_id, nullptr, QALX_MODE_SYNC);
        QALuco_raise(code);
    }

    QALXint_describe(query_id, &query_columns, QALX_DESCRIBE_OUTPUT);
    QALuco_check();
    if (query_columns.sqld > 0) {
        allocate_columns();
        settle_output_before_execute();
        QALXint_set_sqlcode(0);
        QALXint_execute(&query_id, nullptr, nullptr, QALX_MODE_SYNC, QALX_EXECUTE_AFTER_PREPARE, 0);
        QALuco_check();
        for (;;) {
            QALXint_fetch(query_id, nullptr, &query_columns, 0, QALX_MODE_SYNC);
            QALuco_check();
            if (QALXget_sqlcode() == QALX_SQL_NOT_FOUND) {
                QALuco_out("%s", QALuco_msg(k_msg_end_of_data));
                break;
            }
            QALutl_output_data(&query_columns);
        }
        QALutl_clear_sqlda(&query_columns);
    } else {
        query_columns.sqld = 0;
        settle_output_before_execute();
        QALXint_execute(&query_id, nullptr, nullptr, QALX_MODE_SYNC, QALX_EXECUTE_AFTER_PREPARE, 0);
        QALuco_check();
        if (QALXget_sqlcode() == QALX_SQL_NOT_FOUND)
            QALuco_out("%s", QALuco_msg(k_msg_no_rows_updated));
    }

    QALUCO_DISARM();
    QALXint_clear(&query_id, nullptr, QALX_MODE_SYNC);
    QALuco_check();
    QALUCO_TRACE(QALuco_debug_utl, "QALutl_query returns\n");
}
