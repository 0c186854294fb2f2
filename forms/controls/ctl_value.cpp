/*
 * ctl_value.cpp - the value arithmetic, reporting, painting and window
 * helpers that sliders, dials, gauges, scroll bars and spins share.
 */
#include "ctl_value.h"
#include "ctl_press.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

// Carries a value control from an input message to the application's routines and back to the
// screen. The input helpers record the event and tell whether it moves or ends a change; the
// reporting helpers then run routines that may delete the gadget, so they look it up again through
// a reference taken before the call. Callers must go on with the returned pointer and stop at
// NULL. Painting goes into a memory context between val_paint_begin and val_paint_end, which have
// to be paired.
void fld_bar_moved(Gadget *owner, Gadget *bar, double value);

/* Fields scroll by their own bars. */
ValOwnerHook val_owner_hook = {fld_bar_moved};

/* ---- Arithmetic ---------------------------------------------------------- */

void val_limits(double low, double high, double *lo, double *hi)
{
    *lo = isfinite(low) ? low : 0.0;
    *hi = isfinite(high) && high >= *lo ? high : *lo;
}

double val_clamp(double v, double lo, double hi)
{
    // NaN needs its own test: it compares false with both limits and would otherwise be returned
    // as it is.
    if (isnan(v) || v < lo)
        return lo;
    return v > hi ? hi : v;
}

double val_step(double increment)
{
    return isfinite(increment) && increment > 1e-6 ? increment : 1.0;
}

// Counts whole steps from lo and rounds the rest. With lo 0, hi 11 and step 4, 5 is 1.25 steps and
// gives 4, 6 is 1.5 steps and gives 8, and 10.5 is 2.625 steps, which rounds to 12 and is cut to
// 11. The step must not be zero; val_step supplies one that is usable.
double val_snap(double v, double lo, double hi, double step)
{
    // Values at or beyond a limit come back unchanged, so hi can be reached even when it is no
    // whole number of steps from lo. The negated test sends NaN back here too.
    if (!(v > lo && v < hi))
        return v;
    double k = (v - lo) / step;
    double n = trunc(k);
    if (k - n >= 0.5)
        n += 1;
    double s = lo + n * step;
    return s > hi ? hi : s;
}

double val_fraction(double v, double lo, double hi)
{
    // Guards the division below against an empty range; written negated so that a NaN limit is
    // caught as well.
    if (!(hi > lo))
        return 1.0;
    double t = (v - lo) / (hi - lo);
    if (isnan(t) || t < 0)
        return 0.0;
    return t > 1 ? 1.0 : t;
}

// The limits are tested before the cast, because converting a double outside the int range is
// undefined in C++.
int val_int(double v)
{
    if (isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return 2147483647;
    if (v <= -2147483648.0)
        return -2147483647 - 1;
    return (int)v;
}

// A length of 200 with t 0.25 gives 50; t 1.5 gives 300, which is cut to 200, and a negative t
// gives 0.
int val_position(double length, double t)
{
    if (!(length > 0))
        return 0;
    int p = val_int(length * t);
    int most = val_int(length);
    return p < 0 ? 0 : p > most ? most : p;
}

ValueExt *val_ext(Gadget *g)
{
    switch (g->type) {
    case PN_SLIDER: return &fk_ext<SliderExt>(g)->v;
    case PN_DIAL: return &fk_ext<DialExt>(g)->v;
    case PN_GAUGE: return &fk_ext<GaugeExt>(g)->v;
    case PN_SCROLL: return &fk_ext<ScrollExt>(g)->v;
    case PN_SPIN: return &fk_ext<SpinExt>(g)->v;
    default: return NULL;
    }
}

/* ---- Reporting ----------------------------------------------------------- */

Gadget *val_owner_of(Gadget *g)
{
    // Only a companion, marked by its negative label, keeps a Gadget in the user pointer. For any
    // other control the pointer must not be read as an owner.
    if (g->label >= 0 || (g->type != PN_SCROLL && g->type != PN_SPIN))
        return NULL;
    return (Gadget *)g->user_pointer;
}

void val_record_event(Gadget *g, UINT message, int key, int kind)
{
    int32_t label = g->label;
    Gadget *owner = val_owner_of(g);
    if (owner) {
        label = owner->label;
        /* A column reports as its multi-column field. */
        if (owner->group && owner->group->type == PN_MULTI_COL)
            label = owner->group->label;
    }
    fk_events.last.message = message;
    fk_events.last.key = key;
    fk_events.last.form = g->form;
    fk_events.last.label = label;
    fk_events.last.kind = kind;
}

Gadget *val_pass_on(Gadget *g)
{
    FkGadgetRef ref = fk_gadget_ref(g);
    fk_pass_data_on(g);
    return fk_gadget_again(&ref);
}

Gadget *val_continuous(Gadget *g)
{
    ValueExt *ve = val_ext(g);
    if (ve && ve->continuous_routine) {
        FkGadgetRef ref = fk_gadget_ref(g);
        ve->continuous_routine(g->form->label, g->label, g->value, g->form);
        g = fk_gadget_again(&ref);
    }
    return g;
}

Gadget *val_moved(Gadget *g)
{
    // Data is passed on only when the gadget outlived the continuous routine.
    if (!(g = val_continuous(g)))
        return NULL;
    return val_pass_on(g);
}

Gadget *val_initial(Gadget *g)
{
    Form *f = g->form;
    if (f->initial_notification_routine) {
        FkGadgetRef ref = fk_gadget_ref(g);
        // Set just before the call so that the routine can tell an initial notification from a
        // user's; val_final sets it back to 0.
        fk_last_notification_type = 1;
        f->initial_notification_routine(f->label, g->label, g->value, f);
        g = fk_gadget_again(&ref);
    }
    return g;
}

/* A control window gaining the focus: the record routine, then the initial
   notification routine.  Returns g again or NULL. */
static Gadget *val_focus_gained(Gadget *g)
{
    if (fk_lib.record_routine) {
        FkGadgetRef ref = fk_gadget_ref(g);
        fk_lib.record_routine(g->form->label, g->label, g->value, g->form);
        if (!(g = fk_gadget_again(&ref)))
            return NULL;
    }
    return val_initial(g);
}

Gadget *val_tell_owner(Gadget *g)
{
    Gadget *owner = val_owner_of(g);
    if (owner && val_owner_hook.moved) {
        FkGadgetRef ref = fk_gadget_ref(g);
        val_owner_hook.moved(owner, g, g->value);
        g = fk_gadget_again(&ref);
    }
    return g;
}

Gadget *val_final(Gadget *g, int obey_no_notify)
{
    FkGadgetRef ref = fk_gadget_ref(g);
    Form *form = g->form;
    int32_t label = g->label;
    fk_last_notification_type = 0;
    if (fk_lib.record_routine) {
        fk_lib.record_routine(form->label, label, g->value, form);
        // The check stands between the two routines because the form, the attributes and the value
        // are read again below, and the first routine may have freed them.
        if (!(g = fk_gadget_again(&ref)))
            return NULL;
    }
    if (form->notification_routine && !(obey_no_notify && (g->attributes & PN_NO_NOTIFY))) {
        form->notification_routine(form->label, label, g->value, form);
        g = fk_gadget_again(&ref);
    }
    return g;
}

/* ---- Windows --------------------------------------------------------------- */

Gadget *val_gadget_of(HWND window)
{
    return (Gadget *)GetWindowLongPtrA(window, GWLP_USERDATA);
}

int val_has_window(Gadget *g)
{
    return g->window && IsWindow(g->window);
}

int val_attach(HWND w, UINT m, LPARAM lp, UINT attach)
{
    if (m == WM_CREATE)
        SetWindowLongPtrA(w, GWLP_USERDATA, 0);
    else if (m == attach)
        SetWindowLongPtrA(w, GWLP_USERDATA, lp);
    else
        return 0;
    return 1;
}

LRESULT val_default(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    fk_events.handled = 0;
    return DefWindowProcA(w, m, wp, lp);
}

void val_forward(HWND to, UINT m, WPARAM wp, LPARAM lp)
{
    fk_events.handled = 0;
    SendMessageA(to, m, wp, lp);
}

void val_redraw(HWND w, BOOL erase)
{
    InvalidateRect(w, NULL, erase);
    UpdateWindow(w);
}

void val_record_press(HWND w, Gadget *g, UINT m)
{
    fk_events.pressed_window = w;
    val_record_event(g, m, 0, 3);
}

int val_dragging(HWND w, Gadget *g, WPARAM wp)
{
    // The capture test leaves out a button that was pressed elsewhere and dragged over this
    // window.
    return (wp & MK_LBUTTON) && !(g->attributes & PN_NOT_ENABLED) && GetCapture() == w;
}

int val_release(HWND w, Gadget *g, UINT m)
{
    val_record_event(g, m, 0, 3);
    if ((g->attributes & PN_NOT_ENABLED) || GetCapture() != w)
        return 0;
    ReleaseCapture();
    return 1;
}

static int val_arrow(WPARAM key)
{
    if (key == VK_LEFT || key == VK_UP)
        return -1;
    return key == VK_RIGHT || key == VK_DOWN ? 1 : 0;
}

int val_key_down(HWND w, Gadget *g, UINT m, WPARAM wp, LPARAM lp)
{
    // Recorded before the key is judged, so keys that go on to the parent also leave an event with
    // this control's label.
    val_record_event(g, m, (int)wp, 1);
    int sign = val_arrow(wp);
    if (!sign)
        val_forward(GetParent(w), m, wp, lp);
    return sign;
}

void val_key_up(HWND w, Gadget *g, UINT m, WPARAM wp, LPARAM lp)
{
    if (val_arrow(wp))
        val_final(g, 0);
    else
        val_forward(GetParent(w), m, wp, lp);
}

void val_focus_changed(HWND w, Gadget *g, UINT m)
{
    // Gaining the focus runs application routines, and the window may have gone with the gadget;
    // losing it runs none and goes straight to the redraw.
    if (m == WM_SETFOCUS && !val_focus_gained(g))
        return;
    val_redraw(w, FALSE);
}

Gadget *val_send_repaint(Gadget *g)
{
    // Without a window g comes back unchanged, so NULL here always means that the gadget was
    // deleted.
    if (!val_has_window(g))
        return g;
    FkGadgetRef ref = fk_gadget_ref(g);
    SendMessageA(g->window, VAL_WM_REPAINT, 0, 0);
    return fk_gadget_again(&ref);
}

void val_send_activate(Gadget *g)
{
    if (val_has_window(g))
        SendMessageA(g->window, VAL_WM_ACTIVATE, 0, 0);
}

int val_register(HINSTANCE module, HBRUSH background, const char *name, WNDPROC proc)
{
    WNDCLASSA wc;
    memset(&wc, 0, sizeof wc);
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = proc;
    wc.hInstance = module;
    wc.hCursor = LoadCursorA(NULL, (LPCSTR)IDC_ARROW);
    wc.hbrBackground = background;
    wc.lpszClassName = name;
    return RegisterClassA(&wc) ? 0 : -1;
}

int val_make_window(Gadget *g, const char *class_name, const char *title, int w, int h, UINT attach)
{
    Form *f = g->form;
    if (!f->window || !IsWindow(f->window))
        return 0;
    HWND win = CreateWindowExA(0, class_name, title, WS_CHILD, val_int(g->x_low), val_int(g->y_low), w < 1 ? 1 : w,
                               h < 1 ? 1 : h, f->window, (HMENU)(intptr_t)g->label, fk_module(), NULL);
    if (!win)
        return 0;
    FkGadgetRef ref = fk_gadget_ref(g);
    SendMessageA(win, attach, 0, (LPARAM)g);
    // If the gadget went while the attach message ran, no record would hold the new window, so it
    // is destroyed here.
    if (!(g = fk_gadget_again(&ref))) {
        DestroyWindow(win);
        return 0;
    }
    g->window = win;
    return 1;
}

// Sizes the bitmap to the larger of the gadget's rectangle and the client area, so that the copy
// in val_paint_end is covered.
HDC val_paint_begin(HWND window, Gadget *g, CtlPaintBitmap *bitmap, ValPaint *p)
{
    p->window_dc = BeginPaint(window, &p->ps);
    GetClientRect(window, &p->client);
    p->dc = CreateCompatibleDC(p->window_dc);
    int need_w = val_int(g->x_high - g->x_low) + 1, need_h = val_int(g->y_high - g->y_low) + 1;
    if (need_w < p->client.right)
        need_w = p->client.right;
    if (need_h < p->client.bottom)
        need_h = p->client.bottom;
    HBITMAP use;
    if (fk_lib.platform_kind == FK_PLATFORM_WIN32S) {
        /* Win32s: one bitmap for every control, the buttons' too. */
        use = ctl_shared_paint_bitmap(need_w, need_h);
    } else {
        CtlPaintBitmap *b = bitmap;
        // The control's own bitmap is kept between paints and remade only when the need reaches
        // its size. The 20 spare pixels save remaking it at each small growth: a need of 100 makes
        // it 120 wide, which serves up to 119.
        if (!b->bitmap || need_w >= b->width || need_h >= b->height) {
            if (need_w >= b->width)
                b->width = need_w + 20;
            if (need_h >= b->height)
                b->height = need_h + 20;
            if (b->bitmap)
                DeleteObject(b->bitmap);
            b->bitmap = CreateCompatibleBitmap(p->window_dc, b->width, b->height);
        }
        use = b->bitmap;
    }
    p->old_bitmap = SelectObject(p->dc, use);
    return p->dc;
}

void val_paint_end(HWND window, ValPaint *p)
{
    // The copy comes before EndPaint, which ends the use of the window context. The old bitmap is
    // selected back before the memory context goes, since the paint bitmap outlives it and cannot
    // be deleted while selected.
    BitBlt(p->window_dc, 0, 0, p->client.right, p->client.bottom, p->dc, 0, 0, SRCCOPY);
    EndPaint(window, &p->ps);
    SelectObject(p->dc, p->old_bitmap);
    DeleteDC(p->dc);
}

void val_paint_free(CtlPaintBitmap *bitmap)
{
    if (bitmap->bitmap) {
        DeleteObject(bitmap->bitmap);
        bitmap->bitmap = NULL;
    }
}

COLORREF val_colour(HDC dc, int code)
{
    return ctl_near(dc, fk_translate_color(code));
}

void val_format(char *out, size_t size, const ValueExt *ve, double v)
{
    // The number is padded on the right to the field width and then stripped: width 8 with 2
    // decimals turns 3.5 into "3.50" and four spaces, and the loop leaves "3.50".
    snprintf(out, size, "%-*.*f", ve->value_width, ve->value_decimals, v);
    size_t n = strlen(out);
    while (n && out[n - 1] == ' ')
        out[--n] = '\0';
}

/* ---- Exports ------------------------------------------------------------- */

int val_find_any(Form *form, int label, Gadget **g)
{
    if (!fk_registry_contains(form))
        return PN_INVALID_FORM;
    *g = fk_find_gadget(form, label);
    return *g ? PN_SUCCESS : PN_NO_SUCH_GADGET;
}

int val_find(Form *form, int label, int type, Gadget **g)
{
    int status = val_find_any(form, label, g);
    if (status != PN_SUCCESS)
        return status;
    // On a wrong type *g is already set, so callers must go by the status and not by the pointer.
    return (*g)->type == type ? PN_SUCCESS : PN_WRONG_GADGET_TYPE;
}

/* ---- Owner hook ---------------------------------------------------------- */

void val_owner_set_view(Gadget *bar, double low, double high, double view, double value)
{
    // The extension is read as a ScrollExt below, which holds for this type alone.
    if (bar->type != PN_SCROLL)
        return;
    ScrollExt *s = fk_ext<ScrollExt>(bar);
    s->v.low_value = low;
    s->v.high_value = high;
    s->view = view;
    double lo, hi;
    val_limits(low, high, &lo, &hi);
    // The range is stored as given and only the value is fitted: low 10 with high 5 collapses to
    // 10, so the value becomes 10.
    bar->value = val_clamp(value, lo, hi);
    // Only invalidates, so the painting waits for a later WM_PAINT.
    if (bar->displayed_now && bar->window && IsWindow(bar->window))
        InvalidateRect(bar->window, NULL, FALSE);
}
