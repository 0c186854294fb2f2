/*
 * ctl_msgbox.cpp - the message box: a form made at run time with the
 * message in a framed panel (or a scrolling field when it does not fit the
 * screen) and an OK button, shown on top of all windows with a private
 * message loop until it is answered.
 */
#include <stdio.h>
#include <string.h>

#include "ctl_dialogs.h"
#include "ctl_draw.h"

/* ---- Growable texts and lines ------------------------------------------------ */

int dlg_append(DlgText *t, const char *bytes, size_t n)
{
    // One byte is kept for the terminator. Capacity starts at 64 and doubles until the text fits:
    // length 60 plus 10 bytes needs 71, which gives 128.
    if (t->length + n + 1 > t->capacity) {
        size_t want = t->capacity ? t->capacity : 64;
        while (want < t->length + n + 1) {
            // Stops before the doubling could wrap around, which would leave want too small or the
            // loop without an end.
            if (want > ((size_t)-1) / 2)
                return PN_NO_MEMORY;
            want *= 2;
        }
        // The result goes to a variable of its own: on failure t->text is still the old block, and
        // the caller still frees it.
        char *bigger = (char *)fk_realloc(t->text, want);
        if (!bigger)
            return PN_NO_MEMORY;
        t->text = bigger;
        t->capacity = want;
    }
    // An append of no bytes may pass NULL; it still leaves an allocated, terminated string.
    if (n)
        memcpy(t->text + t->length, bytes, n);
    t->length += n;
    t->text[t->length] = 0;
    return PN_SUCCESS;
}

void dlg_text_free(DlgText *t)
{
    fk_free(t->text);
    t->text = NULL;
    // With the fields back at zero, the same DlgText can be filled again from the start.
    t->length = t->capacity = 0;
}

void dlg_lines_free(DlgLines *l)
{
    for (int i = 0; i < l->count; i++)
        fk_free(l->lines[i]);
    fk_free(l->lines);
    l->lines = NULL;
    l->count = l->capacity = 0;
}

static int dlg_add_line(DlgLines *l, const char *piece, size_t n)
{
    /* Leading spaces and tabs, trailing spaces, tabs and newlines go. */
    while (n && (*piece == ' ' || *piece == '\t'))
        piece++, n--;
    while (n && (piece[n - 1] == ' ' || piece[n - 1] == '\t' || piece[n - 1] == '\n'))
        n--;
    // A piece of nothing but blanks is kept as an empty line, so blank lines in the message
    // survive. The array grows before the copy is allocated, so no later step can fail and lose
    // the copy.
    if (l->count == l->capacity && fk_grow(&l->lines, &l->capacity, l->count, 16) != PN_SUCCESS)
        return PN_NO_MEMORY;
    char *line = (char *)fk_alloc(n + 1);
    if (!line)
        return PN_NO_MEMORY;
    // Copies no terminator: the last of the n + 1 bytes relies on fk_alloc returning zeroed
    // memory.
    memcpy(line, piece, n);
    l->lines[l->count++] = line;
    return PN_SUCCESS;
}

// Cuts the message into pieces of about L characters; L must be at least 1 or nothing would
// advance. With L = 8, "one two three" is cut at the space at index 7: the first line is "one
// two", and the rest, " three", loses its leading space in dlg_add_line.
int mb_break_lines(const char *message, int L, DlgLines *out)
{
    size_t n = strlen(message);
    size_t pos = 0;
    while (pos < n) {
        size_t rest = n - pos;
        const char *nl = (const char *)memchr(message + pos, '\n', rest);
        size_t take;
        if (nl && (size_t)(nl - (message + pos)) < (size_t)L) {
            // The newline is taken with its line so that pos moves past it, and dlg_add_line trims
            // it off. "a\n\nb" gives the lines "a", "" and "b".
            take = (size_t)(nl - (message + pos)) + 1;
        } else if (rest < (size_t)L) {
            take = rest;
        } else {
            // Stays at L when the search below finds no place to break: a long word is cut in the
            // middle.
            take = (size_t)L;
            /* Back from the character after the L taken to the last space
               or hyphen, which begins the next piece.  One at the very
               start would make an empty piece that never advances. */
            for (size_t k = pos + (size_t)L; k > pos; k--)
                if (k < n && (message[k] == ' ' || message[k] == '-')) {
                    take = k - pos;
                    break;
                }
        }
        // On failure the lines made so far stay in out, and the caller frees them.
        if (dlg_add_line(out, message + pos, take) != PN_SUCCESS)
            return PN_NO_MEMORY;
        pos += take;
    }
    return PN_SUCCESS;
}

/* One more space in every gap of line while the estimate stays below
   widest; returns the number added (0: the line is done). */
static int mb_widen_pass(char **line, int *estimate, int widest, int space_width)
{
    char *s = *line;
    size_t n = strlen(s);
    int gaps = 0;
    // A gap is a run of spaces and counts once, at its first space. Starting at 1 leaves out a
    // leading space. Gaps widened by an earlier pass still count as one each.
    for (size_t i = 1; i < n; i++)
        if (s[i] == ' ' && s[i - 1] != ' ')
            gaps++;
    if (!gaps)
        return 0;
    // Sized for one more space in each gap, the most a pass can add.
    char *wider = (char *)fk_alloc(n + (size_t)gaps + 1);
    if (!wider)
        return -1;
    size_t o = 0;
    int added = 0;
    for (size_t i = 0; i < n; i++) {
        // Gaps are served from the left, and the sum must stay strictly below widest, so the left
        // gaps may end up one space wider than the right ones.
        if (i > 0 && s[i] == ' ' && s[i - 1] != ' ' && *estimate + space_width < widest) {
            wider[o++] = ' ';
            *estimate += space_width;
            added++;
        }
        wider[o++] = s[i];
    }
    wider[o] = 0;
    fk_free(s);
    *line = wider;
    return added;
}

// Widens all lines but the last towards widest. With widest 100, an estimate of 80, a space of 6
// and two gaps, the first pass reaches 92 and the second 98; the third adds nothing and ends the
// loop. The estimate is summed, not measured again.
int mb_widen(DlgLines *l, int widest, int space_width, DlgMeasure width, void *arg)
{
    // A space without width would never move the estimate, and the loop below would not end.
    if (space_width <= 0)
        return PN_SUCCESS;
    for (int i = 0; i + 1 < l->count; i++) {
        int estimate = width(l->lines[i], arg);
        while (estimate < widest) {
            int added = mb_widen_pass(&l->lines[i], &estimate, widest, space_width);
            if (added < 0)
                return PN_NO_MEMORY;
            if (added == 0)
                break;
        }
    }
    return PN_SUCCESS;
}

/* ---- Shared pieces ---------------------------------------------------------- */

void dlg_caption(int id, char *out, int size)
{
    // Leaves an empty caption when the string cannot be loaded.
    out[0] = 0;
    LoadStringA(fk_module(), (UINT)id, out, size);
}

// Runs until *result is no longer -1, the form is gone, a quit arrives or GetMessageA fails. The
// caller must set *result to -1 first; the form's callbacks change it while a message is being
// dispatched, hence volatile.
void dlg_modal_loop(Form *form, volatile int *result, int through_forms)
{
    FkFormRef ref = fk_form_ref(form);
    while (*result == -1 && fk_form_alive(&ref)) {
        MSG message;
        // The NULL window takes messages for all windows of this thread, so the application's
        // other windows go on working meanwhile.
        BOOL got = GetMessageA(&message, NULL, 0, 0);
        if (got == 0) {
            /* The thread is told to end: the application's own loop sees
               the quit too. */
            PostQuitMessage((int)message.wParam);
            return;
        }
        if (got < 0)
            return;
        // Selects whether a message goes through PN_process_event or straight to the window
        // procedures.
        if (through_forms) {
            PN_process_event(&message);
        } else {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
}

/* Line widths through one context with the message font selected: a long
   message has thousands of lines. */
static int mb_measure(const char *text, void *dc)
{
    // Starts at zero so that an empty text, or a failed measurement, counts as no width.
    SIZE size = {0, 0};
    int n = (int)strlen(text);
    if (n > 0)
        GetTextExtentPoint32A((HDC)dc, text, n, &size);
    return size.cx;
}

/* A gadget at (xl, yl) to (xh, yh), text gadget, "swiss742b" 15. */
static int dlg_add(Form *f, int type, int label, double xl, double yl, double xh, double yh)
{
    int status = PNg_new(f, type, label);
    if (status != PN_SUCCESS)
        return status;
    // Not tested for NULL, since PNg_new has just made this label. The corners are written
    // directly, so width and height must be set to match them.
    Gadget *g = fk_find_gadget(f, label);
    g->x_low = xl, g->y_low = yl, g->x_high = xh, g->y_high = yh;
    g->width = xh - xl, g->height = yh - yl;
    g->attributes |= PN_TEXT_GADGET;
    return PNg_set_font(f, label, "swiss742b", 15);
}

/* ---- Message box ---------------------------------------------------------- */

static void mb_notify(int, int label, double, Form *f)
{
    /* The overflow field notifies when it is scrolled; only the button answers. */
    if (label == 16)
        return;
    // The user pointer holds the address of the result variable in mb_show. Storing the label
    // there, 1 for the OK button, ends dlg_modal_loop; the pointer is NULL once mb_show has
    // cleared it.
    void *cell = NULL;
    PNf_get_user_pointer(f, &cell);
    PNf_erase(f);
    if (cell)
        *(volatile int *)cell = label;
}

static void mb_event(int, int event, Form *f)
{
    // Event 9 answers the box as the OK button does, by storing 1; other events are ignored.
    if (event != 9)
        return;
    void *cell = NULL;
    PNf_get_user_pointer(f, &cell);
    if (cell)
        *(volatile int *)cell = 1;
}

/* Everything after the form is made; the caller deletes it. */
static int mb_build_and_run(Form *f, volatile int *result, int x, int y, const char *title, const char *message,
                            int message_colour, const char *font_name, double font_size, int mode, int L)
{
    // Set before the box can be shown, so the callbacks find the result variable when the first
    // event comes.
    PNf_set_user_pointer(f, (void *)result);
    PNf_set_window_event_routine(f, mb_event);
    PNf_set_attr(f, PN_NOT_RESIZABLE | PN_TEMPORARY_WINDOW);
    int size = fk_clamp_int(font_size);
    FkFontEntry *font = NULL;
    int status = fnt_load(font_name, size > 0 ? size : 5, &font);
    if (status != PN_SUCCESS)
        return status;
    DlgLines lines = {};
    DlgText joined = {};
    status = mb_break_lines(message, L, &lines);
    int W = 0, H1 = 0;
    HDC dc = GetDC(NULL);
    // The lines are measured in the message font, so that W is the width they will have in the
    // box. Without a context W and H1 stay 0 and the smallest width is used.
    HGDIOBJ old_font = dc ? SelectObject(dc, font->font) : NULL;
    if (dc) {
        TEXTMETRICA tm;
        if (GetTextMetricsA(dc, &tm))
            H1 = tm.tmHeight;
        for (int i = 0; status == PN_SUCCESS && i < lines.count; i++) {
            int w = mb_measure(lines.lines[i], dc);
            if (w > W)
                W = w;
        }
        // Mode 3 spreads the lines to the width of the widest, W. It needs the same context with
        // the font still selected.
        if (status == PN_SUCCESS && mode == 3 && lines.count > 1)
            status = mb_widen(&lines, W, mb_measure(" ", dc), mb_measure, dc);
        // The font must be out of the context before fnt_release, since a font should not be
        // deleted while selected.
        SelectObject(dc, old_font);
        ReleaseDC(NULL, dc);
    }
    // Joins the lines with newlines between them and none at the end.
    for (int i = 0; status == PN_SUCCESS && i < lines.count; i++) {
        if (i)
            status = dlg_append(&joined, "\n", 1);
        if (status == PN_SUCCESS)
            status = dlg_append(&joined, lines.lines[i], strlen(lines.lines[i]));
    }
    fnt_release(font);
    if (status != PN_SUCCESS) {
        dlg_lines_free(&lines);
        dlg_text_free(&joined);
        return status;
    }
    if (title && title[0])
        PNf_SetTitlebarText(f, title);
    int overflow = 0;
    // The smallest width is 110. For ten lines with W 300 and H1 20 the panel part is 380 x 310,
    // and the form is 48 higher to hold the button.
    double width = W < 30 ? 110 : W + 80;
    double height = 130 + (lines.count - 1) * (double)H1;
    // Either limit, 80 per cent of the screen's width or height, turns on overflow, and the text
    // then goes into a scrolling field.
    if (width > 0.8 * fk_screen_width())
        width = (int)(0.8 * fk_screen_width()), overflow = 1;
    if (height > 0.8 * fk_screen_height())
        height = (int)(0.8 * fk_screen_height()), overflow = 1;
    PNf_set_size(f, (int)width, (int)height + 48);
    PNf_set_orig_size(f, (int)width, (int)height + 48);

    char ok[64];
    dlg_caption(301, ok, sizeof ok);
    status = dlg_add(f, PN_BEZEL, 14, 20, 10, width - 20, height);
    if (status == PN_SUCCESS) {
        PNg_set_off_color(f, 14, PN_LT_GREY);
        PNg_set_default_value(f, 14, 1);
        status = dlg_add(f, PN_TEXT, 15, 30, 20, width - 20, height);
    }
    if (status == PN_SUCCESS) {
        status = PNg_set_text(f, 15, joined.text ? joined.text : "");
        PNg_set_font(f, 15, font_name, (float)font_size);
        PNg_set_off_color(f, 15, message_colour);
        PNg_set_notify_off(f, 15);
        PNg_set_justification(f, 15, mode);
    }
    // Centres a button 70 wide: at width 380 it starts at 155. It is 28 high and leaves 10 free
    // below it in the extra 48.
    int bx = ((int)width - 70) / 2;
    if (status == PN_SUCCESS)
        status = dlg_add(f, PN_BUTTON, 1, bx, height + 10, bx + 70, height + 38);
    if (status == PN_SUCCESS) {
        status = PNg_set_text(f, 1, ok);
        PNg_set_off_color(f, 1, PN_BLACK);
        PNg_set_on_color(f, 1, PN_BLACK);
    }
    // Activated in this order: the bezel, the text that lies on it, then the button.
    static const int activated[3] = {14, 15, 1};
    for (int i = 0; status == PN_SUCCESS && i < 3; i++)
        status = PNg_activate(f, activated[i]);
    int fw = (int)width, fh = (int)height + 48;
    // A negative x or y centres the form in that direction alone; the other keeps the value given.
    PNf_set_location(f, x < 0 ? (fk_screen_width() - fw) / 2 : x, y < 0 ? (fk_screen_height() - fh) / 2 : y);
    PNf_set_color(f, 31);
    if (status == PN_SUCCESS && overflow) {
        /* Too big for the screen: the user scrolls the text in a field. */
        /* Where the bezel was, 18 smaller each way: room for the scroll
           bars along its right and bottom edges. */
        status = dlg_add(f, PN_FIELD, 16, 20, 10, width - 20 - 18, height - 18);
        if (status == PN_SUCCESS) {
            PNg_set_font(f, 16, "mono821b", 15);
            /* A new gadget's off colour is off-white: the text would not
               show on the field's white. */
            PNg_set_off_color(f, 16, message_colour);
            PNfld_set_mode(f, 16, 0, PN_MODE_VIEW_ONLY);
            PNfld_set_attr(f, 16, 0, 15);
            PNfld_set_type(f, 16, 0, 0);
            PNfld_set_num_rows(f, 16, lines.count + 1);
            /* One row more than there are lines, as the joined text with
               its final newline makes. */
            for (int i = 0; status == PN_SUCCESS && i <= lines.count; i++)
                status = PNfld_set_default_text(f, 16, i, 0, i < lines.count ? lines.lines[i] : "", 0);
        }
        if (status == PN_SUCCESS)
            status = PNg_activate(f, 16);
        // The plain text and its bezel are deleted once the field that replaces them is active. If
        // the field could not be made they stay, and the status ends the build.
        if (status == PN_SUCCESS) {
            PNg_reset(f, 16);
            PNg_delete(f, 15);
            PNg_delete(f, 14);
        }
    }
    dlg_lines_free(&lines);
    dlg_text_free(&joined);
    if (status != PN_SUCCESS)
        return status;
    // The gadgets were placed in unscaled units, so the form takes the library's scale at the end,
    // from the unscaled fw and fh.
    if (fk_lib.scale_x != 1.0 || fk_lib.scale_y != 1.0) {
        int sw = fk_clamp_int(fw * fk_lib.scale_x), sh = fk_clamp_int(fh * fk_lib.scale_y);
        PNf_set_size(f, sw, sh);
        PNf_set_orig_size(f, sw, sh);
    }
    PNf_SetDefaultButton(f, 1);
    // Without overflow gadget 15 still exists; with it, 15 is deleted and 16 is the one to set.
    // Comparing 7 bytes takes in the terminator, so just the exact name "System" matches, not a
    // longer one that begins with it.
    if (!overflow)
        PNg_set_font(f, 15, font_name, (float)font_size);
    else if (strncmp(font_name, "System", 7) == 0)
        PNg_set_font(f, 16, "System", 15);
    status = PNf_display(f);
    if (status != PN_SUCCESS)
        return status;
    // Needs the window, so it follows PNf_display. The two flags make Windows ignore the zero
    // position and size.
    SetWindowPos(f->window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    dlg_modal_loop(f, result, 0);
    return PN_SUCCESS;
}

static int mb_show(int x, int y, const char *title, const char *message, int message_colour, const char *font_name,
                   double font_size, int mode, int L)
{
    // An empty message shows no box and counts as success.
    if (!message || !message[0])
        return PN_SUCCESS;
    // On this platform the system's own message box takes over; colours, fonts, position and mode
    // have no effect there.
    if (fk_lib.platform_kind == FK_PLATFORM_WIN32S) {
        MessageBoxA(NULL, message, title ? title : "", MB_OK);
        return PN_SUCCESS;
    }
    // A line length outside 1 to 100 becomes 40, which also keeps mb_break_lines from getting an L
    // below 1.
    if (L < 1 || L > 100)
        L = 40;
    if (!font_name)
        font_name = "";
    Form *f = NULL;
    int status = PNf_new(100, "", mb_notify, &f);
    if (status != PN_SUCCESS)
        return status;
    // Lives in this frame while the form holds its address, so the frame must not end before the
    // form is cut off from it.
    volatile int result = -1;
    status = mb_build_and_run(f, &result, x, y, title, message, message_colour, font_name, font_size, mode, L);
    // The form may have been deleted while the loop ran. If it is still there, the user pointer is
    // cleared first, so a callback during PNf_delete finds no cell to write to.
    if (PNf_is_valid(f) == PN_SUCCESS) {
        PNf_set_user_pointer(f, NULL);
        PNf_delete(f);
    }
    return status == PN_SUCCESS ? 0 : status;
}

extern "C" int PN_message_box(int screen, int x, int y, const char *title, int title_colour, const char *title_font,
                              double title_size, const char *message, int message_colour, const char *message_font,
                              double message_size, int display_mode, int line_length)
{
    (void)screen, (void)title_colour, (void)title_font, (void)title_size;
    return mb_show(x, y, title, message, message_colour, message_font, message_size, display_mode, line_length);
}

extern "C" int PN_message_box2(int screen, int x, int y, const char *title, int title_colour, const char *title_font,
                               double title_size, const char *message, int message_colour, const char *message_font,
                               double message_size, int display_mode, int line_length)
{
    return PN_message_box(screen, x, y, title, title_colour, title_font, title_size, message, message_colour,
                          message_font, message_size, display_mode, line_length);
}

extern "C" int PN_msg_box(const char *title, int title_colour, const char *message, int message_colour)
{
    // The -1, -1 centres the box; mode 3 spreads the lines, which are broken at about 40
    // characters. PN_message_box ignores the screen and the title's colour, font and size, so the
    // values given here for them have no effect.
    return PN_message_box(-3, -1, -1, title, title_colour, "mono821b", 25.0, message, message_colour, "mono821b", 20.0,
                          3, 40);
}

extern "C" int PN_msg_box2(const char *title, int title_colour, const char *message, int message_colour)
{
    return PN_message_box2(-3, -1, -1, title, title_colour, "mono821b", 25.0, message, message_colour, "mono821b",
                           20.0, 3, 40);
}
