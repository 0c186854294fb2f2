// Recovery points: a per-thread stack of jump buffers.
//
// Rule for callers (the client is C++): QALXcom_longjmp leaves every frame
// between the raise and the newest armed buffer without running destructors.
// No object with a non-trivial destructor may be alive in those frames, and
// the frame that armed the buffer must still be running; discard the buffer
// with QALXcom_resetjmp before that frame returns. A raise does not discard
// the buffer: the handler that it reaches decides (QALXcom_resetjmp, or keep
// it armed for the next raise).
#include "qal_internal.h"

#include <cstdio>
#include <cstdlib>

namespace {

struct JumpFrame {
    jmp_buf env;
    const char *source;
    int line;
};

// Fixed storage: the addresses handed out must not move while armed.
const int k_max_frames = 64;
thread_local JumpFrame t_frames[k_max_frames];
thread_local int t_depth = 0;

[[noreturn]] void no_recovery_point(unsigned code, const char *what, const char *source, int line)
{
    std::fprintf(stderr, "qaldb6: %s at %s:%d with no recovery point armed (code 0x%08x)\n", what,
                 source ? source : "?", line, code);
    std::fflush(stderr);
    std::exit(EXIT_FAILURE);
}

} // namespace

std::vector<qaldb::RecoveryPoint> qaldb::armed_recovery_points()
{
    std::vector<RecoveryPoint> points;
    for (int i = 0; i < t_depth; ++i)
        points.push_back(RecoveryPoint{t_frames[i].source ? t_frames[i].source : "?", t_frames[i].line});
    return points;
}

extern "C" {

// Arms a new recovery point and returns its jump buffer, which the caller
// must pass to setjmp at once. Null when 64 are already armed.
jmp_buf *QALXAPI QALXcom_setjmp(const char *source, int line)
{
    if (t_depth >= k_max_frames) {
        qaldb::debug_line(qaldb::DBG_API, "QALXcom_setjmp(%s, %d): stack full\n", source ? source : "?", line);
        return nullptr;
    }
    JumpFrame &f = t_frames[t_depth++];
    f.source = source;
    f.line = line;
    qaldb::debug_line(qaldb::DBG_API, "QALXcom_setjmp(%s, %d) depth %d\n", source ? source : "?", line, t_depth);
    return &f.env;
}

// Raises a code to the newest armed recovery point: its setjmp returns the
// code. Code 0 (which setjmp could not tell from the first return) arrives
// as QALX_E_BAD_ARGUMENT. With no recovery point armed the process ends with
// a message on stderr and exit status 1.
void QALXAPI QALXcom_longjmp(unsigned int code, const char *source, int line)
{
    if (t_depth <= 0)
        no_recovery_point(code, "error raised", source, line);
    if (code == 0)
        code = static_cast<unsigned>(QALX_E_BAD_ARGUMENT);
    qaldb::debug_line(qaldb::DBG_API, "QALXcom_longjmp(0x%08x, %s, %d) to %s:%d\n", code, source ? source : "?",
                      line, t_frames[t_depth - 1].source ? t_frames[t_depth - 1].source : "?",
                      t_frames[t_depth - 1].line);
    longjmp(t_frames[t_depth - 1].env, static_cast<int>(code));
}

// Discards the newest recovery point. With none armed it does nothing but
// note it in the debug output.
void QALXAPI QALXcom_resetjmp(const char *source, int line)
{
    if (t_depth <= 0) {
        qaldb::debug_line(qaldb::DBG_API, "QALXcom_resetjmp(%s, %d): no recovery point\n", source ? source : "?", line);
        return;
    }
    --t_depth;
    qaldb::debug_line(qaldb::DBG_API, "QALXcom_resetjmp(%s, %d) depth %d\n", source ? source : "?", line, t_depth);
}

} // extern "C"
