// ft_keys.cpp - the one table of description keys (describe prints by it,
// build reads by it), value formatting and parsing, and the status names.
#include "formtool.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// The FT_I32 rows of the font table write an int32_t straight into LONG members.
static_assert(sizeof(LONG) == 4, "font values are read as 32-bit integers");

// Each macro makes a table row whose accessor turns a record pointer into the address of one
// member. The casts check nothing: a table must be used with its own record type, and the kind
// must match the member's width and sign, because values are read and written through it.
#define FORM(key, kind, member) {key, kind, [](void *r) -> void * { return &((Form *)r)->member; }}
#define GAD(key, kind, member) {key, kind, [](void *r) -> void * { return &((Gadget *)r)->member; }}
// Takes the gadget, not its extension, and goes through fk_ext. The row is therefore valid only
// for a gadget whose extension is a T, which holds when the table comes from ft_type_keys for that
// gadget's own type.
#define EXT(key, kind, T, member) {key, kind, [](void *r) -> void * { return &fk_ext<T>((Gadget *)r)->member; }}
#define FONT(key, kind, member) {key, kind, [](void *r) -> void * { return &((LOGFONTA *)r)->member; }}
// Every table needs this last row, since the loops stop at the null name and have no other bound.
#define END {nullptr, FT_I32, nullptr}

// The order of rows here is the order of lines in a description; build finds keys by name and does
// not depend on it.
const FtKey ft_form_keys[] = {
    FORM("title", FT_STR, title),
    FORM("collapsed_title", FT_STR, collapsed_title),
    FORM("attributes", FT_HEX, attributes),
    FORM("window_level", FT_I32, window_level),
    FORM("x_low", FT_I16, x_low),
    FORM("y_low", FT_I16, y_low),
    FORM("x_high", FT_I16, x_high),
    FORM("y_high", FT_I16, y_high),
    FORM("orig_width", FT_I16, orig_width),
    FORM("orig_height", FT_I16, orig_height),
    FORM("min_width", FT_I16, min_width),
    FORM("min_height", FT_I16, min_height),
    FORM("max_width", FT_I16, max_width),
    FORM("max_height", FT_I16, max_height),
    FORM("design_screen_width", FT_I16, design_screen_width),
    FORM("design_screen_height", FT_I16, design_screen_height),
    FORM("collapse_icon_x", FT_I16, collapse_icon_x),
    FORM("collapse_icon_y", FT_I16, collapse_icon_y),
    FORM("collapse_icon_index", FT_U8, collapse_icon_index),
    FORM("collapse_icon_file", FT_STR, collapse_icon_file),
    FORM("background_colour", FT_COLOUR, background_colour),
    FORM("screen", FT_U8, screen),
    FORM("start_gadget", FT_I32, start_gadget),
    END,
};

// Used for printing only: build passes over the stamp block without looking up its keys.
const FtKey ft_stamp_keys[] = {
    FORM("file_version", FT_I16, file_version),
    FORM("file_sub_version", FT_I16, file_sub_version),
    FORM("library_version", FT_STR, library_version),
    FORM("system_version", FT_HEX, system_version),
    FORM("reserved", FT_STR, reserved_string),
    FORM("author_node", FT_STR, author_node),
    FORM("author_name", FT_STR, author_name),
    FORM("creation_date", FT_I32, creation_date),
    END,
};

// The height is missing on purpose of the format: build works it out from point_size when the
// gadget block ends.
const FtKey ft_font_keys[] = {
    FONT("font_width", FT_I32, lfWidth),
    FONT("font_escapement", FT_I32, lfEscapement),
    FONT("font_orientation", FT_I32, lfOrientation),
    FONT("font_weight", FT_I32, lfWeight),
    FONT("font_italic", FT_U8, lfItalic),
    FONT("font_underline", FT_U8, lfUnderline),
    FONT("font_strike_out", FT_U8, lfStrikeOut),
    FONT("font_charset", FT_U8, lfCharSet),
    FONT("font_out_precision", FT_U8, lfOutPrecision),
    FONT("font_clip_precision", FT_U8, lfClipPrecision),
    FONT("font_quality", FT_U8, lfQuality),
    FONT("font_pitch_family", FT_U8, lfPitchAndFamily),
    FONT("font_face", FT_FACE, lfFaceName),
    END,
};

// Common to all types but the group. These are looked up before the type's own keys, so a type key
// with the same name as one of these would never be reached by build.
const FtKey ft_gadget_keys[] = {
    GAD("pass_data", FT_I32, pass_data),
    GAD("next_in_sequence", FT_I32, next_in_sequence),
    GAD("x_low", FT_F64, x_low),
    GAD("y_low", FT_F64, y_low),
    GAD("x_high", FT_F64, x_high),
    GAD("y_high", FT_F64, y_high),
    GAD("width", FT_F64, width),
    GAD("height", FT_F64, height),
    GAD("attributes", FT_HEX, attributes),
    GAD("value", FT_F64, value),
    GAD("point_size", FT_F64, point_size),
    GAD("symbol_x_scale", FT_F64, symbol_x_scale),
    GAD("symbol_y_scale", FT_F64, symbol_y_scale),
    GAD("text", FT_STR, text),
    GAD("help_topic", FT_STR, help_topic),
    GAD("command", FT_STR, command),
    GAD("font_name", FT_STR, font_name),
    GAD("off_symbol", FT_U8, off_image.symbol_index),
    GAD("on_symbol", FT_U8, on_image.symbol_index),
    GAD("off_colour", FT_COLOUR, off_colour),
    GAD("on_colour", FT_COLOUR, on_colour),
    GAD("off_colour2", FT_COLOUR, off_colour2),
    GAD("on_colour2", FT_COLOUR, on_colour2),
    GAD("erase_colour", FT_COLOUR, erase_colour),
    GAD("text_style", FT_U8, text_style),
    GAD("justification", FT_U8, justification),
    END,
};

static const FtKey group_keys[] = {
    EXT("pass_off", FT_U8, GroupExt, pass_off),
    EXT("single_select", FT_U8, GroupExt, single_select),
    END,
};

static const FtKey slider_keys[] = {
    EXT("orientation", FT_U8, SliderExt, orientation),
    EXT("low_value", FT_F64, SliderExt, v.low_value),
    EXT("high_value", FT_F64, SliderExt, v.high_value),
    EXT("display_flags", FT_I32, SliderExt, v.display_flags),
    EXT("value_width", FT_U8, SliderExt, v.value_width),
    EXT("value_decimals", FT_U8, SliderExt, v.value_decimals),
    EXT("increment", FT_F64, SliderExt, v.increment),
    END,
};

static const FtKey toggle_keys[] = {
    EXT("on_text", FT_STR, ToggleExt, on_text),
    END,
};

static const FtKey field_keys[] = {
    EXT("field_type", FT_I16, FieldExt, field_type),
    EXT("mode", FT_I16, FieldExt, mode),
    EXT("max_rows", FT_I32, FieldExt, max_rows),
    EXT("visible_rows", FT_I32, FieldExt, visible_rows),
    EXT("max_chars", FT_I32, FieldExt, max_chars),
    EXT("visible_chars", FT_I32, FieldExt, visible_chars),
    EXT("low_value", FT_F64, FieldExt, low_value),
    EXT("high_value", FT_F64, FieldExt, high_value),
    EXT("format", FT_STR, FieldExt, format),
    EXT("field_attributes", FT_HEX, FieldExt, attr_word),
    END,
};

// The low and high values are not keys, because build sets them from range_fraction.
static const FtKey dial_keys[] = {
    EXT("direction", FT_I8, DialExt, direction),
    EXT("zero_location", FT_F64, DialExt, zero_location),
    EXT("range_fraction", FT_F64, DialExt, range_fraction),
    EXT("tick_count", FT_I32, DialExt, tick_count),
    EXT("display_flags", FT_I32, DialExt, v.display_flags),
    EXT("border_style", FT_U8, DialExt, border_style),
    EXT("value_width", FT_U8, DialExt, v.value_width),
    EXT("value_decimals", FT_U8, DialExt, v.value_decimals),
    EXT("increment", FT_F64, DialExt, v.increment),
    END,
};

static const FtKey text_keys[] = {
    EXT("kept1", FT_I16, TextExt, kept1),
    EXT("kept2", FT_I16, TextExt, kept2),
    END,
};

// An optional text: describe leaves the line out when the pointer is null, while an empty text
// still gets its line.
static const FtKey button_keys[] = {
    EXT("auto_popup", FT_U8, ButtonExt, auto_popup),
    EXT("second_text", FT_OPT_STR, ButtonExt, second_text),
    END,
};

static const FtKey line_keys[] = {
    EXT("line_weight", FT_I8, LineExt, line_weight),
    EXT("line_style", FT_I16, LineExt, line_style),
    END,
};

static const FtKey gauge_keys[] = {
    EXT("orientation", FT_U8, GaugeExt, orientation),
    EXT("minor_increments", FT_F64, GaugeExt, minor_increments),
    EXT("high_value", FT_F64, GaugeExt, v.high_value),
    END,
};

static const FtKey scroll_keys[] = {
    EXT("orientation", FT_U8, ScrollExt, orientation),
    EXT("view", FT_F64, ScrollExt, view),
    EXT("high_value", FT_F64, ScrollExt, v.high_value),
    EXT("low_value", FT_F64, ScrollExt, v.low_value),
    END,
};

// The first two are the keys of a group, but reached through the columns member, as the extension
// here is a MultiColExt.
static const FtKey multi_col_keys[] = {
    EXT("pass_off", FT_U8, MultiColExt, columns.pass_off),
    EXT("single_select", FT_U8, MultiColExt, columns.single_select),
    EXT("column_count", FT_U16, MultiColExt, column_count),
    EXT("visible_columns", FT_U16, MultiColExt, visible_columns),
    EXT("layout_value", FT_I16, MultiColExt, layout_value),
    EXT("mcf_attributes", FT_HEX, MultiColExt, attr_word),
    END,
};

static const FtKey spin_keys[] = {
    EXT("orientation", FT_U8, SpinExt, orientation),
    EXT("wrap", FT_I16, SpinExt, wrap),
    EXT("low_value", FT_F64, SpinExt, v.low_value),
    EXT("high_value", FT_F64, SpinExt, v.high_value),
    END,
};

// The array goes on past count4: entries 5 and 6 are the lengths of the item lists, which build
// counts itself.
static const FtKey native_keys[] = {
    EXT("kind", FT_I16, NativeExt, kind),
    EXT("mode", FT_I16, NativeExt, mode),
    EXT("visible_rows", FT_I32, NativeExt, rows),
    EXT("file_value", FT_I32, NativeExt, file_value),
    EXT("low_value", FT_F64, NativeExt, low_value),
    EXT("high_value", FT_F64, NativeExt, high_value),
    EXT("format", FT_STR, NativeExt, format),
    EXT("count0", FT_I32, NativeExt, file_counts[0]),
    EXT("count1", FT_I32, NativeExt, file_counts[1]),
    EXT("count2", FT_I32, NativeExt, file_counts[2]),
    EXT("count3", FT_I32, NativeExt, file_counts[3]),
    EXT("count4", FT_I32, NativeExt, file_counts[4]),
    END,
};

// For types without keys of their own, so that callers can walk or search a table without a null
// check.
static const FtKey no_keys[] = {END};

// The one place that ties a type code to its name and keys. Describe and build both go by it, so a
// changed name makes older descriptions unreadable. A rect shares the table of a line, and its
// extension is therefore read as a LineExt.
static const struct {
    int type;
    const char *name;
    const FtKey *keys;
} types[] = {
    {PN_GROUP, "group", group_keys},
    {PN_SLIDER, "slider", slider_keys},
    {PN_TOGGLE, "toggle", toggle_keys},
    {PN_FIELD, "field", field_keys},
    {PN_CHECKLIST, "checklist", no_keys},
    {PN_DIAL, "dial", dial_keys},
    {PN_TEXT, "text", text_keys},
    {PN_BUTTON, "button", button_keys},
    {PN_LINE, "line", line_keys},
    {PN_GAUGE, "gauge", gauge_keys},
    {PN_RECT, "rect", line_keys},
    {PN_SYM, "symbol", no_keys},
    {PN_SCROLL, "scroll", scroll_keys},
    {PN_MULTI_COL, "multi_col", multi_col_keys},
    {PN_BEZEL, "bezel", no_keys},
    {PN_SPIN, "spin", spin_keys},
    {PN_GROUP_BOX, "group_box", no_keys},
    {PN_NATIVE_FIELD, "native_field", native_keys},
};

// Never null: an unknown type gets the empty table.
const FtKey *ft_type_keys(int type)
{
    for (const auto &t : types)
        if (t.type == type)
            return t.keys;
    return no_keys;
}

// The name must match exactly, case included; -1 tells the caller that there is no such type.
int ft_type_code(const std::string &name)
{
    for (const auto &t : types)
        if (name == t.name)
            return t.type;
    return -1;
}

// The fallback "unknown" is only for display, as ft_type_code does not accept it.
const char *ft_type_name(int type)
{
    for (const auto &t : types)
        if (t.type == type)
            return t.name;
    return "unknown";
}

const FtKey *ft_find_key(const FtKey *rows, const std::string &name)
{
    for (; rows->name; rows++)
        if (name == rows->name)
            return rows;
    return nullptr;
}

// ---- Values ----------------------------------------------------------

std::string ft_quote(const char *s)
{
    std::string q = "\"";
    // Bytes are taken as unsigned: as a signed char, E9 would be negative and print as FFFFFFE9. A
    // null pointer is written like an empty text.
    for (const unsigned char *p = (const unsigned char *)(s ? s : ""); *p; p++) {
        switch (*p) {
        case '"': q += "\\\""; break;
        case '\\': q += "\\\\"; break;
        case '\n': q += "\\n"; break;
        case '\t': q += "\\t"; break;
        default:
            // Leaves only printable ASCII in the result, so a text stays on one line and does not
            // depend on a code page. A carriage return becomes \x0D, for example. The escape has
            // exactly two digits, so a digit that follows in the text is not drawn into it.
            if (*p < 0x20 || *p >= 0x7F) {
                char hex[8];
                snprintf(hex, sizeof hex, "\\x%02X", *p);
                q += hex;
            } else {
                q += (char)*p;
            }
        }
    }
    return q + "\"";
}

static int hex_digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The reverse of ft_quote, for a token that still has its quotes. On failure out may hold the part
// read so far.
bool ft_unquote(const std::string &t, std::string *out)
{
    out->clear();
    // The length is tested because a lone quote would pass as both the first and the last
    // character.
    if (t.size() < 2 || t.front() != '"' || t.back() != '"')
        return false;
    // Stops before the closing quote.
    for (size_t i = 1; i + 1 < t.size(); i++) {
        char c = t[i];
        if (c != '\\') {
            // A quote inside the text must be escaped.
            if (c == '"')
                return false;
            *out += c;
            continue;
        }
        // The escaped character has to lie before the closing quote. In the three characters "\"
        // the index goes to 2, and 2 + 1 reaches the size, so the token is refused.
        if (++i + 1 >= t.size())
            return false;
        switch (t[i]) {
        case '"': *out += '"'; break;
        case '\\': *out += '\\'; break;
        case 'n': *out += '\n'; break;
        case 't': *out += '\t'; break;
        case 'x': {
            // The index is on the x here. In "\x4" the second digit would be the closing quote,
            // which hex_digit turns into -1.
            int hi = i + 2 < t.size() ? hex_digit(t[i + 1]) : -1;
            int lo = i + 2 < t.size() ? hex_digit(t[i + 2]) : -1;
            // \x00 is refused too, because the texts are kept as C strings and would end there.
            if (hi < 0 || lo < 0 || (hi == 0 && lo == 0))
                return false;
            *out += (char)(hi * 16 + lo);
            // Leaves the index on the second digit; the loop steps past it.
            i += 2;
            break;
        }
        default:
            return false;
        }
    }
    return true;
}

// Two capital digits a byte, high half first: 0x3F gives 3F.
std::string ft_hex(const void *bytes, size_t n)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    const uint8_t *p = (const uint8_t *)bytes;
    for (size_t i = 0; i < n; i++) {
        s += digits[p[i] >> 4];
        s += digits[p[i] & 15];
    }
    return s;
}

// Takes digits of either case in pairs. An empty text is valid and gives no bytes.
bool ft_unhex(const std::string &text, std::string *out)
{
    out->clear();
    if (text.size() % 2)
        return false;
    for (size_t i = 0; i < text.size(); i += 2) {
        int hi = hex_digit(text[i]), lo = hex_digit(text[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        *out += (char)(hi * 16 + lo);
    }
    return true;
}

// Shortest text that reads back as the same double.
static std::string format_double(double v)
{
    // Fixed words that parse_double knows, instead of whatever spelling the C library prints. The
    // sign and payload of a NaN are not kept.
    if (std::isnan(v))
        return "nan";
    if (std::isinf(v))
        return v < 0 ? "-inf" : "inf";
    char buf[40];
    // Whole numbers are written out in full: the loop below would turn 100 into 1e+02. Below 1e15
    // each of them is exact in a double.
    if (v == std::trunc(v) && std::fabs(v) < 1e15) {
        snprintf(buf, sizeof buf, "%.0f", v);
        return buf;
    }
    // Tries one more digit until the text reads back equal: 0.1 needs one, a third needs 16. With
    // 17 significant digits any double does, so the loop always leaves a good text in buf.
    for (int precision = 1; precision <= 17; precision++) {
        snprintf(buf, sizeof buf, "%.*g", precision, v);
        if (strtod(buf, nullptr) == v)
            break;
    }
    return buf;
}

// The text written for each kind is a single token without blanks outside quotes, as split needs
// it.
std::string ft_format(const FtKey &k, void *record)
{
    void *p = k.field(record);
    char buf[32];
    switch (k.kind) {
    case FT_I8: return std::to_string(*(int8_t *)p);
    case FT_U8: return std::to_string(*(uint8_t *)p);
    case FT_I16: return std::to_string(*(int16_t *)p);
    case FT_U16: return std::to_string(*(uint16_t *)p);
    case FT_I32:
    case FT_COLOUR: return std::to_string(*(int32_t *)p);
    case FT_HEX:
        // The 0x prefix matters: parse_integer picks the base by it.
        snprintf(buf, sizeof buf, "0x%X", (unsigned)*(uint32_t *)p);
        return buf;
    case FT_F64: return format_double(*(double *)p);
    case FT_STR:
    case FT_OPT_STR: return ft_quote(*(char **)p);
    case FT_FACE: {
        // LF_FACESIZE bytes are copied whole, and the extra zero byte ends the text even if the
        // field is full.
        char face[LF_FACESIZE + 1] = "";
        memcpy(face, p, LF_FACESIZE);
        return ft_quote(face);
    }
    }
    return "";
}

// Leaves v alone unless the text is good. Both bounds are included in the range.
static bool parse_integer(const std::string &text, long long low, long long high, long long *v, std::string *error)
{
    // strtoll sets errno on overflow but does not clear it on success, so an old error would be
    // taken for a new one.
    errno = 0;
    char *end = nullptr;
    // Base 0 goes by the prefix: 0x10 is 16, and 010 is octal and gives 8.
    long long n = strtoll(text.c_str(), &end, 0);
    // Anything left over after the number, as in 12a, or a value too large for long long is
    // refused.
    if (text.empty() || *end || errno) {
        *error = "'" + text + "' is not a whole number";
        return false;
    }
    if (n < low || n > high) {
        *error = text + " is out of range (" + std::to_string(low) + " to " + std::to_string(high) + ")";
        return false;
    }
    *v = n;
    return true;
}

static bool parse_double(const std::string &text, double *v, std::string *error)
{
    // The words that format_double writes, in exactly this spelling.
    if (text == "nan" || text == "inf" || text == "-inf") {
        *v = text == "nan" ? NAN : text == "inf" ? INFINITY : -INFINITY;
        return true;
    }
    char *end = nullptr;
    *v = strtod(text.c_str(), &end);
    if (text.empty() || *end) {
        *error = "'" + text + "' is not a number";
        return false;
    }
    return true;
}

// Reads one token into the member that the key stands for. Integers are checked against the range
// of their kind before they are narrowed, so 256 for an FT_U8 is an error and does not become 0.
bool ft_parse_into(const FtKey &k, void *record, const std::string &text, std::string *error)
{
    void *p = k.field(record);
    long long n = 0;
    switch (k.kind) {
    case FT_I8:
        if (!parse_integer(text, -128, 127, &n, error))
            return false;
        *(int8_t *)p = (int8_t)n;
        return true;
    case FT_U8:
        if (!parse_integer(text, 0, 255, &n, error))
            return false;
        *(uint8_t *)p = (uint8_t)n;
        return true;
    case FT_I16:
        if (!parse_integer(text, -32768, 32767, &n, error))
            return false;
        *(int16_t *)p = (int16_t)n;
        return true;
    case FT_U16:
        if (!parse_integer(text, 0, 65535, &n, error))
            return false;
        *(uint16_t *)p = (uint16_t)n;
        return true;
    case FT_I32:
        if (!parse_integer(text, INT32_MIN, INT32_MAX, &n, error))
            return false;
        *(int32_t *)p = (int32_t)n;
        return true;
    case FT_COLOUR:
        // A colour is stored in 32 bits, but only values of a signed byte are accepted.
        if (!parse_integer(text, -128, 127, &n, error))
            return false;
        *(int32_t *)p = (int32_t)n;
        return true;
    case FT_HEX:
        // The range covers both the signed and the unsigned reading of 32 bits: -1 and 0xFFFFFFFF
        // store the same word.
        if (!parse_integer(text, INT32_MIN, UINT32_MAX, &n, error))
            return false;
        *(uint32_t *)p = (uint32_t)n;
        return true;
    case FT_F64:
        return parse_double(text, (double *)p, error);
    case FT_STR:
    case FT_OPT_STR:
    case FT_FACE: {
        std::string s;
        if (!ft_unquote(text, &s)) {
            *error = "expected a quoted text, found " + text;
            return false;
        }
        // Escapes cannot produce a zero byte, but one standing in the description itself can get
        // this far, and fk_strdup would stop at it.
        if (s.find('\0') != std::string::npos) {
            *error = "a text cannot hold a zero byte";
            return false;
        }
        if (k.kind == FT_FACE) {
            // LF_FACESIZE is 32 and one byte is needed for the terminator.
            if (s.size() >= LF_FACESIZE) {
                *error = "a font face has at most 31 bytes";
                return false;
            }
            // Clears the whole array first, so that no tail of a longer earlier face remains;
            // ft_format copies all of it.
            memset(p, 0, LF_FACESIZE);
            memcpy(p, s.data(), s.size());
            return true;
        }
        char **slot = (char **)p;
        // The new copy is made before the old text is released, so the member keeps its old text
        // when memory runs out.
        char *copy = fk_strdup(s.c_str());
        if (!copy) {
            *error = "out of memory";
            return false;
        }
        // The member owns its string: the old one is released here, and the copy takes its place.
        if (*slot)
            fk_free_string(*slot);
        *slot = copy;
        return true;
    }
    }
    return false;
}

// Turns a status into its constant's name for messages. A code not in the list is still shown, as
// its number: "status 99".
std::string ft_status_name(int status)
{
    static const struct {
        int code;
        const char *name;
    } names[] = {
        {PN_SUCCESS, "PN_SUCCESS"},
        {PN_FORM_FILE_NOT_FOUND, "PN_FORM_FILE_NOT_FOUND"},
        {PN_FILE_OPEN_ERROR, "PN_FILE_OPEN_ERROR"},
        {PN_INVALID_FORM, "PN_INVALID_FORM"},
        {PN_LABEL_IN_USE, "PN_LABEL_IN_USE"},
        {PN_NO_MEMORY, "PN_NO_MEMORY"},
        {PN_WRONG_GADGET_TYPE, "PN_WRONG_GADGET_TYPE"},
        {PN_NOT_A_FORM_FILE, "PN_NOT_A_FORM_FILE"},
        {PN_FORM_FILE_TOO_OLD, "PN_FORM_FILE_TOO_OLD"},
        {PN_INVALID_VALUE, "PN_INVALID_VALUE"},
        {PN_ACCESS_DENIED, "PN_ACCESS_DENIED"},
        {PN_SAVE_FAILED, "PN_SAVE_FAILED"},
        {PN_WRITE_FAILED, "PN_WRITE_FAILED"},
        {PN_FORM_FILE_TOO_NEW, "PN_FORM_FILE_TOO_NEW"},
    };
    for (const auto &n : names)
        if (n.code == status)
            return n.name;
    return "status " + std::to_string(status);
}
