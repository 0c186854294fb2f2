// Validation of an error code typed by the user (decimal, octal or hex).
#include "uco_pure.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

bool all_of(const char *p, const char *set)
{
    if (*p == '\0')
        return false;
    for (; *p != '\0'; p++)
        if (std::strchr(set, *p) == nullptr)
            return false;
    return true;
}

} // namespace

int QALuco_valid_code(char *text, int *code)
{
    if (text == nullptr || *text == '\0')
        return 0;
    char *p = text;
    while (*p == ' ' || *p == '\t')
        p++;
    if (*p == '\0')
        return 0;
    char *end = p + std::strlen(p);
    while (end > p && (end[-1] == ' ' || end[-1] == '\t'))
        *--end = '\0';

    const char *digits = (*p == '-') ? p + 1 : p;
    bool shaped;
    if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        shaped = all_of(digits + 2, "0123456789abcdefABCDEF");
    else if (digits[0] == '0')
        shaped = digits[1] == '\0' || all_of(digits + 1, "01234567");
    else
        shaped = all_of(digits, "0123456789");
    if (!shaped)
        return 0;

    // Codes are 32-bit words written either signed (-1982955510) or as their
    // bit pattern (0x89ce800a); a 32-bit long cannot hold the latter, so the
    // conversion is done wide and then folded to 32 bits.
    errno = 0;
    char *stop = nullptr;
    long long value = std::strtoll(p, &stop, 0);
    if (errno != 0 || stop == p || *stop != '\0')
        return 0;
    if (value < -2147483648LL || value > 4294967295LL)
        return 0;
    *code = (int)(unsigned int)(unsigned long long)value;
    return 1;
}
