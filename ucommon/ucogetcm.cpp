// The statement reader, the line reader and the hidden (password) reader.
#include "uco.h"
#include "ucoedit.h"

#include "qal_platform.h"

#include <cstring>

namespace {

// The interface's own ASCII rules (QALXcom_isspace, _isupper, _tolower),
// written here: every statement read tests its first characters, and a call
// through the binding for each one cost more than the rest of the test.
int cc_space(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
int cc_upper(int c) { return c >= 'A' && c <= 'Z'; }
int cc_lower(int c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }
const UcoCharClass interface_chars = {cc_space, cc_upper, cc_lower};

#ifdef _WIN32
void lock_stream(FILE *stream) { _lock_file(stream); }
void unlock_stream(FILE *stream) { _unlock_file(stream); }
int read_byte(FILE *stream) { return _getc_nolock(stream); }
#else
void lock_stream(FILE *stream) { flockfile(stream); }
void unlock_stream(FILE *stream) { funlockfile(stream); }
int read_byte(FILE *stream) { return getc_unlocked(stream); }
#endif

// fgets, also telling how many bytes it read: a NUL byte of the input is
// stored like any other byte, so the length of the text is no guide. The
// room is filled with newlines first; fgets stops after a newline, so the
// bytes it read hold one at most, as their last, and its terminator is the
// last NUL of the room. False at the end of input.
bool read_piece(char *buffer, int size, FILE *stream, std::size_t *length)
{
    if (stream != stdin && size > 0) {
        // A file (never edited) is read byte by byte under one lock, which
        // counts the bytes as it goes instead of filling and searching the
        // whole room for every line.
        std::size_t n = 0, room = (std::size_t)size - 1;
        int c = EOF;
        lock_stream(stream);
        while (n < room && (c = read_byte(stream)) != EOF) {
            buffer[n++] = (char)c;
            if (c == '\n')
                break;
        }
        unlock_stream(stream);
        buffer[n] = '\0';
        // As fgets: nothing read at the end of input, or a read error, is
        // no piece.
        if (n == 0 || (c == EOF && std::ferror(stream))) {
            buffer[0] = '\0';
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
        if (!read_piece(scratch, sizeof scratch, stream, &n))
            return;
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
            sql = QALuco_is_sql_start(buffer, &interface_chars) != 0;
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

    for (;;) {
        std::size_t room = (std::size_t)size - length;
        if (room < 2)
            return drop_statement(buffer, stream, echo, line_done, classified, sql, true, -1);
        char *piece = buffer + length;
        std::size_t n = 0;
        if (!read_piece(piece, (int)room, stream, &n)) {
            QALUCO_TRACE(QALuco_debug_btc, "QALbtc_getcmd returns 0\n");
            return 0;
        }
        line_done = whole_line(piece, n, stream);
        bool unterminated_last = n == 0 || piece[n - 1] != '\n'; // only possible at end of input
        if (blank_nuls(piece, n)) {
            // A NUL byte is no text: the line, and the statement it belongs
            // to, is not run. It is echoed with blanks for the NUL bytes.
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
    std::size_t n = 0;
    if (!read_piece(buffer, size, stream, &n))
        return nullptr;
    bool nul = std::memchr(buffer, '\0', n) != nullptr;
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
