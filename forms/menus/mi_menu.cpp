/*
 * mi_menu.cpp - the menu interface: making a form into a bar, panel or
 * pocket menu, the notification routines that give each kind its
 * behaviour, nested palettes of a panel, and the MI_ and PNbtn_ menu
 * exports.
 *
 * Every routine here may run the application (through a redraw, a
 * notification or the command routine), which may delete the menu or its
 * buttons: what is used again afterwards is looked up again.
 */
#include "mi_internal.h"

#include <math.h>

MiState mi_state;

int mi_kind_of(Form *form)
{
    return form && form->menu ? form->menu->kind : -1;
}

void mi_free_menu_record(Form *f)
{
    fk_free(f->menu);
    f->menu = NULL;
}

static void mi_no_routine(int, int, double, Form *) {}
static void mi_no_icon(void) {}

/* ---- Palette links and selection cells --------------------------------------- */

static MiPaletteLink *mi_link(Gadget *g)
{
    if (!g || g->type != PN_BUTTON)
        return NULL;
    return (MiPaletteLink *)fk_ext<ButtonExt>(g)->palette_link;
}

static void mi_cell_drop(MiSelectionCell *cell)
{
    if (cell && --cell->users <= 0)
        fk_free(cell);
}

void mi_palette_link_free(Gadget *g)
{
    ButtonExt *b = fk_ext<ButtonExt>(g);
    MiPaletteLink *link = (MiPaletteLink *)b->palette_link;
    if (!link)
        return;
    mi_cell_drop(link->cell);
    fk_free(link);
    b->palette_link = NULL;
}

/* The link of button g, made (without a cell) when it has none; NULL when
   memory runs out. */
static MiPaletteLink *mi_link_made(Gadget *g)
{
    ButtonExt *b = fk_ext<ButtonExt>(g);
    if (!b->palette_link)
        b->palette_link = fk_alloc(sizeof(MiPaletteLink));
    return (MiPaletteLink *)b->palette_link;
}

/* Gives every button among the direct members of group one new selection
   cell, their palette level. */
static void mi_make_level(Gadget *group)
{
    MiSelectionCell *cell = (MiSelectionCell *)fk_alloc(sizeof *cell);
    if (!cell)
        return;
    cell->users = 1;   /* held while the level is made */
    GroupExt *m = fk_members(group);
    for (int i = 0; i < m->slot_count; i++) {
        Gadget *b = m->members[i];
        if (!b || b->type != PN_BUTTON)
            continue;
        MiPaletteLink *link = mi_link_made(b);
        if (!link)
            continue;
        mi_cell_drop(link->cell);
        link->cell = cell;
        cell->users++;
    }
    mi_cell_drop(cell);
}

/* The button that the selection cell of group's level holds, found through
   the link of the group's first member; NULL when none. */
static Gadget *mi_level_selected(Gadget *group)
{
    GroupExt *m = fk_members(group);
    Gadget *first = NULL;
    for (int i = 0; m && i < m->slot_count && !first; i++)
        first = m->members[i];
    MiPaletteLink *link = mi_link(first);
    if (!link || !link->cell || !link->cell->has_selected)
        return NULL;
    return fk_gadget_again(&link->cell->selected);
}

static Gadget *mi_first_member(Gadget *group)
{
    GroupExt *m = fk_members(group);
    for (int i = 0; m && i < m->slot_count; i++)
        if (m->members[i])
            return m->members[i];
    return NULL;
}

/* The palette group loaded for button b, NULL when none (or deleted). */
static Gadget *mi_palette_of(Gadget *b)
{
    MiPaletteLink *link = mi_link(b);
    if (!link || !link->has_palette)
        return NULL;
    Gadget *g = fk_gadget_again(&link->palette);
    return g && g->type == PN_GROUP ? g : NULL;
}

/* ---- Values ------------------------------------------------------------------------ */

/* The set-value step for g; returns g again, NULL when it has gone. */
static Gadget *mi_set_value(Gadget *g, double v)
{
    FkGadgetRef ref = fk_gadget_ref(g);
    PNg_set_value(g->form, g->label, v);
    return fk_gadget_again(&ref);
}

static void mi_set_menu_status(Gadget *group)
{
    GroupExt *m = fk_members(group);
    for (int i = 0; i < m->slot_count; i++)
        if (m->members[i] && m->members[i]->type == PN_BUTTON)
            fk_ext<ButtonExt>(m->members[i])->menu_status = 1;
}

/* How far a panel stands from its orig size.  The library's rectangles
   include their far corner, so the width is x high - x low + 1; a panel at
   its orig size has factors of exactly 1. */
static void mi_panel_factors(Form *f, double *fx, double *fy)
{
    *fx = f->orig_width ? (double)(f->x_high - f->x_low + 1) / f->orig_width : 1.0;
    *fy = f->orig_height ? (double)(f->y_high - f->y_low + 1) / f->orig_height : 1.0;
    if (*fx == 0)
        *fx = 1.0;
    if (*fy == 0)
        *fy = 1.0;
}

/* ---- Palettes ------------------------------------------------------------------------ */

/* The next palette label of the panel; labels the panel already uses are
   passed over, so that every label still names one gadget. */
static int32_t mi_take_label(Form *panel)
{
    FkMenuRecord *m = panel->menu;
    while (m->next_label < INT32_MAX && fk_label_in_use(panel, m->next_label))
        m->next_label++;
    return m->next_label < INT32_MAX ? m->next_label++ : m->next_label;
}

static void mi_own_by(Gadget *g, void *form)
{
    g->form = (Form *)form;
}

/* Loads the palette file of panel button p as a group of the panel; the
   group, NULL when the file cannot be loaded. */
static Gadget *mi_load_palette(Form *panel, Gadget *p)
{
    char *name = fk_strdup(fk_ext<ButtonExt>(p)->palette_name);
    if (!name)
        return NULL;
    Form *tmp = NULL;
    int status = fk_form_load(0, name, mi_no_routine, &tmp);
    if (status != PN_SUCCESS || !tmp || !tmp->root) {
        fk_free_string(name);
        if (tmp)
            fk_form_free(tmp);
        return NULL;
    }
    Gadget *g = tmp->root;
    tmp->root = NULL;
    tmp->default_button = tmp->focus_gadget = tmp->current_default_button = NULL;
    g->text_style = (uint8_t)(tmp->start_gadget & 0xFF);
    fk_free_string(g->text);
    g->text = name;
    g->text_length = (int32_t)strlen(name);
    fk_form_free(tmp);

    fk_walk(g, mi_own_by, panel);
    g->label = mi_take_label(panel);
    GroupExt *m = fk_members(g);
    for (int i = 0; i < m->slot_count; i++)
        if (m->members[i])
            m->members[i]->label = mi_take_label(panel);
    if (fk_group_add(panel->root, g) != PN_SUCCESS) {
        fk_gadget_free(g);
        return NULL;
    }
    mi_set_menu_status(g);
    double fx, fy;
    mi_panel_factors(panel, &fx, &fy);
    if (fx != 1.0 || fy != 1.0)
        fk_gadget_scale(g, fx, fy);
    fk_group_fit(panel->root);
    MiPaletteLink *link = mi_link_made(p);
    if (link) {
        link->palette = fk_gadget_ref(g);
        link->has_palette = 1;
    }
    return g;
}

/* Control windows of the panel's gadgets that are not children of the
   panel's window become so (a palette's buttons may have been given
   windows elsewhere). */
static void mi_reparent(Gadget *g, void *form)
{
    HWND parent = ((Form *)form)->window;
    if (g->window && IsWindow(g->window) && parent && GetParent(g->window) != parent)
        SetParent(g->window, parent);
}

static void mi_collapse_group(Gadget *g, int depth);

/* Collapses button b: its palette, if loaded, and then the button itself. */
static void mi_collapse_button(Gadget *b, int depth)
{
    FkGadgetRef ref = fk_gadget_ref(b);
    Gadget *palette = mi_palette_of(b);
    if (palette)
        mi_collapse_group(palette, depth + 1);
    if ((b = fk_gadget_again(&ref)) != NULL)
        mi_set_value(b, 0.0);
}

/* Hides a shown palette group and every palette opened from it.  depth
   bounds a chain of palettes that the application has tied into a loop. */
static void mi_collapse_group(Gadget *g, int depth)
{
    if (depth > FK_MAX_DEPTH || !g->displayed_now || !g->form->displayed)
        return;
    g->displayed_now = 0;
    fk_group_fit(g);
    FkGadgetRef ref = fk_gadget_ref(g);
    Gadget *s = mi_level_selected(g);
    Gadget *deeper = s ? mi_palette_of(s) : NULL;
    if (deeper)
        mi_collapse_group(deeper, depth + 1);
    if (!(g = fk_gadget_again(&ref)))
        return;
    fk_gadget_erase(g);
    if ((g = fk_gadget_again(&ref)) != NULL)
        fk_members(g)->pass_off = 1;
}

/* Shows palette group g and, while the level's selected button stays
   pressed, the palette that button opened, and so on down. */
static void mi_show_chain(Gadget *g)
{
    for (int depth = 0; g && depth <= FK_MAX_DEPTH; depth++) {
        if (g->displayed_now)
            return;
        g->displayed_now = 1;
        if (!mi_first_member(g))
            return;
        Gadget *s = mi_level_selected(g);
        FkGadgetRef sref = s ? fk_gadget_ref(s) : FkGadgetRef();
        FkGadgetRef ref = fk_gadget_ref(g);
        fk_members(g)->pass_off = 0;
        if (g->text_style == 0 && s) {
            mi_set_value(s, 0.0);
            if (!(g = fk_gadget_again(&ref)))
                return;
        }
        GroupExt *m = fk_members(g);
        for (int i = 0; i < m->slot_count; i++)
            if (m->members[i])
                m->members[i]->attributes &= ~(uint32_t)PN_NOT_DISPLAYED;
        fk_gadget_display(g);
        s = s ? fk_gadget_again(&sref) : NULL;
        Gadget *t = s ? mi_palette_of(s) : NULL;
        if (!t || s->value != 1.0)
            return;
        g = t;
    }
}

/* ---- Notification routines of the kinds ------------------------------------------ */

/* Gadget label of a menu, NULL when the form is gone or has no such gadget. */
static Gadget *mi_gadget(Form *form, int label)
{
    if (!fk_registry_contains(form))
        return NULL;
    return fk_find_gadget(form, label);
}

static void mi_tear_off(int form_label, int wanted, int label, double value, Form *form)
{
    if (form_label == wanted && mi_state.tear_off_routine)
        mi_state.tear_off_routine(form_label, label, value, form);
}

static void mi_bar_routine(int form_label, int label, double value, Form *form)
{
    Gadget *g = mi_gadget(form, label);
    if (!g || g->type != PN_BUTTON)
        return;
    if (!(g = mi_set_value(g, 1.0)))
        return;
    Gadget *other = NULL;
    GroupExt *m = fk_members(form->root);
    for (int i = 0; i < m->slot_count && !other; i++) {
        Gadget *o = m->members[i];
        if (o && o != g && o->type == PN_BUTTON && o->value == 1.0)
            other = o;
    }
    FkGadgetRef ref = fk_gadget_ref(g);
    if (other)
        mi_set_value(other, 0.0);
    if (!fk_gadget_again(&ref))
        return;
    /* The torn-off copy of a bar carries label 3; the bar itself 0. */
    mi_tear_off(form_label, 3, label, value, form);
    if ((g = fk_gadget_again(&ref)) != NULL)
        fk_call_command_routine(form, g);
}

static void mi_panel_routine(int form_label, int label, double value, Form *form)
{
    Gadget *p = mi_gadget(form, label);
    if (!p || p->type != PN_BUTTON || !form->menu)
        return;
    if (!(p = mi_set_value(p, 1.0)))
        return;
    FkGadgetRef pref = fk_gadget_ref(p);
    MiPaletteLink *link = mi_link(p);
    Gadget *r = link && link->cell && link->cell->has_selected ? fk_gadget_again(&link->cell->selected) : NULL;
    if (r && r != p) {
        mi_collapse_button(r, 0);
        if (!(p = fk_gadget_again(&pref)))
            return;
    }
    if (fk_ext<ButtonExt>(p)->palette_name[0]) {
        Gadget *palette = mi_palette_of(p);
        if (!palette && (palette = mi_load_palette(form, p)) != NULL) {
            fk_group_fit(palette);
            double fx, fy;
            mi_panel_factors(form, &fx, &fy);
            Gadget *level = p->group ? p->group : form->root;
            fk_group_fit(level);
            int x = fk_clamp_int(trunc(fx));
            int y = fk_clamp_int(trunc(mi_state.palette_vert_offset + level->y_high + 1));
            PNg_set_location(form, palette->label, x, y);
            mi_make_level(palette);
            fk_walk(form->root, mi_reparent, form);
        }
        if (palette)
            mi_show_chain(palette);
        if (!(p = fk_gadget_again(&pref)))
            return;
    }
    link = mi_link(p);
    if (link && link->cell) {
        link->cell->selected = pref;
        link->cell->has_selected = 1;
    }
    /* The torn-off copy of a panel carries label 4; the panel itself 1. */
    mi_tear_off(form_label, 4, label, value, form);
    if ((p = fk_gadget_again(&pref)) != NULL)
        fk_call_command_routine(form, p);
}

/* Notification routine of a pocket menu on show: one choice, then away. */
static void mi_one_choice_routine(int form_label, int label, double value, Form *form)
{
    if (!fk_registry_contains(form) || !form->menu)
        return;
    FkFormRef fref = fk_form_ref(form);
    PN_NotifyRoutine aside = form->menu->set_aside;
    form->notification_routine = NULL;
    form->attributes &= ~(uint32_t)PN_TEMPORARY_WINDOW;
    Gadget *g = fk_find_gadget(form, label);
    if (g) {
        mi_state.last_pocket = fk_gadget_ref(g);
        mi_state.has_last_pocket = 1;
        FkGadgetRef ref = mi_state.last_pocket;
        if ((g = mi_set_value(g, 0.0)) != NULL)
            fk_call_command_routine(form, g);
        g = fk_form_alive(&fref) ? fk_gadget_again(&ref) : NULL;
        if (aside && g && !(g->attributes & PN_NO_NOTIFY) && label > 0) {
            fk_last_notification_type = 0;
            if (fk_lib.record_routine)
                fk_lib.record_routine(form_label, label, value, form);
            if (fk_form_alive(&fref))
                aside(form_label, label, value, form);
        }
    }
    if (!fk_form_alive(&fref))
        return;
    if (!form->notification_routine && form->menu)
        form->notification_routine = aside;
    PNf_erase(form);
}

/* ---- Pocket display ---------------------------------------------------------------- */

static int mi_pocket_display(Form *f)
{
    f->attributes |= PN_SAVE_RESTORE | PN_NOT_RESIZABLE | PN_LINE_BORDER;
    int w = 0, h = 0;
    PNf_get_size(f, &w, &h);
    int x = f->x_low - w / 2, y = f->y_low - h / 2;
    Gadget *g = mi_state.has_last_pocket ? fk_gadget_again(&mi_state.last_pocket) : NULL;
    if (g && g->form == f) {
        /* The choice made last lies centred on the point. */
        x = fk_clamp_int(f->x_low - (g->x_high - g->x_low) / 2 - g->x_low);
        y = fk_clamp_int(f->y_low - (g->y_high - g->y_low) / 2 - g->y_low);
    }
    int sw = fk_screen_width(), sh = fk_screen_height();
    if (x < 0)
        x = 0;
    if (x + w >= sw)
        x = sw - w;
    if (y < 0)
        y = 0;
    if (y + h >= sh)
        y = sh - h;
    FkFormRef ref = fk_form_ref(f);
    PNf_set_location(f, x, y);
    if (!fk_form_alive(&ref))
        return PN_SUCCESS;
    PNf_display(f);
    if (!fk_form_alive(&ref) || !f->menu)
        return PN_SUCCESS;
    if (f->notification_routine != mi_one_choice_routine)
        f->menu->set_aside = f->notification_routine;
    f->notification_routine = mi_one_choice_routine;
    f->attributes |= PN_TEMPORARY_WINDOW;
    PNf_display(f);
    return PN_SUCCESS;
}

/* ---- Exports ------------------------------------------------------------------------- */

extern "C" int MI_enter(void)
{
    mi_state.tear_off_routine = NULL;
    mi_state.menu_move_routine = NULL;
    mi_state.window_routine = NULL;
    return PN_SUCCESS;
}

#define MI_ROUTINE_PAIR(set_name, get_name, member, type) \
    extern "C" int set_name(type routine)                 \
    {                                                     \
        mi_state.member = routine;                        \
        return PN_SUCCESS;                                \
    }                                                     \
    extern "C" int get_name(type *routine)                \
    {                                                     \
        if (!routine)                                     \
            return PN_INVALID_VALUE;                      \
        *routine = mi_state.member;                       \
        return PN_SUCCESS;                                \
    }

MI_ROUTINE_PAIR(MI_set_tear_off_notification_routine, MI_get_tear_off_notification_routine, tear_off_routine,
                PN_NotifyRoutine)
MI_ROUTINE_PAIR(MI_set_menu_move_routine, MI_get_menu_move_routine, menu_move_routine, MI_MenuMoveRoutine)
MI_ROUTINE_PAIR(MI_set_window_routine, MI_get_window_routine, window_routine, PN_WindowEventRoutine)

extern "C" int MI_set_palette_vert_offset(int offset)
{
    mi_state.palette_vert_offset = offset;
    return PN_SUCCESS;
}

extern "C" int MI_get_palette_vert_offset(int *offset)
{
    if (!offset)
        return PN_INVALID_VALUE;
    *offset = mi_state.palette_vert_offset;
    return PN_SUCCESS;
}

/* Panel set-up: the buttons of the top level go into group 99, the first
   palette level. */
static int mi_make_panel(Form *f)
{
    int status = PNg_new(f, PN_GROUP, 99);
    if (status != PN_SUCCESS)
        return status;
    Gadget *level = fk_find_gadget(f, 99);
    if (fk_set_string(&level->text, f->name) != PN_SUCCESS)
        return PN_NO_MEMORY;
    level->text_length = (int32_t)strlen(level->text);
    PNg_set_location(f, 99, 3, 3);
    GroupExt *m = fk_members(f->root);
    for (int i = 0; i < m->slot_count; i++) {
        Gadget *b = m->members[i];
        if (!b || b->type != PN_BUTTON)
            continue;
        fk_group_remove(b);
        if (fk_group_add(level, b) != PN_SUCCESS) {
            /* Back where it was: the slot it left is still free. */
            fk_group_add(f->root, b);
            return PN_NO_MEMORY;
        }
    }
    mi_make_level(level);
    PNf_set_collapse_symbol(f, "collapse.icon", 2);
    mi_set_menu_status(level);
    fk_group_fit(level);
    return PN_SUCCESS;
}

extern "C" int MIm_new(int kind, int label, const char *file_name, PN_NotifyRoutine routine, Form **form)
{
    if (!form)
        return PN_INVALID_VALUE;
    *form = NULL;
    PN_NotifyRoutine own = kind == MI_KIND_PANEL ? mi_panel_routine : kind == MI_KIND_BAR ? mi_bar_routine : routine;
    Form *f = NULL;
    int status = PNf_new(label, file_name, own, &f);
    if (status != PN_SUCCESS)
        return status;
    if (kind == MI_KIND_PANEL) {
        status = mi_make_panel(f);
    } else if (kind == MI_KIND_BAR) {
        f->initial_notification_routine = mi_bar_routine;
        PNf_set_collapse_symbol(f, "collapse.icon", 1);
    }
    if (status == PN_SUCCESS && !(f->menu = (FkMenuRecord *)fk_alloc(sizeof(FkMenuRecord))))
        status = PN_NO_MEMORY;
    if (status != PN_SUCCESS) {
        PNf_delete(f);
        return status;
    }
    f->menu->kind = kind;
    f->menu->next_label = 1000;
    f->start_gadget = -1;
    PNf_set_window_icon_routine(f, mi_no_icon);
    if (kind != MI_KIND_PANEL)
        mi_set_menu_status(f->root);
    *form = f;
    return PN_SUCCESS;
}

extern "C" int MIm_display(Form *form)
{
    if (!fk_registry_contains(form))
        return PN_INVALID_FORM;
    if (mi_kind_of(form) == MI_KIND_POCKET)
        return mi_pocket_display(form);
    return PNf_display(form);
}

extern "C" int MI_pop_up_button(Form *form, int label)
{
    FK_GADGET(form, label, g);
    int kind = mi_kind_of(form);
    if ((kind == MI_KIND_PANEL || kind == 5) && g->type == PN_BUTTON)
        mi_collapse_button(g, 0);
    else
        mi_set_value(g, 0.0);
    return PN_SUCCESS;
}

/* The button labelled label, or the status that says why there is none. */
static int mi_button(Form *form, int label, ButtonExt **b)
{
    FK_GADGET(form, label, g);
    if (g->type != PN_BUTTON)
        return PN_WRONG_GADGET_TYPE;
    *b = fk_ext<ButtonExt>(g);
    return PN_SUCCESS;
}

extern "C" int PNbtn_set_palette(Form *form, int label, const char *name)
{
    ButtonExt *b;
    int status = mi_button(form, label, &b);
    if (status != PN_SUCCESS)
        return status;
    return fk_set_string(&b->palette_name, name);
}

extern "C" int PNbtn_get_palette(Form *form, int label, char *name)
{
    ButtonExt *b;
    int status = mi_button(form, label, &b);
    if (status != PN_SUCCESS)
        return status;
    if (!name)
        return PN_INVALID_VALUE;
    strcpy(name, b->palette_name);
    return PN_SUCCESS;
}

extern "C" int PNbtn_set_menu_status(Form *form, int label, int status_value)
{
    ButtonExt *b;
    int status = mi_button(form, label, &b);
    if (status != PN_SUCCESS)
        return status;
    b->menu_status = (uint8_t)status_value;
    return PN_SUCCESS;
}

extern "C" int PNbtn_get_menu_status(Form *form, int label, int *status_value)
{
    ButtonExt *b;
    int status = mi_button(form, label, &b);
    if (status != PN_SUCCESS)
        return status;
    if (!status_value)
        return PN_INVALID_VALUE;
    *status_value = b->menu_status;
    return PN_SUCCESS;
}
