/*
 * ctl_font.cpp - fonts and text: the font map of the string table, the
 * library-wide font cache, the gadgets' fonts and their exports, text
 * measurement, line counting and the text drawing primitive.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "ctl_draw.h"

/* String table: the entry count, the entries from 100, the fixed-pitch face. */
#define FNT_MAP_COUNT_ID 199
#define FNT_MAP_FIRST_ID 100
#define FNT_FIXED_FACE_ID 202

struct FkFontMapEntry {
    char name[16];
    char face[36];
    int32_t bold;
    int32_t italic;
};

// The first fnt_map_entries elements are filled in; the array may have been allocated for more.
static FkFontMapEntry *fnt_map;
static int fnt_map_entries;
static FkFontEntry *fnt_ring;   /* any entry of the ring; NULL: empty */
static int fnt_entries;

/* ---- Font map ---------------------------------------------------------------- */

/* Copies the text up to the next comma (or the end) into out. */
static const char *fnt_field(const char *p, char *out, size_t size)
{
    size_t n = 0;
    while (*p && *p != ',') {
        // A field that is too long is cut but still read to its comma, so the next field starts in
        // the right place.
        if (n + 1 < size)
            out[n++] = *p;
        p++;
    }
    out[n] = '\0';
    // At the end of the text the terminator is returned, so further fields come out empty and
    // their numbers as 0.
    return *p == ',' ? p + 1 : p;
}

// Starts by dropping the old map and the cached fonts, so it must run before gadgets hold fonts. A
// missing or non-positive count is no error: the map stays empty and fnt_map_name then takes names
// as faces.
int fnt_load_map(void)
{
    char text[256];
    fnt_free_all();
    if (LoadStringA(fk_module(), FNT_MAP_COUNT_ID, text, sizeof text) <= 0)
        return PN_SUCCESS;
    int count = atoi(text);
    if (count <= 0)
        return PN_SUCCESS;
    fnt_map = (FkFontMapEntry *)fk_alloc_array((size_t)count, sizeof *fnt_map);
    if (!fnt_map)
        return PN_NO_MEMORY;
    for (int i = 0; i < count; i++) {
        // Filled by the number of entries loaded, not by i, so a missing string leaves no gap:
        // with a count of 5 and the third string missing, the map holds 4 entries in a row.
        FkFontMapEntry *e = &fnt_map[fnt_map_entries];
        if (LoadStringA(fk_module(), FNT_MAP_FIRST_ID + i, text, sizeof text) <= 0)
            continue;
        char number[16];
        const char *p = fnt_field(text, e->name, sizeof e->name);
        p = fnt_field(p, e->face, sizeof e->face);
        p = fnt_field(p, number, sizeof number);
        e->bold = atoi(number);
        fnt_field(p, number, sizeof number);
        e->italic = atoi(number);
        fnt_map_entries++;
    }
    return PN_SUCCESS;
}

int fnt_map_count(void)
{
    return fnt_map_entries;
}

// The first entry whose name matches, ignoring case, wins. An unknown name is taken as the face
// itself, cut to fit LF_FACESIZE, with neither bold nor italic, so face, bold and italic are set
// in both cases.
int fnt_map_name(const char *name, char *face, int *bold, int *italic)
{
    for (int i = 0; i < fnt_map_entries; i++)
        if (lstrcmpiA(fnt_map[i].name, name) == 0) {
            strcpy(face, fnt_map[i].face);
            *bold = fnt_map[i].bold;
            *italic = fnt_map[i].italic;
            return 1;
        }
    snprintf(face, LF_FACESIZE, "%s", name);
    *bold = *italic = 0;
    return 0;
}

/* The font name of a description: the map entry of its face, with "b" for
   a bold and "i" for an italic one.  0 when no entry has the face. */
static int fnt_reverse_map(const LOGFONTA *lf, char *name, size_t size)
{
    for (int i = 0; i < fnt_map_entries; i++)
        if (lstrcmpiA(fnt_map[i].face, lf->lfFaceName) == 0) {
            /* The base name: the entry of this face that is neither bold
               nor italic, else the first one's name as it stands. */
            const char *base = fnt_map[i].name;
            // The search can start at i because no earlier entry has this face.
            for (int j = i; j < fnt_map_entries; j++)
                if (lstrcmpiA(fnt_map[j].face, lf->lfFaceName) == 0 && !fnt_map[j].bold && !fnt_map[j].italic) {
                    base = fnt_map[j].name;
                    break;
                }
            // The suffixes follow the description, not the entry: weight 700 and italic on a base
            // name x give xbi.
            snprintf(name, size, "%s%s%s", base, lf->lfWeight >= 700 ? "b" : "", lf->lfItalic ? "i" : "");
            return 1;
        }
    return 0;
}

// The user's default language decides; Chinese also needs the sublanguage to tell the traditional
// from the simplified character set.
int fnt_language_charset(void)
{
    LANGID lang = GetUserDefaultLangID();
    switch (PRIMARYLANGID(lang)) {
    case LANG_JAPANESE: return SHIFTJIS_CHARSET;
    case LANG_KOREAN: return HANGEUL_CHARSET;
    case LANG_CHINESE:
        switch (SUBLANGID(lang)) {
        case SUBLANG_CHINESE_TRADITIONAL:
        case SUBLANG_CHINESE_HONGKONG: return CHINESEBIG5_CHARSET;
        case SUBLANG_CHINESE_SIMPLIFIED:
        case SUBLANG_CHINESE_SINGAPORE: return GB2312_CHARSET;
        default: return ANSI_CHARSET;
        }
    default: return ANSI_CHARSET;
    }
}

/* ---- Cache ------------------------------------------------------------------- */

static int fnt_same(const LOGFONTA *a, const LOGFONTA *b)
{
    // The fields are compared one by one rather than as memory, so bytes after the end of the face
    // name do not matter and case is ignored. Fonts that differ in any other field get separate
    // entries.
    return a->lfHeight == b->lfHeight && a->lfWidth == b->lfWidth && a->lfEscapement == b->lfEscapement &&
           a->lfOrientation == b->lfOrientation && a->lfWeight == b->lfWeight && a->lfItalic == b->lfItalic &&
           a->lfUnderline == b->lfUnderline && a->lfStrikeOut == b->lfStrikeOut &&
           a->lfCharSet == b->lfCharSet && a->lfOutPrecision == b->lfOutPrecision &&
           a->lfClipPrecision == b->lfClipPrecision && a->lfQuality == b->lfQuality &&
           a->lfPitchAndFamily == b->lfPitchAndFamily && lstrcmpiA(a->lfFaceName, b->lfFaceName) == 0;
}

static FkFontEntry *fnt_find(const LOGFONTA *lf)
{
    FkFontEntry *e = fnt_ring;
    if (!e)
        return NULL;
    // The test comes last because the walk starts at the entry that also ends it.
    do {
        if (fnt_same(&e->logfont, lf))
            return e;
        e = e->next;
    } while (e != fnt_ring);
    return NULL;
}

// Takes over font and starts with one reference, the caller's. On NULL the font still belongs to
// the caller. A new entry goes just before fnt_ring, that is, at the end of the ring.
static FkFontEntry *fnt_add(const LOGFONTA *lf, HFONT font, int stock)
{
    FkFontEntry *e = (FkFontEntry *)fk_alloc(sizeof *e);
    if (!e)
        return NULL;
    e->logfont = *lf;
    e->font = font;
    e->refs = 1;
    e->stock = stock;
    if (!fnt_ring) {
        e->next = e->prev = e;
        fnt_ring = e;
    } else {
        e->next = fnt_ring;
        e->prev = fnt_ring->prev;
        fnt_ring->prev->next = e;
        fnt_ring->prev = e;
    }
    fnt_entries++;
    return e;
}

// Deletes the font whatever its reference count; fnt_release is what waits for the last reference.
// A stock font belongs to the system and is left alone.
static void fnt_unlink(FkFontEntry *e)
{
    if (!e->stock && e->font)
        DeleteObject(e->font);
    if (e->next == e) {
        fnt_ring = NULL;
    } else {
        e->prev->next = e->next;
        e->next->prev = e->prev;
        // fnt_ring must not keep pointing at the entry about to be freed.
        if (fnt_ring == e)
            fnt_ring = e->next;
    }
    fnt_entries--;
    fk_free(e);
}

void fnt_release(FkFontEntry *e)
{
    if (e && --e->refs <= 0)
        fnt_unlink(e);
}

int fnt_cache_count(void)
{
    return fnt_entries;
}

// Entries go even while references to them exist, so no font_entry or font taken earlier may be
// used afterwards.
void fnt_free_all(void)
{
    while (fnt_ring)
        fnt_unlink(fnt_ring);
    fk_free(fnt_map);
    fnt_map = NULL;
    fnt_map_entries = 0;
}

/* A shared or new font for lf; with stock_fallback, a font that cannot be
   made becomes the stock fixed or proportional font. */
static int fnt_acquire(const LOGFONTA *lf, int stock_fallback, FkFontEntry **out)
{
    *out = NULL;
    // Sharing comes first: a match costs one more reference and no new font.
    FkFontEntry *e = fnt_find(lf);
    if (e) {
        e->refs++;
        *out = e;
        return PN_SUCCESS;
    }
    LOGFONTA made = *lf;
    int stock = 0;
    HFONT font = CreateFontIndirectA(&made);
    if (!font && stock_fallback) {
        char fixed[64] = "";
        LoadStringA(fk_module(), FNT_FIXED_FACE_ID, fixed, sizeof fixed);
        font = (HFONT)GetStockObject(fixed[0] && lstrcmpiA(fixed, lf->lfFaceName) == 0 ? ANSI_FIXED_FONT
                                                                                         : ANSI_VAR_FONT);
        stock = 1;
    }
    if (!font)
        return PN_FONT_ERROR;
    // The entry is filed under the requested description even when a stock font stands in, so the
    // next equal request shares it instead of trying to make the font again.
    e = fnt_add(&made, font, stock);
    if (!e) {
        // The entry could not be made, so nothing else would delete the new font.
        if (!stock)
            DeleteObject(font);
        return PN_NO_MEMORY;
    }
    *out = e;
    return PN_SUCCESS;
}

int fnt_load(const char *name, int size, FkFontEntry **entry)
{
    char face[LF_FACESIZE];
    int bold, italic;
    fnt_map_name(name, face, &bold, &italic);
    LOGFONTA lf;
    memset(&lf, 0, sizeof lf);
    // A negative height asks for the height of the characters rather than of the cell, so size 12
    // becomes -12. The fields not set here stay 0, which leaves them to the font mapper's
    // defaults.
    lf.lfHeight = -size;
    lf.lfWeight = bold == 1 ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (BYTE)italic;
    lf.lfCharSet = (BYTE)fnt_language_charset();
    snprintf(lf.lfFaceName, LF_FACESIZE, "%s", face);
    return fnt_acquire(&lf, 1, entry);
}

void fk_font_release(Gadget *g)
{
    fnt_release(g->font_entry);
    g->font_entry = NULL;
    g->font = NULL;
}

/* g holds the font of entry (a reference already taken) instead of its
   old one. */
static void fnt_hold(Gadget *g, FkFontEntry *e)
{
    // The old entry is released last. If old and new are the same entry, the reference just taken
    // keeps it alive: a count of 1 has gone to 2 and comes back to 1.
    FkFontEntry *old = g->font_entry;
    g->font_entry = e;
    g->font = e ? e->font : NULL;
    fnt_release(old);
}

/* ---- Measuring -------------------------------------------------------------- */

void fnt_extent(HFONT font, const char *text, int count, int *width, int *height)
{
    *width = *height = 0;
    // Measures on a screen context, with newlines not treated as breaks. For a missing or empty
    // text the width stays 0 and the height is asked for with an empty string. Without a context
    // both results are 0.
    HDC dc = GetDC(NULL);
    if (!dc)
        return;
    HGDIOBJ old = font ? SelectObject(dc, font) : NULL;
    SIZE size = {0, 0};
    if (text && count > 0 && GetTextExtentPointA(dc, text, count, &size)) {
        *width = size.cx;
        *height = size.cy;
    } else if (GetTextExtentPointA(dc, "", 0, &size)) {
        *height = size.cy;
    }
    if (old)
        SelectObject(dc, old);
    ReleaseDC(NULL, dc);
}

/* Extent of count bytes of text as one line, in wide characters except on
   Win32s. */
static SIZE fnt_line_extent(HDC dc, const char *text, int count)
{
    SIZE size = {0, 0};
    if (fk_lib.platform_kind == FK_PLATFORM_WIN32S) {
        GetTextExtentPointA(dc, text, count, &size);
        return size;
    }
    wchar_t small[512];
    // The first call only asks for the length. Texts under 512 wide characters use the buffer on
    // the stack, longer ones an allocated one; if that fails, the text is measured in its original
    // bytes.
    int n = MultiByteToWideChar(CP_ACP, 0, text, count, NULL, 0);
    wchar_t *wide = n < (int)(sizeof small / sizeof small[0]) ? small : (wchar_t *)fk_alloc_array((size_t)n + 1, sizeof(wchar_t));
    if (!wide) {
        GetTextExtentPointA(dc, text, count, &size);
        return size;
    }
    n = MultiByteToWideChar(CP_ACP, 0, text, count, wide, n);
    GetTextExtentPoint32W(dc, wide, n, &size);
    if (wide != small)
        fk_free(wide);
    return size;
}

// Lines end at newlines; the widest one and the sum of the heights are kept. Empty lines add no
// height, so a text that starts with a newline and has one more line measures one line high. NULL
// measures as 0 by 0 and still returns 1.
int fnt_measure(const char *text, HFONT font, int *widest, int *height)
{
    *widest = *height = 0;
    HDC dc = GetDC(NULL);
    if (!dc)
        return 0;
    HGDIOBJ old = font ? SelectObject(dc, font) : NULL;
    for (const char *p = text ? text : ""; *p;) {
        const char *end = strchr(p, '\n');
        int n = end ? (int)(end - p) : (int)strlen(p);
        if (n > 0) {
            SIZE s = fnt_line_extent(dc, p, n);
            if (s.cx > *widest)
                *widest = s.cx;
            *height += s.cy;
        }
        p += n;
        if (*p == '\n')
            p++;
    }
    if (old)
        SelectObject(dc, old);
    ReleaseDC(NULL, dc);
    return 1;
}

// A newline right after a backslash does not end the line. A final newline does start another,
// empty line: a, newline counts as 2. NULL and the empty text count as 0.
int fnt_count_lines(const char *text, HFONT font, int *widest)
{
    if (widest)
        *widest = 0;
    if (!text || !*text)
        return 0;
    int lines = 0;
    const char *start = text;
    for (const char *p = text;; p++) {
        // The test p > start keeps p[-1] inside the current line, and inside the text when it
        // begins with a newline.
        int ends = *p == '\0' || (*p == '\n' && !(p > start && p[-1] == '\\'));
        if (!ends)
            continue;
        lines++;
        if (widest && p > start) {
            int w, h;
            fnt_extent(font, start, (int)(p - start), &w, &h);
            if (w > *widest)
                *widest = w;
        }
        if (*p == '\0')
            break;
        start = p + 1;
    }
    return lines;
}

/* ---- Drawing ------------------------------------------------------------------ */

#define FNT_FORMAT (DT_VCENTER | DT_NOCLIP | DT_EXTERNALLEADING | DT_NOPREFIX)

static void fnt_draw(HDC dc, const char *text, RECT *r, UINT format)
{
    int n = (int)strlen(text);
    // These two platforms draw the bytes as they are; the others get wide characters, with the
    // byte version as the way out when no buffer can be allocated.
    if (fk_lib.platform_kind == FK_PLATFORM_WIN32S || fk_lib.platform_kind == FK_PLATFORM_WIN95) {
        DrawTextA(dc, text, n, r, format);
        return;
    }
    wchar_t small[256];
    int w = MultiByteToWideChar(CP_ACP, 0, text, n, NULL, 0);
    wchar_t *wide = w < (int)(sizeof small / sizeof small[0]) ? small : (wchar_t *)fk_alloc_array((size_t)w + 1, sizeof(wchar_t));
    if (!wide) {
        DrawTextA(dc, text, n, r, format);
        return;
    }
    w = MultiByteToWideChar(CP_ACP, 0, text, n, wide, w);
    DrawTextW(dc, wide, w, r, format);
    if (wide != small)
        fk_free(wide);
}

/* The text in two colours meeting along the strokes: copies of its mask at
   one pixel towards the bottom right in near and towards the top left in
   far, none at its own place. */
static void fnt_shadow_copies(HDC dc, const char *text, const RECT *r, UINT format, COLORREF near_colour,
                              COLORREF far_colour)
{
    // One pixel more than the rectangle each way, for the mask and for the area copied.
    int w = r->right - r->left + 1, h = r->bottom - r->top + 1;
    if (w <= 0 || h <= 0)
        return;
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP mask = CreateBitmap(w, h, 1, 1, NULL);
    if (!mem || !mask) {
        if (mem)
            DeleteDC(mem);
        if (mask)
            DeleteObject(mask);
        return;
    }
    HGDIOBJ old_bitmap = SelectObject(mem, mask);
    // The mask is drawn with the font currently selected in dc, so the caller must have selected
    // the text's font before.
    HGDIOBJ old_font = SelectObject(mem, GetCurrentObject(dc, OBJ_FONT));
    PatBlt(mem, 0, 0, w, h, WHITENESS);
    SetTextColor(mem, RGB(0, 0, 0));
    SetBkMode(mem, TRANSPARENT);
    // The same size as r but moved to the origin, since the mask has its own coordinates.
    RECT inside = {0, 0, r->right - r->left, r->bottom - r->top};
    fnt_draw(mem, text, &inside, format);
    /* Where the mask is black the brush is painted, elsewhere the
       destination stays: mask bits map to the text (black) and background
       (white) colours of the destination. */
    COLORREF old_text = SetTextColor(dc, RGB(0, 0, 0));
    COLORREF old_bk = SetBkColor(dc, RGB(255, 255, 255));
    static const int offsets[6][2] = {{1, 0}, {0, 1}, {1, 1}, {-1, 0}, {0, -1}, {-1, -1}};
    // The first three offsets use near_colour, the last three far_colour. Where copies overlap the
    // later one covers the earlier, so far_colour wins.
    for (int i = 0; i < 6; i++) {
        HBRUSH brush = CreateSolidBrush(i < 3 ? near_colour : far_colour);
        HGDIOBJ old_brush = SelectObject(dc, brush);
        BitBlt(dc, r->left + offsets[i][0], r->top + offsets[i][1], w, h, mem, 0, 0, 0xB8074A);
        SelectObject(dc, old_brush);
        DeleteObject(brush);
    }
    SetTextColor(dc, old_text);
    SetBkColor(dc, old_bk);
    // The mask and the borrowed font have to leave the memory context before the mask is deleted
    // and the context goes.
    SelectObject(mem, old_font);
    SelectObject(mem, old_bitmap);
    DeleteObject(mask);
    DeleteDC(mem);
}

// Selects the gadget's font and draws by its state and text style, then puts back the colours,
// mode and objects it changed, so the caller's context comes back as it was. An empty or NULL text
// draws nothing.
void fnt_draw_text(HDC dc, Gadget *g, const char *text, const RECT *rect, COLORREF c, int bk_mode)
{
    if (!text || !*text)
        return;
    // 1 is right, 2 is centred, and other values fall to the left.
    UINT format = FNT_FORMAT | (g->justification == 1 ? DT_RIGHT : g->justification == 2 ? DT_CENTER : 0);
    RECT r = *rect;
    HGDIOBJ old_font = g->font ? SelectObject(dc, g->font) : NULL;
    int old_mode = SetBkMode(dc, bk_mode);
    COLORREF old_bk = CLR_INVALID;
    // For a group box drawn opaque, the text's background takes the form's colour, which covers
    // what lies behind the caption.
    if (g->type == PN_GROUP_BOX)
        old_bk = SetBkColor(dc, fk_translate_color(g->form->background_colour));
    HGDIOBJ old_pen = SelectObject(dc, GetStockObject(NULL_PEN));
    HGDIOBJ old_brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    COLORREF old_text = GetTextColor(dc);
    // A disabled gadget is drawn plainly in grey, whatever its text style and c.
    if (g->attributes & PN_NOT_ENABLED) {
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
        fnt_draw(dc, text, &r, format);
    } else {
        // Styles 1 to 3 take their two colours from fixed choices or the gadget and do not use c.
        // Styles 1 and 2 are mirror images: black towards the bottom right with white towards the
        // top left, and the reverse.
        switch (g->text_style) {
        case 1:
            fnt_shadow_copies(dc, text, &r, format, fk_translate_color(PN_BLACK), fk_translate_color(PN_WHITE));
            break;
        case 2:
            fnt_shadow_copies(dc, text, &r, format, fk_translate_color(PN_WHITE), fk_translate_color(PN_BLACK));
            break;
        case 3:
            fnt_shadow_copies(dc, text, &r, format, fk_translate_color(g->off_colour),
                              fk_translate_color(g->on_colour));
            break;
        default:
            SetTextColor(dc, GetNearestColor(dc, c));
            fnt_draw(dc, text, &r, format);
            break;
        }
    }
    SetTextColor(dc, old_text);
    SelectObject(dc, old_brush);
    SelectObject(dc, old_pen);
    if (old_bk != CLR_INVALID)
        SetBkColor(dc, old_bk);
    SetBkMode(dc, old_mode);
    if (old_font)
        SelectObject(dc, old_font);
}

/* ---- Gadget fonts --------------------------------------------------------------- */

enum {
    // Callers of PNg_SetFontEx and PNg_GetFontEx pass these as numbers, 1 for the height up to 13
    // for the face length, so the order must stay as it is.
    FNT_HEIGHT = 1, FNT_WIDTH, FNT_ESCAPEMENT, FNT_ORIENTATION, FNT_WEIGHT, FNT_ITALIC, FNT_UNDERLINE,
    FNT_STRIKE_OUT, FNT_CHARSET, FNT_QUALITY, FNT_PITCH_FAMILY, FNT_FACE, FNT_FACE_LENGTH
};

/* Gives g the font of lf (shared, or made with the language character
   set); lf becomes its description.  A face that is a name of the map (a
   form file's font block without a face of its own names the font name)
   stands for the mapped face. */
static int fnt_give(Gadget *g, const LOGFONTA *lf)
{
    // key carries the mapped face for the search and the making, while lf is stored unchanged as
    // the description. The map's bold and italic are not applied here; the weight and slant of lf
    // count.
    LOGFONTA key = *lf;
    char face[LF_FACESIZE];
    int bold, italic;
    if (fnt_map_name(lf->lfFaceName, face, &bold, &italic))
        snprintf(key.lfFaceName, LF_FACESIZE, "%s", face);
    // The first search uses the character set of the description. Only when that finds nothing is
    // the language's character set put in, and fnt_acquire then searches again with it before
    // making a font.
    FkFontEntry *e = fnt_find(&key);
    int status = PN_SUCCESS;
    if (e) {
        e->refs++;
    } else {
        LOGFONTA made = key;
        made.lfCharSet = (BYTE)fnt_language_charset();
        status = fnt_acquire(&made, 0, &e);
    }
    if (status != PN_SUCCESS) {
        // A font that cannot be made leaves the gadget with none: its old reference is given back
        // too.
        fnt_hold(g, NULL);
        return status;
    }
    if (!g->font_description) {
        g->font_description = (LOGFONTA *)fk_alloc(sizeof(LOGFONTA));
        if (!g->font_description) {
            // Gives back the reference just taken; the gadget keeps its old font.
            fnt_release(e);
            return PN_NO_MEMORY;
        }
    }
    *g->font_description = *lf;
    fnt_hold(g, e);
    return PN_SUCCESS;
}

static int fnt_set_font_ex_one(Gadget *g, int count, const int *ids, const intptr_t *values)
{
    // Groups and tables hand the request down to their members, recursively for nested ones. Slots
    // may be empty, and the members' results are not passed back.
    if (g->type == PN_GROUP || g->type == PN_MULTI_COL) {
        GroupExt *m = fk_members(g);
        for (int i = 0; i < m->slot_count; i++)
            if (m->members[i])
                fnt_set_font_ex_one(m->members[i], count, ids, values);
        return PN_SUCCESS;
    }
    LOGFONTA lf;
    // Working on a copy of the present description keeps the attributes that are not named, and an
    // unknown id can return before the gadget has changed.
    if (g->font_description)
        lf = *g->font_description;
    else
        memset(&lf, 0, sizeof lf);
    // Set when the weight, slant or face changes, as these are what a font name stands for;
    // font_name then has to follow the description.
    int renames = 0;
    for (int i = 0; i < count; i++) {
        int v = (int)values[i];
        switch (ids[i]) {
        // Either sign ends up negative, so 12 and -12 both ask for characters 12 high.
        case FNT_HEIGHT: lf.lfHeight = v < 0 ? v : -v; break;
        case FNT_WIDTH: lf.lfWidth = v; break;
        case FNT_ESCAPEMENT: lf.lfEscapement = v; break;
        case FNT_ORIENTATION: lf.lfOrientation = v; break;
        case FNT_WEIGHT: lf.lfWeight = v; renames = 1; break;
        case FNT_ITALIC: lf.lfItalic = (BYTE)v; renames = 1; break;
        case FNT_UNDERLINE: lf.lfUnderline = (BYTE)v; break;
        case FNT_STRIKE_OUT: lf.lfStrikeOut = (BYTE)v; break;
        case FNT_CHARSET: lf.lfCharSet = (BYTE)v; break;
        case FNT_QUALITY: lf.lfQuality = (BYTE)v; break;
        case FNT_PITCH_FAMILY: lf.lfPitchAndFamily = (BYTE)v; break;
        case FNT_FACE:
            snprintf(lf.lfFaceName, LF_FACESIZE, "%s", values[i] ? (const char *)values[i] : "");
            renames = 1;
            break;
        // The length follows from the face, so setting it is accepted without effect.
        case FNT_FACE_LENGTH: break;
        default: return PN_INVALID_VALUE;
        }
    }
    int status = fnt_give(g, &lf);
    if (status != PN_SUCCESS)
        return status;
    char name[LF_FACESIZE + 8];
    // If no map entry has the face, font_name stays as it was and the call still succeeds.
    if (renames && fnt_reverse_map(&lf, name, sizeof name) && fk_set_string(&g->font_name, name) != PN_SUCCESS)
        return PN_NO_MEMORY;
    return PN_SUCCESS;
}

int fnt_make_gadget_font(Gadget *g)
{
    if (!g->font_description)
        return PN_FONT_ERROR;
    LOGFONTA lf = *g->font_description;
    return fnt_give(g, &lf);
}

// Converting a double beyond the range of int is undefined, so large values stop at the limits.
// The lower limit is -INT32_MAX rather than INT32_MIN, so that the result can be negated, as
// setting the height does.
static int fnt_trunc(double v)
{
    return v >= 2147483647.0 ? INT32_MAX : v <= -2147483647.0 ? -INT32_MAX : (int)v;
}

int fnt_load_gadget_font(Gadget *g, double factor)
{
    g->point_size *= factor;
    FkFontEntry *e;
    int status = fnt_load(g->font_name, fnt_trunc(g->point_size) > 0 ? fnt_trunc(g->point_size) : 5, &e);
    if (status != PN_SUCCESS)
        return status;
    g->font_kind = 0;
    /* A gadget without a description of its own starts from the one just
       made (the mapped face), so that setting its height keeps the face. */
    if (!g->font_description) {
        g->font_description = (LOGFONTA *)fk_alloc(sizeof(LOGFONTA));
        if (!g->font_description) {
            fnt_release(e);
            return PN_NO_MEMORY;
        }
        *g->font_description = e->logfont;
    }
    fnt_hold(g, e);
    // Without text there is nothing to measure; the gadget keeps the font made from its name.
    if (!g->text || !g->text[0])
        return PN_SUCCESS;
    // Goes through the gadget's own description, so attributes set there, such as an underline or
    // another face, replace the font just made from the name. The measuring below must come after
    // this.
    if ((g->attributes & PN_TEXT_GADGET) || g->type == PN_TEXT) {
        int ids[1] = {FNT_HEIGHT};
        intptr_t values[1] = {fnt_trunc(g->point_size)};
        status = fnt_set_font_ex_one(g, 1, ids, values);
        if (status != PN_SUCCESS)
            return status;
    }
    int w, h;
    fnt_extent(g->font, g->text, (int)strlen(g->text), &w, &h);
    g->text_width = w;
    g->text_height = h;
    return PN_SUCCESS;
}

/* ---- Exports ---------------------------------------------------------------------- */

extern "C" int PN_load_font(const char *name, int body_size, int *size_used, void **font, int *font_kind)
{
    if (!name)
        return PN_INVALID_VALUE;
    if (body_size <= 0)
        body_size = 5;
    FkFontEntry *e;
    // The reference taken here stays with the cache entry, which keeps the returned handle valid
    // until fnt_free_all. The caller must not delete the font, since others may share it.
    int status = fnt_load(name, body_size, &e);
    if (status != PN_SUCCESS)
        return status;
    if (size_used)
        *size_used = body_size;
    if (font)
        *font = e->font;
    if (font_kind)
        *font_kind = 0;
    return PN_SUCCESS;
}

extern "C" int PN_calc_text(void *font, const char *text, int count, int *height, int *width, int *line_height)
{
    if (!height || !width || !line_height)
        return PN_INVALID_VALUE;
    int w, h;
    int n = text ? (int)strlen(text) : 0;
    // A count beyond the text is cut to its length: 10 for a text of 3 characters measures 3. The
    // text is measured as one line, so height and line height are the same.
    fnt_extent((HFONT)font, text, count < n ? count : n, &w, &h);
    *width = w;
    *height = *line_height = h;
    return PN_SUCCESS;
}

extern "C" int PN_strlen(const char *text, void *font)
{
    (void)font;
    // Counts bytes, not characters, in a multi-byte character set; -1 stands for no text.
    return text ? lstrlenA(text) : -1;
}

extern "C" int PN_set_font_path(const char *path)
{
    (void)path;
    return PN_SUCCESS;
}

extern "C" int PNg_SetFontEx(Form *form, int label, int count, const int *ids, const intptr_t *values)
{
    FK_GADGET(form, label, g);
    // With a count of 0 the arrays may be NULL.
    if (count < 0 || (count > 0 && (!ids || !values)))
        return PN_INVALID_VALUE;
    return fnt_set_font_ex_one(g, count, ids, values);
}

extern "C" int PNg_GetFontEx(Form *form, int label, int count, const int *ids, intptr_t *values)
{
    FK_GADGET(form, label, g);
    if (count < 0 || (count > 0 && (!ids || !values)))
        return PN_INVALID_VALUE;
    // A table answers with the font of its first column that exists; with no columns it falls back
    // on its own description.
    if (g->type == PN_MULTI_COL) {
        GroupExt *m = fk_members(g);
        Gadget *first = NULL;
        for (int i = 0; i < m->slot_count && !first; i++)
            first = m->members[i];
        if (first)
            g = first;
    }
    const LOGFONTA *lf = g->font_description;
    if (!lf)
        return PN_FONT_ERROR;
    for (int i = 0; i < count; i++) {
        switch (ids[i]) {
        // Heights are stored negative and handed out positive, as callers set them.
        case FNT_HEIGHT: values[i] = lf->lfHeight < 0 ? -lf->lfHeight : lf->lfHeight; break;
        case FNT_WIDTH: values[i] = lf->lfWidth; break;
        case FNT_ESCAPEMENT: values[i] = lf->lfEscapement; break;
        case FNT_ORIENTATION: values[i] = lf->lfOrientation; break;
        case FNT_WEIGHT: values[i] = lf->lfWeight; break;
        case FNT_ITALIC: values[i] = lf->lfItalic; break;
        case FNT_UNDERLINE: values[i] = lf->lfUnderline; break;
        case FNT_STRIKE_OUT: values[i] = lf->lfStrikeOut; break;
        case FNT_CHARSET: values[i] = lf->lfCharSet; break;
        case FNT_QUALITY: values[i] = lf->lfQuality; break;
        case FNT_PITCH_FAMILY: values[i] = lf->lfPitchAndFamily; break;
        // This is a pointer into the gadget's description, not a copy: it changes with the next
        // font set and must not be freed by the caller.
        case FNT_FACE: values[i] = (intptr_t)lf->lfFaceName; break;
        case FNT_FACE_LENGTH: values[i] = (intptr_t)strlen(lf->lfFaceName); break;
        // The values before the unknown id have already been written.
        default: return PN_INVALID_VALUE;
        }
    }
    return PN_SUCCESS;
}

/* The font name applied to g: its mapped face, weight and slant at its
   point size. */
int fk_font_apply_name(Gadget *g)
{
    char face[LF_FACESIZE];
    int bold, italic;
    fnt_map_name(g->font_name, face, &bold, &italic);
    int ids[4] = {FNT_HEIGHT, FNT_WEIGHT, FNT_ITALIC, FNT_FACE};
    // The face is passed as a pointer to the local buffer, which is enough because it is copied
    // into the description during the call.
    intptr_t values[4] = {fnt_trunc(g->point_size), bold == 1 ? FW_BOLD : FW_NORMAL, italic, (intptr_t)face};
    return fnt_set_font_ex_one(g, 4, ids, values);
}

int fk_font_set_height(Gadget *g, int height)
{
    int ids[1] = {FNT_HEIGHT};
    intptr_t values[1] = {height};
    return fnt_set_font_ex_one(g, 1, ids, values);
}

static int fnt_set_font_one(Gadget *g, const char *name, float size)
{
    if (g->type == PN_GROUP || g->type == PN_MULTI_COL) {
        /* A table keeps the font for the columns it makes later. */
        if (g->type == PN_MULTI_COL) {
            // The table's own name and size are stored first, then the present members are set one
            // by one.
            if (fk_set_string(&g->font_name, name) != PN_SUCCESS)
                return PN_NO_MEMORY;
            g->point_size = size;
        }
        GroupExt *m = fk_members(g);
        for (int i = 0; i < m->slot_count; i++)
            if (m->members[i])
                fnt_set_font_one(m->members[i], name, size);
        return PN_SUCCESS;
    }
    // Sizes are compared after truncation, so going from 12.2 to 12.7 with the same name changes
    // nothing and leaves point_size at 12.2.
    if (strcmp(name, g->font_name) == 0 && fnt_trunc(size) == fnt_trunc(g->point_size))
        return PN_SUCCESS;
    if (fk_set_string(&g->font_name, name) != PN_SUCCESS)
        return PN_NO_MEMORY;
    g->point_size = size;
    int status = fk_font_apply_name(g);
    // A field with a list keeps both in the same font.
    if (g->type == PN_FIELD && fk_ext<FieldExt>(g)->list)
        fnt_set_font_one(fk_ext<FieldExt>(g)->list, name, size);
    if (g->type == PN_NATIVE_FIELD)
        return status;
    const FkTypeSteps *s = fk_type_steps(g->type);
    if ((g->type == PN_TEXT || g->type == PN_GROUP_BOX) && s && s->scale)
        s->scale(g, 1.0, 1.0);
    // The gadget is finished again even when the font failed, and the font's error is the one
    // reported first.
    int finished = fk_gadget_refinish(g);
    return status != PN_SUCCESS ? status : finished;
}

extern "C" int PNg_set_font(Form *form, int label, const char *name, float size)
{
    FK_GADGET(form, label, g);
    if (!name)
        return PN_INVALID_VALUE;
    return fnt_set_font_one(g, name, size);
}

extern "C" int PNg_get_font(Form *form, int label, char *name, float *size)
{
    FK_GADGET(form, label, g);
    if (!name || !size)
        return PN_INVALID_VALUE;
    // The caller's buffer must have room for the whole name and its terminator; a gadget without a
    // font name gives an empty one.
    strcpy(name, g->font_name ? g->font_name : "");
    *size = (float)g->point_size;
    return PN_SUCCESS;
}
