// The exit sequence: the end of every run that reaches the command loop.
#include "btc.h"
#include "uco.h"
#include "utl.h"

#include "qal_platform.h"

#include <cstdlib>

void QALbtc_exit_sequence(int status)
{
    QALUCO_TRACE(QALuco_debug_btc, "QALbtc_exit_sequence(%d)\n", status);
    QALuco_out("\n");
    while (QALbtc_in_read_file()) {
        QALbtc_input *node = QALbtc_inputs;
        std::fclose(node->stream);
        QALbtc_inputs = node->below;
        std::free(node->transactions);
        std::free(node);
    }
    if (QALbtc_outfp != nullptr && QALbtc_outfp != stdout) {
        // What is still buffered is written now: a failure shows here.
        QALuco_note_output(QALbtc_outfp, std::fflush(QALbtc_outfp));
        QALuco_note_output(nullptr, std::fclose(QALbtc_outfp) == EOF ? EOF : 0);
    }
    QALbtc_outfp = stdout;
    QALuco_note_output(stdout, std::fflush(stdout));
    qalplat::sleep_ms(1000);
    QALXterminate();
    if (status == EXIT_OK && QALbtc_script_abandoned)
        status = EXIT_SCRIPT_ABANDONED;
    if (QALbtc_output_failed)
        status = EXIT_OUTPUT_FAILED;
    std::exit(status);
}
