/*
 * ctl_native.cpp - native fields (PN_NATIVE_FIELD): making and remaking the
 * system control, filling it from the gadget's items, the subclass
 * procedures of the edit, list box and combo box, the type steps, and the
 * form reader's turning of fields into native fields.
 */
#include <stdio.h>
#include <string.h>

#include "ctl_native.h"

/* The class procedures the subclasses hand everything else to. */
static WNDPROC ntv_edit_class_proc, ntv_list_class_proc, ntv_combo_class_proc;

// Takes the const away so that callers such as ntv_style, which get a const Gadget, can reach the
// extension through the same helper.
static NativeExt *ntv(const Gadget *g) { return fk_ext<NativeExt>(const_cast<Gadget *>(g)); }

/* The gadget a control window holds, NULL once it has let go. */
static Gadget *ntv_of_window(HWND w) { return (Gadget *)GetWindowLongPtrA(w, GWLP_USERDATA); }

// Must succeed before a control is subclassed, because the subclass procedures hand their messages
// to the three pointers stored here. The NULL instance asks Windows for its own system classes.
// The first class that cannot be read ends the setup with an error.
int ntv_setup_classes(void)
{
    WNDCLASSA wc;
    if (!GetClassInfoA(NULL, "EDIT", &wc))
        return PN_WINDOW_CREATE_FAILED;
    ntv_edit_class_proc = wc.lpfnWndProc;
    if (!GetClassInfoA(NULL, "LISTBOX", &wc))
        return PN_WINDOW_CREATE_FAILED;
    ntv_list_class_proc = wc.lpfnWndProc;
    if (!GetClassInfoA(NULL, "COMBOBOX", &wc))
        return PN_WINDOW_CREATE_FAILED;
    ntv_combo_class_proc = wc.lpfnWndProc;
    return PN_SUCCESS;
}

// Records the input that is about to be handled. The subclass procedures call this before the
// class procedure or a notification runs, so code reached from there already finds the current
// event in fk_events.last. They pass kind 1 for keys and characters and 3 for the left mouse
// button.
static void ntv_set_last(UINT message, int key, Gadget *g, int kind)
{
    fk_events.last.message = message;
    fk_events.last.key = key;
    fk_events.last.form = g->form;
    fk_events.last.label = g->label;
    fk_events.last.kind = kind;
}

/* ---- Texts of the control ---------------------------------------------------- */

/* Owned copy of a window's text; NULL on no memory. */
static char *ntv_window_text(HWND w)
{
    // A missing window counts as empty text, which gives an empty string and not NULL. For length
    // zero nothing is written into the block, so the terminator rests on fk_alloc handing out
    // zeroed memory.
    int n = w ? GetWindowTextLengthA(w) : 0;
    char *t = (char *)fk_alloc((size_t)n + 1);
    if (t && n > 0)
        GetWindowTextA(w, t, n + 1);
    return t;
}

/* An edit control's text cut into lines (owned, in one block). */
struct NtvLines {
    char *block;                /* the text, "\r\n" replaced by zeros */
    // Pointers into block, one for each line. They are valid only as long as block is, so the text
    // must be used or copied before ntv_lines_free.
    char **line;
    int count;
};

static void ntv_lines_free(NtvLines *l)
{
    fk_free(l->block);
    fk_free(l->line);
    l->block = NULL;
    l->line = NULL;
    l->count = 0;
}

// Cuts the text in place and in two passes: the first counts the breaks to size the pointer array,
// the second writes zeros over them. "ab\r\ncd" has one break, so n is 2 and the lines are "ab"
// and "cd". Empty text still gives one empty line, which is why the callers also ask for the text
// length before they count rows. On failure nothing is left to free.
static int ntv_lines_read(HWND w, NtvLines *l)
{
    memset(l, 0, sizeof *l);
    l->block = ntv_window_text(w);
    if (!l->block)
        return PN_NO_MEMORY;
    // Starts at one because the last line ends at the terminator and not at a break. Text that
    // ends in "\r\n" therefore has an empty last line. A lone '\r' or '\n' does not part lines.
    int n = 1;
    for (const char *p = l->block; *p; p++)
        if (p[0] == '\r' && p[1] == '\n')
            n++;
    l->line = (char **)fk_alloc_array((size_t)n, sizeof(char *));
    if (!l->line) {
        ntv_lines_free(l);
        return PN_NO_MEMORY;
    }
    char *start = l->block;
    for (char *p = l->block;; p++) {
        if (*p == '\0' || (p[0] == '\r' && p[1] == '\n')) {
            // Must be noted before the zero is written, since afterwards a break looks just like
            // the end of the text.
            int end = *p == '\0';
            *p = '\0';
            l->line[l->count++] = start;
            if (end)
                break;
            // The next line starts behind both characters of the break. The extra step of p
            // together with the loop's own lands on that same place.
            start = p + 2;
            p++;
        }
    }
    return PN_SUCCESS;
}

/* Joins lines first..count-1 of texts with "\r\n" into the control. */
static int ntv_lines_write(HWND w, char *const *texts, int count)
{
    // Counts two bytes of break for each line, though the first line gets none, so the block is
    // slightly larger than needed: "ab" and "cd" reserve 9 bytes and use 7. With a count of zero
    // the text is just the terminator and the control is emptied.
    size_t size = 1;
    for (int i = 0; i < count; i++)
        size += strlen(texts[i]) + 2;
    // The joined text is built in a block of its own, so the lines may still point into text read
    // earlier from the same control.
    char *t = (char *)fk_alloc(size);
    if (!t)
        return PN_NO_MEMORY;
    char *p = t;
    for (int i = 0; i < count; i++) {
        if (i) {
            *p++ = '\r';
            *p++ = '\n';
        }
        size_t n = strlen(texts[i]);
        memcpy(p, texts[i], n);
        p += n;
    }
    *p = '\0';
    SetWindowTextA(w, t);
    fk_free_string(t);
    return PN_SUCCESS;
}

// Rows are counted in the live control and not in the gadget's items, which ntv_set_row leaves
// alone. Without a control there are no rows. A combo box has one row, its own text; the entries
// of its open list are not counted.
int ntv_row_count(Gadget *g)
{
    HWND w = g->window;
    if (!w || !IsWindow(w))
        return 0;
    switch (ntv(g)->kind) {
    case FK_NATIVE_LIST: return (int)SendMessageA(w, LB_GETCOUNT, 0, 0);
    case FK_NATIVE_COMBO: return 1;
    default:
        /* An empty edit holds no row yet, as an empty field. */
        return GetWindowTextLengthA(w) ? (int)SendMessageA(w, EM_GETLINECOUNT, 0, 0) : 0;
    }
}

// Returns an owned copy of one row. The pair of results matters: NULL with exists at 0 means that
// there is no such row, while NULL with exists at 1 means that the copy could not be made.
// ntv_text_copy relies on this difference.
char *ntv_row_text(Gadget *g, int row, int *exists)
{
    *exists = 0;
    HWND w = g->window;
    if (row < 0 || !w || !IsWindow(w))
        return NULL;
    NativeExt *n = ntv(g);
    if (n->kind == FK_NATIVE_LIST) {
        if (row >= (int)SendMessageA(w, LB_GETCOUNT, 0, 0))
            return NULL;
        *exists = 1;
        // The length leaves out the terminating zero, hence the extra byte. An empty item is not
        // fetched at all and stays the empty string of the fresh block.
        LRESULT len = SendMessageA(w, LB_GETTEXTLEN, (WPARAM)row, 0);
        char *t = (char *)fk_alloc(len > 0 ? (size_t)len + 1 : 1);
        if (t && len > 0)
            SendMessageA(w, LB_GETTEXT, (WPARAM)row, (LPARAM)t);
        return t;
    }
    if (n->kind == FK_NATIVE_COMBO) {
        if (row != 0)
            return NULL;
        *exists = 1;
        return ntv_window_text(w);
    }
    NtvLines l;
    if (ntv_lines_read(w, &l) != PN_SUCCESS) {
        *exists = 1;
        return NULL;
    }
    char *t = NULL;
    // The length test is needed because ntv_lines_read reports one line even for an empty edit,
    // which by the rule of ntv_row_count holds no row.
    if (row < l.count && GetWindowTextLengthA(w)) {
        *exists = 1;
        t = fk_strdup(l.line[row]);
    }
    ntv_lines_free(&l);
    return t;
}

static int ntv_list_extent(Gadget *g);

// Writes one row into the control and makes the missing rows before it. The gadget's stored items
// stay as they are, so a later ntv_fill brings back their texts and not this one. NULL text counts
// as empty.
int ntv_set_row(Gadget *g, int row, const char *text)
{
    HWND w = g->window;
    if (row < 0)
        return PN_INVALID_ROW;
    if (!w || !IsWindow(w))
        return PN_WINDOW_CREATE_FAILED;
    if (!text)
        text = "";
    NativeExt *n = ntv(g);
    if (n->kind == FK_NATIVE_LIST) {
        int count = (int)SendMessageA(w, LB_GETCOUNT, 0, 0);
        // Pads the list with empty items until the row exists: with 2 items and row 4, three are
        // added and the count becomes 5. The loop also ends when the list box refuses an item,
        // which the next test then finds.
        while (count <= row && SendMessageA(w, LB_ADDSTRING, 0, (LPARAM) "") >= 0)
            count++;
        if (count <= row)
            return PN_NO_MEMORY;
        // A list box has no message to change an item's text, so the item is deleted and inserted
        // again at the same index. Deleting it loses its selection, which must be read first.
        int selected = (int)SendMessageA(w, LB_GETSEL, (WPARAM)row, 0) > 0;
        SendMessageA(w, LB_DELETESTRING, (WPARAM)row, 0);
        if (SendMessageA(w, LB_INSERTSTRING, (WPARAM)row, (LPARAM)text) < 0)
            return PN_NO_MEMORY;
        /* The item keeps its selection. */
        if (selected)
            SendMessageA(w, n->mode == PN_MODE_PICK_MANY ? LB_SETSEL : LB_SETCURSEL,
                         n->mode == PN_MODE_PICK_MANY ? TRUE : (WPARAM)row, row);
        ntv_list_extent(g);
        return PN_SUCCESS;
    }
    if (n->kind == FK_NATIVE_COMBO) {
        if (row != 0)
            return PN_INVALID_ROW;
        SetWindowTextA(w, text);
        return PN_SUCCESS;
    }
    NtvLines l;
    int status = ntv_lines_read(w, &l);
    if (status != PN_SUCCESS)
        return status;
    int count = GetWindowTextLengthA(w) ? l.count : 0;
    // The edit grows when the row lies past its end and otherwise keeps its line count. With 2
    // lines and row 4, want is 5, and rows 2 and 3 become empty lines.
    int want = row + 1 > count ? row + 1 : count;
    char **texts = (char **)fk_alloc_array((size_t)want, sizeof(char *));
    if (!texts) {
        ntv_lines_free(&l);
        return PN_NO_MEMORY;
    }
    static char none[] = "";
    for (int i = 0; i < want; i++)
        texts[i] = i < count ? l.line[i] : none;
    texts[row] = const_cast<char *>(text);
    // The untouched entries of texts point into the block of l, so l may be freed only after this
    // call.
    status = ntv_lines_write(w, texts, want);
    fk_free(texts);
    ntv_lines_free(&l);
    return status;
}

int ntv_edit_splice(Gadget *g, int first, int drop, int insert)
{
    HWND w = g->window;
    NtvLines l;
    int status = ntv_lines_read(w, &l);
    if (status != PN_SUCCESS)
        return status;
    int count = GetWindowTextLengthA(w) ? l.count : 0;
    if (first > count)
        first = count;
    if (drop > count - first)
        drop = count - first;
    int want = count - drop + insert;
    char **texts = (char **)fk_alloc_array(want > 0 ? (size_t)want : 1, sizeof(char *));
    if (!texts) {
        ntv_lines_free(&l);
        return PN_NO_MEMORY;
    }
    static char none[] = "";
    int at = 0;
    for (int i = 0; i < first; i++)
        texts[at++] = l.line[i];
    for (int i = 0; i < insert; i++)
        texts[at++] = none;
    for (int i = first + drop; i < count; i++)
        texts[at++] = l.line[i];
    status = ntv_lines_write(w, texts, want);
    fk_free(texts);
    ntv_lines_free(&l);
    return status;
}

/* A list box scrolls sideways over its longest item. */
static int ntv_list_extent(Gadget *g)
{
    HWND w = g->window;
    int longest = 0;
    int count = (int)SendMessageA(w, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; i++) {
        int len = (int)SendMessageA(w, LB_GETTEXTLEN, (WPARAM)i, 0);
        if (len > longest)
            longest = len;
    }
    // Used when no device context or metrics can be had, so that the width is still a usable
    // estimate.
    int average = 8;
    HDC dc = GetDC(w);
    if (dc) {
        // A fresh device context does not hold the control's font, so the gadget's font is
        // selected for measuring. The old font must go back before the context is released.
        HGDIOBJ old = g->font ? SelectObject(dc, g->font) : NULL;
        TEXTMETRICA tm;
        if (GetTextMetricsA(dc, &tm))
            average = tm.tmAveCharWidth;
        if (old)
            SelectObject(dc, old);
        ReleaseDC(w, dc);
    }
    // An estimate from the character count, not a measured width: 40 characters at an average of 7
    // pixels give 280. The control is given at least 10, while the return value is the figure
    // without that minimum.
    int extent = longest * average;
    SendMessageA(w, LB_SETHORIZONTALEXTENT, (WPARAM)(extent < 10 ? 10 : extent), 0);
    return extent;
}

/* ---- Window style ----------------------------------------------------------- */

uint32_t ntv_style(const Gadget *g, int16_t *kind)
{
    // Two attribute words take part: visibility and enabling come from the gadget's own
    // attributes, the rest of the bits from the field attributes in a. The kind is chosen in a
    // fixed order: a popup or fixed list makes a combo box even in a pick mode, then a pick mode
    // makes a list box, and everything else is an edit.
    const NativeExt *n = ntv(g);
    uint32_t a = n->field_attributes;
    uint32_t s = WS_CHILD | WS_BORDER | WS_TABSTOP;
    if (!(g->attributes & PN_NOT_DISPLAYED))
        s |= WS_VISIBLE;
    if (g->attributes & PN_NOT_ENABLED)
        s |= WS_DISABLED;
    if (a & PN_FA_SHOW_HSCROLL)
        s |= WS_HSCROLL;
    if (a & PN_FA_SHOW_VSCROLL)
        s |= WS_VSCROLL;
    int pick = n->mode == PN_MODE_PICK_ONE || n->mode == PN_MODE_PICK_MANY;
    if (a & (PN_FA_POPUP_LIST | PN_FA_FIXED_LIST)) {
        *kind = FK_NATIVE_COMBO;
        s |= WS_VSCROLL;
        if (a & PN_FA_HSCROLL)
            s |= CBS_AUTOHSCROLL;
        // The range test depends on the numeric order of the mode constants. Modes from
        // PN_MODE_VIEW_ONLY to PN_MODE_PICK_MANY get a box whose text cannot be typed into, and
        // the others one that can be edited.
        if (a & PN_FA_POPUP_LIST)
            s |= (n->mode >= PN_MODE_VIEW_ONLY && n->mode <= PN_MODE_PICK_MANY) ? CBS_DROPDOWNLIST : CBS_DROPDOWN;
        else
            s |= CBS_SIMPLE;
    } else if (pick) {
        *kind = FK_NATIVE_LIST;
        s |= LBS_NOTIFY | LBS_HASSTRINGS | LBS_DISABLENOSCROLL;
        if (n->mode == PN_MODE_PICK_MANY)
            s |= LBS_MULTIPLESEL | LBS_EXTENDEDSEL;
    } else {
        *kind = FK_NATIVE_EDIT;
        s |= ES_NOHIDESEL;
        if (a & PN_FA_HSCROLL)
            s |= ES_AUTOHSCROLL;
        if (a & NTV_FA_UPPER_CASE)
            s |= ES_UPPERCASE;
        if (a & NTV_FA_LOWER_CASE)
            s |= ES_LOWERCASE;
        // ES_WANTRETURN marks an edit of several rows. ntv_edit_proc looks at this bit when the
        // edit gains the focus, so the style also decides whether it is recorded as focused_edit.
        if (n->rows > 1)
            s |= ES_WANTRETURN | ES_AUTOVSCROLL;
        // Password display works in single-line edits only, so hidden text and ES_MULTILINE
        // exclude each other. Other edits are multi-line even when they show a single row.
        s |= (a & PN_FA_HIDDEN_TEXT) ? ES_PASSWORD : ES_MULTILINE;
        if (n->mode == PN_MODE_VIEW_ONLY)
            s |= ES_READONLY;
        if (g->justification == 1)
            s |= ES_RIGHT;
        else if (g->justification == 2)
            s |= ES_CENTER;
    }
    return s;
}

/* ---- Subclass procedures --------------------------------------------------- */

static int ntv_caret_line(HWND w) { return (int)SendMessageA(w, EM_LINEFROMCHAR, (WPARAM)-1, 0); }

static int ntv_edits(const NativeExt *n) { return n->mode == PN_MODE_FREE_EDIT || n->mode == PN_MODE_TAIL_EDIT; }

/* Final notification with value when the field asks for one on leaving;
   returns 0 when the gadget went. */
static int ntv_final(Gadget *g, double value) { return fk_native_final(g, value); }

static LRESULT CALLBACK ntv_edit_proc(HWND w, UINT message, WPARAM wp, LPARAM lp)
{
    Gadget *g = ntv_of_window(w);
    if (!g || !ntv_edit_class_proc)
        return ntv_edit_class_proc ? CallWindowProcA(ntv_edit_class_proc, w, message, wp, lp)
                                   : DefWindowProcA(w, message, wp, lp);
    // Form and label are copied while g is known to be good. After the class procedure has run,
    // fk_gadget_alive needs them to tell whether g may still be used.
    Form *form = g->form;
    int32_t label = g->label;
    NativeExt *n = ntv(g);
    switch (message) {
    case WM_SETFOCUS: {
        // Only an edit that does not keep the Return key for itself is recorded as the focused
        // one.
        if (!(GetWindowLongA(w, GWL_STYLE) & ES_WANTRETURN))
            fk_events.focused_edit = w;
        LRESULT r = CallWindowProcA(ntv_edit_class_proc, w, message, wp, lp);
        if (ntv_edits(n))
            n->active_row = ntv_caret_line(w);
        if (label > 0 && (g->attributes & PN_INITIAL_NOTIFY))
            fk_notify_initial(g, n->active_row);
        return r;
    }
    case WM_KILLFOCUS: {
        // Cleared before the message goes on, and only if this window is still the recorded one,
        // so the entry of another edit is left alone.
        if (fk_events.focused_edit == w)
            fk_events.focused_edit = NULL;
        LRESULT r = CallWindowProcA(ntv_edit_class_proc, w, message, wp, lp);
        // The edit has ES_NOHIDESEL and would go on showing its selection without the focus, so
        // the selection is dropped here. It must happen before ntv_final, which may end with the
        // gadget gone; nothing after that call touches g or the window.
        SendMessageA(w, EM_SETSEL, 0, 0);
        if (label > 0 && n->mode != PN_MODE_PICK_ONE && n->mode != PN_MODE_PICK_MANY &&
            ((n->field_attributes & PN_FA_ROW_NOTIFY) || !(g->attributes & PN_NO_NOTIFY)))
            ntv_final(g, n->active_row);
        return r;
    }
    case WM_CHAR:
        // Tab goes to the form window and is kept from the edit, which would otherwise put a tab
        // into multi-line text.
        if (wp == 9) {
            SendMessageA(GetParent(w), message, wp, lp);
            return 0;
        }
        if (wp == 13) {
            ntv_set_last(message, (int)wp, g, 1);
            // Return notifies for the row being left before the edit breaks the line. If the
            // gadget went during the notification, the key is dropped, because n must not be used
            // any more.
            if ((n->field_attributes & PN_FA_ROW_NOTIFY) && !ntv_final(g, n->active_row))
                return 0;
            return CallWindowProcA(ntv_edit_class_proc, w, message, wp, lp);
        }
        if (wp != 8)
            break;
        /* Backspace may join lines: as a key. */
        /* fall through */
    case WM_KEYDOWN: {
        ntv_set_last(message, (int)wp, g, 1);
        // A key may move the caret to another row, so the row is read before and after the class
        // procedure. Going from row 2 to row 3 sends the final notification for row 2, and
        // active_row becomes 3 only if the gadget outlived it. Without PN_FA_ROW_NOTIFY,
        // active_row is not changed here.
        int before = ntv_caret_line(w);
        LRESULT r = CallWindowProcA(ntv_edit_class_proc, w, message, wp, lp);
        if (!fk_gadget_alive(form, label, g))
            return r;
        int after = ntv_caret_line(w);
        if (after != before && (n->field_attributes & PN_FA_ROW_NOTIFY)) {
            if (!ntv_final(g, before))
                return r;
            n->active_row = after;
        }
        return r;
    }
    case WM_LBUTTONDOWN: {
        ntv_set_last(message, 0, g, 3);
        LRESULT r = CallWindowProcA(ntv_edit_class_proc, w, message, wp, lp);
        // The class procedure places the caret from the click, so the row can be read only
        // afterwards, and only if the gadget is still there.
        if (fk_gadget_alive(form, label, g) && ntv_edits(n))
            n->active_row = ntv_caret_line(w);
        return r;
    }
    default: break;
    }
    return CallWindowProcA(ntv_edit_class_proc, w, message, wp, lp);
}

// Notes keys and clicks and passes Tab to the form window. Once the window has let go of its
// gadget, g is NULL and messages run straight through to the class procedure.
static LRESULT CALLBACK ntv_list_proc(HWND w, UINT message, WPARAM wp, LPARAM lp)
{
    Gadget *g = ntv_of_window(w);
    if (g && message == WM_CHAR) {
        ntv_set_last(message, (int)wp, g, 1);
        if (wp == 9) {
            SendMessageA(GetParent(w), message, wp, lp);
            return 0;
        }
    } else if (g && message == WM_LBUTTONDOWN) {
        ntv_set_last(message, 0, g, 3);
    }
    return CallWindowProcA(ntv_list_class_proc, w, message, wp, lp);
}

/* The combo box's own procedure does everything; the form window hears
   its notifications. */
static LRESULT CALLBACK ntv_combo_proc(HWND w, UINT message, WPARAM wp, LPARAM lp)
{
    return CallWindowProcA(ntv_combo_class_proc, w, message, wp, lp);
}

/* ---- Making the control ------------------------------------------------------- */

static const char *const ntv_class_names[] = {"edit", "listbox", "combobox"};

/* Carries what the old control shows into the new one, as far as the two
   kinds share it. */
static void ntv_carry(HWND from, int16_t from_kind, HWND to, int16_t to_kind)
{
    // The rows are read from the old control because it may hold changes made by ntv_set_row that
    // the gadget's items do not have. When memory runs out the copying stops, and the new list
    // keeps the rows it has so far.
    if (from_kind == FK_NATIVE_LIST && to_kind == FK_NATIVE_LIST) {
        int count = (int)SendMessageA(from, LB_GETCOUNT, 0, 0);
        for (int i = 0; i < count; i++) {
            int len = (int)SendMessageA(from, LB_GETTEXTLEN, (WPARAM)i, 0);
            char *t = (char *)fk_alloc(len > 0 ? (size_t)len + 1 : 1);
            if (!t)
                return;
            if (len > 0)
                SendMessageA(from, LB_GETTEXT, (WPARAM)i, (LPARAM)t);
            SendMessageA(to, LB_ADDSTRING, 0, (LPARAM)t);
            // Windows takes LB_SETSEL only in multiple-selection list boxes and LB_SETCURSEL only
            // in single-selection ones, so sending both selects the item in either kind.
            if (SendMessageA(from, LB_GETSEL, (WPARAM)i, 0) > 0)
                SendMessageA(to, LB_SETSEL, TRUE, i), SendMessageA(to, LB_SETCURSEL, (WPARAM)i, 0);
            fk_free_string(t);
        }
    } else if (from_kind == FK_NATIVE_COMBO && to_kind == FK_NATIVE_COMBO) {
        int count = (int)SendMessageA(from, CB_GETCOUNT, 0, 0);
        for (int i = 0; i < count; i++) {
            int len = (int)SendMessageA(from, CB_GETLBTEXTLEN, (WPARAM)i, 0);
            char *t = (char *)fk_alloc(len > 0 ? (size_t)len + 1 : 1);
            if (!t)
                return;
            if (len > 0)
                SendMessageA(from, CB_GETLBTEXT, (WPARAM)i, (LPARAM)t);
            SendMessageA(to, CB_ADDSTRING, 0, (LPARAM)t);
            fk_free_string(t);
        }
        // The selection goes first because it puts the item's text into the box. The old text is
        // written last, so that what was typed survives even when it matches no item.
        SendMessageA(to, CB_SETCURSEL, (WPARAM)SendMessageA(from, CB_GETCURSEL, 0, 0), 0);
        char *t = ntv_window_text(from);
        if (t)
            SetWindowTextA(to, t);
        fk_free_string(t);
    } else if (from_kind == FK_NATIVE_EDIT && to_kind == FK_NATIVE_EDIT) {
        char *t = ntv_window_text(from);
        if (t)
            SetWindowTextA(to, t);
        fk_free_string(t);
    }
}

static void ntv_subclass(Gadget *g, HWND w, int16_t kind)
{
    // The gadget is stored before the procedure is exchanged, so that ntv_edit_proc and
    // ntv_list_proc find it from their first message on.
    SetWindowLongPtrA(w, GWLP_USERDATA, (LONG_PTR)g);
    if (kind == FK_NATIVE_EDIT) {
        SetWindowLongPtrA(w, GWLP_WNDPROC, (LONG_PTR)ntv_edit_proc);
        SendMessageA(w, EM_SETREADONLY, ntv(g)->mode == PN_MODE_VIEW_ONLY, 0);
        // A limit of zero lifts the default length limit and allows the largest text the edit can
        // hold.
        SendMessageA(w, EM_LIMITTEXT, 0, 0);
    } else if (kind == FK_NATIVE_COMBO) {
        SetWindowLongPtrA(w, GWLP_WNDPROC, (LONG_PTR)ntv_combo_proc);
    } else {
        SetWindowLongPtrA(w, GWLP_WNDPROC, (LONG_PTR)ntv_list_proc);
    }
    if (g->font)
        SendMessageA(w, WM_SETFONT, (WPARAM)g->font, FALSE);
    if (kind == FK_NATIVE_LIST)
        ntv_list_extent(g);
}

// Rounds coordinates from zero up to the nearest whole pixel: 10.4 gives 10 and 10.5 gives 11.
static int ntv_trunc(double v) { return (int)(v + 0.5); }

void ntv_metrics(Gadget *g, TEXTMETRICA *tm)
{
    // Zeroed first, so that without a device context the metrics are all zero and ntv_control_size
    // still computes with defined numbers. The context is that of the form window because the
    // control may not exist yet.
    memset(tm, 0, sizeof *tm);
    HWND parent = g->form->window;
    HDC dc = GetDC(parent);
    if (!dc)
        return;
    HGDIOBJ old = g->font ? SelectObject(dc, g->font) : NULL;
    GetTextMetricsA(dc, tm);
    if (old)
        SelectObject(dc, old);
    ReleaseDC(parent, dc);
}

/* The size of g's control of kind: the gadget's rectangle (a mono font
   measures the visible characters instead) and its font's rows, plus the
   room of a shown vertical scroll bar, a combo box's button and open list,
   and an edit's horizontal scroll bar. */
static void ntv_control_size(Gadget *g, int16_t kind, int *width, int *height)
{
    // With x from 10.2 to 109.6 the width is 110 - 10 + 4 = 104, and a shown vertical scroll bar
    // makes it 121. Five rows of a font 16 high without external leading give 80 + 8 = 88.
    NativeExt *n = ntv(g);
    *width = ntv_trunc(g->x_high) - ntv_trunc(g->x_low) + 4;
    int rows = kind == FK_NATIVE_COMBO ? 1 : n->rows > 0 ? n->rows : 1;
    TEXTMETRICA tm;
    ntv_metrics(g, &tm);
    // Compares the first four letters only, so font names that merely begin with "mono" are
    // measured by visible_chars too. This replaces the width taken from the rectangle, so it must
    // come before the additions below.
    if (g->font_name && strncmp(g->font_name, "mono", 4) == 0)
        *width = tm.tmAveCharWidth * n->visible_chars + 8;
    int extra = fk_lib.platform_kind == FK_PLATFORM_WIN32S && fk_screen_width() >= 1024 && fk_screen_height() >= 768;
    *height = (tm.tmHeight + tm.tmExternalLeading) * rows + (extra ? 10 : 8);
    if (n->field_attributes & PN_FA_SHOW_VSCROLL)
        *width += 17;
    if (kind == FK_NATIVE_COMBO) {
        if (n->field_attributes & PN_FA_POPUP_LIST)
            *width += 24;
        *height += n->drop_down_height;
    } else if (kind == FK_NATIVE_EDIT && (n->field_attributes & PN_FA_SHOW_HSCROLL)) {
        *height += 17;
    }
}

// Changes the size and leaves the place alone. It uses the kind of the existing control and does
// not derive it again, so changed attributes that call for another kind take effect through
// ntv_activate.
void ntv_resize(Gadget *g)
{
    if (!g->window || !IsWindow(g->window) || !g->form->window)
        return;
    int width, height;
    ntv_control_size(g, ntv(g)->kind, &width, &height);
    SetWindowPos(g->window, NULL, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

/* The font of g's name at its point size.  It comes from the font name:
   the gadget gains no font block of its own (saving the form keeps it as
   it was read). */
static void ntv_apply_font(Gadget *g)
{
    // Remembered so that only a description that first appears during fk_font_apply_name is freed.
    // A gadget that already had one keeps it.
    int had_description = g->font_description != NULL;
    fk_font_apply_name(g);
    if (!had_description && g->font_description) {
        fk_free(g->font_description);
        g->font_description = NULL;
    }
}

/* The first shown row of control w of kind. */
static int ntv_window_top(HWND w, int16_t kind)
{
    // Takes the window and kind as arguments and not from the gadget, since ntv_activate asks
    // about the old control after the gadget already names the new one.
    if (!w || !IsWindow(w))
        return 0;
    switch (kind) {
    case FK_NATIVE_LIST: return (int)SendMessageA(w, LB_GETTOPINDEX, 0, 0);
    case FK_NATIVE_EDIT: return (int)SendMessageA(w, EM_GETFIRSTVISIBLELINE, 0, 0);
    default: return 0;
    }
}

int ntv_top_row(Gadget *g) { return ntv_window_top(g->window, ntv(g)->kind); }

/* Scrolls g's control so that row top is its first shown row (as far as
   the control can). */
static void ntv_show_top(Gadget *g, int top)
{
    HWND w = g->window;
    if (top < 0)
        top = 0;
    // The list box takes an absolute row, the edit a distance from where it stands: to show row 5
    // first when row 2 is first now, it scrolls by 3. A combo box is left alone.
    if (ntv(g)->kind == FK_NATIVE_LIST)
        SendMessageA(w, LB_SETTOPINDEX, (WPARAM)top, 0);
    else if (ntv(g)->kind == FK_NATIVE_EDIT)
        SendMessageA(w, EM_LINESCROLL, 0, (LPARAM)(top - ntv_top_row(g)));
}

// Makes the control, or remakes it when there is one. The new window is created before the old one
// is destroyed, so that contents and scroll position can be taken from it. A form without a window
// is no error: nothing is made and the call succeeds.
int ntv_activate(Gadget *g)
{
    Form *form = g->form;
    if (!form || !form->window || !IsWindow(form->window))
        return PN_SUCCESS;
    NativeExt *n = ntv(g);
    if (!g->font && g->font_name && g->font_name[0])
        ntv_apply_font(g);
    int x = ntv_trunc(g->x_low), y = ntv_trunc(g->y_low);
    /* A form file keeps a native field's kind but not its field
       attributes: a combo box read from one stays a combo box. */
    if (!n->window_style && n->kind == FK_NATIVE_COMBO &&
        !(n->field_attributes & (PN_FA_POPUP_LIST | PN_FA_FIXED_LIST)))
        n->field_attributes |= PN_FA_POPUP_LIST;
    int16_t kind = FK_NATIVE_EDIT;
    uint32_t style = ntv_style(g, &kind);
    /* The gadget keeps the rectangle it was given: remaking from it gives
       the same control again, and a form saved after loading is the form
       that was loaded. */
    int width, height;
    ntv_control_size(g, kind, &width, &height);
    // Creating a child window sends messages to the form window, and code run from there may
    // delete the gadget. The reference lets it be looked up again. If it is gone, the new window
    // is destroyed, and this counts as success.
    FkGadgetRef ref = fk_gadget_ref(g);
    HWND w = CreateWindowExA(0, ntv_class_names[kind], "", style, x, y, width, height, form->window,
                             (HMENU)(intptr_t)g->label, fk_module(), NULL);
    if (!(g = fk_gadget_again(&ref))) {
        if (w)
            DestroyWindow(w);
        return PN_SUCCESS;
    }
    n = ntv(g);
    if (!w)
        return PN_WINDOW_CREATE_FAILED;
    // Window and kind of the old control must be saved here, because both are overwritten below
    // before the old contents are carried over.
    HWND old = g->window;
    int16_t old_kind = n->kind;
    ntv_subclass(g, w, kind);
    /* Sized again now that it shows its font: a list box keeps whole rows
       of that font, as it does when it is resized later. */
    SetWindowPos(w, NULL, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Window and kind must be set before ntv_fill, which writes to g->window and chooses its
    // branch by n->kind.
    g->window = w;
    n->kind = kind;
    n->window_style = style;
    if (old && IsWindow(old)) {
        /* The new control shows the rows the old one showed. */
        if (old_kind != FK_NATIVE_COMBO)
            n->top_row = ntv_window_top(old, old_kind);
        /* What the two kinds share is carried over; a new kind starts from
           the gadget's items. */
        if (old_kind == kind)
            ntv_carry(old, old_kind, w, kind);
        else
            ntv_fill(g);
        // Cleared by hand, because the old edit lets go of its gadget next and its procedure then
        // no longer does this on WM_KILLFOCUS.
        if (fk_events.focused_edit == old)
            fk_events.focused_edit = NULL;
        if (fk_events.focused_combo == old)
            fk_events.focused_combo = NULL;
        // Letting go before the destruction keeps a WM_KILLFOCUS of the dying control from
        // notifying for a gadget that lives on in its new one.
        SetWindowLongPtrA(old, GWLP_USERDATA, 0);
        DestroyWindow(old);
    } else {
        ntv_fill(g);
    }
    // ntv_list_extent measures the items of g->window, so the new list box is measured here, when
    // it is in place and filled.
    if (kind == FK_NATIVE_LIST)
        ntv_list_extent(g);
    if (kind == FK_NATIVE_COMBO && n->list_width > 0)
        SendMessageA(w, CB_SETDROPPEDWIDTH, (WPARAM)n->list_width, 0);
    // Comes after the filling, since an empty control has no rows to scroll over.
    ntv_show_top(g, n->top_row);
    ShowWindow(w, (g->attributes & PN_NOT_DISPLAYED) ? SW_HIDE : SW_SHOWNA);
    EnableWindow(w, (g->attributes & PN_NOT_ENABLED) ? FALSE : TRUE);
    g->displayed_now = !(g->attributes & PN_NOT_DISPLAYED) && form->displayed;
    return PN_SUCCESS;
}

// Loads the control from the gadget's items and throws away what it showed before, including rows
// changed through ntv_set_row.
void ntv_fill(Gadget *g)
{
    HWND w = g->window;
    if (!w || !IsWindow(w))
        return;
    NativeExt *n = ntv(g);
    if (n->kind == FK_NATIVE_LIST) {
        SendMessageA(w, LB_RESETCONTENT, 0, 0);
        // Stops at the first item without text. The selection loop below ends at the same place,
        // so that an item's index is also its index in the list box.
        for (int32_t i = 0; i < n->row_count && n->row_items && n->row_items[i].text; i++)
            SendMessageA(w, LB_ADDSTRING, 0, (LPARAM)n->row_items[i].text);
        for (int32_t i = 0; i < n->row_count && n->row_items && n->row_items[i].text; i++) {
            if (!(n->row_items[i].flag & 1))
                continue;
            if (n->mode == PN_MODE_PICK_ONE) {
                SendMessageA(w, LB_SETCURSEL, (WPARAM)i, 0);
                // A single-selection list takes the first flagged item, and further flags are
                // ignored. Other list boxes go on and select each flagged one.
                break;
            }
            SendMessageA(w, LB_SETSEL, TRUE, i);
        }
        ntv_list_extent(g);
    } else if (n->kind == FK_NATIVE_COMBO) {
        SendMessageA(w, CB_RESETCONTENT, 0, 0);
        for (int32_t i = 0; i < n->list_count && n->list_items; i++) {
            // An item without text is given a block of its own, so that it still takes its place
            // in the list and the index used for CB_SETCURSEL fits the items.
            if (!n->list_items[i].text && !(n->list_items[i].text = (char *)fk_alloc(64)))
                continue;
            SendMessageA(w, CB_ADDSTRING, 0, (LPARAM)n->list_items[i].text);
        }
        /* The selection first: in the edit modes the field's text then
           stands in the box whatever item is current. */
        for (int32_t i = 0; i < n->list_count && n->list_items; i++)
            if (n->list_items[i].flag & 1) {
                SendMessageA(w, CB_SETCURSEL, (WPARAM)i, 0);
                break;
            }
        if (ntv_edits(n) && n->row_count > 0 && n->row_items && n->row_items[0].text)
            SetWindowTextA(w, n->row_items[0].text);
    } else {
        // At least one entry is allocated, so that a field without rows still gets to
        // ntv_lines_write, which then empties the control.
        char **texts = (char **)fk_alloc_array(n->row_count > 0 ? (size_t)n->row_count : 1, sizeof(char *));
        if (!texts)
            return;
        static char none[] = "";
        for (int32_t i = 0; i < n->row_count; i++)
            texts[i] = n->row_items[i].text ? n->row_items[i].text : none;
        ntv_lines_write(w, texts, n->row_count);
        fk_free(texts);
    }
}

// Makes a plain multi-line edit of size zero at the corner of the form, whatever mode and field
// attributes the gadget has. It is not filled and gets no size here; ntv_resize can give it one
// from the gadget's rectangle.
int ntv_make_bare(Gadget *g)
{
    Form *form = g->form;
    HWND w = CreateWindowExA(0, "edit", "",
                             WS_CHILD | WS_VISIBLE | WS_BORDER | ES_WANTRETURN | ES_NOHIDESEL | ES_AUTOHSCROLL |
                                 ES_AUTOVSCROLL | ES_MULTILINE,
                             0, 0, 0, 0, form->window, (HMENU)(intptr_t)g->label, fk_module(), NULL);
    if (!w)
        return PN_WINDOW_CREATE_FAILED;
    NativeExt *n = ntv(g);
    n->kind = FK_NATIVE_EDIT;
    // Must stay the same as the style passed to CreateWindowExA above.
    n->window_style = WS_CHILD | WS_VISIBLE | WS_BORDER | ES_WANTRETURN | ES_NOHIDESEL | ES_AUTOHSCROLL |
                      ES_AUTOVSCROLL | ES_MULTILINE;
    ntv_subclass(g, w, FK_NATIVE_EDIT);
    g->window = w;
    return PN_SUCCESS;
}

/* ---- Type steps --------------------------------------------------------------- */

/* The form was resized: the control takes the scaled place and the font
   of the scaled point size, and then the size the sizing rule gives (so
   that remaking it later gives the same control). */
void ntv_scale(Gadget *g, double fx, double fy)
{
    // Scales the point size, the open list's height and the list width, but not the gadget's
    // rectangle. The caller must have scaled that already, as it is used below as it stands.
    NativeExt *n = ntv(g);
    g->point_size *= fy;
    /* A font of its own (a face of the form file or of PNg_SetFontEx) keeps
       its face at the new height; else the font name gives the font. */
    if (g->font_description)
        fk_font_set_height(g, g->point_size >= 32767 ? 32767 : g->point_size <= 0 ? 0 : (int)g->point_size);
    else if (g->font_name && g->font_name[0])
        ntv_apply_font(g);
    /* The open list scales as a field's list gadget does. */
    if (n->drop_down_height > 0) {
        // Computed as a double and then limited, so that a large factor cannot overflow the
        // integer and a small one cannot bring the height to zero. 100 at a factor of 1.25 gives
        // 125.5 and is stored as 125. Zero means no height and is not scaled; list_width below
        // follows the same rules with fx.
        double h = n->drop_down_height * fy + 0.5;
        n->drop_down_height = h < 1 ? 1 : h > INT32_MAX ? INT32_MAX : (int32_t)h;
    }
    if (n->list_width > 0) {
        double wd = n->list_width * fx + 0.5;
        n->list_width = wd < 1 ? 1 : wd > INT32_MAX ? INT32_MAX : (int32_t)wd;
    }
    HWND w = g->window;
    if (!w || !IsWindow(w) || !g->form->window)
        return;
    // Read before font and size change, since both can shift the first shown row; the last line
    // scrolls back to it.
    int top = ntv_top_row(g);
    if (g->font)
        SendMessageA(w, WM_SETFONT, (WPARAM)g->font, TRUE);
    if (n->kind == FK_NATIVE_LIST)
        ntv_list_extent(g);
    if (n->kind == FK_NATIVE_COMBO && n->list_width > 0)
        SendMessageA(w, CB_SETDROPPEDWIDTH, (WPARAM)n->list_width, 0);
    int width, height;
    ntv_control_size(g, n->kind, &width, &height);
    SetWindowPos(w, NULL, ntv_trunc(g->x_low), ntv_trunc(g->y_low), width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    ntv_show_top(g, top);
}

void ntv_draw(Gadget *g)
{
    if (!g->window || !IsWindow(g->window))
        return;
    ShowWindow(g->window, SW_SHOWNA);
    InvalidateRect(g->window, NULL, TRUE);
    // Paints at once and does not wait for the next WM_PAINT from the message loop.
    UpdateWindow(g->window);
    g->displayed_now = 1;
}

// Works without a control as well. The attribute outlasts the window, so a control made later by
// ntv_activate stays hidden.
void ntv_erase(Gadget *g)
{
    if (g->window && IsWindow(g->window))
        ShowWindow(g->window, SW_HIDE);
    g->displayed_now = 0;
    g->attributes |= PN_NOT_DISPLAYED;
}

void ntv_release(Gadget *g)
{
    /* The control lets go first: its WM_KILLFOCUS must not notify for a
       gadget on its way out. */
    if (g->window && IsWindow(g->window)) {
        SetWindowLongPtrA(g->window, GWLP_USERDATA, 0);
        // With the gadget pointer cleared, ntv_edit_proc no longer tidies this on losing the
        // focus, so the reference to the window is removed here.
        if (fk_events.focused_edit == g->window)
            fk_events.focused_edit = NULL;
        if (fk_events.focused_combo == g->window)
            fk_events.focused_combo = NULL;
    }
    native_release(g);
}

int ntv_set_text_step(Gadget *g, const char *text)
{
    // The text of the gadget is one row: the only one of a combo box, else the active row. A
    // negative active row is taken as row 0.
    int row = ntv(g)->kind == FK_NATIVE_COMBO ? 0 : ntv(g)->active_row;
    return ntv_set_row(g, row < 0 ? 0 : row, text);
}

char *ntv_text_copy(Gadget *g)
{
    int row = ntv(g)->kind == FK_NATIVE_COMBO ? 0 : ntv(g)->active_row, exists;
    char *t = ntv_row_text(g, row, &exists);
    // A missing row reads as an empty string that the caller owns. NULL is left to mean that there
    // was no memory.
    return t ? t : (exists ? NULL : fk_strdup(""));
}

void ntv_combo_picked(Gadget *g)
{
    NativeExt *n = ntv(g);
    if (n->kind != FK_NATIVE_COMBO || !g->window || !IsWindow(g->window))
        return;
    // Copies the pick into the item flags, so that a later ntv_fill selects the same item. When
    // nothing is picked, CB_GETCURSEL gives -1, which equals no index, and all flags are cleared.
    int at = (int)SendMessageA(g->window, CB_GETCURSEL, 0, 0);
    for (int32_t i = 0; i < n->list_count && n->list_items; i++)
        n->list_items[i].flag = i == at;
}

/* ---- Lookup ------------------------------------------------------------------- */

Gadget *ntv_field(Form *form, int label, int *status)
{
    // NULL with a status of PN_SUCCESS means that the label names a gadget of another type, so
    // callers have to look at both results.
    Gadget *g = NULL;
    *status = fk_resolve_gadget(form, label, &g);
    if (*status != PN_SUCCESS)
        return NULL;
    return g->type == PN_NATIVE_FIELD ? g : NULL;
}

/* ---- From a field --------------------------------------------------------------- */

int fld_api_attr(Gadget *g);

/* Items from wide rows: owned multibyte copies with their select flags. */
static int ntv_items_from_rows(const FieldRow *rows, int32_t count, NativeItem **out, int32_t *out_count)
{
    *out = NULL;
    *out_count = 0;
    if (count <= 0 || !rows)
        return PN_SUCCESS;
    // The outputs are set only once all items are made. On failure the caller sees NULL and zero,
    // and the texts made so far are freed here.
    NativeItem *items = (NativeItem *)fk_alloc_array((size_t)count, sizeof(NativeItem));
    if (!items)
        return PN_NO_MEMORY;
    for (int32_t i = 0; i < count; i++) {
        const wchar_t *t = rows[i].text ? rows[i].text : L"";
        // With -1 as the length, the size includes the terminating zero: "abc" needs 4 bytes. The
        // texts are turned into the ANSI code page because the controls are made and filled with
        // the A functions.
        int bytes = WideCharToMultiByte(CP_ACP, 0, t, -1, NULL, 0, NULL, NULL);
        items[i].text = (char *)fk_alloc(bytes > 0 ? (size_t)bytes : 1);
        if (!items[i].text) {
            for (int32_t k = 0; k < i; k++)
                fk_free_string(items[k].text);
            fk_free(items);
            return PN_NO_MEMORY;
        }
        if (bytes > 0)
            WideCharToMultiByte(CP_ACP, 0, t, -1, items[i].text, bytes, NULL, NULL);
        items[i].flag = (uint8_t)(rows[i].select_flag & 1);
    }
    *out = items;
    *out_count = count;
    return PN_SUCCESS;
}

static int ntv_copy_string(char **to, const char *from)
{
    return fk_set_string(to, from ? from : "");
}

/* A native field made from field, standing in its group slot under its
   label; the field is freed. */
static int ntv_from_field(Gadget *field)
{
    // Everything is copied before the field is touched. A failure up to the status test below
    // frees the new gadget and leaves the field standing in its group.
    Form *form = field->form;
    Gadget *g = fk_gadget_alloc(form, PN_NATIVE_FIELD, field->label);
    if (!g)
        return PN_NO_MEMORY;
    FieldExt *f = fk_ext<FieldExt>(field);
    NativeExt *n = ntv(g);
    // Drops the fraction, so 10.7 becomes 10. Width and height are taken from the cut values and
    // therefore agree with the new rectangle.
    g->x_low = (int)field->x_low;
    g->y_low = (int)field->y_low;
    g->x_high = (int)field->x_high;
    g->y_high = (int)field->y_high;
    g->width = g->x_high - g->x_low;
    g->height = g->y_high - g->y_low;
    g->value = field->value;
    g->default_value = field->default_value;
    g->attributes = field->attributes;
    g->default_attributes = field->default_attributes;
    g->point_size = field->point_size;
    g->off_colour = field->off_colour;
    g->on_colour = field->on_colour;
    g->off_colour2 = field->off_colour2;
    g->on_colour2 = field->on_colour2;
    g->erase_colour = field->erase_colour;
    g->justification = field->justification;
    g->next_in_sequence = field->next_in_sequence;
    g->pass_data = field->pass_data;
    int status = PN_SUCCESS;
    // A failed copy only sets the status here. The later steps that allocate are then skipped, and
    // the cleanup is done in one place below.
    if (ntv_copy_string(&g->text, field->text) != PN_SUCCESS ||
        ntv_copy_string(&g->help_topic, field->help_topic) != PN_SUCCESS ||
        ntv_copy_string(&g->command, field->command) != PN_SUCCESS ||
        ntv_copy_string(&g->font_name, field->font_name) != PN_SUCCESS)
        status = PN_NO_MEMORY;
    n->field_attributes = (uint32_t)fld_api_attr(field);
    n->mode = f->mode;
    n->rows = f->visible_rows;
    n->visible_chars = f->visible_chars;
    n->low_value = f->low_value;
    n->high_value = f->high_value;
    n->active_row = 0;
    n->top_row = f->top_row;
    // Default rows win over the current rows whenever there are any, and the same choice is made
    // for the list below.
    const FieldRow *rows = f->default_row_count ? f->default_rows : f->rows;
    int32_t count = f->default_row_count ? f->default_row_count : f->row_count;
    if (status == PN_SUCCESS)
        status = ntv_items_from_rows(rows, count, &n->row_items, &n->row_count);
    if (f->list) {
        FieldExt *l = fk_ext<FieldExt>(f->list);
        // Both edges count: a list from 20 to 119 is 100 high.
        n->drop_down_height = (int32_t)(f->list->y_high - f->list->y_low + 1);
        const FieldRow *lrows = l->default_row_count ? l->default_rows : l->rows;
        int32_t lcount = l->default_row_count ? l->default_row_count : l->row_count;
        if (status == PN_SUCCESS)
            status = ntv_items_from_rows(lrows, lcount, &n->list_items, &n->list_count);
        if (status == PN_SUCCESS)
            status = ntv_items_from_rows(l->default_rows, l->default_row_count, &n->list_defaults,
                                         &n->list_default_count);
        n->list_mode = l->mode == PN_MODE_PICK_MANY ? PN_MODE_PICK_MANY : PN_MODE_PICK_ONE;
        n->list_vscroll = (l->attr_word & FLD_ST_SHOW_VSCROLL) != 0;
        n->list_hscroll = (l->attr_word & FLD_ST_SHOW_HSCROLL) != 0;
    } else {
        // Without a list gadget to measure, the open part gets this fixed height, which
        // ntv_control_size adds for combo boxes only.
        n->drop_down_height = 100;
    }
    if (status != PN_SUCCESS) {
        fk_gadget_free(g);
        return status;
    }
    /* The native field takes the field's slot, so it keeps its label and
       its place in the group and the sequence. */
    Gadget *group = field->group;
    GroupExt *members = group ? fk_members(group) : NULL;
    if (members)
        for (int i = 0; i < members->slot_count; i++)
            if (members->members[i] == field)
                members->members[i] = g;
    g->group = group;
    if (form->focus_gadget == field)
        form->focus_gadget = NULL;
    // From here on field, f and the row pointers must not be used. The slot and the focus were
    // moved off the field before this.
    fk_gadget_free(field);
    // The native field already stands in the form, so an error from here is returned without
    // undoing the exchange.
    status = ntv_activate(g);
    return status;
}

static void ntv_collect(Gadget *g, void *arg)
{
    // The argument points to the caller's write position, which moves on with each field stored,
    // so that ntv_convert_form can tell how many there are.
    Gadget ***at = (Gadget ***)arg;
    if (g->type != PN_FIELD || (fk_ext<FieldExt>(g)->attr_word & (FLD_ST_IS_LIST | FLD_ST_IS_COLUMN)))
        return;
    /* Only fields that stand in a group (a column's table or a companion
       keeps its own). */
    if (!g->group || g->group->type != PN_GROUP)
        return;
    if (*at)
        *(*at)++ = g;
}

static void ntv_count(Gadget *g, void *arg)
{
    // Must be the same test as in ntv_collect, because this count sizes the array which that
    // function fills without checking its end.
    if (g->type == PN_FIELD && !(fk_ext<FieldExt>(g)->attr_word & (FLD_ST_IS_LIST | FLD_ST_IS_COLUMN)) && g->group &&
        g->group->type == PN_GROUP)
        (*(int *)arg)++;
}

// Collects the fields first and converts them afterwards, because a conversion frees the field and
// changes the group's slots, which must not happen during the walk. The first error ends the loop,
// and fields converted before it stay native.
int ntv_convert_form(Form *form)
{
    if (!form->root)
        return PN_SUCCESS;
    int count = 0;
    fk_walk(form->root, ntv_count, &count);
    if (!count)
        return PN_SUCCESS;
    Gadget **fields = (Gadget **)fk_alloc_array((size_t)count, sizeof(Gadget *));
    if (!fields)
        return PN_NO_MEMORY;
    Gadget **at = fields;
    fk_walk(form->root, ntv_collect, &at);
    int status = PN_SUCCESS;
    for (int i = 0; i < (int)(at - fields) && status == PN_SUCCESS; i++)
        status = ntv_from_field(fields[i]);
    fk_free(fields);
    return status;
}

/* A list box and a combo box tell their notifications to the window they
   were made in: when the form gets a new window they are made again in
   it. */
static void ntv_visit_new_window(Gadget *g, void *)
{
    // A control whose window is already gone is passed over. For the others ntv_activate still
    // finds the old window and carries its contents into the new one.
    if (g->type == PN_NATIVE_FIELD && ntv(g)->kind != FK_NATIVE_EDIT && g->window && IsWindow(g->window))
        ntv_activate(g);
}

// Call this when form->window is already the new window, as ntv_activate uses it as the parent,
// and while the old controls still exist.
void ntv_form_window_changed(Form *form)
{
    if (form->root)
        fk_walk(form->root, ntv_visit_new_window, NULL);
}
