// field_test.cpp - the field model and the PNfld_ exports: the row buffer,
// conversions and formats, validation, word wrap and justification,
// addressing and notification, and the status of every export for bad
// input.  Fields are made with calls on a file-less form.
#include <cstring>
#include <cwchar>
#include <functional>
#include <string>
#include <vector>

#include "../../forms/field/fld_model.h"
#include "../../forms/core/fk_window.h"
#include "ops_support.h"

namespace {

// Fixture for the field tests. The form, the add and gadget helpers and the call log come from
// OpsTest; this class adds a ready field and ways to read its rows through the exports. Tests mix
// such calls with direct access to FieldExt, so a change to the layout of that struct reaches them
// too.
class Field : public OpsTest {
protected:
    // Field 20 at (10, 10), w x h, activated.
    Gadget *field(int w = 200, int h = 100, int label = 20)
    {
        add(PN_FIELD, label, 10, 10, 10 + w, 10 + h);
        Gadget *g = gadget(label);
        // Activation fixes the limits on rows and characters when no scroll attribute is set. That
        // is why many tests follow this helper with PNfld_set_max_num_rows or
        // PNfld_set_max_num_chars and the value 0, which lifts the limit.
        EXPECT_EQ(PN_SUCCESS, PNg_activate(form, label));
        return g;
    }
    std::string text(int row, int label = 20, int column = 0)
    {
        // Rows longer than 511 bytes come back cut, since the export stops at the size less one. A
        // test of longer rows has to ask for the length instead, as the one with 100000 characters
        // does.
        char buf[512];
        int sel = -9, vis = -9;
        EXPECT_EQ(PN_SUCCESS, PNfld_get_text(form, label, row, column, sizeof buf, buf, &sel, &vis)) << row;
        return buf;
    }
    std::vector<std::string> rows(int label = 20)
    {
        std::vector<std::string> out;
        // Starting from 0 makes a refused count give an empty vector, which then fails the
        // caller's comparison.
        int n = 0;
        PNfld_get_num_rows(form, label, &n);
        for (int i = 0; i < n; i++)
            out.push_back(text(i, label));
        return out;
    }
    void SetUp() override
    {
        OpsTest::SetUp();
        // Empties the seam log after the base set-up, so that entries made before the test body do
        // not count in it.
        fld_seam_clear();
    }
};

// Keeps the low part of each character, so the result is exact for ASCII text alone. A null
// pointer gives an empty string, which lets a missing row text show up as a failed comparison and
// not as a crash.
std::string narrow(const wchar_t *w)
{
    std::string s;
    for (; w && *w; w++)
        s += (char)*w;
    return s;
}

// ---- Row buffer ---------------------------------------------------------------

TEST_F(Field, RowBufferGrowsByDoublingAndKeepsItsRecords)
{
    Gadget *g = field();
    FieldExt *f = fld(g);
    ASSERT_EQ(PN_SUCCESS, PNfld_set_max_num_rows(form, 20, 0));
    // The steps build on one another and must stay in this order. The capacity starts at 8 and
    // doubles until the rows fit: row 8 needs 9 records, so 16; 40 rows pass 32 and take 64; row
    // 100 needs 101, so 128. Lowering the count leaves the capacity at 64, and raising it to 10
    // again needs no growth.
    struct Step {
        const char *what;
        std::function<int()> act;
        int rows, capacity;
    } steps[] = {
        {"row 7 set", [&] { return PNfld_set_text(form, 20, 7, 0, "seven", 0); }, 8, 8},
        {"row 8 set", [&] { return PNfld_set_text(form, 20, 8, 0, "eight", 0); }, 9, 16},
        {"40 rows", [&] { return PNfld_set_num_rows(form, 20, 40); }, 40, 64},
        {"lowered to 3", [&] { return PNfld_set_num_rows(form, 20, 3); }, 3, 64},
        {"raised to 10", [&] { return PNfld_set_num_rows(form, 20, 10); }, 10, 64},
        {"emptied", [&] { return PNfld_set_num_rows(form, 20, 0); }, 0, 64},
        {"row 100", [&] { return PNfld_set_text(form, 20, 100, 0, "x", 0); }, 101, 128},
    };
    for (auto &s : steps) {
        ASSERT_EQ(PN_SUCCESS, s.act()) << s.what;
        EXPECT_EQ(f->row_count, s.rows) << s.what;
        EXPECT_EQ(f->row_capacity, s.capacity) << s.what;
        // Holds for rows that were skipped over as well: setting row 7 in an empty field makes
        // rows 0 to 6 too, with a text block apiece. Code that walks the rows may rely on the
        // pointer being set.
        for (int i = 0; i < f->row_count; i++)
            ASSERT_NE(f->rows[i].text, nullptr) << s.what << " row " << i;
    }
    EXPECT_EQ(text(99), "") << "rows between are empty";
    EXPECT_EQ(text(100), "x");
}

TEST_F(Field, LoweringTheRowCountFreesTheTexts)
{
    field();
    ASSERT_EQ(PN_SUCCESS, PNfld_set_max_num_rows(form, 20, 0));
    ASSERT_EQ(PN_SUCCESS, PNfld_set_num_rows(form, 20, 20));
    // The count is taken with 20 rows in place, so the comparisons below see just the text blocks
    // that come and go. Going from 20 rows to 5 frees 15 of them, while the array of records stays
    // allocated.
    int full = live_blocks();
    ASSERT_EQ(PN_SUCCESS, PNfld_set_num_rows(form, 20, 5));
    EXPECT_EQ(live_blocks(), full - 15) << "one text block per dropped row";
    ASSERT_EQ(PN_SUCCESS, PNfld_set_num_rows(form, 20, 20));
    EXPECT_EQ(live_blocks(), full) << "the records stay, new texts come back";
    // Text blocks grow by 32-character steps and shrink again.
    FieldExt *f = fld(gadget(20));
    // 70 characters do not fit two steps of 32, which give 64, so the block takes three, which
    // give 96.
    std::string long_text(70, 'a');
    ASSERT_EQ(PN_SUCCESS, PNfld_set_max_num_chars(form, 20, 0, 0));
    ASSERT_EQ(PN_SUCCESS, PNfld_set_text(form, 20, 0, 0, long_text.c_str(), 0));
    EXPECT_EQ(text(0), long_text);
    EXPECT_EQ(fld_row_block_chars((int)std::wcslen(f->rows[0].text)), 96);
    ASSERT_EQ(PN_SUCCESS, PNfld_set_text(form, 20, 0, 0, "short", 0));
    EXPECT_EQ(text(0), "short");
    // Growing and shrinking a text replaces its block and adds none, so the number of live blocks
    // is the same as with 20 short rows.
    EXPECT_EQ(live_blocks(), full);
}

TEST_F(Field, DefaultRowsAndReset)
{
    field();
    ASSERT_EQ(PN_SUCCESS, PNfld_set_max_num_rows(form, 20, 0));
    // Pick one has to be set before the defaults, since both defaults below ask to be selected and
    // the test is about which of them wins.
    ASSERT_EQ(PN_SUCCESS, PNfld_set_mode(form, 20, 0, PN_MODE_PICK_ONE));
    // Writes the default and the working row together: the field was empty, and afterwards both
    // sets hold rows 0 to 3. The last argument asks for the row to be selected.
    ASSERT_EQ(PN_SUCCESS, PNfld_set_default_text(form, 20, 3, 0, "d3", 1));
    FieldExt *f = fld(gadget(20));
    EXPECT_EQ(f->default_row_count, 4) << "defaults grow exactly to the row";
    EXPECT_EQ(f->row_count, 4);
    EXPECT_EQ(text(3), "d3");
    EXPECT_EQ(f->selected_row, 3);
    ASSERT_EQ(PN_SUCCESS, PNfld_set_default_text(form, 20, 1, 0, "d1", 1));
    int sel = 0;
    EXPECT_EQ(PN_SUCCESS, PNfld_get_select(form, 20, 3, 0, &sel));
    EXPECT_EQ(sel, 0) << "pick one: the earlier default selection goes";
    char buf[16];
    // There are four default rows, 0 to 3, so row 4 is the first one refused. A refusal still
    // writes the outputs: the selection becomes -1 and the buffer an empty string, so callers do
    // not read stale data.
    EXPECT_EQ(PN_INVALID_ROW, PNfld_get_default_text(form, 20, 4, 0, sizeof buf, buf, &sel));
    EXPECT_EQ(sel, -1);
    EXPECT_STREQ(buf, "");
    int len = 0;
    EXPECT_EQ(PN_INVALID_ROW, PNfld_get_default_text_length(form, 20, 9, 0, &len));
    // The length includes the terminator: 1 for the empty answer of a refused row, 3 for "d3". A
    // caller can allocate from it directly.
    EXPECT_EQ(len, 1);
    EXPECT_EQ(PN_SUCCESS, PNfld_get_default_text_length(form, 20, 3, 0, &len));
    EXPECT_EQ(len, 3);
    // The working rows change; a reset brings the defaults back.
    ASSERT_EQ(PN_SUCCESS, PNfld_set_text(form, 20, 3, 0, "changed", 0));
    // Stretches the working rows to ten, so the reset has to drop rows as well as restore texts;
    // four must be left.
    ASSERT_EQ(PN_SUCCESS, PNfld_set_text(form, 20, 9, 0, "extra", 0));
    ASSERT_EQ(PN_SUCCESS, PNg_reset(form, 20));
    EXPECT_EQ(rows(), (std::vector<std::string>{"", "d1", "", "d3"}));
    // Row 3 comes back as the selected one although selecting default 1 had deselected it in the
    // working rows. The default records therefore keep both marks, and the reset lets the last of
    // them win.
    EXPECT_EQ(f->selected_row, 3) << "the last selected default";
    EXPECT_EQ(PN_SUCCESS, PNfld_get_select(form, 20, 1, 0, &sel));
    EXPECT_EQ(sel, 0) << "pick one: earlier ones deselected";
}

// ---- Types, numbers, formats --------------------------------------------------

TEST_F(Field, NumbersBothWaysByType)
{
    field();
    // One conversion: field type, format and value going in, row text and status coming out. A
    // null stored text marks a refusal, after which the row must still hold what it held before.
    // Without a format, an integer field cuts the fraction towards zero: 3.7 gives 3 and -12.9
    // gives -12.
    struct Case {
        int type;
        const char *format;
        double value;
        const char *stored;
        int status;
    } cases[] = {
        {PN_FLD_INTEGER, "", 3.7, "3", PN_SUCCESS},
        {PN_FLD_INTEGER, "", -12.9, "-12", PN_SUCCESS},
        {PN_FLD_REAL, "", 3.7, "3.7", PN_SUCCESS},
        {PN_FLD_REAL, "", 1e20, "1E+20", PN_SUCCESS},
        {PN_FLD_TEXT, "%5.2f", 2.5, "2.5", PN_SUCCESS},           // text fields ignore the format
        {PN_FLD_REAL, "%.2f", 3.14159, "3.14", PN_SUCCESS},
        {PN_FLD_REAL, "[%08.3lf]", -1.5, "[-001.500]", PN_SUCCESS},
        {PN_FLD_INTEGER, "%04d%%", 7.9, "0007%", PN_SUCCESS},
        {PN_FLD_INTEGER, "%x", 255, "ff", PN_SUCCESS},
        {PN_FLD_REAL, "%d", 3.0, nullptr, PN_INVALID_VALUE},       // integer conversion of a double
        {PN_FLD_INTEGER, "%f", 3.0, nullptr, PN_INVALID_VALUE},
        {PN_FLD_REAL, "%s", 3.0, nullptr, PN_INVALID_VALUE},
        {PN_FLD_REAL, "%n", 3.0, nullptr, PN_INVALID_VALUE},
        {PN_FLD_REAL, "%f %f", 3.0, nullptr, PN_INVALID_VALUE},
        {PN_FLD_REAL, "no conversion", 3.0, nullptr, PN_INVALID_VALUE},
        {PN_FLD_REAL, "%*f", 3.0, nullptr, PN_INVALID_VALUE},
        {PN_FLD_REAL, "%Lf", 3.0, nullptr, PN_INVALID_VALUE},
        {PN_FLD_INTEGER, "%lld", 3.0, nullptr, PN_INVALID_VALUE},
        {PN_FLD_REAL, "%999f", 3.0, nullptr, PN_INVALID_VALUE},
        {PN_FLD_REAL, "%", 3.0, nullptr, PN_INVALID_VALUE},
    };
    ASSERT_EQ(PN_SUCCESS, PNfld_set_max_num_chars(form, 20, 0, 0));
    for (const Case &c : cases) {
        ASSERT_EQ(PN_SUCCESS, PNfld_set_type(form, 20, 0, c.type));
        // A format is taken without being judged, so even "%n" succeeds here. The check comes when
        // a value is written, and it has to: in the printf family a conversion that does not match
        // its argument is undefined behaviour, and "%n" writes to memory.
        ASSERT_EQ(PN_SUCCESS, PNfld_set_format_string(form, 20, 0, c.format));
        // Puts a known text in the row for every case, so that a refused value can be told from
        // one that was stored.
        ASSERT_EQ(PN_SUCCESS, PNfld_set_text(form, 20, 0, 0, "before", 0));
        EXPECT_EQ(c.status, PNfld_set_value(form, 20, 0, 0, c.value, 0)) << c.format;
        EXPECT_EQ(text(0), c.stored ? c.stored : "before") << c.format << " " << c.value;
    }
    // A long result is cut to 255 bytes, never past the row.
    ASSERT_EQ(PN_SUCCESS, PNfld_set_type(form, 20, 0, PN_FLD_REAL));
    // 1e300 has 301 digits before the point; with the point and 200 decimals that makes 502
    // characters. The limit on characters was lifted above, so the cut to 255 comes from the
    // formatting itself.
    ASSERT_EQ(PN_SUCCESS, PNfld_set_format_string(form, 20, 0, "%255.200f"));
    ASSERT_EQ(PN_SUCCESS, PNfld_set_value(form, 20, 0, 0, 1e300, 0));
    EXPECT_EQ(text(0).size(), 255u);
    // Reading numbers back.
    ASSERT_EQ(PN_SUCCESS, PNfld_set_format_string(form, 20, 0, ""));
    double v = 0;
    int sel, vis;
    // Blanks around the number are allowed, and the exponent counts: 42.5e1 is 425.
    ASSERT_EQ(PN_SUCCESS, PNfld_set_text(form, 20, 1, 0, " 42.5e1 ", 0));
    EXPECT_EQ(PN_SUCCESS, PNfld_get_value(form, 20, 1, 0, &v, &sel, &vis));
    EXPECT_DOUBLE_EQ(v, 425);
    ASSERT_EQ(PN_SUCCESS, PNfld_set_text(form, 20, 1, 0, "   ", 0));
    // The 9 is a marker. It tells a value that was written, such as 0 for blanks, from one that
    // was left alone, as happens with a word. In both cases the status is success, so the status
    // alone does not tell a caller whether a number was found.
    v = 9;
    EXPECT_EQ(PN_SUCCESS, PNfld_get_value(form, 20, 1, 0, &v, &sel, &vis));
    EXPECT_DOUBLE_EQ(v, 0.0) << "blanks read as 0";
    ASSERT_EQ(PN_SUCCESS, PNfld_set_text(form, 20, 1, 0, "word", 0));
    v = 9;
    EXPECT_EQ(PN_SUCCESS, PNfld_get_value(form, 20, 1, 0, &v, &sel, &vis));
    EXPECT_DOUBLE_EQ(v, 9) << "a word leaves the caller's value";
    ASSERT_EQ(PN_SUCCESS, PNfld_set_type(form, 20, 0, PN_FLD_TEXT));
    // Reading a value from a text field is refused, though writing one into it succeeds, as the
    // "%5.2f" case in the table shows.
    EXPECT_EQ(PN_INVALID_VALUE, PNfld_get_value(form, 20, 1, 0, &v, &sel, &vis));
}

TEST_F(Field, RowLimitsForTextAndValue)
{
    field();
    // A limit of 5 allows rows 0 to 4. The two setters treat a row beyond it differently: the text
    // call refuses row 5, while the value call moves row 9 back to row 4 and succeeds.
    ASSERT_EQ(PN_SUCCESS, PNfld_set_max_num_rows(form, 20, 5));
    EXPECT_EQ(PN_SUCCESS, PNfld_set_text(form, 20, 4, 0, "four", 0));
    EXPECT_EQ(PN_INVALID_ROW, PNfld_set_text(form, 20, 5, 0, "five", 0));
    ASSERT_EQ(PN_SUCCESS, PNfld_set_type(form, 20, 0, PN_FLD_INTEGER));
    EXPECT_EQ(PN_SUCCESS, PNfld_set_value(form, 20, 9, 0, 9, 0));
    EXPECT_EQ(text(4), "9") << "a row past the limit writes the last row";
    // A negative row writes row 0. Reading is stricter: PNfld_get_text answers PN_INVALID_ROW for
    // row -1.
    EXPECT_EQ(PN_SUCCESS, PNfld_set_text(form, 20, -3, 0, "neg", 0));
    EXPECT_EQ(text(0), "neg");
    // Maximum characters cut what is stored; above 32767 is 32767.
    ASSERT_EQ(PN_SUCCESS, PNfld_set_max_num_chars(form, 20, 0, 4));
    EXPECT_EQ(PN_SUCCESS, PNfld_set_text(form, 20, 1, 0, "abcdefgh", 0));
    EXPECT_EQ(text(1), "abcd");
    // Lowering the maximum shortens rows already stored, here "abcd" to "ab". The characters cut
    // off are gone; raising the maximum afterwards does not bring them back.
    EXPECT_EQ(PN_SUCCESS, PNfld_set_max_num_chars(form, 20, 0, 2));
    EXPECT_EQ(text(1), "ab") << "rows are cut to a lower maximum";
    int n = 0;
    EXPECT_EQ(PN_SUCCESS, PNfld_set_max_num_chars(form, 20, 0, 100000));
    EXPECT_EQ(PN_SUCCESS, PNfld_get_max_num_chars(form, 20, 0, &n));
    EXPECT_EQ(n, 32767);
    EXPECT_EQ(PN_INVALID_VALUE, PNfld_set_max_num_chars(form, 20, 0, -1));
}

// ---- Validation ------------------------------------------------------------------

static int g_verify_result;
// What the routine was last called with, as row text, a slash and the type, for example
// "anything/0".
static std::string g_verify_seen;
// Stands in for a program's verify routine. The test chooses the answer through g_verify_result
// and reads the arguments back from g_verify_seen; both are file statics because a plain function
// pointer carries no state.
static int verify(const wchar_t *row, int type)
{
    g_verify_seen = narrow(row) + "/" + std::to_string(type);
    return g_verify_result;
}

TEST_F(Field, ValidationByRangeRoutineAndList)
{
    Gadget *g = field();
    FieldExt *f = fld(g);
    // The default is what a refused row goes back to, so it has to lie inside the range set next,
    // 1 to 10.
    ASSERT_EQ(PN_SUCCESS, PNfld_set_default_text(form, 20, 0, 0, "5", 0));
    ASSERT_EQ(PN_SUCCESS, PNg_set_low_value(form, 20, 1));
    ASSERT_EQ(PN_SUCCESS, PNg_set_high_value(form, 20, 10));
    // What the user typed, the expected result and the row text afterwards. Both outcomes are
    // visible in the text: an accepted row keeps what was typed, a refused one shows the default
    // "5". The upper limit belongs to the range, so "10" passes, while "0.5" falls below the lower
    // limit and the empty text is refused too.
    struct Case {
        const char *typed;
        int result;
        const char *after;
    } range[] = {{"7", 0, "7"}, {"11", PN_INVALID_VALUE, "5"}, {"word", PN_INVALID_VALUE, "5"},
                 {"0.5", PN_INVALID_VALUE, "5"}, {"10", 0, "10"}, {"", PN_INVALID_VALUE, "5"}};
    for (const Case &c : range) {
        ASSERT_EQ(PN_SUCCESS, PNfld_set_text(form, 20, 0, 0, c.typed, 0));
        // Validation works on the active row, so it is pointed at the row just written.
        f->active_row = 0;
        EXPECT_EQ(c.result, fld_validate(g)) << c.typed;
        EXPECT_EQ(text(0), c.after) << c.typed;
        if (c.result) {
            EXPECT_EQ(f->active_char, 1) << "caret at the end of the default";
        }
    }
    // Equal limits: everything passes.
    ASSERT_EQ(PN_SUCCESS, PNg_set_high_value(form, 20, 1));
    ASSERT_EQ(PN_SUCCESS, PNfld_set_text(form, 20, 0, 0, "anything", 0));
    EXPECT_EQ(0, fld_validate(g));
    // The verify routine decides instead of the range, with the row and type.
    ASSERT_EQ(PN_SUCCESS, PNfld_set_verify_routine(form, 20, 0, verify));
    PN_VerifyRoutine back = nullptr;
    EXPECT_EQ(PN_SUCCESS, PNfld_get_verify_routine(form, 20, 0, &back));
    EXPECT_EQ(back, verify);
    // The range is still switched off, so this refusal can come from the routine alone. It
    // restores the default just as a failed range check does.
    g_verify_result = PN_INVALID_VALUE;
    EXPECT_EQ(PN_INVALID_VALUE, fld_validate(g));
    EXPECT_EQ(g_verify_seen, "anything/0");
    EXPECT_EQ(text(0), "5");
    // The routine's own result is handed back unchanged, so a caller must compare with
    // PN_INVALID_VALUE and not take every nonzero result for a refusal.
    g_verify_result = 3;
    EXPECT_EQ(3, fld_validate(g)) << "any other result accepts";
    // List only: the list decides, whatever the routine says; an empty list refuses all.
    ASSERT_EQ(PN_SUCCESS, PNfld_set_attr(form, 20, 0, PN_FA_FIXED_LIST | PN_FA_LIST_ONLY));
    ASSERT_NE(f->list, nullptr);
    g_verify_result = 0;
    ASSERT_EQ(PN_SUCCESS, PNfld_set_text(form, 20, 0, 0, "red", 0));
    EXPECT_EQ(PN_INVALID_VALUE, fld_validate(g));
    FieldExt *l = fld(f->list);
    ASSERT_EQ(PN_SUCCESS, fld_set_row_text(f->list, 0, L"green", 5, 0, 0));
    ASSERT_EQ(PN_SUCCESS, fld_set_row_text(f->list, 1, L"red", 3, 0, 0));
    ASSERT_EQ(l->row_count, 2);
    // The text has to be set again, because the refusal against the empty list put the default
    // back in the row.
    ASSERT_EQ(PN_SUCCESS, PNfld_set_text(form, 20, 0, 0, "red", 0));
    g_verify_result = PN_INVALID_VALUE;
    EXPECT_EQ(0, fld_validate(g)) << "the list replaces the routine's refusal";
    ASSERT_EQ(PN_SUCCESS, PNfld_set_text(form, 20, 0, 0, "Red", 0));
    EXPECT_EQ(PN_INVALID_VALUE, fld_validate(g)) << "exact comparison";
}

// ---- Word wrap and justification --------------------------------------------------

TEST_F(Field, WrapSplitAsTextToRows)
{
    // A field 10 letters "M" wide (plus the frame).
    Gadget *g = field();
    int m = fld(g)->wide_letter_width;
    ASSERT_GT(m, 0);
    // Moves the right edge directly, so the room for text changes without a new activation. The 2
    // extra units are the frame.
    g->x_high = g->x_low + 10 * m + 2;
    struct Case {
        const wchar_t *text;
        std::vector<std::string> pieces;
        // One flag per piece: -1 for the first, 1 for a piece that starts a new paragraph after a
        // line break, 0 for a continuation made by wrapping. The blank at a wrap is dropped, so 14
        // characters become pieces of 9 and 4. A return with a line feed counts as one break, a
        // break at the very end adds no empty piece, and an empty text still gives one.
        std::vector<int> flags;
    } cases[] = {
        {L"MMMM MMMM MMMM", {"MMMM MMMM", "MMMM"}, {-1, 0}},
        {L"MMMMMMMMMMMMMMM", {"MMMMMMMMMM", "MMMMM"}, {-1, 0}},        // a word too wide is cut, nothing lost
        {L"MM\nMMM\r\nM", {"MM", "MMM", "M"}, {-1, 1, 1}},
        {L"MM\n", {"MM"}, {-1}},
        {L"", {""}, {-1}},
        {L"M  M", {"M  M"}, {-1}},
    };
    for (const Case &c : cases) {
        std::vector<std::string> pieces;
        std::vector<int> flags;
        int32_t n = (int32_t)std::wcslen(c.text);
        // The callback gets a start and a length within the original text, not a terminated
        // string, so the piece is copied out before it is converted.
        fld_wrap_split(g, c.text, n, [&](int32_t s, int32_t len, int flag) {
            pieces.push_back(narrow(std::wstring(c.text + s, (size_t)len).c_str()));
            flags.push_back(flag);
        });
        EXPECT_EQ(pieces, c.pieces) << narrow(c.text);
        EXPECT_EQ(flags, c.flags) << narrow(c.text);
    }
}

TEST_F(Field, WordWrapThroughTheExports)
{
    // Eight letters "M" wide: "MMM MMM" fits, "MMM MMM MMM" does not.
    Gadget *g = field();
    g->x_high = g->x_low + fld_width(g, L"MMMMMMMM", 8) + 2;
    ASSERT_EQ(PN_SUCCESS, PNfld_set_max_num_rows(form, 20, 0));
    ASSERT_EQ(PN_SUCCESS, PNfld_set_attr(form, 20, 0, PN_FA_WORD_WRAP | PN_FA_VSCROLL));
    // A maximum other than 0 is needed for the text to be split over rows; the last part of this
    // test shows what 0 does.
    ASSERT_EQ(PN_SUCCESS, PNfld_set_max_num_chars(form, 20, 0, 10));
    ASSERT_EQ(PN_SUCCESS, PNfld_set_text(form, 20, 0, 0, "MMM MMM MMM MM\nMM", 0));
    EXPECT_EQ(rows(), (std::vector<std::string>{"MMM MMM", "MMM MM\n", "MM"}))
        << "a line feed ends a paragraph; reading gives it back";
    FieldExt *f = fld(g);
    // The flag sits on the row that begins a paragraph, not on the one that ends before it. Row 2
    // follows the line feed and has 1; row 1 is a continuation and has 0. Reading row 1 looks at
    // what follows to decide whether to append the line feed.
    EXPECT_EQ(f->rows[2].new_line_flag, 1);
    EXPECT_EQ(f->rows[1].new_line_flag, 0);
    int len = 0;
    EXPECT_EQ(PN_SUCCESS, PNfld_get_text_length(form, 20, 1, 0, &len));
    // "MMM MM" has 6 characters; the line feed given back and the terminator make 8. A buffer
    // sized from the stored text alone would be too short.
    EXPECT_EQ(len, 8);
    // Reflow joins the rows of a paragraph and wraps them again.
    g->x_high = g->x_low + fld_width(g, L"MMMMMMMMMMMMMMMMMMMM", 20) + 2;
    fld_reflow(g, 0);
    EXPECT_EQ(rows(), (std::vector<std::string>{"MMM MMM MMM MM\n", "MM"}));
    // With maximum characters 0 the whole text goes in one row.
    ASSERT_EQ(PN_SUCCESS, PNfld_set_max_num_chars(form, 20, 0, 0));
    ASSERT_EQ(PN_SUCCESS, PNfld_set_attr(form, 20, 0, PN_FA_WORD_WRAP | PN_FA_VSCROLL));
    // Removes the rows of the earlier text, so that the comparison below sees what this one call
    // stored.
    ASSERT_EQ(PN_SUCCESS, PNfld_set_num_rows(form, 20, 0));
    // 24 letters "M" and 5 blanks are wider than the field, which has room for about 20, so a
    // split would show here.
    ASSERT_EQ(PN_SUCCESS, PNfld_set_text(form, 20, 0, 0, "MMMM MMMM MMMM MMMM MMMM MMMM", 0));
    EXPECT_EQ(rows(), (std::vector<std::string>{"MMMM MMMM MMMM MMMM MMMM MMMM"}));
}

TEST_F(Field, JustificationPadsWithBlanks)
{
    Gadget *g = field(200, 40);
    FieldExt *f = fld(g);
    ASSERT_GT(f->space_width, 0);
    ASSERT_EQ(PN_SUCCESS, PNfld_set_max_num_chars(form, 20, 0, 0));
    ASSERT_EQ(PN_SUCCESS, PNfld_set_attr(form, 20, 0, 0));
    // Both settings put blanks in front of the text. With 1 they fill the free width, which sets
    // the text to the right; with 2 half as many are used, which centres it.
    for (int just : {1, 2}) {
        ASSERT_EQ(PN_SUCCESS, PNg_set_justification(form, 20, just));
        ASSERT_EQ(PN_SUCCESS, PNfld_set_text(form, 20, 0, 0, "  abc  ", 0));
        int width = fld_width(g, L"abc", 3);
        // Counts whole blanks in the width left after the text and 4 units of margin. Were "abc"
        // 18 wide and a blank 4, (200 - 18 - 4) / 4 would give 44 blanks, and 22 when centred. The
        // divisions round down, so the padded text does not outgrow the field.
        int fill = (200 - width - 4) / f->space_width;
        if (just == 2)
            fill /= 2;
        // The blanks are really in the stored row, so code that reads rows[].text directly sees
        // them, while PNfld_get_text takes them off. Blanks the caller put around the text are
        // dropped first.
        std::string stored = narrow(f->rows[0].text);
        EXPECT_EQ(stored, std::string((size_t)fill, ' ') + "abc") << "justification " << just;
        EXPECT_EQ(text(0), "abc") << "read without the blanks";
    }
    // Horizontal scrolling turns justification off.
    ASSERT_EQ(PN_SUCCESS, PNfld_set_attr(form, 20, 0, PN_FA_HSCROLL));
    // The justification is still 2 from the loop, yet the row is kept as given, with its own
    // leading blank.
    ASSERT_EQ(PN_SUCCESS, PNfld_set_text(form, 20, 0, 0, " abc", 0));
    EXPECT_EQ(narrow(f->rows[0].text), " abc");
}

// ---- Layout -----------------------------------------------------------------------

TEST_F(Field, ActivationSizesFromTheCountsAndSetsTheLimits)
{
    add(PN_FIELD, 20, 10, 10, 500, 500);
    Gadget *g = gadget(20);
    FieldExt *f = fld(g);
    // The counts and the flag have to be in place before activation, which is why this test does
    // not use the field() helper. The size given above, up to 500, is then replaced by 10
    // characters by 3 rows plus 3 units.
    f->visible_rows = 3;
    f->visible_chars = 10;
    f->attr_word |= FLD_ST_SIZE_FROM_VIS;
    ASSERT_EQ(PN_SUCCESS, PNg_activate(form, 20));
    EXPECT_DOUBLE_EQ(g->x_high - g->x_low, 10.0 * g->text_width + 3);
    EXPECT_DOUBLE_EQ(g->y_high - g->y_low, 3.0 * g->text_height + 3);
    EXPECT_EQ(f->max_rows, 3);
    EXPECT_EQ(f->max_chars, 10);
    // The request is used once. Were the bit to stay, a later activation would size the field from
    // the counts again and override a size set in between.
    EXPECT_EQ(f->attr_word & FLD_ST_SIZE_FROM_VIS, 0u);
    // A field lower than one row is one row high.
    add(PN_FIELD, 21, 10, 10, 100, 11);
    ASSERT_EQ(PN_SUCCESS, PNg_activate(form, 21));
    EXPECT_EQ(fld(gadget(21))->visible_rows, 1);
    EXPECT_DOUBLE_EQ(gadget(21)->y_high, 10.0 + gadget(21)->text_height + 1);
    // Scroll attributes keep the limits open.
    add(PN_FIELD, 22, 10, 10, 100, 100);
    // Set ahead of activation, because that is where the limits are taken from the size. With the
    // scroll attributes they stay 0, which means no limit.
    ASSERT_EQ(PN_SUCCESS, PNfld_set_attr(form, 22, 0, PN_FA_VSCROLL | PN_FA_HSCROLL));
    ASSERT_EQ(PN_SUCCESS, PNg_activate(form, 22));
    EXPECT_EQ(fld(gadget(22))->max_rows, 0);
    EXPECT_EQ(fld(gadget(22))->max_chars, 0);
}

// ---- Companions -----------------------------------------------------------------

TEST_F(Field, CompanionsCarryNegativeLabelsAndFollowTheRows)
{
    Gadget *g = field(100, 50);
    FieldExt *f = fld(g);
    ASSERT_EQ(PN_SUCCESS, PNfld_set_attr(form, 20, 0, PN_FA_VSCROLL | PN_FA_HSCROLL | PN_FA_SHOW_VSCROLL));
    ASSERT_NE(f->vscroll, nullptr);
    ASSERT_NE(f->hscroll, nullptr);
    // Companions live on the same form as the program's own gadgets. Negative labels keep them
    // apart from the positive ones used here, and each companion takes a different one.
    EXPECT_LT(f->vscroll->label, 0);
    EXPECT_LT(f->hscroll->label, 0);
    EXPECT_NE(f->vscroll->label, f->hscroll->label);
    EXPECT_EQ(f->vscroll->group, nullptr);
    // The way back from a companion to its field. It does not belong to a group, so there is no
    // group to find the field through.
    EXPECT_EQ((Gadget *)f->vscroll->user_pointer, g);
    EXPECT_STREQ(f->vscroll->font_name, "PNsym");
    EXPECT_DOUBLE_EQ(f->vscroll->x_low, g->x_high);
    EXPECT_DOUBLE_EQ(f->vscroll->x_high, g->x_high + 17);
    EXPECT_DOUBLE_EQ(f->hscroll->y_low, g->y_high);
    EXPECT_FALSE(f->vscroll->attributes & PN_NOT_DISPLAYED);
    EXPECT_TRUE(f->hscroll->attributes & PN_NOT_DISPLAYED) << "not shown without PN_FA_SHOW_HSCROLL";
    int vis = f->visible_rows;
    // Four times the visible rows makes the numbers easy to follow. The view covers a quarter of
    // the rows, 0.25, and the highest top row is the row count less the visible rows: 4 - 1 = 3
    // times the view.
    ASSERT_EQ(PN_SUCCESS, PNfld_set_num_rows(form, 20, vis * 4));
    ScrollExt *v = fk_ext<ScrollExt>(f->vscroll);
    EXPECT_DOUBLE_EQ(v->view, 0.25);
    EXPECT_DOUBLE_EQ(v->v.high_value, vis * 3);
    // The row asked for becomes the top row, since twice the view is below the highest top row of
    // three times the view. The scroll bar's value follows, so bar and field share one position.
    ASSERT_EQ(PN_SUCCESS, PNfld_set_active_row(form, 20, vis * 2, 0));
    EXPECT_EQ(f->top_row, vis * 2);
    EXPECT_DOUBLE_EQ(f->vscroll->value, vis * 2);
    // Dropping the scroll bits deletes them; a spin comes with spin rows.
    int before = live_blocks();
    ASSERT_EQ(PN_SUCCESS, PNfld_set_attr(form, 20, 0, PN_FA_SPIN_ROWS));
    EXPECT_EQ(f->vscroll, nullptr);
    EXPECT_EQ(f->hscroll, nullptr);
    ASSERT_NE(f->spin, nullptr);
    EXPECT_EQ(fk_ext<SpinExt>(f->spin)->partner, g);
    // The spin runs over row indexes, so its upper end is the last row, one less than the count.
    EXPECT_DOUBLE_EQ(fk_ext<SpinExt>(f->spin)->v.high_value, vis * 4 - 1);
    EXPECT_LT(live_blocks(), before);
    int attr = 0;
    EXPECT_EQ(PN_SUCCESS, PNfld_get_attr(form, 20, 0, &attr));
    EXPECT_EQ(attr, PN_FA_SPIN_ROWS);
    // A list: its bits are reported only while it exists.
    ASSERT_EQ(PN_SUCCESS, PNfld_set_attr(form, 20, 0, PN_FA_POPUP_LIST | PN_FA_LIST_ONLY | 0x400 | 0x40));
    // Pointer and attribute bits go together: the list is a hidden pick-one field made by this
    // call. Unlike the scroll bars, the spin survives a call that leaves its bit out, and reading
    // the attributes still reports it.
    ASSERT_NE(f->list, nullptr);
    EXPECT_TRUE(f->list->attributes & PN_NOT_DISPLAYED);
    EXPECT_EQ(fld(f->list)->mode, PN_MODE_PICK_ONE);
    EXPECT_EQ(PN_SUCCESS, PNfld_get_attr(form, 20, 0, &attr));
    EXPECT_EQ(attr, PN_FA_POPUP_LIST | PN_FA_LIST_ONLY | 0x400 | 0x40 | PN_FA_SPIN_ROWS)
        << "the spin stays when the bits leave it out";
    // List-only without a kind of list leaves nothing to choose from, so the list is deleted.
    ASSERT_EQ(PN_SUCCESS, PNfld_set_attr(form, 20, 0, PN_FA_LIST_ONLY));
    EXPECT_EQ(f->list, nullptr);
    EXPECT_EQ(PN_SUCCESS, PNfld_get_attr(form, 20, 0, &attr));
    EXPECT_EQ(attr, PN_FA_SPIN_ROWS) << "list-only is not reported without a list";
}

// ---- Addressing and notification -------------------------------------------------

TEST_F(Field, ColumnsAreReachedByIndexAndNotifyWithTheTableLabel)
{
    add(PN_MULTI_COL, 30, 10, 10, 300, 100);
    Gadget *t = gadget(30);
    ASSERT_EQ(PN_SUCCESS, fk_group_init_slots(t, 4));
    Gadget *cols[3];
    // Builds the columns by hand as fields inside the table's group, with negative labels like
    // other companions. The state bits mark them as columns and let them grow beyond the view.
    for (int i = 0; i < 3; i++) {
        cols[i] = fk_gadget_alloc(form, PN_FIELD, fk_next_negative_label(form));
        ASSERT_EQ(PN_SUCCESS, fk_group_add(t, cols[i]));
        fld(cols[i])->attr_word |= FLD_ST_IS_COLUMN | FLD_ST_VSCROLL;
        cols[i]->x_low = 10 + i * 50, cols[i]->x_high = 58 + i * 50, cols[i]->y_high = 90;
    }
    MultiColExt *m = fk_ext<MultiColExt>(t);
    // The counts are filled in by hand because the columns were added directly to the group.
    // Column arguments are checked against them: 0 to 2 are valid, as is -1 for the active column,
    // and 3 and -2 are refused.
    m->column_count = 3;
    m->visible_columns = 3;
    m->active_column = 2;
    // The text goes to column 1, yet all three columns end with 5 rows. A table must keep its
    // columns equally long, or a row index valid in one would be outside another.
    ASSERT_EQ(PN_SUCCESS, PNfld_set_text(form, 30, 4, 1, "c1", 0));
    EXPECT_EQ(fld(cols[1])->row_count, 5);
    EXPECT_EQ(fld(cols[0])->row_count, 5) << "every column grows with one";
    EXPECT_EQ(fld(cols[2])->row_count, 5);
    ASSERT_EQ(PN_SUCCESS, PNfld_set_text(form, 30, 0, -1, "active", 0));
    EXPECT_EQ(narrow(fld(cols[2])->rows[0].text), "active") << "column -1 is the active column";
    EXPECT_EQ(PN_INVALID_COLUMN, PNfld_set_text(form, 30, 0, 3, "x", 0));
    EXPECT_EQ(PN_INVALID_COLUMN, PNfld_set_text(form, 30, 0, -2, "x", 0));
    // Exports without a column: active column for rows, column 0 for limits.
    fld(cols[0])->max_rows = 7;
    fld(cols[2])->max_rows = 9;
    int n = 0;
    EXPECT_EQ(PN_SUCCESS, PNfld_get_max_num_rows(form, 30, &n));
    EXPECT_EQ(n, 7);
    ASSERT_EQ(PN_SUCCESS, PNfld_set_num_rows(form, 30, 2));
    for (Gadget *c : cols)
        EXPECT_EQ(fld(c)->row_count, 2);
    ASSERT_EQ(PN_SUCCESS, PNfld_set_active_row(form, 30, 1, -1));
    for (Gadget *c : cols)
        EXPECT_EQ(fld(c)->active_row, 1) << "columns move together";
    // A column notifies under the table's label; a field under its own.
    PN_set_record_notification_routine(log_record);
    fk_events.last.kind = 0;
    EXPECT_EQ(1, fld_notify(cols[1], 1));
    add(PN_FIELD, 20, 10, 150, 100, 190);
    EXPECT_EQ(1, fld_notify(gadget(20), 4));
    // The column's own negative label stays hidden from the program, which sees 30 for the table.
    // For each event the record routine is called before the form's notification routine.
    EXPECT_EQ(g_log.calls, (std::vector<Call>{{"record", 1, 30, 1}, {"notify", 1, 30, 1},
                                              {"record", 1, 20, 4}, {"notify", 1, 20, 4}}));
    int type = -1;
    ASSERT_EQ(PN_SUCCESS, PN_get_last_notification_type(&type));
    EXPECT_EQ(type, 0) << "final";
}

// The hook receives just the logged call, so the form to delete from is passed to it here.
static Form *g_form;
// Deletes the field from inside its own notification. The routine name is checked so that other
// logged calls do not trigger a deletion.
static void delete_field(const Call &c)
{
    if (c.routine == "notify")
        PNg_delete(g_form, c.label);
}

TEST_F(Field, NotificationPassesOnAndSurvivesDeletion)
{
    field();
    add(PN_FIELD, 21, 10, 150, 100, 190);
    ASSERT_EQ(PN_SUCCESS, PNg_activate(form, 21));
    ASSERT_EQ(PN_SUCCESS, PNg_set_pass_data(form, 20, 21));
    ASSERT_EQ(PN_SUCCESS, PNfld_set_text(form, 20, 0, 0, "passed", 0));
    EXPECT_EQ(text(0, 21), "passed") << "set text passes the value on";
    fld(gadget(20))->active_row = 0;
    ASSERT_EQ(PN_SUCCESS, PNfld_set_text(form, 20, 0, 0, "again", 0));
    EXPECT_EQ(1, fld_notify(gadget(20), 0));
    EXPECT_EQ(text(0, 21), "again");
    // No routine: nothing called; a routine that deletes the field: 0.
    PNf_set_notification_routine(form, nullptr);
    g_log.calls.clear();
    // Without a routine the result is still 1: it says that the gadget is still there, not that
    // somebody was told.
    EXPECT_EQ(1, fld_notify(gadget(20), 0));
    EXPECT_TRUE(g_log.calls.empty());
    PNf_set_notification_routine(form, log_notify);
    g_form = form;
    g_log.hook = delete_field;
    // 0 means the gadget was deleted during the call, so the caller must not touch its pointer
    // again. fld_notify itself has to notice this without using the freed gadget.
    EXPECT_EQ(0, fld_notify(gadget(20), 0));
    EXPECT_EQ(gadget(20), nullptr);
}

TEST_F(Field, NotifyInfoReadsAndClearsTheLastEvent)
{
    // Writes the event record directly, with no message sent. Reading it takes it away: the second
    // call answers -1 and sets the message to 0 and the form to null. Null output pointers are
    // accepted, as the last call shows.
    fk_events.last = FkEventRecord{WM_KEYDOWN, VK_RETURN, form, 20, 1};
    int msg = 0, key = 0, label = 0;
    Form *f = nullptr;
    EXPECT_EQ(1, PNfld_get_notify_info(&msg, &key, &f, &label));
    EXPECT_EQ(msg, WM_KEYDOWN);
    EXPECT_EQ(key, VK_RETURN);
    EXPECT_EQ(f, form);
    EXPECT_EQ(label, 20);
    EXPECT_EQ(-1, PNfld_get_notify_info(&msg, &key, &f, &label));
    EXPECT_EQ(msg, 0);
    EXPECT_EQ(f, nullptr);
    EXPECT_EQ(-1, PNfld_get_notify_info(nullptr, nullptr, nullptr, nullptr));
}

// ---- Selection, active row, caret, rows --------------------------------------------

TEST_F(Field, SelectionActiveRowAndCaret)
{
    Gadget *g = field(200, 0);
    FieldExt *f = fld(g);
    // The text height is known only once the field is activated, so the field is made first and
    // then given room for five rows. Changing the edge does not update the row count;
    // fld_visible_from_size does.
    g->y_high = g->y_low + 5 * g->text_height + 2;
    fld_visible_from_size(g);
    ASSERT_EQ(f->visible_rows, 5);
    ASSERT_EQ(PN_SUCCESS, PNfld_set_attr(form, 20, 0, PN_FA_VSCROLL));
    ASSERT_EQ(PN_SUCCESS, PNfld_set_mode(form, 20, 0, PN_MODE_PICK_ONE));
    ASSERT_EQ(PN_SUCCESS, PNfld_set_num_rows(form, 20, 8));
    ASSERT_EQ(PN_SUCCESS, PNfld_set_select(form, 20, 5, 0, 1));
    // With pick one, selecting row 2 deselects row 5 and makes row 2 the active row as well.
    ASSERT_EQ(PN_SUCCESS, PNfld_set_select(form, 20, 2, 0, 1));
    int sel = 0;
    for (int r = 0; r < 8; r++) {
        ASSERT_EQ(PN_SUCCESS, PNfld_get_select(form, 20, r, 0, &sel));
        EXPECT_EQ(sel, r == 2 ? 1 : 0) << r;
    }
    EXPECT_EQ(f->active_row, 2);
    EXPECT_EQ(PN_INVALID_ROW, PNfld_set_select(form, 20, 8, 0, 1));
    EXPECT_EQ(PN_INVALID_ROW, PNfld_get_select(form, 20, -1, 0, &sel));
    EXPECT_EQ(sel, 0);
    // Active row and its place in the view.
    int row = 0, vis = 0;
    // The active row is wanted at the top, but the last page must stay full: with 8 rows and 5
    // visible the top row stops at 8 - 5 = 3. Row 2 lies below that limit and does become the top
    // row.
    ASSERT_EQ(PN_SUCCESS, PNfld_set_active_row(form, 20, 7, 0));
    EXPECT_EQ(f->top_row, 3) << "at most row count - visible rows";
    ASSERT_EQ(PN_SUCCESS, PNfld_set_active_row(form, 20, 2, 0));
    EXPECT_EQ(f->top_row, 2);
    EXPECT_EQ(PN_SUCCESS, PNfld_get_active_row(form, 20, &row, &vis));
    EXPECT_EQ(vis, 0);
    // Set directly, so that the view does not follow. With top row 2 the view shows rows 2 to 6,
    // and row 7 is the first one outside it, which a test off by one would still call visible.
    f->active_row = 7;
    EXPECT_EQ(PN_SUCCESS, PNfld_get_active_row(form, 20, &row, &vis));
    EXPECT_EQ(vis, -1) << "the row just below the view";
    EXPECT_EQ(PN_INVALID_ROW, PNfld_set_active_row(form, 20, 8, 0));
    // Few rows: the top row stays.
    ASSERT_EQ(PN_SUCCESS, PNfld_set_num_rows(form, 20, 2));
    ASSERT_EQ(PN_SUCCESS, PNfld_set_active_row(form, 20, 1, 0));
    EXPECT_EQ(f->top_row, 0);
    // The caret stays within the row.
    ASSERT_EQ(PN_SUCCESS, PNfld_set_text(form, 20, 1, 0, "abc", 0));
    int ch = 0;
    // The active row holds "abc", so 10 becomes 3, the place after the last character, and -4
    // becomes 0. Both calls succeed, so a caller learns the real place only by asking for it.
    ASSERT_EQ(PN_SUCCESS, PNfld_set_active_char(form, 20, 0, 10, 0));
    EXPECT_EQ(PN_SUCCESS, PNfld_get_active_char(form, 20, 0, &ch, &vis));
    EXPECT_EQ(ch, 3);
    ASSERT_EQ(PN_SUCCESS, PNfld_set_active_char(form, 20, 0, -4, 0));
    EXPECT_EQ(PN_SUCCESS, PNfld_get_active_char(form, 20, 0, &ch, &vis));
    EXPECT_EQ(ch, 0);
    // During a press notification the saved place is reported.
    f->saved_active_row = 0;
    f->saved_active_char = 2;
    f->attr_word |= FLD_ST_PRESS_NOTIFY;
    EXPECT_EQ(PN_SUCCESS, PNfld_get_active_row(form, 20, &row, &vis));
    EXPECT_EQ(row, 0);
    EXPECT_EQ(PN_SUCCESS, PNfld_get_active_char(form, 20, 0, &ch, &vis));
    EXPECT_EQ(ch, 2);
    f->attr_word &= ~FLD_ST_PRESS_NOTIFY;
}

TEST_F(Field, InsertAndDeleteRows)
{
    field();
    ASSERT_EQ(PN_SUCCESS, PNfld_set_max_num_rows(form, 20, 0));
    const char *start[] = {"a", "b", "c", "d"};
    // Row 1, "b", is the one selected and later coloured, so it can be followed as rows are
    // inserted and deleted around it.
    for (int i = 0; i < 4; i++)
        ASSERT_EQ(PN_SUCCESS, PNfld_set_text(form, 20, i, 0, start[i], i == 1));
    ASSERT_EQ(PN_SUCCESS, PNfld_set_line_color(form, 20, 1, 0, PN_RED));
    // Rows from 1 on move down by one with their colour and selection. The new row 1 has an empty
    // text but keeps the colour that was there, so a caller who wants a plain row must set it.
    ASSERT_EQ(PN_SUCCESS, PNfld_insert_blank_row(form, 20, 1));
    EXPECT_EQ(rows(), (std::vector<std::string>{"a", "", "b", "c", "d"}));
    int colour = 0, sel = 0;
    EXPECT_EQ(PN_SUCCESS, PNfld_get_line_color(form, 20, 2, 0, &colour));
    EXPECT_EQ(colour, PN_RED) << "the moved row keeps its colour";
    EXPECT_EQ(PN_SUCCESS, PNfld_get_line_color(form, 20, 1, 0, &colour));
    EXPECT_EQ(colour, PN_RED) << "the emptied row keeps what it had";
    EXPECT_EQ(PN_SUCCESS, PNfld_get_select(form, 20, 2, 0, &sel));
    EXPECT_EQ(sel, 1);
    EXPECT_EQ(PN_INVALID_ROW, PNfld_insert_blank_row(form, 20, 5)) << "no insertion after the last row";
    // Takes away the blank row and "b". A count that reaches past the end, such as 50 from row 2,
    // is cut to the rows there are; a start past the end, a negative start or a count of 0 is
    // refused.
    ASSERT_EQ(PN_SUCCESS, PNfld_delete_rows(form, 20, 1, 2));
    EXPECT_EQ(rows(), (std::vector<std::string>{"a", "c", "d"}));
    ASSERT_EQ(PN_SUCCESS, PNfld_delete_rows(form, 20, 2, 50));
    EXPECT_EQ(rows(), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(PN_INVALID_ROW, PNfld_delete_rows(form, 20, 2, 1));
    EXPECT_EQ(PN_INVALID_ROW, PNfld_delete_rows(form, 20, 0, 0));
    EXPECT_EQ(PN_INVALID_ROW, PNfld_delete_rows(form, 20, -1, 1));
    EXPECT_EQ(PN_INVALID_VALUE, PNfld_set_line_color(form, 20, 0, 0, -2));
    EXPECT_EQ(PN_INVALID_ROW, PNfld_set_line_color(form, 20, 2, 0, 1));
}

// ---- Window seam ------------------------------------------------------------------

TEST_F(Field, RepaintsAndCaretGoThroughTheSeamOnlyWhenShown)
{
    Gadget *g = field(200, 0);
    g->y_high = g->y_low + 3 * g->text_height + 2;
    fld_visible_from_size(g);
    ASSERT_EQ(PN_SUCCESS, PNfld_set_attr(form, 20, 0, PN_FA_VSCROLL));
    ASSERT_EQ(PN_SUCCESS, PNfld_set_text(form, 20, 1, 0, "hidden form", 0));
    const FldSeamEntry *e;
    int n = fld_seam_log(&e);
    // Looks at repaints alone, since entries of other kinds are allowed while the form is hidden.
    for (int i = 0; i < n; i++)
        EXPECT_NE(e[i].kind, FLD_SEAM_REPAINT) << "nothing is painted before the form is displayed";
    ASSERT_EQ(PN_SUCCESS, PNf_display(form));
    ASSERT_EQ(PN_SUCCESS, PNg_display(form, 20));
    ASSERT_TRUE(g->displayed_now);
    // Displaying may have logged entries of its own; the list compared below must hold just the
    // three calls that follow.
    fld_seam_clear();
    ASSERT_EQ(PN_SUCCESS, PNfld_set_text(form, 20, 1, 0, "shown", 0));
    ASSERT_EQ(PN_SUCCESS, PNfld_set_text(form, 20, 5, 0, "below the view", 0));
    // Works because the call before made rows up to 5; a colour for a row that does not exist is
    // refused. The view shows rows 0 to 2, so row 1 and row 2 are repainted singly, and the text
    // in row 5 causes no repaint.
    ASSERT_EQ(PN_SUCCESS, PNfld_set_line_color(form, 20, 2, 0, 3));
    n = fld_seam_log(&e);
    std::vector<std::vector<int>> got;
    for (int i = 0; i < n; i++)
        got.push_back({e[i].kind, e[i].label, e[i].first, e[i].last});
    EXPECT_EQ(got, (std::vector<std::vector<int>>{{FLD_SEAM_REPAINT, 20, 1, 1}, {FLD_SEAM_REPAINT, 20, 2, 2}}));
    // Hidden text is never repainted row by row.
    ASSERT_EQ(PN_SUCCESS, PNfld_set_attr(form, 20, 0, PN_FA_VSCROLL | PN_FA_HIDDEN_TEXT));
    // Cleared after the attributes change, so a repaint caused by that change is not taken for one
    // caused by the text.
    fld_seam_clear();
    ASSERT_EQ(PN_SUCCESS, PNfld_set_text(form, 20, 0, 0, "secret", 0));
    EXPECT_EQ(fld_seam_log(&e), 0);
    EXPECT_EQ(text(0), "secret");
}

// ---- Status of every export for bad input ------------------------------------------

TEST_F(Field, EveryExportRefusesBadHandlesLabelsAndTypes)
{
    field();
    add(PN_BUTTON, 40, 0, 0, 10, 10);
    char buf[8];
    int i1, i2, i3;
    double d;
    PN_VerifyRoutine vr;
    PN_Routine r;
    using Export = std::function<int(Form *, int)>;
    // Each export is wrapped so that just the form and the label vary; the other arguments are
    // plain ones such as row 0. A new PNfld_ export that takes a form and a label needs an entry
    // here to be covered.
    struct Row {
        const char *name;
        Export call;
    } table[] = {
        {"set_text", [&](Form *f, int l) { return PNfld_set_text(f, l, 0, 0, "x", 0); }},
        {"get_text", [&](Form *f, int l) { return PNfld_get_text(f, l, 0, 0, 8, buf, &i1, &i2); }},
        {"get_text_length", [&](Form *f, int l) { return PNfld_get_text_length(f, l, 0, 0, &i1); }},
        {"set_value", [&](Form *f, int l) { return PNfld_set_value(f, l, 0, 0, 1, 0); }},
        {"get_value", [&](Form *f, int l) { return PNfld_get_value(f, l, 0, 0, &d, &i1, &i2); }},
        {"set_default_text", [&](Form *f, int l) { return PNfld_set_default_text(f, l, 0, 0, "x", 0); }},
        {"get_default_text", [&](Form *f, int l) { return PNfld_get_default_text(f, l, 0, 0, 8, buf, &i1); }},
        {"get_default_text_length", [&](Form *f, int l) { return PNfld_get_default_text_length(f, l, 0, 0, &i1); }},
        {"set_select", [&](Form *f, int l) { return PNfld_set_select(f, l, 0, 0, 1); }},
        {"get_select", [&](Form *f, int l) { return PNfld_get_select(f, l, 0, 0, &i1); }},
        {"set_active_row", [&](Form *f, int l) { return PNfld_set_active_row(f, l, 0, 0); }},
        {"get_active_row", [&](Form *f, int l) { return PNfld_get_active_row(f, l, &i1, &i2); }},
        {"set_active_char", [&](Form *f, int l) { return PNfld_set_active_char(f, l, 0, 0, 0); }},
        {"get_active_char", [&](Form *f, int l) { return PNfld_get_active_char(f, l, 0, &i1, &i2); }},
        {"erase_cursor", [&](Form *f, int l) { return PNfld_erase_cursor(f, l); }},
        {"get_num_rows", [&](Form *f, int l) { return PNfld_get_num_rows(f, l, &i1); }},
        {"set_num_rows", [&](Form *f, int l) { return PNfld_set_num_rows(f, l, 1); }},
        {"get_max_num_rows", [&](Form *f, int l) { return PNfld_get_max_num_rows(f, l, &i1); }},
        {"set_max_num_rows", [&](Form *f, int l) { return PNfld_set_max_num_rows(f, l, 1); }},
        {"get_num_vis_rows", [&](Form *f, int l) { return PNfld_get_num_vis_rows(f, l, &i1); }},
        {"set_num_vis_rows", [&](Form *f, int l) { return PNfld_set_num_vis_rows(f, l, 1); }},
        {"get_max_num_chars", [&](Form *f, int l) { return PNfld_get_max_num_chars(f, l, 0, &i1); }},
        {"set_max_num_chars", [&](Form *f, int l) { return PNfld_set_max_num_chars(f, l, 0, 1); }},
        {"get_num_vis_chars", [&](Form *f, int l) { return PNfld_get_num_vis_chars(f, l, 0, &i1); }},
        {"set_num_vis_chars", [&](Form *f, int l) { return PNfld_set_num_vis_chars(f, l, 0, 1); }},
        {"get_type", [&](Form *f, int l) { return PNfld_get_type(f, l, 0, &i1); }},
        {"set_type", [&](Form *f, int l) { return PNfld_set_type(f, l, 0, 1); }},
        {"get_mode", [&](Form *f, int l) { return PNfld_get_mode(f, l, 0, &i1); }},
        {"set_mode", [&](Form *f, int l) { return PNfld_set_mode(f, l, 0, 1); }},
        {"get_attr", [&](Form *f, int l) { return PNfld_get_attr(f, l, 0, &i1); }},
        {"set_attr", [&](Form *f, int l) { return PNfld_set_attr(f, l, 0, 0); }},
        {"get_format_string", [&](Form *f, int l) { return PNfld_get_format_string(f, l, 0, buf); }},
        {"get_format_string_length", [&](Form *f, int l) { return PNfld_get_format_string_length(f, l, 0, &i1); }},
        {"set_format_string", [&](Form *f, int l) { return PNfld_set_format_string(f, l, 0, "%d"); }},
        {"get_verify_routine", [&](Form *f, int l) { return PNfld_get_verify_routine(f, l, 0, &vr); }},
        {"set_verify_routine", [&](Form *f, int l) { return PNfld_set_verify_routine(f, l, 0, nullptr); }},
        {"get_format_routine", [&](Form *f, int l) { return PNfld_get_format_routine(f, l, 0, &r); }},
        {"set_format_routine", [&](Form *f, int l) { return PNfld_set_format_routine(f, l, 0, nullptr); }},
        {"get_line_color", [&](Form *f, int l) { return PNfld_get_line_color(f, l, 0, 0, &i1); }},
        {"set_line_color", [&](Form *f, int l) { return PNfld_set_line_color(f, l, 0, 0, 1); }},
        {"insert_blank_row", [&](Form *f, int l) { return PNfld_insert_blank_row(f, l, 0); }},
        {"delete_rows", [&](Form *f, int l) { return PNfld_delete_rows(f, l, 0, 1); }},
        {"find_row_and_column", [&](Form *f, int l) { return PNfld_find_row_and_column(f, l, 0, 0, &i1, &i2); }},
        {"get_row_offset", [&](Form *f, int l) { return PNfld_get_row_offset(f, l, &i1); }},
        {"get_row_height", [&](Form *f, int l) { return PNfld_get_row_height(f, l, &i1); }},
        {"pos_cursor", [&](Form *f, int l) { return PNfld_pos_cursor(f, l, 0, 0, 0, 0, 0, 0); }},
    };
    (void)i3;
    // A readable address that is no form. A check for null alone would let it through, so the
    // exports have to recognise real forms.
    Form *bogus = reinterpret_cast<Form *>(&i3);
    for (const Row &row : table) {
        // The checks have a fixed order: form, then label, then type. Label 20 is a proper field,
        // so the first two calls can fail on the form alone; 99 was not added, and 40 is a button.
        EXPECT_EQ(PN_INVALID_FORM, row.call(nullptr, 20)) << row.name;
        EXPECT_EQ(PN_INVALID_FORM, row.call(bogus, 20)) << row.name;
        EXPECT_EQ(PN_NO_SUCH_GADGET, row.call(form, 99)) << row.name;
        EXPECT_EQ(PN_WRONG_GADGET_TYPE, row.call(form, 40)) << row.name;
    }
}

TEST_F(Field, RowsAndBuffersFromOutsideStayInBounds)
{
    field();
    ASSERT_EQ(PN_SUCCESS, PNfld_set_max_num_chars(form, 20, 0, 0));
    ASSERT_EQ(PN_SUCCESS, PNfld_set_text(form, 20, 0, 0, "0123456789", 0));
    char buf[8];
    // The fill shows how far the export writes. With size 5 the text takes bytes 0 to 3 and the
    // terminator byte 4, so byte 5 must still be '#'.
    std::memset(buf, '#', sizeof buf);
    int sel = 0, vis = 0, len = 0;
    EXPECT_EQ(PN_SUCCESS, PNfld_get_text(form, 20, 0, 0, 5, buf, &sel, &vis));
    EXPECT_STREQ(buf, "0123") << "cut to size - 1";
    EXPECT_EQ(buf[5], '#') << "nothing written past the size";
    EXPECT_EQ(PN_INVALID_VALUE, PNfld_get_text(form, 20, 0, 0, 0, buf, &sel, &vis));
    EXPECT_EQ(PN_INVALID_VALUE, PNfld_get_text(form, 20, 0, 0, 8, nullptr, &sel, &vis));
    EXPECT_EQ(PN_INVALID_ROW, PNfld_get_text(form, 20, -1, 0, 8, buf, &sel, &vis));
    // The field has one row, so row 3 is refused like row -1. Selection and visibility become -1
    // and the buffer an empty string.
    EXPECT_EQ(PN_INVALID_ROW, PNfld_get_text(form, 20, 3, 0, 8, buf, &sel, &vis));
    EXPECT_EQ(sel, -1);
    EXPECT_EQ(vis, -1);
    EXPECT_STREQ(buf, "");
    // An empty field answers row 0 and nothing else.
    add(PN_FIELD, 21, 0, 0, 100, 30);
    // Here the length is 0, without a terminator, whereas a stored text counts it. Code that
    // allocates from the length must allow for this case.
    EXPECT_EQ(PN_SUCCESS, PNfld_get_text_length(form, 21, 0, 0, &len));
    EXPECT_EQ(len, 0);
    EXPECT_EQ(PN_INVALID_ROW, PNfld_get_text_length(form, 21, 1, 0, &len));
    // Reading the text is more lenient than asking for its length: on a field without rows even
    // row 2 succeeds, with nothing selected.
    EXPECT_EQ(PN_SUCCESS, PNfld_get_text(form, 21, 2, 0, 8, buf, &sel, &vis));
    EXPECT_EQ(sel, 0);
    EXPECT_EQ(PN_INVALID_ROW, PNfld_set_num_rows(form, 21, -1));
    EXPECT_EQ(PN_INVALID_ROW, PNfld_set_max_num_rows(form, 21, -1));
    // At least one row and one character must be visible, so 0 is refused here, although 0 is
    // valid for the number of rows and for the maximum.
    EXPECT_EQ(PN_INVALID_ROW, PNfld_set_num_vis_rows(form, 21, 0));
    EXPECT_EQ(PN_INVALID_VALUE, PNfld_set_num_vis_chars(form, 21, 0, 0));
    EXPECT_EQ(PN_INVALID_VALUE, PNfld_set_type(form, 21, 0, 3));
    EXPECT_EQ(PN_INVALID_VALUE, PNfld_set_mode(form, 21, 0, 5));
    EXPECT_EQ(PN_INVALID_VALUE, PNfld_set_mode(form, 21, 0, -1));
    // A very long text is stored whole in a field without limits.
    std::string big(100000, 'z');
    // The maximum of 0 set above means no limit at all. It is not the same as the largest maximum
    // that can be set, 32767, which would have cut this text. The length of 100001 includes the
    // terminator.
    EXPECT_EQ(PN_SUCCESS, PNfld_set_text(form, 20, 1, 0, big.c_str(), 0));
    EXPECT_EQ(PN_SUCCESS, PNfld_get_text_length(form, 20, 1, 0, &len));
    EXPECT_EQ(len, 100001);
    // The generic text operations reach the active row.
    fld(gadget(20))->active_row = 0;
    EXPECT_EQ(PN_SUCCESS, PNg_set_text(form, 20, "generic"));
    char gen[32];
    EXPECT_EQ(PN_SUCCESS, PNg_get_text(form, 20, gen));
    EXPECT_STREQ(gen, "generic");
    EXPECT_EQ(text(0), "generic");
    EXPECT_EQ(PN_SUCCESS, PNg_set_value(form, 20, 2.5));
    EXPECT_EQ(text(0), "2.5") << "PNg_set_value writes row 0";
}

TEST_F(Field, RightToLeftFlipsOnSetAndGet)
{
    field();
    ASSERT_EQ(PN_SUCCESS, PNfld_set_max_num_chars(form, 20, 0, 0));
    ASSERT_EQ(PN_SUCCESS, PNfld_set_attr(form, 20, 0, PN_FA_RTL_DISPLAY | PN_FA_FLIP_ON_SET));
    ASSERT_EQ(PN_SUCCESS, PNfld_set_text(form, 20, 0, 0, "abc", 0));
    // The row itself is stored reversed, so the order of the characters in memory depends on the
    // attributes in force when the text was set.
    EXPECT_EQ(narrow(fld(gadget(20))->rows[0].text), "cba");
    EXPECT_EQ(text(0), "cba");
    // The stored text stays "cba"; just the reading changes, and turning it round gives "abc"
    // again. Changing the flip attributes therefore does not convert rows that are already there.
    ASSERT_EQ(PN_SUCCESS, PNfld_set_attr(form, 20, 0, PN_FA_RTL_DISPLAY | PN_FA_FLIP_ON_GET));
    EXPECT_EQ(text(0), "abc");
    ASSERT_EQ(PN_SUCCESS, PNfld_set_attr(form, 20, 0, PN_FA_FLIP_ON_GET));
    EXPECT_EQ(text(0), "cba") << "flipping needs right-to-left display";
}

} // namespace

namespace {

// Rows are measured from a table of advance widths: the sums must be what
// the system measures for the same text in the same font.
TEST_F(Field, RowWidthsAreTheSystemsExtents)
{
    add(PN_FIELD, 20, 10, 10, 300, 60);
    add(PN_FIELD, 21, 10, 70, 300, 120);
    // The second field has another face and size, so widths kept from one font would fail for the
    // other. The font is chosen before activation.
    ASSERT_EQ(PN_SUCCESS, PNg_set_font(form, 21, "swiss742b", 14.0f));
    ASSERT_EQ(PN_SUCCESS, PNg_activate(form, 20));
    ASSERT_EQ(PN_SUCCESS, PNg_activate(form, 21));
    const wchar_t *samples[] = {L"Wide and narrow: iiii MMMM", L"AVAVA To Ty", L"caf\u00e9 na\u00efve \u00c6\u00d8",
                                L"\u0410\u0411\u0412 beyond the table"};
    HDC dc = CreateCompatibleDC(NULL);
    for (int label : {20, 21}) {
        Gadget *g = gadget(label);
        // The device context must measure with the very font the field uses. The previous object
        // is put back before the context is deleted, because a font still selected into a context
        // cannot be deleted.
        HGDIOBJ old = SelectObject(dc, fld_font(g));
        for (const wchar_t *s : samples) {
            SIZE size;
            int n = (int)std::wcslen(s);
            // The samples include pairs such as "AV", accented letters and Cyrillic ones beyond
            // the table, so both the summing and the way out for characters without an entry are
            // compared with the system.
            ASSERT_TRUE(GetTextExtentPoint32W(dc, s, n, &size));
            EXPECT_EQ(fld_width(g, s, n), size.cx) << "label " << label << " " << narrow(s);
        }
        SelectObject(dc, old);
    }
    DeleteDC(dc);
}

} // namespace
