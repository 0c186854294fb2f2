// symbols_test.cpp - symbol files (written by the fixture builder), their
// glyphs, every malformed file the reader must refuse, many truncated and
// mutated files checked against a reader of the test's own, symbols drawn
// at their size and scaled in their colour, bitmap data and module bitmaps,
// and the collapse picture of a minimised form.
#include "harness.h"
#include "../forms/reader_fixtures.h"
#include "../../forms/controls/ctl_draw.h"

#include <cstdio>
#include <cstring>
#include <set>

namespace {

// A 6 x 5 frame with a dot in the middle, a 9-wide bar, and an offset one.
SymbolFile sample()
{
    // The last two numbers of a symbol are its cell width and height, which may differ from the
    // drawn size: symbol 7 is 9 x 1 pixels in a 12 x 4 cell. The tests below rely on these exact
    // rows, sizes and indices.
    SymbolFile s;
    s.symbols.push_back({3, {"######", "#....#", "#.##.#", "#....#", "######"}});
    s.symbols.push_back({7, {"##......#"}, 0, 0, 12, 4});
    s.symbols.push_back({200, {"#", "#"}, 2, 3, 5, 6});
    return s;
}

FkImage blank_image(int index)
{
    // The image is cleared first, so glyph_bits starts null and a test can tell whether a load
    // filled it in.
    FkImage im;
    memset(&im, 0, sizeof im);
    // The index is held in one byte, so only 0 to 255 can be asked for.
    im.symbol_index = (uint8_t)index;
    im.module_name = im.bitmap_name = fk_empty;
    return im;
}

// Writes the sample into the temporary folder and makes that folder the symbol path, so the tests
// can name symbol files without a directory.
class Symbols : public GuiTest {
protected:
    std::string file;
    void SetUp() override
    {
        GuiTest::SetUp();
        file = write_temp_file(sample().write(), "fk_statics_sample.sym");
        ASSERT_FALSE(file.empty());
        ASSERT_EQ(PN_SUCCESS, PN_set_symbol_path(process_temp_dir()));
    }
    // Loads index of bytes b (written as a file of their own).
    int load(const Bytes &b, int index, FkImage *im)
    {
        // Each call writes to the same file name, so the file holds only the latest bytes. The
        // caller owns the loaded image and releases it before the next load into the same FkImage.
        std::string path = write_temp_file(b, "fk_statics_damaged.sym");
        *im = blank_image(index);
        return img_load(im, "fk_statics_damaged.sym", 1);
    }
};

TEST_F(Symbols, AGlyphIsStoredBottomUpInPaddedBitReversedRows)
{
    FkImage im = blank_image(7);
    ASSERT_EQ(PN_SUCCESS, img_load(&im, "fk_statics_sample.sym", 1));
    EXPECT_EQ(9, im.width);
    EXPECT_EQ(1, im.height);
    EXPECT_EQ(12, im.cell_width);
    EXPECT_EQ(4, im.cell_height);
    ASSERT_NE(nullptr, im.glyph_bits);
    // File bytes 0x03 0x01 (pixels 1, 2 and 9) become 0xC0 0x80 in a
    // four-byte row.
    EXPECT_EQ(0xC0, im.glyph_bits[0]);
    // Pixel 9 starts the second byte: bit 0 in the file, the top bit 0x80 in memory.
    EXPECT_EQ(0x80, im.glyph_bits[1]);
    // Nine pixels need two bytes, and the row is padded to four; the padding must be zero.
    EXPECT_EQ(0, im.glyph_bits[2]);
    // Release comes before the next assignment, which would overwrite the only pointer to the
    // glyph.
    img_release_loaded(&im);
    im = blank_image(3);
    ASSERT_EQ(PN_SUCCESS, img_load(&im, "fk_statics_sample.sym", 1));
    // The top row "######" is the last row in memory.
    EXPECT_EQ(0xFC, im.glyph_bits[4 * 4]);
    // Row 1 from the top lands at memory row 5 - 1 - 1 = 3. Its first and sixth pixels give 0x80 +
    // 0x04 = 0x84.
    EXPECT_EQ(0x84, im.glyph_bits[4 * 3]) << "#....#";
    EXPECT_EQ(0xB4, im.glyph_bits[4 * 2]) << "#.##.#";
    img_release_loaded(&im);
}

TEST_F(Symbols, SymbolAttributesAndTheirFailures)
{
    // Starting from -1 shows that every output is really written, also when the call fails and
    // must leave zeros.
    int v[6] = {-1, -1, -1, -1, -1, -1};
    // The outputs come in the order cell width, cell height, x offset, y offset, width, height, so
    // symbol 200 gives 5, 6, 2, 3, 1, 2.
    ASSERT_EQ(PN_SUCCESS, PN_inq_symbol_attr("fk_statics_sample.sym", 200, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]));
    EXPECT_EQ(5, v[0]);
    EXPECT_EQ(6, v[1]);
    EXPECT_EQ(2, v[2]);
    EXPECT_EQ(3, v[3]);
    EXPECT_EQ(1, v[4]);
    EXPECT_EQ(2, v[5]);
    // Neither index has a symbol in the sample.
    for (int index : {4, 0}) {
        int w[6] = {-1, -1, -1, -1, -1, -1};
        EXPECT_EQ(PN_INVALID_VALUE,
                  PN_inq_symbol_attr("fk_statics_sample.sym", index, &w[0], &w[1], &w[2], &w[3], &w[4], &w[5]));
        for (int x : w)
            EXPECT_EQ(0, x) << "index " << index;
    }
    int w[6] = {-1, -1, -1, -1, -1, -1};
    // This call reports a missing file as an invalid value, whereas img_load has a status of its
    // own for it.
    EXPECT_EQ(PN_INVALID_VALUE, PN_inq_symbol_attr("fk_statics_none.sym", 3, &w[0], &w[1], &w[2], &w[3], &w[4], &w[5]));
    for (int x : w)
        EXPECT_EQ(0, x) << "missing file";
}

TEST_F(Symbols, MalformedFilesAreRefused)
{
    Bytes good = sample().write();
    // Damages a fresh copy of the good file, so each case has just one fault and the cases don't
    // affect one another.
    auto with = [&](std::function<void(Bytes &)> damage) {
        Bytes b = good;
        damage(b);
        return b;
    };
    // With three entries the good table end is 260 + 8 * 3 = 284. The cases break one rule each:
    // the multiple of eight, the lower bound, the limit of 255, the file's length, the index map,
    // or the place of the rows. The last case is an intact file asked for an index it doesn't
    // have.
    struct Case {
        const char *what;
        Bytes bytes;
        int index, status;
    } cases[] = {
        {"bad magic", with([](Bytes &b) { b.b[0] = 'P'; }), 3, PN_NOT_A_FORM_FILE},
        {"table end not 260 + 8n", with([](Bytes &b) { b.patch_i32(SYM_TABLE_END_AT, 260 + 8 * 3 + 1); }), 3,
         PN_NOT_A_FORM_FILE},
        {"table end below 260", with([](Bytes &b) { b.patch_i32(SYM_TABLE_END_AT, 252); }), 3, PN_NOT_A_FORM_FILE},
        {"more than 255 entries", with([](Bytes &b) { b.patch_i32(SYM_TABLE_END_AT, 260 + 8 * 256); }), 3,
         PN_NOT_A_FORM_FILE},
        {"entries past the end", with([](Bytes &b) { b.patch_i32(SYM_TABLE_END_AT, 260 + 8 * 200); }), 3,
         PN_NOT_A_FORM_FILE},
        {"index map names a missing entry", with([](Bytes &b) { b.b[SYM_INDEX_MAP_AT + 3] = 9; }), 3,
         PN_NOT_A_FORM_FILE},
        {"rows past the end", with([](Bytes &b) { b.b.resize(b.size() - 1); }), 200, PN_NOT_A_FORM_FILE},
        {"data offset past the end", with([](Bytes &b) { b.b[SYM_ENTRIES_AT + 1] = 0x7F; }), 3, PN_NOT_A_FORM_FILE},
        {"header cut short", with([](Bytes &b) { b.b.resize(200); }), 3, PN_NOT_A_FORM_FILE},
        {"empty file", Bytes(), 3, PN_NOT_A_FORM_FILE},
        {"index not in the map", good, 4, PN_INVALID_VALUE},
    };
    for (const Case &c : cases) {
        FkImage im;
        EXPECT_EQ(c.status, load(c.bytes, c.index, &im)) << c.what;
        // A refused load must leave no glyph behind; releasing such an image is still expected to
        // work.
        EXPECT_EQ(nullptr, im.glyph_bits) << c.what;
        img_release_loaded(&im);
    }
    FkImage im = blank_image(3);
    EXPECT_EQ(PN_SYMBOL_FILE_NOT_FOUND, img_load(&im, "fk_statics_none.sym", 1));
    EXPECT_EQ(PN_SYMBOL_FILE_NOT_FOUND, img_load(&im, "", 1));
}

// The test's own reading of symbol index of the bytes, every access
// checked: the glyph rows as the library should store them, or false when
// the file does not hold them.
bool expected_glyph(const std::vector<uint8_t> &f, int index, std::vector<uint8_t> *glyph, int *w, int *h)
{
    // Reads four bytes, lowest first. The top byte is widened to unsigned before the shift, since
    // shifting an int by 24 could reach its sign bit. A read past the end throws, and the catch
    // below turns that into false.
    auto u32 = [&](size_t at) { return (uint32_t)f.at(at) | f.at(at + 1) << 8 | f.at(at + 2) << 16 | (uint32_t)f.at(at + 3) << 24; };
    try {
        // 268 bytes are the 12-byte header and the 256-byte index map, one byte for each index.
        if (f.size() < 268 || memcmp(f.data(), "FONT", 4) != 0)
            return false;
        uint32_t end = u32(8);
        // The lower bound is tested first because the subtraction is unsigned: an end of 252 would
        // wrap to a huge number.
        if (end < 260 || (end - 260) % 8 || (end - 260) / 8 > 255)
            return false;
        size_t n = (end - 260) / 8;
        // The table end is counted from byte 8 of the file, so n entries finish at 268 + 8n, where
        // the glyph data begins.
        if (f.size() < 268 + 8 * n)
            return false;
        // Map bytes count entries from 1, and 0 means no symbol; hence the e - 1 when the entry is
        // located.
        int e = f.at(12 + index);
        if (e == 0 || (size_t)e > n)
            return false;
        size_t at = 268 + 8 * (size_t)(e - 1);
        // The offset is 16 bits, low byte first, and is relative to the end of the entries.
        size_t offset = f.at(at) | f.at(at + 1) << 8;
        *w = f.at(at + 2);
        *h = f.at(at + 3);
        // r is the bytes of a row in the file and s the row in memory, rounded up to four: 9
        // pixels give r = 2 and s = 4.
        size_t r = (*w + 7) / 8, s = (r + 3) & ~(size_t)3;
        // Filling with zeros also sets the padding bytes, which the caller compares along with the
        // pixels.
        glyph->assign(s * *h, 0);
        // A width or height of 0 reads no row, so such a symbol counts as readable with an empty
        // glyph. If the rows run out midway the glyph is left partly filled, so it is meaningful
        // only when true is returned.
        for (int row = 0; row < *h; row++)
            for (size_t i = 0; i < r; i++) {
                uint8_t b = f.at(268 + 8 * n + offset + row * r + i), rev = 0;
                for (int bit = 0; bit < 8; bit++)
                    if (b & (1 << bit))
                        rev |= (uint8_t)(0x80 >> bit);
                (*glyph)[(*h - 1 - row) * s + i] = rev;
            }
        return true;
    } catch (const std::out_of_range &) {
        return false;
    }
}

TEST_F(Symbols, TruncatedAndMutatedFilesLoadOrAreRefusedWithinTheirBytes)
{
    Bytes good = sample().write();
    std::vector<Bytes> variants;
    // Every shorter length is tried, from the empty file to one byte missing.
    for (size_t n = 0; n < good.size(); n++) {
        Bytes b = good;
        b.b.resize(n);
        variants.push_back(b);
    }
    // A fixed seed gives the same mutations on every run, so a failure can be repeated.
    uint32_t seed = 12345;
    // The multiplication wraps in unsigned arithmetic. The low eight bits are dropped because they
    // repeat quickly in a generator of this kind, and the callers take small remainders.
    auto next = [&seed]() { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFFFF; };
    // Most mutations hit the header and the entries, where the sizes are.
    for (int i = 0; i < 1500; i++) {
        Bytes b = good;
        int flips = 1 + (int)(next() % 4);
        for (int k = 0; k < flips; k++) {
            // Three picks in four fall in the first 300 bytes; the rest fall anywhere from the
            // entries to the end.
            size_t at = next() % 4 ? (next() % 300) : 268 + next() % (b.size() - 268);
            // Picks below 12 are moved to bytes 8 to 11, the table end. The magic is therefore
            // kept, as damaging it would only repeat one early refusal.
            if (at < 12)
                at = 8 + next() % 4;
            b.b[at % b.size()] = (uint8_t)next();
        }
        variants.push_back(b);
    }
    // Any other status fails the test, including file not found, since the file does exist.
    const std::set<int> refusals = {PN_NOT_A_FORM_FILE, PN_INVALID_VALUE};
    int loaded = 0, refused = 0;
    for (const Bytes &b : variants)
        for (int index : {3, 7, 200, 4}) {
            FkImage im;
            int status = load(b, index, &im);
            std::vector<uint8_t> want;
            int w = 0, h = 0;
            // Both readers see the same bytes and must agree in both directions: nothing loads
            // that this one rejects, and nothing it accepts is refused.
            bool readable = expected_glyph(b.b, index, &want, &w, &h);
            if (status == PN_SUCCESS) {
                loaded++;
                // This stops the test before the comparison below, because want may be incomplete
                // when the file wasn't readable.
                ASSERT_TRUE(readable) << "a symbol loaded that the file does not hold";
                EXPECT_EQ(w, im.width);
                EXPECT_EQ(h, im.height);
                // An empty symbol has no pixels to compare, so its glyph pointer isn't checked.
                if (w && h) {
                    ASSERT_NE(nullptr, im.glyph_bits);
                    EXPECT_EQ(0, memcmp(want.data(), im.glyph_bits, want.size())) << "glyph of index " << index;
                }
            } else {
                refused++;
                EXPECT_TRUE(refusals.count(status)) << "status " << status;
                EXPECT_FALSE(readable) << "a good symbol refused with " << status;
                EXPECT_EQ(nullptr, im.glyph_bits);
            }
            img_release_loaded(&im);
        }
    std::printf("%zu files: %d symbols loaded, %d refused\n", variants.size(), loaded, refused);
    // Both outcomes must occur, or one half of the checks above would have passed without running.
    EXPECT_LT(0, loaded);
    EXPECT_LT(0, refused);
}

TEST_F(Symbols, TheFormScaleCountsFromFivePercent)
{
    Form *f = new_form(1, 100, 100, 300, 200);
    struct Case {
        int width;
        bool scaled;
    } cases[] = {{300, false}, {312, false}, {315, true}, {285, true}, {286, false}};
    for (const Case &c : cases) {
        // x_high is inclusive, hence the - 1. Against the original 300, a width of 312 is 4 % more
        // and not scaled, 315 is exactly 5 % and scaled; going down, 286 is 4.7 % less and 285
        // exactly 5 %.
        f->x_high = (int16_t)(f->x_low + c.width - 1);
        double sx, sy;
        int scaled;
        img_form_scale(f, &sx, &sy, &scaled);
        EXPECT_EQ(c.scaled, scaled != 0) << "width " << c.width;
    }
}

// Adds a white form of 200 x 120 to the sample file, so that coloured pixels can be counted
// against a plain background.
class SymbolGadget : public Symbols {
protected:
    Form *f = nullptr;
    const COLORREF white = RGB(255, 255, 255);
    void SetUp() override
    {
        Symbols::SetUp();
        f = new_form(1, 100, 100, 200, 120);
        PNf_set_color(f, PN_WHITE);
    }
    void symbol(int label, int index, int x, int y)
    {
        // The rectangle is a single point; the gadget takes its size from the symbol.
        add(f, PN_SYM, label, x, y, x, y);
        PN_StandardVariables sv = {};
        sv.x_low = (int16_t)x, sv.y_low = (int16_t)y, sv.x_high = (int16_t)x, sv.y_high = (int16_t)y;
        sv.off_color = PN_RED;
        sv.off_symbol_index = (uint8_t)index;
        sv.font_name = "fk_statics_sample.sym";
        ASSERT_EQ(PN_SUCCESS, PNg_set_standard_variables(f, label, &sv));
        ASSERT_EQ(PN_SUCCESS, PNg_activate(f, label));
    }
    Capture shown()
    {
        // Waiting messages are handled first, so that pending painting is in the capture.
        pump();
        return capture_client(f->window);
    }
};

TEST_F(SymbolGadget, DrawnAtItsSizeInItsColourAndScaledWithTheForm)
{
    symbol(11, 3, 20, 30);
    Gadget *g = gadget(f, 11);
    // The high edges lie one past the last pixel: 20 + 6 = 26 and 30 + 5 = 35, with the symbol's
    // last pixel at 25, 34.
    EXPECT_DOUBLE_EQ(26, g->x_high) << "as wide as its symbol";
    EXPECT_DOUBLE_EQ(35, g->y_high);
    ASSERT_EQ(PN_SUCCESS, PNf_display(f));
    Capture c = shown();
    ASSERT_FALSE(c.empty());
    const COLORREF red = fk_translate_color(PN_RED);
    EXPECT_EQ("", check_colours(c, {{"top left of the frame", 20, 30, red},
                                    {"top right of the frame", 25, 30, red},
                                    {"bottom left", 20, 34, red},
                                    {"inside the frame", 21, 31, white},
                                    {"the dot", 22, 32, red},
                                    {"right of the symbol", 26, 30, white},
                                    {"below the symbol", 20, 35, white}}));
    // Two full rows of six, two edge pixels in each of the three rows between, and a dot two
    // pixels wide make 20.
    EXPECT_EQ(6 * 2 + 3 * 2 + 2, c.count({0, 0, 200, 120}, red)) << "only the set pixels";
    // At twice the form's size every pixel is two.
    ASSERT_EQ(PN_SUCCESS, PNf_set_size(f, 400, 240));
    PNf_paint_area(f, 0, 0, 399, 239);
    c = shown();
    EXPECT_DOUBLE_EQ(40, g->x_low);
    EXPECT_DOUBLE_EQ(52, g->x_high);
    EXPECT_EQ("", check_colours(c, {{"top left", 40, 60, red},
                                    {"its second pixel", 41, 61, red},
                                    {"inside", 42, 62, white},
                                    {"the dot", 44, 64, red},
                                    {"the dot's far corner", 47, 65, red},
                                    {"right edge", 51, 60, red},
                                    {"past it", 52, 60, white}}));
    // Each of the 20 pixels has become a 2 x 2 block, so 80 are red.
    EXPECT_EQ(4 * (6 * 2 + 3 * 2 + 2), c.count({0, 0, 400, 240}, red));
}

TEST_F(SymbolGadget, IntoASmallerRectangleItShrinksCentredAndDisabledItIsGrey)
{
    symbol(11, 3, 20, 30);
    ASSERT_EQ(PN_SUCCESS, PNf_display(f));
    // Painting is finished before the test draws by hand, or a late repaint could cover its
    // drawing.
    pump();
    HDC dc = GetDC(f->window);
    RECT all = {0, 0, 200, 120};
    HBRUSH brush = CreateSolidBrush(white);
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    // Half the size: 3 x 2 (the smaller factor, 0.5), centred in 100..103.
    img_draw(dc, 100, 50, 103, 53, RGB(0, 0, 255), &gadget(f, 11)->off_image, f);
    // Larger: kept at 6 x 5, centred.
    img_draw(dc, 100, 80, 120, 100, RGB(0, 0, 255), &gadget(f, 11)->off_image, f);
    ReleaseDC(f->window, dc);
    // Captured without pumping messages, so the window isn't repainted between the drawing and the
    // check.
    Capture c = capture_client(f->window);
    EXPECT_EQ(0, c.count({0, 0, 200, 120}, fk_translate_color(PN_RED))) << "painted over";
    // The rectangle reaches four pixels or more beyond the target on each side, so pixels drawn
    // outside it would be counted too.
    RECT small = {96, 46, 108, 58};
    int blue = c.count(small, RGB(0, 0, 255));
    EXPECT_LT(0, blue);
    EXPECT_GE(3 * 2, blue) << "no more than 3 x 2 pixels";
    EXPECT_EQ(RGB(0, 0, 255), c.at(107, 87)) << "top left of the kept size (x 100 + 7, y 80 + 7)";
    // The bottom right of the unscaled symbol: 107 + 6 - 1 = 112 and 87 + 5 - 1 = 91.
    EXPECT_EQ(RGB(0, 0, 255), c.at(112, 91));
    EXPECT_EQ(white, c.at(106, 87));
    PNg_disable(f, 11);
    c = shown();
    // This spot was filled with white above, so the grey shows that disabling had the gadget drawn
    // again.
    EXPECT_EQ(GetSysColor(COLOR_GRAYTEXT), c.at(20, 30));
}

TEST_F(SymbolGadget, BitmapDataKeepsItsColoursAndModuleBitmapsAreLoadedByName)
{
    add(f, PN_SYM, 11, 20, 20, 20, 20);
    // A scale of 1 keeps the picture at its pixel size, which the edge 20 + 2 = 22 below depends
    // on.
    gadget(f, 11)->symbol_x_scale = gadget(f, 11)->symbol_y_scale = 1;
    // A header alone is enough: 32-bit BI_RGB pixels have no colour table after it.
    struct {
        BITMAPINFOHEADER h;
    } info = {};
    info.h.biSize = sizeof info.h;
    info.h.biWidth = 2;
    // A positive height marks the rows as stored bottom-up.
    info.h.biHeight = 2;
    info.h.biPlanes = 1;
    info.h.biBitCount = 32;
    info.h.biCompression = BI_RGB;
    // Bottom-up: the first row is the bottom one.
    uint32_t bits[4] = {0x0000FF, 0x00FF00, 0xFF0000, 0x000000};
    ASSERT_EQ(PN_SUCCESS, PNg_set_off_bitmap_data(f, 11, "picture", &info, bits));
    Gadget *g = gadget(f, 11);
    EXPECT_EQ(2, g->off_image.width);
    EXPECT_DOUBLE_EQ(22, g->x_high);
    // A module bitmap: the library's own picture, from this program.
    char self[MAX_PATH];
    // The program names its own file as the module, so the bitmap must be linked into it as a
    // resource.
    GetModuleFileNameA(nullptr, self, sizeof self);
    add(f, PN_SYM, 12, 60, 20, 60, 20);
    gadget(f, 12)->symbol_x_scale = gadget(f, 12)->symbol_y_scale = 1;
    ASSERT_EQ(PN_SUCCESS, PNg_set_off_bitmap(f, 12, self, "OrcaFormBitmap"));
    EXPECT_EQ(32, gadget(f, 12)->off_image.width);
    EXPECT_NE(nullptr, gadget(f, 12)->off_image.module_bitmap);
    // No such module: on to the symbol file, of which there is none.
    add(f, PN_SYM, 13, 120, 20, 120, 20);
    EXPECT_EQ(PN_SYMBOL_FILE_NOT_FOUND, PNg_set_off_bitmap(f, 13, "fk_no_such_module.dll", "x"));
    ASSERT_EQ(PN_SUCCESS, PNf_display(f));
    Capture c = shown();
    EXPECT_EQ("", check_colours(c, {{"bottom left: blue", 20, 21, RGB(0, 0, 255)},
                                    {"bottom right: green", 21, 21, RGB(0, 255, 0)},
                                    {"top left: red", 20, 20, RGB(255, 0, 0)},
                                    {"top right: black", 21, 20, RGB(0, 0, 0)}}));
    // The picture's 32 x 32 pixels, from its corner at 60, 20.
    RECT picture = {60, 20, 92, 52};
    EXPECT_LT(0, c.count(picture, RGB(0, 0, 0))) << "the picture's black frame";
}

TEST_F(SymbolGadget, TheCollapsePictureOfAMinimisedForm)
{
    ASSERT_EQ(PN_SUCCESS, PNf_set_collapse_symbol(f, "fk_statics_sample.sym", 3));
    ASSERT_NE(nullptr, f->collapse_symbol);
    ASSERT_NE(nullptr, f->collapse_symbol->image.glyph_bits);
    EXPECT_EQ(PN_INVALID_VALUE, PNf_set_collapse_symbol(f, "fk_statics_sample.sym", 4)) << "no symbol 4";
    // A failed call also drops the symbol set before, so it is set once more for the drawing
    // below.
    EXPECT_EQ(nullptr, f->collapse_symbol);
    ASSERT_EQ(PN_SUCCESS, PNf_set_collapse_symbol(f, "fk_statics_sample.sym", 3));
    // Drawn into the window's rectangle in the window-text colour.
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Made from the screen's context, since a new memory context holds a monochrome bitmap and
    // would give one without colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 32, 32);
    ReleaseDC(nullptr, screen);
    // The old bitmap is kept so that it can be selected back; a bitmap must not be deleted while a
    // context still holds it.
    HGDIOBJ old = SelectObject(dc, bitmap);
    PatBlt(dc, 0, 0, 32, 32, WHITENESS);
    RECT area = {0, 0, 32, 32};
    sym_draw_collapse(f, dc, &area);
    // The bitmap may hold fewer colours than asked for, so the expected colour is rounded as GDI
    // would round it.
    COLORREF text = GetNearestColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    // (32 - 6) / 2 = 13 across, and (32 - 5) / 2 = 13 down with the half dropped.
    EXPECT_EQ(text, GetPixel(dc, 13, 13)) << "top left of the 6 x 5 frame, centred";
    // One pixel further in is an unset pixel of the frame, where the white background must still
    // show.
    EXPECT_EQ(GetNearestColor(dc, white), GetPixel(dc, 14, 14));
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    PNf_display(f);
    syscommand(f->window, SC_MINIMIZE);
    pump();
    RECT client;
    GetClientRect(f->window, &client);
    // A minimised window may have no client area, and then there is nothing to capture.
    if (client.right > 0 && client.bottom > 0) {
        // Invalidating the whole window makes the pump in shown() paint the collapse picture
        // before the capture.
        InvalidateRect(f->window, nullptr, TRUE);
        Capture c = shown();
        EXPECT_LT(0, c.count({0, 0, c.width, c.height}, GetSysColor(COLOR_WINDOWTEXT)));
    }
    PNf_delete(f);
}

} // namespace
