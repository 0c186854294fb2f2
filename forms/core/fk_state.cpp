/*
 * fk_state.cpp - library state: entry and exit, the form registry, the
 * form and symbol paths, the displayed-forms list and the small
 * library-wide settings.
 */
#include <io.h>
#include <locale.h>
#include <stdio.h>
#include <string.h>

#include "fk_core.h"

// Keeps one shared record, fk_lib, that PN_enter fills step by step and PN_exit empties again,
// also after an entry that failed halfway. Forms sit in a slot array whose freed slots stay NULL
// until reused, and a form pointer from outside is checked by looking for it there. Displayed
// forms have a second list, in order of display; a temporary window joining or leaving it sends
// messages to other forms on it. Those messages and the deletion notices can run application code
// that deletes forms, so the code around them looks forms up again rather than trusting a pointer
// it held before.
FkLibrary fk_lib;

#define FK_REGISTRY_START 28
#define FK_REGISTRY_GROWTH 32
#define FK_PATH_GROWTH 10
#define FK_DISPLAYED_GROWTH 32
#define FK_WORK_BUFFER 10000
#define FK_EXIT_PASSES 8            /* rounds of deleting forms in PN_exit */

// Decodes the value of GetVersion: the top bit is clear on NT, and the low byte is the major
// version. With the top bit set, a low byte of 4 gives FK_PLATFORM_WIN95 and 3 gives
// FK_PLATFORM_WIN32S.
int fk_platform_from_version(DWORD version)
{
    if (!(version & 0x80000000u))
        return FK_PLATFORM_NT;
    return (version & 0xFF) > 3 ? FK_PLATFORM_WIN95 : FK_PLATFORM_WIN32S;
}

#define FK_CLASS_NAME_MAX 255      /* within the 256 characters RegisterClassA takes */
// The long form adds up to 9 characters of prefix and space, 16 of hash, a space and these 229:
// 255 in all, exactly FK_CLASS_NAME_MAX. Changing one part means adjusting this number.
#define FK_CLASS_TAIL 229          /* path characters after the hash */

void fk_make_class_name(const char *exe, char *out, size_t size)
{
    // The prefix with its space takes 9 characters, so a path of up to 246 is used whole.
    if (strlen("FORMKIT2 ") + strlen(exe) <= FK_CLASS_NAME_MAX) {
        snprintf(out, size, "%s %s", "FORMKIT2", exe);
        return;
    }
    /* A longer path is named by a hash of all of it and its end, so that
       each program still has a class of its own. */
    uint64_t hash = 14695981039346656037ull;
    // This is the 64-bit FNV-1a hash: XOR the byte in first, then multiply. Two long paths with
    // the same last 229 characters still get different names through it, barring a hash collision.
    for (const unsigned char *p = (const unsigned char *)exe; *p; p++)
        hash = (hash ^ *p) * 1099511628211ull;
    // The path has at least 247 characters here, so stepping back 229 from its end stays inside
    // the string.
    const char *tail = exe + strlen(exe) - FK_CLASS_TAIL;
    snprintf(out, size, "%s %08lx%08lx %s", "FORMKIT2", (unsigned long)(hash >> 32), (unsigned long)(hash & 0xFFFFFFFFu),
             tail);
}

// Builds the name on the first call and keeps it, so that registering, finding and unregistering
// the class all use the same string. An empty class_name means it has not been built yet.
const char *fk_form_class_name(void)
{
    if (!fk_lib.class_name[0]) {
        char exe[MAX_PATH + 1] = "";
        GetModuleFileNameA(NULL, exe, MAX_PATH);
        fk_make_class_name(exe, fk_lib.class_name, sizeof fk_lib.class_name);
    }
    return fk_lib.class_name;
}

/* ---- Registry ---------------------------------------------------------- */

static int fk_registry_create(void)
{
    fk_lib.registry = (Form **)fk_alloc_array(FK_REGISTRY_START, sizeof(Form *));
    if (!fk_lib.registry)
        return PN_NO_MEMORY;
    fk_lib.registry_slots = FK_REGISTRY_START;
    return PN_SUCCESS;
}

// Takes the lowest free slot, so slot order is not creation order once a form has been removed.
// The array is made here if PN_enter has not made it yet.
int fk_registry_add(Form *form)
{
    if (!fk_lib.registry && fk_registry_create() != PN_SUCCESS)
        return PN_NO_MEMORY;
    for (int i = 0; i < fk_lib.registry_slots; i++) {
        if (!fk_lib.registry[i]) {
            fk_lib.registry[i] = form;
            return PN_SUCCESS;
        }
    }
    // fk_grow is given the address of registry_slots, so the old count is saved first: it is the
    // index of the first added slot. A full array of 28 puts the new form at index 28.
    int full = fk_lib.registry_slots;
    if (fk_grow(&fk_lib.registry, &fk_lib.registry_slots, full, FK_REGISTRY_GROWTH) != PN_SUCCESS)
        return PN_NO_MEMORY;
    fk_lib.registry[full] = form;
    return PN_SUCCESS;
}

// Clears the slot without closing the gap, so a loop over the registry that is interrupted by a
// deletion keeps its place. The form must still be allocated here, because fk_displayed_remove
// reads its attributes.
void fk_registry_remove(Form *form)
{
    for (int i = 0; i < fk_lib.registry_slots; i++)
        if (fk_lib.registry[i] == form)
            fk_lib.registry[i] = NULL;
    fk_displayed_remove(form);
}

// Compares addresses and never reads through form, so a pointer to a form already freed can be
// passed. NULL is refused first because free slots hold NULL and would match it.
int fk_registry_contains(const Form *form)
{
    if (!form)
        return 0;
    for (int i = 0; i < fk_lib.registry_slots; i++)
        if (fk_lib.registry[i] == form)
            return 1;
    return 0;
}

/* ---- Displayed forms ------------------------------------------------- */

static int fk_displayed_index(const Form *form)
{
    for (int i = 0; i < fk_lib.displayed_count; i++)
        if (fk_lib.displayed[i] == form)
            return i;
    return -1;
}

/* Walks of the list under way; a walk started from a message of another
   marks forms at its own level, so that it leaves the outer walk's marks
   alone (a fifth level shares the fourth). */
static int fk_list_depth;

// Form has four list_mark entries, so the level stops at 3. Depths 0, 1 and 2 get a level of their
// own.
static int fk_list_level(void)
{
    return fk_list_depth < 3 ? fk_list_depth : 3;
}

// Gives a fresh mark for each walk, so marks left on forms by earlier walks need no clearing. 0 is
// skipped when the counter wraps because callers pass it as the value that means no mark.
static uint32_t fk_new_list_mark(void)
{
    static uint32_t last;
    if (++last == 0)
        last = 1;
    return last;
}

/* Sends msg to the forms marked with mark at level, the one latest on the
   list first, marking each with told as it goes.  Each send may change the
   list (and delete forms), so the next form is looked for again on the list
   as it then stands: a form that has left it meanwhile gets nothing.  Stops
   early, returning 0, when subject (if any) is no longer alive. */
static int fk_message_marked(int level, uint32_t mark, UINT msg, const FkFormRef *subject, uint32_t told)
{
    int done = 1;
    // The caller picked its level before this increment, so a walk started from inside one of the
    // sends below sees a greater depth and gets the next level.
    fk_list_depth++;
    for (;;) {
        Form *next = NULL;
        for (int i = fk_lib.displayed_count - 1; i >= 0 && !next; i--)
            if (fk_lib.displayed[i]->list_mark[level] == mark)
                next = fk_lib.displayed[i];
        if (!next)
            break;
        // The mark is changed before the send, for two reasons: the form is not found again by the
        // search above, which lets the loop end, and the form may no longer exist once the send
        // returns.
        next->list_mark[level] = told;
        SendMessageA(next->window, msg, 0, 0);
        if (subject && !fk_form_alive(subject)) {
            done = 0;
            break;
        }
    }
    fk_list_depth--;
    return done;
}

// Adds form at the end of the list; a form already there is left where it is and counts as
// success. For a temporary window the forms before it are messaged first, while it is not yet on
// the list, so it gets no message itself. With A and B displayed, WM_USER goes to B, then A, and
// the new form lands at index 2.
int fk_displayed_append(Form *form)
{
    if (fk_displayed_index(form) >= 0)
        return PN_SUCCESS;
    /* A temporary window makes every form shown before it inactive. */
    if (form->attributes & PN_TEMPORARY_WINDOW) {
        int level = fk_list_level();
        uint32_t mark = fk_new_list_mark(), told = fk_new_list_mark();
        for (int i = 0; i < fk_lib.displayed_count; i++)
            fk_lib.displayed[i]->list_mark[level] = mark;
        // The reference is taken before any message goes out, since afterwards form itself may not
        // be read until it is known to be alive.
        FkFormRef ref = fk_form_ref(form);
        /* A routine run by the messages may delete the form: the forms
           made inactive for it are made active again. */
        if (!fk_message_marked(level, mark, WM_USER, &ref, told)) {
            // Walks again over the forms carrying told, which are just those that got WM_USER;
            // forms the first walk had not reached still carry mark and are left alone.
            fk_message_marked(level, told, WM_USER + 1, NULL, 0);
            return PN_INVALID_FORM;
        }
        /* ... or show it already. */
        if (fk_displayed_index(form) >= 0)
            return PN_SUCCESS;
    }
    if (fk_lib.displayed_count == fk_lib.displayed_capacity &&
        fk_grow(&fk_lib.displayed, &fk_lib.displayed_capacity, fk_lib.displayed_count, FK_DISPLAYED_GROWTH) !=
            PN_SUCCESS)
        return PN_NO_MEMORY;
    fk_lib.displayed[fk_lib.displayed_count++] = form;
    return PN_SUCCESS;
}

// The form leaves the list before any message is sent, so code run by the messages sees the list
// without it. Its attributes are read before the sends and it is not touched afterwards.
void fk_displayed_remove(Form *form)
{
    int at = fk_displayed_index(form);
    if (at < 0)
        return;
    memmove(&fk_lib.displayed[at], &fk_lib.displayed[at + 1], (fk_lib.displayed_count - at - 1) * sizeof(Form *));
    fk_lib.displayed_count--;
    /* Leaving a temporary window makes the forms back to the previous
       temporary window active again. */
    if (!(form->attributes & PN_TEMPORARY_WINDOW))
        return;
    int level = fk_list_level();
    uint32_t mark = fk_new_list_mark();
    // Entries below the removed index have not moved, so the walk starts just under it and
    // includes the temporary window it stops at. With A, T1, B, T2 on the list and both T forms
    // temporary, removing T2 sends WM_USER + 1 to B and T1, while A stays inactive under T1.
    for (int i = at - 1; i >= 0; i--) {
        fk_lib.displayed[i]->list_mark[level] = mark;
        if (fk_lib.displayed[i]->attributes & PN_TEMPORARY_WINDOW)
            break;
    }
    fk_message_marked(level, mark, WM_USER + 1, NULL, 0);
}

/* ---- Paths ------------------------------------------------------------- */

void fk_path_free(FkPathList *list)
{
    fk_free(list->entries);
    list->entries = NULL;
    list->count = list->capacity = 0;
}

// Copies n characters of piece, which need not end there, and adds the terminator. n must be below
// FK_PATH_ENTRY to leave room for it; fk_path_set checks that.
static int fk_path_push(FkPathList *list, const char *piece, size_t n)
{
    if (list->count == list->capacity &&
        fk_grow(&list->entries, &list->capacity, list->count, FK_PATH_GROWTH) != PN_SUCCESS)
        return PN_NO_MEMORY;
    memcpy(list->entries[list->count], piece, n);
    list->entries[list->count][n] = '\0';
    list->count++;
    return PN_SUCCESS;
}

// Splits text at semicolons and skips empty pieces, so ";a;;b;" stores a and b. Without append the
// old entries are dropped but their block is kept for reuse. A NULL text therefore clears the path
// when setting and changes nothing when appending. A piece that is too long, or a failed
// allocation, ends the scan with the earlier pieces already stored.
int fk_path_set(FkPathList *list, const char *text, int append)
{
    if (!append)
        list->count = 0;
    if (!text)
        return PN_SUCCESS;
    const char *p = text;
    for (;;) {
        while (*p == ';')
            p++;
        if (!*p)
            return PN_SUCCESS;
        const char *end = strchr(p, ';');
        size_t n = end ? (size_t)(end - p) : strlen(p);
        if (n >= FK_PATH_ENTRY)
            return PN_INVALID_VALUE;
        int status = fk_path_push(list, p, n);
        if (status != PN_SUCCESS)
            return status;
        p += n;
    }
}

// Joins the entries with semicolons. The caller supplies the buffer, and fk_path_length gives the
// size it needs.
static int fk_path_get(const FkPathList *list, char *out)
{
    if (!out)
        return PN_INVALID_VALUE;
    out[0] = '\0';
    for (int i = 0; i < list->count; i++) {
        if (i)
            strcat(out, ";");
        strcat(out, list->entries[i]);
    }
    return PN_SUCCESS;
}

static int fk_path_length(const FkPathList *list, int *length)
{
    if (!length)
        return PN_INVALID_VALUE;
    // The entry count covers the semicolons between entries plus the terminator. For "a;bc" that
    // is 2 + 1 + 2 = 5 bytes; an empty path needs 1, for the terminator alone.
    int n = list->count;
    for (int i = 0; i < list->count; i++)
        n += (int)strlen(list->entries[i]);
    *length = list->count ? n : 1;
    return PN_SUCCESS;
}

static int fk_exists(const char *path)
{
    // Mode 0 asks for existence and nothing more, so a directory or an unreadable file passes too.
    return _access(path, 0) == 0;
}

// Tries each path entry in order, then the bare name, then the fallback directory. Entries get a
// backslash added, while fallback_dir must bring its own. With path "." and name "a", the form
// search tries ".\a", "a" and "..\forms\a". Each candidate is built in out, which needs room for
// the longest, and after a failure out holds the last one tried.
int fk_path_search(const FkPathList *list, const char *name, const char *fallback_dir, char *out)
{
    for (int i = 0; i < list->count; i++) {
        strcpy(out, list->entries[i]);
        strcat(out, "\\");
        strcat(out, name);
        if (fk_exists(out))
            return 1;
    }
    strcpy(out, name);
    if (fk_exists(out))
        return 1;
    strcpy(out, fallback_dir);
    strcat(out, name);
    return fk_exists(out);
}

extern "C" int PN_set_form_path(const char *path) { return fk_path_set(&fk_lib.form_path, path, 0); }
extern "C" int PN_append_form_path(const char *path) { return fk_path_set(&fk_lib.form_path, path, 1); }
extern "C" int PN_get_form_path(char *path) { return fk_path_get(&fk_lib.form_path, path); }
extern "C" int PN_get_form_path_length(int *length) { return fk_path_length(&fk_lib.form_path, length); }
extern "C" int PN_set_symbol_path(const char *path) { return fk_path_set(&fk_lib.symbol_path, path, 0); }
extern "C" int PN_append_symbol_path(const char *path) { return fk_path_set(&fk_lib.symbol_path, path, 1); }
extern "C" int PN_get_symbol_path(char *path) { return fk_path_get(&fk_lib.symbol_path, path); }
extern "C" int PN_get_symbol_path_length(int *length) { return fk_path_length(&fk_lib.symbol_path, length); }

int fk_find_form_file(const char *name, char *out)
{
    return fk_path_search(&fk_lib.form_path, name, "..\\forms\\", out);
}

// The result is turned round from fk_find_form_file: 0 means found and 1 means not found or a NULL
// argument.
extern "C" int PN_find_form(char *path, const char *name)
{
    if (!path || !name)
        return 1;
    return fk_find_form_file(name, path) ? 0 : 1;
}

// An empty name is refused before the search, because joined to a path entry it would name the
// directory itself, which exists.
int fk_find_symbol_file(const char *name, char *out)
{
    if (!name || !name[0])
        return PN_SYMBOL_FILE_NOT_FOUND;
    return fk_path_search(&fk_lib.symbol_path, name, "..\\sym\\", out) ? PN_SUCCESS : PN_SYMBOL_FILE_NOT_FOUND;
}

/* ---- Entry and exit ---------------------------------------------------- */

static int fk_register_form_class(void)
{
    WNDCLASSA wc;
    memset(&wc, 0, sizeof wc);
    wc.style = CS_GLOBALCLASS | CS_SAVEBITS | CS_OWNDC | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = fk_form_window_proc;
    wc.hInstance = fk_module();
    wc.hIcon = LoadIconA(fk_module(), "OrcaFormIcon");
    wc.hCursor = LoadCursorA(NULL, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)GetStockObject(LTGRAY_BRUSH);
    wc.lpszClassName = fk_form_class_name();
    if (!RegisterClassA(&wc))
        return PN_WINDOW_CREATE_FAILED;
    // PN_exit unregisters the class only when this is set, and fk_find_hidden_window relies on it
    // too.
    fk_lib.class_registered = 1;
    return PN_SUCCESS;
}

// The order matters: the hidden window needs the form class, and the control classes take their
// brush from that window. Each step records what it made in fk_lib, so that PN_exit can undo
// whatever part was done when a later step fails.
static int fk_enter_steps(void)
{
    setlocale(LC_ALL, "");
    fk_lib.platform_kind = fk_platform_from_version(GetVersion());
    int status = fk_register_form_class();
    if (status != PN_SUCCESS)
        return status;
    fk_lib.hidden_window = CreateWindowExA(WS_EX_LEFT, fk_form_class_name(), "", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                           CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, NULL, NULL, fk_module(), NULL);
    if (!fk_lib.hidden_window)
        return PN_WINDOW_CREATE_FAILED;
    // The form class's background brush is read back and handed to the control classes, so
    // controls and forms share one background.
    HBRUSH brush = (HBRUSH)GetClassLongPtrA(fk_lib.hidden_window, GCLP_HBRBACKGROUND);
    for (int i = 0; i < fk_window_class_count; i++) {
        if (fk_window_classes[i].register_class && fk_window_classes[i].register_class(fk_module(), brush) != 0)
            return PN_WINDOW_CREATE_FAILED;
        // Counts entries passed so far, including those without a register_class routine. PN_exit
        // unregisters that many class names from the start of the table.
        fk_lib.controls_registered = i + 1;
    }
    // A form added before PN_enter has already created the registry; making it anew would lose
    // that form.
    if (!fk_lib.registry && fk_registry_create() != PN_SUCCESS)
        return PN_NO_MEMORY;
    if (fk_library_steps.load_font_map) {
        status = fk_library_steps.load_font_map();
        if (status != PN_SUCCESS)
            return status;
    }
    if ((status = fk_path_set(&fk_lib.symbol_path, ".", 0)) != PN_SUCCESS ||
        (status = fk_path_set(&fk_lib.form_path, ".", 0)) != PN_SUCCESS)
        return status;
    fk_lib.screen_width = GetSystemMetrics(SM_CXSCREEN);
    fk_lib.screen_height = GetSystemMetrics(SM_CYSCREEN);
    fk_lib.min_width = GetSystemMetrics(SM_CXMIN);
    fk_lib.min_height = GetSystemMetrics(SM_CYMIN);
    // Fills a table that mirrors the bits of a byte, so that bit 0 becomes bit 7: 0x01 gives 0x80
    // and 0x06 gives 0x60.
    for (int i = 0; i < 256; i++) {
        uint8_t r = 0;
        for (int b = 0; b < 8; b++)
            if (i & (1 << b))
                r |= (uint8_t)(0x80 >> b);
        fk_lib.bit_reverse[i] = r;
    }
    if (fk_library_steps.setup_native_controls) {
        status = fk_library_steps.setup_native_controls();
        if (status != PN_SUCCESS)
            return status;
    }
    HDC desktop = GetDC(NULL);
    fk_lib.pattern_bitmap = CreateCompatibleBitmap(desktop, 4, 4);
    ReleaseDC(NULL, desktop);
    fk_lib.work_buffer = (char *)fk_alloc(FK_WORK_BUFFER);
    if (!fk_lib.work_buffer)
        return PN_NO_MEMORY;
    return PN_SUCCESS;
}

// Calls are not counted: a second PN_enter does nothing, and a single PN_exit takes the library
// down however often it was entered.
extern "C" int PN_enter(void)
{
    if (fk_lib.entered)
        return PN_SUCCESS;
    // Set before the steps run, because PN_exit returns at once when it is 0 and could not clean
    // up after a failed step.
    fk_lib.entered = 1;
    int status = fk_enter_steps();
    /* A library half set up is taken down again, so that it is not
       entered and the next PN_enter does the work anew. */
    if (status != PN_SUCCESS)
        PN_exit();
    return status;
}

// Takes the library down roughly in reverse. Forms go first, while the fonts, bitmaps and window
// classes are still there, and windows go before their classes, since Windows refuses to
// unregister a class that still has windows. Pointers and counts are reset as well as freed, so
// that a later PN_enter starts afresh.
extern "C" int PN_exit(void)
{
    if (!fk_lib.entered)
        return PN_SUCCESS;
    if (fk_library_steps.release_dialogs)
        fk_library_steps.release_dialogs();
    /* A deletion notice may make a form, in a slot this loop has passed:
       go round again until none is left.  Forms that notices keep making
       are freed at the end without further notices.  A form whose deletion
       is under way (PN_exit called from its notice) is left to it. */
    for (int pass = 0, left = 1; left && pass < FK_EXIT_PASSES; pass++) {
        left = 0;
        for (int i = 0; i < fk_lib.registry_slots; i++)
            if (fk_lib.registry[i] && !fk_lib.registry[i]->deleting) {
                left = 1;
                PNf_delete(fk_lib.registry[i]);
            }
    }
    // Deals with forms still left after FK_EXIT_PASSES rounds. Each is taken out of the registry
    // first, so that lookups no longer find it when it is freed.
    for (int i = 0; i < fk_lib.registry_slots; i++) {
        Form *f = fk_lib.registry[i];
        if (f && !f->deleting) {
            fk_registry_remove(f);
            fk_formops_forget_form(f);
            fk_form_free(f);
        }
    }
    if (fk_library_steps.release_menus)
        fk_library_steps.release_menus();
    fk_formops_release();
    fk_free(fk_lib.registry);
    fk_lib.registry = NULL;
    // With no slots the registry searches find nothing, and the next fk_registry_add or PN_enter
    // makes a new array.
    fk_lib.registry_slots = 0;
    fk_path_free(&fk_lib.form_path);
    fk_path_free(&fk_lib.symbol_path);
    if (fk_library_steps.free_fonts)
        fk_library_steps.free_fonts();
    fld_library_release();
    if (fk_library_steps.free_control_bitmaps)
        fk_library_steps.free_control_bitmaps();
    fk_free(fk_lib.displayed);
    fk_lib.displayed = NULL;
    fk_lib.displayed_count = fk_lib.displayed_capacity = 0;
    if (fk_lib.hidden_window) {
        DestroyWindow(fk_lib.hidden_window);
        fk_lib.hidden_window = NULL;
    }
    if (fk_lib.class_registered) {
        UnregisterClassA(fk_form_class_name(), fk_module());
        fk_lib.class_registered = 0;
    }
    for (int i = 0; i < fk_lib.controls_registered; i++)
        UnregisterClassA(fk_window_classes[i].class_name, fk_module());
    fk_lib.controls_registered = 0;
    fk_lib.scale_x = fk_lib.scale_y = 1.0;
    fk_lib.main_window = NULL;
    if (fk_lib.pattern_bitmap) {
        DeleteObject(fk_lib.pattern_bitmap);
        fk_lib.pattern_bitmap = NULL;
    }
    fk_free(fk_lib.work_buffer);
    fk_lib.work_buffer = NULL;
    fk_retired_release();
    // Cleared near the end, so a PN_enter called from a deletion notice above finds the library
    // still entered and does nothing.
    fk_lib.entered = 0;
    return PN_SUCCESS;
}

/* ---- Lookups ------------------------------------------------------------ */

extern "C" int PNf_is_valid(Form *form)
{
    return fk_registry_contains(form) ? PN_SUCCESS : PN_INVALID_FORM;
}

extern "C" int PNg_is_valid(Form *form, int label)
{
    Gadget *g;
    return fk_resolve_gadget(form, label, &g);
}

// Several forms may share a name. A displayed one wins; otherwise the match in the highest slot is
// returned. Names are compared with case, forms with an empty name are passed over, and *form is
// left unchanged on failure.
extern "C" int PN_get_form_by_name(const char *name, Form **form)
{
    if (!form)
        return PN_INVALID_VALUE;
    if (!name || !name[0])
        return PN_INVALID_FORM;
    Form *last = NULL;
    for (int i = 0; i < fk_lib.registry_slots; i++) {
        Form *f = fk_lib.registry[i];
        if (!f || !f->name[0] || strcmp(f->name, name) != 0)
            continue;
        if (f->displayed) {
            *form = f;
            return PN_SUCCESS;
        }
        last = f;
    }
    if (!last)
        return PN_INVALID_FORM;
    *form = last;
    return PN_SUCCESS;
}

// Climbs from window through its parents until it meets a window of the form class whose user data
// is a registered form, so the handle of a control inside a form finds that form. Returns 0 when
// the chain ends without one.
extern "C" intptr_t PN_get_form_by_window(void *window)
{
    const char *class_name = fk_form_class_name();
    size_t class_len = strlen(class_name);
    if (class_len > 256)
        class_len = 256;
    for (HWND w = (HWND)window; w; w = GetParent(w)) {
        char buf[257];
        if (!IsWindow(w) || GetClassNameA(w, buf, sizeof buf) <= 0)
            continue;
        if (strncmp(buf, class_name, class_len) != 0)
            continue;
        Form *f = (Form *)GetWindowLongPtrA(w, GWLP_USERDATA);
        /* A stale pointer left in a window must not come back as a form. */
        if (f && fk_registry_contains(f))
            return (intptr_t)f;
    }
    return 0;
}

extern "C" int PN_get_form(void *window, Form **form)
{
    if (!form)
        return PN_INVALID_VALUE;
    Form *f = (Form *)PN_get_form_by_window(window);
    if (!f)
        return PN_INVALID_FORM;
    *form = f;
    return PN_SUCCESS;
}

extern "C" int PN_get_num_forms_menus(int *count)
{
    if (!count)
        return PN_INVALID_VALUE;
    int n = 0;
    for (int i = 0; i < fk_lib.registry_slots; i++)
        if (fk_lib.registry[i])
            n++;
    *count = n;
    return PN_SUCCESS;
}

// Fills forms in slot order without gaps. The array must have room for all of them;
// PN_get_num_forms_menus gives the number.
extern "C" int PN_get_forms_menus(Form **forms, int *count)
{
    if (!forms || !count)
        return PN_INVALID_VALUE;
    int n = 0;
    for (int i = 0; i < fk_lib.registry_slots; i++)
        if (fk_lib.registry[i])
            forms[n++] = fk_lib.registry[i];
    *count = n;
    return PN_SUCCESS;
}

// Kinds 0, 1 and 2 are reported as 1, 2 and 3, which leaves 0 free to mean a form that is not a
// menu. Kinds 4 and 5 are reported unchanged.
extern "C" int PN_get_form_menu_type(Form *form, int *kind)
{
    if (!fk_registry_contains(form))
        return PN_INVALID_FORM;
    if (!kind)
        return PN_INVALID_VALUE;
    if (!form->menu) {
        *kind = 0;
        return PN_SUCCESS;
    }
    int k = form->menu->kind;
    if (k >= 0 && k <= 2)
        *kind = k + 1;
    else if (k == 4 || k == 5)
        *kind = k;
    else {
        /* Kind 3 and kinds the application made up have no code here. */
        *kind = -1;
        return PN_INVALID_VALUE;
    }
    return PN_SUCCESS;
}

/* ---- Main window and icon ---------------------------------------------- */

extern "C" int PN_DeclareMainAppWin(void *window)
{
    HWND w = (HWND)window;
    if (!w || !IsWindow(w))
        return PN_INVALID_VALUE;
    fk_lib.main_window = w;
    for (int i = 0; i < fk_lib.registry_slots; i++) {
        Form *f = fk_lib.registry[i];
        if (!f)
            continue;
        /* The hidden top window stands in for undisplayed forms and must
           stay a top-level window (it is found by class). */
        FkFormRef ref = fk_form_ref(f);
        if (f->window && f->window != fk_lib.hidden_window && IsWindow(f->window))
            SetParent(f->window, w);
        /* The window's messages may have run a routine that deleted it;
           the slots after it are read as they stand now. */
        if (fk_form_alive(&ref))
            f->parent_window = w;
    }
    return PN_SUCCESS;
}

// The window serves as a handle on its class: the icon calls below read and write the class icon,
// which all windows of the form class share.
static HWND fk_find_hidden_window(void)
{
    if (!fk_lib.class_registered)
        return NULL;
    return FindWindowA(fk_form_class_name(), NULL);
}

extern "C" int PN_SetApplicationIcon(void *icon)
{
    HWND hidden = fk_find_hidden_window();
    if (!hidden)
        return PN_INVALID_FORM;
    // SetClassLongPtrA returns the previous icon, so 0 can mean either no earlier icon or a
    // failure. Clearing the last error first lets the test below tell them apart.
    SetLastError(0);
    ULONG_PTR old = SetClassLongPtrA(hidden, GCLP_HICON, (LONG_PTR)icon);
    if (old == 0 && GetLastError() != 0)
        return PN_INVALID_VALUE;
    return PN_SUCCESS;
}

extern "C" void *PN_GetApplicationIcon(void)
{
    HWND hidden = fk_find_hidden_window();
    if (!hidden)
        return NULL;
    return (void *)GetClassLongPtrA(hidden, GCLP_HICON);
}

/* ---- Modes and routines ---------------------------------------------- */

extern "C" int PN_set_quiet_mode_on(void)
{
    fk_lib.quiet_mode = 1;
    return PN_SUCCESS;
}

extern "C" int PN_set_quiet_mode_off(void)
{
    fk_lib.quiet_mode = 0;
    return PN_SUCCESS;
}

extern "C" int PN_get_quiet_mode(int *mode)
{
    if (!mode)
        return PN_INVALID_VALUE;
    *mode = fk_lib.quiet_mode;
    return PN_SUCCESS;
}

extern "C" int PN_set_native_gadget_mode(int mode)
{
    if (mode != 0 && mode != 1)
        return PN_INVALID_VALUE;
    fk_lib.native_mode = mode;
    return PN_SUCCESS;
}

extern "C" int PN_get_native_gadget_mode(int *mode)
{
    if (!mode)
        return PN_INVALID_VALUE;
    *mode = fk_lib.native_mode;
    return PN_SUCCESS;
}

extern "C" int PN_set_auto_scaling_factors(double x_factor, double y_factor)
{
    // Written as a negated comparison so that a NaN is refused along with zero and negative
    // factors.
    if (!(x_factor > 0) || !(y_factor > 0))
        return PN_INVALID_VALUE;
    fk_lib.scale_x = x_factor;
    fk_lib.scale_y = y_factor;
    return PN_SUCCESS;
}

extern "C" int PN_get_auto_scaling_factors(double *x_factor, double *y_factor)
{
    if (!x_factor || !y_factor)
        return PN_INVALID_VALUE;
    *x_factor = fk_lib.scale_x;
    *y_factor = fk_lib.scale_y;
    return PN_SUCCESS;
}

extern "C" int PN_set_record_notification_routine(PN_NotifyRoutine routine)
{
    fk_lib.record_routine = routine;
    return PN_SUCCESS;
}

extern "C" int PN_get_record_notification_routine(PN_NotifyRoutine *routine)
{
    if (!routine)
        return PN_INVALID_VALUE;
    *routine = fk_lib.record_routine;
    return PN_SUCCESS;
}

extern "C" int PN_modify_env(int kind, PN_Routine routine)
{
    if (kind == PN_ENV_COMMAND_ROUTINE)
        fk_lib.command_routine = routine;
    else if (kind == PN_ENV_STORED_ROUTINE)
        fk_lib.env10_routine = routine;
    else
        return PN_UNSUPPORTED_ENV;
    return PN_SUCCESS;
}

extern "C" int PN_get_env(int kind, PN_Routine *routine)
{
    if (kind != PN_ENV_COMMAND_ROUTINE && kind != PN_ENV_STORED_ROUTINE)
        return PN_UNSUPPORTED_ENV;
    if (!routine)
        return PN_INVALID_VALUE;
    *routine = kind == PN_ENV_COMMAND_ROUTINE ? fk_lib.command_routine : fk_lib.env10_routine;
    return PN_SUCCESS;
}

// Makes up to three calls in table order: help topic as kind 2, command as kind 0, command again
// as kind 1. A gadget with both command bits set therefore has its command sent twice. An empty
// text sends nothing.
void fk_call_command_routine(Form *form, Gadget *g)
{
    static const struct {
        uint32_t bit;
        int kind;
        int help;  /* 1: the help topic, 0: the command */
    } sends[3] = {
        {PN_SENDS_HELP_TOPIC, 2, 1},
        {PN_SENDS_COMMAND, 0, 0},
        {PN_SENDS_COMMAND_KEY, 1, 0},
    };
    // The label is kept because g may be gone after the first call; it is what finds the gadget
    // again.
    int32_t label = g->label;
    for (int i = 0; i < 3; i++) {
        // Read anew in each round, since the routine may replace or remove itself through
        // PN_modify_env.
        PN_CommandRoutine routine = (PN_CommandRoutine)fk_lib.command_routine;
        if (!routine)
            return;
        /* The routine may delete the gadget or the form: look again. */
        if (!fk_registry_contains(form) || (g = fk_find_gadget(form, label)) == NULL)
            return;
        const char *text = sends[i].help ? g->help_topic : g->command;
        if ((g->attributes & sends[i].bit) && text[0])
            routine(sends[i].kind, text, form, label);
    }
}

extern "C" int PN_set_graphic_env(int, void *) { return PN_UNSUPPORTED_ENV; }
extern "C" int PN_get_graphic_env(int, void **) { return PN_UNSUPPORTED_ENV; }
// The argument is accepted and dropped; PN_get_select_button reports 1 whatever was set.
extern "C" int PN_set_select_button(int) { return PN_SUCCESS; }

extern "C" int PN_get_select_button(int *button)
{
    if (!button)
        return PN_INVALID_VALUE;
    *button = 1;
    return PN_SUCCESS;
}

extern "C" int PN_set_charmap_path(const char *) { return PN_SUCCESS; }
extern "C" int PN_set_keyboard_buffer(int) { return PN_SUCCESS; }

// Returns the count itself, not a status code.
extern "C" int PN_forms_active(void)
{
    return fk_lib.displayed_count;
}

extern "C" int PN_free_allocated_memory(void *block)
{
    fk_free(block);
    return PN_SUCCESS;
}

/* ---- Version information ---------------------------------------------- */

#define FK_VERSION_KEY_BASE 1001  /* kind k: string 1001 + k */
// The caller's buffer must hold this many bytes, terminator included; longer values are cut.
#define FK_VERSION_TEXT 256

// Kinds 1 to 8 select string resources 1002 to 1009, each holding the name of a version field,
// which is then looked up in the module's version resource. A missing string or version resource
// gives success with an empty text; a missing field gives the field's name instead.
extern "C" int PN_GetVersionInfo(int kind, char *text)
{
    if (!text)
        return PN_INVALID_VALUE;
    text[0] = '\0';
    if (kind < 1 || kind > 8)
        return PN_INVALID_VALUE;
    char key[64];
    if (LoadStringA(fk_module(), FK_VERSION_KEY_BASE + kind, key, sizeof key) <= 0)
        return PN_SUCCESS;
    char file[MAX_PATH + 1] = "";
    GetModuleFileNameA(fk_module(), file, MAX_PATH);
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeA(file, &handle);
    if (size == 0)
        return PN_SUCCESS;
    void *info = fk_alloc(size);
    if (!info)
        return PN_NO_MEMORY;
    char query[128];
    snprintf(query, sizeof query, "\\StringFileInfo\\040904E4\\%s", key);
    void *value = NULL;
    UINT len = 0;
    if (GetFileVersionInfoA(file, 0, size, info) && VerQueryValueA(info, query, &value, &len) && value && len) {
        // A narrow "1.0" has 3 bytes before its terminator and a length of 4, or 3 if the
        // terminator is not counted. A wide one stops after 1 byte, at the zero half of its first
        // character, and so matches neither.
        size_t bytes = strnlen((const char *)value, len);
        /* A wide value shows a byte length that differs from its count. */
        if (bytes + 1 != len && bytes != len) {
            WideCharToMultiByte(CP_ACP, 0, (LPCWSTR)value, -1, text, FK_VERSION_TEXT, NULL, NULL);
            // WideCharToMultiByte leaves the text without a terminator when the buffer is too
            // small, so the last byte is set here.
            text[FK_VERSION_TEXT - 1] = '\0';
        } else {
            size_t n = bytes < FK_VERSION_TEXT - 1 ? bytes : FK_VERSION_TEXT - 1;
            memcpy(text, value, n);
            text[n] = '\0';
        }
    } else {
        snprintf(text, FK_VERSION_TEXT, "%s", key);
    }
    // value points into this block, so it is freed only after the text has been copied out.
    fk_free(info);
    return PN_SUCCESS;
}
