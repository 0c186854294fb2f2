/*
 * ctl_rowselect.h - the row select control (PnOrRowSelClass): a column of
 * small buttons, one per visible row, beside a field's rows; pressing one
 * makes that row the active row and changes its selection.  The window
 * keeps its gadget in GWLP_USERDATA: a PN_FIELD, or a PN_MULTI_COL whose
 * presses go to rsel_table_press.
 */
#ifndef CTL_ROWSELECT_H
#define CTL_ROWSELECT_H

#include "../core/fk_core.h"

#define RSEL_CLASS_NAME "PnOrRowSelClass"
#define RSEL_CONTROL_ID (-1000)
#define RSEL_WIDTH 9

int rsel_register_class(HINSTANCE module, HBRUSH background);

/* Makes the row select window of g (PN_FIELD or PN_MULTI_COL): 1 x 1 at
   (0, 0) on the form's window, not shown; the caller keeps the handle
   (a multi-column field in its row_select_window), places it with
   rsel_place and shows it with its gadget.  NULL when it cannot be made. */
HWND rsel_make(Gadget *g);
void rsel_destroy(HWND window);
/* Moves the control to (x, y) of its parent, RSEL_WIDTH wide and height
   high, and repaints it. */
void rsel_place(HWND window, int x, int y, int height);
/* The field whose rows the buttons stand for: g itself, or column 0 of a
   multi-column field. */
Gadget *rsel_rows_of(Gadget *g);

/* A press on the row select of a multi-column field: table row `row` (top
   row + button) goes to this routine, the multi-column field's
   mcf_row_select_press (tests put a stand-in here).  The control has drawn
   the button pressed and draws it up again afterwards; the routine returns
   0 when the table went.  NULL: the press acts on column 0 as on a field. */
extern int (*rsel_table_press)(Gadget *table, int32_t row);

#endif
