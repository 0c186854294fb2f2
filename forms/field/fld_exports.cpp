/*
 * fld_exports.cpp - the PNfld_ exports: texts and numbers per row, default
 * rows, selection, the active row and caret, row counts and limits, sizes,
 * type, mode, attributes, format string and routines, row colours, hit
 * testing and the last event.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include "fld_model.h"
#include "fld_list.h"
#include "../controls/ctl_ladder.h"
#include "fld_multicol.h"
#include "../core/fk_window.h"
#include "fld_native.h"

/* Declares field f of (form, label, column) and returns a resolving error. */
#define FLD_FIELD(form, label, column, g)                          \
    Gadget *g = NULL;                                              \
    do {                                                           \
        int resolve_status_ = fld_resolve(form, label, column, &g); \
        if (resolve_status_ != PN_SUCCESS)                         \
            return resolve_status_;                                \
    } while (0)
/* Exports without a column argument: the active column, or column 0. */
#define FLD_ACTIVE(form, label, g) FLD_FIELD(form, label, FLD_ACTIVE_COLUMN, g)
#define FLD_FIRST(form, label, g) FLD_FIELD(form, label, 0, g)

/* The field has its window (the list's window is made with it). */
static int fld_window_made(Gadget *g)
{
    return g->window && IsWindow(g->window);
}

// The two bits work together: FLD_ST_FLIP_ON_GET has no effect unless FLD_ST_RTL is set as well.
static int fld_flip_get(const FieldExt *f)
{
    return (f->attr_word & FLD_ST_RTL) && (f->attr_word & FLD_ST_FLIP_ON_GET);
}

// Position of a row inside the window of shown rows, or -1 when it is scrolled out. With top_row 5
// and visible_rows 4, row 5 gives 0, row 8 gives 3 and row 9 gives -1.
static int32_t fld_visible_position(const FieldExt *f, int32_t row)
{
    return row >= f->top_row && row < f->top_row + f->visible_rows ? row - f->top_row : -1;
}

// PNfld_get_text and PNfld_get_text_length both use this test to skip leading blanks, so the
// reported length and the copied text stay in agreement.
static int fld_justified(const Gadget *g)
{
    return g->justification == 1 || g->justification == 2;
}

/* ---- Texts -------------------------------------------------------------- */

extern "C" int PNfld_set_text(Form *form, int label, int row, int column, const char *text, int select)
{
    NTV_BRANCH(form, label, ntvfld_set_text(n_, row, text, select));
    FLD_FIELD(form, label, column, g);
    return fld_set_text_as_given(g, row, text, select, 1);
}

extern "C" int PNfld_get_text(Form *form, int label, int row, int column, int size, char *buffer, int *select,
                              int *visible)
{
    NTV_BRANCH(form, label, ntvfld_get_text(n_, row, size, buffer, select, visible));
    FLD_FIELD(form, label, column, g);
    FieldExt *f = fld(g);
    // A negative row is refused before the pointers are looked at, so none of the outputs is
    // written in that case.
    if (row < 0)
        return PN_INVALID_ROW;
    if (!buffer || size <= 0 || !select || !visible)
        return PN_INVALID_VALUE;
    // A field without rows reads as empty text for row 0 and up, with success and zero in both
    // flags. If it has rows, a row past the end is an error and both flags become -1. The buffer
    // is emptied in both cases.
    if (row >= f->row_count) {
        buffer[0] = '\0';
        if (f->row_count) {
            *select = *visible = -1;
            return PN_INVALID_ROW;
        }
        *select = *visible = 0;
        return PN_SUCCESS;
    }
    const wchar_t *t = f->rows[row].text;
    int32_t n = fld_len(t);
    // Leading blanks of a justified row are not handed to the caller. Pointer and count move
    // together and the stored row stays as it is; a row of blanks alone ends up with n at 0.
    if (fld_justified(g))
        while (n > 0 && *t == L' ')
            t++, n--;
    int32_t bytes = fld_narrow(t, n, buffer, size, fld_flip_get(f));
    // A wrapped row whose successor has new_line_flag set gets a line feed at its end. Both the
    // line feed and the terminator must fit: with size 6, 4 bytes of text pass (5 <= 5), while 5
    // bytes fail (6 <= 5) and the line feed is left out without an error. The strlen test makes
    // sure that the text really ends at the place about to be overwritten.
    if ((f->attr_word & FLD_ST_WORD_WRAP) && row + 1 < f->row_count && f->rows[row + 1].new_line_flag &&
        bytes + 1 <= size - 1 && (int32_t)strlen(buffer) == bytes) {
        buffer[bytes] = '\n';
        buffer[bytes + 1] = '\0';
    }
    *select = f->rows[row].select_flag;
    *visible = fld_visible_position(f, row);
    return PN_SUCCESS;
}

// Gives the buffer size that PNfld_get_text needs for the whole row, so the terminator and a
// possible line feed are counted. Three one-byte characters followed by a row with new_line_flag
// set, in a wrapping field, give 3 + 1 + 1 = 5.
extern "C" int PNfld_get_text_length(Form *form, int label, int row, int column, int *length)
{
    NTV_BRANCH(form, label, ntvfld_get_text_length(n_, row, length));
    FLD_FIELD(form, label, column, g);
    FieldExt *f = fld(g);
    if (!length)
        return PN_INVALID_VALUE;
    // A missing row has length 0, without a byte for the terminator. Row 0 of an empty field
    // counts as success; other rows out of range are errors.
    if (row < 0 || row >= f->row_count) {
        *length = 0;
        return row == 0 ? PN_SUCCESS : PN_INVALID_ROW;
    }
    const wchar_t *t = f->rows[row].text;
    int32_t n = fld_len(t);
    if (fld_justified(g))
        while (n > 0 && *t == L' ')
            t++, n--;
    // This has to be the same condition as for the line feed in PNfld_get_text; if one changes,
    // the other must follow.
    int32_t extra = (f->attr_word & FLD_ST_WORD_WRAP) && row + 1 < f->row_count && f->rows[row + 1].new_line_flag;
    *length = fld_narrow_length(t, n) + 1 + extra;
    return PN_SUCCESS;
}

extern "C" int PNfld_set_value(Form *form, int label, int row, int column, double value, int select)
{
    NTV_BRANCH(form, label, ntvfld_set_value(n_, row, value, select));
    FLD_FIELD(form, label, column, g);
    return fld_set_value_row(g, row, value, select);
}

extern "C" int PNfld_get_value(Form *form, int label, int row, int column, double *value, int *select, int *visible)
{
    NTV_BRANCH(form, label, ntvfld_get_value(n_, row, value, select, visible));
    FLD_FIELD(form, label, column, g);
    FieldExt *f = fld(g);
    // A text field has no numeric reading, so it is refused before any output is written.
    if (f->field_type == PN_FLD_TEXT)
        return PN_INVALID_VALUE;
    if (!value || !select || !visible)
        return PN_INVALID_VALUE;
    // Same scheme as in PNfld_get_text: zeros for a field without rows, -1 in both flags for a bad
    // row of a filled field. A negative row stays an error even when the field is empty.
    if (row < 0 || row >= f->row_count) {
        *value = 0.0;
        if (f->row_count) {
            *select = *visible = -1;
            return PN_INVALID_ROW;
        }
        *select = *visible = 0;
        return row < 0 ? PN_INVALID_ROW : PN_SUCCESS;
    }
    // p serves to tell a blank row from a filled one; a blank row reads as 0.0. The conversion
    // starts from t, since sscanf skips leading white space itself.
    const wchar_t *t = f->rows[row].text;
    const wchar_t *p = t;
    while (*p == L' ')
        p++;
    if (*p) {
        char text[512];
        fld_narrow(t, fld_len(t), text, sizeof text, 0);
        double d;
        // Reads the longest leading number, so "12abc" gives 12. If the text does not start with a
        // number, the caller's value keeps its old content, while the flags are filled in and the
        // call succeeds.
        if (sscanf(text, "%le", &d) == 1)
            *value = d;
    } else {
        *value = 0.0;
    }
    *select = f->rows[row].select_flag;
    *visible = fld_visible_position(f, row);
    return PN_SUCCESS;
}

/* ---- Default rows ---------------------------------------------------------- */

static int fld_set_default_wide(Gadget *g, int32_t row, const FldWide *wide, int select);

extern "C" int PNfld_set_default_text(Form *form, int label, int row, int column, const char *text, int select)
{
    NTV_BRANCH(form, label, ntvfld_set_default_text(n_, row, column, text, select));
    FLD_FIELD(form, label, column, g);
    // A negative row means row 0 here, whereas the getters for default rows refuse it.
    if (row < 0)
        row = 0;
    FldWide wide;
    int status = fld_wide(&wide, text);
    if (status == PN_SUCCESS)
        status = fld_set_default_wide(g, row, &wide, select);
    // Reached after success and after failure alike, so the converted text is released on both
    // paths.
    fld_wide_free(&wide);
    return status;
}

// Stores one text twice, as the default row and as the current row of the same number, growing
// either array when needed. The default is written first, so running out of memory later can leave
// a new default beside an old current row.
static int fld_set_default_wide(Gadget *g, int32_t row, const FldWide *wide, int select)
{
    FieldExt *f = fld(g);
    const wchar_t *w = wide->w;
    int32_t n = wide->n;
    // A wrapping field cuts the text to what fits its width less 2 pixels, and the cut applies to
    // both copies.
    if (f->attr_word & FLD_ST_WORD_WRAP)
        n = fld_chars_fitting(g, w, n, fk_clamp_int(fld_w(g)) - 2);
    if (fld_reserve_defaults(g, row + 1) != PN_SUCCESS)
        return PN_NO_MEMORY;
    f = fld(g);
    if (fld_store(&f->default_rows[row], w, n) != PN_SUCCESS)
        return PN_NO_MEMORY;
    f->default_rows[row].select_flag = (int16_t)select;
    if (row >= f->row_count) {
        int32_t before = f->row_count;
        // A failed resize matters only if the wanted row still does not exist afterwards; if the
        // row count covers it, the work goes on.
        if (fld_resize(g, row + 1) != PN_SUCCESS && row >= fld(g)->row_count)
            return PN_NO_MEMORY;
        f = fld(g);
        (void)before;
    }
    // The width has to be taken before the new text is stored and measured, because
    // fld_row_width_changed is told the old width further down.
    int32_t old_width = f->rows[row].pixel_width;
    // max_chars limits the current row but not the default row, and 0 stands for no limit. With
    // max_chars 5 and 8 characters, the default row keeps 8 and the current row keeps 5.
    int32_t keep = f->max_chars && n > f->max_chars ? f->max_chars : n;
    if (fld_store(&f->rows[row], w, keep) != PN_SUCCESS)
        return PN_NO_MEMORY;
    int16_t flag = (int16_t)select;
    f->rows[row].select_flag = flag;
    // Bit 0 marks the row as selected. In pick-one mode the earlier selected row loses its flag
    // first, so two rows are not left selected; the range test covers a selected_row past the
    // current rows. In other modes the old flag stays and selected_row just moves on.
    if (flag & 1) {
        if (f->mode == PN_MODE_PICK_ONE && f->selected_row >= 0 && f->selected_row < f->row_count &&
            f->selected_row != row)
            f->rows[f->selected_row].select_flag = 0;
        f->selected_row = row;
    }
    fld_measure_row(g, row);
    fld_row_width_changed(g, row, old_width, 0);
    return PN_SUCCESS;
}

extern "C" int PNfld_get_default_text(Form *form, int label, int row, int column, int size, char *buffer, int *select)
{
    NTV_BRANCH(form, label, ntvfld_get_default_text(n_, row, column, size, buffer, select));
    FLD_FIELD(form, label, column, g);
    FieldExt *f = fld(g);
    if (!buffer || size <= 0 || !select)
        return PN_INVALID_VALUE;
    // Rows are checked against the number of default rows, which is counted apart from the current
    // rows. A missing one gives empty text and -1 as select.
    if (row < 0 || row >= f->default_row_count) {
        buffer[0] = '\0';
        *select = -1;
        return PN_INVALID_ROW;
    }
    const wchar_t *t = f->default_rows[row].text;
    fld_narrow(t, fld_len(t), buffer, size, fld_flip_get(f));
    *select = f->default_rows[row].select_flag;
    return PN_SUCCESS;
}

extern "C" int PNfld_get_default_text_length(Form *form, int label, int row, int column, int *length)
{
    NTV_BRANCH(form, label, ntvfld_get_default_text_length(n_, row, column, length));
    FLD_FIELD(form, label, column, g);
    FieldExt *f = fld(g);
    if (!length)
        return PN_INVALID_VALUE;
    // Unlike PNfld_get_text_length, a missing row reports 1 here, room for the terminator of the
    // empty text, together with the error.
    if (row < 0 || row >= f->default_row_count) {
        *length = 1;
        return PN_INVALID_ROW;
    }
    const wchar_t *t = f->default_rows[row].text;
    *length = fld_narrow_length(t, fld_len(t)) + 1;
    return PN_SUCCESS;
}

/* ---- Selection ---------------------------------------------------------------- */

extern "C" int PNfld_set_select(Form *form, int label, int row, int column, int flag)
{
    NTV_BRANCH(form, label, ntvfld_set_select(n_, row, flag));
    FLD_FIELD(form, label, column, g);
    FieldExt *f = fld(g);
    if (row < 0 || row >= f->row_count)
        return PN_INVALID_ROW;
    // Remembers the row that loses its selection, so that it can be repainted once all flags are
    // in place.
    int32_t deselected = -1;
    // Pick-one mode with an earlier selection. Selecting another row clears the old flag and moves
    // the active row along; clearing the selected row itself leaves none selected. Clearing some
    // other row does not touch selected_row.
    if (f->mode == PN_MODE_PICK_ONE && f->selected_row >= 0) {
        if (flag) {
            if (f->selected_row < f->row_count && f->selected_row != row) {
                f->rows[f->selected_row].select_flag = 0;
                deselected = f->selected_row;
            }
            f->active_row = row;
        } else if (f->selected_row == row) {
            f->selected_row = -1;
        }
    }
    // Outside pick-one mode too, selected_row follows the row selected last; PNfld_set_mode relies
    // on it when it switches to pick-one.
    if (flag)
        f->selected_row = row;
    f->rows[row].select_flag = flag;
    // A field with spin rows jumps to the given row, whether its flag was set or cleared.
    if (f->attr_word & FLD_ST_SPIN_ROWS)
        f->active_row = f->top_row = row;
    fld_repaint_row(g, row);
    if (deselected >= 0)
        fld_repaint_row(g, deselected);
    return PN_SUCCESS;
}

extern "C" int PNfld_get_select(Form *form, int label, int row, int column, int *flag)
{
    NTV_BRANCH(form, label, ntvfld_get_select(n_, row, flag));
    FLD_FIELD(form, label, column, g);
    FieldExt *f = fld(g);
    if (!flag)
        return PN_INVALID_VALUE;
    if (row < 0 || row >= f->row_count) {
        *flag = 0;
        return PN_INVALID_ROW;
    }
    *flag = f->rows[row].select_flag;
    return PN_SUCCESS;
}

/* ---- Active row and caret --------------------------------------------------------- */

/* Every column gets one empty row when the field has none. */
static int fld_one_row(Gadget *g)
{
    if (fld(g)->row_count)
        return PN_SUCCESS;
    int status = PN_SUCCESS;
    // Columns that have rows are left alone. A failure is noted in status and the walk goes on, so
    // the remaining columns still get their row.
    fld_each_column(g, [&](Gadget *c) {
        if (!fld(c)->row_count && fld_resize(c, 1) != PN_SUCCESS)
            status = PN_NO_MEMORY;
    });
    return status;
}

// Spin rows count as vertical scrolling too, even though such a field has no scroll bar bit set.
static int fld_scrolls_vertically(const FieldExt *f)
{
    return (f->attr_word & (FLD_ST_VSCROLL | FLD_ST_SPIN_ROWS)) != 0;
}

/* Characters of row text fitting in pixels (the caret's place kept). */
static int32_t fld_caret_for_width(Gadget *g, const FieldRow *row, int32_t pixels)
{
    return fld_chars_fitting(g, row->text, fld_len(row->text), pixels);
}

// Makes row the active one and tries to show it at position visible, counted from the top of the
// field. A negative visible leaves the scroll position alone. The row is checked after
// fld_one_row, so row 0 is accepted for a field that was empty.
extern "C" int PNfld_set_active_row(Form *form, int label, int row, int visible)
{
    NTV_BRANCH(form, label, ntvfld_set_active_row(n_, row, visible));
    FLD_ACTIVE(form, label, g);
    if (fld_one_row(g) != PN_SUCCESS)
        return PN_NO_MEMORY;
    FieldExt *f = fld(g);
    if (row < 0 || row >= f->row_count)
        return PN_INVALID_ROW;
    int32_t old_row = f->active_row;
    f->active_row = row;
    // A position below the last shown row is pulled up to it instead of being refused.
    if (visible > f->visible_rows - 1)
        visible = f->visible_rows - 1;
    // With 20 rows, 5 of them shown, row 18 at position 1 asks for top 17; the limit is 15, so the
    // row appears at position 3. The lower bound is tested last because the limit turns negative
    // when the rows do not fill the field: 3 rows give -2, then 0.
    if (visible >= 0 && row - f->top_row != visible && fld_scrolls_vertically(f)) {
        int32_t top = row - visible;
        if (top > f->row_count - f->visible_rows)
            top = f->row_count - f->visible_rows;
        if (top < 0)
            top = 0;
        f->top_row = top;
        fld_repaint(g);
        if ((f->attr_word & FLD_ST_SPIN_ROWS) && f->spin)
            f->spin->value = row;
    }
    // The columns of a table must share one top row, or their rows would no longer line up. A
    // column too short for the row keeps its own active row, and just those columns whose top row
    // changes are repainted.
    Gadget *table = fld_table_of(g);
    if (table) {
        int32_t top = f->top_row;
        fld_each_column(g, [&](Gadget *c) {
            if (c == g)
                return;
            FieldExt *cf = fld(c);
            if (row < cf->row_count)
                cf->active_row = row;
            if (cf->top_row != top) {
                cf->top_row = top;
                fld_repaint(c);
            }
        });
    }
    fld_update_vscroll(g);
    // In the two edit modes the caret keeps its horizontal place rather than its character number.
    // The text before it in the old row is measured, and the new row takes as many characters as
    // fit in that width plus 3 pixels. With glyphs 10 pixels wide, character 4 gives 43 pixels and
    // again character 4.
    if (old_row != row && (f->mode == PN_MODE_FREE_EDIT || f->mode == PN_MODE_TAIL_EDIT)) {
        int32_t pixels = 0;
        if (old_row >= 0 && old_row < f->row_count) {
            const FieldRow *old = &f->rows[old_row];
            // The caret may lie beyond the end of the old row's text, so it is limited before the
            // measuring.
            int32_t before = f->active_char < fld_len(old->text) ? f->active_char : fld_len(old->text);
            pixels = fld_width(g, old->text, before);
        }
        f->active_char = fld_caret_for_width(g, &f->rows[row], pixels + 3);
        fld_caret(g);
    }
    return PN_SUCCESS;
}

// While this bit is set, the getters report the saved row and character instead of the current
// ones.
static int fld_pressed(const FieldExt *f)
{
    return (f->attr_word & FLD_ST_PRESS_NOTIFY) != 0;
}

extern "C" int PNfld_get_active_row(Form *form, int label, int *row, int *visible)
{
    NTV_BRANCH(form, label, ntvfld_get_active_row(n_, row, visible));
    FLD_ACTIVE(form, label, g);
    FieldExt *f = fld(g);
    if (!row || !visible)
        return PN_INVALID_VALUE;
    *row = fld_pressed(f) ? f->saved_active_row : f->active_row;
    *visible = fld_visible_position(f, *row);
    return PN_SUCCESS;
}

// Puts the caret on a character of the active row and scrolls sideways so that about visible
// characters stand before it. Both numbers are brought into range instead of being refused.
extern "C" int PNfld_set_active_char(Form *form, int label, int column, int character, int visible)
{
    NTV_BRANCH(form, label, ntvfld_set_active_char(n_, character, visible));
    FLD_FIELD(form, label, column, g);
    if (fld_one_row(g) != PN_SUCCESS)
        return PN_NO_MEMORY;
    FieldExt *f = fld(g);
    // The row is read just below, so an active row out of range goes back to row 0, which
    // fld_one_row has made sure of.
    if (f->active_row < 0 || f->active_row >= f->row_count) {
        f->active_row = 0;
        f->top_row = 0;
    }
    const FieldRow *r = &f->rows[f->active_row];
    int32_t len = fld_len(r->text);
    // The length itself is a valid place: the caret then stands behind the last character.
    f->active_char = character < 0 ? 0 : character > len ? len : character;
    if (visible > f->visible_chars - 1)
        visible = f->visible_chars - 1;
    // A negative position counts as 0 here, whereas PNfld_set_active_row takes it as a wish not to
    // scroll.
    if (visible < 0)
        visible = 0;
    int32_t old_offset = f->column_offset;
    // column_offset counts in units of text_width, not in characters. For character 30 at position
    // 10 the first 20 characters are measured: 160 pixels at a text_width of 8 give offset 20,
    // while narrower letters taking 120 pixels give 15. The text_width test keeps the division
    // valid.
    if (f->attr_word & FLD_ST_HSCROLL) {
        int32_t offset = 0;
        if (f->active_char > visible && g->text_width > 0)
            offset = fld_width(g, r->text, f->active_char - visible) / g->text_width;
        if (offset > f->column_offset_limit)
            offset = f->column_offset_limit;
        f->column_offset = offset;
    }
    // The repaint waits for a displayed form, but the caret is updated in either case.
    if (g->form->displayed)
        fld_repaint(g);
    if (old_offset != f->column_offset)
        fld_update_hscroll(g);
    fld_caret(g);
    return PN_SUCCESS;
}

extern "C" int PNfld_get_active_char(Form *form, int label, int column, int *character, int *visible)
{
    NTV_BRANCH(form, label, ntvfld_get_active_char(n_, character, visible));
    FLD_FIELD(form, label, column, g);
    FieldExt *f = fld(g);
    if (!character || !visible)
        return PN_INVALID_VALUE;
    int32_t row = fld_pressed(f) ? f->saved_active_row : f->active_row;
    *character = fld_pressed(f) ? f->saved_active_char : f->active_char;
    // Works back from the scroll offset to the number of characters hidden on the left. Offset 20
    // with a text_width of 8 is 160 pixels; if 20 characters fit there, character 30 is at
    // position 10.
    int32_t hidden = 0;
    if (row >= 0 && row < f->row_count && f->column_offset > 0)
        hidden = fld_chars_fitting(g, f->rows[row].text, fld_len(f->rows[row].text),
                                   f->column_offset * g->text_width);
    // Position visible_chars is still accepted, since the caret can stand right behind the last
    // shown character; anything further out gives -1.
    int32_t at = *character - hidden;
    *visible = at < 0 || at > f->visible_chars ? -1 : at;
    return PN_SUCCESS;
}

/* The active column step of PNfld_pos_cursor: PN_WRONG_GADGET_TYPE for
   anything but a multi-column field (which the caller ignores). */
static int fld_table_active_column(Form *form, int label, int column, int position)
{
    FK_GADGET(form, label, g);
    if (g->type != PN_MULTI_COL)
        return PN_WRONG_GADGET_TYPE;
    return mcf_set_active_col(g, column, position);
}

// Runs three steps, column, row and character, and goes on after a failure; the caller gets the
// first error. The column comes first because PNfld_set_active_row works on the active column, and
// the character comes last because it is placed in the row just made active.
extern "C" int PNfld_pos_cursor(Form *form, int label, int row, int row_pos, int column, int column_pos, int character,
                                int char_pos)
{
    NTV_BRANCH(form, label, ntvfld_pos_cursor(n_, row, row_pos, character, char_pos));
    int first = PN_SUCCESS;
    int status = fld_table_active_column(form, label, column, column_pos);
    if (status != PN_SUCCESS && status != PN_WRONG_GADGET_TYPE)
        first = status;
    status = PNfld_set_active_row(form, label, row, row_pos);
    if (first == PN_SUCCESS)
        first = status;
    status = PNfld_set_active_char(form, label, column, character, char_pos);
    if (first == PN_SUCCESS)
        first = status;
    Gadget *g;
    // The field is looked up once more, since the first step may have changed the active column
    // and the focus belongs to the column active now.
    if (fld_resolve(form, label, FLD_ACTIVE_COLUMN, &g) != PN_SUCCESS)
        return first;
    FieldExt *f = fld(g);
    // A field that is not view-only takes the focus when it is enabled and displayed. A view-only
    // field takes it when it owns a pop-up list.
    int focus = (f->mode != PN_MODE_VIEW_ONLY && !(g->attributes & (PN_NOT_ENABLED | PN_NOT_DISPLAYED))) ||
                (f->mode == PN_MODE_VIEW_ONLY && (f->attr_word & FLD_ST_POPUP_LIST));
    if (focus && g->window && IsWindow(g->window))
        SetFocus(g->window);
    return first;
}

extern "C" int PNfld_erase_cursor(Form *form, int label)
{
    FLD_ACTIVE(form, label, g);
    // The window procedure is handed the message directly, so its handling of a lost focus runs
    // before the call returns. Windows itself is not asked to move the focus.
    if (fld_window.has_focus(g))
        SendMessageA(g->window, WM_KILLFOCUS, 0, 0);
    return PN_SUCCESS;
}

/* ---- Row counts and limits ------------------------------------------------------- */

extern "C" int PNfld_get_num_rows(Form *form, int label, int *count)
{
    NTV_BRANCH(form, label, ntvfld_get_num_rows(n_, count));
    FLD_ACTIVE(form, label, g);
    if (!count)
        return PN_INVALID_VALUE;
    *count = fld(g)->row_count;
    return PN_SUCCESS;
}

extern "C" int PNfld_set_num_rows(Form *form, int label, int count)
{
    NTV_BRANCH(form, label, ntvfld_set_num_rows(n_, count));
    FLD_ACTIVE(form, label, g);
    if (count < 0)
        return PN_INVALID_ROW;
    // All columns are resized together, so that the rows of a table stay in step.
    fld_each_column(g, [count](Gadget *c) { fld_resize(c, count); });
    FieldExt *f = fld(g);
    // If the active row is gone, all columns move to the last row and scroll as far down as the
    // rows allow. A count of 10 with 4 rows shown gives row 9 and top 6; a count of 3 gives row 2
    // and top 0; a count of 0 gives 0 for both.
    if (f->active_row >= count || count == 0) {
        int32_t row = count ? count - 1 : 0;
        int32_t top = count ? (count - f->visible_rows > 0 ? count - f->visible_rows : 0) : 0;
        fld_each_column(g, [row, top](Gadget *c) {
            fld(c)->active_row = row;
            fld(c)->top_row = top;
        });
    }
    // A table is drawn again as a whole unless it is hidden; a single field just repaints itself.
    Gadget *table = fld_table_of(g);
    if (table) {
        if (!(table->attributes & PN_NOT_DISPLAYED))
            fk_gadget_display(table);
    } else {
        fld_repaint(g);
    }
    return PN_SUCCESS;
}

extern "C" int PNfld_get_max_num_rows(Form *form, int label, int *count)
{
    FLD_FIRST(form, label, g);
    if (!count)
        return PN_INVALID_VALUE;
    *count = fld(g)->max_rows;
    return PN_SUCCESS;
}

// Sets the limit on rows without removing rows that exceed it already.
extern "C" int PNfld_set_max_num_rows(Form *form, int label, int count)
{
    FLD_FIRST(form, label, g);
    if (count < 0)
        return PN_INVALID_ROW;
    Gadget *table = fld_table_of(g);
    // For a table the limit goes to all its columns and the scrolling bits stay as they are.
    if (table) {
        fld_each_column(g, [count](Gadget *c) { fld(c)->max_rows = count; });
        return PN_SUCCESS;
    }
    FieldExt *f = fld(g);
    f->max_rows = count;
    // Scrolling is pointless when all permitted rows fit. With 5 rows shown, a limit of 5 clears
    // the bit, while 6 sets it, and so does 0, which stands for no limit.
    if (count && count <= f->visible_rows)
        f->attr_word &= ~FLD_ST_VSCROLL;
    else
        f->attr_word |= FLD_ST_VSCROLL;
    return PN_SUCCESS;
}

extern "C" int PNfld_get_num_vis_rows(Form *form, int label, int *count)
{
    NTV_BRANCH(form, label, ntvfld_get_num_vis_rows(n_, count));
    FLD_FIRST(form, label, g);
    if (!count)
        return PN_INVALID_VALUE;
    *count = fld(g)->visible_rows;
    return PN_SUCCESS;
}

/* The metrics of a field not yet measured. */
static void fld_metrics(Gadget *g)
{
    if (g->text_height <= 0 || g->text_width <= 0)
        fld_layout(g);
}

// Sizes the field, or all columns of a table, to show count rows, working from the height of one
// row.
extern "C" int PNfld_set_num_vis_rows(Form *form, int label, int count)
{
    NTV_BRANCH(form, label, ntvfld_set_num_vis_rows(n_, count));
    FLD_FIRST(form, label, g);
    if (count <= 0)
        return PN_INVALID_ROW;
    Gadget *table = fld_table_of(g);
    // Kept so that the field can be looked up again after the layout steps; the table is left
    // alone if that lookup returns NULL.
    FkGadgetRef ref = fk_gadget_ref(g);
    fld_each_column(g, [count](Gadget *c) {
        // Must come first, because the new height is computed from text_height.
        fld_metrics(c);
        FieldExt *f = fld(c);
        // A limit equal to the shown rows moves along with them: 5 and 5 become 8 and 8, while 5
        // shown with a limit of 20 keeps the 20.
        if (f->visible_rows == f->max_rows)
            f->max_rows = count;
        f->visible_rows = count;
        // With y_low 100, 5 rows and a text_height of 16, y_high becomes 100 + 80 + 2 = 182.
        c->y_high = c->y_low + (double)count * c->text_height + 2;
        c->height = fld_h(c);
        fk_type_steps(PN_FIELD)->layout(c);
        // Written again after the layout step, so that the count asked for stands whatever the
        // layout stored.
        fld(c)->visible_rows = count;
    });
    if (table && (g = fk_gadget_again(&ref)) != NULL) {
        // The table's height follows from its columns, so it is set after all of them have
        // changed. A table on display is then erased and drawn again, with a fresh lookup in
        // between in case the erasing ended it.
        fld_table_height(table);
        if (table->displayed_now) {
            FkGadgetRef tr = fk_gadget_ref(table);
            fk_gadget_erase(table);
            if ((table = fk_gadget_again(&tr)) != NULL)
                fk_gadget_display(table);
        }
    }
    return PN_SUCCESS;
}

extern "C" int PNfld_get_max_num_chars(Form *form, int label, int column, int *count)
{
    FLD_FIELD(form, label, column, g);
    if (!count)
        return PN_INVALID_VALUE;
    *count = fld(g)->max_chars;
    return PN_SUCCESS;
}

extern "C" int PNfld_set_max_num_chars(Form *form, int label, int column, int count)
{
    FLD_FIELD(form, label, column, g);
    if (count < 0)
        return PN_INVALID_VALUE;
    // Larger limits are lowered to 32767 without an error.
    if (count > 32767)
        count = 32767;
    FieldExt *f = fld(g);
    f->max_chars = count;
    // Existing rows are cut to the new limit, and each cut row is measured again with its old
    // width reported. A count of 0 means no limit, so nothing is cut. Default rows are not
    // touched.
    if (count) {
        for (int32_t i = 0; i < f->row_count; i++)
            if (fld_len(f->rows[i].text) > count) {
                int32_t old_width = f->rows[i].pixel_width;
                fld_store(&f->rows[i], f->rows[i].text, count);
                fld_measure_row(g, i);
                fld_row_width_changed(g, i, old_width, 0);
            }
        // The cut may have removed the text under the caret, so it moves back to the new end.
        if (f->active_row >= 0 && f->active_row < f->row_count && f->active_char > count)
            f->active_char = count;
    }
    // The same rule as for rows: no sideways scrolling if the whole limit is visible, and
    // scrolling when the limit is larger or 0.
    if (count && f->visible_chars >= count)
        f->attr_word &= ~FLD_ST_HSCROLL;
    else
        f->attr_word |= FLD_ST_HSCROLL;
    if (count < f->visible_chars)
        fld_repaint(g);
    return PN_SUCCESS;
}

extern "C" int PNfld_get_num_vis_chars(Form *form, int label, int column, int *count)
{
    NTV_BRANCH(form, label, ntvfld_get_num_vis_chars(n_, count));
    FLD_FIELD(form, label, column, g);
    if (!count)
        return PN_INVALID_VALUE;
    *count = fld(g)->visible_chars;
    return PN_SUCCESS;
}

// The sideways counterpart of PNfld_set_num_vis_rows: the width is count times text_width plus 2,
// a limit equal to the shown characters moves along, and visible_chars is written again after the
// layout.
extern "C" int PNfld_set_num_vis_chars(Form *form, int label, int column, int count)
{
    NTV_BRANCH(form, label, ntvfld_set_num_vis_chars(n_, count));
    FLD_FIELD(form, label, column, g);
    if (count <= 0)
        return PN_INVALID_VALUE;
    fld_metrics(g);
    FieldExt *f = fld(g);
    if (f->visible_chars == f->max_chars)
        f->max_chars = count;
    g->x_high = g->x_low + (double)count * g->text_width + 2;
    g->width = fld_w(g);
    fk_type_steps(PN_FIELD)->layout(g);
    fld(g)->visible_chars = count;
    // A column's new width affects the whole table, so the table is laid out afterwards.
    Gadget *table = fld_table_of(g);
    if (table) {
        const FkTypeSteps *s = fk_type_steps(PN_MULTI_COL);
        if (s && s->layout)
            s->layout(table);
    }
    return PN_SUCCESS;
}

/* ---- Type, mode, attributes ---------------------------------------------------------- */

extern "C" int PNfld_get_type(Form *form, int label, int column, int *type)
{
    FLD_FIELD(form, label, column, g);
    if (!type)
        return PN_INVALID_VALUE;
    *type = fld(g)->field_type;
    return PN_SUCCESS;
}

// Changes the type alone; texts already in the rows are neither checked nor converted.
extern "C" int PNfld_set_type(Form *form, int label, int column, int type)
{
    FLD_FIELD(form, label, column, g);
    if (type < PN_FLD_TEXT || type > PN_FLD_REAL)
        return PN_INVALID_VALUE;
    fld(g)->field_type = (int16_t)type;
    return PN_SUCCESS;
}

extern "C" int PNfld_get_mode(Form *form, int label, int column, int *mode)
{
    NTV_BRANCH(form, label, ntvfld_get_mode(n_, column, mode));
    FLD_FIELD(form, label, column, g);
    if (!mode)
        return PN_INVALID_VALUE;
    *mode = fld(g)->mode;
    return PN_SUCCESS;
}

extern "C" int PNfld_set_mode(Form *form, int label, int column, int mode)
{
    NTV_BRANCH(form, label, ntvfld_set_mode(n_, column, mode));
    FLD_FIELD(form, label, column, g);
    if (mode < PN_MODE_FREE_EDIT || mode > PN_MODE_TAIL_EDIT)
        return PN_INVALID_VALUE;
    FieldExt *f = fld(g);
    f->mode = (int16_t)mode;
    // Pick-one allows a single selection, so bit 0 is cleared in all rows and then set for
    // selected_row if that row exists. If several rows were selected before, the last one selected
    // remains.
    if (mode == PN_MODE_PICK_ONE) {
        for (int32_t i = 0; i < f->row_count; i++)
            f->rows[i].select_flag &= ~1;
        if (f->selected_row >= 0 && f->selected_row < f->row_count)
            f->rows[f->selected_row].select_flag = 1;
    }
    return PN_SUCCESS;
}

/* API bits and stored bits that are copied one for one. */
struct FldBit {
    // api is the bit as callers see it in PNfld_get_attr and PNfld_set_attr; stored is the
    // matching bit in attr_word.
    uint32_t api, stored;
};
// A bit added here is reported by fld_api_attr at once, but PNfld_set_attr copies just the bits it
// names itself, so it needs the new bit too.
static const FldBit fld_plain_bits[] = {
    {PN_FA_VSCROLL, FLD_ST_VSCROLL},           {PN_FA_HSCROLL, FLD_ST_HSCROLL},
    {PN_FA_SHOW_VSCROLL, FLD_ST_SHOW_VSCROLL}, {PN_FA_SHOW_HSCROLL, FLD_ST_SHOW_HSCROLL},
    {PN_FA_SPIN_ROWS, FLD_ST_SPIN_ROWS},       {PN_FA_WORD_WRAP, FLD_ST_WORD_WRAP},
    {0x40, FLD_ST_KEPT_40},                    {PN_FA_ROW_NOTIFY, FLD_ST_ROW_NOTIFY},
    {0x1000, FLD_ST_KEPT_1000},                {PN_FA_HIDDEN_TEXT, FLD_ST_HIDDEN_TEXT},
    {0x4000, FLD_ST_KEPT_4000},                {PN_FA_RTL_DISPLAY, FLD_ST_RTL},
    {PN_FA_FLIP_ON_SET, FLD_ST_FLIP_ON_SET},   {PN_FA_FLIP_ON_GET, FLD_ST_FLIP_ON_GET},
    {PN_FA_SKIP_WHEN_FULL, FLD_ST_SKIP_WHEN_FULL},
};
/* Reported only while the field has a list. */
static const FldBit fld_list_bits[] = {
    {0x400, FLD_ST_LIST_KEPT},
    {PN_FA_LIST_ONLY, FLD_ST_LIST_ONLY},
};

static void fld_copy_bit(FieldExt *f, int attr, uint32_t api, uint32_t stored)
{
    if ((uint32_t)attr & api)
        f->attr_word |= stored;
    else
        f->attr_word &= ~stored;
}

// Takes one API bit at a time. The value is compared as a whole, so a mask of several bits would
// match no entry and change nothing.
static void fld_copy_api(FieldExt *f, int attr, uint32_t api)
{
    for (const FldBit &b : fld_plain_bits)
        if (b.api == api)
            fld_copy_bit(f, attr, b.api, b.stored);
    for (const FldBit &b : fld_list_bits)
        if (b.api == api)
            fld_copy_bit(f, attr, b.api, b.stored);
}

/* The API bits of field g, built from its stored word. */
int fld_api_attr(Gadget *g)
{
    FieldExt *f = fld(g);
    uint32_t a = 0;
    for (const FldBit &b : fld_plain_bits)
        if (f->attr_word & b.stored)
            a |= b.api;
    // With a list, exactly one of the pop-up and fixed bits is reported. Without one, neither
    // appears, and the list bits stay hidden even if they are stored.
    if (f->list) {
        for (const FldBit &b : fld_list_bits)
            if (f->attr_word & b.stored)
                a |= b.api;
        a |= (f->attr_word & FLD_ST_POPUP_LIST) ? (uint32_t)PN_FA_POPUP_LIST : (uint32_t)PN_FA_FIXED_LIST;
    }
    return (int)a;
}

extern "C" int PNfld_get_attr(Form *form, int label, int column, int *attr)
{
    NTV_BRANCH(form, label, ntvfld_get_attr(n_, column, attr));
    FLD_FIELD(form, label, column, g);
    if (!attr)
        return PN_INVALID_VALUE;
    *attr = fld_api_attr(g);
    return PN_SUCCESS;
}

// Takes attr as the complete wanted state, so a caller who wants to change one bit should start
// from PNfld_get_attr: leaving out a scroll or list bit removes that companion. When a companion
// cannot be made, the error is remembered and the other bits are still applied.
extern "C" int PNfld_set_attr(Form *form, int label, int column, int attr)
{
    NTV_BRANCH(form, label, ntvfld_set_attr(n_, column, attr));
    FLD_FIELD(form, label, column, g);
    FieldExt *f = fld(g);
    int status = PN_SUCCESS;
    uint32_t a = (uint32_t)attr;
    static const uint32_t first[] = {PN_FA_SHOW_VSCROLL, PN_FA_SHOW_HSCROLL, PN_FA_RTL_DISPLAY, PN_FA_FLIP_ON_SET,
                                     PN_FA_FLIP_ON_GET};
    for (uint32_t b : first)
        fld_copy_api(f, attr, b);
    // A vertical scroll bar and spin rows exclude each other, and the scroll bar wins if both are
    // asked for. Either one lifts the row limit. A column of a table gets the bit but no bar of
    // its own.
    if (a & PN_FA_VSCROLL) {
        f->attr_word |= FLD_ST_VSCROLL;
        f->attr_word &= ~FLD_ST_SPIN_ROWS;
        f->max_rows = 0;
        if (!fld_is_column(g) && fld_make_scroll(g, 0) != PN_SUCCESS)
            status = PN_NO_MEMORY;
    } else {
        f->attr_word &= ~FLD_ST_VSCROLL;
        if (a & PN_FA_SPIN_ROWS) {
            f->attr_word |= FLD_ST_SPIN_ROWS;
            f->max_rows = 0;
            if (fld_make_spin(g) != PN_SUCCESS)
                status = PN_NO_MEMORY;
        }
        fld_delete_companion(g, &f->vscroll);
    }
    // Sideways scrolling excludes word wrap, so the wrap bit is copied just when scrolling is off.
    // Scrolling also lifts the character limit.
    if (a & PN_FA_HSCROLL) {
        f->attr_word |= FLD_ST_HSCROLL;
        f->attr_word &= ~FLD_ST_WORD_WRAP;
        f->max_chars = 0;
        if (fld_make_scroll(g, 1) != PN_SUCCESS)
            status = PN_NO_MEMORY;
    } else {
        f->attr_word &= ~FLD_ST_HSCROLL;
        fld_copy_api(f, attr, PN_FA_WORD_WRAP);
        fld_delete_companion(g, &f->hscroll);
    }
    static const uint32_t kept[] = {0x40, PN_FA_ROW_NOTIFY, 0x1000, PN_FA_HIDDEN_TEXT, 0x4000};
    for (uint32_t b : kept)
        fld_copy_api(f, attr, b);
    int popup = (a & PN_FA_POPUP_LIST) != 0;
    int made = 0;
    // An existing list is kept and merely switched between pop-up and fixed; pop-up wins if both
    // bits are given. made records that a list was created in this call.
    if (popup || (a & PN_FA_FIXED_LIST)) {
        if (!f->list) {
            if (fld_make_list(g, popup) != PN_SUCCESS)
                status = PN_NO_MEMORY;
            else
                made = 1;
        }
        // Still NULL if the list could not be made, hence the tests below.
        Gadget *list = f->list;
        if (popup) {
            f->attr_word |= FLD_ST_POPUP_LIST;
            if (list) {
                // A pop-up list starts out hidden. Current and default attributes are changed
                // together so that the two agree on it; the fixed list below does the reverse.
                list->attributes |= PN_NOT_DISPLAYED;
                list->default_attributes |= PN_NOT_DISPLAYED;
            }
        } else {
            f->attr_word &= ~FLD_ST_POPUP_LIST;
            if (list) {
                list->attributes &= ~(uint32_t)PN_NOT_DISPLAYED;
                list->default_attributes &= ~(uint32_t)PN_NOT_DISPLAYED;
            }
        }
    } else {
        f->attr_word &= ~FLD_ST_POPUP_LIST;
        fld_delete_companion(g, &f->list);
        lad_destroy(g);
    }
    // These two are stored even when the field has no list; fld_api_attr leaves them out until
    // there is one.
    fld_copy_api(f, attr, 0x400);
    fld_copy_api(f, attr, PN_FA_LIST_ONLY);
    fld_copy_api(f, attr, PN_FA_SKIP_WHEN_FULL);
    if (made && fld_window_made(g)) {
        /* A new list gets its window (hidden) and a pop-up owner its ladder,
           so that the list is usable before the owner's next activation. */
        FkGadgetRef ref = fk_gadget_ref(g);
        fk_gadget_refinish(fld(g)->list);
        // The field is looked up again after the list has been finished, and the second step is
        // skipped if it no longer exists.
        if ((g = fk_gadget_again(&ref)) != NULL)
            fll_owner_activated(g);
    }
    return status;
}

/* ---- Format string and routines ----------------------------------------------------- */

extern "C" int PNfld_get_format_string(Form *form, int label, int column, char *buffer)
{
    FLD_FIELD(form, label, column, g);
    // A field without a format reads as the empty string. A NULL buffer is accepted and nothing is
    // copied. The buffer must hold as many bytes as PNfld_get_format_string_length reports.
    if (buffer)
        strcpy(buffer, fld(g)->format ? fld(g)->format : "");
    return PN_SUCCESS;
}

// Counts the terminator, so a field without a format gives 1.
extern "C" int PNfld_get_format_string_length(Form *form, int label, int column, int *length)
{
    FLD_FIELD(form, label, column, g);
    if (!length)
        return PN_INVALID_VALUE;
    *length = (int)strlen(fld(g)->format ? fld(g)->format : "") + 1;
    return PN_SUCCESS;
}

extern "C" int PNfld_set_format_string(Form *form, int label, int column, const char *format)
{
    FLD_FIELD(form, label, column, g);
    return fk_set_string(&fld(g)->format, format) == PN_SUCCESS ? PN_SUCCESS : PN_NO_MEMORY;
}

extern "C" int PNfld_get_verify_routine(Form *form, int label, int column, PN_VerifyRoutine *routine)
{
    FLD_FIELD(form, label, column, g);
    if (!routine)
        return PN_INVALID_VALUE;
    *routine = fld(g)->verify_routine;
    return PN_SUCCESS;
}

extern "C" int PNfld_set_verify_routine(Form *form, int label, int column, PN_VerifyRoutine routine)
{
    FLD_FIELD(form, label, column, g);
    fld(g)->verify_routine = routine;
    return PN_SUCCESS;
}

extern "C" int PNfld_get_format_routine(Form *form, int label, int column, PN_Routine *routine)
{
    FLD_FIELD(form, label, column, g);
    if (!routine)
        return PN_INVALID_VALUE;
    *routine = fld(g)->format_routine;
    return PN_SUCCESS;
}

extern "C" int PNfld_set_format_routine(Form *form, int label, int column, PN_Routine routine)
{
    FLD_FIELD(form, label, column, g);
    fld(g)->format_routine = routine;
    return PN_SUCCESS;
}

/* ---- Row colours ---------------------------------------------------------------------- */

extern "C" int PNfld_get_line_color(Form *form, int label, int row, int column, int *colour)
{
    FLD_FIELD(form, label, column, g);
    FieldExt *f = fld(g);
    if (!colour)
        return PN_INVALID_VALUE;
    if (row < 0 || row >= f->row_count)
        return PN_INVALID_ROW;
    *colour = f->rows[row].row_colour;
    return PN_SUCCESS;
}

extern "C" int PNfld_set_line_color(Form *form, int label, int row, int column, int colour)
{
    FLD_FIELD(form, label, column, g);
    FieldExt *f = fld(g);
    if (row < 0 || row >= f->row_count)
        return PN_INVALID_ROW;
    // -1 is the lowest colour value accepted.
    if (colour < -1)
        return PN_INVALID_VALUE;
    f->rows[row].row_colour = colour;
    fld_repaint_row(g, row);
    return PN_SUCCESS;
}

/* ---- Inserting and deleting rows ----------------------------------------------------------- */

/* The field itself, or the columns of a multi-column field, in order. */
template <typename Op> static int fld_each_target(Gadget *g, Op op)
{
    // Stops at the first column that fails and returns its error; columns handled before it keep
    // their change. Columns that do not exist are skipped.
    if (g->type != PN_MULTI_COL)
        return op(g);
    MultiColExt *m = fk_ext<MultiColExt>(g);
    for (int i = 0; i < m->column_count; i++) {
        Gadget *c = fld_column(g, i);
        if (!c)
            continue;
        int status = op(c);
        if (status != PN_SUCCESS)
            return status;
    }
    return PN_SUCCESS;
}

// Opens a blank row in front of an existing one. The row must exist, so this cannot append, and an
// empty field refuses it.
static int fld_insert_one(Gadget *g, int row)
{
    FieldExt *f = fld(g);
    if (row < 0 || row >= f->row_count)
        return PN_INVALID_ROW;
    if (fld_reserve(g, f->row_count + 1) != PN_SUCCESS)
        return PN_NO_MEMORY;
    f = fld(g);
    FieldRow *rows = f->rows;
    int32_t last = f->row_count - 1;
    // Taken aside before the loop overwrites the pointer. The shift moves pointers, not
    // characters, and the spare block goes to the inserted row, so no two rows share a text block.
    wchar_t *spare = rows[last].text; /* the new last row's empty block */
    // Runs from the end downwards, so that each row is copied before it is overwritten.
    for (int32_t i = last; i > row; i--) {
        rows[i].text = rows[i - 1].text;
        rows[i].select_flag = rows[i - 1].select_flag;
        rows[i].new_line_flag = rows[i - 1].new_line_flag;
        rows[i].row_colour = rows[i - 1].row_colour;
        rows[i].pixel_width = rows[i - 1].pixel_width;
    }
    rows[row].text = spare;
    rows[row].text[0] = 0;
    rows[row].pixel_width = 0;
    // The index of the widest row has to follow that row when it is shifted down.
    if (f->widest_row >= row && f->row_count > 1)
        f->widest_row++;
    fld_update_vscroll(g);
    // An insertion below the shown rows changes nothing on the screen.
    if (row < f->top_row + f->visible_rows)
        fld_repaint(g);
    return PN_SUCCESS;
}

extern "C" int PNfld_insert_blank_row(Form *form, int label, int row)
{
    NTV_BRANCH(form, label, ntvfld_insert_blank_row(n_, row));
    FK_GADGET(form, label, g);
    if (g->type != PN_FIELD && g->type != PN_MULTI_COL)
        return PN_WRONG_GADGET_TYPE;
    return fld_each_target(g, [row](Gadget *c) { return fld_insert_one(c, row); });
}

static int fld_delete_some(Gadget *g, int first, int count)
{
    FieldExt *f = fld(g);
    if (first >= f->row_count)
        return PN_INVALID_ROW;
    // Compared by subtraction so that a huge count cannot overflow first + count. With 10 rows,
    // first 7 and count 5, 5 > 3 gives end 10, and 3 rows go.
    int32_t end = count > f->row_count - first ? f->row_count : first + count;
    int32_t gone = end - first;
    // The old width and top row are kept to decide at the end what needs to be redrawn.
    int32_t widest = f->widest_width;
    int32_t old_top = f->top_row;
    FieldRow *rows = f->rows;
    // The texts must be freed before the memmove overwrites their pointers. Deleting 3 rows from
    // row 2 out of 10 frees rows 2 to 4, moves rows 5 to 9 to 2 to 6 and clears 7 to 9.
    for (int32_t i = first; i < end; i++)
        fk_free(rows[i].text);
    memmove(rows + first, rows + end, (size_t)(f->row_count - end) * sizeof(FieldRow));
    f->row_count -= gone;
    // The vacated places still hold copies of pointers that were moved or freed; clearing them
    // leaves each text block with one owner.
    memset(rows + f->row_count, 0, (size_t)gone * sizeof(FieldRow));
    // Positions past the new end are pulled back: the active row to the last row, or 0 if none is
    // left, and the selection to none.
    if (f->active_row >= f->row_count)
        f->active_row = f->row_count ? f->row_count - 1 : 0;
    if (f->selected_row >= f->row_count)
        f->selected_row = -1;
    // Keeps the field filled where possible: 7 remaining rows with 5 shown allow a top row of 2 at
    // most. A negative limit means that all rows fit, and the top row becomes 0.
    int32_t limit = f->row_count - f->visible_rows;
    if (f->top_row > limit)
        f->top_row = limit > 0 ? limit : 0;
    fld_find_widest(g);
    fld_update_vscroll(g);
    // Compared with the old top row, because that is what the screen still shows.
    if (first < old_top + f->visible_rows || f->top_row != old_top)
        fld_repaint(g);
    if (widest != f->widest_width)
        fld_update_hscroll(g);
    return PN_SUCCESS;
}

extern "C" int PNfld_delete_rows(Form *form, int label, int first, int count)
{
    NTV_BRANCH(form, label, ntvfld_delete_rows(n_, first, count));
    FK_GADGET(form, label, g);
    if (g->type != PN_FIELD && g->type != PN_MULTI_COL)
        return PN_WRONG_GADGET_TYPE;
    // fld_delete_some relies on this check, since it does not test for a negative first row
    // itself.
    if (count <= 0 || first < 0)
        return PN_INVALID_ROW;
    return fld_each_target(g, [first, count](Gadget *c) { return fld_delete_some(c, first, count); });
}

/* ---- Hit testing and metrics ------------------------------------------------------------- */

extern "C" int PNfld_find_row_and_column(Form *form, int label, int x, int y, int *row, int *column)
{
    FK_GADGET(form, label, g);
    if (g->type != PN_FIELD && g->type != PN_MULTI_COL)
        return PN_WRONG_GADGET_TYPE;
    if (!row || !column)
        return PN_INVALID_VALUE;
    // The row height comes from the field or from the table's column 0, and is used for all
    // columns.
    Gadget *c = g->type == PN_FIELD ? g : fld_column(g, 0);
    if (!c)
        return PN_INVALID_VALUE;
    int32_t height = fld_height(c, L"xxx");
    // Keeps the division by the row height valid.
    if (height <= 0)
        height = 1;
    Gadget *hit = NULL;
    int at = 0;
    if (g->type == PN_FIELD) {
        if (x >= g->x_low && x <= g->x_low + fld_w(g) + 2 && y >= g->y_low && y <= g->y_low + fld_h(g))
            hit = g;
    } else {
        MultiColExt *m = fk_ext<MultiColExt>(g);
        // Columns start 10 units in from the left edge, and each takes its width plus 3. With
        // x_low 0 and widths 50 and 60, the first covers 10 to 63 and the second 63 to 126; at 63
        // both match, and the break gives it to the first.
        double start = g->x_low + 10;
        for (int i = m->first_visible; i < m->column_count && i < m->first_visible + m->visible_columns; i++) {
            Gadget *col = fld_column(g, i);
            if (!col)
                continue;
            double w = fld_w(col);
            if (x >= start && x <= start + w + 3 && y >= g->y_low && y <= g->y_low + fld_h(col)) {
                hit = col;
                // The number is the column's index in the table, not its place among the visible
                // ones.
                at = i;
                break;
            }
            start += w + 3;
        }
    }
    if (!hit)
        return PN_INVALID_VALUE;
    FieldExt *f = fld(hit);
    // With y_low 100, a row height of 16 and top_row 5, a y of 140 gives 2 + 5 = row 7. A point
    // below the last row counts as the last row, which is -1 for a field without rows.
    int32_t r = (int32_t)((y - g->y_low) / height) + f->top_row;
    if (r > f->row_count - 1)
        r = f->row_count - 1;
    *row = r;
    *column = at;
    return PN_SUCCESS;
}

extern "C" int PNfld_get_row_offset(Form *form, int label, int *top)
{
    NTV_BRANCH(form, label, ntvfld_get_row_offset(n_, top));
    FLD_FIRST(form, label, g);
    if (!top)
        return PN_INVALID_VALUE;
    *top = fld(g)->top_row;
    return PN_SUCCESS;
}

extern "C" int PNfld_get_row_height(Form *form, int label, int *height)
{
    NTV_BRANCH(form, label, ntvfld_get_row_height(n_, height));
    FLD_FIRST(form, label, g);
    if (!height)
        return PN_INVALID_VALUE;
    // The field may not have been measured yet, and then text_height would not be usable.
    fld_metrics(g);
    *height = g->text_height;
    return PN_SUCCESS;
}

/* ---- The last event -------------------------------------------------------------------- */

extern "C" int PNfld_get_notify_info(int *message, int *key, Form **form, int *label)
{
    const FkEventRecord &e = fk_events.last;
    // Each output is optional; a NULL pointer just skips that value.
    if (message)
        *message = (int)e.message;
    if (key)
        *key = e.key;
    if (form)
        *form = e.form;
    if (label)
        *label = e.label;
    // Copied before the reset, because e refers to the shared event record and not to a copy.
    // Reading the event therefore also uses it up.
    int kind = e.kind;
    fk_event_reset();
    return kind;
}
