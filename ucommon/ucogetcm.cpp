// The statement reader, the line reader and the hidden (password) reader.
#include "uco.h"
#include "ucoedit.h"

#include "qal_platform.h"

#include <cstring>

namespace {

// fgets, also telling how many bytes it read and whether NUL bytes were
// among them: a NUL byte of the input is stored like any other byte, so the
// length of the text is no guide. The room is filled with newlines first;
// fgets stops after a newline, so the bytes it read hold one at most, as
// their last, and its terminator is the last NUL of the room. False at the
// end of input, or after a read error.
bool read_piece(char *buffer, int size, FILE *stream, std::size_t *length, bool *nul)
{
    *nul = false;
    if (stream != stdin && size > 0) {
        // A file (never edited) is read a part of the room at a time, so
        // that a line costs what it holds rather than the whole room.
        const std::size_t k_part = 256;
        std::size_t n = 0, room = (std::size_t)size - 1;
        bool ended = false; // the input ended (or failed) before the line did
        while (n < room) {
            std::size_t part = room - n < k_part ? room - n : k_part;
            char *p = buffer + n;
            std::memset(p, '\n', part + 1);
            if (std::fgets(p, (int)part + 1, stream) == nullptr) {
                ended = true;
                break;
            }
            std::size_t got = (std::size_t)(static_cast<char *>(std::memchr(p, '\0', part + 1)) - p);
            if (got < part && (got == 0 || p[got - 1] != '\n')) {
                // NUL bytes were read, or the input ended inside this part:
                // the terminator is the last NUL.
                std::size_t last = part;
                while (p[last] != '\0')
                    last--;
                if (last != got)
                    *nul = true;
                got = last;
            }
            n += got;
            if (got > 0 && p[got - 1] == '\n')
                break;
            if (got < part) {
                ended = true;
                break;
            }
        }
        buffer[n] = '\0';
        // As fgets: nothing read at the end of input, or a read error, is
        // no piece.
        if (n == 0 || (ended && std::ferror(stream))) {
            buffer[0] = '\0';
            *nul = false;
            return false;
        }
        *length = n;
        return true;
    }
    std::memset(buffer, '\n', (std::size_t)size);
    if (QALuco_edit_fgets(buffer, size, stream) == nullptr) {
        buffer[0] = '\0';
        return false;
    }
    std::size_t n = (std::size_t)(static_cast<char *>(std::memchr(buffer, '\0', (std::size_t)size)) - buffer);
    if (std::memchr(buffer + n + 1, '\0', (std::size_t)size - n - 1) != nullptr) {
        n = (std::size_t)size - 1; // NUL bytes were read: the terminator is the last one
        while (buffer[n] != '\0')
            n--;
        *nul = true;
    }
    *length = n;
    return true;
}

// Makes the NUL bytes of a piece blanks, so that it can be echoed and
// scanned; true when there were any.
bool blank_nuls(char *piece, std::size_t length)
{
    bool found = false;
    for (std::size_t i = 0; i < length; i++) {
        if (piece[i] == '\0') {
            piece[i] = ' ';
            found = true;
        }
    }
    return found;
}

// A piece is a whole line when it holds the newline, or when the input
// ended after it.
bool whole_line(const char *piece, std::size_t length, FILE *stream)
{
    return (length > 0 && piece[length - 1] == '\n') || std::feof(stream);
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
        std::size_t n = 0;
        bool nul = false;
        if (!read_piece(scratch, sizeof scratch, stream, &n, &nul))
            return;
        if (nul)
            blank_nuls(scratch, n);
        qalplat::oem_to_ansi(scratch);
        if (echo)
            QALuco_out("%s", scratch);
        line_done = whole_line(scratch, n, stream);
        QALuco_scan_text(&scan, scratch);
        if (line_done && (!sql || QALuco_scan_ends(&scan)))
            return;
    }
}

// Ends the reading of a statement that is not run (result -1 or -2): what
// is left of it is read and dropped when skip says so, and nothing of it is
// kept.
int drop_statement(char *buffer, FILE *stream, bool echo, bool line_done, bool classified, bool sql, bool skip,
                   int result)
{
    if (skip) {
        if (!classified)
            sql = QALuco_is_sql_start(buffer, nullptr) != 0;
        skip_statement(stream, echo, line_done, sql, buffer);
    }
    buffer[0] = '\0';
    QALUCO_TRACE(QALuco_debug_btc, "QALbtc_getcmd returns %d\n", result);
    return result;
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

    UcoCleanState clean = {0, 0}; // what the lines cleaned so far leave open
    for (;;) {
        std::size_t room = (std::size_t)size - length;
        if (room < 2)
            return drop_statement(buffer, stream, echo, line_done, classified, sql, true, -1);
        char *piece = buffer + length;
        std::size_t n = 0;
        bool nul = false;
        bool starts_line = line_done;
        if (!read_piece(piece, (int)room, stream, &n, &nul)) {
            QALUCO_TRACE(QALuco_debug_btc, "QALbtc_getcmd returns 0\n");
            return 0;
        }
        line_done = whole_line(piece, n, stream);
        bool unterminated_last = n == 0 || piece[n - 1] != '\n'; // only possible at end of input
        if (nul) {
            // A NUL byte is no text: the line, and the statement it belongs
            // to, is not run. It is echoed with blanks for the NUL bytes.
            blank_nuls(piece, n);
            qalplat::oem_to_ansi(piece);
            if (echo)
                QALuco_out("%s%s", piece, unterminated_last ? "\n" : "");
            return drop_statement(buffer, stream, echo, line_done, classified, sql, !QALbtc_error_abandons_input(), -2);
        }
        // Only the new piece is converted: converting the earlier lines again
        // would change their non-ASCII characters a second time. The echo
        // follows the conversion, because the output routine converts back
        // to OEM; echoed before it, the OEM text would be converted as if it
        // were ANSI.
        qalplat::oem_to_ansi(piece);
        if (echo) {
#ifdef _WIN32
            // The conversion works on a text: what it left is what is shown.
            n = std::strlen(piece);
#endif
            QALuco_out_text(piece, n);
        }

        // The end of input ends a comment on the last line: "help -- done"
        // as a file's last line still runs help.
        int input_ended = line_done && unterminated_last;
        int comment_open = 0;
        char *end;
        if (starts_line) {
            // Only the new line is cleaned: the text before it is clean.
            end = QALuco_clean_piece(buffer, length, &clean, input_ended, &comment_open);
        } else {
            // The rest of a long line: a comment (or its "--") may have
            // begun in the part before, so the text is cleaned as a whole.
            char *open_comment = QALuco_eat_comment(buffer);
            if (open_comment != nullptr && input_ended) {
                *open_comment = '\0';
                open_comment = nullptr;
            }
            end = QALuco_eat_white(buffer);
            comment_open = open_comment != nullptr;
            QALuco_clean_state_of(buffer, &clean);
        }
        length = (std::size_t)(end - buffer);
        if (!line_done)
            continue; // the rest of a long line first

        if (!comment_open && !classified) {
            if (!QALuco_is_sql_start(buffer, nullptr))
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

    QALuco_out_text("\n", 1);
    while (length > 0 && (buffer[length - 1] == ' ' || buffer[length - 1] == ';'))
        buffer[--length] = '\0';
    QALUCO_TRACE(QALuco_debug_btc, "QALbtc_getcmd returns 1\n");
    return 1;
}

char *QALuco_read_line(char *buffer, int size, FILE *stream)
{
    if (size < 1)
        return nullptr;
    std::size_t n = 0;
    bool nul = false;
    if (!read_piece(buffer, size, stream, &n, &nul))
        return nullptr;
    if (n > 0 && buffer[n - 1] == '\n') {
        buffer[--n] = '\0';
    } else if (!std::feof(stream) && !(nul && QALbtc_error_abandons_input())) {
        // An answer longer than the buffer: the rest of the line is not left
        // behind to be read as commands.
        int c;
        while ((c = std::fgetc(stream)) != EOF && c != '\n') {
        }
    }
    if (nul) {
        buffer[0] = '\0';
        QALuco_raise(QALE_NUL_IN_LINE);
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
