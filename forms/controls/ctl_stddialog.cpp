/*
 * ctl_stddialog.cpp - the standard dialog: an icon, a wrapped message and
 * one to three buttons from fixed sets, answering with a number.  Its form
 * is made at the first call and kept (erased between calls) until PN_exit.
 */
#include <stdio.h>
#include <string.h>

#include "ctl_dialogs.h"
#include "ctl_draw.h"

/* Caption ids of the string table and the answers. */
enum { SD_OK = 301, SD_CANCEL = 304, SD_ABORT = 310, SD_RETRY = 311, SD_IGNORE = 312, SD_YES = 313, SD_NO = 314 };

// caption goes to dlg_caption for the text, while result travels through the button's user pointer
// to sd_notify and ends up as the return value of PN_StdDialog.
struct SdButton {
    int caption;    /* 0: no button */
    int result;
};
struct SdSet {
    SdButton buttons[3];
};

// Indexed by button_set. Filled buttons come first in each row, so a count of them is enough to
// place them and to pick the default. An answer number belongs to its caption, not its position:
// SD_CANCEL gives 1 in the second slot as well as in the third.
static const SdSet sd_sets[6] = {
    {{{SD_ABORT, 2}, {SD_RETRY, 4}, {SD_IGNORE, 3}}},
    {{{SD_OK, 0}, {0, 0}, {0, 0}}},
    {{{SD_OK, 0}, {SD_CANCEL, 1}, {0, 0}}},
    {{{SD_RETRY, 4}, {SD_CANCEL, 1}, {0, 0}}},
    {{{SD_YES, 5}, {SD_NO, 6}, {0, 0}}},
    {{{SD_YES, 5}, {SD_NO, 6}, {SD_CANCEL, 1}}},
};

static Form *sd_form;
// Taken together with sd_form; it lets sd_dialog_form tell whether that form still exists before
// the kept pointer is used.
static FkFormRef sd_ref;
static DlgText sd_text;
// -1 means no answer yet. The results in sd_sets run from 0 to 6, so none of them can be mistaken
// for it.
static volatile int sd_result = -1;
static int sd_running;
static LPCSTR sd_icon = IDI_QUESTION;
static int sd_icon_y = 20;
static int sd_close_result;     /* what closing the window answers */

/* ---- Wrapping --------------------------------------------------------------- */

int sd_wrap(const char *message, int limit, DlgCharWidth char_width, void *arg, DlgText *out)
{
    out->length = 0;
    int status = dlg_append(out, "", 0);
    int width = 0, column = 0;
    long space_at = -1;             /* index in out of the last space on the line */
    int width_after_space = 0;      /* width of what follows that space */
    for (const char *p = message; status == PN_SUCCESS && *p; p++) {
        char c = *p;
        if (c == '\n') {
            status = dlg_append(out, "\n", 1);
            width = column = 0;
            space_at = -1;
            continue;
        }
        // A tab becomes spaces up to the next multiple of eight columns: at column 3 it gives 5
        // spaces, at column 8 it gives 8. The number is fixed here, so a line break among these
        // spaces does not change it.
        int copies = 1;
        if (c == '\t') {
            c = ' ';
            copies = 8 - column % 8;
        }
        for (int i = 0; status == PN_SUCCESS && i < copies; i++) {
            int w = char_width(c, arg);
            width += w;
            // The character is counted before it is appended, so that width_after_space already
            // includes it if the line is now broken at the space.
            if (space_at >= 0)
                width_after_space += w;
            if (width > 712 && space_at >= 0) {
                /* The line restarts after its last space. */
                out->text[space_at] = '\n';
                width = width_after_space;
                // Counts the characters already moved to the new line; the current one is added by
                // column++ below. With "ab cd" in out, length is 5 and space_at 2, which leaves 2.
                column = (int)(out->length - (size_t)space_at - 1);
                space_at = -1;
            } else if (width > limit && column > 0) {
                // This breaks in front of the current character, even inside a word. The test for
                // column > 0 lets a character wider than the limit stand alone on its line instead
                // of producing an empty line before it.
                status = dlg_append(out, "\n", 1);
                width = w;
                column = 0;
                space_at = -1;
                if (status != PN_SUCCESS)
                    break;
            }
            status = dlg_append(out, &c, 1);
            column++;
            if (c == ' ') {
                // The index is taken after the append. Replacing this space by a newline later
                // keeps the length, so the index stays valid until then.
                space_at = (long)out->length - 1;
                width_after_space = 0;
            }
        }
    }
    return status;
}

/* ---- The dialog form --------------------------------------------------------- */

static void sd_notify(int, int label, double, Form *f)
{
    if (label < 101 || label > 103)
        return;
    void *answer = NULL;
    PNg_get_user_pointer(f, label, &answer);
    // The answer is stored after the erase, so it stands even if sd_event has put sd_close_result
    // there in the meantime.
    PNf_erase(f);
    sd_result = (int)(intptr_t)answer;
}

static void sd_event(int, int event, Form *f)
{
    HWND window = f->window;
    if (event == 2 && window) {
        HDC dc = GetDC(window);
        if (dc) {
            DrawIcon(dc, 20, sd_icon_y, LoadIconA(NULL, sd_icon));
            ReleaseDC(window, dc);
        }
    } else if (event == 3 && window) {
        // The item is searched by position because the separator to remove with it is the one
        // directly above. Deleting item i first leaves i - 1 where it was, and the loop stops
        // there since the positions behind it have shifted.
        HMENU menu = GetSystemMenu(window, FALSE);
        int count = menu ? GetMenuItemCount(menu) : 0;
        for (int i = 0; i < count; i++) {
            if (GetMenuItemID(menu, (UINT)i) != SC_CLOSE)
                continue;
            DeleteMenu(menu, (UINT)i, MF_BYPOSITION);
            char text[8] = "";
            if (i > 0 && (GetMenuState(menu, (UINT)(i - 1), MF_BYPOSITION) & MF_SEPARATOR) &&
                GetMenuStringA(menu, (UINT)(i - 1), text, sizeof text, MF_BYPOSITION) == 0)
                DeleteMenu(menu, (UINT)(i - 1), MF_BYPOSITION);
            break;
        }
        // The flags make the zero position and size ignored: the window is put above the others
        // without being moved, resized or activated.
        SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    } else if (event == 9 && sd_result == -1) {
        /* Closed some other way than its menu (the window was told to
           close): the loop must end all the same. */
        sd_result = sd_close_result;
    }
}

static int sd_make(void)
{
    Form *f = NULL;
    int status = PNf_new(100, "", sd_notify, &f);
    if (status != PN_SUCCESS)
        return status;
    int attr = 0;
    PNf_get_attr(f, &attr);
    PNf_set_attr(f, attr | 0x98);
    status = PNg_new(f, PN_TEXT, 201);
    if (status == PN_SUCCESS) {
        Gadget *g = fk_find_gadget(f, 201);
        g->x_low = g->x_high = 70;
        g->y_low = g->y_high = 70;
        PNg_set_attr(f, 201, PN_TEXT_GADGET | PN_NO_NOTIFY);
        PNg_set_text(f, 201, "Text");
        status = PNg_set_font(f, 201, "system", 15);
        if (status == PN_SUCCESS)
            status = PNg_activate(f, 201);
    }
    for (int label = 101; status == PN_SUCCESS && label <= 103; label++) {
        status = PNg_new(f, PN_BUTTON, label);
        if (status != PN_SUCCESS)
            break;
        Gadget *g = fk_find_gadget(f, label);
        // Only the size matters here, 99 - 30 = 69 by 97 - 70 = 27; PN_StdDialog moves the buttons
        // it shows for each message.
        g->x_low = 30, g->y_low = 70, g->x_high = 99, g->y_high = 97;
        g->width = 69, g->height = 27;
        g->attributes |= PN_TEXT_GADGET;
        PNg_set_font(f, label, "swiss742b", 15);
        PNbtn_set_auto_pop_up_on(f, label);
        // The three buttons form a ring, 101 to 102 to 103 and back to 101.
        PNg_set_next_in_seq(f, label, label == 103 ? 101 : label + 1);
        status = PNg_activate(f, label);
    }
    if (status == PN_SUCCESS)
        status = PNf_convert_to_system_colors(f);
    if (status == PN_SUCCESS)
        status = PNf_set_window_event_routine(f, sd_event);
    // A form that is only partly built is deleted and sd_form stays unset, so the next call starts
    // again from nothing.
    if (status != PN_SUCCESS) {
        PNf_delete(f);
        return status;
    }
    sd_form = f;
    sd_ref = fk_form_ref(f);
    return PN_SUCCESS;
}

Form *sd_dialog_form(void)
{
    return sd_form && fk_form_alive(&sd_ref) ? sd_form : NULL;
}

void dlg_release(void)
{
    // The form may already be gone, in which case it must not be deleted a second time. Clearing
    // the pointer lets a later call make a new one.
    if (sd_dialog_form())
        PNf_delete(sd_form);
    sd_form = NULL;
    dlg_text_free(&sd_text);
    pd_release();
}

/* Widths of single characters in one font, each measured once: a long
   message asks for the same few again and again. */
struct SdWidths {
    // PN_StdDialog fills in the font and nothing else, so known has to come zeroed from fk_alloc.
    // The widths hold for this one font, hence a new table for each call.
    void *font;
    int width[256];
    uint8_t known[256];
};

static int sd_char_width(char c, void *arg)
{
    SdWidths *w = (SdWidths *)arg;
    // A plain char may be negative: 0xE9 would index at -23 where it is signed, and gives 233
    // after the cast.
    unsigned char u = (unsigned char)c;
    if (!w->known[u]) {
        int h, lh;
        char one[2] = {c, 0};
        PN_calc_text(w->font, one, 1, &h, &w->width[u], &lh);
        w->known[u] = 1;
    }
    return w->width[u];
}

extern "C" int PN_StdDialog(int icon, const char *message, const char *title, int x, int y, int button_set,
                            int default_choice)
{
    /* One form serves every call: a call from inside a waiting one cannot
       be shown. */
    if (sd_running || !fk_lib.entered)
        return -1;
    if (!sd_dialog_form() && sd_make() != PN_SUCCESS)
        return -1;
    Form *f = sd_form;
    PNf_SetTitlebarText(f, title ? title : "");
    static const LPCSTR icons[4] = {IDI_QUESTION, IDI_HAND, IDI_EXCLAMATION, IDI_ASTERISK};
    sd_icon = icons[icon >= 0 && icon <= 3 ? icon : 0];

    const SdSet &set = sd_sets[button_set >= 0 && button_set <= 5 ? button_set : 1];
    int buttons = 0;
    // Closing answers like the first button unless the loop finds a Cancel: the Yes and No set
    // gives 5, the set with Cancel added gives 1.
    sd_close_result = set.buttons[0].result;
    for (int i = 0; i < 3; i++) {
        const SdButton &b = set.buttons[i];
        if (!b.caption) {
            // The form is reused, so a button shown by an earlier call with a larger set has to be
            // taken away.
            PNg_erase(f, 101 + i);
            continue;
        }
        char caption[64];
        dlg_caption(b.caption, caption, sizeof caption);
        PNg_set_text(f, 101 + i, caption);
        PNg_set_user_pointer(f, 101 + i, (void *)(intptr_t)b.result);
        PNg_display(f, 101 + i);
        if (b.caption == SD_CANCEL)
            sd_close_result = b.result;
        buttons++;
    }
    // A choice of 2 means the last button: 103 of three, 102 of two, 101 of one. Values other than
    // 1 and 2 take the first.
    int default_label = 101;
    if (default_choice == 1 || (default_choice == 2 && buttons != 3))
        default_label = buttons == 1 ? 101 : 102;
    else if (default_choice == 2)
        default_label = 103;

    if (!message)
        message = "";
    // sd_wrap turns tabs into spaces, and these line up in columns only in a font whose characters
    // are equally wide.
    int tab = strchr(message, '\t') != NULL;
    int ids[2] = {12, 5};
    intptr_t values[2] = {(intptr_t)(tab ? "Courier New" : "System"), tab ? 600 : 400};
    PNg_SetFontEx(f, 201, 2, ids, values);
    Gadget *text = fk_find_gadget(f, 201);

    int top, bottom, left, right;
    fk_border_widths(f, &top, &bottom, &left, &right);
    int icon_w = GetSystemMetrics(SM_CXICON), icon_h = GetSystemMetrics(SM_CYICON);
    // The same 60 is added back for the form's width below. With a screen of 1024, an icon of 32
    // and borders of 4, the limit is 924, and a line that wide gives a form of 1016, exactly what
    // the screen holds.
    int limit = fk_screen_width() - icon_w - left - right - 60;
    SdWidths *widths = (SdWidths *)fk_alloc(sizeof(SdWidths));
    if (!widths)
        return -1;
    widths->font = text->font;
    int wrapped = sd_wrap(message, limit, sd_char_width, widths, &sd_text);
    fk_free(widths);
    if (wrapped != PN_SUCCESS)
        return -1;
    if (PNg_set_text(f, 201, sd_text.text) != PN_SUCCESS)
        return -1;
    int text_w = 0, text_h = 0;
    fnt_measure(sd_text.text, text->font, &text_w, &text_h);

    int width = buttons * 90 + 20;
    if (text_w + icon_w + 60 > width)
        width = text_w + icon_w + 60;
    if (fk_min_width() > width)
        width = fk_min_width();
    if (width > fk_screen_width() - left - right)
        width = fk_screen_width() - left - right;
    int height;
    if (text_h < icon_h) {
        sd_icon_y = 20;
        height = icon_h;
    } else {
        // Text taller than the icon gets the icon centred beside it: for heights 96 and 32 it
        // starts at 32 + 20 = 52, the text itself at 20.
        sd_icon_y = (text_h - icon_h) / 2 + 20;
        height = text_h;
    }
    height += 88;
    if (fk_min_height() > height)
        height = fk_min_height();
    if (height > fk_screen_height() - top - bottom)
        height = fk_screen_height() - top - bottom;
    PNf_set_size(f, width, height);
    PNf_set_orig_size(f, width, height);
    PNg_set_location(f, 201, icon_w + 40, 20);

    int by = height - 36;
    if (buttons == 1) {
        PNg_set_location(f, 101, (width - 70) / 2, by);
    } else if (buttons == 2) {
        // Buttons count as 70 wide with 20 between them. At width 200, c is 90, so they cover 20
        // to 90 and 110 to 180, with equal margins.
        int c = (width - 20) / 2;
        PNg_set_location(f, 101, c - 70, by);
        PNg_set_location(f, 102, c + 20, by);
    } else {
        PNg_set_location(f, 101, width / 2 - 125, by);
        PNg_set_location(f, 102, width / 2 - 35, by);
        PNg_set_location(f, 103, width / 2 + 55, by);
    }
    int screen_w = fk_screen_width() - left - right, screen_h = fk_screen_height() - top - bottom;
    // A coordinate of zero or below centres the form in that direction, independently of the other
    // one.
    PNf_set_location(f, x > 0 ? x : (screen_w - width) / 2, y > 0 ? y : (screen_h - height) / 2);
    PNf_SetDefaultButton(f, default_label);

    // Must be reset before the form is displayed, since sd_event compares it with -1 and the
    // answer of the previous call is still there.
    sd_result = -1;
    sd_running = 1;
    if (PNf_display(f) != PN_SUCCESS) {
        sd_running = 0;
        return -1;
    }
    dlg_modal_loop(f, &sd_result, 1);
    sd_running = 0;
    // Copied before the erase, whose events may run sd_event. The form is looked up again because
    // it may have been deleted during the wait.
    int answer = sd_result;
    if (sd_dialog_form())
        PNf_erase(f);
    return answer;
}
