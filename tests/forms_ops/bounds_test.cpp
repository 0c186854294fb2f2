// bounds_test.cpp - values and geometry far outside what an int holds (from
// a form file, a scaling factor or the application) come out of the whole-
// number exports and hit tests clamped, never as whatever the conversion of
// an out-of-range double happens to give.
#include "ops_support.h"

#include <limits>

namespace {

using Bounds = OpsTest;

const double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST_F(Bounds, StateAndNotifiedValueAreClamped)
{
    add(PN_CHECKLIST, 11, 0, 0, 10, 10);
    const struct {
        double value;
        int state;
    } cases[] = {{1e300, INT32_MAX}, {-1e300, INT32_MIN}, {3e9, INT32_MAX}, {-7.9, -7}, {kNaN, 0}};
    for (const auto &c : cases) {
        gadget(11)->value = c.value;
        int state = 12345;
        EXPECT_EQ(PN_SUCCESS, PNg_get_state(form, 11, &state));
        EXPECT_EQ(c.state, state) << c.value;
        g_log.calls.clear();
        EXPECT_EQ(PN_SUCCESS, PNg_call_notification_routine(form, 11));
        ASSERT_EQ(1u, g_log.calls.size());
        EXPECT_EQ((double)c.state, g_log.calls[0].value) << c.value;
    }
}

TEST_F(Bounds, HugeGeometryIsHitAndMeasuredClamped)
{
    add(PN_BUTTON, 1, 10, 10, 1e300, 20);
    add(PN_LINE, 12, 0, 100, 1e300, 100);
    int label = 0;
    EXPECT_EQ(PN_SUCCESS, PNf_find_gadget(form, 0, 500, 15, &label)) << "a button reaching far right";
    EXPECT_EQ(1, label);
    EXPECT_EQ(PN_SUCCESS, PNf_find_gadget(form, 0, 500, 101, &label)) << "a line reaching far right";
    EXPECT_EQ(12, label);
    int w = 0, h = 0, x = 0, y = 0;
    EXPECT_EQ(PN_SUCCESS, PNg_get_size(form, 1, &w, &h));
    EXPECT_EQ(INT32_MAX, w);
    EXPECT_EQ(11, h);
    gadget(12)->x_low = -1e300;
    EXPECT_EQ(PN_SUCCESS, PNg_get_location(form, 12, &x, &y));
    EXPECT_EQ(INT32_MIN, x);
    EXPECT_EQ(100, y);
    // A group's box is made of the clamped members.
    add(PN_GROUP, 20, 0, 0, 0, 0);
    put(1, 20);
    EXPECT_EQ(PN_SUCCESS, PNg_get_size(form, 20, &w, &h));
    EXPECT_EQ(INT32_MAX - 10 + 1, w);
    EXPECT_EQ(PN_SUCCESS, PNg_set_location(form, 12, 0, 0)) << "a move from far away";
    EXPECT_EQ(0, gadget(12)->x_low);
}

}  // namespace
