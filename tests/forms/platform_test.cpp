// platform_test.cpp - what depends on the platform kind, built twice: as
// forms_platform_test (Windows NT) and as forms_platform_win95, whose file
// name makes GetVersion report Windows 95.
#include <gtest/gtest.h>

#include "forms_env.h"
#include "reader_fixtures.h"

namespace {

#ifdef EXPECT_WIN95
const bool win95 = true;
#else
const bool win95 = false;
#endif

TEST(Platform, KindFromGetVersion)
{
    EXPECT_EQ(fk_lib.platform_kind, win95 ? FK_PLATFORM_WIN95 : FK_PLATFORM_NT);
    EXPECT_EQ(fk_platform_from_version(0x0A280105), FK_PLATFORM_NT);
    EXPECT_EQ(fk_platform_from_version(0x80000003), FK_PLATFORM_WIN32S) << "high bit, major 3";
    EXPECT_EQ(fk_platform_from_version(0xC0000A04), FK_PLATFORM_WIN95) << "high bit, major 4";
}

TEST(Platform, ThreeDColoursOnlyOnWindows95)
{
    const int on95[4] = {21, 22, 23, 24}, others[4] = {16, 15, 8, 5};
    for (int code = 35; code <= 38; code++) {
        unsigned long c = 0;
        PN_translate_color(code, &c);
        EXPECT_EQ(c, GetSysColor(win95 ? on95[code - 35] : others[code - 35])) << code;
    }
}

TEST(Platform, BackgroundColourDefaults)
{
    Form *f = fk_form_alloc(1, nullptr);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->background_colour, win95 ? 18 : PN_LT_GREY);
    fk_form_free(f);
    // A stored background 31 becomes 18 on Windows 95 only.
    Bytes b;
    write_magic(b, 6);
    FormSection36 s;
    s.background = 31;
    s.gadget_count = 0;
    s.write(b);
    b.i16(-1);
    int status = -1;
    f = read_form(b, &status);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->background_colour, win95 ? 18 : 31);
    fk_form_free(f);
}

TEST(Platform, BorderWidths)
{
    Form f;
    memset(&f, 0, sizeof f);
    int top, bottom, left, right;
    f.attributes = PN_TEMPORARY_WINDOW;
    fk_border_widths(&f, &top, &bottom, &left, &right);
    EXPECT_EQ(top, win95 ? 22 : 24);
    EXPECT_EQ(bottom, win95 ? 3 : 5);
    EXPECT_EQ(left, right);
    f.attributes = 0;
    fk_border_widths(&f, &top, &bottom, &left, &right);
    EXPECT_EQ(top, GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) - (win95 ? 0 : 1));
    EXPECT_EQ(bottom, GetSystemMetrics(SM_CYFRAME));
    EXPECT_EQ(left, GetSystemMetrics(SM_CXFRAME));
}

}  // namespace
