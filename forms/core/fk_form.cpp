/*
 * fk_form.cpp - form records: creation defaults, clean-up, borders, the
 * geometry steps that loading needs, deletion, labels and sequence links.
 */
#include <math.h>
#include <string.h>

#include "fk_window.h"

// Creates and destroys form records and keeps their position and size in step with the screen and
// with the window that shows them. Bounds are inclusive 16-bit client coordinates, so a width is
// x_high - x_low + 1, and frame widths are added only for the system or the screen edges. Resizing
// and moving update the record first, then push it back on screen, then move the window. Window
// messages can run a routine that deletes the form, which is why both take an FkFormRef before
// calling SetWindowPos.
int fk_screen_width(void)
{
    // The cached figure is used only while fk_lib.entered is nonzero; otherwise the system is
    // asked directly.
    return fk_lib.entered ? fk_lib.screen_width : GetSystemMetrics(SM_CXSCREEN);
}

int fk_screen_height(void)
{
    return fk_lib.entered ? fk_lib.screen_height : GetSystemMetrics(SM_CYSCREEN);
}

int fk_min_width(void)
{
    return fk_lib.entered ? fk_lib.min_width : GetSystemMetrics(SM_CXMIN);
}

int fk_min_height(void)
{
    return fk_lib.entered ? fk_lib.min_height : GetSystemMetrics(SM_CYMIN);
}

/* Rounds halves up, as the form geometry wants. */
static int fk_round(double v)
{
    // 2.5 gives 3 and -2.5 gives -2, whereas round() would give -3.
    return fk_clamp_int(floor(v + 0.5));
}

/* A form coordinate worked out in int, kept to what the record holds. */
static int16_t fk_clamp_i16(int v)
{
    return (int16_t)(v < INT16_MIN ? INT16_MIN : v > INT16_MAX ? INT16_MAX : v);
}

// Returns NULL when out of memory. The record is not entered in the registry here, and the exports
// refuse a form the registry does not hold.
Form *fk_form_alloc(int label, PN_NotifyRoutine routine)
{
    Form *f = (Form *)fk_alloc(sizeof(Form));
    if (!f)
        return NULL;
    // The hidden window is shared, so every test for a form's own window has to exclude it.
    f->window = fk_lib.hidden_window;
    f->parent_window = fk_lib.main_window;
    f->label = label;
    f->serial = fk_new_serial();
    f->notification_routine = routine;
    f->background_colour = fk_lib.platform_kind == FK_PLATFORM_WIN95 ? 18 : PN_LT_GREY;
    f->min_width = (int16_t)fk_min_width();
    f->min_height = (int16_t)fk_min_height();
    f->max_width = (int16_t)fk_screen_width();
    f->max_height = (int16_t)fk_screen_height();
    f->next_label = 11;
    f->next_negative_label = -1;
    // All strings start at the shared fk_empty, so readers can use them without a null test.
    f->name = f->title = f->collapsed_title = fk_empty;
    f->collapse_icon_file = f->author_name = f->author_node = fk_empty;
    f->library_version = f->reserved_string = fk_empty;
    return f;
}

void fk_form_free(Form *f)
{
    if (!f)
        return;
    if (f->root) {
        fk_gadget_free(f->root);
        f->root = NULL;
    }
    // Any of these may still be fk_empty, so they go through fk_free_string and not fk_free.
    fk_free_string(f->name);
    fk_free_string(f->library_version);
    fk_free_string(f->reserved_string);
    fk_free_string(f->author_node);
    fk_free_string(f->author_name);
    fk_free_string(f->collapse_icon_file);
    fk_free_string(f->title);
    fk_free_string(f->collapsed_title);
    if (f->description) {
        for (int i = 0; i < f->description_count; i++)
            fk_free_string(f->description[i]);
        fk_free(f->description);
    }
    if (f->parent_link) {
        if (fk_library_steps.free_parent_link)
            fk_library_steps.free_parent_link(f);
        else
            fk_free(f->parent_link);
    }
    if (f->menu) {
        if (fk_library_steps.free_menu_record)
            fk_library_steps.free_menu_record(f);
        else
            fk_free(f->menu);
    }
    if (f->collapse_symbol && fk_library_steps.free_collapse_symbol)
        fk_library_steps.free_collapse_symbol(f);
    // Only the form's own window is destroyed; the shared hidden one must outlive the form.
    if (f->window && f->window != fk_lib.hidden_window && IsWindow(f->window))
        DestroyWindow(f->window);
    fk_free_count++;
    // The record is retired, not freed, so its address is not soon reused and a stale handle
    // cannot match a newer form.
    fk_retire(f, sizeof *f);
}

/* The frame the system draws around the form's window (or the window it
   would be displayed in), so that the client area is the form exactly. */
void fk_border_widths(const Form *form, int *top, int *bottom, int *left, int *right)
{
    DWORD style, ex_style;
    if (fk_form_has_own_window(form)) {
        style = form->window_style;
        ex_style = form->ex_window_style;
    } else {
        fk_form_styles(form, &style, &ex_style);
    }
    fk_frame_widths(style, ex_style, top, bottom, left, right);
}

/* One axis of fk_form_keep_on_screen: the span low..high with a border of
   lead before it and trail after it, on a screen size pixels long.  A span
   pushed back from the far edge takes its original position along. */
static void fk_keep_axis_on_screen(int16_t *low, int16_t *high, int16_t *orig, int lead, int trail, int size)
{
    if (*high + trail > size) {
        // On a 1920 pixel screen with trail 8, a span 1800..1999 gets at = 1920 - 199 - 8 - 1 =
        // 1712 and becomes 1712..1911, its border ending at pixel 1919.
        int at = size + *low - *high - trail - 1;
        if (at < lead)
            at = lead;
        int d = at - *low;
        *low = (int16_t)at;
        *high = fk_clamp_i16(*high + d);
        *orig = *low;
    }
    // The near edge has the last word: a span too long for the screen starts at lead and runs over
    // the far side. high is worked out first because it needs the old low.
    if (*low < lead) {
        *high = fk_clamp_i16(*high + lead - *low);
        *low = (int16_t)lead;
    }
}

void fk_form_keep_on_screen(Form *f)
{
    int top, bottom, left, right;
    fk_border_widths(f, &top, &bottom, &left, &right);
    fk_keep_axis_on_screen(&f->x_low, &f->x_high, &f->orig_x, left, right, fk_screen_width());
    fk_keep_axis_on_screen(&f->y_low, &f->y_high, &f->orig_y, top, bottom, fk_screen_height());
}

int fk_form_has_own_window(const Form *f)
{
    return f->window && f->window != fk_lib.hidden_window && IsWindow(f->window);
}

// Returns 0 if the size, once raised to the minimum, is unchanged, else 1. A 1 does not mean the
// form still exists, so callers check their own FkFormRef.
int fk_form_resize(Form *f, int width, int height)
{
    if (width < fk_min_width())
        width = fk_min_width();
    if (height < fk_min_height())
        height = fk_min_height();
    // The old size is taken before the bounds change, since the gadget scale factors below depend
    // on it.
    int old_w = f->x_high - f->x_low + 1, old_h = f->y_high - f->y_low + 1;
    if (width == old_w && height == old_h)
        return 0;
    f->x_high = fk_clamp_i16(f->x_low + width - 1);
    f->y_high = fk_clamp_i16(f->y_low + height - 1);
    fk_form_keep_on_screen(f);
    if (fk_form_has_own_window(f)) {
        int top, bottom, left, right;
        fk_border_widths(f, &top, &bottom, &left, &right);
        /* The window's messages may run the application. */
        FkFormRef ref = fk_form_ref(f);
        // The record holds the client area, so the frame is added on each side to get the outer
        // window rectangle.
        SetWindowPos(f->window, NULL, f->x_low - left, f->y_low - top, width + left + right,
                     height + top + bottom, SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOZORDER);
        if (!fk_form_alive(&ref))
            return 1;
    }
    if (!(f->attributes & PN_NOT_SCALABLE) && f->root) {
        double fx = old_w ? (double)width / old_w : 1.0;
        double fy = old_h ? (double)height / old_h : 1.0;
        if (fx == 0)
            fx = 1.0;
        if (fy == 0)
            fy = 1.0;
        // Going from 400 to 600 pixels wide scales the gadgets by 1.5 horizontally.
        fk_gadget_scale(f->root, fx, fy);
    }
    return 1;
}

// Sends event 4 only if the size really changed and the form survived the resize.
void fk_form_set_size(Form *f, int width, int height)
{
    FkFormRef ref = fk_form_ref(f);
    if (fk_form_resize(f, width, height) && fk_form_alive(&ref) && f->window_event_routine)
        f->window_event_routine(f->label, 4, f);
}

int fk_form_set_location(Form *f, int x, int y)
{
    if (x == f->x_low && y == f->y_low)
        return PN_SUCCESS;
    // The far corner moves first, while x_low still holds the old position: 10..109 moved to 50
    // gives 149, then x_low becomes 50.
    f->x_high = fk_clamp_i16(f->x_high + x - f->x_low);
    f->y_high = fk_clamp_i16(f->y_high + y - f->y_low);
    f->x_low = fk_clamp_i16(x);
    f->y_low = fk_clamp_i16(y);
    fk_form_keep_on_screen(f);
    if (fk_form_has_own_window(f)) {
        int top, bottom, left, right;
        fk_border_widths(f, &top, &bottom, &left, &right);
        FkFormRef ref = fk_form_ref(f);
        BOOL moved = SetWindowPos(f->window, NULL, f->x_low - left, f->y_low - top, 0, 0,
                                  SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED | SWP_NOCOPYBITS);
        /* The window's messages may have run a routine that deleted it. */
        if (!fk_form_alive(&ref))
            return PN_INVALID_FORM;
        if (!moved)
            return PN_INVALID_VALUE;
    }
    // Stored after the on-screen adjustment, so the original position is where the form really
    // ended up, not where it was asked to go.
    f->orig_x = f->x_low;
    f->orig_y = f->y_low;
    if (f->window_event_routine)
        f->window_event_routine(f->label, 6, f);
    return PN_SUCCESS;
}

// The factor is written even when no downsizing is needed, as 1.0. One factor serves both axes,
// the smaller, so proportions are kept.
int fk_needs_downsizing(const Form *f, int screen_w, int screen_h, double *factor)
{
    int top, bottom, left, right;
    fk_border_widths(f, &top, &bottom, &left, &right);
    int w = f->x_high - f->x_low + 1 + left + right;
    int h = f->y_high - f->y_low + 1 + top + bottom;
    // The 0.98 leaves a small margin: an outer width of 1250 on a 1000 pixel screen gives 980 /
    // 1250 = 0.784.
    double fx = screen_w < w ? screen_w * 0.98 / w : 1.0;
    double fy = screen_h < h ? screen_h * 0.98 / h : 1.0;
    double k = fx < fy ? fx : fy;
    if (factor)
        *factor = k;
    return k < 1.0 ? 1 : 0;
}

/* Scales a freshly loaded form by (a, b): size from the orig size (at least
   the system minimum), location from the orig location. */
void fk_form_scale_on_load(Form *f, double a, double b)
{
    uint32_t saved = f->attributes;
    // Scaling is forced on for this one step, because fk_form_resize skips the gadgets of a form
    // marked PN_NOT_SCALABLE.
    f->attributes &= ~(uint32_t)PN_NOT_SCALABLE;
    int ow = f->orig_width > fk_min_width() ? f->orig_width : fk_min_width();
    int oh = f->orig_height > fk_min_height() ? f->orig_height : fk_min_height();
    int w = fk_round(a * ow), h = fk_round(b * oh);
    f->orig_width = (int16_t)w;
    f->orig_height = (int16_t)h;
    fk_form_set_size(f, w, h);
    fk_form_set_location(f, fk_round(a * f->orig_x), fk_round(b * f->orig_y));
    f->attributes = saved;
}

// Fills in the backward links from the forward ones; a label that matches no gadget is skipped.
static void fk_link_next(Gadget *g, void *arg)
{
    Form *f = (Form *)arg;
    if (g->next_in_sequence > 0) {
        Gadget *next = fk_find_gadget(f, g->next_in_sequence);
        if (next)
            next->prev_in_sequence = g->label;
    }
}

static void fk_link_tab_group(Gadget *g, void *)
{
    if (g->type != PN_GROUP || g->label == 0)
        return;
    GroupExt *m = fk_members(g);
    int n = 0;
    for (int i = 0; i < m->slot_count; i++) {
        if (!m->members[i])
            continue;
        // A single member of another type leaves the whole group unlinked, so this pass must
        // finish before any link is written.
        if (m->members[i]->type != PN_CHECKLIST)
            return;
        n++;
    }
    if (n == 0)
        return;
    /* Walk the filled slots once, linking each member to the one before. */
    Gadget *first = NULL, *prev = NULL;
    for (int i = 0; i < m->slot_count; i++) {
        Gadget *c = m->members[i];
        if (!c)
            continue;
        if (prev) {
            prev->next_in_tab_group = c->label;
            c->prev_in_tab_group = prev->label;
        } else {
            first = c;
        }
        prev = c;
    }
    // Closes the ring: labels 5, 7, 9 link 5 to 7 to 9 and back to 5, and a lone member links to
    // itself.
    prev->next_in_tab_group = first->label;
    first->prev_in_tab_group = prev->label;
}

void fk_link_sequence(Form *f)
{
    fk_walk(f->root, fk_link_next, f);
    fk_walk(f->root, fk_link_tab_group, f);
}

extern "C" int PNf_get_next_label(Form *form, int *label)
{
    if (!fk_registry_contains(form))
        return PN_INVALID_FORM;
    if (!label)
        return PN_INVALID_VALUE;
    *label = fk_next_label(form);
    return PN_SUCCESS;
}

extern "C" int PNf_delete(Form *form)
{
    if (!fk_registry_contains(form))
        return PN_INVALID_FORM;
    /* A routine called from here (the deletion notice, an erase) that deletes
       the form again must not start a second deletion of the same record. */
    if (form->deleting)
        return PN_SUCCESS;
    // Set before the erase and the event, since either may call back into this function.
    form->deleting = 1;
    if (form->displayed)
        fk_form_erase(form);
    if (form->window_event_routine)
        form->window_event_routine(form->label, 5, form);
    // The event above still sees a registered form. From here on its handle is refused, and the
    // hit-testing list drops its entries before the gadgets go.
    fk_registry_remove(form);
    fk_formops_forget_form(form);
    fk_form_free(form);
    return PN_SUCCESS;
}
