// The exit sequence: the end of every run that reaches the command loop.
#include "btc.h"
#include "uco.h"
#include "utl.h"

#include "qal_platform.h"

#include <cstdlib>

namespace {

// The pause before the interface is ended lets asynchronous work that is
// still running settle: it lasts while any is outstanding, at most a second,
// and not at all when none is.
const unsigned k_settle_step_ms = 10;
const unsigned k_settle_limit_ms = 1000;

void settle_async_work()
{
    char all[] = "all";
    sqlvar entry;
    entry.sqldata = all;
    entry.sqlind = nullptr;
    entry.sqltype = QALX_SQL_CHAR;
    entry.sqlnull = 0;
    entry.sqllen = (short)(sizeof all - 1);
    entry.sqlscale = QALX_NO_SCALE;
    entry.sqlname.length = 0;
    entry.sqlname.data[0] = '\0';
    sqlda request;
    request.sqln = 1;
    request.sqld = 1;
    request.sqlvar = &entry;
    for (unsigned waited = 0;; waited += k_settle_step_ms) {
        // No async id in use fails with "unknown"; every one complete is 0,
        // 100 or 201: nothing to wait for either way.
        QALXint_test_completion(&request, 0);
        if (QALXget_sqlcode() != QALX_SQL_NOT_COMPLETE) {
            if (waited == 0)
                QALUCO_TRACE(QALuco_debug_btc, "QALbtc_exit_sequence: no asynchronous work outstanding, no pause\n");
            else
                QALUCO_TRACE(QALuco_debug_btc, "QALbtc_exit_sequence: asynchronous work settled after %u ms\n", waited);
            return;
        }
        if (waited >= k_settle_limit_ms) {
            QALUCO_TRACE(QALuco_debug_btc, "QALbtc_exit_sequence: asynchronous work still running after %u ms\n",
                         waited);
            return;
        }
        if (waited == 0)
            QALUCO_TRACE(QALuco_debug_btc, "QALbtc_exit_sequence: waiting for asynchronous work\n");
        qalplat::sleep_ms(k_settle_step_ms);
    }
}

} // namespace

void QALbtc_settle_output()
{
    FILE *stream = QALbtc_outfp ? QALbtc_outfp : stdout;
    QALuco_note_output(stream, std::fflush(stream));
    if (QALbtc_output_failed)
        QALbtc_exit_sequence(EXIT_OUTPUT_FAILED);
}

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
    settle_async_work();
    QALXterminate();
    if (status == EXIT_OK && QALbtc_script_abandoned)
        status = EXIT_SCRIPT_ABANDONED;
    if (QALbtc_output_failed)
        status = EXIT_OUTPUT_FAILED;
    std::exit(status);
}
