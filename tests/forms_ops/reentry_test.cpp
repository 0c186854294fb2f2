// reentry_test.cpp - the library walks its lists (the displayed forms, group
// slots, the registry) across calls that can run the application: window
// messages, drawing steps, pass data into value steps.  Routines here
// display, erase and delete forms and gadgets from inside those calls; the
// walks must go on over what is left, never through a freed block or past
// the end of one (the heap-check run of this program sees to the latter).
// And a deleted form's handle stays refused, however many forms follow it.
#include "ops_support.h"

#include <functional>
#include <map>
#include <string>

namespace {

// ---- Form windows that run a routine when the list messages them ----------

struct Sent {
    Form *form;
    UINT msg;
};

std::map<HWND, Form *> form_of_window;
std::vector<Sent> sent;
std::function<void(Form *, UINT)> on_message;

LRESULT CALLBACK list_proc(HWND w, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_USER || msg == WM_USER + 1) {
        auto it = form_of_window.find(w);
        Form *f = it == form_of_window.end() ? nullptr : it->second;
        sent.push_back({f, msg});
        if (on_message) {
            auto routine = on_message;
            routine(f, msg);
        }
        return 0;
    }
    return DefWindowProcA(w, msg, wp, lp);
}

class Reentry : public OpsTest {
protected:
    void SetUp() override
    {
        OpsTest::SetUp();
        WNDCLASSA wc = {};
        wc.lpfnWndProc = list_proc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "FkReentryForm";
        RegisterClassA(&wc);
        sent.clear();
        form_of_window.clear();
    }
    void TearDown() override
    {
        on_message = nullptr;
        OpsTest::TearDown();
    }
    // A form with a window of the test's own class (deleted with the form).
    Form *windowed(int label, uint32_t attributes = 0)
    {
        Form *f = new_form(label);
        f->attributes = attributes;
        f->window = CreateWindowExA(0, "FkReentryForm", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                    GetModuleHandleA(nullptr), nullptr);
        form_of_window[f->window] = f;
        return f;
    }
    std::vector<Form *> listed()
    {
        return std::vector<Form *>(fk_lib.displayed, fk_lib.displayed + fk_lib.displayed_count);
    }
};

// ---- Displayed-forms list ------------------------------------------------------

TEST_F(Reentry, ADisplayDuringTheDeactivationsDoesNotWritePastTheList)
{
    // 31 forms fill all but one slot of the list's first block.
    std::vector<Form *> shown;
    for (int i = 0; i < 31; i++) {
        shown.push_back(windowed(100 + i));
        ASSERT_EQ(PN_SUCCESS, fk_displayed_append(shown.back()));
    }
    Form *nested = windowed(200);
    Form *temporary = windowed(300, PN_TEMPORARY_WINDOW);
    on_message = [&](Form *f, UINT) {
        if (f == shown[20])
            fk_displayed_append(nested);
    };
    ASSERT_EQ(PN_SUCCESS, fk_displayed_append(temporary));
    ASSERT_LE(fk_lib.displayed_count, fk_lib.displayed_capacity);
    std::vector<Form *> want = shown;
    want.push_back(nested);
    want.push_back(temporary);
    EXPECT_EQ(want, listed());
    ASSERT_EQ(31u, sent.size()) << "every form listed before the display, none displayed meanwhile";
    EXPECT_EQ(shown[0], sent.back().form);
}

// One case: the list as letters (upper case: temporary window), the
// operation, what the window of one form does when messaged, and the
// messages that must reach the forms' windows (letter, then - for
// inactive, + for active again).
struct ListCase {
    const char *what;
    std::string forms;      // e.g. "PabcT"; P and T temporary
    bool append;            // append the last letter (else remove it)
    char actor;             // whose window acts ...
    UINT on;                // ... on this message
    std::string deletes;    // letters it deletes
    std::string erases;     // letters it takes off the list
    std::string want;       // letters messaged, in order
    std::string left;       // the list afterwards
};

TEST_F(Reentry, ListWalksGoOnOverWhatIsLeft)
{
    const ListCase cases[] = {
        {"a removal whose reactivation deletes the next form back", "PabcT", false, 'c', WM_USER + 1, "b", "",
         "c+a+P+", "Pac"},
        {"a removal whose reactivation erases the next form back", "PabcT", false, 'c', WM_USER + 1, "", "b",
         "c+a+P+", "Pac"},
        {"a removal whose reactivation deletes the previous temporary window", "PabcT", false, 'b', WM_USER + 1,
         "P", "", "c+b+a+", "abc"},
        {"a display whose deactivation deletes forms not yet told", "abcT", true, 'c', WM_USER, "a", "", "c-b-",
         "bcT"},
        {"a display whose deactivation deletes the form being displayed: the others come back", "abcT", true, 'b',
         WM_USER, "T", "", "c-b-c+b+", "abc"},
        {"a display whose deactivation erases the form already told", "abcT", true, 'b', WM_USER, "", "c",
         "c-b-a-", "abT"},
        {"a display during which a temporary window is erased: what that reactivates is made inactive too",
         "aPbT", true, 'b', WM_USER, "", "P", "b-a+a-", "abT"},
        {"a plain removal stops at the previous temporary window", "aPbT", false, 'b', WM_USER + 1, "", "",
         "b+P+", "aPb"},
    };
    for (const ListCase &c : cases) {
        std::map<char, Form *> by;
        std::map<Form *, char> letter;
        int n = 0;
        for (char l : c.forms) {
            Form *f = windowed(n++, isupper((unsigned char)l) ? PN_TEMPORARY_WINDOW : 0);
            by[l] = f, letter[f] = l;
        }
        size_t listed_now = c.append ? c.forms.size() - 1 : c.forms.size();
        for (size_t i = 0; i < listed_now; i++)
            ASSERT_EQ(PN_SUCCESS, fk_displayed_append(by[c.forms[i]])) << c.what;
        sent.clear();
        bool acted = false;
        on_message = [&](Form *f, UINT msg) {
            if (acted || f != by[c.actor] || msg != c.on)
                return;
            acted = true;
            for (char l : c.erases)
                fk_displayed_remove(by[l]);
            for (char l : c.deletes) {
                letter.erase(by[l]);
                PNf_delete(by[l]);
            }
        };
        Form *subject = by[c.forms.back()];
        if (c.append)
            fk_displayed_append(subject);
        else
            fk_displayed_remove(subject);
        on_message = nullptr;
        std::string got;
        for (const Sent &s : sent) {
            got += letter.count(s.form) ? letter[s.form] : '?';
            got += s.msg == WM_USER ? '-' : '+';
        }
        EXPECT_EQ(c.want, got) << c.what;
        std::string left;
        for (Form *f : listed())
            left += letter.count(f) ? letter[f] : '?';
        EXPECT_EQ(c.left, left) << c.what;
        for (auto &fl : letter)
            PNf_delete(fl.first);
        ASSERT_EQ(0, PN_forms_active()) << c.what;
    }
}

// ---- Group walks -----------------------------------------------------------------

// The value step of sliders, the draw and erase steps of texts are replaced
// by ones that record the call and then run the test's routine.
std::vector<std::string> steps;
std::function<void(Gadget *)> in_step;

struct Steps {
    FkTypeSteps *slider = fk_type_steps(PN_SLIDER), *text = fk_type_steps(PN_TEXT);
    FkTypeSteps saved_slider = *slider, saved_text = *text;
    Steps()
    {
        steps.clear();
        slider->set_value = [](Gadget *g, double v) {
            g->value = v;
            steps.push_back("value " + std::to_string(g->label));
            if (in_step)
                in_step(g);
        };
        text->draw = [](Gadget *g) {
            steps.push_back("draw " + std::to_string(g->label));
            if (in_step)
                in_step(g);
        };
        text->erase = [](Gadget *g) {
            steps.push_back("erase " + std::to_string(g->label));
            if (in_step)
                in_step(g);
        };
    }
    ~Steps()
    {
        *slider = saved_slider;
        *text = saved_text;
        in_step = nullptr;
    }
};

Form *g_victim;

TEST_F(Reentry, SingleSelectGoesOnWhenAPassedValueDeletesTheForm)
{
    Steps s;
    g_victim = form;
    add(PN_GROUP, 20, 0, 0, 0, 0);
    fk_members(gadget(20))->single_select = 1;
    add(PN_SLIDER, 30, 0, 0, 1, 1);
    for (int l : {11, 12, 13, 14}) {
        add(PN_CHECKLIST, l, 0, 0, 1, 1);
        gadget(l)->pass_data = 30;
        if (l != 14)
            put(l, 20);
        gadget(l)->value = 1;
    }
    steps.clear();
    in_step = [](Gadget *) { PNf_delete(g_victim); };
    EXPECT_EQ(PN_SUCCESS, PNg_add_to_group(form, 14, 20));
    EXPECT_EQ(std::vector<std::string>{"value 30"}, steps) << "the form went with the first value passed";
    EXPECT_EQ(PN_INVALID_FORM, PNf_is_valid(form));
}

TEST_F(Reentry, APassedValueReachesTheMembersThatAreLeft)
{
    Steps s;
    g_victim = form;
    add(PN_GROUP, 40, 0, 0, 0, 0);
    for (int l : {41, 42, 43}) {
        add(PN_SLIDER, l, 0, 0, 1, 1);
        put(l, 40);
    }
    add(PN_CHECKLIST, 11, 0, 0, 1, 1);
    gadget(11)->pass_data = 40;
    in_step = [](Gadget *g) {
        if (g->label == 41)
            PNg_delete(g_victim, 42);
    };
    EXPECT_EQ(PN_SUCCESS, PNg_set_state(form, 11, 1));
    EXPECT_EQ(std::vector<std::string>({"value 41", "value 43"}), steps);
    // Again, and this time the form goes.
    steps.clear();
    in_step = [](Gadget *g) {
        if (g->label == 41)
            PNf_delete(g_victim);
    };
    EXPECT_EQ(PN_SUCCESS, PNg_set_state(form, 11, 0));
    EXPECT_EQ(std::vector<std::string>({"value 41"}), steps);
    EXPECT_EQ(PN_INVALID_FORM, PNf_is_valid(form));
}

// What a drawing or erasing step does to the form under a group operation.
struct WalkCase {
    const char *what;
    const char *op;          // "display", "erase", "delete"
    int acting;              // the member whose step acts
    const char *action;      // "delete next", "delete self", "delete form", "new gadget"
    std::vector<std::string> want;
    bool form_left;
};

TEST_F(Reentry, GroupOperationsSurviveWhatTheirStepsDo)
{
    const WalkCase cases[] = {
        {"display: a step deletes the next member", "display", 51, "delete next", {"draw 51", "draw 53"}, true},
        {"display: a step deletes the form", "display", 51, "delete form", {"draw 51"}, false},
        {"erase: a step deletes its own gadget", "erase", 52, "delete self", {"erase 51", "erase 52", "erase 53"},
         true},
        {"erase: a step deletes the form", "erase", 52, "delete form", {"erase 51", "erase 52"}, false},
        {"delete: the erase step deletes the next member (erasing it)", "delete", 51, "delete next",
         {"erase 51", "erase 52", "erase 53"}, true},
        {"delete: the erase step deletes its own gadget", "delete", 52, "delete self",
         {"erase 51", "erase 52", "erase 53"}, true},
        {"delete: the erase step deletes the form", "delete", 51, "delete form", {"erase 51"}, false},
        {"delete: the erase step makes a gadget in a slot passed", "delete", 53, "new gadget",
         {"erase 51", "erase 52", "erase 53"}, true},
    };
    for (const WalkCase &c : cases) {
        Steps s;
        Form *f = new_form(9);
        g_victim = f;
        f->displayed = 1;
        add(PN_GROUP, 50, 0, 0, 0, 0, f);
        for (int l : {51, 52, 53}) {
            add(PN_TEXT, l, 0, 0, 1, 1, f);
            put(l, 50, f);
            Gadget *g = gadget(l, f);
            if (strcmp(c.op, "display") == 0)
                g->attributes |= PN_NOT_DISPLAYED;
            else
                g->displayed_now = 1;
        }
        int once = 0;
        in_step = [&c, &once](Gadget *g) {
            if (g->label != c.acting || once++)
                return;
            std::string action = c.action;
            if (action == "delete next")
                PNg_delete(g_victim, c.acting + 1);
            else if (action == "delete self")
                PNg_delete(g_victim, c.acting);
            else if (action == "delete form")
                PNf_delete(g_victim);
            else if (action == "new gadget") {
                PNg_new(g_victim, PN_TEXT, 60);
                PNg_add_to_group(g_victim, 60, 50);
            }
        };
        std::string op = c.op;
        int status = op == "display" ? PNg_display(f, 50) : op == "erase" ? PNg_erase(f, 50) : PNg_delete(f, 50);
        EXPECT_EQ(PN_SUCCESS, status) << c.what;
        EXPECT_EQ(c.want, steps) << c.what;
        EXPECT_EQ(c.form_left ? PN_SUCCESS : PN_INVALID_FORM, PNf_is_valid(f)) << c.what;
        if (c.form_left) {
            if (op == "delete") {
                EXPECT_EQ(PN_SUCCESS, PNg_is_valid(f, 50)) << c.what << ": the group itself stays";
            }
            PNf_delete(f);
        }
    }
}

// ---- Stale handles -----------------------------------------------------------------

TEST_F(Reentry, NoFormMadeAfterADeletionTakesTheDeletedHandle)
{
    std::vector<Form *> successors;
    Form *gone = stale_form(&successors);
    for (Form *f : successors)
        EXPECT_NE(gone, f) << "a new form came back at the deleted form's address";
    int i = 0;
    double d = 0;
    void *p = nullptr;
    Form *out = nullptr;
    (void)out;
    const std::vector<std::pair<const char *, std::function<int(Form *)>>> ops = {
        {"PNf_is_valid", [](Form *f) { return PNf_is_valid(f); }},
        {"PNg_is_valid", [](Form *f) { return PNg_is_valid(f, 11); }},
        {"PNg_is_valid of the root", [](Form *f) { return PNg_is_valid(f, 0); }},
        {"PN_get_form_menu_type", [&](Form *f) { return PN_get_form_menu_type(f, &i); }},
        {"PNf_get_next_label", [&](Form *f) { return PNf_get_next_label(f, &i); }},
        {"PNf_get_window", [&](Form *f) { return PNf_get_window(f, &p); }},
        {"PNg_get_value", [&](Form *f) { return PNg_get_value(f, 11, &d); }},
        {"PNg_new", [](Form *f) { return PNg_new(f, PN_TEXT, 99); }},
        {"PNg_delete", [](Form *f) { return PNg_delete(f, 11); }},
        {"PNf_delete", [](Form *f) { return PNf_delete(f); }},
    };
    for (const auto &op : ops)
        EXPECT_EQ(PN_INVALID_FORM, op.second(gone)) << op.first;
    EXPECT_EQ(0, PNf_needs_initial_downsizing(gone, 10, 10, &d));
    for (Form *f : successors)
        EXPECT_EQ(PN_SUCCESS, PNg_is_valid(f, 11)) << "nothing above reached a live form";
}

bool reparent_deleted;
LRESULT CALLBACK deleting_on_reparent(HWND w, UINT msg, WPARAM wp, LPARAM lp)
{
    if (!reparent_deleted && (msg == WM_WINDOWPOSCHANGING || msg == WM_WINDOWPOSCHANGED)) {
        reparent_deleted = true;
        PNf_delete(form_of_window[w]);
        return 0;
    }
    return DefWindowProcA(w, msg, wp, lp);
}

TEST_F(Reentry, MainWindowDeclarationSurvivesAFormDeletedOnTheWay)
{
    // Re-parenting a form's window tells the window, whose routine here
    // deletes that very form.
    Form *a = windowed(1), *b = windowed(2);
    HWND main = CreateWindowExA(0, "FkReentryForm", "", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    reparent_deleted = false;
    SetWindowLongPtrA(a->window, GWLP_WNDPROC, (LONG_PTR)deleting_on_reparent);
    EXPECT_EQ(PN_SUCCESS, PN_DeclareMainAppWin(main));
    EXPECT_TRUE(reparent_deleted);
    EXPECT_EQ(PN_INVALID_FORM, PNf_is_valid(a));
    // The deleted form's record is kept, overwritten, while it is retired:
    // nothing may have been stored into it after its deletion.
    uintptr_t overwritten;
    memset(&overwritten, 0xDD, sizeof overwritten);
    EXPECT_EQ(overwritten, (uintptr_t)a->parent_window);
    EXPECT_EQ(main, b->parent_window);
    PNf_delete(b);
    fk_lib.main_window = nullptr;
    DestroyWindow(main);
}

}  // namespace
