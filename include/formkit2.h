/*
 * formkit2.h - public interface of the formkit2 forms library.
 *
 * Every export returns an int status code (PN_SUCCESS on success, otherwise
 * one of the PN_ codes below) and passes its results through out-parameters,
 * unless its comment says otherwise.  Forms are opaque handles, valid while
 * the form stands in the library's form registry; gadgets are named by
 * (form, label).
 */
#ifndef FORMKIT2_H
#define FORMKIT2_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#ifdef FORMKIT2_BUILD
#define PN_API
#else
#define PN_API __declspec(dllimport)
#endif

typedef struct Form Form;

/* Routines supplied by the application. */
typedef void (*PN_NotifyRoutine)(int form_label, int gadget_label, double value, Form *form);
typedef void (*PN_WindowEventRoutine)(int form_label, int event, Form *form);
typedef void (*PN_CommandRoutine)(int kind, const char *text, Form *form, int gadget_label);
/* Routines that are only stored and handed back. */
typedef void (*PN_Routine)(void);

/* ---- Status codes ---------------------------------------------------- */
#define PN_SUCCESS               0
#define PN_FORM_FILE_NOT_FOUND   1
#define PN_FILE_OPEN_ERROR       2
#define PN_FORM_NOT_DISPLAYED    3
#define PN_NO_WINDOW             4
#define PN_QUIET_MODE            5
#define PN_WINDOW_CREATE_FAILED  6
#define PN_INVALID_FORM          7
#define PN_LABEL_IN_USE          8
#define PN_NO_SUCH_GADGET        9
#define PN_NO_MEMORY             10
#define PN_NO_SUCH_GROUP         11
#define PN_WRONG_GADGET_TYPE     14
#define PN_NOT_A_FORM_FILE       15 /* also: the form file ends inside a record or is malformed */
#define PN_FORM_FILE_TOO_OLD     16
#define PN_INVALID_VALUE         17
#define PN_ACCESS_DENIED         18
#define PN_FONT_ERROR            20
#define PN_UNSUPPORTED_ENV       21
#define PN_INVALID_ROW           22
#define PN_INVALID_COLUMN        23
#define PN_NO_PARENT             24
#define PN_SAVE_FAILED           25
#define PN_WRITE_FAILED          26
#define PN_FORM_FILE_TOO_NEW     27
#define PN_SYMBOL_FILE_NOT_FOUND 28

/* ---- Gadget type codes ----------------------------------------------- */
#define PN_GROUP        0
#define PN_SLIDER       1
#define PN_TOGGLE       2
#define PN_FIELD        3
#define PN_CHECKLIST    4
#define PN_DIAL         5
#define PN_TEXT         6
#define PN_BUTTON       7
#define PN_LINE         8
#define PN_GAUGE        9
#define PN_RECT         10
#define PN_SYM          11
#define PN_SCROLL       12
#define PN_MULTI_COL    13
#define PN_BEZEL        14
#define PN_SPIN         17
#define PN_GROUP_BOX    18
#define PN_NATIVE_FIELD 19

/* ---- Form attribute bits --------------------------------------------- */
#define PN_DEFAULT            0x00
#define PN_SAVE_RESTORE       0x01 /* setting it also sets PN_SAVE_UNDER and PN_TEMPORARY_WINDOW */
#define PN_NO_BEZEL           0x02
#define PN_DISPLAY_COLLAPSED  0x04
#define PN_NOT_SCALABLE       0x08
#define PN_NOT_RESIZABLE      0x10
#define PN_LINE_BORDER        0x20
#define PN_SAVE_UNDER         0x40
#define PN_TEMPORARY_WINDOW   0x80

/* ---- Gadget attribute bits (common part) ----------------------------- */
#define PN_NOT_DISPLAYED      0x001
#define PN_NOT_ENABLED        0x002
#define PN_HILITED            0x004
#define PN_INITIAL_NOTIFY     0x008
#define PN_NO_NOTIFY          0x010
#define PN_SENDS_HELP_TOPIC   0x020
#define PN_SENDS_COMMAND_KEY  0x040
#define PN_SENDS_COMMAND      0x080
#define PN_TEXT_GADGET        0x100

/* ---- Colour codes ---------------------------------------------------- */
#define PN_OFF_WHITE   0
#define PN_MED_GREY    1
#define PN_BLACK       2
#define PN_YELLOW      3
#define PN_LT_GREY     4
#define PN_DK_GREY     5
#define PN_WHITE       6
#define PN_RED         7
#define PN_GREEN       8
#define PN_BLUE        9
#define PN_LT_YELLOW   10
#define PN_DK_RED      11
#define PN_DK_GREEN    12
#define PN_DK_BLUE     13
/* 14 to 38: system colours; 10000 + colour reference: an RGB value. */
#define PN_RGB_BASE    10000

/* ---- Environment routine kinds --------------------------------------- */
#define PN_ENV_COMMAND_ROUTINE 8  /* PN_CommandRoutine, called for menu selections */
#define PN_ENV_STORED_ROUTINE  10 /* stored and returned only */

/* ---- Library state (entry, exit, paths, registry) ---------------------- */

/* Sets the library up: platform kind, window classes, hidden top window,
   form registry, paths ".".  A second call while entered does nothing.
   Returns PN_SUCCESS, or the status of the first step that failed
   (PN_WINDOW_CREATE_FAILED, PN_NO_MEMORY, ...). */
PN_API int PN_enter(void);

/* Deletes every form and frees everything the library made; unregisters the
   window classes.  Does nothing when not entered.  Returns PN_SUCCESS. */
PN_API int PN_exit(void);

/* Replaces the form path with the ';'-separated entries of path.  An entry
   of 256 characters or more stops the parsing: PN_INVALID_VALUE (entries
   before it are kept). */
PN_API int PN_set_form_path(const char *path);
/* Appends the entries of path to the form path; errors as PN_set_form_path. */
PN_API int PN_append_form_path(const char *path);
/* out: the form path entries joined with ';'.  The buffer must hold the
   number of bytes PN_get_form_path_length reports. */
PN_API int PN_get_form_path(char *path);
/* out: sum of the entry lengths plus the number of entries (1 when empty). */
PN_API int PN_get_form_path_length(int *length);
/* The same four operations on the symbol path. */
PN_API int PN_set_symbol_path(const char *path);
PN_API int PN_append_symbol_path(const char *path);
PN_API int PN_get_symbol_path(char *path);
PN_API int PN_get_symbol_path_length(int *length);

/* Searches the form path, then the current directory, then "..\forms\" for
   name.  out path: the path found (or the last one tried); it must hold at
   least 256 + strlen(name) + 2 bytes.  Returns 0 when found, 1 when not. */
PN_API int PN_find_form(char *path, const char *name);

/* PN_SUCCESS when form stands in the form registry, else PN_INVALID_FORM. */
PN_API int PNf_is_valid(Form *form);
/* PN_INVALID_FORM for a bad form, PN_NO_SUCH_GADGET when label is not found,
   else PN_SUCCESS. */
PN_API int PNg_is_valid(Form *form, int label);

/* out form: the registered form of that file name (first displayed one, else
   the last match).  PN_INVALID_FORM for an empty name or no match. */
PN_API int PN_get_form_by_name(const char *name, Form **form);
/* Returns the form owning window or one of its ancestors, 0 when none.  (The
   value is pointer-sized so that it holds a handle on 64-bit Windows.) */
PN_API intptr_t PN_get_form_by_window(void *window);
/* out form: as PN_get_form_by_window; PN_INVALID_FORM when none. */
PN_API int PN_get_form(void *window, Form **form);

/* out count: number of forms (menus included) in the registry. */
PN_API int PN_get_num_forms_menus(int *count);
/* out forms: the registered forms in slot order (the array must hold
   PN_get_num_forms_menus entries); out count: how many were stored. */
PN_API int PN_get_forms_menus(Form **forms, int *count);
/* out kind: 0 for a form that is no menu, else the menu kind code (kinds 0
   to 2 reported plus 1; 4 and 5 as they are; kind 3 leaves kind unchanged).
   PN_INVALID_FORM for a bad form. */
PN_API int PN_get_form_menu_type(Form *form, int *kind);

/* Makes window the main application window and re-parents every registered
   form's window to it.  PN_INVALID_VALUE when it is not a window. */
PN_API int PN_DeclareMainAppWin(void *window);
/* Sets the class icon of all form windows.  PN_INVALID_FORM when the hidden
   top window cannot be found, PN_INVALID_VALUE when the change fails. */
PN_API int PN_SetApplicationIcon(void *icon);
/* Returns the class icon of the form windows, 0 when the hidden top window
   is not found. */
PN_API void *PN_GetApplicationIcon(void);

/* Quiet mode: while on, PNf_display shows nothing and returns PN_QUIET_MODE. */
PN_API int PN_set_quiet_mode_on(void);
PN_API int PN_set_quiet_mode_off(void);
PN_API int PN_get_quiet_mode(int *mode);
/* Native gadget mode: 0 or 1, others PN_INVALID_VALUE. */
PN_API int PN_set_native_gadget_mode(int mode);
PN_API int PN_get_native_gadget_mode(int *mode);
/* Scaling applied to forms loaded afterwards; both factors must be above 0,
   else PN_INVALID_VALUE and nothing changes. */
PN_API int PN_set_auto_scaling_factors(double x_factor, double y_factor);
PN_API int PN_get_auto_scaling_factors(double *x_factor, double *y_factor);
/* Routine called before every notification, whatever the gadget's bits. */
PN_API int PN_set_record_notification_routine(PN_NotifyRoutine routine);
PN_API int PN_get_record_notification_routine(PN_NotifyRoutine *routine);
/* kind 8: the command routine (a PN_CommandRoutine); kind 10: stored only.
   Other kinds: PN_UNSUPPORTED_ENV. */
PN_API int PN_modify_env(int kind, PN_Routine routine);
PN_API int PN_get_env(int kind, PN_Routine *routine);
/* Always PN_UNSUPPORTED_ENV. */
PN_API int PN_set_graphic_env(int kind, void *value);
PN_API int PN_get_graphic_env(int kind, void **value);
/* Accepted and ignored; PN_get_select_button always reports 1. */
PN_API int PN_set_select_button(int button);
PN_API int PN_get_select_button(int *button);
PN_API int PN_set_charmap_path(const char *path);
PN_API int PN_set_keyboard_buffer(int size);
/* Returns the number of displayed forms. */
PN_API int PN_forms_active(void);
/* out text (256 bytes): entry kind (1 to 8) of the library's version
   resource; the key name itself when the entry is missing; empty text when
   the library has no version resource.  Other kinds: empty text and
   PN_INVALID_VALUE. */
PN_API int PN_GetVersionInfo(int kind, char *text);
/* Frees a block that the library handed to the application; none: nothing. */
PN_API int PN_free_allocated_memory(void *block);

/* ---- Records ---------------------------------------------------------- */

/* out colorref: the Win32 colour reference (0x00BBGGRR) of colour code. */
PN_API int PN_translate_color(int color, unsigned long *colorref);
/* out name: the name of gadget type (at most size bytes, terminated).
   Unknown type: empty name and PN_WRONG_GADGET_TYPE. */
PN_API int PNg_type_to_string(int type, char *name, int size);
/* out label: the lowest free label at or above the form's next-label counter
   (kept in the counter).  PN_INVALID_FORM for a bad form. */
PN_API int PNf_get_next_label(Form *form, int *label);

/* ---- Form files --------------------------------------------------------- */

/* Loads form file file_name (searched on the form path unless it contains
   '\'; an empty name makes an empty form), builds its gadgets, scales it to
   the screen and registers it.  out form: the handle, none on failure.
   Failures: PN_FORM_FILE_NOT_FOUND, PN_FILE_OPEN_ERROR, PN_NOT_A_FORM_FILE
   (wrong magic, or a file that ends inside a record or is malformed),
   PN_FORM_FILE_TOO_OLD, PN_FORM_FILE_TOO_NEW, PN_NO_MEMORY. */
PN_API int PNf_new(int form_label, const char *file_name, PN_NotifyRoutine routine, Form **form);
/* Returns 1 when form with its borders does not fit on a screen of the given
   size, else 0 (also for a bad form); out factor: the factor that makes it
   fit (1.0 when it fits). */
PN_API int PNf_needs_initial_downsizing(Form *form, int screen_width, int screen_height, double *factor);
/* Erases and deletes form with its gadgets and removes it from the registry.
   PN_INVALID_FORM for a bad form. */
PN_API int PNf_delete(Form *form);

/* ---- Diagnostics ------------------------------------------------------ */

/* out count: memory blocks the library holds right now (0 after PN_exit). */
PN_API int PN_debug_live_blocks(int *count);

/* Debugging printf.  ORCA_DEBUG (read at every call) says where the
   message goes: 0 or unset nowhere (returns 0), 1 the file orca.dbg beside
   the library (emptied by the first call of the process), 2 a console of
   the library's own, 3 both.  A message longer than 1023 characters is
   cut.  Returns the result of WriteConsoleA when the console was written,
   else the level used. */
PN_API int dbprintf(const char *format, ...);

/* Writes a readable dump of the group label (0: the whole form) and of the
   form record through dbprintf, headed and ended by title.
   PN_NO_SUCH_GROUP when label names no group (nothing is written). */
PN_API int PNf_look(Form *form, int label, const char *title);

/* ---- Form window, painting, event loop ----------------------------------- */

/* Shows the form in a window of its own: made (again) with the frame its
   attributes ask for, its client area exactly the form's rectangle.
   PN_QUIET_MODE in quiet mode, PN_WINDOW_CREATE_FAILED when no window can
   be made (the form keeps its old window), PN_SUCCESS when already shown. */
PN_API int PNf_display(Form *form);
/* Hides a displayed form; its window is kept for the next display. */
PN_API int PNf_erase(Form *form);
/* Repaints the rectangle (x1, y1)-(x2, y2) of the form (corners included),
   without erasing it first; it becomes the last paint area.
   PN_FORM_NOT_DISPLAYED when the form is not displayed. */
PN_API int PNf_paint_area(Form *form, int x1, int y1, int x2, int y2);
PN_API int PN_get_last_paint_area(int *x1, int *y1, int *x2, int *y2);
/* Runs the message loop while any form is displayed.  Returns PN_SUCCESS
   once none is (or when the thread's quit message came, which is posted
   again for the application's own loop). */
PN_API int PN_process_forms(void);
/* Hands one message to the library (translated, then dispatched unless a
   native field takes its Tab or Return).  Returns 1 when a library window
   procedure handled it, else 0. */
typedef struct tagMSG *PN_MessagePointer;
PN_API int PN_process_event(PN_MessagePointer message);
/* out type: 0 a notification by the user, 1 an initial notification, 2 one
   asked for with PNg_call_notification_routine. */
PN_API int PN_get_last_notification_type(int *type);

/* ---- Form operations ---------------------------------------------------
 * Every one takes the form first and returns PN_INVALID_FORM for a handle
 * that is not in the registry, PN_INVALID_VALUE for a missing out-parameter
 * or a coordinate or size outside 16 bits.  Form geometry is in screen
 * pixels; the size counts both edges (x high - x low + 1). */

/* Resets every gadget of the form (PNg_reset on label 0). */
PN_API int PNf_reset(Form *form);
/* Form attribute bits.  Setting PN_SAVE_RESTORE also sets PN_SAVE_UNDER and
   PN_TEMPORARY_WINDOW; leaving out PN_TEMPORARY_WINDOW on a form that has it
   makes the form permanent first. */
PN_API int PNf_get_attr(Form *form, int *attr);
PN_API int PNf_set_attr(Form *form, int attr);
/* Clears PN_TEMPORARY_WINDOW. */
PN_API int PNf_cvrt_to_perm_win(Form *form);
/* Clear / set PN_NOT_SCALABLE; get reports 1 when the form is scalable. */
PN_API int PNf_set_scaling_on(Form *form);
PN_API int PNf_set_scaling_off(Form *form);
PN_API int PNf_get_scaling(Form *form, int *scalable);
/* Set / clear PN_NOT_RESIZABLE and make a displayed form's window again
   with the matching frame.  Nothing when the window already has that
   frame.  A form that is not displayed gets the attribute and
   PN_FORM_NOT_DISPLAYED. */
PN_API int PNf_set_resize_off(Form *form);
PN_API int PNf_set_resize_on(Form *form);
/* out: x low, y low of the client area. */
PN_API int PNf_get_location(Form *form, int *x, int *y);
/* Moves the form (kept on the screen with its borders); the orig location
   follows; window event 6.  PN_INVALID_VALUE when the window system refuses
   the move (the record has moved). */
PN_API int PNf_set_location(Form *form, int x, int y);
/* out: client width and height. */
PN_API int PNf_get_size(Form *form, int *width, int *height);
/* Resizes the form, at least to the system minimum window size; the
   gadgets scale with it unless PN_NOT_SCALABLE; window event 4.  The same
   size again does nothing. */
PN_API int PNf_set_size(Form *form, int width, int height);
/* Orig location and size: stored only. */
PN_API int PNf_get_orig_location(Form *form, int *x, int *y);
PN_API int PNf_set_orig_location(Form *form, int x, int y);
PN_API int PNf_get_orig_size(Form *form, int *width, int *height);
PN_API int PNf_set_orig_size(Form *form, int width, int height);
/* Minimum and maximum size; setting one on a displayed form outside it
   resizes the form to it. */
PN_API int PNf_get_min_size(Form *form, int *width, int *height);
PN_API int PNf_set_min_size(Form *form, int width, int height);
PN_API int PNf_get_max_size(Form *form, int *width, int *height);
PN_API int PNf_set_max_size(Form *form, int width, int height);
/* out: the frame widths the form's window has or will have. */
PN_API int PNf_get_border_widths(Form *form, int *top, int *bottom, int *left, int *right);
/* Collapse (minimise) and uncollapse.  A form not displayed only changes
   its state.  PN_INVALID_VALUE when the window system refuses. */
PN_API int PNf_collapse(Form *form);
PN_API int PNf_uncollapse(Form *form);
PN_API int PNf_is_collapsed(Form *form, int *collapsed);
/* Location of the collapse icon. */
PN_API int PNf_get_collapse_location(Form *form, int *x, int *y);
PN_API int PNf_set_collapse_location(Form *form, int x, int y);
/* out file name: the collapse icon's symbol file ("" when none; the buffer
   must hold it); out index: its symbol index. */
PN_API int PNf_get_collapse_symbol(Form *form, char *file_name, int *index);
/* Stores the collapse icon's symbol file and index (0 to 255) and loads
   it.  PN_SYMBOL_FILE_NOT_FOUND for an empty name or a file on none of the
   symbol paths. */
PN_API int PNf_set_collapse_symbol(Form *form, const char *file_name, int index);
/* The window title; the length counts the terminator. */
PN_API int PNf_SetTitlebarText(Form *form, const char *text);
PN_API int PNf_GetTitlebarText(Form *form, char *text);
PN_API int PNf_GetTitlebarTextLen(Form *form, int *length);
/* The title shown while collapsed; length 0 when there is none, else the
   length with its terminator. */
PN_API int PNf_set_collapsed_title(Form *form, const char *text);
PN_API int PNf_get_collapsed_title(Form *form, char *text);
PN_API int PNf_get_collapsed_title_len(Form *form, int *length);
/* Description lines.  An index outside the lines: PN_INVALID_ROW.  Setting
   beyond the last line adds empty lines up to it. */
PN_API int PNf_get_num_description_rows(Form *form, int *count);
PN_API int PNf_get_description(Form *form, int index, char *text);
PN_API int PNf_get_description_len(Form *form, int index, int *length);
PN_API int PNf_set_description(Form *form, int index, const char *text);
/* The application's number for the form and its pointer. */
PN_API int PNf_get_label(Form *form, int *label);
PN_API int PNf_set_label(Form *form, int label);
PN_API int PNf_get_user_pointer(Form *form, void **pointer);
PN_API int PNf_set_user_pointer(Form *form, void *pointer);
/* out name: the form file name without its directory. */
PN_API int PNf_get_name(Form *form, char *name);
/* Background colour code (no repaint). */
PN_API int PNf_get_color(Form *form, int *color);
PN_API int PNf_set_color(Form *form, int color);
/* get always reports screen 0; set is accepted and ignored. */
PN_API int PNf_get_screen(Form *form, int *screen);
PN_API int PNf_set_screen(Form *form, int screen);
/* Stores the window level; PN_NO_WINDOW unless the form is displayed. */
PN_API int PNf_set_window_level(Form *form, int level);
/* out window: the form's window (before the first display the library's
   hidden top window); PN_FORM_NOT_DISPLAYED when there is none. */
PN_API int PNf_get_window(Form *form, void **window);
/* out: 1 when the form has a window of its own and is displayed. */
PN_API int PNf_is_displayed(Form *form, int *displayed);
/* Keyboard sequencing on / off; get reports 1 when on. */
PN_API int PNf_set_seq_on(Form *form);
PN_API int PNf_set_seq_off(Form *form);
PN_API int PNf_get_seq(Form *form, int *on);
/* Gadget where sequencing starts on display.  Setting stores the label and
   returns PN_NO_SUCH_GADGET when no gadget has it. */
PN_API int PNf_get_start_seq(Form *form, int *label);
PN_API int PNf_set_start_seq(Form *form, int label);
/* Makes button label the default, focus and current default button.
   PN_NO_SUCH_GADGET, or PN_WRONG_GADGET_TYPE when it is no button. */
PN_API int PNf_SetDefaultButton(Form *form, int label);
/* out label: the current default button; -1 and PN_NO_SUCH_GADGET when
   there is none. */
PN_API int PNf_GetDefaultButton(Form *form, int *label);
/* out label: the first gadget below group (0: the whole form) within
   tolerance of (x, y) that no call since the last reset (reset above 0)
   returned.  PN_NO_SUCH_GROUP for an unknown group label,
   PN_NO_SUCH_GADGET when nothing (more) is there. */
PN_API int PNf_find_by_point(Form *form, int group_label, int x, int y, int tolerance, int *label, int reset);
/* PNf_find_by_point with tolerance 1 and reset. */
PN_API int PNf_find_gadget(Form *form, int group_label, int x, int y, int *label);
/* out labels: the gadgets below the group lying wholly inside the area, in
   slot order; free the array with PN_free_allocated_memory.  out count 0
   (and labels untouched) when none.  PN_NO_SUCH_GADGET, PN_NO_SUCH_GROUP
   when the label is no group, PN_NO_MEMORY. */
PN_API int PNf_find_by_area(Form *form, int group_label, int x1, int y1, int x2, int y2, int *count, int **labels);
/* The form's routines: stored and handed back. */
PN_API int PNf_set_notification_routine(Form *form, PN_NotifyRoutine routine);
PN_API int PNf_get_notification_routine(Form *form, PN_NotifyRoutine *routine);
PN_API int PNf_set_initial_notification_routine(Form *form, PN_NotifyRoutine routine);
PN_API int PNf_get_initial_notification_routine(Form *form, PN_NotifyRoutine *routine);
PN_API int PNf_set_button_intercept_routine(Form *form, PN_Routine routine);
PN_API int PNf_get_button_intercept_routine(Form *form, PN_Routine *routine);
PN_API int PNf_set_button_event_routine(Form *form, PN_Routine routine);
PN_API int PNf_get_button_event_routine(Form *form, PN_Routine *routine);
PN_API int PNf_set_window_event_routine(Form *form, PN_WindowEventRoutine routine);
PN_API int PNf_get_window_event_routine(Form *form, PN_WindowEventRoutine *routine);
PN_API int PNf_set_window_icon_routine(Form *form, PN_Routine routine);

/* ---- Gadget operations -------------------------------------------------
 * Every one takes (form, label) first: PN_INVALID_FORM for a bad form,
 * PN_NO_SUCH_GADGET for a label not on it, PN_INVALID_VALUE for a missing
 * out-parameter.  Label 0 is the form's root group.  On a group an
 * operation marked "group" applies to each member unless the group's
 * pass-off flag is set; members' errors are dropped.  Operations limited to
 * some types return PN_WRONG_GADGET_TYPE for the others.  Gadget geometry
 * is in form client pixels; the size counts both edges. */

/* The record of PNg_set_standard_variables.  A NULL help topic, command or
   font name leaves the gadget's own; a NULL text makes it empty. */
typedef struct PN_StandardVariables {
    double value;
    float point_size;
    int32_t attributes;
    int32_t next_in_seq;
    const char *text;
    const char *help_topic;
    const char *command;
    const char *font_name;
    void *user_pointer;
    int32_t off_color, on_color, off_color2, on_color2;
    int16_t x_low, y_low, x_high, y_high;
    uint8_t off_symbol_index, on_symbol_index;
} PN_StandardVariables;

/* Makes a gadget of type with label in the root group.  PN_LABEL_IN_USE
   (0 included), PN_WRONG_GADGET_TYPE for an unknown type or a label kept
   for another type (1-6 buttons, 7 a group, 9-10 fields), PN_NO_MEMORY. */
PN_API int PNg_new(Form *form, int type, int label);
/* Deletes the gadget and gives its label back; a group is kept and its
   members deleted (group). */
PN_API int PNg_delete(Form *form, int label);
PN_API int PNg_get_type(Form *form, int label, int *type);
/* Attribute bits (no redraw); group; a multi-column field's columns too. */
PN_API int PNg_get_attr(Form *form, int label, int *attr);
PN_API int PNg_set_attr(Form *form, int label, int attr);
/* The application's pointer; set: group. */
PN_API int PNg_get_user_pointer(Form *form, int label, void **pointer);
PN_API int PNg_set_user_pointer(Form *form, int label, void *pointer);
/* Location and size (truncated for the int forms); a group reports the box
   of its members. */
PN_API int PNg_get_location(Form *form, int label, int *x, int *y);
PN_API int PNg_get_dlocation(Form *form, int label, double *x, double *y);
PN_API int PNg_get_size(Form *form, int label, int *width, int *height);
PN_API int PNg_get_dsize(Form *form, int label, double *width, double *height);
/* Moves the gadget by whole pixels to (x, y); a group moves its members. */
PN_API int PNg_set_location(Form *form, int label, int x, int y);
/* New size from the low corner; group.  PN_WRONG_GADGET_TYPE for a native
   field. */
PN_API int PNg_set_size(Form *form, int label, int width, int height);
/* Multiplies the gadget's coordinates by the factors (every member of a
   group, whatever its pass-off flag). */
PN_API int PNg_adjust_size(Form *form, int label, double x_factor, double y_factor);
/* The value (a field: its text as a number); set: group. */
PN_API int PNg_get_value(Form *form, int label, double *value);
PN_API int PNg_set_value(Form *form, int label, double value);
/* State: the value as an int; set makes it 1.0 for non-zero, else 0.0. */
PN_API int PNg_get_state(Form *form, int label, int *state);
PN_API int PNg_set_state(Form *form, int label, int state);
PN_API int PNg_set_state_on(Form *form, int label);
PN_API int PNg_set_state_off(Form *form, int label);
/* The value that a reset returns to; set: group. */
PN_API int PNg_get_default_value(Form *form, int label, double *value);
PN_API int PNg_set_default_value(Form *form, int label, double value);
/* Returns value and attributes to their defaults; group. */
PN_API int PNg_reset(Form *form, int label);
/* The text (a field: its active row); the buffer must hold the length that
   PNg_get_text_length reports (terminator included). */
PN_API int PNg_get_text(Form *form, int label, char *text);
PN_API int PNg_get_off_text(Form *form, int label, char *text);
PN_API int PNg_get_text_length(Form *form, int label, int *length);
PN_API int PNg_get_off_text_length(Form *form, int label, int *length);
/* Replaces the text (NULL: empty; a field: its active row) and passes it
   on. */
PN_API int PNg_set_text(Form *form, int label, const char *text);
PN_API int PNg_set_off_text(Form *form, int label, const char *text);
/* A toggle's on text. */
PN_API int PNg_get_on_text(Form *form, int label, char *text);
PN_API int PNg_get_on_text_length(Form *form, int label, int *length);
PN_API int PNg_set_on_text(Form *form, int label, const char *text);
/* Colour codes (no redraw); set: group. */
PN_API int PNg_get_off_color(Form *form, int label, int *color);
PN_API int PNg_set_off_color(Form *form, int label, int color);
PN_API int PNg_get_on_color(Form *form, int label, int *color);
PN_API int PNg_set_on_color(Form *form, int label, int color);
PN_API int PNg_get_color(Form *form, int label, int *color);
PN_API int PNg_set_color(Form *form, int label, int color);
PN_API int PNg_get_off_color2(Form *form, int label, int *color);
PN_API int PNg_get_on_color2(Form *form, int label, int *color);
PN_API int PNg_get_erase_color(Form *form, int label, int *color);
PN_API int PNg_set_erase_color(Form *form, int label, int color);
/* Text style and justification bytes; set: group.  The line depth is the
   text style byte, without group propagation. */
PN_API int PNg_get_text_style(Form *form, int label, int *style);
PN_API int PNg_set_text_style(Form *form, int label, int style);
PN_API int PNg_get_line_depth(Form *form, int label, int *depth);
PN_API int PNg_set_line_depth(Form *form, int label, int depth);
PN_API int PNg_get_justification(Form *form, int label, int *justification);
PN_API int PNg_set_justification(Form *form, int label, int justification);
/* Lines and rectangles; set: group. */
PN_API int PNg_get_line_weight(Form *form, int label, int *weight);
PN_API int PNg_set_line_weight(Form *form, int label, int weight);
PN_API int PNg_get_line_style(Form *form, int label, int *style);
PN_API int PNg_set_line_style(Form *form, int label, int style);
/* A rectangle's style (1 three-dimensional, 2 filled); rectangles only. */
PN_API int PNrect_get_style(Form *form, int label, int *style);
PN_API int PNrect_set_style(Form *form, int label, int style);
/* Value gadgets (slider, dial, gauge, scroll bar, spin); set: group. */
PN_API int PNg_get_orientation(Form *form, int label, int *orientation);
PN_API int PNg_set_orientation(Form *form, int label, int orientation);
/* Dials (tick count) and gauges. */
PN_API int PNg_get_minor_increments(Form *form, int label, int *count);
PN_API int PNg_set_minor_increments(Form *form, int label, int count);
/* Sliders and dials: 0 becomes 1.0, a negative increment its size. */
PN_API int PNg_get_increment(Form *form, int label, float *increment);
PN_API int PNg_set_increment(Form *form, int label, double increment);
/* Sliders and dials: value width (0 to 15, else PN_INVALID_VALUE) and
   decimals. */
PN_API int PNg_get_value_format(Form *form, int label, int *width, int *decimals);
PN_API int PNg_set_value_format(Form *form, int label, int width, int decimals);
/* Value gadgets: display flags and the routine called while dragging. */
PN_API int PNg_get_display(Form *form, int label, int *flags);
PN_API int PNg_set_display(Form *form, int label, int flags);
PN_API int PNg_get_continuous_routine(Form *form, int label, PN_NotifyRoutine *routine);
PN_API int PNg_set_continuous_routine(Form *form, int label, PN_NotifyRoutine routine);
/* Value gadgets and fields.  A new high value lowers a value above it, a
   new low value raises a value below it. */
PN_API int PNg_get_low_value(Form *form, int label, double *value);
PN_API int PNg_set_low_value(Form *form, int label, double value);
PN_API int PNg_get_high_value(Form *form, int label, double *value);
PN_API int PNg_set_high_value(Form *form, int label, double value);
/* Keyboard sequence and tab-group links; get reports -1 for none.  Setting
   the next in sequence needs both gadgets; setting the next in tab group to
   a label that does not exist changes nothing. */
PN_API int PNg_get_next_in_seq(Form *form, int label, int *next);
PN_API int PNg_set_next_in_seq(Form *form, int label, int next);
PN_API int PNg_get_next_in_tab_group(Form *form, int label, int *next);
PN_API int PNg_set_next_in_tab_group(Form *form, int label, int next);
/* The gadget that receives this one's value (-1: none). */
PN_API int PNg_get_pass_data(Form *form, int label, int *target);
PN_API int PNg_set_pass_data(Form *form, int label, int target);
/* out group: label of the gadget's group (0: the root).  PN_NO_SUCH_GROUP
   for the root itself. */
PN_API int PNg_get_group_label(Form *form, int label, int *group);
/* Moves the gadget into group (0: the root).  PN_NO_SUCH_GROUP when the
   label is no group; PN_INVALID_VALUE for the root or a group that would
   end up inside itself. */
PN_API int PNg_add_to_group(Form *form, int label, int group_label);
/* out: 1 when the gadget lies anywhere below the group.  PN_NO_SUCH_GADGET
   for label 0, PN_NO_SUCH_GROUP when the group label is no group. */
PN_API int PNg_in_group(Form *form, int label, int group_label, int *in_group);
/* Notify bit: get reports 1 when notifying; on/off: group (and the group
   itself), a multi-column field's columns. */
PN_API int PNg_get_notify(Form *form, int label, int *notify);
PN_API int PNg_set_notify_on(Form *form, int label);
PN_API int PNg_set_notify_off(Form *form, int label);
/* Gives the gadget everything in vars; group. */
PN_API int PNg_set_standard_variables(Form *form, int label, const PN_StandardVariables *vars);
/* Re-finishes the gadget after changes; group. */
PN_API int PNg_activate(Form *form, int label);
/* Display state; group.  Drawing happens when the form is displayed. */
PN_API int PNg_display(Form *form, int label);
PN_API int PNg_erase(Form *form, int label);
PN_API int PNg_hilite(Form *form, int label);
PN_API int PNg_unhilite(Form *form, int label);
PN_API int PNg_enable(Form *form, int label);
PN_API int PNg_disable(Form *form, int label);
/* Calls the record notification routine and the form's notification
   routine for the gadget (each member of a group) as if the user had
   entered it; the notify bit is not consulted. */
PN_API int PNg_call_notification_routine(Form *form, int label);
/* Gives the gadget the keyboard focus.  PN_FORM_NOT_DISPLAYED unless the
   form's window is visible. */
PN_API int PNg_start_seq(Form *form, int label);

/* ---- Gadget pictures -----------------------------------------------------
 * Symbol files and bitmaps a gadget shows; each change finishes the gadget
 * again (which loads the picture).  Symbol indexes are 0 to 255, else
 * PN_INVALID_VALUE. */

/* The symbol file (kept as the gadget's font name); get yields "" for none. */
PN_API int PNg_set_symbol_file(Form *form, int label, const char *name);
PN_API int PNg_get_symbol_file(Form *form, int label, char *name);
/* Off (also plain) and on symbol indexes. */
PN_API int PNg_set_off_symbol_index(Form *form, int label, int index);
PN_API int PNg_set_symbol_index(Form *form, int label, int index);
PN_API int PNg_set_on_symbol_index(Form *form, int label, int index);
PN_API int PNg_get_off_symbol_index(Form *form, int label, int *index);
PN_API int PNg_get_symbol_index(Form *form, int label, int *index);
PN_API int PNg_get_on_symbol_index(Form *form, int label, int *index);
/* A bitmap resource by module and name: the off picture of toggles,
   checklists, buttons and symbols, the on picture of toggles; other types
   PN_WRONG_GADGET_TYPE.  Get yields "" for an absent name; the lengths
   count the terminator. */
PN_API int PNg_set_off_bitmap(Form *form, int label, const char *module, const char *bitmap);
PN_API int PNg_set_on_bitmap(Form *form, int label, const char *module, const char *bitmap);
PN_API int PNg_get_off_bitmap(Form *form, int label, char *module, char *bitmap);
PN_API int PNg_get_on_bitmap(Form *form, int label, char *module, char *bitmap);
PN_API int PNg_get_off_bitmap_string_length(Form *form, int label, int *module_length, int *bitmap_length);
PN_API int PNg_get_on_bitmap_string_length(Form *form, int label, int *module_length, int *bitmap_length);
/* A device-independent bitmap handed over: info is a BITMAPINFO (header and
   colour table: 2^bits entries for up to 8 bits per pixel, or biClrUsed
   when fewer; none above 8 bits, three masks for BI_BITFIELDS), bits its
   pixels (biSizeImage bytes; for an uncompressed image that leaves it 0,
   the padded rows).  Both are copied; name becomes the bitmap name.  Same
   types as the module bitmaps.  PN_INVALID_VALUE for a missing or
   impossible header, PN_NO_MEMORY. */
PN_API int PNg_set_off_bitmap_data(Form *form, int label, const char *name, const void *info, const void *bits);
PN_API int PNg_set_on_bitmap_data(Form *form, int label, const char *name, const void *info, const void *bits);

/* ---- Fonts and text ---------------------------------------------------------- */
/** @defgroup fonts Fonts and text
 * Form files name fonts by the library's own names ("mono821", "swiss742b",
 * "dutch801bi": fixed pitch, sans serif and serif, with "b" bold and "i"
 * italic); the font map turns them into Windows faces (Courier New, Arial,
 * Times New Roman).  A name the map does not know is used as the face
 * itself.  Fonts are shared by every gadget that asks for the same
 * description and freed when the last one goes, or by PN_exit().
 *
 * Font attribute ids of PNg_SetFontEx() and PNg_GetFontEx() (LOGFONTA
 * fields): 1 height (set: stored negative; get: its size), 2 width,
 * 3 escapement, 4 orientation, 5 weight, 6 italic, 7 underline,
 * 8 strike-out, 9 character set, 10 quality, 11 pitch and family (6 to 11
 * set from the value's low byte), 12 face name (a string pointer), 13 the
 * face name's length (get only; ignored by set).
 * @{ */

/**
 * Makes (or shares) the font of a font name at a body size.  The font stays
 * the library's: it lives until PN_exit().
 *
 * @param[in] name the font name (mapped, or used as the face)
 * @param[in] body_size the height in pixels; 0 or less is taken as 5
 * @param[out] size_used the size used (may be NULL)
 * @param[out] font the font handle (an HFONT; may be NULL)
 * @param[out] font_kind always 0 (may be NULL)
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_VALUE @p name is NULL.
 * @retval PN_FONT_ERROR No font could be made, not even a stock one.
 * @retval PN_NO_MEMORY Memory ran out.
 */
PN_API int PN_load_font(const char *name, int body_size, int *size_used, void **font, int *font_kind);

/**
 * Measures the first characters of a text as one line in a font.
 *
 * @param[in] font the font handle (an HFONT; NULL: the system font)
 * @param[in] text the text (NULL: empty)
 * @param[in] count how many bytes of it to measure (at most its length)
 * @param[out] height the line's height
 * @param[out] width its width in pixels
 * @param[out] line_height the line's height again
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_VALUE An out-parameter is NULL.
 */
PN_API int PN_calc_text(void *font, const char *text, int count, int *height, int *width, int *line_height);

/**
 * Measures the length of a text in bytes (the font is not used).
 *
 * @param[in] text the text
 * @param[in] font any font handle
 *
 * @return The length in bytes, -1 for a NULL text.
 */
PN_API int PN_strlen(const char *text, void *font);

/**
 * Accepted and ignored: Windows finds its fonts itself.
 *
 * @param[in] path any text
 *
 * @retval PN_SUCCESS Always.
 */
PN_API int PN_set_font_path(const char *path);

/**
 * Gives the gadget a font name and body size and makes its font (for a
 * group or multi-column field: each member).  The same name (compared
 * exactly) and whole size again change nothing.  A static text or group box
 * is laid out again.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[in] name the font name
 * @param[in] size the body size in pixels
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_INVALID_VALUE @p name is NULL.
 * @retval PN_FONT_ERROR The font could not be made (the gadget is left
 *                       without one).
 * @retval PN_NO_MEMORY Memory ran out.
 */
PN_API int PNg_set_font(Form *form, int label, const char *name, float size);

/**
 * Copies the gadget's font name and body size.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[out] name the font name, "" for none (256 bytes are enough)
 * @param[out] size the body size
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_INVALID_VALUE An out-parameter is NULL.
 */
PN_API int PNg_get_font(Form *form, int label, char *name, float *size);

/**
 * Edits the gadget's font description attribute by attribute (for a group
 * or multi-column field: each member's) and gives it the font of the new
 * description.  A change of weight, slant or face renames the gadget's font
 * after the map ("Courier New", weight 700: "mono821b") when the map knows
 * the face.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[in] count the number of attributes
 * @param[in] ids the attribute ids (see the group's description)
 * @param[in] values their values; for id 12 a pointer to the face name
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_INVALID_VALUE An unknown id (nothing is changed), a negative
 *                          count or missing arrays.
 * @retval PN_FONT_ERROR No font could be made: the gadget has none now.
 * @retval PN_NO_MEMORY Memory ran out.
 */
PN_API int PNg_SetFontEx(Form *form, int label, int count, const int *ids, const intptr_t *values);

/**
 * Reads attributes of the gadget's font description (a multi-column
 * field: of its first column).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[in] count the number of attributes
 * @param[in] ids the attribute ids (see the group's description)
 * @param[out] values their values; for id 12 a pointer to the face name,
 *                    valid while the gadget keeps its font
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_INVALID_VALUE An unknown id, a negative count or missing
 *                          arrays.
 * @retval PN_FONT_ERROR The gadget has no font description.
 */
PN_API int PNg_GetFontEx(Form *form, int label, int count, const int *ids, intptr_t *values);

/** @} */

/* ---- Symbol files ---------------------------------------------------------------- */
/** @defgroup symbols Symbol files
 * A symbol file ("FONT" magic) holds up to 255 one-bit pictures addressed by
 * an index 1 to 255; it is found on the symbol path, then in the current
 * folder, then in "..\sym\".
 * @{ */

/**
 * Reads the sizes of one symbol of a symbol file (not its pixels).
 *
 * @param[in] file_name the symbol file
 * @param[in] index the symbol index, 0 to 255
 * @param[out] cell_width the width of the symbol's cell (may be NULL)
 * @param[out] cell_height the height of its cell (may be NULL)
 * @param[out] x_offset its x offset in the cell (may be NULL)
 * @param[out] y_offset its y offset in the cell (may be NULL)
 * @param[out] width the width of its picture (may be NULL)
 * @param[out] height the height of its picture (may be NULL)
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_VALUE The file is not found or not a symbol file, or
 *                          has no such symbol: all six outputs are 0.
 */
PN_API int PN_inq_symbol_attr(const char *file_name, int index, int *cell_width, int *cell_height, int *x_offset,
                              int *y_offset, int *width, int *height);

/** @} */

#ifdef __cplusplus
}
#endif

#endif
