/*
 * ctl_native.h - native fields: a PN_NATIVE_FIELD on the system's own
 * "edit", "listbox" or "combobox" control.  The control is the truth for
 * what the user sees and types; the gadget's row and list items are what
 * a new control is filled from.
 */
#ifndef CTL_NATIVE_H
#define CTL_NATIVE_H

#include "../core/fk_window.h"

/* Native-only field attribute bits (API values). */
#define NTV_FA_UPPER_CASE 0x80000u
#define NTV_FA_LOWER_CASE 0x100000u

/* PN_enter: the system procedures the subclasses chain to. */
int ntv_setup_classes(void);

/* Type steps of PN_NATIVE_FIELD. */
int ntv_activate(Gadget *g);
void ntv_draw(Gadget *g);
void ntv_erase(Gadget *g);
void ntv_release(Gadget *g);
void ntv_scale(Gadget *g, double fx, double fy);
int ntv_set_text_step(Gadget *g, const char *text);
char *ntv_text_copy(Gadget *g);

/* PNg_new of a PN_NATIVE_FIELD: the bare edit control. */
int ntv_make_bare(Gadget *g);

/* The form's window was made anew: the list and combo box controls follow. */
void ntv_form_window_changed(Form *form);

/* Window style and kind that g's control is made with. */
uint32_t ntv_style(const Gadget *g, int16_t *kind);

/* Puts the gadget's row and list items into its control. */
void ntv_fill(Gadget *g);
/* The control takes the size its settings give (visible rows and
   characters, a combo box's open list), keeping its place. */
void ntv_resize(Gadget *g);
/* The control's first shown row (0 for a combo box). */
int ntv_top_row(Gadget *g);
/* The text metrics of g's font on its form's window. */
void ntv_metrics(Gadget *g, TEXTMETRICA *tm);
/* A combo box's current selection changed: the list items' flags follow. */
void ntv_combo_picked(Gadget *g);

/* The form reader in native gadget mode: every field of the form that is
   no list and no column becomes a native field under its label. */
int ntv_convert_form(Form *form);

/* The native field (form, label), or NULL when the label names something
   else; *status gets the resolving error (PN_SUCCESS for another type). */
Gadget *ntv_field(Form *form, int label, int *status);

/* Owned copy of row of the control (line, item or the combo box text);
   NULL when there is no such row or no memory (*exists tells which). */
char *ntv_row_text(Gadget *g, int row, int *exists);
/* Number of rows the control holds. */
int ntv_row_count(Gadget *g);
/* Replaces row (adding empty rows up to it). */
int ntv_set_row(Gadget *g, int row, const char *text);
/* An edit's lines: insert empty lines in place of drop lines at first. */
int ntv_edit_splice(Gadget *g, int first, int drop, int insert);

#endif
