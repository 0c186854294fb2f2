// Parameter entry and listing: as (inline "as <number> <value>" or by
// prompts), input and output.
#include "uco.h"
#include "utl.h"
#include "utlstmt.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

const unsigned k_msg_bad_timestamp = 0x89cea3f3u;
const int k_line_size = 80; // answers of at most 79 characters

bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

const char *skip_blanks(const char *p)
{
    while (is_blank(*p))
        p++;
    return p;
}

// Checks a parameter number against the statement; prints the reason when
// it is not one. Returns the end of the number, or null.
const char *parameter_number(const char *text, const sqlda *input, int *number)
{
    const char *end = nullptr;
    if (!QALutl_scan_int(text, number, &end)) {
        QALuco_out("Invalid parameter number\n");
        return nullptr;
    }
    if (*number < 0 || *number >= input->sqld) {
        QALuco_out("The specified parameter number %d does not exist\n", *number);
        return nullptr;
    }
    return end;
}

// Text values: at most the characters the buffer holds besides its
// terminator. Entered when not empty.
bool store_text(sqlvar *entry, const char *text)
{
    std::size_t room = QALutl_value_size(entry) - 1;
    if (entry->sqltype != QALX_SQL_UNKNOWN && entry->sqllen >= 0 && room > (std::size_t)entry->sqllen)
        room = (std::size_t)entry->sqllen;
    std::size_t n = std::strlen(text);
    if (n > room)
        n = room;
    if (n == 0)
        return false;
    std::memcpy(entry->sqldata, text, n);
    entry->sqldata[n] = '\0';
    return true;
}

// Nothing but blanks from here to the end of the answer.
bool only_blanks(const char *p)
{
    return *skip_blanks(p) == '\0';
}

// A whole decimal number as "%d" reads one, and nothing after it but
// blanks: "12abc" and "0x7fffffff" (read as 0 and a rest) are refused.
bool whole_int(const char *text, int *value)
{
    const char *end = nullptr;
    return QALutl_scan_int(text, value, &end) && only_blanks(end);
}

// A whole decimal floating number: [sign] digits [. digits] [e [sign]
// digits], at least one digit before the exponent, nothing after it but
// blanks. The syntax is checked here so that every runtime takes the same
// answers (no hexadecimal forms, no "inf" or "nan"). A value too large for
// a double, or one that would become 0 although its digits are not all 0,
// is refused: it would be stored changed.
bool whole_double(const char *text, double *value)
{
    const char *p = skip_blanks(text);
    const char *start = p;
    if (*p == '+' || *p == '-')
        p++;
    int digits = 0;
    bool nonzero = false;
    for (; *p >= '0' && *p <= '9'; p++, digits++)
        nonzero = nonzero || *p != '0';
    if (*p == '.')
        for (p++; *p >= '0' && *p <= '9'; p++, digits++)
            nonzero = nonzero || *p != '0';
    if (digits == 0)
        return false;
    if (*p == 'e' || *p == 'E') {
        p++;
        if (*p == '+' || *p == '-')
            p++;
        if (*p < '0' || *p > '9')
            return false;
        while (*p >= '0' && *p <= '9')
            p++;
    }
    if (!only_blanks(p))
        return false;
    double v = std::strtod(start, nullptr);
    if (!std::isfinite(v) || (v == 0.0 && nonzero))
        return false;
    *value = v;
    return true;
}

// An answer must convert whole and fit the parameter's type; anything else
// is not entered.
bool store_number(sqlvar *entry, const char *text)
{
    switch (entry->sqltype) {
    case QALX_SQL_INTEGER: {
        int v;
        if (!whole_int(text, &v))
            return false;
        std::memcpy(entry->sqldata, &v, sizeof v);
        return true;
    }
    case QALX_SQL_SMALLINT: {
        int v;
        if (!whole_int(text, &v) || v < SHRT_MIN || v > SHRT_MAX)
            return false;
        short s = (short)v;
        std::memcpy(entry->sqldata, &s, sizeof s);
        return true;
    }
    case QALX_SQL_REAL: {
        double d;
        if (!whole_double(text, &d) || std::fabs(d) > FLT_MAX)
            return false;
        float v = (float)d;
        if (v == 0.0f && d != 0.0)
            return false;
        std::memcpy(entry->sqldata, &v, sizeof v);
        return true;
    }
    case QALX_SQL_DOUBLE: {
        double v;
        if (!whole_double(text, &v))
            return false;
        std::memcpy(entry->sqldata, &v, sizeof v);
        return true;
    }
    default:
        return false;
    }
}

// Converted into a value of our own first, so that text the interface
// refuses leaves the parameter as it was. Returns 1, or 0 after the message.
int store_timestamp(sqlvar *entry, const char *text)
{
    QALXdatetime value;
    std::memset(&value, 0, sizeof value);
    const char *why = QALXascii_to_datetime(&value, skip_blanks(text), QALX_DATETIME_FORMAT);
    if (why != nullptr) {
        *entry->sqlind = -1; // as for any value that is not entered
        QALuco_out("Invalid timestamp syntax:%s\n", why);
        return 0;
    }
    std::memcpy(entry->sqldata, &value, sizeof value);
    return 1;
}

// A value that was not entered also takes the old one away: the parameter
// is NULL again, so that the next execute never runs with a value that the
// user meant to replace.
void report_entered(sqlvar *entry, bool entered)
{
    if (entered) {
        *entry->sqlind = 0;
    } else {
        *entry->sqlind = -1;
        QALuco_out("no value entered or value given is incompatible with parameter type\n");
    }
}

// The first word of a line, for an UNKNOWN_TYPE value.
bool store_word(sqlvar *entry, const char *line)
{
    const char *start = skip_blanks(line);
    const char *stop = start;
    while (*stop != '\0' && !is_blank(*stop))
        stop++;
    char word[k_line_size];
    std::size_t n = (std::size_t)(stop - start);
    if (n >= sizeof word)
        n = sizeof word - 1;
    std::memcpy(word, start, n);
    word[n] = '\0';
    return store_text(entry, word);
}

void parm_inline(sqlvar *input_vars, const sqlda *input, const char *rest)
{
    rest = skip_blanks(rest);
    if (*rest == '\0') {
        QALuco_out("parameter number (position) missing\n");
        return;
    }
    int number = -1;
    const char *after = parameter_number(rest, input, &number);
    if (after == nullptr)
        return;
    sqlvar *entry = &input_vars[number];
    switch (entry->sqltype) {
    case QALX_SQL_UNKNOWN:
    case QALX_SQL_CHAR:
    case QALX_SQL_DECIMAL:
        report_entered(entry, store_text(entry, skip_blanks(after)));
        break;
    case QALX_SQL_INTEGER:
    case QALX_SQL_SMALLINT:
    case QALX_SQL_REAL:
    case QALX_SQL_DOUBLE:
        report_entered(entry, store_number(entry, after));
        break;
    case QALX_SQL_TIMESTAMP:
        if (store_timestamp(entry, after))
            report_entered(entry, true);
        break;
    default:
        QALuco_raise(QALE_BAD_TYPE);
    }
}

void parm_prompted(sqlvar *input_vars, const sqlda *input)
{
    char line[k_line_size];
    QALuco_out("Enter parameter number (zero-based position): ");
    QALutl_read_answer(line, sizeof line);
    int number = -1;
    if (parameter_number(line, input, &number) == nullptr)
        return;
    sqlvar *entry = &input_vars[number];
    QALuco_out("Enter parameter value ");
    switch (entry->sqltype) {
    case QALX_SQL_UNKNOWN:
        QALuco_out("(UNKNOWN_TYPE): ");
        break;
    case QALX_SQL_CHAR:
        QALuco_out("(CHAR(%d)): ", entry->sqllen);
        break;
    case QALX_SQL_DECIMAL:
        QALuco_out("(DECIMAL(%d,", entry->sqllen - 3);
        if (entry->sqlscale == QALX_NO_SCALE)
            QALuco_out("*)): ");
        else
            QALuco_out("%d)): ", entry->sqlscale);
        break;
    case QALX_SQL_INTEGER:
        QALuco_out("(INTEGER): ");
        break;
    case QALX_SQL_SMALLINT:
        QALuco_out("(SMALLINT): ");
        break;
    case QALX_SQL_REAL:
        QALuco_out("(REAL): ");
        break;
    case QALX_SQL_DOUBLE:
        QALuco_out("(DOUBLE): ");
        break;
    case QALX_SQL_TIMESTAMP:
        QALuco_out("TIMESTAMP(yyyy-mm-dd:hh24:mm:ss):");
        break;
    default:
        QALuco_raise(QALE_BAD_TYPE);
    }

    switch (entry->sqltype) {
    case QALX_SQL_CHAR:
    case QALX_SQL_DECIMAL: {
        // The line is read through a buffer of the value's size, so the
        // value holds at most sqllen characters; an empty line keeps the old
        // value.
        std::size_t size = QALutl_value_size(entry);
        char *text = static_cast<char *>(std::malloc(size));
        if (text == nullptr)
            QALuco_raise(QALE_NO_MEMORY);
        QALutl_read_answer(text, (int)size);
        bool entered = store_text(entry, text);
        std::free(text);
        report_entered(entry, entered);
        break;
    }
    case QALX_SQL_UNKNOWN:
        QALutl_read_answer(line, sizeof line);
        report_entered(entry, store_word(entry, line));
        break;
    case QALX_SQL_TIMESTAMP:
        QALutl_read_answer(line, sizeof line);
        if (store_timestamp(entry, line))
            report_entered(entry, true);
        break;
    default:
        QALutl_read_answer(line, sizeof line);
        report_entered(entry, store_number(entry, line));
        break;
    }
}

} // namespace

void QALutl_parm(std::intptr_t argument)
{
    const char *line = reinterpret_cast<const char *>(argument);
    QALUCO_TRACE(QALuco_debug_utl, "QALutl_parm(%s)\n", line);
    if (QALutl_get_stmt_id() != 0)
        return;
    sqlda *input = &QALutl_stmts[QALutl_current_stmt].input;
    if (input->sqld <= 0 || input->sqlvar == nullptr) {
        QALuco_out("There are no parameters for this statement\n");
        return;
    }
    const char *rest = line;
    while ((*rest >= 'a' && *rest <= 'z') || (*rest >= 'A' && *rest <= 'Z'))
        rest++;
    if (*rest == '\0')
        parm_prompted(input->sqlvar, input);
    else
        parm_inline(input->sqlvar, input, rest);
    QALUCO_TRACE(QALuco_debug_utl, "QALutl_parm returns\n");
}

void QALutl_show_input_parms(std::intptr_t)
{
    QALUCO_TRACE(QALuco_debug_utl, "QALutl_show_input_parms()\n");
    if (QALutl_get_stmt_id() != 0)
        return;
    const sqlda *input = &QALutl_stmts[QALutl_current_stmt].input;
    QALuco_out("\tParameters for current statement\n");
    QALuco_out("\tPARAM NUMBER\t\tVALUE\n");
    QALuco_out("\t------------\t\t-----\n");
    QALuco_out("\n");
    int count = input->sqlvar == nullptr ? 0 : input->sqld;
    for (int i = 0; i < count; i++) {
        const sqlvar *entry = &input->sqlvar[i];
        QALuco_out("\t%-12d\t\t", i);
        if (*entry->sqlind < 0) {
            QALuco_out("null\n");
            continue;
        }
        const char *data = entry->sqldata;
        int limit = (int)QALutl_value_size(entry) - 1;
        switch (entry->sqltype) {
        case QALX_SQL_UNKNOWN:
        case QALX_SQL_CHAR:
            QALuco_out("'%.*s'\n", limit, data);
            break;
        case QALX_SQL_DECIMAL:
            QALuco_out("%.*s\n", limit, data);
            break;
        case QALX_SQL_INTEGER: {
            int v;
            std::memcpy(&v, data, sizeof v);
            QALuco_out("%d\n", v);
            break;
        }
        case QALX_SQL_SMALLINT: {
            short v;
            std::memcpy(&v, data, sizeof v);
            QALuco_out("%d\n", (int)v);
            break;
        }
        case QALX_SQL_REAL: {
            float v;
            std::memcpy(&v, data, sizeof v);
            QALuco_out("%.7g\n", (double)v);
            break;
        }
        case QALX_SQL_DOUBLE: {
            double v;
            std::memcpy(&v, data, sizeof v);
            QALuco_out("%.15g\n", v);
            break;
        }
        case QALX_SQL_TIMESTAMP: {
            char text[80];
            if (QALXdatetime_to_ascii(data, text, QALX_DATETIME_FORMAT) == 0)
                QALuco_out("%s\n", text);
            else
                QALuco_out("%s\n", QALuco_msg(k_msg_bad_timestamp));
            break;
        }
        default:
            QALuco_out("unknown type: %d\n", entry->sqltype);
            break;
        }
    }
}

void QALutl_show_output_parms(std::intptr_t)
{
    QALUCO_TRACE(QALuco_debug_utl, "QALutl_show_output_parms()\n");
    if (QALutl_get_stmt_id() != 0)
        return;
    QALutl_output_data(&QALutl_stmts[QALutl_current_stmt].output);
}
