/*
 * ctl_records.h - extensions of the control and graphic gadget types.
 * Included by fk_records.h; do not include directly.
 */
#ifndef CTL_RECORDS_H
#define CTL_RECORDS_H

/* Off-screen bitmap a control keeps for double-buffered painting. */
struct CtlPaintBitmap {
    HBITMAP bitmap;
    int32_t width, height;
};

/* Buttons, toggles and checklists. */
struct ButtonExt {
    CtlPaintBitmap paint;
    uint8_t pending_notify;     /* pressed, not yet released */
    uint8_t auto_popup;         /* 1: back to off when released */
    char *palette_name;         /* menu fields */
    uint8_t menu_status;
    void *palette_link;
    char *second_text;          /* kept from the form file and written back; NULL: none */
};

struct ToggleExt {
    CtlPaintBitmap paint;
    uint8_t pending_notify;
    int32_t on_text_length;
    char *on_text;              /* with PN_TEXT_GADGET */
    int32_t on_text_width, on_text_height;
};

struct CheckExt {
    CtlPaintBitmap paint;
    uint8_t pending_notify;
    int32_t box_size;           /* 13 when created */
    int32_t label_gap;
};

/* Value fields shared by sliders, dials, gauges, scroll bars and spins. */
struct ValueExt {
    double increment;           /* 1.0 when created */
    double low_value;
    double high_value;
    PN_NotifyRoutine continuous_routine;
    int32_t display_flags;
    uint8_t value_width;
    uint8_t value_decimals;
};

#define SLD_REVERSED 0x8        /* display flag: high value at the left/bottom */

struct SliderExt {
    ValueExt v;
    double track_length;
    int32_t low_label_width, high_label_width;
    int16_t low_area, high_area;
    int16_t knob_length;
    int16_t groove_offset;
    uint8_t orientation;        /* 1 horizontal, 0 vertical */
    char low_label[16], high_label[16];
    CtlPaintBitmap paint;
};

struct DialExt {
    ValueExt v;
    double zero_location;       /* radians */
    double range_fraction;      /* range / 2 pi */
    int16_t radius, tick_length;
    int32_t tick_count;
    int8_t direction;           /* -1 clockwise, +1 counter-clockwise */
    uint8_t border_style;
    int32_t text_width, text_lines;
    CtlPaintBitmap paint;
};

struct GaugeExt {
    ValueExt v;
    double minor_increments;
    int32_t text_display;       /* 1: show the percentage */
    uint8_t orientation;
    CtlPaintBitmap paint;
};

struct ScrollExt {
    ValueExt v;
    double pixel_scale;
    double view;                /* visible fraction 0..1 */
    uint8_t orientation;        /* 1 horizontal */
    int32_t held[4];            /* up, down, left, right */
    int32_t pressed_look[4];
    int32_t dragging;
    int32_t paging_forward, paging_back;
    int32_t grab_x, grab_y;
    int32_t arrow_width, arrow_height;
    int32_t thumb[4];
    int32_t repeat_interval;
    int32_t blink_state;
    double drag_start_value;
    HWND previous_capture;
    CtlPaintBitmap paint;
};

struct SpinExt {
    ValueExt v;
    int16_t wrap;               /* 1 when created */
    uint8_t orientation;        /* 1 side by side */
    Gadget *partner;
    int32_t repeat_interval;
};

/* Lines and rectangles. */
struct LineExt {
    int16_t line_style;         /* dash pattern; 0xFFFF solid */
    int8_t line_weight;
};

/* Static text: two values kept from the form file and written back. */
struct TextExt {
    int16_t kept1, kept2;
};

/* One text of a native field's row or list, with its flag byte. */
struct NativeItem {
    char *text;
    uint8_t flag;
};

struct NativeExt {
    uint32_t field_attributes;  /* API bits */
    int32_t rows;
    int32_t visible_chars;
    int16_t mode;
    NativeItem *row_items;      /* row_count owned items */
    int32_t row_count;
    NativeItem *list_items;
    int32_t list_count;
    int32_t drop_down_height;
    int32_t active_row;
    int16_t kind;               /* 0 edit, 1 listbox, 2 combobox */
    uint32_t window_style;
    /* Values the form file carries and the writer puts back unchanged. */
    int32_t file_value;
    double low_value, high_value;
    char *format;
    int32_t file_counts[7];     /* [5] and [6] are the item counts */
    /* The combo box's list as the list exports see it (not in the form
       file): list_items follow the control's items, flag 1 on the current
       selection. */
    NativeItem *list_defaults;  /* list_default_count owned default texts */
    int32_t list_default_count;
    int32_t list_width;         /* the open list's width; 0: the control's */
    int16_t list_mode;          /* PN_MODE_PICK_ONE when made; the control picks one either way */
    uint8_t list_vscroll, list_hscroll; /* the list's scroll flags, kept and reported */
    int32_t top_row;            /* first shown row, for a control made anew (the field's at conversion) */
};

void btn_release(Gadget *g);
void tgl_release(Gadget *g);
void native_release(Gadget *g);

#endif
