/*
 * fld_native.h - the PNfld_ exports on a native field: what each does on
 * the system control.  An export starts with NTV_BRANCH; a native field
 * goes to the routine named, anything else on to the field code.
 */
#ifndef FLD_NATIVE_H
#define FLD_NATIVE_H

#include "../controls/ctl_native.h"

/* The call argument is expanded inside the block, so it can and should name n_, the gadget just
   looked up: NTV_BRANCH(form, label, ntvfld_get_num_rows(n_, count)) returns that routine's result
   from the enclosing export. With a null n_ the call is never evaluated and control runs on to the
   statement after the macro. The macro does not test ntv_status_, so a null lookup for whatever
   reason ends in the field code. The do/while (0) makes it one statement, usable under an if with
   its semicolon. The trailing underscores keep the two locals from hiding a caller's variable used
   in form, label or call. */
#define NTV_BRANCH(form, label, call)                              \
    do {                                                           \
        int ntv_status_;                                           \
        Gadget *n_ = ntv_field(form, label, &ntv_status_);         \
        if (n_)                                                    \
            return call;                                           \
    } while (0)

/* These routines take a gadget already looked up, not a form and label. Their int goes back
   unchanged as the export's result through NTV_BRANCH, so it has to be a status the export may
   return; data leaves through the pointer parameters instead. */
int ntvfld_set_text(Gadget *g, int row, const char *text, int select);
int ntvfld_get_text(Gadget *g, int row, int size, char *buffer, int *select, int *visible);
int ntvfld_get_text_length(Gadget *g, int row, int *length);
int ntvfld_set_value(Gadget *g, int row, double value, int select);
int ntvfld_get_value(Gadget *g, int row, double *value, int *select, int *visible);
/* Default texts are addressed by row and column, while the current text above is addressed by row
   alone. */
int ntvfld_set_default_text(Gadget *g, int row, int column, const char *text, int select);
int ntvfld_get_default_text(Gadget *g, int row, int column, int size, char *buffer, int *select);
int ntvfld_get_default_text_length(Gadget *g, int row, int column, int *length);
int ntvfld_set_select(Gadget *g, int row, int flag);
int ntvfld_get_select(Gadget *g, int row, int *flag);
int ntvfld_set_active_row(Gadget *g, int row, int visible);
int ntvfld_get_active_row(Gadget *g, int *row, int *visible);
int ntvfld_set_active_char(Gadget *g, int character, int visible);
int ntvfld_get_active_char(Gadget *g, int *character, int *visible);
int ntvfld_pos_cursor(Gadget *g, int row, int row_pos, int character, int char_pos);
int ntvfld_get_num_rows(Gadget *g, int *count);
int ntvfld_set_num_rows(Gadget *g, int count);
int ntvfld_get_num_vis_rows(Gadget *g, int *count);
int ntvfld_get_num_vis_chars(Gadget *g, int *count);
int ntvfld_set_num_vis_rows(Gadget *g, int count);
int ntvfld_set_num_vis_chars(Gadget *g, int count);
int ntvfld_get_mode(Gadget *g, int column, int *mode);
int ntvfld_set_mode(Gadget *g, int column, int mode);
int ntvfld_get_attr(Gadget *g, int column, int *attr);
int ntvfld_set_attr(Gadget *g, int column, int attr);
int ntvfld_insert_blank_row(Gadget *g, int row);
/* The second number is a count, not a last row. */
int ntvfld_delete_rows(Gadget *g, int first, int count);
int ntvfld_get_row_offset(Gadget *g, int *top);
int ntvfld_get_row_height(Gadget *g, int *height);

/* The list exports on a native field: a combo box's items (the control's
   CB_ messages), its default texts, list size, mode and scroll flags held
   in the record; other kinds answer PN_WRONG_GADGET_TYPE. */
int ntvfld_get_list_num_rows(Gadget *g, int *count);
/* The list routines receive the field's own gadget, not a separate list gadget, so they fit the
   same NTV_BRANCH call as the routines above. */
int ntvfld_set_list_num_rows(Gadget *g, int count);
int ntvfld_get_list_text_length(Gadget *g, int row, int *length);
int ntvfld_get_list_text(Gadget *g, int row, int size, char *buffer, int *select);
int ntvfld_set_list_text(Gadget *g, int row, const char *text, int select);
/* Default texts live in the record and the items in the control, so these three work on a
   different store from the list text routines before them. */
int ntvfld_get_list_default_text_length(Gadget *g, int row, int column, int *length);
int ntvfld_get_list_default_text(Gadget *g, int row, int column, int size, char *buffer, int *select);
int ntvfld_set_list_default_text(Gadget *g, int row, int column, const char *text, int select);
int ntvfld_get_list_select(Gadget *g, int row, int *flag);
int ntvfld_set_list_select(Gadget *g, int row, int flag);
int ntvfld_get_list_mode(Gadget *g, int column, int *mode);
int ntvfld_set_list_mode(Gadget *g, int column, int mode);
int ntvfld_get_list_location(Gadget *g, int *x, int *y);
int ntvfld_set_list_location(Gadget *g, int x, int y);
/* The size is a value held in the record, so it need not match what the control shows on screen. */
int ntvfld_get_list_size(Gadget *g, int *width, int *height);
int ntvfld_set_list_size(Gadget *g, int width, int height);
int ntvfld_get_list_scroll(Gadget *g, int *vertical, int *horizontal);
int ntvfld_set_list_scroll(Gadget *g, int vertical, int horizontal);

#endif
