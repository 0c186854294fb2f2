/*
 * mcf_window.cpp - the multi-column field's window (class PnOrMCFClass):
 * the parent of its column windows, painted in the form's background.
 */
#include <string.h>

#include "fld_multicol.h"

static Gadget *mcfw_gadget_of(HWND window)
{
    return (Gadget *)GetWindowLongPtrA(window, GWLP_USERDATA);
}

/* The background between and beside the columns; the columns, children
   without clipping, are painted again after it. */
static void mcfw_paint(HWND window, Gadget *g)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    if (g && g->form) {
        HBRUSH brush = CreateSolidBrush(fk_translate_color(g->form->background_colour));
        FillRect(dc, &ps.rcPaint, brush);
        DeleteObject(brush);
    }
    EndPaint(window, &ps);
    if (!g)
        return;
    MultiColExt *m = mcf(g);
    for (int i = 0; i < m->column_count; i++) {
        Gadget *c = fld_column(g, i);
        if (c && c->displayed_now && c->window && IsWindow(c->window))
            InvalidateRect(c->window, NULL, FALSE);
    }
}

static LRESULT CALLBACK mcfw_proc(HWND window, UINT message, WPARAM wp, LPARAM lp)
{
    switch (message) {
    case WM_CREATE: SetWindowLongPtrA(window, GWLP_USERDATA, 0); return 0;
    case WM_USER: SetWindowLongPtrA(window, GWLP_USERDATA, lp); return 0;
    case WM_PAINT: mcfw_paint(window, mcfw_gadget_of(window)); return 0;
    case WM_ERASEBKGND: return 1; /* the paint fills everything */
    default: return DefWindowProcA(window, message, wp, lp);
    }
}

int mcf_register_class(HINSTANCE module, HBRUSH background)
{
    WNDCLASSA wc;
    memset(&wc, 0, sizeof wc);
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = mcfw_proc;
    wc.hInstance = module;
    wc.hCursor = LoadCursorA(NULL, (LPCSTR)IDC_ARROW);
    wc.hbrBackground = background;
    wc.lpszClassName = MCF_CLASS_NAME;
    return RegisterClassA(&wc) ? 0 : 1;
}

int mcf_make_window(Gadget *g)
{
    if (g->window && IsWindow(g->window))
        return PN_SUCCESS;
    Form *form = g->form;
    if (!form || !form->window || !IsWindow(form->window))
        return PN_SUCCESS; /* made when the form gets its window */
    int w = fk_clamp_int(fld_w(g)) - MCF_ROW_SELECT_WIDTH + 1, h = fk_clamp_int(fld_h(g)) + 1;
    FkGadgetRef ref = fk_gadget_ref(g);
    HWND window = CreateWindowExA(0, MCF_CLASS_NAME, "Mcf Control", WS_CHILD,
                                  fk_clamp_int(g->x_low) + MCF_ROW_SELECT_WIDTH, fk_clamp_int(g->y_low),
                                  w > 1 ? w : 1, h > 1 ? h : 1, form->window, (HMENU)(intptr_t)g->label,
                                  fk_module(), NULL);
    if (!window)
        return PN_WINDOW_CREATE_FAILED;
    if (!(g = fk_gadget_again(&ref))) {
        DestroyWindow(window);
        return PN_SUCCESS;
    }
    g->window = window;
    SendMessageA(window, WM_USER, 0, (LPARAM)g);
    /* Columns made before the window move into it, with their own
       horizontal scroll bars. */
    MultiColExt *m = mcf(g);
    for (int i = 0; i < m->column_count; i++) {
        Gadget *c = fld_column(g, i);
        if (!c)
            continue;
        if (c->window && IsWindow(c->window))
            SetParent(c->window, window);
        Gadget *bar = fld(c)->hscroll;
        if (bar && bar->window && IsWindow(bar->window))
            SetParent(bar->window, window);
    }
    return PN_SUCCESS;
}
