/*
 * ctl_graphic.cpp - the graphic gadgets drawn on their form's window: lines
 * (thick, dashed, three-dimensional), rectangles (likewise, and filled),
 * bezels (raised or sunken panels) and group boxes (a frame with its caption
 * set into the top edge).  Each is drawn in a drawing mode and, to erase
 * it, again in the form's background colour.
 */
#include <stdio.h>
#include <string.h>

#include "ctl_draw.h"

// Only the low 16 bits count, and they must match exactly: 0x1CCCC is treated as 0xCCCC and gives
// PS_DASH, while a pattern not listed gives a solid line.
int line_pen_style(int pattern)
{
    switch (pattern & 0xFFFF) {
    case 0x8888: return PS_DOT;
    case 0xCCCC:
    case 0xF39C:
    case 0xFCFC:
    case 0xFF9C: return PS_DASH;
    case 0xFF88: return PS_DASHDOT;
    case 0xF888: return PS_DASHDOTDOT;
    default: return PS_SOLID;
    }
}

static COLORREF gfx_background(const Gadget *g)
{
    return fk_translate_color(g->form->background_colour);
}

/* Runs draw(dc) on the form's context (displayed forms only). */
template <typename Draw> static void gfx_on_form(Gadget *g, Draw draw)
{
    // On a form that is not displayed draw never runs, so the callers' lambdas must hold drawing
    // only; state such as displayed_now is changed outside them.
    if (!g->form->displayed)
        return;
    HDC dc = ctl_form_dc(g->form);
    if (dc)
        draw(dc);
    ctl_form_dc_done(g->form, dc);
}

/* Saves and restores what the drawings change in a context. */
struct GfxState {
    HDC dc;
    int bk_mode, rop;
    HGDIOBJ pen, brush;
    // The transparent mode leaves the gaps of dashed pens showing what lies beneath, and
    // R2_COPYPEN makes the pen's colour replace the pixels. The current pen and brush are only
    // noted here, to be selected again at the end.
    explicit GfxState(HDC d) : dc(d)
    {
        bk_mode = SetBkMode(dc, TRANSPARENT);
        rop = SetROP2(dc, R2_COPYPEN);
        pen = GetCurrentObject(dc, OBJ_PEN);
        brush = GetCurrentObject(dc, OBJ_BRUSH);
    }
    // This runs when the drawing function returns, after its own DeleteObject calls. GDI does not
    // delete a pen or brush that is still selected, so each drawing must deselect its own objects
    // first and cannot leave that to this destructor.
    ~GfxState()
    {
        SelectObject(dc, pen);
        SelectObject(dc, brush);
        SetROP2(dc, rop);
        SetBkMode(dc, bk_mode);
    }
};

/* A line from (x1, y1) to (x2, y2), its end point included, in a pen of
   style and width 1. */
static void gfx_segment(HDC dc, int style, COLORREF c, int x1, int y1, int x2, int y2)
{
    // The width stays 1 because CreatePen draws dashes and dots only at that width; thicker lines
    // are built from several segments.
    HPEN pen = CreatePen(style, 1, c);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x1, y1, NULL);
    LineTo(dc, x2, y2);
    // LineTo stops just before its end point, so the last pixel is set separately.
    SetPixel(dc, x2, y2, c);
    SelectObject(dc, old);
    DeleteObject(pen);
}

/* ---- Lines --------------------------------------------------------------------- */

static void line_render(HDC dc, Gadget *g, int erasing)
{
    GfxState saved(dc);
    const LineExt *l = fk_ext<LineExt>(g);
    int style = line_pen_style(l->line_style);
    COLORREF c = erasing ? gfx_background(g) : fk_translate_color(g->off_colour);
    int x1 = (int)g->x_low, y1 = (int)g->y_low, x2 = (int)g->x_high, y2 = (int)g->y_high;
    // A vertical line would divide by zero, so it gets a slope that counts as steep. Steep lines
    // are thickened sideways and the others up and down, so that the strokes lie next to each
    // other.
    double slope = x1 == x2 ? 1000.0 : (double)(y2 - y1) / (x2 - x1);
    int steep = slope > 1 || slope < -1;
    double a = 0.5, b = 0.5;
    int s = -1;
    /* Strokes at 0, +1, -1, +2, -2, ... across the line. */
    auto stroke = [&](COLORREF colour) {
        // The casts cut the halves, so the offset grows by one every second stroke while s swaps
        // sides. On a flat line b runs 0.5, 1.0, 1.5, 2.0 and s runs -1, +1, -1, +1, which gives
        // dy = 0, +1, -1, +2.
        int dx = s * (int)a, dy = s * (int)b;
        gfx_segment(dc, style, colour, x1 + dx, y1 + dy, x2 + dx, y2 + dy);
        if (steep)
            a += 0.5;
        else
            b += 0.5;
        s = -s;
    };
    // A weight of 0 is still one stroke; a weight of 2 gives three, at 0, +1 and -1.
    int n = l->line_weight + 1;
    for (int i = 0; i < n; i++)
        stroke(c);
    if (g->text_style == 1 && n > 0) {
        // The edges carry on from the offsets the body reached; only the side is reset, so that
        // white falls on the negative side and black on the positive one. After a body of three
        // strokes they lie at -2 white, +2 black and -3 white. There are as many edges as body
        // strokes, up to six.
        s = -1;
        for (int i = 0; i < n && i < 6; i++) {
            COLORREF edge = erasing ? c : fk_translate_color(s < 0 ? PN_WHITE : PN_BLACK);
            stroke(edge);
        }
    }
}

void line_paint(Gadget *g, HDC dc) { line_render(dc, g, 0); }

void line_draw(Gadget *g)
{
    gfx_on_form(g, [g](HDC dc) { line_render(dc, g, 0); });
    g->displayed_now = 1;
}

void line_erase(Gadget *g)
{
    // Erasing repeats the same strokes in the background colour, so the coordinates, weight and
    // style must still be those the line was drawn with.
    gfx_on_form(g, [g](HDC dc) { line_render(dc, g, 1); });
    g->displayed_now = 0;
}

/* ---- Rectangles ------------------------------------------------------------------ */

static void rect_render(HDC dc, Gadget *g, int erasing)
{
    GfxState saved(dc);
    const LineExt *l = fk_ext<LineExt>(g);
    int style = line_pen_style(l->line_style);
    int L = (int)g->x_low, T = (int)g->y_low, R = (int)g->x_high, B = (int)g->y_high;
    int n = l->line_weight + 1;
    if (n < 1)
        n = 1;
    // h is the part of the outline's width beyond the centre on one side, and n / 2 the part on
    // the other. They are equal for odd n; for n = 4 they are 1 and 2.
    int h = (n - 1) / 2;
    COLORREF outline, fill;
    if (erasing) {
        outline = fill = gfx_background(g);
    } else {
        outline = (g->attributes & PN_HILITED) ? GetSysColor(COLOR_HIGHLIGHT) : fk_translate_color(g->off_colour);
        fill = fk_translate_color(g->on_colour);
    }
    int filled = g->text_style == 2;
    HBRUSH fill_brush = filled ? CreateSolidBrush(fill) : NULL;
    if (style == PS_SOLID) {
        // A solid pen can have any width, so one Rectangle call draws the outline and, with the
        // fill brush selected, the inside as well.
        HPEN pen = CreatePen(PS_SOLID, n, outline);
        SelectObject(dc, pen);
        SelectObject(dc, filled ? (HGDIOBJ)fill_brush : GetStockObject(NULL_BRUSH));
        Rectangle(dc, L, T, R, B);
        // A stock pen takes the place of this one so that it can be deleted.
        SelectObject(dc, GetStockObject(NULL_PEN));
        DeleteObject(pen);
    } else {
        HPEN pen = CreatePen(style, 1, outline);
        SelectObject(dc, pen);
        SelectObject(dc, GetStockObject(NULL_BRUSH));
        // A dashed outline is made of n nested rings, each one pixel wide. For n = 3 the left
        // sides fall at L - 1, L and L + 1 and the right sides at R, R - 1 and R - 2, centred on
        // the same pixels as the solid outline.
        int l0 = L - n / 2, t0 = T - n / 2, r0 = R - 1 + h, b0 = B - 1 + h;
        for (int i = 0; i < n; i++) {
            int l1 = l0 + i, t1 = t0 + i, r1 = r0 - i, b1 = b0 - i;
            // The innermost ring also fills the inside. Rectangle leaves out its right and bottom
            // edges, so 1 is added to match the rings drawn with LineTo.
            if (filled && i == n - 1) {
                SelectObject(dc, fill_brush);
                Rectangle(dc, l1, t1, r1 + 1, b1 + 1);
                SelectObject(dc, GetStockObject(NULL_BRUSH));
                break;
            }
            MoveToEx(dc, l1, t1, NULL);
            LineTo(dc, r1, t1);
            LineTo(dc, r1, b1);
            LineTo(dc, l1, b1);
            LineTo(dc, l1, t1);
        }
        SelectObject(dc, GetStockObject(NULL_PEN));
        DeleteObject(pen);
    }
    if (g->text_style == 1) {
        int m = n < 3 ? n : 3;
        // An even outline reaches one pixel further in on the right and bottom, so the inner edge
        // there needs the larger distance.
        int d = (n % 2) ? 2 : 3;
        COLORREF dark = erasing ? outline : fk_translate_color(PN_BLACK);
        COLORREF light = erasing ? outline : fk_translate_color(PN_WHITE);
        // Each pass adds a dark line inside the top left and outside the bottom right, then a
        // light one on the opposite sides. With n = 1, L = 10 and R = 50 the outline is at x = 10
        // and 49, the dark lines at 11 and 50 and the light ones at 9 and 48.
        for (int j = 0; j < m; j++) {
            HPEN pen = CreatePen(style, 1, dark);
            SelectObject(dc, pen);
            MoveToEx(dc, L + h + 1 + j, B - h - d, NULL);
            LineTo(dc, L + h + 1 + j, T + h + 1 + j);
            LineTo(dc, R - h - d, T + h + 1 + j);
            MoveToEx(dc, R + h + j, T + h + 1, NULL);
            LineTo(dc, R + h + j, B + h + j);
            LineTo(dc, L + h, B + h + j);
            SelectObject(dc, GetStockObject(NULL_PEN));
            DeleteObject(pen);
            pen = CreatePen(style, 1, light);
            SelectObject(dc, pen);
            MoveToEx(dc, L - n + h - j, B + n - n / 2 - 2, NULL);
            LineTo(dc, L - n + h - j, T - n + h - j);
            LineTo(dc, R + h, T - n + h - j);
            MoveToEx(dc, R - d - h - j, T + h + 1, NULL);
            LineTo(dc, R - d - h - j, B - d - h - j);
            LineTo(dc, L + h, B - d - h - j);
            SelectObject(dc, GetStockObject(NULL_PEN));
            DeleteObject(pen);
        }
    }
    // The fill brush may still be selected here, so the original brush goes back before the
    // delete.
    SelectObject(dc, saved.brush);
    if (fill_brush)
        DeleteObject(fill_brush);
}

void rect_paint(Gadget *g, HDC dc) { rect_render(dc, g, 0); }

void rect_draw(Gadget *g)
{
    gfx_on_form(g, [g](HDC dc) { rect_render(dc, g, 0); });
    g->displayed_now = 1;
}

void rect_erase(Gadget *g)
{
    gfx_on_form(g, [g](HDC dc) { rect_render(dc, g, 1); });
    g->displayed_now = 0;
}

/* ---- Bezels ---------------------------------------------------------------------- */

void bezel_paint(Gadget *g, HDC dc)
{
    // FillRect leaves out the right and bottom edges, so 1 is added to take in the high
    // coordinates.
    RECT whole = {(LONG)g->x_low, (LONG)g->y_low, (LONG)g->x_high + 1, (LONG)g->y_high + 1};
    HBRUSH brush = CreateSolidBrush(fk_translate_color(g->off_colour));
    FillRect(dc, &whole, brush);
    DeleteObject(brush);
    RECT r = {(LONG)g->x_low, (LONG)g->y_low, (LONG)g->x_high, (LONG)g->y_high};
    COLORREF light = ctl_near(dc, fk_translate_color(PN_WHITE)), dark = ctl_near(dc, fk_translate_color(PN_MED_GREY));
    /* Value 0 stands out, any other value is sunk. */
    if (g->value == 0)
        ctl_bevel(dc, &r, 1, 2, 2, light, dark);
    else
        ctl_bevel(dc, &r, 1, 2, 2, dark, light);
}

void bezel_draw(Gadget *g)
{
    gfx_on_form(g, [g](HDC dc) { bezel_paint(g, dc); });
}

void bezel_erase(Gadget *g)
{
    gfx_on_form(g, [g](HDC dc) {
        // This must stay the same rectangle that bezel_paint fills, or a rim of the panel would
        // remain.
        RECT whole = {(LONG)g->x_low, (LONG)g->y_low, (LONG)g->x_high + 1, (LONG)g->y_high + 1};
        HBRUSH brush = CreateSolidBrush(gfx_background(g));
        FillRect(dc, &whole, brush);
        DeleteObject(brush);
    });
}

/* ---- Group boxes ------------------------------------------------------------------- */

/* Height of the caption's text in the gadget's font; 0 without a text. */
static int gbox_text_height(Gadget *g)
{
    if (!g->text[0])
        return 0;
    int w, h;
    fnt_extent(g->font, g->text, (int)strlen(g->text), &w, &h);
    return h;
}

static void gbox_frame(HDC dc, Gadget *g, int erasing)
{
    GfxState saved(dc);
    int xl = (int)g->x_low, yl = (int)g->y_low, xh = (int)g->x_high, yh = (int)g->y_high;
    // The top edge runs through the middle of the caption: a text 16 high in a box at y 100 puts
    // it at 108. Without a text it lies at y_low itself.
    int y0 = gbox_text_height(g) / 2 + yl;
    HPEN pen = CreatePen(PS_SOLID, 1, erasing ? gfx_background(g) : fk_translate_color(32));
    SelectObject(dc, pen);
    MoveToEx(dc, xl, y0, NULL);
    LineTo(dc, xl, yh);
    LineTo(dc, xh, yh);
    LineTo(dc, xh, y0);
    LineTo(dc, xl, y0);
    SelectObject(dc, saved.pen);
    DeleteObject(pen);
}

/* The caption with a space on each side; width and height measured. */
static char *gbox_caption(Gadget *g, int *width, int *height)
{
    // Room for the two spaces and the terminator. The caller frees the result with fk_free; when
    // the allocation fails, width and height are left unset.
    size_t n = strlen(g->text) + 3;
    char *caption = (char *)fk_alloc(n);
    if (!caption)
        return NULL;
    snprintf(caption, n, " %s ", g->text);
    fnt_extent(g->font, caption, (int)strlen(caption), width, height);
    return caption;
}

void gbox_paint(Gadget *g, HDC dc)
{
    // The frame has to come first: the caption is drawn opaque over it, and its background makes
    // the gap in the top edge.
    gbox_frame(dc, g, 0);
    if (!g->text[0])
        return;
    int w, h;
    char *caption = gbox_caption(g, &w, &h);
    if (!caption)
        return;
    RECT r = {(LONG)g->x_low + 8, (LONG)g->y_low, (LONG)g->x_low + 8 + w, (LONG)g->y_low + h};
    COLORREF c = (g->attributes & PN_HILITED) ? GetSysColor(COLOR_HIGHLIGHT) : fk_translate_color(g->off_colour);
    fnt_draw_text(dc, g, caption, &r, c, OPAQUE);
    fk_free(caption);
}

void gbox_draw(Gadget *g)
{
    gfx_on_form(g, [g](HDC dc) { gbox_paint(g, dc); });
    g->displayed_now = 1;
}

void gbox_erase(Gadget *g)
{
    if (g->form->displayed && fk_form_has_own_window(g->form) && g->text[0]) {
        int w, h;
        char *caption = gbox_caption(g, &w, &h);
        double left = g->x_low, right = g->x_high, width = g->x_high - g->x_low;
        if (w > width) {
            left -= (w - width) / 2;
            right += (w - width) / 2;
        }
        RECT strip = {(LONG)left, (LONG)g->y_low, (LONG)right + 1, (LONG)g->y_low + gbox_text_height(g) + 1};
        fk_free(caption);
        // The strip is erased and repainted by the window itself, and UpdateWindow makes that
        // happen at once, before the frame is painted over.
        InvalidateRect(g->form->window, &strip, TRUE);
        UpdateWindow(g->form->window);
    }
    // The frame's top edge depends on the text height, so the text and font must be unchanged
    // since the box was drawn for the two to coincide.
    gfx_on_form(g, [g](HDC dc) { gbox_frame(dc, g, 1); });
    g->attributes |= PN_NOT_DISPLAYED;
    g->displayed_now = 0;
}

int gbox_finish(Gadget *g)
{
    // These replace whatever colour and justification the gadget had before.
    g->off_colour = 33;
    g->justification = 0;
    /* The caption needs a font even when the form file gave the box none. */
    if (!g->font)
        return fnt_load_gadget_font(g, 1.0);
    return PN_SUCCESS;
}

void gbox_scale(Gadget *g, double fx, double fy)
{
    (void)fx;
    // Only the vertical factor matters, since it is the font's height that follows the scaling.
    fnt_load_gadget_font(g, fy);
}
