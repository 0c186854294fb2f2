// list_test.cpp - a field's associated list and the two controls that serve
// it: the ladder opens a pop-up list (so do the owner's keys), picks with
// the mouse and with Return copy a row into the owner and notify it, Esc
// closes; list-only validation; a fixed list following its owner; the row
// select control's presses; the list exports; pixels and pictures.
#include <cstdio>
#include <functional>
#include <string>

#include "field_support.h"
#include "../../forms/controls/ctl_ladder.h"
#include "../../forms/controls/ctl_rowselect.h"
#include "../../forms/field/fld_list.h"

namespace {

// Helpers shared by the tests below. They find the owner again through its label at each call, so
// they still work after the field has been changed. list() and ladder() do not check that the
// owner exists, so a test that deletes the field must not call them, or open() or list_window(),
// afterwards.
class ListTest : public FieldTest {
public:
    Gadget *list() { return fld(gadget(f, LABEL))->list; }
    // Null rather than a crash when the field has no list, as after its list attributes are
    // cleared. The window test in open() relies on this.
    HWND list_window() { return list() ? list()->window : nullptr; }
    HWND ladder() { return fld(gadget(f, LABEL))->ladder_window; }
    // Reads the owner's text through the export, not from its row array, so the tests see what an
    // application would see. The text and its terminator have to fit in 64 bytes.
    std::string row(int r)
    {
        char buffer[64];
        int select = 0, visible = 0;
        PNfld_get_text(f, LABEL, r, 0, sizeof buffer, buffer, &select, &visible);
        return buffer;
    }
    // An owner of one row in mode with the list attributes, its list
    // holding texts, 4 rows high.
    void owner(int mode, int attr, const std::vector<const char *> &texts = {"alpha", "beta", "gamma", "delta"})
    {
        // The field is built and its list filled and sized before show(), so the list has its rows
        // and its size when the form first appears.
        build(mode, {}, attr, 0, 1);
        for (size_t i = 0; i < texts.size(); i++)
            EXPECT_EQ(PN_SUCCESS, PNfld_set_list_text(f, LABEL, (int)i, 0, texts[i], 0)) << i;
        // The 3 pixels over four rows are too few for a fifth visible row, just as a height of two
        // rows plus 2 pixels counts as 2 visible rows in the export test.
        EXPECT_EQ(PN_SUCCESS, PNfld_set_list_size(f, LABEL, 0, width() - 10, 4 * rh + 3));
        show();
    }
    void ladder_click()
    {
        // Both messages are posted before the pump, so they are handled in order by the message
        // loop. The press opens the list and the release hands the mouse capture to it, which is
        // why many tests call ReleaseCapture after this helper.
        PostMessageA(ladder(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
        PostMessageA(ladder(), WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
        pump();
    }
    // Press and release on row r of the list (a mid-row point).
    void list_click(int r)
    {
        PostMessageA(list_window(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, ry(r)));
        PostMessageA(list_window(), WM_LBUTTONUP, 0, MAKELPARAM(20, ry(r)));
        pump();
    }
    // The window must be visible and the gadget must not carry PN_NOT_DISPLAYED. Checking both
    // catches a list whose window and attribute disagree after opening or closing.
    bool open() { return list_window() && IsWindowVisible(list_window()) && !(list()->attributes & PN_NOT_DISPLAYED); }
};

// The notification's event kind, read inside the owner's notification.
struct KindSpy {
    // One entry for each notification, in order of arrival. The tests expect 1 for a step made
    // with an arrow key in the list and 2 for a row taken from it.
    std::vector<int> kinds;
    KindSpy()
    {
        // The recorder has a single hook, so a spy replaces whatever was set before it, and a test
        // that sets its own hook later silences the spy. The lambda keeps a pointer to this spy,
        // so the destructor has to take it out again.
        recorder.hook = [this](const AppCall &c) {
            if (c.routine != "notify")
                return;
            // The out parameters are only there because the export wants them; the kind is its
            // return value.
            int message, key, label;
            Form *form;
            kinds.push_back(PNfld_get_notify_info(&message, &key, &form, &label));
        };
    }
    ~KindSpy() { recorder.hook = nullptr; }
};

// ---- Window classes -----------------------------------------------------------------

TEST_F(ListTest, PopUpOwnerHasItsLadderAtItsTopRightAndARowSelectCanBeMade)
{
    owner(PN_MODE_FREE_EDIT, PN_FA_POPUP_LIST);
    HWND l = ladder();
    ASSERT_NE(nullptr, l);
    char text[64];
    GetClassNameA(l, text, sizeof text);
    EXPECT_STREQ("PnOrLadderClass", text);
    GetWindowTextA(l, text, sizeof text);
    EXPECT_STREQ("Ladder Control", text);
    EXPECT_EQ(LAD_CONTROL_ID, GetDlgCtrlID(l));
    EXPECT_EQ(f->window, GetParent(l));
    EXPECT_TRUE(IsWindowVisible(l)) << "shown with its owner";
    RECT r;
    GetWindowRect(l, &r);
    // A RECT is two points in a row, so a count of 2 converts both corners from screen coordinates
    // to those of the form's client area, in which the gadget coordinates are given.
    MapWindowPoints(HWND_DESKTOP, f->window, (POINT *)&r, 2);
    EXPECT_EQ((int)g->x_high + 4, r.left);
    EXPECT_EQ((int)g->y_low, r.top);
    // One row of this font is lower than the picture: as high as the owner.
    int h = height();
    // The two size checks below hold only for an owner lower than the picture, so the test stops
    // here if another font makes the row higher. The opposite case is covered by the pixel test.
    ASSERT_LT(h, LAD_PICTURE_H);
    EXPECT_EQ(h, r.bottom - r.top);
    // The width shrinks with the height and is cut to whole pixels: a height of 16 would give 13.6
    // and so 13.
    EXPECT_EQ((int)(0.85 * h), r.right - r.left);
    EXPECT_FALSE(open()) << "a pop-up list starts closed";

    // The row select control is made by hand and belongs to this test, which therefore destroys it
    // as well.
    HWND rs = rsel_make(g);
    ASSERT_NE(nullptr, rs);
    GetClassNameA(rs, text, sizeof text);
    EXPECT_STREQ("PnOrRowSelClass", text);
    GetWindowTextA(rs, text, sizeof text);
    EXPECT_STREQ("RowSel Control", text);
    EXPECT_EQ(RSEL_CONTROL_ID, GetDlgCtrlID(rs));
    rsel_destroy(rs);

    // Clearing both list bits takes the list and the ladder away.
    EXPECT_EQ(PN_SUCCESS, PNfld_set_attr(f, LABEL, 0, 0));
    EXPECT_EQ(nullptr, fld(g)->list);
    EXPECT_EQ(nullptr, fld(g)->ladder_window);
    // The handle was saved before the attributes were cleared, so this proves that the window
    // itself is gone and not merely the pointer to it.
    EXPECT_FALSE(IsWindow(l));
}

// ---- Pop-up lists: opening, picking, closing --------------------------------------------

TEST_F(ListTest, LadderOpensTheListAndAMouseReleaseOnARowPicksIt)
{
    owner(PN_MODE_FREE_EDIT, PN_FA_POPUP_LIST);
    focus();
    // Only the press is posted, because the pressed look and the opening both have to be seen
    // while the button is still down.
    PostMessageA(ladder(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    pump();
    EXPECT_EQ(1, fld(g)->ladder_pressed) << "drawn pressed while held";
    EXPECT_TRUE(open());
    EXPECT_EQ(list_window(), GetFocus());
    EXPECT_EQ(g->x_low, list()->x_low) << "under the owner, at its left edge";
    EXPECT_EQ(g->y_high, list()->y_low);
    EXPECT_EQ(0, fld(list())->selected_row) << "row 0 when none was selected";
    // Opening moves the focus from the owner to the list, and leaving an edit field records and
    // notifies its row 0 although nothing was picked yet.
    EXPECT_CALLS({{"record", 1, LABEL, 0}, {"notify", 1, LABEL, 0}}); // the edit owner was left
    recorder.clear();
    PostMessageA(ladder(), WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
    pump();
    EXPECT_EQ(0, fld(g)->ladder_pressed);
    EXPECT_EQ(list_window(), GetCapture()) << "the list tracks the pointer after the release";

    // The pointer moves over row 3 with the button up: the highlight follows.
    PostMessageA(list_window(), WM_MOUSEMOVE, 0, MAKELPARAM(20, ry(3)));
    pump();
    EXPECT_EQ(3, fld(list())->selected_row);
    // A second press on the ladder while the list is open changes nothing.
    PostMessageA(ladder(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    pump();
    EXPECT_EQ(0, fld(g)->ladder_pressed);
    // Ends the pointer tracking that the ladder's release began. The list stays open without the
    // capture, and the empty call list below shows that neither the hovering nor the second ladder
    // press told the application anything.
    ReleaseCapture();
    EXPECT_CALLS({});

    // Made only now, so that the notification from leaving the owner on opening is not among its
    // kinds.
    KindSpy spy;
    list_click(2);
    EXPECT_EQ("gamma", row(0));
    EXPECT_FALSE(open());
    EXPECT_EQ(w, GetFocus()) << "the owner has the focus again";
    // A single pair of calls: copying the row, closing the list and giving the focus back to the
    // owner together notify once.
    EXPECT_CALLS({{"record", 1, LABEL, 0}, {"notify", 1, LABEL, 0}});
    EXPECT_EQ(std::vector<int>{2}, spy.kinds) << "a row taken from the list";
    EXPECT_EQ(nullptr, GetCapture());
}

// One walk through the keyboard handling in which each part starts from the state the last one
// left: row 1 after the first Down, row 2 after the pick, and a form that has to be displayed
// again after Esc.
TEST_F(ListTest, AltDownOpensDownPicksAsItGoesReturnTakesTheRowAndEscCloses)
{
    owner(PN_MODE_FREE_EDIT, PN_FA_POPUP_LIST);
    focus();
    {
        // The key counts as held only inside this block, so the WM_SYSKEYDOWN, which is how
        // Windows reports a key pressed together with Alt, is pumped before the block ends.
        HeldKey down(VK_DOWN);
        pump(); // the owner sees the Down key itself first
        recorder.clear();
        PostMessageA(w, WM_SYSKEYDOWN, VK_DOWN, 0);
        pump();
    }
    // Handles whatever the release of the key puts in the queue before the state of the list is
    // checked.
    pump();
    ASSERT_TRUE(open());
    EXPECT_EQ(list_window(), GetFocus());
    recorder.clear();

    // The list opened on row 0, so one Down reaches row 1, "beta".
    key(list_window(), VK_DOWN);
    pump();
    EXPECT_EQ("beta", row(0)) << "Down copies the new row into the owner";
    EXPECT_TRUE(open()) << "and leaves the list open";
    EXPECT_CALLS({{"record", 1, LABEL, 0}, {"notify", 1, LABEL, 0}});
    recorder.clear();

    // Down goes from row 1 to row 2 and copies "gamma"; Return then takes the same row. The text
    // changes once, but the application is notified twice, with a different kind each time.
    KindSpy spy;
    key(list_window(), VK_DOWN);
    key(list_window(), VK_RETURN);
    pump();
    EXPECT_EQ("gamma", row(0));
    EXPECT_FALSE(open());
    EXPECT_EQ(w, GetFocus());
    EXPECT_CALLS({{"record", 1, LABEL, 0}, {"notify", 1, LABEL, 0}, {"record", 1, LABEL, 0}, {"notify", 1, LABEL, 0}});
    EXPECT_EQ((std::vector<int>{1, 2}), spy.kinds) << "the key's step, then the pick";
    recorder.clear();

    ladder_click();
    ASSERT_TRUE(open());
    EXPECT_EQ(2, fld(list())->active_row) << "opens on its selected row";
    ReleaseCapture();
    recorder.clear();
    // Esc closes the list and then goes on to the form, which closes too.
    ASSERT_TRUE(open());
    // The order can only be seen from inside the form's event: once the pump returns, both the
    // list and the form are closed. This hook replaces the spy's, which gets no more notifications
    // from here on.
    recorder.hook = [this](const AppCall &c) {
        if (c.routine == "event") {
            EXPECT_FALSE(list()->displayed_now) << "the list closed first";
        }
    };
    key(list_window(), VK_ESCAPE);
    pump();
    recorder.hook = nullptr;
    EXPECT_FALSE(open());
    EXPECT_EQ("gamma", row(0)) << "Esc takes nothing";
    EXPECT_EQ(0, fld(g)->ladder_pressed);
    // The owner had the focus back and leaves with its form.
    EXPECT_CALLS({{"record", 1, LABEL, 0}, {"notify", 1, LABEL, 0}, {"event", 1, 9}});
    EXPECT_FALSE(f->displayed);
    // Esc took the form off the screen without deleting it, so the same form can be displayed
    // again for the Alt+Up part.
    ASSERT_EQ(PN_SUCCESS, PNf_display(f));
    pump();
    focus();

    ladder_click();
    ASSERT_TRUE(open());
    {
        HeldKey up(VK_UP);
        pump();
        recorder.clear();
        PostMessageA(list_window(), WM_SYSKEYDOWN, VK_UP, 0);
        pump();
    }
    pump();
    EXPECT_FALSE(open()) << "Alt+Up closes";
    EXPECT_EQ(w, GetFocus());
}

TEST_F(ListTest, LosingTheFocusClosesAnOpenList)
{
    // ladder_click leaves the mouse capture with the list, and here it is kept on purpose: losing
    // the focus has to give up the capture as well as close the list.
    owner(PN_MODE_FREE_EDIT, PN_FA_POPUP_LIST);
    focus();
    ladder_click();
    ASSERT_TRUE(open());
    SetFocus(f->window);
    pump();
    EXPECT_FALSE(open());
    EXPECT_NE(list_window(), GetCapture());
}

// A view-only owner can't be typed into, so its arrow keys choose from the list instead. The steps
// build on each other, and the list stays closed throughout them.
TEST_F(ListTest, ViewOnlyOwnerOpensOnAClickAndItsArrowsStepThroughTheList)
{
    owner(PN_MODE_VIEW_ONLY, PN_FA_POPUP_LIST);
    // Steps without opening the list: an empty owner takes row 0 first.
    struct Step {
        // Each entry holds a key and the state expected after it. The selection goes from none to
        // 0, 1, 2, then back to 1 and 0. The last Up finds row 0 already selected, so the text
        // stays and no notification is sent.
        UINT vk;
        const char *text;
        int list_row;
        bool notified;
    } steps[] = {
        {VK_RIGHT, "alpha", 0, true}, {VK_RIGHT, "beta", 1, true}, {VK_DOWN, "gamma", 2, true},
        {VK_LEFT, "beta", 1, true},   {VK_UP, "alpha", 0, true},   {VK_UP, "alpha", 0, false},
    };
    SetFocus(w);
    pump();
    for (const Step &s : steps) {
        recorder.clear();
        key(w, s.vk);
        pump();
        EXPECT_EQ(s.text, row(0)) << s.vk;
        EXPECT_EQ(s.list_row, fld(list())->selected_row) << s.vk;
        // The selected row is kept in two places, as an index in the list and as a flag in the
        // row, and a step has to update both.
        EXPECT_EQ(1, fld(list())->rows[s.list_row].select_flag) << s.vk;
        if (s.notified)
            EXPECT_CALLS({{"record", 1, LABEL, 0}, {"notify", 1, LABEL, 0}});
        else
            EXPECT_CALLS({});
        EXPECT_FALSE(open());
    }
    // A click on the owner drops the list down.
    press(5, 5);
    release(5, 5);
    pump();
    EXPECT_TRUE(open());
    EXPECT_EQ(list_window(), GetFocus());
}

TEST_F(ListTest, ListOpensAboveTheOwnerWhenBelowHasNoRoom)
{
    owner(PN_MODE_FREE_EDIT, PN_FA_POPUP_LIST);
    // The list's own height as owner() made it, so that the first two cases differ only in where
    // the owner stands.
    int short_list = (int)(list()->y_high - list()->y_low);
    struct Case {
        const char *what;
        // In the third case a list of 250 under an owner at 100 would reach past 350, and above it
        // would start at 100 - 250 - 1 = -151. With room on neither side it is put at 5 instead.
        int y, list_h;
        int list_y; // -2: below the owner, -1: above it
    } cases[] = {
        {"room below", 20, short_list, -2},
        {"no room below", 300 - 20, short_list, -1},
        {"no room either way", 100, 250, 5},
    };
    for (const Case &c : cases) {
        PNg_set_location(f, LABEL, 10, c.y);
        ASSERT_EQ(PN_SUCCESS, PNfld_set_list_size(f, LABEL, 0, width() - 10, c.list_h));
        int list_h = c.list_h;
        pump();
        // Looked up again after the move, because the expected positions below are computed from
        // the owner's new coordinates.
        g = gadget(f, LABEL);
        ladder_click();
        ReleaseCapture();
        ASSERT_TRUE(open()) << c.what;
        // Below, the list starts at the owner's bottom edge; above, it ends one pixel short of the
        // owner's top, which is the extra 1 subtracted here.
        int want = c.list_y == -2 ? (int)g->y_high : c.list_y == -1 ? (int)g->y_low - list_h - 1 : c.list_y;
        EXPECT_EQ(want, (int)list()->y_low) << c.what;
        RECT r;
        GetWindowRect(list_window(), &r);
        MapWindowPoints(HWND_DESKTOP, f->window, (POINT *)&r, 2);
        EXPECT_EQ(want, r.top) << c.what << ": the window moved along";
        // Closes the list by taking its focus. The next case needs this, because a ladder press
        // changes nothing while the list is open and the list would not be placed anew.
        SetFocus(w);
        pump();
        ASSERT_FALSE(open()) << c.what;
    }
}

// A notification may delete the very field it is about. The pick runs from inside the list's own
// mouse handling, so after the call it must not go on to close the list or set the focus through
// an owner that no longer exists.
TEST_F(ListTest, OwnerDeletedByItsNotificationEndsThePick)
{
    owner(PN_MODE_FREE_EDIT, PN_FA_POPUP_LIST);
    focus();
    ladder_click();
    ReleaseCapture();
    recorder.clear();
    recorder.hook = [this](const AppCall &c) {
        if (c.routine == "notify")
            PNg_delete(f, LABEL);
    };
    list_click(1);
    recorder.hook = nullptr;
    // Only the label lookup and the recorded calls are checked, since the other helpers would
    // reach into the deleted field. One pair of calls means that the pick ended at the deletion.
    EXPECT_EQ(nullptr, gadget(f, LABEL));
    EXPECT_CALLS({{"record", 1, LABEL, 0}, {"notify", 1, LABEL, 0}});
}

// A form saved with a pop-up list and read back: the list knows its owner,
// the owner has its ladder, and the ladder opens the list.
TEST_F(ListTest, PopUpListReadFromAFormFileOpensWithItsLadder)
{
    owner(PN_MODE_FREE_EDIT, PN_FA_POPUP_LIST, {"north", "south"});
    char folder[MAX_PATH], path[MAX_PATH + 64];
    GetTempPathA(sizeof folder, folder);
    // The process number in the name keeps two runs at the same time from sharing a file.
    std::snprintf(path, sizeof path, "%sforms_list_%lu.frm", folder, GetCurrentProcessId());
    ASSERT_EQ(PN_SUCCESS, PNf_save(f, path));
    Form *read = nullptr;
    ASSERT_EQ(PN_SUCCESS, PNf_new(2, path, rec_notify, &read));
    // The form has been read into memory, so the file can go now, before a later assertion could
    // end the test and leave it behind.
    DeleteFileA(path);
    recorder.attach(read);
    ASSERT_EQ(PN_SUCCESS, PNf_display(read));
    pump();
    Gadget *o = gadget(read, LABEL);
    ASSERT_NE(nullptr, o);
    Gadget *l = fld(o)->list;
    ASSERT_NE(nullptr, l);
    // The link from the list back to its owner has to be set up again on reading. The pick needs
    // it to know which field receives the row.
    EXPECT_EQ(o, fll_owner(l));
    ASSERT_NE(nullptr, fld(o)->ladder_window);
    EXPECT_TRUE(IsWindowVisible(fld(o)->ladder_window));
    EXPECT_FALSE(IsWindowVisible(l->window)) << "closed until the ladder opens it";
    int n = 0;
    EXPECT_EQ(PN_SUCCESS, PNfld_get_list_num_rows(read, LABEL, 0, &n));
    EXPECT_EQ(2, n);
    // The click is spelled out here because ladder_click works on the fixture's form and not on
    // the one read back.
    PostMessageA(fld(o)->ladder_window, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    PostMessageA(fld(o)->ladder_window, WM_LBUTTONUP, 0, 0);
    pump();
    EXPECT_TRUE(IsWindowVisible(l->window));
    EXPECT_EQ(l->window, GetFocus());
    // The list holds the capture after the ladder's release; it is given up before the form and
    // its windows are deleted. This form was made by the test, so the test deletes it.
    ReleaseCapture();
    PNf_delete(read);
    pump();
}

// A form loaded with scaling factors scales its fields' ladders; a later
// sizing export or activation of the owner keeps the scaled size.
TEST_F(ListTest, ScaledLadderKeepsItsSizeAcrossSizingAndActivation)
{
    // Four rows make the owner taller than the scaled ladder. With a lower owner the ladder would
    // shrink to the owner's height and the scaling could not be seen.
    build(PN_MODE_FREE_EDIT, {}, PN_FA_POPUP_LIST, 0, 4);
    show();
    char folder[MAX_PATH], path[MAX_PATH + 64];
    GetTempPathA(sizeof folder, folder);
    std::snprintf(path, sizeof path, "%sforms_ladder_%lu.frm", folder, GetCurrentProcessId());
    ASSERT_EQ(PN_SUCCESS, PNf_save(f, path));
    // Set after the save, so the file holds the unscaled sizes and the factors take effect once,
    // on loading.
    ASSERT_EQ(PN_SUCCESS, PN_set_auto_scaling_factors(2.0, 1.5));
    Form *read = nullptr;
    // The status is kept and checked only after the factors are back at 1.0 and the file is gone.
    // An assertion right here would leave the scaling on for the tests that follow if the load
    // failed.
    int status = PNf_new(2, path, rec_notify, &read);
    PN_set_auto_scaling_factors(1.0, 1.0);
    DeleteFileA(path);
    ASSERT_EQ(PN_SUCCESS, status);
    ASSERT_EQ(PN_SUCCESS, PNf_display(read));
    pump();
    // Fetches the gadget and its ladder window at each call, so a step that makes a new window is
    // measured on that one and not on an old handle.
    auto ladder_rect = [this, read]() {
        RECT r = {0, 0, 0, 0};
        HWND l = fld(gadget(read, LABEL))->ladder_window;
        GetWindowRect(l, &r);
        MapWindowPoints(HWND_DESKTOP, read->window, (POINT *)&r, 2);
        return r;
    };
    // The steps run in order on the same form. Loading and activation put the ladder 4 pixels
    // right of the owner and the sizing exports put it 3 pixels right, so the last step also shows
    // the offset going back to 4.
    struct Step {
        const char *what;
        std::function<int()> call;
        int offset;  // right of the owner's right edge
    } steps[] = {
        {"as loaded", [] { return PN_SUCCESS; }, 4},
        {"after a sizing export", [read] { return PNfld_set_num_vis_rows(read, LABEL, 3); }, 3},
        {"after another", [read] { return PNfld_set_num_vis_chars(read, LABEL, 0, 12); }, 3},
        {"activated again", [read] { return PNg_activate(read, LABEL); }, 4},
    };
    for (const Step &k : steps) {
        SCOPED_TRACE(k.what);
        ASSERT_EQ(PN_SUCCESS, k.call());
        Gadget *o = gadget(read, LABEL);
        ASSERT_GT(o->y_high - o->y_low, 1.5 * LAD_PICTURE_H) << "the owner is taller than the ladder";
        RECT r = ladder_rect();
        // The width follows the first factor, 2.0, and the height the second, 1.5, each applied to
        // the picture's own size.
        EXPECT_EQ(2 * LAD_PICTURE_W, r.right - r.left);
        EXPECT_EQ((int)(1.5 * LAD_PICTURE_H), r.bottom - r.top);
        EXPECT_EQ((int)o->x_high + k.offset, r.left);
        EXPECT_EQ((int)o->y_low, r.top);
    }
    PNf_delete(read);
    pump();
}

// ---- Fixed lists ---------------------------------------------------------------------------

TEST_F(ListTest, FixedListIsShownBelowItsOwnerAndFollowsIt)
{
    owner(PN_MODE_FREE_EDIT, PN_FA_FIXED_LIST);
    // A fixed list needs no opening, so its owner gets no ladder.
    EXPECT_EQ(nullptr, ladder());
    EXPECT_TRUE(open()) << "shown with its owner";
    EXPECT_EQ(g->x_low + 10, list()->x_low);
    EXPECT_EQ(g->y_high, list()->y_low);
    PNg_set_location(f, LABEL, 60, 90);
    pump();
    g = gadget(f, LABEL);
    // The list keeps its distance of 10 from the owner's left edge: the owner moves to 60, so the
    // list moves to 70.
    EXPECT_EQ(70, (int)list()->x_low);
    EXPECT_EQ((int)g->y_high, (int)list()->y_low);
    RECT r;
    GetWindowRect(list_window(), &r);
    MapWindowPoints(HWND_DESKTOP, f->window, (POINT *)&r, 2);
    EXPECT_EQ(70, r.left);
    EXPECT_EQ((int)g->y_high, r.top);
    ASSERT_EQ(PN_SUCCESS, PNg_set_erase_color(f, LABEL, PN_LT_GREY));
    // Setting the owner's erase colour does not touch the list. The colour is handed over when the
    // owner is erased, as the check after PNg_erase shows.
    EXPECT_EQ(-1, list()->erase_colour);
    PNg_erase(f, LABEL);
    pump();
    EXPECT_FALSE(IsWindowVisible(list_window())) << "erased with its owner";
    EXPECT_EQ(PN_LT_GREY, list()->erase_colour) << "in its owner's erase colour";
    PNg_display(f, LABEL);
    pump();
    EXPECT_TRUE(IsWindowVisible(list_window()));

    // A press on a row of a fixed list picks it at once (no closing).
    focus();
    recorder.clear();
    KindSpy spy;
    list_click(3);
    EXPECT_EQ("delta", row(0));
    EXPECT_TRUE(open());
    EXPECT_CALLS({{"record", 1, LABEL, 0, true}, {"notify", 1, LABEL, 0, true}, // leaving the owner
                  {"record", 1, LABEL, 0}, {"notify", 1, LABEL, 0}});
    // Leaving the owner notifies first and puts its own kind in the spy, so only the last kind is
    // checked. The assertion comes first because back() on an empty vector is undefined.
    ASSERT_FALSE(spy.kinds.empty());
    EXPECT_EQ(2, spy.kinds.back());

    // A double click is one more press on the list.
    recorder.clear();
    PostMessageA(list_window(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(20, ry(1)));
    PostMessageA(list_window(), WM_LBUTTONUP, 0, MAKELPARAM(20, ry(1)));
    pump();
    EXPECT_EQ("beta", row(0));
    // One pair this time, not two: the owner was already left by the first click.
    EXPECT_CALLS({{"record", 1, LABEL, 0}, {"notify", 1, LABEL, 0}});
}

// In a pick-many list a click toggles its row. Rows 1 and 2 are switched on and each copies its
// text; the second click on row 1 switches it off and leaves "gamma" in the owner.
TEST_F(ListTest, PickManyListCopiesOnlyTheRowsItSelects)
{
    owner(PN_MODE_FREE_EDIT, PN_FA_FIXED_LIST);
    ASSERT_EQ(PN_SUCCESS, PNfld_set_list_mode(f, LABEL, 0, PN_MODE_PICK_MANY));
    // The focus goes to the list before the recorder is cleared, so that calls caused by a change
    // of focus do not mix with those of the clicks.
    SetFocus(list_window());
    pump();
    recorder.clear();
    list_click(1);
    EXPECT_EQ("beta", row(0));
    list_click(2);
    EXPECT_EQ("gamma", row(0));
    list_click(1);
    EXPECT_EQ("gamma", row(0)) << "deselecting copies nothing";
    int flag = 0;
    PNfld_get_list_select(f, LABEL, 1, 0, &flag);
    EXPECT_EQ(0, flag);
    PNfld_get_list_select(f, LABEL, 2, 0, &flag);
    EXPECT_EQ(1, flag);
    // Three pairs for three clicks: the deselection copies nothing but is still notified.
    EXPECT_CALLS({{"record", 1, LABEL, 0}, {"notify", 1, LABEL, 0},
                  {"record", 1, LABEL, 0}, {"notify", 1, LABEL, 0},
                  {"record", 1, LABEL, 0}, {"notify", 1, LABEL, 0}});
}

// ---- List-only validation ------------------------------------------------------------------

TEST_F(ListTest, ListOnlyOwnerRefusesATextNoListRowHolds)
{
    owner(PN_MODE_FREE_EDIT, PN_FA_FIXED_LIST | PN_FA_LIST_ONLY);
    // A refused text is replaced by the default, so the default has to be known and different from
    // the refused texts for a refusal to be seen.
    ASSERT_EQ(PN_SUCCESS, PNfld_set_default_text(f, LABEL, 0, 0, "alpha", 0));
    struct Case {
        const char *typed;
        const char *kept;
    } cases[] = {
        {"zzz", "alpha"},   // no row holds it: the default comes back
        {"gamma", "gamma"}, // a list row: accepted
        {"Gamma", "alpha"}, // exact comparison
        {"gamm", "alpha"},
    };
    for (const Case &c : cases) {
        // Each case starts from an empty row with the caret at its start. Otherwise the typed
        // letters would join the text kept from the case before.
        PNfld_set_text(f, LABEL, 0, 0, "", 0);
        focus();
        put_caret(0, 0);
        type(c.typed);
        // Return makes the field check what was typed against the list rows.
        key(w, VK_RETURN);
        pump();
        EXPECT_EQ(c.kept, row(0)) << c.typed;
    }
    // Without list rows nothing is accepted.
    ASSERT_EQ(PN_SUCCESS, PNfld_set_list_num_rows(f, LABEL, 0, 0));
    PNfld_set_text(f, LABEL, 0, 0, "", 0);
    focus();
    put_caret(0, 0);
    // The list is empty now, so even the default text is no longer one of its rows, yet it still
    // comes back. The typed text differs from it, so accepting it by mistake would show.
    type("alpha2");
    key(w, VK_RETURN);
    pump();
    EXPECT_EQ("alpha", row(0));
}

// ---- Row select control ----------------------------------------------------------------------

TEST_F(ListTest, RowSelectPressesMoveTheActiveRowAndChangeItsSelection)
{
    // One press and the state after it. The presses of a case build on each other: in single
    // select, button 1 gives 0100, button 3 moves the selection to 0001, and button 3 again clears
    // it.
    struct Press {
        int button;
        int active;        // active row afterwards
        const char *flags; // select flags of rows 0..3 afterwards
        bool notified;
    };
    struct Case {
        const char *what;
        int mode;
        std::vector<Press> presses;
    } cases[] = {
        {"single select", PN_MODE_PICK_ONE,
         {{1, 1, "0100", true}, {3, 3, "0001", true}, {3, 3, "0000", true}, {5, 3, "0000", false}}},
        {"multi select", PN_MODE_PICK_MANY, {{1, 1, "0100", true}, {2, 2, "0110", true}, {1, 1, "0010", true}}},
    };
    for (const Case &c : cases) {
        // Four rows in a field with six visible ones, so buttons 4 and 5 stand beside no row. The
        // press on button 5 must leave the active row at 3 and call nothing.
        make(c.mode, {"r0", "r1", "r2", "r3"}, 0, 0, 6);
        HWND rs = rsel_make(g);
        ASSERT_NE(nullptr, rs);
        rsel_place(rs, 0, 11, 6 * rh);
        ShowWindow(rs, SW_SHOWNA);
        pump();
        recorder.clear();
        for (const Press &p : c.presses) {
            // Aims at the middle of the button. The press alone does the work, so no release is
            // posted.
            PostMessageA(rs, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, p.button * rh + rh / 2));
            pump();
            // Rebuilds the selection as a string such as "0110", so that a failed comparison shows
            // the four rows at once. The mask compares only the lowest bit of each flag.
            std::string flags;
            for (int r = 0; r < 4; r++)
                flags += (char)('0' + (fld(g)->rows[r].select_flag & 1));
            EXPECT_EQ(p.flags, flags) << c.what << ", button " << p.button;
            EXPECT_EQ(p.active, fld(g)->active_row) << c.what << ", button " << p.button;
            EXPECT_EQ(-1, fld(g)->row_select_indicator) << "up again after the press";
            if (p.notified)
                EXPECT_CALLS({{"record", 1, LABEL, -1}, {"notify", 1, LABEL, -1}}) << c.what << ", button " << p.button;
            else
                EXPECT_CALLS({}) << c.what << ", button " << p.button << ": no row there";
            recorder.clear();
        }
        // The next case makes its field under the same label, so this one and its control have to
        // go first.
        rsel_destroy(rs);
        PNg_delete(f, LABEL);
        pump();
    }
}

// Replaces the table's press handler with one that only notes its arguments, then presses the
// second button of a control made for the table instead of for the field.
TEST_F(ListTest, RowSelectOfAMultiColumnFieldHandsItsPressOn)
{
    // The multi-column field's code takes the press; the control only finds
    // the row.
    make(PN_MODE_PICK_ONE, {"r0", "r1", "r2"}, 0, 0, 3);
    // Static, so that the replacement handler can store into them without capturing anything.
    static Gadget *pressed_table;
    static int32_t pressed_row;
    // Kept so that the real handler can be put back at the end; the replacement would otherwise
    // stay in place for later tests.
    auto table_press = rsel_table_press;
    rsel_table_press = [](Gadget *table, int32_t row) {
        pressed_table = table;
        pressed_row = row;
        return 1;
    };
    // A stand-in table whose column 0 is the field.
    add(f, PN_MULTI_COL, 30, 0, 0, 0, 0);
    Gadget *table = gadget(f, 30);
    ASSERT_NE(nullptr, table);
    // A table added without columns may have no member slots yet, so one has to be made before
    // members[0] is written.
    GroupExt *m = fk_members(table);
    if (m->slot_count == 0)
        fk_group_init_slots(table, 1);
    m->members[0] = g;
    fk_ext<MultiColExt>(table)->column_count = 1;
    // Scrolled down by one, so that the button number and the row number differ: button 1 plus top
    // row 1 is row 2.
    fld(g)->top_row = 1;
    HWND rs = rsel_make(table);
    rsel_place(rs, 0, 11, 3 * rh);
    ShowWindow(rs, SW_SHOWNA);
    PostMessageA(rs, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, rh + 2));
    pump();
    EXPECT_EQ(table, pressed_table);
    EXPECT_EQ(2, pressed_row) << "top row plus the button";
    EXPECT_EQ(-1, fk_ext<MultiColExt>(table)->pressed_row);
    rsel_table_press = table_press;
    // The field was only lent to the table. The column is taken out again so that tearing down the
    // table does not reach a field that the form holds itself.
    m->members[0] = nullptr;
    fk_ext<MultiColExt>(table)->column_count = 0;
    rsel_destroy(rs);
}

// ---- Exports ----------------------------------------------------------------------------------

TEST_F(ListTest, ListExportsReadAndFillTheList)
{
    owner(PN_MODE_FREE_EDIT, PN_FA_POPUP_LIST, {});
    char buffer[32];
    // Start values that no call below should return, so an out parameter left unwritten shows up
    // in the checks.
    int n = -5, select = -5, x = 0, y = 0;
    // Row 3 of an empty list: rows 0 to 2 empty.
    EXPECT_EQ(PN_SUCCESS, PNfld_set_list_text(f, LABEL, 3, 0, "three", 0));
    EXPECT_EQ(PN_SUCCESS, PNfld_get_list_num_rows(f, LABEL, 0, &n));
    EXPECT_EQ(4, n);
    EXPECT_EQ(PN_SUCCESS, PNfld_get_list_text(f, LABEL, 1, 0, sizeof buffer, buffer, &select));
    EXPECT_STREQ("", buffer);
    EXPECT_EQ(PN_SUCCESS, PNfld_get_list_text(f, LABEL, 3, 0, 4, buffer, &select));
    EXPECT_STREQ("thr", buffer) << "cut to size - 1";
    EXPECT_EQ(PN_SUCCESS, PNfld_get_list_text_length(f, LABEL, 3, 0, &n));
    // The length counts the terminator: five letters and one more. An empty row therefore reports
    // 1, as the default row below does.
    EXPECT_EQ(6, n);
    EXPECT_EQ(PN_INVALID_ROW, PNfld_get_list_text(f, LABEL, 4, 0, sizeof buffer, buffer, &select));
    EXPECT_STREQ("", buffer);
    EXPECT_EQ(-1, select);

    // A selected list text also becomes a default row of the owner: its last
    // allowed row when it has a maximum, else one past its row count.
    ASSERT_EQ(1, fld(g)->max_rows);
    // The owner may hold one row, so the selected text lands in its default row 0.
    EXPECT_EQ(PN_SUCCESS, PNfld_set_list_text(f, LABEL, 0, 0, "zero", 1));
    EXPECT_EQ(PN_SUCCESS, PNfld_get_default_text(f, LABEL, 0, 0, sizeof buffer, buffer, &select));
    EXPECT_STREQ("zero", buffer);
    EXPECT_EQ(1, select);
    ASSERT_EQ(PN_SUCCESS, PNfld_set_max_num_rows(f, LABEL, 0));
    // Taken before the next call, because the selected text goes to the default row one past this
    // count and the count itself may change with it.
    int owner_rows = fld(g)->row_count;
    EXPECT_EQ(PN_SUCCESS, PNfld_set_list_text(f, LABEL, 1, 0, "one", 1));
    EXPECT_EQ(PN_SUCCESS, PNfld_get_list_select(f, LABEL, 1, 0, &select));
    EXPECT_EQ(1, select);
    EXPECT_EQ(PN_SUCCESS, PNfld_get_list_select(f, LABEL, 0, 0, &select));
    EXPECT_EQ(0, select) << "a single-pick list keeps one selected row";
    EXPECT_EQ(PN_SUCCESS, PNfld_get_default_text(f, LABEL, owner_rows + 1, 0, sizeof buffer, buffer, &select));
    EXPECT_STREQ("one", buffer);

    // Selection in a single-pick list.
    EXPECT_EQ(PN_SUCCESS, PNfld_set_list_select(f, LABEL, 3, 0, 1));
    // Row 1 was selected by the text set above; selecting row 3 has to clear its flag as well as
    // move the list's selected index.
    EXPECT_EQ(PN_SUCCESS, PNfld_get_list_select(f, LABEL, 1, 0, &select));
    EXPECT_EQ(0, select) << "the previous row was deselected";
    EXPECT_EQ(3, fld(list())->selected_row);

    // Default rows.
    EXPECT_EQ(PN_SUCCESS, PNfld_get_list_default_text_length(f, LABEL, 0, 0, &n));
    EXPECT_EQ(1, n) << "one empty default row is made";
    EXPECT_EQ(PN_INVALID_ROW, PNfld_get_list_default_text_length(f, LABEL, 1, 0, &n));
    EXPECT_EQ(1, n);
    EXPECT_EQ(PN_SUCCESS, PNfld_set_list_default_text(f, LABEL, 2, 0, "two", 0));
    EXPECT_EQ(PN_SUCCESS, PNfld_get_list_default_text(f, LABEL, 2, 0, sizeof buffer, buffer, &select));
    EXPECT_STREQ("two", buffer);
    EXPECT_EQ(PN_SUCCESS, PNfld_get_list_text(f, LABEL, 2, 0, sizeof buffer, buffer, &select));
    EXPECT_STREQ("two", buffer) << "the working row follows";
    // Unlike the length export, which refuses a row that is not there, this one succeeds and
    // reports the missing row through a selection of -1.
    EXPECT_EQ(PN_SUCCESS, PNfld_get_list_default_text(f, LABEL, 9, 0, sizeof buffer, buffer, &select));
    EXPECT_EQ(-1, select);

    // Mode, location, size, row count.
    struct Status {
        // The calls run while the array is filled, from top to bottom, and the checks come
        // afterwards. The accepted mode therefore stays in force and is read back below, while row
        // 4 is refused because the list has rows 0 to 3.
        const char *what;
        int got, want;
    } statuses[] = {
        {"mode 1", PNfld_set_list_mode(f, LABEL, 0, PN_MODE_VIEW_ONLY), PN_INVALID_VALUE},
        {"mode 3", PNfld_set_list_mode(f, LABEL, 0, PN_MODE_PICK_MANY), PN_SUCCESS},
        {"size 0", PNfld_set_list_size(f, LABEL, 0, 0, 40), PN_INVALID_VALUE},
        {"negative rows", PNfld_set_list_num_rows(f, LABEL, 0, -1), PN_INVALID_ROW},
        {"negative row", PNfld_set_list_text(f, LABEL, -1, 0, "x", 0), PN_INVALID_ROW},
        {"negative select row", PNfld_set_list_select(f, LABEL, -1, 0, 1), PN_INVALID_ROW},
        {"select past the rows", PNfld_set_list_select(f, LABEL, 4, 0, 1), PN_INVALID_ROW},
        {"no such gadget", PNfld_get_list_num_rows(f, 99, 0, &n), PN_NO_SUCH_GADGET},
    };
    for (const Status &s : statuses)
        EXPECT_EQ(s.want, s.got) << s.what;
    EXPECT_EQ(PN_SUCCESS, PNfld_get_list_mode(f, LABEL, 0, &n));
    EXPECT_EQ(PN_MODE_PICK_MANY, n);
    EXPECT_EQ(PN_SUCCESS, PNfld_set_list_location(f, LABEL, 0, 40, 120));
    EXPECT_EQ(PN_SUCCESS, PNfld_get_list_location(f, LABEL, 0, &x, &y));
    EXPECT_EQ(40, x);
    EXPECT_EQ(120, y);
    EXPECT_EQ(PN_SUCCESS, PNfld_set_list_size(f, LABEL, 0, 90, 2 * rh + 2));
    EXPECT_EQ(PN_SUCCESS, PNfld_get_list_size(f, LABEL, 0, &x, &y));
    EXPECT_EQ(90, x);
    EXPECT_EQ(2 * rh + 2, y);
    EXPECT_EQ(2, fld(list())->visible_rows) << "visible rows follow the size";
    // Puts the active row at the end, so that cutting the list to two rows leaves it outside. It
    // has to be pulled back to the last remaining row, 1.
    fld(list())->active_row = 3;
    EXPECT_EQ(PN_SUCCESS, PNfld_set_list_num_rows(f, LABEL, 0, 2));
    EXPECT_EQ(1, fld(list())->active_row);

    // Scroll bars.
    int v = -1, h = -1;
    EXPECT_EQ(PN_SUCCESS, PNfld_set_list_scroll(f, LABEL, 0, 0));
    EXPECT_EQ(PN_SUCCESS, PNfld_get_list_scroll(f, LABEL, &v, &h));
    EXPECT_EQ(0, v);
    EXPECT_EQ(0, h);
    // Removes the bar, so that switching vertical scrolling on has to make a new one.
    fld_delete_companion(list(), &fld(list())->vscroll);
    EXPECT_EQ(PN_SUCCESS, PNfld_set_list_scroll(f, LABEL, 1, 0));
    EXPECT_NE(nullptr, fld(list())->vscroll) << "a bar is made for it";
    EXPECT_EQ(PN_SUCCESS, PNfld_get_list_scroll(f, LABEL, &v, &h));
    EXPECT_EQ(1, v);

    // A field without list.
    EXPECT_EQ(PN_SUCCESS, PNfld_set_attr(f, LABEL, 0, 0));
    // The list exports give a field without a list the same status as a gadget that is no field.
    // Setting the scroll bars is the exception and succeeds without doing anything.
    EXPECT_EQ(PN_WRONG_GADGET_TYPE, PNfld_get_list_num_rows(f, LABEL, 0, &n));
    EXPECT_EQ(PN_WRONG_GADGET_TYPE, PNfld_set_list_text(f, LABEL, 0, 0, "x", 0));
    EXPECT_EQ(PN_SUCCESS, PNfld_set_list_scroll(f, LABEL, 1, 1)) << "nothing to do";
    add(f, PN_BUTTON, 31, 0, 0, 10, 10);
    EXPECT_EQ(PN_WRONG_GADGET_TYPE, PNfld_get_list_mode(f, 31, 0, &n));
    EXPECT_EQ(PN_WRONG_GADGET_TYPE, PNfld_get_list_scroll(f, 31, &v, &h));
}

TEST_F(ListTest, RightToLeftOwnerFlipsListTextsAsAsked)
{
    // The list starts empty because texts set by owner() would be flipped too.
    owner(PN_MODE_FREE_EDIT, PN_FA_FIXED_LIST | PN_FA_RTL_DISPLAY | PN_FA_FLIP_ON_SET, {});
    char buffer[16];
    int select;
    ASSERT_EQ(PN_SUCCESS, PNfld_set_list_text(f, LABEL, 0, 0, "abc", 0));
    ASSERT_EQ(PN_SUCCESS, PNfld_get_list_text(f, LABEL, 0, 0, sizeof buffer, buffer, &select));
    EXPECT_STREQ("cba", buffer) << "stored reversed, read as stored";
    // The fixed-list bit stays set, so the list and its stored "cba" survive the change. Now the
    // flip happens on reading and gives "abc" back.
    ASSERT_EQ(PN_SUCCESS, PNfld_set_attr(f, LABEL, 0, PN_FA_FIXED_LIST | PN_FA_RTL_DISPLAY | PN_FA_FLIP_ON_GET));
    ASSERT_EQ(PN_SUCCESS, PNfld_get_list_text(f, LABEL, 0, 0, sizeof buffer, buffer, &select));
    EXPECT_STREQ("abc", buffer);
}

// ---- Pixels and pictures -------------------------------------------------------------------------

COLORREF sys(int index) { return GetSysColor(index); }

// Puts a common prefix on the picture names of these tests. The leading :: is needed to reach the
// global helper, which this function of the same name hides.
void keep_picture(const Capture &c, const char *what)
{
    ::keep_picture(c, std::string("forms_list_") + what, "picture");
}

// The picture k times as large, so that a person sees single pixels.
Capture magnified(const Capture &c, int k)
{
    Capture big;
    big.width = c.width * k;
    big.height = c.height * k;
    // The conversion comes before the multiplication, so the pixel count of a large picture is
    // computed in size_t and can't overflow an int.
    big.pixels.resize((size_t)big.width * big.height);
    // Integer division maps each block of k by k target pixels to one source pixel: with k = 8,
    // columns 0 to 7 read source column 0 and columns 8 to 15 read column 1. Nothing is blended.
    for (int y = 0; y < big.height; y++)
        for (int x = 0; x < big.width; x++)
            big.pixels[(size_t)y * big.width + x] = c.pixels[(size_t)(y / k) * c.width + x / k];
    return big;
}

TEST_F(ListTest, OpenPopUpListLadderAndRowSelectAtNamedPoints)
{
    owner(PN_MODE_FREE_EDIT, PN_FA_POPUP_LIST);
    // The owner's text and the list's selected row agree on row 1, so the opened list has its
    // highlight there and row 2 can serve as the plain row.
    PNfld_set_text(f, LABEL, 0, 0, "beta", 0);
    PNfld_set_list_select(f, LABEL, 1, 0, 1);
    // Two rows are higher than the picture: the ladder has its own size,
    // 3 pixels right of an owner sized by an export.
    ASSERT_EQ(PN_SUCCESS, PNfld_set_num_vis_rows(f, LABEL, 2));
    pump();
    ASSERT_GE(height(), LAD_PICTURE_H);
    RECT lr;
    GetWindowRect(ladder(), &lr);
    MapWindowPoints(HWND_DESKTOP, f->window, (POINT *)&lr, 2);
    EXPECT_EQ((int)g->x_high + 3, lr.left);
    EXPECT_EQ(LAD_PICTURE_W, lr.right - lr.left);
    EXPECT_EQ(LAD_PICTURE_H, lr.bottom - lr.top);
    // The rectangle is used again, now for the client area, so its right and bottom are the
    // ladder's inner width and height in the points checked below.
    GetClientRect(ladder(), &lr);
    Capture up = capture_client(ladder());
    ASSERT_FALSE(up.empty());
    EXPECT_EQ("", check_colours(up, {{"face", 2, lr.bottom / 2, sys(COLOR_BTNFACE)},
                                      {"highlight edge", 1, 1, sys(COLOR_BTNHIGHLIGHT)},
                                      {"shadow edge", lr.right - 2, lr.bottom - 2, sys(COLOR_BTNSHADOW)}}));
    // The flag is set by hand and the ladder redrawn, so the pressed look can be captured without
    // a real press, which would open the list. It is reset before the real click further down.
    fld(g)->ladder_pressed = 1;
    lad_redraw(g);
    Capture down = capture_client(ladder());
    EXPECT_EQ(sys(COLOR_BTNSHADOW), down.at(1, 1)) << "pressed: shadow above-left";
    keep_picture(magnified(up, 8), "ladder_up");
    keep_picture(magnified(down, 8), "ladder_pressed");
    fld(g)->ladder_pressed = 0;

    ladder_click();
    ReleaseCapture();
    ASSERT_TRUE(open());
    pump();
    Capture c = capture_client(f->window);
    ASSERT_FALSE(c.empty());
    int lx = (int)list()->x_low, ly = (int)list()->y_low, lw = (int)(list()->x_high - list()->x_low);
    // Four pixels in from the right edge lies past the short texts, so the row's background is
    // read there and not a letter.
    EXPECT_EQ("", check_colours(c, {{"selected list row", lx + lw - 4, ly + ry(1), sys(COLOR_HIGHLIGHT)},
                                     {"other list row", lx + lw - 4, ly + ry(2), fk_translate_color(f->background_colour)},
                                     {"list frame", lx, ly + 3, sys(COLOR_WINDOWFRAME)}}));
    keep_picture(c, "open_popup");

    // A row select column beside a pick field, one button drawn pressed.
    SetFocus(w);
    // Moving the focus to the owner closes the open list, and the pump completes that before the
    // field is deleted and its label used again.
    pump();
    PNg_delete(f, LABEL);
    make(PN_MODE_PICK_ONE, {"one", "two", "three", "four"}, 0, 0, 4);
    HWND rs = rsel_make(g);
    rsel_place(rs, 0, 11, 4 * rh);
    ShowWindow(rs, SW_SHOWNA);
    // Only button 2 is drawn pressed, so one capture holds both looks. Writing the field repaints
    // nothing by itself, hence the invalidation and the pump.
    fld(g)->row_select_indicator = 2;
    InvalidateRect(rs, NULL, FALSE);
    pump();
    Capture col = capture_client(rs);
    ASSERT_FALSE(col.empty());
    // Button n starts at n rows from the top, so button 2 is tested one pixel inside its top left
    // corner and one pixel inside its bottom right corner, just above the start of row 3. Pressed,
    // the two edge colours change places.
    EXPECT_EQ("", check_colours(col, {{"button 0 highlight", 1, 1, sys(COLOR_BTNHIGHLIGHT)},
                                       {"button 0 shadow", RSEL_WIDTH - 2, rh - 2, sys(COLOR_BTNSHADOW)},
                                       {"pressed button 2, shadow above-left", 1, 2 * rh + 1, sys(COLOR_BTNSHADOW)},
                                       {"pressed button 2, highlight below-right", RSEL_WIDTH - 2, 3 * rh - 2,
                                        sys(COLOR_BTNHIGHLIGHT)}}));
    keep_picture(magnified(col, 8), "row_select_column");
    // Back to no button pressed, so that the picture of the whole form shows the column at rest.
    fld(g)->row_select_indicator = -1;
    InvalidateRect(rs, NULL, FALSE);
    pump();
    keep_picture(capture_client(f->window), "row_select");
    rsel_destroy(rs);
}

} // namespace
