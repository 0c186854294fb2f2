// ft_build.cpp - a form from its description text.  The form is made by
// PNf_new with no file and its gadgets by PNg_new; the values the
// description gives go into the records through the key table that
// describe prints by, since most of them have no setter of their own.
// Gadgets that PNg_new refuses (a label kept for another type, a label
// used twice: a form file may hold both) and the parts of a gadget (a
// field's list, a multi-column field's columns) are made as the reader
// makes them.
#include "formtool.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// One row, item or list_item line. The flag is an int so that it can hold both the signed 16-bit
// flag of a field row and the unsigned byte of a native item.
struct Row {
    int flag;
    std::string text;
};

// What a gadget block gathers before it ends.
struct Pending {
    // Rows of a field; finish copies them into the record once their number is known.
    std::vector<Row> rows;
    // The two lists of a native field, filled by item and list_item lines.
    std::vector<Row> items, list_items;
};

// A recursive descent over the lines: run takes the outermost blocks, and gadget_block and
// gadget_line call each other for nested ones. They all share the reading position and the tokens
// of one line, so whatever a block needs after its first next_line call must be copied before it.
// The first failure ends every loop.
class Parser {
public:
    Parser(const std::string &text, Form *form) : form(form)
    {
        // A text that ends in a newline gives one more, empty line here: "a\n" becomes "a" and "".
        // next_line passes over it, so it does no harm.
        size_t start = 0;
        while (start <= text.size()) {
            size_t nl = text.find('\n', start);
            std::string l = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
            // Without this a CR LF text would carry the CR into the last token of each line, and
            // "end" would not be recognised.
            if (!l.empty() && l.back() == '\r')
                l.pop_back();
            lines.push_back(l);
            if (nl == std::string::npos)
                break;
            start = nl + 1;
        }
    }

    bool run(FtError *error);

private:
    // Filled in here but not owned: ft_build deletes it when run fails.
    Form *form;
    std::vector<std::string> lines;
    size_t at = 0;                  // next line to read
    int line_no = 0;                // of the line in hand
    std::vector<std::string> tok;   // its tokens
    // An empty message means that nothing has failed yet; the loops test it.
    FtError failure;
    bool seen_form = false;
    // 0 stands for no default button, which is also what describe writes for a form without one.
    int32_t default_label = 0;
    // Where default_label was given, since the label is looked up only after the last line has
    // been read.
    int default_line = 0;
    int depth = 0;                  // gadget blocks open

    bool fail(const std::string &message)
    {
        // Keeps only the first failure, with the line in hand at that time; later calls made on
        // the way out change nothing. It returns false so that a caller can fail and return in one
        // statement.
        if (failure.message.empty()) {
            failure.line = line_no;
            failure.message = message;
        }
        return false;
    }
    bool next_line();
    bool split(const std::string &l);
    bool form_block();
    bool skip_block();
    // label_text is taken by value because callers pass an element of tok, which the first
    // next_line in the block clears.
    bool gadget_block(Gadget *parent, int type, const std::string label_text, bool as_list);
    bool gadget_line(Gadget *g, Pending &p);
    Gadget *make_gadget(Gadget *parent, int type, int32_t label, bool as_list);
    bool set_key(const FtKey *rows, void *record);
    bool finish(Gadget *g, Pending &p);
    // The type of a line "gadget TYPE LABEL"; -1 (failed) when none.
    int gadget_head()
    {
        if (!wants(3, "a type and a label"))
            return -1;
        int type = ft_type_code(tok[1]);
        if (type < 0)
            fail("'" + tok[1] + "' is no gadget type");
        return type;
    }
    bool wants(size_t n, const char *what)
    {
        // The count includes the key itself, so wants(2, ...) means a key and one value. The
        // message uses tok[0], which exists because next_line skips blank lines.
        return tok.size() == n || fail("'" + tok[0] + "' takes " + what);
    }
};

// The next line that is not empty or a comment, in tokens; false at the end.
bool Parser::next_line()
{
    // False means either the end of the text or a line that split refused, so a caller has to look
    // at failure to tell them apart.
    while (at < lines.size()) {
        // Raises the position first, which makes line_no count from 1 while lines is indexed from
        // 0.
        line_no = (int)++at;
        const std::string &l = lines[at - 1];
        // Indentation has no meaning. A # starts a comment only as the first character of a line;
        // further on it belongs to a token.
        size_t first = l.find_first_not_of(" \t");
        if (first == std::string::npos || l[first] == '#')
            continue;
        return split(l);
    }
    line_no = (int)lines.size();
    return false;
}

// Words and quoted texts (escapes kept for ft_unquote).
bool Parser::split(const std::string &l)
{
    tok.clear();
    size_t i = 0;
    while (i < l.size()) {
        if (l[i] == ' ' || l[i] == '\t') {
            i++;
            continue;
        }
        size_t start = i;
        // A quote opens a text only at the start of a token. The quotes stay in the token, so
        // ft_unquote can tell a text from a bare word.
        if (l[i] == '"') {
            for (i++; i < l.size() && l[i] != '"'; i++)
                if (l[i] == '\\')
                    i++;
            if (i >= l.size())
                return fail("a quoted text is not closed");
            // No blank is needed after the closing quote: "a"b gives the two tokens "a" and b.
            i++;
        } else {
            while (i < l.size() && l[i] != ' ' && l[i] != '\t')
                i++;
        }
        tok.push_back(l.substr(start, i - start));
    }
    return true;
}

// The result tells whether the key is in this table, not whether its value was good. A bad value
// also returns true, with the failure recorded, so that callers do not go on to report an unknown
// key; they must check failure themselves.
bool Parser::set_key(const FtKey *rows, void *record)
{
    const FtKey *k = ft_find_key(rows, tok[0]);
    if (!k)
        return false;
    if (!wants(2, "one value"))
        return true;
    std::string error;
    if (!ft_parse_into(*k, record, tok[1], &error))
        fail(tok[0] + ": " + error);
    return true;
}

// Takes the blocks in whatever order they come. The results of the block methods are not looked at
// here, because a failure in them is recorded and stops the loop.
bool Parser::run(FtError *error)
{
    while (failure.message.empty() && next_line()) {
        if (tok[0] == "stamp") {
            skip_block();
        } else if (tok[0] == "form") {
            if (seen_form)
                fail("a second form block");
            else
                form_block();
        } else if (tok[0] == "gadget") {
            int type = gadget_head();
            if (type >= 0)
                gadget_block(form->root, type, tok[2], false);
        } else {
            fail("'" + tok[0] + "' begins no form, stamp or gadget block");
        }
    }
    // Waits until all blocks are read, since the button's own block may come after the form block
    // that names it.
    if (failure.message.empty() && default_label) {
        Gadget *def = fk_find_gadget(form, default_label);
        // Puts the message on the default_button line instead of the last line of the text.
        line_no = default_line;
        if (!def)
            fail("default_button " + std::to_string(default_label) + ": no gadget has that label");
        form->default_button = form->current_default_button = def;
    }
    // The original position has no key of its own and follows x_low and y_low, which are final
    // only now.
    form->orig_x = form->x_low;
    form->orig_y = form->y_low;
    *error = failure;
    return failure.message.empty();
}

// The stamp holds what every save writes anew: nothing to build.
bool Parser::skip_block()
{
    // Kept so that a missing 'end' is reported where the block began.
    int begun = line_no;
    if (!wants(1, "no value"))
        return false;
    while (next_line())
        if (tok[0] == "end")
            return true;
    line_no = begun;
    // When split stopped the loop its message stands; a line inside the stamp block still has to
    // be well formed, though its key is not checked.
    return failure.message.empty() && fail("the stamp block has no 'end'");
}

bool Parser::form_block()
{
    seen_form = true;
    int begun = line_no;
    if (!wants(1, "no value"))
        return false;
    while (failure.message.empty() && next_line()) {
        if (tok[0] == "end")
            return wants(1, "no value");
        if (tok[0] == "description") {
            std::string s;
            if (!wants(2, "a quoted text"))
                return false;
            if (!ft_unquote(tok[1], &s))
                return fail("description: expected a quoted text, found " + tok[1]);
            // Writes at the current count, so each description line goes behind those already
            // there.
            if (PNf_set_description(form, form->description_count, s.c_str()) != PN_SUCCESS)
                return fail("description: cannot be set");
        } else if (tok[0] == "default_button") {
            if (!wants(2, "a label"))
                return false;
            std::string error;
            // The accessor returns the record pointer itself, so a plain local or member can be
            // filled by the table's parser, with the same range check and messages.
            FtKey k = {"default_button", FT_I32, [](void *r) -> void * { return r; }};
            if (!ft_parse_into(k, &default_label, tok[1], &error))
                return fail("default_button: " + error);
            default_line = line_no;
        } else if (!set_key(ft_form_keys, form)) {
            return fail("'" + tok[0] + "' is no key of the form block");
        }
    }
    // Reached with a failure when split refused a line or set_key refused a value; only otherwise
    // did the text run out.
    if (!failure.message.empty())
        return false;
    line_no = begun;
    return fail("the form block has no 'end'");
}

// Makes a gadget and puts it under its parent; null means failure, with nothing left behind. A
// list gadget is returned without a group, and gadget_block hangs it on its field.
Gadget *Parser::make_gadget(Gadget *parent, int type, int32_t label, bool as_list)
{
    Gadget *g = nullptr;
    // The order of the tests matters: PNg_new has an effect, so it must not run for a list or
    // under a multi-column field. When it refuses, the code below makes the gadget directly.
    if (!as_list && parent->type == PN_GROUP && PNg_new(form, type, label) == PN_SUCCESS) {
        g = fk_find_gadget(form, label);
        // PNg_new is given no parent, so a gadget for an inner group is taken out of its first
        // group and added to the right one.
        if (parent != form->root) {
            fk_group_remove(g);
            if (fk_group_add(parent, g) != PN_SUCCESS) {
                // Removed from one group and not accepted by the other, the gadget has no holder
                // left and must be freed here.
                fk_gadget_free(g);
                return nullptr;
            }
        }
        return g;
    }
    g = fk_gadget_alloc(form, type, label);
    if (!g || as_list)
        return g;
    if (fk_group_add(parent, g) != PN_SUCCESS) {
        fk_gadget_free(g);
        return nullptr;
    }
    return g;
}

// Reads one gadget or list block through its 'end'. The caller has the head line in tok;
// everything needed from it is copied before the loop.
bool Parser::gadget_block(Gadget *parent, int type, const std::string label_text, bool as_list)
{
    int begun = line_no;
    std::string head = as_list ? "list" : tok[1];
    long long label = 0;
    {
        std::string error;
        FtKey k = {"label", FT_I32, [](void *r) -> void * { return r; }};
        int32_t v = 0;
        if (!ft_parse_into(k, &v, label_text, &error))
            return fail("label: " + error);
        label = v;
    }
    // No deeper than a form file can be read back.
    if (depth >= FK_MAX_DEPTH)
        return fail("gadgets are nested more than " + std::to_string(FK_MAX_DEPTH) + " deep");
    Gadget *g = make_gadget(parent, type, (int32_t)label, as_list);
    if (!g)
        return fail("out of memory");
    // Linked before its lines are read, so the list already hangs on its field if one of them
    // fails. gadget_line has made sure that the parent is a field without a list.
    if (as_list)
        fk_ext<FieldExt>(parent)->list = g;
    // Each block has its own, so rows of a nested list do not mix with those of the field around
    // it.
    Pending p;
    depth++;
    while (failure.message.empty() && next_line()) {
        if (tok[0] == "end") {
            depth--;
            if (!wants(1, "no value"))
                return false;
            // Derived values wait for 'end' because the keys of a block may come in any order.
            return finish(g, p);
        }
        if (!gadget_line(g, p))
            return false;
    }
    if (!failure.message.empty())
        return false;
    line_no = begun;
    return fail(head + " " + label_text + " has no 'end'");
}

bool Parser::gadget_line(Gadget *g, Pending &p)
{
    // A reference into tok: a nested gadget_block replaces the tokens, so the two branches that
    // call it return at once and do not use key again.
    const std::string &key = tok[0];
    if (key == "list") {
        if (!wants(2, "a label"))
            return false;
        if (g->type != PN_FIELD)
            return fail("only a field has a list");
        if (fk_ext<FieldExt>(g)->list)
            return fail("a field has one list");
        // The list is itself a field and takes the same keys; it counts as one more level of
        // depth.
        return gadget_block(g, PN_FIELD, tok[1], true);
    }
    if (key == "gadget") {
        if (g->type != PN_GROUP && g->type != PN_MULTI_COL)
            return fail("a " + std::string(ft_type_name(g->type)) + " holds no gadgets");
        int type = gadget_head();
        return type >= 0 && gadget_block(g, type, tok[2], false);
    }
    if (key == "row" || key == "item" || key == "list_item") {
        bool field = key == "row";
        // Row belongs to a field, the other two to a native field. For an item in a button the
        // first test is false == false and passes, and the second refuses it.
        if (field != (g->type == PN_FIELD) || (!field && g->type != PN_NATIVE_FIELD))
            return fail("'" + key + "' is no key of a " + ft_type_name(g->type));
        if (!wants(3, "a flag and a quoted text"))
            return false;
        int16_t flag = 0;
        std::string error, text;
        // The kind sets both the range and the width written: -32768 to 32767 for a row, 0 to 255
        // for an item. The destination given below must match it.
        FtKey k = {"flag", field ? FT_I16 : FT_U8, [](void *r) -> void * { return r; }};
        uint8_t byte = 0;
        if (!ft_parse_into(k, field ? (void *)&flag : (void *)&byte, tok[1], &error))
            return fail(key + ": " + error);
        // The texts are handed on as C strings, which a zero byte would cut short.
        if (!ft_unquote(tok[2], &text) || text.find('\0') != std::string::npos)
            return fail(key + ": expected a quoted text, found " + tok[2]);
        std::vector<Row> &list = field ? p.rows : key == "item" ? p.items : p.list_items;
        list.push_back({field ? flag : byte, text});
        return true;
    }
    // A group takes only the keys of its type, just as describe writes no others for it.
    if (g->type != PN_GROUP) {
        if (key == "off_bitmap_info" || key == "off_bitmap_bits" || key == "on_bitmap_info" ||
            key == "on_bitmap_bits") {
            if (!wants(2, "hex bytes"))
                return false;
            std::string bytes;
            if (!ft_unhex(tok[1], &bytes))
                return fail(key + ": expected hex digits in pairs");
            bool info = key.find("info") != std::string::npos;
            if (info && bytes.size() < sizeof(BITMAPINFOHEADER))
                return fail(key + ": a bitmap information block has at least 40 bytes");
            // The second letter tells "off" from "on".
            FkImage &im = key[1] == 'f' ? g->off_image : g->on_image;
            void *copy = fk_alloc(bytes.size());
            if (!copy)
                return fail("out of memory");
            memcpy(copy, bytes.data(), bytes.size());
            if (info) {
                // A repeated key replaces the block of the earlier line.
                fk_free(im.bitmap_info);
                im.bitmap_info = (BITMAPINFO *)copy;
                im.bitmap_info_size = (uint32_t)bytes.size();
            } else {
                fk_free(im.bitmap_bits);
                im.bitmap_bits = copy;
                im.bitmap_bits_size = (uint32_t)bytes.size();
            }
            return true;
        }
        // The font record is made at the first font key; a gadget without such a key keeps none,
        // and finish then derives no height.
        if (ft_find_key(ft_font_keys, key)) {
            if (!g->font_description) {
                g->font_description = (LOGFONTA *)fk_alloc(sizeof(LOGFONTA));
                if (!g->font_description)
                    return fail("out of memory");
            }
            return set_key(ft_font_keys, g->font_description);
        }
        // A key found here is settled, good or bad; only a key unknown to the common table goes on
        // to the table of the type.
        if (set_key(ft_gadget_keys, g))
            return failure.message.empty();
    }
    if (set_key(ft_type_keys(g->type), g))
        return failure.message.empty();
    return fail("'" + key + "' is no key of a " + ft_type_name(g->type));
}

// What the reader derives from the values it reads, derived the same way.
bool Parser::finish(Gadget *g, Pending &p)
{
    g->default_value = g->value;
    g->default_attributes = g->attributes;
    if (g->off_image.bitmap_bits && !g->off_image.bitmap_info)
        return fail("off_bitmap_bits without off_bitmap_info");
    if (g->on_image.bitmap_bits && !g->on_image.bitmap_info)
        return fail("on_bitmap_bits without on_bitmap_info");
    if (g->font_description) {
        LOGFONTA *lf = g->font_description;
        // Rounds the point size and drops its sign: 11.6 gives 12, stored as -12. In a LOGFONT a
        // negative height asks for the character height, not the cell height. The limit keeps the
        // value within a 32-bit LONG.
        long long size = std::llabs((long long)std::floor(g->point_size + 0.5));
        lf->lfHeight = (LONG)(size > 0x7FFFFFFF ? -0x7FFFFFFF : -size);
        // A font without a face takes the gadget's font name, at most 31 bytes of it.
        if (!lf->lfFaceName[0])
            strncpy(lf->lfFaceName, g->font_name, LF_FACESIZE - 1);
    }
    switch (g->type) {
    case PN_TOGGLE:
        fk_ext<ToggleExt>(g)->on_text_length = (int32_t)strlen(fk_ext<ToggleExt>(g)->on_text);
        break;
    case PN_DIAL: {
        DialExt *d = fk_ext<DialExt>(g);
        // The dial's two limits have no keys: with a range_fraction of 0.5 the high value is half
        // of FK_TWO_PI.
        d->v.high_value = d->range_fraction * FK_TWO_PI;
        d->v.low_value = 0;
        break;
    }
    case PN_FIELD: {
        FieldExt *f = fk_ext<FieldExt>(g);
        int32_t n = (int32_t)p.rows.size();
        if (n == 0)
            break;
        f->rows = (FieldRow *)fk_alloc_array((size_t)n, sizeof(FieldRow));
        // Current and default rows are separate copies, each with its own text.
        f->default_rows = (FieldRow *)fk_alloc_array((size_t)n, sizeof(FieldRow));
        if (!f->rows || !f->default_rows)
            return fail("out of memory");
        f->row_capacity = n;
        for (int32_t i = 0; i < n; i++) {
            fk_put_row(&f->rows[i], p.rows[i].text.c_str(), p.rows[i].flag);
            fk_put_row(&f->default_rows[i], p.rows[i].text.c_str(), p.rows[i].flag);
            // Raised before the texts are checked, so the counts also cover a row whose text could
            // not be made: a failure at i = 2 leaves them at 3.
            f->row_count = f->default_row_count = i + 1;
            if (!f->rows[i].text || !f->default_rows[i].text)
                return fail("out of memory");
        }
        break;
    }
    case PN_NATIVE_FIELD: {
        NativeExt *x = fk_ext<NativeExt>(g);
        // Parallel tables, so that one loop fills both lists; index k must mean the same list in
        // all three.
        NativeItem **lists[2] = {&x->row_items, &x->list_items};
        int32_t *counts[2] = {&x->row_count, &x->list_count};
        const std::vector<Row> *from[2] = {&p.items, &p.list_items};
        for (int k = 0; k < 2; k++) {
            if (from[k]->empty())
                continue;
            *lists[k] = (NativeItem *)fk_alloc_array(from[k]->size(), sizeof(NativeItem));
            if (!*lists[k])
                return fail("out of memory");
            for (const Row &r : *from[k]) {
                NativeItem &item = (*lists[k])[*counts[k]];
                item.text = fk_strdup(r.text.c_str());
                if (!item.text)
                    return fail("out of memory");
                item.flag = (uint8_t)r.flag;
                // Counted only once its text exists, so a failed item stays outside the count.
                // Until then the count is the index of the next free item.
                ++*counts[k];
            }
        }
        // These two entries have no key and follow from the lists; count0 to count4 are read as
        // given.
        x->file_counts[5] = x->row_count;
        x->file_counts[6] = x->list_count;
        break;
    }
    default:
        break;
    }
    return true;
}

}  // namespace

// If PNf_new fails, its status is returned and error is left untouched. A bad description gives
// PN_INVALID_VALUE with error filled in, and the form made so far is deleted. On success the
// caller gets the form.
int ft_build(const std::string &text, Form **out, FtError *error)
{
    *out = nullptr;
    Form *form = nullptr;
    int status = PNf_new(1, "", nullptr, &form);
    if (status != PN_SUCCESS)
        return status;
    // The form stands for a form file: it keeps the design screen size it
    // is given.
    form->made_without_file = 0;
    Parser parser(text, form);
    if (!parser.run(error)) {
        PNf_delete(form);
        return PN_INVALID_VALUE;
    }
    *out = form;
    return PN_SUCCESS;
}
