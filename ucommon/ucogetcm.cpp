// The statement reader, the line reader and the hidden (password) reader.
#include "uco.h"
#include "ucoedit.h"

#include "qal_platform.h"

#include <cstring>

namespace {

int cc_space(int c) { return QALXcom_isspace(c); }
int cc_upper(int c) { return QALXcom_isupper(c); }
int cc_lower(int c) { return QALXcom_tolower(c); }
const UcoCharClass interface_chars = {cc_space, cc_upper, cc_lower};

// A piece read by fgets is a whole line when it holds the newline, or when
// the input ended after it.
bool whole_line(const char *piece, FILE *stream)
{
    std::size_t n = std::strlen(piece);
    return (n > 0 && piece[n - 1] == '\n') || std::feof(stream);
}

// After a statement that does not fit its buffer, the rest of it is read and
// dropped, so that its tail is not taken for new commands: the rest of the
// current line and, for an SQL statement, every line up to the one that ends
// it. The end is decided on the whole text, the part already gathered
// included, exactly as the reader would have decided it: a piece cleaned on
// its own would lose a string (or a comment) that began before it.
void skip_statement(FILE *stream, bool echo, bool line_done, bool sql, const char *gathered)
{
    static char scratch[QALBTC_STMT_SIZE];
    UcoStmtScan scan = {};
    QALuco_scan_text(&scan, gathered);
    if (line_done && !sql)
        return;
    for (;;) {
        if (QALuco_edit_fgets(scratch, sizeof scratch, stream) == nullptr)
            return;
        qalplat::oem_to_ansi(scratch);
        if (echo)
            QALuco_out("%s", scratch);
        line_done = whole_line(scratch, stream);
        QALuco_scan_text(&scan, scratch);
        if (line_done && (!sql || QALuco_scan_ends(&scan)))
            return;
    }
}

} // namespace

int QALbtc_getcmd(char *buffer, int size, FILE *stream)
{
    QALUCO_TRACE(QALuco_debug_btc, "QALbtc_getcmd(%d)\n", size);
    bool echo = !(QALbtc_interactive && stream == stdin);
    bool classified = false;
    bool sql = false;
    bool line_done = true; // the last piece read finished its line
    std::size_t length = 0;
    buffer[0] = '\0';

    for (;;) {
        std::size_t room = (std::size_t)size - length;
        if (room < 2) {
            if (!classified)
                sql = QALuco_is_sql_start(buffer, &interface_chars) != 0;
            skip_statement(stream, echo, line_done, sql, buffer);
            buffer[0] = '\0';
            QALUCO_TRACE(QALuco_debug_btc, "QALbtc_getcmd returns -1\n");
            return -1;
        }
        char *piece = buffer + length;
        if (QALuco_edit_fgets(piece, (int)room, stream) == nullptr) {
            piece[0] = '\0';
            QALUCO_TRACE(QALuco_debug_btc, "QALbtc_getcmd returns 0\n");
            return 0;
        }
        line_done = whole_line(piece, stream);
        bool unterminated_last = std::strchr(piece, '\n') == nullptr; // only possible at end of input
        // Only the new piece is converted: converting the earlier lines again
        // would change their non-ASCII characters a second time. The echo
        // follows the conversion, because the output routine converts back
        // to OEM; echoed before it, the OEM text would be converted as if it
        // were ANSI.
        qalplat::oem_to_ansi(piece);
        if (echo)
            QALuco_out("%s", piece);

        char *open_comment = QALuco_eat_comment(buffer);
        if (open_comment != nullptr && line_done && unterminated_last) {
            // The input ended inside the comment, so the end of input ends
            // it: "help -- done" as a file's last line still runs help.
            *open_comment = '\0';
            open_comment = nullptr;
        }
        char *end = QALuco_eat_white(buffer);
        length = (std::size_t)(end - buffer);
        if (!line_done)
            continue; // the rest of a long line first

        if (open_comment == nullptr && !classified) {
            if (!QALuco_is_sql_start(buffer, &interface_chars))
                break;
            classified = true;
            sql = true;
        }
        // The line's newline became the final blank, so ';' two places
        // before the end closes the statement. A last line without a newline
        // closes it with ';' as its very last character.
        if ((length >= 2 && buffer[length - 2] == ';') ||
            (unterminated_last && length >= 1 && buffer[length - 1] == ';'))
            break;
    }

    QALuco_out("\n");
    while (length > 0 && (buffer[length - 1] == ' ' || buffer[length - 1] == ';'))
        buffer[--length] = '\0';
    QALUCO_TRACE(QALuco_debug_btc, "QALbtc_getcmd returns 1\n");
    return 1;
}

char *QALuco_read_line(char *buffer, int size, FILE *stream)
{
    if (size < 1)
        return nullptr;
    if (std::fgets(buffer, size, stream) == nullptr) {
        buffer[0] = '\0';
        return nullptr;
    }
    std::size_t n = std::strlen(buffer);
    if (n > 0 && buffer[n - 1] == '\n') {
        buffer[--n] = '\0';
    } else if (!std::feof(stream)) {
        // An answer longer than the buffer: the rest of the line is not left
        // behind to be read as commands.
        int c;
        while ((c = std::fgetc(stream)) != EOF && c != '\n') {
        }
    }
    if (n > 0 && buffer[n - 1] == '\r')
        buffer[--n] = '\0';
    qalplat::oem_to_ansi(buffer);
    return buffer;
}

namespace {

int stdin_key(void *)
{
    int c = std::fgetc(stdin);
    if (c == EOF)
        return -1;
    return c == '\n' ? '\r' : c;
}

int console_key(void *)
{
    return qalplat::read_key_noecho();
}

} // namespace

void QALuco_read_password(const char *prompt, char *buffer, int size)
{
    int (*next_key)(void *) = QALXget_platform() == 1 ? stdin_key : console_key;
    if (next_key == console_key)
        qalplat::hidden_input_begin();
    if (prompt != nullptr && prompt[0] != '\0')
        QALuco_out_stdout("%s", prompt);
    std::fflush(stdout);
    int truncated = 0;
    QALuco_password_keys(next_key, nullptr, buffer, size, &truncated);
    qalplat::hidden_input_end();
    if (truncated)
        QALuco_out_stdout("\nMaximum password length (%d) exceeded, truncating to %d characters", size - 1, size - 1);
    QALuco_out_stdout("\n");
}
