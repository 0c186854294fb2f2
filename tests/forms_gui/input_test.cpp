// input_test.cpp - keys, characters, clicks and the notification rules:
// close by Escape or WM_CLOSE through the cancel or accept button, Enter to
// the default button, Tab and Shift+Tab along the focus sequence, clicks on
// static gadgets, routines that delete their form or gadget inside the
// call, and the message loop.
#include "harness.h"

namespace {

// Holds one form and relies on the recorder, which lists each application routine call in order.
// Tests compare the whole list, so an extra, missing or misplaced call fails.
class Input : public GuiTest {
protected:
    Form *f = nullptr;
    void SetUp() override
    {
        GuiTest::SetUp();
        f = new_form(1, 100, 100, 400, 300);
    }
    // A button (reserved labels 1 to 6) or slider with a stand-in control.
    HWND control(int type, int label, int x, int y)
    {
        add(f, type, label, 0, 0, 0, 0);
        return stand_in_control(f, label, x, y, 60, 20);
    }
    void show()
    {
        ASSERT_EQ(PN_SUCCESS, PNf_display(f));
        pump();
        // Drops whatever displaying the form recorded, so a test sees only the calls that its own
        // input causes. Hooks and input therefore come after show().
        recorder.calls.clear();
    }
};

TEST_F(Input, EscapeClicksTheCancelButtonErasesTheFormAndTellsTheApplication)
{
    // Both the accept button, 1, and the cancel button, 4, exist, so the list below shows that
    // Escape prefers the cancel button.
    control(PN_BUTTON, 1, 10, 10);
    control(PN_BUTTON, 4, 80, 10);
    show();
    key(f->window, VK_ESCAPE);
    pump();
    // The order is part of the rule: the record routine, then the notification, and the
    // application's event only after the button's routines are done.
    EXPECT_CALLS({{"record", 1, 4, 0}, {"notify", 1, 4, 0}, {"event", 1, 9}});
    EXPECT_EQ(0, PN_forms_active());
    EXPECT_FALSE(IsWindowVisible(f->window));
}

TEST_F(Input, CloseWithoutACancelButtonClicksTheAcceptButton)
{
    control(PN_BUTTON, 1, 10, 10);
    show();
    PostMessageA(f->window, WM_CLOSE, 0, 0);
    pump();
    EXPECT_CALLS({{"record", 1, 1, 0}, {"notify", 1, 1, 0}, {"event", 1, 9}});
    EXPECT_EQ(0, PN_forms_active());
    // The window handle and the form outlive the close, so f may still be used after it.
    EXPECT_TRUE(IsWindow(f->window)) << "closing only hides the window";
}

TEST_F(Input, ARoutineMayDeleteTheFormOrTheButtonInsideTheClose)
{
    control(PN_BUTTON, 4, 80, 10);
    show();
    // The hook runs inside the application routine, while the library is still busy closing the
    // form. After deleting f here, the closing code must not touch the form again; the application
    // gets event 5 instead of 9.
    recorder.hook = [this](const AppCall &c) {
        if (c.routine == "notify")
            PNf_delete(f);
    };
    key(f->window, VK_ESCAPE);
    pump();
    EXPECT_CALLS({{"record", 1, 4, 0}, {"notify", 1, 4, 0}, {"event", 1, 5}});
    EXPECT_EQ(PN_INVALID_FORM, PNf_is_valid(f));
    EXPECT_EQ(0, PN_forms_active());

    // The first form is gone, so f has to point to a new one before control() and show() use it.
    f = new_form(2);
    control(PN_BUTTON, 4, 80, 10);
    show();
    // Now the gadget goes one step earlier, in the record routine. Its notification must be
    // dropped, but the form is still closed and reported with event 9.
    recorder.hook = [this](const AppCall &c) {
        if (c.routine == "record")
            PNg_delete(f, 4);
    };
    PostMessageA(f->window, WM_CLOSE, 0, 0);
    pump();
    EXPECT_CALLS({{"record", 2, 4, 0}, {"event", 2, 9}}) << "the gadget went before its notification";
    EXPECT_EQ(0, PN_forms_active());
}

TEST_F(Input, EnterPressesTheCurrentDefaultButtonAndF1TheHelpButton)
{
    control(PN_BUTTON, 2, 10, 10);
    control(PN_BUTTON, 6, 80, 10);
    HWND other = control(PN_BUTTON, 5, 150, 10);
    ASSERT_EQ(PN_SUCCESS, PNf_SetDefaultButton(f, 2));
    show();
    key(f->window, VK_RETURN);
    pump();
    key(f->window, VK_F1);
    pump();
    // A control passes Return on to the form window as the controls do.
    key(other, VK_RETURN);
    pump();
    EXPECT_CALLS({{"record", 1, 2, 0}, {"notify", 1, 2, 0}, {"record", 1, 6, 0}, {"notify", 1, 6, 0},
                  {"record", 1, 2, 0}, {"notify", 1, 2, 0}});
    // Neither Return nor F1 closes the form, in contrast to Escape.
    EXPECT_EQ(1, PN_forms_active());
}

// Focus sequence 11 -> 12 -> 13 -> 14 -> 15 -> (none); 13 is disabled, 14
// not displayed.
class Sequence : public Input {
protected:
    void SetUp() override
    {
        Input::SetUp();
        for (int label = 11; label <= 15; label++)
            control(PN_SLIDER, label, 10 + (label - 11) * 70, 50);
        // Stops before 15, so the last gadget has no successor and tabbing off the end can be
        // tested.
        for (int label = 11; label < 15; label++)
            PNg_set_next_in_seq(f, label, label + 1);
        PNg_disable(f, 13);
        gadget(f, 14)->attributes |= PN_NOT_DISPLAYED;
        show();
        ShowWindow(gadget(f, 14)->window, SW_HIDE);
    }
    HWND window_of(int label) { return gadget(f, label)->window; }
    void tab(bool shift = false)
    {
        HWND from = GetFocus();
        if (shift) {
            // Shift counts as held for as long as this object lives. The messages are pumped
            // inside the same block, so the tab character is handled before Shift is let go.
            ShiftDown held;
            chars(from, "\t");
            pump();
        } else {
            chars(from, "\t");
            pump();
        }
    }
};

TEST_F(Sequence, TabAndShiftTabFollowTheSequencePastGadgetsThatCannotTakeTheFocus)
{
    ASSERT_EQ(PN_SUCCESS, PNg_start_seq(f, 11));
    // Windows gives the keyboard focus only under certain conditions, such as an active window.
    // Without it the steps below would say nothing about the sequence, so the test is skipped.
    if (GetFocus() != window_of(11))
        GTEST_SKIP() << "this window system gives no focus to the form";
    // The steps depend on each other, each starting where the last one ended: 11, 12, 15, 12, 11
    // and then the form window.
    struct Step {
        const char *what;
        bool shift;
        int expect;  // label, 0: the form window
    } steps[] = {
        {"next in sequence", false, 12},
        {"past the disabled and the undisplayed", false, 15},
        {"back past them", true, 12},
        {"back to the first", true, 11},
        {"before the first: no previous", true, 0},
    };
    for (const Step &s : steps) {
        if (s.expect == 0 && GetFocus() == f->window)
            break;
        tab(s.shift);
        HWND want = s.expect ? window_of(s.expect) : f->window;
        EXPECT_EQ(want, GetFocus()) << s.what;
    }
    // Off the end: the focus stays on the form window.
    PNg_start_seq(f, 15);
    tab();
    EXPECT_EQ(f->window, GetFocus()) << "after the last";
    // Moving the focus alone must not call any of the application's recorded routines.
    EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(Sequence, TheFocusGadgetIsKeptWhileTheFormIsInactive)
{
    PNg_start_seq(f, 12);
    if (GetFocus() != window_of(12))
        GTEST_SKIP() << "this window system gives no focus to the form";
    Form *other = new_form(2, 600, 100);
    PNf_display(other);
    pump();
    // Displaying the second form takes the focus away, but the first form still remembers 12 as
    // its gadget; this is what lets activation give the focus back.
    EXPECT_EQ(gadget(f, 12), f->focus_gadget);
    EXPECT_EQ(-1, fk_events.last.kind) << "the last event record is reset";
    SetForegroundWindow(f->window);
    SetActiveWindow(f->window);
    pump();
    EXPECT_EQ(window_of(12), GetFocus()) << "given back on activation";
    // A focus gadget that has been disabled meanwhile passes the focus on.
    SetActiveWindow(other->window);
    pump();
    PNg_disable(f, 12);
    SetActiveWindow(f->window);
    pump();
    // From 12 the search follows the sequence: 13 is disabled and 14 not displayed, so 15 is the
    // first that can take the focus.
    EXPECT_EQ(window_of(15), GetFocus());
}

TEST_F(Input, ClicksOnStaticGadgetsNotifyUnlessTheyHaveNoNotify)
{
    add(f, PN_TEXT, 11, 10, 10, 99, 29);
    add(f, PN_RECT, 12, 10, 50, 99, 79);
    gadget(f, 12)->text_style = 0x2;     // filled: the whole rectangle hits
    add(f, PN_TEXT, 13, 10, 100, 99, 119);
    PNg_set_notify_off(f, 13);
    add(f, PN_SLIDER, 14, 200, 10, 299, 29);
    // The value is passed on to the routines, which is why gadget 11 shows up below with a 3 as
    // its last number.
    gadget(f, 11)->value = 3;
    show();
    click(f->window, 20, 20);
    pump();
    int type = -1;
    PN_get_last_notification_type(&type);
    EXPECT_EQ(2, type) << "as asked for with PNg_call_notification_routine";
    click(f->window, 50, 60);
    click(f->window, 50, 110);
    click(f->window, 250, 20);    // not a static gadget
    click(f->window, 350, 250);   // nothing there
    pump();
    // Gadget 13 is absent altogether: for a click on a static gadget, switching off notification
    // silences the record routine as well, unlike fk_notify_final.
    EXPECT_CALLS({{"record", 1, 11, 3}, {"notify", 1, 11, 3}, {"record", 1, 12, 0}, {"notify", 1, 12, 0}});
    // A message made by hand and passed in directly, so that the return value can be seen: 0 for a
    // point without a gadget, 1 for one on gadget 11. MAKELPARAM packs x into the low word and y
    // into the high word.
    MSG m = {f->window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(350, 250), 0, {0, 0}};
    EXPECT_EQ(0, PN_process_event(&m)) << "no gadget there: not handled";
    m.lParam = MAKELPARAM(20, 20);
    EXPECT_EQ(1, PN_process_event(&m));
}

TEST_F(Input, NotificationRulesForInitialAndFinalNotifications)
{
    add(f, PN_SLIDER, 11, 0, 0, 9, 9);
    add(f, PN_BUTTON, 3, 20, 0, 29, 9);
    add(f, PN_SLIDER, 12, 40, 0, 49, 9);
    gadget(f, 11)->value = 7;
    gadget(f, 12)->default_value = 5;
    // Value and default differ, so a reset of the form shows as a change from 9 to 5.
    gadget(f, 12)->value = 9;
    double seen = -1;
    // Reads gadget 12 at the moment label 3 is notified. Looking only after the call could not
    // tell whether the reset came before the notification or after it.
    recorder.hook = [this, &seen](const AppCall &c) {
        if (c.routine == "notify" && c.label == 3)
            seen = gadget(f, 12)->value;
    };
    int type = -1;
    // Initial: the record routine always, the initial routine with PN_INITIAL_NOTIFY.
    EXPECT_EQ(1, fk_notify_initial(gadget(f, 11), 7));
    PN_get_last_notification_type(&type);
    // The last type tells the kinds apart: 1 after an initial notification, 0 after a final one.
    EXPECT_EQ(1, type);
    gadget(f, 11)->attributes |= PN_INITIAL_NOTIFY;
    fk_notify_initial(gadget(f, 11), 7);
    // Final: the record routine always, the routine unless PN_NO_NOTIFY.
    fk_notify_final(gadget(f, 11), 7);
    PN_get_last_notification_type(&type);
    EXPECT_EQ(0, type);
    PNg_set_notify_off(f, 11);
    fk_notify_final(gadget(f, 11), 7);
    // Label 3 resets the whole form first.
    fk_notify_final(gadget(f, 3), 0);
    EXPECT_EQ(5, seen);
    // Without the form's routine nothing is called at all.
    PNf_set_initial_notification_routine(f, nullptr);
    PNf_set_notification_routine(f, nullptr);
    fk_notify_initial(gadget(f, 11), 7);
    fk_notify_final(gadget(f, 11), 7);
    // Three lone record calls for label 11 would mean a rule was broken: only the first initial
    // call and the final call with notification off stop after the record routine. The last two
    // calls, made without form routines, add nothing.
    EXPECT_CALLS({{"record", 1, 11, 7},
                  {"record", 1, 11, 7},
                  {"initial", 1, 11, 7},
                  {"record", 1, 11, 7},
                  {"notify", 1, 11, 7},
                  {"record", 1, 11, 7},
                  {"record", 1, 3, 0},
                  {"notify", 1, 3, 0}});
    // A record routine that deletes the gadget stops the notification.
    PNf_set_notification_routine(f, rec_notify);
    recorder.calls.clear();
    recorder.hook = [this](const AppCall &c) {
        if (c.routine == "record")
            PNg_delete(f, 12);
    };
    // The result is 0 because the gadget no longer exists when the record routine returns; a
    // caller must then leave its gadget pointer alone.
    EXPECT_EQ(0, fk_notify_final(gadget(f, 12), 1));
    EXPECT_CALLS({{"record", 1, 12, 1}});
}

TEST_F(Input, ProcessFormsReturnsWhenTheLastDisplayedFormIsErased)
{
    Form *g = new_form(2, 500, 100);
    PNf_display(f);
    PNf_display(g);
    pump();
    recorder.calls.clear();
    // Both messages are posted, not sent, so they wait until the message loop runs. The forms have
    // no buttons, so each close yields just its event, and the loop must go on after the first
    // form and end after the second.
    PostMessageA(f->window, WM_CLOSE, 0, 0);
    PostMessageA(g->window, WM_KEYDOWN, VK_ESCAPE, 0);
    process_forms_bounded();
    EXPECT_EQ(0, PN_forms_active());
    EXPECT_CALLS({{"event", 1, 9}, {"event", 2, 9}});
    EXPECT_EQ(PN_SUCCESS, PN_process_forms()) << "nothing displayed: returns at once";
}

TEST_F(Input, ProcessFormsLeavesOnTheQuitMessageAndPostsItAgain)
{
    show();
    PostQuitMessage(7);
    process_forms_bounded();
    // The form is still displayed: the loop was left because of the quit message, not because it
    // ran out of forms.
    EXPECT_EQ(1, PN_forms_active());
    MSG m;
    // Finding WM_QUIT in the queue shows that an outer message loop would still see it, with the
    // exit code 7 kept. Removing it also keeps it from ending a later loop on this thread.
    ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(7, (int)m.wParam);
}

} // namespace
