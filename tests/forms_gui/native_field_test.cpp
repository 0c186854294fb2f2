// native_field_test.cpp - native fields on the system's own controls: made
// from the fields of a form file in native gadget mode and by calls, the
// PNfld_ exports checked against the controls' own messages, the edit's
// notifications, Tab and Return with a native combo box focused, and a
// picture of every kind.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "harness.h"
#include "../forms/reader_fixtures.h"
#include "../../forms/controls/ctl_native.h"

namespace {

// Field records of the sample form; the labels are the cases below.
struct FieldDef {
    int label;
    int mode;
    int visible_rows;
    int visible_chars;
    int32_t attr_word;          // stored bits of the form file
    // Text and selection flag of a stored row. In a pick field the flag becomes the control's
    // selection: field 21 stores green with 1, and its list box comes up with item 1 selected.
    std::vector<std::pair<std::string, int>> rows;
    std::vector<std::string> list;  // a pop-up list's rows (none: no list)
    int y;
    std::string font = "mono821";
    // Label of the field that follows in the Tab sequence; 0 gives no successor here. The records
    // chain 23 to 24 to 20 to 21 to 22, which the Tab test walks with real key messages.
    int32_t next = 0;
};

// One record for each control the tests need: a two-row edit, a single-select and a multi-select
// list box, a drop-down list (23) and an editable drop-down (24). Tests quote these labels, texts,
// row counts and selections as literals, so a change here must be followed through the
// expectations below.
const std::vector<FieldDef> kFields = {
    {20, PN_MODE_FREE_EDIT, 2, 20, 0, {{"first", 0}, {"second", 0}}, {}, 10, "mono821", 21},
    {21, PN_MODE_PICK_ONE, 3, 12, 0, {{"red", 0}, {"green", 1}, {"blue", 0}}, {}, 70, "mono821", 22},
    {22, PN_MODE_PICK_MANY, 3, 12, 0, {{"one", 1}, {"two", 0}, {"three", 1}}, {}, 140},
    {23, PN_MODE_VIEW_ONLY, 1, 12, 0x800, {{"", 0}}, {"north", "south", "east"}, 210, "mono821", 24},
    {24, PN_MODE_FREE_EDIT, 1, 12, 0x800, {{"typed", 0}}, {"alpha", "beta"}, 250, "mono821", 20},
};

// point > 0: every field carries a font block of that height in its mapped
// face (a form file's only way to give a point size).
Bytes sample_form(int point = 0)
{
    Bytes b;
    // The 8 here and the 8 passed to the field sections further down name the same file layout and
    // have to be changed together.
    write_magic(b, 8);
    FormSection8 s;
    // The pop-up lists of 23 and 24 are not counted: they are written inside their owners' field
    // sections, not as records of their own.
    s.gadget_count = (int)kFields.size();
    // Both ends of the rectangle are inclusive, which is why it agrees with the original size set
    // next: 499 - 100 + 1 = 400 wide and 399 - 80 + 1 = 320 high.
    s.x_low = 100, s.y_low = 80, s.x_high = 499, s.y_high = 399;
    s.orig_width = 400, s.orig_height = 320;
    s.background = 4;
    s.write(b);
    for (const FieldDef &d : kFields) {
        // The lambda holds the field definition by reference, which is sound because it refers to
        // an element of the constant table and not to a temporary. The point size is taken by
        // value.
        record78(b, PN_FIELD, d.label, [&d, point](Bytes &x) {
            Body78 g;
            g.text = "";
            // The 20-unit height is nominal. The controls take their height from the visible rows
            // and the font, and with the mono font their width from the visible characters, so the
            // tests do not expect this rectangle back.
            g.x_low = 10, g.y_low = d.y, g.x_high = 160, g.y_high = d.y + 20;
            g.font_name = d.font;
            // Without a point size the record names its font only by font name; the tests on
            // scaling ask for 12 so that they have a known height to multiply.
            if (point > 0) {
                g.has_font = true;
                g.font.height = point;
                g.font.weight = FW_NORMAL;
                g.font.face = "Courier New";
            }
            g.next_in_sequence = d.next;
            g.section = [&d](Bytes &t) {
                FieldSection f;
                f.mode = d.mode, f.visible_rows = d.visible_rows, f.visible_chars = d.visible_chars;
                f.rows = d.rows;
                f.attr_word = d.attr_word;
                if (!d.list.empty()) {
                    f.list_flag = true;
                    f.list_type = PN_FIELD;
                    // The list's label is made from its owner's, 23 giving -230 and 24 giving
                    // -240. The first test looks these labels up and expects to find nothing,
                    // because a native combo box takes its list over.
                    f.list_label = -(d.label * 10);
                    f.list_body = [&d](Bytes &l) {
                        Body78 lb;
                        lb.attributes = PN_NOT_DISPLAYED;
                        lb.text = "";
                        // The list starts 22 below the top of its owner and ends 80 below it, so
                        // for field 23 it runs from 232 to 290. The combo box derives the height
                        // of its open list from this rectangle.
                        lb.x_low = 10, lb.y_low = d.y + 22, lb.x_high = 160, lb.y_high = d.y + 80;
                        lb.section = [&d](Bytes &ls) {
                            FieldSection lf;
                            lf.mode = PN_MODE_PICK_ONE;
                            lf.visible_rows = 3;
                            // No list row is stored as selected, so both combo boxes start without
                            // a current item, and field 24 shows its own row, "typed", as its
                            // text.
                            for (const std::string &r : d.list)
                                lf.rows.push_back({r, 0});
                            lf.write(ls, 8);
                        };
                        lb.write(l);
                    };
                }
                f.write(t, 8);
            };
            g.write(x);
        });
    }
    // A 16-bit -1 stands after the last gadget record as the end mark of the file.
    b.i16(-1);
    return b;
}

std::string class_of(HWND w)
{
    // The buffer starts empty, so a failed call gives an empty name that matches no expected
    // class. Window class names ignore case and the system reports them in mixed case, such as
    // "ListBox"; lowering them lets the tests compare with plain literals.
    char name[32] = "";
    GetClassNameA(w, name, sizeof name);
    for (char *p = name; *p; p++)
        *p = (char)tolower((unsigned char)*p);
    return name;
}

std::string window_text(HWND w)
{
    // Holds 255 characters and cuts longer texts. The lines of a multi-line edit come back joined
    // by a carriage return and line feed, which is how the expected texts are written.
    char text[256] = "";
    GetWindowTextA(w, text, sizeof text);
    return text;
}

std::string list_item(HWND w, int i, bool combo = false)
{
    // LB_GETTEXT and CB_GETLBTEXT take no buffer size, so an item has to fit in 255 characters
    // here. An index past the end gives an empty string, which looks like an empty item; callers
    // that care compare the item count as well.
    char text[256] = "";
    SendMessageA(w, combo ? CB_GETLBTEXT : LB_GETTEXT, (WPARAM)i, (LPARAM)text);
    return text;
}

// Fixture for the tests of native fields. A test either calls load to read the sample form or
// builds a small form itself with new_form, and then compares what the exports report with what
// the control answers to its own messages.
class NativeField : public GuiTest {
protected:
    // The form under test. A test that deletes it before its end sets this to null first, so that
    // nothing later uses the dead pointer.
    Form *f = nullptr;
    std::string path;
    void TearDown() override
    {
        // The mode belongs to the library and not to a form, so it has to be switched off here or
        // the next test's form files would be read as native fields too.
        PN_set_native_gadget_mode(0);
        if (!path.empty())
            DeleteFileA(path.c_str());
        GuiTest::TearDown();
    }
    // The sample form read in native gadget mode (or not) and displayed.
    void load(int native = 1, int point = 0)
    {
        // The order matters: the mode is set before the file is read, because reading decides
        // whether a field becomes native, and the recorder is attached before display. Calls made
        // while the form comes up are dropped at the end, so tests start with an empty record. A
        // failed ASSERT leaves this helper only, not the test that called it.
        path = write_temp_file(sample_form(point));
        ASSERT_FALSE(path.empty());
        PN_set_native_gadget_mode(native);
        ASSERT_EQ(PN_SUCCESS, PNf_new(1, path.c_str(), nullptr, &f));
        recorder.attach(f);
        ASSERT_EQ(PN_SUCCESS, PNf_display(f));
        pump();
        recorder.calls.clear();
    }
    // Looks the window up afresh at each call. Activating a field makes a new control, so a handle
    // kept from before no longer names the field's control. The label must exist, as the result of
    // the lookup is used without a check.
    HWND control(int label) { return gadget(f, label)->window; }
    bool focus_on(HWND w)
    {
        // A combo box with an edit part hands the focus on to that child window, so focus on a
        // child of the control counts as well. Where the window system refuses the focus this
        // gives false, and the tests skip rather than fail.
        SetForegroundWindow(f->window);
        SetFocus(w);
        pump();
        return GetFocus() == w || IsChild(w, GetFocus());
    }
};

// Checks each sample field from three sides: the gadget's type and kind, the window (class,
// parent, id, style, user data), and the contents as the control itself reports them.
TEST_F(NativeField, TheFieldsOfAFormFileBecomeTheSystemsControlsUnderTheirLabels)
{
    load();
    struct Case {
        int label;
        const char *cls;
        int kind;
        // Every bit of the first must be set and every bit of the second clear. Field 24 needs
        // both: CBS_DROPDOWN is 2 and CBS_DROPDOWNLIST is 3, so the 2 alone would accept either,
        // and excluding CBS_SIMPLE, which is 1, tells them apart.
        DWORD wanted, unwanted;
        std::vector<std::string> items;  // lines, list box items or combo box items
        std::vector<int> selected;       // list box
        // A null pointer means the text is not checked. The drop-down list expects an empty text
        // because it has no current item, while the editable one shows its stored row.
        const char *text;                // combo box
    } cases[] = {
        {20, "edit", FK_NATIVE_EDIT, ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | ES_NOHIDESEL | WS_TABSTOP,
         ES_READONLY | ES_PASSWORD, {"first", "second"}, {}, nullptr},
        {21, "listbox", FK_NATIVE_LIST, LBS_NOTIFY | LBS_HASSTRINGS | LBS_DISABLENOSCROLL, LBS_MULTIPLESEL,
         {"red", "green", "blue"}, {0, 1, 0}, nullptr},
        {22, "listbox", FK_NATIVE_LIST, LBS_NOTIFY | LBS_MULTIPLESEL | LBS_EXTENDEDSEL, 0,
         {"one", "two", "three"}, {1, 0, 1}, nullptr},
        {23, "combobox", FK_NATIVE_COMBO, CBS_DROPDOWNLIST | WS_VSCROLL, 0, {"north", "south", "east"}, {}, ""},
        {24, "combobox", FK_NATIVE_COMBO, CBS_DROPDOWN | WS_VSCROLL, CBS_SIMPLE,
         {"alpha", "beta"}, {}, "typed"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.label);
        Gadget *g = gadget(f, k.label);
        ASSERT_NE(nullptr, g);
        // An ASSERT, since the extension fetched on the next line is read as a NativeExt, which
        // holds only for a gadget of this type.
        ASSERT_EQ(PN_NATIVE_FIELD, g->type);
        NativeExt *n = fk_ext<NativeExt>(g);
        EXPECT_EQ(k.kind, n->kind);
        HWND w = g->window;
        ASSERT_TRUE(IsWindow(w));
        EXPECT_EQ(f->window, GetParent(w));
        EXPECT_EQ(k.cls, class_of(w));
        EXPECT_EQ(k.label, GetDlgCtrlID(w));
        // The system controls take their border and a combo box's scroll bar
        // out of their own style: those bits are checked as made.
        DWORD style = (DWORD)GetWindowLongA(w, GWL_STYLE) | (n->window_style & (WS_BORDER | WS_VSCROLL));
        // The made style is checked separately for the border, since the bits merged in above come
        // from the same place and cannot show whether the window itself reports them.
        EXPECT_TRUE(n->window_style & WS_BORDER);
        EXPECT_EQ(k.wanted, style & k.wanted);
        EXPECT_EQ(0u, style & k.unwanted);
        EXPECT_TRUE(IsWindowVisible(w));
        // The control's user data leads back to its gadget, so code that receives a message for
        // the window can find the field it belongs to.
        EXPECT_EQ((LONG_PTR)g, GetWindowLongPtrA(w, GWLP_USERDATA));
        std::vector<std::string> items;
        if (k.kind == FK_NATIVE_EDIT) {
            int lines = (int)SendMessageA(w, EM_GETLINECOUNT, 0, 0);
            for (int i = 0; i < lines; i++) {
                // EM_GETLINE reads the size of the buffer from its first word, so that word is
                // filled in before every call; 63 of the 64 bytes are offered.
                char line[64] = {};
                *(WORD *)line = sizeof line - 1;
                // The line is copied without a terminating null, so the string is built from the
                // returned length. An empty line returns 0 and gives an empty string.
                LRESULT n_ = SendMessageA(w, EM_GETLINE, (WPARAM)i, (LPARAM)line);
                items.push_back(std::string(line, (size_t)n_));
            }
        } else {
            bool combo = k.kind == FK_NATIVE_COMBO;
            int count = (int)SendMessageA(w, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
            for (int i = 0; i < count; i++)
                items.push_back(list_item(w, i, combo));
        }
        EXPECT_EQ(k.items, items);
        // LB_GETSEL gives a positive number for a selected item, 0 for an unselected one and -1
        // for an error. Testing for more than 0 keeps an error from passing as a selection. For
        // the edit and the combo boxes the vector is empty and nothing is compared.
        for (size_t i = 0; i < k.selected.size(); i++)
            EXPECT_EQ(k.selected[i], SendMessageA(w, LB_GETSEL, i, 0) > 0) << "item " << i;
        if (k.text) {
            EXPECT_EQ(k.text, window_text(w));
        }
    }
    // The list fields went with their owners, and no other field is left.
    for (int label : {-200, -230, -240})
        EXPECT_EQ(nullptr, gadget(f, label));
    int type = 0;
    EXPECT_EQ(PN_SUCCESS, PNg_get_type(f, 21, &type));
    EXPECT_EQ(PN_NATIVE_FIELD, type);
}

// The window style a native field's control is made with, from its field
// attributes, mode, rows, justification and gadget attributes.
TEST_F(NativeField, TheControlsStyleFollowsTheFieldsSettings)
{
    // This form is built by calls, so no temporary file is written and the path stays empty for
    // TearDown.
    f = new_form(1, 100, 100, 300, 200);
    ASSERT_EQ(PN_SUCCESS, PNg_new(f, PN_NATIVE_FIELD, 11));
    Gadget *g = gadget(f, 11);
    NativeExt *n = fk_ext<NativeExt>(g);
    // The bits shared by all the cases. WS_VISIBLE is not among them because the hidden case has
    // to come out without it.
    const DWORD base = WS_CHILD | WS_BORDER | WS_TABSTOP;
    struct Case {
        const char *what;
        uint32_t field_attributes;
        // In these cases modes 0, 1 and 4 give an edit and modes 2 and 3 a list box, unless a list
        // attribute is set, which turns the field into a combo box whatever its mode. Under a
        // pop-up list the mode then picks the type: 4 gives an editable CBS_DROPDOWN and 3 a
        // CBS_DROPDOWNLIST. Justification 1 is right and 2 is centred.
        int mode, rows, justification;
        uint32_t attributes;
        int kind;
        // The complete style, compared for equality, so an extra bit fails as well as a missing
        // one. Note how the edit varies: two rows add ES_WANTRETURN and ES_AUTOVSCROLL to the
        // one-row style, and hidden text drops ES_MULTILINE, because the system honours
        // ES_PASSWORD only in a single-line edit.
        DWORD style;
    } cases[] = {
        {"one-row edit", 0, 0, 1, 0, 0, FK_NATIVE_EDIT, base | WS_VISIBLE | ES_NOHIDESEL | ES_MULTILINE},
        {"two-row edit", 0, 4, 2, 0, 0, FK_NATIVE_EDIT,
         base | WS_VISIBLE | ES_NOHIDESEL | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL},
        {"hidden text", PN_FA_HIDDEN_TEXT, 0, 1, 0, 0, FK_NATIVE_EDIT, base | WS_VISIBLE | ES_NOHIDESEL | ES_PASSWORD},
        {"upper case, scrolling", 0x80000 | PN_FA_HSCROLL, 0, 1, 0, 0, FK_NATIVE_EDIT,
         base | WS_VISIBLE | ES_NOHIDESEL | ES_MULTILINE | ES_UPPERCASE | ES_AUTOHSCROLL},
        {"lower case, right", 0x100000, 0, 1, 1, 0, FK_NATIVE_EDIT,
         base | WS_VISIBLE | ES_NOHIDESEL | ES_MULTILINE | ES_LOWERCASE | ES_RIGHT},
        {"view only, centred", 0, 1, 1, 2, 0, FK_NATIVE_EDIT,
         base | WS_VISIBLE | ES_NOHIDESEL | ES_MULTILINE | ES_READONLY | ES_CENTER},
        {"hidden and disabled, scroll bars shown", PN_FA_SHOW_HSCROLL | PN_FA_SHOW_VSCROLL, 0, 1, 0,
         PN_NOT_DISPLAYED | PN_NOT_ENABLED, FK_NATIVE_EDIT,
         base | WS_DISABLED | WS_HSCROLL | WS_VSCROLL | ES_NOHIDESEL | ES_MULTILINE},
        {"pick one", 0, 2, 3, 0, 0, FK_NATIVE_LIST, base | WS_VISIBLE | LBS_NOTIFY | LBS_HASSTRINGS | LBS_DISABLENOSCROLL},
        {"pick many", 0, 3, 3, 0, 0, FK_NATIVE_LIST,
         base | WS_VISIBLE | LBS_NOTIFY | LBS_HASSTRINGS | LBS_DISABLENOSCROLL | LBS_MULTIPLESEL | LBS_EXTENDEDSEL},
        {"fixed list", PN_FA_FIXED_LIST, 0, 3, 0, 0, FK_NATIVE_COMBO, base | WS_VISIBLE | WS_VSCROLL | CBS_SIMPLE},
        {"pop-up list, editing, scrolling", PN_FA_POPUP_LIST | PN_FA_HSCROLL, 4, 1, 0, 0, FK_NATIVE_COMBO,
         base | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL},
        {"pop-up list, pick many", PN_FA_POPUP_LIST, 3, 1, 0, 0, FK_NATIVE_COMBO,
         base | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        // The record is written directly, not through the exports, and each case sets all five
        // inputs, so no case depends on the one before it.
        n->field_attributes = k.field_attributes;
        n->mode = (int16_t)k.mode;
        n->rows = k.rows;
        g->justification = (uint8_t)k.justification;
        g->attributes = k.attributes;
        // Starts at a value that is no kind, so the comparison below fails if ntv_style does not
        // report one.
        int16_t kind = -1;
        EXPECT_EQ(k.style, (DWORD)ntv_style(g, &kind));
        EXPECT_EQ(k.kind, kind);
        // The control made at activation is of that class and style.
        ASSERT_EQ(PN_SUCCESS, PNg_activate(f, 11));
        EXPECT_EQ(k.kind, n->kind);
        EXPECT_EQ(k.style, (DWORD)n->window_style);
        // Indexed by the kind, so this order has to follow the values of FK_NATIVE_EDIT,
        // FK_NATIVE_LIST and FK_NATIVE_COMBO.
        const char *classes[] = {"edit", "listbox", "combobox"};
        EXPECT_EQ(classes[k.kind], class_of(g->window));
        // Reads the control's own WS_VISIBLE bit. IsWindowVisible would also depend on whether the
        // form's window is shown.
        EXPECT_EQ(!(k.attributes & PN_NOT_DISPLAYED), (GetWindowLongA(g->window, GWL_STYLE) & WS_VISIBLE) != 0);
        EXPECT_EQ(!(k.attributes & PN_NOT_ENABLED), IsWindowEnabled(g->window) != 0);
    }
}

// The counterpart of load's default: the same bytes read with native mode off must give ordinary
// fields, which shows that the mode and not the file decides.
TEST_F(NativeField, WithoutNativeModeTheSameFileGivesFields)
{
    load(0);
    for (const FieldDef &d : kFields)
        EXPECT_EQ(PN_FIELD, gadget(f, d.label)->type) << d.label;
}

// With a mono font the width is the visible characters times the average character width, plus 8
// for the border, and the height is the visible rows times the row height, plus 8. With an 8-pixel
// average, for instance, the 20 characters of field 20 give 168 pixels.
TEST_F(NativeField, AMonoFontSizesTheEditByItsVisibleCharacters)
{
    load();
    HWND w = control(20);
    HDC dc = GetDC(w);
    // Text metrics describe the font selected into the device context, so the gadget's font is put
    // in first, and the old one is put back before the context is released.
    HGDIOBJ old = SelectObject(dc, gadget(f, 20)->font);
    TEXTMETRICA tm;
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(w, dc);
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_EQ(20 * tm.tmAveCharWidth + 8, r.right - r.left);
    EXPECT_EQ(2 * (tm.tmHeight + tm.tmExternalLeading) + 8, r.bottom - r.top);
    // Remade (activated again) it keeps its size, and with a shown
    // vertical scroll bar it is 17 pixels wider.
    ASSERT_EQ(PN_SUCCESS, PNg_activate(f, 20));
    // The control is looked up again because the activation above replaced it; w still holds the
    // old handle.
    GetWindowRect(control(20), &r);
    EXPECT_EQ(20 * tm.tmAveCharWidth + 8, r.right - r.left);
    EXPECT_EQ("first\r\nsecond", window_text(control(20))) << "the text is carried into the new control";
    // Changing the attribute in the record does nothing to the window by itself; the scroll bar
    // and the extra width appear with the activation that follows.
    fk_ext<NativeExt>(gadget(f, 20))->field_attributes |= PN_FA_SHOW_VSCROLL;
    ASSERT_EQ(PN_SUCCESS, PNg_activate(f, 20));
    GetWindowRect(control(20), &r);
    EXPECT_EQ(20 * tm.tmAveCharWidth + 8 + 17, r.right - r.left);
    EXPECT_TRUE(GetWindowLongA(control(20), GWL_STYLE) & WS_VSCROLL);
}

// PNfld_set_num_vis_rows and PNfld_set_num_vis_chars size the control by
// its font: rows of its row height and average characters, plus the
// control's border of 8 pixels; the size lasts when the control is remade.
TEST_F(NativeField, TheSizingExportsSizeTheControlByItsFont)
{
    load();
    ASSERT_EQ(PN_SUCCESS, PNg_new(f, PN_NATIVE_FIELD, 30));  // no font name: the rectangle gives the width
    ASSERT_EQ(PN_SUCCESS, PNg_activate(f, 30));
    auto metrics = [this](int label) {
        TEXTMETRICA tm;
        ntv_metrics(gadget(f, label), &tm);
        return tm;
    };
    auto size = [this](int label) {
        RECT r;
        GetWindowRect(control(label), &r);
        return std::make_pair((int)(r.right - r.left), (int)(r.bottom - r.top));
    };
    struct Case {
        const char *what;
        int label;
        // A negative number stands for a request of 0, since 0 already means that the count is
        // left alone. So -1 rows calls PNfld_set_num_vis_rows with 0 and expects PN_INVALID_ROW,
        // and -1 characters expects PN_INVALID_VALUE.
        int rows, chars;  // 0: not set
        int status;
    } cases[] = {
        {"edit, more rows", 20, 4, 0, PN_SUCCESS},
        {"edit, fewer characters", 20, 0, 10, PN_SUCCESS},
        {"list box, both", 21, 5, 16, PN_SUCCESS},
        {"bare edit of the system font", 30, 3, 12, PN_SUCCESS},
        {"no rows", 20, -1, 0, PN_INVALID_ROW},
        {"no characters", 21, 0, -1, PN_INVALID_VALUE},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        // The counts are read before the change, because a case that sets one of them expects the
        // other to stay. The cases build on each other: the second sets 10 characters on field 20
        // and still expects the 4 rows given to it by the first.
        int rows = 0, chars = 0;
        ASSERT_EQ(PN_SUCCESS, PNfld_get_num_vis_rows(f, k.label, &rows));
        ASSERT_EQ(PN_SUCCESS, PNfld_get_num_vis_chars(f, k.label, 0, &chars));
        std::pair<int, int> before = size(k.label);
        if (k.rows) {
            EXPECT_EQ(k.rows > 0 ? PN_SUCCESS : k.status, PNfld_set_num_vis_rows(f, k.label, k.rows > 0 ? k.rows : 0));
        }
        if (k.chars) {
            EXPECT_EQ(k.chars > 0 ? PN_SUCCESS : k.status,
                      PNfld_set_num_vis_chars(f, k.label, 0, k.chars > 0 ? k.chars : 0));
        }
        TEXTMETRICA tm = metrics(k.label);
        std::pair<int, int> after = size(k.label);
        if (k.status != PN_SUCCESS) {
            EXPECT_EQ(before, after) << "a refused count changes nothing";
            continue;
        }
        int want_rows = k.rows ? k.rows : rows, want_chars = k.chars ? k.chars : chars;
        int got = 0;
        ASSERT_EQ(PN_SUCCESS, PNfld_get_num_vis_rows(f, k.label, &got));
        EXPECT_EQ(want_rows, got);
        ASSERT_EQ(PN_SUCCESS, PNfld_get_num_vis_chars(f, k.label, 0, &got));
        EXPECT_EQ(want_chars, got);
        // Rows times row height plus the 8-pixel border. At a row height of 16, for instance, 4
        // rows need 4 * 16 + 8 = 72 pixels.
        int want_height = want_rows * (tm.tmHeight + tm.tmExternalLeading) + 8;
        if (fk_ext<NativeExt>(gadget(f, k.label))->kind == FK_NATIVE_LIST) {
            // The list box drops what is less than a whole item.
            int item = (int)SendMessageA(control(k.label), LB_GETITEMHEIGHT, 0, 0);
            EXPECT_LE(after.second, want_height);
            EXPECT_GT(after.second, want_height - item);
        } else {
            EXPECT_EQ(want_height, after.second);
        }
        // A case that sets rows alone must leave the width exactly as it was, so the earlier
        // measurement is the expectation and not the formula.
        if (k.chars)
            EXPECT_EQ(k.chars * tm.tmAveCharWidth + 8, after.first);
        else
            EXPECT_EQ(before.first, after.first);
        ASSERT_EQ(PN_SUCCESS, PNg_activate(f, k.label));
        EXPECT_EQ(after, size(k.label)) << "remade at the same size";
    }
    // A combo box's box stays one line high.
    std::pair<int, int> box = size(24);
    ASSERT_EQ(PN_SUCCESS, PNfld_set_num_vis_rows(f, 24, 3));
    EXPECT_EQ(box.second, size(24).second);
}

// Follows one field through its life without a form file: PNg_new gives it an edit at once,
// without activation, the PNntvfld_ exports read and write that edit, and a new mode with default
// rows turns it into a list box.
TEST_F(NativeField, ABareNativeFieldIsAnEditAndPNntvfldReadsAndWritesIt)
{
    f = new_form(1, 100, 100, 300, 200);
    ASSERT_EQ(PN_SUCCESS, PNg_new(f, PN_NATIVE_FIELD, 11));
    HWND w = control(11);
    ASSERT_TRUE(IsWindow(w));
    EXPECT_EQ("edit", class_of(w));
    DWORD want = WS_CHILD | WS_VISIBLE | WS_BORDER | ES_WANTRETURN | ES_NOHIDESEL | ES_AUTOHSCROLL |
                 ES_AUTOVSCROLL | ES_MULTILINE;
    // The requested style is tested for all wanted bits, the live window for all but WS_BORDER,
    // since the system's edit takes that bit out of its own style.
    DWORD made = fk_ext<NativeExt>(gadget(f, 11))->window_style;
    EXPECT_EQ(want, made & want);
    EXPECT_EQ(want & ~WS_BORDER, (DWORD)GetWindowLongA(w, GWL_STYLE) & want & ~WS_BORDER);
    ASSERT_EQ(PN_SUCCESS, PNntvfld_set_text(f, 11, "hello\r\nworld"));
    int length = 0;
    ASSERT_EQ(PN_SUCCESS, PNntvfld_get_text_length(f, 11, &length));
    // The length includes the terminating null: 5 for hello, 2 for the line break, 5 for world and
    // 1 for the null.
    EXPECT_EQ(13, length);
    // Eight bytes leave room for 7 characters and the null, so the text is cut right after the
    // line break.
    char text[8];
    ASSERT_EQ(PN_SUCCESS, PNntvfld_get_text(f, 11, sizeof text, text));
    EXPECT_STREQ("hello\r\n", text) << "cut to the buffer";
    // PNg_set_text and PNg_get_text work on the active row.
    ASSERT_EQ(PN_SUCCESS, PNg_set_text(f, 11, "HELLO"));
    EXPECT_EQ("HELLO\r\nworld", window_text(w));
    // Errors.
    EXPECT_EQ(PN_NO_SUCH_GADGET, PNntvfld_set_text(f, 99, "x"));
    EXPECT_EQ(PN_NO_SUCH_GADGET, PNntvfld_get_text_length(f, 99, &length));
    // A gadget that exists but is no native field, to tell the wrong-type status from that of a
    // missing label.
    add(f, PN_SLIDER, 12, 0, 0, 10, 10);
    EXPECT_EQ(PN_WRONG_GADGET_TYPE, PNntvfld_get_text(f, 12, sizeof text, text));
    EXPECT_EQ(PN_INVALID_FORM, PNntvfld_set_text(nullptr, 11, "x"));
    // Set to pick mode with default rows and activated, it becomes a list box
    // filled from them.
    ASSERT_EQ(PN_SUCCESS, PNfld_set_mode(f, 11, 0, PN_MODE_PICK_MANY));
    // Rows 0 and 2 get a default text and row 1 none, so the list box must fill the gap with an
    // empty item to keep c at index 2.
    ASSERT_EQ(PN_SUCCESS, PNfld_set_default_text(f, 11, 0, 0, "a", 0));
    ASSERT_EQ(PN_SUCCESS, PNfld_set_default_text(f, 11, 2, 0, "c", 1));
    // The activation sizes the new list box by this count of visible rows.
    fk_ext<NativeExt>(gadget(f, 11))->rows = 3;
    ASSERT_EQ(PN_SUCCESS, PNg_activate(f, 11));
    w = control(11);
    EXPECT_EQ("listbox", class_of(w));
    ASSERT_EQ(3, SendMessageA(w, LB_GETCOUNT, 0, 0));
    EXPECT_EQ("a", list_item(w, 0));
    EXPECT_EQ("", list_item(w, 1));
    EXPECT_EQ("c", list_item(w, 2));
    EXPECT_GT(SendMessageA(w, LB_GETSEL, 2, 0), 0);
    // By now the gadget is still a native field but its control is a list box, so the refusal
    // depends on the kind of control and not on the gadget's type alone.
    EXPECT_EQ(PN_WRONG_GADGET_TYPE, PNntvfld_set_text(f, 11, "x")) << "only the edit kind";
}

// The exports' native branches, row by row, against the controls' messages.
TEST_F(NativeField, TheFieldExportsActOnTheControl)
{
    load();
    // These handles are used to the end of the test. That works because the exports called here
    // change the living controls; one that made a control anew would leave a dead handle and fail
    // the checks after it.
    HWND edit = control(20), list = control(21), many = control(22), combo = control(24);
    char text[64];
    int sel = 0, vis = 0, n = 0;

    // Texts: replacing a row past the end adds empty ones up to it.
    struct TextCase {
        int label;
        int row;
        const char *text;
        // The rows after the call, not just the one written. The second case on field 20 therefore
        // still lists the fourth row and the empty third one added by the first case.
        std::vector<std::string> rows;  // every row read back by PNfld_get_text
    } texts[] = {
        {20, 3, "fourth", {"first", "second", "", "fourth"}},
        {20, 0, "FIRST", {"FIRST", "second", "", "fourth"}},
        {21, 4, "violet", {"red", "green", "blue", "", "violet"}},
        {24, 0, "chosen", {"chosen"}},
    };
    for (const TextCase &k : texts) {
        SCOPED_TRACE(k.label);
        ASSERT_EQ(PN_SUCCESS, PNfld_set_text(f, k.label, k.row, 0, k.text, 0));
        ASSERT_EQ(PN_SUCCESS, PNfld_get_num_rows(f, k.label, &n));
        ASSERT_EQ((int)k.rows.size(), n);
        for (int i = 0; i < n; i++) {
            ASSERT_EQ(PN_SUCCESS, PNfld_get_text(f, k.label, i, 0, sizeof text, text, &sel, &vis));
            EXPECT_EQ(k.rows[i], text) << "row " << i;
            // The row count variable is borrowed for the length, which counts the null as well, so
            // first gives 6. The count is read again at the end of the pass because the loop
            // condition and the check after the loop use it.
            ASSERT_EQ(PN_SUCCESS, PNfld_get_text_length(f, k.label, i, 0, &n));
            EXPECT_EQ((int)k.rows[i].size() + 1, n);
            ASSERT_EQ(PN_SUCCESS, PNfld_get_num_rows(f, k.label, &n));
        }
        // The count is one more than the last row's index, so this asks for the first row that
        // does not exist. The refused call must also set the selection to -1.
        EXPECT_EQ(PN_INVALID_ROW, PNfld_get_text(f, k.label, n, 0, sizeof text, text, &sel, &vis));
        EXPECT_EQ(-1, sel);
        EXPECT_EQ(PN_INVALID_ROW, PNfld_set_text(f, k.label, -1, 0, "x", 0));
    }
    EXPECT_EQ("FIRST\r\nsecond\r\n\r\nfourth", window_text(edit));
    EXPECT_EQ(5, SendMessageA(list, LB_GETCOUNT, 0, 0));
    EXPECT_EQ("violet", list_item(list, 4));
    EXPECT_EQ("chosen", window_text(combo));
    // Row 0 of a combo box is the text in its box. The items of its list are reached by the
    // separate list exports.
    EXPECT_EQ(PN_INVALID_ROW, PNfld_set_text(f, 24, 1, 0, "x", 0)) << "a combo box has one text";

    // Numbers: "%lG" in, "%le" out.
    ASSERT_EQ(PN_SUCCESS, PNfld_set_value(f, 21, 1, 0, 3.7, 0));
    EXPECT_EQ("3.7", list_item(list, 1));
    double v = -1;
    ASSERT_EQ(PN_SUCCESS, PNfld_get_value(f, 21, 1, 0, &v, &sel, &vis));
    EXPECT_DOUBLE_EQ(3.7, v);
    // A marker value: row 0 reads red, which is no number, so the call succeeds and leaves the 42
    // in place. The empty row 3, in contrast, reads as 0.
    v = 42;
    ASSERT_EQ(PN_SUCCESS, PNfld_get_value(f, 21, 0, 0, &v, &sel, &vis));
    EXPECT_DOUBLE_EQ(42, v) << "a text that is no number leaves the value";
    ASSERT_EQ(PN_SUCCESS, PNfld_get_value(f, 21, 3, 0, &v, &sel, &vis));
    EXPECT_DOUBLE_EQ(0, v) << "an empty row is 0";

    // Selection: the list box's own.
    ASSERT_EQ(PN_SUCCESS, PNfld_set_select(f, 21, 2, 0, 1));
    EXPECT_EQ(2, SendMessageA(list, LB_GETCURSEL, 0, 0));
    ASSERT_EQ(PN_SUCCESS, PNfld_get_select(f, 21, 1, 0, &sel));
    EXPECT_EQ(0, sel) << "single select: the old row lost it";
    // The file selects rows 0 and 2 of field 22. Selecting 1 and deselecting 0 leaves 1 and 2,
    // which is the condition i != 0 in the loop below.
    ASSERT_EQ(PN_SUCCESS, PNfld_set_select(f, 22, 1, 0, 1));
    ASSERT_EQ(PN_SUCCESS, PNfld_set_select(f, 22, 0, 0, 0));
    for (int i = 0; i < 3; i++) {
        ASSERT_EQ(PN_SUCCESS, PNfld_get_select(f, 22, i, 0, &sel));
        EXPECT_EQ(i != 0, sel != 0) << "row " << i;
        EXPECT_EQ(i != 0, SendMessageA(many, LB_GETSEL, i, 0) > 0) << "row " << i;
    }
    EXPECT_EQ(PN_INVALID_ROW, PNfld_set_select(f, 22, 3, 0, 1));
    EXPECT_EQ(PN_WRONG_GADGET_TYPE, PNfld_set_select(f, 20, 0, 0, 1)) << "an edit has no selection";

    // Active row and caret.
    ASSERT_EQ(PN_SUCCESS, PNfld_set_active_row(f, 20, 3, 1));
    // With -1 EM_LINEFROMCHAR answers for the line that holds the caret, or the start of a
    // selection.
    EXPECT_EQ(3, SendMessageA(edit, EM_LINEFROMCHAR, (WPARAM)-1, 0));
    EXPECT_EQ(2, SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0)) << "the row at visible position 1";
    int row = -1;
    ASSERT_EQ(PN_SUCCESS, PNfld_get_active_row(f, 20, &row, &vis));
    EXPECT_EQ(3, row);
    EXPECT_EQ(1, vis);
    ASSERT_EQ(PN_SUCCESS, PNfld_set_active_char(f, 20, 0, 3, 0));
    DWORD from = 0, to = 0;
    SendMessageA(edit, EM_GETSEL, (WPARAM)&from, (LPARAM)&to);
    // EM_GETSEL counts from the start of the whole text. The lines before row 3 take 7, 8 and 2
    // characters with their line breaks, so row 3 starts at 17 and the caret stands at 20.
    EXPECT_EQ(SendMessageA(edit, EM_LINEINDEX, 3, 0) + 3, (LRESULT)to);
    int ch = -1;
    ASSERT_EQ(PN_SUCCESS, PNfld_get_active_char(f, 20, 0, &ch, &vis));
    EXPECT_EQ(3, ch);
    // In a single-select list box the active row is kept apart from the selection: making row 4
    // active scrolls it to position 2, so item 2 is at the top, while the selected item stays 2.
    ASSERT_EQ(PN_SUCCESS, PNfld_set_active_row(f, 21, 4, 2));
    EXPECT_EQ(2, SendMessageA(list, LB_GETTOPINDEX, 0, 0));
    EXPECT_EQ(2, SendMessageA(list, LB_GETCURSEL, 0, 0)) << "the selection stays";
    ASSERT_EQ(PN_SUCCESS, PNfld_get_active_row(f, 21, &row, &vis));
    EXPECT_EQ(4, row);
    EXPECT_EQ(2, vis);
    ASSERT_EQ(PN_SUCCESS, PNfld_set_active_row(f, 22, 2, 0));
    EXPECT_EQ(2, SendMessageA(many, LB_GETCARETINDEX, 0, 0));
    ASSERT_EQ(PN_SUCCESS, PNfld_get_row_offset(f, 21, &n));
    EXPECT_EQ(2, n);
    EXPECT_EQ(PN_INVALID_ROW, PNfld_set_active_row(f, 21, 5, 0));

    // Rows added and removed.
    ASSERT_EQ(PN_SUCCESS, PNfld_insert_blank_row(f, 21, 1));
    EXPECT_EQ("", list_item(list, 1));
    EXPECT_EQ("3.7", list_item(list, 2));
    ASSERT_EQ(PN_SUCCESS, PNfld_delete_rows(f, 21, 0, 2));
    EXPECT_EQ("3.7", list_item(list, 0));
    ASSERT_EQ(PN_SUCCESS, PNfld_set_num_rows(f, 21, 2));
    EXPECT_EQ(2, SendMessageA(list, LB_GETCOUNT, 0, 0));
    ASSERT_EQ(PN_SUCCESS, PNfld_insert_blank_row(f, 20, 0));
    EXPECT_EQ("\r\nFIRST\r\nsecond\r\n\r\nfourth", window_text(edit));
    // The arguments are the first row and a count: rows 1 and 2, FIRST and second, go, and the two
    // empty rows and the fourth stay.
    ASSERT_EQ(PN_SUCCESS, PNfld_delete_rows(f, 20, 1, 2));
    EXPECT_EQ("\r\n\r\nfourth", window_text(edit));
    ASSERT_EQ(PN_SUCCESS, PNfld_delete_rows(f, 20, 2, 10)) << "a range past the end stops there";
    EXPECT_EQ("\r\n", window_text(edit));
    ASSERT_EQ(PN_SUCCESS, PNfld_set_num_rows(f, 20, 4));
    EXPECT_EQ(4, SendMessageA(edit, EM_GETLINECOUNT, 0, 0));
    ASSERT_EQ(PN_SUCCESS, PNfld_set_num_rows(f, 20, 4)) << "the same count again";
    // An edit control reports one line even when it is empty, so a row count of 0 cannot be told
    // from its line count alone. Asking for 0 twice checks that the second request, with nothing
    // left to remove, succeeds too.
    ASSERT_EQ(PN_SUCCESS, PNfld_set_num_rows(f, 20, 0));
    EXPECT_EQ("", window_text(edit));
    ASSERT_EQ(PN_SUCCESS, PNfld_set_num_rows(f, 20, 0)) << "an empty edit has no rows";
    ASSERT_EQ(PN_SUCCESS, PNfld_set_num_rows(f, 20, 4));
    // The edit has rows 0 to 3 here and the list box rows 0 and 1, so both calls name the first
    // row that does not exist. Inserting therefore needs an existing row and cannot append.
    EXPECT_EQ(PN_INVALID_ROW, PNfld_delete_rows(f, 20, 4, 1));
    EXPECT_EQ(PN_INVALID_ROW, PNfld_insert_blank_row(f, 21, 2));
    EXPECT_EQ(PN_WRONG_GADGET_TYPE, PNfld_insert_blank_row(f, 24, 0));

    // Mode, attributes and default texts refuse another column; the rest
    // ignore it.
    EXPECT_EQ(PN_INVALID_COLUMN, PNfld_set_mode(f, 20, 1, PN_MODE_VIEW_ONLY));
    EXPECT_EQ(PN_INVALID_COLUMN, PNfld_set_attr(f, 20, 1, 0));
    EXPECT_EQ(PN_INVALID_COLUMN, PNfld_set_default_text(f, 20, 0, 1, "x", 0));
    EXPECT_EQ(PN_SUCCESS, PNfld_get_text(f, 21, 0, 5, sizeof text, text, &sel, &vis));
    // The mode reaches the living edit without an activation: the window's own read-only bit is
    // checked on the handle taken at the start.
    ASSERT_EQ(PN_SUCCESS, PNfld_set_mode(f, 20, 0, PN_MODE_VIEW_ONLY));
    EXPECT_TRUE(GetWindowLongA(edit, GWL_STYLE) & ES_READONLY);
    int mode = -1;
    ASSERT_EQ(PN_SUCCESS, PNfld_get_mode(f, 20, 0, &mode));
    EXPECT_EQ(PN_MODE_VIEW_ONLY, mode);
    ASSERT_EQ(PN_SUCCESS, PNfld_set_attr(f, 20, 0, (int)(0x80000u | PN_FA_ROW_NOTIFY)));
    int attr = 0;
    ASSERT_EQ(PN_SUCCESS, PNfld_get_attr(f, 20, 0, &attr));
    EXPECT_EQ((int)(0x80000u | PN_FA_ROW_NOTIFY), attr) << "kept as given";
    EXPECT_EQ(PN_INVALID_FORM, PNfld_set_attr(nullptr, 20, 0, 0));
    // The file gave field 20 two default rows; setting row 5 extends them, so rows 0 to 5 exist
    // afterwards and row 6 is refused.
    ASSERT_EQ(PN_SUCCESS, PNfld_set_default_text(f, 20, 5, 0, "six", 1));
    ASSERT_EQ(PN_SUCCESS, PNfld_get_default_text(f, 20, 5, 0, sizeof text, text, &sel));
    EXPECT_STREQ("six", text);
    EXPECT_EQ(1, sel);
    ASSERT_EQ(PN_SUCCESS, PNfld_get_default_text(f, 20, 0, 0, sizeof text, text, &sel));
    // The control's text has been rewritten several times by now, yet the default row still holds
    // the file's text: the two are stored apart.
    EXPECT_STREQ("first", text) << "the file's rows are the default rows";
    EXPECT_EQ(PN_INVALID_ROW, PNfld_get_default_text(f, 20, 6, 0, sizeof text, text, &sel));
    ASSERT_EQ(PN_SUCCESS, PNfld_get_num_vis_rows(f, 21, &n));
    EXPECT_EQ(3, n);

    // The exports that only address fields refuse a native one.
    EXPECT_EQ(PN_WRONG_GADGET_TYPE, PNfld_get_type(f, 20, 0, &n));
    EXPECT_EQ(PN_WRONG_GADGET_TYPE, PNfld_set_max_num_rows(f, 20, 3));
    EXPECT_EQ(PN_WRONG_GADGET_TYPE, PNfld_set_format_string(f, 20, 0, "%g"));
}

// What the user types is what PNntvfld_get_text reads; leaving the edit
// notifies with the active row; a row change notifies with row notification.
TEST_F(NativeField, TheEditNotifiesOnLeavingAndOnRowChanges)
{
    load();
    HWND edit = control(20);
    SetWindowTextA(edit, "");
    // Has to be set before the focus moves to the edit, as the initial notification is given when
    // the field gains the focus.
    PNg_set_attr(f, 20, PN_INITIAL_NOTIFY);
    if (!focus_on(edit))
        GTEST_SKIP() << "this window system gives no focus to the form";
    // An entry names the routine called, the form's number, the field's label and the row. The
    // record call comes just before the notification it belongs to.
    EXPECT_CALLS({{"record", 1, 20, 0}, {"initial", 1, 20, 0}});
    chars(edit, "ab");
    pump();
    // The key breaks the line because an edit of more than one row is made with ES_WANTRETURN.
    key(edit, VK_RETURN);
    pump();
    chars(edit, "cd");
    pump();
    char text[32];
    ASSERT_EQ(PN_SUCCESS, PNntvfld_get_text(f, 20, sizeof text, text));
    EXPECT_STREQ("ab\r\ncd", text);
    recorder.calls.clear();
    // With row notification, Up gives the old line; Return gives the row.
    fk_ext<NativeExt>(gadget(f, 20))->field_attributes |= PN_FA_ROW_NOTIFY;
    key(edit, VK_UP);
    pump();
    EXPECT_CALLS({{"record", 1, 20, 1}, {"notify", 1, 20, 1}});
    int row = -1, vis = 0;
    PNfld_get_active_row(f, 20, &row, &vis);
    EXPECT_EQ(0, row);
    recorder.calls.clear();
    SetFocus(f->window);
    pump();
    EXPECT_CALLS({{"record", 1, 20, 0}, {"notify", 1, 20, 0}});
    // Both start at 1 so that the 0 expected below has to come from the control.
    DWORD from = 1, to = 1;
    SendMessageA(edit, EM_GETSEL, (WPARAM)&from, (LPARAM)&to);
    EXPECT_EQ(0u, to) << "the selection is cleared on leaving";
}

// Tab and Return from a native combo box go through PN_process_event.
TEST_F(NativeField, TabAndReturnInAFocusedComboBox)
{
    load();
    HWND combo = control(24);
    if (!focus_on(combo))
        GTEST_SKIP() << "this window system gives no focus to the form";
    EXPECT_EQ(combo, fk_events.focused_combo);
    // The edit part of a CBS_DROPDOWN combo box is a child window of its own and receives the
    // keys, so they are sent to it and not to the combo box.
    HWND typed_in = GetWindow(combo, GW_CHILD);
    ASSERT_TRUE(typed_in);
    key(typed_in, VK_TAB);
    pump();
    EXPECT_EQ(control(20), GetFocus()) << "Tab moves along the sequence (24 to 20)";
    key(control(20), VK_TAB);
    pump();
    EXPECT_EQ(control(21), GetFocus()) << "the edit hands its Tab to the form window (20 to 21)";
    EXPECT_EQ("first\r\nsecond", window_text(control(20))) << "and takes no tab character";
    key(control(21), VK_TAB);
    pump();
    EXPECT_EQ(control(22), GetFocus()) << "so does the list box (21 to 22)";
    {
        ASSERT_TRUE(focus_on(combo));
        // The inner block bounds the time Shift is held: it has to stay down until pump has
        // handled the Tab, and be up again before the keys that follow.
        ShiftDown shift;
        key(typed_in, VK_TAB);
        pump();
    }
    EXPECT_EQ(control(23), GetFocus()) << "Shift+Tab moves back (23 is before 24)";
    ASSERT_TRUE(focus_on(combo));
    recorder.calls.clear();
    // Typed text that matches no item, so the check at the end shows that Return leaves the box as
    // it is and does not replace its text by an item.
    SetWindowTextA(combo, "kept");
    key(typed_in, VK_RETURN);
    pump();
    EXPECT_CALLS({{"record", 1, 24, 0}, {"notify", 1, 24, 0}});
    EXPECT_EQ(f->window, GetFocus()) << "Return leaves for the form window";
    EXPECT_EQ("kept", window_text(combo));
    // The drop-down list (23) takes Tab the same way.
    ASSERT_TRUE(focus_on(control(23)));
    key(control(23), VK_TAB);
    pump();
    EXPECT_TRUE(GetFocus() == combo || IsChild(combo, GetFocus())) << "23 is followed by 24";
}

// Deleting the form from the notification of a leaving edit.
TEST_F(NativeField, ANotificationThatDeletesTheFormEndsTheEditsWork)
{
    load();
    HWND edit = control(20);
    if (!focus_on(edit))
        GTEST_SKIP() << "this window system gives no focus to the form";
    // Deletes the form while the edit is still handling the loss of focus, so the code that called
    // the notification returns to a gadget that is gone. The member is cleared before the delete,
    // and the test on it stops a second notification from deleting the form twice.
    recorder.hook = [this](const AppCall &c) {
        if (c.routine == "notify" && f) {
            Form *gone = f;
            f = nullptr;
            PNf_delete(gone);
        }
    };
    // Taking the focus away from the edit sets off the notification, and with it the hook.
    SetFocus(nullptr);
    pump();
    recorder.hook = nullptr;
    EXPECT_EQ(nullptr, f);
    EXPECT_FALSE(IsWindow(edit));
}

// What a combo box shows: its items, its current item and its text; and
// whether the gadget's list items (what the control is made from again)
// say the same.
struct ComboState {
    std::vector<std::string> items;
    // Index of the current item, or -1 for none, which is what CB_GETCURSEL answers in that case.
    int current;
    std::string text;
    bool operator==(const ComboState &o) const
    {
        return items == o.items && current == o.current && text == o.text;
    }
};
// Lets the test framework print both states in readable form when a comparison fails.
std::ostream &operator<<(std::ostream &os, const ComboState &s)
{
    os << "{";
    for (const std::string &i : s.items)
        os << '"' << i << "\" ";
    return os << "current " << s.current << ", text \"" << s.text << "\"}";
}

ComboState combo_state(HWND w)
{
    ComboState s;
    int count = (int)SendMessageA(w, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; i++)
        s.items.push_back(list_item(w, i, true));
    s.current = (int)SendMessageA(w, CB_GETCURSEL, 0, 0);
    s.text = window_text(w);
    return s;
}

// The same state read from the gadget's list items. The text comes from the window here too, so
// comparing this with combo_state tests the items and the current item.
ComboState record_state(Gadget *g)
{
    NativeExt *n = fk_ext<NativeExt>(g);
    ComboState s;
    s.current = -1;
    for (int32_t i = 0; i < n->list_count; i++) {
        s.items.push_back(n->list_items[i].text ? n->list_items[i].text : "");
        // A second flagged item gives -2, and further ones leave it there. A control reports -1 or
        // an index, so a record with two current items can equal no control state.
        if (n->list_items[i].flag & 1)
            s.current = s.current == -1 ? i : -2;  // -2: more than one
    }
    s.text = window_text(g->window);
    return s;
}

// The list exports on a native combo box, step by step: each changes the
// control's items (checked by its own CB_ messages), the getters read them
// back, and the gadget's list items keep in step.
TEST_F(NativeField, TheListExportsActOnAComboBoxsItems)
{
    load();
    HWND w = control(24);
    // The steps run in this order on one control, and each expected state starts from the one
    // before it. A step inserted or removed changes the expectations of the later ones, and the
    // default texts checked after the loop come from two of these steps.
    struct Step {
        const char *what;
        std::function<int()> call;
        // A refused call has to leave everything alone, so the rows with an error status repeat
        // the state of the step before them.
        int status;
        ComboState after;
    } steps[] = {
        {"as read", [] { return PN_SUCCESS; }, PN_SUCCESS, {{"alpha", "beta"}, -1, "typed"}},
        {"a text past the end adds empty items up to it",
         [this] { return PNfld_set_list_text(f, 24, 4, 0, "epsilon", 0); }, PN_SUCCESS,
         {{"alpha", "beta", "", "", "epsilon"}, -1, "typed"}},
        {"a selected text becomes the current item and the box's text",
         [this] { return PNfld_set_list_text(f, 24, 1, 0, "BETA", 1); }, PN_SUCCESS,
         {{"alpha", "BETA", "", "", "epsilon"}, 1, "BETA"}},
        {"replacing another item keeps the current one",
         [this] { return PNfld_set_list_text(f, 24, 0, 0, "ALPHA", 0); }, PN_SUCCESS,
         {{"ALPHA", "BETA", "", "", "epsilon"}, 1, "BETA"}},
        {"deselecting the current item keeps the typed text",
         [this] { return PNfld_set_list_select(f, 24, 1, 0, 0); }, PN_SUCCESS,
         {{"ALPHA", "BETA", "", "", "epsilon"}, -1, "BETA"}},
        {"deselecting another item does nothing", [this] { return PNfld_set_list_select(f, 24, 0, 0, 0); },
         PN_SUCCESS, {{"ALPHA", "BETA", "", "", "epsilon"}, -1, "BETA"}},
        {"selecting an item", [this] { return PNfld_set_list_select(f, 24, 4, 0, 1); }, PN_SUCCESS,
         {{"ALPHA", "BETA", "", "", "epsilon"}, 4, "epsilon"}},
        {"replacing the current item unselected deselects it",
         [this] { return PNfld_set_list_text(f, 24, 4, 0, "omega", 0); }, PN_SUCCESS,
         {{"ALPHA", "BETA", "", "", "omega"}, -1, "epsilon"}},
        {"selecting the first", [this] { return PNfld_set_list_select(f, 24, 0, 0, 1); }, PN_SUCCESS,
         {{"ALPHA", "BETA", "", "", "omega"}, 0, "ALPHA"}},
        {"fewer rows drop the last items", [this] { return PNfld_set_list_num_rows(f, 24, 0, 2); }, PN_SUCCESS,
         {{"ALPHA", "BETA"}, 0, "ALPHA"}},
        {"more rows are empty items", [this] { return PNfld_set_list_num_rows(f, 24, 0, 3); }, PN_SUCCESS,
         {{"ALPHA", "BETA", ""}, 0, "ALPHA"}},
        {"a selected default text is also the item and the current one",
         [this] { return PNfld_set_list_default_text(f, 24, 2, 0, "gamma", 1); }, PN_SUCCESS,
         {{"ALPHA", "BETA", "gamma"}, 2, "gamma"}},
        {"a default text past the items adds them",
         [this] { return PNfld_set_list_default_text(f, 24, 4, 0, "zeta", 0); }, PN_SUCCESS,
         {{"ALPHA", "BETA", "gamma", "", "zeta"}, 2, "gamma"}},
        {"no rows at all", [this] { return PNfld_set_list_num_rows(f, 24, 0, 0); }, PN_SUCCESS,
         {{}, -1, "gamma"}},
        {"a null text is empty", [this] { return PNfld_set_list_text(f, 24, 0, 0, nullptr, 0); }, PN_SUCCESS,
         {{""}, -1, "gamma"}},
        {"negative row count", [this] { return PNfld_set_list_num_rows(f, 24, 0, -1); }, PN_INVALID_ROW,
         {{""}, -1, "gamma"}},
        {"negative row", [this] { return PNfld_set_list_text(f, 24, -1, 0, "x", 1); }, PN_INVALID_ROW,
         {{""}, -1, "gamma"}},
        {"selecting past the items", [this] { return PNfld_set_list_select(f, 24, 1, 0, 1); }, PN_INVALID_ROW,
         {{""}, -1, "gamma"}},
        {"negative default row", [this] { return PNfld_set_list_default_text(f, 24, -1, 0, "x", 0); },
         PN_INVALID_ROW, {{""}, -1, "gamma"}},
        {"a default text of another column", [this] { return PNfld_set_list_default_text(f, 24, 0, 1, "x", 0); },
         PN_INVALID_COLUMN, {{""}, -1, "gamma"}},
        {"filled again", [this] {
             int status = PN_SUCCESS;
             // Writes x, y and z to rows 0 to 2, selecting row 1, and stops at the first failure
             // so that its status is the one compared.
             for (int i = 0; i < 3 && status == PN_SUCCESS; i++)
                 status = PNfld_set_list_text(f, 24, i, 0, std::string(1, (char)('x' + i)).c_str(), i == 1);
             return status;
         }, PN_SUCCESS, {{"x", "y", "z"}, 1, "y"}},
    };
    for (const Step &k : steps) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(k.status, k.call());
        ComboState now = combo_state(w);
        EXPECT_EQ(k.after, now);
        EXPECT_EQ(now, record_state(gadget(f, 24))) << "the gadget's list items follow the control";
        // Every getter reads the control.
        int count = -1;
        ASSERT_EQ(PN_SUCCESS, PNfld_get_list_num_rows(f, 24, 0, &count));
        ASSERT_EQ((int)now.items.size(), count);
        for (int i = 0; i < count; i++) {
            char text[64];
            // Starting values that no getter is expected to give, so an output left unwritten
            // shows up in the checks.
            int select = -5, length = -5, flag = -5;
            ASSERT_EQ(PN_SUCCESS, PNfld_get_list_text(f, 24, i, 0, sizeof text, text, &select));
            EXPECT_EQ(now.items[i], text) << "item " << i;
            EXPECT_EQ(i == now.current, select == 1) << "item " << i;
            ASSERT_EQ(PN_SUCCESS, PNfld_get_list_select(f, 24, i, 0, &flag));
            EXPECT_EQ(select, flag) << "item " << i;
            ASSERT_EQ(PN_SUCCESS, PNfld_get_list_text_length(f, 24, i, 0, &length));
            EXPECT_EQ(SendMessageA(w, CB_GETLBTEXTLEN, i, 0) + 1, length) << "item " << i;
        }
        // The old text and the 0 must be overwritten even though the call is refused: an index
        // past the end gives an empty text and a selection of -1.
        char text[64] = "old";
        int select = 0, length = 0;
        EXPECT_EQ(PN_INVALID_ROW, PNfld_get_list_text(f, 24, count, 0, sizeof text, text, &select));
        EXPECT_STREQ("", text);
        EXPECT_EQ(-1, select);
        EXPECT_EQ(PN_INVALID_ROW, PNfld_get_list_select(f, 24, count, 0, &select));
        EXPECT_EQ(-1, select);
        EXPECT_EQ(PN_INVALID_ROW, PNfld_get_list_text_length(f, 24, count, 0, &length));
        EXPECT_EQ(PN_INVALID_ROW, PNfld_get_list_text(f, 24, -1, 0, sizeof text, text, &select));
    }
    // A text is cut to the buffer.
    char small[3];
    int select = 0;
    ASSERT_EQ(PN_SUCCESS, PNfld_set_list_text(f, 24, 0, 0, "longer", 0));
    ASSERT_EQ(PN_SUCCESS, PNfld_get_list_text(f, 24, 0, 0, sizeof small, small, &select));
    EXPECT_STREQ("lo", small);

    // The default texts are the gadget's own: the form file's list rows,
    // then those set; the items' later changes leave them alone.
    struct DefaultCase {
        // The file supplied rows 0 and 1, the steps above set rows 2 and 4, and row 3 came into
        // being to reach row 4. Emptying and refilling the items left these texts as they were.
        int row;
        int status;
        const char *text;
        int select;
    } defaults[] = {
        {0, PN_SUCCESS, "alpha", 0},
        {1, PN_SUCCESS, "beta", 0},
        {2, PN_SUCCESS, "gamma", 1},
        {3, PN_SUCCESS, "", 0},  // grown to hold row 4
        {4, PN_SUCCESS, "zeta", 0},
        {5, PN_SUCCESS, "", -1},  // beyond: empty and -1, but its length is an error
        {-1, PN_INVALID_ROW, "", -1},
    };
    for (const DefaultCase &k : defaults) {
        SCOPED_TRACE(k.row);
        char text[64] = "old";
        int sel = -5, length = -5;
        EXPECT_EQ(k.status, PNfld_get_list_default_text(f, 24, k.row, 0, sizeof text, text, &sel));
        // Row -1 is refused by both getters. Row 5 is beyond the texts, marked by a selection of
        // -1: the text getter succeeds with an empty text, and the length getter reports an
        // invalid row.
        EXPECT_EQ(k.row < 0 ? PN_INVALID_ROW : k.select < 0 ? PN_INVALID_ROW : PN_SUCCESS,
                  PNfld_get_list_default_text_length(f, 24, k.row, 0, &length));
        if (k.status != PN_SUCCESS)
            continue;
        EXPECT_STREQ(k.text, text);
        EXPECT_EQ(k.select, sel);
        // For row 5 a length of 1, the null alone, is expected although the status was an error,
        // so the export writes its result before it reports the row.
        EXPECT_EQ(k.select < 0 ? 1 : (int)strlen(k.text) + 1, length);
    }
    int length = 0;
    EXPECT_EQ(PN_INVALID_COLUMN, PNfld_get_list_default_text_length(f, 24, 0, 2, &length));
    // A combo box made by calls has no default texts: it reads as one empty one.
    ASSERT_EQ(PN_SUCCESS, PNg_new(f, PN_NATIVE_FIELD, 30));
    ASSERT_EQ(PN_SUCCESS, PNfld_set_attr(f, 30, 0, PN_FA_POPUP_LIST));
    ASSERT_EQ(PN_SUCCESS, PNg_activate(f, 30));
    ASSERT_EQ("combobox", class_of(control(30)));
    ASSERT_EQ(PN_SUCCESS, PNfld_get_list_default_text_length(f, 30, 0, 0, &length));
    EXPECT_EQ(1, length);
    EXPECT_EQ(PN_INVALID_ROW, PNfld_get_list_default_text_length(f, 30, 1, 0, &length));

    // Made again from the gadget (as a copy is, and as a saved form is read
    // back), the combo box shows the same items and current item.
    ComboState before = combo_state(w);
    int copy = 0;
    ASSERT_EQ(PN_SUCCESS, PNg_copy(f, 24, &copy, 1));
    ComboState copied = combo_state(control(copy));
    EXPECT_EQ(before.items, copied.items);
    EXPECT_EQ(before.current, copied.current);
    char text[64];
    ASSERT_EQ(PN_SUCCESS, PNfld_get_list_default_text(f, copy, 2, 0, sizeof text, text, &select));
    EXPECT_STREQ("gamma", text) << "the copy has default texts of its own";
    // Removed before saving, so that the file holds the original fields and not the copy.
    ASSERT_EQ(PN_SUCCESS, PNg_delete(f, copy));
    std::string saved = path + ".saved";
    ASSERT_EQ(PN_SUCCESS, PNf_save(f, saved.c_str()));
    Form *again = nullptr;
    ASSERT_EQ(PN_SUCCESS, PNf_new(2, saved.c_str(), nullptr, &again));
    DeleteFileA(saved.c_str());
    // The form read back is never displayed here; its combo box exists and is filled from reading
    // alone.
    ComboState read = combo_state(gadget(again, 24)->window);
    EXPECT_EQ(before.items, read.items);
    EXPECT_EQ(before.current, read.current);
    PNf_delete(again);
}

// The list's size, location, mode and scroll flags on a combo box, and the
// other native kinds refusing every list export.
TEST_F(NativeField, AComboBoxsListSizeModeAndScrollFlags)
{
    load();
    HWND w = control(23);
    int width = 0, height = 0;
    ASSERT_EQ(PN_SUCCESS, PNfld_get_list_size(f, 23, 0, &width, &height));
    EXPECT_EQ(SendMessageA(w, CB_GETDROPPEDWIDTH, 0, 0), width) << "as wide as the control";
    EXPECT_EQ((int)(gadget(f, 23)->y_high - gadget(f, 23)->y_low) > 0, height > 0);
    EXPECT_EQ(fk_ext<NativeExt>(gadget(f, 23))->drop_down_height, height) << "the form file's list height";
    int height_before = height;
    RECT list, box;
    SendMessageA(w, CB_GETDROPPEDCONTROLRECT, 0, (LPARAM)&list);
    // The open list's height is compared by its change, so the test needs no knowledge of what
    // else the control counts into this rectangle: the new height is the old one plus 90 minus the
    // earlier list height.
    int made_height = list.bottom - list.top;
    ASSERT_EQ(PN_SUCCESS, PNfld_set_list_size(f, 23, 0, 220, 90));
    ASSERT_EQ(PN_SUCCESS, PNfld_get_list_size(f, 23, 0, &width, &height));
    EXPECT_EQ(220, width);
    EXPECT_EQ(90, height);
    EXPECT_EQ(220, SendMessageA(w, CB_GETDROPPEDWIDTH, 0, 0));
    SendMessageA(w, CB_GETDROPPEDCONTROLRECT, 0, (LPARAM)&list);
    int list_height = list.bottom - list.top;
    EXPECT_EQ(made_height + 90 - height_before, list_height) << "the open list takes the height";
    EXPECT_EQ(PN_INVALID_VALUE, PNfld_set_list_size(f, 23, 0, 0, 90));
    EXPECT_EQ(PN_INVALID_VALUE, PNfld_set_list_size(f, 23, 0, 220, -1));
    // Made again, the control keeps the list's size.
    ASSERT_EQ(PN_SUCCESS, PNg_activate(f, 23));
    // The activation made a new combo box, so the handle is fetched again before the size is read.
    w = control(23);
    EXPECT_EQ(220, SendMessageA(w, CB_GETDROPPEDWIDTH, 0, 0));
    SendMessageA(w, CB_GETDROPPEDCONTROLRECT, 0, (LPARAM)&list);
    EXPECT_EQ(list_height, list.bottom - list.top);

    // The location is where the control puts its list, below its box.
    int x = 0, y = 0;
    ASSERT_EQ(PN_SUCCESS, PNfld_get_list_location(f, 23, 0, &x, &y));
    GetWindowRect(w, &box);
    // The lower left corner of the box in the form's client coordinates, which are the ones the
    // location export uses. Screen positions have to be converted first.
    POINT bottom = {box.left, box.bottom};
    ScreenToClient(f->window, &bottom);
    EXPECT_EQ(bottom.x, x);
    EXPECT_EQ(bottom.y, y);
    POINT open = {list.left, list.bottom - list_height};
    ScreenToClient(f->window, &open);
    EXPECT_EQ(open.x, x) << "the open list's left edge";
    // Setting the location is accepted just for the place the list already has; a shift of 5
    // pixels is refused.
    EXPECT_EQ(PN_SUCCESS, PNfld_set_list_location(f, 23, 0, x, y)) << "where it is";
    EXPECT_EQ(PN_WRONG_GADGET_TYPE, PNfld_set_list_location(f, 23, 0, x + 5, y))
        << "the control places its list itself";

    // Mode and scroll flags are kept and reported.
    int mode = 0;
    ASSERT_EQ(PN_SUCCESS, PNfld_get_list_mode(f, 23, 0, &mode));
    EXPECT_EQ(PN_MODE_PICK_ONE, mode);
    EXPECT_EQ(PN_INVALID_VALUE, PNfld_set_list_mode(f, 23, 0, PN_MODE_VIEW_ONLY));
    EXPECT_EQ(PN_INVALID_COLUMN, PNfld_set_list_mode(f, 23, 1, PN_MODE_PICK_MANY));
    ASSERT_EQ(PN_SUCCESS, PNfld_set_list_mode(f, 23, 0, PN_MODE_PICK_MANY));
    ASSERT_EQ(PN_SUCCESS, PNfld_get_list_mode(f, 23, 0, &mode));
    EXPECT_EQ(PN_MODE_PICK_MANY, mode);
    int vertical = -1, horizontal = -1;
    ASSERT_EQ(PN_SUCCESS, PNfld_get_list_scroll(f, 23, &vertical, &horizontal));
    EXPECT_EQ(0, vertical);
    EXPECT_EQ(0, horizontal);
    // Any non-zero flag is meant as on: the 5 reads back as 1.
    ASSERT_EQ(PN_SUCCESS, PNfld_set_list_scroll(f, 23, 5, 0));
    ASSERT_EQ(PN_SUCCESS, PNfld_get_list_scroll(f, 23, &vertical, &horizontal));
    EXPECT_EQ(1, vertical);
    EXPECT_EQ(0, horizontal);

    // An edit and a list box have no list.
    char text[16];
    int n = 0, sel = 0;
    for (int label : {20, 21}) {
        SCOPED_TRACE(label);
        // The braces evaluate the calls in the order written, so the number in a failure message
        // is the position in this list, counted from 0.
        int got[] = {
            PNfld_get_list_num_rows(f, label, 0, &n),
            PNfld_set_list_num_rows(f, label, 0, 1),
            PNfld_get_list_text_length(f, label, 0, 0, &n),
            PNfld_get_list_text(f, label, 0, 0, sizeof text, text, &sel),
            PNfld_set_list_text(f, label, 0, 0, "x", 0),
            PNfld_get_list_default_text_length(f, label, 0, 0, &n),
            PNfld_get_list_default_text(f, label, 0, 0, sizeof text, text, &sel),
            PNfld_set_list_default_text(f, label, 0, 0, "x", 0),
            PNfld_get_list_select(f, label, 0, 0, &sel),
            PNfld_set_list_select(f, label, 0, 0, 1),
            PNfld_get_list_mode(f, label, 0, &n),
            PNfld_set_list_mode(f, label, 0, PN_MODE_PICK_ONE),
            PNfld_get_list_location(f, label, 0, &n, &sel),
            PNfld_set_list_location(f, label, 0, 1, 1),
            PNfld_get_list_size(f, label, 0, &n, &sel),
            PNfld_set_list_size(f, label, 0, 10, 10),
            PNfld_get_list_scroll(f, label, &n, &sel),
            PNfld_set_list_scroll(f, label, 1, 1),
        };
        for (size_t i = 0; i < sizeof got / sizeof got[0]; i++)
            EXPECT_EQ(PN_WRONG_GADGET_TYPE, got[i]) << "export " << i;
    }
    // A null result pointer and an unknown label are told apart by their status, even on a gadget
    // that does have a list.
    EXPECT_EQ(PN_INVALID_VALUE, PNfld_get_list_num_rows(f, 23, 0, nullptr));
    EXPECT_EQ(PN_NO_SUCH_GADGET, PNfld_get_list_num_rows(f, 99, 0, &n));
}

// A pick in the control by the user moves the gadget's current list item
// too: a copy (made from the gadget's items) shows it.
TEST_F(NativeField, AUsersPickInTheComboBoxReachesTheGadgetsItems)
{
    load();
    HWND w = control(23);
    if (!focus_on(w))
        GTEST_SKIP() << "this window system gives no focus to the form";
    recorder.calls.clear();
    // With no current item, Down selects item 0, and the second Down moves to item 1. Each of the
    // two picks gives a notification.
    key(w, VK_DOWN);
    pump();
    ASSERT_EQ(0, SendMessageA(w, CB_GETCURSEL, 0, 0));
    key(w, VK_DOWN);
    pump();
    ASSERT_EQ(1, SendMessageA(w, CB_GETCURSEL, 0, 0));
    EXPECT_EQ(combo_state(w), record_state(gadget(f, 23)));
    EXPECT_CALLS({{"record", 1, 23, 0}, {"notify", 1, 23, 0}, {"record", 1, 23, 0}, {"notify", 1, 23, 0}});
    int select = 0;
    ASSERT_EQ(PN_SUCCESS, PNfld_get_list_select(f, 23, 1, 0, &select));
    EXPECT_EQ(1, select);
}

// A fixed list (the combo box's list always shown) changed by the list
// exports: its items, current item and size, at named points.
TEST_F(NativeField, APictureOfAFixedListChangedByTheListExports)
{
    load();
    // Field 24 starts at 250, 40 below field 23, where the open list is about to stand. It is
    // taken off the form so that it does not cover the points sampled below.
    ASSERT_EQ(PN_SUCCESS, PNg_erase(f, 24));
    // Replaces the pop-up attribute by the fixed one. The type of a combo box is settled when it
    // is made, so the activation has to come before its handle is fetched.
    ASSERT_EQ(PN_SUCCESS, PNfld_set_attr(f, 23, 0, (int)PN_FA_FIXED_LIST));
    ASSERT_EQ(PN_SUCCESS, PNg_activate(f, 23));
    HWND w = control(23);
    // The two lowest style bits hold the combo box type, with 1 for CBS_SIMPLE, 2 for CBS_DROPDOWN
    // and 3 for CBS_DROPDOWNLIST.
    ASSERT_EQ(CBS_SIMPLE, GetWindowLongA(w, GWL_STYLE) & 3);
    ASSERT_EQ(PN_SUCCESS, PNfld_set_list_text(f, 23, 0, 0, "North", 0));
    ASSERT_EQ(PN_SUCCESS, PNfld_set_list_text(f, 23, 3, 0, "west", 0));
    ASSERT_EQ(PN_SUCCESS, PNfld_set_list_select(f, 23, 2, 0, 1));
    ASSERT_EQ(PN_SUCCESS, PNfld_set_list_size(f, 23, 0, 150, 70));
    pump();
    // The list of a simple combo box is a child window of the control and can be found under it.
    // With the two drop-down types it is not a child, so this lookup would find nothing.
    HWND list = FindWindowExA(w, nullptr, "ComboLBox", nullptr);
    ASSERT_TRUE(list);
    ASSERT_EQ(4, SendMessageA(list, LB_GETCOUNT, 0, 0));
    RECT item;
    SendMessageA(list, LB_GETITEMRECT, 2, (LPARAM)&item);
    // Item rectangles are relative to the list, while the picture is of the form's client area.
    // The rectangle is converted as two points.
    MapWindowPoints(list, f->window, (POINT *)&item, 2);
    RECT lr;
    GetWindowRect(list, &lr);
    MapWindowPoints(HWND_DESKTOP, f->window, (POINT *)&lr, 2);
    int x = 0, y = 0;
    ASSERT_EQ(PN_SUCCESS, PNfld_get_list_location(f, 23, 0, &x, &y));
    EXPECT_EQ(lr.left, x);
    EXPECT_EQ(lr.top, y);
    // The size call asked for 70, but the list has to be high enough for its 4 items, so the check
    // is on item heights and not on the 70.
    EXPECT_GE(lr.bottom - lr.top, 4 * (item.bottom - item.top)) << "the list grew to show every item";
    Capture c = capture_client(f->window);
    ASSERT_FALSE(c.empty());
    // The point lies 4 pixels in from the right edge at half height, past the end of the short
    // text, so it shows the background colour. The mask drops the highest byte, which holds no
    // colour.
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT) & 0xFFFFFF, c.at(item.right - 4, (item.top + item.bottom) / 2) & 0xFFFFFF)
        << "the current item";
    SendMessageA(list, LB_GETITEMRECT, 3, (LPARAM)&item);
    MapWindowPoints(list, f->window, (POINT *)&item, 2);
    EXPECT_EQ(GetSysColor(COLOR_WINDOW) & 0xFFFFFF, c.at(item.right - 4, (item.top + item.bottom) / 2) & 0xFFFFFF)
        << "an item that is not current";
    keep_picture(c, "forms_native_fixed_list", "fixed list after the list exports");
}

TEST_F(NativeField, APictureOfEveryKind)
{
    load();
    PNfld_set_select(f, 22, 1, 0, 1);
    pump();
    Capture c = capture_client(f->window);
    ASSERT_FALSE(c.empty());
    RECT r;
    GetWindowRect(control(21), &r);
    MapWindowPoints(HWND_DESKTOP, f->window, (POINT *)&r, 2);
    // The list box shows three rows and the file selects the second, so its centre height falls on
    // the highlighted one. The point is 6 pixels in from the right, inside the border and past the
    // text.
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT) & 0xFFFFFF, c.at(r.right - 6, r.top + (r.bottom - r.top) / 2) & 0xFFFFFF)
        << "the selected middle item of the list box";
    keep_picture(c, "forms_native_fields", "picture of the form");
}

// The place and size a native field's control has on its form's client area.
RECT control_rect(Form *form, HWND w)
{
    RECT r;
    GetWindowRect(w, &r);
    MapWindowPoints(HWND_DESKTOP, form->window, (POINT *)&r, 2);
    return r;
}

std::string rect_text(const RECT &r)
{
    // Rectangles have no comparison or printed form of their own, so the tests compare these
    // strings, and a failure shows both sets of coordinates.
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

TEXTMETRICA font_metrics(HWND w, HFONT font)
{
    TEXTMETRICA tm = {};
    HDC dc = GetDC(w);
    HGDIOBJ old = SelectObject(dc, font);
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(w, dc);
    return tm;
}

int font_height(HFONT font)
{
    LOGFONTA lf = {};
    GetObjectA(font, sizeof lf, &lf);
    // A negative lfHeight asks for a character height and a positive one for a cell height; the
    // tests need just its size.
    return lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
}

// A form resized by PNf_set_size scales its native fields: each control
// moves to its scaled place, takes the font of its scaled point size, and
// has the size the sizing rule gives with that font, so that remaking it
// afterwards gives the same control.
TEST_F(NativeField, AResizedFormScalesItsNativeControlsPlaceFontAndSize)
{
    load(1, 12);
    // One field whose width comes from its rectangle (no mono font), and
    // one with a face of its own that its font name does not give.
    ASSERT_EQ(PN_SUCCESS, PNg_set_font(f, 21, "swiss742", 12));
    const int face_id = 12;
    const intptr_t face = (intptr_t) "Tahoma";
    ASSERT_EQ(PN_SUCCESS, PNg_SetFontEx(f, 22, 1, &face_id, &face));
    ASSERT_EQ(PN_SUCCESS, PNg_activate(f, 22));
    pump();
    auto face_of = [](HFONT font) {
        LOGFONTA lf = {};
        GetObjectA(font, sizeof lf, &lf);
        return std::string(lf.lfFaceName);
    };
    // Copies of the values before the resize, because the gadgets are changed in place and their
    // old fonts and places cannot be read afterwards.
    struct Before {
        int label;
        double x_low, y_low, x_high, point_size;
        int font_height, drop_down, dropped_height;
        std::string text, face;
    };
    std::vector<Before> before;
    for (int label : {20, 21, 22, 23, 24}) {
        Gadget *g = gadget(f, label);
        RECT dropped = {};
        // The message means something to combo boxes alone. For the other kinds the rectangle
        // stays zero, and the height of 0 kept for them is not used.
        SendMessageA(g->window, CB_GETDROPPEDCONTROLRECT, 0, (LPARAM)&dropped);
        before.push_back({label, g->x_low, g->y_low, g->x_high, g->point_size, font_height(g->font),
                          fk_ext<NativeExt>(g)->drop_down_height, (int)(dropped.bottom - dropped.top),
                          window_text(g->window), face_of(g->font)});
    }
    int width = 0, height = 0;
    ASSERT_EQ(PN_SUCCESS, PNf_get_size(f, &width, &height));
    // Two different factors, so that a mix-up of width and height shows. The font follows the
    // vertical one: 12 points become 18.
    const double fx = 2.0, fy = 1.5;
    ASSERT_EQ(PN_SUCCESS, PNf_set_size(f, (int)(width * fx), (int)(height * fy)));
    pump();
    for (const Before &b : before) {
        SCOPED_TRACE(b.label);
        Gadget *g = gadget(f, b.label);
        NativeExt *n = fk_ext<NativeExt>(g);
        HWND w = g->window;
        ASSERT_TRUE(IsWindowVisible(w)) << "shown again after the resize";
        EXPECT_DOUBLE_EQ(b.x_low * fx, g->x_low);
        EXPECT_DOUBLE_EQ(b.point_size * fy, g->point_size);
        EXPECT_EQ((HFONT)SendMessageA(w, WM_GETFONT, 0, 0), g->font) << "the control shows the gadget's font";
        EXPECT_EQ((int)(b.point_size * fy), font_height(g->font));
        EXPECT_GT(font_height(g->font), b.font_height);
        EXPECT_EQ(b.face, face_of(g->font)) << "the face stays";
        // Rounded to the nearest whole pixel: a list height of 59, for instance, would become 88.5
        // and then 89.
        EXPECT_EQ((int)(b.drop_down * fy + 0.5), n->drop_down_height) << "the open list scales too";
        EXPECT_EQ(b.text, window_text(w));
        RECT r = control_rect(f, w);
        EXPECT_EQ((int)(g->x_low + 0.5), r.left);
        EXPECT_EQ((int)(g->y_low + 0.5), r.top);
        TEXTMETRICA tm = font_metrics(w, g->font);
        RECT dropped = {};
        if (n->kind == FK_NATIVE_COMBO) {
            SendMessageA(w, CB_GETDROPPEDCONTROLRECT, 0, (LPARAM)&dropped);
            // A combo box adds 24 pixels to the 8 for the border. With 12 characters of 10 pixels,
            // for instance, that makes 152.
            EXPECT_EQ(tm.tmAveCharWidth * n->visible_chars + 8 + 24, r.right - r.left);
            EXPECT_GT(dropped.bottom - dropped.top, b.dropped_height) << "the open list is higher";
        } else {
            int rows_height = n->rows * (tm.tmHeight + tm.tmExternalLeading) + 8;
            // Field 21 was given a font that is not mono, so its width comes from the scaled
            // rectangle plus 4. The others follow the visible characters, although their
            // rectangles were scaled as well.
            if (b.label == 21)
                EXPECT_EQ((int)(g->x_high + 0.5) - (int)(g->x_low + 0.5) + 4, r.right - r.left);
            else
                EXPECT_EQ(tm.tmAveCharWidth * n->visible_chars + 8, r.right - r.left);
            if (n->kind == FK_NATIVE_LIST) {
                int item = (int)SendMessageA(w, LB_GETITEMHEIGHT, 0, 0);
                EXPECT_LE(r.bottom - r.top, rows_height);
                EXPECT_GT(r.bottom - r.top, rows_height - item);
            } else {
                EXPECT_EQ(rows_height, r.bottom - r.top);
            }
        }
        // The resize worked on the controls as they were; making one anew goes through the sizing
        // rule from the start. Both ways must agree, or the next activation would make the field
        // jump. The gadget and its extension live on, only the window is another one.
        ASSERT_EQ(PN_SUCCESS, PNg_activate(f, b.label));
        EXPECT_NE(w, g->window) << "made again";
        EXPECT_EQ(rect_text(r), rect_text(control_rect(f, g->window))) << "remade at the scaled place and size";
        if (n->kind == FK_NATIVE_COMBO) {
            RECT remade = {};
            SendMessageA(g->window, CB_GETDROPPEDCONTROLRECT, 0, (LPARAM)&remade);
            EXPECT_EQ(rect_text(dropped), rect_text(remade)) << "and its open list too";
        }
        EXPECT_EQ(b.text, window_text(g->window));
    }
    // PNg_adjust_size scales one field the same way, back down.
    Gadget *g = gadget(f, 20);
    RECT big = control_rect(f, g->window);
    // The inverse factors undo the resize for field 20, the first entry of the vector, so its
    // point size returns from 18 to 12. The sizes are just compared for being smaller.
    ASSERT_EQ(PN_SUCCESS, PNg_adjust_size(f, 20, 1 / fx, 1 / fy));
    EXPECT_DOUBLE_EQ(before[0].point_size, g->point_size);
    EXPECT_EQ(before[0].font_height, font_height(g->font));
    RECT small = control_rect(f, g->window);
    EXPECT_LT(small.right - small.left, big.right - big.left);
    EXPECT_LT(small.bottom - small.top, big.bottom - big.top);
}

// A form read with auto-scaling factors shows its native fields scaled:
// the same form read without them is the measure.
TEST_F(NativeField, AFormReadWithScalingFactorsShowsItsNativeFieldsScaled)
{
    load(1, 12);
    std::vector<std::pair<RECT, int>> plain;
    for (const FieldDef &d : kFields)
        plain.push_back({control_rect(f, control(d.label)), font_height(gadget(f, d.label)->font)});
    PNf_delete(f);
    // Cleared right after the delete, so that a failure before the next read leaves no pointer to
    // a dead form.
    f = nullptr;
    pump();
    ASSERT_EQ(PN_SUCCESS, PN_set_auto_scaling_factors(1.5, 1.5));
    PN_set_native_gadget_mode(1);
    int status = PNf_new(1, path.c_str(), nullptr, &f);
    // The factors belong to the library, so they are reset before the status is checked; a failed
    // read then leaves the test with the factors already back at 1.
    PN_set_auto_scaling_factors(1.0, 1.0);
    ASSERT_EQ(PN_SUCCESS, status);
    ASSERT_EQ(PN_SUCCESS, PNf_display(f));
    pump();
    for (size_t i = 0; i < kFields.size(); i++) {
        SCOPED_TRACE(kFields[i].label);
        HWND w = control(kFields[i].label);
        ASSERT_TRUE(IsWindowVisible(w));
        RECT r = control_rect(f, w);
        const RECT &p = plain[i].first;
        // Places scale exactly up to rounding to whole pixels, hence the tolerance of 1.
        EXPECT_NEAR(p.left * 1.5, r.left, 1.0);
        EXPECT_NEAR(p.top * 1.5, r.top, 1.0);
        // A font's character width does not grow by exactly the factor and the border does not
        // grow at all, so the test asks for more than 5/4 of the width and not for 1.5 times.
        EXPECT_GT(r.right - r.left, (p.right - p.left) * 5 / 4) << "wider by its font";
        EXPECT_GT(r.bottom - r.top, p.bottom - p.top) << "higher by its font (a list box by whole rows)";
        EXPECT_EQ((int)(plain[i].second * 1.5), font_height(gadget(f, kFields[i].label)->font));
    }
    Capture c = capture_client(f->window);
    ASSERT_FALSE(c.empty());
    RECT r = control_rect(f, control(21));
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT) & 0xFFFFFF, c.at(r.right - 6, r.top + (r.bottom - r.top) / 2) & 0xFFFFFF)
        << "the selected middle item of the scaled list box";
    keep_picture(c, "forms_native_scaled", "native fields of a form read with scaling factors 1.5");
}

// A list box's first shown row is the field's top row: it lasts when the
// control is made again (activation, a new style, a resize or scaling) and
// is what the exports read and set; an edit keeps its first line the same
// way.
TEST_F(NativeField, TheTopRowLastsThroughRemakesAndTheExports)
{
    load();
    // Ten rows in each field, against 3 visible ones in the list box and 2 in the edit, so that
    // there is something to scroll.
    for (int i = 0; i < 10; i++) {
        std::string t = "item " + std::to_string(i);
        ASSERT_EQ(PN_SUCCESS, PNfld_set_text(f, 21, i, 0, t.c_str(), 0));
        ASSERT_EQ(PN_SUCCESS, PNfld_set_text(f, 20, i, 0, t.c_str(), 0));
    }
    struct Step {
        const char *what;
        std::function<void()> run;
        int label;
        // Ten rows with three visible allow a top row of 10 - 3 = 7 at the most. Row 8 asked for
        // at position 5 is held to position 2, giving 8 - 2 = 6. Five visible rows lower the limit
        // to 10 - 5 = 5, so the top moves from 6 to 5. The steps build on one another in this
        // order.
        int top;  // the control's first shown row afterwards
    } steps[] = {
        {"set active row 6 at position 0", [this] { PNfld_set_active_row(f, 21, 6, 0); }, 21, 6},
        {"activated", [this] { PNg_activate(f, 21); }, 21, 6},
        {"a new style (pick many)",
         [this] {
             PNfld_set_mode(f, 21, 0, PN_MODE_PICK_MANY);
             PNg_activate(f, 21);
         },
         21, 6},
        {"the last row at position 2: no further than the last page",
         [this] { PNfld_set_active_row(f, 21, 9, 2); }, 21, 7},
        {"row 8 at position 5: the last visible position", [this] { PNfld_set_active_row(f, 21, 8, 5); }, 21, 6},
        {"more visible rows: the list box shows its last page", [this] { PNfld_set_num_vis_rows(f, 21, 5); }, 21,
         5},
        {"scaled", [this] { PNg_adjust_size(f, 21, 1.5, 1.5); }, 21, 5},
        {"the form's window made anew (a fixed frame)",
         [this] {
             // Erasing, changing the frame and displaying again must give another window, and this
             // handle proves it. Without that check the step could pass with the old control still
             // in place.
             HWND old = f->window;
             PNf_erase(f);
             PNf_set_attr(f, PN_NOT_RESIZABLE);
             PNf_display(f);
             pump();
             EXPECT_NE(old, f->window);
         },
         21, 5},
        {"an edit: line 7 at position 0", [this] { PNfld_set_active_row(f, 20, 7, 0); }, 20, 7},
        {"the edit activated", [this] { PNg_activate(f, 20); }, 20, 7},
        {"the edit scaled", [this] { PNg_adjust_size(f, 20, 1.2, 1.2); }, 20, 7},
    };
    for (const Step &k : steps) {
        SCOPED_TRACE(k.what);
        k.run();
        // Fetched after the step has run, since most of the steps replace the control.
        HWND w = control(k.label);
        bool list = fk_ext<NativeExt>(gadget(f, k.label))->kind == FK_NATIVE_LIST;
        EXPECT_EQ(k.top, SendMessageA(w, list ? LB_GETTOPINDEX : EM_GETFIRSTVISIBLELINE, 0, 0));
        int top = -1;
        ASSERT_EQ(PN_SUCCESS, PNfld_get_row_offset(f, k.label, &top));
        EXPECT_EQ(k.top, top);
        int rows = 0, row = -1, visible = -2;
        ASSERT_EQ(PN_SUCCESS, PNfld_get_num_vis_rows(f, k.label, &rows));
        ASSERT_EQ(PN_SUCCESS, PNfld_get_active_row(f, k.label, &row, &visible));
        // The visible position is the distance from the top row, or -1 when the active row is
        // scrolled out of view. With top 5, five visible rows and active row 8 it is 3.
        EXPECT_EQ(row >= top && row < top + rows ? row - top : -1, visible) << "row " << row;
        char text[32];
        int sel = 0;
        ASSERT_EQ(PN_SUCCESS, PNfld_get_text(f, k.label, top, 0, sizeof text, text, &sel, &visible));
        EXPECT_EQ(0, visible) << "the top row is shown first";
    }
}

// Backspace in an edit-mode native edit, by real keys: joining a line to
// the one above is a row change, notified with the old line when the field
// has row notification; the event record is the Backspace character.
TEST_F(NativeField, BackspaceThatJoinsLinesNotifiesTheOldRow)
{
    load();
    HWND edit = control(20);
    if (!focus_on(edit))
        GTEST_SKIP() << "this window system gives no focus to the form";
    struct Case {
        const char *what;
        int attr;
        // Placed anew for every case, as the text is, so the cases do not depend on each other.
        int row, character;  // the caret before Backspace
        const char *text;    // afterwards
        std::vector<Expected> calls;
        int row_after;
    } cases[] = {
        {"start of line 1, row notification", PN_FA_ROW_NOTIFY, 1, 0, "abcd\r\nef",
         {{"record", 1, 20, 1}, {"notify", 1, 20, 1}}, 0},
        {"start of line 2, row notification", PN_FA_ROW_NOTIFY, 2, 0, "ab\r\ncdef",
         {{"record", 1, 20, 2}, {"notify", 1, 20, 2}}, 1},
        {"inside line 1: no row change", PN_FA_ROW_NOTIFY, 1, 1, "ab\r\nd\r\nef", {}, 1},
        {"start of line 0: nothing to join", PN_FA_ROW_NOTIFY, 0, 0, "ab\r\ncd\r\nef", {}, 0},
        {"start of line 1 without row notification", 0, 1, 0, "abcd\r\nef", {}, 0},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        SetWindowTextA(edit, "ab\r\ncd\r\nef");
        ASSERT_EQ(PN_SUCCESS, PNfld_set_attr(f, 20, 0, k.attr));
        ASSERT_EQ(PN_SUCCESS, PNfld_set_active_row(f, 20, k.row, -1));
        ASSERT_EQ(PN_SUCCESS, PNfld_set_active_char(f, 20, 0, k.character, 0));
        ASSERT_EQ(edit, GetFocus());
        pump();
        PNfld_get_notify_info(nullptr, nullptr, nullptr, nullptr);
        recorder.calls.clear();
        int kind = 0, message = 0, code = 0, label = 0;
        // The details of the event are asked for from inside the notification. The hook refers to
        // the local variables of this pass and is removed before they go out of scope.
        recorder.hook = [&](const AppCall &c) {
            if (c.routine == "notify")
                kind = PNfld_get_notify_info(&message, &code, nullptr, &label);
        };
        key(edit, VK_BACK);
        pump();
        recorder.hook = nullptr;
        EXPECT_EQ(k.text, window_text(edit));
        EXPECT_CALLS(k.calls);
        if (!k.calls.empty()) {
            EXPECT_EQ(1, kind) << "a key event";
            // The event behind the notification is the character message and not the key press:
            // the lines are joined when the edit handles the Backspace character, whose code is 8.
            EXPECT_EQ(WM_CHAR, message);
            EXPECT_EQ(8, code);
            EXPECT_EQ(20, label);
        }
        int row = -1, visible = 0;
        ASSERT_EQ(PN_SUCCESS, PNfld_get_active_row(f, 20, &row, &visible));
        EXPECT_EQ(k.row_after, row);
        if (!k.calls.empty()) {
            // The field keeps its own note of the active row beside the control's caret. If it
            // lagged behind, the next row change would be reported with the wrong old row.
            EXPECT_EQ(k.row_after, fk_ext<NativeExt>(gadget(f, 20))->active_row) << "the record follows the caret";
        }
    }
}

// On the Win32s platform kind with a screen of at least 1024 x 768 a
// native control is 2 pixels higher (10 for its border instead of 8).
TEST_F(NativeField, Win32sOnALargeScreenAddsTwoPixelsToTheHeight)
{
    load();
    // The library's idea of platform and screen is global, so the real values are kept here and
    // put back after the loop.
    const int saved_kind = fk_lib.platform_kind, saved_w = fk_lib.screen_width, saved_h = fk_lib.screen_height;
    struct Case {
        const char *what;
        int kind, width, height;
        int border;
    } cases[] = {
        {"Win32s, 1024 x 768", FK_PLATFORM_WIN32S, 1024, 768, 10},
        {"Win32s, 1280 x 1024", FK_PLATFORM_WIN32S, 1280, 1024, 10},
        {"Win32s, 800 x 600", FK_PLATFORM_WIN32S, 800, 600, 8},
        {"Win32s, 1024 wide but 600 high", FK_PLATFORM_WIN32S, 1024, 600, 8},
        {"Windows NT, 1024 x 768", FK_PLATFORM_NT, 1024, 768, 8},
        {"Windows 95, 1280 x 1024", FK_PLATFORM_WIN95, 1280, 1024, 8},
    };
    Gadget *g = gadget(f, 20);
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        fk_lib.platform_kind = k.kind;
        fk_lib.screen_width = k.width;
        fk_lib.screen_height = k.height;
        // The border is worked out when the control is made, so each case has to activate the
        // field for the changed settings to count.
        ASSERT_EQ(PN_SUCCESS, PNg_activate(f, 20));
        TEXTMETRICA tm = font_metrics(g->window, g->font);
        RECT r = control_rect(f, g->window);
        // Two rows of the field plus the border of the case. Both the width and the height of the
        // screen have to reach the limit: 1024 by 600 keeps the 8.
        EXPECT_EQ(2 * (tm.tmHeight + tm.tmExternalLeading) + k.border, r.bottom - r.top);
    }
    fk_lib.platform_kind = saved_kind;
    fk_lib.screen_width = saved_w;
    fk_lib.screen_height = saved_h;
}

// PNfld_get_row_height on a native field: one row of its control.
TEST_F(NativeField, TheRowHeightIsOneRowOfTheControl)
{
    load();
    struct Case {
        int label;
        // Asks the control itself for the height of a row. The edit has no such message and is
        // measured by its font; for the combo box the index -1 asks for the height of the box, not
        // of a list item.
        std::function<int(HWND)> want;
    } cases[] = {
        {20,
         [this](HWND w) {
             TEXTMETRICA tm = font_metrics(w, gadget(f, 20)->font);
             return (int)(tm.tmHeight + tm.tmExternalLeading);
         }},
        {21, [](HWND w) { return (int)SendMessageA(w, LB_GETITEMHEIGHT, 0, 0); }},
        {24, [](HWND w) { return (int)SendMessageA(w, CB_GETITEMHEIGHT, (WPARAM)-1, 0); }},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.label);
        int height = 0;
        ASSERT_EQ(PN_SUCCESS, PNfld_get_row_height(f, k.label, &height));
        EXPECT_GT(height, 0);
        EXPECT_EQ(k.want(control(k.label)), height);
    }
    EXPECT_EQ(PN_INVALID_VALUE, PNfld_get_row_height(f, 20, nullptr));
}

} // namespace
