// harness.h - the headless GUI harness of the forms tests: a recorder of
// every call the library makes into the application, a check of the
// recorded calls against a table of expected calls, input by real messages,
// a bounded pump, stand-in control windows and a fixture that enters and
// leaves the library around each test.  README.md shows how to use it.
#ifndef GUI_HARNESS_H
#define GUI_HARNESS_H

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "capture.h"
#include "fk_window.h"
#include "formkit2.h"

// ---- Recorder ------------------------------------------------------------

// One call of an application routine, with its arguments.
struct AppCall {
    std::string routine;   // "notify", "initial", "record", "event", "continuous"
    int form_label;
    int label;             // gadget label, or the window event
    double value;          // 0 for window events
};

class Recorder {
public:
    std::vector<AppCall> calls;
    // Runs inside every recorded routine, after the call is recorded (to
    // delete the form or the gadget from inside, say).
    std::function<void(const AppCall &)> hook;
    // Window events left out of the record (painting, 2, by default).
    std::set<int> ignored_events = {2};

    void clear();
    // Gives form the recording notification, initial notification and window
    // event routines, and makes the recording record routine the library's.
    void attach(Form *form);
    void add(const char *routine, int form_label, int label, double value);
};
extern Recorder recorder;

void rec_notify(int form_label, int label, double value, Form *form);
void rec_initial(int form_label, int label, double value, Form *form);
void rec_record(int form_label, int label, double value, Form *form);
void rec_continuous(int form_label, int label, double value, Form *form);
void rec_event(int form_label, int event, Form *form);

// ---- Expected calls ----------------------------------------------------------

constexpr double ANY_VALUE = std::numeric_limits<double>::quiet_NaN();

// One row of an expected sequence.  A row marked optional may be missing.
struct Expected {
    const char *routine;
    int form_label;
    int label;
    double value = 0;      // ANY_VALUE: any
    bool optional = false;
};

// Compares calls with want in order; on a difference the message shows
// both sequences side by side with the first differing row marked.
::testing::AssertionResult calls_match(const std::vector<AppCall> &calls, const std::vector<Expected> &want);
#define EXPECT_CALLS(...) EXPECT_TRUE(calls_match(recorder.calls, __VA_ARGS__))

// ---- Input and the pump ----------------------------------------------------

// Hands the thread's queued messages to PN_process_event until none is
// left (painting included).  Fails the test when more than limit arrive.
int pump(int limit = 5000);

// The centre of a gadget in its form's client coordinates.
POINT gadget_centre(Form *form, int label);
// Left-button press and release at (x, y) of window's client area.
void click(HWND window, int x, int y);
// A click at the centre of a gadget: on its own window when it has one,
// else on the form window.
void click_gadget(Form *form, int label);
// WM_KEYDOWN and WM_KEYUP of a virtual key (TranslateMessage in the pump
// adds the character).
void key(HWND window, UINT vk);
// WM_CHAR of every character of text.
void chars(HWND window, const char *text);
// A system command (SC_MINIMIZE, SC_MAXIMIZE, SC_RESTORE, ...).
void syscommand(HWND window, UINT command);

// Shift held down (for the thread's key state) while it lives.
class ShiftDown {
public:
    ShiftDown();
    ~ShiftDown();

private:
    BYTE saved_[256];
};

// Runs PN_process_forms; a guard timer erases every displayed form should
// the loop still run after its bound (the test then fails).
void process_forms_bounded();

// ---- Pictures ----------------------------------------------------------------

// Writes c as "<stem>_<process id>.png" for a person to look at: into the
// folder FK_GUI_PICTURES names (and says where on standard output), else
// into the temporary folder, where it is checked as written and removed.
void keep_picture(const Capture &c, const std::string &stem, const char *what = "picture");

// ---- Stand-in controls ------------------------------------------------------

// A child window of the form's window that stands in for gadget label's
// control: it can hold the focus, passes keys and characters on to the
// form window as the controls do, and on WM_USER + 101 (a click) gives the
// gadget's notification with its value.  It becomes the gadget's window.
HWND stand_in_control(Form *form, int label, int x, int y, int w, int h);

// ---- Fixture -------------------------------------------------------------------

class GuiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // A file-less form at (x, y) with client size w x h, recorder attached.
    Form *new_form(int label, int x = 100, int y = 100, int w = 300, int h = 200, int attributes = 0);
    // Makes a gadget with the rectangle (xl, yl)-(xh, yh).
    void add(Form *form, int type, int label, double xl, double yl, double xh, double yh);
    Gadget *gadget(Form *form, int label) { return fk_find_gadget(form, label); }
};

// The screen rectangle of a window's client area.
RECT client_on_screen(HWND window);

#endif
