/*
 * ctl_groups.cpp - the group exports (PNgrp_: single-select and pass-off
 * flags, nesting, dissolving, visiting) and the hierarchy of forms (PNh_:
 * parent and child links, visiting the tree, replies to the parent).
 */
#include "ctl_press.h"

/* ---- Groups ------------------------------------------------------------------ */

/* *g becomes the group labelled label on a registered form. */
static int grp_find(Form *form, int label, Gadget **g)
{
    // The registry test comes first because fk_find_gadget works on the form itself. *g is
    // meaningful only on PN_SUCCESS: after PN_NO_SUCH_GROUP it may be NULL or point to a gadget of
    // another type.
    if (!fk_registry_contains(form))
        return PN_INVALID_FORM;
    *g = fk_find_gadget(form, label);
    if (!*g || (*g)->type != PN_GROUP)
        return PN_NO_SUCH_GROUP;
    return PN_SUCCESS;
}

// Declares g in the caller's own scope and returns from the calling function on failure, so it
// must stand as a statement of its own in a function that returns int. The declaration is outside
// the do-while, which lets g outlive the lookup.
#define FK_GROUP(form, label, g)                         \
    Gadget *g = NULL;                                    \
    do {                                                 \
        int find_status_ = grp_find(form, label, &g);    \
        if (find_status_ != PN_SUCCESS)                  \
            return find_status_;                         \
    } while (0)

extern "C" int PNgrp_set_single_select_on(Form *form, int label)
{
    FK_GROUP(form, label, g);
    fk_ext<GroupExt>(g)->single_select = 1;
    return PN_SUCCESS;
}

extern "C" int PNgrp_set_single_select_off(Form *form, int label)
{
    FK_GROUP(form, label, g);
    fk_ext<GroupExt>(g)->single_select = 0;
    return PN_SUCCESS;
}

// The group is looked up before the output pointer is tested, so a bad form or label is reported
// ahead of a NULL single_select. On failure nothing is written.
extern "C" int PNgrp_get_single_select(Form *form, int label, int *single_select)
{
    FK_GROUP(form, label, g);
    if (!single_select)
        return PN_INVALID_VALUE;
    *single_select = fk_ext<GroupExt>(g)->single_select;
    return PN_SUCCESS;
}

// The flag is stored inverted: pass on means pass_off is 0, and PNgrp_get_pass turns it back when
// it reports.
extern "C" int PNgrp_set_pass_on(Form *form, int label)
{
    FK_GROUP(form, label, g);
    fk_ext<GroupExt>(g)->pass_off = 0;
    return PN_SUCCESS;
}

extern "C" int PNgrp_set_pass_off(Form *form, int label)
{
    FK_GROUP(form, label, g);
    fk_ext<GroupExt>(g)->pass_off = 1;
    return PN_SUCCESS;
}

extern "C" int PNgrp_get_pass(Form *form, int label, int *pass)
{
    FK_GROUP(form, label, g);
    if (!pass)
        return PN_INVALID_VALUE;
    *pass = fk_ext<GroupExt>(g)->pass_off ? 0 : 1;
    return PN_SUCCESS;
}

extern "C" int PNgrp_add_to_group(Form *form, int label, int target_label)
{
    // The lookup serves as a check that label names a group and not some other gadget; the move
    // itself works by label.
    FK_GROUP(form, label, g);
    (void)g;
    return PNg_add_to_group(form, label, target_label);
}

// Moves the members out one by one to label 0, then unlinks and frees the empty group. If a move
// fails, its status is returned with the group still in place and the members moved so far already
// outside it.
extern "C" int PNgrp_delete(Form *form, int label)
{
    FK_GROUP(form, label, g);
    /* The root group holds the form together. */
    if (g == form->root)
        return PN_INVALID_VALUE;
    /* Each move may run the application (pass data, redraws): the members
       are taken by label from the group as it stands. */
    FkGadgetRef ref = fk_gadget_ref(g);
    // Each pass searches again from slot 0, so the loop depends on a successful PNg_add_to_group
    // emptying the slot of the member it moved.
    for (;;) {
        // The application may have deleted this group during the last move. The work is then done,
        // and g must not be used again.
        if (!(g = fk_gadget_again(&ref)))
            return PN_SUCCESS;
        GroupExt *m = fk_members(g);
        Gadget *member = NULL;
        // The member array can have empty slots, so the search runs to slot_count and takes the
        // first slot that is filled.
        for (int i = 0; i < m->slot_count && !member; i++)
            member = m->members[i];
        if (!member)
            break;
        int status = PNg_add_to_group(form, member->label, 0);
        if (status != PN_SUCCESS)
            return status;
    }
    // Copied out because the label is released after the gadget that holds it has been freed.
    int32_t group_label = g->label;
    fk_gadget_forget(g);
    fk_group_remove(g);
    fk_gadget_free(g);
    fk_release_label(form, group_label);
    return PN_SUCCESS;
}

// Goes down into nested groups and reports just the gadgets that are not groups. With gadget 5 and
// group 6 holding gadget 7, the routine gets 5 and 7, not 6. The form is read once and captured by
// value, so the lambda does not go back to g for it.
static void grp_visit(Gadget *g, PN_GroupRoutine routine, int user_data)
{
    Form *form = g->form;
    fk_walk_members(g, 0, [=](Gadget *m) {
        if (m->type == PN_GROUP)
            grp_visit(m, routine, user_data);
        else
            routine(form, m->label, user_data);
    });
}

extern "C" int PNgrp_callback(Form *form, int label, PN_GroupRoutine routine, int user_data)
{
    FK_GROUP(form, label, g);
    if (!routine)
        return PN_INVALID_VALUE;
    grp_visit(g, routine, user_data);
    return PN_SUCCESS;
}

/* ---- Hierarchy ------------------------------------------------------------------- */

struct FkParentLink {
    Form *parent;
    Form **children;            /* a detached child leaves an empty slot */
    int32_t child_count;
    int32_t slot_count;
    PN_ReplyRoutine reply;
};

// Makes the record on first use. The fields are not set here, so callers depend on fk_alloc
// returning zeroed memory. Whether a record exists is also what the reply functions test before
// they answer PN_NO_PARENT.
static FkParentLink *hier_record(Form *f)
{
    if (!f->parent_link)
        f->parent_link = (FkParentLink *)fk_alloc(sizeof(FkParentLink));
    return f->parent_link;
}

/* target is f or below f in the tree of children. */
static int hier_reaches(Form *f, Form *target, int depth)
{
    if (f == target)
        return 1;
    // A form without a record has no children. The depth limit bounds the recursion; a target
    // deeper than that counts as not found.
    FkParentLink *h = f->parent_link;
    if (!h || depth > 10000)
        return 0;
    for (int i = 0; i < h->slot_count; i++)
        if (h->children[i] && hier_reaches(h->children[i], target, depth + 1))
            return 1;
    return 0;
}

extern "C" int PNh_attach_to_parent(Form *child, Form *parent)
{
    if (!fk_registry_contains(child) || (parent && !fk_registry_contains(parent)))
        return PN_INVALID_FORM;
    /* A form below itself would make the tree endless. */
    if (parent && hier_reaches(child, parent, 0))
        return PN_INVALID_VALUE;
    // Made even when parent is NULL, which gives a top form the record that PNh_set_reply_routine
    // asks for.
    FkParentLink *c = hier_record(child);
    if (!c)
        return PN_NO_MEMORY;
    if (!parent) {
        c->parent = NULL;
        return PN_SUCCESS;
    }
    // Both records and the free slot are obtained before a link is written, so running out of
    // memory leaves the tree as it was.
    FkParentLink *p = hier_record(parent);
    if (!p)
        return PN_NO_MEMORY;
    // Reuses the first slot left empty by a detach: with A, NULL, C the new child goes to slot 1.
    // The order of slots is therefore not always the order of attaching.
    int slot = 0;
    while (slot < p->slot_count && p->children[slot])
        slot++;
    if (slot == p->slot_count && fk_grow(&p->children, &p->slot_count, p->slot_count, 1) != PN_SUCCESS)
        return PN_NO_MEMORY;
    p->children[slot] = child;
    p->child_count++;
    c->parent = parent;
    return PN_SUCCESS;
}

/* Empties the slot of child in f's children. */
static void hier_drop_child(Form *f, Form *child)
{
    FkParentLink *h = f->parent_link;
    if (!h)
        return;
    // Runs on after a match, because a form attached twice to the same parent fills two slots and
    // both must go.
    for (int i = 0; i < h->slot_count; i++)
        if (h->children[i] == child) {
            h->children[i] = NULL;
            h->child_count--;
        }
}

// Empties the slot on the parent's side. The child's own parent pointer stays set, so
// PNh_reply_to_parent still reaches that form.
extern "C" int PNh_detach_from_parent(Form *child)
{
    if (!fk_registry_contains(child))
        return PN_INVALID_FORM;
    FkParentLink *c = child->parent_link;
    if (c && c->parent)
        hier_drop_child(c->parent, child);
    return PN_SUCCESS;
}

// Order 1 calls the routine before the children, order 0 after them. If A has children B and C,
// and B has child D, order 1 gives A, B, D, C and order 0 gives D, B, C, A. The include flag
// concerns just the starting form: the recursion passes 1.
static void hier_visit(Form *f, int order, int include, PN_TreeRoutine routine, int user_data)
{
    FkFormRef ref = fk_form_ref(f);
    if (include && order == 1) {
        routine(f, user_data);
        if (!fk_form_alive(&ref))
            return;
    }
    /* The routine may attach, detach or delete forms: each slot is read
       from the record as it stands when the walk reaches it. */
    for (int i = 0; fk_form_alive(&ref) && f->parent_link && i < f->parent_link->slot_count; i++) {
        Form *child = f->parent_link->children[i];
        if (child)
            hier_visit(child, order, 1, routine, user_data);
    }
    // The children's calls may have deleted f, so it is tested again before it is handed out.
    if (include && order == 0 && fk_form_alive(&ref))
        routine(f, user_data);
}

extern "C" int PNh_callback(Form *form, int order, int include, PN_TreeRoutine routine, int user_data)
{
    if (!fk_registry_contains(form))
        return PN_INVALID_FORM;
    if (!routine)
        return PN_INVALID_VALUE;
    // Another order visits nothing and still returns PN_SUCCESS; an include other than 1 leaves
    // the starting form out.
    if (order == 0 || order == 1)
        hier_visit(form, order, include == 1, routine, user_data);
    return PN_SUCCESS;
}

extern "C" int PNh_set_reply_routine(Form *form, PN_ReplyRoutine routine)
{
    if (!fk_registry_contains(form))
        return PN_INVALID_FORM;
    // The record appears once the form has taken part in PNh_attach_to_parent, as child or as
    // parent, so the attach must come before this call.
    if (!form->parent_link)
        return PN_NO_PARENT;
    form->parent_link->reply = routine;
    return PN_SUCCESS;
}

extern "C" int PNh_get_reply_routine(Form *form, PN_ReplyRoutine *routine)
{
    if (!fk_registry_contains(form))
        return PN_INVALID_FORM;
    if (!form->parent_link)
        return PN_NO_PARENT;
    if (!routine)
        return PN_INVALID_VALUE;
    *routine = form->parent_link->reply;
    return PN_SUCCESS;
}

extern "C" int PNh_reply_to_parent(Form *child, int value)
{
    if (!fk_registry_contains(child))
        return PN_INVALID_FORM;
    if (!child->parent_link)
        return PN_NO_PARENT;
    // The routine comes from the parent's record and is called with the parent, not the child.
    // Without a parent or a routine the value is dropped and the result is still PN_SUCCESS.
    Form *parent = child->parent_link->parent;
    if (parent && parent->parent_link && parent->parent_link->reply)
        parent->parent_link->reply(parent, value);
    return PN_SUCCESS;
}

void grp_free_parent_link(Form *f)
{
    FkParentLink *h = f->parent_link;
    if (!h)
        return;
    /* No form keeps a link to one that goes: neither its parent (nor a
       parent it was detached from, or attached to before), nor a child. */
    for (int i = 0; i < fk_lib.registry_slots; i++) {
        // The whole registry is searched because f's own record does not list former parents that
        // may still have it in a slot.
        Form *o = fk_lib.registry ? fk_lib.registry[i] : NULL;
        if (!o || o == f || !o->parent_link)
            continue;
        if (o->parent_link->parent == f)
            o->parent_link->parent = NULL;
        hier_drop_child(o, f);
    }
    // Frees the array of pointers, not the child forms. Clearing parent_link afterwards makes a
    // second call return at once.
    fk_free(h->children);
    fk_free(h);
    f->parent_link = NULL;
}
