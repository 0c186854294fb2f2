/*
 * ctl_spin.cpp - the spin: two small arrow buttons that step an integer up
 * and down, repeating while held, optionally wrapping round at the ends.
 */
#include "ctl_value.h"

#include <math.h>

// Upper and right step up, lower and left step down. Which pair is in use depends on the
// orientation; HALF_NONE means nothing is pressed and steps nowhere.
enum { HALF_NONE, HALF_UPPER, HALF_LOWER, HALF_LEFT, HALF_RIGHT };
#define SPIN_REPEAT 1

// Lets spin_set_value tell a partner field that has no window to receive VAL_WM_PARTNER.
void fld_spin_stepped(Gadget *g);

/* One spin can be pressed at a time. */
static int spin_pressed_half;

static int spin_side_by_side(Gadget *g)
{
    return fk_ext<SpinExt>(g)->orientation == 1;
}

// The middle belongs to the second half: in a client area 21 wide, x 0 to 9 is left and 10 onwards
// is right.
static int spin_half_at(HWND w, Gadget *g, int x, int y)
{
    RECT c;
    GetClientRect(w, &c);
    if (spin_side_by_side(g))
        return x < c.right / 2 ? HALF_LEFT : HALF_RIGHT;
    return y < c.bottom / 2 ? HALF_UPPER : HALF_LOWER;
}

// LineTo leaves out the end point, so callers pass an end one pixel beyond the last one wanted.
// The old pen goes back into dc, which lets spin_paint delete its pens later.
static void spin_line(HDC dc, HPEN pen, int x1, int y1, int x2, int y2)
{
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x1, y1, NULL);
    LineTo(dc, x2, y2);
    SelectObject(dc, old);
}

/* The button edge of one half (l, t, r, b exclusive). */
static void spin_edge(HDC dc, HPEN shadow, HPEN light, int l, int t, int r, int b, int pressed)
{
    // Pressed, the half has a single shadow line at the top and left. Released, it has two shadow
    // lines at the bottom and right, and light ones at the top and left.
    if (pressed) {
        spin_line(dc, shadow, l, b - 1, l, t);
        spin_line(dc, shadow, l, t, r, t);
        return;
    }
    spin_line(dc, shadow, l, b - 1, r - 1, b - 1);
    spin_line(dc, shadow, r - 1, b - 1, r - 1, t - 1);
    spin_line(dc, shadow, l + 1, b - 2, r - 2, b - 2);
    spin_line(dc, shadow, r - 2, b - 2, r - 2, t);
    spin_line(dc, light, l, b - 2, l, t);
    spin_line(dc, light, l, t, r - 1, t);
}

// Outlined and filled with the pen and brush selected in dc, so the caller has to select the arrow
// colours first.
static void spin_triangle(HDC dc, POINT a, POINT b, POINT c)
{
    POINT p[3] = {a, b, c};
    Polygon(dc, p, 3);
}

static void spin_paint(HWND w, Gadget *g)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    RECT c;
    GetClientRect(w, &c);
    int W = (int16_t)c.right, H = (int16_t)c.bottom;
    int enabled = !(g->attributes & PN_NOT_ENABLED);
    HPEN frame = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOWFRAME));
    HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    HPEN text = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT));
    HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    HBRUSH arrow = CreateSolidBrush(GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    HGDIOBJ op = SelectObject(dc, frame), ob = SelectObject(dc, face);
    Rectangle(dc, 0, 0, W, H);
    SelectObject(dc, ob);
    SelectObject(dc, op);
    // spin_pressed_half is shared by all spins. The capture tells which one is being pressed;
    // without this test every spin repainted meanwhile would look pressed.
    int mine = GetCapture() == w;
    int first_pressed = mine && (spin_pressed_half == HALF_UPPER || spin_pressed_half == HALF_LEFT);
    int second_pressed = mine && (spin_pressed_half == HALF_LOWER || spin_pressed_half == HALF_RIGHT);
    ob = SelectObject(dc, arrow);
    op = SelectObject(dc, text);
    if (!spin_side_by_side(g)) {
        spin_line(dc, frame, 0, H / 2, W, H / 2);
        // The halves leave the dividing line free: with H 40 the first covers rows 1 to 19, the
        // line is row 20 and the second covers 21 to 38, inside the frame at 0 and 39.
        spin_edge(dc, shadow, light, 1, 1, W - 1, H / 2, first_pressed);
        spin_edge(dc, shadow, light, 1, H / 2 + 1, W - 1, H - 1, second_pressed);
        // A pressed arrow moves one pixel right and down. With W 20 and H 40 the upper tip goes
        // from (10, 8) to (11, 9), and its base from y 11 to y 12.
        int d = first_pressed;
        spin_triangle(dc, {W / 2 + d, H / 4 + d - 2}, {W / 2 + d - 3, H / 4 + d + 1}, {W / 2 + d + 3, H / 4 + d + 1});
        d = second_pressed;
        spin_triangle(dc, {W / 2 + d, H / 2 + H / 4 + d + 1}, {W / 2 + d - 3, H / 2 + H / 4 + d - 2},
                      {W / 2 + d + 3, H / 2 + H / 4 + d - 2});
    } else {
        spin_line(dc, frame, W / 2, 0, W / 2, H);
        spin_edge(dc, shadow, light, 1, 1, W / 2, H - 1, first_pressed);
        spin_edge(dc, shadow, light, W / 2 + 1, 1, W - 1, H - 1, second_pressed);
        int d = first_pressed;
        spin_triangle(dc, {W / 4 + d - 2, H / 2 + d}, {W / 4 + d + 1, H / 2 + d - 3}, {W / 4 + d + 1, H / 2 + d + 3});
        d = second_pressed;
        spin_triangle(dc, {W / 2 + W / 4 + d + 1, H / 2 + d}, {W / 2 + W / 4 + d - 2, H / 2 + d - 3},
                      {W / 2 + W / 4 + d - 2, H / 2 + d + 3});
    }
    // The original brush and pen go back first, because a GDI object must not be deleted while it
    // is selected in a device context.
    SelectObject(dc, ob);
    SelectObject(dc, op);
    DeleteObject(frame);
    DeleteObject(shadow);
    DeleteObject(light);
    DeleteObject(text);
    DeleteObject(face);
    DeleteObject(arrow);
    EndPaint(w, &ps);
}

/* One step in the direction of the half under the cursor. */
static void spin_step(HWND w, Gadget *g)
{
    POINT p;
    RECT c;
    GetClientRect(w, &c);
    int half = spin_pressed_half;
    /* The cursor decides while it is over the spin; elsewhere the pressed
       half goes on. */
    if (GetCursorPos(&p) && ScreenToClient(w, &p) && PtInRect(&c, p))
        half = spin_half_at(w, g, p.x, p.y);
    // Sliding to the other half with the button held turns the direction round, and the redraw
    // moves the pressed look along with it.
    if (half != spin_pressed_half) {
        spin_pressed_half = half;
        val_redraw(w, TRUE);
    }
    SpinExt *s = fk_ext<SpinExt>(g);
    double lo, hi;
    val_limits(s->v.low_value, s->v.high_value, &lo, &hi);
    int low = val_int(lo), high = val_int(hi);
    int n = val_int(g->value);
    int result = n;
    if (half == HALF_UPPER || half == HALF_RIGHT) {
        // With limits 0 and 10, a step up from 10 gives 0 when wrap is set and stays at 10
        // otherwise. The step down mirrors this, from 0 to 10.
        if (n < high)
            result = n + 1;
        else if (s->wrap)
            result = low;
    } else if (half == HALF_LOWER || half == HALF_LEFT) {
        if (low < n)
            result = n - 1;
        else if (s->wrap)
            result = high;
    }
    // Compared with the stored value, not with n, so a fractional value is set to a whole number
    // even when no step was possible.
    if (result != g->value)
        spin_set_value(g, result);
}

static LRESULT CALLBACK spin_proc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    fk_events.handled = 1;
    if (val_attach(w, m, lp, VAL_WM_ATTACH)) {
        if (m == VAL_WM_ATTACH && lp) {
            Gadget *a = (Gadget *)lp;
            // Both ends of the geometry count as part of the spin, hence the + 1: x from 10 to 29
            // makes a window 20 wide. It stays hidden until spin_draw shows it.
            SetWindowPos(w, NULL, val_int(a->x_low), val_int(a->y_low), val_int(a->x_high - a->x_low) + 1,
                         val_int(a->y_high - a->y_low) + 1, SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
        }
        return 0;
    }
    Gadget *g = val_gadget_of(w);
    if (!g)
        return val_default(w, m, wp, lp);
    SpinExt *s = fk_ext<SpinExt>(g);
    switch (m) {
    case WM_PAINT:
        spin_paint(w, g);
        return 0;
    case WM_LBUTTONDOWN: {
        val_record_press(w, g, m);
        if (g->attributes & PN_NOT_ENABLED)
            return 0;
        FkGadgetRef ref = fk_gadget_ref(g);
        // A spin with a partner leaves the keyboard focus where it is; only one on its own takes
        // it. SetFocus may lead to g being deleted, so g is looked up again.
        if (!s->partner) {
            SetFocus(w);
            if (!(g = fk_gadget_again(&ref)))
                return 0;
        }
        spin_pressed_half = spin_half_at(w, g, (short)LOWORD(lp), (short)HIWORD(lp));
        // The capture comes before the redraw and the first step, since spin_paint shows a half as
        // pressed only while this window holds it.
        SetCapture(w);
        val_redraw(w, TRUE);
        spin_step(w, g);
        // The step may run application code that deletes the gadget. The timer starts only if g is
        // still there, and the extension is fetched anew from it.
        if (!(g = fk_gadget_again(&ref)))
            return 0;
        fk_ext<SpinExt>(g)->repeat_interval = 500;
        SetTimer(w, SPIN_REPEAT, 500, NULL);
        return 0;
    }
    case WM_TIMER:
        if (wp == SPIN_REPEAT && GetCapture() == w) {
            // The first tick shortens the delay, and SetTimer with the same id replaces the
            // running timer. Held down, the spin steps at about 0, 500, 600 and 700 ms.
            if (s->repeat_interval != 100) {
                s->repeat_interval = 100;
                SetTimer(w, SPIN_REPEAT, 100, NULL);
            }
            spin_step(w, g);
        }
        return 0;
    case WM_LBUTTONUP:
        if (g->attributes & PN_NOT_ENABLED)
            return 0;
        // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED to this same window at
        // once; that case then repeats the clearing without effect.
        spin_pressed_half = HALF_NONE;
        KillTimer(w, SPIN_REPEAT);
        if (GetCapture() == w)
            ReleaseCapture();
        val_redraw(w, TRUE);
        return 0;
    case WM_CANCELMODE:
    case WM_CAPTURECHANGED:
        // lp names the window gaining the capture. If it is this one the press goes on; any other
        // ends the repeat, so no timer is left running after a lost capture.
        if (m == WM_CAPTURECHANGED && (HWND)lp == w)
            break;
        KillTimer(w, SPIN_REPEAT);
        spin_pressed_half = HALF_NONE;
        InvalidateRect(w, NULL, TRUE);
        break;
    case WM_CHAR:
        val_forward(g->form->window, m, wp, lp);
        return 0;
    }
    return val_default(w, m, wp, lp);
}

int spin_register(HINSTANCE module, HBRUSH background)
{
    return val_register(module, background, "PnOrSpinClass", spin_proc);
}

/* ---- Per-type steps -------------------------------------------------------- */

void spin_draw(Gadget *g)
{
    if (!val_has_window(g) && !val_make_window(g, "PnOrSpinClass", "", val_int(g->x_high - g->x_low) + 1,
                                               val_int(g->y_high - g->y_low) + 1, VAL_WM_ATTACH))
        return;
    // SW_SHOWNA shows the window without activating it. displayed_now, set below, later lets
    // spin_finish keep the window shown when it moves it.
    ShowWindow(g->window, SW_SHOWNA);
    val_redraw(g->window, TRUE);
    g->displayed_now = 1;
}

void spin_erase(Gadget *g)
{
    if (val_has_window(g) && g->form->displayed)
        ShowWindow(g->window, SW_HIDE);
}

int spin_finish(Gadget *g)
{
    /* The value kept within the spin's rules; a value that had to change
       is set (and reported) as any other, one that stays is not reported
       again, so that activating a form tells the application nothing.  A
       spin without a window (being read) keeps what its file says. */
    if (!val_has_window(g))
        return PN_SUCCESS;
    SpinExt *s = fk_ext<SpinExt>(g);
    double lo, hi;
    val_limits(s->v.low_value, s->v.high_value, &lo, &hi);
    // Only 0 and the high limit bind here. With limits 5 and 10, 12 becomes 10, -1 becomes 0 and 3
    // stays 3. NaN becomes 0 and, being unequal to everything, always counts as changed.
    double v = isnan(g->value) || g->value < 0 ? 0 : g->value > hi ? hi : g->value;
    if (v != g->value) {
        // Setting the value reports it, and the gadget may be deleted during that, so g is looked
        // up again before its window is placed.
        FkGadgetRef ref = fk_gadget_ref(g);
        spin_set_value(g, v);
        if (!(g = fk_gadget_again(&ref)))
            return PN_SUCCESS;
    }
    if (val_has_window(g))
        SetWindowPos(g->window, NULL, val_int(g->x_low), val_int(g->y_low), val_int(g->x_high - g->x_low) + 1,
                     val_int(g->y_high - g->y_low) + 1,
                     SWP_NOZORDER | SWP_NOACTIVATE | (g->displayed_now ? SWP_SHOWWINDOW : 0));
    return PN_SUCCESS;
}

// The common end of button steps and corrections. With a partner, the partner is told and the call
// ends there; without one, the spin reports for itself, redraws and passes the value on.
void spin_set_value(Gadget *g, double v)
{
    SpinExt *s = fk_ext<SpinExt>(g);
    double lo, hi;
    val_limits(s->v.low_value, s->v.high_value, &lo, &hi);
    /* The floor is 0, not the low value: a spin counts from 0 up. */
    if (isnan(v) || v < 0)
        v = 0;
    // Tested after the floor, so a high limit below 0 wins over it.
    if (v > hi)
        v = hi;
    g->value = v;
    if (s->partner) {
        /* A field without a window of its own yet is told directly. */
        if (s->partner->window && IsWindow(s->partner->window))
            SendMessageA(s->partner->window, VAL_WM_PARTNER, 0, 0);
        else if (s->partner->type == PN_FIELD)
            fld_spin_stepped(s->partner);
        return;
    }
    // Each report may leave no gadget behind, so its result replaces g, and a null one ends the
    // call before g is touched again.
    if (!(g = val_tell_owner(g)) || !(g = val_final(g, 1)))
        return;
    if (val_has_window(g))
        InvalidateRect(g->window, NULL, FALSE);
    val_pass_on(g);
}

/* ---- Exports --------------------------------------------------------------- */

/* The wrap flag of a spin; another type has none to set or read. */
extern "C" int PNsc_SetSpinWrap(Form *form, int label, int wrap)
{
    Gadget *g;
    int status = val_find_any(form, label, &g);
    if (status != PN_SUCCESS)
        return status;
    // A label of another type is left alone and still returns PN_SUCCESS. No redraw is needed, as
    // wrap is not painted and is read at the next step.
    if (g->type == PN_SPIN)
        fk_ext<SpinExt>(g)->wrap = (int16_t)wrap;
    return PN_SUCCESS;
}

extern "C" int PNsc_GetSpinWrap(Form *form, int label, int *wrap)
{
    Gadget *g;
    int status = val_find_any(form, label, &g);
    if (status != PN_SUCCESS)
        return status;
    // Checked after the lookup, so an unknown label returns the lookup's status even when wrap is
    // null.
    if (!wrap)
        return PN_INVALID_VALUE;
    *wrap = g->type == PN_SPIN ? fk_ext<SpinExt>(g)->wrap : 0;
    return PN_SUCCESS;
}
