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
#include <stdio.h>
#include <wchar.h>

#ifdef __cplusplus
extern "C" {
#endif

#ifdef FORMKIT2_BUILD
#define PN_API
#else
#define PN_API __declspec(dllimport)
#endif

/** @defgroup types Types
 * The form handle and the routines an application hands to the library.
 * @{ */

/** A form: an opaque handle from PNf_new(), valid while the form stands in
 *  the form registry (until PNf_delete() or PN_exit()). */
typedef struct Form Form;

/* Routines supplied by the application. */
/** Notification routine: called when the user (or
 *  PNg_call_notification_routine()) changes a gadget, with the form's label,
 *  the gadget's label, its new value (a field: its active row) and the form.
 *  It may change, erase or delete forms and gadgets, this one included. */
typedef void (*PN_NotifyRoutine)(int form_label, int gadget_label, double value, Form *form);
/** Window event routine: called with the form's label, the event (0
 *  collapsed, 1 uncollapsed, 2 painted, 3 displayed, 4 resized, 5 being
 *  deleted, 6 moved, 7 maximised, 8 restored, 9 closed by the user) and the
 *  form. */
typedef void (*PN_WindowEventRoutine)(int form_label, int event, Form *form);
/** Command routine (PN_modify_env() kind PN_ENV_COMMAND_ROUTINE): called when
 *  a menu gadget is selected, with the kind of text (0 command, 1 command
 *  key, 2 help topic), the text, the form and the gadget's label. */
typedef void (*PN_CommandRoutine)(int kind, const char *text, Form *form, int gadget_label);
/* Routines that are only stored and handed back. */
/** A routine the library only stores and hands back; cast to and from the
 *  routine's real type. */
typedef void (*PN_Routine)(void);
/** Group visiting routine (PNgrp_callback()): called with the form, the
 *  label of a gadget of the group and the caller's user data. */
typedef void (*PN_GroupRoutine)(Form *form, int label, int user_data);
/** Tree visiting routine (PNh_callback()): called with a form of the tree
 *  and the caller's user data. */
typedef void (*PN_TreeRoutine)(Form *form, int user_data);
/** Reply routine of a parent form (PNh_set_reply_routine()): called with the
 *  parent form and the value a child sends with PNh_reply_to_parent(). */
typedef void (*PN_ReplyRoutine)(Form *form, int value);

/** @} */

/** @defgroup status Status codes
 * Every export returns one of these unless its description says otherwise.
 *
 * | code | value | meaning |
 * | --- | --- | --- |
 * | PN_SUCCESS | 0 | the call did what it says |
 * | PN_FORM_FILE_NOT_FOUND | 1 | the form file is on none of the searched paths |
 * | PN_FILE_OPEN_ERROR | 2 | the file exists but cannot be opened or read (or a file to write cannot be created) |
 * | PN_FORM_NOT_DISPLAYED | 3 | the form is not displayed (the change waits for the next display) |
 * | PN_NO_WINDOW | 4 | the form has no window or is not displayed |
 * | PN_QUIET_MODE | 5 | quiet mode is on: nothing was shown |
 * | PN_WINDOW_CREATE_FAILED | 6 | a window or window class could not be made |
 * | PN_INVALID_FORM | 7 | the handle is not a registered form |
 * | PN_LABEL_IN_USE | 8 | another gadget has the label (or it is 0) |
 * | PN_NO_SUCH_GADGET | 9 | the form has no gadget with the label |
 * | PN_NO_MEMORY | 10 | memory ran out |
 * | PN_NO_SUCH_GROUP | 11 | the label names no group |
 * | PN_WRONG_GADGET_TYPE | 14 | the operation does not apply to the gadget's type |
 * | PN_NOT_A_FORM_FILE | 15 | wrong magic, or the form file ends inside a record or is malformed |
 * | PN_FORM_FILE_TOO_OLD | 16 | form file version below 3 |
 * | PN_INVALID_VALUE | 17 | an argument is out of range, or an out-parameter is NULL |
 * | PN_ACCESS_DENIED | 18 | the form file cannot be created: access denied |
 * | PN_FONT_ERROR | 20 | a font could not be loaded or made |
 * | PN_UNSUPPORTED_ENV | 21 | no such environment kind |
 * | PN_INVALID_ROW | 22 | no such row (or description line) |
 * | PN_INVALID_COLUMN | 23 | no such column |
 * | PN_NO_PARENT | 24 | the form or gadget has no parent link |
 * | PN_SAVE_FAILED | 25 | the form file cannot be created, or the requested older format is not written |
 * | PN_WRITE_FAILED | 26 | a write to the form file failed |
 * | PN_FORM_FILE_TOO_NEW | 27 | form file version above 8 |
 * | PN_SYMBOL_FILE_NOT_FOUND | 28 | the symbol file is on none of the symbol paths |
 */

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
#define PN_SCROLL_NOTIFY      0x400 /**< a field is notified (-3) when its scroll bar moves it */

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
/** @defgroup library Library state
 * Entering and leaving the library, the form and symbol search paths, the form
 * registry and its lookups, and library-wide settings. PN_enter() comes first
 * and PN_exit() last; everything in between runs on the application's
 * user-interface thread.
 * @{ */

/**
 * Sets the library up: the platform kind, the form window class and the
 * control window classes, the hidden top window, the form registry, and the
 * form and symbol paths (both "."). Call it once before any other routine; a
 * second call while entered does nothing.
 *
 * @retval PN_SUCCESS The library is entered (or already was).
 * @retval PN_WINDOW_CREATE_FAILED A window class could not be registered or
 *                                the hidden top window not made.
 * @retval PN_NO_MEMORY The form registry, a path or a work buffer could not
 *                     be allocated.
 *
 * A failed call takes down what it had set up and leaves the library not
 * entered, so the next call tries again.
 */
PN_API int PN_enter(void);

/**
 * Deletes every form (menus included), frees everything the library made and
 * unregisters its window classes; the auto-scaling factors return to 1.0. Does
 * nothing when the library is not entered. Every Form handle is invalid
 * afterwards.
 *
 * @retval PN_SUCCESS Always.
 */
PN_API int PN_exit(void);

/**
 * Replaces the form path with the entries of @p path: the text is split at ';'
 * (runs of ';' count as one, leading ones are skipped). An entry of 256
 * characters or more stops the parsing; the entries before it are kept.
 *
 * @param[in] path the entries, separated by ';'
 *
 * @retval PN_SUCCESS The path holds the new entries.
 * @retval PN_INVALID_VALUE An entry is 256 characters or longer, or @p path is
 *                         NULL.
 * @retval PN_NO_MEMORY The list could not grow.
 */
PN_API int PN_set_form_path(const char *path);

/**
 * Appends the entries of @p path to the form path, parsed as by
 * PN_set_form_path().
 *
 * @param[in] path the entries, separated by ';'
 *
 * @retval PN_SUCCESS The entries are appended.
 * @retval PN_INVALID_VALUE An entry is 256 characters or longer, or @p path is
 *                         NULL.
 * @retval PN_NO_MEMORY The list could not grow.
 */
PN_API int PN_append_form_path(const char *path);

/**
 * Copies the form path, its entries joined with ';'. The buffer must hold the
 * number of bytes that PN_get_form_path_length() reports.
 *
 * @param[out] path the joined entries (empty text when the path is empty)
 *
 * @retval PN_SUCCESS Copied.
 * @retval PN_INVALID_VALUE @p path is NULL.
 */
PN_API int PN_get_form_path(char *path);

/**
 * Reports the size of buffer that PN_get_form_path() needs: the sum of the
 * entry lengths plus the number of entries, 1 when the path is empty.
 *
 * @param[out] length the size in bytes, terminator included
 *
 * @retval PN_SUCCESS Reported.
 * @retval PN_INVALID_VALUE @p length is NULL.
 */
PN_API int PN_get_form_path_length(int *length);

/**
 * Replaces the symbol path with the entries of @p path: the text is split at
 * ';' (runs of ';' count as one, leading ones are skipped). An entry of 256
 * characters or more stops the parsing; the entries before it are kept.
 *
 * @param[in] path the entries, separated by ';'
 *
 * @retval PN_SUCCESS The path holds the new entries.
 * @retval PN_INVALID_VALUE An entry is 256 characters or longer, or @p path is
 *                         NULL.
 * @retval PN_NO_MEMORY The list could not grow.
 */
PN_API int PN_set_symbol_path(const char *path);

/**
 * Appends the entries of @p path to the symbol path, parsed as by
 * PN_set_symbol_path().
 *
 * @param[in] path the entries, separated by ';'
 *
 * @retval PN_SUCCESS The entries are appended.
 * @retval PN_INVALID_VALUE An entry is 256 characters or longer, or @p path is
 *                         NULL.
 * @retval PN_NO_MEMORY The list could not grow.
 */
PN_API int PN_append_symbol_path(const char *path);

/**
 * Copies the symbol path, its entries joined with ';'. The buffer must hold
 * the number of bytes that PN_get_symbol_path_length() reports.
 *
 * @param[out] path the joined entries (empty text when the path is empty)
 *
 * @retval PN_SUCCESS Copied.
 * @retval PN_INVALID_VALUE @p path is NULL.
 */
PN_API int PN_get_symbol_path(char *path);

/**
 * Reports the size of buffer that PN_get_symbol_path() needs: the sum of the
 * entry lengths plus the number of entries, 1 when the path is empty.
 *
 * @param[out] length the size in bytes, terminator included
 *
 * @retval PN_SUCCESS Reported.
 * @retval PN_INVALID_VALUE @p length is NULL.
 */
PN_API int PN_get_symbol_path_length(int *length);

/**
 * Searches for the form file @p name: in each form path entry in order, then
 * relative to the current directory, then in "..\forms\". PNf_new() uses the
 * same search for names without '\'.
 *
 * @param[out] path the path found, or the last one tried; it must hold at
 *                 least 256 + strlen(name) + 2 bytes
 * @param[in] name the form file name
 *
 * @return 0 when the file was found, 1 when not (also for a NULL argument).
 *        This routine returns no PN_ status.
 */
PN_API int PN_find_form(char *path, const char *name);

/**
 * Tells whether @p form is a live handle: one that stands in the form registry
 * (made by PNf_new() and not yet deleted).
 *
 * @param[in] form the handle to check (any value)
 *
 * @retval PN_SUCCESS The form is registered.
 * @retval PN_INVALID_FORM It is not.
 */
PN_API int PNf_is_valid(Form *form);

/**
 * Tells whether @p form is a live handle with a gadget labelled @p label.
 *
 * @param[in] form the handle to check
 * @param[in] label the gadget label (0: the root group)
 *
 * @retval PN_SUCCESS The gadget exists.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 */
PN_API int PNg_is_valid(Form *form, int label);

/**
 * Finds a registered form by its file name (without directory, compared
 * exactly). Of several forms of that name the first displayed one wins; when
 * none is displayed, the last one in the registry.
 *
 * @param[in] name the form file name
 * @param[out] form the form found
 *
 * @retval PN_SUCCESS Found.
 * @retval PN_INVALID_FORM @p name is empty or no form has it.
 * @retval PN_INVALID_VALUE @p form is NULL.
 */
PN_API int PN_get_form_by_name(const char *name, Form **form);

/**
 * Finds the form that owns @p window or one of its ancestor windows (a form
 * window of this library).
 *
 * @param[in] window a window handle (HWND)
 *
 * @return The form handle as a pointer-sized integer, 0 when no form owns the
 *        window (or @p window is NULL). This routine returns no PN_ status.
 */
PN_API intptr_t PN_get_form_by_window(void *window);

/**
 * As PN_get_form_by_window(), with the result in an out-parameter.
 *
 * @param[in] window a window handle (HWND)
 * @param[out] form the owning form
 *
 * @retval PN_SUCCESS Found.
 * @retval PN_INVALID_FORM No form owns the window.
 * @retval PN_INVALID_VALUE @p form is NULL.
 */
PN_API int PN_get_form(void *window, Form **form);

/**
 * Counts the forms in the registry; menus are forms too.
 *
 * @param[out] count the number of registered forms
 *
 * @retval PN_SUCCESS Counted.
 * @retval PN_INVALID_VALUE @p count is NULL.
 */
PN_API int PN_get_num_forms_menus(int *count);

/**
 * Copies the registered forms in registry order.
 *
 * @param[out] forms array of at least PN_get_num_forms_menus() entries
 * @param[out] count how many handles were stored
 *
 * @retval PN_SUCCESS Copied.
 * @retval PN_INVALID_VALUE @p forms or @p count is NULL.
 */
PN_API int PN_get_forms_menus(Form **forms, int *count);

/**
 * Tells whether a form is a menu and of which kind.
 *
 * @param[in] form the form
 * @param[out] kind 0 for a form that is no menu; else the menu kind code plus
 *                 1 for kinds 0 to 2, kinds 4 and 5 as they are; -1 for a
 *                 kind that has no code (3, below 0, 6 and above)
 *
 * @retval PN_SUCCESS Reported.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_INVALID_VALUE @p kind is NULL, or the form's menu kind has no
 *                         code.
 */
PN_API int PN_get_form_menu_type(Form *form, int *kind);

/**
 * Makes @p window the application's main window: every registered form's
 * window is re-parented to it, and forms displayed later get it as parent.
 *
 * @param[in] window the main window (HWND)
 *
 * @retval PN_SUCCESS Declared.
 * @retval PN_INVALID_VALUE @p window is not a window.
 */
PN_API int PN_DeclareMainAppWin(void *window);

/**
 * Sets the class icon of all form windows.
 *
 * @param[in] icon an icon handle (HICON)
 *
 * @retval PN_SUCCESS Set.
 * @retval PN_INVALID_FORM The hidden top window was not found (the library is
 *                        not entered).
 * @retval PN_INVALID_VALUE The window system refused the change.
 */
PN_API int PN_SetApplicationIcon(void *icon);

/**
 * Returns the class icon of the form windows.
 *
 * @return The icon handle (HICON), NULL when the hidden top window is not
 *        found. This routine returns no PN_ status.
 */
PN_API void *PN_GetApplicationIcon(void);

/**
 * Turns quiet mode on: while it is on, PNf_display shows nothing and returns
 * PN_QUIET_MODE.
 *
 * @retval PN_SUCCESS Always.
 */
PN_API int PN_set_quiet_mode_on(void);

/**
 * Turns quiet mode off.
 *
 * @retval PN_SUCCESS Always.
 */
PN_API int PN_set_quiet_mode_off(void);

/**
 * Reports quiet mode.
 *
 * @param[out] mode 1 when quiet mode is on, else 0
 *
 * @retval PN_SUCCESS Reported.
 * @retval PN_INVALID_VALUE @p mode is NULL.
 */
PN_API int PN_get_quiet_mode(int *mode);

/**
 * Sets native gadget mode: while it is 1, field gadgets are made as native
 * fields (the system's edit, list box and combo box controls).
 *
 * @param[in] mode 0 or 1
 *
 * @retval PN_SUCCESS Set.
 * @retval PN_INVALID_VALUE @p mode is neither 0 nor 1; nothing changes.
 */
PN_API int PN_set_native_gadget_mode(int mode);

/**
 * Reports native gadget mode.
 *
 * @param[out] mode 0 or 1
 *
 * @retval PN_SUCCESS Reported.
 * @retval PN_INVALID_VALUE @p mode is NULL.
 */
PN_API int PN_get_native_gadget_mode(int *mode);

/**
 * Sets the factors by which forms loaded afterwards are scaled (1.0 and 1.0
 * after PN_enter() and PN_exit()).
 *
 * @param[in] x_factor horizontal factor, above 0
 * @param[in] y_factor vertical factor, above 0
 *
 * @retval PN_SUCCESS Set.
 * @retval PN_INVALID_VALUE A factor is 0 or below; nothing changes.
 */
PN_API int PN_set_auto_scaling_factors(double x_factor, double y_factor);

/**
 * Reports the auto-scaling factors.
 *
 * @param[out] x_factor horizontal factor
 * @param[out] y_factor vertical factor
 *
 * @retval PN_SUCCESS Reported.
 * @retval PN_INVALID_VALUE An out-parameter is NULL.
 */
PN_API int PN_get_auto_scaling_factors(double *x_factor, double *y_factor);

/**
 * Sets the routine called before every notification routine of every form,
 * whatever the gadget's notify bit (for recording sessions).
 *
 * @param[in] routine the routine, NULL for none
 *
 * @retval PN_SUCCESS Always.
 */
PN_API int PN_set_record_notification_routine(PN_NotifyRoutine routine);

/**
 * Reports the record notification routine.
 *
 * @param[out] routine the routine, NULL when none
 *
 * @retval PN_SUCCESS Reported.
 * @retval PN_INVALID_VALUE @p routine is NULL.
 */
PN_API int PN_get_record_notification_routine(PN_NotifyRoutine *routine);

/**
 * Sets an environment routine: kind PN_ENV_COMMAND_ROUTINE (8) is the
 * PN_CommandRoutine called for menu selections (cast it to PN_Routine); kind
 * PN_ENV_STORED_ROUTINE (10) is only stored.
 *
 * @param[in] kind PN_ENV_COMMAND_ROUTINE or PN_ENV_STORED_ROUTINE
 * @param[in] routine the routine, NULL for none
 *
 * @retval PN_SUCCESS Set.
 * @retval PN_UNSUPPORTED_ENV Another kind.
 */
PN_API int PN_modify_env(int kind, PN_Routine routine);

/**
 * Reports what PN_modify_env() stored for @p kind.
 *
 * @param[in] kind PN_ENV_COMMAND_ROUTINE or PN_ENV_STORED_ROUTINE
 * @param[out] routine the routine, NULL when none
 *
 * @retval PN_SUCCESS Reported.
 * @retval PN_UNSUPPORTED_ENV Another kind.
 * @retval PN_INVALID_VALUE @p routine is NULL.
 */
PN_API int PN_get_env(int kind, PN_Routine *routine);

/**
 * Kept for older applications; no graphic environment can be set.
 *
 * @param[in] kind ignored
 * @param[in] value ignored
 *
 * @retval PN_UNSUPPORTED_ENV Always.
 */
PN_API int PN_set_graphic_env(int kind, void *value);

/**
 * Kept for older applications; no graphic environment exists.
 *
 * @param[in] kind ignored
 * @param[out] value left unchanged
 *
 * @retval PN_UNSUPPORTED_ENV Always.
 */
PN_API int PN_get_graphic_env(int kind, void **value);

/**
 * Kept for older applications: accepted and ignored.
 *
 * @param[in] button ignored
 *
 * @retval PN_SUCCESS Always.
 */
PN_API int PN_set_select_button(int button);

/**
 * Reports the select mouse button, which is always button 1.
 *
 * @param[out] button 1
 *
 * @retval PN_SUCCESS Reported.
 * @retval PN_INVALID_VALUE @p button is NULL.
 */
PN_API int PN_get_select_button(int *button);

/**
 * Kept for older applications: accepted and ignored.
 *
 * @param[in] path ignored
 *
 * @retval PN_SUCCESS Always.
 */
PN_API int PN_set_charmap_path(const char *path);

/**
 * Kept for older applications: accepted and ignored.
 *
 * @param[in] size ignored
 *
 * @retval PN_SUCCESS Always.
 */
PN_API int PN_set_keyboard_buffer(int size);

/**
 * Counts the forms that are displayed now.
 *
 * @return The number of displayed forms (0 when none). This routine returns no
 *        PN_ status.
 */
PN_API int PN_forms_active(void);

/**
 * Reads one entry of the library's version resource: kind 1 CompanyName, 2
 * FileDescription, 3 FileVersion, 4 InternalName, 5 the legal notice, 6
 * LegalTrademarks, 7 ProductName, 8 ProductVersion.
 *
 * @param[in] kind 1 to 8
 * @param[out] text buffer of 256 bytes: the value; the key name itself when
 *                 the entry is missing; empty text when the library has no
 *                 version resource or the kind is out of range
 *
 * @retval PN_SUCCESS Copied (also when the entry or the resource is missing).
 * @retval PN_INVALID_VALUE @p kind is outside 1 to 8, or @p text is NULL.
 */
PN_API int PN_GetVersionInfo(int kind, char *text);

/**
 * Frees a block that the library handed to the application (the label array of
 * PNf_find_by_area()).
 *
 * @param[in] block the block; NULL does nothing
 *
 * @retval PN_SUCCESS Always.
 */
PN_API int PN_free_allocated_memory(void *block);

/** @} */

/* ---- Records ---------------------------------------------------------- */
/** @defgroup records Records
 * Colour codes, gadget type names and free labels.
 * @{ */

/**
 * Translates a colour code into a Win32 colour reference: codes 0 to 13 are
 * the fixed colours (PN_OFF_WHITE ... PN_DK_BLUE), 14 to 38 system colours,
 * PN_RGB_BASE + a colour reference that colour; other codes give black.
 *
 * @param[in] color the colour code
 * @param[out] colorref the colour reference (0x00BBGGRR)
 *
 * @retval PN_SUCCESS Translated.
 * @retval PN_INVALID_VALUE @p colorref is NULL.
 */
PN_API int PN_translate_color(int color, unsigned long *colorref);

/**
 * Names a gadget type code (from the library's string table).
 *
 * @param[in] type a gadget type code (PN_GROUP ... PN_NATIVE_FIELD)
 * @param[out] name the name, at most @p size bytes with its terminator; empty
 *                 for an unknown type
 * @param[in] size size of the @p name buffer, above 0
 *
 * @retval PN_SUCCESS Named.
 * @retval PN_WRONG_GADGET_TYPE Not a gadget type code.
 * @retval PN_INVALID_VALUE @p name is NULL or @p size is 0 or below.
 */
PN_API int PNg_type_to_string(int type, char *name, int size);

/**
 * Reports a free gadget label: the lowest label not in use at or above the
 * form's next-label counter, which keeps it (labels 1 to 10 are reserved for
 * buttons, groups and fields of given roles).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[out] label the free label
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_INVALID_VALUE @p label is NULL.
 */
PN_API int PNf_get_next_label(Form *form, int *label);

/** @} */

/* ---- Form files --------------------------------------------------------- */
/** @defgroup formfiles Form files
 * Loading forms from form files (versions 3 to 8) and deleting them.
 * @{ */

/**
 * Loads a form: finds the form file (on the form path, see PN_find_form(),
 * unless @p file_name contains '\'), reads it whole (form file versions 3 to
 * 8), builds its gadgets, scales it by the auto-scaling factors and to the
 * screen, and enters it in the form registry. An empty @p file_name makes an
 * empty form to be filled with PNg_new(). The form is not displayed.
 *
 * @param[in] form_label the application's number for the form, passed to its
 *                      routines
 * @param[in] file_name the form file name or path; NULL or "" for an empty
 *                     form
 * @param[in] routine the notification routine, called when the user changes a
 *                   gadget; may be NULL
 * @param[out] form the new form handle; NULL on failure
 *
 * @retval PN_SUCCESS The form is loaded and registered.
 * @retval PN_FORM_FILE_NOT_FOUND The file is on none of the searched paths.
 * @retval PN_FILE_OPEN_ERROR The file exists but cannot be opened or read.
 * @retval PN_NOT_A_FORM_FILE Wrong magic, or the file ends inside a record or
 *                           is malformed.
 * @retval PN_FORM_FILE_TOO_OLD A form file version below 3.
 * @retval PN_FORM_FILE_TOO_NEW A form file version above 8.
 * @retval PN_NO_MEMORY Memory ran out.
 * @retval PN_INVALID_VALUE @p form is NULL.
 */
PN_API int PNf_new(int form_label, const char *file_name, PN_NotifyRoutine routine, Form **form);

/**
 * Tells whether the form with its borders is too big for a screen of the given
 * size, and by which factor it would fit.
 *
 * @param[in] form the form
 * @param[in] screen_width screen width in pixels
 * @param[in] screen_height screen height in pixels
 * @param[out] factor the factor that makes the form fit, 1.0 when it fits
 *
 * @return 1 when the form does not fit, else 0 (also for a form that is not
 *        registered). This routine returns no PN_ status.
 */
PN_API int PNf_needs_initial_downsizing(Form *form, int screen_width, int screen_height, double *factor);

/**
 * Deletes a form: erases it when displayed, calls its window event routine
 * with event 5, deletes its gadgets, removes it from the registry and frees
 * it. The handle is invalid afterwards. Deleting a form from within one of its
 * own routines is allowed.
 *
 * @param[in] form the form (a handle from PNf_new())
 *
 * @retval PN_SUCCESS Deleted.
 * @retval PN_INVALID_FORM The form is not registered.
 */
PN_API int PNf_delete(Form *form);

/**
 * Writes a form to a form file in the current format (version 8). The file
 * is written beside @p path first and takes its place only when it is
 * complete, so a failed save leaves an existing file as it was.
 *
 * @param[in] form the form
 * @param[in] path the form file to write
 *
 * @retval PN_SUCCESS Saved.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_ACCESS_DENIED The file or its folder may not be written (also a
 *                         target that is a folder).
 * @retval PN_SAVE_FAILED Any other failure: an empty path, a write error, no
 *                       memory, a text or list too long for the format.
 */
PN_API int PNf_save(Form *form, const char *path);

/**
 * Writes a form as PNf_save() does, in format version 8 or 6. Version 6 keeps
 * no title, size limits, default button, fonts or bitmap data.
 *
 * @param[in] form the form
 * @param[in] path the form file to write
 * @param[in] version 8 or 6; 5 is refused; any other version writes nothing
 *
 * @retval PN_SUCCESS Saved, or nothing written for a version other than 5, 6
 *                   and 8.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_ACCESS_DENIED The file or its folder may not be written.
 * @retval PN_SAVE_FAILED Version 5, or any other failure as for PNf_save().
 */
PN_API int PNf_save_older_format(Form *form, const char *path, int version);

/**
 * Writes one little-endian 4-byte integer to a file the application opened.
 *
 * @param[in] file the open file
 * @param[in] value the value
 *
 * @retval PN_SUCCESS Written.
 * @retval PN_WRITE_FAILED @p file is NULL or the value was not written whole.
 */
PN_API int PN_write_int(FILE *file, int value);

/**
 * Writes one little-endian 4-byte float to a file the application opened.
 *
 * @param[in] file the open file
 * @param[in] value the value
 *
 * @retval PN_SUCCESS Written.
 * @retval PN_WRITE_FAILED @p file is NULL or the value was not written whole.
 */
PN_API int PN_write_float(FILE *file, float value);

/**
 * Writes one little-endian 2-byte integer to a file the application opened.
 *
 * @param[in] file the open file
 * @param[in] value the value
 *
 * @retval PN_SUCCESS Written.
 * @retval PN_WRITE_FAILED @p file is NULL or the value was not written whole.
 */
PN_API int PN_write_short(FILE *file, short value);

/**
 * Writes one little-endian 8-byte double to a file the application opened.
 *
 * @param[in] file the open file
 * @param[in] value the value
 *
 * @retval PN_SUCCESS Written.
 * @retval PN_WRITE_FAILED @p file is NULL or the value was not written whole.
 */
PN_API int PN_write_double(FILE *file, double value);

/** @} */

/* ---- Diagnostics ------------------------------------------------------ */
/** @defgroup diagnostics Diagnostics
 * Checks for the application's own tests.
 * @{ */

/**
 * Counts the memory blocks the library holds now; 0 after PN_exit() means that
 * nothing leaked.
 *
 * @param[out] count the number of blocks
 *
 * @retval PN_SUCCESS Counted.
 * @retval PN_INVALID_VALUE @p count is NULL.
 */
PN_API int PN_debug_live_blocks(int *count);

/**
 * Debugging printf. The environment variable ORCA_DEBUG, read at every call,
 * says where the message goes: 0 or unset nowhere, 1 the file orca.dbg beside
 * the library (emptied by the first call of the process), 2 a console of the
 * library's own, 3 both. A message longer than 1023 characters is cut.
 *
 * @param[in] format a printf format, followed by its arguments
 *
 * @return The result of WriteConsoleA when the console was written, else the
 *         level used (0 when nothing was written). This routine returns no
 *         PN_ status.
 */
PN_API int dbprintf(const char *format, ...);

/**
 * Writes a readable dump of a group (or of the whole form) and of the form
 * record through dbprintf(), headed and ended by @p title.
 *
 * @param[in] form the form
 * @param[in] label the group to dump, 0 for the whole form
 * @param[in] title the text of the heading and the closing line
 *
 * @retval PN_SUCCESS Written.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GROUP @p label names no group; nothing is written.
 */
PN_API int PNf_look(Form *form, int label, const char *title);

/** @} */

/* ---- Form window, painting, event loop --------------------------------- */
/** @defgroup window Form window and event loop
 * Showing and hiding forms, repainting, and the message loop that calls the
 * application back.
 * @{ */

/**
 * Shows the form in a window of its own, made (again when its style changed)
 * with the frame its attributes ask for; the window's client area is exactly
 * the form's rectangle. Draws every gadget that is not marked not displayed
 * and gives the focus to the start gadget.
 *
 * @param[in] form the form
 *
 * @retval PN_SUCCESS Shown (or already shown).
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_QUIET_MODE Quiet mode is on; nothing is shown.
 * @retval PN_WINDOW_CREATE_FAILED No window could be made; the form keeps its
 *                                old window.
 * @retval PN_NO_MEMORY The displayed-forms list could not grow.
 */
PN_API int PNf_display(Form *form);

/**
 * Hides a displayed form; its window is kept for the next display.
 *
 * @param[in] form the form
 *
 * @retval PN_SUCCESS Hidden (or was not shown).
 * @retval PN_INVALID_FORM The form is not registered.
 */
PN_API int PNf_erase(Form *form);

/**
 * Repaints the rectangle (x1, y1)-(x2, y2) of a displayed form, corners
 * included, without erasing it first; it becomes the last paint area.
 *
 * @param[in] form the form
 * @param[in] x1 left edge
 * @param[in] y1 top edge
 * @param[in] x2 right edge (included)
 * @param[in] y2 bottom edge (included)
 *
 * @retval PN_SUCCESS The area is marked for painting.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_FORM_NOT_DISPLAYED The form is not displayed.
 */
PN_API int PNf_paint_area(Form *form, int x1, int y1, int x2, int y2);

/**
 * Reports the rectangle last given to PNf_paint_area().
 *
 * @param[out] x1 left edge
 * @param[out] y1 top edge
 * @param[out] x2 right edge
 * @param[out] y2 bottom edge
 *
 * @retval PN_SUCCESS Reported.
 * @retval PN_INVALID_VALUE An out-parameter is NULL.
 */
PN_API int PN_get_last_paint_area(int *x1, int *y1, int *x2, int *y2);

/**
 * Runs the message loop while any form is displayed.
 *
 * @retval PN_SUCCESS No form is displayed any more, or the thread's quit
 *                   message came (it is posted again for the application's
 *                   own loop).
 */
PN_API int PN_process_forms(void);

/** A message of the application's own loop, handed to PN_process_event(). */
typedef struct tagMSG *PN_MessagePointer;

/**
 * Hands one message of the application's own loop to the library: it is
 * translated, then dispatched unless a native field takes its Tab or Return.
 *
 * @param[in] message the message
 *
 * @return 1 when a window procedure of the library handled it, else 0. This
 *         routine returns no PN_ status.
 */
PN_API int PN_process_event(PN_MessagePointer message);

/**
 * Reports the kind of the last notification: 0 one by the user, 1 an initial
 * notification, 2 one asked for with PNg_call_notification_routine().
 *
 * @param[out] type the kind
 *
 * @retval PN_SUCCESS Reported.
 * @retval PN_INVALID_VALUE @p type is NULL.
 */
PN_API int PN_get_last_notification_type(int *type);

/** @} */

/* ---- Form operations --------------------------------------------------- */
/** @defgroup formops Form operations
 * Every one takes the form first and returns PN_INVALID_FORM for a handle that
 * is not in the registry, PN_INVALID_VALUE for a missing out-parameter or a
 * coordinate or size outside 16 bits. Form geometry is in screen pixels; the
 * size counts both edges (x high - x low + 1).
 * @{ */

/**
 * Resets every gadget of the form to its default value and attributes
 * (PNg_reset() on the root group).
 *
 * @param[in] form the form (a handle from PNf_new())
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 */
PN_API int PNf_reset(Form *form);

/**
 * Reports the form attribute bits (PN_SAVE_RESTORE ... PN_TEMPORARY_WINDOW).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[out] attr the attribute bits
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_INVALID_VALUE @p attr is NULL.
 */
PN_API int PNf_get_attr(Form *form, int *attr);

/**
 * Sets the form attribute bits. PN_SAVE_RESTORE brings PN_SAVE_UNDER and
 * PN_TEMPORARY_WINDOW with it; leaving out PN_TEMPORARY_WINDOW on a form that
 * has it makes the form permanent first (PNf_cvrt_to_perm_win()).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] attr the new attribute bits
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 */
PN_API int PNf_set_attr(Form *form, int attr);

/**
 * Makes a temporary form permanent (clears PN_TEMPORARY_WINDOW).
 *
 * @param[in] form the form (a handle from PNf_new())
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 */
PN_API int PNf_cvrt_to_perm_win(Form *form);

/**
 * Lets the gadgets scale with the form when it is resized (clears
 * PN_NOT_SCALABLE).
 *
 * @param[in] form the form (a handle from PNf_new())
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 */
PN_API int PNf_set_scaling_on(Form *form);

/**
 * Keeps the gadgets' geometry when the form is resized (sets PN_NOT_SCALABLE).
 *
 * @param[in] form the form (a handle from PNf_new())
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 */
PN_API int PNf_set_scaling_off(Form *form);

/**
 * Reports whether the gadgets scale with the form.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[out] scalable 1 when scalable, else 0
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_INVALID_VALUE @p scalable is NULL.
 */
PN_API int PNf_get_scaling(Form *form, int *scalable);

/**
 * Gives the form a fixed frame (sets PN_NOT_RESIZABLE); a displayed form's
 * window is made again with that frame. Nothing happens when the window
 * already has it.
 *
 * @param[in] form the form (a handle from PNf_new())
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_FORM_NOT_DISPLAYED The form is not displayed; the attribute is
 *                              set and the next display uses it.
 */
PN_API int PNf_set_resize_off(Form *form);

/**
 * Gives the form a sizing frame (clears PN_NOT_RESIZABLE); a displayed form's
 * window is made again with that frame. Nothing happens when the window
 * already has it.
 *
 * @param[in] form the form (a handle from PNf_new())
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_FORM_NOT_DISPLAYED The form is not displayed; the attribute is
 *                              cleared and the next display uses it.
 */
PN_API int PNf_set_resize_on(Form *form);

/**
 * Reports the screen location of the form's client area (x low, y low).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[out] x left edge
 * @param[out] y top edge
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_INVALID_VALUE An out-parameter is NULL.
 */
PN_API int PNf_get_location(Form *form, int *x, int *y);

/**
 * Moves the form so that its client area starts at (@p x, @p y), kept on the
 * screen with its borders; the orig location follows, and the window event
 * routine is called with event 6. The same location again does nothing.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] x new left edge, screen pixels
 * @param[in] y new top edge, screen pixels
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_INVALID_VALUE A coordinate or the far corner does not fit in 16
 *                         bits, or the window system refused the move (the
 *                         record has moved).
 */
PN_API int PNf_set_location(Form *form, int x, int y);

/**
 * Reports the size of the form's client area (both edges counted).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[out] width width in pixels
 * @param[out] height height in pixels
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_INVALID_VALUE An out-parameter is NULL.
 */
PN_API int PNf_get_size(Form *form, int *width, int *height);

/**
 * Resizes the form's client area, at least to the system's minimum window
 * size; the gadgets scale with it unless PN_NOT_SCALABLE is set; the window
 * event routine is called with event 4. The same size again does nothing.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] width new width in pixels
 * @param[in] height new height in pixels
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_INVALID_VALUE The size or the far corner does not fit in 16 bits.
 */
PN_API int PNf_set_size(Form *form, int width, int height);

/**
 * Reports the orig location (the location the form was loaded or last moved
 * to).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[out] x left edge
 * @param[out] y top edge
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_INVALID_VALUE An out-parameter is NULL.
 */
PN_API int PNf_get_orig_location(Form *form, int *x, int *y);

/**
 * Stores the orig location; nothing else changes.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] x left edge
 * @param[in] y top edge
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_INVALID_VALUE A coordinate does not fit in 16 bits.
 */
PN_API int PNf_set_orig_location(Form *form, int x, int y);

/**
 * Reports the orig size.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[out] width width
 * @param[out] height height
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_INVALID_VALUE An out-parameter is NULL.
 */
PN_API int PNf_get_orig_size(Form *form, int *width, int *height);

/**
 * Stores the orig size; nothing else changes.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] width width
 * @param[in] height height
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_INVALID_VALUE A dimension does not fit in 16 bits.
 */
PN_API int PNf_set_orig_size(Form *form, int width, int height);

/**
 * Reports the minimum size the user can drag the form to.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[out] width minimum width
 * @param[out] height minimum height
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_INVALID_VALUE An out-parameter is NULL.
 */
PN_API int PNf_get_min_size(Form *form, int *width, int *height);

/**
 * Sets the minimum size the user can drag the form to; a displayed form that
 * is smaller is resized to it (PNf_set_size()).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] width minimum width
 * @param[in] height minimum height
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_INVALID_VALUE A dimension does not fit in 16 bits.
 */
PN_API int PNf_set_min_size(Form *form, int width, int height);

/**
 * Reports the maximum size the user can drag the form to.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[out] width maximum width
 * @param[out] height maximum height
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_INVALID_VALUE An out-parameter is NULL.
 */
PN_API int PNf_get_max_size(Form *form, int *width, int *height);

/**
 * Sets the maximum size the user can drag the form to; a displayed form that
 * is bigger is resized to it (PNf_set_size()).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] width maximum width
 * @param[in] height maximum height
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_INVALID_VALUE A dimension does not fit in 16 bits.
 */
PN_API int PNf_set_max_size(Form *form, int width, int height);

/**
 * Reports the frame widths the form's window has or will have: those of the
 * frame the system draws for the window's style (which follows
 * PN_NOT_RESIZABLE and PN_TEMPORARY_WINDOW), so that the client area is
 * exactly the form's size.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[out] top top frame with caption
 * @param[out] bottom bottom frame
 * @param[out] left left frame
 * @param[out] right right frame
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_INVALID_VALUE An out-parameter is NULL.
 */
PN_API int PNf_get_border_widths(Form *form, int *top, int *bottom, int *left, int *right);

/**
 * Collapses (minimises) the form; the window event routine is called with
 * event 0 when a visible window was minimised. A form that is not displayed
 * only records the state and is displayed collapsed later.
 *
 * @param[in] form the form (a handle from PNf_new())
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_INVALID_VALUE The window system refused; nothing changes.
 */
PN_API int PNf_collapse(Form *form);

/**
 * Restores a collapsed form (maximised again when it was maximised before);
 * the window event routine is called with event 1 when a window was restored.
 * A form that is not displayed only records the state.
 *
 * @param[in] form the form (a handle from PNf_new())
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_INVALID_VALUE The window system refused; nothing changes.
 */
PN_API int PNf_uncollapse(Form *form);

/**
 * Reports whether the form is collapsed.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[out] collapsed PN_DISPLAY_COLLAPSED when collapsed, else 0
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_INVALID_VALUE @p collapsed is NULL.
 */
PN_API int PNf_is_collapsed(Form *form, int *collapsed);

/**
 * Reports the location of the form's collapse icon.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[out] x left edge
 * @param[out] y top edge
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_INVALID_VALUE An out-parameter is NULL.
 */
PN_API int PNf_get_collapse_location(Form *form, int *x, int *y);

/**
 * Stores the location of the form's collapse icon.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] x left edge
 * @param[in] y top edge
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_INVALID_VALUE A coordinate does not fit in 16 bits.
 */
PN_API int PNf_set_collapse_location(Form *form, int x, int y);

/**
 * Reports the symbol file and index of the form's collapse icon.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[out] file_name the symbol file name ("" when none); the buffer must
 *                      hold it
 * @param[out] index the symbol index
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_INVALID_VALUE An out-parameter is NULL.
 */
PN_API int PNf_get_collapse_symbol(Form *form, char *file_name, int *index);

/**
 * Sets the collapse icon: stores the symbol file name and index and loads the
 * symbol (the file is searched on the symbol path).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] file_name the symbol file name
 * @param[in] index the symbol index, 0 to 255
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_SYMBOL_FILE_NOT_FOUND @p file_name is empty or on none of the
 *                                 symbol paths.
 * @retval PN_INVALID_VALUE @p index is outside 0 to 255.
 * @retval PN_NO_MEMORY Memory ran out.
 */
PN_API int PNf_set_collapse_symbol(Form *form, const char *file_name, int index);

/**
 * Sets the form's title, also on its window when it has one.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] text the title (NULL: empty)
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_MEMORY Memory ran out; the title is unchanged.
 */
PN_API int PNf_SetTitlebarText(Form *form, const char *text);

/**
 * Copies the form's title.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[out] text the title; the buffer must hold PNf_GetTitlebarTextLen()
 *                 bytes
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_INVALID_VALUE @p text is NULL.
 */
PN_API int PNf_GetTitlebarText(Form *form, char *text);

/**
 * Reports the size of buffer that PNf_GetTitlebarText() needs.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[out] length the title length plus 1
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_INVALID_VALUE @p length is NULL.
 */
PN_API int PNf_GetTitlebarTextLen(Form *form, int *length);

/**
 * Sets the title shown while the form is collapsed; a minimised window shows
 * it at once.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] text the title (NULL: empty)
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_MEMORY Memory ran out; the title is unchanged.
 */
PN_API int PNf_set_collapsed_title(Form *form, const char *text);

/**
 * Copies the collapsed title (empty text when none was ever set).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[out] text the title; the buffer must hold
 *                 PNf_get_collapsed_title_len() bytes (at least 1)
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_INVALID_VALUE @p text is NULL.
 */
PN_API int PNf_get_collapsed_title(Form *form, char *text);

/**
 * Reports the length of the collapsed title.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[out] length 0 when none was ever set, else the length plus 1
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_INVALID_VALUE @p length is NULL.
 */
PN_API int PNf_get_collapsed_title_len(Form *form, int *length);

/**
 * Reports the number of description lines of the form.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[out] count the number of lines
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_INVALID_VALUE @p count is NULL.
 */
PN_API int PNf_get_num_description_rows(Form *form, int *count);

/**
 * Copies one description line.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] index the line, from 0
 * @param[out] text the line; the buffer must hold PNf_get_description_len()
 *                 bytes
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_INVALID_VALUE @p text is NULL.
 * @retval PN_INVALID_ROW @p index is below 0 or not below the line count.
 */
PN_API int PNf_get_description(Form *form, int index, char *text);

/**
 * Reports the size of buffer that PNf_get_description() needs.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] index the line, from 0
 * @param[out] length the line length plus 1
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_INVALID_VALUE @p length is NULL.
 * @retval PN_INVALID_ROW @p index is below 0 or not below the line count.
 */
PN_API int PNf_get_description_len(Form *form, int index, int *length);

/**
 * Sets one description line; an index beyond the last line adds empty lines up
 * to it.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] index the line, from 0
 * @param[in] text the line (NULL: empty)
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_INVALID_ROW @p index is below 0 or 32767 or more (the line count
 *                       is kept in 16 bits).
 * @retval PN_NO_MEMORY Memory ran out; nothing changes.
 */
PN_API int PNf_set_description(Form *form, int index, const char *text);

/**
 * Reports the application's number for the form.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[out] label the form label
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_INVALID_VALUE @p label is NULL.
 */
PN_API int PNf_get_label(Form *form, int *label);

/**
 * Sets the application's number for the form (passed to its routines).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the form label
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 */
PN_API int PNf_set_label(Form *form, int label);

/**
 * Reports the application's pointer kept with the form.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[out] pointer the pointer, NULL when never set
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_INVALID_VALUE @p pointer is NULL.
 */
PN_API int PNf_get_user_pointer(Form *form, void **pointer);

/**
 * Keeps an application pointer with the form; the library never uses it.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] pointer the pointer
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 */
PN_API int PNf_set_user_pointer(Form *form, void *pointer);

/**
 * Copies the form's name: its form file name without directory ("" for a form
 * made with an empty name).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[out] name the name; 256 bytes are always enough for a file name
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_INVALID_VALUE @p name is NULL.
 */
PN_API int PNf_get_name(Form *form, char *name);

/**
 * Reports the form's background colour code.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[out] color the colour code
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_INVALID_VALUE @p color is NULL.
 */
PN_API int PNf_get_color(Form *form, int *color);

/**
 * Sets the form's background colour code (painted at the next repaint).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] color the colour code (see PN_translate_color())
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 */
PN_API int PNf_set_color(Form *form, int color);

/**
 * Reports the form's screen, which is always screen 0.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[out] screen 0
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_INVALID_VALUE @p screen is NULL.
 */
PN_API int PNf_get_screen(Form *form, int *screen);

/**
 * Kept for older applications: accepted and ignored.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] screen ignored
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 */
PN_API int PNf_set_screen(Form *form, int screen);

/**
 * Stores the window level of a displayed form.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] level the level
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_WINDOW The form is not displayed in a window of its own.
 */
PN_API int PNf_set_window_level(Form *form, int level);

/**
 * Reports the form's window (HWND): its own once displayed, before that the
 * library's hidden top window.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[out] window the window handle
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_INVALID_VALUE @p window is NULL.
 * @retval PN_FORM_NOT_DISPLAYED There is no window at all.
 */
PN_API int PNf_get_window(Form *form, void **window);

/**
 * Reports whether the form is displayed in a window of its own.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[out] displayed 1 when displayed, else 0
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_INVALID_VALUE @p displayed is NULL.
 */
PN_API int PNf_is_displayed(Form *form, int *displayed);

/**
 * Turns keyboard sequencing (moving between gadgets with the keyboard) on.
 *
 * @param[in] form the form (a handle from PNf_new())
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 */
PN_API int PNf_set_seq_on(Form *form);

/**
 * Turns keyboard sequencing off.
 *
 * @param[in] form the form (a handle from PNf_new())
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 */
PN_API int PNf_set_seq_off(Form *form);

/**
 * Reports whether keyboard sequencing is on.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[out] on 1 when on, else 0
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_INVALID_VALUE @p on is NULL.
 */
PN_API int PNf_get_seq(Form *form, int *on);

/**
 * Reports the gadget where sequencing starts when the form is displayed.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[out] label its label
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_INVALID_VALUE @p label is NULL.
 */
PN_API int PNf_get_start_seq(Form *form, int *label);

/**
 * Sets the gadget where sequencing starts when the form is displayed; the
 * label is stored even when no gadget has it yet.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET No gadget has the label (it is stored anyway).
 */
PN_API int PNf_set_start_seq(Form *form, int label);

/**
 * Makes a button the form's default button (the one Enter presses), its focus
 * gadget and current default button.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the button label
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET No gadget has the label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_BUTTON.
 */
PN_API int PNf_SetDefaultButton(Form *form, int label);

/**
 * Reports the current default button.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[out] label its label, -1 when there is none
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_INVALID_VALUE @p label is NULL.
 * @retval PN_NO_SUCH_GADGET There is no default button (@p label is -1).
 */
PN_API int PNf_GetDefaultButton(Form *form, int *label);

/**
 * Hit-tests the gadgets below a group at a point. Repeated calls with @p reset
 * 0 step through gadgets that lie over one another: a gadget that a call since
 * the last reset returned is skipped. Lines and outline rectangles are hit on
 * their strokes, bezels on their edges, other gadgets anywhere in their
 * rectangle widened by @p tolerance.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] group_label the group to search (0: the whole form)
 * @param[in] x point, form client pixels
 * @param[in] y point, form client pixels
 * @param[in] tolerance reach around each gadget, pixels
 * @param[out] label the gadget found
 * @param[in] reset above 0: forget the gadgets returned before
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_INVALID_VALUE @p label is NULL.
 * @retval PN_NO_SUCH_GROUP No gadget has @p group_label.
 * @retval PN_NO_SUCH_GADGET Nothing (more) is at the point.
 * @retval PN_NO_MEMORY The list of gadgets found could not grow.
 */
PN_API int PNf_find_by_point(Form *form, int group_label, int x, int y, int tolerance, int *label, int reset);

/**
 * PNf_find_by_point() with tolerance 1 and reset: the first gadget at the
 * point.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] group_label the group to search (0: the whole form)
 * @param[in] x point, form client pixels
 * @param[in] y point, form client pixels
 * @param[out] label the gadget found
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_INVALID_VALUE @p label is NULL.
 * @retval PN_NO_SUCH_GROUP No gadget has @p group_label.
 * @retval PN_NO_SUCH_GADGET Nothing is at the point.
 * @retval PN_NO_MEMORY The list of gadgets found could not grow.
 */
PN_API int PNf_find_gadget(Form *form, int group_label, int x, int y, int *label);

/**
 * Lists the gadgets below a group that lie wholly inside an area, in slot
 * order, depth first (groups are searched, not listed). The library allocates
 * the array; free it with PN_free_allocated_memory().
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] group_label the group to search (0: the whole form)
 * @param[in] x1 left edge of the area
 * @param[in] y1 top edge
 * @param[in] x2 right edge
 * @param[in] y2 bottom edge
 * @param[out] count how many labels were found (0: @p labels is left
 *                  untouched)
 * @param[out] labels the array of labels
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_INVALID_VALUE An out-parameter is NULL.
 * @retval PN_NO_SUCH_GADGET No gadget has @p group_label.
 * @retval PN_NO_SUCH_GROUP @p group_label names no group.
 * @retval PN_NO_MEMORY The array could not be allocated.
 */
PN_API int PNf_find_by_area(Form *form, int group_label, int x1, int y1, int x2, int y2, int *count, int **labels);

/**
 * Sets the form's notification routine: called with (form label, gadget label,
 * value, form) when the user changes a gadget.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] routine the routine (PN_NotifyRoutine), NULL for none
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 */
PN_API int PNf_set_notification_routine(Form *form, PN_NotifyRoutine routine);

/**
 * Reports the form's notification routine: called with (form label, gadget
 * label, value, form) when the user changes a gadget.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[out] routine the routine, NULL when none
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_INVALID_VALUE @p routine is NULL.
 */
PN_API int PNf_get_notification_routine(Form *form, PN_NotifyRoutine *routine);

/**
 * Sets the form's initial notification routine: called for gadgets with
 * PN_INITIAL_NOTIFY when the form is displayed.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] routine the routine (PN_NotifyRoutine), NULL for none
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 */
PN_API int PNf_set_initial_notification_routine(Form *form, PN_NotifyRoutine routine);

/**
 * Reports the form's initial notification routine: called for gadgets with
 * PN_INITIAL_NOTIFY when the form is displayed.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[out] routine the routine, NULL when none
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_INVALID_VALUE @p routine is NULL.
 */
PN_API int PNf_get_initial_notification_routine(Form *form, PN_NotifyRoutine *routine);

/**
 * Sets the form's button intercept routine (stored and handed back).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] routine the routine (PN_Routine), NULL for none
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 */
PN_API int PNf_set_button_intercept_routine(Form *form, PN_Routine routine);

/**
 * Reports the form's button intercept routine (stored and handed back).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[out] routine the routine, NULL when none
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_INVALID_VALUE @p routine is NULL.
 */
PN_API int PNf_get_button_intercept_routine(Form *form, PN_Routine *routine);

/**
 * Sets the form's button event routine (stored and handed back).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] routine the routine (PN_Routine), NULL for none
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 */
PN_API int PNf_set_button_event_routine(Form *form, PN_Routine routine);

/**
 * Reports the form's button event routine (stored and handed back).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[out] routine the routine, NULL when none
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_INVALID_VALUE @p routine is NULL.
 */
PN_API int PNf_get_button_event_routine(Form *form, PN_Routine *routine);

/**
 * Sets the form's window event routine: called with (form label, event, form)
 * for events 0 collapsed, 1 uncollapsed, 2 painted, 3 displayed, 4 resized, 5
 * being deleted, 6 moved, 7 maximised, 8 restored, 9 closed by the user.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] routine the routine (PN_WindowEventRoutine), NULL for none
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 */
PN_API int PNf_set_window_event_routine(Form *form, PN_WindowEventRoutine routine);

/**
 * Reports the form's window event routine: called with (form label, event,
 * form) for events 0 collapsed, 1 uncollapsed, 2 painted, 3 displayed, 4
 * resized, 5 being deleted, 6 moved, 7 maximised, 8 restored, 9 closed by the
 * user.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[out] routine the routine, NULL when none
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_INVALID_VALUE @p routine is NULL.
 */
PN_API int PNf_get_window_event_routine(Form *form, PN_WindowEventRoutine *routine);

/**
 * Sets the form's window icon routine (stored).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] routine the routine, NULL for none
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 */
PN_API int PNf_set_window_icon_routine(Form *form, PN_Routine routine);

/** @} */

/* ---- Gadget operations ------------------------------------------------- */
/** @defgroup gadgetops Gadget operations
 * Every one takes (form, label) first: PN_INVALID_FORM for a bad form,
 * PN_NO_SUCH_GADGET for a label not on it, PN_INVALID_VALUE for a missing
 * out-parameter. Label 0 is the form's root group. On a group an operation
 * marked "group" applies to each member unless the group's pass-off flag is
 * set; members' errors are dropped. Operations limited to some types return
 * PN_WRONG_GADGET_TYPE for the others. Gadget geometry is in form client
 * pixels; the size counts both edges.
 * @{ */

/** The record of PNg_set_standard_variables(): everything a gadget is given
 *  at once.  A NULL help topic, command or font name leaves the gadget's
 *  own; a NULL text makes it empty. */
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
/** @var PN_StandardVariables::value
 *  value and default value
 *  @var PN_StandardVariables::point_size
 *  font size in points
 *  @var PN_StandardVariables::attributes
 *  attribute bits and default attribute bits (PN_NOT_DISPLAYED ...)
 *  @var PN_StandardVariables::next_in_seq
 *  label of the next gadget in keyboard sequence
 *  @var PN_StandardVariables::text
 *  the text (NULL: empty)
 *  @var PN_StandardVariables::help_topic
 *  the help topic (NULL: unchanged)
 *  @var PN_StandardVariables::command
 *  the command (NULL: unchanged)
 *  @var PN_StandardVariables::font_name
 *  the font (or symbol file) name (NULL: unchanged)
 *  @var PN_StandardVariables::user_pointer
 *  the application's pointer
 *  @var PN_StandardVariables::off_color
 *  off colour code
 *  @var PN_StandardVariables::on_color
 *  on colour code
 *  @var PN_StandardVariables::off_color2
 *  second off colour code
 *  @var PN_StandardVariables::on_color2
 *  second on colour code
 *  @var PN_StandardVariables::x_low
 *  left edge, form client pixels
 *  @var PN_StandardVariables::y_low
 *  top edge
 *  @var PN_StandardVariables::x_high
 *  right edge (inclusive)
 *  @var PN_StandardVariables::y_high
 *  bottom edge (inclusive)
 *  @var PN_StandardVariables::off_symbol_index
 *  off (plain) symbol index
 *  @var PN_StandardVariables::on_symbol_index
 *  on symbol index */

/**
 * Makes a gadget of @p type with @p label in the form's root group, with its
 * type's initial values. It is neither finished (PNg_activate()) nor displayed
 * (PNg_display()) yet.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] type a gadget type code (PN_GROUP ... PN_NATIVE_FIELD)
 * @param[in] label the new label, not 0 and not in use on the form
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_LABEL_IN_USE The label is 0 or already in use.
 * @retval PN_WRONG_GADGET_TYPE An unknown type, or a label kept for another
 *                             type (1 to 6 buttons, 7 a group, 9 and 10
 *                             fields).
 * @retval PN_NO_MEMORY Memory ran out.
 */
PN_API int PNg_new(Form *form, int type, int label);

/**
 * Deletes the gadget (erased first when drawn) and gives its label back; on a
 * group the group stays and its members are deleted.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 */
PN_API int PNg_delete(Form *form, int label);

/**
 * Reports the gadget's type code.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[out] type the type code
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_INVALID_VALUE @p type is NULL.
 */
PN_API int PNg_get_type(Form *form, int label, int *type);

/**
 * Reports the gadget's attribute bits (PN_NOT_DISPLAYED ... PN_TEXT_GADGET).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[out] attr the attribute bits
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_INVALID_VALUE @p attr is NULL.
 */
PN_API int PNg_get_attr(Form *form, int label, int *attr);

/**
 * Sets the gadget's attribute bits without redrawing; on a group each member's
 * (unless passed off), on a multi-column field its columns' too.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[in] attr the attribute bits
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 */
PN_API int PNg_set_attr(Form *form, int label, int attr);

/**
 * Reports the application's pointer kept with the gadget.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[out] pointer the pointer, NULL when never set
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_INVALID_VALUE @p pointer is NULL.
 */
PN_API int PNg_get_user_pointer(Form *form, int label, void **pointer);

/**
 * Keeps an application pointer with the gadget (on a group: each member).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[in] pointer the pointer
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 */
PN_API int PNg_set_user_pointer(Form *form, int label, void *pointer);

/**
 * Reports the gadget's low corner, truncated to whole pixels; a group reports
 * the box of its members.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[out] x left edge, form client pixels
 * @param[out] y top edge
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_INVALID_VALUE An out-parameter is NULL.
 */
PN_API int PNg_get_location(Form *form, int label, int *x, int *y);

/**
 * Reports the gadget's low corner as kept (in doubles); a group reports the
 * box of its members.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[out] x left edge, form client pixels
 * @param[out] y top edge
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_INVALID_VALUE An out-parameter is NULL.
 */
PN_API int PNg_get_dlocation(Form *form, int label, double *x, double *y);

/**
 * Reports the gadget's size in whole pixels (both edges counted); a group
 * reports the box of its members.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[out] width width
 * @param[out] height height
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_INVALID_VALUE An out-parameter is NULL.
 */
PN_API int PNg_get_size(Form *form, int label, int *width, int *height);

/**
 * Reports the gadget's size as kept (in doubles).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[out] width width
 * @param[out] height height
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_INVALID_VALUE An out-parameter is NULL.
 */
PN_API int PNg_get_dsize(Form *form, int label, double *width, double *height);

/**
 * Moves the gadget by whole pixels so that its low corner is (@p x, @p y); a
 * group moves its members; windows and companion gadgets follow.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[in] x new left edge, form client pixels
 * @param[in] y new top edge
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 */
PN_API int PNg_set_location(Form *form, int label, int x, int y);

/**
 * Resizes the gadget from its low corner (on a group: each member).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[in] width new width (both edges counted)
 * @param[in] height new height
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE A PN_NATIVE_FIELD.
 */
PN_API int PNg_set_size(Form *form, int label, int width, int height);

/**
 * Multiplies the gadget's coordinates by the factors (every member of a group,
 * whatever its pass-off flag); a width or height that would vanish stays 1
 * pixel.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[in] x_factor horizontal factor
 * @param[in] y_factor vertical factor
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 */
PN_API int PNg_adjust_size(Form *form, int label, double x_factor, double y_factor);

/**
 * Reports the gadget's value; a PN_FIELD reports its text converted to a
 * number.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[out] value the value
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_INVALID_VALUE @p value is NULL.
 * @retval PN_NO_MEMORY A field's text could not be copied.
 */
PN_API int PNg_get_value(Form *form, int label, double *value);

/**
 * Sets the gadget's value (on a group or multi-column field: each member).
 * Value gadgets clamp it to their range and redraw; toggles, checklists and
 * buttons take it as their state; the value is passed on to the pass-data
 * gadget.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[in] value the new value
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 */
PN_API int PNg_set_value(Form *form, int label, double value);

/**
 * Reports the gadget's value truncated to an integer.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[out] state the state
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_INVALID_VALUE @p state is NULL.
 */
PN_API int PNg_get_state(Form *form, int label, int *state);

/**
 * Sets the value to 1.0 for a non-zero @p state, else 0.0, redrawing a drawn
 * gadget; in a single-select group the other members go off.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[in] state non-zero: on
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 */
PN_API int PNg_set_state(Form *form, int label, int state);

/**
 * PNg_set_state() with 1.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 */
PN_API int PNg_set_state_on(Form *form, int label);

/**
 * PNg_set_state() with 0.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 */
PN_API int PNg_set_state_off(Form *form, int label);

/**
 * Reports the value that a reset returns to.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[out] value the default value
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_INVALID_VALUE @p value is NULL.
 */
PN_API int PNg_get_default_value(Form *form, int label, double *value);

/**
 * Sets the value that a reset returns to (on a group: each member).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[in] value the default value
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 */
PN_API int PNg_set_default_value(Form *form, int label, double value);

/**
 * Returns the gadget's value and attributes to their defaults, redrawing it
 * (on a group: each member).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 */
PN_API int PNg_reset(Form *form, int label);

/**
 * Copies the gadget's text (a field: its active row; a multi-column field: the
 * active row of its active column).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[out] text the text; the buffer must hold PNg_get_text_length() bytes
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_INVALID_VALUE @p text is NULL.
 * @retval PN_NO_MEMORY The text could not be copied.
 */
PN_API int PNg_get_text(Form *form, int label, char *text);

/**
 * The same as PNg_get_text().
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[out] text the text; the buffer must hold PNg_get_off_text_length()
 *                 bytes
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_INVALID_VALUE @p text is NULL.
 * @retval PN_NO_MEMORY The text could not be copied.
 */
PN_API int PNg_get_off_text(Form *form, int label, char *text);

/**
 * Reports the size of buffer that PNg_get_text() needs.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[out] length the text length plus 1
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_INVALID_VALUE @p length is NULL.
 * @retval PN_NO_MEMORY The text could not be measured.
 */
PN_API int PNg_get_text_length(Form *form, int label, int *length);

/**
 * The same as PNg_get_text_length().
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[out] length the text length plus 1
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_INVALID_VALUE @p length is NULL.
 * @retval PN_NO_MEMORY The text could not be measured.
 */
PN_API int PNg_get_off_text_length(Form *form, int label, int *length);

/**
 * Replaces the gadget's text (a field: its active row) and passes it on to the
 * pass-data gadget.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[in] text the text (NULL: empty)
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_NO_MEMORY Memory ran out; the text is unchanged.
 * @retval PN_WRONG_GADGET_TYPE A field whose control cannot take the text (no
 *                             field control in this build).
 */
PN_API int PNg_set_text(Form *form, int label, const char *text);

/**
 * The same as PNg_set_text().
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[in] text the text (NULL: empty)
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_NO_MEMORY Memory ran out; the text is unchanged.
 * @retval PN_WRONG_GADGET_TYPE A field whose control cannot take the text (no
 *                             field control in this build).
 */
PN_API int PNg_set_off_text(Form *form, int label, const char *text);

/**
 * Copies a toggle's on text.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[out] text the text; the buffer must hold PNg_get_on_text_length()
 *                 bytes
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_INVALID_VALUE @p text is NULL.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_TOGGLE.
 */
PN_API int PNg_get_on_text(Form *form, int label, char *text);

/**
 * Reports the size of buffer that PNg_get_on_text() needs.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[out] length the on text length plus 1
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_INVALID_VALUE @p length is NULL.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_TOGGLE.
 */
PN_API int PNg_get_on_text_length(Form *form, int label, int *length);

/**
 * Replaces a toggle's on text and redraws a drawn toggle.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[in] text the text (NULL: empty)
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_TOGGLE.
 * @retval PN_NO_MEMORY Memory ran out; the text is unchanged.
 */
PN_API int PNg_set_on_text(Form *form, int label, const char *text);

/**
 * Reports the gadget's off colour code.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[out] color the colour code
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_INVALID_VALUE @p color is NULL.
 */
PN_API int PNg_get_off_color(Form *form, int label, int *color);

/**
 * Sets the gadget's off colour code without redrawing (on a group: each
 * member).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[in] color the colour code (see PN_translate_color())
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 */
PN_API int PNg_set_off_color(Form *form, int label, int color);

/**
 * Reports the gadget's on colour code.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[out] color the colour code
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_INVALID_VALUE @p color is NULL.
 */
PN_API int PNg_get_on_color(Form *form, int label, int *color);

/**
 * Sets the gadget's on colour code without redrawing (on a group: each
 * member).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[in] color the colour code (see PN_translate_color())
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 */
PN_API int PNg_set_on_color(Form *form, int label, int color);

/**
 * Reports the gadget's colour (its off colour) code.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[out] color the colour code
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_INVALID_VALUE @p color is NULL.
 */
PN_API int PNg_get_color(Form *form, int label, int *color);

/**
 * Sets the gadget's colour (its off colour) code without redrawing (on a
 * group: each member).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[in] color the colour code (see PN_translate_color())
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 */
PN_API int PNg_set_color(Form *form, int label, int color);

/**
 * Reports the gadget's second off colour code.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[out] color the colour code
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_INVALID_VALUE @p color is NULL.
 */
PN_API int PNg_get_off_color2(Form *form, int label, int *color);

/**
 * Reports the gadget's second on colour code.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[out] color the colour code
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_INVALID_VALUE @p color is NULL.
 */
PN_API int PNg_get_on_color2(Form *form, int label, int *color);

/**
 * Reports the gadget's erase colour code.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[out] color the colour code
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_INVALID_VALUE @p color is NULL.
 */
PN_API int PNg_get_erase_color(Form *form, int label, int *color);

/**
 * Sets the gadget's erase colour code without redrawing (on a group: each
 * member).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[in] color the colour code (see PN_translate_color())
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 */
PN_API int PNg_set_erase_color(Form *form, int label, int color);

/**
 * Reports the gadget's text style byte.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[out] style the text style
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_INVALID_VALUE @p style is NULL.
 */
PN_API int PNg_get_text_style(Form *form, int label, int *style);

/**
 * Sets the gadget's text style byte (on a group: each member).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[in] style the text style
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 */
PN_API int PNg_set_text_style(Form *form, int label, int style);

/**
 * Reports the line depth, kept in the text style byte.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[out] depth the line depth
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_INVALID_VALUE @p depth is NULL.
 */
PN_API int PNg_get_line_depth(Form *form, int label, int *depth);

/**
 * Sets the line depth, kept in the text style byte (no group propagation).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[in] depth the line depth
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 */
PN_API int PNg_set_line_depth(Form *form, int label, int depth);

/**
 * Reports the gadget's justification byte.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[out] justification the justification
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_INVALID_VALUE @p justification is NULL.
 */
PN_API int PNg_get_justification(Form *form, int label, int *justification);

/**
 * Sets the gadget's justification byte (on a group: each member).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[in] justification the justification
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 */
PN_API int PNg_set_justification(Form *form, int label, int justification);

/**
 * Reports the line weight of a line or rectangle.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[out] weight the line weight
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_INVALID_VALUE @p weight is NULL.
 * @retval PN_WRONG_GADGET_TYPE The gadget is neither PN_LINE nor PN_RECT.
 */
PN_API int PNg_get_line_weight(Form *form, int label, int *weight);

/**
 * Sets the line weight (a byte) of a line or rectangle (on a group: each
 * member).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[in] weight the line weight
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is neither PN_LINE nor PN_RECT (a
 *                             group: never).
 */
PN_API int PNg_set_line_weight(Form *form, int label, int weight);

/**
 * Reports the line style of a line or rectangle.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[out] style the line style
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_INVALID_VALUE @p style is NULL.
 * @retval PN_WRONG_GADGET_TYPE The gadget is neither PN_LINE nor PN_RECT.
 */
PN_API int PNg_get_line_style(Form *form, int label, int *style);

/**
 * Sets the line style of a line or rectangle (on a group: each member).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[in] style the line style
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is neither PN_LINE nor PN_RECT (a
 *                             group: never).
 */
PN_API int PNg_set_line_style(Form *form, int label, int style);

/**
 * Reports a rectangle's style: 1 three-dimensional, 2 filled, other values
 * plain.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[out] style the style
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_INVALID_VALUE @p style is NULL.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_RECT.
 */
PN_API int PNrect_get_style(Form *form, int label, int *style);

/**
 * Sets a rectangle's style: 1 three-dimensional, 2 filled, other values plain.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[in] style the style
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_RECT.
 */
PN_API int PNrect_set_style(Form *form, int label, int style);

/**
 * Reports the orientation of a slider, dial, gauge, scroll bar or spin (a
 * dial: its direction).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[out] orientation the orientation
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_INVALID_VALUE @p orientation is NULL.
 * @retval PN_WRONG_GADGET_TYPE The gadget is not a slider, dial, gauge, scroll
 *                             bar or spin.
 */
PN_API int PNg_get_orientation(Form *form, int label, int *orientation);

/**
 * Sets the orientation of a slider, dial, gauge, scroll bar or spin (on a
 * group: each member).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[in] orientation the orientation
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is not a slider, dial, gauge, scroll
 *                             bar or spin (a group: never).
 */
PN_API int PNg_set_orientation(Form *form, int label, int orientation);

/**
 * Reports a dial's tick count or a gauge's minor increments.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[out] count the count
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_INVALID_VALUE @p count is NULL.
 * @retval PN_WRONG_GADGET_TYPE The gadget is neither PN_DIAL nor PN_GAUGE.
 */
PN_API int PNg_get_minor_increments(Form *form, int label, int *count);

/**
 * Sets a dial's tick count or a gauge's minor increments (on a group: each
 * member).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[in] count the count
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is neither PN_DIAL nor PN_GAUGE (a
 *                             group: never).
 */
PN_API int PNg_set_minor_increments(Form *form, int label, int count);

/**
 * Reports the increment of a slider or dial.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[out] increment the increment
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_INVALID_VALUE @p increment is NULL.
 * @retval PN_WRONG_GADGET_TYPE The gadget is neither PN_SLIDER nor PN_DIAL.
 */
PN_API int PNg_get_increment(Form *form, int label, float *increment);

/**
 * Sets the increment of a slider or dial (on a group: each member); 0 becomes
 * 1.0 and a negative increment its size.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[in] increment the increment
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is neither PN_SLIDER nor PN_DIAL (a
 *                             group: never).
 */
PN_API int PNg_set_increment(Form *form, int label, double increment);

/**
 * Reports how a slider or dial shows its value.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[out] width the value width
 * @param[out] decimals the decimals
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_INVALID_VALUE An out-parameter is NULL.
 * @retval PN_WRONG_GADGET_TYPE The gadget is neither PN_SLIDER nor PN_DIAL.
 */
PN_API int PNg_get_value_format(Form *form, int label, int *width, int *decimals);

/**
 * Sets how a slider or dial shows its value (on a group: each member).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[in] width the value width, 0 to 15
 * @param[in] decimals the decimals, 0 to 255
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_INVALID_VALUE A width outside 0 to 15 or decimals outside 0 to
 *                         255.
 * @retval PN_WRONG_GADGET_TYPE The gadget is neither PN_SLIDER nor PN_DIAL (a
 *                             group: never).
 */
PN_API int PNg_set_value_format(Form *form, int label, int width, int decimals);

/**
 * Reports the display flags of a slider, dial, gauge, scroll bar or spin.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[out] flags the display flags
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_INVALID_VALUE @p flags is NULL.
 * @retval PN_WRONG_GADGET_TYPE The gadget is not a slider, dial, gauge, scroll
 *                             bar or spin.
 */
PN_API int PNg_get_display(Form *form, int label, int *flags);

/**
 * Sets the display flags of a slider, dial, gauge, scroll bar or spin (on a
 * group: each member).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[in] flags the display flags
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is not a slider, dial, gauge, scroll
 *                             bar or spin (a group: never).
 */
PN_API int PNg_set_display(Form *form, int label, int flags);

/**
 * Reports the routine that a slider, dial, gauge, scroll bar or spin calls
 * while the user drags it.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[out] routine the routine, NULL when none
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_INVALID_VALUE @p routine is NULL.
 * @retval PN_WRONG_GADGET_TYPE The gadget is not a slider, dial, gauge, scroll
 *                             bar or spin.
 */
PN_API int PNg_get_continuous_routine(Form *form, int label, PN_NotifyRoutine *routine);

/**
 * Sets the routine that a slider, dial, gauge, scroll bar or spin calls while
 * the user drags it (on a group: each member).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[in] routine the routine, NULL for none
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is not a slider, dial, gauge, scroll
 *                             bar or spin (a group: never).
 */
PN_API int PNg_set_continuous_routine(Form *form, int label, PN_NotifyRoutine routine);

/**
 * Reports the low end of the gadget's range.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[out] value the low value
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_INVALID_VALUE @p value is NULL.
 * @retval PN_WRONG_GADGET_TYPE The gadget is not a slider, dial, gauge, scroll
 *                             bar or spin, PN_FIELD or PN_NATIVE_FIELD.
 */
PN_API int PNg_get_low_value(Form *form, int label, double *value);

/**
 * Sets the low end of the gadget's range; a value below it is raised to it.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[in] value the low value
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is not a slider, dial, gauge, scroll
 *                             bar or spin, PN_FIELD or PN_NATIVE_FIELD.
 */
PN_API int PNg_set_low_value(Form *form, int label, double value);

/**
 * Reports the high end of the gadget's range.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[out] value the high value
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_INVALID_VALUE @p value is NULL.
 * @retval PN_WRONG_GADGET_TYPE The gadget is not a slider, dial, gauge, scroll
 *                             bar or spin, PN_FIELD or PN_NATIVE_FIELD.
 */
PN_API int PNg_get_high_value(Form *form, int label, double *value);

/**
 * Sets the high end of the gadget's range; a value above it is lowered to it.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[in] value the high value
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is not a slider, dial, gauge, scroll
 *                             bar or spin, PN_FIELD or PN_NATIVE_FIELD.
 */
PN_API int PNg_set_high_value(Form *form, int label, double value);

/**
 * Reports the next gadget in keyboard sequence.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[out] next its label, -1 when none
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_INVALID_VALUE @p next is NULL.
 */
PN_API int PNg_get_next_in_seq(Form *form, int label, int *next);

/**
 * Links @p next after the gadget in keyboard sequence.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[in] next the label of the next gadget
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET Either gadget does not exist.
 */
PN_API int PNg_set_next_in_seq(Form *form, int label, int next);

/**
 * Reports the next gadget in the gadget's tab group.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[out] next its label, -1 when none
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_INVALID_VALUE @p next is NULL.
 */
PN_API int PNg_get_next_in_tab_group(Form *form, int label, int *next);

/**
 * Links @p next after the gadget in its tab group; a label that does not exist
 * changes nothing.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[in] next the label of the next gadget
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 */
PN_API int PNg_set_next_in_tab_group(Form *form, int label, int next);

/**
 * Reports the gadget that receives this one's value.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[out] target its label, -1 when none
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_INVALID_VALUE @p target is NULL.
 */
PN_API int PNg_get_pass_data(Form *form, int label, int *target);

/**
 * Names the gadget that receives this one's value or text whenever it is set,
 * reset or changed by the user.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[in] target its label, -1 for none
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 */
PN_API int PNg_set_pass_data(Form *form, int label, int target);

/**
 * Reports the group the gadget belongs to.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[out] group the group label (0: the root group)
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_INVALID_VALUE @p group is NULL.
 * @retval PN_NO_SUCH_GROUP The gadget is the root group itself, or belongs to
 *                         no group.
 */
PN_API int PNg_get_group_label(Form *form, int label, int *group);

/**
 * Moves the gadget (a group with its members) into another group.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[in] group_label the group (0: the root group)
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_NO_SUCH_GROUP @p group_label names no group.
 * @retval PN_INVALID_VALUE The gadget is the root group, or a group that would
 *                         end up inside itself.
 * @retval PN_NO_MEMORY The group could not grow.
 */
PN_API int PNg_add_to_group(Form *form, int label, int group_label);

/**
 * Tells whether a gadget lies anywhere below a group.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label
 * @param[in] group_label the group (0: the root group)
 * @param[out] in_group 1 when it does, else 0
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_INVALID_VALUE @p in_group is NULL.
 * @retval PN_NO_SUCH_GADGET @p label is 0.
 * @retval PN_NO_SUCH_GROUP @p group_label names no group.
 */
PN_API int PNg_in_group(Form *form, int label, int group_label, int *in_group);

/**
 * Reports whether the gadget notifies (the PN_NO_NOTIFY bit is clear).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[out] notify 1 when notifying, else 0
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_INVALID_VALUE @p notify is NULL.
 */
PN_API int PNg_get_notify(Form *form, int label, int *notify);

/**
 * Lets the gadget notify (clears PN_NO_NOTIFY; a group and its members, a
 * multi-column field and its columns).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 */
PN_API int PNg_set_notify_on(Form *form, int label);

/**
 * Stops the gadget notifying (sets PN_NO_NOTIFY; a group and its members, a
 * multi-column field and its columns).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 */
PN_API int PNg_set_notify_off(Form *form, int label);

/**
 * Gives the gadget everything in @p vars: geometry, attributes and default
 * attributes, value and default value, texts, point size, pointer, colours,
 * symbol indexes and next in sequence (on a group: each member).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[in] vars the values; see PN_StandardVariables
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_INVALID_VALUE @p vars is NULL.
 * @retval PN_NO_MEMORY Memory ran out; the gadget is unchanged.
 */
PN_API int PNg_set_standard_variables(Form *form, int label, const PN_StandardVariables *vars);

/**
 * Finishes the gadget after changes: measures its text, loads its pictures,
 * makes its control window (on a group: each member).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 */
PN_API int PNg_activate(Form *form, int label);

/**
 * Shows the gadget (clears PN_NOT_DISPLAYED) and draws it when the form is
 * displayed (on a group: each member).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 */
PN_API int PNg_display(Form *form, int label);

/**
 * Hides the gadget (sets PN_NOT_DISPLAYED); the keyboard focus moves on when
 * it had it (on a group: each member).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 */
PN_API int PNg_erase(Form *form, int label);

/**
 * Highlights the gadget (sets PN_HILITED) and redraws it (on a group: each
 * member).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 */
PN_API int PNg_hilite(Form *form, int label);

/**
 * Removes the highlight (clears PN_HILITED) and redraws the gadget (on a
 * group: each member).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 */
PN_API int PNg_unhilite(Form *form, int label);

/**
 * Enables the gadget (clears PN_NOT_ENABLED) and redraws it (on a group: each
 * member).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 */
PN_API int PNg_enable(Form *form, int label);

/**
 * Disables the gadget (sets PN_NOT_ENABLED) and redraws it; the keyboard focus
 * moves on when it had it (on a group: each member).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 */
PN_API int PNg_disable(Form *form, int label);

/**
 * Calls the record notification routine and the form's notification routine
 * for the gadget (each member of a group) as if the user had changed it; the
 * notify bit is not consulted. The value passed is a field's active row, else
 * the value truncated to an integer.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 */
PN_API int PNg_call_notification_routine(Form *form, int label);

/**
 * Gives the gadget the keyboard focus. A hidden or disabled gadget is left
 * alone.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_FORM_NOT_DISPLAYED The form's window is not visible.
 */
PN_API int PNg_start_seq(Form *form, int label);

/** @} */

/* ---- Gadget pictures ----------------------------------------------------- */
/** @defgroup pictures Gadget pictures
 * Symbol files and bitmaps a gadget shows; each change finishes the gadget
 * again (which loads the picture). Symbol indexes are 0 to 255, else
 * PN_INVALID_VALUE.
 * @{ */

/**
 * Sets the symbol file the gadget shows its symbols from (kept as the gadget's
 * font name) and loads the picture.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[in] name the symbol file name
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_NO_MEMORY Memory ran out.
 * @retval PN_SYMBOL_FILE_NOT_FOUND The symbol file is on none of the symbol
 *                                 paths (any other status of finishing the
 *                                 gadget again is passed on too).
 */
PN_API int PNg_set_symbol_file(Form *form, int label, const char *name);

/**
 * Copies the name of the gadget's symbol file.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[out] name the name, "" for none; 256 bytes are always enough for a
 *                 file name
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_INVALID_VALUE @p name is NULL.
 */
PN_API int PNg_get_symbol_file(Form *form, int label, char *name);

/**
 * Sets the gadget's off (also plain) symbol index and loads the picture.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[in] index the symbol index, 0 to 255
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_INVALID_VALUE @p index is outside 0 to 255.
 * @retval PN_SYMBOL_FILE_NOT_FOUND The symbol file is on none of the symbol
 *                                 paths (any other status of finishing the
 *                                 gadget again is passed on too).
 */
PN_API int PNg_set_off_symbol_index(Form *form, int label, int index);

/**
 * Sets the gadget's plain (off) symbol index and loads the picture.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[in] index the symbol index, 0 to 255
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_INVALID_VALUE @p index is outside 0 to 255.
 * @retval PN_SYMBOL_FILE_NOT_FOUND The symbol file is on none of the symbol
 *                                 paths (any other status of finishing the
 *                                 gadget again is passed on too).
 */
PN_API int PNg_set_symbol_index(Form *form, int label, int index);

/**
 * Sets the gadget's on symbol index and loads the picture.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[in] index the symbol index, 0 to 255
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_INVALID_VALUE @p index is outside 0 to 255.
 * @retval PN_SYMBOL_FILE_NOT_FOUND The symbol file is on none of the symbol
 *                                 paths (any other status of finishing the
 *                                 gadget again is passed on too).
 */
PN_API int PNg_set_on_symbol_index(Form *form, int label, int index);

/**
 * Reports the gadget's off (also plain) symbol index.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[out] index the symbol index
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_INVALID_VALUE @p index is NULL.
 */
PN_API int PNg_get_off_symbol_index(Form *form, int label, int *index);

/**
 * Reports the gadget's plain (off) symbol index.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[out] index the symbol index
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_INVALID_VALUE @p index is NULL.
 */
PN_API int PNg_get_symbol_index(Form *form, int label, int *index);

/**
 * Reports the gadget's on symbol index.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[out] index the symbol index
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_INVALID_VALUE @p index is NULL.
 */
PN_API int PNg_get_on_symbol_index(Form *form, int label, int *index);

/**
 * Makes the gadget show a bitmap resource as its off picture (a toggle,
 * checklist, button or symbol).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[in] module the module holding the bitmap ("" or NULL: the
 *                  application)
 * @param[in] bitmap the bitmap resource name
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no toggle, checklist, button or
 *                             symbol.
 * @retval PN_NO_MEMORY Memory ran out; nothing changes.
 * @retval PN_SYMBOL_FILE_NOT_FOUND The symbol file is on none of the symbol
 *                                 paths (any other status of finishing the
 *                                 gadget again is passed on too).
 */
PN_API int PNg_set_off_bitmap(Form *form, int label, const char *module, const char *bitmap);

/**
 * Makes the gadget show a bitmap resource as its on picture (a toggle).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[in] module the module holding the bitmap ("" or NULL: the
 *                  application)
 * @param[in] bitmap the bitmap resource name
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_TOGGLE.
 * @retval PN_NO_MEMORY Memory ran out; nothing changes.
 * @retval PN_SYMBOL_FILE_NOT_FOUND The symbol file is on none of the symbol
 *                                 paths (any other status of finishing the
 *                                 gadget again is passed on too).
 */
PN_API int PNg_set_on_bitmap(Form *form, int label, const char *module, const char *bitmap);

/**
 * Copies the module and bitmap names of the gadget's off picture.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[out] module the module name ("" when none); the buffer must hold the
 *                   length that PNg_get_off_bitmap_string_length() reports
 * @param[out] bitmap the bitmap name ("" when none); likewise
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_INVALID_VALUE An out-parameter is NULL.
 */
PN_API int PNg_get_off_bitmap(Form *form, int label, char *module, char *bitmap);

/**
 * Copies the module and bitmap names of the gadget's on picture.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[out] module the module name ("" when none); the buffer must hold the
 *                   length that PNg_get_on_bitmap_string_length() reports
 * @param[out] bitmap the bitmap name ("" when none); likewise
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_INVALID_VALUE An out-parameter is NULL.
 */
PN_API int PNg_get_on_bitmap(Form *form, int label, char *module, char *bitmap);

/**
 * Reports the buffer sizes that PNg_get_off_bitmap() needs.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[out] module_length the module name length plus 1
 * @param[out] bitmap_length the bitmap name length plus 1
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_INVALID_VALUE An out-parameter is NULL.
 */
PN_API int PNg_get_off_bitmap_string_length(Form *form, int label, int *module_length, int *bitmap_length);

/**
 * Reports the buffer sizes that PNg_get_on_bitmap() needs.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[out] module_length the module name length plus 1
 * @param[out] bitmap_length the bitmap name length plus 1
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_INVALID_VALUE An out-parameter is NULL.
 */
PN_API int PNg_get_on_bitmap_string_length(Form *form, int label, int *module_length, int *bitmap_length);

/**
 * Hands the gadget a device-independent bitmap as its off picture (a toggle,
 * checklist, button or symbol); both blocks are copied. @p info is a
 * BITMAPINFO: the header and the colour table (2^bits entries for up to 8 bits
 * per pixel, or biClrUsed when fewer; none above 8 bits, three masks for
 * BI_BITFIELDS); @p bits holds biSizeImage bytes, or for an uncompressed image
 * that leaves it 0, the padded rows.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[in] name the name the bitmap is known by
 * @param[in] info the BITMAPINFO
 * @param[in] bits the pixels
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no toggle, checklist, button or
 *                             symbol.
 * @retval PN_INVALID_VALUE @p info or @p bits is NULL, or the header is
 *                         missing or impossible.
 * @retval PN_NO_MEMORY Memory ran out; nothing changes.
 * @retval PN_SYMBOL_FILE_NOT_FOUND The symbol file is on none of the symbol
 *                                 paths (any other status of finishing the
 *                                 gadget again is passed on too).
 */
PN_API int PNg_set_off_bitmap_data(Form *form, int label, const char *name, const void *info, const void *bits);

/**
 * Hands the gadget a device-independent bitmap as its on picture (a toggle);
 * both blocks are copied. @p info is a BITMAPINFO: the header and the colour
 * table (2^bits entries for up to 8 bits per pixel, or biClrUsed when fewer;
 * none above 8 bits, three masks for BI_BITFIELDS); @p bits holds biSizeImage
 * bytes, or for an uncompressed image that leaves it 0, the padded rows.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 * @param[in] name the name the bitmap is known by
 * @param[in] info the BITMAPINFO
 * @param[in] bits the pixels
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_TOGGLE.
 * @retval PN_INVALID_VALUE @p info or @p bits is NULL, or the header is
 *                         missing or impossible.
 * @retval PN_NO_MEMORY Memory ran out; nothing changes.
 * @retval PN_SYMBOL_FILE_NOT_FOUND The symbol file is on none of the symbol
 *                                 paths (any other status of finishing the
 *                                 gadget again is passed on too).
 */
PN_API int PNg_set_on_bitmap_data(Form *form, int label, const char *name, const void *info, const void *bits);

/** @} */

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


/** @defgroup fields Fields
 * Text fields (PN_FIELD) row by row. Every export takes (form, label) first;
 * those with a column argument reach a column of a multi-column field
 * (PN_MULTI_COL) by its index (-1: the active column), the others use its
 * active column (row count, active row) or column 0 (maximum and visible
 * rows). Row indexes start at 0. Texts are converted between the multibyte
 * code page and the field's 16-bit characters.
 * @{ */

/* Field types and modes. */
#define PN_FLD_TEXT    0 /**< field type: any text */
#define PN_FLD_INTEGER 1 /**< field type: integer numbers */
#define PN_FLD_REAL    2 /**< field type: floating-point numbers */
#define PN_MODE_FREE_EDIT 0 /**< mode: caret editing; Return opens a new row */
#define PN_MODE_VIEW_ONLY 1 /**< mode: no caret, no editing */
#define PN_MODE_PICK_ONE  2 /**< mode: at most one row selected */
#define PN_MODE_PICK_MANY 3 /**< mode: any number of rows selected */
#define PN_MODE_TAIL_EDIT 4 /**< mode: caret editing; Return moves to the next row */

/* Field attributes (PNfld_set_attr, PNfld_get_attr). */
#define PN_FA_VSCROLL        0x1 /**< a vertical scroll bar */
#define PN_FA_HSCROLL        0x2 /**< horizontal scrolling and its scroll bar */
#define PN_FA_SHOW_VSCROLL   0x4 /**< the vertical scroll bar is displayed */
#define PN_FA_SHOW_HSCROLL   0x8 /**< the horizontal scroll bar is displayed */
#define PN_FA_SPIN_ROWS      0x10 /**< one row at a time, stepped by a spin */
#define PN_FA_WORD_WRAP      0x20 /**< text flows over rows by words */
#define PN_FA_ROW_NOTIFY     0x80 /**< notified whenever the active row changes */
#define PN_FA_POPUP_LIST     0x200 /**< an associated list shown on demand */
#define PN_FA_LIST_ONLY      0x800 /**< a row is valid only when its list holds it */
#define PN_FA_HIDDEN_TEXT    0x2000 /**< rows are stored but never drawn */
#define PN_FA_RTL_DISPLAY    0x8000 /**< rows drawn right to left */
#define PN_FA_FLIP_ON_SET    0x10000 /**< with PN_FA_RTL_DISPLAY: PNfld_set_text() stores the text reversed */
#define PN_FA_FLIP_ON_GET    0x20000 /**< with PN_FA_RTL_DISPLAY: texts are read back reversed */
#define PN_FA_SKIP_WHEN_FULL 0x40000 /**< Return in a full one-row field moves to the next gadget */
#define PN_FA_FIXED_LIST     0x80000000u /**< an associated list that is always shown */

/** Verify routine: given the active row's text (16-bit characters) and the
 *  field type; PN_INVALID_VALUE refuses the row, anything else accepts it. */
typedef int (*PN_VerifyRoutine)(const wchar_t *row, int field_type);

/**
 * Stores a text in a row. The field grows to hold the row (rows between stay
 * empty); a text longer than the maximum characters is cut, or with word wrap
 * spread over the rows from @p row on by words. A negative row is row 0. The
 * value is passed on to the pass-data gadget.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label of the field or multi-column field
 * @param[in] row the row (0-based)
 * @param[in] column the column of a multi-column field (-1: its active column; ignored for a field)
 * @param[in] text the text (NULL: empty)
 * @param[in] select the row's select flag (in pick-one mode a non-zero flag deselects the row selected before)
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_FIELD or PN_MULTI_COL.
 * @retval PN_INVALID_COLUMN The column index is outside the multi-column
 *         field.
 * @retval PN_INVALID_ROW The row is not below a non-zero maximum rows.
 * @retval PN_NO_MEMORY Memory ran out.
 */
PN_API int PNfld_set_text(Form *form, int label, int row, int column, const char *text, int select);

/**
 * Reads a row's text, cut to @p size - 1 bytes and always terminated. With
 * word wrap a line feed follows a row whose next row starts a paragraph (when
 * it fits). A row past the end gives an empty text.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label of the field or multi-column field
 * @param[in] row the row (0-based)
 * @param[in] column the column of a multi-column field (-1: its active column; ignored for a field)
 * @param[in] size bytes in @p buffer
 * @param[out] buffer the text
 * @param[out] select the row's select flag (-1 for a row past the end)
 * @param[out] visible the row's place below the top row, -1 when it is not shown
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_FIELD or PN_MULTI_COL.
 * @retval PN_INVALID_COLUMN The column index is outside the multi-column
 *         field.
 * @retval PN_INVALID_ROW The row is negative, or past the end of a field that
 *         has rows.
 * @retval PN_INVALID_VALUE An out-parameter is NULL or @p size is 0 or below.
 */
PN_API int PNfld_get_text(Form *form, int label, int row, int column, int size, char *buffer, int *select, int *visible);

/**
 * Reports the buffer size a row's text needs (its length plus 1; 1 for an
 * empty row, 0 for row 0 of an empty field).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label of the field or multi-column field
 * @param[in] row the row (0-based)
 * @param[in] column the column of a multi-column field (-1: its active column; ignored for a field)
 * @param[out] length the length plus 1
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_FIELD or PN_MULTI_COL.
 * @retval PN_INVALID_COLUMN The column index is outside the multi-column
 *         field.
 * @retval PN_INVALID_ROW The row is not below the row count (row 0 of an empty
 *         field excepted).
 * @retval PN_INVALID_VALUE @p length is NULL.
 */
PN_API int PNfld_get_text_length(Form *form, int label, int row, int column, int *length);

/**
 * Stores a number in a row: formatted with the field's format string (given an
 * integer in an integer field, the double otherwise), or "%d" in an integer
 * field and "%lG" otherwise, in at most 255 bytes. A row not below a non-zero
 * maximum rows writes the last row allowed.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label of the field or multi-column field
 * @param[in] row the row (0-based)
 * @param[in] column the column of a multi-column field (-1: its active column; ignored for a field)
 * @param[in] value the number
 * @param[in] select the row's select flag
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_FIELD or PN_MULTI_COL.
 * @retval PN_INVALID_COLUMN The column index is outside the multi-column
 *         field.
 * @retval PN_INVALID_VALUE The format string does not hold exactly one
 *         conversion that fits the field type (d, i, o, u, x, X for integers; e, E, f,
 *         g, G, a, A for reals; flags, width and precision up to 255, at most one l);
 *         nothing changes.
 * @retval PN_NO_MEMORY Memory ran out.
 */
PN_API int PNfld_set_value(Form *form, int label, int row, int column, double value, int select);

/**
 * Reads a row as a number ("%le"); a row of blanks reads 0.0, a text that is
 * no number leaves @p value as it was.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label of the field or multi-column field
 * @param[in] row the row (0-based)
 * @param[in] column the column of a multi-column field (-1: its active column; ignored for a field)
 * @param[out] value the number
 * @param[out] select the row's select flag
 * @param[out] visible the row's place below the top row, -1 when not shown
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_FIELD or PN_MULTI_COL.
 * @retval PN_INVALID_COLUMN The column index is outside the multi-column
 *         field.
 * @retval PN_INVALID_VALUE The field is a text field, or an out-parameter is
 *         NULL.
 * @retval PN_INVALID_ROW The row is negative, or past the end of a field that
 *         has rows.
 */
PN_API int PNfld_get_value(Form *form, int label, int row, int column, double *value, int *select, int *visible);

/**
 * Sets a default row (the default rows grow to hold it) and puts the same
 * text, cut to the maximum characters, in the working row. With word wrap only
 * the characters that fit the field's width are kept. Nothing is repainted.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label of the field or multi-column field
 * @param[in] row the row (0-based)
 * @param[in] column the column of a multi-column field (-1: its active column; ignored for a field)
 * @param[in] text the text (NULL: empty)
 * @param[in] select the select flag
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_FIELD or PN_MULTI_COL.
 * @retval PN_INVALID_COLUMN The column index is outside the multi-column
 *         field.
 * @retval PN_NO_MEMORY Memory ran out.
 */
PN_API int PNfld_set_default_text(Form *form, int label, int row, int column, const char *text, int select);

/**
 * Reads a default row, cut to @p size - 1 bytes.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label of the field or multi-column field
 * @param[in] row the row (0-based)
 * @param[in] column the column of a multi-column field (-1: its active column; ignored for a field)
 * @param[in] size bytes in @p buffer
 * @param[out] buffer the text (empty outside the default rows)
 * @param[out] select its select flag (-1 outside the default rows)
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_FIELD or PN_MULTI_COL.
 * @retval PN_INVALID_COLUMN The column index is outside the multi-column
 *         field.
 * @retval PN_INVALID_ROW The row is outside the default rows.
 * @retval PN_INVALID_VALUE An out-parameter is NULL or @p size is 0 or below.
 */
PN_API int PNfld_get_default_text(Form *form, int label, int row, int column, int size, char *buffer, int *select);

/**
 * Reports the buffer size a default row needs (length plus 1).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label of the field or multi-column field
 * @param[in] row the row (0-based)
 * @param[in] column the column of a multi-column field (-1: its active column; ignored for a field)
 * @param[out] length the length plus 1 (1 outside the default rows)
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_FIELD or PN_MULTI_COL.
 * @retval PN_INVALID_COLUMN The column index is outside the multi-column
 *         field.
 * @retval PN_INVALID_ROW The row is outside the default rows.
 * @retval PN_INVALID_VALUE @p length is NULL.
 */
PN_API int PNfld_get_default_text_length(Form *form, int label, int row, int column, int *length);

/**
 * Selects or deselects a row. In pick-one mode selecting deselects the row
 * selected before and makes the row the active row.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label of the field or multi-column field
 * @param[in] row the row (0-based)
 * @param[in] column the column of a multi-column field (-1: its active column; ignored for a field)
 * @param[in] flag the select flag
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_FIELD or PN_MULTI_COL.
 * @retval PN_INVALID_COLUMN The column index is outside the multi-column
 *         field.
 * @retval PN_INVALID_ROW The row is outside the rows.
 */
PN_API int PNfld_set_select(Form *form, int label, int row, int column, int flag);

/**
 * Reports a row's select flag.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label of the field or multi-column field
 * @param[in] row the row (0-based)
 * @param[in] column the column of a multi-column field (-1: its active column; ignored for a field)
 * @param[out] flag the flag (0 for a row outside the rows)
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_FIELD or PN_MULTI_COL.
 * @retval PN_INVALID_COLUMN The column index is outside the multi-column
 *         field.
 * @retval PN_INVALID_ROW The row is outside the rows.
 * @retval PN_INVALID_VALUE @p flag is NULL.
 */
PN_API int PNfld_get_select(Form *form, int label, int row, int column, int *flag);

/**
 * Moves the active row (of the active column) and, in a field that scrolls
 * vertically, scrolls it to a place in the view. A field without rows first
 * gets one empty row. In the edit modes the caret keeps its horizontal place.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label of the field or multi-column field
 * @param[in] row the row (0-based)
 * @param[in] visible the place in the view (lowered to the last visible row; negative: no scrolling)
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_FIELD or PN_MULTI_COL.
 * @retval PN_INVALID_ROW The row is outside the rows.
 * @retval PN_NO_MEMORY Memory ran out.
 */
PN_API int PNfld_set_active_row(Form *form, int label, int row, int visible);

/**
 * Reports the active row of the active column (the row before the press while
 * a press is being notified).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label of the field or multi-column field
 * @param[out] row the active row
 * @param[out] visible its place below the top row, -1 when not shown
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_FIELD or PN_MULTI_COL.
 * @retval PN_INVALID_VALUE An out-parameter is NULL.
 */
PN_API int PNfld_get_active_row(Form *form, int label, int *row, int *visible);

/**
 * Moves the caret in the active row, kept within the row; a field that scrolls
 * horizontally scrolls so that the caret stands at the place asked for.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label of the field or multi-column field
 * @param[in] column the column of a multi-column field (-1: its active column; ignored for a field)
 * @param[in] character the caret position in characters
 * @param[in] visible its place in the view
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_FIELD or PN_MULTI_COL.
 * @retval PN_INVALID_COLUMN The column index is outside the multi-column
 *         field.
 * @retval PN_NO_MEMORY Memory ran out.
 */
PN_API int PNfld_set_active_char(Form *form, int label, int column, int character, int visible);

/**
 * Reports the caret position and its place in the visible part of the row.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label of the field or multi-column field
 * @param[in] column the column of a multi-column field (-1: its active column; ignored for a field)
 * @param[out] character the caret position
 * @param[out] visible its place in the view, -1 when outside it
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_FIELD or PN_MULTI_COL.
 * @retval PN_INVALID_COLUMN The column index is outside the multi-column
 *         field.
 * @retval PN_INVALID_VALUE An out-parameter is NULL.
 */
PN_API int PNfld_get_active_char(Form *form, int label, int column, int *character, int *visible);

/**
 * Sets the active column (a multi-column field), the active row and the caret
 * in that order, then gives the field the keyboard focus when it can take it.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label of the field or multi-column field
 * @param[in] row the row (0-based)
 * @param[in] row_pos the row's place in the view
 * @param[in] column the column of a multi-column field (-1: its active column; ignored for a field)
 * @param[in] column_pos the column's place among the visible columns
 * @param[in] character the caret position
 * @param[in] char_pos the caret's place in the view
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_FIELD or PN_MULTI_COL.
 * @retval PN_INVALID_COLUMN The column index is outside the multi-column
 *         field.
 * @retval PN_INVALID_ROW The row is outside the rows.
 * @retval PN_INVALID_VALUE The column or its place is outside a multi-column
 *         field.
 */
PN_API int PNfld_pos_cursor(Form *form, int label, int row, int row_pos, int column, int column_pos, int character, int char_pos);

/**
 * Takes the keyboard focus from the field (the active column) when it has it.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label of the field or multi-column field
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_FIELD or PN_MULTI_COL.
 */
PN_API int PNfld_erase_cursor(Form *form, int label);

/**
 * Reports the row count of the active column.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label of the field or multi-column field
 * @param[out] count the row count
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_FIELD or PN_MULTI_COL.
 * @retval PN_INVALID_VALUE @p count is NULL.
 */
PN_API int PNfld_get_num_rows(Form *form, int label, int *count);

/**
 * Gives the field (every column of a multi-column field) @p count rows: new
 * rows are empty, dropped rows are freed.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label of the field or multi-column field
 * @param[in] count the row count
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_FIELD or PN_MULTI_COL.
 * @retval PN_INVALID_ROW @p count is negative.
 */
PN_API int PNfld_set_num_rows(Form *form, int label, int count);

/**
 * Reports the maximum rows (column 0 of a multi-column field; 0: no limit).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label of the field or multi-column field
 * @param[out] count the maximum
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_FIELD or PN_MULTI_COL.
 * @retval PN_INVALID_VALUE @p count is NULL.
 */
PN_API int PNfld_get_max_num_rows(Form *form, int label, int *count);

/**
 * Sets the maximum rows (0: no limit). A field then scrolls vertically unless
 * the maximum fits its visible rows (the scroll bar is made at the next
 * activation).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label of the field or multi-column field
 * @param[in] count the maximum
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_FIELD or PN_MULTI_COL.
 * @retval PN_INVALID_ROW @p count is negative.
 */
PN_API int PNfld_set_max_num_rows(Form *form, int label, int count);

/**
 * Reports the visible rows (column 0 of a multi-column field).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label of the field or multi-column field
 * @param[out] count the visible rows
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_FIELD or PN_MULTI_COL.
 * @retval PN_INVALID_VALUE @p count is NULL.
 */
PN_API int PNfld_get_num_vis_rows(Form *form, int label, int *count);

/**
 * Sizes the field (every column) to show @p count rows.  A native field's
 * control takes the height of that many rows of its font (a combo box's box
 * stays one line high).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label of the field or multi-column field
 * @param[in] count the visible rows
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_FIELD, PN_MULTI_COL or PN_NATIVE_FIELD.
 * @retval PN_INVALID_ROW @p count is 0 or below.
 */
PN_API int PNfld_set_num_vis_rows(Form *form, int label, int count);

/**
 * Reports the maximum characters per row (0: no limit).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label of the field or multi-column field
 * @param[in] column the column of a multi-column field (-1: its active column; ignored for a field)
 * @param[out] count the maximum
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_FIELD or PN_MULTI_COL.
 * @retval PN_INVALID_COLUMN The column index is outside the multi-column
 *         field.
 * @retval PN_INVALID_VALUE @p count is NULL.
 */
PN_API int PNfld_get_max_num_chars(Form *form, int label, int column, int *count);

/**
 * Sets the maximum characters per row (above 32767: 32767); longer rows are
 * cut. The field scrolls horizontally unless its visible characters reach the
 * maximum.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label of the field or multi-column field
 * @param[in] column the column of a multi-column field (-1: its active column; ignored for a field)
 * @param[in] count the maximum (0: no limit)
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_FIELD or PN_MULTI_COL.
 * @retval PN_INVALID_COLUMN The column index is outside the multi-column
 *         field.
 * @retval PN_INVALID_VALUE @p count is negative.
 */
PN_API int PNfld_set_max_num_chars(Form *form, int label, int column, int count);

/**
 * Reports the visible characters (in widths of the letter "i").
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label of the field or multi-column field
 * @param[in] column the column of a multi-column field (-1: its active column; ignored for a field)
 * @param[out] count the visible characters
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_FIELD or PN_MULTI_COL.
 * @retval PN_INVALID_COLUMN The column index is outside the multi-column
 *         field.
 * @retval PN_INVALID_VALUE @p count is NULL.
 */
PN_API int PNfld_get_num_vis_chars(Form *form, int label, int column, int *count);

/**
 * Sizes the field to show @p count characters.  A native field's control
 * takes the width of that many average characters of its font.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label of the field or multi-column field
 * @param[in] column the column of a multi-column field (-1: its active column; ignored for a field)
 * @param[in] count the visible characters
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_FIELD, PN_MULTI_COL or PN_NATIVE_FIELD.
 * @retval PN_INVALID_COLUMN The column index is outside the multi-column
 *         field.
 * @retval PN_INVALID_VALUE @p count is 0 or below.
 */
PN_API int PNfld_set_num_vis_chars(Form *form, int label, int column, int count);

/**
 * Reports the field type (PN_FLD_TEXT, PN_FLD_INTEGER, PN_FLD_REAL).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label of the field or multi-column field
 * @param[in] column the column of a multi-column field (-1: its active column; ignored for a field)
 * @param[out] type the type
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_FIELD or PN_MULTI_COL.
 * @retval PN_INVALID_COLUMN The column index is outside the multi-column
 *         field.
 * @retval PN_INVALID_VALUE @p type is NULL.
 */
PN_API int PNfld_get_type(Form *form, int label, int column, int *type);

/**
 * Sets the field type.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label of the field or multi-column field
 * @param[in] column the column of a multi-column field (-1: its active column; ignored for a field)
 * @param[in] type PN_FLD_TEXT, PN_FLD_INTEGER or PN_FLD_REAL
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_FIELD or PN_MULTI_COL.
 * @retval PN_INVALID_COLUMN The column index is outside the multi-column
 *         field.
 * @retval PN_INVALID_VALUE @p type is not 0 to 2.
 */
PN_API int PNfld_set_type(Form *form, int label, int column, int type);

/**
 * Reports the mode (PN_MODE_FREE_EDIT ... PN_MODE_TAIL_EDIT).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label of the field or multi-column field
 * @param[in] column the column of a multi-column field (-1: its active column; ignored for a field)
 * @param[out] mode the mode
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_FIELD or PN_MULTI_COL.
 * @retval PN_INVALID_COLUMN The column index is outside the multi-column
 *         field.
 * @retval PN_INVALID_VALUE @p mode is NULL.
 */
PN_API int PNfld_get_mode(Form *form, int label, int column, int *mode);

/**
 * Sets the mode; pick-one mode keeps only the selected row selected.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label of the field or multi-column field
 * @param[in] column the column of a multi-column field (-1: its active column; ignored for a field)
 * @param[in] mode 0 to 4
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_FIELD or PN_MULTI_COL.
 * @retval PN_INVALID_COLUMN The column index is outside the multi-column
 *         field.
 * @retval PN_INVALID_VALUE @p mode is not 0 to 4.
 */
PN_API int PNfld_set_mode(Form *form, int label, int column, int mode);

/**
 * Reports the field attributes (PN_FA_ bits); the list bits only while the
 * field has a list.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label of the field or multi-column field
 * @param[in] column the column of a multi-column field (-1: its active column; ignored for a field)
 * @param[out] attr the PN_FA_ bits
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_FIELD or PN_MULTI_COL.
 * @retval PN_INVALID_COLUMN The column index is outside the multi-column
 *         field.
 * @retval PN_INVALID_VALUE @p attr is NULL.
 */
PN_API int PNfld_get_attr(Form *form, int label, int column, int *attr);

/**
 * Sets the field attributes (PN_FA_ bits): scroll bars, the spin and the
 * associated list are made or deleted as the bits ask; nothing is repainted.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label of the field or multi-column field
 * @param[in] column the column of a multi-column field (-1: its active column; ignored for a field)
 * @param[in] attr the PN_FA_ bits
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_FIELD or PN_MULTI_COL.
 * @retval PN_INVALID_COLUMN The column index is outside the multi-column
 *         field.
 * @retval PN_NO_MEMORY Memory ran out for a scroll bar, spin or list.
 */
PN_API int PNfld_set_attr(Form *form, int label, int column, int attr);

/**
 * Copies the format string (empty when none) into @p buffer, which must hold
 * PNfld_get_format_string_length() bytes; a NULL buffer copies nothing.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label of the field or multi-column field
 * @param[in] column the column of a multi-column field (-1: its active column; ignored for a field)
 * @param[out] buffer the format string
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_FIELD or PN_MULTI_COL.
 * @retval PN_INVALID_COLUMN The column index is outside the multi-column
 *         field.
 */
PN_API int PNfld_get_format_string(Form *form, int label, int column, char *buffer);

/**
 * Reports the format string's length plus 1.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label of the field or multi-column field
 * @param[in] column the column of a multi-column field (-1: its active column; ignored for a field)
 * @param[out] length the length plus 1
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_FIELD or PN_MULTI_COL.
 * @retval PN_INVALID_COLUMN The column index is outside the multi-column
 *         field.
 * @retval PN_INVALID_VALUE @p length is NULL.
 */
PN_API int PNfld_get_format_string_length(Form *form, int label, int column, int *length);

/**
 * Stores a copy of the format string that PNfld_set_value() formats numbers
 * with (NULL or empty: none).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label of the field or multi-column field
 * @param[in] column the column of a multi-column field (-1: its active column; ignored for a field)
 * @param[in] format the format string
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_FIELD or PN_MULTI_COL.
 * @retval PN_INVALID_COLUMN The column index is outside the multi-column
 *         field.
 * @retval PN_NO_MEMORY Memory ran out; the old string stays.
 */
PN_API int PNfld_set_format_string(Form *form, int label, int column, const char *format);

/**
 * Reports the verify routine.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label of the field or multi-column field
 * @param[in] column the column of a multi-column field (-1: its active column; ignored for a field)
 * @param[out] routine the routine (NULL: none)
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_FIELD or PN_MULTI_COL.
 * @retval PN_INVALID_COLUMN The column index is outside the multi-column
 *         field.
 * @retval PN_INVALID_VALUE @p routine is NULL.
 */
PN_API int PNfld_get_verify_routine(Form *form, int label, int column, PN_VerifyRoutine *routine);

/**
 * Sets the routine that accepts (any value but PN_INVALID_VALUE) or refuses
 * (PN_INVALID_VALUE) the active row when the user leaves it.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label of the field or multi-column field
 * @param[in] column the column of a multi-column field (-1: its active column; ignored for a field)
 * @param[in] routine the routine (NULL: none)
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_FIELD or PN_MULTI_COL.
 * @retval PN_INVALID_COLUMN The column index is outside the multi-column
 *         field.
 */
PN_API int PNfld_set_verify_routine(Form *form, int label, int column, PN_VerifyRoutine routine);

/**
 * Reports the format routine.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label of the field or multi-column field
 * @param[in] column the column of a multi-column field (-1: its active column; ignored for a field)
 * @param[out] routine the routine
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_FIELD or PN_MULTI_COL.
 * @retval PN_INVALID_COLUMN The column index is outside the multi-column
 *         field.
 * @retval PN_INVALID_VALUE @p routine is NULL.
 */
PN_API int PNfld_get_format_routine(Form *form, int label, int column, PN_Routine *routine);

/**
 * Keeps a format routine with the field; the library never calls it.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label of the field or multi-column field
 * @param[in] column the column of a multi-column field (-1: its active column; ignored for a field)
 * @param[in] routine the routine
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_FIELD or PN_MULTI_COL.
 * @retval PN_INVALID_COLUMN The column index is outside the multi-column
 *         field.
 */
PN_API int PNfld_set_format_routine(Form *form, int label, int column, PN_Routine routine);

/**
 * Reports a row's colour code (0: the gadget's off colour).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label of the field or multi-column field
 * @param[in] row the row (0-based)
 * @param[in] column the column of a multi-column field (-1: its active column; ignored for a field)
 * @param[out] color the colour code
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_FIELD or PN_MULTI_COL.
 * @retval PN_INVALID_COLUMN The column index is outside the multi-column
 *         field.
 * @retval PN_INVALID_ROW The row is outside the rows.
 * @retval PN_INVALID_VALUE @p color is NULL.
 */
PN_API int PNfld_get_line_color(Form *form, int label, int row, int column, int *color);

/**
 * Sets a row's colour code and repaints the row.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label of the field or multi-column field
 * @param[in] row the row (0-based)
 * @param[in] column the column of a multi-column field (-1: its active column; ignored for a field)
 * @param[in] color the colour code (0: the off colour)
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_FIELD or PN_MULTI_COL.
 * @retval PN_INVALID_COLUMN The column index is outside the multi-column
 *         field.
 * @retval PN_INVALID_ROW The row is outside the rows.
 * @retval PN_INVALID_VALUE @p color is below -1.
 */
PN_API int PNfld_set_line_color(Form *form, int label, int row, int column, int color);

/**
 * Inserts an empty row before @p row (in every column of a multi-column
 * field).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label of the field or multi-column field
 * @param[in] row the row (0-based)
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_FIELD or PN_MULTI_COL.
 * @retval PN_INVALID_ROW The row is not below the row count (of a column; the
 *         columns before it are already changed).
 * @retval PN_NO_MEMORY Memory ran out.
 */
PN_API int PNfld_insert_blank_row(Form *form, int label, int row);

/**
 * Deletes @p count rows from @p first on (in every column of a multi-column
 * field); a range past the end stops there.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label of the field or multi-column field
 * @param[in] first the first row
 * @param[in] count the number of rows
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_FIELD or PN_MULTI_COL.
 * @retval PN_INVALID_ROW @p count is 0 or below, or @p first is negative or
 *         not below the row count.
 */
PN_API int PNfld_delete_rows(Form *form, int label, int first, int count);

/**
 * Finds the row (and the column of a multi-column field) at a point of the
 * form.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label of the field or multi-column field
 * @param[in] x form client x
 * @param[in] y form client y
 * @param[out] row the row
 * @param[out] column the column (0 for a field)
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_FIELD or PN_MULTI_COL.
 * @retval PN_INVALID_VALUE The point lies outside the field (or every visible
 *         column), or an out-parameter is NULL.
 */
PN_API int PNfld_find_row_and_column(Form *form, int label, int x, int y, int *row, int *column);

/**
 * Reports the top row (column 0 of a multi-column field).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label of the field or multi-column field
 * @param[out] top the index of the first row shown
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_FIELD or PN_MULTI_COL.
 * @retval PN_INVALID_VALUE @p top is NULL.
 */
PN_API int PNfld_get_row_offset(Form *form, int label, int *top);

/**
 * Reports the row height in pixels (column 0 of a multi-column field).  A
 * native field reports the height of one row of its control: a list box's
 * item, a combo box's box line, an edit's line of its font.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label of the field or multi-column field
 * @param[out] height the row height
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_FIELD, PN_MULTI_COL or PN_NATIVE_FIELD.
 * @retval PN_INVALID_VALUE @p height is NULL.
 */
PN_API int PNfld_get_row_height(Form *form, int label, int *height);

/**
 * Reads and clears the last event record: what the user did last in a
 * field or another control.
 *
 * @param[out] message the window message (NULL: not wanted)
 * @param[out] key the key or character code (NULL: not wanted)
 * @param[out] form the form (NULL: not wanted)
 * @param[out] label the gadget label; for a list or a column its owner's
 *
 * @return The kind of the event instead of a status: 1 a key, 2 a row taken
 *         from an associated list, 3 a mouse button; 0 before the first
 *         event; -1 when the record was read since.
 */
PN_API int PNfld_get_notify_info(int *message, int *key, Form **form, int *label);

/** @} */

/* ---- Buttons ---------------------------------------------------------------- */
/** @defgroup buttons Buttons, toggles and checklists
 * Push buttons (PN_BUTTON), sliding switches (PN_TOGGLE) and check boxes
 * (PN_CHECKLIST, drawn round in a single-select group) each own a child window
 * of the form's window (classes "PnOrButtonClass", "PnOrToggleClass" and
 * "PnOrCheckListClass").  A press with the mouse, space, or message
 * WM_USER + 101 turns the value from 0 to 1 or back (a checklist of a
 * single-select group only turns on, and turns the group's other members off);
 * the release gives the form's notification.  Enter presses the form's current
 * default button: the button that holds the focus, else the form's default
 * button.  An auto pop-up button notifies with 1 and is 0 again afterwards;
 * sliding off it before the release undoes the press.
 * @{ */

/**
 * Makes a button (or each button of a group) an auto pop-up button: it comes
 * back to off by itself once released.  A button that is on turns off (and is
 * drawn again when shown).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 *
 * @retval PN_SUCCESS Done (for a group: whatever its members were).
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is neither a PN_BUTTON nor a group.
 */
PN_API int PNbtn_set_auto_pop_up_on(Form *form, int label);

/**
 * Makes a button (or each button of a group) stay as it is after its release.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 *
 * @retval PN_SUCCESS Done (for a group: whatever its members were).
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is neither a PN_BUTTON nor a group.
 */
PN_API int PNbtn_set_auto_pop_up_off(Form *form, int label);

/**
 * Reports whether a button is an auto pop-up button.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label
 * @param[out] state 1 for an auto pop-up button, else 0
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_BUTTON.
 * @retval PN_INVALID_VALUE @p state is NULL.
 */
PN_API int PNbtn_get_auto_pop_up_state(Form *form, int label, int *state);

/** @} */

/* ---- Groups and the hierarchy of forms ----------------------------------------- */
/** @defgroup groups Groups and the hierarchy of forms
 * A group (PN_GROUP) passes the gadget operations on to its members unless
 * its pass-off flag is set; in a single-select group at most one checklist or
 * button is on.  Forms can be linked into a tree of parents and children; a
 * child sends values to its parent's reply routine.  A form that is deleted
 * leaves no link behind in its parent or its children.
 * @{ */

/**
 * Makes a group single-select: its checklists become radio buttons, at most
 * one member being on.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the group label (0: the root group)
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GROUP The label names no gadget, or one that is no group.
 */
PN_API int PNgrp_set_single_select_on(Form *form, int label);

/**
 * Makes a group multiple-select again.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the group label (0: the root group)
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GROUP The label names no gadget, or one that is no group.
 */
PN_API int PNgrp_set_single_select_off(Form *form, int label);

/**
 * Reports a group's single-select flag.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the group label (0: the root group)
 * @param[out] single_select 1 when single-select, else 0
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GROUP The label names no gadget, or one that is no
 *                         group; nothing is written.
 * @retval PN_INVALID_VALUE @p single_select is NULL.
 */
PN_API int PNgrp_get_single_select(Form *form, int label, int *single_select);

/**
 * Lets the gadget operations on a group reach its members again.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the group label (0: the root group)
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GROUP The label names no gadget, or one that is no group.
 */
PN_API int PNgrp_set_pass_on(Form *form, int label);

/**
 * Keeps the gadget operations on a group from reaching its members (scaling
 * still reaches them).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the group label (0: the root group)
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GROUP The label names no gadget, or one that is no group.
 */
PN_API int PNgrp_set_pass_off(Form *form, int label);

/**
 * Reports whether a group passes the gadget operations on to its members.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the group label (0: the root group)
 * @param[out] pass 1 when it passes them on, 0 when passing is off
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GROUP The label names no gadget, or one that is no
 *                         group; nothing is written.
 * @retval PN_INVALID_VALUE @p pass is NULL.
 */
PN_API int PNgrp_get_pass(Form *form, int label, int *pass);

/**
 * Moves a group itself (with its members) into another group.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the group label
 * @param[in] target_label the group it goes into (0: the root group)
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GROUP @p label or @p target_label names no group.
 * @retval PN_INVALID_VALUE The group is the root group, or would end up inside
 *                         itself.
 * @retval PN_NO_MEMORY The target group could not grow.
 */
PN_API int PNgrp_add_to_group(Form *form, int label, int target_label);

/**
 * Dissolves a group: its members move to the root group (they are not
 * deleted) and the group itself is freed.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the group label
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GROUP The label names no gadget, or one that is no group.
 * @retval PN_INVALID_VALUE The label is 0: the root group stays.
 * @retval PN_NO_MEMORY The root group could not grow; the members moved so
 *                     far stay in it.
 */
PN_API int PNgrp_delete(Form *form, int label);

/**
 * Calls a routine for every gadget of a group, in slot order and depth
 * first: a member group is entered (its members reported), not reported
 * itself.  The routine may change or delete gadgets; the visit goes on over
 * what is left.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the group label (0: the root group)
 * @param[in] routine called with (form, gadget label, @p user_data)
 * @param[in] user_data handed to the routine
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GROUP The label names no gadget, or one that is no group.
 * @retval PN_INVALID_VALUE @p routine is NULL.
 */
PN_API int PNgrp_callback(Form *form, int label, PN_GroupRoutine routine, int user_data);

/**
 * Gives a form a parent (or none): the child is added to the parent's
 * children, in the first empty slot.
 *
 * @param[in] child the child form
 * @param[in] parent the parent form, or NULL for none
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM A form is not registered.
 * @retval PN_INVALID_VALUE The parent is the child or lies below it.
 * @retval PN_NO_MEMORY A hierarchy record or the children could not grow.
 */
PN_API int PNh_attach_to_parent(Form *child, Form *parent);

/**
 * Takes a form out of its parent's children.  The form's own link to the
 * parent stays (its replies still reach the parent).
 *
 * @param[in] child the child form
 *
 * @retval PN_SUCCESS Done (also for a form without a parent).
 * @retval PN_INVALID_FORM The form is not registered.
 */
PN_API int PNh_detach_from_parent(Form *child);

/**
 * Visits a tree of forms: with @p order 1 every form before its children,
 * with @p order 0 after them (other orders visit nothing).
 *
 * @param[in] form the form the visit starts at
 * @param[in] order 1 parents first, 0 children first
 * @param[in] include 1: @p form itself is visited too; 0: only the forms below
 * @param[in] routine called with (form, @p user_data)
 * @param[in] user_data handed to the routine
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_INVALID_VALUE @p routine is NULL.
 */
PN_API int PNh_callback(Form *form, int order, int include, PN_TreeRoutine routine, int user_data);

/**
 * Sets the routine that a form's children reply to.
 *
 * @param[in] form the form (with a hierarchy record)
 * @param[in] routine the reply routine (NULL: none)
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_PARENT The form has never been linked into a tree.
 */
PN_API int PNh_set_reply_routine(Form *form, PN_ReplyRoutine routine);

/**
 * Reports a form's reply routine.
 *
 * @param[in] form the form
 * @param[out] routine the reply routine (NULL: none)
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_PARENT The form has never been linked into a tree.
 * @retval PN_INVALID_VALUE @p routine is NULL.
 */
PN_API int PNh_get_reply_routine(Form *form, PN_ReplyRoutine *routine);

/**
 * Sends a value to the parent's reply routine (when the form has a parent
 * and the parent has one).
 *
 * @param[in] child the child form
 * @param[in] value handed to the reply routine
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_PARENT The form has never been linked into a tree.
 */
PN_API int PNh_reply_to_parent(Form *child, int value);

/** @} */

/* ---- Menus ------------------------------------------------------------------ */
/** @defgroup menus Menus
 * Menus are forms loaded from form files and marked with a menu kind: 0 a bar
 * (one of its buttons stays pressed), 1 a panel (one pressed button per
 * palette level; a button with a palette file opens that file as a palette
 * below its level), 2 a pocket (shown around a point, gone after one
 * choice); kinds 4 and 5 are displayed, erased and deleted with the standard
 * menus.  The MS_ routines make the standard three from "bar.mnu",
 * "panel.mnu" and "pocket.mnu" on the form path and lay them out, optionally
 * from a location file of records "NAME x_low y_low [x_high y_high]" (NAME
 * "bar.mnu" or "BAR_MENU", "panel.mnu" or "PANEL_MENU"; the far corner is
 * exclusive), which MS_save_locations() writes.
 * @{ */

/** Routine handed out by MI_get_menu_move_routine(): moves the bar beside the
 *  panel (menu kind 1) on side 1 (right of it) or any other side (left). */
typedef void (*MI_MenuMoveRoutine)(int menu_kind, int unused, int side);

/**
 * Sets the tear-off notification, menu move and window routines to none.
 *
 * @retval PN_SUCCESS Always.
 */
PN_API int MI_enter(void);

/**
 * Stores the tear-off notification routine, which the notification routines
 * of a bar labelled 3 and a panel labelled 4 call after each press.
 *
 * @param[in] routine the routine (NULL: none)
 *
 * @retval PN_SUCCESS Always.
 */
PN_API int MI_set_tear_off_notification_routine(PN_NotifyRoutine routine);

/**
 * Reports the tear-off notification routine.
 *
 * @param[out] routine the routine (NULL: none)
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_VALUE @p routine is NULL.
 */
PN_API int MI_get_tear_off_notification_routine(PN_NotifyRoutine *routine);

/**
 * Stores the menu move routine; the library itself never calls it.
 *
 * @param[in] routine the routine (NULL: none)
 *
 * @retval PN_SUCCESS Always.
 */
PN_API int MI_set_menu_move_routine(MI_MenuMoveRoutine routine);

/**
 * Reports the menu move routine.
 *
 * @param[out] routine the routine (NULL: none)
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_VALUE @p routine is NULL.
 */
PN_API int MI_get_menu_move_routine(MI_MenuMoveRoutine *routine);

/**
 * Stores the menu window routine; the library itself never calls it.
 *
 * @param[in] routine the routine (NULL: none)
 *
 * @retval PN_SUCCESS Always.
 */
PN_API int MI_set_window_routine(PN_WindowEventRoutine routine);

/**
 * Reports the menu window routine.
 *
 * @param[out] routine the routine (NULL: none)
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_VALUE @p routine is NULL.
 */
PN_API int MI_get_window_routine(PN_WindowEventRoutine *routine);

/**
 * Sets the distance between a palette level's lower edge and the palette
 * opened below it (4 at first).
 *
 * @param[in] offset pixels
 *
 * @retval PN_SUCCESS Always.
 */
PN_API int MI_set_palette_vert_offset(int offset);

/**
 * Reports the palette offset.
 *
 * @param[out] offset pixels
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_VALUE @p offset is NULL.
 */
PN_API int MI_get_palette_vert_offset(int *offset);

/**
 * Loads a form file as a menu of a kind.  A panel's top-level buttons become
 * group 99, its first palette level.  Every button of the menu gets menu
 * status 1.
 *
 * @param[in] kind 0 bar, 1 panel, 2 pocket, or 3 to 5
 * @param[in] label the form label
 * @param[in] file_name the form file (searched on the form path)
 * @param[in] routine notification routine of a menu of kind 2 or more (a bar
 *            and a panel have their own)
 * @param[out] form the menu
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_VALUE @p form is NULL.
 * @retval PN_NO_MEMORY Memory ran out; no menu is made.
 * @retval PN_LABEL_IN_USE A panel file that has a gadget labelled 99.
 * @return Otherwise the status of PNf_new() for a file that cannot be loaded.
 */
PN_API int MIm_new(int kind, int label, const char *file_name, PN_NotifyRoutine routine, Form **form);

/**
 * Displays a menu.  A pocket menu is placed around its location (the gadget
 * chosen last centred on it), kept on the screen and shown as a temporary
 * window that one choice removes; the choice reaches the pocket's own
 * notification routine.
 *
 * @param[in] form the menu
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 */
PN_API int MIm_display(Form *form);

/**
 * Pops a menu button up.  On a panel (and a menu of kind 5) the palettes it
 * opened are closed too.
 *
 * @param[in] form the menu
 * @param[in] label the button
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 */
PN_API int MI_pop_up_button(Form *form, int label);

/**
 * Gives a button the palette file that it opens in a panel menu.
 *
 * @param[in] form the form
 * @param[in] label the button
 * @param[in] name the palette's form file (NULL or "": none)
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_BUTTON.
 * @retval PN_NO_MEMORY Memory ran out; the old name stays.
 */
PN_API int PNbtn_set_palette(Form *form, int label, const char *name);

/**
 * Copies a button's palette file name out ("" when none).
 *
 * @param[in] form the form
 * @param[in] label the button
 * @param[out] name room for the name and its terminator
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_BUTTON.
 * @retval PN_INVALID_VALUE @p name is NULL.
 */
PN_API int PNbtn_get_palette(Form *form, int label, char *name);

/**
 * Sets a button's menu status (1 for a menu button).
 *
 * @param[in] form the form
 * @param[in] label the button
 * @param[in] status the status (its low byte is kept)
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_BUTTON.
 */
PN_API int PNbtn_set_menu_status(Form *form, int label, int status);

/**
 * Reports a button's menu status.
 *
 * @param[in] form the form
 * @param[in] label the button
 * @param[out] status the status
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_BUTTON.
 * @retval PN_INVALID_VALUE @p status is NULL.
 */
PN_API int PNbtn_get_menu_status(Form *form, int label, int *status);

/**
 * Clears the menu state (forgetting, not deleting, menus), calls MI_enter(),
 * registers the menu system's tear-off, menu move and window routines, and
 * sets the startup file to ".\menulocn.txt".
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_NO_MEMORY Memory ran out; nothing changed.
 */
PN_API int MS_enter(void);

/**
 * Makes the bar (form label 0), panel (1) and pocket (2) menus from
 * "bar.mnu", "panel.mnu" and "pocket.mnu" and lays out the bar and panel: from
 * the startup file's records, else the panel at the screen's top right and the
 * bar to its left.  A panel given another size than its orig size is scaled.
 * Nothing is displayed.  Menus made by an earlier call are deleted first.
 *
 * @retval PN_SUCCESS Always; a menu whose file is missing is left out.
 */
PN_API int MS_init_menus(void);

/**
 * Displays the bar and panel and every menu of kind 4 or 5.
 *
 * @retval PN_SUCCESS Always.
 */
PN_API int MS_display_menus(void);

/**
 * Erases the bar and panel and every menu of kind 4 or 5.
 *
 * @retval PN_SUCCESS Always.
 */
PN_API int MS_erase_menus(void);

/**
 * Deletes the bar, panel and pocket and every menu of kind 4 or 5, and forgets
 * the last pressed button and the last pocket choice.
 *
 * @retval PN_SUCCESS Always.
 */
PN_API int MS_delete_menus(void);

/**
 * Replaces or removes one of the standard menus.  "NO", "no" or "none"
 * removes it (a removed panel's location is kept for the next one).  A new
 * panel takes the old one's location and is displayed; a bar keeps its window
 * and takes over the new file's gadgets labelled 1 to 199 as buttons; a
 * pocket is not displayed.  Other kinds only make the menu.
 *
 * @param[in] kind 0 bar, 1 panel, 2 pocket
 * @param[in] name the menu file, or a removal word
 *
 * @retval 0 Done.
 * @retval 1 The new menu cannot be made (or @p name is NULL).
 */
PN_API int MS_swap_menu(int kind, const char *name);

/**
 * Shows the pocket menu around a screen point; one choice removes it.
 *
 * @param[in] screen the screen number
 * @param[in] x screen x
 * @param[in] y screen y
 *
 * @retval PN_SUCCESS Always (nothing happens without a pocket menu).
 */
PN_API int MS_process_pocket(int screen, int x, int y);

/**
 * Pops up the button that the tear-off routine recorded last and forgets it.
 *
 * @retval PN_SUCCESS Always.
 */
PN_API int MS_pop_up_last_button(void);

/**
 * Writes the bar's and panel's locations: lines "BAR_MENU x_low y_low x_high
 * y_high" and "PANEL_MENU ..." (far corner exclusive), which MS_init_menus()
 * reads back.  The file is replaced only once written whole.
 *
 * @param[in] file_name the location file
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_FILE_OPEN_ERROR The file cannot be written; an old one is kept.
 */
PN_API int MS_save_locations(const char *file_name);

/**
 * Sets the location file that MS_init_menus() reads.
 *
 * @param[in] file_name the file
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_VALUE @p file_name is NULL.
 * @retval PN_NO_MEMORY Memory ran out; the old name stays.
 */
PN_API int MS_set_startup_file(const char *file_name);

/**
 * Copies the location file name out.
 *
 * @param[out] buffer room for the name and its terminator
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_VALUE @p buffer is NULL.
 */
PN_API int MS_get_startup_file(char *buffer);

/** @} */

/* ---- Message boxes and dialogs ------------------------------------------------ */
/** @defgroup dialogs Message boxes and dialogs
 * Ready-made modal dialogs, each an ordinary form made at run time without a
 * form file and shown on top of all windows.  Each call runs a message loop
 * of its own until the user answers; the application's other forms go on
 * receiving their messages meanwhile.  The button captions come from the
 * library's string table.
 * @{ */

/**
 * Shows a message in a framed panel with an OK button and waits until it is
 * answered (OK, Enter, Escape or closing the window).  The message is broken
 * into lines of at most @p line_length characters (at newlines, else before
 * the last space or hyphen); with display mode 3 every line but the last is
 * widened to the widest one by spaces between words.  A message too big for
 * 80 % of the screen is shown in a scrolling read-only field instead.  On the
 * Win32s platform kind the system's own message box is shown.
 *
 * @param[in] screen not used
 * @param[in] x left edge on the screen; below 0: centred
 * @param[in] y top edge on the screen; below 0: centred
 * @param[in] title title bar text (NULL or empty: none)
 * @param[in] title_color not used
 * @param[in] title_font not used
 * @param[in] title_size not used
 * @param[in] message the message (newlines break lines)
 * @param[in] message_color colour code of the message text
 * @param[in] message_font font name of the message text
 * @param[in] message_size point size of the message text
 * @param[in] display_mode justification of the lines (3: full)
 * @param[in] line_length characters per line, 1 to 100 (others: 40)
 *
 * @return 0 once answered, also for an empty message (nothing is shown);
 *         PN_NO_MEMORY or the status of the form's creation when it could
 *         not be shown.
 */
PN_API int PN_message_box(int screen, int x, int y, const char *title, int title_color, const char *title_font,
                          double title_size, const char *message, int message_color, const char *message_font,
                          double message_size, int display_mode, int line_length);

/**
 * The same as PN_message_box().
 *
 * @param[in] screen not used
 * @param[in] x left edge on the screen; below 0: centred
 * @param[in] y top edge on the screen; below 0: centred
 * @param[in] title title bar text (NULL or empty: none)
 * @param[in] title_color not used
 * @param[in] title_font not used
 * @param[in] title_size not used
 * @param[in] message the message
 * @param[in] message_color colour code of the message text
 * @param[in] message_font font name of the message text
 * @param[in] message_size point size of the message text
 * @param[in] display_mode justification of the lines (3: full)
 * @param[in] line_length characters per line, 1 to 100 (others: 40)
 *
 * @return as PN_message_box().
 */
PN_API int PN_message_box2(int screen, int x, int y, const char *title, int title_color, const char *title_font,
                           double title_size, const char *message, int message_color, const char *message_font,
                           double message_size, int display_mode, int line_length);

/**
 * A centred, fully justified message box of lines of at most 40 characters
 * in "mono821b" at 20 points (PN_message_box()).
 *
 * @param[in] title title bar text
 * @param[in] title_color not used
 * @param[in] message the message
 * @param[in] message_color colour code of the message text
 *
 * @return as PN_message_box().
 */
PN_API int PN_msg_box(const char *title, int title_color, const char *message, int message_color);

/**
 * The same as PN_msg_box(), through PN_message_box2().
 *
 * @param[in] title title bar text
 * @param[in] title_color not used
 * @param[in] message the message
 * @param[in] message_color colour code of the message text
 *
 * @return as PN_message_box().
 */
PN_API int PN_msg_box2(const char *title, int title_color, const char *message, int message_color);

/**
 * Asks for one line of text: a prompt, a text field holding the buffer's
 * text, and OK and Cancel buttons.  With OK the answer replaces the buffer's
 * text; it is cut to the buffer's text as it came in or to
 * @p visible_characters, whichever is longer, so that it never runs past a
 * buffer made for either.
 *
 * @param[in] prompt the prompt above the field
 * @param[in] title title bar text
 * @param[in] x left edge on the screen
 * @param[in] y top edge on the screen
 * @param[in,out] answer the text shown first; the answer after OK
 * @param[in] visible_characters characters the field shows
 * @param[in] default_is_cancel not 0: Enter means Cancel
 *
 * @return 0 for OK, 1 for Cancel (the buffer is left as it was), -1 when
 *         the dialog could not be made.
 */
PN_API int PN_PromptDialog(const char *prompt, const char *title, int x, int y, char *answer, int visible_characters,
                           int default_is_cancel);

/**
 * Shows an icon, a message and one to three buttons and waits for a button.
 * Long lines are wrapped to the screen; a message with a tab is shown in a
 * fixed-pitch font with tabs every 8 columns.  The dialog's form is made at
 * the first call and kept until PN_exit().
 *
 * @param[in] icon 0 question, 1 stop, 2 exclamation, 3 information (others: 0)
 * @param[in] message the message
 * @param[in] title title bar text
 * @param[in] x left edge on the screen; 0 or below: centred
 * @param[in] y top edge on the screen; 0 or below: centred
 * @param[in] button_set 0 Abort, Retry, Ignore; 2 OK, Cancel; 3 Retry,
 *            Cancel; 4 Yes, No; 5 Yes, No, Cancel; any other OK
 * @param[in] default_choice 0 the first button, 1 the second (the first when
 *            there is one), 2 the third (as 1 with fewer than three)
 *
 * @return the button's number: 0 OK, 1 Cancel, 2 Abort, 3 Ignore, 4 Retry,
 *         5 Yes, 6 No; -1 when the dialog could not be made or a standard
 *         dialog is already waiting.
 */
PN_API int PN_StdDialog(int icon, const char *message, const char *title, int x, int y, int button_set,
                        int default_choice);

/** @} */

/* ---- Gadget copy, system colours and help texts ----------------------------- */
/** @defgroup copying Gadget copy, system colours and help texts
 * Copies of gadgets within their form, the window system's colours for
 * gadgets and forms, the help topic and command strings of gadgets, and
 * placing a form relative to another.
 * @{ */

/**
 * Copies a gadget within its form, into the root group.  The copy owns
 * copies of everything the gadget owns (texts, rows, lists, columns, image
 * names and bitmap data) and shares no window with it.  The new label is not
 * checked: with @p choose 0 the caller must pass a free one.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget to copy
 * @param[in,out] new_label the copy's label; with @p choose not 0, set to
 *                the form's next free label
 * @param[in] choose not 0: the library chooses the label
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_INVALID_VALUE @p new_label is NULL.
 * @retval PN_NO_MEMORY The copy could not be made; nothing changed.
 */
PN_API int PNg_copy(Form *form, int label, int *new_label, int choose);

/**
 * Gives a gadget (each member of a group) the window system's colours by its
 * type: buttons, toggles, sliders and dials button text (code 20); fields and
 * multi-column fields window text on highlight (33, 23); checklists, texts,
 * group boxes and symbols window text (33); lines and rectangles the window
 * frame (32); gauges white on blue; scroll bars the scroll bar colour (30).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label (0: the root group)
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 */
PN_API int PNg_convert_to_system_colors(Form *form, int label);

/**
 * Gives a form the button face colour (Windows 95 platform kind) or the
 * window colour, and every gadget the window system's colours
 * (PNg_convert_to_system_colors()).
 *
 * @param[in] form the form (a handle from PNf_new())
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 */
PN_API int PNf_convert_to_system_colors(Form *form);

/**
 * Sets a gadget's help topic.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label
 * @param[in] text the help topic (copied; NULL: none)
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_NO_MEMORY The copy could not be made; the old text stays.
 */
PN_API int PNg_set_help_topic(Form *form, int label, const char *text);

/**
 * Sets a gadget's command string.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label
 * @param[in] text the command (copied; NULL: none)
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_NO_MEMORY The copy could not be made; the old text stays.
 */
PN_API int PNg_set_command(Form *form, int label, const char *text);

/**
 * Reports a gadget's help topic ("" when none).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label
 * @param[out] text the help topic; room for PNg_get_help_topic_length() bytes
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_INVALID_VALUE @p text is NULL.
 */
PN_API int PNg_get_help_topic(Form *form, int label, char *text);

/**
 * Reports a gadget's command string ("" when none).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label
 * @param[out] text the command; room for PNg_get_command_length() bytes
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_INVALID_VALUE @p text is NULL.
 */
PN_API int PNg_get_command(Form *form, int label, char *text);

/**
 * Reports the bytes a gadget's help topic needs, its terminator included.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label
 * @param[out] length its length plus 1 (1 when none)
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_INVALID_VALUE @p length is NULL.
 */
PN_API int PNg_get_help_topic_length(Form *form, int label, int *length);

/**
 * Reports the bytes a gadget's command string needs, its terminator
 * included.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the gadget label
 * @param[out] length its length plus 1 (1 when none)
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_INVALID_VALUE @p length is NULL.
 */
PN_API int PNg_get_command_length(Form *form, int label, int *length);

/**
 * Places a form at another form's location moved by (@p dx, @p dy).
 *
 * @param[in] form the form to move
 * @param[in] dx horizontal distance from the other form's left edge
 * @param[in] dy vertical distance from the other form's top edge
 * @param[in] other the form it is placed against
 *
 * @retval PN_SUCCESS Always, whether or not the form could be moved.
 */
PN_API int PNf_set_rel_location(Form *form, int dx, int dy, Form *other);

/** @} */

/* ---- Value gadgets ------------------------------------------------------------------ */
/** @defgroup values Sliders, dials, gauges, scroll bars and spins
 * The value gadgets hold a number between a low and a high value.  Their
 * shared settings (low and high values, increment, minor increments,
 * orientation, display flags, value format, continuous routine) are gadget
 * operations; the settings below belong to one type each.
 * @{ */

/**
 * Sets a dial's range, the value of one full turn; the low value becomes 0
 * and the high value the range.
 *
 * @param[in] form the form
 * @param[in] label the dial's label
 * @param[in] range the value of one turn
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is not a dial.
 * @retval PN_INVALID_VALUE The range is not a finite number.
 */
PN_API int PNdial_set_range(Form *form, int label, double range);

/**
 * Reads a dial's range.
 *
 * @param[in] form the form
 * @param[in] label the dial's label
 * @param[out] range the value of one turn
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is not a dial.
 * @retval PN_INVALID_VALUE range is NULL.
 */
PN_API int PNdial_get_range(Form *form, int label, double *range);

/**
 * Sets where a dial's value 0 lies, in degrees counter-clockwise from the
 * right (3 o'clock); the dial is drawn again when shown.
 *
 * @param[in] form the form
 * @param[in] label the dial's label
 * @param[in] degrees the angle of the zero tick
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is not a dial.
 * @retval PN_INVALID_VALUE degrees is not a finite number.
 */
PN_API int PNdial_set_zero_location(Form *form, int label, double degrees);

/**
 * Reads where a dial's value 0 lies.
 *
 * @param[in] form the form
 * @param[in] label the dial's label
 * @param[out] degrees the angle of the zero tick in degrees
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is not a dial.
 * @retval PN_INVALID_VALUE degrees is NULL.
 */
PN_API int PNdial_get_zero_location(Form *form, int label, double *degrees);

/**
 * Sets a dial's border style (kept in a byte and saved with the form; the
 * dial is drawn the same whatever it is).
 *
 * @param[in] form the form
 * @param[in] label the dial's label
 * @param[in] style the border style, 0 to 255
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is not a dial.
 */
PN_API int PNdial_set_border_style(Form *form, int label, int style);

/**
 * Reads a dial's border style.
 *
 * @param[in] form the form
 * @param[in] label the dial's label
 * @param[out] style the border style
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is not a dial.
 * @retval PN_INVALID_VALUE style is NULL.
 */
PN_API int PNdial_get_border_style(Form *form, int label, int *style);

/**
 * Shows or hides the percentage written across a gauge.
 *
 * @param[in] form the form
 * @param[in] label the gauge's label
 * @param[in] flag not 0: show it; 0: hide it
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is not a gauge.
 */
PN_API int PNgc_SetGaugeTextDisplay(Form *form, int label, int flag);

/**
 * Reads whether a gauge shows its percentage.
 *
 * @param[in] form the form
 * @param[in] label the gauge's label
 * @param[out] flag 1 shown, 0 hidden (0 for a gadget that is not a gauge)
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_INVALID_VALUE flag is NULL.
 */
PN_API int PNgc_GetGaugeTextDisplay(Form *form, int label, int *flag);

/**
 * Sets the visible fraction of a scroll bar (0 to 1), which sizes its
 * thumb and its page step; the value is truncated to a whole number and
 * the bar drawn again.  A view of 1 or more pages over the whole range.
 *
 * @param[in] form the form
 * @param[in] label the scroll bar's label
 * @param[in] view the visible fraction
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is not a scroll bar.
 */
PN_API int PNscrl_set_view(Form *form, int label, double view);

/**
 * Reads the visible fraction of a scroll bar.
 *
 * @param[in] form the form
 * @param[in] label the scroll bar's label
 * @param[out] view the visible fraction, as set
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is not a scroll bar.
 * @retval PN_INVALID_VALUE view is NULL.
 */
PN_API int PNscrl_get_view(Form *form, int label, double *view);

/**
 * Sets whether stepping a spin past one end goes on at the other.  A
 * gadget of another type is left as it is.
 *
 * @param[in] form the form
 * @param[in] label the spin's label
 * @param[in] wrap 1: wrap round; 0: stop at the ends
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 */
PN_API int PNsc_SetSpinWrap(Form *form, int label, int wrap);

/**
 * Reads a spin's wrap flag.
 *
 * @param[in] form the form
 * @param[in] label the spin's label
 * @param[out] wrap the wrap flag (0 for a gadget that is not a spin)
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_INVALID_VALUE wrap is NULL.
 */
PN_API int PNsc_GetSpinWrap(Form *form, int label, int *wrap);

/** @} */


/** @defgroup lists Associated lists of fields
 * A field's associated list is a list of rows below the field, always shown
 * (PN_FA_FIXED_LIST) or dropped down by the arrow button at the field's top
 * right and by Alt+Down (PN_FA_POPUP_LIST).  Picking a row copies its text
 * into the field's active row and notifies the field; PN_FA_LIST_ONLY
 * accepts only texts that the list holds.  These exports read and fill the
 * list; a multi-column field reaches a column's list by its column index.
 * On a native field of the combo box kind they act on the combo box's
 * items, a selected item being its current one (in the editing modes the
 * box keeps its typed text when the current item is deselected); its
 * default texts, list size, mode and scroll flags are kept by the gadget,
 * its list mode and default-text calls refuse a column other than 0
 * (PN_INVALID_COLUMN), and its list cannot be moved apart from it.
 * @{
 */

/**
 * Reports the number of rows of a field's associated list.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the label of the owning field or multi-column field
 * @param[in] column the column of a multi-column field (-1: its active column; ignored for a field)
 * @param[out] count the row count
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no field with an associated list (a multi-column field is refused) (a
 *         native field answers for a combo box's items only).
 * @retval PN_INVALID_COLUMN The column index is outside the multi-column field.
 * @retval PN_INVALID_VALUE @p count is NULL.
 */
PN_API int PNfld_get_list_num_rows(Form *form, int label, int column, int *count);

/**
 * Sets the number of rows of a field's associated list: rows beyond the count
 * go, new rows are empty; the active row and top row stay within the rows.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the label of the owning field or multi-column field
 * @param[in] column the column of a multi-column field (-1: its active column; ignored for a field)
 * @param[in] count the new row count
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no field with an associated list (a multi-column field is refused) (a
 *         native field answers for a combo box's items only).
 * @retval PN_INVALID_COLUMN The column index is outside the multi-column field.
 * @retval PN_INVALID_ROW The count is negative.
 */
PN_API int PNfld_set_list_num_rows(Form *form, int label, int column, int count);

/**
 * Reports the length of a list row's text.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the label of the owning field or multi-column field
 * @param[in] row the list row (0-based)
 * @param[in] column the column of a multi-column field (-1: its active column; ignored for a field)
 * @param[out] length the multibyte length plus 1
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no field with an associated list (a multi-column field is refused) (a
 *         native field answers for a combo box's items only).
 * @retval PN_INVALID_COLUMN The column index is outside the multi-column field.
 * @retval PN_INVALID_ROW The row is outside the list's rows.
 * @retval PN_INVALID_VALUE @p length is NULL.
 */
PN_API int PNfld_get_list_text_length(Form *form, int label, int row, int column, int *length);

/**
 * Reads a list row's text (reversed for a right-to-left owner that flips on
 * get) and its select flag.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the label of the owning field or multi-column field
 * @param[in] row the list row (0-based)
 * @param[in] column the column of a multi-column field (-1: its active column; ignored for a field)
 * @param[in] size the buffer size in bytes; the text is cut to size - 1
 * @param[out] buffer the text, always terminated
 * @param[out] select the row's select flag (-1 for a row past the rows)
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no field with an associated list (a multi-column field is refused) (a
 *         native field answers for a combo box's items only).
 * @retval PN_INVALID_COLUMN The column index is outside the multi-column field.
 * @retval PN_INVALID_ROW The row is negative or past the list's rows.
 * @retval PN_INVALID_VALUE A NULL out or a size below 1.
 */
PN_API int PNfld_get_list_text(Form *form, int label, int row, int column, int size, char *buffer, int *select);

/**
 * Stores a list row's text and select flag; the list grows to hold the row.
 * A selected text is also given to the owner as a default text, one row past
 * the owner's row count (or at its last allowed row).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the label of the owning field or multi-column field
 * @param[in] row the list row (0-based)
 * @param[in] column the column of a multi-column field (-1: its active column; ignored for a field)
 * @param[in] text the text (NULL: empty)
 * @param[in] select the select flag (16 bits)
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no field with an associated list (a multi-column field is refused) (a
 *         native field answers for a combo box's items only).
 * @retval PN_INVALID_COLUMN The column index is outside the multi-column field.
 * @retval PN_INVALID_ROW The row is negative or not below the list's maximum rows.
 * @retval PN_NO_MEMORY The rows could not grow.
 */
PN_API int PNfld_set_list_text(Form *form, int label, int row, int column, const char *text, int select);

/**
 * Reports the length of a list default row's text; a list without default
 * rows first gets one empty default row.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the label of the owning field or multi-column field
 * @param[in] row the list row (0-based)
 * @param[in] column the column of a multi-column field (-1: its active column; ignored for a field)
 * @param[out] length the multibyte length plus 1 (1 past the default rows)
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no field with an associated list (a multi-column field is refused) (a
 *         native field answers for a combo box's items only).
 * @retval PN_INVALID_COLUMN The column index is outside the multi-column field.
 * @retval PN_INVALID_ROW The row is negative or past the default rows.
 * @retval PN_INVALID_VALUE @p length is NULL.
 */
PN_API int PNfld_get_list_default_text_length(Form *form, int label, int row, int column, int *length);

/**
 * Reads a list default row's text and select flag; past the default rows the
 * buffer is empty and the flag -1.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the label of the owning field or multi-column field
 * @param[in] row the list row (0-based)
 * @param[in] column the column of a multi-column field (-1: its active column; ignored for a field)
 * @param[in] size the buffer size in bytes
 * @param[out] buffer the text, always terminated
 * @param[out] select the select flag
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no field with an associated list (a
 *         native field answers for a combo box's items only).
 * @retval PN_INVALID_COLUMN The column index is outside the multi-column field.
 * @retval PN_INVALID_ROW The row is negative.
 * @retval PN_INVALID_VALUE A NULL out or a size below 1.
 */
PN_API int PNfld_get_list_default_text(Form *form, int label, int row, int column, int size, char *buffer, int *select);

/**
 * Sets a list default row and the list's working row of the same index; a
 * selected text becomes the list's selected row and is also given to the
 * owner as a default text, one row past the owner's default rows.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the label of the owning field or multi-column field
 * @param[in] row the list row (0-based)
 * @param[in] column the column of a multi-column field (-1: its active column; ignored for a field)
 * @param[in] text the text (NULL: empty)
 * @param[in] select the select flag (16 bits)
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no field with an associated list (a
 *         native field answers for a combo box's items only).
 * @retval PN_INVALID_COLUMN The column index is outside the multi-column field.
 * @retval PN_INVALID_ROW The row is negative.
 * @retval PN_NO_MEMORY The rows could not grow.
 */
PN_API int PNfld_set_list_default_text(Form *form, int label, int row, int column, const char *text, int select);

/**
 * Reports a list row's select flag.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the label of the owning field or multi-column field
 * @param[in] row the list row (0-based)
 * @param[in] column the column of a multi-column field (-1: its active column; ignored for a field)
 * @param[out] flag the select flag (-1 for a row past the rows)
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no field with an associated list (a multi-column field is refused) (a
 *         native field answers for a combo box's items only).
 * @retval PN_INVALID_COLUMN The column index is outside the multi-column field.
 * @retval PN_INVALID_ROW The row is negative or past the list's rows.
 * @retval PN_INVALID_VALUE @p flag is NULL.
 */
PN_API int PNfld_get_list_select(Form *form, int label, int row, int column, int *flag);

/**
 * Selects or deselects a list row; a single-pick list keeps one selected row.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the label of the owning field or multi-column field
 * @param[in] row the list row (0-based)
 * @param[in] column the column of a multi-column field (-1: its active column; ignored for a field)
 * @param[in] flag the select flag (16 bits; non-zero selects)
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no field with an associated list (a multi-column field is refused) (a
 *         native field answers for a combo box's items only).
 * @retval PN_INVALID_COLUMN The column index is outside the multi-column field.
 * @retval PN_INVALID_ROW The row is negative, past the rows or not below the
 *         list's maximum rows.
 */
PN_API int PNfld_set_list_select(Form *form, int label, int row, int column, int flag);

/**
 * Reports the mode of a field's associated list.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the label of the owning field or multi-column field
 * @param[in] column the column of a multi-column field (-1: its active column; ignored for a field)
 * @param[out] mode PN_MODE_PICK_ONE or PN_MODE_PICK_MANY
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no field with an associated list (a
 *         native field answers for a combo box's items only).
 * @retval PN_INVALID_COLUMN The column index is outside the multi-column field.
 * @retval PN_INVALID_VALUE @p mode is NULL.
 */
PN_API int PNfld_get_list_mode(Form *form, int label, int column, int *mode);

/**
 * Sets the mode of a field's associated list.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the label of the owning field or multi-column field
 * @param[in] column the column of a multi-column field (-1: its active column; ignored for a field)
 * @param[in] mode PN_MODE_PICK_ONE or PN_MODE_PICK_MANY
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no field with an associated list (a
 *         native field answers for a combo box's items only).
 * @retval PN_INVALID_COLUMN The column index is outside the multi-column field.
 * @retval PN_INVALID_VALUE Any other mode.
 */
PN_API int PNfld_set_list_mode(Form *form, int label, int column, int mode);

/**
 * Reports where a field's associated list lies on its form.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the label of the owning field or multi-column field
 * @param[in] column the column of a multi-column field (-1: its active column; ignored for a field)
 * @param[out] x the list's left edge
 * @param[out] y the list's top edge
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no field with an associated list (a
 *         native field answers for a combo box's items only).
 * @retval PN_INVALID_COLUMN The column index is outside the multi-column field.
 * @retval PN_INVALID_VALUE A NULL out.
 */
PN_API int PNfld_get_list_location(Form *form, int label, int column, int *x, int *y);

/**
 * Moves a field's associated list (keeping its size) and its window.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the label of the owning field or multi-column field
 * @param[in] column the column of a multi-column field (-1: its active column; ignored for a field)
 * @param[in] x the new left edge
 * @param[in] y the new top edge
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no field with an associated list (a
 *         native field answers for a combo box's items only, and refuses any place but
 *         the one its list has).
 * @retval PN_INVALID_COLUMN The column index is outside the multi-column field.
 */
PN_API int PNfld_set_list_location(Form *form, int label, int column, int x, int y);

/**
 * Reports the size of a field's associated list in pixels.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the label of the owning field or multi-column field
 * @param[in] column the column of a multi-column field (-1: its active column; ignored for a field)
 * @param[out] width the width
 * @param[out] height the height
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no field with an associated list (a
 *         native field answers for a combo box's items only).
 * @retval PN_INVALID_COLUMN The column index is outside the multi-column field.
 * @retval PN_INVALID_VALUE A NULL out.
 */
PN_API int PNfld_get_list_size(Form *form, int label, int column, int *width, int *height);

/**
 * Resizes a field's associated list; its visible rows and characters follow.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the label of the owning field or multi-column field
 * @param[in] column the column of a multi-column field (-1: its active column; ignored for a field)
 * @param[in] width the new width
 * @param[in] height the new height
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no field with an associated list (a
 *         native field answers for a combo box's items only).
 * @retval PN_INVALID_COLUMN The column index is outside the multi-column field.
 * @retval PN_INVALID_VALUE A width or height of 0 or less.
 */
PN_API int PNfld_set_list_size(Form *form, int label, int column, int width, int height);

/**
 * Reports whether the scroll bars of a field's associated list are shown.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the label of the owning field or multi-column field
 * @param[out] vertical 1 when the vertical bar is shown, else 0
 * @param[out] horizontal 1 when the horizontal bar is shown, else 0
 *
 * @retval PN_SUCCESS Done (also for a field without list: nothing changes).
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_FIELD.
 * @retval PN_INVALID_VALUE A NULL out.
 */
PN_API int PNfld_get_list_scroll(Form *form, int label, int *vertical, int *horizontal);

/**
 * Shows or erases the scroll bars of a field's associated list, making a bar
 * that does not exist yet (a closed pop-up list shows it when it opens).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the label of the owning field or multi-column field
 * @param[in] vertical non-zero: the vertical bar is shown
 * @param[in] horizontal non-zero: the horizontal bar is shown
 *
 * @retval PN_SUCCESS Done (also for a field without list: nothing changes).
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_FIELD.
 * @retval PN_NO_MEMORY A bar could not be made.
 */
PN_API int PNfld_set_list_scroll(Form *form, int label, int vertical, int horizontal);
/** @} */

/** @defgroup native Native fields
 * With native gadget mode on (PN_set_native_gadget_mode()), the fields of a
 * form file are made on the system's own controls: an "edit" control, a
 * "listbox" for the pick modes, a "combobox" for a field with a list.  The
 * PNfld_ exports act on these controls; the calls below read and write an
 * edit-kind native field's whole text.
 * @{ */

/**
 * Replaces the whole text of an edit-kind native field.
 *
 * @param[in] form the form
 * @param[in] label the native field's label
 * @param[in] text the new text (NULL: empty)
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE Not a native field of the edit kind.
 */
PN_API int PNntvfld_set_text(Form *form, int label, const char *text);

/**
 * Reports the length of an edit-kind native field's text plus one.
 *
 * @param[in] form the form
 * @param[in] label the native field's label
 * @param[out] length the text's length in bytes plus one
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE Not a native field of the edit kind.
 * @retval PN_INVALID_VALUE length is NULL.
 */
PN_API int PNntvfld_get_text_length(Form *form, int label, int *length);

/**
 * Copies an edit-kind native field's text, lines joined by CR LF.
 *
 * @param[in] form the form
 * @param[in] label the native field's label
 * @param[in] size the buffer's size in bytes
 * @param[out] buffer the text, cut to size - 1 bytes and terminated
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE Not a native field of the edit kind.
 * @retval PN_INVALID_VALUE buffer is NULL or size is not positive.
 */
PN_API int PNntvfld_get_text(Form *form, int label, int size, char *buffer);

/** @} */


/** @defgroup multicol Multi-column fields
 * Tables (PN_MULTI_COL) of column fields that scroll their rows together.
 * Every export takes (form, label) first; the field exports reach a column
 * by its index. Columns are counted from 0.
 * @{ */

/**
 * Reads the column count of a multi-column field.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the multi-column field's label
 * @param[out] count the number of columns
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_MULTI_COL.
 * @retval PN_INVALID_VALUE An out pointer is NULL.
 */
PN_API int PNmcf_get_num_cols(Form *form, int label, int *count);

/**
 * Sets the column count: columns past it are deleted, new empty tail-edit columns are added; the columns are laid out again.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the multi-column field's label
 * @param[in] count the new count (below 0: 0)
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_MULTI_COL.
 * @retval PN_NO_MEMORY Memory ran out (the columns made so far stay).
 */
PN_API int PNmcf_set_num_cols(Form *form, int label, int count);

/**
 * Reads how many columns are shown side by side.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the multi-column field's label
 * @param[out] count the visible columns
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_MULTI_COL.
 * @retval PN_INVALID_VALUE An out pointer is NULL.
 */
PN_API int PNmcf_get_num_vis_cols(Form *form, int label, int *count);

/**
 * Sets the visible columns; the table's width follows from them and the columns are laid out again.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the multi-column field's label
 * @param[in] count the visible columns (1 when 0 or below)
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_MULTI_COL.
 */
PN_API int PNmcf_set_num_vis_cols(Form *form, int label, int count);

/**
 * Reads the active column and its position from the first visible column (the first visible column and 0 when the active column is out of view).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the multi-column field's label
 * @param[out] column the column
 * @param[out] position its position in the view
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_MULTI_COL.
 * @retval PN_INVALID_VALUE An out pointer is NULL.
 */
PN_API int PNmcf_get_active_col(Form *form, int label, int *column, int *position);

/**
 * Makes column the active one, shown at position in the view; a linked table follows a change of the first visible column.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the multi-column field's label
 * @param[in] column the column (0-based)
 * @param[in] position its place in the view (0: leftmost)
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_MULTI_COL.
 * @retval PN_INVALID_VALUE column or position is outside 0 to the column count - 1.
 */
PN_API int PNmcf_set_active_col(Form *form, int label, int column, int position);

/**
 * Reads the horizontal view.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the multi-column field's label
 * @param[out] first the first visible column
 * @param[out] visible the visible columns
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_MULTI_COL.
 * @retval PN_INVALID_VALUE An out pointer is NULL.
 */
PN_API int PNmcf_get_view_data(Form *form, int label, int *first, int *visible);

/**
 * Reads a column's size in pixels.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the multi-column field's label
 * @param[in] column the column
 * @param[out] width its width
 * @param[out] height its height
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_MULTI_COL.
 * @retval PN_INVALID_VALUE An out pointer is NULL.
 * @retval PN_INVALID_COLUMN No such column.
 */
PN_API int PNmcf_get_col_size(Form *form, int label, int column, int *width, int *height);

/**
 * Sets a column's size in pixels and its visible rows and characters from it; nothing is moved or repainted.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the multi-column field's label
 * @param[in] column the column
 * @param[in] width the width
 * @param[in] height the height
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_MULTI_COL.
 * @retval PN_INVALID_COLUMN No such column.
 */
PN_API int PNmcf_set_col_size(Form *form, int label, int column, int width, int height);

/**
 * Reads a column's justification.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the multi-column field's label
 * @param[in] column the column
 * @param[out] value 0 left, 1 right, 2 centre
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_MULTI_COL.
 * @retval PN_INVALID_VALUE An out pointer is NULL.
 * @retval PN_INVALID_COLUMN No such column.
 */
PN_API int PNmcf_get_justification(Form *form, int label, int column, int *value);

/**
 * Sets a column's justification.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the multi-column field's label
 * @param[in] column the column
 * @param[in] value 0 left, 1 right, 2 centre
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_MULTI_COL.
 * @retval PN_INVALID_COLUMN No such column.
 */
PN_API int PNmcf_set_justification(Form *form, int label, int column, int value);

/**
 * Reads a column's low value.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the multi-column field's label
 * @param[in] column the column
 * @param[out] value the low value
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_MULTI_COL.
 * @retval PN_INVALID_VALUE An out pointer is NULL.
 * @retval PN_INVALID_COLUMN No such column.
 */
PN_API int PNmcf_get_low_value(Form *form, int label, int column, double *value);

/**
 * Sets a column's low value.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the multi-column field's label
 * @param[in] column the column
 * @param[in] value the low value
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_MULTI_COL.
 * @retval PN_INVALID_COLUMN No such column.
 */
PN_API int PNmcf_set_low_value(Form *form, int label, int column, double value);

/**
 * Reads a column's high value.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the multi-column field's label
 * @param[in] column the column
 * @param[out] value the high value
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_MULTI_COL.
 * @retval PN_INVALID_VALUE An out pointer is NULL.
 * @retval PN_INVALID_COLUMN No such column.
 */
PN_API int PNmcf_get_high_value(Form *form, int label, int column, double *value);

/**
 * Sets a column's high value.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the multi-column field's label
 * @param[in] column the column
 * @param[in] value the high value
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_MULTI_COL.
 * @retval PN_INVALID_COLUMN No such column.
 */
PN_API int PNmcf_set_high_value(Form *form, int label, int column, double value);

/**
 * Reads the table's attribute bits (0x01 vertical bar, 0x02 horizontal bar, 0x04/0x08 shown, 0x10/0x20 disabled, 0x40 row selection across columns, 0x80 no row select control).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the multi-column field's label
 * @param[out] bits the bits
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_MULTI_COL.
 * @retval PN_INVALID_VALUE An out pointer is NULL.
 */
PN_API int PNmcf_get_attr(Form *form, int label, int *bits);

/**
 * Sets the table's attribute bits: scroll bars are made, shown, hidden, disabled or deleted to match.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the multi-column field's label
 * @param[in] bits the bits (as PNmcf_get_attr())
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_MULTI_COL.
 */
PN_API int PNmcf_set_attr(Form *form, int label, int bits);

/**
 * Reads the select flag of a row (in column 0).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the multi-column field's label
 * @param[in] row the row
 * @param[out] flag the flag (0 for a bad row)
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_MULTI_COL.
 * @retval PN_INVALID_VALUE An out pointer is NULL.
 * @retval PN_INVALID_ROW The row is outside column 0's rows.
 */
PN_API int PNmcf_get_select(Form *form, int label, int row, int *flag);

/**
 * Selects (flag non-zero) or deselects a row in every column; single-select columns let go of their previous row.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the multi-column field's label
 * @param[in] row the row
 * @param[in] flag the select flag
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_MULTI_COL.
 * @retval PN_INVALID_ROW The row is outside column 0's rows.
 */
PN_API int PNmcf_set_select(Form *form, int label, int row, int flag);

/**
 * Inserts an empty column at index, with as many rows as its neighbour.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the multi-column field's label
 * @param[in] index 0 to the column count
 * @param[in] chars its visible characters (1 when 0 or below)
 * @param[in] mode its mode (PN_MODE_...)
 * @param[in] type its field type (PN_FLD_...)
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_MULTI_COL.
 * @retval PN_INVALID_COLUMN index is outside 0 to the column count.
 * @retval PN_NO_MEMORY Memory ran out.
 */
PN_API int PNmcf_insert_col(Form *form, int label, int index, int chars, int mode, int type);

/**
 * Deletes a column.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the multi-column field's label
 * @param[in] column the column
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_MULTI_COL.
 * @retval PN_INVALID_COLUMN No such column.
 */
PN_API int PNmcf_delete_col(Form *form, int label, int column);

/**
 * Reads the label of the multi-column field that scrolls sideways with this one.
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the multi-column field's label
 * @param[out] link its label (0: none)
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label.
 * @retval PN_WRONG_GADGET_TYPE The gadget is no PN_MULTI_COL.
 * @retval PN_INVALID_VALUE An out pointer is NULL.
 */
PN_API int PNmcf_get_scroll_link(Form *form, int label, int *link);

/**
 * Links another multi-column field: it then shows the same first column as this one whenever this one scrolls sideways (one way).
 *
 * @param[in] form the form (a handle from PNf_new())
 * @param[in] label the multi-column field's label
 * @param[in] link its label (1 to 65535)
 *
 * @retval PN_SUCCESS Done.
 * @retval PN_INVALID_FORM The form is not registered.
 * @retval PN_NO_SUCH_GADGET The form has no gadget with that label, or none with the link label.
 * @retval PN_WRONG_GADGET_TYPE The gadget, or the one with the link label, is no PN_MULTI_COL (label 0 is the root group).
 * @retval PN_INVALID_VALUE link is outside 0 to 65535.
 */
PN_API int PNmcf_set_scroll_link(Form *form, int label, int link);

/** @} */


#ifdef __cplusplus
}
#endif

#endif
