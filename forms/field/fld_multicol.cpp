/*
 * fld_multicol.cpp - the multi-column field's model: columns made, inserted
 * and deleted, the layout of the view onto a run of columns, the shared
 * scroll bars, rows and selections that follow from one column to all, the
 * scroll link and Return between columns; and its per-type steps.
 */
#include <string.h>

#include "fld_multicol.h"
#include "fld_window.h"
#include "../controls/ctl_rowselect.h"

/* A press on the table's row select control: the row is toggled in every
   pick-mode column, becomes the active row of the columns, and the table
   hears of it through its first column as a field hears of its own. */
int mcf_row_select_press(Gadget *table, int32_t row)
{
    // Picking and notifying can end with the table deleted, so a reference is taken first and
    // looked up again after such calls. The result 0 tells the caller that the table is gone and
    // must not be touched.
    FkGadgetRef ref = fk_gadget_ref(table);
    mcf_row_select_pick(table, row, 1);
    if (!(table = fk_gadget_again(&ref)))
        return 0;
    Gadget *first = fld_column(table, 0);
    // A press below the last row of the first column changes no active row, but the table still
    // exists, so the result is 1.
    if (!first || row < 0 || row >= fld(first)->row_count)
        return 1;
    // Columns may differ in row count: one that does not reach down to this row keeps its active
    // row. Where the active row does move, the old and the new row are both repainted, since the
    // mark leaves one and enters the other.
    for (int i = 0; i < mcf(table)->column_count; i++) {
        Gadget *c = fld_column(table, i);
        if (c && row < fld(c)->row_count && fld(c)->active_row != row) {
            int32_t old = fld(c)->active_row;
            fld(c)->active_row = row;
            if (old >= 0 && old < fld(c)->row_count)
                fld_repaint_row(c, old);
            fld_repaint_row(c, row);
        }
    }
    if (table->form->notification_routine && !(table->attributes & PN_NO_NOTIFY) && !fld_notify(first, -1))
        return 0;
    return fk_gadget_again(&ref) != NULL;
}

/* A linked table follows only the table that moved, never its own link:
   two tables linked to each other would otherwise echo each move. */
static int mcf_following_link;

// Searches by gadget pointer and gives the position in column order, or -1 when c is not a column
// of this table.
int mcf_index_of(Gadget *table, Gadget *c)
{
    MultiColExt *m = mcf(table);
    for (int i = 0; i < m->column_count; i++)
        if (fld_column(table, i) == c)
            return i;
    return -1;
}

// The label of the linked table is kept in two otherwise separate colour fields, the high byte in
// on_colour2 and the low byte in off_colour2. Low bytes of 1 and 44 give 1 * 256 + 44 = 300, and
// the range is 0 to 65535.
int32_t mcf_link_label(const Gadget *g)
{
    return (int32_t)(g->on_colour2 & 0xFF) * 256 + (g->off_colour2 & 0xFF);
}

// Label 0 means no link. A label that leads to no gadget, to the table itself or to a gadget of
// another type also counts as no link, so callers have a single NULL test.
static Gadget *mcf_linked(Gadget *g)
{
    int32_t label = mcf_link_label(g);
    if (!label)
        return NULL;
    Gadget *o = fk_find_gadget(g->form, label);
    return o && o != g && o->type == PN_MULTI_COL ? o : NULL;
}

// Width in pixels from the left to the right edge coordinate: with a text width of 8 and 10
// visible characters it is 8 * 10 + 2 = 82. mcf_width_from_visible and mcf_place_columns must both
// use this value, or the table width and the column count would disagree.
static int mcf_column_width(Gadget *c)
{
    return c->text_width * fld(c)->visible_chars + 2;
}

// The view is the run that starts at first_visible: with first_visible 2 and visible_columns 3 it
// holds columns 2, 3 and 4. The last test is needed because visible_columns is at least 1 even for
// a table without columns.
static int mcf_in_view(Gadget *g, int i)
{
    MultiColExt *m = mcf(g);
    return i >= m->first_visible && i < m->first_visible + m->visible_columns && i < m->column_count;
}

/* ---- Geometry ------------------------------------------------------------------- */

static void mcf_place_bar(Gadget *bar, double xl, double yl, double xh, double yh)
{
    if (!bar)
        return;
    bar->x_low = xl, bar->y_low = yl, bar->x_high = xh, bar->y_high = yh;
    bar->width = xh - xl, bar->height = yh - yl;
    // The high edges belong to the gadget, so the window is one pixel larger than the difference:
    // edges 10 and 20 give 11 pixels.
    if (bar->window && IsWindow(bar->window))
        SetWindowPos(bar->window, NULL, fk_clamp_int(xl), fk_clamp_int(yl), fk_clamp_int(xh - xl) + 1,
                     fk_clamp_int(yh - yl) + 1, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Moves the windows to match the gadget's rectangle and does not change the rectangle itself. The
// row select strip takes the left edge, the window holding the columns takes the rest, and the two
// bars lie just outside the rectangle, below and to the right. Parts that have not been made yet
// are passed over.
void mcf_place(Gadget *g)
{
    MultiColExt *m = mcf(g);
    int x = fk_clamp_int(g->x_low), y = fk_clamp_int(g->y_low);
    int w = fk_clamp_int(fld_w(g)) - MCF_ROW_SELECT_WIDTH + 1, h = fk_clamp_int(fld_h(g)) + 1;
    if (g->window && IsWindow(g->window))
        SetWindowPos(g->window, NULL, x + MCF_ROW_SELECT_WIDTH, y, w > 1 ? w : 1, h > 1 ? h : 1,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    if (m->row_select_window && IsWindow(m->row_select_window)) {
        // The strip is as high as the first column, so that its buttons end with the rows; without
        // a column it takes the table's height. This makes the result depend on a layout having
        // been done before.
        Gadget *first = fld_column(g, 0);
        int rh = first ? fk_clamp_int(fld_h(first)) + 1 : h;
        SetWindowPos(m->row_select_window, NULL, x, y, MCF_ROW_SELECT_WIDTH, rh, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    mcf_place_bar(m->hscroll, g->x_low + MCF_ROW_SELECT_WIDTH, g->y_high + 1, g->x_high,
                  g->y_high + FLD_COMPANION_WIDTH);
    mcf_place_bar(m->vscroll, g->x_high + 1, g->y_low, g->x_high + FLD_COMPANION_WIDTH, g->y_high);
}

// Fits the table's width to the columns now in view, the reverse of mcf_place_columns. Two columns
// of 82 pixels with a gap pixel after each give 83 + 83 - 1 = 165 beside the strip; the layout
// then puts them at 0 to 82 and 83 to 165, so both just fit and visible_columns stays 2.
void mcf_width_from_visible(Gadget *g)
{
    MultiColExt *m = mcf(g);
    double sum = 0;
    for (int i = m->first_visible; i < m->first_visible + m->visible_columns && i < m->column_count; i++) {
        Gadget *c = fld_column(g, i);
        if (c)
            sum += mcf_column_width(c) + 1;
    }
    g->x_high = g->x_low + MCF_ROW_SELECT_WIDTH + sum - 1;
    g->width = fld_w(g);
    mcf_place(g);
}

/* Shows column c when its table is on the screen; 0 when the table went. */
static int mcf_show_column(Gadget *g, Gadget *c)
{
    // The bit is cleared even when the table is not on the screen, so that the column is ready to
    // appear with it later.
    c->attributes &= ~(uint32_t)PN_NOT_DISPLAYED;
    if (!g->displayed_now)
        return 1;
    FkGadgetRef ref = fk_gadget_ref(g);
    fk_gadget_display(c);
    return fk_gadget_again(&ref) != NULL;
}

/* Takes column c off the screen; 0 when the table went.  The focus stays
   where it is: a relayout shows the focused column again at once, and a
   column scrolled out of view must not send the focus to another gadget. */
static int mcf_hide_column(Gadget *g, Gadget *c)
{
    c->attributes |= PN_NOT_DISPLAYED;
    if (!c->displayed_now)
        return 1;
    // The field type's erase step is called directly and not through fk_gadget_erase, so
    // displayed_now has to be cleared by hand. It is cleared before the step runs because the
    // column may be gone afterwards.
    c->displayed_now = 0;
    FkGadgetRef ref = fk_gadget_ref(g);
    fk_type_steps(PN_FIELD)->erase(c);
    return fk_gadget_again(&ref) != NULL;
}

static void mcf_place_columns(Gadget *g);

/* Hiding a focused column's window moves the focus: that move is the
   library's own (no leave notification), and a column still in view gets
   the focus back. */
void mcf_layout(Gadget *g)
{
    HWND focus = GetFocus();
    // The flag may already be set by a caller that is moving the focus itself. Its old state is
    // kept and put back at the end, so that this layout does not end the caller's protection
    // early.
    uint32_t held = mcf(g)->attr_word & MCF_AT_MOVING_FOCUS;
    mcf(g)->attr_word |= MCF_AT_MOVING_FOCUS;
    FkGadgetRef ref = fk_gadget_ref(g);
    mcf_place_columns(g);
    if (!(g = fk_gadget_again(&ref)))
        return;
    // The focus goes back just to a window that sits directly in the table's window and is visible
    // again. If its column was scrolled out of view, the window is hidden and the focus is left
    // where the system put it.
    if (focus && GetFocus() != focus && IsWindow(focus) && IsWindowVisible(focus) && GetParent(focus) == g->window)
        SetFocus(focus);
    if ((g = fk_gadget_again(&ref)) != NULL)
        mcf(g)->attr_word = (mcf(g)->attr_word & ~MCF_AT_MOVING_FOCUS) | held;
}

// Hides the columns, then places them from first_visible rightwards until the window is full, and
// counts the ones that fit into visible_columns. Positions are relative to the table's window, so
// the first visible column starts at 0. It returns early when the table is deleted on the way,
// which the caller has to check through its own reference.
static void mcf_place_columns(Gadget *g)
{
    MultiColExt *m = mcf(g);
    FkGadgetRef ref = fk_gadget_ref(g);
    for (int i = 0; i < m->column_count; i++) {
        Gadget *c = fld_column(g, i);
        if (c && !mcf_hide_column(g, c))
            return;
        m = mcf(g = fk_gadget_again(&ref));
    }
    // After columns were deleted the view may start past the end; it then starts at the last
    // column, or at 0 when there is none.
    if (m->first_visible >= m->column_count)
        m->first_visible = (uint16_t)(m->column_count ? m->column_count - 1 : 0);
    double window_width = fld_w(g) - MCF_ROW_SELECT_WIDTH;
    double right = -1;
    int visible = 0;
    for (int i = m->first_visible; i < m->column_count; i++) {
        Gadget *c = fld_column(g, i);
        if (!c)
            continue;
        // The first column in view is placed however narrow the window is; later ones need space
        // left. With a window width of 200 and columns of 82, the edges are 0 to 82, 83 to 165 and
        // 166 to 248: the third passes 200, stays hidden, and the count is 2.
        if (i > m->first_visible && right >= window_width)
            break;
        // One pixel is left between neighbouring columns, the same gap that mcf_width_from_visible
        // adds.
        c->x_low = i == m->first_visible ? 0 : right + 1;
        c->y_low = 0;
        c->x_high = c->x_low + mcf_column_width(c);
        c->y_high = (double)c->text_height * fld(c)->visible_rows + 2;
        c->width = fld_w(c), c->height = fld_h(c);
        // The edges and the size are set before this step because a field's layout works from
        // them.
        fk_type_steps(PN_FIELD)->layout(c);
        right = c->x_high;
        /* A partly visible column is not shown. */
        if (i > m->first_visible && c->x_high > window_width)
            break;
        visible++;
        if (!mcf_show_column(g, c))
            return;
        m = mcf(g);
    }
    // The count is kept at 1 or more, even without columns, so code that reads it needs no case
    // for an empty view.
    m->visible_columns = (uint16_t)(visible > 0 ? visible : 1);
}

/* ---- Scroll bars --------------------------------------------------------------------- */

static void mcf_scroll_set(Gadget *bar, double view, double high, double value)
{
    // Gives the bar the range 0 to high, with view as the visible share. The value is brought into
    // the range before the comparison below, otherwise a value past the end would look like a
    // change on every call.
    ScrollExt *s = fk_ext<ScrollExt>(bar);
    if (value > high)
        value = high;
    if (value < 0)
        value = 0;
    /* Every column reports its moves here: an unchanged bar is not drawn
       again. */
    if (s->view == view && s->v.low_value == 0 && s->v.high_value == high && bar->value == value)
        return;
    /* Set to -1 first so that the new value is drawn. */
    bar->value = -1.0;
    s->view = view;
    s->v.low_value = 0;
    s->v.high_value = high;
    if (value > high)
        value = high;
    if (value < 0)
        value = 0;
    const FkTypeSteps *steps = fk_type_steps(PN_SCROLL);
    if (steps && steps->set_value)
        steps->set_value(bar, value);
}

// The first column stands for the table, since the columns scroll together. With 40 rows of which
// 10 are visible, the view is 0.25 and the range is 0 to 30, so the highest value shows the last
// 10 rows. When the rows fit, the view is 1 and the range is empty.
void mcf_update_vscroll(Gadget *g)
{
    Gadget *bar = mcf(g)->vscroll;
    Gadget *first = fld_column(g, 0);
    if (!bar)
        return;
    int32_t rows = first ? fld(first)->row_count : 0, vis = first ? fld(first)->visible_rows : 0;
    double view = rows > vis && rows > 0 ? (double)vis / rows : 1.0;
    mcf_scroll_set(bar, view, rows > vis ? rows - vis : 0, first ? fld(first)->top_row : 0);
}

// Counts in whole columns, not pixels: 8 columns with 3 visible give a view of 0.375 and a range
// of 0 to 5. Because it reads visible_columns, it has to follow mcf_layout and not come before it.
void mcf_update_hscroll(Gadget *g)
{
    MultiColExt *m = mcf(g);
    if (!m->hscroll)
        return;
    int n = m->column_count, vis = m->visible_columns;
    double view = vis < n ? (double)vis / n : 1.0;
    mcf_scroll_set(m->hscroll, view, n > vis ? n - vis : 0, m->first_visible);
}

/* Makes the table's own scroll bar (0 vertical, 1 horizontal). */
static int mcf_make_bar(Gadget *g, int horizontal)
{
    MultiColExt *m = mcf(g);
    Gadget **slot = horizontal ? &m->hscroll : &m->vscroll;
    // A bar that exists is kept, so that finishing the table again or setting its attributes again
    // does not make a second one.
    if (*slot)
        return PN_SUCCESS;
    Gadget *bar = fk_gadget_alloc(g->form, PN_SCROLL, fk_next_negative_label(g->form));
    if (!bar)
        return PN_NO_MEMORY;
    if (fk_set_string(&bar->font_name, "PNsym") != PN_SUCCESS) {
        fk_gadget_free(bar);
        return PN_NO_MEMORY;
    }
    // The bar leads back to its table through user_pointer.
    bar->user_pointer = (intptr_t)g;
    bar->erase_colour = g->erase_colour;
    fk_ext<ScrollExt>(bar)->orientation = horizontal ? 1 : 0;
    fk_ext<ScrollExt>(bar)->view = 1.0;
    // The bar starts out hidden and disabled as the table's attribute word says, so that word must
    // be up to date before the bar is made. A disabled table also gives a disabled bar, whatever
    // the bar's own bit says.
    if (!(m->attr_word & (horizontal ? MCF_AT_SHOW_HSCROLL : MCF_AT_SHOW_VSCROLL)))
        bar->attributes |= PN_NOT_DISPLAYED;
    if ((m->attr_word & (horizontal ? MCF_AT_HSCROLL_OFF : MCF_AT_VSCROLL_OFF)) || (g->attributes & PN_NOT_ENABLED))
        bar->attributes |= PN_NOT_ENABLED;
    bar->default_attributes = bar->attributes;
    *slot = bar;
    mcf_place(g);
    return PN_SUCCESS;
}

/* ---- Scroll link ----------------------------------------------------------------------- */

/* The linked table takes this one's first visible column (clamped: at most
   its column count - its visible columns). */
static void mcf_follow_link(Gadget *g, int clamped)
{
    // Nothing is done while another table's move is being followed, which ends a chain of links
    // after one step.
    Gadget *o = mcf_following_link ? NULL : mcf_linked(g);
    if (!o)
        return;
    g->symbol_x_scale = mcf(g)->first_visible;
    MultiColExt *lm = mcf(o);
    int first = mcf(g)->first_visible;
    // For a linked table of 8 columns with 3 visible, the clamped limit is 5, which keeps its view
    // full, while the unclamped limit is 7, so its last column may stand alone. A table with no
    // columns gives a negative limit, which the test below turns into 0.
    int most = clamped ? lm->column_count - lm->visible_columns : lm->column_count - 1;
    if (first > most)
        first = most;
    if (first < 0)
        first = 0;
    mcf_following_link = 1;
    lm->first_visible = (uint16_t)first;
    FkGadgetRef ref = fk_gadget_ref(o);
    mcf_layout(o);
    if ((o = fk_gadget_again(&ref)) != NULL)
        mcf_update_hscroll(o);
    // The flag is library-wide, so it has to be cleared even when the linked table was deleted
    // during its layout; left set, it would stop links between other tables as well.
    mcf_following_link = 0;
}

// Makes column the active one and scrolls so that it stands position columns from the left of the
// view: column 5 at position 2 makes column 3 the first visible. If there are too few columns on
// its left, the view starts at 0, so column 1 at position 2 really stands at 1. Out of range
// arguments are refused before anything is changed.
int mcf_set_active_col(Gadget *g, int column, int position)
{
    MultiColExt *m = mcf(g);
    if (column < 0 || column >= m->column_count || position < 0 || position >= m->column_count)
        return PN_INVALID_VALUE;
    m->active_column = column;
    int first = column - position > 0 ? column - position : 0;
    int changed = first != m->first_visible;
    m->first_visible = (uint16_t)first;
    FkGadgetRef ref = fk_gadget_ref(g);
    if (changed && !mcf_following_link) {
        Gadget *o = mcf_linked(g);
        if (o) {
            g->symbol_x_scale = first;
            mcf_following_link = 1;
            // The linked table gets the same first column, or its last one if it has fewer, and
            // that column also becomes its active one. For a linked table without columns the
            // argument is -1, which the range check refuses.
            mcf_set_active_col(o, first < mcf(o)->column_count ? first : mcf(o)->column_count - 1, 0);
            mcf_following_link = 0;
            if (!(g = fk_gadget_again(&ref)))
                return PN_SUCCESS;
        }
    }
    // The layout is done even when the first column did not change.
    mcf_layout(g);
    if ((g = fk_gadget_again(&ref)) != NULL)
        mcf_update_hscroll(g);
    return PN_SUCCESS;
}

/* ---- Bar input --------------------------------------------------------------------------- */

static int mcf_may_notify(Gadget *g)
{
    return g->form->notification_routine && !(g->attributes & PN_NO_NOTIFY);
}

// Carries a bar's new value to the columns. A vertical move sets the top row of the columns one
// after another, and a horizontal move changes the first visible column and takes the linked table
// along. Notifications go out through the first column and come last, because the program may
// delete the table in answer to them.
void mcf_bar_moved(Gadget *g, Gadget *bar, double v)
{
    MultiColExt *m = mcf(g);
    FkGadgetRef ref = fk_gadget_ref(g);
    if (bar == m->vscroll) {
        for (int i = 0; i < m->column_count; i++) {
            Gadget *c = fld_column(g, i);
            if (!c)
                continue;
            if (c->window && IsWindow(c->window)) {
                fldw_vscroll_to(c, v);
            } else {
                // A column without a window just stores the top row, kept so that the last rows
                // fill the view: with 20 rows and 5 visible, a value of 18 becomes 15. When the
                // rows fit in the view, the top row is 0.
                FieldExt *f = fld(c);
                int32_t most = f->row_count - f->visible_rows, top = fk_clamp_int(v);
                f->top_row = top > most ? (most > 0 ? most : 0) : top < 0 ? 0 : top;
            }
            if (!(g = fk_gadget_again(&ref)))
                return;
            m = mcf(g);
        }
        Gadget *first = fld_column(g, 0);
        // A vertical move is reported just when the table asks for it with PN_SCROLL_NOTIFY; the
        // horizontal -2 below does not need that attribute.
        if (first && mcf_may_notify(g) && (g->attributes & PN_SCROLL_NOTIFY))
            fld_notify(first, -3);
        return;
    }
    if (bar != m->hscroll)
        return;
    // The small addition lets a value slightly under a whole number count as that number: 2.97
    // gives 3, while 2.9 still gives 2.
    int first = (int)(v + 0.05);
    int most = m->column_count - m->visible_columns;
    if (first > most)
        first = most;
    if (first < 0)
        first = 0;
    // Without a change of column the layout and the linked table are left alone, but the -2
    // notification below is still sent.
    if (first != m->first_visible) {
        m->first_visible = (uint16_t)first;
        mcf_layout(g);
        if (!(g = fk_gadget_again(&ref)))
            return;
        mcf_follow_link(g, 1);
        if (!(g = fk_gadget_again(&ref)))
            return;
    }
    Gadget *c0 = fld_column(g, 0);
    if (c0 && mcf_may_notify(g))
        fld_notify(c0, -2);
}

/* ---- Rows and selections in step --------------------------------------------------------- */

void mcf_rows_follow(Gadget *c)
{
    // c has already moved; its active row and top row are copied to the other columns of its
    // table. For a field that is not a column there is nothing to do, so callers need not ask
    // first.
    Gadget *g = fld_table_of(c);
    if (!g)
        return;
    FieldExt *f = fld(c);
    int32_t row = f->active_row, top = f->top_row;
    MultiColExt *m = mcf(g);
    for (int i = 0; i < m->column_count; i++) {
        Gadget *o = fld_column(g, i);
        if (!o || o == c)
            continue;
        FieldExt *of = fld(o);
        // A column that is too short keeps its own active row. It still takes the top row, so that
        // the rows of the table stay level with each other.
        if (row < of->row_count)
            of->active_row = row;
        if (of->top_row != top) {
            of->top_row = top;
            fld_repaint(o);
        }
    }
    mcf_update_vscroll(g);
}

void mcf_spread_selection(Gadget *c, int32_t r, int flag)
{
    // Copies the state of row r from column c to the other pick-mode columns that have such a row.
    // Column c itself is skipped, so the caller has to set its flag. Nothing happens unless the
    // table has MCF_AT_ROW_SELECTION.
    Gadget *g = fld_table_of(c);
    if (!g || !(mcf(g)->attr_word & MCF_AT_ROW_SELECTION))
        return;
    MultiColExt *m = mcf(g);
    for (int i = 0; i < m->column_count; i++) {
        Gadget *o = fld_column(g, i);
        if (!o || o == c || !fld_pick_mode(fld(o)) || r < 0 || r >= fld(o)->row_count)
            continue;
        FieldExt *of = fld(o);
        // A pick-one column can hold one selected row, so the earlier one is cleared and repainted
        // before r takes its place.
        if (flag && of->mode == PN_MODE_PICK_ONE && of->selected_row >= 0 && of->selected_row != r &&
            of->selected_row < of->row_count) {
            of->rows[of->selected_row].select_flag = 0;
            fld_repaint_row(o, of->selected_row);
        }
        // Deselecting r forgets selected_row just when it is r; otherwise it still names another
        // row.
        if (flag)
            of->selected_row = r;
        else if (of->selected_row == r)
            of->selected_row = -1;
        of->rows[r].select_flag = flag ? 1 : 0;
        fld_repaint_row(o, r);
    }
}

int mcf_row_select_pick(Gadget *g, int32_t r, int toggle)
{
    MultiColExt *m = mcf(g);
    Gadget *first = fld_column(g, 0);
    if (!first || r < 0 || r >= fld(first)->row_count)
        return 1;
    // mcf_spread_selection does nothing without the row selection bit, so the bit is switched on
    // for this call. Its former state is put back at the end, as the table may not have the bit
    // itself.
    uint32_t held = m->attr_word & MCF_AT_ROW_SELECTION;
    m->attr_word |= MCF_AT_ROW_SELECTION;
    /* The first pick-mode column decides what a toggle does. */
    int flag = 1;
    for (int i = 0; i < m->column_count; i++) {
        Gadget *c = fld_column(g, i);
        if (c && fld_pick_mode(fld(c)) && r < fld(c)->row_count) {
            // With toggle, a selected row in this column is deselected throughout the table and an
            // unselected one is selected. The other columns take this result instead of turning
            // over their own state, so they end up alike even if they differed before.
            flag = toggle ? !(fld(c)->rows[r].select_flag & 1) : 1;
            mcf_spread_selection(c, r, flag);
            // The spreading left this column out, so the same steps are done for it here.
            FieldExt *f = fld(c);
            if (flag && f->mode == PN_MODE_PICK_ONE && f->selected_row >= 0 && f->selected_row != r &&
                f->selected_row < f->row_count) {
                f->rows[f->selected_row].select_flag = 0;
                fld_repaint_row(c, f->selected_row);
            }
            f->rows[r].select_flag = flag;
            if (flag)
                f->selected_row = r;
            else if (f->selected_row == r)
                f->selected_row = -1;
            fld_repaint_row(c, r);
            // One pick-mode column is enough, because the spreading has already reached the
            // others.
            break;
        }
    }
    m->attr_word = (m->attr_word & ~MCF_AT_ROW_SELECTION) | held;
    return 1;
}

/* ---- Return between columns ----------------------------------------------------------------- */

/* Every column one row down; a row added first to each that is on its last
   row and may grow.  0 when no column could move. */
static int mcf_row_down(Gadget *g)
{
    MultiColExt *m = mcf(g);
    int moved = 0;
    for (int i = 0; i < m->column_count; i++) {
        Gadget *c = fld_column(g, i);
        if (!c)
            continue;
        FieldExt *f = fld(c);
        // A max_rows of 0 sets no limit. A column on its last row that is already at its limit
        // gets no new row and keeps its active row.
        if (f->active_row >= f->row_count - 1 && (f->max_rows == 0 || f->row_count < f->max_rows)) {
            if (fld_resize(c, f->row_count + 1) != PN_SUCCESS)
                continue;
            // Growing the rows may move them in memory, so the extension is read again, and the
            // new row is measured because it has no width yet.
            f = fld(c);
            fld_measure_row(c, f->row_count - 1);
        }
        if (f->active_row + 1 < f->row_count) {
            f->active_row++;
            moved = 1;
        }
        // Even a column that could not go down returns to its first character and scrolls back to
        // its left edge.
        f->active_char = f->column_offset = 0;
        fldw_show_active_row(c);
    }
    return moved;
}

// Return in column c moves on to the next editable column. Past the last column it goes down one
// row and starts again from the left. The search, the scrolling and the focus come in that order,
// and the table is looked up again after the calls that can delete it.
void mcf_return(Gadget *c)
{
    Gadget *g = fld_table_of(c);
    if (!g)
        return;
    FkGadgetRef ref = fk_gadget_ref(g);
    FieldExt *f = fld(c);
    f->active_char = f->column_offset = 0;
    // The row is reported while it is still the active one, before the search can move the columns
    // down.
    if (f->attr_word & FLD_ST_ROW_NOTIFY) {
        if (!fld_notify(c, f->active_row) || !(g = fk_gadget_again(&ref)))
            return;
    }
    MultiColExt *m = mcf(g);
    // The column being left is recorded before the search changes active_column.
    m->column_before_return = m->active_column;
    int n = m->column_count, at = m->active_column;
    int old_first = m->first_visible, found = -1;
    /* At most one pass round the columns and one wrap: a table without an
       editable column stays where it is. */
    for (int step = 0; step <= n && found < 0; step++) {
        // With 3 columns, column 1 active and no other editable, the search looks at 2, wraps to 0
        // with a step down, and ends at 1 again: the same column, one row lower.
        at++;
        if (at >= n) {
            at = 0;
            // A new row is entered from the left, so the view goes back to the first column along
            // with the wrap.
            m->first_visible = 0;
            mcf_row_down(g);
        }
        Gadget *o = fld_column(g, at);
        if (o && fld_edit_mode(fld(o)))
            found = at;
    }
    if (found < 0)
        return;
    m->active_column = found;
    Gadget *target = fld_column(g, found);
    fld(target)->active_char = fld(target)->column_offset = 0;
    if (!mcf_in_view(g, found)) {
        // Scrolls no further than needed: with 6 columns, 3 visible and first_visible 0, reaching
        // column 3 makes first_visible 1, so that columns 1 to 3 show. The limit keeps the view
        // full and also ends the loop.
        int most = n - m->visible_columns;
        if (m->first_visible >= most)
            m->first_visible = 0;
        while (!mcf_in_view(g, found) && m->first_visible < most)
            m->first_visible++;
    }
    // Compared with the value from before the search, so that the wrap back to 0 and the scrolling
    // above count as one move, with one layout and one -2 notification.
    if (m->first_visible != old_first) {
        mcf_layout(g);
        if (!(g = fk_gadget_again(&ref)))
            return;
        // Not clamped here, so the linked table may start at its last column.
        mcf_follow_link(g, 0);
        if (!(g = fk_gadget_again(&ref)))
            return;
        if (fld_column(g, 0) && mcf_may_notify(g)) {
            if (!fld_notify(fld_column(g, 0), -2) || !(g = fk_gadget_again(&ref)))
                return;
        }
    }
    m = mcf(g);
    for (int i = 0; i < m->column_count; i++)
        if (mcf_in_view(g, i))
            fld_repaint(fld_column(g, i));
    mcf_update_vscroll(g);
    mcf_update_hscroll(g);
    target = fld_column(g, m->active_column);
    if (target && target->window && IsWindow(target->window)) {
        // The flag marks the focus change as the library's own move between columns, so that the
        // column being left does not report that the user left it. It must be cleared afterwards,
        // or a real departure would go unreported as well.
        m->attr_word |= MCF_AT_MOVING_FOCUS;
        SetFocus(target->window);
        if ((g = fk_gadget_again(&ref)) != NULL)
            mcf(g)->attr_word &= ~MCF_AT_MOVING_FOCUS;
        else
            return;
        fld_caret(target);
    }
}

/* ---- Columns made, inserted, deleted -------------------------------------------------------- */

/* The members compacted into column order; slots past the columns empty. */
static void mcf_compact(Gadget *g)
{
    // Closes the gaps and keeps the order, which is the column order. Afterwards first_free equals
    // the number of members, and mcf_open_slot relies on that.
    GroupExt *gm = &mcf(g)->columns;
    int to = 0;
    for (int i = 0; i < gm->slot_count; i++)
        if (gm->members[i])
            gm->members[to++] = gm->members[i];
    for (int i = to; i < gm->slot_count; i++)
        gm->members[i] = NULL;
    gm->first_free = (uint16_t)to;
}

/* Room for one more member at index (later members move up). */
static int mcf_open_slot(Gadget *g, int index)
{
    GroupExt *gm = &mcf(g)->columns;
    // Compacting first makes slot numbers and column indexes the same, so index can be used
    // directly below.
    mcf_compact(g);
    int used = gm->first_free;
    if (used >= gm->slot_count) {
        // slot_count is a 16-bit value, so a block of 65504 slots cannot grow by another 32; that
        // case is reported as lack of memory.
        if (gm->slot_count + 32 > 0xFFFF)
            return PN_NO_MEMORY;
        Gadget **bigger = (Gadget **)fk_alloc_array((size_t)gm->slot_count + 32, sizeof(Gadget *));
        if (!bigger)
            return PN_NO_MEMORY;
        if (gm->members)
            memcpy(bigger, gm->members, (size_t)gm->slot_count * sizeof(Gadget *));
        fk_free(gm->members);
        gm->members = bigger;
        gm->slot_count = (uint16_t)(gm->slot_count + 32);
    }
    // With 3 members and index 1, members 1 and 2 move to slots 2 and 3 and slot 1 is free. index
    // may be at most the number of members; at that value nothing moves. first_free is left for
    // mcf_adopt to raise once the slot is filled.
    memmove(gm->members + index + 1, gm->members + index, (size_t)(used - index) * sizeof(Gadget *));
    gm->members[index] = NULL;
    return PN_SUCCESS;
}

/* A new column gadget of table g, not yet a member. */
static Gadget *mcf_new_column(Gadget *g, int mode)
{
    // The column takes the table's font, point size and colours and a negative label of its own.
    // It belongs to the caller until mcf_adopt takes it over.
    Gadget *c = fk_gadget_alloc(g->form, PN_FIELD, fk_next_negative_label(g->form));
    if (!c)
        return NULL;
    if (fk_set_string(&c->font_name, g->font_name) != PN_SUCCESS) {
        fk_gadget_free(c);
        return NULL;
    }
    c->off_colour = g->off_colour;
    c->on_colour = g->on_colour;
    c->erase_colour = g->erase_colour;
    c->point_size = g->point_size;
    FieldExt *f = fld(c);
    f->attr_word = FLD_ST_IS_COLUMN;
    f->mode = (int16_t)mode;
    // -1 stands for no selected row; 0 would name the first row.
    f->selected_row = -1;
    return c;
}

/* Makes c the member at index and activates it; PN_NO_MEMORY. */
static int mcf_adopt(Gadget *g, Gadget *c, int index)
{
    // From here on the column is no longer the caller's, even on failure, when it is freed here.
    if (mcf_open_slot(g, index) != PN_SUCCESS) {
        fk_gadget_free(c);
        return PN_NO_MEMORY;
    }
    GroupExt *gm = &mcf(g)->columns;
    gm->members[index] = c;
    gm->first_free = (uint16_t)(gm->first_free + 1);
    c->group = g;
    mcf(g)->column_count++;
    // The columns' windows are children of the table's window, so that window has to exist before
    // the column is finished.
    mcf_make_window(g);
    return fk_gadget_refinish(c);
}

// Form and label are copied first because they are needed after the gadget has been freed. The
// table's column_count is not touched here: callers lower it themselves and close the gap with
// mcf_compact.
static void mcf_free_column(Gadget *c)
{
    Form *form = c->form;
    int32_t label = c->label;
    fk_gadget_forget(c);
    fk_group_remove(c);
    fk_gadget_free(c);
    fk_release_label(form, label);
}

/* After columns came or went: lay the table out again, fit its height,
   place and update the bars, and show it again when it was shown. */
static void mcf_refit(FkGadgetRef &ref, int shown)
{
    // The order matters: the layout gives the columns their sizes, the table's height comes from
    // the first column, the bars are placed along the resulting edges, and their ranges need the
    // new count of visible columns.
    Gadget *g = fk_gadget_again(&ref);
    if (!g)
        return;
    mcf_layout(g);
    if (!(g = fk_gadget_again(&ref)))
        return;
    fld_table_height(g);
    mcf_place(g);
    mcf_update_hscroll(g);
    mcf_update_vscroll(g);
    if (shown)
        fk_gadget_display(g);
}

// Brings the table to n columns by adding or removing at the right end, with n held to 0 to 65535.
// A shown table is erased first and displayed again at the end. When memory runs out, the columns
// made so far are kept and laid out, and the status tells of the failure.
int mcf_set_num_cols(Gadget *g, int n)
{
    if (n < 0)
        n = 0;
    if (n > 0xFFFF)
        n = 0xFFFF;
    MultiColExt *m = mcf(g);
    FkGadgetRef ref = fk_gadget_ref(g);
    int status = PN_SUCCESS;
    int shown = g->displayed_now;
    if (shown) {
        fk_gadget_erase(g);
        if (!(g = fk_gadget_again(&ref)))
            return PN_SUCCESS;
        m = mcf(g);
    }
    while (m->column_count > n) {
        Gadget *c = fld_column(g, m->column_count - 1);
        m->column_count--;
        if (c)
            mcf_free_column(c);
    }
    while (m->column_count < n) {
        Gadget *c = mcf_new_column(g, PN_MODE_TAIL_EDIT);
        if (!c) {
            status = PN_NO_MEMORY;
            break;
        }
        c->x_low = g->x_low + 8, c->y_low = g->y_low + 2;
        c->x_high = g->x_high - 2, c->y_high = g->y_high - 2;
        if (m->attr_word & MCF_AT_VSCROLL)
            fld(c)->attr_word |= FLD_ST_VSCROLL;
        // mcf_adopt raises column_count, which is what moves this loop on.
        status = mcf_adopt(g, c, m->column_count);
        if (!(g = fk_gadget_again(&ref)))
            return status;
        m = mcf(g);
        if (status != PN_SUCCESS)
            break;
    }
    mcf_compact(g);
    // The active column may have been among those removed; the last remaining one then takes over,
    // or 0 for an empty table.
    if (m->active_column >= m->column_count)
        m->active_column = m->column_count ? m->column_count - 1 : 0;
    mcf_refit(ref, shown);
    return status;
}

// The new column goes in front of the one now at index, and an index equal to column_count appends
// it. Its row count, visible rows and point size come from a neighbour, so that its rows stand
// level with the rest.
int mcf_insert_col(Gadget *g, int index, int chars, int mode, int type)
{
    MultiColExt *m = mcf(g);
    if (index < 0 || index > m->column_count)
        return PN_INVALID_COLUMN;
    Gadget *before = index > 0 ? fld_column(g, index - 1) : NULL;
    Gadget *after = fld_column(g, index);
    // The neighbour is the column that will follow the new one, or the last column when appending.
    // In an empty table there is none, and the column keeps its defaults.
    Gadget *neighbour = index == m->column_count ? before : after;
    Gadget *c = mcf_new_column(g, mode);
    if (!c)
        return PN_NO_MEMORY;
    c->x_low = 0, c->y_low = 0;
    c->x_high = fld_w(g), c->y_high = fld_h(g);
    if (neighbour)
        c->point_size = neighbour->point_size;
    FieldExt *f = fld(c);
    f->attr_word |= FLD_ST_VSCROLL | FLD_ST_HSCROLL;
    f->field_type = (int16_t)type;
    FkGadgetRef ref = fk_gadget_ref(g);
    int shown = g->displayed_now;
    int status = mcf_adopt(g, c, index);
    if (!(g = fk_gadget_again(&ref)))
        return status;
    m = mcf(g);
    c = fld_column(g, index);
    if (!c)
        return status == PN_SUCCESS ? PN_NO_MEMORY : status;
    f = fld(c);
    if (neighbour) {
        FieldExt *nf = fld(neighbour);
        f->visible_rows = nf->visible_rows;
        if (neighbour == after)
            c->text_width = neighbour->text_width;
        fld_resize(c, nf->row_count);
        f = fld(c);
        // With a vertical scroll bar the rows may grow without limit, which 0 stands for; without
        // one they are limited to those in view, since further rows could not be reached.
        if (m->attr_word & MCF_AT_VSCROLL) {
            f->max_rows = 0;
            c->text_width = neighbour->text_width;
        } else {
            f->max_rows = f->visible_rows;
        }
    }
    // Set after the column was adopted; the layout in mcf_refit then gives the column its width
    // from this count. A count of 0 or less becomes 1.
    f->visible_chars = chars > 0 ? chars : 1;
    f->max_chars = 0;
    // An insertion left of the view moves the view along, so that the same columns stay visible.
    // Inserting exactly at first_visible leaves it alone, and the new column becomes the first one
    // shown.
    if (index < m->first_visible)
        m->first_visible++;
    if (shown) {
        fk_gadget_erase(g);
        if (!(g = fk_gadget_again(&ref)))
            return status;
    }
    mcf_refit(ref, shown);
    return status;
}

int mcf_delete_col(Gadget *g, int column)
{
    MultiColExt *m = mcf(g);
    Gadget *c = fld_column(g, column);
    if (!c)
        return PN_INVALID_COLUMN;
    FkGadgetRef ref = fk_gadget_ref(g);
    int shown = g->displayed_now;
    if (shown) {
        fk_gadget_erase(g);
        if (!(g = fk_gadget_again(&ref)))
            return PN_SUCCESS;
        m = mcf(g);
        // Erasing can let other code run, so the column is looked up again and not just the table.
        if (!(c = fld_column(g, column)))
            return PN_SUCCESS;
    }
    mcf_free_column(c);
    mcf_compact(g);
    m->column_count--;
    // The view moves left when the deleted column was before it, or when it would now reach past
    // the end. With 5 columns, first_visible 3 and 2 visible, deleting column 4 leaves 4 columns;
    // 3 + 2 is more than 4, so the view starts at 2.
    if (m->first_visible > 0 &&
        (column < m->first_visible || m->first_visible + m->visible_columns > m->column_count))
        m->first_visible--;
    if (m->active_column >= m->column_count)
        m->active_column = m->column_count ? m->column_count - 1 : 0;
    mcf_layout(g);
    if (!(g = fk_gadget_again(&ref)))
        return PN_SUCCESS;
    mcf_update_hscroll(g);
    if (shown)
        fk_gadget_display(g);
    return PN_SUCCESS;
}

/* ---- Attributes ----------------------------------------------------------------------------- */

static void mcf_set_bar_bits(Gadget *g, int horizontal, uint32_t bits)
{
    // Brings one bar in line with bits: it is deleted without the have bit, and otherwise made if
    // needed, enabled or disabled, and shown or hidden. The show and off bits are read from
    // attr_word and not from bits, so mcf_set_attr has to store them first.
    MultiColExt *m = mcf(g);
    uint32_t have = horizontal ? MCF_AT_HSCROLL : MCF_AT_VSCROLL;
    uint32_t show = horizontal ? MCF_AT_SHOW_HSCROLL : MCF_AT_SHOW_VSCROLL;
    uint32_t off = horizontal ? MCF_AT_HSCROLL_OFF : MCF_AT_VSCROLL_OFF;
    Gadget **slot = horizontal ? &m->hscroll : &m->vscroll;
    if (!(bits & have)) {
        m->attr_word &= ~have;
        if (*slot) {
            // The slot is emptied before the bar is freed, so that the table holds no pointer to
            // it while it goes away.
            Gadget *bar = *slot;
            *slot = NULL;
            fk_gadget_free(bar);
        }
        if (!horizontal)
            for (int i = 0; i < m->column_count; i++)
                if (Gadget *c = fld_column(g, i))
                    fld(c)->attr_word &= ~FLD_ST_VSCROLL;
        return;
    }
    m->attr_word |= have;
    if (mcf_make_bar(g, horizontal) != PN_SUCCESS)
        return;
    Gadget *bar = *slot;
    // The columns carry the vertical scrolling bit too, and it has to change together with the
    // table's.
    if (!horizontal)
        for (int i = 0; i < m->column_count; i++)
            if (Gadget *c = fld_column(g, i))
                fld(c)->attr_word |= FLD_ST_VSCROLL;
    if (m->attr_word & off)
        bar->attributes |= PN_NOT_ENABLED;
    else
        bar->attributes &= ~(uint32_t)PN_NOT_ENABLED;
    // Range and value are set before the bar is shown below, so that it does not appear with old
    // ones.
    if (horizontal)
        mcf_update_hscroll(g);
    else
        mcf_update_vscroll(g);
    // On a displayable table the bar's screen state is changed at once, and a bar that stays
    // visible is redrawn to show a changed enabled state. On a hidden table just the attribute is
    // set, ready for when the table is displayed.
    if (!(g->attributes & PN_NOT_DISPLAYED)) {
        if ((m->attr_word & show) && !bar->displayed_now) {
            bar->attributes &= ~(uint32_t)PN_NOT_DISPLAYED;
            fk_gadget_display(bar);
        } else if (!(m->attr_word & show) && bar->displayed_now) {
            fk_gadget_erase(bar);
        } else if (bar->displayed_now) {
            fk_gadget_redraw(bar);
        }
    } else if (!(m->attr_word & show)) {
        bar->attributes |= PN_NOT_DISPLAYED;
    } else {
        bar->attributes &= ~(uint32_t)PN_NOT_DISPLAYED;
    }
}

void mcf_set_attr(Gadget *g, uint32_t bits)
{
    MultiColExt *m = mcf(g);
    uint32_t copied = MCF_AT_SHOW_VSCROLL | MCF_AT_SHOW_HSCROLL | MCF_AT_VSCROLL_OFF | MCF_AT_HSCROLL_OFF |
                      MCF_AT_ROW_SELECTION | MCF_AT_NO_ROW_SELECT;
    // The two bits that say whether a bar exists are not copied here, since mcf_set_bar_bits
    // changes them together with the bars themselves. The copied bits must be in place before it
    // runs.
    m->attr_word = (m->attr_word & ~copied) | (bits & copied);
    if ((bits & MCF_AT_NO_ROW_SELECT) && m->row_select_window) {
        if (IsWindow(m->row_select_window))
            DestroyWindow(m->row_select_window);
        m->row_select_window = NULL;
    }
    FkGadgetRef ref = fk_gadget_ref(g);
    mcf_set_bar_bits(g, 0, bits);
    if (!(g = fk_gadget_again(&ref)))
        return;
    mcf_set_bar_bits(g, 1, bits);
    if (!(g = fk_gadget_again(&ref)))
        return;
    m = mcf(g);
    // The strip is made when it is wanted and missing, and it is shown here because a table
    // already on the screen will not be drawn again for it.
    if (!(m->attr_word & MCF_AT_NO_ROW_SELECT) && !m->row_select_window) {
        m->row_select_window = rsel_make(g);
        mcf_place(g);
        if (g->displayed_now && m->row_select_window)
            ShowWindow(m->row_select_window, SW_SHOWNA);
    }
}

/* ---- Per-type steps ---------------------------------------------------------------------- */

int mcf_finish(Gadget *g)
{
    FkGadgetRef ref = fk_gadget_ref(g);
    int status = mcf_make_window(g);
    MultiColExt *m = mcf(g);
    /* A form being read keeps the geometry its file gives: the reader has
       finished the columns, and the writer stored them laid out. */
    int loading = !fk_registry_contains(g->form);
    for (int i = 0; i < m->column_count && !loading; i++) {
        Gadget *c = fld_column(g, i);
        if (!c)
            continue;
        fld(c)->attr_word |= FLD_ST_IS_COLUMN;
        // A column that fails does not stop the others; the last failure is the status returned.
        int s = fk_gadget_refinish(c);
        if (!(g = fk_gadget_again(&ref)))
            return s;
        m = mcf(g);
        if (s != PN_SUCCESS)
            status = s;
    }
    if (m->active_column >= m->column_count)
        m->active_column = 0;
    if (!loading) {
        // A stored count of visible columns decides the table's width, and the layout then
        // confirms it. With a count of 0 it is the other way round: the width stays and the layout
        // finds the count.
        if (m->visible_columns)
            mcf_width_from_visible(g);
        mcf_layout(g);
        if (!(g = fk_gadget_again(&ref)))
            return status;
        m = mcf(g);
    }
    // h is 0 for the vertical and 1 for the horizontal bar. The bars come after the layout because
    // their edges and ranges depend on it.
    for (int h = 0; h < 2; h++)
        if (m->attr_word & (h ? MCF_AT_HSCROLL : MCF_AT_VSCROLL)) {
            if (mcf_make_bar(g, h) != PN_SUCCESS)
                status = PN_NO_MEMORY;
            Gadget *bar = h ? m->hscroll : m->vscroll;
            if (bar)
                fk_gadget_refinish(bar);
        }
    mcf_update_vscroll(g);
    mcf_update_hscroll(g);
    if (!(m->attr_word & MCF_AT_NO_ROW_SELECT) && !m->row_select_window)
        m->row_select_window = rsel_make(g);
    Gadget *first = fld_column(g, 0);
    if (first && !loading) {
        // This call names the table by form and label, so it is left out while the form is not yet
        // registered.
        PNfld_set_num_vis_rows(g->form, g->label, fld(first)->visible_rows);
        if (!(g = fk_gadget_again(&ref)))
            return status;
    }
    mcf_place(g);
    return status;
}

// Puts the table on the screen: its window and the strip first, then the bars that are to be
// shown, then the columns. The window is made here if it is missing, since the columns appear
// inside it.
void mcf_draw(Gadget *g)
{
    mcf_make_window(g);
    mcf_place(g);
    MultiColExt *m = mcf(g);
    if (g->window && IsWindow(g->window))
        ShowWindow(g->window, SW_SHOWNA);
    if (m->row_select_window && IsWindow(m->row_select_window))
        ShowWindow(m->row_select_window, SW_SHOWNA);
    FkGadgetRef ref = fk_gadget_ref(g);
    for (int h = 0; h < 2; h++) {
        Gadget *bar = h ? m->hscroll : m->vscroll;
        if (!bar || !(m->attr_word & (h ? MCF_AT_SHOW_HSCROLL : MCF_AT_SHOW_VSCROLL)))
            continue;
        // The bar is brought up to date before it appears, because rows or columns may have
        // changed while it was hidden.
        if (h)
            mcf_update_hscroll(g);
        else
            mcf_update_vscroll(g);
        bar->attributes &= ~(uint32_t)PN_NOT_DISPLAYED;
        fk_gadget_display(bar);
        if (!(g = fk_gadget_again(&ref)))
            return;
        m = mcf(g);
    }
    /* Only the columns in the view are shown. */
    for (int i = 0; i < m->column_count; i++) {
        Gadget *c = fld_column(g, i);
        if (!c)
            continue;
        // Columns outside the view are marked as not displayed as well, so that they do not appear
        // when the table's window is shown.
        if (mcf_in_view(g, i) ? !mcf_show_column(g, c) : !mcf_hide_column(g, c))
            return;
        m = mcf(g);
    }
}

// Hiding the table's window takes the columns' windows off the screen too, as they are its
// children. The bars lie outside that window and are erased one by one.
void mcf_erase(Gadget *g)
{
    if (g->window && IsWindow(g->window))
        ShowWindow(g->window, SW_HIDE);
    MultiColExt *m = mcf(g);
    if (m->row_select_window && IsWindow(m->row_select_window))
        ShowWindow(m->row_select_window, SW_HIDE);
    FkGadgetRef ref = fk_gadget_ref(g);
    for (int h = 0; h < 2; h++) {
        Gadget *bar = h ? m->hscroll : m->vscroll;
        if (bar && bar->displayed_now) {
            fk_gadget_erase(bar);
            if (!(g = fk_gadget_again(&ref)))
                return;
            m = mcf(g);
        }
    }
}

// Scales the columns and bars first, then lets the visible rows settle the height, and lays the
// columns out last, since their scaled positions are replaced by the layout.
void mcf_scale(Gadget *g, double fx, double fy)
{
    MultiColExt *m = mcf(g);
    for (int i = 0; i < m->column_count; i++)
        if (Gadget *c = fld_column(g, i))
            fk_gadget_scale(c, fx, fy);
    Gadget *bars[2] = {m->vscroll, m->hscroll};
    for (Gadget *b : bars)
        if (b)
            fk_gadget_scale(b, fx, fy);
    mcf_update_vscroll(g);
    mcf_update_hscroll(g);
    Gadget *first = fld_column(g, 0);
    if (first && fk_registry_contains(g->form)) {
        FkGadgetRef ref = fk_gadget_ref(g);
        PNfld_set_num_vis_rows(g->form, g->label, fld(first)->visible_rows);
        if (!(g = fk_gadget_again(&ref)))
            return;
    }
    mcf_layout(g);
    mcf_place(g);
}

void mcf_relayout(Gadget *g)
{
    FkGadgetRef ref = fk_gadget_ref(g);
    // The table's window gets its new size before the columns are laid out in it. The second
    // placing below is needed because the strip's height follows the first column, which the
    // layout may have changed.
    mcf_place(g);
    mcf_layout(g);
    if (!(g = fk_gadget_again(&ref)))
        return;
    mcf_place(g);
    mcf_update_hscroll(g);
    mcf_update_vscroll(g);
}

/* Hilite, unhilite, disable, enable (the bit is already set or cleared on
   the table).  A shown table passes the whole operation to every column and
   to its shown bars; a hidden one only sets the bit: on the columns in the
   view for hilite, on every column for the enabled state, and on both
   bars. */
void mcf_own_state(Gadget *g, uint32_t bit)
{
    int on = (g->attributes & bit) != 0;
    FkGadgetRef ref = fk_gadget_ref(g);
    if (g->attributes & PN_NOT_DISPLAYED) {
        MultiColExt *m = mcf(g);
        auto set = [bit, on](Gadget *x) {
            if (on)
                x->attributes |= bit;
            else
                x->attributes &= ~bit;
        };
        for (int i = 0; i < m->column_count; i++) {
            Gadget *c = fld_column(g, i);
            if (c && (bit != PN_HILITED || mcf_in_view(g, i)))
                set(c);
        }
        if (m->vscroll)
            set(m->vscroll);
        if (m->hscroll)
            set(m->hscroll);
        return;
    }
    for (int i = 0;; i++) {
        // The extension and the column count are read again on each pass, because the operation on
        // a column may run code that changes the table.
        MultiColExt *m = mcf(g);
        if (i >= m->column_count)
            break;
        if (Gadget *c = fld_column(g, i))
            fk_gadget_change_bit(c, bit, on);
        if (!(g = fk_gadget_again(&ref)))
            return;
    }
    for (int h = 0; h < 2; h++) {
        MultiColExt *m = mcf(g);
        Gadget *bar = h ? m->hscroll : m->vscroll;
        // A bar that is not to be shown is left out here, so its bit stays as it was.
        if (bar && (m->attr_word & (h ? MCF_AT_SHOW_HSCROLL : MCF_AT_SHOW_VSCROLL)))
            fk_gadget_change_bit(bar, bit, on);
        if (!(g = fk_gadget_again(&ref)))
            return;
    }
    /* The row select buttons show whether the table is enabled. */
    HWND strip = mcf(g)->row_select_window;
    // The strip is a window of its own that the operations above do not repaint; UpdateWindow
    // makes it paint now instead of when the message queue is next idle.
    if (bit == PN_NOT_ENABLED && g->displayed_now && strip && IsWindow(strip)) {
        InvalidateRect(strip, NULL, FALSE);
        UpdateWindow(strip);
    }
}
