/*
 * fld_native.cpp - the PNfld_ exports on a native field: rows are the
 * lines of an edit control, the items of a list box, or the one text of a
 * combo box; selection is the list box's own.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "fld_native.h"

// Answers row-based field calls by sending messages to a Windows edit control, list box or combo
// box. The ntvfld_ functions check their arguments, then read or change the control, while the
// gadget's NativeExt record holds its kind, mode, sizes, default rows and the combo box's list
// items. Combo box list changes go to the record first and then to the control, so that ntv_fill
// can rebuild the control from the record when it runs short of memory. The PNntvfld_ functions at
// the end take a form and a label instead of a gadget and treat an edit's text as one piece,
// without rows.
static NativeExt *nx(Gadget *g) { return fk_ext<NativeExt>(g); }
// Gives NULL both for a gadget that never had a window and for one whose window is already
// destroyed, so callers need just the one test before sending messages.
static HWND nw(Gadget *g) { return g->window && IsWindow(g->window) ? g->window : NULL; }
static int is_pick_list(Gadget *g)
{
    return nx(g)->kind == FK_NATIVE_LIST && (nx(g)->mode == PN_MODE_PICK_ONE || nx(g)->mode == PN_MODE_PICK_MANY);
}

static int ntv_top(Gadget *g) { return ntv_top_row(g); }

// Position of row counted from the top visible row, or -1 when it is scrolled out. With top row 5
// and 4 visible rows, row 7 gives 2, and row 9 gives 4, which is outside 0..3 and so -1. A record
// with no row count is taken as showing one row.
static int ntv_visible_position(Gadget *g, int row)
{
    int rows = nx(g)->kind == FK_NATIVE_COMBO ? 1 : (nx(g)->rows > 0 ? nx(g)->rows : 1);
    int at = row - ntv_top(g);
    return at >= 0 && at < rows ? at : -1;
}

static int ntv_selected(Gadget *g, int row)
{
    HWND w = nw(g);
    if (!w || !is_pick_list(g))
        return 0;
    // LB_GETSEL answers LB_ERR (-1) for a row that does not exist, so the test is for a positive
    // result and such a row reads as not selected.
    return SendMessageA(w, LB_GETSEL, (WPARAM)row, 0) > 0;
}

// The caller must have checked that g is a pick list with a window and that row is not negative:
// LB_SETSEL takes row -1 to mean the whole list.
static void ntv_apply_select(Gadget *g, int row, int flag)
{
    HWND w = nw(g);
    if (nx(g)->mode == PN_MODE_PICK_MANY) {
        SendMessageA(w, LB_SETSEL, flag ? TRUE : FALSE, row);
    } else if (flag) {
        // A single-select list drops its old selection by itself when another row is set. Clearing
        // has no per-row message, so the selection is removed with -1, and only if row is the one
        // that holds it; otherwise deselecting row 2 would also clear a selection on row 5.
        SendMessageA(w, LB_SETCURSEL, (WPARAM)row, 0);
    } else if ((int)SendMessageA(w, LB_GETCURSEL, 0, 0) == row) {
        SendMessageA(w, LB_SETCURSEL, (WPARAM)-1, 0);
    }
}

/* ---- Texts and numbers ------------------------------------------------------------ */

int ntvfld_set_text(Gadget *g, int row, const char *text, int select)
{
    if (row < 0)
        return PN_INVALID_ROW;
    // The reference is taken before the control changes, because the gadget is looked up again
    // through it at the end. When that lookup gives NULL the data is not passed on, and the call
    // still succeeds.
    FkGadgetRef ref = fk_gadget_ref(g);
    int status = ntv_set_row(g, row, text);
    if (status != PN_SUCCESS)
        return status;
    if (is_pick_list(g))
        ntv_apply_select(g, row, select);
    if ((g = fk_gadget_again(&ref)) != NULL)
        fk_pass_data_on(g);
    return PN_SUCCESS;
}

// The three outcomes of ntv_row_text are kept apart here: a copy that must be freed, NULL with
// exists set (no memory for the copy), and NULL without it (no such row). A control with no rows
// at all reads as an empty text with PN_SUCCESS.
int ntvfld_get_text(Gadget *g, int row, int size, char *buffer, int *select, int *visible)
{
    if (row < 0)
        return PN_INVALID_ROW;
    if (!buffer || size <= 0 || !select || !visible)
        return PN_INVALID_VALUE;
    int exists;
    char *t = ntv_row_text(g, row, &exists);
    buffer[0] = '\0';
    if (!t) {
        if (exists)
            return PN_NO_MEMORY;
        /* As a field: past the end is an error unless there are no rows. */
        if (ntv_row_count(g)) {
            *select = *visible = -1;
            return PN_INVALID_ROW;
        }
        *select = *visible = 0;
        return PN_SUCCESS;
    }
    // strncpy leaves no terminator when the text fills the space, so the last byte is set by hand.
    // With size 4 the text "12345" arrives as "123", still with PN_SUCCESS.
    strncpy(buffer, t, (size_t)size - 1);
    buffer[size - 1] = '\0';
    fk_free_string(t);
    *select = ntv_selected(g, row);
    *visible = ntv_visible_position(g, row);
    return PN_SUCCESS;
}

// The length counts the terminator, so "abc" gives 4 and the result can be used directly as a
// buffer size. A missing row gives 0, which is an error for any row but row 0, since an empty
// control still answers for its first row.
int ntvfld_get_text_length(Gadget *g, int row, int *length)
{
    if (!length)
        return PN_INVALID_VALUE;
    int exists;
    char *t = ntv_row_text(g, row, &exists);
    if (!t) {
        *length = 0;
        if (exists)
            return PN_NO_MEMORY;
        return row == 0 ? PN_SUCCESS : PN_INVALID_ROW;
    }
    *length = (int)strlen(t) + 1;
    fk_free_string(t);
    return PN_SUCCESS;
}

// The number is written with the default six significant digits, so 1234567.0 is stored as
// "1.23457E+06" and reading it back gives 1234570.
int ntvfld_set_value(Gadget *g, int row, double value, int select)
{
    char text[256];
    snprintf(text, sizeof text, "%lG", value);
    return ntvfld_set_text(g, row, text, select);
}

int ntvfld_get_value(Gadget *g, int row, double *value, int *select, int *visible)
{
    if (!value || !select || !visible)
        return PN_INVALID_VALUE;
    // Only the first 255 characters of the row are looked at, which is enough for a number; a
    // longer text is cut by ntvfld_get_text without an error.
    char text[256];
    int status = ntvfld_get_text(g, row, sizeof text, text, select, visible);
    if (status != PN_SUCCESS) {
        *value = 0.0;
        return status;
    }
    // A row that is empty or holds only blanks counts as 0.0. Otherwise the leading number is
    // taken and what follows it is ignored, so "12 kg" gives 12.
    const char *p = text;
    while (*p == ' ')
        p++;
    if (!*p) {
        *value = 0.0;
        return PN_SUCCESS;
    }
    /* A text that is no number leaves the caller's value. */
    double v;
    if (sscanf(p, "%le", &v) == 1)
        *value = v;
    return PN_SUCCESS;
}

/* ---- Default rows ------------------------------------------------------------------ */

int ntvfld_set_default_text(Gadget *g, int row, int column, const char *text, int select)
{
    // Default rows are a plain list in the record with one column, so column 0 is the only valid
    // one. Setting a default row does not touch the control.
    if (column != 0)
        return PN_INVALID_COLUMN;
    if (row < 0)
        row = 0;
    NativeExt *n = nx(g);
    if (row >= n->row_count) {
        /* The items grow in steps of at least 16. */
        int32_t want = row + 1;
        // Rounds the wanted count up to a multiple of 16: row 20 needs 21 items and gets room for
        // (21 + 15) / 16 * 16 = 32. row_count still becomes 21, not 32.
        int32_t capacity = (want + 15) / 16 * 16;
        NativeItem *items = (NativeItem *)fk_alloc_array((size_t)capacity, sizeof(NativeItem));
        if (!items)
            return PN_NO_MEMORY;
        // The text pointers move to the new array and are not copied, so until the swap below both
        // arrays point at the same strings.
        for (int32_t i = 0; i < n->row_count; i++)
            items[i] = n->row_items[i];
        for (int32_t i = n->row_count; i < want; i++)
            items[i].text = fk_strdup("");
        for (int32_t i = n->row_count; i < want; i++)
            if (!items[i].text) {
                // Only the added texts are freed. The earlier ones still belong to the old array,
                // which stays in place unchanged, so a failed growth loses nothing.
                for (int32_t k = n->row_count; k < want; k++)
                    fk_free_string(items[k].text);
                fk_free(items);
                return PN_NO_MEMORY;
            }
        fk_free(n->row_items);
        n->row_items = items;
        n->row_count = want;
    }
    if (fk_set_string(&n->row_items[row].text, text ? text : "") != PN_SUCCESS)
        return PN_NO_MEMORY;
    n->row_items[row].flag = (uint8_t)(select ? 1 : 0);
    return PN_SUCCESS;
}

int ntvfld_get_default_text(Gadget *g, int row, int column, int size, char *buffer, int *select)
{
    if (column != 0)
        return PN_INVALID_COLUMN;
    if (!buffer || size <= 0 || !select)
        return PN_INVALID_VALUE;
    NativeExt *n = nx(g);
    buffer[0] = '\0';
    if (row < 0 || row >= n->row_count) {
        *select = -1;
        return PN_INVALID_ROW;
    }
    strncpy(buffer, n->row_items[row].text ? n->row_items[row].text : "", (size_t)size - 1);
    buffer[size - 1] = '\0';
    *select = n->row_items[row].flag;
    return PN_SUCCESS;
}

// A row past the defaults reports PN_INVALID_ROW but still sets the length to 1, the size of an
// empty text with its terminator.
int ntvfld_get_default_text_length(Gadget *g, int row, int column, int *length)
{
    if (column != 0)
        return PN_INVALID_COLUMN;
    if (!length)
        return PN_INVALID_VALUE;
    NativeExt *n = nx(g);
    if (row < 0 || row >= n->row_count) {
        *length = 1;
        return PN_INVALID_ROW;
    }
    *length = (int)strlen(n->row_items[row].text ? n->row_items[row].text : "") + 1;
    return PN_SUCCESS;
}

/* ---- Selection ------------------------------------------------------------------------ */

int ntvfld_set_select(Gadget *g, int row, int flag)
{
    // Only a pick-mode list box has a selection to set. An edit, a combo box, a list box in
    // another mode and a gadget without a window are all refused before the row is looked at.
    if (!is_pick_list(g) || !nw(g))
        return PN_WRONG_GADGET_TYPE;
    if (row < 0 || row >= ntv_row_count(g))
        return PN_INVALID_ROW;
    ntv_apply_select(g, row, flag);
    return PN_SUCCESS;
}

int ntvfld_get_select(Gadget *g, int row, int *flag)
{
    if (!flag)
        return PN_INVALID_VALUE;
    if (!is_pick_list(g) || !nw(g))
        return PN_WRONG_GADGET_TYPE;
    if (row < 0 || row >= ntv_row_count(g)) {
        *flag = 0;
        return PN_INVALID_ROW;
    }
    *flag = ntv_selected(g, row);
    return PN_SUCCESS;
}

/* ---- Active row and caret ---------------------------------------------------------------- */

int ntvfld_set_active_row(Gadget *g, int row, int visible)
{
    HWND w = nw(g);
    NativeExt *n = nx(g);
    int count = ntv_row_count(g);
    if (row < 0 || (row >= count && !(row == 0 && count == 0)) || !w)
        return PN_INVALID_ROW;
    // The position is held inside the view before the top row is derived from it. With 5 visible
    // rows, row 12 and visible 9, visible becomes 4 and the top row 8. For row 2 at position 4 the
    // top would be -2, and the messages below use 0 instead.
    int rows = n->rows > 0 ? n->rows : 1;
    if (visible > rows - 1)
        visible = rows - 1;
    int top = row - visible;
    if (n->kind == FK_NATIVE_LIST) {
        /* A single-select list box's caret is its selection: only the
           record keeps the row there. */
        if (n->mode == PN_MODE_PICK_MANY)
            SendMessageA(w, LB_SETCARETINDEX, (WPARAM)row, FALSE);
        if (visible >= 0)
            SendMessageA(w, LB_SETTOPINDEX, (WPARAM)(top > 0 ? top : 0), 0);
    } else if (n->kind == FK_NATIVE_EDIT) {
        // EM_SETSEL counts characters from the start of the whole text, so the row is first turned
        // into the index of its first character. An equal start and end place the caret without
        // selecting anything.
        LRESULT at = SendMessageA(w, EM_LINEINDEX, (WPARAM)row, 0);
        if (at >= 0)
            SendMessageA(w, EM_SETSEL, (WPARAM)at, at);
        // EM_LINESCROLL moves by a distance, unlike LB_SETTOPINDEX, which takes the row itself.
        // The current top row is therefore subtracted: going from top 3 to top 8 scrolls by 5.
        if (visible >= 0)
            SendMessageA(w, EM_LINESCROLL, 0, (LPARAM)((top > 0 ? top : 0) - ntv_top(g)));
    }
    n->active_row = n->kind == FK_NATIVE_COMBO ? 0 : row;
    // The top row is read back from the control and not taken from the calculation, as a control
    // can stop scrolling short of the wanted row near its end.
    n->top_row = ntv_top(g);
    return PN_SUCCESS;
}

// An edit and a multiple-select list box are asked for their caret, which the user may have moved
// since. A single-select list box, or a gadget without a window, answers with the row kept by
// ntvfld_set_active_row; a combo box is always at row 0.
int ntvfld_get_active_row(Gadget *g, int *row, int *visible)
{
    if (!row || !visible)
        return PN_INVALID_VALUE;
    HWND w = nw(g);
    NativeExt *n = nx(g);
    int r = n->active_row;
    if (w && n->kind == FK_NATIVE_EDIT)
        r = (int)SendMessageA(w, EM_LINEFROMCHAR, (WPARAM)-1, 0);
    else if (w && n->kind == FK_NATIVE_LIST && n->mode == PN_MODE_PICK_MANY)
        r = (int)SendMessageA(w, LB_GETCARETINDEX, 0, 0);
    else if (n->kind == FK_NATIVE_COMBO)
        r = 0;
    if (r < 0)
        r = 0;
    *row = r;
    *visible = ntv_visible_position(g, r);
    return PN_SUCCESS;
}

/* Start of the caret's line in an edit (0 for the others). */
static int ntv_line_start(Gadget *g, HWND w)
{
    if (nx(g)->kind != FK_NATIVE_EDIT)
        return 0;
    LRESULT at = SendMessageA(w, EM_LINEINDEX, (WPARAM)-1, 0);
    return at > 0 ? (int)at : 0;
}

/* The control that holds the caret's text: a combo box's edit. */
static HWND ntv_text_window(Gadget *g)
{
    HWND w = nw(g);
    // Caret messages belong to the edit inside a combo box, not to the combo box itself. A combo
    // box without a child window stands in for itself.
    if (w && nx(g)->kind == FK_NATIVE_COMBO) {
        HWND child = GetWindow(w, GW_CHILD);
        return child ? child : w;
    }
    return w;
}

int ntvfld_set_active_char(Gadget *g, int character, int visible)
{
    (void)visible; /* the control scrolls itself to its caret */
    HWND w = ntv_text_window(g);
    if (!w || nx(g)->kind == FK_NATIVE_LIST)
        return PN_SUCCESS;
    // Character positions are counted within the caret's line, while the control counts through
    // its whole text. If the line starts at 20 and holds 5 characters, a request for character 9
    // is cut to 5 and the caret goes to 25.
    int start = ntv_line_start(g, w);
    // EM_LINELENGTH identifies the line by a character index inside it, not by a line number,
    // which is why start is passed.
    int length = nx(g)->kind == FK_NATIVE_EDIT ? (int)SendMessageA(w, EM_LINELENGTH, (WPARAM)start, 0)
                                                : GetWindowTextLengthA(w);
    if (character < 0)
        character = 0;
    if (character > length)
        character = length;
    SendMessageA(w, EM_SETSEL, (WPARAM)(start + character), start + character);
    SendMessageA(w, EM_SCROLLCARET, 0, 0);
    return PN_SUCCESS;
}

int ntvfld_get_active_char(Gadget *g, int *character, int *visible)
{
    if (!character || !visible)
        return PN_INVALID_VALUE;
    HWND w = ntv_text_window(g);
    *character = *visible = 0;
    if (!w || nx(g)->kind == FK_NATIVE_LIST)
        return PN_SUCCESS;
    // EM_GETSEL is asked through pointers because its packed return value has only 16 bits for
    // each position.
    DWORD from = 0, to = 0;
    SendMessageA(w, EM_GETSEL, (WPARAM)&from, (LPARAM)&to);
    // The end of the selection stands for the caret. With the end at 25 and the line starting at
    // 20 the character is 5. It is reported as visible position 5 if fewer than that many plus one
    // would not fit, that is with visible_chars above 5 or 0 (no limit), and as -1 otherwise.
    int c = (int)to - ntv_line_start(g, w);
    *character = c > 0 ? c : 0;
    *visible = *character < nx(g)->visible_chars || !nx(g)->visible_chars ? *character : -1;
    return PN_SUCCESS;
}

// The row has to be set before the character, since ntvfld_set_active_char works on the line the
// caret is in. Both steps run even if the first fails, and the first failure is the one returned.
int ntvfld_pos_cursor(Gadget *g, int row, int row_pos, int character, int char_pos)
{
    int first = ntvfld_set_active_row(g, row, row_pos);
    int status = ntvfld_set_active_char(g, character, char_pos);
    if (first == PN_SUCCESS)
        first = status;
    HWND w = nw(g);
    int view_only = nx(g)->mode == PN_MODE_VIEW_ONLY;
    // A failed position does not stop the focus from moving. An editable or pickable field takes
    // it only while enabled and displayed; a view-only field takes it only with PN_FA_POPUP_LIST
    // set.
    if (w && ((!view_only && !(g->attributes & (PN_NOT_ENABLED | PN_NOT_DISPLAYED))) ||
              (view_only && (nx(g)->field_attributes & PN_FA_POPUP_LIST))))
        SetFocus(w);
    return first;
}

/* ---- Row counts and sizes ------------------------------------------------------------------ */

int ntvfld_get_num_rows(Gadget *g, int *count)
{
    if (!count)
        return PN_INVALID_VALUE;
    *count = ntv_row_count(g);
    return PN_SUCCESS;
}

int ntvfld_set_num_rows(Gadget *g, int count)
{
    if (count < 0)
        return PN_INVALID_ROW;
    HWND w = nw(g);
    if (!w)
        return PN_SUCCESS;
    int now = ntv_row_count(g);
    switch (nx(g)->kind) {
    case FK_NATIVE_LIST:
        // Rows go from the end, so the remaining ones keep their numbers: cutting 5 rows to 3
        // deletes row 4 and then row 3.
        while (now > count)
            SendMessageA(w, LB_DELETESTRING, (WPARAM)--now, 0);
        while (now < count && SendMessageA(w, LB_ADDSTRING, 0, (LPARAM) "") >= 0)
            now++;
        return now == count ? PN_SUCCESS : PN_NO_MEMORY;
    case FK_NATIVE_EDIT:
        if (now == count)
            return PN_SUCCESS;
        // Cutting an edit removes all lines from count on. Growing writes the new last line, count
        // - 1, with no text; count is at least 1 there, because it is greater than the present
        // count.
        return now > count ? ntv_edit_splice(g, count, now - count, 0) : ntv_set_row(g, count - 1, NULL);
    default:
        /* A combo box has its one text. */
        return PN_SUCCESS;
    }
}

int ntvfld_get_num_vis_rows(Gadget *g, int *count)
{
    if (!count)
        return PN_INVALID_VALUE;
    *count = nx(g)->rows;
    return PN_SUCCESS;
}

/* The sizing exports: the control takes the size its font gives the rows
   and characters, and the gadget's rectangle describes that control (its
   border is in the control's size, not in the rectangle). */
int ntvfld_set_num_vis_rows(Gadget *g, int count)
{
    if (count <= 0)
        return PN_INVALID_ROW;
    NativeExt *n = nx(g);
    n->rows = count;
    /* A combo box's box holds one line whatever the rows. */
    if (n->kind != FK_NATIVE_COMBO) {
        TEXTMETRICA tm;
        ntv_metrics(g, &tm);
        // The upper left corner stays and the lower edge moves. With a line of 16 and no leading,
        // 5 rows give 5 * 16 + 4 = 84. The control itself changes only when ntv_resize runs
        // afterwards.
        g->y_high = g->y_low + (double)count * (tm.tmHeight + tm.tmExternalLeading) + 4;
        g->height = g->y_high - g->y_low;
    }
    ntv_resize(g);
    return PN_SUCCESS;
}

int ntvfld_set_num_vis_chars(Gadget *g, int count)
{
    if (count <= 0)
        return PN_INVALID_VALUE;
    NativeExt *n = nx(g);
    n->visible_chars = count;
    TEXTMETRICA tm;
    ntv_metrics(g, &tm);
    // The width rests on the font's average character, so with a proportional font count is
    // nominal: 20 characters at an average of 7 give 20 * 7 + 4 = 144, whatever the text is.
    g->x_high = g->x_low + (double)count * tm.tmAveCharWidth + 4;
    g->width = g->x_high - g->x_low;
    ntv_resize(g);
    return PN_SUCCESS;
}

int ntvfld_get_num_vis_chars(Gadget *g, int *count)
{
    if (!count)
        return PN_INVALID_VALUE;
    *count = nx(g)->visible_chars;
    return PN_SUCCESS;
}

int ntvfld_insert_blank_row(Gadget *g, int row)
{
    HWND w = nw(g);
    if (!w || nx(g)->kind == FK_NATIVE_COMBO)
        return PN_WRONG_GADGET_TYPE;
    // The blank row goes in front of an existing one, so row may not equal the row count; this
    // call cannot append.
    if (row < 0 || row >= ntv_row_count(g))
        return PN_INVALID_ROW;
    if (nx(g)->kind == FK_NATIVE_LIST)
        return SendMessageA(w, LB_INSERTSTRING, (WPARAM)row, (LPARAM) "") >= 0 ? PN_SUCCESS : PN_NO_MEMORY;
    return ntv_edit_splice(g, row, 0, 1);
}

int ntvfld_delete_rows(Gadget *g, int first, int count)
{
    HWND w = nw(g);
    if (!w || nx(g)->kind == FK_NATIVE_COMBO)
        return PN_WRONG_GADGET_TYPE;
    if (count <= 0 || first < 0)
        return PN_INVALID_ROW;
    int now = ntv_row_count(g);
    if (first >= now)
        return PN_INVALID_ROW;
    // A count that runs past the end is cut, not refused: with 10 rows, deleting 5 from row 8
    // removes rows 8 and 9.
    if (count > now - first)
        count = now - first;
    if (nx(g)->kind == FK_NATIVE_LIST) {
        // Each deletion moves the later rows up by one, so the same index is deleted count times.
        for (int i = 0; i < count; i++)
            SendMessageA(w, LB_DELETESTRING, (WPARAM)first, 0);
        return PN_SUCCESS;
    }
    return ntv_edit_splice(g, first, count, 0);
}

int ntvfld_get_row_offset(Gadget *g, int *top)
{
    if (!top)
        return PN_INVALID_VALUE;
    *top = ntv_top(g);
    return PN_SUCCESS;
}

/* One row of the control: a list box's item, a combo box's box line, an
   edit's line of its font. */
int ntvfld_get_row_height(Gadget *g, int *height)
{
    if (!height)
        return PN_INVALID_VALUE;
    HWND w = nw(g);
    NativeExt *n = nx(g);
    if (w && n->kind == FK_NATIVE_LIST) {
        *height = (int)SendMessageA(w, LB_GETITEMHEIGHT, 0, 0);
        return PN_SUCCESS;
    }
    // Index -1 asks a combo box for the height of its box; 0 or more would ask for its list items.
    if (w && n->kind == FK_NATIVE_COMBO) {
        *height = (int)SendMessageA(w, CB_GETITEMHEIGHT, (WPARAM)-1, 0);
        return PN_SUCCESS;
    }
    TEXTMETRICA tm;
    ntv_metrics(g, &tm);
    *height = tm.tmHeight + tm.tmExternalLeading;
    return PN_SUCCESS;
}

/* ---- Mode and attributes ------------------------------------------------------------------ */

int ntvfld_get_mode(Gadget *g, int column, int *mode)
{
    if (column != 0)
        return PN_INVALID_COLUMN;
    if (!mode)
        return PN_INVALID_VALUE;
    *mode = nx(g)->mode;
    return PN_SUCCESS;
}

int ntvfld_set_mode(Gadget *g, int column, int mode)
{
    if (column != 0)
        return PN_INVALID_COLUMN;
    // The check takes the mode constants as one unbroken range from PN_MODE_FREE_EDIT to
    // PN_MODE_TAIL_EDIT, so a mode numbered outside it is refused here until the bounds change.
    if (mode < PN_MODE_FREE_EDIT || mode > PN_MODE_TAIL_EDIT)
        return PN_INVALID_VALUE;
    nx(g)->mode = (int16_t)mode;
    /* The kind follows at the next activation; an edit's read-only state
       follows at once. */
    if (nw(g) && nx(g)->kind == FK_NATIVE_EDIT)
        SendMessageA(g->window, EM_SETREADONLY, mode == PN_MODE_VIEW_ONLY, 0);
    return PN_SUCCESS;
}

int ntvfld_get_attr(Gadget *g, int column, int *attr)
{
    if (column != 0)
        return PN_INVALID_COLUMN;
    if (!attr)
        return PN_INVALID_VALUE;
    *attr = (int)nx(g)->field_attributes;
    return PN_SUCCESS;
}

int ntvfld_set_attr(Gadget *g, int column, int attr)
{
    if (column != 0)
        return PN_INVALID_COLUMN;
    nx(g)->field_attributes = (uint32_t)attr;
    return PN_SUCCESS;
}

/* ---- The list exports on a combo box ------------------------------------------------------ */

/* The combo box control of g; NULL for the other kinds. */
static HWND ntv_combo(Gadget *g) { return nx(g)->kind == FK_NATIVE_COMBO ? nw(g) : NULL; }

/* Items cut or grown with empty texts to want; PN_NO_MEMORY leaves them as
   they were. */
static int ntv_items_resize(NativeItem **items, int32_t *count, int32_t want)
{
    if (want <= *count) {
        // Cutting keeps the array and only clears the dropped entries, so it needs no memory and
        // cannot fail. The rollbacks in ntv_item_put and ntv_combo_put depend on that.
        for (int32_t i = want; i < *count; i++) {
            fk_free_string((*items)[i].text);
            (*items)[i].text = NULL;
            (*items)[i].flag = 0;
        }
        *count = want;
        return PN_SUCCESS;
    }
    NativeItem *bigger = (NativeItem *)fk_alloc_array((size_t)want, sizeof(NativeItem));
    if (!bigger)
        return PN_NO_MEMORY;
    // The strings pass to the new array with their pointers, so afterwards only the old array is
    // freed and not its texts. The added entries share fk_empty, which leaves the array as the
    // single allocation that can fail.
    if (*count)
        memcpy(bigger, *items, (size_t)*count * sizeof(NativeItem));
    for (int32_t i = *count; i < want; i++)
        bigger[i].text = fk_empty;
    fk_free(*items);
    *items = bigger;
    *count = want;
    return PN_SUCCESS;
}

/* Item row of items (grown to hold it) takes text and flag. */
static int ntv_item_put(NativeItem **items, int32_t *count, int row, const char *text, uint8_t flag)
{
    // The old count is kept so that a text that cannot be stored also takes back the rows added
    // for it; the caller then finds the count unchanged.
    int32_t was = *count;
    if (row >= *count && ntv_items_resize(items, count, row + 1) != PN_SUCCESS)
        return PN_NO_MEMORY;
    if (fk_set_string(&(*items)[row].text, text) != PN_SUCCESS) {
        ntv_items_resize(items, count, was);
        return PN_NO_MEMORY;
    }
    (*items)[row].flag = flag;
    return PN_SUCCESS;
}

/* A combo box that the user can type into shows the field's text, which a
   change of the current item must not take away. */
static int ntv_combo_typed(HWND w) { return (GetWindowLongA(w, GWL_STYLE) & 3) != CBS_DROPDOWNLIST; }

/* Makes item at (-1: none) the current one; keep_text: the typed text stays. */
static void ntv_combo_current(HWND w, int at, int keep_text)
{
    // Texts of up to 255 characters are kept on the stack and longer ones on the heap. If that
    // memory is refused the item still changes, and the typed text is simply not put back.
    char small[256];
    char *kept = NULL;
    if (keep_text && ntv_combo_typed(w)) {
        int n = GetWindowTextLengthA(w);
        kept = n < (int)sizeof small ? small : (char *)fk_alloc((size_t)n + 1);
        if (kept)
            GetWindowTextA(w, kept, n + 1);
    }
    // CB_SETCURSEL replaces the text in the box with the item's, or empties it for -1, so the kept
    // text can only be restored after it.
    SendMessageA(w, CB_SETCURSEL, (WPARAM)at, 0);
    if (kept)
        SetWindowTextA(w, kept);
    if (kept && kept != small)
        fk_free(kept);
}

/* Selects row (flag non-zero) or, when it is the current item, deselects
   it; the record's flags follow. */
static void ntv_combo_select(Gadget *g, HWND w, int row, int flag)
{
    // Selecting the item that is already current, or deselecting one that is not, leaves the
    // control alone. A newly selected item puts its own text in the box, while deselecting keeps
    // what the user sees there.
    int current = (int)SendMessageA(w, CB_GETCURSEL, 0, 0);
    if (flag && current != row)
        ntv_combo_current(w, row, 0);
    else if (!flag && current == row)
        ntv_combo_current(w, -1, 1);
    ntv_combo_picked(g);
}

/* Item row of the combo box (and of the record) becomes text with the
   select flag; empty items are added up to it. */
static int ntv_combo_put(Gadget *g, HWND w, int row, const char *text, int select)
{
    NativeExt *n = nx(g);
    if (!text)
        text = "";
    int count = (int)SendMessageA(w, CB_GETCOUNT, 0, 0);
    // Remembered for the failure path below, which cuts the record back to this count before the
    // control is filled from it again.
    int32_t was = n->list_count;
    if (ntv_item_put(&n->list_items, &n->list_count, row, text, 0) != PN_SUCCESS)
        return PN_NO_MEMORY;
    // The current item is read before the control changes, because deleting and inserting items
    // can move or clear it.
    int current = (int)SendMessageA(w, CB_GETCURSEL, 0, 0);
    int done;
    if (row < count) {
        // A combo box has no message to replace an item's text, so the item is deleted and
        // inserted again at the same place.
        SendMessageA(w, CB_DELETESTRING, (WPARAM)row, 0);
        done = SendMessageA(w, CB_INSERTSTRING, (WPARAM)row, (LPARAM)text) >= 0;
    } else {
        // Rows between the end and the new one are filled with empty items. With 3 items, writing
        // row 5 adds empty rows 3 and 4 and then the text as row 5; if an empty item cannot be
        // added, count stays below row and the step fails.
        while (count < row && SendMessageA(w, CB_ADDSTRING, 0, (LPARAM) "") >= 0)
            count++;
        done = count == row && SendMessageA(w, CB_ADDSTRING, 0, (LPARAM)text) >= 0;
    }
    if (!done) {
        /* The control is short of memory: it shows the record again. */
        ntv_items_resize(&n->list_items, &n->list_count, was < n->list_count ? was : n->list_count);
        ntv_fill(g);
        return PN_NO_MEMORY;
    }
    /* Another item that was current stays so. */
    if (current >= 0 && current != row && (int)SendMessageA(w, CB_GETCURSEL, 0, 0) != current)
        ntv_combo_current(w, current, 1);
    // The item just written comes last, so its select flag has the final word over the restored
    // current item.
    ntv_combo_select(g, w, row, select);
    return PN_SUCCESS;
}

/* A copy of item row of the combo box into buffer (size bytes). */
static void ntv_combo_item(HWND w, int row, int size, char *buffer)
{
    buffer[0] = '\0';
    // CB_GETLBTEXT takes no buffer size, so the item is copied whole into a buffer made to its
    // length and only then cut to the caller's size. An empty item, an error and a lack of memory
    // all leave the caller an empty text.
    LRESULT len = SendMessageA(w, CB_GETLBTEXTLEN, (WPARAM)row, 0);
    if (len <= 0)
        return;
    char small[256];
    char *t = len < (LRESULT)sizeof small ? small : (char *)fk_alloc((size_t)len + 1);
    if (!t)
        return;
    t[0] = '\0';
    SendMessageA(w, CB_GETLBTEXT, (WPARAM)row, (LPARAM)t);
    strncpy(buffer, t, (size_t)size - 1);
    buffer[size - 1] = '\0';
    if (t != small)
        fk_free(t);
}

static int ntv_combo_count(HWND w) { return (int)SendMessageA(w, CB_GETCOUNT, 0, 0); }

int ntvfld_get_list_num_rows(Gadget *g, int *count)
{
    HWND w = ntv_combo(g);
    if (!w)
        return PN_WRONG_GADGET_TYPE;
    if (!count)
        return PN_INVALID_VALUE;
    *count = ntv_combo_count(w);
    return PN_SUCCESS;
}

int ntvfld_set_list_num_rows(Gadget *g, int count)
{
    HWND w = ntv_combo(g);
    if (!w)
        return PN_WRONG_GADGET_TYPE;
    if (count < 0)
        return PN_INVALID_ROW;
    NativeExt *n = nx(g);
    // The record is resized before the control, so it already has the wanted rows if the control
    // falls short and must be filled again.
    if (ntv_items_resize(&n->list_items, &n->list_count, count) != PN_SUCCESS)
        return PN_NO_MEMORY;
    int now = ntv_combo_count(w);
    while (now > count)
        SendMessageA(w, CB_DELETESTRING, (WPARAM)--now, 0);
    while (now < count && SendMessageA(w, CB_ADDSTRING, 0, (LPARAM) "") >= 0)
        now++;
    // Cutting rows can remove the current item, so the record's flags are brought up to date even
    // when no row was added.
    ntv_combo_picked(g);
    if (now != count) {
        ntv_fill(g);
        return PN_NO_MEMORY;
    }
    return PN_SUCCESS;
}

int ntvfld_get_list_text_length(Gadget *g, int row, int *length)
{
    HWND w = ntv_combo(g);
    if (!w)
        return PN_WRONG_GADGET_TYPE;
    if (!length)
        return PN_INVALID_VALUE;
    if (row < 0 || row >= ntv_combo_count(w))
        return PN_INVALID_ROW;
    *length = (int)SendMessageA(w, CB_GETLBTEXTLEN, (WPARAM)row, 0) + 1;
    return PN_SUCCESS;
}

int ntvfld_get_list_text(Gadget *g, int row, int size, char *buffer, int *select)
{
    HWND w = ntv_combo(g);
    if (!w)
        return PN_WRONG_GADGET_TYPE;
    if (row < 0)
        return PN_INVALID_ROW;
    if (!buffer || size <= 0 || !select)
        return PN_INVALID_VALUE;
    if (row >= ntv_combo_count(w)) {
        buffer[0] = '\0';
        *select = -1;
        return PN_INVALID_ROW;
    }
    ntv_combo_item(w, row, size, buffer);
    *select = (int)SendMessageA(w, CB_GETCURSEL, 0, 0) == row;
    return PN_SUCCESS;
}

int ntvfld_set_list_text(Gadget *g, int row, const char *text, int select)
{
    HWND w = ntv_combo(g);
    if (!w)
        return PN_WRONG_GADGET_TYPE;
    if (row < 0)
        return PN_INVALID_ROW;
    // Only the low 16 bits of select count: 0x10000 becomes 0 and deselects. The other list
    // setters that take a flag cut it the same way.
    return ntv_combo_put(g, w, row, text, (int16_t)select);
}

int ntvfld_get_list_default_text_length(Gadget *g, int row, int column, int *length)
{
    if (!ntv_combo(g))
        return PN_WRONG_GADGET_TYPE;
    if (column != 0)
        return PN_INVALID_COLUMN;
    if (row < 0)
        return PN_INVALID_ROW;
    if (!length)
        return PN_INVALID_VALUE;
    NativeExt *n = nx(g);
    /* As a field's list: none reads as one empty default text. */
    if (!n->list_default_count && ntv_items_resize(&n->list_defaults, &n->list_default_count, 1) != PN_SUCCESS)
        return PN_NO_MEMORY;
    if (row >= n->list_default_count) {
        *length = 1;
        return PN_INVALID_ROW;
    }
    *length = (int)strlen(n->list_defaults[row].text ? n->list_defaults[row].text : "") + 1;
    return PN_SUCCESS;
}

int ntvfld_get_list_default_text(Gadget *g, int row, int column, int size, char *buffer, int *select)
{
    if (!ntv_combo(g))
        return PN_WRONG_GADGET_TYPE;
    if (column != 0)
        return PN_INVALID_COLUMN;
    if (row < 0)
        return PN_INVALID_ROW;
    if (!buffer || size <= 0 || !select)
        return PN_INVALID_VALUE;
    NativeExt *n = nx(g);
    buffer[0] = '\0';
    // Unlike the length call above, a row past the defaults is no error here: the text is empty,
    // select is -1 and the status is PN_SUCCESS.
    if (row >= n->list_default_count) {
        *select = -1;
        return PN_SUCCESS;
    }
    strncpy(buffer, n->list_defaults[row].text ? n->list_defaults[row].text : "", (size_t)size - 1);
    buffer[size - 1] = '\0';
    *select = n->list_defaults[row].flag;
    return PN_SUCCESS;
}

int ntvfld_set_list_default_text(Gadget *g, int row, int column, const char *text, int select)
{
    HWND w = ntv_combo(g);
    if (!w)
        return PN_WRONG_GADGET_TYPE;
    if (column != 0)
        return PN_INVALID_COLUMN;
    if (row < 0)
        return PN_INVALID_ROW;
    NativeExt *n = nx(g);
    // The default is stored first and then also becomes the present text of the row. If the
    // control refuses the text, the stored default remains.
    if (ntv_item_put(&n->list_defaults, &n->list_default_count, row, text ? text : "", (int16_t)select != 0) !=
        PN_SUCCESS)
        return PN_NO_MEMORY;
    return ntv_combo_put(g, w, row, text, (int16_t)select);
}

int ntvfld_get_list_select(Gadget *g, int row, int *flag)
{
    HWND w = ntv_combo(g);
    if (!w)
        return PN_WRONG_GADGET_TYPE;
    if (row < 0)
        return PN_INVALID_ROW;
    if (!flag)
        return PN_INVALID_VALUE;
    if (row >= ntv_combo_count(w)) {
        *flag = -1;
        return PN_INVALID_ROW;
    }
    *flag = (int)SendMessageA(w, CB_GETCURSEL, 0, 0) == row;
    return PN_SUCCESS;
}

int ntvfld_set_list_select(Gadget *g, int row, int flag)
{
    HWND w = ntv_combo(g);
    if (!w)
        return PN_WRONG_GADGET_TYPE;
    if (row < 0 || row >= ntv_combo_count(w))
        return PN_INVALID_ROW;
    ntv_combo_select(g, w, row, (int16_t)flag);
    return PN_SUCCESS;
}

int ntvfld_get_list_mode(Gadget *g, int column, int *mode)
{
    if (!ntv_combo(g))
        return PN_WRONG_GADGET_TYPE;
    if (column != 0)
        return PN_INVALID_COLUMN;
    if (!mode)
        return PN_INVALID_VALUE;
    *mode = nx(g)->list_mode;
    return PN_SUCCESS;
}

int ntvfld_set_list_mode(Gadget *g, int column, int mode)
{
    if (!ntv_combo(g))
        return PN_WRONG_GADGET_TYPE;
    if (column != 0)
        return PN_INVALID_COLUMN;
    // The mode is only recorded: the list keeps one current item, and the combo box is sent
    // nothing.
    if (mode != PN_MODE_PICK_ONE && mode != PN_MODE_PICK_MANY)
        return PN_INVALID_VALUE;
    nx(g)->list_mode = (int16_t)mode;
    return PN_SUCCESS;
}

int ntvfld_get_list_location(Gadget *g, int *x, int *y)
{
    HWND w = ntv_combo(g);
    if (!w)
        return PN_WRONG_GADGET_TYPE;
    if (!x || !y)
        return PN_INVALID_VALUE;
    /* A fixed list is the control's child; a drop-down one opens below
       the box (above it only when the screen has no room). */
    HWND list = FindWindowExA(w, NULL, "ComboLBox", NULL);
    RECT r;
    GetWindowRect(list ? list : w, &r);
    // Without a list child the lower left corner of the box is used, in the client coordinates of
    // the combo box's parent. A box from 100 to 124 on the screen gives 124 before the conversion.
    POINT at = {r.left, list ? r.top : r.bottom};
    ScreenToClient(GetParent(w), &at);
    *x = at.x;
    *y = at.y;
    return PN_SUCCESS;
}

// Nothing can be moved here, so the call succeeds only when the wanted place is the one the list
// already has.
int ntvfld_set_list_location(Gadget *g, int x, int y)
{
    int at_x, at_y;
    int status = ntvfld_get_list_location(g, &at_x, &at_y);
    if (status != PN_SUCCESS)
        return status;
    /* The control places its list itself, below (or above) its box. */
    return at_x == x && at_y == y ? PN_SUCCESS : PN_WRONG_GADGET_TYPE;
}

int ntvfld_get_list_size(Gadget *g, int *width, int *height)
{
    HWND w = ntv_combo(g);
    if (!w)
        return PN_WRONG_GADGET_TYPE;
    if (!width || !height)
        return PN_INVALID_VALUE;
    NativeExt *n = nx(g);
    *width = n->list_width > 0 ? n->list_width : (int)SendMessageA(w, CB_GETDROPPEDWIDTH, 0, 0);
    *height = n->drop_down_height;
    return PN_SUCCESS;
}

int ntvfld_set_list_size(Gadget *g, int width, int height)
{
    HWND w = ntv_combo(g);
    if (!w)
        return PN_WRONG_GADGET_TYPE;
    if (width <= 0 || height <= 0)
        return PN_INVALID_VALUE;
    NativeExt *n = nx(g);
    // An unchanged size ends here, which spares the control a needless resize.
    if (n->list_width == width && n->drop_down_height == height)
        return PN_SUCCESS;
    n->list_width = width;
    n->drop_down_height = height;
    // The width has its own message, but a combo box takes the height of its list from the height
    // its window is given, so ntv_resize has to follow.
    SendMessageA(w, CB_SETDROPPEDWIDTH, (WPARAM)width, 0);
    ntv_resize(g);
    return PN_SUCCESS;
}

int ntvfld_get_list_scroll(Gadget *g, int *vertical, int *horizontal)
{
    if (!ntv_combo(g))
        return PN_WRONG_GADGET_TYPE;
    if (!vertical || !horizontal)
        return PN_INVALID_VALUE;
    *vertical = nx(g)->list_vscroll;
    *horizontal = nx(g)->list_hscroll;
    return PN_SUCCESS;
}

int ntvfld_set_list_scroll(Gadget *g, int vertical, int horizontal)
{
    if (!ntv_combo(g))
        return PN_WRONG_GADGET_TYPE;
    // Kept as 0 or 1 in the record for ntvfld_get_list_scroll to report; the control is not told.
    nx(g)->list_vscroll = vertical != 0;
    nx(g)->list_hscroll = horizontal != 0;
    return PN_SUCCESS;
}

/* ---- PNntvfld_ ------------------------------------------------------------------------------ */

/* The edit-kind native field (form, label); PN_WRONG_GADGET_TYPE for any
   other gadget. */
static int ntv_edit_of(Form *form, int label, HWND *w)
{
    // w is set only on PN_SUCCESS, so callers must test the status before using it. A lookup that
    // succeeds without giving a gadget counts as the wrong type.
    int status;
    Gadget *g = ntv_field(form, label, &status);
    if (status != PN_SUCCESS)
        return status;
    if (!g || nx(g)->kind != FK_NATIVE_EDIT || !nw(g))
        return PN_WRONG_GADGET_TYPE;
    *w = g->window;
    return PN_SUCCESS;
}

extern "C" int PNntvfld_set_text(Form *form, int label, const char *text)
{
    HWND w;
    int status = ntv_edit_of(form, label, &w);
    if (status != PN_SUCCESS)
        return status;
    // Replaces every line at once, with NULL taken as an empty text. Unlike ntvfld_set_text, this
    // does not call fk_pass_data_on.
    SendMessageA(w, WM_SETTEXT, 0, (LPARAM)(text ? text : ""));
    return PN_SUCCESS;
}

extern "C" int PNntvfld_get_text_length(Form *form, int label, int *length)
{
    HWND w;
    int status = ntv_edit_of(form, label, &w);
    if (status != PN_SUCCESS)
        return status;
    // The length covers the whole text with its terminator, and each line break counts as two
    // characters: "ab" and "c" on two lines give 2 + 2 + 1 + 1 = 6.
    if (!length)
        return PN_INVALID_VALUE;
    *length = (int)SendMessageA(w, WM_GETTEXTLENGTH, 0, 0) + 1;
    return PN_SUCCESS;
}

extern "C" int PNntvfld_get_text(Form *form, int label, int size, char *buffer)
{
    HWND w;
    int status = ntv_edit_of(form, label, &w);
    if (status != PN_SUCCESS)
        return status;
    if (!buffer || size <= 0)
        return PN_INVALID_VALUE;
    // Emptied first, so the caller gets a valid text even if the message copies nothing.
    // WM_GETTEXT counts the terminator within size and cuts a longer text to fit.
    buffer[0] = '\0';
    SendMessageA(w, WM_GETTEXT, (WPARAM)size, (LPARAM)buffer);
    return PN_SUCCESS;
}
