/*
 * ctl_draw.h - what the control and graphic gadgets share: fonts and text
 * drawing (ctl_font.cpp), pictures from symbol files, module bitmaps and
 * bitmap data (ctl_symbol.cpp), the device context of a form and the bevel
 * primitive (ctl_draw.cpp), and the per-type steps of the static gadgets.
 */
#ifndef CTL_DRAW_H
#define CTL_DRAW_H

#include "../core/fk_core.h"

/* ---- Fonts -------------------------------------------------------------- */

/* One font of the library-wide cache: shared by every request with the same
   LOGFONTA (face compared ignoring case). */
struct FkFontEntry {
    FkFontEntry *next, *prev;   /* ring */
    LOGFONTA logfont;
    HFONT font;
    int32_t refs;
    int32_t stock;              /* 1: a stock object, never deleted */
};

/* Font map from the string table (PN_enter) and everything of the fonts
   (PN_exit). */
int fnt_load_map(void);
void fnt_free_all(void);
/* Number of cache entries and of map entries (for the tests). */
int fnt_cache_count(void);
int fnt_map_count(void);
/* The character set every font is made with. */
int fnt_language_charset(void);
/* Maps a font name: face, bold, italic.  Returns 1 when the map knew it. */
int fnt_map_name(const char *name, char *face, int *bold, int *italic);
/* Makes or shares the font of name at size; a new reference to *entry. */
int fnt_load(const char *name, int size, FkFontEntry **entry);
void fnt_release(FkFontEntry *entry);
/* The font of gadget g at its point size times factor (activate: 1). */
int fnt_load_gadget_font(Gadget *g, double factor);
/* The font of g made from its font description (a form file's font block). */
int fnt_make_gadget_font(Gadget *g);
/* Widest line and summed heights of the text's lines.  0: no context. */
int fnt_measure(const char *text, HFONT font, int *widest, int *height);
/* Lines of text (backslash-newline continues a line); widest (may be NULL):
   the widest line. */
int fnt_count_lines(const char *text, HFONT font, int *widest);
/* One line's extent with PN_calc_text. */
void fnt_extent(HFONT font, const char *text, int count, int *width, int *height);
/* Draws g's text into r in colour c with the gadget's justification and text
   style; bk_mode TRANSPARENT or OPAQUE. */
void fnt_draw_text(HDC dc, Gadget *g, const char *text, const RECT *r, COLORREF c, int bk_mode);

/* ---- Drawing helpers ----------------------------------------------------- */

/* The context to draw a static gadget on its form with: the one of the paint
   in progress, else the window's own.  NULL when the form has no window of
   its own.  ctl_form_dc_done gives back what ctl_form_dc took. */
HDC ctl_form_dc(Form *f);
void ctl_form_dc_done(Form *f, HDC dc);
/* c through GetNearestColor of dc. */
COLORREF ctl_near(HDC dc, COLORREF c);
/* The bevel primitive: frame of kind frame inside *r (r shrinks past it),
   then a top-left band a wide in c1 and a bottom-right band b wide in c2. */
void ctl_bevel(HDC dc, RECT *r, int frame, int a, int b, COLORREF c1, COLORREF c2);
/* Text placement in r: the rectangle the text is drawn into. */
void ctl_place_text(Gadget *g, const char *text, const RECT *r, int checklist, RECT *placed);

/* ---- Pictures ------------------------------------------------------------ */

/* The collapse icon of a form. */
struct FkSymbol {
    FkImage image;
};

/* Loads image im: its module bitmap, else symbol im->symbol_index of file
   (with its pixels when pixels is 1). */
int img_load(FkImage *im, const char *file, int pixels);
/* Loads gadget g's off (on 0) or on image and sets its content size. */
int img_load_gadget(Gadget *g, int on);
/* Draws im centred into (l, t, r, b), scaled with the form, in colour c
   (symbols only; bitmaps keep their colours). */
void img_draw(HDC dc, int l, int t, int r, int b, COLORREF c, const FkImage *im, const Form *f);
/* The form's scale against its orig size; 1 when it counts as unscaled. */
void img_form_scale(const Form *f, double *sx, double *sy, int *scaled);
void img_release_loaded(FkImage *im);
int sym_load_collapse(Form *f);
void sym_free_collapse(Form *f);
void sym_draw_collapse(Form *f, HDC dc, const RECT *area);

/* ---- Per-type steps of the static gadgets -------------------------------- */

int text_finish(Gadget *g);
void text_scale(Gadget *g, double fx, double fy);
void text_draw(Gadget *g);
void text_paint(Gadget *g, HDC dc);

int sym_finish(Gadget *g);
void sym_scale(Gadget *g, double fx, double fy);
void sym_draw(Gadget *g);
void sym_paint(Gadget *g, HDC dc);

void line_draw(Gadget *g);
void line_erase(Gadget *g);
void line_paint(Gadget *g, HDC dc);
void rect_draw(Gadget *g);
void rect_erase(Gadget *g);
void rect_paint(Gadget *g, HDC dc);
void bezel_draw(Gadget *g);
void bezel_erase(Gadget *g);
void bezel_paint(Gadget *g, HDC dc);
int gbox_finish(Gadget *g);
void gbox_scale(Gadget *g, double fx, double fy);
void gbox_draw(Gadget *g);
void gbox_erase(Gadget *g);
void gbox_paint(Gadget *g, HDC dc);

/* Pen style of a 16-bit dash pattern. */
int line_pen_style(int pattern);

#endif
