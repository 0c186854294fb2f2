// Numbers of the row listing: the text of printf's "%.15g" and "%.7g"
// without a format to scan for every value.
#include "uco_pure.h"

#include <charconv>
#include <cmath>
#include <cstdio>

std::size_t QALuco_format_real(char *out, double value, int precision)
{
    if (std::isfinite(value)) {
        // The general form with a precision is defined as printf's %g.
        std::to_chars_result r =
            std::to_chars(out, out + QALUCO_REAL_TEXT_SIZE - 1, value, std::chars_format::general, precision);
        if (r.ec == std::errc()) {
            *r.ptr = '\0';
            return (std::size_t)(r.ptr - out);
        }
    }
    // Infinities and NaNs as the runtime spells them.
    int n = std::snprintf(out, QALUCO_REAL_TEXT_SIZE, "%.*g", precision, value);
    return n < 0 ? 0 : (std::size_t)n < QALUCO_REAL_TEXT_SIZE ? (std::size_t)n : QALUCO_REAL_TEXT_SIZE - 1;
}
