// mcf_bench - a multi-column field of 10 columns filled cell by cell
// through PNfld_set_text and scrolled from top to bottom a page at a time,
// painting each page, against the system list view (LVS_REPORT, filled with
// LVM_INSERTITEM and LVM_SETITEMTEXT, scrolled with WM_VSCROLL SB_PAGEDOWN)
// with the same cells in the same run.  Both are filled before they are
// shown (a shown control paints at every cell); the scroll paints every
// page.  Prints the figures; not a test.
//   mcf_bench [rows]        (default 100000)
#include <windows.h>
#include <commctrl.h>

#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "formkit2.h"

// Also the stride of the flat cell vector, so the runs index it with the same value that cells()
// filled it with.
static const int COLUMNS = 10;
// The step of the scroll in table_run. The list view moves by its own page instead, so the two
// page counts can differ.
static const int PAGE_ROWS = 20;
static const int TABLE = 20;

static double now_ms()
{
    static LARGE_INTEGER freq;
    if (!freq.QuadPart)
        QueryPerformanceFrequency(&freq);
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return (double)t.QuadPart * 1000.0 / (double)freq.QuadPart;
}

// Returns as soon as the queue is empty, where GetMessage would wait. Called before a clock
// starts, it keeps leftover messages out of the timed part.
static void drain()
{
    MSG m;
    while (PeekMessageA(&m, NULL, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

// The cells, row by row.
static std::vector<std::string> cells(int rows)
{
    std::vector<std::string> t;
    // Cell (r, c) sits at r * COLUMNS + c: row 3, column 4 is element 34 and reads "3.4".
    t.reserve((size_t)rows * COLUMNS);
    char buf[32];
    for (int r = 0; r < rows; r++)
        for (int c = 0; c < COLUMNS; c++) {
            snprintf(buf, sizeof buf, "%d.%d", r, c);
            t.push_back(buf);
        }
    return t;
}

// Times are in milliseconds and start at -1. Once fill is set a run goes on to its end, so fill
// alone tells whether it succeeded.
struct Figures {
    double fill, scroll;
    int pages;
};

static Figures table_run(const std::vector<std::string> &t, int rows)
{
    Figures fig = {-1, -1, 0};
    Form *form = nullptr;
    if (PNf_new(1, "", nullptr, &form) != PN_SUCCESS || PNf_set_size(form, 800, 500) != PN_SUCCESS ||
        PNg_new(form, PN_MULTI_COL, TABLE) != PN_SUCCESS)
        return fig;
    PNg_set_location(form, TABLE, 10, 10);
    PNg_set_size(form, TABLE, 700, 400);
    PNg_set_off_color(form, TABLE, PN_BLACK);
    PNmcf_set_attr(form, TABLE, 0x01 | 0x02 | 0x04 | 0x08);
    PNmcf_set_num_cols(form, TABLE, COLUMNS);
    for (int c = 0; c < COLUMNS; c++)
        PNfld_set_num_vis_chars(form, TABLE, c, 9);
    PNfld_set_num_vis_rows(form, TABLE, PAGE_ROWS);
    PNmcf_set_num_vis_cols(form, TABLE, COLUMNS);
    double start = now_ms();
    for (int r = 0; r < rows; r++)
        for (int c = 0; c < COLUMNS; c++)
            if (PNfld_set_text(form, TABLE, r, c, t[(size_t)r * COLUMNS + c].c_str(), 0) != PN_SUCCESS) {
                fprintf(stderr, "PNfld_set_text failed at row %d column %d\n", r, c);
                return fig;
            }
    fig.fill = now_ms() - start;
    // The first display and its messages are dealt with before the scroll clock starts.
    PNf_display(form);
    drain();
    void *window = nullptr;
    PNf_get_window(form, &window);
    start = now_ms();
    // Only whole pages are visited: 100000 rows give 5000 pages, with tops 0 to 99980, while 50
    // rows give two and leave the last ten out.
    for (int top = 0; top + PAGE_ROWS <= rows; top += PAGE_ROWS) {
        PNfld_set_active_row(form, TABLE, top, 0);
        // RDW_UPDATENOW paints before the call returns. Left to the queue, the paints of several
        // pages could merge into one. Nothing is invalidated here, so only what the move itself
        // marked is painted.
        RedrawWindow((HWND)window, NULL, NULL, RDW_UPDATENOW | RDW_ALLCHILDREN);
        fig.pages++;
    }
    fig.scroll = now_ms() - start;
    PNf_delete(form);
    return fig;
}

static Figures list_view_run(const std::vector<std::string> &t, int rows)
{
    Figures fig = {-1, -1, 0};
    // The list view class has to be registered before CreateWindowExA can find it.
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&icc);
    HWND lv = CreateWindowExA(0, WC_LISTVIEWA, "", WS_POPUP | LVS_REPORT, 0, 0, 700, 400, NULL, NULL,
                              GetModuleHandleA(NULL), NULL);
    if (!lv)
        return fig;
    char name[16];
    for (int c = 0; c < COLUMNS; c++) {
        LVCOLUMNA col = {};
        col.mask = LVCF_TEXT | LVCF_WIDTH;
        // Ten columns of 66 pixels make 660, which fits the 700 pixel width, so all columns are in
        // view.
        col.cx = 66;
        snprintf(name, sizeof name, "c%d", c);
        col.pszText = name;
        SendMessageA(lv, LVM_INSERTCOLUMNA, (WPARAM)c, (LPARAM)&col);
    }
    drain();
    double start = now_ms();
    for (int r = 0; r < rows; r++) {
        LVITEMA item = {};
        item.mask = LVIF_TEXT;
        // An index equal to the current item count appends, which keeps item r equal to row r.
        item.iItem = r;
        item.pszText = (char *)t[(size_t)r * COLUMNS].c_str();
        if (SendMessageA(lv, LVM_INSERTITEMA, 0, (LPARAM)&item) < 0) {
            fprintf(stderr, "LVM_INSERTITEM failed at row %d\n", r);
            return fig;
        }
        // Column 0 was the text of the inserted item. The others are subitems, which can be set
        // only once the item exists.
        for (int c = 1; c < COLUMNS; c++) {
            LVITEMA sub = {};
            sub.iSubItem = c;
            sub.pszText = (char *)t[(size_t)r * COLUMNS + c].c_str();
            SendMessageA(lv, LVM_SETITEMTEXTA, (WPARAM)r, (LPARAM)&sub);
        }
    }
    fig.fill = now_ms() - start;
    ShowWindow(lv, SW_SHOWNA);
    UpdateWindow(lv);
    drain();
    start = now_ms();
    // No top index is -1, so at least one page is counted. The loop ends when a page down no
    // longer moves the top: tops of 0, 20, 30, 30 count three pages, the third of which moved
    // nothing.
    int last = -1;
    for (;;) {
        int top = (int)SendMessageA(lv, LVM_GETTOPINDEX, 0, 0);
        if (top == last)
            break;
        last = top;
        SendMessageA(lv, WM_VSCROLL, SB_PAGEDOWN, 0);
        // UpdateWindow paints at once if anything is invalid, so each page's painting falls inside
        // the timed loop.
        UpdateWindow(lv);
        fig.pages++;
    }
    fig.scroll = now_ms() - start;
    DestroyWindow(lv);
    return fig;
}

int main(int argc, char **argv)
{
    int rows = argc > 1 ? atoi(argv[1]) : 100000;
    if (rows <= 0)
        rows = 100000;
    if (PN_enter() != PN_SUCCESS) {
        fprintf(stderr, "PN_enter failed\n");
        return 1;
    }
    std::vector<std::string> t = cells(rows);
    Figures m = table_run(t, rows);
    Figures l = list_view_run(t, rows);
    PN_exit();
    if (m.fill < 0 || l.fill < 0)
        return 1;
    // Fewer rows than PAGE_ROWS give the table no page at all, hence the guard against dividing by
    // zero. The page average is the fairer figure when the page counts differ.
    double mp = m.pages ? m.scroll / m.pages : 0, lp = l.pages ? l.scroll / l.pages : 0;
    printf("%d columns x %d rows      multi-column field   list view   ratio\n", COLUMNS, rows);
    printf("fill (ms)                  %12.1f   %9.1f   %5.2f\n", m.fill, l.fill, m.fill / l.fill);
    printf("scroll, all pages (ms)     %12.1f   %9.1f   %5.2f\n", m.scroll, l.scroll, m.scroll / l.scroll);
    printf("pages                      %12d   %9d\n", m.pages, l.pages);
    printf("page repaint (ms)          %12.3f   %9.3f   %5.2f\n", mp, lp, lp > 0 ? mp / lp : 0);
    return 0;
}
