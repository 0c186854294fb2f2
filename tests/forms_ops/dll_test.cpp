// dll_test.cpp - the form and gadget operations reached through formkit2.dll
// and its import library: every one of them is exported, and a short run
// through the exports leaves nothing behind.
#include <gtest/gtest.h>

#include <windows.h>

#include "../forms/live_blocks.h"
#include "formkit2.h"

namespace {

struct Export {
    const char *name;
    const void *address;   // through the import library
};

// Each X(name) entry of export_names.inc becomes a pair: the name as a string and the address the
// program links to. One list thus feeds both the lookup by name and the link through the import
// library.
#define X(name) {#name, (const void *)&name},
const Export exports[] = {
#include "export_names.inc"
};
#undef X

TEST(FormsDll, EveryOperationIsExportedByName)
{
    // The imports have already loaded the library. GetModuleHandleA adds no reference, so nothing
    // has to be freed.
    HMODULE dll = GetModuleHandleA("formkit2.dll");
    ASSERT_NE(nullptr, dll);
    for (const Export &e : exports) {
        FARPROC p = GetProcAddress(dll, e.name);
        EXPECT_NE(nullptr, (void *)p) << e.name;
    }
    // Guards against a list that has shrunk: with few entries the loop above would pass while
    // checking little.
    EXPECT_GT(sizeof exports / sizeof exports[0], 170u);
}

TEST(FormsDll, ARunThroughTheExports)
{
    ASSERT_EQ(PN_SUCCESS, PN_enter());
    Form *form = nullptr;
    ASSERT_EQ(PN_SUCCESS, PNf_new(1, "", nullptr, &form));
    ASSERT_EQ(PN_SUCCESS, PNf_set_size(form, 300, 200));
    ASSERT_EQ(PN_SUCCESS, PNg_new(form, PN_SLIDER, 11));
    ASSERT_EQ(PN_SUCCESS, PNg_new(form, PN_TEXT, 12));
    ASSERT_EQ(PN_SUCCESS, PNg_set_value_format(form, 11, 5, 1));
    ASSERT_EQ(PN_SUCCESS, PNg_set_high_value(form, 11, 10));
    ASSERT_EQ(PN_SUCCESS, PNg_set_increment(form, 11, 0.1));
    // The link has to exist before the value is set, because the text is read from gadget 12, not
    // from the slider.
    ASSERT_EQ(PN_SUCCESS, PNg_set_pass_data(form, 11, 12));
    ASSERT_EQ(PN_SUCCESS, PNg_set_value(form, 11, 2.3));
    char text[32];
    ASSERT_EQ(PN_SUCCESS, PNg_get_text(form, 12, text));
    EXPECT_STREQ("2.3", text) << "width 5, one decimal, no trailing blanks";
    ASSERT_EQ(PN_SUCCESS, PNf_set_description(form, 2, "third"));
    int count = 0, *labels = nullptr;
    ASSERT_EQ(PN_SUCCESS, PNf_find_by_area(form, 0, -1, -1, 299, 199, &count, &labels));
    EXPECT_EQ(2, count);
    PN_free_allocated_memory(labels);
    ASSERT_EQ(PN_SUCCESS, PN_exit());
    // The form is not deleted by a call of its own, so zero also means that PN_exit released it.
    EXPECT_EQ(0, live_blocks());
}

} // namespace
