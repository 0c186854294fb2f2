/*
 * ctl_ladder.cpp - the ladder control: three pictures (up, pressed, not
 * enabled) stretched over the window, a press that opens the owner's
 * pop-up list and a release that hands the mouse to the open list.
 */
#include <string.h>

#include "../core/fk_window.h"
#include "ctl_ladder.h"
#include "ctl_draw.h"
#include "../field/fld_list.h"

/* The pictures, drawn once when the class is registered: 0 up, 1 pressed,
   2 not enabled. */
static HBITMAP lad_pictures[3];

/* An arrow pointing down, its tip at (cx, top + 3). */
static void lad_arrow(HDC dc, int cx, int top, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    for (int i = 0; i < 4; i++) {
        // The right edge of a RECT is exclusive, so row 0 runs from cx - 3 to cx + 3, 7 pixels.
        // Each row loses one at both ends: 7, 5, 3, 1.
        RECT r = {cx - 3 + i, top + i, cx + 4 - i, top + i + 1};
        FillRect(dc, &r, brush);
    }
    DeleteObject(brush);
}

static void lad_draw_picture(HDC dc, int kind)
{
    RECT r = {0, 0, LAD_PICTURE_W, LAD_PICTURE_H};
    HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    FillRect(dc, &r, face);
    DeleteObject(face);
    COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), dark = GetSysColor(COLOR_BTNSHADOW);
    // Swapping the light and dark edges makes the pressed picture look sunken. The arrow moves
    // with it, by one pixel each way: from (8, 8) to (9, 9) in the 17 x 20 picture.
    if (kind == 1)
        ctl_bevel(dc, &r, 1, 1, 0, dark, light);
    else
        ctl_bevel(dc, &r, 1, 1, 2, light, dark);
    int shift = kind == 1 ? 1 : 0;
    int cx = LAD_PICTURE_W / 2 + shift, top = LAD_PICTURE_H / 2 - 2 + shift;
    if (kind == 2) {
        // The light copy, one pixel right and down, must be drawn first: the grey arrow covers
        // most of it and leaves an engraved edge.
        lad_arrow(dc, cx + 1, top + 1, light);
        lad_arrow(dc, cx, top, GetSysColor(COLOR_GRAYTEXT));
    } else {
        lad_arrow(dc, cx, top, GetSysColor(COLOR_BTNTEXT));
    }
}

static int lad_make_pictures(void)
{
    HDC screen = GetDC(NULL);
    HDC dc = CreateCompatibleDC(screen);
    int ok = dc != NULL;
    for (int i = 0; i < 3 && ok; i++) {
        // A bitmap from an earlier call is kept and drawn again. New ones are made compatible with
        // the screen, since a fresh memory context holds a monochrome bitmap and would give
        // monochrome pictures.
        if (!lad_pictures[i])
            lad_pictures[i] = CreateCompatibleBitmap(screen, LAD_PICTURE_W, LAD_PICTURE_H);
        if (!lad_pictures[i]) {
            ok = 0;
            break;
        }
        HGDIOBJ old = SelectObject(dc, lad_pictures[i]);
        lad_draw_picture(dc, i);
        // A bitmap can be selected into one context at a time, so it is taken out here before
        // lad_paint selects it into its own.
        SelectObject(dc, old);
    }
    if (dc)
        DeleteDC(dc);
    ReleaseDC(NULL, screen);
    return ok;
}

void lad_release_shared(void)
{
    for (HBITMAP &b : lad_pictures) {
        if (b)
            DeleteObject(b);
        // Cleared so that a later lad_make_pictures makes new bitmaps instead of drawing on
        // deleted handles.
        b = NULL;
    }
}

/* ---- The owner behind a window ------------------------------------------------ */

static Gadget *lad_owner_of(HWND window)
{
    // Returns the field only when window and field point at each other. The type is tested before
    // the field extension is read, and a window the field no longer names gets NULL.
    Gadget *g = (Gadget *)GetWindowLongPtrA(window, GWLP_USERDATA);
    if (!g || g->type != PN_FIELD || fk_ext<FieldExt>(g)->ladder_window != window || !g->form)
        return NULL;
    return g;
}

HWND lad_make(Gadget *owner)
{
    FieldExt *f = fk_ext<FieldExt>(owner);
    // A ladder that still exists is returned as it is, so repeated calls do not pile up windows.
    if (f->ladder_window && IsWindow(f->ladder_window))
        return f->ladder_window;
    Form *form = owner->form;
    if (!form || !form->window || !IsWindow(form->window))
        return NULL;
    // Created without WS_VISIBLE: the window stays hidden until it is shown elsewhere.
    HWND w = CreateWindowExA(0, LAD_CLASS_NAME, "Ladder Control", WS_CHILD, 0, 0, 1, 1, form->window,
                             (HMENU)(intptr_t)LAD_CONTROL_ID, fk_module(), NULL);
    if (!w)
        return NULL;
    f->ladder_window = w;
    // lad_proc stores the owner in GWLP_USERDATA on this message. Until then lad_owner_of finds no
    // owner and presses do nothing.
    SendMessageA(w, WM_USER, 0, (LPARAM)owner);
    return w;
}

void lad_destroy(Gadget *owner)
{
    FieldExt *f = fk_ext<FieldExt>(owner);
    HWND w = f->ladder_window;
    // Both links are cut before DestroyWindow, because destroying sends messages to lad_proc,
    // which must no longer find the owner.
    f->ladder_window = NULL;
    if (w && IsWindow(w)) {
        SetWindowLongPtrA(w, GWLP_USERDATA, 0);
        DestroyWindow(w);
    }
}

void lad_place(Gadget *owner, int after_sizing)
{
    FieldExt *f = fk_ext<FieldExt>(owner);
    // A scale of zero or less counts as 1.
    double fx = f->ladder_scale_x > 0 ? f->ladder_scale_x : 1.0;
    double fy = f->ladder_scale_y > 0 ? f->ladder_scale_y : 1.0;
    if (!f->ladder_window || !IsWindow(f->ladder_window))
        return;
    double right = owner->x_high;
    // A scroll bar that is shown lies between the field and the ladder, so its right edge is the
    // one to measure from.
    if (f->vscroll && (f->attr_word & FLD_ST_SHOW_VSCROLL))
        right = f->vscroll->x_high;
    int view_only = f->mode == PN_MODE_VIEW_ONLY;
    int offset = after_sizing ? (view_only ? 1 : 3) : (view_only ? 0 : 4);
    double w = LAD_PICTURE_W, h = LAD_PICTURE_H;
    if (fx < 0.99 || fx > 1.01 || fy < 0.99 || fy > 1.01) {
        w *= fx;
        h *= fy;
    }
    double owner_h = owner->y_high - owner->y_low;
    // A ladder taller than its owner is cut to the owner's height, and 0.85 keeps the 17 to 20
    // shape. At scale 2 the size is 34 x 40; an owner 30 high makes it 25.5 x 30 before
    // fk_clamp_int.
    if (owner_h < h) {
        h = owner_h;
        w = 0.85 * h;
    }
    SetWindowPos(f->ladder_window, NULL, fk_clamp_int(right + offset), fk_clamp_int(owner->y_low), fk_clamp_int(w),
                 fk_clamp_int(h), SWP_NOZORDER | SWP_NOACTIVATE);
}

void lad_redraw(Gadget *owner)
{
    HWND w = fk_ext<FieldExt>(owner)->ladder_window;
    if (w && IsWindow(w)) {
        InvalidateRect(w, NULL, FALSE);
        // Paints at once instead of waiting for the message loop, so lad_press shows the pressed
        // picture before the list opens.
        UpdateWindow(w);
    }
}

/* ---- Messages ------------------------------------------------------------------------ */

static void lad_paint(HWND window, Gadget *owner)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT client;
    GetClientRect(window, &client);
    // Not enabled wins over pressed.
    int kind = (owner->attributes & PN_NOT_ENABLED) ? 2 : fk_ext<FieldExt>(owner)->ladder_pressed ? 1 : 0;
    HDC mem = CreateCompatibleDC(dc);
    if (mem && lad_pictures[kind]) {
        HGDIOBJ old = SelectObject(mem, lad_pictures[kind]);
        StretchBlt(dc, 0, 0, client.right, client.bottom, mem, 0, 0, LAD_PICTURE_W, LAD_PICTURE_H, SRCCOPY);
        SelectObject(mem, old);
    }
    if (mem)
        DeleteDC(mem);
    // Runs even when no picture could be drawn: EndPaint must match BeginPaint.
    EndPaint(window, &ps);
}

static void lad_press(HWND window, Gadget *owner)
{
    if (owner->attributes & PN_NOT_ENABLED)
        return;
    // The capture brings the button-up here even when the pointer has left the window. It is taken
    // before the list is looked at, so a ladder without a list also gets its release.
    SetCapture(window);
    FieldExt *f = fk_ext<FieldExt>(owner);
    if (!f->list || fll_is_open(f->list))
        return;
    f->ladder_pressed = 1;
    lad_redraw(owner);
    fll_open(owner, window);
}

static void lad_release(HWND window, Gadget *owner)
{
    if (owner->attributes & PN_NOT_ENABLED)
        return;
    // Released only while this window still holds it; opening the list may have moved the capture
    // elsewhere.
    if (GetCapture() == window)
        ReleaseCapture();
    FieldExt *f = fk_ext<FieldExt>(owner);
    f->ladder_pressed = 0;
    lad_redraw(owner);
    /* The open list tracks the pointer from here: drag over the rows and
       let go on one. */
    Gadget *list = f->list;
    if (list && fll_is_open(list) && list->window && IsWindow(list->window) && owner->form->window &&
        IsWindowEnabled(owner->form->window))
        SetCapture(list->window);
}

static LRESULT CALLBACK lad_proc(HWND window, UINT message, WPARAM wp, LPARAM lp)
{
    // Raised up front; a break from the switch reaches the line that clears it, so the flag tells
    // messages handled here from those left to DefWindowProcA.
    fk_events.handled = 1;
    // These two messages set up the user data, so there is no owner to look for yet.
    Gadget *owner = message == WM_USER || message == WM_CREATE ? NULL : lad_owner_of(window);
    switch (message) {
    case WM_CREATE: SetWindowLongPtrA(window, GWLP_USERDATA, 0); return 0;
    case WM_USER: SetWindowLongPtrA(window, GWLP_USERDATA, lp); return 0;
    case WM_ERASEBKGND: return 1; /* the picture covers the window */
    case WM_PAINT:
        if (owner) {
            lad_paint(window, owner);
            return 0;
        }
        // Without an owner DefWindowProcA must get the paint: it validates the window, which would
        // otherwise be sent WM_PAINT again and again.
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (owner)
            lad_press(window, owner);
        return 0;
    case WM_LBUTTONUP:
        if (owner)
            lad_release(window, owner);
        return 0;
    default: break;
    }
    fk_events.handled = 0;
    return DefWindowProcA(window, message, wp, lp);
}

int lad_register_class(HINSTANCE module, HBRUSH background)
{
    if (!lad_make_pictures())
        return 1;
    WNDCLASSA wc;
    memset(&wc, 0, sizeof wc);
    // With this style the second press of a quick pair arrives as WM_LBUTTONDBLCLK, which lad_proc
    // treats as an ordinary press.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = lad_proc;
    wc.hInstance = module;
    wc.hbrBackground = background;
    wc.hCursor = LoadCursorA(NULL, IDC_ARROW);
    wc.lpszClassName = LAD_CLASS_NAME;
    return RegisterClassA(&wc) ? 0 : 1;
}
