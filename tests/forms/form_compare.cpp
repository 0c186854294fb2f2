// form_compare.cpp - field-by-field comparison of a saved and a re-read form.
#include "form_compare.h"

#include <cmath>
#include <cstring>
#include <sstream>

namespace {

// Carries the results, the current path and the file version by reference through the compare
// functions below. A mismatch is appended to diffs and the comparison goes on, so one run lists
// many differences instead of stopping at the first.
struct Cmp {
    std::vector<std::string> diffs;
    std::string path;
    int version;

    // Written as !(a == b), so a NaN on either side counts as a difference. The wrappers below
    // name T themselves, which lets callers mix int, int16_t and bool arguments without a
    // deduction conflict.
    template <typename T>
    void eq(const char *what, T a, T b)
    {
        if (!(a == b)) {
            std::ostringstream s;
            // 17 significant digits keep any two unequal doubles apart in the message; the default
            // of 6 would print 0.1 and 0.10000001 alike.
            s.precision(17);
            s << path << ": " << what << " " << a << " != " << b;
            diffs.push_back(s.str());
        }
    }
    void eqi(const char *what, long long a, long long b) { eq<long long>(what, a, b); }
    void eqd(const char *what, double a, double b) { eq<double>(what, a, b); }
    // A null string is replaced by "(none)" before comparing, so null and "" count as different
    // here, unlike in eqw.
    void eqs(const char *what, const char *a, const char *b)
    {
        eq<std::string>(what, a ? a : "(none)", b ? b : "(none)");
    }
    // Null and empty wide strings are equal here. The message leaves the text out, since a narrow
    // stream does not print wchar_t strings as text.
    void eqw(const char *what, const wchar_t *a, const wchar_t *b)
    {
        if (std::wcscmp(a ? a : L"", b ? b : L"") != 0)
            diffs.push_back(path + ": " + what + " differs");
    }
};

// A byte the file holds, as the reader sign-extends it.
long long byte_value(long long v) { return (int8_t)(uint8_t)v; }
// Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2.
long long rounded(double v) { return (long long)std::floor(v + 0.5); }

// Adds a part to the path for as long as the object lives and puts the old path back on any exit,
// early returns included. It has to be a named local: a temporary would restore the path at the
// end of its own statement.
struct Scope {
    Cmp &c;
    std::string saved;
    Scope(Cmp &c, const std::string &part) : c(c), saved(c.path) { c.path += part; }
    ~Scope() { c.path = saved; }
};

// Declared ahead because the comparison is recursive: groups, multi-column gadgets and field lists
// all lead back to compare_gadget.
void compare_gadget(Cmp &c, const Gadget *a, const Gadget *b);

// Pairs members by their order among the filled slots, not by slot number: slots A, null, B match
// slots A, B. A member missing in the middle therefore shifts every later pair and yields
// follow-on differences.
void compare_members(Cmp &c, const GroupExt *a, const GroupExt *b)
{
    std::vector<const Gadget *> ma, mb;
    for (int i = 0; i < a->slot_count; i++)
        if (a->members[i])
            ma.push_back(a->members[i]);
    for (int i = 0; i < b->slot_count; i++)
        if (b->members[i])
            mb.push_back(b->members[i]);
    c.eqi("member count", (long long)ma.size(), (long long)mb.size());
    for (size_t i = 0; i < ma.size() && i < mb.size(); i++)
        compare_gadget(c, ma[i], mb[i]);
}

// The row and character limits and the select flags of the saved side are narrowed to int16_t, the
// width at which they are expected back. A max_chars of 70000 is expected as 70000 - 65536 = 4464.
// The re-read side is taken as it is.
void compare_field(Cmp &c, const Gadget *ga, const Gadget *gb)
{
    const FieldExt *a = fk_ext<FieldExt>(ga), *b = fk_ext<FieldExt>(gb);
    c.eqi("field_type", a->field_type, b->field_type);
    c.eqi("mode", a->mode, b->mode);
    c.eqi("max_rows", (int16_t)a->max_rows, b->max_rows);
    c.eqi("visible_rows", (int16_t)a->visible_rows, b->visible_rows);
    c.eqi("max_chars", (int16_t)a->max_chars, b->max_chars);
    c.eqi("visible_chars", (int16_t)a->visible_chars, b->visible_chars);
    c.eqd("field low", a->low_value, b->low_value);
    c.eqd("field high", a->high_value, b->high_value);
    c.eqs("format", a->format, b->format);
    // Attribute bits outside the mask are dropped on both sides, so a change in them is not
    // reported.
    c.eqi("field attributes", a->attr_word & FLD_ST_FILE_MASK, b->attr_word & FLD_ST_FILE_MASK);
    c.eqi("row count", a->row_count, b->row_count);
    for (int i = 0; i < a->row_count && i < b->row_count; i++) {
        Scope s(c, " / row " + std::to_string(i));
        c.eqw("text", a->rows[i].text, b->rows[i].text);
        c.eqi("select", (int16_t)a->rows[i].select_flag, b->rows[i].select_flag);
    }
    // Of the spin just its presence is compared here; the list is compared below as a full gadget.
    c.eqi("has spin", a->spin != nullptr, b->spin != nullptr);
    c.eqi("has list", a->list != nullptr, b->list != nullptr);
    if (a->list && b->list) {
        Scope s(c, " / list");
        compare_gadget(c, a->list, b->list);
    }
}

// Bitmap data is expected back from version 8 alone. For another version kept is false, and the
// re-read image must then have no bitmap data even if the saved one had some.
void compare_image(Cmp &c, const char *which, const FkImage &a, const FkImage &b)
{
    Scope s(c, std::string(" / ") + which);
    const bool kept = c.version == 8 && a.bitmap_info;
    c.eqi("has bitmap data", kept, b.bitmap_info != nullptr);
    if (!kept || !b.bitmap_info)
        return;
    c.eqi("info size", a.bitmap_info_size, b.bitmap_info_size);
    c.eqi("bits size", a.bitmap_bits_size, b.bitmap_bits_size);
    // memcmp runs over the saved size, so it needs equal sizes to stay inside both buffers.
    // Unequal sizes have already been recorded above. A byte difference shows as "0 != 1", as the
    // bytes themselves are not printed.
    if (a.bitmap_info_size == b.bitmap_info_size)
        c.eqi("info bytes", 0, std::memcmp(a.bitmap_info, b.bitmap_info, a.bitmap_info_size) != 0);
    if (a.bitmap_bits_size == b.bitmap_bits_size && a.bitmap_bits && b.bitmap_bits)
        c.eqi("bits", 0, std::memcmp(a.bitmap_bits, b.bitmap_bits, a.bitmap_bits_size) != 0);
}

void compare_font(Cmp &c, const Gadget *a, const Gadget *b)
{
    // A font block saved comes back; without one, a gadget that makes its
    // font when it is read (a field, a text) gets a description of its own.
    const bool kept = c.version == 8 && a->font_description;
    if (kept || !b->font)
        c.eqi("has font block", kept, b->font_description != nullptr);
    // Version 6 is expected to give the point size back as a whole signed 16-bit number: 12.5
    // returns as 13.
    if (c.version == 6)
        c.eqd("point size", (double)(int16_t)rounded(a->point_size), b->point_size);
    if (!kept || !b->font_description)
        return;
    // With a font block, size and height both derive from the saved point_size, not from the saved
    // lfHeight. A point size of 12.4 expects 12 here and an lfHeight of -12; the negative sign is
    // the LOGFONT way of giving character height.
    c.eqd("point size", (double)std::llabs(rounded(a->point_size)), b->point_size);
    const LOGFONTA &x = *a->font_description, &y = *b->font_description;
    c.eqi("font height", -std::llabs(rounded(a->point_size)), y.lfHeight);
    c.eqi("font width", x.lfWidth, y.lfWidth);
    c.eqi("escapement", x.lfEscapement, y.lfEscapement);
    c.eqi("orientation", x.lfOrientation, y.lfOrientation);
    c.eqi("weight", x.lfWeight, y.lfWeight);
    // lfItalic up to lfFaceName is a run of eight single-byte members without padding, so one
    // memcmp covers them all.
    c.eqi("font bytes", 0,
          std::memcmp(&x.lfItalic, &y.lfItalic, offsetof(LOGFONTA, lfFaceName) - offsetof(LOGFONTA, lfItalic)) != 0);
    // strncmp stops at the terminator, so leftover bytes behind a short face name do not count.
    // The last array position is left out because it is reserved for the terminator.
    c.eqi("face", 0, std::strncmp(x.lfFaceName, y.lfFaceName, LF_FACESIZE - 1) != 0);
}

// Sliders and dials break out of the switch to share the checks at the end; the other cases return
// first. The casts drop const just for the call to fk_value_ext.
void compare_values(Cmp &c, const Gadget *ga, const Gadget *gb)
{
    const ValueExt *a = fk_value_ext((Gadget *)ga), *b = fk_value_ext((Gadget *)gb);
    bool v8 = c.version == 8;
    switch (ga->type) {
    case PN_SLIDER: {
        const SliderExt *x = fk_ext<SliderExt>(ga), *y = fk_ext<SliderExt>(gb);
        c.eqi("orientation", x->orientation, y->orientation);
        c.eqd("low", a->low_value, b->low_value);
        c.eqd("high", a->high_value, b->high_value);
        // Version 8 keeps the flags whole. Otherwise the low byte is expected sign-extended, so
        // 0x85 becomes -123, with SLD_REVERSED set again from the saved flags if it was on.
        c.eqi("display", v8 ? a->display_flags : byte_value(a->display_flags) | (a->display_flags & SLD_REVERSED),
              b->display_flags);
        break;
    }
    case PN_DIAL: {
        const DialExt *x = fk_ext<DialExt>(ga), *y = fk_ext<DialExt>(gb);
        c.eqi("direction", x->direction, y->direction);
        c.eqd("zero", x->zero_location, y->zero_location);
        c.eqd("range", x->range_fraction, y->range_fraction);
        c.eqd("high", a->high_value, b->high_value);
        c.eqi("ticks", x->tick_count, y->tick_count);
        c.eqi("border", x->border_style, y->border_style);
        c.eqi("display", v8 ? a->display_flags : byte_value(a->display_flags), b->display_flags);
        break;
    }
    case PN_GAUGE: {
        const GaugeExt *x = fk_ext<GaugeExt>(ga), *y = fk_ext<GaugeExt>(gb);
        c.eqi("orientation", x->orientation, y->orientation);
        c.eqd("minor increments", x->minor_increments, y->minor_increments);
        c.eqd("high", a->high_value, b->high_value);
        return;
    }
    case PN_SCROLL: {
        const ScrollExt *x = fk_ext<ScrollExt>(ga), *y = fk_ext<ScrollExt>(gb);
        c.eqi("orientation", x->orientation, y->orientation);
        c.eqd("view", x->view, y->view);
        c.eqd("high", a->high_value, b->high_value);
        c.eqd("low", a->low_value, b->low_value);
        return;
    }
    case PN_SPIN: {
        // Nothing of a spin's values is compared for other versions.
        if (!v8)
            return;
        const SpinExt *x = fk_ext<SpinExt>(ga), *y = fk_ext<SpinExt>(gb);
        c.eqi("orientation", x->orientation, y->orientation);
        c.eqi("wrap", x->wrap, y->wrap);
        c.eqd("low", a->low_value, b->low_value);
        c.eqd("high", a->high_value, b->high_value);
        return;
    }
    default:
        return;
    }
    // sliders and dials
    c.eqi("value width", a->value_width, b->value_width);
    c.eqi("decimals", a->value_decimals, b->value_decimals);
    c.eqd("increment", a->increment, b->increment);
}

// Both item loops stop at the shorter list, after the counts have been compared. No Scope is
// opened for an item, so a message names the gadget but not the item's index.
void compare_native(Cmp &c, const Gadget *ga, const Gadget *gb)
{
    if (c.version != 8)
        return;
    const NativeExt *a = fk_ext<NativeExt>(ga), *b = fk_ext<NativeExt>(gb);
    c.eqi("kind", a->kind, b->kind);
    c.eqi("mode", a->mode, b->mode);
    c.eqi("rows", a->rows, b->rows);
    c.eqi("file value", a->file_value, b->file_value);
    c.eqd("low", a->low_value, b->low_value);
    c.eqd("high", a->high_value, b->high_value);
    c.eqs("format", a->format, b->format);
    for (int i = 0; i < 5; i++)
        c.eqi("count", a->file_counts[i], b->file_counts[i]);
    c.eqi("row items", a->row_count, b->row_count);
    c.eqi("list items", a->list_count, b->list_count);
    for (int i = 0; i < a->row_count && i < b->row_count; i++) {
        c.eqs("row item", a->row_items[i].text, b->row_items[i].text);
        c.eqi("row flag", a->row_items[i].flag, b->row_items[i].flag);
    }
    for (int i = 0; i < a->list_count && i < b->list_count; i++) {
        c.eqs("list item", a->list_items[i].text, b->list_items[i].text);
        c.eqi("list flag", a->list_items[i].flag, b->list_items[i].flag);
    }
}

void compare_gadget(Cmp &c, const Gadget *a, const Gadget *b)
{
    Scope s(c, " / gadget " + std::to_string(a->label));
    c.eqi("type", a->type, b->type);
    c.eqi("label", a->label, b->label);
    // The code below reads both extensions as the type of a, so it must not run when the types
    // differ.
    if (a->type != b->type)
        return;
    // A group is compared by its two flags and its members; its own position, text and colours are
    // not looked at.
    if (a->type == PN_GROUP) {
        const GroupExt *x = fk_ext<GroupExt>(a), *y = fk_ext<GroupExt>(b);
        c.eqi("pass off", x->pass_off, y->pass_off);
        c.eqi("single select", x->single_select, y->single_select);
        compare_members(c, x, y);
        return;
    }
    c.eqi("pass_data", a->pass_data, b->pass_data);
    c.eqi("next_in_sequence", a->next_in_sequence, b->next_in_sequence);
    // Coordinates are expected rounded, while width and height below are truncated: an x_low of
    // 10.6 returns as 11, a width of 99.7 as 99.
    c.eqd("x_low", (double)rounded(a->x_low), b->x_low);
    c.eqd("y_low", (double)rounded(a->y_low), b->y_low);
    c.eqd("x_high", (double)rounded(a->x_high), b->x_high);
    c.eqd("y_high", (double)rounded(a->y_high), b->y_high);
    double width = std::trunc(a->width);
    if (c.version == 6 && a->type == PN_FIELD) {
        // Older files: the reader works out the width of a field with a
        // spin or a pop-up list from its x coordinates.
        const FieldExt *f = fk_ext<FieldExt>(a);
        // With x_low 10 and x_high 110 the expected width is 100, whatever a->width says.
        if ((f->attr_word & FLD_ST_SPIN_ROWS) || (f->list && (f->attr_word & FLD_ST_POPUP_LIST)))
            width = (double)(rounded(a->x_high) - rounded(a->x_low));
    }
    c.eqd("width", width, b->width);
    c.eqd("height", std::trunc(a->height), b->height);
    c.eqi("attributes", a->attributes, b->attributes);
    c.eqd("value", a->value, b->value);
    c.eqd("symbol x scale", (double)rounded(a->symbol_x_scale), b->symbol_x_scale);
    c.eqd("symbol y scale", (double)rounded(a->symbol_y_scale), b->symbol_y_scale);
    c.eqs("text", a->text, b->text);
    c.eqs("help", a->help_topic, b->help_topic);
    c.eqs("command", a->command, b->command);
    c.eqs("font name", a->font_name, b->font_name);
    c.eqi("off symbol", a->off_image.symbol_index, b->off_image.symbol_index);
    c.eqi("on symbol", a->on_image.symbol_index, b->on_image.symbol_index);
    // Colours go through a signed byte, so 200 is expected back as -56 and -1 stays -1.
    c.eqi("off colour", byte_value(a->off_colour), b->off_colour);
    c.eqi("on colour", byte_value(a->on_colour), b->on_colour);
    c.eqi("off colour 2", byte_value(a->off_colour2), b->off_colour2);
    c.eqi("on colour 2", byte_value(a->on_colour2), b->on_colour2);
    c.eqi("erase colour", byte_value(a->erase_colour), b->erase_colour);
    c.eqi("text style", a->text_style, b->text_style);
    // For version 6 the justification is compared for these five types alone.
    bool justified = c.version == 8 || a->type == PN_TOGGLE || a->type == PN_CHECKLIST || a->type == PN_TEXT ||
                     a->type == PN_BUTTON || a->type == PN_FIELD;
    if (justified)
        c.eqi("justification", a->justification, b->justification);
    compare_font(c, a, b);
    compare_image(c, "off image", a->off_image, b->off_image);
    compare_image(c, "on image", a->on_image, b->on_image);
    compare_values(c, a, b);
    switch (a->type) {
    case PN_TOGGLE:
        // Without PN_TEXT_GADGET the on text is not compared.
        if (a->attributes & PN_TEXT_GADGET)
            c.eqs("on text", fk_ext<ToggleExt>(a)->on_text, fk_ext<ToggleExt>(b)->on_text);
        break;
    case PN_FIELD:
        compare_field(c, a, b);
        break;
    case PN_TEXT:
        c.eqi("kept 1", fk_ext<TextExt>(a)->kept1, fk_ext<TextExt>(b)->kept1);
        c.eqi("kept 2", fk_ext<TextExt>(a)->kept2, fk_ext<TextExt>(b)->kept2);
        break;
    case PN_BUTTON:
        c.eqi("auto pop-up", fk_ext<ButtonExt>(a)->auto_popup, fk_ext<ButtonExt>(b)->auto_popup);
        c.eqs("second text", fk_ext<ButtonExt>(a)->second_text, fk_ext<ButtonExt>(b)->second_text);
        break;
    case PN_LINE:
    case PN_RECT:
        c.eqi("line weight", fk_ext<LineExt>(a)->line_weight, fk_ext<LineExt>(b)->line_weight);
        c.eqi("line style", fk_ext<LineExt>(a)->line_style, fk_ext<LineExt>(b)->line_style);
        break;
    // The columns are an embedded GroupExt, which is why compare_members serves here as well as
    // for groups.
    case PN_MULTI_COL: {
        const MultiColExt *x = fk_ext<MultiColExt>(a), *y = fk_ext<MultiColExt>(b);
        c.eqi("pass off", x->columns.pass_off, y->columns.pass_off);
        c.eqi("single select", x->columns.single_select, y->columns.single_select);
        c.eqi("column count", x->column_count, y->column_count);
        c.eqi("visible columns", x->visible_columns, y->visible_columns);
        c.eqi("layout", x->layout_value, y->layout_value);
        c.eqi("mcf attributes", x->attr_word & MCF_FILE_ATTR_MASK, y->attr_word & MCF_FILE_ATTR_MASK);
        compare_members(c, &x->columns, &y->columns);
        break;
    }
    case PN_NATIVE_FIELD:
        compare_native(c, a, b);
        break;
    default:
        break;
    }
}

bool starts_with(const char *s, const char *prefix) { return std::strncmp(s, prefix, std::strlen(prefix)) == 0; }

// The titles an older file gives back: from the description's title keys,
// else (the title) the file name.
void older_titles(const Form *a, const char *name, std::string *title, std::string *collapsed)
{
    *title = "";
    *collapsed = "";
    // The last matching line wins. Prefixes are tested from the start of the line, so
    // "COLLAPSEDFORMTITLE=" is not taken for "FORMTITLE="; the offsets 10, 19 and 18 are the
    // prefix lengths.
    for (int i = 0; i < a->description_count; i++) {
        const char *line = a->description[i];
        if (starts_with(line, "FORMTITLE="))
            *title = line + 10;
        else if (starts_with(line, "COLLAPSEDFORMTITLE="))
            *collapsed = line + 19;
        else if (starts_with(line, "COLLAPSEFORMTITLE="))
            *collapsed = line + 18;
    }
    // A "FORMTITLE=" line with nothing after it also ends up with the file name. The collapsed
    // title has no such fallback and stays empty.
    if (title->empty())
        *title = name;
}

// A missing button counts as label 0, which matches the 0 that fallback_default returns when
// neither label is found.
int default_label(const Gadget *g) { return g ? g->label : 0; }

// The default button the reader falls back on: label 1, else 4.
int fallback_default(const Form *f)
{
    Form *m = (Form *)f;
    return fk_find_gadget(m, 1) ? 1 : fk_find_gadget(m, 4) ? 4 : 0;
}

}  // namespace

std::vector<std::string> compare_forms(const Form *a, const Form *b, int version, const char *b_name)
{
    Cmp c;
    c.path = "form";
    c.version = version;
    c.eqi("attributes", a->attributes, b->attributes);
    c.eqi("window level", a->window_level, b->window_level);
    c.eqi("x_low", a->x_low, b->x_low);
    c.eqi("y_low", a->y_low, b->y_low);
    c.eqi("x_high", a->x_high, b->x_high);
    c.eqi("y_high", a->y_high, b->y_high);
    // A loaded form's orig size is its size.
    c.eqi("orig width", a->x_high - a->x_low + 1, b->orig_width);
    // The coordinates are inclusive, hence the + 1: y from 80 to 379 is a height of 300.
    c.eqi("orig height", a->y_high - a->y_low + 1, b->orig_height);
    c.eqi("design width", a->design_screen_width, b->design_screen_width);
    c.eqi("design height", a->design_screen_height, b->design_screen_height);
    c.eqi("collapse x", a->collapse_icon_x, b->collapse_icon_x);
    c.eqi("collapse y", a->collapse_icon_y, b->collapse_icon_y);
    c.eqi("collapse index", a->collapse_icon_index, b->collapse_icon_index);
    c.eqs("collapse file", a->collapse_icon_file, b->collapse_icon_file);
    c.eqi("background", byte_value(a->background_colour), b->background_colour);
    // A saved screen of 255 is expected back as the form's default_screen, cut to a byte.
    c.eqi("screen", a->screen == 255 ? (uint8_t)a->default_screen : a->screen, b->screen);
    c.eqi("start gadget", a->start_gadget, b->start_gadget);
    c.eqi("description lines", a->description_count, b->description_count);
    for (int i = 0; i < a->description_count && i < b->description_count; i++)
        c.eqs("description", a->description[i], b->description[i]);
    if (version == 8) {
        c.eqi("min width", a->min_width, b->min_width);
        c.eqi("min height", a->min_height, b->min_height);
        c.eqi("max width", a->max_width, b->max_width);
        c.eqi("max height", a->max_height, b->max_height);
        c.eqs("title", a->title, b->title);
        c.eqs("collapsed title", a->collapsed_title, b->collapsed_title);
        // A default button set on the saved form takes precedence in version 8. The older branch
        // below ignores it and expects the fallback even when one is set.
        int expected = a->default_button ? a->default_button->label : fallback_default(a);
        c.eqi("default button", expected, default_label(b->default_button));
    } else {
        std::string title, collapsed;
        older_titles(a, b_name, &title, &collapsed);
        c.eqs("title", title.c_str(), b->title);
        c.eqs("collapsed title", collapsed.c_str(), b->collapsed_title);
        c.eqi("default button", fallback_default(a), default_label(b->default_button));
    }
    // Both sides come from the re-read form: after loading, its current default button must be its
    // default button.
    c.eqi("current default button", default_label(b->default_button), default_label(b->current_default_button));
    // Starts at the members of the root, so the root adds no part to the path and its own fields
    // are not compared.
    compare_members(c, fk_ext<GroupExt>(a->root), fk_ext<GroupExt>(b->root));
    return c.diffs;
}

// Each line gets its own newline, the last one too; no differences give an empty string.
std::string join_lines(const std::vector<std::string> &lines)
{
    std::string all;
    for (const auto &l : lines)
        all += l + "\n";
    return all;
}
