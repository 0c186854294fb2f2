/*
 * fld_model.h - the field gadget's model: row storage, measurement,
 * addressing, notification, validation, wrap and justification, layout and
 * companions.  The exports (fld_exports.cpp) and the field window build on
 * these; nothing here draws.
 */
#ifndef FLD_MODEL_H
#define FLD_MODEL_H

#include "../core/fk_core.h"

/* ---- Window seam ---------------------------------------------------------
 * What the model asks of the field's window.  Each request is recorded (the
 * tests read them through fld_seam_log) and then carried out by the field's
 * window (fld_window.cpp). */
struct FldWindowSeam {
    /* Rows first..last (inclusive, already known to be in view) need
       painting; last -1: the whole field. */
    void (*repaint)(Gadget *g, int32_t first, int32_t last);
    /* The caret goes to the active row and character. */
    void (*place_caret)(Gadget *g);
    /* (Re)makes the field's window at activation; a status. */
    int (*make_window)(Gadget *g);
    /* The keyboard focus is in the field's window. */
    int (*has_focus)(Gadget *g);
};
extern FldWindowSeam fld_window;

enum FldSeamKind { FLD_SEAM_REPAINT = 1, FLD_SEAM_CARET = 2, FLD_SEAM_WINDOW = 3 };
struct FldSeamEntry {
    int kind;
    int32_t label;
    int32_t first, last;
};
/* The requests the default seam recorded, oldest first (at most
   FLD_SEAM_KEPT kept); clear empties the record. */
#define FLD_SEAM_KEPT 256
int fld_seam_log(const FldSeamEntry **entries);
void fld_seam_clear(void);

/* ---- Fields, columns, addressing ---------------------------------------- */
inline FieldExt *fld(Gadget *g) { return fk_ext<FieldExt>(g); }
/* g is a column gadget of a multi-column field. */
int fld_is_column(const Gadget *g);
/* The multi-column field of a column gadget, else NULL. */
Gadget *fld_table_of(Gadget *g);
/* Column index of a multi-column field: -1 the active column. */
#define FLD_ACTIVE_COLUMN -1
/* (form, label, column) to a field: PN_INVALID_FORM, PN_NO_SUCH_GADGET,
   PN_INVALID_COLUMN, PN_WRONG_GADGET_TYPE (also for a native field: its
   branch belongs to the native controls). */
int fld_resolve(Form *form, int label, int column, Gadget **field);
/* The nth column gadget of a multi-column field, NULL when none. */
Gadget *fld_column(Gadget *table, int n);
/* op(field) on g, or on every column of g's multi-column field. */
template <typename Op> void fld_each_column(Gadget *g, Op op)
{
    Gadget *t = fld_table_of(g);
    if (!t) {
        op(g);
        return;
    }
    GroupExt *m = fk_members(t);
    for (int i = 0; i < m->slot_count; i++)
        if (m->members[i] && m->members[i]->type == PN_FIELD)
            op(m->members[i]);
}
/* A multi-column field as high as its first column and a displayed
   horizontal scroll bar of any column. */
void fld_table_height(Gadget *table);
/* The label a field's notifications and events carry: a column's is its
   multi-column field's, a list's its owner's. */
int32_t fld_event_label(Gadget *g);

/* Notifies with row r (final notification, record routine first) and then
   passes the value on.  Nothing without a notification routine.  Returns 1
   when the field still exists. */
int fld_notify(Gadget *g, int32_t r);

/* ---- Text ------------------------------------------------------------------ */
/* A text in 16-bit characters: short ones in the record itself. */
struct FldWide {
    wchar_t small[256];
    wchar_t *w;                 /* small or an owned block */
    int32_t n;                  /* characters */
};
/* Converts text (NULL: empty) into wide; PN_NO_MEMORY.  fld_wide_free
   afterwards in either case. */
int fld_wide(FldWide *wide, const char *text);
/* Room for chars characters and a terminator in wide; NULL on no memory. */
wchar_t *fld_wide_room(FldWide *wide, size_t chars);
void fld_wide_free(FldWide *wide);
/* Copies w (n characters) as multibyte text into out (size bytes, cut to
   size - 1, always terminated when size > 0); reversed when asked.  Returns
   the full multibyte length. */
int32_t fld_narrow(const wchar_t *w, int32_t n, char *out, int32_t size, int reversed);
/* Multibyte length of w. */
int32_t fld_narrow_length(const wchar_t *w, int32_t n);
inline int32_t fld_len(const wchar_t *w) { return w ? (int32_t)wcslen(w) : 0; }
/* Stores n characters of s as row's text, resizing its block by 32-character
   steps.  PN_NO_MEMORY leaves the row as it was. */
int fld_store(FieldRow *row, const wchar_t *s, int32_t n);

/* ---- Measurement ----------------------------------------------------------- */
/* Loads the field's font at its point size times factor. */
void fld_load_font(Gadget *g, double factor);
/* The font the field is measured in. */
HFONT fld_font(Gadget *g);
/* Pixel width of the first n characters of s in the field's font. */
int32_t fld_width(Gadget *g, const wchar_t *s, int32_t n);
/* Pixel height of the text in the field's font. */
int32_t fld_height(Gadget *g, const wchar_t *s);
/* Number of leading characters of s whose width fits in pixels. */
int32_t fld_chars_fitting(Gadget *g, const wchar_t *s, int32_t n, int32_t pixels);
/* Measures the row's pixel width. */
void fld_measure_row(Gadget *g, int32_t r);
/* Finds the widest row again (from the stored widths). */
void fld_find_widest(Gadget *g);
/* After row r's width changed from old: widest row kept current, the
   horizontal scroll bar updated when it moved. */
void fld_row_width_changed(Gadget *g, int32_t r, int32_t old_width, int always_when_widest);
/* Layout: metrics from the font, size from the visible counts (0x200000),
   visible counts from the size, row widths. */
void fld_layout(Gadget *g);
/* Layout steps 3 and 4 only: visible counts from the size. */
void fld_visible_from_size(Gadget *g);
inline double fld_w(const Gadget *g) { return g->x_high - g->x_low; }
inline double fld_h(const Gadget *g) { return g->y_high - g->y_low; }

/* ---- Rows ------------------------------------------------------------------- */
/* The row buffer grown to hold n rows (capacity 8, doubling); new rows
   empty.  PN_NO_MEMORY. */
int fld_reserve(Gadget *g, int32_t n);
/* Row buffer resize with its effects (dropped texts freed, active row and
   widest row kept in range, scroll bars updated). */
int fld_resize(Gadget *g, int32_t n);
/* Default rows grown to hold n. */
int fld_reserve_defaults(Gadget *g, int32_t n);
/* Frees every row text. */
void fld_free_texts(FieldRow *rows, int32_t count);

/* ---- Companions ------------------------------------------------------------- */
void fld_update_vscroll(Gadget *g);
void fld_update_hscroll(Gadget *g);
/* Makes the companion (orientation 0 vertical, 1 horizontal); PN_NO_MEMORY. */
int fld_make_scroll(Gadget *g, int horizontal);
int fld_make_spin(Gadget *g);
/* Makes the associated list (and for a pop-up list its ladder control). */
int fld_make_list(Gadget *g, int popup);
void fld_delete_companion(Gadget *g, Gadget **slot);
/* Places scroll bars and spin along the field's edges. */
void fld_place_companions(Gadget *g);
/* The user moved the field's scroll bar to value: the top row (vertical)
   or the column offset (horizontal) follows, the caret is shown or hidden,
   and a vertical move notifies -3 with PN_SCROLL_NOTIFY. */
void fld_bar_moved(Gadget *owner, Gadget *bar, double value);
/* The spin of a spin-rows field moved (the field window's message 0x1000):
   its value becomes the active and top row, that row is repainted and the
   field notifies with it unless PN_NO_NOTIFY. */
void fld_spin_stepped(Gadget *g);

/* ---- Behaviour -------------------------------------------------------------- */
/* Justifies row r (right or centre justification, not with horizontal
   scrolling). */
void fld_justify(Gadget *g, int32_t r);
/* Splits text (n characters) into pieces by words that fit the field's
   width; piece(start, length, new_line) for each.  Returns the count. */
template <typename Piece> int32_t fld_wrap_split(Gadget *g, const wchar_t *t, int32_t len, Piece piece);
/* Validation of the active row: returns 0 when accepted, PN_INVALID_VALUE
   when refused (the row then shows its default text again). */
int fld_validate(Gadget *g);
/* Word wrap reflow from row r. */
void fld_reflow(Gadget *g, int32_t r);
/* Reset to defaults: rows from the default rows. */
void fld_reset_rows(Gadget *g);
/* Repaint requests, checked against the view and the display state. */
void fld_repaint_row(Gadget *g, int32_t r);
void fld_repaint_from(Gadget *g, int32_t r);
void fld_repaint(Gadget *g);
int fld_shown(Gadget *g);
void fld_caret(Gadget *g);
/* Stores the text in row r of field g with the rules of PNfld_set_text
   (row grown, wrap or cut, justification, caret, selection, spin, repaint,
   widths); pass 1: the value is passed on afterwards. */
int fld_set_row_text(Gadget *g, int32_t row, const wchar_t *w, int32_t n, int select, int pass);
/* fld_set_row_text of a multibyte text (NULL: empty), reversed first with
   PN_FA_RTL_DISPLAY and PN_FA_FLIP_ON_SET. */
int fld_set_text_as_given(Gadget *g, int32_t row, const char *text, int select, int pass);
/* The number as PNfld_set_value stores it, in out (256 bytes).
   PN_INVALID_VALUE for a format string that does not fit the value. */
int fld_format_value(Gadget *g, double v, char *out);
/* A format string that holds one conversion fitting the field type. */
int fld_format_fits(const char *format, int field_type);
/* PNfld_set_value on a field (row, select). */
int fld_set_value_row(Gadget *g, int32_t row, double v, int select);

/* PN_exit: what the field code keeps library-wide. */
void fld_library_release(void);

/* ---- Template bodies -------------------------------------------------------- */
template <typename Piece> int32_t fld_wrap_split(Gadget *g, const wchar_t *t, int32_t len, Piece piece)
{
    int32_t s = 0, pieces = 0;
    int32_t limit = (int32_t)fld_w(g) - 2;
    int flag = -1; /* first piece: the target row keeps its flag */
    while (s < len) {
        int32_t n = 0, last_blank = -1;
        int next_flag = 0;
        int32_t piece_len, next;
        for (;;) {
            if (s + n >= len) {
                piece_len = len - s;
                next = len;
                break;
            }
            wchar_t c = t[s + n];
            if (c == L' ') {
                last_blank = n++;
                continue;
            }
            if (c == L'\n') {
                piece_len = n;
                if (piece_len > 0 && t[s + piece_len - 1] == L'\r')
                    piece_len--;
                next = s + n + 1;
                next_flag = 1;
                break;
            }
            if (fld_width(g, t + s, n + 1) <= limit) {
                n++;
                continue;
            }
            if (last_blank >= 0) {
                piece_len = last_blank;
                next = s + last_blank + 1;
            } else {
                /* A word wider than the field: at least one character goes
                   so that the scan always moves on. */
                piece_len = n > 0 ? n : 1;
                next = s + piece_len;
            }
            break;
        }
        piece(s, piece_len, flag);
        pieces++;
        flag = next_flag;
        s = next;
        if (next_flag && s >= len)
            break;
    }
    if (len == 0) {
        piece(0, 0, -1);
        pieces = 1;
    }
    return pieces;
}

#endif
