/*
 * fk_records.h - the in-memory model of the forms library: Form, Gadget,
 * groups, images, and the per-type extensions (declared beside their type's
 * code in forms/field, forms/controls and forms/menus).
 *
 * A Gadget is one zeroed block: the common part below, then its type's
 * extension (fk_ext<T>(g) reaches it).  Strings are owned heap copies made
 * with fk_strdup; fk_empty stands for every empty value and is never freed.
 */
#ifndef FK_RECORDS_H
#define FK_RECORDS_H

#include <windows.h>
#include <stdint.h>
#include <stddef.h>

#include "formkit2.h"

struct Gadget;
struct Form;

/* One picture of a gadget (off or on): a symbol, a module bitmap or bitmap
   data handed over or read from the form file. */
struct FkImage {
    BITMAPINFO *bitmap_info;    /* owned; 40-byte header and colour table */
    uint32_t bitmap_info_size;  /* bytes in bitmap_info */
    void *bitmap_bits;          /* owned pixels */
    uint32_t bitmap_bits_size;
    uint8_t symbol_index;       /* index in the gadget's symbol file */
    uint8_t cell_width, cell_height;
    uint8_t x_offset, y_offset;
    uint8_t height, width;
    uint8_t scaled_height, scaled_width;
    uint8_t *glyph_bits;        /* owned; bottom-up one-bit rows, bytes bit-reversed */
    HBITMAP module_bitmap;
    char *module_name;
    char *bitmap_name;
};

/* Group extension (type PN_GROUP); also the head of the multi-column
   extension, whose columns are its members. */
struct GroupExt {
    Gadget **members;           /* slot array; empty slots are NULL */
    uint16_t slot_count;
    uint16_t first_free;        /* hint: no free slot below it */
    uint8_t pass_off;           /* 1: group operations are not passed on */
    uint8_t single_select;      /* 1: at most one member checklist on */
};

struct Gadget {
    double default_value;
    uint32_t default_attributes;
    HWND window;                /* own control window; NULL for static gadgets (they draw on form->window) */
    HFONT font;
    int32_t font_kind;
    int32_t text_width, text_height;
    int32_t text_length;
    int32_t prev_in_sequence;
    int32_t next_in_tab_group;  /* 10 or lower: none */
    int32_t prev_in_tab_group;
    intptr_t user_pointer;
    Form *form;
    Gadget *group;              /* group holding this gadget; none for companions */
    Gadget *pass_data_gadget;   /* cached target of pass_data */
    uint8_t passing_data_on;
    uint8_t displayed_now;
    uint32_t serial;            /* unique while the library is entered: tells a
                                   record from one made later at its address */
    double x_low, y_low, x_high, y_high; /* form client pixels, high inclusive */
    double width, height;
    double symbol_x_scale, symbol_y_scale;
    double value;
    double point_size;
    char *font_name;            /* symbol gadgets: the symbol file */
    char *text;                 /* a toggle's off text */
    char *help_topic;
    char *command;
    uint32_t attributes;
    int32_t label;
    int32_t next_in_sequence;   /* 10 or lower: none */
    int32_t pass_data;          /* -1: none */
    int32_t erase_colour;       /* -1: none */
    int32_t off_colour, on_colour;
    int32_t off_colour2, on_colour2;
    uint8_t text_style;         /* lines, rectangles, bezels: line depth */
    uint8_t justification;
    uint8_t type;
    FkImage off_image, on_image;
    LOGFONTA *font_description; /* owned; present when the gadget has a font block */
    struct FkFontEntry *font_entry; /* the font cache entry whose font it holds (font) */
};

struct FkParentLink;            /* groups and hierarchy */
struct FkMenuRecord;            /* menus: kind first (forms/menus/ms_records.h) */
struct FkSymbol;                /* a loaded symbol (collapse icon) */

struct Form {
    PN_NotifyRoutine initial_notification_routine;
    PN_Routine button_intercept_routine;
    PN_NotifyRoutine notification_routine;
    PN_WindowEventRoutine window_event_routine;
    PN_Routine window_icon_routine;
    PN_Routine button_event_routine;
    Gadget *default_button;
    Gadget *focus_gadget;
    int32_t label;
    intptr_t user_pointer;
    FkMenuRecord *menu;         /* owned; present when the form is a menu */
    FkParentLink *parent_link;  /* owned */
    Gadget *root;               /* PN_GROUP, label 0 */
    FkSymbol *collapse_symbol;
    HWND window;                /* the hidden top window until displayed */
    HWND parent_window;
    int32_t displayed;
    int32_t made_without_file;
    int32_t builder_mode;
    int32_t sequencing_off;
    uint8_t window_state;       /* 1 collapsed, 2 maximised, 4 resized since restore */
    uint32_t window_style;
    uint32_t ex_window_style;
    int32_t next_label;         /* starts at 11 */
    int32_t next_negative_label;/* starts at -1 */
    int16_t file_version;       /* 0: made without file */
    HDC paint_dc;
    char *name;                 /* file name without directory */
    int16_t orig_x, orig_y;
    uint32_t attributes;
    Gadget *current_default_button;
    uint8_t deleting;           /* PNf_delete is under way: a nested call only returns */
    uint32_t serial;            /* as a gadget's */
    uint32_t list_mark[4];      /* displayed-forms list: still to be messaged by
                                   the walk with this mark, one per nesting level */
    int32_t window_level;
    int32_t creation_date;
    int32_t background_colour;
    char *collapse_icon_file;
    char *author_name;
    char *author_node;
    char **description;         /* description_count owned lines */
    char *title;
    char *collapsed_title;
    int32_t start_gadget;       /* 0 or negative: none */
    int16_t description_count;
    int16_t orig_width, orig_height;
    int16_t min_width, min_height;
    int16_t max_width, max_height;
    int16_t x_low, y_low, x_high, y_high; /* screen pixels, inclusive */
    int16_t design_screen_width, design_screen_height;
    int16_t file_sub_version;
    char *library_version;
    int32_t system_version;
    char *reserved_string;
    int16_t collapse_icon_x, collapse_icon_y;
    uint8_t collapse_icon_index;
    int32_t default_screen;
    uint8_t screen;
};

/* The per-type extensions. */
#include "../field/fld_records.h"
#include "../controls/ctl_records.h"
#include "../menus/ms_records.h"

/* The extension of gadget g, which must be of the type that has T. */
template <typename T> inline T *fk_ext(Gadget *g) { return reinterpret_cast<T *>(g + 1); }
template <typename T> inline const T *fk_ext(const Gadget *g) { return reinterpret_cast<const T *>(g + 1); }

/* The member list of a group or multi-column field; NULL for other types. */
GroupExt *fk_members(Gadget *g);
/* The value fields of a slider, dial, gauge, scroll bar or spin (each of
   their extensions starts with them); NULL for other types. */
ValueExt *fk_value_ext(Gadget *g);

#endif
