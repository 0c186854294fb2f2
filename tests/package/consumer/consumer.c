/*
 * consumer.c - a small application of formkit2: enters the library, loads
 * main.frm from the form path "forms" (the test writes it: checklists 11,
 * 12 and 14), builds a second form with calls and works its gadgets,
 * displays it and hands its messages to the library (a bounded number),
 * erases it, saves it and loads the saved file back, looks for a form file
 * that is not there, deletes the forms and leaves the library.  Prints
 * "consumer: ok" and exits 0 when every step did what the reference says.
 */
#include <stdio.h>
#include <string.h>

#include <windows.h>

#include <formkit2.h>

static int failures;
static int notified_label = -1;
/* Window events of the built form, in order (at most 16 kept). */
static int events[16];
static int event_count;

static void on_window_event(int form_label, int event, Form *form)
{
    (void)form_label;
    (void)form;
    if (event_count < 16)
        events[event_count] = event;
    event_count++;
}

static void on_notify(int form_label, int gadget_label, double value, Form *form)
{
    (void)form_label;
    (void)value;
    (void)form;
    notified_label = gadget_label;
}

static void expect(int status, int wanted, const char *what)
{
    if (status != wanted) {
        printf("consumer: %s returned %d, expected %d\n", what, status, wanted);
        failures++;
    }
}

int main(void)
{
    Form *loaded = NULL, *found = NULL, *form = NULL, *missing = NULL;
    static const int checklists[] = {11, 12, 14};
    int i;
    char text[64] = "";
    int length = 0, type = -1, live = -1;

    expect(PN_enter(), PN_SUCCESS, "PN_enter");
    expect(PN_set_form_path("forms"), PN_SUCCESS, "PN_set_form_path");

    /* A form file found on the form path. */
    expect(PNf_new(2, "main.frm", on_notify, &loaded), PN_SUCCESS, "PNf_new(\"main.frm\")");
    for (i = 0; i < 3; i++) {
        type = -1;
        expect(PNg_get_type(loaded, checklists[i], &type), PN_SUCCESS, "PNg_get_type on main.frm");
        if (type != PN_CHECKLIST) {
            printf("consumer: gadget %d of main.frm has type %d\n", checklists[i], type);
            failures++;
        }
    }
    expect(PNg_is_valid(loaded, 13), PN_NO_SUCH_GADGET, "PNg_is_valid on a label main.frm lacks");
    expect(PNf_get_name(loaded, text), PN_SUCCESS, "PNf_get_name");
    if (strcmp(text, "main.frm") != 0) {
        printf("consumer: form name \"%s\"\n", text);
        failures++;
    }
    expect(PN_get_form_by_name("main.frm", &found), PN_SUCCESS, "PN_get_form_by_name");
    if (found != loaded) {
        printf("consumer: PN_get_form_by_name found another form\n");
        failures++;
    }

    /* An empty file name makes an empty form. */
    expect(PNf_new(1, "", on_notify, &form), PN_SUCCESS, "PNf_new(\"\")");
    expect(PNf_is_valid(form), PN_SUCCESS, "PNf_is_valid");
    expect(PNg_new(form, PN_TEXT, 12), PN_SUCCESS, "PNg_new(PN_TEXT, 12)");
    expect(PNg_new(form, PN_TEXT, 12), PN_LABEL_IN_USE, "PNg_new on a label in use");
    expect(PNg_get_type(form, 12, &type), PN_SUCCESS, "PNg_get_type");
    if (type != PN_TEXT) {
        printf("consumer: gadget 12 has type %d\n", type);
        failures++;
    }
    expect(PNg_set_text(form, 12, "Hello"), PN_SUCCESS, "PNg_set_text");
    expect(PNg_get_text_length(form, 12, &length), PN_SUCCESS, "PNg_get_text_length");
    if (length != 6) {
        printf("consumer: text length %d\n", length);
        failures++;
    }
    expect(PNg_get_text(form, 12, text), PN_SUCCESS, "PNg_get_text");
    if (strcmp(text, "Hello") != 0) {
        printf("consumer: text \"%s\"\n", text);
        failures++;
    }
    expect(PNg_get_text(form, 99, text), PN_NO_SUCH_GADGET, "PNg_get_text on no gadget");
    expect(PNg_call_notification_routine(form, 12), PN_SUCCESS, "PNg_call_notification_routine");
    if (notified_label != 12) {
        printf("consumer: notified gadget %d\n", notified_label);
        failures++;
    }

    /* Shown, painted through the library's handling of its messages, erased. */
    {
        int displayed = -1, handled = 0, messages = 0;
        MSG message;
        expect(PNf_set_size(form, 240, 120), PN_SUCCESS, "PNf_set_size");
        expect(PNf_set_color(form, PN_WHITE), PN_SUCCESS, "PNf_set_color");
        expect(PNf_set_window_event_routine(form, on_window_event), PN_SUCCESS, "PNf_set_window_event_routine");
        expect(PNf_display(form), PN_SUCCESS, "PNf_display");
        expect(PNf_is_displayed(form, &displayed), PN_SUCCESS, "PNf_is_displayed");
        if (displayed != 1 || PN_forms_active() != 1) {
            printf("consumer: displayed %d, forms active %d\n", displayed, PN_forms_active());
            failures++;
        }
        /* The application's own loop, bounded: until the queue is empty. */
        while (messages < 1000 && PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) {
            PN_process_event(&message);
            messages++;
        }
        if (messages == 1000) {
            printf("consumer: the queue did not empty\n");
            failures++;
        }
        /* Displayed (3), then painted (2) when the window was first drawn. */
        if (event_count < 2 || events[0] != 3 || events[1] != 2) {
            printf("consumer: window events %d: %d %d\n", event_count, events[0], events[1]);
            failures++;
        }
        /* A repaint that the application asks for comes through the loop. */
        event_count = 0;
        expect(PNf_paint_area(form, 0, 0, 239, 119), PN_SUCCESS, "PNf_paint_area");
        while (messages < 2000 && PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) {
            /* The form window's paint message is the library's to handle. */
            handled += PN_process_event(&message);
            messages++;
        }
        if (event_count != 1 || events[0] != 2 || handled < 1) {
            printf("consumer: after PNf_paint_area, %d window events (first %d), %d messages handled\n", event_count,
                   events[0], handled);
            failures++;
        }
        expect(PNf_erase(form), PN_SUCCESS, "PNf_erase");
        expect(PNf_is_displayed(form, &displayed), PN_SUCCESS, "PNf_is_displayed after PNf_erase");
        if (displayed != 0 || PN_forms_active() != 0) {
            printf("consumer: after PNf_erase displayed %d, forms active %d\n", displayed, PN_forms_active());
            failures++;
        }
        expect(PNf_paint_area(form, 0, 0, 1, 1), PN_FORM_NOT_DISPLAYED, "PNf_paint_area on an erased form");
        expect(PN_process_forms(), PN_SUCCESS, "PN_process_forms with nothing displayed");
    }

    /* Saved, and the saved file loaded back. */
    {
        Form *saved = NULL;
        int w = 0, h = 0, colour = -1;
        expect(PNf_save(form, "saved.frm"), PN_SUCCESS, "PNf_save");
        expect(PNf_new(3, "saved.frm", on_notify, &saved), PN_SUCCESS, "PNf_new(\"saved.frm\")");
        if (saved) {
            text[0] = '\0';
            expect(PNg_get_text(saved, 12, text), PN_SUCCESS, "PNg_get_text on the saved form");
            expect(PNg_get_type(saved, 12, &type), PN_SUCCESS, "PNg_get_type on the saved form");
            expect(PNf_get_size(saved, &w, &h), PN_SUCCESS, "PNf_get_size on the saved form");
            expect(PNf_get_color(saved, &colour), PN_SUCCESS, "PNf_get_color on the saved form");
            if (strcmp(text, "Hello") != 0 || type != PN_TEXT || w != 240 || h != 120 || colour != PN_WHITE) {
                printf("consumer: saved form read back as text \"%s\", type %d, size %d x %d, colour %d\n", text,
                       type, w, h, colour);
                failures++;
            }
            expect(PNf_delete(saved), PN_SUCCESS, "PNf_delete(saved.frm)");
        }
        expect(PNf_save(form, ""), PN_SAVE_FAILED, "PNf_save with no file name");
    }

    expect(PNf_new(2, "no-such-form.frm", on_notify, &missing), PN_FORM_FILE_NOT_FOUND, "PNf_new of a missing file");
    expect(PNf_delete(loaded), PN_SUCCESS, "PNf_delete(main.frm)");
    expect(PNf_delete(form), PN_SUCCESS, "PNf_delete");
    expect(PNf_is_valid(form), PN_INVALID_FORM, "PNf_is_valid after PNf_delete");
    expect(PN_exit(), PN_SUCCESS, "PN_exit");
    expect(PN_debug_live_blocks(&live), PN_SUCCESS, "PN_debug_live_blocks");
    if (live != 0) {
        printf("consumer: %d blocks left after PN_exit\n", live);
        failures++;
    }

    if (failures)
        return 1;
    printf("consumer: ok\n");
    return 0;
}
