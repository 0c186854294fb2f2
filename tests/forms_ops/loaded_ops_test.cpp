// loaded_ops_test.cpp - the operations on a form loaded from a form file
// that holds a gadget of every type (the reader tests' fixture, written to a
// temporary file): default button, groups read with pass-off, scaling of
// loaded gadgets, compound gadgets, and deleting all of it.
#include "ops_support.h"

#include "../forms/reader_fixtures.h"

namespace {

class Loaded : public OpsTest {
protected:
    Form *loaded = nullptr;
    std::string path;
    void SetUp() override
    {
        OpsTest::SetUp();
        path = write_temp_file(every_type_78(8), "fk_ops_every_type.pnf");
        ASSERT_FALSE(path.empty());
        ASSERT_EQ(PN_SUCCESS, PNf_new(8, path.c_str(), log_notify, &loaded));
    }
    void TearDown() override
    {
        if (!path.empty())
            DeleteFileA(path.c_str());
        OpsTest::TearDown();
    }
};

TEST_F(Loaded, FormPropertiesOfAFileForm)
{
    char name[64];
    ASSERT_EQ(PN_SUCCESS, PNf_get_name(loaded, name));
    EXPECT_STREQ("fk_ops_every_type.pnf", name);
    int label = 0;
    ASSERT_EQ(PN_SUCCESS, PNf_GetDefaultButton(loaded, &label));
    EXPECT_EQ(7, label);
    char title[64];
    PNf_GetTitlebarText(loaded, title);
    EXPECT_STREQ("Title 8", title);
    int n = -1;
    PNf_get_num_description_rows(loaded, &n);
    ASSERT_EQ(PN_SUCCESS, PNf_set_description(loaded, n + 2, "added"));
    int m = 0;
    PNf_get_num_description_rows(loaded, &m);
    EXPECT_EQ(n + 3, m);
    PNf_get_next_label(loaded, &label);
    EXPECT_EQ(11, label);
    // The field's list and the multi-column field's columns hold their labels.
    EXPECT_EQ(PN_LABEL_IN_USE, PNg_new(loaded, PN_TEXT, 300));
    EXPECT_EQ(PN_LABEL_IN_USE, PNg_new(loaded, PN_TEXT, 401));
}

TEST_F(Loaded, GroupReadWithPassOffKeepsItsMembersOutOfGroupOperations)
{
    ASSERT_EQ(1, fk_members(fk_find_gadget(loaded, 50))->pass_off);
    ASSERT_EQ(PN_SUCCESS, PNg_set_attr(loaded, 0, PN_HILITED));
    EXPECT_EQ((uint32_t)PN_HILITED, fk_find_gadget(loaded, 7)->attributes);
    EXPECT_NE((uint32_t)PN_HILITED, fk_find_gadget(loaded, 51)->attributes) << "behind the pass-off group";
    int in = 0;
    PNg_in_group(loaded, 52, 50, &in);
    EXPECT_EQ(1, in);
    // Resizing the form still scales them.
    double x51 = fk_find_gadget(loaded, 51)->x_low, x7 = fk_find_gadget(loaded, 7)->x_low;
    int w, h;
    PNf_get_size(loaded, &w, &h);
    ASSERT_EQ(PN_SUCCESS, PNf_set_size(loaded, w * 2, h));
    EXPECT_DOUBLE_EQ(2 * x51, fk_find_gadget(loaded, 51)->x_low);
    EXPECT_DOUBLE_EQ(2 * x7, fk_find_gadget(loaded, 7)->x_low);
}

TEST_F(Loaded, FindAndValuesOfLoadedGadgets)
{
    int label = 0;
    ASSERT_EQ(PN_SUCCESS, PNf_find_gadget(loaded, 0, 340, 25, &label));
    EXPECT_EQ(7, label);
    double v = 0;
    ASSERT_EQ(PN_SUCCESS, PNg_get_value(loaded, 9, &v));
    char text[64];
    PNg_get_text(loaded, 9, text);
    EXPECT_EQ(atof(text), v) << "a field's value is its active row";
    int target = 0;
    PNg_get_pass_data(loaded, 7, &target);
    EXPECT_EQ(64, target);
    ASSERT_EQ(PN_SUCCESS, PNg_set_state(loaded, 7, 0));
    ASSERT_EQ(PN_SUCCESS, PNg_set_state(loaded, 7, 1));
    PNg_get_text(loaded, 64, text);
    EXPECT_STREQ("1", text) << "the button passed its state on to the text";
    int next = 0;
    PNg_get_next_in_seq(loaded, 7, &next);
    EXPECT_EQ(61, next);
}

TEST_F(Loaded, DeletingEverythingOnALoadedForm)
{
    const long before_blocks = fk_live_blocks();
    ASSERT_EQ(PN_SUCCESS, PNg_delete(loaded, 0));
    EXPECT_LT(fk_live_blocks(), before_blocks);
    EXPECT_EQ(PN_NO_SUCH_GADGET, PNg_is_valid(loaded, 9));
    EXPECT_EQ(PN_NO_SUCH_GADGET, PNg_is_valid(loaded, 70));
    EXPECT_EQ(PN_SUCCESS, PNg_is_valid(loaded, 50)) << "groups stay";
    int label = 0;
    EXPECT_EQ(PN_NO_SUCH_GADGET, PNf_GetDefaultButton(loaded, &label));
    // The freed labels can be used again, and the companions' labels too.
    EXPECT_EQ(PN_SUCCESS, PNg_new(loaded, PN_TEXT, 61));
    EXPECT_EQ(PN_SUCCESS, PNg_new(loaded, PN_TEXT, 300));
    ASSERT_EQ(PN_SUCCESS, PNf_delete(loaded));
}

} // namespace
