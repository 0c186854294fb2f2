// qalbatch: start-up, the command loop with its recovery, and the exit
// sequence.
#include "btc.h"
#include "uco.h"
#include "ucoedit.h"
#include "utl.h"

#include "qal_dld.h"
#include "qal_platform.h"

#include <clocale>
#include <cstdlib>
#include <cstring>

namespace {

const char version_text[] = "05.03.01.25";

void usage()
{
    QALuco_out("%s", QALuco_msg(0x89ce9d7bu));
    QALuco_out_stdout("\n");
    static const unsigned lines[] = {0x89ce9d83u, 0x89ce9d8bu, 0x89ce9d93u, 0x89ce9d9bu, 0x89ce9da3u, 0x89ce9dabu};
    for (unsigned line : lines)
        QALuco_out("%s", QALuco_msg(line));
}

void open_output_file(const char *name)
{
    FILE *stream = std::fopen(name, "w");
    if (stream == nullptr)
        QALuco_raise(QALE_OPEN_OUTPUT);
    QALbtc_outfp = stream;
}

void QALbtc_init()
{
    QALUCO_TRACE(QALuco_debug_btc, "QALbtc_init()\n");
    QALXinitialize(std::getenv("QAL_LANGUAGE"));
    QALuco_check();

    QALbtc_input *bottom = static_cast<QALbtc_input *>(std::calloc(1, sizeof(QALbtc_input)));
    if (bottom == nullptr)
        QALuco_raise(QALE_NO_MEMORY);
    bottom->stream = stdin;
    QALbtc_inputs = bottom;

    QALXparameters parameters;
    std::memset(&parameters, 0, sizeof parameters);
    QALXget_parameters(&parameters);
    QALuco_check();
    int count = parameters.max_statements > 0 ? parameters.max_statements : 0;
    if (count > 0) {
        QALutl_stmts = static_cast<QALutl_stmt *>(std::calloc((std::size_t)count, sizeof(QALutl_stmt)));
        if (QALutl_stmts == nullptr)
            QALuco_raise(QALE_NO_MEMORY);
        for (int i = 0; i < count; i++)
            QALutl_stmts[i].id = -1;
    }
    QALutl_stmt_count = count;
    QALUCO_TRACE(QALuco_debug_btc, "QALbtc_init returns\n");
}

// Start-up steps after the recovery point is armed. Returns -1 when the
// command loop is to run, otherwise the exit status.
int start_up(int argc, char **argv)
{
    static const UcoFlag startup_flags[] = {
        {"btc", 3, &QALuco_debug_btc},
        {"utl", 3, &QALuco_debug_utl},
    };
    QALuco_initialize_debug(startup_flags, 2);
    QALuco_initialize_ums(7);
    QALUCO_TRACE(QALuco_debug_btc, "main: start-up\n");

    QALbtc_interactive = argc == 1;

    const char *script = nullptr, *output = nullptr, *debug = nullptr;
    int version = 0;
    UcoGetopt options = {1, 0, nullptr};
    int letter;
    while ((letter = QALuco_getopt(&options, argc, argv, "i:o:Vtd:?")) != -1) {
        QALUCO_TRACE(QALuco_debug_uco, "QALuco_getopt returns %c (%s)\n", letter,
                     options.argument ? options.argument : "");
        switch (letter) {
        case 'V':
            if (version++) {
                usage();
                return EXIT_FAILED;
            }
            break;
        case 'i':
            if (script) {
                usage();
                return EXIT_FAILED;
            }
            script = options.argument;
            break;
        case 'o':
            if (output) {
                usage();
                return EXIT_FAILED;
            }
            output = options.argument;
            break;
        case 'd':
            debug = options.argument;
            break;
        case 't':
            QALbtc_name_column = 1;
            break;
        default:
            usage();
            return EXIT_FAILED;
        }
    }
    if (options.index < argc) {
        usage();
        return EXIT_FAILED;
    }
    if (version) {
        if (script || output) {
            usage();
            return EXIT_FAILED;
        }
        QALuco_out("%s", QALuco_msg(0x89ce80fbu));
        QALuco_out(QALuco_msg(0x89ce9d73u), version_text);
        return EXIT_FAILED;
    }

    if (output)
        open_output_file(output);
    QALbtc_init();
    if (script) {
        QALbtc_script_given = 1;
        QALutl_read(reinterpret_cast<std::intptr_t>(script));
        QALbtc_inputs->from_option = 1;
    }
    if (debug)
        QALXint_process_debug_no_output(debug);
    std::setlocale(LC_ALL, "");
    return -1;
}

void report_loop_error(unsigned code)
{
    if (code == QALE_INTERFACE)
        QALutl_report_pending_errors();
    else
        QALuco_error_box(QALbtc_outfp, nullptr, 0, 0x89ce9a2bu, 0, code, QALbtc_cmd, 0, 1);
}

void flush_output()
{
    FILE *stream = QALbtc_outfp ? QALbtc_outfp : stdout;
    QALuco_note_output(stream, std::fflush(stream));
}

} // namespace

int main(int argc, char **argv)
{
    if (QALdld_is_dload_done() != 0)
        return EXIT_FAILED;
    QALbtc_outfp = stdout;

    unsigned code = 0;
    QALUCO_ARM(code);
    if (code != 0) {
        QALUCO_DISARM();
        if (code == QALE_INTERFACE)
            QALutl_report_pending_errors();
        else
            QALuco_error_box(QALbtc_outfp, nullptr, 0, 0x89ce9a2bu, 0, code, QALbtc_cmd, 0, 1);
        QALuco_out("%s", QALuco_msg_or(0x89ce9a33u, "QAL Batch Utility could not initialize... Bye\n"));
        flush_output();
        return EXIT_FAILED;
    }
    int status = start_up(argc, argv);
    QALUCO_DISARM();
    if (status >= 0) {
        flush_output();
        return status;
    }

    QALUCO_ARM(code);
    if (code != 0) {
        QALUCO_TRACE(QALuco_debug_btc, "main: recovering from 0x%x\n", code);
        if (QALbtc_in_read_file() && !QALbtc_ignore_errors)
            QALutl_stop_read(3);
        report_loop_error(code);
        code = 0;
    }
    // The output is held back and written before any command that can
    // reach beyond this process (QALbtc_settle_output, called by the
    // dispatch and the SQL path), so that a failing output (a full disk)
    // ends the run before a command whose effects it could not report. It
    // is written after every command where someone may be waiting for it:
    // on a terminal, or for a writer of standard input that waits for the
    // answer before it sends more.
    static bool output_watched = qalplat::stream_is_terminal(QALbtc_outfp);
    static bool input_may_wait = !qalplat::stream_is_disk_file(stdin);
    for (;;) {
        // A write that failed while the output was held ends the run here.
        if (QALbtc_output_failed)
            QALbtc_exit_sequence(EXIT_OUTPUT_FAILED);
        if (output_watched || (input_may_wait && !QALbtc_in_read_file()))
            QALbtc_settle_output();
        if (QALbtc_interactive && !QALbtc_in_read_file()) {
            QALuco_out("qal> ");
            flush_output();
            QALuco_edit_prompt_shown("qal> ");
        }
        if (QALbtc_script_given && !QALbtc_in_read_file())
            break;
        QALutl_command();
    }
    QALbtc_exit_sequence(EXIT_OK);
}
