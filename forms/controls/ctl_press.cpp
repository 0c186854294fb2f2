/*
 * ctl_press.cpp - the one window procedure of the button, toggle and
 * checklist classes: double-buffered painting, pressing with the mouse and
 * the keyboard, the focus and the form's current default button, moving
 * along the tab group, and the notifications.  Every call that may run the
 * application (notifications, focus changes, repaints of other windows) is
 * followed by a fresh lookup of the gadget.
 */
#include "ctl_press.h"
#include "ctl_value.h"

#include "../core/fk_window.h"

/* ---- The gadget behind a window ------------------------------------------ */

static Gadget *ctl_gadget_of(HWND window)
{
    // The window's user data holds the gadget pointer that WM_USER put there. It counts only while
    // the record still names this window and both gadget and form are displayed; otherwise the
    // result is NULL and the window procedure does nothing for the gadget. Until WM_USER arrives
    // the pointer is NULL.
    Gadget *g = (Gadget *)GetWindowLongPtrA(window, GWLP_USERDATA);
    if (!g || g->window != window || !g->displayed_now || !g->form || !g->form->displayed)
        return NULL;
    return g;
}

// Picks the paint cache out of the extension that belongs to the gadget's type. Other types give
// NULL, and ctl_paint_bitmap uses the result untested, so a further type served by this window
// procedure needs a case here and in ctl_press_pending.
CtlPaintBitmap *ctl_press_paint(Gadget *g)
{
    switch (g->type) {
    case PN_BUTTON: return &fk_ext<ButtonExt>(g)->paint;
    case PN_TOGGLE: return &fk_ext<ToggleExt>(g)->paint;
    case PN_CHECKLIST: return &fk_ext<CheckExt>(g)->paint;
    default: return NULL;
    }
}

// The flag links a press to its release: ctl_press sets it when the value changes, and ctl_release
// clears it and sends the final notification only if it was set.
uint8_t *ctl_press_pending(Gadget *g)
{
    switch (g->type) {
    case PN_BUTTON: return &fk_ext<ButtonExt>(g)->pending_notify;
    case PN_TOGGLE: return &fk_ext<ToggleExt>(g)->pending_notify;
    case PN_CHECKLIST: return &fk_ext<CheckExt>(g)->pending_notify;
    default: return NULL;
    }
}

static int ctl_single_select(const Gadget *g)
{
    // A gadget without a group counts as not single-select, and so does a group whose setting is
    // anything but 1.
    GroupExt *m = g->group ? fk_members(g->group) : NULL;
    return m && m->single_select == 1;
}

static int ctl_auto_popup(const Gadget *g)
{
    return g->type == PN_BUTTON && fk_ext<ButtonExt>(g)->auto_popup;
}

static int ctl_window_alive(const Gadget *g)
{
    // A gadget whose window is the form's own window has no control window of its own; without the
    // last test a repaint or move would hit the whole form.
    return g->window && IsWindow(g->window) && g->window != g->form->window;
}

void ctl_repaint(Gadget *g)
{
    if (!g || !g->displayed_now || !ctl_window_alive(g))
        return;
    // No background erase is asked for, because the blit in ctl_paint covers the whole client
    // area; erasing first would flicker. UpdateWindow then paints before this function returns.
    InvalidateRect(g->window, NULL, FALSE);
    UpdateWindow(g->window);
}

// Both corners belong to the rectangle, hence the + 1: x_low 10 and x_high 29 give a width of 20.
// The NULL in the call means the top of the Z order, unless flags contains SWP_NOZORDER.
void ctl_fit_to_record(Gadget *g, UINT flags)
{
    if (!ctl_window_alive(g))
        return;
    SetWindowPos(g->window, NULL, fk_clamp_int(g->x_low), fk_clamp_int(g->y_low),
                 fk_clamp_int(g->x_high - g->x_low + 1), fk_clamp_int(g->y_high - g->y_low + 1), flags);
}

// Notes the event in the shared fk_events record before it is acted on, so it is filled in even
// for a disabled control. Here kind is 1 for keys and characters and 3 for the mouse.
static void ctl_set_last(UINT message, int key, Gadget *g, int kind)
{
    fk_events.last.message = message;
    fk_events.last.key = key;
    fk_events.last.form = g->form;
    fk_events.last.label = g->label;
    fk_events.last.kind = kind;
}

/* ---- Colours and small pieces of the pictures --------------------------- */

void ctl_colours(HDC dc, Gadget *g, CtlColours *c)
{
    c->highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    c->shadow = GetSysColor(COLOR_BTNSHADOW);
    c->face = GetSysColor(COLOR_BTNFACE);
    c->on = ctl_near(dc, fk_translate_color(g->on_colour));
    c->off = ctl_near(dc, fk_translate_color(g->off_colour));
}

void ctl_focus_rect(HDC dc, const RECT *r)
{
    /* DrawFocusRect inverts: the text colour must not be the background's. */
    COLORREF text = SetTextColor(dc, RGB(0, 0, 0));
    COLORREF back = SetBkColor(dc, RGB(255, 255, 255));
    DrawFocusRect(dc, r);
    SetBkColor(dc, back);
    SetTextColor(dc, text);
}

/* ---- Painting --------------------------------------------------------------- */

/* One bitmap for every control on the Win32s platform kind. */
static HBITMAP ctl_shared_bitmap;
// Size of the shared bitmap. It only grows, until ctl_press_free_shared sets it back to 0 together
// with the handle.
static int ctl_shared_width, ctl_shared_height;

// Must not run while a paint has the shared bitmap selected, since GDI does not delete a selected
// bitmap. With handle and size cleared, a later paint simply starts with a new bitmap.
void ctl_press_free_shared(void)
{
    scrl_free_arrows();
    if (ctl_shared_bitmap)
        DeleteObject(ctl_shared_bitmap);
    ctl_shared_bitmap = NULL;
    ctl_shared_width = ctl_shared_height = 0;
}

// Each side grows on its own. From nothing, 100 x 40 makes a 150 x 90 bitmap; 200 x 60 then makes
// it 250 x 90, as 60 still fits. The bitmap stays owned here, and a handle from an earlier call is
// dead once a later call grows it. If creation fails the result is NULL and the next call tries
// again.
HBITMAP ctl_shared_paint_bitmap(int w, int h)
{
    if (!ctl_shared_bitmap || w > ctl_shared_width || h > ctl_shared_height) {
        if (w > ctl_shared_width)
            ctl_shared_width = w + 50;
        if (h > ctl_shared_height)
            ctl_shared_height = h + 50;
        if (ctl_shared_bitmap)
            DeleteObject(ctl_shared_bitmap);
        HWND desktop = GetDesktopWindow();
        // The bitmap serves many windows, so it is made to match the screen and not one control's
        // context.
        HDC ddc = GetDC(desktop);
        ctl_shared_bitmap = CreateCompatibleBitmap(ddc, ctl_shared_width, ctl_shared_height);
        ReleaseDC(desktop, ddc);
    }
    return ctl_shared_bitmap;
}

/* The off-screen bitmap for a picture of w x h pixels. */
static HBITMAP ctl_paint_bitmap(Gadget *g, HDC paint_dc, int w, int h)
{
    if (fk_lib.platform_kind == FK_PLATFORM_WIN32S)
        return ctl_shared_paint_bitmap(w, h);
    CtlPaintBitmap *p = ctl_press_paint(g);
    // The cached bitmap is reused only if it is larger than the picture on both sides. A width of
    // 100 allocates 120; 119 still fits, while 120 allocates 140.
    if (p->bitmap && w < p->width && h < p->height)
        return p->bitmap;
    if (w >= p->width)
        p->width = w + 20;
    if (h >= p->height)
        p->height = h + 20;
    if (p->bitmap)
        DeleteObject(p->bitmap);
    // This needs the window's context: a new memory context holds a monochrome bitmap, and a
    // bitmap compatible with that would lose the colours.
    p->bitmap = CreateCompatibleBitmap(paint_dc, p->width, p->height);
    return p->bitmap;
}

static void ctl_paint(Gadget *g, HWND window)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    if (!dc)
        return;
    RECT client;
    GetClientRect(window, &client);
    /* The gadget's size, or the window's where a fitted window is larger. */
    int w = fk_clamp_int(g->x_high - g->x_low), h = fk_clamp_int(g->y_high - g->y_low);
    if (client.right > w)
        w = client.right;
    if (client.bottom > h)
        h = client.bottom;
    // When the memory context or the bitmap cannot be had, nothing is drawn, but EndPaint still
    // runs to close the BeginPaint.
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = memory ? ctl_paint_bitmap(g, dc, w, h) : NULL;
    if (bitmap) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        int focused = GetFocus() == window;
        switch (g->type) {
        case PN_BUTTON: btn_picture(memory, g, &client, focused); break;
        case PN_TOGGLE: tgl_picture(memory, g, &client, focused); break;
        default: chk_picture(memory, g, &client, focused); break;
        }
        BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
        // The old bitmap goes back before the context is deleted. The cached bitmap must be free
        // of any context, or a later DeleteObject on it would fail.
        SelectObject(memory, old);
    }
    EndPaint(window, &ps);
    if (memory)
        DeleteDC(memory);
}

/* ---- Display and erase steps ---------------------------------------------------- */

static const char *ctl_class_of(int type, const char **title)
{
    switch (type) {
    case PN_BUTTON: *title = "Button Control"; return "PnOrButtonClass";
    case PN_TOGGLE: *title = "Toggle Control"; return "PnOrToggleClass";
    default: *title = "CheckList Control"; return "PnOrCheckListClass";
    }
}

// Makes the window on the first display and only shows and repaints it afterwards. Creating and
// showing a window send messages, so the gadget is looked up again after each.
void ctl_press_display(Gadget *g)
{
    Form *f = g->form;
    FkGadgetRef ref = fk_gadget_ref(g);
    if (!g->window || !IsWindow(g->window)) {
        const char *title;
        const char *name = ctl_class_of(g->type, &title);
        // A checklist starts one pixel larger each way and is then sized by chk_fit_window.
        int more = g->type == PN_CHECKLIST ? 1 : 0;
        // Created without WS_VISIBLE, so it stays hidden until the gadget is tied to it below. The
        // label serves as the child window's identifier.
        HWND w = CreateWindowExA(0, name, title, WS_CHILD, fk_clamp_int(g->x_low), fk_clamp_int(g->y_low),
                                 fk_clamp_int(g->x_high - g->x_low) + more, fk_clamp_int(g->y_high - g->y_low) + more,
                                 f->window, (HMENU)(intptr_t)g->label, fk_module(), NULL);
        // If creation failed, the lookup is skipped and g stays set. So w set with g NULL means
        // that the gadget went away during creation, and its window, which no record owns, is
        // destroyed.
        if (!w || !(g = fk_gadget_again(&ref))) {
            if (w && !g)
                DestroyWindow(w);
            return;
        }
        // Both links are needed: ctl_gadget_of accepts the pointer sent with WM_USER only if the
        // record names the same window.
        g->window = w;
        SendMessageA(w, WM_USER, 0, (LPARAM)g);
        if (g->type == PN_CHECKLIST)
            chk_fit_window(g);
    }
    // IsWindowVisible also looks at the parents, so under a hidden form this branch runs on every
    // display. SW_SHOWNA shows the window without activating it.
    if (!IsWindowVisible(g->window)) {
        ShowWindow(g->window, SW_SHOWNA);
        if (!(g = fk_gadget_again(&ref)) || !g->window)
            return;
    }
    InvalidateRect(g->window, NULL, FALSE);
    UpdateWindow(g->window);
}

// The window is only hidden, so the next ctl_press_display finds it and reuses it.
void ctl_press_erase(Gadget *g)
{
    if (g->window && IsWindow(g->window))
        ShowWindow(g->window, SW_HIDE);
}

void ctl_press_release(Gadget *g)
{
    /* The window goes after the record's parts: it must not find them. */
    if (g->window && IsWindow(g->window))
        SetWindowLongPtrA(g->window, GWLP_USERDATA, 0);
    // With the user data cleared, later messages find no gadget, and WM_DESTROY leaves the paint
    // bitmap alone.
    switch (g->type) {
    case PN_BUTTON: btn_release(g); break;
    case PN_TOGGLE: tgl_release(g); break;
    default: chk_release(g); break;
    }
}

/* ---- Focus, default button, tab group ------------------------------------------- */

static void ctl_set_focus(Gadget *g)
{
    FkGadgetRef ref = fk_gadget_ref(g);
    Form *f = g->form;
    // The application hears of the focus first. If the notification returns 0 or the gadget is
    // gone, the default button stays as it was.
    if (!fk_notify_initial(g, g->value) || !(g = fk_gadget_again(&ref)))
        return;
    // A focused button becomes the form's current default button; when a toggle or checklist takes
    // the focus, the role returns to the form's own default button. That one may be NULL, which
    // ctl_repaint accepts.
    if (g->type == PN_BUTTON) {
        Gadget *previous = f->current_default_button;
        f->current_default_button = g;
        if (previous && previous != g) {
            ctl_repaint(previous);
            if (!(g = fk_gadget_again(&ref)))
                return;
        }
        if (f->default_button) {
            ctl_repaint(f->default_button);
            if (!(g = fk_gadget_again(&ref)))
                return;
        }
    } else if (f->current_default_button != f->default_button) {
        ctl_repaint(f->current_default_button);
        if (!(g = fk_gadget_again(&ref)))
            return;
        f->current_default_button = f->default_button;
        ctl_repaint(f->current_default_button);
        if (!(g = fk_gadget_again(&ref)))
            return;
    }
    ctl_repaint(g);
}

static void ctl_kill_focus(Gadget *g)
{
    FkGadgetRef ref = fk_gadget_ref(g);
    Form *f = g->form;
    // In a form without a default button of its own, the button losing the focus remains the
    // current default.
    if (g->type == PN_BUTTON && f->default_button) {
        f->current_default_button = f->default_button;
        ctl_repaint(f->default_button);
        if (!(g = fk_gadget_again(&ref)))
            return;
    }
    ctl_repaint(g);
}

// Walks the ring past gadgets that cannot take the focus. With 11, 12, 13 in a ring and 12 unable,
// moving forward from 11 lands on 13; if 13 cannot either, the walk is back at 11 and the focus
// stays. A label of 10 or less ends the walk.
static void ctl_tab_group_move(Gadget *g, int backwards)
{
    Form *f = g->form;
    Gadget *found = NULL;
    int32_t label = backwards ? g->prev_in_tab_group : g->next_in_tab_group;
    /* A ring that does not pass g again must still end. */
    for (int steps = 0; steps < 65536 && label > 10; steps++) {
        Gadget *c = fk_find_gadget(f, label);
        if (!c || c == g)
            break;
        if (fk_can_take_focus(c)) {
            found = c;
            break;
        }
        label = backwards ? c->prev_in_tab_group : c->next_in_tab_group;
    }
    if (!found)
        return;
    // SetFocus runs the focus notifications, which may remove the gadget or the whole form, so
    // both are referenced beforehand.
    FkFormRef form = fk_form_ref(f);
    FkGadgetRef ref = fk_gadget_ref(found);
    SetFocus(fk_focus_window_of(found));
    // In a single-select group, moving to a control also presses it. The press is posted, so it
    // comes after the current key message is finished.
    if ((found = fk_gadget_again(&ref)) != NULL && ctl_single_select(found) && found->window)
        PostMessageA(found->window, FK_WM_PRESS, 0, 0);
    if (fk_form_alive(&form) && f->window && IsWindow(f->window))
        RedrawWindow(f->window, NULL, NULL, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

/* ---- Pressing and releasing ------------------------------------------------------ */

static void ctl_press(Gadget *g, HWND window)
{
    // Remembered even for a disabled control; ctl_release and ctl_slide compare against it to tell
    // whether the press began in this window.
    fk_events.pressed_window = window;
    ctl_set_last(WM_LBUTTONDOWN, 0, g, 3);
    if (g->attributes & PN_NOT_ENABLED)
        return;
    // With the capture, the button-up arrives here even if the mouse has left the window.
    SetCapture(window);
    uint8_t *pending = ctl_press_pending(g);
    // Pressing the chosen item of a single-select checklist keeps it at 1 and leaves the pending
    // flag alone, so that press causes no notification. In the other cases the value flips, 1 to 0
    // or 0 to 1, and a notification is due.
    if (g->type == PN_CHECKLIST && ctl_single_select(g)) {
        if (g->value == 0)
            *pending = 1;
        g->value = 1.0;
    } else {
        g->value = g->value != 0 ? 0.0 : 1.0;
        *pending = 1;
    }
    FkGadgetRef ref = fk_gadget_ref(g);
    // Gaining the focus repaints through ctl_set_focus. A window that already has it gets no such
    // message and must be painted here.
    if (GetFocus() == window) {
        InvalidateRect(window, NULL, FALSE);
        UpdateWindow(window);
    } else {
        SetFocus(window);
    }
    if (!(g = fk_gadget_again(&ref)))
        return;
    if (g->value != 0 && ctl_single_select(g)) {
        fk_single_select(g, 0);
        if (!(g = fk_gadget_again(&ref)))
            return;
    }
    /* A press that the keyboard made (the button is not down) completes at
       once, but for the default button, which Enter releases itself. */
    if ((unsigned short)GetAsyncKeyState(VK_LBUTTON) < 256 && g != g->form->current_default_button)
        SendMessageA(window, WM_LBUTTONUP, 0, 0);
}

static void ctl_slide(Gadget *g, HWND window, WPARAM wp, LPARAM lp)
{
    if (!ctl_auto_popup(g) || !(wp & MK_LBUTTON))
        return;
    // The casts to short keep the sign: while captured, a point left of or above the window has
    // negative coordinates.
    int x = (short)LOWORD(lp), y = (short)HIWORD(lp);
    int w = (short)fk_clamp_int(g->x_high - g->x_low + 1), h = (short)fk_clamp_int(g->y_high - g->y_low + 1);
    if (x < 0 || y < 0 || x > w || y > h) {
        if (GetCapture() != window)
            return;
        // Sliding off takes the press back by flipping the value again. pressed_window is left
        // set, so sliding in again with the button still held presses anew.
        g->value = g->value != 0 ? 0.0 : 1.0;
        ReleaseCapture();
        InvalidateRect(window, NULL, FALSE);
    } else if (GetCapture() != window && fk_events.pressed_window == window) {
        SendMessageA(window, WM_LBUTTONDOWN, 0, 0);
    }
}

static void ctl_release(Gadget *g, HWND window)
{
    if (fk_events.pressed_window != window)
        return;
    ctl_set_last(WM_LBUTTONUP, 0, g, 3);
    if (g->attributes & PN_NOT_ENABLED)
        return;
    // The capture ends before the notification, so that a window the application opens from it can
    // receive the mouse.
    if (GetCapture() == window)
        ReleaseCapture();
    uint8_t *pending = ctl_press_pending(g);
    if (!*pending)
        return;
    /* Cleared first: a routine that presses the control again gets a
       notification of its own, not this one twice. */
    *pending = 0;
    FkGadgetRef ref = fk_gadget_ref(g);
    if (!fk_notify_final(g, g->value) || !(g = fk_gadget_again(&ref)))
        return;
    fk_pass_data_on(g);
    if (!(g = fk_gadget_again(&ref)))
        return;
    // Reset only after the notification and the passing on of data, so both still see the pressed
    // value. The return to 0 sends no notification.
    if (ctl_auto_popup(g)) {
        g->value = 0.0;
        ctl_repaint(g);
    }
}

/* ---- Keys and characters --------------------------------------------------------------- */

static LRESULT ctl_default(HWND window, UINT message, WPARAM wp, LPARAM lp)
{
    // Undoes the 1 that ctl_press_proc sets on entry: the message counts as not handled by the
    // control.
    fk_events.handled = 0;
    return DefWindowProcA(window, message, wp, lp);
}

static void ctl_to_parent(HWND window, UINT message, WPARAM wp, LPARAM lp)
{
    fk_events.handled = 0;
    HWND parent = GetParent(window);
    if (parent)
        SendMessageA(parent, message, wp, lp);
}

// ctl_press may already have sent the button-up itself when no mouse button is down. The second
// one then finds the pending flag clear and does nothing. The window is tested in between because
// the first message may run the application.
static void ctl_click(HWND window)
{
    SendMessageA(window, WM_LBUTTONDOWN, 0, 0);
    if (IsWindow(window))
        SendMessageA(window, WM_LBUTTONUP, 0, 0);
}

// Arrow keys move along the tab group and are swallowed if there is no neighbour. Escape and F1 go
// to the parent window.
static LRESULT ctl_key(Gadget *g, HWND window, WPARAM key, LPARAM lp)
{
    ctl_set_last(WM_KEYDOWN, (int)key, g, 1);
    switch (key) {
    case VK_ESCAPE:
    case VK_F1: ctl_to_parent(window, WM_KEYDOWN, key, lp); return 0;
    case VK_LEFT:
    case VK_UP:
        if (g->prev_in_tab_group > 10)
            ctl_tab_group_move(g, 1);
        return 0;
    case VK_RIGHT:
    case VK_DOWN:
        if (g->next_in_tab_group > 10)
            ctl_tab_group_move(g, 0);
        return 0;
    default: return ctl_default(window, WM_KEYDOWN, key, lp);
    }
}

// Enter does not press this control: the form gets it as a VK_RETURN key press. Space clicks the
// control, and other characters go to the parent.
static LRESULT ctl_char(Gadget *g, HWND window, WPARAM ch, LPARAM lp)
{
    ctl_set_last(WM_CHAR, (int)ch, g, 1);
    switch (ch) {
    case 13:
        if (g->form->window && IsWindow(g->form->window))
            SendMessageA(g->form->window, WM_KEYDOWN, VK_RETURN, 0);
        return 0;
    case 32: ctl_click(window); return 0;
    default: ctl_to_parent(window, WM_CHAR, ch, lp); return 0;
    }
}

/* ---- The window procedure ------------------------------------------------------------- */

LRESULT CALLBACK ctl_press_proc(HWND window, UINT message, WPARAM wp, LPARAM lp)
{
    fk_events.handled = 1;
    switch (message) {
    case WM_CREATE: SetWindowLongPtrA(window, GWLP_USERDATA, 0); return 0;
    case WM_USER: SetWindowLongPtrA(window, GWLP_USERDATA, lp); return 0;
    case WM_DESTROY: {
        // Reads the user data directly, because ctl_gadget_of would refuse a gadget that is no
        // longer displayed and its bitmap would leak. The cleared size makes a later window
        // allocate afresh.
        Gadget *g = (Gadget *)GetWindowLongPtrA(window, GWLP_USERDATA);
        CtlPaintBitmap *p = g && g->window == window ? ctl_press_paint(g) : NULL;
        if (p && p->bitmap) {
            DeleteObject(p->bitmap);
            p->bitmap = NULL;
            p->width = p->height = 0;
        }
        return 0;
    }
    // This message is posted by ctl_tab_group_move, so the gadget may have gone by the time it
    // arrives.
    case FK_WM_PRESS:
        if (ctl_gadget_of(window))
            ctl_click(window);
        return 0;
    default: break;
    }
    Gadget *g = ctl_gadget_of(window);
    switch (message) {
    case WM_PAINT:
        if (g)
            ctl_paint(g, window);
        else
            ValidateRect(window, NULL);   /* else it would be asked to paint for ever */
        return 0;
    case WM_SETFOCUS:
        if (g)
            ctl_set_focus(g);
        return 0;
    case WM_KILLFOCUS:
        if (g)
            ctl_kill_focus(g);
        return 0;
    case WM_KEYDOWN: return g ? ctl_key(g, window, wp, lp) : 0;
    case WM_CHAR: return g ? ctl_char(g, window, wp, lp) : 0;
    case WM_LBUTTONDOWN:
        if (g)
            ctl_press(g, window);
        return 0;
    case WM_MOUSEMOVE:
        if (g)
            ctl_slide(g, window, wp, lp);
        return 0;
    case WM_LBUTTONUP:
        if (g)
            ctl_release(g, window);
        return 0;
    case WM_SHOWWINDOW:
        // wp is nonzero when the window is being shown; hiding needs no refit.
        if (g && wp && g->type == PN_CHECKLIST) {
            chk_scale(g, 1.0, 1.0);
            chk_fit_window(g);
        }
        return 0;
    default: return ctl_default(window, message, wp, lp);
    }
}

// Returns 0 on success and 1 on failure. The two redraw styles invalidate the whole window on a
// size change, since the pictures are drawn to the client rectangle.
int ctl_press_register(HINSTANCE module, HBRUSH background, const char *class_name)
{
    WNDCLASSA wc;
    memset(&wc, 0, sizeof wc);
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = ctl_press_proc;
    wc.hInstance = module;
    wc.hCursor = LoadCursorA(NULL, IDC_ARROW);
    wc.hbrBackground = background;
    wc.lpszClassName = class_name;
    return RegisterClassA(&wc) ? 0 : 1;
}
