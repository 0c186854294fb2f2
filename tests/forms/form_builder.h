// form_builder.h - writes form files for the tests from readable
// descriptions: little-endian numbers, counted strings, records with their
// lengths filled in, tagged values and extension blocks.
#ifndef FORM_BUILDER_H
#define FORM_BUILDER_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class Bytes {
public:
    std::vector<uint8_t> b;

    Bytes &i8(int v) { b.push_back((uint8_t)v); return *this; }
    Bytes &i16(int v) { i8(v & 0xFF); return i8((v >> 8) & 0xFF); }
    Bytes &i32(int64_t v) { i16((int)(v & 0xFFFF)); return i16((int)((v >> 16) & 0xFFFF)); }
    Bytes &f64(double v);
    Bytes &str(const std::string &s) { i16((int)s.size()); b.insert(b.end(), s.begin(), s.end()); return *this; }
    Bytes &raw(const std::vector<uint8_t> &r) { b.insert(b.end(), r.begin(), r.end()); return *this; }
    Bytes &zeros(size_t n) { b.insert(b.end(), n, 0); return *this; }
    size_t size() const { return b.size(); }
    void patch_i32(size_t at, int32_t v);
};

// ---- Form sections ------------------------------------------------------

struct FormSection8 {
    int sub_version = 1;
    std::string library_version = "02.01.09.02";
    int32_t system_version = 0x0A280105;
    std::string reserved;
    std::string author_node = "node1";
    std::string author_name = "author1";
    int32_t creation_date = 900000000;
    int32_t attributes = 0;
    int32_t window_level = 0;
    int x_low = 100, y_low = 80, x_high = 499, y_high = 379;
    int orig_width = 400, orig_height = 300;
    int min_width = 150, min_height = 100, max_width = 900, max_height = 700;
    int design_width = 1024, design_height = 768;
    int collapse_x = 5, collapse_y = 6;
    std::string title = "Title 8";
    std::string collapsed_title = "Small 8";
    int32_t default_button = 0;
    int background = 4;
    int collapse_index = 3;
    std::string collapse_file;
    int screen = 0;
    std::vector<std::string> description;
    int32_t start_gadget = 0;
    int gadget_count = 1;
    // Extension blocks after the gadget count: (tag, bytes).
    std::vector<std::pair<int, std::vector<uint8_t>>> blocks;
    void write(Bytes &out) const;
};

struct FormSection36 {
    int version = 6;
    std::string author = "node1.author1";
    int32_t creation_date = 800000000;
    int32_t attributes = 0;
    int32_t window_level = 0;
    int x_low = 100, y_low = 80, x_high = 499, y_high = 379;
    int orig_width = 400, orig_height = 300;
    int design_width = 1024, design_height = 768;
    int collapse_x = 5, collapse_y = 6;
    int background = 4;
    int collapse_index = 3;
    std::string collapse_file;
    int screen = 0;
    std::vector<std::string> description;
    int32_t start_gadget = 0;  // version 3: written as int16; 4: int16 after one skipped
    int gadget_count = 1;
    void write(Bytes &out) const;
};

// Writes the magic and version.
void write_magic(Bytes &out, int version);

// ---- Gadget bodies, versions 7 and 8 ---------------------------------------

struct FontBlock {
    int32_t height = 12, width = 0, escapement = 0, orientation = 0, weight = 700;
    uint8_t italic = 0, underline = 0, strike_out = 0, charset = 0, out_precision = 0,
            clip_precision = 0, quality = 0, pitch_family = 0;
    std::string face;
};

struct Body78 {
    int32_t pass_data = -1;
    int32_t next_in_sequence = 0;
    int x_low = 10, y_low = 20, x_high = 110, y_high = 45, width = 100, height = 25;
    int32_t attributes = 0;
    double value = 0;
    int sym_x_scale = 1, sym_y_scale = 1;
    std::string text = "text", help = "help", command = "cmd";
    int off_symbol = 0, on_symbol = 0;
    int off_colour = 2, on_colour = 7, off_colour2 = 5, on_colour2 = 6;
    int text_style = 0, justification = 0;
    int erase_colour = -1;
    std::string font_name = "swiss742";
    bool has_font = false;
    FontBlock font;
    // Type section bytes (written by the caller's description).
    std::function<void(Bytes &)> section;
    // Gadget extension blocks: tag 1/2 bitmap data or any tag with raw bytes.
    std::vector<std::pair<int, std::vector<uint8_t>>> blocks;
    void write(Bytes &out) const;
};

// Bitmap data as a tag 1/2 block carries it: int32 n, header and colours,
// int32 m, bits.
std::vector<uint8_t> bitmap_block(int width, int height, int colours, const std::vector<uint8_t> &bits);

// The same block field by field, so that a test can make its parts disagree
// with what the header says: colours_written colour entries follow the
// header (which may be longer than 40 bytes), and bits_written pixel bytes.
struct BitmapBlock {
    int header_size = 40;
    int32_t width = 2, height = 2;
    int planes = 1, bit_count = 8;
    uint32_t compression = 0;
    uint32_t size_image = 0;
    uint32_t colours_used = 0;
    int colours_written = 256;
    size_t bits_written = 8;
    std::vector<uint8_t> bytes() const;
};

// A record of versions 7/8: type, length (filled in), label, body.
void record78(Bytes &out, int type, int32_t label, const std::function<void(Bytes &)> &body);
// A group record of versions 7/8 around its members.
void group78(Bytes &out, int32_t label, int members, int pass_off, int single_select,
             const std::function<void(Bytes &)> &member_records);

// ---- Gadget bodies, versions 3 to 6 ------------------------------------

struct Body36 {
    int file_version = 6;  // decides the widths of labels
    // Tagged values (versions 4 to 6): (tag, payload bytes).
    std::vector<std::pair<int, std::vector<uint8_t>>> tags;
    int32_t pass_data = 14648;
    int32_t next_in_sequence = 0;
    int second_text = 0;
    int x_low = 10, y_low = 20, x_high = 110, y_high = 45, width = 100, height = 25;
    int32_t attributes = 0;
    double value = 0;
    int point_size = 12;
    int sym_x_scale = 1, sym_y_scale = 1;
    std::string text = "text", help = "help", command = "cmd", font_name = "mono821";
    int off_symbol = 0, on_symbol = 0;
    int off_colour = 2, on_colour = 7, off_colour2 = 5, on_colour2 = 6;
    int text_style = 0;
    std::function<void(Bytes &)> section;
    void write(Bytes &out) const;
};

// A version 8 form with the default form section and a plain checklist
// for each of labels, then the end marker.
Bytes checklists_v8(const std::vector<int32_t> &labels);

// Header of a record of versions 3 to 6: type, gadget version, label.
void header36(Bytes &out, int file_version, int type, int gadget_version, int32_t label);

// ---- Symbol files ---------------------------------------------------------

// One symbol: its index (1 to 255) and its picture as rows of '#' (a drawn
// pixel) and any other character (clear), top row first.  Cell sizes of 0
// stand for the picture's size.
struct SymbolDef {
    int index;
    std::vector<std::string> rows;
    int x_offset = 0, y_offset = 0, cell_width = 0, cell_height = 0;
};

// A symbol file: "FONT", the table end, the index map, one entry per
// symbol in the order given, then the rows of every symbol.
struct SymbolFile {
    std::vector<SymbolDef> symbols;
    Bytes write() const;
};
// Offsets in a written symbol file, for tests that damage one.
constexpr size_t SYM_TABLE_END_AT = 8, SYM_INDEX_MAP_AT = 12, SYM_ENTRIES_AT = 268;

// Payload helpers for tagged values.
std::vector<uint8_t> le_f64(double v);
std::vector<uint8_t> le_bytes(int64_t v, int width);

#endif
