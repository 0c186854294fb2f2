/*
 * ctl_ladder.h - the ladder control (PnOrLadderClass): the arrow button at
 * a field's top right that drops its associated list down.  The window
 * keeps the owning field in GWLP_USERDATA; the list itself is opened by the
 * field's list code (fld_list.cpp).
 */
#ifndef CTL_LADDER_H
#define CTL_LADDER_H

#include "../core/fk_core.h"

#define LAD_CLASS_NAME "PnOrLadderClass"
#define LAD_CONTROL_ID (-1000)
/* The picture's own size; the window stretches it. */
#define LAD_PICTURE_W 17
#define LAD_PICTURE_H 20

int lad_register_class(HINSTANCE module, HBRUSH background);
/* PN_exit: the three pictures go. */
void lad_release_shared(void);
/* Makes the ladder window of field owner (1 x 1 at (0, 0), placed later)
   and remembers it in the field; NULL when the form has no window yet or
   the window cannot be made. */
HWND lad_make(Gadget *owner);
/* Destroys the owner's ladder window. */
void lad_destroy(Gadget *owner);
/* Puts the ladder at the owner's top right, this many pixels right of it:
   4 at activation and 3 after a sizing export (0 and 1 for a view-only
   owner); 17 x 20, times the owner's scaling factors when they lie outside
   0.99 to 1.01. */
void lad_place(Gadget *owner, int after_sizing);
/* Draws the ladder again now (pressed flag or enabled state changed). */
void lad_redraw(Gadget *owner);

#endif
