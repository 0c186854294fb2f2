/*
 * ctl_copy.cpp - gadget exports beside the controls: copying a gadget
 * within its form, switching gadgets and forms to the window system's
 * colours, help topic and command strings, and placing a form relative to
 * another.
 */
#include <string.h>
#include <wchar.h>

#include "ctl_draw.h"
#include "../field/fld_model.h"

/* ---- Copy ------------------------------------------------------------------- */

static int cp_dup(char **slot, const char *source)
{
    *slot = fk_strdup(source ? source : "");
    // A null source becomes an empty string of the copy's own, so after success the slot is never
    // NULL. On failure it is NULL, which overwrites any fk_empty placed there before.
    return *slot ? PN_SUCCESS : PN_NO_MEMORY;
}

// Absent data is copied as absent: a null source or a zero size leaves the slot NULL and still
// counts as success. PN_NO_MEMORY comes back only when a block was wanted and the allocation
// failed.
static int cp_block(void **slot, const void *source, size_t size)
{
    *slot = NULL;
    if (!source || !size)
        return PN_SUCCESS;
    *slot = fk_alloc(size);
    if (!*slot)
        return PN_NO_MEMORY;
    memcpy(*slot, source, size);
    return PN_SUCCESS;
}

/* An image's names and handed-over bitmap data; what was loaded from them
   (symbol glyphs, module bitmaps) is loaded again by the copy itself. */
static int cp_image(FkImage *to, const FkImage *from)
{
    *to = *from;
    // The assignment above made both images point at the same blocks. These pointers are cleared
    // before the first allocation, because a failure sends the copy to fk_gadget_free, which must
    // not find memory that still belongs to the source.
    to->bitmap_info = NULL;
    to->bitmap_bits = NULL;
    to->glyph_bits = NULL;
    to->module_bitmap = NULL;
    to->module_name = to->bitmap_name = fk_empty;
    // The pointers are read from the source, since those in the copy are already cleared. A
    // failure halfway leaves the finished duplicates in place, and cp_gadget gets rid of them
    // together with the copy.
    if (cp_dup(&to->module_name, from->module_name) != PN_SUCCESS ||
        cp_dup(&to->bitmap_name, from->bitmap_name) != PN_SUCCESS ||
        cp_block((void **)&to->bitmap_info, from->bitmap_info, from->bitmap_info_size) != PN_SUCCESS ||
        cp_block(&to->bitmap_bits, from->bitmap_bits, from->bitmap_bits_size) != PN_SUCCESS)
        return PN_NO_MEMORY;
    return PN_SUCCESS;
}

// The array is allocated for capacity rows, but only the first count are filled. With count 3 and
// capacity 8 the copy gets room for eight rows and duplicates three, so it can grow as far as the
// source without a new array.
static int cp_rows(FieldRow **to, const FieldRow *from, int32_t count, int32_t capacity)
{
    *to = NULL;
    if (capacity <= 0)
        return PN_SUCCESS;
    FieldRow *rows = (FieldRow *)fk_alloc_array((size_t)capacity, sizeof(FieldRow));
    if (!rows)
        return PN_NO_MEMORY;
    *to = rows;
    for (int32_t i = 0; i < count; i++) {
        rows[i] = from[i];
        // The row was copied whole, so its text still points into the source. It is cleared before
        // the allocation, and a row without text stays that way.
        rows[i].text = NULL;
        if (!from[i].text)
            continue;
        int32_t n = fld_len(from[i].text);
        rows[i].text = (wchar_t *)fk_alloc_array((size_t)fld_row_block_chars(n), sizeof(wchar_t));
        if (!rows[i].text)
            return PN_NO_MEMORY;
        memcpy(rows[i].text, from[i].text, (size_t)n * sizeof(wchar_t));
    }
    return PN_SUCCESS;
}

// The array is handed over through *to before the texts are duplicated. When a text fails, the
// caller can therefore still record the count beside the half-filled array and have it released
// with the copy.
static int cp_items(NativeItem **to, const NativeItem *from, int32_t count)
{
    *to = NULL;
    if (count <= 0)
        return PN_SUCCESS;
    NativeItem *items = (NativeItem *)fk_alloc_array((size_t)count, sizeof(NativeItem));
    if (!items)
        return PN_NO_MEMORY;
    *to = items;
    for (int32_t i = 0; i < count; i++) {
        items[i].flag = from[i].flag;
        items[i].text = fk_strdup(from[i].text);
        if (!items[i].text)
            return PN_NO_MEMORY;
    }
    return PN_SUCCESS;
}

// Declared early because the two functions call each other: cp_extension copies a field's list and
// the columns of a multi-column gadget through cp_gadget, which in turn calls cp_extension for
// each of those.
static Gadget *cp_gadget(Gadget *src, int32_t label, int *status);

/* The extension of copy (its bytes already those of src), made to own
   duplicates of what src's owns; whatever is not yet duplicated is empty,
   so that a failure can free the copy. */
static int cp_extension(Gadget *copy, Gadget *src)
{
    Form *form = src->form;
    switch (src->type) {
    case PN_GROUP:
        /* A group's members stay with it; the copy starts empty. */
        memset(fk_ext<GroupExt>(copy), 0, sizeof(GroupExt));
        return PN_SUCCESS;
    case PN_BUTTON: {
        ButtonExt *b = fk_ext<ButtonExt>(copy);
        const ButtonExt *s = fk_ext<ButtonExt>(src);
        // Paint and notification state belongs to the source's own window and starts from zero.
        // The palette link is not carried over either, only the palette's name is duplicated
        // below.
        memset(&b->paint, 0, sizeof b->paint);
        b->pending_notify = 0;
        b->palette_link = NULL;
        b->palette_name = NULL;
        b->second_text = NULL;
        // Unlike the gadget's common strings, these two stay NULL when the source has none,
        // instead of turning into empty strings.
        if (s->palette_name && cp_dup(&b->palette_name, s->palette_name) != PN_SUCCESS)
            return PN_NO_MEMORY;
        if (s->second_text && cp_dup(&b->second_text, s->second_text) != PN_SUCCESS)
            return PN_NO_MEMORY;
        return PN_SUCCESS;
    }
    case PN_TOGGLE: {
        ToggleExt *t = fk_ext<ToggleExt>(copy);
        memset(&t->paint, 0, sizeof t->paint);
        t->pending_notify = 0;
        t->on_text = fk_empty;
        return cp_dup(&t->on_text, fk_ext<ToggleExt>(src)->on_text);
    }
    case PN_CHECKLIST: {
        CheckExt *c = fk_ext<CheckExt>(copy);
        memset(&c->paint, 0, sizeof c->paint);
        c->pending_notify = 0;
        return PN_SUCCESS;
    }
    case PN_SLIDER: case PN_DIAL: case PN_GAUGE: case PN_SCROLL: case PN_SPIN: {
        /* The value fields and the drawing values; no window state. */
        size_t ext = fk_type_steps(src->type)->ext_size;
        // This case works the other way round from the others: everything is wiped and the wanted
        // fields are then copied back one at a time. A field added to one of these five extensions
        // stays zero in copies until it is listed here.
        memset(fk_ext<char>(copy), 0, ext);
        *fk_value_ext(copy) = *fk_value_ext(src);
        if (src->type == PN_DIAL) {
            DialExt *d = fk_ext<DialExt>(copy);
            const DialExt *s = fk_ext<DialExt>(src);
            d->zero_location = s->zero_location, d->range_fraction = s->range_fraction;
            d->radius = s->radius, d->tick_length = s->tick_length, d->tick_count = s->tick_count;
            d->direction = s->direction, d->border_style = s->border_style;
        } else if (src->type == PN_SLIDER) {
            fk_ext<SliderExt>(copy)->orientation = fk_ext<SliderExt>(src)->orientation;
        } else if (src->type == PN_GAUGE) {
            GaugeExt *g = fk_ext<GaugeExt>(copy);
            const GaugeExt *s = fk_ext<GaugeExt>(src);
            g->minor_increments = s->minor_increments, g->text_display = s->text_display;
            g->orientation = s->orientation;
        } else if (src->type == PN_SCROLL) {
            ScrollExt *c = fk_ext<ScrollExt>(copy);
            const ScrollExt *s = fk_ext<ScrollExt>(src);
            c->pixel_scale = s->pixel_scale, c->view = s->view, c->orientation = s->orientation;
            c->repeat_interval = s->repeat_interval;
        } else {
            // Only PN_SPIN is left at this point, so a further type added to the case labels above
            // needs a branch of its own before this one.
            SpinExt *c = fk_ext<SpinExt>(copy);
            const SpinExt *s = fk_ext<SpinExt>(src);
            c->wrap = s->wrap, c->orientation = s->orientation, c->repeat_interval = s->repeat_interval;
        }
        return PN_SUCCESS;
    }
    case PN_FIELD: {
        FieldExt *f = fld(copy);
        const FieldExt *s = fld(src);
        // Everything the field owns is detached before the first duplication that can fail. Rows,
        // default rows, format and list are rebuilt below, while the scroll bars, spin, ladder
        // window and paint DC stay empty in the copy.
        f->rows = f->default_rows = NULL;
        f->row_count = f->default_row_count = f->row_capacity = 0;
        f->format = fk_empty;
        f->list = f->vscroll = f->hscroll = f->spin = NULL;
        f->ladder_window = NULL;
        f->paint_dc = NULL;
        if (cp_dup(&f->format, s->format) != PN_SUCCESS)
            return PN_NO_MEMORY;
        /* The counts go in with the blocks, even half-filled ones: the
           release after a failure frees what was copied. */
        int rows = cp_rows(&f->rows, s->rows, s->row_count, s->row_capacity);
        if (f->rows)
            f->row_count = s->row_count, f->row_capacity = s->row_capacity;
        if (rows != PN_SUCCESS)
            return PN_NO_MEMORY;
        // Default rows have no separate capacity, so their count serves as both arguments and the
        // array is exactly as long as its contents.
        rows = cp_rows(&f->default_rows, s->default_rows, s->default_row_count, s->default_row_count);
        if (f->default_rows)
            f->default_row_count = s->default_row_count;
        if (rows != PN_SUCCESS)
            return PN_NO_MEMORY;
        if (s->list) {
            int status;
            // The list is a full gadget with its own extension, copied recursively under a fresh
            // negative label. If that fails, its status is passed on and f->list is still NULL, so
            // nothing of the list remains to be released here.
            Gadget *list = cp_gadget(s->list, fk_next_negative_label(form), &status);
            if (!list)
                return status;
            list->group = NULL;
            f->list = list;
        }
        return PN_SUCCESS;
    }
    case PN_MULTI_COL: {
        MultiColExt *m = fk_ext<MultiColExt>(copy);
        const MultiColExt *s = fk_ext<MultiColExt>(src);
        // The member table is zeroed so that the copy does not share the source's array;
        // fk_group_add then builds a new one. Empty slots are skipped: with four slots and the
        // second empty, three columns are added, in the same order.
        memset(&m->columns, 0, sizeof m->columns);
        m->vscroll = m->hscroll = NULL;
        m->row_select_window = NULL;
        for (int i = 0; i < s->columns.slot_count; i++) {
            Gadget *column = s->columns.members[i];
            if (!column)
                continue;
            int status;
            Gadget *c = cp_gadget(column, fk_next_negative_label(form), &status);
            if (!c)
                return status;
            if (fk_group_add(copy, c) != PN_SUCCESS) {
                // A column that could not be added belongs to nobody yet and has to be freed here.
                // Those added earlier are reached through the copy and go when cp_gadget frees it.
                fk_gadget_free(c);
                return PN_NO_MEMORY;
            }
        }
        return PN_SUCCESS;
    }
    case PN_NATIVE_FIELD: {
        NativeExt *n = fk_ext<NativeExt>(copy);
        const NativeExt *s = fk_ext<NativeExt>(src);
        n->row_items = n->list_items = n->list_defaults = NULL;
        n->row_count = n->list_count = n->list_default_count = 0;
        n->format = fk_empty;
        if (cp_dup(&n->format, s->format) != PN_SUCCESS)
            return PN_NO_MEMORY;
        int items = cp_items(&n->row_items, s->row_items, s->row_count);
        if (n->row_items)
            n->row_count = s->row_count;
        if (items != PN_SUCCESS)
            return PN_NO_MEMORY;
        items = cp_items(&n->list_items, s->list_items, s->list_count);
        if (n->list_items)
            n->list_count = s->list_count;
        if (items != PN_SUCCESS)
            return PN_NO_MEMORY;
        items = cp_items(&n->list_defaults, s->list_defaults, s->list_default_count);
        if (n->list_defaults)
            n->list_default_count = s->list_default_count;
        return items;
    }
    default:
        /* Texts, lines, rectangles, symbols, bezels, group boxes: plain values. */
        return PN_SUCCESS;
    }
}

/* A copy of src labelled label, in no group; NULL with *status on failure. */
static Gadget *cp_gadget(Gadget *src, int32_t label, int *status)
{
    Gadget *copy = fk_gadget_alloc(src->form, src->type, label);
    if (!copy) {
        *status = PN_NO_MEMORY;
        return NULL;
    }
    const FkTypeSteps *steps = fk_type_steps(src->type);
    // The allocation gave the copy a serial of its own, which the memcpy overwrites with the
    // source's. It is kept aside and put back, otherwise two gadgets would carry the same serial.
    uint32_t serial = copy->serial;
    memcpy(copy, src, sizeof(Gadget) + steps->ext_size);
    copy->label = label;
    copy->serial = serial;
    copy->group = NULL;
    copy->window = NULL;
    copy->displayed_now = 0;
    copy->pass_data_gadget = NULL;
    copy->passing_data_on = 0;
    // After the memcpy these pointers are the source's. They are all detached before cp_extension
    // runs, since any failure from there on ends in fk_gadget_free(copy), which would otherwise
    // release strings, images and font data still in use by the source.
    copy->font_name = copy->text = copy->help_topic = copy->command = fk_empty;
    memset(&copy->off_image, 0, sizeof copy->off_image);
    memset(&copy->on_image, 0, sizeof copy->on_image);
    copy->off_image.module_name = copy->off_image.bitmap_name = fk_empty;
    copy->on_image.module_name = copy->on_image.bitmap_name = fk_empty;
    copy->font_description = NULL;
    copy->font = NULL;
    copy->font_entry = NULL;
    /* The extension owns nothing until cp_extension has duplicated it. */
    *status = cp_extension(copy, src);
    if (*status == PN_SUCCESS) {
        if (cp_dup(&copy->font_name, src->font_name) != PN_SUCCESS || cp_dup(&copy->text, src->text) != PN_SUCCESS ||
            cp_dup(&copy->help_topic, src->help_topic) != PN_SUCCESS ||
            cp_dup(&copy->command, src->command) != PN_SUCCESS ||
            cp_image(&copy->off_image, &src->off_image) != PN_SUCCESS ||
            cp_image(&copy->on_image, &src->on_image) != PN_SUCCESS ||
            cp_block((void **)&copy->font_description, src->font_description, sizeof(LOGFONTA)) != PN_SUCCESS)
            *status = PN_NO_MEMORY;
    }
    if (*status != PN_SUCCESS) {
        fk_gadget_free(copy);
        return NULL;
    }
    /* The same font, with a reference of its own in the cache. */
    if (src->font_entry) {
        // The reference is counted only once nothing can fail any more. A copy given up earlier
        // still has a NULL font_entry, so no reference is dropped that was never taken.
        src->font_entry->refs++;
        copy->font_entry = src->font_entry;
        copy->font = src->font_entry->font;
    }
    return copy;
}

/* Activation (and reset) after a copy, by type. */
static void cp_finish(Gadget *copy, Gadget *src)
{
    // Activation may destroy gadgets, so pointers are not trusted across it: a reference is taken
    // first and turned back into a pointer afterwards, and the work stops if the gadget is gone.
    FkGadgetRef ref = fk_gadget_ref(copy);
    switch (copy->type) {
    case PN_LINE: case PN_RECT: case PN_GAUGE: case PN_SPIN: case PN_GROUP:
        return;
    case PN_MULTI_COL:
        fk_walk_members(copy, 0, [](Gadget *c) { fk_gadget_refinish(c); });
        break;
    case PN_NATIVE_FIELD: {
        FkGadgetRef source = fk_gadget_ref(src);
        fk_gadget_refinish(copy);
        // For a native field the source is activated and reset again as well as the copy, and it
        // is looked up anew after each step.
        if ((src = fk_gadget_again(&source)) != NULL) {
            fk_gadget_refinish(src);
            if ((src = fk_gadget_again(&source)) != NULL && fk_type_steps(src->type)->reset)
                fk_type_steps(src->type)->reset(src);
        }
        break;
    }
    default:
        fk_gadget_refinish(copy);
        break;
    }
    if ((copy = fk_gadget_again(&ref)) == NULL)
        return;
    // Reset follows activation and applies only to fields, native fields and the columns of a
    // multi-column gadget. A type may have no reset step, hence the tests for NULL.
    const FkTypeSteps *steps = fk_type_steps(copy->type);
    if ((copy->type == PN_FIELD || copy->type == PN_NATIVE_FIELD) && steps->reset)
        steps->reset(copy);
    else if (copy->type == PN_MULTI_COL)
        fk_walk_members(copy, 0, [](Gadget *c) {
            if (fk_type_steps(c->type)->reset)
                fk_type_steps(c->type)->reset(c);
        });
}

extern "C" int PNg_copy(Form *form, int label, int *new_label, int choose)
{
    FK_GADGET(form, label, g);
    if (!new_label)
        return PN_INVALID_VALUE;
    // With choose set, the new label is written to the caller at once, even if the copying then
    // fails. Otherwise *new_label is input and is used as it stands.
    if (choose)
        *new_label = fk_next_label(form);
    int status;
    Gadget *copy = cp_gadget(g, *new_label, &status);
    if (!copy)
        return status;
    // The copy joins the form's root group, whatever group the source is in, and keeps the
    // source's coordinates. Until this succeeds only this function holds it, so a failure must
    // free it here.
    if (fk_group_add(form->root, copy) != PN_SUCCESS) {
        fk_gadget_free(copy);
        return PN_NO_MEMORY;
    }
    cp_finish(copy, g);
    return PN_SUCCESS;
}

/* ---- System colours --------------------------------------------------------- */

/* Off and on colour codes by type; -1 leaves a colour, text style 0 is set
   where style0 is 1. */
struct CpSystemColours {
    int off, on, style0;
};

// A line, for example, yields {32, -1, 0}: its off colour is set, while its on colour and text
// style are left alone. Types not listed get {-1, -1, 0} and do not change.
static CpSystemColours cp_system_colours(int type)
{
    switch (type) {
    case PN_SLIDER: case PN_TOGGLE: case PN_DIAL: case PN_BUTTON: return {20, 20, 1};
    case PN_FIELD: case PN_MULTI_COL: return {33, 23, 0};
    case PN_CHECKLIST: case PN_TEXT: case PN_GROUP_BOX: return {33, 33, 1};
    case PN_SYM: return {33, 33, 0};
    case PN_LINE: case PN_RECT: return {32, -1, 0};
    case PN_GAUGE: return {6, 9, 0};
    case PN_SCROLL: return {30, 30, 0};
    default: return {-1, -1, 0};
    }
}

static void cp_convert(Form *form, int label, int user_data);

static void cp_convert_gadget(Form *form, Gadget *g)
{
    // A group gets no colours itself. The callback leads each member through cp_convert back into
    // this function, so nested groups are worked through as well.
    if (g->type == PN_GROUP) {
        PNgrp_callback(form, g->label, cp_convert, 0);
        return;
    }
    CpSystemColours c = cp_system_colours(g->type);
    int label = g->label;
    if (c.style0)
        PNg_set_text_style(form, label, 0);
    if (c.off >= 0)
        PNg_set_off_color(form, label, c.off);
    if (c.on >= 0)
        PNg_set_on_color(form, label, c.on);
    // The setters above work by label, and the gadget is looked up again after them rather than
    // reusing the old pointer.
    g = fk_find_gadget(form, label);
    if (g && g->type == PN_FIELD && fld(g)->list) {
        Gadget *list = fld(g)->list;
        // The same pair that cp_system_colours returns for PN_FIELD, written directly into the
        // list. If one changes, the other has to follow to keep field and list alike.
        list->off_colour = 33;
        list->on_colour = 23;
    }
}

static void cp_convert(Form *form, int label, int)
{
    Gadget *g = fk_find_gadget(form, label);
    if (g)
        cp_convert_gadget(form, g);
}

extern "C" int PNg_convert_to_system_colors(Form *form, int label)
{
    FK_GADGET(form, label, g);
    cp_convert_gadget(form, g);
    return PN_SUCCESS;
}

extern "C" int PNf_convert_to_system_colors(Form *form)
{
    // No gadget is looked up here, so the form is checked against the registry before it is used.
    if (!fk_registry_contains(form))
        return PN_INVALID_FORM;
    PNf_set_color(form, fk_lib.platform_kind == FK_PLATFORM_WIN95 ? 18 : 31);
    PNgrp_callback(form, 0, cp_convert, 0);
    return PN_SUCCESS;
}

/* ---- Help topic and command ---------------------------------------------- */

static int cp_set_string(Form *form, int label, const char *text, int command)
{
    FK_GADGET(form, label, g);
    return fk_set_string(command ? &g->command : &g->help_topic, text ? text : "");
}

static int cp_get_string(Form *form, int label, char *out, int command)
{
    FK_GADGET(form, label, g);
    if (!out)
        return PN_INVALID_VALUE;
    const char *s = command ? g->command : g->help_topic;
    strcpy(out, s ? s : "");
    return PN_SUCCESS;
}

static int cp_string_length(Form *form, int label, int *length, int command)
{
    FK_GADGET(form, label, g);
    if (!length)
        return PN_INVALID_VALUE;
    // The terminator is counted: "abc" gives 4, and an empty or missing string gives 1. This is
    // the number of bytes cp_get_string writes for the same string.
    const char *s = command ? g->command : g->help_topic;
    *length = (int)strlen(s ? s : "") + 1;
    return PN_SUCCESS;
}

// The six exports below differ only in the last argument they pass on: 0 selects the help topic, 1
// the command.
extern "C" int PNg_set_help_topic(Form *form, int label, const char *text)
{
    return cp_set_string(form, label, text, 0);
}
extern "C" int PNg_set_command(Form *form, int label, const char *text)
{
    return cp_set_string(form, label, text, 1);
}
extern "C" int PNg_get_help_topic(Form *form, int label, char *text)
{
    return cp_get_string(form, label, text, 0);
}
extern "C" int PNg_get_command(Form *form, int label, char *text)
{
    return cp_get_string(form, label, text, 1);
}
extern "C" int PNg_get_help_topic_length(Form *form, int label, int *length)
{
    return cp_string_length(form, label, length, 0);
}
extern "C" int PNg_get_command_length(Form *form, int label, int *length)
{
    return cp_string_length(form, label, length, 1);
}

/* ---- Relative location --------------------------------------------------- */

extern "C" int PNf_set_rel_location(Form *form, int dx, int dy, Form *other)
{
    // The offsets are added to the other form's location: with that at (100, 50), dx 20 and dy -10
    // put this form at (120, 40). If the location cannot be read the form stays where it is, and
    // the result is PN_SUCCESS in both cases.
    int x = 0, y = 0;
    if (PNf_get_location(other, &x, &y) == PN_SUCCESS)
        PNf_set_location(form, x + dx, y + dy);
    return PN_SUCCESS;
}
