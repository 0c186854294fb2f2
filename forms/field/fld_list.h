/*
 * fld_list.h - a field's associated list: the list is a PN_FIELD of its
 * own (FLD_ST_IS_LIST, owner in its user pointer), fixed below its owner or
 * popped up by the ladder control and the owner's keys.  The field window
 * and the editing layer hand the list's picks, keys and focus changes
 * here; the PNfld_..._list_... exports live in fld_list.cpp too.
 */
#ifndef FLD_LIST_H
#define FLD_LIST_H

#include "fld_model.h"

/* The owner of an associated list, NULL for any other gadget. */
Gadget *fll_owner(Gadget *list);
/* list belongs to an owner with the pop-up bit. */
int fll_is_popup(Gadget *list);
/* A pop-up list that is open now (shown, not PN_NOT_DISPLAYED). */
int fll_is_open(Gadget *list);

/* The list knows its owner (a list read from a form file learns it here,
   before its own activation makes its scroll bars). */
void fll_bind(Gadget *owner);
/* Activation of the owner: the list is bound to it, a pop-up owner gets
   its ladder window, and the closed list and the ladder are placed. */
void fll_owner_activated(Gadget *owner);
/* The owner was moved or sized (or scaled by fx, fy, which the owner
   keeps for its ladder's size): the ladder follows. */
void fll_owner_moved(Gadget *owner, int after_sizing, double fx, double fy);

/* The ladder's press: the list is placed under (or above) the owner,
   scrolled to its selected row, displayed and given the focus. */
void fll_open(Gadget *owner, HWND ladder);
/* Closes an open pop-up list: ladder up and repainted, list erased. */
void fll_close(Gadget *list);

/* The list's mouse release at (x, y) of its window: the pick of
   PN_MODE_PICK_ONE.  0 when the owner went. */
int fll_release(Gadget *list, int x, int y);
/* The pointer moved over a list that holds the capture without a press
   (after the ladder's release): the highlight follows it. */
void fll_track(Gadget *list, int x, int y);
/* The row pick of a list at row r (PN_MODE_PICK_MANY presses and Space,
   the page keys of a list with a positive label). */
int fll_row_pick(Gadget *list, int32_t r);
/* Up or Down moved a PN_MODE_PICK_ONE list to row r. */
int fll_step_pick(Gadget *list, int32_t r);
/* Return in an open pop-up list: the active row is picked as a release on
   it would. */
int fll_return(Gadget *list);
/* Alt+Up and Esc in a pop-up list: closed, the focus back to the owner. */
void fll_alt_up(Gadget *list);
/* Left/Up (dir -1) and Right/Down (+1) in a view-only owner with a pop-up
   list: the owner's row 0 steps through the list's rows. */
void fll_view_step(Gadget *owner, int dir);

#endif
