// fonts_test.cpp - fonts and text: the faces of the font map on this
// machine, the map, the shared font cache, the font exports, measurement
// and line counting, and static texts drawn with each justification and
// text style (ink found in the captured pixels, no exact glyphs).
#include "harness.h"
#include "../forms/reader_fixtures.h"
#include "../../forms/controls/ctl_draw.h"

#include <cstdio>
#include <cstring>

namespace {

// Bounding box of the pixels in area that are not colour bg.
RECT ink_box(const Capture &c, const RECT &area, COLORREF bg)
{
    // The box starts inverted, with left and top at the far edges and right and bottom just before
    // the near ones, so the first match sets all four. For the area {0, 0, 10, 5} and one pixel at
    // (3, 2), it goes from (10, 5, -1, -1) to (3, 2, 3, 2). Right and bottom are therefore
    // inclusive, unlike a usual RECT, and a result with left greater than right means that nothing
    // was found.
    RECT box = {area.right, area.bottom, area.left - 1, area.top - 1};
    for (int y = area.top; y < area.bottom; y++)
        for (int x = area.left; x < area.right; x++)
            if (c.inside(x, y) && c.at(x, y) != bg) {
                if (x < box.left) box.left = x;
                if (y < box.top) box.top = y;
                if (x > box.right) box.right = x;
                if (y > box.bottom) box.bottom = y;
            }
    return box;
}

// The reverse of ink_box: it keeps the pixels equal to colour, so that two copies of one text in
// different colours can be located separately. An empty result is inverted in the same way.
RECT colour_box(const Capture &c, const RECT &area, COLORREF colour)
{
    RECT box = {area.right, area.bottom, area.left - 1, area.top - 1};
    for (int y = area.top; y < area.bottom; y++)
        for (int x = area.left; x < area.right; x++)
            if (c.inside(x, y) && c.at(x, y) == colour) {
                if (x < box.left) box.left = x;
                if (y < box.top) box.top = y;
                if (x > box.right) box.right = x;
                if (y > box.bottom) box.bottom = y;
            }
    return box;
}

// What GDI really selects for a font handle. This can differ from the face asked for, since
// Windows substitutes another face when the requested one is not installed.
struct FaceSeen {
    char face[LF_FACESIZE];
    char family[128];    // full name of the font file that serves it
    bool truetype, fixed_pitch;
    int width;   // of a test string
};

FaceSeen face_of(HFONT font)
{
    // Zeroed, so family stays an empty string when the selected font has no outline metrics.
    FaceSeen seen = {};
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    GetTextFaceA(dc, sizeof seen.face, seen.face);
    // Called without a buffer, this returns the number of bytes needed, because the names follow
    // the structure and vary in length. It returns 0 for a font that is not an outline font.
    UINT need = GetOutlineTextMetricsA(dc, 0, nullptr);
    if (need) {
        std::vector<char> otm(need);
        OUTLINETEXTMETRICA *m = (OUTLINETEXTMETRICA *)otm.data();
        // otmpFullName is declared as a pointer but holds a byte offset from the start of the
        // structure, so it is added to the buffer's address.
        if (GetOutlineTextMetricsA(dc, need, m))
            snprintf(seen.family, sizeof seen.family, "%s", otm.data() + (uintptr_t)m->otmpFullName);
    }
    TEXTMETRICA tm;
    GetTextMetricsA(dc, &tm);
    seen.truetype = (tm.tmPitchAndFamily & TMPF_TRUETYPE) != 0;
    // The bit is set for a variable pitch.
    seen.fixed_pitch = (tm.tmPitchAndFamily & TMPF_FIXED_PITCH) == 0;
    SIZE s;
    // Four narrow and four wide letters, so that faces with different proportions give different
    // totals.
    GetTextExtentPoint32A(dc, "iiiiWWWW", 8, &s);
    seen.width = s.cx;
    // The old font goes back before the DC is released, so that the tested font is no longer
    // selected anywhere and can be deleted by its owner.
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return seen;
}

class Fonts : public GuiTest {};

// Loads three map names and asks GDI what they resolve to. The resolved face name is only printed,
// not compared: a substitute passes as long as it is TrueType, has the right pitch and differs in
// width from the others.
TEST_F(Fonts, EachFaceOfTheMapResolvesToATrueTypeFaceOfItsPitch)
{
    struct Case {
        const char *name;   // font map name
        const char *face;
        bool fixed;
    } cases[] = {
        {"mono821", "Courier New", true},
        {"swiss742", "Arial", false},
        {"dutch801", "Times New Roman", false},
    };
    // One entry per case, in the order of the table; the comparisons after the loop rely on that
    // order. A failed load ends the test at its ASSERT, so they don't read an unset entry.
    int widths[3];
    int i = 0;
    for (const Case &c : cases) {
        void *font = nullptr;
        int used = 0, kind = -1;
        ASSERT_EQ(PN_SUCCESS, PN_load_font(c.name, 20, &used, &font, &kind)) << c.name;
        FaceSeen seen = face_of((HFONT)font);
        std::printf("%s (%s) resolves to \"%s\" (%s)%s, %s pitch\n", c.name, c.face, seen.face, seen.family,
                    seen.truetype ? ", TrueType" : "", seen.fixed_pitch ? "fixed" : "variable");
        EXPECT_TRUE(seen.truetype) << c.face;
        EXPECT_EQ(c.fixed, seen.fixed_pitch) << c.face;
        widths[i++] = seen.width;
    }
    // All three pairs are compared, which catches map names that quietly fall back to one and the
    // same face.
    EXPECT_NE(widths[0], widths[1]) << "Courier New and Arial measure differently";
    EXPECT_NE(widths[1], widths[2]) << "Arial and Times New Roman measure differently";
    EXPECT_NE(widths[0], widths[2]);
}

// Checks the request rather than the result: the LOGFONT read back holds the values the font was
// created with, so this passes even where a face is not installed.
TEST_F(Fonts, TheMapGivesFaceWeightAndSlant)
{
    EXPECT_EQ(12, fnt_map_count()) << "the string table's font map";
    struct Case {
        const char *name;
        const char *face;
        int weight, italic;
    } cases[] = {
        {"SWISS742B", "Arial", 700, 0},           // names ignore case
        {"mono821bi", "Courier New", 700, 1},
        {"dutch801i", "Times New Roman", 400, 1},
        {"Verdana", "Verdana", 400, 0},           // not in the map: the face itself
    };
    for (const Case &c : cases) {
        void *font = nullptr;
        ASSERT_EQ(PN_SUCCESS, PN_load_font(c.name, 14, nullptr, &font, nullptr)) << c.name;
        LOGFONTA lf;
        // For a font handle GetObjectA returns the number of bytes stored, so 0 means that the
        // handle is not a valid object.
        ASSERT_TRUE(GetObjectA((HFONT)font, sizeof lf, &lf)) << c.name;
        EXPECT_STREQ(c.face, lf.lfFaceName) << c.name;
        EXPECT_EQ(c.weight, lf.lfWeight) << c.name;
        EXPECT_EQ(c.italic, lf.lfItalic) << c.name;
        // A negative lfHeight asks for a character height, a positive one for a cell height
        // including internal leading. Size 14 must therefore arrive as -14.
        EXPECT_EQ(-14, lf.lfHeight) << c.name;
    }
    int used = 0;
    void *font = nullptr;
    // The corrected size is reported through used and also goes into the font: -3 gives used 5 and
    // an lfHeight of -5.
    EXPECT_EQ(PN_SUCCESS, PN_load_font("mono821", -3, &used, &font, nullptr));
    EXPECT_EQ(5, used) << "a size of 0 or less becomes 5";
    LOGFONTA lf;
    GetObjectA((HFONT)font, sizeof lf, &lf);
    EXPECT_EQ(-5, lf.lfHeight);
    EXPECT_EQ(PN_INVALID_VALUE, PN_load_font(nullptr, 12, &used, &font, nullptr));
    EXPECT_EQ(PN_SUCCESS, PN_set_font_path("anything"));
    EXPECT_EQ(3, PN_strlen("abc", nullptr));
    // A null string gives -1, not a length, so callers must not add the result up unchecked.
    EXPECT_EQ(-1, PN_strlen(nullptr, nullptr));
}

// Follows two fonts through the cache by their users. At first both gadgets use shared; then 12
// moves to own, 11 follows it, 12 is deleted, and PN_exit ends what is left.
TEST_F(Fonts, GadgetsShareFontsUntilOneIsChangedAndExitFreesThemAll)
{
    Form *f = new_form(1);
    add(f, PN_TEXT, 11, 10, 10, 10, 10);
    add(f, PN_TEXT, 12, 10, 40, 10, 40);
    ASSERT_EQ(PN_SUCCESS, PNg_set_text(f, 11, "one"));
    ASSERT_EQ(PN_SUCCESS, PNg_set_text(f, 12, "two"));
    ASSERT_EQ(PN_SUCCESS, PNg_set_font(f, 11, "mono821", 12));
    ASSERT_EQ(PN_SUCCESS, PNg_set_font(f, 12, "mono821", 12));
    HFONT shared = gadget(f, 11)->font;
    ASSERT_NE(nullptr, shared);
    EXPECT_EQ(shared, gadget(f, 12)->font) << "one Windows font for one description";
    // Taken while both gadgets share one entry. After 12 gets its own width the count must rise by
    // exactly one, because 11 still holds the shared entry.
    int before = fnt_cache_count();
    // A width of its own makes another font for gadget 12 only.
    int ids[] = {2};
    // Attribute ids and values are parallel arrays whose length is the count argument. Here id 2,
    // the width, gets the value 9.
    intptr_t values[] = {9};
    ASSERT_EQ(PN_SUCCESS, PNg_SetFontEx(f, 12, 1, ids, values));
    HFONT own = gadget(f, 12)->font;
    EXPECT_NE(shared, own);
    EXPECT_EQ(shared, gadget(f, 11)->font);
    EXPECT_EQ(before + 1, fnt_cache_count());
    char name[64];
    float size = 0;
    PNg_get_font(f, 12, name, &size);
    EXPECT_STREQ("mono821", name) << "a width change keeps the font name";
    EXPECT_FLOAT_EQ(12.0f, size);
    // Made the same again, gadget 11 shares 12's font; deleting 12 keeps it.
    ASSERT_EQ(PN_SUCCESS, PNg_SetFontEx(f, 11, 1, ids, values));
    // With this change shared loses its last user and own has two. Deleting gadget 12 then takes
    // away one of the two, so own must survive while shared is already gone.
    EXPECT_EQ(own, gadget(f, 11)->font);
    ASSERT_EQ(PN_SUCCESS, PNg_delete(f, 12));
    // GetObjectType returns 0 for a handle that no longer names a GDI object, which makes it the
    // test for whether a font has been deleted.
    EXPECT_NE(0u, GetObjectType(own)) << "still used by gadget 11";
    EXPECT_EQ(0u, GetObjectType(shared)) << "freed with its last user";
    ASSERT_EQ(PN_SUCCESS, PN_exit());
    EXPECT_EQ(0, fnt_cache_count()) << "PN_exit frees every cache entry";
    EXPECT_EQ(0u, GetObjectType(own)) << "and deletes every font it made";
    // Undoes the PN_exit above, so that the test ends with the library entered, as it began.
    ASSERT_EQ(PN_SUCCESS, PN_enter());
}

TEST_F(Fonts, AFontWithoutUsersIsFreed)
{
    // The count at the start serves as the baseline instead of 0, so entries that already exist
    // don't matter.
    int empty = fnt_cache_count();
    Form *f = new_form(1);
    add(f, PN_TEXT, 11, 10, 10, 10, 10);
    PNg_set_text(f, 11, "x");
    PNg_set_font(f, 11, "dutch801", 17);
    HFONT first = gadget(f, 11)->font;
    // One pixel of difference makes another description. The gadget changes over to a new font,
    // and the old one, left without a user, has to go at once and not only at PN_exit.
    PNg_set_font(f, 11, "dutch801", 18);
    EXPECT_EQ(0u, GetObjectType(first)) << "the 17-pixel font had no other user";
    PNg_delete(f, 11);
    EXPECT_EQ(empty, fnt_cache_count());
}

// Exercises the attribute ids one by one and together. As the checks show, 1 is the height, 5 the
// weight, 6 the italic flag and 12 the face; 14 and 99 are refused.
TEST_F(Fonts, SetFontExAndGetFontExByAttribute)
{
    Form *f = new_form(1);
    add(f, PN_TEXT, 11, 10, 10, 10, 10);
    PNg_set_text(f, 11, "x");
    // The elements are intptr_t because the same array carries numbers and string pointers: for id
    // 12 the value is a pointer to the face name. Four elements suffice for the longest query
    // here.
    intptr_t v[4];
    int height[] = {1};
    add(f, PN_TEXT, 12, 10, 10, 10, 10);
    EXPECT_EQ(PN_FONT_ERROR, PNg_GetFontEx(f, 12, 1, height, v)) << "no font yet";
    ASSERT_EQ(PN_SUCCESS, PNg_set_font(f, 11, "mono821", 12));
    ASSERT_EQ(PN_SUCCESS, PNg_GetFontEx(f, 11, 1, height, v));
    EXPECT_EQ(12, v[0]);
    int bad[] = {14};
    EXPECT_EQ(PN_INVALID_VALUE, PNg_GetFontEx(f, 11, 1, bad, v));
    int weight[] = {5};
    intptr_t bold[] = {700};
    // Weight is one of the attributes the font map is keyed on, so Courier New at 700 turns
    // mono821 into mono821b. A width change, by contrast, leaves the name alone.
    ASSERT_EQ(PN_SUCCESS, PNg_SetFontEx(f, 11, 1, weight, bold));
    char name[64];
    float size;
    PNg_get_font(f, 11, name, &size);
    EXPECT_STREQ("mono821b", name) << "renamed after the map";
    int ids[] = {12, 13, 5, 6};
    ASSERT_EQ(PN_SUCCESS, PNg_GetFontEx(f, 11, 4, ids, v));
    EXPECT_STREQ("Courier New", (const char *)v[0]);
    EXPECT_EQ(11, v[1]);
    EXPECT_EQ(700, v[2]);
    EXPECT_EQ(0, v[3]);
    // An unknown id among known ones changes nothing.
    int mixed[] = {6, 99};
    // The valid id comes first with a value that differs from the current one. If attributes were
    // applied while the list was still being checked, italic would read 1 afterwards instead of 0.
    intptr_t mixed_values[] = {1, 0};
    EXPECT_EQ(PN_INVALID_VALUE, PNg_SetFontEx(f, 11, 2, mixed, mixed_values));
    int italic[] = {6};
    PNg_GetFontEx(f, 11, 1, italic, v);
    EXPECT_EQ(0, v[0]);
    // Face, weight and slant together rename; an unmapped face keeps the name.
    int three[] = {12, 5, 6};
    // In the order of the ids: face, weight, italic. The lower-case "arial" still finds its map
    // entry, and 700 with 1 selects the bold italic name, swiss742bi.
    intptr_t arial[] = {(intptr_t)"arial", 700, 1};
    ASSERT_EQ(PN_SUCCESS, PNg_SetFontEx(f, 11, 3, three, arial));
    PNg_get_font(f, 11, name, &size);
    EXPECT_STREQ("swiss742bi", name);
    // No map name stands for Verdana, so the name stays at swiss742bi although the face has
    // changed. The stored name can thus disagree with the face in use.
    intptr_t verdana[] = {(intptr_t)"Verdana", 400, 0};
    ASSERT_EQ(PN_SUCCESS, PNg_SetFontEx(f, 11, 3, three, verdana));
    PNg_get_font(f, 11, name, &size);
    EXPECT_STREQ("swiss742bi", name);
    // Height is stored negative and read back as its size.
    intptr_t minus[] = {-20};
    ASSERT_EQ(PN_SUCCESS, PNg_SetFontEx(f, 11, 1, height, minus));
    // The description keeps the sign that LOGFONT uses for a character height, while PNg_GetFontEx
    // gives 20 for the same field. Code that reads the description directly has to allow for the
    // sign.
    EXPECT_EQ(-20, gadget(f, 11)->font_description->lfHeight);
    PNg_GetFontEx(f, 11, 1, height, v);
    EXPECT_EQ(20, v[0]);
    EXPECT_EQ(PN_NO_SUCH_GADGET, PNg_SetFontEx(f, 99, 1, height, minus));
    EXPECT_EQ(PN_INVALID_FORM, PNg_GetFontEx(nullptr, 11, 1, height, v));
}

// Uses a fixed-pitch face so that expected widths can be written as character counts instead of
// pixels that depend on the machine.
TEST_F(Fonts, LinesAreCountedAndMeasured)
{
    void *font = nullptr;
    PN_load_font("mono821", 16, nullptr, &font, nullptr);
    int h1, w1, lh;
    ASSERT_EQ(PN_SUCCESS, PN_calc_text(font, "abcd", 4, &h1, &w1, &lh));
    ASSERT_GT(w1, 0);
    EXPECT_EQ(h1, lh);
    int w2;
    // Only the first two characters are measured, as the count argument says. From here on w2 is
    // the width of two characters and serves as the unit for the table below.
    PN_calc_text(font, "abcd", 2, &h1, &w2, &lh);
    EXPECT_EQ(w1, 2 * w2) << "a fixed-pitch face: half the characters, half the width";
    EXPECT_EQ(PN_INVALID_VALUE, PN_calc_text(font, "a", 1, nullptr, &w2, &lh));
    // The lines are the newlines plus one, except that an empty text has none: "\n\n" gives 3 and
    // "abcd\n" gives 2. A backslash before a newline joins the two parts, and neither of these two
    // characters is measured, so "ab" and "cd" make one line of 6.
    struct Case {
        const char *what, *text;
        int lines;
        int widest_chars;   // in characters of the fixed-pitch face
    } cases[] = {
        {"empty", "", 0, 0},
        {"one word", "abcd", 1, 4},
        {"trailing newline", "abcd\n", 2, 4},
        {"two lines", "ab\nabcd", 2, 4},
        {"backslash-newline continues", "ab\\\ncd", 1, 6},
        {"two newlines", "\n\n", 3, 0},
    };
    for (const Case &c : cases) {
        int widest = -1;
        EXPECT_EQ(c.lines, fnt_count_lines(c.text, (HFONT)font, &widest)) << c.what;
        // w2 covers two characters, hence the division: 6 characters are 6 * w2 / 2, or three
        // times w2. The multiplication comes first, so nothing is lost to rounding.
        EXPECT_EQ(c.widest_chars * w2 / 2, widest) << c.what;
    }
    int widest, height;
    // The text has three pieces, the middle one empty. fnt_measure gives the height of two,
    // whereas fnt_count_lines counts empty lines too, so the two results cannot be used for each
    // other.
    ASSERT_TRUE(fnt_measure("ab\n\nabcd", (HFONT)font, &widest, &height));
    EXPECT_EQ(w1, widest);
    EXPECT_EQ(2 * lh, height) << "empty pieces are skipped";
}

TEST_F(Fonts, ATextGadgetIsSizedToItsLines)
{
    Form *f = new_form(1);
    // The gadget starts as a single point, so its later extent comes from the text and the font
    // alone.
    add(f, PN_TEXT, 11, 20, 30, 20, 30);
    ASSERT_EQ(PN_SUCCESS, PNg_set_font(f, 11, "mono821", 15));
    ASSERT_EQ(PN_SUCCESS, PNg_set_text(f, 11, "ab\nabcd"));
    Gadget *g = gadget(f, 11);
    int h = g->text_height;
    ASSERT_GT(h, 0);
    int w, lh;
    // Only the width matters here; the height and the line height share one variable because
    // neither is read.
    PN_calc_text(g->font, "abcd", 4, &lh, &w, &lh);
    EXPECT_DOUBLE_EQ(20 + w, g->x_high);
    // The division is on integers. With a line height of 17 the gadget would end at 30 + 34 + 3 =
    // 67.
    EXPECT_DOUBLE_EQ(30 + 2 * h + h / 5, g->y_high) << "one fifth of a line between the lines";
    // Scaling keeps the left corner of a left-justified text and the right
    // corner of a right-justified one.
    PNg_adjust_size(f, 11, 2.0, 2.0);
    EXPECT_DOUBLE_EQ(40, g->x_low);
    // Size 15 times the y factor 2 gives 30. The gadget is measured again in the new font, so its
    // width need not be exactly doubled.
    EXPECT_DOUBLE_EQ(30, g->point_size) << "the font follows the y factor";
    // 1 is right justification. It is set directly and the present right edge is noted, since that
    // edge becomes the fixed one for the next scaling.
    g->justification = 1;
    double right = g->x_high;
    PNg_adjust_size(f, 11, 0.5, 0.5);
    EXPECT_DOUBLE_EQ(right * 0.5, g->x_high);
}

TEST_F(Fonts, AFormFilesFontBlockAndStandardVariablesGiveTheFont)
{
    // A font block without a face of its own stands for the font name.
    Bytes b;
    write_magic(b, 8);
    FormSection8 s;
    s.write(b);
    record78(b, PN_TEXT, 11, [](Bytes &x) {
        Body78 g;
        g.text = "Hello";
        g.font_name = "swiss742b";
        // The block carries a height and a weight but no face. Arial can then only come from
        // looking up the font name, while 18 and 700 agree with the block.
        g.has_font = true;
        g.font.height = 18;
        g.font.weight = 700;
        g.section = [](Bytes &t) { t.i16(0).i16(0); };
        g.write(x);
    });
    b.i16(-1);
    int status = -1;
    Form *f = read_form(b, &status);
    ASSERT_NE(nullptr, f) << status;
    Gadget *g = fk_find_gadget(f, 11);
    ASSERT_NE(nullptr, g->font);
    LOGFONTA lf;
    GetObjectA(g->font, sizeof lf, &lf);
    EXPECT_STREQ("Arial", lf.lfFaceName);
    EXPECT_EQ(700, lf.lfWeight);
    EXPECT_EQ(-18, lf.lfHeight);
    EXPECT_GT(g->x_high, g->x_low) << "measured in it";
    // This form came from read_form, so the test frees it itself. The font values were copied into
    // lf before, and g must not be used any more.
    fk_form_free(f);
    // Standard variables naming another font give the gadget that font's face.
    Form *form = new_form(1);
    add(form, PN_TEXT, 12, 10, 10, 10, 10);
    // The gadget first gets a different font, so the checks below show that the standard variables
    // replaced it and did not merely fill a gap.
    PNg_set_font(form, 12, "mono821", 12);
    PN_StandardVariables sv = {};
    sv.x_low = sv.y_low = sv.x_high = sv.y_high = 10;
    sv.text = "Times";
    sv.font_name = "dutch801i";
    sv.point_size = 14;
    ASSERT_EQ(PN_SUCCESS, PNg_set_standard_variables(form, 12, &sv));
    GetObjectA(gadget(form, 12)->font, sizeof lf, &lf);
    EXPECT_STREQ("Times New Roman", lf.lfFaceName);
    EXPECT_EQ(1, lf.lfItalic);
    EXPECT_EQ(-14, lf.lfHeight);
}

// Three copies of a two-line text, left, right and centre: the short
// second line's ink sits at the gadget's left, right or middle.
TEST_F(Fonts, JustificationPutsTheInkWhereItBelongs)
{
    Form *f = new_form(1, 100, 100, 300, 200);
    PNf_set_color(f, PN_WHITE);
    for (int j = 0; j < 3; j++) {
        // The three copies start at y = 20, 75 and 130, far enough apart for two lines of 16-pixel
        // text each. The index j also serves as the justification: 0 left, 1 right, 2 centre.
        add(f, PN_TEXT, 11 + j, 20, 20 + 55 * j, 20, 20 + 55 * j);
        gadget(f, 11 + j)->off_colour = PN_BLACK;
        gadget(f, 11 + j)->justification = (uint8_t)j;
        PNg_set_font(f, 11 + j, "swiss742", 16);
        // The ten wide letters set the gadget's width; the two narrow ones leave most of the
        // second line empty, so their position shows the justification clearly.
        PNg_set_text(f, 11 + j, "MMMMMMMMMM\nii");
    }
    ASSERT_EQ(PN_SUCCESS, PNf_display(f));
    // The pending paint messages have to be handled before the window is captured, or the text
    // might not be there yet.
    pump();
    Capture c = capture_client(f->window);
    ASSERT_FALSE(c.empty());
    const COLORREF white = fk_translate_color(PN_WHITE);
    const char *names[3] = {"left", "right", "centre"};
    for (int j = 0; j < 3; j++) {
        Gadget *g = gadget(f, 11 + j);
        int xl = (int)g->x_low, xh = (int)g->x_high, h = g->text_height;
        // The search areas reach two pixels past the gadget on both sides, so ink that runs over
        // its edge is found and measured instead of being cut off.
        RECT first = {xl - 2, (int)g->y_low, xh + 3, (int)g->y_low + h};
        RECT second = {xl - 2, (int)g->y_low + h, xh + 3, (int)g->y_high + 2};
        RECT wide = ink_box(c, first, white), narrow = ink_box(c, second, white);
        ASSERT_LE(wide.left, wide.right) << names[j] << ": the first line is drawn";
        ASSERT_LE(narrow.left, narrow.right) << names[j] << ": the second line is drawn";
        // With a gadget 120 pixels wide, a quarter is 30: left ink must end before xl + 30, right
        // ink must begin after xh - 30, and the centre may be off by 15.
        int quarter = (xh - xl) / 4;
        int middle = (narrow.left + narrow.right) / 2;
        switch (j) {
        case 0: EXPECT_LT(narrow.right, xl + quarter) << "left"; break;
        case 1: EXPECT_GT(narrow.left, xh - quarter) << "right"; break;
        case 2: EXPECT_NEAR((xl + xh) / 2, middle, quarter / 2) << "centre"; break;
        }
        EXPECT_LE(xl - 1, wide.left) << names[j];
        EXPECT_GE(xh + 1, wide.right) << names[j] << ": the gadget is as wide as its widest line";
    }
}

TEST_F(Fonts, ShadowStylesDrawTwoColouredCopiesAndNoneInPlace)
{
    Form *f = new_form(1, 100, 100, 200, 100);
    // The background is neither black nor white, so both shadow copies can be told from it by
    // colour.
    PNf_set_color(f, PN_LT_GREY);
    add(f, PN_TEXT, 11, 20, 20, 20, 20);
    add(f, PN_TEXT, 12, 20, 60, 20, 60);
    for (int label : {11, 12}) {
        gadget(f, label)->off_colour = PN_RED;
        PNg_set_font(f, label, "swiss742b", 24);
        PNg_set_text(f, label, "IH");
    }
    gadget(f, 11)->text_style = 1;
    // The attribute is set directly and before display, so the first painting already shows the
    // disabled look. This gadget keeps its normal text style.
    gadget(f, 12)->attributes |= PN_NOT_ENABLED;
    ASSERT_EQ(PN_SUCCESS, PNf_display(f));
    pump();
    Capture c = capture_client(f->window);
    ASSERT_FALSE(c.empty());
    Gadget *g = gadget(f, 11);
    RECT area = {(int)g->x_low - 3, (int)g->y_low - 3, (int)g->x_high + 4, (int)g->y_high + 4};
    const COLORREF black = fk_translate_color(PN_BLACK), white = fk_translate_color(PN_WHITE);
    EXPECT_EQ(0, c.count(area, fk_translate_color(PN_RED))) << "no copy in the text's own colour";
    RECT dark = colour_box(c, area, black), light = colour_box(c, area, white);
    // An absent copy would give an inverted box, and comparing its edges would say nothing, so
    // both boxes are checked for ink first.
    ASSERT_LE(dark.left, dark.right);
    ASSERT_LE(light.left, light.right);
    EXPECT_EQ(light.left + 1, dark.left) << "black one pixel right, white one pixel left";
    EXPECT_EQ(light.right + 1, dark.right);
    EXPECT_EQ(light.top + 1, dark.top) << "black one pixel down, white one pixel up";
    Gadget *d = gadget(f, 12);
    RECT grey_area = {(int)d->x_low - 2, (int)d->y_low - 2, (int)d->x_high + 3, (int)d->y_high + 3};
    EXPECT_LT(0, c.count(grey_area, GetSysColor(COLOR_GRAYTEXT))) << "a disabled text is grey";
    EXPECT_EQ(0, c.count(grey_area, fk_translate_color(PN_RED)));
}

} // namespace
