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
    FkGadgetRef ref = fk_gadget_ref(g);
    int status = fk_gadget_refinish(g);
    if ((g = fk_gadget_again(&ref)) != NULL && g->displayed_now)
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

/* Pixel bytes of the image.  Uncompressed rows are read whole, padded to
   four bytes, whatever biSizeImage says (a larger biSizeImage is kept);
   a compressed image has only biSizeImage. */
static uint64_t fk_pixel_bytes(const BITMAPINFOHEADER *h)
{
    if (h->biCompression != BI_RGB && h->biCompression != BI_BITFIELDS)
        return h->biSizeImage;
    uint64_t stride = (((uint64_t)(h->biWidth < 0 ? -(int64_t)h->biWidth : h->biWidth) * h->biBitCount + 31) / 32) * 4;
    int64_t height = h->biHeight < 0 ? -(int64_t)h->biHeight : h->biHeight;
    uint64_t rows = stride * (uint64_t)height;
    return rows > h->biSizeImage ? rows : h->biSizeImage;
}

int fk_image_data_make(const void *info, size_t info_size, const void *bits, size_t bits_size, FkImageData *out)
{
    memset(out, 0, sizeof *out);
    BITMAPINFOHEADER h;
    if (info_size < sizeof h)
        return PN_INVALID_VALUE;
    memcpy(&h, info, sizeof h);
    if (h.biSize < sizeof h || h.biSize > sizeof(BITMAPV5HEADER) || h.biBitCount == 0 || h.biBitCount > 32)
        return PN_INVALID_VALUE;
    uint64_t colours = (uint64_t)fk_colour_entries(&h) * sizeof(RGBQUAD);
    uint64_t pixels = fk_pixel_bytes(&h);
    if (pixels == 0 || pixels > 0x7FFFFFFF || colours > 0x7FFFFFFF - sizeof h)
        return PN_INVALID_VALUE;
    /* Bit-field masks sit at offset 40 in every header (inside the longer
       ones); a colour table follows the header, whatever its size. */
    size_t from = h.biCompression == BI_BITFIELDS && h.biBitCount > 8 ? sizeof h : h.biSize;
    if (from > info_size || colours > info_size - from || pixels > bits_size)
        return PN_INVALID_VALUE;
    size_t kept = sizeof h + (size_t)colours;
    BITMAPINFO *info_copy = (BITMAPINFO *)fk_alloc(kept);
    void *bits_copy = fk_alloc((size_t)pixels);
    if (!info_copy || !bits_copy) {
        fk_free(info_copy);
        fk_free(bits_copy);
        return PN_NO_MEMORY;
    }
    h.biSize = sizeof h;
    memcpy(info_copy, &h, sizeof h);
    memcpy((uint8_t *)info_copy + sizeof h, (const uint8_t *)info + from, (size_t)colours);
    memcpy(bits_copy, bits, (size_t)pixels);
    out->info = info_copy;
    out->info_size = (uint32_t)kept;
    out->bits = bits_copy;
    out->bits_size = (uint32_t)pixels;
    return PN_SUCCESS;
}

void fk_image_data_put(FkImage *im, FkImageData *data)
{
    fk_free(im->bitmap_info);
    fk_free(im->bitmap_bits);
    im->bitmap_info = data->info;
    im->bitmap_info_size = data->info_size;
    im->bitmap_bits = data->bits;
    im->bitmap_bits_size = data->bits_size;
    memset(data, 0, sizeof *data);
}

static int fk_set_bitmap_data(Form *form, int label, const char *name, const void *info, const void *bits, int on)
{
    FK_GADGET(form, label, g);
    if (!(on ? fk_takes_on_bitmap(g->type) : fk_takes_off_bitmap(g->type)))
        return PN_WRONG_GADGET_TYPE;
    if (!info || !bits)
        return PN_INVALID_VALUE;
    /* The application's blocks are as long as their header says. */
    FkImageData made;
    int status = fk_image_data_make(info, (size_t)-1, bits, (size_t)-1, &made);
    if (status != PN_SUCCESS)
        return status;
    FkImage *im = on ? &g->on_image : &g->off_image;
    if (fk_set_names(im, "", name) != PN_SUCCESS) {
        fk_free(made.info);
        fk_free(made.bits);
        return PN_NO_MEMORY;
    }
    fk_image_data_put(im, &made);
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
