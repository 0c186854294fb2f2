// field_support.h - the fixture of the field window tests: a field of a
// fixed-pitch font on a displayed form, its rows and caret read from the
// record, real input (posted messages, and SendInput where the field reads
// the asynchronous key state), and the system clipboard.
#ifndef FIELD_SUPPORT_H
#define FIELD_SUPPORT_H

#include <string>
#include <vector>

#include "harness.h"
#include "../../forms/field/fld_window.h"

// What a field holds, as a test compares it.
struct FieldState {
    std::vector<std::string> rows;
    int row, character;
};
bool operator==(const FieldState &a, const FieldState &b);
std::ostream &operator<<(std::ostream &os, const FieldState &s);

// Keys pressed with the asynchronous state the field reads (SendInput):
// held while the object lives.
class HeldKey {
public:
    explicit HeldKey(WORD vk);
    ~HeldKey();

private:
    WORD vk_;
};

// The left button held down by real input (SendInput) at a client point
// of window: the press reaches the window under the cursor; released when
// the object goes.
class HeldButton {
public:
    HeldButton(HWND window, int x, int y);
    ~HeldButton();
    void release();

private:
    bool down_;
};
// Moves the cursor to a client point of window.
void move_cursor(HWND window, int x, int y);

class FieldTest : public GuiTest {
public: // the cases' tables reach the fixture through lambdas
    static constexpr int LABEL = 20;
    Form *f = nullptr;
    Gadget *g = nullptr;
    HWND w = nullptr;
    int cw = 0, rh = 0; // character width and row height of the field's font

    void SetUp() override;
    // A field at (10, 10), width x height pixels (height 0: rows visible
    // rows), in mode with the API attributes, holding texts; displayed.
    Gadget *make(int mode, const std::vector<const char *> &texts, int attr = 0, int width = 0, int rows = 4);
    // Same without displaying (for settings that need activation first).
    Gadget *build(int mode, const std::vector<const char *> &texts, int attr, int width, int rows);
    void show();
    void focus();
    // The field's rows, active row and caret.
    FieldState state();
    // Caret (row, character) set through the record, selection removed.
    void put_caret(int row, int character);
    // Messages to the field's window.
    void press(int x, int y);
    void release(int x, int y);
    void type(const char *text) { chars(w, text); pump(); }
    void keys(std::initializer_list<UINT> vks);
    // One tick of the field's drag timer, as the system would deliver it.
    void tick(int n = 1);
    // The field's rectangle in pixels (client coordinates).
    int width() const { return (int)(g->x_high - g->x_low); }
    int height() const { return (int)(g->y_high - g->y_low); }
    // The client point of character c of visible slot s, mid-row.
    int cx(int c) const { return 1 + c * cw + cw / 2 + 1; }
    int ry(int s) const { return 1 + s * rh + rh / 2; }
};

// The clipboard's text (CF_TEXT), or "<none>".
std::string clipboard_text();
// Puts raw bytes (not necessarily terminated) on the clipboard as CF_TEXT.
void clipboard_put(const void *bytes, size_t n);

#endif
