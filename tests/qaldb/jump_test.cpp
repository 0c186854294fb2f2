// Recovery points: a raised code reaches the newest armed buffer, buffers
// nest, resetjmp pops, and each thread has a stack of its own. The frames
// between a raise and its buffer hold no objects with destructors.
#include "qaldb_fixture.h"

#include <csetjmp>
#include <thread>

namespace {

volatile int g_depth_reached = 0;

// Raises from a few plain frames down.
void raise_deep(int depth, unsigned code)
{
    g_depth_reached = depth;
    if (depth == 0)
        QALXcom_longjmp(code, __FILE__, __LINE__);
    else
        raise_deep(depth - 1, code);
}

// Arms a buffer, raises `code` from three frames below and returns what
// arrived; the buffer is discarded again.
int catch_one(unsigned code)
{
    jmp_buf *buf = QALXcom_setjmp(__FILE__, __LINE__);
    if (buf == nullptr)
        return 1;
    int got = setjmp(*buf);
    if (got == 0)
        raise_deep(3, code);
    QALXcom_resetjmp(__FILE__, __LINE__);
    return got;
}

int nested_stage(volatile int *stage)
{
    jmp_buf *outer = QALXcom_setjmp(__FILE__, __LINE__);
    int outer_code = setjmp(*outer);
    if (outer_code == 0) {
        jmp_buf *inner = QALXcom_setjmp(__FILE__, __LINE__);
        int inner_code = setjmp(*inner);
        if (inner_code == 0) {
            *stage = 1;
            raise_deep(2, 0x89ce800au); // lands in the inner buffer
        }
        if (inner_code != static_cast<int>(0x89ce800au))
            *stage = -1;
        else
            *stage = 2;
        QALXcom_resetjmp(__FILE__, __LINE__); // pop inner: the next raise goes outward
        raise_deep(1, 0x8a948002u);
    }
    QALXcom_resetjmp(__FILE__, __LINE__);
    return outer_code;
}

int raise_twice_into_kept_buffer()
{
    jmp_buf *buf = QALXcom_setjmp(__FILE__, __LINE__);
    volatile int arrivals = 0;
    int got = setjmp(*buf);
    if (got != 0)
        ++arrivals;
    if (arrivals < 2)
        raise_deep(0, 0x89ce8012u); // a raise leaves the buffer armed
    QALXcom_resetjmp(__FILE__, __LINE__);
    return arrivals;
}

} // namespace

TEST(Jumps, RaisedCodeArrivesThroughSeveralFrames)
{
    EXPECT_EQ(catch_one(0x89ce803au), static_cast<int>(0x89ce803au));
    EXPECT_EQ(g_depth_reached, 0);
    // Code 0 could not be told from the first return of setjmp.
    EXPECT_EQ(catch_one(0), QALX_E_BAD_ARGUMENT);
}

TEST(Jumps, NestedBuffersAndResetPops)
{
    volatile int stage = 0;
    EXPECT_EQ(nested_stage(&stage), QALX_E_SQL);
    EXPECT_EQ(stage, 2);
}

TEST(Jumps, BufferStaysArmedAfterARaise)
{
    EXPECT_EQ(raise_twice_into_kept_buffer(), 2);
}

TEST(Jumps, EachThreadHasItsOwnStack)
{
    jmp_buf *main_buf = QALXcom_setjmp(__FILE__, __LINE__);
    int from_thread = 0;
    std::thread t([&] { from_thread = catch_one(0x89ce8022u); });
    t.join();
    EXPECT_EQ(from_thread, static_cast<int>(0x89ce8022u));
    // The thread's reset did not pop this thread's buffer: the next one is above it.
    jmp_buf *next = QALXcom_setjmp(__FILE__, __LINE__);
    EXPECT_NE(next, main_buf);
    QALXcom_resetjmp(__FILE__, __LINE__);
    QALXcom_resetjmp(__FILE__, __LINE__);
}

TEST(Jumps, StackDepthIsBounded)
{
    int armed = 0;
    while (QALXcom_setjmp(__FILE__, __LINE__) != nullptr && armed < 1000)
        ++armed;
    EXPECT_EQ(armed, 64);
    for (int i = 0; i < armed; ++i)
        QALXcom_resetjmp(__FILE__, __LINE__);
    // Resetting an empty stack is harmless.
    QALXcom_resetjmp(__FILE__, __LINE__);
    EXPECT_EQ(catch_one(0x89ce800au), static_cast<int>(0x89ce800au));
}

TEST(JumpsDeathTest, RaiseWithoutRecoveryPointEndsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(QALXcom_longjmp(0x89ce800au, "here.c", 7), ::testing::ExitedWithCode(1), "no recovery point");
}
