// gadget_ops_test.cpp - the generic gadget operations: creation and label
// rules, geometry, group propagation and the pass-off flag, value and state,
// pass data, sequencing links, groups, reset and the notification call.
#include "ops_support.h"

#include <functional>
#include <set>
#include <math.h>

namespace {

using GadgetOps = OpsTest;

// ---- Creation and labels --------------------------------------------------------

TEST_F(GadgetOps, NewFollowsTheLabelRules)
{
    // The cases run in this order on one form, so what one case makes decides the answer of a
    // later one. The group made with label 7 is what makes the button with label 7 fail, and the
    // text with label 8 does the same to the line. A refused creation leaves its label free: a
    // text is refused label 3, then a button gets it.
    struct Case {
        const char *what;
        int type, label, want;
    } cases[] = {
        {"a text with a button label", PN_TEXT, 3, PN_WRONG_GADGET_TYPE},
        {"a button with a button label", PN_BUTTON, 3, PN_SUCCESS},
        {"a button with label 6", PN_BUTTON, 6, PN_SUCCESS},
        {"a group with label 7", PN_GROUP, 7, PN_SUCCESS},
        {"a button with the group label", PN_BUTTON, 7, PN_LABEL_IN_USE},
        {"a text with label 8", PN_TEXT, 8, PN_SUCCESS},
        {"a field with label 9", PN_FIELD, 9, PN_SUCCESS},
        {"a slider with label 10", PN_SLIDER, 10, PN_WRONG_GADGET_TYPE},
        {"a toggle with label 1", PN_TOGGLE, 1, PN_WRONG_GADGET_TYPE},
        {"a group with label 2", PN_GROUP, 2, PN_WRONG_GADGET_TYPE},
        {"label 0, the root's", PN_TEXT, 0, PN_LABEL_IN_USE},
        {"a label in use", PN_LINE, 8, PN_LABEL_IN_USE},
        {"type 15", 15, 20, PN_WRONG_GADGET_TYPE},
        {"type 16", 16, 21, PN_WRONG_GADGET_TYPE},
        {"type 20", 20, 22, PN_WRONG_GADGET_TYPE},
        {"a negative type", -1, 23, PN_WRONG_GADGET_TYPE},
        {"a negative label", PN_RECT, -5, PN_SUCCESS},
        {"the last type", PN_NATIVE_FIELD, 24, PN_SUCCESS},
        {"a spin", PN_SPIN, 25, PN_SUCCESS},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.want, PNg_new(form, c.type, c.label)) << c.what;
    // The button that was refused label 7 came after the group took it. Reading the type back
    // shows that the failed creation left the gadget in place as it was.
    int type = -1;
    ASSERT_EQ(PN_SUCCESS, PNg_get_type(form, 7, &type));
    EXPECT_EQ(PN_GROUP, type);
    // A gadget that the application makes with a negative label can still
    // be reached (and is freed with the form).
    EXPECT_EQ(PN_SUCCESS, PNg_is_valid(form, -5));
    EXPECT_EQ(PN_INVALID_FORM, PNg_new(nullptr, PN_TEXT, 30));
}

// Traces the form's counter for negative labels. With -1 and -2 taken the next one is -3. Freeing
// -1 brings the counter up to -1, since -1 is above -3. Freeing -2 after that changes nothing,
// because -2 lies below the -1 already reached.
TEST_F(GadgetOps, NegativeLabelsGoBackToTheirCounter)
{
    add(PN_RECT, -1, 0, 0, 1, 1);
    add(PN_RECT, -2, 0, 0, 1, 1);
    EXPECT_EQ(-3, fk_next_negative_label(form));
    ASSERT_EQ(PN_SUCCESS, PNg_delete(form, -1));
    EXPECT_EQ(-1, fk_next_negative_label(form)) << "a freed label above the counter raises it";
    ASSERT_EQ(PN_SUCCESS, PNg_delete(form, -2));
    EXPECT_EQ(-1, fk_next_negative_label(form));
}

TEST_F(GadgetOps, CreationDefaults)
{
    add(PN_TEXT, 11, 0, 0, 1, 1);
    add(PN_DIAL, 12, 0, 0, 1, 1);
    // Starts at a value other than the expected -1, so the first check passes only if the getter
    // wrote its result. The status codes of the getters are not looked at here.
    int v = 0;
    PNg_get_pass_data(form, 11, &v);
    EXPECT_EQ(-1, v);
    PNg_get_erase_color(form, 11, &v);
    EXPECT_EQ(-1, v);
    PNg_get_attr(form, 11, &v);
    EXPECT_EQ(PN_TEXT_GADGET, v);
    float inc = 0;
    PNg_get_increment(form, 12, &inc);
    EXPECT_EQ(1.0f, inc);
    PNg_get_orientation(form, 12, &v);
    EXPECT_EQ(-1, v) << "a dial turns clockwise";
    EXPECT_EQ(nullptr, gadget(11)->window) << "a text draws on its form's window and owns none";
    add(PN_GROUP, 7, 0, 0, 0, 0);
    // A new group has room for 32 members. AddToGroupAndInGroup counts on this number when it
    // expects 64 slots after filling a group past its first block.
    EXPECT_EQ(32, fk_members(gadget(7))->slot_count);
}

TEST_F(GadgetOps, DeletingAGroupDeletesItsMembersAndKeepsTheGroup)
{
    // The order of creation fixes the slots in the root: the group takes slot 0, then the texts
    // 11, 12 and 13 take slots 1 to 3. The check of members[1] at the end of the test depends on
    // this order.
    add(PN_GROUP, 7, 0, 0, 0, 0);
    add(PN_TEXT, 11, 0, 0, 1, 1);
    add(PN_TEXT, 12, 0, 0, 1, 1);
    add(PN_TEXT, 13, 0, 0, 1, 1);
    // Moving 11 and 12 into the group takes them out of the root, so deleting group 7 reaches
    // these two and leaves 13, which still sits in the root.
    put(11, 7);
    put(12, 7);
    ASSERT_EQ(PN_SUCCESS, PNg_delete(form, 7));
    EXPECT_EQ(PN_SUCCESS, PNg_is_valid(form, 7));
    EXPECT_EQ(PN_NO_SUCH_GADGET, PNg_is_valid(form, 11));
    EXPECT_EQ(PN_NO_SUCH_GADGET, PNg_is_valid(form, 12));
    EXPECT_EQ(PN_SUCCESS, PNg_is_valid(form, 13));
    // The next label is 11 again because the deletion freed it, although 13 is still in use.
    // Labels 1 to 6 are free as well, but this call does not offer them.
    int label = 0;
    PNf_get_next_label(form, &label);
    EXPECT_EQ(11, label);
    // Label 0 deletes everything but the root.
    ASSERT_EQ(PN_SUCCESS, PNg_delete(form, 0));
    // Text 13 was outside the group and outlived the first deletion. It goes now because it is a
    // member of the root, while the root itself stays valid.
    EXPECT_EQ(PN_NO_SUCH_GADGET, PNg_is_valid(form, 13));
    EXPECT_EQ(PN_SUCCESS, PNg_is_valid(form, 0));
    // Freed slots are taken again, lowest first (the group keeps slot 0).
    add(PN_TEXT, 14, 0, 0, 1, 1);
    // Group 7 still holds slot 0, so the lowest free slot is 1, where text 11 once sat. Gadget 14
    // has to land there and not behind the old members.
    EXPECT_EQ(gadget(14), fk_members(gadget(0))->members[1]);
    EXPECT_EQ(PN_NO_SUCH_GADGET, PNg_delete(form, 99));
}

TEST_F(GadgetOps, DeletionLeavesNoFormPointerToAGadgetOrItsParts)
{
    add(PN_FIELD, 9, 0, 0, 10, 10);
    // The list is a gadget of its own, hung into the field's extension and not put into a group.
    // Deleting the field therefore has to find it through the extension.
    Gadget *list = fk_gadget_alloc(form, PN_FIELD, -1);
    ASSERT_NE(nullptr, list);
    fk_ext<FieldExt>(gadget(9))->list = list;
    // The focus is put on the list and not on the field, so comparing the form's pointers with the
    // deleted gadget alone would leave this one dangling. The default button covers the plain
    // case, a pointer to the deleted gadget itself.
    form->focus_gadget = list;
    form->current_default_button = gadget(9);
    ASSERT_EQ(PN_SUCCESS, PNg_delete(form, 9));
    EXPECT_EQ(nullptr, form->focus_gadget) << "the field's list went with it";
    EXPECT_EQ(nullptr, form->current_default_button);
}

// ---- Status codes --------------------------------------------------------------

// Every (form, label) export, called with the given form and label.
static std::vector<std::pair<const char *, std::function<int(Form *, int)>>> gadget_ops()
{
    // Output variables for the getters in the table. They are static because the lambdas run after
    // this function has returned, when automatic variables would be gone, and because a lambda
    // without captures can name a static directly. The values are shared by all entries and are
    // not checked.
    static int i, j;
    static double d, e;
    static float fl;
    // The text getters take no buffer size, so this array has to be large enough for whatever text
    // a gadget holds when an entry is run.
    static char text[64];
    static void *p;
    static PN_NotifyRoutine nr;
    static PN_StandardVariables sv;
    // The first string of an entry is also its key: TypeRestrictedExportsRefuseOtherTypes picks
    // entries by name. An entry that is renamed here but not in that set is silently skipped
    // there, so keep the two in step.
    return {
        {"delete", [](Form *f, int l) { return PNg_delete(f, l); }},
        {"get_type", [](Form *f, int l) { return PNg_get_type(f, l, &i); }},
        {"get_attr", [](Form *f, int l) { return PNg_get_attr(f, l, &i); }},
        {"set_attr", [](Form *f, int l) { return PNg_set_attr(f, l, 0); }},
        {"get_user_pointer", [](Form *f, int l) { return PNg_get_user_pointer(f, l, &p); }},
        {"set_user_pointer", [](Form *f, int l) { return PNg_set_user_pointer(f, l, &i); }},
        {"get_location", [](Form *f, int l) { return PNg_get_location(f, l, &i, &j); }},
        {"get_dlocation", [](Form *f, int l) { return PNg_get_dlocation(f, l, &d, &e); }},
        {"set_location", [](Form *f, int l) { return PNg_set_location(f, l, 5, 5); }},
        {"get_size", [](Form *f, int l) { return PNg_get_size(f, l, &i, &j); }},
        {"get_dsize", [](Form *f, int l) { return PNg_get_dsize(f, l, &d, &e); }},
        {"set_size", [](Form *f, int l) { return PNg_set_size(f, l, 5, 5); }},
        {"adjust_size", [](Form *f, int l) { return PNg_adjust_size(f, l, 1, 1); }},
        {"get_value", [](Form *f, int l) { return PNg_get_value(f, l, &d); }},
        {"set_value", [](Form *f, int l) { return PNg_set_value(f, l, 1); }},
        {"get_state", [](Form *f, int l) { return PNg_get_state(f, l, &i); }},
        {"set_state", [](Form *f, int l) { return PNg_set_state(f, l, 1); }},
        {"set_state_on", [](Form *f, int l) { return PNg_set_state_on(f, l); }},
        {"set_state_off", [](Form *f, int l) { return PNg_set_state_off(f, l); }},
        {"get_default_value", [](Form *f, int l) { return PNg_get_default_value(f, l, &d); }},
        {"set_default_value", [](Form *f, int l) { return PNg_set_default_value(f, l, 1); }},
        {"reset", [](Form *f, int l) { return PNg_reset(f, l); }},
        {"get_text", [](Form *f, int l) { return PNg_get_text(f, l, text); }},
        {"get_off_text", [](Form *f, int l) { return PNg_get_off_text(f, l, text); }},
        {"get_text_length", [](Form *f, int l) { return PNg_get_text_length(f, l, &i); }},
        {"get_off_text_length", [](Form *f, int l) { return PNg_get_off_text_length(f, l, &i); }},
        {"set_text", [](Form *f, int l) { return PNg_set_text(f, l, "t"); }},
        {"set_off_text", [](Form *f, int l) { return PNg_set_off_text(f, l, "t"); }},
        {"get_on_text", [](Form *f, int l) { return PNg_get_on_text(f, l, text); }},
        {"get_on_text_length", [](Form *f, int l) { return PNg_get_on_text_length(f, l, &i); }},
        {"set_on_text", [](Form *f, int l) { return PNg_set_on_text(f, l, "t"); }},
        {"get_off_color", [](Form *f, int l) { return PNg_get_off_color(f, l, &i); }},
        {"set_off_color", [](Form *f, int l) { return PNg_set_off_color(f, l, 1); }},
        {"get_on_color", [](Form *f, int l) { return PNg_get_on_color(f, l, &i); }},
        {"set_on_color", [](Form *f, int l) { return PNg_set_on_color(f, l, 1); }},
        {"get_color", [](Form *f, int l) { return PNg_get_color(f, l, &i); }},
        {"set_color", [](Form *f, int l) { return PNg_set_color(f, l, 1); }},
        {"get_off_color2", [](Form *f, int l) { return PNg_get_off_color2(f, l, &i); }},
        {"get_on_color2", [](Form *f, int l) { return PNg_get_on_color2(f, l, &i); }},
        {"get_erase_color", [](Form *f, int l) { return PNg_get_erase_color(f, l, &i); }},
        {"set_erase_color", [](Form *f, int l) { return PNg_set_erase_color(f, l, 1); }},
        {"get_text_style", [](Form *f, int l) { return PNg_get_text_style(f, l, &i); }},
        {"set_text_style", [](Form *f, int l) { return PNg_set_text_style(f, l, 1); }},
        {"get_line_depth", [](Form *f, int l) { return PNg_get_line_depth(f, l, &i); }},
        {"set_line_depth", [](Form *f, int l) { return PNg_set_line_depth(f, l, 1); }},
        {"get_justification", [](Form *f, int l) { return PNg_get_justification(f, l, &i); }},
        {"set_justification", [](Form *f, int l) { return PNg_set_justification(f, l, 1); }},
        {"get_line_weight", [](Form *f, int l) { return PNg_get_line_weight(f, l, &i); }},
        {"set_line_weight", [](Form *f, int l) { return PNg_set_line_weight(f, l, 1); }},
        {"get_line_style", [](Form *f, int l) { return PNg_get_line_style(f, l, &i); }},
        {"set_line_style", [](Form *f, int l) { return PNg_set_line_style(f, l, 1); }},
        {"rect_get_style", [](Form *f, int l) { return PNrect_get_style(f, l, &i); }},
        {"rect_set_style", [](Form *f, int l) { return PNrect_set_style(f, l, 1); }},
        {"get_orientation", [](Form *f, int l) { return PNg_get_orientation(f, l, &i); }},
        {"set_orientation", [](Form *f, int l) { return PNg_set_orientation(f, l, 1); }},
        {"get_minor_increments", [](Form *f, int l) { return PNg_get_minor_increments(f, l, &i); }},
        {"set_minor_increments", [](Form *f, int l) { return PNg_set_minor_increments(f, l, 1); }},
        {"get_increment", [](Form *f, int l) { return PNg_get_increment(f, l, &fl); }},
        {"set_increment", [](Form *f, int l) { return PNg_set_increment(f, l, 1); }},
        {"get_value_format", [](Form *f, int l) { return PNg_get_value_format(f, l, &i, &j); }},
        {"set_value_format", [](Form *f, int l) { return PNg_set_value_format(f, l, 5, 1); }},
        {"get_display", [](Form *f, int l) { return PNg_get_display(f, l, &i); }},
        {"set_display", [](Form *f, int l) { return PNg_set_display(f, l, 1); }},
        {"get_continuous_routine", [](Form *f, int l) { return PNg_get_continuous_routine(f, l, &nr); }},
        {"set_continuous_routine", [](Form *f, int l) { return PNg_set_continuous_routine(f, l, nullptr); }},
        {"get_low_value", [](Form *f, int l) { return PNg_get_low_value(f, l, &d); }},
        {"set_low_value", [](Form *f, int l) { return PNg_set_low_value(f, l, 1); }},
        {"get_high_value", [](Form *f, int l) { return PNg_get_high_value(f, l, &d); }},
        {"set_high_value", [](Form *f, int l) { return PNg_set_high_value(f, l, 1); }},
        {"get_next_in_seq", [](Form *f, int l) { return PNg_get_next_in_seq(f, l, &i); }},
        {"set_next_in_seq", [](Form *f, int l) { return PNg_set_next_in_seq(f, l, 0); }},
        {"get_next_in_tab_group", [](Form *f, int l) { return PNg_get_next_in_tab_group(f, l, &i); }},
        {"set_next_in_tab_group", [](Form *f, int l) { return PNg_set_next_in_tab_group(f, l, 0); }},
        {"get_pass_data", [](Form *f, int l) { return PNg_get_pass_data(f, l, &i); }},
        {"set_pass_data", [](Form *f, int l) { return PNg_set_pass_data(f, l, 1); }},
        {"get_group_label", [](Form *f, int l) { return PNg_get_group_label(f, l, &i); }},
        {"add_to_group", [](Form *f, int l) { return PNg_add_to_group(f, l, 0); }},
        {"get_notify", [](Form *f, int l) { return PNg_get_notify(f, l, &i); }},
        {"set_notify_on", [](Form *f, int l) { return PNg_set_notify_on(f, l); }},
        {"set_notify_off", [](Form *f, int l) { return PNg_set_notify_off(f, l); }},
        {"set_standard_variables", [](Form *f, int l) { return PNg_set_standard_variables(f, l, &sv); }},
        {"activate", [](Form *f, int l) { return PNg_activate(f, l); }},
        {"display", [](Form *f, int l) { return PNg_display(f, l); }},
        {"erase", [](Form *f, int l) { return PNg_erase(f, l); }},
        {"hilite", [](Form *f, int l) { return PNg_hilite(f, l); }},
        {"unhilite", [](Form *f, int l) { return PNg_unhilite(f, l); }},
        {"enable", [](Form *f, int l) { return PNg_enable(f, l); }},
        {"disable", [](Form *f, int l) { return PNg_disable(f, l); }},
        {"call_notification_routine", [](Form *f, int l) { return PNg_call_notification_routine(f, l); }},
        {"start_seq", [](Form *f, int l) { return PNg_start_seq(f, l); }},
    };
}

// Runs the whole table against four bad pairs: a deleted form, a null form, and two labels that no
// gadget has. The arguments inside the entries are harmless ones, so the status can come from
// nothing but the form or the label.
TEST_F(GadgetOps, EveryExportChecksTheFormThenTheLabel)
{
    // Gives the form one real gadget, which the last check of the test uses to see that the
    // failing calls, delete among them, left it alone.
    add(PN_TEXT, 11, 0, 0, 1, 1);
    // Every form made after the deletion has a gadget 11 too.
    std::vector<Form *> successors;
    // The pointer belongs to a form that no longer exists. As the later forms have a gadget 11
    // too, an export that took the old pointer for one of them would find its label and return
    // something other than PN_INVALID_FORM.
    Form *gone = stale_form(&successors);
    for (const auto &op : gadget_ops()) {
        EXPECT_EQ(PN_INVALID_FORM, op.second(gone, 11)) << op.first;
        EXPECT_EQ(PN_INVALID_FORM, op.second(nullptr, 11)) << op.first;
        // The form is good here, so the answer must come from the label. A large positive and a
        // large negative one are tried, because negative labels are legal and must be looked up as
        // well.
        EXPECT_EQ(PN_NO_SUCH_GADGET, op.second(form, 4711)) << op.first;
        EXPECT_EQ(PN_NO_SUCH_GADGET, op.second(form, -4711)) << op.first;
    }
    EXPECT_EQ(PN_SUCCESS, PNg_is_valid(form, 11)) << "nothing above touched the gadget";
}

// Labels 11 and 1 both exist, so the form and label checks pass and the refusal has to come from
// the gadget's type. A text and a button are used because neither supports any export named in the
// set.
TEST_F(GadgetOps, TypeRestrictedExportsRefuseOtherTypes)
{
    add(PN_TEXT, 11, 0, 0, 1, 1);
    add(PN_BUTTON, 1, 0, 0, 1, 1);
    // These names must match the strings in gadget_ops() letter for letter. A name without an
    // entry there tests nothing and gives no failure.
    const std::set<std::string> for_text = {"get_on_text", "get_on_text_length", "set_on_text", "get_line_weight",
                                            "set_line_weight", "get_line_style", "set_line_style", "rect_get_style",
                                            "rect_set_style", "get_orientation", "set_orientation",
                                            "get_minor_increments", "set_minor_increments", "get_increment",
                                            "set_increment", "get_value_format", "set_value_format", "get_display",
                                            "set_display", "get_continuous_routine", "set_continuous_routine",
                                            "get_low_value", "set_low_value", "get_high_value", "set_high_value"};
    for (const auto &op : gadget_ops()) {
        // Skipping the rest is needed and not just quicker: the table starts with delete, which
        // would succeed on these real gadgets and leave the following calls without a target.
        if (!for_text.count(op.first))
            continue;
        EXPECT_EQ(PN_WRONG_GADGET_TYPE, op.second(form, 11)) << op.first << " on a text";
        EXPECT_EQ(PN_WRONG_GADGET_TYPE, op.second(form, 1)) << op.first << " on a button";
    }
    // The types below need cases of their own, because the export refuses one type while it works
    // on others: a native field cannot be sized, and a line has a line style but no rectangle
    // style.
    add(PN_NATIVE_FIELD, 12, 0, 0, 1, 1);
    EXPECT_EQ(PN_WRONG_GADGET_TYPE, PNg_set_size(form, 12, 10, 10));
    add(PN_LINE, 13, 0, 0, 1, 1);
    int style;
    EXPECT_EQ(PN_WRONG_GADGET_TYPE, PNrect_get_style(form, 13, &style)) << "a line is no rectangle";
    EXPECT_EQ(PN_SUCCESS, PNg_get_line_style(form, 13, &style));
}

// ---- Geometry -----------------------------------------------------------------

TEST_F(GadgetOps, LocationSizeAndScaling)
{
    // The fractions are chosen so that truncation shows. The position 10.75, 20.25 reads as 10,
    // 20. The size is the truncated distance plus one: 59.75 - 10.75 = 49 gives a width of 50, and
    // 39.25 - 20.25 = 19 gives a height of 20.
    add(PN_BUTTON, 1, 10.75, 20.25, 59.75, 39.25);
    int x, y, w, h;
    double dx, dy;
    PNg_get_location(form, 1, &x, &y);
    EXPECT_EQ(10, x);
    EXPECT_EQ(20, y);
    PNg_get_size(form, 1, &w, &h);
    EXPECT_EQ(50, w);
    EXPECT_EQ(20, h);
    // The move is by whole pixels; the fractions stay.
    ASSERT_EQ(PN_SUCCESS, PNg_set_location(form, 1, 30, 30));
    // The distance is truncated, not the target: 30 - 10.75 = 19.25 moves the gadget by 19 to
    // 29.75, and 30 - 20.25 = 9.75 moves it by 9 to 29.25. The upper corner goes along, 59.75 + 19
    // = 78.75, so the width is unchanged.
    PNg_get_dlocation(form, 1, &dx, &dy);
    EXPECT_DOUBLE_EQ(29.75, dx);
    EXPECT_DOUBLE_EQ(29.25, dy);
    EXPECT_DOUBLE_EQ(78.75, gadget(1)->x_high);
    ASSERT_EQ(PN_SUCCESS, PNg_set_size(form, 1, 100, 10));
    // Reads the size back as doubles, where the values come out exactly as they were set.
    PNg_get_dsize(form, 1, &dx, &dy);
    EXPECT_DOUBLE_EQ(100.0, dx);
    EXPECT_DOUBLE_EQ(10.0, dy);

    // A gadget is given by its two corners and scaled by fx and fy. Both corners are multiplied,
    // so a gadget moves as well as grows. Afterwards a width or height of 0.5 or less is replaced
    // by 1, measured from the low corner: 10 and 11 times 0.5 give 5 and 5.5, and the high side
    // becomes 6. At 0.6 the corners 6 and 6.6 stay. A line is exempt and keeps its 0.1.
    struct Case {
        const char *what;
        int type;
        double xl, yl, xh, yh, fx, fy;
        double want_xl, want_yl, want_xh, want_yh;
    } cases[] = {
        {"plain doubling", PN_RECT, 10, 10, 20, 30, 2, 2, 20, 20, 40, 60},
        {"a width of 0.5 becomes 1", PN_RECT, 10, 10, 11, 30, 0.5, 1, 5, 10, 6, 30},
        {"a width just above 0.5 stays", PN_RECT, 10, 10, 11, 30, 0.6, 1, 6, 10, 6.6, 30},
        {"a height that vanishes becomes 1", PN_RECT, 10, 10, 30, 11, 1, 0.1, 10, 1, 30, 2},
        {"a line may become a point", PN_LINE, 10, 10, 11, 11, 0.1, 0.1, 1, 1, 1.1, 1.1},
    };
    // Each case gets a label of its own because all the gadgets stay in the same form.
    int label = 100;
    for (const Case &c : cases) {
        add(c.type, label, c.xl, c.yl, c.xh, c.yh);
        ASSERT_EQ(PN_SUCCESS, PNg_adjust_size(form, label, c.fx, c.fy)) << c.what;
        Gadget *g = gadget(label);
        EXPECT_DOUBLE_EQ(c.want_xl, g->x_low) << c.what;
        EXPECT_DOUBLE_EQ(c.want_yl, g->y_low) << c.what;
        EXPECT_DOUBLE_EQ(c.want_xh, g->x_high) << c.what;
        EXPECT_DOUBLE_EQ(c.want_yh, g->y_high) << c.what;
        label++;
    }
}

// Positions are cut toward zero, and a size is the cut distance between the corners plus one.
// Cutting the corners first would give another answer: 59.4 - 10.99 = 48.41 makes a width of 49,
// whereas 59 - 10 + 1 would be 50.
TEST_F(GadgetOps, WholePixelGettersTruncate)
{
    struct Case {
        const char *what;
        // For the negative case, -2.5 reads as -2 and -0.5 as 0, where rounding down would give -3
        // and -1. The sizes do not depend on the sign: 7.5 + 2.5 = 10 and 9.5 + 0.5 = 10, each
        // plus one.
        double xl, yl, xh, yh;
        int x, y, w, h;
    } cases[] = {
        {"halves", 10.5, 20.5, 59.5, 39.5, 10, 20, 50, 20},
        {"just below whole pixels", 10.99, 20.99, 59.4, 39.6, 10, 20, 49, 19},
        {"negative halves go toward zero", -2.5, -0.5, 7.5, 9.5, -2, 0, 11, 11},
    };
    int label = 100;
    for (const Case &c : cases) {
        add(PN_TEXT, label, c.xl, c.yl, c.xh, c.yh);
        int x, y, w, h;
        PNg_get_location(form, label, &x, &y);
        PNg_get_size(form, label, &w, &h);
        EXPECT_EQ(c.x, x) << c.what;
        EXPECT_EQ(c.y, y) << c.what;
        EXPECT_EQ(c.w, w) << c.what;
        EXPECT_EQ(c.h, h) << c.what;
        label++;
    }
}

// A group has no geometry of its own here: its corners are created as zeros and its place is
// worked out from the members. Text 21 sits two levels down, in group 20 inside group 7, so each
// check on it also shows that nested groups are followed.
TEST_F(GadgetOps, GroupGeometryIsTheBoxOfItsMembers)
{
    add(PN_GROUP, 7, 0, 0, 0, 0);
    add(PN_GROUP, 20, 0, 0, 0, 0);
    add(PN_TEXT, 21, 40.9, 50, 60, 70.8);
    add(PN_TEXT, 22, 10, 30.5, 20, 40);
    add(PN_GROUP, 23, 0, 0, 0, 0);   // empty: left out of the box
    put(21, 20);
    put(20, 7);
    put(22, 7);
    put(23, 7);
    // The box runs from 10, 30.5 (text 22) to 60, 70.8 (text 21). The position is cut to 10, 30.
    // The width is 50 + 1 = 51 and the height is 40.3 cut to 40, plus 1. Had the empty group 23
    // counted with its 0, 0, the box would start at 0, 0.
    int x, y, w, h;
    PNg_get_location(form, 7, &x, &y);
    PNg_get_size(form, 7, &w, &h);
    EXPECT_EQ(10, x);
    EXPECT_EQ(30, y);
    EXPECT_EQ(51, w);
    EXPECT_EQ(41, h);
    PNg_get_location(form, 23, &x, &y);
    EXPECT_EQ(0, x) << "an empty group lies at 0, 0";
    // Moving the group moves every member by the same whole pixels.
    ASSERT_EQ(PN_SUCCESS, PNg_set_location(form, 7, 15, 20));
    // The move is worked out once for the whole box: 15 - 10 = 5 across, and 20 - 30.5 = -10.5 cut
    // to -10 down. So 40.9 becomes 45.9, 50 becomes 40 and 30.5 becomes 20.5, and the members keep
    // their places relative to each other.
    EXPECT_DOUBLE_EQ(45.9, gadget(21)->x_low);
    EXPECT_DOUBLE_EQ(40.0, gadget(21)->y_low);
    EXPECT_DOUBLE_EQ(15.0, gadget(22)->x_low);
    EXPECT_DOUBLE_EQ(20.5, gadget(22)->y_low);
    // Sizing a group gives every member that size.
    ASSERT_EQ(PN_SUCCESS, PNg_set_size(form, 7, 5, 6));
    double dw = 0, dh = 0;
    PNg_get_dsize(form, 21, &dw, &dh);
    EXPECT_DOUBLE_EQ(5.0, dw);
    EXPECT_DOUBLE_EQ(6.0, dh);
    // With pass-off, the members stay where they are; scaling still reaches them.
    fk_members(gadget(7))->pass_off = 1;
    // The call still reports success when pass-off holds it back, so a caller cannot tell from the
    // status whether members moved.
    ASSERT_EQ(PN_SUCCESS, PNg_set_location(form, 7, 100, 100));
    EXPECT_DOUBLE_EQ(15.0, gadget(22)->x_low);
    ASSERT_EQ(PN_SUCCESS, PNg_adjust_size(form, 7, 2, 2));
    // Text 22 had its left edge at 15 after the first move and was not touched by the second, so
    // doubling gives 30.
    EXPECT_DOUBLE_EQ(30.0, gadget(22)->x_low);
}

// ---- Group propagation ------------------------------------------------------------

TEST_F(GadgetOps, GroupOperationsReachMembersUnlessPassedOff)
{
    struct Case {
        const char *what;
        // The lambdas read the fixture's form when they are called, not when the table is built.
        // This matters because the loop below puts a new form there for each case.
        std::function<int(int)> apply;          // on a label
        // Has to be false for a gadget fresh from creation. A test value equal to a default would
        // make the rectangle outside the group look changed, so pick one that differs when adding
        // a case. For set_state the argument 7 is stored as 1.0. A text has no line weight, so
        // that case counts it as changed and lets the line member decide.
        std::function<bool(Gadget *)> changed;  // on a member
    } cases[] = {
        {"set_attr", [&](int l) { return PNg_set_attr(form, l, 0x200); },
         [](Gadget *g) { return g->attributes == 0x200; }},
        {"set_user_pointer", [&](int l) { return PNg_set_user_pointer(form, l, (void *)0x1234); },
         [](Gadget *g) { return g->user_pointer == 0x1234; }},
        {"set_off_color", [&](int l) { return PNg_set_off_color(form, l, 9); },
         [](Gadget *g) { return g->off_colour == 9; }},
        {"set_on_color", [&](int l) { return PNg_set_on_color(form, l, 9); },
         [](Gadget *g) { return g->on_colour == 9; }},
        {"set_color", [&](int l) { return PNg_set_color(form, l, 8); },
         [](Gadget *g) { return g->off_colour == 8; }},
        {"set_erase_color", [&](int l) { return PNg_set_erase_color(form, l, 3); },
         [](Gadget *g) { return g->erase_colour == 3; }},
        {"set_text_style", [&](int l) { return PNg_set_text_style(form, l, 5); },
         [](Gadget *g) { return g->text_style == 5; }},
        {"set_justification", [&](int l) { return PNg_set_justification(form, l, 1); },
         [](Gadget *g) { return g->justification == 1; }},
        {"set_value", [&](int l) { return PNg_set_value(form, l, 3.5); },
         [](Gadget *g) { return g->value == 3.5; }},
        {"set_state", [&](int l) { return PNg_set_state(form, l, 7); }, [](Gadget *g) { return g->value == 1.0; }},
        {"set_default_value", [&](int l) { return PNg_set_default_value(form, l, 2); },
         [](Gadget *g) { return g->default_value == 2.0; }},
        {"hilite", [&](int l) { return PNg_hilite(form, l); },
         [](Gadget *g) { return (g->attributes & PN_HILITED) != 0; }},
        {"disable", [&](int l) { return PNg_disable(form, l); },
         [](Gadget *g) { return (g->attributes & PN_NOT_ENABLED) != 0; }},
        {"erase", [&](int l) { return PNg_erase(form, l); },
         [](Gadget *g) { return (g->attributes & PN_NOT_DISPLAYED) != 0; }},
        {"set_notify_off", [&](int l) { return PNg_set_notify_off(form, l); },
         [](Gadget *g) { return (g->attributes & PN_NO_NOTIFY) != 0; }},
        {"set_line_weight", [&](int l) { return PNg_set_line_weight(form, l, 4); },
         [](Gadget *g) { return g->type == PN_TEXT || fk_ext<LineExt>(g)->line_weight == 4; }},
    };
    for (int pass_off = 0; pass_off <= 1; pass_off++) {
        for (const Case &c : cases) {
            // A new form for each case keeps the attributes and colours set by one operation from
            // being seen by the check of the next.
            form = new_form(10);
            add(PN_GROUP, 7, 0, 0, 0, 0);
            add(PN_LINE, 11, 0, 0, 5, 5);
            add(PN_TEXT, 12, 0, 0, 5, 5);
            add(PN_RECT, 13, 0, 0, 5, 5);
            put(11, 7);
            put(12, 7);
            fk_members(gadget(7))->pass_off = (uint8_t)pass_off;
            // Success is expected in both rounds: an operation on a group with pass-off is not an
            // error, it just does not reach the members.
            ASSERT_EQ(PN_SUCCESS, c.apply(7)) << c.what;
            // Without pass-off both members must have changed. With it, the two must not both look
            // changed, which for the line weight comes down to the line.
            EXPECT_EQ(!pass_off, c.changed(gadget(11)) && c.changed(gadget(12)))
                << c.what << (pass_off ? " with pass-off" : "");
            EXPECT_FALSE(c.changed(gadget(13))) << c.what << " outside the group";
            ASSERT_EQ(PN_SUCCESS, PNf_delete(form));
        }
    }
}

// Follows attributes down from the root. Text 11 is reached through group 7, but neither the root
// nor group 7 takes the attributes itself. The notify calls differ from set_attr in this, as they
// leave a mark on the group too.
TEST_F(GadgetOps, AttributesOnLabelZeroSetEveryGadgetButTheRoot)
{
    add(PN_GROUP, 7, 0, 0, 0, 0);
    add(PN_TEXT, 11, 0, 0, 1, 1);
    add(PN_BUTTON, 1, 0, 0, 1, 1);
    put(11, 7);
    ASSERT_EQ(PN_SUCCESS, PNg_set_attr(form, 0, PN_NO_NOTIFY));
    EXPECT_EQ((uint32_t)PN_NO_NOTIFY, gadget(11)->attributes);
    EXPECT_EQ((uint32_t)PN_NO_NOTIFY, gadget(1)->attributes);
    EXPECT_EQ(0u, gadget(0)->attributes);
    EXPECT_EQ(0u, gadget(7)->attributes);
    // Notify on/off marks the group itself too.
    ASSERT_EQ(PN_SUCCESS, PNg_set_notify_on(form, 7));
    int n = -1;
    PNg_get_notify(form, 11, &n);
    EXPECT_EQ(1, n);
    // Button 1 is outside group 7, so it still carries the PN_NO_NOTIFY from the call on the root.
    // Only then does this show that switching on was limited to the group.
    PNg_get_notify(form, 1, &n);
    EXPECT_EQ(0, n);
    ASSERT_EQ(PN_SUCCESS, PNg_set_notify_off(form, 7));
    EXPECT_TRUE(gadget(7)->attributes & PN_NO_NOTIFY);
    // With the root's pass-off flag nothing changes.
    fk_members(gadget(0))->pass_off = 1;
    ASSERT_EQ(PN_SUCCESS, PNg_set_attr(form, 0, 0));
    EXPECT_EQ((uint32_t)PN_NO_NOTIFY, gadget(1)->attributes);
}

// ---- Value and state -----------------------------------------------------------

TEST_F(GadgetOps, StateAndSingleSelect)
{
    add(PN_GROUP, 7, 0, 0, 0, 0);
    add(PN_CHECKLIST, 11, 0, 0, 1, 1);
    add(PN_CHECKLIST, 12, 0, 0, 1, 1);
    add(PN_CHECKLIST, 13, 0, 0, 1, 1);
    put(11, 7);
    put(12, 7);
    put(13, 7);
    // The flag is set directly in the member table after the three checklists have joined. At that
    // point they are all off, so there is no conflict to settle.
    fk_members(gadget(7))->single_select = 1;
    ASSERT_EQ(PN_SUCCESS, PNg_set_state(form, 11, 5));
    // A state is stored as 0 or 1, so the 5 becomes 1.0. PNg_set_value below behaves differently
    // and keeps 2.75 in full, which PNg_get_state then cuts to 2.
    EXPECT_EQ(1.0, gadget(11)->value);
    ASSERT_EQ(PN_SUCCESS, PNg_set_state_on(form, 12));
    EXPECT_EQ(0.0, gadget(11)->value) << "single-select turns the other off";
    EXPECT_EQ(1.0, gadget(12)->value);
    // Switching off the member that is on leaves the group with none on. Single-select limits the
    // group to one choice but does not demand one.
    ASSERT_EQ(PN_SUCCESS, PNg_set_state_off(form, 12));
    EXPECT_EQ(0.0, gadget(12)->value);
    // set_value on a checklist is a set state with the value itself.
    ASSERT_EQ(PN_SUCCESS, PNg_set_value(form, 13, 2.75));
    int st = 0;
    PNg_get_state(form, 13, &st);
    EXPECT_EQ(2, st);
    double v = 0;
    PNg_get_value(form, 13, &v);
    EXPECT_EQ(2.75, v);
    // A member that is on, moved into a single-select group, turns the others off.
    add(PN_CHECKLIST, 14, 0, 0, 1, 1);
    // Writing the fields directly goes round the single-select rule, so 13 is on inside the group
    // and 14 is on outside it when the two meet. The newcomer wins: 14 stays on and 13 is turned
    // off.
    gadget(13)->value = 1.0;
    gadget(14)->value = 1.0;
    put(14, 7);
    EXPECT_EQ(0.0, gadget(13)->value);
    EXPECT_EQ(1.0, gadget(14)->value);
}

// The limits sit in a different extension for each type, and the same export has to find the right
// place for a slider, dial, field or gauge. The test therefore reads some results through the
// getters and others straight from the extension.
TEST_F(GadgetOps, LowHighIncrementAndFormat)
{
    add(PN_SLIDER, 11, 0, 0, 1, 1);
    add(PN_DIAL, 12, 0, 0, 1, 1);
    add(PN_FIELD, 13, 0, 0, 1, 1);
    add(PN_GAUGE, 14, 0, 0, 1, 1);
    ASSERT_EQ(PN_SUCCESS, PNg_set_high_value(form, 11, 100));
    // Set directly, after the range was widened to 100, so that the next call has a value above
    // its new limit to bring down.
    gadget(11)->value = 80;
    ASSERT_EQ(PN_SUCCESS, PNg_set_high_value(form, 11, 50));
    EXPECT_EQ(50.0, gadget(11)->value) << "a lower high value lowers the value";
    // The new low value of 60 lies above the high value of 50 set just before. The call still
    // succeeds and the value moves up to 60, so the limit set last decides.
    ASSERT_EQ(PN_SUCCESS, PNg_set_low_value(form, 11, 60));
    EXPECT_EQ(60.0, gadget(11)->value) << "a higher low value raises it";
    double v = 0;
    ASSERT_EQ(PN_SUCCESS, PNg_set_high_value(form, 12, 3.0));
    // The range is also kept as a share of a full turn, which is 2 * pi. For 3.0 that is about
    // 0.477.
    EXPECT_DOUBLE_EQ(3.0 / 6.283185307179586, fk_ext<DialExt>(gadget(12))->range_fraction);
    PNg_get_high_value(form, 12, &v);
    EXPECT_DOUBLE_EQ(3.0, v);
    // The dial's high value is its range, kept beside the fraction as the
    // reader and the range setter keep it; a value above it comes down.
    gadget(12)->value = 2.5;
    ASSERT_EQ(PN_SUCCESS, PNg_set_high_value(form, 12, 2.0));
    EXPECT_DOUBLE_EQ(2.0, fk_ext<DialExt>(gadget(12))->v.high_value);
    EXPECT_DOUBLE_EQ(2.0, gadget(12)->value);
    ASSERT_EQ(PN_SUCCESS, PNg_set_low_value(form, 13, -4));
    ASSERT_EQ(PN_SUCCESS, PNg_set_high_value(form, 13, 4));
    PNg_get_low_value(form, 13, &v);
    EXPECT_EQ(-4.0, v);
    EXPECT_EQ(4.0, fk_ext<FieldExt>(gadget(13))->high_value);

    // A step of 0 would not move anything and is replaced by 1, and a negative step loses its
    // sign. The expected numbers can be held exactly in a float, so they can be compared without a
    // tolerance.
    struct Inc {
        double set;
        float want;
    } incs[] = {{0, 1.0f}, {-2.5, 2.5f}, {0.25, 0.25f}};
    for (const Inc &c : incs) {
        ASSERT_EQ(PN_SUCCESS, PNg_set_increment(form, 11, c.set));
        float got = 0;
        PNg_get_increment(form, 11, &got);
        EXPECT_EQ(c.want, got) << c.set;
    }
    // The first number is the width. 15 is accepted, while 16 and -1 are refused, and a refused
    // call must not be mistaken for the one whose 15 and 2 are read back below.
    EXPECT_EQ(PN_INVALID_VALUE, PNg_set_value_format(form, 12, 16, 2));
    EXPECT_EQ(PN_INVALID_VALUE, PNg_set_value_format(form, 12, -1, 2));
    EXPECT_EQ(PN_SUCCESS, PNg_set_value_format(form, 12, 15, 2));
    int w = 0, d = 0;
    PNg_get_value_format(form, 12, &w, &d);
    EXPECT_EQ(15, w);
    EXPECT_EQ(2, d);
    EXPECT_EQ(PN_WRONG_GADGET_TYPE, PNg_set_value_format(form, 14, 5, 2)) << "gauges have no value format";
    // One export, two homes: a gauge keeps the count as a floating-point number in
    // minor_increments, a dial as tick_count. Code that reads the count has to look at the type
    // first.
    ASSERT_EQ(PN_SUCCESS, PNg_set_minor_increments(form, 14, 4));
    EXPECT_EQ(4.0, fk_ext<GaugeExt>(gadget(14))->minor_increments);
    ASSERT_EQ(PN_SUCCESS, PNg_set_minor_increments(form, 12, 6));
    EXPECT_EQ(6, fk_ext<DialExt>(gadget(12))->tick_count);
    ASSERT_EQ(PN_SUCCESS, PNg_set_continuous_routine(form, 14, log_continuous));
    PN_NotifyRoutine r = nullptr;
    PNg_get_continuous_routine(form, 14, &r);
    EXPECT_EQ(log_continuous, r);
}

// ---- Pass data ----------------------------------------------------------------

TEST_F(GadgetOps, PassDataFollowsAChainAndFormatsText)
{
    add(PN_SLIDER, 11, 0, 0, 1, 1);
    add(PN_GAUGE, 12, 0, 0, 1, 1);
    add(PN_TEXT, 13, 0, 0, 1, 1);
    add(PN_TOGGLE, 14, 0, 0, 1, 1);
    // Ranges wide enough for the values, and a slider step (2^-19) that
    // keeps them as they are.
    PNg_set_high_value(form, 11, 100);
    PNg_set_low_value(form, 11, -100);
    PNg_set_increment(form, 11, 1.0 / 524288);
    PNg_set_high_value(form, 12, 100);
    // The width of 7 leaves room for blanks around a short number such as -3.14. The text check
    // further down shows that none of them arrive in the target.
    PNg_set_value_format(form, 11, 7, 2);
    PNg_set_pass_data(form, 11, 12);
    PNg_set_pass_data(form, 12, 13);
    PNg_set_pass_data(form, 13, 14);
    ASSERT_EQ(PN_SUCCESS, PNg_set_value(form, 11, 12.25));
    // 12.25 is a whole multiple of the step 2^-19 and inside both ranges, so it reaches the gauge
    // without rounding or clipping.
    EXPECT_EQ(12.25, gadget(12)->value);
    // The gauge has no value format: its value goes on as "12".
    char text[64];
    PNg_get_text(form, 13, text);
    EXPECT_STREQ("12", text);
    // The toggle gets 12 and not 12.25, because it is fed from the text, where the fraction was
    // already dropped.
    EXPECT_EQ(12.0, gadget(14)->value) << "the text goes on as a number";
    // Straight from the slider, with its format and no trailing blanks.
    PNg_set_pass_data(form, 11, 13);
    ASSERT_EQ(PN_SUCCESS, PNg_set_value(form, 11, -3.14159));
    PNg_get_text(form, 13, text);
    EXPECT_STREQ("-3.14", text);
    int target = 0;
    PNg_get_pass_data(form, 11, &target);
    EXPECT_EQ(13, target);
}

// Each gadget carries a passing_data_on flag while it hands its value on, and a pass that comes
// back to a flagged gadget ends there. Without this a ring of links would never finish.
TEST_F(GadgetOps, PassDataLoopsStop)
{
    add(PN_SLIDER, 11, 0, 0, 1, 1);
    add(PN_SLIDER, 12, 0, 0, 1, 1);
    add(PN_SLIDER, 13, 0, 0, 1, 1);
    for (int l : {11, 12, 13})
        PNg_set_high_value(form, l, 100);
    // 11 -> 12 -> 13 -> 11: each gets the value once.
    PNg_set_pass_data(form, 11, 12);
    PNg_set_pass_data(form, 12, 13);
    PNg_set_pass_data(form, 13, 11);
    // Starts in the middle of the ring: 12 passes to 13, 13 to 11, and 11 back to 12, where it
    // stops.
    ASSERT_EQ(PN_SUCCESS, PNg_set_value(form, 12, 4));
    EXPECT_EQ(4.0, gadget(11)->value);
    EXPECT_EQ(4.0, gadget(13)->value);
    // The flags have to be cleared on the way out. One left set would keep that gadget from
    // passing on any later value.
    for (int l : {11, 12, 13})
        EXPECT_EQ(0, gadget(l)->passing_data_on);
    // A gadget passing to itself, and one passing to the root group, which holds it.
    PNg_set_pass_data(form, 13, 13);
    ASSERT_EQ(PN_SUCCESS, PNg_set_value(form, 13, 5));
    EXPECT_EQ(5.0, gadget(13)->value);
    PNg_set_pass_data(form, 12, 0);
    // Cuts the other links with -1, so the 9 can reach 11 and 13 by no other way than through the
    // root. The root also contains 12, the sender, so this too is a loop that must end.
    PNg_set_pass_data(form, 11, -1);
    PNg_set_pass_data(form, 13, -1);
    ASSERT_EQ(PN_SUCCESS, PNg_set_value(form, 12, 9));
    EXPECT_EQ(9.0, gadget(11)->value);
    EXPECT_EQ(9.0, gadget(13)->value);
}

// A link is kept as a label, with a cached pointer beside it that is filled in by the first pass.
// Deletion has to clear the pointer but leave the label, so that a new gadget with the same label
// is found again.
TEST_F(GadgetOps, PassDataTargetCanBeDeletedAndMadeAgain)
{
    add(PN_SLIDER, 11, 0, 0, 1, 1);
    add(PN_GAUGE, 12, 0, 0, 1, 1);
    PNg_set_high_value(form, 11, 100);
    PNg_set_high_value(form, 12, 100);
    PNg_set_pass_data(form, 11, 12);
    ASSERT_EQ(PN_SUCCESS, PNg_set_value(form, 11, 1));
    EXPECT_EQ(gadget(12), gadget(11)->pass_data_gadget);
    ASSERT_EQ(PN_SUCCESS, PNg_delete(form, 12));
    EXPECT_EQ(nullptr, gadget(11)->pass_data_gadget);
    // The link has no gadget to go to at this point. That is not an error: the value is still set
    // on the slider and the call succeeds.
    ASSERT_EQ(PN_SUCCESS, PNg_set_value(form, 11, 2));
    add(PN_GAUGE, 12, 0, 0, 1, 1);
    // The new gauge does not inherit the range of the deleted one, so it has to be widened again
    // before 3 can arrive unclipped.
    PNg_set_high_value(form, 12, 100);
    ASSERT_EQ(PN_SUCCESS, PNg_set_value(form, 11, 3));
    EXPECT_EQ(3.0, gadget(12)->value);
    // A field's list belongs to no group, but passes data on as well.
    add(PN_FIELD, 9, 0, 0, 10, 10);
    Gadget *list = fk_gadget_alloc(form, PN_FIELD, -1);
    ASSERT_NE(nullptr, list);
    fk_ext<FieldExt>(gadget(9))->list = list;
    // Set directly on the list and passed on by hand, which fills its cached pointer. A cleanup
    // that visits group members alone would miss it, so deletion must also go into the lists that
    // hang on fields.
    list->pass_data = 12;
    fk_pass_data_on(list);
    EXPECT_EQ(gadget(12), list->pass_data_gadget);
    ASSERT_EQ(PN_SUCCESS, PNg_delete(form, 12));
    EXPECT_EQ(nullptr, list->pass_data_gadget) << "no cached pointer to the deleted gadget stays in a list";
}

// ---- Texts ----------------------------------------------------------------------

TEST_F(GadgetOps, TextsAndOnTexts)
{
    add(PN_TEXT, 11, 0, 0, 1, 1);
    add(PN_TOGGLE, 12, 0, 0, 1, 1);
    char text[64];
    int len = 0;
    ASSERT_EQ(PN_SUCCESS, PNg_set_text(form, 11, "Amount"));
    PNg_get_text(form, 11, text);
    EXPECT_STREQ("Amount", text);
    PNg_get_text_length(form, 11, &len);
    // The length getter counts the terminator, so it is the buffer size a caller needs: 6 letters
    // plus 1. The text_length field holds the 6 alone. The same rule gives 3 for "On" below.
    EXPECT_EQ(7, len);
    EXPECT_EQ(6, gadget(11)->text_length);
    ASSERT_EQ(PN_SUCCESS, PNg_set_off_text(form, 11, nullptr));
    PNg_get_off_text(form, 11, text);
    EXPECT_STREQ("", text);
    // Compares the pointers and not the letters: a null text leaves the gadget pointing at the
    // shared fk_empty instead of a string of its own.
    EXPECT_EQ(fk_empty, gadget(11)->text);
    ASSERT_EQ(PN_SUCCESS, PNg_set_on_text(form, 12, "On"));
    // The plain text of a toggle is its off text. Setting it after the on text shows that the two
    // are stored apart, since "On" is still there afterwards.
    ASSERT_EQ(PN_SUCCESS, PNg_set_text(form, 12, "Off"));
    PNg_get_on_text(form, 12, text);
    EXPECT_STREQ("On", text);
    PNg_get_on_text_length(form, 12, &len);
    EXPECT_EQ(3, len);
    PNg_get_text(form, 12, text);
    EXPECT_STREQ("Off", text);
}

// A field has its text in rows, and value and text are both read from the row that active_row
// names. The rows are built by hand here to choose their contents exactly.
TEST_F(GadgetOps, FieldValueIsItsActiveRowAsANumber)
{
    add(PN_FIELD, 9, 0, 0, 1, 1);
    FieldExt *f = fk_ext<FieldExt>(gadget(9));
    const wchar_t *texts[2] = {L"12.75", L"x"};
    f->rows = (FieldRow *)fk_alloc_array(2, sizeof(FieldRow));
    ASSERT_NE(nullptr, f->rows);
    for (int i = 0; i < 2; i++) {
        // Room for 32 characters, terminator included. The wcscpy below does not check this, so a
        // longer test text needs a larger row.
        f->rows[i].text = (wchar_t *)fk_alloc_array(32, sizeof(wchar_t));
        ASSERT_NE(nullptr, f->rows[i].text);
        wcscpy(f->rows[i].text, texts[i]);
    }
    f->row_count = f->row_capacity = 2;
    double v = 0;
    // active_row has not been set, so this relies on a new field starting at row 0, where the text
    // is 12.75.
    ASSERT_EQ(PN_SUCCESS, PNg_get_value(form, 9, &v));
    EXPECT_EQ(12.75, v);
    char text[32];
    PNg_get_text(form, 9, text);
    EXPECT_STREQ("12.75", text);
    f->active_row = 1;
    PNg_get_text(form, 9, text);
    EXPECT_STREQ("x", text);
    // The two rows have the indexes 0 and 1, so 5 is past the end. The getter has to compare the
    // index with row_count before it touches the array.
    f->active_row = 5;
    PNg_get_text(form, 9, text);
    EXPECT_STREQ("", text) << "an active row beyond the rows reads as empty";
}

// ---- Sequencing -----------------------------------------------------------------

TEST_F(GadgetOps, SequenceAndTabGroupLinks)
{
    add(PN_BUTTON, 1, 0, 0, 1, 1);
    add(PN_BUTTON, 2, 0, 0, 1, 1);
    add(PN_TEXT, 11, 0, 0, 1, 1);
    add(PN_TEXT, 12, 0, 0, 1, 1);
    int next = 0;
    EXPECT_EQ(PN_NO_SUCH_GADGET, PNg_set_next_in_seq(form, 11, 99));
    ASSERT_EQ(PN_SUCCESS, PNg_set_next_in_seq(form, 11, 12));
    EXPECT_EQ(11, gadget(12)->prev_in_sequence);
    PNg_get_next_in_seq(form, 11, &next);
    EXPECT_EQ(12, next);
    // The call succeeds for button 2, yet the getter reports -1. Such a link cannot be confirmed
    // through PNg_get_next_in_seq.
    ASSERT_EQ(PN_SUCCESS, PNg_set_next_in_seq(form, 1, 2));
    PNg_get_next_in_seq(form, 1, &next);
    EXPECT_EQ(-1, next) << "labels up to 10 read as none";
    EXPECT_EQ(PN_SUCCESS, PNg_set_next_in_tab_group(form, 11, 99));
    PNg_get_next_in_tab_group(form, 11, &next);
    EXPECT_EQ(-1, next);
    ASSERT_EQ(PN_SUCCESS, PNg_set_next_in_tab_group(form, 11, 12));
    PNg_get_next_in_tab_group(form, 11, &next);
    EXPECT_EQ(12, next);
    EXPECT_EQ(11, gadget(12)->prev_in_tab_group);
}

// ---- Groups --------------------------------------------------------------------

TEST_F(GadgetOps, AddToGroupAndInGroup)
{
    add(PN_GROUP, 7, 0, 0, 0, 0);
    add(PN_GROUP, 20, 0, 0, 0, 0);
    add(PN_TEXT, 11, 0, 0, 1, 1);
    add(PN_BUTTON, 1, 0, 0, 1, 1);
    int g = -1, in = -1;
    PNg_get_group_label(form, 11, &g);
    EXPECT_EQ(0, g);
    EXPECT_EQ(PN_NO_SUCH_GROUP, PNg_get_group_label(form, 0, &g)) << "the root is in no group";
    // Builds the chain that the table below climbs: 11 is in 20, 20 is in 7 and 7 is in the root.
    // Button 1 stays directly in the root.
    put(11, 20);
    put(20, 7);
    PNg_get_group_label(form, 11, &g);
    EXPECT_EQ(20, g);
    // The result is written as 0 even when the status is an error, which the reset to -1 before
    // each call makes visible. Label 55 does not exist and is still answered with success and 0,
    // whereas label 0 counts as no such gadget.
    struct Case {
        const char *what;
        int label, group, want_status, want_in;
    } cases[] = {
        {"in its own group", 11, 20, PN_SUCCESS, 1},
        {"in the group above", 11, 7, PN_SUCCESS, 1},
        {"in the root", 11, 0, PN_SUCCESS, 1},
        {"not in a sibling", 1, 7, PN_SUCCESS, 0},
        {"a label nowhere", 55, 7, PN_SUCCESS, 0},
        {"label 0", 0, 7, PN_NO_SUCH_GADGET, 0},
        {"a button as the group", 11, 1, PN_NO_SUCH_GROUP, 0},
        {"an unknown group", 11, 66, PN_NO_SUCH_GROUP, 0},
    };
    for (const Case &c : cases) {
        in = -1;
        EXPECT_EQ(c.want_status, PNg_in_group(form, c.label, c.group, &in)) << c.what;
        EXPECT_EQ(c.want_in, in) << c.what;
    }
    EXPECT_EQ(PN_NO_SUCH_GROUP, PNg_add_to_group(form, 11, 1));
    EXPECT_EQ(PN_NO_SUCH_GADGET, PNg_add_to_group(form, 99, 7));
    // Group 20 is already inside 7. Putting 7 into 20 would close a circle, and anything that
    // walks down through members or up through groups would go round in it for ever.
    EXPECT_EQ(PN_INVALID_VALUE, PNg_add_to_group(form, 7, 20)) << "a group inside itself";
    EXPECT_EQ(PN_INVALID_VALUE, PNg_add_to_group(form, 7, 7));
    EXPECT_EQ(PN_INVALID_VALUE, PNg_add_to_group(form, 0, 7)) << "the root stays the root";
    EXPECT_EQ(PN_SUCCESS, PNg_add_to_group(form, 11, 20)) << "already there";
    // Moving back to the root empties the old slot.
    put(11, 0);
    // The slot is set to null and the others are not moved up, so code that walks members has to
    // expect gaps.
    EXPECT_EQ(nullptr, fk_members(gadget(20))->members[0]);
    PNg_get_group_label(form, 11, &g);
    EXPECT_EQ(0, g);
    // A full group grows by 32 slots.
    for (int i = 0; i < 40; i++) {
        // 40 texts do not fit into the 32 slots a group starts with, so one more block is added,
        // which makes 64.
        add(PN_TEXT, 100 + i, 0, 0, 1, 1);
        put(100 + i, 20);
    }
    EXPECT_EQ(64, fk_members(gadget(20))->slot_count);
    // 139 is the last text added and came in after the group had grown. Finding it from group 7
    // shows that the larger table is complete and still linked to the group above.
    PNg_in_group(form, 139, 7, &in);
    EXPECT_EQ(1, in);
}

// The test sets no tab links itself: they come from checklists joining a single-select group. With
// 11, 12 and 13 the ring runs 11 to 12 and from 13 back to 11, so a fourth member would have to be
// fitted in between 13 and 11.
TEST_F(GadgetOps, SingleSelectChecklistsGetATabRing)
{
    add(PN_GROUP, 7, 0, 0, 0, 0);
    fk_members(gadget(7))->single_select = 1;
    for (int l = 11; l <= 13; l++) {
        add(PN_CHECKLIST, l, 0, 0, 1, 1);
        put(l, 7);
    }
    int next = 0;
    PNg_get_next_in_tab_group(form, 13, &next);
    EXPECT_EQ(11, next);
    PNg_get_next_in_tab_group(form, 11, &next);
    EXPECT_EQ(12, next);
}

// ---- Standard variables, display state ---------------------------------------------

TEST_F(GadgetOps, StandardVariables)
{
    add(PN_BUTTON, 1, 0, 0, 1, 1);
    ASSERT_EQ(PN_SUCCESS, PN_set_auto_scaling_factors(1.25, 2.0));
    // The braces zero the whole record, so the fields that are not set below have a known value
    // when they are copied into the gadget.
    PN_StandardVariables sv = {};
    sv.value = 1;
    sv.point_size = 9.5f;
    sv.attributes = PN_HILITED;
    sv.next_in_seq = 12;
    sv.text = "OK";
    sv.help_topic = "help";
    sv.font_name = "Arial";
    sv.user_pointer = (void *)0x55;
    sv.off_color = 1, sv.on_color = 2, sv.off_color2 = 3, sv.on_color2 = 4;
    sv.x_low = 10, sv.y_low = 20, sv.x_high = 60, sv.y_high = 40;
    sv.off_symbol_index = 5, sv.on_symbol_index = 6;
    // A leftover from before the call. The check for 0 further down shows that the old backward
    // link does not survive when a record is applied.
    gadget(1)->prev_in_sequence = 33;
    ASSERT_EQ(PN_SUCCESS, PNg_set_standard_variables(form, 1, &sv));
    Gadget *g = gadget(1);
    // This is the plain distance between the corners, 60 - 10 and 40 - 20. It lacks the extra one
    // that PNg_get_size adds to its whole-pixel result.
    EXPECT_EQ(50.0, g->width);
    EXPECT_EQ(20.0, g->height);
    EXPECT_EQ(60.0, g->x_high);
    // The attributes and value of the record also become the defaults, which is what a later reset
    // goes back to.
    EXPECT_EQ((uint32_t)PN_HILITED, g->default_attributes);
    EXPECT_EQ(1.0, g->default_value);
    EXPECT_STREQ("OK", g->text);
    EXPECT_STREQ("help", g->help_topic);
    EXPECT_STREQ("Arial", g->font_name);
    EXPECT_FLOAT_EQ(9.5f, (float)g->point_size);
    EXPECT_EQ(4, g->on_colour2);
    EXPECT_EQ(6, g->on_image.symbol_index);
    EXPECT_EQ(0, g->prev_in_sequence);
    EXPECT_EQ(1.25, g->symbol_x_scale);
    EXPECT_EQ(1.0, g->symbol_y_scale);
    sv.text = nullptr;
    sv.help_topic = nullptr;
    // Applied through label 0, the record reaches button 1 as a member of the root. The two null
    // strings are treated differently: the text is replaced, the help topic is kept.
    ASSERT_EQ(PN_SUCCESS, PNg_set_standard_variables(form, 0, &sv));
    EXPECT_STREQ("", g->text) << "no text means an empty one";
    EXPECT_STREQ("help", g->help_topic) << "no help topic keeps the old one";
    EXPECT_EQ(0.0, gadget(0)->x_high) << "the root only passes the record on";
}

// Display, hilite and enable state are bits in the attributes, and they can be changed before the
// form is on the screen. Whether something is really drawn is kept apart from them in
// displayed_now.
TEST_F(GadgetOps, DisplayStateOfAFormNotDisplayed)
{
    add(PN_BUTTON, 1, 0, 0, 1, 1);
    ASSERT_EQ(PN_SUCCESS, PNg_erase(form, 1));
    EXPECT_TRUE(gadget(1)->attributes & PN_NOT_DISPLAYED);
    ASSERT_EQ(PN_SUCCESS, PNg_display(form, 1));
    EXPECT_FALSE(gadget(1)->attributes & PN_NOT_DISPLAYED);
    EXPECT_EQ(0, gadget(1)->displayed_now) << "nothing is drawn before the form is shown";
    PNg_hilite(form, 1);
    // The second call must not undo the first: hiliting sets the bit and does not flip it.
    PNg_hilite(form, 1);
    EXPECT_EQ((uint32_t)PN_HILITED, gadget(1)->attributes);
    PNg_unhilite(form, 1);
    PNg_disable(form, 1);
    // Compared as a whole number and not by its bit, so this also shows that the hilite bit is
    // gone.
    EXPECT_EQ((uint32_t)PN_NOT_ENABLED, gadget(1)->attributes);
    PNg_enable(form, 1);
    EXPECT_EQ(0u, gadget(1)->attributes);
    EXPECT_EQ(PN_FORM_NOT_DISPLAYED, PNg_start_seq(form, 1));
    EXPECT_EQ(PN_SUCCESS, PNg_activate(form, 0));
}

// ---- Reset -----------------------------------------------------------------------

TEST_F(GadgetOps, ResetReturnsToDefaults)
{
    // Button 5 and toggle 11 get the same starting state below, so that the different outcome can
    // only come from how reset treats them.
    add(PN_BUTTON, 5, 0, 0, 1, 1);
    add(PN_TOGGLE, 11, 0, 0, 1, 1);
    // Members are reset in the order they were made. The gauge goes back to its own default first
    // and then receives the 10 from the slider. Made after the slider, it would be reset after
    // receiving it and lose the 10.
    add(PN_GAUGE, 13, 0, 0, 1, 1);   // reset before the slider that passes to it
    add(PN_SLIDER, 12, 0, 0, 1, 1);
    PNg_set_high_value(form, 13, 100);
    for (int l : {5, 11}) {
        gadget(l)->value = 1;
        gadget(l)->attributes = PN_HILITED;
        gadget(l)->default_attributes = PN_NOT_ENABLED;
    }
    gadget(12)->value = 40;
    gadget(12)->default_value = 10;
    PNg_set_continuous_routine(form, 12, log_continuous);
    PNg_set_pass_data(form, 12, 13);
    ASSERT_EQ(PN_SUCCESS, PNf_reset(form));
    EXPECT_EQ(0.0, gadget(11)->value);
    EXPECT_EQ((uint32_t)PN_NOT_ENABLED, gadget(11)->attributes);
    EXPECT_EQ(1.0, gadget(5)->value) << "label 5 is left alone without save-restore";
    EXPECT_EQ(10.0, gadget(12)->value);
    EXPECT_EQ(10.0, gadget(13)->value) << "reset passes data on";
    // The log entry holds the routine, the form's number, the label and the value. The 40 shows
    // that the continuous routine runs before the slider takes its default of 10.
    EXPECT_EQ(std::vector<Call>({{"continuous", 1, 12, 40}}), g_log.calls) << "called with the value before";
    // With this attribute on the form, label 5 is no longer skipped, and the same button that kept
    // its 1 now goes to 0.
    PNf_set_attr(form, PN_SAVE_RESTORE);
    ASSERT_EQ(PN_SUCCESS, PNg_reset(form, 5));
    EXPECT_EQ(0.0, gadget(5)->value);
}

// The hooks are given the logged call and no form pointer, so a test that lets a hook delete
// something has to leave its form here first. It must be set again whenever the test switches to
// another form.
static Form *g_form;
static void delete_gadget_12(const Call &c)
{
    if (c.label == 12)
        PNg_delete(g_form, 12);
}

// The slider is deleted from inside its own callback while the reset is still walking through the
// root. The reset must not touch the slider again after the callback, and it must still find its
// way to dial 13.
TEST_F(GadgetOps, ContinuousRoutineMayDeleteItsGadgetDuringReset)
{
    g_form = form;
    add(PN_SLIDER, 12, 0, 0, 1, 1);
    add(PN_DIAL, 13, 0, 0, 1, 1);
    // Differs from the default of 0, so the last check can tell whether the walk got as far as the
    // dial.
    gadget(13)->value = 3;
    PNg_set_continuous_routine(form, 12, log_continuous);
    PNg_set_continuous_routine(form, 13, log_continuous);
    g_log.hook = delete_gadget_12;
    ASSERT_EQ(PN_SUCCESS, PNg_reset(form, 0));
    EXPECT_EQ(PN_NO_SUCH_GADGET, PNg_is_valid(form, 12));
    EXPECT_EQ(0.0, gadget(13)->value) << "the rest of the form is still reset";
}

// ---- Notification ------------------------------------------------------------------

TEST_F(GadgetOps, CallNotificationRoutine)
{
    add(PN_GROUP, 7, 0, 0, 0, 0);
    add(PN_SLIDER, 11, 0, 0, 1, 1);
    add(PN_TEXT, 12, 0, 0, 1, 1);
    add(PN_FIELD, 9, 0, 0, 1, 1);
    put(11, 7);
    put(12, 7);
    // Values are cut toward zero for the routines: 3.9 is reported as 3 and -2.5 as -2. A field
    // reports its active row instead, which is why 9 is given row 4.
    gadget(11)->value = 3.9;
    gadget(12)->value = -2.5;
    // This bit does not stop an explicit call: text 12 is still expected in the log. The group
    // itself gets no entry, just its two members.
    gadget(12)->attributes |= PN_NO_NOTIFY;
    fk_ext<FieldExt>(gadget(9))->active_row = 4;
    PN_set_record_notification_routine(log_record);
    // Cleared so that the 2 expected below must have been written by these calls.
    fk_last_notification_type = 0;
    ASSERT_EQ(PN_SUCCESS, PNg_call_notification_routine(form, 7));
    ASSERT_EQ(PN_SUCCESS, PNg_call_notification_routine(form, 9));
    EXPECT_EQ(std::vector<Call>({{"record", 1, 11, 3},
                                 {"notify", 1, 11, 3},
                                 {"record", 1, 12, -2},
                                 {"notify", 1, 12, -2},
                                 {"record", 1, 9, 4},
                                 {"notify", 1, 9, 4}}),
              g_log.calls);
    EXPECT_EQ(2, fk_last_notification_type);
    // Without a notification routine nothing is called.
    g_log.calls.clear();
    // The record routine is still set at this point. The empty log shows that it is not called
    // either when the form has no notification routine.
    PNf_set_notification_routine(form, nullptr);
    ASSERT_EQ(PN_SUCCESS, PNg_call_notification_routine(form, 11));
    EXPECT_TRUE(g_log.calls.empty());
}

static void delete_form_on_first(const Call &c)
{
    // The routine name is checked as well as the label, because the same hook would also see the
    // record calls of a test that logs them.
    if (c.routine == "notify" && c.label == 11)
        PNf_delete(g_form);
}

// Removes a member that the group's walk has not reached yet, while the callback for the member
// before it is still running. A walk over a list of pointers taken at the start would go on to a
// freed gadget.
static void delete_next_member(const Call &c)
{
    if (c.routine == "notify" && c.label == 11)
        PNg_delete(g_form, 12);
}

TEST_F(GadgetOps, NotificationRoutineMayDeleteTheFormOrAGadget)
{
    g_form = form;
    add(PN_GROUP, 7, 0, 0, 0, 0);
    add(PN_TEXT, 11, 0, 0, 1, 1);
    add(PN_TEXT, 12, 0, 0, 1, 1);
    add(PN_TEXT, 13, 0, 0, 1, 1);
    put(11, 7);
    put(12, 7);
    put(13, 7);
    g_log.hook = delete_next_member;
    // The walk comes to 11, loses 12 inside the callback and goes on with 13. This run also leaves
    // 13 in the group for the next one, where a missing entry for it has a meaning.
    ASSERT_EQ(PN_SUCCESS, PNg_call_notification_routine(form, 7));
    EXPECT_EQ(std::vector<Call>({{"notify", 1, 11, 0}, {"notify", 1, 13, 0}}), g_log.calls)
        << "a member deleted on the way is skipped";
    g_log.calls.clear();
    g_log.hook = delete_form_on_first;
    // The walk goes from the root into group 7 and to text 11, whose callback deletes the form.
    // Nothing of the form may be read after that, at either level, so 13 gets no call. The status
    // is still success.
    ASSERT_EQ(PN_SUCCESS, PNg_call_notification_routine(form, 0));
    EXPECT_EQ(std::vector<Call>({{"notify", 1, 11, 0}}), g_log.calls);
    EXPECT_EQ(PN_INVALID_FORM, PNf_is_valid(form));
    // A record routine that deletes the form stops the notification.
    form = new_form(5);
    // The old form is gone, so the hook needs the new one. Left as it was, it would pass the
    // deleted pointer to PNf_delete.
    g_form = form;
    add(PN_TEXT, 11, 0, 0, 1, 1);
    g_log.calls.clear();
    g_log.hook = [](const Call &c) {
        if (c.routine == "record")
            PNf_delete(g_form);
    };
    PN_set_record_notification_routine(log_record);
    ASSERT_EQ(PN_SUCCESS, PNg_call_notification_routine(form, 11));
    // The record routine comes first, and the form has to be checked again between it and the
    // notification. The one entry carries 5, the number of the new form, and no notify entry
    // follows.
    EXPECT_EQ(std::vector<Call>({{"record", 5, 11, 0}}), g_log.calls);
}

} // namespace
