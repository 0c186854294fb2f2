// The row listing: one line per value, "name: value", the names padded to
// one column.
#include "uco.h"
#include "utl.h"
#include "utlstmt.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A row is gathered here and handed to the output routine in one piece:
// one call per row instead of several per value is most of the cost of a
// long listing.
char row_text[16384];
std::size_t row_length = 0;

void flush_row()
{
    if (row_length > 0)
        QALuco_write(row_text, row_length);
    row_length = 0;
    row_text[0] = '\0';
}

// Appends bytes as they are.
void put_bytes(const char *bytes, std::size_t n)
{
    while (n > 0) {
        std::size_t room = sizeof row_text - 1 - row_length;
        if (room == 0) {
            flush_row();
            continue;
        }
        std::size_t part = n < room ? n : room;
        std::memcpy(row_text + row_length, bytes, part);
        row_length += part;
        row_text[row_length] = '\0';
        bytes += part;
        n -= part;
    }
}

void put_blanks(int n)
{
    static const char blanks[] = "                                ";
    while (n > 0) {
        int part = n < (int)sizeof blanks - 1 ? n : (int)sizeof blanks - 1;
        put_bytes(blanks, (std::size_t)part);
        n -= part;
    }
}

// "%d" without the cost of a format.
void put_int(long v)
{
    char digits[24];
    char *end = digits + sizeof digits;
    char *p = end;
    unsigned long u = v < 0 ? 0UL - (unsigned long)v : (unsigned long)v;
    do {
        *--p = (char)('0' + u % 10);
        u /= 10;
    } while (u != 0);
    if (v < 0)
        *--p = '-';
    put_bytes(p, (std::size_t)(end - p));
}

// "%.<precision>g", likewise.
void put_real(double v, int precision)
{
    char text[QALUCO_REAL_TEXT_SIZE];
    put_bytes(text, QALuco_format_real(text, v, precision));
}

void put(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    std::size_t room = sizeof row_text - row_length;
    int n = std::vsnprintf(row_text + row_length, room, format, args);
    va_end(args);
    if (n < 0) {
        row_text[row_length] = '\0';
    } else if ((std::size_t)n < room) {
        row_length += (std::size_t)n;
    } else {
        row_text[row_length] = '\0';
        flush_row();
        n = std::vsnprintf(row_text, sizeof row_text, format, again);
        if (n >= 0 && (std::size_t)n < sizeof row_text) {
            row_length = (std::size_t)n;
        } else if (n > 0) {
            // A piece longer than the row buffer (a long text value).
            row_text[0] = '\0';
            char *piece = static_cast<char *>(std::malloc((std::size_t)n + 1));
            if (piece != nullptr) {
                va_list third;
                va_copy(third, again);
                std::vsnprintf(piece, (std::size_t)n + 1, format, third);
                va_end(third);
                QALuco_out("%s", piece);
                std::free(piece);
            }
        }
    }
    va_end(again);
}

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
        put("%s", QALuco_msg(k_msg_unknown_type));
        for (int i = 0; i < entry->sqllen; i++)
            put("0x%x ", (unsigned)(unsigned char)data[i]);
        break;
    case QALX_SQL_CHAR:
        put_bytes("'", 1);
        put_bytes(data, (std::size_t)text_length(entry));
        put_bytes("'", 1);
        break;
    case QALX_SQL_DECIMAL:
        put_bytes(data, (std::size_t)text_length(entry));
        break;
    case QALX_SQL_INTEGER: {
        int v;
        std::memcpy(&v, data, sizeof v);
        put_int(v);
        break;
    }
    case QALX_SQL_SMALLINT: {
        short v;
        std::memcpy(&v, data, sizeof v);
        put_int(v);
        break;
    }
    case QALX_SQL_REAL: {
        float v;
        std::memcpy(&v, data, sizeof v);
        put_real((double)v, 7);
        break;
    }
    case QALX_SQL_DOUBLE: {
        double v;
        std::memcpy(&v, data, sizeof v);
        put_real(v, 15);
        break;
    }
    case QALX_SQL_TIMESTAMP: {
        char text[80];
        if (QALXdatetime_to_ascii(data, text, QALX_DATETIME_FORMAT) == 0)
            put("%s", text);
        else
            put("%s", QALuco_msg(k_msg_bad_timestamp));
        break;
    }
    default:
        break; // a type of no known form shows no value
    }
}

} // namespace

void QALutl_output_data(const sqlda *descriptor)
{
    put_bytes("\n", 1);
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
        int n = name_length(entry);
        put_bytes(entry->sqlname.data, (std::size_t)n);
        put_blanks(width - n);
        put_bytes(": ", 2);
        if (entry->sqlind != nullptr && *entry->sqlind < 0)
            put_bytes("NULL", 4);
        else
            output_value(entry);
        put_bytes("\n", 1);
    }
    flush_row();
}
