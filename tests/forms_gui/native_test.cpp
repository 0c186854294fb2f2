// native_test.cpp - the form window's dispatch of the notifications of
// native controls: real system combo box, list box and edit children of the
// form window, each holding a PN_NATIVE_FIELD gadget, driven by real input;
// and the Tab and Return that PN_process_event takes from a native field.
#include "harness.h"

namespace {

// Every test starts with form 1 already displayed and an empty call list. The controls are made
// straight through the system and then tied by hand to their gadgets, so native() has to set each
// field the dispatch relies on.
class Native : public GuiTest {
protected:
    Form *f = nullptr;
    void SetUp() override
    {
        GuiTest::SetUp();
        f = new_form(1, 100, 100, 400, 300);
        // A fatal failure here makes the test framework skip the test body, so no test goes on to
        // use a form window that was never shown.
        ASSERT_EQ(PN_SUCCESS, PNf_display(f));
        pump();
        // Drops whatever showing the form recorded, so that the expectations below count only what
        // the controls cause.
        recorder.calls.clear();
    }
    // A native field labelled label of kind with a real system control.
    HWND native(int label, int kind, const char *cls, DWORD style, int x, int y, int w, int h)
    {
        EXPECT_EQ(PN_SUCCESS, PNg_new(f, PN_NATIVE_FIELD, label));
        Gadget *g = gadget(f, label);
        // The label doubles as the child window's id, which the system hands to the form window in
        // each command notification of the control.
        HWND c = CreateWindowExA(0, cls, "", WS_CHILD | WS_VISIBLE | WS_BORDER | style, x, y, w, h, f->window,
                                 (HMENU)(INT_PTR)label, GetModuleHandleA(nullptr), nullptr);
        // Gadget and control refer to each other: the user data leads from the window to the
        // gadget, g->window leads back. The test with a plain combo box leaves both out and
        // expects no notification.
        SetWindowLongPtrA(c, GWLP_USERDATA, (LONG_PTR)g);
        g->window = c;
        // The high corners are inclusive, hence the - 1: x 10 with width 150 gives x_high 159.
        g->x_low = x, g->y_low = y, g->x_high = x + w - 1, g->y_high = y + h - 1;
        // The control came into being after PNf_display had run, so the gadget is marked as shown
        // by hand.
        g->displayed_now = 1;
        fk_ext<NativeExt>(g)->kind = (int16_t)kind;
        return c;
    }
    // The list is not sorted, so alpha, beta and gamma are rows 0, 1 and 2. Nothing is selected at
    // first, and the first Down therefore lands on row 0. The height of 120 includes the dropped
    // list, not just the closed box.
    HWND combo(int label, DWORD kind = CBS_DROPDOWN)
    {
        HWND c = native(label, FK_NATIVE_COMBO, "COMBOBOX", kind | WS_VSCROLL, 10, 10, 150, 120);
        for (const char *item : {"alpha", "beta", "gamma"})
            SendMessageA(c, CB_ADDSTRING, 0, (LPARAM)item);
        return c;
    }
    // Works for a CBS_DROPDOWN combo box, whose edit part is its child window. A CBS_DROPDOWNLIST
    // one has no edit part, so keys for it go to the combo box itself.
    HWND edit_of(HWND combo) { return GetWindow(combo, GW_CHILD); }
    // Counts focus in a child as success, because a combo box with an edit part passes the focus
    // on to it. The system may refuse the foreground or the focus; the result is then false and
    // most tests skip instead of failing.
    bool focus_on(HWND w)
    {
        SetForegroundWindow(f->window);
        SetFocus(w);
        pump();
        return GetFocus() == w || IsChild(w, GetFocus());
    }
};

TEST_F(Native, AComboBoxTakingTheFocusGivesTheInitialNotificationAndBecomesTheFocusedField)
{
    HWND c = combo(11);
    PNg_set_attr(f, 11, PN_INITIAL_NOTIFY);
    if (!focus_on(c))
        GTEST_SKIP() << "this window system gives no focus to the form";
    // The numbers are form, label and row. The record comes before the application's routine is
    // called, an order that all expectations in these tests keep.
    EXPECT_CALLS({{"record", 1, 11, 0}, {"initial", 1, 11, 0}});
    EXPECT_EQ(gadget(f, 11), f->focus_gadget);
    EXPECT_EQ(c, fk_events.focused_combo);
    EXPECT_EQ(c, fk_events.focused_edit);
    // Starts at a value other than the expected 1, so a call that leaves it unset fails the check.
    int type = -1;
    PN_get_last_notification_type(&type);
    EXPECT_EQ(1, type);
    // Losing the focus clears both.
    SetFocus(f->window);
    pump();
    EXPECT_EQ(nullptr, fk_events.focused_combo);
    EXPECT_EQ(nullptr, fk_events.focused_edit);
}

TEST_F(Native, AComboBoxSelectionByTheUserPutsItsTextInTheEditAndNotifies)
{
    HWND c = combo(11);
    if (!focus_on(c))
        GTEST_SKIP() << "this window system gives no focus to the form";
    recorder.calls.clear();
    // An unread event record is not overwritten, as the list box test shows. Without this reset a
    // record left from earlier could hide the one the selection makes.
    fk_event_reset();
    key(edit_of(c), VK_DOWN);
    pump();
    ASSERT_EQ(0, SendMessageA(c, CB_GETCURSEL, 0, 0)) << "the user took the first item";
    char text[32];
    GetWindowTextA(c, text, sizeof text);
    EXPECT_STREQ("alpha", text) << "the item's text went into the edit part";
    EXPECT_CALLS({{"record", 1, 11, 0}, {"notify", 1, 11, 0}});
    // The record holds a button press although the input was a key. The kind is 2 for a combo box
    // selection, against 3 for the mouse selection in the list box test.
    EXPECT_EQ((UINT)WM_LBUTTONDOWN, fk_events.last.message);
    EXPECT_EQ(11, fk_events.last.label);
    EXPECT_EQ(2, fk_events.last.kind);
}

TEST_F(Native, AComboBoxSelectionNotifiesByItsNotifyBitsAndMayDeleteItsField)
{
    HWND c = combo(11, CBS_DROPDOWNLIST);
    if (!focus_on(c))
        GTEST_SKIP() << "this window system gives no focus to the form";
    // The cases run on one control and share its selection: the three Downs take rows 0, 1 and 2
    // in turn, so each really changes the selection. The expected row is 0 even in the third case,
    // where the selected index is 2. A further case would need another item, since Down on the
    // last row changes nothing.
    struct Case {
        const char *what;
        bool notify;
        uint32_t field_attributes;
        std::vector<Expected> calls;
    } cases[] = {
        {"notify on", true, 0, {{"record", 1, 11, 0}, {"notify", 1, 11, 0}}},
        {"notify off", false, 0, {}},
        {"notify off, row notification", false, PN_FA_ROW_NOTIFY, {{"record", 1, 11, 0}, {"notify", 1, 11, 0}}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        if (k.notify)
            PNg_set_notify_on(f, 11);
        else
            PNg_set_notify_off(f, 11);
        fk_ext<NativeExt>(gadget(f, 11))->field_attributes = k.field_attributes;
        recorder.calls.clear();
        key(c, VK_DOWN);
        pump();
        EXPECT_CALLS(k.calls);
    }
    PNg_set_notify_on(f, 11);
    // The field is deleted from inside its own notification, while the dispatch of the selection
    // is still under way. Code that runs after the routine returns must not touch the gadget again
    // without checking that it still exists.
    recorder.hook = [this](const AppCall &call) {
        if (call.routine == "notify")
            PNg_delete(f, 11);
    };
    // Up, not Down: the cases left the selection on the last row, and only a real change of
    // selection notifies.
    key(c, VK_UP);
    pump();
    EXPECT_EQ(PN_NO_SUCH_GADGET, PNg_is_valid(f, 11));
}

TEST_F(Native, TabAndReturnInAComboBoxAreTakenByTheEventLoop)
{
    HWND c = combo(11);
    add(f, PN_SLIDER, 12, 0, 0, 0, 0);
    HWND next = stand_in_control(f, 12, 200, 10, 60, 20);
    gadget(f, 12)->displayed_now = 1;
    PNg_set_next_in_seq(f, 11, 12);
    add(f, PN_BUTTON, 2, 0, 0, 0, 0);
    stand_in_control(f, 2, 200, 50, 60, 20);
    PNf_SetDefaultButton(f, 2);
    if (!focus_on(c))
        GTEST_SKIP() << "this window system gives no focus to the form";
    chars(edit_of(c), "\t");
    pump();
    EXPECT_EQ(next, GetFocus()) << "Tab moved the focus along the sequence";
    // Moving on with Tab notifies nobody, unlike Return below.
    EXPECT_CALLS({});
    ASSERT_TRUE(focus_on(c));
    // A selection set by message sends no selection notification to the form window, so active_row
    // has to be set to match by hand.
    SendMessageA(c, CB_SETCURSEL, 1, 0);
    fk_ext<NativeExt>(gadget(f, 11))->active_row = 1;
    recorder.calls.clear();
    // The message is built by hand and passed in directly because pump() does not show the return
    // value. 1 means that the character was taken and must not be dispatched to the control.
    MSG m = {edit_of(c), WM_CHAR, '\r', 1, 0, {0, 0}};
    EXPECT_EQ(1, PN_process_event(&m));
    pump();
    // The combo box notifies its active row, then the default button is pressed.
    EXPECT_CALLS({{"record", 1, 11, 1}, {"notify", 1, 11, 1}, {"record", 1, 2, 0}, {"notify", 1, 2, 0}});
    EXPECT_EQ(f->window, GetFocus());
    // With skip-when-full, Return moves on along the sequence instead.
    fk_ext<NativeExt>(gadget(f, 11))->field_attributes = PN_FA_SKIP_WHEN_FULL;
    ASSERT_TRUE(focus_on(c));
    recorder.calls.clear();
    chars(edit_of(c), "\r");
    pump();
    EXPECT_EQ(next, GetFocus());
    // The row is 0 again although the earlier Return reported 1: active_row was not set after the
    // focus came back. A test that wants a certain row must set it after focus_on.
    EXPECT_CALLS({{"record", 1, 11, 0}, {"notify", 1, 11, 0}});
    // A notification routine that deletes the field: PN_process_event says 0.
    ASSERT_TRUE(focus_on(c));
    recorder.hook = [this](const AppCall &call) {
        if (call.routine == "notify")
            PNg_delete(f, 11);
    };
    m.hwnd = edit_of(c);
    // The same character gave 1 while the field outlived its notification.
    EXPECT_EQ(0, PN_process_event(&m));
    EXPECT_EQ(PN_NO_SUCH_GADGET, PNg_is_valid(f, 11));
}

TEST_F(Native, AListBoxNotifiesTheCaretRowOnFocusAndSelection)
{
    HWND l = native(11, FK_NATIVE_LIST, "LISTBOX", LBS_NOTIFY, 10, 10, 150, 100);
    for (const char *item : {"one", "two", "three"})
        SendMessageA(l, LB_ADDSTRING, 0, (LPARAM)item);
    PNg_set_attr(f, 11, PN_INITIAL_NOTIFY);
    RECT item;
    // The item rectangle is in client coordinates of the list box, so its middle can be clicked as
    // it stands, whatever the font height.
    SendMessageA(l, LB_GETITEMRECT, 2, (LPARAM)&item);
    fk_event_reset();
    SetForegroundWindow(f->window);
    // One click both gives the focus and selects. The initial notification therefore comes first
    // and still carries row 0, and the selection follows with row 2.
    click(l, item.left + 5, (item.top + item.bottom) / 2);
    pump();
    if (GetFocus() != l)
        GTEST_SKIP() << "this window system gives no focus to the form";
    EXPECT_CALLS({{"record", 1, 11, 0}, {"initial", 1, 11, 0}, {"record", 1, 11, 2},
                  {"notify", 1, 11, 2}});
    EXPECT_EQ(2, fk_ext<NativeExt>(gadget(f, 11))->active_row);
    EXPECT_EQ(3, fk_events.last.kind) << "a mouse selection";
    EXPECT_EQ(11, fk_events.last.label);
    // A record that was not read yet is kept.
    fk_events.last.kind = 1;
    // The mark of 1 set above stands for an unread record. This click on row 0 would otherwise
    // write kind 3, so finding 1 afterwards shows that the old record survived.
    SendMessageA(l, LB_GETITEMRECT, 0, (LPARAM)&item);
    click(l, item.left + 5, (item.top + item.bottom) / 2);
    pump();
    EXPECT_EQ(1, fk_events.last.kind);
}

TEST_F(Native, AnEditAndAControlWithoutANativeFieldGiveNothing)
{
    HWND e = native(11, FK_NATIVE_EDIT, "EDIT", ES_AUTOHSCROLL, 10, 10, 150, 24);
    // This combo box has no gadget in its user data and no id, so the form window must ignore its
    // notifications and must not make it the focused combo box.
    HWND plain = CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, 10, 60, 150, 100,
                                 f->window, nullptr, GetModuleHandleA(nullptr), nullptr);
    SendMessageA(plain, CB_ADDSTRING, 0, (LPARAM) "x");
    PNg_set_attr(f, 11, PN_INITIAL_NOTIFY);
    // The result is not checked, since nothing is expected of the form window whether or not the
    // focus arrives.
    focus_on(e);
    chars(e, "abc");
    pump();
    focus_on(plain);
    key(edit_of(plain), VK_DOWN);
    pump();
    char text[16];
    GetWindowTextA(e, text, sizeof text);
    EXPECT_CALLS({}) << "the edit's own procedure notifies (not the form window)";
    EXPECT_EQ(nullptr, fk_events.focused_combo);
}

} // namespace

namespace {

class NativeReturn : public Native {};

// Return in the focused native field, by kind, attributes and sequence.
TEST_F(NativeReturn, ReturnNotifiesAndPressesTheDefaultButtonOrMovesOn)
{
    HWND c = combo(11);
    HWND e = native(13, FK_NATIVE_EDIT, "EDIT", ES_AUTOHSCROLL, 10, 150, 150, 24);
    add(f, PN_SLIDER, 12, 0, 0, 0, 0);
    stand_in_control(f, 12, 200, 10, 60, 20);
    gadget(f, 12)->displayed_now = 1;
    add(f, PN_BUTTON, 2, 0, 0, 0, 0);
    stand_in_control(f, 2, 200, 50, 60, 20);
    PNf_SetDefaultButton(f, 2);
    if (!focus_on(c))
        GTEST_SKIP() << "this window system gives no focus to the form";
    // Row 1 in these expectations is the active_row that the loop sets before each Return; the
    // button is always reported with row 0.
    const Expected row11 = {"record", 1, 11, 1}, notify11 = {"notify", 1, 11, 1};
    const Expected row13 = {"record", 1, 13, 1}, notify13 = {"notify", 1, 13, 1};
    const Expected press = {"record", 1, 2, 0}, pressed = {"notify", 1, 2, 0};
    // Without skip-when-full, Return presses the default button; a combo box notifies first if its
    // notify bit or row notification asks for it. With skip-when-full the button is left alone: a
    // combo box notifies and moves to 12, or stays when it is last. An edit notifies here only
    // when it is last; when it moves on, nothing is recorded.
    struct Case {
        const char *what;
        int label;
        uint32_t field_attributes;
        bool notify, sequenced;
        std::vector<Expected> calls;
        int focus;  // label, 0: the form window, -1: where it was
    } cases[] = {
        {"combo box", 11, 0, true, false, {row11, notify11, press, pressed}, 0},
        {"combo box without notify", 11, 0, false, false, {press, pressed}, 0},
        {"combo box with row notification", 11, PN_FA_ROW_NOTIFY, false, false, {row11, notify11, press, pressed}, 0},
        {"combo box, skip when full, sequenced", 11, PN_FA_SKIP_WHEN_FULL, true, true, {row11, notify11}, 12},
        {"combo box, skip when full, last", 11, PN_FA_SKIP_WHEN_FULL, true, false, {row11, notify11}, -1},
        {"edit", 13, 0, true, false, {press, pressed}, 0},
        {"edit, skip when full, last", 13, PN_FA_SKIP_WHEN_FULL, true, false, {row13, notify13}, -1},
        {"edit, skip when full, sequenced", 13, PN_FA_SKIP_WHEN_FULL, true, true, {}, 12},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        Gadget *g = gadget(f, k.label);
        NativeExt *n = fk_ext<NativeExt>(g);
        // Attributes, notify bit, sequence, focus and row are all set anew in every round, because
        // the cases share the two fields and the previous Return has moved the focus.
        n->field_attributes = k.field_attributes;
        if (k.notify)
            PNg_set_notify_on(f, k.label);
        else
            PNg_set_notify_off(f, k.label);
        // 0 ends the sequence, which makes the field the last one.
        g->next_in_sequence = k.sequenced ? 12 : 0;
        HWND control = k.label == 11 ? c : e;
        ASSERT_TRUE(focus_on(control));
        // Must follow focus_on, because taking the focus can change the row.
        n->active_row = 1;
        // The edit's own procedure (still to come) makes it the focused edit.
        fk_events.focused_edit = control;
        HWND typed_in = k.label == 11 ? edit_of(c) : e;
        SetWindowTextA(typed_in, "x");
        recorder.calls.clear();
        chars(typed_in, "\r");
        pump();
        EXPECT_CALLS(k.calls);
        // For example, focus 12 gives the window of gadget 12 and 0 the form window, while -1
        // gives null and so selects the check that the focus stayed in the control or its edit
        // part.
        HWND want = k.focus > 0 ? gadget(f, k.focus)->window : k.focus == 0 ? f->window : nullptr;
        if (want)
            EXPECT_EQ(want, GetFocus());
        else
            EXPECT_TRUE(GetFocus() == control || IsChild(control, GetFocus()));
        char text[8];
        GetWindowTextA(typed_in, text, sizeof text);
        EXPECT_STREQ("x", text) << "the Return is not passed to the control";
    }
}

} // namespace
