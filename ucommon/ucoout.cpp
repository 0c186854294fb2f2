// Shared state, the output routines, message lookup, raising errors, the
// interface check and trace lines.
#include "uco.h"
#include "ucoedit.h"
#include "utl.h"

#include "qal_platform.h"

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

QALbtc_input *QALbtc_inputs = nullptr;
FILE *QALbtc_outfp = nullptr;
int QALbtc_interactive = 0;
int QALbtc_name_column = 0;
int QALbtc_ignore_errors = 0;
int QALbtc_script_given = 0;
int QALbtc_script_abandoned = 0;
int QALbtc_output_failed = 0;
char QALbtc_stmt[QALBTC_STMT_SIZE];
std::size_t QALbtc_cursor = 0;
char QALbtc_cmd[QALBTC_STMT_SIZE];

QALutl_stmt *QALutl_stmts = nullptr;
int QALutl_stmt_count = 0;
short QALutl_current_stmt = 0;
int QALutl_current_async = -1;

int QALuco_debug_btc = 0;
int QALuco_debug_utl = 0;
int QALuco_debug_uco = 0;
int QALuco_debug_edt = 0;
int QALuco_debug_help = 0;

namespace {

const unsigned k_msg_output_failed = 0x89ce8b13u;

} // namespace

void QALuco_note_output(FILE *stream, int result)
{
    int error = errno;
    if (QALbtc_output_failed || (result == 0 && (stream == nullptr || !std::ferror(stream))))
        return;
    QALbtc_output_failed = 1;
    // The output is what failed, so the report goes to standard error. The
    // message receives the system's reason.
    const char *text = QALuco_msg_or(k_msg_output_failed, "The output could not be written (%s); the run ends.\n");
    std::fprintf(stderr, text, error != 0 ? std::strerror(error) : "write error");
    std::fflush(stderr);
}

namespace {

char out_buffer[QALUCO_OUT_SIZE];
char stdout_buffer[QALUCO_STDOUT_SIZE];

// Formats into a buffer, converts to the OEM code page and writes to
// standard output. A text longer than the buffer is cut, never overrun.
int write_converted(char *buffer, std::size_t size, const char *format, va_list args)
{
    int n = std::vsnprintf(buffer, size, format, args);
    // A runtime whose vsnprintf reports a cut text with -1 may also leave
    // it unterminated; what fits is written either way.
    buffer[size - 1] = '\0';
    qalplat::ansi_to_oem(buffer);
    errno = 0;
    QALuco_note_output(stdout, std::fputs(buffer, stdout) == EOF ? EOF : 0);
    QALuco_edit_output_written();
    if (n < 0)
        return (int)std::strlen(buffer);
    return (std::size_t)n < size ? n : (int)(size - 1);
}

const char not_initialized[] = "Message file not initialized";

// Standard output is converted to the OEM code page; a file is written as is.
int vfout(FILE *stream, const char *format, va_list args)
{
    if (stream == stdout)
        return write_converted(out_buffer, sizeof out_buffer, format, args);
    errno = 0;
    int n = std::vfprintf(stream, format, args);
    QALuco_note_output(stream, n < 0 ? EOF : 0);
    return n;
}

} // namespace

int QALuco_out(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    int n = vfout(QALbtc_outfp ? QALbtc_outfp : stdout, format, args);
    va_end(args);
    return n;
}

namespace {
// Writes as much of the text as the conversion buffer holds to standard
// output, converted to the OEM code page; the count written.
std::size_t put_converted(const char *text, std::size_t n)
{
    std::size_t part = n < sizeof out_buffer - 1 ? n : sizeof out_buffer - 1;
    std::memcpy(out_buffer, text, part);
    out_buffer[part] = '\0';
    qalplat::ansi_to_oem(out_buffer);
    errno = 0;
    QALuco_note_output(stdout, std::fputs(out_buffer, stdout) == EOF ? EOF : 0);
    return part;
}
} // namespace

void QALuco_write(const char *text, std::size_t n)
{
    FILE *stream = QALbtc_outfp ? QALbtc_outfp : stdout;
    if (stream != stdout) {
        errno = 0;
        QALuco_note_output(stream, std::fwrite(text, 1, n, stream) == n ? 0 : EOF);
        return;
    }
    // Through the conversion buffer a piece at a time, as the output
    // routine would have written it.
    while (n > 0) {
        std::size_t part = put_converted(text, n);
        text += part;
        n -= part;
    }
}

void QALuco_out_text(const char *text, std::size_t n)
{
    FILE *stream = QALbtc_outfp ? QALbtc_outfp : stdout;
    if (stream != stdout) {
        errno = 0;
        // The newline after every statement costs less as one character.
        bool written = n == 1 ? std::fputc((unsigned char)text[0], stream) != EOF
                              : std::fwrite(text, 1, n, stream) == n;
        QALuco_note_output(stream, written ? 0 : EOF);
        return;
    }
    // As the output routine: cut where the formatting buffer would cut it.
    put_converted(text, n);
    QALuco_edit_output_written();
}

int QALuco_out_stdout(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    int n = write_converted(stdout_buffer, sizeof stdout_buffer, format, args);
    va_end(args);
    return n;
}

int QALuco_fout(FILE *stream, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    int n = vfout(stream, format, args);
    va_end(args);
    return n;
}

const char *QALuco_msg(unsigned number)
{
    const char *text = QALXcom_umsg(number);
    return text ? text : "";
}

const char *QALuco_msg_or(unsigned number, const char *fallback)
{
    const char *text = QALXcom_umsg(number);
    if (text == nullptr || std::strncmp(text, not_initialized, sizeof not_initialized - 1) == 0)
        return fallback;
    return text;
}

volatile unsigned QALuco_raised_code = 0;

unsigned QALuco_take_raised_code()
{
    unsigned code = QALuco_raised_code;
    QALuco_raised_code = 0;
    return code != 0 ? code : QALE_INTERNAL;
}

void QALuco_raise_at(unsigned code, const char *source, int line)
{
    // Code 0 could not be told from the first return of the recovery point.
    QALuco_raised_code = code != 0 ? code : QALE_INTERNAL;
    QALXcom_longjmp(QALuco_raised_code, source, line);
    // The service returns only when no recovery point is armed.
    QALuco_abort_no_recovery();
}

void QALuco_abort_no_recovery()
{
    std::fflush(stdout);
    std::fprintf(stderr, "qalbatch: no recovery point is available; ending\n");
    std::exit(1);
}

void QALuco_check()
{
    int sqlcode = QALXget_sqlcode();
    if (sqlcode >= 0)
        return;
    QALutl_get_qal_error();
    if (sqlcode == QALX_E_SUPERSCHEMA)
        QALutl_get_ss_error();
    QALuco_raise(QALE_INTERFACE);
}

void QALuco_trace(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    QALXcom_voutput_debug(format, args);
    va_end(args);
}
