/*
 * fld_records.cpp - creation defaults and clean-up of the field extensions.
 */
#include "../core/fk_core.h"

void fld_init(Gadget *g)
{
    FieldExt *f = fk_ext<FieldExt>(g);
    f->selected_row = -1;
    f->anchor_row = -1;
    f->row_select_indicator = -1;
    f->format = fk_empty;
}

static void fld_free_rows(FieldRow *rows, int32_t count)
{
    if (!rows)
        return;
    for (int32_t i = 0; i < count; i++)
        fk_free(rows[i].text);
    fk_free(rows);
}

void fld_release(Gadget *g)
{
    FieldExt *f = fk_ext<FieldExt>(g);
    /* The window lets go of the record first: destroying a focused window
       sends it WM_KILLFOCUS, which must not notify for a gadget on its way
       out. */
    if (g->window && IsWindow(g->window))
        SetWindowLongPtrA(g->window, GWLP_USERDATA, 0);
    fld_free_rows(f->rows, f->row_count);
    fld_free_rows(f->default_rows, f->default_row_count);
    f->rows = f->default_rows = NULL;
    f->row_count = f->default_row_count = f->row_capacity = 0;
    fk_free_string(f->format);
    f->format = fk_empty;
    Gadget *owned[4] = {f->list, f->vscroll, f->hscroll, f->spin};
    f->list = f->vscroll = f->hscroll = f->spin = NULL;
    for (Gadget *c : owned)
        if (c)
            fk_gadget_free(c);
    if (f->ladder_window) {
        DestroyWindow(f->ladder_window);
        f->ladder_window = NULL;
    }
}

void mcf_init(Gadget *g)
{
    fk_ext<MultiColExt>(g)->pressed_row = -1;
}

void mcf_release(Gadget *g)
{
    MultiColExt *m = fk_ext<MultiColExt>(g);
    Gadget *owned[2] = {m->vscroll, m->hscroll};
    m->vscroll = m->hscroll = NULL;
    for (Gadget *c : owned)
        if (c)
            fk_gadget_free(c);
    if (m->row_select_window) {
        DestroyWindow(m->row_select_window);
        m->row_select_window = NULL;
    }
}
