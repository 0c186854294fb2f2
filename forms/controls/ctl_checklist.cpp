/*
 * ctl_checklist.cpp - the check box (PnOrCheckListClass), drawn round when
 * its group is single-select: its picture, its activate and scale steps,
 * and the fitting of its window to the box and the label.
 */
#include <math.h>

#include "ctl_press.h"

static int chk_single_select(const Gadget *g)
{
    GroupExt *m = g->group ? fk_members(g->group) : NULL;
    return m && m->single_select == 1;
}

void chk_fit_window(Gadget *g)
{
    if (!g->window || !IsWindow(g->window) || g->window == g->form->window)
        return;
    CheckExt *c = fk_ext<CheckExt>(g);
    int x = fk_clamp_int(g->x_low), y = fk_clamp_int(g->y_low);
    int w = fk_clamp_int(g->x_high - g->x_low), h = fk_clamp_int(g->y_high - g->y_low);
    if (g->attributes & PN_TEXT_GADGET) {
        ctl_default_font_name(g);
        RECT area = {c->box_size + c->label_gap, 1, w - 1, h - 1}, placed;
        ctl_place_text(g, g->text, &area, 1, &placed);
        int text_w = placed.right - placed.left, text_h = placed.bottom - placed.top;
        /* The picture keeps the label a pixel clear of the box's gap and of
           every edge: the window leaves room for that. */
        w = c->box_size + c->label_gap + text_w + 2;
        h = text_h + 2 > c->box_size ? text_h + 2 : c->box_size;
    }
    SetWindowPos(g->window, HWND_NOTOPMOST, x, y, w, h, SWP_NOACTIVATE | SWP_NOZORDER);
}

/* Content size of a symbol checklist: its off symbol at the gadget's scale. */
static void chk_content_size(Gadget *g)
{
    g->text_width = fk_clamp_int(g->symbol_x_scale * g->off_image.width);
    g->text_height = fk_clamp_int(g->symbol_y_scale * g->off_image.height);
}

int chk_activate(Gadget *g)
{
    CheckExt *c = fk_ext<CheckExt>(g);
    int status;
    if (g->attributes & PN_TEXT_GADGET) {
        status = ctl_default_font_name(g);
        status = ctl_activate_status(status, fnt_load_gadget_font(g, 1.0));
        c->label_gap = 4;
    } else {
        status = ctl_activate_status(img_load_gadget(g, 0), PN_SUCCESS);
        c->label_gap = 10;
        chk_content_size(g);
    }
    FkGadgetRef ref = fk_gadget_ref(g);
    chk_fit_window(g);
    if ((g = fk_gadget_again(&ref)) != NULL)
        ctl_repaint(g);
    return status;
}

void chk_scale(Gadget *g, double, double fy)
{
    CheckExt *c = fk_ext<CheckExt>(g);
    c->box_size = fk_clamp_int(c->box_size * fy);
    c->label_gap = fk_clamp_int(c->label_gap * fy);
    int need_x, need_y;
    if (g->attributes & PN_TEXT_GADGET) {
        fnt_load_gadget_font(g, fy);
        need_x = g->text_width;
        need_y = g->text_height;
    } else {
        chk_content_size(g);
        need_x = g->text_width + c->box_size + c->label_gap;
        need_y = g->text_height;
    }
    /* Beside its label the box must fit too, or the window of a scaled
       checklist would cut it off. */
    if ((g->attributes & PN_TEXT_GADGET) && need_y < c->box_size)
        need_y = c->box_size;
    double w = g->x_high - g->x_low + 1, h = g->y_high - g->y_low + 1;
    if (need_x > w)
        g->x_high += need_x - w;
    if (need_y > h) {
        double half = (need_y - h) / 2;
        g->y_low -= half;
        g->y_high += half;
    }
}

void chk_picture(HDC dc, Gadget *g, const RECT *client, int focused)
{
    CtlColours c;
    ctl_colours(dc, g, &c);
    CheckExt *ck = fk_ext<CheckExt>(g);
    int disabled = (g->attributes & PN_NOT_ENABLED) != 0;
    COLORREF background = fk_translate_color(g->form->background_colour);
    HBRUSH back = CreateSolidBrush(background);
    FillRect(dc, client, back);
    int s = ck->box_size;
    /* Centred in the window, which is the gadget's height unless it was
       fitted to the box and the label. */
    int top = (int)ceil((client->bottom - client->top - s) / 2.0);
    HPEN pen = CreatePen(PS_SOLID, 1, disabled ? GetSysColor(COLOR_GRAYTEXT) : c.off);
    HGDIOBJ old_pen = SelectObject(dc, pen);
    HGDIOBJ old_brush = SelectObject(dc, back);
    int on = g->value != 0;
    if (chk_single_select(g)) {
        Ellipse(dc, 0, top, s, top + s);
        if (on) {
            COLORREF dot = GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT);
            HBRUSH fill = CreateSolidBrush(dot);
            HPEN edge = CreatePen(PS_SOLID, 1, dot);
            SelectObject(dc, fill);
            SelectObject(dc, edge);
            Ellipse(dc, 3, top + 3, s - 3, top + s - 3);
            SelectObject(dc, pen);
            SelectObject(dc, back);
            DeleteObject(edge);
            DeleteObject(fill);
        }
    } else {
        Rectangle(dc, 0, top, s, top + s);
        if (on) {
            MoveToEx(dc, 1, top + 1, NULL);
            LineTo(dc, s - 1, top + s - 1);
            MoveToEx(dc, 1, top + s - 2, NULL);
            LineTo(dc, s - 1, top);
        }
    }
    SelectObject(dc, old_brush);
    SelectObject(dc, old_pen);
    DeleteObject(pen);
    DeleteObject(back);
    RECT label = {s + ck->label_gap + 1, client->top + 1, client->right - 1, client->bottom - 1};
    if (g->attributes & PN_TEXT_GADGET) {
        if (!g->text || !g->text[0])
            return;
        RECT placed;
        ctl_place_text(g, g->text, &label, 1, &placed);
        fnt_draw_text(dc, g, g->text, &placed, c.off, TRANSPARENT);
        if (focused) {
            InflateRect(&placed, 1, 1);
            ctl_focus_rect(dc, &placed);
        }
        return;
    }
    if (g->off_image.width)
        img_draw(dc, label.left, label.top, label.right, label.bottom, disabled ? GetSysColor(COLOR_GRAYTEXT) : c.off,
                 &g->off_image, g->form);
    if (focused) {
        RECT r = label;
        InflateRect(&r, 1, 1);
        ctl_focus_rect(dc, &r);
    }
}

int chk_register_class(HINSTANCE module, HBRUSH background)
{
    return ctl_press_register(module, background, "PnOrCheckListClass");
}
