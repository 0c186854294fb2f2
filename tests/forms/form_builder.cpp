// form_builder.cpp - the writers behind form_builder.h.
#include "form_builder.h"

#include <cstring>

#include "formkit2.h"

// Takes the bits of the double and appends them lowest byte first by shifting, so the result does
// not depend on the host's byte order. 1.0 becomes six zero bytes, then F0 3F.
Bytes &Bytes::f64(double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    for (int i = 0; i < 8; i++)
        b.push_back((uint8_t)(bits >> (8 * i)));
    return *this;
}

// Overwrites four bytes that must already exist from at onwards; there is no range check. The cast
// to unsigned makes negative values come out in two's complement, so -2 is FE FF FF FF.
void Bytes::patch_i32(size_t at, int32_t v)
{
    for (int i = 0; i < 4; i++)
        b[at + i] = (uint8_t)((uint32_t)v >> (8 * i));
}

std::vector<uint8_t> le_f64(double v)
{
    Bytes t;
    t.f64(v);
    return t.b;
}

// Keeps the lowest width bytes and drops the rest: 0x1234 with width 1 gives 34. The width may be
// at most 8, the size of the value.
std::vector<uint8_t> le_bytes(int64_t v, int width)
{
    std::vector<uint8_t> r;
    for (int i = 0; i < width; i++)
        r.push_back((uint8_t)(v >> (8 * i)));
    return r;
}

void write_magic(Bytes &out, int version)
{
    out.str("PNform").i16(version);
}

// Each block is its id, its byte count and its bytes, and an id of 0 ends the list. A block must
// therefore not use id 0, and an empty list is just the terminator.
static void write_blocks(Bytes &out, const std::vector<std::pair<int, std::vector<uint8_t>>> &blocks)
{
    for (const auto &bl : blocks)
        out.i16(bl.first).i32((int32_t)bl.second.size()).raw(bl.second);
    out.i16(0);
}

// The order of these calls is the layout of the section, so fields may not be moved. gadget_count
// is written as set and is not derived from the records that follow.
void FormSection8::write(Bytes &out) const
{
    out.i16(sub_version).str(library_version).i32(system_version).str(reserved);
    out.str(author_node).str(author_name).i32(creation_date).i32(attributes).i32(window_level);
    out.i16(x_low).i16(y_low).i16(x_high).i16(y_high);
    out.i16(orig_width).i16(orig_height).i16(min_width).i16(min_height).i16(max_width).i16(max_height);
    out.i16(design_width).i16(design_height).i16(collapse_x).i16(collapse_y);
    out.str(title).str(collapsed_title).i32(default_button);
    out.i8(background).i8(collapse_index).str(collapse_file).i8(screen);
    out.i16((int)description.size());
    for (const auto &line : description)
        out.str(line);
    out.i32(start_gadget).i16(gadget_count);
    write_blocks(out, blocks);
}

void FormSection36::write(Bytes &out) const
{
    out.str(author).i32(creation_date).i32(attributes).i32(window_level);
    out.i16(x_low).i16(y_low).i16(x_high).i16(y_high);
    out.i16(orig_width).i16(orig_height).i16(design_width).i16(design_height);
    out.i16(collapse_x).i16(collapse_y).i8(background).i8(collapse_index).str(collapse_file).i8(screen);
    out.i16((int)description.size());
    for (const auto &line : description)
        out.str(line);
    // The versions differ only in what surrounds start_gadget. Version 3 puts five doubles (0,
    // 1.5, 3, 4.5, 6) before a 16-bit value, version 4 puts one 16-bit word before it, and the
    // others store 32 bits alone.
    if (version == 3) {
        for (int i = 0; i < 5; i++)
            out.f64(1.5 * i);
        out.i16(start_gadget);
    } else if (version == 4) {
        out.i16(0x7777).i16(start_gadget);
    } else {
        out.i32(start_gadget);
    }
    out.i16(gadget_count);
}

void Body78::write(Bytes &out) const
{
    out.i32(pass_data).i32(next_in_sequence);
    out.i16(x_low).i16(y_low).i16(x_high).i16(y_high).i16(width).i16(height);
    out.i32(attributes).f64(value).i16(sym_x_scale).i16(sym_y_scale);
    out.str(text).str(help).str(command);
    out.i8(off_symbol).i8(on_symbol);
    out.i8(off_colour).i8(on_colour).i8(off_colour2).i8(on_colour2);
    out.i8(text_style).i8(justification).i8(erase_colour);
    out.str(font_name);
    // The flag byte says whether the font fields follow, so both must depend on has_font.
    out.i8(has_font ? 1 : 0);
    if (has_font) {
        out.i32(font.height).i32(font.width).i32(font.escapement).i32(font.orientation).i32(font.weight);
        out.i8(font.italic).i8(font.underline).i8(font.strike_out).i8(font.charset);
        out.i8(font.out_precision).i8(font.clip_precision).i8(font.quality).i8(font.pitch_family);
        out.str(font.face);
    }
    // The part special to a gadget type sits between the font and the blocks. An unset function
    // writes nothing.
    if (section)
        section(out);
    write_blocks(out, blocks);
}

// The leading size covers the 40-byte header and 4 bytes per colour, so 2 colours give 48. Two
// colours mean 1 bit per pixel, any other number 8. Colour 0 is black and all others are white.
// The length of bits appears twice, in the header and again before the pixels.
std::vector<uint8_t> bitmap_block(int width, int height, int colours, const std::vector<uint8_t> &bits)
{
    Bytes t;
    t.i32(40 + 4 * colours);
    t.i32(40).i32(width).i32(height).i16(1).i16(colours == 2 ? 1 : 8).i32(0).i32((int32_t)bits.size());
    t.i32(0).i32(0).i32(colours).i32(0);
    for (int i = 0; i < colours; i++)
        t.i32(i ? 0xFFFFFF : 0);
    t.i32((int32_t)bits.size()).raw(bits);
    return t.b;
}

// Header fields and real contents are set separately: colours_used may differ from
// colours_written, and size_image from bits_written. A header_size above 40 is filled up with
// zeros, while a smaller one still writes 40 bytes.
std::vector<uint8_t> BitmapBlock::bytes() const
{
    Bytes info;
    info.i32(header_size).i32(width).i32(height).i16(planes).i16(bit_count).i32(compression).i32(size_image);
    info.i32(0).i32(0).i32(colours_used).i32(0);
    info.zeros((size_t)(header_size > 40 ? header_size - 40 : 0));
    for (int i = 0; i < colours_written; i++)
        info.i32(i * 0x010101);
    Bytes t;
    // This size is what was really written, colour table included, whatever header_size claims.
    t.i32((int32_t)info.size()).raw(info.b).i32((int32_t)bits_written);
    for (size_t i = 0; i < bits_written; i++)
        t.i8((int)(i * 5));
    return t.b;
}

// Writes 0 as the size, lets body append its data, then patches in the real count. The count
// starts after the label, so type, size and label are not part of it. The position is kept as an
// offset because appending may move the buffer.
void record78(Bytes &out, int type, int32_t label, const std::function<void(Bytes &)> &body)
{
    out.i16(type);
    size_t at = out.size();
    out.i32(0).i32(label);
    size_t start = out.size();
    body(out);
    out.patch_i32(at, (int32_t)(out.size() - start));
}

// A group is a type 0 record whose members are written inside its body, so its size includes them
// and the closing 0. The members argument is stored as given and has to match what member_records
// writes if the group is to be consistent.
void group78(Bytes &out, int32_t label, int members, int pass_off, int single_select,
             const std::function<void(Bytes &)> &member_records)
{
    record78(out, 0, label, [&](Bytes &b) {
        b.i16(members).i8(pass_off).i8(single_select);
        member_records(b);
        b.i16(0);
    });
}

void header36(Bytes &out, int file_version, int type, int gadget_version, int32_t label)
{
    out.i16(type).i16(gadget_version);
    // Files up to version 4 store the label in 16 bits, so larger labels need version 5 or later.
    if (file_version <= 4)
        out.i16(label);
    else
        out.i32(label);
}

void Body36::write(Bytes &out) const
{
    // Version 3 has two doubles and a 32-bit number here instead of the tag list. Tags carry no
    // length, so each one's bytes must have exactly the size its tag implies. The 0 ends the list,
    // so it cannot serve as a tag.
    if (file_version == 3) {
        out.f64(0.25).f64(0.5).i32(77);
    } else {
        for (const auto &t : tags)
            out.i16(t.first).raw(t.second);
        out.i16(0);
    }
    if (file_version <= 4)
        out.i16(pass_data).i16(next_in_sequence);
    else
        out.i32(pass_data).i32(next_in_sequence);
    out.i16(second_text);
    out.i16(x_low).i16(y_low).i16(x_high).i16(y_high).i16(width).i16(height);
    out.i32(attributes).f64(value).i16(point_size).i16(sym_x_scale).i16(sym_y_scale);
    out.str(text).str(help).str(command).str(font_name);
    out.i8(off_symbol).i8(on_symbol);
    out.i8(off_colour).i8(on_colour).i8(off_colour2).i8(on_colour2);
    out.i8(text_style);
    if (section)
        section(out);
}

// Builds a whole version 8 file with one default checklist per label, closed by a type of -1. The
// form section keeps its default gadget_count, whatever the number of labels.
Bytes checklists_v8(const std::vector<int32_t> &labels)
{
    Bytes b;
    write_magic(b, 8);
    FormSection8 s;
    s.write(b);
    for (int32_t label : labels)
        record78(b, PN_CHECKLIST, label, [](Bytes &x) { Body78 g; g.write(x); });
    b.i16(-1);
    return b;
}

// ---- Symbol files ---------------------------------------------------------

Bytes SymbolFile::write() const
{
    Bytes out;
    // The last number is the distance from its own start to the pixel data: 4 bytes for itself,
    // 256 for the map and 8 for each symbol.
    out.raw({'F', 'O', 'N', 'T'}).i32(0).i32(260 + 8 * (int64_t)symbols.size());
    std::vector<uint8_t> map(256, 0);
    // Positions count from 1, so 0 is left for characters without a symbol. If two symbols share
    // an index, the later one wins.
    for (size_t i = 0; i < symbols.size(); i++)
        map[symbols[i].index & 0xFF] = (uint8_t)(i + 1);
    out.raw(map);
    Bytes data;
    for (const SymbolDef &s : symbols) {
        int width = 0;
        for (const std::string &row : s.rows)
            width = row.size() > (size_t)width ? (int)row.size() : width;
        int height = (int)s.rows.size();
        // data.size() is where this symbol's rows will start, so the entry has to be written
        // before they are added. Entries go straight to out while the pixels of all symbols
        // collect in data and follow at the end.
        out.i16((int)data.size()).i8(width).i8(height).i8(s.x_offset).i8(s.y_offset);
        // A cell size of 0 stands for the size of the drawn symbol.
        out.i8(s.cell_width ? s.cell_width : width).i8(s.cell_height ? s.cell_height : height);
        // Each row ceil(width / 8) bytes, the leftmost pixel in bit 0.
        int bytes = (width + 7) / 8;
        for (const std::string &row : s.rows) {
            // Starts with all pixels clear, so rows shorter than the widest are padded. At width
            // 10 a row takes 2 bytes, and "#..#.....#" gives 09 02.
            std::vector<uint8_t> r((size_t)bytes, 0);
            for (size_t x = 0; x < row.size(); x++)
                if (row[x] == '#')
                    r[x / 8] |= (uint8_t)(1u << (x % 8));
            data.raw(r);
        }
    }
    out.raw(data.b);
    return out;
}
