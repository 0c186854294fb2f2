/*
 * fk_color.cpp - colour codes, gadget type names and the library module.
 */
#include <string.h>

#include "fk_core.h"

/* Fixed colours 0 to 13, as 0x00BBGGRR. */
static const COLORREF fk_fixed_colours[14] = {
    RGB(0xEE, 0xEE, 0xDD), RGB(0x88, 0x88, 0x88), RGB(0, 0, 0),       RGB(0xFF, 0xFF, 0),
    RGB(0xBB, 0xBB, 0xBB), RGB(0x55, 0x55, 0x55), RGB(0xFF, 0xFF, 0xFF), RGB(0xFF, 0, 0),
    RGB(0, 0xFF, 0),       RGB(0, 0, 0xFF),       RGB(0xFF, 0xFF, 0xBB), RGB(0xDD, 0, 0),
    RGB(0, 0xBB, 0),       RGB(0, 0, 0xCC),
};

/* System colour index of codes 14 to 34. */
static const int fk_system_colours[21] = {
    10, 2, 12, 1, 15, 16, 18, 9, 17, 13, 14, 11, 3, 19, 4, 7, 0, 5, 6, 8, 20,
};
/* Codes 35 to 38: the Windows 95 family has the newer 3-D colours. */
static const int fk_system_colours_95[4] = {21, 22, 23, 24};
static const int fk_system_colours_other[4] = {16, 15, 8, 5};

/* The colour the display shows for c, on dc or else on the screen's own. */
static COLORREF fk_nearest(HDC dc, COLORREF c)
{
    HDC screen = dc ? NULL : GetDC(NULL);
    if (!dc && !(dc = screen))
        return c;
    COLORREF near_colour = GetNearestColor(dc, c);
    if (screen)
        ReleaseDC(NULL, screen);
    return near_colour == CLR_INVALID ? c : near_colour;
}

COLORREF fk_translate_color(int code)
{
    return fk_translate_color_on(NULL, code);
}

COLORREF fk_translate_color_on(HDC dc, int code)
{
    if (code >= 10000)
        return (COLORREF)(code - 10000);
    if (code >= 0 && code <= 13)
        return fk_nearest(dc, fk_fixed_colours[code]);
    if (code >= 14 && code <= 34)
        return GetSysColor(fk_system_colours[code - 14]);
    if (code >= 35 && code <= 38) {
        const int *table = fk_lib.platform_kind == FK_PLATFORM_WIN95 ? fk_system_colours_95
                                                                     : fk_system_colours_other;
        return GetSysColor(table[code - 35]);
    }
    return fk_nearest(dc, RGB(0, 0, 0));
}

extern "C" int PN_translate_color(int color, unsigned long *colorref)
{
    if (!colorref)
        return PN_INVALID_VALUE;
    *colorref = fk_translate_color(color);
    return PN_SUCCESS;
}

HINSTANCE fk_module(void)
{
    /* The allocation that holds this code is the module it was linked into:
       the DLL, or a program that links the library statically. */
    static HINSTANCE module;
    if (!module) {
        MEMORY_BASIC_INFORMATION info;
        if (VirtualQuery((LPCVOID)(void *)&fk_module, &info, sizeof info))
            module = (HINSTANCE)info.AllocationBase;
    }
    return module;
}

/* Gadget type names live in the string table at 2000 + type. */
#define FK_TYPE_NAME_BASE 2000

extern "C" int PNg_type_to_string(int type, char *name, int size)
{
    if (!name || size <= 0)
        return PN_INVALID_VALUE;
    name[0] = '\0';
    if (!fk_type_steps(type))
        return PN_WRONG_GADGET_TYPE;
    if (LoadStringA(fk_module(), FK_TYPE_NAME_BASE + type, name, size) <= 0) {
        name[0] = '\0';
        return PN_WRONG_GADGET_TYPE;
    }
    return PN_SUCCESS;
}
