/*
 * fk_gadget.cpp - gadget records: creation, clean-up, groups, lookup by
 * label, label counters and the generic scaling step.
 */
#include <string.h>

#include "fk_core.h"

// Keeps the tree of gadget records that hangs from a form's root: group slots hold the members,
// while the scroll bars, list and spin part of a field or multi-column field hang outside any
// group as companions. Records are made from a type's step row, put into slots, found by label and
// torn down from the members up. Code that may run the application takes a reference first and
// asks fk_gadget_again afterwards, which compares the shared free count and, if it moved, searches
// the tree by serial. Label counters are lowered again when a label is released.
static_assert(sizeof(Gadget) % 8 == 0, "extensions behind Gadget need 8-byte alignment");
static_assert(offsetof(MultiColExt, columns) == 0, "a multi-column field must read as a group");

// A NULL result doubles as the test for "has no member slots", also for a NULL gadget, so callers
// can pass g->group unchecked.
GroupExt *fk_members(Gadget *g)
{
    if (!g)
        return NULL;
    if (g->type == PN_GROUP)
        return fk_ext<GroupExt>(g);
    if (g->type == PN_MULTI_COL)
        return &fk_ext<MultiColExt>(g)->columns;
    return NULL;
}

ValueExt *fk_value_ext(Gadget *g)
{
    switch (g->type) {
    case PN_SLIDER: return &fk_ext<SliderExt>(g)->v;
    case PN_DIAL: return &fk_ext<DialExt>(g)->v;
    case PN_GAUGE: return &fk_ext<GaugeExt>(g)->v;
    case PN_SCROLL: return &fk_ext<ScrollExt>(g)->v;
    case PN_SPIN: return &fk_ext<SpinExt>(g)->v;
    default: return NULL;
    }
}

/* ---- Serials and references ------------------------------------------------ */

static uint32_t fk_last_serial;
// Goes up with each record freed. A reference holding the same count knows that no gadget has gone
// since it was taken, so its pointer still stands without a search.
uint32_t fk_free_count;

uint32_t fk_new_serial(void)
{
    // After 0xFFFFFFFF the counter wraps to 0 and is set to 1, which keeps 0 free as the serial
    // fk_form_ref gives to a NULL form.
    if (++fk_last_serial == 0)
        fk_last_serial = 1;
    return fk_last_serial;
}

FkFormRef fk_form_ref(Form *form)
{
    FkFormRef r = {form, form ? form->serial : 0, fk_registry_contains(form)};
    return r;
}

int fk_form_alive(const FkFormRef *r)
{
    /* A form not yet registered is out of the application's reach. */
    if (!r->registered)
        return r->form != NULL;
    // The registry test must come first, because the serial may be read only from a form that
    // still exists. The serial then tells this form from a later one at the same address.
    return fk_registry_contains(r->form) && r->form->serial == r->serial;
}

FkGadgetRef fk_gadget_ref(Gadget *g)
{
    FkGadgetRef r = {fk_form_ref(g->form), g, g->serial, fk_free_count};
    return r;
}

void fk_companions_of(Gadget *g, Gadget *parts[4])
{
    parts[0] = parts[1] = parts[2] = parts[3] = NULL;
    if (g->type == PN_FIELD) {
        FieldExt *f = fk_ext<FieldExt>(g);
        parts[0] = f->list, parts[1] = f->vscroll, parts[2] = f->hscroll, parts[3] = f->spin;
    } else if (g->type == PN_MULTI_COL) {
        MultiColExt *m = fk_ext<MultiColExt>(g);
        parts[0] = m->vscroll, parts[1] = m->hscroll;
    }
}

// Searches depth first through companions as well as slots; without the companions a reference to
// a field's scroll bar would look dead after any unrelated free.
static Gadget *fk_find_serial(Gadget *g, uint32_t serial)
{
    if (!g)
        return NULL;
    if (g->serial == serial)
        return g;
    Gadget *parts[4];
    fk_companions_of(g, parts);
    for (Gadget *p : parts) {
        Gadget *found = fk_find_serial(p, serial);
        if (found)
            return found;
    }
    GroupExt *m = fk_members(g);
    if (m)
        for (int i = 0; i < m->slot_count; i++) {
            Gadget *found = fk_find_serial(m->members[i], serial);
            if (found)
                return found;
        }
    return NULL;
}

Gadget *fk_gadget_again(FkGadgetRef *r)
{
    if (r->free_count == fk_free_count)
        return r->gadget;
    if (!fk_form_alive(&r->form))
        return NULL;
    Gadget *g = fk_find_serial(r->form.form->root, r->serial);
    if (!g)
        return NULL;
    // Stores the fresh count, so the next call returns at once unless another gadget has been
    // freed meanwhile.
    r->gadget = g;
    r->free_count = fk_free_count;
    return g;
}

/* ---- Records --------------------------------------------------------------- */

Gadget *fk_gadget_alloc(Form *form, int type, int32_t label)
{
    const FkTypeSteps *steps = fk_type_steps(type);
    if (!steps)
        return NULL;
    // Record and type extension share one block, so the single fk_free of the gadget releases
    // both.
    Gadget *g = (Gadget *)fk_alloc(sizeof(Gadget) + steps->ext_size);
    if (!g)
        return NULL;
    g->type = (uint8_t)type;
    g->label = label;
    g->form = form;
    g->serial = fk_new_serial();
    // A negative target means that no data is passed on; 0 would name the root.
    g->pass_data = -1;
    g->erase_colour = -1;
    g->font_name = g->text = g->help_topic = g->command = fk_empty;
    g->off_image.module_name = g->off_image.bitmap_name = fk_empty;
    g->on_image.module_name = g->on_image.bitmap_name = fk_empty;
    if (steps->init)
        steps->init(g);
    return g;
}

static void fk_image_release(FkImage *im)
{
    fk_free(im->bitmap_info);
    fk_free(im->bitmap_bits);
    fk_free(im->glyph_bits);
    if (im->module_bitmap)
        DeleteObject(im->module_bitmap);
    fk_free_string(im->module_name);
    fk_free_string(im->bitmap_name);
    memset(im, 0, sizeof *im);
}

void fk_gadget_free(Gadget *g)
{
    if (!g)
        return;
    // Raised before the teardown starts, so that code run by DestroyWindow below already searches
    // for its gadgets instead of relying on an old pointer.
    fk_free_count++;
    GroupExt *members = fk_members(g);
    if (members) {
        /* A member leaves its slot before it goes: destroying its window
           may run code that walks the group. */
        for (int i = 0; i < members->slot_count; i++) {
            Gadget *member = members->members[i];
            members->members[i] = NULL;
            fk_gadget_free(member);
        }
        fk_free(members->members);
        members->members = NULL;
        members->slot_count = 0;
    }
    const FkTypeSteps *steps = fk_type_steps(g->type);
    if (steps && steps->release)
        steps->release(g);
    /* window is the gadget's own control window (static gadgets have none). */
    if (g->window && IsWindow(g->window))
        DestroyWindow(g->window);
    g->window = NULL;
    fk_free_string(g->font_name);
    fk_free_string(g->text);
    fk_free_string(g->help_topic);
    fk_free_string(g->command);
    fk_image_release(&g->off_image);
    fk_image_release(&g->on_image);
    fk_font_release(g);
    fk_free(g->font_description);
    fk_free(g);
}

int fk_group_init_slots(Gadget *group, int slot_count)
{
    GroupExt *m = fk_members(group);
    if (slot_count <= 0)
        return PN_SUCCESS;
    // slot_count is kept in 16 bits. A count of 0 or less was accepted above without an array;
    // fk_group_add then grows the group on first use.
    if (slot_count > 0xFFFF)
        slot_count = 0xFFFF;
    m->members = (Gadget **)fk_alloc_array((size_t)slot_count, sizeof(Gadget *));
    if (!m->members)
        return PN_NO_MEMORY;
    m->slot_count = (uint16_t)slot_count;
    m->first_free = 0;
    return PN_SUCCESS;
}

int fk_group_add(Gadget *group, Gadget *member)
{
    GroupExt *m = fk_members(group);
    // No empty slot lies below first_free, so the search can start there. With 32 slots all taken
    // it ends at 32, the table grows by 32, the member takes slot 32 and first_free becomes 33.
    // The member is not taken out of an earlier group here.
    int slot = m->first_free;
    while (slot < m->slot_count && m->members[slot])
        slot++;
    if (slot >= m->slot_count) {
        if (m->slot_count + 32 > 0xFFFF)
            return PN_NO_MEMORY;
        slot = m->slot_count;
        if (fk_grow(&m->members, &m->slot_count, m->slot_count, 32) != PN_SUCCESS)
            return PN_NO_MEMORY;
    }
    m->members[slot] = member;
    m->first_free = (uint16_t)(slot + 1);
    member->group = group;
    return PN_SUCCESS;
}

void fk_group_remove(Gadget *g)
{
    GroupExt *m = fk_members(g->group);
    if (!m)
        return;
    for (int i = 0; i < m->slot_count; i++) {
        if (m->members[i] == g) {
            m->members[i] = NULL;
            // Keeps the rule that fk_group_add relies on: with first_free 5, emptying slot 2 moves
            // it back to 2.
            if (i < m->first_free)
                m->first_free = (uint16_t)i;
            break;
        }
    }
    g->group = NULL;
}

static Gadget *fk_find_below(Gadget *group, int32_t label)
{
    GroupExt *m = fk_members(group);
    for (int i = 0; i < m->slot_count; i++) {
        Gadget *g = m->members[i];
        if (!g)
            continue;
        if (g->label == label)
            return g;
        if (fk_members(g)) {
            Gadget *found = fk_find_below(g, label);
            if (found)
                return found;
        }
    }
    return NULL;
}

Gadget *fk_find_gadget(Form *form, int32_t label)
{
    if (!form || !form->root)
        return NULL;
    if (label == 0)
        return form->root;
    return fk_find_below(form->root, label);
}

int fk_resolve_gadget(Form *form, int label, Gadget **g)
{
    if (!fk_registry_contains(form))
        return PN_INVALID_FORM;
    *g = fk_find_gadget(form, label);
    return *g ? PN_SUCCESS : PN_NO_SUCH_GADGET;
}

void fk_apply_to_members(Gadget *group, int respect_pass_off, FkMemberOp op, void *arg1, void *arg2)
{
    if (group && group->label == 0 && group->form)
        group = group->form->root;
    fk_walk_members(group, respect_pass_off, [=](Gadget *member) { op(member, arg1, arg2); });
}

void fk_walk(Gadget *g, FkVisit visit, void *arg)
{
    if (!g)
        return;
    // The visit comes before the members are read from g, so a visitor must not free g or change
    // its slots.
    visit(g, arg);
    GroupExt *m = fk_members(g);
    if (!m)
        return;
    for (int i = 0; i < m->slot_count; i++)
        if (m->members[i])
            fk_walk(m->members[i], visit, arg);
}

/* Companions are in no group, so lookup misses them; their labels are still
   taken and must not be handed out again. */
static int fk_companion_has(Gadget *g, int32_t label)
{
    Gadget *c[4];
    fk_companions_of(g, c);
    for (Gadget *x : c) {
        if (!x)
            continue;
        if (x->label == label || fk_companion_has(x, label))
            return 1;
    }
    GroupExt *m = fk_members(g);
    if (m)
        for (int i = 0; i < m->slot_count; i++)
            if (m->members[i] && fk_companion_has(m->members[i], label))
                return 1;
    return 0;
}

int fk_label_in_use(Form *form, int32_t label)
{
    // Label 0 stands for the root, even on a form that has none yet.
    if (label == 0)
        return 1;
    if (fk_find_gadget(form, label))
        return 1;
    return form->root ? fk_companion_has(form->root, label) : 0;
}

int32_t fk_next_label(Form *form)
{
    // Labels up to 10 are left out because most of them are reserved for certain types. With 11
    // and 12 taken the result is 13, and the counter stays at 13 until a gadget really uses it.
    int32_t label = form->next_label < 11 ? 11 : form->next_label;
    while (fk_label_in_use(form, label) && label < INT32_MAX)
        label++;
    form->next_label = label;
    return label;
}

int32_t fk_next_negative_label(Form *form)
{
    int32_t label = form->next_negative_label > -1 ? -1 : form->next_negative_label;
    while (fk_label_in_use(form, label) && label > INT32_MIN)
        label--;
    form->next_negative_label = label;
    return label;
}

void fk_release_label(Form *form, int32_t label)
{
    // Lowers the counter so that the gap is found again: with the counter at 20, releasing 14
    // gives 14, and releasing 5 gives 11.
    if (label > 0 && label < form->next_label)
        form->next_label = label < 11 ? 11 : label;
    else if (label < 0 && label > form->next_negative_label)
        form->next_negative_label = label;
}

void fk_gadget_scale(Gadget *g, double fx, double fy)
{
    if (g->type == PN_GROUP) {
        /* Scaling reaches every member, whatever the pass-off flag. */
        fk_walk_members(g, 0, [=](Gadget *member) { fk_gadget_scale(member, fx, fy); });
        return;
    }
    g->x_low *= fx;
    g->x_high *= fx;
    g->y_low *= fy;
    g->y_high *= fy;
    if (g->type != PN_LINE) {
        // A shape squeezed to half a pixel or less gets an extent of 1: 10 to 12 scaled by 0.1
        // gives 1.0 to 1.2, so x_high becomes 2.0. Lines are exempt, since a vertical or
        // horizontal one has no extent in one direction.
        if (g->x_high - g->x_low <= 0.5)
            g->x_high = g->x_low + 1;
        if (g->y_high - g->y_low <= 0.5)
            g->y_high = g->y_low + 1;
    }
    g->symbol_x_scale *= fx;
    g->symbol_y_scale *= fy;
    const FkTypeSteps *steps = fk_type_steps(g->type);
    if (steps && steps->scale)
        steps->scale(g, fx, fy);
    /* Fields, tables and native fields place their windows in their own
       scale steps. */
    if (g->type != PN_FIELD && g->type != PN_MULTI_COL && g->type != PN_NATIVE_FIELD && g->window &&
        IsWindow(g->window))
        SetWindowPos(g->window, NULL, fk_clamp_int(g->x_low), fk_clamp_int(g->y_low),
                     fk_clamp_int(g->x_high - g->x_low + 1), fk_clamp_int(g->y_high - g->y_low + 1), SWP_NOZORDER);
}
