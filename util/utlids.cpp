// The statement id and async id prompts shared by the statement commands.
#include "uco.h"
#include "utl.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace {

// Reads the answer to an id prompt; returns 1 with the id, 0 for an empty
// answer, -1 for an answer that is no number or lies outside the range of
// an int.
int read_id(int *id)
{
    std::fflush(QALbtc_outfp ? QALbtc_outfp : stdout);
    char answer[20];
    if (QALuco_read_line(answer, 20, QALbtc_current_input()) == nullptr || answer[0] == '\0')
        return 0;
    // Leading white space and a sign are allowed and whatever follows the
    // digits is ignored; an answer without digits is no number.
    char *end = nullptr;
    errno = 0;
    long value = std::strtol(answer, &end, 10);
    if (end == answer || errno == ERANGE || value < INT_MIN || value > INT_MAX)
        return -1;
    *id = (int)value;
    return 1;
}

} // namespace

int QALutl_get_stmt_id()
{
    int n = QALutl_stmt_count;
    int current = QALutl_current_stmt;
    if (current < 0 || current >= n)
        QALuco_out("Enter the statement id:\n");
    else
        QALuco_out("Enter the statement id [%d]:\n", current);
    int id = current;
    int got = read_id(&id);
    if (got < 0 || id < 0 || id >= n || QALutl_stmts == nullptr || QALutl_stmts[id].id != id) {
        QALuco_out("Invalid statement id.\n");
        return 1;
    }
    QALutl_current_stmt = (short)id;
    return 0;
}

int QALutl_get_async_id()
{
    int current = QALutl_current_async;
    if (current < 0 || current >= QALX_MAX_TRANSACTIONS)
        QALuco_out("Enter the async id:\n");
    else
        QALuco_out("Enter the async id [%d]:\n", current);
    int id = current;
    int got = read_id(&id);
    if (got < 0 || id < 0 || id >= QALX_MAX_TRANSACTIONS) {
        QALuco_out("Invalid async id.\n");
        return 1;
    }
    QALutl_current_async = id;
    return 0;
}
