// graphics_test.cpp - lines, rectangles, bezels and group boxes on the form
// window, checked as pixels at named points: edges, fill, dash gaps, the
// three-dimensional shading, and erasing back to the background.  Also the
// picture of a form with every static gadget (kept where FK_GUI_PICTURES
// names a folder).
#include "harness.h"
#include "../forms/reader_fixtures.h"
#include "../../forms/controls/ctl_draw.h"

#include <cstdio>

namespace {

// Gives each test a white form that is not displayed yet. Tests add gadgets, display the form and
// then compare captured pixels with bg or a gadget's colour.
class Graphics : public GuiTest {
protected:
    Form *f = nullptr;
    COLORREF bg = 0;
    void SetUp() override
    {
        // The base set-up runs first, before the form is made.
        GuiTest::SetUp();
        f = new_form(1, 100, 100, 240, 160);
        PNf_set_color(f, PN_WHITE);
        bg = fk_translate_color(PN_WHITE);
    }
    // Adds a gadget at pixel coordinates and returns it, so that a test can set fields directly
    // before display. off_colour is the main colour: the stroke of a line, the outline of a
    // rectangle or the face of a bezel.
    Gadget *make(int type, int label, int xl, int yl, int xh, int yh, int colour = PN_RED)
    {
        add(f, type, label, xl, yl, xh, yh);
        Gadget *g = gadget(f, label);
        g->off_colour = colour;
        return g;
    }
    Capture shown()
    {
        // Handles the waiting paint messages before the pixels are read. Tests that check the
        // immediate effect of an erase call capture_client directly instead.
        pump();
        return capture_client(f->window);
    }
    int all(const Capture &c, COLORREF colour) { return c.count({0, 0, c.width, c.height}, colour); }
};

TEST_F(Graphics, PenStylesFollowTheDashPattern)
{
    struct Case {
        int pattern, style;
    } cases[] = {{0x8888, PS_DOT},      {0xCCCC, PS_DASH},         {0xF39C, PS_DASH},  {0xFCFC, PS_DASH},
                 {0xFF9C, PS_DASH},     {0xFF88, PS_DASHDOT},      {0xF888, PS_DASHDOTDOT},
                 {0x1234, PS_SOLID},    {0xFFFF, PS_SOLID}};
    // 0x1234 belongs to none of the dash groups and falls back to a solid pen, just as the full
    // pattern 0xFFFF does. A failure prints the pattern in hexadecimal, as in the table.
    for (const Case &c : cases)
        EXPECT_EQ(c.style, line_pen_style(c.pattern)) << std::hex << c.pattern;
}

TEST_F(Graphics, ThickLinesThickenAcrossAndErasingRestoresTheBackground)
{
    make(PN_LINE, 11, 20, 50, 100, 50);
    // Weight 2 means three strokes, on the line and one pixel to either side: y = 49, 50 and 51
    // here, x = 149, 150 and 151 for the vertical line.
    PNg_set_line_weight(f, 11, 2);
    make(PN_LINE, 12, 150, 20, 150, 100, PN_BLUE);
    PNg_set_line_weight(f, 12, 2);
    make(PN_LINE, 13, 20, 120, 100, 120, PN_GREEN);
    PNg_set_line_weight(f, 13, -1);
    ASSERT_EQ(PN_SUCCESS, PNf_display(f));
    Capture c = shown();
    const COLORREF red = fk_translate_color(PN_RED), blue = fk_translate_color(PN_BLUE);
    EXPECT_EQ("", check_colours(c, {{"horizontal, one above", 60, 49, red},
                                    {"horizontal, on the line", 60, 50, red},
                                    {"horizontal, one below", 60, 51, red},
                                    {"horizontal, two above", 60, 48, bg},
                                    {"horizontal, two below", 60, 52, bg},
                                    {"horizontal, its end point", 100, 50, red},
                                    {"vertical, one left", 149, 60, blue},
                                    {"vertical, one right", 151, 60, blue},
                                    {"vertical, two right", 152, 60, bg}}));
    // From 20 to 100 inclusive is 81 pixels, times three strokes is 243. The exact total also
    // rules out stray red pixels away from the points named above.
    EXPECT_EQ(81 * 3, all(c, red)) << "three strokes, end points included";
    EXPECT_EQ(0, all(c, fk_translate_color(PN_GREEN))) << "weight -1 draws nothing";
    ASSERT_EQ(PN_SUCCESS, PNg_erase(f, 11));
    // Captured without handling messages, so PNg_erase itself must have restored the background
    // and not a later paint.
    c = capture_client(f->window);
    EXPECT_EQ(0, all(c, red)) << "erased at once";
    EXPECT_EQ(81 * 3, all(c, blue)) << "the other line stays";
    // Now any paint that the erase left waiting is carried out; it must leave out the erased line.
    pump();
    c = capture_client(f->window);
    EXPECT_EQ(0, all(c, red)) << "and not painted again";
}

TEST_F(Graphics, DashedLinesHaveGapsAndDeepLinesWhiteAndBlackEdges)
{
    make(PN_LINE, 11, 20, 30, 180, 30);
    // 0xCCCC does not fit a signed 16-bit value, so the cast makes it -13108. The pattern must
    // still be recognised from its low 16 bits after sign extension.
    PNg_set_line_style(f, 11, (int)(int16_t)0xCCCC);
    make(PN_LINE, 12, 20, 80, 180, 80, PN_BLUE);
    PNg_set_line_weight(f, 12, 1);
    PNg_set_line_depth(f, 12, 1);
    ASSERT_EQ(PN_SUCCESS, PNf_display(f));
    Capture c = shown();
    const COLORREF red = fk_translate_color(PN_RED), blue = fk_translate_color(PN_BLUE);
    // Counts a single pixel row from x = 20 to 180, 161 pixels in all. A solid line would give 161
    // and fail the upper bound; the bounds are wide because GDI decides the exact dash lengths.
    int dashes = c.count({20, 30, 181, 31}, red);
    EXPECT_LT(40, dashes) << "dashes drawn";
    EXPECT_GT(150, dashes) << "with gaps";
    // Weight 1: strokes at 0 and +1; depth: white at -1, black at +2.
    EXPECT_EQ("", check_colours(c, {{"the line", 100, 80, blue},
                                    {"its second stroke", 100, 81, blue},
                                    {"white edge above", 100, 79, fk_translate_color(PN_WHITE)},
                                    {"black edge below", 100, 82, fk_translate_color(PN_BLACK)},
                                    {"beyond the black edge", 100, 83, bg}}));
    ASSERT_EQ(PN_SUCCESS, PNg_erase(f, 12));
    c = capture_client(f->window);
    // The strip takes in rows 70 to 89, and so both strokes and the edges at 79 and 82. An erase
    // that covered only the strokes would leave black pixels behind.
    EXPECT_EQ(0, c.count({0, 70, 240, 90}, fk_translate_color(PN_BLACK))) << "the edges go too";
    EXPECT_EQ(0, c.count({0, 70, 240, 90}, blue));
}

TEST_F(Graphics, RectanglesOutlineFillAndLookEngraved)
{
    Gadget *plain = make(PN_RECT, 11, 20, 20, 80, 60);
    Gadget *filled = make(PN_RECT, 12, 100, 20, 160, 60, PN_BLUE);
    filled->on_colour = PN_YELLOW;
    // Style 2 fills the rectangle: the inside takes on_colour, while the outline keeps off_colour.
    PNrect_set_style(f, 12, 2);
    Gadget *deep = make(PN_RECT, 13, 20, 90, 80, 130, PN_MED_GREY);
    PNrect_set_style(f, 13, 1);
    // Weight 0 keeps the outline on the edge itself, so the black and white lines of the engraved
    // look can be checked one pixel inside and outside it.
    PNg_set_line_weight(f, 13, 0);
    Gadget *dashed = make(PN_RECT, 14, 100, 90, 160, 130, PN_GREEN);
    // 0x8888 is the pattern that selects PS_DOT. It is cast for the same reason as any pattern
    // with its top bit set, and arrives as -30584.
    PNg_set_line_style(f, 14, (int)(int16_t)0x8888);
    (void)plain, (void)deep, (void)dashed;
    ASSERT_EQ(PN_SUCCESS, PNf_display(f));
    Capture c = shown();
    const COLORREF red = fk_translate_color(PN_RED), blue = fk_translate_color(PN_BLUE),
                   yellow = fk_translate_color(PN_YELLOW), grey = fk_translate_color(PN_MED_GREY);
    // Weight 1 draws a 2-pixel pen centred on the edge.
    EXPECT_EQ("", check_colours(c, {{"left edge", 20, 40, red},
                                    {"top edge", 50, 20, red},
                                    {"inside, not filled", 50, 40, bg},
                                    {"filled: outline", 100, 40, blue},
                                    {"filled: inside", 130, 40, yellow},
                                    {"engraved: outline", 20, 110, grey},
                                    {"engraved: black inside the top-left", 21, 110, fk_translate_color(PN_BLACK)},
                                    {"engraved: white outside the top-left", 19, 110, fk_translate_color(PN_WHITE)},
                                    {"engraved: black outside the bottom", 50, 130, fk_translate_color(PN_BLACK)}}));
    // The top edge is 61 pixels long, from 100 to 160. A solid outline would give 61 and fail the
    // upper limit of fewer than 60; the lower limit shows that something was drawn.
    int dots = c.count({100, 90, 161, 91}, fk_translate_color(PN_GREEN));
    EXPECT_LT(10, dots) << "a dotted outline";
    EXPECT_GT(60, dots);
    for (int label : {11, 12, 13, 14})
        ASSERT_EQ(PN_SUCCESS, PNg_erase(f, label));
    c = capture_client(f->window);
    // Counting the whole window also covers what lies outside the rectangles' own coordinates,
    // such as the engraved edge at x = 19 and the outer half of the 2-pixel pen.
    EXPECT_EQ(c.width * c.height, all(c, bg)) << "all four erased to the background";
}

TEST_F(Graphics, BezelsStandOutOrSinkAndEraseToTheBackground)
{
    make(PN_BEZEL, 11, 20, 20, 80, 60, PN_LT_GREY);
    Gadget *sunk = make(PN_BEZEL, 12, 120, 20, 180, 60, PN_LT_GREY);
    // A value of 1 draws the bezel sunk; the other keeps its initial value and is drawn raised.
    sunk->value = 1;
    ASSERT_EQ(PN_SUCCESS, PNf_display(f));
    Capture c = shown();
    const COLORREF white = fk_translate_color(PN_WHITE), grey = fk_translate_color(PN_MED_GREY),
                   face = fk_translate_color(PN_LT_GREY), frame = GetSysColor(COLOR_WINDOWFRAME);
    // The shading is the same in both, with the colours exchanged: raised has white at the top
    // left and grey at the bottom right, sunk the reverse. The points at 77 and 57 lie three
    // pixels inside the edges at 80 and 60, so the band is wider than the frame.
    EXPECT_EQ("", check_colours(c, {{"raised: frame", 20, 40, frame},
                                    {"raised: light top-left band", 21, 40, white},
                                    {"raised: light top band", 50, 22, white},
                                    {"raised: face", 50, 40, face},
                                    {"raised: dark right band", 77, 40, grey},
                                    {"raised: dark bottom band", 50, 57, grey},
                                    {"sunk: dark top-left band", 121, 40, grey},
                                    {"sunk: light right band", 177, 40, white},
                                    {"sunk: face", 150, 40, face}}));
    ASSERT_EQ(PN_SUCCESS, PNg_erase(f, 11));
    c = capture_client(f->window);
    // x = 100 lies between the two bezels, which end at 80 and start at 120, so each half of the
    // window holds just one of them.
    EXPECT_EQ(0, c.count({0, 0, 100, 100}, face)) << "the raised one is gone";
    EXPECT_LT(0, c.count({100, 0, 240, 100}, face)) << "the sunk one stays";
}

TEST_F(Graphics, AGroupBoxSetsItsCaptionIntoTheTopEdge)
{
    // Made in red on purpose: the check below shows that activating a group box replaces whatever
    // colour it was given with 33.
    Gadget *box = make(PN_GROUP_BOX, 11, 20, 20, 200, 80, PN_RED);
    PNg_set_font(f, 11, "swiss742", 14);
    PNg_set_text(f, 11, "Options");
    PNg_activate(f, 11);
    // This box gets neither font nor text. Its top edge must then stay at y = 100, as there is no
    // caption height to move it down.
    make(PN_GROUP_BOX, 12, 20, 100, 200, 150);
    PNg_activate(f, 12);
    EXPECT_EQ(33, box->off_colour) << "the system window-text colour";
    ASSERT_EQ(PN_SUCCESS, PNf_display(f));
    Capture c = shown();
    int h = 0, w = 0, lh;
    PN_calc_text(box->font, "Options", 7, &h, &w, &lh);
    ASSERT_GT(h, 0);
    // The top edge runs through the middle of the caption. With a caption 16 pixels high it lies
    // at 20 + 8 = 28, and the row above it still shows the background.
    int y0 = 20 + h / 2;
    const COLORREF frame = fk_translate_color(32);
    EXPECT_EQ("", check_colours(c, {{"top edge left of the caption", 24, y0, frame},
                                    {"the caption's leading space", 29, y0, bg},
                                    {"top edge right of the caption", 190, y0, frame},
                                    {"left edge", 20, 60, frame},
                                    {"bottom edge", 100, 80, frame},
                                    {"right edge", 200, 60, frame},
                                    {"above the top edge", 24, y0 - 1, bg},
                                    {"empty caption: top edge at y low", 100, 100, frame}}));
    // The 20 extra pixels leave room for the spaces around the caption, which w does not include.
    // Any pixel in the text colour is enough, as glyph shapes differ between machines.
    RECT caption = {28, 20, 28 + w + 20, 20 + h};
    EXPECT_LT(0, c.count(caption, fk_translate_color(33))) << "the caption's ink";
    ASSERT_EQ(PN_SUCCESS, PNg_erase(f, 11));
    ASSERT_EQ(PN_SUCCESS, PNg_erase(f, 12));
    pump();
    c = capture_client(f->window);
    // The frame, the caption and the empty box must all be gone, including the caption's upper
    // half, which stands above the top edge of the frame.
    EXPECT_EQ(c.width * c.height, all(c, bg)) << "frame and caption erased";
}

// Every static gadget on one form, as a picture to look at.
TEST_F(Graphics, APictureOfEveryStaticGadget)
{
    // One symbol with index 5, given as eight rows of eight cells where '#' is ink. The same index
    // is asked for below through off_symbol_index.
    Bytes sym = SymbolFile{{{5, {"..####..", ".#....#.", "#.#..#.#", "#......#", "#.#..#.#", "#..##..#", ".#....#.",
                                 "..####.."}}}}
                    .write();
    ASSERT_FALSE(write_temp_file(sym, "fk_statics_face.sym").empty());
    // The symbol is named below by its bare file name, so the search path must point to the folder
    // the file was just written to before the gadget is activated.
    PN_set_symbol_path(process_temp_dir());
    PNf_set_color(f, PN_LT_GREY);
    Gadget *t = make(PN_TEXT, 11, 10, 8, 10, 8, PN_BLACK);
    PNg_set_font(f, 11, "dutch801b", 16);
    PNg_set_text(f, 11, "Static text\nin two lines");
    Gadget *s = make(PN_TEXT, 12, 130, 8, 130, 8, PN_YELLOW);
    s->text_style = 1;
    PNg_set_font(f, 12, "swiss742b", 18);
    PNg_set_text(f, 12, "Shadow");
    make(PN_LINE, 13, 10, 60, 110, 60, PN_BLUE);
    PNg_set_line_weight(f, 13, 2);
    PNg_set_line_depth(f, 13, 1);
    make(PN_RECT, 14, 130, 45, 220, 70, PN_DK_RED);
    // The fill colour is set apart from the outline colour and differs from every other colour
    // asked for here, so finding it proves the fill.
    gadget(f, 14)->on_colour = PN_LT_YELLOW;
    PNrect_set_style(f, 14, 2);
    make(PN_BEZEL, 15, 10, 80, 100, 110, PN_LT_GREY);
    make(PN_GROUP_BOX, 16, 120, 80, 225, 150);
    PNg_set_font(f, 16, "mono821", 13);
    PNg_set_text(f, 16, "Group");
    PNg_activate(f, 16);
    add(f, PN_SYM, 17, 30, 120, 30, 120);
    PN_StandardVariables sv = {};
    sv.x_low = 30, sv.y_low = 120, sv.x_high = 30, sv.y_high = 120;
    sv.off_color = PN_DK_BLUE;
    sv.off_symbol_index = 5;
    // For a symbol gadget the font name field carries the name of the symbol file.
    sv.font_name = "fk_statics_face.sym";
    PNg_set_standard_variables(f, 17, &sv);
    // Activated only after the standard variables are in place, since they name the file and the
    // symbol to show.
    ASSERT_EQ(PN_SUCCESS, PNg_activate(f, 17));
    (void)t;
    ASSERT_EQ(PN_SUCCESS, PNf_display(f));
    Capture c = shown();
    ASSERT_FALSE(c.empty());
    // These checks only confirm that the main gadgets left their colour; exact positions are the
    // business of the other tests.
    EXPECT_LT(0, all(c, fk_translate_color(PN_BLUE))) << "the line";
    EXPECT_LT(0, all(c, fk_translate_color(PN_LT_YELLOW))) << "the filled rectangle";
    // The top row is "..####..", so its first ink is the third cell: x = 30 + 2 = 32, at y = 120.
    EXPECT_EQ(fk_translate_color(PN_DK_BLUE), c.at(32, 120)) << "the symbol's top row";
    keep_picture(c, "forms_statics", "picture of the form");
}

} // namespace
