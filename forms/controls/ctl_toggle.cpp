/*
 * ctl_toggle.cpp - the sliding switch (PnOrToggleClass): its picture with
 * the knob at the left (off) or right (on), and its activate and scale
 * steps, which measure the on text as well.
 */
#include "ctl_press.h"

// Paints a two-state switch and keeps the size of its on text up to date. Activation and scaling
// both load the font before measuring, because the measurement reads the gadget's font; a missing
// or empty on text counts as 0 by 0. Gadgets without PN_TEXT_GADGET load two images instead, and
// scaling leaves them alone. The painter chooses text, picture and knob side from the value.
static void tgl_measure_on_text(Gadget *g)
{
    ToggleExt *t = fk_ext<ToggleExt>(g);
    int w = 0, h = 0;
    if (t->on_text && t->on_text[0])
        fnt_measure(t->on_text, g->font, &w, &h);
    t->on_text_width = w;
    t->on_text_height = h;
}

int tgl_activate(Gadget *g)
{
    int status;
    if (g->attributes & PN_TEXT_GADGET) {
        ToggleExt *t = fk_ext<ToggleExt>(g);
        // The shared fk_empty stands in for a missing text so that strlen gets a valid string;
        // fk_free_string leaves it alone later.
        if (!t->on_text)
            t->on_text = fk_empty;
        t->on_text_length = (int32_t)strlen(t->on_text);
        status = ctl_default_font_name(g);
        status = ctl_activate_status(status, fnt_load_gadget_font(g, 1.0));
        tgl_measure_on_text(g);
    } else {
        status = img_load_gadget(g, 0);
        status = ctl_activate_status(status, img_load_gadget(g, 1));
    }
    ctl_activated(g);
    return status;
}

void tgl_scale(Gadget *g, double, double fy)
{
    if (!(g->attributes & PN_TEXT_GADGET))
        return;
    fnt_load_gadget_font(g, fy);
    tgl_measure_on_text(g);
}

void tgl_picture(HDC dc, Gadget *g, const RECT *client, int focused)
{
    CtlColours c;
    ctl_colours(dc, g, &c);
    int on = g->value != 0;
    HBRUSH face = CreateSolidBrush(c.face);
    FillRect(dc, client, face);
    DeleteObject(face);
    RECT slot = *client;
    ctl_bevel(dc, &slot, 1, 2, 2, c.shadow, c.highlight);
    int width = client->right - client->left, height = client->bottom - client->top;
    // A client area 80 wide at left 0 gets a 9 pixel knob: when on, it spans 67 to 76 and the
    // label 4 to 65, the side the knob leaves free. At 68 or less the knob is 6 wide.
    int knob = width > 68 ? 9 : 6;
    RECT k = {on ? client->right - 4 - knob : client->left + 4, client->top + 4,
              on ? client->right - 4 : client->left + 4 + knob, client->bottom - 4};
    RECT label = {on ? client->left + 4 : k.right + 2, client->top + 4, on ? k.left - 2 : client->right - 4,
                  client->bottom - 4};
    int bevel = height >= 20 && width > 68 ? 2 : 1;
    RECT kb = k;
    ctl_bevel(dc, &kb, 5, bevel, bevel, c.highlight, c.shadow);
    int disabled = (g->attributes & PN_NOT_ENABLED) != 0;
    if (g->attributes & PN_TEXT_GADGET) {
        const char *text = on ? fk_ext<ToggleExt>(g)->on_text : g->text;
        if (!text || !text[0])
            return;
        RECT placed;
        ctl_place_text(g, text, &label, 0, &placed);
        fnt_draw_text(dc, g, text, &placed, disabled ? c.shadow : on ? c.on : c.off, TRANSPARENT);
        if (focused) {
            // The focus rectangle widens by a pixel on each side only while it stays inside the
            // label area.
            if (placed.left - 1 >= label.left)
                placed.left--;
            if (placed.right + 1 <= label.right)
                placed.right++;
            ctl_focus_rect(dc, &placed);
        }
        return;
    }
    int chosen = g->value == 1.0;
    const FkImage *im = chosen ? &g->on_image : &g->off_image;
    COLORREF colour = disabled ? GetSysColor(COLOR_GRAYTEXT) : chosen ? c.on : c.off;
    if (im->width)
        img_draw(dc, label.left, label.top, label.right, label.bottom, colour, im, g->form);
    if (focused)
        ctl_focus_rect(dc, &label);
}

int tgl_register_class(HINSTANCE module, HBRUSH background)
{
    return ctl_press_register(module, background, "PnOrToggleClass");
}
