/*
 * ctl_symbol.cpp - pictures: symbol files (one-bit pictures addressed by an
 * index, drawn in one colour), bitmap resources of modules and bitmap data
 * handed over by the application; drawing one scaled into a rectangle; the
 * symbol gadget and the collapse icon of a form.
 *
 * A symbol file comes from outside: every offset and size in it is checked
 * against the bytes actually read before anything is taken from there.
 */
#include <stdio.h>
#include <string.h>

#include "ctl_draw.h"

/* Layout of a symbol file (little-endian). */
#define SYM_HEADER 268          /* magic, unused, table end, index map */
// The stored table end is 8 less than where the entries really stop: they start at 268, so two
// entries give a field of 276 but end at 284.
#define SYM_TABLE_BASE 260      /* table end = 260 + 8 x entries */
#define SYM_ENTRY 8
#define SYM_MAX_ENTRIES 255
/* The most a symbol can need: the largest data offset and one row of 32
   bytes for each of 255 rows, behind a full entry table. */
#define SYM_MAX_READ (SYM_HEADER + SYM_ENTRY * SYM_MAX_ENTRIES + 0xFFFF + 32 * 255)

// Decoded from the 8 bytes of a table entry. data_offset counts from the end of the whole table,
// not from the start of the file.
struct SymEntry {
    uint16_t data_offset;
    uint8_t width, height, x_offset, y_offset, cell_width, cell_height;
};

/* The symbol file's bytes (up to what any symbol may need), read whole. */
struct SymFile {
    // Allocated by sym_open, which frees it again if it fails; after success img_load frees it.
    // size is what was actually read, and the bounds checks rely on it.
    uint8_t *bytes;
    size_t size;
    int entries;
};

static uint32_t sym_u32(const uint8_t *p)
{
    // Built from single bytes, so p needs no alignment. The casts come before the shifts because a
    // top byte of 0x80 or more would not fit a signed int.
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

/* Reads and checks the header of the file at path. */
static int sym_open(const char *path, SymFile *file)
{
    memset(file, 0, sizeof *file);
    FILE *fp = fopen(path, "rb");
    if (!fp)
        return PN_FORM_FILE_NOT_FOUND;
    file->bytes = (uint8_t *)fk_alloc(SYM_MAX_READ);
    if (!file->bytes) {
        fclose(fp);
        return PN_NO_MEMORY;
    }
    // A longer file is cut off here without an error; a shorter one is caught by the size checks
    // that follow.
    file->size = fread(file->bytes, 1, SYM_MAX_READ, fp);
    fclose(fp);
    int status = PN_SUCCESS;
    // The size is tested first, so that the comparison and the read at offset 8 stay within the
    // bytes read.
    if (file->size < SYM_HEADER || memcmp(file->bytes, "FONT", 4) != 0) {
        status = PN_NOT_A_FORM_FILE;
    } else {
        uint32_t table_end = sym_u32(file->bytes + 8);
        /* Below 260, more than 255 entries, or entries that the file does
           not hold, is no symbol file. */
        if (table_end < SYM_TABLE_BASE || (table_end - SYM_TABLE_BASE) % SYM_ENTRY != 0 ||
            (table_end - SYM_TABLE_BASE) / SYM_ENTRY > SYM_MAX_ENTRIES)
            status = PN_NOT_A_FORM_FILE;
        else {
            // 260 gives no entries and 276 gives two, which then need a file of at least 268 + 16
            // = 284 bytes.
            file->entries = (int)((table_end - SYM_TABLE_BASE) / SYM_ENTRY);
            if (file->size < (size_t)SYM_HEADER + (size_t)file->entries * SYM_ENTRY)
                status = PN_NOT_A_FORM_FILE;
        }
    }
    if (status != PN_SUCCESS) {
        fk_free(file->bytes);
        file->bytes = NULL;
    }
    return status;
}

/* The entry of symbol index, checked against the file. */
static int sym_entry(const SymFile *file, int index, SymEntry *e)
{
    // The index map fills bytes 12 to 267, one for each index, and holds entry numbers counted
    // from 1. Zero means that the index has no symbol, while a number beyond the table makes the
    // file invalid.
    int number = file->bytes[12 + (index & 0xFF)];
    if (number == 0)
        return PN_INVALID_VALUE;
    if (number > file->entries)
        return PN_NOT_A_FORM_FILE;
    const uint8_t *p = file->bytes + SYM_HEADER + (size_t)(number - 1) * SYM_ENTRY;
    e->data_offset = (uint16_t)(p[0] | p[1] << 8);
    e->width = p[2];
    e->height = p[3];
    e->x_offset = p[4];
    e->y_offset = p[5];
    e->cell_width = p[6];
    e->cell_height = p[7];
    return PN_SUCCESS;
}

/* Path of symbol file name on the symbol path. */
static int sym_find(const char *name, char **path)
{
    *path = NULL;
    if (!name || !name[0])
        return PN_SYMBOL_FILE_NOT_FOUND;
    // On success the buffer passes to the caller, who frees it; on failure it is freed here and
    // *path stays NULL.
    char *buf = (char *)fk_alloc(strlen(name) + FK_PATH_ENTRY + 16);
    if (!buf)
        return PN_NO_MEMORY;
    int status = fk_find_symbol_file(name, buf);
    if (status != PN_SUCCESS) {
        fk_free(buf);
        return status;
    }
    *path = buf;
    return PN_SUCCESS;
}

static void img_set_size(FkImage *im, int cw, int ch, int xo, int yo, int w, int h)
{
    im->cell_width = (uint8_t)cw;
    im->cell_height = (uint8_t)ch;
    im->x_offset = (uint8_t)xo;
    im->y_offset = (uint8_t)yo;
    im->width = (uint8_t)w;
    im->height = (uint8_t)h;
}

/* The glyph of entry e: rows bottom up, padded to four bytes, each byte
   bit-reversed. */
static int sym_glyph(const SymFile *file, const SymEntry *e, uint8_t **glyph)
{
    *glyph = NULL;
    // r is the width in bits rounded up to whole bytes, as rows lie in the file; s rounds that up
    // to the four bytes a DIB row needs. A width of 20 gives 3 and 4, a width of 33 gives 5 and 8.
    size_t r = ((size_t)4 * e->width + 31) / 32;
    size_t s = (r + 3) & ~(size_t)3;
    // An empty symbol is no error: the caller gets success with a NULL glyph.
    if (e->width == 0 || e->height == 0)
        return PN_SUCCESS;
    size_t from = (size_t)SYM_HEADER + (size_t)file->entries * SYM_ENTRY + e->data_offset;
    // from is compared first because the subtraction is unsigned and would wrap around for an
    // offset behind the end.
    if (from > file->size || r * e->height > file->size - from)
        return PN_NOT_A_FORM_FILE;
    uint8_t *bits = (uint8_t *)fk_alloc(s * e->height);
    if (!bits)
        return PN_NO_MEMORY;
    for (int row = 0; row < e->height; row++) {
        const uint8_t *src = file->bytes + from + (size_t)row * r;
        // The file's top row goes last: with a height of 10, row 0 lands in row 9 of the bitmap.
        uint8_t *dst = bits + (size_t)(e->height - 1 - row) * s;
        for (size_t i = 0; i < r; i++)
            dst[i] = fk_lib.bit_reverse[src[i]];
    }
    *glyph = bits;
    return PN_SUCCESS;
}

/* A bitmap resource of the image's module; 1 when one was loaded. */
static int img_load_module_bitmap(FkImage *im)
{
    if (im->module_bitmap) {
        DeleteObject(im->module_bitmap);
        im->module_bitmap = NULL;
    }
    HMODULE module = LoadLibraryA(im->module_name);
    if (!module)
        return 0;
    HBITMAP bitmap = LoadBitmapA(module, im->bitmap_name);
    if (bitmap) {
        BITMAP info;
        if (GetObjectA(bitmap, sizeof info, &info)) {
            int w = info.bmWidth & 0xFF, h = info.bmHeight & 0xFF;
            img_set_size(im, w, h, 0, 0, w, h);
            im->module_bitmap = bitmap;
        } else {
            DeleteObject(bitmap);
        }
    }
    // The loaded bitmap is a GDI object of its own and outlives the module; it has to be released
    // with DeleteObject.
    FreeLibrary(module);
    return im->module_bitmap != NULL;
}

int img_load(FkImage *im, const char *file_name, int pixels)
{
    // A bitmap from a module goes before the symbol file, which is also the fallback when the
    // module or its bitmap cannot be loaded.
    if (im->module_name && im->module_name[0] && im->bitmap_name && im->bitmap_name[0] &&
        img_load_module_bitmap(im))
        return PN_SUCCESS;
    char *path;
    int status = sym_find(file_name, &path);
    if (status != PN_SUCCESS)
        return status;
    SymFile file;
    status = sym_open(path, &file);
    fk_free(path);
    if (status != PN_SUCCESS)
        return status;
    SymEntry e;
    status = sym_entry(&file, im->symbol_index, &e);
    // Without pixels only the sizes are read. With them, the old glyph is freed once the new one
    // exists, so a failed load leaves it in place; callers that don't want it must release it
    // themselves.
    if (status == PN_SUCCESS && pixels) {
        uint8_t *glyph;
        status = sym_glyph(&file, &e, &glyph);
        if (status == PN_SUCCESS) {
            fk_free(im->glyph_bits);
            im->glyph_bits = glyph;
        } else if (status == PN_NO_MEMORY) {
            img_set_size(im, 0, 0, 0, 0, 0, 0);
        }
    }
    if (status == PN_SUCCESS)
        img_set_size(im, e.cell_width, e.cell_height, e.x_offset, e.y_offset, e.width, e.height);
    fk_free(file.bytes);
    return status;
}

// Frees what img_load made and leaves bitmap_info and bitmap_bits alone. The pointers are cleared,
// so a second call does no harm.
void img_release_loaded(FkImage *im)
{
    fk_free(im->glyph_bits);
    im->glyph_bits = NULL;
    if (im->module_bitmap) {
        DeleteObject(im->module_bitmap);
        im->module_bitmap = NULL;
    }
}

static int img_trunc(double v)
{
    // Converting a double outside the range of int is undefined, so such values are clamped first.
    // Others are cut towards zero: 2.9 gives 2 and -2.9 gives -2.
    return v >= 2147483647.0 ? INT32_MAX : v <= -2147483647.0 ? -INT32_MAX : (int)v;
}

int img_load_gadget(Gadget *g, int on)
{
    FkImage *im = on ? &g->on_image : &g->off_image;
    img_release_loaded(im);
    if (!g->font_name[0] && !g->off_image.bitmap_name[0])
        return PN_SUCCESS;
    // An on image with neither an index nor a bitmap name counts as absent, and the sizes for it
    // are left as they were.
    if (on && im->symbol_index == 0 && !im->bitmap_name[0])
        return PN_SUCCESS;
    int status = PN_SUCCESS;
    if (im->bitmap_info) {
        int w = im->bitmap_info->bmiHeader.biWidth & 0xFF, h = im->bitmap_info->bmiHeader.biHeight & 0xFF;
        img_set_size(im, w, h, 0, 0, w, h);
    } else {
        status = img_load(im, g->font_name, 1);
        if (status != PN_SUCCESS) {
            fk_free(im->glyph_bits);
            im->glyph_bits = NULL;
        }
    }
    // These keep the size before scaling; sym_scale multiplies them by the current symbol scales
    // each time, so rounding does not add up over repeated resizing.
    im->scaled_width = im->width;
    im->scaled_height = im->height;
    int w = img_trunc(g->symbol_x_scale * im->width), h = img_trunc(g->symbol_y_scale * im->height);
    if (!on) {
        g->text_width = w;
        g->text_height = h;
    } else if (g->type == PN_TOGGLE) {
        fk_ext<ToggleExt>(g)->on_text_width = w;
        fk_ext<ToggleExt>(g)->on_text_height = h;
    }
    return status;
}

// Changes of less than 5 percent in both directions count as unscaled: a form of original width
// 200 stretched to 208 has the factor 1.04, while 220 gives 1.1 and sets *scaled.
void img_form_scale(const Form *f, double *sx, double *sy, int *scaled)
{
    /* The form's size counts both edges, so that a form at its orig size
       has the factor 1 exactly. */
    *sx = f->orig_width > 0 ? (double)(f->x_high - f->x_low + 1) / f->orig_width : 1.0;
    *sy = f->orig_height > 0 ? (double)(f->y_high - f->y_low + 1) / f->orig_height : 1.0;
    *scaled = !(*sx > 0.95 && *sx < 1.05 && *sy > 0.95 && *sy < 1.05);
}

void img_draw(HDC dc, int l, int t, int r, int b, COLORREF c, const FkImage *im, const Form *f)
{
    if (!im->glyph_bits && !im->module_bitmap && !im->bitmap_bits)
        return;
    double sx, sy;
    int scaled;
    img_form_scale(f, &sx, &sy, &scaled);
    int w = im->width, h = im->height;
    if (scaled && !(f->attributes & PN_NOT_SCALABLE)) {
        w = img_trunc(im->width * sx);
        h = img_trunc(im->height * sy);
    }
    if ((w > r - l || h > b - t) && im->width > 0 && im->height > 0) {
        double kx = (double)(r - l) / im->width, ky = (double)(b - t) / im->height;
        // One factor serves both directions, so the proportions are kept: on an unscaled form a 40
        // by 20 picture in a 20 by 20 rectangle gets 0.5 and becomes 20 by 10.
        double k = kx < ky ? kx : ky;
        w = img_trunc(w * k);
        h = img_trunc(h * k);
    }
    if (w <= 0 || h <= 0)
        return;
    // Centres the picture in the rectangle: for l = 10, r = 50 and w = 20 it starts at 10 + 20 / 2
    // = 20.
    int x = l + (r - w - l) / 2, y = t + (b - h - t) / 2;
    if (im->bitmap_bits && im->bitmap_info) {
        const BITMAPINFOHEADER *bh = &im->bitmap_info->bmiHeader;
        // A negative biHeight marks a bitmap stored top down; the source height passed on has to
        // be positive.
        int bw = bh->biWidth, bhh = bh->biHeight < 0 ? -bh->biHeight : bh->biHeight;
        StretchDIBits(dc, x, y, w, h, 0, 0, bw, bhh, im->bitmap_bits, im->bitmap_info, DIB_RGB_COLORS, SRCCOPY);
        return;
    }
    if (im->module_bitmap) {
        BITMAP info;
        GetObjectA(im->module_bitmap, sizeof info, &info);
        HDC mem = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(mem, im->module_bitmap);
        StretchBlt(dc, x, y, w, h, mem, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
        // The bitmap must leave the memory DC before that is deleted, since it belongs to the
        // image and is selected again at the next drawing.
        SelectObject(mem, old);
        DeleteDC(mem);
        return;
    }
    // BITMAPINFO declares room for one colour, but a one-bit picture needs two. Colour 0 stays
    // black from the memset and colour 1 is set to white, giving the all-clear and all-set masks
    // that the raster operation below needs.
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[2];
    } bmi;
    memset(&bmi, 0, sizeof bmi);
    bmi.header.biSize = sizeof bmi.header;
    bmi.header.biWidth = im->width;
    bmi.header.biHeight = im->height;
    bmi.header.biPlanes = 1;
    bmi.header.biBitCount = 1;
    bmi.header.biCompression = BI_RGB;
    bmi.colours[1].rgbRed = bmi.colours[1].rgbGreen = bmi.colours[1].rgbBlue = 0xFF;
    // When shrinking, this mode drops rows and columns instead of combining them.
    int old_mode = SetStretchBltMode(dc, COLORONCOLOR);
    HBRUSH brush = CreateSolidBrush(c);
    HGDIOBJ old_brush = SelectObject(dc, brush);
    /* Destination XOR (source AND (brush XOR destination)): set pixels take
       the brush, clear ones leave the background. */
    StretchDIBits(dc, x, y, w, h, 0, 0, im->width, im->height, im->glyph_bits, (BITMAPINFO *)&bmi, DIB_RGB_COLORS,
                  0xE20746);
    // A brush still selected into a DC cannot be deleted, so the old one goes back first.
    SelectObject(dc, old_brush);
    DeleteObject(brush);
    SetStretchBltMode(dc, old_mode);
}

/* ---- The symbol gadget -------------------------------------------------------- */

int sym_finish(Gadget *g)
{
    int status = img_load_gadget(g, 0);
    // The gadget takes its size from the scaled picture that img_load_gadget has just stored, with
    // the low corner staying in place. This happens even if loading failed, and the status still
    // reaches the caller.
    g->width = g->text_width;
    g->height = g->text_height;
    g->x_high = g->x_low + g->width;
    g->y_high = g->y_low + g->height;
    return status;
}

void sym_scale(Gadget *g, double fx, double fy)
{
    /* The corners and symbol scales are already multiplied. */
    (void)fx, (void)fy;
    double w = g->off_image.scaled_width * g->symbol_x_scale, h = g->off_image.scaled_height * g->symbol_y_scale;
    g->text_width = img_trunc(w);
    g->text_height = img_trunc(h);
    // The corners take the unrounded size, while text_width and text_height hold it cut to whole
    // numbers.
    g->x_high = g->x_low + w;
    g->y_high = g->y_low + h;
}

void sym_paint(Gadget *g, HDC dc)
{
    COLORREF c = (g->attributes & PN_NOT_ENABLED) ? GetSysColor(COLOR_GRAYTEXT)
                                                  : ctl_near(dc, fk_translate_color(g->off_colour));
    double sx, sy;
    int scaled;
    img_form_scale(g->form, &sx, &sy, &scaled);
    // The offset is added to both corners, so it moves the rectangle without changing its size; on
    // a scaled form it grows with the form.
    double dx = g->off_image.x_offset, dy = g->off_image.y_offset;
    if (scaled) {
        dx *= sx;
        dy *= sy;
    }
    img_draw(dc, img_trunc(dx + g->x_low), img_trunc(dy + g->y_low), img_trunc(dx + g->x_high),
             img_trunc(dy + g->y_high), c, &g->off_image, g->form);
}

void sym_draw(Gadget *g)
{
    HDC dc = ctl_form_dc(g->form);
    if (dc)
        sym_paint(g, dc);
    ctl_form_dc_done(g->form, dc);
    g->displayed_now = 1;
}

/* ---- Collapse icon ----------------------------------------------------------- */

void sym_free_collapse(Form *f)
{
    if (!f->collapse_symbol)
        return;
    img_release_loaded(&f->collapse_symbol->image);
    fk_free(f->collapse_symbol);
    f->collapse_symbol = NULL;
}

int sym_load_collapse(Form *f)
{
    // The old icon goes first, so after any failure the form has no icon and sym_draw_collapse
    // draws nothing.
    sym_free_collapse(f);
    FkSymbol *s = (FkSymbol *)fk_alloc(sizeof *s);
    if (!s)
        return PN_NO_MEMORY;
    s->image.symbol_index = f->collapse_icon_index;
    s->image.module_name = s->image.bitmap_name = fk_empty;
    int status = img_load(&s->image, f->collapse_icon_file, 1);
    // An empty symbol loads successfully but has no bits. It is dropped too, and the caller then
    // gets PN_SUCCESS with collapse_symbol still NULL.
    if (status != PN_SUCCESS || !s->image.glyph_bits) {
        img_release_loaded(&s->image);
        fk_free(s);
        return status;
    }
    f->collapse_symbol = s;
    return PN_SUCCESS;
}

void sym_draw_collapse(Form *f, HDC dc, const RECT *area)
{
    if (f->collapse_symbol)
        img_draw(dc, area->left, area->top, area->right, area->bottom, GetSysColor(COLOR_WINDOWTEXT),
                 &f->collapse_symbol->image, f);
}

/* ---- Exports ----------------------------------------------------------------- */

extern "C" int PN_inq_symbol_attr(const char *file_name, int index, int *cell_width, int *cell_height, int *x_offset,
                                  int *y_offset, int *width, int *height)
{
    // The outputs are cleared before anything can fail, so they read 0 after an error; NULL ones
    // are skipped. The order here must match that of values below.
    int *out[6] = {cell_width, cell_height, x_offset, y_offset, width, height};
    for (int *p : out)
        if (p)
            *p = 0;
    FkImage im;
    memset(&im, 0, sizeof im);
    im.module_name = im.bitmap_name = fk_empty;
    // Checked before the cast to eight bits, which would turn 256 into symbol 0.
    if (index < 0 || index > 255)
        return PN_INVALID_VALUE;
    im.symbol_index = (uint8_t)index;
    // Loading without pixels allocates no glyph, so im needs no release on this path. Whatever
    // went wrong, the caller sees PN_INVALID_VALUE.
    if (img_load(&im, file_name, 0) != PN_SUCCESS)
        return PN_INVALID_VALUE;
    int values[6] = {im.cell_width, im.cell_height, im.x_offset, im.y_offset, im.width, im.height};
    for (int i = 0; i < 6; i++)
        if (out[i])
            *out[i] = values[i];
    return PN_SUCCESS;
}
