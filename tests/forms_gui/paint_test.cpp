// paint_test.cpp - painting of form windows, checked as pixels: the
// background of every palette colour, static gadgets in slot order (groups
// included) and none marked not displayed, the paint area, and the paint
// event.  The static gadgets' own pictures come with their types; here a
// test step paints a gadget as a filled rectangle of its off colour.
#include "harness.h"

#include <cstdio>

namespace {

// Stands in for the paint step of PN_RECT. The gadget's corners are inclusive but FillRect leaves
// out the right and bottom edges, hence the + 1: x 10 to 69 fills up to 70, which is 60 pixels.
void paint_filled(Gadget *g, HDC dc)
{
    EXPECT_EQ(g->form->paint_dc, dc) << "the form holds the paint DC while it paints";
    RECT r = {(LONG)g->x_low, (LONG)g->y_low, (LONG)g->x_high + 1, (LONG)g->y_high + 1};
    HBRUSH brush = CreateSolidBrush(fk_translate_color(g->off_colour));
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

// The type steps are one table shared by the whole process. The fixture changes the PN_RECT entry
// in place and must put it back, or later tests in the same run would draw rectangles with
// paint_filled.
class Paint : public GuiTest {
protected:
    Form *f = nullptr;
    FkTypeSteps saved_;
    void SetUp() override
    {
        GuiTest::SetUp();
        // A copy of the whole entry, taken before the first change, so that TearDown restores all
        // steps at once.
        saved_ = *fk_type_steps(PN_RECT);
        fk_type_steps(PN_RECT)->paint = paint_filled;
        // Shown and erased through the form's painting only.
        fk_type_steps(PN_RECT)->draw = nullptr;
        fk_type_steps(PN_RECT)->erase = nullptr;
        // Left undisplayed, so that a test can set colours and add gadgets before the first paint,
        // or check calls on a hidden form.
        f = new_form(1, 100, 100, 200, 120);
    }
    void TearDown() override
    {
        *fk_type_steps(PN_RECT) = saved_;
        GuiTest::TearDown();
    }
    void rect(int label, int colour, int xl, int yl, int xh, int yh)
    {
        add(f, PN_RECT, label, xl, yl, xh, yh);
        gadget(f, label)->off_colour = colour;
    }
    // Pending paints are carried out before the pixels are read; otherwise the capture could show
    // the picture from before the last change.
    Capture shown()
    {
        pump();
        return capture_client(f->window);
    }
};

TEST_F(Paint, TheBackgroundIsTheFormsColourForEveryPaletteEntry)
{
    PNf_display(f);
    // Relies on the palette constants being consecutive from PN_OFF_WHITE to PN_DK_BLUE.
    for (int colour = PN_OFF_WHITE; colour <= PN_DK_BLUE; colour++) {
        PNf_set_color(f, colour);
        // The inclusive corners 0,0 and 199,119 cover the whole client area, 200 * 120 = 24000
        // pixels, and the count below demands the colour in every one of them.
        PNf_paint_area(f, 0, 0, 199, 119);
        Capture c = shown();
        ASSERT_FALSE(c.empty());
        EXPECT_EQ(fk_translate_color(colour), c.at(100, 60)) << "colour " << colour;
        EXPECT_EQ(200 * 120, c.count({0, 0, 200, 120}, fk_translate_color(colour))) << "colour " << colour;
    }
}

TEST_F(Paint, StaticGadgetsPaintInSlotOrderAndOnesNotDisplayedDoNot)
{
    PNf_set_color(f, PN_WHITE);
    rect(11, PN_RED, 10, 10, 69, 49);
    rect(12, PN_BLUE, 40, 30, 99, 79);       // over the red one
    rect(13, PN_GREEN, 120, 10, 179, 49);
    // Set before the form is displayed, so the green rectangle must be missing from the very first
    // picture.
    gadget(f, 13)->attributes |= PN_NOT_DISPLAYED;
    // The group takes its slot before gadget 14 is added and joined to it; the yellow check then
    // shows that members of a group are painted as well.
    add(f, PN_GROUP, 20, 0, 0, 0, 0);
    rect(14, PN_YELLOW, 120, 60, 179, 109);
    PNg_add_to_group(f, 14, 20);
    ASSERT_EQ(PN_SUCCESS, PNf_display(f));
    Capture c = shown();
    ASSERT_FALSE(c.empty());
    const COLORREF white = fk_translate_color(PN_WHITE), red = fk_translate_color(PN_RED),
                   blue = fk_translate_color(PN_BLUE), yellow = fk_translate_color(PN_YELLOW);
    EXPECT_EQ("", check_colours(c, {{"red alone", 15, 15, red},
                                    {"red under blue", 50, 40, blue},
                                    {"blue alone", 90, 70, blue},
                                    {"not displayed", 150, 30, white},
                                    {"in a group", 150, 80, yellow},
                                    {"background", 5, 110, white}}));
    // Red covers 60 * 40 = 2400 pixels. Blue starts at 40,30 and hides x 40 to 69 and y 30 to 49,
    // which is 30 * 20 = 600, so 1800 stay red. The opposite paint order would leave all 2400.
    EXPECT_EQ(60 * 40 - 30 * 20, c.count({0, 0, 200, 120}, red)) << "red but where blue lies over it";
    EXPECT_EQ(0, c.count({0, 0, 200, 120}, fk_translate_color(PN_GREEN)));
    // The picture as a PNG: kept where FK_GUI_PICTURES names a folder (for a
    // person to look at), else checked and removed.
    char folder[MAX_PATH] = "";
    bool keep = GetEnvironmentVariableA("FK_GUI_PICTURES", folder, sizeof folder) > 0;
    if (!keep)
        GetTempPathA(sizeof folder, folder);
    char name[MAX_PATH + 64];
    // The process id keeps test runs going on at the same time from writing to one another's
    // picture.
    std::snprintf(name, sizeof name, "%s\\forms_gui_paint_%lu.png", folder, GetCurrentProcessId());
    std::string error;
    EXPECT_TRUE(c.write_png(name, &error)) << error;
    FILE *png = std::fopen(name, "rb");
    // Zeroed so that a short read cannot match the eight-byte PNG signature by chance.
    unsigned char head[8] = {0};
    ASSERT_NE(nullptr, png);
    EXPECT_EQ(8u, std::fread(head, 1, 8, png));
    std::fclose(png);
    EXPECT_EQ(0, memcmp(head, "\x89PNG\r\n\x1a\n", 8)) << "a PNG file";
    if (keep)
        std::printf("picture of the form: %s\n", name);
    else
        DeleteFileA(name);
    // The gadget shown again is painted again.
    PNg_display(f, 13);
    c = shown();
    EXPECT_EQ(fk_translate_color(PN_GREEN), c.at(150, 30));
}

TEST_F(Paint, PaintAreaInvalidatesOnlyItsAreaAndIsRemembered)
{
    EXPECT_EQ(PN_FORM_NOT_DISPLAYED, PNf_paint_area(f, 1, 2, 3, 4));
    PNf_display(f);
    // Uses up the paint due from displaying the form, so that the update region found later comes
    // from PNf_paint_area alone.
    pump();
    RECT r;
    EXPECT_FALSE(GetUpdateRect(f->window, &r, FALSE)) << "painted";
    ASSERT_EQ(PN_SUCCESS, PNf_paint_area(f, 10, 20, 49, 59));
    // Asked before any pump, since painting would empty the update region. The system's rectangle
    // excludes its right and bottom edges, so corner 49,59 appears as 50,60, whereas
    // PN_get_last_paint_area returns the corners as they were given.
    ASSERT_TRUE(GetUpdateRect(f->window, &r, FALSE));
    EXPECT_EQ(10, r.left);
    EXPECT_EQ(20, r.top);
    EXPECT_EQ(50, r.right) << "both corners belong to the area";
    EXPECT_EQ(60, r.bottom);
    int x1, y1, x2, y2;
    PN_get_last_paint_area(&x1, &y1, &x2, &y2);
    EXPECT_EQ(10, x1);
    EXPECT_EQ(20, y1);
    EXPECT_EQ(49, x2);
    EXPECT_EQ(59, y2);
    PNf_erase(f);
    EXPECT_EQ(PN_FORM_NOT_DISPLAYED, PNf_paint_area(f, 0, 0, 1, 1));
}

TEST_F(Paint, EveryPaintIsFollowedByThePaintEvent)
{
    // Lets the recorder note the events it would otherwise leave out, the paint event among them.
    recorder.ignored_events.clear();
    PNf_display(f);
    pump();
    PNf_paint_area(f, 0, 0, 9, 9);
    pump();
    // Event 2 is the paint event. It comes once for the first display, after event 3, and once
    // more for the repainted area.
    EXPECT_CALLS({{"event", 1, 3}, {"event", 1, 2}, {"event", 1, 2}});
    // A paint event routine that deletes the form ends the painting cleanly.
    recorder.hook = [this](const AppCall &c) {
        if (c.label == 2)
            PNf_delete(f);
    };
    // The form is deleted while its own paint is being handled, so the painting code must not use
    // the form after the event routine returns.
    PNf_paint_area(f, 0, 0, 9, 9);
    pump();
    EXPECT_EQ(PN_INVALID_FORM, PNf_is_valid(f));
}

TEST_F(Paint, AMinimisedFormShowsTheLibrarysPicture)
{
    HBITMAP picture = LoadBitmapA(fk_module(), "OrcaFormBitmap");
    ASSERT_NE(nullptr, picture) << "the library carries the picture of a minimised form";
    BITMAP info;
    GetObjectA(picture, sizeof info, &info);
    EXPECT_EQ(32, info.bmWidth);
    EXPECT_EQ(32, info.bmHeight);
    DeleteObject(picture);
    // Red makes a wrongly painted background easy to tell from the picture, as the pixel count
    // below needs.
    PNf_set_color(f, PN_RED);
    PNf_display(f);
    syscommand(f->window, SC_MINIMIZE);
    pump();
    EXPECT_TRUE(IsIconic(f->window));
    RECT client;
    GetClientRect(f->window, &client);
    std::printf("client of the minimised window: %ld x %ld\n", client.right, client.bottom);
    // The size depends on how the system shows minimised windows. Without a client area there are
    // no pixels to check, and the test ends with the bitmap and the minimised state verified.
    if (client.right <= 0 || client.bottom <= 0)
        return;  // minimised windows show no client area here
    // Asks for the background to be erased too, so that a form colour painted in that step would
    // show up in the count.
    InvalidateRect(f->window, nullptr, TRUE);
    Capture c = shown();
    RECT all = {0, 0, c.width, c.height};
    EXPECT_EQ(0, c.count(all, fk_translate_color(PN_RED))) << "no background painted";
    EXPECT_LT(0, c.count(all, RGB(0, 0, 0))) << "the picture's black frame";
}

} // namespace
