/*
 * mi_internal.h - what the menu interface (mi_menu.cpp) and the menu system
 * (ms_system.cpp) share: palette links, selection cells and the
 * library-wide routines.
 */
#ifndef MI_INTERNAL_H
#define MI_INTERNAL_H

#include "../core/fk_core.h"

/* One per palette level, shared by the level's buttons: the button of the
   level pressed last.  Held through a reference, since the application may
   delete that button. */
struct MiSelectionCell {
    FkGadgetRef selected;
    int has_selected;
    int32_t users;              /* palette links that point here */
};

/* A panel button's menu link (ButtonExt::palette_link). */
struct MiPaletteLink {
    FkGadgetRef palette;        /* the palette group loaded for the button */
    int has_palette;
    MiSelectionCell *cell;
};

/* Library-wide items of the menu interface. */
struct MiState {
    PN_NotifyRoutine tear_off_routine;
    MI_MenuMoveRoutine menu_move_routine;
    PN_WindowEventRoutine window_routine;
    int palette_vert_offset = 4;
    /* The pocket menu on show and the routine set aside while it is. */
    Form *pocket_form;
    PN_NotifyRoutine pocket_aside;
    /* The pocket gadget chosen last, which the next showing centres on. */
    FkGadgetRef last_pocket;
    int has_last_pocket;
};
extern MiState mi_state;

/* The menu kind of form, -1 when it is no menu. */
int mi_kind_of(Form *form);

#endif
