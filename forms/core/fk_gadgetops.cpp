/*
 * fk_gadgetops.cpp - the generic gadget operations: creation and deletion,
 * geometry, value and state, pass data, display state, sequencing links,
 * groups and the notification call.  Type-specific work goes through the
 * type's row of the step table; a missing step falls back to what every
 * gadget has in common.
 */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "fk_core.h"

// Carries out the calls an application makes on a gadget named by form and label: an export finds
// the gadget, checks its type and output pointers, and hands over to a worker that spreads the
// change over group members or columns. A changed value is stored, redrawn, cleared from its
// single-select neighbours and then passed on to the target gadget, which may pass it further.
// Redrawing, focus changes and application routines can delete gadgets or the whole form in the
// middle of this. The workers therefore take a reference before such a step and fetch the gadget
// again after it, stopping when it is gone.
int fk_last_notification_type;

#define FK_PASS_TEXT_MAX 10000          /* characters of a field row passed on */

/* ---- Small helpers ----------------------------------------------------- */

static const FkTypeSteps *fk_steps_of(const Gadget *g)
{
    // Callers test both the row and the single step for NULL before using them, so a type may
    // leave steps out.
    return fk_type_steps(g->type);
}

static int fk_is_group(const Gadget *g)
{
    return g->type == PN_GROUP;
}

static int fk_is_value_type(int type)
{
    // Must name the same types as fk_value_ext: several exports use this test as their licence to
    // dereference its result.
    return type == PN_SLIDER || type == PN_DIAL || type == PN_GAUGE || type == PN_SCROLL || type == PN_SPIN;
}

static int fk_is_static_type(int type)
{
    return type == PN_TEXT || type == PN_LINE || type == PN_RECT || type == PN_SYM || type == PN_BEZEL ||
           type == PN_GROUP_BOX;
}

/* Gadget::window is only ever a control window of the gadget's own;
   static gadgets draw on their form's window and keep none. */
static int fk_has_own_window(const Gadget *g)
{
    return g->window && IsWindow(g->window);
}

static int fk_form_is_displayed(const Form *f)
{
    // Accepts a NULL form, which counts as not displayed.
    return f && f->displayed;
}

/* Visits the members of a group unless its pass-off flag is set.  op may
   run the application (drawing, pass data): the walk goes on over what is
   left of the group. */
template <typename Op> static void fk_each_member(Gadget *g, Op op)
{
    fk_walk_members(g, 1, op);
}

/* The column gadgets of a multi-column field. */
template <typename Op> static void fk_each_column(Gadget *g, Op op)
{
    // Passes 0 where fk_each_member passes 1: columns belong to their field and are reached even
    // if the pass-off flag of the column group is set.
    if (g->type == PN_MULTI_COL)
        fk_walk_members(g, 0, op);
}

/* The members of a group (unless passed off) or the columns of a
   multi-column field; nothing for other types. */
template <typename Op> static void fk_each_part(Gadget *g, Op op)
{
    if (fk_is_group(g))
        fk_each_member(g, op);
    else
        fk_each_column(g, op);
}

/* op on g or, for a group, on every gadget below it that is not a group
   (a group with its pass-off flag set keeps its members out). */
template <typename Op> static void fk_each_leaf(Gadget *g, Op op)
{
    if (fk_is_group(g)) {
        // Recursion flattens nested groups, so op itself sees no group. The group records on the
        // way are not touched, which matters to callers that set a field.
        fk_each_member(g, [&op](Gadget *m) { fk_each_leaf(m, op); });
        return;
    }
    op(g);
}

/* The active column of a multi-column field, NULL when none. */
static Gadget *fk_active_column(Gadget *g)
{
    MultiColExt *m = fk_ext<MultiColExt>(g);
    // active_column counts filled slots, not slot positions. With slots A, empty, B and
    // active_column 1 the result is B; a negative or too large number gives NULL.
    int n = 0;
    for (int i = 0; i < m->columns.slot_count; i++) {
        Gadget *c = m->columns.members[i];
        if (!c)
            continue;
        if (n == m->active_column)
            return c;
        n++;
    }
    return NULL;
}

/* Labels of a group's members, so that an operation that calls out to the
   application can look each one up again.  *count 0: nothing to do. */
static int32_t *fk_member_labels(Gadget *g, int *count)
{
    *count = 0;
    GroupExt *m = fk_members(g);
    if (!m || m->pass_off || !m->slot_count)
        return NULL;
    // Running out of memory looks like an empty group to the caller, since *count is still 0. The
    // caller owns the returned array.
    int32_t *labels = (int32_t *)fk_alloc_array(m->slot_count, sizeof(int32_t));
    if (!labels)
        return NULL;
    for (int i = 0; i < m->slot_count; i++)
        if (m->members[i])
            labels[(*count)++] = m->members[i]->label;
    return labels;
}

/* op(form, label) for each member of group g (unless passed off), named
   by label and only while the form lives: op may call the application,
   which may delete gadgets or the form. */
template <typename Op> static void fk_each_member_label(Gadget *g, Op op)
{
    // The reference is taken before the first op, because g itself may be gone by the second
    // round. After that the loop relies on the copied labels and the form.
    FkFormRef form = fk_form_ref(g->form);
    int n;
    int32_t *labels = fk_member_labels(g, &n);
    for (int i = 0; i < n && fk_form_alive(&form); i++)
        op(form.form, labels[i]);
    fk_free(labels);
}

int fk_gadget_refinish(Gadget *g)
{
    const FkTypeSteps *s = fk_steps_of(g);
    // A type without a finish step has nothing to rebuild, which counts as success.
    return (s && s->finish) ? s->finish(g) : PN_SUCCESS;
}

/* Owned copy of what the gadget shows as its text (field: active row);
   NULL on no memory. */
static char *fk_text_copy(Gadget *g)
{
    const FkTypeSteps *s = fk_steps_of(g);
    if (s && s->text_copy && (g->type == PN_FIELD || g->type == PN_NATIVE_FIELD))
        return s->text_copy(g);
    if (g->type == PN_MULTI_COL) {
        Gadget *c = fk_active_column(g);
        // A multi-column field speaks through its active column. Without one the copy is an empty
        // string, so that NULL keeps its single meaning of no memory.
        return c ? fk_text_copy(c) : fk_strdup("");
    }
    if (g->type == PN_NATIVE_FIELD) {
        NativeExt *n = fk_ext<NativeExt>(g);
        // Covers a native field whose type row has no text_copy step: an active row outside 0 to
        // row_count - 1 reads as empty text.
        if (n->active_row < 0 || n->active_row >= n->row_count || !n->row_items)
            return fk_strdup("");
        return fk_strdup(n->row_items[n->active_row].text);
    }
    return fk_strdup(g->text);
}

/* ---- Drawing ------------------------------------------------------------ */

static void fk_rect_of(const Gadget *g, RECT *r)
{
    // The gadget's high edges are inclusive while a RECT's right and bottom are not, hence the
    // added 1: a gadget from 10 to 19 gives left 10 and right 20.
    r->left = fk_clamp_int(g->x_low);
    r->top = fk_clamp_int(g->y_low);
    r->right = fk_clamp_int(g->x_high + 1);
    r->bottom = fk_clamp_int(g->y_high + 1);
}

void fk_gadget_redraw(Gadget *g)
{
    if (!g->displayed_now)
        return;
    if (fk_has_own_window(g)) {
        InvalidateRect(g->window, NULL, TRUE);
        // UpdateWindow paints before it returns, and RDW_UPDATENOW below does the same for a
        // gadget drawn on the form. Paint code can therefore run inside this call, which is why
        // callers hold a reference across it.
        UpdateWindow(g->window);
        return;
    }
    if (g->form && g->form->window && IsWindow(g->form->window)) {
        RECT r;
        fk_rect_of(g, &r);
        RedrawWindow(g->form->window, &r, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
}

static void fk_draw_by_type(Gadget *g)
{
    const FkTypeSteps *s = fk_steps_of(g);
    if (s && s->draw) {
        s->draw(g);
        return;
    }
    // SW_SHOWNA shows the window without activating it, so displaying a gadget does not pull the
    // focus over.
    if (fk_has_own_window(g))
        ShowWindow(g->window, SW_SHOWNA);
    fk_gadget_redraw(g);
}

static void fk_erase_by_type(Gadget *g)
{
    const FkTypeSteps *s = fk_steps_of(g);
    if (s && s->erase) {
        s->erase(g);
        return;
    }
    if (fk_has_own_window(g)) {
        // The control window is hidden and kept, so a later display only has to show it again.
        ShowWindow(g->window, SW_HIDE);
        return;
    }
    /* The form repaints the rectangle without the gadget, which is already
       marked not drawn. */
    if (g->form && g->form->window && IsWindow(g->form->window)) {
        RECT r;
        fk_rect_of(g, &r);
        RedrawWindow(g->form->window, &r, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
}

/* ---- Focus -------------------------------------------------------------- */

HWND fk_focus_window_of(Gadget *g)
{
    if (g->type == PN_MULTI_COL) {
        // The multi-column field's own window is passed over: the keyboard belongs to the active
        // column's window, and without an active column there is nothing to focus.
        Gadget *c = fk_active_column(g);
        return c ? c->window : NULL;
    }
    return g->window;
}

int fk_can_take_focus(Gadget *g)
{
    if (!g->displayed_now || (g->attributes & PN_NOT_ENABLED) || fk_is_static_type(g->type) || fk_is_group(g))
        return 0;
    if (g->type == PN_FIELD) {
        FieldExt *f = fk_ext<FieldExt>(g);
        // A view-only field is skipped in the sequence unless it has a list companion with a
        // living window, which can still be worked from the keyboard.
        if (f->mode == PN_MODE_VIEW_ONLY && !(f->list && f->list->window && IsWindow(f->list->window)))
            return 0;
    }
    HWND w = fk_focus_window_of(g);
    return w && IsWindow(w);
}

void fk_focus_move(Gadget *g, int backwards)
{
    Form *f = g->form;
    // The reference also keeps the form's identity, which is needed at the end when g may be gone
    // but the form still has to be tested.
    FkGadgetRef ref = fk_gadget_ref(g);
    /* Focus changes send messages that may run the application. */
    if (f->window && IsWindow(f->window))
        SetFocus(f->window);
    // Moving the focus to the form window first makes the old control lose it before the next
    // gadget is chosen. What runs on that loss may delete g, so the sequence links are read only
    // after this check.
    if (!(g = fk_gadget_again(&ref)))
        return;
    Gadget *target = NULL;
    int32_t label = backwards ? g->prev_in_sequence : g->next_in_sequence;
    /* A chain that loops without passing g again must still end. */
    for (int steps = 0; steps < 65536 && label > 0; steps++) {
        Gadget *c = fk_find_gadget(f, label);
        // The search ends at a label of 0 or less, at a missing gadget or on coming back to g. In
        // a chain 11, 12, 13, 11 with 12 disabled, starting at 11 skips 12 and settles on 13.
        if (!c || c == g)
            break;
        if (fk_can_take_focus(c)) {
            target = c;
            break;
        }
        label = backwards ? c->prev_in_sequence : c->next_in_sequence;
    }
    if (!target)
        return;
    HWND w = fk_focus_window_of(target);
    GroupExt *grp = target->group ? fk_members(target->group) : NULL;
    if (target->type == PN_CHECKLIST && grp && grp->single_select) {
        // In a single-select checklist group the message goes to the member that is on, or to the
        // target itself when none is. It is posted, not sent, and so is handled after this call
        // has unwound.
        HWND press = target->window;
        for (int i = 0; i < grp->slot_count; i++)
            if (grp->members[i] && grp->members[i]->value > 0 && grp->members[i]->window)
                press = grp->members[i]->window;
        PostMessageA(press, WM_USER + 101, 0, 0);
    } else {
        if (target->type == PN_NATIVE_FIELD && fk_ext<NativeExt>(target)->kind == 0) {
            // A selection from 0 to -1 covers the whole text, so typing replaces the old entry;
            // the second message brings the caret into view.
            SendMessageA(w, EM_SETSEL, 0, -1);
            SendMessageA(w, EM_SCROLLCARET, 0, 0);
        }
        SetFocus(w);
    }
    SendMessageA(w, WM_USER + 1, 0, 0);
    // The messages above may have closed the form. The flags ask for no new invalidation: areas
    // already waiting to be painted, child windows included, are painted at once.
    if (fk_form_alive(&ref.form) && f->window && IsWindow(f->window))
        RedrawWindow(f->window, NULL, NULL, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

static void fk_pass_focus_if_held(Gadget *g)
{
    HWND w = fk_focus_window_of(g);
    // Focus is moved on only if this gadget's window holds it now; otherwise disabling or hiding a
    // gadget would disturb typing elsewhere.
    if (w && IsWindow(w) && GetFocus() == w)
        fk_focus_move(g, 0);
}

/* ---- Display state ------------------------------------------------------ */

static void fk_display_field_bits(Gadget *g)
{
    FieldExt *f = fk_ext<FieldExt>(g);
    uint32_t a = f->attr_word;
    // An internal field with a negative label keeps its hidden bit unless it is a column or a list
    // that is not a popup. fk_gadget_display tests the bit afterwards and so leaves a popup list
    // hidden.
    if (g->label > 0 || (a & FLD_ST_IS_COLUMN) || ((a & FLD_ST_IS_LIST) && !(a & FLD_ST_POPUP_LIST)))
        g->attributes &= ~(uint32_t)PN_NOT_DISPLAYED;
    // The list and spin part follow their field, but a popup list stays hidden here as well.
    if (f->list && !(a & FLD_ST_POPUP_LIST))
        f->list->attributes &= ~(uint32_t)PN_NOT_DISPLAYED;
    if (f->spin)
        f->spin->attributes &= ~(uint32_t)PN_NOT_DISPLAYED;
}

void fk_gadget_display(Gadget *g)
{
    if (fk_is_group(g)) {
        fk_each_member(g, [](Gadget *m) { fk_gadget_display(m); });
        return;
    }
    if (g->type == PN_FIELD)
        fk_display_field_bits(g);
    else
        g->attributes &= ~(uint32_t)PN_NOT_DISPLAYED;
    if (g->type == PN_MULTI_COL) {
        // Drawing the columns may run the application, so the field is fetched again before its
        // own state is changed.
        FkGadgetRef ref = fk_gadget_ref(g);
        fk_each_column(g, [](Gadget *c) { fk_gadget_display(c); });
        if (!(g = fk_gadget_again(&ref)))
            return;
    }
    // With the form not displayed the call ends with the cleared bit; nothing is drawn and
    // displayed_now stays as it was.
    if (fk_form_is_displayed(g->form) && !(g->attributes & PN_NOT_DISPLAYED)) {
        g->displayed_now = 1;
        fk_draw_by_type(g);
    }
}

void fk_gadget_erase(Gadget *g)
{
    if (fk_is_group(g)) {
        fk_each_member(g, [](Gadget *m) { fk_gadget_erase(m); });
        return;
    }
    // A gadget that is not on screen needs no repaint or focus change, just the bit. Columns and a
    // field's list get it too, so that they do not appear by themselves later.
    if (!g->displayed_now) {
        g->attributes |= PN_NOT_DISPLAYED;
        if (g->type == PN_MULTI_COL)
            fk_each_column(g, [](Gadget *c) { c->attributes |= PN_NOT_DISPLAYED; });
        if (g->type == PN_FIELD && fk_ext<FieldExt>(g)->list)
            fk_ext<FieldExt>(g)->list->attributes |= PN_NOT_DISPLAYED;
        return;
    }
    FkGadgetRef ref = fk_gadget_ref(g);
    // The focus leaves while the window is still visible, since hiding a focused window would
    // leave the keyboard on something unseen.
    fk_pass_focus_if_held(g);
    if (!(g = fk_gadget_again(&ref)))
        return;
    // Cleared before the erase step, because the form then repaints this rectangle and must take
    // the gadget as not drawn.
    g->displayed_now = 0;
    g->attributes |= PN_NOT_DISPLAYED;
    fk_erase_by_type(g);
    if ((g = fk_gadget_again(&ref)) != NULL && g->type == PN_MULTI_COL)
        fk_each_column(g, [](Gadget *c) { fk_gadget_erase(c); });
}

/* Sets or clears one of PN_HILITED and PN_NOT_ENABLED. */
void fk_gadget_change_bit(Gadget *g, uint32_t bit, int on)
{
    if (fk_is_group(g)) {
        fk_each_member(g, [bit, on](Gadget *m) { fk_gadget_change_bit(m, bit, on); });
        return;
    }
    // Both sides are reduced to 0 or 1 before comparing. A call that changes nothing returns here
    // and causes no repaint or focus change.
    if (!!(g->attributes & bit) == !!on)
        return;
    if (on)
        g->attributes |= bit;
    else
        g->attributes &= ~bit;
    /* Each step below may run the application. */
    FkGadgetRef ref = fk_gadget_ref(g);
    const FkTypeSteps *s = fk_steps_of(g);
    // Fields and multi-column fields carry the new state to their own parts through this step,
    // after the bit has been set in the record.
    if (s && s->own_state && (g->type == PN_FIELD || g->type == PN_MULTI_COL)) {
        s->own_state(g, bit);
        if (!(g = fk_gadget_again(&ref)))
            return;
    }
    if (bit == PN_NOT_ENABLED && g->type == PN_NATIVE_FIELD && g->window && IsWindow(g->window)) {
        // A native field is a system control, so Windows has to be told as well; once enabled, the
        // whole control is invalidated to lose its disabled look.
        EnableWindow(g->window, on ? FALSE : TRUE);
        if (!(g = fk_gadget_again(&ref)))
            return;
        if (!on)
            InvalidateRect(g->window, NULL, TRUE);
    }
    if (fk_form_is_displayed(g->form)) {
        fk_gadget_redraw(g);
        if (!(g = fk_gadget_again(&ref)))
            return;
    }
    // Comes last, when the gadget already counts as disabled and has been redrawn.
    if (bit == PN_NOT_ENABLED && on)
        fk_pass_focus_if_held(g);
}

/* ---- Value, state and pass data ------------------------------------------ */

/* Turns off every other member of a single-select group that is on. */
void fk_single_select(Gadget *g, int pass_on)
{
    // Just a single_select of exactly 1 clears the neighbours; a gadget without a group has none
    // to clear.
    GroupExt *m = g->group ? fk_members(g->group) : NULL;
    if (!m || m->single_select != 1)
        return;
    /* Redrawing and passing data on may run the application. */
    uint32_t chosen = g->serial;
    fk_walk_members(g->group, 0, [chosen, pass_on](Gadget *o) {
        // The chosen gadget is known by its serial, because the pointer may not outlive the
        // application code run in an earlier round. Members count as on only at exactly 1.0, the
        // value PNg_set_state stores.
        if (o->serial == chosen || o->value != 1.0)
            return;
        o->value = 0.0;
        FkGadgetRef ref = fk_gadget_ref(o);
        fk_gadget_redraw(o);
        // fk_gadget_set_state asks for no passing on of the cleared members, while
        // PNg_add_to_group does ask for it.
        if (pass_on && (o = fk_gadget_again(&ref)) != NULL)
            fk_pass_data_on(o);
    });
}

void fk_gadget_set_state(Gadget *g, double v)
{
    if (fk_is_group(g) || g->type == PN_MULTI_COL) {
        fk_each_part(g, [v](Gadget *m) { fk_gadget_set_state(m, v); });
        return;
    }
    // Setting the value a gadget already has ends here, without redraw or data passing.
    if (v == g->value)
        return;
    // Stored before the redraw, which paints from the record. The neighbours are cleared next and
    // the data goes out last, so a target that reads the group finds it settled.
    g->value = v;
    FkGadgetRef ref = fk_gadget_ref(g);
    fk_gadget_redraw(g);
    if (v != 0 && (g = fk_gadget_again(&ref)) != NULL)
        fk_single_select(g, 0);
    if ((g = fk_gadget_again(&ref)) != NULL)
        fk_pass_data_on(g);
}

static void fk_set_value_one(Gadget *g, double v)
{
    const FkTypeSteps *s = fk_steps_of(g);
    switch (g->type) {
    case PN_GROUP:
    case PN_MULTI_COL:
        fk_each_part(g, [v](Gadget *m) { fk_set_value_one(m, v); });
        return;
    case PN_TOGGLE:
    case PN_CHECKLIST:
    case PN_BUTTON:
        // Two-state gadgets take this way so that the single-select rule also holds when they are
        // set by value.
        fk_gadget_set_state(g, v);
        return;
    default:
        break;
    }
    if (s && s->set_value) {
        // A type's own step takes over the whole job: nothing is redrawn or passed on here after
        // it.
        s->set_value(g, v);
        return;
    }
    /* No step of its own: the value is simply kept. */
    g->value = v;
    FkGadgetRef ref = fk_gadget_ref(g);
    fk_gadget_redraw(g);
    if ((g = fk_gadget_again(&ref)) != NULL)
        fk_pass_data_on(g);
}

// Declared ahead because the two call each other in a ring: setting a text passes data on, and
// passing data on sets the target's text.
static int fk_set_text_one(Gadget *g, const char *text);

/* Gives a field (or the active column of a multi-column field) a passed
   value: numeric fields take the value, text fields the text. */
static void fk_give_field(Gadget *t, double v, const char *text)
{
    if (t->type == PN_MULTI_COL) {
        Gadget *c = fk_active_column(t);
        if (c)
            fk_give_field(c, v, text);
        return;
    }
    if (t->type != PN_FIELD)
        return;
    // A non-text field takes the number in its active row. A text field takes the string, with a
    // NULL text standing for an empty one.
    if (fk_ext<FieldExt>(t)->field_type != PN_FLD_TEXT)
        fld_set_value_row(t, fk_ext<FieldExt>(t)->active_row, v, 0);
    else
        fk_set_text_one(t, text ? text : "");
}

static void fk_give_value(Gadget *t, double v, const char *text)
{
    switch (t->type) {
    case PN_SLIDER:
    case PN_DIAL:
    case PN_GAUGE:
    case PN_SCROLL:
    case PN_SPIN:
        fk_set_value_one(t, v);
        break;
    case PN_TOGGLE:
    case PN_CHECKLIST:
    case PN_BUTTON:
        fk_gadget_set_state(t, v);
        break;
    case PN_FIELD:
    case PN_MULTI_COL:
        fk_give_field(t, v, text);
        break;
    case PN_TEXT: {
        // The old state is noted first because fk_gadget_erase sets the hidden bit. The text is
        // erased while its old string and rectangle still stand, then changed, and displayed again
        // only if it was not hidden before.
        int shown = !(t->attributes & PN_NOT_DISPLAYED);
        FkGadgetRef ref = fk_gadget_ref(t);
        fk_gadget_erase(t);
        if ((t = fk_gadget_again(&ref)) != NULL)
            fk_set_text_one(t, text ? text : "");
        if (shown && (t = fk_gadget_again(&ref)) != NULL)
            fk_gadget_display(t);
        break;
    }
    case PN_GROUP:
        // Goes past the pass-off flag. Members in the middle of passing their own data are left
        // out, so a gadget in the group that feeds the group does not receive its own value back.
        fk_walk_members(t, 0, [v, text](Gadget *m) {
            if (!m->passing_data_on)
                fk_give_value(m, v, text);
        });
        break;
    default:
        break;
    }
}

void fk_pass_data_on(Gadget *g)
{
    // The passing_data_on flag breaks rings: with A passing to B and B to A, the call for A made
    // from within B returns here.
    if (g->pass_data < 0 || g->passing_data_on || !g->form)
        return;
    Gadget *t = g->pass_data_gadget;
    // The target is looked up by label once and then kept. The pointer stays usable because
    // fk_gadget_forget clears it throughout the form before a gadget goes, and PNg_set_pass_data
    // clears it on a new target.
    if (!t) {
        t = fk_find_gadget(g->form, g->pass_data);
        g->pass_data_gadget = t;
    }
    if (!t)
        return;
    g->passing_data_on = 1;
    char *text = NULL;
    if (g->type == PN_FIELD || g->type == PN_TEXT || g->type == PN_MULTI_COL) {
        text = fk_text_copy(g);
        if (text && strlen(text) > FK_PASS_TEXT_MAX && text != fk_empty)
            text[FK_PASS_TEXT_MAX] = '\0';
    } else if (t->type == PN_TEXT || t->type == PN_FIELD || t->type == PN_MULTI_COL) {
        // A number headed for a text or field is formatted by the source's own width and decimals;
        // types without a value part use 0 and 0, so 2.0 becomes "2".
        ValueExt *ve = fk_value_ext(g);
        int width = ve ? ve->value_width : 0;
        int decimals = ve ? ve->value_decimals : 0;
        // Makes room for the minus sign. With width 4 and 1 decimal, -2.5 is laid out in 5 columns
        // as "-2.5 ", and the loop below cuts the padding to give "-2.5".
        if (g->value < 0)
            width++;
        /* Copied before anything recurses: one buffer does for a chain. */
        static char buf[512];
        snprintf(buf, sizeof buf, "%-*.*f", width, decimals, g->value);
        size_t n = strlen(buf);
        while (n && buf[n - 1] == ' ')
            buf[--n] = '\0';
        text = fk_strdup(buf);
    }
    FkGadgetRef ref = fk_gadget_ref(g);
    if (!t->passing_data_on) {
        // When there is text the number is read back from it, so both forms agree: 3.14159 shown
        // with 2 decimals arrives as 3.14. A source text of "12 kg" arrives as 12, and an empty
        // text leaves the source's value in force.
        double v = g->value;
        if (text && text[0])
            v = atof(text);
        /* The target's steps may run the application. */
        fk_give_value(t, v, text);
    }
    fk_free_string(text);
    // The flag is cleared through the reference, since the target's steps may have deleted the
    // source; until then it blocks a second pass from the same gadget.
    if ((g = fk_gadget_again(&ref)) != NULL)
        g->passing_data_on = 0;
}

/* ---- Texts ----------------------------------------------------------------- */

static int fk_set_text_one(Gadget *g, const char *text)
{
    // Field types keep their text in rows and need their own step. Data goes on only if that step
    // succeeded, and the step's status is what the caller gets.
    if (g->type == PN_FIELD || g->type == PN_NATIVE_FIELD) {
        const FkTypeSteps *s = fk_steps_of(g);
        if (!s || !s->set_text)
            return PN_WRONG_GADGET_TYPE;
        FkGadgetRef ref = fk_gadget_ref(g);
        int status = s->set_text(g, text ? text : "");
        if (status == PN_SUCCESS && (g = fk_gadget_again(&ref)) != NULL)
            fk_pass_data_on(g);
        return status;
    }
    if (fk_set_string(&g->text, text) != PN_SUCCESS)
        return PN_NO_MEMORY;
    // The length is taken from the stored copy before the finish step runs, as the two must agree
    // whenever the gadget is rebuilt.
    g->text_length = (int32_t)strlen(g->text);
    FkGadgetRef ref = fk_gadget_ref(g);
    fk_gadget_refinish(g);
    if ((g = fk_gadget_again(&ref)) != NULL)
        fk_pass_data_on(g);
    return PN_SUCCESS;
}

/* ---- Geometry -------------------------------------------------------------- */

/* Bounding box of a group's members, in whole pixels. */
static void fk_group_extent(Gadget *g, int *xl, int *yl, int *xh, int *yh)
{
    // The lows start at 5000 and the highs at 0, to be pulled apart by the members. Members
    // (10,20)-(50,40) and (30,5)-(90,35) give (10,5)-(90,40). Lows still at 5000 become 0, so an
    // empty group reports four zeros.
    int lx = 5000, ly = 5000, hx = 0, hy = 0;
    GroupExt *m = fk_members(g);
    for (int i = 0; i < m->slot_count; i++) {
        Gadget *c = m->members[i];
        if (!c)
            continue;
        int cxl, cyl, cxh, cyh;
        if (fk_is_group(c)) {
            fk_group_extent(c, &cxl, &cyl, &cxh, &cyh);
            // Four zeros mark an empty subgroup. Counting it would drag the outer box to the
            // corner of the form.
            if (!cxl && !cyl && !cxh && !cyh)
                continue;
        } else {
            cxl = fk_clamp_int(c->x_low), cyl = fk_clamp_int(c->y_low);
            cxh = fk_clamp_int(c->x_high), cyh = fk_clamp_int(c->y_high);
        }
        if (cxl < lx) lx = cxl;
        if (cyl < ly) ly = cyl;
        if (cxh > hx) hx = cxh;
        if (cyh > hy) hy = cyh;
    }
    *xl = lx == 5000 ? 0 : lx;
    *yl = ly == 5000 ? 0 : ly;
    *xh = hx;
    *yh = hy;
}

void fk_group_fit(Gadget *g)
{
    int xl, yl, xh, yh;
    fk_group_extent(g, &xl, &yl, &xh, &yh);
    g->x_low = xl, g->y_low = yl, g->x_high = xh, g->y_high = yh;
    // These are plain differences between the edges, as in fk_std_vars_one, whereas PNg_get_dsize
    // adds 1 to count pixels.
    g->width = xh - xl, g->height = yh - yl;
}

static void fk_geometry(Gadget *g, double *xl, double *yl, double *xh, double *yh)
{
    if (fk_is_group(g)) {
        int a, b, c, d;
        // A group's stored rectangle may lag behind its members, so the box is worked out anew.
        fk_group_extent(g, &a, &b, &c, &d);
        *xl = a, *yl = b, *xh = c, *yh = d;
        return;
    }
    *xl = g->x_low, *yl = g->y_low, *xh = g->x_high, *yh = g->y_high;
}

static void fk_move_by(Gadget *g, double dx, double dy)
{
    g->x_low += dx;
    g->x_high += dx;
    g->y_low += dy;
    g->y_high += dy;
    if (fk_is_group(g)) {
        // A group with its pass-off flag set moves its own rectangle while its members stay where
        // they are.
        fk_each_member(g, [dx, dy](Gadget *m) { fk_move_by(m, dx, dy); });
        return;
    }
    const FkTypeSteps *s = fk_steps_of(g);
    switch (g->type) {
    case PN_TOGGLE:
    case PN_CHECKLIST:
    case PN_BUTTON:
        fk_gadget_refinish(g);
        break;
    case PN_FIELD: {
        FieldExt *f = fk_ext<FieldExt>(g);
        // Noted before anything moves. Each round fetches the field again and moves a part only if
        // it is still the one noted here, so a part replaced or removed by application code is
        // left alone.
        Gadget *parts[4] = {f->vscroll, f->hscroll, f->spin, f->list};
        /* Moving a part's window may run the application. */
        FkGadgetRef ref = fk_gadget_ref(g);
        for (int i = 0; i < 4; i++) {
            if (!(g = fk_gadget_again(&ref)))
                return;
            f = fk_ext<FieldExt>(g);
            Gadget *now[4] = {f->vscroll, f->hscroll, f->spin, f->list};
            if (now[i] && now[i] == parts[i])
                fk_move_by(now[i], dx, dy);
        }
        // The layout step comes after the parts have their new coordinates.
        if ((g = fk_gadget_again(&ref)) != NULL && s && s->layout)
            s->layout(g);
        break;
    }
    case PN_MULTI_COL:
        if (s && s->layout)
            s->layout(g);
        break;
    case PN_DIAL:
        // The dial's window is not moved here; it gets a message after the record holds the new
        // coordinates.
        if (fk_has_own_window(g))
            SendMessageA(g->window, WM_USER + 102, 0, 0);
        break;
    default:
        // The two zeros after the position are ignored because of SWP_NOSIZE.
        if (fk_has_own_window(g))
            SetWindowPos(g->window, NULL, fk_clamp_int(g->x_low), fk_clamp_int(g->y_low), 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        break;
    }
}

static void fk_set_size_one(Gadget *g, double w, double h)
{
    if (g->type == PN_NATIVE_FIELD)
        return;
    // High edges are inclusive: x_low 10 with a width of 100 gives x_high 109. For a group the
    // same width and height then go to its members as well.
    g->x_high = g->x_low + w - 1;
    g->y_high = g->y_low + h - 1;
    if (fk_is_group(g)) {
        fk_each_member(g, [w, h](Gadget *m) { fk_set_size_one(m, w, h); });
        return;
    }
    const FkTypeSteps *s = fk_steps_of(g);
    if (g->type == PN_FIELD || g->type == PN_MULTI_COL) {
        // Field types arrange their windows in their layout step, from the rectangle just stored.
        if (s && s->layout)
            s->layout(g);
        return;
    }
    if (fk_has_own_window(g))
        SetWindowPos(g->window, NULL, 0, 0, fk_clamp_int(w), fk_clamp_int(h), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

/* ---- Creation and deletion --------------------------------------------------- */

/* The type that a reserved label belongs to, -1 for a free label. */
static int fk_reserved_type(int32_t label)
{
    if (label >= 1 && label <= 6)
        return PN_BUTTON;
    if (label == 7)
        return PN_GROUP;
    if (label == 9 || label == 10)
        return PN_FIELD;
    // Label 8 and labels from 11 on end up here, as do the negative ones: any type may use them.
    return -1;
}

/* Makes a gadget.  An internal part (negative label, not a group) goes in
   no group when in_root is 0: its maker keeps it. */
static int fk_gadget_new(Form *form, int type, int32_t label, int in_root, Gadget **out)
{
    if (fk_label_in_use(form, label))
        return PN_LABEL_IN_USE;
    int reserved = fk_reserved_type(label);
    if (reserved >= 0 && reserved != type)
        return PN_WRONG_GADGET_TYPE;
    // Tested here as well as in fk_gadget_alloc, whose NULL is reported below as lack of memory;
    // an unknown type should give its own status.
    if (!fk_type_steps(type))
        return PN_WRONG_GADGET_TYPE;
    Gadget *g = fk_gadget_alloc(form, type, label);
    if (!g)
        return PN_NO_MEMORY;
    if (type == PN_GROUP && fk_group_init_slots(g, 32) != PN_SUCCESS) {
        fk_gadget_free(g);
        return PN_NO_MEMORY;
    }
    // Once the gadget is in a slot the tree owns it. If it cannot be added it is freed here, and
    // *out is left untouched on failures.
    if (label >= 0 || type == PN_GROUP || in_root) {
        if (fk_group_add(form->root, g) != PN_SUCCESS) {
            fk_gadget_free(g);
            return PN_NO_MEMORY;
        }
    }
    *out = g;
    return PN_SUCCESS;
}

/* Pointers the rest of the form keeps to gadgets that are going away. */
static void fk_forget_one(Gadget *g, void *)
{
    Form *f = g->form;
    // These form fields are bare pointers without a serial to check, so they must be cleared
    // before the record is freed.
    if (f) {
        if (f->default_button == g)
            f->default_button = NULL;
        if (f->focus_gadget == g)
            f->focus_gadget = NULL;
        if (f->current_default_button == g)
            f->current_default_button = NULL;
    }
}

/* Companions are in no group but keep a pass-data target of their own. */
static void fk_clear_pass_cache(Gadget *g, void *)
{
    // Cleared whatever it points to, which costs no more than a new lookup by label at the next
    // pass.
    g->pass_data_gadget = NULL;
    Gadget *parts[4];
    fk_companions_of(g, parts);
    for (Gadget *p : parts)
        if (p)
            fk_walk(p, fk_clear_pass_cache, NULL);
}

/* A field's or multi-column field's own parts go with it too. */
static void fk_forget_with_companions(Gadget *g, void *)
{
    fk_forget_one(g, NULL);
    Gadget *parts[4];
    fk_companions_of(g, parts);
    // The walk goes through fk_forget_with_companions again, so parts of parts are covered too.
    for (Gadget *p : parts)
        if (p)
            fk_walk(p, fk_forget_with_companions, NULL);
}

void fk_gadget_forget(Gadget *g)
{
    // Must run while the gadget is still in the tree and its parts are attached, because the walks
    // find them from there. The second walk covers the whole form, as any gadget may have one of
    // the doomed ones as its target.
    fk_walk(g, fk_forget_with_companions, NULL);
    if (g->form && g->form->root)
        fk_walk(g->form->root, fk_clear_pass_cache, NULL);
    fk_formops_forget(g);
}

static void fk_delete_one(Gadget *g)
{
    if (fk_is_group(g)) {
        // Deleting a group deletes its members; the group record itself stays in the tree.
        fk_each_member(g, [](Gadget *m) { fk_delete_one(m); });
        return;
    }
    if (fk_form_is_displayed(g->form)) {
        /* Erasing may run the application, which may delete the gadget
           (or its form) itself. */
        FkGadgetRef ref = fk_gadget_ref(g);
        fk_gadget_erase(g);
        if (!(g = fk_gadget_again(&ref)))
            return;
    }
    // Form and label are copied because the last step needs them after the record is gone.
    Form *f = g->form;
    int32_t label = g->label;
    fk_gadget_forget(g);
    // fk_gadget_free does not touch the parent's slots. Leaving the group first keeps a freed
    // pointer out of the tree while the window is destroyed.
    fk_group_remove(g);
    fk_gadget_free(g);
    fk_release_label(f, label);
}

int ntv_make_bare(Gadget *g);

/* ---- Exports: creation, deletion, type ----------------------------------------- */

extern "C" int PNg_new(Form *form, int type, int label)
{
    if (!fk_registry_contains(form))
        return PN_INVALID_FORM;
    Gadget *g;
    /* The application cannot keep a gadget outside the tree: it names
       gadgets by label only, so every gadget it makes goes in the root. */
    int status = fk_gadget_new(form, type, label, 1, &g);
    // A native field needs a second making step. If that fails the gadget is deleted again, so the
    // label is free and the caller sees the step's status.
    if (status == PN_SUCCESS && type == PN_NATIVE_FIELD && (status = ntv_make_bare(g)) != PN_SUCCESS)
        fk_delete_one(g);
    return status;
}

extern "C" int PNg_delete(Form *form, int label)
{
    FK_GADGET(form, label, g);
    fk_delete_one(g);
    return PN_SUCCESS;
}

extern "C" int PNg_get_type(Form *form, int label, int *type)
{
    FK_GADGET(form, label, g);
    if (!type)
        return PN_INVALID_VALUE;
    *type = g->type;
    return PN_SUCCESS;
}

/* ---- Exports: attributes, user pointer, notify ------------------------------------ */

extern "C" int PNg_get_attr(Form *form, int label, int *attr)
{
    FK_GADGET(form, label, g);
    if (!attr)
        return PN_INVALID_VALUE;
    *attr = (int)g->attributes;
    return PN_SUCCESS;
}

extern "C" int PNg_set_attr(Form *form, int label, int attr)
{
    FK_GADGET(form, label, g);
    fk_each_leaf(g, [attr](Gadget *x) {
        // Replaces the whole attribute word, not single bits, and draws nothing. Of a group just
        // the gadgets below it change, so PNg_get_attr on the group still gives the group's own
        // word.
        x->attributes = (uint32_t)attr;
        fk_each_column(x, [attr](Gadget *c) { c->attributes = (uint32_t)attr; });
    });
    return PN_SUCCESS;
}

extern "C" int PNg_get_user_pointer(Form *form, int label, void **pointer)
{
    FK_GADGET(form, label, g);
    if (!pointer)
        return PN_INVALID_VALUE;
    *pointer = (void *)g->user_pointer;
    return PN_SUCCESS;
}

extern "C" int PNg_set_user_pointer(Form *form, int label, void *pointer)
{
    FK_GADGET(form, label, g);
    // The group's own pointer is not set, so reading it back has to be done on a member.
    fk_each_leaf(g, [pointer](Gadget *x) { x->user_pointer = (intptr_t)pointer; });
    return PN_SUCCESS;
}

static void fk_set_notify_one(Gadget *g, int on)
{
    // Unlike the leaf setters, this marks the group record as well as its parts, so PNg_get_notify
    // on the group gives what was last set.
    if (on)
        g->attributes &= ~(uint32_t)PN_NO_NOTIFY;
    else
        g->attributes |= PN_NO_NOTIFY;
    fk_each_part(g, [on](Gadget *m) { fk_set_notify_one(m, on); });
}

extern "C" int PNg_get_notify(Form *form, int label, int *notify)
{
    FK_GADGET(form, label, g);
    if (!notify)
        return PN_INVALID_VALUE;
    *notify = (g->attributes & PN_NO_NOTIFY) ? 0 : 1;
    return PN_SUCCESS;
}

extern "C" int PNg_set_notify_on(Form *form, int label)
{
    FK_GADGET(form, label, g);
    fk_set_notify_one(g, 1);
    return PN_SUCCESS;
}

extern "C" int PNg_set_notify_off(Form *form, int label)
{
    FK_GADGET(form, label, g);
    fk_set_notify_one(g, 0);
    return PN_SUCCESS;
}

/* ---- Exports: geometry ------------------------------------------------------------- */

extern "C" int PNg_get_location(Form *form, int label, int *x, int *y)
{
    FK_GADGET(form, label, g);
    if (!x || !y)
        return PN_INVALID_VALUE;
    double xl, yl, xh, yh;
    // For a group this is the corner of the box around its members, not a stored position.
    fk_geometry(g, &xl, &yl, &xh, &yh);
    *x = fk_clamp_int(xl);
    *y = fk_clamp_int(yl);
    return PN_SUCCESS;
}

extern "C" int PNg_get_dlocation(Form *form, int label, double *x, double *y)
{
    FK_GADGET(form, label, g);
    if (!x || !y)
        return PN_INVALID_VALUE;
    double xh, yh;
    // The coordinates go out as doubles, with any fraction that scaling has left in them.
    fk_geometry(g, x, y, &xh, &yh);
    return PN_SUCCESS;
}

extern "C" int PNg_get_dsize(Form *form, int label, double *w, double *h)
{
    FK_GADGET(form, label, g);
    if (!w || !h)
        return PN_INVALID_VALUE;
    /* A checklist's window is fitted to its box and label: that is its size. */
    RECT r;
    if (g->type == PN_CHECKLIST && fk_has_own_window(g) && GetClientRect(g->window, &r)) {
        *w = r.right;
        *h = r.bottom;
        return PN_SUCCESS;
    }
    // Both edges belong to the gadget, hence the added 1: 10 to 109 is 100 wide.
    double xl, yl, xh, yh;
    fk_geometry(g, &xl, &yl, &xh, &yh);
    *w = xh - xl + 1;
    *h = yh - yl + 1;
    return PN_SUCCESS;
}

extern "C" int PNg_get_size(Form *form, int label, int *w, int *h)
{
    double dw, dh;
    // Passing NULL when either pointer is missing lets PNg_get_dsize return the error, so both
    // calls check in the same order.
    int status = PNg_get_dsize(form, label, w && h ? &dw : NULL, &dh);
    if (status != PN_SUCCESS)
        return status;
    *w = fk_clamp_int(dw);
    *h = fk_clamp_int(dh);
    return PN_SUCCESS;
}

extern "C" int PNg_set_location(Form *form, int label, int x, int y)
{
    FK_GADGET(form, label, g);
    double xl, yl, xh, yh;
    fk_geometry(g, &xl, &yl, &xh, &yh);
    if (x == xl && y == yl)
        return PN_SUCCESS;
    // The gadget moves by whole pixels and keeps its fraction: from 10.6 to a requested 20 the
    // distance 9.4 becomes 9, and x_low ends at 19.6.
    double dx = trunc(x - xl), dy = trunc(y - yl);
    if (fk_is_group(g)) {
        /* The group's own rectangle follows its members' box. */
        g->x_low = xl, g->y_low = yl, g->x_high = xh, g->y_high = yh;
    }
    fk_move_by(g, dx, dy);
    return PN_SUCCESS;
}

extern "C" int PNg_set_size(Form *form, int label, int w, int h)
{
    FK_GADGET(form, label, g);
    // The refusal is for a native field named directly; one inside a group is skipped by
    // fk_set_size_one while the others are sized.
    if (g->type == PN_NATIVE_FIELD)
        return PN_WRONG_GADGET_TYPE;
    fk_set_size_one(g, w, h);
    return PN_SUCCESS;
}

extern "C" int PNg_adjust_size(Form *form, int label, double fx, double fy)
{
    FK_GADGET(form, label, g);
    // Both edges are multiplied, so the position changes along with the size: 10 to 20 scaled by 2
    // becomes 20 to 40.
    fk_gadget_scale(g, fx, fy);
    return PN_SUCCESS;
}

/* ---- Exports: value and state ------------------------------------------------------ */

extern "C" int PNg_get_value(Form *form, int label, double *value)
{
    FK_GADGET(form, label, g);
    if (!value)
        return PN_INVALID_VALUE;
    // A field's value is what its active row shows, read up to the first character that is not
    // part of a number: "12.5 mm" gives 12.5 and "abc" gives 0.
    if (g->type == PN_FIELD) {
        char *t = fk_text_copy(g);
        if (!t)
            return PN_NO_MEMORY;
        *value = atof(t);
        fk_free_string(t);
        return PN_SUCCESS;
    }
    *value = g->value;
    return PN_SUCCESS;
}

extern "C" int PNg_set_value(Form *form, int label, double value)
{
    FK_GADGET(form, label, g);
    fk_set_value_one(g, value);
    return PN_SUCCESS;
}

extern "C" int PNg_get_state(Form *form, int label, int *state)
{
    FK_GADGET(form, label, g);
    if (!state)
        return PN_INVALID_VALUE;
    *state = fk_clamp_int(g->value);
    return PN_SUCCESS;
}

extern "C" int PNg_set_state(Form *form, int label, int state)
{
    FK_GADGET(form, label, g);
    // Any non-zero state becomes exactly 1.0, the value fk_single_select looks for when it clears
    // the neighbours.
    fk_gadget_set_state(g, state ? 1.0 : 0.0);
    return PN_SUCCESS;
}

extern "C" int PNg_set_state_on(Form *form, int label)
{
    return PNg_set_state(form, label, 1);
}

extern "C" int PNg_set_state_off(Form *form, int label)
{
    return PNg_set_state(form, label, 0);
}

extern "C" int PNg_get_default_value(Form *form, int label, double *value)
{
    FK_GADGET(form, label, g);
    if (!value)
        return PN_INVALID_VALUE;
    *value = g->default_value;
    return PN_SUCCESS;
}

extern "C" int PNg_set_default_value(Form *form, int label, double value)
{
    FK_GADGET(form, label, g);
    // Nothing changes on screen: the default is what fk_reset_gadget goes back to.
    fk_each_leaf(g, [value](Gadget *x) { x->default_value = value; });
    return PN_SUCCESS;
}

/* ---- Reset ---------------------------------------------------------------------- */

static int fk_reset_label(Form *form, int32_t label);

static void fk_reset_gadget(Gadget *g)
{
    Form *form = g->form;
    int32_t label = g->label;
    if (fk_is_group(g)) {
        // Goes by label because resetting one member may run application code that deletes others;
        // fk_reset_label looks each one up afresh.
        fk_each_member_label(g, fk_reset_label);
        return;
    }
    /* The routines and steps below may run the application, which may
       delete the gadget or its form. */
    FkGadgetRef ref = fk_gadget_ref(g);
    if (g->type == PN_SLIDER || g->type == PN_DIAL || g->type == PN_SCROLL) {
        ValueExt *ve = fk_value_ext(g);
        if (ve->continuous_routine) {
            // The routine is called with the value from before the reset.
            ve->continuous_routine(form->label, label, g->value, form);
            if (!(g = fk_gadget_again(&ref)))
                return;
        }
    }
    const FkTypeSteps *s = fk_steps_of(g);
    if ((g->type == PN_FIELD || g->type == PN_MULTI_COL || g->type == PN_NATIVE_FIELD) && s && s->reset) {
        // Field types reset their rows themselves. The code below restores the single value and
        // the attribute word, which would not be enough for them.
        s->reset(g);
        if ((g = fk_gadget_again(&ref)) != NULL)
            fk_pass_data_on(g);
        return;
    }
    // Label 5 keeps its state through a reset unless the form has PN_SAVE_RESTORE set.
    if (g->label == 5 && !(form->attributes & PN_SAVE_RESTORE))
        return;
    if (g->value != g->default_value || g->attributes != g->default_attributes) {
        int drawn = g->displayed_now;
        // If the default is hidden, the gadget must be erased before its attributes are replaced.
        // That also clears displayed_now, so the redraw below is skipped.
        if (drawn && (g->default_attributes & PN_NOT_DISPLAYED)) {
            fk_gadget_erase(g);
            if (!(g = fk_gadget_again(&ref)))
                return;
        }
        g->value = g->default_value;
        g->attributes = g->default_attributes;
        if (g->displayed_now) {
            fk_draw_by_type(g);
            if (!(g = fk_gadget_again(&ref)))
                return;
        }
    }
    // Runs even when nothing differed from the defaults, so the target is brought back in line by
    // a reset in either case.
    fk_pass_data_on(g);
}

static int fk_reset_label(Form *form, int32_t label)
{
    Gadget *g = fk_find_gadget(form, label);
    // A member deleted earlier in the same reset is passed over; fk_each_member_label makes no use
    // of the status.
    if (!g)
        return PN_NO_SUCH_GADGET;
    fk_reset_gadget(g);
    return PN_SUCCESS;
}

extern "C" int PNg_reset(Form *form, int label)
{
    FK_GADGET(form, label, g);
    fk_reset_gadget(g);
    return PN_SUCCESS;
}

/* ---- Exports: texts ---------------------------------------------------------------- */

extern "C" int PNg_get_text(Form *form, int label, char *text)
{
    FK_GADGET(form, label, g);
    if (!text)
        return PN_INVALID_VALUE;
    char *t = fk_text_copy(g);
    if (!t)
        return PN_NO_MEMORY;
    // The caller's buffer has to hold the number of bytes that PNg_get_text_length reports, taken
    // while the text is unchanged.
    strcpy(text, t);
    fk_free_string(t);
    return PN_SUCCESS;
}

extern "C" int PNg_get_off_text(Form *form, int label, char *text)
{
    return PNg_get_text(form, label, text);
}

extern "C" int PNg_get_text_length(Form *form, int label, int *length)
{
    FK_GADGET(form, label, g);
    if (!length)
        return PN_INVALID_VALUE;
    // The length includes the closing zero byte, so "OK" gives 3. It comes from the same copy that
    // PNg_get_text makes, so the two calls agree.
    char *t = fk_text_copy(g);
    if (!t)
        return PN_NO_MEMORY;
    *length = (int)strlen(t) + 1;
    fk_free_string(t);
    return PN_SUCCESS;
}

extern "C" int PNg_get_off_text_length(Form *form, int label, int *length)
{
    return PNg_get_text_length(form, label, length);
}

extern "C" int PNg_set_text(Form *form, int label, const char *text)
{
    FK_GADGET(form, label, g);
    return fk_set_text_one(g, text);
}

extern "C" int PNg_set_off_text(Form *form, int label, const char *text)
{
    return PNg_set_text(form, label, text);
}

extern "C" int PNg_get_on_text(Form *form, int label, char *text)
{
    FK_GADGET(form, label, g);
    if (g->type != PN_TOGGLE)
        return PN_WRONG_GADGET_TYPE;
    if (!text)
        return PN_INVALID_VALUE;
    // The toggle's second text may be NULL, which reads as empty here and as length 1 in
    // PNg_get_on_text_length.
    const char *on = fk_ext<ToggleExt>(g)->on_text;
    strcpy(text, on ? on : "");
    return PN_SUCCESS;
}

extern "C" int PNg_get_on_text_length(Form *form, int label, int *length)
{
    FK_GADGET(form, label, g);
    if (g->type != PN_TOGGLE)
        return PN_WRONG_GADGET_TYPE;
    if (!length)
        return PN_INVALID_VALUE;
    const char *on = fk_ext<ToggleExt>(g)->on_text;
    *length = (int)strlen(on ? on : "") + 1;
    return PN_SUCCESS;
}

extern "C" int PNg_set_on_text(Form *form, int label, const char *text)
{
    FK_GADGET(form, label, g);
    if (g->type != PN_TOGGLE)
        return PN_WRONG_GADGET_TYPE;
    ToggleExt *t = fk_ext<ToggleExt>(g);
    if (fk_set_string(&t->on_text, text) != PN_SUCCESS)
        return PN_NO_MEMORY;
    t->on_text_length = (int32_t)strlen(t->on_text);
    FkGadgetRef ref = fk_gadget_ref(g);
    // The finish step may run application code, hence the second fetch before drawing. No data is
    // passed on, because the value has not changed.
    fk_gadget_refinish(g);
    if ((g = fk_gadget_again(&ref)) != NULL)
        fk_gadget_redraw(g);
    return PN_SUCCESS;
}

/* ---- Exports: colours and styles -------------------------------------------------------- */

/* A setter of one int32 field that groups pass to their members and a
   multi-column field to its columns. */
enum FkIntField { FK_OFF_COLOUR, FK_ON_COLOUR, FK_ERASE_COLOUR, FK_TEXT_STYLE, FK_JUSTIFICATION };

static void fk_set_int_field(Gadget *g, FkIntField which, int v, int to_columns)
{
    if (fk_is_group(g)) {
        // The group's own fields stay as they are, so a getter on the group does not show what was
        // set through it.
        fk_each_member(g, [which, v, to_columns](Gadget *m) { fk_set_int_field(m, which, v, to_columns); });
        return;
    }
    switch (which) {
    case FK_OFF_COLOUR: g->off_colour = v; break;
    case FK_ON_COLOUR: g->on_colour = v; break;
    case FK_ERASE_COLOUR: g->erase_colour = v; break;
    // Kept in a byte, as is the justification: 256 would be stored as 0.
    case FK_TEXT_STYLE: g->text_style = (uint8_t)v; break;
    case FK_JUSTIFICATION: g->justification = (uint8_t)v; break;
    }
    // The columns are called with 0, so the spreading ends one level down.
    if (to_columns)
        fk_each_column(g, [which, v](Gadget *c) { fk_set_int_field(c, which, v, 0); });
    /* A multi-column field's shared scroll bars erase as it does. */
    if (which == FK_ERASE_COLOUR && g->type == PN_MULTI_COL) {
        Gadget *parts[4];
        fk_companions_of(g, parts);
        for (Gadget *p : parts)
            if (p)
                p->erase_colour = v;
    }
}

// expr is evaluated with the found gadget in scope as g. The result pointer is tested after the
// lookup, so a wrong label is reported ahead of a missing pointer.
#define FK_INT_GETTER(name, expr)                        \
    extern "C" int name(Form *form, int label, int *out) \
    {                                                    \
        FK_GADGET(form, label, g);                       \
        if (!out)                                        \
            return PN_INVALID_VALUE;                     \
        *out = (int)(expr);                              \
        return PN_SUCCESS;                               \
    }

// The setters change the record without drawing; new colours show at the next redraw.
#define FK_INT_SETTER(name, which, to_columns)           \
    extern "C" int name(Form *form, int label, int v)    \
    {                                                    \
        FK_GADGET(form, label, g);                       \
        fk_set_int_field(g, which, v, to_columns);       \
        return PN_SUCCESS;                               \
    }

// PNg_set_color and PNg_set_off_color write the same field, and the line depth is read from
// text_style. Text style and justification are set with 0, so they stay with the multi-column
// field and do not reach its columns.
FK_INT_GETTER(PNg_get_off_color, g->off_colour)
FK_INT_SETTER(PNg_set_off_color, FK_OFF_COLOUR, 1)
FK_INT_GETTER(PNg_get_on_color, g->on_colour)
FK_INT_SETTER(PNg_set_on_color, FK_ON_COLOUR, 1)
FK_INT_GETTER(PNg_get_color, g->off_colour)
FK_INT_SETTER(PNg_set_color, FK_OFF_COLOUR, 1)
FK_INT_GETTER(PNg_get_off_color2, g->off_colour2)
FK_INT_GETTER(PNg_get_on_color2, g->on_colour2)
FK_INT_GETTER(PNg_get_erase_color, g->erase_colour)
FK_INT_SETTER(PNg_set_erase_color, FK_ERASE_COLOUR, 1)
FK_INT_GETTER(PNg_get_text_style, g->text_style)
FK_INT_SETTER(PNg_set_text_style, FK_TEXT_STYLE, 0)
FK_INT_GETTER(PNg_get_line_depth, g->text_style)
FK_INT_GETTER(PNg_get_justification, g->justification)
FK_INT_SETTER(PNg_set_justification, FK_JUSTIFICATION, 0)

extern "C" int PNg_set_line_depth(Form *form, int label, int depth)
{
    FK_GADGET(form, label, g);
    // Shares its byte with the text style and the rectangle style, so setting one of them replaces
    // the others. It acts on the named gadget alone, even when that is a group.
    g->text_style = (uint8_t)depth;
    return PN_SUCCESS;
}

extern "C" int PNrect_get_style(Form *form, int label, int *style)
{
    FK_GADGET(form, label, g);
    if (g->type != PN_RECT)
        return PN_WRONG_GADGET_TYPE;
    if (!style)
        return PN_INVALID_VALUE;
    *style = g->text_style;
    return PN_SUCCESS;
}

extern "C" int PNrect_set_style(Form *form, int label, int style)
{
    FK_GADGET(form, label, g);
    if (g->type != PN_RECT)
        return PN_WRONG_GADGET_TYPE;
    g->text_style = (uint8_t)style;
    return PN_SUCCESS;
}

/* ---- Exports: type-restricted fields --------------------------------------------------
 * A setter on a group reaches the members of the right types and returns
 * PN_SUCCESS; on a single gadget of another type it is PN_WRONG_GADGET_TYPE. */

template <typename Apply> static int fk_typed_set(Gadget *g, int (*fits)(int type), Apply apply)
{
    if (fk_is_group(g)) {
        // The status of the members is dropped, so a group without a fitting member still gives
        // PN_SUCCESS.
        fk_each_member(g, [fits, &apply](Gadget *m) { fk_typed_set(m, fits, apply); });
        return PN_SUCCESS;
    }
    // Must come before apply, which reads the extension as one given type without checking again.
    if (!fits(g->type))
        return PN_WRONG_GADGET_TYPE;
    return apply(g);
}

// Lines and rectangles both read their extension as LineExt.
static int fk_fits_line(int t) { return t == PN_LINE || t == PN_RECT; }
static int fk_fits_value(int t) { return fk_is_value_type(t); }
static int fk_fits_minor(int t) { return t == PN_DIAL || t == PN_GAUGE; }
// Both types are value types, so fk_value_ext gives a pointer for whatever passes this test.
static int fk_fits_incr(int t) { return t == PN_SLIDER || t == PN_DIAL; }

extern "C" int PNg_get_line_weight(Form *form, int label, int *weight)
{
    FK_GADGET(form, label, g);
    if (!fk_fits_line(g->type))
        return PN_WRONG_GADGET_TYPE;
    if (!weight)
        return PN_INVALID_VALUE;
    *weight = fk_ext<LineExt>(g)->line_weight;
    return PN_SUCCESS;
}

extern "C" int PNg_set_line_weight(Form *form, int label, int weight)
{
    FK_GADGET(form, label, g);
    return fk_typed_set(g, fk_fits_line, [weight](Gadget *x) {
        // The weight is narrowed to a signed byte: 200 would be kept as -56.
        fk_ext<LineExt>(x)->line_weight = (int8_t)weight;
        return PN_SUCCESS;
    });
}

extern "C" int PNg_get_line_style(Form *form, int label, int *style)
{
    FK_GADGET(form, label, g);
    if (!fk_fits_line(g->type))
        return PN_WRONG_GADGET_TYPE;
    if (!style)
        return PN_INVALID_VALUE;
    *style = fk_ext<LineExt>(g)->line_style;
    return PN_SUCCESS;
}

extern "C" int PNg_set_line_style(Form *form, int label, int style)
{
    FK_GADGET(form, label, g);
    return fk_typed_set(g, fk_fits_line, [style](Gadget *x) {
        fk_ext<LineExt>(x)->line_style = (int16_t)style;
        return PN_SUCCESS;
    });
}

static uint8_t *fk_orientation_of(Gadget *g)
{
    switch (g->type) {
    case PN_SLIDER: return &fk_ext<SliderExt>(g)->orientation;
    // The dial's signed direction is written through a byte pointer. Storing -1 writes 0xFF, which
    // PNg_get_orientation reads back as -1 because it takes the signed field directly.
    case PN_DIAL: return (uint8_t *)&fk_ext<DialExt>(g)->direction;
    case PN_GAUGE: return &fk_ext<GaugeExt>(g)->orientation;
    case PN_SCROLL: return &fk_ext<ScrollExt>(g)->orientation;
    case PN_SPIN: return &fk_ext<SpinExt>(g)->orientation;
    default: return NULL;
    }
}

extern "C" int PNg_get_orientation(Form *form, int label, int *orientation)
{
    FK_GADGET(form, label, g);
    if (!fk_is_value_type(g->type))
        return PN_WRONG_GADGET_TYPE;
    if (!orientation)
        return PN_INVALID_VALUE;
    /* A dial's direction is signed (-1 clockwise). */
    *orientation = g->type == PN_DIAL ? fk_ext<DialExt>(g)->direction : *fk_orientation_of(g);
    return PN_SUCCESS;
}

extern "C" int PNg_set_orientation(Form *form, int label, int orientation)
{
    FK_GADGET(form, label, g);
    return fk_typed_set(g, fk_fits_value, [orientation](Gadget *x) {
        *fk_orientation_of(x) = (uint8_t)orientation;
        return PN_SUCCESS;
    });
}

extern "C" int PNg_get_minor_increments(Form *form, int label, int *count)
{
    FK_GADGET(form, label, g);
    if (!fk_fits_minor(g->type))
        return PN_WRONG_GADGET_TYPE;
    if (!count)
        return PN_INVALID_VALUE;
    *count = g->type == PN_DIAL ? fk_ext<DialExt>(g)->tick_count : fk_clamp_int(fk_ext<GaugeExt>(g)->minor_increments);
    return PN_SUCCESS;
}

extern "C" int PNg_set_minor_increments(Form *form, int label, int count)
{
    FK_GADGET(form, label, g);
    return fk_typed_set(g, fk_fits_minor, [count](Gadget *x) {
        if (x->type == PN_DIAL)
            fk_ext<DialExt>(x)->tick_count = count;
        else
            fk_ext<GaugeExt>(x)->minor_increments = count;
        return PN_SUCCESS;
    });
}

extern "C" int PNg_get_increment(Form *form, int label, float *increment)
{
    FK_GADGET(form, label, g);
    if (!fk_fits_incr(g->type))
        return PN_WRONG_GADGET_TYPE;
    if (!increment)
        return PN_INVALID_VALUE;
    *increment = (float)fk_value_ext(g)->increment;
    return PN_SUCCESS;
}

extern "C" int PNg_set_increment(Form *form, int label, double increment)
{
    FK_GADGET(form, label, g);
    // The step size is kept positive: -5 is stored as 5, and 0 becomes 1 so that stepping still
    // moves the value.
    double v = increment == 0 ? 1.0 : fabs(increment);
    return fk_typed_set(g, fk_fits_incr, [v](Gadget *x) {
        fk_value_ext(x)->increment = v;
        return PN_SUCCESS;
    });
}

extern "C" int PNg_get_value_format(Form *form, int label, int *width, int *decimals)
{
    FK_GADGET(form, label, g);
    if (!fk_fits_incr(g->type))
        return PN_WRONG_GADGET_TYPE;
    if (!width || !decimals)
        return PN_INVALID_VALUE;
    *width = fk_value_ext(g)->value_width;
    *decimals = fk_value_ext(g)->value_decimals;
    return PN_SUCCESS;
}

extern "C" int PNg_set_value_format(Form *form, int label, int width, int decimals)
{
    FK_GADGET(form, label, g);
    /* Both are kept in a byte; the width also sizes the text passed on. */
    if (width > 15 || width < 0 || decimals < 0 || decimals > 255)
        return PN_INVALID_VALUE;
    return fk_typed_set(g, fk_fits_incr, [width, decimals](Gadget *x) {
        // fk_pass_data_on uses these two numbers to format the value for a text or field target.
        // The check above comes before the type test, so a bad range is reported even for an
        // unfitting gadget.
        fk_value_ext(x)->value_width = (uint8_t)width;
        fk_value_ext(x)->value_decimals = (uint8_t)decimals;
        return PN_SUCCESS;
    });
}

extern "C" int PNg_get_display(Form *form, int label, int *flags)
{
    FK_GADGET(form, label, g);
    if (!fk_is_value_type(g->type))
        return PN_WRONG_GADGET_TYPE;
    if (!flags)
        return PN_INVALID_VALUE;
    *flags = fk_value_ext(g)->display_flags;
    return PN_SUCCESS;
}

extern "C" int PNg_set_display(Form *form, int label, int flags)
{
    FK_GADGET(form, label, g);
    return fk_typed_set(g, fk_fits_value, [flags](Gadget *x) {
        fk_value_ext(x)->display_flags = flags;
        return PN_SUCCESS;
    });
}

extern "C" int PNg_get_continuous_routine(Form *form, int label, PN_NotifyRoutine *routine)
{
    FK_GADGET(form, label, g);
    if (!fk_is_value_type(g->type))
        return PN_WRONG_GADGET_TYPE;
    if (!routine)
        return PN_INVALID_VALUE;
    *routine = fk_value_ext(g)->continuous_routine;
    return PN_SUCCESS;
}

extern "C" int PNg_set_continuous_routine(Form *form, int label, PN_NotifyRoutine routine)
{
    FK_GADGET(form, label, g);
    return fk_typed_set(g, fk_fits_value, [routine](Gadget *x) {
        // The same pointer is called by fk_reset_gadget for sliders, dials and scroll bars; NULL
        // turns it off there.
        fk_value_ext(x)->continuous_routine = routine;
        return PN_SUCCESS;
    });
}

/* ---- Exports: low and high values ------------------------------------------------------ */

static double *fk_limit_of(Gadget *g, int high)
{
    // Returns a pointer into the extension so that the getters and setters can share it. NULL
    // means that the type has no limits, and the exports report it as a wrong type.
    ValueExt *ve = fk_value_ext(g);
    if (ve)
        return high ? &ve->high_value : &ve->low_value;
    if (g->type == PN_FIELD)
        return high ? &fk_ext<FieldExt>(g)->high_value : &fk_ext<FieldExt>(g)->low_value;
    if (g->type == PN_NATIVE_FIELD)
        return high ? &fk_ext<NativeExt>(g)->high_value : &fk_ext<NativeExt>(g)->low_value;
    return NULL;
}

extern "C" int PNg_get_low_value(Form *form, int label, double *value)
{
    FK_GADGET(form, label, g);
    double *p = fk_limit_of(g, 0);
    if (!p)
        return PN_WRONG_GADGET_TYPE;
    if (!value)
        return PN_INVALID_VALUE;
    *value = *p;
    return PN_SUCCESS;
}

extern "C" int PNg_get_high_value(Form *form, int label, double *value)
{
    FK_GADGET(form, label, g);
    double *p = fk_limit_of(g, 1);
    // A dial passes this test too, though its result is then computed from the range fraction: 0.5
    // gives half a turn, about 3.14.
    if (!p)
        return PN_WRONG_GADGET_TYPE;
    if (!value)
        return PN_INVALID_VALUE;
    *value = g->type == PN_DIAL ? fk_ext<DialExt>(g)->range_fraction * FK_TWO_PI : *p;
    return PN_SUCCESS;
}

extern "C" int PNg_set_low_value(Form *form, int label, double value)
{
    FK_GADGET(form, label, g);
    double *p = fk_limit_of(g, 0);
    if (!p)
        return PN_WRONG_GADGET_TYPE;
    *p = value;
    // The value is pulled inside the new limit: with value 4 and a low of 10 it becomes 10. It is
    // not passed on to the target. Field types just store the limit and their rows stay untouched.
    if (fk_is_value_type(g->type)) {
        if (g->value < value)
            g->value = value;
        if (g->type == PN_SLIDER)
            fk_gadget_refinish(g);
    }
    return PN_SUCCESS;
}

extern "C" int PNg_set_high_value(Form *form, int label, double value)
{
    FK_GADGET(form, label, g);
    double *p = fk_limit_of(g, 1);
    if (!p)
        return PN_WRONG_GADGET_TYPE;
    if (g->type == PN_DIAL) {
        /* The dial draws by its range fraction; its high value (the range)
           stays beside it for clamping, as when the range is set. */
        fk_ext<DialExt>(g)->range_fraction = value / FK_TWO_PI;
        *p = value;
        // The range has just been stored in turns as well, so a high of about 3.14 is kept as 0.5.
        // A dial standing beyond it is pulled back before it is drawn.
        if (g->value > value)
            g->value = value;
        if (g->displayed_now)
            fk_draw_by_type(g);
        return PN_SUCCESS;
    }
    *p = value;
    if (fk_is_value_type(g->type)) {
        if (g->value > value)
            g->value = value;
        // Of the value types handled here just the slider is rebuilt, through its finish step.
        if (g->type == PN_SLIDER)
            fk_gadget_refinish(g);
    }
    return PN_SUCCESS;
}

/* ---- Exports: sequencing, tab groups, pass data -------------------------------------------- */

extern "C" int PNg_get_next_in_seq(Form *form, int label, int *next)
{
    FK_GADGET(form, label, g);
    if (!next)
        return PN_INVALID_VALUE;
    *next = g->next_in_sequence <= 10 ? -1 : g->next_in_sequence;
    return PN_SUCCESS;
}

extern "C" int PNg_set_next_in_seq(Form *form, int label, int next)
{
    FK_GADGET(form, label, a);
    Gadget *b = fk_find_gadget(form, next);
    if (!b)
        return PN_NO_SUCH_GADGET;
    // The link is made in both directions, as fk_focus_move follows either one. Links that other
    // gadgets still have to a or b are not undone.
    a->next_in_sequence = next;
    b->prev_in_sequence = a->label;
    GroupExt *m = a->group ? fk_members(a->group) : NULL;
    // For a checklist in a single-select group the form's sequence is linked anew after the
    // change.
    if (a->type == PN_CHECKLIST && m && m->single_select)
        fk_link_sequence(form);
    return PN_SUCCESS;
}

extern "C" int PNg_get_next_in_tab_group(Form *form, int label, int *next)
{
    FK_GADGET(form, label, g);
    if (!next)
        return PN_INVALID_VALUE;
    *next = g->next_in_tab_group <= 10 ? -1 : g->next_in_tab_group;
    return PN_SUCCESS;
}

extern "C" int PNg_set_next_in_tab_group(Form *form, int label, int next)
{
    FK_GADGET(form, label, a);
    Gadget *b = fk_find_gadget(form, next);
    // An unknown label is accepted without any change, unlike in PNg_set_next_in_seq, which
    // reports it.
    if (!b)
        return PN_SUCCESS;
    a->next_in_tab_group = next;
    b->prev_in_tab_group = a->label;
    return PN_SUCCESS;
}

extern "C" int PNg_get_pass_data(Form *form, int label, int *target)
{
    FK_GADGET(form, label, g);
    if (!target)
        return PN_INVALID_VALUE;
    *target = g->pass_data;
    return PN_SUCCESS;
}

extern "C" int PNg_set_pass_data(Form *form, int label, int target)
{
    FK_GADGET(form, label, g);
    // The target is not looked up until data is first passed on, so it may name a gadget that does
    // not exist yet. A negative label switches passing off.
    g->pass_data = target;
    // Without this the data would go on to the old target, because the kept pointer is used ahead
    // of the label.
    g->pass_data_gadget = NULL;
    return PN_SUCCESS;
}

/* ---- Exports: groups ----------------------------------------------------------------------- */

extern "C" int PNg_get_group_label(Form *form, int label, int *group)
{
    FK_GADGET(form, label, g);
    if (!group)
        return PN_INVALID_VALUE;
    // The root is in no group and gives this status.
    if (!g->group)
        return PN_NO_SUCH_GROUP;
    *group = g->group->label;
    return PN_SUCCESS;
}

static int fk_is_below(const Gadget *g, const Gadget *ancestor)
{
    // Starts at g itself, so a group also counts as below itself and cannot be added to itself.
    for (const Gadget *p = g; p; p = p->group)
        if (p == ancestor)
            return 1;
    return 0;
}

extern "C" int PNg_add_to_group(Form *form, int label, int group_label)
{
    FK_GADGET(form, label, g);
    Gadget *grp = fk_find_gadget(form, group_label);
    if (!grp || !fk_is_group(grp))
        return PN_NO_SUCH_GROUP;
    if (g->group == grp)
        return PN_SUCCESS;
    /* The root cannot move, and a group cannot go inside itself. */
    if (g == form->root || fk_is_below(grp, g))
        return PN_INVALID_VALUE;
    Gadget *old = g->group;
    // The new place is secured before the old one is given up, so lack of memory leaves the gadget
    // where it was.
    if (fk_group_add(grp, g) != PN_SUCCESS)
        return PN_NO_MEMORY;
    if (old) {
        // fk_group_add has already set the new parent, but fk_group_remove works on g->group and
        // clears it. The field is therefore turned back to the old group for the removal and then
        // set again.
        g->group = old;
        fk_group_remove(g);
        g->group = grp;
    }
    GroupExt *m = fk_members(grp);
    if (g->value != 0 && m->single_select) {
        /* Passing data on may run the application. */
        FkGadgetRef ref = fk_gadget_ref(g);
        // A gadget that is on wins over the members already there: they are switched off and pass
        // their new value on.
        fk_single_select(g, 1);
        if (!(g = fk_gadget_again(&ref)) || !g->group)
            return PN_SUCCESS;
        // Read again because application code may have moved the gadget to another group
        // meanwhile.
        m = fk_members(g->group);
    }
    if (g->type == PN_CHECKLIST && m->single_select)
        fk_link_sequence(form);
    return PN_SUCCESS;
}

static int fk_label_below(Gadget *group, int32_t label)
{
    // Uses the slots of multi-column fields as well, so a column counts as being in the group that
    // holds its field.
    GroupExt *m = fk_members(group);
    if (!m)
        return 0;
    for (int i = 0; i < m->slot_count; i++) {
        Gadget *c = m->members[i];
        if (c && (c->label == label || fk_label_below(c, label)))
            return 1;
    }
    return 0;
}

extern "C" int PNg_in_group(Form *form, int label, int group_label, int *in_group)
{
    if (!fk_registry_contains(form))
        return PN_INVALID_FORM;
    if (!in_group)
        return PN_INVALID_VALUE;
    *in_group = 0;
    // The root is in no group, so asking about it is an error. A label that no gadget has gives
    // PN_SUCCESS with *in_group 0.
    if (label == 0)
        return PN_NO_SUCH_GADGET;
    Gadget *grp = fk_find_gadget(form, group_label);
    if (!grp || !fk_is_group(grp))
        return PN_NO_SUCH_GROUP;
    *in_group = fk_label_below(grp, label);
    return PN_SUCCESS;
}

/* ---- Exports: standard variables ------------------------------------------------------------- */

static int fk_std_vars_one(Gadget *g, const PN_StandardVariables *sv)
{
    if (fk_is_group(g)) {
        fk_each_member(g, [sv](Gadget *m) { fk_std_vars_one(m, sv); });
        return PN_SUCCESS;
    }
    /* Copies first, so that no memory leaves the gadget as it was. */
    const char *src[4] = {sv->text ? sv->text : "", sv->help_topic, sv->command, sv->font_name};
    char *copy[4] = {NULL, NULL, NULL, NULL};
    for (int i = 0; i < 4; i++) {
        // A NULL help topic, command or font name keeps the old string, while a NULL text was
        // turned into an empty one above and does replace it.
        if (!src[i])
            continue;
        copy[i] = fk_strdup(src[i]);
        if (!copy[i]) {
            // Copies made so far are freed, and the gadget has not been touched yet.
            for (int j = 0; j < i; j++)
                fk_free_string(copy[j]);
            return PN_NO_MEMORY;
        }
    }
    char **slot[4] = {&g->text, &g->help_topic, &g->command, &g->font_name};
    for (int i = 0; i < 4; i++) {
        if (!copy[i])
            continue;
        // The old string goes and the gadget takes over the copy, so nothing is left to free after
        // this loop.
        fk_free_string(*slot[i]);
        *slot[i] = copy[i];
    }
    g->text_length = (int32_t)strlen(g->text);
    g->x_low = sv->x_low;
    g->y_low = sv->y_low;
    g->x_high = sv->x_high;
    g->y_high = sv->y_high;
    g->width = sv->x_high - sv->x_low;
    g->height = sv->y_high - sv->y_low;
    // Current and default settings are set together, so a reset right after this call finds no
    // difference in value or attributes.
    g->attributes = g->default_attributes = (uint32_t)sv->attributes;
    g->value = g->default_value = sv->value;
    g->point_size = sv->point_size;
    g->user_pointer = (intptr_t)sv->user_pointer;
    g->off_colour = sv->off_color;
    g->on_colour = sv->on_color;
    g->off_colour2 = sv->off_color2;
    g->on_colour2 = sv->on_color2;
    g->off_image.symbol_index = sv->off_symbol_index;
    g->on_image.symbol_index = sv->on_symbol_index;
    g->next_in_sequence = sv->next_in_seq;
    // The backward link is dropped and comes back when the gadget is linked as the next one of
    // another.
    g->prev_in_sequence = 0;
    g->symbol_x_scale = fk_lib.scale_x;
    g->symbol_y_scale = 1.0;
    const FkTypeSteps *s = fk_steps_of(g);
    if (g->type == PN_FIELD) {
        // No row is active until one is chosen, and the layout step runs with the new rectangle
        // already in place.
        fk_ext<FieldExt>(g)->active_row = -1;
        FkGadgetRef ref = fk_gadget_ref(g);
        if (s && s->layout)
            s->layout(g);
        if (!(g = fk_gadget_again(&ref)))
            return PN_SUCCESS;
    }
    if (g->type == PN_TEXT || (g->attributes & PN_TEXT_GADGET)) {
        // The font is applied before the finish step, which then works with the new font and text.
        fk_font_apply_name(g);
        fk_gadget_refinish(g);
    }
    return PN_SUCCESS;
}

extern "C" int PNg_set_standard_variables(Form *form, int label, const PN_StandardVariables *vars)
{
    FK_GADGET(form, label, g);
    if (!vars)
        return PN_INVALID_VALUE;
    return fk_std_vars_one(g, vars);
}

/* ---- Exports: display state ------------------------------------------------------------------ */

extern "C" int PNg_activate(Form *form, int label)
{
    FK_GADGET(form, label, g);
    // Runs the finish step on the gadgets below a group; their status is not reported.
    fk_each_leaf(g, [](Gadget *x) { fk_gadget_refinish(x); });
    return PN_SUCCESS;
}

extern "C" int PNg_display(Form *form, int label)
{
    FK_GADGET(form, label, g);
    fk_gadget_display(g);
    return PN_SUCCESS;
}

extern "C" int PNg_erase(Form *form, int label)
{
    FK_GADGET(form, label, g);
    fk_gadget_erase(g);
    return PN_SUCCESS;
}

extern "C" int PNg_hilite(Form *form, int label)
{
    FK_GADGET(form, label, g);
    // A group hands the bit to its members, and a gadget that already has it is left alone without
    // a repaint.
    fk_gadget_change_bit(g, PN_HILITED, 1);
    return PN_SUCCESS;
}

extern "C" int PNg_unhilite(Form *form, int label)
{
    FK_GADGET(form, label, g);
    fk_gadget_change_bit(g, PN_HILITED, 0);
    return PN_SUCCESS;
}

extern "C" int PNg_disable(Form *form, int label)
{
    FK_GADGET(form, label, g);
    fk_gadget_change_bit(g, PN_NOT_ENABLED, 1);
    return PN_SUCCESS;
}

extern "C" int PNg_enable(Form *form, int label)
{
    FK_GADGET(form, label, g);
    fk_gadget_change_bit(g, PN_NOT_ENABLED, 0);
    return PN_SUCCESS;
}

/* ---- Exports: notification, sequencing start ----------------------------------------------------- */

static void fk_notify_label(Form *form, int32_t label);

static void fk_notify_gadget(Gadget *g)
{
    Form *form = g->form;
    if (fk_is_group(g)) {
        // One member's notification may delete the others or the form, so the members are visited
        // by label.
        fk_each_member_label(g, fk_notify_label);
        return;
    }
    if (!form->notification_routine)
        return;
    fk_last_notification_type = 2;
    // A field reports its active row in place of a value; other types report their value clamped
    // to a whole number.
    double value = g->type == PN_FIELD ? (double)fk_ext<FieldExt>(g)->active_row : (double)fk_clamp_int(g->value);
    // Label and value are copied before the first routine runs, and g is not used after it, since
    // the routine may delete the gadget.
    int32_t label = g->label;
    if (fk_lib.record_routine) {
        FkFormRef ref = fk_form_ref(form);
        fk_lib.record_routine(form->label, label, value, form);
        /* The routine may have deleted the form. */
        if (!fk_form_alive(&ref) || !form->notification_routine)
            return;
    }
    // Reached after the recording routine, so that one sees the event first. The pointer is read
    // from the form at this point and may differ from the one tested on entry.
    form->notification_routine(form->label, label, value, form);
}

static void fk_notify_label(Form *form, int32_t label)
{
    Gadget *g = fk_find_gadget(form, label);
    // A member deleted by an earlier notification is passed over.
    if (g)
        fk_notify_gadget(g);
}

extern "C" int PNg_call_notification_routine(Form *form, int label)
{
    FK_GADGET(form, label, g);
    fk_notify_gadget(g);
    return PN_SUCCESS;
}

extern "C" int PNg_start_seq(Form *form, int label)
{
    FK_GADGET(form, label, g);
    // IsWindowVisible also tests the parent windows, so a form inside a hidden window counts as
    // not displayed.
    if (!form->window || !IsWindow(form->window) || !IsWindowVisible(form->window))
        return PN_FORM_NOT_DISPLAYED;
    // A hidden or disabled gadget leaves the focus where it is, and the call still succeeds.
    if (g->attributes & (PN_NOT_DISPLAYED | PN_NOT_ENABLED))
        return PN_SUCCESS;
    if (g->type == PN_MULTI_COL) {
        Gadget *c = fk_active_column(g);
        // The focus goes to the active column unless that is a view-only field.
        if (c && !(c->type == PN_FIELD && fk_ext<FieldExt>(c)->mode == PN_MODE_VIEW_ONLY) && c->window)
            SetFocus(c->window);
        return PN_SUCCESS;
    }
    if (g->type == PN_FIELD) {
        FieldExt *f = fk_ext<FieldExt>(g);
        // The same rule as in fk_can_take_focus: a view-only field takes part only through a
        // living list window.
        if (f->mode == PN_MODE_VIEW_ONLY && !(f->list && f->list->window && IsWindow(f->list->window)))
            return PN_SUCCESS;
    }
    if (g->window && IsWindow(g->window))
        SetFocus(g->window);
    return PN_SUCCESS;
}
