/*
 * fk_reader.cpp - the form file reader (versions 3 to 8) and PNf_new.
 *
 * The whole file is read into one buffer; every value is taken through the
 * FkIn cursor, which never reads past the end.  The first problem sets the
 * cursor's status and makes every later read return zero, so the record
 * code can read straight on and check once.  A file that ends inside a
 * record, or whose counts, lengths or numbers cannot be right, reads as
 * PN_NOT_A_FORM_FILE.
 */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include "fk_core.h"

#define FK_MAGIC "PNform"
#define FK_NONE_VALUE 14648     /* older files: "no label" */
#define FK_MAX_DEPTH 64         /* nesting of groups, lists and columns */

struct FkIn {
    const uint8_t *data;
    size_t size;
    size_t pos;
    int status;
    int version;
    Form *form;
    int depth;
};

/* ---- Cursor ------------------------------------------------------------- */

static int in_fail(FkIn *in, int status)
{
    if (in->status == PN_SUCCESS)
        in->status = status;
    return 0;
}

static int in_need(FkIn *in, size_t n)
{
    if (in->status != PN_SUCCESS)
        return 0;
    if (in->size - in->pos < n)
        return in_fail(in, PN_NOT_A_FORM_FILE);
    return 1;
}

static size_t in_left(const FkIn *in)
{
    return in->size - in->pos;
}

static uint8_t rd_u8(FkIn *in)
{
    if (!in_need(in, 1))
        return 0;
    return in->data[in->pos++];
}

static int8_t rd_i8(FkIn *in)
{
    return (int8_t)rd_u8(in);
}

static int16_t rd_i16(FkIn *in)
{
    if (!in_need(in, 2))
        return 0;
    const uint8_t *p = in->data + in->pos;
    in->pos += 2;
    return (int16_t)(p[0] | (p[1] << 8));
}

static int32_t rd_i32(FkIn *in)
{
    if (!in_need(in, 4))
        return 0;
    const uint8_t *p = in->data + in->pos;
    in->pos += 4;
    return (int32_t)((uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24));
}

/* Every double the format stores is a value, a limit, an increment or an
   angle that later steps compute with: NaN and the infinities cannot be
   right (the doubles that are only skipped are never read). */
static double rd_f64(FkIn *in)
{
    double v = 0;
    if (!in_need(in, 8))
        return 0;
    uint64_t bits = 0;
    for (int i = 7; i >= 0; i--)
        bits = (bits << 8) | in->data[in->pos + i];
    in->pos += 8;
    memcpy(&v, &bits, sizeof v);
    if (!isfinite(v))
        return in_fail(in, PN_NOT_A_FORM_FILE);
    return v;
}

static void rd_skip(FkIn *in, size_t n)
{
    if (in_need(in, n))
        in->pos += n;
}

/* A stretch of the file with a length of its own (a record, a block). */
struct FkStretch {
    size_t outer;               /* the cursor's size outside it */
    size_t end;                 /* where reading goes on after it */
};

/* Starts a stretch of len bytes at the cursor: reads may not run past it.
   A length that is negative or runs past what is left is no form.
   Returns 0 (and starts nothing) on failure. */
static int in_enter(FkIn *in, int32_t len, FkStretch *st)
{
    if (in->status != PN_SUCCESS)
        return 0;
    if (len < 0 || (size_t)len > in_left(in))
        return in_fail(in, PN_NOT_A_FORM_FILE);
    st->outer = in->size;
    st->end = in->pos + (size_t)len;
    in->size = st->end;
    return 1;
}

/* Ends a stretch; what it leaves unread is passed over. */
static void in_leave(FkIn *in, const FkStretch *st)
{
    in->size = st->outer;
    if (in->status == PN_SUCCESS)
        in->pos = st->end;
}

/* A counted string as an owned copy (fk_empty when empty or on failure). */
static char *rd_str(FkIn *in)
{
    int16_t n = rd_i16(in);
    if (n < 0) {
        in_fail(in, PN_NOT_A_FORM_FILE);
        return fk_empty;
    }
    if (!in_need(in, (size_t)n))
        return fk_empty;
    char *s = fk_strndup((const char *)in->data + in->pos, (size_t)n);
    if (!s) {
        in_fail(in, PN_NO_MEMORY);
        return fk_empty;
    }
    in->pos += (size_t)n;
    return s;
}

static void rd_str_into(FkIn *in, char **slot)
{
    char *s = rd_str(in);
    fk_free_string(*slot);
    *slot = s;
}

/* A count that must be non-negative and leave at least min_item bytes per
   item in the file; anything else cannot be a real form. */
static int32_t rd_count_checked(FkIn *in, int32_t n, size_t min_item)
{
    if (in->status != PN_SUCCESS)
        return 0;
    if (n < 0 || (min_item && (size_t)n > in_left(in) / min_item))
        return in_fail(in, PN_NOT_A_FORM_FILE);
    return n;
}

/* An increment; a negative one stands for 1. */
static double rd_increment(FkIn *in)
{
    double inc = rd_f64(in);
    return inc < 0 ? 1.0 : inc;
}

/* ---- Gadget records ---------------------------------------------------- */

/* What the reader (and the writer, before writing) clears by type. */
void fk_normalise(Gadget *g)
{
    switch (g->type) {
    case PN_GROUP: case PN_LINE: case PN_RECT: case PN_SCROLL: case PN_BEZEL:
        fk_free_string(g->font_name);
        g->font_name = fk_empty;
        fk_free(g->font_description);
        g->font_description = NULL;
        g->font = NULL;
        /* these lose their text as well */
        [[fallthrough]];
    case PN_SLIDER: case PN_DIAL: case PN_GAUGE: case PN_SYM:
        fk_free_string(g->text);
        g->text = fk_empty;
        break;
    default:
        break;
    }
}

static int32_t rd_label(FkIn *in)
{
    return in->version <= 4 ? rd_i16(in) : rd_i32(in);
}

static int rd_record(FkIn *in, Gadget *parent, int16_t type);
static void rd_gadget_body_78(FkIn *in, Gadget *g);
static void rd_gadget_body_36(FkIn *in, Gadget *g, int gadget_version);

void fk_put_row(FieldRow *row, const char *text, int32_t select)
{
    size_t n = strlen(text);
    size_t wide = mbstowcs(NULL, text, 0);
    int32_t chars = (int32_t)(wide == (size_t)-1 ? n : wide);
    row->text = (wchar_t *)fk_alloc_array((size_t)fld_row_block_chars(chars), sizeof(wchar_t));
    if (!row->text)
        return;
    if (wide == (size_t)-1) {
        /* Not valid in this code page: keep each byte as one character. */
        for (size_t i = 0; i < n; i++)
            row->text[i] = (wchar_t)(unsigned char)text[i];
    } else {
        mbstowcs(row->text, text, (size_t)chars + 1);
    }
    row->select_flag = select;
}

/* The associated list of field g: a whole record whose type was read. */
static void rd_field_list(FkIn *in, Gadget *g, FieldExt *f)
{
    int16_t list_type = rd_i16(in);
    if (in->status != PN_SUCCESS || list_type == -1)
        return;
    Gadget *list = NULL;
    if (in->version >= 7) {
        int32_t len = rd_i32(in);
        int32_t label = rd_i32(in);
        FkStretch record;
        if (!in_enter(in, len, &record))
            return;
        /* Only a field can serve as a field's list; anything else is
           passed over like a record of an unknown type. */
        if (list_type == PN_FIELD)
            list = fk_gadget_alloc(in->form, PN_FIELD, label);
        if (list)
            rd_gadget_body_78(in, list);
        in_leave(in, &record);
        if (!list)
            return;
    } else {
        int16_t gadget_version = rd_i16(in);
        int32_t label = rd_label(in);
        if (in->status != PN_SUCCESS || !fk_type_steps(list_type))
            return;
        list = fk_gadget_alloc(in->form, list_type, label);
        if (!list) {
            in_fail(in, PN_NO_MEMORY);
            return;
        }
        rd_gadget_body_36(in, list, gadget_version);
        if (list_type != PN_FIELD) {
            fk_gadget_free(list);
            return;
        }
    }
    if (in->status != PN_SUCCESS) {
        fk_gadget_free(list);
        return;
    }
    fk_ext<FieldExt>(list)->attr_word |= FLD_ST_ROW_NOTIFY;
    if (!(f->attr_word & FLD_ST_POPUP_LIST))
        list->attributes &= ~(uint32_t)PN_NOT_DISPLAYED;
    f->list = list;
    (void)g;
}

static void rd_field(FkIn *in, Gadget *g)
{
    FieldExt *f = fk_ext<FieldExt>(g);
    f->field_type = rd_i16(in);
    f->mode = rd_i16(in);
    f->max_rows = rd_i16(in);
    f->visible_rows = rd_i16(in);
    f->max_chars = rd_i16(in);
    f->visible_chars = rd_i16(in);
    int32_t rows = rd_count_checked(in, rd_i16(in), 4);
    f->low_value = rd_f64(in);
    f->high_value = rd_f64(in);
    if (in->version < 7)
        g->justification = rd_u8(in);
    rd_str_into(in, &f->format);
    if (in->status != PN_SUCCESS)
        return;
    if (rows > 0) {
        int32_t capacity = 8;
        while (capacity < rows)
            capacity *= 2;
        f->rows = (FieldRow *)fk_alloc_array((size_t)capacity, sizeof(FieldRow));
        f->default_rows = (FieldRow *)fk_alloc_array((size_t)rows, sizeof(FieldRow));
        if (!f->rows || !f->default_rows) {
            in_fail(in, PN_NO_MEMORY);
            return;
        }
        f->row_capacity = capacity;
        for (int32_t i = 0; i < rows && in->status == PN_SUCCESS; i++) {
            char *text = rd_str(in);
            int16_t select = rd_i16(in);
            if (in->status == PN_SUCCESS) {
                /* The rows read become the defaults and the current rows. */
                fk_put_row(&f->default_rows[i], text, select);
                fk_put_row(&f->rows[i], text, select);
                f->default_row_count = f->row_count = i + 1;
                if (!f->default_rows[i].text || !f->rows[i].text)
                    in_fail(in, PN_NO_MEMORY);
            }
            fk_free_string(text);
        }
    }
    /* A field from a file is sized from its visible rows and characters
       at its first font measurement, in the fonts of this machine. */
    f->attr_word = ((uint32_t)rd_i32(in) & FLD_ST_FILE_MASK) | FLD_ST_SIZE_FROM_VIS;
    if (rd_i8(in) != 0) {
        in->depth++;
        if (in->depth > FK_MAX_DEPTH)
            in_fail(in, PN_NOT_A_FORM_FILE);
        else
            rd_field_list(in, g, f);
        in->depth--;
    }
    if (in->version < 7 && in->status == PN_SUCCESS) {
        /* Older files count the spin and the list button in the width. */
        if (f->attr_word & FLD_ST_SPIN_ROWS)
            g->x_high -= FLD_COMPANION_WIDTH;
        if (f->list && (f->attr_word & FLD_ST_POPUP_LIST))
            g->x_high -= FLD_COMPANION_WIDTH;
        g->width = g->x_high - g->x_low;
    }
}

static void rd_multi_col(FkIn *in, Gadget *g)
{
    MultiColExt *m = fk_ext<MultiColExt>(g);
    m->columns.pass_off = rd_u8(in);
    m->columns.single_select = rd_u8(in);
    int32_t slots = rd_count_checked(in, rd_i32(in), 2);
    if (in->status != PN_SUCCESS)
        return;
    if (slots > 0xFFFF) {
        in_fail(in, PN_NOT_A_FORM_FILE);
        return;
    }
    if (fk_group_init_slots(g, slots) != PN_SUCCESS) {
        in_fail(in, PN_NO_MEMORY);
        return;
    }
    int ended = 0;
    in->depth++;
    if (in->depth > FK_MAX_DEPTH)
        in_fail(in, PN_NOT_A_FORM_FILE);
    for (int32_t i = 0; i < slots && in->status == PN_SUCCESS; i++) {
        int16_t type = rd_i16(in);
        if (in->status != PN_SUCCESS)
            break;
        if (type == -1) {
            ended = 1;
            break;
        }
        rd_record(in, g, type);
    }
    in->depth--;
    if (in->status != PN_SUCCESS)
        return;
    if (!ended) {
        m->column_count = (uint16_t)rd_i16(in);
        m->visible_columns = (uint16_t)rd_i16(in);
        m->layout_value = rd_i16(in);
        m->attr_word = (uint32_t)rd_i32(in) & MCF_FILE_ATTR_MASK;
    }
    Gadget *first = NULL, *last = NULL;
    for (int i = 0; i < m->columns.slot_count; i++) {
        Gadget *c = m->columns.members[i];
        if (!c)
            continue;
        if (!first)
            first = c;
        last = c;
        if (c->type == PN_FIELD)
            fk_ext<FieldExt>(c)->attr_word |= FLD_ST_IS_COLUMN;
    }
    if (last)
        g->y_high = g->y_low + (last->y_high - last->y_low);
    if (first) {
        g->off_colour2 = first->off_colour2;
        g->on_colour2 = first->on_colour2;
    }
}

static void rd_native(FkIn *in, Gadget *g)
{
    NativeExt *n = fk_ext<NativeExt>(g);
    n->kind = rd_i16(in);
    n->mode = rd_i16(in);
    n->rows = rd_i32(in);
    n->file_value = rd_i32(in);
    n->low_value = rd_f64(in);
    n->high_value = rd_f64(in);
    rd_str_into(in, &n->format);
    for (int i = 0; i < 7; i++)
        n->file_counts[i] = rd_i32(in);
    NativeItem **lists[2] = {&n->row_items, &n->list_items};
    int32_t *counts[2] = {&n->row_count, &n->list_count};
    for (int k = 0; k < 2 && in->status == PN_SUCCESS; k++) {
        /* Each item takes at least its count and flag (3 bytes). */
        int32_t items = rd_count_checked(in, n->file_counts[5 + k], 3);
        if (items <= 0)
            continue;
        *lists[k] = (NativeItem *)fk_alloc_array((size_t)items, sizeof(NativeItem));
        if (!*lists[k]) {
            in_fail(in, PN_NO_MEMORY);
            return;
        }
        for (int32_t i = 0; i < items && in->status == PN_SUCCESS; i++) {
            NativeItem *item = &(*lists[k])[i];
            item->text = rd_str(in);
            item->flag = rd_u8(in);
            *counts[k] = i + 1;
        }
    }
}

/* Display flags: an int32 from version 7 on, a byte before. */
static int32_t rd_display_flags(FkIn *in)
{
    return in->version >= 7 ? rd_i32(in) : rd_i8(in);
}

/* The slider and dial sections as far as every version has them
   (versions 7/8 go on with the increment). */
static void rd_slider_section(FkIn *in, SliderExt *s)
{
    s->orientation = rd_u8(in);
    s->v.low_value = rd_f64(in);
    s->v.high_value = rd_f64(in);
    s->v.display_flags = rd_display_flags(in);
    s->v.value_width = rd_u8(in);
    s->v.value_decimals = rd_u8(in);
}

static void rd_dial_section(FkIn *in, DialExt *d)
{
    d->direction = rd_i8(in);
    d->zero_location = rd_f64(in);
    d->range_fraction = rd_f64(in);
    d->v.high_value = d->range_fraction * FK_TWO_PI;
    d->tick_count = rd_i32(in);
    d->v.display_flags = rd_display_flags(in);
    d->border_style = rd_u8(in);
    d->v.value_width = rd_u8(in);
    d->v.value_decimals = rd_u8(in);
    d->v.low_value = 0;
}

/* Type section of versions 7 and 8. */
static void rd_type_section_78(FkIn *in, Gadget *g)
{
    switch (g->type) {
    case PN_SLIDER: {
        SliderExt *s = fk_ext<SliderExt>(g);
        rd_slider_section(in, s);
        s->v.increment = rd_increment(in);
        break;
    }
    case PN_TOGGLE:
        if (g->attributes & PN_TEXT_GADGET) {
            ToggleExt *t = fk_ext<ToggleExt>(g);
            rd_str_into(in, &t->on_text);
            t->on_text_length = (int32_t)strlen(t->on_text);
        }
        break;
    case PN_FIELD:
        rd_field(in, g);
        break;
    case PN_DIAL: {
        DialExt *d = fk_ext<DialExt>(g);
        rd_dial_section(in, d);
        d->v.increment = rd_increment(in);
        break;
    }
    case PN_TEXT: {
        TextExt *t = fk_ext<TextExt>(g);
        t->kept1 = rd_i16(in);
        t->kept2 = rd_i16(in);
        break;
    }
    case PN_BUTTON: {
        ButtonExt *b = fk_ext<ButtonExt>(g);
        b->auto_popup = rd_u8(in);
        if (rd_i8(in) != 0)
            rd_str_into(in, &b->second_text);
        break;
    }
    case PN_LINE:
    case PN_RECT: {
        LineExt *l = fk_ext<LineExt>(g);
        l->line_weight = rd_i8(in);
        l->line_style = rd_i16(in);
        break;
    }
    case PN_GAUGE: {
        GaugeExt *ga = fk_ext<GaugeExt>(g);
        ga->orientation = rd_u8(in);
        ga->minor_increments = rd_f64(in);
        ga->v.high_value = rd_f64(in);
        break;
    }
    case PN_SCROLL: {
        ScrollExt *s = fk_ext<ScrollExt>(g);
        s->orientation = rd_u8(in);
        s->view = rd_f64(in);
        s->v.high_value = rd_f64(in);
        s->v.low_value = rd_f64(in);
        break;
    }
    case PN_MULTI_COL:
        rd_multi_col(in, g);
        break;
    case PN_SPIN: {
        SpinExt *s = fk_ext<SpinExt>(g);
        s->orientation = rd_u8(in);
        s->wrap = rd_i16(in);
        s->v.low_value = rd_f64(in);
        s->v.high_value = rd_f64(in);
        break;
    }
    case PN_NATIVE_FIELD:
        rd_native(in, g);
        break;
    default: /* checklist, symbol, bezel, group box: nothing */
        break;
    }
}

/* Bitmap data of an extension block: int32 n, n bytes of bitmap
   information, int32 m, m bytes of bits.  Both must hold what the header
   says: drawing reads the colour table and the pixels by it. */
static void rd_bitmap_block(FkIn *in, FkImage *im)
{
    int32_t n = rd_count_checked(in, rd_i32(in), 1);
    if (in->status != PN_SUCCESS)
        return;
    const uint8_t *info = in->data + in->pos;
    in->pos += (size_t)n;
    int32_t m = rd_count_checked(in, rd_i32(in), 1);
    if (in->status != PN_SUCCESS)
        return;
    const uint8_t *bits = in->data + in->pos;
    in->pos += (size_t)m;
    FkImageData made;
    int status = fk_image_data_make(info, (size_t)n, bits, (size_t)m, &made);
    if (status == PN_INVALID_VALUE)
        status = PN_NOT_A_FORM_FILE;
    if (status != PN_SUCCESS) {
        in_fail(in, status);
        return;
    }
    fk_image_data_put(im, &made);
}

/* Extension blocks: int16 tag, 0 ends; otherwise int32 length and data.
   Blocks 1 and 2 of gadget g are its off and on bitmaps; every other
   block, and every block where g is NULL, is passed over. */
static void rd_blocks(FkIn *in, Gadget *g)
{
    while (in->status == PN_SUCCESS) {
        int16_t tag = rd_i16(in);
        if (tag == 0 || in->status != PN_SUCCESS)
            return;
        FkStretch block;
        if (!in_enter(in, rd_i32(in), &block))
            return;
        if (g && (tag == 1 || tag == 2))
            rd_bitmap_block(in, tag == 1 ? &g->off_image : &g->on_image);
        in_leave(in, &block);
    }
}

static void rd_font_block(FkIn *in, Gadget *g)
{
    LOGFONTA lf;
    memset(&lf, 0, sizeof lf);
    int32_t height = rd_i32(in);
    lf.lfWidth = rd_i32(in);
    lf.lfEscapement = rd_i32(in);
    lf.lfOrientation = rd_i32(in);
    lf.lfWeight = rd_i32(in);
    lf.lfItalic = rd_u8(in);
    lf.lfUnderline = rd_u8(in);
    lf.lfStrikeOut = rd_u8(in);
    lf.lfCharSet = rd_u8(in);
    lf.lfOutPrecision = rd_u8(in);
    lf.lfClipPrecision = rd_u8(in);
    lf.lfQuality = rd_u8(in);
    lf.lfPitchAndFamily = rd_u8(in);
    char *face = rd_str(in);
    if (in->status != PN_SUCCESS) {
        fk_free_string(face);
        return;
    }
    long long size = height < 0 ? -(long long)height : height;
    g->point_size = (double)size;
    lf.lfHeight = (LONG)(size > 0x7FFFFFFF ? -0x7FFFFFFF : -size);
    const char *name = face[0] ? face : g->font_name;
    strncpy(lf.lfFaceName, name, LF_FACESIZE - 1);
    fk_free_string(face);
    LOGFONTA *copy = (LOGFONTA *)fk_alloc(sizeof(LOGFONTA));
    if (!copy) {
        in_fail(in, PN_NO_MEMORY);
        return;
    }
    *copy = lf;
    fk_free(g->font_description);
    g->font_description = copy;
}

/* Two runs of the gadget body that every version stores alike: the
   rectangle, size, attributes and value ... */
static void rd_gadget_place(FkIn *in, Gadget *g)
{
    g->x_low = rd_i16(in);
    g->y_low = rd_i16(in);
    g->x_high = rd_i16(in);
    g->y_high = rd_i16(in);
    g->width = rd_i16(in);
    g->height = rd_i16(in);
    g->attributes = g->default_attributes = (uint32_t)rd_i32(in);
    g->value = g->default_value = rd_f64(in);
}

/* ... and the symbols, colours and text style. */
static void rd_gadget_look(FkIn *in, Gadget *g)
{
    g->off_image.symbol_index = rd_u8(in);
    g->on_image.symbol_index = rd_u8(in);
    g->off_colour = rd_i8(in);
    g->on_colour = rd_i8(in);
    g->off_colour2 = rd_i8(in);
    g->on_colour2 = rd_i8(in);
    g->text_style = rd_u8(in);
}

static void rd_gadget_body_78(FkIn *in, Gadget *g)
{
    g->pass_data = rd_i32(in);
    g->next_in_sequence = rd_i32(in);
    rd_gadget_place(in, g);
    g->symbol_x_scale = rd_i16(in);
    g->symbol_y_scale = rd_i16(in);
    rd_str_into(in, &g->text);
    rd_str_into(in, &g->help_topic);
    rd_str_into(in, &g->command);
    rd_gadget_look(in, g);
    g->justification = rd_u8(in);
    g->erase_colour = rd_i8(in);
    rd_str_into(in, &g->font_name);
    if (rd_i8(in) != 0)
        rd_font_block(in, g);
    rd_type_section_78(in, g);
    rd_blocks(in, g);
    if (in->status != PN_SUCCESS)
        return;
    fk_normalise(g);
    if (g->font_description && fk_library_steps.make_gadget_font)
        fk_library_steps.make_gadget_font(g);
}

/* Puts gadget g, just read, into parent; on any failure g is freed. */
static int rd_adopt(FkIn *in, Gadget *parent, Gadget *g)
{
    if (in->status == PN_SUCCESS && fk_group_add(parent, g) != PN_SUCCESS)
        in_fail(in, PN_NO_MEMORY);
    if (in->status != PN_SUCCESS) {
        fk_gadget_free(g);
        return in->status;
    }
    return PN_SUCCESS;
}

/* The start of a group body in every version: the member count and the
   two flags.  Returns the count. */
static int rd_group_head(FkIn *in, Gadget *g)
{
    GroupExt *m = fk_ext<GroupExt>(g);
    int count = (uint16_t)rd_i16(in);
    m->pass_off = rd_u8(in);
    m->single_select = rd_u8(in);
    return count;
}

/* count member records of group g, each of at least min_record bytes. */
static void rd_group_members(FkIn *in, Gadget *g, int count, size_t min_record)
{
    if (in->status != PN_SUCCESS)
        return;
    if ((size_t)count > in_left(in) / min_record) {
        in_fail(in, PN_NOT_A_FORM_FILE);
        return;
    }
    if (fk_group_init_slots(g, count) != PN_SUCCESS) {
        in_fail(in, PN_NO_MEMORY);
        return;
    }
    for (int i = 0; i < count && in->status == PN_SUCCESS; i++) {
        int16_t type = rd_i16(in);
        if (in->status == PN_SUCCESS)
            rd_record(in, g, type);
    }
}

/* Group body of versions 7/8 (after type, length and label). */
static void rd_group_body_78(FkIn *in, Gadget *g)
{
    int count = rd_group_head(in, g);
    /* Every member record takes at least 10 bytes. */
    rd_group_members(in, g, count, 10);
    rd_blocks(in, NULL);
}

/* One record of versions 7/8 whose type has been read; the gadget made
   becomes a member of parent. */
static int rd_record_78(FkIn *in, Gadget *parent, int16_t type)
{
    int32_t len = rd_i32(in);
    int32_t label = rd_i32(in);
    /* The record may not run past its own length; what it leaves unread
       up to that length is skipped, and so is a record of a type the
       library cannot create. */
    FkStretch record;
    if (!in_enter(in, len, &record))
        return in->status;
    Gadget *g = fk_type_steps(type) ? fk_gadget_alloc(in->form, type, label) : NULL;
    if (!g) {
        in_leave(in, &record);
        return in->status;
    }
    if (++in->depth > FK_MAX_DEPTH)
        in_fail(in, PN_NOT_A_FORM_FILE);
    else if (type == PN_GROUP)
        rd_group_body_78(in, g);
    else
        rd_gadget_body_78(in, g);
    in->depth--;
    in_leave(in, &record);
    return rd_adopt(in, parent, g);
}

/* ---- Versions 3 to 6 --------------------------------------------------- */

struct FkTagged {
    int tag8;                   /* display flag 0x8 asked for */
};

static void rd_tagged_values(FkIn *in, Gadget *g, FkTagged *t)
{
    ValueExt *v = fk_value_ext(g);
    while (in->status == PN_SUCCESS) {
        int16_t tag = rd_i16(in);
        if (tag == 0 || in->status != PN_SUCCESS)
            return;
        switch (tag) {
        case 1: {
            double inc = rd_increment(in);
            if (v)
                v->increment = inc;
            break;
        }
        case 8:
            t->tag8 = 1;
            break;
        case 9:
            g->justification = rd_u8(in);
            break;
        case 18:
            g->erase_colour = rd_i8(in);
            break;
        default: {
            /* The last decimal digit of an unknown tag gives its width. */
            static const uint8_t widths[10] = {8, 8, 8, 4, 4, 4, 2, 2, 1, 1};
            int digit = tag % 10;
            if (digit < 0)
                digit = -digit;
            rd_skip(in, widths[digit]);
            break;
        }
        }
    }
}

static void rd_type_section_36(FkIn *in, Gadget *g, int gadget_version, int second_text, const FkTagged *t)
{
    switch (g->type) {
    case PN_SLIDER: {
        if (gadget_version < 5)
            g->on_colour = PN_BLACK;
        rd_slider_section(in, fk_ext<SliderExt>(g));
        break;
    }
    case PN_DIAL:
        rd_dial_section(in, fk_ext<DialExt>(g));
        break;
    case PN_TEXT: {
        TextExt *x = fk_ext<TextExt>(g);
        rd_skip(in, 2);
        x->kept1 = rd_i16(in);
        x->kept2 = rd_i16(in);
        g->justification = rd_u8(in);
        break;
    }
    case PN_BUTTON: {
        ButtonExt *b = fk_ext<ButtonExt>(g);
        b->auto_popup = rd_u8(in);
        if (second_text)
            rd_str_into(in, &b->second_text);
        break;
    }
    case PN_LINE:
    case PN_RECT: {
        LineExt *l = fk_ext<LineExt>(g);
        l->line_weight = rd_i8(in);
        l->line_style = rd_i16(in);
        if (g->type == PN_LINE)
            rd_skip(in, 1);
        break;
    }
    case PN_SPIN:
    case PN_NATIVE_FIELD:
        break;  /* no section in these versions */
    default:
        rd_type_section_78(in, g);  /* toggle, field, gauge, scroll, multi-column */
        break;
    }
    ValueExt *v = fk_value_ext(g);
    if (v && t->tag8)
        v->display_flags |= SLD_REVERSED;
}

static void rd_gadget_body_36(FkIn *in, Gadget *g, int gadget_version)
{
    FkTagged t = {0};
    if (in->version == 3)
        rd_skip(in, 2 * 8 + 4);
    else
        rd_tagged_values(in, g, &t);
    int32_t pass = rd_label(in);
    g->pass_data = pass == FK_NONE_VALUE ? -1 : pass;
    g->next_in_sequence = rd_label(in);
    int second_text = rd_i16(in) != 0;
    rd_gadget_place(in, g);
    g->point_size = rd_i16(in);
    g->symbol_x_scale = rd_i16(in);
    g->symbol_y_scale = rd_i16(in);
    rd_str_into(in, &g->text);
    rd_str_into(in, &g->help_topic);
    rd_str_into(in, &g->command);
    rd_str_into(in, &g->font_name);
    rd_gadget_look(in, g);
    rd_type_section_36(in, g, gadget_version, second_text, &t);
    if (in->status == PN_SUCCESS)
        fk_normalise(g);
}

static void rd_group_body_36(FkIn *in, Gadget *g)
{
    int count = rd_group_head(in, g);
    rd_skip(in, in->version == 3 ? 8 : 2);
    /* Every member header takes at least 6 bytes. */
    rd_group_members(in, g, count, 6);
}

/* One record of versions 3 to 6 whose type has been read.  A type the
   library cannot create has nothing more to read: there is no length. */
static int rd_record_36(FkIn *in, Gadget *parent, int16_t type)
{
    int16_t gadget_version = rd_i16(in);
    int32_t label = rd_label(in);
    if (in->status != PN_SUCCESS || !fk_type_steps(type))
        return in->status;
    Gadget *g = fk_gadget_alloc(in->form, type, label);
    if (!g)
        return in_fail(in, PN_NO_MEMORY), in->status;
    if (++in->depth > FK_MAX_DEPTH)
        in_fail(in, PN_NOT_A_FORM_FILE);
    else if (type == PN_GROUP)
        rd_group_body_36(in, g);
    else
        rd_gadget_body_36(in, g, gadget_version);
    in->depth--;
    return rd_adopt(in, parent, g);
}

/* One record whose type has been read, in the layout of the file's
   version; the gadget made becomes a member of parent. */
static int rd_record(FkIn *in, Gadget *parent, int16_t type)
{
    return in->version >= 7 ? rd_record_78(in, parent, type) : rd_record_36(in, parent, type);
}

static void rd_gadget_list(FkIn *in, Gadget *root)
{
    while (in->status == PN_SUCCESS) {
        int16_t type = rd_i16(in);
        if (in->status != PN_SUCCESS || type == -1)
            return;
        rd_record(in, root, type);
    }
}

/* ---- Form section ------------------------------------------------------ */

static void rd_description(FkIn *in, Form *f)
{
    int16_t n = rd_i16(in);
    if (in->status != PN_SUCCESS)
        return;
    if (n < 0 || (size_t)n > in_left(in) / 2) {
        in_fail(in, PN_NOT_A_FORM_FILE);
        return;
    }
    if (n == 0)
        return;
    f->description = (char **)fk_alloc_array((size_t)n, sizeof(char *));
    if (!f->description) {
        in_fail(in, PN_NO_MEMORY);
        return;
    }
    for (int i = 0; i < n && in->status == PN_SUCCESS; i++) {
        f->description[i] = rd_str(in);
        f->description_count = (int16_t)(i + 1);
    }
}

/* Two runs of the form section that every version stores alike: the
   creation date, attributes, window level, rectangle and original size ... */
static void rd_form_window(FkIn *in, Form *f)
{
    f->creation_date = rd_i32(in);
    f->attributes = (uint32_t)rd_i32(in);
    if (f->attributes & PN_SAVE_RESTORE)
        f->attributes |= PN_SAVE_UNDER | PN_TEMPORARY_WINDOW;
    f->window_level = rd_i32(in);
    f->x_low = rd_i16(in);
    f->y_low = rd_i16(in);
    f->x_high = rd_i16(in);
    f->y_high = rd_i16(in);
    f->orig_x = f->x_low;
    f->orig_y = f->y_low;
    f->orig_width = rd_i16(in);
    f->orig_height = rd_i16(in);
}

/* ... and the background, collapse icon, screen and description. */
static void rd_form_look(FkIn *in, Form *f)
{
    f->background_colour = rd_i8(in);
    f->collapse_icon_index = rd_u8(in);
    rd_str_into(in, &f->collapse_icon_file);
    f->screen = rd_u8(in);
    rd_description(in, f);
}

/* Returns the header's gadget count; *default_label gets the stored default
   button (version 8). */
static int rd_form_section_8(FkIn *in, Form *f, int32_t *default_label)
{
    f->file_sub_version = rd_i16(in);
    rd_str_into(in, &f->library_version);
    f->system_version = rd_i32(in);
    rd_str_into(in, &f->reserved_string);
    rd_str_into(in, &f->author_node);
    rd_str_into(in, &f->author_name);
    rd_form_window(in, f);
    f->min_width = rd_i16(in);
    f->min_height = rd_i16(in);
    f->max_width = rd_i16(in);
    f->max_height = rd_i16(in);
    f->design_screen_width = rd_i16(in);
    f->design_screen_height = rd_i16(in);
    f->collapse_icon_x = rd_i16(in);
    f->collapse_icon_y = rd_i16(in);
    rd_str_into(in, &f->title);
    rd_str_into(in, &f->collapsed_title);
    *default_label = rd_i32(in);
    rd_form_look(in, f);
    f->start_gadget = rd_i32(in);
    int count = (uint16_t)rd_i16(in);
    rd_blocks(in, NULL);
    return count;
}

static int rd_form_section_36(FkIn *in, Form *f)
{
    char *author = rd_str(in);
    if (in->status == PN_SUCCESS) {
        /* "node.name"; without a full stop it is all name. */
        const char *dot = strchr(author, '.');
        char *node = dot ? fk_strndup(author, (size_t)(dot - author)) : fk_empty;
        char *name = fk_strdup(dot ? dot + 1 : author);
        if (!node || !name) {
            if (node)
                fk_free_string(node);
            if (name)
                fk_free_string(name);
            in_fail(in, PN_NO_MEMORY);
        } else {
            fk_free_string(f->author_node);
            fk_free_string(f->author_name);
            f->author_node = node;
            f->author_name = name;
        }
    }
    fk_free_string(author);
    rd_form_window(in, f);
    f->design_screen_width = rd_i16(in);
    f->design_screen_height = rd_i16(in);
    f->collapse_icon_x = rd_i16(in);
    f->collapse_icon_y = rd_i16(in);
    rd_form_look(in, f);
    if (in->version == 3) {
        rd_skip(in, 5 * 8);
        int16_t start = rd_i16(in);
        f->start_gadget = start == FK_NONE_VALUE ? -1 : start;
    } else if (in->version == 4) {
        rd_skip(in, 2);
        f->start_gadget = rd_i16(in);
    } else {
        f->start_gadget = rd_i32(in);
    }
    return (uint16_t)rd_i16(in);
}

static int fk_starts_with(const char *s, const char *prefix)
{
    return strncmp(s, prefix, strlen(prefix)) == 0;
}

static int fk_apply_title_keys(Form *f)
{
    static const struct {
        const char *key;
        char *Form::*title;
    } keys[] = {
        {"FORMTITLE=", &Form::title},
        {"COLLAPSEDFORMTITLE=", &Form::collapsed_title},
        {"COLLAPSEFORMTITLE=", &Form::collapsed_title},
    };
    for (int i = 0; i < f->description_count; i++) {
        const char *line = f->description[i];
        for (const auto &k : keys) {
            if (!fk_starts_with(line, k.key))
                continue;
            int status = fk_set_string(&(f->*k.title), line + strlen(k.key));
            if (status != PN_SUCCESS)
                return status;
            break;
        }
    }
    return PN_SUCCESS;
}

/* ---- Set-up after reading -------------------------------------------- */

/* The spin of a spin-rows field, made once every label of the file is
   known so that its new label cannot clash with one read later. */
static int fk_make_field_spin(Gadget *field)
{
    if (!(fk_ext<FieldExt>(field)->attr_word & FLD_ST_SPIN_ROWS))
        return PN_SUCCESS;
    return fld_make_spin(field);
}

int ntv_convert_form(Form *form);

struct FkSetup {
    int status;
    int finish_native;
};

static void fk_visit_spins(Gadget *g, void *arg)
{
    FkSetup *s = (FkSetup *)arg;
    if (g->type != PN_FIELD || s->status != PN_SUCCESS)
        return;
    s->status = fk_make_field_spin(g);
    Gadget *list = fk_ext<FieldExt>(g)->list;
    if (list && s->status == PN_SUCCESS)
        s->status = fk_make_field_spin(list);
}

static void fk_visit_finish(Gadget *g, void *arg)
{
    FkSetup *s = (FkSetup *)arg;
    if (g->type == PN_NATIVE_FIELD && !s->finish_native)
        return;
    const FkTypeSteps *steps = fk_type_steps(g->type);
    /* A failed finish (a font, a symbol) does not fail the load. */
    if (steps && steps->finish)
        steps->finish(g);
}

/* A span low..high that runs past a screen size pixels long is moved back
   to end on its last pixel, keeping its length. */
static void fk_end_on_screen(int16_t *low, int16_t *high, int size)
{
    if (*high <= size)
        return;
    int length = *high - *low;
    *high = (int16_t)(size - 1);
    /* A span longer than 16 bits reach from there keeps what it can. */
    int at = *high - length;
    *low = (int16_t)(at < INT16_MIN ? INT16_MIN : at);
}

int fk_form_read(Form *f, const uint8_t *data, size_t size)
{
    FkIn in;
    memset(&in, 0, sizeof in);
    in.form = f;
    int count = 32;
    int32_t default_label = 0;
    if (data) {
        in.data = data;
        in.size = size;
        int16_t magic_len = rd_i16(&in);
        if (in.status != PN_SUCCESS || magic_len != 6 || !in_need(&in, 6) || memcmp(data + in.pos, FK_MAGIC, 6) != 0)
            return PN_NOT_A_FORM_FILE;
        in.pos += 6;
        in.version = rd_i16(&in);
        if (in.status != PN_SUCCESS)
            return in.status;
        if (in.version < 3)
            return PN_FORM_FILE_TOO_OLD;
        if (in.version > 8)
            return PN_FORM_FILE_TOO_NEW;
        f->file_version = (int16_t)in.version;
        if (in.version == 8)
            count = rd_form_section_8(&in, f, &default_label);
        else if (in.version <= 6)
            count = rd_form_section_36(&in, f);
        if (in.status != PN_SUCCESS)
            return in.status;
        if (in.version <= 6) {
            int status = fk_apply_title_keys(f);
            if (status != PN_SUCCESS)
                return status;
        }
    }
    if (fk_lib.platform_kind == FK_PLATFORM_WIN95 && f->background_colour == 31)
        f->background_colour = 18;
    if (!f->name[0]) {
        f->made_without_file = 1;
        f->file_version = 0;
    }
    if (!f->title[0] && f->file_version < 8 && f->name[0]) {
        int status = fk_set_string(&f->title, f->name);
        if (status != PN_SUCCESS)
            return status;
    }
    int screen_w = fk_screen_width(), screen_h = fk_screen_height();
    fk_end_on_screen(&f->x_low, &f->x_high, screen_w);
    fk_end_on_screen(&f->y_low, &f->y_high, screen_h);
    /* The count only sizes the root group: no more slots than records the
       rest of the file could hold (each at least a type, a length or
       version and a label). */
    int slots = count ? count : 32;
    if (data) {
        size_t fits = in_left(&in) / (in.version >= 7 ? 10 : 6);
        if ((size_t)slots > fits)
            slots = (int)fits;
    }
    f->root = fk_gadget_alloc(f, PN_GROUP, 0);
    if (!f->root || fk_group_init_slots(f->root, slots) != PN_SUCCESS)
        return PN_NO_MEMORY;
    if (count == 0)
        return PN_SUCCESS;
    if (data) {
        rd_gadget_list(&in, f->root);
        if (in.status != PN_SUCCESS)
            return in.status;
    }
    FkSetup setup = {PN_SUCCESS, f->file_version == 8};
    fk_walk(f->root, fk_visit_spins, &setup);
    if (setup.status != PN_SUCCESS)
        return setup.status;
    fk_walk(f->root, fk_visit_finish, &setup);
    fk_form_keep_on_screen(f);
    if (f->attributes & PN_DISPLAY_COLLAPSED)
        f->window_state |= 1;
    else
        f->window_state &= (uint8_t)~1;
    double factor = 1.0;
    if ((fk_lib.scale_x != 1.0 || fk_lib.scale_y != 1.0) && !(f->attributes & PN_NOT_RESIZABLE))
        fk_form_scale_on_load(f, fk_lib.scale_x, fk_lib.scale_y);
    else if (!f->made_without_file && fk_needs_downsizing(f, screen_w, screen_h, &factor))
        fk_form_scale_on_load(f, factor, factor);
    if (f->orig_width < fk_min_width() || f->orig_height < fk_min_height()) {
        /* A form without a stored size (version 7 has no form section) only
           gets the minimum window; its gadgets keep their geometry rather
           than being blown up from a 1 x 1 rectangle. */
        uint32_t saved = f->attributes;
        if (f->orig_width <= 0 || f->orig_height <= 0)
            f->attributes |= PN_NOT_SCALABLE;
        fk_form_set_size(f, f->orig_width, f->orig_height);
        f->attributes = saved;
    }
    f->orig_width = (int16_t)(f->x_high - f->x_low + 1);
    f->orig_height = (int16_t)(f->y_high - f->y_low + 1);
    if (f->collapse_icon_file[0] && fk_library_steps.load_collapse_symbol)
        fk_library_steps.load_collapse_symbol(f);
    if (fk_lib.native_mode) {
        /* Native gadget mode: fields become the system's controls. */
        int status = ntv_convert_form(f);
        if (status != PN_SUCCESS)
            return status;
    }
    Gadget *def = NULL;
    if (f->file_version == 8 && default_label != 0)
        def = fk_find_gadget(f, default_label);
    if (!def)
        def = fk_find_gadget(f, 1);
    if (!def)
        def = fk_find_gadget(f, 4);
    f->default_button = f->current_default_button = def;
    return PN_SUCCESS;
}

/* ---- Loading a file ---------------------------------------------------- */

static int fk_read_file(const char *path, uint8_t **data, size_t *size)
{
    FILE *fp = fopen(path, "rb");
    if (!fp)
        return PN_FILE_OPEN_ERROR;
    size_t cap = 4096, n = 0;
    uint8_t *buf = (uint8_t *)fk_alloc(cap);
    int status = buf ? PN_SUCCESS : PN_NO_MEMORY;
    while (status == PN_SUCCESS) {
        if (n == cap) {
            uint8_t *grown = cap > ((size_t)-1) / 2 ? NULL : (uint8_t *)fk_realloc(buf, cap * 2);
            if (!grown) {
                status = PN_NO_MEMORY;
                break;
            }
            buf = grown;
            cap *= 2;
        }
        size_t got = fread(buf + n, 1, cap - n, fp);
        n += got;
        if (got == 0) {
            if (ferror(fp))
                status = PN_FILE_OPEN_ERROR;
            break;
        }
    }
    fclose(fp);
    if (status != PN_SUCCESS) {
        fk_free(buf);
        return status;
    }
    *data = buf;
    *size = n;
    return PN_SUCCESS;
}

int fk_form_load(int label, const char *file_name, PN_NotifyRoutine routine, Form **out)
{
    *out = NULL;
    Form *f = fk_form_alloc(label, routine);
    if (!f)
        return PN_NO_MEMORY;
    uint8_t *data = NULL;
    size_t size = 0;
    int status = PN_SUCCESS;
    if (file_name && file_name[0]) {
        const char *slash = strrchr(file_name, '\\');
        char *path = NULL;
        if (slash) {
            path = fk_strdup(file_name);
            status = path ? fk_set_string(&f->name, slash + 1) : PN_NO_MEMORY;
        } else {
            path = (char *)fk_alloc(FK_PATH_ENTRY + strlen(file_name) + 16);
            if (!path)
                status = PN_NO_MEMORY;
            else if (!fk_find_form_file(file_name, path))
                status = PN_FORM_FILE_NOT_FOUND;
            else
                status = fk_set_string(&f->name, file_name);
        }
        if (status == PN_SUCCESS)
            status = fk_read_file(path, &data, &size);
        if (path)
            fk_free_string(path);
        if (status != PN_SUCCESS) {
            fk_form_free(f);
            return status;
        }
    }
    status = fk_form_read(f, data, size);
    fk_free(data);
    if (status != PN_SUCCESS) {
        fk_form_free(f);
        return status;
    }
    *out = f;
    return PN_SUCCESS;
}

extern "C" int PNf_new(int form_label, const char *file_name, PN_NotifyRoutine routine, Form **form)
{
    if (!form)
        return PN_INVALID_VALUE;
    Form *f = NULL;
    int status = fk_form_load(form_label, file_name, routine, &f);
    *form = NULL;
    if (status != PN_SUCCESS)
        return status;
    if (fk_registry_add(f) != PN_SUCCESS) {
        fk_form_free(f);
        return PN_NO_MEMORY;
    }
    fk_link_sequence(f);
    *form = f;
    return PN_SUCCESS;
}

extern "C" int PNf_needs_initial_downsizing(Form *form, int screen_width, int screen_height, double *factor)
{
    if (!fk_registry_contains(form))
        return 0;
    return fk_needs_downsizing(form, screen_width, screen_height, factor);
}
