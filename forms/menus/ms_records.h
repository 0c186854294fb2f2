/*
 * ms_records.h - the menu record a form carries when it serves as a menu.
 * Included by fk_records.h; do not include directly.
 */
#ifndef MS_RECORDS_H
#define MS_RECORDS_H

struct FkMenuRecord {
    int32_t kind;               /* menu kind code; must stay first */
    int32_t next_label;         /* next label for loaded palettes */
    PN_NotifyRoutine set_aside; /* a pocket's own routine while it shows */
};

/* Menu kinds. */
#define MI_KIND_BAR    0
#define MI_KIND_PANEL  1
#define MI_KIND_POCKET 2

/* Frees the palette link of a button (its share of the level's selection
   cell); the button's release step calls it. */
void mi_palette_link_free(Gadget *g);

#endif
