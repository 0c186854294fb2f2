// mcf_test.cpp - the multi-column field: its columns' layout and the view
// scrolled sideways, rows that scroll together, linked tables, Return
// between columns, the PNmcf_ exports and the field exports' column index,
// with real windows and messages; and a picture of a table.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "harness.h"
#include "../../forms/field/fld_multicol.h"
#include "../../forms/field/fld_window.h"
#include "../../forms/controls/ctl_value.h"

namespace {

constexpr int TABLE = 30;

class McfTest : public GuiTest {
protected:
    Form *f = nullptr;
    int cw = 0, rh = 0;

    void SetUp() override
    {
        GuiTest::SetUp();
        f = new_form(1, 100, 100, 560, 360);
    }
    Gadget *table(int label = TABLE) { return gadget(f, label); }
    MultiColExt *ext(int label = TABLE) { return mcf(table(label)); }
    Gadget *column(int n, int label = TABLE) { return fld_column(table(label), n); }

    // A table at (10, 10) of count columns, each chars characters wide,
    // the table as wide as visible columns, rows visible rows; bars with
    // the attribute bits.
    void make(int label, double y, int count, int chars, int visible, int rows = 5,
              int bits = MCF_AT_VSCROLL | MCF_AT_HSCROLL | MCF_AT_SHOW_VSCROLL | MCF_AT_SHOW_HSCROLL)
    {
        add(f, PN_MULTI_COL, label, 10, y, 400, y + 100);
        ASSERT_EQ(PN_SUCCESS, PNg_set_font(f, label, "mono821", 12));
        ASSERT_EQ(PN_SUCCESS, PNg_set_off_color(f, label, PN_BLACK));
        ASSERT_EQ(PN_SUCCESS, PNmcf_set_attr(f, label, bits));
        ASSERT_EQ(PN_SUCCESS, PNmcf_set_num_cols(f, label, count));
        for (int i = 0; i < count; i++)
            ASSERT_EQ(PN_SUCCESS, PNfld_set_num_vis_chars(f, label, i, chars));
        ASSERT_EQ(PN_SUCCESS, PNfld_set_num_vis_rows(f, label, rows));
        ASSERT_EQ(PN_SUCCESS, PNmcf_set_num_vis_cols(f, label, visible));
        cw = column(0, label)->text_width;
        rh = column(0, label)->text_height;
    }
    void fill(int label, int rows)
    {
        int n = ext(label)->column_count;
        char text[32];
        for (int r = 0; r < rows; r++)
            for (int c = 0; c < n; c++) {
                std::snprintf(text, sizeof text, "r%dc%d", r, c);
                ASSERT_EQ(PN_SUCCESS, PNfld_set_text(f, label, r, c, text, 0));
            }
    }
    void show()
    {
        ASSERT_EQ(PN_SUCCESS, PNf_display(f));
        pump();
    }
    // The columns shown on the screen, in order.
    std::vector<int> shown(int label = TABLE)
    {
        std::vector<int> out;
        for (int i = 0; i < ext(label)->column_count; i++) {
            Gadget *c = column(i, label);
            if (c->displayed_now && IsWindowVisible(c->window))
                out.push_back(i);
        }
        return out;
    }
    std::vector<int> tops(int label = TABLE)
    {
        std::vector<int> out;
        for (int i = 0; i < ext(label)->column_count; i++)
            out.push_back(fld(column(i, label))->top_row);
        return out;
    }
    std::vector<int> actives(int label = TABLE)
    {
        std::vector<int> out;
        for (int i = 0; i < ext(label)->column_count; i++)
            out.push_back(fld(column(i, label))->active_row);
        return out;
    }
    // A user's move of one of the table's own scroll bars, as the bar
    // reports it to its owner.
    void bar_to(Gadget *bar, double v)
    {
        bar->value = v;
        val_owner_hook.moved(table(), bar, v);
        pump();
    }
};

// The view holds whole columns only: in a window 290 pixels wide, columns
// of width W sit at 0, W + 1, ... and a column that would end past 290 is
// hidden.
TEST_F(McfTest, LayoutShowsWholeColumnsSideBySide)
{
    make(TABLE, 10, 4, 10, 2);
    Gadget *t = table();
    int w = 10 * cw + 2;
    EXPECT_EQ(10 + 10 + 2 * (w + 1) - 1, (int)t->x_high) << "the width follows the visible columns";
    // Widen the table by half a column: the third column is partly in the
    // window and stays hidden.
    t->x_high += w / 2;
    mcf_relayout(t);
    show();
    EXPECT_EQ((std::vector<int>{0, 1}), shown());
    EXPECT_EQ(0, (int)column(0)->x_low);
    EXPECT_EQ(w + 1, (int)column(1)->x_low);
    EXPECT_EQ(2, ext()->visible_columns);
    // Each column window is a child of the table's window, which stands
    // right of the row select strip.
    EXPECT_EQ(t->window, GetParent(column(0)->window));
    RECT r;
    GetWindowRect(t->window, &r);
    MapWindowPoints(HWND_DESKTOP, f->window, (POINT *)&r, 2);
    EXPECT_EQ(10 + MCF_ROW_SELECT_WIDTH, r.left);
    // One more visible column: the table grows to hold three.
    ASSERT_EQ(PN_SUCCESS, PNmcf_set_num_vis_cols(f, TABLE, 3));
    pump();
    EXPECT_EQ((std::vector<int>{0, 1, 2}), shown());
    int first = -1, visible = -1;
    ASSERT_EQ(PN_SUCCESS, PNmcf_get_view_data(f, TABLE, &first, &visible));
    EXPECT_EQ(0, first);
    EXPECT_EQ(3, visible);
}

// Sideways scrolling through the horizontal bar shows the right run of
// columns and tells the application -2.
TEST_F(McfTest, HorizontalBarShowsTheRightRunOfColumns)
{
    make(TABLE, 10, 6, 8, 2);
    fill(TABLE, 3);
    show();
    Gadget *bar = ext()->hscroll;
    ASSERT_NE(nullptr, bar);
    EXPECT_EQ(4.0, fk_ext<ScrollExt>(bar)->v.high_value) << "6 columns, 2 visible";
    EXPECT_NEAR(2.0 / 6.0, fk_ext<ScrollExt>(bar)->view, 1e-9);
    struct Case {
        const char *name;
        double value;
        std::vector<int> columns;
    } cases[] = {
        {"2.96 rounds up to 3", 2.96, {3, 4}},
        {"back to the start", 0.0, {0, 1}},
        {"past the end stops at the last run", 9.0, {4, 5}},
        {"1.94 stays at 1", 1.94, {1, 2}},
    };
    for (const Case &c : cases) {
        recorder.clear();
        bar_to(ext()->hscroll, c.value);
        EXPECT_EQ(c.columns, shown()) << c.name;
        EXPECT_EQ(c.columns[0], ext()->first_visible) << c.name;
        EXPECT_CALLS({{"record", 1, TABLE, -2.0}, {"notify", 1, TABLE, -2.0}}) << c.name;
    }
    // A real press on the bar's right arrow moves the view one column on.
    bar_to(ext()->hscroll, 0.0);
    HWND bw = ext()->hscroll->window;
    RECT cr;
    GetClientRect(bw, &cr);
    recorder.clear();
    click(bw, cr.right - 4, cr.bottom / 2);
    pump();
    EXPECT_EQ((std::vector<int>{1, 2}), shown());
}

// The columns keep one top row and one active row: through the vertical
// bar, through keys in a column and through the field exports.
TEST_F(McfTest, RowsScrollTogether)
{
    make(TABLE, 10, 4, 6, 3, 5);
    fill(TABLE, 40);
    show();
    Gadget *vbar = ext()->vscroll;
    ASSERT_NE(nullptr, vbar);
    EXPECT_EQ(35.0, fk_ext<ScrollExt>(vbar)->v.high_value);

    bar_to(vbar, 12);
    EXPECT_EQ((std::vector<int>{12, 12, 12, 12}), tops()) << "the bar";

    // Keys in column 1: Down past the view scrolls every column.
    ASSERT_EQ(PN_SUCCESS, PNfld_set_active_row(f, TABLE, 0, 0));
    pump();
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0}), tops()) << "PNfld_set_active_row";
    SetFocus(column(1)->window);
    pump();
    for (int i = 0; i < 7; i++)
        key(column(1)->window, VK_DOWN);
    pump();
    EXPECT_EQ((std::vector<int>{7, 7, 7, 7}), actives()) << "Down in column 1";
    EXPECT_EQ((std::vector<int>{3, 3, 3, 3}), tops()) << "Down in column 1";
    EXPECT_EQ(3.0, vbar->value) << "the bar follows";
    key(column(1)->window, VK_NEXT);
    pump();
    std::vector<int> t = tops();
    EXPECT_GT(t[0], 3) << "Page Down";
    EXPECT_EQ((std::vector<int>(4, t[0])), t) << "Page Down";

    // Row counts: PNfld_set_num_rows reaches every column.
    ASSERT_EQ(PN_SUCCESS, PNfld_set_num_rows(f, TABLE, 8));
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(8, fld(column(i))->row_count) << i;
    EXPECT_EQ(3.0, fk_ext<ScrollExt>(vbar)->v.high_value);
}

// A linked table takes this one's first visible column, one way.
TEST_F(McfTest, LinkedTablesScrollSidewaysTogether)
{
    make(TABLE, 10, 6, 6, 2);
    make(300, 180, 8, 6, 3);
    show();
    ASSERT_EQ(PN_SUCCESS, PNmcf_set_scroll_link(f, TABLE, 300));
    EXPECT_EQ(44, table()->off_colour2);
    EXPECT_EQ(1, table()->on_colour2);
    int link = 0;
    ASSERT_EQ(PN_SUCCESS, PNmcf_get_scroll_link(f, TABLE, &link));
    EXPECT_EQ(300, link);

    ASSERT_EQ(PN_SUCCESS, PNmcf_set_active_col(f, TABLE, 5, 2));
    pump();
    EXPECT_EQ(3, ext()->first_visible);
    EXPECT_EQ((std::vector<int>{3, 4}), shown());
    EXPECT_EQ((std::vector<int>{3, 4, 5}), shown(300)) << "the linked table follows";
    int col = -1, pos = -1;
    ASSERT_EQ(PN_SUCCESS, PNmcf_get_active_col(f, TABLE, &col, &pos));
    EXPECT_EQ(3, col) << "column 5 is out of the two-column view: the first visible column";
    EXPECT_EQ(0, pos);

    bar_to(ext()->hscroll, 1);
    EXPECT_EQ((std::vector<int>{1, 2}), shown());
    EXPECT_EQ((std::vector<int>{1, 2, 3}), shown(300));
    EXPECT_EQ(1.0, mcf(table(300))->hscroll->value) << "its bar follows";

    // One way: moving the linked table leaves this one alone.
    ASSERT_EQ(PN_SUCCESS, PNmcf_set_active_col(f, 300, 4, 0));
    pump();
    EXPECT_EQ(1, ext()->first_visible);

    // Refused links keep the old one.
    EXPECT_EQ(PN_WRONG_GADGET_TYPE, PNmcf_set_scroll_link(f, TABLE, 0)) << "label 0 is the root group";
    EXPECT_EQ(PN_NO_SUCH_GADGET, PNmcf_set_scroll_link(f, TABLE, 999));
    EXPECT_EQ(PN_INVALID_VALUE, PNmcf_set_scroll_link(f, TABLE, 65536 + 300));
    ASSERT_EQ(PN_SUCCESS, PNmcf_get_scroll_link(f, TABLE, &link));
    EXPECT_EQ(300, link);
}

// Return moves to the next editable column; past the last it wraps to the
// first one row down, adding a row when the columns are on their last.
TEST_F(McfTest, ReturnMovesBetweenColumns)
{
    make(TABLE, 10, 4, 6, 2);
    ASSERT_EQ(PN_SUCCESS, PNfld_set_mode(f, TABLE, 1, PN_MODE_VIEW_ONLY));
    fill(TABLE, 2);
    show();
    ASSERT_EQ(PN_SUCCESS, PNfld_set_active_row(f, TABLE, 1, 0));
    SetFocus(column(0)->window);
    pump();
    recorder.clear();
    struct Step {
        const char *name;
        int column, first_visible, row, rows;
    } steps[] = {
        {"column 1 is view only: on to 2", 2, 1, 1, 2},
        {"then 3", 3, 2, 1, 2},
        {"wrap: column 0 on a new row", 0, 0, 2, 3},
    };
    for (const Step &s : steps) {
        HWND focus = GetFocus();
        key(focus, VK_RETURN);
        pump();
        EXPECT_EQ(s.column, ext()->active_column) << s.name;
        EXPECT_EQ(column(s.column)->window, GetFocus()) << s.name;
        EXPECT_EQ(s.first_visible, ext()->first_visible) << s.name;
        EXPECT_EQ((std::vector<int>(4, s.row)), actives()) << s.name;
        EXPECT_EQ(s.rows, fld(column(3))->row_count) << s.name;
        std::vector<int> view = shown();
        EXPECT_NE(view.end(), std::find(view.begin(), view.end(), s.column)) << s.name;
    }
    // Each change of the view told -2 (the table has no PN_NO_NOTIFY).
    EXPECT_CALLS({{"record", 1, TABLE, -2.0}, {"notify", 1, TABLE, -2.0},
                  {"record", 1, TABLE, -2.0}, {"notify", 1, TABLE, -2.0},
                  {"record", 1, TABLE, -2.0}, {"notify", 1, TABLE, -2.0}});
}

// The PNmcf_ exports: results and refusals as one table.
TEST_F(McfTest, ExportsAsATable)
{
    make(TABLE, 10, 3, 6, 3);
    add(f, PN_FIELD, 50, 10, 300, 100, 320);
    fill(TABLE, 4);
    int n = 0, a = 0, b = 0;
    double d = 0;
    struct Call {
        const char *name;
        std::function<int()> call;
        int status;
    } calls[] = {
        {"count", [&] { return PNmcf_get_num_cols(f, TABLE, &n); }, PN_SUCCESS},
        {"a field is no table", [&] { return PNmcf_get_num_cols(f, 50, &n); }, PN_WRONG_GADGET_TYPE},
        {"no such label", [&] { return PNmcf_get_num_cols(f, 77, &n); }, PN_NO_SUCH_GADGET},
        {"bad form", [&] { return PNmcf_get_num_cols((Form *)&n, TABLE, &n); }, PN_INVALID_FORM},
        {"active column past the end", [&] { return PNmcf_set_active_col(f, TABLE, 3, 0); }, PN_INVALID_VALUE},
        {"position past the end", [&] { return PNmcf_set_active_col(f, TABLE, 1, 3); }, PN_INVALID_VALUE},
        {"column size of a bad column", [&] { return PNmcf_get_col_size(f, TABLE, 3, &a, &b); }, PN_INVALID_COLUMN},
        {"justification of column -1", [&] { return PNmcf_set_justification(f, TABLE, -1, 1); }, PN_INVALID_COLUMN},
        {"low value of column 3", [&] { return PNmcf_get_low_value(f, TABLE, 3, &d); }, PN_INVALID_COLUMN},
        {"select of row 4", [&] { return PNmcf_get_select(f, TABLE, 4, &a); }, PN_INVALID_ROW},
        {"set select of row -1", [&] { return PNmcf_set_select(f, TABLE, -1, 1); }, PN_INVALID_ROW},
        {"insert past the end", [&] { return PNmcf_insert_col(f, TABLE, 4, 5, 0, 0); }, PN_INVALID_COLUMN},
        {"delete a bad column", [&] { return PNmcf_delete_col(f, TABLE, 3); }, PN_INVALID_COLUMN},
        {"null out pointer", [&] { return PNmcf_get_view_data(f, TABLE, nullptr, &a); }, PN_INVALID_VALUE},
    };
    for (const Call &c : calls)
        EXPECT_EQ(c.status, c.call()) << c.name;

    // Set and read back.
    ASSERT_EQ(PN_SUCCESS, PNmcf_set_justification(f, TABLE, 2, 1));
    ASSERT_EQ(PN_SUCCESS, PNmcf_get_justification(f, TABLE, 2, &a));
    EXPECT_EQ(1, a);
    ASSERT_EQ(PN_SUCCESS, PNmcf_set_low_value(f, TABLE, 1, -2.5));
    ASSERT_EQ(PN_SUCCESS, PNmcf_set_high_value(f, TABLE, 1, 7.25));
    ASSERT_EQ(PN_SUCCESS, PNmcf_get_low_value(f, TABLE, 1, &d));
    EXPECT_EQ(-2.5, d);
    ASSERT_EQ(PN_SUCCESS, PNmcf_get_high_value(f, TABLE, 1, &d));
    EXPECT_EQ(7.25, d);
    ASSERT_EQ(PN_SUCCESS, PNmcf_set_col_size(f, TABLE, 0, 20 * cw + 2, 8 * rh + 2));
    ASSERT_EQ(PN_SUCCESS, PNmcf_get_col_size(f, TABLE, 0, &a, &b));
    EXPECT_EQ(20 * cw + 2, a);
    EXPECT_EQ(8 * rh + 2, b);
    EXPECT_EQ(8, fld(column(0))->visible_rows) << "visible rows from the size";
    ASSERT_EQ(PN_SUCCESS, PNmcf_set_attr(f, TABLE, 0x01 | 0x04 | 0x40 | 0x80));
    ASSERT_EQ(PN_SUCCESS, PNmcf_get_attr(f, TABLE, &a));
    EXPECT_EQ(0x01 | 0x04 | 0x40 | 0x80, a);
    EXPECT_EQ(nullptr, ext()->hscroll) << "0x02 clear: the horizontal bar goes";
    EXPECT_NE(nullptr, ext()->vscroll);

    // Selection in every column; a single-select column lets go of its row.
    ASSERT_EQ(PN_SUCCESS, PNfld_set_mode(f, TABLE, 1, PN_MODE_PICK_ONE));
    ASSERT_EQ(PN_SUCCESS, PNmcf_set_select(f, TABLE, 1, 1));
    ASSERT_EQ(PN_SUCCESS, PNmcf_set_select(f, TABLE, 2, 1));
    for (int c = 0; c < 3; c++)
        EXPECT_EQ(1, fld(column(c))->rows[2].select_flag) << c;
    EXPECT_EQ(0, fld(column(1))->rows[1].select_flag) << "pick one";
    EXPECT_EQ(1, fld(column(0))->rows[1].select_flag) << "tail edit keeps both";
    ASSERT_EQ(PN_SUCCESS, PNmcf_get_select(f, TABLE, 2, &a));
    EXPECT_EQ(1, a);

    // Columns inserted and deleted keep their order and rows.
    ASSERT_EQ(PN_SUCCESS, PNmcf_insert_col(f, TABLE, 1, 4, PN_MODE_FREE_EDIT, PN_FLD_INTEGER));
    ASSERT_EQ(PN_SUCCESS, PNmcf_get_num_cols(f, TABLE, &n));
    EXPECT_EQ(4, n);
    EXPECT_EQ(4, fld(column(1))->row_count) << "as many rows as its neighbour";
    EXPECT_EQ(4, fld(column(1))->visible_chars);
    EXPECT_EQ(PN_FLD_INTEGER, fld(column(1))->field_type);
    char text[32];
    int sel = 0, vis = 0;
    ASSERT_EQ(PN_SUCCESS, PNfld_get_text(f, TABLE, 0, 2, sizeof text, text, &sel, &vis));
    EXPECT_STREQ("r0c1", text) << "the old column 1 moved up";
    ASSERT_EQ(PN_SUCCESS, PNmcf_delete_col(f, TABLE, 0));
    ASSERT_EQ(PN_SUCCESS, PNfld_get_text(f, TABLE, 3, 1, sizeof text, text, &sel, &vis));
    EXPECT_STREQ("r3c1", text);
    ASSERT_EQ(PN_SUCCESS, PNmcf_set_num_cols(f, TABLE, 1));
    ASSERT_EQ(PN_SUCCESS, PNmcf_get_num_cols(f, TABLE, &n));
    EXPECT_EQ(1, n);
    ASSERT_EQ(PN_SUCCESS, PNmcf_set_num_cols(f, TABLE, -4));
    ASSERT_EQ(PN_SUCCESS, PNmcf_get_num_cols(f, TABLE, &n));
    EXPECT_EQ(0, n) << "a negative count is 0";
}

// The field exports reach real columns by index; -1 is the active column.
TEST_F(McfTest, FieldExportsAddressColumns)
{
    make(TABLE, 10, 3, 6, 3);
    fill(TABLE, 3);
    char text[32];
    int sel = 0, vis = 0;
    struct Case {
        int row, column;
        int status;
        const char *text;
    } cases[] = {
        {0, 0, PN_SUCCESS, "r0c0"}, {2, 2, PN_SUCCESS, "r2c2"}, {1, 1, PN_SUCCESS, "r1c1"},
        {0, 3, PN_INVALID_COLUMN, nullptr}, {0, -2, PN_INVALID_COLUMN, nullptr},
    };
    for (const Case &c : cases) {
        int status = PNfld_get_text(f, TABLE, c.row, c.column, sizeof text, text, &sel, &vis);
        EXPECT_EQ(c.status, status) << c.row << "," << c.column;
        if (c.text && status == PN_SUCCESS) {
            EXPECT_STREQ(c.text, text);
        }
    }
    ASSERT_EQ(PN_SUCCESS, PNmcf_set_active_col(f, TABLE, 2, 0));
    ASSERT_EQ(PN_SUCCESS, PNfld_set_text(f, TABLE, 0, -1, "active", 0));
    ASSERT_EQ(PN_SUCCESS, PNfld_get_text(f, TABLE, 0, 2, sizeof text, text, &sel, &vis));
    EXPECT_STREQ("active", text);
    // Each column keeps its own texts in its own record.
    EXPECT_EQ(std::wstring(L"r1c0"), std::wstring(fld(column(0))->rows[1].text));
    EXPECT_EQ(std::wstring(L"r1c1"), std::wstring(fld(column(1))->rows[1].text));
}

// A picture of a table: columns in a row, the shared bars beside and
// below, the background between.
TEST_F(McfTest, PictureOfATable)
{
    make(TABLE, 10, 5, 7, 3, 6);
    fill(TABLE, 20);
    ASSERT_EQ(PN_SUCCESS, PNfld_set_mode(f, TABLE, 2, PN_MODE_PICK_MANY));
    ASSERT_EQ(PN_SUCCESS, PNmcf_set_attr(f, TABLE, 0x0F | MCF_AT_ROW_SELECTION));
    show();
    ASSERT_EQ(PN_SUCCESS, PNmcf_set_select(f, TABLE, 2, 1));
    bar_to(ext()->vscroll, 3);
    bar_to(ext()->hscroll, 1);
    pump();
    RedrawWindow(f->window, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    pump();
    Capture c = capture_client(f->window);
    ASSERT_FALSE(c.empty());
    Gadget *t = table();
    // The column texts are black on white; the strip between columns shows
    // the form background.
    ASSERT_TRUE(ext()->vscroll->window && IsWindowVisible(ext()->vscroll->window));
    ASSERT_TRUE(ext()->hscroll->window && IsWindowVisible(ext()->hscroll->window));
    EXPECT_EQ((int)t->x_high + 1, (int)ext()->vscroll->x_low);
    EXPECT_EQ((int)t->y_high + 1, (int)ext()->hscroll->y_low);
    keep_picture(c, "forms_mcf_table", "picture");
}

// Row selection across columns: the row select control's pick, and with
// bit 0x40 a press in one pick-mode column, select the row in every
// pick-mode column; single-select columns let go of their old row.
TEST_F(McfTest, RowPicksReachEveryPickColumn)
{
    make(TABLE, 10, 3, 6, 3);
    fill(TABLE, 6);
    ASSERT_EQ(PN_SUCCESS, PNfld_set_mode(f, TABLE, 0, PN_MODE_PICK_ONE));
    ASSERT_EQ(PN_SUCCESS, PNfld_set_mode(f, TABLE, 1, PN_MODE_PICK_MANY));
    show();
    auto selected = [&](int row) {
        std::vector<int> out;
        for (int c = 0; c < 3; c++)
            out.push_back(fld(column(c))->rows[row].select_flag & 1);
        return out;
    };
    mcf_row_select_pick(table(), 2, 0);
    EXPECT_EQ((std::vector<int>{1, 1, 0}), selected(2)) << "the tail-edit column picks nothing";
    mcf_row_select_pick(table(), 4, 0);
    EXPECT_EQ((std::vector<int>{0, 1, 0}), selected(2)) << "pick one lets go of row 2";
    EXPECT_EQ((std::vector<int>{1, 1, 0}), selected(4));
    mcf_row_select_pick(table(), 4, 1);
    EXPECT_EQ((std::vector<int>{0, 0, 0}), selected(4)) << "a toggle deselects";
    EXPECT_EQ(0u, ext()->attr_word & MCF_AT_ROW_SELECTION) << "the bit is only held while it works";

    // A press on row 1 of the pick-many column, with and without 0x40.
    struct Case {
        const char *name;
        int bits;
        std::vector<int> want;
    } cases[] = {
        {"alone without 0x40", MCF_AT_VSCROLL | MCF_AT_SHOW_VSCROLL, {0, 1, 0}},
        {"in every pick column with 0x40", MCF_AT_VSCROLL | MCF_AT_SHOW_VSCROLL | MCF_AT_ROW_SELECTION, {1, 1, 0}},
    };
    for (const Case &c : cases) {
        for (int col = 0; col < 3; col++)
            fld(column(col))->rows[1].select_flag = 0;
        ASSERT_EQ(PN_SUCCESS, PNmcf_set_attr(f, TABLE, c.bits));
        click(column(1)->window, 5, 1 + rh + rh / 2);
        pump();
        EXPECT_EQ(c.want, selected(1)) << c.name;
    }
}

// The row select control at the table's left edge: a press on a button
// toggles that row in every pick-mode column, makes it the columns' active
// row and notifies with -1; the button is drawn up again afterwards.
TEST_F(McfTest, RowSelectControlPicksWholeRows)
{
    make(TABLE, 10, 3, 6, 3, 5, MCF_AT_VSCROLL | MCF_AT_SHOW_VSCROLL);
    fill(TABLE, 6);
    ASSERT_EQ(PN_SUCCESS, PNfld_set_mode(f, TABLE, 0, PN_MODE_PICK_ONE));
    ASSERT_EQ(PN_SUCCESS, PNfld_set_mode(f, TABLE, 1, PN_MODE_PICK_MANY));
    show();
    HWND rs = ext()->row_select_window;
    ASSERT_TRUE(rs && IsWindowVisible(rs)) << "the table made and shows its row select control";
    auto selected = [&](int row) {
        std::vector<int> out;
        for (int c = 0; c < 3; c++)
            out.push_back(fld(column(c))->rows[row].select_flag & 1);
        return out;
    };
    recorder.calls.clear();
    click(rs, 4, rh * 2 + rh / 2); // the third button: row 2
    pump();
    EXPECT_EQ((std::vector<int>{1, 1, 0}), selected(2)) << "the tail-edit column picks nothing";
    EXPECT_EQ((std::vector<int>{2, 2, 2}), actives());
    EXPECT_EQ(-1, ext()->pressed_row) << "drawn up again";
    ASSERT_FALSE(recorder.calls.empty());
    EXPECT_EQ("notify", recorder.calls.back().routine);
    EXPECT_EQ(-1.0, recorder.calls.back().value);
    click(rs, 4, rh * 2 + rh / 2); // the same button again: deselected
    pump();
    EXPECT_EQ((std::vector<int>{0, 0, 0}), selected(2));
    // A routine that deletes the table from inside the notification: the
    // control touches nothing of it afterwards.
    recorder.hook = [&](const AppCall &c) {
        if (c.routine == "notify")
            PNg_delete(f, TABLE);
    };
    click(rs, 4, rh / 2);
    pump();
    recorder.hook = nullptr;
    EXPECT_EQ(nullptr, table());
}

// A table saved and read back is shown from its file: its columns are in
// its window, laid out as they were.
TEST_F(McfTest, TableFromAFile)
{
    make(TABLE, 10, 4, 6, 2);
    fill(TABLE, 3);
    char dir[MAX_PATH], path[MAX_PATH + 64];
    GetTempPathA(sizeof dir, dir);
    std::snprintf(path, sizeof path, "%smcf_table_%lu.frm", dir, GetCurrentProcessId());
    ASSERT_EQ(PN_SUCCESS, PNf_save(f, path));
    Form *g2 = nullptr;
    ASSERT_EQ(PN_SUCCESS, PNf_new(2, path, nullptr, &g2));
    DeleteFileA(path);
    ASSERT_EQ(PN_SUCCESS, PNf_display(g2));
    pump();
    Gadget *t = fk_find_gadget(g2, TABLE);
    ASSERT_NE(nullptr, t);
    MultiColExt *m = mcf(t);
    EXPECT_EQ(4, m->column_count);
    std::vector<int> view;
    for (int i = 0; i < m->column_count; i++) {
        Gadget *c = fld_column(t, i);
        EXPECT_EQ(t->window, GetParent(c->window)) << i;
        if (c->displayed_now && IsWindowVisible(c->window))
            view.push_back(i);
    }
    EXPECT_EQ((std::vector<int>{0, 1}), view);
    char text[32];
    int sel = 0, vis = 0;
    ASSERT_EQ(PN_SUCCESS, PNfld_get_text(g2, TABLE, 2, 3, sizeof text, text, &sel, &vis));
    EXPECT_STREQ("r2c3", text);
    ASSERT_EQ(PN_SUCCESS, PNmcf_set_active_col(g2, TABLE, 3, 1));
    pump();
    view.clear();
    for (int i = 0; i < m->column_count; i++)
        if (fld_column(t, i)->displayed_now && IsWindowVisible(fld_column(t, i)->window))
            view.push_back(i);
    EXPECT_EQ((std::vector<int>{2, 3}), view);
    PNf_delete(g2);
}

// The generic operations reach the columns and the table's bars: erase
// hides them all, display brings back the view's columns only, disable
// reaches every column and both bars.
TEST_F(McfTest, GenericOperationsReachColumnsAndBars)
{
    make(TABLE, 10, 5, 6, 2);
    show();
    ASSERT_EQ(PN_SUCCESS, PNmcf_set_active_col(f, TABLE, 3, 0));
    pump();
    ASSERT_EQ(PN_SUCCESS, PNg_erase(f, TABLE));
    pump();
    EXPECT_TRUE(shown().empty());
    EXPECT_FALSE(IsWindowVisible(table()->window));
    EXPECT_FALSE(IsWindowVisible(ext()->vscroll->window));
    EXPECT_FALSE(IsWindowVisible(ext()->hscroll->window));
    ASSERT_EQ(PN_SUCCESS, PNg_display(f, TABLE));
    pump();
    EXPECT_EQ((std::vector<int>{3, 4}), shown()) << "the view is kept";
    EXPECT_TRUE(IsWindowVisible(ext()->vscroll->window));
    EXPECT_TRUE(IsWindowVisible(ext()->hscroll->window));
    ASSERT_EQ(PN_SUCCESS, PNg_disable(f, TABLE));
    for (int i = 0; i < 5; i++)
        EXPECT_TRUE(column(i)->attributes & PN_NOT_ENABLED) << i;
    EXPECT_TRUE(ext()->vscroll->attributes & PN_NOT_ENABLED);
    EXPECT_TRUE(ext()->hscroll->attributes & PN_NOT_ENABLED);
    ASSERT_EQ(PN_SUCCESS, PNg_enable(f, TABLE));
    EXPECT_FALSE(column(0)->attributes & PN_NOT_ENABLED);
    EXPECT_FALSE(ext()->hscroll->attributes & PN_NOT_ENABLED);
    // Deleting the table takes its columns and bars with it.
    int32_t first_label = column(0)->label;
    ASSERT_EQ(PN_SUCCESS, PNg_delete(f, TABLE));
    EXPECT_EQ(nullptr, fk_find_gadget(f, first_label));
}

// Presses between the columns of a table, as a sequence of notifications:
// the first press after the focus comes to the table only marks it; a
// later press in another column tells of the previous column (when it is
// an edit-mode column with row notification) with the row it had before
// the press, while PNmcf_get_active_col reports that previous column and
// the getters the position before the press.  Moving between columns is
// the table's own focus move (no leave notification); leaving the table
// is a leave and clears the mark.
TEST_F(McfTest, PressesBetweenColumnsTellOfThePreviousColumn)
{
    make(TABLE, 10, 4, 6, 4, 6, MCF_AT_VSCROLL | MCF_AT_SHOW_VSCROLL);
    fill(TABLE, 6);
    ASSERT_EQ(PN_SUCCESS, PNfld_set_attr(f, TABLE, 0, PN_FA_VSCROLL | PN_FA_ROW_NOTIFY));
    ASSERT_EQ(PN_SUCCESS, PNfld_set_mode(f, TABLE, 2, PN_MODE_PICK_ONE));
    ASSERT_EQ(PN_SUCCESS, PNfld_set_mode(f, TABLE, 3, PN_MODE_FREE_EDIT));
    ASSERT_EQ(PN_SUCCESS, PNfld_set_attr(f, TABLE, 3, PN_FA_VSCROLL | PN_FA_ROW_NOTIFY));
    ASSERT_TRUE(fld(column(0))->attr_word & FLD_ST_ROW_NOTIFY);
    ASSERT_FALSE(fld(column(1))->attr_word & FLD_ST_ROW_NOTIFY);
    add(f, PN_FIELD, 50, 10, 300, 200, 320);
    ASSERT_EQ(PN_SUCCESS, PNg_activate(f, 50));
    show();
    SetFocus(gadget(f, 50)->window);
    pump();

    // What the getters report while the table's notifications run.
    struct Seen {
        int column, position, row;
        bool previous_bit;
    };
    std::vector<Seen> seen;
    recorder.hook = [&](const AppCall &c) {
        if (c.routine != "notify" || c.label != TABLE)
            return;
        Seen s = {-1, -1, -1, (ext()->attr_word & MCF_AT_PREVIOUS_NOTIFY) != 0};
        int visible = 0;
        PNmcf_get_active_col(f, TABLE, &s.column, &s.position);
        PNfld_get_active_row(f, TABLE, &s.row, &visible);
        seen.push_back(s);
    };
    auto press_cell = [&](int col, int row) {
        HWND w = col < 0 ? gadget(f, 50)->window : column(col)->window;
        click(w, 5, 1 + row * rh + rh / 2);
        pump();
    };
    struct Step {
        const char *name;
        int column, row; // -1: the field outside the table
        std::vector<Expected> calls;
        std::vector<Seen> seen;
        bool pressed_bit;
    } steps[] = {
        {"the first press only marks the table (the outside field leaves)", 0, 1,
         {{"record", 1, 50, 0}, {"notify", 1, 50, 0}}, {}, true},
        {"a press in another column tells of column 0 with its row before", 1, 2,
         {{"record", 1, TABLE, 1}, {"notify", 1, TABLE, 1}}, {{0, 0, 1, true}}, true},
        {"the same column again: nothing", 1, 3, {}, {}, true},
        {"the previous column has no row notification: nothing", 3, 0, {}, {}, true},
        {"into a pick-one column: column 3 told, then the pick on release", 2, 4,
         {{"record", 1, TABLE, 0}, {"notify", 1, TABLE, 0}, {"record", 1, TABLE, 4}, {"notify", 1, TABLE, 4}},
         {{3, 3, 0, true}, {2, 2, 4, false}}, true},
        {"out of a pick-mode column: nothing", 0, 2, {}, {}, true},
        {"leaving the table: column 0 leaves, the mark goes", -1, 0,
         {{"record", 1, TABLE, 2}, {"notify", 1, TABLE, 2}}, {{0, 0, 2, false}}, false},
        {"back in: the first press marks again", 3, 1, {{"record", 1, 50, 0}, {"notify", 1, 50, 0}}, {}, true},
    };
    for (const Step &s : steps) {
        recorder.calls.clear();
        seen.clear();
        press_cell(s.column, s.row);
        EXPECT_CALLS(s.calls) << s.name;
        ASSERT_EQ(s.seen.size(), seen.size()) << s.name;
        for (size_t i = 0; i < seen.size(); i++) {
            EXPECT_EQ(s.seen[i].column, seen[i].column) << s.name << " #" << i;
            EXPECT_EQ(s.seen[i].position, seen[i].position) << s.name << " #" << i;
            EXPECT_EQ(s.seen[i].row, seen[i].row) << s.name << " #" << i;
            EXPECT_EQ(s.seen[i].previous_bit, seen[i].previous_bit) << s.name << " #" << i;
        }
        EXPECT_EQ(s.pressed_bit, (ext()->attr_word & MCF_AT_PRESSED) != 0) << s.name;
        EXPECT_EQ(0u, ext()->attr_word & (MCF_AT_PREVIOUS_NOTIFY | MCF_AT_MOVING_FOCUS)) << s.name;
        HWND want = s.column < 0 ? gadget(f, 50)->window : column(s.column)->window;
        EXPECT_EQ(want, GetFocus()) << s.name;
        if (s.column >= 0) {
            EXPECT_EQ(s.column, ext()->active_column) << s.name;
            EXPECT_EQ((std::vector<int>(4, s.row)), actives()) << s.name;
        }
    }
    recorder.hook = nullptr;

    // A routine that deletes the table while it hears of the previous
    // column: the press touches nothing of it afterwards.
    press_cell(0, 1);
    press_cell(0, 2);
    recorder.hook = [&](const AppCall &c) {
        if (c.routine == "notify" && c.label == TABLE)
            PNg_delete(f, TABLE);
    };
    press_cell(1, 3);
    recorder.hook = nullptr;
    EXPECT_EQ(nullptr, table());
}

// The erase colour set on a table reaches every column and both shared
// bars, and what is made later (a bar, a column) takes it too.
TEST_F(McfTest, EraseColourReachesColumnsAndBars)
{
    make(TABLE, 10, 3, 6, 3, 5, MCF_AT_VSCROLL | MCF_AT_SHOW_VSCROLL);
    ASSERT_EQ(nullptr, ext()->hscroll);
    ASSERT_EQ(PN_SUCCESS, PNg_set_erase_color(f, TABLE, PN_LT_GREY));
    ASSERT_EQ(PN_SUCCESS, PNmcf_set_attr(f, TABLE, MCF_AT_VSCROLL | MCF_AT_HSCROLL | 0x0C));
    ASSERT_EQ(PN_SUCCESS, PNmcf_insert_col(f, TABLE, 3, 6, PN_MODE_TAIL_EDIT, PN_FLD_TEXT));
    struct Part {
        const char *name;
        Gadget *g;
    } parts[] = {
        {"the table", table()},     {"column 0", column(0)},         {"column 2", column(2)},
        {"vertical bar", ext()->vscroll}, {"horizontal bar, made after", ext()->hscroll},
        {"column 3, inserted after", column(3)},
    };
    for (const Part &p : parts) {
        ASSERT_NE(nullptr, p.g) << p.name;
        EXPECT_EQ(PN_LT_GREY, p.g->erase_colour) << p.name;
    }
    int colour = 0;
    ASSERT_EQ(PN_SUCCESS, PNg_get_erase_color(f, TABLE, &colour));
    EXPECT_EQ(PN_LT_GREY, colour);
}

// Hilite, unhilite, disable and enable on a shown table reach every column
// and the bars that are shown, and the table is drawn again (greyed frames
// and row select buttons); on a table that is not shown they only set the
// bit (hilite: the columns in the view; the enabled state: every column;
// both bars) and nothing comes on the screen.
TEST_F(McfTest, StateChangesOnShownAndHiddenTables)
{
    make(TABLE, 10, 5, 6, 2, 5, MCF_AT_VSCROLL | MCF_AT_HSCROLL | MCF_AT_SHOW_VSCROLL);
    fill(TABLE, 5);
    show();
    ASSERT_EQ(PN_SUCCESS, PNmcf_set_active_col(f, TABLE, 1, 0));
    pump();
    ASSERT_EQ((std::vector<int>{1, 2}), shown());
    auto bits = [&](uint32_t bit) {
        std::vector<int> out;
        for (int i = 0; i < 5; i++)
            out.push_back((column(i)->attributes & bit) != 0);
        out.push_back((ext()->vscroll->attributes & bit) != 0);
        out.push_back((ext()->hscroll->attributes & bit) != 0);
        return out;
    };
    struct Case {
        const char *name;
        bool table_shown;
        int (*op)(Form *, int);
        uint32_t bit;
        std::vector<int> want; // columns 0 to 4, vertical bar, horizontal bar (hidden)
    } cases[] = {
        {"disable, shown: every column and the shown bar", true, PNg_disable, PN_NOT_ENABLED, {1, 1, 1, 1, 1, 1, 0}},
        {"enable, shown", true, PNg_enable, PN_NOT_ENABLED, {0, 0, 0, 0, 0, 0, 0}},
        {"hilite, shown: every column and the shown bar", true, PNg_hilite, PN_HILITED, {1, 1, 1, 1, 1, 1, 0}},
        {"unhilite, shown", true, PNg_unhilite, PN_HILITED, {0, 0, 0, 0, 0, 0, 0}},
        {"disable, hidden: every column and both bars", false, PNg_disable, PN_NOT_ENABLED, {1, 1, 1, 1, 1, 1, 1}},
        {"enable, hidden", false, PNg_enable, PN_NOT_ENABLED, {0, 0, 0, 0, 0, 0, 0}},
        {"hilite, hidden: the columns in the view and both bars", false, PNg_hilite, PN_HILITED, {0, 1, 1, 0, 0, 1, 1}},
        {"unhilite, hidden", false, PNg_unhilite, PN_HILITED, {0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        if (c.table_shown != !(table()->attributes & PN_NOT_DISPLAYED)) {
            ASSERT_EQ(PN_SUCCESS, c.table_shown ? PNg_display(f, TABLE) : PNg_erase(f, TABLE));
            pump();
        }
        ASSERT_EQ(PN_SUCCESS, c.op(f, TABLE)) << c.name;
        pump();
        EXPECT_EQ(c.want, bits(c.bit)) << c.name;
        EXPECT_EQ(c.table_shown, IsWindowVisible(table()->window) != 0) << c.name;
        EXPECT_EQ(c.table_shown ? (std::vector<int>{1, 2}) : (std::vector<int>{}), shown()) << c.name;
    }

    // What a disabled shown table looks like: greyed column frames and row
    // select buttons; enabled again, the normal ones.
    ASSERT_EQ(PN_SUCCESS, PNg_display(f, TABLE));
    pump();
    Gadget *t = table();
    int x0 = (int)t->x_low + MCF_ROW_SELECT_WIDTH + (int)column(1)->x_low, y0 = (int)t->y_low;
    int sx = (int)t->x_low + 4, sy = (int)t->y_low + rh / 2;
    for (int disabled = 1; disabled >= 0; disabled--) {
        ASSERT_EQ(PN_SUCCESS, disabled ? PNg_disable(f, TABLE) : PNg_enable(f, TABLE));
        pump();
        Capture c = capture_client(f->window);
        ASSERT_FALSE(c.empty());
        EXPECT_EQ("", check_colours(c, {
            {"column frame", x0, y0 + 3, GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_WINDOWFRAME)},
            {"row select button face", sx, sy, GetSysColor(disabled ? COLOR_BTNSHADOW : COLOR_BTNFACE)},
        })) << (disabled ? "disabled" : "enabled");
        if (disabled)
            keep_picture(c, "forms_mcf_disabled", "disabled table");
    }
}

// Scaling a table scales its columns (fonts, sizes, laid out side by side
// again), its bars (placed along its new edges, updated) and its row select
// strip (as high as the first column).
TEST_F(McfTest, ScalingReachesColumnsBarsAndStrip)
{
    make(TABLE, 10, 4, 6, 2, 5);
    fill(TABLE, 9);
    show();
    Gadget *t = table();
    double xl = t->x_low, yl = t->y_low, xh = t->x_high;
    int old_rh = rh, old_cw = cw;
    ASSERT_EQ(PN_SUCCESS, PNg_adjust_size(f, TABLE, 2.0, 2.0));
    pump();
    t = table();
    MultiColExt *m = ext();
    EXPECT_EQ(2 * xl, t->x_low);
    EXPECT_EQ(2 * yl, t->y_low);
    EXPECT_EQ(2 * xh, t->x_high);
    for (int i = 0; i < 4; i++) {
        Gadget *c = column(i);
        EXPECT_EQ(24, (int)c->point_size) << i;
        EXPECT_GT(c->text_height, old_rh) << i;
        EXPECT_GT(c->text_width, old_cw) << i;
        EXPECT_EQ(5, fld(c)->visible_rows) << "the visible rows are kept";
    }
    std::vector<int> view = shown();
    ASSERT_FALSE(view.empty());
    for (int i : view) {
        Gadget *c = column(i);
        EXPECT_EQ(c->text_width * 6 + 2, (int)(c->x_high - c->x_low)) << i;
        EXPECT_EQ(c->text_height * 5 + 2, (int)(c->y_high - c->y_low)) << i;
    }
    EXPECT_EQ(0, (int)column(view[0])->x_low);
    for (size_t i = 1; i < view.size(); i++)
        EXPECT_EQ(column(view[i - 1])->x_high + 1, column(view[i])->x_low) << "side by side";
    EXPECT_LE(column(view.back())->x_high, t->x_high - t->x_low - MCF_ROW_SELECT_WIDTH) << "whole columns";
    EXPECT_EQ((int)view.size(), m->visible_columns);
    EXPECT_EQ(t->y_low + column(0)->y_high, t->y_high) << "as high as its columns";

    // Windows where the records say.
    auto placed = [&](HWND w) {
        RECT r;
        GetWindowRect(w, &r);
        MapWindowPoints(HWND_DESKTOP, f->window, (POINT *)&r, 2);
        return r;
    };
    struct Where {
        const char *name;
        HWND window;
        int left, top, right, bottom;
    } where[] = {
        {"table window", t->window, (int)t->x_low + MCF_ROW_SELECT_WIDTH, (int)t->y_low, (int)t->x_high + 1,
         (int)t->y_high + 1},
        {"row select strip", m->row_select_window, (int)t->x_low, (int)t->y_low,
         (int)t->x_low + MCF_ROW_SELECT_WIDTH, (int)t->y_low + (int)column(0)->y_high + 1},
        {"vertical bar", m->vscroll->window, (int)t->x_high + 1, (int)t->y_low, (int)t->x_high + 18,
         (int)t->y_high + 1},
        {"horizontal bar", m->hscroll->window, (int)t->x_low + MCF_ROW_SELECT_WIDTH, (int)t->y_high + 1,
         (int)t->x_high + 1, (int)t->y_high + 18},
    };
    for (const Where &w : where) {
        RECT r = placed(w.window);
        EXPECT_EQ(w.left, r.left) << w.name;
        EXPECT_EQ(w.top, r.top) << w.name;
        EXPECT_EQ(w.right, r.right) << w.name;
        EXPECT_EQ(w.bottom, r.bottom) << w.name;
    }
    EXPECT_EQ(4.0, fk_ext<ScrollExt>(m->vscroll)->v.high_value) << "9 rows, 5 visible";
    EXPECT_EQ((double)(4 - m->visible_columns), fk_ext<ScrollExt>(m->hscroll)->v.high_value);

    // The strip's buttons follow the new row height: the second button's
    // top edge is one scaled row down.
    RedrawWindow(f->window, NULL, NULL, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    pump();
    Capture c = capture_client(f->window);
    ASSERT_FALSE(c.empty());
    int h = column(0)->text_height;
    EXPECT_EQ("", check_colours(c, {
        {"first button's lower band", (int)t->x_low + 5, (int)t->y_low + h - 2, GetSysColor(COLOR_BTNSHADOW)},
        {"second button's upper band", (int)t->x_low + 5, (int)t->y_low + h + 1, GetSysColor(COLOR_BTNHIGHLIGHT)},
        {"inside the second button", (int)t->x_low + 5, (int)t->y_low + h + h / 2, GetSysColor(COLOR_BTNFACE)},
    }));
    keep_picture(c, "forms_mcf_scaled", "scaled table");
}

} // namespace
