/*
 * ctl_value.h - what sliders, dials, gauges, scroll bars and spins share:
 * the value arithmetic (limits, clamping, snapping, steps, fractions and
 * positions), the press / move / release reporting, the double-buffered
 * paint, the window classes and the owner hook of companion scroll bars
 * and spins.
 *
 * The limits and values come from the application and from form files, so
 * every routine here takes NaN, infinities, a low above the high and an
 * increment of zero or below without dividing by zero or looping.
 */
#ifndef CTL_VALUE_H
#define CTL_VALUE_H

#include "../core/fk_window.h"
#include "ctl_draw.h"

/* Private messages of the value controls. */
#define VAL_WM_ATTACH_SLIDER 0x465    /* slider and dial: lParam the Gadget */
#define VAL_WM_ACTIVATE 0x466         /* slider and dial: reposition, re-measure */
#define VAL_WM_REPAINT 0x467          /* slider and dial: invalidate without erase, update */
#define VAL_WM_ATTACH (WM_USER)       /* gauge, scroll bar, spin */
#define VAL_WM_PARTNER 0x1000         /* to a spin's partner: read the spin */

/* ---- Arithmetic ---------------------------------------------------------- */

/* The range a gadget's values are kept in.  A limit that is not finite
   counts as 0 (low) or as the low value (high); a high below the low
   collapses the range onto the low value. */
void val_limits(double low, double high, double *lo, double *hi);
/* v kept within [lo, hi]; NaN becomes lo. */
double val_clamp(double v, double lo, double hi);
/* The step of keys and snapping: the increment, or 1.0 when it is 1e-6 or
   less or not finite. */
double val_step(double increment);
/* v snapped to lo + n * step (halves round up) when strictly between lo and
   hi, at most hi. */
double val_snap(double v, double lo, double hi, double step);
/* Where v lies in [lo, hi] as 0..1; 1.0 when the range is empty. */
double val_fraction(double v, double lo, double hi);
/* trunc(length * t) kept within 0..length (length below 0 counts as 0). */
int val_position(double length, double t);
/* Within 32-bit ints, truncated (NaN: 0). */
int val_int(double v);

/* The value extension of a value type; NULL for other types. */
ValueExt *val_ext(Gadget *g);

/* ---- Reporting ----------------------------------------------------------- */

/* The last event record for a press, release or key on g.  An internal
   scroll bar or spin records its owner's label. */
void val_record_event(Gadget *g, UINT message, int key, int kind);
/* The continuous routine (when set), then the value passed on.  Returns g
   again, or NULL when the routines deleted it or its form. */
Gadget *val_moved(Gadget *g);
/* The record routine, then the form's notification routine (each when set)
   with the value; obey_no_notify: PN_NO_NOTIFY stops the form's routine.
   Returns g again or NULL. */
Gadget *val_final(Gadget *g, int obey_no_notify);
/* The value passed on; returns g again or NULL. */
Gadget *val_pass_on(Gadget *g);
/* The continuous routine with the value, when set; returns g again or NULL. */
Gadget *val_continuous(Gadget *g);
/* The form's initial notification routine with the value, when set;
   returns g again or NULL. */
Gadget *val_initial(Gadget *g);
/* Tells a companion's owner that the user moved it (when it has an owner
   and the hook is set); returns g again or NULL. */
Gadget *val_tell_owner(Gadget *g);

/* ---- Windows --------------------------------------------------------------- */

/* The gadget attached to a control window (GWLP_USERDATA), or NULL when
   it has gone meanwhile. */
Gadget *val_gadget_of(HWND window);
/* g has a control window that still exists. */
int val_has_window(Gadget *g);
/* The messages that attach a gadget to its window: WM_CREATE clears the
   user data, attach sets it to lParam.  Returns 1 when m was one of them. */
int val_attach(HWND w, UINT m, LPARAM lp, UINT attach);
/* A message the control leaves to DefWindowProc (marked not handled). */
LRESULT val_default(HWND w, UINT m, WPARAM wp, LPARAM lp);
/* Passes a message on to the window to (marked not handled). */
void val_forward(HWND to, UINT m, WPARAM wp, LPARAM lp);
/* Invalidates the whole window (erasing when erase) and updates it. */
void val_redraw(HWND w, BOOL erase);
/* A button press on a control window: the pressed window and the event
   record. */
void val_record_press(HWND w, Gadget *g, UINT m);
/* The left button is held over a captured, enabled control. */
int val_dragging(HWND w, Gadget *g, WPARAM wp);
/* A button release (recorded): 1 when it ends a press of the enabled
   control that had the capture, which is released. */
int val_release(HWND w, Gadget *g, UINT m);
/* A key going down (recorded): -1 for left and up, +1 for right and down;
   other keys go on to the parent window (0). */
int val_key_down(HWND w, Gadget *g, UINT m, WPARAM wp, LPARAM lp);
/* A key coming up: an arrow ends the change (val_final), other keys go on
   to the parent window. */
void val_key_up(HWND w, Gadget *g, UINT m, WPARAM wp, LPARAM lp);
/* WM_SETFOCUS (first the record routine, then the initial notification
   routine, each when set) or WM_KILLFOCUS: the window redraws for its
   focus mark, unless the routines deleted g. */
void val_focus_changed(HWND w, Gadget *g, UINT m);
/* Asks g's window to repaint (VAL_WM_REPAINT) when it has one; returns g
   again or NULL. */
Gadget *val_send_repaint(Gadget *g);
/* Sends g's window VAL_WM_ACTIVATE when it has one. */
void val_send_activate(Gadget *g);
/* Makes g's control window of class with size w x h at (x low, y low),
   hidden; the attach message gives it the gadget.  0 on failure. */
int val_make_window(Gadget *g, const char *class_name, const char *title, int w, int h, UINT attach);
/* Registers a control class with window procedure proc; 0 on success. */
int val_register(HINSTANCE module, HBRUSH background, const char *name, WNDPROC proc);
/* Double-buffered painting: paint into the returned memory context, then
   val_paint_end copies it to the window. */
struct ValPaint {
    PAINTSTRUCT ps;
    HDC window_dc, dc;
    HGDIOBJ old_bitmap;
    RECT client;
};
HDC val_paint_begin(HWND window, Gadget *g, CtlPaintBitmap *bitmap, ValPaint *p);
void val_paint_end(HWND window, ValPaint *p);
/* Frees the paint bitmap of a control whose window goes. */
void val_paint_free(CtlPaintBitmap *bitmap);
/* PN_exit: the scroll bars' arrow pictures go. */
void scrl_free_arrows(void);
/* The gadget's colour code through GetNearestColor of dc. */
COLORREF val_colour(HDC dc, int code);
/* Formats v with "%-*.*lf" and removes the trailing spaces. */
void val_format(char *out, size_t size, const ValueExt *ve, double v);

/* ---- Exports ------------------------------------------------------------- */

/* The gadget label of form for an export: PN_SUCCESS, or PN_INVALID_FORM
   or PN_NO_SUCH_GADGET. */
int val_find_any(Form *form, int label, Gadget **g);
/* As val_find_any, and PN_WRONG_GADGET_TYPE unless it is of type. */
int val_find(Form *form, int label, int type, Gadget **g);

/* ---- Owner hook ---------------------------------------------------------- */

/* A scroll bar or spin that a field or multi-column field makes for itself
   (a companion, negative label) keeps its owner in its user pointer.
   - moved: the user moved the bar (or stepped a spin without a partner) to
     value; the owner scrolls itself.  Set to the fields' own routine
     (fld_bar_moved); NULL: owners are not told.
   - the owner's scrolling moves the bar back through the bar's set value
     step, or with val_owner_set_view. */
struct ValOwnerHook {
    void (*moved)(Gadget *owner, Gadget *control, double value);
};
extern ValOwnerHook val_owner_hook;
/* The owner of a companion scroll bar or spin; NULL for the application's own. */
Gadget *val_owner_of(Gadget *g);
/* For owners: sets a companion scroll bar's range, view and value at once
   and redraws it (no routine is called). */
void val_owner_set_view(Gadget *bar, double low, double high, double view, double value);

/* ---- Per-type steps and classes -------------------------------------------- */

int sld_register(HINSTANCE module, HBRUSH background);
int dial_register(HINSTANCE module, HBRUSH background);
int gauge_register(HINSTANCE module, HBRUSH background);
int scrl_register(HINSTANCE module, HBRUSH background);
int spin_register(HINSTANCE module, HBRUSH background);

void sld_draw(Gadget *g);
void sld_erase(Gadget *g);
void sld_scale(Gadget *g, double fx, double fy);
void sld_set_value(Gadget *g, double v);
int sld_finish(Gadget *g);
int dial_finish(Gadget *g);
void dial_draw(Gadget *g);
void dial_erase(Gadget *g);
void dial_scale(Gadget *g, double fx, double fy);
void dial_set_value(Gadget *g, double v);
int gauge_finish(Gadget *g);
void gauge_draw(Gadget *g);
void gauge_erase(Gadget *g);
void gauge_scale(Gadget *g, double fx, double fy);
void gauge_set_value(Gadget *g, double v);
int scrl_finish(Gadget *g);
void scrl_draw(Gadget *g);
void scrl_erase(Gadget *g);
void scrl_set_value(Gadget *g, double v);
int spin_finish(Gadget *g);
void spin_draw(Gadget *g);
void spin_erase(Gadget *g);
void spin_set_value(Gadget *g, double v);

/* Geometry that the tests check against positions. */
/* Slider: knob rectangle in client coordinates. */
void sld_knob_rect(Gadget *g, RECT *r);
/* Slider: the value for a pointer at (x, y), without reporting. */
double sld_value_at(Gadget *g, int x, int y);
/* Dial: centre and radius; the pointer tip for value v. */
void dial_geometry(Gadget *g, int *cx, int *cy, int *radius, int *tick);
double dial_angle(Gadget *g, double v);
double dial_value_at(Gadget *g, int x, int y);
/* Gauge: the text across the bar ("%3d%%" of the percentage, or empty). */
void gauge_text(Gadget *g, char *out, size_t size);
/* Scroll bar: arrow size and thumb rectangle as painting lays them out;
   returns 0 when no thumb is drawn. */
int scrl_layout(Gadget *g, int *arrow_w, int *arrow_h, RECT *thumb);
double scrl_page(Gadget *g);

#endif
