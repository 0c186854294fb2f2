// reader_fixtures.cpp - shared fixtures of the reader tests.
#include "reader_fixtures.h"

#include <cstdio>

// Builds form files in memory, value by value, in the two record layouts of the format: versions 3
// to 6, and versions 7 and 8. A form is a magic header, a form section (absent in version 7),
// gadget records and a closing -1. The type section of a record comes from a callback, and a field
// section can nest the record of a list inside itself. read_form hands the bytes to the library's
// reader, and write_temp_file puts them in a folder of this process. A value of the wrong width
// shifts what follows it, so the order and size of each write matter.
void FieldSection::write(Bytes &out, int version) const
{
    out.i16(field_type).i16(mode).i16(max_rows).i16(visible_rows).i16(max_chars).i16(visible_chars);
    // The row count precedes the limits and the format, so it is known well before the rows
    // themselves are reached.
    out.i16((int)rows.size()).f64(low).f64(high);
    // Versions 3 to 6 keep the justification inside the field section, one byte between the limits
    // and the format. From version 7 it belongs to the common body.
    if (version < 7)
        out.i8(justification);
    out.str(format);
    for (const auto &r : rows)
        out.str(r.first).i16(r.second);
    out.i32(attr_word).i8(list_flag ? 1 : 0);
    // Without a list the section ends with the flag byte 0.
    if (!list_flag)
        return;
    out.i16(list_type);
    // A type of -1 ends the section too: the flag says 1, yet no label and no body follow.
    if (list_type == -1)
        return;
    if (version >= 7) {
        // The length is not known until the body is written, so a zero keeps its place and is
        // patched afterwards. Counting starts behind the label: a body of 60 bytes stores 60, not
        // 64.
        size_t at = out.size();
        out.i32(0).i32(list_label);
        size_t start = out.size();
        list_body(out);
        out.patch_i32(at, (int32_t)(out.size() - start));
    } else {
        // The older layout stores no length. The gadget version takes its place, and a reader
        // finds the end of the list only by parsing it.
        out.i16(list_gadget_version);
        // Labels take 16 bits up to version 4 and 32 bits from version 5, so a list label above
        // 32767 needs version 5 or later.
        if (version <= 4)
            out.i16(list_label);
        else
            out.i32(list_label);
        list_body(out);
    }
}

// Body of a nested list record: an empty text and a field section with two rows and no list of its
// own, which ends the nesting. Callers vary the attributes because the reader treats those of
// pop-up and fixed lists differently.
static void plain_field_body78(Bytes &b, int32_t attributes)
{
    Body78 body;
    body.attributes = attributes;
    body.text = "";
    body.section = [](Bytes &s) {
        FieldSection f;
        f.rows = {{"one", 0}, {"two", 1}};
        // The constant 8 also serves version 7 files, because FieldSection::write makes no
        // difference between 7 and 8.
        f.write(s, 8);
    };
    body.write(b);
}

// The same records serve both versions; only the form section depends on the argument. Values are
// mostly distinct or negative, so that two swapped fields or a lost sign show up in the tests.
Bytes every_type_78(int version)
{
    Bytes b;
    write_magic(b, version);
    // Version 7 goes straight from the magic to the first record, which leaves title, attributes
    // and default button to the reader's own defaults.
    if (version == 8) {
        FormSection8 s;
        s.gadget_count = 19;
        // The button with this label comes later in the file, so the reader can resolve it only
        // after the records are read.
        s.default_button = 7;
        s.write(b);
    }

    // 50: group with two checklists 51, 52.
    group78(b, 50, 2, 1, 1, [](Bytes &g) {
        record78(g, PN_CHECKLIST, 51, [](Bytes &x) { Body78 c; c.write(x); });
        record78(g, PN_CHECKLIST, 52, [](Bytes &x) { Body78 c; c.write(x); });
    });
    // 61: slider.
    record78(b, PN_SLIDER, 61, [](Bytes &x) {
        Body78 g;
        // Orientation, low, high, display flags, value width, decimals and increment. The
        // increment of -3.0 is invalid on purpose: the reader turns it into 1.
        g.section = [](Bytes &t) { t.i8(1).f64(2.5).f64(97.5).i32(5).i8(6).i8(2).f64(-3.0); };
        g.write(x);
    });
    // 62: toggle with an on text.
    record78(b, PN_TOGGLE, 62, [](Bytes &x) {
        Body78 g;
        g.attributes = PN_TEXT_GADGET;
        g.text = "off";
        g.section = [](Bytes &t) { t.str("on!"); };
        g.write(x);
    });
    // 9: field with rows, a pop-up list (label 300) and spin rows.
    record78(b, PN_FIELD, 9, [](Bytes &x) {
        Body78 g;
        // The reader puts the field's spin at the right edge given here: from 220 to 237, over the
        // same height of 100 to 120.
        g.x_low = 20, g.x_high = 220, g.y_low = 100, g.y_high = 120;
        g.section = [](Bytes &t) {
            FieldSection f;
            f.field_type = 1, f.mode = 2, f.max_rows = 10, f.visible_rows = 3, f.max_chars = 20, f.visible_chars = 8;
            f.rows = {{"12", 1}, {"7", 0}};
            f.low = 1.0, f.high = 50.0;
            f.format = "%g";
            // The high bits are there to be dropped. The reader keeps bits 0x1 to 0x80000, so
            // 0xFFF00804 comes back as 0x804, plus a flag the reader sets itself.
            f.attr_word = (int32_t)0xFFF00000 | 0x4 | 0x800;
            f.list_flag = true;
            f.list_type = PN_FIELD;
            f.list_label = 300;
            f.list_body = [](Bytes &l) { plain_field_body78(l, PN_NOT_DISPLAYED); };
            f.write(t, 8);
        };
        g.write(x);
    });
    // 63: dial.
    record78(b, PN_DIAL, 63, [](Bytes &x) {
        Body78 g;
        // The second fraction gives the range: 0.25 of a full turn becomes a high value of a
        // quarter of 2 pi. The low value is not stored and reads as 0.
        g.section = [](Bytes &t) { t.i8(1).f64(0.5).f64(0.25).i32(0x00030002).i32(6).i8(2).i8(7).i8(3).f64(0.5); };
        g.write(x);
    });
    // 64: static text.
    record78(b, PN_TEXT, 64, [](Bytes &x) {
        Body78 g;
        g.text = "Hello";
        g.section = [](Bytes &t) { t.i16(11).i16(-22); };
        g.write(x);
    });
    // 7: button with font block, bitmap data and a second text.
    record78(b, PN_BUTTON, 7, [](Bytes &x) {
        Body78 g;
        g.pass_data = 64, g.next_in_sequence = 61;
        g.x_low = 300, g.y_low = 10, g.x_high = 380, g.y_high = 40, g.width = 80, g.height = 30;
        g.attributes = 0x1A4, g.value = 1.0, g.sym_x_scale = 2, g.sym_y_scale = 3;
        g.text = "Press", g.help = "topic", g.command = "go";
        g.off_symbol = 200, g.on_symbol = 201;
        g.off_colour = -3, g.on_colour = 9, g.off_colour2 = 10, g.on_colour2 = 11;
        g.text_style = 1, g.justification = 2, g.erase_colour = -2;
        g.font_name = "mono821b";
        g.has_font = true;
        // The negative height is read as a point size of 14, and the empty face name is filled
        // from font_name.
        g.font.height = -14, g.font.weight = 700, g.font.italic = 1, g.font.charset = 0;
        g.font.face = "";
        // Block 1 becomes the off image and block 2 the on image. Block 9 in between is of no
        // known kind, so block 2 is reached only if the reader steps over it by its length.
        g.blocks = {{1, bitmap_block(2, 2, 2, {1, 2, 3, 4, 5, 6, 7, 8})}, {9, {1, 2, 3}},
                    {2, bitmap_block(1, 1, 2, {9, 9, 9, 9})}};
        g.section = [](Bytes &t) { t.i8(1).i8(1).str("second"); };
        g.write(x);
    });
    // 65: line.
    record78(b, PN_LINE, 65, [](Bytes &x) {
        Body78 g;
        g.section = [](Bytes &t) { t.i8(3).i16(0x0F0F); };
        g.write(x);
    });
    // 66: gauge.
    record78(b, PN_GAUGE, 66, [](Bytes &x) {
        Body78 g;
        g.section = [](Bytes &t) { t.i8(1).f64(4.0).f64(200.0); };
        g.write(x);
    });
    // 67: rectangle.
    record78(b, PN_RECT, 67, [](Bytes &x) {
        Body78 g;
        // Both values are negative, to show that the byte and the 16-bit number are sign-extended.
        g.section = [](Bytes &t) { t.i8(-2).i16(-1); };
        g.write(x);
    });
    // 68: symbol.
    record78(b, PN_SYM, 68, [](Bytes &x) {
        Body78 g;
        g.font_name = "icons.sym";
        g.write(x);
    });
    // 69: scroll bar.
    record78(b, PN_SCROLL, 69, [](Bytes &x) {
        Body78 g;
        // The high value (40) comes before the low one (2), the reverse of the slider section.
        g.section = [](Bytes &t) { t.i8(1).f64(0.3).f64(40.0).f64(2.0); };
        g.write(x);
    });
    // 70: multi-column field with columns 401 and 402.
    record78(b, PN_MULTI_COL, 70, [](Bytes &x) {
        Body78 g;
        // The stored y_high of 260 does not survive: the reader sets it to 200 + 44, from the
        // height of the last column.
        g.y_low = 200, g.y_high = 260;
        g.section = [](Bytes &t) {
            t.i8(1).i8(0).i32(2);
            record78(t, PN_FIELD, 401, [](Bytes &c) {
                Body78 col;
                // These two colours are expected on the multi-column field itself after the load,
                // though only this column stores them.
                col.y_low = 0, col.y_high = 30, col.off_colour2 = 0x34, col.on_colour2 = 0x12;
                col.section = [](Bytes &s) { FieldSection f; f.write(s, 8); };
                col.write(c);
            });
            record78(t, PN_FIELD, 402, [](Bytes &c) {
                Body78 col;
                col.y_low = 0, col.y_high = 44;
                col.section = [](Bytes &s) { FieldSection f; f.write(s, 8); };
                col.write(c);
            });
            // The 9 is kept as the layout value. Of 0x1FF only the low eight bits stay, which
            // gives 0xFF.
            t.i16(2).i16(1).i16(9).i32(0x1FF);
        };
        g.write(x);
    });
    // 71: bezel.
    record78(b, PN_BEZEL, 71, [](Bytes &x) { Body78 g; g.write(x); });
    // 72: spin.
    record78(b, PN_SPIN, 72, [](Bytes &x) {
        Body78 g;
        g.section = [](Bytes &t) { t.i8(1).i16(0).f64(-5.0).f64(5.0); };
        g.write(x);
    });
    // 73: group box.
    record78(b, PN_GROUP_BOX, 73, [](Bytes &x) { Body78 g; g.write(x); });
    // 74: native field.
    record78(b, PN_NATIVE_FIELD, 74, [](Bytes &x) {
        Body78 g;
        g.section = [](Bytes &t) {
            t.i16(2).i16(1).i32(4).i32(99).f64(1.0).f64(2.0).str("fmt");
            // Five numbers kept as file counts, then the sizes of the two item lists: 2 rows and 1
            // list item. The three items below must match that sum.
            t.i32(1).i32(2).i32(3).i32(4).i32(5).i32(2).i32(1);
            t.str("a").i8(1).str("b").i8(0).str("c").i8(1);
        };
        g.write(x);
    });
    // 10: field with a fixed list (label 301).
    record78(b, PN_FIELD, 10, [](Bytes &x) {
        // With no attribute bits set the list is a fixed one, so PN_NOT_DISPLAYED is taken off on
        // reading and PN_HILITED stays.
        Body78 g;
        g.section = [](Bytes &t) {
            FieldSection f;
            f.list_flag = true;
            f.list_type = PN_FIELD;
            f.list_label = 301;
            f.list_body = [](Bytes &l) { plain_field_body78(l, PN_NOT_DISPLAYED | PN_HILITED); };
            f.write(t, 8);
        };
        g.write(x);
    });
    // The end marker is required: a file cut inside it is refused.
    b.i16(-1);
    return b;
}

// Records of these versions carry no length, so the reader must consume each section exactly to
// find the next header. The gadget version in the header can change how a record is read, as the
// two sliders show.
Bytes every_type_36(int version)
{
    Bytes b;
    write_magic(b, version);
    FormSection36 s;
    s.version = version;
    s.gadget_count = 18;
    s.write(b);
    auto body = [version]() {
        Body36 g;
        g.file_version = version;
        return g;
    };
    // 61: slider, gadget version 4 (on colour becomes black), tags 1 and 8.
    header36(b, version, PN_SLIDER, 4, 61);
    {
        Body36 g = body();
        // Tag 1 carries the increment, tag 8 has no data and acts by being present, and 0xFE in
        // tag 18 is the signed byte -2. Version 3 ignores all three.
        g.tags = {{1, le_f64(2.5)}, {8, {}}, {18, {0xFE}}};
        g.on_colour = 9;
        g.section = [](Bytes &t) { t.i8(1).f64(0).f64(10).i8(-127).i8(5).i8(1); };
        g.write(b);
    }
    // 62: slider, gadget version 5 keeps its on colour.
    header36(b, version, PN_SLIDER, 5, 62);
    {
        Body36 g = body();
        g.on_colour = 9;
        g.section = [](Bytes &t) { t.i8(0).f64(0).f64(10).i8(1).i8(5).i8(1); };
        g.write(b);
    }
    // 7: button with second text; tag 9 justification.
    header36(b, version, PN_BUTTON, 4, 7);
    {
        Body36 g = body();
        g.tags = {{9, {1}}};
        // The flag for a second text sits in the common body here, and the section then holds the
        // string after one byte.
        g.second_text = 1;
        g.text = "OK";
        g.section = [](Bytes &t) { t.i8(1).str("alt"); };
        g.write(b);
    }
    // 64: text: int16 skipped, two kept, justification.
    header36(b, version, PN_TEXT, 4, 64);
    {
        Body36 g = body();
        g.section = [](Bytes &t) { t.i16(0).i16(5).i16(6).i8(1); };
        g.write(b);
    }
    // 65: line with its trailing byte.
    header36(b, version, PN_LINE, 4, 65);
    {
        Body36 g = body();
        // The last byte has no field of its own, but without it the next header would start one
        // byte early.
        g.section = [](Bytes &t) { t.i8(2).i16(0x3333).i8(0); };
        g.write(b);
    }
    // 9: field with spin rows and a pop-up list: x high carries 2 x 17.
    header36(b, version, PN_FIELD, 4, 9);
    {
        Body36 g = body();
        // The reader takes 34 off both numbers: x_high becomes 110 and the width 100.
        g.x_low = 10, g.x_high = 144, g.width = 134;
        g.section = [version](Bytes &t) {
            FieldSection f;
            f.justification = 1;
            f.rows = {{"r0", 0}};
            f.attr_word = 0x4 | 0x800;
            f.list_flag = true;
            f.list_type = PN_FIELD;
            f.list_label = 302;
            f.list_body = [version](Bytes &l) {
                Body36 lg;
                lg.file_version = version;
                lg.section = [version](Bytes &x) { FieldSection lf; lf.write(x, version); };
                lg.write(l);
            };
            f.write(t, version);
        };
        g.write(b);
    }
    // 70: multi-column field, one column 401 in the older record form.
    header36(b, version, PN_MULTI_COL, 4, 70);
    {
        Body36 g = body();
        g.section = [version](Bytes &t) {
            t.i8(0).i8(1).i32(1);
            header36(t, version, PN_FIELD, 4, 401);
            Body36 col;
            col.file_version = version;
            col.y_low = 0, col.y_high = 33;
            col.section = [version](Bytes &x) { FieldSection f; f.write(x, version); };
            col.write(t);
            t.i16(1).i16(1).i16(0).i32(3);
        };
        g.write(b);
    }
    // 50: group holding a toggle 51.
    header36(b, version, PN_GROUP, 4, 50);
    // A group has no common body in this layout: the member count, two flags and a filler follow
    // the header at once. The filler is 8 bytes in version 3 and 2 bytes later.
    b.i16(1).i8(0).i8(1);
    if (version == 3)
        b.f64(0);
    else
        b.i16(0);
    header36(b, version, PN_TOGGLE, 4, 51);
    {
        Body36 g = body();
        g.attributes = PN_TEXT_GADGET;
        g.section = [](Bytes &t) { t.str("ON"); };
        g.write(b);
    }
    // 63: dial: display flags one byte, no increment.
    header36(b, version, PN_DIAL, 4, 63);
    {
        Body36 g = body();
        g.section = [](Bytes &t) { t.i8(-1).f64(1.0).f64(0.5).i32(12).i8(2).i8(1).i8(8).i8(2); };
        g.write(b);
    }
    // 66: gauge, 67: rectangle, 69: scroll bar.
    header36(b, version, PN_GAUGE, 4, 66);
    {
        Body36 g = body();
        g.section = [](Bytes &t) { t.i8(0).f64(2.0).f64(80.0); };
        g.write(b);
    }
    header36(b, version, PN_RECT, 4, 67);
    {
        Body36 g = body();
        g.section = [](Bytes &t) { t.i8(4).i16(0x5555); };
        g.write(b);
    }
    header36(b, version, PN_SCROLL, 4, 69);
    {
        Body36 g = body();
        g.section = [](Bytes &t) { t.i8(0).f64(0.5).f64(30.0).f64(1.0); };
        g.write(b);
    }
    // 68: symbol, 4: checklist, 71: bezel, 72: spin, 73: group box, 74: native
    // field: no type section in these versions.
    for (auto tl : {std::pair<int, int>{PN_SYM, 68}, {PN_CHECKLIST, 4}, {PN_BEZEL, 71}, {PN_SPIN, 72},
                    {PN_GROUP_BOX, 73}, {PN_NATIVE_FIELD, 74}}) {
        // All six get the same font name, which the symbol keeps as its symbol file and the bezel
        // loses.
        header36(b, version, tl.first, 4, tl.second);
        Body36 g = body();
        g.font_name = "sym.file";
        g.write(b);
    }
    b.i16(-1);
    return b;
}

// Expects a version from 3 to 8, since either builder writes the number into the magic as it is.
Bytes every_type(int version)
{
    return version >= 7 ? every_type_78(version) : every_type_36(version);
}

// On success the caller owns the form and frees it with fk_form_free.
Form *read_form(const Bytes &b, int *status, const char *name)
{
    Form *f = fk_form_alloc(5, nullptr);
    if (!f) {
        *status = PN_NO_MEMORY;
        return nullptr;
    }
    // The name must be set before the read, because a form without a title takes its file name as
    // the title.
    fk_set_string(&f->name, name);
    // An empty file is still a file: never the "no file" null pointer.
    static const uint8_t none[1] = {0};
    *status = fk_form_read(f, b.b.empty() ? none : b.b.data(), b.b.size());
    // A failed read can leave a half-filled form, which is freed here, so callers need only look
    // at the status.
    if (*status != PN_SUCCESS) {
        fk_form_free(f);
        return nullptr;
    }
    return f;
}

namespace {

// One folder per test process, so that the same test program run twice at
// once (the heap-check run beside the plain one) never shares a file.
struct ProcessTempDir {
    char path[MAX_PATH] = "";
    ProcessTempDir()
    {
        char tmp[MAX_PATH];
        GetTempPathA(MAX_PATH, tmp);
        // GetTempPathA ends its result with a backslash, so no separator is needed in front of the
        // folder name.
        snprintf(path, sizeof path, "%sfk_proc_%lu\\", tmp, GetCurrentProcessId());
        CreateDirectoryA(path, NULL);
    }
    // Left behind only when a test kept a file in it.
    ~ProcessTempDir() { RemoveDirectoryA(path); }
};

}  // namespace

const char *process_temp_dir()
{
    // The folder is made on the first call and removed at process exit. The returned pointer stays
    // valid until then.
    static ProcessTempDir dir;
    return dir.path;
}

// The caller deletes the file. A file left behind keeps the folder alive too, as RemoveDirectoryA
// removes only empty ones.
std::string write_temp_file(const Bytes &b, const char *name)
{
    char path[MAX_PATH];
    if (name)
        snprintf(path, sizeof path, "%s%s", process_temp_dir(), name);
    else if (!GetTempFileNameA(process_temp_dir(), "fk", 0, path))
        return "";
    // GetTempFileNameA with 0 has already created an empty file, which is overwritten here. Binary
    // mode keeps Windows from turning each 0x0A byte into two.
    FILE *fp = fopen(path, "wb");
    if (!fp)
        return "";
    // An empty b counts as written, since 0 bytes out of 0 went through.
    bool written = fwrite(b.b.data(), 1, b.size(), fp) == b.size();
    fclose(fp);
    return written ? path : "";
}
