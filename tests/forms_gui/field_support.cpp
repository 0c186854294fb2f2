// field_support.cpp - the field window tests' fixture and helpers.
#include "field_support.h"

#include <cstring>
#include <ostream>

// Builds a field on a form, drives it with posted or injected input and reads its record back for
// comparison. SetUp makes the form, build configures and fills the field, show displays it and
// clears the recorder, and make runs the last two in that order. Tests then send input to w and
// compare state() with an expected FieldState, using the equality and printing operators here. The
// helpers share g and w, which are fetched again after activation and display, so a field must be
// built before they are used.
bool operator==(const FieldState &a, const FieldState &b)
{
    return a.rows == b.rows && a.row == b.row && a.character == b.character;
}

std::ostream &operator<<(std::ostream &os, const FieldState &s)
{
    // Rows "abc" and "de" with the caret at row 1, character 2 print as {"abc", "de"} caret (1,
    // 2).
    os << "{";
    for (size_t i = 0; i < s.rows.size(); i++)
        os << (i ? ", " : "") << '"' << s.rows[i] << '"';
    return os << "} caret (" << s.row << ", " << s.character << ")";
}

static void send_key(WORD vk, DWORD flags)
{
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.dwFlags = flags;
    SendInput(1, &in, sizeof in);
}

HeldKey::HeldKey(WORD vk) : vk_(vk)
{
    send_key(vk, 0);
}

HeldKey::~HeldKey()
{
    send_key(vk_, KEYEVENTF_KEYUP);
}

static void send_button(DWORD flags)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    SendInput(1, &in, sizeof in);
}

void move_cursor(HWND window, int x, int y)
{
    POINT p = {x, y};
    ClientToScreen(window, &p);
    SetCursorPos(p.x, p.y);
}

HeldButton::HeldButton(HWND window, int x, int y) : down_(true)
{
    // The cursor goes first because the injected press carries no position of its own.
    move_cursor(window, x, y);
    send_button(MOUSEEVENTF_LEFTDOWN);
}

void HeldButton::release()
{
    // The flag lets a test release early without the destructor sending a second button-up.
    if (down_)
        send_button(MOUSEEVENTF_LEFTUP);
    down_ = false;
}

HeldButton::~HeldButton()
{
    release();
}

void FieldTest::tick(int n)
{
    // Each tick is handled before the next is posted, and the window is tested every round because
    // handling one may destroy it.
    for (int i = 0; i < n && IsWindow(w); i++) {
        PostMessageA(w, WM_TIMER, FLD_TIMER_ID, 0);
        pump();
    }
}

void FieldTest::SetUp()
{
    GuiTest::SetUp();
    f = new_form(1, 100, 100, 400, 300);
}

Gadget *FieldTest::build(int mode, const std::vector<const char *> &texts, int attr, int width, int rows)
{
    add(f, PN_FIELD, LABEL, 10, 10, 10, 10);
    g = gadget(f, LABEL);
    EXPECT_EQ(PN_SUCCESS, PNg_set_font(f, LABEL, "mono821", 12));
    EXPECT_EQ(PN_SUCCESS, PNfld_set_mode(f, LABEL, 0, mode));
    EXPECT_EQ(PN_SUCCESS, PNfld_set_attr(f, LABEL, 0, attr));
    // Measure the font first, then size the field in its units.
    EXPECT_EQ(PN_SUCCESS, PNg_activate(f, LABEL));
    g = gadget(f, LABEL);
    cw = g->text_width;
    rh = g->text_height;
    // With cw 8 and width 0 the field is 20 * 8 + 3 = 163 pixels wide, so x_high is 173.
    g->x_high = 10 + (width ? width : 20 * cw + 3);
    g->y_high = 10 + rows * rh + 3;
    // The limits follow the new size (activation sets them when 0).
    EXPECT_EQ(PN_SUCCESS, PNfld_set_max_num_rows(f, LABEL, 0));
    EXPECT_EQ(PN_SUCCESS, PNfld_set_max_num_chars(f, LABEL, 0, 0));
    EXPECT_EQ(PN_SUCCESS, PNfld_set_attr(f, LABEL, 0, attr)); // the maxima set scroll bits
    EXPECT_EQ(PN_SUCCESS, PNg_activate(f, LABEL));
    g = gadget(f, LABEL);
    for (size_t i = 0; i < texts.size(); i++)
        EXPECT_EQ(PN_SUCCESS, PNfld_set_text(f, LABEL, (int)i, 0, texts[i], 0)) << i;
    w = g->window;
    return g;
}

Gadget *FieldTest::make(int mode, const std::vector<const char *> &texts, int attr, int width, int rows)
{
    build(mode, texts, attr, width, rows);
    show();
    return g;
}

void FieldTest::show()
{
    // A field added to a form on the screen is displayed by itself.
    if (f->displayed) {
        EXPECT_EQ(PN_SUCCESS, PNg_display(f, LABEL));
    }
    EXPECT_EQ(PN_SUCCESS, PNf_display(f));
    pump();
    g = gadget(f, LABEL);
    w = g ? g->window : nullptr;
    recorder.calls.clear();
}

void FieldTest::focus()
{
    SetFocus(w);
    pump();
    recorder.calls.clear();
}

FieldState FieldTest::state()
{
    FieldState s;
    // The gadget is looked up again so that a deleted field yields "<gone>" instead of a read
    // through an old pointer.
    g = gadget(f, LABEL);
    if (!g)
        return {{"<gone>"}, -1, -1};
    FieldExt *x = fld(g);
    for (int i = 0; i < x->row_count; i++) {
        std::string t;
        for (const wchar_t *p = x->rows[i].text; p && *p; p++)
            t += (char)*p;
        s.rows.push_back(t);
    }
    s.row = x->active_row;
    s.character = x->active_char;
    return s;
}

void FieldTest::put_caret(int row, int character)
{
    FieldExt *x = fld(g);
    x->active_row = row;
    x->active_char = character;
    // An anchor row of -1 means no selection.
    x->anchor_row = -1;
    fld_caret(g);
}

void FieldTest::press(int x, int y)
{
    PostMessageA(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
}

void FieldTest::release(int x, int y)
{
    PostMessageA(w, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

void FieldTest::keys(std::initializer_list<UINT> vks)
{
    for (UINT vk : vks)
        key(w, vk);
    pump();
}

std::string clipboard_text()
{
    std::string s = "<none>";
    if (!OpenClipboard(nullptr))
        return "<not opened>";
    HANDLE h = GetClipboardData(CF_TEXT);
    const char *p = h ? (const char *)GlobalLock(h) : nullptr;
    if (p) {
        s = p;
        GlobalUnlock(h);
    }
    CloseClipboard();
    return s;
}

void clipboard_put(const void *bytes, size_t n)
{
    // A movable block of zero bytes could not be locked, so empty input still asks for one byte.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, n ? n : 1);
    void *p = GlobalLock(block);
    memcpy(p, bytes, n);
    GlobalUnlock(block);
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        // After a successful call the system owns the block, and freeing it would pull the data
        // from under the clipboard.
        if (!SetClipboardData(CF_TEXT, block))
            GlobalFree(block);
        CloseClipboard();
    }
}
