/*
 * fk_writer.cpp - the form file writer (versions 8 and 6) and the four
 * single-value writers.
 *
 * A form is first laid out whole in memory through the FkOut cursor (a
 * record's length is filled in once the record is complete), then written
 * to a new file beside the target, which replaces the target only when
 * every byte of it is on disk.  A save that fails therefore leaves the old
 * file as it was.  A value the format cannot hold without making the file
 * unreadable (a string over 32767 bytes, too many rows or lines) fails the
 * save instead of writing a different form, and so does a tree nested
 * deeper than the reader reads.
 */
#include <errno.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <wchar.h>

#include "fk_core.h"

#define FK_MAGIC "PNform"
#define FK_LIBRARY_VERSION "02.01.09.02"
#define FK_MAX_ROW_BYTES 10000      /* a field row is cut to this many bytes */
#define FK_MAX_STRING 0x7FFF        /* the reader takes the count as signed */

struct FkOut {
    uint8_t *data;
    size_t size;
    size_t capacity;
    int status;                 /* the first failure; later writes do nothing */
    int version;
    int depth;                  /* records open around the one being written */
};

/* ---- Cursor ------------------------------------------------------------- */

static void out_fail(FkOut *out)
{
    if (out->status == PN_SUCCESS)
        out->status = PN_SAVE_FAILED;
}

static void out_bytes(FkOut *out, const void *bytes, size_t n)
{
    if (out->status != PN_SUCCESS || n == 0)
        return;
    if (n > out->capacity - out->size) {
        size_t grown = out->capacity ? out->capacity : 1024;
        while (grown - out->size < n) {
            if (grown > ((size_t)-1) / 2) {
                out_fail(out);
                return;
            }
            grown *= 2;
        }
        uint8_t *bigger = (uint8_t *)fk_realloc(out->data, grown);
        if (!bigger) {
            out_fail(out);
            return;
        }
        out->data = bigger;
        out->capacity = grown;
    }
    memcpy(out->data + out->size, bytes, n);
    out->size += n;
}

/* Little-endian bytes of v, whatever the machine. */
static void out_le(FkOut *out, uint64_t v, int width)
{
    uint8_t b[8];
    for (int i = 0; i < width; i++)
        b[i] = (uint8_t)(v >> (8 * i));
    out_bytes(out, b, (size_t)width);
}

static void wr_u8(FkOut *out, int v) { out_le(out, (uint8_t)v, 1); }
static void wr_i16(FkOut *out, int v) { out_le(out, (uint16_t)v, 2); }
static void wr_i32(FkOut *out, int64_t v) { out_le(out, (uint32_t)v, 4); }

static void wr_f64(FkOut *out, double v)
{
    uint64_t bits;
    memcpy(&bits, &v, sizeof bits);
    out_le(out, bits, 8);
}

static void wr_bytes_counted(FkOut *out, const char *bytes, size_t n)
{
    if (n > FK_MAX_STRING) {
        out_fail(out);
        return;
    }
    wr_i16(out, (int)n);
    out_bytes(out, bytes, n);
}

static void wr_str(FkOut *out, const char *s)
{
    wr_bytes_counted(out, s ? s : "", s ? strlen(s) : 0);
}

/* A count the reader takes as a signed int16. */
static void wr_count16(FkOut *out, long n)
{
    if (n < 0 || n > FK_MAX_STRING)
        out_fail(out);
    wr_i16(out, (int)n);
}

/* Geometry: rounded to the nearest pixel (halves up), or truncated, and
   kept within the int16 the format has. */
static int fk_clamp16(double v)
{
    if (!(v > -32768.0))
        return v != v ? 0 : -32768;
    if (v > 32767.0)
        return 32767;
    return (int)v;
}

static int fk_round16(double v)
{
    return fk_clamp16(floor(v + 0.5));
}

static int fk_trunc16(double v)
{
    return fk_clamp16(trunc(v));
}

static int32_t fk_round32(double v)
{
    double r = floor(v + 0.5);
    if (!(r > -2147483648.0))
        return r != r ? 0 : INT32_MIN;
    return r > 2147483647.0 ? INT32_MAX : (int32_t)r;
}

/* The position of an int32 to be filled in later. */
static size_t wr_placeholder(FkOut *out)
{
    size_t at = out->size;
    wr_i32(out, 0);
    return at;
}

static void out_patch_i32(FkOut *out, size_t at, size_t value)
{
    if (out->status != PN_SUCCESS)
        return;
    if (value > 0x7FFFFFFF) {
        out_fail(out);
        return;
    }
    for (int i = 0; i < 4; i++)
        out->data[at + i] = (uint8_t)(value >> (8 * i));
}

/* ---- What the writer chooses -------------------------------------------- */

struct FkStamp {
    char node[17];              /* the computer name's buffer */
    char name[257];
    int32_t date;
};

static void fk_stamp(FkStamp *s)
{
    int kind = fk_lib.platform_kind;
    strcpy(s->node, "N/A");
    strcpy(s->name, "N/A");
    if (kind != FK_PLATFORM_WIN32S) {
        DWORD n = sizeof s->node;
        if (!GetComputerNameA(s->node, &n))
            s->node[0] = 0;
        if (kind != FK_PLATFORM_WIN95) {
            n = sizeof s->name;
            if (!GetUserNameA(s->name, &n))
                s->name[0] = 0;
        }
    }
    s->date = (int32_t)time(NULL);
}

static int fk_screen_byte(const Form *f)
{
    return f->screen == 255 ? (uint8_t)f->default_screen : f->screen;
}

static int fk_count_members(const GroupExt *m)
{
    int n = 0;
    for (int i = 0; i < m->slot_count; i++)
        if (m->members[i])
            n++;
    return n;
}

/* ---- Gadget records: what both versions share -------------------------- */

static void wr_record(FkOut *out, Gadget *g);

/* A field row as multibyte text of at most FK_MAX_ROW_BYTES bytes.  A row
   this code page cannot express keeps each character below 256 as one
   byte, as the reader does the other way round. */
static void wr_row(FkOut *out, const FieldRow *row)
{
    static char bytes[FK_MAX_ROW_BYTES + 1];
    const wchar_t *w = row->text ? row->text : L"";
    size_t n = wcstombs(bytes, w, FK_MAX_ROW_BYTES);
    if (n == (size_t)-1) {
        n = 0;
        for (; w[n] && n < FK_MAX_ROW_BYTES; n++)
            bytes[n] = (char)(w[n] < 256 ? w[n] : '?');
    }
    wr_bytes_counted(out, bytes, n);
    wr_i16(out, row->select_flag);
}

/* The list of a field: flag, then type, length (v8) and label, body. */
static void wr_field_list(FkOut *out, Gadget *list)
{
    wr_u8(out, list ? 1 : 0);
    if (list)
        wr_record(out, list);
}

static void wr_field(FkOut *out, Gadget *g)
{
    FieldExt *f = fk_ext<FieldExt>(g);
    wr_i16(out, f->field_type);
    wr_i16(out, f->mode);
    wr_i16(out, f->max_rows);
    wr_i16(out, f->visible_rows);
    wr_i16(out, f->max_chars);
    wr_i16(out, f->visible_chars);
    wr_count16(out, f->row_count);
    wr_f64(out, f->low_value);
    wr_f64(out, f->high_value);
    if (out->version == 6)
        wr_u8(out, g->justification);
    wr_str(out, f->format);
    for (int32_t i = 0; i < f->row_count; i++)
        wr_row(out, &f->rows[i]);
    wr_i32(out, f->attr_word & FLD_ST_FILE_MASK);
    wr_field_list(out, f->list);
}

static void wr_multi_col(FkOut *out, Gadget *g)
{
    MultiColExt *m = fk_ext<MultiColExt>(g);
    wr_u8(out, m->columns.pass_off);
    wr_u8(out, m->columns.single_select);
    wr_i32(out, fk_count_members(&m->columns));
    /* The reader counts the column section as one more level. */
    out->depth++;
    int first = 1;
    for (int i = 0; i < m->columns.slot_count; i++) {
        Gadget *c = m->columns.members[i];
        if (!c)
            continue;
        if (first) {
            /* The reader takes the field's second colours from its first
               column. */
            c->off_colour2 = g->off_colour2;
            c->on_colour2 = g->on_colour2;
            first = 0;
        }
        wr_record(out, c);
    }
    out->depth--;
    wr_i16(out, m->column_count);
    wr_i16(out, m->visible_columns);
    wr_i16(out, m->layout_value);
    wr_i32(out, m->attr_word & MCF_FILE_ATTR_MASK);
}

static void wr_native(FkOut *out, Gadget *g)
{
    NativeExt *n = fk_ext<NativeExt>(g);
    wr_i16(out, n->kind);
    wr_i16(out, n->mode);
    wr_i32(out, n->rows);
    wr_i32(out, n->file_value);
    wr_f64(out, n->low_value);
    wr_f64(out, n->high_value);
    wr_str(out, n->format);
    for (int i = 0; i < 5; i++)
        wr_i32(out, n->file_counts[i]);
    wr_i32(out, n->row_count);
    wr_i32(out, n->list_count);
    const NativeItem *lists[2] = {n->row_items, n->list_items};
    int32_t counts[2] = {n->row_count, n->list_count};
    for (int k = 0; k < 2; k++)
        for (int32_t i = 0; i < counts[k]; i++) {
            wr_str(out, lists[k][i].text);
            wr_u8(out, lists[k][i].flag);
        }
}

/* Type sections.  Those of version 6 differ for sliders, dials, texts,
   buttons and lines, and spins and native fields have none there. */
static void wr_type_section(FkOut *out, Gadget *g)
{
    int v8 = out->version == 8;
    switch (g->type) {
    case PN_SLIDER: {
        SliderExt *s = fk_ext<SliderExt>(g);
        wr_u8(out, s->orientation);
        wr_f64(out, s->v.low_value);
        wr_f64(out, s->v.high_value);
        if (v8)
            wr_i32(out, s->v.display_flags);
        else
            wr_u8(out, s->v.display_flags);
        wr_u8(out, s->v.value_width);
        wr_u8(out, s->v.value_decimals);
        if (v8)
            wr_f64(out, s->v.increment);
        break;
    }
    case PN_TOGGLE:
        if (g->attributes & PN_TEXT_GADGET)
            wr_str(out, fk_ext<ToggleExt>(g)->on_text);
        break;
    case PN_FIELD:
        wr_field(out, g);
        break;
    case PN_DIAL: {
        DialExt *d = fk_ext<DialExt>(g);
        wr_u8(out, d->direction);
        wr_f64(out, d->zero_location);
        wr_f64(out, d->range_fraction);
        wr_i32(out, d->tick_count);
        if (v8)
            wr_i32(out, d->v.display_flags);
        else
            wr_u8(out, d->v.display_flags);
        wr_u8(out, d->border_style);
        wr_u8(out, d->v.value_width);
        wr_u8(out, d->v.value_decimals);
        if (v8)
            wr_f64(out, d->v.increment);
        break;
    }
    case PN_TEXT: {
        TextExt *t = fk_ext<TextExt>(g);
        if (!v8)
            wr_i16(out, 0);
        wr_i16(out, t->kept1);
        wr_i16(out, t->kept2);
        if (!v8)
            wr_u8(out, g->justification);
        break;
    }
    case PN_BUTTON: {
        ButtonExt *b = fk_ext<ButtonExt>(g);
        wr_u8(out, b->auto_popup);
        /* Version 6 carries the flag in the common part. */
        if (v8)
            wr_u8(out, b->second_text ? 1 : 0);
        if (b->second_text)
            wr_str(out, b->second_text);
        break;
    }
    case PN_LINE:
    case PN_RECT: {
        LineExt *l = fk_ext<LineExt>(g);
        wr_u8(out, l->line_weight);
        wr_i16(out, l->line_style);
        if (!v8 && g->type == PN_LINE)
            wr_u8(out, 0);
        break;
    }
    case PN_GAUGE: {
        GaugeExt *ga = fk_ext<GaugeExt>(g);
        wr_u8(out, ga->orientation);
        wr_f64(out, ga->minor_increments);
        wr_f64(out, ga->v.high_value);
        break;
    }
    case PN_SCROLL: {
        ScrollExt *s = fk_ext<ScrollExt>(g);
        wr_u8(out, s->orientation);
        wr_f64(out, s->view);
        wr_f64(out, s->v.high_value);
        wr_f64(out, s->v.low_value);
        break;
    }
    case PN_MULTI_COL:
        wr_multi_col(out, g);
        break;
    case PN_SPIN:
        if (v8) {
            SpinExt *s = fk_ext<SpinExt>(g);
            wr_u8(out, s->orientation);
            wr_i16(out, s->wrap);
            wr_f64(out, s->v.low_value);
            wr_f64(out, s->v.high_value);
        }
        break;
    case PN_NATIVE_FIELD:
        if (v8)
            wr_native(out, g);
        break;
    default: /* checklist, symbol, bezel, group box: nothing */
        break;
    }
}

/* x high and width as the file stores them.  Older files count a field's
   spin and its list button in the width; the reader takes them off again. */
static void fk_stored_extent(FkOut *out, const Gadget *g, double *x_high, double *width)
{
    *x_high = g->x_high;
    *width = g->width;
    if (out->version != 6 || g->type != PN_FIELD)
        return;
    const FieldExt *f = fk_ext<FieldExt>(g);
    double extra = 0;
    if (f->attr_word & FLD_ST_SPIN_ROWS)
        extra += FLD_COMPANION_WIDTH;
    if (f->list && (f->attr_word & FLD_ST_POPUP_LIST))
        extra += FLD_COMPANION_WIDTH;
    *x_high += extra;
    *width += extra;
}

/* Rectangle, size, attributes and value: the run every version shares. */
static void wr_gadget_place(FkOut *out, const Gadget *g)
{
    double x_high, width;
    fk_stored_extent(out, g, &x_high, &width);
    wr_i16(out, fk_round16(g->x_low));
    wr_i16(out, fk_round16(g->y_low));
    wr_i16(out, fk_round16(x_high));
    wr_i16(out, fk_round16(g->y_high));
    wr_i16(out, fk_trunc16(width));
    wr_i16(out, fk_trunc16(g->height));
    wr_i32(out, g->attributes);
    wr_f64(out, g->value);
}

/* Symbols, colours and text style. */
static void wr_gadget_look(FkOut *out, const Gadget *g)
{
    wr_u8(out, g->off_image.symbol_index);
    wr_u8(out, g->on_image.symbol_index);
    wr_u8(out, g->off_colour);
    wr_u8(out, g->on_colour);
    wr_u8(out, g->off_colour2);
    wr_u8(out, g->on_colour2);
    wr_u8(out, g->text_style);
}

/* ---- Version 8 ---------------------------------------------------------- */

static void wr_font_block(FkOut *out, const Gadget *g)
{
    const LOGFONTA *lf = g->font_description;
    wr_i32(out, fk_round32(g->point_size));
    wr_i32(out, lf->lfWidth);
    wr_i32(out, lf->lfEscapement);
    wr_i32(out, lf->lfOrientation);
    wr_i32(out, lf->lfWeight);
    const uint8_t flags[8] = {lf->lfItalic, lf->lfUnderline, lf->lfStrikeOut, lf->lfCharSet,
                              lf->lfOutPrecision, lf->lfClipPrecision, lf->lfQuality, lf->lfPitchAndFamily};
    out_bytes(out, flags, sizeof flags);
    char face[LF_FACESIZE + 1];
    memcpy(face, lf->lfFaceName, LF_FACESIZE);
    face[LF_FACESIZE] = 0;
    /* An empty face name stands for the font name. */
    wr_str(out, strcmp(face, g->font_name) == 0 ? "" : face);
}

/* Tag 1 or 2: the bitmap information and bits as they were handed over
   or read.  Their sizes are written as stored, so an image with a short
   colour table or none (more than 8 bits a pixel) reads back the same. */
static void wr_bitmap_block(FkOut *out, int tag, const FkImage *im)
{
    if (!im->bitmap_info)
        return;
    wr_i16(out, tag);
    wr_i32(out, (int64_t)im->bitmap_info_size + im->bitmap_bits_size + 8);
    wr_i32(out, im->bitmap_info_size);
    out_bytes(out, im->bitmap_info, im->bitmap_info_size);
    wr_i32(out, im->bitmap_bits ? im->bitmap_bits_size : 0);
    if (im->bitmap_bits)
        out_bytes(out, im->bitmap_bits, im->bitmap_bits_size);
}

static void wr_gadget_body_8(FkOut *out, Gadget *g)
{
    wr_i32(out, g->pass_data);
    wr_i32(out, g->next_in_sequence);
    wr_gadget_place(out, g);
    wr_i16(out, fk_round16(g->symbol_x_scale));
    wr_i16(out, fk_round16(g->symbol_y_scale));
    wr_str(out, g->text);
    wr_str(out, g->help_topic);
    wr_str(out, g->command);
    wr_gadget_look(out, g);
    wr_u8(out, g->justification);
    wr_u8(out, g->erase_colour);
    wr_str(out, g->font_name);
    wr_u8(out, g->font_description ? 1 : 0);
    if (g->font_description)
        wr_font_block(out, g);
    wr_type_section(out, g);
    wr_bitmap_block(out, 1, &g->off_image);
    wr_bitmap_block(out, 2, &g->on_image);
    wr_i16(out, 0);
}

static void wr_members(FkOut *out, const GroupExt *m)
{
    for (int i = 0; i < m->slot_count; i++)
        if (m->members[i])
            wr_record(out, m->members[i]);
}

static void wr_record_8(FkOut *out, Gadget *g)
{
    wr_i16(out, g->type);
    size_t length_at = wr_placeholder(out);
    wr_i32(out, g->label);
    size_t body = out->size;
    if (g->type == PN_GROUP) {
        GroupExt *m = fk_ext<GroupExt>(g);
        wr_i16(out, fk_count_members(m));
        wr_u8(out, m->pass_off);
        wr_u8(out, m->single_select);
        wr_members(out, m);
        wr_i16(out, 0);
    } else {
        wr_gadget_body_8(out, g);
    }
    out_patch_i32(out, length_at, out->size - body);
}

/* ---- Version 6 ---------------------------------------------------------- */

static void wr_tagged_values(FkOut *out, const Gadget *g)
{
    const ValueExt *v = (g->type == PN_SLIDER || g->type == PN_DIAL) ? fk_value_ext((Gadget *)g) : NULL;
    if (v && v->increment != 1.0) {
        wr_i16(out, 1);
        wr_f64(out, v->increment);
    }
    if (g->type == PN_SLIDER && (v->display_flags & SLD_REVERSED))
        wr_i16(out, 8);
    switch (g->type) {
    case PN_TOGGLE: case PN_CHECKLIST: case PN_TEXT: case PN_BUTTON:
        wr_i16(out, 9);
        wr_u8(out, g->justification);
        break;
    default:
        break;
    }
    if (g->erase_colour != -1) {
        wr_i16(out, 18);
        wr_u8(out, g->erase_colour);
    }
    wr_i16(out, 0);
}

static void wr_gadget_body_6(FkOut *out, Gadget *g)
{
    wr_tagged_values(out, g);
    wr_i32(out, g->pass_data);
    wr_i32(out, g->next_in_sequence);
    wr_i16(out, g->type == PN_BUTTON && fk_ext<ButtonExt>(g)->second_text ? 1 : 0);
    wr_gadget_place(out, g);
    wr_i16(out, fk_round16(g->point_size));
    wr_i16(out, fk_round16(g->symbol_x_scale));
    wr_i16(out, fk_round16(g->symbol_y_scale));
    wr_str(out, g->text);
    wr_str(out, g->help_topic);
    wr_str(out, g->command);
    wr_str(out, g->font_name);
    wr_gadget_look(out, g);
    wr_type_section(out, g);
}

static void wr_record_6(FkOut *out, Gadget *g)
{
    wr_i16(out, g->type);
    wr_i16(out, g->type == PN_SLIDER ? 5 : 4);
    wr_i32(out, g->label);
    if (g->type == PN_GROUP) {
        GroupExt *m = fk_ext<GroupExt>(g);
        wr_i16(out, fk_count_members(m));
        wr_u8(out, m->pass_off);
        wr_u8(out, m->single_select);
        wr_i16(out, 0);
        wr_members(out, m);
    } else {
        wr_gadget_body_6(out, g);
    }
}

/* One whole record of g (groups with their members), normalised first as
   the reader normalises what it reads. */
static void wr_record(FkOut *out, Gadget *g)
{
    /* A file the reader would refuse is not written. */
    if (++out->depth > FK_MAX_DEPTH)
        out_fail(out);
    fk_normalise(g);
    if (out->status == PN_SUCCESS && out->version == 8)
        wr_record_8(out, g);
    else if (out->status == PN_SUCCESS)
        wr_record_6(out, g);
    out->depth--;
}

/* ---- Form section ------------------------------------------------------- */

static void wr_form_window(FkOut *out, const Form *f, const FkStamp *s)
{
    wr_i32(out, s->date);
    wr_i32(out, f->attributes);
    wr_i32(out, f->window_level);
    wr_i16(out, f->x_low);
    wr_i16(out, f->y_low);
    wr_i16(out, f->x_high);
    wr_i16(out, f->y_high);
    wr_i16(out, f->orig_width);
    wr_i16(out, f->orig_height);
}

static void wr_form_look(FkOut *out, const Form *f)
{
    wr_u8(out, f->background_colour);
    wr_u8(out, f->collapse_icon_index);
    wr_str(out, f->collapse_icon_file);
    wr_u8(out, fk_screen_byte(f));
    wr_count16(out, f->description_count);
    for (int i = 0; i < f->description_count; i++)
        wr_str(out, f->description[i]);
    wr_i32(out, f->start_gadget);
}

static void wr_form_section_8(FkOut *out, const Form *f, const FkStamp *s)
{
    wr_i16(out, 1);
    wr_str(out, FK_LIBRARY_VERSION);
    wr_i32(out, (int32_t)GetVersion());
    wr_str(out, "");
    wr_str(out, s->node);
    wr_str(out, s->name);
    wr_form_window(out, f, s);
    wr_i16(out, f->min_width);
    wr_i16(out, f->min_height);
    wr_i16(out, f->max_width);
    wr_i16(out, f->max_height);
    wr_i16(out, f->design_screen_width);
    wr_i16(out, f->design_screen_height);
    wr_i16(out, f->collapse_icon_x);
    wr_i16(out, f->collapse_icon_y);
    wr_str(out, f->title);
    wr_str(out, f->collapsed_title);
    wr_i32(out, f->default_button ? f->default_button->label : 0);
    wr_form_look(out, f);
}

static void wr_form_section_6(FkOut *out, const Form *f, const FkStamp *s)
{
    char author[sizeof s->node + sizeof s->name + 1];
    snprintf(author, sizeof author, "%s.%s", s->node, s->name);
    wr_str(out, author);
    wr_form_window(out, f, s);
    wr_i16(out, f->design_screen_width);
    wr_i16(out, f->design_screen_height);
    wr_i16(out, f->collapse_icon_x);
    wr_i16(out, f->collapse_icon_y);
    wr_form_look(out, f);
}

int fk_form_to_bytes(Form *f, int version, uint8_t **data, size_t *size)
{
    *data = NULL;
    *size = 0;
    FkOut out;
    memset(&out, 0, sizeof out);
    out.version = version;
    FkStamp stamp;
    fk_stamp(&stamp);
    if (f->made_without_file) {
        f->design_screen_width = (int16_t)fk_screen_width();
        f->design_screen_height = (int16_t)fk_screen_height();
    }
    GroupExt *root = fk_ext<GroupExt>(f->root);
    wr_str(&out, FK_MAGIC);
    wr_i16(&out, version);
    if (version == 8)
        wr_form_section_8(&out, f, &stamp);
    else
        wr_form_section_6(&out, f, &stamp);
    int count = fk_count_members(root);
    wr_i16(&out, count);
    if (version == 8)
        wr_i16(&out, 0);    /* no extension blocks */
    wr_members(&out, root);
    wr_i16(&out, -1);
    if (out.status != PN_SUCCESS) {
        fk_free(out.data);
        return out.status;
    }
    *data = out.data;
    *size = out.size;
    return PN_SUCCESS;
}

/* ---- Writing the file --------------------------------------------------- */

static int fk_status_of(DWORD error)
{
    return error == ERROR_ACCESS_DENIED ? PN_ACCESS_DENIED : PN_SAVE_FAILED;
}

/* The folder part of path ("." when it has none); 0 when it is too long. */
static int fk_folder_of(const char *path, char *folder, size_t size)
{
    const char *cut = NULL;
    for (const char *p = path; *p; p++)
        if (*p == '\\' || *p == '/' || (*p == ':' && p == path + 1))
            cut = p;
    size_t n = cut ? (size_t)(cut - path) + 1 : 0;
    if (n + 2 > size)
        return 0;
    if (n == 0)
        strcpy(folder, ".");
    else {
        memcpy(folder, path, n);
        folder[n] = 0;
    }
    return 1;
}

/* A folder or a read-only file in the target's place may not be written,
   as opening it for writing would be refused. */
static int fk_target_refused(DWORD attributes)
{
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY));
}

int fk_replace_by_renames(const char *temp, const char *target)
{
    DWORD attributes = GetFileAttributesA(target);
    if (fk_target_refused(attributes))
        return PN_ACCESS_DENIED;
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return MoveFileA(temp, target) ? PN_SUCCESS : fk_status_of(GetLastError());
    char folder[MAX_PATH], backup[MAX_PATH];
    if (!fk_folder_of(target, folder, sizeof folder) || !GetTempFileNameA(folder, "pnb", 0, backup))
        return fk_status_of(GetLastError());
    DeleteFileA(backup);
    if (!MoveFileA(target, backup))
        return fk_status_of(GetLastError());
    if (!MoveFileA(temp, target)) {
        DWORD error = GetLastError();
        MoveFileA(backup, target);
        return fk_status_of(error);
    }
    DeleteFileA(backup);
    return PN_SUCCESS;
}

static int fk_replace_file(const char *temp, const char *target)
{
    if (MoveFileExA(temp, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return PN_SUCCESS;
    DWORD error = GetLastError();
    /* Windows 95 has no MoveFileEx. */
    if (error == ERROR_CALL_NOT_IMPLEMENTED)
        return fk_replace_by_renames(temp, target);
    return fk_status_of(error);
}

int fk_write_file_whole(const char *path, const uint8_t *data, size_t size)
{
    char folder[MAX_PATH], temp[MAX_PATH];
    if (!fk_folder_of(path, folder, sizeof folder) || strlen(path) >= MAX_PATH)
        return PN_SAVE_FAILED;
    if (fk_target_refused(GetFileAttributesA(path)))
        return PN_ACCESS_DENIED;
    if (!GetTempFileNameA(folder, "pnf", 0, temp))
        return fk_status_of(GetLastError());
    FILE *fp = fopen(temp, "wb");
    if (!fp) {
        int status = errno == EACCES ? PN_ACCESS_DENIED : PN_SAVE_FAILED;
        DeleteFileA(temp);
        return status;
    }
    int written = fwrite(data, 1, size, fp) == size;
    written = fflush(fp) == 0 && written;
    written = fclose(fp) == 0 && written;
    int status = written ? fk_replace_file(temp, path) : PN_SAVE_FAILED;
    if (status != PN_SUCCESS)
        DeleteFileA(temp);
    return status;
}

/* ---- Exports ------------------------------------------------------------ */

extern "C" int PNf_save_older_format(Form *form, const char *path, int version)
{
    if (!fk_registry_contains(form))
        return PN_INVALID_FORM;
    if (version == 5)
        return PN_SAVE_FAILED;
    if (version != 6 && version != 8)
        return PN_SUCCESS;
    if (!path || !path[0])
        return PN_SAVE_FAILED;
    uint8_t *data = NULL;
    size_t size = 0;
    int status = fk_form_to_bytes(form, version, &data, &size);
    if (status == PN_SUCCESS)
        status = fk_write_file_whole(path, data, size);
    fk_free(data);
    return status;
}

extern "C" int PNf_save(Form *form, const char *path)
{
    return PNf_save_older_format(form, path, 8);
}

/* One little-endian item of width bytes. */
static int fk_write_item(FILE *file, uint64_t v, int width)
{
    uint8_t b[8];
    for (int i = 0; i < width; i++)
        b[i] = (uint8_t)(v >> (8 * i));
    if (!file || fwrite(b, (size_t)width, 1, file) != 1)
        return PN_WRITE_FAILED;
    return PN_SUCCESS;
}

extern "C" int PN_write_int(FILE *file, int value)
{
    return fk_write_item(file, (uint32_t)value, 4);
}

extern "C" int PN_write_short(FILE *file, short value)
{
    return fk_write_item(file, (uint16_t)value, 2);
}

extern "C" int PN_write_float(FILE *file, float value)
{
    uint32_t bits;
    memcpy(&bits, &value, sizeof bits);
    return fk_write_item(file, bits, 4);
}

extern "C" int PN_write_double(FILE *file, double value)
{
    uint64_t bits;
    memcpy(&bits, &value, sizeof bits);
    return fk_write_item(file, bits, 8);
}
