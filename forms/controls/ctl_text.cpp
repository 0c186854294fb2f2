/*
 * ctl_text.cpp - the static text gadget (PN_TEXT): no window of its own,
 * drawn on its form's window; sized to its lines, one fifth of a line
 * apart.
 */
#include <string.h>

#include "ctl_draw.h"

/* Height of l lines of height h. */
static double text_lines_height(int h, int l)
{
    return l > 0 ? (double)(h / 5) * (l - 1) + (double)h * l : 0;
}

int text_finish(Gadget *g)
{
    int status = fnt_load_gadget_font(g, 1.0);
    int widest;
    int lines = fnt_count_lines(g->text, g->font, &widest);
    g->x_high = g->x_low + widest;
    g->y_high = g->y_low + text_lines_height(g->text_height, lines);
    return status;
}

void text_scale(Gadget *g, double fx, double fy)
{
    /* The corners are already multiplied; the justified corner stays. */
    (void)fx;
    g->text_length = (int32_t)strlen(g->text);
    fnt_load_gadget_font(g, fy);
    int w;
    int lines = fnt_count_lines(g->text, g->font, &w);
    double f = text_lines_height(g->text_height, lines);
    switch (g->justification) {
    case 1:
        g->x_low = g->x_high - w;
        g->y_low = g->y_high - f;
        break;
    case 2: {
        double c = (double)(long long)(g->x_low + (g->x_high - g->x_low) * 0.5);
        g->x_low = c - w / 2;
        g->x_high = c + w / 2;
        g->y_high = g->y_low + f;
        break;
    }
    default:
        g->x_high = g->x_low + w;
        g->y_high = g->y_low + f;
        break;
    }
}

void text_paint(Gadget *g, HDC dc)
{
    RECT r = {(LONG)g->x_low, (LONG)g->y_low, (LONG)g->x_high, (LONG)g->y_high};
    COLORREF c = (g->attributes & PN_HILITED) ? GetSysColor(COLOR_HIGHLIGHT) : fk_translate_color(g->off_colour);
    fnt_draw_text(dc, g, g->text, &r, c, TRANSPARENT);
}

void text_draw(Gadget *g)
{
    HDC dc = ctl_form_dc(g->form);
    if (dc)
        text_paint(g, dc);
    ctl_form_dc_done(g->form, dc);
    g->displayed_now = 1;
}
