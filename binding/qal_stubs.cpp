// Entry stubs: one per interface entry that the utility calls, with the
// entry's own name and signature. Each makes sure the interface is bound and
// calls the bound entry; when binding has failed it returns the entry's
// failure result without calling anything.
#include "qal_dld.h"
#include "qal_stub_rows.h"

#include "qaldb6.h"

#include <cstdio>
#include <cstring>

namespace {

// What the failure areas say, so a caller that prints them shows why.
void fill_failure_area(qalca &area)
{
    std::memset(&area, 0, sizeof area);
    std::memcpy(area.sqlcaid, "QALCA   ", sizeof area.sqlcaid);
    area.sqlcabc = sizeof(qalca);
    area.sqlcode = QALDLD_FAILED;
    std::strcpy(area.sqlerrmc, QALX_BINDING_FAILED_TEXT);
    area.sqlerrml = static_cast<short>(std::strlen(QALX_BINDING_FAILED_TEXT));
    area.sqlerrpos = 0;
}

qalca g_failed_qalca;
qalca g_failed_dbca;
QALXsuperschema_error g_failed_superschema[QALX_SUPERSCHEMA_ERRORS];

// The failure areas are filled again on every call, because a caller may
// have cleared or overwritten the one it was given before.
qalca *failed_area(qalca &area)
{
    fill_failure_area(area);
    return &area;
}

QALXsuperschema_error *failed_superschema_records()
{
    for (QALXsuperschema_error &record : g_failed_superschema) {
        std::memset(record.name, 0, sizeof record.name);
        fill_failure_area(record.schema_ca);
        fill_failure_area(record.db_ca);
    }
    return g_failed_superschema;
}

// The failure text inside the frame of the utility's error boxes: borders of
// 79 asterisks and framed lines of "*   ", 71 columns, "   *".
const char *failed_report_text()
{
    static char text[3 * 80 + 1];
    if (text[0] == '\0') {
        char border[80];
        std::memset(border, '*', 79);
        border[79] = '\0';
        std::snprintf(text, sizeof text, "%s\n*   %-71s   *\n%s\n", border, QALX_BINDING_FAILED_TEXT, border);
    }
    return text;
}

template <typename T>
T zero_of()
{
    return T();
}

} // namespace

// Failure results by kind, as the entries' table names them.
#define QALDLD_FAIL_STATUS(name, ret, args) return QALDLD_FAILED;
#define QALDLD_FAIL_ZERO(name, ret, args) return zero_of<ret>();
#define QALDLD_FAIL_MINUS_ONE(name, ret, args) return -1;
#define QALDLD_FAIL_VOID(name, ret, args) return;
#define QALDLD_FAIL_SPECIAL(name, ret, args) return QALdld_fail_##name args;

// The special failure results.
template <typename... A>
static const char *QALdld_fail_QALXascii_to_datetime(A...)
{
    return QALX_BINDING_FAILED_TEXT;
}
template <typename AsyncId, typename TextOut>
static int QALdld_fail_QALXint_report_error(AsyncId, TextOut text)
{
    if (text)
        *text = failed_report_text();
    return QALDLD_FAILED;
}
static qalca *QALdld_fail_QALXget_qalca()
{
    return failed_area(g_failed_qalca);
}
static qalca *QALdld_fail_QALXget_dbca()
{
    return failed_area(g_failed_dbca);
}
static QALXsuperschema_error *QALdld_fail_QALXget_superschema_error()
{
    return failed_superschema_records();
}
static QALXsuperschema_error *QALdld_fail_QALXget_superschema_warning()
{
    return failed_superschema_records();
}

#define QALDLD_SKIP(row, name, ret, params, args, fail)
#define QALDLD_EMIT(row, name, ret, params, args, fail)                                                      \
    extern "C" ret QALXAPI name params                                                                       \
    {                                                                                                        \
        typedef ret(QALXAPI * entry_fn) params;                                                              \
        if (void *const *bound = QALdld_bound_entries)                                                       \
            return reinterpret_cast<entry_fn>(bound[row]) args;                                              \
        if (QALdld_is_dload_done() == 0)                                                                     \
            return reinterpret_cast<entry_fn>(QALdld_entry_address(row)) args;                               \
        QALDLD_FAIL_##fail(name, ret, args)                                                                  \
    }

#define QALX_ENTRY(row, name, ret, params, args, fail) QALDLD_SELECT(row)(row, name, ret, params, args, fail)
QALX_ENTRIES
#undef QALX_ENTRY
