// ft_describe.cpp - a form as description text: the form block, then the
// gadget tree, one "key value" line per stored value (format in
// tools/README.md).
#include "formtool.h"

namespace {

// Collects the output. The indentation of two blanks a level is for the human eye; build ignores
// it.
struct Writer {
    std::string text;
    int depth = 0;

    void line(const std::string &s) { text += std::string((size_t)depth * 2, ' ') + s + "\n"; }
    void keys(const FtKey *rows, void *record)
    {
        // The row with a null name ends the table.
        for (const FtKey *k = rows; k->name; k++) {
            // A button without a second text has no line for it.
            if (k->kind == FT_OPT_STR && !*(char **)k->field(record))
                continue;
            line(std::string(k->name) + " " + ft_format(*k, record));
        }
    }
    void open(const std::string &head)
    {
        line(head);
        depth++;
    }
    void close()
    {
        // Lowered first, so that 'end' lines up with the head of its block.
        depth--;
        line("end");
    }
};

// Declared ahead because members and gadgets describe each other in turn.
void describe_gadget(Writer &w, Gadget *g, const char *head);

void describe_members(Writer &w, GroupExt *m)
{
    // A slot may be empty; the others are written in slot order.
    for (int i = 0; i < m->slot_count; i++)
        if (m->members[i])
            describe_gadget(w, m->members[i], (std::string("gadget ") + ft_type_name(m->members[i]->type)).c_str());
}

void describe_image(Writer &w, const char *which, const FkImage &im)
{
    if (!im.bitmap_info)
        return;
    w.line(std::string(which) + "_bitmap_info " + ft_hex(im.bitmap_info, im.bitmap_info_size));
    w.line(std::string(which) + "_bitmap_bits " + ft_hex(im.bitmap_bits, im.bitmap_bits ? im.bitmap_bits_size : 0));
}

// A field row as multibyte text, each character below 256 kept as one byte
// when this code page has no such character.
std::string row_text(const wchar_t *w)
{
    std::string s;
    // The first call only measures, and gives -1 if even one character has no multibyte form.
    size_t n = wcstombs(nullptr, w ? w : L"", 0);
    if (n != (size_t)-1) {
        s.resize(n);
        wcstombs(&s[0], w, n);
        return s;
    }
    // The whole text then goes this way, not just the bad character: U+00E9 becomes the byte E9,
    // U+20AC becomes a question mark.
    for (; *w; w++)
        s += (char)(*w < 256 ? *w : '?');
    return s;
}

// Writes the common keys first, then those of the type, then what no table covers: members, rows,
// lists. A group has no common keys here, and gadget_line accepts none for it.
void describe_gadget(Writer &w, Gadget *g, const char *head)
{
    w.open(std::string(head) + " " + std::to_string(g->label));
    if (g->type != PN_GROUP) {
        w.keys(ft_gadget_keys, g);
        if (g->font_description)
            w.keys(ft_font_keys, g->font_description);
        describe_image(w, "off", g->off_image);
        describe_image(w, "on", g->on_image);
    }
    w.keys(ft_type_keys(g->type), g);
    switch (g->type) {
    case PN_GROUP:
    case PN_MULTI_COL:
        describe_members(w, fk_members(g));
        break;
    case PN_FIELD: {
        FieldExt *f = fk_ext<FieldExt>(g);
        for (int32_t i = 0; i < f->row_count; i++)
            w.line("row " + std::to_string(f->rows[i].select_flag) + " " + ft_quote(row_text(f->rows[i].text).c_str()));
        // The list is a whole gadget, nested in its field's block under the head "list" in place
        // of a type.
        if (f->list)
            describe_gadget(w, f->list, "list");
        break;
    }
    case PN_NATIVE_FIELD: {
        NativeExt *n = fk_ext<NativeExt>(g);
        for (int32_t i = 0; i < n->row_count; i++)
            w.line("item " + std::to_string(n->row_items[i].flag) + " " + ft_quote(n->row_items[i].text));
        for (int32_t i = 0; i < n->list_count; i++)
            w.line("list_item " + std::to_string(n->list_items[i].flag) + " " + ft_quote(n->list_items[i].text));
        break;
    }
    default:
        break;
    }
    w.close();
}

}  // namespace

std::string ft_describe(Form *f, bool stamp)
{
    Writer w;
    if (stamp) {
        w.open("stamp");
        w.keys(ft_stamp_keys, f);
        w.close();
    }
    w.open("form");
    w.keys(ft_form_keys, f);
    // 0 when there is none, which build takes as no default button.
    w.line("default_button " + std::to_string(f->default_button ? f->default_button->label : 0));
    for (int i = 0; i < f->description_count; i++)
        w.line("description " + ft_quote(f->description[i]));
    w.close();
    // The root group gets no block of its own: its members stand at the outermost level, and build
    // puts them under the root that PNf_new made.
    describe_members(w, fk_ext<GroupExt>(f->root));
    return w.text;
}
