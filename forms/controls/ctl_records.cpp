/*
 * ctl_records.cpp - creation defaults and clean-up of the control
 * extensions.
 */
#include "../core/fk_core.h"

// Puts starting values into a gadget's type extension and gives back the bitmaps, strings and item
// arrays it owns. The release routines hand the off-screen bitmap to ctl_free_paint, free their
// texts and then set the pointers to fk_empty or NULL, so that no freed address stays in the
// record. The init routines store the shared fk_empty without copying it, so fk_free_string is
// handed that pointer as well as real texts.
static void ctl_free_paint(CtlPaintBitmap *p)
{
    if (p->bitmap) {
        DeleteObject(p->bitmap);
        p->bitmap = NULL;
    }
}

void btn_init(Gadget *g)
{
    g->justification = 2;
    fk_ext<ButtonExt>(g)->palette_name = fk_empty;
}

void btn_release(Gadget *g)
{
    ButtonExt *b = fk_ext<ButtonExt>(g);
    ctl_free_paint(&b->paint);
    fk_free_string(b->palette_name);
    b->palette_name = fk_empty;
    fk_free_string(b->second_text);
    // NULL rather than fk_empty, because here NULL means that the form file had no second text.
    b->second_text = NULL;
    mi_palette_link_free(g);
}

void tgl_init(Gadget *g)
{
    g->justification = 2;
    fk_ext<ToggleExt>(g)->on_text = fk_empty;
}

void tgl_release(Gadget *g)
{
    ToggleExt *t = fk_ext<ToggleExt>(g);
    ctl_free_paint(&t->paint);
    fk_free_string(t->on_text);
    t->on_text = fk_empty;
}

void chk_init(Gadget *g)
{
    fk_ext<CheckExt>(g)->box_size = 13;
}

void chk_release(Gadget *g)
{
    ctl_free_paint(&fk_ext<CheckExt>(g)->paint);
}

void sld_init(Gadget *g)
{
    fk_ext<SliderExt>(g)->v.increment = 1.0;
}

void sld_release(Gadget *g)
{
    ctl_free_paint(&fk_ext<SliderExt>(g)->paint);
}

void dial_init(Gadget *g)
{
    DialExt *d = fk_ext<DialExt>(g);
    d->v.increment = 1.0;
    d->direction = -1;
}

void dial_release(Gadget *g)
{
    ctl_free_paint(&fk_ext<DialExt>(g)->paint);
}

void gauge_init(Gadget *g)
{
    fk_ext<GaugeExt>(g)->text_display = 1;
}

void gauge_release(Gadget *g)
{
    ctl_free_paint(&fk_ext<GaugeExt>(g)->paint);
}

void scrl_release(Gadget *g)
{
    ctl_free_paint(&fk_ext<ScrollExt>(g)->paint);
}

void spin_init(Gadget *g)
{
    fk_ext<SpinExt>(g)->wrap = 1;
}

void line_init(Gadget *g)
{
    LineExt *l = fk_ext<LineExt>(g);
    // All sixteen bits set. The field is signed, so it reads back as -1 and a comparison with
    // plain 0xFFFF fails without the same cast.
    l->line_style = (int16_t)0xFFFF;
    l->line_weight = 1;
}

void text_init(Gadget *g)
{
    // Replaces the whole attribute word, so attributes set before this call are lost.
    g->attributes = PN_TEXT_GADGET;
}

void native_init(Gadget *g)
{
    fk_ext<NativeExt>(g)->format = fk_empty;
    fk_ext<NativeExt>(g)->list_mode = PN_MODE_PICK_ONE;
    /* A combo box made by calls drops down a list of some height. */
    fk_ext<NativeExt>(g)->drop_down_height = 100;
}

// Frees the texts first, since their addresses are in the array. Without an array the count is not
// looked at.
static void native_free_items(NativeItem *items, int32_t count)
{
    if (!items)
        return;
    for (int32_t i = 0; i < count; i++)
        fk_free_string(items[i].text);
    fk_free(items);
}

void native_release(Gadget *g)
{
    NativeExt *n = fk_ext<NativeExt>(g);
    native_free_items(n->row_items, n->row_count);
    native_free_items(n->list_items, n->list_count);
    native_free_items(n->list_defaults, n->list_default_count);
    n->row_items = n->list_items = n->list_defaults = NULL;
    // The counts go to 0 with the arrays, so that no loop over the items runs on a NULL array.
    n->row_count = n->list_count = n->list_default_count = 0;
    fk_free_string(n->format);
    n->format = fk_empty;
}
