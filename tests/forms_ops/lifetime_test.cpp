// lifetime_test.cpp - making and deleting many gadgets and forms leaves no
// memory behind, neither per operation nor after PN_exit.
#include "ops_support.h"

namespace {

using Lifetime = OpsTest;

TEST_F(Lifetime, GadgetOperationsGiveBackWhatTheyTake)
{
    const int types[] = {PN_GROUP, PN_SLIDER, PN_TOGGLE, PN_FIELD, PN_CHECKLIST, PN_DIAL, PN_TEXT, PN_LINE,
                         PN_GAUGE, PN_RECT, PN_SYM, PN_SCROLL, PN_MULTI_COL, PN_BEZEL, PN_SPIN, PN_GROUP_BOX,
                         PN_NATIVE_FIELD};
    // Warm up once so that lists made on first use are there already.
    add(PN_TEXT, 11, 0, 0, 1, 1);
    int label = 0;
    PNf_find_gadget(form, 0, 0, 0, &label);
    ASSERT_EQ(PN_SUCCESS, PNg_delete(form, 11));
    const int before = live_blocks();
    for (int round = 0; round < 20; round++) {
        int n = 0;
        for (int type : types) {
            int l = 100 + n++;
            ASSERT_EQ(PN_SUCCESS, PNg_new(form, type, l));
            PNg_set_text(form, l, "some text");
            PNg_set_pass_data(form, l, 100 + (n % 17));
            PNg_set_value(form, l, round);
        }
        ASSERT_EQ(PN_SUCCESS, PNg_add_to_group(form, 101, 100));
        ASSERT_EQ(PN_SUCCESS, PNg_call_notification_routine(form, 0));
        ASSERT_EQ(PN_SUCCESS, PNg_reset(form, 0));
        int count = 0, *labels = nullptr;
        ASSERT_EQ(PN_SUCCESS, PNf_find_by_area(form, 0, -10, -10, 10, 10, &count, &labels));
        PN_free_allocated_memory(labels);
        PN_StandardVariables sv = {};
        sv.text = "std";
        sv.font_name = "Arial";
        ASSERT_EQ(PN_SUCCESS, PNg_set_standard_variables(form, 0, &sv));
        ASSERT_EQ(PN_SUCCESS, PNg_delete(form, 0));
        ASSERT_EQ(PN_SUCCESS, PNg_add_to_group(form, 100, 0));
        // The emptied group 100 is the one gadget a deletion on label 0 keeps.
        Gadget *g = fk_find_gadget(form, 100);
        ASSERT_NE(nullptr, g);
        fk_gadget_forget(g);
        fk_group_remove(g);
        fk_gadget_free(g);
        EXPECT_EQ(before, live_blocks()) << "round " << round;
    }
    g_log.calls.clear();
}

TEST_F(Lifetime, ManyFormsComeAndGo)
{
    std::vector<Form *> forms;
    for (int i = 0; i < 60; i++) {
        Form *f = new_form(100 + i);
        ASSERT_NE(nullptr, f);
        for (int j = 0; j < 40; j++) {
            int type = j < 6 ? PN_BUTTON : j % 3 ? PN_TEXT : PN_GROUP;
            ASSERT_EQ(PN_SUCCESS, PNg_new(f, type, j < 6 ? j + 1 : 11 + j)) << j;
        }
        PNf_set_description(f, 3, "line");
        PNf_SetTitlebarText(f, "title");
        forms.push_back(f);
    }
    // Every other form goes now; the rest go with PN_exit (checked in TearDown).
    for (size_t i = 0; i < forms.size(); i += 2) {
        ASSERT_EQ(PN_SUCCESS, PNf_delete(forms[i]));
        EXPECT_EQ(PN_INVALID_FORM, PNf_is_valid(forms[i]));
        EXPECT_EQ(PN_INVALID_FORM, PNg_set_value(forms[i], 11, 1));
    }
    int count = 0;
    PN_get_num_forms_menus(&count);
    EXPECT_EQ(31, count) << "30 of the made forms and the one of the fixture";
    // A new form takes an emptied slot of the registry.
    ASSERT_NE(nullptr, new_form(999));
    Form *all[64];
    PN_get_forms_menus(all, &count);
    EXPECT_EQ(32, count);
}

} // namespace
