// The row listing: one line per value, "name: value", the names padded to
// one column.
#include "uco.h"
#include "utl.h"
#include "utlstmt.h"

#include <cstring>

namespace {

const unsigned k_msg_unknown_type = 0x89ce81e3u;   // leads the bytes of an UNKNOWN_TYPE value
const unsigned k_msg_bad_timestamp = 0x89cea3f3u;  // a date-time value that cannot be shown

// The name column of the -t option.
const int k_fixed_name_width = 32;

int name_length(const sqlvar *entry)
{
    int n = entry->sqlname.length;
    if (n < 0)
        return 0;
    return n > (int)sizeof entry->sqlname.data ? (int)sizeof entry->sqlname.data : n;
}

// Text values are bounded by their described length: the terminator that
// the interface writes is not trusted to be there.
int text_length(const sqlvar *entry)
{
    int limit = entry->sqllen > 0 ? entry->sqllen : 0;
    const void *end = std::memchr(entry->sqldata, '\0', (std::size_t)limit);
    return end ? (int)(static_cast<const char *>(end) - entry->sqldata) : limit;
}

void output_value(const sqlvar *entry)
{
    const char *data = entry->sqldata;
    switch (entry->sqltype) {
    case QALX_SQL_UNKNOWN:
        QALuco_out("%s", QALuco_msg(k_msg_unknown_type));
        for (int i = 0; i < entry->sqllen; i++)
            QALuco_out("0x%x ", (unsigned)(unsigned char)data[i]);
        break;
    case QALX_SQL_CHAR:
        QALuco_out("'%.*s'", text_length(entry), data);
        break;
    case QALX_SQL_DECIMAL:
        QALuco_out("%.*s", text_length(entry), data);
        break;
    case QALX_SQL_INTEGER: {
        int v;
        std::memcpy(&v, data, sizeof v);
        QALuco_out("%d", v);
        break;
    }
    case QALX_SQL_SMALLINT: {
        short v;
        std::memcpy(&v, data, sizeof v);
        QALuco_out("%d", (int)v);
        break;
    }
    case QALX_SQL_REAL: {
        float v;
        std::memcpy(&v, data, sizeof v);
        QALuco_out("%.7g", (double)v);
        break;
    }
    case QALX_SQL_DOUBLE: {
        double v;
        std::memcpy(&v, data, sizeof v);
        QALuco_out("%.15g", v);
        break;
    }
    case QALX_SQL_TIMESTAMP: {
        char text[80];
        if (QALXdatetime_to_ascii(data, text, QALX_DATETIME_FORMAT) == 0)
            QALuco_out("%s", text);
        else
            QALuco_out("%s", QALuco_msg(k_msg_bad_timestamp));
        break;
    }
    default:
        break; // a type of no known form shows no value
    }
}

} // namespace

void QALutl_output_data(const sqlda *descriptor)
{
    QALuco_out("\n");
    int count = descriptor->sqld < descriptor->sqln ? descriptor->sqld : descriptor->sqln;
    if (descriptor->sqlvar == nullptr)
        count = 0;
    int width = k_fixed_name_width;
    if (!QALbtc_name_column) {
        int longest = 0;
        for (int i = 0; i < count; i++) {
            int n = name_length(&descriptor->sqlvar[i]);
            if (n > longest)
                longest = n;
        }
        width = longest + 1;
    }
    for (int i = 0; i < count; i++) {
        const sqlvar *entry = &descriptor->sqlvar[i];
        QALuco_out("%-*.*s: ", width, name_length(entry), entry->sqlname.data);
        if (entry->sqlind != nullptr && *entry->sqlind < 0)
            QALuco_out("NULL");
        else
            output_value(entry);
        QALuco_out("\n");
    }
}
