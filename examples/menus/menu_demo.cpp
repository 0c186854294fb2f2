// menu_demo.cpp - the standard menus of formkit2: a bar, a panel whose
// first button opens a palette, and a pocket menu shown with the right
// mouse button... or, with --once, a short run that opens the palette and
// the pocket, saves the layout and ends (the example's test).
//
// Run it in the folder that holds bar.mnu, panel.mnu, pocket.mnu and
// shapes.mnu (made from the .txt descriptions by formtool build).
#include <stdio.h>
#include <string.h>

#include <vector>

#include "formkit2.h"

namespace {

void on_command(int kind, const char *text, Form *, int label)
{
    // kind 0: the button's command (the buttons send their command).
    printf("command %d \"%s\" from button %d\n", kind, text, label);
    fflush(stdout);
}

// The standard menu of kind code (0 bar, 1 panel, 2 pocket), NULL when none.
Form *standard_menu(int code)
{
    int count = 0;
    PN_get_num_forms_menus(&count);
    std::vector<Form *> forms(count > 0 ? count : 1);
    PN_get_forms_menus(forms.data(), &count);
    for (int i = 0; i < count; i++) {
        int kind = 0;
        // Reported as the kind code plus 1 for the three standard kinds.
        if (PN_get_form_menu_type(forms[i], &kind) == PN_SUCCESS && kind == code + 1)
            return forms[i];
    }
    return NULL;
}

} // namespace

int main(int argc, char **argv)
{
    int once = argc > 1 && !strcmp(argv[1], "--once");
    if (PN_enter() != PN_SUCCESS || MS_enter() != PN_SUCCESS)
        return 1;
    PN_modify_env(PN_ENV_COMMAND_ROUTINE, (PN_Routine)on_command);
    MS_init_menus();
    Form *bar = standard_menu(0), *panel = standard_menu(1), *pocket = standard_menu(2);
    printf("bar %s, panel %s, pocket %s\n", bar ? "made" : "missing", panel ? "made" : "missing",
           pocket ? "made" : "missing");
    if (!bar || !panel || !pocket) {
        PN_exit();
        return 1;
    }
    PNbtn_set_palette(panel, 11, "shapes.mnu");
    MS_display_menus();
    int status = 0;
    if (once) {
        // What a press of "Shapes" does: the panel's routine opens the palette.
        PNg_call_notification_routine(panel, 11);
        char name[64] = "";
        if (PNg_is_valid(panel, 1000) == PN_SUCCESS && PNg_get_text(panel, 1000, name) == PN_SUCCESS)
            printf("palette \"%s\" open\n", name);
        else
            status = 1;
        MS_process_pocket(0, 300, 300);
        int shown = 0;
        PNf_is_displayed(pocket, &shown);
        printf("pocket %s\n", shown ? "shown" : "not shown");
    } else {
        PN_process_forms();
    }
    if (MS_save_locations(".\\menulocn.txt") != PN_SUCCESS)
        status = 1;
    MS_delete_menus();
    PN_exit();
    return status;
}
