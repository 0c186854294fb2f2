/*
 * fld_steps.cpp - what the generic gadget operations do to a field:
 * activation, scaling, display and erase, set text and value, the text
 * copy, reset, the own steps of hilite and disable, and release.
 */
#include <string.h>

#include "fld_model.h"
#include "fld_list.h"
#include "../controls/ctl_ladder.h"

// Carries out the generic gadget operations on a field and passes them on to its companion
// gadgets: the scroll bars, the spin and the attached list. Activation loads the font and lays the
// field out before the window is made, then adds the companions, and settles limits, justified
// rows and the table height last. Scaling, display, erase, reset and state changes then work on
// the same window and companions, reached through the field's extension. Where a call may end the
// gadget's life, a reference is taken before it and looked up afterwards, and a NULL result ends
// the step.
static int fld_loading(const Gadget *g)
{
    /* A form being read is not in the registry yet. */
    return !fk_registry_contains(g->form);
}

int fld_activate(Gadget *g)
{
    FieldExt *f = fld(g);
    f->anchor_row = -1;
    fld_load_font(g, 1.0);
    // A space as wide as an M marks a fixed-width font. Only a proportional font together with
    // justification 1 or 2 drops the character limit to 0 here.
    int proportional = fld_width(g, L" ", 1) != fld_width(g, L"M", 1);
    if (proportional && (g->justification == 1 || g->justification == 2))
        f->max_chars = 0;
    fld_layout(g);
    FkGadgetRef ref = fk_gadget_ref(g);
    int status = fld_window.make_window(g);
    if (!(g = fk_gadget_again(&ref)))
        return status;
    f = fld(g);
    // A companion that cannot be made does not stop activation. The status turns to PN_NO_MEMORY,
    // replacing an earlier one, and the remaining parts are still built.
    if ((f->attr_word & FLD_ST_VSCROLL) && !fld_is_column(g) && fld_make_scroll(g, 0) != PN_SUCCESS)
        status = PN_NO_MEMORY;
    if ((f->attr_word & FLD_ST_HSCROLL) && fld_make_scroll(g, 1) != PN_SUCCESS)
        status = PN_NO_MEMORY;
    if ((f->attr_word & FLD_ST_SPIN_ROWS) && fld_make_spin(g) != PN_SUCCESS)
        status = PN_NO_MEMORY;
    fld_place_companions(g);
    fld_update_vscroll(g);
    fld_update_hscroll(g);
    if (f->list) {
        fll_bind(g);
        fk_gadget_refinish(f->list);
        if (!(g = fk_gadget_again(&ref)))
            return status;
        f = fld(g);
    }
    fll_owner_activated(g);
    if (!(f->attr_word & (FLD_ST_VSCROLL | FLD_ST_SPIN_ROWS)) && f->max_rows == 0)
        f->max_rows = f->visible_rows;
    // Without a horizontal scroll bar, a limit that is still 0 becomes the number of characters
    // the view holds.
    if (!(f->attr_word & FLD_ST_HSCROLL) && f->max_chars == 0)
        f->max_chars = f->visible_chars;
    if (fld_loading(g))
        fld_reset_rows(g);
    if (g->justification == 1 || g->justification == 2)
        for (int32_t i = 0; i < f->row_count; i++) {
            fld_justify(g, i);
            fld_measure_row(g, i);
        }
    // The widest row is looked for only after the justified rows have been measured again, so the
    // bar is updated a second time here.
    fld_find_widest(g);
    fld_update_hscroll(g);
    /* A table is as high as its columns. */
    Gadget *table = fld_table_of(g);
    if (table)
        fld_table_height(table);
    return status;
}

// The field's own coordinates are used as they stand, so they must hold the new size on entry. The
// font follows the vertical factor alone, while the companions take both factors.
void fld_scale(Gadget *g, double fx, double fy)
{
    FieldExt *f = fld(g);
    fld_load_font(g, fy);
    if (g->window && IsWindow(g->window))
        SetWindowPos(g->window, NULL, fk_clamp_int(g->x_low), fk_clamp_int(g->y_low), fk_clamp_int(fld_w(g)),
                     fk_clamp_int(fld_h(g)), SWP_NOZORDER | SWP_NOACTIVATE);
    fld_layout(g);
    Gadget *parts[4] = {f->vscroll, f->hscroll, f->spin, f->list};
    for (Gadget *p : parts)
        if (p)
            fk_gadget_scale(p, fx, fy);
    fld_place_companions(g);
    fld_update_vscroll(g);
    fld_update_hscroll(g);
    fld_reflow(g, 0);
    fll_owner_moved(g, 0, fx, fy);
}

static void fld_show_part(Gadget *c)
{
    if (c && !(c->attributes & PN_NOT_DISPLAYED))
        fk_gadget_display(c);
}

void fld_draw(Gadget *g)
{
    if (g->window && IsWindow(g->window))
        ShowWindow(g->window, SW_SHOWNA);
    FieldExt *f = fld(g);
    if (f->ladder_window && IsWindow(f->ladder_window))
        ShowWindow(f->ladder_window, SW_SHOWNA);
    FkGadgetRef ref = fk_gadget_ref(g);
    // The parts are read afresh in each round, because displaying one of them may change or remove
    // another, or the field itself.
    for (int i = 0; i < 4; i++) {
        if (!(g = fk_gadget_again(&ref)))
            return;
        f = fld(g);
        Gadget *parts[4] = {f->list, f->spin, f->vscroll, f->hscroll};
        fld_show_part(parts[i]);
    }
    fld_repaint(g);
}

void fld_erase(Gadget *g)
{
    if (g->window && IsWindow(g->window))
        ShowWindow(g->window, SW_HIDE);
    FieldExt *f = fld(g);
    if (f->ladder_window && IsWindow(f->ladder_window))
        ShowWindow(f->ladder_window, SW_HIDE);
    /* The list is erased in its owner's erase colour. */
    if (f->list)
        f->list->erase_colour = g->erase_colour;
    FkGadgetRef ref = fk_gadget_ref(g);
    for (int i = 0; i < 4; i++) {
        if (!(g = fk_gadget_again(&ref)))
            return;
        f = fld(g);
        Gadget *parts[4] = {f->list, f->spin, f->vscroll, f->hscroll};
        if (parts[i] && parts[i]->displayed_now)
            fk_gadget_erase(parts[i]);
    }
    // The flag is set last, and only on a gadget that outlived the erasing of its parts.
    if ((g = fk_gadget_again(&ref)) != NULL)
        g->attributes |= PN_NOT_DISPLAYED;
}

/* After a move or resize: window, companions, visible counts. */
void fld_relayout(Gadget *g)
{
    if (g->window && IsWindow(g->window))
        SetWindowPos(g->window, NULL, fk_clamp_int(g->x_low), fk_clamp_int(g->y_low), fk_clamp_int(fld_w(g)),
                     fk_clamp_int(fld_h(g)), SWP_NOZORDER | SWP_NOACTIVATE);
    // With no text height there is nothing to divide the size by, so the visible counts keep their
    // values.
    if (g->text_height > 0)
        fld_visible_from_size(g);
    fld_place_companions(g);
    fld_update_vscroll(g);
    fld_update_hscroll(g);
    fll_owner_moved(g, 1, 1.0, 1.0);
}

int fld_set_text_step(Gadget *g, const char *text)
{
    FieldExt *f = fld(g);
    // A negative active row falls back to row 0. A row beyond the present count is passed on with
    // its selection flag as 0.
    int32_t row = f->active_row < 0 ? 0 : f->active_row;
    int select = row < f->row_count ? f->rows[row].select_flag : 0;
    /* The generic operation passes the value on itself. */
    return fld_set_text_as_given(g, row, text, select, 0);
}

// The result is newly allocated in both cases, and without a valid active row it is an empty
// string. The narrow length is asked for first because one wide character can need several bytes,
// and one more byte holds the terminator.
char *fld_text_copy(Gadget *g)
{
    FieldExt *f = fld(g);
    if (f->active_row < 0 || f->active_row >= f->row_count)
        return fk_strdup("");
    const wchar_t *w = f->rows[f->active_row].text;
    int32_t n = fld_len(w);
    int32_t bytes = fld_narrow_length(w, n);
    char *t = (char *)fk_alloc((size_t)bytes + 1);
    if (t)
        fld_narrow(w, n, t, bytes + 1, 0);
    return t;
}

// The value goes to row 0 whatever row is active, unlike the text step above.
void fld_set_value_step(Gadget *g, double v)
{
    fld_set_value_row(g, 0, v, 0);
}

void fld_reset_step(Gadget *g)
{
    FieldExt *f = fld(g);
    FkGadgetRef ref = fk_gadget_ref(g);
    fld_resize(g, 0);
    g->value = g->default_value;
    // Whether the field is on screen is noted before the attributes return to their defaults,
    // since both decide between display and erase below.
    int drawn = g->displayed_now;
    g->attributes = g->default_attributes;
    Gadget *parts[3] = {f->vscroll, f->hscroll, f->spin};
    for (Gadget *p : parts)
        if (p)
            p->attributes = p->default_attributes;
    if (f->list) {
        fk_type_steps(PN_FIELD)->reset(f->list);
        if (!(g = fk_gadget_again(&ref)))
            return;
        f = fld(g);
    }
    f->anchor_row = -1;
    fld_reset_rows(g);
    // A field on screen is drawn again if its defaults show it. If they hide it, the flag is
    // lifted for the erase, and fld_erase sets it again at its end.
    if (!fld_is_column(g) && drawn && !(g->attributes & PN_NOT_DISPLAYED)) {
        fk_gadget_display(g);
    } else if (drawn && (g->attributes & PN_NOT_DISPLAYED)) {
        g->attributes &= ~(uint32_t)PN_NOT_DISPLAYED;
        fk_gadget_erase(g);
    }
}

void fld_own_state(Gadget *g, uint32_t bit)
{
    FieldExt *f = fld(g);
    int on = (g->attributes & bit) != 0;
    Gadget *parts[4] = {f->list, f->spin, f->vscroll, f->hscroll};
    for (int i = 0; i < 4; i++) {
        Gadget *p = parts[i];
        // Hilite goes to the list alone, which is entry 0. Other bits are copied to every
        // companion, following the state the field's own attributes already have.
        if (!p || (bit == PN_HILITED && i > 0))
            continue;
        if (on)
            p->attributes |= bit;
        else
            p->attributes &= ~bit;
        if (p->displayed_now)
            fk_gadget_redraw(p);
    }
    /* The ladder's picture shows whether its owner is enabled. */
    if (bit == PN_NOT_ENABLED)
        lad_redraw(g);
}
