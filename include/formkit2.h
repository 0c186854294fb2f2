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

#ifdef __cplusplus
}
#endif

#endif
