// values_test.cpp - sliders, dials, gauges, scroll bars and spins: the value
// arithmetic with values from outside (NaN, infinities, a low above the
// high, increments of 0 and below), value <-> position tables per gadget and
// orientation, drags, arrow and page clicks, keys and auto-repeat driven by
// posted WM_TIMER messages as call sequences, the owner hook of companion
// scroll bars with a stand-in owner, and pixels at named points plus a
// picture of every variant (kept where FK_GUI_PICTURES names a folder).
#include "harness.h"
#include "../../forms/controls/ctl_value.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

const double NaN = std::nan("");
const double Inf = HUGE_VAL;

// ---- Arithmetic -------------------------------------------------------------

TEST(ValueArithmetic, LimitsFromOutsideAreMadeSound)
{
    struct Row {
        double low, high, lo, hi;
    } rows[] = {
        {0, 9, 0, 9},       {-5, 5, -5, 5},   {9, 0, 9, 9},      // low above high: the range collapses to low
        {NaN, 5, 0, 5},     {0, NaN, 0, 0},   {-Inf, 3, 0, 3},   {2, Inf, 2, 2},
    };
    for (const Row &r : rows) {
        double lo, hi;
        val_limits(r.low, r.high, &lo, &hi);
        EXPECT_EQ(r.lo, lo) << r.low << ".." << r.high;
        EXPECT_EQ(r.hi, hi) << r.low << ".." << r.high;
    }
    EXPECT_EQ(0, val_clamp(NaN, 0, 9));
    EXPECT_EQ(9, val_clamp(Inf, 0, 9));
    EXPECT_EQ(0, val_clamp(-Inf, 0, 9));
    EXPECT_EQ(1.0, val_step(0));
    EXPECT_EQ(1.0, val_step(-2));
    EXPECT_EQ(1.0, val_step(NaN));
    EXPECT_EQ(1.0, val_step(1e-7));
    EXPECT_EQ(0.25, val_step(0.25));
    EXPECT_EQ(1.0, val_fraction(5, 3, 3)) << "an empty range sits at the end";
    EXPECT_EQ(0, val_position(-10, 0.5));
    EXPECT_EQ(100, val_position(100, 7.0));
    EXPECT_EQ(0, val_int(NaN));
}

TEST(ValueArithmetic, SnappingRoundsHalvesUpAndStopsAtTheEnds)
{
    struct Row {
        double v, lo, hi, step, want;
    } rows[] = {
        {4.9, 0, 9, 2, 4},   {5.0, 0, 9, 2, 6},    {8.9, 0, 9, 2, 8},   {8.99, 0, 9, 2, 8},   {9, 0, 9, 2, 9},
        {0, 0, 9, 2, 0},     {0.99, 0, 9, 2, 0},   {1.0, 0, 9, 2, 2},   {-3.4, -5, 5, 1, -3},
        {-3.5, -5, 5, 1, -3}, {2.2, 1, 3, 0.5, 2}, {2.25, 1, 3, 0.5, 2.5},
        // A step far below the range's size: one division, no stepping.
        {5e8, 0, 1e9, 1e-6, 5e8},
    };
    for (const Row &r : rows)
        EXPECT_DOUBLE_EQ(r.want, val_snap(r.v, r.lo, r.hi, r.step)) << r.v << " in " << r.lo << ".." << r.hi;
}

// ---- Fixture ------------------------------------------------------------------

class Values : public GuiTest {
protected:
    Form *f = nullptr;
    void SetUp() override
    {
        GuiTest::SetUp();
        ticks_owed() = 0;
        SetCursorPos(0, 0);
        f = new_form(1, 100, 100, 420, 300);
        PNf_set_color(f, PN_WHITE);
    }
    void TearDown() override
    {
        button_down(false);
        GuiTest::TearDown();
    }
    Gadget *make(int type, int label, int xl, int yl, int xh, int yh, double low = 0, double high = 100)
    {
        add(f, type, label, xl, yl, xh, yh);
        Gadget *g = gadget(f, label);
        g->width = xh - xl;
        g->height = yh - yl;
        if (type == PN_DIAL)
            EXPECT_EQ(PN_SUCCESS, PNdial_set_range(f, label, high));
        else {
            EXPECT_EQ(PN_SUCCESS, PNg_set_high_value(f, label, high));
            EXPECT_EQ(PN_SUCCESS, PNg_set_low_value(f, label, low));
        }
        PNg_set_continuous_routine(f, label, rec_continuous);
        return g;
    }
    void show()
    {
        ASSERT_EQ(PN_SUCCESS, PNf_display(f));
        pump();
        recorder.calls.clear();
    }
    // The left button as the thread's key state shows it (posted presses
    // leave it as it was).
    static void button_down(bool down)
    {
        BYTE state[256];
        GetKeyboardState(state);
        state[VK_LBUTTON] = down ? 0x80 : 0;
        SetKeyboardState(state);
    }
    // The controls' own timers run as well; only the ticks a test posts
    // count, so that a slow machine cannot slip a real one in between two
    // checks.  Posted messages come before timer messages, so a dropped
    // tick is always one the system made.
    static int &ticks_owed()
    {
        static int owed = 0;
        return owed;
    }
    static void post(HWND w, UINT m, WPARAM wp, int x, int y)
    {
        if (m == WM_TIMER && PostMessageA(w, m, wp, MAKELPARAM(x, y)))
            ticks_owed()++;
        else if (m != WM_TIMER)
            PostMessageA(w, m, wp, MAKELPARAM(x, y));
    }
    static int pump(int limit = 5000)
    {
        int n = 0;
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (++n > limit) {
                ADD_FAILURE() << "the queue did not become idle within " << limit << " messages";
                return n;
            }
            if (m.message == WM_TIMER) {
                if (ticks_owed() == 0)
                    continue;
                ticks_owed()--;
            }
            PN_process_event(&m);
        }
        return n;
    }
};

// ---- Slider -------------------------------------------------------------------

TEST_F(Values, SliderValueAndKnobPositionAgreeBothWays)
{
    Gadget *h = make(PN_SLIDER, 11, 10, 10, 209, 39, 0, 10);
    fk_ext<SliderExt>(h)->orientation = 1;
    Gadget *v = make(PN_SLIDER, 12, 230, 10, 259, 209, 0, 10);
    Gadget *r = make(PN_SLIDER, 13, 10, 60, 209, 89, 0, 10);
    fk_ext<SliderExt>(r)->orientation = 1;
    PNg_set_display(f, 13, SLD_REVERSED);
    show();
    for (Gadget *g : {h, v, r}) {
        SliderExt *s = fk_ext<SliderExt>(g);
        ASSERT_GT(s->track_length, 50) << g->label;
        int last = -1;
        for (int value = 0; value <= 10; value++) {
            PNg_set_value(f, g->label, value);
            RECT k;
            sld_knob_rect(g, &k);
            int centre = s->orientation == 1 ? (k.left + k.right) / 2 : (k.top + k.bottom) / 2;
            // The knob moves one way only, and its centre reads back the value.
            if (last >= 0) {
                bool forward = s->orientation == 1 ? !(s->v.display_flags & SLD_REVERSED) : false;
                EXPECT_TRUE(forward ? centre > last : centre < last) << g->label << " value " << value;
            }
            last = centre;
            int x = s->orientation == 1 ? centre : 10, y = s->orientation == 1 ? 10 : centre;
            EXPECT_EQ(value, sld_value_at(g, x, y)) << g->label << " at " << x << "," << y;
        }
        // Beyond the ends: exactly the end values.
        int before = -500, after = 2000;
        double low_end = sld_value_at(g, s->orientation == 1 ? before : 10, s->orientation == 1 ? 10 : after);
        double high_end = sld_value_at(g, s->orientation == 1 ? after : 10, s->orientation == 1 ? 10 : before);
        bool reversed = s->v.display_flags & SLD_REVERSED;
        EXPECT_EQ(reversed ? 10 : 0, low_end) << g->label;
        EXPECT_EQ(reversed ? 0 : 10, high_end) << g->label;
    }
}

TEST_F(Values, SliderGeometryHoldsThroughActivationAndFollowsAMove)
{
    Gadget *g = make(PN_SLIDER, 11, 10, 10, 209, 39, 0, 10);
    show();
    for (int i = 0; i < 3; i++)
        SendMessageA(g->window, VAL_WM_ACTIVATE, 0, 0);
    EXPECT_EQ(10, g->x_low);
    EXPECT_EQ(209, g->x_high);
    EXPECT_EQ(39, g->y_high);
    // Someone else moving and resizing the window: the slider takes it.
    MoveWindow(g->window, 20, 30, 100, 50, FALSE);
    EXPECT_EQ(20, g->x_low);
    EXPECT_EQ(119, g->x_high);
    EXPECT_EQ(30, g->y_low);
    EXPECT_EQ(79, g->y_high);
}

TEST_F(Values, SliderDragGivesContinuousCallsThenOneNotification)
{
    Gadget *g = make(PN_SLIDER, 11, 10, 10, 209, 39, 0, 9);
    fk_ext<SliderExt>(g)->orientation = 1;
    PNg_set_increment(f, 11, 2);
    show();
    SliderExt *s = fk_ext<SliderExt>(g);
    // Pointer x for a value: the knob centre the value would have.
    auto x_of = [&](double t) { return (int)std::ceil(s->low_area + trunc(s->knob_length / 2.0) + t * s->track_length); };
    HWND w = g->window;
    post(w, WM_LBUTTONDOWN, MK_LBUTTON, x_of(4.9 / 9), 10);
    post(w, WM_MOUSEMOVE, MK_LBUTTON, x_of(5.0 / 9), 10);
    post(w, WM_MOUSEMOVE, MK_LBUTTON, x_of(1.5), 10);
    post(w, WM_LBUTTONUP, 0, x_of(1.5), 10);
    pump();
    // The press takes the focus first: record and initial notification.
    EXPECT_CALLS({{"record", 1, 11, 0},
                  {"initial", 1, 11, 0},
                  {"continuous", 1, 11, 4},
                  {"continuous", 1, 11, 6},
                  {"continuous", 1, 11, 9},
                  {"record", 1, 11, 9},
                  {"notify", 1, 11, 9}});
    // Keys: an increment of 0 is kept as 1; a vertical slider's Up raises.
    PNg_set_increment(f, 11, 0);
    recorder.calls.clear();
    key(w, VK_LEFT);
    pump();
    EXPECT_CALLS({{"continuous", 1, 11, 8}, {"record", 1, 11, 8}, {"notify", 1, 11, 8}});
    fk_ext<SliderExt>(g)->orientation = 0;
    recorder.calls.clear();
    key(w, VK_UP);
    pump();
    EXPECT_CALLS({{"continuous", 1, 11, 9}, {"record", 1, 11, 9}, {"notify", 1, 11, 9}});
}

TEST_F(Values, SliderIgnoresInputWhenNotEnabledAndSettingKeepsItInRange)
{
    Gadget *g = make(PN_SLIDER, 11, 10, 10, 209, 39, 0, 10);
    fk_ext<SliderExt>(g)->orientation = 1;
    show();
    PNg_set_state_off(f, 11);
    g->attributes |= PN_NOT_ENABLED;
    click(g->window, 150, 10);
    pump();
    EXPECT_CALLS({});
    g->attributes &= ~PN_NOT_ENABLED;
    struct Row {
        double set, want;
    } rows[] = {{NaN, 0}, {Inf, 10}, {-Inf, 0}, {4.4, 4}, {4.5, 5}, {99, 10}};
    for (const Row &r : rows) {
        PNg_set_value(f, 11, r.set);
        double v;
        PNg_get_value(f, 11, &v);
        EXPECT_EQ(r.want, v) << r.set;
    }
    // A low above the high: the range is the low value alone; the knob stays on the bar.
    PNg_set_low_value(f, 11, 50);
    PNg_set_value(f, 11, 7);
    EXPECT_EQ(50, g->value);
    RECT k;
    sld_knob_rect(g, &k);
    EXPECT_GE(k.left, 0);
    EXPECT_LE(k.right, 200);
}

// ---- Dial -----------------------------------------------------------------------

TEST_F(Values, DialAnglesValuesAndWrappingKeys)
{
    Gadget *g = make(PN_DIAL, 11, 10, 10, 130, 130, 0, 360);
    ASSERT_EQ(PN_SUCCESS, PNdial_set_zero_location(f, 11, 90));
    double deg;
    PNdial_get_zero_location(f, 11, &deg);
    EXPECT_NEAR(90, deg, 1e-9);
    show();
    int cx, cy, radius, tick;
    dial_geometry(g, &cx, &cy, &radius, &tick);
    EXPECT_EQ(60, cx);
    EXPECT_EQ(121 / 2 - 121 / 30 - 10, radius);
    // Clockwise (direction -1 when created) from the top.
    struct Row {
        int dx, dy;
        int direction;
        double want;
    } rows[] = {
        {0, -40, -1, 0},  {40, 0, -1, 90}, {0, 40, -1, 180}, {-40, 0, -1, 270},
        {40, 0, 1, 270},  {-40, 0, 1, 90}, {28, -28, -1, 45}, {-1, -40, -1, 359},
    };
    for (const Row &r : rows) {
        fk_ext<DialExt>(g)->direction = (int8_t)r.direction;
        EXPECT_NEAR(r.want, dial_value_at(g, cx + r.dx, cy + r.dy), 1e-9) << r.dx << "," << r.dy << " dir " << r.direction;
        // And the pointer angle of that value points back there.
        double a = dial_angle(g, r.want);
        EXPECT_NEAR(0, std::remainder(std::atan2(-(double)r.dy, r.dx) - a, FK_TWO_PI), 0.03) << r.want;
    }
    fk_ext<DialExt>(g)->direction = -1;
    PNg_set_increment(f, 11, 45);
    EXPECT_EQ(45, dial_value_at(g, cx + 40, cy - 30)) << "snapped to the increment";
    PNg_set_increment(f, 11, 1);
    // Keys wrap round the range (period high - low + increment).
    PNg_set_value(f, 11, 360);
    key(g->window, VK_RIGHT);
    pump();
    EXPECT_EQ(0, g->value);
    key(g->window, VK_LEFT);
    pump();
    EXPECT_EQ(360, g->value);
    // Values from the API stay within 0..range.
    PNg_set_value(f, 11, 999);
    EXPECT_EQ(360, g->value);
    PNg_set_value(f, 11, NaN);
    EXPECT_EQ(0, g->value);
    // A range of 0 has no turn: the pointer rests on the zero tick, no division by zero.
    PNdial_set_range(f, 11, 0);
    EXPECT_NEAR(FK_TWO_PI / 4, dial_angle(g, 5), 1e-12);
    EXPECT_EQ(0, dial_value_at(g, cx + 40, cy));
    // Ranges that are no number are refused and change nothing.
    PNdial_set_range(f, 11, 360);
    for (double range : {NaN, Inf, -Inf})
        EXPECT_EQ(PN_INVALID_VALUE, PNdial_set_range(f, 11, range)) << range;
    double range = 0;
    EXPECT_EQ(PN_SUCCESS, PNdial_get_range(f, 11, &range));
    EXPECT_NEAR(360, range, 1e-9);
    // Statuses: another type, an unknown label.
    add(f, PN_GAUGE, 12, 200, 10, 250, 30);
    struct Status {
        int got, want;
    } statuses[] = {
        {PNdial_set_range(f, 12, 1), PN_WRONG_GADGET_TYPE},   {PNdial_get_range(f, 12, &range), PN_WRONG_GADGET_TYPE},
        {PNdial_set_zero_location(f, 12, 1), PN_WRONG_GADGET_TYPE}, {PNdial_set_border_style(f, 12, 1), PN_WRONG_GADGET_TYPE},
        {PNdial_set_range(f, 99, 1), PN_NO_SUCH_GADGET},      {PNdial_get_zero_location(f, 99, &range), PN_NO_SUCH_GADGET},
        {PNdial_set_zero_location(f, 11, NaN), PN_INVALID_VALUE},
    };
    for (const Status &s : statuses)
        EXPECT_EQ(s.want, s.got) << &s - statuses;
    int style = -1;
    EXPECT_EQ(PN_SUCCESS, PNdial_set_border_style(f, 11, 3));
    EXPECT_EQ(PN_SUCCESS, PNdial_get_border_style(f, 11, &style));
    EXPECT_EQ(3, style);
}

TEST_F(Values, DialDragNotifiesOnceAtTheRelease)
{
    Gadget *g = make(PN_DIAL, 11, 10, 10, 130, 130, 0, 360);
    PNdial_set_zero_location(f, 11, 90);
    show();
    int cx, cy, radius, tick;
    dial_geometry(g, &cx, &cy, &radius, &tick);
    HWND w = g->window;
    post(w, WM_LBUTTONDOWN, MK_LBUTTON, cx + 40, cy);
    post(w, WM_MOUSEMOVE, MK_LBUTTON, cx, cy + 40);
    post(w, WM_LBUTTONUP, 0, cx - 40, cy);
    pump();
    EXPECT_CALLS({{"record", 1, 11, 0}, {"initial", 1, 11, 0}, {"continuous", 1, 11, 180}, {"record", 1, 11, 180}, {"notify", 1, 11, 180}});
    EXPECT_EQ(270, g->value) << "the release point is taken once more, without a notification";
}

// ---- Gauge ------------------------------------------------------------------------

TEST_F(Values, GaugeFillFollowsTheValue)
{
    Gadget *h = make(PN_GAUGE, 11, 10, 10, 209, 39, 0, 200);
    fk_ext<GaugeExt>(h)->orientation = 1;
    Gadget *v = make(PN_GAUGE, 12, 230, 10, 259, 209, 0, 200);
    h->on_colour = v->on_colour = PN_BLUE;
    h->off_colour = v->off_colour = PN_WHITE;
    PNgc_SetGaugeTextDisplay(f, 11, 0);
    PNgc_SetGaugeTextDisplay(f, 12, 0);
    show();
    COLORREF blue = fk_translate_color(PN_BLUE), white = fk_translate_color(PN_WHITE);
    struct Row {
        double value;
        int fill;   // pixels of the bar's 194 (horizontal, inset 3) that are filled
    } rows[] = {{0, 0}, {50, 48}, {100, 97}, {200, 197}};
    for (const Row &r : rows) {
        PNg_set_value(f, 11, r.value);
        PNg_set_value(f, 12, r.value);
        pump();
        Capture ch = capture_client(h->window), cv = capture_client(v->window);
        ASSERT_FALSE(ch.empty());
        if (r.fill > 3) {
            EXPECT_EQ(blue, ch.at(r.fill - 1, 15)) << "last filled column at " << r.value;
        }
        EXPECT_EQ(r.value == 200 ? blue : white, ch.at(r.fill + 1 > 196 ? 196 : r.fill + 1 < 4 ? 4 : r.fill + 1, 15)) << r.value;
        // Vertical: filled from the bottom up.
        EXPECT_EQ(r.value > 0 ? blue : white, cv.at(15, 196)) << "bottom at " << r.value;
        EXPECT_EQ(r.value == 200 ? blue : white, cv.at(15, 4)) << "top at " << r.value;
    }
    struct Set {
        double set, want;
    } sets[] = {{-5, 0}, {250, 200}, {NaN, 0}, {Inf, 200}};
    for (const Set &s : sets) {
        PNg_set_value(f, 11, s.set);
        EXPECT_EQ(s.want, h->value) << s.set;
    }
    // A high value of 0: nothing filled, no division by zero.
    PNg_set_high_value(f, 11, 0);
    PNgc_SetGaugeTextDisplay(f, 11, 1);
    PNg_set_value(f, 11, 5);
    pump();
    EXPECT_EQ(white, capture_client(h->window).at(100, 5));
    int flag = -1;
    EXPECT_EQ(PN_SUCCESS, PNgc_GetGaugeTextDisplay(f, 11, &flag));
    EXPECT_EQ(1, flag);
    add(f, PN_SLIDER, 13, 10, 250, 100, 270);
    EXPECT_EQ(PN_WRONG_GADGET_TYPE, PNgc_SetGaugeTextDisplay(f, 13, 1));
    EXPECT_EQ(PN_NO_SUCH_GADGET, PNgc_SetGaugeTextDisplay(f, 99, 1));
    EXPECT_EQ(PN_SUCCESS, PNgc_GetGaugeTextDisplay(f, 13, &flag));
    EXPECT_EQ(0, flag) << "another type reads as no text";
}

TEST_F(Values, GaugeTextIsThePercentageInThreePlaces)
{
    Gadget *g = make(PN_GAUGE, 11, 10, 10, 209, 39, 0, 200);
    struct Row {
        double value;
        const char *text;
    } rows[] = {{50, " 25%"}, {0, "  0%"}, {200, "100%"}, {199.9, " 99%"}, {1, "  0%"}};
    for (const Row &r : rows) {
        PNg_set_value(f, 11, r.value);
        char text[32];
        gauge_text(g, text, sizeof text);
        EXPECT_STREQ(r.text, text) << r.value;
    }
    PNgc_SetGaugeTextDisplay(f, 11, 0);
    char text[32];
    gauge_text(g, text, sizeof text);
    EXPECT_STREQ("", text);
}

// ---- Scroll bar -------------------------------------------------------------------------

class ScrollBars : public Values {
protected:
    Gadget *bar = nullptr;
    // A vertical bar 0..100, 20 wide and 200 long, view 0.2.
    void make_bar(int orientation = 0)
    {
        if (orientation)
            bar = make(PN_SCROLL, 11, 10, 10, 209, 29, 0, 100);
        else
            bar = make(PN_SCROLL, 11, 10, 10, 29, 209, 0, 100);
        fk_ext<ScrollExt>(bar)->orientation = (uint8_t)orientation;
        PNscrl_set_view(f, 11, 0.2);
        show();
    }
};

TEST_F(ScrollBars, ThumbFollowsTheValueAndStaysOnTheBar)
{
    make_bar();
    int aw, ah;
    RECT t;
    ASSERT_TRUE(scrl_layout(bar, &aw, &ah, &t));
    EXPECT_EQ(19, aw);
    EXPECT_EQ(19, ah) << "square arrows at the design size";
    int track = 199 - 2 * ah + 1;
    int len = (int)(0.2 * track);
    struct Row {
        double value;
        int top;
    } rows[] = {{0, ah}, {50, ah + (int)(50 * (track - len) / 100.0)}, {100, ah + track - len}};
    for (const Row &r : rows) {
        PNg_set_value(f, 11, r.value);
        ASSERT_TRUE(scrl_layout(bar, &aw, &ah, &t));
        EXPECT_EQ(r.top, t.top) << r.value;
        EXPECT_EQ(len, t.bottom - t.top);
    }
    // Views from outside: the thumb stays between the arrows.
    for (double view : {NaN, -1.0, 0.0, 1.0, 5.0, Inf}) {
        fk_ext<ScrollExt>(bar)->view = view;
        for (double value : {0.0, 100.0}) {
            bar->value = value;
            ASSERT_TRUE(scrl_layout(bar, &aw, &ah, &t));
            EXPECT_GE(t.top, ah) << view << " " << value;
            EXPECT_LE(t.bottom, 199 - ah + 1) << view << " " << value;
            EXPECT_GE(t.bottom - t.top, 8);
        }
        EXPECT_TRUE(std::isfinite(scrl_page(bar))) << view;
    }
    // A low above the high, or both the same: no thumb at all.
    fk_ext<ScrollExt>(bar)->v.low_value = 200;
    EXPECT_FALSE(scrl_layout(bar, &aw, &ah, &t));
}

TEST_F(ScrollBars, KeysPageAndJumpToTheEnds)
{
    make_bar();
    struct Row {
        UINT vk;
        double want;
    } rows[] = {{VK_NEXT, 25}, {VK_NEXT, 50}, {VK_END, 100}, {VK_DOWN, 100}, {VK_PRIOR, 75},
                {VK_UP, 74},   {VK_HOME, 0},  {VK_LEFT, 0},  {VK_RIGHT, 1}};
    for (const Row &r : rows) {
        key(bar->window, r.vk);
        pump();
        EXPECT_EQ(r.want, bar->value) << "key " << r.vk;
    }
    // Keys report as moving, with no final notification.
    EXPECT_CALLS({{"continuous", 1, 11, 25}, {"continuous", 1, 11, 50}, {"continuous", 1, 11, 100},
                  {"continuous", 1, 11, 75}, {"continuous", 1, 11, 74}, {"continuous", 1, 11, 0},
                  {"continuous", 1, 11, 1}});
}

TEST_F(ScrollBars, ArrowAndPageClicksThenTheNotification)
{
    make_bar();
    HWND w = bar->window;
    click(w, 10, 195);      // down arrow
    click(w, 10, 190 - 25); // the track below the thumb: one page
    click(w, 10, 5);        // up arrow
    click(w, 10, 20);       // the track above the thumb
    pump();
    EXPECT_CALLS({{"continuous", 1, 11, 1},  {"record", 1, 11, 1},  {"notify", 1, 11, 1},
                  {"continuous", 1, 11, 26}, {"record", 1, 11, 26}, {"notify", 1, 11, 26},
                  {"continuous", 1, 11, 25}, {"record", 1, 11, 25}, {"notify", 1, 11, 25},
                  {"continuous", 1, 11, 0},  {"record", 1, 11, 0},  {"notify", 1, 11, 0}});
    // PN_NO_NOTIFY keeps the moves and drops the final notification.
    bar->attributes |= PN_NO_NOTIFY;
    recorder.calls.clear();
    click(w, 10, 195);
    pump();
    EXPECT_CALLS({{"continuous", 1, 11, 1}});
}

TEST_F(ScrollBars, HeldArrowRepeatsOnTimerTicksAndPausesOffTheArrow)
{
    make_bar();
    HWND w = bar->window;
    button_down(true);
    post(w, WM_LBUTTONDOWN, MK_LBUTTON, 10, 195);
    pump();
    EXPECT_EQ(1, bar->value) << "one step at the press";
    EXPECT_EQ(500, fk_ext<ScrollExt>(bar)->repeat_interval);
    post(w, WM_TIMER, 1, 0, 0);
    pump();
    EXPECT_EQ(2, bar->value);
    EXPECT_EQ(100, fk_ext<ScrollExt>(bar)->repeat_interval) << "then every 100 ms";
    post(w, WM_TIMER, 1, 0, 0);
    post(w, WM_TIMER, 1, 0, 0);
    pump();
    EXPECT_EQ(4, bar->value);
    post(w, WM_MOUSEMOVE, MK_LBUTTON, 10, 100); // off the arrow: paused
    post(w, WM_TIMER, 1, 0, 0);
    pump();
    EXPECT_EQ(4, bar->value);
    post(w, WM_MOUSEMOVE, MK_LBUTTON, 10, 195); // back on: resumed
    post(w, WM_TIMER, 1, 0, 0);
    pump();
    EXPECT_EQ(5, bar->value);
    post(w, WM_LBUTTONUP, 0, 10, 195);
    pump();
    button_down(false);
    post(w, WM_TIMER, 1, 0, 0); // a tick after the release: the button is up, nothing moves
    pump();
    EXPECT_EQ(5, bar->value);
    EXPECT_CALLS({{"continuous", 1, 11, 1}, {"continuous", 1, 11, 2}, {"continuous", 1, 11, 3},
                  {"continuous", 1, 11, 4}, {"continuous", 1, 11, 5}, {"record", 1, 11, 5},
                  {"notify", 1, 11, 5}});
}

TEST_F(ScrollBars, DraggingTheThumbAndLeavingTheBarRestoresTheValue)
{
    make_bar(1);
    PNg_set_value(f, 11, 40);
    pump();
    recorder.calls.clear();
    int aw, ah;
    RECT t;
    ASSERT_TRUE(scrl_layout(bar, &aw, &ah, &t));
    HWND w = bar->window;
    int grab = (t.left + t.right) / 2;
    post(w, WM_LBUTTONDOWN, MK_LBUTTON, grab, 10);
    post(w, WM_MOUSEMOVE, MK_LBUTTON, grab + 20, 10);
    post(w, WM_MOUSEMOVE, MK_LBUTTON, 199, 10);    // the bar's last pixel: the thumb stops at the end
    post(w, WM_MOUSEMOVE, MK_LBUTTON, grab + 20, 500); // off the bar: back to 40
    post(w, WM_LBUTTONUP, 0, grab + 20, 500);
    pump();
    ASSERT_EQ(5u, recorder.calls.size());
    EXPECT_EQ("continuous", recorder.calls[0].routine);
    EXPECT_GT(recorder.calls[0].value, 40);
    EXPECT_EQ(100, recorder.calls[1].value) << "the thumb at the far end is the high value";
    EXPECT_CALLS({{"continuous", 1, 11, ANY_VALUE}, {"continuous", 1, 11, 100}, {"continuous", 1, 11, 40},
                  {"record", 1, 11, 40}, {"notify", 1, 11, 40}});
}

TEST_F(ScrollBars, FocusedThumbBlinksOnItsTimerUntilTheFocusGoes)
{
    make_bar();
    HWND w = bar->window;
    click(w, 10, 195); // the press takes the focus
    pump();
    ASSERT_EQ(w, GetFocus());
    int aw, ah;
    RECT t;
    ASSERT_TRUE(scrl_layout(bar, &aw, &ah, &t));
    int x = (t.left + t.right) / 2, y = (t.top + t.bottom) / 2;
    COLORREF face = GetSysColor(COLOR_BTNFACE);
    auto darker = [](int c) { return c - (int)((255 - c) * 0.5); };
    COLORREF dark = RGB(darker(GetRValue(face)), darker(GetGValue(face)), darker(GetBValue(face)));
    struct Row {
        int blink;
        COLORREF colour;
    } rows[] = {{0, dark}, {1, face}, {0, dark}};
    for (const Row &r : rows) {
        post(w, WM_TIMER, 2, 0, 0);
        pump();
        EXPECT_EQ(r.blink, fk_ext<ScrollExt>(bar)->blink_state);
        EXPECT_EQ(r.colour, capture_client(w).at(x, y)) << "blink " << r.blink;
    }
    SetFocus(f->window);
    pump();
    EXPECT_EQ(1, fk_ext<ScrollExt>(bar)->blink_state) << "the thumb looks normal without the focus";
    EXPECT_EQ(face, capture_client(w).at(x, y));
}

TEST_F(ScrollBars, EmptyRangeIgnoresTheMouse)
{
    make_bar();
    PNg_set_low_value(f, 11, 0);
    PNg_set_high_value(f, 11, 0);
    click(bar->window, 10, 195);
    key(bar->window, VK_END);
    pump();
    EXPECT_CALLS({});
    EXPECT_EQ(0, bar->value);
}

// A companion scroll bar (negative label, the owner in its user pointer)
// with a stand-in owner: moving the bar tells the owner; the owner's
// scrolling moves the bar back.
struct StandInOwner {
    static std::vector<double> moves;
    static void moved(Gadget *owner, Gadget *control, double value)
    {
        (void)control;
        moves.push_back(value);
        owner->value = value;   // the owner's top row follows
    }
};
std::vector<double> StandInOwner::moves;

TEST_F(ScrollBars, CompanionBarScrollsItsOwnerAndFollowsIt)
{
    make_bar();
    add(f, PN_TEXT, 20, 40, 10, 200, 209);
    Gadget *owner = gadget(f, 20);
    bar->label = -11;
    bar->user_pointer = (intptr_t)owner;
    StandInOwner::moves.clear();
    ValOwnerHook fields = val_owner_hook;
    val_owner_hook.moved = StandInOwner::moved;
    click(bar->window, 10, 195);
    pump();
    EXPECT_EQ(std::vector<double>{1}, StandInOwner::moves);
    EXPECT_EQ(1, owner->value);
    EXPECT_EQ(20, fk_events.last.label) << "the last event names the owner";
    // Only the continuous routine: a companion gives no final notification.
    EXPECT_CALLS({{"continuous", 1, -11, 1}});
    // The owner scrolls to its row 30 of 100 rows, 20 shown.
    val_owner_set_view(bar, 0, 80, 0.2, 30);
    pump();
    int aw, ah;
    RECT t;
    ASSERT_TRUE(scrl_layout(bar, &aw, &ah, &t));
    int track = 199 - 2 * ah + 1, len = (int)(0.2 * track);
    EXPECT_EQ(ah + (int)(30 * (track - len) / 80.0), t.top);
    EXPECT_EQ(30, bar->value);
    val_owner_hook = fields;
    bar->label = 11;
}

// ---- Scroll bars and spins of fields ---------------------------------------------------

class FieldCompanions : public Values {
protected:
    Gadget *fg = nullptr;
    // A field of 40 rows, a handful shown, with the attributes asked for.
    FieldExt *field(int attr, int rows = 40)
    {
        add(f, PN_FIELD, 30, 10, 10, 150, 100);
        fg = gadget(f, 30);
        EXPECT_EQ(PN_SUCCESS, PNg_activate(f, 30));
        EXPECT_EQ(PN_SUCCESS, PNfld_set_attr(f, 30, 0, attr));
        EXPECT_EQ(PN_SUCCESS, PNfld_set_num_rows(f, 30, rows));
        return fk_ext<FieldExt>(fg);
    }
    // The thumb as painting lays it out; its top (or left) and length.
    static void thumb(Gadget *bar, int *start, int *length, int *arrow)
    {
        int aw, ah;
        RECT t;
        ASSERT_TRUE(scrl_layout(bar, &aw, &ah, &t));
        bool horizontal = fk_ext<ScrollExt>(bar)->orientation == 1;
        *start = horizontal ? t.left : t.top;
        *length = horizontal ? t.right - t.left : t.bottom - t.top;
        *arrow = horizontal ? aw : ah;
    }
};

TEST_F(FieldCompanions, VerticalBarFollowsTheTopRowAndMovesIt)
{
    FieldExt *fe = field(PN_FA_VSCROLL | PN_FA_SHOW_VSCROLL);
    show();
    Gadget *bar = fe->vscroll;
    ASSERT_NE(nullptr, bar);
    ASSERT_TRUE(bar->window && IsWindowVisible(bar->window));
    int shown = fe->visible_rows, most = 40 - shown;
    ASSERT_GT(shown, 1);
    ASSERT_LT(shown, 40);
    EXPECT_DOUBLE_EQ((double)shown / 40, fk_ext<ScrollExt>(bar)->view);
    // The field scrolls: the thumb's size is the view, its place the top row.
    int start, length, arrow;
    thumb(bar, &start, &length, &arrow);
    int track = (int)(bar->y_high - bar->y_low) - 2 * arrow + 1;
    int want_length = std::max(8, (int)((double)shown / 40 * track));
    EXPECT_EQ(want_length, length);
    struct Row {
        int row;    // made the top row by the field
    } rows[] = {{0}, {most / 2}, {most}};
    for (const Row &r : rows) {
        ASSERT_EQ(PN_SUCCESS, PNfld_set_active_row(f, 30, r.row, 0));
        EXPECT_EQ(r.row, fe->top_row);
        EXPECT_EQ(r.row, bar->value);
        thumb(bar, &start, &length, &arrow);
        EXPECT_EQ(arrow + (int)(r.row * (double)(track - length) / most), start) << "top row " << r.row;
    }
    // The bar moves the field: arrows a row, the track a page, the ends.
    ASSERT_EQ(PN_SUCCESS, PNfld_set_active_row(f, 30, 0, 0));
    pump();
    HWND w = bar->window;
    int H = (int)(bar->y_high - bar->y_low);
    click(w, 5, H - 2); // down arrow
    pump();
    EXPECT_EQ(1, fe->top_row);
    // A page is view x range / (1 - view): exactly the rows shown.
    click(w, 5, H - arrow - 3); // the track below the thumb
    pump();
    EXPECT_EQ(std::min(most, 1 + shown), fe->top_row) << "a page further";
    key(w, VK_END);
    pump();
    EXPECT_EQ(most, fe->top_row);
    key(w, VK_HOME);
    pump();
    EXPECT_EQ(0, fe->top_row);
    // Dragging the thumb to the bar's far end shows the last rows.
    thumb(bar, &start, &length, &arrow);
    post(w, WM_LBUTTONDOWN, MK_LBUTTON, 5, start + 2);
    post(w, WM_MOUSEMOVE, MK_LBUTTON, 5, H);
    post(w, WM_LBUTTONUP, 0, 5, H);
    pump();
    EXPECT_EQ(most, fe->top_row);
    // A companion tells the application nothing, unless the field asks for
    // scroll notifications: then the field notifies -3 with its own label.
    EXPECT_CALLS({});
    PNg_set_attr(f, 30, (int)(fg->attributes | PN_SCROLL_NOTIFY));
    click(w, 5, 2); // up arrow
    pump();
    EXPECT_EQ(most - 1, fe->top_row);
    EXPECT_CALLS({{"record", 1, 30, -3}, {"notify", 1, 30, -3}});
    EXPECT_EQ(30, fk_events.last.label) << "the bar's events name the field";
}

TEST_F(FieldCompanions, HorizontalBarMovesTheColumnOffset)
{
    FieldExt *fe = field(PN_FA_HSCROLL | PN_FA_SHOW_HSCROLL, 3);
    ASSERT_EQ(PN_SUCCESS, PNfld_set_text(f, 30, 1, 0, "a row much longer than the field is wide, so that it scrolls", 0));
    show();
    Gadget *bar = fe->hscroll;
    ASSERT_NE(nullptr, bar);
    ASSERT_GT(fe->column_offset_limit, 2);
    EXPECT_EQ(fe->column_offset_limit, fk_ext<ScrollExt>(bar)->v.high_value);
    HWND w = bar->window;
    int W = (int)(bar->x_high - bar->x_low);
    click(w, W - 2, 5); // right arrow
    pump();
    EXPECT_EQ(1, fe->column_offset);
    key(w, VK_END);
    pump();
    EXPECT_EQ(fe->column_offset_limit, fe->column_offset);
    click(w, 2, 5); // left arrow
    pump();
    EXPECT_EQ(fe->column_offset_limit - 1, fe->column_offset);
    EXPECT_CALLS({});
}

// A window that stands for the field's own, recording what reaches it.
std::vector<UINT> partner_messages;
LRESULT CALLBACK partner_proc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    if (m == 0x1000)
        partner_messages.push_back(m + (UINT)wp + (UINT)lp);
    return DefWindowProcA(w, m, wp, lp);
}

TEST_F(FieldCompanions, SpinOfSpinRowsTellsItsFieldAndNotTheApplication)
{
    FieldExt *fe = field(PN_FA_SPIN_ROWS, 4);
    Gadget *spin = fe->spin;
    ASSERT_NE(nullptr, spin);
    EXPECT_EQ(3, fk_ext<SpinExt>(spin)->v.high_value);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = partner_proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "ValuesPartner";
    RegisterClassA(&wc);
    show();
    fg->window = CreateWindowExA(0, "ValuesPartner", "", WS_CHILD, 0, 0, 10, 10, f->window, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    partner_messages.clear();
    ASSERT_TRUE(spin->window && IsWindowVisible(spin->window));
    HWND w = spin->window;
    button_down(true);
    post(w, WM_LBUTTONDOWN, MK_LBUTTON, 5, 2); // upper half: the next row
    post(w, WM_TIMER, 1, 0, 0);
    post(w, WM_TIMER, 1, 0, 0);
    post(w, WM_TIMER, 1, 0, 0); // past the last row: wraps to the first
    post(w, WM_LBUTTONUP, 0, 5, 2);
    pump();
    button_down(false);
    EXPECT_EQ(0, spin->value);
    EXPECT_EQ((std::vector<UINT>{0x1000, 0x1000, 0x1000, 0x1000}), partner_messages) << "once a step, wParam and lParam 0";
    EXPECT_CALLS({});
    // A field without a window of its own is told directly: the spin's
    // value becomes its active and top row, and it notifies with that row.
    DestroyWindow(fg->window);
    fg->window = nullptr;
    post(w, WM_LBUTTONDOWN, MK_LBUTTON, 5, 2);
    post(w, WM_LBUTTONUP, 0, 5, 2);
    RECT c;
    GetClientRect(w, &c);
    int lower = c.bottom - 3;
    post(w, WM_LBUTTONDOWN, MK_LBUTTON, 5, lower); // lower half: back, and past the first row to the last
    post(w, WM_LBUTTONUP, 0, 5, lower);
    post(w, WM_LBUTTONDOWN, MK_LBUTTON, 5, lower);
    post(w, WM_LBUTTONUP, 0, 5, lower);
    pump();
    EXPECT_EQ(3, fe->active_row);
    EXPECT_EQ(3, fe->top_row);
    EXPECT_CALLS({{"record", 1, 30, 1}, {"notify", 1, 30, 1}, {"record", 1, 30, 0}, {"notify", 1, 30, 0},
                  {"record", 1, 30, 3}, {"notify", 1, 30, 3}});
    fg->attributes |= PN_NO_NOTIFY;
    recorder.calls.clear();
    post(w, WM_LBUTTONDOWN, MK_LBUTTON, 5, 2);
    post(w, WM_LBUTTONUP, 0, 5, 2);
    pump();
    EXPECT_EQ(0, fe->active_row);
    EXPECT_CALLS({});
}

// ---- Spin ----------------------------------------------------------------------------

TEST_F(Values, SpinStepsRepeatsAndWraps)
{
    Gadget *g = make(PN_SPIN, 11, 10, 10, 29, 49, 0, 5);
    show();
    HWND w = g->window;
    button_down(true);
    post(w, WM_LBUTTONDOWN, MK_LBUTTON, 10, 5); // upper half
    for (int i = 0; i < 5; i++)
        post(w, WM_TIMER, 1, 0, 0);
    pump();
    EXPECT_EQ(0, g->value) << "0 .. 5 stepped six times wraps to the low value";
    EXPECT_EQ(100, fk_ext<SpinExt>(g)->repeat_interval);
    post(w, WM_LBUTTONUP, 0, 10, 5);
    pump();
    std::vector<Expected> want;
    for (double v : {1, 2, 3, 4, 5, 0}) {
        want.push_back({"record", 1, 11, v});
        want.push_back({"notify", 1, 11, v});
    }
    EXPECT_CALLS(want);
    // Without wrap it stops at both ends.
    PNsc_SetSpinWrap(f, 11, 0);
    int wrap = -1;
    PNsc_GetSpinWrap(f, 11, &wrap);
    EXPECT_EQ(0, wrap);
    recorder.calls.clear();
    post(w, WM_LBUTTONDOWN, MK_LBUTTON, 10, 35); // lower half at 0
    post(w, WM_TIMER, 1, 0, 0);
    post(w, WM_LBUTTONUP, 0, 10, 35);
    pump();
    EXPECT_EQ(0, g->value);
    EXPECT_CALLS({});
    PNg_set_value(f, 11, 5);
    recorder.calls.clear();
    post(w, WM_LBUTTONDOWN, MK_LBUTTON, 10, 5);
    post(w, WM_LBUTTONUP, 0, 10, 5);
    pump();
    EXPECT_EQ(5, g->value);
    EXPECT_CALLS({});
    // With wrap the lower half at the low end goes to the high end.
    PNsc_SetSpinWrap(f, 11, 1);
    PNg_set_value(f, 11, 0);
    recorder.calls.clear();
    post(w, WM_LBUTTONDOWN, MK_LBUTTON, 10, 35);
    post(w, WM_LBUTTONUP, 0, 10, 35);
    pump();
    EXPECT_EQ(5, g->value);
    // Values from the API: below 0 is 0 (not the low value), above the high is the high.
    PNg_set_low_value(f, 11, 2);
    for (double v : {-3.0, NaN}) {
        PNg_set_value(f, 11, v);
        EXPECT_EQ(0, g->value) << v;
    }
    PNg_set_value(f, 11, 99);
    EXPECT_EQ(5, g->value);
    // Another type keeps its data.
    add(f, PN_GAUGE, 12, 100, 100, 150, 120);
    int before = fk_ext<GaugeExt>(gadget(f, 12))->text_display;
    EXPECT_EQ(PN_SUCCESS, PNsc_SetSpinWrap(f, 12, 0));
    EXPECT_EQ(before, fk_ext<GaugeExt>(gadget(f, 12))->text_display);
}

// ---- Moving and activating --------------------------------------------------------------

TEST_F(Values, WindowsStayOnTheirGadgetsThroughMovesAndActivation)
{
    struct Row {
        int type, label, xl, yl, xh, yh;
    } rows[] = {
        {PN_SLIDER, 11, 10, 10, 209, 39}, {PN_DIAL, 12, 220, 10, 320, 110}, {PN_GAUGE, 13, 10, 50, 209, 79},
        {PN_SCROLL, 14, 10, 90, 209, 106}, {PN_SPIN, 15, 330, 10, 349, 49},
    };
    for (const Row &r : rows)
        make(r.type, r.label, r.xl, r.yl, r.xh, r.yh, 0, 10);
    fk_ext<GaugeExt>(gadget(f, 13))->orientation = 1;
    show();
    for (const Row &r : rows) {
        Gadget *g = gadget(f, r.label);
        ASSERT_TRUE(g->window && IsWindowVisible(g->window)) << r.label;
        ASSERT_EQ(PN_SUCCESS, PNg_set_location(f, r.label, r.xl + 15, r.yl + 20));
        ASSERT_EQ(PN_SUCCESS, PNg_activate(f, r.label));
        pump();
        EXPECT_EQ(r.xl + 15, g->x_low) << r.label;
        EXPECT_EQ(r.yl + 20, g->y_low) << r.label;
        EXPECT_EQ(r.xh - r.xl, g->x_high - g->x_low) << r.label << ": the size stays";
        EXPECT_EQ(r.yh - r.yl, g->y_high - g->y_low) << r.label;
        RECT w;
        GetWindowRect(g->window, &w);
        MapWindowPoints(HWND_DESKTOP, f->window, (POINT *)&w, 2);
        EXPECT_EQ(r.xl + 15, w.left) << r.label;
        EXPECT_EQ(r.yl + 20, w.top) << r.label;
        EXPECT_TRUE(IsWindowVisible(g->window)) << r.label;
    }
    // A gauge's font comes from its size: half the height of a horizontal one.
    EXPECT_EQ(14, gadget(f, 13)->point_size);
    EXPECT_NE(nullptr, gadget(f, 13)->font);
}

// ---- Routines that delete ------------------------------------------------------------

// A routine that deletes the gadget it is told about, or the whole form.
bool delete_form = false;
int deletions = 0;
void deleting_routine(int, int label, double, Form *form)
{
    deletions++;
    if (delete_form)
        PNf_delete(form);
    else
        PNg_delete(form, label);
}

TEST_F(Values, RoutinesThatDeleteTheGadgetOrTheFormAreSurvived)
{
    struct Row {
        const char *what;
        int type;
        bool continuous; // the continuous routine deletes (else the notification routine)
        bool form;       // the whole form goes
    } rows[] = {
        {"slider, moving", PN_SLIDER, true, false},  {"slider, released", PN_SLIDER, false, true},
        {"dial, moving", PN_DIAL, true, true},       {"dial, released", PN_DIAL, false, false},
        {"scroll bar, moving", PN_SCROLL, true, false}, {"scroll bar, released", PN_SCROLL, false, true},
        {"spin, stepped", PN_SPIN, false, false},    {"spin, form goes", PN_SPIN, false, true},
    };
    for (const Row &r : rows) {
        Form *form = new_form(2, 100, 100, 300, 200);
        add(form, r.type, 11, 10, 10, r.type == PN_SLIDER || r.type == PN_SCROLL ? 209 : 109,
            r.type == PN_SCROLL ? 26 : r.type == PN_SLIDER ? 39 : 109);
        if (r.type == PN_DIAL)
            PNdial_set_range(form, 11, 360);
        else
            PNg_set_high_value(form, 11, 100);
        if (r.type == PN_SCROLL) {
            fk_ext<ScrollExt>(gadget(form, 11))->orientation = 1;
            PNscrl_set_view(form, 11, 0.2);
        }
        if (r.continuous)
            PNg_set_continuous_routine(form, 11, deleting_routine);
        else
            PNf_set_notification_routine(form, deleting_routine);
        delete_form = r.form;
        deletions = 0;
        ASSERT_EQ(PN_SUCCESS, PNf_display(form));
        pump();
        HWND w = gadget(form, 11)->window;
        ASSERT_TRUE(w) << r.what;
        button_down(true);
        int x = r.type == PN_SCROLL ? 205 : 60, y = r.type == PN_SCROLL ? 8 : 30;
        post(w, WM_LBUTTONDOWN, MK_LBUTTON, x, y);
        post(w, WM_MOUSEMOVE, MK_LBUTTON, x - 5, y + 5);
        post(w, WM_TIMER, 1, 0, 0);
        post(w, WM_LBUTTONUP, 0, x - 5, y + 5);
        pump();
        button_down(false);
        EXPECT_EQ(1, deletions) << r.what;
        if (r.form) {
            EXPECT_EQ(PN_INVALID_FORM, PNg_delete(form, 11)) << r.what;
        } else {
            EXPECT_EQ(nullptr, gadget(form, 11)) << r.what;
            PNf_delete(form);
        }
        recorder.calls.clear();
    }
}

// ---- Pixels and the picture ---------------------------------------------------------

// Every child window's capture put at its place on one picture.
Capture compose(Form *f)
{
    Capture all = capture_client(f->window);
    for (HWND c = GetWindow(f->window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (!IsWindowVisible(c))
            continue;
        RECT r;
        GetWindowRect(c, &r);
        MapWindowPoints(HWND_DESKTOP, f->window, (POINT *)&r, 2);
        Capture part = capture_client(c);
        for (int y = 0; y < part.height; y++)
            for (int x = 0; x < part.width; x++)
                if (all.inside(r.left + x, r.top + y))
                    all.pixels[(size_t)(r.top + y) * all.width + r.left + x] = part.pixels[(size_t)y * part.width + x];
    }
    return all;
}

TEST_F(Values, KnobAndPointerPixelsFollowTheValue)
{
    Gadget *sl = make(PN_SLIDER, 11, 10, 10, 209, 39, 0, 10);
    fk_ext<SliderExt>(sl)->orientation = 1;
    Gadget *d = make(PN_DIAL, 12, 230, 10, 350, 130, 0, 360);
    PNdial_set_zero_location(f, 12, 90);
    show();
    COLORREF face = GetSysColor(COLOR_BTNFACE), shadow = GetSysColor(COLOR_BTNSHADOW);
    COLORREF pointer = GetSysColor(COLOR_WINDOWTEXT);
    int cx, cy, radius, tick;
    dial_geometry(d, &cx, &cy, &radius, &tick);
    int half = radius / 2;
    struct Row {
        double value;
        int px, py; // the dial's pointer half-way out, from the centre (clockwise from the top)
    } rows[] = {{0, 0, -half}, {90, half, 0}, {180, 0, half}, {270, -half, 0}};
    for (const Row &r : rows) {
        PNg_set_value(f, 11, r.value / 36);
        PNg_set_value(f, 12, r.value);
        pump();
        Capture cs = capture_client(sl->window), cd = capture_client(d->window);
        ASSERT_FALSE(cs.empty());
        RECT k;
        sld_knob_rect(sl, &k);
        int groove = fk_ext<SliderExt>(sl)->groove_offset + 1;
        // The groove shows on whichever side of the knob has room.
        int beside = k.left > 40 ? k.left - 10 : k.right + 10;
        EXPECT_EQ("", check_colours(cs, {{"knob face", k.left + 4, 4, face},
                                         {"groove beside the knob", beside, groove, shadow}}))
            << "slider at " << r.value / 36;
        EXPECT_EQ("", check_colours(cd, {{"pointer half-way out", cx + r.px, cy + r.py, pointer},
                                         {"face opposite the pointer", cx - r.px, cy - r.py, face}}))
            << "dial at " << r.value;
    }
}

TEST_F(Values, KnobPointerAndFillAtNamedPointsAndAPictureOfEveryVariant)
{
    Gadget *sh = make(PN_SLIDER, 11, 10, 10, 199, 39, 0, 10);
    fk_ext<SliderExt>(sh)->orientation = 1;
    PNg_set_display(f, 11, 0x7);
    make(PN_SLIDER, 12, 10, 50, 199, 79, 0, 10);
    fk_ext<SliderExt>(gadget(f, 12))->orientation = 1;
    PNg_set_display(f, 12, 0x7 | SLD_REVERSED);
    make(PN_SLIDER, 13, 210, 10, 249, 199, 0, 10);
    PNg_set_display(f, 13, 0x5);
    Gadget *d = make(PN_DIAL, 14, 260, 10, 380, 130, 0, 360);
    PNdial_set_zero_location(f, 14, 90);
    PNg_set_minor_increments(f, 14, 8);
    PNg_set_display(f, 14, 0x6);
    Gadget *gh = make(PN_GAUGE, 15, 10, 90, 199, 114, 0, 200);
    fk_ext<GaugeExt>(gh)->orientation = 1;
    make(PN_GAUGE, 16, 390, 10, 414, 199, 0, 200);
    make(PN_SCROLL, 17, 10, 125, 199, 141, 0, 100);
    fk_ext<ScrollExt>(gadget(f, 17))->orientation = 1;
    make(PN_SCROLL, 18, 260, 140, 276, 290, 0, 100);
    make(PN_SCROLL, 19, 290, 140, 306, 290, 0, 0); // empty range: inactive arrows
    make(PN_SPIN, 20, 320, 140, 339, 179, 0, 9);
    make(PN_SPIN, 21, 320, 190, 359, 209, 0, 9);
    fk_ext<SpinExt>(gadget(f, 21))->orientation = 1;
    Gadget *off = make(PN_SLIDER, 22, 10, 150, 199, 179, 0, 10);
    fk_ext<SliderExt>(off)->orientation = 1;
    off->attributes |= PN_NOT_ENABLED;
    PNscrl_set_view(f, 17, 0.3);
    PNscrl_set_view(f, 18, 0.1);
    for (int label : {15, 16}) {
        gadget(f, label)->on_colour = PN_BLUE;
        gadget(f, label)->off_colour = PN_WHITE;
    }
    for (int label : {11, 12, 13, 14, 22}) {
        gadget(f, label)->on_colour = PN_BLACK;
        gadget(f, label)->off_colour = PN_BLUE;
        ASSERT_EQ(PN_SUCCESS, PNg_set_font(f, label, "swiss742", 10));
    }
    show();
    PNg_set_value(f, 11, 3);
    PNg_set_value(f, 12, 3);
    PNg_set_value(f, 13, 7);
    PNg_set_value(f, 14, 90);
    PNg_set_value(f, 15, 150);
    PNg_set_value(f, 16, 50);
    PNg_set_value(f, 17, 50);
    PNg_set_value(f, 18, 80);
    PNg_set_value(f, 22, 5);
    pump();
    Capture c = compose(f);
    ASSERT_FALSE(c.empty());
    COLORREF face = GetSysColor(COLOR_BTNFACE), shadow = GetSysColor(COLOR_BTNSHADOW);
    RECT k;
    sld_knob_rect(sh, &k);
    int cx, cy, radius, tick;
    dial_geometry(d, &cx, &cy, &radius, &tick);
    // The dial points clockwise 90 degrees from the top: to the right.
    EXPECT_EQ("", check_colours(c, {
        {"knob edge of the horizontal slider", 10 + k.left + 3, 10 + 3, face},
        {"groove beside the knob", 10 + k.right + 10, 10 + fk_ext<SliderExt>(sh)->groove_offset + 1, shadow},
        {"dial pointer half-way out", 260 + cx + radius / 2, 10 + cy, GetSysColor(COLOR_WINDOWTEXT)},
        {"dial face opposite the pointer", 260 + cx - radius / 2, 10 + cy, face},
        {"gauge filled at 70 %", 10 + 130, 90 + 5, fk_translate_color(PN_BLUE)},
        {"gauge empty at 80 %", 10 + 160, 90 + 5, fk_translate_color(PN_WHITE)},
        {"vertical gauge filled near the bottom", 390 + 12, 10 + 180, fk_translate_color(PN_BLUE)},
        {"vertical gauge empty near the top", 390 + 12, 10 + 30, fk_translate_color(PN_WHITE)},
    }));
    // Scroll bar thumbs and spin arrows.
    int aw, ah;
    RECT t17, t18;
    ASSERT_TRUE(scrl_layout(gadget(f, 17), &aw, &ah, &t17));
    ASSERT_TRUE(scrl_layout(gadget(f, 18), &aw, &ah, &t18));
    COLORREF arrow = GetSysColor(COLOR_BTNTEXT);
    EXPECT_EQ("", check_colours(c, {
        {"horizontal thumb at 50", 10 + (t17.left + t17.right) / 2, 125 + (t17.top + t17.bottom) / 2, face},
        {"vertical thumb at 80", 260 + (t18.left + t18.right) / 2, 140 + (t18.top + t18.bottom) / 2, face},
        {"track beside the vertical thumb", 260 + 8, 140 + t18.top - 10, GetSysColor(COLOR_SCROLLBAR)},
        {"spin's up arrow", 320 + 10, 140 + 10, arrow},
        {"spin's down arrow", 320 + 10, 140 + 30, arrow},
        {"side-by-side spin's left arrow", 320 + 10, 190 + 10, arrow},
        {"side-by-side spin's right arrow", 320 + 30, 190 + 10, arrow},
    }));
    // An active arrow shows its glyph; an empty range's arrows are inactive.
    EXPECT_LT(0, c.count({260 + 2, 140 + 2, 260 + 14, 140 + 14}, arrow)) << "up arrow of a bar with a range";
    EXPECT_EQ(0, c.count({290 + 2, 140 + 2, 290 + 14, 140 + 14}, arrow)) << "up arrow of an empty range";
    // The end labels and the value on the knob are written (their shapes
    // depend on the font: only their presence is checked).
    SliderExt *s = fk_ext<SliderExt>(sh);
    EXPECT_LT(0, c.count({10, 10, 10 + s->low_area, 40}, fk_translate_color(PN_BLACK))) << "low-end label";
    EXPECT_LT(0, c.count({10 + k.left, 10, 10 + k.right, 40}, fk_translate_color(PN_BLUE))) << "value on the knob";
    keep_picture(c, "forms_values", "picture of the value gadgets");
}

} // namespace
