// displayed_ops_test.cpp - the operations on a form that has a window of its
// own and is displayed: the window follows geometry, titles and collapse,
// gadgets with child windows are shown, hidden, moved and sized, and the
// keyboard focus moves on when its gadget goes.  The form is displayed for
// real (PNf_display); its gadgets' windows are plain child windows standing
// in for the controls.
#include "ops_support.h"

namespace {

// Displays the fixture's form before each test. top is the window made at that moment: an
// operation that changes the frame destroys it, and from then on form->window must be used
// instead. Window event routines are set later, in the tests, so this first display is not in
// their logs.
class Displayed : public OpsTest {
protected:
    HWND top = nullptr;
    void SetUp() override
    {
        OpsTest::SetUp();
        ASSERT_EQ(PN_SUCCESS, PNf_display(form));
        top = form->window;
        ASSERT_TRUE(IsWindowVisible(top));
    }
    // A child window of the form window as the gadget's own window.
    HWND give_window(int label)
    {
        Gadget *g = gadget(label);
        // Both edges of a gadget belong to it, so its width is high - low + 1: x 10..39 gives 30
        // pixels. The parent is top, so this has to be called while top is still the form's
        // window.
        g->window = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, (int)g->x_low, (int)g->y_low,
                                    (int)(g->x_high - g->x_low + 1), (int)(g->y_high - g->y_low + 1), top,
                                    nullptr, GetModuleHandleA(nullptr), nullptr);
        return g->window;
    }
    // Gives the window's rectangle in client coordinates of the form window, the ones the gadgets
    // use. The RECT is passed as two points, its top left and its bottom right corner.
    RECT child_rect(HWND w)
    {
        RECT r;
        GetWindowRect(w, &r);
        MapWindowPoints(HWND_DESKTOP, top, (POINT *)&r, 2);
        return r;
    }
};

TEST_F(Displayed, WindowFollowsSizeLocationAndTitle)
{
    int top_b, bottom_b, left_b, right_b;
    PNf_get_border_widths(form, &top_b, &bottom_b, &left_b, &right_b);
    ASSERT_EQ(PN_SUCCESS, PNf_set_location(form, 120, 110));
    ASSERT_EQ(PN_SUCCESS, PNf_set_size(form, 320, 240));
    RECT r;
    GetWindowRect(top, &r);
    // The location is that of the client area, so the frame starts one border further left and up,
    // and its outer size is the client size plus the borders on both sides.
    EXPECT_EQ(120 - left_b, r.left);
    EXPECT_EQ(110 - top_b, r.top);
    EXPECT_EQ(320 + left_b + right_b, r.right - r.left);
    EXPECT_EQ(240 + top_b + bottom_b, r.bottom - r.top);
    ASSERT_EQ(PN_SUCCESS, PNf_SetTitlebarText(form, "Stock"));
    char text[64];
    GetWindowTextA(top, text, sizeof text);
    EXPECT_STREQ("Stock", text);
    ASSERT_EQ(PN_SUCCESS, PNf_set_collapsed_title(form, "S"));
    GetWindowTextA(top, text, sizeof text);
    EXPECT_STREQ("Stock", text) << "not minimised: the window keeps the title";
    int d = 0;
    PNf_is_displayed(form, &d);
    EXPECT_EQ(1, d);
    EXPECT_EQ(PN_SUCCESS, PNf_set_window_level(form, 3));
    EXPECT_EQ(3, form->window_level);
}

TEST_F(Displayed, MinimumAndMaximumResizeADisplayedForm)
{
    ASSERT_EQ(PN_SUCCESS, PNf_set_min_size(form, 350, 220));
    int w, h;
    PNf_get_size(form, &w, &h);
    EXPECT_EQ(350, w);
    EXPECT_EQ(220, h);
    // The width is 350 and already under the new limit of 360, yet it becomes 360: the form is set
    // to the maximum, not just cut down to it. The height goes to 210 although the minimum was
    // 220.
    ASSERT_EQ(PN_SUCCESS, PNf_set_max_size(form, 360, 210));
    PNf_get_size(form, &w, &h);
    EXPECT_EQ(360, w) << "both dimensions take the new maximum";
    EXPECT_EQ(210, h);
}

TEST_F(Displayed, CollapseMinimisesAndUncollapseRestores)
{
    PNf_set_window_event_routine(form, log_event);
    ASSERT_EQ(PN_SUCCESS, PNf_set_collapsed_title(form, "small"));
    ASSERT_EQ(PN_SUCCESS, PNf_collapse(form));
    EXPECT_TRUE(IsIconic(top));
    EXPECT_TRUE(form->attributes & PN_DISPLAY_COLLAPSED);
    // While the form is minimised a new collapsed title has to reach the window at once, since
    // that is the title on show.
    ASSERT_EQ(PN_SUCCESS, PNf_set_collapsed_title(form, "tiny"));
    char text[64];
    GetWindowTextA(top, text, sizeof text);
    EXPECT_STREQ("tiny", text) << "minimised: the window shows the collapsed title";
    ASSERT_EQ(PN_SUCCESS, PNf_collapse(form));
    ASSERT_EQ(PN_SUCCESS, PNf_uncollapse(form));
    EXPECT_FALSE(IsIconic(top));
    EXPECT_FALSE(form->attributes & PN_DISPLAY_COLLAPSED);
    EXPECT_EQ(std::vector<Call>({{"event", 1, 0, 0}, {"event", 1, 1, 0}}), g_log.calls)
        << "one event each; the second collapse found the form collapsed";
}

// Window events other than painting (2), in order.
static std::vector<int> shape_events()
{
    // Painting is left out because the system decides when and how often it happens, which would
    // make the exact lists in the tests unsteady.
    std::vector<int> events;
    for (const Call &c : g_log.calls)
        if (c.routine == "event" && c.label != 2)
            events.push_back(c.label);
    return events;
}

TEST_F(Displayed, ResizeOffAndOnMakeTheWindowAgainWithTheOtherFrame)
{
    // The two events 3 expected at the end belong to the two changes of frame. The second
    // PNf_set_resize_off finds the frame it wants, keeps the window and reports nothing.
    PNf_set_window_event_routine(form, log_event);
    EXPECT_EQ(PN_SUCCESS, PNf_set_resize_off(form));
    EXPECT_TRUE(form->attributes & PN_NOT_RESIZABLE);
    HWND fixed = form->window;
    EXPECT_NE(top, fixed) << "a window with the fixed frame";
    EXPECT_FALSE(IsWindow(top));
    EXPECT_TRUE(GetWindowLongA(fixed, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME);
    EXPECT_TRUE(IsWindowVisible(fixed));
    EXPECT_EQ(PN_SUCCESS, PNf_set_resize_off(form)) << "the frame is already fixed";
    EXPECT_EQ(fixed, form->window);
    EXPECT_EQ(PN_SUCCESS, PNf_set_resize_on(form));
    EXPECT_FALSE(form->attributes & PN_NOT_RESIZABLE);
    EXPECT_FALSE(GetWindowLongA(form->window, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME);
    EXPECT_TRUE(GetWindowLongA(form->window, GWL_STYLE) & WS_THICKFRAME);
    EXPECT_EQ(std::vector<int>({3, 3}), shape_events()) << "each new frame is a display";
}

TEST_F(Displayed, ResizingAScalableFormShowsItAgainWithItsGadgetsScaled)
{
    add(PN_RECT, 11, 10, 10, 29, 19);
    PNf_set_window_event_routine(form, log_event);
    EXPECT_EQ(PN_SUCCESS, PNf_set_size(form, 300, 200));
    EXPECT_TRUE(shape_events().empty()) << "same size: nothing";
    // The width doubles and the height stays, so the gadget's left edge goes from 10 to 20. With
    // scaling off, the way back to 300 leaves it at 20.
    EXPECT_EQ(PN_SUCCESS, PNf_set_size(form, 600, 200));
    EXPECT_EQ(20, gadget(11)->x_low);
    EXPECT_TRUE(IsWindowVisible(form->window));
    PNf_set_scaling_off(form);
    EXPECT_EQ(PN_SUCCESS, PNf_set_size(form, 300, 200));
    EXPECT_EQ(20, gadget(11)->x_low);
    // The size-change event comes once the form is shown again.
    EXPECT_EQ(std::vector<int>({3, 4, 4}), shape_events()) << "only the scalable resize is shown again";
    RECT client;
    GetClientRect(form->window, &client);
    EXPECT_EQ(300, client.right);
    EXPECT_EQ(200, client.bottom);
}

TEST_F(Displayed, GadgetWindowsAreShownHiddenMovedAndSized)
{
    add(PN_GAUGE, 11, 10, 10, 39, 29);
    HWND w = give_window(11);
    ASSERT_EQ(PN_SUCCESS, PNg_display(form, 11));
    EXPECT_EQ(1, gadget(11)->displayed_now);
    EXPECT_TRUE(IsWindowVisible(w));
    ASSERT_EQ(PN_SUCCESS, PNg_set_location(form, 11, 50, 60));
    RECT r = child_rect(w);
    EXPECT_EQ(50, r.left);
    EXPECT_EQ(60, r.top);
    // A width of 70 from x 50 ends at 119, as both edges count. The doubling below works on these
    // edges and not on the width, which is why it gives 139 and not 140.
    ASSERT_EQ(PN_SUCCESS, PNg_set_size(form, 11, 70, 15));
    r = child_rect(w);
    EXPECT_EQ(70, r.right - r.left);
    EXPECT_EQ(15, r.bottom - r.top);
    ASSERT_EQ(PN_SUCCESS, PNg_adjust_size(form, 11, 2, 2));
    r = child_rect(w);
    EXPECT_EQ(100, r.left);
    EXPECT_EQ(139, r.right - r.left) << "x 50..119 doubled is 100..238, both edges counted";
    ASSERT_EQ(PN_SUCCESS, PNg_erase(form, 11));
    EXPECT_FALSE(IsWindowVisible(w));
    EXPECT_EQ(0, gadget(11)->displayed_now);
    EXPECT_TRUE(gadget(11)->attributes & PN_NOT_DISPLAYED);
    // Deleting a drawn gadget takes its window with it.
    ASSERT_EQ(PN_SUCCESS, PNg_display(form, 11));
    ASSERT_EQ(PN_SUCCESS, PNg_delete(form, 11));
    EXPECT_FALSE(IsWindow(w));
}

TEST_F(Displayed, NativeFieldWindowIsEnabledAndDisabled)
{
    add(PN_NATIVE_FIELD, 11, 10, 10, 100, 30);
    HWND w = give_window(11);
    // The state must reach the gadget's own window, because the system decides by it whether the
    // field gets mouse and keyboard input.
    ASSERT_EQ(PN_SUCCESS, PNg_disable(form, 11));
    EXPECT_FALSE(IsWindowEnabled(w));
    ASSERT_EQ(PN_SUCCESS, PNg_enable(form, 11));
    EXPECT_TRUE(IsWindowEnabled(w));
}

TEST_F(Displayed, FocusMovesOnWhenItsGadgetIsErasedOrDisabled)
{
    add(PN_SCROLL, 11, 10, 10, 30, 30);
    add(PN_SCROLL, 12, 40, 10, 60, 30);
    add(PN_SCROLL, 13, 70, 10, 90, 30);
    for (int l : {11, 12, 13}) {
        give_window(l);
        ASSERT_EQ(PN_SUCCESS, PNg_display(form, l));
    }
    // The three gadgets form a ring: 11, 12, 13 and back to 11. A search for the next one that can
    // take the focus therefore has to stop by itself after one round.
    PNg_set_next_in_seq(form, 11, 12);
    PNg_set_next_in_seq(form, 12, 13);
    PNg_set_next_in_seq(form, 13, 11);
    ASSERT_EQ(PN_SUCCESS, PNg_start_seq(form, 11));
    // The rest relies on the focus being where PNg_start_seq put it, so without it the test is
    // skipped and not failed.
    if (GetFocus() != gadget(11)->window)
        GTEST_SKIP() << "this window system gives no focus to an inactive window";
    ASSERT_EQ(PN_SUCCESS, PNg_erase(form, 11));
    EXPECT_EQ(gadget(12)->window, GetFocus());
    // A disabled gadget is passed over, and disabling the focus holder moves it on.
    PNg_disable(form, 13);
    // From 12 the ring offers 13, which is disabled, then 11, which is erased, and then 12 itself,
    // just disabled. With nobody left the focus goes to the form window, so the keyboard still
    // reaches the form.
    ASSERT_EQ(PN_SUCCESS, PNg_disable(form, 12));
    EXPECT_EQ(top, GetFocus()) << "no gadget can take it: the form window keeps it";
    EXPECT_EQ(PN_SUCCESS, PNg_start_seq(form, 12)) << "a disabled gadget is left alone";
    EXPECT_EQ(top, GetFocus());
}

} // namespace
