// test, wait and show async ids: the completion of asynchronous statements.
#include "uco.h"
#include "utl.h"
#include "utlstmt.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

const unsigned k_msg_async_heading = 0x89ce9933u;
// Includes the terminating NUL, since the size handed to QALutl_read_answer allows size-1
// characters.
const int k_list_size = 256; // a list of at most 255 characters

// The next token of text at pos, split at any of the separators; its
// characters are terminated in place. Null when none is left.
char *next_token(char *text, std::size_t *pos, const char *separators)
{
    std::size_t p = *pos;
    p += std::strspn(text + p, separators);
    if (text[p] == '\0') {
        *pos = p;
        return nullptr;
    }
    char *token = text + p;
    p += std::strcspn(text + p, separators);
    // Step past the separator only when there is one; at the end of the text p must stay on the
    // terminator, or the next call would read beyond it.
    if (text[p] != '\0')
        text[p++] = '\0';
    *pos = p;
    return token;
}

// atoi without its undefined overflow: text that is no number gives 0.
int number_of(const char *text)
{
    // Trailing text is ignored, so "12abc" gives 12. Where long is wider than int, the two tests
    // below clamp the value instead of letting the cast change it.
    long v = std::strtol(text, nullptr, 10);
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return (int)v;
}

// The list of the test descriptor, built from the answer. Returns the
// number of entries, or 0 after printing why the answer is refused.
int build_request(char *answer, sqlvar *entries, int *ids)
{
    // An empty answer takes the default id offered in the prompt, provided it is in range.
    if (answer[0] == '\0') {
        if (QALutl_current_async < 0 || QALutl_current_async >= QALX_MAX_TRANSACTIONS) {
            QALuco_out("Invalid async id.\n");
            return 0;
        }
        ids[0] = QALutl_current_async;
        entries[0].sqltype = QALX_SQL_INTEGER;
        entries[0].sqllen = sizeof(int);
        entries[0].sqldata = reinterpret_cast<char *>(&ids[0]);
        return 1;
    }
    int count = 0;
    std::size_t pos = 0;
    char *token;
    while ((token = next_token(answer, &pos, ",; \t\n")) != nullptr) {
        // Tested before anything is stored, so the token after the last free entry is refused and
        // never written past the arrays.
        if (count == QALX_MAX_TRANSACTIONS) {
            QALuco_out("Too many async ids specified.\n");
            QALuco_out("The macro QAL_MAX_TRANSACTIONS is the limit.\n");
            return 0;
        }
        bool all = QALXcom_strcmp_ic(token, "all") == 0;
        if (all || QALXcom_strcmp_ic(token, "any") == 0) {
            // Look ahead on a copy of pos: count catches "3 all", the second scan catches "all 3".
            std::size_t rest = pos;
            if (count != 0 || next_token(answer, &rest, ", \t\n") != nullptr) {
                QALuco_out(all ? "Keyword 'all' must be used alone.\n" : "Keyword 'any' must be used alone.\n");
                return 0;
            }
            entries[0].sqltype = QALX_SQL_CHAR;
            // The length leaves out the NUL: "any" gives 3.
            entries[0].sqllen = (short)std::strlen(token);
            entries[0].sqldata = token;
            return 1;
        }
        // Typed ids are not range checked here, and duplicates keep an entry each.
        ids[count] = number_of(token);
        entries[count].sqltype = QALX_SQL_INTEGER;
        entries[count].sqllen = sizeof(int);
        entries[count].sqldata = reinterpret_cast<char *>(&ids[count]);
        count++;
    }
    if (count == 0)
        QALuco_out("Invalid async id.\n"); // separators only
    return count;
}

} // namespace

void QALutl_test_wait(std::intptr_t wait)
{
    QALUCO_TRACE(QALuco_debug_utl, "QALutl_test_wait(%d)\n", (int)wait);
    if (QALutl_current_async >= 0 && QALutl_current_async < QALX_MAX_TRANSACTIONS)
        QALuco_out("\nEnter a list of async ids, 'all' or 'any' [%d]: ", QALutl_current_async);
    else
        QALuco_out("\nEnter a list of async ids, 'all' or 'any': ");
    char answer[k_list_size];
    QALutl_read_answer(answer, sizeof answer);

    sqlvar entries[QALX_MAX_TRANSACTIONS];
    int ids[QALX_MAX_TRANSACTIONS];
    // Fields that build_request does not set stay zero.
    std::memset(entries, 0, sizeof entries);
    std::memset(ids, 0, sizeof ids);
    int count = build_request(answer, entries, ids);
    if (count == 0)
        return;
    sqlda request;
    // Only the first count entries are filled, so both sizes are count and not the array's
    // capacity.
    request.sqln = (short)count;
    request.sqld = (short)count;
    request.sqlvar = entries;

    // Any nonzero wait is reduced to 1.
    QALXint_test_completion(&request, wait ? 1 : 0);
    QALuco_check();
    switch (QALXget_sqlcode()) {
    case 0:
        QALuco_out("\nStatement complete.\n");
        break;
    case QALX_SQL_NOT_FOUND:
        QALuco_out("\nEnd of data.\n");
        break;
    case QALX_SQL_NOT_COMPLETE:
        QALuco_out("\nStatement not complete.\n");
        break;
    case QALX_SQL_FAILED:
        QALuco_out("\nStatement failed.\n");
        break;
    // Other codes print nothing.
    default:
        break;
    }
    QALUCO_TRACE(QALuco_debug_utl, "QALutl_test_wait returns\n");
}

namespace {

// Holds the id array where the error branch of QALutl_show_async_ids can find it after a raise;
// volatile so that the stored pointer is read back. Null while no listing is running.
int *volatile listed_ids = nullptr;

} // namespace

void QALutl_show_async_ids(std::intptr_t)
{
    QALUCO_TRACE(QALuco_debug_utl, "QALutl_show_async_ids()\n");
    int count = 0;
    // The first call passes no array and only obtains the count that sizes the allocation.
    QALXget_async_stmts(nullptr, &count);
    QALuco_check();
    if (count <= 0)
        return;
    int *ids = static_cast<int *>(std::calloc((std::size_t)count, sizeof(int)));
    if (ids == nullptr)
        QALuco_raise(QALE_NO_MEMORY);
    // Must be stored before the handler is armed, because the error branch frees through this
    // pointer.
    listed_ids = ids;
    unsigned code = 0;
    QALUCO_ARM(code);
    if (code != 0) {
        // Disarm first, so that raising the code again reaches the caller's handler and not this
        // one.
        QALUCO_DISARM();
        std::free(listed_ids);
        listed_ids = nullptr;
        QALuco_raise(code);
    }
    // Goes in as the array's capacity and comes back as the number of ids, which may differ from
    // the first count.
    int filled = count;
    QALXget_async_stmts(ids, &filled);
    QALuco_check();
    if (filled > count)
        filled = count; // never more than the array holds
    QALuco_out("%s", QALuco_msg(k_msg_async_heading));
    for (int i = 0; i < filled; i++)
        QALuco_out("%d ", ids[i]);
    QALuco_out("\n");
    // Disarmed before the free, so a later raise cannot enter the branch above and free the array
    // again.
    QALUCO_DISARM();
    std::free(listed_ids);
    listed_ids = nullptr;
    QALUCO_TRACE(QALuco_debug_utl, "QALutl_show_async_ids returns\n");
}
