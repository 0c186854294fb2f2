/*
 * ctl_press.h - what the button, toggle and checklist controls share: the
 * one window procedure of their three classes (ctl_press.cpp), the
 * double-buffered paint, the display and erase steps, and the per-type
 * pictures, activate and scale steps (ctl_button.cpp, ctl_toggle.cpp,
 * ctl_checklist.cpp).
 */
#ifndef CTL_PRESS_H
#define CTL_PRESS_H

#include "ctl_draw.h"

/* The shared window procedure and the class registration it goes with. */
LRESULT CALLBACK ctl_press_proc(HWND window, UINT message, WPARAM wp, LPARAM lp);
int ctl_press_register(HINSTANCE module, HBRUSH background, const char *class_name);

/* The per-gadget parts the three extensions have in common. */
CtlPaintBitmap *ctl_press_paint(Gadget *g);
uint8_t *ctl_press_pending(Gadget *g);

/* Per-type steps that every one of the three types uses. */
void ctl_press_display(Gadget *g);         /* makes, shows and paints the window */
void ctl_press_erase(Gadget *g);           /* hides it */
void ctl_press_release(Gadget *g);         /* cuts the window off the record, then the type's release */
void chk_release(Gadget *g);
/* PN_exit: the bitmap that the controls share on the Win32s platform kind. */
void ctl_press_free_shared(void);
/* That bitmap, grown (plus 50) to hold w x h pixels; every double-buffered
   control paints into it there. */
HBITMAP ctl_shared_paint_bitmap(int w, int h);

/* Repaints g's window at once when g is drawn and its window lives. */
void ctl_repaint(Gadget *g);
/* Moves g's window to (x low, y low) with the size of g's rectangle. */
void ctl_fit_to_record(Gadget *g, UINT flags);

/* Colours of the pictures: system colours and g's own through the memory
   context's nearest colour. */
struct CtlColours {
    COLORREF highlight, shadow, face, on, off;
};
void ctl_colours(HDC dc, Gadget *g, CtlColours *c);
/* A focus rectangle round r (widened by the callers as each picture says). */
void ctl_focus_rect(HDC dc, const RECT *r);

/* Pictures, drawn into the memory context of the client rectangle c;
   focused: the window holds the keyboard focus. */
void btn_picture(HDC dc, Gadget *g, const RECT *c, int focused);
void tgl_picture(HDC dc, Gadget *g, const RECT *c, int focused);
void chk_picture(HDC dc, Gadget *g, const RECT *c, int focused);

/* Activate and scale steps. */
int btn_activate(Gadget *g);
int tgl_activate(Gadget *g);
int chk_activate(Gadget *g);
void btn_scale(Gadget *g, double fx, double fy);
void tgl_scale(Gadget *g, double fx, double fy);
void chk_scale(Gadget *g, double fx, double fy);
/* The status of an activation from those of its two loads. */
int ctl_activate_status(int a, int b);
/* Gives g the default font name ("mono821b") when it has none. */
int ctl_default_font_name(Gadget *g);
/* After a type's activate step: the window takes the record's place and
   size, and a drawn gadget is repainted. */
void ctl_activated(Gadget *g);
/* Sizes a checklist's window to its box and label. */
void chk_fit_window(Gadget *g);

int btn_register_class(HINSTANCE module, HBRUSH background);
int tgl_register_class(HINSTANCE module, HBRUSH background);
int chk_register_class(HINSTANCE module, HBRUSH background);

/* Groups and hierarchy (ctl_groups.cpp): a form's hierarchy record goes
   with it, and no other form keeps a link to it. */
void grp_free_parent_link(Form *f);

#endif
