/*
 * ctl_rowselect.cpp - the row select control: one bevelled button per
 * visible row of its field, the pressed row drawn sunk while the press is
 * handled; the press moves the field's active row there, changes that
 * row's selection and notifies with -1.
 */
#include <string.h>

#include "../core/fk_window.h"
#include "ctl_rowselect.h"
#include "ctl_draw.h"
#include "../field/fld_window.h"
#include "../field/fld_multicol.h"

// Runs a child window that finds its gadget through GWLP_USERDATA: rsel_make creates the window
// and attaches the gadget with WM_USER, and rsel_proc looks it up for later messages. A click goes
// to rsel_press, which turns its height into a row and passes it to rsel_table_press for a
// multi-column field, or to rsel_select and fld_notify otherwise. The pressed button's number
// lives in the gadget, where rsel_paint reads it. The routines called for a press may end the
// gadget or the window, so both are checked again afterwards.
int (*rsel_table_press)(Gadget *table, int32_t row) = mcf_row_select_press;

// Gives NULL unless the stored pointer leads to a gadget with a form and one of the two types that
// own such a window. A multi-column field that already keeps another window is refused too; one
// that keeps none yet is accepted, as between rsel_make and the caller storing the handle.
static Gadget *rsel_gadget_of(HWND window)
{
    Gadget *g = (Gadget *)GetWindowLongPtrA(window, GWLP_USERDATA);
    if (!g || !g->form || (g->type != PN_FIELD && g->type != PN_MULTI_COL))
        return NULL;
    /* A gadget freed since keeps no window of this class pointing at it. */
    if (g->type == PN_MULTI_COL && fk_ext<MultiColExt>(g)->row_select_window &&
        fk_ext<MultiColExt>(g)->row_select_window != window)
        return NULL;
    return g;
}

Gadget *rsel_rows_of(Gadget *g)
{
    if (g->type == PN_FIELD)
        return g;
    return fld_column(g, 0);
}

/* The pressed button (-1 none), kept in the gadget. */
static int16_t *rsel_indicator(Gadget *g)
{
    if (g->type == PN_MULTI_COL)
        return &fk_ext<MultiColExt>(g)->pressed_row;
    return &fld(g)->row_select_indicator;
}

HWND rsel_make(Gadget *g)
{
    Form *form = g->form;
    if (!form || !form->window || !IsWindow(form->window))
        return NULL;
    HWND w = CreateWindowExA(0, RSEL_CLASS_NAME, "RowSel Control", WS_CHILD, 0, 0, 1, 1, form->window,
                             (HMENU)(intptr_t)RSEL_CONTROL_ID, fk_module(), NULL);
    if (!w)
        return NULL;
    *rsel_indicator(g) = -1;
    // WM_CREATE zeroes the pointer while CreateWindowExA is still running, so the gadget can be
    // attached only after that call. Messages sent during creation therefore find no gadget.
    SendMessageA(w, WM_USER, 0, (LPARAM)g);
    return w;
}

void rsel_destroy(HWND window)
{
    if (window && IsWindow(window)) {
        // Cleared first, because DestroyWindow sends further messages to rsel_proc, which would
        // otherwise still look into the gadget.
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        DestroyWindow(window);
    }
}

void rsel_place(HWND window, int x, int y, int height)
{
    if (!window || !IsWindow(window))
        return;
    SetWindowPos(window, NULL, x, y, RSEL_WIDTH, height, SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(window, NULL, FALSE);
}

// UpdateWindow paints at once instead of waiting for the message queue, so the sunk button is seen
// while the press is still being handled.
static void rsel_redraw(HWND window)
{
    InvalidateRect(window, NULL, FALSE);
    UpdateWindow(window);
}

/* ---- Picture ---------------------------------------------------------------------- */

static void rsel_paint(HWND window, Gadget *g)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT client;
    GetClientRect(window, &client);
    HDC mem = CreateCompatibleDC(dc);
    // At least 1 x 1, because a size of zero does not give a bitmap in the device's colours.
    HBITMAP bitmap = CreateCompatibleBitmap(dc, client.right > 0 ? client.right : 1, client.bottom > 0 ? client.bottom : 1);
    if (!mem || !bitmap) {
        if (mem)
            DeleteDC(mem);
        if (bitmap)
            DeleteObject(bitmap);
        EndPaint(window, &ps);
        return;
    }
    HGDIOBJ old_bitmap = SelectObject(mem, bitmap);
    HBRUSH back = CreateSolidBrush(fk_translate_color(g->form->background_colour));
    FillRect(mem, &client, back);
    DeleteObject(back);
    Gadget *rows = rsel_rows_of(g);
    if (rows) {
        int disabled = (g->attributes & PN_NOT_ENABLED) != 0;
        HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
        HBRUSH face = CreateSolidBrush(GetSysColor(disabled ? COLOR_BTNSHADOW : COLOR_BTNFACE));
        HGDIOBJ old_pen = SelectObject(mem, pen), old_brush = SelectObject(mem, face);
        COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), dark = GetSysColor(COLOR_BTNSHADOW);
        int h = rows->text_height;
        int pressed = *rsel_indicator(g);
        // Buttons are drawn for all visible rows, even those below the last row, which rsel_press
        // ignores. With a text height of 16, button 2 covers y 32 to 48; a height of 0 draws none.
        for (int i = 0; h > 0 && i < fld(rows)->visible_rows; i++) {
            RECT r = {0, h * i, RSEL_WIDTH, h * i + h};
            Rectangle(mem, r.left, r.top, r.right, r.bottom);
            if (i == pressed)
                ctl_bevel(mem, &r, 5, 2, 1, dark, light);
            else
                ctl_bevel(mem, &r, 5, 2, 2, light, dark);
        }
        // The old pen and brush go back in first, since an object still selected into a context
        // must not be deleted.
        SelectObject(mem, old_pen);
        SelectObject(mem, old_brush);
        DeleteObject(pen);
        DeleteObject(face);
    }
    BitBlt(dc, 0, 0, client.right, client.bottom, mem, 0, 0, SRCCOPY);
    SelectObject(mem, old_bitmap);
    DeleteObject(bitmap);
    DeleteDC(mem);
    EndPaint(window, &ps);
}

/* ---- Press ------------------------------------------------------------------------- */

/* The selection change of a press on row r of field g. */
static void rsel_select(Gadget *g, int32_t r)
{
    FieldExt *f = fld(g);
    int32_t old = f->active_row;
    f->active_row = r;
    if (f->mode == PN_MODE_PICK_MANY) {
        // Picking many flips this row's bit alone. selected_row then names the row last switched
        // on, and becomes -1 when that same row is switched off, even if other rows are still
        // selected.
        f->rows[r].select_flag ^= 1;
        if (!(f->rows[r].select_flag & 1) && f->selected_row == r)
            f->selected_row = -1;
        else if (f->rows[r].select_flag & 1)
            f->selected_row = r;
    } else if (f->selected_row == r && (f->rows[r].select_flag & 1)) {
        // A second press on the selected row takes the selection away, leaving no row selected.
        f->rows[r].select_flag &= ~1;
        f->selected_row = -1;
    } else {
        // The range check covers -1 for no selection as well as an index past the present rows.
        if (f->selected_row >= 0 && f->selected_row < f->row_count) {
            f->rows[f->selected_row].select_flag &= ~1;
            fld_repaint_row(g, f->selected_row);
        }
        f->rows[r].select_flag |= 1;
        f->selected_row = r;
    }
    // The row left and the row entered are both repainted, because the active row has moved
    // whatever became of the selection.
    fld_repaint_row(g, old);
    fld_repaint_row(g, r);
}

static void rsel_press(HWND window, Gadget *g, int y)
{
    if (g->attributes & PN_NOT_ENABLED)
        return;
    Gadget *rows = rsel_rows_of(g);
    if (!rows || rows->text_height <= 0)
        return;
    FieldExt *f = fld(rows);
    int h = rows->text_height, button = -1;
    // Finds the first button whose lower edge reaches y. With a text height of 16, y = 20 fails
    // for button 0 (16) and stops at button 1 (32). A y below the last button leaves -1.
    for (int i = 0; i < f->visible_rows; i++)
        if ((i + 1) * h >= y) {
            button = i;
            break;
        }
    /* Buttons below the last row stand for no row. */
    if (button < 0 || f->top_row + button >= f->row_count)
        return;
    int32_t row = f->top_row + button;
    *rsel_indicator(g) = (int16_t)button;
    rsel_redraw(window);
    // Taken before the routines below run, because they may free the gadget or destroy the window;
    // the button is drawn up again only when both are still there.
    FkGadgetRef ref = fk_gadget_ref(g);
    if (g->type == PN_MULTI_COL && rsel_table_press) {
        if (!rsel_table_press(g, row))
            return;
    } else {
        // The selection changes even with PN_NO_NOTIFY or without a routine; only the notification
        // is left out then.
        rsel_select(rows, row);
        if (g->form->notification_routine && !(g->attributes & PN_NO_NOTIFY) && !fld_notify(rows, -1))
            return;
    }
    if (!(g = fk_gadget_again(&ref)) || !IsWindow(window))
        return;
    *rsel_indicator(g) = -1;
    rsel_redraw(window);
}

static LRESULT CALLBACK rsel_proc(HWND window, UINT message, WPARAM wp, LPARAM lp)
{
    // Set on entry and put back to 0 only on the way to DefWindowProcA.
    fk_events.handled = 1;
    Gadget *g = message == WM_USER || message == WM_CREATE ? NULL : rsel_gadget_of(window);
    switch (message) {
    case WM_CREATE: SetWindowLongPtrA(window, GWLP_USERDATA, 0); return 0;
    case WM_USER: SetWindowLongPtrA(window, GWLP_USERDATA, lp); return 0;
    case WM_ERASEBKGND: return 1; /* the paint covers the window */
    case WM_PAINT:
        if (g) {
            rsel_paint(window, g);
            return 0;
        }
        // Without a gadget the default handling has to take WM_PAINT: it validates the window,
        // while a plain return would make the message come again and again.
        break;
    case WM_LBUTTONDOWN:
    // With CS_DBLCLKS the second of two quick clicks arrives as a double click. It counts as a
    // press of its own, so two quick clicks change the selection twice.
    case WM_LBUTTONDBLCLK:
        if (g)
            rsel_press(window, g, (short)HIWORD(lp));
        return 0;
    default: break;
    }
    fk_events.handled = 0;
    return DefWindowProcA(window, message, wp, lp);
}

// Returns 0 when the class was registered and 1 when it was not.
int rsel_register_class(HINSTANCE module, HBRUSH background)
{
    WNDCLASSA wc;
    memset(&wc, 0, sizeof wc);
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = rsel_proc;
    wc.hInstance = module;
    wc.hbrBackground = background;
    wc.hCursor = LoadCursorA(NULL, IDC_ARROW);
    wc.lpszClassName = RSEL_CLASS_NAME;
    return RegisterClassA(&wc) ? 0 : 1;
}
