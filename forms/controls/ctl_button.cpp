/*
 * ctl_button.cpp - the push button (PnOrButtonClass): its picture, its
 * activate and scale steps, and the auto pop-up exports.
 */
#include "ctl_press.h"

/* Buttons, toggles and checklists without a font of their own take this one. */
static const char ctl_default_font[] = "mono821b";

int ctl_default_font_name(Gadget *g)
{
    if (g->font_name && g->font_name[0])
        return PN_SUCCESS;
    return fk_set_string(&g->font_name, ctl_default_font);
}

/* Activate and scale: what every one of the three types does after its own
   part.  The picture may have changed: a drawn gadget shows it at once. */
void ctl_activated(Gadget *g)
{
    FkGadgetRef ref = fk_gadget_ref(g);
    ctl_fit_to_record(g, SWP_NOZORDER | SWP_NOACTIVATE);
    if ((g = fk_gadget_again(&ref)) != NULL)
        ctl_repaint(g);
}

/* What an activation reports: only running out of memory.  A font or a
   picture that cannot be loaded leaves the gadget drawn without it. */
int ctl_activate_status(int a, int b)
{
    return a == PN_NO_MEMORY || b == PN_NO_MEMORY ? PN_NO_MEMORY : PN_SUCCESS;
}

int btn_activate(Gadget *g)
{
    int status;
    if (g->attributes & PN_TEXT_GADGET) {
        /* The default applies before the font is loaded, so that a new
           button's first picture already has it. */
        status = ctl_activate_status(ctl_default_font_name(g), fnt_load_gadget_font(g, 1.0));
    } else {
        status = ctl_activate_status(img_load_gadget(g, 0), img_load_gadget(g, 1));
    }
    ctl_activated(g);
    return status;
}

void btn_scale(Gadget *g, double, double fy)
{
    if (g->attributes & PN_TEXT_GADGET)
        fnt_load_gadget_font(g, fy);
}

void btn_picture(HDC dc, Gadget *g, const RECT *client, int focused)
{
    CtlColours c;
    ctl_colours(dc, g, &c);
    int on = g->value != 0;
    int framed = focused || g == g->form->current_default_button;
    COLORREF content = on ? c.on : c.off;
    if (g->attributes & PN_NOT_ENABLED)
        content = c.shadow;
    HBRUSH face = CreateSolidBrush(c.face);
    FillRect(dc, client, face);
    DeleteObject(face);
    RECT r = *client;
    if (!on)
        ctl_bevel(dc, &r, framed ? 6 : 5, 2, 2, c.highlight, c.shadow);
    else if (framed)
        ctl_bevel(dc, &r, 6, 1, 0, c.shadow, c.highlight);
    else
        ctl_bevel(dc, &r, 5, 2, 1, c.shadow, c.highlight);
    RECT box = {client->left + 3, client->top + 3, client->right - 4, client->bottom - 4};
    if (g->attributes & PN_TEXT_GADGET) {
        if (!g->text || !g->text[0])
            return;
        RECT placed;
        ctl_place_text(g, g->text, &box, 0, &placed);
        if (on)
            OffsetRect(&placed, 1, 1);
        fnt_draw_text(dc, g, g->text, &placed, content, TRANSPARENT);
        if (focused) {
            if (placed.left - 1 >= box.left)
                placed.left--;
            if (placed.right + 1 <= box.right)
                placed.right++;
            ctl_focus_rect(dc, &placed);
        }
        return;
    }
    if (on)
        box = {client->left + 4, client->top + 4, client->right - 3, client->bottom - 3};
    if (g->off_image.width) {
        COLORREF colour = (g->attributes & PN_NOT_ENABLED) ? GetSysColor(COLOR_GRAYTEXT)
                          : g->value == 1.0                ? c.on
                                                           : c.off;
        img_draw(dc, box.left, box.top, box.right, box.bottom, colour, &g->off_image, g->form);
    }
    if (focused)
        ctl_focus_rect(dc, &box);
}

int btn_register_class(HINSTANCE module, HBRUSH background)
{
    return ctl_press_register(module, background, "PnOrButtonClass");
}

/* ---- Auto pop-up exports ------------------------------------------------------- */

/* op on g, or on each member of a group g (unless passed off). */
template <typename Op> static int btn_apply(Gadget *g, Op op)
{
    if (g->type == PN_GROUP) {
        fk_walk_members(g, 1, [&op](Gadget *m) { btn_apply(m, op); });
        return PN_SUCCESS;
    }
    if (g->type != PN_BUTTON)
        return PN_WRONG_GADGET_TYPE;
    op(g);
    return PN_SUCCESS;
}

extern "C" int PNbtn_set_auto_pop_up_on(Form *form, int label)
{
    FK_GADGET(form, label, g);
    return btn_apply(g, [](Gadget *b) {
        fk_ext<ButtonExt>(b)->auto_popup = 1;
        if (b->value != 1.0)
            return;
        b->value = 0.0;
        if (b->displayed_now)
            ctl_press_display(b);
    });
}

extern "C" int PNbtn_set_auto_pop_up_off(Form *form, int label)
{
    FK_GADGET(form, label, g);
    return btn_apply(g, [](Gadget *b) { fk_ext<ButtonExt>(b)->auto_popup = 0; });
}

extern "C" int PNbtn_get_auto_pop_up_state(Form *form, int label, int *state)
{
    FK_GADGET(form, label, g);
    if (g->type != PN_BUTTON)
        return PN_WRONG_GADGET_TYPE;
    if (!state)
        return PN_INVALID_VALUE;
    *state = fk_ext<ButtonExt>(g)->auto_popup;
    return PN_SUCCESS;
}
