/*
 * fk_formops.cpp - the form operations: geometry with its limits, the
 * collapse state, attributes, titles and descriptions, routines, the
 * default button, and hit-testing of gadgets by point and by area.
 */
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "fk_window.h"

// Implements the exported operations on a form: each checks the handle, then its arguments, and
// then reads or changes the record. Geometry changes go on to the resize and move steps of the
// form core, while a change of frame erases the form and displays it again. Erasing, displaying
// and window messages can run a routine that deletes the form, so an FkFormRef is taken before
// them and tested before the record is used again. Point searches share one list of gadgets
// already returned, which has to be cleared of gadgets and forms before these are freed.
#define FK_FOUND_START 20
#define FK_FOUND_GROWTH 10
#define FK_AREA_START 50
#define FK_AREA_GROWTH 50

/* The handle check of the form exports: deleted forms' records keep their
   addresses taken for a long while (fk_retire), so a handle in the registry
   is a live form and never a later one at a freed form's address. */
#define FK_FORM(form)                          \
    do {                                       \
        if (!fk_registry_contains(form))       \
            return PN_INVALID_FORM;            \
    } while (0)

// Checked before a value is narrowed to the record's 16-bit fields, so an export refuses what
// would not fit instead of wrapping it.
static int fk_fits_int16(int v)
{
    return v >= INT16_MIN && v <= INT16_MAX;
}

// No length is passed, so the caller's buffer must hold the text and its terminator. Where a
// matching length export exists, it gives the size needed.
static int fk_copy_out(char *out, const char *text)
{
    if (!out)
        return PN_INVALID_VALUE;
    strcpy(out, text ? text : "");
    return PN_SUCCESS;
}

/* ---- Hit-testing list -------------------------------------------------------
 * Gadgets that PNf_find_by_point has already returned since its last reset,
 * so that repeated calls step through gadgets lying over one another. */

struct FkFound {
    // Lets entries be dropped by form alone, without touching a gadget that may already be gone.
    Form *form;
    // The list code only compares this pointer and does not read through it.
    Gadget *gadget;
};

// One list serves all forms, so a reset through one form also forgets the gadgets returned for the
// others.
static FkFound *fk_found;
static int fk_found_count, fk_found_capacity;

static int fk_found_has(const Gadget *g)
{
    for (int i = 0; i < fk_found_count; i++)
        if (fk_found[i].gadget == g)
            return 1;
    return 0;
}

// Does not look for duplicates; fk_point_search has already passed over gadgets in the list.
static int fk_found_add(Form *f, Gadget *g)
{
    // The list is full, or still empty with both figures 0. The first call asks for FK_FOUND_START
    // slots, later ones for FK_FOUND_GROWTH more.
    if (fk_found_count == fk_found_capacity &&
        fk_grow(&fk_found, &fk_found_capacity, fk_found_count,
                fk_found_capacity ? FK_FOUND_GROWTH : FK_FOUND_START) != PN_SUCCESS)
        return PN_NO_MEMORY;
    fk_found[fk_found_count].form = f;
    fk_found[fk_found_count].gadget = g;
    fk_found_count++;
    return PN_SUCCESS;
}

/* Entries of forms that have gone since (their gadgets with them). */
static void fk_found_prune(void)
{
    // Compacts in place: n never passes i, so no unread entry is overwritten and the order stays.
    // With A, B, C and B gone, C moves to slot 1 and the count becomes 2.
    int n = 0;
    for (int i = 0; i < fk_found_count; i++)
        if (fk_registry_contains(fk_found[i].form))
            fk_found[n++] = fk_found[i];
    fk_found_count = n;
}

// Walk callback that removes one gadget; the second argument is not used.
static void fk_found_drop(Gadget *g, void *)
{
    int n = 0;
    for (int i = 0; i < fk_found_count; i++)
        if (fk_found[i].gadget != g)
            fk_found[n++] = fk_found[i];
    fk_found_count = n;
}

// Drops a gadget and whatever fk_walk reaches below it, so it must run while that tree still
// exists. A stale entry could otherwise make a new gadget at the same address look already
// returned.
void fk_formops_forget(Gadget *g)
{
    if (fk_found_count)
        fk_walk(g, fk_found_drop, NULL);
}

// Matches by pointer and not through the registry, so it works in PNf_delete after the form has
// been unregistered.
void fk_formops_forget_form(Form *f)
{
    int n = 0;
    for (int i = 0; i < fk_found_count; i++)
        if (fk_found[i].form != f)
            fk_found[n++] = fk_found[i];
    fk_found_count = n;
}

// Zeroing the capacity with the pointer lets the list be used again: the next fk_found_add starts
// from nothing.
void fk_formops_release(void)
{
    fk_free(fk_found);
    fk_found = NULL;
    fk_found_count = fk_found_capacity = 0;
}

/* ---- Hit tests ---------------------------------------------------------------- */

/* Is (px, py) within reach r of the segment (x1, y1)-(x2, y2)? */
static int fk_segment_hit(double x1, double y1, double x2, double y2, int px, int py, int r)
{
    double dx = x2 - x1;
    // A vertical segment would divide by zero, so it is treated as a very steep one. For
    // (10,0)-(10,100) m is 10000, and the point (12,50) comes out at a distance of about 1.995.
    if (dx == 0)
        dx += 0.01;
    double m = (y2 - y1) / dx;
    // This is the distance to the endless line through both points, so a hit here still has to
    // pass the bounds below. For (0,0)-(10,0) the point (50,0) has distance 0 but lies far beyond
    // the end.
    double d = fabs(m * px + (y1 - m * x1) - py) / sqrt(m * m + 1);
    if (r < fk_clamp_int(d))
        return 0;
    // The ends may come in either order, so they are sorted before the box is widened by r.
    double lx = x1 < x2 ? x1 : x2, hx = x1 < x2 ? x2 : x1;
    double ly = y1 < y2 ? y1 : y2, hy = y1 < y2 ? y2 : y1;
    if (px >= lx - r && px <= hx + r && py >= ly - r && py <= hy + r)
        return 1;
    if (fabs(px - x1) <= r && fabs(py - y1) <= r)
        return 1;
    return fabs(px - x2) <= r && fabs(py - y2) <= r;
}

// Tests the outline as four segments, so a point well inside the box is no hit.
static int fk_edges_hit(const Gadget *g, int px, int py, int r)
{
    double xl = g->x_low, yl = g->y_low, xh = g->x_high, yh = g->y_high;
    return fk_segment_hit(xl, yl, xh, yl, px, py, r) ||   /* top */
           fk_segment_hit(xh, yl, xh, yh, px, py, r) ||   /* right */
           fk_segment_hit(xl, yl, xl, yh, px, py, r) ||   /* left */
           fk_segment_hit(xl, yh, xh, yh, px, py, r);     /* bottom */
}

static int fk_gadget_hit(const Gadget *g, int px, int py, int t)
{
    if (g->type == PN_LINE)
        return fk_segment_hit(g->x_low, g->y_low, g->x_high, g->y_high, px, py, t);
    // With bit 0x2 of text_style clear only the outline counts; with it set the rectangle falls
    // through to the whole-box test below.
    if (g->type == PN_RECT && !(g->text_style & 0x2))
        return fk_edges_hit(g, px, py, t);
    // A bezel is also hit on its edges only, but with two pixels more reach than the caller's
    // tolerance.
    if (g->type == PN_BEZEL)
        return fk_edges_hit(g, px, py, t + 2);
    /* Coordinates truncated to whole pixels, in a range where adding the
       tolerance cannot overflow. */
    long long xl = fk_clamp_int(g->x_low), xh = fk_clamp_int(g->x_high);
    long long yl = fk_clamp_int(g->y_low), yh = fk_clamp_int(g->y_high);
    // With tolerance 1, a gadget spanning 10..50 is hit from 9 to 51.
    return px >= xl - t && px <= xh + t && py >= yl - t && py <= yh + t;
}

// Depth-first search in slot order for the first gadget that is hit and not yet in the list.
// Groups are searched but are never the result themselves.
static Gadget *fk_point_search(Gadget *group, int x, int y, int t)
{
    GroupExt *m = fk_members(group);
    // A gadget without member data has nothing to search, so the caller reports that no gadget was
    // found.
    if (!m)
        return NULL;
    for (int i = 0; i < m->slot_count; i++) {
        Gadget *g = m->members[i];
        if (!g)
            continue;
        if (g->type == PN_GROUP) {
            Gadget *hit = fk_point_search(g, x, y, t);
            // No hit in a nested group does not end the search; the remaining slots of this group
            // are still tried.
            if (hit)
                return hit;
            continue;
        }
        if (fk_gadget_hit(g, x, y, t) && !fk_found_has(g))
            return g;
    }
    return NULL;
}

// Collects labels across the recursion. On success the array passes to the caller of
// PNf_find_by_area; on failure that function frees it.
struct FkLabelList {
    int *labels;
    int count, capacity;
    // Set when the array cannot grow; it stops the loops at every level of the recursion.
    int failed;
};

// Adds the labels of gadgets inside the area, including those in nested groups. The corners are
// not sorted, so x1 and y1 must be the lower ones.
static void fk_area_collect(Gadget *group, int x1, int y1, int x2, int y2, FkLabelList *out)
{
    GroupExt *m = fk_members(group);
    for (int i = 0; i < m->slot_count && !out->failed; i++) {
        Gadget *g = m->members[i];
        if (!g)
            continue;
        if (g->type == PN_GROUP) {
            fk_area_collect(g, x1, y1, x2, y2, out);
            continue;
        }
        // The gadget must lie wholly inside, edges included: for x from 0 to 100, one spanning
        // 90..110 is left out.
        if (!(g->x_low >= x1 && g->x_high <= x2 && g->y_low >= y1 && g->y_high <= y2))
            continue;
        if (out->count == out->capacity &&
            fk_grow(&out->labels, &out->capacity, out->count, out->capacity ? FK_AREA_GROWTH : FK_AREA_START) !=
                PN_SUCCESS) {
            out->failed = 1;
            return;
        }
        out->labels[out->count++] = g->label;
    }
}

/* ---- Exports: reset, attributes, scaling, resizing ------------------------------ */

extern "C" int PNf_reset(Form *form)
{
    FK_FORM(form);
    return PNg_reset(form, 0);
}

extern "C" int PNf_get_attr(Form *form, int *attr)
{
    FK_FORM(form);
    if (!attr)
        return PN_INVALID_VALUE;
    *attr = (int)form->attributes;
    return PN_SUCCESS;
}

extern "C" int PNf_cvrt_to_perm_win(Form *form)
{
    FK_FORM(form);
    form->attributes &= ~(uint32_t)PN_TEMPORARY_WINDOW;
    return PN_SUCCESS;
}

// Replaces the whole attribute word, so any flag not passed in is cleared. The window is not
// remade here.
extern "C" int PNf_set_attr(Form *form, int attr)
{
    FK_FORM(form);
    uint32_t a = (uint32_t)attr;
    // PN_SAVE_RESTORE implies the other two flags, so they are stored even if the caller left them
    // out.
    if (a & PN_SAVE_RESTORE)
        a |= PN_SAVE_UNDER | PN_TEMPORARY_WINDOW;
    if (!(a & PN_TEMPORARY_WINDOW) && (form->attributes & PN_TEMPORARY_WINDOW))
        PNf_cvrt_to_perm_win(form);
    form->attributes = a;
    return PN_SUCCESS;
}

extern "C" int PNf_set_scaling_on(Form *form)
{
    FK_FORM(form);
    form->attributes &= ~(uint32_t)PN_NOT_SCALABLE;
    return PN_SUCCESS;
}

extern "C" int PNf_set_scaling_off(Form *form)
{
    FK_FORM(form);
    form->attributes |= PN_NOT_SCALABLE;
    return PN_SUCCESS;
}

// The stored flag has the opposite sense, so the answer is inverted.
extern "C" int PNf_get_scaling(Form *form, int *scalable)
{
    FK_FORM(form);
    if (!scalable)
        return PN_INVALID_VALUE;
    *scalable = (form->attributes & PN_NOT_SCALABLE) ? 0 : 1;
    return PN_SUCCESS;
}

// Reads the style from the live window and not from the record, so it tells which frame is in
// place now.
static int fk_has_dialog_frame(const Form *f)
{
    if (!fk_form_has_own_window(f))
        return 0;
    return (GetWindowLongA(f->window, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME) != 0;
}

/* Erases a displayed form and shows it again, so that its window is made
   with the frame the attributes now ask for. */
static int fk_redisplay(Form *f)
{
    if (!f->displayed)
        return PN_FORM_NOT_DISPLAYED;
    // Taken before the erase, because the form may be deleted while it runs and must then not be
    // displayed.
    FkFormRef ref = fk_form_ref(f);
    fk_form_erase(f);
    if (!fk_form_alive(&ref))
        return PN_INVALID_FORM;
    return fk_form_display(f);
}

extern "C" int PNf_set_resize_off(Form *form)
{
    FK_FORM(form);
    if (fk_has_dialog_frame(form))
        return PN_SUCCESS;
    // Set before the redisplay, which builds the frame from it. A hidden form keeps the flag
    // although PN_FORM_NOT_DISPLAYED is returned.
    form->attributes |= PN_NOT_RESIZABLE;
    return fk_redisplay(form);
}

extern "C" int PNf_set_resize_on(Form *form)
{
    FK_FORM(form);
    /* A form that is not shown has no frame to change: the attribute alone
       says how its window will be made. */
    if (!form->displayed) {
        form->attributes &= ~(uint32_t)PN_NOT_RESIZABLE;
        return PN_FORM_NOT_DISPLAYED;
    }
    // No dialog frame means the window can already be resized, so the flicker of a redisplay is
    // avoided.
    if (!fk_has_dialog_frame(form))
        return PN_SUCCESS;
    form->attributes &= ~(uint32_t)PN_NOT_RESIZABLE;
    return fk_redisplay(form);
}

/* ---- Exports: geometry ------------------------------------------------------------ */

extern "C" int PNf_get_location(Form *form, int *x, int *y)
{
    FK_FORM(form);
    if (!x || !y)
        return PN_INVALID_VALUE;
    *x = form->x_low;
    *y = form->y_low;
    return PN_SUCCESS;
}

// Refuses a move that would take either corner out of range. A form 100 pixels wide cannot go to x
// = 32700, as its far edge would be 32700 + 99 = 32799. The near corner is tested first, so the
// sums stay well within int.
extern "C" int PNf_set_location(Form *form, int x, int y)
{
    FK_FORM(form);
    /* The far corner is kept in 16 bits too. */
    if (!fk_fits_int16(x) || !fk_fits_int16(y) || !fk_fits_int16(x + form->x_high - form->x_low) ||
        !fk_fits_int16(y + form->y_high - form->y_low))
        return PN_INVALID_VALUE;
    return fk_form_set_location(form, x, y);
}

// Both bounds belong to the form, hence the 1 added: 10..109 is 100 pixels wide.
extern "C" int PNf_get_size(Form *form, int *width, int *height)
{
    FK_FORM(form);
    if (!width || !height)
        return PN_INVALID_VALUE;
    *width = form->x_high - form->x_low + 1;
    *height = form->y_high - form->y_low + 1;
    return PN_SUCCESS;
}

extern "C" int PNf_set_size(Form *form, int width, int height)
{
    FK_FORM(form);
    // Tested before the sums below, so that adding a large width cannot overflow int. Small and
    // negative sizes are accepted and raised to the minimum.
    if (width > INT16_MAX || height > INT16_MAX)
        return PN_INVALID_VALUE;
    int w = width > fk_lib.min_width ? width : fk_lib.min_width;
    int h = height > fk_lib.min_height ? height : fk_lib.min_height;
    if (!fk_fits_int16(form->x_low + w - 1) || !fk_fits_int16(form->y_low + h - 1))
        return PN_INVALID_VALUE;
    // The raised size is compared, so asking for less than the minimum on a form already at it
    // does nothing and sends no event.
    if (w == form->x_high - form->x_low + 1 && h == form->y_high - form->y_low + 1)
        return PN_SUCCESS;
    /* Gadgets are rescaled out of sight and shown again at their new size. */
    int redo = form->displayed && !(form->attributes & PN_NOT_SCALABLE);
    /* Erasing, resizing and displaying may each run a routine that deletes
       the form. */
    FkFormRef ref = fk_form_ref(form);
    if (redo) {
        fk_form_erase(form);
        if (!fk_form_alive(&ref))
            return PN_INVALID_FORM;
    }
    // fk_form_resize is used and not fk_form_set_size, which would send event 4 before the form is
    // shown again.
    fk_form_resize(form, width, height);
    if (!fk_form_alive(&ref))
        return PN_INVALID_FORM;
    int status = redo ? fk_form_display(form) : PN_SUCCESS;
    /* The application hears of the new size once the form shows it. */
    if (fk_form_alive(&ref))
        fk_window_event(form, 4);
    return status;
}

extern "C" int PNf_get_orig_location(Form *form, int *x, int *y)
{
    FK_FORM(form);
    if (!x || !y)
        return PN_INVALID_VALUE;
    *x = form->orig_x;
    *y = form->orig_y;
    return PN_SUCCESS;
}

// Only records the values; the form itself does not move.
extern "C" int PNf_set_orig_location(Form *form, int x, int y)
{
    FK_FORM(form);
    if (!fk_fits_int16(x) || !fk_fits_int16(y))
        return PN_INVALID_VALUE;
    form->orig_x = (int16_t)x;
    form->orig_y = (int16_t)y;
    return PN_SUCCESS;
}

extern "C" int PNf_get_orig_size(Form *form, int *width, int *height)
{
    FK_FORM(form);
    if (!width || !height)
        return PN_INVALID_VALUE;
    *width = form->orig_width;
    *height = form->orig_height;
    return PN_SUCCESS;
}

extern "C" int PNf_set_orig_size(Form *form, int width, int height)
{
    FK_FORM(form);
    if (!fk_fits_int16(width) || !fk_fits_int16(height))
        return PN_INVALID_VALUE;
    form->orig_width = (int16_t)width;
    form->orig_height = (int16_t)height;
    return PN_SUCCESS;
}

extern "C" int PNf_get_min_size(Form *form, int *width, int *height)
{
    FK_FORM(form);
    if (!width || !height)
        return PN_INVALID_VALUE;
    *width = form->min_width;
    *height = form->min_height;
    return PN_SUCCESS;
}

// The new limits are stored in any case, but only a displayed form that is now too small is
// resized at once, and then the status is that of PNf_set_size.
extern "C" int PNf_set_min_size(Form *form, int width, int height)
{
    FK_FORM(form);
    if (!fk_fits_int16(width) || !fk_fits_int16(height))
        return PN_INVALID_VALUE;
    form->min_width = (int16_t)width;
    form->min_height = (int16_t)height;
    int w = form->x_high - form->x_low + 1, h = form->y_high - form->y_low + 1;
    if (form->displayed && (w < width || h < height))
        return PNf_set_size(form, width, height);
    return PN_SUCCESS;
}

extern "C" int PNf_get_max_size(Form *form, int *width, int *height)
{
    FK_FORM(form);
    if (!width || !height)
        return PN_INVALID_VALUE;
    *width = form->max_width;
    *height = form->max_height;
    return PN_SUCCESS;
}

// The counterpart of PNf_set_min_size: a displayed form larger than the new limits is resized, a
// hidden one is left as it is.
extern "C" int PNf_set_max_size(Form *form, int width, int height)
{
    FK_FORM(form);
    if (!fk_fits_int16(width) || !fk_fits_int16(height))
        return PN_INVALID_VALUE;
    form->max_width = (int16_t)width;
    form->max_height = (int16_t)height;
    int w = form->x_high - form->x_low + 1, h = form->y_high - form->y_low + 1;
    if (form->displayed && (w > width || h > height))
        return PNf_set_size(form, width, height);
    return PN_SUCCESS;
}

extern "C" int PNf_get_border_widths(Form *form, int *top, int *bottom, int *left, int *right)
{
    FK_FORM(form);
    if (!top || !bottom || !left || !right)
        return PN_INVALID_VALUE;
    fk_border_widths(form, top, bottom, left, right);
    return PN_SUCCESS;
}

/* ---- Exports: collapse state ------------------------------------------------------- */

extern "C" int PNf_collapse(Form *form)
{
    FK_FORM(form);
    // Event 0 is sent only if this call minimised the window, not when just the state was
    // recorded.
    int minimised_here = 0;
    if (!(form->window_state & 1) && fk_form_has_own_window(form) && IsWindowVisible(form->window) &&
        !IsIconic(form->window)) {
        /* The window's messages may run a routine that deletes the form. */
        FkFormRef ref = fk_form_ref(form);
        // CloseWindow minimises the window; it does not destroy it.
        BOOL done = CloseWindow(form->window);
        if (!fk_form_alive(&ref))
            return PN_INVALID_FORM;
        if (!done)
            return PN_INVALID_VALUE;
        minimised_here = 1;
    }
    // Reached also without a visible window: the flags then only record the collapsed state.
    form->attributes |= PN_DISPLAY_COLLAPSED;
    form->window_state |= 1;
    if (minimised_here)
        fk_window_event(form, 0);
    return PN_SUCCESS;
}

extern "C" int PNf_uncollapse(Form *form)
{
    FK_FORM(form);
    int restored_here = 0;
    if ((form->attributes & PN_DISPLAY_COLLAPSED) && fk_form_has_own_window(form) && IsWindowVisible(form->window) &&
        IsIconic(form->window)) {
        FkFormRef ref = fk_form_ref(form);
        BOOL done = TRUE;
        // Bit 2 of window_state chooses a maximised window over the normal size. The result of
        // ShowWindow tells whether the window was visible before, not whether the call worked, so
        // done stays TRUE on this path.
        if (form->window_state & 2)
            ShowWindow(form->window, SW_SHOWMAXIMIZED);
        else
            done = OpenIcon(form->window);
        if (!fk_form_alive(&ref))
            return PN_INVALID_FORM;
        if (!done)
            return PN_INVALID_VALUE;
        restored_here = 1;
    }
    form->attributes &= ~(uint32_t)PN_DISPLAY_COLLAPSED;
    // Clears bit 1 only: a state of 3 becomes 2, so the choice made above is kept.
    form->window_state &= (uint8_t)~1u;
    if (restored_here)
        fk_window_event(form, 1);
    return PN_SUCCESS;
}

// Answers from the attribute and not from the window, so it also works for a form that is not
// shown.
extern "C" int PNf_is_collapsed(Form *form, int *collapsed)
{
    FK_FORM(form);
    if (!collapsed)
        return PN_INVALID_VALUE;
    *collapsed = (form->attributes & PN_DISPLAY_COLLAPSED) ? 1 : 0;
    return PN_SUCCESS;
}

extern "C" int PNf_get_collapse_location(Form *form, int *x, int *y)
{
    FK_FORM(form);
    if (!x || !y)
        return PN_INVALID_VALUE;
    *x = form->collapse_icon_x;
    *y = form->collapse_icon_y;
    return PN_SUCCESS;
}

extern "C" int PNf_set_collapse_location(Form *form, int x, int y)
{
    FK_FORM(form);
    if (!fk_fits_int16(x) || !fk_fits_int16(y))
        return PN_INVALID_VALUE;
    form->collapse_icon_x = (int16_t)x;
    form->collapse_icon_y = (int16_t)y;
    return PN_SUCCESS;
}

extern "C" int PNf_get_collapse_symbol(Form *form, char *file_name, int *index)
{
    FK_FORM(form);
    if (!file_name || !index)
        return PN_INVALID_VALUE;
    strcpy(file_name, form->collapse_icon_file);
    *index = form->collapse_icon_index;
    return PN_SUCCESS;
}

extern "C" int PNf_set_collapse_symbol(Form *form, const char *file_name, int index)
{
    FK_FORM(form);
    // The index is stored in one byte.
    if (index < 0 || index > 255)
        return PN_INVALID_VALUE;
    // The old symbol is released while the record still holds the file name and index it was set
    // with.
    if (form->collapse_symbol && fk_library_steps.free_collapse_symbol)
        fk_library_steps.free_collapse_symbol(form);
    if (fk_set_string(&form->collapse_icon_file, file_name) != PN_SUCCESS)
        return PN_NO_MEMORY;
    form->collapse_icon_index = (uint8_t)index;
    // The empty name and the index are already stored at this point, although the status says that
    // no file was found.
    if (!form->collapse_icon_file[0])
        return PN_SYMBOL_FILE_NOT_FOUND;
    if (fk_library_steps.load_collapse_symbol)
        return fk_library_steps.load_collapse_symbol(form);
    /* Until symbols can be loaded, at least say whether the file is there. */
    size_t n = strlen(form->collapse_icon_file) + FK_PATH_ENTRY + 16;
    // Scratch space for the path that is found; only the status of the search is kept.
    char *path = (char *)fk_alloc(n);
    if (!path)
        return PN_NO_MEMORY;
    int status = fk_find_symbol_file(form->collapse_icon_file, path);
    fk_free(path);
    return status;
}

/* ---- Exports: titles and descriptions ----------------------------------------------- */

extern "C" int PNf_SetTitlebarText(Form *form, const char *text)
{
    FK_FORM(form);
    if (fk_set_string(&form->title, text) != PN_SUCCESS)
        return PN_NO_MEMORY;
    // Without a window of its own the form just keeps the text; the shared hidden window must not
    // be retitled.
    if (fk_form_has_own_window(form))
        SetWindowTextA(form->window, form->title);
    return PN_SUCCESS;
}

extern "C" int PNf_GetTitlebarText(Form *form, char *text)
{
    FK_FORM(form);
    return fk_copy_out(text, form->title);
}

// Counts the terminator, so "Main" gives 5 and an empty title gives 1.
extern "C" int PNf_GetTitlebarTextLen(Form *form, int *length)
{
    FK_FORM(form);
    if (!length)
        return PN_INVALID_VALUE;
    *length = (int)strlen(form->title) + 1;
    return PN_SUCCESS;
}

extern "C" int PNf_set_collapsed_title(Form *form, const char *text)
{
    FK_FORM(form);
    if (fk_set_string(&form->collapsed_title, text) != PN_SUCCESS)
        return PN_NO_MEMORY;
    // The collapsed title shows only while the window is an icon; otherwise it is stored without
    // touching the title bar.
    if (fk_form_has_own_window(form) && IsIconic(form->window))
        SetWindowTextA(form->window, form->collapsed_title);
    return PN_SUCCESS;
}

extern "C" int PNf_get_collapsed_title(Form *form, char *text)
{
    FK_FORM(form);
    return fk_copy_out(text, form->collapsed_title);
}

// Unlike the title bar length, an empty text gives 0 and not 1; "Main" still gives 5.
extern "C" int PNf_get_collapsed_title_len(Form *form, int *length)
{
    FK_FORM(form);
    if (!length)
        return PN_INVALID_VALUE;
    *length = form->collapsed_title[0] ? (int)strlen(form->collapsed_title) + 1 : 0;
    return PN_SUCCESS;
}

extern "C" int PNf_get_num_description_rows(Form *form, int *count)
{
    FK_FORM(form);
    if (!count)
        return PN_INVALID_VALUE;
    *count = form->description_count;
    return PN_SUCCESS;
}

extern "C" int PNf_get_description(Form *form, int index, char *text)
{
    FK_FORM(form);
    if (index < 0 || index >= form->description_count)
        return PN_INVALID_ROW;
    return fk_copy_out(text, form->description[index]);
}

extern "C" int PNf_get_description_len(Form *form, int index, int *length)
{
    FK_FORM(form);
    if (index < 0 || index >= form->description_count)
        return PN_INVALID_ROW;
    if (!length)
        return PN_INVALID_VALUE;
    *length = (int)strlen(form->description[index]) + 1;
    return PN_SUCCESS;
}

// Replaces one line, or lengthens the description when index lies past its end.
extern "C" int PNf_set_description(Form *form, int index, const char *text)
{
    FK_FORM(form);
    /* The line count is kept in 16 bits. */
    if (index < 0 || index >= INT16_MAX)
        return PN_INVALID_ROW;
    // Copied before anything changes, so running out of memory leaves the description as it was,
    // and text may even point at the line being replaced.
    char *copy = fk_strdup(text);
    if (!copy)
        return PN_NO_MEMORY;
    if (index >= form->description_count) {
        char **lines = (char **)fk_alloc_array((size_t)index + 1, sizeof(char *));
        if (!lines) {
            fk_free_string(copy);
            return PN_NO_MEMORY;
        }
        // Existing lines move over by pointer and new ones start at fk_empty. With 2 lines and
        // index 4 there are then 5, of which 2 and 3 stay empty.
        for (int i = 0; i <= index; i++)
            lines[i] = i < form->description_count ? form->description[i] : fk_empty;
        // Frees the old array only; its strings now belong to the new one.
        fk_free(form->description);
        form->description = lines;
        form->description_count = (int16_t)(index + 1);
    }
    // This is either the old line or the fk_empty just put there, so fk_free_string has to be
    // used.
    fk_free_string(form->description[index]);
    form->description[index] = copy;
    return PN_SUCCESS;
}

/* ---- Exports: plain accessors -------------------------------------------------------- */

extern "C" int PNf_get_label(Form *form, int *label)
{
    FK_FORM(form);
    if (!label)
        return PN_INVALID_VALUE;
    *label = form->label;
    return PN_SUCCESS;
}

// The label is not checked against other forms. It is the value later handed to the window event
// routine.
extern "C" int PNf_set_label(Form *form, int label)
{
    FK_FORM(form);
    form->label = label;
    return PN_SUCCESS;
}

extern "C" int PNf_get_user_pointer(Form *form, void **pointer)
{
    FK_FORM(form);
    if (!pointer)
        return PN_INVALID_VALUE;
    *pointer = (void *)form->user_pointer;
    return PN_SUCCESS;
}

// Kept as an integer and handed back unchanged; the form does not free what it points to.
extern "C" int PNf_set_user_pointer(Form *form, void *pointer)
{
    FK_FORM(form);
    form->user_pointer = (intptr_t)pointer;
    return PN_SUCCESS;
}

extern "C" int PNf_get_name(Form *form, char *name)
{
    FK_FORM(form);
    return fk_copy_out(name, form->name);
}

extern "C" int PNf_get_color(Form *form, int *color)
{
    FK_FORM(form);
    if (!color)
        return PN_INVALID_VALUE;
    *color = form->background_colour;
    return PN_SUCCESS;
}

// Any value is stored, and nothing is repainted here.
extern "C" int PNf_set_color(Form *form, int color)
{
    FK_FORM(form);
    form->background_colour = color;
    return PN_SUCCESS;
}

extern "C" int PNf_get_screen(Form *form, int *screen)
{
    FK_FORM(form);
    if (!screen)
        return PN_INVALID_VALUE;
    *screen = 0;
    return PN_SUCCESS;
}

// The number is accepted and ignored, in keeping with PNf_get_screen, which always reports 0.
extern "C" int PNf_set_screen(Form *form, int)
{
    FK_FORM(form);
    return PN_SUCCESS;
}

// Only records the level, and only for a displayed form with a window of its own.
extern "C" int PNf_set_window_level(Form *form, int level)
{
    FK_FORM(form);
    if (!fk_form_has_own_window(form) || !form->displayed)
        return PN_NO_WINDOW;
    form->window_level = level;
    return PN_SUCCESS;
}

// fk_form_alloc sets window to the shared hidden one, so a handle returned here is no proof that
// the form is displayed.
extern "C" int PNf_get_window(Form *form, void **window)
{
    FK_FORM(form);
    if (!window)
        return PN_INVALID_VALUE;
    if (!form->window)
        return PN_FORM_NOT_DISPLAYED;
    *window = form->window;
    return PN_SUCCESS;
}

// Needs both a live window of the form's own and the displayed flag.
extern "C" int PNf_is_displayed(Form *form, int *displayed)
{
    FK_FORM(form);
    if (!displayed)
        return PN_INVALID_VALUE;
    *displayed = (fk_form_has_own_window(form) && form->displayed) ? 1 : 0;
    return PN_SUCCESS;
}

extern "C" int PNf_set_seq_on(Form *form)
{
    FK_FORM(form);
    form->sequencing_off = 0;
    return PN_SUCCESS;
}

extern "C" int PNf_set_seq_off(Form *form)
{
    FK_FORM(form);
    form->sequencing_off = 1;
    return PN_SUCCESS;
}

extern "C" int PNf_get_seq(Form *form, int *on)
{
    FK_FORM(form);
    if (!on)
        return PN_INVALID_VALUE;
    *on = form->sequencing_off ? 0 : 1;
    return PN_SUCCESS;
}

extern "C" int PNf_get_start_seq(Form *form, int *label)
{
    FK_FORM(form);
    if (!label)
        return PN_INVALID_VALUE;
    *label = form->start_gadget;
    return PN_SUCCESS;
}

extern "C" int PNf_set_start_seq(Form *form, int label)
{
    FK_FORM(form);
    // Stored before the lookup, so the label is kept even when PN_NO_SUCH_GADGET is returned.
    form->start_gadget = label;
    return fk_find_gadget(form, label) ? PN_SUCCESS : PN_NO_SUCH_GADGET;
}

/* ---- Exports: default button ---------------------------------------------------------- */

extern "C" int PNf_SetDefaultButton(Form *form, int label)
{
    FK_FORM(form);
    Gadget *g = fk_find_gadget(form, label);
    if (!g)
        return PN_NO_SUCH_GADGET;
    if (g->type != PN_BUTTON)
        return PN_WRONG_GADGET_TYPE;
    // The button becomes the default, the current default and the focus together. These are plain
    // pointers into the gadget tree, so they must not outlive the button.
    form->default_button = form->focus_gadget = form->current_default_button = g;
    return PN_SUCCESS;
}

// Reports the current default button, not the one held in default_button. Without one, the label
// is set to -1 as well as the status returned.
extern "C" int PNf_GetDefaultButton(Form *form, int *label)
{
    FK_FORM(form);
    if (!label)
        return PN_INVALID_VALUE;
    if (!form->current_default_button) {
        *label = -1;
        return PN_NO_SUCH_GADGET;
    }
    *label = form->current_default_button->label;
    return PN_SUCCESS;
}

/* ---- Exports: hit-testing -------------------------------------------------------------- */

extern "C" int PNf_find_by_point(Form *form, int group_label, int x, int y, int tolerance, int *label, int reset)
{
    FK_FORM(form);
    if (!label)
        return PN_INVALID_VALUE;
    Gadget *group = fk_find_gadget(form, group_label);
    if (!group)
        return PN_NO_SUCH_GROUP;
    // Without a reset, repeated calls step through overlapping gadgets: with 11 and 12 at the
    // point, the calls give 11, then 12, then PN_NO_SUCH_GADGET.
    if (reset > 0)
        fk_found_count = 0;
    // Run before the search, so entries left by forms no longer registered cannot hide a gadget.
    fk_found_prune();
    Gadget *hit = fk_point_search(group, x, y, tolerance);
    if (!hit)
        return PN_NO_SUCH_GADGET;
    // Remembered before the label is written, so on PN_NO_MEMORY the caller's label is untouched.
    if (fk_found_add(form, hit) != PN_SUCCESS)
        return PN_NO_MEMORY;
    *label = hit->label;
    return PN_SUCCESS;
}

extern "C" int PNf_find_gadget(Form *form, int group_label, int x, int y, int *label)
{
    // Resets the shared list each time, so it always finds the first gadget, but it also restarts
    // any stepping under way with PNf_find_by_point.
    return PNf_find_by_point(form, group_label, x, y, 1, label, 1);
}

extern "C" int PNf_find_by_area(Form *form, int group_label, int x1, int y1, int x2, int y2, int *count,
                                int **labels)
{
    FK_FORM(form);
    if (!count || !labels)
        return PN_INVALID_VALUE;
    Gadget *group = fk_find_gadget(form, group_label);
    // A label that does not exist and a gadget that is not a group get different statuses.
    if (!group)
        return PN_NO_SUCH_GADGET;
    if (group->type != PN_GROUP)
        return PN_NO_SUCH_GROUP;
    *count = 0;
    FkLabelList found = {NULL, 0, 0, 0};
    fk_area_collect(group, x1, y1, x2, y2, &found);
    if (found.failed) {
        fk_free(found.labels);
        return PN_NO_MEMORY;
    }
    // With nothing found the call still succeeds, with a count of 0 and labels left unset, so the
    // caller must look at the count first. Otherwise the array now belongs to the caller.
    if (found.count) {
        *count = found.count;
        *labels = found.labels;
    }
    return PN_SUCCESS;
}

/* ---- Exports: routines ------------------------------------------------------------------ */

#define FK_ROUTINE_PAIR(set_name, get_name, field, type)    \
    extern "C" int set_name(Form *form, type routine)       \
    {                                                       \
        FK_FORM(form);                                      \
        form->field = routine;                              \
        return PN_SUCCESS;                                  \
    }                                                       \
    extern "C" int get_name(Form *form, type *routine)      \
    {                                                       \
        FK_FORM(form);                                      \
        if (!routine)                                       \
            return PN_INVALID_VALUE;                        \
        *routine = form->field;                             \
        return PN_SUCCESS;                                  \
    }

// Each line makes a setter and a getter for one field. The setter accepts NULL, which removes the
// routine, so code that calls one has to test the field first.
FK_ROUTINE_PAIR(PNf_set_notification_routine, PNf_get_notification_routine, notification_routine,
                PN_NotifyRoutine)
FK_ROUTINE_PAIR(PNf_set_initial_notification_routine, PNf_get_initial_notification_routine,
                initial_notification_routine, PN_NotifyRoutine)
FK_ROUTINE_PAIR(PNf_set_button_intercept_routine, PNf_get_button_intercept_routine, button_intercept_routine,
                PN_Routine)
FK_ROUTINE_PAIR(PNf_set_button_event_routine, PNf_get_button_event_routine, button_event_routine, PN_Routine)
FK_ROUTINE_PAIR(PNf_set_window_event_routine, PNf_get_window_event_routine, window_event_routine,
                PN_WindowEventRoutine)

extern "C" int PNf_set_window_icon_routine(Form *form, PN_Routine routine)
{
    FK_FORM(form);
    form->window_icon_routine = routine;
    return PN_SUCCESS;
}
