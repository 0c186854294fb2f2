// reader_test.cpp - the form file reader, through the library's internals:
// where every field of each version lands, failures, skipping, title keys,
// start gadget, default button, sequence and tab-group links, labels and
// scaling on load.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "forms_env.h"
#include "reader_fixtures.h"

namespace {

// Every test must give back every block it made.
class Reader : public ::testing::Test {
protected:
    // Number of live library blocks before the test, which TearDown compares with the number after
    // it.
    long blocks = 0;
    // The form that TearDown frees. A test that frees it earlier must set this to null, or it
    // would be freed twice.
    Form *form = nullptr;
    void SetUp() override { blocks = fk_live_blocks(); }
    void TearDown() override
    {
        // The form goes first, since its own blocks would otherwise count as leaked. This also
        // runs after a failed ASSERT, which returns from the test early.
        if (form)
            fk_form_free(form);
        EXPECT_EQ(fk_live_blocks(), blocks) << "memory left allocated";
    }
    // Keeps the form in the fixture, so tests need not free it. A second load overwrites the
    // pointer, so the first form has to be freed before that.
    Form *load(const Bytes &b, const char *name = "sample.pnf")
    {
        int status = -1;
        form = read_form(b, &status, name);
        EXPECT_EQ(status, PN_SUCCESS);
        return form;
    }
    // For files that should fail. A form that loads after all is freed here, so a wrong status
    // does not also show up as a leak.
    int status_of(const Bytes &b)
    {
        int status = -1;
        Form *f = read_form(b, &status);
        if (f)
            fk_form_free(f);
        return status;
    }
};

// Narrows each character by a plain cast, which is enough for the ASCII rows of the fixtures. A
// null pointer gives an empty string.
std::string wide(const wchar_t *w)
{
    std::string s;
    for (; w && *w; w++)
        s += (char)*w;
    return s;
}

// Gives the fields of the version 8 form section values of their own and checks each after the
// load. Position and size are small enough to be left alone by the fitting to the screen.
TEST_F(Reader, Version8FormSectionLandsInEveryField)
{
    Bytes b;
    write_magic(b, 8);
    FormSection8 s;
    s.sub_version = 3, s.library_version = "01.02", s.system_version = 0x12345678, s.reserved = "res";
    s.author_node = "box", s.author_name = "ann", s.creation_date = 123456789;
    s.attributes = PN_SAVE_RESTORE | PN_NO_BEZEL | PN_DISPLAY_COLLAPSED, s.window_level = 4;
    s.x_low = 50, s.y_low = 60, s.x_high = 449, s.y_high = 359;
    s.min_width = 120, s.min_height = 90, s.max_width = 800, s.max_height = 600;
    s.design_width = 640, s.design_height = 480, s.collapse_x = 7, s.collapse_y = 8;
    s.title = "Main", s.collapsed_title = "Tiny", s.background = -3, s.collapse_index = 200;
    s.collapse_file = "collapse.icon", s.screen = 2;
    // Version 8 has a title field of its own, so this key must stay plain description text.
    s.description = {"first", "FORMTITLE=ignored"};
    s.start_gadget = 61;
    s.gadget_count = 1;
    // Extension blocks with numbers the reader does not know, one of them empty. Gadget 61 behind
    // them is found only if both are skipped by their exact length.
    s.blocks = {{5, {1, 2, 3, 4, 5, 6, 7}}, {300, {}}};
    s.write(b);
    record78(b, PN_BUTTON, 61, [](Bytes &x) {
        Body78 g;
        g.section = [](Bytes &t) { t.i8(0).i8(0); };
        g.write(x);
    });
    b.i16(-1);
    Form *f = load(b);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->file_version, 8);
    EXPECT_EQ(f->file_sub_version, 3);
    EXPECT_STREQ(f->library_version, "01.02");
    EXPECT_EQ(f->system_version, 0x12345678);
    EXPECT_STREQ(f->reserved_string, "res");
    EXPECT_STREQ(f->author_node, "box");
    EXPECT_STREQ(f->author_name, "ann");
    EXPECT_EQ(f->creation_date, 123456789);
    // The reader adds 0xC0 to the stored attributes when there is a form section. A version 7
    // form, which has none, stays at 0.
    EXPECT_EQ(f->attributes, (uint32_t)(PN_SAVE_RESTORE | PN_NO_BEZEL | PN_DISPLAY_COLLAPSED | 0xC0));
    EXPECT_EQ(f->window_state & 1, 1) << "collapsed state follows PN_DISPLAY_COLLAPSED";
    EXPECT_EQ(f->window_level, 4);
    EXPECT_EQ(f->x_low, 50);
    EXPECT_EQ(f->y_low, 60);
    EXPECT_EQ(f->x_high, 449);
    EXPECT_EQ(f->y_high, 359);
    EXPECT_EQ(f->orig_x, 50);
    EXPECT_EQ(f->orig_y, 60);
    // The original size is stored apart from the corners, but agrees with them here: 449 - 50 + 1
    // = 400 and 359 - 60 + 1 = 300.
    EXPECT_EQ(f->orig_width, 400);
    EXPECT_EQ(f->orig_height, 300);
    EXPECT_EQ(f->min_width, 120);
    EXPECT_EQ(f->min_height, 90);
    EXPECT_EQ(f->max_width, 800);
    EXPECT_EQ(f->max_height, 600);
    EXPECT_EQ(f->design_screen_width, 640);
    EXPECT_EQ(f->design_screen_height, 480);
    EXPECT_EQ(f->collapse_icon_x, 7);
    EXPECT_EQ(f->collapse_icon_y, 8);
    EXPECT_STREQ(f->title, "Main");
    EXPECT_STREQ(f->collapsed_title, "Tiny");
    EXPECT_EQ(f->background_colour, -3) << "colour bytes are sign-extended";
    // Unlike the background colour, this number is not sign-extended from a byte: 200 would
    // otherwise come back as -56.
    EXPECT_EQ(f->collapse_icon_index, 200);
    EXPECT_STREQ(f->collapse_icon_file, "collapse.icon");
    EXPECT_EQ(f->screen, 2);
    ASSERT_EQ(f->description_count, 2);
    EXPECT_STREQ(f->description[0], "first");
    EXPECT_STREQ(f->description[1], "FORMTITLE=ignored");
    EXPECT_EQ(f->start_gadget, 61);
    EXPECT_STREQ(f->name, "sample.pnf");
    EXPECT_EQ(f->made_without_file, 0);
    ASSERT_NE(fk_find_gadget(f, 61), nullptr) << "the record after the extension blocks was read";
    // Automatic labels start at 11, and label 61 in the file does not move the counter. The
    // negative counter starts at -1.
    EXPECT_EQ(f->next_label, 11);
    EXPECT_EQ(f->next_negative_label, -1);
}

// Follows one richly filled button through the common body, the font block and the bitmap blocks.
// ASSERT guards the pointers that later lines read through.
TEST_F(Reader, Version8GadgetCommonBodyFontAndBitmaps)
{
    Form *f = load(every_type_78(8));
    ASSERT_NE(f, nullptr);
    Gadget *g = fk_find_gadget(f, 7);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->type, PN_BUTTON);
    EXPECT_EQ(g->form, f);
    // A gadget outside any group of the file belongs to the root group.
    EXPECT_EQ(g->group, f->root);
    EXPECT_EQ(g->pass_data, 64);
    EXPECT_EQ(g->next_in_sequence, 61);
    EXPECT_DOUBLE_EQ(g->x_low, 300);
    EXPECT_DOUBLE_EQ(g->y_low, 10);
    EXPECT_DOUBLE_EQ(g->x_high, 380);
    EXPECT_DOUBLE_EQ(g->y_high, 40);
    EXPECT_DOUBLE_EQ(g->width, 80);
    EXPECT_DOUBLE_EQ(g->height, 30);
    EXPECT_EQ(g->attributes, 0x1A4u);
    // The loaded attributes and value are also kept as defaults, a second copy apart from the
    // current ones.
    EXPECT_EQ(g->default_attributes, 0x1A4u);
    EXPECT_DOUBLE_EQ(g->value, 1.0);
    EXPECT_DOUBLE_EQ(g->default_value, 1.0);
    EXPECT_DOUBLE_EQ(g->symbol_x_scale, 2);
    EXPECT_DOUBLE_EQ(g->symbol_y_scale, 3);
    EXPECT_STREQ(g->text, "Press");
    EXPECT_STREQ(g->help_topic, "topic");
    EXPECT_STREQ(g->command, "go");
    EXPECT_EQ(g->off_image.symbol_index, 200);
    EXPECT_EQ(g->on_image.symbol_index, 201);
    EXPECT_EQ(g->off_colour, -3);
    EXPECT_EQ(g->on_colour, 9);
    EXPECT_EQ(g->off_colour2, 10);
    EXPECT_EQ(g->on_colour2, 11);
    EXPECT_EQ(g->text_style, 1);
    EXPECT_EQ(g->justification, 2);
    EXPECT_EQ(g->erase_colour, -2);
    EXPECT_STREQ(g->font_name, "mono821b");
    ASSERT_NE(g->font_description, nullptr);
    EXPECT_DOUBLE_EQ(g->point_size, 14) << "the absolute font height is the point size";
    EXPECT_EQ(g->font_description->lfHeight, -14);
    EXPECT_EQ(g->font_description->lfWeight, 700);
    EXPECT_EQ(g->font_description->lfItalic, 1);
    EXPECT_STREQ(g->font_description->lfFaceName, "mono821b") << "an empty face name takes the font name";
    ASSERT_NE(g->off_image.bitmap_info, nullptr);
    // 48 bytes are the 40 of a BITMAPINFOHEADER plus two palette entries of 4 bytes.
    EXPECT_EQ(g->off_image.bitmap_info_size, 48u);
    EXPECT_EQ(g->off_image.bitmap_info->bmiHeader.biWidth, 2);
    // Bitmap rows are padded to 4 bytes, so two rows of two pixels take 8 bytes, and the 1 x 1
    // image below takes 4.
    ASSERT_EQ(g->off_image.bitmap_bits_size, 8u);
    EXPECT_EQ(((uint8_t *)g->off_image.bitmap_bits)[7], 8);
    ASSERT_NE(g->on_image.bitmap_info, nullptr);
    EXPECT_EQ(g->on_image.bitmap_bits_size, 4u);
    ButtonExt *bt = fk_ext<ButtonExt>(g);
    EXPECT_EQ(bt->auto_popup, 1);
    EXPECT_STREQ(bt->second_text, "second");
}

// Adds the file version as a parameter to the leak check of Reader, so each version runs as a test
// of its own.
class Versions78 : public Reader, public ::testing::WithParamInterface<int> {};

// The reader's own work, before the fields are activated (their finish
// step measures them and sizes them to this machine's fonts).
struct WithoutFieldActivation {
    // This points into the library's own step table, so a change made through it holds for every
    // field until it is undone. It is declared before saved, which is initialised from it.
    FkTypeSteps *steps = fk_type_steps(PN_FIELD);
    int (*saved)(Gadget *) = steps->finish;
    WithoutFieldActivation() { steps->finish = nullptr; }
    // Puts the step back even when an ASSERT leaves the test early. Otherwise later tests would
    // load fields that are never activated.
    ~WithoutFieldActivation() { steps->finish = saved; }
};

// Reads each type section back through the extension struct of its type. Versions 7 and 8 share
// these expectations down to the default button at the end.
TEST_P(Versions78, TypeSectionsOfEveryType)
{
    const int version = GetParam();
    // Must come before the load, because the finish step runs while the form is read.
    WithoutFieldActivation raw;
    Form *f = load(every_type_78(version));
    ASSERT_NE(f, nullptr);

    Gadget *grp = fk_find_gadget(f, 50);
    ASSERT_NE(grp, nullptr);
    EXPECT_EQ(fk_ext<GroupExt>(grp)->pass_off, 1);
    // Both flags are 1 in the file, so this pair cannot tell them apart. The older multi-column
    // record, with 0 and 1, can.
    EXPECT_EQ(fk_ext<GroupExt>(grp)->single_select, 1);
    EXPECT_EQ(fk_find_gadget(f, 52)->group, grp);
    EXPECT_STREQ(grp->text, "") << "groups lose their text";

    SliderExt *sl = fk_ext<SliderExt>(fk_find_gadget(f, 61));
    EXPECT_EQ(sl->orientation, 1);
    EXPECT_DOUBLE_EQ(sl->v.low_value, 2.5);
    EXPECT_DOUBLE_EQ(sl->v.high_value, 97.5);
    EXPECT_EQ(sl->v.display_flags, 5);
    EXPECT_EQ(sl->v.value_width, 6);
    EXPECT_EQ(sl->v.value_decimals, 2);
    EXPECT_DOUBLE_EQ(sl->v.increment, 1.0) << "a negative increment becomes 1";
    EXPECT_STREQ(fk_find_gadget(f, 61)->text, "");

    ToggleExt *tg = fk_ext<ToggleExt>(fk_find_gadget(f, 62));
    EXPECT_STREQ(tg->on_text, "on!");
    EXPECT_EQ(tg->on_text_length, 3);
    EXPECT_STREQ(fk_find_gadget(f, 62)->text, "off");

    Gadget *fg = fk_find_gadget(f, 9);
    FieldExt *fd = fk_ext<FieldExt>(fg);
    EXPECT_EQ(fd->field_type, 1);
    EXPECT_EQ(fd->mode, 2);
    EXPECT_EQ(fd->max_rows, 10);
    EXPECT_EQ(fd->visible_rows, 3);
    EXPECT_EQ(fd->max_chars, 20);
    EXPECT_EQ(fd->visible_chars, 8);
    EXPECT_DOUBLE_EQ(fd->low_value, 1.0);
    EXPECT_DOUBLE_EQ(fd->high_value, 50.0);
    EXPECT_STREQ(fd->format, "%g");
    ASSERT_EQ(fd->row_count, 2);
    ASSERT_EQ(fd->default_row_count, 2);
    // Storage is made larger than needed: two rows get room for eight.
    EXPECT_EQ(fd->row_capacity, 8);
    EXPECT_EQ(wide(fd->rows[0].text), "12");
    EXPECT_EQ(fd->rows[0].select_flag, 1);
    // The rows exist twice, as current and as default rows, and both copies come from the one list
    // in the file.
    EXPECT_EQ(wide(fd->default_rows[1].text), "7");
    EXPECT_EQ(fd->attr_word, 0x804u | FLD_ST_SIZE_FROM_VIS) << "bits 0x1 to 0x80000 are kept; sized at measurement";
    EXPECT_EQ(fd->selected_row, -1);
    ASSERT_NE(fd->list, nullptr);
    EXPECT_EQ(fd->list->label, 300);
    EXPECT_EQ(fd->list->group, nullptr) << "the list belongs to no group";
    EXPECT_TRUE(fk_ext<FieldExt>(fd->list)->attr_word & 0x100);
    EXPECT_TRUE(fd->list->attributes & PN_NOT_DISPLAYED) << "a pop-up list keeps its attributes";
    ASSERT_NE(fd->spin, nullptr) << "spin rows make a spin";
    EXPECT_EQ(fd->spin->type, PN_SPIN);
    // The spin is not in the file. The reader makes it and gives it the first negative label.
    EXPECT_EQ(fd->spin->label, -1);
    // The spin starts at the field's right edge, 220, and is 17 wide.
    EXPECT_DOUBLE_EQ(fd->spin->x_low, 220);
    EXPECT_DOUBLE_EQ(fd->spin->x_high, 237);
    EXPECT_DOUBLE_EQ(fd->spin->y_low, 100);
    EXPECT_DOUBLE_EQ(fd->spin->y_high, 120);
    // The spin runs over row indexes: two rows give a highest value of 1.
    EXPECT_DOUBLE_EQ(fk_ext<SpinExt>(fd->spin)->v.high_value, 1);
    EXPECT_EQ(fk_ext<SpinExt>(fd->spin)->wrap, 1);
    EXPECT_EQ(fk_ext<SpinExt>(fd->spin)->partner, fg);

    FieldExt *fixed = fk_ext<FieldExt>(fk_find_gadget(f, 10));
    ASSERT_NE(fixed->list, nullptr);
    // The file stores PN_NOT_DISPLAYED as well. It is removed here, while the pop-up list of field
    // 9 keeps it.
    EXPECT_EQ(fixed->list->attributes, (uint32_t)PN_HILITED) << "a fixed list shows with its field";

    DialExt *dl = fk_ext<DialExt>(fk_find_gadget(f, 63));
    EXPECT_EQ(dl->direction, 1);
    EXPECT_DOUBLE_EQ(dl->zero_location, 0.5);
    EXPECT_DOUBLE_EQ(dl->range_fraction, 0.25);
    // A quarter of a full turn in radians, about 1.571.
    EXPECT_DOUBLE_EQ(dl->v.high_value, 0.25 * 6.283185307179586);
    EXPECT_DOUBLE_EQ(dl->v.low_value, 0);
    EXPECT_EQ(dl->tick_count, 0x00030002);
    EXPECT_EQ(dl->v.display_flags, 6);
    EXPECT_EQ(dl->border_style, 2);
    EXPECT_EQ(dl->v.value_width, 7);
    EXPECT_EQ(dl->v.value_decimals, 3);
    EXPECT_DOUBLE_EQ(dl->v.increment, 0.5);

    Gadget *tx = fk_find_gadget(f, 64);
    EXPECT_EQ(fk_ext<TextExt>(tx)->kept1, 11);
    EXPECT_EQ(fk_ext<TextExt>(tx)->kept2, -22);
    EXPECT_STREQ(tx->text, "Hello");

    Gadget *ln = fk_find_gadget(f, 65);
    EXPECT_EQ(fk_ext<LineExt>(ln)->line_weight, 3);
    EXPECT_EQ(fk_ext<LineExt>(ln)->line_style, 0x0F0F);
    EXPECT_STREQ(ln->font_name, "") << "lines lose their font name";

    GaugeExt *ga = fk_ext<GaugeExt>(fk_find_gadget(f, 66));
    EXPECT_EQ(ga->orientation, 1);
    EXPECT_DOUBLE_EQ(ga->minor_increments, 4.0);
    EXPECT_DOUBLE_EQ(ga->v.high_value, 200.0);
    EXPECT_EQ(ga->text_display, 1);

    LineExt *rc = fk_ext<LineExt>(fk_find_gadget(f, 67));
    EXPECT_EQ(rc->line_weight, -2);
    // A rectangle uses the same extension as a line. Both values are negative, so a missing sign
    // extension would show.
    EXPECT_EQ(rc->line_style, -1);

    Gadget *sym = fk_find_gadget(f, 68);
    EXPECT_STREQ(sym->font_name, "icons.sym") << "a symbol keeps its symbol file";
    EXPECT_STREQ(sym->text, "");

    Gadget *sc = fk_find_gadget(f, 69);
    EXPECT_EQ(fk_ext<ScrollExt>(sc)->orientation, 1);
    EXPECT_DOUBLE_EQ(fk_ext<ScrollExt>(sc)->view, 0.3);
    EXPECT_DOUBLE_EQ(fk_ext<ScrollExt>(sc)->v.high_value, 40.0);
    EXPECT_DOUBLE_EQ(fk_ext<ScrollExt>(sc)->v.low_value, 2.0);
    EXPECT_STREQ(sc->font_name, "");

    Gadget *mc = fk_find_gadget(f, 70);
    MultiColExt *m = fk_ext<MultiColExt>(mc);
    EXPECT_EQ(m->columns.pass_off, 1);
    EXPECT_EQ(m->column_count, 2);
    EXPECT_EQ(m->visible_columns, 1);
    EXPECT_EQ(m->layout_value, 9);
    // 0x1FF is stored, and bit 0x100 is dropped on reading.
    EXPECT_EQ(m->attr_word, 0xFFu);
    EXPECT_EQ(m->pressed_row, -1);
    Gadget *col = fk_find_gadget(f, 402);
    ASSERT_NE(col, nullptr) << "lookup reaches the columns";
    EXPECT_EQ(col->group, mc);
    EXPECT_TRUE(fk_ext<FieldExt>(col)->attr_word & FLD_ST_IS_COLUMN);
    EXPECT_DOUBLE_EQ(mc->y_high, 200 + 44) << "height from the last column";
    // Both colours are stored in column 401 alone, so the parent must have taken them from a
    // column.
    EXPECT_EQ(mc->off_colour2, 0x34);
    EXPECT_EQ(mc->on_colour2, 0x12);

    EXPECT_STREQ(fk_find_gadget(f, 71)->text, "") << "bezels lose their text";

    SpinExt *sp = fk_ext<SpinExt>(fk_find_gadget(f, 72));
    EXPECT_EQ(sp->orientation, 1);
    EXPECT_EQ(sp->wrap, 0);
    EXPECT_DOUBLE_EQ(sp->v.low_value, -5.0);
    EXPECT_DOUBLE_EQ(sp->v.high_value, 5.0);

    EXPECT_EQ(fk_find_gadget(f, 73)->type, PN_GROUP_BOX);

    NativeExt *nf = fk_ext<NativeExt>(fk_find_gadget(f, 74));
    EXPECT_EQ(nf->kind, 2);
    EXPECT_EQ(nf->mode, 1);
    EXPECT_EQ(nf->rows, 4);
    EXPECT_EQ(nf->file_value, 99);
    EXPECT_DOUBLE_EQ(nf->high_value, 2.0);
    EXPECT_STREQ(nf->format, "fmt");
    EXPECT_EQ(nf->file_counts[0], 1);
    // The items lie in one run in the file: the first two go to the rows, the third to the list.
    ASSERT_EQ(nf->row_count, 2);
    ASSERT_EQ(nf->list_count, 1);
    EXPECT_STREQ(nf->row_items[1].text, "b");
    EXPECT_EQ(nf->row_items[0].flag, 1);
    EXPECT_STREQ(nf->list_items[0].text, "c");

    if (version == 8)
        EXPECT_EQ(f->default_button, fk_find_gadget(f, 7)) << "stored default button label 7";
    else
        EXPECT_EQ(f->default_button, nullptr) << "version 7 has no stored default button, nor label 1 or 4";
    EXPECT_EQ(f->current_default_button, f->default_button);
}

// Names the runs v7 and v8, so that a failure shows its version.
INSTANTIATE_TEST_SUITE_P(Versions, Versions78, ::testing::Values(7, 8),
                         [](const ::testing::TestParamInfo<int> &i) { return "v" + std::to_string(i.param); });

// Shows the defaults the reader uses when records follow the magic directly.
TEST_F(Reader, Version7HasNoFormSection)
{
    Form *f = load(every_type_78(7), "seven.pnf");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->file_version, 7);
    EXPECT_STREQ(f->title, "seven.pnf") << "no title: the file name";
    EXPECT_EQ(f->background_colour, PN_LT_GREY);
    EXPECT_EQ(f->attributes, 0u);
    EXPECT_STREQ(f->author_name, "");
    EXPECT_EQ(f->description_count, 0);
    EXPECT_EQ(f->min_width, GetSystemMetrics(SM_CXMIN));
    // With no count in the file the reader assumes 32, so the root has at least that many slots
    // for the 18 top-level gadgets.
    EXPECT_GE(fk_ext<GroupExt>(f->root)->slot_count, 32) << "the gadget count counts as 32";
    ASSERT_NE(fk_find_gadget(f, 52), nullptr);
    EXPECT_EQ(fk_find_gadget(f, 52)->group, fk_find_gadget(f, 50));
    EXPECT_EQ(f->x_high - f->x_low + 1, GetSystemMetrics(SM_CXMIN)) << "the minimum window";
    // Raising the window to the system minimum is no scaling: had it been treated as one, 380
    // would have changed.
    EXPECT_DOUBLE_EQ(fk_find_gadget(f, 7)->x_high, 380) << "gadgets keep their geometry";
}

// One row of the test below: the start label written to the file, and the one expected after the
// load.
struct OlderCase {
    int version;
    int32_t stored_start;
    int32_t expected_start;
};

class OlderVersions : public Reader, public ::testing::WithParamInterface<OlderCase> {};

// Fills the older form section and checks where it lands, together with one checklist record in
// the same layout.
TEST_P(OlderVersions, FormSectionAndStartGadget)
{
    const OlderCase c = GetParam();
    Bytes b;
    write_magic(b, c.version);
    FormSection36 s;
    s.version = c.version;
    s.author = "host.a.b";
    s.attributes = PN_SAVE_RESTORE;
    s.creation_date = 42, s.window_level = 3;
    s.collapse_file = "c.icon", s.collapse_index = 9, s.screen = 1, s.background = 12;
    // The collapsed title is also accepted under COLLAPSEDFORMTITLE, which another test uses.
    // FORMTITLE comes second here, so its text must not be taken from the longer key above it.
    s.description = {"COLLAPSEFORMTITLE=Mini", "FORMTITLE=Older title"};
    s.start_gadget = c.stored_start;
    s.write(b);
    header36(b, c.version, PN_CHECKLIST, 4, 4);
    Body36 g;
    g.file_version = c.version;
    g.write(b);
    b.i16(-1);
    Form *f = load(b);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->file_version, c.version);
    EXPECT_STREQ(f->author_node, "host");
    EXPECT_STREQ(f->author_name, "a.b") << "split at the first full stop";
    EXPECT_EQ(f->creation_date, 42);
    EXPECT_EQ(f->attributes, 0xC1u);
    EXPECT_EQ(f->window_level, 3);
    // Position, size and design screen are not set in this test. The numbers expected here are the
    // builder's defaults.
    EXPECT_EQ(f->x_low, 100);
    EXPECT_EQ(f->orig_width, 400);
    EXPECT_EQ(f->design_screen_width, 1024);
    EXPECT_EQ(f->collapse_icon_x, 5);
    EXPECT_EQ(f->background_colour, 12);
    EXPECT_EQ(f->collapse_icon_index, 9);
    EXPECT_STREQ(f->collapse_icon_file, "c.icon");
    EXPECT_EQ(f->screen, 1);
    EXPECT_EQ(f->start_gadget, c.expected_start);
    EXPECT_STREQ(f->title, "Older title");
    EXPECT_STREQ(f->collapsed_title, "Mini");
    EXPECT_EQ(f->description_count, 2) << "title keys stay in the description";
    EXPECT_EQ(f->file_sub_version, 0);
    EXPECT_STREQ(f->library_version, "");
    EXPECT_EQ(f->min_width, GetSystemMetrics(SM_CXMIN)) << "no minimum size in older files";
    EXPECT_EQ(f->max_width, GetSystemMetrics(SM_CXSCREEN));
    // Label 4 is a checklist, so the fallback goes by the label and does not ask for a button.
    EXPECT_EQ(f->default_button, fk_find_gadget(f, 4)) << "no label 1: label 4";
    Gadget *chk = fk_find_gadget(f, 4);
    ASSERT_NE(chk, nullptr);
    EXPECT_EQ(chk->pass_data, -1) << "14648 stands for none";
    EXPECT_DOUBLE_EQ(chk->point_size, 12);
    EXPECT_STREQ(chk->font_name, "mono821");
}

// 14648 in version 3 reads as no start gadget. 70000 does not fit 16 bits and shows that version 5
// reads 32, and -4 shows that a negative label is kept.
INSTANTIATE_TEST_SUITE_P(Versions3To6, OlderVersions,
                         ::testing::Values(OlderCase{3, 14648, -1}, OlderCase{3, 25, 25}, OlderCase{4, 26, 26},
                                           OlderCase{5, 70000, 70000}, OlderCase{6, -4, -4}),
                         [](const ::testing::TestParamInfo<OlderCase> &i) {
                             // The index keeps the names apart: version 3 occurs twice, and
                             // GoogleTest needs each name to be unique.
                             return "v" + std::to_string(i.param.version) + "_start_" +
                                    std::to_string(i.index);
                         });

// The same fixture for the record layout without lengths.
class Versions36 : public Reader, public ::testing::WithParamInterface<int> {};

// Checks what versions 3 to 6 share, and the values that depend on tags. With no record length to
// fall back on, one misread section would spoil the gadgets behind it.
TEST_P(Versions36, TypeSectionsOfEveryType)
{
    const int version = GetParam();
    // Where this is false the expected values are the defaults, since the tags in the file are
    // passed over unread.
    const bool tags = version >= 4;  // version 3 skips its leading data
    WithoutFieldActivation raw;
    Form *f = load(every_type_36(version));
    ASSERT_NE(f, nullptr);
    Gadget *s1 = fk_find_gadget(f, 61);
    ASSERT_NE(s1, nullptr);
    // Both sliders store colour 9. This one has gadget version 4 and loses it, while slider 62
    // with version 5 keeps it.
    EXPECT_EQ(s1->on_colour, PN_BLACK) << "sliders before gadget version 5 draw black";
    EXPECT_DOUBLE_EQ(fk_ext<SliderExt>(s1)->v.increment, tags ? 2.5 : 1.0) << "tag 1";
    // The flags take one byte, so -127 is 0x81. Tag 8 sets one more bit, giving 0x89, or -119.
    EXPECT_EQ(fk_ext<SliderExt>(s1)->v.display_flags, tags ? (-127 | 0x8) : -127) << "sign-extended; tag 8 adds 0x8";
    EXPECT_EQ(s1->erase_colour, tags ? -2 : -1) << "tag 18";
    EXPECT_EQ(s1->pass_data, -1) << "14648 stands for none";
    EXPECT_EQ(fk_find_gadget(f, 62)->on_colour, 9);
    EXPECT_EQ(fk_find_gadget(f, 62)->erase_colour, -1) << "no tag 18: none";
    EXPECT_DOUBLE_EQ(fk_ext<SliderExt>(fk_find_gadget(f, 62))->v.increment, 1.0);
    EXPECT_EQ(fk_ext<SliderExt>(fk_find_gadget(f, 62))->v.value_width, 5);

    Gadget *bt = fk_find_gadget(f, 7);
    EXPECT_EQ(bt->justification, tags ? 1 : 2) << "tag 9, else centre";
    EXPECT_EQ(fk_ext<ButtonExt>(bt)->auto_popup, 1);
    EXPECT_STREQ(fk_ext<ButtonExt>(bt)->second_text, "alt");
    EXPECT_DOUBLE_EQ(bt->point_size, 12);
    EXPECT_EQ(f->default_button, fk_find_gadget(f, 4)) << "no label 1: label 4";

    Gadget *tx = fk_find_gadget(f, 64);
    EXPECT_EQ(fk_ext<TextExt>(tx)->kept1, 5);
    EXPECT_EQ(fk_ext<TextExt>(tx)->kept2, 6);
    EXPECT_EQ(tx->justification, 1);

    EXPECT_EQ(fk_ext<LineExt>(fk_find_gadget(f, 65))->line_weight, 2);
    EXPECT_EQ(fk_ext<LineExt>(fk_find_gadget(f, 65))->line_style, 0x3333);

    Gadget *fg = fk_find_gadget(f, 9);
    FieldExt *fd = fk_ext<FieldExt>(fg);
    EXPECT_EQ(fg->justification, 1);
    // Each of the two button widths is 17, so 144 becomes 110. The width shrinks with it, from 134
    // to 100.
    EXPECT_DOUBLE_EQ(fg->x_high, 144 - 2 * 17) << "spin and list button widths come off";
    EXPECT_DOUBLE_EQ(fg->width, 100);
    ASSERT_EQ(fd->row_count, 1);
    EXPECT_EQ(wide(fd->rows[0].text), "r0");
    ASSERT_NE(fd->list, nullptr);
    EXPECT_EQ(fd->list->label, 302);
    ASSERT_NE(fd->spin, nullptr);
    // The spin starts at the corrected right edge. With the stored one it would start at 144.
    EXPECT_DOUBLE_EQ(fd->spin->x_low, 110);

    Gadget *mc = fk_find_gadget(f, 70);
    EXPECT_EQ(fk_ext<MultiColExt>(mc)->columns.single_select, 1);
    EXPECT_EQ(fk_ext<MultiColExt>(mc)->attr_word, 3u);
    EXPECT_EQ(fk_ext<MultiColExt>(mc)->column_count, 1);
    ASSERT_NE(fk_find_gadget(f, 401), nullptr);
    // The height is that of the single column, 33, whatever y_high the record itself stores.
    EXPECT_DOUBLE_EQ(mc->y_high, mc->y_low + 33);

    Gadget *tg = fk_find_gadget(f, 51);
    ASSERT_NE(tg, nullptr);
    EXPECT_EQ(tg->group, fk_find_gadget(f, 50));
    EXPECT_STREQ(fk_ext<ToggleExt>(tg)->on_text, "ON");
    EXPECT_EQ(fk_ext<GroupExt>(fk_find_gadget(f, 50))->single_select, 1);

    DialExt *dl = fk_ext<DialExt>(fk_find_gadget(f, 63));
    EXPECT_EQ(dl->direction, -1);
    EXPECT_DOUBLE_EQ(dl->zero_location, 1.0);
    // Half a turn, which is pi.
    EXPECT_DOUBLE_EQ(dl->v.high_value, 0.5 * 6.283185307179586);
    EXPECT_EQ(dl->tick_count, 12);
    EXPECT_EQ(dl->v.display_flags, 2);
    EXPECT_EQ(dl->border_style, 1);
    EXPECT_EQ(dl->v.value_width, 8);
    EXPECT_EQ(dl->v.value_decimals, 2);
    // This layout stores no increment for a dial, so the default of 1 remains.
    EXPECT_DOUBLE_EQ(dl->v.increment, 1.0);

    GaugeExt *ga = fk_ext<GaugeExt>(fk_find_gadget(f, 66));
    EXPECT_DOUBLE_EQ(ga->minor_increments, 2.0);
    EXPECT_DOUBLE_EQ(ga->v.high_value, 80.0);
    EXPECT_EQ(fk_ext<LineExt>(fk_find_gadget(f, 67))->line_weight, 4);
    EXPECT_EQ(fk_ext<LineExt>(fk_find_gadget(f, 67))->line_style, 0x5555);
    ScrollExt *sc = fk_ext<ScrollExt>(fk_find_gadget(f, 69));
    EXPECT_DOUBLE_EQ(sc->view, 0.5);
    EXPECT_DOUBLE_EQ(sc->v.high_value, 30.0);
    EXPECT_DOUBLE_EQ(sc->v.low_value, 1.0);
    EXPECT_STREQ(fk_find_gadget(f, 69)->font_name, "");

    EXPECT_STREQ(fk_find_gadget(f, 68)->font_name, "sym.file");
    EXPECT_STREQ(fk_find_gadget(f, 68)->text, "");
    EXPECT_STREQ(fk_find_gadget(f, 4)->text, "text");
    EXPECT_STREQ(fk_find_gadget(f, 71)->font_name, "");
    EXPECT_EQ(fk_ext<SpinExt>(fk_find_gadget(f, 72))->wrap, 1) << "no section: creation defaults";
    EXPECT_EQ(fk_find_gadget(f, 73)->type, PN_GROUP_BOX);
    EXPECT_EQ(fk_ext<NativeExt>(fk_find_gadget(f, 74))->row_count, 0);
    ASSERT_NE(fk_find_gadget(f, 74), nullptr) << "the last record was reached";
}

// Four versions over one fixture function, which differs between them in the header, the tags, the
// label width and the group filler.
INSTANTIATE_TEST_SUITE_P(Versions, Versions36, ::testing::Values(3, 4, 5, 6),
                         [](const ::testing::TestParamInfo<int> &i) { return "v" + std::to_string(i.param); });

// Covers two things that the larger fixture leaves out: a negative label in 16 bits, and tags of
// different lengths in one run.
TEST_F(Reader, Version3And4LabelsAndLeadingData)
{
    for (int version : {3, 4}) {
        Bytes b;
        write_magic(b, version);
        FormSection36 s;
        s.version = version;
        s.write(b);
        header36(b, version, PN_BUTTON, 4, -300);
        Body36 g;
        g.file_version = version;
        // The data is 2, 4, 8, 1, 0 and 1 bytes long. Tag 9 comes last, so one wrong length before
        // it loses the justification.
        g.tags = {{27, {1, 2}}, {13, {1, 2, 3, 4}}, {41, le_f64(9)}, {19, {7}}, {8, {}}, {9, {1}}};
        g.pass_data = 14648;
        g.next_in_sequence = 12;
        g.section = [](Bytes &t) { t.i8(0); };
        g.write(b);
        b.i16(-1);
        Form *f = load(b);
        ASSERT_NE(f, nullptr) << "version " << version;
        Gadget *bt = fk_find_gadget(f, -300);
        ASSERT_NE(bt, nullptr) << "16-bit labels are signed";
        EXPECT_EQ(bt->pass_data, -1);
        EXPECT_EQ(bt->next_in_sequence, 12);
        // Version 3 skips its leading data; version 4 reads the tags, so
        // the widths of 27, 13, 41 and 19 must be right to reach tag 9.
        EXPECT_EQ(bt->justification, version == 3 ? 2 : 1) << "centre by default, tag 9 in version 4";
        EXPECT_STREQ(bt->text, "text");
        // Freed inside the loop because the next load overwrites the fixture's pointer.
        fk_form_free(f);
        form = nullptr;
    }
}

// Each call makes and drops its own form. The leak check in TearDown then shows that a read broken
// off midway gives back what it had built.
TEST_F(Reader, FailuresReportTheirStatusAndFreeEverything)
{
    auto header = [](const std::string &magic, int version) {
        Bytes b;
        b.str(magic).i16(version);
        return b;
    };
    // Versions 3 to 8 are accepted, so 2 and 9 are the nearest numbers outside on either side.
    EXPECT_EQ(status_of(header("PNform", 2)), PN_FORM_FILE_TOO_OLD);
    EXPECT_EQ(status_of(header("PNform", 9)), PN_FORM_FILE_TOO_NEW);
    EXPECT_EQ(status_of(header("PNfarm", 8)), PN_NOT_A_FORM_FILE);
    // The right magic with one more character: the whole string has to match, not just its
    // beginning.
    EXPECT_EQ(status_of(header("PNform7", 8)), PN_NOT_A_FORM_FILE);
    EXPECT_EQ(status_of(Bytes()), PN_NOT_A_FORM_FILE);
    // A whole valid file cut inside each part: the form section, a record,
    // a nested list and the end marker.
    Bytes full = every_type_78(8);
    // The cuts at 9 and 40 bytes fall near the start of the file. The last one leaves a single
    // byte of the two-byte end marker.
    for (size_t cut : {(size_t)9, (size_t)40, full.size() / 3, full.size() / 2, full.size() - 1}) {
        Bytes part;
        part.b.assign(full.b.begin(), full.b.begin() + cut);
        EXPECT_EQ(status_of(part), PN_NOT_A_FORM_FILE) << "cut at " << cut;
    }
    // A record whose length runs past the end of the file.
    Bytes b;
    write_magic(b, 8);
    FormSection8 s;
    s.write(b);
    // The record claims 1000 bytes and 20 follow, so the length has to be checked against what is
    // left of the file.
    b.i16(PN_BUTTON).i32(1000).i32(5).zeros(20);
    EXPECT_EQ(status_of(b), PN_NOT_A_FORM_FILE);
}

// Both layouts put unknown types in front of a known record. Finding the known one proves that the
// reader stopped at the right byte.
TEST_F(Reader, UnknownRecordsAreSkipped)
{
    // Versions 7 and 8: by their length.
    Bytes b;
    write_magic(b, 8);
    FormSection8 s;
    s.write(b);
    // Type, length and label, then as many bytes as the length says. The label is not counted in
    // the length.
    b.i16(16).i32(40).i32(77).zeros(40);
    b.i16(25).i32(3).i32(78).i8(1).i8(2).i8(3);
    // A length of 0 means that the next record starts right behind the label.
    b.i16(15).i32(0).i32(79);
    record78(b, PN_CHECKLIST, 80, [](Bytes &x) { Body78 g; g.write(x); });
    b.i16(-1);
    Form *f = load(b);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(fk_find_gadget(f, 77), nullptr);
    EXPECT_EQ(fk_find_gadget(f, 78), nullptr);
    ASSERT_NE(fk_find_gadget(f, 80), nullptr);
    EXPECT_EQ(fk_find_gadget(f, 80)->type, PN_CHECKLIST);
    fk_form_free(f);
    form = nullptr;

    // Versions 3 to 6: not at all; the next record follows the header.
    Bytes o;
    write_magic(o, 5);
    FormSection36 s5;
    s5.version = 5;
    s5.write(o);
    // A header with no body. An older file has no length to skip by, so the reader goes on with
    // the very next byte.
    header36(o, 5, 16, 4, 81);
    header36(o, 5, PN_CHECKLIST, 4, 82);
    Body36 g;
    g.file_version = 5;
    g.write(o);
    o.i16(-1);
    f = load(o);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(fk_find_gadget(f, 81), nullptr);
    ASSERT_NE(fk_find_gadget(f, 82), nullptr);
}

// An empty title means different things by version: version 5 falls back to the file name, version
// 8 keeps it empty.
TEST_F(Reader, TitleKeysOnlyInOlderVersions)
{
    // One row of the table: the form to build and the titles to expect. The first member names the
    // row in a failure message.
    struct Case {
        const char *what;
        int version;
        std::vector<std::string> description;
        const char *file_name;
        const char *title;
        const char *collapsed_title;  // NULL: not looked at
    } cases[] = {
        {"version 6 takes both title keys", 6, {"FORMTITLE=From key", "COLLAPSEDFORMTITLE=Down"}, "sample.pnf",
         "From key", "Down"},
        {"no title: the file name", 5, {}, "five.pnf", "five.pnf", nullptr},
        {"version 8 ignores title keys and keeps an empty title", 8, {"FORMTITLE=From key"}, "eight.pnf", "",
         nullptr},
    };
    for (const Case &c : cases) {
        Bytes b;
        write_magic(b, c.version);
        if (c.version == 8) {
            FormSection8 s;
            s.title = "";
            s.description = c.description;
            // The form has no gadgets, so the end marker follows the form section at once.
            s.gadget_count = 0;
            s.write(b);
        } else {
            FormSection36 s;
            s.version = c.version;
            s.description = c.description;
            s.gadget_count = 0;
            s.write(b);
        }
        b.i16(-1);
        Form *f = load(b, c.file_name);
        ASSERT_NE(f, nullptr) << c.what;
        EXPECT_STREQ(f->title, c.title) << c.what;
        if (c.collapsed_title) {
            EXPECT_STREQ(f->collapsed_title, c.collapsed_title) << c.what;
        }
        fk_form_free(f);
        form = nullptr;
    }
}

// The order of choice is the stored label, then label 1, then label 4, then none. Version 7 stores
// no label and starts at label 1.
TEST_F(Reader, DefaultButtonChoice)
{
    // stored goes into the form section in version 8 only, and labels lists the buttons in file
    // order.
    struct Case {
        const char *name;
        int version;
        int32_t stored;
        std::vector<int> labels;
        int expected;  // 0: none
    } cases[] = {
        {"stored label found", 8, 30, {1, 4, 30}, 30},
        {"stored 0 takes label 1", 8, 0, {4, 1, 30}, 1},
        {"stored label missing takes 1", 8, 99, {1, 30}, 1},
        {"no 1 takes 4", 8, 0, {4, 30}, 4},
        {"neither 1 nor 4", 8, 0, {30}, 0},
        {"version 7 never reads a stored label", 7, 0, {4, 1}, 1},
    };
    for (const Case &c : cases) {
        Bytes b;
        write_magic(b, c.version);
        if (c.version == 8) {
            FormSection8 s;
            s.default_button = c.stored;
            s.write(b);
        }
        // Some rows put 4 in front of 1, so label 1 must win by its number and not by its place in
        // the file.
        for (int label : c.labels)
            record78(b, PN_BUTTON, label, [](Bytes &x) {
                Body78 g;
                g.section = [](Bytes &t) { t.i8(0).i8(0); };
                g.write(x);
            });
        b.i16(-1);
        Form *f = load(b);
        ASSERT_NE(f, nullptr) << c.name;
        // Label 0 belongs to the root group, so a lookup of 0 would find the root. No button is
        // expected as a null pointer instead.
        Gadget *want = c.expected ? fk_find_gadget(f, c.expected) : nullptr;
        EXPECT_EQ(f->default_button, want) << c.name;
        EXPECT_EQ(f->current_default_button, want) << c.name;
        fk_form_free(f);
        form = nullptr;
    }
}

// Files store only the next gadget of the sequence; the way back is worked out. Tab-group rings
// come from the membership of a group.
TEST_F(Reader, SequenceAndTabGroupLinks)
{
    Bytes b;
    write_magic(b, 8);
    FormSection8 s;
    s.write(b);
    // Gives back a body writer that holds its own copy of next, so it still works after this call
    // has returned.
    auto chk = [](int next) {
        return [next](Bytes &x) {
            Body78 g;
            g.next_in_sequence = next;
            g.write(x);
        };
    };
    record78(b, PN_CHECKLIST, 11, chk(12));
    record78(b, PN_CHECKLIST, 12, chk(99));  // no such gadget: nothing linked
    // A negative number links to nothing either, and checklist 13 must not gain a predecessor from
    // it.
    record78(b, PN_CHECKLIST, 13, chk(-5));
    group78(b, 20, 3, 0, 1, [&](Bytes &g) {
        record78(g, PN_CHECKLIST, 21, chk(11));
        record78(g, PN_CHECKLIST, 22, chk(0));
        record78(g, PN_CHECKLIST, 23, chk(0));
    });
    group78(b, 30, 2, 0, 0, [&](Bytes &g) {  // not all checklists: no ring
        record78(g, PN_CHECKLIST, 31, chk(0));
        record78(g, PN_BEZEL, 32, chk(0));
    });
    b.i16(-1);
    Form *f = load(b);
    ASSERT_NE(f, nullptr);
    fk_link_sequence(f);
    EXPECT_EQ(fk_find_gadget(f, 12)->prev_in_sequence, 11);
    EXPECT_EQ(fk_find_gadget(f, 11)->prev_in_sequence, 21) << "links reach into groups";
    EXPECT_EQ(fk_find_gadget(f, 13)->prev_in_sequence, 0);
    int ring[3] = {21, 22, 23};
    for (int i = 0; i < 3; i++) {
        Gadget *g = fk_find_gadget(f, ring[i]);
        // The ring closes at both ends: 21 is followed by 22 and preceded by 23, and 23 is
        // followed by 21.
        EXPECT_EQ(g->next_in_tab_group, ring[(i + 1) % 3]) << ring[i];
        EXPECT_EQ(g->prev_in_tab_group, ring[(i + 2) % 3]) << ring[i];
    }
    EXPECT_EQ(fk_find_gadget(f, 31)->next_in_tab_group, 0);
    EXPECT_EQ(fk_find_gadget(f, 11)->next_in_tab_group, 0) << "the root group makes no ring";
}

// Works on the label counters directly. The lowest free label from 11 up is offered, and asking
// for it does not reserve it.
TEST_F(Reader, LabelsAndCounters)
{
    Form *f = load(checklists_v8({11, 12, 14}));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(fk_next_label(f), 13);
    EXPECT_EQ(fk_next_label(f), 13) << "a label returned but not used comes again";
    // The root group holds label 0.
    EXPECT_TRUE(fk_label_in_use(f, 0));
    EXPECT_FALSE(fk_label_in_use(f, 13));
    EXPECT_EQ(fk_next_negative_label(f), -1);
    // A label taken by a new member is skipped.
    Gadget *c = fk_gadget_alloc(f, PN_CHECKLIST, 15);
    ASSERT_NE(c, nullptr);
    // From here the group owns the gadget, which is freed with the form.
    ASSERT_EQ(fk_group_add(f->root, c), PN_SUCCESS);
    EXPECT_EQ(fk_next_label(f), 13);
    Gadget *d = fk_gadget_alloc(f, PN_CHECKLIST, 13);
    ASSERT_EQ(fk_group_add(f->root, d), PN_SUCCESS);
    // 13 has just been taken, and 14 and 15 already are, so the next free label is 16.
    EXPECT_EQ(fk_next_label(f), 16);
    fk_release_label(f, 12);
    // Releasing only moves the counter; the checklist with label 12 is still a member of the form.
    EXPECT_EQ(f->next_label, 12) << "a freed label below the counter lowers it";
    fk_release_label(f, 5);
    EXPECT_EQ(f->next_label, 11) << "never below 11";
    // The negative side mirrors the positive: releasing -3 moves the counter from -7 towards zero,
    // and releasing -9 changes nothing.
    f->next_negative_label = -7;
    fk_release_label(f, -3);
    EXPECT_EQ(f->next_negative_label, -3);
    fk_release_label(f, -9);
    EXPECT_EQ(f->next_negative_label, -3);
}

// Spins made by the reader are found through their field and not by lookup, so their labels need a
// check of their own to stay unique.
TEST_F(Reader, NegativeLabelsSkipCompanions)
{
    Bytes b;
    write_magic(b, 8);
    FormSection8 s;
    s.write(b);
    for (int label : {9, 10})
        record78(b, PN_FIELD, label, [](Bytes &x) {
            Body78 g;
            g.section = [](Bytes &t) {
                FieldSection fs;
                // This attribute alone makes the reader create a spin; the file holds no record
                // for it.
                fs.attr_word = FLD_ST_SPIN_ROWS;
                fs.write(t, 8);
            };
            g.write(x);
        });
    b.i16(-1);
    Form *f = load(b);
    ASSERT_NE(f, nullptr);
    Gadget *s9 = fk_ext<FieldExt>(fk_find_gadget(f, 9))->spin;
    Gadget *s10 = fk_ext<FieldExt>(fk_find_gadget(f, 10))->spin;
    ASSERT_NE(s9, nullptr);
    ASSERT_NE(s10, nullptr);
    EXPECT_EQ(s9->label, -1);
    EXPECT_EQ(s10->label, -2) << "each companion gets its own label";
    // The label counts as taken although a lookup does not find its gadget. Otherwise the second
    // spin could have been given -1 again.
    EXPECT_TRUE(fk_label_in_use(f, -2));
    EXPECT_EQ(fk_find_gadget(f, -1), nullptr) << "companions belong to no group";
}

TEST_F(Reader, LookupAndApplyToMembers)
{
    Form *f = load(every_type_78(8));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(fk_find_gadget(f, 0), f->root);
    EXPECT_EQ(fk_find_gadget(f, 12345), nullptr);
    // A lambda without captures, so it converts to the plain function pointer of the library. The
    // counter comes in through the first data argument.
    auto count = [](Gadget *, void *n, void *) {
        ++*(int *)n;
        return 0;
    };
    int n = 0;
    // The second argument decides whether the group's pass-off flag counts. Group 50 has it set,
    // so 1 visits nothing and 0 visits both members.
    fk_apply_to_members(fk_find_gadget(f, 50), 1, count, &n, nullptr);
    EXPECT_EQ(n, 0) << "pass-off flag set: nothing visited";
    fk_apply_to_members(fk_find_gadget(f, 50), 0, count, &n, nullptr);
    EXPECT_EQ(n, 2);
    n = 0;
    fk_apply_to_members(f->root, 1, count, &n, nullptr);
    // The members of group 50 and the columns of field 70 are not counted: the walk stays on one
    // level.
    EXPECT_EQ(n, 18) << "top-level members in slot order";
    // Two gadgets with one label: the first in slot order, depth first.
    Gadget *dup = fk_gadget_alloc(f, PN_BEZEL, 52);
    ASSERT_EQ(fk_group_add(f->root, dup), PN_SUCCESS);
    // The new bezel sits in a later slot of the root. Group 50 in the first slot is searched
    // before it, and its checklist 52 is found.
    EXPECT_EQ(fk_find_gadget(f, 52)->type, PN_CHECKLIST);
    // An emptied slot is taken again by the next member.
    Gadget *first = fk_find_gadget(f, 50);
    // Taken out before it is freed, so that the root keeps no pointer to it. Its members 51 and 52
    // go with it.
    fk_group_remove(first);
    fk_gadget_free(first);
    Gadget *again = fk_gadget_alloc(f, PN_BEZEL, 90);
    ASSERT_EQ(fk_group_add(f->root, again), PN_SUCCESS);
    EXPECT_EQ(fk_ext<GroupExt>(f->root)->members[0], again);
}

// Two slots are full after two members. The third makes the array grow by 32, from 2 to 34.
TEST_F(Reader, GroupSlotsGrowBy32)
{
    Gadget *g = fk_gadget_alloc(nullptr, PN_GROUP, 0);
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(fk_group_init_slots(g, 2), PN_SUCCESS);
    for (int i = 0; i < 3; i++)
        ASSERT_EQ(fk_group_add(g, fk_gadget_alloc(nullptr, PN_BEZEL, 100 + i)), PN_SUCCESS);
    EXPECT_EQ(fk_ext<GroupExt>(g)->slot_count, 34);
    EXPECT_EQ(fk_ext<GroupExt>(g)->members[2]->label, 102);
    // Frees the members as well, which the leak check confirms. No form is involved here.
    fk_gadget_free(g);
}

// A count of 0 ends the read before the first record, although one follows in the file, and the
// form then keeps its stored size.
TEST_F(Reader, HeaderCountZeroReadsNoGadgetsAndDoesNotScale)
{
    Bytes b;
    write_magic(b, 8);
    FormSection8 s;
    s.x_low = 0, s.x_high = 1999, s.orig_width = 2000;  // far wider than the screen
    s.gadget_count = 0;
    s.write(b);
    record78(b, PN_CHECKLIST, 11, [](Bytes &x) { Body78 g; g.write(x); });
    b.i16(-1);
    Form *f = load(b);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(fk_find_gadget(f, 11), nullptr);
    EXPECT_EQ(f->orig_width, 2000);
    EXPECT_EQ(f->x_high - f->x_low + 1, 2000);
    // On a screen 1920 wide the form would run from -80 to 1919: its left part hangs outside
    // rather than the width being cut.
    EXPECT_EQ(f->x_high, GetSystemMetrics(SM_CXSCREEN) - 1) << "moved left to fit, keeping its width";
}

// Half a pixel goes up: 301.5 gives 302. The tests use it to repeat the library's rounding.
static int round_half_up(double v) { return (int)std::floor(v + 0.5); }

// Needs a screen too narrow for a form 1200 wide but tall enough for its height of 300, so that
// the width alone decides the factor.
TEST_F(Reader, DownsizingToTheScreen)
{
    const int W = GetSystemMetrics(SM_CXSCREEN);
    Bytes b;
    write_magic(b, 8);
    FormSection8 s;
    s.x_low = 0, s.y_low = 0, s.x_high = 1199, s.y_high = 299;
    s.orig_width = 1200, s.orig_height = 300;
    s.write(b);
    record78(b, PN_CHECKLIST, 11, [](Bytes &x) {
        Body78 g;
        g.x_low = 100, g.x_high = 300, g.y_low = 10, g.y_high = 30;
        g.write(x);
    });
    b.i16(-1);
    // What the library will compute, from the borders of this form.
    Form probe;
    // A zeroed form stands in for the loaded one, as the factor is needed before the load and
    // depends on the border widths.
    std::memset(&probe, 0, sizeof probe);
    int top, bottom, left, right;
    fk_border_widths(&probe, &top, &bottom, &left, &right);
    // The form with its borders is to fill 98 percent of the screen. With W = 1024 and borders of
    // 8 the factor is 1003.52 / 1216, about 0.825.
    double fx = W * 0.98 / (1200 + left + right);
    Form *f = load(b);
    ASSERT_NE(f, nullptr);
    double factor = 0;
    // Asking again after the load must find nothing left to do, so rounding to whole pixels must
    // not push the form over the limit.
    EXPECT_EQ(fk_needs_downsizing(f, W, GetSystemMetrics(SM_CYSCREEN), &factor), 0) << "fits after scaling";
    int w = round_half_up(fx * 1200), h = round_half_up(fx * 300);
    EXPECT_EQ(f->orig_width, w);
    EXPECT_EQ(f->orig_height, h);
    EXPECT_EQ(f->x_high - f->x_low + 1, w);
    EXPECT_EQ(f->y_high - f->y_low + 1, h);
    Gadget *g = fk_find_gadget(f, 11);
    // Gadgets follow the rounded window and not the exact factor. A width of 990 gives 0.825, so
    // an x of 100 moves to 82.5.
    double gx = (double)w / 1200;
    EXPECT_NEAR(g->x_low, 100 * gx, 1e-9) << "gadgets follow the size change";
    EXPECT_NEAR(g->x_high, 300 * gx, 1e-9);
    EXPECT_GE(f->x_low, left);
    EXPECT_GE(f->y_low, top);
}

// Calls the calculation directly with made-up screen sizes, so the result does not depend on this
// machine's screen.
TEST_F(Reader, NeedsInitialDownsizingFactor)
{
    Form *f = fk_form_alloc(1, nullptr);
    ASSERT_NE(f, nullptr);
    // Handed to the fixture, so TearDown frees it although it did not come through load.
    form = f;
    f->x_low = 0, f->x_high = 999, f->y_low = 0, f->y_high = 199;
    int top, bottom, left, right;
    fk_border_widths(f, &top, &bottom, &left, &right);
    double factor = 0;
    EXPECT_EQ(fk_needs_downsizing(f, 500, 2000, &factor), 1);
    // 1000 is the width of 0 to 999. Borders of 8 on each side would give 490 / 1016, about 0.482.
    EXPECT_DOUBLE_EQ(factor, 500 * 0.98 / (1000 + left + right));
    EXPECT_EQ(fk_needs_downsizing(f, 2000, 150, &factor), 1);
    // The width fits into 2000 here, so the height sets the factor.
    EXPECT_DOUBLE_EQ(factor, 150 * 0.98 / (200 + top + bottom)) << "the smaller factor";
    EXPECT_EQ(fk_needs_downsizing(f, 2000, 2000, &factor), 0);
    EXPECT_DOUBLE_EQ(factor, 1.0);
}

// The corners and factors are chosen so that the products end in exactly .5, which pins down the
// rounding.
TEST_F(Reader, AutoScalingFactorsOnLoad)
{
    Bytes b;
    write_magic(b, 8);
    FormSection8 s;
    s.x_low = 11, s.y_low = 21, s.x_high = 211, s.y_high = 121;  // 201 x 101
    s.orig_width = 201, s.orig_height = 101;
    s.write(b);
    record78(b, PN_CHECKLIST, 11, [](Bytes &x) {
        Body78 g;
        g.x_low = 10, g.x_high = 50, g.y_low = 10, g.y_high = 20;
        g.write(x);
    });
    b.i16(-1);
    ASSERT_EQ(PN_set_auto_scaling_factors(1.5, 2.5), PN_SUCCESS);
    Form *f = load(b);
    // The factors belong to the library and not to the form, so they are set back before an ASSERT
    // can leave the test.
    PN_set_auto_scaling_factors(1.0, 1.0);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->orig_width, 302) << "201 x 1.5 = 301.5 rounds up";
    EXPECT_EQ(f->orig_height, 253) << "101 x 2.5 = 252.5 rounds up";
    EXPECT_EQ(f->x_low, 17) << "11 x 1.5 = 16.5 rounds up";
    EXPECT_EQ(f->y_low, 53) << "21 x 2.5 = 52.5 rounds up";
    EXPECT_EQ(f->orig_x, 17);
    Gadget *g = fk_find_gadget(f, 11);
    // The gadget uses the rounded width: 302 / 201 puts 50 at about 75.12, not at the 75 of a
    // plain 1.5.
    EXPECT_NEAR(g->x_high, 50 * 302.0 / 201, 1e-9);
    EXPECT_NEAR(g->y_high, 20 * 253.0 / 101, 1e-9);
    fk_form_free(f);
    form = nullptr;

    // A form that cannot be resized is not auto-scaled.
    Bytes n;
    write_magic(n, 8);
    // The rest of the section is as before, so this attribute is the only reason for the width to
    // stay at 201.
    s.attributes = PN_NOT_RESIZABLE;
    s.write(n);
    n.i16(-1);
    ASSERT_EQ(PN_set_auto_scaling_factors(1.5, 2.5), PN_SUCCESS);
    f = load(n);
    PN_set_auto_scaling_factors(1.0, 1.0);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->orig_width, 201);
}

// A form that fits the screen but lies partly outside, borders included, is moved and not resized.
TEST_F(Reader, KeepOnScreenWithBorders)
{
    const int W = GetSystemMetrics(SM_CXSCREEN), H = GetSystemMetrics(SM_CYSCREEN);
    Bytes b;
    write_magic(b, 8);
    FormSection8 s;
    s.x_low = (int16_t)(W - 200), s.x_high = (int16_t)(W - 1);  // right border is off screen
    s.y_low = 0, s.y_high = 99;                                 // title bar is off screen
    s.orig_width = 200, s.orig_height = 100;
    s.write(b);
    b.i16(-1);
    Form *f = load(b);
    ASSERT_NE(f, nullptr);
    int top, bottom, left, right;
    fk_border_widths(f, &top, &bottom, &left, &right);
    // The outer edge of the border lands on the last screen column. With W = 1024 and a right
    // border of 8, x_high goes from 1023 to 1015.
    EXPECT_EQ(f->x_high + right, W - 1);
    EXPECT_EQ(f->x_high - f->x_low + 1, 200);
    EXPECT_EQ(f->orig_x, f->x_low) << "the orig location follows";
    // y_low moves from 0 down to the height of the top border, which brings the title bar into
    // view.
    EXPECT_EQ(f->y_low, top);
    EXPECT_EQ(f->y_high - f->y_low + 1, 100);
    (void)H;
}

// A null pointer means no file at all and succeeds, whereas an empty file is refused. read_form
// never passes null, so the reader is called directly.
TEST_F(Reader, MadeWithoutFile)
{
    Form *f = fk_form_alloc(3, nullptr);
    ASSERT_NE(f, nullptr);
    form = f;
    ASSERT_EQ(fk_form_read(f, nullptr, 0), PN_SUCCESS);
    EXPECT_EQ(f->made_without_file, 1);
    EXPECT_EQ(f->file_version, 0);
    EXPECT_STREQ(f->title, "");
    // Without a file the root gets the same 32 slots that the reader assumes for version 7.
    EXPECT_EQ(fk_ext<GroupExt>(f->root)->slot_count, 32);
    EXPECT_EQ(f->root->label, 0);
    EXPECT_EQ(f->default_button, nullptr);
    EXPECT_EQ(f->x_high - f->x_low + 1, GetSystemMetrics(SM_CXMIN)) << "sized to the system minimum";
}

}  // namespace
