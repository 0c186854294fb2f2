// button_look_test.cpp - the pictures of buttons, toggles and checklists as
// pixels at named points: off and on faces, the default button's heavy
// frame, the focus and disabled looks, knobs of wide and narrow toggles,
// square and round check boxes, symbol faces; and a PNG of a form holding
// every variant for a person to look at.  Text pixels depend on the fonts:
// they are only counted, never compared point by point.
#include "harness.h"

#include <cstdio>

#include "../forms/form_builder.h"
#include "../forms/reader_fixtures.h"
#include "../../forms/controls/ctl_press.h"

namespace {

// Builds gadgets on a fresh form, displays it, copies windows into Capture objects and checks the
// pixels against colours taken from the same library calls or from the system. The fixture's
// helpers make the gadgets and write look and value straight into the records, so the tests set
// everything up first and then display. The capture helper runs the message loop before it copies,
// so pending paints are in the picture. Positions are client coordinates of the gadget's own
// window, except in the last test, which captures the whole form. Geometry is checked at points,
// captions and symbols by counting a colour.
const COLORREF kFrame = GetSysColor(COLOR_WINDOWFRAME);

class Look : public GuiTest {
protected:
    // Made anew in SetUp for each test; text_gadget, symbol_gadget and of all work on this form.
    Form *f = nullptr;
    // Path of the symbol file that SetUp writes; symbol_gadget hands it to the library, so it must
    // be filled before that is called.
    std::string symbols;
    void SetUp() override
    {
        GuiTest::SetUp();
        f = new_form(1, 40, 40, 560, 330);
        PNf_set_color(f, PN_WHITE);
        // Symbol 1: an arrow head 7 wide; symbol 2: a filled square.
        SymbolFile file;
        // The # cells per row are 1, 3, 5, 7, 5, 3 and 1, together 25; the symbol tests expect
        // exactly that many coloured pixels.
        file.symbols.push_back({1, {"#......", "###....", "#####..", "#######", "#####..", "###....", "#......"}});
        // 6 rows of 6 make 36 cells. The total has to differ from the arrow's 25, because the
        // tests tell by the count alone which symbol was drawn.
        file.symbols.push_back({2, {"######", "######", "######", "######", "######", "######"}});
        symbols = write_temp_file(file.write(), "faces.sym");
    }
    // Takes a position and a size and turns them into inclusive corners: x = 10 and w = 81 give
    // 10..90. The displayed window is x high - x low wide, so w = 81 makes a client 80 wide and h
    // = 25 one 24 high.
    Gadget *text_gadget(int type, int label, int x, int y, int w, int h, const char *text, double value = 0)
    {
        add(f, type, label, x, y, x + w - 1, y + h - 1);
        Gadget *g = gadget(f, label);
        g->attributes |= PN_TEXT_GADGET;
        // Copied here, so a bit that a test adds to the returned gadget later, such as
        // PN_NOT_ENABLED, is in attributes but not in the defaults.
        g->default_attributes = g->attributes;
        g->off_colour = PN_BLACK;
        g->on_colour = PN_BLUE;
        g->point_size = 10;
        PNg_set_text(f, label, text);
        // Written into the record without a setter, so the gadget has to be displayed afterwards
        // for the picture to show it.
        g->value = value;
        return g;
    }
    // The counterpart of text_gadget for symbol faces: same corner arithmetic, but no
    // PN_TEXT_GADGET bit, and red instead of blue as the on colour. off and on are symbol numbers
    // in the file written by SetUp.
    Gadget *symbol_gadget(int type, int label, int x, int y, int w, int h, int off, int on, double value = 0)
    {
        add(f, type, label, x, y, x + w - 1, y + h - 1);
        Gadget *g = gadget(f, label);
        g->off_colour = PN_BLACK;
        g->on_colour = PN_RED;
        // At scale 1 a symbol cell is one pixel, which lets the tests compare pixel counts with
        // cell counts.
        g->symbol_x_scale = g->symbol_y_scale = 1.0;
        PNg_set_off_symbol_index(f, label, off);
        PNg_set_on_symbol_index(f, label, on);
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_EQ(PN_SUCCESS, PNg_set_symbol_file(f, label, symbols.c_str()));
        g->value = value;
        return g;
    }
    // Pumps before every copy: changes of focus, size or state made by the test may still have
    // paint messages waiting, and without the pump the old look would be captured.
    Capture of(int label)
    {
        pump();
        return capture_client(gadget(f, label)->window);
    }
    int count(const Capture &c, COLORREF colour) { return c.count({0, 0, c.width, c.height}, colour); }
};

// Bevels of a button 80 x 24 (client 0..79 x 0..23), frame kind 5 or 6.
TEST_F(Look, ButtonFacesFramesAndBands)
{
    text_gadget(PN_BUTTON, 11, 10, 10, 81, 25, "Off");
    text_gadget(PN_BUTTON, 12, 110, 10, 81, 25, "On", 1);
    text_gadget(PN_BUTTON, 13, 210, 10, 81, 25, "Default");
    // The helper returns the gadget, so the bit is added after its defaults were copied and before
    // the form is displayed.
    text_gadget(PN_BUTTON, 14, 310, 10, 81, 25, "Off", 0)->attributes |= PN_NOT_ENABLED;
    ASSERT_EQ(PN_SUCCESS, PNf_SetDefaultButton(f, 13));
    ASSERT_EQ(PN_SUCCESS, PNf_display(f));
    CtlColours c;
    HDC dc = GetDC(nullptr);
    // The colours of gadget 11 serve for all four buttons, since text_gadget gives them the same
    // off and on colours. The screen's device context is needed only for this call and is released
    // straight after it.
    ctl_colours(dc, gadget(f, 11), &c);
    ReleaseDC(nullptr, dc);
    Capture off = of(11), on = of(12), def = of(13), disabled = of(14);
    ASSERT_FALSE(off.empty());
    EXPECT_EQ(80, off.width);
    EXPECT_EQ(24, off.height);
    // check_colours gives an empty string when every point matches. The client ends at column 79
    // and row 23, so the frame is at the edge and the bands start one pixel inside, at row 22 and
    // column 78.
    EXPECT_EQ("", check_colours(off, {{"corner left out of the frame", 0, 0, c.face},
                                      {"frame", 0, 10, kFrame},
                                      {"frame bottom", 40, 23, kFrame},
                                      {"top band", 40, 1, c.highlight},
                                      {"top band, second row", 40, 2, c.highlight},
                                      {"left band", 1, 12, c.highlight},
                                      {"bottom band", 40, 22, c.shadow},
                                      {"right band", 78, 12, c.shadow},
                                      {"no second frame", 1, 1, c.highlight},
                                      {"face", 5, 5, c.face}}));
    // When pressed, light and dark change sides and the bands shrink to one row: row 3 is already
    // face at the top and row 21 at the bottom.
    EXPECT_EQ("", check_colours(on, {{"top band in shadow", 40, 1, c.shadow},
                                     {"below it the face", 40, 3, c.face},
                                     {"bottom band in highlight", 40, 22, c.highlight},
                                     {"one row only", 40, 21, c.face}}));
    // The second frame takes the pixel where the bands began, so they move in by one: the left
    // highlight is found at column 2 and the bottom shadow at row 21.
    EXPECT_EQ("", check_colours(def, {{"outer frame", 0, 10, kFrame},
                                      {"second frame", 1, 10, kFrame},
                                      {"second frame's corner", 1, 1, kFrame},
                                      {"bands inside it", 2, 12, c.highlight},
                                      {"bottom band", 40, 21, c.shadow}}));
    EXPECT_LT(0, count(off, c.off)) << "the caption in the off colour";
    EXPECT_LT(0, count(on, c.on)) << "the caption in the on colour";
    // The whole client is counted, frame and bands included, so a zero needs those colours to
    // differ from the off colour as well.
    EXPECT_EQ(0, count(on, c.off));
    EXPECT_EQ(0, count(disabled, c.off)) << "a disabled caption is greyed";
    // A grey caption may be drawn in either colour. The shadow colour is also in the bands, so the
    // count from the enabled button of the same size is taken off, and what remains comes from the
    // caption.
    EXPECT_LT(0, count(disabled, GetSysColor(COLOR_GRAYTEXT)) + count(disabled, c.shadow) - count(off, c.shadow));
}

TEST_F(Look, AButtonWithTheFocusIsFramedAndHasAFocusRectangle)
{
    text_gadget(PN_BUTTON, 11, 10, 10, 81, 25, "Same");
    text_gadget(PN_BUTTON, 12, 110, 10, 81, 25, "Other");
    ASSERT_EQ(PN_SUCCESS, PNf_display(f));
    CtlColours c;
    HDC dc = GetDC(nullptr);
    ctl_colours(dc, gadget(f, 11), &c);
    ReleaseDC(nullptr, dc);
    Capture plain = of(11);
    EXPECT_NE(kFrame, plain.at(1, 10)) << "no heavy frame yet";
    // Starting the sequence at 11 gives it the focus, which also makes it the current default
    // button.
    PNg_start_seq(f, 11);
    Capture focused = of(11);
    EXPECT_EQ(kFrame, focused.at(1, 10)) << "the heavy frame of the current default button";
    // The form window takes the focus; the form has no default button of its
    // own, so 11 stays the current one: framed, without a focus rectangle.
    SetFocus(f->window);
    Capture framed = of(11);
    EXPECT_EQ(kFrame, framed.at(1, 10));
    // Both pictures have the heavy frame and the same caption, so the focus rectangle, which
    // covers some face pixels, is what makes the focused count smaller.
    EXPECT_LT(count(focused, c.face), count(framed, c.face)) << "the focus rectangle round the caption";
    // Another button takes the focus: the first loses its heavy frame.
    PNg_start_seq(f, 12);
    EXPECT_NE(kFrame, of(11).at(1, 10));
    EXPECT_EQ(kFrame, of(12).at(1, 10));
}

TEST_F(Look, ToggleKnobsByWidthAndState)
{
    text_gadget(PN_TOGGLE, 21, 10, 50, 101, 25, "Off", 0);
    text_gadget(PN_TOGGLE, 22, 120, 50, 101, 25, "Off", 1);
    text_gadget(PN_TOGGLE, 23, 230, 50, 61, 25, "Off", 0);     // narrower than 69
    // Gadget 22 has both texts, and its value is 1, so its picture shows the on text. It is set
    // before the display, so that the first paint has it.
    PNg_set_on_text(f, 22, "On");
    ASSERT_EQ(PN_SUCCESS, PNf_display(f));
    CtlColours c;
    HDC dc = GetDC(nullptr);
    ctl_colours(dc, gadget(f, 21), &c);
    ReleaseDC(nullptr, dc);
    Capture off = of(21), on = of(22), narrow = of(23);
    ASSERT_EQ(100, off.width);
    // The slot: a full frame, then a shadow band at the top left.
    EXPECT_EQ("", check_colours(off, {{"slot frame corner", 0, 0, kFrame},
                                      {"slot shadow", 50, 1, c.shadow},
                                      {"slot highlight", 50, 22, c.highlight},
                                      {"knob frame at the left", 4, 12, kFrame},
                                      {"knob band, 2 wide", 6, 12, c.highlight},
                                      {"knob's right band", 11, 12, c.shadow},
                                      {"knob's right frame", 12, 12, kFrame},
                                      {"knob width 9", 13, 12, c.face}}));
    // The mirror image: the knob covers columns 87 to 95, again 9 wide, and leaves 4 columns to
    // the right edge at 99, as many as the off knob leaves at the left.
    EXPECT_EQ("", check_colours(on, {{"knob frame at the right", 95, 12, kFrame},
                                     {"knob's left frame", 87, 12, kFrame},
                                     {"left side is face", 10, 12, c.face}}));
    EXPECT_LT(0, count(on, c.on)) << "the on text in the on colour";
    EXPECT_EQ(0, count(on, c.off));
    // On the narrow toggle the knob covers columns 4 to 9, which is 6 wide, and its highlight is
    // one column instead of two, so column 6 is already face.
    EXPECT_EQ("", check_colours(narrow, {{"knob frame", 4, 12, kFrame},
                                         {"one-pixel band", 5, 12, c.highlight},
                                         {"face inside", 6, 12, c.face},
                                         {"right band", 8, 12, c.shadow},
                                         {"knob width 6", 9, 12, kFrame}}));
}

TEST_F(Look, CheckBoxesSquareAndRound)
{
    text_gadget(PN_CHECKLIST, 31, 10, 100, 101, 21, "Off", 0);
    text_gadget(PN_CHECKLIST, 32, 120, 100, 101, 21, "On", 1);
    // The group needs no rectangle of its own. It must exist before members are added, and its
    // single-select setting is what turns the boxes of 33 and 34 round.
    add(f, PN_GROUP, 40, 0, 0, 0, 0);
    PNgrp_set_single_select_on(f, 40);
    text_gadget(PN_CHECKLIST, 33, 230, 100, 101, 21, "Round", 1);
    text_gadget(PN_CHECKLIST, 34, 340, 100, 101, 21, "Round off", 0);
    PNg_add_to_group(f, 33, 40);
    PNg_add_to_group(f, 34, 40);
    ASSERT_EQ(PN_SUCCESS, PNf_display(f));
    const COLORREF white = fk_translate_color(PN_WHITE), black = fk_translate_color(PN_BLACK);
    const COLORREF dot = GetSysColor(COLOR_WINDOWTEXT);
    // The windows are fitted to box and label: the box is centred in them.
    Capture off = of(31), on = of(32), round = of(33);
    ASSERT_FALSE(off.empty());
    // First row of the 13-pixel box. The + 1 puts an odd spare row above it: in a window 20 high,
    // (20 - 13 + 1) / 2 = 4, so the box covers rows 4 to 16, with 4 rows above and 3 below.
    const int top = (off.height - 13 + 1) / 2;
    // The box covers 0 to 12 in both directions from its top left corner, so 6 is its middle and
    // 12 its far edge.
    EXPECT_EQ("", check_colours(off, {{"box corner", 0, top, black},
                                      {"box right edge", 12, top + 6, black},
                                      {"box bottom", 6, top + 12, black},
                                      {"inside", 6, top + 6, white}}));
    // Offsets 2 and 10 mirror each other about the middle, 6, so these points lie on both
    // diagonals of the cross.
    EXPECT_EQ("", check_colours(on, {{"cross", 6, top + 6, black},
                                     {"cross arm", 2, top + 2, black},
                                     {"other arm", 2, top + 10, black}}));
    EXPECT_EQ("", check_colours(round, {{"no corner on a round box", 0, top, white},
                                        {"dot", 6, top + 6, dot},
                                        {"rim", 6, top, black}}));
    // The rectangle stays inside the rim, round the middle at 6. top was worked out from gadget 31
    // and is used again because the gadgets share height and point size.
    EXPECT_EQ(0, of(34).count({3, top + 3, 10, top + 10}, dot)) << "no dot when off";
    // The window fits the box and the label.
    RECT r;
    GetClientRect(gadget(f, 31)->window, &r);
    EXPECT_GE(r.bottom, 13);
    EXPECT_LT(r.right, 101) << "as wide as box, gap and text";
}

TEST_F(Look, SymbolFacesAndTheirColours)
{
    symbol_gadget(PN_BUTTON, 41, 10, 150, 41, 25, 1, 2, 0);
    symbol_gadget(PN_BUTTON, 42, 60, 150, 41, 25, 1, 2, 1);
    symbol_gadget(PN_TOGGLE, 43, 110, 150, 81, 25, 1, 2, 0);
    symbol_gadget(PN_TOGGLE, 44, 200, 150, 81, 25, 1, 2, 1);
    // The same size and symbols as 41, so that the two pictures differ only in the disabled look;
    // the grey comparison below rests on that.
    symbol_gadget(PN_BUTTON, 45, 290, 150, 41, 25, 1, 2, 0)->attributes |= PN_NOT_ENABLED;
    ASSERT_EQ(PN_SUCCESS, PNf_display(f));
    const COLORREF black = fk_translate_color(PN_BLACK), red = fk_translate_color(PN_RED);
    EXPECT_EQ(25, count(of(41), black)) << "the arrow in the off colour";
    // 25 and not 36: even when on, a button draws symbol 1, and only the colour changes.
    EXPECT_EQ(25, count(of(42), red)) << "a button shows its off symbol, in the on colour when on";
    EXPECT_EQ(25, count(of(43), black));
    EXPECT_EQ(36, count(of(44), red)) << "a toggle shows its on symbol when on";
    const COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
    // The system grey can also occur in frame or bevel, so the enabled twin's count is subtracted;
    // what is left must be the arrow's 25 pixels.
    EXPECT_EQ(25, count(of(45), grey) - count(of(41), grey)) << "a disabled symbol is greyed";
    EXPECT_EQ(0, count(of(45), black));
}

TEST_F(Look, PaintBitmapsPerGadgetOrSharedOnWin32s)
{
    text_gadget(PN_BUTTON, 11, 10, 10, 81, 25, "Own");
    ASSERT_EQ(PN_SUCCESS, PNf_display(f));
    // Taken before gadget 11 is resized below, because it is compared later with a gadget of the
    // original size.
    Capture own = of(11);
    // Points into the gadget's own extension record, so the later reads through p see the new size
    // without a new lookup.
    CtlPaintBitmap *p = &fk_ext<ButtonExt>(gadget(f, 11))->paint;
    EXPECT_NE(nullptr, p->bitmap);
    EXPECT_EQ(100, p->width) << "the gadget's width and 20";
    EXPECT_EQ(44, p->height);
    // Grown past its bitmap, the gadget gets a bigger one.
    PNg_set_size(f, 11, 130, 25);
    PNg_activate(f, 11);
    pump();
    EXPECT_EQ(150, p->width) << "the window (130 wide after activation) and 20";
    EXPECT_EQ(44, p->height) << "a direction that still fits keeps its size";
    // On Win32s one bitmap serves every control, and the picture is the same.
    int kind = fk_lib.platform_kind;
    fk_lib.platform_kind = FK_PLATFORM_WIN32S;
    text_gadget(PN_BUTTON, 12, 10, 50, 81, 25, "Own");
    PNg_display(f, 12);
    // Has to be taken before the platform kind is restored, since the pump inside of() is what
    // paints the gadget.
    Capture shared = of(12);
    fk_lib.platform_kind = kind;
    EXPECT_EQ(nullptr, fk_ext<ButtonExt>(gadget(f, 12))->paint.bitmap);
    ASSERT_EQ(own.width, shared.width);
    // Whole pictures can be compared here, caption included, because both gadgets have the same
    // text, size and font.
    EXPECT_EQ(own.pixels, shared.pixels);
}

TEST_F(Look, APictureOfEveryVariant)
{
    int x = 10;
    const char *names[] = {"Off", "On", "Default", "Disabled"};
    // Each button is 81 wide at a step of 90. After four of them x is 370, where the symbol
    // buttons of this row go on.
    for (int i = 0; i < 4; i++, x += 90)
        text_gadget(PN_BUTTON, 11 + i, x, 10, 81, 25, names[i], i == 1);
    gadget(f, 14)->attributes |= PN_NOT_ENABLED;
    PNf_SetDefaultButton(f, 13);
    symbol_gadget(PN_BUTTON, 15, x, 10, 41, 25, 1, 2, 0);
    symbol_gadget(PN_BUTTON, 16, x + 50, 10, 41, 25, 1, 2, 1);
    x = 10;
    for (int i = 0; i < 3; i++, x += 110) {
        text_gadget(PN_TOGGLE, 21 + i, x, 50, 101, 25, i == 0 ? "Off" : i == 1 ? "Off" : "Disabled", i == 1);
        PNg_set_on_text(f, 21 + i, "On");
    }
    gadget(f, 23)->attributes |= PN_NOT_ENABLED;
    text_gadget(PN_TOGGLE, 24, x, 50, 61, 25, "Narrow");
    symbol_gadget(PN_TOGGLE, 25, x + 70, 50, 81, 25, 1, 2, 1);
    x = 10;
    add(f, PN_GROUP, 40, 0, 0, 0, 0);
    PNgrp_set_single_select_on(f, 40);
    const char *checks[] = {"Box off", "Box on", "Radio on", "Radio off", "Disabled"};
    for (int i = 0; i < 5; i++, x += 105) {
        text_gadget(PN_CHECKLIST, 31 + i, x, 100, 101, 21, checks[i], i == 1 || i == 2);
        // Only 33 and 34 join the single-select group, so they come out round while the other
        // checklists stay square.
        if (i == 2 || i == 3)
            PNg_add_to_group(f, 31 + i, 40);
    }
    gadget(f, 35)->attributes |= PN_NOT_ENABLED;
    symbol_gadget(PN_CHECKLIST, 36, 10, 140, 61, 21, 1, 2, 1);
    text_gadget(PN_BUTTON, 17, 100, 140, 121, 41, "Two\nlines");
    ASSERT_EQ(PN_SUCCESS, PNf_display(f));
    // Gives the focus to the toggle that is on, so that the picture also holds a focused gadget.
    PNg_start_seq(f, 22);
    pump();
    Capture c = capture_client(f->window);
    ASSERT_FALSE(c.empty());
    // The gadgets end at column 530 and row 180, so this point near the lower right corner of the
    // 560 x 330 form is background.
    EXPECT_EQ(fk_translate_color(PN_WHITE), c.at(550, 320)) << "the form's background";
    // Button 11 stands at (10, 10), so this is the point (0, 10) of its own client area, on its
    // left frame.
    EXPECT_EQ(kFrame, c.at(10, 20)) << "a button's frame, seen through the form window";
    keep_picture(c, "forms_gui_buttons", "picture of the form");
}

} // namespace
