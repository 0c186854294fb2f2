// Date-time values and their text forms. A format is made of the fields
// yyyy, mm (month), dd, hh24, hh (also 24-hour), nn (minutes), mi
// (minutes) and ss; every other character must appear as it is.
#include "qal_internal.h"

#include <cstdio>
#include <cstring>

namespace qaldb {
namespace {

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// m must be 1 to 12, since it indexes the table directly; callers check the month before they ask.
int days_in(int y, int m)
{
    static const int d[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leap(y) ? 29 : d[m - 1];
}

// The values other than F_LITERAL also serve as indexes into the array v of datetime_from_text, so
// a new field needs a slot there as well.
enum Field { F_LITERAL, F_YEAR, F_MONTH, F_DAY, F_HOUR, F_MINUTE, F_SECOND };

// Next field of a format at p; advances p.
Field next_field(const char *&p, int &width)
{
    struct Token {
        const char *text;
        Field field;
        int width;
    };
    // The first match wins, so "hh24" must stand before "hh": otherwise "hh24" would give an hour
    // followed by the literal characters "24". "mm" is the month wherever it stands, even after an
    // hour.
    static const Token tokens[] = {{"yyyy", F_YEAR, 4}, {"hh24", F_HOUR, 2}, {"mm", F_MONTH, 2},
                                   {"dd", F_DAY, 2},    {"hh", F_HOUR, 2},   {"nn", F_MINUTE, 2},
                                   {"mi", F_MINUTE, 2}, {"ss", F_SECOND, 2}};
    for (const Token &t : tokens) {
        std::size_t n = std::strlen(t.text);
        bool match = true;
        // The NUL at the end of the format matches no token character, so the comparison stops
        // there and does not read past it.
        for (std::size_t i = 0; i < n; ++i) {
            char c = p[i];
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
            if (c != t.text[i]) {
                match = false;
                break;
            }
        }
        if (match) {
            p += n;
            width = t.width;
            return t.field;
        }
    }
    // For a literal p stays where it is; the caller compares or copies the character and steps
    // over it itself.
    width = 1;
    return F_LITERAL;
}

} // namespace

// Walks format and text side by side, then checks the ranges. out is written only after every
// check has passed, so a failure leaves it unchanged and puts the reason in why.
bool datetime_from_text(const char *text, const char *format, QALXdatetime &out, std::string &why)
{
    if (text == nullptr || format == nullptr) {
        why = "no text or format";
        return false;
    }
    // Indexed by Field. Fields that the format lacks keep these defaults, so "hh24:nn" with
    // "10:30" gives 0001-01-01 10:30:00.
    int v[7] = {0, 1, 1, 0, 0, 0, 0};
    const char *t = text;
    while (*t == ' ' || *t == '\t')
        ++t;
    const char *f = format;
    while (*f) {
        int width = 0;
        const char *before = f;
        Field field = next_field(f, width);
        if (field == F_LITERAL) {
            // Literals compare with case, unlike the field names. At the end of the text *t is
            // NUL, which differs from the format's character, so a text that is too short fails
            // here.
            if (*t != *before) {
                why = std::string("expected '") + *before + "' at \"" + t + "\"";
                return false;
            }
            ++t;
            ++f;
            continue;
        }
        int value = 0, digits = 0;
        // The width limits the digits taken, so fields may follow each other without a separator:
        // "yyyymmdd" splits "20240315" into 2024, 3 and 15. It also keeps value at 9999 or below.
        while (digits < width && *t >= '0' && *t <= '9') {
            value = value * 10 + (*t - '0');
            ++t;
            ++digits;
        }
        // One-digit month, day and time fields are accepted as well.
        if (digits == 0 || (digits < width && (field == F_YEAR))) {
            why = std::string("expected ") + (field == F_YEAR ? "a four-digit year" : "a number") + " at \"" +
                  std::string(t) + "\"";
            return false;
        }
        // When a format names a field twice, the later value replaces the earlier one.
        v[field] = value;
    }
    while (*t == ' ' || *t == '\t')
        ++t;
    if (*t != '\0') {
        why = std::string("unexpected text \"") + t + "\"";
        return false;
    }
    int y = v[F_YEAR], mo = v[F_MONTH], d = v[F_DAY], h = v[F_HOUR], mi = v[F_MINUTE], s = v[F_SECOND];
    if (y < 1 || y > 9999) {
        why = "year out of range";
        return false;
    }
    // The month has to be checked before the day, because days_in looks up its table by month.
    if (mo < 1 || mo > 12) {
        why = "month out of range";
        return false;
    }
    if (d < 1 || d > days_in(y, mo)) {
        why = "day out of range";
        return false;
    }
    if (h > 23 || mi > 59 || s > 59) {
        why = "time out of range";
        return false;
    }
    out.year = static_cast<short>(y);
    out.month = static_cast<unsigned char>(mo);
    out.day = static_cast<unsigned char>(d);
    out.hour = static_cast<unsigned char>(h);
    out.minute = static_cast<unsigned char>(mi);
    out.second = static_cast<unsigned char>(s);
    out.reserved = 0;
    return true;
}

// The order of the tests matters: && stops at a bad month before days_in can index its table with
// it.
static bool valid(const QALXdatetime &v)
{
    return v.year >= 1 && v.year <= 9999 && v.month >= 1 && v.month <= 12 && v.day >= 1 &&
           v.day <= days_in(v.year, v.month) && v.hour <= 23 && v.minute <= 59 && v.second <= 59;
}

// On failure out keeps its old content; on success it is replaced, not appended to.
bool datetime_to_text(const QALXdatetime &v, const char *format, std::string &out)
{
    if (format == nullptr || !valid(v))
        return false;
    out.clear();
    const char *f = format;
    while (*f) {
        int width = 0;
        const char *before = f;
        Field field = next_field(f, width);
        if (field == F_LITERAL) {
            out += *before;
            ++f;
            continue;
        }
        int value = field == F_YEAR ? v.year : field == F_MONTH ? v.month : field == F_DAY ? v.day
                  : field == F_HOUR ? v.hour : field == F_MINUTE ? v.minute : v.second;
        char buf[8];
        // Pads with zeros to the field's width, so March becomes "03" and year 33 "0033". valid
        // has limited the year to four digits, so buf is large enough.
        std::snprintf(buf, sizeof buf, "%0*d", width, value);
        out += buf;
    }
    return true;
}

// Does not check the value. The result has a form that datetime_from_engine_text reads back.
std::string datetime_engine_text(const QALXdatetime &v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", v.year, v.month, v.day, v.hour, v.minute,
                  v.second);
    return buf;
}

// Stored date-times: "YYYY-MM-DD HH:MM:SS" (SQLite's own form), with 'T' or
// ':' between date and time, fractions of a second dropped, or a date alone.
bool datetime_from_engine_text(const char *text, QALXdatetime &out)
{
    if (text == nullptr)
        return false;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, n = 0;
    char sep = 0;
    // %n stores how many characters were read and does not count in the result, so three
    // conversions mean a complete date.
    if (std::sscanf(text, "%4d-%2d-%2d%n", &y, &mo, &d, &n) != 3)
        return false;
    const char *rest = text + n;
    if (*rest != '\0') {
        int m = 0;
        // %c takes the separator itself, as it skips no blanks. All of hour, minute and second are
        // required: "2024-03-15 10:30" is refused.
        if (std::sscanf(rest, "%c%2d:%2d:%2d%n", &sep, &h, &mi, &s, &m) != 4 || (sep != ' ' && sep != 'T' && sep != ':'))
            return false;
        rest += m;
        if (*rest == '.')
            for (++rest; *rest >= '0' && *rest <= '9'; ++rest) {
            }
        // A final Z is accepted but shifts nothing: "2024-03-15T10:20:30.250Z" gives 10:20:30.
        if (*rest != '\0' && *rest != 'Z')
            return false;
    }
    // %2d also reads a sign, and the narrowing wraps a negative number: an hour of -1 becomes 255,
    // which valid refuses.
    QALXdatetime v{static_cast<short>(y), static_cast<unsigned char>(mo), static_cast<unsigned char>(d),
                   static_cast<unsigned char>(h), static_cast<unsigned char>(mi), static_cast<unsigned char>(s), 0};
    if (y < 1 || mo < 1 || mo > 12 || d < 1 || !valid(v))
        return false;
    out = v;
    return true;
}

bool datetime_from_unix_seconds(long long seconds, QALXdatetime &out)
{
    // Civil date of a day number (days since 1970-01-01), proleptic Gregorian.
    long long days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    // days is rounded down, so rest is 0 to 86399 before 1970 too: -1 second gives day -1 and rest
    // 86399, which is 1969-12-31 23:59:59.
    long long rest = seconds - days * 86400;
    // Counts from 0000-03-01 instead. With years that begin in March the leap day is the last day
    // of a year and does not disturb the month arithmetic.
    long long z = days + 719468;
    // An era is 400 years or 146097 days, after which the calendar repeats. The division rounds
    // down for negative z, so doe is 0 to 146096.
    long long era = (z >= 0 ? z : z - 146096) / 146097;
    long long doe = z - era * 146097;
    long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long y = yoe + era * 400;
    long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months counted from March as 0; five months from March on have 153 days. Day 0 (1970-01-01)
    // gives z 719468, era 4, doe 135080, yoe 369, doy 306, mp 10 and d 1.
    long long mp = (5 * doy + 2) / 153;
    long long d = doy - (153 * mp + 2) / 5 + 1;
    long long m = mp < 10 ? mp + 3 : mp - 9;
    // January and February end a year that began in March, so they belong to the next calendar
    // year: in the example 1969 becomes 1970.
    if (m <= 2)
        ++y;
    if (y < 1 || y > 9999)
        return false;
    out.year = static_cast<short>(y);
    out.month = static_cast<unsigned char>(m);
    out.day = static_cast<unsigned char>(d);
    out.hour = static_cast<unsigned char>(rest / 3600);
    out.minute = static_cast<unsigned char>(rest / 60 % 60);
    out.second = static_cast<unsigned char>(rest % 60);
    out.reserved = 0;
    return true;
}

} // namespace qaldb

using namespace qaldb;

extern "C" {

// Converts a text to a date-time value by a format ("yyyy-mm-dd:hh24:nn:ss").
// Returns null on success, else a text that says what is wrong (valid until
// the next call on this thread); the value is then unchanged.
const char *QALXAPI QALXascii_to_datetime(void *datetime, const char *text, const char *format)
{
    // Outlives the call because its characters are what the caller gets back; each thread has its
    // own.
    thread_local std::string why;
    QALXdatetime v{};
    if (datetime == nullptr) {
        why = "no value buffer";
        return why.c_str();
    }
    if (!datetime_from_text(text, format, v, why))
        return why.c_str();
    // Copied bytewise, so the caller's buffer needs no particular alignment.
    std::memcpy(datetime, &v, sizeof v);
    return nullptr;
}

// Writes a date-time value as text by a format into a buffer of at least
// 80 bytes. Returns 0, or QALX_E_DATETIME for an invalid value.
int QALXAPI QALXdatetime_to_ascii(const void *datetime, char *text, const char *format)
{
    if (datetime == nullptr || text == nullptr || format == nullptr)
        return QALX_E_BAD_ARGUMENT;
    QALXdatetime v;
    std::memcpy(&v, datetime, sizeof v);
    std::string s;
    if (!datetime_to_text(v, format, s)) {
        // An invalid value leaves an empty text, whereas a null argument returns above without
        // touching the buffer.
        text[0] = '\0';
        return QALX_E_DATETIME;
    }
    copy_text(text, 80, s);
    return 0;
}

} // extern "C"
