/*
 * fk_window.h - the form window: its class's window procedure, display and
 * erase, the notification of the application, the event loop, and the
 * library-wide event state that the control windows share.
 */
#ifndef FK_WINDOW_H
#define FK_WINDOW_H

#include <stdarg.h>

#include "fk_core.h"

/* Field attribute bits (API values) that the event dispatch reads from a
   native field's field attributes. */
#ifndef PN_FA_ROW_NOTIFY
#define PN_FA_ROW_NOTIFY 0x80
#endif
#ifndef PN_FA_SKIP_WHEN_FULL
#define PN_FA_SKIP_WHEN_FULL 0x40000
#endif

#define FK_WM_DISABLE (WM_USER)       /* a form window becomes inactive */
#define FK_WM_ENABLE (WM_USER + 1)    /* and active again */
#define FK_WM_PRESS (WM_USER + 101)   /* a button, toggle or checklist is clicked */

/* Kinds of native field (NativeExt.kind). */
#define FK_NATIVE_EDIT 0
#define FK_NATIVE_LIST 1
#define FK_NATIVE_COMBO 2

/* What the user did last, as the control windows record it. */
struct FkEventRecord {
    UINT message;
    int key;                    /* virtual key or character */
    Form *form;
    int32_t label;              /* for a list or column: its owner's label */
    int kind;                   /* 1 key, 2 row from a list, 3 mouse; 0 none yet; -1 read */
};

struct FkEventState {
    int handled;                /* 1 while a library window procedure handles the message */
    FkEventRecord last;
    HWND focused_combo;         /* native combo box holding the focus */
    HWND focused_edit;          /* native edit (without ES_WANTRETURN) or combo box holding the focus */
    HWND pressed_window;        /* control that last had a left-button press */
};
extern FkEventState fk_events;

/* Gadgets drawn on the form's window when it paints (they own no window). */
inline int fk_is_static_type(int type)
{
    return type == PN_TEXT || type == PN_LINE || type == PN_RECT || type == PN_SYM || type == PN_BEZEL ||
           type == PN_GROUP_BOX;
}

/* Calls the form's window event routine, when it has one, with event. */
inline void fk_window_event(Form *form, int event)
{
    if (form->window_event_routine)
        form->window_event_routine(form->label, event, form);
}

/* Window procedure of the form window class. */
LRESULT CALLBACK fk_form_proc(HWND window, UINT message, WPARAM wp, LPARAM lp);

/* Frame widths of a window with this style and extended style, as the
   system draws them. */
void fk_frame_widths(DWORD style, DWORD ex_style, int *top, int *bottom, int *left, int *right);
/* The form window's rectangle where the form's location is counted: on the
   screen, or in the parent window's client area. */
void fk_window_rect(const Form *form, RECT *r);
/* Style and extended style that the form's window is (or would be) made with. */
void fk_form_styles(const Form *form, DWORD *style, DWORD *ex_style);

/* PNf_display and PNf_erase without the handle check; the form operations
   use them to show a form again with a new frame or new gadget sizes. */
int fk_form_display(Form *form);
int fk_form_erase(Form *form);

/* Tells the application that the user entered g (initial notification) or
   finished with it (notification), with value.  Returns 1 when g still
   exists afterwards (the routines may delete it or its form). */
int fk_notify_initial(Gadget *g, double value);
/* row_notify: the field has PN_FA_ROW_NOTIFY, which notifies the
   application whenever the active row changes, PN_NO_NOTIFY or not. */
int fk_notify_final(Gadget *g, double value, int row_notify = 0);
/* The final notification of a native field, then its value passed on.
   Returns 0 when the gadget has gone. */
int fk_native_final(Gadget *g, double value);
/* g still stands on a registered form under its label. */
int fk_gadget_alive(Form *form, int32_t label, Gadget *g);
/* Resets the last event record to "read". */
void fk_event_reset(void);

/* The gadget whose own window is window (or its list button or row
   select control), searched through the form's tree and its companions;
   NULL when none.  owner (may be NULL): the field or multi-column field
   that a companion or column belongs to, else NULL. */
Gadget *fk_gadget_of_window(Form *form, HWND window, Gadget **owner);

/* Debug output (dbprintf) with a va_list. */
int fk_vdbprintf(const char *format, va_list args);

#endif
