/*
 * fk_imageops.cpp - the gadget exports that name a gadget's pictures: its
 * symbol file and indexes, module bitmaps and bitmap data handed over by
 * the application.  They fill in the image records; loading and drawing
 * the pictures is the re-finish step of the gadget's type.
 */
#include <string.h>

#include "fk_core.h"

/* Types that show an off picture, and the one that shows an on picture. */
static int fk_takes_off_bitmap(int type)
{
    return type == PN_TOGGLE || type == PN_CHECKLIST || type == PN_BUTTON || type == PN_SYM;
}

static int fk_takes_on_bitmap(int type)
{
    return type == PN_TOGGLE;
}

/* Finishes the gadget again and, when it is drawn now, draws it again. */
static int fk_image_changed(Gadget *g)
{
    int status = fk_gadget_refinish(g);
    if (g->displayed_now)
        fk_gadget_display(g);
    return status;
}

extern "C" int PNg_set_symbol_file(Form *form, int label, const char *name)
{
    FK_GADGET(form, label, g);
    if (fk_set_string(&g->font_name, name) != PN_SUCCESS)
        return PN_NO_MEMORY;
    return fk_gadget_refinish(g);
}

extern "C" int PNg_get_symbol_file(Form *form, int label, char *name)
{
    FK_GADGET(form, label, g);
    if (!name)
        return PN_INVALID_VALUE;
    strcpy(name, g->font_name ? g->font_name : "");
    return PN_SUCCESS;
}

static int fk_set_index(Form *form, int label, int index, int on)
{
    FK_GADGET(form, label, g);
    /* The index is a byte in the record and in the form file. */
    if (index < 0 || index > 255)
        return PN_INVALID_VALUE;
    (on ? g->on_image : g->off_image).symbol_index = (uint8_t)index;
    return fk_gadget_refinish(g);
}

static int fk_get_index(Form *form, int label, int *index, int on)
{
    FK_GADGET(form, label, g);
    if (!index)
        return PN_INVALID_VALUE;
    *index = (on ? g->on_image : g->off_image).symbol_index;
    return PN_SUCCESS;
}

extern "C" int PNg_set_off_symbol_index(Form *form, int label, int index) { return fk_set_index(form, label, index, 0); }
extern "C" int PNg_set_symbol_index(Form *form, int label, int index) { return fk_set_index(form, label, index, 0); }
extern "C" int PNg_set_on_symbol_index(Form *form, int label, int index) { return fk_set_index(form, label, index, 1); }
extern "C" int PNg_get_off_symbol_index(Form *form, int label, int *index) { return fk_get_index(form, label, index, 0); }
extern "C" int PNg_get_symbol_index(Form *form, int label, int *index) { return fk_get_index(form, label, index, 0); }
extern "C" int PNg_get_on_symbol_index(Form *form, int label, int *index) { return fk_get_index(form, label, index, 1); }

/* Replaces both names of an image record; on no memory nothing changes. */
static int fk_set_names(FkImage *im, const char *module, const char *bitmap)
{
    char *m = fk_strdup(module);
    if (!m)
        return PN_NO_MEMORY;
    char *b = fk_strdup(bitmap);
    if (!b) {
        fk_free_string(m);
        return PN_NO_MEMORY;
    }
    fk_free_string(im->module_name);
    fk_free_string(im->bitmap_name);
    im->module_name = m;
    im->bitmap_name = b;
    return PN_SUCCESS;
}

static int fk_set_bitmap(Form *form, int label, const char *module, const char *bitmap, int on)
{
    FK_GADGET(form, label, g);
    if (!(on ? fk_takes_on_bitmap(g->type) : fk_takes_off_bitmap(g->type)))
        return PN_WRONG_GADGET_TYPE;
    if (fk_set_names(on ? &g->on_image : &g->off_image, module, bitmap) != PN_SUCCESS)
        return PN_NO_MEMORY;
    return fk_image_changed(g);
}

extern "C" int PNg_set_off_bitmap(Form *form, int label, const char *module, const char *bitmap)
{
    return fk_set_bitmap(form, label, module, bitmap, 0);
}

extern "C" int PNg_set_on_bitmap(Form *form, int label, const char *module, const char *bitmap)
{
    return fk_set_bitmap(form, label, module, bitmap, 1);
}

static int fk_get_bitmap(Form *form, int label, char *module, char *bitmap, int on)
{
    FK_GADGET(form, label, g);
    if (!module || !bitmap)
        return PN_INVALID_VALUE;
    const FkImage *im = on ? &g->on_image : &g->off_image;
    strcpy(module, im->module_name ? im->module_name : "");
    strcpy(bitmap, im->bitmap_name ? im->bitmap_name : "");
    return PN_SUCCESS;
}

extern "C" int PNg_get_off_bitmap(Form *form, int label, char *module, char *bitmap)
{
    return fk_get_bitmap(form, label, module, bitmap, 0);
}

extern "C" int PNg_get_on_bitmap(Form *form, int label, char *module, char *bitmap)
{
    return fk_get_bitmap(form, label, module, bitmap, 1);
}

static int fk_bitmap_lengths(Form *form, int label, int *module_len, int *bitmap_len, int on)
{
    FK_GADGET(form, label, g);
    if (!module_len || !bitmap_len)
        return PN_INVALID_VALUE;
    const FkImage *im = on ? &g->on_image : &g->off_image;
    *module_len = (int)strlen(im->module_name ? im->module_name : "") + 1;
    *bitmap_len = (int)strlen(im->bitmap_name ? im->bitmap_name : "") + 1;
    return PN_SUCCESS;
}

extern "C" int PNg_get_off_bitmap_string_length(Form *form, int label, int *module_len, int *bitmap_len)
{
    return fk_bitmap_lengths(form, label, module_len, bitmap_len, 0);
}

extern "C" int PNg_get_on_bitmap_string_length(Form *form, int label, int *module_len, int *bitmap_len)
{
    return fk_bitmap_lengths(form, label, module_len, bitmap_len, 1);
}

/* Colour entries that follow a bitmap header.  Only palette formats have a
   colour table (2^bits entries unless the header says fewer); reading
   2^24 entries behind a true-colour header would run far past the
   caller's block.  Bit-field masks count as three entries. */
static uint32_t fk_colour_entries(const BITMAPINFOHEADER *h)
{
    if (h->biBitCount <= 8) {
        uint32_t full = 1u << h->biBitCount;
        return h->biClrUsed && h->biClrUsed < full ? h->biClrUsed : full;
    }
    if (h->biCompression == BI_BITFIELDS)
        return 3;
    return h->biClrUsed;
}

/* Pixel bytes of the image: biSizeImage, or for an uncompressed image that
   leaves it 0, the rows padded to four bytes. */
static uint64_t fk_pixel_bytes(const BITMAPINFOHEADER *h)
{
    if (h->biSizeImage)
        return h->biSizeImage;
    if (h->biCompression != BI_RGB && h->biCompression != BI_BITFIELDS)
        return 0;
    uint64_t stride = (((uint64_t)(h->biWidth < 0 ? -(int64_t)h->biWidth : h->biWidth) * h->biBitCount + 31) / 32) * 4;
    int64_t height = h->biHeight < 0 ? -(int64_t)h->biHeight : h->biHeight;
    return stride * (uint64_t)height;
}

static int fk_set_bitmap_data(Form *form, int label, const char *name, const void *info, const void *bits, int on)
{
    FK_GADGET(form, label, g);
    if (!(on ? fk_takes_on_bitmap(g->type) : fk_takes_off_bitmap(g->type)))
        return PN_WRONG_GADGET_TYPE;
    if (!info || !bits)
        return PN_INVALID_VALUE;
    const BITMAPINFOHEADER *h = (const BITMAPINFOHEADER *)info;
    if (h->biSize < sizeof(BITMAPINFOHEADER) || h->biBitCount == 0 || h->biBitCount > 32)
        return PN_INVALID_VALUE;
    uint64_t info_size = sizeof(BITMAPINFOHEADER) + (uint64_t)fk_colour_entries(h) * sizeof(RGBQUAD);
    uint64_t bits_size = fk_pixel_bytes(h);
    if (bits_size == 0 || bits_size > 0x7FFFFFFF || info_size > 0x7FFFFFFF)
        return PN_INVALID_VALUE;
    BITMAPINFO *info_copy = (BITMAPINFO *)fk_alloc((size_t)info_size);
    void *bits_copy = fk_alloc((size_t)bits_size);
    FkImage *im = on ? &g->on_image : &g->off_image;
    if (!info_copy || !bits_copy || fk_set_names(im, "", name) != PN_SUCCESS) {
        fk_free(info_copy);
        fk_free(bits_copy);
        return PN_NO_MEMORY;
    }
    memcpy(info_copy, info, (size_t)info_size);
    info_copy->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    memcpy(bits_copy, bits, (size_t)bits_size);
    fk_free(im->bitmap_info);
    fk_free(im->bitmap_bits);
    im->bitmap_info = info_copy;
    im->bitmap_info_size = (uint32_t)info_size;
    im->bitmap_bits = bits_copy;
    im->bitmap_bits_size = (uint32_t)bits_size;
    return fk_image_changed(g);
}

extern "C" int PNg_set_off_bitmap_data(Form *form, int label, const char *name, const void *info, const void *bits)
{
    return fk_set_bitmap_data(form, label, name, info, bits, 0);
}

extern "C" int PNg_set_on_bitmap_data(Form *form, int label, const char *name, const void *info, const void *bits)
{
    return fk_set_bitmap_data(form, label, name, info, bits, 1);
}
