// platform_test.cpp - what depends on the platform kind, built twice: as
// forms_platform_test (Windows NT) and as forms_platform_win95, whose file
// name makes GetVersion report Windows 95.
#include <gtest/gtest.h>

#include "forms_env.h"
#include "reader_fixtures.h"
#include "fk_window.h"

#include <cstdio>

namespace {

#ifdef EXPECT_WIN95
// Chosen when the test is built. The expectations that differ between the two programs are picked
// by this constant.
const bool win95 = true;
#else
const bool win95 = false;
#endif

// The first check is about the running program, the others pass version numbers directly and so
// hold in both builds. The low byte is the major version and a set high bit means the system is
// not NT: 0x0A280105 is major 5 with the bit clear.
TEST(Platform, KindFromGetVersion)
{
    EXPECT_EQ(fk_lib.platform_kind, win95 ? FK_PLATFORM_WIN95 : FK_PLATFORM_NT);
    EXPECT_EQ(fk_platform_from_version(0x0A280105), FK_PLATFORM_NT);
    EXPECT_EQ(fk_platform_from_version(0x80000003), FK_PLATFORM_WIN32S) << "high bit, major 3";
    EXPECT_EQ(fk_platform_from_version(0xC0000A04), FK_PLATFORM_WIN95) << "high bit, major 4";
}

TEST(Platform, ThreeDColoursOnlyOnWindows95)
{
    // Indexed by code - 35: code 36 is system colour 22 on Windows 95 and 15 elsewhere.
    const int on95[4] = {21, 22, 23, 24}, others[4] = {16, 15, 8, 5};
    for (int code = 35; code <= 38; code++) {
        unsigned long c = 0;
        PN_translate_color(code, &c);
        EXPECT_EQ(c, GetSysColor(win95 ? on95[code - 35] : others[code - 35])) << code;
    }
}

TEST(Platform, BackgroundColourDefaults)
{
    // A form made without a file shows the default background.
    Form *f = fk_form_alloc(1, nullptr);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->background_colour, win95 ? 18 : PN_LT_GREY);
    fk_form_free(f);
    // A stored background 31 becomes 18 on Windows 95 only.
    Bytes b;
    write_magic(b, 6);
    FormSection36 s;
    s.background = 31;
    // With no gadgets the end mark directly follows the form section.
    s.gadget_count = 0;
    s.write(b);
    b.i16(-1);
    int status = -1;
    f = read_form(b, &status);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->background_colour, win95 ? 18 : 31);
    fk_form_free(f);
}

// The borders are those of the frame the system really draws for the style
// the form would be displayed with, on every platform kind.
TEST(Platform, BorderWidthsAreTheFrameOfTheRealWindow)
{
    // DefWindowProcA draws and measures the standard frame, so the probe window has the borders
    // the system gives to the style.
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "FkFrameProbe";
    RegisterClassA(&wc);
    for (uint32_t attributes : {0u, (uint32_t)PN_NOT_RESIZABLE, (uint32_t)PN_TEMPORARY_WINDOW}) {
        Form f;
        // Just the attributes are filled in; the remaining members are zero for both library
        // calls.
        memset(&f, 0, sizeof f);
        f.attributes = attributes;
        DWORD style, ex_style;
        fk_form_styles(&f, &style, &ex_style);
        HWND w = CreateWindowExA(ex_style, "FkFrameProbe", "", style, 100, 100, 300, 200, nullptr, nullptr,
                                 wc.hInstance, nullptr);
        ASSERT_NE(nullptr, w);
        RECT outer, inner;
        GetWindowRect(w, &outer);
        GetClientRect(w, &inner);
        // The client rectangle starts at 0, 0 in the window's own coordinates. Its two corners are
        // moved to screen coordinates so they can be subtracted from the outer rectangle.
        MapWindowPoints(w, HWND_DESKTOP, (POINT *)&inner, 2);
        DestroyWindow(w);
        int top, bottom, left, right;
        fk_border_widths(&f, &top, &bottom, &left, &right);
        // If the window starts at y 100 and its client area at y 130, the top border is 30. The
        // right and bottom borders are subtracted the other way round so that they come out
        // positive.
        EXPECT_EQ(inner.top - outer.top, top) << "attributes " << attributes;
        EXPECT_EQ(outer.bottom - inner.bottom, bottom) << "attributes " << attributes;
        EXPECT_EQ(inner.left - outer.left, left) << "attributes " << attributes;
        EXPECT_EQ(outer.right - inner.right, right) << "attributes " << attributes;
        std::printf("frame of attributes 0x%02x: top %d bottom %d left %d right %d\n", attributes, top, bottom,
                    left, right);
    }
}

}  // namespace
