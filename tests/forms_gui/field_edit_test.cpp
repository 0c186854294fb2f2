// field_edit_test.cpp - keyboard editing of a field as tables of (start
// rows, caret, keys) -> (rows, caret, notifications): typing with the
// character limit and the number filters, Return, Backspace and Delete with
// the splitting and joining of rows by mode, Shift selection, word moves,
// the real clipboard (copy, cut, paste, hostile clipboard text), word-wrap
// editing, the row keys of the pick modes, and Tab and Esc to the form.
#include <cstring>
#include <string>

#include "field_support.h"

namespace {

// Keys as a script: plain characters are typed (WM_CHAR); {Name} is a
// key press, {S-Name} with Shift and {C-Name} with Ctrl held; {CR}, {BS}
// and {^C} {^V} {^X} are the control characters.
struct KeyName {
    const char *name;
    UINT vk;
    int character; // 0: a key press, else WM_CHAR of this code
} const key_names[] = {
    {"Left", VK_LEFT, 0},   {"Right", VK_RIGHT, 0}, {"Up", VK_UP, 0},       {"Down", VK_DOWN, 0},
    {"Home", VK_HOME, 0},   {"End", VK_END, 0},     {"PgUp", VK_PRIOR, 0},  {"PgDn", VK_NEXT, 0},
    {"Del", VK_DELETE, 0},  {"Ins", VK_INSERT, 0},  {"CR", 0, 13},          {"BS", 0, 8},
    {"^C", 0, 3},           {"^V", 0, 22},          {"^X", 0, 24},          {"Tab", 0, 9},
};

void run_keys(HWND w, const std::string &script)
{
    for (size_t i = 0; i < script.size(); i++) {
        if (script[i] != '{') {
            PostMessageA(w, WM_CHAR, (unsigned char)script[i], 1);
            pump();
            continue;
        }
        size_t end = script.find('}', i);
        std::string name = script.substr(i + 1, end - i - 1);
        i = end;
        WORD held = 0;
        if (name.rfind("S-", 0) == 0) {
            held = VK_SHIFT, name = name.substr(2);
        } else if (name.rfind("C-", 0) == 0) {
            held = VK_CONTROL, name = name.substr(2);
        }
        const KeyName *k = nullptr;
        for (const KeyName &n : key_names)
            if (name == n.name)
                k = &n;
        ASSERT_NE(nullptr, k) << "no key " << name;
        if (held) {
            HeldKey down(held);
            pump();
            PostMessageA(w, WM_KEYDOWN, k->vk, 1);
            pump();
        } else if (k->character) {
            PostMessageA(w, WM_CHAR, (WPARAM)k->character, 1);
        } else {
            PostMessageA(w, WM_KEYDOWN, k->vk, 1);
        }
        pump();
    }
}

struct EditCase {
    const char *what;
    int mode, attr, type, max_chars; // max_chars -1: as the activation leaves it
    std::vector<const char *> start;
    int row, character;
    const char *keys;
    FieldState want;
};

constexpr int FREE = PN_MODE_FREE_EDIT, TAIL = PN_MODE_TAIL_EDIT;
constexpr int VS = PN_FA_VSCROLL;

class FieldEditTable : public FieldTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(FieldEditTable, KeysGiveRowsAndCaret)
{
    const EditCase &c = GetParam();
    build(c.mode, c.start, c.attr, 0, 4);
    if (c.type) {
        EXPECT_EQ(PN_SUCCESS, PNfld_set_type(f, LABEL, 0, c.type));
    }
    if (c.max_chars >= 0) {
        EXPECT_EQ(PN_SUCCESS, PNfld_set_max_num_chars(f, LABEL, 0, c.max_chars));
    }
    PNfld_set_attr(f, LABEL, 0, c.attr);
    show();
    focus();
    put_caret(c.row, c.character);
    run_keys(w, c.keys);
    EXPECT_EQ(c.want, state()) << c.what;
    EXPECT_CALLS({}) << c.what << ": nothing told while the field keeps the focus";
}

const EditCase edit_cases[] = {
    // Typing, the character limit and the filters.
    {"typing inserts at the caret", FREE, 0, PN_FLD_TEXT, -1, {"held"}, 0, 2, "xy", {{"hexyld"}, 0, 4}},
    {"a full row's last character gives way, caret after the fifth", FREE, 0, PN_FLD_TEXT, 5, {"abcde"}, 0, 5, "x",
     {{"abcdx"}, 0, 4}},
    {"a full row's last character gives way, caret before the fifth", FREE, 0, PN_FLD_TEXT, 5, {"abcde"}, 0, 4, "xy",
     {{"abcdy"}, 0, 4}},
    {"typing up to the limit", FREE, 0, PN_FLD_TEXT, 3, {""}, 0, 0, "abcd", {{"abd"}, 0, 2}},
    {"integer filter: digits and signs anywhere", FREE, 0, PN_FLD_INTEGER, -1, {""}, 0, 0, "1a2.+-x3", {{"12+-3"}, 0, 5}},
    {"real filter: one each of . , e E", FREE, 0, PN_FLD_REAL, -1, {"1.5"}, 0, 3, ".e2e,,E+", {{"1.5e2,E+"}, 0, 8}},
    {"control characters other than the editing ones are dropped", FREE, 0, PN_FLD_TEXT, -1, {"ab"}, 0, 1, "\x01\x02",
     {{"ab"}, 0, 1}},
    // Return.
    {"Return splits the row at the caret", FREE, 0, 0, -1, {"hello world"}, 0, 5, "{CR}", {{"hello", " world"}, 1, 0}},
    {"Return at the row end opens an empty row", FREE, 0, 0, -1, {"ab", "cd"}, 0, 2, "{CR}", {{"ab", "", "cd"}, 1, 0}},
    {"Return in tail edit on a middle row only moves", TAIL, 0, 0, -1, {"a", "b", "c"}, 1, 0, "{CR}",
     {{"a", "b", "c"}, 2, 0}},
    {"Return in tail edit on the last row opens one", TAIL, 0, 0, -1, {"a", "b"}, 1, 1, "{CR}", {{"a", "b", ""}, 2, 0}},
    {"Return in a full field opens nothing", FREE, 0, 0, -1, {"a", "b", "c", "d"}, 1, 1, "{CR}",
     {{"a", "b", "c", "d"}, 1, 1}},
    // Backspace and Delete.
    {"Backspace removes the character before the caret", FREE, 0, 0, -1, {"abc"}, 0, 2, "{BS}", {{"ac"}, 0, 1}},
    {"Backspace at a row start joins it to the row before", FREE, 0, 0, -1, {"ab", "cd", "ef"}, 1, 0, "{BS}",
     {{"abcd", "ef"}, 0, 2}},
    {"Backspace at row 0's start does nothing", FREE, 0, 0, -1, {"ab"}, 0, 0, "{BS}", {{"ab"}, 0, 0}},
    {"tail edit: Backspace at a middle row's start does nothing", TAIL, 0, 0, -1, {"a", "b", "c"}, 1, 0, "{BS}",
     {{"a", "b", "c"}, 1, 0}},
    {"tail edit: Backspace at the last row's start joins", TAIL, 0, 0, -1, {"a", "b", "c"}, 2, 0, "{BS}",
     {{"a", "bc"}, 1, 1}},
    {"a join that passes the character limit is refused", FREE, 0, 0, 4, {"abc", "de"}, 1, 0, "{BS}",
     {{"abc", "de"}, 1, 0}},
    {"Delete removes the character at the caret", FREE, 0, 0, -1, {"abc"}, 0, 1, "{Del}", {{"ac"}, 0, 1}},
    {"Delete at a row end joins the next row", FREE, 0, 0, -1, {"ab", "cd"}, 0, 2, "{Del}", {{"abcd"}, 0, 2}},
    {"tail edit: Delete at a row end never joins", TAIL, 0, 0, -1, {"ab", "cd"}, 0, 2, "{Del}", {{"ab", "cd"}, 0, 2}},
    // Caret movement.
    {"Left and Right", FREE, 0, 0, -1, {"abc"}, 0, 1, "{Right}{Right}{Right}{Left}", {{"abc"}, 0, 2}},
    {"Right at a row end goes to the next row", FREE, 0, 0, -1, {"ab", "cd"}, 0, 2, "{Right}", {{"ab", "cd"}, 1, 0}},
    {"Left at a row start goes to the row before's end", FREE, 0, 0, -1, {"ab", "cd"}, 1, 0, "{Left}",
     {{"ab", "cd"}, 0, 2}},
    {"Left and Right swap right to left", FREE, PN_FA_RTL_DISPLAY, 0, -1, {"abc"}, 0, 1, "{Left}{Left}",
     {{"abc"}, 0, 3}},
    {"Down and Up keep the caret's pixel place", FREE, 0, 0, -1, {"abcdef", "ab", "abcdef"}, 0, 4, "{Down}{Down}",
     {{"abcdef", "ab", "abcdef"}, 2, 2}},
    {"Up on row 0 goes to its start", FREE, 0, 0, -1, {"abc"}, 0, 2, "{Up}", {{"abc"}, 0, 0}},
    {"Down on the last row goes to its end", FREE, 0, 0, -1, {"abc"}, 0, 1, "{Down}", {{"abc"}, 0, 3}},
    {"Home and End", FREE, 0, 0, -1, {"abc def"}, 0, 3, "{End}", {{"abc def"}, 0, 7}},
    {"Ctrl+End and Ctrl+Home", FREE, VS, 0, -1, {"ab", "cd", "efg"}, 1, 1, "{C-End}", {{"ab", "cd", "efg"}, 2, 3}},
    {"Ctrl+Home", FREE, VS, 0, -1, {"ab", "cd", "efg"}, 2, 1, "{C-Home}", {{"ab", "cd", "efg"}, 0, 0}},
    {"Ctrl+Right over a word and its blanks", FREE, 0, 0, -1, {"one  two three"}, 0, 1, "{C-Right}",
     {{"one  two three"}, 0, 5}},
    {"Ctrl+Left back to a word start", FREE, 0, 0, -1, {"one two three"}, 0, 10, "{C-Left}{C-Left}",
     {{"one two three"}, 0, 4}},
    {"Page Down moves by the visible rows", FREE, VS, 0, -1, {"0", "1", "2", "3", "4", "5", "6"}, 1, 0, "{PgDn}",
     {{"0", "1", "2", "3", "4", "5", "6"}, 5, 0}},
    {"Page Down near the end stops at the last row", FREE, VS, 0, -1, {"0", "1", "2", "3", "4", "5"}, 3, 0,
     "{PgDn}", {{"0", "1", "2", "3", "4", "5"}, 5, 0}},
    // Shift selection and what replaces it.
    {"Shift+Right selects, typing replaces the selection", FREE, 0, 0, -1, {"abcdef"}, 0, 1, "{S-Right}{S-Right}X",
     {{"aXdef"}, 0, 2}},
    {"Shift+End selects to the row end", FREE, 0, 0, -1, {"hello world"}, 0, 6, "{S-End}X", {{"hello X"}, 0, 7}},
    {"Shift+Left then Backspace deletes the selection", FREE, 0, 0, -1, {"abcdef"}, 0, 5, "{S-Left}{S-Left}{BS}",
     {{"abcf"}, 0, 3}},
    {"an arrow without Shift drops the selection", FREE, 0, 0, -1, {"abcdef"}, 0, 1, "{S-Right}{Right}X",
     {{"abcXdef"}, 0, 4}},
    {"a selection over three rows deleted leaves two rows", FREE, 0, 0, -1, {"abc", "def", "ghi"}, 0, 1,
     "{S-Down}{S-Down}{Del}", {{"a", "hi"}, 0, 1}},
    {"a selection to the last row's end takes that row too", FREE, 0, 0, -1, {"abc", "def"}, 0, 1,
     "{S-Down}{S-End}{Del}", {{"a"}, 0, 1}},
    // Word wrap (the field is 20 characters wide).
    {"typing past the right edge moves the last word down with the caret", FREE, PN_FA_WORD_WRAP | VS, 0, -1,
     {"aaaa bbbb cccc dddd"}, 0, 19, " ee", {{"aaaa bbbb cccc dddd", "ee"}, 1, 2}},
    {"a blank typed at the full row's end is where the row breaks", FREE, PN_FA_WORD_WRAP | VS, 0, -1,
     {"aaaa bbbb cccc ddddd"}, 0, 20, " e", {{"aaaa bbbb cccc ddddd", "e"}, 1, 1}},
    {"Backspace pulls the next row's word back", FREE, PN_FA_WORD_WRAP | VS, 0, -1,
     {"aaaa bbbb cccc dddd", "ee"}, 0, 19, "{BS}{BS}", {{"aaaa bbbb cccc dd ee"}, 0, 17}},
    {"and typing pushes it down again", FREE, PN_FA_WORD_WRAP | VS, 0, -1, {"aaaa bbbb cccc dddd", "ee"}, 0, 19,
     "{BS}{BS}X", {{"aaaa bbbb cccc ddX", "ee"}, 0, 18}},
    {"Return in a wrapping field starts a paragraph", FREE, PN_FA_WORD_WRAP | VS, 0, -1, {"aaaa bbbb"}, 0, 5,
     "{CR}", {{"aaaa ", "bbbb"}, 1, 0}},
};

INSTANTIATE_TEST_SUITE_P(Cases, FieldEditTable, ::testing::ValuesIn(edit_cases),
                         [](const ::testing::TestParamInfo<EditCase> &i) { return "case" + std::to_string(i.index); });

// ---- The clipboard ---------------------------------------------------------------

// The clipboard belongs to the window station, which test programs running
// at the same time share: the cases that use it take turns (bounded wait).
class FieldClipboard : public FieldTest {
protected:
    HANDLE turn = nullptr;
    void SetUp() override
    {
        turn = CreateMutexA(nullptr, FALSE, "formkit2_tests_clipboard");
        ASSERT_NE(nullptr, turn);
        DWORD got = WaitForSingleObject(turn, 120000);
        ASSERT_TRUE(got == WAIT_OBJECT_0 || got == WAIT_ABANDONED) << "the clipboard stayed taken";
        FieldTest::SetUp();
    }
    void TearDown() override
    {
        FieldTest::TearDown();
        ReleaseMutex(turn);
        CloseHandle(turn);
    }
    void start(const std::vector<const char *> &rows, int attr = PN_FA_VSCROLL, int visible = 4)
    {
        make(PN_MODE_FREE_EDIT, rows, attr, 0, visible);
        focus();
    }
    void select(int r1, int c1, int r2, int c2)
    {
        put_caret(r2, c2);
        fld(g)->anchor_row = r1;
        fld(g)->anchor_char = c1;
    }
};

TEST_F(FieldClipboard, CopyAndCutPutTheSelectionOnTheSystemClipboard)
{
    struct Case {
        const char *what;
        int attr;
        std::vector<const char *> rows;
        int r1, c1, r2, c2;
        const char *keys;
        const char *clip;
        FieldState after;
    } cases[] = {
        {"Ctrl+C over two rows: CR LF between the pieces", PN_FA_VSCROLL, {"abc", "def"}, 0, 1, 1, 2, "{^C}",
         "bc\r\nde", {{"abc", "def"}, 1, 2}},
        {"Ctrl+Insert copies a selection made backwards", PN_FA_VSCROLL, {"abc", "def"}, 1, 2, 0, 1, "{C-Ins}",
         "bc\r\nde", {{"abc", "def"}, 0, 1}},
        {"Ctrl+X cuts", PN_FA_VSCROLL, {"abc", "def", "ghi"}, 0, 1, 2, 1, "{^X}", "bc\r\ndef\r\ng",
         {{"a", "hi"}, 0, 1}},
        {"Shift+Delete cuts", PN_FA_VSCROLL, {"hello world"}, 0, 0, 0, 6, "{S-Del}", "hello ", {{"world"}, 0, 0}},
        {"a wrapped continuation is joined by a blank", PN_FA_VSCROLL | PN_FA_WORD_WRAP,
         {"aaaa bbbb cccc dddd", "ee"}, 0, 15, 1, 2, "{^C}", "dddd ee", {{"aaaa bbbb cccc dddd", "ee"}, 1, 2}},
    };
    for (const Case &c : cases) {
        clipboard_put("old", 4);
        start(c.rows, c.attr);
        select(c.r1, c.c1, c.r2, c.c2);
        run_keys(w, c.keys);
        EXPECT_EQ(c.clip, clipboard_text()) << c.what;
        EXPECT_EQ(c.after, state()) << c.what;
        PNg_delete(f, LABEL);
    }
}

TEST_F(FieldClipboard, PasteInsertsAtTheCaretAndSplitsLinesIntoRows)
{
    struct Case {
        const char *what;
        int attr, visible;
        std::vector<const char *> rows;
        int row, character;
        std::string clip;
        const char *keys;
        FieldState after;
    } cases[] = {
        {"one line at the caret", PN_FA_VSCROLL, 4, {"held"}, 0, 2, "XY", "{^V}", {{"heXYld"}, 0, 4}},
        {"Shift+Insert pastes", PN_FA_VSCROLL, 4, {"held"}, 0, 4, "!", "{S-Ins}", {{"held!"}, 0, 5}},
        {"three lines into the middle of a row", PN_FA_VSCROLL, 4, {"hello world", "next"}, 0, 5, "A\r\nB\r\nC",
         "{^V}", {{"helloA", "B", "C world", "next"}, 2, 1}},
        {"a paste replaces the selection", PN_FA_VSCROLL, 4, {"abcdef"}, 0, 1, "Z", "{S-Right}{S-Right}{^V}",
         {{"aZdef"}, 0, 2}},
        {"a paste stops at the maximum rows", 0, 3, {"a"}, 0, 1, "1\r\n2\r\n3\r\n4\r\n5", "{^V}",
         {{"a1", "2", "3"}, 2, 1}},
        {"lines are cut to the maximum characters", 0, 2, {""}, 0, 0, std::string(5000, 'x') + "\r\nyy", "{^V}",
         {{std::string(20, 'x').c_str(), "yy"}, 1, 2}},
        {"nothing on the clipboard changes nothing", PN_FA_VSCROLL, 4, {"ab"}, 0, 1, "", "{^V}", {{"ab"}, 0, 1}},
        {"a wrapping field flows the pasted words", PN_FA_VSCROLL | PN_FA_WORD_WRAP, 4, {"aaaa"}, 0, 4,
         " bbbb cccc dddd eeee ffff", "{^V}", {{"aaaa bbbb cccc dddd", "eeee ffff"}, 1, 9}},
        {"a wrapping field makes paragraphs of the lines", PN_FA_VSCROLL | PN_FA_WORD_WRAP, 4, {"abcd"}, 0, 2,
         "one\r\ntwo", "{^V}", {{"abone", "twocd"}, 1, 3}},
    };
    for (const Case &c : cases) {
        start(c.rows, c.attr, c.visible);
        put_caret(c.row, c.character);
        clipboard_put(c.clip.c_str(), c.clip.size() + 1);
        run_keys(w, c.keys);
        EXPECT_EQ(c.after, state()) << c.what;
        PNg_delete(f, LABEL);
    }
}

TEST_F(FieldClipboard, AnyBytesWithoutATerminatorStayWithinTheRowsAndTheLimits)
{
    // Every byte value but 0, longer than a row block, with no terminator.
    std::string bytes;
    for (int i = 0; i < 3000; i++)
        bytes += (char)(1 + i % 255);
    start({"ab"}, PN_FA_VSCROLL);
    PNfld_set_max_num_rows(f, LABEL, 6);
    PNfld_set_max_num_chars(f, LABEL, 0, 40);
    put_caret(0, 1);
    clipboard_put(bytes.data(), bytes.size());
    run_keys(w, "{^V}");
    FieldState s = state();
    EXPECT_LE(s.rows.size(), 6u);
    for (size_t i = 0; i < s.rows.size(); i++) {
        EXPECT_LE(s.rows[i].size(), 40u) << "row " << i;
        EXPECT_EQ(std::string::npos, s.rows[i].find('\n')) << "row " << i;
    }
    EXPECT_EQ('a', s.rows[0][0]);

    // A word-wrapping field takes the text character by character.
    PNg_delete(f, LABEL);
    start({""}, PN_FA_VSCROLL | PN_FA_WORD_WRAP);
    PNfld_set_max_num_rows(f, LABEL, 5);
    clipboard_put(bytes.data(), 600);
    run_keys(w, "{^V}");
    s = state();
    EXPECT_LE(s.rows.size(), 5u);
    for (size_t i = 0; i < s.rows.size(); i++)
        EXPECT_EQ(std::string::npos, s.rows[i].find_first_of("\r\n")) << "row " << i;

    // Without a row limit a long paste becomes as many rows as it needs,
    // flowed once.
    PNg_delete(f, LABEL);
    start({""}, PN_FA_VSCROLL | PN_FA_WORD_WRAP);
    std::string words;
    while (words.size() < 40000)
        words += "word" + std::to_string(words.size() % 97) + " ";
    clipboard_put(words.c_str(), words.size() + 1);
    run_keys(w, "{^V}");
    s = state();
    EXPECT_GT(s.rows.size(), 40000u / 25) << "rows of at most 20 characters";
    size_t total = 0;
    for (const std::string &r : s.rows)
        total += r.size() + 1;
    EXPECT_GE(total, words.size() - 1) << "nothing lost";
    EXPECT_EQ((int)s.rows.size() - 1, s.row);
}

TEST_F(FieldClipboard, PickModesNeitherCopyNorPaste)
{
    make(PN_MODE_PICK_ONE, {"abc"});
    focus();
    clipboard_put("zz", 3);
    run_keys(w, "{^V}{S-Ins}");
    EXPECT_EQ((FieldState{{"abc"}, 0, 0}), state());
}

// ---- Notifications and the form window ---------------------------------------------

class FieldKeys : public FieldTest {};

TEST_F(FieldKeys, ReturnInAFullOneRowFieldGoesToTheFormOrTheNextGadget)
{
    // Without PN_FA_SKIP_WHEN_FULL: the form window gets the focus (the
    // field's leaving is told) and the Return key (its default button).
    make(PN_MODE_FREE_EDIT, {"full"}, 0, 0, 1);
    add(f, PN_BUTTON, 1, 0, 0, 0, 0);
    stand_in_control(f, 1, 200, 200, 60, 20);
    f->current_default_button = gadget(f, 1);
    focus();
    run_keys(w, "{CR}");
    EXPECT_CALLS({{"record", 1, LABEL, 0}, {"notify", 1, LABEL, 0}, {"record", 1, 1, 0}, {"notify", 1, 1, 0}});
    EXPECT_EQ((FieldState{{"full"}, 0, 0}), state());

    // With it: the next gadget in sequence.
    PNg_delete(f, LABEL);
    PNg_delete(f, 1);
    make(PN_MODE_FREE_EDIT, {"full"}, PN_FA_SKIP_WHEN_FULL, 0, 1);
    add(f, PN_FIELD, 21, 10, 100, 150, 116);
    PNg_activate(f, 21);
    PNg_display(f, 21);
    PNg_set_next_in_seq(f, LABEL, 21);
    pump();
    focus();
    run_keys(w, "{CR}");
    EXPECT_EQ(gadget(f, 21)->window, GetFocus());
    EXPECT_CALLS({{"record", 1, LABEL, 0}, {"notify", 1, LABEL, 0}});
}

TEST_F(FieldKeys, RowNotificationTellsTheRowBeingLeft)
{
    make(PN_MODE_FREE_EDIT, {"a", "b", "c"}, PN_FA_ROW_NOTIFY | PN_FA_VSCROLL);
    g->attributes |= PN_NO_NOTIFY;
    focus();
    run_keys(w, "{Down}{Down}{Up}xy");
    EXPECT_CALLS({{"record", 1, LABEL, 0},
                  {"notify", 1, LABEL, 0},
                  {"record", 1, LABEL, 1},
                  {"notify", 1, LABEL, 1},
                  {"record", 1, LABEL, 2},
                  {"notify", 1, LABEL, 2}});
    EXPECT_EQ((FieldState{{"a", "xyb", "c"}, 1, 2}), state());
    int message = 0, code = 0, label = 0;
    Form *form = nullptr;
    PNfld_get_notify_info(&message, &code, &form, &label);
    EXPECT_EQ(WM_CHAR, message) << "the last event: the typed y";
    EXPECT_EQ('y', code);
    EXPECT_EQ(LABEL, label);
}

TEST_F(FieldKeys, ValidationOnReturnRestoresTheDefaultText)
{
    make(PN_MODE_FREE_EDIT, {"5"}, PN_FA_VSCROLL);
    PNfld_set_default_text(f, LABEL, 0, 0, "1", 0);
    PNfld_set_type(f, LABEL, 0, PN_FLD_INTEGER);
    fld(g)->low_value = 1;
    fld(g)->high_value = 10;
    focus();
    put_caret(0, 1);
    run_keys(w, "0{CR}");
    EXPECT_EQ((FieldState{{"10", ""}, 1, 0}), state()) << "10 is in range";
    run_keys(w, "11{CR}");
    EXPECT_EQ((FieldState{{"10", "1"}, 1, 1}), state()) << "11 is refused: row 1 takes default row 0";
}

TEST_F(FieldKeys, PickModeKeysMoveAndSelectRows)
{
    struct Case {
        const char *what;
        int mode;
        const char *keys;
        int active, top;
        std::vector<int> selected;
        std::vector<Expected> calls;
    } cases[] = {
        {"pick one: Down selects and notifies", PN_MODE_PICK_ONE, "{Down}{Down}", 2, 0, {2},
         {{"record", 1, LABEL, 1}, {"notify", 1, LABEL, 1}, {"record", 1, LABEL, 2}, {"notify", 1, LABEL, 2}}},
        {"pick one: Up at row 0 does nothing", PN_MODE_PICK_ONE, "{Up}", 0, 0, {}, {}},
        {"pick one: Page Down", PN_MODE_PICK_ONE, "{PgDn}", 3, 0, {3}, {{"record", 1, LABEL, 3}, {"notify", 1, LABEL, 3}}},
        {"pick one: End", PN_MODE_PICK_ONE, "{End}", 6, 3, {6}, {{"record", 1, LABEL, 6}, {"notify", 1, LABEL, 6}}},
        {"pick one: Down past the view scrolls", PN_MODE_PICK_ONE, "{End}{Home}{Down}{Down}{Down}{Down}", 4, 1, {4},
         {{"record", 1, LABEL, 6}, {"notify", 1, LABEL, 6}, {"record", 1, LABEL, 0}, {"notify", 1, LABEL, 0},
          {"record", 1, LABEL, 1}, {"notify", 1, LABEL, 1}, {"record", 1, LABEL, 2}, {"notify", 1, LABEL, 2},
          {"record", 1, LABEL, 3}, {"notify", 1, LABEL, 3}, {"record", 1, LABEL, 4}, {"notify", 1, LABEL, 4}}},
        {"pick many: Space toggles the active row", PN_MODE_PICK_MANY, "{Down} {Down} {Up} ", 1, 0, {2},
         {{"record", 1, LABEL, 1}, {"notify", 1, LABEL, 1}, {"record", 1, LABEL, 2}, {"notify", 1, LABEL, 2},
          {"record", 1, LABEL, 1}, {"notify", 1, LABEL, 1}}},
        {"view only: Down moves without selecting", PN_MODE_VIEW_ONLY, "{Down}{Down}", 2, 0, {}, {}},
    };
    for (const Case &c : cases) {
        make(c.mode, {"r0", "r1", "r2", "r3", "r4", "r5", "r6"}, PN_FA_VSCROLL);
        focus();
        run_keys(w, c.keys);
        EXPECT_EQ(c.active, fld(g)->active_row) << c.what;
        EXPECT_EQ(c.top, fld(g)->top_row) << c.what;
        std::vector<int> selected;
        for (int r = 0; r < fld(g)->row_count; r++)
            if (fld(g)->rows[r].select_flag & 1)
                selected.push_back(r);
        EXPECT_EQ(c.selected, selected) << c.what;
        EXPECT_CALLS(c.calls) << c.what;
        PNg_delete(f, LABEL);
        recorder.calls.clear();
    }
}

TEST_F(FieldKeys, AHorizontallyScrollingFieldKeepsTheCaretInView)
{
    make(PN_MODE_FREE_EDIT, {""}, PN_FA_HSCROLL | PN_FA_VSCROLL);
    focus();
    auto caret_in_view = [this](const char *what) {
        FieldExt *x = fld(g);
        int before = x->active_char ? x->active_char * cw + 1 : 0; // text before the caret, plus 1
        int left = x->column_offset * cw;
        EXPECT_LE(left, before) << what;
        EXPECT_LT(before, left + width() - 2) << what;
        POINT caret;
        GetCaretPos(&caret);
        EXPECT_EQ(x->active_char * cw + 2 - left, caret.x) << what;
        EXPECT_GT(caret.x, 0) << what;
        EXPECT_LT(caret.x, width()) << what;
    };
    run_keys(w, std::string(30, 'a'));
    EXPECT_EQ(30, fld(g)->active_char);
    EXPECT_GT(fld(g)->column_offset, 0) << "scrolled";
    caret_in_view("after typing past the right edge");
    run_keys(w, "{Home}");
    EXPECT_EQ(0, fld(g)->column_offset);
    caret_in_view("Home");
    run_keys(w, "{End}");
    EXPECT_GT(fld(g)->column_offset, 0);
    caret_in_view("End");
    run_keys(w, "{C-Left}{Left}{Left}");
    caret_in_view("back to the left edge");
}

TEST_F(FieldKeys, TabAndEscapeGoToTheFormWindow)
{
    make(PN_MODE_FREE_EDIT, {"a"}, PN_FA_VSCROLL);
    add(f, PN_FIELD, 21, 10, 100, 150, 116);
    PNg_activate(f, 21);
    PNg_display(f, 21);
    PNg_set_next_in_seq(f, LABEL, 21);
    pump();
    focus();
    run_keys(w, "{Tab}");
    EXPECT_EQ(gadget(f, 21)->window, GetFocus()) << "Tab moves along the sequence";
    EXPECT_EQ((FieldState{{"a"}, 0, 0}), state()) << "no tab typed";

    add(f, PN_BUTTON, 4, 0, 0, 0, 0);
    stand_in_control(f, 4, 200, 200, 60, 20);
    focus();
    key(w, VK_ESCAPE); // the key press and, through the pump, its character
    pump();
    // The cancel button closes the form, whose erasing then takes the
    // focus from the field.
    EXPECT_CALLS({{"record", 1, 4, 0}, {"notify", 1, 4, 0}, {"record", 1, LABEL, 0}, {"notify", 1, LABEL, 0},
                  {"event", 1, 9}});
    EXPECT_EQ(0, PN_forms_active()) << "Escape clicked the cancel button";
}

} // namespace
