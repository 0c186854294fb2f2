// A stand-in for the database interface used only by the binding tests: it
// exports the 120 entries (or all but one, by the export list it is linked
// with), each of which records its row and returns a value made from it, so a
// test can see which entry a stub reached.
#include "qaldb6.h"

#include <type_traits>

#pragma GCC diagnostic ignored "-Wunused-parameter"
// jmp_buf carries an alignment attribute that a template argument drops.
#pragma GCC diagnostic ignored "-Wignored-attributes"

#if defined(_WIN32)
#define QALFAKE_EXPORT
#else
#define QALFAKE_EXPORT __attribute__((visibility("default")))
#endif

namespace {

int g_last_row;
int g_calls;
char g_cells[QALX_ENTRY_COUNT + 1];

template <typename R>
R result_for(int row)
{
    if constexpr (std::is_pointer_v<R>)
        return reinterpret_cast<R>(&g_cells[row]);
    else
        return static_cast<R>(1000 + row);
}

} // namespace

extern "C" {

QALFAKE_EXPORT int qalfake_last_row(void) { return g_last_row; }
QALFAKE_EXPORT int qalfake_calls(void) { return g_calls; }
QALFAKE_EXPORT void *qalfake_cell(int row) { return &g_cells[row]; }

#define QALX_ENTRY(row, name, ret, params, args, fail)                                                       \
    QALFAKE_EXPORT ret QALXAPI name params                                                                   \
    {                                                                                                        \
        g_last_row = row;                                                                                    \
        ++g_calls;                                                                                           \
        if constexpr (!std::is_void_v<ret>)                                                                  \
            return result_for<ret>(row);                                                                     \
    }
QALX_ENTRIES
#undef QALX_ENTRY

} // extern "C"
