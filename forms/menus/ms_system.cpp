/*
 * ms_system.cpp - the menu system: the standard bar, panel and pocket
 * menus made from "bar.mnu", "panel.mnu" and "pocket.mnu", their layout
 * (optionally from the location file), display, erase, swap and delete,
 * and the last button pressed.
 *
 * Menu handles are forms the application may delete behind our back; each
 * is checked against the form registry before use (a deleted form's
 * address never comes back as a registered form).
 */
#include "mi_internal.h"

#include <ctype.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>

namespace {

struct MsState {
    Form *bar, *panel, *pocket;
    Form *last_form;            /* the button the tear-off routine reported last */
    int32_t last_label;
    int saved_x = -1, saved_y;  /* panel location kept by a swap that removed it */
    char *startup;              /* owned; NULL until MS_enter */
};
MsState ms;

/* A location file record of one menu: the corners it gives. */
struct MsLocation {
    int found;
    int items;                  /* numbers given, 2 to 4 */
    int v[4];                   /* x low, y low, x high, y high (high corner exclusive) */
};

/* Location files are a few lines; anything longer is not one. */
const long MS_LOCATION_FILE_MAX = 1 << 20;

} // namespace

/* The handle when it still names a registered form, else NULL (and then
   forgotten). */
static Form *ms_live(Form **slot)
{
    if (*slot && !fk_registry_contains(*slot))
        *slot = NULL;
    return *slot;
}

static void ms_forget_last(void)
{
    ms.last_form = NULL;
    ms.last_label = 0;
}

static void ms_forget_pocket_gadget(void)
{
    mi_state.has_last_pocket = 0;
}

void ms_library_release(void)
{
    fk_free_string(ms.startup);
    ms = MsState();
    ms_forget_pocket_gadget();
}

/* ---- Routines registered by MS_enter ------------------------------------------------ */

static void ms_tear_off_routine(int, int label, double, Form *form)
{
    if (ms_live(&ms.last_form) && ms.last_form != form)
        MI_pop_up_button(ms.last_form, ms.last_label);
    ms.last_form = form;
    ms.last_label = label;
}

static void ms_menu_move_routine(int kind, int, int side)
{
    Form *bar = ms_live(&ms.bar), *panel = ms_live(&ms.panel);
    if (kind != MI_KIND_PANEL || !bar || !panel || bar->screen != panel->screen)
        return;
    int x = side == 1 ? panel->x_high + 1 : panel->x_low - (bar->x_high - bar->x_low) - 1;
    PNf_set_location(bar, x, bar->y_low);
}

static void ms_window_routine(int, int event, Form *form)
{
    if (event == 5 && form && form == ms.last_form)
        ms_forget_last();
}

/* ---- The location file ------------------------------------------------------------- */

/* A whole decimal number, clamped to the 16 bits a form's corner takes; 0
   when text is no number (a scan would stop there). */
static int ms_number(const char *text, int *value)
{
    const char *p = text;
    if (*p == '+' || *p == '-')
        p++;
    if (!isdigit((unsigned char)*p))
        return 0;
    while (isdigit((unsigned char)*p))
        p++;
    if (*p)
        return 0;
    errno = 0;
    long v = strtol(text, NULL, 10);
    if (v > INT16_MAX)
        v = INT16_MAX;
    if (v < INT16_MIN)
        v = INT16_MIN;
    *value = (int)v;
    return 1;
}

/* The file's bytes, NUL-terminated (owned, fk_free); NULL when it cannot
   be read. */
static char *ms_read_whole(const char *path)
{
    FILE *in = fopen(path, "rb");
    if (!in)
        return NULL;
    char *text = NULL;
    long size = -1;
    if (fseek(in, 0, SEEK_END) == 0)
        size = ftell(in);
    if (size >= 0 && size <= MS_LOCATION_FILE_MAX && fseek(in, 0, SEEK_SET) == 0 &&
        (text = (char *)fk_alloc((size_t)size + 1)) != NULL) {
        if (fread(text, 1, (size_t)size, in) != (size_t)size) {
            fk_free(text);
            text = NULL;
        } else {
            /* A NUL byte inside is white space, not the end. */
            for (long i = 0; i < size; i++)
                if (!text[i])
                    text[i] = ' ';
            text[size] = 0;
        }
    }
    fclose(in);
    return text;
}

/* Reads the records of the location file: a name, then two to four
   numbers.  A record with fewer than two numbers is skipped, as is one of
   another menu; a later record of a menu replaces an earlier one.  A word
   that is no number ends a record and starts the next.  The saved form's
   keywords are taken too, so that a saved layout reads back. */
static void ms_read_locations(const char *path, MsLocation *bar, MsLocation *panel)
{
    char *text = ms_read_whole(path);
    if (!text)
        return;
    char *words[5];
    int count = 0;
    char *p = text;
    for (;;) {
        while (*p && isspace((unsigned char)*p))
            p++;
        char *word = *p ? p : NULL;
        while (*p && !isspace((unsigned char)*p))
            p++;
        if (*p)
            *p++ = 0;
        /* A record is complete with four numbers, at the end of the file,
           or when a word that is no number follows its name. */
        int number = 0, n = 0;
        if (word && count > 0)
            number = ms_number(word, &n);
        if (word && (count == 0 || number)) {
            words[count++] = word;
            if (count < 5)
                continue;
        } else if (!word && count == 0) {
            break;
        }
        if (count >= 3) {
            MsLocation *to = NULL;
            if (!strcmp(words[0], "bar.mnu") || !strcmp(words[0], "BAR_MENU"))
                to = bar;
            else if (!strcmp(words[0], "panel.mnu") || !strcmp(words[0], "PANEL_MENU"))
                to = panel;
            if (to) {
                to->found = 1;
                to->items = count - 1;
                for (int i = 1; i < count; i++)
                    ms_number(words[i], &to->v[i - 1]);
            }
        }
        count = 0;
        if (!word)
            break;
        if (!number)
            words[count++] = word;  /* the name of the next record */
    }
    fk_free(text);
}

/* The rectangle a record (or, without one, the defaults) gives a menu of
   orig size w x h, kept on the screen: a missing or empty far corner gives
   the orig size, a size larger than the screen is cut to it, and a corner
   off the screen is moved onto it. */
static void ms_place(const MsLocation *rec, int def_x, int def_y, int w, int h, int out[4])
{
    int xl = def_x, yl = def_y, xh = def_x + w, yh = def_y + h;
    if (rec && rec->found) {
        xl = rec->v[0];
        yl = rec->v[1];
        xh = rec->items >= 3 ? rec->v[2] : xl + w;
        yh = rec->items >= 4 ? rec->v[3] : yl + h;
    }
    int width = xh - xl > 0 ? xh - xl : w, height = yh - yl > 0 ? yh - yl : h;
    int sw = fk_screen_width(), sh = fk_screen_height();
    if (width > sw)
        width = sw;
    if (height > sh)
        height = sh;
    if (xl > sw - width)
        xl = sw - width;
    if (yl > sh - height)
        yl = sh - height;
    if (xl < 0)
        xl = 0;
    if (yl < 0)
        yl = 0;
    out[0] = xl, out[1] = yl, out[2] = xl + width, out[3] = yl + height;
}

/* Puts a menu at r (far corner exclusive).  Returns 0 when the form went
   away meanwhile. */
static int ms_set_rectangle(Form *f, const int r[4])
{
    f->x_low = (int16_t)r[0];
    f->y_low = (int16_t)r[1];
    f->x_high = (int16_t)(r[2] - 1);
    f->y_high = (int16_t)(r[3] - 1);
    FkFormRef ref = fk_form_ref(f);
    PNf_set_size(f, r[2] - r[0], r[3] - r[1]);
    if (fk_form_alive(&ref))
        PNf_set_location(f, r[0], r[1]);
    return fk_form_alive(&ref);
}

/* ---- Exports ---------------------------------------------------------------------- */

extern "C" int MS_enter(void)
{
    char *startup = fk_strdup(".\\menulocn.txt");
    if (!startup)
        return PN_NO_MEMORY;
    fk_free_string(ms.startup);
    ms = MsState();
    ms.startup = startup;
    ms_forget_pocket_gadget();
    MI_enter();
    MI_set_tear_off_notification_routine(ms_tear_off_routine);
    MI_set_menu_move_routine(ms_menu_move_routine);
    MI_set_window_routine(ms_window_routine);
    return PN_SUCCESS;
}

static void ms_delete(Form **slot)
{
    Form *f = ms_live(slot);
    *slot = NULL;
    if (f)
        PNf_delete(f);
}

/* Applies op to every form of menu kind 4 or 5, the menus an application
   makes beside the standard three. */
static void ms_each_extra(int (*op)(Form *))
{
    for (int i = 0; i < fk_lib.registry_slots; i++) {
        Form *f = fk_lib.registry ? fk_lib.registry[i] : NULL;
        int kind = mi_kind_of(f);
        if (kind == 4 || kind == 5)
            op(f);
    }
}

extern "C" int MS_init_menus(void)
{
    /* A second call starts again rather than leave the first set behind. */
    ms_delete(&ms.bar);
    ms_delete(&ms.panel);
    ms_delete(&ms.pocket);
    ms_forget_last();
    ms_forget_pocket_gadget();
    if (MIm_new(MI_KIND_BAR, 0, "bar.mnu", NULL, &ms.bar) != PN_SUCCESS)
        ms.bar = NULL;
    if (MIm_new(MI_KIND_PANEL, 1, "panel.mnu", NULL, &ms.panel) != PN_SUCCESS)
        ms.panel = NULL;
    if (MIm_new(MI_KIND_POCKET, 2, "pocket.mnu", NULL, &ms.pocket) != PN_SUCCESS)
        ms.pocket = NULL;

    MsLocation bar_rec = {}, panel_rec = {};
    if (ms.startup && ms.startup[0])
        ms_read_locations(ms.startup, &bar_rec, &panel_rec);
    int sw = fk_screen_width();
    if (Form *p = ms_live(&ms.panel)) {
        int r[4];
        ms_place(&panel_rec, sw - p->orig_width, 0, p->orig_width, p->orig_height, r);
        if (ms_set_rectangle(p, r)) {
            PNf_set_orig_location(p, p->x_low, p->y_low);
            double fx = p->orig_width ? (double)(p->x_high - p->x_low + 1) / p->orig_width : 1.0;
            double fy = p->orig_height ? (double)(p->y_high - p->y_low + 1) / p->orig_height : 1.0;
            if (fx == 0)
                fx = 1.0;
            if (fy == 0)
                fy = 1.0;
            if ((fx != 1.0 || fy != 1.0) && p->root)
                fk_gadget_scale(p->root, fx, fy);
        }
    }
    if (Form *b = ms_live(&ms.bar)) {
        Form *p = ms_live(&ms.panel);
        int r[4];
        ms_place(&bar_rec, p ? p->x_low - b->orig_width : 0, 0, b->orig_width, b->orig_height, r);
        if (ms_set_rectangle(b, r))
            PNf_set_orig_location(b, sw - b->orig_width - (p ? p->orig_width : 0), b->y_low);
    }
    return PN_SUCCESS;
}

extern "C" int MS_display_menus(void)
{
    if (Form *f = ms_live(&ms.bar))
        PNf_display(f);
    if (Form *f = ms_live(&ms.panel))
        PNf_display(f);
    ms_each_extra(PNf_display);
    return PN_SUCCESS;
}

extern "C" int MS_erase_menus(void)
{
    if (Form *f = ms_live(&ms.bar))
        PNf_erase(f);
    if (Form *f = ms_live(&ms.panel))
        PNf_erase(f);
    ms_each_extra(PNf_erase);
    return PN_SUCCESS;
}

extern "C" int MS_delete_menus(void)
{
    ms_delete(&ms.bar);
    ms_delete(&ms.panel);
    ms_delete(&ms.pocket);
    ms_each_extra(PNf_delete);
    ms_forget_last();
    ms_forget_pocket_gadget();
    return PN_SUCCESS;
}

/* The bar keeps its window and place and takes over the buttons of the
   new form: every gadget labelled 1 to 199, each made a button. */
static void ms_bar_take_over(Form *bar, Form *from)
{
    FkFormRef bar_ref = fk_form_ref(bar), from_ref = fk_form_ref(from);
    PNg_delete(bar, 0);
    int w = 0, h = 0;
    if (!fk_form_alive(&bar_ref) || PNf_get_size(bar, &w, &h) != PN_SUCCESS)
        return;
    PNf_set_size(from, w, h);
    if (!fk_form_alive(&from_ref) || !fk_form_alive(&bar_ref))
        return;
    fk_set_string(&bar->name, from->name);
    for (int label = 1; label <= 199; label++) {
        if (!fk_form_alive(&from_ref) || !fk_form_alive(&bar_ref))
            return;
        Gadget *src = fk_find_gadget(from, label);
        if (!src || PNg_new(bar, PN_BUTTON, label) != PN_SUCCESS)
            continue;
        PN_StandardVariables sv = {};
        sv.x_low = (int16_t)fk_clamp_int(src->x_low);
        sv.y_low = (int16_t)fk_clamp_int(src->y_low);
        sv.x_high = (int16_t)fk_clamp_int(src->x_low + src->width);
        sv.y_high = (int16_t)fk_clamp_int(src->y_low + src->height);
        sv.attributes = (int32_t)src->attributes;
        sv.off_color = src->off_colour;
        sv.on_color = src->on_colour;
        sv.off_color2 = src->off_colour2;
        sv.on_color2 = src->on_colour2;
        sv.command = src->command;
        sv.help_topic = "";
        sv.font_name = src->font_name;
        if (src->attributes & PN_TEXT_GADGET) {
            sv.point_size = (float)src->point_size;
            sv.text = src->text;
        } else {
            sv.off_symbol_index = src->off_image.symbol_index;
            sv.on_symbol_index = src->on_image.symbol_index;
        }
        PNg_set_standard_variables(bar, label, &sv);
        if (Gadget *b = fk_find_gadget(bar, label))
            if (b->type == PN_BUTTON)
                fk_ext<ButtonExt>(b)->menu_status = 1;
        PNg_activate(bar, label);
        if (fk_form_alive(&bar_ref))
            PNg_set_state_off(bar, label);
        if (fk_form_alive(&bar_ref))
            PNg_display(bar, label);
    }
}

static int ms_is_removal(const char *name)
{
    return !strcmp(name, "NO") || !strcmp(name, "no") || !strcmp(name, "none");
}

extern "C" int MS_swap_menu(int kind, const char *name)
{
    if (!name)
        return 1;
    Form **slot = kind == MI_KIND_BAR ? &ms.bar : kind == MI_KIND_PANEL ? &ms.panel : kind == MI_KIND_POCKET ? &ms.pocket : NULL;
    Form *old = slot ? ms_live(slot) : NULL;
    if (ms_is_removal(name)) {
        if (!slot)
            return PN_SUCCESS;
        if (old && old == ms.last_form)
            ms_forget_last();
        if (old && kind == MI_KIND_PANEL) {
            ms.saved_x = old->x_low;
            ms.saved_y = old->y_low;
        }
        if (kind == MI_KIND_POCKET)
            ms_forget_pocket_gadget();
        ms_delete(slot);
        return PN_SUCCESS;
    }
    int label = old ? old->label : kind;
    if (kind != MI_KIND_BAR && kind != MI_KIND_PANEL) {
        Form *pocket = ms_live(&ms.pocket);
        label = pocket ? pocket->label : MI_KIND_POCKET;
    }
    Form *made = NULL;
    if (MIm_new(kind, label, name, NULL, &made) != PN_SUCCESS)
        return 1;
    ms_forget_last();
    FkFormRef made_ref = fk_form_ref(made);
    switch (kind) {
    case MI_KIND_PANEL:
        if (old)
            PNf_set_location(made, old->x_low, old->y_low);
        else if (ms.saved_x != -1)
            PNf_set_location(made, ms.saved_x, ms.saved_y);
        if (fk_form_alive(&made_ref))
            MIm_display(made);
        ms_delete(&ms.panel);
        ms.panel = fk_form_alive(&made_ref) ? made : NULL;
        break;
    case MI_KIND_POCKET:
        ms_delete(&ms.pocket);
        ms.pocket = made;
        ms_forget_pocket_gadget();
        break;
    case MI_KIND_BAR:
        if (old) {
            ms_bar_take_over(old, made);
            if (fk_form_alive(&made_ref))
                PNf_delete(made);
        } else {
            MIm_display(made);
            ms.bar = fk_form_alive(&made_ref) ? made : NULL;
        }
        break;
    default:
        /* Made and registered, but none of the three. */
        break;
    }
    return PN_SUCCESS;
}

extern "C" int MS_process_pocket(int screen, int x, int y)
{
    Form *f = ms_live(&ms.pocket);
    if (!f)
        return PN_SUCCESS;
    f->screen = (uint8_t)screen;
    FkFormRef ref = fk_form_ref(f);
    PNf_set_location(f, x, y);
    if (fk_form_alive(&ref))
        MIm_display(f);
    return PN_SUCCESS;
}

extern "C" int MS_pop_up_last_button(void)
{
    Form *f = ms_live(&ms.last_form);
    int32_t label = ms.last_label;
    ms_forget_last();
    if (f)
        MI_pop_up_button(f, label);
    return PN_SUCCESS;
}

extern "C" int MS_save_locations(const char *file_name)
{
    if (!file_name || !file_name[0])
        return PN_FILE_OPEN_ERROR;
    /* The far corners are written exclusive, as the reader takes them. */
    char text[160];
    int n = 0;
    if (Form *b = ms_live(&ms.bar))
        n += snprintf(text + n, sizeof text - (size_t)n, "BAR_MENU %d %d %d %d\n", b->x_low, b->y_low,
                      b->x_high + 1, b->y_high + 1);
    if (Form *p = ms_live(&ms.panel))
        n += snprintf(text + n, sizeof text - (size_t)n, "PANEL_MENU %d %d %d %d\n", p->x_low, p->y_low,
                      p->x_high + 1, p->y_high + 1);
    /* Written beside the file and then put in its place, so that a failed
       write leaves the old file as it was. */
    if (fk_write_file_whole(file_name, (const uint8_t *)text, (size_t)n) != PN_SUCCESS)
        return PN_FILE_OPEN_ERROR;
    return PN_SUCCESS;
}

extern "C" int MS_set_startup_file(const char *file_name)
{
    if (!file_name)
        return PN_INVALID_VALUE;
    if (!ms.startup)
        ms.startup = fk_empty;
    return fk_set_string(&ms.startup, file_name);
}

extern "C" int MS_get_startup_file(char *buffer)
{
    if (!buffer)
        return PN_INVALID_VALUE;
    strcpy(buffer, ms.startup ? ms.startup : "");
    return PN_SUCCESS;
}
