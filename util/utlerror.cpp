// Pending interface and superschema errors, and the commands that report
// errors or decide whether an error abandons a read file.
#include "uco.h"
#include "utl.h"

#include <cstring>

// Holds the pending interface error text and superschema error records in globals, where an empty
// text or an empty first name means that nothing is pending. The get functions fill them from the
// interface, and QALutl_report_pending_errors prints and then clears them. The two report commands
// ask the interface directly and print its answer without going through these globals. The last
// function sets whether errors are ignored.
char QALutl_qal_error[QALUTL_QAL_ERROR_SIZE];
QALXsuperschema_error QALutl_ss_errors[QALX_SUPERSCHEMA_ERRORS];

namespace {

// Nonzero while QALutl_get_ss_error is at work. It must be back at 0 before each raise there, or
// later calls would return at once and fetch nothing.
int fetching_ss_error = 0;

// The last record to look at: the first whose successor has an empty name.
int last_ss_record(const QALXsuperschema_error *records)
{
    // Record 0 is not tested, so the result is 0 even when its name is empty. Names in records 0
    // to 2 and an empty one in record 3 give 2; a full array gives its last index.
    int last = 0;
    while (last + 1 < QALX_SUPERSCHEMA_ERRORS && records[last + 1].name[0] != '\0')
        last++;
    return last;
}

// Copies up to size - 1 characters and always writes a terminator, so size must be at least 1:
// with size 4, "abcdef" becomes "abc".
void copy_name(char *target, const char *source, std::size_t size)
{
    std::size_t n = 0;
    while (n + 1 < size && source[n] != '\0')
        n++;
    std::memcpy(target, source, n);
    target[n] = '\0';
}

} // namespace

void QALutl_get_qal_error()
{
    QALUCO_TRACE(QALuco_debug_utl, "QALutl_get_qal_error()\n");
    const char *text = nullptr;
    QALXint_report_error(nullptr, &text);
    // A null answer is stored as an empty text, which counts as no pending error.
    copy_name(QALutl_qal_error, text ? text : "", sizeof QALutl_qal_error);
}

void QALutl_clear_qal_error()
{
    QALutl_qal_error[0] = '\0';
}

void QALutl_get_ss_error()
{
    QALUCO_TRACE(QALuco_debug_utl, "QALutl_get_ss_error()\n");
    // A failure inside this sequence is reported as the interface's error
    // without starting the sequence again.
    if (fetching_ss_error)
        return;
    fetching_ss_error = 1;
    // Zeroed and one byte longer than a name, so that a name filling all QALX_NAME_SIZE bytes is
    // still terminated.
    char name[QALX_NAME_SIZE + 1];
    std::memset(name, 0, sizeof name);
    QALXget_current_stmt_schema_name(name);
    if (QALXget_sqlcode() < 0) {
        fetching_ss_error = 0;
        // The interface's text is stored before the raise, so that it is already pending when the
        // error is handled.
        QALutl_get_qal_error();
        QALuco_raise(QALE_INTERFACE);
    }
    QALXint_report_superschema_error(name);
    if (QALXget_sqlcode() < 0) {
        fetching_ss_error = 0;
        QALutl_get_qal_error();
        QALuco_raise(QALE_INTERFACE);
    }
    const QALXsuperschema_error *records = QALXget_superschema_error();
    // The whole array is copied, not just the records in use; a null answer leaves the earlier
    // records in place.
    if (records != nullptr)
        std::memcpy(QALutl_ss_errors, records, sizeof QALutl_ss_errors);
    fetching_ss_error = 0;
}

void QALutl_clear_ss_error()
{
    // Found before the loop starts, because the search reads the very names that the loop empties.
    int last = last_ss_record(QALutl_ss_errors);
    for (int i = 0; i <= last; i++) {
        QALutl_ss_errors[i].name[0] = '\0';
        QALXcom_clear_sqlca(&QALutl_ss_errors[i].schema_ca);
        QALXcom_clear_sqlca(&QALutl_ss_errors[i].db_ca);
    }
}

void QALutl_output_qal_error(const char *text)
{
    QALuco_out("%s\n", text);
}

void QALutl_output_ss_error(const QALXsuperschema_error *records)
{
    int last = last_ss_record(records);
    // Runs at least once, so a caller that wants no output for an empty set must test the first
    // name itself, as QALutl_report_pending_errors does.
    for (int i = 0; i <= last; i++) {
        const QALXsuperschema_error &r = records[i];
        char name[QALX_NAME_SIZE + 1];
        copy_name(name, r.name, sizeof name);
        char text[sizeof r.schema_ca.sqlerrmc + 1];

        QALuco_out("%s", QALuco_msg(0x89ce824bu));
        QALuco_out("\n");
        QALuco_out(QALuco_msg(0x89ce8203u), name);
        QALuco_out(QALuco_msg(0x89ce820bu), r.schema_ca.sqlcode);
        QALuco_out(QALuco_msg(0x89ce8213u), (int)r.schema_ca.sqlerrml);
        if (r.schema_ca.sqlerrml != 0) {
            copy_name(text, r.schema_ca.sqlerrmc, sizeof r.schema_ca.sqlerrmc);
            QALuco_out(QALuco_msg(0x89ce821bu), text);
        }
        if (r.schema_ca.sqlerrpos != 0)
            QALuco_out(QALuco_msg(0x89ce8223u), r.schema_ca.sqlerrpos);
        QALuco_out(QALuco_msg(0x89ce822bu), r.db_ca.sqlcode);
        QALuco_out(QALuco_msg(0x89ce8233u), (int)r.db_ca.sqlerrml);
        if (r.db_ca.sqlerrml != 0) {
            copy_name(text, r.db_ca.sqlerrmc, sizeof r.db_ca.sqlerrmc);
            QALuco_out(QALuco_msg(0x89ce823bu), text);
        }
        if (r.db_ca.sqlerrpos != 0)
            QALuco_out(QALuco_msg(0x89ce8243u), r.db_ca.sqlerrpos);
        QALuco_out("\n");
    }
}

void QALutl_report_pending_errors()
{
    if (QALutl_qal_error[0] != '\0') {
        QALutl_output_qal_error(QALutl_qal_error);
        QALutl_clear_qal_error();
    }
    if (QALutl_ss_errors[0].name[0] != '\0') {
        QALutl_output_ss_error(QALutl_ss_errors);
        QALutl_clear_ss_error();
    }
}

void QALutl_report_async_error(std::intptr_t)
{
    QALUCO_TRACE(QALuco_debug_utl, "QALutl_report_async_error()\n");
    if (QALutl_get_async_id() != 0)
        return;
    const char *text = nullptr;
    QALXint_report_error(&QALutl_current_async, &text);
    QALuco_out("%s\n", text ? text : "");
    // An id the interface does not know is dropped; at -1 the next async id prompt offers no
    // default.
    if (QALXget_sqlcode() == QALX_E_ASYNC_UNKNOWN)
        QALutl_current_async = -1;
    QALUCO_TRACE(QALuco_debug_utl, "QALutl_report_async_error returns\n");
}

void QALutl_report_ss_error(std::intptr_t)
{
    QALUCO_TRACE(QALuco_debug_utl, "QALutl_report_ss_error()\n");
    char fallback[QALX_NAME_SIZE + 1];
    std::memset(fallback, 0, sizeof fallback);
    QALXget_default_schema_name(fallback);
    QALuco_check();
    fallback[QALX_NAME_SIZE] = '\0';

    if (fallback[0] != '\0')
        QALuco_out("\nEnter the superschema name [%s]: ", fallback);
    else
        QALuco_out("\nEnter the superschema name: ");
    // The prompt has no newline at its end, so it is flushed to be visible before the read waits.
    std::fflush(QALbtc_outfp ? QALbtc_outfp : stdout);
    char name[QALX_NAME_SIZE];
    if (QALuco_read_line(name, 32, QALbtc_current_input()) == nullptr)
        name[0] = '\0';
    // A failed read counts as an empty answer: it takes the default name, or ends the command when
    // there is none.
    if (name[0] == '\0') {
        if (fallback[0] == '\0')
            return;
        copy_name(name, fallback, sizeof name);
    }
    QALXint_report_superschema_error(name);
    QALuco_check();
    const QALXsuperschema_error *records = QALXget_superschema_error();
    if (records != nullptr)
        QALutl_output_ss_error(records);
    QALUCO_TRACE(QALuco_debug_utl, "QALutl_report_ss_error returns\n");
}

void QALutl_ignore_errors(std::intptr_t flag)
{
    QALUCO_TRACE(QALuco_debug_utl, "QALutl_ignore_errors(%d)\n", (int)flag);
    QALbtc_ignore_errors = (int)flag;
    // Only the value 1 selects the first message; any other flag gets the second.
    QALuco_out("%s", QALuco_msg(flag == 1 ? 0x89ce81ebu : 0x89ce81f3u));
}
