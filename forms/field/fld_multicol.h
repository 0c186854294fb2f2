/*
 * fld_multicol.h - the multi-column field (PN_MULTI_COL): a table of column
 * fields that scroll their rows together, its shared scroll bars, the view
 * onto a run of adjacent columns, the scroll link between tables and the
 * move between columns on Return.  Its window class is mcf_window.cpp.
 */
#ifndef FLD_MULTICOL_H
#define FLD_MULTICOL_H

#include "fld_model.h"

#define MCF_CLASS_NAME "PnOrMCFClass"
/* Width of the row select control at the table's left edge. */
#define MCF_ROW_SELECT_WIDTH 10

/* Attribute word bits. */
#define MCF_AT_VSCROLL        0x01u
#define MCF_AT_HSCROLL        0x02u
#define MCF_AT_SHOW_VSCROLL   0x04u
#define MCF_AT_SHOW_HSCROLL   0x08u
#define MCF_AT_VSCROLL_OFF    0x10u
#define MCF_AT_HSCROLL_OFF    0x20u
#define MCF_AT_ROW_SELECTION  0x40u
#define MCF_AT_NO_ROW_SELECT  0x80u
#define MCF_AT_API_MASK       0xFFu
/* Library-only bits. */
#define MCF_AT_PREVIOUS_NOTIFY 0x100u /* getters report the previous active column */
#define MCF_AT_PRESSED         0x200u /* a press landed in a column since the focus came */
#define MCF_AT_MOVING_FOCUS    0x400u /* the library moves the focus between columns */

inline MultiColExt *mcf(Gadget *g) { return fk_ext<MultiColExt>(g); }

/* ---- Row select control -------------------------------------------------------
 * The row select control (PnOrRowSelClass, ctl_rowselect) is made for the
 * table by rsel_make; the table places, shows, hides and destroys it
 * itself (MCF_ROW_SELECT_WIDTH wide at the table's left edge). */
/* What the row select control does with a click on row r: selects r
   (toggle 0) or toggles it (toggle 1) in every pick-mode column, with the
   row selection bit held while it works.  Returns 1 while the table
   exists. */
int mcf_row_select_pick(Gadget *table, int32_t r, int toggle);
/* The row select control's press on a table (rsel_table_press's default): row r
   toggled, made the active row of the columns, the table notified with -1
   through its first column.  0 when the table went. */
int mcf_row_select_press(Gadget *table, int32_t r);

/* ---- Per-type steps ------------------------------------------------------------ */
int mcf_finish(Gadget *g);
void mcf_draw(Gadget *g);
void mcf_erase(Gadget *g);
void mcf_scale(Gadget *g, double fx, double fy);
void mcf_relayout(Gadget *g);
void mcf_own_state(Gadget *g, uint32_t bit);

/* ---- Model -------------------------------------------------------------------- */
/* Index of column c in its table, -1 when it is none. */
int mcf_index_of(Gadget *table, Gadget *c);
/* Lays the columns out from the first visible column (Layout). */
void mcf_layout(Gadget *g);
/* The table's width from its visible columns, then its windows moved. */
void mcf_width_from_visible(Gadget *g);
/* Window, row select control and scroll bars placed from the rectangle. */
void mcf_place(Gadget *g);
void mcf_update_vscroll(Gadget *g);
void mcf_update_hscroll(Gadget *g);
/* A table's own scroll bar moved to value (the owner hook). */
void mcf_bar_moved(Gadget *g, Gadget *bar, double value);
/* Column c's active and top row go to every other column. */
void mcf_rows_follow(Gadget *c);
/* Return in column c moves to the next editable column. */
void mcf_return(Gadget *c);
/* Selecting (flag 1) or deselecting row r of column c spreads to every
   pick-mode column with the row selection bit. */
void mcf_spread_selection(Gadget *c, int32_t r, int flag);

/* Status-returning steps of the exports. */
int mcf_set_active_col(Gadget *g, int column, int position);
int mcf_set_num_cols(Gadget *g, int n);
int mcf_insert_col(Gadget *g, int index, int chars, int mode, int type);
int mcf_delete_col(Gadget *g, int column);
void mcf_set_attr(Gadget *g, uint32_t bits);
/* The linked table's label (0: none). */
int32_t mcf_link_label(const Gadget *g);

/* Registration of the window class at PN_enter: 0 done, 1 refused. */
int mcf_register_class(HINSTANCE module, HBRUSH background);
/* Makes the table's window when it has none and the form has one. */
int mcf_make_window(Gadget *g);

#endif
