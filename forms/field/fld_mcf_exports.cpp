/*
 * fld_mcf_exports.cpp - the PNmcf_ exports of the multi-column field.  Each
 * checks its handles first; the work is fld_multicol.cpp's.
 */
#include "fld_multicol.h"
#include "fld_window.h"

/* Declares g, the multi-column field (form, label), or returns the status
   of a bad handle, label or type. */
#define MCF_TABLE(form, label, g)                  \
    FK_GADGET(form, label, g);                     \
    do {                                           \
        if (g->type != PN_MULTI_COL)               \
            return PN_WRONG_GADGET_TYPE;           \
    } while (0)

/* Declares c, column n of the multi-column field g. */
#define MCF_COLUMN(g, n, c)                        \
    Gadget *c = fld_column(g, n);                  \
    do {                                           \
        if (!c)                                    \
            return PN_INVALID_COLUMN;              \
    } while (0)

// The handle, label and type checks in MCF_TABLE run before the pointer check, so a wrong gadget
// is reported even when count is NULL. The other getters here keep that order.
extern "C" int PNmcf_get_num_cols(Form *form, int label, int *count)
{
    MCF_TABLE(form, label, g);
    if (!count)
        return PN_INVALID_VALUE;
    *count = mcf(g)->column_count;
    return PN_SUCCESS;
}

extern "C" int PNmcf_set_num_cols(Form *form, int label, int count)
{
    MCF_TABLE(form, label, g);
    return mcf_set_num_cols(g, count);
}

extern "C" int PNmcf_get_num_vis_cols(Form *form, int label, int *count)
{
    MCF_TABLE(form, label, g);
    if (!count)
        return PN_INVALID_VALUE;
    *count = mcf(g)->visible_columns;
    return PN_SUCCESS;
}

// Sets the count and derives the table's size from it before the columns are laid out. The scroll
// bar comes last because it depends on the finished layout.
extern "C" int PNmcf_set_num_vis_cols(Form *form, int label, int count)
{
    MCF_TABLE(form, label, g);
    // The member is 16 bits wide, so the count is limited before the cast: 0 or -3 becomes 1, and
    // 70000 becomes 65535 instead of wrapping to 4464.
    mcf(g)->visible_columns = (uint16_t)(count <= 0 ? 1 : count > 0xFFFF ? 0xFFFF : count);
    mcf_width_from_visible(g);
    // The gadget is looked up again after mcf_layout, and g must not be used if that gives NULL.
    // The call still succeeds then, with placing and scroll bar update left out.
    FkGadgetRef ref = fk_gadget_ref(g);
    mcf_layout(g);
    if ((g = fk_gadget_again(&ref)) != NULL) {
        mcf_place(g);
        mcf_update_hscroll(g);
    }
    return PN_SUCCESS;
}

// Reports the active column and its place counted from the first visible one. While
// MCF_AT_PREVIOUS_NOTIFY is set, the column that was active before is reported instead.
extern "C" int PNmcf_get_active_col(Form *form, int label, int *column, int *position)
{
    MCF_TABLE(form, label, g);
    if (!column || !position)
        return PN_INVALID_VALUE;
    MultiColExt *m = mcf(g);
    int c = (m->attr_word & MCF_AT_PREVIOUS_NOTIFY) ? m->previous_active_column : m->active_column;
    int at = c - m->first_visible;
    // A column outside the view is answered with the first visible one at position 0. With
    // first_visible 2 and 3 visible columns, column 4 gives position 2, while column 5 would give
    // 3 and so yields column 2, position 0.
    if (at < 0 || at >= m->visible_columns) {
        c = m->first_visible;
        at = 0;
    }
    *column = c;
    *position = at;
    return PN_SUCCESS;
}

extern "C" int PNmcf_set_active_col(Form *form, int label, int column, int position)
{
    MCF_TABLE(form, label, g);
    return mcf_set_active_col(g, column, position);
}

extern "C" int PNmcf_get_view_data(Form *form, int label, int *first, int *visible)
{
    MCF_TABLE(form, label, g);
    if (!first || !visible)
        return PN_INVALID_VALUE;
    *first = mcf(g)->first_visible;
    *visible = mcf(g)->visible_columns;
    return PN_SUCCESS;
}

extern "C" int PNmcf_get_col_size(Form *form, int label, int column, int *width, int *height)
{
    MCF_TABLE(form, label, g);
    MCF_COLUMN(g, column, c);
    if (!width || !height)
        return PN_INVALID_VALUE;
    *width = fk_clamp_int(fld_w(c));
    *height = fk_clamp_int(fld_h(c));
    return PN_SUCCESS;
}

// The column keeps its low corner and its high edges move. Width and height are then taken from
// the edges through fld_w and fld_h, so both forms of the size agree.
extern "C" int PNmcf_set_col_size(Form *form, int label, int column, int width, int height)
{
    MCF_TABLE(form, label, g);
    MCF_COLUMN(g, column, c);
    c->x_high = c->x_low + width;
    c->y_high = c->y_low + height;
    c->width = fld_w(c), c->height = fld_h(c);
    // Visible rows and characters are counted in units of the measured text, so they wait until
    // the column has a text height; fld_layout measures it and counts them itself.
    if (c->text_height > 0)
        fld_visible_from_size(c);
    return PN_SUCCESS;
}

extern "C" int PNmcf_get_justification(Form *form, int label, int column, int *value)
{
    MCF_TABLE(form, label, g);
    MCF_COLUMN(g, column, c);
    if (!value)
        return PN_INVALID_VALUE;
    *value = c->justification;
    return PN_SUCCESS;
}

// Rows already stored keep their blanks. The value, kept in one byte, is used when fld_justify
// next pads a row, and that acts on 1 and 2.
extern "C" int PNmcf_set_justification(Form *form, int label, int column, int value)
{
    MCF_TABLE(form, label, g);
    MCF_COLUMN(g, column, c);
    c->justification = (uint8_t)value;
    return PN_SUCCESS;
}

extern "C" int PNmcf_get_low_value(Form *form, int label, int column, double *value)
{
    MCF_TABLE(form, label, g);
    MCF_COLUMN(g, column, c);
    if (!value)
        return PN_INVALID_VALUE;
    *value = fld(c)->low_value;
    return PN_SUCCESS;
}

// fld_validate tests the range when the low and high values differ and the field has no verify
// routine, so setting both to the same number turns the test off.
extern "C" int PNmcf_set_low_value(Form *form, int label, int column, double value)
{
    MCF_TABLE(form, label, g);
    MCF_COLUMN(g, column, c);
    fld(c)->low_value = value;
    return PN_SUCCESS;
}

extern "C" int PNmcf_get_high_value(Form *form, int label, int column, double *value)
{
    MCF_TABLE(form, label, g);
    MCF_COLUMN(g, column, c);
    if (!value)
        return PN_INVALID_VALUE;
    *value = fld(c)->high_value;
    return PN_SUCCESS;
}

extern "C" int PNmcf_set_high_value(Form *form, int label, int column, double value)
{
    MCF_TABLE(form, label, g);
    MCF_COLUMN(g, column, c);
    fld(c)->high_value = value;
    return PN_SUCCESS;
}

extern "C" int PNmcf_get_attr(Form *form, int label, int *bits)
{
    MCF_TABLE(form, label, g);
    if (!bits)
        return PN_INVALID_VALUE;
    *bits = (int)(mcf(g)->attr_word & MCF_AT_API_MASK);
    return PN_SUCCESS;
}

extern "C" int PNmcf_set_attr(Form *form, int label, int bits)
{
    MCF_TABLE(form, label, g);
    mcf_set_attr(g, (uint32_t)bits & MCF_AT_API_MASK);
    return PN_SUCCESS;
}

// Column 0 answers for the whole row, because PNmcf_set_select writes the flag into each column
// that has the row. A bad row clears *flag as well as returning PN_INVALID_ROW.
extern "C" int PNmcf_get_select(Form *form, int label, int row, int *flag)
{
    MCF_TABLE(form, label, g);
    if (!flag)
        return PN_INVALID_VALUE;
    Gadget *first = fld_column(g, 0);
    if (!first || row < 0 || row >= fld(first)->row_count) {
        *flag = 0;
        return PN_INVALID_ROW;
    }
    *flag = fld(first)->rows[row].select_flag;
    return PN_SUCCESS;
}

// Column 0 decides whether the row exists; shorter columns are passed over. Each column keeps its
// own selected_row, so the rule of one selected row is applied column by column.
extern "C" int PNmcf_set_select(Form *form, int label, int row, int flag)
{
    MCF_TABLE(form, label, g);
    Gadget *first = fld_column(g, 0);
    if (!first || row < 0 || row >= fld(first)->row_count)
        return PN_INVALID_ROW;
    MultiColExt *m = mcf(g);
    for (int i = 0; i < m->column_count; i++) {
        Gadget *c = fld_column(g, i);
        if (!c || row >= fld(c)->row_count)
            continue;
        FieldExt *f = fld(c);
        // With row 3 selected, selecting row 5 clears and repaints row 3 before selected_row
        // becomes 5. Deselecting row 5 afterwards sets selected_row to -1, while deselecting
        // another row leaves it alone.
        if (f->mode == PN_MODE_PICK_ONE && f->selected_row >= 0) {
            // selected_row is compared with row_count before it is used as an index, because
            // fld_resize can drop rows without changing selected_row.
            if (flag && f->selected_row != row && f->selected_row < f->row_count) {
                f->rows[f->selected_row].select_flag = 0;
                fld_repaint_row(c, f->selected_row);
            } else if (!flag && f->selected_row == row) {
                f->selected_row = -1;
            }
        }
        f->rows[row].select_flag = flag;
        if (flag)
            f->selected_row = row;
        fld_repaint_row(c, row);
    }
    return PN_SUCCESS;
}

extern "C" int PNmcf_insert_col(Form *form, int label, int index, int chars, int mode, int type)
{
    MCF_TABLE(form, label, g);
    return mcf_insert_col(g, index, chars, mode, type);
}

extern "C" int PNmcf_delete_col(Form *form, int label, int column)
{
    MCF_TABLE(form, label, g);
    return mcf_delete_col(g, column);
}

extern "C" int PNmcf_get_scroll_link(Form *form, int label, int *link)
{
    MCF_TABLE(form, label, g);
    if (!link)
        return PN_INVALID_VALUE;
    *link = mcf_link_label(g);
    return PN_SUCCESS;
}

// The linked gadget must exist in the same form and be a multi-column field too. Nothing is stored
// until these checks have passed.
extern "C" int PNmcf_set_scroll_link(Form *form, int label, int link)
{
    MCF_TABLE(form, label, g);
    /* The link is kept in two bytes: a larger label would name another
       gadget when read back. */
    if (link < 0 || link > 0xFFFF)
        return PN_INVALID_VALUE;
    Gadget *o = fk_find_gadget(form, link);
    if (!o)
        return PN_NO_SUCH_GADGET;
    if (o->type != PN_MULTI_COL)
        return PN_WRONG_GADGET_TYPE;
    // Two colour members hold the label, low byte first: link 300 is stored as 44 and 1, since 1 *
    // 256 + 44 = 300. They must not be used as colours for a multi-column field.
    g->off_colour2 = link & 0xFF;
    g->on_colour2 = (link >> 8) & 0xFF;
    // Keeps the first visible column as it is at the moment of linking.
    g->symbol_x_scale = mcf(g)->first_visible;
    return PN_SUCCESS;
}
