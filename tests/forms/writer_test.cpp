// writer_test.cpp - the form file writer: round trips of every reader
// fixture and of forms built by calls, the values the writer chooses (this
// program is built twice, as forms_writer_test and as forms_writer_win95),
// the lengths of version 8 records, normalisation, and saves that fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <string>

#include "form_compare.h"
#include "forms_env.h"
#include "live_blocks.h"
#include "reader_fixtures.h"

namespace {

#ifdef EXPECT_WIN95
// Fixed at compile time, it decides which user name the tests expect in a saved file: "N/A" in one
// build, the name from GetUserNameA in the other.
const bool win95 = true;
#else
const bool win95 = false;
#endif

// Little-endian reading of the bytes the writer made.
struct In {
    // A reference, not a copy: the vector must outlive the reader, so the tests keep the saved
    // bytes in a named variable before building an In on it.
    const std::vector<uint8_t> &b;
    size_t pos = 0;
    // Stays set once a read has failed, so one check after a long run of reads covers them all.
    bool short_read = false;
    explicit In(const std::vector<uint8_t> &b) : b(b) {}
    // Builds the value from the highest byte down: the bytes 34 12 give 0x12, then 0x1234. When
    // fewer than n bytes are left it returns 0 and moves to the end, so the reads that follow fail
    // too instead of picking up stray bytes.
    uint64_t le(int n)
    {
        uint64_t v = 0;
        if (pos + (size_t)n > b.size()) {
            short_read = true;
            pos = b.size();
            return 0;
        }
        for (int i = n - 1; i >= 0; i--)
            v = (v << 8) | b[pos + (size_t)i];
        pos += (size_t)n;
        return v;
    }
    int u8() { return (int)le(1); }
    // The cast through int16_t restores the sign: FF FF is 65535 from le() but -1 here, which the
    // end mark of the gadget list depends on.
    int i16() { return (int16_t)le(2); }
    int32_t i32() { return (int32_t)le(4); }
    // A string is a signed 16-bit length followed by that many bytes, with no terminator. A length
    // that is negative or runs past the end gives "", which looks like a genuine empty string;
    // short_read tells the two apart.
    std::string str()
    {
        int n = i16();
        if (n < 0 || pos + (size_t)n > b.size()) {
            short_read = true;
            return "";
        }
        std::string s(b.begin() + (long)pos, b.begin() + (long)pos + n);
        pos += (size_t)n;
        return s;
    }
};

// The buffer made by the library belongs to the caller, so it is copied and handed back with
// fk_free; otherwise the block count in TearDown would not match. The status check does not stop
// the test, and a failed save that leaves the null and zero below alone yields an empty vector.
std::vector<uint8_t> save_bytes(Form *f, int version)
{
    uint8_t *data = nullptr;
    size_t size = 0;
    EXPECT_EQ(fk_form_to_bytes(f, version, &data, &size), PN_SUCCESS);
    std::vector<uint8_t> v(data, data + size);
    fk_free(data);
    return v;
}

// A file that cannot be opened gives an empty vector, just as an empty file does.
std::vector<uint8_t> file_bytes(const std::string &path)
{
    std::vector<uint8_t> v;
    FILE *fp = fopen(path.c_str(), "rb");
    if (!fp)
        return v;
    // An int, since a char could not tell the byte 0xFF from EOF.
    int c;
    while ((c = fgetc(fp)) != EOF)
        v.push_back((uint8_t)c);
    fclose(fp);
    return v;
}

// Names of the files in folder (ends in a backslash).
std::vector<std::string> files_in(const std::string &folder)
{
    // Folders are listed as well as files, which is why a test that adds a subfolder expects the
    // count to go up by one. The entries "." and ".." are dropped so that the counts mean real
    // contents.
    std::vector<std::string> names;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((folder + "*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return names;
    do {
        if (strcmp(fd.cFileName, ".") && strcmp(fd.cFileName, ".."))
            names.push_back(fd.cFileName);
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    return names;
}

// A folder of its own in the process's temporary folder.
std::string make_folder(const char *name)
{
    // The closing backslash lets callers append a file name directly.
    std::string folder = std::string(process_temp_dir()) + name + "\\";
    CreateDirectoryA(folder.c_str(), NULL);
    return folder;
}

// Read-only files cannot be deleted, so the attribute is cleared first. DeleteFileA fails on a
// folder, and then RemoveDirectoryA is tried; that works for empty folders, so one level of
// nesting is as deep as this cleans.
void remove_folder(const std::string &folder)
{
    for (const auto &n : files_in(folder)) {
        std::string p = folder + n;
        SetFileAttributesA(p.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (!DeleteFileA(p.c_str()))
            RemoveDirectoryA(p.c_str());
    }
    RemoveDirectoryA(folder.c_str());
}

// Every test gives back every block it made.
class Writer : public ::testing::Test {
protected:
    // The count before the test starts. Comparing against it, not against zero, keeps blocks that
    // were already alive from counting as a leak.
    long blocks = 0;
    void SetUp() override { blocks = fk_live_blocks(); }
    void TearDown() override { EXPECT_EQ(fk_live_blocks(), blocks) << "memory left allocated"; }

    // The reader's every-type fixture of version, read (not registered).
    static Form *fixture(int version)
    {
        int status = -1;
        // The caller owns the form and must release it with fk_form_free before TearDown counts
        // the blocks.
        Form *f = read_form(every_type(version), &status);
        EXPECT_EQ(status, PN_SUCCESS);
        return f;
    }

    // Saves a as version, reads it back under name and compares.
    void round_trip(Form *a, int version, const char *name, const std::string &what)
    {
        // The form a stays with the caller, and saving may change it: the writer normalises
        // gadgets in memory, so the comparison below is with a as the save left it.
        std::vector<uint8_t> bytes = save_bytes(a, version);
        Bytes file;
        file.b = bytes;
        int status = -1;
        Form *b = read_form(file, &status, name);
        // In a helper a failed ASSERT returns from the helper alone, so the caller still goes on
        // to free its form.
        ASSERT_EQ(status, PN_SUCCESS) << what;
        EXPECT_EQ(b->file_version, version);
        std::vector<std::string> diffs = compare_forms(a, b, version, name);
        EXPECT_TRUE(diffs.empty()) << what << ", saved as " << version << ":\n" << join_lines(diffs);
        // Saving what was read gives the same bytes but for the date.
        std::vector<uint8_t> again = save_bytes(b, version);
        // Only the sizes are compared. In version 8 the date is a fixed four bytes, so a clock
        // that moves on between the two saves changes bytes but not the length.
        EXPECT_EQ(again.size(), bytes.size()) << what;
        fk_form_free(b);
    }
};

// ---- Round trips ---------------------------------------------------------

class RoundTrip : public Writer, public ::testing::WithParamInterface<int> {};

// The parameter is the version that is read and the loop gives the version that is written, so six
// sources times two targets make twelve trips, among them old files saved as new ones and the
// reverse.
TEST_P(RoundTrip, EveryTypeFixtureSavedAs8And6)
{
    const int source = GetParam();
    for (int version : {8, 6}) {
        // Read afresh for each target, so that what the first save normalised in memory cannot
        // hide a difference in the second.
        Form *a = fixture(source);
        ASSERT_NE(a, nullptr);
        round_trip(a, version, "sample.pnf", "every type, version " + std::to_string(source));
        fk_form_free(a);
    }
}

// The last argument names the cases v3 to v8, so a failure shows at once which source version it
// came from.
INSTANTIATE_TEST_SUITE_P(ReaderVersions, RoundTrip, ::testing::Values(3, 4, 5, 6, 7, 8),
                         [](const ::testing::TestParamInfo<int> &i) { return "v" + std::to_string(i.param); });

// The form sections with every field set, titles in the description for
// the older versions.
TEST_F(Writer, FormSectionsRoundTrip)
{
    Bytes b8;
    write_magic(b8, 8);
    FormSection8 s;
    s.attributes = PN_SAVE_RESTORE | PN_NO_BEZEL | PN_LINE_BORDER, s.window_level = 3;
    // The rectangle includes both edges and agrees with the original size: 339 - 40 + 1 = 300 wide
    // and 249 - 50 + 1 = 200 high.
    s.x_low = 40, s.y_low = 50, s.x_high = 339, s.y_high = 249, s.orig_width = 300, s.orig_height = 200;
    s.min_width = 130, s.min_height = 90, s.max_width = 700, s.max_height = 650;
    // The default button here and the start gadget below are labels, so they must match the
    // gadgets 2 and 3 recorded further down.
    s.title = "Main form", s.collapsed_title = "Main", s.default_button = 2;
    s.background = -5, s.collapse_index = 250, s.collapse_file = "icons.sym", s.screen = 3;
    s.description = {"first line", "", "COLLAPSEFORMTITLE=ignored in 8"};
    s.start_gadget = 3;
    // Has to equal the number of records written by the loop below, which adds one for each of the
    // labels 2 and 3.
    s.gadget_count = 2;
    s.write(b8);
    for (int label : {2, 3})
        record78(b8, PN_BUTTON, label, [](Bytes &x) {
            Body78 g;
            g.section = [](Bytes &t) { t.i8(0).i8(0); };
            g.write(x);
        });
    // The gadget list ends with -1 where the next record's type would stand, even when the count
    // is zero as in the version 6 form below.
    b8.i16(-1);

    Bytes b6;
    write_magic(b6, 6);
    FormSection36 o;
    o.description = {"FORMTITLE=Old title", "COLLAPSEDFORMTITLE=Old small"};
    o.background = 31;
    o.gadget_count = 0;
    o.write(b6);
    b6.i16(-1);

    // Two sources times two targets: each form is saved once in its own version and once in the
    // other, so titles have to move between their own fields and the description.
    for (const Bytes *src : {&b8, &b6})
        for (int version : {8, 6}) {
            int status = -1;
            Form *a = read_form(*src, &status);
            ASSERT_EQ(status, PN_SUCCESS);
            round_trip(a, version, "sample.pnf", src == &b8 ? "version 8 form" : "version 6 form");
            fk_form_free(a);
        }
}

// A picture of 24 bits a pixel has no colour table: its block keeps the
// sizes it has.
std::vector<uint8_t> true_colour_info()
{
    // Returns the bare header, as there is no colour table to follow it. The pixel bytes are
    // passed separately by the caller.
    BITMAPINFOHEADER h;
    memset(&h, 0, sizeof h);
    h.biSize = sizeof h;
    h.biWidth = 2;
    h.biHeight = 2;
    h.biPlanes = 1;
    h.biBitCount = 24;
    // A row of 2 pixels takes 2 * 3 = 6 bytes, padded to 8 because bitmap rows end on a four-byte
    // boundary; two rows make 16. The bits array given along with this header has to be that long.
    h.biSizeImage = 16;
    std::vector<uint8_t> v(sizeof h);
    memcpy(v.data(), &h, sizeof h);
    return v;
}

TEST_F(Writer, FormBuiltByCallsRoundTrips)
{
    Form *f = nullptr;
    ASSERT_EQ(PNf_new(3, "", nullptr, &f), PN_SUCCESS);
    ASSERT_EQ(PNf_set_location(f, 120, 90), PN_SUCCESS);
    ASSERT_EQ(PNf_set_size(f, 500, 400), PN_SUCCESS);
    PNf_SetTitlebarText(f, "Built");
    PNf_set_collapsed_title(f, "B");
    PNf_set_description(f, 0, "made by calls");
    PNf_set_color(f, PN_WHITE);
    // The setters find a gadget by its label, so PNg_new has to come before any call that uses the
    // label.
    ASSERT_EQ(PNg_new(f, PN_BUTTON, 1), PN_SUCCESS);
    PNg_set_location(f, 1, 10, 10);
    PNg_set_size(f, 1, 80, 24);
    PNg_set_text(f, 1, "OK");
    PNg_set_justification(f, 1, 1);
    PNg_set_erase_color(f, 1, PN_RED);
    ASSERT_EQ(PNg_new(f, PN_SLIDER, 20), PN_SUCCESS);
    PNg_set_high_value(f, 20, 50);
    // 12.5 and 2.5 have exact binary forms, so rounding cannot be the cause of a difference after
    // the trip.
    PNg_set_value(f, 20, 12.5);
    PNg_set_increment(f, 20, 2.5);
    PNg_set_display(f, 20, SLD_REVERSED);
    PNg_set_on_color(f, 20, PN_GREEN);
    ASSERT_EQ(PNg_new(f, PN_GROUP, 30), PN_SUCCESS);
    ASSERT_EQ(PNg_new(f, PN_CHECKLIST, 31), PN_SUCCESS);
    // Both the group 30 and the member 31 must exist by now. This puts a nested record into the
    // saved file, where the other gadgets stay directly in the root group.
    ASSERT_EQ(PNg_add_to_group(f, 31, 30), PN_SUCCESS);
    PNg_set_text(f, 31, "check");
    ASSERT_EQ(PNg_new(f, PN_DIAL, 40), PN_SUCCESS);
    PNg_set_high_value(f, 40, 3.0);
    ASSERT_EQ(PNg_new(f, PN_TOGGLE, 50), PN_SUCCESS);
    PNg_set_attr(f, 50, PN_TEXT_GADGET);
    PNg_set_off_text(f, 50, "off");
    PNg_set_on_text(f, 50, "on");
    // Sixteen bytes of pixels, matching biSizeImage in the header.
    std::vector<uint8_t> info = true_colour_info(), bits(16, 0x5A);
    ASSERT_EQ(PNg_set_off_bitmap_data(f, 50, "pic", info.data(), bits.data()), PN_SUCCESS);
    ASSERT_EQ(PNg_new(f, PN_LINE, 60), PN_SUCCESS);
    PNg_set_line_style(f, 60, 0x0F0F);
    PNg_set_line_weight(f, 60, 3);
    ASSERT_EQ(PNg_new(f, PN_GAUGE, 61), PN_SUCCESS);
    ASSERT_EQ(PNg_new(f, PN_SCROLL, 62), PN_SUCCESS);
    ASSERT_EQ(PNg_new(f, PN_SPIN, 63), PN_SUCCESS);
    ASSERT_EQ(PNf_SetDefaultButton(f, 1), PN_SUCCESS);
    // A gap in the root group's slots is not written.
    ASSERT_EQ(PNg_new(f, PN_TEXT, 70), PN_SUCCESS);
    ASSERT_EQ(PNg_delete(f, 70), PN_SUCCESS);
    // One form serves both saves, so the version 6 save starts from whatever the version 8 save
    // left in memory.
    for (int version : {8, 6})
        round_trip(f, version, "built.pnf", "built by calls");
    EXPECT_EQ(f->design_screen_width, fk_screen_width()) << "a form made without file takes the screen size";
    EXPECT_EQ(f->design_screen_height, fk_screen_height());
    // A form made by PNf_new is released with PNf_delete; fk_form_free is for the forms that
    // read_form returns.
    PNf_delete(f);
}

// Field rows hold any character this code page has; those it cannot hold
// are kept byte for byte as the reader keeps them.
TEST_F(Writer, FieldRowsKeepTheirCharacters)
{
    Form *f = fixture(8);
    ASSERT_NE(f, nullptr);
    Gadget *g = fk_find_gadget(f, 9);
    FieldExt *x = fk_ext<FieldExt>(g);
    // Ordinary letters around a control code and two values above 0x7F. The closing 0 is copied
    // with the rest, so the row ends after the z whatever it held before.
    const wchar_t text[] = {L'a', 0xE9, 0x7F, 0xFF, L'z', 0};
    memcpy(x->rows[0].text, text, sizeof text);
    round_trip(f, 8, "sample.pnf", "field rows");
    round_trip(f, 6, "sample.pnf", "field rows");
    fk_form_free(f);
}

// ---- What the writer chooses ------------------------------------------

struct Section8 {
    // What the tests look at from a version 8 header; the other fields are read and dropped.
    // blocks_end starts at -1 so that a value left unread is not mistaken for the expected 0.
    int sub_version = 0;
    std::string library_version, reserved, node, name;
    int32_t system_version = 0, date = 0, default_button = 0;
    int design_w = 0, design_h = 0, screen = 0, count = 0, blocks_end = -1;
    // Offset of the first gadget record. It is right only while blocks_end is 0, since the parser
    // does not step over extension blocks.
    size_t gadgets_at = 0;
};

Section8 parse_section8(const std::vector<uint8_t> &bytes)
{
    // The fields have no offsets of their own: strings vary in length, so each field must be read
    // in file order, even one that is not kept, or everything after it is misread.
    In in(bytes);
    Section8 s;
    EXPECT_EQ(in.str(), "PNform");
    EXPECT_EQ(in.i16(), 8);
    s.sub_version = in.i16();
    s.library_version = in.str();
    s.system_version = in.i32();
    s.reserved = in.str();
    s.node = in.str();
    s.name = in.str();
    s.date = in.i32();
    in.i32(), in.i32();                    // attributes, window level
    // Ten values: four for the rectangle and two each for the original, minimum and maximum sizes.
    for (int i = 0; i < 10; i++)           // rectangle, orig, min and max sizes
        in.i16();
    s.design_w = in.i16();
    s.design_h = in.i16();
    in.i16(), in.i16();                    // collapse icon location
    in.str(), in.str();                    // titles
    s.default_button = in.i32();
    in.u8(), in.u8(), in.str();            // background, collapse icon
    s.screen = in.u8();
    for (int n = in.i16(); n > 0; n--)
        in.str();
    in.i32();                              // start gadget
    s.count = in.i16();
    s.blocks_end = in.i16();
    s.gadgets_at = in.pos;
    // One check is enough here, because short_read keeps any earlier failure.
    EXPECT_FALSE(in.short_read);
    return s;
}

std::string computer_name()
{
    // MAX_COMPUTERNAME_LENGTH leaves out the terminator, hence the extra byte. If the call fails,
    // the empty string is returned.
    char n[MAX_COMPUTERNAME_LENGTH + 1] = "";
    DWORD size = sizeof n;
    GetComputerNameA(n, &size);
    return n;
}

std::string user_name()
{
    // Room for the longest Windows user name, 256 characters, and its terminator.
    char n[257] = "";
    DWORD size = sizeof n;
    GetUserNameA(n, &size);
    return n;
}

TEST_F(Writer, ChosenValuesOfVersion8)
{
    Form *f = fixture(8);
    ASSERT_NE(f, nullptr);
    f->design_screen_width = 800, f->design_screen_height = 600;
    // The two differ so that the written value shows which of them was used.
    f->screen = 255, f->default_screen = 7;
    // An empty slot in the root group does not count.
    Gadget *sym = fk_find_gadget(f, 68);
    // Taken out of its group before it is freed, otherwise the group would keep a pointer to a
    // freed gadget.
    fk_group_remove(sym);
    fk_gadget_free(sym);
    // The save happens between two readings of the clock, so its date must lie between them;
    // asking for one exact second would fail whenever the clock ticks during the save.
    int32_t before = (int32_t)time(nullptr);
    std::vector<uint8_t> bytes = save_bytes(f, 8);
    int32_t after = (int32_t)time(nullptr);
    Section8 s = parse_section8(bytes);
    EXPECT_EQ(s.sub_version, 1);
    EXPECT_EQ(s.library_version, "02.01.09.02");
    // GetVersion returns an unsigned value whose top bit is set on Windows 95, while the file
    // value is read as signed; the cast makes the two comparable.
    EXPECT_EQ(s.system_version, (int32_t)GetVersion());
    EXPECT_EQ(s.reserved, "");
    EXPECT_EQ(s.node, computer_name());
    EXPECT_EQ(s.name, win95 ? "N/A" : user_name()) << "Windows 95 writes no user name";
    EXPECT_GE(s.date, before);
    EXPECT_LE(s.date, after);
    EXPECT_EQ(s.design_w, 800) << "a form from a file keeps its design screen size";
    EXPECT_EQ(s.design_h, 600);
    EXPECT_EQ(s.default_button, 7);
    EXPECT_EQ(s.screen, 7) << "screen 255 is written as the default screen";
    EXPECT_EQ(s.count, 17);
    EXPECT_EQ(s.blocks_end, 0) << "no extension blocks";
    // With no default button the label written is 0.
    f->default_button = nullptr;
    EXPECT_EQ(parse_section8(save_bytes(f, 8)).default_button, 0);
    fk_form_free(f);
}

TEST_F(Writer, AuthorOnWin32sAndVersion6)
{
    Form *f = fixture(6);
    ASSERT_NE(f, nullptr);
    std::vector<uint8_t> bytes = save_bytes(f, 6);
    In in(bytes);
    // In version 6 the author comes straight after the magic string and the version number, as one
    // string made of node, dot and name. Version 8 keeps the two apart.
    in.str(), in.i16();
    EXPECT_EQ(in.str(), computer_name() + "." + (win95 ? "N/A" : user_name()));
    int kind = fk_lib.platform_kind;
    // This setting is shared by the whole library, so it is put back right after the save. No
    // fatal check may come in between, or later tests would run as Win32s.
    fk_lib.platform_kind = FK_PLATFORM_WIN32S;
    Section8 s = parse_section8(save_bytes(f, 8));
    fk_lib.platform_kind = kind;
    EXPECT_EQ(s.node, "N/A");
    EXPECT_EQ(s.name, "N/A");
    fk_form_free(f);
}

// ---- Record lengths and normalisation -------------------------------

// Walks the records from in's position to end: every length must end its
// record exactly, a group's members must fill it up to its end marker.
void walk_records(In &in, size_t end, int count, std::vector<std::string> &errors)
{
    // A count of zero or more reads that many records, as inside a group. A negative count reads
    // on to the end of the file, where the list closes with -1.
    for (int i = 0; count < 0 || i < count; i++) {
        // The end is recognised by position, with exactly two bytes left, and only then is the
        // value checked. A -1 that came earlier would be taken for a record's type.
        if (count < 0 && in.b.size() - in.pos == 2) {
            EXPECT_EQ(in.i16(), -1) << "gadget list end";
            return;
        }
        int type = in.i16();
        int32_t len = in.i32();
        int32_t label = in.i32();
        // The length starts counting after the label, so the 10 bytes of type, length and label
        // are not part of it. A length of 20 on a record that starts at 100 ends it at 130.
        size_t record_end = in.pos + (size_t)len;
        // With a length that cannot be right there is no telling where the next record starts, so
        // the walk stops here.
        if (len < 0 || record_end > end) {
            errors.push_back("record " + std::to_string(label) + " runs past its container");
            return;
        }
        if (type == PN_GROUP) {
            int members = in.i16();
            in.u8(), in.u8();
            // The members may fill the group up to its last two bytes, which are the end marker;
            // passing that smaller end catches a member that runs into it.
            walk_records(in, record_end - 2, members, errors);
            if (in.pos != record_end - 2 || in.i16() != 0)
                errors.push_back("group " + std::to_string(label) + ": members do not end at its end marker");
        }
        // Bodies of other types are not looked into but skipped by their length, so a wrong length
        // shows up as nonsense in the next record or at the end of the list.
        in.pos = record_end;
    }
}

TEST_F(Writer, Version8RecordLengthsCoverTheirRecords)
{
    Form *f = fixture(8);
    ASSERT_NE(f, nullptr);
    // One group inside another as well.
    Gadget *outer = fk_gadget_alloc(f, PN_GROUP, 90);
    Gadget *inner = fk_find_gadget(f, 50);
    // A gadget has to leave its old group before it joins another; otherwise it would sit in both
    // and be written twice.
    fk_group_remove(inner);
    fk_group_init_slots(outer, 1);
    fk_group_add(outer, inner);
    fk_group_add(f->root, outer);
    std::vector<uint8_t> bytes = save_bytes(f, 8);
    In in(bytes);
    in.pos = parse_section8(bytes).gadgets_at;
    std::vector<std::string> errors;
    // The end leaves out the two bytes of the closing -1, so a record that reaches into them is
    // reported.
    walk_records(in, bytes.size() - 2, -1, errors);
    EXPECT_TRUE(errors.empty()) << join_lines(errors);
    // The first record is the group 90 that holds group 50: its length is
    // the whole of both.
    in.pos = parse_section8(bytes).gadgets_at;
    EXPECT_EQ(in.i16(), PN_GROUP);
    int32_t len = in.i32();
    EXPECT_EQ(in.i32(), 90);
    // A second reader looks ahead into the group while the first keeps its place.
    In inner_in(bytes);
    inner_in.pos = in.pos + 4;               // member count and flags
    EXPECT_EQ(inner_in.i16(), PN_GROUP);
    int32_t inner_len = inner_in.i32();
    // The parts are 4 bytes for member count and flags, 10 for the inner type, length and label,
    // the inner body, and 2 for the end marker. An inner length of 100 would give 4 + 10 + 100 + 2
    // = 116.
    EXPECT_EQ(len, 4 + 10 + inner_len + 2) << "head, the inner record, end marker";
    fk_form_free(f);
}

TEST_F(Writer, GadgetsAreNormalisedBeforeWriting)
{
    // Text and font are judged apart: a slider, for instance, loses its text but keeps its font, a
    // line loses both and a button keeps both.
    struct Case {
        int type;
        bool keeps_text, keeps_font;
    } cases[] = {
        {PN_GROUP, false, false}, {PN_SLIDER, false, true},  {PN_DIAL, false, true},  {PN_LINE, false, false},
        {PN_GAUGE, false, true},  {PN_RECT, false, false},   {PN_SYM, false, true},   {PN_SCROLL, false, false},
        {PN_BEZEL, false, false}, {PN_BUTTON, true, true},   {PN_TEXT, true, true},   {PN_CHECKLIST, true, true},
        {PN_TOGGLE, true, true},  {PN_GROUP_BOX, true, true}, {PN_SPIN, true, true},
    };
    for (const Case &c : cases) {
        Form *f = fk_form_alloc(1, nullptr);
        fk_set_string(&f->name, "n.pnf");
        // A form needs a root group to hold its gadgets; since nothing here goes through PNf_new,
        // the test makes it by hand.
        f->root = fk_gadget_alloc(f, PN_GROUP, 0);
        fk_group_init_slots(f->root, 1);
        Gadget *g = fk_gadget_alloc(f, c.type, 20);
        fk_group_add(f->root, g);
        fk_set_string(&g->text, "words");
        fk_set_string(&g->font_name, "face");
        // Allocated with the library's own fk_alloc because the gadget takes it over: either
        // normalisation releases it or freeing the form does.
        g->font_description = (LOGFONTA *)fk_alloc(sizeof(LOGFONTA));
        strcpy(g->font_description->lfFaceName, "face");
        Bytes file;
        file.b = save_bytes(f, 8);
        // The save changes the form in memory too, not just the bytes. A dropped text becomes an
        // empty string and not a null pointer, which this comparison would reject.
        EXPECT_STREQ(g->text, c.keeps_text ? "words" : "") << "type " << c.type << " in memory";
        EXPECT_STREQ(g->font_name, c.keeps_font ? "face" : "") << "type " << c.type;
        EXPECT_EQ(g->font_description != nullptr, c.keeps_font) << "type " << c.type;
        int status = -1;
        Form *back = read_form(file, &status);
        ASSERT_NE(back, nullptr);
        Gadget *r = fk_find_gadget(back, 20);
        ASSERT_NE(r, nullptr);
        if (c.type != PN_GROUP) {  // a group record has no text or font
            EXPECT_STREQ(r->text, c.keeps_text ? "words" : "") << "type " << c.type << " read back";
            EXPECT_STREQ(r->font_name, c.keeps_font ? "face" : "") << "type " << c.type;
        }
        fk_form_free(back);
        fk_form_free(f);
    }
}

// Groups nested as deep as the reader reads are written; one more level
// fails the save rather than writing a file that cannot be read back.
TEST_F(Writer, NestingNoDeeperThanTheReaderReads)
{
    for (int levels : {FK_MAX_DEPTH, FK_MAX_DEPTH + 1}) {
        Form *f = fk_form_alloc(1, nullptr);
        fk_set_string(&f->name, "deep.pnf");
        f->root = fk_gadget_alloc(f, PN_GROUP, 0);
        Gadget *parent = f->root;
        // Builds a single chain below the root, each gadget the only member of the one before.
        // With three levels it would be the groups 101 and 102 and then the check list 103, which
        // takes the last level itself.
        for (int i = 1; i <= levels; i++) {
            Gadget *g = fk_gadget_alloc(f, i == levels ? PN_CHECKLIST : PN_GROUP, 100 + i);
            fk_group_add(parent, g);
            parent = g;
        }
        uint8_t *data = nullptr;
        size_t size = 0;
        int status = fk_form_to_bytes(f, 8, &data, &size);
        if (levels == FK_MAX_DEPTH) {
            ASSERT_EQ(status, PN_SUCCESS);
            Bytes file;
            file.b.assign(data, data + size);
            int read_status = -1;
            Form *back = read_form(file, &read_status);
            EXPECT_EQ(read_status, PN_SUCCESS);
            // Finding the innermost gadget shows that the whole chain was read. The test for null
            // turns a failed read into a failed check instead of a crash.
            EXPECT_NE(back ? fk_find_gadget(back, 100 + levels) : nullptr, nullptr);
            fk_form_free(back);
        } else {
            EXPECT_EQ(status, PN_SAVE_FAILED);
            // A failed save hands out no buffer, so the caller has nothing to release.
            EXPECT_EQ(data, nullptr);
        }
        fk_free(data);
        fk_form_free(f);
    }
}

// Older files count a field's spin and list button in its width; the
// form in memory is not touched by writing them.
TEST_F(Writer, Version6FieldsCarryTheirCompanionsInTheirWidth)
{
    Form *f = fixture(6);
    ASSERT_NE(f, nullptr);
    Gadget *g = fk_find_gadget(f, 9);
    // The field was sized from its visible characters when it was read.
    double x_high = g->x_high, width = g->width;
    ASSERT_DOUBLE_EQ(width, x_high - g->x_low);
    std::vector<uint8_t> bytes = save_bytes(f, 6);
    EXPECT_DOUBLE_EQ(g->x_high, x_high);
    EXPECT_DOUBLE_EQ(g->width, width);
    // The field's record: type 3, version 4, label 9, tags up to tag 0.
    std::vector<uint8_t> head = {3, 0, 4, 0, 9, 0, 0, 0};
    auto at = std::search(bytes.begin(), bytes.end(), head.begin(), head.end());
    ASSERT_NE(at, bytes.end());
    In in(bytes);
    in.pos = (size_t)(at - bytes.begin()) + head.size();
    // A tag is followed by one byte for 9 and 18 and by eight for the others. Tag 0 ends the list,
    // and running off the data also reads as 0, so the loop cannot go on for ever.
    while (int tag = in.i16())
        in.pos += tag == 9 || tag == 18 ? 1 : 8;
    in.i32(), in.i32(), in.i16();              // pass data, next, second text flag
    EXPECT_EQ(in.i16(), 10);
    in.i16();
    // One width is added for the spin and one for the list button. The right edge and the width
    // grow by the same amount, so the left edge stays where it was.
    EXPECT_EQ(in.i16(), (int)x_high + 2 * FLD_COMPANION_WIDTH) << "x high with the spin and the list button";
    in.i16();
    EXPECT_EQ(in.i16(), (int)width + 2 * FLD_COMPANION_WIDTH) << "width likewise";
    fk_form_free(f);
}

// ---- Saving to files ------------------------------------------------

class Saving : public Writer {
protected:
    std::string folder;
    Form *form = nullptr;
    void SetUp() override
    {
        // The base counts the live blocks first, so the form made below is included in the check
        // at the end.
        Writer::SetUp();
        // Named after the running test, so the tests do not see each other's files when they count
        // them.
        folder = make_folder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::string path = write_temp_file(every_type(8));
        ASSERT_FALSE(path.empty());
        ASSERT_EQ(PNf_new(1, path.c_str(), nullptr, &form), PN_SUCCESS);
        // The form is in memory by now and no longer needs its file.
        DeleteFileA(path.c_str());
    }
    void TearDown() override
    {
        // The reverse of SetUp: the form must be gone before Writer::TearDown compares the block
        // counts.
        PNf_delete(form);
        remove_folder(folder);
        Writer::TearDown();
    }
    // An old file that a failed save must leave as it is.
    std::string old_file(const char *name)
    {
        Bytes b;
        b.str("an old form file that must survive");
        // write_temp_file wants a name relative to the temporary folder, so that prefix is cut off
        // again, leaving the test's own folder name, a backslash and the file name.
        return write_temp_file(b, (folder.substr(strlen(process_temp_dir())) + name).c_str());
    }
};

TEST_F(Saving, SaveThenNewGivesTheSameForm)
{
    // Both versions go to the same path, so the second save also covers replacing a file that
    // already exists.
    for (int version : {8, 6}) {
        std::string path = folder + "saved.pnf";
        ASSERT_EQ(PNf_save_older_format(form, path.c_str(), version), PN_SUCCESS);
        Form *back = nullptr;
        ASSERT_EQ(PNf_new(2, path.c_str(), nullptr, &back), PN_SUCCESS);
        std::vector<std::string> diffs = compare_forms(form, back, version, "saved.pnf");
        EXPECT_TRUE(diffs.empty()) << "version " << version << ":\n" << join_lines(diffs);
        PNf_delete(back);
        EXPECT_EQ(files_in(folder), std::vector<std::string>{"saved.pnf"}) << "no temporary file left";
    }
    // PNf_save is version 8 and replaces the file.
    std::string path = folder + "saved.pnf";
    ASSERT_EQ(PNf_save(form, path.c_str()), PN_SUCCESS);
    // The magic string takes 2 bytes of length and 6 of text, so the low byte of the version is at
    // offset 8. The loop left a version 6 file here, so reading 8 proves that it was replaced.
    EXPECT_EQ(file_bytes(path)[8], 8);
}

TEST_F(Saving, VersionsOtherThan8And6)
{
    std::string path = folder + "v.pnf";
    // Version 5 is refused with an error, while the other numbers below report success and write
    // nothing. A caller therefore cannot take PN_SUCCESS as proof that a file exists.
    EXPECT_EQ(PNf_save_older_format(form, path.c_str(), 5), PN_SAVE_FAILED);
    for (int version : {7, 9, 0, 3, -1})
        EXPECT_EQ(PNf_save_older_format(form, path.c_str(), version), PN_SUCCESS) << version;
    EXPECT_TRUE(files_in(folder).empty()) << "nothing written";
    EXPECT_EQ(PNf_save(nullptr, path.c_str()), PN_INVALID_FORM);
    EXPECT_EQ(PNf_save(form, ""), PN_SAVE_FAILED);
    EXPECT_EQ(PNf_save(form, nullptr), PN_SAVE_FAILED);
}

TEST_F(Saving, FailedSavesLeaveTheOldFileAndReportIt)
{
    std::string path = old_file("old.pnf");
    ASSERT_FALSE(path.empty());
    const std::vector<uint8_t> old = file_bytes(path);

    // Memory running out anywhere on the way.
    int failures = 0;
    // Each round lets one more allocation through before the failure, until a save gets by without
    // meeting it. If a save made 12 allocations, rounds 0 to 11 would fail and round 12 would end
    // the loop.
    for (long n = 0;; n++) {
        fk_alloc_fail_after(n);
        int status = PNf_save(form, path.c_str());
        // Turns the failing off again and tells from the old counter whether it was reached: below
        // zero means that an allocation was refused.
        bool failed_alloc = fk_alloc_fail_after(-1) < 0;
        if (!failed_alloc) {
            EXPECT_EQ(status, PN_SUCCESS);
            break;
        }
        failures++;
        EXPECT_EQ(status, PN_SAVE_FAILED) << "allocation " << n;
        EXPECT_EQ(file_bytes(path), old) << "allocation " << n;
        EXPECT_EQ(files_in(folder).size(), 1u) << "allocation " << n << ": temporary file left";
    }
    // Guards against an empty proof: had the first round succeeded, no failure would have been
    // tried at all.
    EXPECT_GT(failures, 0);
    // The last run succeeded; put the old bytes back.
    path = old_file("old.pnf");

    // A text the format cannot hold.
    std::string long_text(40000, 'x');
    fk_set_string(&fk_find_gadget(form, 64)->text, long_text.c_str());
    EXPECT_EQ(PNf_save(form, path.c_str()), PN_SAVE_FAILED);
    EXPECT_EQ(file_bytes(path), old);
    // Without a text that fits, the saves below would fail for this reason and not for the one
    // they are meant to test.
    fk_set_string(&fk_find_gadget(form, 64)->text, "short");

    // A read-only file.
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(PNf_save(form, path.c_str()), PN_ACCESS_DENIED);
    EXPECT_EQ(file_bytes(path), old);
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(files_in(folder).size(), 1u) << "temporary file left";

    // A folder in the file's place.
    std::string sub = folder + "sub";
    ASSERT_TRUE(CreateDirectoryA(sub.c_str(), NULL));
    EXPECT_EQ(PNf_save(form, sub.c_str()), PN_ACCESS_DENIED);
    EXPECT_EQ(GetFileAttributesA(sub.c_str()) & FILE_ATTRIBUTE_DIRECTORY, (DWORD)FILE_ATTRIBUTE_DIRECTORY);
    // Two entries are now expected: the old file and the subfolder.
    EXPECT_EQ(files_in(folder).size(), 2u) << "temporary file left";

    // A folder that does not exist.
    EXPECT_EQ(PNf_save(form, (folder + "missing\\f.pnf").c_str()), PN_SAVE_FAILED);
}

// A folder nobody may write in: sysfs, seen through Wine's drive Z:.
TEST_F(Saving, ReadOnlyFolderIsAccessDenied)
{
    const char *ro = "Z:\\sys\\kernel\\";
    // Where this path does not exist the test fails; it is not skipped.
    ASSERT_NE(GetFileAttributesA(ro), INVALID_FILE_ATTRIBUTES) << "needs Wine on Linux";
    EXPECT_EQ(PNf_save(form, (std::string(ro) + "form.pnf").c_str()), PN_ACCESS_DENIED);
    EXPECT_EQ(PNf_save_older_format(form, (std::string(ro) + "form.pnf").c_str(), 6), PN_ACCESS_DENIED);
}

// Without MoveFileEx the file is replaced by renames, old file kept aside
// until the new one is in place.
TEST_F(Saving, ReplaceByRenames)
{
    std::string target = old_file("target.pnf");
    Bytes fresh;
    fresh.str("new");
    std::string temp = write_temp_file(fresh, (folder.substr(strlen(process_temp_dir())) + "t.tmp").c_str());
    // The temporary file is renamed, not copied, so its name is gone afterwards and the folder
    // holds the target alone.
    EXPECT_EQ(fk_replace_by_renames(temp.c_str(), target.c_str()), PN_SUCCESS);
    EXPECT_EQ(file_bytes(target), fresh.b);
    EXPECT_EQ(files_in(folder), std::vector<std::string>{"target.pnf"}) << "the old file is gone";

    temp = write_temp_file(fresh, (folder.substr(strlen(process_temp_dir())) + "t.tmp").c_str());
    std::string absent = folder + "absent.pnf";
    // With no old file there is nothing to set aside, and that must not count as an error.
    EXPECT_EQ(fk_replace_by_renames(temp.c_str(), absent.c_str()), PN_SUCCESS);
    EXPECT_EQ(file_bytes(absent), fresh.b);

    temp = write_temp_file(fresh, (folder.substr(strlen(process_temp_dir())) + "t.tmp").c_str());
    SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(fk_replace_by_renames(temp.c_str(), target.c_str()), PN_ACCESS_DENIED);
    SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_NORMAL);
    std::string sub = folder + "sub";
    CreateDirectoryA(sub.c_str(), NULL);
    EXPECT_EQ(fk_replace_by_renames(temp.c_str(), sub.c_str()), PN_ACCESS_DENIED);
    EXPECT_EQ(file_bytes(target), fresh.b);
}

// ---- The single-value writers ----------------------------------------

TEST_F(Writer, SingleValueWriters)
{
    std::string path = std::string(process_temp_dir()) + "values.bin";
    FILE *fp = fopen(path.c_str(), "wb");
    ASSERT_NE(fp, nullptr);
    EXPECT_EQ(PN_write_int(fp, -2), PN_SUCCESS);
    EXPECT_EQ(PN_write_short(fp, 0x1234), PN_SUCCESS);
    EXPECT_EQ(PN_write_float(fp, 1.5f), PN_SUCCESS);
    EXPECT_EQ(PN_write_double(fp, -0.25), PN_SUCCESS);
    // The stream is buffered, so it has to be closed before the file is read back by name.
    fclose(fp);
    Bytes expected;
    // The values follow one another without padding, 4 + 2 + 4 + 8 = 18 bytes. 1.5f is 0x3FC00000:
    // sign 0, exponent 127 for a power of zero, and the top fraction bit set for the half.
    expected.i32(-2).i16(0x1234).i32(0x3FC00000).f64(-0.25);
    EXPECT_EQ(file_bytes(path), expected.b);
    // A file open only for reading takes nothing.
    fp = fopen(path.c_str(), "rb");
    ASSERT_NE(fp, nullptr);
    EXPECT_EQ(PN_write_int(fp, 1), PN_WRITE_FAILED);
    EXPECT_EQ(PN_write_short(fp, 1), PN_WRITE_FAILED);
    EXPECT_EQ(PN_write_float(fp, 1), PN_WRITE_FAILED);
    EXPECT_EQ(PN_write_double(fp, 1), PN_WRITE_FAILED);
    fclose(fp);
    // A null stream is reported like any other failed write.
    EXPECT_EQ(PN_write_int(nullptr, 1), PN_WRITE_FAILED);
    DeleteFileA(path.c_str());
}

}  // namespace
