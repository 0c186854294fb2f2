/*
 * fk_window.cpp - the form window class: one window procedure, a handler
 * per message.  The form is found through the window's user data; a window
 * without a registered form (during creation, the hidden top window)
 * behaves as a plain window.  Every handler that calls the application
 * looks the form up again before it goes on.
 */
#include <string.h>

#include "fk_window.h"
#include "../controls/ctl_native.h"

// Turns the messages of a form window into updates of its Form record, followed by numbered window
// events. fk_form_proc finds the form, marks the message as handled and picks a handler; a handler
// that wants the system's behaviour goes through fk_default, which takes the mark back. Moving and
// sizing keep the form's inclusive corner coordinates in step with the window. Sizing and the
// system commands share window_state, so the order in which it is set against the default
// processing matters. Losing activation stores the focused gadget in focus_gadget, and the next
// activation gives the focus back to it.
static Form *fk_form_of(HWND window)
{
    Form *form = (Form *)GetWindowLongPtrA(window, GWLP_USERDATA);
    // The registry test must come before form->window is read, since the user data may still hold
    // the address of a form that is gone.
    if (!form || !fk_registry_contains(form) || form->window != window)
        return NULL;
    return form;
}

static LRESULT fk_default(HWND window, UINT message, WPARAM wp, LPARAM lp)
{
    fk_events.handled = 0;
    return DefWindowProcA(window, message, wp, lp);
}

// Both corners belong to the form, hence the 1: from 10 to 109 is 100 wide.
static int fk_width(const Form *f) { return f->x_high - f->x_low + 1; }
static int fk_height(const Form *f) { return f->y_high - f->y_low + 1; }

// Coordinates are stored in 16 bits. A sum of 40000 becomes 32767 here, where a plain cast would
// wrap it to -25536.
static int16_t fk_clamp16(long v)
{
    return (int16_t)(v < INT16_MIN ? INT16_MIN : v > INT16_MAX ? INT16_MAX : v);
}

static int fk_shift_down(void)
{
    return GetKeyState(VK_SHIFT) < 0;
}

/* The gadget that stands for a window holding the focus: the window or one
   of its parents below the form window is a gadget's; a list stands for its
   field, a column (when asked) for its multi-column field. */
static Gadget *fk_focus_owner(Form *form, HWND focus, int column_to_owner)
{
    // Climbs from the focused window, because the focus may sit in an inner window that is no
    // gadget's own; such windows are passed over until a parent matches or the form window is
    // reached.
    for (HWND w = focus; w && w != form->window; w = GetParent(w)) {
        Gadget *owner = NULL;
        Gadget *g = fk_gadget_of_window(form, w, &owner);
        if (!g)
            continue;
        if (owner && owner->type == PN_FIELD && fk_ext<FieldExt>(owner)->list == g)
            return owner;
        // Form_activate passes 0 to learn the exact column, while Form_char passes 1 so that Tab
        // moves on from the multi-column field as a whole.
        if (owner && owner->type == PN_MULTI_COL && column_to_owner && g->group == owner)
            return owner;
        return g;
    }
    return NULL;
}

static int fk_holds_gadget_focus(HWND window, HWND focus)
{
    char name[32];
    if (!focus)
        return 0;
    if (IsChild(window, focus))
        return 1;
    // A field window counts even when it is not a child of this form window; fk_focus_owner then
    // settles whose it is. The comparison is case-sensitive, so the name must be spelt as in
    // fk_window_classes.
    return GetClassNameA(focus, name, sizeof name) > 0 && strcmp(name, "PNOrFieldClass") == 0;
}

/* ---- Geometry ----------------------------------------------------------- */

static void Form_move(Form *f, HWND window, int x, int y)
{
    // Windows parks a minimised window at far-off coordinates, which must not replace the form's
    // real place.
    if (IsIconic(window) || (x == f->x_low && y == f->y_low))
        return;
    // Taken before x_low and y_low change, since both helpers read them. A form from 100 to 299
    // moved to 50 keeps its width of 200 and ends at 249.
    int w = fk_width(f), h = fk_height(f);
    f->x_low = fk_clamp16(x);
    f->y_low = fk_clamp16(y);
    f->x_high = fk_clamp16(f->x_low + w - 1);
    f->y_high = fk_clamp16(f->y_low + h - 1);
    fk_window_event(f, 6);
}

static void Form_size(Form *f, HWND window, int width, int height)
{
    if (IsIconic(window))
        return;
    RECT r;
    fk_window_rect(f, &r);
    int top, bottom, left, right;
    fk_border_widths(f, &top, &bottom, &left, &right);
    int old_w = fk_width(f), old_h = fk_height(f);
    // Dragging the left or top edge moves the origin too, so the place is read again: the outer
    // rectangle plus the border gives the inner corner.
    f->x_low = fk_clamp16(r.left + left);
    f->y_low = fk_clamp16(r.top + top);
    f->x_high = fk_clamp16(f->x_low + old_w - 1);
    f->y_high = fk_clamp16(f->y_low + old_h - 1);
    if (width == old_w && height == old_h)
        return;
    // A size change in state 0 is taken as the user's. Form_syscommand sets the maximised bit
    // before the default processing resizes the window, so that change finds a nonzero state and
    // is not marked.
    if (f->window_state == 0)
        f->window_state = 4;
    f->x_high = fk_clamp16(f->x_low + width - 1);
    f->y_high = fk_clamp16(f->y_low + height - 1);
    if (!(f->attributes & PN_NOT_SCALABLE) && f->root) {
        double fx = old_w ? (double)width / old_w : 1.0;
        double fy = old_h ? (double)height / old_h : 1.0;
        // Going from 200 to 300 wide gives a factor of 1.5. A new width or height of 0 would give
        // 0 and flatten the gadgets for good, so 1 is used instead.
        fk_gadget_scale(f->root, fx ? fx : 1.0, fy ? fy : 1.0);
    }
    fk_window_event(f, 4);
}

/* The form's own limits apply while the user drags the frame, not to the
   sizes the application gives (PNf_set_size). */
static HWND fk_sizing_window;

static void Form_min_max(Form *f, HWND window, MINMAXINFO *info)
{
    if (window != fk_sizing_window)
        return;
    int top, bottom, left, right;
    fk_border_widths(f, &top, &bottom, &left, &right);
    // The limits are for the inner area but Windows wants the outer size: a minimum of 200 with
    // borders of 4 on each side becomes 208. A limit of 0 or less leaves the system's value.
    if (f->min_width > 0)
        info->ptMinTrackSize.x = f->min_width + left + right;
    if (f->min_height > 0)
        info->ptMinTrackSize.y = f->min_height + top + bottom;
    if (f->max_width > 0)
        info->ptMaxTrackSize.x = f->max_width + left + right;
    if (f->max_height > 0)
        info->ptMaxTrackSize.y = f->max_height + top + bottom;
}

/* ---- Activation --------------------------------------------------------- */

static LRESULT Form_activate(Form *f, HWND window, WPARAM wp, LPARAM lp)
{
    if (LOWORD(wp) == WA_INACTIVE) {
        HWND focus = GetFocus();
        f->focus_gadget = fk_holds_gadget_focus(window, focus) ? fk_focus_owner(f, focus, 0) : NULL;
        fk_event_reset();
        return 0;
    }
    Gadget *g = f->focus_gadget;
    // The stored gadget may be a single column; the focus goes back through its multi-column
    // field, which PNg_start_seq starts by label.
    if (g && g->group && g->group->type == PN_MULTI_COL)
        g = g->group;
    if (!g || !g->window || !IsWindow(g->window) || HIWORD(wp))
        return fk_default(window, WM_ACTIVATE, wp, lp);
    if (g->attributes & (PN_NOT_DISPLAYED | PN_NOT_ENABLED))
        fk_focus_move(g, 0);
    else if (g->type == PN_MULTI_COL)
        PNg_start_seq(f, g->label);
    else
        SetFocus(g->window);
    // The default processing is left out here because it would put the focus on the form window
    // itself.
    return 0;
}

/* ---- Painting ------------------------------------------------------------ */

/* Static gadgets below g in slot order, groups recursively. */
static void fk_paint_statics(Gadget *g, HDC dc)
{
    GroupExt *m = g->type == PN_GROUP ? fk_members(g) : NULL;
    if (m) {
        for (int i = 0; i < m->slot_count; i++)
            if (m->members[i])
                fk_paint_statics(m->members[i], dc);
        return;
    }
    if (!fk_is_static_type(g->type) || (g->attributes & PN_NOT_DISPLAYED))
        return;
    const FkTypeSteps *s = fk_type_steps(g->type);
    if (s && s->paint)
        s->paint(g, dc);
}

static void fk_paint_collapsed(Form *f, HDC dc, const RECT *area)
{
    if (f->collapse_symbol && fk_library_steps.draw_collapse_symbol) {
        fk_library_steps.draw_collapse_symbol(f, dc, area);
        return;
    }
    HBITMAP picture = LoadBitmapA(fk_module(), "OrcaFormBitmap");
    if (!picture)
        return;
    BITMAP info;
    GetObjectA(picture, sizeof info, &info);
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, picture);
    StretchBlt(dc, area->left, area->top, area->right - area->left, area->bottom - area->top, source, 0, 0,
               info.bmWidth, info.bmHeight, SRCCOPY);
    // The bitmap has to be out of the context before it can be deleted.
    SelectObject(source, old);
    DeleteDC(source);
    DeleteObject(picture);
}

static void Form_paint(Form *f, HWND window)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT client;
    GetClientRect(window, &client);
    f->paint_dc = dc;
    if (IsIconic(window)) {
        fk_paint_collapsed(f, dc, &client);
    } else {
        // The whole background is filled here because WM_ERASEBKGND is answered without drawing.
        // The static gadgets must follow, or the fill would cover them.
        HBRUSH brush = CreateSolidBrush(fk_translate_color(f->background_colour));
        FillRect(dc, &client, brush);
        DeleteObject(brush);
        if (f->root)
            fk_paint_statics(f->root, dc);
    }
    f->paint_dc = NULL;
    EndPaint(window, &ps);
    // Sent after EndPaint, when paint_dc is NULL again, so whatever the event sets off runs
    // outside the paint cycle.
    fk_window_event(f, 2);
}

/* ---- Close, keys, characters ----------------------------------------------- */

static void Form_close(Form *f)
{
    Gadget *button = fk_find_gadget(f, 4);
    if (!button)
        button = fk_find_gadget(f, 1);
    if (button && button->window && IsWindow(button->window))
        SendMessageA(button->window, FK_WM_PRESS, 0, 0);
    // The press was sent, not posted, so it has finished by now and may have removed the form. The
    // same test is repeated after the erase.
    if (!fk_registry_contains(f))
        return;
    if (f->displayed)
        fk_form_erase(f);
    if (fk_registry_contains(f))
        fk_window_event(f, 9);
}

static void fk_press_gadget(Gadget *g)
{
    // Posted, so the press runs after the key message is done and Form_key has no further use for
    // the form.
    if (g && g->window && IsWindow(g->window))
        PostMessageA(g->window, FK_WM_PRESS, 0, 0);
}

static LRESULT Form_key(Form *f, HWND window, WPARAM key, LPARAM lp)
{
    static const struct {
        WPARAM key;
        UINT message;
        WPARAM code;
    } scroll_keys[] = {
        {VK_PRIOR, WM_VSCROLL, SB_PAGEUP},   {VK_NEXT, WM_VSCROLL, SB_PAGEDOWN},
        {VK_END, WM_VSCROLL, SB_BOTTOM},     {VK_HOME, WM_VSCROLL, SB_TOP},
        {VK_UP, WM_VSCROLL, SB_LINEUP},      {VK_DOWN, WM_VSCROLL, SB_LINEDOWN},
        {VK_LEFT, WM_HSCROLL, SB_PAGELEFT},  {VK_RIGHT, WM_HSCROLL, SB_PAGERIGHT},
    };
    switch (key) {
    case VK_RETURN: fk_press_gadget(f->current_default_button); return 0;
    case VK_ESCAPE: Form_close(f); return 0;
    case VK_F1: fk_press_gadget(fk_find_gadget(f, 6)); return 0;
    default: break;
    }
    for (const auto &row : scroll_keys)
        if (row.key == key) {
            SendMessageA(window, row.message, row.code, 0);
            return 0;
        }
    return fk_default(window, WM_KEYDOWN, key, lp);
}

static LRESULT Form_char(Form *f, HWND window, WPARAM ch, LPARAM lp)
{
    if (ch != 9)
        return fk_default(window, WM_CHAR, ch, lp);
    HWND focus = GetFocus();
    if (!fk_holds_gadget_focus(window, focus))
        return 0;
    Gadget *g = fk_focus_owner(f, focus, 1);
    if (g)
        fk_focus_move(g, fk_shift_down());
    return 0;
}

/* ---- System commands and the system menu -------------------------------------- */

static LRESULT Form_syscommand(Form *f, HWND window, WPARAM wp, LPARAM lp)
{
    // Windows uses the low four bits of the command for itself; 0xF032 must still be seen as
    // SC_MAXIMIZE, 0xF030.
    switch (wp & 0xFFF0) {
    case SC_MINIMIZE:
        if (f->collapsed_title[0])
            SetWindowTextA(window, f->collapsed_title);
        f->window_state |= 1;
        f->attributes |= PN_DISPLAY_COLLAPSED;
        fk_window_event(f, 0);
        return fk_default(window, WM_SYSCOMMAND, wp, lp);
    case SC_MAXIMIZE:
        // Keeps the resized bit under the maximised one: 4 becomes 6, so a later restore returns
        // to 4, and 0 becomes 2.
        f->window_state = (f->window_state & 4) ? 6 : 2;
        f->attributes &= ~(uint32_t)PN_DISPLAY_COLLAPSED;
        fk_window_event(f, 7);
        return fk_default(window, WM_SYSCOMMAND, wp, lp);
    case SC_RESTORE:
        break;
    default:
        return fk_default(window, WM_SYSCOMMAND, wp, lp);
    }
    /* Restore by window state: bit 0 collapsed, bit 1 maximised, bit 2
       resized by the user. */
    static const uint8_t restored[8] = {0, 0, 0, 2, 0, 4, 4, 6};
    // Indexed by the state being left, with -1 for no event. State 5, collapsed after a resize,
    // gives event 1 and goes back to 4; state 2, maximised, gives event 8 and goes to 0.
    static const int8_t event[8] = {-1, 1, 8, 1, -1, 1, 8, 1};
    int state = f->window_state & 7;
    f->attributes &= ~(uint32_t)PN_DISPLAY_COLLAPSED;
    // The window is neither collapsed nor maximised, so the system has nothing to restore; the
    // command here means going back to the original size.
    if (state == 4) {
        f->window_state = 0;
        PNf_set_size(f, f->orig_width, f->orig_height);
        return 0;
    }
    /* The new state is taken once the window has its size back, so that
       the size change is not taken for the user's. */
    LRESULT result = fk_default(window, WM_SYSCOMMAND, wp, lp);
    if (!fk_registry_contains(f))
        return result;
    f->window_state = restored[state];
    SetWindowTextA(window, f->title);
    if (event[state] >= 0)
        fk_window_event(f, event[state]);
    return result;
}

static void Form_init_menu(Form *f, HWND window)
{
    HMENU menu = GetSystemMenu(window, FALSE);
    if (!menu)
        return;
    int differs = fk_width(f) != f->orig_width || fk_height(f) != f->orig_height;
    // Restore is also offered for a plain window whose size differs from the original, which
    // Form_syscommand handles as state 4.
    EnableMenuItem(menu, SC_RESTORE, MF_BYCOMMAND | ((IsIconic(window) || differs) ? MF_ENABLED : MF_GRAYED));
}

/* ---- Clicks on static gadgets ----------------------------------------------- */

static LRESULT Form_click(Form *f, HWND window, WPARAM wp, LPARAM lp)
{
    int label = 0;
    // The casts keep the sign: 65535 in a half word is -1.
    int x = (short)LOWORD(lp), y = (short)HIWORD(lp);
    if (PNf_find_gadget(f, 0, x, y, &label) != PN_SUCCESS)
        return fk_default(window, WM_LBUTTONDOWN, wp, lp);
    Gadget *g = fk_find_gadget(f, label);
    if (g && fk_is_static_type(g->type) && !(g->attributes & PN_NO_NOTIFY))
        PNg_call_notification_routine(f, label);
    return 0;
}

/* ---- Native control notifications ---------------------------------------------- */

static int fk_wants_final(const Gadget *g)
{
    // PN_FA_ROW_NOTIFY wins over PN_NO_NOTIFY.
    return (fk_ext<NativeExt>(g)->field_attributes & PN_FA_ROW_NOTIFY) || !(g->attributes & PN_NO_NOTIFY);
}

/* The initial notification a native control gives when it takes the focus. */
static int fk_native_initial(Gadget *g, double value)
{
    // With no routine to ask, the answer is 1, go ahead; a combo box gives up its focus handling
    // on 0.
    if (g->label <= 0 || !(g->attributes & PN_INITIAL_NOTIFY) || !g->form->initial_notification_routine)
        return 1;
    return fk_notify_initial(g, value);
}

static void fk_combo_selection(Gadget *g, HWND control)
{
    NativeExt *n = fk_ext<NativeExt>(g);
    fk_events.last.message = WM_LBUTTONDOWN;
    fk_events.last.key = 0;
    fk_events.last.form = g->form;
    fk_events.last.label = g->label;
    fk_events.last.kind = 2;
    ntv_combo_picked(g);
    LRESULT at = SendMessageA(control, CB_GETCURSEL, 0, 0);
    if (at != CB_ERR) {
        LRESULT len = SendMessageA(control, CB_GETLBTEXTLEN, (WPARAM)at, 0);
        char small[256];
        // The length leaves out the closing zero, so 255 characters still fit the local buffer and
        // 256 need an allocation of 257 bytes. On CB_ERR the length is negative and no text is
        // copied.
        char *text = len >= 0 && len < (LRESULT)sizeof small ? small : (char *)fk_alloc((size_t)len + 1);
        if (text && len >= 0) {
            text[0] = '\0';
            SendMessageA(control, CB_GETLBTEXT, (WPARAM)at, (LPARAM)text);
            SendMessageA(control, WM_SETTEXT, 0, (LPARAM)text);
        }
        if (text != small)
            fk_free(text);
    }
    n->active_row = 0;
    if (fk_wants_final(g))
        fk_native_final(g, 0);
}

static void Form_native(Form *f, HWND control, int code)
{
    Gadget *g = fk_gadget_of_window(f, control, NULL);
    if (!g || g->type != PN_NATIVE_FIELD)
        return;
    NativeExt *n = fk_ext<NativeExt>(g);
    if (n->kind == FK_NATIVE_COMBO) {
        n->active_row = 0;
        switch (code) {
        case CBN_SETFOCUS:
            if (!fk_native_initial(g, 0))
                return;
            f->focus_gadget = g;
            fk_events.focused_combo = fk_events.focused_edit = control;
            break;
        case CBN_SELCHANGE: fk_combo_selection(g, control); break;
        case CBN_KILLFOCUS: fk_events.focused_combo = fk_events.focused_edit = NULL; break;
        default: break;
        }
    } else if (n->kind == FK_NATIVE_LIST) {
        int caret = (int)SendMessageA(control, LB_GETCARETINDEX, 0, 0);
        switch (code) {
        case LBN_SETFOCUS:
            n->active_row = caret;
            fk_native_initial(g, caret);
            break;
        case LBN_SELCHANGE:
            // A record whose kind is not -1 is kept, so the change does not overwrite an event
            // already noted there.
            if (fk_events.last.kind == -1) {
                fk_events.last.message = WM_LBUTTONDOWN;
                fk_events.last.key = 0;
                fk_events.last.form = f;
                fk_events.last.label = g->label;
                fk_events.last.kind = 3;
            }
            // Stored before the final notification, so the row is up to date while that runs.
            n->active_row = caret;
            if (fk_wants_final(g))
                fk_native_final(g, caret);
            break;
        default: break;
        }
    }
}

/* ---- The window procedure ---------------------------------------------------- */

LRESULT CALLBACK fk_form_proc(HWND window, UINT message, WPARAM wp, LPARAM lp)
{
    Form *f = fk_form_of(window);
    if (!f)
        return DefWindowProcA(window, message, wp, lp);
    fk_events.handled = 1;
    switch (message) {
    // Positions are signed, as on a screen left of the main one: 65526 means -10. The sizes below
    // are not negative and need no cast.
    case WM_MOVE: Form_move(f, window, (short)LOWORD(lp), (short)HIWORD(lp)); return 0;
    case WM_SIZE: Form_size(f, window, LOWORD(lp), HIWORD(lp)); return 0;
    case WM_ENTERSIZEMOVE: fk_sizing_window = window; return 0;
    case WM_EXITSIZEMOVE: fk_sizing_window = NULL; return 0;
    case WM_GETMINMAXINFO: Form_min_max(f, window, (MINMAXINFO *)lp); return 0;
    case WM_ACTIVATE: return Form_activate(f, window, wp, lp);
    // The answer 1 tells Windows that the background is taken care of, which avoids a flash before
    // Form_paint fills it.
    case WM_ERASEBKGND: return IsIconic(window) ? fk_default(window, message, wp, lp) : 1;
    case WM_PAINT: Form_paint(f, window); return 0;
    case WM_CLOSE: Form_close(f); return 0;
    case WM_SHOWWINDOW: return 0;
    case WM_CREATE: return 0;
    case WM_KEYDOWN: return Form_key(f, window, wp, lp);
    case WM_CHAR: return Form_char(f, window, wp, lp);
    case WM_COMMAND: Form_native(f, (HWND)lp, HIWORD(wp)); return 0;
    case WM_SYSCOMMAND: return Form_syscommand(f, window, wp, lp);
    case WM_INITMENU: Form_init_menu(f, window); return 0;
    case WM_LBUTTONDOWN: return Form_click(f, window, wp, lp);
    case FK_WM_DISABLE: EnableWindow(window, FALSE); return 0;
    case FK_WM_ENABLE: EnableWindow(window, TRUE); return 0;
    default: return fk_default(window, message, wp, lp);
    }
}
