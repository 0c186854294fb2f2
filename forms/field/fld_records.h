/*
 * fld_records.h - extensions of the field gadgets: PN_FIELD (with its rows)
 * and PN_MULTI_COL.  Included by fk_records.h; do not include directly.
 */
#ifndef FLD_RECORDS_H
#define FLD_RECORDS_H

/* Stored bits of the field attribute word (as in the form file). */
#define FLD_ST_VSCROLL        0x000001u
#define FLD_ST_HSCROLL        0x000002u
#define FLD_ST_SPIN_ROWS      0x000004u
#define FLD_ST_WORD_WRAP      0x000008u
#define FLD_ST_SHOW_VSCROLL   0x000010u
#define FLD_ST_SHOW_HSCROLL   0x000020u
#define FLD_ST_KEPT_40       0x000040u /* kept and reported only */
#define FLD_ST_HIDDEN_TEXT    0x000080u
#define FLD_ST_ROW_NOTIFY     0x000100u
#define FLD_ST_KEPT_1000      0x000200u /* kept and reported only */
#define FLD_ST_IS_LIST        0x000400u
#define FLD_ST_POPUP_LIST     0x000800u
#define FLD_ST_LIST_KEPT      0x001000u /* kept and reported while there is a list */
#define FLD_ST_LIST_ONLY      0x002000u
#define FLD_ST_IS_COLUMN      0x004000u
#define FLD_ST_KEPT_4000      0x008000u /* kept and reported only */
#define FLD_ST_RTL            0x010000u
#define FLD_ST_FLIP_ON_SET    0x020000u
#define FLD_ST_FLIP_ON_GET    0x040000u
#define FLD_ST_SKIP_WHEN_FULL 0x080000u
#define FLD_ST_FILE_MASK      0x0FFFFFu /* bits a form file carries */
#define FLD_ST_CARET_HIDDEN   0x100000u
#define FLD_ST_SIZE_FROM_VIS  0x200000u
#define FLD_ST_PRESS_NOTIFY   0x400000u /* getters report the saved caret */
#define FLD_ST_RELEASE_DONE   0x800000u

/* Width in pixels of a field's spin and of its list button. */
#define FLD_COMPANION_WIDTH 17

struct FieldRow {
    int32_t pixel_width;
    wchar_t *text;              /* zero-terminated, in 32-character steps */
    int32_t row_colour;         /* 0: the gadget's off colour */
    int32_t select_flag;        /* bit 0: selected */
    int32_t new_line_flag;      /* word wrap: 1 starts a paragraph */
};

typedef PN_VerifyRoutine FieldVerifyRoutine;
typedef PN_Routine FieldFormatRoutine;

struct FieldExt {
    int16_t field_type;
    int16_t mode;
    int32_t active_row;
    int32_t active_char;
    int32_t max_rows;           /* 0: no limit */
    int32_t visible_rows;
    int32_t top_row;
    int32_t max_chars;          /* 0: no limit */
    int32_t visible_chars;
    int32_t column_offset;
    int32_t column_offset_limit;
    int32_t row_count;
    int32_t default_row_count;
    FieldVerifyRoutine verify_routine;
    FieldFormatRoutine format_routine;
    double low_value, high_value;
    char *format;
    FieldRow *rows;             /* row_capacity records, row_count used */
    FieldRow *default_rows;     /* exactly default_row_count records */
    Gadget *list;               /* associated list (owned) */
    Gadget *vscroll;            /* owned companions */
    Gadget *hscroll;
    uint32_t attr_word;         /* stored bits above */
    int32_t row_capacity;
    int32_t selected_row;       /* -1: none */
    HDC paint_dc;
    int32_t widest_width;
    int32_t widest_row;
    HWND ladder_window;
    int32_t ladder_pressed;
    Gadget *spin;               /* owned, with FLD_ST_SPIN_ROWS */
    int32_t space_width;
    int32_t wide_letter_width;
    int32_t anchor_row, anchor_char; /* anchor_row -1: no selection */
    int32_t saved_active_char, saved_active_row;
    int16_t row_select_indicator; /* row select control: pressed row, -1 none */
    /* The scalings of the owner so far (0: none), which the ladder's size
       keeps through later sizing and activation. */
    double ladder_scale_x, ladder_scale_y;
};

/* Multi-column field: a group of column gadgets, then its own members. */
struct MultiColExt {
    GroupExt columns;           /* must stay first: lookup treats it as a group */
    int32_t active_column;
    int32_t column_before_return;
    uint16_t column_count;
    uint16_t visible_columns;
    uint16_t first_visible;
    Gadget *vscroll;            /* owned companions */
    Gadget *hscroll;
    HWND row_select_window;
    int16_t pressed_row;
    uint32_t attr_word;
    int32_t previous_active_column;
    int16_t layout_value;       /* column layout value kept from the form file */
};

#define MCF_FILE_ATTR_MASK 0xFFu

/* Text block size in characters for a row holding n characters. */
inline int32_t fld_row_block_chars(int32_t n) { return (n / 32 + 1) * 32; }

/* PNfld_set_value on row of field g (the pass-data target's step). */
int fld_set_value_row(Gadget *g, int32_t row, double v, int select);
/* Makes the spin of a spin-rows field; PN_NO_MEMORY. */
int fld_make_spin(Gadget *g);
/* PN_exit: what the field code keeps library-wide. */
void fld_library_release(void);

/* Frees what a field extension owns (rows, format, companions, list). */
void fld_release(Gadget *g);
/* Frees what a multi-column extension owns besides its columns. */
void mcf_release(Gadget *g);

#endif
