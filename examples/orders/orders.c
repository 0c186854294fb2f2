/*
 * orders.c - a small order form on formkit2.  The form comes from
 * orders.frm (made by formtool from orders.txt): a name field checked by a
 * verify routine, sizes as checklists of a single-select group, a toggle,
 * a quantity slider whose value passes on to a gauge, a table of the
 * orders placed (a multi-column field), and two buttons.  A menu bar above
 * it (orders_bar.mnu, a bar menu) places an order, tells about the program
 * and quits.  Placing an order confirms it in a message box; quitting asks
 * with the standard dialog.
 *
 *   orders [--script FILE] [FORM FILE [MENU FILE]]
 *
 * With --script the program plays the lines of FILE as input, one every
 * 10 ms from a timer, through the same windows and messages a user's
 * actions make (see orders.script), and ends with status 1 when the
 * script cannot be played to its end.  At the end it prints the orders.
 */
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include "formkit2.h"

enum {
    FORM_LABEL = 1,
    PLACE = 11, QUIT = 12, NAME = 20,
    SMALL = 31, MEDIUM = 32, LARGE = 33,
    WRAP = 40, QUANTITY = 50, LINES = 60
};

static Form *order_form, *menu_bar;
static int orders_placed;

/* A name: two characters or more, letters, spaces, '.', '-' and '\''. */
static int verify_name(const wchar_t *row, int field_type)
{
    int letters = 0;
    (void)field_type;
    for (; *row; row++) {
        if (iswalpha(*row))
            letters++;
        else if (!wcschr(L" .-'", *row))
            return PN_INVALID_VALUE;
    }
    return letters >= 2 ? PN_SUCCESS : PN_INVALID_VALUE;
}

static const char *chosen_size(Form *f)
{
    static const struct { int label; const char *name; } sizes[] = {
        {SMALL, "Small"}, {MEDIUM, "Medium"}, {LARGE, "Large"},
    };
    for (int i = 0; i < 3; i++) {
        double on = 0;
        if (PNg_get_value(f, sizes[i].label, &on) == PN_SUCCESS && on != 0)
            return sizes[i].name;
    }
    return "none";
}

static void place_order(Form *f)
{
    char name[64] = "";
    int select = 0, visible = 0;
    wchar_t wide[64];
    PNfld_get_text(f, NAME, 0, 0, sizeof name, name, &select, &visible);
    MultiByteToWideChar(CP_ACP, 0, name, -1, wide, 64);
    if (verify_name(wide, 0) == PN_INVALID_VALUE) {
        PN_msg_box("Order form", 0, "Please enter the customer's name: two letters or more, and no digits.", PN_RED);
        printf("refused: \"%s\"\n", name);
        return;
    }
    double quantity = 0, wrap = 0;
    PNg_get_value(f, QUANTITY, &quantity);
    PNg_get_value(f, WRAP, &wrap);
    const char *size = chosen_size(f);
    char amount[16];
    snprintf(amount, sizeof amount, "%d", (int)quantity);
    PNfld_set_text(f, LINES, orders_placed, 0, name, 0);
    PNfld_set_text(f, LINES, orders_placed, 1, size, 0);
    PNfld_set_text(f, LINES, orders_placed, 2, amount, 0);
    orders_placed++;
    char message[256];
    snprintf(message, sizeof message, "%s x %s for %s%s.", amount, size, name, wrap != 0 ? ", gift wrapped" : "");
    printf("placed: %s\n", message);
    PN_msg_box("Order placed", 0, message, PN_BLACK);
}

static void ask_quit(void)
{
    /* Yes, No; Yes is the default. */
    int answer = PN_StdDialog(0, "Quit the order form?", "Quit", 0, 0, 4, 0);
    printf("quit? %s\n", answer == 5 ? "yes" : "no");
    if (answer == 5) {
        PNf_erase(order_form);
        if (menu_bar)
            PNf_erase(menu_bar);
    }
}

static void on_notify(int form_label, int label, double value, Form *f)
{
    (void)form_label, (void)value, (void)f;
    if (label == PLACE)
        place_order(order_form);
    else if (label == QUIT)
        ask_quit();
}

/* The menu bar's buttons send their commands here.  A bar keeps the
   button pressed last down; these are actions, not modes, so it pops up
   again once the action is done. */
static void on_command(int kind, const char *command, Form *menu, int label)
{
    if (kind != 0)
        return;
    if (strcmp(command, "place") == 0) {
        place_order(order_form);
    } else if (strcmp(command, "about") == 0) {
        PN_StdDialog(3, "Orders: an example application of the formkit2 forms library.", "About Orders", 0, 0, 1, 0);
        printf("about: shown\n");
    } else if (strcmp(command, "quit") == 0) {
        ask_quit();
    }
    if (PNf_is_valid(menu) == PN_SUCCESS)
        MI_pop_up_button(menu, label);
}

/* ---- Playing a script ------------------------------------------------------ */

#define SCRIPT_TICKS 3000   /* 30 s: the whole script or it counts as failed */
#define WAIT_TICKS 300      /* a window the script waits for */

static char **script_lines;
static int script_count, script_next, script_ticks, script_waited, script_failed;

static void script_fail(const char *why, const char *line)
{
    fprintf(stderr, "orders: script line %d: %s: %s\n", script_next + 1, why, line);
    script_failed = 1;
    /* The dialogs' loops end on the quit as the main loop does. */
    PostQuitMessage(1);
}

static HWND form_window(Form *f)
{
    void *w = NULL;
    PNf_get_window(f, &w);
    return (HWND)w;
}

/* The window at the centre of gadget label of form f (the gadget's own
   window where it has one, else the form's) and that centre in it; NULL
   when there is no such gadget. */
static HWND gadget_window(Form *f, int label, POINT *p)
{
    int x = 0, y = 0, w = 0, h = 0;
    if (!f || PNg_get_location(f, label, &x, &y) != PN_SUCCESS || PNg_get_size(f, label, &w, &h) != PN_SUCCESS)
        return NULL;
    HWND window = form_window(f);
    p->x = x + w / 2, p->y = y + h / 2;
    HWND child = ChildWindowFromPointEx(window, *p, CWP_SKIPINVISIBLE | CWP_SKIPDISABLED);
    if (child && child != window) {
        MapWindowPoints(window, child, p, 1);
        window = child;
    }
    return window;
}

/* A click at the centre of gadget label of form f. */
static int script_click(Form *f, int label)
{
    POINT p;
    HWND window = gadget_window(f, label, &p);
    if (!window)
        return 0;
    PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    PostMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    return 1;
}

static void script_key(HWND window, UINT vk)
{
    PostMessageA(window, WM_KEYDOWN, vk, 1);
    PostMessageA(window, WM_KEYUP, vk, 0xC0000001);
}

/* Moving a slider as a user does with the keyboard: Right (or Left) once
   for every increment between its value and the one wanted. */
static int script_slide(int label, double value)
{
    POINT p;
    HWND window = gadget_window(order_form, label, &p);
    double now = 0;
    float step = 0;
    if (!window || window == form_window(order_form) || PNg_get_value(order_form, label, &now) != PN_SUCCESS ||
        PNg_get_increment(order_form, label, &step) != PN_SUCCESS || step <= 0)
        return 0;
    int steps = (int)((value - now) / step + (value >= now ? 0.5 : -0.5));
    for (int i = 0; i < abs(steps); i++)
        script_key(window, steps > 0 ? VK_RIGHT : VK_LEFT);
    return 1;
}

/* Typing as a user does: a click into the field, End, a Backspace for
   every character there, then the text, key by key. */
static int script_type(int label, const char *text)
{
    POINT p;
    HWND window = gadget_window(order_form, label, &p);
    int held = 0;
    if (!window || window == form_window(order_form) ||
        PNfld_get_text_length(order_form, label, 0, 0, &held) != PN_SUCCESS)
        return 0;
    script_click(order_form, label);
    script_key(window, VK_END);
    for (int i = 1; i < held; i++)
        PostMessageA(window, WM_CHAR, 8, 1);
    for (const char *c = text; *c; c++)
        PostMessageA(window, WM_CHAR, (unsigned char)*c, 1);
    return 1;
}

static UINT key_code(const char *name)
{
    static const struct { const char *name; UINT vk; } keys[] = {
        {"RETURN", VK_RETURN}, {"ESCAPE", VK_ESCAPE}, {"TAB", VK_TAB}, {"SPACE", VK_SPACE},
    };
    for (size_t i = 0; i < sizeof keys / sizeof keys[0]; i++)
        if (strcmp(keys[i].name, name) == 0)
            return keys[i].vk;
    return 0;
}

/* The text in double quotes at *p, moved past; NULL when there is none. */
static char *quoted(char **p, char *out, size_t size)
{
    char *s = strchr(*p, '"');
    char *e = s ? strchr(s + 1, '"') : NULL;
    if (!e || (size_t)(e - s - 1) >= size)
        return NULL;
    memcpy(out, s + 1, (size_t)(e - s - 1));
    out[e - s - 1] = 0;
    *p = e + 1;
    return out;
}

/* Plays one line; 0 when it must wait (for a window) and be tried again. */
static int script_play(char *line)
{
    char word[16] = "", text[128];
    int label = 0, n = 0;
    double value = 0;
    char *rest = line;
    if (sscanf(line, "%15s%n", word, &n) != 1 || word[0] == '#')
        return 1;
    rest = line + n;
    if (strcmp(word, "click") == 0 && sscanf(rest, "%d", &label) == 1) {
        if (!script_click(order_form, label))
            script_fail("no such gadget", line);
    } else if (strcmp(word, "menu") == 0 && sscanf(rest, "%d", &label) == 1) {
        if (!script_click(menu_bar, label))
            script_fail("no such menu button", line);
    } else if (strcmp(word, "type") == 0 && sscanf(rest, "%d", &label) == 1 && quoted(&rest, text, sizeof text)) {
        if (!script_type(label, text))
            script_fail("cannot type into", line);
    } else if (strcmp(word, "slide") == 0 && sscanf(rest, "%d %lf", &label, &value) == 2) {
        if (!script_slide(label, value))
            script_fail("cannot slide", line);
    } else if (strcmp(word, "key") == 0 && quoted(&rest, text, sizeof text)) {
        char name[16] = "";
        UINT vk = sscanf(rest, "%15s", name) == 1 ? key_code(name) : 0;
        HWND window = text[0] ? FindWindowA(NULL, text) : form_window(order_form);
        if (!vk) {
            script_fail("no such key", line);
        } else if (!window || !IsWindowVisible(window)) {
            if (++script_waited > WAIT_TICKS)
                script_fail("the window never came", line);
            return 0;
        } else {
            script_key(window, vk);
        }
    } else {
        script_fail("cannot read", line);
    }
    script_waited = 0;
    return 1;
}

static void CALLBACK script_tick(HWND window, UINT message, UINT_PTR id, DWORD time)
{
    (void)window, (void)message, (void)id, (void)time;
    if (script_failed)
        return;
    if (++script_ticks > SCRIPT_TICKS) {
        script_fail("the script took too long", "");
        return;
    }
    if (script_next < script_count && script_play(script_lines[script_next]))
        script_next++;
}

static int script_load(const char *path)
{
    FILE *in = fopen(path, "r");
    if (!in)
        return 0;
    char line[256];
    while (fgets(line, sizeof line, in)) {
        line[strcspn(line, "\r\n")] = 0;
        char **more = realloc(script_lines, (size_t)(script_count + 1) * sizeof *more);
        char *copy = malloc(strlen(line) + 1);
        if (!more || !copy) {
            free(copy);
            script_lines = more ? more : script_lines;
            fclose(in);
            return 0;
        }
        script_lines = more;
        strcpy(copy, line);
        script_lines[script_count++] = copy;
    }
    fclose(in);
    return 1;
}

/* Puts the bar's window right above the form's, their left edges lined up. */
static void place_bar_above(HWND bar, HWND form)
{
    RECT frame, below;
    POINT client = {0, 0};
    if (!GetWindowRect(bar, &frame) || !GetWindowRect(form, &below) || !ClientToScreen(bar, &client))
        return;
    int x = below.left + (client.x - frame.left);
    int y = below.top - (frame.bottom - frame.top) + (client.y - frame.top);
    PNf_set_location(menu_bar, x, y > 0 ? y : 0);
}

/* ---- Main ------------------------------------------------------------------- */

int main(int argc, char **argv)
{
    const char *form_file = "orders.frm", *menu_file = "orders_bar.mnu", *script = NULL;
    int files = 0;
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "--script") == 0 && i + 1 < argc)
            script = argv[++i];
        else if (files++ == 0)
            form_file = argv[i];
        else
            menu_file = argv[i];
    }
    if (script && !script_load(script)) {
        fprintf(stderr, "orders: %s cannot be read\n", script);
        return 1;
    }
    int status = PN_enter();
    if (status == PN_SUCCESS)
        status = PNf_new(FORM_LABEL, form_file, on_notify, &order_form);
    if (status != PN_SUCCESS) {
        fprintf(stderr, "orders: %s cannot be loaded (status %d)\n", form_file, status);
        PN_exit();
        return 1;
    }
    if (status == PN_SUCCESS)
        status = MIm_new(0, FORM_LABEL + 1, menu_file, NULL, &menu_bar);
    if (status != PN_SUCCESS) {
        fprintf(stderr, "orders: %s cannot be loaded (status %d)\n", menu_file, status);
        PN_exit();
        return 1;
    }
    PN_modify_env(PN_ENV_COMMAND_ROUTINE, (PN_Routine)on_command);
    PNfld_set_verify_routine(order_form, NAME, 0, verify_name);
    PNf_display(order_form);
    MIm_display(menu_bar);
    place_bar_above(form_window(menu_bar), form_window(order_form));
    UINT_PTR timer = script ? SetTimer(NULL, 0, 10, script_tick) : 0;
    PN_process_forms();
    if (timer)
        KillTimer(NULL, timer);
    if (script && !script_failed && script_next < script_count) {
        fprintf(stderr, "orders: the form closed at script line %d\n", script_next + 1);
        script_failed = 1;
    }

    printf("orders: %d\n", orders_placed);
    for (int row = 0; row < orders_placed; row++) {
        char cells[3][64];
        int select, visible;
        for (int column = 0; column < 3; column++)
            PNfld_get_text(order_form, LINES, row, column, sizeof cells[column], cells[column], &select, &visible);
        printf("  %-20s %-8s %s\n", cells[0], cells[1], cells[2]);
    }
    PN_exit();
    for (int i = 0; i < script_count; i++)
        free(script_lines[i]);
    free(script_lines);
    return script_failed ? 1 : 0;
}
