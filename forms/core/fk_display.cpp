/*
 * fk_display.cpp - showing and hiding forms (PNf_display, PNf_erase), the
 * paint area, the notification of the application, and the event loop
 * (PN_process_forms, PN_process_event).
 */
#include <string.h>

#include "fk_window.h"

// Shows and hides forms, reports gadget events to the application and pumps window messages.
// Display makes a window or refits the kept one, moves the gadgets' windows into it, then draws
// and shows it; erase only hides the window, so a later display can use it again. Application
// routines reached on the way may delete the form, so the code looks it up in the registry again
// after such steps. PN_process_forms feeds each message to PN_process_event, which takes Tab and
// Return for a focused native control and dispatches the rest; fk_events carries the focused
// controls and the handled flag between them.
FkEventState fk_events = {0, {0, 0, NULL, 0, 0}, NULL, NULL, NULL};

/* ---- Gadgets and their windows ------------------------------------------ */

/* Visits g, its companions (list, scroll bars, spin) and, for groups and
   multi-column fields, its members; owner is the field or multi-column
   field a companion or column belongs to (NULL for the others). */
template <typename Visit> static bool fk_visit_all(Gadget *g, Gadget *owner, Visit &visit)
{
    // NULL counts as visited without a match, so the loops below can pass empty companion and
    // member slots straight in.
    if (!g)
        return false;
    // A true result ends the whole walk. A gadget comes before its companions and these before its
    // members, so a search finds the outermost match first.
    if (visit(g, owner))
        return true;
    Gadget *parts[4] = {NULL, NULL, NULL, NULL};
    if (g->type == PN_FIELD) {
        FieldExt *f = fk_ext<FieldExt>(g);
        parts[0] = f->list, parts[1] = f->vscroll, parts[2] = f->hscroll, parts[3] = f->spin;
    } else if (g->type == PN_MULTI_COL) {
        parts[0] = fk_ext<MultiColExt>(g)->vscroll, parts[1] = fk_ext<MultiColExt>(g)->hscroll;
    }
    for (Gadget *p : parts)
        if (fk_visit_all(p, g, visit))
            return true;
    // A column gets its table as owner, but a column's own scroll bar gets the column field. Code
    // that wants to know whether a companion lies inside a table must therefore look at
    // owner->group as well.
    GroupExt *m = fk_members(g);
    if (m)
        for (int i = 0; i < m->slot_count; i++)
            if (fk_visit_all(m->members[i], g->type == PN_MULTI_COL ? g : NULL, visit))
                return true;
    return false;
}

// Finds the gadget by walking the whole form and comparing handles; the ladder window of a field
// and the row select window of a table count as the gadget itself. Without a match the result and
// *owner are both NULL. Callers that don't need the owner may pass NULL.
Gadget *fk_gadget_of_window(Form *form, HWND window, Gadget **owner)
{
    Gadget *found = NULL, *unused;
    if (!owner)
        owner = &unused;
    *owner = NULL;
    if (!form || !form->root || !window)
        return NULL;
    auto match = [&](Gadget *g, Gadget *o) {
        HWND extra = NULL;
        if (g->type == PN_FIELD)
            extra = fk_ext<FieldExt>(g)->ladder_window;
        else if (g->type == PN_MULTI_COL)
            extra = fk_ext<MultiColExt>(g)->row_select_window;
        if (g->window == window || (extra && extra == window)) {
            found = g;
            *owner = o;
            return true;
        }
        return false;
    };
    fk_visit_all(form->root, NULL, match);
    return found;
}

void ntv_form_window_changed(Form *form);

/* Every window a gadget of the form owns goes into the new form window. */
static void fk_reparent_gadgets(Form *form, HWND window)
{
    auto move = [window](Gadget *g, Gadget *owner) {
        /* Columns and their scroll bars stay in their table's window. */
        if (owner && ((owner->type == PN_MULTI_COL && g->type == PN_FIELD) ||
                      (owner->type == PN_FIELD && owner->group && owner->group->type == PN_MULTI_COL)))
            return false;
        HWND own[2] = {g->window, NULL};
        if (g->type == PN_FIELD)
            own[1] = fk_ext<FieldExt>(g)->ladder_window;
        else if (g->type == PN_MULTI_COL)
            own[1] = fk_ext<MultiColExt>(g)->row_select_window;
        // The IsWindow test passes over handles whose window has already been destroyed.
        for (HWND w : own)
            if (w && w != window && IsWindow(w))
                SetParent(w, window);
        return false;
    };
    fk_visit_all(form->root, NULL, move);
}

/* Marks drawn and draws every gadget below g that is not PN_NOT_DISPLAYED.
   Static gadgets are painted by the form window as it shows. */
static void fk_draw_displayed(Gadget *g)
{
    // Only PN_GROUP is descended into, and a group with members is neither marked nor tested
    // itself: the attributes of each member decide. A PN_MULTI_COL is drawn as one gadget, so its
    // columns are not marked here.
    GroupExt *m = g->type == PN_GROUP ? fk_members(g) : NULL;
    if (m) {
        for (int i = 0; i < m->slot_count; i++)
            if (m->members[i])
                fk_draw_displayed(m->members[i]);
        return;
    }
    if (g->attributes & PN_NOT_DISPLAYED)
        return;
    g->displayed_now = 1;
    // A type's own draw step comes first; otherwise the control window is just shown, with
    // SW_SHOWNA so that showing it does not activate it.
    const FkTypeSteps *s = fk_type_steps(g->type);
    if (s && s->draw)
        s->draw(g);
    else if (!fk_is_static_type(g->type) && g->window && IsWindow(g->window))
        ShowWindow(g->window, SW_SHOWNA);
}

/* ---- Window styles and frames ----------------------------------------------- */

void fk_form_styles(const Form *form, DWORD *style, DWORD *ex_style)
{
    // PN_TEMPORARY_WINDOW is tested first, so a form with both attributes gets no minimize box.
    if (form->attributes & PN_TEMPORARY_WINDOW) {
        *style = WS_CAPTION | WS_SYSMENU;
        *ex_style = WS_EX_DLGMODALFRAME;
    } else if (form->attributes & PN_NOT_RESIZABLE) {
        *style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
        *ex_style = WS_EX_DLGMODALFRAME;
    } else {
        *style = WS_OVERLAPPEDWINDOW;
        *ex_style = 0;
    }
}

void fk_frame_widths(DWORD style, DWORD ex_style, int *top, int *bottom, int *left, int *right)
{
    // The call grows an empty client rectangle outward, so left and top come back negative: left
    // -4, top -23, right 4, bottom 4 gives widths of 23 at the top and 4 on the other sides.
    RECT r = {0, 0, 0, 0};
    /* Only the bits that shape the frame; state bits say nothing here. */
    style &= ~(DWORD)(WS_VISIBLE | WS_DISABLED | WS_MINIMIZE | WS_MAXIMIZE);
    if (AdjustWindowRectEx(&r, style, FALSE, ex_style)) {
        *top = -r.top;
        *left = -r.left;
        *bottom = r.bottom;
        *right = r.right;
        return;
    }
    /* The system cannot be asked: the fixed widths of its frames. */
    int kind = fk_lib.platform_kind;
    if (ex_style & WS_EX_DLGMODALFRAME) {
        *top = kind == FK_PLATFORM_WIN32S ? 32 : kind == FK_PLATFORM_WIN95 ? 22 : 24;
        *bottom = *left = *right = kind == FK_PLATFORM_WIN95 ? 3 : 5;
    } else {
        *top = GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) - (kind == FK_PLATFORM_WIN95 ? 0 : 1);
        *bottom = GetSystemMetrics(SM_CYFRAME);
        *left = *right = GetSystemMetrics(SM_CXFRAME);
    }
}

/* The frame bits a window is made with; a window made with other bits
   must be made again. */
#define FK_FRAME_BITS (WS_OVERLAPPEDWINDOW | WS_POPUP | WS_CHILD)

// Compares only the bits that shape the frame. If PN_NOT_RESIZABLE is taken off an erased form,
// the wanted style gains WS_THICKFRAME and WS_MAXIMIZEBOX and the window is made again; a new
// title alone keeps it. WS_CHILD is masked out of the kept style because fk_form_styles never asks
// for it.
static int fk_window_needs_making(const Form *form, DWORD style, DWORD ex_style)
{
    if (!fk_form_has_own_window(form))
        return 1;
    return (form->window_style & FK_FRAME_BITS & ~(DWORD)WS_CHILD) != (style & FK_FRAME_BITS) ||
           (form->ex_window_style & WS_EX_DLGMODALFRAME) != (ex_style & WS_EX_DLGMODALFRAME);
}

/* A separator without text. */
static int fk_is_plain_separator(HMENU menu, int pos)
{
    MENUITEMINFOA info;
    // dwTypeData must stay NULL: the call then copies no text and reports its length in cch, which
    // the test below reads.
    memset(&info, 0, sizeof info);
    info.cbSize = sizeof info;
    info.fMask = MIIM_TYPE;
    if (!GetMenuItemInfoA(menu, (UINT)pos, TRUE, &info))
        return 0;
    return (info.fType & MFT_SEPARATOR) && info.cch == 0;
}

static void fk_trim_system_menu(Form *form, HWND window)
{
    if (!(form->attributes & (PN_NOT_RESIZABLE | PN_TEMPORARY_WINDOW)))
        return;
    HMENU menu = GetSystemMenu(window, FALSE);
    if (!menu)
        return;
    DeleteMenu(menu, SC_SIZE, MF_BYCOMMAND);
    DeleteMenu(menu, SC_MAXIMIZE, MF_BYCOMMAND);
    if (!(form->attributes & PN_TEMPORARY_WINDOW))
        return;
    DeleteMenu(menu, SC_RESTORE, MF_BYCOMMAND);
    DeleteMenu(menu, SC_MINIMIZE, MF_BYCOMMAND);
    int n = GetMenuItemCount(menu);
    // Starts at 1 because the item before is examined. The separator has to go while SC_TASKLIST
    // is still there to mark its place, and the loop must stop after the deletion, since positions
    // have shifted and n no longer holds.
    for (int pos = 1; pos < n; pos++)
        if (GetMenuItemID(menu, pos) == SC_TASKLIST) {
            if (fk_is_plain_separator(menu, pos - 1))
                DeleteMenu(menu, (UINT)(pos - 1), MF_BYPOSITION);
            break;
        }
    DeleteMenu(menu, SC_TASKLIST, MF_BYCOMMAND);
}

/* Makes the form's window with style and ex_style at its place. */
static int fk_make_window(Form *form, DWORD style, DWORD ex_style)
{
    int top, bottom, left, right;
    fk_frame_widths(style, ex_style, &top, &bottom, &left, &right);
    // Form coordinates are inclusive and describe the client area: x_low 100 and x_high 299 give w
    // = 200, and with side borders of 4 the window starts at 96 and is 208 wide.
    int w = form->x_high - form->x_low + 1, h = form->y_high - form->y_low + 1;
    HWND window = CreateWindowExA(ex_style, fk_form_class_name(), form->name, style, form->x_low - left,
                                  form->y_low - top, w + left + right, h + top + bottom, form->parent_window, NULL,
                                  fk_module(), NULL);
    // Nothing in the form has changed yet, so after a failure it still has its former window.
    if (!window)
        return PN_WINDOW_CREATE_FAILED;
    SetWindowLongPtrA(window, GWLP_USERDATA, (LONG_PTR)form);
    fk_trim_system_menu(form, window);
    // The gadgets must move before the old window is destroyed further down, because DestroyWindow
    // takes child windows with it.
    HWND old = form->window;
    fk_reparent_gadgets(form, window);
    form->window = window;
    form->window_style = style;
    form->ex_window_style = ex_style;
    ntv_form_window_changed(form);
    if (old && old != fk_lib.hidden_window && IsWindow(old)) {
        // Cleared first, so that messages sent during the destruction find no form behind the old
        // window.
        SetWindowLongPtrA(old, GWLP_USERDATA, 0);
        DestroyWindow(old);
    }
    return PN_SUCCESS;
}

void fk_window_rect(const Form *form, RECT *r)
{
    GetWindowRect(form->window, r);
    /* The window of a form with a parent window lies in the parent's client area. */
    if (form->parent_window && IsWindow(form->parent_window))
        MapWindowPoints(HWND_DESKTOP, form->parent_window, (POINT *)r, 2);
}

/* A kept window takes the form's rectangle again, should the two have
   parted while the form was hidden; its client area is the form exactly. */
static void fk_fit_window(Form *form)
{
    // A minimized window reports the rectangle of its icon, which says nothing about the form's
    // size.
    if (IsIconic(form->window))
        return;
    int top, bottom, left, right;
    fk_border_widths(form, &top, &bottom, &left, &right);
    RECT want = {form->x_low - left, form->y_low - top, form->x_high + 1 + right, form->y_high + 1 + bottom};
    RECT now;
    fk_window_rect(form, &now);
    if (EqualRect(&want, &now))
        return;
    SetWindowPos(form->window, NULL, want.left, want.top, want.right - want.left, want.bottom - want.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

/* ---- Display and erase ------------------------------------------------------- */

int fk_form_display(Form *form)
{
    if (fk_lib.quiet_mode)
        return PN_QUIET_MODE;
    if (form->displayed)
        return PN_SUCCESS;
    DWORD style, ex_style;
    fk_form_styles(form, &style, &ex_style);
    if (fk_window_needs_making(form, style, ex_style)) {
        int status = fk_make_window(form, style, ex_style);
        if (status != PN_SUCCESS)
            return status;
    } else {
        fk_fit_window(form);
    }
    HWND window = form->window;
    SetWindowTextA(window, form->title);
    fk_window_event(form, 3);
    if (!fk_registry_contains(form))
        return PN_SUCCESS;
    // Set before drawing and showing, so that a routine that erases the form meanwhile finds it
    // displayed and can reset the flag; the test at the end relies on this.
    form->displayed = 1;
    if (form->root)
        fk_draw_displayed(form->root);
    if (form->parent_window && IsWindow(form->parent_window)) {
        // Without WS_CHILD the parent given to CreateWindowExA is merely the owner; SetParent puts
        // the window inside it.
        SetParent(window, form->parent_window);
        form->window_style = (uint32_t)GetWindowLongA(window, GWL_STYLE);
    }
    /* Showing, painting and activating reach the application (window
       events, focus): the form may be gone afterwards. */
    if (form->attributes & PN_DISPLAY_COLLAPSED) {
        ShowWindow(window, SW_SHOWMINNOACTIVE);
    } else {
        // SW_SHOW would leave a minimized window minimized; SW_SHOWNORMAL restores it.
        ShowWindow(window, IsIconic(window) ? SW_SHOWNORMAL : SW_SHOW);
        if (fk_registry_contains(form))
            UpdateWindow(window);
        if (fk_registry_contains(form)) {
            if (fk_lib.platform_kind == FK_PLATFORM_WIN32S)
                SetActiveWindow(window);
            else
                SetForegroundWindow(window);
        }
        if (fk_registry_contains(form) && form->start_gadget > 0)
            PNg_start_seq(form, form->start_gadget);
    }
    // If a routine erased the form meanwhile, fk_form_erase has already taken it off the displayed
    // list, and appending it now would put a hidden form back.
    if (!fk_registry_contains(form) || !form->displayed)
        return PN_SUCCESS;
    return fk_displayed_append(form);
}

int fk_form_erase(Form *form)
{
    if (!form->displayed)
        return PN_SUCCESS;
    fk_displayed_remove(form);
    if (fk_form_has_own_window(form)) {
        // The window is kept for the next display, which does not enable it, so a disabled one
        // would come back dead to input.
        if (!IsWindowEnabled(form->window))
            EnableWindow(form->window, TRUE);
        ShowWindow(form->window, SW_HIDE);
    }
    /* Hiding may activate another window, whose routines may delete this
       form. */
    if (fk_registry_contains(form))
        form->displayed = 0;
    return PN_SUCCESS;
}

extern "C" int PNf_display(Form *form)
{
    if (!fk_registry_contains(form))
        return PN_INVALID_FORM;
    return fk_form_display(form);
}

extern "C" int PNf_erase(Form *form)
{
    if (!fk_registry_contains(form))
        return PN_INVALID_FORM;
    return fk_form_erase(form);
}

extern "C" int PNf_paint_area(Form *form, int x1, int y1, int x2, int y2)
{
    if (!fk_registry_contains(form))
        return PN_INVALID_FORM;
    if (!fk_form_has_own_window(form) || !form->displayed)
        return PN_FORM_NOT_DISPLAYED;
    // Kept once for the library, not per form, and changed only by calls that passed the checks
    // above.
    fk_lib.last_paint[0] = x1, fk_lib.last_paint[1] = y1;
    fk_lib.last_paint[2] = x2, fk_lib.last_paint[3] = y2;
    /* Corners are inclusive, as in all form geometry. */
    RECT r = {x1, y1, x2 + 1, y2 + 1};
    InvalidateRect(form->window, &r, FALSE);
    return PN_SUCCESS;
}

extern "C" int PN_get_last_paint_area(int *x1, int *y1, int *x2, int *y2)
{
    if (!x1 || !y1 || !x2 || !y2)
        return PN_INVALID_VALUE;
    *x1 = fk_lib.last_paint[0], *y1 = fk_lib.last_paint[1];
    *x2 = fk_lib.last_paint[2], *y2 = fk_lib.last_paint[3];
    return PN_SUCCESS;
}

/* ---- Notification of the application ------------------------------------- */

int fk_gadget_alive(Form *form, int32_t label, Gadget *g)
{
    // The registry test must come first, as a deleted form cannot be searched. g is only compared,
    // never dereferenced, so it may already be a dangling pointer.
    return fk_registry_contains(form) && fk_find_gadget(form, label) == g;
}

/* The record routine, then routine, each only while g lives. */
static int fk_call_pair(Gadget *g, double value, PN_NotifyRoutine Form::*which, int call_routine)
{
    // Copied now because g may be gone once a routine has run.
    Form *form = g->form;
    int32_t label = g->label;
    if (fk_lib.record_routine) {
        fk_lib.record_routine(form->label, label, value, form);
        if (!fk_gadget_alive(form, label, g))
            return 0;
    }
    if (!call_routine)
        return 1;
    // For this label the form is reset before its final notification, so the routine sees the
    // reset values; initial notifications do not reset.
    if (label == 3 && which == &Form::notification_routine) {
        PNf_reset(form);
        if (!fk_gadget_alive(form, label, g))
            return 0;
    }
    // Read only now, so a routine exchanged by the record routine or the reset takes effect at
    // once.
    PN_NotifyRoutine routine = form->*which;
    if (routine)
        routine(form->label, label, value, form);
    return fk_gadget_alive(form, label, g);
}

// Initial notification must be asked for with PN_INITIAL_NOTIFY, while the final one happens
// unless PN_NO_NOTIFY is set. Both return 0 when the gadget has gone, and the caller must then
// leave it alone.
int fk_notify_initial(Gadget *g, double value)
{
    if (!g->form->initial_notification_routine)
        return 1;
    fk_last_notification_type = 1;
    return fk_call_pair(g, value, &Form::initial_notification_routine, (g->attributes & PN_INITIAL_NOTIFY) != 0);
}

int fk_notify_final(Gadget *g, double value, int row_notify)
{
    if (!g->form->notification_routine)
        return 1;
    // Set before the call, so the routine itself can ask for the type: 0 is final, 1 initial.
    fk_last_notification_type = 0;
    return fk_call_pair(g, value, &Form::notification_routine, row_notify || !(g->attributes & PN_NO_NOTIFY));
}

extern "C" int PN_get_last_notification_type(int *type)
{
    if (!type)
        return PN_INVALID_VALUE;
    *type = fk_last_notification_type;
    return PN_SUCCESS;
}

void fk_event_reset(void)
{
    fk_events.last.message = 0;
    fk_events.last.key = 0;
    fk_events.last.form = NULL;
    fk_events.last.label = 0;
    fk_events.last.kind = -1;
}

/* ---- Event loop ---------------------------------------------------------------- */

/* The form and native gadget behind a control window the library keeps
   as focused; NULL when the window or its gadget has gone. */
static Gadget *fk_native_of(HWND control)
{
    if (!control || !IsWindow(control))
        return NULL;
    HWND parent = GetParent(control);
    Form *form = (Form *)PN_get_form_by_window(parent ? parent : control);
    Gadget *g = form ? fk_gadget_of_window(form, control, NULL) : NULL;
    return g && g->type == PN_NATIVE_FIELD ? g : NULL;
}

int fk_native_final(Gadget *g, double value)
{
    Form *form = g->form;
    int32_t label = g->label;
    if (!fk_notify_final(g, value, (fk_ext<NativeExt>(g)->field_attributes & PN_FA_ROW_NOTIFY) != 0))
        return 0;
    fk_pass_data_on(g);
    return fk_gadget_alive(form, label, g);
}

/* Return in a native edit or combo box. */
static int fk_native_return(Gadget *g)
{
    NativeExt *n = fk_ext<NativeExt>(g);
    uint32_t a = n->field_attributes;
    int notify = (a & PN_FA_ROW_NOTIFY) || !(g->attributes & PN_NO_NOTIFY);
    int combo = n->kind == FK_NATIVE_COMBO;
    Form *form = g->form;
    // Without PN_FA_SKIP_WHEN_FULL, Return is handed to the form window as a key press; with it,
    // the focus moves to the next gadget, or the gadget just notifies when there is none. In the
    // first two cases only a combo box notifies here. 0 means the gadget has gone.
    if (!(a & PN_FA_SKIP_WHEN_FULL)) {
        if (combo && notify && !fk_native_final(g, n->active_row))
            return 0;
        SetFocus(form->window);
        if (fk_registry_contains(form))
            SendMessageA(form->window, WM_KEYDOWN, VK_RETURN, 0);
    } else if (g->next_in_sequence > 0) {
        if (combo && notify && !fk_native_final(g, n->active_row))
            return 0;
        fk_focus_move(g, 0);
    } else if (notify && !fk_native_final(g, n->active_row)) {
        return 0;
    }
    return 1;
}

extern "C" int PN_process_event(MSG *message)
{
    fk_events.handled = 0;
    if (!message)
        return 0;
    // Posts the WM_CHAR for a key press, so Tab and Return reach the tests below in a later call.
    TranslateMessage(message);
    // The character is not dispatched, so the combo box never receives the Tab; Shift reverses the
    // move.
    if (message->message == WM_CHAR && message->wParam == 9 && fk_events.focused_combo) {
        Gadget *g = fk_native_of(fk_events.focused_combo);
        if (g) {
            fk_focus_move(g, GetKeyState(VK_SHIFT) < 0);
            fk_events.handled = 1;
            return 1;
        }
    }
    if (message->message == WM_CHAR && message->wParam == 13 && fk_events.focused_edit) {
        Gadget *g = fk_native_of(fk_events.focused_edit);
        if (g) {
            fk_events.handled = 1;
            if (!fk_native_return(g))
                return 0;
            // Read again rather than returned as 1, since routines run by fk_native_return may
            // have changed it, for instance through a nested call of this function.
            return fk_events.handled;
        }
    }
    DispatchMessageA(message);
    return fk_events.handled;
}

extern "C" int PN_process_forms(void)
{
    // Tested again after each message, so the loop ends once a routine has left no form active.
    while (PN_forms_active() > 0) {
        MSG message;
        BOOL got = GetMessageA(&message, NULL, 0, 0);
        if (got == 0) {
            /* The application's own loop must see the quit too. */
            PostQuitMessage((int)message.wParam);
            break;
        }
        if (got < 0)
            break;
        PN_process_event(&message);
    }
    return PN_SUCCESS;
}
