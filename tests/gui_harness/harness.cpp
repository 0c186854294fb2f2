// harness.cpp - the GUI harness of the forms tests.
#include "harness.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "../forms/live_blocks.h"

// Drives forms through real window messages and records what the library calls back. The rec_
// routines pass those callbacks to the one global recorder, and calls_match walks its rows against
// an expected table. click, key, chars and syscommand post to the thread's queue and return, so a
// test must run pump or process_forms_bounded before it checks what was recorded. The fixture
// empties the recorder and enters the library before a test, then leaves it and counts live blocks
// afterwards.
Recorder recorder;

// The program's windows live on a desktop of its own: focus and activation
// are kept per desktop, so test programs run side by side cannot take them
// from one another.  Made before main, ahead of any window.
static bool own_desktop = [] {
    char name[64];
    std::snprintf(name, sizeof name, "forms_gui_%lu", GetCurrentProcessId());
    HDESK desk = CreateDesktopA(name, nullptr, nullptr, 0, GENERIC_ALL, nullptr);
    // SetThreadDesktop binds the calling thread alone, and it fails once that thread owns a window
    // or a hook.
    return desk && SetThreadDesktop(desk);
}();

void Recorder::clear()
{
    calls.clear();
    // A hook may capture locals of the test that set it, so it must not outlive that test.
    hook = nullptr;
    ignored_events = {2};
}

void Recorder::attach(Form *form)
{
    PNf_set_notification_routine(form, rec_notify);
    PNf_set_initial_notification_routine(form, rec_initial);
    PNf_set_window_event_routine(form, rec_event);
    PN_set_record_notification_routine(rec_record);
}

void Recorder::add(const char *routine, int form_label, int label, double value)
{
    // The hook gets this local copy, not a reference into calls: library calls it makes can record
    // further rows, and the vector may then move its elements.
    AppCall c{routine, form_label, label, value};
    calls.push_back(c);
    if (hook)
        hook(c);
}

void rec_notify(int form_label, int label, double value, Form *) { recorder.add("notify", form_label, label, value); }
void rec_initial(int form_label, int label, double value, Form *)
{
    recorder.add("initial", form_label, label, value);
}
void rec_record(int form_label, int label, double value, Form *) { recorder.add("record", form_label, label, value); }
void rec_continuous(int form_label, int label, double value, Form *)
{
    recorder.add("continuous", form_label, label, value);
}
void rec_event(int form_label, int event, Form *)
{
    if (!recorder.ignored_events.count(event))
        recorder.add("event", form_label, event, 0);
}

// ---- Expected calls --------------------------------------------------------------

static bool row_matches(const AppCall &c, const Expected &e)
{
    // ANY_VALUE is a NaN, which equals nothing, itself included, so it needs the isnan test. Other
    // values must match exactly, with no tolerance.
    return c.routine == e.routine && c.form_label == e.form_label && c.label == e.label &&
           (std::isnan(e.value) || c.value == e.value);
}

static std::string show(const AppCall &c)
{
    std::ostringstream os;
    os << c.routine << "(" << c.form_label << ", " << c.label;
    if (c.routine != "event")
        os << ", " << c.value;
    os << ")";
    return os.str();
}

static std::string show(const Expected &e)
{
    std::ostringstream os;
    os << e.routine << "(" << e.form_label << ", " << e.label;
    if (std::string(e.routine) != "event") {
        if (std::isnan(e.value))
            os << ", any";
        else
            os << ", " << e.value;
    }
    os << ")" << (e.optional ? " [optional]" : "");
    return os.str();
}

::testing::AssertionResult calls_match(const std::vector<AppCall> &calls, const std::vector<Expected> &want)
{
    size_t i = 0, j = 0;
    // The match is greedy and never goes back. With one recorded call A, the rows {A optional, A}
    // fail, because the optional row takes the call and the required one is left over; {A, A
    // optional} pass. Put the required row first.
    while (i < calls.size() && j < want.size()) {
        if (row_matches(calls[i], want[j])) {
            i++, j++;
        } else if (want[j].optional) {
            j++;
        } else {
            break;
        }
    }
    // Trailing optional rows are passed over only when the calls are used up; otherwise j stays at
    // the row where the comparison stopped.
    while (j < want.size() && want[j].optional && i == calls.size())
        j++;
    if (i == calls.size() && j == want.size())
        return ::testing::AssertionSuccess();
    std::ostringstream os;
    os << "calls differ at recorded row " << i << ", expected row " << j << ":\n";
    char line[160];
    std::snprintf(line, sizeof line, "   %-36s | %s\n", "expected", "recorded");
    os << line;
    size_t n = calls.size() > want.size() ? calls.size() : want.size();
    // Skipped optional rows make i and j drift apart, so two lines can be marked: a stop at i = 0,
    // j = 1 marks rows 0 and 1.
    for (size_t k = 0; k < n; k++) {
        std::string left = k < want.size() ? show(want[k]) : "";
        std::string right = k < calls.size() ? show(calls[k]) : "";
        std::snprintf(line, sizeof line, "%s %-36s | %s\n", (k == i || k == j) ? ">>" : "  ", left.c_str(),
                      right.c_str());
        os << line;
    }
    return ::testing::AssertionFailure() << os.str();
}

// ---- Input and the pump ----------------------------------------------------------------

int pump(int limit)
{
    int n = 0;
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        // The message that breaks the limit is already off the queue and is not processed, so the
        // return value is then limit + 1. A window that never validates its paint area would end
        // here, since WM_PAINT keeps coming back.
        if (++n > limit) {
            ADD_FAILURE() << "the queue did not become idle within " << limit << " messages (last "
                          << m.message << ")";
            return n;
        }
        PN_process_event(&m);
    }
    return n;
}

void keep_picture(const Capture &c, const std::string &stem, const char *what)
{
    char folder[MAX_PATH] = "";
    bool keep = GetEnvironmentVariableA("FK_GUI_PICTURES", folder, sizeof folder) > 0;
    if (!keep)
        GetTempPathA(sizeof folder, folder);
    char name[MAX_PATH + 128];
    // The process id keeps test programs running side by side from writing the same file.
    std::snprintf(name, sizeof name, "%s\\%s_%lu.png", folder, stem.c_str(), GetCurrentProcessId());
    std::string error;
    EXPECT_TRUE(c.write_png(name, &error)) << error;
    if (keep)
        std::printf("%s: %s\n", what, name);
    else
        DeleteFileA(name);
}

POINT gadget_centre(Form *form, int label)
{
    Gadget *g = fk_find_gadget(form, label);
    POINT p = {0, 0};
    if (g) {
        // The cast drops the fraction: edges 50 and 89 give 69.5, hence 69. A label without a
        // gadget leaves the point at (0, 0).
        p.x = (LONG)((g->x_low + g->x_high) / 2);
        p.y = (LONG)((g->y_low + g->y_high) / 2);
    }
    return p;
}

void click(HWND window, int x, int y)
{
    LPARAM at = MAKELPARAM(x, y);
    PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(window, WM_LBUTTONUP, 0, at);
}

void click_gadget(Form *form, int label)
{
    Gadget *g = fk_find_gadget(form, label);
    POINT p = gadget_centre(form, label);
    if (g && g->window && IsWindow(g->window)) {
        // The centre is in form coordinates, but a mouse message carries those of its own window:
        // 69 becomes 19 for a child whose client area starts at x = 50.
        MapWindowPoints(form->window, g->window, &p, 1);
        click(g->window, p.x, p.y);
    } else {
        click(form->window, p.x, p.y);
    }
}

void key(HWND window, UINT vk)
{
    UINT scan = MapVirtualKeyA(vk, 0);
    PostMessageA(window, WM_KEYDOWN, vk, 1 | (scan << 16));
    // The low word is the repeat count and the scan code starts at bit 16. The two top bits say
    // that the key was down and is now being released.
    PostMessageA(window, WM_KEYUP, vk, 1 | (scan << 16) | 0xC0000000u);
}

void chars(HWND window, const char *text)
{
    // Without the unsigned cast a character such as 0xE9 would be sign-extended in the WPARAM.
    for (const char *p = text; *p; p++)
        PostMessageA(window, WM_CHAR, (unsigned char)*p, 1);
}

void syscommand(HWND window, UINT command)
{
    PostMessageA(window, WM_SYSCOMMAND, command, 0);
}

// Posted keys are handled only when the queue is pumped, so the object must stay alive across the
// pump, not just across the call to key.
ShiftDown::ShiftDown()
{
    GetKeyboardState(saved_);
    BYTE state[256];
    memcpy(state, saved_, sizeof state);
    state[VK_SHIFT] = 0x80;
    state[VK_LSHIFT] = 0x80;
    SetKeyboardState(state);
}

ShiftDown::~ShiftDown()
{
    SetKeyboardState(saved_);
}

static bool guard_fired;

// Runs on the test's own thread when the loop dispatches WM_TIMER, so it can call the library
// directly.
static void CALLBACK guard_timer(HWND, UINT, UINT_PTR, DWORD)
{
    guard_fired = true;
    Form *forms[256];
    int n = 0;
    PN_get_num_forms_menus(&n);
    if (n > 256)
        n = 256;
    PN_get_forms_menus(forms, &n);
    for (int i = 0; i < n; i++)
        PNf_erase(forms[i]);
}

void process_forms_bounded()
{
    guard_fired = false;
    // With no window, Windows picks the timer's id, and KillTimer needs the returned one. The
    // timer repeats every five seconds until killed.
    UINT_PTR guard = SetTimer(nullptr, 0, 5000, guard_timer);
    EXPECT_EQ(PN_SUCCESS, PN_process_forms());
    KillTimer(nullptr, guard);
    EXPECT_FALSE(guard_fired) << "PN_process_forms was still running at its bound";
}

// ---- Stand-in controls -----------------------------------------------------------------------

namespace {

struct StandIn {
    Form *form;
    int label;
};

LRESULT CALLBACK stand_in_proc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    // Null for messages sent during CreateWindowExA, because the pointer is stored only after that
    // returns.
    StandIn *s = reinterpret_cast<StandIn *>(GetWindowLongPtrA(w, 0));
    switch (m) {
    // The window owns its StandIn and frees it here, in the last message it receives.
    case WM_NCDESTROY:
        delete s;
        SetWindowLongPtrA(w, 0, 0);
        break;
    case WM_USER + 101:
        // A posted click can arrive after the form or gadget has gone, so both are looked up
        // afresh rather than kept as pointers.
        if (s && PNf_is_valid(s->form) == PN_SUCCESS) {
            Gadget *g = fk_find_gadget(s->form, s->label);
            if (g)
                fk_notify_final(g, g->value);
        }
        return 0;
    case WM_KEYDOWN:
    case WM_CHAR:
        SendMessageA(GetParent(w), m, wp, lp);
        return 0;
    case WM_LBUTTONDOWN:
        SetFocus(w);
        return 0;
    default:
        break;
    }
    return DefWindowProcA(w, m, wp, lp);
}

const char *stand_in_class()
{
    static bool registered;
    // A class name can be registered only once per process; a failed attempt leaves the flag false
    // and is tried again.
    if (!registered) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = stand_in_proc;
        wc.cbWndExtra = sizeof(void *);
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
        wc.lpszClassName = "FkStandInControl";
        registered = RegisterClassA(&wc) != 0;
    }
    return "FkStandInControl";
}

} // namespace

HWND stand_in_control(Form *form, int label, int x, int y, int w, int h)
{
    Gadget *g = fk_find_gadget(form, label);
    if (!g)
        return nullptr;
    HWND window = CreateWindowExA(0, stand_in_class(), "", WS_CHILD | WS_VISIBLE, x, y, w, h, form->window, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    SetWindowLongPtrA(window, 0, (LONG_PTR) new StandIn{form, label});
    g->window = window;
    // Gadget edges are inclusive: x = 10 with w = 50 gives x_high = 59.
    g->x_low = x, g->y_low = y, g->x_high = x + w - 1, g->y_high = y + h - 1;
    return window;
}

// ---- Fixture --------------------------------------------------------------------------------

void GuiTest::SetUp()
{
    recorder.clear();
    fk_events = FkEventState();
    ASSERT_EQ(PN_SUCCESS, PN_enter());
}

void GuiTest::TearDown()
{
    // Drops the hook first, so that calls made during PN_exit cannot run test code whose locals
    // are gone.
    recorder.clear();
    PN_set_record_notification_routine(nullptr);
    EXPECT_EQ(PN_SUCCESS, PN_exit());
    // Empties the queue before the blocks are counted, so leftover messages do not reach the next
    // test.
    pump();
    EXPECT_EQ(0, live_blocks()) << "blocks left after PN_exit";
}

Form *GuiTest::new_form(int label, int x, int y, int w, int h, int attributes)
{
    Form *f = nullptr;
    EXPECT_EQ(PN_SUCCESS, PNf_new(label, "", nullptr, &f));
    if (!f)
        return nullptr;
    PNf_set_attr(f, attributes);
    EXPECT_EQ(PN_SUCCESS, PNf_set_location(f, x, y));
    EXPECT_EQ(PN_SUCCESS, PNf_set_size(f, w, h));
    PNf_set_orig_size(f, w, h);
    // Attached last, so these routines record nothing from the set-up calls above.
    recorder.attach(f);
    return f;
}

// A failed ASSERT returns from this method only; the calling test carries on.
void GuiTest::add(Form *form, int type, int label, double xl, double yl, double xh, double yh)
{
    ASSERT_EQ(PN_SUCCESS, PNg_new(form, type, label)) << "type " << type << " label " << label;
    Gadget *g = fk_find_gadget(form, label);
    ASSERT_NE(nullptr, g);
    g->x_low = xl, g->y_low = yl, g->x_high = xh, g->y_high = yh;
}

RECT client_on_screen(HWND window)
{
    RECT r;
    GetClientRect(window, &r);
    // A RECT is laid out as two POINTs, so both corners are mapped in one call.
    MapWindowPoints(window, HWND_DESKTOP, (POINT *)&r, 2);
    return r;
}
