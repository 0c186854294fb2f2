/*
 * ctl_slider.cpp - the slider: a knob that slides along a groove,
 * horizontal or vertical, with optional end labels and the value on the
 * knob.
 */
#include "ctl_value.h"

#include <math.h>
#include <string.h>

// Knob drawing, pointer hits and value setting all take their limits from here, so a value maps to
// a position and back over one and the same range.
static void sld_range(Gadget *g, double *lo, double *hi)
{
    SliderExt *s = fk_ext<SliderExt>(g);
    val_limits(s->v.low_value, s->v.high_value, lo, hi);
}

/* End labels, areas, knob, track and groove from the font and geometry. */
static void sld_layout(Gadget *g)
{
    SliderExt *s = fk_ext<SliderExt>(g);
    // The font has to be there before anything is measured: both label widths and the knob size
    // come from it.
    if (!g->font)
        fnt_load_gadget_font(g, 1.0);
    // low_label and high_label are named for their place, not their value. On a reversed slider
    // the text at the low end shows the high limit, matching the knob, which sld_knob_rect
    // mirrors.
    int reversed = (s->v.display_flags & SLD_REVERSED) != 0;
    val_format(s->low_label, sizeof s->low_label, &s->v, reversed ? s->v.high_value : s->v.low_value);
    val_format(s->high_label, sizeof s->high_label, &s->v, reversed ? s->v.low_value : s->v.high_value);
    int w1 = 0, w2 = 0, h = 0, h2 = 0;
    fnt_measure(s->low_label, g->font, &w1, &h);
    fnt_measure(s->high_label, g->font, &w2, &h2);
    s->low_label_width = w1;
    s->high_label_width = w2;
    if (s->orientation == 1) {
        s->low_area = (int16_t)(w1 + 4);
        s->high_area = (int16_t)(w2 + 4);
        int most = w1 > w2 ? w1 : w2;
        // The knob is 16 pixels longer than the wider label, and 20 when that label is under 4 or
        // the sum would pass 32767, the most an int16_t holds.
        s->knob_length = (int16_t)(most < 4 || most > 32751 ? 20 : most + 16);
        // The track is the knob's travel, not the groove's length. With x from 0 to 200 and labels
        // 20 and 30 wide, the areas are 24 and 34, the knob 46 and the track 200 - 46 - 34 - 24 +
        // 1 = 97.
        s->track_length = trunc(g->x_high) - s->knob_length - s->high_area - s->low_area - trunc(g->x_low) + 1;
        // Centres the 6 pixel groove across the slider: y from 0 to 29 gives 30 * 0.5 - 3 = 12, so
        // the groove covers 12 to 18.
        s->groove_offset = (int16_t)val_int((trunc(g->y_high) - trunc(g->y_low) + 1) * 0.5 - 3);
    } else {
        s->low_area = s->high_area = (int16_t)(h + 4);
        s->knob_length = (int16_t)(h - 4 < 0 || h - 4 > 32747 ? 20 : h + 16);
        s->track_length = trunc(g->y_high) - s->knob_length - 2 * (h + 4) - trunc(g->y_low) + 1;
        s->groove_offset = (int16_t)val_int((trunc(g->x_high) - trunc(g->x_low) + 1) * 0.5 - 3);
    }
}

// The knob in window coordinates, worked out afresh from the value at each call. It relies on the
// areas, knob_length and track_length that sld_layout stored, so a layout must have run since the
// font or the size last changed.
void sld_knob_rect(Gadget *g, RECT *r)
{
    SliderExt *s = fk_ext<SliderExt>(g);
    double lo, hi;
    sld_range(g, &lo, &hi);
    double t = val_fraction(g->value, lo, hi);
    if (s->v.display_flags & SLD_REVERSED)
        t = 1 - t;
    int p = val_position(s->track_length, t);
    if (s->orientation == 1) {
        r->left = s->low_area + p;
        r->top = 0;
        r->right = r->left + s->knob_length;
        r->bottom = val_int(g->y_high - g->y_low);
    } else {
        // Window y grows downwards, so a vertical knob is placed by its bottom edge, measured up
        // from the low area: larger fractions move it up.
        r->bottom = val_int(g->y_high - g->y_low) - s->low_area - p;
        r->top = r->bottom - s->knob_length;
        r->left = 0;
        r->right = val_int(g->x_high - g->x_low);
    }
}

// The inverse of sld_knob_rect: the pointer is taken as the middle of the knob, held within the
// travel, turned into a fraction of the track, then into a value snapped to the step.
double sld_value_at(Gadget *g, int x, int y)
{
    SliderExt *s = fk_ext<SliderExt>(g);
    double half = s->knob_length / 2.0;
    double t;
    if (s->orientation == 1) {
        // With areas 24 and 34, knob 46 and x from 0 to 200, px stays within 47 and 144. The
        // fraction is then (47 - 24 - 23) / 97 = 0 at one end and (144 - 24 - 23) / 97 = 1 at the
        // other.
        double px = val_clamp(x, half + s->low_area, (g->x_high - g->x_low + 1) - s->high_area - half);
        t = (px - s->low_area - trunc(half)) / s->track_length;
    } else {
        double py = val_clamp(y, half + s->high_area, (g->y_high - g->y_low + 1) - s->low_area - half);
        double H = trunc(g->y_high - g->y_low + 1);
        // The difference is zero or negative as the pointer moves up from the low end, hence fabs.
        // With y from 0 to 200, areas of 20 and a knob of 32, the track is 129: y 165 gives 0 and
        // y 36 gives 129 / 129 = 1.
        t = fabs(py - H + s->low_area + trunc(half)) / s->track_length;
    }
    /* A slider too short for its knob has no travel: it sits at the end. */
    if (!(s->track_length > 0) || !isfinite(t))
        t = 1.0;
    if (s->v.display_flags & SLD_REVERSED)
        t = 1 - t;
    double lo, hi;
    sld_range(g, &lo, &hi);
    // An odd knob length can push the fraction slightly over 1, because half keeps its .5 while
    // trunc drops it, so the value is clamped again before it is snapped.
    double v = val_clamp(lo + t * (hi - lo), lo, hi);
    return val_snap(v, lo, hi, val_step(s->v.increment));
}

/* The window's new rectangle as the slider's geometry.  The library sizes
   the window x high - x low (activate) or one more (display, scale): a
   window of either size keeps the geometry, so that repeated activation
   and scaling do not shrink or grow the slider a pixel at a time. */
static void sld_take_rect(Gadget *g, const RECT *r)
{
    int w = r->right - r->left, h = r->bottom - r->top;
    int gw = val_int(g->x_high - g->x_low), gh = val_int(g->y_high - g->y_low);
    double dx = r->left - g->x_low, dy = r->top - g->y_low;
    // With x from 10 to 110 gw is 100, so windows 100 or 101 wide only shift the geometry. Taking
    // the rectangle of the 100 wide one instead would set x_high to 109 and lose a pixel at each
    // activation.
    if ((w == gw || w == gw + 1) && (h == gh || h == gh + 1)) {
        g->x_low += dx, g->x_high += dx, g->y_low += dy, g->y_high += dy;
        return;
    }
    g->x_low = r->left, g->x_high = r->right - 1, g->y_low = r->top, g->y_high = r->bottom - 1;
}

/* The value under the pointer, reported as moving; NULL when g has gone. */
static Gadget *sld_track(Gadget *g, LPARAM lp)
{
    // The casts to short keep the sign. During a captured drag the pointer can be left of or above
    // the window, and -5 would otherwise arrive as 65531.
    g->value = sld_value_at(g, (short)LOWORD(lp), (short)HIWORD(lp));
    // The window is kept aside because g may not be used once val_moved has returned NULL.
    HWND w = g->window;
    if (!(g = val_moved(g)))
        return NULL;
    val_redraw(w, FALSE);
    return g;
}

// Paints back to front: background, labels, groove, knob, value, focus frame. The knob covers the
// groove, and its rectangle is shrunk in steps so that text and focus frame lie inside its edge.
static void sld_paint(HWND window, Gadget *g)
{
    SliderExt *s = fk_ext<SliderExt>(g);
    ValPaint p;
    HDC dc = val_paint_begin(window, g, &s->paint, &p);
    HGDIOBJ old_font = SelectObject(dc, g->font ? (HGDIOBJ)g->font : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    // An erase colour of -1 means the slider has none of its own and takes the form's background.
    int erase = g->erase_colour != -1 ? g->erase_colour : g->form->background_colour;
    HBRUSH bg = CreateSolidBrush(val_colour(dc, erase));
    FillRect(dc, &p.client, bg);
    DeleteObject(bg);
    int enabled = !(g->attributes & PN_NOT_ENABLED);
    int W = val_int(g->x_high - g->x_low), H = val_int(g->y_high - g->y_low);
    UINT centred = DT_NOCLIP | DT_SINGLELINE | DT_VCENTER | DT_CENTER;
    SetTextColor(dc, enabled ? val_colour(dc, g->on_colour) : GetSysColor(COLOR_GRAYTEXT));
    RECT r1, r2, groove;
    if (s->orientation == 1) {
        r1 = {0, 0, s->low_label_width, H};
        r2 = {val_int(g->x_high - s->high_label_width - g->x_low), 0, W, H};
        groove = {s->low_area, s->groove_offset, W - s->high_area, s->groove_offset + 6};
    } else {
        r1 = {0, H - s->high_area, W, H};
        r2 = {0, 0, W, s->low_area};
        groove = {s->groove_offset, s->low_area, s->groove_offset + 6, H - s->high_area};
    }
    if (s->v.display_flags & 0x1)
        DrawTextA(dc, s->low_label, -1, &r1, centred);
    if (s->v.display_flags & 0x4)
        DrawTextA(dc, s->high_label, -1, &r2, centred);
    ctl_bevel(dc, &groove, 4, 3, 1, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    RECT knob;
    sld_knob_rect(g, &knob);
    HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    FillRect(dc, &knob, face);
    DeleteObject(face);
    ctl_bevel(dc, &knob, 4, 1, 2, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
    InflateRect(&knob, -2, -2);
    if (s->v.display_flags & 0x2) {
        char text[64];
        val_format(text, sizeof text, &s->v, g->value);
        SetTextColor(dc, enabled ? val_colour(dc, g->off_colour) : GetSysColor(COLOR_GRAYTEXT));
        DrawTextA(dc, text, -1, &knob, centred);
    }
    if (GetFocus() == window) {
        InflateRect(&knob, -1, -1);
        // DrawFocusRect inverts pixels, so a second call on the same spot would remove the frame.
        // Here the knob face has just been filled, so one call shows it.
        DrawFocusRect(dc, &knob);
    }
    SelectObject(dc, old_font);
    val_paint_end(window, &p);
}

/* A step of the keys: up adds the step, down takes it away. */
static void sld_key_step(Gadget *g, int up)
{
    SliderExt *s = fk_ext<SliderExt>(g);
    double step = val_step(s->v.increment);
    int reversed = (s->v.display_flags & SLD_REVERSED) != 0;
    // Vertical and reversed each turn the sign, and together they cancel. From 50 with a step of
    // 5, a nonzero up gives 55 on a plain horizontal slider, 45 on a plain vertical one and 55 on
    // a reversed vertical one.
    if ((reversed && s->orientation == 1) || (!reversed && s->orientation != 1))
        step = -step;
    sld_set_value(g, up ? g->value + step : g->value - step);
}

static LRESULT CALLBACK sld_proc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    fk_events.handled = 1;
    if (val_attach(w, m, lp, VAL_WM_ATTACH_SLIDER))
        return 0;
    Gadget *g = val_gadget_of(w);
    // Messages that come before a gadget is attached get default handling, since everything below
    // needs g.
    if (!g)
        return val_default(w, m, wp, lp);
    switch (m) {
    case WM_DESTROY:
        val_paint_free(&fk_ext<SliderExt>(g)->paint);
        return 0;
    case VAL_WM_ACTIVATE:
        MoveWindow(w, val_int(g->x_low), val_int(g->y_low), val_int(g->x_high - g->x_low),
                   val_int(g->y_high - g->y_low), TRUE);
        // MoveWindow brings WM_NCCALCSIZE, and with it a layout, only when the size changes. The
        // explicit call covers a new font, format or limit at the same size.
        sld_layout(g);
        return 0;
    case VAL_WM_REPAINT:
        val_redraw(w, FALSE);
        return 0;
    case WM_NCCALCSIZE:
        // lp points to a RECT or to NCCALCSIZE_PARAMS, which begins with one, so the cast fits
        // both. It must be read before the default handling, which may turn it into the client
        // rectangle.
        sld_take_rect(g, (const RECT *)lp);
        sld_layout(g);
        return val_default(w, m, wp, lp);
    case WM_MOVE: {
        /* The size stays; only the place changes. */
        double dx = (short)LOWORD(lp) - g->x_low, dy = (short)HIWORD(lp) - g->y_low;
        g->x_low += dx, g->x_high += dx, g->y_low += dy, g->y_high += dy;
        return 0;
    }
    case WM_PAINT:
        sld_paint(w, g);
        return 0;
    case WM_ERASEBKGND:
        // sld_paint fills the whole client area itself, so a separate erase would only add
        // flicker.
        return 1;
    case WM_LBUTTONDOWN: {
        val_record_press(w, g, m);
        if (g->attributes & PN_NOT_ENABLED)
            return 0;
        SetCapture(w);
        // SetFocus sends focus messages before it returns, and their handlers may delete the
        // gadget. The reference tells whether g still exists before the knob jumps to the pointer.
        FkGadgetRef ref = fk_gadget_ref(g);
        SetFocus(w);
        if ((g = fk_gadget_again(&ref)) != NULL)
            sld_track(g, lp);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (val_dragging(w, g, wp)) {
            sld_track(g, lp);
            return 0;
        }
        return val_default(w, m, wp, lp);
    case WM_LBUTTONUP:
        if (val_release(w, g, m))
            val_final(g, 0);
        return 0;
    case WM_KEYDOWN:
        if (int sign = val_key_down(w, g, m, wp, lp))
            sld_key_step(g, sign > 0);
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

int sld_register(HINSTANCE module, HBRUSH background)
{
    return val_register(module, background, "PnOrSliderClass", sld_proc);
}

/* ---- Per-type steps -------------------------------------------------------- */

void sld_draw(Gadget *g)
{
    if (!val_has_window(g)) {
        if (!val_make_window(g, "PnOrSliderClass", "Slider Control", val_int(g->x_high - g->x_low),
                             val_int(g->y_high - g->y_low), VAL_WM_ATTACH_SLIDER))
            return;
        ShowWindow(g->window, SW_SHOW);
        // Activation comes after the window exists, as it moves the window and runs the layout
        // that painting depends on.
        SendMessageA(g->window, VAL_WM_ACTIVATE, 0, 0);
        return;
    }
    if (!IsWindowVisible(g->window))
        ShowWindow(g->window, SW_SHOW);
    val_redraw(g->window, TRUE);
}

void sld_erase(Gadget *g)
{
    if (val_has_window(g))
        ShowWindow(g->window, SW_HIDE);
}

int sld_finish(Gadget *g)
{
    /* Without a window the layout waits for the display (which loads the
       font): a loaded form keeps what its file says. */
    if (val_has_window(g)) {
        SendMessageA(g->window, VAL_WM_ACTIVATE, 0, 0);
        InvalidateRect(g->window, NULL, FALSE);
    }
    return PN_SUCCESS;
}

void sld_scale(Gadget *g, double fx, double fy)
{
    (void)fx;
    // Only the vertical factor counts for the font. The layout that follows activation derives
    // label, knob and track sizes from it.
    fnt_load_gadget_font(g, fy);
    val_send_activate(g);
}

void sld_set_value(Gadget *g, double v)
{
    // The test uses the value as asked for, before clamping. At a high limit of 100, asking for
    // 105 passes it, is clamped and still goes on to the repaint and val_moved.
    if (v == g->value)
        return;
    SliderExt *s = fk_ext<SliderExt>(g);
    double lo, hi;
    sld_range(g, &lo, &hi);
    v = val_snap(val_clamp(v, lo, hi), lo, hi, val_step(s->v.increment));
    g->value = v;
    // The repaint comes first, so the knob already shows the new value when val_moved reports it.
    // A NULL means g has gone and nothing may be reported.
    if ((g = val_send_repaint(g)) != NULL)
        val_moved(g);
}
