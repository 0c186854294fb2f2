// load_checks_test.cpp - what the reader refuses or bounds because a file
// could make it read, allocate or convert past what it holds: bitmap blocks
// short of what their header promises, doubles that are not numbers, a
// window rectangle as wide as 16 bits allow and a gadget count far above
// what the file can hold.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "forms_env.h"
#include "reader_fixtures.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Every test in this fixture is a leak check as well: the block count taken before it must be
// reached again after it, whether its files loaded or were refused.
class LoadChecks : public ::testing::Test {
protected:
    long blocks = 0;
    Form *form = nullptr;
    void SetUp() override { blocks = fk_live_blocks(); }
    // The last form is freed first, since its blocks would otherwise count as left over.
    void TearDown() override
    {
        if (form)
            fk_form_free(form);
        EXPECT_EQ(fk_live_blocks(), blocks) << "memory left allocated";
    }
    // Reads b; the form stays for the test to look at when it loads.
    int status_of(const Bytes &b)
    {
        // Freeing the previous form lets a loop call this repeatedly. Pointers taken from that
        // form, such as a gadget or its image, are dead after the next call.
        if (form)
            fk_form_free(form);
        int status = -1;
        form = read_form(b, &status);
        return status;
    }
};

// A version 8 form with one gadget of type, labelled 11, as describe
// fills in its body.
Bytes one_gadget(int type, const std::function<void(Body78 &)> &describe)
{
    // The file is put together in reading order: magic and version, form section, the gadget
    // record, then the end mark. describe changes a body that starts with the fixture's defaults,
    // so a caller sets just what its test is about.
    Bytes b;
    write_magic(b, 8);
    FormSection8 s;
    s.write(b);
    record78(b, type, 11, [&](Bytes &x) {
        Body78 g;
        describe(g);
        g.write(x);
    });
    // -1 stands where the next record would begin and ends the list.
    b.i16(-1);
    return b;
}

// A toggle whose off picture is block.
Bytes toggle_with_picture(const std::vector<uint8_t> &block)
{
    // Block number 1 is the one the reader stores as the gadget's off_image.
    return one_gadget(PN_TOGGLE, [&](Body78 &g) { g.blocks = {{1, block}}; });
}

// The sizes follow from the bitmap format. Rows are padded to 4 bytes, so 2 x 2 pixels of 8 bits
// take 2 rows of 4, or 8 bytes, and at 24 bits 6 bytes are padded to 8, or 16 in all. A full table
// for 8 bits has 256 colours of 4 bytes, or 1024.
TEST_F(LoadChecks, BitmapBlocksMustHoldWhatTheirHeaderPromises)
{
    struct Case {
        const char *what;
        BitmapBlock block;
        bool loads;
        uint32_t info_kept, bits_kept;  // when it loads
    };
    // Starts from a block that loads and changes a few fields, so a refusal can be traced to that
    // change.
    auto with = [](std::function<void(BitmapBlock &)> change) {
        BitmapBlock b;
        change(b);
        return b;
    };
    // For uncompressed pictures the rows decide how many bytes are needed, and a larger image size
    // is kept as given. Run-length data has no fixed row length, so its image size must be present
    // and covered by the bytes. The kept info is 40 bytes plus the colours even if the file's
    // header has 108. The extreme width and height are there because multiplying the one or
    // negating the other overflows 32 bits.
    const Case cases[] = {
        {"8 bits, 2 x 2, a full colour table and padded rows", BitmapBlock(), true, 40 + 1024, 8},
        {"colour table short of 2^8 entries", with([](BitmapBlock &b) { b.colours_written = 2; }), false, 0, 0},
        {"two colours used, two given", with([](BitmapBlock &b) { b.colours_used = 2, b.colours_written = 2; }), true,
         40 + 8, 8},
        {"sixteen colours used, eight given",
         with([](BitmapBlock &b) { b.colours_used = 16, b.colours_written = 8; }), false, 0, 0},
        {"pixels short of the rows", with([](BitmapBlock &b) { b.bits_written = 7; }), false, 0, 0},
        {"an image size below the rows of an uncompressed picture",
         with([](BitmapBlock &b) { b.size_image = 4, b.bits_written = 4; }), false, 0, 0},
        {"an image size above the rows", with([](BitmapBlock &b) { b.size_image = 12, b.bits_written = 12; }), true,
         40 + 1024, 12},
        {"no pixels at all", with([](BitmapBlock &b) { b.bits_written = 0; }), false, 0, 0},
        {"run-length coded: the image size counts",
         with([](BitmapBlock &b) { b.compression = BI_RLE8, b.size_image = 6, b.bits_written = 6; }), true, 40 + 1024,
         6},
        {"run-length coded with fewer bytes than its size",
         with([](BitmapBlock &b) { b.compression = BI_RLE8, b.size_image = 6, b.bits_written = 5; }), false, 0, 0},
        {"run-length coded without a size", with([](BitmapBlock &b) { b.compression = BI_RLE8; }), false, 0, 0},
        {"24 bits carry no colour table",
         with([](BitmapBlock &b) { b.bit_count = 24, b.colours_written = 0, b.bits_written = 16; }), true, 40, 16},
        {"24 bits short of their rows",
         with([](BitmapBlock &b) { b.bit_count = 24, b.colours_written = 0, b.bits_written = 12; }), false, 0, 0},
        {"a longer header: the colours follow it", with([](BitmapBlock &b) { b.header_size = 108; }), true, 40 + 1024,
         8},
        {"a longer header whose colours are cut short",
         with([](BitmapBlock &b) { b.header_size = 108, b.colours_written = 200; }), false, 0, 0},
        {"a header shorter than 40 bytes", with([](BitmapBlock &b) { b.header_size = 12, b.colours_written = 0; }),
         false, 0, 0},
        {"bit count 0", with([](BitmapBlock &b) { b.bit_count = 0; }), false, 0, 0},
        {"a width beyond any block", with([](BitmapBlock &b) { b.width = 0x7FFFFFFF; }), false, 0, 0},
        {"a height of -2^31", with([](BitmapBlock &b) { b.height = INT32_MIN; }), false, 0, 0},
    };
    for (const Case &c : cases) {
        int status = status_of(toggle_with_picture(c.block.bytes()));
        // A refused file leaves no form to look into, so the case ends with its status.
        if (!c.loads) {
            EXPECT_EQ(status, PN_NOT_A_FORM_FILE) << c.what;
            continue;
        }
        // The checks below go through form, so the test has to stop here if the load failed.
        ASSERT_EQ(status, PN_SUCCESS) << c.what;
        const FkImage &im = fk_find_gadget(form, 11)->off_image;
        EXPECT_EQ(im.bitmap_info_size, c.info_kept) << c.what;
        EXPECT_EQ(im.bitmap_bits_size, c.bits_kept) << c.what;
        ASSERT_NE(im.bitmap_info, nullptr) << c.what;
        EXPECT_EQ(im.bitmap_info->bmiHeader.biSize, 40u) << c.what << ": the kept header is the 40-byte one";
        // The 24-bit picture keeps no colours, and reading bmiColors[1] would go past its 40
        // bytes.
        if (c.info_kept > 40) {
            // The second colour entry is 0x010101 wherever the header ends.
            EXPECT_EQ(im.bitmap_info->bmiColors[1].rgbRed, 1) << c.what;
            EXPECT_EQ(im.bitmap_info->bmiColors[1].rgbBlue, 1) << c.what;
        }
        // The second pixel byte is 5 in each block that loads, which shows that the copy starts at
        // the first pixel whatever the lengths of the header and colour table.
        EXPECT_EQ(((uint8_t *)im.bitmap_bits)[1], 5) << c.what;
    }
}

// ---- Doubles ------------------------------------------------------------

// A gadget whose common value is value and whose type section is section.
Bytes one_gadget(int type, double value, const std::function<void(Bytes &)> &section)
{
    // Builds on the function of the same name above. The captured references are used only while
    // that call runs, so temporaries may be passed.
    return one_gadget(type, [&](Body78 &g) {
        g.value = value;
        g.section = section;
    });
}

// Each case puts one double under test into an otherwise ordinary record. NaN and both infinities
// must make the whole file fail, and 0.5 in the same place must load.
TEST_F(LoadChecks, DoublesThatAreNoNumbersAreRefused)
{
    struct Case {
        const char *what;
        int type;
        double value;  // the common value; NaN: the double under test goes there
        std::function<void(Bytes &, double)> section;  // puts the given double in
    };
    // For the case whose double is the common value: there is nothing to put into the type
    // section.
    auto none = [](Bytes &, double) {};
    const Case cases[] = {
        {"a checklist's value", PN_CHECKLIST, kNaN, none},
        {"a slider's low value", PN_SLIDER, 0,
         [](Bytes &t, double d) { t.i8(0).f64(d).f64(10).i32(0).i8(0).i8(0).f64(1); }},
        {"a slider's high value", PN_SLIDER, 0,
         [](Bytes &t, double d) { t.i8(0).f64(0).f64(d).i32(0).i8(0).i8(0).f64(1); }},
        {"a slider's increment", PN_SLIDER, 0,
         [](Bytes &t, double d) { t.i8(0).f64(0).f64(10).i32(0).i8(0).i8(0).f64(d); }},
        {"a dial's zero location", PN_DIAL, 0,
         [](Bytes &t, double d) { t.i8(1).f64(d).f64(0.5).i32(0).i32(0).i8(0).i8(0).i8(0).f64(1); }},
        {"a dial's range", PN_DIAL, 0,
         [](Bytes &t, double d) { t.i8(1).f64(0).f64(d).i32(0).i32(0).i8(0).i8(0).i8(0).f64(1); }},
        {"a gauge's minor increments", PN_GAUGE, 0, [](Bytes &t, double d) { t.i8(0).f64(d).f64(100); }},
        {"a gauge's high value", PN_GAUGE, 0, [](Bytes &t, double d) { t.i8(0).f64(4).f64(d); }},
        {"a scroll bar's view", PN_SCROLL, 0, [](Bytes &t, double d) { t.i8(0).f64(d).f64(100).f64(0); }},
        {"a scroll bar's low value", PN_SCROLL, 0, [](Bytes &t, double d) { t.i8(0).f64(10).f64(100).f64(d); }},
        {"a spin's high value", PN_SPIN, 0, [](Bytes &t, double d) { t.i8(0).i16(1).f64(0).f64(d); }},
        {"a field's low value", PN_FIELD, 0,
         [](Bytes &t, double d) {
             // The field section is long, so the fixture writes it in its version 8 form with one
             // member changed.
             FieldSection f;
             f.low = d;
             f.write(t, 8);
         }},
    };
    for (const Case &c : cases) {
        for (double bad : {kNaN, kInf, -kInf}) {
            // A NaN in the table is a marker. For the checklist the common value becomes bad and
            // the section ignores it; for a slider the common value stays 0 and bad goes into the
            // section.
            double value = std::isfinite(c.value) ? c.value : bad;
            auto section = [&](Bytes &t) { c.section(t, bad); };
            EXPECT_EQ(status_of(one_gadget(c.type, value, section)), PN_NOT_A_FORM_FILE) << c.what << " " << bad;
        }
        // The same record with ordinary numbers loads.
        if (std::isfinite(c.value)) {
            // This shows that the refusals above come from the number and not from a badly built
            // section. The checklist is left out because its table value is the NaN marker itself.
            auto section = [&](Bytes &t) { c.section(t, 0.5); };
            EXPECT_EQ(status_of(one_gadget(c.type, c.value, section)), PN_SUCCESS) << c.what;
        }
    }
}

// The two passes cover two places: a NaN inside tag 1 and an infinity in the common value. In each
// pass the other one keeps its default.
TEST_F(LoadChecks, OlderFilesRefuseThemToo)
{
    // Version 5: the increment as a tagged value, then the common value.
    for (bool in_tag : {true, false}) {
        Bytes b;
        write_magic(b, 5);
        FormSection36 s;
        s.version = 5;
        s.write(b);
        header36(b, 5, PN_SLIDER, 5, 11);
        Body36 g;
        g.file_version = 5;
        if (in_tag)
            g.tags = {{1, le_f64(kNaN)}};
        else
            g.value = kInf;
        // The version 8 slider section ends with the increment as a double. This one has none, as
        // the increment comes in the tag.
        g.section = [](Bytes &t) { t.i8(0).f64(0).f64(10).i8(0).i8(0).i8(0); };
        g.write(b);
        b.i16(-1);
        EXPECT_EQ(status_of(b), PN_NOT_A_FORM_FILE) << (in_tag ? "tag 1" : "value");
    }
}

// ---- Form rectangle and root group ---------------------------------------

TEST_F(LoadChecks, AWindowAsWideAsSixteenBitsStaysInOrder)
{
    Bytes b;
    write_magic(b, 8);
    FormSection8 s;
    // The width is 32767 + 32768 = 65535, which does not fit a signed 16-bit number; a width that
    // wrapped to -1 would put the edges in the wrong order.
    s.x_low = -32768, s.x_high = 32767;
    s.y_low = -32768, s.y_high = 32767;
    s.write(b);
    b.i16(-1);
    ASSERT_EQ(status_of(b), PN_SUCCESS);
    EXPECT_LE(form->x_low, form->x_high);
    EXPECT_LE(form->y_low, form->y_high);
    EXPECT_GE(form->x_low, 0);
    EXPECT_GE(form->y_low, 0);
    // The high edges are the last pixels inside, so on a screen 1024 wide the largest x_high is
    // 1023.
    EXPECT_LT(form->x_high, fk_screen_width());
    EXPECT_LT(form->y_high, fk_screen_height());
}

// The count in the file is a promise of 65535 gadgets while one record follows. The root group
// must still load, with its slots limited by the size of the file. Versions 8 and 6 are both tried
// because their form sections and records are laid out differently.
TEST_F(LoadChecks, TheRootGroupIsSizedByWhatTheFileCanHold)
{
    for (int version : {8, 6}) {
        Bytes b;
        write_magic(b, version);
        if (version == 8) {
            FormSection8 s;
            s.gadget_count = 65535;
            s.write(b);
            record78(b, PN_CHECKLIST, 11, [](Bytes &x) { Body78 g; g.write(x); });
        } else {
            FormSection36 s;
            s.gadget_count = 65535;
            s.write(b);
            header36(b, 6, PN_CHECKLIST, 4, 11);
            Body36 g;
            g.write(b);
        }
        b.i16(-1);
        ASSERT_EQ(status_of(b), PN_SUCCESS) << version;
        GroupExt *m = fk_members(form->root);
        // The bound takes 6 bytes as the least a record needs: a file of 300 bytes may lead to 50
        // slots at most.
        EXPECT_LE(m->slot_count, b.size() / 6) << version << ": no more slots than records would fit";
        EXPECT_NE(fk_find_gadget(form, 11), nullptr) << version;
    }
}

}  // namespace
