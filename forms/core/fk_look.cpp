/*
 * fk_look.cpp - PNf_look, a readable dump of a form's gadget tree and form
 * record through dbprintf.
 */
#include <string.h>

#include "fk_window.h"

// Prints one group of a form and then the form record as text, in lines meant for reading rather
// than parsing. PNf_look checks the form and the label, writes a title line, and hands the group
// to a recursive walk that prints the members and descends into nested groups. The form record
// follows in full, whichever group was asked for. Style and attribute values go through tables of
// FkWord, which pair a bit value with the word to print; the background colour is looked up by
// position instead.
struct FkWord {
    uint32_t bits;
    const char *word;
};

/* Each word prints when the style shares any bit with its value, so styles
   of equal values print both names. */
static const FkWord fk_style_words[] = {
    {WS_CHILD, "WS_CHILD "},
    {WS_OVERLAPPEDWINDOW, "WS_OVERLAPPEDWINDOW "},
    {WS_POPUPWINDOW, "WS_POPUPWINDOW "},
    {WS_CAPTION, "WS_CAPTION "},
    {WS_BORDER, "WS_BORDER "},
    {WS_CLIPCHILDREN, "WS_CLIPCHILDREN "},
    {WS_CLIPSIBLINGS, "WS_CLIPSIBLINGS "},
    {WS_DISABLED, "WS_DISABLED "},
    {WS_DLGFRAME, "WS_DLGFRAME "},
    {WS_GROUP, "WS_GROUP "},
    {WS_HSCROLL, "WS_HSCROLL "},
    {WS_ICONIC, "WS_ICONIC "},
    {WS_MAXIMIZE, "WS_MAXIMIZE "},
    {WS_MAXIMIZEBOX, "WS_MAXIMIZEBOX "},
    {WS_MINIMIZEBOX, "WS_MINIMIZEBOX "},
    {WS_POPUP, "WS_POPUP "},
    {WS_SYSMENU, "WS_SYSMENU "},
    {WS_TABSTOP, "WS_TABSTOP "},
    {WS_THICKFRAME, "WS_THICKFRAME "},
    {WS_VISIBLE, "WS_VISABLE "},
    {WS_VSCROLL, "WS_VSCROLL "},
};

static const FkWord fk_ex_style_words[] = {
    {WS_EX_ACCEPTFILES, "WS_EX_ACCEPTFILES "},
    {WS_EX_DLGMODALFRAME, "WS_EX_DLGMODALFRAME "},
    {WS_EX_NOPARENTNOTIFY, "WS_EX_NOPARENTNOTIFY "},
    {WS_EX_TOPMOST, "WS_EX_TOPMOST "},
    {WS_EX_TRANSPARENT, "WS_EX_TRANSPARENT "},
};

static const FkWord fk_form_words[] = {
    {PN_SAVE_UNDER, "PN_SAVE_UNDER "},
    {PN_SAVE_RESTORE, "PN_SAVE_RESTORE "},
    {PN_NO_BEZEL, "PN_NO_BEZEL "},
    {PN_DISPLAY_COLLAPSED, "PN_DISPLAY_COLLAPSED "},
    {PN_NOT_SCALABLE, "PN_NOT_SCALABLE "},
    {PN_NOT_RESIZABLE, "PN_NOT_RESIZABLE "},
    {PN_LINE_BORDER, "PN_LINE_BORDER "},
};

// Indexed directly by the form's background colour, so the order here must follow the values of
// the colour constants, and the last entry belongs to PN_DK_BLUE, the bound tested before the
// lookup.
static const char *const fk_colour_names[] = {
    "PN_OFF_WHITE", "PN_MED_GREY", "PN_BLACK",  "PN_YELLOW",    "PN_LT_GREY",  "PN_DK_GREY",   "PN_WHITE",
    "PN_RED",       "PN_GREEN",    "PN_BLUE",   "PN_LT_YELLOW", "PN_DK_RED",   "PN_DK_GREEN",  "PN_DK_BLUE",
};

// N is deduced from the array itself, so a table can grow without a separate count to keep in
// step. Bits that no table entry covers leave no trace in the output.
template <size_t N> static void fk_look_words(const char *label, uint32_t value, const FkWord (&words)[N])
{
    dbprintf("%22s%s", label, " ");
    // Words come out in table order. A style of WS_BORDER alone prints four: WS_OVERLAPPEDWINDOW,
    // WS_POPUPWINDOW, WS_CAPTION and WS_BORDER, since the first three values contain that bit.
    for (const FkWord &w : words)
        if (value & w.bits)
            dbprintf("%s", w.word);
    dbprintf("\n");
}

// The gadget must be a PN_GROUP, because its extension is read as a GroupExt; both callers test
// the type first.
static void fk_look_group_line(const Gadget *group)
{
    const GroupExt *m = fk_ext<GroupExt>(group);
    dbprintf("Group Label: %5d   Group Size: %d     Number Gadgets: %d\n\n", group->label, m->slot_count,
             m->first_free + 1);
}

static void fk_look_members(const Gadget *group, int indent)
{
    const GroupExt *m = fk_ext<GroupExt>(group);
    for (int i = 0; i < m->slot_count; i++) {
        // Empty slots are skipped but still counted, so the number in brackets is the slot index:
        // with slot 1 empty, the lines read 0, 2, 3.
        const Gadget *g = m->members[i];
        if (!g)
            continue;
        // Starts as an empty string so that there is something valid to print even if the call
        // writes nothing.
        char type[101] = "";
        PNg_type_to_string(g->type, type, sizeof type);
        dbprintf("%*s", indent, "");
        dbprintf("[%3d]  ", i);
        /* The whole address, also where pointers are wider than int. */
        dbprintf("Type: %-12s  Label: %3d  Address: %lld\n", type, g->label, (long long)(intptr_t)g);
        if (g->type != PN_GROUP)
            continue;
        // A nested group's heading and members shift right together: members of the outer group
        // start at column 0, those of a group inside it at 8, and one level deeper at 16.
        indent += 8;
        dbprintf("\n\n");
        dbprintf("%*s", indent, "");
        fk_look_group_line(g);
        fk_look_members(g, indent);
        dbprintf("\n\n");
        // Brings the next sibling back to this level's column.
        indent -= 8;
    }
}

static void fk_look_form(const Form *f)
{
    dbprintf("%22s %s\n", "window caption:", f->title);
    fk_look_words("window attributes:", f->window_style, fk_style_words);
    fk_look_words("window ex attributes:", f->ex_window_style, fk_ex_style_words);
    dbprintf("%22s %d\n", "orig xlo:", f->orig_x);
    dbprintf("%22s %d\n", "orig ylo:", f->orig_y);
    dbprintf("%22s %d\n", "orig xsize:", f->orig_width);
    dbprintf("%22s %d\n", "orig ysize:", f->orig_height);
    dbprintf("%22s %d\n", "min xsize:", f->min_width);
    dbprintf("%22s %d\n", "min ysize:", f->min_height);
    dbprintf("%22s %d\n", "max xsize:", f->max_width);
    dbprintf("%22s %d\n", "max ysize:", f->max_height);
    dbprintf("%22s %d\n", "xlo:", f->x_low);
    dbprintf("%22s %d\n", "ylo:", f->y_low);
    dbprintf("%22s %d\n", "xhi:", f->x_high);
    dbprintf("%22s %d\n", "yhi:", f->y_high);
    // The cast makes the argument match %ld whatever the field's own width.
    dbprintf("%22s %ld\n", "form label:", (long)f->label);
    // Zero shares no bit with any table entry, so the word loop would print a bare label; the
    // default is named here instead.
    if (f->attributes == 0) {
        dbprintf("%22s%s", "form attributes:", " ");
        dbprintf("PN_DEFAULT ");
        dbprintf("\n");
    } else {
        fk_look_words("form attributes:", f->attributes, fk_form_words);
    }
    dbprintf("%22s %d\n", "level:", f->window_level);
    dbprintf("%22s %ld\n", "creation date:", (long)f->creation_date);
    dbprintf("%22s %d\n", "collapse icon xpos:", f->collapse_icon_x);
    dbprintf("%22s %d\n", "collapse icon ypos:", f->collapse_icon_y);
    dbprintf("%22s %d\n", "collapse icon index:", f->collapse_icon_index);
    dbprintf("%22s %s\n", "collapse icon file:", f->collapse_icon_file);
    int c = f->background_colour;
    // The range test comes before the lookup, so a value outside the table prints UNKNOWN rather
    // than reading past it.
    dbprintf("%22s %s\n", "bgcolor:", c >= 0 && c <= PN_DK_BLUE ? fk_colour_names[c] : "UNKNOWN");
    dbprintf("%22s %d\n", "screen:", f->screen);
    dbprintf("%22s %d\n", "seq off:", f->sequencing_off);
    dbprintf("%22s %s\n", "name:", f->name);
    dbprintf("%22s %s\n", "form author name:", f->author_name);
    dbprintf("%22s %s\n", "form author node:", f->author_node);
    dbprintf("%22s %d\n", "num_desc:", f->description_count);
    // The label is three columns narrower to make room for a space, a one-digit index and its
    // colon, which keeps the colons aligned at column 22 up to index 9.
    for (int i = 0; i < f->description_count; i++)
        dbprintf("%19s %d: %s\n", "description", i, f->description[i]);
    dbprintf("%22s %d\n", "builder mode:", f->builder_mode);
    dbprintf("%22s %ld\n", "begin label:", (long)f->next_label);
    dbprintf("%22s %ld\n", "begin neg label:", (long)f->next_negative_label);
    dbprintf("%22s %ld\n", "displayed:", (long)f->displayed);
}

extern "C" int PNf_look(Form *form, int label, const char *title)
{
    // Runs before anything reads through the form pointer.
    if (!fk_registry_contains(form))
        return PN_INVALID_FORM;
    Gadget *group = fk_find_gadget(form, label);
    // A label that belongs to another type of gadget gets the same answer as an unknown one.
    if (!group || group->type != PN_GROUP)
        return PN_NO_SUCH_GROUP;
    if (!title)
        title = "";
    dbprintf("                       ----- %s ---\n\n", title);
    fk_look_group_line(group);
    fk_look_members(group, 0);
    dbprintf("\n");
    fk_look_form(form);
    dbprintf("\n\n                       ----- %s ---\n", title);
    return PN_SUCCESS;
}
