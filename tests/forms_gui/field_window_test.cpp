// field_window_test.cpp - the field's window: class and creation, points to
// rows and characters, the caret, presses, drags, auto-scroll, double
// clicks, row selection by mode, entering and leaving with their
// notifications, routines that delete the field, the spin message, select
// all, and the pixels of each mode.
#include <cstdio>
#include <functional>
#include <string>

#include "field_support.h"

namespace {

// Drives a field's window through posted messages, injected mouse input and direct calls, then
// checks the record, the caret, the recorded application calls or the pixels. A case builds its
// field with make, takes the focus where the behaviour depends on it, acts, pumps the queue if the
// input was posted or injected, and compares. Posted presses serve for plain clicks, while
// HeldButton serves where the button must really be down between ticks. Cases that need a second
// setup delete the first field, because make adds its field under the same label each time. The
// recorder gathers calls until it is cleared, so steps with separate expectations clear it between
// them.
class FieldWindow : public FieldTest {};

TEST_F(FieldWindow, EachFieldHasAChildWindowOfTheClassBoundToItsGadget)
{
    make(PN_MODE_FREE_EDIT, {"alpha"});
    ASSERT_NE(nullptr, w);
    char name[64];
    GetClassNameA(w, name, sizeof name);
    EXPECT_STREQ("PNOrFieldClass", name);
    EXPECT_EQ((UINT)(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW), (UINT)GetClassLongA(w, GCL_STYLE));
    EXPECT_TRUE(IsWindowVisible(w));
    EXPECT_EQ(f->window, GetParent(w));
    EXPECT_EQ(LABEL, GetDlgCtrlID(w));
    EXPECT_EQ((LONG_PTR)g, GetWindowLongPtrA(w, GWLP_USERDATA));
    RECT r;
    GetClientRect(w, &r);
    // The client area equals the whole field, so the window has no border outside it; the frame is
    // drawn on the client's own edge pixels, where the pixel tests look for it.
    EXPECT_EQ(width(), r.right);
    EXPECT_EQ(height(), r.bottom);
    EXPECT_EQ(0, SendMessageA(w, WM_DESTROY + 0x7000, 0, 0)) << "unknown messages reach DefWindowProc";
}

// ---- Points, rows, characters, caret -----------------------------------------

TEST_F(FieldWindow, PointsMapToRowsAndCharacters)
{
    // The rows have different lengths and there are fewer of them than the four visible slots, so
    // one field covers points past a row's end and below the last row.
    make(PN_MODE_FREE_EDIT, {"abcdefghij", "short", "xyz"});
    focus();
    struct Case {
        const char *what;
        int x, y; // client point
        // Text starts two pixels in from the left and one from the top. With cw 8 the fifth
        // character begins at x = 2 + 4 * 8 = 34, and x = 33 still belongs to the fourth. Down the
        // field, y = rh is the last pixel of row 0 and y = 1 + rh the first of row 1.
        int row, character;
    } cases[] = {
        {"middle of the first character", cx(0), ry(0), 0, 0},
        {"middle of the fifth", cx(4), ry(0), 0, 4},
        {"first pixel of the fifth", 1 + 4 * cw + 1, ry(0), 0, 4},
        {"last pixel of the fourth", 1 + 4 * cw, ry(0), 0, 3},
        {"left edge", 1, ry(0), 0, 0},
        {"past the row's end", cx(15), ry(1), 1, 5},
        {"top pixel of row 1", cx(2), 1 + rh, 1, 2},
        {"bottom pixel of row 0", cx(2), rh, 0, 2},
        {"below the last row holds the last row", cx(1), ry(3), 2, 1},
    };
    for (const Case &c : cases) {
        press(c.x, c.y);
        release(c.x, c.y);
        pump();
        EXPECT_EQ(c.row, fld(g)->active_row) << c.what;
        EXPECT_EQ(c.character, fld(g)->active_char) << c.what;
        EXPECT_EQ(-1, fld(g)->anchor_row) << c.what << ": a click leaves no selection";
        POINT caret;
        GetCaretPos(&caret);
        // The caret stands at the left edge of its character, using the same two-pixel and
        // one-pixel insets as the hit test: character 4 with cw 8 gives x = 34.
        EXPECT_EQ(c.character * cw + 2, caret.x) << c.what;
        EXPECT_EQ(c.row * rh + 1, caret.y) << c.what;
    }
}

TEST_F(FieldWindow, RightToLeftFieldsMirrorPointsAndCaret)
{
    make(PN_MODE_FREE_EDIT, {"abcdefghij"}, PN_FA_RTL_DISPLAY);
    focus();
    int wd = width();
    struct Case {
        const char *what;
        // Distances count from the right edge here. With cw 8, cx(3) is 30, so the point lies 28
        // pixels in from the right; taking off the inset of 2 leaves 26, and 26 / 8 is character
        // 3. A point at x = 5 is beyond the ten characters and is held at 10, the row's end.
        int x;
        int character;
    } cases[] = {
        {"rightmost character", wd - cx(0) + 2, 0},
        {"fourth from the right", wd - cx(3) + 2, 3},
        {"left of the text", 5, 10},
    };
    for (const Case &c : cases) {
        press(c.x, ry(0));
        release(c.x, ry(0));
        pump();
        EXPECT_EQ(c.character, fld(g)->active_char) << c.what;
        POINT caret;
        GetCaretPos(&caret);
        EXPECT_EQ(wd - (c.character * cw + 2), caret.x) << c.what;
    }
}

TEST_F(FieldWindow, TheCaretLivesWhileAnEditFieldHasTheFocus)
{
    make(PN_MODE_FREE_EDIT, {"abc"});
    // The second field exists only to take the focus away. It lies below the first, whose four
    // rows start at y = 10.
    add(f, PN_FIELD, 21, 10, 150, 150, 170);
    PNg_activate(f, 21);
    PNg_display(f, 21);
    pump();
    focus();
    EXPECT_EQ(0u, fld(g)->attr_word & FLD_ST_CARET_HIDDEN) << "made, placed and shown";
    // Focus moves straight from field to field, so the bit is read from the first field's record
    // after it has lost the focus.
    SetFocus(gadget(f, 21)->window);
    pump();
    EXPECT_NE(0u, fld(gadget(f, LABEL))->attr_word & FLD_ST_CARET_HIDDEN) << "hidden and destroyed on leaving";
}

// ---- Presses, drags and auto-scroll ----------------------------------------------

TEST_F(FieldWindow, DraggingWithTheButtonHeldSelectsTextAndScrollsBelowTheField)
{
    std::vector<const char *> ten = {"row0 text", "row1 text", "row2", "row3", "row4",
                                     "row5", "row6", "row7", "row8", "row9 end"};
    make(PN_MODE_FREE_EDIT, ten, PN_FA_VSCROLL);
    focus();
    {
        // The block sets how long the button is down: the button-up is injected when held goes out
        // of scope, and the checks after the block see the released state.
        HeldButton held(w, cx(2), ry(0));
        pump();
        // KillTimer succeeds only if the timer was running, so this proves the press started it.
        // It also stops the real timer, leaving tick() as the one source of ticks and making the
        // row counts below exact.
        EXPECT_TRUE(KillTimer(w, FLD_TIMER_ID)) << "the press started the timer";
        EXPECT_EQ(0, fld(g)->anchor_row) << "the press anchors the selection";
        EXPECT_EQ(2, fld(g)->anchor_char);
        move_cursor(w, cx(6), ry(1));
        tick();
        EXPECT_EQ((FieldState{state().rows, 1, 6}), state()) << "the caret follows the cursor";
        // From here the cursor rests below the field, so each tick moves the caret down one row
        // without further mouse movement.
        move_cursor(w, cx(3), height() + 20);
        struct Step {
            int row, top;
        } steps[] = {{2, 0}, {3, 0}, {4, 1}, {5, 2}};
        for (const Step &s : steps) {
            tick();
            EXPECT_EQ(s.row, fld(g)->active_row);
            EXPECT_EQ(s.top, fld(g)->top_row) << "row " << s.row << " brought into view";
        }
        // Ten ticks are more than the four rows left, so the extra ones must change nothing. The
        // caret ends at character 8, the length of "row9 end", and the top row is 10 - 4 = 6.
        tick(10);
        EXPECT_EQ((FieldState{ten.size() ? state().rows : state().rows, 9, 8}), state())
            << "held at the end of the last row";
        EXPECT_EQ(6, fld(g)->top_row);
    }
    pump();
    EXPECT_EQ(0, fld(g)->anchor_row) << "released after a drag: the selection stays";
    EXPECT_EQ(2, fld(g)->anchor_char);
    // The release happened outside the field (an edit field holds no
    // capture): the next tick finds the button up and stops the timer.
    FieldState held = state();
    tick();
    EXPECT_EQ(held, state());
    // KillTimer fails when no such timer exists, which is how the test sees that the tick did not
    // start it again.
    EXPECT_FALSE(KillTimer(w, FLD_TIMER_ID)) << "the timer is not started again";
}

TEST_F(FieldWindow, PickOneSelectsTheRowUnderTheCursorAndNotifiesOnceOnRelease)
{
    // Seven rows in a four-row field leave three to scroll to, enough to tell following inside the
    // field from scrolling below it.
    make(PN_MODE_PICK_ONE, {"r0", "r1", "r2", "r3", "r4", "r5", "r6"}, PN_FA_VSCROLL);
    focus();
    {
        HeldButton held(w, cx(1), ry(3));
        pump();
        // The test delivers the ticks itself.
        EXPECT_TRUE(KillTimer(w, FLD_TIMER_ID)) << "the press started the timer";
        EXPECT_EQ(3, fld(g)->selected_row);
        EXPECT_CALLS({}) << "nothing before the release";
        move_cursor(w, cx(1), ry(1));
        tick();
        EXPECT_EQ(1, fld(g)->selected_row) << "the selection follows inside the field";
        move_cursor(w, cx(1), height() + 5);
        // Three ticks from row 1 reach rows 2, 3 and 4. The first two are already visible and only
        // row 4 scrolls, hence top row 1.
        tick(3);
        EXPECT_EQ(4, fld(g)->active_row);
        EXPECT_EQ(1, fld(g)->top_row) << "scrolled one row per tick below the field";
        tick(5);
        EXPECT_EQ(6, fld(g)->active_row) << "stops at the last row";
    }
    pump();
    // Rows 3 and 1 were selected during the drag, so this also checks that each one passed over
    // lost its flag and only the final row keeps it.
    for (int r = 0; r < 7; r++)
        EXPECT_EQ(r == 6 ? 1 : 0, fld(g)->rows[r].select_flag & 1) << "row " << r;
    // The recorder has not been cleared since focus(), so this single pair covers the press, all
    // the ticks and the release.
    EXPECT_CALLS({{"record", 1, LABEL, 6}, {"notify", 1, LABEL, 6}});
}

TEST_F(FieldWindow, PickManyTogglesOnThePressAndNotifiesAtOnce)
{
    make(PN_MODE_PICK_MANY, {"r0", "r1", "r2"});
    focus();
    struct Step {
        const char *what;
        int slot;
        // The flags add up from step to step: each row of the table is the state after all the
        // presses so far, so the steps can't be reordered.
        int flags[3];
        // Deselecting sets selected_row to -1 even though row 2 is still selected, so in this mode
        // the flags, not selected_row, tell which rows are chosen.
        int selected_row;
    } steps[] = {
        {"select row 1", 1, {0, 1, 0}, 1},
        {"select row 2", 2, {0, 1, 1}, 2},
        {"deselect row 1", 1, {0, 0, 1}, -1},
    };
    for (const Step &s : steps) {
        recorder.calls.clear();
        press(cx(0), ry(s.slot));
        pump();
        EXPECT_CALLS({{"record", 1, LABEL, (double)s.slot}, {"notify", 1, LABEL, (double)s.slot}}) << s.what;
        release(cx(0), ry(s.slot));
        pump();
        // The same pair is expected again without clearing the recorder, so a second notification
        // from the release would make the list too long.
        EXPECT_CALLS({{"record", 1, LABEL, (double)s.slot}, {"notify", 1, LABEL, (double)s.slot}})
            << s.what << ": nothing more on release";
        for (int r = 0; r < 3; r++)
            EXPECT_EQ(s.flags[r], fld(g)->rows[r].select_flag & 1) << s.what << " row " << r;
        EXPECT_EQ(s.selected_row, fld(g)->selected_row) << s.what;
    }
}

TEST_F(FieldWindow, DoubleClickSelectsAWordInEditModesAndPicksOnceInPickModes)
{
    make(PN_MODE_FREE_EDIT, {"one two three"});
    focus();
    struct Case {
        const char *what;
        int character;
        // A word runs from its first letter through the blank after it. In "one two three" the
        // second word starts at 4 and its blank is at 7, so the anchor is 4 and the caret 8. The
        // last word has no blank and stops at the row's length, 13.
        int anchor, caret;
    } cases[] = {
        {"second word and its blank", 5, 4, 8},
        {"first word", 1, 0, 4},
        {"last word to the row end", 10, 8, 13},
    };
    for (const Case &c : cases) {
        // The four messages follow the order of a real double click: down, up, double click, up.
        // The double click is posted explicitly because the system makes one only from real mouse
        // input, not from posted presses.
        press(cx(c.character), ry(0));
        release(cx(c.character), ry(0));
        PostMessageA(w, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(cx(c.character), ry(0)));
        release(cx(c.character), ry(0));
        pump();
        EXPECT_EQ(0, fld(g)->anchor_row) << c.what;
        EXPECT_EQ(c.anchor, fld(g)->anchor_char) << c.what;
        EXPECT_EQ(c.caret, fld(g)->active_char) << c.what;
    }

    // The label must be free before make adds the second field under it.
    PNg_delete(f, LABEL);
    make(PN_MODE_PICK_ONE, {"r0", "r1", "r2"});
    focus();
    press(cx(0), ry(2));
    release(cx(0), ry(2));
    PostMessageA(w, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(cx(0), ry(2)));
    release(cx(0), ry(2));
    pump();
    // Both releases are handled before this check, so the second one must not report the row
    // again.
    EXPECT_CALLS({{"record", 1, LABEL, 2}, {"notify", 1, LABEL, 2}}) << "one pick for the double click";
    EXPECT_EQ(2, fld(g)->selected_row);
    EXPECT_EQ(-1, fld(g)->anchor_row) << "no text selection in a pick mode";
}

TEST_F(FieldWindow, AViewOnlyPressMovesTheActiveRowAndSelectsNothing)
{
    make(PN_MODE_VIEW_ONLY, {"r0", "r1", "r2"});
    // Taken before the press, because the check is that clicking leaves the focus unchanged,
    // whichever window has it.
    HWND before = GetFocus();
    press(cx(0), ry(2));
    release(cx(0), ry(2));
    pump();
    EXPECT_EQ(2, fld(g)->active_row);
    EXPECT_EQ(-1, fld(g)->selected_row);
    for (int r = 0; r < 3; r++)
        EXPECT_EQ(0, fld(g)->rows[r].select_flag) << r;
    EXPECT_EQ(before, GetFocus()) << "the focus stays where it was";
    EXPECT_FALSE(KillTimer(w, FLD_TIMER_ID)) << "no drag";
    EXPECT_CALLS({});
}

TEST_F(FieldWindow, APressOnAnotherRowTellsTheRowLeftWhileTheGettersReportTheOldCaret)
{
    make(PN_MODE_FREE_EDIT, {"abc", "defg"}, PN_FA_ROW_NOTIFY);
    focus();
    put_caret(0, 2);
    int row = -1, character = -1, visible = -1;
    // The hook runs inside the application's notify call, the moment at which the getters must
    // still give the place being left. Asking after the pump would show only the new caret.
    recorder.hook = [&](const AppCall &c) {
        if (c.routine == "notify") {
            PNfld_get_active_row(f, LABEL, &row, &visible);
            PNfld_get_active_char(f, LABEL, 0, &character, &visible);
        }
    };
    int message = 0, code = -1, label = 0;
    Form *form = nullptr;
    {
        // A held button keeps the press and the release apart, so the notify information can be
        // read while WM_LBUTTONDOWN is still the latest message; the release replaces it with
        // WM_LBUTTONUP.
        HeldButton held(w, cx(3), ry(1));
        pump();
        EXPECT_CALLS({{"record", 1, LABEL, 0}, {"notify", 1, LABEL, 0}});
        // The caret was put at row 0, character 2 and the press goes to row 1, character 3. The
        // getters still gave 0 and 2 during the call, while the record holds 1 and 3 after it. The
        // starting value of -1 would remain if the hook had not run.
        EXPECT_EQ(0, row);
        EXPECT_EQ(2, character);
        EXPECT_EQ((FieldState{{"abc", "defg"}, 1, 3}), state()) << "after the call: the new place";
        PNfld_get_notify_info(&message, &code, &form, &label);
        EXPECT_EQ(WM_LBUTTONDOWN, message);
        EXPECT_EQ(LABEL, label);
        EXPECT_EQ(f, form);
    }
    pump();
    PNfld_get_notify_info(&message, &code, &form, &label);
    EXPECT_EQ(WM_LBUTTONUP, message);

    recorder.calls.clear();
    press(cx(1), ry(1));
    release(cx(1), ry(1));
    pump();
    EXPECT_CALLS({}) << "a press on the same row tells nothing";
}

// ---- Entering and leaving ---------------------------------------------------------

TEST_F(FieldWindow, PressingAnotherFieldFirstLetsTheFocusedOneLeave)
{
    make(PN_MODE_FREE_EDIT, {"first"});
    // The flag is set on the shown field before it gets the focus, so that the entry below is
    // reported as "initial".
    g->attributes |= PN_INITIAL_NOTIFY;
    add(f, PN_FIELD, 21, 10, 100, 10 + 20 * cw + 3, 100 + rh + 3);
    PNg_set_font(f, 21, "mono821", 12);
    PNg_activate(f, 21);
    PNfld_set_text(f, 21, 0, 0, "second", 0);
    gadget(f, 21)->attributes |= PN_INITIAL_NOTIFY;
    PNg_display(f, 21);
    HWND other = gadget(f, 21)->window;
    pump();
    SetFocus(w);
    pump();
    EXPECT_CALLS({{"record", 1, LABEL, 0}, {"initial", 1, LABEL, 0}});
    recorder.calls.clear();

    // Posted directly because press() and release() send to w, which is still the first field's
    // window.
    PostMessageA(other, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(cx(3), ry(0)));
    PostMessageA(other, WM_LBUTTONUP, 0, MAKELPARAM(cx(3), ry(0)));
    pump();
    // The order is the point here: the field being left makes both of its calls before the entered
    // field makes its own.
    EXPECT_CALLS({{"record", 1, LABEL, 0}, {"notify", 1, LABEL, 0}, {"record", 1, 21, 0}, {"initial", 1, 21, 0}});
    EXPECT_EQ(other, GetFocus());
    EXPECT_EQ(3, fld(gadget(f, 21))->active_char) << "the press was then made in the new field";

    // Without PN_NO_NOTIFY's opposite nothing is said on leaving.
    recorder.calls.clear();
    // Three flags must change for silence: the second field may not report being left, and neither
    // field may report being entered.
    gadget(f, 21)->attributes |= PN_NO_NOTIFY;
    gadget(f, 21)->attributes &= ~(uint32_t)PN_INITIAL_NOTIFY;
    gadget(f, LABEL)->attributes &= ~(uint32_t)PN_INITIAL_NOTIFY;
    press(cx(1), ry(0));
    release(cx(1), ry(0));
    pump();
    EXPECT_CALLS({});
    EXPECT_EQ(w, GetFocus());
}

TEST_F(FieldWindow, ARoutineThatDeletesTheFocusedFieldIsTheLastToTouchIt)
{
    struct Case {
        const char *what;
        int mode, attr;
        // Deleting from "record" rather than "notify" tests the earlier of the two calls, after
        // which the field must not go on to make the second.
        const char *deleting_call; // the routine whose call deletes the field
        std::function<void(FieldTest &)> act;
    } cases[] = {
        {"leaving", PN_MODE_FREE_EDIT, 0, "notify",
         [](FieldTest &t) { SetFocus(t.f->window); }},
        {"press on another row with row notification", PN_MODE_FREE_EDIT, PN_FA_ROW_NOTIFY, "notify",
         [](FieldTest &t) { t.press(t.cx(1), t.ry(1)); t.release(t.cx(1), t.ry(1)); }},
        {"Down with row notification", PN_MODE_FREE_EDIT, PN_FA_ROW_NOTIFY, "notify",
         [](FieldTest &t) { key(t.w, VK_DOWN); }},
        {"Return in a full one-row field", PN_MODE_FREE_EDIT, 0, "notify",
         [](FieldTest &t) { chars(t.w, "\r"); }},
        {"pick one release", PN_MODE_PICK_ONE, 0, "notify",
         [](FieldTest &t) { t.press(t.cx(0), t.ry(1)); t.release(t.cx(0), t.ry(1)); }},
        {"pick many press, record routine", PN_MODE_PICK_MANY, 0, "record",
         [](FieldTest &t) { t.press(t.cx(0), t.ry(1)); t.release(t.cx(0), t.ry(1)); }},
        {"Space in pick many", PN_MODE_PICK_MANY, 0, "notify", [](FieldTest &t) { chars(t.w, " "); }},
    };
    for (const Case &c : cases) {
        // The setup is chosen by the words in the case's name, so a case that needs the full
        // single row must keep "one-row" in it.
        bool one_row = std::string(c.what).find("one-row") != std::string::npos;
        // One filled row in a one-row field leaves Return no row to go to, so it notifies. The
        // other cases need a second row to press or move to.
        make(c.mode, one_row ? std::vector<const char *>{"full"} : std::vector<const char *>{"r0", "r1", "r2"},
             c.attr, 0, one_row ? 1 : 3);
        focus();
        Form *form = f;
        // 0 before, 1 inside PNg_delete (erasing a focused field moves the
        // focus on, and the field's leaving is told from inside), 2 after.
        int deleted = 0, after = 0;
        recorder.hook = [&](const AppCall &call) {
            if (call.label != LABEL)
                return;
            // Calls made while the deletion is still under way are allowed; only those arriving
            // after PNg_delete has returned are counted.
            if (deleted == 2)
                after++;
            // Testing for 0 stops a nested call from inside PNg_delete from starting a second
            // deletion of the same field.
            if (call.routine == c.deleting_call && deleted == 0) {
                deleted = 1;
                EXPECT_EQ(PN_SUCCESS, PNg_delete(form, LABEL));
                deleted = 2;
            }
        };
        c.act(*this);
        pump();
        EXPECT_EQ(2, deleted) << c.what;
        EXPECT_EQ(nullptr, gadget(f, LABEL)) << c.what;
        // The handle in w was taken by show() and is not refreshed here, so it still names the
        // window that must be gone.
        EXPECT_FALSE(IsWindow(w)) << c.what;
        EXPECT_EQ(0, after) << c.what << ": nothing called for the field after it went";
        if (gadget(f, LABEL))
            PNg_delete(f, LABEL);
        // Clearing comes before the next make so that this round's hook, which refers to its local
        // variables, can't run in the next round.
        recorder.clear();
        recorder.attach(f);
    }
}

// ---- Private messages ------------------------------------------------------------

TEST_F(FieldWindow, TheSpinMessageShowsAndNotifiesTheSpinsRow)
{
    make(PN_MODE_VIEW_ONLY, {"r0", "r1", "r2", "r3", "r4", "r5"}, PN_FA_SPIN_ROWS, 0, 1);
    ASSERT_NE(nullptr, fld(g)->spin);
    // The value is written straight into the spin and the message sent by hand, standing in for a
    // click. SendMessage returns only after the field has handled it, so no pump is needed.
    fld(g)->spin->value = 4;
    SendMessageA(w, FLD_WM_SPIN_VALUE, 0, 0);
    EXPECT_EQ(4, fld(g)->top_row);
    EXPECT_EQ(4, fld(g)->active_row);
    EXPECT_CALLS({{"record", 1, LABEL, 4}, {"notify", 1, LABEL, 4}});
}

TEST_F(FieldWindow, SelectAllSelectsFromTheEndBackToTheStart)
{
    make(PN_MODE_FREE_EDIT, {"abc", "defgh"}, PN_FA_VSCROLL);
    focus();
    // The caret starts away from both ends of the text, so the expected anchor and caret can't be
    // left over from before. The anchor lands at row 1, character 5, the end of "defgh", and the
    // caret at 0, 0.
    put_caret(1, 2);
    SendMessageA(w, FLD_WM_SELECT_ALL, 0, 0);
    EXPECT_EQ(1, fld(g)->anchor_row);
    EXPECT_EQ(5, fld(g)->anchor_char);
    EXPECT_EQ((FieldState{{"abc", "defgh"}, 0, 0}), state());

    PNfld_set_mode(f, LABEL, 0, PN_MODE_PICK_ONE);
    // The selection is removed by hand first; otherwise the earlier anchor would hide whether the
    // message set a new one.
    fld(g)->anchor_row = -1;
    SendMessageA(w, FLD_WM_SELECT_ALL, 0, 0);
    EXPECT_EQ(-1, fld(g)->anchor_row) << "only in the edit modes";
}

TEST_F(FieldWindow, ScrollBarMovesSetTheViewAndTheCaret)
{
    make(PN_MODE_FREE_EDIT, {"r0", "r1", "r2", "r3", "r4", "r5", "r6", "r7", "r8", "r9"}, PN_FA_VSCROLL);
    g->attributes |= PN_SCROLL_NOTIFY;
    focus();
    // The target is a fraction, as a scroll position may be: 5.7 shows row 5 on top. The caret
    // stays in row 0, which is now above the view, so it is hidden rather than moved.
    fldw_vscroll_to(g, 5.7);
    EXPECT_EQ(5, fld(g)->top_row) << "truncated";
    EXPECT_NE(0u, fld(g)->attr_word & FLD_ST_CARET_HIDDEN) << "the active row 0 is out of view";
    EXPECT_CALLS({{"record", 1, LABEL, -3}, {"notify", 1, LABEL, -3}});
    fldw_vscroll_to(g, 40);
    // Ten rows less the four visible ones leave 6 as the largest top row, so a request for 40
    // stops there.
    EXPECT_EQ(6, fld(g)->top_row) << "held at the last full view";
    fldw_vscroll_to(g, 0);
    EXPECT_EQ(0u, fld(g)->attr_word & FLD_ST_CARET_HIDDEN) << "back in view, the caret shows";
    POINT caret;
    GetCaretPos(&caret);
    EXPECT_EQ(1, caret.y);

    PNg_delete(f, LABEL);
    make(PN_MODE_FREE_EDIT, {"abcdefghijklmnopqrstuvwxyz0123456789"}, PN_FA_HSCROLL);
    focus();
    // The checks below need an offset of 3 to be reachable. With a smaller limit the request would
    // be cut short and they would fail for the wrong reason.
    ASSERT_GT(fld(g)->column_offset_limit, 3);
    recorder.calls.clear();
    fldw_hscroll_to(g, 3);
    EXPECT_EQ(3, fld(g)->column_offset);
    // Unlike the vertical scroll, this one moves the caret: character 0 is now left of the view,
    // so it becomes 3, the first visible one, and stands at x = 2. This new field lacks
    // PN_SCROLL_NOTIFY, so no calls are expected.
    EXPECT_EQ(3, fld(g)->active_char) << "the caret is held inside the view";
    GetCaretPos(&caret);
    EXPECT_EQ(2, caret.x);
    EXPECT_CALLS({});
}

// ---- Pixels ------------------------------------------------------------------------

COLORREF sys(int index) { return GetSysColor(index); }

TEST_F(FieldWindow, SelectedRowsSelectedTextAndTheFocusedViewOnlyFieldAreHighlighted)
{
    make(PN_MODE_PICK_ONE, {"r0", "r1", "r2"});
    PNfld_set_select(f, LABEL, 1, 0, 1);
    pump();
    COLORREF back = fk_translate_color(f->background_colour);
    Capture pick = capture_client(w);
    ASSERT_FALSE(pick.empty());
    // Near the right edge and clear of the short texts, so the samples hit background and not
    // letters. All the fields in this test get the same default width, so the value is reused
    // after they are rebuilt.
    int right = width() - 3;
    EXPECT_EQ("", check_colours(pick, {{"frame", 0, 0, sys(COLOR_WINDOWFRAME)},
                                       {"selected row, past its text", right, ry(1), sys(COLOR_HIGHLIGHT)},
                                       {"unselected row", right, ry(0), back},
                                       {"below the rows", right, ry(3), back}}));

    PNg_delete(f, LABEL);
    make(PN_MODE_FREE_EDIT, {"abcdefgh", "ij"});
    focus();
    // Caret 2 and anchor 6 select characters 2 to 5. The sample at 1 + 4 * cw is the last pixel of
    // character 3, inside the selection, and 1 + 7 * cw is the last pixel of character 6, just
    // after it.
    put_caret(0, 2);
    fld(g)->anchor_row = 0;
    fld(g)->anchor_char = 6;
    // The anchor was written straight into the record, so the field must be told to repaint before
    // the capture can show it.
    fld_repaint(g);
    pump();
    Capture edit = capture_client(w);
    EXPECT_EQ("", check_colours(edit, {{"selected middle, top row", 1 + 4 * cw, 2, sys(COLOR_HIGHLIGHT)},
                                       {"unselected head", 2, 2, back},
                                       {"unselected tail", 1 + 7 * cw, 2, back},
                                       {"past the text", right, ry(0), back}}));

    PNg_delete(f, LABEL);
    make(PN_MODE_VIEW_ONLY, {"r0", ""});
    // Captured before focus(), because the whole inside of a view-only field changes colour once
    // it has the focus.
    EXPECT_EQ(back, capture_client(w).at(right, ry(2))) << "unfocused: normal";
    focus();
    Capture view = capture_client(w);
    EXPECT_EQ("", check_colours(view, {{"the empty row", right, ry(1), sys(COLOR_HIGHLIGHT)},
                                       {"below the rows", right, ry(3), sys(COLOR_HIGHLIGHT)},
                                       {"frame", 0, 5, sys(COLOR_WINDOWFRAME)}}));
}

TEST_F(FieldWindow, HiddenTextDrawsOnlyTheFrameWhileTheCaretStillMoves)
{
    make(PN_MODE_FREE_EDIT, {"secret"}, PN_FA_HIDDEN_TEXT);
    focus();
    put_caret(0, 6);
    chars(w, "xy");
    pump();
    // Typing at the end of "secret" gives eight characters, so the text and the caret at 8 * cw +
    // 2 are kept up even though nothing is drawn.
    EXPECT_EQ((FieldState{{"secretxy"}, 0, 8}), state());
    POINT caret;
    GetCaretPos(&caret);
    EXPECT_EQ(8 * cw + 2, caret.x);
    HideCaret(w); // the caret is drawn on the window itself
    Capture c = capture_client(w);
    ShowCaret(w);
    COLORREF back = fk_translate_color(f->background_colour);
    // The rectangle leaves out the one-pixel frame. Every pixel in it must have the background
    // colour: a field of 163 by 63 pixels, for example, needs 161 * 61 = 9821 matches.
    RECT inside = {1, 1, width() - 1, height() - 1};
    EXPECT_EQ((inside.right - inside.left) * (inside.bottom - inside.top), c.count(inside, back)) << "no ink inside";
}

// A field in each mode (and right to left, and disabled) for a person to
// look at; set FK_GUI_PICTURES to keep the pictures.
TEST_F(FieldWindow, PicturesOfEachMode)
{
    struct Look {
        const char *name;
        int mode, attr;
        bool focused, disabled;
    } looks[] = {
        {"free_edit", PN_MODE_FREE_EDIT, 0, true, false},
        {"view_only", PN_MODE_VIEW_ONLY, 0, true, false},
        {"pick_one", PN_MODE_PICK_ONE, 0, true, false},
        {"pick_many", PN_MODE_PICK_MANY, 0, true, false},
        {"tail_edit", PN_MODE_TAIL_EDIT, 0, true, false},
        {"rtl_edit", PN_MODE_FREE_EDIT, PN_FA_RTL_DISPLAY, true, false},
        {"disabled_pick_many", PN_MODE_PICK_MANY, 0, false, true},
    };
    char folder[MAX_PATH] = "";
    // The call returns 0 when the variable is not set. The pictures then go to the temporary
    // folder and are deleted after writing, so the PNG writer is tested in either case.
    bool keep = GetEnvironmentVariableA("FK_GUI_PICTURES", folder, sizeof folder) > 0;
    if (!keep)
        GetTempPathA(sizeof folder, folder);
    for (const Look &l : looks) {
        make(l.mode, {"First row", "second row here", "", "fourth"}, l.attr, 0, 5);
        if (l.mode == PN_MODE_PICK_ONE || l.mode == PN_MODE_PICK_MANY) {
            // Row 1 is selected in both pick modes and row 3 only in pick many, so that picture
            // shows two selected rows at once.
            PNfld_set_select(f, LABEL, 1, 0, 1);
            if (l.mode == PN_MODE_PICK_MANY)
                PNfld_set_select(f, LABEL, 3, 0, 1);
        }
        if (l.disabled)
            PNg_disable(f, LABEL);
        if (l.focused)
            focus();
        if (l.mode == PN_MODE_FREE_EDIT || l.mode == PN_MODE_TAIL_EDIT) {
            // Caret at row 1, character 3 and anchor at row 0, character 6 give a selection that
            // crosses a row boundary.
            put_caret(1, 3);
            fld(g)->anchor_row = 0;
            fld(g)->anchor_char = 6;
            fld_repaint(g);
        }
        pump();
        Capture c = capture_client(w);
        ASSERT_FALSE(c.empty()) << l.name;
        char name[MAX_PATH + 64];
        // The process id keeps test runs going on at the same time from writing or deleting each
        // other's pictures.
        std::snprintf(name, sizeof name, "%s\\forms_field_%s_%lu.png", folder, l.name, GetCurrentProcessId());
        std::string error;
        EXPECT_TRUE(c.write_png(name, &error)) << error;
        if (keep)
            std::printf("picture: %s\n", name);
        else
            DeleteFileA(name);
        // The field goes before the next look is built, and the pump lets the messages of its
        // removal be handled first.
        PNg_delete(f, LABEL);
        pump();
    }
}

} // namespace
