// copy_test.cpp - PNg_copy of every gadget type (an independent copy that
// outlives its source, freed with the rest by PN_exit), copies when memory
// runs out, the system colours by type, the help topic and command strings
// and the relative location of forms.
#include "harness.h"

#include <string>
#include <vector>

#include "../../forms/field/fld_model.h"
#include "../forms/form_builder.h"
#include "../forms/reader_fixtures.h"

namespace {

// Each test starts with an empty form in f. The helpers read through the public calls by label, so
// the same helper serves the source and its copy, and a pointer that a delete has made stale is
// never needed for them.
class Copy : public GuiTest {
protected:
    Form *f = nullptr;
    void SetUp() override
    {
        GuiTest::SetUp();
        f = new_form(1, 50, 50, 500, 300);
    }
    // Asks for the length first and sizes the buffer by it, since PNg_get_text takes no size. The
    // final resize cuts the string at its first zero byte: if the length counts the ending zero,
    // "source" would otherwise come back as seven characters and never equal the literal.
    std::string text(int label)
    {
        int n = 0;
        if (PNg_get_text_length(f, label, &n) != PN_SUCCESS || n <= 0)
            return "<none>";
        std::string s((size_t)n, '\0');
        PNg_get_text(f, label, &s[0]);
        s.resize(strlen(s.c_str()));
        return s;
    }
    std::string help(int label)
    {
        // The "?" tells a buffer that the call left alone from a topic that is really empty. The
        // call is given no size, so topics used with this helper must fit in 64 bytes with their
        // ending zero.
        char s[64] = "?";
        PNg_get_help_topic(f, label, s);
        return s;
    }
    std::string row(int label, int r, int column = 0)
    {
        char s[64] = "";
        int select, visible;
        // This call does take the size of the buffer. The selected and visible flags are required
        // outputs that the tests do not look at.
        if (PNfld_get_text(f, label, r, column, sizeof s, s, &select, &visible) != PN_SUCCESS)
            return "<none>";
        return s;
    }
    // A multi-column field of two columns with a row each.
    void table(int label)
    {
        add(f, PN_MULTI_COL, label, 10, 10, 200, 100);
        Gadget *t = gadget(f, label);
        // The slots are made before the columns are added to them. The ASSERT macros leave the
        // function with a plain return, so this helper has to return void.
        ASSERT_EQ(PN_SUCCESS, fk_group_init_slots(t, 4));
        for (int i = 0; i < 2; i++) {
            // The columns are gadgets in their own right and take negative labels, so they do not
            // use up the positive labels that the tests hand out.
            Gadget *c = fk_gadget_alloc(f, PN_FIELD, fk_next_negative_label(f));
            ASSERT_EQ(PN_SUCCESS, fk_group_add(t, c));
            fld(c)->attr_word |= FLD_ST_IS_COLUMN;
            // Column 0 spans x 10 to 98 and column 1 spans 100 to 188, so both lie inside the 10
            // to 200 of the whole gadget without overlapping.
            c->x_low = 10 + i * 90, c->x_high = 98 + i * 90, c->y_low = 10, c->y_high = 90;
        }
        MultiColExt *m = fk_ext<MultiColExt>(t);
        // The columns were put into the group by hand, so the counts in the extension record have
        // to be set by hand to agree with them.
        m->column_count = m->visible_columns = 2;
        // The texts go in as defaults and the reset then makes them the current rows. They
        // therefore survive a copy, which is itself reset to its defaults; a text set only as a
        // current row would not.
        ASSERT_EQ(PN_SUCCESS, PNfld_set_default_text(f, label, 0, 0, "c0", 0));
        ASSERT_EQ(PN_SUCCESS, PNfld_set_default_text(f, label, 0, 1, "c1", 0));
        ASSERT_EQ(PN_SUCCESS, PNg_reset(f, label));
    }
};

// Strings and blocks that two gadgets must not share.
void expect_not_shared(const char *what, const void *a, const void *b)
{
    // Null on either side means there is nothing to share, and fk_empty is the one string that
    // gadgets may have in common. Testing a alone against it is enough: if a is another block and
    // b equals it, b is not fk_empty either.
    if (a && b && a != (const void *)fk_empty) {
        EXPECT_NE(a, b) << what << " is shared";
    }
}

TEST_F(Copy, EveryTypeGivesAnIndependentCopy)
{
    const int types[] = {PN_GROUP, PN_SLIDER, PN_TOGGLE, PN_FIELD, PN_CHECKLIST, PN_DIAL, PN_TEXT,
                         PN_BUTTON, PN_LINE, PN_GAUGE, PN_RECT, PN_SYM, PN_SCROLL, PN_MULTI_COL,
                         PN_BEZEL, PN_SPIN, PN_GROUP_BOX, PN_NATIVE_FIELD};
    for (int type : types) {
        // Adds the type to every failure message inside this round of the loop, as the same lines
        // run for all types.
        SCOPED_TRACE("type " + std::to_string(type));
        // A label of its own: a group stays when it is deleted.
        const int src = 100 + type;
        if (type == PN_MULTI_COL)
            table(src);
        else
            add(f, type, src, 10, 10, 120, 40);
        Gadget *g = gadget(f, src);
        ASSERT_NE(g, nullptr);
        // Finds out by trying whether the type holds a text: it must accept one and give it back.
        // Where it does not, the text checks after the copy are skipped. A group drops out at the
        // first condition, so no text is ever set on it.
        bool has_text = type != PN_GROUP && PNg_set_text(f, src, "source") == PN_SUCCESS && text(src) == "source";
        ASSERT_EQ(PN_SUCCESS, PNg_set_help_topic(f, src, "help"));
        ASSERT_EQ(PN_SUCCESS, PNg_set_command(f, src, "run"));
        if (type == PN_FIELD) {
            // The field gets a current row 1 and a default row 0 that differ from the "source" set
            // above, so that the text of the copy later shows which of them it was filled from.
            ASSERT_EQ(PN_SUCCESS, PNfld_set_text(f, src, 1, 0, "row 1", 0));
            ASSERT_EQ(PN_SUCCESS, PNfld_set_default_text(f, src, 0, 0, "default", 0));
            // This attribute gives the field a list, a second gadget that hangs from it. A copy of
            // the field has to bring a list of its own.
            ASSERT_EQ(PN_SUCCESS, PNfld_set_attr(f, src, 0, (int)PN_FA_FIXED_LIST));
            ASSERT_NE(fld(g)->list, nullptr);
            // A list's texts are its default rows (a reset brings them back).
            Gadget *list = fld(g)->list;
            // Room for the default row is made before anything is stored in it; the 6 is the
            // number of characters in "listed". The reset then fills the list's current rows,
            // which are what the end of the loop reads from the copy.
            ASSERT_EQ(PN_SUCCESS, fld_reserve_defaults(list, 1));
            ASSERT_EQ(PN_SUCCESS, fld_store(&fld(list)->default_rows[0], L"listed", 6));
            fk_type_steps(PN_FIELD)->reset(list);
        }
        if (type == PN_TOGGLE) {
            g->attributes |= PN_TEXT_GADGET;
            ASSERT_EQ(PN_SUCCESS, PNg_set_on_text(f, src, "on"));
        }
        if (type == PN_BUTTON) {
            // The name is a block of its own and not a literal, because the gadget owns it from
            // here on and it is freed along with the gadget.
            fk_ext<ButtonExt>(g)->palette_name = fk_strdup("palette");
            // Bitmap data handed over: a 2 x 2 picture, 24 bits.
            BITMAPINFOHEADER h = {sizeof h, 2, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
            // Two pixels of three bytes make 6, and bitmap rows are padded to a multiple of four,
            // so each row takes 8 bytes and the two rows 16. The zeros are that padding.
            uint8_t bits[16] = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
            FkImageData data = {};
            ASSERT_EQ(PN_SUCCESS, fk_image_data_make(&h, sizeof h, bits, sizeof bits, &data));
            fk_image_data_put(&g->off_image, &data);
        }
        if (type == PN_NATIVE_FIELD) {
            NativeExt *n = fk_ext<NativeExt>(g);
            n->format = fk_strdup("%s");
            // Both arrays are put straight into the record, so each count is set to match the
            // single item allocated. A copy has to duplicate the arrays and also the string inside
            // each item.
            n->row_items = (NativeItem *)fk_alloc_array(1, sizeof(NativeItem));
            n->row_items[0].text = fk_strdup("native row");
            n->row_count = 1;
            n->list_items = (NativeItem *)fk_alloc_array(1, sizeof(NativeItem));
            n->list_items[0].text = fk_strdup("native item");
            n->list_count = 1;
        }

        // With 1 as the last argument the library picks the label and writes it back here, so the
        // 0 is only a starting value.
        int copy = 0;
        ASSERT_EQ(PN_SUCCESS, PNg_copy(f, src, &copy, 1));
        ASSERT_NE(copy, src);
        // Both gadgets are looked up by label after the call, and these pointers serve for the
        // comparisons while source and copy exist side by side.
        g = gadget(f, src);
        Gadget *c = gadget(f, copy);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->type, type);
        EXPECT_EQ(c->group, f->root) << "the copy is in the root group";
        EXPECT_EQ(c->x_low, g->x_low);
        expect_not_shared("the text", c->text, g->text);
        expect_not_shared("the help topic", c->help_topic, g->help_topic);
        expect_not_shared("the command", c->command, g->command);
        if (type == PN_FIELD) {
            ASSERT_NE(fld(c)->list, nullptr);
            EXPECT_NE(fld(c)->list, fld(g)->list);
            // The list is a gadget with a label, so a copied list needs a new label as well as a
            // new record, or a lookup by label could not tell the two apart.
            EXPECT_NE(fld(c)->list->label, fld(g)->list->label);
            expect_not_shared("the rows", fld(c)->rows, fld(g)->rows);
            expect_not_shared("a list row", fld(fld(c)->list)->rows, fld(fld(g)->list)->rows);
        }
        if (type == PN_BUTTON) {
            expect_not_shared("the palette name", fk_ext<ButtonExt>(c)->palette_name,
                              fk_ext<ButtonExt>(g)->palette_name);
            ASSERT_NE(c->off_image.bitmap_bits, nullptr);
            // The pictures must lie at different addresses and still agree byte for byte over the
            // source's size.
            EXPECT_NE(c->off_image.bitmap_bits, g->off_image.bitmap_bits);
            EXPECT_EQ(0, memcmp(c->off_image.bitmap_bits, g->off_image.bitmap_bits, g->off_image.bitmap_bits_size));
        }
        if (type == PN_MULTI_COL) {
            EXPECT_EQ(row(copy, 0, 1), "c1");
            // Writing to the source's second column and reading the copy's shows that the child
            // gadgets were copied too, and not just the record that holds them.
            PNfld_set_text(f, src, 0, 1, "changed", 0);
            EXPECT_EQ(row(copy, 0, 1), "c1") << "the columns are the copy's own";
        }

        // Change the source, then delete it: the copy keeps what it had.
        if (has_text)
            PNg_set_text(f, src, "changed");
        PNg_set_help_topic(f, src, "changed");
        if (type == PN_FIELD)
            PNfld_set_text(f, src, 1, 0, "changed", 0);
        // From here on g is not used, because its record may be gone. What follows reads only the
        // copy, through c or its label, so anything still tied to the source would show up as a
        // wrong value.
        ASSERT_EQ(PN_SUCCESS, PNg_delete(f, src));
        if (has_text) {
            EXPECT_EQ(text(copy), type == PN_FIELD ? "default" : type == PN_NATIVE_FIELD ? "native row" : "source")
                << "a field copy is reset to its defaults (a native field's: its row items)";
        }
        EXPECT_EQ(help(copy), "help");
        if (type == PN_FIELD) {
            char s[64] = "";
            int select = 0;
            PNfld_get_default_text(f, copy, 0, 0, sizeof s, s, &select);
            EXPECT_STREQ(s, "default");
            FieldExt *list = fld(fld(c)->list);
            // Stops the test before rows[0] is read from a list that came out empty.
            ASSERT_GT(list->row_count, 0);
            EXPECT_EQ(std::wstring(list->rows[0].text), L"listed");
        }
        if (type == PN_TOGGLE) {
            char s[16] = "";
            PNg_get_on_text(f, copy, s);
            EXPECT_STREQ(s, "on");
        }
        if (type == PN_NATIVE_FIELD) {
            NativeExt *n = fk_ext<NativeExt>(c);
            ASSERT_EQ(n->row_count, 1);
            EXPECT_STREQ(n->row_items[0].text, "native row");
            ASSERT_EQ(n->list_count, 1);
            EXPECT_STREQ(n->list_items[0].text, "native item");
            EXPECT_STREQ(n->format, "%s");
        }
        // Deleting the copy after its source puts ownership to the test once more, as a block held
        // by both would be freed a second time here. A copied group is left for PN_exit.
        if (type != PN_GROUP) {
            ASSERT_EQ(PN_SUCCESS, PNg_delete(f, copy));
        }
    }
    // The fixture's PN_exit finds no block left behind.
}

TEST_F(Copy, ButtonWithChosenLabelShowsAWindowOfItsOwn)
{
    add(f, PN_BUTTON, 11, 10, 10, 90, 35);
    add(f, PN_BUTTON, 12, 10, 50, 90, 75);
    PNg_set_text(f, 11, "Eleven");
    // Labels 11 and 12 are taken, so the copy is expected at 13. The 99 shows that an incoming
    // value is replaced when the library chooses the label.
    int label = 99;
    ASSERT_EQ(PN_SUCCESS, PNg_copy(f, 11, &label, 1));
    EXPECT_EQ(label, 13) << "the next free label is written back";
    // The copy starts on the source's rectangle, so it is moved aside before the form is shown.
    // The windows are read only after the display and the message pump have run.
    PNg_set_location(f, 13, 120, 10);
    ASSERT_EQ(PN_SUCCESS, PNf_display(f));
    pump();
    HWND source = gadget(f, 11)->window, copy = gadget(f, 13)->window;
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, source);
    EXPECT_TRUE(IsWindowVisible(copy));
    char caption[32] = "";
    PNg_get_text(f, 13, caption);
    EXPECT_STREQ(caption, "Eleven");
}

TEST_F(Copy, SymbolCopyKeepsItsPictureAfterTheSourceGoes)
{
    SymbolFile file;
    // Symbol 3 is a hollow box 5 dots wide and 4 high. Its corner dot is set, which is what the
    // pixel check at the end relies on.
    file.symbols.push_back({3, {"#####", "#...#", "#...#", "#####"}});
    std::string path = write_temp_file(file.write(), "copied.sym");
    ASSERT_FALSE(path.empty());
    add(f, PN_SYM, 11, 10, 10, 40, 40);
    Gadget *g = gadget(f, 11);
    // Both colours are black and both scales 1.0, so the symbol's top left dot should fall on the
    // gadget's own corner, whichever of the two states is drawn.
    g->off_colour = g->on_colour = PN_BLACK;
    g->symbol_x_scale = g->symbol_y_scale = 1.0;
    ASSERT_EQ(PN_SUCCESS, PNg_set_off_symbol_index(f, 11, 3));
    ASSERT_EQ(PN_SUCCESS, PNg_set_symbol_file(f, 11, path.c_str()));
    ASSERT_NE(g->off_image.glyph_bits, nullptr);
    int label = 0;
    ASSERT_EQ(PN_SUCCESS, PNg_copy(f, 11, &label, 1));
    Gadget *c = gadget(f, label);
    ASSERT_NE(c->off_image.glyph_bits, nullptr) << "the copy loads its own picture";
    EXPECT_NE(c->off_image.glyph_bits, gadget(f, 11)->off_image.glyph_bits);
    ASSERT_EQ(PN_SUCCESS, PNg_delete(f, 11));
    PNg_set_location(f, label, 100, 10);
    ASSERT_EQ(PN_SUCCESS, PNf_display(f));
    pump();
    Capture pic = capture_client(f->window);
    // The copy was moved to (100, 10) and the source stood at (10, 10), so these two pixels are
    // the corner dots of the one that remains and the one that was deleted.
    EXPECT_EQ(pic.at(100, 10), fk_translate_color(PN_BLACK)) << "the copy's symbol is drawn";
    EXPECT_NE(pic.at(10, 10), fk_translate_color(PN_BLACK)) << "the source's place is empty";
    char name[MAX_PATH] = "";
    float size = 0;
    PNg_get_font(f, label, name, &size);
    EXPECT_EQ(std::string(name), path) << "a symbol gadget's file name is its own copy";
}

TEST_F(Copy, LabelsAndHandles)
{
    add(f, PN_TEXT, 11, 10, 10, 90, 35);
    add(f, PN_TEXT, 12, 10, 50, 90, 75);
    // With 0 as the last argument the label is taken as given. The form then holds two gadgets
    // labelled 12, and the value is not written over.
    int label = 12;
    EXPECT_EQ(PN_SUCCESS, PNg_copy(f, 11, &label, 0)) << "a label in use is the caller's affair";
    EXPECT_EQ(label, 12);
    label = -40;
    EXPECT_EQ(PN_SUCCESS, PNg_copy(f, 11, &label, 0));
    ASSERT_NE(gadget(f, -40), nullptr);
    EXPECT_EQ(gadget(f, -40)->group, f->root) << "a negative label goes to the root group too";
    EXPECT_EQ(PN_NO_SUCH_GADGET, PNg_copy(f, 77, &label, 1));
    EXPECT_EQ(PN_INVALID_VALUE, PNg_copy(f, 11, nullptr, 1));
    // The address of an int stands in for a form that was never made; the call has to notice this
    // and report it.
    EXPECT_EQ(PN_INVALID_FORM, PNg_copy((Form *)&label, 11, &label, 1));
}

TEST_F(Copy, NoMemoryAtAnyStepLeavesNothingBehind)
{
    add(f, PN_FIELD, 11, 10, 10, 200, 60);
    for (int r = 0; r < 5; r++)
        ASSERT_EQ(PN_SUCCESS, PNfld_set_text(f, 11, r, 0, ("row " + std::to_string(r)).c_str(), 0));
    ASSERT_EQ(PN_SUCCESS, PNfld_set_attr(f, 11, 0, (int)PN_FA_FIXED_LIST));
    ASSERT_EQ(PN_SUCCESS, PNg_set_help_topic(f, 11, "help"));
    long before = 0;
    int status = PN_NO_MEMORY, failures = 0;
    // Each round lets k allocations through and then makes one fail, so k = 0 fails at the very
    // first. The loop ends with the first copy that succeeds; the limit of 200 only stops a copy
    // that never does, and the status check after the loop then fails.
    for (long k = 0; status == PN_NO_MEMORY && k < 200; k++) {
        before = fk_live_blocks();
        fk_alloc_fail_after(k);
        int label = 0;
        status = PNg_copy(f, 11, &label, 1);
        // The failing is switched off before anything is checked, so that no later allocation is
        // hit by it.
        long unused = fk_alloc_fail_after(-1);
        if (status == PN_NO_MEMORY) {
            failures++;
            EXPECT_EQ(fk_live_blocks(), before) << "failure after " << k << " allocations";
            EXPECT_EQ(gadget(f, label), nullptr);
        } else {
            EXPECT_EQ(status, PN_SUCCESS);
            (void)unused;
        }
    }
    EXPECT_EQ(status, PN_SUCCESS);
    // Guards against a test that proves nothing: if the forced failures did not reach the copy,
    // the first round would succeed and every check inside the loop would be skipped.
    EXPECT_GT(failures, 5) << "every allocation of the copy was made to fail once";
}

TEST_F(Copy, SystemColoursByType)
{
    // Each gadget starts with both colours PN_RED and style 2, so those values in the table mean
    // "left alone". PN_LINE with 32, PN_RED, 2 changes its off colour only, PN_TEXT changes all
    // three values, and PN_BEZEL changes none.
    struct Case {
        int type;
        int off, on, style;     // after the conversion
    } cases[] = {
        {PN_SLIDER, 20, 20, 0},     {PN_TOGGLE, 20, 20, 0},       {PN_DIAL, 20, 20, 0},
        {PN_BUTTON, 20, 20, 0},     {PN_FIELD, 33, 23, 2},        {PN_MULTI_COL, 33, 23, 2},
        {PN_CHECKLIST, 33, 33, 0},  {PN_TEXT, 33, 33, 0},         {PN_GROUP_BOX, 33, 33, 0},
        {PN_SYM, 33, 33, 2},        {PN_LINE, 32, PN_RED, 2},     {PN_RECT, 32, PN_RED, 2},
        {PN_GAUGE, PN_WHITE, PN_BLUE, 2}, {PN_SCROLL, 30, 30, 2}, {PN_BEZEL, PN_RED, PN_RED, 2},
        {PN_SPIN, PN_RED, PN_RED, 2}, {PN_NATIVE_FIELD, PN_RED, PN_RED, 2},
    };
    int label = 20;
    for (const Case &c : cases) {
        if (c.type == PN_MULTI_COL)
            table(label);
        else
            add(f, c.type, label, 10, 10, 100, 40);
        Gadget *g = gadget(f, label);
        g->off_colour = g->on_colour = PN_RED;
        g->text_style = 2;
        ASSERT_EQ(PN_SUCCESS, PNg_convert_to_system_colors(f, label));
        g = gadget(f, label);
        EXPECT_EQ(g->off_colour, c.off) << "type " << c.type;
        EXPECT_EQ(g->on_colour, c.on) << "type " << c.type;
        EXPECT_EQ(g->text_style, c.style) << "type " << c.type;
        label++;
    }
    // A group passes it to its members; a field's list follows its field.
    add(f, PN_GROUP, 60, 0, 0, 0, 0);
    add(f, PN_BUTTON, 61, 10, 10, 90, 30);
    PNg_add_to_group(f, 61, 60);
    add(f, PN_FIELD, 62, 10, 50, 200, 80);
    ASSERT_EQ(PN_SUCCESS, PNfld_set_attr(f, 62, 0, (int)PN_FA_FIXED_LIST));
    // The button is in group 60 and the field is not, so this call reaches only the button. The
    // field is converted by a call of its own below, and its list should then show the same 33 and
    // 23 as PN_FIELD in the table.
    ASSERT_EQ(PN_SUCCESS, PNg_convert_to_system_colors(f, 60));
    EXPECT_EQ(gadget(f, 61)->off_colour, 20);
    ASSERT_EQ(PN_SUCCESS, PNg_convert_to_system_colors(f, 62));
    Gadget *list = fld(gadget(f, 62))->list;
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->off_colour, 33);
    EXPECT_EQ(list->on_colour, 23);
    EXPECT_EQ(PN_NO_SUCH_GADGET, PNg_convert_to_system_colors(f, 99));
}

TEST_F(Copy, FormSystemColoursByPlatform)
{
    add(f, PN_BUTTON, 11, 10, 10, 90, 30);
    add(f, PN_GROUP, 12, 0, 0, 0, 0);
    add(f, PN_TEXT, 13, 10, 50, 90, 70);
    // One gadget stays at the top of the form and the other sits inside a group, so the conversion
    // is checked at both depths.
    PNg_add_to_group(f, 13, 12);
    struct Case {
        int platform, colour;
    } cases[] = {{FK_PLATFORM_NT, 31}, {FK_PLATFORM_WIN95, 18}};
    // The platform is state shared by the whole library, so it is put back after the loop. The
    // checks in between are EXPECTs, which do not leave the function and so cannot skip that.
    int saved = fk_lib.platform_kind;
    for (const Case &c : cases) {
        // The colours go back to red in each round; otherwise the second platform would pass on
        // what the first had left.
        gadget(f, 11)->off_colour = gadget(f, 13)->off_colour = PN_RED;
        fk_lib.platform_kind = c.platform;
        EXPECT_EQ(PN_SUCCESS, PNf_convert_to_system_colors(f));
        int colour = 0;
        PNf_get_color(f, &colour);
        EXPECT_EQ(colour, c.colour) << "platform " << c.platform;
        EXPECT_EQ(gadget(f, 11)->off_colour, 20);
        EXPECT_EQ(gadget(f, 13)->off_colour, 33) << "members of groups too";
    }
    fk_lib.platform_kind = saved;
    EXPECT_EQ(PN_INVALID_FORM, PNf_convert_to_system_colors((Form *)&saved));
}

TEST_F(Copy, HelpTopicAndCommand)
{
    add(f, PN_BUTTON, 11, 10, 10, 90, 30);
    // The two strings have calls of the same shape, so one table of function pointers runs the
    // same checks on both.
    struct Case {
        const char *name;
        int (*set)(Form *, int, const char *);
        int (*get)(Form *, int, char *);
        int (*length)(Form *, int, int *);
    } cases[] = {
        {"help topic", PNg_set_help_topic, PNg_get_help_topic, PNg_get_help_topic_length},
        {"command", PNg_set_command, PNg_get_command, PNg_get_command_length},
    };
    for (const Case &c : cases) {
        char s[64] = "?";
        int n = 0;
        EXPECT_EQ(PN_SUCCESS, c.get(f, 11, s));
        EXPECT_STREQ(s, "") << c.name << " before one is set";
        EXPECT_EQ(PN_SUCCESS, c.length(f, 11, &n));
        // The length counts the ending zero: an empty string gives 1, and "printing", with its 8
        // characters, gives 9. A caller can use it directly as a buffer size.
        EXPECT_EQ(n, 1) << c.name;
        EXPECT_EQ(PN_SUCCESS, c.set(f, 11, "printing"));
        EXPECT_EQ(PN_SUCCESS, c.get(f, 11, s));
        EXPECT_STREQ(s, "printing") << c.name;
        EXPECT_EQ(PN_SUCCESS, c.length(f, 11, &n));
        EXPECT_EQ(n, 9) << c.name;
        EXPECT_EQ(PN_SUCCESS, c.set(f, 11, nullptr));
        EXPECT_EQ(PN_SUCCESS, c.length(f, 11, &n));
        EXPECT_EQ(n, 1) << c.name << " cleared";
        EXPECT_EQ(PN_NO_SUCH_GADGET, c.set(f, 12, "x"));
        EXPECT_EQ(PN_NO_SUCH_GADGET, c.get(f, 12, s));
        EXPECT_EQ(PN_NO_SUCH_GADGET, c.length(f, 12, &n));
        EXPECT_EQ(PN_INVALID_VALUE, c.get(f, 11, nullptr));
        EXPECT_EQ(PN_INVALID_VALUE, c.length(f, 11, nullptr));
    }
}

TEST_F(Copy, RelativeLocation)
{
    Form *other = new_form(2, 200, 150, 100, 100);
    // The offsets are added to the other form's position: 200 + 30 = 230 and 150 + 40 = 190.
    ASSERT_EQ(PN_SUCCESS, PNf_set_rel_location(f, 30, 40, other));
    int x = 0, y = 0;
    PNf_get_location(f, &x, &y);
    EXPECT_EQ(x, 230);
    EXPECT_EQ(y, 190);
    // The address of x is not a form. The return value does not tell, so only the unchanged
    // position shows that the offset of 5 was not applied.
    EXPECT_EQ(PN_SUCCESS, PNf_set_rel_location(f, 5, 5, (Form *)&x)) << "success whatever happens";
    PNf_get_location(f, &x, &y);
    EXPECT_EQ(x, 230) << "a bad other form moves nothing";
}

} // namespace
