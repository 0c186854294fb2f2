// field_bench - fills a field row by row through PNfld_set_text and reads
// the rows back with PNfld_get_text, against the system list box filled
// with LB_ADDSTRING and read with LB_GETTEXT, with the same texts in the
// same run.  Prints the figures; not a test.
//   field_bench [rows]        (default 100000, then 1000000 for growth)
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "formkit2.h"

// The tick count is scaled to milliseconds, so only the difference of two calls means anything: at
// 10,000,000 ticks a second, 25,000 ticks apart is 2.5 ms.
static double now_ms()
{
    // Zero marks a frequency not yet asked for. It is fixed while the system runs, so one query
    // serves every later call.
    static LARGE_INTEGER freq;
    if (!freq.QuadPart)
        QueryPerformanceFrequency(&freq);
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return (double)t.QuadPart * 1000.0 / (double)freq.QuadPart;
}

static std::vector<std::string> texts(int n)
{
    std::vector<std::string> t;
    t.reserve((size_t)n);
    // The longest text an int row number can give is 46 characters, so it fits here and in the
    // 128-byte buffers that read it back.
    char buf[64];
    for (int i = 0; i < n; i++) {
        snprintf(buf, sizeof buf, "row %d of the benchmark, item %x", i, i * 7919);
        t.push_back(buf);
    }
    return t;
}

// Milliseconds for each phase. A run starts both at -1, and a phase that was not completed keeps
// that value.
struct Figures {
    double fill, read;
};

static Figures field_run(const std::vector<std::string> &t)
{
    Form *form = nullptr;
    Figures fig = {-1, -1};
    // The gadget is asked for only once the form exists, as it is created inside it.
    if (PNf_new(1, "", nullptr, &form) != PN_SUCCESS || PNg_new(form, PN_FIELD, 20) != PN_SUCCESS)
        return fig;
    PNg_set_size(form, 20, 300, 200);
    PNfld_set_attr(form, 20, 0, PN_FA_VSCROLL | PN_FA_HSCROLL);
    PNg_activate(form, 20);
    int n = (int)t.size();
    double start = now_ms();
    for (int i = 0; i < n; i++)
        if (PNfld_set_text(form, 20, i, 0, t[(size_t)i].c_str(), 0) != PN_SUCCESS) {
            fprintf(stderr, "PNfld_set_text failed at row %d\n", i);
            return fig;
        }
    fig.fill = now_ms() - start;
    char buf[128];
    int sel, vis;
    // The comparison lies inside the timed loop here and in listbox_run, so both sides carry its
    // cost.
    start = now_ms();
    for (int i = 0; i < n; i++) {
        PNfld_get_text(form, 20, i, 0, sizeof buf, buf, &sel, &vis);
        if (strcmp(buf, t[(size_t)i].c_str()) != 0) {
            fprintf(stderr, "row %d read back wrong\n", i);
            return fig;
        }
    }
    // The clock is read before the form is deleted, so tearing it down is not counted.
    fig.read = now_ms() - start;
    PNf_delete(form);
    return fig;
}

static Figures listbox_run(const std::vector<std::string> &t)
{
    Figures fig = {-1, -1};
    // Without WS_VISIBLE the box never paints. Without LBS_SORT it keeps the order of insertion,
    // so item i is text i, which the read loop relies on.
    HWND box = CreateWindowExA(0, "LISTBOX", "", WS_POPUP | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT, 0, 0, 300, 200,
                               NULL, NULL, GetModuleHandleA(NULL), NULL);
    if (!box)
        return fig;
    int n = (int)t.size();
    double start = now_ms();
    for (int i = 0; i < n; i++)
        if (SendMessageA(box, LB_ADDSTRING, 0, (LPARAM)t[(size_t)i].c_str()) < 0) {
            fprintf(stderr, "LB_ADDSTRING failed at item %d\n", i);
            return fig;
        }
    fig.fill = now_ms() - start;
    char buf[128];
    start = now_ms();
    for (int i = 0; i < n; i++) {
        // LB_GETTEXT takes no buffer size, so buf has to be large enough for the longest text.
        SendMessageA(box, LB_GETTEXT, (WPARAM)i, (LPARAM)buf);
        if (strcmp(buf, t[(size_t)i].c_str()) != 0) {
            fprintf(stderr, "item %d read back wrong\n", i);
            return fig;
        }
    }
    fig.read = now_ms() - start;
    DestroyWindow(box);
    return fig;
}

int main(int argc, char **argv)
{
    // atoi gives 0 for an argument that is no number, which then falls back to the default.
    int rows = argc > 1 ? atoi(argv[1]) : 100000;
    if (rows <= 0)
        rows = 100000;
    if (PN_enter() != PN_SUCCESS) {
        fprintf(stderr, "PN_enter failed\n");
        return 1;
    }
    std::vector<std::string> t = texts(rows);
    Figures f = field_run(t);
    Figures l = listbox_run(t);
    printf("%d rows            field (ms)   list box (ms)   ratio field/list box\n", rows);
    // A ratio above 1 means that the field took longer than the list box.
    printf("fill (set text)   %10.1f   %13.1f   %8.2f\n", f.fill, l.fill, f.fill / l.fill);
    printf("read (get text)   %10.1f   %13.1f   %8.2f\n", f.read, l.read, f.read / l.read);
    printf("both              %10.1f   %13.1f   %8.2f\n", f.fill + f.read, l.fill + l.read,
           (f.fill + f.read) / (l.fill + l.read));
    if (argc <= 1) {
        // Growth: ten times the rows should take about ten times as long.
        std::vector<std::string> big = texts(rows * 10);
        Figures g = field_run(big);
        printf("%d rows: field fill %.1f ms (%.2f x the time for %d rows), read %.1f ms (%.2f x)\n", rows * 10, g.fill,
               g.fill / f.fill, rows, g.read, g.read / f.read);
        // Milliseconds times 1000 over the rows: 250 ms for 100000 rows is 2.5 us a row.
        printf("per row: %.3f us at %d rows, %.3f us at %d rows\n", f.fill * 1000 / rows, rows,
               g.fill * 1000 / (rows * 10.0), rows * 10);
    }
    PN_exit();
    return 0;
}
