// formbench: what a form of buttons and static texts costs against the
// system's dialog manager building the same controls.
//
// For N = 10, 100 and 1000 controls (half push buttons, half static texts,
// in a grid) it times, in the same process:
//  - formkit2: PNf_new of a form file holding them (written beforehand with
//    the library's own writer), PNf_display, and the messages up to the
//    first complete paint (the queue idle, every window painted);
//  - the dialog manager: CreateDialogIndirectParamA of an in-memory template
//    with the same controls (BUTTON and STATIC, the same rectangles), shown,
//    and the messages up to its first complete paint.
// Each is run several times (a first run of each warms up and is not
// counted); the median, the fastest and the slowest are printed, and the
// ratio of the medians (formkit2 / dialog), and how much of the form's time
// PNf_new alone takes.  Run it under Wine:
//   build/win32/wine-run build/win32/bench/formbench.exe [runs]
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "formkit2.h"

namespace {

const int kCellW = 40, kCellH = 18, kColumns = 25;

struct Cell {
    int x, y, w, h;
    bool button;
    std::string text;
};

std::vector<Cell> grid(int n)
{
    std::vector<Cell> cells;
    for (int i = 0; i < n; i++) {
        Cell c;
        c.x = 4 + (i % kColumns) * kCellW;
        c.y = 4 + (i / kColumns) * kCellH;
        c.w = kCellW - 4;
        c.h = kCellH - 2;
        c.button = i % 2 == 0;
        c.text = (c.button ? "B" : "T") + std::to_string(i);
        cells.push_back(c);
    }
    return cells;
}

void size_of(int n, int *w, int *h)
{
    int rows = (n + kColumns - 1) / kColumns;
    *w = 8 + (n < kColumns ? n : kColumns) * kCellW;
    *h = 8 + rows * kCellH;
}

// Hands every queued message on until none is left: the windows have all
// painted.
void drain(bool library)
{
    MSG m;
    for (int spins = 0; spins < 3; spins++) {
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            spins = 0;
            if (library) {
                PN_process_event(&m);
            } else {
                TranslateMessage(&m);
                DispatchMessageA(&m);
            }
        }
    }
    GdiFlush();
}

double seconds_since(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// ---- formkit2 ------------------------------------------------------------------

bool write_form_file(int n, const std::string &path)
{
    Form *f = nullptr;
    if (PNf_new(1, "", nullptr, &f) != PN_SUCCESS)
        return false;
    int w, h;
    size_of(n, &w, &h);
    PNf_set_location(f, 10, 10);
    PNf_set_size(f, w, h);
    PNf_set_orig_size(f, w, h);
    int label = 11;
    for (const Cell &c : grid(n)) {
        PNg_new(f, c.button ? PN_BUTTON : PN_TEXT, label);
        PNg_set_location(f, label, c.x, c.y);
        PNg_set_size(f, label, c.w, c.h);
        if (c.button)
            PNg_set_attr(f, label, PN_TEXT_GADGET);
        PNg_set_font(f, label, "mono821b", 8);
        PNg_set_text(f, label, c.text.c_str());
        label++;
    }
    int status = PNf_save(f, path.c_str());
    PNf_delete(f);
    return status == PN_SUCCESS;
}

double run_form(const std::string &path, double *load)
{
    auto t0 = std::chrono::steady_clock::now();
    Form *f = nullptr;
    if (PNf_new(1, path.c_str(), nullptr, &f) != PN_SUCCESS) {
        std::fprintf(stderr, "the form file %s could not be loaded\n", path.c_str());
        std::exit(1);
    }
    *load = seconds_since(t0);
    PNf_display(f);
    drain(true);
    double t = seconds_since(t0);
    PNf_delete(f);
    drain(true);
    return t;
}

// ---- The dialog manager ----------------------------------------------------------

// An in-memory DLGTEMPLATE with its items, WORD-aligned as the system wants.
class Template {
public:
    void word(WORD w) { words_.push_back(w); }
    void dword(DWORD d)
    {
        word(LOWORD(d));
        word(HIWORD(d));
    }
    void text(const std::string &s)
    {
        for (char ch : s)
            word((WORD)(unsigned char)ch);
        word(0);
    }
    void align_dword()
    {
        if (words_.size() % 2)
            word(0);
    }
    const WORD *data() const { return words_.data(); }

private:
    std::vector<WORD> words_;
};

// Dialog units that come to the given pixels for this dialog's font.
struct Units {
    int bx, by;
    int x(int px) const { return MulDiv(px, 4, bx); }
    int y(int py) const { return MulDiv(py, 8, by); }
};

Template dialog_template(int n, const Units &u)
{
    Template t;
    int w, h;
    size_of(n, &w, &h);
    t.dword(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT);
    t.dword(0);
    t.word((WORD)n);
    t.word((WORD)u.x(10));
    t.word((WORD)u.y(10));
    t.word((WORD)u.x(w));
    t.word((WORD)u.y(h));
    t.word(0);           // no menu
    t.word(0);           // the dialog class
    t.text("Dialog");
    t.word(8);
    t.text("Courier New");
    int id = 11;
    for (const Cell &c : grid(n)) {
        t.align_dword();
        t.dword(WS_CHILD | WS_VISIBLE | (c.button ? (DWORD)BS_PUSHBUTTON : (DWORD)SS_CENTER));
        t.dword(0);
        t.word((WORD)u.x(c.x));
        t.word((WORD)u.y(c.y));
        t.word((WORD)u.x(c.w));
        t.word((WORD)u.y(c.h));
        t.word((WORD)id++);
        t.word(0xFFFF);
        t.word(c.button ? 0x0080 : 0x0082);
        t.text(c.text);
        t.word(0);       // no creation data
    }
    return t;
}

INT_PTR CALLBACK dialog_proc(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

double run_dialog(const Template &t)
{
    auto t0 = std::chrono::steady_clock::now();
    HWND d = CreateDialogIndirectParamA(GetModuleHandleA(nullptr), (LPCDLGTEMPLATEA)t.data(), nullptr, dialog_proc,
                                        0);
    if (!d) {
        std::fprintf(stderr, "CreateDialogIndirectParamA failed (%lu)\n", GetLastError());
        std::exit(1);
    }
    ShowWindow(d, SW_SHOW);
    UpdateWindow(d);
    drain(false);
    double took = seconds_since(t0);
    DestroyWindow(d);
    drain(false);
    return took;
}

Units dialog_units()
{
    // The base units of an 8-point Courier New dialog, found from a small one.
    Template probe = dialog_template(0, Units{4, 8});
    HWND d = CreateDialogIndirectParamA(GetModuleHandleA(nullptr), (LPCDLGTEMPLATEA)probe.data(), nullptr,
                                        dialog_proc, 0);
    RECT r = {0, 0, 4, 8};
    if (d) {
        MapDialogRect(d, &r);
        DestroyWindow(d);
    }
    return Units{r.right > 0 ? (int)r.right : 4, r.bottom > 0 ? (int)r.bottom : 8};
}

struct Figures {
    double median, fastest, slowest;
};

Figures figures(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.front(), v.back()};
}

} // namespace

int main(int argc, char **argv)
{
    int runs = argc > 1 ? std::atoi(argv[1]) : 7;
    if (runs < 1)
        runs = 1;
    if (PN_enter() != PN_SUCCESS) {
        std::fprintf(stderr, "PN_enter failed\n");
        return 1;
    }
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    Units units = dialog_units();
    std::printf("formbench: load, display and first complete paint; %d runs each (after one warm-up),\n"
                "median [fastest .. slowest] in milliseconds\n\n",
                runs);
    std::printf("%6s  %-26s  %-26s  %5s  %s\n", "N", "formkit2 form file", "dialog manager", "ratio",
                "of which PNf_new");
    for (int n : {10, 100, 1000}) {
        std::string path = std::string(temp) + "formbench_" + std::to_string(GetCurrentProcessId()) + "_" +
                           std::to_string(n) + ".frm";
        if (!write_form_file(n, path)) {
            std::fprintf(stderr, "the form file for N = %d could not be written\n", n);
            return 1;
        }
        Template t = dialog_template(n, units);
        double load;
        run_form(path, &load);
        run_dialog(t);
        std::vector<double> ours, theirs, loads;
        // Interleaved, so that a slow moment of the machine hits both.
        for (int i = 0; i < runs; i++) {
            ours.push_back(run_form(path, &load));
            loads.push_back(load);
            theirs.push_back(run_dialog(t));
        }
        DeleteFileA(path.c_str());
        Figures a = figures(ours), b = figures(theirs);
        char left[64], right[64];
        std::snprintf(left, sizeof left, "%8.2f [%7.2f .. %7.2f]", a.median * 1e3, a.fastest * 1e3, a.slowest * 1e3);
        std::snprintf(right, sizeof right, "%8.2f [%7.2f .. %7.2f]", b.median * 1e3, b.fastest * 1e3,
                      b.slowest * 1e3);
        std::printf("%6d  %-26s  %-26s  %5.2f  %8.2f\n", n, left, right, a.median / b.median,
                    figures(loads).median * 1e3);
    }
    PN_exit();
    return 0;
}
