/*
 * consumer.c - a small application of formkit2: enters the library, loads
 * main.frm from the form path "forms" (the test writes it: checklists 11,
 * 12 and 14), builds a second form with calls and works its gadgets, looks
 * for a form file that is not there, deletes the forms and leaves the
 * library.  Prints "consumer: ok" and exits 0 when every step did what the
 * reference says.
 */
#include <stdio.h>
#include <string.h>

#include <formkit2.h>

static int failures;
static int notified_label = -1;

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
