// image_ops_test.cpp - the exports that name a gadget's pictures: symbol
// files and indexes, module bitmaps, and bitmap data copied from the
// application.
#include "ops_support.h"

#include <functional>
#include <string.h>

namespace {

using ImageOps = OpsTest;

TEST_F(ImageOps, BadFormAndLabel)
{
    char a[64], b[64];
    int i, j;
    // All zero, so its bit count is 0, which the data setters refuse with PN_INVALID_VALUE.
    // Getting a form or label status instead shows that those are checked before the header.
    BITMAPINFOHEADER h = {};
    // The exports differ in their arguments, so each is wrapped to take just a form and a label
    // and can share the three checks below. The captured buffers only fill argument places; every
    // call is expected to be refused.
    const std::vector<std::pair<const char *, std::function<int(Form *, int)>>> ops = {
        {"set_symbol_file", [&](Form *f, int l) { return PNg_set_symbol_file(f, l, "s"); }},
        {"get_symbol_file", [&](Form *f, int l) { return PNg_get_symbol_file(f, l, a); }},
        {"set_off_symbol_index", [&](Form *f, int l) { return PNg_set_off_symbol_index(f, l, 1); }},
        {"set_symbol_index", [&](Form *f, int l) { return PNg_set_symbol_index(f, l, 1); }},
        {"set_on_symbol_index", [&](Form *f, int l) { return PNg_set_on_symbol_index(f, l, 1); }},
        {"get_off_symbol_index", [&](Form *f, int l) { return PNg_get_off_symbol_index(f, l, &i); }},
        {"get_symbol_index", [&](Form *f, int l) { return PNg_get_symbol_index(f, l, &i); }},
        {"get_on_symbol_index", [&](Form *f, int l) { return PNg_get_on_symbol_index(f, l, &i); }},
        {"set_off_bitmap", [&](Form *f, int l) { return PNg_set_off_bitmap(f, l, "m", "b"); }},
        {"set_on_bitmap", [&](Form *f, int l) { return PNg_set_on_bitmap(f, l, "m", "b"); }},
        {"get_off_bitmap", [&](Form *f, int l) { return PNg_get_off_bitmap(f, l, a, b); }},
        {"get_on_bitmap", [&](Form *f, int l) { return PNg_get_on_bitmap(f, l, a, b); }},
        {"get_off_bitmap_string_length", [&](Form *f, int l) { return PNg_get_off_bitmap_string_length(f, l, &i, &j); }},
        {"get_on_bitmap_string_length", [&](Form *f, int l) { return PNg_get_on_bitmap_string_length(f, l, &i, &j); }},
        {"set_off_bitmap_data", [&](Form *f, int l) { return PNg_set_off_bitmap_data(f, l, "n", &h, a); }},
        {"set_on_bitmap_data", [&](Form *f, int l) { return PNg_set_on_bitmap_data(f, l, "n", &h, a); }},
    };
    std::vector<Form *> successors;
    Form *gone = stale_form(&successors);
    for (const auto &op : ops) {
        EXPECT_EQ(PN_INVALID_FORM, op.second(gone, 11)) << op.first << " on a deleted form";
        EXPECT_EQ(PN_INVALID_FORM, op.second(nullptr, 0)) << op.first;
        EXPECT_EQ(PN_NO_SUCH_GADGET, op.second(form, 77)) << op.first;
    }
}

TEST_F(ImageOps, SymbolFileAndIndexes)
{
    add(PN_SYM, 11, 0, 0, 10, 10);
    // Filled beforehand, so the empty result must have been written by the getter.
    char name[64] = "junk";
    ASSERT_EQ(PN_SUCCESS, PNg_get_symbol_file(form, 11, name));
    EXPECT_STREQ("", name);
    // No such file on the symbol path: the symbol is not loaded, but the
    // names and indexes are kept all the same.
    ASSERT_EQ(PN_SYMBOL_FILE_NOT_FOUND, PNg_set_symbol_file(form, 11, "PNsym"));
    PNg_get_symbol_file(form, 11, name);
    EXPECT_STREQ("PNsym", name);
    EXPECT_STREQ("PNsym", gadget(11)->font_name) << "kept as the font name";
    // The plain index and the off index are one value: setting it through this export makes both
    // getters return 7, while the on index is separate.
    ASSERT_EQ(PN_SYMBOL_FILE_NOT_FOUND, PNg_set_symbol_index(form, 11, 7));
    ASSERT_EQ(PN_SYMBOL_FILE_NOT_FOUND, PNg_set_on_symbol_index(form, 11, 255));
    int off = 0, plain = 0, on = 0;
    PNg_get_off_symbol_index(form, 11, &off);
    PNg_get_symbol_index(form, 11, &plain);
    PNg_get_on_symbol_index(form, 11, &on);
    EXPECT_EQ(7, off);
    EXPECT_EQ(7, plain);
    EXPECT_EQ(255, on);
    // The accepted range is 0 to 255. A value outside it is refused before anything is stored, so
    // the on index is still 255 after the attempt with -1.
    EXPECT_EQ(PN_INVALID_VALUE, PNg_set_off_symbol_index(form, 11, 256));
    EXPECT_EQ(PN_INVALID_VALUE, PNg_set_on_symbol_index(form, 11, -1));
    PNg_get_on_symbol_index(form, 11, &on);
    EXPECT_EQ(255, on);
}

TEST_F(ImageOps, ModuleBitmapsByType)
{
    add(PN_TOGGLE, 11, 0, 0, 10, 10);
    add(PN_BUTTON, 1, 0, 0, 10, 10);
    add(PN_TEXT, 12, 0, 0, 10, 10);
    // A toggle takes both pictures, a button only the off picture, and a text none. The wrong type
    // is refused by the setters; the getters further down still answer for a text, with empty
    // names.
    struct Case {
        const char *what;
        int label, on, want;
    } cases[] = {
        {"off picture of a toggle", 11, 0, PN_SUCCESS},
        {"on picture of a toggle", 11, 1, PN_SUCCESS},
        {"off picture of a button", 1, 0, PN_SUCCESS},
        {"on picture of a button", 1, 1, PN_WRONG_GADGET_TYPE},
        {"off picture of a text", 12, 0, PN_WRONG_GADGET_TYPE},
    };
    for (const Case &c : cases) {
        int status = c.on ? PNg_set_on_bitmap(form, c.label, "app.exe", "PICTURE")
                          : PNg_set_off_bitmap(form, c.label, "app.exe", "PICTURE");
        EXPECT_EQ(c.want, status) << c.what;
    }
    char module[64], bitmap[64];
    int ml = 0, bl = 0;
    PNg_get_on_bitmap(form, 11, module, bitmap);
    EXPECT_STREQ("app.exe", module);
    EXPECT_STREQ("PICTURE", bitmap);
    // The lengths count the terminating zero: "app.exe" and "PICTURE" have 7 characters each, so
    // 8, and an absent name gives 1. They are the buffer sizes a caller needs.
    PNg_get_on_bitmap_string_length(form, 11, &ml, &bl);
    EXPECT_EQ(8, ml);
    EXPECT_EQ(8, bl);
    PNg_get_off_bitmap(form, 12, module, bitmap);
    EXPECT_STREQ("", module) << "absent names read as empty";
    PNg_get_off_bitmap_string_length(form, 12, &ml, &bl);
    EXPECT_EQ(1, ml);
    EXPECT_EQ(1, bl);
    // Null names are accepted and remove the picture name that the table stored for button 1.
    ASSERT_EQ(PN_SUCCESS, PNg_set_off_bitmap(form, 1, nullptr, nullptr));
    PNg_get_off_bitmap(form, 1, module, bitmap);
    EXPECT_STREQ("", bitmap);
}

// A header followed by its colour table and pixels, as an application has it.
struct Dib {
    // Header and colour table lie in one block, because the export takes a single pointer and
    // expects the colours right behind the header.
    std::vector<uint8_t> info;
    std::vector<uint8_t> bits;
    // colours is how many table entries are really supplied, apart from colours_used, which goes
    // into the header. The two differ when the header says 0 and means the full table, such as 256
    // entries at 8 bits.
    Dib(int width, int height, int bit_count, uint32_t colours_used, uint32_t size_image, size_t colours)
    {
        BITMAPINFOHEADER h = {};
        h.biSize = sizeof h;
        h.biWidth = width;
        h.biHeight = height;
        h.biPlanes = 1;
        h.biBitCount = (WORD)bit_count;
        h.biCompression = BI_RGB;
        h.biClrUsed = colours_used;
        h.biSizeImage = size_image;
        info.resize(sizeof h + colours * sizeof(RGBQUAD));
        memcpy(info.data(), &h, sizeof h);
        // A running pattern behind the header lets the comparison notice colours that were left
        // out or shifted.
        for (size_t i = sizeof h; i < info.size(); i++)
            info[i] = (uint8_t)i;
        // Larger than any image size in the table, the largest being 100 bytes, so the copy stays
        // within the buffer whatever the row's dimensions.
        bits.resize(4096);
        for (size_t i = 0; i < bits.size(); i++)
            bits[i] = (uint8_t)(i * 7);
    }
};

TEST_F(ImageOps, BitmapDataIsCopiedByItsHeader)
{
    // Info size is the 40-byte header plus 4 bytes per colour. Rows are padded to 4 bytes: 9
    // pixels at 1 bit take 4 bytes, times 3 rows is 12; 3 pixels at 24 bits take 9, padded to 12,
    // times 2 is 24. A nonzero biSizeImage replaces this result, and a negative height counts by
    // its absolute value.
    struct Case {
        const char *what;
        int width, height, bit_count;
        uint32_t colours_used, size_image;
        size_t colours_given;
        uint32_t want_info, want_bits;
    } cases[] = {
        {"8 bits: a full colour table", 4, 2, 8, 0, 0, 256, 40 + 1024, 8},
        {"8 bits using two colours", 4, 2, 8, 2, 0, 2, 40 + 8, 8},
        {"1 bit, rows padded", 9, 3, 1, 0, 0, 2, 40 + 8, 12},
        {"24 bits: no colour table", 3, 2, 24, 0, 0, 0, 40, 24},
        {"the stated image size wins", 3, 2, 24, 0, 100, 0, 40, 100},
        {"bottom-up or top-down alike", 4, -2, 8, 0, 0, 256, 40 + 1024, 8},
    };
    // One toggle serves all rows, so each call also replaces the picture of the row before, with
    // sizes that grow and shrink.
    add(PN_TOGGLE, 11, 0, 0, 10, 10);
    for (const Case &c : cases) {
        Dib d(c.width, c.height, c.bit_count, c.colours_used, c.size_image, c.colours_given);
        ASSERT_EQ(PN_SUCCESS, PNg_set_on_bitmap_data(form, 11, "mine", d.info.data(), d.bits.data())) << c.what;
        const FkImage &im = gadget(11)->on_image;
        EXPECT_EQ(c.want_info, im.bitmap_info_size) << c.what;
        EXPECT_EQ(0, memcmp(im.bitmap_info, d.info.data(), im.bitmap_info_size)) << c.what;
        // Fatal on a mismatch, since the comparison after it reads as many bytes as this size
        // says.
        ASSERT_EQ(c.want_bits, im.bitmap_bits_size) << c.what;
        EXPECT_EQ(0, memcmp(im.bitmap_bits, d.bits.data(), im.bitmap_bits_size)) << c.what;
        EXPECT_STREQ("mine", im.bitmap_name);
        EXPECT_STREQ("", im.module_name);
    }
    // A bit count of 0 gives no row size to work with and is refused, as is a missing header.
    Dib bad(4, 2, 0, 0, 0, 0);
    EXPECT_EQ(PN_INVALID_VALUE, PNg_set_off_bitmap_data(form, 11, "x", bad.info.data(), bad.bits.data()));
    EXPECT_EQ(PN_INVALID_VALUE, PNg_set_off_bitmap_data(form, 11, "x", nullptr, bad.bits.data()));
    add(PN_BUTTON, 1, 0, 0, 10, 10);
    Dib ok(4, 2, 8, 0, 0, 256);
    // Valid data does not change the rule for types: a button has no on picture here either, while
    // the same data is accepted as its off picture.
    EXPECT_EQ(PN_WRONG_GADGET_TYPE, PNg_set_on_bitmap_data(form, 1, "x", ok.info.data(), ok.bits.data()));
    EXPECT_EQ(PN_SUCCESS, PNg_set_off_bitmap_data(form, 1, "x", ok.info.data(), ok.bits.data()));
}

} // namespace
