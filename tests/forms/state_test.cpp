// state_test.cpp - library state that needs the records: the displayed-forms
// list, lookups by name among displayed forms, menu kinds, the command
// routine and form deletion.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms_env.h"
#include "reader_fixtures.h"

namespace {

// Windows that record the activation messages the list sends them.
std::vector<std::pair<HWND, UINT>> sent;

// Keeps only the two activation messages, in order of arrival and with the window that got them.
// Every message still goes on to DefWindowProcA, so the window is created and destroyed as usual.
LRESULT CALLBACK recording_proc(HWND w, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_USER || msg == WM_USER + 1)
        sent.push_back({w, msg});
    return DefWindowProcA(w, msg, wp, lp);
}

HWND recording_window()
{
    // A class name can be registered only once per process, so the flag lets later calls go
    // straight to creating a window.
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = recording_proc;
        wc.hInstance = GetModuleHandleA(NULL);
        wc.lpszClassName = "FkRecording";
        RegisterClassA(&wc);
        registered = true;
    }
    return CreateWindowExA(0, "FkRecording", "", WS_OVERLAPPED, 0, 0, 10, 10, NULL, NULL, GetModuleHandleA(NULL), NULL);
}

Form *new_form(uint32_t attributes = 0)
{
    Form *f = nullptr;
    EXPECT_EQ(PNf_new(1, "", NULL, &f), PN_SUCCESS);
    f->attributes = attributes;
    // Each form gets a window of its own in place of the one PNf_new gave it, so that a recorded
    // message can be traced to one form. The caller has to destroy this window.
    f->window = recording_window();
    return f;
}

TEST(DisplayedForms, TemporaryWindowsDeactivateAndReactivate)
{
    Form *a = new_form(), *b = new_form(), *t1 = new_form(PN_TEMPORARY_WINDOW), *c = new_form(),
         *t2 = new_form(PN_TEMPORARY_WINDOW);
    sent.clear();
    for (Form *f : {a, b})
        ASSERT_EQ(fk_displayed_append(f), PN_SUCCESS);
    ASSERT_EQ(fk_displayed_append(a), PN_SUCCESS) << "already on the list: not again";
    EXPECT_EQ(PN_forms_active(), 2);
    EXPECT_TRUE(sent.empty()) << "ordinary forms send nothing";

    fk_displayed_append(t1);
    std::vector<std::pair<HWND, UINT>> want = {{b->window, WM_USER}, {a->window, WM_USER}};
    EXPECT_EQ(sent, want) << "every form before it, last to first, becomes inactive";
    fk_displayed_append(c);
    fk_displayed_append(t2);
    EXPECT_EQ(PN_forms_active(), 5);

    sent.clear();
    fk_displayed_remove(t2);
    // The list is a, b, t1, c, t2. Taking t2 off wakes c and then t1, where the walk stops; a and
    // b stay inactive because t1 is still on the list.
    want = {{c->window, WM_USER + 1}, {t1->window, WM_USER + 1}};
    EXPECT_EQ(sent, want) << "back to and including the previous temporary window";
    sent.clear();
    // An ordinary form leaves without messages. The list goes from a, b, t1, c to a, t1, c, so t1
    // moves from index 2 to index 1.
    fk_displayed_remove(b);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(fk_lib.displayed[1], t1) << "later entries move down";
    EXPECT_EQ(PN_forms_active(), 3);

    // Deleting a form takes it off the list as well.
    for (Form *f : {a, b, t1, c, t2}) {
        // The handle is saved first because f cannot be read after PNf_delete. b and t2 are
        // already off the list here, so deletion must also succeed for a form that is not on it.
        HWND w = f->window;
        f->window = fk_lib.hidden_window;
        EXPECT_EQ(PNf_delete(f), PN_SUCCESS);
        DestroyWindow(w);
    }
    EXPECT_EQ(PN_forms_active(), 0);
}

TEST(FormRegistry, ByNamePrefersTheFirstDisplayed)
{
    Form *f[3];
    for (Form *&x : f) {
        ASSERT_EQ(PNf_new(1, "", NULL, &x), PN_SUCCESS);
        fk_set_string(&x->name, "same");
    }
    Form *found = nullptr;
    EXPECT_EQ(PN_get_form_by_name("same", &found), PN_SUCCESS);
    EXPECT_EQ(found, f[2]) << "none displayed: the last match";
    // Only the flag is set; the form is not put on the displayed list. The answer moves from f[2]
    // to f[1], and then to f[0] once that earlier form is flagged too.
    f[1]->displayed = 1;
    EXPECT_EQ(PN_get_form_by_name("same", &found), PN_SUCCESS);
    EXPECT_EQ(found, f[1]) << "the first displayed one";
    f[0]->displayed = 1;
    EXPECT_EQ(PN_get_form_by_name("same", &found), PN_SUCCESS);
    EXPECT_EQ(found, f[0]);
    for (Form *x : f) {
        x->displayed = 0;
        PNf_delete(x);
    }
    EXPECT_EQ(PN_get_form_by_name("same", &found), PN_INVALID_FORM);
}

TEST(FormRegistry, MenuKinds)
{
    Form *f = nullptr;
    ASSERT_EQ(PNf_new(1, "", NULL, &f), PN_SUCCESS);
    f->menu = (FkMenuRecord *)fk_alloc(sizeof(FkMenuRecord));
    ASSERT_NE(f->menu, nullptr);
    // Kinds without a code of their own (3, and any the application made
    // up) are not reported as a success with the out value left unset.
    const struct {
        // Kinds 0 to 2 are reported one higher, while 4 and 5 keep their number. Code 3 therefore
        // already stands for kind 2 and cannot be given for kind 3.
        int kind, status, reported;
    } cases[] = {{0, PN_SUCCESS, 1}, {1, PN_SUCCESS, 2}, {2, PN_SUCCESS, 3}, {3, PN_INVALID_VALUE, -1},
                 {4, PN_SUCCESS, 4}, {5, PN_SUCCESS, 5}, {6, PN_INVALID_VALUE, -1}, {99, PN_INVALID_VALUE, -1},
                 {-1, PN_INVALID_VALUE, -1}};
    for (const auto &c : cases) {
        f->menu->kind = c.kind;
        // The start value is neither a menu code nor -1, so a call that returns without writing
        // the out value fails the check below.
        int out = -5;
        EXPECT_EQ(PN_get_form_menu_type(f, &out), c.status) << c.kind;
        EXPECT_EQ(out, c.reported) << c.kind;
    }
    EXPECT_EQ(PNf_delete(f), PN_SUCCESS) << "the menu record goes with the form";
}

struct Call {
    int kind;
    std::string text;
    int label;
};
std::vector<Call> calls;
Form *delete_in_routine = nullptr;

// The call is recorded before the deletion, since the text may belong to the form that is about to
// go.
void command_routine(int kind, const char *text, Form *, int label)
{
    calls.push_back({kind, text, label});
    if (delete_in_routine)
        PNf_delete(delete_in_routine);
}

TEST(CommandRoutine, CalledPerBitInOrder)
{
    Form *f = nullptr;
    ASSERT_EQ(PNf_new(1, "", NULL, &f), PN_SUCCESS);
    Gadget *g = fk_gadget_alloc(f, PN_BUTTON, 20);
    ASSERT_EQ(fk_group_add(f->root, g), PN_SUCCESS);
    fk_set_string(&g->help_topic, "topic");
    fk_set_string(&g->command, "cmd");
    // The order of the bits in this expression has no effect. The calls come as help topic (kind
    // 2), command (kind 0) and command key (kind 1).
    g->attributes = PN_SENDS_COMMAND_KEY | PN_SENDS_COMMAND | PN_SENDS_HELP_TOPIC;

    calls.clear();
    fk_call_command_routine(f, g);
    EXPECT_TRUE(calls.empty()) << "no routine set";

    ASSERT_EQ(PN_modify_env(PN_ENV_COMMAND_ROUTINE, (PN_Routine)command_routine), PN_SUCCESS);
    fk_call_command_routine(f, g);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].kind, 2);
    EXPECT_EQ(calls[0].text, "topic");
    EXPECT_EQ(calls[1].kind, 0);
    EXPECT_EQ(calls[1].text, "cmd");
    EXPECT_EQ(calls[2].kind, 1);
    EXPECT_EQ(calls[2].label, 20);

    calls.clear();
    fk_set_string(&g->help_topic, "");
    g->attributes = PN_SENDS_HELP_TOPIC | PN_SENDS_COMMAND_KEY;
    fk_call_command_routine(f, g);
    ASSERT_EQ(calls.size(), 1u) << "an empty text sends nothing";
    EXPECT_EQ(calls[0].kind, 1);

    // A routine that deletes the form stops the calls.
    calls.clear();
    g->attributes = PN_SENDS_COMMAND | PN_SENDS_COMMAND_KEY;
    // The form goes away inside the first call, the one for the command, so the command key call
    // must not follow. Afterwards f and g both dangle: f serves only as a pointer value for
    // PNf_is_valid, and g is not touched again.
    delete_in_routine = f;
    fk_call_command_routine(f, g);
    delete_in_routine = nullptr;
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(PNf_is_valid(f), PN_INVALID_FORM);
    // The routine is a setting of the whole library and would otherwise stay in place for the
    // tests that run later.
    PN_modify_env(PN_ENV_COMMAND_ROUTINE, nullptr);
}

std::vector<int> events;
void window_events(int, int event, Form *) { events.push_back(event); }

TEST(FormRegistry, DeleteCallsEventFiveAndFreesEverything)
{
    long blocks = fk_live_blocks();
    Form *f = nullptr;
    ASSERT_EQ(PNf_new(1, "", NULL, &f), PN_SUCCESS);
    f->window_event_routine = window_events;
    events.clear();
    EXPECT_EQ(PNf_delete(f), PN_SUCCESS);
    EXPECT_EQ(events, std::vector<int>{5});
    EXPECT_EQ(fk_live_blocks(), blocks);
    EXPECT_EQ(PNf_delete(nullptr), PN_INVALID_FORM);
}

TEST(FormRegistry, NewRegistersAndLinksTheSequence)
{
    Bytes b;
    write_magic(b, 8);
    FormSection8 s;
    s.write(b);
    record78(b, PN_CHECKLIST, 11, [](Bytes &x) {
        Body78 g;
        // Only the forward link from 11 to 12 is set here; the link back from 12 to 11 has to be
        // worked out during the load.
        g.next_in_sequence = 12;
        g.write(x);
    });
    group78(b, 20, 2, 0, 0, [](Bytes &g) {
        record78(g, PN_CHECKLIST, 12, [](Bytes &x) { Body78 c; c.write(x); });
        record78(g, PN_CHECKLIST, 13, [](Bytes &x) { Body78 c; c.write(x); });
    });
    b.i16(-1);
    std::string path = write_temp_file(b);
    ASSERT_FALSE(path.empty());
    Form *f = nullptr;
    ASSERT_EQ(PNf_new(3, path.c_str(), NULL, &f), PN_SUCCESS);
    EXPECT_EQ(PNf_is_valid(f), PN_SUCCESS);
    EXPECT_EQ(f->label, 3);
    EXPECT_EQ(fk_find_gadget(f, 12)->prev_in_sequence, 11);
    // The two members of the group form a ring: 12 leads to 13, and 13 leads back to 12.
    EXPECT_EQ(fk_find_gadget(f, 12)->next_in_tab_group, 13);
    EXPECT_EQ(fk_find_gadget(f, 13)->next_in_tab_group, 12);
    EXPECT_EQ(f->window, fk_lib.hidden_window) << "the hidden top window until displayed";
    EXPECT_EQ(PNf_delete(f), PN_SUCCESS);
    DeleteFileA(path.c_str());
}

TEST(FormRegistry, NewWithEachAllocationFailing)
{
    std::string path = write_temp_file(every_type(8));
    ASSERT_FALSE(path.empty());
    long blocks = fk_live_blocks();
    for (long n = 0;; n++) {
        // Starts as a non-null dummy, so the null check below proves that a failing PNf_new
        // cleared the pointer itself.
        Form *f = (Form *)1;
        // Armed before PNf_new, so the allocations for the form itself are covered as well as
        // those of the load; n = 0 makes the first one fail.
        fk_alloc_fail_after(n);
        int status = PNf_new(1, path.c_str(), NULL, &f);
        // Passing -1 switches the failure off and hands back the old countdown, which is negative
        // once it has fired. The loop ends at the first n that the load does not reach.
        bool fired = fk_alloc_fail_after(-1) < 0;
        if (status == PN_SUCCESS) {
            EXPECT_EQ(PNf_is_valid(f), PN_SUCCESS);
            PNf_delete(f);
        } else {
            ASSERT_EQ(status, PN_NO_MEMORY) << n;
            ASSERT_EQ(f, nullptr) << n;
        }
        ASSERT_EQ(fk_live_blocks(), blocks) << "failing allocation " << n;
        if (!fired)
            break;
        ASSERT_LT(n, 100000);
    }
    DeleteFileA(path.c_str());
}

// The type table dispatches the finish and scale steps.
std::vector<int> finished;
std::vector<std::pair<int, double>> scaled;

int record_finish(Gadget *g)
{
    finished.push_back(g->label);
    return PN_SUCCESS;
}

void record_scale(Gadget *g, double fx, double)
{
    scaled.push_back({g->label, fx});
}

// Lends a test one row of the type table and puts the old steps back on destruction, even when a
// failed ASSERT leaves the test early.
struct StepSwap {
    FkTypeSteps *row;
    // Must stay below row: members are initialized in order of declaration, and this one is copied
    // through row.
    FkTypeSteps saved;
    explicit StepSwap(int type) : row(fk_type_steps(type)), saved(*row) {}
    ~StepSwap() { *row = saved; }
};

TEST(TypeSteps, FinishRunsPerTypeAndNativeFieldsOnlyInVersion8)
{
    StepSwap chk(PN_CHECKLIST), nat(PN_NATIVE_FIELD), grp(PN_GROUP);
    chk.row->finish = record_finish;
    nat.row->finish = record_finish;
    grp.row->finish = record_finish;
    // Both versions run with the same replaced steps. The root, label 0, is reported through the
    // group row, and each group comes before its members.
    for (int version : {8, 7}) {
        finished.clear();
        int status = -1;
        Form *f = read_form(every_type(version), &status);
        ASSERT_NE(f, nullptr);
        std::vector<int> want = {0, 50, 51, 52};  // root, group, its checklists in order
        if (version == 8)
            want.push_back(74);
        EXPECT_EQ(finished, want) << "version " << version;
        fk_form_free(f);
    }
}

TEST(TypeSteps, ScaleStepFollowsTheCommonScaling)
{
    StepSwap chk(PN_CHECKLIST);
    chk.row->scale = record_scale;
    Bytes b;
    write_magic(b, 8);
    FormSection8 s;
    // 10 to 209 inclusive is 200 units, the same as the original width, so the form's own size
    // asks for no scaling and the 2.0 comes from the factors set below.
    s.x_low = 10, s.x_high = 209, s.orig_width = 200;
    s.write(b);
    record78(b, PN_CHECKLIST, 11, [](Bytes &x) { Body78 g; g.write(x); });
    b.i16(-1);
    ASSERT_EQ(PN_set_auto_scaling_factors(2.0, 1.0), PN_SUCCESS);
    scaled.clear();
    int status = -1;
    Form *f = read_form(b, &status);
    // The factors are shared by the whole library, so they are reset before any ASSERT can leave
    // the test.
    PN_set_auto_scaling_factors(1.0, 1.0);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(scaled.size(), 1u);
    EXPECT_EQ(scaled[0].first, 11);
    EXPECT_DOUBLE_EQ(scaled[0].second, 2.0);
    EXPECT_DOUBLE_EQ(fk_find_gadget(f, 11)->x_high, 220) << "110 scaled before the type's step";
    fk_form_free(f);
}

TEST(LibrarySteps, FontAndCollapseSymbolHooks)
{
    FkLibrarySteps saved = fk_library_steps;
    // The hooks are lambdas without captures and can reach only statics. These outlive a single
    // run of the test, hence the reset before use.
    static std::vector<int> fonts;
    static int collapse_loads;
    fonts.clear();
    collapse_loads = 0;
    fk_library_steps.make_gadget_font = [](Gadget *g) {
        fonts.push_back(g->label);
        return PN_SUCCESS;
    };
    fk_library_steps.load_collapse_symbol = [](Form *) {
        collapse_loads++;
        return PN_SYMBOL_FILE_NOT_FOUND;  // failure does not fail the load
    };
    Bytes b;
    write_magic(b, 8);
    FormSection8 s;
    s.collapse_file = "collapse.icon";
    s.write(b);
    record78(b, PN_CHECKLIST, 11, [](Bytes &x) {
        Body78 g;
        g.has_font = true;
        g.write(x);
    });
    record78(b, PN_CHECKLIST, 12, [](Bytes &x) { Body78 g; g.write(x); });
    b.i16(-1);
    int status = -1;
    Form *f = read_form(b, &status);
    // Restored right after the load, ahead of the ASSERT, so that a failure cannot leave the hooks
    // in place for other tests.
    fk_library_steps = saved;
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(fonts, std::vector<int>{11}) << "only a gadget with a font block";
    EXPECT_EQ(collapse_loads, 1);
    fk_form_free(f);
}

TEST(FormRegistry, GrowsByThirtyTwoSlots)
{
    std::vector<Form *> forms(29);
    // Holds only if nothing earlier in the process made the registry grow. 29 forms cannot fit in
    // 28 slots, so it must grow once, to 60.
    EXPECT_EQ(fk_lib.registry_slots, 28);
    for (size_t i = 0; i < forms.size(); i++)
        ASSERT_EQ(PNf_new((int)i, "", NULL, &forms[i]), PN_SUCCESS);
    EXPECT_EQ(fk_lib.registry_slots, 28 + 32);
    for (Form *f : forms)
        PNf_delete(f);
}

TEST(SymbolFiles, SearchOrder)
{
    char tmp[MAX_PATH], root[MAX_PATH], saved[MAX_PATH];
    GetTempPathA(MAX_PATH, tmp);
    snprintf(root, sizeof root, "%sfk_sym_%lu", tmp, GetCurrentProcessId());
    GetCurrentDirectoryA(MAX_PATH, saved);
    std::string r = root;
    // Parents come before children, because CreateDirectoryA makes only the last part of a path.
    for (const char *d : {"", "\\work", "\\work\\s1", "\\sym"})
        CreateDirectoryA((r + d).c_str(), NULL);
    // a.sym is in two places to show which one wins, while b.sym and c.sym each have one. Empty
    // files will do, as only the search is tested.
    for (const char *f : {"\\work\\s1\\a.sym", "\\work\\a.sym", "\\work\\b.sym", "\\sym\\c.sym"}) {
        FILE *fp = fopen((r + f).c_str(), "wb");
        ASSERT_NE(fp, nullptr);
        fclose(fp);
    }
    SetCurrentDirectoryA((r + "\\work").c_str());
    // s0 does not exist and must be passed over. The search tries the path entries, then the
    // current directory, then ..\sym, so a.sym is found in s1 although work has one too.
    ASSERT_EQ(PN_set_symbol_path("s0;s1"), PN_SUCCESS);
    char out[600];
    EXPECT_EQ(fk_find_symbol_file("a.sym", out), PN_SUCCESS);
    EXPECT_STREQ(out, "s1\\a.sym");
    EXPECT_EQ(fk_find_symbol_file("b.sym", out), PN_SUCCESS);
    EXPECT_STREQ(out, "b.sym");
    EXPECT_EQ(fk_find_symbol_file("c.sym", out), PN_SUCCESS);
    EXPECT_STREQ(out, "..\\sym\\c.sym");
    EXPECT_EQ(fk_find_symbol_file("d.sym", out), PN_SYMBOL_FILE_NOT_FOUND);
    EXPECT_EQ(fk_find_symbol_file("", out), PN_SYMBOL_FILE_NOT_FOUND) << "no name";
    // The symbol path and the current directory both belong to the whole process, so they are put
    // back for later tests.
    PN_set_symbol_path(".");
    SetCurrentDirectoryA(saved);
}

}  // namespace
