/*
 * ctl_prompt.cpp - the prompt dialog: a prompt, a one-line text field and
 * OK and Cancel buttons, shown on top of all windows with a private message
 * loop until one of the buttons answers.
 */
#include <string.h>

#include "ctl_dialogs.h"
#include "ctl_draw.h"

/* Never shown: only its device context, to read character widths with. */
static HWND pd_measure_window;

/* What the notification routine needs: the answer cell, the buffer the
   answer goes into and how many bytes of it may be written. */
struct PdState {
    volatile int result;
    char *answer;
    int answer_size;
};

static void pd_notify(int, int label, double, Form *f)
{
    if (label != 1 && label != 4)
        return;
    void *p = NULL;
    PNf_get_user_pointer(f, &p);
    PdState *state = (PdState *)p;
    if (!state)
        return;
    if (label == 1) {
        /* The buffer's contents change only with OK; a field the routine
           cannot read leaves them as they were. */
        int row = 0, visible = 0, select = 0;
        PNfld_get_active_row(f, 15, &row, &visible);
        char *text = (char *)fk_alloc((size_t)state->answer_size);
        if (text && PNfld_get_text(f, 15, row, 0, state->answer_size, text, &select, &visible) == PN_SUCCESS)
            memcpy(state->answer, text, strlen(text) + 1);
        fk_free(text);
    }
    PNf_erase(f);
    state->result = label == 1 ? 0 : 1;
}

/* A button of the dialog: 70 x 28 at (x, y). */
static int pd_button(Form *f, int label, int caption, int x, int y)
{
    int status = PNg_new(f, PN_BUTTON, label);
    if (status != PN_SUCCESS)
        return status;
    Gadget *g = fk_find_gadget(f, label);
    g->x_low = x, g->y_low = y, g->x_high = x + 70, g->y_high = y + 28;
    g->width = 70, g->height = 28;
    g->attributes |= PN_TEXT_GADGET;
    char text[64];
    dlg_caption(caption, text, sizeof text);
    PNg_set_text(f, label, text);
    PNg_set_off_color(f, label, PN_BLACK);
    PNg_set_on_color(f, label, PN_BLACK);
    status = PNg_set_font(f, label, "swiss742b", 15);
    return status == PN_SUCCESS ? PNg_activate(f, label) : status;
}

static int pd_build_and_run(Form *f, PdState *state, const char *prompt, const char *title, int x, int y, int N,
                            int default_is_cancel)
{
    PNf_set_user_pointer(f, state);
    PNf_set_color(f, 31);
    PNf_set_location(f, x, y);
    PNf_set_size(f, fk_screen_width(), fk_screen_height());
    PNf_set_attr(f, PN_NOT_SCALABLE | PN_NOT_RESIZABLE | PN_TEMPORARY_WINDOW);
    PNf_SetTitlebarText(f, title);

    FkFontEntry *font = NULL;
    int status = fnt_load("Swiss742b", 15, &font);
    if (status != PN_SUCCESS)
        return status;
    /* The prompt's own size, so that the whole prompt shows. */
    int w0 = 0, h0 = 0;
    fnt_measure(prompt[0] ? prompt : " ", font->font, &w0, &h0);
    fnt_release(font);

    status = PNg_new(f, PN_TEXT, 16);
    if (status == PN_SUCCESS) {
        Gadget *g = fk_find_gadget(f, 16);
        g->x_low = 15, g->y_low = 15, g->x_high = w0 + 15, g->y_high = h0 + 15;
        g->width = w0, g->height = h0;
        g->attributes |= PN_TEXT_GADGET;
        PNg_set_text(f, 16, prompt);
        PNg_set_off_color(f, 16, PN_BLACK);
        PNg_set_on_color(f, 16, PN_YELLOW);
        PNg_set_next_in_seq(f, 16, 0);
        PNg_set_erase_color(f, 16, PN_LT_GREY);
        PNg_set_text_style(f, 16, 0);
        PNg_set_justification(f, 16, 0);
        status = PNg_set_font(f, 16, "Swiss742b", 15);
    }
    if (status == PN_SUCCESS)
        status = PNg_activate(f, 16);

    if (status == PN_SUCCESS)
        status = PNg_new(f, PN_FIELD, 15);
    if (status == PN_SUCCESS) {
        Gadget *g = fk_find_gadget(f, 15);
        g->x_low = 15, g->y_low = 15, g->x_high = w0 + 15, g->y_high = h0 + 15;
        g->width = w0, g->height = h0;
        PNg_set_font(f, 15, "mono821b", 15);
        /* A new gadget's off colour is off-white, unreadable on the field. */
        PNg_set_off_color(f, 15, PN_BLACK);
        PNfld_set_attr(f, 15, 0, 10);
        PNfld_set_num_vis_chars(f, 15, 0, N);
        /* Typing stops where the answer would no longer fit the buffer. */
        PNfld_set_max_num_chars(f, 15, 0, state->answer_size - 1);
        PNfld_set_format_string(f, 15, 0, "%s");
        status = PNfld_set_default_text(f, 15, 0, 0, state->answer, 0);
    }
    if (status == PN_SUCCESS)
        status = PNg_activate(f, 15);
    if (status == PN_SUCCESS) {
        PNg_reset(f, 15);
        char face[LF_FACESIZE] = "";
        int bold = 0, italic = 0;
        fnt_map_name("mono821b", face, &bold, &italic);
        int ids[2] = {1, 12};
        intptr_t values[2] = {15, (intptr_t)face};
        status = PNg_SetFontEx(f, 15, 2, ids, values);
    }
    if (status != PN_SUCCESS)
        return status;

    Gadget *field = fk_find_gadget(f, 15);
    int w1 = 0, h1 = 0;
    fnt_measure(state->answer[0] ? state->answer : "M", field->font, &w1, &h1);
    int m = 8;
    HDC dc = pd_measure_window ? GetDC(pd_measure_window) : NULL;
    if (dc) {
        HGDIOBJ old = SelectObject(dc, field->font);
        INT width = 0;
        if (GetCharWidthA(dc, 'M', 'M', &width) && width > 0)
            m = width;
        SelectObject(dc, old);
        ReleaseDC(pd_measure_window, dc);
    }
    int top, bottom, left, right;
    fk_border_widths(f, &top, &bottom, &left, &right);
    int Wd = N * m;
    Wd += Wd <= 170 ? 170 : 30;
    if (fk_screen_width() < Wd + left + right)
        Wd = m * (N / 2) + 30;
    if (Wd < w0 + 30)
        Wd = w0 + 30;
    PNg_set_location(f, 15, 15, h0 + 30);

    int Hd = h1 + h0 + 83;
    int g = (Wd - 140) / 3;
    status = pd_button(f, 1, 301, g, Hd - 38);
    if (status == PN_SUCCESS)
        status = pd_button(f, 4, 304, 2 * g + 70, Hd - 38);
    if (status != PN_SUCCESS)
        return status;
    PNf_set_size(f, Wd, Hd);
    PNf_set_orig_size(f, Wd, Hd);
    /* Once more: while the form was as big as the screen, keeping it on
       the screen moved it to the corner. */
    PNf_set_location(f, x, y);
    PNf_SetDefaultButton(f, default_is_cancel ? 4 : 1);
    /* The user types the answer at once, without clicking into the field. */
    PNf_set_start_seq(f, 15);
    if (fk_lib.scale_x != 1.0 || fk_lib.scale_y != 1.0) {
        int sw = fk_clamp_int(Wd * fk_lib.scale_x), sh = fk_clamp_int(Hd * fk_lib.scale_y);
        PNf_set_size(f, sw, sh);
        PNf_set_orig_size(f, sw, sh);
    }
    status = PNf_display(f);
    if (status != PN_SUCCESS)
        return status;
    SetWindowPos(f->window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    dlg_modal_loop(f, &state->result, 0);
    return PN_SUCCESS;
}

extern "C" int PN_PromptDialog(const char *prompt, const char *title, int x, int y, char *answer, int N,
                               int default_is_cancel)
{
    if (!fk_lib.entered || !answer)
        return -1;
    if (N < 1)
        N = 1;
    if (!pd_measure_window)
        pd_measure_window = CreateWindowA("STATIC", "", 0, 0, 0, 100, 100, NULL, NULL, fk_module(), NULL);
    /* The call does not say how big the buffer is: the answer may be as
       long as the text it came with or as the field is wide, no longer. */
    size_t given = strlen(answer);
    if (given >= 0x7ffffffe)
        return -1;
    PdState state = {-1, answer, (int)((given > (size_t)N ? given : (size_t)N) + 1)};
    Form *f = NULL;
    if (PNf_new(999, "", pd_notify, &f) != PN_SUCCESS)
        return -1;
    int status = pd_build_and_run(f, &state, prompt ? prompt : "", title ? title : "", x, y, N, default_is_cancel);
    if (PNf_is_valid(f) == PN_SUCCESS) {
        PNf_set_user_pointer(f, NULL);
        PNf_delete(f);
    }
    if (status != PN_SUCCESS)
        return -1;
    /* A form closed some other way than its buttons counts as Cancel. */
    return state.result == 0 ? 0 : 1;
}

void pd_release(void)
{
    if (pd_measure_window)
        DestroyWindow(pd_measure_window);
    pd_measure_window = NULL;
}
