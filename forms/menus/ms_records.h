/*
 * ms_records.h - the menu record a form carries when it serves as a menu.
 * Included by fk_records.h; do not include directly.
 */
#ifndef MS_RECORDS_H
#define MS_RECORDS_H

struct FkMenuRecord {
    int32_t kind;               /* menu kind code; must stay first */
    int32_t next_label;         /* next label for loaded palettes */
};

#endif
