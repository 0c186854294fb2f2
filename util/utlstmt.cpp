// What the statement commands share: describing a statement into a
// descriptor, emptying descriptors, and reading the text of prep and
// execimm. (The id prompts are in utlids.cpp.)
#include "uco.h"
#include "utl.h"
#include "utlstmt.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

int QALutl_scan_int(const char *text, int *value, const char **end)
{
    const char *p = text;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')
        p++;
    const char *digits = p;
    if (*digits == '+' || *digits == '-')
        digits++;
    if (*digits < '0' || *digits > '9')
        return 0;
    errno = 0;
    char *stop = nullptr;
    long v = std::strtol(p, &stop, 10);
    if (errno == ERANGE || v < INT_MIN || v > INT_MAX)
        return 0;
    *value = (int)v;
    if (end != nullptr)
        *end = stop;
    return 1;
}

std::size_t QALutl_value_size(const sqlvar *entry)
{
    std::size_t len = entry->sqllen > 0 ? (std::size_t)entry->sqllen : 0;
    std::size_t natural = 1;
    switch (entry->sqltype) {
    case QALX_SQL_CHAR:
    case QALX_SQL_DECIMAL:
        return len + 1; // text and its terminator
    case QALX_SQL_INTEGER:
        natural = sizeof(int);
        break;
    case QALX_SQL_SMALLINT:
        natural = sizeof(short);
        break;
    case QALX_SQL_REAL:
        natural = sizeof(float);
        break;
    case QALX_SQL_DOUBLE:
        natural = sizeof(double);
        break;
    case QALX_SQL_TIMESTAMP:
        natural = sizeof(QALXdatetime);
        break;
    default:
        break;
    }
    return len > natural ? len : natural;
}

void QALutl_clear_sqlda(sqlda *descriptor)
{
    if (descriptor->sqlvar != nullptr) {
        for (int i = 0; i < descriptor->sqln; i++) {
            std::free(descriptor->sqlvar[i].sqldata);
            std::free(descriptor->sqlvar[i].sqlind);
        }
        std::free(descriptor->sqlvar);
    }
    descriptor->sqlvar = nullptr;
    descriptor->sqln = 0;
    descriptor->sqld = 0;
}

void QALutl_describe(short id, sqlda *descriptor, int which)
{
    QALUCO_TRACE(QALuco_debug_utl, "describe(%d, %d)\n", id, which);
    QALXint_describe(id, descriptor, which);
    QALuco_check();
    if (descriptor->sqld <= 0) {
        descriptor->sqld = 0;
        return;
    }
    short count = descriptor->sqld;
    sqlvar *entries = static_cast<sqlvar *>(std::calloc((std::size_t)count, sizeof(sqlvar)));
    if (entries == nullptr) {
        QALutl_clear_sqlda(descriptor);
        QALuco_raise(QALE_NO_MEMORY);
    }
    descriptor->sqlvar = entries;
    descriptor->sqln = count;
    QALXint_describe(id, descriptor, which);
    if (QALXget_sqlcode() < 0)
        QALutl_clear_sqlda(descriptor);
    QALuco_check();
    // The second describe may not report more entries than were allocated.
    if (descriptor->sqld > descriptor->sqln)
        descriptor->sqld = descriptor->sqln;
    for (int i = 0; i < descriptor->sqln; i++) {
        sqlvar *entry = &descriptor->sqlvar[i];
        entry->sqldata = static_cast<char *>(std::calloc(1, QALutl_value_size(entry)));
        entry->sqlind = static_cast<int *>(std::malloc(sizeof(int)));
        if (entry->sqldata == nullptr || entry->sqlind == nullptr) {
            QALutl_clear_sqlda(descriptor);
            QALuco_raise(QALE_NO_MEMORY);
        }
        *entry->sqlind = -1;
        entry->sqlnull = 1;
    }
    QALUCO_TRACE(QALuco_debug_utl, "describe returns (%d entries)\n", descriptor->sqld);
}

void QALutl_clear_all_util_stmts()
{
    QALUCO_TRACE(QALuco_debug_utl, "QALutl_clear_all_util_stmts()\n");
    for (int i = 0; i < QALutl_stmt_count && QALutl_stmts != nullptr; i++) {
        if (QALutl_stmts[i].id != i)
            continue;
        QALutl_clear_sqlda(&QALutl_stmts[i].input);
        QALutl_clear_sqlda(&QALutl_stmts[i].output);
        QALutl_stmts[i].id = -1;
    }
}

void QALutl_read_answer(char *buffer, int size)
{
    std::fflush(QALbtc_outfp ? QALbtc_outfp : stdout);
    if (QALuco_read_line(buffer, size, QALbtc_current_input()) == nullptr)
        buffer[0] = '\0';
}

void QALutl_print_async_id(int id)
{
    QALuco_out("\nThe async id for this statement is %d\n", id);
}

namespace {

// The statement text from a read file, read as it stands (no echo, no
// comment removal, no white-space compaction): leading blank space skipped,
// then everything up to the ';' that ends it. A ';' inside a quoted string
// belongs to the text. Returns 1 with the text, 0 at the end of the file, -1
// when the text does not fit (the rest of it has been read and dropped), -2
// when it holds a NUL byte (read and dropped too, unless the error abandons
// the file: an endless run of NUL bytes would never end).
int read_file_text(FILE *stream, char *buffer, std::size_t size)
{
    bool nul = false;
    int c;
    do {
        c = std::fgetc(stream);
    } while (c == ' ' || c == '\t' || c == '\n' || c == '\r');

    std::size_t length = 0;
    bool quoted = false;
    bool overflow = false;
    while (c != EOF && (quoted || c != ';')) {
        if (c == '\0') {
            nul = true;
            if (QALbtc_error_abandons_input()) {
                buffer[0] = '\0';
                return -2;
            }
        }
        if (c == '\'')
            quoted = !quoted; // '' inside a string closes and reopens it
        if (length + 1 < size)
            buffer[length++] = (char)c;
        else
            overflow = true;
        c = std::fgetc(stream);
    }
    buffer[length] = '\0';
    if (c == EOF)
        return 0;
    // The line break after the ';' belongs to the statement; anything else
    // on that line is left for the next command.
    c = std::fgetc(stream);
    if (c == '\r')
        c = std::fgetc(stream);
    if (c != '\n' && c != EOF)
        std::ungetc(c, stream);
    if (nul) {
        buffer[0] = '\0';
        return -2;
    }
    if (overflow) {
        buffer[0] = '\0';
        return -1;
    }
    return 1;
}

} // namespace

int QALutl_read_statement_text(char *buffer)
{
    buffer[0] = '\0';
    if (!QALbtc_in_read_file()) {
        int got = QALbtc_getcmd(buffer, QALUTL_PREP_SIZE, stdin);
        if (got == -2)
            QALuco_raise(QALE_NUL_IN_LINE);
        if (got < 0)
            QALuco_raise(QALE_TOO_LONG);
        if (got == 0)
            QALbtc_exit_sequence(0); // the end of standard input ends the run, as at the prompt
        return 1;
    }
    int got = read_file_text(QALbtc_current_input(), buffer, QALUTL_PREP_SIZE);
    if (got == -2)
        QALuco_raise(QALE_NUL_IN_LINE);
    if (got < 0)
        QALuco_raise(QALE_TOO_LONG);
    if (got == 0) {
        // The file ended inside the statement: it is not run, and the file
        // is done with, as when any statement is cut off by the end of file.
        buffer[0] = '\0';
        QALutl_stop_read(2);
        return 0;
    }
    return 1;
}
