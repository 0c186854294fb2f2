// window_test.cpp - display and erase: the window of each style with its
// frame and system menu, reuse of the window, the modal behaviour of
// temporary forms, geometry that lands the client area exactly, the user's
// resizes and the system commands.
#include "harness.h"

namespace {

class Window : public GuiTest {};

// Collects the ids found in the window's system menu as it stands. FALSE is needed: TRUE would
// reset the menu to the system's default and undo what was removed. Separators add the id 0. On a
// bad menu the count is -1, the loop does not run and the set is empty, so the checks of kept
// commands fail.
std::set<UINT> system_menu_commands(HWND w)
{
    std::set<UINT> ids;
    HMENU menu = GetSystemMenu(w, FALSE);
    for (int i = 0, n = GetMenuItemCount(menu); i < n; i++)
        ids.insert(GetMenuItemID(menu, i));
    return ids;
}

// One row for each kind of frame. The test masks the window's bits before comparing them with
// style and ex_style. The two command sets need not name every command: the resizable row, for
// one, says nothing about SC_RESTORE.
struct StyleCase {
    const char *name;
    int attributes;
    DWORD style, ex_style;
    std::set<UINT> kept, removed;   // system menu commands
};

TEST_F(Window, EachStyleGivesItsFrameAndTheFormItsClientAreaExactly)
{
    const StyleCase cases[] = {
        {"resizable", 0, WS_OVERLAPPEDWINDOW, 0, {SC_SIZE, SC_MAXIMIZE, SC_MINIMIZE, SC_MOVE, SC_CLOSE}, {}},
        {"not resizable", PN_NOT_RESIZABLE, WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, WS_EX_DLGMODALFRAME,
         {SC_MINIMIZE, SC_MOVE, SC_CLOSE}, {SC_SIZE, SC_MAXIMIZE}},
        {"temporary", PN_TEMPORARY_WINDOW, WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME, {SC_MOVE, SC_CLOSE},
         {SC_SIZE, SC_MAXIMIZE, SC_MINIMIZE, SC_RESTORE, SC_TASKLIST}},
    };
    for (const StyleCase &c : cases) {
        SCOPED_TRACE(c.name);
        recorder.calls.clear();
        // Position and size are those of the client area, not of the frame: the checks below
        // expect the client at (120, 90) on the screen with 321 by 203 pixels, whatever the
        // borders add.
        Form *f = new_form(1, 120, 90, 321, 203, c.attributes);
        add(f, PN_RECT, 11, 10, 20, 59, 79);
        PNf_SetTitlebarText(f, "Stock");
        ASSERT_EQ(PN_SUCCESS, PNf_display(f));
        pump();
        HWND w = f->window;
        ASSERT_NE(fk_lib.hidden_window, w);
        // The mask drops bits that are no part of the frame, such as WS_VISIBLE and
        // WS_CLIPSIBLINGS. WS_POPUP stays in it, so a popup window would fail in all three cases.
        EXPECT_EQ(c.style, (DWORD)GetWindowLongA(w, GWL_STYLE) & (WS_OVERLAPPEDWINDOW | WS_POPUP));
        EXPECT_EQ(c.ex_style, (DWORD)GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME);
        char title[32];
        GetWindowTextA(w, title, sizeof title);
        EXPECT_STREQ("Stock", title);
        RECT client = client_on_screen(w);
        EXPECT_EQ(120, client.left);
        EXPECT_EQ(90, client.top);
        EXPECT_EQ(321, client.right - client.left);
        EXPECT_EQ(203, client.bottom - client.top);
        RECT outer;
        GetWindowRect(w, &outer);
        int top, bottom, left, right;
        // The widths reported for the form must equal the distances between the real outer and
        // client rectangles. The frame differs from row to row, so a single fixed set of widths
        // would not do.
        PNf_get_border_widths(f, &top, &bottom, &left, &right);
        EXPECT_EQ(client.top - outer.top, top);
        EXPECT_EQ(outer.bottom - client.bottom, bottom);
        EXPECT_EQ(client.left - outer.left, left);
        EXPECT_EQ(outer.right - client.right, right);
        std::printf("%s frame under this system: top %d bottom %d left %d right %d\n", c.name, top, bottom, left,
                    right);
        // window_state is a set of bits: 1 while minimised, 2 while maximised, 4 after a resize by
        // the user. Showing the window makes the system send size messages too, and these must not
        // set the 4.
        EXPECT_EQ(0, f->window_state) << "displaying is no resize by the user";
        EXPECT_EQ(10, gadget(f, 11)->x_low);
        EXPECT_EQ(79, gadget(f, 11)->y_high);
        // The second value is the form's number and the third the window event: 3 reports a
        // display. No move (6) or size change (4) may come with it, although the window has just
        // been placed.
        EXPECT_CALLS({{"event", 1, 3}});
        std::set<UINT> ids = system_menu_commands(w);
        for (UINT id : c.kept)
            EXPECT_TRUE(ids.count(id)) << "kept: " << std::hex << id;
        for (UINT id : c.removed)
            EXPECT_FALSE(ids.count(id)) << "removed: " << std::hex << id;
        PNf_delete(f);
        EXPECT_FALSE(IsWindow(w)) << "the window goes with the form";
    }
}

TEST_F(Window, EraseHidesAndDisplayAgainReusesTheWindow)
{
    Form *f = new_form(1);
    // In quiet mode a display is turned down before anything is made: the form keeps the shared
    // hidden window and is not counted as active.
    PN_set_quiet_mode_on();
    EXPECT_EQ(PN_QUIET_MODE, PNf_display(f));
    EXPECT_EQ(0, PN_forms_active());
    EXPECT_EQ(fk_lib.hidden_window, f->window);
    PN_set_quiet_mode_off();
    ASSERT_EQ(PN_SUCCESS, PNf_display(f));
    HWND w = f->window;
    EXPECT_EQ(1, PN_forms_active());
    // A second display succeeds without counting the form twice. Otherwise the single erase below
    // would leave the count at 1 instead of 0.
    EXPECT_EQ(PN_SUCCESS, PNf_display(f)) << "already displayed";
    EXPECT_EQ(1, PN_forms_active());
    ASSERT_EQ(PN_SUCCESS, PNf_erase(f));
    EXPECT_FALSE(IsWindowVisible(w));
    EXPECT_EQ(0, PN_forms_active());
    // Starts at 1 so that a call that wrote nothing would fail the check.
    int d = 1;
    PNf_is_displayed(f, &d);
    EXPECT_EQ(0, d);
    ASSERT_EQ(PN_SUCCESS, PNf_display(f));
    EXPECT_EQ(w, f->window) << "the same style: the same window";
    EXPECT_TRUE(IsWindowVisible(w));
    pump();
    // Two displays give two events 3. The display that was already done, the one in quiet mode and
    // the erase report nothing.
    EXPECT_CALLS({{"event", 1, 3}, {"event", 1, 3}});
    // Another style makes another window; the gadgets' windows move over.
    add(f, PN_SLIDER, 11, 0, 0, 0, 0);
    HWND control = stand_in_control(f, 11, 10, 10, 40, 20);
    add(f, PN_TEXT, 12, 60, 10, 100, 30);
    // The form is displayed, so the change of style takes effect at once and not at the next
    // display. The control has to be moved to the new window before the old one is destroyed,
    // because destroying a window destroys its children as well.
    ASSERT_EQ(PN_SUCCESS, PNf_set_resize_off(f));
    EXPECT_NE(w, f->window);
    EXPECT_FALSE(IsWindow(w));
    EXPECT_TRUE(IsWindow(control));
    EXPECT_EQ(f->window, GetParent(control));
    EXPECT_EQ(nullptr, gadget(f, 12)->window) << "a text draws on the form's window and owns none";
    // The text has no window of its own, so the erase must not fall back on hiding the window it
    // draws on.
    EXPECT_EQ(PN_SUCCESS, PNg_erase(f, 12));
    EXPECT_TRUE(IsWindowVisible(f->window)) << "erasing a text leaves the form window alone";
}

TEST_F(Window, GadgetWindowsMadeBeforeTheFirstDisplayMoveToTheFormWindow)
{
    Form *f = new_form(1);
    add(f, PN_SLIDER, 11, 0, 0, 0, 0);
    add(f, PN_TEXT, 12, 60, 10, 100, 30);
    HWND control = stand_in_control(f, 11, 10, 10, 40, 20);
    // A form that was never displayed has the library's hidden window as its f->window, so a
    // control made this early becomes a child of that one. The first display must give it the
    // form's real window as parent, or it would stay out of sight.
    EXPECT_EQ(fk_lib.hidden_window, GetParent(control));
    EXPECT_EQ(nullptr, gadget(f, 12)->window);
    ASSERT_EQ(PN_SUCCESS, PNf_display(f));
    EXPECT_EQ(f->window, GetParent(control));
    EXPECT_EQ(1, gadget(f, 11)->displayed_now);
    EXPECT_EQ(1, gadget(f, 12)->displayed_now);
    ASSERT_EQ(PN_SUCCESS, PNg_delete(f, 12));
    EXPECT_TRUE(IsWindow(f->window)) << "deleting a text destroys no window";
    // The hidden window also stands in for other forms that have no window yet, so no operation on
    // a single form or gadget may destroy it.
    EXPECT_TRUE(IsWindow(fk_lib.hidden_window));
}

TEST_F(Window, ATemporaryFormDisablesTheOthersUntilItIsErased)
{
    Form *a = new_form(1, 50, 50);
    Form *b = new_form(2, 400, 50);
    Form *t = new_form(3, 200, 300, 200, 100, PN_TEMPORARY_WINDOW);
    PNf_display(a);
    PNf_display(b);
    // The temporary form comes last, when both others already have windows to disable. They stay
    // displayed and counted, which is why three forms are active.
    ASSERT_EQ(PN_SUCCESS, PNf_display(t));
    EXPECT_FALSE(IsWindowEnabled(a->window));
    EXPECT_FALSE(IsWindowEnabled(b->window));
    EXPECT_TRUE(IsWindowEnabled(t->window));
    EXPECT_EQ(3, PN_forms_active());
    ASSERT_EQ(PN_SUCCESS, PNf_erase(t));
    EXPECT_TRUE(IsWindowEnabled(a->window));
    EXPECT_TRUE(IsWindowEnabled(b->window));
    // WM_USER and WM_USER + 1 disable and enable a form window.
    SendMessageA(a->window, WM_USER, 0, 0);
    EXPECT_FALSE(IsWindowEnabled(a->window));
    SendMessageA(a->window, WM_USER + 1, 0, 0);
    EXPECT_TRUE(IsWindowEnabled(a->window));
    // A disabled form is enabled again when erased.
    SendMessageA(b->window, WM_USER, 0, 0);
    // The window is kept for the next display, so a disabled state left on it would come back with
    // the form and shut out the user.
    PNf_erase(b);
    EXPECT_TRUE(IsWindowEnabled(b->window));
}

TEST_F(Window, SizeAndLocationOfADisplayedFormLandTheClientAreaExactly)
{
    for (int attributes : {0, PN_NOT_RESIZABLE, PN_TEMPORARY_WINDOW}) {
        SCOPED_TRACE(attributes);
        Form *f = new_form(1, 100, 100, 300, 200, attributes);
        add(f, PN_RECT, 11, 30, 20, 59, 39);
        PNf_display(f);
        pump();
        recorder.calls.clear();
        ASSERT_EQ(PN_SUCCESS, PNf_set_location(f, 140, 130));
        // The size goes from 300 by 200 to 600 by 100, so x doubles and y halves: x_low 30 becomes
        // 60 and y_low 20 becomes 10. If the size message caused by this call scaled the gadgets
        // again, x_low would be 120.
        ASSERT_EQ(PN_SUCCESS, PNf_set_size(f, 600, 100));
        pump();
        RECT client = client_on_screen(f->window);
        EXPECT_EQ(140, client.left);
        EXPECT_EQ(130, client.top);
        EXPECT_EQ(600, client.right - client.left);
        EXPECT_EQ(100, client.bottom - client.top);
        EXPECT_EQ(0, f->window_state);
        EXPECT_EQ(60, gadget(f, 11)->x_low) << "scaled once, by the form operation";
        EXPECT_EQ(10, gadget(f, 11)->y_low);
        // The location gives 6. The new size of a scalable form shows the form again, hence the 3,
        // and the size change (4) follows it.
        EXPECT_CALLS({{"event", 1, 6}, {"event", 1, 3}, {"event", 1, 4}});
        PNf_delete(f);
    }
}

TEST_F(Window, AUserResizeRescalesAndRestoreGivesTheOrigSizeAgain)
{
    Form *f = new_form(1, 100, 100, 300, 200);
    add(f, PN_RECT, 11, 30, 20, 59, 39);
    PNf_display(f);
    pump();
    recorder.calls.clear();
    // The user drags the frame: a real SetWindowPos of the frame.
    RECT outer;
    GetWindowRect(f->window, &outer);
    // The borders keep their width, so what is added to the outer rectangle goes to the client
    // area in full: 300 + 300 = 600 and 200 + 200 = 400. Both directions double, taking the
    // rectangle's corner from (30, 20) to (60, 40).
    SetWindowPos(f->window, nullptr, 0, 0, outer.right - outer.left + 300, outer.bottom - outer.top + 200,
                 SWP_NOMOVE | SWP_NOZORDER);
    pump();
    int w, h;
    PNf_get_size(f, &w, &h);
    EXPECT_EQ(600, w);
    EXPECT_EQ(400, h);
    EXPECT_EQ(4, f->window_state) << "resized by the user";
    EXPECT_EQ(60, gadget(f, 11)->x_low);
    EXPECT_EQ(40, gadget(f, 11)->y_low);
    // A resize by the user reports only the size change. Unlike PNf_set_size on a scalable form it
    // does not display the form again, so there is no 3.
    EXPECT_CALLS({{"event", 1, 4}});
    // The system menu offers Restore now.
    SendMessageA(f->window, WM_INITMENU, (WPARAM)GetSystemMenu(f->window, FALSE), 0);
    // The message sent above gives the form window the chance to set the item before it is read.
    // For a missing item GetMenuState returns -1, which has the MF_GRAYED bit set, so this check
    // also proves that the item is there.
    EXPECT_FALSE(GetMenuState(GetSystemMenu(f->window, FALSE), SC_RESTORE, MF_BYCOMMAND) & MF_GRAYED);
    recorder.calls.clear();
    // The window is neither minimised nor maximised here, so the system itself would have nothing
    // to restore. The command takes the form back to its 300 by 200, the gadget from 60 to 30, and
    // clears the 4.
    syscommand(f->window, SC_RESTORE);
    pump();
    PNf_get_size(f, &w, &h);
    EXPECT_EQ(300, w) << "the orig size again";
    EXPECT_EQ(200, h);
    RECT client = client_on_screen(f->window);
    EXPECT_EQ(300, client.right - client.left);
    EXPECT_EQ(0, f->window_state);
    EXPECT_EQ(30, gadget(f, 11)->x_low);
    // Going back runs as an operation on the form and reports like one: displayed again (3), then
    // the new size (4).
    EXPECT_CALLS({{"event", 1, 3}, {"event", 1, 4}});
    SendMessageA(f->window, WM_INITMENU, (WPARAM)GetSystemMenu(f->window, FALSE), 0);
    EXPECT_TRUE(GetMenuState(GetSystemMenu(f->window, FALSE), SC_RESTORE, MF_BYCOMMAND) & MF_GRAYED)
        << "at its orig size a form has nothing to restore";
}

TEST_F(Window, MinimiseMaximiseAndRestoreFollowTheWindowState)
{
    Form *f = new_form(1, 100, 100, 300, 200);
    PNf_SetTitlebarText(f, "Stock");
    PNf_set_collapsed_title(f, "St");
    PNf_display(f);
    pump();
    recorder.calls.clear();
    char title[32];
    syscommand(f->window, SC_MINIMIZE);
    pump();
    EXPECT_TRUE(IsIconic(f->window));
    // Minimising sets the bit 1 and the PN_DISPLAY_COLLAPSED attribute together, and the window
    // shows the collapsed title. Restoring has to undo all three.
    EXPECT_EQ(1, f->window_state);
    EXPECT_TRUE(f->attributes & PN_DISPLAY_COLLAPSED);
    GetWindowTextA(f->window, title, sizeof title);
    EXPECT_STREQ("St", title);
    syscommand(f->window, SC_RESTORE);
    pump();
    EXPECT_FALSE(IsIconic(f->window));
    EXPECT_EQ(0, f->window_state);
    EXPECT_FALSE(f->attributes & PN_DISPLAY_COLLAPSED);
    GetWindowTextA(f->window, title, sizeof title);
    EXPECT_STREQ("Stock", title);
    int w, h;
    PNf_get_size(f, &w, &h);
    EXPECT_EQ(300, w) << "minimising changes no size";
    EXPECT_CALLS({{"event", 1, 0}, {"event", 1, 1}});
    recorder.calls.clear();
    syscommand(f->window, SC_MAXIMIZE);
    pump();
    EXPECT_TRUE(IsZoomed(f->window));
    EXPECT_EQ(2, f->window_state);
    syscommand(f->window, SC_RESTORE);
    pump();
    EXPECT_FALSE(IsZoomed(f->window));
    // Both maximising and restoring change the window's size. The bit 2 must go without the 4
    // being set in its place, or the system menu would offer to restore a form that has its orig
    // size.
    EXPECT_EQ(0, f->window_state) << "back from maximised is no resize by the user";
    PNf_get_size(f, &w, &h);
    EXPECT_EQ(300, w);
    EXPECT_EQ(200, h);
    // Maximising reports 7 first and then the move (6) and the size (4) that come of it. Restoring
    // reports its move and size first and ends with 8. No 3 appears, since the form is not
    // displayed again on the way.
    EXPECT_CALLS({{"event", 1, 7},
                  {"event", 1, 6, 0, true},
                  {"event", 1, 4},
                  {"event", 1, 6, 0, true},
                  {"event", 1, 4},
                  {"event", 1, 8}});
}

TEST_F(Window, ACollapsedFormIsShownMinimisedAndUncollapses)
{
    Form *f = new_form(1, 100, 100, 300, 200);
    // Collapsed before it has a window, the form is only marked. The display then shows it
    // minimised, which still counts as visible to IsWindowVisible.
    PNf_collapse(f);
    ASSERT_EQ(PN_SUCCESS, PNf_display(f));
    pump();
    EXPECT_TRUE(IsIconic(f->window));
    EXPECT_TRUE(IsWindowVisible(f->window));
    ASSERT_EQ(PN_SUCCESS, PNf_uncollapse(f));
    pump();
    EXPECT_FALSE(IsIconic(f->window));
    // The window was never seen at its normal size, so the uncollapse has to bring out the form's
    // own 300 and not a size picked by the system.
    RECT client = client_on_screen(f->window);
    EXPECT_EQ(300, client.right - client.left);
    EXPECT_EQ(0, f->window_state);
    // There is no collapse event (0), because the form was collapsed before it was displayed. The
    // display (3) and the uncollapse (1) are all that is reported.
    EXPECT_CALLS({{"event", 1, 3}, {"event", 1, 1}});
}

TEST_F(Window, DeletingADisplayedFormErasesItFirst)
{
    Form *a = new_form(1, 50, 50);
    Form *t = new_form(2, 200, 300, 200, 100, PN_TEMPORARY_WINDOW);
    PNf_display(a);
    PNf_display(t);
    HWND w = t->window;
    EXPECT_FALSE(IsWindowEnabled(a->window));
    recorder.calls.clear();
    ASSERT_EQ(PN_SUCCESS, PNf_delete(t));
    EXPECT_FALSE(IsWindow(w));
    EXPECT_EQ(1, PN_forms_active());
    EXPECT_TRUE(IsWindowEnabled(a->window)) << "the modal form let the others go";
    // The 5 comes from the delete: a plain PNf_erase, as in the test of the reused window, reports
    // nothing.
    EXPECT_CALLS({{"event", 2, 5}});
}

TEST_F(Window, AMoveByTheUserIsFollowed)
{
    Form *f = new_form(1, 100, 100, 300, 200);
    PNf_display(f);
    pump();
    recorder.calls.clear();
    RECT outer;
    GetWindowRect(f->window, &outer);
    // The frame moves by (40, 30) and the client area with it, from (100, 100) to (140, 130). The
    // form must take over its client position, not the frame's.
    SetWindowPos(f->window, nullptr, outer.left + 40, outer.top + 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    pump();
    int x, y;
    PNf_get_location(f, &x, &y);
    EXPECT_EQ(140, x);
    EXPECT_EQ(130, y);
    int w, h;
    PNf_get_size(f, &w, &h);
    EXPECT_EQ(300, w);
    EXPECT_CALLS({{"event", 1, 6}});
}

} // namespace

namespace {

class WindowMore : public GuiTest {};

// Keys of the form window that scroll: each becomes a scroll message to the
// window itself.  A procedure put in front of the form window's records them.
std::vector<std::pair<UINT, WPARAM>> g_scrolls;
WNDPROC g_form_proc;

// Notes the scroll messages and passes every message on, so the form window behaves as before. The
// old procedure goes through CallWindowProcA, as the value SetWindowLongPtrA returns may be a
// handle that cannot be called directly.
LRESULT CALLBACK scroll_recorder(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    if (m == WM_VSCROLL || m == WM_HSCROLL)
        g_scrolls.push_back({m, wp});
    return CallWindowProcA(g_form_proc, w, m, wp, lp);
}

TEST_F(WindowMore, ScrollKeysBecomeScrollMessagesToTheFormWindow)
{
    Form *f = new_form(1);
    PNf_display(f);
    pump();
    recorder.calls.clear();
    g_scrolls.clear();
    g_form_proc = (WNDPROC)SetWindowLongPtrA(f->window, GWLP_WNDPROC, (LONG_PTR)scroll_recorder);
    // Up and down scroll by a line, but left and right by a page. SB_PAGELEFT and SB_PAGEUP are
    // the same number, so only the message tells the two directions apart and it has to be
    // recorded with the code.
    const std::vector<std::pair<UINT, std::pair<UINT, WPARAM>>> table = {
        {VK_PRIOR, {WM_VSCROLL, SB_PAGEUP}},   {VK_NEXT, {WM_VSCROLL, SB_PAGEDOWN}},
        {VK_END, {WM_VSCROLL, SB_BOTTOM}},     {VK_HOME, {WM_VSCROLL, SB_TOP}},
        {VK_UP, {WM_VSCROLL, SB_LINEUP}},      {VK_DOWN, {WM_VSCROLL, SB_LINEDOWN}},
        {VK_LEFT, {WM_HSCROLL, SB_PAGELEFT}},  {VK_RIGHT, {WM_HSCROLL, SB_PAGERIGHT}},
    };
    std::vector<std::pair<UINT, WPARAM>> want;
    for (const auto &row : table) {
        key(f->window, row.first);
        want.push_back(row.second);
    }
    key(f->window, 'A');   // other keys: no scrolling
    pump();
    SetWindowLongPtrA(f->window, GWLP_WNDPROC, (LONG_PTR)g_form_proc);
    // Comparing the whole lists checks the order, too, and that the 'A' added nothing.
    EXPECT_EQ(want, g_scrolls);
    EXPECT_CALLS({});
}

TEST_F(WindowMore, TheStartGadgetTakesTheFocusOnDisplay)
{
    Form *f = new_form(1);
    ASSERT_EQ(PN_SUCCESS, PNg_new(f, PN_SLIDER, 12));
    HWND control = stand_in_control(f, 12, 10, 10, 50, 20);
    PNf_set_start_seq(f, 12);
    ASSERT_EQ(PN_SUCCESS, PNf_display(f));
    pump();
    EXPECT_EQ(control, GetFocus());
}

BOOL CALLBACK find_child(HWND w, LPARAM data)
{
    std::pair<HWND, bool> *wanted = reinterpret_cast<std::pair<HWND, bool> *>(data);
    if (w == wanted->first)
        wanted->second = true;
    return TRUE;
}

// EnumChildWindows also visits the children of children, so the answer is true at any depth below
// the parent. The callback returns TRUE even after a match and simply lets the walk finish.
bool is_child_of(HWND parent, HWND w)
{
    std::pair<HWND, bool> wanted(w, false);
    EnumChildWindows(parent, find_child, reinterpret_cast<LPARAM>(&wanted));
    return wanted.second;
}

TEST_F(WindowMore, AFormOfADeclaredMainWindowBecomesItsChild)
{
    HWND main = CreateWindowExA(0, "STATIC", "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                                nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_EQ(PN_SUCCESS, PN_DeclareMainAppWin(main));
    Form *f = new_form(1);
    ASSERT_EQ(PN_SUCCESS, PNf_display(f));
    HWND w = f->window;
    EXPECT_TRUE(is_child_of(main, w));
    EXPECT_TRUE(f->window_style & WS_CLIPSIBLINGS) << "the style is read again (the system adds this bit)";
    pump();
    // For a child window the location counts from the main window's client area, not from the
    // screen. The expected (30, 40) is therefore measured as the difference between the two client
    // corners.
    ASSERT_EQ(PN_SUCCESS, PNf_set_size(f, 250, 150));
    ASSERT_EQ(PN_SUCCESS, PNf_set_location(f, 30, 40));
    pump();
    int x, y, width, height;
    PNf_get_location(f, &x, &y);
    PNf_get_size(f, &width, &height);
    EXPECT_EQ(30, x) << "in the main window's client area";
    EXPECT_EQ(40, y);
    EXPECT_EQ(250, width);
    EXPECT_EQ(150, height);
    EXPECT_EQ(0, f->window_state);
    RECT client = client_on_screen(w), parent = client_on_screen(main);
    EXPECT_EQ(30, client.left - parent.left);
    EXPECT_EQ(40, client.top - parent.top);
    // The stored style now holds a bit that the system added. The next display must still find the
    // frame unchanged and keep the window.
    PNf_erase(f);
    PNf_display(f);
    EXPECT_EQ(w, f->window) << "the same frame: the window is kept";
    // The form goes before its parent: destroying the main window first would take the form's
    // window along while the form still refers to it.
    PNf_delete(f);
    DestroyWindow(main);
}

TEST_F(WindowMore, ARoutineMayDeleteItsFormWhileItIsDisplayed)
{
    // Once on the display event (3) and once on painting (2), the routine deletes the very form
    // the library is working on. The display must still return success and leave no active form
    // behind.
    for (int event : {3, 2}) {
        SCOPED_TRACE(event);
        Form *f = new_form(1);
        recorder.ignored_events.clear();
        recorder.hook = [f, event](const AppCall &c) {
            if (c.routine == "event" && c.label == event)
                PNf_delete(f);
        };
        EXPECT_EQ(PN_SUCCESS, PNf_display(f));
        pump();
        EXPECT_EQ(PN_INVALID_FORM, PNf_is_valid(f));
        EXPECT_EQ(0, PN_forms_active());
        // The hook holds the pointer of the form just deleted, so it is taken out before the next
        // round makes a new one.
        recorder.hook = nullptr;
    }
}

} // namespace

namespace {

// Refuses every window the thread makes while it is set.
LRESULT CALLBACK refuse_windows(int code, WPARAM wp, LPARAM lp)
{
    // A nonzero answer to HCBT_CREATEWND makes the system give up the new window, and the creating
    // call returns null.
    if (code == HCBT_CREATEWND)
        return 1;
    return CallNextHookEx(nullptr, code, wp, lp);
}

class WindowFailure : public GuiTest {};

TEST_F(WindowFailure, AWindowThatCannotBeMadeLeavesTheFormAsItWas)
{
    Form *f = new_form(1);
    // The form is made before the hook is set, so the display is the first step to be refused. The
    // thread id limits the hook to windows of this thread.
    HHOOK hook = SetWindowsHookExA(WH_CBT, refuse_windows, nullptr, GetCurrentThreadId());
    ASSERT_NE(nullptr, hook);
    EXPECT_EQ(PN_WINDOW_CREATE_FAILED, PNf_display(f));
    EXPECT_EQ(fk_lib.hidden_window, f->window) << "still the hidden top window";
    EXPECT_EQ(0, PN_forms_active());
    UnhookWindowsHookEx(hook);
    ASSERT_EQ(PN_SUCCESS, PNf_display(f));
    HWND w = f->window;
    uint32_t style = f->window_style;
    PNf_erase(f);
    // The attribute is set directly and the window is left alone, so the next display finds the
    // frame out of date and tries to make another. The old window may be given up only when the
    // new one exists.
    f->attributes |= PN_NOT_RESIZABLE;
    hook = SetWindowsHookExA(WH_CBT, refuse_windows, nullptr, GetCurrentThreadId());
    EXPECT_EQ(PN_WINDOW_CREATE_FAILED, PNf_display(f));
    UnhookWindowsHookEx(hook);
    EXPECT_EQ(w, f->window) << "the previous window and style are kept";
    EXPECT_EQ(style, f->window_style);
    EXPECT_TRUE(IsWindow(w));
    int d = 1;
    PNf_is_displayed(f, &d);
    EXPECT_EQ(0, d);
    // Only the display that worked reports its 3, the two that failed report nothing.
    EXPECT_CALLS({{"event", 1, 3}});
}

TEST_F(WindowFailure, AKeptWindowTakesTheFormsRectangleAgainOnDisplay)
{
    Form *f = new_form(1, 100, 100, 300, 200);
    PNf_display(f);
    PNf_erase(f);
    // The window strays while hidden, unseen by the library.
    LONG_PTR kept = SetWindowLongPtrA(f->window, GWLP_USERDATA, 0);
    // With its user data at 0 the window no longer leads to the form, so the messages of this move
    // change nothing in it: the form still holds (100, 100) and 300 by 200. The value must be back
    // before the display.
    SetWindowPos(f->window, nullptr, 10, 10, 50, 50, SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowLongPtrA(f->window, GWLP_USERDATA, kept);
    recorder.calls.clear();
    PNf_display(f);
    pump();
    RECT client = client_on_screen(f->window);
    EXPECT_EQ(100, client.left);
    EXPECT_EQ(100, client.top);
    EXPECT_EQ(300, client.right - client.left);
    EXPECT_EQ(200, client.bottom - client.top);
    EXPECT_EQ(0, f->window_state);
    // The window is moved and sized back from (10, 10) and 50 by 50, but that is part of the
    // display: no 6 and no 4.
    EXPECT_CALLS({{"event", 1, 3}});
}

} // namespace

namespace {

class WindowResize : public GuiTest {};

TEST_F(WindowResize, AUserResizeOfAFormThatIsNotScalableKeepsItsGadgets)
{
    Form *f = new_form(1, 100, 100, 300, 200);
    add(f, PN_RECT, 11, 30, 20, 59, 39);
    PNf_set_scaling_off(f);
    PNf_display(f);
    pump();
    recorder.calls.clear();
    RECT outer;
    GetWindowRect(f->window, &outer);
    SetWindowPos(f->window, nullptr, 0, 0, outer.right - outer.left + 100, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER);
    pump();
    int w, h;
    PNf_get_size(f, &w, &h);
    EXPECT_EQ(400, w);
    EXPECT_EQ(4, f->window_state);
    // The form is 400 wide instead of 300. Scaled, the edge would have moved from 30 to 40.
    EXPECT_EQ(30, gadget(f, 11)->x_low);
    EXPECT_CALLS({{"event", 1, 4}});
    // Minimised, the system menu always offers Restore.
    syscommand(f->window, SC_MINIMIZE);
    pump();
    // The two bits add up: 4 for the resize and 1 for being minimised. Restoring takes away only
    // the 1 and keeps the user's width of 400, not the orig 300.
    EXPECT_EQ(5, f->window_state) << "collapsed after a resize";
    SendMessageA(f->window, WM_INITMENU, (WPARAM)GetSystemMenu(f->window, FALSE), 0);
    EXPECT_FALSE(GetMenuState(GetSystemMenu(f->window, FALSE), SC_RESTORE, MF_BYCOMMAND) & MF_GRAYED);
    syscommand(f->window, SC_RESTORE);
    pump();
    EXPECT_EQ(4, f->window_state) << "uncollapsed, still resized";
    PNf_get_size(f, &w, &h);
    EXPECT_EQ(400, w);
}

} // namespace
