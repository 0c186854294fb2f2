/*
 * ctl_draw.cpp - drawing helpers of the controls: the device context a
 * static gadget draws on, nearest colours, the bevel primitive and text
 * placement.
 */
#include "ctl_draw.h"

// The paint in progress lends its context; otherwise a new one is taken from the window, which the
// caller must give back through ctl_form_dc_done.
HDC ctl_form_dc(Form *f)
{
    if (f->paint_dc)
        return f->paint_dc;
    if (!fk_form_has_own_window(f) || !IsWindow(f->window))
        return NULL;
    return GetDC(f->window);
}

void ctl_form_dc_done(Form *f, HDC dc)
{
    // The paint's own context is told apart by comparison, so f->paint_dc must not change between
    // taking and giving back.
    if (dc && dc != f->paint_dc)
        ReleaseDC(f->window, dc);
}

COLORREF ctl_near(HDC dc, COLORREF c)
{
    COLORREF n = GetNearestColor(dc, c);
    return n == CLR_INVALID ? c : n;
}

// The null pen leaves out the outline, so the fill colour alone shows.
static void ctl_polygon(HDC dc, const POINT *points, int n, COLORREF c)
{
    HBRUSH brush = CreateSolidBrush(c);
    HGDIOBJ old_brush = SelectObject(dc, brush);
    HGDIOBJ old_pen = SelectObject(dc, GetStockObject(NULL_PEN));
    Polygon(dc, points, n);
    SelectObject(dc, old_pen);
    SelectObject(dc, old_brush);
    DeleteObject(brush);
}

void ctl_bevel(HDC dc, RECT *r, int frame, int a, int b, COLORREF c1, COLORREF c2)
{
    if (frame) {
        HBRUSH brush = CreateSolidBrush(GetSysColor(COLOR_WINDOWFRAME));
        /* Kind 4: the frame without its corner pixels; kind 2: a second one
           inside (the heavy frame of a default button). */
        if (frame & 4) {
            // Four strips one pixel thick, each stopping short of the corners.
            RECT rows[4] = {{r->left + 1, r->top, r->right - 1, r->top + 1},
                            {r->left + 1, r->bottom - 1, r->right - 1, r->bottom},
                            {r->left, r->top + 1, r->left + 1, r->bottom - 1},
                            {r->right - 1, r->top + 1, r->right, r->bottom - 1}};
            for (const RECT &row : rows)
                FillRect(dc, &row, brush);
        } else {
            FrameRect(dc, r, brush);
        }
        InflateRect(r, -1, -1);
        if (frame & 2) {
            FrameRect(dc, r, brush);
            InflateRect(r, -1, -1);
        }
        DeleteObject(brush);
    }
    if (a > 0) {
        // An L-shaped band along the top and left, cut diagonally at its ends so that it meets the
        // other band in a mitre.
        POINT band[6] = {{r->left, r->top},         {r->right, r->top},        {r->right - a, r->top + a},
                         {r->left + a, r->top + a}, {r->left + a, r->bottom - a}, {r->left, r->bottom}};
        ctl_polygon(dc, band, 6, c1);
    }
    if (b > 0) {
        POINT band[6] = {{r->right, r->bottom},        {r->right, r->top},        {r->right - b, r->top + b},
                         {r->right - b, r->bottom - b}, {r->left + b, r->bottom - b}, {r->left, r->bottom}};
        ctl_polygon(dc, band, 6, c2);
    }
}

void ctl_place_text(Gadget *g, const char *text, const RECT *r, int checklist, RECT *placed)
{
    int width, height;
    fnt_measure(text, g->font, &width, &height);
    // Half the free width plus one pixel: a text 40 wide in a rectangle 100 wide gives 31, so it
    // is placed from 31 to 69. A text wider than r gives a negative offset and reaches past both
    // sides. A checklist text starts at the left edge.
    int a = checklist ? 0 : (r->right - r->left - width + 2) / 2;
    int b = (r->bottom - r->top - height + 2) / 2;
    placed->left = r->left + a;
    placed->top = r->top + b;
    placed->right = checklist ? r->left + width : r->right - a;
    placed->bottom = r->bottom - b;
}
