/*
 * fld_window.h - the field's own window (class PNOrFieldClass): painting,
 * the caret, the mapping between pixels and rows and characters, mouse and
 * focus handling; and the keyboard editing layer it hands keys to
 * (fld_edit.cpp).
 */
#ifndef FLD_WINDOW_H
#define FLD_WINDOW_H

#include "fld_model.h"

#define FLD_CLASS_NAME "PNOrFieldClass"
#define FLD_TIMER_ID 1
#define FLD_TIMER_PERIOD 100
#define FLD_WM_SELECT_ALL (WM_USER + 1)
#define FLD_WM_SPIN_VALUE 0x1000

/* The window seam's routines. */
void fldw_repaint(Gadget *g, int32_t first, int32_t last);
void fldw_place_caret(Gadget *g);
int fldw_make(Gadget *g);
/* Repaints only invalidate while held (1 holds, 0 lets go; nested). */
void fldw_hold_updates(int hold);
/* Gadget attribute: a field tells the application of moves of its
   vertical scroll bar (value -3). */
#ifndef PN_SCROLL_NOTIFY
#define PN_SCROLL_NOTIFY 0x400
#endif
/* The field's scroll bars report the user's moves here: the top row, or
   the column offset, becomes v. */
void fldw_vscroll_to(Gadget *g, double v);
void fldw_hscroll_to(Gadget *g, double v);

/* Registration of the class at PN_enter: 0 done, 1 refused. */
int fld_register_class(HINSTANCE module, HBRUSH background);
/* PN_exit: the shared paint bitmap goes. */
void fldw_release_shared(void);

inline int fld_edit_mode(const FieldExt *f) { return f->mode == PN_MODE_FREE_EDIT || f->mode == PN_MODE_TAIL_EDIT; }
inline int fld_pick_mode(const FieldExt *f) { return f->mode == PN_MODE_PICK_ONE || f->mode == PN_MODE_PICK_MANY; }
inline int fld_rtl(const FieldExt *f) { return (f->attr_word & FLD_ST_RTL) != 0; }

/* Point mapping in the field's client coordinates. */
int32_t fldw_row_at(Gadget *g, int y);
int32_t fldw_char_at(Gadget *g, int32_t r, int x);
/* Brings the caret into view horizontally (to_end: measured before the
   caret's character, as for a move to the row end). */
void fldw_follow(Gadget *g, int to_end);
/* Row selection of the pick modes. */
void fldw_select_row(Gadget *g, int32_t r);
void fldw_deselect_row(Gadget *g, int32_t r);
/* The row pick at r: notification and pass-on; 0 when the field went. */
int fldw_row_pick(Gadget *g, int32_t r);
/* The active row brought into view (top row, vertical scroll bar,
   repaint). */
void fldw_show_active_row(Gadget *g);
/* Removes a text selection (repainting it). */
void fld_clear_selection(Gadget *g);
/* Records the user's last action. */
void fldw_set_last(Gadget *g, UINT message, int key, int kind);
/* A field without rows gets one empty row. */
void fldw_ensure_row(Gadget *g);

/* Keyboard editing: WM_KEYDOWN, WM_CHAR, WM_SYSKEYDOWN of the field's
   window. */
void fle_key_down(Gadget *g, HWND window, WPARAM vk, LPARAM lp);
void fle_char(Gadget *g, HWND window, WPARAM ch, LPARAM lp);
void fle_sys_key_down(Gadget *g, HWND window, WPARAM vk, LPARAM lp);

#endif
