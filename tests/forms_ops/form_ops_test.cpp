// form_ops_test.cpp - the form operations on file-less forms: geometry and
// its limits, attributes, titles and descriptions, the default button,
// hit-testing by point and by area, and the status of bad handles.
#include "ops_support.h"

#include "../forms/reader_fixtures.h"

#include <functional>
#include <windows.h>

namespace {

using FormOps = OpsTest;

// ---- Bad handles ---------------------------------------------------------

TEST_F(FormOps, EveryExportRefusesAFormNotInTheRegistry)
{
    // Forms made after the deletion must not make its handle valid again.
    std::vector<Form *> successors;
    // The expected result for this handle is a refusal, whatever now occupies the memory it points
    // to. The later forms kept in successors make the check harder, since one of them might be
    // placed where the deleted form was.
    Form *gone = stale_form(&successors);
    // These locals are shared output targets for the table below. The lambdas capture them by
    // reference, so they must stay in scope until the loop has run. Nothing reads them afterwards,
    // because it is the returned status that is checked.
    int i = 0, j = 0, k = 0, l = 0;
    void *p = nullptr;
    char text[300];
    int *labels = nullptr;
    PN_NotifyRoutine nr;
    PN_WindowEventRoutine wr;
    PN_Routine r;
    // Each entry pairs a name for the failure message with a call that has the form handle as its
    // one open argument. The other arguments are fixed here, so one loop can run the whole table
    // over several handles. An export that takes a form is covered once it has a row here.
    const std::vector<std::pair<const char *, std::function<int(Form *)>>> ops = {
        {"reset", [&](Form *f) { return PNf_reset(f); }},
        {"get_attr", [&](Form *f) { return PNf_get_attr(f, &i); }},
        {"set_attr", [&](Form *f) { return PNf_set_attr(f, 0); }},
        {"cvrt_to_perm_win", [&](Form *f) { return PNf_cvrt_to_perm_win(f); }},
        {"set_scaling_on", [&](Form *f) { return PNf_set_scaling_on(f); }},
        {"set_scaling_off", [&](Form *f) { return PNf_set_scaling_off(f); }},
        {"get_scaling", [&](Form *f) { return PNf_get_scaling(f, &i); }},
        {"set_resize_on", [&](Form *f) { return PNf_set_resize_on(f); }},
        {"set_resize_off", [&](Form *f) { return PNf_set_resize_off(f); }},
        {"get_location", [&](Form *f) { return PNf_get_location(f, &i, &j); }},
        {"set_location", [&](Form *f) { return PNf_set_location(f, 1, 2); }},
        {"get_size", [&](Form *f) { return PNf_get_size(f, &i, &j); }},
        {"set_size", [&](Form *f) { return PNf_set_size(f, 400, 300); }},
        {"get_orig_location", [&](Form *f) { return PNf_get_orig_location(f, &i, &j); }},
        {"set_orig_location", [&](Form *f) { return PNf_set_orig_location(f, 1, 2); }},
        {"get_orig_size", [&](Form *f) { return PNf_get_orig_size(f, &i, &j); }},
        {"set_orig_size", [&](Form *f) { return PNf_set_orig_size(f, 1, 2); }},
        {"get_min_size", [&](Form *f) { return PNf_get_min_size(f, &i, &j); }},
        {"set_min_size", [&](Form *f) { return PNf_set_min_size(f, 1, 2); }},
        {"get_max_size", [&](Form *f) { return PNf_get_max_size(f, &i, &j); }},
        {"set_max_size", [&](Form *f) { return PNf_set_max_size(f, 1, 2); }},
        {"get_border_widths", [&](Form *f) { return PNf_get_border_widths(f, &i, &j, &k, &l); }},
        {"collapse", [&](Form *f) { return PNf_collapse(f); }},
        {"uncollapse", [&](Form *f) { return PNf_uncollapse(f); }},
        {"is_collapsed", [&](Form *f) { return PNf_is_collapsed(f, &i); }},
        {"get_collapse_location", [&](Form *f) { return PNf_get_collapse_location(f, &i, &j); }},
        {"set_collapse_location", [&](Form *f) { return PNf_set_collapse_location(f, 1, 2); }},
        {"get_collapse_symbol", [&](Form *f) { return PNf_get_collapse_symbol(f, text, &i); }},
        {"set_collapse_symbol", [&](Form *f) { return PNf_set_collapse_symbol(f, "x", 1); }},
        {"SetTitlebarText", [&](Form *f) { return PNf_SetTitlebarText(f, "t"); }},
        {"GetTitlebarText", [&](Form *f) { return PNf_GetTitlebarText(f, text); }},
        {"GetTitlebarTextLen", [&](Form *f) { return PNf_GetTitlebarTextLen(f, &i); }},
        {"set_collapsed_title", [&](Form *f) { return PNf_set_collapsed_title(f, "t"); }},
        {"get_collapsed_title", [&](Form *f) { return PNf_get_collapsed_title(f, text); }},
        {"get_collapsed_title_len", [&](Form *f) { return PNf_get_collapsed_title_len(f, &i); }},
        {"get_num_description_rows", [&](Form *f) { return PNf_get_num_description_rows(f, &i); }},
        {"get_description", [&](Form *f) { return PNf_get_description(f, 0, text); }},
        {"get_description_len", [&](Form *f) { return PNf_get_description_len(f, 0, &i); }},
        {"set_description", [&](Form *f) { return PNf_set_description(f, 0, "d"); }},
        {"get_label", [&](Form *f) { return PNf_get_label(f, &i); }},
        {"set_label", [&](Form *f) { return PNf_set_label(f, 3); }},
        {"get_user_pointer", [&](Form *f) { return PNf_get_user_pointer(f, &p); }},
        {"set_user_pointer", [&](Form *f) { return PNf_set_user_pointer(f, &i); }},
        {"get_name", [&](Form *f) { return PNf_get_name(f, text); }},
        {"get_color", [&](Form *f) { return PNf_get_color(f, &i); }},
        {"set_color", [&](Form *f) { return PNf_set_color(f, 3); }},
        {"get_screen", [&](Form *f) { return PNf_get_screen(f, &i); }},
        {"set_screen", [&](Form *f) { return PNf_set_screen(f, 1); }},
        {"set_window_level", [&](Form *f) { return PNf_set_window_level(f, 1); }},
        {"get_window", [&](Form *f) { return PNf_get_window(f, &p); }},
        {"is_displayed", [&](Form *f) { return PNf_is_displayed(f, &i); }},
        {"set_seq_on", [&](Form *f) { return PNf_set_seq_on(f); }},
        {"set_seq_off", [&](Form *f) { return PNf_set_seq_off(f); }},
        {"get_seq", [&](Form *f) { return PNf_get_seq(f, &i); }},
        {"get_start_seq", [&](Form *f) { return PNf_get_start_seq(f, &i); }},
        {"set_start_seq", [&](Form *f) { return PNf_set_start_seq(f, 11); }},
        {"get_next_label", [&](Form *f) { return PNf_get_next_label(f, &i); }},
        {"SetDefaultButton", [&](Form *f) { return PNf_SetDefaultButton(f, 1); }},
        {"GetDefaultButton", [&](Form *f) { return PNf_GetDefaultButton(f, &i); }},
        {"find_gadget", [&](Form *f) { return PNf_find_gadget(f, 0, 1, 1, &i); }},
        {"find_by_point", [&](Form *f) { return PNf_find_by_point(f, 0, 1, 1, 1, &i, 1); }},
        {"find_by_area", [&](Form *f) { return PNf_find_by_area(f, 0, 0, 0, 9, 9, &i, &labels); }},
        {"set_notification_routine", [&](Form *f) { return PNf_set_notification_routine(f, log_notify); }},
        {"get_notification_routine", [&](Form *f) { return PNf_get_notification_routine(f, &nr); }},
        {"set_initial_notification_routine",
         [&](Form *f) { return PNf_set_initial_notification_routine(f, log_notify); }},
        {"get_initial_notification_routine", [&](Form *f) { return PNf_get_initial_notification_routine(f, &nr); }},
        {"set_button_intercept_routine", [&](Form *f) { return PNf_set_button_intercept_routine(f, nullptr); }},
        {"get_button_intercept_routine", [&](Form *f) { return PNf_get_button_intercept_routine(f, &r); }},
        {"set_button_event_routine", [&](Form *f) { return PNf_set_button_event_routine(f, nullptr); }},
        {"get_button_event_routine", [&](Form *f) { return PNf_get_button_event_routine(f, &r); }},
        {"set_window_event_routine", [&](Form *f) { return PNf_set_window_event_routine(f, log_event); }},
        {"get_window_event_routine", [&](Form *f) { return PNf_get_window_event_routine(f, &wr); }},
        {"set_window_icon_routine", [&](Form *f) { return PNf_set_window_icon_routine(f, nullptr); }},
        {"delete", [&](Form *f) { return PNf_delete(f); }},
    };
    // Points at the local i: a readable, non-null address that was never a form. It differs from
    // the deleted handle, which once was one, and from null, so the three cases cannot stand in
    // for one another.
    Form *never = reinterpret_cast<Form *>(&i);
    for (const auto &op : ops) {
        EXPECT_EQ(PN_INVALID_FORM, op.second(gone)) << op.first << " on a deleted form";
        EXPECT_EQ(PN_INVALID_FORM, op.second(nullptr)) << op.first << " on no form";
        EXPECT_EQ(PN_INVALID_FORM, op.second(never)) << op.first << " on a stray pointer";
    }
    // The fixture's own form must come through all the refused calls alive. The table includes
    // reset and delete, so a call that fell back to some other form would show up here.
    EXPECT_EQ(PN_SUCCESS, PNf_is_valid(form));
}

// ---- Size and location -----------------------------------------------------

TEST_F(FormOps, SetSizeRaisesToTheSystemMinimumButNotToTheFormsOwnLimits)
{
    // The system minimum differs between machines and display settings, so the expected sizes are
    // computed from it at run time and not written as constants.
    int min_w = GetSystemMetrics(SM_CXMIN), min_h = GetSystemMetrics(SM_CYMIN);
    // The first three cases end at the system minimum, because zero and negative sizes are raised
    // and not refused. The last two go past the form's own limits and must come back unchanged:
    // min + 20 lies under the form's minimum of min + 100, and 350 x 250 lies over its maximum of
    // 320 x 220.
    struct Case {
        const char *what;
        int w, h, want_w, want_h;
    } cases[] = {
        {"below the system minimum", 1, 1, min_w, min_h},
        {"zero", 0, 0, min_w, min_h},
        {"negative", -40, -40, min_w, min_h},
        {"below the form's own minimum", min_w + 20, min_h + 20, min_w + 20, min_h + 20},
        {"above the form's own maximum", 350, 250, 350, 250},
    };
    // Both limits are in place before the first resize, so every case runs against them. They are
    // stored and can be read back, but PNf_set_size does not apply them.
    ASSERT_EQ(PN_SUCCESS, PNf_set_min_size(form, min_w + 100, min_h + 100));
    ASSERT_EQ(PN_SUCCESS, PNf_set_max_size(form, 320, 220));
    for (const Case &c : cases) {
        ASSERT_EQ(PN_SUCCESS, PNf_set_size(form, c.w, c.h)) << c.what;
        int w, h;
        ASSERT_EQ(PN_SUCCESS, PNf_get_size(form, &w, &h));
        EXPECT_EQ(c.want_w, w) << c.what;
        EXPECT_EQ(c.want_h, h) << c.what;
    }
    int w, h;
    // Resizing past the limits must not move the limits themselves. One side of each pair is
    // enough to show that the stored values survived.
    PNf_get_min_size(form, &w, &h);
    EXPECT_EQ(min_w + 100, w);
    PNf_get_max_size(form, &w, &h);
    EXPECT_EQ(220, h);
    // 40000 and -40000 do not fit a signed 16-bit value, whose range is -32768 to 32767. Such
    // numbers are refused with a status, unlike the small negative sizes above, which are raised.
    EXPECT_EQ(PN_INVALID_VALUE, PNf_set_size(form, 40000, 10));
    EXPECT_EQ(PN_INVALID_VALUE, PNf_set_min_size(form, 10, -40000));
    // Sizes and places whose far corner would leave 16 bits change nothing.
    int x, y;
    // The state before the refused calls is the last accepted one, 350 x 250. It is read back here
    // so that the comparison below catches a call that reports an error but has already stored
    // part of its change.
    PNf_get_location(form, &x, &y);
    PNf_get_size(form, &w, &h);
    // Each number fits 16 bits alone; the sum with the other stored value does not. At x = 100, a
    // width of 32700 puts the right edge at 32800, above 32767. At x = 32700, the width of 350
    // gives 33050, and at y = 32700 the height of 250 gives 32950.
    EXPECT_EQ(PN_INVALID_VALUE, PNf_set_size(form, 32700, 100));
    EXPECT_EQ(PN_INVALID_VALUE, PNf_set_location(form, 32700, 10));
    EXPECT_EQ(PN_INVALID_VALUE, PNf_set_location(form, 10, 32700));
    int x2, y2, w2, h2;
    PNf_get_location(form, &x2, &y2);
    PNf_get_size(form, &w2, &h2);
    EXPECT_EQ(x, x2);
    EXPECT_EQ(y, y2);
    EXPECT_EQ(w, w2);
    EXPECT_EQ(h, h2);
}

// The fixture's form starts at 100, 100 with a size of 300 x 200, and this test depends on it:
// setting those same values must be recognised as no change and stay silent.
TEST_F(FormOps, SetSizeSendsOneEventAndNoneForTheSameSize)
{
    PNf_set_window_event_routine(form, log_event);
    ASSERT_EQ(PN_SUCCESS, PNf_set_size(form, 300, 200));
    EXPECT_TRUE(g_log.calls.empty());
    ASSERT_EQ(PN_SUCCESS, PNf_set_size(form, 301, 200));
    // Comparing the whole log proves that exactly one event came, not just that one did. A size
    // change is logged with event 4 and a move, further down, with event 6. The log is cleared in
    // between so that each step is judged alone.
    EXPECT_EQ(std::vector<Call>({{"event", 1, 4, 0}}), g_log.calls);
    g_log.calls.clear();
    ASSERT_EQ(PN_SUCCESS, PNf_set_location(form, 100, 100));
    EXPECT_TRUE(g_log.calls.empty());
    ASSERT_EQ(PN_SUCCESS, PNf_set_location(form, 120, 90));
    EXPECT_EQ(std::vector<Call>({{"event", 1, 6, 0}}), g_log.calls);
    // Position and size are independent: the move leaves the 301 x 200 from the earlier step as it
    // was.
    int x, y, w, h;
    PNf_get_location(form, &x, &y);
    PNf_get_size(form, &w, &h);
    EXPECT_EQ(120, x);
    EXPECT_EQ(90, y);
    EXPECT_EQ(301, w);
    EXPECT_EQ(200, h);
    PNf_get_orig_location(form, &x, &y);
    EXPECT_EQ(120, x) << "the orig location follows a move";
    EXPECT_EQ(90, y);
}

// Gadget corners are kept as doubles, so scaling does not round them to whole pixels. The factor
// on each axis is the new size over the old one: 450 / 300 = 1.5 across and 100 / 200 = 0.5 down.
TEST_F(FormOps, ResizingScalesGadgetsInDoublesUnlessNotScalable)
{
    add(PN_BUTTON, 1, 10, 10, 49, 29);
    add(PN_LINE, 20, 0, 0, 100, 0);
    add(PN_GROUP, 7, 0, 0, 0, 0);
    add(PN_RECT, 21, 30, 30, 31, 31);
    // Places the rectangle inside group 7, so that the resize has to reach a gadget that is not at
    // the top level of the form.
    put(21, 7);
    ASSERT_EQ(PN_SUCCESS, PNf_set_size(form, 450, 100));  // x 1.5, y 0.5
    double x, y;
    // Button 1 went in as 10, 10 to 49, 29. Across, 10 * 1.5 = 15 and 49 * 1.5 = 73.5; down, 10 *
    // 0.5 = 5 and 29 * 0.5 = 14.5. The halves would be lost if the corners were stored as
    // integers.
    PNg_get_dlocation(form, 1, &x, &y);
    EXPECT_DOUBLE_EQ(15.0, x);
    EXPECT_DOUBLE_EQ(5.0, y);
    EXPECT_DOUBLE_EQ(73.5, gadget(1)->x_high);
    EXPECT_DOUBLE_EQ(14.5, gadget(1)->y_high);
    // A height of 0.5 or less becomes 1, except for lines; group members scale too.
    EXPECT_DOUBLE_EQ(16.0, gadget(21)->y_high);
    // The top edge is plain scaling, 30 * 0.5 = 15. The bottom would be 31 * 0.5 = 15.5, a height
    // of 0.5, so it is moved to 15 + 1 = 16. The top stays put and the bottom gives way.
    EXPECT_DOUBLE_EQ(15.0, gadget(21)->y_low);
    // The line is flat, with a height of 0 before and after. Applying the minimum height to it
    // would tilt it, which is why lines are exempt. Its length still scales, from 100 to 150.
    EXPECT_DOUBLE_EQ(0.0, gadget(20)->y_high);
    EXPECT_DOUBLE_EQ(150.0, gadget(20)->x_high);

    ASSERT_EQ(PN_SUCCESS, PNf_set_scaling_off(form));
    int scalable = -1;
    PNf_get_scaling(form, &scalable);
    EXPECT_EQ(0, scalable);
    // Going from 450 x 100 to 900 x 300 would double the x values and turn 73.5 into 147 if
    // scaling were still on.
    ASSERT_EQ(PN_SUCCESS, PNf_set_size(form, 900, 300));
    EXPECT_DOUBLE_EQ(73.5, gadget(1)->x_high) << "a form that is not scalable keeps its gadgets";
}

// A window event routine that deletes its form must not leave the library
// touching the freed record.
static Form *g_victim;
// The event test stops the routine from calling PNf_delete again from inside its own deletion
// notice. Comparing with g_victim keeps it from deleting a form other than the one under test.
static void delete_on_event(int, int event, Form *f)
{
    // Event 5 announces the deletion itself.
    if (f == g_victim && event != 5)
        PNf_delete(f);
}

// Covers the two calls that send an event after changing the form, a resize and a move. Both must
// report success even though the form is gone when they return, so the status cannot depend on
// reading the form after the routine has run.
TEST_F(FormOps, WindowEventRoutineMayDeleteItsForm)
{
    g_victim = form;
    add(PN_BUTTON, 1, 10, 10, 20, 20);
    PNf_set_window_event_routine(form, delete_on_event);
    // The new size must differ from the current one, since an unchanged size sends no event and
    // the routine would never run. The same goes for the move below.
    EXPECT_EQ(PN_SUCCESS, PNf_set_size(form, 400, 250));
    EXPECT_EQ(PN_INVALID_FORM, PNf_is_valid(form));
    // The first form was deleted by its routine, so the second half needs a fresh one. The routine
    // is installed again because it belongs to a form, and g_victim must name the new form before
    // an event can arrive.
    form = new_form(3);
    g_victim = form;
    PNf_set_window_event_routine(form, delete_on_event);
    EXPECT_EQ(PN_SUCCESS, PNf_set_location(form, 150, 150));
    EXPECT_EQ(PN_INVALID_FORM, PNf_is_valid(form));
}

// The deletion notice itself may delete the form again: the record is freed
// once, and the nested call changes nothing.
static int g_nested_status;
// Unlike delete_on_event, this acts on the deletion notice itself, so PNf_delete is entered a
// second time while the outer call is still at work on the same form.
static void delete_on_notice(int, int event, Form *f)
{
    if (event == 5)
        g_nested_status = PNf_delete(f);
}

TEST_F(FormOps, DeletionNoticeMayDeleteTheFormAgain)
{
    add(PN_BUTTON, 1, 10, 10, 20, 20);
    PNf_set_window_event_routine(form, delete_on_notice);
    // A value that is not a result of the nested call. If the notice never came, -1 would remain
    // and the check for PN_SUCCESS below would fail.
    g_nested_status = -1;
    EXPECT_EQ(PN_SUCCESS, PNf_delete(form));
    // The nested call reports success and not PN_INVALID_FORM: the handle still counts as a form
    // while its notice is running. Once the outer call returns, it no longer does.
    EXPECT_EQ(PN_SUCCESS, g_nested_status);
    EXPECT_EQ(PN_INVALID_FORM, PNf_is_valid(form));
    // Replaces the deleted handle in the fixture's member, so that it points to a live form again
    // when the test ends.
    form = new_form(4);
}

// Counts the forms made successfully from a deletion notice, so the test can tell that the
// situation it needs really arose.
static int g_made_on_notice;
static void make_form_on_notice(int, int event, Form *)
{
    Form *f = nullptr;
    // The new form is not given this routine, so its own deletion does not make yet another form
    // and the exit can come to an end.
    if (event == 5 && PNf_new(9, "", nullptr, &f) == PN_SUCCESS)
        g_made_on_notice++;
}

// Two ways in which exit and deletion can interleave: a notice that makes a form while PN_exit is
// deleting them, and a notice that calls PN_exit while PNf_delete is at work. In both, the count
// of live blocks must return to zero.
TEST_F(FormOps, ExitAlsoDeletesFormsThatDeletionNoticesMake)
{
    // The second form's notice comes when the first form's slot is empty
    // again: the new form takes a slot the exit has already passed.
    Form *second = new_form(2);
    ASSERT_NE(nullptr, second);
    PNf_set_window_event_routine(second, make_form_on_notice);
    g_made_on_notice = 0;
    // With forms 1 and 2 alive, the exit deletes form 1 first, then form 2, whose notice makes
    // form 9 in the emptied first slot. A single pass over the slots would end without seeing form
    // 9, leaving its memory allocated.
    ASSERT_EQ(PN_SUCCESS, PN_exit());
    EXPECT_EQ(1, g_made_on_notice);
    EXPECT_EQ(0, live_blocks()) << "the form made while exiting went too";
    // An exit from the notice of a form being deleted leaves that form to
    // its deletion, which frees it once.
    ASSERT_EQ(PN_SUCCESS, PN_enter());
    form = new_form(1);
    // A second form that nobody deletes directly. The PN_exit inside the notice has to remove it,
    // while it leaves the first form to the PNf_delete already in progress.
    new_form(2);
    PNf_set_window_event_routine(form, [](int, int event, Form *) {
        if (event == 5)
            PN_exit();
    });
    ASSERT_EQ(PN_SUCCESS, PNf_delete(form));
    EXPECT_EQ(0, live_blocks());
    // The library was shut down from inside the notice, so it has to be entered again before a
    // form can be made. The fixture is then left with an entered library and a live form.
    ASSERT_EQ(PN_SUCCESS, PN_enter());
    form = new_form(1);
}

// ---- Attributes, titles, descriptions ------------------------------------------

TEST_F(FormOps, AttributeSideEffects)
{
    // Setting attributes replaces the old value and then adds what the new one implies.
    // PN_SAVE_RESTORE alone reads back as 0xC1, and together with PN_NO_BEZEL as 0xC3. The before
    // column shows that old bits which are not set again do not linger.
    struct Case {
        const char *what;
        int before, set, want;
    } cases[] = {
        {"save-restore brings save-under and temporary window", 0, PN_SAVE_RESTORE, 0xC1},
        {"save-restore with others", 0, PN_SAVE_RESTORE | PN_NO_BEZEL, 0xC3},
        {"a plain set replaces", PN_NO_BEZEL, PN_LINE_BORDER, PN_LINE_BORDER},
        {"dropping the temporary window", 0xC1, PN_NOT_SCALABLE, PN_NOT_SCALABLE},
        {"keeping the temporary window", PN_TEMPORARY_WINDOW, PN_TEMPORARY_WINDOW | 0x20, 0xA0},
    };
    for (const Case &c : cases) {
        // Writes the field directly to give each case a known start. Going through PNf_set_attr
        // would add the very side effects under test.
        form->attributes = (uint32_t)c.before;
        ASSERT_EQ(PN_SUCCESS, PNf_set_attr(form, c.set)) << c.what;
        int a = -1;
        PNf_get_attr(form, &a);
        EXPECT_EQ(c.want, a) << c.what;
    }
    // Converting to a permanent window clears the temporary window bit, 0x80, and leaves the rest:
    // 0xC1 becomes 0x41. The implied bits are therefore not tied together once they have been set.
    form->attributes = 0xC1;
    PNf_cvrt_to_perm_win(form);
    EXPECT_EQ(0x41u, form->attributes);
}

// The status here tells that there was no window to change, not that the call had no effect. The
// attribute is stored all the same, so a caller must not take PN_FORM_NOT_DISPLAYED to mean that
// the form is as it was.
TEST_F(FormOps, ResizeOnAndOffOnAFormNotDisplayed)
{
    EXPECT_EQ(PN_FORM_NOT_DISPLAYED, PNf_set_resize_off(form));
    EXPECT_TRUE(form->attributes & PN_NOT_RESIZABLE);
    EXPECT_EQ(PN_FORM_NOT_DISPLAYED, PNf_set_resize_on(form));
    EXPECT_FALSE(form->attributes & PN_NOT_RESIZABLE);
}

TEST_F(FormOps, DescriptionGrowsWithEmptyLines)
{
    ASSERT_EQ(PN_SUCCESS, PNf_set_description(form, 0, "zero"));
    ASSERT_EQ(PN_SUCCESS, PNf_set_description(form, 1, "one"));
    // Only rows 0 and 1 exist at this point. Writing row 5 extends the description to 6 rows, and
    // the skipped rows 2 to 4 read as empty strings.
    ASSERT_EQ(PN_SUCCESS, PNf_set_description(form, 5, "five"));
    int n = 0;
    PNf_get_num_description_rows(form, &n);
    EXPECT_EQ(6, n);
    const char *want[] = {"zero", "one", "", "", "", "five"};
    for (int i = 0; i < 6; i++) {
        // The buffer starts with text in it, so an empty row passes only if the call really writes
        // a terminator.
        char text[32] = "junk";
        int len = -1;
        ASSERT_EQ(PN_SUCCESS, PNf_get_description(form, i, text));
        ASSERT_EQ(PN_SUCCESS, PNf_get_description_len(form, i, &len));
        EXPECT_STREQ(want[i], text) << i;
        // Lengths count the terminating zero, so the result is the buffer size to allocate: 5 for
        // "zero" and 1 for an empty row.
        EXPECT_EQ((int)strlen(want[i]) + 1, len) << i;
    }
    // A null text empties the row; it is accepted and later reads back as "".
    ASSERT_EQ(PN_SUCCESS, PNf_set_description(form, 1, nullptr));
    char text[32];
    PNf_get_description(form, 1, text);
    EXPECT_STREQ("", text);
    int len;
    // Reading is limited to the existing rows, here 0 to 5. Writing has a lower bound, but row 5
    // above shows that going past the end grows the description, so only the negative row is tried
    // for the setter.
    EXPECT_EQ(PN_INVALID_ROW, PNf_get_description(form, 6, text));
    EXPECT_EQ(PN_INVALID_ROW, PNf_get_description(form, -1, text));
    EXPECT_EQ(PN_INVALID_ROW, PNf_get_description_len(form, 6, &len));
    EXPECT_EQ(PN_INVALID_ROW, PNf_set_description(form, -1, "x"));
}

// Title lengths include the terminating zero, so an empty title has length 1. A collapsed title
// that was never set has length 0, which lets a caller tell "not set" from "empty".
TEST_F(FormOps, TitlesAndTheirLengths)
{
    char text[64];
    int len = -1;
    PNf_GetTitlebarTextLen(form, &len);
    EXPECT_EQ(1, len);
    PNf_get_collapsed_title_len(form, &len);
    EXPECT_EQ(0, len) << "no collapsed title yet";
    ASSERT_EQ(PN_SUCCESS, PNf_SetTitlebarText(form, "Orders"));
    ASSERT_EQ(PN_SUCCESS, PNf_set_collapsed_title(form, "Ord"));
    PNf_GetTitlebarText(form, text);
    EXPECT_STREQ("Orders", text);
    PNf_GetTitlebarTextLen(form, &len);
    // Six letters and the terminator; the collapsed title "Ord" gives 3 + 1 = 4 in the same way.
    // The two titles are stored separately.
    EXPECT_EQ(7, len);
    PNf_get_collapsed_title(form, text);
    EXPECT_STREQ("Ord", text);
    PNf_get_collapsed_title_len(form, &len);
    EXPECT_EQ(4, len);
    // The hidden top window is shared by every form: its text stays.
    char hidden[64] = "";
    GetWindowTextA(fk_lib.hidden_window, hidden, sizeof hidden);
    EXPECT_STREQ("", hidden);
    // The form's name is a separate value and stays empty after the title has been set to
    // "Orders".
    PNf_get_name(form, text);
    EXPECT_STREQ("", text);
}

// The state is checked through the getter and directly in bit 0 of window_state, so the two cannot
// drift apart unnoticed. No event may be sent, since there is no window whose appearance changed.
TEST_F(FormOps, CollapseOfAFormNotDisplayedOnlyChangesItsState)
{
    PNf_set_window_event_routine(form, log_event);
    int c = -1;
    ASSERT_EQ(PN_SUCCESS, PNf_collapse(form));
    PNf_is_collapsed(form, &c);
    EXPECT_EQ(1, c);
    EXPECT_EQ(1, form->window_state & 1);
    ASSERT_EQ(PN_SUCCESS, PNf_uncollapse(form));
    PNf_is_collapsed(form, &c);
    EXPECT_EQ(0, c);
    EXPECT_EQ(0, form->window_state & 1);
    EXPECT_TRUE(g_log.calls.empty()) << "no window was minimised or restored";
}

TEST_F(FormOps, CollapseSymbolIsLookedForOnTheSymbolPath)
{
    // The directory and the file name are joined without a separator, so the returned path must
    // already end in one.
    const char *dir = process_temp_dir();
    char file[MAX_PATH];
    snprintf(file, sizeof file, "%sfk_ops_collapse.sym", dir);
    FILE *fp = fopen(file, "wb");
    ASSERT_NE(nullptr, fp);
    // Builds a symbol file with one symbol, number 9, and writes it in binary mode so that no byte
    // is changed on the way to disk.
    Bytes sym = SymbolFile{{{9, {"#.#", ".#."}}}}.write();
    fwrite(sym.b.data(), 1, sym.size(), fp);
    fclose(fp);
    // The calls below pass bare file names, which are found only through this path.
    ASSERT_EQ(PN_SUCCESS, PN_set_symbol_path(dir));
    EXPECT_EQ(PN_SYMBOL_FILE_NOT_FOUND, PNf_set_collapse_symbol(form, "", 2));
    EXPECT_EQ(PN_SYMBOL_FILE_NOT_FOUND, PNf_set_collapse_symbol(form, "fk_ops_missing.sym", 2));
    EXPECT_EQ(PN_SUCCESS, PNf_set_collapse_symbol(form, "fk_ops_collapse.sym", 9));
    // The file exists, so this refusal is about the index: 256 is out of range. The getter below
    // still returns the earlier name and index 9, so a refused call leaves the stored symbol
    // alone.
    EXPECT_EQ(PN_INVALID_VALUE, PNf_set_collapse_symbol(form, "fk_ops_collapse.sym", 256));
    char name[64];
    int index = -1;
    PNf_get_collapse_symbol(form, name, &index);
    EXPECT_STREQ("fk_ops_collapse.sym", name);
    EXPECT_EQ(9, index);
    DeleteFileA(file);
}

// Mostly a value set and read back, with the exceptions worth knowing: a screen number is accepted
// but reads back as 0, and calls that concern the window behave differently while the form is not
// displayed.
TEST_F(FormOps, PlainAccessors)
{
    int a, b;
    void *p = nullptr;
    PNf_set_label(form, 42);
    PNf_get_label(form, &a);
    EXPECT_EQ(42, a);
    // The library hands back the same address that it was given; the local a is just a convenient
    // one to use.
    PNf_set_user_pointer(form, &a);
    PNf_get_user_pointer(form, &p);
    EXPECT_EQ(&a, p);
    PNf_set_color(form, PN_BLUE);
    PNf_get_color(form, &a);
    EXPECT_EQ(PN_BLUE, a);
    PNf_set_screen(form, 3);
    PNf_get_screen(form, &a);
    EXPECT_EQ(0, a);
    PNf_set_orig_size(form, 640, 480);
    PNf_get_orig_size(form, &a, &b);
    EXPECT_EQ(640, a);
    EXPECT_EQ(480, b);
    // A negative coordinate is a valid collapse location and keeps its sign.
    PNf_set_collapse_location(form, -5, 7);
    PNf_get_collapse_location(form, &a, &b);
    EXPECT_EQ(-5, a);
    EXPECT_EQ(7, b);
    PNf_set_seq_off(form);
    PNf_get_seq(form, &a);
    EXPECT_EQ(0, a);
    PNf_set_seq_on(form);
    PNf_get_seq(form, &a);
    EXPECT_EQ(1, a);
    // Not displayed: the window is the hidden top window.
    EXPECT_EQ(PN_SUCCESS, PNf_get_window(form, &p));
    EXPECT_EQ((void *)fk_lib.hidden_window, p);
    PNf_is_displayed(form, &a);
    EXPECT_EQ(0, a);
    // Although PNf_get_window succeeded with the hidden window, that window is not the form's own,
    // so there is nothing here whose level could be set.
    EXPECT_EQ(PN_NO_WINDOW, PNf_set_window_level(form, 2));
    int top, bottom, left, right;
    ASSERT_EQ(PN_SUCCESS, PNf_get_border_widths(form, &top, &bottom, &left, &right));
    // Growing an empty rectangle by a frame leaves the border widths in its edges. Top and left
    // move outwards to negative values, hence the minus signs, while right and bottom are positive
    // as they stand.
    RECT frame = {0, 0, 0, 0};
    AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
    EXPECT_EQ(-frame.top, top) << "the frame a resizable window gets";
    EXPECT_EQ(frame.right, right);
    // The flag is set directly in the record. The border widths follow from the attributes at the
    // time of the call, so the next query must already describe the other frame style.
    form->attributes |= PN_NOT_RESIZABLE;
    PNf_get_border_widths(form, &top, &bottom, &left, &right);
    frame = {0, 0, 0, 0};
    AdjustWindowRectEx(&frame, WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, FALSE, WS_EX_DLGMODALFRAME);
    EXPECT_EQ(-frame.top, top) << "the dialog frame";
    EXPECT_EQ(-frame.left, left);
    EXPECT_EQ(frame.bottom, bottom);
    PN_NotifyRoutine nr = nullptr;
    // The initial routine and the current one are separate settings. Setting the first to
    // log_record must leave the second at log_notify, which the form already had.
    PNf_set_initial_notification_routine(form, log_record);
    PNf_get_initial_notification_routine(form, &nr);
    EXPECT_EQ(log_record, nr);
    PNf_get_notification_routine(form, &nr);
    EXPECT_EQ(log_notify, nr);
}

// A start gadget may be named before it is added, so the error status is a warning and the label
// is kept. A caller that needs the old value after PN_NO_SUCH_GADGET has to set it again.
TEST_F(FormOps, StartGadgetIsStoredEvenWhenItDoesNotExist)
{
    add(PN_BUTTON, 1, 0, 0, 10, 10);
    int s = 0;
    EXPECT_EQ(PN_SUCCESS, PNf_set_start_seq(form, 1));
    EXPECT_EQ(PN_NO_SUCH_GADGET, PNf_set_start_seq(form, 33));
    PNf_get_start_seq(form, &s);
    EXPECT_EQ(33, s);
}

// ---- Default button ---------------------------------------------------------------

TEST_F(FormOps, DefaultButton)
{
    add(PN_BUTTON, 1, 0, 0, 10, 10);
    add(PN_TEXT, 11, 0, 0, 10, 10);
    int label = 0;
    // With no default button the call fails and also writes -1 to the output, so a label left over
    // from an earlier call cannot be mistaken for an answer.
    EXPECT_EQ(PN_NO_SUCH_GADGET, PNf_GetDefaultButton(form, &label));
    EXPECT_EQ(-1, label);
    // The two refusals differ: label 4 does not exist at all, while label 11 exists but is a text.
    EXPECT_EQ(PN_NO_SUCH_GADGET, PNf_SetDefaultButton(form, 4));
    EXPECT_EQ(PN_WRONG_GADGET_TYPE, PNf_SetDefaultButton(form, 11));
    ASSERT_EQ(PN_SUCCESS, PNf_SetDefaultButton(form, 1));
    EXPECT_EQ(PN_SUCCESS, PNf_GetDefaultButton(form, &label));
    EXPECT_EQ(1, label);
    // Choosing a default button sets two pointers in the form, the focus and the default. Both
    // have to be cleared when the gadget is deleted, which is checked below.
    EXPECT_EQ(gadget(1), form->focus_gadget);
    EXPECT_EQ(gadget(1), form->default_button);
    // Deleting the button leaves no pointer to it behind.
    ASSERT_EQ(PN_SUCCESS, PNg_delete(form, 1));
    EXPECT_EQ(PN_NO_SUCH_GADGET, PNf_GetDefaultButton(form, &label));
    EXPECT_EQ(-1, label);
    EXPECT_EQ(nullptr, form->focus_gadget);
    EXPECT_EQ(nullptr, form->default_button);
}

// ---- Hit-testing ------------------------------------------------------------------

TEST_F(FormOps, FindByPointStepsThroughOverlappingGadgets)
{
    // The buttons overlap in the area 30, 20 to 60, 40, and the point 40, 30 lies inside it. Hits
    // come in the order in which the gadgets were added.
    add(PN_BUTTON, 1, 10, 10, 60, 40);
    add(PN_BUTTON, 2, 30, 20, 90, 50);
    int label = 0;
    ASSERT_EQ(PN_SUCCESS, PNf_find_gadget(form, 0, 40, 30, &label));
    EXPECT_EQ(1, label);
    // The last argument is the reset flag. With 0 the search skips gadgets already returned,
    // including the one that PNf_find_gadget just found, so the next hit is 2 and after that there
    // is none.
    ASSERT_EQ(PN_SUCCESS, PNf_find_by_point(form, 0, 40, 30, 1, &label, 0));
    EXPECT_EQ(2, label);
    EXPECT_EQ(PN_NO_SUCH_GADGET, PNf_find_by_point(form, 0, 40, 30, 1, &label, 0));
    ASSERT_EQ(PN_SUCCESS, PNf_find_by_point(form, 0, 40, 30, 1, &label, 1));
    EXPECT_EQ(1, label) << "a reset starts again";
    EXPECT_EQ(PN_NO_SUCH_GROUP, PNf_find_by_point(form, 77, 40, 30, 1, &label, 1));
}

// What counts as a hit depends on the gadget type: lines and outlines by nearness to what is
// drawn, filled rectangles and texts over their whole area. The gadgets lie far apart, so each
// point can reach just one of them.
TEST_F(FormOps, FindByPointHitTestsByType)
{
    add(PN_LINE, 11, 50, 10, 50, 100);          // vertical line
    add(PN_LINE, 12, 200, 10, 260, 70);         // diagonal
    add(PN_RECT, 13, 300, 10, 340, 50);         // outline
    add(PN_RECT, 14, 400, 10, 440, 50);         // filled
    // This bit in text_style marks the rectangle as filled, which makes its inside respond.
    // Without it, gadget 14 would behave like the outline 13.
    gadget(14)->text_style = 0x2;
    add(PN_BEZEL, 15, 500, 10, 540, 50);
    add(PN_TEXT, 16, 600, 10, 640, 50);
    // Some limits worth tracing: 262, 72 is 2 past the diagonal's end on each axis, about 2.8 in a
    // straight line, and still hits with tolerance 2. The bezel's top edge is at 10 and y = 7 hits
    // with tolerance 1 while y = 6 does not, so a bezel reaches 2 further out than the tolerance.
    // The text ends at 640, so tolerance 3 reaches 643 and not 644.
    struct Case {
        const char *what;
        int x, y, tolerance, want;   // want 0: no hit
    } cases[] = {
        {"two off a vertical line, reach 2", 52, 50, 2, 11},
        {"two off a vertical line, reach 1", 52, 50, 1, 0},
        {"on the diagonal", 230, 40, 0, 12},
        {"beside the diagonal", 240, 30, 1, 0},
        {"past the diagonal's end, in reach of it", 262, 72, 2, 12},
        {"inside an outline rectangle", 320, 30, 1, 0},
        {"on an outline's left edge", 301, 30, 1, 13},
        {"on an outline's bottom edge", 320, 51, 1, 13},
        {"inside a filled rectangle", 420, 30, 1, 14},
        {"inside a bezel", 520, 30, 1, 0},
        {"three off a bezel's top edge with tolerance 1", 520, 7, 1, 15},
        {"four off a bezel's top edge with tolerance 1", 520, 6, 1, 0},
        {"a text widened by the tolerance", 643, 53, 3, 16},
        {"just beyond it", 644, 30, 3, 0},
    };
    for (const Case &c : cases) {
        int label = -99;
        // The reset flag is 1 for every case. Otherwise a gadget hit by an earlier case would be
        // skipped, and later cases on the same gadget would fail.
        int status = PNf_find_by_point(form, 0, c.x, c.y, c.tolerance, &label, 1);
        if (c.want) {
            EXPECT_EQ(PN_SUCCESS, status) << c.what;
            EXPECT_EQ(c.want, label) << c.what;
        } else {
            EXPECT_EQ(PN_NO_SUCH_GADGET, status) << c.what << " found " << label;
        }
    }
}

// Groups are searched through and never returned themselves. The result order is that of the tree,
// depth first, and not that of adding: button 1 was added before the texts but comes after the
// members of group 7.
TEST_F(FormOps, FindByPointAndAreaDescendIntoNestedGroups)
{
    add(PN_GROUP, 7, 0, 0, 0, 0);
    add(PN_GROUP, 20, 0, 0, 0, 0);
    add(PN_BUTTON, 1, 10, 10, 30, 30);
    add(PN_TEXT, 21, 12, 12, 28, 28);
    add(PN_TEXT, 22, 100, 100, 120, 120);
    add(PN_TEXT, 23, 14, 14, 20, 20);
    put(21, 20);
    put(20, 7);
    put(23, 7);
    // Root slots: 7 (20 (21), 23), 1, 22 -- the nested text comes first.
    int label = 0;
    // The point 15, 15 lies in text 21, text 23 and button 1, so the three calls step through them
    // in tree order. Text 22 starts at 100, 100 and is out of reach.
    ASSERT_EQ(PN_SUCCESS, PNf_find_gadget(form, 0, 15, 15, &label));
    EXPECT_EQ(21, label);
    ASSERT_EQ(PN_SUCCESS, PNf_find_by_point(form, 0, 15, 15, 1, &label, 0));
    EXPECT_EQ(23, label);
    ASSERT_EQ(PN_SUCCESS, PNf_find_by_point(form, 0, 15, 15, 1, &label, 0));
    EXPECT_EQ(1, label);
    ASSERT_EQ(PN_SUCCESS, PNf_find_by_point(form, 7, 15, 15, 1, &label, 1));
    EXPECT_EQ(21, label) << "searching one group only";

    int count = -1;
    int *labels = nullptr;
    ASSERT_EQ(PN_SUCCESS, PNf_find_by_area(form, 0, 0, 0, 200, 200, &count, &labels));
    ASSERT_EQ(4, count);
    EXPECT_EQ(std::vector<int>({21, 23, 1, 22}), std::vector<int>(labels, labels + count));
    // The array is allocated by the library and belongs to the caller, who has to release it
    // through this call.
    PN_free_allocated_memory(labels);
    labels = nullptr;
    ASSERT_EQ(PN_SUCCESS, PNf_find_by_area(form, 7, 0, 0, 200, 200, &count, &labels));
    EXPECT_EQ(std::vector<int>({21, 23}), std::vector<int>(labels, labels + count));
    PN_free_allocated_memory(labels);
    // Only gadgets wholly inside count.
    labels = nullptr;
    // Button 1 starts at 10, 10, just outside the area that begins at 11, 11, so it is left out
    // although most of it lies inside. Texts 21 and 23 fit completely.
    ASSERT_EQ(PN_SUCCESS, PNf_find_by_area(form, 0, 11, 11, 30, 30, &count, &labels));
    EXPECT_EQ(std::vector<int>({21, 23}), std::vector<int>(labels, labels + count));
    PN_free_allocated_memory(labels);
    // An arbitrary address used as a marker. When nothing is found, no array is handed out and the
    // caller's pointer is left as it was, so count must be checked before labels is read or freed.
    int *untouched = reinterpret_cast<int *>(&label);
    labels = untouched;
    ASSERT_EQ(PN_SUCCESS, PNf_find_by_area(form, 0, 500, 500, 600, 600, &count, &labels));
    EXPECT_EQ(0, count);
    EXPECT_EQ(untouched, labels);
    // The status for a bad group depends on the call: here a missing label gives
    // PN_NO_SUCH_GADGET, and PN_NO_SUCH_GROUP means that the gadget exists but is no group.
    // PNf_find_by_point answers PN_NO_SUCH_GROUP even for a missing label.
    EXPECT_EQ(PN_NO_SUCH_GADGET, PNf_find_by_area(form, 99, 0, 0, 9, 9, &count, &labels));
    EXPECT_EQ(PN_NO_SUCH_GROUP, PNf_find_by_area(form, 1, 0, 0, 9, 9, &count, &labels));
}

// Enough hits to make the result array outgrow its first allocation. Text number i covers x from i
// to i + 1, so the last one ends at 130, well inside the area. Checking each label shows that
// order and content survive the growth.
TEST_F(FormOps, FindByAreaGrowsItsArray)
{
    for (int i = 0; i < 130; i++)
        add(PN_TEXT, 100 + i, i, 0, i + 1, 1);
    int count = 0;
    int *labels = nullptr;
    ASSERT_EQ(PN_SUCCESS, PNf_find_by_area(form, 0, 0, 0, 1000, 10, &count, &labels));
    ASSERT_EQ(130, count);
    for (int i = 0; i < 130; i++)
        ASSERT_EQ(100 + i, labels[i]);
    PN_free_allocated_memory(labels);
}

// The search remembers what it has returned between calls, so deleting a gadget or a form has to
// remove it from that memory. If it did not, a new gadget at the same address would be skipped as
// already seen. The reset flag stays 0 throughout, as a reset would hide the problem.
TEST_F(FormOps, FindByPointForgetsDeletedGadgets)
{
    add(PN_BUTTON, 1, 10, 10, 60, 40);
    int label = 0;
    ASSERT_EQ(PN_SUCCESS, PNf_find_gadget(form, 0, 20, 20, &label));
    ASSERT_EQ(PN_SUCCESS, PNg_delete(form, 1));
    // A new gadget may take the freed record's place; it has not been returned yet.
    add(PN_BUTTON, 2, 10, 10, 60, 40);
    ASSERT_EQ(PN_SUCCESS, PNf_find_by_point(form, 0, 20, 20, 1, &label, 0));
    EXPECT_EQ(2, label);
    // The same when the whole form goes: a form made next, with a gadget at
    // the same point, may take both freed records' places.
    ASSERT_EQ(PN_SUCCESS, PNf_delete(form));
    form = new_form(1);
    ASSERT_NE(nullptr, form);
    add(PN_BUTTON, 3, 10, 10, 60, 40);
    ASSERT_EQ(PN_SUCCESS, PNf_find_by_point(form, 0, 20, 20, 1, &label, 0));
    EXPECT_EQ(3, label);
    // Many hits without reset grow the list; PN_exit frees it (checked in TearDown).
    for (int i = 0; i < 45; i++)
        add(PN_TEXT, 100 + i, 300, 300, 310, 310);
    for (int i = 0; i < 45; i++)
        ASSERT_EQ(PN_SUCCESS, PNf_find_by_point(form, 0, 305, 305, 0, &label, 0)) << i;
    // All 45 texts have been returned once, so one more call finds nothing. It also shows that no
    // entry was lost when the list grew.
    EXPECT_EQ(PN_NO_SUCH_GADGET, PNf_find_by_point(form, 0, 305, 305, 0, &label, 0));
}

// ---- Labels ---------------------------------------------------------------------

TEST_F(FormOps, NextLabelIsTheLowestFreeOneAndComesBackAfterDeletion)
{
    add(PN_TEXT, 11, 0, 0, 1, 1);
    add(PN_TEXT, 12, 0, 0, 1, 1);
    add(PN_TEXT, 14, 0, 0, 1, 1);
    int label = 0;
    PNf_get_next_label(form, &label);
    EXPECT_EQ(13, label);
    PNf_get_next_label(form, &label);
    EXPECT_EQ(13, label) << "not used yet";
    add(PN_TEXT, 13, 0, 0, 1, 1);
    // Moves the search's starting point past the gap, so label 12 can come back only if the
    // deletion lowers the counter again.
    form->next_label = 20;
    ASSERT_EQ(PN_SUCCESS, PNg_delete(form, 12));
    PNf_get_next_label(form, &label);
    EXPECT_EQ(12, label);
    // A label below 11 never lowers the counter below 11.
    add(PN_BUTTON, 3, 0, 0, 1, 1);
    ASSERT_EQ(PN_SUCCESS, PNg_delete(form, 3));
    PNf_get_next_label(form, &label);
    // Labels 11, 13 and 14 are still in use, so 12 remains the lowest free one. Had deleting
    // button 3 pulled the counter down to 3, a label below 11 would have been offered.
    EXPECT_EQ(12, label);
}

} // namespace
