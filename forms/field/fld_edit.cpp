/*
 * fld_edit.cpp - keyboard editing of a field: caret and row movement,
 * Shift selection, typing through the type's filter and the character
 * limit, Return, Backspace and Delete with the splitting and joining of
 * rows, the clipboard, word-wrap editing, and the row keys of the pick
 * modes.  Tab and Esc go to the form's window.
 */
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include "fld_window.h"
#include "fld_list.h"
#include "fld_multicol.h"
#include "../core/fk_window.h"

/* ---- Small pieces -------------------------------------------------------------- */

static FieldRow *fle_row(Gadget *g, int32_t r) { return &fld(g)->rows[r]; }
// Length in characters, counted from the stored text at the call, so it has to be read again after
// anything that changes the row.
static int32_t fle_len(Gadget *g, int32_t r) { return fld_len(fle_row(g, r)->text); }
static int fle_wraps(const FieldExt *f) { return (f->attr_word & FLD_ST_WORD_WRAP) != 0; }
static int fle_blank(wchar_t c) { return c == L' ' || c == L'\t'; }
// The high bit tells whether the key is down at this very moment, not when the message being
// handled was queued. fle_ctrl works the same way.
static int fle_shift(void) { return (GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0; }
static int fle_ctrl(void) { return (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0; }
// Beep comes back only when the tone has ended, so a refused action holds up the thread for about
// half a second.
static void fle_refuse(void) { Beep(900, 550); }

/* The active row and caret kept inside the rows. */
static void fle_clamp(Gadget *g)
{
    FieldExt *f = fld(g);
    // The lines below index the active row, so an empty field first gets a row.
    if (f->row_count == 0)
        fldw_ensure_row(g);
    if (f->active_row >= f->row_count)
        f->active_row = f->row_count - 1;
    if (f->active_row < 0)
        f->active_row = 0;
    // The row has to be settled before the caret, since the caret's limit is the length of that
    // row. The limit is n and not n - 1, because the caret may stand after the last character.
    int32_t n = fle_len(g, f->active_row);
    if (f->active_char > n)
        f->active_char = n;
    if (f->active_char < 0)
        f->active_char = 0;
}

/* Stores n characters as row r's text with its width and repaint. */
static int fle_store(Gadget *g, int32_t r, const wchar_t *w, int32_t n)
{
    FieldExt *f = fld(g);
    // The old width is taken before the text changes, as fld_row_width_changed is given it to
    // compare with the newly measured one. On failure the function leaves before measuring or
    // repainting. Some callers pass the row's own text as w to shorten the row.
    int32_t old = f->rows[r].pixel_width;
    if (fld_store(&f->rows[r], w, n) != PN_SUCCESS)
        return PN_NO_MEMORY;
    fld_measure_row(g, r);
    fld_row_width_changed(g, r, old, 0);
    fld_repaint_row(g, r);
    return PN_SUCCESS;
}

/* Opens an empty row after row r (rows below move down). */
static int fle_open_row(Gadget *g, int32_t r)
{
    FieldExt *f = fld(g);
    int32_t count = f->row_count;
    // row_count is not raised here, so the reserve call has to do it; fle_remove_row lowers the
    // count itself. The max_rows limit is not looked at either and is left to the callers.
    if (fld_reserve(g, count + 1) != PN_SUCCESS)
        return PN_NO_MEMORY;
    f = fld(g);
    // The row at index count is lifted out before the move overwrites its slot, then put into the
    // gap. With 5 rows and r = 1, rows 2 to 4 (5 - 1 - 1 = 3 rows) move to 3 to 5 and the fresh
    // one becomes row 2. Moving whole structures hands each text pointer on without copying text.
    FieldRow fresh = f->rows[count];
    memmove(&f->rows[r + 2], &f->rows[r + 1], (size_t)(count - r - 1) * sizeof(FieldRow));
    f->rows[r + 1] = fresh;
    fld_update_vscroll(g);
    return PN_SUCCESS;
}

/* Removes row r (rows below move up). */
static void fle_remove_row(Gadget *g, int32_t r)
{
    FieldExt *f = fld(g);
    // The row owns its text, so it is freed before the structure is overwritten. The move then
    // passes on the pointers of the rows below; for the last row it moves nothing.
    fk_free(f->rows[r].text);
    memmove(&f->rows[r], &f->rows[r + 1], (size_t)(f->row_count - r - 1) * sizeof(FieldRow));
    f->row_count--;
    if (f->widest_row >= f->row_count || f->widest_row == r)
        fld_find_widest(g);
    fld_update_vscroll(g);
}

/* ---- Word-wrap support: a reflow moves text between rows, so the caret is
   kept by its place in the paragraph's text: the non-blank characters before
   it and the blanks between the last of them and the caret.  A row break
   inside a paragraph stands for the one blank it consumed. -------------- */

static int32_t fle_paragraph_start(Gadget *g, int32_t r)
{
    // new_line_flag marks the first row of a paragraph, and rows without it continue the one
    // above. Row 0 counts as a start whatever its flag says, which also ends the loop.
    while (r > 0 && !fle_row(g, r)->new_line_flag)
        r--;
    return r;
}

// A place in the text that survives a reflow, unlike row and column. With the caret after "ab c"
// the place is 3 inked and 0 blanks; after "ab " it is 2 inked and 1 blank.
struct FleTextPlace {
    int32_t inked;  /* non-blank characters before the caret */
    int32_t blanks; /* blanks after the last of them, up to the caret */
};

// Counts from row start, which must be the first row of the caret's paragraph, up to the caret.
// For rows "one two" and "three" with the caret before "three", the result is 6 inked and 1 blank,
// the blank being the row break.
static FleTextPlace fle_place_of_caret(Gadget *g, int32_t start)
{
    FieldExt *f = fld(g);
    FleTextPlace p = {0, 0};
    for (int32_t r = start; r <= f->active_row; r++) {
        if (r > start)
            p.blanks++;
        const wchar_t *t = fle_row(g, r)->text;
        int32_t n = r == f->active_row ? f->active_char : fld_len(t);
        for (int32_t i = 0; i < n && t[i]; i++) {
            if (fle_blank(t[i])) {
                p.blanks++;
            } else {
                p.inked++;
                // Blanks are counted from the last inked character only, so each new one starts
                // the count again.
                p.blanks = 0;
            }
        }
    }
    return p;
}

/* Reflows the paragraphs from row from's on (at the latest from the caret's)
   and puts the caret back in its place. */
static void fle_reflow_keeping_caret_from(Gadget *g, int32_t from)
{
    FieldExt *f = fld(g);
    int32_t start = fle_paragraph_start(g, f->active_row);
    // The reflow starts at a paragraph's first row, and never below the caret's own paragraph, so
    // a caller may pass a row above the caret but cannot leave the caret's paragraph out.
    from = fle_paragraph_start(g, from < start ? from : start);
    // Row numbers do not outlive the reflow, but the order of paragraphs does. Counting the
    // paragraph starts between from and the caret's paragraph lets the same paragraph be found
    // again afterwards.
    int32_t between = 0; /* paragraphs from from's to the caret's */
    for (int32_t r = from + 1; r <= start; r++)
        between += fle_row(g, r)->new_line_flag != 0;
    // The place must be taken while the old rows still stand; after fld_reflow, active_row and
    // active_char no longer point at the same text.
    FleTextPlace p = fle_place_of_caret(g, start);
    fld_reflow(g, from);
    f = fld(g);
    start = from;
    // Steps down until as many paragraph starts have been passed as were counted before. If the
    // caret was in the first reflowed paragraph, between is 0 and start stays at from.
    while (between > 0 && start + 1 < f->row_count)
        between -= fle_row(g, ++start)->new_line_flag != 0;
    int32_t r = start, c = 0;
    /* After the inked characters... */
    while (p.inked > 0 && r < f->row_count) {
        const wchar_t *t = fle_row(g, r)->text;
        int32_t n = fld_len(t);
        // Blanks are stepped over without being counted, so the walk stops right behind the last
        // inked character. For a place of 6 inked and 1 blank in "one two three" it stops at c =
        // 7, after "two".
        while (c < n && p.inked > 0)
            p.inked -= !fle_blank(t[c++]);
        if (p.inked > 0) {
            // The search does not run on into the next paragraph when this one has too few inked
            // characters.
            if (r + 1 >= f->row_count || fle_row(g, r + 1)->new_line_flag)
                break;
            r++, c = 0;
        }
    }
    /* ...then over as many blanks, a row break counting as one. */
    while (p.blanks > 0 && r < f->row_count) {
        const wchar_t *t = fle_row(g, r)->text;
        int32_t n = fld_len(t);
        // A blank still in the row is stepped over; at the row's end the break itself uses up one
        // blank. In the example above, if "three" has moved to the next row, the caret goes from
        // the end of "two" to column 0 there.
        if (c < n && fle_blank(t[c])) {
            c++, p.blanks--;
        } else if (c >= n && r + 1 < f->row_count && !fle_row(g, r + 1)->new_line_flag) {
            r++, c = 0, p.blanks--;
        } else {
            break;
        }
    }
    if (r >= f->row_count)
        r = f->row_count - 1;
    f->active_row = r;
    f->active_char = c;
    fle_clamp(g);
    fld_repaint_from(g, from);
}

// For edits that touch just the caret's paragraph. The caret must already stand where it belongs
// in the changed text, as its place is read from there.
static void fle_reflow_keeping_caret(Gadget *g)
{
    fle_reflow_keeping_caret_from(g, fld(g)->active_row);
}

/* ---- Selection --------------------------------------------------------------- */

/* Before a caret-moving key: Shift up drops the selection, Shift down
   starts one at the caret. */
static void fle_shift_selection(Gadget *g)
{
    FieldExt *f = fld(g);
    // This has to run before the caret moves, because the anchor is the caret's old position. An
    // anchor_row of -1 means no selection; with one already begun, the anchor stays and the
    // caret's end alone moves.
    if (!fle_shift())
        fld_clear_selection(g);
    else if (f->anchor_row == -1) {
        f->anchor_row = f->active_row;
        f->anchor_char = f->active_char;
    }
}

struct FleRange {
    int32_t r1, c1, r2, c2;
};

// Gives the selection in text order, whichever way it was made: anchor (3, 5) and caret (1, 2)
// give r1 = 1, c1 = 2, r2 = 3, c2 = 5. c2 is the column after the last selected character. Returns
// 0 when there is no anchor, the anchor's row is gone, or both ends meet.
static int fle_range(Gadget *g, FleRange *s)
{
    FieldExt *f = fld(g);
    if (f->anchor_row < 0 || f->anchor_row >= f->row_count)
        return 0;
    s->r1 = f->anchor_row, s->c1 = f->anchor_char, s->r2 = f->active_row, s->c2 = f->active_char;
    if (s->r1 > s->r2 || (s->r1 == s->r2 && s->c1 > s->c2)) {
        int32_t t = s->r1;
        s->r1 = s->r2, s->r2 = t;
        t = s->c1, s->c1 = s->c2, s->c2 = t;
    }
    // The text may have become shorter since the anchor was set, so both columns are held to their
    // rows' present lengths before anyone copies by them.
    int32_t n1 = fle_len(g, s->r1), n2 = fle_len(g, s->r2);
    s->c1 = s->c1 > n1 ? n1 : s->c1;
    s->c2 = s->c2 > n2 ? n2 : s->c2;
    return !(s->r1 == s->r2 && s->c1 == s->c2);
}

/* Deletes the selection; 0 when there was none or it was refused. */
static int fle_delete_selection(Gadget *g)
{
    FieldExt *f = fld(g);
    FleRange s;
    if (!fle_range(g, &s)) {
        // An empty selection is dropped as well, so that a stale anchor does not grow into a
        // selection at the next move.
        f->anchor_row = -1;
        return 0;
    }
    // A selection over several rows is refused in a column, as removing rows from one column alone
    // would shift it against its neighbours.
    if (s.r1 != s.r2 && fld_is_column(g)) {
        fle_refuse();
        return 0;
    }
    const wchar_t *a = fle_row(g, s.r1)->text;
    if (s.r1 == s.r2) {
        int32_t n = fld_len(a);
        FldWide w;
        w.w = NULL;
        if (!fld_wide_room(&w, (size_t)n))
            return 0;
        // The text before and after the selection is put together in a separate buffer, since the
        // row's own text is the source. With "abcdef", c1 = 2 and c2 = 4 this gives "abef", 6 - 2
        // = 4 characters.
        wmemcpy(w.w, a, (size_t)s.c1);
        wmemcpy(w.w + s.c1, a + s.c2, (size_t)(n - s.c2));
        fle_store(g, s.r1, w.w, n - (s.c2 - s.c1));
        fld_wide_free(&w);
    } else {
        int32_t n2 = fle_len(g, s.r2);
        // The rows strictly between the ends go first, from the bottom up, so the indexes still to
        // be visited stay valid. After that the selection's last row is r1 + 1, but its length n2
        // was read under its old number.
        for (int32_t r = s.r2 - 1; r > s.r1; r--)
            fle_remove_row(g, r);
        int32_t last = s.r1 + 1;
        // A last row that is selected to its end goes entirely. Otherwise what follows the
        // selection stays as a row of its own.
        if (s.c2 >= n2) {
            fle_remove_row(g, last);
        } else {
            const wchar_t *t = fle_row(g, last)->text;
            FldWide w;
            w.w = NULL;
            if (fld_wide_room(&w, (size_t)(n2 - s.c2))) {
                wmemcpy(w.w, t + s.c2, (size_t)(n2 - s.c2));
                fle_store(g, last, w.w, n2 - s.c2);
                fld_wide_free(&w);
            }
            // With the flag cleared the remainder continues the first row's paragraph, so in a
            // wrapping field the reflow below joins the two. Without wrapping they stay separate
            // rows.
            fle_row(g, last)->new_line_flag = 0;
        }
        fle_store(g, s.r1, fle_row(g, s.r1)->text, s.c1);
        fld_repaint(g);
    }
    f = fld(g);
    // The caret goes to the start of the deleted range before the reflow, which works out the
    // caret's place from these fields.
    f->anchor_row = -1;
    f->active_row = s.r1;
    f->active_char = s.c1;
    fle_clamp(g);
    if (fle_wraps(f))
        fle_reflow_keeping_caret(g);
    fldw_show_active_row(g);
    fldw_follow(g, 0);
    fld_update_hscroll(g);
    return 1;
}

/* ---- Clipboard ------------------------------------------------------------------ */

static void fle_copy(Gadget *g, HWND window)
{
    FieldExt *f = fld(g);
    FleRange s;
    if (!fle_range(g, &s))
        return;
    /* Built in 16-bit characters first, then converted as a whole. */
    size_t chars = 0;
    // An upper bound: each row's full length plus two for a line break, even though the end rows
    // may give less and a wrapped break takes a single blank.
    for (int32_t r = s.r1; r <= s.r2; r++)
        chars += (size_t)fle_len(g, r) + 2;
    FldWide w;
    w.w = NULL;
    if (!fld_wide_room(&w, chars))
        return;
    int32_t n = 0;
    for (int32_t r = s.r1; r <= s.r2; r++) {
        const wchar_t *t = fle_row(g, r)->text;
        int32_t from = r == s.r1 ? s.c1 : 0, to = r == s.r2 ? s.c2 : fld_len(t);
        if (to > from) {
            wmemcpy(w.w + n, t + from, (size_t)(to - from));
            n += to - from;
        }
        if (r < s.r2) {
            // A row break made by wrapping is copied as one blank and a real paragraph end as CR
            // LF. Pasted elsewhere, the text thus has the paragraphs of this field and not its row
            // widths.
            if (fle_wraps(f) && !fle_row(g, r + 1)->new_line_flag) {
                w.w[n++] = L' ';
            } else {
                w.w[n++] = L'\r';
                w.w[n++] = L'\n';
            }
        }
    }
    int32_t bytes = fld_narrow_length(w.w, n);
    // The clipboard takes a movable global block, which is why fk_alloc is not used here.
    HGLOBAL block = GlobalAlloc(GMEM_DDESHARE | GMEM_MOVEABLE, (SIZE_T)bytes + 2);
    if (block) {
        char *p = (char *)GlobalLock(block);
        if (p) {
            fld_narrow(w.w, n, p, bytes + 1, 0);
            GlobalUnlock(block);
        }
        if (p && OpenClipboard(window)) {
            EmptyClipboard();
            // Once SetClipboardData succeeds the system owns the block and it must not be freed
            // here. In the failing cases, with the clipboard not opened or the data not taken, it
            // is still ours and is freed.
            if (!SetClipboardData(CF_TEXT, block))
                GlobalFree(block);
            CloseClipboard();
        } else {
            GlobalFree(block);
        }
    }
    fld_wide_free(&w);
}

/* The clipboard's text, terminated, in an owned block (NULL when none).  The
   block's own size bounds the text: it need not hold a terminator. */
static char *fle_clipboard_text(HWND window)
{
    if (!OpenClipboard(window))
        return NULL;
    char *out = NULL;
    HANDLE h = GetClipboardData(CF_TEXT);
    const char *p = h ? (const char *)GlobalLock(h) : NULL;
    if (p) {
        // The handle stays the clipboard's property and may go once it is closed, so the text is
        // copied out before CloseClipboard. The caller frees the copy with fk_free.
        size_t size = GlobalSize(h);
        size_t n = strnlen(p, size);
        out = (char *)fk_alloc(n + 1);
        if (out) {
            memcpy(out, p, n);
            out[n] = 0;
        }
        GlobalUnlock(h);
    }
    CloseClipboard();
    return out;
}

static void fle_type(Gadget *g, wchar_t c);
static void fle_return(Gadget *g, HWND window);

// Pastes at the caret line by line. The text right of the caret is set aside, the first line goes
// behind what stands left of it, further lines open rows, and the last one gets the set-aside
// text. With "abcd", the caret at 2 and "X", newline, "Y" pasted, the rows become "abX" and "Ycd"
// with the caret at column 1 of the second.
static void fle_paste(Gadget *g, HWND window)
{
    FieldExt *f = fld(g);
    char *text = fle_clipboard_text(window);
    if (!text || !*text) {
        fk_free(text);
        return;
    }
    FldWide w;
    w.w = NULL;
    if (fld_wide(&w, text) != PN_SUCCESS) {
        fld_wide_free(&w);
        fk_free(text);
        return;
    }
    fk_free(text);
    // The refusal for a column comes before the field is touched, so a refused paste changes
    // nothing.
    int has_break = wcschr(w.w, L'\n') != NULL;
    if (has_break && fld_is_column(g)) {
        fle_refuse();
        fld_wide_free(&w);
        return;
    }
    FkGadgetRef ref = fk_gadget_ref(g);
    int wraps = fle_wraps(f);
    if (wraps) {
        /* A wrapping field skips carriage returns; its lines become
           paragraphs, flowed once at the end (however long the text). */
        int32_t k = 0;
        // The text is packed within its own buffer; k never overtakes i, so no character is
        // overwritten before it has been read.
        for (int32_t i = 0; i < w.n; i++)
            if (w.w[i] != L'\r')
                w.w[k++] = w.w[i];
        w.w[k] = 0;
        w.n = k;
        fldw_hold_updates(1);
    }
    fle_clamp(g);
    f = fld(g);
    int32_t r = f->active_row, c = f->active_char;
    const wchar_t *t = fle_row(g, r)->text;
    int32_t n = fld_len(t);
    FldWide tail;
    tail.w = NULL;
    if (!fld_wide_room(&tail, (size_t)(n - c))) {
        fld_wide_free(&w);
        return;
    }
    // Storing the first line replaces the row's text, so the part right of the caret has to be
    // copied out beforehand.
    wmemcpy(tail.w, t + c, (size_t)(n - c));
    tail.n = n - c;
    FldWide line;
    line.w = NULL;
    int32_t pos = 0, row = r, caret = 0;
    // The test is pos <= w.n, not <, so that text ending in a newline gets one more pass with an
    // empty line. That pass opens the row which receives the tail.
    for (int first = 1; pos <= w.n; first = 0) {
        int32_t end = pos;
        while (end < w.n && w.w[end] != L'\n')
            end++;
        int32_t len = end - pos;
        // Takes off the CR of a CR LF pair, as the line was cut at the LF alone.
        if (len > 0 && w.w[pos + len - 1] == L'\r')
            len--;
        int last = end >= w.n, stopped = 0;
        if (!first) {
            f = fld(g);
            /* A paste stops at the field's row limit; the rest of the row
               pasted into goes to the end of the last row written. */
            if ((f->max_rows && f->row_count >= f->max_rows) || fle_open_row(g, row) != PN_SUCCESS)
                last = stopped = 1;
            else
                row++;
        }
        // What stands before the piece: on the first pass the row's text up to the caret, on a new
        // row nothing, and when stopped the whole of the last row written. In the stopped case the
        // piece is empty and the tail alone is added.
        const wchar_t *head = first || stopped ? fle_row(g, row)->text : NULL;
        int32_t head_n = first ? c : stopped ? fle_len(g, row) : 0, piece = stopped ? 0 : len;
        size_t total = (size_t)head_n + (size_t)piece + (last ? (size_t)tail.n : 0);
        if (!fld_wide_room(&line, total))
            break;
        if (head_n)
            wmemcpy(line.w, head, (size_t)head_n);
        if (piece)
            wmemcpy(line.w + head_n, w.w + pos, (size_t)piece);
        // The caret ends up behind the pasted text and before the tail. The value from the last
        // completed pass is the one used after the loop.
        caret = head_n + piece;
        if (last && tail.n)
            wmemcpy(line.w + caret, tail.w, (size_t)tail.n);
        line.w[total] = 0;
        f = fld(g);
        if (wraps) {
            fle_store(g, row, line.w, (int32_t)total);
            // The first line stays part of the paragraph it was pasted into, while rows opened for
            // further lines begin paragraphs of their own.
            if (!first && !stopped)
                fle_row(g, row)->new_line_flag = 1;
        } else {
            int sel = fle_row(g, row)->select_flag;
            fld_set_row_text(g, row, line.w, (int32_t)total, sel, 0);
            // Setting a row's text can end in the gadget's removal. Then g is NULL, the loop
            // stops, the buffers are still freed below, and the function leaves without touching
            // the field.
            if (!(g = fk_gadget_again(&ref)))
                break;
        }
        if (last)
            break;
        pos = end + 1;
    }
    fld_wide_free(&line);
    fld_wide_free(&tail);
    fld_wide_free(&w);
    if (wraps)
        fldw_hold_updates(0);
    if (!g)
        return;
    f = fld(g);
    f->active_row = row;
    f->active_char = caret;
    fle_clamp(g);
    if (wraps) {
        // The reflow starts from r, the row pasted into, and not from the caret's row, because the
        // lines above the caret were stored at full length and have not been flowed yet.
        fle_reflow_keeping_caret_from(g, r);
        fld_repaint(g);
    }
    fld_update_hscroll(g);
    fld_repaint_from(g, r);
    fldw_show_active_row(g);
    fldw_follow(g, 0);
    fld_caret(g);
}

/* ---- Caret movement ----------------------------------------------------------------- */

/* Row move (dir -1 up, +1 down); 0 when the field went. */
static int fle_row_move(Gadget *g, int dir)
{
    FieldExt *f = fld(g);
    // The row being left is reported before the caret moves. The program's routine may remove the
    // field, so the gadget is looked up again and f read afresh before going on.
    if ((f->attr_word & FLD_ST_ROW_NOTIFY) && g->form->notification_routine && !(f->attr_word & FLD_ST_IS_LIST)) {
        FkGadgetRef ref = fk_gadget_ref(g);
        if (!fld_notify(g, f->active_row) || !(g = fk_gadget_again(&ref)))
            return 0;
        f = fld(g);
    }
    int32_t r = f->active_row, next = r + dir;
    // There is nowhere to go above the first or below the last row, so the caret runs to the start
    // or end of its row instead.
    if (next < 0) {
        f->active_char = 0;
    } else if (next >= f->row_count) {
        f->active_char = fle_len(g, r);
    } else {
        const wchar_t *t = fle_row(g, r)->text;
        // The caret keeps its horizontal position in pixels, not its column number, since
        // characters differ in width. The few extra pixels keep a small difference from dropping
        // it one character back.
        int32_t px = fld_width(g, t, f->active_char) + 3;
        const wchar_t *u = fle_row(g, next)->text;
        f->active_row = next;
        f->active_char = fld_chars_fitting(g, u, fld_len(u), px);
        if (f->active_char > fld_len(u))
            f->active_char = fld_len(u);
        if (f->anchor_row != -1) {
            fld_repaint_row(g, r);
            fld_repaint_row(g, next);
        }
    }
    fldw_follow(g, 0);
    return 1;
}

// At the end of a row the caret goes on to the start of the next; at the end of the last row
// nothing happens.
static void fle_caret_right(Gadget *g)
{
    FieldExt *f = fld(g);
    if (f->active_char < fle_len(g, f->active_row)) {
        f->active_char++;
        if (!fle_wraps(f))
            fldw_follow(g, 0);
    } else if (f->active_row + 1 < f->row_count) {
        f->active_char = 0;
        f->active_row++;
        fldw_follow(g, 0);
    }
}

static void fle_caret_left(Gadget *g)
{
    FieldExt *f = fld(g);
    if (f->active_char > 0) {
        f->active_char--;
        fldw_follow(g, 0);
    } else if (f->active_row > 0) {
        f->active_row--;
        f->active_char = fle_len(g, f->active_row);
        fldw_follow(g, 1);
    }
}

// Skips the blanks left of the caret, then the word before them. In "one two" followed by two
// blanks, the caret goes from 9 over the blanks to 7 and stops at 4, the start of "two". At column
// 0 it goes to the end of the row above.
static void fle_word_left(Gadget *g)
{
    FieldExt *f = fld(g);
    if (f->active_char == 0) {
        fle_caret_left(g);
        return;
    }
    const wchar_t *t = fle_row(g, f->active_row)->text;
    int32_t c = f->active_char;
    while (c > 0 && fle_blank(t[c - 1]))
        c--;
    while (c > 0 && !fle_blank(t[c - 1]))
        c--;
    f->active_char = c;
    fldw_follow(g, 0);
}

// The mirror of fle_word_left, but it passes the word first and the blanks after it, so it too
// stops at the start of a word. From 0 in "one two" it goes to 4. At the end of a row it goes on
// to the next row.
static void fle_word_right(Gadget *g)
{
    FieldExt *f = fld(g);
    const wchar_t *t = fle_row(g, f->active_row)->text;
    int32_t n = fld_len(t), c = f->active_char;
    if (c >= n) {
        fle_caret_right(g);
        return;
    }
    while (c < n && !fle_blank(t[c]))
        c++;
    while (c < n && fle_blank(t[c]))
        c++;
    f->active_char = c;
    fldw_follow(g, 0);
}

static void fle_home(Gadget *g)
{
    FieldExt *f = fld(g);
    f->active_char = 0;
    // If the field was scrolled sideways, every row shifts and the whole field is repainted;
    // otherwise the caret's row is enough.
    if (f->column_offset) {
        f->column_offset = 0;
        fld_repaint(g);
        fld_update_hscroll(g);
    } else {
        fld_repaint_row(g, f->active_row);
    }
}

static void fle_end(Gadget *g)
{
    FieldExt *f = fld(g);
    int32_t n = fle_len(g, f->active_row);
    f->active_char = n;
    int32_t w = n ? fld_width(g, fle_row(g, f->active_row)->text, n) + 1 : 0;
    int32_t width = (int32_t)fld_w(g), left = f->column_offset * g->text_width;
    // Scrolls only if the end of the text is outside the visible part. The test on text_width also
    // guards the division below.
    if (g->text_width > 0 && !(left <= w && w < left + width - 2)) {
        int32_t text = w - 1;
        // The offset counts steps of text_width pixels. With a text of 300, a width of 202 and
        // steps of 8, (300 - 200 + 6) / 8 + 1 = 14, so the view starts at pixel 112 and reaches
        // 312, past the text's end. A text that fits goes back to offset 0.
        f->column_offset = text > width - 2 ? (text - (width - 2) + 6) / g->text_width + 1 : 0;
        fld_repaint(g);
        fld_update_hscroll(g);
    } else {
        fld_repaint_row(g, f->active_row);
    }
}

/* ---- Pick-mode rows ------------------------------------------------------------------ */

static void fle_pick_page(Gadget *g, int32_t active, int top_from_active)
{
    FieldExt *f = fld(g);
    if (active >= f->row_count)
        active = f->row_count - 1;
    if (active < 0)
        active = 0;
    f->active_row = active;
    f->column_offset = 0;
    f->active_char = 0;
    int32_t top = top_from_active ? active : active - f->visible_rows + 1;
    f->top_row = top < 0 ? 0 : top;
    fld_update_hscroll(g);
    fld_update_vscroll(g);
    if (f->mode == PN_MODE_PICK_ONE) {
        fldw_deselect_row(g, f->selected_row);
        fldw_select_row(g, active);
        f->selected_row = active;
        if (g->label > 0 && ((f->attr_word & FLD_ST_ROW_NOTIFY) || !(g->attributes & PN_NO_NOTIFY))) {
            FkGadgetRef ref = fk_gadget_ref(g);
            fldw_row_pick(g, active);
            // The pick may have closed the field; the repaint below must not run then.
            if (!(g = fk_gadget_again(&ref)))
                return;
        }
    }
    fld_repaint(g);
}

static void fle_row_step(Gadget *g, int dir)
{
    FieldExt *f = fld(g);
    if (f->row_count == 0)
        return;
    if (f->attr_word & FLD_ST_SPIN_ROWS) {
        // In a spin field the top row is the current one and the direction is turned round: up
        // goes to the next higher row. It runs in a circle, so with 5 rows up from row 4 gives 0
        // and down from row 0 gives 4.
        int32_t top = f->top_row + (dir < 0 ? 1 : -1);
        if (top >= f->row_count)
            top = 0;
        if (top < 0)
            top = f->row_count - 1;
        f->top_row = f->active_row = top;
        // The spin control's value has to follow the row, or the two would disagree at its next
        // click.
        if (f->spin)
            f->spin->value = top;
        fld_repaint_row(g, top);
        if (!(g->attributes & PN_NO_NOTIFY))
            fld_notify(g, top);
        return;
    }
    // Outside spin fields the ends are fixed and a step beyond them is ignored.
    int32_t next = f->active_row + dir;
    if (next < 0 || next >= f->row_count)
        return;
    int32_t old = f->active_row;
    f->active_row = next;
    fld_repaint_row(g, old);
    // In pick-one mode the selection follows the current row. In the other modes only the current
    // row moves and the selection stays.
    if (f->mode == PN_MODE_PICK_ONE) {
        fldw_deselect_row(g, f->selected_row);
        fldw_select_row(g, next);
        f->selected_row = next;
        if (!(g->attributes & PN_NO_NOTIFY) || (f->attr_word & FLD_ST_ROW_NOTIFY)) {
            FkGadgetRef ref = fk_gadget_ref(g);
            if (f->attr_word & FLD_ST_IS_LIST)
                fll_step_pick(g, next);
            else
                fld_notify(g, next);
            // Both the list's step and the notification can run the program's code, so the gadget
            // is looked up again before it is shown and repainted.
            if (!(g = fk_gadget_again(&ref)))
                return;
            f = fld(g);
        }
    }
    fldw_show_active_row(g);
    fld_repaint_row(g, f->active_row);
}

void fle_delete_char(Gadget *g);

static void fle_to_form(Gadget *g, UINT message, WPARAM wp, LPARAM lp)
{
    HWND form_window = g->form->window;
    if (form_window && IsWindow(form_window))
        SendMessageA(form_window, message, wp, lp);
}

/* ---- WM_KEYDOWN ----------------------------------------------------------------------- */

static void fle_key_edit(Gadget *g, HWND window, WPARAM vk)
{
    FieldExt *f = fld(g);
    int ctrl = fle_ctrl();
    FkGadgetRef ref = fk_gadget_ref(g);
    switch (vk) {
    case VK_PRIOR:
    case VK_NEXT: {
        fle_shift_selection(g);
        // The caret's pixel position is measured in the old row, before active_row changes, and
        // used below to find the column in the new one.
        int32_t px = fld_width(g, fle_row(g, f->active_row)->text, f->active_char) + 3;
        int32_t step = vk == VK_PRIOR ? -f->visible_rows : f->visible_rows;
        // Caret row and top row move by the same step, so the caret stays at its height in the
        // view unless an end is met. With 50 rows, 10 visible, top 35 and row 42, Page Down gives
        // row 52, held to 49, and top 40.
        int32_t active = f->active_row + step, top = (f->top_row < 0 ? 0 : f->top_row) + step;
        int32_t top_max = f->row_count - f->visible_rows > 0 ? f->row_count - f->visible_rows : 0;
        if (active < 0)
            active = top = 0;
        if (active >= f->row_count)
            active = f->row_count - 1, top = top_max;
        if (top > top_max)
            top = top_max;
        if (top < 0)
            top = 0;
        f->active_row = active;
        f->top_row = top;
        const wchar_t *u = fle_row(g, active)->text;
        f->active_char = fld_chars_fitting(g, u, fld_len(u), px);
        fld_update_vscroll(g);
        fld_repaint(g);
        break;
    }
    case VK_END:
        fle_shift_selection(g);
        if (ctrl) {
            f->active_row = f->row_count - 1;
            f->top_row = f->row_count - f->visible_rows > 0 ? f->row_count - f->visible_rows : 0;
            fld_repaint(g);
            fld_update_vscroll(g);
        }
        fle_end(g);
        break;
    case VK_HOME:
        fle_shift_selection(g);
        if (ctrl) {
            f->active_row = f->top_row = 0;
            fld_repaint(g);
            fld_update_vscroll(g);
        }
        fle_home(g);
        break;
    case VK_LEFT:
    case VK_RIGHT: {
        fle_shift_selection(g);
        // In right-to-left text the arrows swap: the Right key then moves towards the start of the
        // text.
        int right = (vk == VK_RIGHT) != (fld_rtl(f) != 0);
        if (ctrl)
            vk == VK_RIGHT ? fle_word_right(g) : fle_word_left(g);
        else
            right ? fle_caret_right(g) : fle_caret_left(g);
        break;
    }
    case VK_UP:
    case VK_DOWN:
        fle_shift_selection(g);
        // The row is validated and justified before the caret leaves it. Either can change its
        // text, so the caret is clamped again before its position is measured.
        fld_validate(g);
        fld_justify(g, f->active_row);
        fle_clamp(g);
        if (!fle_row_move(g, vk == VK_UP ? -1 : 1) || !(g = fk_gadget_again(&ref)))
            return;
        f = fld(g);
        break;
    case VK_INSERT:
        if (ctrl)
            fle_copy(g, window);
        else if (fle_shift())
            fle_paste(g, window);
        // Returns at once: a paste does its own repainting and may have removed the field, so
        // nothing below may use g.
        return;
    case VK_DELETE:
        // Shift+Delete cuts, so the copy must come first, while the selection still exists.
        if (fle_shift()) {
            fle_copy(g, window);
            fle_delete_selection(g);
        } else if (!fle_delete_selection(g)) {
            fle_delete_char(g);
        }
        if ((g = fk_gadget_again(&ref)) != NULL)
            fld_caret(g);
        return;
    default: return;
    }
    // A moved caret changes the highlighted range, possibly over many rows, so the whole field is
    // repainted.
    if (f->anchor_row != -1)
        fld_repaint(g);
    fldw_show_active_row(g);
    fld_caret(g);
}

static void fle_key_pick(Gadget *g, WPARAM vk)
{
    FieldExt *f = fld(g);
    // A view-only field with a pop-up list has no row cursor to move; its arrow keys, Left and
    // Right included, step through the list's entries instead.
    int popup = f->mode == PN_MODE_VIEW_ONLY && (f->attr_word & FLD_ST_POPUP_LIST);
    switch (vk) {
    // A page keeps one row in common with the last. With 10 visible rows and row 20 current, Page
    // Up makes row 11 the top, so row 20 is then at the bottom; Page Down makes row 29 the bottom
    // and row 20 the top.
    case VK_PRIOR: fle_pick_page(g, f->active_row - f->visible_rows + 1, 1); break;
    case VK_NEXT: fle_pick_page(g, f->active_row + f->visible_rows - 1, 0); break;
    case VK_END: fle_pick_page(g, f->row_count - 1, 0); break;
    case VK_HOME: fle_pick_page(g, 0, 1); break;
    case VK_UP:
    case VK_DOWN:
        if (popup)
            fll_view_step(g, vk == VK_UP ? -1 : 1);
        else
            fle_row_step(g, vk == VK_UP ? -1 : 1);
        break;
    case VK_LEFT:
    case VK_RIGHT:
        if (popup)
            fll_view_step(g, vk == VK_LEFT ? -1 : 1);
        break;
    default: break;
    }
}

void fle_key_down(Gadget *g, HWND window, WPARAM vk, LPARAM lp)
{
    fldw_set_last(g, WM_KEYDOWN, (int)vk, 1);
    // Esc is dealt with before the enabled test below, so a disabled field still lets it through
    // to the form.
    if (vk == VK_ESCAPE) {
        /* An open pop-up list closes before the form sees the key. */
        if (fll_is_popup(g) && fll_is_open(g)) {
            FkGadgetRef ref = fk_gadget_ref(g);
            fll_alt_up(g);
            if (!(g = fk_gadget_again(&ref)))
                return;
        }
        /* The form window closes on the key press; the character that
           follows is handed on too, and the form ignores it. */
        fle_to_form(g, WM_KEYDOWN, vk, lp);
        // Sending the key may have closed the form and this field with it, so nothing is used
        // after it.
        return;
    }
    // Both key handlers index the active row without a check of their own and rely on this call.
    fle_clamp(g);
    FieldExt *f = fld(g);
    if (g->attributes & PN_NOT_ENABLED)
        return;
    if (fld_edit_mode(f))
        fle_key_edit(g, window, vk);
    else
        fle_key_pick(g, vk);
}

void fle_sys_key_down(Gadget *g, HWND window, WPARAM vk, LPARAM lp)
{
    FieldExt *f = fld(g);
    if (fll_is_popup(g) && (GetAsyncKeyState(VK_UP) & 0x8000)) {
        fll_alt_up(g);
        return;
    }
    if ((f->attr_word & FLD_ST_POPUP_LIST) && (GetAsyncKeyState(VK_DOWN) & 0x8000) && f->ladder_window &&
        IsWindow(f->ladder_window)) {
        // Alt+Down is played as a mouse click on the ladder window, so the list opens by the same
        // path as with the mouse.
        SendMessageA(f->ladder_window, WM_LBUTTONDOWN, MK_LBUTTON, 0);
        SendMessageA(f->ladder_window, WM_LBUTTONUP, 0, 0);
        return;
    }
    /* Alt combinations stay the system's (menus, closing). */
    if (g->form->window && IsWindow(g->form->window))
        SendMessageA(g->form->window, WM_SYSKEYDOWN, vk, lp);
    (void)window;
}

/* ---- Typing ---------------------------------------------------------------------------- */

static int fle_accepts(Gadget *g, wchar_t c)
{
    FieldExt *f = fld(g);
    int digit = c >= L'0' && c <= L'9';
    if (f->field_type == PN_FLD_INTEGER)
        return digit || c == L'+' || c == L'-';
    if (f->field_type == PN_FLD_REAL) {
        if (digit || c == L'+' || c == L'-')
            return 1;
        if (c == L',' || c == L'.' || c == L'E' || c == L'e')
            return !wcschr(fle_row(g, f->active_row)->text, c);
        return 0;
    }
    return 1;
}

static void fle_type(Gadget *g, wchar_t c)
{
    FieldExt *f = fld(g);
    fle_clamp(g);
    if (!fle_accepts(g, c))
        return;
    int32_t r = f->active_row;
    int wraps = fle_wraps(f);
    const wchar_t *t = fle_row(g, r)->text;
    int32_t n = fld_len(t);
    if (!wraps && f->max_chars && n >= f->max_chars - 1) {
        /* The last character falls off to make room. */
        n = f->max_chars - 1 > 0 ? f->max_chars - 1 : 0;
        if (f->active_char > n)
            f->active_char = n;
    }
    FldWide w;
    w.w = NULL;
    if (!fld_wide_room(&w, (size_t)n + 1))
        return;
    int32_t at = f->active_char;
    wmemcpy(w.w, t, (size_t)at);
    w.w[at] = c;
    wmemcpy(w.w + at + 1, t + at, (size_t)(n - at));
    int32_t len = n + 1;
    if (!wraps && f->max_chars && len > f->max_chars)
        len = f->max_chars;
    int stored = fle_store(g, r, w.w, len) == PN_SUCCESS;
    fld_wide_free(&w);
    if (!stored)
        return;
    f = fld(g);
    if (wraps) {
        // The caret steps over the new character before the reflow, so that its place in the text
        // includes it.
        f->active_char++;
        fle_reflow_keeping_caret(g);
    } else if (f->max_chars == 0 || f->active_char + 1 < f->max_chars) {
        fle_caret_right(g);
    }
    fldw_show_active_row(g);
}

/* Joins row r + 1 onto row r; 0 when the character limit refuses. */
static int fle_join(Gadget *g, int32_t r)
{
    FieldExt *f = fld(g);
    int32_t a = fle_len(g, r), b = fle_len(g, r + 1);
    // The joined length must fit the limit: with max_chars 10, rows of 6 and 5 characters stay
    // apart, and neither has been changed by then.
    if (f->max_chars && f->max_chars < a + b)
        return 0;
    FldWide w;
    w.w = NULL;
    if (!fld_wide_room(&w, (size_t)(a + b)))
        return 0;
    // Both texts are copied out before the upper row is stored and the lower one freed.
    wmemcpy(w.w, fle_row(g, r)->text, (size_t)a);
    wmemcpy(w.w + a, fle_row(g, r + 1)->text, (size_t)b);
    fle_store(g, r, w.w, a + b);
    fld_wide_free(&w);
    f = fld(g);
    f->rows[r].new_line_flag = 1;
    fle_remove_row(g, r + 1);
    fld_repaint(g);
    return 1;
}

/* Removes the character at c of the active row. */
static void fle_cut_char(Gadget *g, int32_t c)
{
    FieldExt *f = fld(g);
    int32_t r = f->active_row;
    const wchar_t *t = fle_row(g, r)->text;
    int32_t n = fld_len(t);
    // A position outside the row does nothing. The caret is not moved here; fle_backspace does
    // that itself, and for Delete it stays where it is.
    if (c < 0 || c >= n)
        return;
    FldWide w;
    w.w = NULL;
    if (!fld_wide_room(&w, (size_t)n))
        return;
    wmemcpy(w.w, t, (size_t)c);
    wmemcpy(w.w + c, t + c + 1, (size_t)(n - c - 1));
    fle_store(g, r, w.w, n - 1);
    fld_wide_free(&w);
}

static void fle_backspace(Gadget *g)
{
    FieldExt *f = fld(g);
    int32_t r = f->active_row;
    if (f->active_char > 0) {
        fle_cut_char(g, f->active_char - 1);
        // The caret moves only after the cut, which was given the position to its left, and before
        // the reflow, which reads the caret's place.
        f->active_char--;
        if (fle_wraps(f))
            fle_reflow_keeping_caret(g);
        fldw_follow(g, 0);
        return;
    }
    // There is no joining upwards from the first row, in a column, or in tail-edit mode from a row
    // other than the last.
    if (r == 0 || fld_is_column(g) || (f->mode == PN_MODE_TAIL_EDIT && r != f->row_count - 1))
        return;
    if (fle_wraps(f)) {
        if (fle_row(g, r)->new_line_flag) {
            // Clearing the flag is all it takes to merge this paragraph with the one above. The
            // reflow then finds its start further up and flows both as one.
            fle_row(g, r)->new_line_flag = 0;
        } else {
            f->active_row = r - 1;
            f->active_char = fle_len(g, r - 1);
            if (f->active_char > 0)
                fle_cut_char(g, --f->active_char);
        }
        fle_reflow_keeping_caret(g);
        fld_repaint(g);
        return;
    }
    // The upper row's old length is the seam where the caret belongs, and it is lost once the rows
    // are joined. If the join is refused, the caret stays put.
    int32_t end = fle_len(g, r - 1);
    if (fle_join(g, r - 1)) {
        f = fld(g);
        f->active_row = r - 1;
        f->active_char = end;
        fldw_follow(g, 1);
    }
}

// Inside a row it removes the character at the caret. At the end of a row it joins what follows:
// the next row, or in a wrapping field the next paragraph. The caret stays in place, and tail-edit
// mode does not join.
void fle_delete_char(Gadget *g)
{
    fle_clamp(g);
    FieldExt *f = fld(g);
    int32_t r = f->active_row;
    if (f->active_char < fle_len(g, r)) {
        fle_cut_char(g, f->active_char);
        if (fle_wraps(f))
            fle_reflow_keeping_caret(g);
        return;
    }
    if (fle_wraps(f)) {
        // Only a real paragraph end can be deleted here; at a break made by wrapping nothing
        // happens.
        if (r + 1 < f->row_count && fle_row(g, r + 1)->new_line_flag && f->mode != PN_MODE_TAIL_EDIT) {
            fle_row(g, r + 1)->new_line_flag = 0;
            fle_reflow_keeping_caret(g);
        }
        return;
    }
    if (r + 1 < f->row_count && f->mode != PN_MODE_TAIL_EDIT && !fld_is_column(g))
        fle_join(g, r);
}

/* Splits the active row at the caret into a new row after it. */
static int fle_split(Gadget *g, int move_tail, int32_t colour)
{
    FieldExt *f = fld(g);
    int32_t r = f->active_row;
    if (fle_open_row(g, r) != PN_SUCCESS)
        return 0;
    f = fld(g);
    f->rows[r + 1].row_colour = colour;
    // Without move_tail the text stays whole and the new row is empty. Moving the caret is left to
    // the caller in both cases.
    if (move_tail) {
        const wchar_t *t = fle_row(g, r)->text;
        int32_t n = fld_len(t), c = f->active_char;
        if (c < n) {
            // The tail is stored in the new row first, because t points into the upper row's text,
            // which the second call cuts off. With "abcd" and the caret at 2 the rows become "ab"
            // and "cd".
            fle_store(g, r + 1, t + c, n - c);
            fle_store(g, r, fle_row(g, r)->text, c);
        }
    }
    fld_measure_row(g, r + 1);
    // Opening the row shifted those below, so the widest row has to be found again before the
    // horizontal scroll range is set from it.
    fld_find_widest(g);
    fld_update_hscroll(g);
    fld_repaint_from(g, r);
    return 1;
}

// A wrapping field starts a new paragraph. Others validate and format the row first, then split
// it, step down, or, when no row may be added, hand Return on to the form or the next field.
// Validation and notification can remove the field, so the gadget is looked up again after them.
static void fle_return(Gadget *g, HWND window)
{
    FieldExt *f = fld(g);
    fle_clamp(g);
    int32_t start = f->active_row;
    FkGadgetRef ref = fk_gadget_ref(g);
    if (fle_wraps(f)) {
        // A field that cannot scroll and whose rows just fill its height gets no new row; the
        // caret only returns to the start of its row.
        if ((f->attr_word & FLD_ST_VSCROLL) || f->row_count != f->visible_rows) {
            if (f->max_rows && f->row_count >= f->max_rows)
                return;
            if (!fle_split(g, 1, 0))
                return;
            f = fld(g);
            f->rows[start + 1].select_flag = 0;
            // The flag must be set before the reflow, or the new row would flow back into the
            // paragraph it was split from. Only the part from the new row on is flowed.
            f->rows[start + 1].new_line_flag = 1;
            f->active_row = start + 1;
            f->active_char = 0;
            fld_reflow(g, start + 1);
        } else {
            f->active_char = 0;
        }
        fldw_follow(g, 0);
        fldw_show_active_row(g);
        return;
    }
    int one_row = f->visible_rows == 1;
    int refused = fld_validate(g) != 0;
    if (!(g = fk_gadget_again(&ref)))
        return;
    f = fld(g);
    // A refused row is neither formatted nor split, and the caret stays on it; the code after this
    // block runs in both cases.
    if (!refused) {
        if (f->field_type != PN_FLD_TEXT && f->format && *f->format) {
            // A numeric row with a format is read as a number and set again as a value. atof gives
            // 0 for text that does not start with a number.
            char buf[64];
            fld_narrow(fle_row(g, start)->text, fle_len(g, start), buf, sizeof buf, 0);
            fld_set_value_row(g, start, atof(buf), fle_row(g, start)->select_flag);
            if (!(g = fk_gadget_again(&ref)))
                return;
            f = fld(g);
        }
        fld_justify(g, start);
        if (fld_is_column(g)) {
            mcf_return(g); /* the multi-column field moves between its columns */
            return;
        }
        if (f->max_rows && f->row_count >= f->max_rows &&
            !(f->mode == PN_MODE_TAIL_EDIT && start + 1 < f->row_count)) {
            HWND form_window = g->form->window;
            if (one_row && !(f->attr_word & FLD_ST_VSCROLL) && !(f->attr_word & FLD_ST_SKIP_WHEN_FULL)) {
                // A full single-row field behaves like a plain entry line: the form gets the focus
                // and the Return key, as if it had been pressed there.
                SetFocus(form_window);
                SendMessageA(form_window, WM_KEYDOWN, VK_RETURN, 0);
            } else if ((f->attr_word & FLD_ST_SKIP_WHEN_FULL) && !(f->attr_word & FLD_ST_VSCROLL)) {
                fk_focus_move(g, 0);
            } else if (one_row && ((g->form->notification_routine && (f->attr_word & FLD_ST_ROW_NOTIFY)) ||
                                   !(g->attributes & PN_NO_NOTIFY))) {
                fld_notify(g, start);
            }
            return;
        }
        if (f->mode == PN_MODE_TAIL_EDIT && start + 1 < f->row_count) {
            if (!fle_row_move(g, 1) || !(g = fk_gadget_again(&ref)))
                return;
            f = fld(g);
        } else {
            // The tail moves down only in left-justified text. Without horizontal scrolling it
            // also stays when the caret is on the last visible position: with visible_chars 20 and
            // the caret at 19, Return leaves the row whole and opens an empty one.
            int move = f->field_type == PN_FLD_TEXT && g->justification == 0 &&
                       ((f->attr_word & FLD_ST_HSCROLL) || f->active_char != f->visible_chars - 1);
            if (!fle_split(g, move, fle_row(g, start)->row_colour))
                return;
            f = fld(g);
            f->active_row = start + 1;
            f->active_char = 0;
            fldw_follow(g, 0);
        }
    }
    if (one_row && (f->attr_word & FLD_ST_ROW_NOTIFY) && g->form->notification_routine) {
        if (!fld_notify(g, start) || !(g = fk_gadget_again(&ref)))
            return;
    }
    fldw_show_active_row(g);
    (void)window;
}

/* ---- WM_CHAR ---------------------------------------------------------------------------- */

static int fle_lead_byte = -1;

// Settles the character first, then treats it by mode: a disabled field passes on just Tab and
// Esc, a pick field handles its list and the space bar, an edit field handles the clipboard, the
// editing keys and typing.
void fle_char(Gadget *g, HWND window, WPARAM ch, LPARAM lp)
{
    FieldExt *f = fld(g);
    /* A double-byte character comes as two messages. */
    unsigned code = (unsigned)ch;
    wchar_t c = (wchar_t)code;
    if (code < 256 && code >= 128) {
        char bytes[2];
        int n = 0;
        if (fle_lead_byte >= 0) {
            bytes[n++] = (char)fle_lead_byte;
            fle_lead_byte = -1;
        } else if (IsDBCSLeadByte((BYTE)code)) {
            fle_lead_byte = (int)code;
            return;
        }
        bytes[n++] = (char)code;
        wchar_t wc;
        // If the bytes do not convert, c keeps the plain code of the message.
        if (mbtowc(&wc, bytes, (size_t)n) > 0)
            c = wc;
    }
    fldw_set_last(g, WM_CHAR, (int)c, 1);
    if (g->attributes & PN_NOT_ENABLED) {
        if (c == 9 || c == 27)
            fle_to_form(g, WM_CHAR, ch, lp);
        return;
    }
    fle_clamp(g);
    f = fld(g);
    FkGadgetRef ref = fk_gadget_ref(g);
    if (!fld_edit_mode(f)) {
        if (c == 27 && fll_is_popup(g) && fll_is_open(g)) {
            fll_alt_up(g);
            if (!(g = fk_gadget_again(&ref)))
                return;
        }
        if (c == 13 && fll_is_popup(g)) {
            fll_return(g);
            return;
        }
        if (c == 9 || c == 27)
            fle_to_form(g, WM_CHAR, ch, lp);
        else if (c == L' ' && f->mode == PN_MODE_PICK_MANY && !(f->attr_word & FLD_ST_SPIN_ROWS)) {
            int32_t r = f->active_row;
            if (f->rows[r].select_flag & 1) {
                fldw_deselect_row(g, r);
                f->selected_row = -1;
            } else {
                fldw_select_row(g, r);
            }
            if ((f->attr_word & FLD_ST_ROW_NOTIFY) || !(g->attributes & PN_NO_NOTIFY))
                fldw_row_pick(g, r);
        }
        return;
    }
    switch (c) {
    // Windows delivers Ctrl with a letter as the letter's number in the alphabet: 3 is Ctrl+C, 22
    // Ctrl+V and 24 Ctrl+X.
    case 3: fle_copy(g, window); return;
    case 22:
        // The selection goes first, so that the pasted text takes its place at the caret.
        fle_delete_selection(g);
        fle_paste(g, window);
        return;
    case 24:
        fle_copy(g, window);
        fle_delete_selection(g);
        f->anchor_row = -1;
        fld_caret(g);
        return;
    case 8:
        // With a selection, Backspace deletes just that and not the character before it as well.
        if (!fle_delete_selection(g))
            fle_backspace(g);
        break;
    case 9:
        fld_validate(g);
        if (!(g = fk_gadget_again(&ref)))
            return;
        // A column reports its row through its table's setting before the form sees the Tab, since
        // the form may then move the focus away.
        if (fld_is_column(g) && !(fld_table_of(g)->attributes & PN_NO_NOTIFY)) {
            if (!fld_notify(g, fld(g)->active_row) || !(g = fk_gadget_again(&ref)))
                return;
        }
        fle_to_form(g, WM_CHAR, ch, lp);
        return;
    case 13:
        // Return only drops the selection; unlike typing, it does not delete the selected text.
        fld_clear_selection(g);
        fle_return(g, window);
        break;
    case 27: fle_to_form(g, WM_CHAR, ch, lp); return;
    default:
        // Control characters without a case of their own are ignored and leave the selection
        // alone.
        if (c < 32)
            return;
        fle_delete_selection(g);
        fle_type(g, c);
        break;
    }
    // Return can end in the field's removal, so the common ending first makes sure that the gadget
    // still exists.
    if ((g = fk_gadget_again(&ref)) != NULL) {
        fle_clamp(g);
        fldw_show_active_row(g);
        fld_caret(g);
    }
}
