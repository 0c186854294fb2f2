/*
 * fld_list.cpp - a field's associated list: binding and placement, the
 * pop-up list opened by the ladder and the owner's keys, picks that copy a
 * row into the owner, closing, and the PNfld_..._list_... exports.  Every
 * notification may delete the owner (and its list with it): the owner is
 * looked up again after each one.
 */
#include <string.h>

#include "fld_list.h"
#include "fld_native.h"
#include "fld_window.h"
#include "../controls/ctl_ladder.h"
#include "../core/fk_window.h"

/* ---- Owner and state -------------------------------------------------------------- */

Gadget *fll_owner(Gadget *list)
{
    // The link must hold both ways: the list carries FLD_ST_IS_LIST and points to its owner in
    // user_pointer, and that field must still name this gadget as its list. Anything else, a NULL
    // list included, gives NULL, which callers take as nothing to do.
    if (!list || list->type != PN_FIELD || !(fld(list)->attr_word & FLD_ST_IS_LIST) || !list->user_pointer)
        return NULL;
    Gadget *owner = (Gadget *)list->user_pointer;
    if (owner->type != PN_FIELD || fld(owner)->list != list)
        return NULL;
    return owner;
}

// The pop-up flag lives in the owner's attr_word, not in the list's own, so a gadget that is not
// bound to an owner answers 0.
int fll_is_popup(Gadget *list)
{
    Gadget *owner = fll_owner(list);
    return owner && (fld(owner)->attr_word & FLD_ST_POPUP_LIST);
}

// Both signs must agree: displayed_now set and PN_NOT_DISPLAYED clear. A list that is only marked
// for display, but not yet shown, does not count as open.
int fll_is_open(Gadget *list)
{
    return list && list->displayed_now && !(list->attributes & PN_NOT_DISPLAYED);
}

// PN_NO_NOTIFY silences a field, but FLD_ST_ROW_NOTIFY overrides it.
static int fll_notifies(Gadget *g)
{
    return !(g->attributes & PN_NO_NOTIFY) || (fld(g)->attr_word & FLD_ST_ROW_NOTIFY);
}

/* The list at (x, y) keeping its size; its window and scroll bars follow. */
static void fll_put(Gadget *list, double x, double y, int on_top)
{
    // The size is taken before the corner moves, because the far corner is rebuilt from it: a list
    // 100 wide put at x 20 ends at x_high 120.
    double w = fld_w(list), h = fld_h(list);
    list->x_low = x;
    list->y_low = y;
    list->x_high = x + w;
    list->y_high = y + h;
    // SWP_NOSIZE makes the two zero sizes count for nothing. Without on_top, SWP_NOZORDER keeps
    // the stacking order, so the NULL is ignored as well.
    if (list->window && IsWindow(list->window))
        SetWindowPos(list->window, on_top ? HWND_TOP : NULL, fk_clamp_int(x), fk_clamp_int(y), 0, 0,
                     SWP_NOSIZE | SWP_NOACTIVATE | (on_top ? 0 : SWP_NOZORDER));
    fld_place_companions(list);
    // The scroll bars have windows of their own, so raising the list alone would leave them behind
    // it. They are raised after the list, to end up above it.
    if (on_top) {
        FieldExt *l = fld(list);
        Gadget *bars[2] = {l->vscroll, l->hscroll};
        for (Gadget *b : bars)
            if (b && b->window && IsWindow(b->window))
                SetWindowPos(b->window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
}

/* The y just below the owner (and its displayed horizontal scroll bar). */
static double fll_below(Gadget *owner)
{
    // The bar counts only while FLD_ST_SHOW_HSCROLL is set; the gadget stays in the slot when the
    // bar is switched off.
    FieldExt *f = fld(owner);
    if (f->hscroll && (f->attr_word & FLD_ST_SHOW_HSCROLL))
        return f->hscroll->y_high;
    return owner->y_high;
}

// Sets the list's side of the link that fll_owner checks. Repeating it changes nothing, so it can
// run at each activation.
void fll_bind(Gadget *owner)
{
    Gadget *list = fld(owner)->list;
    if (!list)
        return;
    list->user_pointer = (intptr_t)owner;
    fld(list)->attr_word |= FLD_ST_IS_LIST;
}

// Brings the ladder into line with the kind of list: an owner with no list or a fixed one loses
// its ladder, a pop-up owner gets one made and placed. A list already on screen keeps its
// position; otherwise it is put just below the owner, 10 to the right of its left edge.
void fll_owner_activated(Gadget *owner)
{
    FieldExt *f = fld(owner);
    Gadget *list = f->list;
    if (!list) {
        lad_destroy(owner);
        return;
    }
    fll_bind(owner);
    if (f->attr_word & FLD_ST_POPUP_LIST) {
        /* Every pop-up list can be opened: an owner whose fixed list became
           a pop-up one gets its ladder here too. */
        lad_make(owner);
        lad_place(owner, 0);
    } else {
        lad_destroy(owner);
    }
    if (!list->displayed_now)
        fll_put(list, owner->x_low + 10, fll_below(owner), 0);
}

// The scale factors build up by multiplication, and a stored value that is not above zero counts
// as 1: factors of 1.5 and then 2 leave 3. They are kept even while the owner has no pop-up list;
// only the placing of the ladder depends on one.
void fll_owner_moved(Gadget *owner, int after_sizing, double fx, double fy)
{
    FieldExt *f = fld(owner);
    f->ladder_scale_x = (f->ladder_scale_x > 0 ? f->ladder_scale_x : 1.0) * fx;
    f->ladder_scale_y = (f->ladder_scale_y > 0 ? f->ladder_scale_y : 1.0) * fy;
    if (f->list && (f->attr_word & FLD_ST_POPUP_LIST))
        lad_place(owner, after_sizing);
}

/* ---- Opening and closing --------------------------------------------------------------- */

static BOOL CALLBACK fll_validate_child(HWND child, LPARAM)
{
    // Drops the child's pending painting; returning TRUE keeps the enumeration going to the next
    // child.
    ValidateRect(child, NULL);
    return TRUE;
}

// Places and raises the list, gives the ladder the focus, highlights a row, displays the list and
// last moves the focus into it. The caller must pass an owner that has a list. Each focus change
// or display is followed by a new lookup of owner and list before they are used again.
void fll_open(Gadget *owner, HWND ladder)
{
    Gadget *list = fld(owner)->list;
    Form *form = owner->form;
    list->attributes &= ~(uint32_t)PN_NOT_DISPLAYED;
    FieldExt *l = fld(list);
    // A scroll bar marked as not displayed takes no room, so its height is left out of the fit.
    double sb = l->hscroll && !(l->hscroll->attributes & PN_NOT_DISPLAYED) ? fld_h(l->hscroll) : 0;
    double y = fll_below(owner);
    RECT client = {0, 0, 0, 0};
    if (form->window)
        GetClientRect(form->window, &client);
    // The list goes above the owner when it would pass the bottom of the form. With a client
    // height of 300, an owner from 260 to 280 and a list 100 high without a bar, 380 is too far,
    // so y becomes 260 - 100 - 1 = 159. If the room above is too small as well, the list starts at
    // 5 and may cover the owner.
    if (y + fld_h(list) + sb > client.bottom) {
        y = owner->y_low - fld_h(list) - sb - 1;
        if (y < 0)
            y = 5;
    }
    fll_put(list, owner->x_low, y, 1);
    /* A pick runs on the list's next release, press or not. */
    l->attr_word &= ~FLD_ST_RELEASE_DONE;

    // The reference is to the owner, and the list is read from it again, so a list that was
    // replaced during the focus change is noticed as well as a deleted owner.
    FkGadgetRef ref = fk_gadget_ref(owner);
    SetFocus(ladder);
    if (!(owner = fk_gadget_again(&ref)) || !(list = fld(owner)->list))
        return;
    // The form's own pending painting is done now, before the list covers part of it.
    if (form->window)
        UpdateWindow(form->window);
    l = fld(list);
    if (l->row_count > 0) {
        // A selected row outside the current rows falls back to row 0, so the list opens with a
        // valid highlight.
        int32_t r = l->selected_row >= 0 && l->selected_row < l->row_count ? l->selected_row : 0;
        l->rows[r].select_flag |= 1;
        l->selected_row = l->active_row = r;
        int32_t most = l->row_count - l->visible_rows;
        // The highlighted row becomes the top one unless that would leave empty space at the end.
        // With 20 rows and 5 visible, most is 15: row 3 gives top 3, row 18 gives top 15. With
        // fewer rows than fit, most is negative and the top is 0.
        l->top_row = r < most ? r : most > 0 ? most : 0;
        fld_update_vscroll(list);
    }
    // Cleared a second time because a close that ran during the focus change would have set the
    // flag again.
    list->attributes &= ~(uint32_t)PN_NOT_DISPLAYED;
    fk_gadget_display(list);
    if (!(owner = fk_gadget_again(&ref)) || !(list = fld(owner)->list))
        return;
    // Drops the painting that displaying the list left pending in the form's child windows, which
    // saves redrawing them all.
    if (form->window)
        EnumChildWindows(form->window, fll_validate_child, 0);
    if (list->window && IsWindow(list->window)) {
        /* Validation took the list's first picture away too. */
        InvalidateRect(list->window, NULL, FALSE);
        SetFocus(list->window);
    }
}

/* Closing hides the focused list, which takes its focus away: the kill
   focus that follows finds the list closing already. */
static int fll_closing;

// Releases the ladder, gives up the mouse capture, erases the list and marks it as not displayed.
// It does not hand the focus back: fll_release, fll_return and fll_alt_up do that afterwards. A
// call made while another close is running returns at once.
void fll_close(Gadget *list)
{
    Gadget *owner = fll_owner(list);
    if (!owner || fll_closing)
        return;
    fll_closing = 1;
    FieldExt *f = fld(owner);
    f->ladder_pressed = 0;
    lad_redraw(owner);
    // The capture is released only when this list holds it, so that another window's capture is
    // left alone.
    if (list->window && GetCapture() == list->window)
        ReleaseCapture();
    // Erasing can run other code, so the list is looked up before its flag is set. fll_closing is
    // reset even when the list has gone, or no list could be closed again.
    FkGadgetRef ref = fk_gadget_ref(list);
    if (list->displayed_now)
        fk_gadget_erase(list);
    if ((list = fk_gadget_again(&ref)) != NULL)
        list->attributes |= PN_NOT_DISPLAYED;
    fll_closing = 0;
}

static void fll_focus_owner(Gadget *owner)
{
    if (owner->window && IsWindow(owner->window))
        SetFocus(owner->window);
}

/* ---- Picks ------------------------------------------------------------------------------ */

/* Copies row r of the list into the owner's active row (as PNfld_set_text
   of the owner with select flag 0 would). */
static void fll_copy_row(Gadget *owner, Gadget *list, int32_t r, int32_t max_chars)
{
    FieldExt *l = fld(list);
    // A row outside the list, such as an active_row of -1, leaves the owner's text as it was.
    // Callers rely on this and pass rows unchecked.
    if (r < 0 || r >= l->row_count)
        return;
    const wchar_t *w = l->rows[r].text;
    int32_t n = fld_len(w);
    // A max_chars of 0 means no limit; otherwise a text of 12 characters with a limit of 8 is cut
    // to 8.
    if (max_chars > 0 && n > max_chars)
        n = max_chars;
    int32_t bytes = fld_narrow_length(w, n);
    char small[512];
    // The length leaves out the terminator, so 511 bytes still fit the 512 byte buffer and 512
    // bytes need an allocation. If that fails, the owner keeps its text.
    char *text = bytes < (int32_t)sizeof small ? small : (char *)fk_alloc((size_t)bytes + 1);
    if (!text)
        return;
    fld_narrow(w, n, text, bytes + 1, 0);
    FieldExt *f = fld(owner);
    // An owner without an active row takes the text in row 0.
    fld_set_text_as_given(owner, f->active_row < 0 ? 0 : f->active_row, text, 0, 1);
    if (text != small)
        fk_free(text);
}

/* Moves the list's highlight to row r. */
static void fll_highlight(Gadget *list, int32_t r)
{
    FieldExt *l = fld(list);
    // Both rows must match, since PNfld_set_list_select moves selected_row and leaves active_row
    // where it was.
    if (r == l->selected_row && r == l->active_row)
        return;
    // The old row is deselected while selected_row still names it; selected_row changes last.
    fldw_deselect_row(list, l->selected_row);
    l->active_row = r;
    fldw_select_row(list, r);
    l->selected_row = r;
}

/* The owner takes the list's active row and is told; kind 2 marks the row
   as taken from the list.  0 when the owner went. */
static int fll_take_active(Gadget *owner, Gadget *list)
{
    fll_copy_row(owner, list, fld(list)->active_row, 0);
    // Set before the notification goes out, so that the owner's routine can already see where the
    // row came from.
    fk_events.last.kind = 2;
    if (!fll_notifies(owner))
        return 1;
    return fld_notify(owner, fld(owner)->active_row);
}

// Ends a mouse pick in the order highlight, close, copy and notify, focus. A release outside the
// list, or in an empty one, still closes a pop-up list but takes nothing. The result is 0 once the
// owner or its list has gone, so the caller must not touch them again.
int fll_release(Gadget *list, int x, int y)
{
    Gadget *owner = fll_owner(list);
    if (!owner)
        return 1;
    FieldExt *l = fld(list);
    if (l->mode != PN_MODE_PICK_ONE)
        return 1;
    // The upper bounds are exclusive: a list 100 wide accepts x from 0 to 99.
    int inside = x >= 0 && y >= 0 && x < fk_clamp_int(fld_w(list)) && y < fk_clamp_int(fld_h(list));
    int take = inside && l->row_count > 0;
    // The highlight sets active_row, and that is the row fll_take_active copies after the close.
    if (take)
        fll_highlight(list, fldw_row_at(list, y));
    // Asked before the close, because the list pointer may no longer be valid after it.
    int popup = fll_is_popup(list);
    FkGadgetRef ref = fk_gadget_ref(owner);
    if (popup)
        fll_close(list);
    if (!(owner = fk_gadget_again(&ref)) || !(list = fld(owner)->list))
        return 0;
    if (take && !fll_take_active(owner, list))
        return 0;
    if (!(owner = fk_gadget_again(&ref)))
        return 0;
    // Only a pop-up list returns the focus to its owner; a fixed list stays on screen and keeps
    // it.
    if (popup)
        fll_focus_owner(owner);
    return 1;
}

// Moves the highlight with the mouse while the list holds the capture. Nothing is copied to the
// owner here; that waits for fll_release. Outside the list the last highlight stays.
void fll_track(Gadget *list, int x, int y)
{
    FieldExt *l = fld(list);
    if (!list->window || GetCapture() != list->window || !fll_is_open(list) || l->mode != PN_MODE_PICK_ONE ||
        l->row_count == 0)
        return;
    if (x < 0 || y < 0 || x >= fk_clamp_int(fld_w(list)) || y >= fk_clamp_int(fld_h(list)))
        return;
    fll_highlight(list, fldw_row_at(list, y));
}

// Takes a row picked in a list that stays open. The result is that of fld_notify, or 1 when nobody
// is told.
int fll_row_pick(Gadget *list, int32_t r)
{
    Gadget *owner = fll_owner(list);
    if (!owner)
        return 1;
    FieldExt *l = fld(list);
    if (r < 0 || r >= l->row_count)
        return 1;
    // With several picks allowed, only a row that is now selected is copied, but the owner is told
    // either way, so deselecting a row is reported too.
    if (l->mode == PN_MODE_PICK_MANY) {
        if (l->rows[r].select_flag & 1)
            fll_copy_row(owner, list, r, 0);
        return fll_notifies(owner) ? fld_notify(owner, fld(owner)->active_row) : 1;
    }
    /* A page key in a list with a label of its own. */
    FieldExt *f = fld(owner);
    // An owner without rows gets one first, so that the copy has a row to land in.
    if (f->row_count == 0)
        fld_resize(owner, 1);
    // The selected row goes before r, which serves only when nothing is selected. The text is cut
    // to the owner's max_chars.
    fll_copy_row(owner, list, l->selected_row >= 0 ? l->selected_row : r, f->max_chars);
    // PN_NO_NOTIFY is tested directly here, so FLD_ST_ROW_NOTIFY does not override it as it does
    // in fll_notifies.
    if (!owner->form->notification_routine || (owner->attributes & PN_NO_NOTIFY))
        return 1;
    return fld_notify(owner, fld(owner)->active_row);
}

// Copies row r and tells the owner without touching the list's highlight or its open state; both
// are left to the caller.
int fll_step_pick(Gadget *list, int32_t r)
{
    Gadget *owner = fll_owner(list);
    if (!owner)
        return 1;
    fll_copy_row(owner, list, r, 0);
    return fll_notifies(owner) ? fld_notify(owner, fld(owner)->active_row) : 1;
}

// Accepts the active row of an open pop-up list, closes it and returns the focus to the owner. A
// fixed or closed list is left alone and answers 1; 0 means that the owner or the list has gone.
int fll_return(Gadget *list)
{
    Gadget *owner = fll_owner(list);
    if (!owner || !fll_is_popup(list) || !fll_is_open(list))
        return 1;
    FkGadgetRef ref = fk_gadget_ref(owner);
    // Decided before the close, after which the list has to be looked up again.
    int take = fld(list)->row_count > 0 && fld(list)->active_row >= 0;
    fll_close(list);
    if (!(owner = fk_gadget_again(&ref)) || !(list = fld(owner)->list))
        return 0;
    if (take && !fll_take_active(owner, list))
        return 0;
    if (!(owner = fk_gadget_again(&ref)))
        return 0;
    fll_focus_owner(owner);
    return 1;
}

// Closes the pop-up list without taking a row, so the owner keeps its text and only gets the focus
// back.
void fll_alt_up(Gadget *list)
{
    Gadget *owner = fll_owner(list);
    if (!owner || !fll_is_popup(list))
        return;
    FkGadgetRef ref = fk_gadget_ref(owner);
    fll_close(list);
    if ((owner = fk_gadget_again(&ref)) != NULL)
        fll_focus_owner(owner);
}

// Steps the owner through the list's entries without opening the list: dir below 0 goes back, any
// other value goes forward. An empty owner starts at row 0 in either direction. There is no
// wrapping: with 3 rows, a forward step from row 1 gives row 2, and the next one does nothing.
void fll_view_step(Gadget *owner, int dir)
{
    FieldExt *f = fld(owner);
    Gadget *list = f->list;
    if (!list)
        return;
    FieldExt *l = fld(list);
    if (l->row_count == 0)
        return;
    int32_t k;
    if (f->row_count == 0 || fld_len(f->rows[0].text) == 0)
        k = 0;
    else if (dir < 0) {
        if (l->active_row < 1)
            return;
        k = l->active_row - 1;
    } else {
        if (l->active_row >= l->row_count - 1)
            return;
        k = l->active_row + 1;
    }
    FkGadgetRef ref = fk_gadget_ref(owner);
    /* The owner's row 0 takes the entry, as PNfld_set_text would. */
    int32_t saved = f->active_row;
    // fll_copy_row writes to the owner's active row, so that is set to 0 for the copy and put back
    // afterwards.
    f->active_row = 0;
    fll_copy_row(owner, list, k, 0);
    if (!(owner = fk_gadget_again(&ref)) || !(list = fld(owner)->list))
        return;
    f = fld(owner);
    l = fld(list);
    // The saved row is put back only if it still exists; otherwise row 0 becomes active.
    f->active_row = saved < f->row_count ? saved : 0;
    fldw_deselect_row(list, l->selected_row);
    l->rows[k].select_flag = 1;
    fld_repaint_row(list, k);
    l->selected_row = l->active_row = k;
    // The entry moves to the top only when a full view can follow it: with 20 rows and 5 visible,
    // rows 0 to 15 do, while row 16 leaves the top row unchanged.
    if (k <= l->row_count - l->visible_rows) {
        l->top_row = k;
        fld_update_vscroll(list);
    }
    // Comes last because the owner may be gone afterwards; nothing is read from it after this
    // call.
    if (fll_notifies(owner))
        fld_notify(owner, f->active_row);
}

/* ---- Exports ------------------------------------------------------------------------- */

/* (form, label, column) to the owner of a list, or to a native field.
   field_only: a multi-column field is refused. */
static int fll_resolve(Form *form, int label, int column, int field_only, Gadget **owner, Gadget **native)
{
    *owner = *native = NULL;
    // On success exactly one of owner and native is set. The caller tests native first and may
    // otherwise use the owner's list without checking it.
    Gadget *g = NULL;
    int status = fk_resolve_gadget(form, label, &g);
    if (status != PN_SUCCESS)
        return status;
    if (g->type == PN_NATIVE_FIELD) {
        *native = g;
        return PN_SUCCESS;
    }
    if (field_only && g->type == PN_MULTI_COL)
        return PN_WRONG_GADGET_TYPE;
    if ((status = fld_resolve(form, label, column, &g)) != PN_SUCCESS)
        return status;
    // A field without a list counts as the wrong type, which is why the exports built on FLL_LIST
    // need no test for a NULL list.
    if (!fld(g)->list)
        return PN_WRONG_GADGET_TYPE;
    *owner = g;
    return PN_SUCCESS;
}

/* Declares owner and list of an export; a native field is answered by
   native_call (its gadget is n_), the native code's routine for a combo
   box's items. */
#define FLL_LIST(form, label, column, field_only, owner, list, native_call)     \
    Gadget *owner = NULL, *list = NULL;                                         \
    do {                                                                        \
        Gadget *n_ = NULL;                                                      \
        int status_ = fll_resolve(form, label, column, field_only, &owner, &n_); \
        if (status_ != PN_SUCCESS)                                              \
            return status_;                                                     \
        if (n_)                                                                 \
            return native_call;                                                 \
        list = fld(owner)->list;                                                \
    } while (0)

// Text is reversed only when the owner is right to left and also has the flag for that direction
// of transfer, reading or writing.
static int fll_flip(Gadget *owner, uint32_t bit)
{
    uint32_t a = fld(owner)->attr_word;
    return (a & FLD_ST_RTL) && (a & bit);
}

extern "C" int PNfld_get_list_num_rows(Form *form, int label, int column, int *count)
{
    // FLL_LIST returns from the export on an error or for a native field, so the code after it
    // deals only with a list field. It runs before the checks on the pointers, which the native
    // routine therefore receives as they came.
    FLL_LIST(form, label, column, 1, owner, list, ntvfld_get_list_num_rows(n_, count));
    if (!count)
        return PN_INVALID_VALUE;
    *count = fld(list)->row_count;
    return PN_SUCCESS;
}

extern "C" int PNfld_set_list_num_rows(Form *form, int label, int column, int count)
{
    FLL_LIST(form, label, column, 1, owner, list, ntvfld_set_list_num_rows(n_, count));
    if (count < 0)
        return PN_INVALID_ROW;
    fld_resize(list, count);
    FieldExt *l = fld(list);
    if (count == 0) {
        // Active and top rows are pulled back into the new range. Cutting to 10 rows with 4
        // visible and row 15 active gives active 9 and top 6; with 12 visible the top is 0.
        l->active_row = l->top_row = 0;
    } else if (l->active_row >= count) {
        l->active_row = count - 1;
        l->top_row = count - l->visible_rows > 0 ? count - l->visible_rows : 0;
    }
    // A selected row that was cut off leaves no selection, rather than passing to another row.
    if (l->selected_row >= count)
        l->selected_row = -1;
    fld_update_vscroll(list);
    if (!(list->attributes & PN_NOT_DISPLAYED))
        fld_repaint(list);
    return PN_SUCCESS;
}

// The length is in narrow bytes and counts the terminator, so an empty row gives 1 and the result
// can serve as the size for PNfld_get_list_text.
extern "C" int PNfld_get_list_text_length(Form *form, int label, int row, int column, int *length)
{
    FLL_LIST(form, label, column, 1, owner, list, ntvfld_get_list_text_length(n_, row, length));
    if (!length)
        return PN_INVALID_VALUE;
    FieldExt *l = fld(list);
    if (row < 0 || row >= l->row_count)
        return PN_INVALID_ROW;
    const wchar_t *w = l->rows[row].text;
    *length = fld_narrow_length(w, fld_len(w)) + 1;
    return PN_SUCCESS;
}

/* A row's text into buffer (size bytes) and its select flag. */
static void fll_read_row(Gadget *owner, const FieldRow *r, int size, char *buffer, int *select)
{
    fld_narrow(r->text, fld_len(r->text), buffer, size, fll_flip(owner, FLD_ST_FLIP_ON_GET));
    *select = r->select_flag;
}

// A row past the end fills in an empty text and a select flag of -1 besides returning
// PN_INVALID_ROW. A negative row returns the same status but leaves buffer and select untouched.
extern "C" int PNfld_get_list_text(Form *form, int label, int row, int column, int size, char *buffer, int *select)
{
    FLL_LIST(form, label, column, 1, owner, list, ntvfld_get_list_text(n_, row, size, buffer, select));
    if (row < 0)
        return PN_INVALID_ROW;
    if (!buffer || size <= 0 || !select)
        return PN_INVALID_VALUE;
    FieldExt *l = fld(list);
    if (row >= l->row_count) {
        buffer[0] = '\0';
        *select = -1;
        return PN_INVALID_ROW;
    }
    fll_read_row(owner, &l->rows[row], size, buffer, select);
    return PN_SUCCESS;
}

/* The owner's default row that a selected list text goes to: one past its
   count, or its last allowed row when that comes first. */
static int32_t fll_owner_default_row(Gadget *owner, int32_t n)
{
    // With n at 3, a max_rows of 0 sets no limit and gives 4, a max_rows of 4 gives 3, and a
    // max_rows of 10 gives 4.
    FieldExt *f = fld(owner);
    if (f->max_rows != 0 && f->max_rows - 1 <= n + 1)
        return f->max_rows - 1;
    return n + 1;
}

// Stores the text in the list and, when select is not 0, passes it on as a default text of the
// owner.
extern "C" int PNfld_set_list_text(Form *form, int label, int row, int column, const char *text, int select)
{
    FLL_LIST(form, label, column, 1, owner, list, ntvfld_set_list_text(n_, row, text, select));
    FieldExt *l = fld(list);
    if (row < 0 || (l->max_rows != 0 && row >= l->max_rows))
        return PN_INVALID_ROW;
    FldWide wide;
    int status = fld_wide(&wide, text);
    if (status == PN_SUCCESS) {
        // The characters are swapped in place from both ends; of four, 0 changes with 3 and 1 with
        // 2. Only the list's copy is reversed: the owner is later given the caller's text as it
        // came.
        if (fll_flip(owner, FLD_ST_FLIP_ON_SET))
            for (int32_t i = 0, j = wide.n - 1; i < j; i++, j--) {
                wchar_t c = wide.w[i];
                wide.w[i] = wide.w[j];
                wide.w[j] = c;
            }
        status = fld_set_row_text(list, row, wide.w, wide.n, (int16_t)select, 0);
    }
    fld_wide_free(&wide);
    // The flag is tested as the 16 bit value that is stored, so a select of 65536 counts as 0.
    if (status != PN_SUCCESS || (int16_t)select == 0)
        return status;
    return PNfld_set_default_text(form, label, fll_owner_default_row(owner, fld(owner)->row_count), column, text,
                                  select);
}

/* A list without default rows reads as one empty default row. */
static int fll_one_default(Gadget *list)
{
    return fld(list)->default_row_count ? PN_SUCCESS : fld_reserve_defaults(list, 1);
}

extern "C" int PNfld_get_list_default_text_length(Form *form, int label, int row, int column, int *length)
{
    FLL_LIST(form, label, column, 1, owner, list, ntvfld_get_list_default_text_length(n_, row, column, length));
    if (row < 0)
        return PN_INVALID_ROW;
    if (!length)
        return PN_INVALID_VALUE;
    // Makes sure row 0 can be read, so asking for the length of a list without defaults may
    // allocate memory and can fail with PN_NO_MEMORY.
    if (fll_one_default(list) != PN_SUCCESS)
        return PN_NO_MEMORY;
    FieldExt *l = fld(list);
    if (row >= l->default_row_count) {
        *length = 1;
        return PN_INVALID_ROW;
    }
    const wchar_t *w = l->default_rows[row].text;
    *length = fld_narrow_length(w, fld_len(w)) + 1;
    return PN_SUCCESS;
}

extern "C" int PNfld_get_list_default_text(Form *form, int label, int row, int column, int size, char *buffer,
                                           int *select)
{
    FLL_LIST(form, label, column, 0, owner, list, ntvfld_get_list_default_text(n_, row, column, size, buffer, select));
    if (row < 0)
        return PN_INVALID_ROW;
    if (!buffer || size <= 0 || !select)
        return PN_INVALID_VALUE;
    FieldExt *l = fld(list);
    // A row past the defaults is no error here: it reads as an empty text with a select flag of -1
    // and PN_SUCCESS. No default row is reserved for it.
    if (row >= l->default_row_count) {
        buffer[0] = '\0';
        *select = -1;
        return PN_SUCCESS;
    }
    fll_read_row(owner, &l->default_rows[row], size, buffer, select);
    return PN_SUCCESS;
}

// Stores the text twice, as the default row and as the live row of the same number, then passes a
// selected text on to the owner's defaults. Each step runs only while the status is still
// PN_SUCCESS, and a failure does not undo the steps before it.
extern "C" int PNfld_set_list_default_text(Form *form, int label, int row, int column, const char *text, int select)
{
    FLL_LIST(form, label, column, 0, owner, list, ntvfld_set_list_default_text(n_, row, column, text, select));
    if (row < 0)
        return PN_INVALID_ROW;
    FldWide wide;
    int status = fld_wide(&wide, text);
    if (status == PN_SUCCESS && fld_reserve_defaults(list, row + 1) != PN_SUCCESS)
        status = PN_NO_MEMORY;
    FieldExt *l = fld(list);
    if (status == PN_SUCCESS && fld_store(&l->default_rows[row], wide.w, wide.n) != PN_SUCCESS)
        status = PN_NO_MEMORY;
    if (status == PN_SUCCESS) {
        l->default_rows[row].select_flag = (int16_t)select;
        int32_t n = wide.n;
        // Only the live row is cut: with max_chars at 10, a text of 14 characters stays whole in
        // the default row and leaves 10 in the live one.
        if (l->max_chars && n > l->max_chars)
            n = l->max_chars;
        if (fld_reserve(list, row + 1) != PN_SUCCESS) {
            status = PN_NO_MEMORY;
        } else {
            l = fld(list);
            // Read before the row is stored and measured again, because fld_row_width_changed
            // needs the width it had.
            int32_t old_width = l->rows[row].pixel_width;
            if (fld_store(&l->rows[row], wide.w, n) != PN_SUCCESS)
                status = PN_NO_MEMORY;
            l->rows[row].select_flag = (int16_t)select;
            if (l->rows[row].select_flag) {
                // With a single pick allowed, the row selected before loses its flag, so that two
                // rows are not selected at once.
                if (l->mode == PN_MODE_PICK_ONE && l->selected_row >= 0 && l->selected_row != row &&
                    l->selected_row < l->row_count)
                    l->rows[l->selected_row].select_flag = 0;
                l->selected_row = row;
            }
            fld_measure_row(list, row);
            fld_row_width_changed(list, row, old_width, 1);
            fld_update_vscroll(list);
        }
    }
    fld_wide_free(&wide);
    if (status != PN_SUCCESS || (int16_t)select == 0)
        return status;
    // The target row is worked out from the owner's count of default rows, where
    // PNfld_set_list_text uses its count of live rows.
    return PNfld_set_default_text(form, label, fll_owner_default_row(owner, fld(owner)->default_row_count), column,
                                  text, select);
}

extern "C" int PNfld_get_list_select(Form *form, int label, int row, int column, int *flag)
{
    FLL_LIST(form, label, column, 1, owner, list, ntvfld_get_list_select(n_, row, flag));
    if (row < 0)
        return PN_INVALID_ROW;
    if (!flag)
        return PN_INVALID_VALUE;
    FieldExt *l = fld(list);
    if (row >= l->row_count) {
        *flag = -1;
        return PN_INVALID_ROW;
    }
    *flag = l->rows[row].select_flag;
    return PN_SUCCESS;
}

// Changes the selection without notifying the owner, copying text to it or moving active_row.
extern "C" int PNfld_set_list_select(Form *form, int label, int row, int column, int flag)
{
    FLL_LIST(form, label, column, 1, owner, list, ntvfld_set_list_select(n_, row, flag));
    FieldExt *l = fld(list);
    if (row < 0 || (l->max_rows != 0 && row >= l->max_rows) || row >= l->row_count)
        return PN_INVALID_ROW;
    // Remembers the row that loses its selection, so that it is repainted too; -1 means there is
    // none.
    int32_t old = -1;
    if (l->mode == PN_MODE_PICK_ONE && l->selected_row >= 0 && l->selected_row < l->row_count) {
        // With a single pick allowed, selecting another row clears the old one, and clearing the
        // selected row leaves no selection. Clearing a row that is not the selected one keeps
        // selected_row.
        if (flag && l->selected_row != row) {
            old = l->selected_row;
            l->rows[old].select_flag = 0;
        } else if (!flag && l->selected_row == row) {
            l->selected_row = -1;
        }
    }
    if (flag)
        l->selected_row = row;
    l->rows[row].select_flag = (int16_t)flag;
    if (!(list->attributes & PN_NOT_DISPLAYED)) {
        fld_repaint_row(list, row);
        if (old >= 0)
            fld_repaint_row(list, old);
    }
    return PN_SUCCESS;
}

extern "C" int PNfld_get_list_mode(Form *form, int label, int column, int *mode)
{
    FLL_LIST(form, label, column, 0, owner, list, ntvfld_get_list_mode(n_, column, mode));
    if (!mode)
        return PN_INVALID_VALUE;
    *mode = fld(list)->mode;
    return PN_SUCCESS;
}

extern "C" int PNfld_set_list_mode(Form *form, int label, int column, int mode)
{
    FLL_LIST(form, label, column, 0, owner, list, ntvfld_set_list_mode(n_, column, mode));
    if (mode != PN_MODE_PICK_ONE && mode != PN_MODE_PICK_MANY)
        return PN_INVALID_VALUE;
    FieldExt *l = fld(list);
    l->mode = (int16_t)mode;
    // Going to a single pick keeps only selected_row: with rows 1, 3 and 4 selected and
    // selected_row at 4, rows 1 and 3 are cleared. Going to several picks leaves the flags as they
    // are.
    if (mode == PN_MODE_PICK_ONE) {
        for (int32_t i = 0; i < l->row_count; i++)
            l->rows[i].select_flag &= ~1;
        if (l->selected_row >= 0 && l->selected_row < l->row_count)
            l->rows[l->selected_row].select_flag = 1;
    }
    if (!(list->attributes & PN_NOT_DISPLAYED))
        fld_repaint(list);
    return PN_SUCCESS;
}

extern "C" int PNfld_get_list_location(Form *form, int label, int column, int *x, int *y)
{
    FLL_LIST(form, label, column, 0, owner, list, ntvfld_get_list_location(n_, x, y));
    if (!x || !y)
        return PN_INVALID_VALUE;
    *x = (int)list->x_low;
    *y = (int)list->y_low;
    return PN_SUCCESS;
}

// Moves the list and keeps its size. For a pop-up list the position lasts until the next opening,
// when fll_open places it again.
extern "C" int PNfld_set_list_location(Form *form, int label, int column, int x, int y)
{
    FLL_LIST(form, label, column, 0, owner, list, ntvfld_set_list_location(n_, x, y));
    if (list->x_low == x && list->y_low == y)
        return PN_SUCCESS;
    // The distance is taken before the near corner is overwritten: moving x_low from 10 to 30
    // gives dx 20, which takes x_high from 110 to 130.
    double dx = x - list->x_low, dy = y - list->y_low;
    list->x_low = x;
    list->y_low = y;
    list->x_high += dx;
    list->y_high += dy;
    if (list->window && IsWindow(list->window))
        SetWindowPos(list->window, NULL, x, y, 0, 0,
                     SWP_NOCOPYBITS | SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
    fld_place_companions(list);
    return PN_SUCCESS;
}

extern "C" int PNfld_get_list_size(Form *form, int label, int column, int *width, int *height)
{
    FLL_LIST(form, label, column, 0, owner, list, ntvfld_get_list_size(n_, width, height));
    if (!width || !height)
        return PN_INVALID_VALUE;
    *width = (int)fld_w(list);
    *height = (int)fld_h(list);
    return PN_SUCCESS;
}

extern "C" int PNfld_set_list_size(Form *form, int label, int column, int width, int height)
{
    FLL_LIST(form, label, column, 0, owner, list, ntvfld_set_list_size(n_, width, height));
    if (width <= 0 || height <= 0)
        return PN_INVALID_VALUE;
    if (fld_w(list) == width && fld_h(list) == height)
        return PN_SUCCESS;
    list->x_high = list->x_low + width;
    list->y_high = list->y_low + height;
    list->width = width;
    list->height = height;
    // The visible rows follow from the size only once the text measures are known, and must be
    // right before the scroll bars are updated below.
    if (list->text_height > 0 && list->text_width > 0)
        fld_visible_from_size(list);
    if (list->window && IsWindow(list->window))
        SetWindowPos(list->window, NULL, 0, 0, width, height,
                     SWP_NOCOPYBITS | SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    fld_place_companions(list);
    fld_update_vscroll(list);
    fld_update_hscroll(list);
    if (!(list->attributes & PN_NOT_DISPLAYED))
        fld_repaint(list);
    return PN_SUCCESS;
}

// Resolves the gadget itself because a field without a list is no error here: it returns
// PN_SUCCESS and leaves both values untouched.
extern "C" int PNfld_get_list_scroll(Form *form, int label, int *vertical, int *horizontal)
{
    Gadget *g = NULL;
    int status = fk_resolve_gadget(form, label, &g);
    if (status != PN_SUCCESS)
        return status;
    if (g->type == PN_NATIVE_FIELD) {
        return ntvfld_get_list_scroll(g, vertical, horizontal);
    }
    if (g->type != PN_FIELD)
        return PN_WRONG_GADGET_TYPE;
    if (!vertical || !horizontal)
        return PN_INVALID_VALUE;
    Gadget *list = fld(g)->list;
    if (!list)
        return PN_SUCCESS;
    // These flags tell which bars are switched on, not whether they can be seen now; a hidden list
    // still reports its bars.
    uint32_t a = fld(list)->attr_word;
    *vertical = (a & FLD_ST_SHOW_VSCROLL) != 0;
    *horizontal = (a & FLD_ST_SHOW_HSCROLL) != 0;
    return PN_SUCCESS;
}

/* One of the list's scroll bars shown (on) or erased. */
static int fll_scroll_bar(Gadget *list, int horizontal, int on)
{
    FieldExt *l = fld(list);
    uint32_t bit = horizontal ? FLD_ST_SHOW_HSCROLL : FLD_ST_SHOW_VSCROLL;
    Gadget **slot = horizontal ? &l->hscroll : &l->vscroll;
    // Switching off erases the bar but keeps its gadget in the slot, so switching it on again
    // needs no new one.
    if (!on) {
        l->attr_word &= ~bit;
        if (*slot)
            fk_gadget_erase(*slot);
        return PN_SUCCESS;
    }
    l->attr_word |= bit;
    // The bar is made the first time it is switched on, then finished and set to the list's
    // current rows or width before it is shown.
    if (!*slot) {
        int status = fld_make_scroll(list, horizontal);
        if (status != PN_SUCCESS)
            return status;
        l = fld(list);
        fk_gadget_refinish(*slot);
        horizontal ? fld_update_hscroll(list) : fld_update_vscroll(list);
    }
    Gadget *bar = *slot;
    if (!bar)
        return PN_SUCCESS;
    // A hidden list's bar is not drawn now; clearing the flag in both attribute words only marks
    // it as one to be displayed.
    if (list->attributes & PN_NOT_DISPLAYED) {
        bar->attributes &= ~(uint32_t)PN_NOT_DISPLAYED;
        bar->default_attributes &= ~(uint32_t)PN_NOT_DISPLAYED;
    } else {
        fk_gadget_display(bar);
    }
    return PN_SUCCESS;
}

extern "C" int PNfld_set_list_scroll(Form *form, int label, int vertical, int horizontal)
{
    Gadget *g = NULL;
    int status = fk_resolve_gadget(form, label, &g);
    if (status != PN_SUCCESS)
        return status;
    if (g->type == PN_NATIVE_FIELD) {
        return ntvfld_set_list_scroll(g, vertical, horizontal);
    }
    if (g->type != PN_FIELD)
        return PN_WRONG_GADGET_TYPE;
    Gadget *list = fld(g)->list;
    if (!list)
        return PN_SUCCESS;
    // Handling the vertical bar can display or erase gadgets, so the list is looked up again
    // before the horizontal one is touched.
    FkGadgetRef ref = fk_gadget_ref(list);
    status = fll_scroll_bar(list, 0, vertical != 0);
    if ((list = fk_gadget_again(&ref)) != NULL) {
        int h = fll_scroll_bar(list, 1, horizontal != 0);
        // The first failure is the one returned; the horizontal bar is still handled when the
        // vertical one failed.
        if (status == PN_SUCCESS)
            status = h;
    }
    return status;
}
