// button_test.cpp - buttons, toggles and checklists driven by real messages:
// clicks, sliding off an auto pop-up button and back, space, Enter through
// the form to its default button, Tab along the sequence and the arrow keys
// along the tab group, WM_USER + 101, radio behaviour in a single-select
// group, the order of the notifications, the reset by the button labelled
// 3, disabled gadgets, routines that delete the pressed gadget, its group or
// its form inside the notification, and the per-type steps.
#include "harness.h"

namespace {

// Drives gadgets with posted messages and checks which application routines are called, in what
// order and with what values. A test makes its gadgets, calls show(), acts, pumps the message
// queue and compares the recorder's log, whose entries hold the routine, the form's number, the
// gadget's label and, for gadget calls, its value. show() empties the log after the display, and
// later steps clear it again so that each comparison covers one action. A gadget that gains the
// focus adds a record call of its own, which is why a first click logs one more entry than a click
// on the focused gadget. The recorder's hook runs inside a call, so a test can look at the state
// or delete things there.
class Buttons : public GuiTest {
protected:
    Form *f = nullptr;
    void SetUp() override
    {
        GuiTest::SetUp();
        f = new_form(1, 100, 100, 400, 300);
    }
    // Corners are inclusive, so the default w = 81 and h = 25 cover 81 x 25 positions, and the
    // window starts out as 80 x 24. The label must be new on the form, and show() must follow
    // before messages are posted.
    Gadget *make(int type, int label, int x, int y, const char *text = "Press", int w = 81, int h = 25)
    {
        add(f, type, label, x, y, x + w - 1, y + h - 1);
        Gadget *g = gadget(f, label);
        g->attributes |= PN_TEXT_GADGET;
        // Taken before the caller adds bits to the returned gadget; such bits are not in the
        // defaults.
        g->default_attributes = g->attributes;
        g->point_size = 10;
        PNg_set_text(f, label, text);
        return g;
    }
    HWND window(int label) { return gadget(f, label)->window; }
    void show()
    {
        ASSERT_EQ(PN_SUCCESS, PNf_display(f));
        pump();
        // Cleared only after the pump, so that nothing logged while the form appeared counts in
        // the test.
        recorder.calls.clear();
    }
    double value(int label)
    {
        // -1 is neither off nor on, so a failed read shows up as a mismatch instead of passing for
        // 0.
        double v = -1;
        PNg_get_value(f, label, &v);
        return v;
    }
    // Posts and does not send: nothing happens until the test pumps, so several posts queue up and
    // are handled in order. The default point (5, 5) lies inside a gadget of the default size.
    void post(int label, UINT message, WPARAM wp = 0, int x = 5, int y = 5)
    {
        PostMessageA(window(label), message, wp, MAKELPARAM(x, y));
    }
};

TEST_F(Buttons, DisplayMakesOneWindowOfTheTypesClassPerGadget)
{
    make(PN_BUTTON, 11, 10, 10);
    make(PN_TOGGLE, 12, 10, 50);
    make(PN_CHECKLIST, 13, 10, 90);
    show();
    // Each type has a window class and a window title of its own; the title is fixed per type and
    // is not the gadget's text.
    struct Case {
        int label;
        const char *klass, *title;
    } cases[] = {{11, "PnOrButtonClass", "Button Control"},
                 {12, "PnOrToggleClass", "Toggle Control"},
                 {13, "PnOrCheckListClass", "CheckList Control"}};
    for (const Case &c : cases) {
        HWND w = window(c.label);
        ASSERT_TRUE(IsWindow(w)) << c.klass;
        char name[64], title[64];
        GetClassNameA(w, name, sizeof name);
        GetWindowTextA(w, title, sizeof title);
        EXPECT_STREQ(c.klass, name);
        EXPECT_STREQ(c.title, title);
        EXPECT_EQ(f->window, GetParent(w));
        EXPECT_EQ(c.label, GetDlgCtrlID(w));
        EXPECT_TRUE(IsWindowVisible(w));
        // The window carries a pointer to its gadget record in its user data, and its control id
        // is the label, so either leads back to the gadget.
        EXPECT_EQ((LONG_PTR)gadget(f, c.label), GetWindowLongPtrA(w, GWLP_USERDATA));
    }
    RECT r;
    GetClientRect(window(11), &r);
    EXPECT_EQ(80, r.right) << "x high - x low";
    // Erase hides the window, display shows the same one again.
    HWND w = window(11);
    PNg_erase(f, 11);
    EXPECT_FALSE(IsWindowVisible(w));
    PNg_display(f, 11);
    EXPECT_EQ(w, window(11));
    EXPECT_TRUE(IsWindowVisible(w));
    // Deleting the gadget destroys its window.
    PNg_delete(f, 11);
    EXPECT_FALSE(IsWindow(w));
}

TEST_F(Buttons, NotificationOrderByNotifyBits)
{
    // The first record call in each list comes from the click giving the gadget the focus, the
    // second from the release. The initial call lies between them, at the press. The value is 1
    // throughout because the press changes it before the first call is made.
    struct Case {
        const char *what;
        uint32_t bits;
        std::vector<Expected> want;
    } cases[] = {
        {"plain", 0, {{"record", 1, 11, 1}, {"record", 1, 11, 1}, {"notify", 1, 11, 1}}},
        {"initial notify",
         PN_INITIAL_NOTIFY,
         {{"record", 1, 11, 1}, {"initial", 1, 11, 1}, {"record", 1, 11, 1}, {"notify", 1, 11, 1}}},
        {"no notify", PN_NO_NOTIFY, {{"record", 1, 11, 1}, {"record", 1, 11, 1}}},
    };
    make(PN_BUTTON, 11, 10, 10);
    make(PN_BUTTON, 12, 110, 10);
    show();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The whole attribute word is replaced, which removes the bits of the case before; the
        // text bit has to be put back with it.
        gadget(f, 11)->attributes = PN_TEXT_GADGET | c.bits;
        gadget(f, 11)->value = 0;
        // Moves the focus away from 11, so that the click in each case brings it back and logs the
        // focus record again.
        PNg_start_seq(f, 12);
        pump();
        // The move to 12 logs a record call of its own, which must not be compared with the case's
        // list.
        recorder.calls.clear();
        click_gadget(f, 11);
        pump();
        EXPECT_CALLS(c.want);
        EXPECT_EQ(1.0, value(11)) << "a button that is no auto pop-up stays on";
    }
    // Pressed again it turns off.
    recorder.calls.clear();
    gadget(f, 11)->attributes = PN_TEXT_GADGET;
    click_gadget(f, 11);
    pump();
    // The gadget still has the focus from the last case, so the first record call is missing and
    // only the release reports, with the value already back at 0.
    EXPECT_CALLS({{"record", 1, 11, 0}, {"notify", 1, 11, 0}});
}

TEST_F(Buttons, AnAutoPopUpButtonNotifiesOneAndReadsZeroAfterwards)
{
    make(PN_BUTTON, 11, 10, 10);
    ASSERT_EQ(PN_SUCCESS, PNbtn_set_auto_pop_up_on(f, 11));
    show();
    // Filled only by the hook; -1 at the end would mean that the notification never ran.
    double inside = -1;
    // Reads the value while the notification is running, because the button pops up afterwards and
    // a later read would find 0.
    recorder.hook = [&](const AppCall &c) {
        if (c.routine == "notify")
            inside = value(11);
    };
    click_gadget(f, 11);
    pump();
    EXPECT_CALLS({{"record", 1, 11, 1}, {"record", 1, 11, 1}, {"notify", 1, 11, 1}});
    EXPECT_EQ(1.0, inside);
    EXPECT_EQ(0.0, value(11));
}

TEST_F(Buttons, SlidingOffAnAutoPopUpButtonUndoesThePressAndSlidingBackPressesAgain)
{
    make(PN_BUTTON, 11, 10, 10);
    PNbtn_set_auto_pop_up_on(f, 11);
    show();
    post(11, WM_LBUTTONDOWN, MK_LBUTTON, 10, 10);
    pump();
    EXPECT_EQ(1.0, value(11));
    EXPECT_EQ(window(11), GetCapture());
    // A negative coordinate survives the packing: the low word becomes 0xFFFD, which reads back as
    // -3 when taken as a signed 16-bit number. That is just left of the client area.
    post(11, WM_MOUSEMOVE, MK_LBUTTON, -3, 10);
    pump();
    EXPECT_EQ(0.0, value(11)) << "slid off";
    EXPECT_EQ(nullptr, GetCapture());
    // Released outside: the release reaches the form window, not the button.
    PostMessageA(f->window, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    pump();
    EXPECT_CALLS({{"record", 1, 11, 1}});  // the initial notification only
    EXPECT_EQ(0.0, value(11));
    // Again, but back inside before the release.
    recorder.calls.clear();
    post(11, WM_LBUTTONDOWN, MK_LBUTTON, 10, 10);
    // 200 is beyond the last column, 79, and 20 is inside again. The messages are handled in one
    // pump, so the slide off and the return happen one after the other before the checks.
    post(11, WM_MOUSEMOVE, MK_LBUTTON, 200, 10);
    post(11, WM_MOUSEMOVE, MK_LBUTTON, 20, 10);
    pump();
    EXPECT_EQ(1.0, value(11)) << "pressed again";
    EXPECT_EQ(window(11), GetCapture());
    // The button has had the focus since the first half, so pressing, sliding off and pressing
    // again log nothing until the release.
    EXPECT_TRUE(recorder.calls.empty());
    post(11, WM_LBUTTONUP, 0, 20, 10);
    pump();
    EXPECT_CALLS({{"record", 1, 11, 1}, {"notify", 1, 11, 1}});
    EXPECT_EQ(0.0, value(11));
}

TEST_F(Buttons, SpaceFlipsAFocusedToggleAndNotifiesOnce)
{
    make(PN_TOGGLE, 12, 10, 50);
    show();
    PNg_start_seq(f, 12);
    pump();
    // Gaining the focus through the sequence leaves the value alone, hence 0; a click would
    // already have changed it to 1.
    EXPECT_CALLS({{"record", 1, 12, 0}});
    recorder.calls.clear();
    key(window(12), VK_SPACE);
    pump();
    // One record call only, since the toggle had the focus before the key.
    EXPECT_CALLS({{"record", 1, 12, 1}, {"notify", 1, 12, 1}});
    EXPECT_EQ(1.0, value(12));
    recorder.calls.clear();
    key(window(12), VK_SPACE);
    pump();
    EXPECT_CALLS({{"record", 1, 12, 0}, {"notify", 1, 12, 0}});
    EXPECT_EQ((int)WM_LBUTTONUP, (int)fk_events.last.message) << "the press and release space makes";
}

TEST_F(Buttons, EnterPressesTheFormsDefaultButtonThroughTheForm)
{
    make(PN_BUTTON, 11, 10, 10, "OK");
    make(PN_TOGGLE, 12, 10, 50);
    ASSERT_EQ(PN_SUCCESS, PNf_SetDefaultButton(f, 11));
    show();
    PNg_start_seq(f, 12);
    pump();
    recorder.calls.clear();
    key(window(12), VK_RETURN);
    pump();
    // Enter moves the focus to 11 as a click would, so the log has the focus record and then the
    // record and notification of the press. Nothing is logged for toggle 12, where the key went.
    EXPECT_CALLS({{"record", 1, 11, 1}, {"record", 1, 11, 1}, {"notify", 1, 11, 1}});
    EXPECT_EQ(0.0, value(12)) << "the toggle is left alone";
    int label = 0;
    PNf_GetDefaultButton(f, &label);
    EXPECT_EQ(11, label);
}

TEST_F(Buttons, TheFocusedButtonIsTheCurrentDefaultUntilItLosesTheFocus)
{
    make(PN_BUTTON, 11, 10, 10, "OK");
    make(PN_BUTTON, 12, 110, 10, "Other");
    make(PN_TOGGLE, 13, 10, 50);
    PNf_SetDefaultButton(f, 11);
    show();
    PNg_start_seq(f, 12);
    pump();
    EXPECT_EQ(gadget(f, 12), f->current_default_button);
    recorder.calls.clear();
    // 12 has taken over as the current default while 11 is still the form's own, so this key must
    // reach 12. It is focused already, so there is one record call and not two.
    key(window(12), VK_RETURN);
    pump();
    EXPECT_CALLS({{"record", 1, 12, 1}, {"notify", 1, 12, 1}}) << "Enter presses the focused button";
    PNg_start_seq(f, 13);
    pump();
    EXPECT_EQ(gadget(f, 11), f->current_default_button) << "the form's default again";
}

TEST_F(Buttons, EscapeGoesToTheFormWhichClicksItsCancelButton)
{
    make(PN_BUTTON, 4, 110, 10, "Cancel");
    make(PN_TOGGLE, 12, 10, 50);
    show();
    PNg_start_seq(f, 12);
    pump();
    recorder.calls.clear();
    // The key goes to a toggle, yet button 4 is pressed. The test registers no cancel button, so
    // the form has to find it by itself.
    key(window(12), VK_ESCAPE);
    pump();
    // The button's own calls come first and the form's event call last, so a routine of the cancel
    // button runs before the form reports.
    EXPECT_CALLS({{"record", 1, 4, 1}, {"record", 1, 4, 1}, {"notify", 1, 4, 1}, {"event", 1, 9}});
    EXPECT_EQ(0, PN_forms_active());
}

TEST_F(Buttons, TabMovesAlongTheSequenceAndArrowsAlongTheTabGroup)
{
    make(PN_BUTTON, 11, 10, 10);
    make(PN_TOGGLE, 12, 10, 50);
    make(PN_TOGGLE, 13, 10, 90);
    make(PN_TOGGLE, 14, 10, 130);
    PNg_set_next_in_seq(f, 11, 12);
    PNg_set_next_in_seq(f, 12, 13);
    // The three calls close a ring, 12 to 13 to 14 and back to 12, while the sequence set above
    // only leads from 11 to 12 to 13. Tab follows the sequence, and the arrows follow the ring.
    PNg_set_next_in_tab_group(f, 12, 13);
    PNg_set_next_in_tab_group(f, 13, 14);
    PNg_set_next_in_tab_group(f, 14, 12);
    // Stays linked in the ring, so the arrows have to step over it: Right from 12 lands on 14.
    PNg_disable(f, 13);
    show();
    PNg_start_seq(f, 11);
    pump();
    recorder.calls.clear();
    key(window(11), VK_TAB);
    pump();
    EXPECT_EQ(window(12), GetFocus()) << "Tab: next in sequence";
    EXPECT_CALLS({{"record", 1, 12, 0}});
    recorder.calls.clear();
    key(window(12), VK_RIGHT);
    pump();
    EXPECT_EQ(window(14), GetFocus()) << "Right: next in the tab group, past the disabled one";
    key(window(14), VK_RIGHT);
    pump();
    EXPECT_EQ(window(12), GetFocus()) << "round the ring";
    key(window(12), VK_LEFT);
    pump();
    EXPECT_EQ(window(14), GetFocus()) << "Left: backwards";
    // The log was last cleared before the first Right, so it holds all three moves. Each is a
    // focus record with value 0, and there is no notification because nothing was pressed.
    EXPECT_CALLS({{"record", 1, 14, 0}, {"record", 1, 12, 0}, {"record", 1, 14, 0}});
    EXPECT_EQ(0.0, value(12)) << "arrows move the focus only outside single-select groups";
    // A gadget without a tab group keeps the focus.
    PNg_start_seq(f, 11);
    pump();
    key(window(11), VK_DOWN);
    pump();
    EXPECT_EQ(window(11), GetFocus());
}

TEST_F(Buttons, PressMessageClicksEachType)
{
    make(PN_BUTTON, 11, 10, 10);
    make(PN_TOGGLE, 12, 10, 50);
    make(PN_CHECKLIST, 13, 10, 90);
    show();
    for (int label : {11, 12, 13}) {
        SCOPED_TRACE(label);
        recorder.calls.clear();
        // The message carries no position and needs no earlier focus. The log equals that of a
        // mouse click on an unfocused gadget, and the capture is given back at the end.
        PostMessageA(window(label), WM_USER + 101, 0, 0);
        pump();
        EXPECT_CALLS({{"record", 1, label, 1}, {"record", 1, label, 1}, {"notify", 1, label, 1}});
        EXPECT_EQ(1.0, value(label));
        EXPECT_EQ(nullptr, GetCapture());
    }
}

TEST_F(Buttons, ASingleSelectGroupKeepsOneMemberOn)
{
    add(f, PN_GROUP, 30, 0, 0, 0, 0);
    PNgrp_set_single_select_on(f, 30);
    for (int label : {21, 22, 23}) {
        // The labels give the rows: 21, 22 and 23 stand at y = 10, 40 and 70, so gadgets 25 high
        // do not overlap.
        make(PN_CHECKLIST, label, 10, 10 + 30 * (label - 21));
        PNg_add_to_group(f, label, 30);
    }
    // Being in the group makes the choice exclusive, but the arrow keys follow the tab group, so
    // the ring has to be linked separately.
    PNg_set_next_in_tab_group(f, 21, 22);
    PNg_set_next_in_tab_group(f, 22, 23);
    PNg_set_next_in_tab_group(f, 23, 21);
    show();
    click_gadget(f, 21);
    pump();
    EXPECT_CALLS({{"record", 1, 21, 1}, {"record", 1, 21, 1}, {"notify", 1, 21, 1}});
    recorder.calls.clear();
    click_gadget(f, 21);
    pump();
    // The press leaves the chosen member at 1, and the gadget already has the focus, so not even a
    // record call is logged.
    EXPECT_CALLS({}) << "the chosen one again: no change, no notification";
    EXPECT_EQ(1.0, value(21));
    click_gadget(f, 22);
    pump();
    EXPECT_CALLS({{"record", 1, 22, 1}, {"record", 1, 22, 1}, {"notify", 1, 22, 1}});
    EXPECT_EQ(0.0, value(21)) << "turned off, without a notification";
    EXPECT_EQ(1.0, value(22));
    // An arrow moves the choice.
    recorder.calls.clear();
    key(window(22), VK_DOWN);
    pump();
    EXPECT_EQ(window(23), GetFocus());
    // With an arrow the focus arrives first, at value 0, and the choice follows; a click logs its
    // first record call with the new value 1.
    EXPECT_CALLS({{"record", 1, 23, 0}, {"record", 1, 23, 1}, {"notify", 1, 23, 1}});
    EXPECT_EQ(0.0, value(22));
    EXPECT_EQ(1.0, value(23));
    // Set from the application: the others turn off, nobody is notified.
    recorder.calls.clear();
    PNg_set_state_on(f, 21);
    EXPECT_EQ(0.0, value(23));
    EXPECT_CALLS({});
}

TEST_F(Buttons, TheButtonLabelledThreeResetsTheFormBeforeTheRoutine)
{
    make(PN_BUTTON, 3, 10, 10, "Reset");
    make(PN_TOGGLE, 12, 10, 50);
    show();
    // Turns the toggle away from its starting value of 0, so that the reset has something to undo.
    // The setter does not touch the recorder's log.
    PNg_set_state_on(f, 12);
    double toggle_then = -1;
    // Reading the toggle after the click would only show that a reset took place; reading it
    // inside the notification fixes the order.
    recorder.hook = [&](const AppCall &c) {
        if (c.routine == "notify")
            toggle_then = value(12);
    };
    click_gadget(f, 3);
    pump();
    EXPECT_CALLS({{"record", 1, 3, 1}, {"record", 1, 3, 1}, {"notify", 1, 3, 1}});
    EXPECT_EQ(0.0, toggle_then) << "reset to its default before the routine saw the press";
}

TEST_F(Buttons, ADisabledGadgetIgnoresPresses)
{
    make(PN_TOGGLE, 12, 10, 50);
    show();
    PNg_disable(f, 12);
    // Both ways of pressing are tried, by mouse and by message, and neither may log a call, change
    // the value or keep the mouse captured.
    click_gadget(f, 12);
    PostMessageA(window(12), WM_USER + 101, 0, 0);
    pump();
    EXPECT_CALLS({});
    EXPECT_EQ(0.0, value(12));
    EXPECT_EQ(nullptr, GetCapture());
    EXPECT_EQ((int)WM_LBUTTONUP, (int)fk_events.last.message) << "the press is still recorded";
}

TEST_F(Buttons, RoutinesMayDeleteThePressedGadgetItsGroupOrItsForm)
{
    struct Case {
        const char *what;
        const char *routine;   // the call inside which the deletion happens
        int deletes;           // 0: the form, else a label
    } cases[] = {
        {"the button, in the notification", "notify", 11},
        {"its group, in the notification", "notify", 30},
        {"the form, in the notification", "notify", 0},
        {"the button, in the initial notification", "initial", 11},
        {"the form, in the record routine", "record", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Replaces the fixture's form for this case, because a case may delete the form that make
        // and window work on.
        f = new_form(2, 100, 100, 300, 200);
        add(f, PN_GROUP, 30, 0, 0, 0, 0);
        // The initial bit is set for every case, as one of them deletes the button inside that
        // call; for the others it is just one more call that the hook lets pass.
        make(PN_BUTTON, 11, 10, 10)->attributes |= PN_INITIAL_NOTIFY;
        PNbtn_set_auto_pop_up_on(f, 11);
        PNg_add_to_group(f, 11, 30);
        // Links the button's value to toggle 12, so that a value passed on from the deleted button
        // would show there as something other than 0.
        PNg_set_pass_data(f, 11, 12);
        make(PN_TOGGLE, 12, 10, 50);
        show();
        Form *form = f;
        // The record routine is called more than once per click, so the flag makes the deletion
        // happen once and tells afterwards whether the call was reached at all.
        bool done = false;
        recorder.hook = [&](const AppCall &call) {
            if (done || call.routine != c.routine)
                return;
            done = true;
            if (c.deletes)
                PNg_delete(form, c.deletes);
            else
                PNf_delete(form);
        };
        click_gadget(f, 11);
        pump();
        // The hook refers to variables of this pass through the loop and must not be called once
        // they are gone.
        recorder.hook = nullptr;
        EXPECT_TRUE(done);
        if (c.deletes) {
            Gadget *g = nullptr;
            // Also covers the case that deletes group 30: its member 11 has to disappear with it.
            EXPECT_EQ(PN_NO_SUCH_GADGET, fk_resolve_gadget(f, 11, &g));
            EXPECT_EQ(0.0, value(12)) << "no value passed on from a deleted button";
            // Done only where the form survived; in the other cases the hook has already deleted
            // it.
            PNf_delete(f);
        } else {
            EXPECT_EQ(PN_INVALID_FORM, PNf_is_valid(form));
        }
    }
}

TEST_F(Buttons, AutoPopUpExportsCheckTheType)
{
    make(PN_BUTTON, 11, 10, 10);
    make(PN_TOGGLE, 12, 10, 50);
    add(f, PN_GROUP, 30, 0, 0, 0, 0);
    make(PN_BUTTON, 13, 110, 10);
    PNg_add_to_group(f, 13, 30);
    int state = -1;
    EXPECT_EQ(PN_SUCCESS, PNbtn_get_auto_pop_up_state(f, 11, &state));
    EXPECT_EQ(0, state);
    EXPECT_EQ(PN_WRONG_GADGET_TYPE, PNbtn_set_auto_pop_up_on(f, 12));
    EXPECT_EQ(PN_WRONG_GADGET_TYPE, PNbtn_set_auto_pop_up_off(f, 12));
    EXPECT_EQ(PN_WRONG_GADGET_TYPE, PNbtn_get_auto_pop_up_state(f, 12, &state));
    EXPECT_EQ(PN_NO_SUCH_GADGET, PNbtn_set_auto_pop_up_on(f, 99));
    EXPECT_EQ(PN_INVALID_VALUE, PNbtn_get_auto_pop_up_state(f, 11, nullptr));
    // An on button turns off; a group passes it on to its buttons.
    PNg_set_state_on(f, 13);
    EXPECT_EQ(PN_SUCCESS, PNbtn_set_auto_pop_up_on(f, 30));
    PNbtn_get_auto_pop_up_state(f, 13, &state);
    EXPECT_EQ(1, state);
    EXPECT_EQ(0.0, value(13));
    PNgrp_set_pass_off(f, 30);
    // The call succeeds although nothing is handed on: with passing off, button 13 keeps the state
    // 1 it got before.
    EXPECT_EQ(PN_SUCCESS, PNbtn_set_auto_pop_up_off(f, 30));
    PNbtn_get_auto_pop_up_state(f, 13, &state);
    EXPECT_EQ(1, state) << "passing off";
}

TEST_F(Buttons, ActivateAndScaleSteps)
{
    Gadget *b = make(PN_BUTTON, 11, 10, 10, "Caption", 81, 25);
    // Only 11 high, too low for its text, so that the growth of a checklist to its text can be
    // seen below.
    Gadget *c = make(PN_CHECKLIST, 13, 10, 90, "Check", 40, 11);
    EXPECT_STREQ("mono821b", b->font_name) << "the default font";
    EXPECT_NE(nullptr, b->font);
    EXPECT_LT(0, b->text_width);
    EXPECT_EQ(4, fk_ext<CheckExt>(c)->label_gap);
    show();
    RECT r;
    GetClientRect(window(11), &r);
    EXPECT_EQ(80, r.right);
    // Activation makes the window one larger each way: the record runs from 10 to 90, which is 81
    // positions, while the first window was 90 - 10 = 80 wide.
    PNg_activate(f, 11);
    GetClientRect(window(11), &r);
    EXPECT_EQ(81, r.right) << "activated: the record's whole size";
    // Scaled: the rectangle, the point size and the box follow.
    double size = b->point_size;
    PNg_adjust_size(f, 0, 2.0, 2.0);
    EXPECT_EQ(size * 2, b->point_size);
    // Twice the unscaled box of 13.
    EXPECT_EQ(26, fk_ext<CheckExt>(c)->box_size);
    GetClientRect(window(11), &r);
    // After scaling the window still has the inclusive size of the record, so the expected width
    // is worked out from the corners and not from 81 * 2, which rounding could miss.
    EXPECT_EQ((LONG)(b->x_high - b->x_low + 1), r.right);
    EXPECT_GE(c->y_high - c->y_low + 1, c->text_height) << "the checklist grew to its text";
    // A checklist reports the size of its fitted window: box, gap and label.
    int w = 0, h = 0;
    PNg_get_size(f, 13, &w, &h);
    GetClientRect(window(13), &r);
    EXPECT_EQ(r.right, w);
    EXPECT_EQ(r.bottom, h);
    EXPECT_GE(h, 26) << "the scaled box fits";
    // Setting the state to the value it has does nothing.
    recorder.calls.clear();
    // Links button 11 to checklist 13, so that 13 shows whether a set state was passed on.
    PNg_set_pass_data(f, 11, 13);
    PNg_set_state(f, 11, 0);
    EXPECT_EQ(0.0, value(13));
    // A real change passes the value on to 13, and since the application made it, no routine is
    // called.
    PNg_set_state(f, 11, 1);
    EXPECT_EQ(1.0, value(13)) << "passed on";
    EXPECT_CALLS({});
}

} // namespace
