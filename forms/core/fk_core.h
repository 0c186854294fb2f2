/*
 * fk_core.h - internal interface of the forms library core: the allocator,
 * the per-type step table, gadget and form helpers, and the library state.
 * Every part of the library includes this; the application never sees it.
 */
#ifndef FK_CORE_H
#define FK_CORE_H

#include <string.h>

#include "fk_records.h"

/* A dial keeps its range as a fraction of a full turn. */
#define FK_TWO_PI 6.283185307179586

/* ---- Memory ------------------------------------------------------------
 * Every block the library allocates goes through these, so that the count
 * of live blocks shows whether PN_exit (or a failed load) left anything.  */
void *fk_alloc(size_t size);                 /* zeroed; NULL on failure */
void *fk_alloc_array(size_t count, size_t size); /* zeroed; NULL on overflow */
void *fk_realloc(void *block, size_t size);  /* NULL block: as fk_alloc (not zeroed) */
void fk_free(void *block);
long fk_live_blocks(void);
/* Grows the array *block of *capacity items, count of them in use, by
   growth zeroed items.  PN_NO_MEMORY leaves it as it was. */
template <typename T, typename N> inline int fk_grow(T **block, N *capacity, int count, int growth)
{
    int grown = (int)*capacity + growth;
    T *bigger = (T *)fk_alloc_array((size_t)grown, sizeof(T));
    if (!bigger)
        return PN_NO_MEMORY;
    if (count)
        memcpy(bigger, *block, (size_t)count * sizeof(T));
    fk_free(*block);
    *block = bigger;
    *capacity = (N)grown;
    return PN_SUCCESS;
}
/* Gives up a record whose address an application may still hold as a
   handle: it counts as freed, but its block (overwritten) stays taken while
   the next FK_RETIRED_KEPT records are given up, so that no record made in
   the meantime can come back at that address and make the handle valid. */
#define FK_RETIRED_KEPT 1024
void fk_retire(void *block, size_t size);
/* Frees the records given up (PN_exit). */
void fk_retired_release(void);
/* Tests: the allocation after count more succeed fails (once); -1: never.
   Returns the previous setting (still >= 0: that failure never came). */
long fk_alloc_fail_after(long count);

/* The one shared empty string; never freed. */
extern char fk_empty[1];
/* Owned copy of text (fk_empty for NULL or ""); NULL on no memory. */
char *fk_strdup(const char *text);
/* Owned copy of n bytes (fk_empty when n is 0); NULL on no memory. */
char *fk_strndup(const char *bytes, size_t n);
/* Frees an owned string; NULL and fk_empty are left alone. */
void fk_free_string(char *text);
/* Replaces *slot with a copy of text; PN_NO_MEMORY leaves *slot unchanged. */
int fk_set_string(char **slot, const char *text);

/* ---- Numbers ------------------------------------------------------------ */
/* v truncated to an int, clamped to the int range (NaN: 0): a double from a
   file or a scaling may be far outside it. */
inline int fk_clamp_int(double v)
{
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return INT32_MAX;
    if (v <= -2147483648.0)
        return INT32_MIN;
    return (int)v;
}

/* ---- Records across calls out ---------------------------------------------
 * A routine of the application, a window message, a drawing or value step
 * may delete forms and gadgets.  What is used again after such a call is
 * looked up again through a reference taken before it; the serial number of
 * a record tells it from one made later at the same address, and the free
 * count saves the search while nothing has been freed. */
uint32_t fk_new_serial(void);
extern uint32_t fk_free_count;      /* records freed so far */
struct FkFormRef {
    Form *form;
    uint32_t serial;
    int registered;                 /* 0: a form being loaded, not yet reachable */
};
FkFormRef fk_form_ref(Form *form);
/* The form still stands (registered with the same serial). */
int fk_form_alive(const FkFormRef *r);
struct FkGadgetRef {
    FkFormRef form;
    Gadget *gadget;
    uint32_t serial;
    uint32_t free_count;
};
FkGadgetRef fk_gadget_ref(Gadget *g);
/* The gadget again, NULL when it has gone (with its form or by itself). */
Gadget *fk_gadget_again(FkGadgetRef *r);

/* ---- Per-type steps ----------------------------------------------------
 * One row per gadget type code; a type's Part fills in its steps.  A NULL
 * step does nothing.  Types without a row (15, 16, 20 and up) cannot be
 * created.                                                               */
struct FkTypeSteps {
    uint8_t creatable;
    size_t ext_size;                           /* bytes behind the common part */
    void (*init)(Gadget *g);                   /* defaults at creation */
    int (*finish)(Gadget *g);                  /* set-up after loading or a change */
    void (*scale)(Gadget *g, double fx, double fy); /* after the common scaling */
    void (*release)(Gadget *g);                /* frees what the extension owns */
    /* Steps of the gadget operations (fk_gadgetops.cpp); NULL: the generic
       behaviour written there. */
    void (*set_value)(Gadget *g, double v);    /* value types: clamp, redraw, pass on */
    void (*draw)(Gadget *g);                   /* draws a gadget marked drawn */
    void (*erase)(Gadget *g);                  /* takes a drawn gadget off the screen */
    void (*layout)(Gadget *g);                 /* re-lays out parts after a move or resize */
    int (*set_text)(Gadget *g, const char *text); /* fields: the active row */
    char *(*text_copy)(Gadget *g);             /* fields: owned copy of the active row; NULL: no memory */
    void (*own_state)(Gadget *g, uint32_t bit); /* own step after PN_HILITED or PN_NOT_ENABLED changed */
    void (*reset)(Gadget *g);                  /* fields: restore rows and redraw */
    void (*paint)(Gadget *g, HDC dc);          /* static types: draws on the form window's paint DC */
};
/* The row of type, or NULL when the type cannot be created.  (Tests may
   put a step of their own into a row and restore it.) */
FkTypeSteps *fk_type_steps(int type);

/* Library-wide steps that later parts of the library provide.  NULL: none. */
struct FkLibrarySteps {
    int (*load_font_map)(void);                /* PN_enter */
    void (*free_fonts)(void);                  /* PN_exit: font map and cache */
    int (*setup_native_controls)(void);        /* PN_enter: system control procedures */
    void (*release_dialogs)(void);             /* PN_exit: dialogs, message boxes, pop-up menus */
    int (*make_gadget_font)(Gadget *g);        /* after a gadget with a font block is read */
    int (*load_collapse_symbol)(Form *f);      /* collapse icon file and index */
    void (*free_collapse_symbol)(Form *f);
    void (*free_parent_link)(Form *f);
    void (*free_menu_record)(Form *f);
    /* The collapse symbol stretched over area of a minimised form window. */
    void (*draw_collapse_symbol)(Form *f, HDC dc, const RECT *area);
    void (*free_control_bitmaps)(void);        /* PN_exit: what the controls share */
    void (*release_menus)(void);               /* PN_exit, after the forms: the menu state */
};
extern FkLibrarySteps fk_library_steps;

/* Window classes of the controls, registered by PN_enter and unregistered by
   PN_exit, in this order.  register_class returns 0 on success. */
struct FkWindowClassRow {
    const char *class_name;
    int (*register_class)(HINSTANCE module, HBRUSH background);
};
extern const FkWindowClassRow fk_window_classes[];
extern const int fk_window_class_count;

/* The window procedure of form windows. */
extern WNDPROC fk_form_window_proc;

/* ---- Gadgets ---------------------------------------------------------- */
/* New zeroed gadget of type with its extension and creation defaults; owned
   by form, in no group.  NULL when the type cannot be created or no memory. */
Gadget *fk_gadget_alloc(Form *form, int type, int32_t label);
/* Frees g, its members (groups, multi-column fields), companions and
   everything it owns.  Does not touch the group that holds it. */
void fk_gadget_free(Gadget *g);
/* The companions of a field or multi-column field (list, scroll bars,
   spin); the rest of parts is NULL. */
void fk_companions_of(Gadget *g, Gadget *parts[4]);
/* Puts member into the first free slot of group (grown by 32 when full). */
int fk_group_add(Gadget *group, Gadget *member);
/* Empties the slot that holds g in its group. */
void fk_group_remove(Gadget *g);
/* Group extension of a new group with slot_count slots. */
int fk_group_init_slots(Gadget *group, int slot_count);

/* The gadget labelled label (0: the root group), NULL when none. */
Gadget *fk_find_gadget(Form *form, int32_t label);
/* The handle checks of the gadget exports: *g becomes the gadget labelled
   label of a registered form.  PN_INVALID_FORM for a bad form handle,
   PN_NO_SUCH_GADGET for an unknown label. */
int fk_resolve_gadget(Form *form, int label, Gadget **g);
/* Declares g in an export and returns the status of a bad handle or
   label from it. */
#define FK_GADGET(form, label, g)                              \
    Gadget *g = NULL;                                          \
    do {                                                       \
        int resolve_status_ = fk_resolve_gadget(form, label, &g); \
        if (resolve_status_ != PN_SUCCESS)                     \
            return resolve_status_;                            \
    } while (0)
typedef int (*FkMemberOp)(Gadget *member, void *arg1, void *arg2);
/* Applies op to every member of group in slot order (nothing when asked to
   respect the pass-off flag and it is set).  A group labelled 0 stands for
   its form's root group. */
void fk_apply_to_members(Gadget *group, int respect_pass_off, FkMemberOp op, void *arg1, void *arg2);
/* op(member) for the members of group g slot by slot (none when
   respect_pass_off and the flag is set).  op may run the application: the
   group is looked up again after each one and the walk ends when it has
   gone; each slot is read as it stands when the walk reaches it. */
template <typename Op> void fk_walk_members(Gadget *g, int respect_pass_off, Op op)
{
    GroupExt *m = fk_members(g);
    if (!m || (respect_pass_off && m->pass_off))
        return;
    FkGadgetRef group = fk_gadget_ref(g);
    for (int i = 0;; i++) {
        Gadget *now = fk_gadget_again(&group);
        if (!now)
            return;
        m = fk_members(now);
        if (i >= m->slot_count)
            return;
        if (m->members[i])
            op(m->members[i]);
    }
}
/* Visits every gadget of the tree below (and including) g depth first in
   slot order, groups before their members. */
typedef void (*FkVisit)(Gadget *g, void *arg);
void fk_walk(Gadget *g, FkVisit visit, void *arg);

/* A label counts as used when it is 0, found by lookup, or held by a
   companion gadget (list, scroll bar, spin) on the form. */
int fk_label_in_use(Form *form, int32_t label);
int32_t fk_next_label(Form *form);
int32_t fk_next_negative_label(Form *form);
/* Gives a deleted gadget's label back to the counters. */
void fk_release_label(Form *form, int32_t label);

/* Gives up the gadget's font (its reference in the font cache). */
void fk_font_release(Gadget *g);
/* Gives the gadget the face, weight and slant of its font name at its
   point size. */
int fk_font_apply_name(Gadget *g);
/* Gives the gadget its own font description at another height. */
int fk_font_set_height(Gadget *g, int height);

/* Sets a group's own rectangle to the bounding box of its members. */
void fk_group_fit(Gadget *g);

/* Generic scaling of a gadget (and, for a group, of all its members). */
void fk_gadget_scale(Gadget *g, double fx, double fy);

/* ---- Images ----------------------------------------------------------- */
/* Bitmap data of an image: a 40-byte header with its colour table, and
   the pixels, both owned. */
struct FkImageData {
    BITMAPINFO *info;
    uint32_t info_size;
    void *bits;
    uint32_t bits_size;
};
/* Copies bitmap data given as a header with its colour table (info, at most
   info_size bytes readable) and pixels (bits, at most bits_size bytes) into
   out: the header with the colour table it implies (read after a header
   longer than 40 bytes, which is kept as a 40-byte one) and the pixel bytes
   its size and rows imply.  PN_INVALID_VALUE for a header that cannot be
   drawn or blocks short of what it promises; PN_NO_MEMORY. */
int fk_image_data_make(const void *info, size_t info_size, const void *bits, size_t bits_size, FkImageData *out);
/* Gives the image the data (its old data freed); out is emptied. */
void fk_image_data_put(FkImage *im, FkImageData *data);

/* ---- Colours ---------------------------------------------------------- */
COLORREF fk_translate_color(int code);
/* The same, matched on a display device context already in hand (a paint's),
   which spares taking the screen's. */
COLORREF fk_translate_color_on(HDC dc, int code);

/* ---- Forms ------------------------------------------------------------ */
/* Screen size and smallest window, as PN_enter found them (the system's
   own figures before it). */
int fk_screen_width(void);
int fk_screen_height(void);
int fk_min_width(void);
int fk_min_height(void);
Form *fk_form_alloc(int label, PN_NotifyRoutine routine);
/* Frees the form, its gadgets and owned data (no registry change). */
void fk_form_free(Form *form);
void fk_border_widths(const Form *form, int *top, int *bottom, int *left, int *right);
/* Keeps the window rectangle on the screen with its borders. */
void fk_form_keep_on_screen(Form *form);
/* Geometry operations on the record (and a window of the form's own). */
void fk_form_set_size(Form *form, int width, int height);
/* fk_form_set_size without the window event; returns 1 when the size
   changed. */
int fk_form_resize(Form *form, int width, int height);
/* Moves the form (kept on the screen) and tells the application (window
   event 6).  PN_INVALID_VALUE when its window cannot be moved: the record
   is moved, but the original location and the event stay as they were. */
int fk_form_set_location(Form *form, int x, int y);
/* The form shows in a window of its own (not the hidden window). */
int fk_form_has_own_window(const Form *form);
int fk_needs_downsizing(const Form *form, int screen_w, int screen_h, double *factor);
/* Scales a loaded form by (a, b) from its orig size and location. */
void fk_form_scale_on_load(Form *form, double a, double b);
/* Reads form file file_name into a complete form that is neither registered
   nor linked for sequencing.  out form: NULL on failure. */
int fk_form_load(int label, const char *file_name, PN_NotifyRoutine routine, Form **form);
/* Builds form (made by fk_form_alloc, its name already set; empty: no file)
   from the form file bytes data[0..size): everything after the file is in
   memory.  On failure the caller frees the form. */
int fk_form_read(Form *form, const uint8_t *data, size_t size);
/* Clears what a gadget of its type does not keep (text, font); the reader
   does it after reading a gadget and the writer before writing one. */
void fk_normalise(Gadget *g);
/* Fills row with text converted to wide characters (a byte each when the
   code page has no such character) and select; row->text stays NULL when
   memory runs out. */
void fk_put_row(FieldRow *row, const char *text, int32_t select);

/* ---- Form file writer (fk_writer.cpp) --------------------------------- */
/* Deepest nesting of records (groups, lists, columns) that the reader
   takes; the writer writes nothing deeper. */
#define FK_MAX_DEPTH 64
/* The form file of version 6 or 8 for form, laid out in one owned block
   (fk_free it).  PN_SAVE_FAILED when memory runs out or a value does not
   fit the format. */
int fk_form_to_bytes(Form *form, int version, uint8_t **data, size_t *size);
/* Writes data to a new file beside path and then puts it in path's place;
   on any failure path is left as it was.  PN_ACCESS_DENIED or
   PN_SAVE_FAILED. */
int fk_write_file_whole(const char *path, const uint8_t *data, size_t size);
/* Puts temp in target's place with plain renames, keeping target until
   temp is in place (for systems without MoveFileEx). */
int fk_replace_by_renames(const char *temp, const char *target);

/* ---- Library state ---------------------------------------------------- */
#define FK_PATH_ENTRY 256            /* bytes per path entry, terminator included */

struct FkPathList {
    char (*entries)[FK_PATH_ENTRY];
    int count;
    int capacity;
};

struct FkLibrary {
    int entered;
    int platform_kind;               /* 0 NT, 1 Win32s, 2 Windows 95 */
    char class_name[10001];
    int class_registered;
    HWND hidden_window;
    Form **registry;
    int registry_slots;
    FkPathList form_path;
    FkPathList symbol_path;
    int screen_width, screen_height;
    int min_width, min_height;
    double scale_x = 1.0, scale_y = 1.0;
    HWND main_window;
    int quiet_mode;
    int native_mode;
    PN_NotifyRoutine record_routine;
    PN_Routine command_routine;      /* environment kind 8 */
    PN_Routine env10_routine;
    Form **displayed;
    int displayed_count;
    int displayed_capacity;
    int32_t last_paint[4];
    uint8_t bit_reverse[256];
    HBITMAP pattern_bitmap;          /* 4 x 4, for patterned drawing */
    char *work_buffer;               /* 10000 bytes */
    int controls_registered;         /* rows of fk_window_classes registered */
};
extern FkLibrary fk_lib;

#define FK_PLATFORM_NT     0
#define FK_PLATFORM_WIN32S 1
#define FK_PLATFORM_WIN95  2

/* The library's own module (the DLL, or the program it is linked into). */
HINSTANCE fk_module(void);
/* Platform kind from a GetVersion value. */
int fk_platform_from_version(DWORD version);
/* Form window class name, built on first use. */
const char *fk_form_class_name(void);
/* The form window class name of a program at path exe. */
void fk_make_class_name(const char *exe, char *out, size_t size);

/* Registry.  fk_registry_contains is the check behind every form handle
   an export takes: a form handle is its record's address, and a deleted
   form's record is retired (fk_retire), so no form made afterwards stands
   in the registry at a handle the application may still hold. */
int fk_registry_add(Form *form);
void fk_registry_remove(Form *form);
int fk_registry_contains(const Form *form);

/* Displayed-forms list: append (deactivating the others for a temporary
   window) and remove (reactivating them).  The messages may run the
   application, which may display, erase or delete forms meanwhile: each is
   sent to a form only while it is still on the list. */
int fk_displayed_append(Form *form);
void fk_displayed_remove(Form *form);

/* Paths: parse text into list (set empties it first). */
int fk_path_set(FkPathList *list, const char *text, int append);
void fk_path_free(FkPathList *list);
/* Searches list, then name itself, then fallback_dir + name; out: the path
   found or last tried (at least FK_PATH_ENTRY + strlen(name) + 2 bytes).
   Returns 1 when found. */
int fk_path_search(const FkPathList *list, const char *name, const char *fallback_dir, char *out);

/* Calls the command routine (environment kind 8) for a selected menu
   gadget: help topic, command, command key, by its attribute bits. */
void fk_call_command_routine(Form *form, Gadget *g);

/* Form file search: the form path, the name itself, "..\forms\" + name.
   out as for fk_path_search.  Returns 1 when found. */
int fk_find_form_file(const char *name, char *out);

/* Symbol file search: the symbol path, the name itself, "..\sym\" + name.
   out as for fk_path_search.  PN_SYMBOL_FILE_NOT_FOUND when none (or no
   name). */
int fk_find_symbol_file(const char *name, char *out);

/* Sequence and tab-group links of a freshly loaded form. */
void fk_link_sequence(Form *form);

/* ---- Form and gadget operations (fk_formops.cpp, fk_gadgetops.cpp) ---- */
/* 0 user notification, 1 initial notification, 2 asked for by the
   application (PNg_call_notification_routine). */
extern int fk_last_notification_type;
/* Frees the hit-testing list of PNf_find_by_point; PN_exit calls it. */
void fk_formops_release(void);
/* Forgets a gadget about to be freed: form references to it, cached
   pass-data targets and the hit-testing list. */
void fk_gadget_forget(Gadget *g);
/* The hit-testing list's part of that (fk_formops.cpp). */
void fk_formops_forget(Gadget *g);
/* Drops the hit-testing entries of a form being freed: a form made later
   may take its records' places. */
void fk_formops_forget_form(Form *form);
/* Sends g's value (or text) on to its pass-data gadget; cycles stop. */
void fk_pass_data_on(Gadget *g);
/* Set state: value v, redraw, single-select, pass data. */
void fk_gadget_set_state(Gadget *g, double v);
/* The generic display and erase of one gadget (members included). */
void fk_gadget_display(Gadget *g);
void fk_gadget_erase(Gadget *g);
/* Redraws a drawn gadget now (its rectangle on the form's window, or its
   own window). */
void fk_gadget_redraw(Gadget *g);
/* Hilite/unhilite (PN_HILITED) or disable/enable (PN_NOT_ENABLED) of one
   gadget, as the PNg_ exports do it. */
void fk_gadget_change_bit(Gadget *g, uint32_t bit, int on);
/* Moves the keyboard focus from g along the sequence (backwards: previous). */
void fk_focus_move(Gadget *g, int backwards);
/* The window that takes the focus for g (a multi-column field: its active
   column's), and whether g can take the focus now. */
HWND fk_focus_window_of(Gadget *g);
int fk_can_take_focus(Gadget *g);
/* Turns off every other member of g's single-select group that is on,
   redrawing each (and passing its value on when pass_on). */
void fk_single_select(Gadget *g, int pass_on);
/* Re-finishes g through its type's finish step. */
int fk_gadget_refinish(Gadget *g);

#endif
