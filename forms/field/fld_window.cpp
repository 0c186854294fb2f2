/*
 * fld_window.cpp - the field's window: double-buffered painting of the
 * visible rows, the caret, pixels to rows and characters, mouse presses,
 * drags with auto-scroll, double clicks, row selection, entering and
 * leaving.  Keys go to the editing layer (fld_edit.cpp).  Every call that
 * may run the application is followed by a fresh lookup of the gadget.
 */
#include <string.h>

#include "fld_window.h"
#include "fld_list.h"
#include "fld_multicol.h"
#include "../core/fk_window.h"

/* ---- Shared paint bitmap ---------------------------------------------------- */

/* The bitmap lives selected in one memory context of its own, made with it
   and released with it at PN_exit: making a context for every paint costs
   more than drawing a column's rows. */
static HBITMAP fldw_bitmap;
static int fldw_bitmap_w, fldw_bitmap_h;
static HDC fldw_memory;
static HGDIOBJ fldw_memory_first; /* the bitmap the context came with */

/* The memory context with a bitmap of at least w x h; NULL when none can
   be made. */
static HDC fldw_paint_context(int w, int h)
{
    if (!fldw_memory) {
        // The context is made at the first paint and kept. Later paints only check whether its
        // bitmap is large enough.
        fldw_memory = CreateCompatibleDC(NULL);
        if (!fldw_memory)
            return NULL;
        fldw_memory_first = NULL;
    }
    if (fldw_bitmap && w <= fldw_bitmap_w && h <= fldw_bitmap_h)
        return fldw_memory;
    // Only the side that is too small grows, with 50 pixels to spare. With 250 x 80 on record, a
    // request for 300 x 60 leads to 350 x 80, so a field that grows a little does not need a new
    // bitmap each time.
    if (w > fldw_bitmap_w)
        fldw_bitmap_w = w + 50;
    if (h > fldw_bitmap_h)
        fldw_bitmap_h = h + 50;
    HDC screen = GetDC(NULL);
    // The screen's context is used here because a bitmap made from a fresh memory context would be
    // monochrome.
    HBITMAP bigger = CreateCompatibleBitmap(screen, fldw_bitmap_w, fldw_bitmap_h);
    ReleaseDC(NULL, screen);
    if (!bigger)
        return fldw_bitmap ? fldw_memory : NULL;
    // The first time, the object handed back is the context's own bitmap, kept for the release.
    // Later it is the previous shared bitmap, which can be deleted now that it is no longer
    // selected.
    HGDIOBJ old = SelectObject(fldw_memory, bigger);
    if (fldw_bitmap)
        DeleteObject(fldw_bitmap);
    else
        fldw_memory_first = old;
    fldw_bitmap = bigger;
    return fldw_memory;
}

// The context gets its first bitmap back before it is deleted, so that the shared bitmap is
// selected nowhere when its turn comes. The cleared variables let a later paint start again from
// nothing.
void fldw_release_shared(void)
{
    if (fldw_memory) {
        if (fldw_memory_first)
            SelectObject(fldw_memory, fldw_memory_first);
        DeleteDC(fldw_memory);
    }
    if (fldw_bitmap)
        DeleteObject(fldw_bitmap);
    fldw_memory = NULL;
    fldw_memory_first = NULL;
    fldw_bitmap = NULL;
    fldw_bitmap_w = fldw_bitmap_h = 0;
}

/* ---- The gadget behind a window ------------------------------------------ */

static Gadget *fldw_gadget_of(HWND window)
{
    // The stored pointer counts only if the gadget names this same window, is a field and belongs
    // to a form. Otherwise the window is treated as unbound.
    Gadget *g = (Gadget *)GetWindowLongPtrA(window, GWLP_USERDATA);
    if (!g || g->window != window || g->type != PN_FIELD || !g->form)
        return NULL;
    return g;
}

// Records the event for the application to look at. The mouse handlers in this file pass key 0 and
// kind 3.
void fldw_set_last(Gadget *g, UINT message, int key, int kind)
{
    fk_events.last.message = message;
    fk_events.last.key = key;
    fk_events.last.form = g->form;
    fk_events.last.label = fld_event_label(g);
    fk_events.last.kind = kind;
}

static int fldw_has_focus(Gadget *g)
{
    return g->window && GetFocus() == g->window;
}

static int fldw_width(Gadget *g) { return fk_clamp_int(fld_w(g)); }
static int fldw_height(Gadget *g) { return fk_clamp_int(fld_h(g)); }

/* ---- Window creation and the seam --------------------------------------------- */

int fldw_make(Gadget *g)
{
    Form *form = g->form;
    if (!form || !form->window || !IsWindow(form->window))
        return PN_SUCCESS; /* made when the form gets its window */
    FieldExt *f = fld(g);
    if (g->window && IsWindow(g->window)) {
        // The binding is cleared first, so messages sent while the old window is being destroyed
        // find no gadget and end in fldw_unbound.
        SetWindowLongPtrA(g->window, GWLP_USERDATA, 0);
        DestroyWindow(g->window);
    }
    g->window = NULL;
    /* A pop-up list starts hidden. */
    int popup_list = (f->attr_word & FLD_ST_IS_LIST) && (g->default_attributes & PN_NOT_DISPLAYED);
    HMENU id = popup_list ? NULL : (HMENU)(intptr_t)g->label;
    FkGadgetRef ref = fk_gadget_ref(g);
    HWND w = CreateWindowExA(0, FLD_CLASS_NAME, "", WS_CHILD, fk_clamp_int(g->x_low), fk_clamp_int(g->y_low),
                             fldw_width(g), fldw_height(g), form->window, id, fk_module(), NULL);
    if (!w)
        return PN_WINDOW_CREATE_FAILED;
    // Creating a window sends messages before the call returns, so the gadget is looked up again.
    // If it went, the new window has no owner and is destroyed at once.
    if (!(g = fk_gadget_again(&ref))) {
        DestroyWindow(w);
        return PN_SUCCESS;
    }
    // The window handle and the pointer sent with WM_USER must agree, because fldw_gadget_of
    // checks one against the other. Until both are set, messages are handled as unbound.
    g->window = w;
    SendMessageA(w, WM_USER, 0, (LPARAM)g);
    Gadget *table = fld_table_of(g);
    // A column is created as a child of the form and then moved under its table's window, if the
    // table already has one.
    if (table && table->window && IsWindow(table->window))
        SetParent(w, table->window);
    return PN_SUCCESS;
}

/* While positive, repaint requests only invalidate (a paste fed in
   character by character paints once, at its end). */
static int fldw_updates_held;

// Holds are counted, so they can be nested, and each hold needs its own release. Releasing does
// not paint by itself.
void fldw_hold_updates(int hold)
{
    fldw_updates_held += hold ? 1 : -1;
}

// Repaints rows first to last, or the whole window when last is negative. With a text height of 16
// and top row 10, row 12 covers y from 33 to 49. The one pixel added is the frame.
void fldw_repaint(Gadget *g, int32_t first, int32_t last)
{
    if (!g->window || !IsWindow(g->window))
        return;
    FieldExt *f = fld(g);
    if (last < 0) {
        InvalidateRect(g->window, NULL, FALSE);
    } else {
        int top = (first - f->top_row) * g->text_height + 1;
        int bottom = (last - f->top_row + 1) * g->text_height + 1;
        /* The last row of the view takes the empty area below it along. */
        if (last >= f->top_row + f->visible_rows - 1)
            bottom = fldw_height(g);
        RECT r = {1, top, fldw_width(g) - 1, bottom};
        InvalidateRect(g->window, &r, FALSE);
    }
    // UpdateWindow paints before it returns, so callers must have the field's state complete
    // before they ask for a repaint.
    if (!fldw_updates_held)
        UpdateWindow(g->window);
}

// Gives the caret's x from the width of the text before it, less the scrolled part. With offset 3,
// text width 8 and 40 pixels of text before the caret, x is 2 - 24 + 40 = 18. In a right-to-left
// field 200 wide this is mirrored to 182. A caret beyond the row's end counts as standing at the
// end.
static int32_t fldw_caret_x(Gadget *g)
{
    FieldExt *f = fld(g);
    int32_t x = 2 - f->column_offset * g->text_width;
    if (f->active_row >= 0 && f->active_row < f->row_count) {
        const wchar_t *t = f->rows[f->active_row].text;
        int32_t n = fld_len(t);
        x += fld_width(g, t, f->active_char < n ? f->active_char : n);
    }
    return fld_rtl(f) ? fldw_width(g) - x : x;
}

void fldw_place_caret(Gadget *g)
{
    if (!fldw_has_focus(g))
        return;
    FieldExt *f = fld(g);
    SetCaretPos(fldw_caret_x(g), (f->active_row - f->top_row) * g->text_height + 1);
    // Windows counts hides and shows, so the flag makes sure that one ShowCaret answers one
    // HideCaret. Without it a single show might not bring the caret back.
    if (f->attr_word & FLD_ST_CARET_HIDDEN) {
        ShowCaret(g->window);
        f->attr_word &= ~FLD_ST_CARET_HIDDEN;
    }
}

/* ---- Painting --------------------------------------------------------------- */

/* The field's normal background, matched on the display context dc. */
static COLORREF fldw_background(Gadget *g, HDC dc)
{
    if (fk_lib.platform_kind == 2)
        return fk_translate_color_on(dc, 31);
    return fk_translate_color_on(dc, g->form->background_colour);
}

// The state of one paint, passed through the drawing helpers. The text and back colours change
// from row to row, while the looked-up colours below them are kept for the whole paint.
struct FldPaint {
    HDC dc;
    Gadget *g;
    FieldExt *f;
    int x_start, width;
    COLORREF back, text;
    HBRUSH highlight;
    int disabled;
    /* Colours looked up once a paint: a colour code can cost a screen
       device context each time. */
    HDC screen_dc;            /* the paint's display context: colours are matched on it */
    COLORREF field_back;      /* the normal background */
    COLORREF off_text;        /* text in the gadget's off colour (or greyed) */
    int32_t row_code;         /* the last row colour code looked up, -1 none */
    COLORREF row_text;
};

/* The text colour of a row with colour code `code` (0: the off colour). */
static COLORREF fldw_row_text(FldPaint *p, int32_t code)
{
    if (p->disabled || code == 0 || code == p->g->off_colour)
        return p->off_text;
    // One remembered code is enough when neighbouring rows share a colour. The lookup runs again
    // only when the code changes.
    if (code != p->row_code) {
        p->row_code = code;
        p->row_text = fk_translate_color_on(p->screen_dc, code);
    }
    return p->row_text;
}

/* Draws n characters of s at x (reversed first when asked); returns the
   pixel width. */
static int fldw_out(FldPaint *p, int x, int y, const wchar_t *s, int32_t n, int reversed, int measure_only)
{
    if (n <= 0)
        return 0;
    FldWide tmp;
    tmp.w = NULL;
    tmp.n = 0;
    const wchar_t *t = s;
    // Right-to-left text is turned round in a temporary copy, so that "abc" goes out as "cba". If
    // there is no room for the copy, nothing is drawn and the width is 0.
    if (reversed) {
        wchar_t *r = fld_wide_room(&tmp, (size_t)n);
        if (!r)
            return 0;
        for (int32_t i = 0; i < n; i++)
            r[i] = s[n - 1 - i];
        r[n] = 0;
        t = r;
    }
    int w = fld_width(p->g, t, n);
    if (!measure_only) {
        // Platform kind 0 draws the wide text directly. Other kinds convert it into the 512-byte
        // buffer, and the count handed to TextOutA stays at 511 or less.
        if (fk_lib.platform_kind == 0) {
            TextOutW(p->dc, x, y, t, n);
        } else {
            char small[512];
            int32_t bytes = fld_narrow(t, n, small, sizeof small, 0);
            TextOutA(p->dc, x, y, small, bytes < (int32_t)sizeof small ? bytes : (int32_t)sizeof small - 1);
        }
    }
    fld_wide_free(&tmp);
    return w;
}

// Draws one run and moves the edge on for the next. From x 1, runs of 30 and 20 pixels take the
// left edge to 31 and then 51. Right to left in a width of 200, the right edge goes from 199 to
// 169 and then 149. An empty run changes nothing, so callers need not test for one.
static void fldw_piece(FldPaint *p, int *x, int y, const wchar_t *s, int32_t n, int selected, int *rtl_right)
{
    if (n <= 0)
        return;
    int rtl = fld_rtl(p->f);
    // The run is measured before it is drawn, because a right-to-left run needs its width to find
    // its left edge, and the highlight is filled behind the text first.
    int w = fldw_out(p, 0, 0, s, n, rtl, 1);
    int at = rtl ? *rtl_right - w : *x;
    if (selected) {
        RECT r = {at, y, at + w, y + p->g->text_height};
        FillRect(p->dc, &r, p->highlight);
        SetTextColor(p->dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        SetBkColor(p->dc, GetSysColor(COLOR_HIGHLIGHT));
    } else {
        SetTextColor(p->dc, p->text);
        SetBkColor(p->dc, p->back);
    }
    fldw_out(p, at, y, s, n, rtl, 0);
    if (rtl)
        *rtl_right = at;
    else
        *x = at + w;
}

static void fldw_draw_rows(FldPaint *p, int focused)
{
    Gadget *g = p->g;
    FieldExt *f = p->f;
    if (!g->form->displayed || (g->attributes & PN_NOT_DISPLAYED))
        return;
    // A scrolled view starts its rows left of the window. With offset 3 and text width 8 the start
    // is 1 - 24 = -23, and the clip region cuts off what lies outside the frame.
    p->x_start = f->column_offset ? 1 - f->column_offset * g->text_width : 1;
    HRGN clip = CreateRectRgn(1, 1, p->width - 1, fldw_height(g) - 1);
    SelectClipRgn(p->dc, clip);
    // SelectClipRgn works with a copy of the region, so the region can be deleted straight away.
    DeleteObject(clip);
    p->highlight = GetSysColorBrush(p->disabled ? COLOR_GRAYTEXT : COLOR_HIGHLIGHT);
    if (f->top_row < 0)
        f->top_row = 0;
    int has_selection = f->anchor_row != -1 && f->anchor_row < f->row_count;
    int32_t r1 = f->anchor_row, c1 = f->anchor_char, r2 = f->active_row, c2 = f->active_char;
    // The anchor may lie after the caret when the user selected backwards. The swap puts the
    // earlier end in r1 and c1 without touching the field's own values.
    if (r1 > r2 || (r1 == r2 && c1 > c2)) {
        int32_t t = r1;
        r1 = r2, r2 = t;
        t = c1, c1 = c2, c2 = t;
    }
    int list = (f->attr_word & FLD_ST_IS_LIST) != 0;
    int spin = (f->attr_word & FLD_ST_SPIN_ROWS) != 0;
    SetBkMode(p->dc, OPAQUE);
    for (int32_t i = 0; i < f->visible_rows; i++) {
        int32_t r = f->top_row + i;
        if (r >= f->row_count)
            break;
        int y = 1 + i * g->text_height;
        FieldRow *row = &f->rows[r];
        int32_t n = fld_len(row->text);
        // An empty row has no text to draw. In view-only mode it still goes on, because its
        // highlight bar is filled while the field has the focus.
        if (n == 0 && f->mode != PN_MODE_VIEW_ONLY)
            continue;
        COLORREF normal_text = fldw_row_text(p, row->row_colour);
        COLORREF normal_back = p->field_back;
        int row_selected = 0;
        // In the pick modes, bit 0 of the row's flag decides the highlight, but a field with spin
        // rows does not show it. In view-only mode the highlight stands for the focus.
        if (fld_pick_mode(f))
            row_selected = (row->select_flag & 1) && !spin;
        else if (f->mode == PN_MODE_VIEW_ONLY)
            row_selected = focused;
        if (row_selected) {
            RECT rr = {1, y, p->width, y + g->text_height};
            FillRect(p->dc, &rr, p->highlight);
            p->text = GetSysColor(COLOR_HIGHLIGHTTEXT);
            p->back = GetSysColor(p->disabled && f->mode != PN_MODE_VIEW_ONLY ? COLOR_GRAYTEXT : COLOR_HIGHLIGHT);
        } else {
            p->text = normal_text;
            p->back = normal_back;
        }
        int x = p->x_start;
        int right = p->width - p->x_start;
        // A row in the selection is drawn as text before, inside and after it. For a selection
        // from row 2, character 3, to row 4, character 5, row 2 is marked from 3 to its end, row 3
        // entirely and row 4 up to 5.
        if (has_selection && r >= r1 && r <= r2) {
            int32_t s = r == r1 ? c1 : 0, e = r == r2 ? c2 : n;
            // Both ends are cut to the row's length, and the end never comes before the start, so
            // none of the three runs reads past the text.
            if (s > n)
                s = n;
            if (e > n)
                e = n;
            if (e < s)
                e = s;
            p->text = normal_text;
            p->back = normal_back;
            fldw_piece(p, &x, y, row->text, s, 0, &right);
            fldw_piece(p, &x, y, row->text + s, e - s, 1, &right);
            fldw_piece(p, &x, y, row->text + e, n - e, 0, &right);
        } else {
            fldw_piece(p, &x, y, row->text, n, 0, &right);
        }
        if (focused && !list && !spin) {
            // The focus frame marks the active row when many can be picked, the selected row when
            // one can, and the row of a view-only field with a pop-up list.
            int mark = (f->mode == PN_MODE_PICK_MANY && r == f->active_row) ||
                       (f->mode == PN_MODE_PICK_ONE && row->select_flag == 1) ||
                       (f->mode == PN_MODE_VIEW_ONLY && (f->attr_word & FLD_ST_POPUP_LIST));
            if (mark) {
                RECT fr = {1, y + 1, p->width - 1, y + g->text_height};
                SetTextColor(p->dc, RGB(0, 0, 0));
                SetBkColor(p->dc, RGB(255, 255, 255));
                DrawFocusRect(p->dc, &fr);
            }
        }
    }
    if (focused && spin) {
        RECT fr = {1, 1, p->width - 1, fldw_height(g) - 1};
        DrawFocusRect(p->dc, &fr);
    }
    // The clip is taken off again because the frame is drawn next, outside the clipped area, and
    // because other fields paint through the same context.
    SelectClipRgn(p->dc, NULL);
}

static void fldw_paint(Gadget *g, HWND window)
{
    PAINTSTRUCT ps;
    HDC wdc = BeginPaint(window, &ps);
    FieldExt *f = fld(g);
    int w = fldw_width(g), h = fldw_height(g);
    HDC dc = fldw_paint_context(w, h);
    // EndPaint is needed even when nothing can be drawn. Without it the area stays invalid and
    // Windows keeps sending WM_PAINT.
    if (!dc) {
        EndPaint(window, &ps);
        return;
    }
    int focused = fldw_has_focus(g);
    // The caret is hidden while the picture is copied over it and shown again at the end, so the
    // hide count comes out unchanged.
    if (focused)
        HideCaret(window);
    // The context is on record in the field only during the paint and is cleared below before the
    // paint ends.
    f->paint_dc = dc;
    FldPaint p;
    memset(&p, 0, sizeof p);
    p.dc = dc;
    p.g = g;
    p.f = f;
    p.width = w;
    p.disabled = (g->attributes & PN_NOT_ENABLED) != 0;
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(p.disabled ? COLOR_GRAYTEXT : COLOR_WINDOWFRAME));
    p.screen_dc = wdc;
    p.field_back = fldw_background(g, wdc);
    p.off_text = p.disabled ? GetSysColor(COLOR_GRAYTEXT) : fk_translate_color_on(wdc, g->off_colour);
    p.row_code = -1;
    COLORREF back = f->mode == PN_MODE_VIEW_ONLY && focused ? GetSysColor(COLOR_HIGHLIGHT) : p.field_back;
    HBRUSH brush = CreateSolidBrush(back);
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, brush);
    HGDIOBJ old_pen = SelectObject(dc, pen);
    // The hollow brush makes Rectangle draw the border alone. With a solid brush, the second
    // Rectangle would paint over the rows.
    HGDIOBJ old_brush = SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
    Rectangle(dc, 0, 0, client.right, client.bottom);
    HGDIOBJ old_font = SelectObject(dc, fld_font(g));
    if (!(f->attr_word & FLD_ST_HIDDEN_TEXT))
        fldw_draw_rows(&p, focused);
    Rectangle(dc, 0, 0, client.right, client.bottom);
    BitBlt(wdc, 0, 0, w, h, dc, 0, 0, SRCCOPY);
    // The old objects go back before the pen and brush are deleted, as GDI does not allow deleting
    // a selected one. The context also outlives this paint and must not keep them.
    SelectObject(dc, old_font);
    SelectObject(dc, old_brush);
    SelectObject(dc, old_pen);
    DeleteObject(pen);
    DeleteObject(brush);
    f->paint_dc = NULL;
    if (focused)
        ShowCaret(window);
    EndPaint(window, &ps);
}

/* ---- Point mapping and horizontal follow ------------------------------------------ */

int32_t fldw_row_at(Gadget *g, int y)
{
    // Turns a y into a row, held within the visible and existing rows. With text height 16 and top
    // row 10, y 40 gives slot 39 / 16 = 2 and so row 12. If only 11 rows exist, the slot drops to
    // 0 and the result is row 10. A field without rows still yields its top row, so callers check
    // the range before they index.
    FieldExt *f = fld(g);
    if (y <= 0)
        y = 1;
    int32_t slot = g->text_height > 0 ? (y - 1) / g->text_height : 0;
    if (slot > f->visible_rows - 1)
        slot = f->visible_rows - 1;
    if (slot > f->row_count - f->top_row - 1)
        slot = f->row_count - f->top_row - 1;
    if (slot < 0)
        slot = 0;
    return f->top_row + slot;
}

int32_t fldw_char_at(Gadget *g, int32_t r, int x)
{
    // Turns an x into a character position by adding the scrolled part. With offset 3 and text
    // width 8, x 20 becomes 43, and characters are counted up to a width of 42. Right-to-left
    // fields measure from the right edge. A row out of range gives 0.
    FieldExt *f = fld(g);
    if (r < 0 || r >= f->row_count)
        return 0;
    int32_t xp = fld_rtl(f) ? fldw_width(g) + f->column_offset * g->text_width - x + 1
                            : x + f->column_offset * g->text_width - 1;
    if (xp <= 0)
        return 0;
    const wchar_t *t = f->rows[r].text;
    /* Characters whose cumulative width stays below x'. */
    return fld_chars_fitting(g, t, fld_len(t), xp - 1);
}

void fldw_follow(Gadget *g, int to_end)
{
    FieldExt *f = fld(g);
    if (f->active_row < 0 || f->active_row >= f->row_count || g->text_width <= 0)
        return;
    const wchar_t *t = f->rows[f->active_row].text;
    int32_t n = fld_len(t);
    int32_t c = f->active_char < n ? f->active_char : n;
    int32_t width = fldw_width(g);
    int32_t w = c ? fld_width(g, t, c) + 1 : 0;
    int32_t left = f->column_offset * g->text_width;
    // The caret is already in view, so the offset stays and nothing is repainted.
    if (left <= w && w < left + width - 2)
        return;
    int32_t old = f->column_offset;
    // A caret left of the view brings the offset back to the last whole step before it. With w 20
    // and text width 8, the offset becomes 2.
    if (w < left) {
        f->column_offset = w / g->text_width;
    } else {
        // The character after the caret is brought into view too, unless the caret is at the row's
        // end or the caller asks for the end alone.
        int32_t wp = fld_width(g, t, to_end || c >= n ? c : c + 1);
        // With width 100, text width 8 and wp 128, the offset becomes (128 - 98 + 6) / 8 = 4. The
        // 6 extra pixels move the view a little further than strictly needed.
        f->column_offset = wp > width - 2 ? (wp - (width - 2) + 6) / g->text_width : 0;
        /* The rounding can leave a caret at the row end on the view's last
           pixel, outside it: one step more. */
        while (w >= f->column_offset * g->text_width + width - 2 && f->column_offset <= w / g->text_width)
            f->column_offset++;
    }
    if (f->column_offset != old) {
        fld_repaint(g);
        fld_update_hscroll(g);
    }
}

/* ---- Rows and selections ---------------------------------------------------------- */

void fldw_ensure_row(Gadget *g)
{
    // An empty field gets its first row here, so that the press or focus that follows has a row 0
    // to stand on. If no room can be reserved, the field stays empty and later range checks must
    // hold.
    auto one = [](Gadget *c) {
        if (fld(c)->row_count == 0 && fld_reserve(c, 1) == PN_SUCCESS)
            fld_measure_row(c, 0);
    };
    fld_each_column(g, one);
}

void fld_clear_selection(Gadget *g)
{
    FieldExt *f = fld(g);
    if (f->anchor_row == -1)
        return;
    int32_t a = f->anchor_row, b = f->active_row;
    // An anchor row of -1 means no selection. It is set before the repaint, which may draw at once
    // and would otherwise show the old highlight again.
    f->anchor_row = -1;
    if (a == b)
        fld_repaint_row(g, a);
    else
        fld_repaint_from(g, a < b ? a : b);
}

// Marks the row in this field alone and remembers it as the selected one. A row out of range is
// ignored.
static void fldw_select_one(Gadget *g, int32_t r)
{
    FieldExt *f = fld(g);
    if (r < 0 || r >= f->row_count)
        return;
    f->rows[r].select_flag = 1;
    f->selected_row = r;
    if (fld_pick_mode(f))
        fld_repaint_row(g, r);
}

// Clears only the row's flag. The selected row number is left as it was, so callers that need it
// changed set it themselves.
static void fldw_deselect_one(Gadget *g, int32_t r)
{
    FieldExt *f = fld(g);
    if (r < 0 || r >= f->row_count)
        return;
    f->rows[r].select_flag = 0;
    if (fld_pick_mode(f))
        fld_repaint_row(g, r);
}

/* A column's selection spreads over its table's columns with the table's
   row selection bit. */
void fldw_select_row(Gadget *g, int32_t r)
{
    fldw_select_one(g, r);
    mcf_spread_selection(g, r, 1);
    // Data is passed on only once the whole table row carries the selection. Deselecting a row
    // passes nothing on.
    fk_pass_data_on(g);
}

void fldw_deselect_row(Gadget *g, int32_t r)
{
    fldw_deselect_one(g, r);
    mcf_spread_selection(g, r, 0);
}

int fldw_row_pick(Gadget *g, int32_t r)
{
    // Chooses who hears of a picked row. A column reports its active row rather than r, or returns
    // 1 without a call when it has no rows. A list goes through its own routine, and a plain field
    // notifies directly.
    FieldExt *f = fld(g);
    if (fld_is_column(g))
        return f->row_count ? fld_notify(g, f->active_row) : 1;
    if (f->attr_word & FLD_ST_IS_LIST)
        return fll_row_pick(g, r);
    return fld_notify(g, r);
}

void fldw_show_active_row(Gadget *g)
{
    // Moves the view just far enough to hold the active row. With 5 visible rows and top row 0,
    // active row 7 makes the top row 7 - 5 + 1 = 3.
    FieldExt *f = fld(g);
    int32_t old = f->top_row;
    if (f->active_row < f->top_row)
        f->top_row = f->active_row;
    else if (f->active_row >= f->top_row + f->visible_rows)
        f->top_row = f->active_row - f->visible_rows + 1;
    if (f->top_row < 0)
        f->top_row = 0;
    if (f->top_row != old) {
        fld_update_vscroll(g);
        fld_repaint(g);
    }
}

/* Moves the caret to the point (client coordinates). */
static void fldw_caret_to(Gadget *g, int x, int y)
{
    FieldExt *f = fld(g);
    Gadget *table = fld_table_of(g);
    if (table) {
        MultiColExt *m = fk_ext<MultiColExt>(table);
        for (int i = 0; i < m->column_count; i++)
            if (fld_column(table, i) == g && m->active_column != i) {
                // The previous column is recorded only when the active one really changes, so
                // repeated calls within one column, as during a drag, leave it alone.
                m->previous_active_column = m->active_column;
                m->active_column = i;
            }
    }
    f->active_row = fldw_row_at(g, y);
    f->active_char = fldw_char_at(g, f->active_row, x);
    int32_t old = f->column_offset;
    fldw_follow(g, 0);
    if (f->column_offset != old)
        fld_caret(g);
    if (table) {
        int32_t row = f->active_row, top = f->top_row;
        // The other columns take over the row and the top row. A column too short for the row
        // keeps its own active row but still scrolls along.
        fld_each_column(g, [row, top](Gadget *c) {
            fld(c)->active_row = row < fld(c)->row_count ? row : fld(c)->active_row;
            fld(c)->top_row = top;
        });
    }
}

/* ---- Mouse ---------------------------------------------------------------------------- */

static int fldw_button_down(void)
{
    // GetAsyncKeyState reports the physical buttons, so with swapped buttons the right one has to
    // be asked. Bit 0x8000 means it is down now.
    return (GetAsyncKeyState(GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON) & 0x8000) != 0;
}

/* Notification with bit 0x400000 set: the getters report the saved caret. */
static int fldw_press_notify(Gadget *g, int32_t r)
{
    FkGadgetRef ref = fk_gadget_ref(g);
    fld(g)->attr_word |= FLD_ST_PRESS_NOTIFY;
    int alive = fld_notify(g, r);
    // The flag must come off after the notification, but only if the field is still there. A
    // result of 0 tells the caller to stop using it.
    if (!(g = fk_gadget_again(&ref)))
        return 0;
    fld(g)->attr_word &= ~FLD_ST_PRESS_NOTIFY;
    return alive;
}

/* The mouse row selection of the pick modes; 0 when the field went. */
static int fldw_mouse_rows(Gadget *g, HWND window, int x, int y)
{
    // With many picks allowed, a press toggles the row and notifies at once. With a single pick,
    // the old row is released and the new one taken, and a plain field's notification waits for
    // the button's release. The timer then follows the held button.
    FieldExt *f = fld(g);
    f->active_row = fldw_row_at(g, y);
    if (f->mode == PN_MODE_PICK_MANY) {
        int32_t r = f->active_row;
        if (r >= 0 && r < f->row_count) {
            if (f->rows[r].select_flag & 1) {
                fldw_deselect_row(g, r);
                f->selected_row = -1;
            } else {
                fldw_select_row(g, r);
            }
            if ((f->attr_word & FLD_ST_ROW_NOTIFY) || !(g->attributes & PN_NO_NOTIFY)) {
                FkGadgetRef ref = fk_gadget_ref(g);
                fldw_row_pick(g, f->active_row);
                if (!(g = fk_gadget_again(&ref)))
                    return 0;
            }
        }
    } else if (f->active_row != f->selected_row) {
        fldw_deselect_row(g, f->selected_row);
        fldw_select_row(g, f->active_row);
        f->selected_row = f->active_row;
    }
    (void)x;
    SetTimer(window, FLD_TIMER_ID, FLD_TIMER_PERIOD, NULL);
    return 1;
}

/* The window is another column of g's table: moving the focus there is
   the table's own move between its columns. */
static int fldw_sibling_column(Gadget *g, HWND window)
{
    Gadget *table = fld_table_of(g);
    if (!table || !window)
        return 0;
    MultiColExt *m = mcf(table);
    for (int i = 0; i < m->column_count; i++) {
        // Only a window that belongs to a different column of the same table counts. The column
        // itself does not.
        Gadget *c = fld_column(table, i);
        if (c && c != g && c->window == window)
            return 1;
    }
    return 0;
}

/* A press in column g of a table: the first press since the focus came
   only marks the table; a later one that lands in another column tells the
   application that the previous column was left, with the row it had
   before the press.  While that notification runs, PNmcf_get_active_col
   reports the previous column and the getters the position before the
   press.  0 when the field went. */
static int fldw_column_press(Gadget *g)
{
    Gadget *table = fld_table_of(g);
    if (!table)
        return 1;
    MultiColExt *m = mcf(table);
    if (!(m->attr_word & MCF_AT_PRESSED)) {
        m->attr_word |= MCF_AT_PRESSED;
        return 1;
    }
    Gadget *previous = fld_column(table, m->previous_active_column);
    // The previous column is told only if it is another one, has row notification switched on and
    // can be edited.
    if (!previous || previous == g || !(fld(previous)->attr_word & FLD_ST_ROW_NOTIFY) ||
        !fld_edit_mode(fld(previous)))
        return 1;
    // The notification may remove the column or the whole table, so each has its own reference,
    // and each flag is cleared only where its gadget survived.
    FkGadgetRef ref = fk_gadget_ref(g), table_ref = fk_gadget_ref(table);
    m->attr_word |= MCF_AT_PREVIOUS_NOTIFY;
    fld(g)->attr_word |= FLD_ST_PRESS_NOTIFY;
    // The row number is the one saved at the start of this press, since the active row has already
    // moved to the clicked one.
    fld_notify(previous, fld(g)->saved_active_row);
    if ((table = fk_gadget_again(&table_ref)) != NULL)
        mcf(table)->attr_word &= ~MCF_AT_PREVIOUS_NOTIFY;
    if (!(g = fk_gadget_again(&ref)))
        return 0;
    fld(g)->attr_word &= ~FLD_ST_PRESS_NOTIFY;
    return 1;
}

static void fldw_press(HWND window, Gadget *g, int x, int y, LPARAM lp)
{
    fk_events.pressed_window = window;
    FieldExt *f = fld(g);
    if (g->attributes & PN_NOT_ENABLED)
        return;
    // This opens a new press. fldw_release sets the flag, so one press is finished only once.
    f->attr_word &= ~FLD_ST_RELEASE_DONE;
    HWND focus = GetFocus();
    HWND form_window = g->form->window;
    /* Within a table the focus moves between its columns directly (the
       previous column hears of it below, not by leaving). */
    if (focus && focus != window && focus != form_window && f->mode != PN_MODE_VIEW_ONLY &&
        !fldw_sibling_column(g, focus)) {
        /* The other gadget finishes its leaving first. */
        SetFocus(form_window);
        // The press is sent again once the focus rests on the form, and this branch is then not
        // taken a second time. If leaving the other gadget disabled the form or removed a window,
        // the press is dropped. The gadget is not used after this.
        if (form_window && IsWindow(form_window) && IsWindowEnabled(form_window) && IsWindow(window))
            SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, lp);
        else
            ReleaseCapture();
        return;
    }
    fldw_set_last(g, WM_LBUTTONDOWN, 0, 3);
    fldw_ensure_row(g);
    int was_focused = focus == window;
    int inside = x > 0 && x < fldw_width(g) && y > 0 && y < fldw_height(g);
    // The position before the press is saved before fldw_caret_to changes it, because the
    // notifications below report the old row.
    f->saved_active_row = f->active_row;
    f->saved_active_char = f->active_char;
    int32_t before = f->active_row;
    Gadget *table = fld_table_of(g);
    int column_press = table && f->mode != PN_MODE_VIEW_ONLY;
    if (column_press) {
        MultiColExt *m = mcf(table);
        int at = mcf_index_of(table, g);
        // The table's columns are set before fldw_caret_to runs. That call then finds this column
        // already active and leaves the previous one as recorded here.
        m->previous_active_column = m->active_column;
        if (at >= 0)
            m->active_column = at;
    }
    if (inside)
        fldw_caret_to(g, x, y);
    FkGadgetRef ref = fk_gadget_ref(g);
    if (!was_focused && f->mode != PN_MODE_VIEW_ONLY) {
        /* Between columns the table moves the focus itself: the column left
           sends no leave notification. */
        if (table) {
            // The earlier state of the flag is kept and put back, so a move already under way in
            // an outer call stays marked. While the flag is set, fldw_kill_focus returns before it
            // notifies.
            uint32_t held = mcf(table)->attr_word & MCF_AT_MOVING_FOCUS;
            FkGadgetRef table_ref = fk_gadget_ref(table);
            mcf(table)->attr_word |= MCF_AT_MOVING_FOCUS;
            SetFocus(window);
            if ((table = fk_gadget_again(&table_ref)) != NULL)
                mcf(table)->attr_word = (mcf(table)->attr_word & ~MCF_AT_MOVING_FOCUS) | held;
        } else {
            SetFocus(window);
        }
        if (!(g = fk_gadget_again(&ref)))
            return;
        f = fld(g);
    }
    if (fld_edit_mode(f)) {
        fld_clear_selection(g);
        // The anchor starts on the caret, which is an empty selection. A drag moves the caret away
        // from it, and a release on the same spot drops it.
        f->anchor_row = f->active_row;
        f->anchor_char = f->active_char;
        SetTimer(window, FLD_TIMER_ID, FLD_TIMER_PERIOD, NULL);
        fld_caret(g);
        if (column_press) {
            if (!fldw_column_press(g))
                return;
            f = fld(g);
        } else if (!fld_is_column(g) && was_focused && f->active_row != before &&
                   (f->attr_word & FLD_ST_ROW_NOTIFY)) {
            if (!fldw_press_notify(g, f->saved_active_row))
                return;
        }
    } else if (fld_pick_mode(f)) {
        if (column_press) {
            if (!fldw_column_press(g))
                return;
            f = fld(g);
        }
        if (inside) {
            SetCapture(window);
            if (!fldw_mouse_rows(g, window, x, y) || !(g = fk_gadget_again(&ref)))
                return;
            // The row active before the press is drawn again, since its focus frame or highlight
            // may no longer apply.
            fld_repaint_row(g, before);
        }
    }
    // The button may have come up already while the application was running. The release is then
    // sent from here, so that the timer and capture do not stay behind.
    if (!fldw_button_down() && IsWindow(window))
        SendMessageA(window, WM_LBUTTONUP, 0, lp);
}

static void fldw_release(HWND window, Gadget *g, int x, int y)
{
    FieldExt *f = fld(g);
    if ((g->attributes & PN_NOT_ENABLED) || (f->attr_word & FLD_ST_RELEASE_DONE))
        return;
    f->attr_word |= FLD_ST_RELEASE_DONE;
    fldw_set_last(g, WM_LBUTTONUP, 0, 3);
    if (fld_edit_mode(f)) {
        // The caret did not leave the anchor, so the press was a plain click and no selection
        // remains.
        if (f->anchor_row == f->active_row && f->anchor_char == f->active_char)
            f->anchor_row = -1;
        KillTimer(window, FLD_TIMER_ID);
    } else if (f->mode == PN_MODE_VIEW_ONLY && (f->attr_word & FLD_ST_POPUP_LIST)) {
        if (f->ladder_window && IsWindow(f->ladder_window)) {
            // A press on a view-only field with a pop-up list works its ladder, by sending the
            // ladder window a full click.
            SendMessageA(f->ladder_window, WM_LBUTTONDOWN, MK_LBUTTON, 0);
            SendMessageA(f->ladder_window, WM_LBUTTONUP, 0, 0);
        }
    } else if (fld_pick_mode(f)) {
        KillTimer(window, FLD_TIMER_ID);
        if (GetCapture() == window)
            ReleaseCapture();
        // A list decides from the release point what happens. Otherwise only single-pick fields
        // notify here, as those with many picks did so at the press.
        if (f->attr_word & FLD_ST_IS_LIST)
            fll_release(g, x, y);
        else if (f->mode == PN_MODE_PICK_ONE &&
            (!(g->attributes & PN_NO_NOTIFY) || (f->attr_word & FLD_ST_ROW_NOTIFY)))
            fld_notify(g, f->active_row);
    }
}

static int fldw_blank(wchar_t c) { return c == L' ' || c == L'\t'; }

static void fldw_double_click(Gadget *g)
{
    fldw_set_last(g, WM_LBUTTONDBLCLK, 0, 3);
    FieldExt *f = fld(g);
    if (!fld_edit_mode(f) || (g->attributes & PN_NOT_ENABLED) || f->active_row < 0 || f->active_row >= f->row_count)
        return;
    const wchar_t *t = f->rows[f->active_row].text;
    int32_t n = fld_len(t), c = f->active_char < n ? f->active_char : n;
    // The selection grows both ways from the caret up to a blank. In "one two three" with the
    // caret at 5, it starts at 4 and ends at 7, and the blank after the word makes that 8.
    int32_t s = c, e = c;
    while (s > 0 && !fldw_blank(t[s - 1]))
        s--;
    while (e < n && !fldw_blank(t[e]))
        e++;
    if (e < n)
        e++; /* the blank that follows */
    // Nothing is left to select in an empty row, or when the caret is at the row's end just after
    // a blank.
    if (s == e)
        return;
    f->anchor_row = f->active_row;
    f->anchor_char = s;
    f->active_char = e;
    fldw_follow(g, 1);
    fld_caret(g);
    fld_repaint_row(g, f->active_row);
}

/* One tick of a held button: the selection follows the cursor, the view
   scrolls while it is outside. */
static void fldw_tick(HWND window, Gadget *g)
{
    // The release may have gone to another window, so the button itself is asked, and the timer
    // ends here if it is up.
    if (!fldw_button_down()) {
        KillTimer(window, FLD_TIMER_ID);
        return;
    }
    FieldExt *f = fld(g);
    POINT pt;
    // The pointer's position is read directly, because edit fields take no capture and get no
    // mouse messages from outside their window.
    GetCursorPos(&pt);
    ScreenToClient(window, &pt);
    int w = fldw_width(g), h = fldw_height(g);
    int inside_x = pt.x > 0 && pt.x < w, inside_y = pt.y >= 1 && pt.y < h;
    int32_t last = f->row_count - 1;
    int32_t old_row = f->active_row, old_char = f->active_char, old_top = f->top_row;
    if (fld_edit_mode(f)) {
        if (inside_x && inside_y) {
            fldw_caret_to(g, pt.x, pt.y);
        } else if (pt.y < 1) {
            // Above or below the view, the caret moves one row each tick. On the first or last row
            // it goes to that row's start or end instead. To the left or right it moves one
            // character each tick.
            if (f->active_row > 0) {
                f->active_row--;
                f->active_char = fldw_char_at(g, f->active_row, pt.x);
            } else {
                f->active_char = 0;
            }
        } else if (pt.y >= h) {
            if (f->active_row < last) {
                f->active_row++;
                f->active_char = fldw_char_at(g, f->active_row, pt.x);
            } else {
                f->active_char = fld_len(f->rows[last].text);
            }
        } else if (pt.x <= 0) {
            if (f->active_char > 0)
                f->active_char--;
        } else if (f->active_char < fld_len(f->rows[f->active_row].text)) {
            f->active_char++;
        }
        // The row is brought into view first, then the character, and the caret is placed last
        // because both steps can change where it belongs.
        fldw_show_active_row(g);
        fldw_follow(g, 0);
        fld_caret(g);
        // A change of row or view alters the selection over several rows, so everything is
        // redrawn. A move within one row redraws only that row.
        if (f->active_row != old_row || f->top_row != old_top)
            fld_repaint(g);
        else if (f->active_char != old_char)
            fld_repaint_row(g, f->active_row);
        return;
    }
    int list = (f->attr_word & FLD_ST_IS_LIST) != 0;
    if (inside_x && inside_y) {
        f->active_row = fldw_row_at(g, pt.y);
    } else if (pt.y < 1) {
        if (list || f->active_row > 0)
            f->active_row = f->active_row > 0 ? f->active_row - 1 : 0;
    } else if (pt.y >= h) {
        if (list || f->active_row < last)
            f->active_row = f->active_row < last ? f->active_row + 1 : last;
    }
    fldw_show_active_row(g);
    // The second test catches a pointer that returns to the same row after the list dropped its
    // highlight outside. The active row is unchanged then, but the selected row is -1.
    if (f->active_row != old_row || (f->mode == PN_MODE_PICK_ONE && f->active_row != f->selected_row)) {
        // With many picks allowed, dragging only moves the focus frame. The rows' flags stay as
        // the press left them.
        if (f->mode == PN_MODE_PICK_MANY) {
            fld_repaint(g);
        } else {
            fldw_deselect_row(g, f->selected_row);
            fldw_select_row(g, f->active_row);
            f->selected_row = f->active_row;
        }
    }
    /* A list highlights nothing while the pointer is outside it, so that a
       release there takes no row. */
    if (list && !(inside_x && inside_y) && f->mode == PN_MODE_PICK_ONE && f->selected_row >= 0) {
        fldw_deselect_row(g, f->selected_row);
        f->selected_row = -1;
    }
}

/* ---- Scroll bar input ---------------------------------------------------------------------- */

static void fldw_hide_caret(Gadget *g)
{
    FieldExt *f = fld(g);
    // The flag keeps a second hide from being counted, which a single ShowCaret could not undo.
    if (!(f->attr_word & FLD_ST_CARET_HIDDEN)) {
        HideCaret(g->window);
        f->attr_word |= FLD_ST_CARET_HIDDEN;
    }
}

void fldw_vscroll_to(Gadget *g, double v)
{
    FieldExt *f = fld(g);
    if (f->row_count > f->visible_rows) {
        int32_t top = fk_clamp_int(v);
        // The top row is held so that the view stays full. With 20 rows and 5 visible it runs from
        // 0 to 15.
        int32_t most = f->row_count - f->visible_rows;
        top = top < 0 ? 0 : top > most ? most : top;
        if (top != f->top_row) {
            f->top_row = top;
            fld_repaint(g);
            if (fldw_has_focus(g) && fld_edit_mode(f)) {
                // Scrolling leaves the active row where it was. The caret is hidden while that row
                // is out of view and shown again when it comes back.
                if (f->active_row >= top && f->active_row < top + f->visible_rows)
                    fldw_place_caret(g);
                else
                    fldw_hide_caret(g);
            }
        }
    }
    // Scroll notification is sent even if the top row did not change, with -3 in place of a row
    // number. It comes last because the application may remove the field.
    if (!fld_is_column(g) && !(f->attr_word & FLD_ST_IS_LIST) && g->form->notification_routine &&
        !(g->attributes & PN_NO_NOTIFY) && (g->attributes & PN_SCROLL_NOTIFY))
        fld_notify(g, -3);
}

void fldw_hscroll_to(Gadget *g, double v)
{
    FieldExt *f = fld(g);
    if (f->column_offset_limit == 0)
        return;
    int32_t offset = fk_clamp_int(v);
    offset = offset < 0 ? 0 : offset > f->column_offset_limit ? f->column_offset_limit : offset;
    if (offset != f->column_offset) {
        f->column_offset = offset;
        fld_repaint(g);
    }
    // Unlike vertical scrolling, this pulls the caret along into the visible characters, and then
    // back to the row's end if the row is shorter.
    if (f->active_char < offset)
        f->active_char = offset;
    if (f->active_char > offset + f->visible_chars)
        f->active_char = offset + f->visible_chars;
    if (f->active_row >= 0 && f->active_row < f->row_count) {
        int32_t n = fld_len(f->rows[f->active_row].text);
        if (f->active_char > n)
            f->active_char = n;
    }
    if (fldw_has_focus(g) && fld_edit_mode(f)) {
        int32_t x = fldw_caret_x(g);
        // Character counts only approximate the view in a proportional font, so the caret's real x
        // is checked before it is shown.
        if (x < 0 || x >= fldw_width(g))
            fldw_hide_caret(g);
        else
            fldw_place_caret(g);
    }
}

/* ---- Focus ---------------------------------------------------------------------------------- */

static void fldw_set_focus(HWND window, Gadget *g)
{
    fldw_ensure_row(g);
    FieldExt *f = fld(g);
    if (fld_edit_mode(f)) {
        CreateCaret(window, NULL, 2, g->text_height);
        SetCaretBlinkTime(500);
        // A new caret starts hidden. The flag records that, so that fldw_place_caret both places
        // and shows it.
        f->attr_word |= FLD_ST_CARET_HIDDEN;
        fldw_place_caret(g);
    } else if (fld_pick_mode(f)) {
        fld_repaint_row(g, f->active_row);
    } else if (f->mode == PN_MODE_VIEW_ONLY) {
        /* A focused view-only field is drawn in the highlight colours. */
        fld_repaint(g);
    }
    // The initial notification comes last, because the application may remove the field. Lists,
    // columns and gadgets without a positive label send none.
    if (g->label > 0 && (g->attributes & PN_INITIAL_NOTIFY) && !(f->attr_word & FLD_ST_IS_LIST) && !fld_is_column(g))
        fk_notify_initial(g, (double)f->active_row);
}

static void fldw_kill_focus(HWND window, Gadget *g)
{
    FieldExt *f = fld(g);
    fld_clear_selection(g);
    if (fld_edit_mode(f)) {
        if (!(f->attr_word & FLD_ST_CARET_HIDDEN))
            HideCaret(window);
        f->attr_word |= FLD_ST_CARET_HIDDEN;
        // The caret is shared by the thread's windows, so it is given up when the focus leaves,
        // and the next window with the focus can create its own.
        DestroyCaret();
    } else if (f->mode == PN_MODE_PICK_MANY && !fld_is_column(g)) {
        // Only the active row carries a focus frame in this mode, so it alone is redrawn.
        fld_repaint_row(g, f->active_row);
    } else {
        fld_repaint(g);
    }
    if ((f->attr_word & FLD_ST_IS_LIST) && GetCapture() == window)
        ReleaseCapture();
    // A pop-up list does not stay open without the focus. Closing it may remove the gadget, which
    // is looked up again before going on.
    if (fll_is_popup(g) && fll_is_open(g)) {
        FkGadgetRef ref = fk_gadget_ref(g);
        fll_close(g);
        if (!(g = fk_gadget_again(&ref)))
            return;
    }
    KillTimer(window, FLD_TIMER_ID);
    Gadget *table = fld_table_of(g);
    if (table) {
        /* Not while the table itself moves the focus between its columns:
           the focus then stays in the table. */
        if (mcf(table)->attr_word & MCF_AT_MOVING_FOCUS)
            return;
        // Leaving the table makes the next press in it count as a first one again, which
        // fldw_column_press answers without a notification.
        mcf(table)->attr_word &= ~MCF_AT_PRESSED;
        // Within a table, it is the table's own attribute that can silence the notification, not
        // the column's.
        if (!fld_pick_mode(f) && ((f->attr_word & FLD_ST_ROW_NOTIFY) || !(table->attributes & PN_NO_NOTIFY)))
            fld_notify(g, f->active_row);
        return;
    }
    if (g->label > 0 && fld_edit_mode(f) && ((f->attr_word & FLD_ST_ROW_NOTIFY) || !(g->attributes & PN_NO_NOTIFY)))
        fld_notify(g, f->active_row);
}

static void fldw_select_all(Gadget *g)
{
    FieldExt *f = fld(g);
    if (!fld_edit_mode(f) || fld_is_column(g) || (f->attr_word & FLD_ST_HIDDEN_TEXT) || f->row_count == 0)
        return;
    // The caret goes to the start and the anchor to the end. The selection covers everything while
    // the view stays at the top left.
    f->active_row = f->active_char = f->column_offset = f->top_row = 0;
    fld_update_vscroll(g);
    fld_update_hscroll(g);
    f->anchor_row = f->row_count - 1;
    f->anchor_char = fld_len(f->rows[f->anchor_row].text);
    fld_repaint(g);
    fld_caret(g);
}

static void fldw_spin_value(Gadget *g, WPARAM wp, LPARAM lp)
{
    FieldExt *f = fld(g);
    (void)wp;
    /* The spin's value is read by the model's one routine for it. */
    if (f->spin) {
        fld_spin_stepped(g);
        return;
    }
    // Without a spin gadget the new row arrives in lp. It becomes both the active and the top row,
    // and a value out of range is ignored.
    int32_t v = (int32_t)lp;
    if (v < 0 || v >= f->row_count)
        return;
    f->active_row = f->top_row = v;
    fld_repaint_row(g, v);
    if (!(g->attributes & PN_NO_NOTIFY))
        fld_notify(g, v);
}

static LRESULT fldw_cursor(HWND window, Gadget *g)
{
    FieldExt *f = fld(g);
    LPCSTR shape = IDC_ARROW;
    if (fld_edit_mode(f) && !(g->attributes & PN_NOT_ENABLED)) {
        POINT pt;
        GetCursorPos(&pt);
        ScreenToClient(window, &pt);
        // The I-beam appears only inside an enabled field that can be edited. Elsewhere the arrow
        // is set.
        if (pt.x >= 0 && pt.x < fldw_width(g) && pt.y >= 0 && pt.y < fldw_height(g))
            shape = IDC_IBEAM;
    }
    SetCursor(LoadCursorA(NULL, shape));
    return 0;
}

/* ---- The window procedure ------------------------------------------------------------------- */

/* Messages that arrive before WM_USER binds the gadget, or after the gadget
   let go of its window. */
static LRESULT fldw_unbound(HWND window, UINT message, WPARAM wp, LPARAM lp)
{
    PAINTSTRUCT ps;
    switch (message) {
    // BeginPaint and EndPaint mark the area as painted although nothing is drawn. Otherwise
    // WM_PAINT would keep coming.
    case WM_PAINT: BeginPaint(window, &ps); EndPaint(window, &ps); return 0;
    case WM_KILLFOCUS: KillTimer(window, FLD_TIMER_ID); return 0;
    default: break;
    }
    fk_events.handled = 0;
    return DefWindowProcA(window, message, wp, lp);
}

static LRESULT fldw_handle(HWND window, UINT message, WPARAM wp, LPARAM lp)
{
    fk_events.handled = 1;
    // These three messages run without a gadget lookup, so g is NULL in their cases and must not
    // be used there.
    int binding = message == WM_CREATE || message == WM_USER || message == WM_DESTROY;
    Gadget *g = binding ? NULL : fldw_gadget_of(window);
    if (!g && !binding)
        return fldw_unbound(window, message, wp, lp);
    // The casts keep the sign, as a captured pointer can be left of or above the window. A low
    // word of 0xFFF6 becomes -10.
    int x = (short)LOWORD(lp), y = (short)HIWORD(lp);
    switch (message) {
    case WM_CREATE: SetWindowLongPtrA(window, GWLP_USERDATA, 0); return 0;
    case WM_USER: SetWindowLongPtrA(window, GWLP_USERDATA, lp); return 0;
    case WM_DESTROY: return 0;
    case WM_PAINT: fldw_paint(g, window); return 0;
    case WM_SETFOCUS: fldw_set_focus(window, g); return 0;
    case WM_KILLFOCUS: fldw_kill_focus(window, g); return 0;
    case WM_SETCURSOR: return fldw_cursor(window, g);
    case WM_LBUTTONDOWN: fldw_press(window, g, x, y, lp); return 0;
    case WM_LBUTTONUP:
    case WM_NCLBUTTONUP: fldw_release(window, g, x, y); return 0;
    case WM_MOUSEMOVE: if (fld(g)->attr_word & FLD_ST_IS_LIST) fll_track(g, x, y); return 0;
    case WM_LBUTTONDBLCLK:
        if (fld(g)->attr_word & FLD_ST_IS_LIST) {
            /* A list takes a double click as one more press. */
            fldw_press(window, g, x, y, lp);
            // The press has just recorded a plain button press, so the message is corrected
            // afterwards. The gadget may be gone by then and is not touched.
            fk_events.last.message = WM_LBUTTONDBLCLK;
        } else {
            fldw_double_click(g);
        }
        return 0;
    case WM_TIMER: if (wp == FLD_TIMER_ID) fldw_tick(window, g); return 0;
    case WM_KEYDOWN: fle_key_down(g, window, wp, lp); return 0;
    case WM_CHAR: fle_char(g, window, wp, lp); return 0;
    case WM_SYSKEYDOWN: fle_sys_key_down(g, window, wp, lp); return 0;
    case FLD_WM_SELECT_ALL: fldw_select_all(g); return 0;
    case FLD_WM_SPIN_VALUE: fldw_spin_value(g, wp, lp); return 0;
    default: break;
    }
    // Messages no case took are marked as not handled and left to Windows.
    fk_events.handled = 0;
    return DefWindowProcA(window, message, wp, lp);
}

/* Input that may move a column's active or top row. */
static int fldw_moves_rows(UINT message)
{
    switch (message) {
    case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_TIMER: case WM_KEYDOWN: case WM_CHAR:
    case WM_MOUSEWHEEL: case FLD_WM_SPIN_VALUE:
        return 1;
    default:
        return 0;
    }
}

static LRESULT CALLBACK fldw_proc(HWND window, UINT message, WPARAM wp, LPARAM lp)
{
    // The lookup is made only for messages that can move rows. Other messages, and fields that are
    // not columns, go straight to the handler.
    Gadget *g = fldw_moves_rows(message) ? fldw_gadget_of(window) : NULL;
    if (!g || !fld_is_column(g))
        return fldw_handle(window, message, wp, lp);
    /* The columns of a table move their rows together. */
    FkGadgetRef ref = fk_gadget_ref(g);
    LRESULT result = fldw_handle(window, message, wp, lp);
    // Handling the message may have removed the column, so the other columns are brought along
    // only if it is still there.
    if ((g = fk_gadget_again(&ref)) != NULL && fld_is_column(g))
        mcf_rows_follow(g);
    return result;
}

int fld_register_class(HINSTANCE module, HBRUSH background)
{
    WNDCLASSA wc;
    memset(&wc, 0, sizeof wc);
    // Without CS_DBLCLKS the window would get no double-click messages. The two redraw styles
    // invalidate the whole window when its size changes, so the frame is drawn anew.
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = fldw_proc;
    wc.hInstance = module;
    wc.hbrBackground = background;
    wc.lpszClassName = FLD_CLASS_NAME;
    // The result is 0 for success and 1 for failure, the reverse of what RegisterClassA suggests.
    return RegisterClassA(&wc) ? 0 : 1;
}
