/*
 * fk_types.cpp - the one table of per-type steps, the library-wide steps
 * and the control window classes.  A type's code registers its steps here.
 */
#include "fk_core.h"
#include "../controls/ctl_draw.h"
#include "../controls/ctl_press.h"
#include "../controls/ctl_dialogs.h"
#include "../controls/ctl_value.h"
#include "../controls/ctl_native.h"

// Lets the core drive controls without naming them. fk_type_steps turns a gadget's type code into
// a row of function pointers, and the caller runs the step it needs through that row. Work that
// belongs to no single type goes through the record fk_library_steps in the same way, and a list
// pairs window class names with the routines that register them. The tables are filled by constant
// initialisers, so no set-up call has to come before the first lookup.
void fld_init(Gadget *g);
int fld_activate(Gadget *g);
void fld_scale(Gadget *g, double fx, double fy);
void fld_set_value_step(Gadget *g, double v);
void fld_draw(Gadget *g);
void fld_erase(Gadget *g);
void fld_relayout(Gadget *g);
int fld_set_text_step(Gadget *g, const char *text);
char *fld_text_copy(Gadget *g);
void fld_own_state(Gadget *g, uint32_t bit);
void fld_reset_step(Gadget *g);
// The register routines share one signature, a module and a background brush in and an int out,
// because fk_window_classes stores them in one member. A new control's routine has to match it to
// go into that list.
int fld_register_class(HINSTANCE module, HBRUSH background);
int lad_register_class(HINSTANCE module, HBRUSH background);
int rsel_register_class(HINSTANCE module, HBRUSH background);
void mcf_init(Gadget *g);
int mcf_finish(Gadget *g);
void mcf_draw(Gadget *g);
void mcf_erase(Gadget *g);
void mcf_scale(Gadget *g, double fx, double fy);
void mcf_relayout(Gadget *g);
void mcf_own_state(Gadget *g, uint32_t bit);
int mcf_register_class(HINSTANCE module, HBRUSH background);
void btn_init(Gadget *g);
void tgl_init(Gadget *g);
void chk_init(Gadget *g);
void chk_release(Gadget *g);
void sld_init(Gadget *g);
void sld_release(Gadget *g);
void dial_init(Gadget *g);
void dial_release(Gadget *g);
void gauge_init(Gadget *g);
void gauge_release(Gadget *g);
void scrl_release(Gadget *g);
void spin_init(Gadget *g);
void line_init(Gadget *g);
void text_init(Gadget *g);
void native_init(Gadget *g);
// Takes a form rather than a gadget, so it has no place in a per-type row and goes into
// fk_library_steps instead.
void mi_free_menu_record(Form *f);
void ms_library_release(void);

/* Rows leave out the steps a type does not have. */
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

/* Indexed by type code.  Each row names its steps by member (in the order
   of FkTypeSteps); a step left out is NULL.  Rows 15 and 16 are no types. */
static FkTypeSteps fk_steps[] = {
    /* PN_GROUP */ {.creatable = 1, .ext_size = sizeof(GroupExt)},
    /* PN_SLIDER */ {.creatable = 1, .ext_size = sizeof(SliderExt), .init = sld_init, .finish = sld_finish,
                     .scale = sld_scale, .release = sld_release, .set_value = sld_set_value, .draw = sld_draw,
                     .erase = sld_erase},
    /* PN_TOGGLE */ {.creatable = 1, .ext_size = sizeof(ToggleExt), .init = tgl_init, .finish = tgl_activate,
                     .scale = tgl_scale, .release = ctl_press_release, .draw = ctl_press_display,
                     .erase = ctl_press_erase},
    /* PN_FIELD */ {.creatable = 1, .ext_size = sizeof(FieldExt), .init = fld_init, .finish = fld_activate,
                   .scale = fld_scale, .release = fld_release, .set_value = fld_set_value_step, .draw = fld_draw,
                   .erase = fld_erase, .layout = fld_relayout, .set_text = fld_set_text_step,
                   .text_copy = fld_text_copy, .own_state = fld_own_state, .reset = fld_reset_step},
    /* PN_CHECKLIST */ {.creatable = 1, .ext_size = sizeof(CheckExt), .init = chk_init, .finish = chk_activate,
                        .scale = chk_scale, .release = ctl_press_release, .draw = ctl_press_display,
                        .erase = ctl_press_erase},
    /* PN_DIAL */ {.creatable = 1, .ext_size = sizeof(DialExt), .init = dial_init, .finish = dial_finish,
                   .scale = dial_scale,
                   .release = dial_release, .set_value = dial_set_value, .draw = dial_draw, .erase = dial_erase},
    /* PN_TEXT */ {.creatable = 1, .ext_size = sizeof(TextExt), .init = text_init, .finish = text_finish,
                   .scale = text_scale, .draw = text_draw, .paint = text_paint},
    /* PN_BUTTON */ {.creatable = 1, .ext_size = sizeof(ButtonExt), .init = btn_init, .finish = btn_activate,
                     .scale = btn_scale, .release = ctl_press_release, .draw = ctl_press_display,
                     .erase = ctl_press_erase},
    /* PN_LINE */ {.creatable = 1, .ext_size = sizeof(LineExt), .init = line_init, .draw = line_draw,
                   .erase = line_erase, .paint = line_paint},
    /* PN_GAUGE */ {.creatable = 1, .ext_size = sizeof(GaugeExt), .init = gauge_init, .finish = gauge_finish,
                    .scale = gauge_scale,
                    .release = gauge_release, .set_value = gauge_set_value, .draw = gauge_draw,
                    .erase = gauge_erase},
    /* PN_RECT */ {.creatable = 1, .ext_size = sizeof(LineExt), .init = line_init, .draw = rect_draw,
                   .erase = rect_erase, .paint = rect_paint},
    /* PN_SYM */ {.creatable = 1, .ext_size = 0, .finish = sym_finish, .scale = sym_scale, .draw = sym_draw,
                  .paint = sym_paint},
    /* PN_SCROLL */ {.creatable = 1, .ext_size = sizeof(ScrollExt), .finish = scrl_finish,
                     .release = scrl_release,
                     .set_value = scrl_set_value, .draw = scrl_draw, .erase = scrl_erase},
    /* PN_MULTI_COL */ {.creatable = 1, .ext_size = sizeof(MultiColExt), .init = mcf_init, .finish = mcf_finish,
                       .scale = mcf_scale, .release = mcf_release, .draw = mcf_draw, .erase = mcf_erase,
                       .layout = mcf_relayout, .own_state = mcf_own_state},
    /* PN_BEZEL */ {.creatable = 1, .ext_size = 0, .draw = bezel_draw, .erase = bezel_erase, .paint = bezel_paint},
    /* 15: not a gadget type */ {},
    /* 16: not a gadget type */ {},
    /* PN_SPIN */ {.creatable = 1, .ext_size = sizeof(SpinExt), .init = spin_init, .finish = spin_finish,
                   .set_value = spin_set_value,
                   .draw = spin_draw, .erase = spin_erase},
    /* PN_GROUP_BOX */ {.creatable = 1, .ext_size = 0, .finish = gbox_finish, .scale = gbox_scale, .draw = gbox_draw,
                       .erase = gbox_erase, .paint = gbox_paint},
    /* PN_NATIVE_FIELD */ {.creatable = 1, .ext_size = sizeof(NativeExt), .init = native_init, .finish = ntv_activate,
                          .scale = ntv_scale, .release = ntv_release, .draw = ntv_draw, .erase = ntv_erase,
                          .set_text = ntv_set_text_step, .text_copy = ntv_text_copy},
};

// Returns NULL for a code that names no creatable type. Otherwise the pointer leads into the
// shared table, not to a copy, so a write through it changes the step for every gadget of that
// type. Test the result and then the wanted member before a call, as fk_paint_statics does: the
// PN_SLIDER row, for one, has no paint step.
FkTypeSteps *fk_type_steps(int type)
{
    // With 20 rows, codes 0 to 19 pass, while -1 and 20 are turned away before they can index
    // outside the table. The limit follows the table when a row is added.
    if (type < 0 || type >= (int)(sizeof fk_steps / sizeof fk_steps[0]))
        return NULL;
    // Being in range is not enough: codes 15 and 16 reach empty rows whose creatable is 0 and give
    // NULL, while 17 gives the PN_SPIN row. The empty rows hold their places; without them PN_SPIN
    // and the rows after it would answer to the wrong codes.
    return fk_steps[type].creatable ? &fk_steps[type] : NULL;
}

// One writable record serves the whole library, so replacing a step affects all forms.
// fk_paint_collapsed tests draw_collapse_symbol before calling it and falls back on a bitmap
// resource when it is NULL.
FkLibrarySteps fk_library_steps = {
    .load_font_map = fnt_load_map,
    .free_fonts = fnt_free_all,
    .setup_native_controls = ntv_setup_classes,
    .release_dialogs = dlg_release,
    .make_gadget_font = fnt_make_gadget_font,
    .load_collapse_symbol = sym_load_collapse,
    .free_collapse_symbol = sym_free_collapse,
    .free_parent_link = grp_free_parent_link,
    .free_menu_record = mi_free_menu_record,
    .draw_collapse_symbol = sym_draw_collapse,
    .free_control_bitmaps = ctl_press_free_shared,
    .release_menus = ms_library_release,
};

/* Control classes, in registration order; each type's code supplies its
   register routine (NULL until then: nothing is registered). */
const FkWindowClassRow fk_window_classes[] = {
    {"PnOrButtonClass", btn_register_class},
    {"PnOrCheckListClass", chk_register_class},
    {"PnOrToggleClass", tgl_register_class},
    {"PNOrFieldClass", fld_register_class},
    {"PnOrMCFClass", mcf_register_class},
    {"PnOrDialClass", dial_register},
    {"PnOrGaugeClass", gauge_register},
    {"PnOrSliderClass", sld_register},
    {"PnOrScrollbarClass", scrl_register},
    {"PnOrSpinClass", spin_register},
    {"PnOrLadderClass", lad_register_class},
    {"PnOrRowSelClass", rsel_register_class},
};
// Derived from the array, 12 at present, so a new row is counted without a second edit. Both are
// const, which in C++ keeps them local to this file unless an extern declaration is in view.
const int fk_window_class_count = (int)(sizeof fk_window_classes / sizeof fk_window_classes[0]);

LRESULT CALLBACK fk_form_proc(HWND window, UINT message, WPARAM wp, LPARAM lp);

// Starts out with the address of the procedure defined in fk_window.cpp. An address constant is in
// place before any start-up code runs.
WNDPROC fk_form_window_proc = fk_form_proc;
