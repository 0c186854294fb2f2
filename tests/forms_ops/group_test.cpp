// group_test.cpp - the group exports (flags, pass-off, nesting, dissolving,
// visiting) and the hierarchy of forms (attaching, visiting the tree,
// replies, and what is left when a form of the tree goes), as tables.
#include "ops_support.h"

#include <string>
#include <vector>

namespace {

// Log of callback visits, one "label/user_data" entry per call in call order. It is a global
// because the exports take plain function pointers, which cannot carry a test's own state. Both
// fixtures clear it in SetUp, and a test that walks twice has to clear it in between, or the
// earlier entries spoil the comparison.
std::vector<std::string> g_visits;

void note_gadget(Form *, int label, int user_data)
{
    g_visits.push_back(std::to_string(label) + "/" + std::to_string(user_data));
}

void note_form(Form *f, int user_data)
{
    int label = 0;
    PNf_get_label(f, &label);
    g_visits.push_back(std::to_string(label) + "/" + std::to_string(user_data));
}

// Keyed by the label of the form handed to the routine, so a test can tell which parent was
// answered as well as with what value.
std::vector<std::pair<int, int>> g_replies;  // (parent label, value)

void note_reply(Form *parent, int value)
{
    int label = 0;
    PNf_get_label(parent, &label);
    g_replies.push_back({label, value});
}

// The tree has two levels so that a test can tell a direct member of group 20 (button 11) from one
// reached only through the nested group 21 (toggles 12 and 13).
class Groups : public OpsTest {
protected:
    void SetUp() override
    {
        OpsTest::SetUp();
        g_visits.clear();
        // Group 20 holds button 11 and group 21, which holds toggles 12, 13.
        add(PN_GROUP, 20, 0, 0, 0, 0);
        add(PN_GROUP, 21, 0, 0, 0, 0);
        add(PN_BUTTON, 11, 10, 10, 60, 30);
        add(PN_TOGGLE, 12, 10, 40, 90, 60);
        add(PN_TOGGLE, 13, 10, 70, 90, 90);
        put(11, 20);
        put(12, 21);
        put(13, 21);
        // Group 21 already has its toggles when it is nested, so every test starts from a group
        // that was moved with members in it. A fatal failure here makes the framework skip the
        // test body.
        ASSERT_EQ(PN_SUCCESS, PNgrp_add_to_group(form, 21, 20));
    }
    // The starting -1 stands out from 0, the root group: if the lookup writes nothing, the
    // comparison fails instead of passing for a gadget on the root.
    int group_of(int label)
    {
        int g = -1;
        PNg_get_group_label(form, label, &g);
        return g;
    }
};

TEST_F(Groups, FlagsAreSetAndReadOnGroupsOnly)
{
    // On and off are separate exports without a value argument, so each row pairs one setter with
    // the getter that reads the flag back. The two rows of a pair want opposite values, which a
    // getter returning a constant could not satisfy.
    struct Case {
        const char *what;
        int (*set)(Form *, int);
        int (*get)(Form *, int, int *);
        int want;
    } cases[] = {
        {"single select on", PNgrp_set_single_select_on, PNgrp_get_single_select, 1},
        {"single select off", PNgrp_set_single_select_off, PNgrp_get_single_select, 0},
        {"pass off", PNgrp_set_pass_off, PNgrp_get_pass, 0},
        {"pass on", PNgrp_set_pass_on, PNgrp_get_pass, 1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(PN_SUCCESS, c.set(form, 21)) << c.what;
        int v = -1;
        EXPECT_EQ(PN_SUCCESS, c.get(form, 21, &v)) << c.what;
        EXPECT_EQ(c.want, v) << c.what;
        // Label 11 exists but is a button, and 99 was not added; both must give the same status.
        // The 42 shows that a refused getter leaves the caller's variable alone.
        for (int label : {11, 99}) {
            int untouched = 42;
            EXPECT_EQ(PN_NO_SUCH_GROUP, c.set(form, label)) << c.what << " on " << label;
            EXPECT_EQ(PN_NO_SUCH_GROUP, c.get(form, label, &untouched)) << c.what << " on " << label;
            EXPECT_EQ(42, untouched) << c.what << ": nothing written";
        }
        EXPECT_EQ(PN_INVALID_FORM, c.set(nullptr, 21)) << c.what;
    }
    // The record stores the opposite of what the getter reports: after the last row PNgrp_get_pass
    // gives 1 while pass_off is 0.
    EXPECT_EQ(0, fk_members(gadget(21))->pass_off);
    EXPECT_EQ(PN_INVALID_VALUE, PNgrp_get_pass(form, 21, nullptr));
}

TEST_F(Groups, PassOffKeepsTheMembersOutOfGroupOperations)
{
    ASSERT_EQ(PN_SUCCESS, PNgrp_set_pass_off(form, 21));
    // Both calls go to the outer group. They should reach button 11 directly and stop at group 21,
    // leaving toggle 12 at 0.0 and toggle 13 enabled.
    PNg_set_state(form, 20, 1);
    PNg_set_attr(form, 20, PN_NOT_ENABLED);
    EXPECT_EQ(1.0, gadget(11)->value) << "the button is reached by group 20";
    EXPECT_EQ(0.0, gadget(12)->value) << "group 21 passes nothing on";
    EXPECT_EQ(0u, gadget(13)->attributes & PN_NOT_ENABLED);
    // Scaling reaches every member all the same.
    double y_high = gadget(13)->y_high;
    PNg_adjust_size(form, 20, 1.0, 2.0);
    EXPECT_EQ(y_high * 2, gadget(13)->y_high);
    ASSERT_EQ(PN_SUCCESS, PNgrp_set_pass_on(form, 21));
    // The same call as before now gets through to both toggles; the earlier call was not saved up
    // for them, so it has to be repeated.
    PNg_set_state(form, 20, 1);
    EXPECT_EQ(1.0, gadget(12)->value);
    EXPECT_EQ(1.0, gadget(13)->value);
}

TEST_F(Groups, NestingMovesTheGroupItselfWithItsMembers)
{
    EXPECT_EQ(20, group_of(21));
    EXPECT_EQ(21, group_of(12)) << "members stay in the group that moved";
    // Target 0 is the root group, so this takes 21 out of 20. Only the group's own membership
    // changes; its toggles still name 21.
    EXPECT_EQ(PN_SUCCESS, PNgrp_add_to_group(form, 21, 0));
    EXPECT_EQ(0, group_of(21));
    EXPECT_EQ(21, group_of(13));
    struct Case {
        int group, target, want;
    } refused[] = {
        {11, 0, PN_NO_SUCH_GROUP},     // a button is no group
        {21, 11, PN_NO_SUCH_GROUP},    // nor is the target
        {21, 98, PN_NO_SUCH_GROUP},
        {21, 21, PN_INVALID_VALUE},    // a group cannot go inside itself
    };
    for (const auto &c : refused)
        EXPECT_EQ(c.want, PNgrp_add_to_group(form, c.group, c.target)) << c.group << " into " << c.target;
    // Group 21 must be below 20 again for the next check: moving 20 into 21 would then close a
    // loop, a different refusal from a group named as its own target.
    put(21, 20);
    EXPECT_EQ(PN_INVALID_VALUE, PNgrp_add_to_group(form, 20, 21)) << "nor inside its own member";
}

TEST_F(Groups, DissolvingKeepsTheMembersInTheRootGroup)
{
    int next_before = 0;
    PNf_get_next_label(form, &next_before);
    // Dissolving lifts the direct members only: 11 and 21 go to group 0, while 12 stays in 21
    // until that group is dissolved in turn.
    ASSERT_EQ(PN_SUCCESS, PNgrp_delete(form, 20));
    int type;
    EXPECT_EQ(PN_NO_SUCH_GADGET, PNg_get_type(form, 20, &type)) << "the group is gone";
    EXPECT_EQ(0, group_of(11));
    EXPECT_EQ(0, group_of(21)) << "a member group moves as a whole";
    EXPECT_EQ(21, group_of(12));
    EXPECT_EQ(PN_SUCCESS, PNg_get_type(form, 13, &type));
    EXPECT_EQ(PN_SUCCESS, PNgrp_delete(form, 21));
    EXPECT_EQ(0, group_of(12));
    EXPECT_EQ(0, group_of(13));
    EXPECT_EQ(PN_NO_SUCH_GROUP, PNgrp_delete(form, 11));
    EXPECT_EQ(PN_INVALID_VALUE, PNgrp_delete(form, 0)) << "the root group stays";
    // A group of three buttons leaves the three buttons on the form.
    add(PN_GROUP, 30, 0, 0, 0, 0);
    // Several direct members are needed here. A walk that lost its place once the first member
    // moved to the root would leave 32 or 33 behind, which a group with one member could not show.
    for (int label : {31, 32, 33}) {
        add(PN_BUTTON, label, 0, 0, 10, 10);
        put(label, 30);
    }
    ASSERT_EQ(PN_SUCCESS, PNgrp_delete(form, 30));
    for (int label : {31, 32, 33}) {
        EXPECT_EQ(PN_SUCCESS, PNg_get_type(form, label, &type));
        EXPECT_EQ(0, group_of(label));
    }
}

TEST_F(Groups, CallbackReportsEveryGadgetButTheGroups)
{
    // The walk goes down into 21 and reports its toggles, but neither 20 nor 21 gets an entry of
    // its own.
    ASSERT_EQ(PN_SUCCESS, PNgrp_callback(form, 20, note_gadget, 7));
    EXPECT_EQ((std::vector<std::string>{"11/7", "12/7", "13/7"}), g_visits);
    // Passing off does not hide the members from a visit.
    PNgrp_set_pass_off(form, 21);
    g_visits.clear();
    PNgrp_callback(form, 21, note_gadget, 0);
    EXPECT_EQ((std::vector<std::string>{"12/0", "13/0"}), g_visits);
    EXPECT_EQ(PN_INVALID_VALUE, PNgrp_callback(form, 20, nullptr, 0));
    EXPECT_EQ(PN_NO_SUCH_GROUP, PNgrp_callback(form, 12, note_gadget, 0));
}

// A routine that changes the groups while they are being walked. It logs the label first, then 12
// deletes its neighbour 13, and 11 dissolves the nested group 21.
void delete_next(Form *f, int label, int)
{
    g_visits.push_back(std::to_string(label));
    if (label == 12)
        PNg_delete(f, 13);
    if (label == 11)
        PNgrp_delete(f, 21);
}

TEST_F(Groups, CallbackGoesOnOverWhatTheRoutineLeaves)
{
    ASSERT_EQ(PN_SUCCESS, PNgrp_callback(form, 20, delete_next, 0));
    // 11 dissolves group 21 (its toggles go to the root), so nothing more
    // is below 20.
    EXPECT_EQ((std::vector<std::string>{"11"}), g_visits);
    // The first walk left both toggles in the root group, so a new group gathers them for the
    // second case, where a gadget is deleted outright instead of moved away.
    add(PN_GROUP, 40, 0, 0, 0, 0);
    put(12, 40);
    put(13, 40);
    g_visits.clear();
    PNgrp_callback(form, 40, delete_next, 0);
    EXPECT_EQ((std::vector<std::string>{"12"}), g_visits) << "13 was deleted by the visit of 12";
}

// ---- Hierarchy ---------------------------------------------------------------

class Hierarchy : public OpsTest {
protected:
    // The labels are 2, 3, 4 and 5 in this order, and the expected visit strings use them. The
    // forms start unattached; each test builds its own tree, usually c1 and c2 below parent and g1
    // below c1.
    Form *parent = nullptr, *c1 = nullptr, *c2 = nullptr, *g1 = nullptr;
    void SetUp() override
    {
        OpsTest::SetUp();
        g_visits.clear();
        g_replies.clear();
        parent = new_form(2);
        c1 = new_form(3);
        c2 = new_form(4);
        g1 = new_form(5);
    }
    // Clears the log first, so visits in one test do not add up. The fixed user data 9 gives the
    // "/9" in the expected strings. Success is required even for a walk that visits nothing.
    std::vector<std::string> visit(Form *f, int order, int include)
    {
        g_visits.clear();
        EXPECT_EQ(PN_SUCCESS, PNh_callback(f, order, include, note_form, 9));
        return g_visits;
    }
};

TEST_F(Hierarchy, TheTreeIsVisitedInEachOrder)
{
    ASSERT_EQ(PN_SUCCESS, PNh_attach_to_parent(c1, parent));
    ASSERT_EQ(PN_SUCCESS, PNh_attach_to_parent(c2, parent));
    ASSERT_EQ(PN_SUCCESS, PNh_attach_to_parent(g1, c1));
    // Order 1 reports a form before its children, order 0 after them; include 0 leaves out just
    // the starting form. With 5 below 3, order 1 gives 2, 3, 5, 4 and order 0 gives 5, 3, 4, 2. An
    // unknown order such as 2 or -1 succeeds without a visit.
    struct Case {
        int order, include;
        std::vector<std::string> want;
    } cases[] = {
        {1, 1, {"2/9", "3/9", "5/9", "4/9"}},
        {0, 1, {"5/9", "3/9", "4/9", "2/9"}},
        {1, 0, {"3/9", "5/9", "4/9"}},
        {0, 0, {"5/9", "3/9", "4/9"}},
        {2, 1, {}},
        {-1, 1, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.want, visit(parent, c.order, c.include)) << "order " << c.order << " include " << c.include;
    EXPECT_EQ((std::vector<std::string>{"4/9"}), visit(c2, 1, 1)) << "a leaf";
    EXPECT_EQ(PN_INVALID_VALUE, PNh_callback(parent, 1, 1, nullptr, 0));
    EXPECT_EQ(PN_INVALID_FORM, PNh_callback(nullptr, 1, 1, note_form, 0));
}

TEST_F(Hierarchy, ADetachedChildLeavesASlotThatTheNextChildTakes)
{
    ASSERT_EQ(PN_SUCCESS, PNh_attach_to_parent(c1, parent));
    ASSERT_EQ(PN_SUCCESS, PNh_attach_to_parent(c2, parent));
    // c1 held the first slot. c2 does not move up into it, so g1, attached later, is visited
    // before c2: 5, then 4.
    ASSERT_EQ(PN_SUCCESS, PNh_detach_from_parent(c1));
    EXPECT_EQ((std::vector<std::string>{"4/9"}), visit(parent, 1, 0));
    ASSERT_EQ(PN_SUCCESS, PNh_attach_to_parent(g1, parent));
    EXPECT_EQ((std::vector<std::string>{"5/9", "4/9"}), visit(parent, 1, 0)) << "the first slot again";
    // Detaching what has no parent, or no record, changes nothing.
    EXPECT_EQ(PN_SUCCESS, PNh_detach_from_parent(parent));
    Form *loose = new_form(6);
    EXPECT_EQ(PN_SUCCESS, PNh_detach_from_parent(loose));
    EXPECT_EQ(nullptr, loose->parent_link);
    // No form goes below itself.
    EXPECT_EQ(PN_INVALID_VALUE, PNh_attach_to_parent(parent, parent));
    // g1 is a child of parent by now, so this would make the tree a loop.
    EXPECT_EQ(PN_INVALID_VALUE, PNh_attach_to_parent(parent, g1));
    EXPECT_EQ(PN_INVALID_FORM, PNh_attach_to_parent(c1, reinterpret_cast<Form *>(&g_visits)));
}

TEST_F(Hierarchy, AChildRepliesToItsParentsRoutine)
{
    PN_ReplyRoutine r = nullptr;
    EXPECT_EQ(PN_NO_PARENT, PNh_reply_to_parent(c1, 1)) << "never attached";
    // A form gets its place in the hierarchy by being attached or by receiving a child. Before
    // that even the reply routine of a future parent is refused, so attach first and set the
    // routine afterwards.
    EXPECT_EQ(PN_NO_PARENT, PNh_set_reply_routine(parent, note_reply));
    EXPECT_EQ(PN_NO_PARENT, PNh_get_reply_routine(parent, &r));
    ASSERT_EQ(PN_SUCCESS, PNh_attach_to_parent(c1, parent));
    EXPECT_EQ(PN_SUCCESS, PNh_reply_to_parent(c1, 5)) << "the parent has no routine yet";
    ASSERT_EQ(PN_SUCCESS, PNh_set_reply_routine(parent, note_reply));
    ASSERT_EQ(PN_SUCCESS, PNh_get_reply_routine(parent, &r));
    EXPECT_EQ(note_reply, r);
    EXPECT_EQ(PN_SUCCESS, PNh_reply_to_parent(c1, 6));
    // Detaching takes the child out of the parent's tree but keeps the child's link upwards, so
    // reply 7 still arrives. Replies 5 and 8 succeed without being recorded: one found no routine,
    // the other no parent.
    PNh_detach_from_parent(c1);
    EXPECT_EQ(PN_SUCCESS, PNh_reply_to_parent(c1, 7)) << "a detached child still knows its parent";
    EXPECT_EQ(PN_SUCCESS, PNh_reply_to_parent(parent, 8)) << "a form without a parent";
    EXPECT_EQ((std::vector<std::pair<int, int>>{{2, 6}, {2, 7}}), g_replies);
    // Attached to none, the child replies to nobody.
    PNh_attach_to_parent(c1, nullptr);
    PNh_reply_to_parent(c1, 9);
    EXPECT_EQ(2u, g_replies.size());
}

TEST_F(Hierarchy, AFormThatGoesLeavesNoLinkBehind)
{
    ASSERT_EQ(PN_SUCCESS, PNh_attach_to_parent(c1, parent));
    ASSERT_EQ(PN_SUCCESS, PNh_attach_to_parent(c2, parent));
    ASSERT_EQ(PN_SUCCESS, PNh_attach_to_parent(g1, c1));
    // Both forms that will be deleted get a routine, so a reply that still followed an old link
    // would show up in g_replies.
    PNh_set_reply_routine(parent, note_reply);
    PNh_set_reply_routine(c1, note_reply);
    // A child goes: the parent's tree no longer holds it.
    ASSERT_EQ(PN_SUCCESS, PNf_delete(c2));
    EXPECT_EQ((std::vector<std::string>{"2/9", "3/9", "5/9"}), visit(parent, 1, 1));
    // A detached child keeps its link to the parent; the parent goes.
    PNh_detach_from_parent(c1);
    // c1 is no longer in the parent's tree, so the deletion has to clear the links of detached
    // children too; otherwise the next reply would go through a form that is gone.
    ASSERT_EQ(PN_SUCCESS, PNf_delete(parent));
    EXPECT_EQ(PN_SUCCESS, PNh_reply_to_parent(c1, 1)) << "to nobody: the parent has gone";
    EXPECT_TRUE(g_replies.empty());
    // The middle of a tree goes: its child has no parent any more.
    ASSERT_EQ(PN_SUCCESS, PNf_delete(c1));
    EXPECT_EQ(PN_SUCCESS, PNh_reply_to_parent(g1, 2));
    EXPECT_TRUE(g_replies.empty());
}

Form *g_victim;

// Deletes the chosen form on the first call only; clearing g_victim keeps later calls of the same
// walk from deleting it twice. The visit is logged before the deletion, while f can still be asked
// for its label.
void delete_victim(Form *f, int)
{
    note_form(f, 0);
    if (g_victim) {
        PNf_delete(g_victim);
        g_victim = nullptr;
    }
}

TEST_F(Hierarchy, AVisitGoesOnOverWhatTheRoutineLeaves)
{
    PNh_attach_to_parent(c1, parent);
    PNh_attach_to_parent(c2, parent);
    PNh_attach_to_parent(g1, c1);
    g_victim = c2;
    g_visits.clear();
    ASSERT_EQ(PN_SUCCESS, PNh_callback(parent, 1, 1, delete_victim, 0));
    EXPECT_EQ((std::vector<std::string>{"2/0", "3/0", "5/0"}), g_visits) << "c2 deleted before its turn";
    // c2 went in the first walk, leaving parent, c1 and g1. Children come first in order 0, so the
    // visit of g1 deletes the starting form. c1 is still visited, but the parent's own turn does
    // not come.
    g_victim = parent;
    g_visits.clear();
    PNh_callback(parent, 0, 1, delete_victim, 0);
    EXPECT_EQ((std::vector<std::string>{"5/0", "3/0"}), g_visits) << "the walk ends with the form it began at";
}

} // namespace
