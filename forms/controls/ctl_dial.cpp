/*
 * ctl_dial.cpp - the dial: a round face whose pointer turns with the value;
 * one full turn is the dial's range.
 */
#include "ctl_value.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

/* The dial's range (one full turn) as a limit of its values. */
static double dial_range(Gadget *g)
{
    double lo, hi;
    val_limits(0.0, fk_ext<DialExt>(g)->range_fraction * FK_TWO_PI, &lo, &hi);
    return hi;
}

// The shorter side sizes the face, so a wide gadget still gets a round dial centred in its box.
// For 200 by 100 pixels the tick is 100 / 30 = 3, the radius 50 - 3 - 10 = 37 and the centre (100,
// 50). Ticks are drawn from radius + tick to radius + 2 * tick, here 40 to 43, which stays inside
// the half side of 50.
void dial_geometry(Gadget *g, int *cx, int *cy, int *radius, int *tick)
{
    int a = val_int(g->x_high - g->x_low + 1);
    int b = val_int(g->y_high - g->y_low + 1);
    if (b < a)
        a = b;
    *tick = a / 30;
    *radius = a / 2 - a / 30 - 10;
    int w = val_int(g->x_high - g->x_low + 1), h = val_int(g->y_high - g->y_low + 1);
    *cx = w / 2;
    *cy = h / 2;
}

// Stores the radius and tick length that dial_paint reads, so it has to run again whenever the
// gadget's edges change.
static void dial_measure(Gadget *g)
{
    DialExt *d = fk_ext<DialExt>(g);
    int cx, cy, r, t;
    dial_geometry(g, &cx, &cy, &r, &t);
    d->radius = (int16_t)r;
    d->tick_length = (int16_t)t;
}

// range_fraction holds value units per radian, so dividing by it gives the turn, to which the
// direction and the zero tick's angle are applied. With a range of 100 (fraction 15.915),
// direction -1 and the zero tick at pi/2, the value 25 becomes 1.571 radians and the angle 0: the
// pointer points right.
double dial_angle(Gadget *g, double v)
{
    DialExt *d = fk_ext<DialExt>(g);
    double turn = d->range_fraction;
    /* An empty range has no turn: the pointer rests on the zero tick. */
    double a = isfinite(turn) && turn != 0 ? v / turn : 0.0;
    return a * d->direction + d->zero_location;
}

// The inverse of dial_angle for a point in the window. With a range of 100, direction -1 and the
// zero tick at pi/2, a point straight right of the centre has angle 0, so v is pi/2 and the value
// 25. Multiplying by direction undoes dial_angle's multiplication as long as direction is 1 or -1.
double dial_value_at(Gadget *g, int x, int y)
{
    DialExt *d = fk_ext<DialExt>(g);
    int cx, cy, r, t;
    dial_geometry(g, &cx, &cy, &r, &t);
    double dx = x - cx, dy = cy - y;
    // A zero offset becomes a tiny positive one, so the exact centre reads as 45 degrees.
    if (dx == 0)
        dx = 1e-5;
    if (dy == 0)
        dy = 1e-5;
    double v = d->direction * (atan2(dy, dx) - d->zero_location);
    // fmod keeps the sign of its first operand, so a negative rest needs one more turn below to
    // land between 0 and a full turn.
    v = fmod(v, FK_TWO_PI);
    if (!isfinite(v))
        v = 0;
    if (v < 0)
        v += FK_TWO_PI;
    double hi = dial_range(g);
    v = val_clamp(v * (isfinite(d->range_fraction) ? d->range_fraction : 0.0), 0.0, hi);
    return val_snap(v, 0.0, hi, val_step(d->v.increment));
}

// Angles run counter-clockwise from the right, while window rows grow downwards; hence the minus
// for y. With r = 37 and a = pi/2 the point lies 37 pixels above the centre.
static void dial_point(int cx, int cy, double r, double a, POINT *p)
{
    p->x = cx + val_int(r * cos(a));
    p->y = cy - val_int(r * sin(a));
}

static void dial_activate(HWND w, Gadget *g)
{
    DialExt *d = fk_ext<DialExt>(g);
    MoveWindow(w, val_int(g->x_low), val_int(g->y_low), val_int(g->x_high - g->x_low + 1),
               val_int(g->y_high - g->y_low + 1), TRUE);
    // A factor of 1 leaves point_size as it is. The font has to be there before the text is
    // measured below.
    if (!g->font)
        fnt_load_gadget_font(g, 1.0);
    char text[160];
    double range = d->range_fraction * FK_TWO_PI;
    if (d->v.display_flags & 0x4) {
        // The range stands in for the value on both lines, so the measured width does not depend
        // on where the pointer is. text_width and text_lines later size the text box in
        // dial_paint.
        snprintf(text, sizeof text, "%-*.*f\n(%-*.*f)", d->v.value_width, d->v.value_decimals, range,
                 d->v.value_width, d->v.value_decimals, range);
        d->text_lines = 2;
    } else {
        snprintf(text, sizeof text, "%-*.*f", d->v.value_width, d->v.value_decimals, range);
        d->text_lines = 1;
    }
    int width = 0, height = 0;
    fnt_measure(text, g->font, &width, &height);
    d->text_width = width;
    dial_measure(g);
}

static HPEN dial_pen(int style, int width, COLORREF c)
{
    return CreatePen(style, width, c);
}

// Paints from the back to the front: face, bevel, focus rectangle, ticks, pointer, then the text.
// The radius, tick length and text size come from the last dial_measure and dial_activate, so
// those must have run before.
static void dial_paint(HWND window, Gadget *g)
{
    DialExt *d = fk_ext<DialExt>(g);
    ValPaint p;
    HDC dc = val_paint_begin(window, g, &d->paint, &p);
    HGDIOBJ old_font = SelectObject(dc, g->font ? (HGDIOBJ)g->font : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    int enabled = !(g->attributes & PN_NOT_ENABLED);
    HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    FillRect(dc, &p.client, face);
    DeleteObject(face);
    // ctl_bevel shrinks the rectangle it is given, so it works on a copy and p.client keeps the
    // full area for the centre and the focus rectangle.
    RECT c = p.client;
    ctl_bevel(dc, &c, 2, 1, 2, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
    if (GetFocus() == window) {
        RECT f = p.client;
        InflateRect(&f, -4, -4);
        DrawFocusRect(dc, &f);
    }
    int cx = (p.client.left + p.client.right) / 2, cy = (p.client.top + p.client.bottom) / 2;
    int R = d->radius, T = d->tick_length;
    /* Ticks: the zero tick red, the minor increments black. */
    int count = d->tick_count;
    if (count > 3600)
        count = 3600;
    // The zero tick is drawn even when the count is 0 or less; the angle below then avoids
    // dividing by the count. The limit of 3600 bounds the work of one paint.
    for (int i = 0; i < (count > 1 ? count : 1); i++) {
        COLORREF colour = !enabled ? GetSysColor(COLOR_GRAYTEXT) : ctl_near(dc, fk_translate_color(i ? PN_BLACK : PN_RED));
        HPEN pen = dial_pen(enabled ? PS_SOLID : PS_DOT, enabled ? 2 : 1, colour);
        HGDIOBJ old = SelectObject(dc, pen);
        // Subtracting goes clockwise from the zero tick: with 12 ticks, tick 3 lies a quarter turn
        // clockwise of it.
        double a = d->zero_location - (count > 0 ? i * FK_TWO_PI / count : 0);
        POINT a1, a2;
        dial_point(cx, cy, R + T, a, &a1);
        dial_point(cx, cy, R + 2 * T, a, &a2);
        MoveToEx(dc, a1.x, a1.y, NULL);
        LineTo(dc, a2.x, a2.y);
        // The pen has to leave the context before it can be deleted.
        SelectObject(dc, old);
        DeleteObject(pen);
    }
    double th = dial_angle(g, g->value);
    // The pointer is a kite: its tip at the full radius, the other three corners a tenth of the
    // radius from the centre at quarter turns. A radius of 37 gives corners 3 pixels out.
    POINT poly[4];
    dial_point(cx, cy, R, th, &poly[0]);
    dial_point(cx, cy, R / 10, th + FK_TWO_PI / 4, &poly[1]);
    dial_point(cx, cy, R / 10, th + FK_TWO_PI / 2, &poly[2]);
    dial_point(cx, cy, R / 10, th + 3 * FK_TWO_PI / 4, &poly[3]);
    HBRUSH brush = CreateSolidBrush(GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    HPEN pen = dial_pen(enabled ? PS_SOLID : PS_DOT, 1, GetSysColor(enabled ? COLOR_WINDOWFRAME : COLOR_GRAYTEXT));
    HGDIOBJ ob = SelectObject(dc, brush), op = SelectObject(dc, pen);
    Polygon(dc, poly, 4);
    SelectObject(dc, ob);
    SelectObject(dc, op);
    DeleteObject(brush);
    DeleteObject(pen);
    char text[160] = "";
    double range = d->range_fraction * FK_TWO_PI;
    // Bit 0x2 shows the value and bit 0x4 the range in parentheses. The range alone starts with a
    // newline, which keeps it on the second line, where it also stands when both are shown.
    int flags = d->v.display_flags & 0x6;
    if (flags == 0x6)
        snprintf(text, sizeof text, "%-*.*f\n(%-*.*f)", 0, d->v.value_decimals, g->value, 0, d->v.value_decimals, range);
    else if (flags == 0x4)
        snprintf(text, sizeof text, "\n(%-*.*f)", 0, d->v.value_decimals, range);
    else if (flags == 0x2)
        snprintf(text, sizeof text, "%-*.*f", 0, d->v.value_decimals, g->value);
    if (text[0]) {
        int W = val_int(g->x_high - g->x_low + 1), H = val_int(g->y_high - g->y_low + 1);
        // The text sits half a radius from the centre on the side away from the pointer. With a
        // width of 200, a radius of 37 and the pointer to the right, tx is 100 - 18 = 82.
        int tx = val_int(W * 0.5 - (R / 2) * cos(th));
        int ty = val_int(H * 0.5 + trunc((R / 2) * sin(th)));
        int half_h = val_int(d->text_lines * g->point_size * 0.5);
        // The right half takes the odd pixel: a text 41 wide gets 20 pixels to the left of tx and
        // 21 to the right.
        RECT box = {tx - d->text_width / 2, ty - half_h, tx + d->text_width - d->text_width / 2, ty + half_h};
        SetTextColor(dc, enabled ? val_colour(dc, g->off_colour) : GetSysColor(COLOR_GRAYTEXT));
        DrawTextA(dc, text, -1, &box, DT_NOCLIP | DT_VCENTER | DT_CENTER);
    }
    SelectObject(dc, old_font);
    val_paint_end(window, &p);
}

// Takes the value under the mouse and passes it on; continuous is 1 for the moves of a drag. The
// coordinates are read as signed because a captured mouse can be left of or above the window. The
// window handle is saved first since g can be NULL after val_pass_on, and the result is NULL then.
static Gadget *dial_track(Gadget *g, LPARAM lp, int continuous)
{
    g->value = dial_value_at(g, (short)LOWORD(lp), (short)HIWORD(lp));
    HWND w = g->window;
    if (!(g = val_pass_on(g)))
        return NULL;
    val_redraw(w, FALSE);
    return continuous ? val_continuous(g) : g;
}

/* An arrow key: one increment along the dial, wrapping round its range. */
static void dial_key_step(Gadget *g, int sign)
{
    DialExt *d = fk_ext<DialExt>(g);
    double step = val_step(d->v.increment);
    double lo, hi;
    val_limits(d->v.low_value, d->v.high_value, &lo, &hi);
    // dial_angle multiplies by direction as well, so for a direction of 1 or -1 the two cancel and
    // a given key turns the pointer the same way on the screen in either case.
    double v = g->value + sign * d->direction * step;
    // The extra step makes both ends of the range separate stops. With limits 0 and 100 and a step
    // of 10 the period is 110: from 100 one step up gives 110 and wraps to 0, from 0 one step down
    // gives -10 and wraps to 100.
    double period = hi - lo + step;
    if (isfinite(v) && period > 0 && (v < lo || v > hi)) {
        v = lo + fmod(v - lo, period);
        if (v < lo)
            v += period;
    }
    v = val_clamp(v, lo, hi);
    // Setting the value passes it on, after which the gadget may be gone; the reference tells
    // whether it can still be used.
    FkGadgetRef ref = fk_gadget_ref(g);
    dial_set_value(g, v);
    if ((g = fk_gadget_again(&ref)) != NULL)
        val_continuous(g);
}

// Attaching comes first because the other cases need the window's gadget; messages that arrive
// while there is none take the default path.
static LRESULT CALLBACK dial_proc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    fk_events.handled = 1;
    if (val_attach(w, m, lp, VAL_WM_ATTACH_SLIDER))
        return 0;
    Gadget *g = val_gadget_of(w);
    if (!g)
        return val_default(w, m, wp, lp);
    FkGadgetRef ref = fk_gadget_ref(g);
    switch (m) {
    case WM_DESTROY:
        val_paint_free(&fk_ext<DialExt>(g)->paint);
        return 0;
    case VAL_WM_ACTIVATE:
        dial_activate(w, g);
        return 0;
    case VAL_WM_REPAINT:
        val_redraw(w, FALSE);
        return 0;
    case WM_NCCALCSIZE:
        dial_measure(g);
        return val_default(w, m, wp, lp);
    case WM_PAINT:
        dial_paint(w, g);
        return 0;
    case WM_ERASEBKGND:
        // dial_paint fills the whole client area itself, so the background counts as erased.
        return 1;
    case WM_LBUTTONDOWN:
        val_record_press(w, g, m);
        // The press is recorded for a disabled dial too, but it neither takes the focus nor moves
        // the pointer.
        if (g->attributes & PN_NOT_ENABLED)
            return 0;
        SetFocus(w);
        // SetFocus sends the focus messages before it returns, and their handlers may remove the
        // gadget.
        if (!(g = fk_gadget_again(&ref)))
            return 0;
        // With the capture, a drag keeps reporting moves after the mouse has left the window.
        SetCapture(w);
        dial_track(g, lp, 0);
        return 0;
    case WM_MOUSEMOVE:
        if (val_dragging(w, g, wp)) {
            dial_track(g, lp, 1);
            return 0;
        }
        return val_default(w, m, wp, lp);
    case WM_LBUTTONUP:
        if (val_release(w, g, m) && (g = val_final(g, 0)) != NULL)
            dial_track(g, lp, 0);
        return 0;
    case WM_KEYDOWN:
        /* Left and up turn the dial forward, right and down back. */
        if (int sign = val_key_down(w, g, m, wp, lp))
            dial_key_step(g, -sign);
        return 0;
    case WM_KEYUP:
        val_key_up(w, g, m, wp, lp);
        return 0;
    case WM_CHAR:
        val_forward(GetParent(w), m, wp, lp);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        val_focus_changed(w, g, m);
        return 0;
    }
    return val_default(w, m, wp, lp);
}

int dial_register(HINSTANCE module, HBRUSH background)
{
    // The class name has to match the one dial_draw makes its window with.
    return val_register(module, background, "PnOrDialClass", dial_proc);
}

/* ---- Per-type steps -------------------------------------------------------- */

void dial_draw(Gadget *g)
{
    // The first draw makes the window and activates it, which places it, loads the font and
    // measures the text; later draws show the window and repaint it.
    if (!val_has_window(g)) {
        if (!val_make_window(g, "PnOrDialClass", "Dial Control", val_int(g->x_high - g->x_low) + 1,
                             val_int(g->y_high - g->y_low) + 1, VAL_WM_ATTACH_SLIDER))
            return;
        ShowWindow(g->window, SW_SHOW);
        dial_measure(g);
        SendMessageA(g->window, VAL_WM_ACTIVATE, 0, 0);
        return;
    }
    ShowWindow(g->window, SW_SHOW);
    val_redraw(g->window, TRUE);
}

// The window is hidden but kept, so the next dial_draw takes its short path.
void dial_erase(Gadget *g)
{
    if (val_has_window(g))
        ShowWindow(g->window, SW_HIDE);
}

int dial_finish(Gadget *g)
{
    /* Without a window the display measures it first. */
    val_send_activate(g);
    return PN_SUCCESS;
}

void dial_scale(Gadget *g, double fx, double fy)
{
    (void)fx;
    // The vertical factor is multiplied into point_size, so repeated calls add up: 10 points
    // scaled twice by 2 become 40.
    fnt_load_gadget_font(g, fy);
    dial_measure(g);
    /* The value display is measured again in the new font. */
    val_send_activate(g);
}

// v is compared as given, before the clamp; an equal value causes neither a repaint nor a notice.
// With a range of 100, 120 is stored as 100.
void dial_set_value(Gadget *g, double v)
{
    if (v == g->value)
        return;
    g->value = val_clamp(v, 0.0, dial_range(g));
    if ((g = val_send_repaint(g)) != NULL)
        val_pass_on(g);
}

/* ---- Exports --------------------------------------------------------------- */

extern "C" int PNdial_set_range(Form *form, int label, double range)
{
    Gadget *g;
    int status = val_find(form, label, PN_DIAL, &g);
    if (status != PN_SUCCESS)
        return status;
    /* A turn worth no number leaves no value to point at. */
    if (!isfinite(range))
        return PN_INVALID_VALUE;
    DialExt *d = fk_ext<DialExt>(g);
    // The pointer and the mouse work from range_fraction, the arrow keys from low_value and
    // high_value, so these change together. A range of 100 is stored as 15.915 per radian.
    d->range_fraction = range / FK_TWO_PI;
    d->v.high_value = range;
    d->v.low_value = 0;
    return PN_SUCCESS;
}

extern "C" int PNdial_get_range(Form *form, int label, double *range)
{
    Gadget *g;
    int status = val_find(form, label, PN_DIAL, &g);
    if (status != PN_SUCCESS)
        return status;
    if (!range)
        return PN_INVALID_VALUE;
    *range = fk_ext<DialExt>(g)->range_fraction * FK_TWO_PI;
    return PN_SUCCESS;
}

extern "C" int PNdial_set_zero_location(Form *form, int label, double degrees)
{
    Gadget *g;
    int status = val_find(form, label, PN_DIAL, &g);
    if (status != PN_SUCCESS)
        return status;
    /* A location that is not finite would leave the pointer nowhere. */
    if (!isfinite(degrees))
        return PN_INVALID_VALUE;
    // Stored in radians, counter-clockwise from the right: 90 degrees becomes 1.571, the top of
    // the dial. Without a window the new location just waits for the first paint.
    fk_ext<DialExt>(g)->zero_location = degrees * FK_TWO_PI / 360.0;
    if (val_has_window(g)) {
        FkGadgetRef ref = fk_gadget_ref(g);
        SendMessageA(g->window, VAL_WM_ACTIVATE, 0, 0);
        if (!(g = fk_gadget_again(&ref)))
            return PN_SUCCESS;
        if (g->displayed_now)
            dial_draw(g);
    }
    return PN_SUCCESS;
}

extern "C" int PNdial_get_zero_location(Form *form, int label, double *degrees)
{
    Gadget *g;
    int status = val_find(form, label, PN_DIAL, &g);
    if (status != PN_SUCCESS)
        return status;
    if (!degrees)
        return PN_INVALID_VALUE;
    *degrees = fk_ext<DialExt>(g)->zero_location * 360.0 / FK_TWO_PI;
    return PN_SUCCESS;
}

extern "C" int PNdial_set_border_style(Form *form, int label, int style)
{
    Gadget *g;
    int status = val_find(form, label, PN_DIAL, &g);
    if (status != PN_SUCCESS)
        return status;
    fk_ext<DialExt>(g)->border_style = (uint8_t)style;
    return PN_SUCCESS;
}

extern "C" int PNdial_get_border_style(Form *form, int label, int *style)
{
    Gadget *g;
    int status = val_find(form, label, PN_DIAL, &g);
    if (status != PN_SUCCESS)
        return status;
    if (!style)
        return PN_INVALID_VALUE;
    *style = fk_ext<DialExt>(g)->border_style;
    return PN_SUCCESS;
}
