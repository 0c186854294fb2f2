/*
 * fld_model.cpp - the field model: rows and their storage, measurement,
 * addressing and notification, companions, validation, justification,
 * reflow and reset.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include "fld_model.h"
#include "fld_window.h"
#include "../controls/ctl_ladder.h"
#include "fld_multicol.h"
#include "../core/fk_window.h"
#include "../controls/ctl_draw.h"

/* ---- Window seam defaults ------------------------------------------------ */

static FldSeamEntry fld_seam_entries[FLD_SEAM_KEPT];
// Entries in use, oldest at index 0. It stays between 0 and FLD_SEAM_KEPT.
static int fld_seam_count;

// Appends one entry. When the log is full, the others move down one place first, so the oldest is
// lost and the order in time is kept.
static void fld_seam_note(int kind, Gadget *g, int32_t first, int32_t last)
{
    if (fld_seam_count == FLD_SEAM_KEPT) {
        memmove(fld_seam_entries, fld_seam_entries + 1, sizeof fld_seam_entries - sizeof fld_seam_entries[0]);
        fld_seam_count--;
    }
    FldSeamEntry e = {kind, g->label, first, last};
    fld_seam_entries[fld_seam_count++] = e;
}

// The caller gets a pointer into the static log, not a copy: a later request can shift or
// overwrite what it points to.
int fld_seam_log(const FldSeamEntry **entries)
{
    *entries = fld_seam_entries;
    return fld_seam_count;
}

void fld_seam_clear(void)
{
    fld_seam_count = 0;
}

// The request is noted before it is carried out, so the log keeps the order of the requests even
// if fldw_repaint leads to further ones.
static void fld_seam_repaint(Gadget *g, int32_t first, int32_t last)
{
    fld_seam_note(FLD_SEAM_REPAINT, g, first, last);
    fldw_repaint(g, first, last);
}

static void fld_seam_caret(Gadget *g)
{
    fld_seam_note(FLD_SEAM_CARET, g, fld(g)->active_row, fld(g)->active_char);
    fldw_place_caret(g);
}

static int fld_seam_window(Gadget *g)
{
    fld_seam_note(FLD_SEAM_WINDOW, g, 0, 0);
    return fldw_make(g);
}

static int fld_seam_focus(Gadget *g)
{
    return g->window && IsWindow(g->window) && GetFocus() == g->window;
}

// Repaint, caret and focus requests of the model go through this table, so other functions put
// here take their place. The entries must stay in the order of the members of FldWindowSeam.
FldWindowSeam fld_window = {fld_seam_repaint, fld_seam_caret, fld_seam_window, fld_seam_focus};

/* ---- Columns and addressing --------------------------------------------- */

int fld_is_column(const Gadget *g)
{
    // The state bit alone does not make a column: the group must be set and be a multi-column
    // field, because fld_table_of hands that group out as the table.
    return g->type == PN_FIELD && (fk_ext<FieldExt>(g)->attr_word & FLD_ST_IS_COLUMN) && g->group &&
           g->group->type == PN_MULTI_COL;
}

Gadget *fld_table_of(Gadget *g)
{
    return fld_is_column(g) ? g->group : NULL;
}

// n counts members, not slots: empty slots are passed over. With slots A, empty, B, column 1 is B.
// A member that is not a PN_FIELD gives NULL but still takes up a number.
Gadget *fld_column(Gadget *table, int n)
{
    MultiColExt *m = fk_ext<MultiColExt>(table);
    if (n < 0 || n >= m->column_count)
        return NULL;
    int at = 0;
    for (int i = 0; i < m->columns.slot_count; i++) {
        Gadget *c = m->columns.members[i];
        if (!c)
            continue;
        if (at == n)
            return c->type == PN_FIELD ? c : NULL;
        at++;
    }
    return NULL;
}

// Turns a form, label and column into the field to work on. For a plain field the column is
// ignored, and *field is written only on success.
int fld_resolve(Form *form, int label, int column, Gadget **field)
{
    FK_GADGET(form, label, g);
    if (g->type == PN_FIELD) {
        *field = g;
        return PN_SUCCESS;
    }
    if (g->type == PN_MULTI_COL) {
        if (column == FLD_ACTIVE_COLUMN)
            column = fk_ext<MultiColExt>(g)->active_column;
        Gadget *c = fld_column(g, column);
        if (!c)
            return PN_INVALID_COLUMN;
        *field = c;
        return PN_SUCCESS;
    }
    return PN_WRONG_GADGET_TYPE;
}

// The table's height is that of column 0 plus room for one horizontal bar. extra is assigned and
// not summed, so three columns with shown bars add FLD_COMPANION_WIDTH once.
void fld_table_height(Gadget *table)
{
    Gadget *first = fld_column(table, 0);
    if (!first)
        return;
    double extra = 0;
    fld_each_column(first, [&extra](Gadget *c) {
        Gadget *h = fld(c)->hscroll;
        if (h && !(h->attributes & PN_NOT_DISPLAYED))
            extra = FLD_COMPANION_WIDTH;
    });
    table->y_high = table->y_low + fld_h(first) + extra;
    table->height = table->y_high - table->y_low;
}

// The label a form's routine gets to see: a column answers with its table's label and a list with
// its owner's. The recursion lets the list of a column report the table.
int32_t fld_event_label(Gadget *g)
{
    Gadget *t = fld_table_of(g);
    if (t)
        return t->label;
    if (g->type == PN_FIELD && (fld(g)->attr_word & FLD_ST_IS_LIST) && g->user_pointer) {
        Gadget *owner = (Gadget *)g->user_pointer;
        return fld_event_label(owner);
    }
    return g->label;
}

// Returns 0 when the gadget went during a callback, and the caller must then leave g alone; 1
// means it still exists or that no routine is set. The label is worked out before the first
// callback, while g is known to exist.
int fld_notify(Gadget *g, int32_t r)
{
    Form *form = g->form;
    if (!form->notification_routine)
        return 1;
    FkGadgetRef ref = fk_gadget_ref(g);
    int32_t label = fld_event_label(g);
    fk_last_notification_type = 0;
    if (fk_lib.record_routine) {
        fk_lib.record_routine(form->label, label, (double)r, form);
        if (!fk_gadget_again(&ref))
            return 0;
    }
    // Tested again because the record routine has run since the first test and may have cleared
    // it.
    if (form->notification_routine)
        form->notification_routine(form->label, label, (double)r, form);
    if (!(g = fk_gadget_again(&ref)))
        return 0;
    // Passing the data on can run further code too, hence the last lookup for the return value.
    fk_pass_data_on(g);
    return fk_gadget_again(&ref) != NULL;
}

/* ---- Text conversion and storage ---------------------------------------- */

wchar_t *fld_wide_room(FldWide *wide, size_t chars)
{
    // A block from an earlier call is released first, so the old text is lost. w must therefore be
    // NULL or valid on entry: fld_wide sets it, and fld_justify starts from a zeroed FldWide.
    if (wide->w && wide->w != wide->small)
        fk_free(wide->w);
    wide->w = NULL;
    // One character more is needed for the terminator. Short texts use the buffer inside the
    // structure, so a FldWide must not be copied while w points there. Too many characters or a
    // failed allocation leave w NULL.
    if (chars + 1 <= sizeof wide->small / sizeof wide->small[0])
        wide->w = wide->small;
    else if (chars < (size_t)INT32_MAX / 4)
        wide->w = (wchar_t *)fk_alloc_array(chars + 1, sizeof(wchar_t));
    return wide->w;
}

void fld_wide_free(FldWide *wide)
{
    if (wide->w && wide->w != wide->small)
        fk_free(wide->w);
    wide->w = NULL;
    wide->n = 0;
}

// Takes an uninitialised FldWide, since w is reset without being freed; one that is in use has to
// go through fld_wide_free first. NULL text counts as empty.
int fld_wide(FldWide *wide, const char *text)
{
    wide->w = NULL;
    wide->n = 0;
    if (!text)
        text = "";
    // The byte count is room enough, because no multibyte character turns into more wide
    // characters than it has bytes.
    size_t bytes = strlen(text);
    wchar_t *w = fld_wide_room(wide, bytes);
    if (!w)
        return PN_NO_MEMORY;
    // A text of ASCII alone is finished by this loop. At the first other byte mbstowcs converts
    // the whole text again from its start, writing over what was copied.
    size_t ascii = 0;
    while (ascii < bytes && (unsigned char)text[ascii] < 0x80) {
        w[ascii] = (wchar_t)text[ascii];
        ascii++;
    }
    size_t got = ascii == bytes ? bytes : mbstowcs(w, text, bytes + 1);
    if (got == (size_t)-1) {
        /* Not valid in this code page: each byte is one character. */
        for (size_t i = 0; i < bytes; i++)
            w[i] = (wchar_t)(unsigned char)text[i];
        got = bytes;
    }
    w[got] = 0;
    wide->n = (int32_t)got;
    return PN_SUCCESS;
}

/* Multibyte form of one character into out (at least MB_LEN_MAX bytes). */
static int fld_narrow_char(wchar_t c, char *out)
{
    // A character the code page cannot hold becomes its own low byte below 256 and a question mark
    // above. The result is at least 1, so each character counts in the lengths.
    int k = wctomb(out, c);
    if (k <= 0) {
        out[0] = c < 256 ? (char)c : '?';
        k = 1;
    }
    return k;
}

// Returns the full length in bytes without the terminator, even if out is NULL or too small, so a
// caller can ask for the length first. size includes the terminator: "abcdef" into 4 bytes stores
// "abc" and returns 6.
int32_t fld_narrow(const wchar_t *w, int32_t n, char *out, int32_t size, int reversed)
{
    int32_t total = 0;
    char one[MB_LEN_MAX > 8 ? MB_LEN_MAX : 8];
    int full = 0;
    if (!reversed) {
        /* Plain ASCII is the same in every code page: copied as it is. */
        int32_t i = 0;
        int32_t room = out ? size - 1 : 0;
        while (i < n && (unsigned)w[i] < 0x80) {
            if (i < room)
                out[i] = (char)w[i];
            i++;
        }
        if (i == n) {
            if (out && size > 0)
                out[n < room ? n : room] = '\0';
            return n;
        }
    }
    for (int32_t i = 0; i < n; i++) {
        wchar_t c = w[reversed ? n - 1 - i : i];
        int k = fld_narrow_char(c, one);
        // After the first character that does not fit, none is copied, so a shorter one later
        // cannot slip in behind the gap. total goes on counting.
        if (!full && out && total + k <= size - 1)
            memcpy(out + total, one, (size_t)k);
        else
            full = 1;
        total += k;
    }
    if (out && size > 0) {
        int32_t end = total < size - 1 ? total : size - 1;
        /* Cut where the last whole character ended. */
        if (full) {
            // total has run past the stored part, so the end is counted again. With two characters
            // of 2 bytes each and size 4, the second would need 4 of 3 free bytes, and the
            // terminator goes to index 2.
            end = 0;
            for (int32_t i = 0; i < n; i++) {
                int k = fld_narrow_char(w[reversed ? n - 1 - i : i], one);
                if (end + k > size - 1)
                    break;
                end += k;
            }
        }
        out[end] = '\0';
    }
    return total;
}

int32_t fld_narrow_length(const wchar_t *w, int32_t n)
{
    return fld_narrow(w, n, NULL, 0, 0);
}

// Replaces a row's text. The size of the block is not kept anywhere but worked out from the length
// of the text in it, so changing that length behind this function's back would give a wrong size
// here.
int fld_store(FieldRow *row, const wchar_t *s, int32_t n)
{
    int32_t have = row->text ? fld_row_block_chars(fld_len(row->text)) : 0;
    int32_t need = fld_row_block_chars(n);
    // s may point into the row's own block, as when a row is cut down to a part of itself. Such a
    // piece has to be moved before the resize, after which s may point to freed memory.
    int own = row->text && s >= row->text && s < row->text + have;
    if (own && n)
        /* A piece of the row's own text: moved into place before the block
           is resized, which may move it. */
        memmove(row->text, s, (size_t)n * sizeof(wchar_t));
    if (need != have) {
        wchar_t *block = (wchar_t *)fk_realloc(row->text, (size_t)need * sizeof(wchar_t));
        if (!block) {
            // An own piece has already been moved to the front, so it is terminated there. A text
            // from elsewhere has not been copied yet, and the row keeps its old one.
            if (own)
                row->text[n] = 0;
            return PN_NO_MEMORY;
        }
        if (need > have)
            memset(block + have, 0, 32 * sizeof(wchar_t));
        row->text = block;
    }
    if (n && !own)
        memmove(row->text, s, (size_t)n * sizeof(wchar_t));
    row->text[n] = 0;
    return PN_SUCCESS;
}

// Frees the texts but not the array. The pointers are cleared, so a row left in the array does not
// point to a freed block.
void fld_free_texts(FieldRow *rows, int32_t count)
{
    for (int32_t i = 0; i < count; i++) {
        fk_free(rows[i].text);
        rows[i].text = NULL;
    }
}

/* ---- Measurement ---------------------------------------------------------- */

/* One memory context for all measuring, with the last font selected. */
static HDC fld_dc;
// Compared by handle in fld_dc_for, so the font is selected, and the width table marked as out of
// date, only when a different one is needed.
static HFONT fld_dc_font;
static int fld_widths_valid; /* 1 the table holds the font's widths, -1 to be taken, 0 not usable */

void fld_load_font(Gadget *g, double factor)
{
    /* A field without a font name of its own (made by a call) measures in
       the default GUI font; so does one whose font cannot be had. */
    if (g->font_name && g->font_name[0]) {
        fnt_load_gadget_font(g, factor);
    } else
        g->point_size *= factor;
}

// The fallback is a stock object of the system, and the other result belongs to the gadget, so a
// caller must not delete either.
HFONT fld_font(Gadget *g)
{
    if (g->font)
        return g->font;
    return (HFONT)GetStockObject(DEFAULT_GUI_FONT);
}

// Makes the context on first use and selects the gadget's font. On NULL the measuring functions
// return 0. A new font sets fld_widths_valid to -1, and the table is filled when fld_width next
// needs it.
static HDC fld_dc_for(Gadget *g)
{
    if (!fld_dc) {
        fld_dc = CreateCompatibleDC(NULL);
        fld_dc_font = NULL;
        fld_widths_valid = 0;
        if (!fld_dc)
            return NULL;
    }
    HFONT f = fld_font(g);
    if (f != fld_dc_font) {
        SelectObject(fld_dc, f);
        fld_dc_font = f;
        fld_widths_valid = -1;
    }
    return fld_dc;
}

// The statics are reset along with the context, so measuring after a release makes a new context
// instead of using the deleted one.
void fld_library_release(void)
{
    if (fld_dc)
        DeleteDC(fld_dc);
    fld_dc = NULL;
    fld_dc_font = NULL;
    fld_widths_valid = 0;
    fldw_release_shared();
    lad_release_shared();
}

/* Advance widths of the first 256 characters in the font selected into the
   measuring context, so that a row of them is measured without a call into
   the system.  Taken again whenever another font is selected. */
static INT fld_char_widths[256];

// If the system gives no widths, the 0 stored here makes fld_width ask for the extent of each text
// until another font is selected.
static void fld_take_widths(HDC dc)
{
    /* The extent of a text is the sum of its advance widths: the system
       does not kern when it measures or draws a plain text. */
    fld_widths_valid = GetCharWidth32W(dc, 0, 255, fld_char_widths) ? 1 : 0;
}

// Adds up table widths while the characters are below 256. A single one above, as the euro sign
// U+20AC, sends the whole text to the system instead. Empty text and failed measuring both give 0.
int32_t fld_width(Gadget *g, const wchar_t *s, int32_t n)
{
    if (n <= 0)
        return 0;
    HDC dc = fld_dc_for(g);
    if (!dc)
        return 0;
    if (fld_widths_valid == -1)
        fld_take_widths(dc);
    if (fld_widths_valid == 1) {
        int32_t sum = 0, i = 0;
        while (i < n && (unsigned)s[i] < 256)
            sum += fld_char_widths[s[i++]];
        if (i == n)
            return sum;
    }
    SIZE size = {0, 0};
    if (!GetTextExtentPoint32W(dc, s, n, &size))
        return 0;
    return size.cx;
}

int32_t fld_height(Gadget *g, const wchar_t *s)
{
    HDC dc = fld_dc_for(g);
    SIZE size = {0, 0};
    if (!dc || !GetTextExtentPoint32W(dc, s, (int)wcslen(s), &size))
        return 0;
    return size.cy;
}

// Gives the number of leading characters that fit into the pixels, and 0 if there is no text, no
// room or no context.
int32_t fld_chars_fitting(Gadget *g, const wchar_t *s, int32_t n, int32_t pixels)
{
    if (n <= 0 || pixels <= 0)
        return 0;
    HDC dc = fld_dc_for(g);
    INT fit = 0;
    SIZE size;
    if (!dc || !GetTextExtentExPointW(dc, s, n, pixels, &fit, NULL, &size))
        return 0;
    return fit;
}

// Updates the row's width alone. The caller has to follow with fld_row_width_changed or
// fld_find_widest, or widest_width no longer matches the rows.
void fld_measure_row(Gadget *g, int32_t r)
{
    FieldRow *row = &fld(g)->rows[r];
    row->pixel_width = fld_width(g, row->text, fld_len(row->text));
}

// The comparison is strict, so among equally wide rows the first is kept. With no rows both values
// are 0.
void fld_find_widest(Gadget *g)
{
    FieldExt *f = fld(g);
    f->widest_width = 0;
    f->widest_row = 0;
    for (int32_t i = 0; i < f->row_count; i++)
        if (f->rows[i].pixel_width > f->widest_width) {
            f->widest_width = f->rows[i].pixel_width;
            f->widest_row = i;
        }
}

// Keeps widest_width right without scanning the rows on each change. Call it after
// fld_measure_row, with the width from before the text changed.
void fld_row_width_changed(Gadget *g, int32_t r, int32_t old_width, int always_when_widest)
{
    FieldExt *f = fld(g);
    int32_t now = f->rows[r].pixel_width;
    int was_widest = f->widest_row == r;
    // With widths 40, 90 and 60, row 0 growing to 95 is simply taken over. Row 1 shrinking to 50
    // instead forces a scan, which finds row 2 with 60. Changes in other rows that stay below the
    // widest cost nothing.
    if (now > f->widest_width || (was_widest && (now < old_width || always_when_widest))) {
        int32_t before = f->widest_width;
        if (now > f->widest_width) {
            f->widest_width = now;
            f->widest_row = r;
        } else {
            fld_find_widest(g);
        }
        if (before != f->widest_width)
            fld_update_hscroll(g);
    }
}

// Counts whole characters and rows inside the field, less 2 pixels. A width of 103 with text_width
// 5 gives 101 / 5 = 20 characters. Unmeasured text counts as 1 pixel, which avoids a division by
// zero.
void fld_visible_from_size(Gadget *g)
{
    FieldExt *f = fld(g);
    int32_t cw = g->text_width > 0 ? g->text_width : 1;
    int32_t rh = g->text_height > 0 ? g->text_height : 1;
    f->visible_chars = (fk_clamp_int(fld_w(g)) - 2) / cw;
    if (f->visible_chars < 1)
        f->visible_chars = 1;
    // A limit of 0 means none. If the longest allowed text fits in the field, there is nothing to
    // scroll and the bit is dropped; the rows below are treated alike.
    if (f->max_chars && f->visible_chars >= f->max_chars)
        f->attr_word &= ~FLD_ST_HSCROLL;
    f->visible_rows = (fk_clamp_int(fld_h(g)) - 2) / rh;
    if (f->visible_rows <= 0) {
        f->visible_rows = 1;
        // A field too low for one row is made higher. That is why width and height are taken from
        // the edges at the end.
        g->y_high = g->y_low + rh + 1;
    }
    if (f->max_rows && f->visible_rows > f->max_rows)
        f->attr_word &= ~FLD_ST_VSCROLL;
    g->width = fld_w(g);
    g->height = fld_h(g);
}

// Measures the font first, because the visible counts and the scroll limit are in its units, and
// then each row again, since their widths depend on the font.
void fld_layout(Gadget *g)
{
    FieldExt *f = fld(g);
    g->text_height = fld_height(g, L"M");
    g->text_width = fld_width(g, L"i", 1);
    f->space_width = fld_width(g, L" ", 1);
    f->wide_letter_width = fld_width(g, L"M", 1);
    // Size is made from the counts once, then the bit is cleared and the size leads. For 20
    // characters of 5 pixels the width is 20 * 5 + 3 = 103.
    if (f->attr_word & FLD_ST_SIZE_FROM_VIS) {
        int32_t vc = f->visible_chars > 0 ? f->visible_chars : 1;
        int32_t vr = f->visible_rows > 0 ? f->visible_rows : 1;
        g->x_high = g->x_low + (double)vc * g->text_width + 3;
        g->y_high = g->y_low + (double)vr * g->text_height + 3;
        f->attr_word &= ~FLD_ST_SIZE_FROM_VIS;
        fld_visible_from_size(g);
        /* The counts the size was made from stand: counted back from the
           size they would grow by one with a one-pixel letter, and the
           field would widen at every save and load. */
        f->visible_chars = vc;
        f->visible_rows = vr;
    } else {
        fld_visible_from_size(g);
    }
    for (int32_t i = 0; i < f->row_count; i++)
        fld_measure_row(g, i);
    fld_find_widest(g);
}

/* ---- Row buffer ------------------------------------------------------------- */

int fld_reserve(Gadget *g, int32_t n)
{
    // Grows the rows to n and never shrinks them. Growing may replace the array, so a FieldRow
    // pointer taken earlier must be fetched again.
    FieldExt *f = fld(g);
    if (n <= f->row_count)
        return PN_SUCCESS;
    if (n > f->row_capacity) {
        // Doubling starts at 8, so 20 rows get 32 places. The 64-bit count cannot overflow while
        // doubling, and past INT32_MAX exactly n places are asked for.
        int64_t cap = f->row_capacity ? f->row_capacity : 8;
        while (cap < n)
            cap *= 2;
        if (cap > INT32_MAX)
            cap = n;
        FieldRow *bigger = (FieldRow *)fk_alloc_array((size_t)cap, sizeof(FieldRow));
        if (!bigger)
            return PN_NO_MEMORY;
        // The rows are copied with their text pointers, so the texts now belong to the new array
        // and only the old array itself is freed.
        if (f->row_count)
            memcpy(bigger, f->rows, (size_t)f->row_count * sizeof(FieldRow));
        fk_free(f->rows);
        f->rows = bigger;
        f->row_capacity = (int32_t)cap;
    }
    // row_count rises one row at a time, after its text exists. If memory runs out midway, the
    // rows counted so far are complete and the call reports the failure.
    for (int32_t i = f->row_count; i < n; i++) {
        FieldRow *row = &f->rows[i];
        memset(row, 0, sizeof *row);
        row->text = (wchar_t *)fk_alloc_array(32, sizeof(wchar_t));
        if (!row->text)
            return PN_NO_MEMORY;
        f->row_count = i + 1;
    }
    return PN_SUCCESS;
}

// Unlike fld_reserve this is all or nothing: the array is made to the exact size, and on failure
// the new texts are freed and the old default rows stay as they were.
int fld_reserve_defaults(Gadget *g, int32_t n)
{
    FieldExt *f = fld(g);
    if (n <= f->default_row_count)
        return PN_SUCCESS;
    FieldRow *bigger = (FieldRow *)fk_alloc_array((size_t)n, sizeof(FieldRow));
    if (!bigger)
        return PN_NO_MEMORY;
    if (f->default_row_count)
        memcpy(bigger, f->default_rows, (size_t)f->default_row_count * sizeof(FieldRow));
    for (int32_t i = f->default_row_count; i < n; i++) {
        bigger[i].text = (wchar_t *)fk_alloc_array(32, sizeof(wchar_t));
        if (!bigger[i].text) {
            fld_free_texts(bigger + f->default_row_count, i - f->default_row_count);
            fk_free(bigger);
            return PN_NO_MEMORY;
        }
    }
    fk_free(f->default_rows);
    f->default_rows = bigger;
    f->default_row_count = n;
    return PN_SUCCESS;
}

// The one place where the row count goes down as well as up. Dropped rows lose their texts, but
// the array keeps its capacity for later growth.
int fld_resize(Gadget *g, int32_t n)
{
    FieldExt *f = fld(g);
    int status = PN_SUCCESS;
    if (n <= 0) {
        fld_free_texts(f->rows, f->row_count);
        f->row_count = 0;
        f->widest_width = f->widest_row = 0;
        f->top_row = f->column_offset = 0;
        f->active_row = f->active_char = 0;
        fld_update_hscroll(g);
    } else if (n < f->row_count) {
        fld_free_texts(f->rows + n, f->row_count - n);
        f->row_count = n;
        if (f->active_row >= n)
            f->active_row = n - 1 > 0 ? n - 1 : 0;
        fld_find_widest(g);
        fld_update_hscroll(g);
    } else {
        status = fld_reserve(g, n);
    }
    // In a field stepped by a spin gadget, the highest spin value is the last row's index, so it
    // follows the count in place of a scroll bar.
    if (f->attr_word & FLD_ST_SPIN_ROWS) {
        if (f->spin)
            fk_value_ext(f->spin)->high_value = f->row_count - 1;
    } else {
        fld_update_vscroll(g);
    }
    return status;
}

/* ---- Companions ----------------------------------------------------------- */

static void fld_scroll_set(Gadget *bar, double view, double high, double value)
{
    ScrollExt *s = fk_ext<ScrollExt>(bar);
    // -1 lies outside the range 0 to high, so the set_value step sees a changed value even if the
    // position is the same and only the visible share is new.
    if (s->view != view) {
        s->view = view;
        bar->value = -1.0;
    }
    s->v.low_value = 0;
    s->v.high_value = high;
    if (value > high)
        value = high;
    if (value < 0)
        value = 0;
    // Goes through the step of the scroll type when it has one, and otherwise stores the limited
    // value directly.
    const FkTypeSteps *steps = fk_type_steps(PN_SCROLL);
    if (steps && steps->set_value)
        steps->set_value(bar, value);
    else
        bar->value = value;
}

void fld_update_vscroll(Gadget *g)
{
    FieldExt *f = fld(g);
    Gadget *bar = f->vscroll;
    if (!bar) {
        /* A column's rows scroll with its table's bar. */
        if (Gadget *table = fld_table_of(g))
            mcf_update_vscroll(table);
        return;
    }
    // With 50 rows and 10 visible, the view is 0.2 and the highest top row 40. When all rows fit,
    // the view is 1 and the bar has no range.
    double view = f->row_count > f->visible_rows && f->row_count > 0 ? (double)f->visible_rows / f->row_count : 1.0;
    double high = f->row_count > f->visible_rows ? f->row_count - f->visible_rows : 0;
    fld_scroll_set(bar, view, high, f->top_row);
}

// column_offset_limit is set even without a bar, because fld_horizontal_bar_moved depends on it.
// column_offset itself is not changed here; only the value given to the bar is limited.
void fld_update_hscroll(Gadget *g)
{
    FieldExt *f = fld(g);
    int32_t width = fk_clamp_int(fld_w(g));
    int32_t limit = 0;
    if (g->text_width > 0) {
        // The limit counts steps of text_width. A widest row of 200 pixels in a field 103 wide
        // with steps of 5 gives (200 - 103 + 3) / 5 + 1 = 21. A negative overhang is checked
        // separately, as the division would round it toward zero.
        limit = (f->widest_width - width + 3) / g->text_width + 1;
        if (f->widest_width - width + 3 < 0 || limit < 0)
            limit = 0;
    }
    f->column_offset_limit = limit;
    Gadget *bar = f->hscroll;
    if (!bar)
        return;
    double view = f->widest_width > 0 && (double)(width - 2) / f->widest_width < 1.0
                      ? (double)(width - 2) / f->widest_width
                      : 1.0;
    fld_scroll_set(bar, view, limit, f->column_offset);
}

/* A companion gadget of field g: new negative label, in no group. */
static Gadget *fld_new_companion(Gadget *g, int type)
{
    Gadget *c = fk_gadget_alloc(g->form, type, fk_next_negative_label(g->form));
    if (!c)
        return NULL;
    // The owner in user_pointer is the way back from the companion; fld_event_label follows it for
    // a list.
    c->user_pointer = (intptr_t)g;
    return c;
}

// An existing bar is left as it is and counts as success, so calling twice does no harm.
int fld_make_scroll(Gadget *g, int horizontal)
{
    FieldExt *f = fld(g);
    Gadget **slot = horizontal ? &f->hscroll : &f->vscroll;
    if (*slot)
        return PN_SUCCESS;
    Gadget *bar = fld_new_companion(g, PN_SCROLL);
    if (!bar)
        return PN_NO_MEMORY;
    if (fk_set_string(&bar->font_name, "PNsym") != PN_SUCCESS) {
        fk_gadget_free(bar);
        return PN_NO_MEMORY;
    }
    fk_ext<ScrollExt>(bar)->orientation = horizontal ? 1 : 0;
    fk_ext<ScrollExt>(bar)->view = 1.0;
    bar->attributes |= g->attributes & PN_NOT_ENABLED;
    // When g is itself a list, its user pointer is the owner, whose bit tells whether the list
    // pops up. The bars of such a list start hidden like the list.
    int is_popup_list = (f->attr_word & FLD_ST_IS_LIST) && g->user_pointer &&
                        (fld((Gadget *)g->user_pointer)->attr_word & FLD_ST_POPUP_LIST);
    uint32_t show = horizontal ? FLD_ST_SHOW_HSCROLL : FLD_ST_SHOW_VSCROLL;
    if (!(f->attr_word & show) || is_popup_list)
        bar->attributes |= PN_NOT_DISPLAYED;
    bar->default_attributes = bar->attributes;
    *slot = bar;
    // Placing reads the slots of the field, so the bar must be stored in its slot first.
    fld_place_companions(g);
    return PN_SUCCESS;
}

// The spin's value is a row index from 0 to row_count - 1, and fld_spin_stepped reads it back as
// the row to show. With wrap set, stepping goes round at the ends.
int fld_make_spin(Gadget *g)
{
    FieldExt *f = fld(g);
    if (f->spin)
        return PN_SUCCESS;
    Gadget *spin = fld_new_companion(g, PN_SPIN);
    if (!spin)
        return PN_NO_MEMORY;
    SpinExt *s = fk_ext<SpinExt>(spin);
    s->wrap = 1;
    s->orientation = 0;
    s->partner = g;
    s->v.low_value = 0;
    s->v.high_value = f->row_count - 1;
    spin->value = 0;
    f->spin = spin;
    fld_place_companions(g);
    return PN_SUCCESS;
}

// Makes a list of its own for the field, with one row to pick and none selected yet. Text
// direction, font, colours and measured text size come from the owner, so both show text alike.
int fld_make_list(Gadget *g, int popup)
{
    FieldExt *f = fld(g);
    if (f->list)
        return PN_SUCCESS;
    Gadget *list = fld_new_companion(g, PN_FIELD);
    if (!list)
        return PN_NO_MEMORY;
    FieldExt *l = fld(list);
    l->attr_word = FLD_ST_IS_LIST | FLD_ST_VSCROLL | FLD_ST_HSCROLL | FLD_ST_SHOW_VSCROLL | FLD_ST_SHOW_HSCROLL |
                   FLD_ST_ROW_NOTIFY | (f->attr_word & (FLD_ST_RTL | FLD_ST_FLIP_ON_SET | FLD_ST_FLIP_ON_GET));
    l->mode = PN_MODE_PICK_ONE;
    l->selected_row = -1;
    if (fk_set_string(&list->font_name, g->font_name) != PN_SUCCESS) {
        fk_gadget_free(list);
        return PN_NO_MEMORY;
    }
    list->point_size = g->point_size;
    list->off_colour = g->off_colour;
    list->on_colour = g->on_colour;
    list->text_width = g->text_width;
    list->text_height = g->text_height;
    // The list starts 10 to the right of the owner's left edge, directly below it, and is three
    // times as high: an owner from 100 to 120 gets a list from 120 to 180.
    list->x_low = g->x_low + 10;
    list->x_high = g->x_high;
    list->y_low = g->y_high;
    list->y_high = g->y_high + (g->y_high - g->y_low) * 3;
    if (popup)
        list->attributes |= PN_NOT_DISPLAYED;
    list->default_attributes = list->attributes;
    f->list = list;
    return PN_SUCCESS;
}

// The slot is cleared first, so nothing that runs during the removal can reach the gadget through
// its owner. The label is saved because it is released after the gadget has been freed.
void fld_delete_companion(Gadget *g, Gadget **slot)
{
    Gadget *c = *slot;
    if (!c)
        return;
    *slot = NULL;
    fk_gadget_forget(c);
    int32_t label = c->label;
    fk_gadget_free(c);
    fk_release_label(g->form, label);
}

static void fld_put_at(Gadget *c, double xl, double yl, double xh, double yh)
{
    c->x_low = xl, c->y_low = yl, c->x_high = xh, c->y_high = yh;
    c->width = xh - xl;
    c->height = yh - yl;
    // The high edges belong to the gadget, so its window is one pixel larger each way: from 10 to
    // 20 makes 11 pixels. Without a window only the model moves.
    if (c->window && IsWindow(c->window))
        SetWindowPos(c->window, NULL, fk_clamp_int(xl), fk_clamp_int(yl), fk_clamp_int(xh - xl + 1),
                     fk_clamp_int(yh - yl + 1), SWP_NOZORDER | SWP_NOACTIVATE);
}

// The vertical bar and the spin take the same strip at the right edge; the horizontal bar lies
// below. The associated list is not placed here.
void fld_place_companions(Gadget *g)
{
    FieldExt *f = fld(g);
    if (f->vscroll)
        fld_put_at(f->vscroll, g->x_high, g->y_low, g->x_high + FLD_COMPANION_WIDTH, g->y_high);
    if (f->spin)
        fld_put_at(f->spin, g->x_high, g->y_low, g->x_high + FLD_COMPANION_WIDTH, g->y_high);
    if (f->hscroll)
        fld_put_at(f->hscroll, g->x_low, g->y_high, g->x_high, g->y_high + FLD_COMPANION_WIDTH);
}

/* ---- Repaint requests ------------------------------------------------------- */

int fld_shown(Gadget *g)
{
    return g->form && g->form->displayed && !(g->attributes & PN_NOT_DISPLAYED) && g->displayed_now;
}

static int fld_in_view(Gadget *g, int32_t r)
{
    FieldExt *f = fld(g);
    return r >= f->top_row && r < f->top_row + f->visible_rows;
}

// Callers may pass any row: one out of view, or in a field that is not shown or hides its text,
// asks for nothing.
void fld_repaint_row(Gadget *g, int32_t r)
{
    if (!fld_shown(g) || (fld(g)->attr_word & FLD_ST_HIDDEN_TEXT) || !fld_in_view(g, r))
        return;
    fld_window.repaint(g, r, r);
}

void fld_repaint_from(Gadget *g, int32_t r)
{
    FieldExt *f = fld(g);
    if (!fld_shown(g) || (f->attr_word & FLD_ST_HIDDEN_TEXT))
        return;
    // The range is cut to the rows in view. With top row 5 and 10 visible rows, starting at 2
    // repaints 5 to 14, and starting at 15 repaints nothing.
    if (r < f->top_row)
        r = f->top_row;
    int32_t last = f->top_row + f->visible_rows - 1;
    if (r > last)
        return;
    fld_window.repaint(g, r, last);
}

void fld_repaint(Gadget *g)
{
    if (fld_shown(g))
        fld_window.repaint(g, 0, -1);
}

void fld_caret(Gadget *g)
{
    if (fld_window.has_focus(g))
        fld_window.place_caret(g);
}

/* ---- Scroll bar input --------------------------------------------------------- */

static int fld_edits(const FieldExt *f)
{
    return f->mode == PN_MODE_FREE_EDIT || f->mode == PN_MODE_TAIL_EDIT;
}

/* The caret shown at its place while in view, else hidden until it is. */
static void fld_caret_in_view(Gadget *g, int in_view)
{
    FieldExt *f = fld(g);
    if (!fld_edits(f) || !fld_window.has_focus(g))
        return;
    if (in_view) {
        fld_window.place_caret(g);
    } else if (!(f->attr_word & FLD_ST_CARET_HIDDEN)) {
        // HideCaret calls add up in Windows, each needing its own ShowCaret, so the bit makes sure
        // that the caret is hidden once and not on every scroll step.
        f->attr_word |= FLD_ST_CARET_HIDDEN;
        if (g->window && IsWindow(g->window))
            HideCaret(g->window);
    }
}

static void fld_vertical_bar_moved(Gadget *g, double v)
{
    FieldExt *f = fld(g);
    if (f->row_count > f->visible_rows) {
        int32_t most = f->row_count - f->visible_rows;
        // The value is compared as a double before the cast, so one far out of range never reaches
        // the conversion. Fractions are cut off: 7.9 gives row 7.
        int32_t top = v > most ? most : v > 0 ? (int32_t)v : 0;
        if (top != f->top_row) {
            f->top_row = top;
            fld_repaint(g);
            fld_caret_in_view(g, fld_in_view(g, f->active_row));
        }
    }
    // Scrolling is reported as row -3, and only if the gadget asks for it. Columns and lists do
    // not report it here. It comes last because the routine may remove the gadget.
    if (!fld_is_column(g) && !(f->attr_word & FLD_ST_IS_LIST) && g->form->notification_routine &&
        !(g->attributes & PN_NO_NOTIFY) && (g->attributes & PN_SCROLL_NOTIFY))
        fld_notify(g, -3);
}

static void fld_horizontal_bar_moved(Gadget *g, double v)
{
    FieldExt *f = fld(g);
    if (f->column_offset_limit == 0)
        return;
    int32_t most = f->column_offset_limit;
    int32_t offset = v > most ? most : v > 0 ? (int32_t)v : 0;
    if (offset != f->column_offset) {
        f->column_offset = offset;
        fld_repaint(g);
    }
    // The caret is drawn along into the visible part, and then back to the end of its text if the
    // row is shorter.
    if (f->active_char < f->column_offset)
        f->active_char = f->column_offset;
    if (f->active_char > f->column_offset + f->visible_chars)
        f->active_char = f->column_offset + f->visible_chars;
    const wchar_t *text = f->active_row >= 0 && f->active_row < f->row_count ? f->rows[f->active_row].text : NULL;
    if (f->active_char > fld_len(text))
        f->active_char = fld_len(text);
    // Place of the caret in pixels: the width of the text before it plus a margin of 2, less the
    // part scrolled off to the left.
    int32_t x = fld_width(g, text, f->active_char) + 2 - f->column_offset * g->text_width;
    fld_caret_in_view(g, x >= 0 && x <= fk_clamp_int(fld_w(g)));
}

void fld_spin_stepped(Gadget *g)
{
    FieldExt *f = fld(g);
    if (!f->spin || f->row_count <= 0)
        return;
    double v = f->spin->value;
    // The value is limited to the existing rows. Active and top row are set together, so the row
    // stepped to is the one shown.
    int32_t row = v >= f->row_count ? f->row_count - 1 : v > 0 ? (int32_t)v : 0;
    f->active_row = f->top_row = row;
    fld_repaint_row(g, row);
    if (!(g->attributes & PN_NO_NOTIFY))
        fld_notify(g, row);
}

// Entry for both bars of a field or table: a table's bar goes to the multi-column code, other
// gadget types are ignored, and a field's bar is told apart by its orientation.
void fld_bar_moved(Gadget *owner, Gadget *bar, double value)
{
    /* A multi-column field scrolls its columns by its own rules. */
    if (owner->type == PN_MULTI_COL && bar->type == PN_SCROLL) {
        mcf_bar_moved(owner, bar, value);
        return;
    }
    if (owner->type != PN_FIELD || bar->type != PN_SCROLL)
        return;
    bool horizontal = fk_ext<ScrollExt>(bar)->orientation == 1;
    /* A field with its window places or hides the caret by its focus and
       mode; one without keeps only the model in step. */
    if (owner->window && IsWindow(owner->window)) {
        if (horizontal)
            fldw_hscroll_to(owner, value);
        else
            fldw_vscroll_to(owner, value);
    } else if (horizontal) {
        fld_horizontal_bar_moved(owner, value);
    } else {
        fld_vertical_bar_moved(owner, value);
    }
}

/* ---- Justification ---------------------------------------------------------- */

void fld_justify(Gadget *g, int32_t r)
{
    // Pads a row with leading blanks, for 1 to the right edge and for 2 to the middle. A field
    // that scrolls sideways is left alone. The width is not measured again here, so the caller has
    // to do that.
    FieldExt *f = fld(g);
    if ((g->justification != 1 && g->justification != 2) || (f->attr_word & FLD_ST_HSCROLL))
        return;
    FieldRow *row = &f->rows[r];
    const wchar_t *t = row->text;
    int32_t n = fld_len(t), start = 0;
    // Old blanks are taken off at both ends first, so justifying a row again does not add to its
    // padding.
    while (start < n && t[start] == L' ')
        start++;
    while (n > start && t[n - 1] == L' ')
        n--;
    int32_t len = n - start;
    /* An empty row stays empty rather than a row of blanks. */
    int32_t fill = 0;
    if (len > 0 && f->space_width > 0) {
        // In a field 103 wide, a text of 49 pixels with blanks of 5 gets (103 - 49 - 4) / 5 = 10
        // blanks, or 5 when centred. A text too wide gets none.
        fill = (fk_clamp_int(fld_w(g)) - fld_width(g, t + start, len) - 4) / f->space_width;
        if (fill < 0)
            fill = 0;
        if (g->justification == 2)
            fill /= 2;
    }
    FldWide padded = {};
    wchar_t *w = fld_wide_room(&padded, (size_t)fill + (size_t)len);
    if (!w)
        return;
    memcpy(w + fill, t + start, (size_t)len * sizeof(wchar_t));
    for (int32_t i = 0; i < fill; i++)
        w[i] = L' ';
    int status = fld_store(row, w, fill + len);
    fld_wide_free(&padded);
    if (status != PN_SUCCESS)
        return;
    // The padded text may be longer than the limit allows. The limit is raised to match, or a
    // later store would cut off the end of the text.
    if (f->max_chars && fill + len > f->max_chars)
        f->max_chars = fill + len;
    fld_repaint_row(g, r);
}

/* ---- Storing a row text ----------------------------------------------------- */

static int fld_select_row(Gadget *g, int32_t row, int select)
{
    // Changes the model only and returns the row that lost its selection, or -1, so the caller can
    // repaint it. Outside PN_MODE_PICK_ONE the flags of other rows stay.
    FieldExt *f = fld(g);
    int32_t deselected = -1;
    if (f->mode == PN_MODE_PICK_ONE && f->selected_row >= 0) {
        if (select) {
            if (f->selected_row < f->row_count && f->selected_row != row) {
                f->rows[f->selected_row].select_flag = 0;
                deselected = f->selected_row;
            }
        } else if (f->selected_row == row) {
            f->selected_row = -1;
        }
    }
    if (select)
        f->selected_row = row;
    f->rows[row].select_flag = select;
    return deselected;
}

/* Rows of all columns grown to hold n rows; the vertical scroll bar follows. */
static int fld_grow_all(Gadget *g, int32_t n)
{
    // Columns that already have n rows are left alone, and one that fails does not stop the
    // others. The status may thus be a failure although the wanted column did grow, so callers
    // also test its row_count.
    int status = PN_SUCCESS;
    fld_each_column(g, [&](Gadget *c) {
        if (fld(c)->row_count < n) {
            int s = fld_resize(c, n);
            if (s != PN_SUCCESS)
                status = s;
        }
    });
    return status;
}

static void fld_keep_caret(Gadget *g, int32_t row)
{
    FieldExt *f = fld(g);
    if (row == f->active_row) {
        int32_t n = fld_len(f->rows[row].text);
        if (f->active_char > n)
            f->active_char = n;
    }
}

// The common way to store a row's text, along with caret, selection, repaint and widths. A
// negative row means row 0, while a row past max_rows is refused, unlike in fld_set_value_row.
int fld_set_row_text(Gadget *g, int32_t row, const wchar_t *w, int32_t n, int select, int pass)
{
    FieldExt *f = fld(g);
    if (row < 0)
        row = 0;
    if (f->max_rows && row >= f->max_rows)
        return PN_INVALID_ROW;
    if (row >= f->row_count && fld_grow_all(g, row + 1) != PN_SUCCESS && row >= f->row_count)
        return PN_NO_MEMORY;
    f = fld(g);
    // The width must be read before the text is replaced; fld_row_width_changed at the end
    // compares against it.
    int32_t old_width = f->rows[row].pixel_width;
    if (f->max_chars && (f->attr_word & FLD_ST_WORD_WRAP)) {
        /* Pieces go into the rows from row on, within the row limit. */
        int32_t k = 0;
        int failed = 0;
        int32_t at_row = row;
        fld_wrap_split(g, w, n, [&](int32_t s, int32_t len, int flag) {
            int32_t r = row + k++;
            // After the first piece that finds no row or no memory, the remaining pieces are
            // ignored. Those already stored stay, and the call goes on with the first row.
            if (failed || (f->max_rows && r >= f->max_rows)) {
                failed = 1;
                return;
            }
            if (r >= f->row_count && fld_grow_all(g, r + 1) != PN_SUCCESS && r >= f->row_count) {
                failed = 1;
                return;
            }
            // The rows may have moved when the columns grew, so they are reached through f again
            // and no row pointer is kept between pieces.
            f = fld(g);
            int32_t before = f->rows[r].pixel_width;
            if (fld_store(&f->rows[r], w + s, len) != PN_SUCCESS) {
                failed = 1;
                return;
            }
            if (flag >= 0)
                f->rows[r].new_line_flag = flag;
            // The first row is left out here because it is measured once at the end, for both
            // branches.
            if (r != row) {
                fld_measure_row(g, r);
                fld_row_width_changed(g, r, before, 0);
            }
            at_row = r;
        });
        (void)at_row;
        if (fld_in_view(g, row))
            fld_repaint_from(g, row);
    } else {
        // Without word wrap a long text is cut: with max_chars 10, a text of 12 keeps 10. A text
        // that reaches the limit has no room for padding, so it is not justified.
        int32_t keep = f->max_chars && n >= f->max_chars ? f->max_chars : n;
        if (fld_store(&f->rows[row], w, keep) != PN_SUCCESS)
            return PN_NO_MEMORY;
        if (!(f->max_chars && n >= f->max_chars)) {
            f->rows[row].new_line_flag = 0;
            fld_justify(g, row);
        }
    }
    fld_keep_caret(g, row);
    int32_t deselected = fld_select_row(g, row, select);
    // A field stepped by a spin gadget turns to the row that was just set.
    if (f->attr_word & FLD_ST_SPIN_ROWS) {
        f->active_row = row;
        f->top_row = row;
    }
    fld_repaint_row(g, row);
    if (deselected >= 0)
        fld_repaint_row(g, deselected);
    fld_measure_row(g, row);
    fld_row_width_changed(g, row, old_width, 0);
    // Data is passed on after the row is complete, so whatever it reaches finds the new text.
    // fld_reflow passes 0 here because its rows are still being rebuilt.
    if (pass)
        fk_pass_data_on(g);
    return PN_SUCCESS;
}

int fld_set_text_as_given(Gadget *g, int32_t row, const char *text, int select, int pass)
{
    FieldExt *f = fld(g);
    FldWide wide;
    int status = fld_wide(&wide, text);
    if (status == PN_SUCCESS) {
        wchar_t *w = wide.w;
        int32_t n = wide.n;
        // The text is turned round in the converted copy, never in the caller's: "abc" becomes
        // "cba". Both bits are needed, right-to-left and flipping on set.
        if ((f->attr_word & FLD_ST_RTL) && (f->attr_word & FLD_ST_FLIP_ON_SET))
            for (int32_t i = 0; i < n / 2; i++) {
                wchar_t c = w[i];
                w[i] = w[n - 1 - i];
                w[n - 1 - i] = c;
            }
        status = fld_set_row_text(g, row, w, n, select, pass);
    }
    fld_wide_free(&wide);
    return status;
}

/* ---- Numbers ------------------------------------------------------------------ */

int fld_format_fits(const char *format, int field_type)
{
    // Accepts a format with exactly one conversion that matches the single int or double argument
    // in fld_format_value. "%5.2f kg" passes for a field that is not an integer, while "%s", "%*d"
    // and "%d of %d" fail.
    int conversions = 0;
    for (const char *p = format; *p; p++) {
        if (*p != '%')
            continue;
        p++;
        if (*p == '%')
            continue;
        // strchr also finds the terminator of its own string, so the end of the format must be
        // tested first or the loop would run past it. The test of *p below does the same for the
        // conversion letter.
        while (*p && strchr("-+ #0", *p))
            p++;
        int width = 0;
        while (*p >= '0' && *p <= '9') {
            width = width * 10 + (*p++ - '0');
            if (width > 255)
                return 0;
        }
        if (*p == '.') {
            p++;
            int precision = 0;
            while (*p >= '0' && *p <= '9') {
                precision = precision * 10 + (*p++ - '0');
                if (precision > 255)
                    return 0;
            }
        }
        int longs = 0;
        while (*p == 'l') {
            longs++;
            p++;
        }
        if (longs > 1 || !*p)
            return 0;
        int fits = field_type == PN_FLD_INTEGER ? strchr("diouxX", *p) != NULL : strchr("eEfgGaA", *p) != NULL;
        if (!fits)
            return 0;
        conversions++;
    }
    return conversions == 1;
}

// out must hold 256 bytes. The field's own format is used for numbers; without one, or in a text
// field, an integer is written with %d and other types with %lG, which keeps six significant
// digits.
int fld_format_value(Gadget *g, double v, char *out)
{
    FieldExt *f = fld(g);
    int integer = f->field_type == PN_FLD_INTEGER;
    int iv = fk_clamp_int(v);
    if (f->format && f->format[0] && f->field_type != PN_FLD_TEXT) {
        if (!fld_format_fits(f->format, f->field_type))
            return PN_INVALID_VALUE;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        if (integer)
            snprintf(out, 256, f->format, iv);
        else
            snprintf(out, 256, f->format, v);
#pragma GCC diagnostic pop
    } else if (integer) {
        snprintf(out, 256, "%d", iv);
    } else {
        snprintf(out, 256, "%lG", v);
    }
    out[255] = '\0';
    return PN_SUCCESS;
}

// Rows past the limit are drawn back to the last one: with max_rows 5, row 9 becomes 4. The value
// is formatted before any row is added, so a bad format changes nothing.
int fld_set_value_row(Gadget *g, int32_t row, double v, int select)
{
    FieldExt *f = fld(g);
    if (row < 0)
        row = 0;
    if (f->max_rows && row >= f->max_rows)
        row = f->max_rows - 1;
    char text[256];
    int status = fld_format_value(g, v, text);
    if (status != PN_SUCCESS)
        return status;
    if (row >= f->row_count && fld_grow_all(g, row + 1) != PN_SUCCESS && row >= f->row_count)
        return PN_NO_MEMORY;
    FldWide wide;
    if (fld_wide(&wide, text) != PN_SUCCESS) {
        fld_wide_free(&wide);
        return PN_NO_MEMORY;
    }
    f = fld(g);
    // Wrapped fields go through fld_set_row_text to be split into rows. The direct way below
    // stores the number without justifying it.
    if (f->attr_word & FLD_ST_WORD_WRAP) {
        status = fld_set_row_text(g, row, wide.w, wide.n, select, 1);
        fld_wide_free(&wide);
        return status;
    }
    int32_t n = wide.n;
    int32_t old_width = f->rows[row].pixel_width;
    status = fld_store(&f->rows[row], wide.w, f->max_chars && n >= f->max_chars ? f->max_chars : n);
    fld_wide_free(&wide);
    if (status != PN_SUCCESS)
        return PN_NO_MEMORY;
    fld_keep_caret(g, row);
    int32_t deselected = fld_select_row(g, row, select);
    fld_repaint_row(g, row);
    if (deselected >= 0)
        fld_repaint_row(g, deselected);
    fld_measure_row(g, row);
    // The last argument asks for a new scan whenever this row was the widest, even if it did not
    // become narrower.
    fld_row_width_changed(g, row, old_width, 1);
    fk_pass_data_on(g);
    return PN_SUCCESS;
}

/* ---- Validation ------------------------------------------------------------- */

int fld_validate(Gadget *g)
{
    // Checks the active row and returns 0, the verify routine's own result, or PN_INVALID_VALUE.
    // Only the last one replaces the row with its default text; other results leave the text as it
    // is.
    FieldExt *f = fld(g);
    if (f->active_row < 0 || f->active_row >= f->row_count)
        return 0;
    int32_t r = f->active_row;
    int result = 0;
    if (f->verify_routine) {
        FkGadgetRef ref = fk_gadget_ref(g);
        /* The routine gets a copy: it may change the field. */
        int32_t n = fld_len(f->rows[r].text);
        wchar_t *copy = (wchar_t *)fk_alloc_array((size_t)n + 1, sizeof(wchar_t));
        if (!copy)
            return 0;
        memcpy(copy, f->rows[r].text, ((size_t)n + 1) * sizeof(wchar_t));
        result = f->verify_routine(copy, f->field_type);
        fk_free(copy);
        // The routine may have removed the field or its row, so each is checked before the field
        // is used again; the result is returned either way.
        if (!(g = fk_gadget_again(&ref)))
            return result;
        f = fld(g);
        if (r >= f->row_count)
            return result;
    } else if (f->low_value != f->high_value) {
        double d;
        char rest;
        char text[512];
        fld_narrow(f->rows[r].text, fld_len(f->rows[r].text), text, sizeof text, 0);
        // A number at the start is enough: with limits 1 and 20, "12 kg" is read as 12 and passes,
        // while an empty row gives no number and fails.
        int got = sscanf(text, "%lf%c", &d, &rest);
        (void)rest;
        result = (got < 1 || d < f->low_value || d > f->high_value) ? PN_INVALID_VALUE : 0;
    }
    // For a field bound to its list, this result replaces that of the routine or range. The text
    // must equal a list row exactly, including case and blanks.
    if ((f->attr_word & FLD_ST_LIST_ONLY) && f->list) {
        FieldExt *l = fld(f->list);
        result = PN_INVALID_VALUE;
        for (int32_t i = 0; i < l->row_count; i++)
            if (wcscmp(l->rows[i].text, f->rows[r].text) == 0) {
                result = 0;
                break;
            }
    }
    if (result != PN_INVALID_VALUE)
        return result;
    const wchar_t *def = L"";
    // Row r takes its own default if it has one, else that of row 0. Without default rows it
    // becomes empty.
    if (f->default_row_count > 0)
        def = f->default_rows[r < f->default_row_count ? r : 0].text;
    int32_t n = fld_len(def);
    int32_t old_width = f->rows[r].pixel_width;
    fld_store(&f->rows[r], def, n);
    f->active_char = fld_len(f->rows[r].text);
    fld_measure_row(g, r);
    fld_row_width_changed(g, r, old_width, 0);
    fld_repaint_row(g, r);
    fld_caret(g);
    return PN_INVALID_VALUE;
}

/* ---- Reflow ----------------------------------------------------------------- */

static int fld_sentence_end(wchar_t c)
{
    return c == L'.' || c == L'!' || c == L'?';
}

void fld_reflow(Gadget *g, int32_t from)
{
    // Rebuilds the rows from a given one on in two stages: all paragraphs are first copied out,
    // then the old rows are freed and filled again. If memory runs out in the first stage, the
    // rows are untouched.
    FieldExt *f = fld(g);
    if (!(f->attr_word & FLD_ST_WORD_WRAP) || from >= f->row_count)
        return;
    if (from < 0)
        from = 0;
    /* Each paragraph from the row on is joined into one owned text. */
    int32_t count = f->row_count, paragraphs = 0;
    // The starting row opens a paragraph even without a new_line_flag, so a reflow from the middle
    // of one handles just its remaining rows.
    for (int32_t i = from; i < count; i++)
        if (i == from || f->rows[i].new_line_flag)
            paragraphs++;
    wchar_t **texts = (wchar_t **)fk_alloc_array((size_t)paragraphs, sizeof(wchar_t *));
    int32_t *lengths = (int32_t *)fk_alloc_array((size_t)paragraphs, sizeof(int32_t));
    int ok = texts && lengths;
    int32_t at = from;
    for (int32_t p = 0; ok && p < paragraphs; p++) {
        int32_t end = at + 1;
        while (end < count && !f->rows[end].new_line_flag)
            end++;
        size_t len = 0;
        // The 2 extra characters per row are room for the blanks that joining can add.
        for (int32_t i = at; i < end; i++)
            len += (size_t)fld_len(f->rows[i].text) + 2;
        wchar_t *text = (wchar_t *)fk_alloc_array(len + 1, sizeof(wchar_t));
        if (!text) {
            ok = 0;
            break;
        }
        size_t n = 0;
        for (int32_t i = at; i < end; i++) {
            const wchar_t *t = f->rows[i].text;
            int32_t tl = fld_len(t);
            if (i > at && n > 0) {
                // Rows are joined by one blank, or two after a sentence: "word" and "next" give
                // "word next", while "end." and "Next" get two between them. A blank already at
                // the end counts as the first.
                int sentence = fld_sentence_end(text[n - 1]) || (n >= 2 && text[n - 1] == L' ' && fld_sentence_end(text[n - 2]));
                if (text[n - 1] != L' ')
                    text[n++] = L' ';
                if (sentence)
                    text[n++] = L' ';
            }
            memcpy(text + n, t, (size_t)tl * sizeof(wchar_t));
            n += (size_t)tl;
        }
        text[n] = 0;
        texts[p] = text;
        lengths[p] = (int32_t)n;
        at = end;
    }
    if (ok) {
        // Saved before the rows go, because the starting row may continue an earlier paragraph and
        // must not be marked as a new one.
        int first_flag = f->rows[from].new_line_flag;
        fld_free_texts(f->rows + from, f->row_count - from);
        f->row_count = from;
        int32_t write = from;
        for (int32_t p = 0; p < paragraphs; p++) {
            if (fld_set_row_text(g, write, texts[p], lengths[p], 0, 0) != PN_SUCCESS)
                break;
            f = fld(g);
            f->rows[write].new_line_flag = p == 0 ? first_flag : 1;
            // A paragraph may have filled several rows, so the next one begins behind the last row
            // in use.
            write = f->row_count;
        }
        if (f->row_count == 0)
            fld_reserve(g, 1);
    }
    for (int32_t p = 0; texts && p < paragraphs; p++)
        fk_free(texts[p]);
    fk_free(texts);
    fk_free(lengths);
    f = fld(g);
    // The order matters: with fewer rows than fit in view the first step gives a negative top row,
    // which the second sets to 0.
    if (f->top_row > f->row_count - f->visible_rows)
        f->top_row = f->row_count - f->visible_rows;
    if (f->top_row < 0)
        f->top_row = 0;
    if (f->active_row >= f->row_count)
        f->active_row = f->row_count ? f->row_count - 1 : 0;
    if (f->row_count && f->active_char > fld_len(f->rows[f->active_row].text))
        f->active_char = fld_len(f->rows[f->active_row].text);
    fld_find_widest(g);
    fld_update_vscroll(g);
    fld_update_hscroll(g);
    fld_caret(g);
}

/* ---- Reset ------------------------------------------------------------------ */

void fld_reset_rows(Gadget *g)
{
    // Brings the rows back to their defaults, as many as there are or as max_rows allows. The row
    // count thus never exceeds the default rows, which keeps the index into them valid.
    FieldExt *f = fld(g);
    int32_t n = f->default_row_count;
    if (f->max_rows && f->max_rows < n)
        n = f->max_rows;
    fld_resize(g, n);
    f = fld(g);
    int32_t selected = -1;
    for (int32_t i = 0; i < f->row_count; i++) {
        const FieldRow *d = &f->default_rows[i];
        int32_t len = fld_len(d->text);
        if (f->max_chars && len > f->max_chars)
            len = f->max_chars;
        if (fld_store(&f->rows[i], d->text, len) != PN_SUCCESS)
            continue;
        f->rows[i].select_flag = d->select_flag;
        if (d->select_flag & 1)
            selected = i;
    }
    // If several default rows are marked in a PN_MODE_PICK_ONE field, the last one wins and the
    // earlier ones lose bit 0 of their flag.
    if (selected >= 0) {
        if (f->mode == PN_MODE_PICK_ONE)
            for (int32_t i = 0; i < selected; i++)
                f->rows[i].select_flag &= ~1;
        f->selected_row = selected;
        if (f->attr_word & FLD_ST_SPIN_ROWS)
            f->active_row = f->top_row = selected;
    }
    // Reflow can change the number of rows and their texts, so it comes before the measuring. The
    // horizontal bar is last, as its range comes from the widest row.
    if (f->attr_word & FLD_ST_WORD_WRAP)
        fld_reflow(g, 0);
    f = fld(g);
    fld_update_vscroll(g);
    for (int32_t i = 0; i < f->row_count; i++)
        fld_measure_row(g, i);
    fld_find_widest(g);
    fld_update_hscroll(g);
}
