/*
 * ctl_gauge.cpp - the gauge: a bar filled in proportion to its value, with
 * the percentage written across it (display only).
 */
#include "ctl_value.h"

#include <math.h>
#include <stdio.h>

/* The gauge counts from 0 to its high value. */
static double gauge_high(Gadget *g)
{
    double lo, hi;
    // The lower end is passed as 0 and lo is then dropped. Callers still test for a high of 0 or
    // less before they divide by it.
    val_limits(0.0, fk_ext<GaugeExt>(g)->v.high_value, &lo, &hi);
    return hi;
}

/* The filled part of the bar area a (client inset by 3). */
static void gauge_fill(Gadget *g, const RECT *a, RECT *filled, RECT *rest)
{
    GaugeExt *ge = fk_ext<GaugeExt>(g);
    /* Whole units, as the bar counts them; a high below 1 shows nothing. */
    long long high = (long long)trunc(gauge_high(g));
    long long value = (long long)trunc(val_clamp(g->value, 0.0, gauge_high(g)));
    *filled = *a;
    *rest = *a;
    // Multiplying before dividing keeps the integer result exact to a pixel, and the clamp keeps
    // the split inside the area. With a from 3 to 203 and a high of 100, value 25 gives x = 25 *
    // 203 / 100 = 50; value 1 gives 2, which is raised to 3 and leaves filled empty.
    if (ge->orientation == 1) {
        long long x = high > 0 ? value * a->right / high : 0;
        if (x < a->left)
            x = a->left;
        if (x > a->right)
            x = a->right;
        filled->right = (LONG)x;
        rest->left = (LONG)x;
    } else {
        // This bar grows upward, so y is counted back from the bottom: with a->bottom 103, a high
        // of 100 and value 25, y = 103 - 25 = 78. A high of 0 puts y at the bottom, where filled
        // has no height.
        long long y = high > 0 ? a->bottom - value * a->bottom / high : a->bottom;
        if (y < a->top)
            y = a->top;
        if (y > a->bottom)
            y = a->bottom;
        filled->top = (LONG)y;
        rest->bottom = (LONG)y;
    }
}

void gauge_text(Gadget *g, char *out, size_t size)
{
    // The terminator is written first, so out needs at least one byte and is a valid empty string
    // when the display is off. The percentage is cut, not rounded: 2 of 3 prints as 66%.
    double high = gauge_high(g);
    out[0] = '\0';
    if (fk_ext<GaugeExt>(g)->text_display == 1)
        snprintf(out, size, "%3d%%", high > 0 ? val_int(trunc(val_clamp(g->value, 0, high) / high * 100.0)) : 0);
}

static void gauge_paint(HWND window, Gadget *g)
{
    GaugeExt *ge = fk_ext<GaugeExt>(g);
    ValPaint p;
    HDC dc = val_paint_begin(window, g, &ge->paint, &p);
    HGDIOBJ old_font = SelectObject(dc, g->font ? (HGDIOBJ)g->font : GetStockObject(DEFAULT_GUI_FONT));
    RECT c = {0, 0, val_int(g->x_high - g->x_low) + 1, val_int(g->y_high - g->y_low) + 1};
    HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    FillRect(dc, &p.client, face);
    DeleteObject(face);
    RECT bevel = c;
    ctl_bevel(dc, &bevel, 1, 3, 3, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    char text[32];
    gauge_text(g, text, sizeof text);
    COLORREF empty_colour, fill_colour;
    if (g->attributes & PN_NOT_ENABLED) {
        empty_colour = GetSysColor(COLOR_INACTIVECAPTION);
        fill_colour = GetSysColor(COLOR_GRAYTEXT);
    } else {
        empty_colour = val_colour(dc, g->off_colour);
        fill_colour = val_colour(dc, g->on_colour);
    }
    RECT area = c;
    InflateRect(&area, -3, -3);
    RECT filled, rest;
    gauge_fill(g, &area, &filled, &rest);
    SetTextAlign(dc, TA_CENTER);
    SIZE x = {0, 0};
    // The font must already be selected here, since the height of this X centres the text
    // vertically. Horizontally TA_CENTER does the work, so tx is the middle of the text and not
    // its left edge.
    GetTextExtentPoint32A(dc, "X", 1, &x);
    int tx = area.right / 2, ty = (area.bottom - x.cy) / 2;
    // With the text off n is 0, yet both calls below are still needed: ETO_OPAQUE fills its
    // rectangle even without characters, and those two fills are the bar itself. ETO_CLIPPED keeps
    // each copy of the text inside its own block.
    int n = (int)strlen(text);
    /* Two opaque blocks; the text shows inverted where it crosses. */
    SetBkColor(dc, fill_colour);
    SetTextColor(dc, empty_colour);
    ExtTextOutA(dc, tx, ty, ETO_CLIPPED | ETO_OPAQUE, &filled, text, n, NULL);
    SetBkColor(dc, empty_colour);
    SetTextColor(dc, fill_colour);
    ExtTextOutA(dc, tx, ty, ETO_CLIPPED | ETO_OPAQUE, &rest, text, n, NULL);
    SelectObject(dc, old_font);
    val_paint_end(window, &p);
}

static LRESULT CALLBACK gauge_proc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    fk_events.handled = 1;
    if (val_attach(w, m, lp, VAL_WM_ATTACH))
        return 0;
    Gadget *g = val_gadget_of(w);
    switch (m) {
    case WM_DESTROY:
        if (g)
            val_paint_free(&fk_ext<GaugeExt>(g)->paint);
        return 0;
    case WM_SIZE:
        // The split and the text position depend on the whole size, so a resize repaints
        // everything and not just the newly exposed strip.
        InvalidateRect(w, NULL, FALSE);
        return 0;
    case WM_PAINT:
        if (g) {
            gauge_paint(w, g);
            return 0;
        }
        break;
    case WM_ERASEBKGND:
        // Claiming the background as erased avoids flicker; gauge_paint fills the client area
        // itself.
        return 1;
    }
    return val_default(w, m, wp, lp);
}

int gauge_register(HINSTANCE module, HBRUSH background)
{
    return val_register(module, background, "PnOrGaugeClass", gauge_proc);
}

/* ---- Per-type steps -------------------------------------------------------- */

static void gauge_font(Gadget *g)
{
    GaugeExt *ge = fk_ext<GaugeExt>(g);
    // The size follows the side across the bar: a horizontal gauge 40 high gets 20 points, a
    // vertical one 28 wide gets 28 * 5 / 14 = 10.
    double size = ge->orientation == 1 ? (g->y_high - g->y_low) * 0.5 : (g->x_high - g->x_low) * 5.0 / 14.0;
    g->point_size = trunc(val_clamp(size, 1, 500));
    fnt_load_gadget_font(g, 1.0);
}

int gauge_finish(Gadget *g)
{
    /* Without a window the display chooses the font: a gauge read from a
       file keeps the point size the file gives until it is shown. */
    if (!val_has_window(g))
        return PN_SUCCESS;
    // Both corners belong to the gadget, hence the + 1: x from 10 to 109 is 100 pixels wide.
    SetWindowPos(g->window, NULL, val_int(g->x_low), val_int(g->y_low), val_int(g->x_high - g->x_low) + 1,
                 val_int(g->y_high - g->y_low) + 1, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    gauge_font(g);
    return PN_SUCCESS;
}

void gauge_draw(Gadget *g)
{
    if (!val_has_window(g)) {
        // The font is chosen only when the window is first made. If that fails, the gadget is not
        // marked as displayed.
        if (!val_make_window(g, "PnOrGaugeClass", "", val_int(g->x_high - g->x_low) + 1,
                             val_int(g->y_high - g->y_low) + 1, VAL_WM_ATTACH))
            return;
        gauge_font(g);
    }
    ShowWindow(g->window, SW_SHOWNA);
    val_redraw(g->window, FALSE);
    g->displayed_now = 1;
}

void gauge_erase(Gadget *g)
{
    if (val_has_window(g))
        ShowWindow(g->window, SW_HIDE);
}

void gauge_scale(Gadget *g, double fx, double fy)
{
    (void)fx, (void)fy;
    // The factors are not needed, because gauge_finish works out the position and font again from
    // the gadget's coordinates.
    gauge_finish(g);
}

void gauge_set_value(Gadget *g, double v)
{
    g->value = val_clamp(v, 0.0, gauge_high(g));
    if (g->displayed_now && g->form->displayed && val_has_window(g)) {
        // The gadget may be gone after the redraw, so it is looked up again through the reference
        // before g is used.
        FkGadgetRef ref = fk_gadget_ref(g);
        val_redraw(g->window, FALSE);
        if (!(g = fk_gadget_again(&ref)))
            return;
    }
    val_pass_on(g);
}

/* ---- Exports --------------------------------------------------------------- */

extern "C" int PNgc_SetGaugeTextDisplay(Form *form, int label, int flag)
{
    Gadget *g;
    int status = val_find(form, label, PN_GAUGE, &g);
    if (status != PN_SUCCESS)
        return status;
    // Stored as exactly 1 or 0, because gauge_text compares with 1.
    fk_ext<GaugeExt>(g)->text_display = flag ? 1 : 0;
    if (g->displayed_now && val_has_window(g))
        InvalidateRect(g->window, NULL, FALSE);
    return PN_SUCCESS;
}

extern "C" int PNgc_GetGaugeTextDisplay(Form *form, int label, int *flag)
{
    Gadget *g;
    // Gadgets of other types are accepted here, and a failed lookup is reported before flag is
    // checked.
    int status = val_find_any(form, label, &g);
    if (status != PN_SUCCESS)
        return status;
    /* Another type has no such setting: it reads as not shown. */
    if (!flag)
        return PN_INVALID_VALUE;
    *flag = g->type == PN_GAUGE ? fk_ext<GaugeExt>(g)->text_display : 0;
    return PN_SUCCESS;
}
