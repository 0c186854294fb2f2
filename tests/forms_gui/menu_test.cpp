// menu_test.cpp - bar, panel and pocket menus driven by real clicks: the
// sequence of record, tear-off, command and notification calls, the button
// a bar keeps pressed, palettes a panel opens below the pressed button's
// level and closes again, a pocket shown around a point and gone after one
// choice; the standard menus, their layout from the location file (read
// safely, written so that it reads back), swapping, and their lifetime.
// The menu files are made by the library's own calls and saved with
// PNf_save.
#include "harness.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "../forms/live_blocks.h"
#include "../forms/reader_fixtures.h"

namespace {

// One button of a menu file.
struct Item {
    int label;
    // Left, top, width and height. write_menu turns them into inclusive corners, so x 100 with w
    // 100 becomes 100 to 199.
    int x, y, w, h;
    const char *text;
    int type = PN_BUTTON;
};

// The folder of this process's menu files (on the form path).
std::string menu_dir()
{
    // process_temp_dir has to end with a separator, because "menus" is appended to it directly.
    // The result of CreateDirectoryA is ignored: from the second call on the folder exists and the
    // call merely fails.
    std::string dir = std::string(process_temp_dir()) + "menus";
    CreateDirectoryA(dir.c_str(), nullptr);
    return dir + "\\";
}

// Writes a menu file of width x height holding the items, each sending its
// text as its command.
void write_menu(const char *name, int width, int height, const std::vector<Item> &items)
{
    Form *f = nullptr;
    // A failed ASSERT in a helper returns from this helper only. The calling test goes on without
    // the file and fails later, when the menu cannot be loaded.
    ASSERT_EQ(PN_SUCCESS, PNf_new(50, "", nullptr, &f));
    PNf_set_size(f, width, height);
    // The orig size equals the size, so the file carries no scaling of its own. Tests that scale a
    // menu measure against this size: a panel set to 240 over an orig width of 120 has an x factor
    // of 2.
    PNf_set_orig_size(f, width, height);
    for (const Item &it : items) {
        ASSERT_EQ(PN_SUCCESS, PNg_new(f, it.type, it.label)) << it.label;
        // Zeroed first, because the lines below fill in just some of the fields.
        PN_StandardVariables sv = {};
        sv.point_size = 10;
        sv.attributes = PN_TEXT_GADGET | PN_SENDS_COMMAND;
        sv.text = it.text;
        sv.command = it.text;
        sv.help_topic = "";
        sv.off_color = PN_LT_GREY;
        sv.on_color = PN_YELLOW;
        sv.x_low = (int16_t)it.x;
        sv.y_low = (int16_t)it.y;
        // High corners are inclusive, hence the -1. The tests on widths count the same way, for
        // instance 120 - 1 for a panel 120 wide.
        sv.x_high = (int16_t)(it.x + it.w - 1);
        sv.y_high = (int16_t)(it.y + it.h - 1);
        PNg_set_standard_variables(f, it.label, &sv);
        PNg_activate(f, it.label);
    }
    // Saved under the full path, since SetUp writes the files before it sets the form path.
    ASSERT_EQ(PN_SUCCESS, PNf_save(f, (menu_dir() + name).c_str()));
    PNf_delete(f);
}

// Takes the bare pointer and reads nothing through it, so a test may ask about a form that has
// already been deleted.
bool alive(Form *f)
{
    return PNf_is_valid(f) == PN_SUCCESS;
}

// The record routine hears of the focus coming to a button, when it comes
// with the press.
Expected focus_record(int form_label, int label, double value)
{
    return {"record", form_label, label, value, true};
}

// Goes into the same recorder as the other routines, so that a test can check the tear-off call's
// place among the record and command calls and not just its arrival.
void rec_tear_off(int form_label, int label, double value, Form *)
{
    recorder.add("tear_off", form_label, label, value);
}

// The kind takes the place of the value, so the expected rows for a command end in 0 whatever the
// button's value is. The command text is not recorded.
void rec_command(int kind, const char *, Form *form, int label)
{
    // Stays -1 if the label cannot be had, which matches none of the forms the tests create.
    int form_label = -1;
    PNf_get_label(form, &form_label);
    recorder.add("command", form_label, label, kind);
}

// A sample of every menu file the tests use.
void write_menu_files()
{
    // The buttons fill the width of 300 without a gap: 0 to 99, 100 to 199 and 200 to 299. The
    // layout tests count on the size of 300 x 30.
    write_menu("bar.mnu", 300, 30,
               {{11, 0, 0, 100, 30, "File"}, {12, 100, 0, 100, 30, "Edit"}, {13, 200, 0, 100, 30, "View"}});
    // Made for the swap of the bar: "Stop" is a toggle, to show the change of type, and 250 lies
    // past the highest label a swap takes over.
    write_menu("bar2.mnu", 300, 30,
               {{21, 0, 0, 150, 30, "Run"}, {22, 150, 0, 150, 30, "Stop", PN_TOGGLE}, {250, 0, 0, 10, 10, "Far"}});
    // The buttons end at y 89 of 300, which leaves room below them for the palettes.
    write_menu("panel.mnu", 120, 300,
               {{11, 0, 0, 120, 30, "Shapes"}, {12, 0, 30, 120, 30, "Colours"}, {13, 0, 60, 120, 30, "Quit"}});
    // Labels 31 to 52 in the palette files are there to be replaced: a panel numbers what it loads
    // from 1000 on.
    write_menu("pal1.mnu", 120, 60, {{31, 0, 0, 60, 30, "Line"}, {32, 60, 0, 60, 30, "Box"}});
    write_menu("pal2.mnu", 120, 30, {{41, 0, 0, 120, 30, "Red"}});
    write_menu("pal3.mnu", 120, 30, {{51, 0, 0, 60, 30, "Thin"}, {52, 60, 0, 60, 30, "Wide"}});
    write_menu("pocket.mnu", 140, 90,
               {{61, 0, 0, 140, 30, "Cut"}, {62, 0, 30, 140, 30, "Copy"}, {63, 0, 60, 140, 30, "Paste"}});
}

// Fixture for menus made directly with MIm_new. The order in SetUp matters: the base class first,
// then the files and the path on which they are found, then the recording routines, and MI_enter
// last. The helpers share the global recorder, and show and press empty it, so a test compares the
// calls of one press at a time.
class Menus : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        write_menu_files();
        PN_set_form_path(menu_dir().c_str());
        PN_set_record_notification_routine(rec_record);
        // The cast hides the signature from the compiler. If the parameters of rec_command change,
        // nothing here reports a mismatch.
        PN_modify_env(PN_ENV_COMMAND_ROUTINE, (PN_Routine)rec_command);
        // Clears the tear-off routine, as the MS_enter test checks, so a test that wants
        // rec_tear_off has to set it after this.
        MI_enter();
    }
    void TearDown() override
    {
        // The command routine goes before the base class tears down. The second MI_enter drops a
        // tear-off routine the test may have set, so it does not reach into the next one.
        PN_modify_env(PN_ENV_COMMAND_ROUTINE, nullptr);
        MI_enter();
        GuiTest::TearDown();
    }
    // Uses EXPECT because ASSERT cannot stand in a function that returns a value. On failure the
    // result is null, so callers check it before they use the menu.
    Form *menu(int kind, int label, const char *file, PN_NotifyRoutine routine = nullptr)
    {
        Form *f = nullptr;
        EXPECT_EQ(PN_SUCCESS, MIm_new(kind, label, file, routine, &f)) << file;
        return f;
    }
    // Whatever displaying the menu caused to be recorded is thrown away, so that it does not mix
    // with the calls of a later press.
    void show(Form *f)
    {
        ASSERT_EQ(PN_SUCCESS, MIm_display(f));
        pump();
        recorder.calls.clear();
    }
    void press(Form *f, int label)
    {
        // Emptied before the click, so EXPECT_CALLS straight after a press sees the calls of that
        // press alone.
        recorder.calls.clear();
        click_gadget(f, label);
        pump();
    }
    double value(Form *f, int label)
    {
        // Starts at -1, which is neither pressed nor up. If the label does not exist, a comparison
        // with 0 fails as well as one with 1.
        double v = -1;
        PNg_get_value(f, label, &v);
        return v;
    }
    bool shown(Form *f, int label)
    {
        Gadget *g = gadget(f, label);
        // IsWindowVisible also looks at the parent windows, so a button in a hidden form does not
        // count as shown. A missing label gives false too, so a false result does not prove that
        // the gadget exists.
        return g && g->window && IsWindowVisible(g->window) && g->displayed_now;
    }
};

// ---- Bar ---------------------------------------------------------------------------------

TEST_F(Menus, ABarKeepsThePressedButtonDownAndPopsTheOtherUp)
{
    // Set for both rows below, so the form label is the one thing that decides whether the routine
    // is called.
    MI_set_tear_off_notification_routine(rec_tear_off);
    struct Case {
        const char *what;
        int form_label;
        bool tear_off;
    } cases[] = {{"torn-off copy (label 3) tells the tear-off routine", 3, true},
                 {"the standard bar (label 0) does not", 0, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Form *bar = menu(0, c.form_label, "bar.mnu");
        ASSERT_NE(nullptr, bar);
        EXPECT_EQ(0, bar->menu->kind);
        EXPECT_EQ(-1, bar->start_gadget);
        int status = 0;
        PNbtn_get_menu_status(bar, 12, &status);
        EXPECT_EQ(1, status) << "every button of a menu";
        show(bar);
        // Builds the calls of one press in the order required: record, the focus record where
        // there is one, tear-off for the torn-off copy, then command. v is the value reported to
        // the routines, which may differ from the one the button ends up with.
        auto want = [&](int label, double v) {
            std::vector<Expected> rows = {{"record", c.form_label, label, v}, focus_record(c.form_label, label, v)};
            if (c.tear_off)
                rows.push_back({"tear_off", c.form_label, label, v});
            rows.push_back({"command", c.form_label, label, 0});
            return rows;
        };
        press(bar, 11);
        EXPECT_CALLS(want(11, 1));
        EXPECT_EQ(1.0, value(bar, 11));
        press(bar, 12);
        EXPECT_CALLS(want(12, 1));
        EXPECT_EQ(0.0, value(bar, 11)) << "the first pops up";
        EXPECT_EQ(1.0, value(bar, 12));
        // Pressed once more, it stays down.
        press(bar, 12);
        // The routines are told 0 although the button reads 1 afterwards. The click does toggle
        // the button, and the bar puts it down again.
        EXPECT_CALLS(want(12, 0));
        EXPECT_EQ(1.0, value(bar, 12));
        EXPECT_EQ(0.0, value(bar, 11));
        EXPECT_EQ(0.0, value(bar, 13));
        PNf_delete(bar);
    }
}

// The command routine deletes the form while the press is still being handled. The command must
// then be the last call recorded: a notification after it would mean that the library went on
// using the deleted form.
TEST_F(Menus, RoutinesThatDeleteTheMenuInsideAPressLeaveNothingBehind)
{
    struct Case {
        int kind;
        const char *file;
        int label;
    } cases[] = {{0, "bar.mnu", 12}, {1, "panel.mnu", 11}, {2, "pocket.mnu", 62}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        Form *f = menu(c.kind, 4, c.file, rec_notify);
        ASSERT_NE(nullptr, f);
        // Gives the pressed button a palette, so that in the panel's case the same press also has
        // something to open.
        if (c.kind == 1)
            PNbtn_set_palette(f, 11, "pal1.mnu");
        show(f);
        // Captures the pointer by value, because the hook outlives the statement and runs inside
        // the click below.
        recorder.hook = [f](const AppCall &call) {
            if (call.routine == "command")
                PNf_delete(f);
        };
        press(f, c.label);
        // Cleared at once, since the hook still holds the pointer to the deleted form and a later
        // command would delete it a second time.
        recorder.hook = nullptr;
        EXPECT_FALSE(alive(f));
        // An ASSERT, because back() on an empty vector is undefined.
        ASSERT_FALSE(recorder.calls.empty());
        EXPECT_EQ("command", recorder.calls.back().routine);
    }
}

// ---- Panel -------------------------------------------------------------------------------

TEST_F(Menus, APanelOpensPalettesBelowThePressedLevelAndClosesDeeperOnes)
{
    Form *panel = menu(1, 1, "panel.mnu");
    ASSERT_NE(nullptr, panel);
    // Gadget 99 is not in panel.mnu. The library adds it when it makes a panel, which is why a
    // panel file with a 99 of its own is refused.
    Gadget *level = gadget(panel, 99);
    ASSERT_NE(nullptr, level);
    EXPECT_EQ(level, gadget(panel, 11)->group) << "the top level's buttons are group 99";
    EXPECT_STREQ("panel.mnu", level->text);
    ASSERT_EQ(PN_SUCCESS, PNbtn_set_palette(panel, 11, "pal1.mnu"));
    ASSERT_EQ(PN_SUCCESS, PNbtn_set_palette(panel, 12, "pal2.mnu"));
    show(panel);

    // The first palette: labels from 1000 on, whatever the file said.
    press(panel, 11);
    EXPECT_CALLS({{"record", 1, 11, 1}, focus_record(1, 11, 1), {"command", 1, 11, 0}});
    // Each palette loaded takes the next free numbers, the group first and then its buttons. In
    // this test pal1 gets 1000 with 1001 and 1002, pal3 gets 1003 with 1004 and 1005, and pal2
    // gets 1006 with 1007. The labels below follow from this order of presses.
    Gadget *pal1 = gadget(panel, 1000);
    ASSERT_NE(nullptr, pal1);
    EXPECT_EQ(PN_GROUP, pal1->type);
    EXPECT_STREQ("pal1.mnu", pal1->text);
    EXPECT_EQ(nullptr, gadget(panel, 31)) << "file labels are replaced";
    EXPECT_TRUE(shown(panel, 1001));
    EXPECT_TRUE(shown(panel, 1002));
    EXPECT_STREQ("Line", gadget(panel, 1001)->text);
    // The palette's buttons are children of the panel's own window; no second form is opened for
    // them.
    EXPECT_EQ(panel->window, GetParent(gadget(panel, 1001)->window));
    // y_high is inclusive, so + 1 is the first row below the level and 4 is the default vertical
    // offset. A level ending at 89 puts the palette at 94.
    EXPECT_EQ(level->y_high + 1 + 4, gadget(panel, 1001)->y_low) << "4 pixels below the level's lower edge";
    EXPECT_EQ(1.0, value(panel, 11));

    // A second level opened from the first palette.
    ASSERT_EQ(PN_SUCCESS, PNbtn_set_palette(panel, 1001, "pal3.mnu"));
    press(panel, 1001);
    EXPECT_CALLS({{"record", 1, 1001, 1}, focus_record(1, 1001, 1), {"command", 1, 1001, 0}});
    ASSERT_NE(nullptr, gadget(panel, 1003)) << "the count goes on";
    EXPECT_TRUE(shown(panel, 1004));
    EXPECT_TRUE(shown(panel, 1005));
    // Measured from the first palette and not from the top level: each deeper level is placed
    // under the one it was opened from.
    EXPECT_EQ(fk_clamp_int(pal1->y_high) + 1 + 4, gadget(panel, 1004)->y_low);

    // Another button of the top level closes both palettes.
    press(panel, 12);
    EXPECT_CALLS({{"record", 1, 12, 1}, focus_record(1, 12, 1), {"command", 1, 12, 0}});
    EXPECT_EQ(0.0, value(panel, 11)) << "popped up";
    // The hidden palette is left as it was. Its button pops up when the palette is opened again,
    // which is checked further down.
    EXPECT_EQ(1.0, value(panel, 1001)) << "a hidden level keeps its choice";
    for (int label : {1001, 1002, 1004, 1005})
        EXPECT_FALSE(shown(panel, label)) << label;
    EXPECT_EQ(1, fk_members(pal1)->pass_off) << "hidden palettes are passed off";
    EXPECT_EQ(1, fk_members(gadget(panel, 1003))->pass_off);
    EXPECT_TRUE(shown(panel, 1007)) << "the palette of the second button";

    // Back to the first: the palette is kept, not loaded again, and its
    // pressed button pops up (the palette file's start gadget is 0).
    press(panel, 11);
    EXPECT_TRUE(shown(panel, 1001));
    EXPECT_FALSE(shown(panel, 1007));
    EXPECT_EQ(0.0, value(panel, 1001));
    EXPECT_FALSE(shown(panel, 1004)) << "its own palette stays closed";
    // 1008 is the next free number after pal2, so it would appear here if pal1 had been loaded a
    // second time.
    EXPECT_EQ(nullptr, gadget(panel, 1008)) << "nothing new loaded";

    // Popping up from outside closes the palette too.
    EXPECT_EQ(PN_SUCCESS, MI_pop_up_button(panel, 11));
    // Popping up goes through the same closing as a press on another button, but no other button
    // goes down in its place.
    EXPECT_EQ(0.0, value(panel, 11));
    EXPECT_FALSE(shown(panel, 1001));
    EXPECT_EQ(PN_NO_SUCH_GADGET, MI_pop_up_button(panel, 777));
}

TEST_F(Menus, APaletteThatCannotBeLoadedLeavesThePanelAsItWas)
{
    Form *panel = menu(1, 1, "panel.mnu");
    ASSERT_NE(nullptr, panel);
    PNbtn_set_palette(panel, 11, "missing.mnu");
    show(panel);
    // Counted after the display and directly before the press, so the comparison at the end covers
    // just the failed load.
    long blocks = live_blocks();
    press(panel, 11);
    EXPECT_CALLS({{"record", 1, 11, 1}, focus_record(1, 11, 1), {"command", 1, 11, 0}});
    EXPECT_EQ(1.0, value(panel, 11)) << "the pressed button stays pressed";
    EXPECT_EQ(nullptr, gadget(panel, 1000));
    EXPECT_EQ(blocks, live_blocks());
}

// The panel remembers its pressed button and the palettes already loaded, and the application may
// delete either. Here pal1 takes 1000 to 1002 and pal2 takes 1003 and 1004. After group 1003 is
// deleted the count goes on, so pal2 comes back as 1005 with button 1006.
TEST_F(Menus, APanelCopesWithButtonsAndPalettesTheApplicationDeleted)
{
    Form *panel = menu(1, 1, "panel.mnu");
    ASSERT_NE(nullptr, panel);
    PNbtn_set_palette(panel, 11, "pal1.mnu");
    PNbtn_set_palette(panel, 12, "pal2.mnu");
    show(panel);
    press(panel, 11);
    ASSERT_NE(nullptr, gadget(panel, 1000));
    // The level's selected button goes: the next press finds no one to pop up.
    ASSERT_EQ(PN_SUCCESS, PNg_delete(panel, 11));
    press(panel, 12);
    EXPECT_EQ(1.0, value(panel, 12));
    EXPECT_TRUE(shown(panel, 1004)) << "pal2 opened; label 1003 is its group";
    // Its palette group goes: the button loads the file anew.
    ASSERT_EQ(PN_SUCCESS, PNgrp_delete(panel, 1003));
    // Another button is pressed in between, so that 12 is up again and its next press opens the
    // palette afresh.
    press(panel, 13);
    press(panel, 12);
    EXPECT_TRUE(shown(panel, 1006)) << "loaded again under new labels";
    // A label the panel already uses is passed over.
    PNbtn_set_palette(panel, 13, "pal1.mnu");
    // 1007 is the next number the panel would use. With the application's button sitting on it,
    // the group of pal1 has to move on to 1008.
    ASSERT_EQ(PN_SUCCESS, PNg_new(panel, PN_BUTTON, 1007));
    press(panel, 13);
    EXPECT_EQ(PN_GROUP, gadget(panel, 1008)->type);
    EXPECT_EQ(PN_BUTTON, gadget(panel, 1007)->type);
}

// With a size of 240 x 300 over an orig size of 120 x 300 the factors are 2 for x and 1 for y.
// Different factors show up a palette that mixes up the two axes.
TEST_F(Menus, AScaledPanelScalesItsPalettes)
{
    Form *panel = menu(1, 1, "panel.mnu");
    ASSERT_NE(nullptr, panel);
    PNbtn_set_palette(panel, 11, "pal1.mnu");
    // Twice as wide as its orig size.
    PNf_set_size(panel, 240, 300);
    show(panel);
    press(panel, 11);
    Gadget *b = gadget(panel, 1002), *line = gadget(panel, 1001);
    ASSERT_TRUE(b && line);
    EXPECT_EQ(120.0, b->x_low - line->x_low) << "file x 60, doubled";
    EXPECT_EQ(2.0, line->x_low) << "a palette stands at the x factor";
    EXPECT_EQ(30.0, b->y_high - b->y_low + 1) << "height factor 1";
}

// ---- Pocket ------------------------------------------------------------------------------

TEST_F(Menus, APocketShowsAroundThePointTakesOneChoiceAndGoes)
{
    // This test stands on the plain Menus fixture, so it has to start the menu system itself.
    ASSERT_EQ(PN_SUCCESS, MS_enter());
    MS_set_startup_file("");
    ASSERT_EQ(PN_SUCCESS, MS_init_menus());
    // MS_init_menus hands back no pointers, so the pocket is looked up by its menu kind in the
    // library's list of forms.
    Form *pocket = nullptr;
    int count = 0;
    PN_get_num_forms_menus(&count);
    std::vector<Form *> forms(count);
    PN_get_forms_menus(forms.data(), &count);
    for (Form *f : forms)
        if (f->menu && f->menu->kind == 2)
            pocket = f;
    ASSERT_NE(nullptr, pocket);
    // The menu system puts a routine of its own in place while the pocket is shown. This one must
    // still hear of the choice and be back in place afterwards.
    PNf_set_notification_routine(pocket, rec_notify);

    ASSERT_EQ(PN_SUCCESS, MS_process_pocket(0, 400, 300));
    pump();
    EXPECT_TRUE(pocket->displayed);
    int w = 0, h = 0;
    PNf_get_size(pocket, &w, &h);
    // For a size of 140 x 90 the corner comes to 400 - 70 = 330 and 300 - 45 = 255.
    EXPECT_EQ(400 - w / 2, pocket->x_low) << "centred on the point";
    EXPECT_EQ(300 - h / 2, pocket->y_low);
    // The mask limits the comparison to the bits of interest; other attributes of the pocket may
    // be set as well.
    EXPECT_EQ(PN_SAVE_RESTORE | PN_NOT_RESIZABLE | PN_LINE_BORDER | PN_TEMPORARY_WINDOW,
              pocket->attributes & 0xF1);
    press(pocket, 62);
    // After the command the choice is recorded a second time, and then the notification routine is
    // called. A bar or panel press ends with the command.
    EXPECT_CALLS({{"record", 2, 62, 1},
                  focus_record(2, 62, 1),
                  {"command", 2, 62, 0},
                  {"record", 2, 62, 1},
                  {"notify", 2, 62, 1}});
    EXPECT_FALSE(pocket->displayed) << "gone after one choice";
    // Popped up again, so that the pocket opens with nothing pressed the next time.
    EXPECT_EQ(0.0, value(pocket, 62));
    EXPECT_EQ((PN_NotifyRoutine)rec_notify, pocket->notification_routine) << "its own routine is back";
    EXPECT_FALSE(pocket->attributes & PN_TEMPORARY_WINDOW);

    // Next time the choice made last lies on the point.
    ASSERT_EQ(PN_SUCCESS, MS_process_pocket(0, 400, 300));
    pump();
    Gadget *g = gadget(pocket, 62);
    // Centres the button, not the form. Copy runs from y 30 to 59, so the top comes to 300 - 14.5
    // - 30 = 255.5 before fk_clamp_int. Copy is the middle button, so the result lies within a
    // pixel of plain centring.
    EXPECT_EQ(fk_clamp_int(400 - (g->x_high - g->x_low) / 2 - g->x_low), pocket->x_low);
    EXPECT_EQ(fk_clamp_int(300 - (g->y_high - g->y_low) / 2 - g->y_low), pocket->y_low);
    press(pocket, 61);
    EXPECT_FALSE(pocket->displayed);

    // Near the screen's edges it stays on the screen.
    int sw = fk_screen_width(), sh = fk_screen_height();
    // Each point is too close to an edge for a pocket around it to fit, so the position has to be
    // pushed back inside.
    struct Edge {
        const char *what;
        int x, y;
    } edges[] = {{"right", sw - 3, 300}, {"bottom", 300, sh - 2}, {"top left", 2, 2}};
    for (const Edge &e : edges) {
        SCOPED_TRACE(e.what);
        ASSERT_EQ(PN_SUCCESS, MS_process_pocket(0, e.x, e.y));
        pump();
        EXPECT_GE(pocket->x_low, 0);
        EXPECT_GE(pocket->y_low, 0);
        EXPECT_LE(pocket->x_high, sw - 1);
        EXPECT_LE(pocket->y_high, sh - 1);
        // Taken away without a choice, so Cut remains the last choice for each of the three
        // points.
        PNf_erase(pocket);
    }
    EXPECT_EQ(PN_SUCCESS, MS_delete_menus());
    EXPECT_FALSE(alive(pocket));
    EXPECT_EQ(PN_SUCCESS, MS_process_pocket(0, 10, 10)) << "without a pocket nothing happens";
}

// ---- The menu system --------------------------------------------------------------------

// The standard menus as MS_init_menus made them.
struct Standard {
    // A menu that does not exist stays null, which is how the tests see that a swap has removed
    // one.
    Form *bar = nullptr, *panel = nullptr, *pocket = nullptr;
};

// Sorts the library's list of forms by menu kind. The pointers are a snapshot: after a swap or a
// new MS_init_menus it has to be called again. If two forms share a kind, the later one in the
// list wins.
Standard standard_menus()
{
    Standard s;
    int count = 0;
    // The first call gives the number to size the vector with, the second fills it.
    PN_get_num_forms_menus(&count);
    std::vector<Form *> forms(count);
    PN_get_forms_menus(forms.data(), &count);
    for (Form *f : forms) {
        // Picks the variable to assign to. Plain forms (-1) and kinds above 2 fall through to f
        // itself, where the assignment changes nothing.
        int kind = f->menu ? f->menu->kind : -1;
        (kind == 0 ? s.bar : kind == 1 ? s.panel : kind == 2 ? s.pocket : f) = f;
    }
    return s;
}

// Binary mode keeps line ends and NUL bytes exactly as the test gives them. The stream closes when
// it goes out of scope, so the file is complete before the library reads it.
std::string write_text(const char *name, const std::string &text)
{
    std::string path = menu_dir() + name;
    std::ofstream out(path, std::ios::binary);
    out << text;
    return path;
}

// Corners are inclusive. With four ints there is no padding, which is what lets the tests compare
// two of these with memcmp.
struct Rect {
    int x_low, y_low, x_high, y_high;
};
Rect rect_of(Form *f)
{
    return {f->x_low, f->y_low, f->x_high, f->y_high};
}

// Adds the menu system on top of Menus. MS_enter has to come after Menus::SetUp: it installs a
// tear-off routine, which the MI_enter in there would clear.
class MenuSystem : public Menus {
protected:
    void SetUp() override
    {
        Menus::SetUp();
        ASSERT_EQ(PN_SUCCESS, MS_enter());
    }
    // Makes the standard menus from a location file and may be called several times in one test;
    // work with the pointers it returns, not earlier ones. Without a file it names none.txt, which
    // no test writes, because menulocn.txt may still be there from a previous call.
    Standard init(const std::string &location_text, bool with_file = true)
    {
        std::string path = menu_dir() + "none.txt";
        if (with_file)
            path = write_text("menulocn.txt", location_text);
        MS_set_startup_file(path.c_str());
        EXPECT_EQ(PN_SUCCESS, MS_init_menus());
        return standard_menus();
    }
};

TEST_F(MenuSystem, EnterSetsTheStartupFileAndTheRoutines)
{
    char name[MAX_PATH] = "";
    MS_get_startup_file(name);
    EXPECT_STREQ(".\\menulocn.txt", name);
    PN_NotifyRoutine tear_off = nullptr;
    MI_MenuMoveRoutine move = nullptr;
    PN_WindowEventRoutine window = nullptr;
    EXPECT_EQ(PN_SUCCESS, MI_get_tear_off_notification_routine(&tear_off));
    EXPECT_EQ(PN_SUCCESS, MI_get_menu_move_routine(&move));
    EXPECT_EQ(PN_SUCCESS, MI_get_window_routine(&window));
    EXPECT_TRUE(tear_off && move && window);
    EXPECT_EQ(PN_SUCCESS, MI_set_tear_off_notification_routine(rec_tear_off));
    // MI_enter must clear the routine just set, and the fixture relies on this between tests.
    EXPECT_EQ(PN_SUCCESS, MI_enter());
    MI_get_tear_off_notification_routine(&tear_off);
    EXPECT_EQ(nullptr, tear_off);
    int offset = 0;
    MI_get_palette_vert_offset(&offset);
    EXPECT_EQ(4, offset);
    EXPECT_EQ(PN_SUCCESS, MI_set_palette_vert_offset(9));
    MI_get_palette_vert_offset(&offset);
    EXPECT_EQ(9, offset);
    // Put back to the default, which the panel tests count on for the place of a palette.
    MI_set_palette_vert_offset(4);
    EXPECT_EQ(PN_SUCCESS, MS_pop_up_last_button()) << "nothing recorded";
}

TEST_F(MenuSystem, DefaultLayoutPutsThePanelTopRightAndTheBarBesideIt)
{
    Standard s = init("", false);
    ASSERT_TRUE(s.bar && s.panel && s.pocket);
    EXPECT_EQ(0, s.bar->label);
    EXPECT_EQ(1, s.panel->label);
    EXPECT_EQ(2, s.pocket->label);
    int sw = fk_screen_width();
    // On a screen 1920 wide the panel would take 1800 to 1919 and the bar 1500 to 1799.
    EXPECT_EQ(sw - 120, s.panel->x_low);
    EXPECT_EQ(120 - 1, s.panel->x_high - s.panel->x_low);
    EXPECT_EQ(sw - 120 - 300, s.bar->x_low) << "the bar ends where the panel starts";
    EXPECT_EQ(s.bar->y_low, s.panel->y_low);
    EXPECT_EQ(300 - 1, s.bar->x_high - s.bar->x_low);
    EXPECT_EQ(sw - 300 - 120, s.bar->orig_x);
    EXPECT_FALSE(s.bar->displayed) << "not displayed yet";
    MS_display_menus();
    EXPECT_TRUE(s.bar->displayed && s.panel->displayed);
    EXPECT_FALSE(s.pocket->displayed);
    MS_erase_menus();
    EXPECT_FALSE(s.bar->displayed || s.panel->displayed);
}

TEST_F(MenuSystem, LocationFileRecordsPlaceAndScaleThePanel)
{
    // A record is a name, the near corner and, if wanted, the far corner. With two numbers the
    // menu moves but keeps its orig size.
    Standard s = init("panel.mnu 10 40\n");
    ASSERT_TRUE(s.panel);
    EXPECT_EQ(10, s.panel->x_low);
    EXPECT_EQ(40, s.panel->y_low);
    EXPECT_EQ(120 - 1, s.panel->x_high - s.panel->x_low) << "orig size";
    EXPECT_EQ(10, s.panel->orig_x);
    EXPECT_EQ(120.0 - 1, gadget(s.panel, 11)->x_high) << "not scaled";

    s = init("panel.mnu 10 40 250 640\nbar.mnu 300 50\n");
    ASSERT_TRUE(s.panel && s.bar);
    // The far corner in the file is exclusive: 250 - 10 = 240 is twice the orig 120, and 640 - 40
    // = 600 twice the orig 300. The form's own high corners are one less, 249 and 639.
    EXPECT_EQ(240 - 1, s.panel->x_high - s.panel->x_low);
    EXPECT_EQ(600 - 1, s.panel->y_high - s.panel->y_low);
    Gadget *b = gadget(s.panel, 12);
    EXPECT_EQ(60.0, b->y_low) << "file y 30, doubled";
    // The inclusive corner itself is multiplied, 119 * 2 = 238, which is not the 239 one would get
    // from a doubled width less one.
    EXPECT_EQ(2 * 119.0, b->x_high) << "twice as wide";
    EXPECT_EQ(300, s.bar->x_low);
    EXPECT_EQ(50, s.bar->y_low);
}

TEST_F(MenuSystem, MalformedLocationFilesAreReadSafely)
{
    // The default place depends on the screen, so it is measured first and serves as the yardstick
    // for the rows that must be ignored.
    Standard d = init("", false);
    const Rect def = rect_of(d.panel);
    int sw = fk_screen_width(), sh = fk_screen_height();
    // The text is a std::string because one row holds a NUL byte, at which a plain C string would
    // end. Its length of 16 is 9 for the name, 1 for the NUL and 6 for the rest.
    struct Case {
        const char *what;
        std::string text;
        int x, y;   // -1: the default place
    } cases[] = {
        {"a name longer than any buffer", std::string(5000, 'p') + " 1 2\npanel.mnu 10 40\n", 10, 40},
        {"a name of 5000 bytes that is almost ours", "panel.mnu" + std::string(5000, 'x') + " 1 2\n", -1, -1},
        {"a missing number", "panel.mnu 10\n", -1, -1},
        {"a word where a number belongs", "panel.mnu 10 x 30 40\n", -1, -1},
        {"numbers with trailing letters", "panel.mnu 10q 40\n", -1, -1},
        {"no newline at the end", "panel.mnu 10 40", 10, 40},
        {"a later record replaces an earlier one", "panel.mnu 1 2\npanel.mnu 10 40\n", 10, 40},
        {"another menu's name is skipped", "Panel.mnu 10 40\nmain.mnu 10 40\n", -1, -1},
        {"a far corner before the near one gives the orig size", "panel.mnu 10 40 5 5\n", 10, 40},
        {"records run across lines", "panel.mnu\n10\n40\n", 10, 40},
        {"a NUL byte is white space", std::string("panel.mnu\0 10 40", 16), 10, 40},
        {"an empty file", "", -1, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Standard s = init(c.text);
        ASSERT_TRUE(s.panel);
        if (c.x < 0) {
            EXPECT_EQ(def.x_low, s.panel->x_low);
            EXPECT_EQ(def.y_low, s.panel->y_low);
        } else {
            EXPECT_EQ(c.x, s.panel->x_low);
            EXPECT_EQ(c.y, s.panel->y_low);
        }
        // Holds for every row: none of them gives a usable far corner, so the panel keeps its orig
        // size even where it moves.
        EXPECT_EQ(def.x_high - def.x_low, s.panel->x_high - s.panel->x_low);
    }
    // Positions off the screen, negative or beyond any int, come back onto it.
    const char *far_out[] = {"panel.mnu -50 -60\n", "panel.mnu 5000 5000\n",
                             "panel.mnu 99999999999999999999 -99999999999999999999\n",
                             "panel.mnu 0 0 99999 99999\n"};
    // The third text holds numbers too long for an int, and the last asks for a panel larger than
    // the screen. Checking all four corners shows that the size is limited along with the
    // position.
    for (const char *text : far_out) {
        SCOPED_TRACE(text);
        Standard s = init(text);
        ASSERT_TRUE(s.panel);
        EXPECT_GE(s.panel->x_low, 0);
        EXPECT_GE(s.panel->y_low, 0);
        EXPECT_LE(s.panel->x_high, sw - 1);
        EXPECT_LE(s.panel->y_high, sh - 1);
    }
}

TEST_F(MenuSystem, SavedLocationsReadBackToTheSameLayout)
{
    Standard s = init("panel.mnu 10 40 250 640\nbar.mnu 300 50\n");
    ASSERT_TRUE(s.panel && s.bar);
    const Rect panel = rect_of(s.panel), bar = rect_of(s.bar);
    std::string saved = menu_dir() + "saved.txt";
    ASSERT_EQ(PN_SUCCESS, MS_save_locations(saved.c_str()));
    std::ifstream in(saved);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    // Saved under fixed names instead of the menu's file names, the bar first, with exclusive far
    // corners: 300 + 300 = 600 and 50 + 30 = 80. The reader has to accept these names as well as
    // file names.
    EXPECT_EQ("BAR_MENU 300 50 600 80\nPANEL_MENU 10 40 250 640\n", text);

    MS_set_startup_file(saved.c_str());
    ASSERT_EQ(PN_SUCCESS, MS_init_menus());
    Standard again = standard_menus();
    ASSERT_TRUE(again.panel && again.bar);
    Rect p = rect_of(again.panel), b = rect_of(again.bar);
    EXPECT_EQ(0, memcmp(&panel, &p, sizeof p)) << p.x_low << " " << p.y_low << " " << p.x_high << " " << p.y_high;
    EXPECT_EQ(0, memcmp(&bar, &b, sizeof b)) << b.x_low << " " << b.y_low << " " << b.x_high << " " << b.y_high;
    // 119 * 2 = 238. Scaling a menu that is already scaled would give 476.
    EXPECT_EQ(2 * 119.0, gadget(again.panel, 12)->x_high) << "scaled once";

    // A file that cannot be written is reported and the old one stays.
    SetFileAttributesA(saved.c_str(), FILE_ATTRIBUTE_READONLY);
    // Moves the panel so that a save that did get through would change the text and be noticed.
    PNf_set_location(again.panel, 30, 30);
    EXPECT_EQ(PN_FILE_OPEN_ERROR, MS_save_locations(saved.c_str()));
    // Made writable again, so that later runs and the clean-up can replace or delete the file.
    SetFileAttributesA(saved.c_str(), FILE_ATTRIBUTE_NORMAL);
    std::ifstream kept(saved);
    std::string now((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, now);
    EXPECT_EQ(PN_FILE_OPEN_ERROR, MS_save_locations((menu_dir() + "no\\such\\folder.txt").c_str()));
    EXPECT_EQ(PN_FILE_OPEN_ERROR, MS_save_locations(""));
}

TEST_F(MenuSystem, SwapMenusKeepPlacesAndWindows)
{
    Standard s = init("panel.mnu 10 40\n");
    ASSERT_TRUE(s.bar && s.panel && s.pocket);
    MS_display_menus();
    pump();

    // The panel: removed, then made anew where the old one was.
    EXPECT_EQ(0, MS_swap_menu(1, "none"));
    EXPECT_FALSE(alive(s.panel));
    EXPECT_EQ(nullptr, standard_menus().panel);
    EXPECT_EQ(0, MS_swap_menu(1, "panel.mnu"));
    Form *panel = standard_menus().panel;
    ASSERT_NE(nullptr, panel);
    EXPECT_EQ(10, panel->x_low);
    EXPECT_EQ(40, panel->y_low);
    EXPECT_TRUE(panel->displayed);
    // Replaced directly, it takes the old one's place too.
    PNf_set_location(panel, 20, 60);
    EXPECT_EQ(0, MS_swap_menu(1, "panel.mnu"));
    Form *panel2 = standard_menus().panel;
    ASSERT_NE(nullptr, panel2);
    EXPECT_FALSE(alive(panel));
    EXPECT_EQ(20, panel2->x_low);
    EXPECT_EQ(60, panel2->y_low);
    EXPECT_EQ(1, MS_swap_menu(1, "missing.mnu"));
    EXPECT_TRUE(alive(panel2)) << "a failed swap keeps the old menu";

    // The bar keeps its window and place, and takes over the new buttons.
    HWND window = s.bar->window;
    const Rect place = rect_of(s.bar);
    EXPECT_EQ(0, MS_swap_menu(0, "bar2.mnu"));
    EXPECT_TRUE(alive(s.bar));
    EXPECT_EQ(window, s.bar->window);
    Rect r = rect_of(s.bar);
    EXPECT_EQ(0, memcmp(&place, &r, sizeof r));
    EXPECT_STREQ("bar2.mnu", s.bar->name);
    EXPECT_EQ(nullptr, gadget(s.bar, 11)) << "the old buttons are gone";
    ASSERT_NE(nullptr, gadget(s.bar, 22));
    EXPECT_EQ(PN_BUTTON, gadget(s.bar, 22)->type) << "a toggle taken over becomes a button";
    EXPECT_STREQ("Stop", gadget(s.bar, 22)->text);
    EXPECT_EQ(nullptr, gadget(s.bar, 250)) << "labels past 199 are not taken over";
    EXPECT_TRUE(shown(s.bar, 21));
    int status = 0;
    PNbtn_get_menu_status(s.bar, 21, &status);
    EXPECT_EQ(1, status);
    // The buttons taken over must also behave as menu buttons, not just look like them.
    press(s.bar, 21);
    EXPECT_EQ(1.0, value(s.bar, 21)) << "still a bar";

    // The pocket is replaced and not shown.
    EXPECT_EQ(0, MS_swap_menu(2, "pocket.mnu"));
    Form *pocket = standard_menus().pocket;
    ASSERT_NE(nullptr, pocket);
    EXPECT_FALSE(alive(s.pocket));
    EXPECT_FALSE(pocket->displayed);
    EXPECT_EQ(0, MS_swap_menu(2, "NO"));
    EXPECT_EQ(nullptr, standard_menus().pocket);
}

TEST_F(MenuSystem, TheLastPressedButtonIsPoppedUpWhenAnotherMenuIsPressed)
{
    // Torn-off copies (labels 3 and 4) report to the tear-off routine.
    Form *bar = menu(0, 3, "bar.mnu"), *panel = menu(1, 4, "panel.mnu");
    ASSERT_TRUE(bar && panel);
    PNbtn_set_palette(panel, 11, "pal1.mnu");
    show(bar);
    show(panel);
    press(panel, 11);
    EXPECT_TRUE(shown(panel, 1001));
    press(bar, 12);
    EXPECT_EQ(0.0, value(panel, 11)) << "popped up by the press on the other menu";
    EXPECT_FALSE(shown(panel, 1001)) << "with its palette";
    EXPECT_EQ(1.0, value(bar, 12));
    EXPECT_EQ(PN_SUCCESS, MS_pop_up_last_button());
    EXPECT_EQ(0.0, value(bar, 12));
    // A recorded form that is deleted is forgotten.
    press(bar, 11);
    // The form goes while its button is still the recorded one. The call after it must succeed
    // without touching the deleted form.
    PNf_delete(bar);
    EXPECT_EQ(PN_SUCCESS, MS_pop_up_last_button());
}

TEST_F(MenuSystem, MenusOfKinds4And5GoWithTheStandardOnes)
{
    Standard s = init("", false);
    ASSERT_TRUE(s.bar);
    // Made by the test and not by MS_init_menus; the kind alone decides whether the menu system's
    // calls reach them.
    Form *four = menu(4, 14, "pocket.mnu", rec_notify), *five = menu(5, 15, "bar.mnu", rec_notify);
    Form *three = menu(3, 13, "bar.mnu", rec_notify);
    ASSERT_TRUE(four && five && three);
    MS_display_menus();
    EXPECT_TRUE(four->displayed && five->displayed);
    EXPECT_FALSE(three->displayed) << "kind 3 has no part in it";
    // Pressed by setting the value, without a click, so popping up is tested apart from the
    // handling of presses.
    PNg_set_value(five, 11, 1);
    EXPECT_EQ(PN_SUCCESS, MI_pop_up_button(five, 11)) << "kind 5 is popped up as a panel, without palettes";
    EXPECT_EQ(0.0, value(five, 11));
    MS_erase_menus();
    EXPECT_FALSE(four->displayed || five->displayed || s.bar->displayed);
    MS_delete_menus();
    EXPECT_FALSE(alive(four) || alive(five) || alive(s.bar));
    EXPECT_TRUE(alive(three));
}

TEST_F(Menus, APanelFileWithAGadget99IsRefused)
{
    write_menu("p99.mnu", 120, 60, {{99, 0, 0, 120, 30, "Ninety-nine"}});
    // Taken after the file is written, so that the form made for writing it does not count.
    long blocks = live_blocks();
    Form *f = nullptr;
    EXPECT_EQ(PN_LABEL_IN_USE, MIm_new(1, 1, "p99.mnu", nullptr, &f));
    EXPECT_EQ(nullptr, f);
    EXPECT_EQ(blocks, live_blocks()) << "the form loaded is deleted again";
    EXPECT_EQ(PN_SUCCESS, MIm_new(0, 1, "p99.mnu", nullptr, &f)) << "a bar may have one";
}

TEST_F(MenuSystem, TheMenuMoveRoutinePutsTheBarBesideThePanel)
{
    // With the panel at 400 to 519, the bar, 300 wide, has to start at 520 on the right side or
    // end at 399 on the left.
    Standard s = init("panel.mnu 400 60\nbar.mnu 0 50\n");
    ASSERT_TRUE(s.bar && s.panel);
    const int y = s.bar->y_low;
    MI_MenuMoveRoutine move = nullptr;
    MI_get_menu_move_routine(&move);
    ASSERT_NE(nullptr, move);
    // The first argument is the kind of the menu that moved, the last the side for the bar: 1 for
    // the right of the panel, 0 for the left.
    move(1, 0, 1);
    EXPECT_EQ(s.panel->x_high + 1, s.bar->x_low);
    EXPECT_EQ(y, s.bar->y_low) << "the bar keeps its height on the screen";
    move(1, 0, 0);
    EXPECT_EQ(s.panel->x_low - 1, s.bar->x_high);
    // Asks for the right side while the bar is on the left, so a routine that ignored the kind
    // would visibly move it.
    move(0, 0, 1);
    EXPECT_EQ(s.panel->x_low - 1, s.bar->x_high) << "only for the panel's kind";
}

TEST_F(Menus, ExportsCheckTheirGadgets)
{
    Form *bar = menu(0, 0, "bar.mnu");
    ASSERT_NE(nullptr, bar);
    // Filled beforehand, so that the empty name below proves the call wrote to the buffer.
    char name[64] = "x";
    EXPECT_EQ(PN_SUCCESS, PNbtn_get_palette(bar, 11, name));
    EXPECT_STREQ("", name);
    EXPECT_EQ(PN_SUCCESS, PNbtn_set_palette(bar, 11, "tools.mnu"));
    PNbtn_get_palette(bar, 11, name);
    EXPECT_STREQ("tools.mnu", name);
    EXPECT_EQ(PN_SUCCESS, PNbtn_set_menu_status(bar, 11, 0));
    int status = -1;
    PNbtn_get_menu_status(bar, 11, &status);
    EXPECT_EQ(0, status);
    // A gadget that exists but is no button, to tell the wrong type from a missing label.
    PNg_new(bar, PN_TOGGLE, 40);
    struct Case {
        const char *what;
        int label;
        int want;
    } cases[] = {{"a toggle", 40, PN_WRONG_GADGET_TYPE}, {"no gadget", 77, PN_NO_SUCH_GADGET}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.want, PNbtn_set_palette(bar, c.label, "p.mnu"));
        EXPECT_EQ(c.want, PNbtn_get_palette(bar, c.label, name));
        EXPECT_EQ(c.want, PNbtn_set_menu_status(bar, c.label, 1));
        EXPECT_EQ(c.want, PNbtn_get_menu_status(bar, c.label, &status));
    }
    // An address that belongs to no form. The calls have to reject it without reading through it.
    Form *none = reinterpret_cast<Form *>(8);
    EXPECT_EQ(PN_INVALID_FORM, PNbtn_set_palette(none, 11, "p"));
    EXPECT_EQ(PN_INVALID_FORM, MIm_display(none));
    // Starts as a valid pointer, so the null afterwards shows that a failed MIm_new clears its
    // result.
    Form *missing = bar;
    EXPECT_EQ(PN_FORM_FILE_NOT_FOUND, MIm_new(0, 0, "missing.mnu", nullptr, &missing));
    EXPECT_EQ(nullptr, missing);
    EXPECT_EQ(PN_INVALID_VALUE, MIm_new(0, 0, "bar.mnu", nullptr, nullptr));
}

// ---- Lifetime -------------------------------------------------------------------------------

TEST_F(MenuSystem, MenusMadeSwappedAndDeletedManyTimesLeaveNothing)
{
    // Even rounds delete the menus themselves, odd rounds leave them to PN_exit, so both ways of
    // ending are repeated with palettes loaded and menus swapped.
    for (int round = 0; round < 12; round++) {
        SCOPED_TRACE(round);
        // Needed in each round, because an odd round before this one has shut the library down.
        ASSERT_EQ(PN_SUCCESS, MS_enter());
        MS_set_startup_file((menu_dir() + "none.txt").c_str());
        ASSERT_EQ(PN_SUCCESS, MS_init_menus());
        MS_display_menus();
        Standard s = standard_menus();
        ASSERT_TRUE(s.panel && s.bar && s.pocket);
        PNbtn_set_palette(s.panel, 11, "pal1.mnu");
        PNbtn_set_palette(s.panel, 12, "pal2.mnu");
        pump();
        press(s.panel, 11);
        // Comes after the first press, which loads the palette and so creates 1001.
        PNbtn_set_palette(s.panel, 1001, "pal3.mnu");
        press(s.panel, 1001);
        press(s.panel, 12);
        MS_process_pocket(0, 300, 300);
        pump();
        press(s.pocket, 61);
        MS_swap_menu(0, "bar2.mnu");
        MS_swap_menu(1, round % 2 ? "none" : "panel.mnu");
        MS_swap_menu(2, "pocket.mnu");
        if (round % 2 == 0) {
            MS_delete_menus();
            int count = -1;
            PN_get_num_forms_menus(&count);
            // Covers forms of every sort, so a pocket or a swapped-out menu left behind would be
            // counted too.
            EXPECT_EQ(0, count);
        } else {
            // Left to PN_exit.
            ASSERT_EQ(PN_SUCCESS, PN_exit());
            pump();
            // Stricter than the comparisons in the other tests: after PN_exit nothing at all may
            // remain allocated.
            EXPECT_EQ(0, live_blocks());
            ASSERT_EQ(PN_SUCCESS, PN_enter());
            // PN_enter starts the library anew, so the path and the record routine are set again
            // for the next round.
            PN_set_form_path(menu_dir().c_str());
            PN_set_record_notification_routine(rec_record);
        }
    }
}

// ---- Pictures -------------------------------------------------------------------------------

TEST_F(Menus, PicturesOfABarAPanelWithTwoPalettesAndAPocket)
{
    Form *bar = menu(0, 0, "bar.mnu");
    Form *panel = menu(1, 1, "panel.mnu");
    Form *pocket = menu(2, 2, "pocket.mnu");
    ASSERT_TRUE(bar && panel && pocket);
    // The three menus are placed apart, so that none covers another when its window is captured.
    PNf_set_location(bar, 20, 40);
    PNf_set_location(panel, 400, 40);
    PNbtn_set_palette(panel, 11, "pal1.mnu");
    show(bar);
    show(panel);
    press(bar, 12);
    press(panel, 11);
    PNbtn_set_palette(panel, 1001, "pal3.mnu");
    press(panel, 1001);
    PNf_set_location(pocket, 200, 400);
    ASSERT_EQ(PN_SUCCESS, MIm_display(pocket));
    pump();

    // A pressed menu button shows its text in the on colour (yellow), the
    // others in the off colour: count the pixels of each in the button.
    const COLORREF on = fk_translate_color(PN_YELLOW), off = fk_translate_color(PN_LT_GREY);
    // One button and the state it should show. The text given as what appears in the failure
    // message.
    struct Look {
        const char *what;
        int label;
        bool pressed;
    };
    struct Shot {
        const char *name;
        Form *form;
        std::vector<Look> looks;
    } shots[] = {
        {"bar", bar, {{"Edit pressed", 12, true}, {"File up", 11, false}}},
        {"panel", panel,
         {{"Shapes pressed", 11, true},
          {"Colours up", 12, false},
          {"Line pressed, first palette", 1001, true},
          {"Box up, first palette", 1002, false},
          {"Wide up, second palette", 1005, false}}},
        {"pocket", pocket, {{"Copy", 62, false}}},
    };
    char folder[MAX_PATH] = "";
    // The call returns 0 when the variable is not set. The pictures then go to the temp folder and
    // are deleted again, so writing them is tested either way.
    bool keep = GetEnvironmentVariableA("FK_GUI_PICTURES", folder, sizeof folder) > 0;
    if (!keep)
        GetTempPathA(sizeof folder, folder);
    for (const Shot &s : shots) {
        SCOPED_TRACE(s.name);
        Capture c = capture_client(s.form->window);
        ASSERT_FALSE(c.empty());
        for (const Look &l : s.looks) {
            Gadget *g = gadget(s.form, l.label);
            ASSERT_NE(nullptr, g) << l.what;
            // Gadget corners are floating point and have to become whole pixels for the RECT.
            RECT r = {fk_clamp_int(g->x_low), fk_clamp_int(g->y_low), fk_clamp_int(g->x_high),
                      fk_clamp_int(g->y_high)};
            // Both colours are checked: a pressed button must show some yellow and no grey, one
            // that is up the reverse. A button that drew no text would fail one of the two.
            EXPECT_EQ(l.pressed, c.count(r, on) > 0) << l.what;
            EXPECT_EQ(!l.pressed, c.count(r, off) > 0) << l.what;
        }
        char name[MAX_PATH + 64];
        // The process id keeps test runs going on at the same time from overwriting each other's
        // pictures.
        std::snprintf(name, sizeof name, "%s\\forms_gui_menu_%s_%lu.png", folder, s.name, GetCurrentProcessId());
        std::string error;
        EXPECT_TRUE(c.write_png(name, &error)) << error;
        if (keep)
            std::printf("picture of the %s: %s\n", s.name, name);
        else
            DeleteFileA(name);
    }
}

} // namespace
