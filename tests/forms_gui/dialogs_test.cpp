// dialogs_test.cpp - the message box, the prompt dialog and the standard
// dialog: their line breaking, widening and wrapping as tables, and the
// dialogs themselves run modally with input posted from a timer inside
// their own loops (every run bounded: a dialog that does not end is ended
// by a quit message and the test fails).  Pictures of each are written as
// PNGs.
#include "harness.h"

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "../../forms/controls/ctl_dialogs.h"
#include "../../forms/controls/ctl_draw.h"
#include "../../forms/field/fld_model.h"

namespace {

// ---- Running a modal dialog -------------------------------------------------

// Timer ticks (10 ms apart) a dialog may take before it is ended by force.
constexpr int kModalTicks = 400;

// One run's state, kept on the stack of run_modal_steps and reached by modal_tick through
// current_modal, because a Win32 timer procedure is handed no pointer of the caller's.
struct Modal {
    int label;                                      // the dialog form's label
    std::vector<std::function<void(Form *)>> steps; // one a tick, inside the dialog's loop, once it shows
    // Index of the step to run next. It equals steps.size() once all have run, which is what
    // run_modal_steps checks to tell a dialog that ended early.
    size_t next = 0;
    // Counts timer calls from the start of the run, those before the form shows included, so a
    // dialog that never appears is bounded as well.
    int ticks = 0;
    bool timed_out = false;
};
// Set for the length of a run and null outside it. There is one slot, so runs cannot be nested.
Modal *current_modal;

// Looks the form up in the library's own table of displayed forms, since the dialog calls do not
// hand their form to the caller. Empty slots are skipped, and the window must be visible too, so a
// form still being set up is not taken.
Form *shown_form(int label)
{
    for (int i = 0; i < fk_lib.displayed_count; i++) {
        Form *f = fk_lib.displayed[i];
        if (f && f->label == label && f->displayed && f->window && IsWindowVisible(f->window))
            return f;
    }
    return nullptr;
}

void CALLBACK modal_tick(HWND, UINT, UINT_PTR, DWORD)
{
    Modal *m = current_modal;
    if (!m)
        return;
    // The counter is not reset here, so each tick after the 400th posts a quit message again. If
    // an inner loop takes the first one, the loop around it still gets another.
    if (++m->ticks > kModalTicks) {
        m->timed_out = true;
        PostQuitMessage(0);
        return;
    }
    // With all steps done there is no form to look for, but the ticks above go on counting. A
    // dialog that ignores its last step's answer is therefore ended by the bound too.
    Form *f = m->next < m->steps.size() ? shown_form(m->label) : nullptr;
    // One tick after the window shows, so that it has painted.  A timer
    // message comes only once the queue is empty: what a step posted has
    // been handled when the next step runs.
    if (!f || m->ticks < 2)
        return;
    // Paints what is still pending in the form's window at once, so that a step which takes a
    // picture does not find stale pixels.
    UpdateWindow(f->window);
    // The index moves on before the step is entered. If the step starts a message loop of its own,
    // ticks arriving there do not run the same step again.
    m->steps[m->next++](f);
}

// Runs call (which shows a dialog of form label) with the steps run inside
// its loop, one a tick; returns what call returned.
int run_modal_steps(int label, const std::vector<std::function<void(Form *)>> &steps,
                    const std::function<int()> &call, bool must_show = true)
{
    Modal m;
    m.label = label;
    m.steps = steps;
    // Must point at the state before the timer starts, and is cleared after the timer is killed,
    // because m dies when this function returns.
    current_modal = &m;
    // A timer without a window posts to this thread's queue, and its procedure is called when the
    // dialog's own loop dispatches the message. That is how the steps get to run inside call().
    UINT_PTR timer = SetTimer(nullptr, 0, 10, modal_tick);
    int result = call();
    KillTimer(nullptr, timer);
    current_modal = nullptr;
    MSG msg;
    // A quit message can outlive the dialog it was meant for, for instance when the bound and the
    // last answer come together. Left in the queue it would end the next dialog's loop as soon as
    // that started.
    while (PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    EXPECT_FALSE(m.timed_out) << "the dialog's loop did not end by itself";
    // The allocation failure test passes false: there a dialog may rightly fail before it shows,
    // and its step then stays unrun.
    if (must_show) {
        EXPECT_EQ(m.next, steps.size()) << "the dialog never showed, or ended before its last step";
    }
    return result;
}

// The one-step form of run_modal_steps. The step has to end the dialog itself, or at least post
// the input that does, else the run ends at the bound and fails.
int run_modal(int label, const std::function<void(Form *)> &act, const std::function<int()> &call,
              bool must_show = true)
{
    return run_modal_steps(label, {act}, call, must_show);
}

std::string text_of(Form *f, int label)
{
    int n = 0;
    if (PNg_get_text_length(f, label, &n) != PN_SUCCESS || n <= 0)
        return "<none>";
    std::string s((size_t)n, '\0');
    PNg_get_text(f, label, &s[0]);
    // Drops the terminator and anything after it. A std::string with trailing NULs would compare
    // unequal to the expected literal.
    s.resize(strlen(s.c_str()));
    return s;
}

// Returns void because ASSERT_FALSE leaves the function by a plain return. A failed capture is
// recorded and the calling step goes on.
void keep_picture(Form *f, const char *what)
{
    Capture c = capture_client(f->window);
    ASSERT_FALSE(c.empty());
    ::keep_picture(c, std::string("forms_dialog_") + what, "picture of the dialog");
}

class Dialogs : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        // Set after the base class has done its own set-up. The routine's calls are what the
        // message box test compares as "record" entries.
        PN_set_record_notification_routine(rec_record);
    }
};

// ---- Line breaking and widening ------------------------------------------------

std::vector<std::string> broken(const char *message, int L)
{
    // Starts zeroed, as an empty list that mb_break_lines fills and dlg_lines_free releases.
    DlgLines lines = {};
    EXPECT_EQ(PN_SUCCESS, mb_break_lines(message, L, &lines));
    // The strings are copied out before the list is freed, so the result does not depend on the
    // library's memory.
    std::vector<std::string> out(lines.lines, lines.lines + lines.count);
    dlg_lines_free(&lines);
    return out;
}

// With a limit of 8, "one two three four" is cut before the space at index 7, giving "one two".
// The window on the rest is "three fo", cut before its space to give "three", and "four" fits
// whole. A space or hyphen at index 0 is no place to cut: after "abcd", the window " efg" is taken
// whole and trimmed to "efg".
TEST(MessageLines, BreakAtNewlinesThenBeforeTheLastSpaceOrHyphen)
{
    struct Case {
        const char *name;
        const char *message;
        int L;
        std::vector<std::string> lines;
    } cases[] = {
        {"shorter than a line", "short", 40, {"short"}},
        {"cut before the last space", "one two three four", 8, {"one two", "three", "four"}},
        {"a hyphen begins the next piece", "well-known words", 8, {"well", "-known", "words"}},
        {"newline within the line", "ab\ncd", 40, {"ab", "cd"}},
        {"newline further than a line", "abcdefghij\nk", 4, {"abcd", "efgh", "ij", "k"}},
        {"a word longer than a line is cut", "abcdefghij", 4, {"abcd", "efgh", "ij"}},
        {"trimmed at both ends", "  \tlead  \t", 40, {"lead"}},
        {"a space at the very start does not stop the cut", "abcd efgh", 4, {"abcd", "efg", "h"}},
        {"empty lines stay", "a\n\nb", 40, {"a", "", "b"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(broken(c.message, c.L), c.lines) << c.name;
}

TEST(MessageLines, HundredCharactersMakeThreeLinesOfAtMostForty)
{
    // Seventeen words, worda to wordq, of five letters with a space between them come to 101
    // characters. The cut to 100 below leaves the last one as "word". Six words take 35 characters
    // and a seventh would need 41, so the lines are 35, 35 and 28 long.
    std::string message;
    for (int i = 0; message.size() < 100; i++)
        message += (i ? " " : "") + std::string("word") + char('a' + i % 26);
    message.resize(100);
    std::vector<std::string> lines = broken(message.c_str(), 40);
    ASSERT_EQ(lines.size(), 3u);
    std::string joined;
    for (const std::string &l : lines) {
        EXPECT_LE(l.size(), 40u) << l;
        EXPECT_NE(l.front(), ' ');
        EXPECT_NE(l.back(), ' ');
        // One space is put back at each break. The lengths then add up: 35 + 1 + 35 + 1 + 28 =
        // 100.
        joined += (joined.empty() ? "" : " ") + l;
    }
    EXPECT_EQ(joined, message) << "no character is lost at the breaks";
}

// Stands in for a font when mb_widen measures a line: the width is ten times the length, so the
// table's results can be counted by hand. The context pointer goes unused.
int ten_per_character(const char *text, void *)
{
    return 10 * (int)strlen(text);
}

TEST(MessageLines, WideningAddsSpacesToGapsWhileBelowTheWidest)
{
    struct Case {
        const char *name;
        std::vector<std::string> in, out;
    } cases[] = {
        {"two passes, then the next space would reach the widest",
         {"a b c", "abcdefghij", "x y"},
         {"a   b   c", "abcdefghij", "x y"}},
        {"the left gaps fill first within a pass", {"ab c d", "abcdefghi"}, {"ab  c  d", "abcdefghi"}},
        {"a line without a space stays", {"abc", "abcdefghij", "end"}, {"abc", "abcdefghij", "end"}},
        {"the last line is never widened", {"abcdefghij", "a b"}, {"abcdefghij", "a b"}},
    };
    for (const Case &c : cases) {
        DlgLines lines = {};
        int widest = 0;
        for (const std::string &s : c.in) {
            // The list is built by hand in the shape mb_break_lines leaves it. Room is made before
            // each append, and the strings come from fk_strdup so that dlg_lines_free can release
            // them.
            if (lines.count == lines.capacity) {
                ASSERT_EQ(PN_SUCCESS, fk_grow(&lines.lines, &lines.capacity, lines.count, 4));
            }
            lines.lines[lines.count++] = fk_strdup(s.c_str());
            // Has to use the same ten per character as ten_per_character, because mb_widen
            // compares this value with what that callback returns.
            widest = std::max(widest, 10 * (int)s.size());
        }
        ASSERT_EQ(PN_SUCCESS, mb_widen(&lines, widest, 10, ten_per_character, nullptr));
        std::vector<std::string> out(lines.lines, lines.lines + lines.count);
        EXPECT_EQ(out, c.out) << c.name;
        dlg_lines_free(&lines);
    }
}

// ---- The standard dialog's wrapping ------------------------------------------------

int ten_per_char(char, void *)
{
    // sd_wrap measures one character at a time. At ten pixels each, a limit of 100 holds ten
    // columns, and the 72nd character, ending at 720, is the first past 712 pixels.
    return 10;
}

// A tab fills up to the next multiple of 8: after one column it becomes 7 spaces, after two 6, and
// on column 8 a full 8. The caller's limit breaks before whichever character passes it, even
// within a word, while the 712 pixel limit turns the last space into the newline. Reaching a limit
// exactly is allowed: ten characters fit in 100.
TEST(StdDialogWrap, TabsNewlinesAndTheTwoLimits)
{
    struct Case {
        const char *name;
        std::string message;
        int limit;
        std::string wrapped;
    } cases[] = {
        {"a tab to the next multiple of 8 columns", "a\tb", 1000, "a       b"},
        {"a tab after two columns", "ab\tc", 1000, "ab      c"},
        {"a tab on column 8 makes a full 8", "abcdefgh\tc", 1000, "abcdefgh        c"},
        {"a newline restarts the line", "abcdefghij\nabcdefghij", 100, "abcdefghij\nabcdefghij"},
        {"past the limit: a newline before the character", "abcdefghijkl", 100, "abcdefghij\nkl"},
        {"the limit does not look for spaces", "aaaa bbbbbbbbbb", 100, "aaaa bbbbb\nbbbbb"},
        {"past 712 pixels the last space breaks", std::string(40, 'a') + " " + std::string(40, 'b'), 5000,
         std::string(40, 'a') + "\n" + std::string(40, 'b')},
    };
    for (const Case &c : cases) {
        DlgText out = {};
        ASSERT_EQ(PN_SUCCESS, sd_wrap(c.message.c_str(), c.limit, ten_per_char, nullptr, &out));
        // Built from the stored length and not from the terminator, so a wrong length fails the
        // comparison as well.
        EXPECT_EQ(std::string(out.text, out.length), c.wrapped) << c.name;
        dlg_text_free(&out);
    }
}

TEST(StdDialogWrap, LongTextsGrowTheBuffer)
{
    // Every ninth character from index 7 on is replaced, 22222 in all, and each fifth of those,
    // the first included, is a tab. Tabs expand and a limit of 300 adds newlines, so the output
    // outgrows the input.
    std::string message(200000, 'x');
    for (size_t i = 7; i < message.size(); i += 9)
        message[i] = (i / 9) % 5 ? ' ' : '\t';
    DlgText out = {};
    ASSERT_EQ(PN_SUCCESS, sd_wrap(message.c_str(), 300, ten_per_char, nullptr, &out));
    // Only the letters are counted, because the number of spaces and newlines depends on the
    // wrapping. 200000 less 22222 leaves 177778 of them.
    size_t letters = 0;
    for (size_t i = 0; i < out.length; i++)
        letters += out.text[i] == 'x';
    EXPECT_EQ(letters, message.size() - message.size() / 9) << "every character kept";
    // Holds if the text is terminated right at its length and has no NUL inside.
    EXPECT_EQ(strlen(out.text), out.length);
    dlg_text_free(&out);
}

// ---- The message box ---------------------------------------------------------------

TEST_F(Dialogs, MessageBoxEndsWithOkEnterEscapeAndClose)
{
    struct Case {
        const char *name;
        std::function<void(Form *)> answer;
    } cases[] = {
        {"OK clicked", [](Form *f) { click_gadget(f, 1); }},
        {"Enter", [](Form *f) { key(f->window, VK_RETURN); }},
        {"Escape", [](Form *f) { key(f->window, VK_ESCAPE); }},
        {"closed", [](Form *f) { PostMessageA(f->window, WM_CLOSE, 0, 0); }},
        {"closed from the system menu", [](Form *f) { syscommand(f->window, SC_CLOSE); }},
    };
    for (const Case &c : cases) {
        // Emptied each time round, so the expectation below sees this run's calls alone.
        recorder.clear();
        int status = run_modal(100, c.answer, [] { return PN_msg_box("Note", 0, "Saved.", PN_BLACK); });
        EXPECT_EQ(status, 0) << c.name;
        // Whichever way the box is answered, one record call comes for form 100 and gadget 1, the
        // OK button. Enter, Escape and both ways of closing thus look to the application like a
        // click on OK.
        EXPECT_CALLS({{"record", 100, 1, ANY_VALUE}});
        EXPECT_EQ(fk_lib.displayed_count, 0) << c.name;
        // An empty displayed list would also fit a form that was merely hidden. The registry shows
        // that it is gone.
        for (int i = 0; i < fk_lib.registry_slots; i++)
            EXPECT_EQ(fk_lib.registry[i], nullptr) << c.name << ": the form is deleted";
    }
}

TEST_F(Dialogs, MessageBoxLayoutOfAHundredCharacters)
{
    // Words of unequal lengths, so that the lines differ in width.
    const char *words[] = {"I", "am", "testing", "justified", "lines", "of", "text", "here"};
    std::string message;
    for (int i = 0; message.size() < 100; i++)
        message += (i ? " " : "") + std::string(words[i % 8]);
    message.resize(100);
    int width = 0, height = 0, W = 0, H1 = 0, space = 0;
    std::vector<int> widths;
    std::string shown;
    int bx = 0, by = 0, tx = 0, ty = 0, attr = 0;
    // The step measures while the gadget and its font exist and leaves the results in the
    // variables above. The arithmetic is checked after the loop has ended.
    run_modal(100,
              [&](Form *f) {
                  PNf_get_size(f, &width, &height);
                  shown = text_of(f, 15);
                  PNg_get_location(f, 1, &bx, &by);
                  PNg_get_location(f, 15, &tx, &ty);
                  PNf_get_attr(f, &attr);
                  EXPECT_EQ(GetWindowLongA(f->window, GWL_EXSTYLE) & WS_EX_TOPMOST, WS_EX_TOPMOST);
                  EXPECT_EQ(text_of(f, 1), "OK");
                  EXPECT_NE(gadget(f, 14), nullptr) << "the bezel";
                  Gadget *t = gadget(f, 15);
                  size_t at = 0;
                  std::vector<std::string> lines;
                  // Splits at the newlines. The piece after the last one has no newline to end it
                  // and is added below the loop.
                  for (size_t nl; (nl = shown.find('\n', at)) != std::string::npos; at = nl + 1)
                      lines.push_back(shown.substr(at, nl - at));
                  lines.push_back(shown.substr(at));
                  for (const std::string &l : lines) {
                      int w, h;
                      // Measured in the gadget's own font, so that W is the width as drawn. All
                      // the layout expectations below follow from it.
                      fnt_extent(t->font, l.c_str(), (int)l.size(), &w, &h);
                      widths.push_back(w);
                      W = std::max(W, w);
                      H1 = std::max(H1, h);
                  }
                  fnt_extent(t->font, " ", 1, &space, &H1);
                  keep_picture(f, "msgbox");
                  click_gadget(f, 1);
              },
              [&] { return PN_msg_box("Note", 0, message.c_str(), PN_BLUE); });
    EXPECT_EQ(attr & 0x90, 0x90);
    ASSERT_EQ(widths.size(), 3u) << shown;
    for (int i = 0; i < 2; i++) {
        EXPECT_LE(widths[i], W) << "line " << i << " of " << shown;
        // Widening stops when one more space would reach the widest line, so a widened line can
        // fall short of it by at most one space. With W = 300 and a space of 6, anything from 294
        // to 300 passes.
        EXPECT_GE(widths[i], W - space) << "line " << i << " is widened to the widest: " << shown;
    }
    std::string last = shown.substr(shown.rfind('\n') + 1);
    EXPECT_EQ(last.find("  "), std::string::npos) << "the last line is not widened";
    std::string unspaced = shown;
    // Takes one space out of each pair until no pair is left. The message had single spaces, so
    // this undoes the widening whatever the number of spaces added.
    for (size_t p; (p = unspaced.find("  ")) != std::string::npos;)
        unspaced.erase(p, 1);
    // Each line break took the place of a space, so turning newlines back into spaces restores the
    // message.
    for (char &c : unspaced)
        c = c == '\n' ? ' ' : c;
    EXPECT_EQ(unspaced, message) << "only spaces are added";
    EXPECT_EQ(width, W + 80);
    EXPECT_EQ(height, 130 + 2 * H1 + 48);
    // Centres a button 70 wide: in a form 300 wide it begins at 115, with 115 left on its other
    // side.
    EXPECT_EQ(bx, (width - 70) / 2);
    // The lowest 48 pixels of the form are the strip for the button, which sits 10 below the top
    // of that strip. The same 48 is the last term of the height above.
    EXPECT_EQ(by, height - 48 + 10);
    EXPECT_EQ(tx, 30);
    EXPECT_EQ(ty, 20);
}

TEST_F(Dialogs, MessageBoxTooBigForTheScreenScrollsInAField)
{
    struct Case {
        const char *name;
        std::string message;
        int L;
    };
    // The tall message has many short lines. The wide one has no space at all, so at 100
    // characters a line it is cut into six full lines of one letter each.
    std::string tall, wide;
    for (int i = 0; i < 300; i++)
        tall += "line " + std::to_string(i) + "\n";
    for (int i = 0; i < 6; i++)
        wide += std::string(100, char('a' + i));
    std::string huge;
    for (int i = 0; huge.size() < 200000; i++)
        huge += "word" + std::to_string(i) + " ";
    Case cases[] = {{"too tall", tall, 40}, {"too wide", wide, 100}, {"200000 characters", huge, 60}};
    for (const Case &c : cases) {
        int width = 0, height = 0, rows = 0;
        // These start as the opposite of what is expected, so they cannot pass if the step did not
        // run.
        bool bezel = true, text = true, field = false;
        std::string row0(256, '\0');
        run_modal(100,
                  [&](Form *f) {
                      PNf_get_size(f, &width, &height);
                      bezel = gadget(f, 14) != nullptr;
                      text = gadget(f, 15) != nullptr;
                      field = gadget(f, 16) && gadget(f, 16)->type == PN_FIELD;
                      PNfld_get_num_rows(f, 16, &rows);
                      int select, visible;
                      // The text is read into a buffer of 256 characters. The comparison below
                      // goes through c_str(), which stops at the terminator and ignores the rest
                      // of the buffer.
                      PNfld_get_text(f, 16, 0, 0, (int)row0.size(), &row0[0], &select, &visible);
                      if (c.L == 40)
                          keep_picture(f, "msgbox_overflow");
                      key(f->window, VK_RETURN);
                  },
                  [&] {
                      return PN_message_box(0, -1, -1, "Log", 0, "", 0, c.message.c_str(), PN_BLACK, "mono821b", 20,
                                            0, c.L);
                  });
        EXPECT_TRUE(field) << c.name;
        EXPECT_FALSE(bezel) << c.name;
        EXPECT_FALSE(text) << c.name;
        EXPECT_LE(width, (int)(0.8 * fk_screen_width())) << c.name;
        // The limit of four fifths of the screen leaves out the 48 pixel button strip, which comes
        // on top of it.
        EXPECT_LE(height, (int)(0.8 * fk_screen_height()) + 48) << c.name;
        // The expected rows come from the same line breaking the message box uses, so the field is
        // checked against mb_break_lines and not against a second copy of its rules.
        std::vector<std::string> lines = broken(c.message.c_str(), c.L);
        EXPECT_EQ(row0.c_str(), lines[0]) << c.name;
        EXPECT_EQ(rows, (int)lines.size() + 1) << c.name << ": one row per line and one more";
    }
}

// The band of rows [first, first + count) of a field's picture, row 0 at y 1.
std::vector<uint32_t> row_band(const Capture &c, int height, int first, int count, int width)
{
    std::vector<uint32_t> out;
    // Both loops stop at the picture's edge. A band that runs past it comes back shorter, so a
    // comparison with a full band fails instead of reading outside the pixels.
    for (int y = 1 + first * height; y < 1 + (first + count) * height && y < c.height; y++)
        for (int x = 0; x < width && x < c.width; x++)
            out.push_back(c.pixels[(size_t)y * c.width + x]);
    return out;
}

TEST_F(Dialogs, MessageBoxOverflowFieldIsDrawnAndItsScrollBarScrollsIt)
{
    std::string tall;
    for (int i = 0; i < 300; i++)
        tall += "line " + std::to_string(i) + "\n";
    Capture before, after;
    int line = 0, shown = 0, top_after_arrow = -1, top_after_end = -1, rows = 0, width = 0;
    auto field = [](Form *f) { return fk_find_gadget(f, 16); };
    // Input posted by one step is handled before the next one runs, so the second step sees the
    // effect of the arrow click and the third that of the End key.
    run_modal_steps(
        100,
        {
            [&](Form *f) {
                Gadget *g = field(f);
                // In a lambda an assertion leaves just the step, not the test. The check that the
                // pictures are not empty, after the loop, is what then stops the test itself.
                ASSERT_TRUE(g && g->window && IsWindowVisible(g->window));
                FieldExt *x = fld(g);
                ASSERT_TRUE(x->vscroll && x->vscroll->window && IsWindowVisible(x->vscroll->window))
                    << "the field shows its vertical scroll bar";
                line = g->text_height;
                shown = x->visible_rows;
                rows = x->row_count;
                RECT r;
                GetClientRect(g->window, &r);
                width = r.right;
                before = capture_client(g->window);
                keep_picture(f, "msgbox_overflow_scrolled_0");
                Gadget *bar = x->vscroll;
                // The y coordinate is counted from the top of the bar's window. Two pixels above
                // its height is inside the arrow at the lower end, whatever the height of the bar.
                click(bar->window, 5, (int)(bar->y_high - bar->y_low) - 2); // the down arrow
            },
            [&](Form *f) {
                Gadget *g = field(f);
                top_after_arrow = fld(g)->top_row;
                after = capture_client(g->window);
                key(fld(g)->vscroll->window, VK_END);
            },
            [&](Form *f) {
                Gadget *g = field(f);
                top_after_end = fld(g)->top_row;
                keep_picture(f, "msgbox_overflow_scrolled_end");
                key(f->window, VK_RETURN);
            },
        },
        [&] { return PN_message_box(0, -1, -1, "Log", 0, "", 0, tall.c_str(), PN_BLACK, "mono821b", 20, 0, 40); });
    ASSERT_FALSE(before.empty());
    ASSERT_FALSE(after.empty());
    ASSERT_GT(line, 0);
    ASSERT_GT(shown, 2);
    // Every row shown has text in it ("line n" is short: the far right of
    // a row is the field's background), and the text is black.
    COLORREF back = before.at(width - 3, 1 + line / 2);
    // A row passes if it has some black in it and its right-hand strip, 11 pixels wide, is wholly
    // background. With rows 20 high that strip must hold 220 background pixels.
    for (int r = 0; r < shown; r++) {
        RECT band = {0, 1 + r * line, width, 1 + (r + 1) * line};
        RECT right = {width - 12, 1 + r * line, width - 1, 1 + (r + 1) * line};
        EXPECT_GT(before.count(band, RGB(0, 0, 0)), 0) << "row " << r << " has text drawn";
        EXPECT_EQ(before.count(right, back), (int)((right.right - right.left) * line)) << "row " << r;
    }
    EXPECT_NE(back, RGB(0, 0, 0));
    EXPECT_EQ(top_after_arrow, 1) << "the down arrow scrolls one row";
    // What was row 1 is now row 0, pixel for pixel.
    EXPECT_EQ(row_band(after, line, 0, shown - 1, width), row_band(before, line, 1, shown - 1, width))
        << "the rows moved up by one";
    // Guards the comparison above, which a field showing the same text in every row would pass
    // without scrolling.
    EXPECT_NE(row_band(after, line, 0, 1, width), row_band(before, line, 0, 1, width));
    // The last page begins where just enough rows are left to fill the field: with 50 rows and 20
    // shown, at row 30.
    EXPECT_EQ(top_after_end, rows - shown) << "End shows the last rows";
}

TEST_F(Dialogs, EmptyMessageShowsNothing)
{
    // No timer runs here to answer a box, so both calls have to return without starting a loop.
    // The second one covers a null message.
    EXPECT_EQ(0, PN_msg_box("Nothing", 0, "", PN_BLACK));
    EXPECT_EQ(0, PN_message_box(0, -1, -1, "Nothing", 0, "", 0, nullptr, 0, "mono821b", 20, 3, 40));
    EXPECT_EQ(fk_lib.displayed_count, 0);
}

// Shared with win32s_tick, which like every timer procedure gets no pointer of the caller's. The
// test resets both before it starts the timer.
int win32s_ticks;
bool win32s_seen;

void CALLBACK win32s_tick(HWND, UINT, UINT_PTR, DWORD)
{
    // "#32770" is the window class of the system's dialogs. The title has to match the one the
    // test passes to PN_msg_box.
    HWND box = FindWindowA("#32770", "Plain");
    if (box && IsWindowVisible(box)) {
        win32s_seen = true;
        // Posts what a press of the OK button would send, which ends the system's modal loop.
        PostMessageA(box, WM_COMMAND, IDOK, 0);
    } else if (++win32s_ticks > kModalTicks) {
        PostQuitMessage(0);
    }
}

TEST_F(Dialogs, MessageBoxOnWin32sIsTheSystemsOwn)
{
    // fk_lib is global and outlives the test body, so the platform is put back before the results
    // are checked.
    int saved = fk_lib.platform_kind;
    fk_lib.platform_kind = FK_PLATFORM_WIN32S;
    win32s_ticks = 0;
    win32s_seen = false;
    // The system's box has a loop of its own: a timer finds it by its title
    // and answers it, or ends the wait after its bound.
    UINT_PTR timer = SetTimer(nullptr, 0, 10, win32s_tick);
    int status = PN_msg_box("Plain", 0, "Shown by the system", PN_BLACK);
    KillTimer(nullptr, timer);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    fk_lib.platform_kind = saved;
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(win32s_seen) << "the system's message box was shown";
    EXPECT_LE(win32s_ticks, kModalTicks);
    EXPECT_EQ(fk_lib.displayed_count, 0) << "no form of the library's own";
}

TEST_F(Dialogs, MessageBoxIsEnlargedByTheAutoScalingFactors)
{
    int plain[2] = {}, scaled[2] = {};
    // Makes a step that stores the form's size in the given array and then ends the box with
    // Enter. The pointer is captured by value, since the outer lambda's parameter is gone when the
    // step runs.
    auto size_of = [](int *out) {
        return [out](Form *f) {
            PNf_get_size(f, &out[0], &out[1]);
            key(f->window, VK_RETURN);
        };
    };
    run_modal(100, size_of(plain), [] { return PN_msg_box("Scale", 0, "Twice as wide", PN_BLACK); });
    fk_lib.scale_x = 2.0;
    fk_lib.scale_y = 1.5;
    run_modal(100, size_of(scaled), [] { return PN_msg_box("Scale", 0, "Twice as wide", PN_BLACK); });
    // Put back to 1 once both sizes are taken, so that later dialogs come out at their plain size.
    fk_lib.scale_x = fk_lib.scale_y = 1.0;
    EXPECT_EQ(scaled[0], plain[0] * 2);
    // The scaled height is cut to a whole number, not rounded: 201 becomes 301.
    EXPECT_EQ(scaled[1], (int)(plain[1] * 1.5));
}

TEST_F(Dialogs, DialogsThatCannotBeMadeSayWhy)
{
    // The first allocation fails: the form itself.
    fk_alloc_fail_after(0);
    EXPECT_EQ(PN_NO_MEMORY, PN_msg_box("No memory", 0, "Nothing to show", PN_BLACK));
    // The countdown is set anew for each dialog, so that every one of the three meets the failure
    // at its own first allocation.
    fk_alloc_fail_after(0);
    EXPECT_EQ(-1, PN_StdDialog(0, "No memory", "", 0, 0, 1, 0));
    fk_alloc_fail_after(0);
    // A prompt that fails before it shows has to leave the caller's buffer as it was.
    char answer[16] = "kept";
    EXPECT_EQ(-1, PN_PromptDialog("No memory", "", 0, 0, answer, 10, 0));
    EXPECT_STREQ(answer, "kept");
    fk_alloc_fail_after(-1);
    EXPECT_EQ(fk_lib.displayed_count, 0);
    // The standard dialog keeps its form between calls. After a failed attempt there must be none,
    // or the next call would take up a half-made one.
    EXPECT_EQ(nullptr, sd_dialog_form());
    // Later failures, at every allocation the message box makes: a status,
    // never a hang (a box that shows is answered) and nothing left behind.
    for (long k = 1; k < 400; k++) {
        // Lets k allocations succeed and fails the next, so the point of failure moves one
        // allocation further with each round.
        fk_alloc_fail_after(k);
        int status = run_modal(100, [](Form *f) { key(f->window, VK_RETURN); },
                               [] { return PN_msg_box("Fail", 0, "Some lines of text\nto break", PN_BLACK); },
                               false);
        // Switches the failures off and returns what was left of the countdown. Zero or more means
        // that the call ended before the failure was due, so every allocation has had its turn and
        // the loop can stop.
        long left = fk_alloc_fail_after(-1);
        if (left >= 0) {
            EXPECT_EQ(status, 0) << "no failure came: the box was shown and answered";
            break;
        }
        EXPECT_TRUE(status == 0 || status == PN_NO_MEMORY) << "after " << k << ": " << status;
    }
}

// ---- The standard dialog ------------------------------------------------------------

TEST_F(Dialogs, StdDialogButtonSetsDefaultsAndAnswers)
{
    // The answer goes with the caption and not with the button's place: Cancel is 1 both as button
    // 102 of set 2 and as button 103 of set 5, and Retry is 4 in sets 0 and 3. A choice of 2 in a
    // set of two takes the second button, but 7 takes the first. Sets 9 and -1 give the single OK.
    struct Case {
        int set, choice;
        std::vector<std::string> captions;  // buttons 101.. shown
        int default_label;                  // pressed by Enter
        int enter_answer;
    } cases[] = {
        {0, 0, {"Abort", "Retry", "Ignore"}, 101, 2},
        {0, 1, {"Abort", "Retry", "Ignore"}, 102, 4},
        {0, 2, {"Abort", "Retry", "Ignore"}, 103, 3},
        {1, 0, {"OK"}, 101, 0},
        {1, 1, {"OK"}, 101, 0},
        {1, 2, {"OK"}, 101, 0},
        {2, 0, {"OK", "Cancel"}, 101, 0},
        {2, 1, {"OK", "Cancel"}, 102, 1},
        {2, 2, {"OK", "Cancel"}, 102, 1},
        {3, 1, {"Retry", "Cancel"}, 102, 1},
        {3, 7, {"Retry", "Cancel"}, 101, 4},
        {4, 0, {"Yes", "No"}, 101, 5},
        {4, 1, {"Yes", "No"}, 102, 6},
        {5, 1, {"Yes", "No", "Cancel"}, 102, 6},
        {5, 2, {"Yes", "No", "Cancel"}, 103, 1},
        {9, 2, {"OK"}, 101, 0},
        {-1, 0, {"OK"}, 101, 0},
    };
    for (const Case &c : cases) {
        std::vector<std::string> captions;
        int default_label = 0;
        int answer = run_modal(100,
                               [&](Form *f) {
                                   for (int label = 101; label <= 103; label++) {
                                       Gadget *g = gadget(f, label);
                                       // The form is reused from call to call, so a button from an
                                       // earlier set may exist without being shown. Only a visible
                                       // one counts as part of this set.
                                       if (g && g->displayed_now && g->window && IsWindowVisible(g->window))
                                           captions.push_back(text_of(f, label));
                                   }
                                   default_label = f->default_button ? f->default_button->label : 0;
                                   key(f->window, VK_RETURN);
                               },
                               [&] { return PN_StdDialog(0, "Go on?", "Question", 0, 0, c.set, c.choice); });
        std::string name = "set " + std::to_string(c.set) + ", choice " + std::to_string(c.choice);
        EXPECT_EQ(captions, c.captions) << name;
        EXPECT_EQ(default_label, c.default_label) << name;
        EXPECT_EQ(answer, c.enter_answer) << name << ": Enter takes the default";
    }
}

TEST_F(Dialogs, StdDialogButtonsAnswerTheirNumbers)
{
    struct Case {
        int set, label, answer;
    } cases[] = {
        {0, 101, 2}, {0, 102, 4}, {0, 103, 3}, {2, 101, 0}, {2, 102, 1}, {3, 101, 4},
        {3, 102, 1}, {4, 101, 5}, {4, 102, 6}, {5, 101, 5}, {5, 102, 6}, {5, 103, 1},
    };
    for (const Case &c : cases) {
        // The default choice is 2 throughout, so in most cases the button clicked is not the
        // default and an answer taken from the default would be noticed.
        int answer = run_modal(100, [&](Form *f) { click_gadget(f, c.label); },
                               [&] { return PN_StdDialog(2, "Press one", "Buttons", 0, 0, c.set, 2); });
        EXPECT_EQ(answer, c.answer) << "set " << c.set << ", button " << c.label;
    }
    // Escape, which the dialog's form window turns into a close: the
    // Cancel button's answer where there is one, else the first button's.
    EXPECT_EQ(1, run_modal(100, [](Form *f) { key(f->window, VK_ESCAPE); },
                           [] { return PN_StdDialog(0, "Esc", "", 0, 0, 5, 0); }));
    // Set 4 has Yes and No but no Cancel. The default is No here, yet Escape answers 5, the number
    // of the first button, so the default plays no part in it.
    EXPECT_EQ(5, run_modal(100, [](Form *f) { key(f->window, VK_ESCAPE); },
                           [] { return PN_StdDialog(0, "Esc", "", 0, 0, 4, 1); }));
}

TEST_F(Dialogs, StdDialogLayoutIconAndTheKeptForm)
{
    Form *first = nullptr;
    int width = 0, height = 0, tx = 0, ty = 0, x101 = 0, y101 = 0, x102 = 0, x103 = 0, y = 0;
    bool close_in_menu = true;
    COLORREF icon_pixels[2][3] = {};
    // The icon's corner is at (20, 20). For an icon of 32 by 32 the samples are at x 28, 36 and
    // 44, all at y 36.
    auto look = [&](Form *f, COLORREF *pixels) {
        Capture c = capture_client(f->window);
        int icon_h = GetSystemMetrics(SM_CYICON);
        // The middle row of the icon: three points across.
        for (int i = 0; i < 3; i++)
            pixels[i] = c.at(20 + (i + 1) * GetSystemMetrics(SM_CXICON) / 4, 20 + icon_h / 2);
    };
    int answer = run_modal(100,
                           [&](Form *f) {
                               first = f;
                               PNf_get_size(f, &width, &height);
                               PNg_get_location(f, 201, &tx, &ty);
                               PNg_get_location(f, 101, &x101, &y101);
                               PNg_get_location(f, 102, &x102, &y);
                               PNg_get_location(f, 103, &x103, &y);
                               HMENU menu = GetSystemMenu(f->window, FALSE);
                               // GetMenuState returns -1 for an item that is not in the menu,
                               // which tells a removed Close from one that is merely greyed.
                               close_in_menu = GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND) != (UINT)-1;
                               EXPECT_EQ(GetWindowLongA(f->window, GWL_EXSTYLE) & WS_EX_TOPMOST, WS_EX_TOPMOST);
                               look(f, icon_pixels[0]);
                               keep_picture(f, "std");
                               click_gadget(f, 102);
                           },
                           [] {
                               return PN_StdDialog(1, "The file could not be saved.\nTry again?", "Save", 0, 0, 0, 0);
                           });
    EXPECT_EQ(answer, 4);
    EXPECT_FALSE(close_in_menu) << "Close leaves the system menu";
    // A margin of 20, the icon, and another 20 before the text: with an icon 32 wide the text
    // begins at 72.
    EXPECT_EQ(tx, GetSystemMetrics(SM_CXICON) + 40);
    EXPECT_EQ(ty, 20);
    // The three positions are 90 apart. With buttons 70 wide they cover -125 to -55, -35 to 35 and
    // 55 to 125 about the middle of the form, so the row is centred with gaps of 20.
    EXPECT_EQ(x101, width / 2 - 125);
    EXPECT_EQ(x102, width / 2 - 35);
    EXPECT_EQ(x103, width / 2 + 55);
    EXPECT_EQ(y101, height - 36);
    EXPECT_GE(width, 3 * 90 + 20);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(PN_SUCCESS, PNf_is_valid(first)) << "the form is kept for the next call";

    // Icon 7 is the question icon, as icon 0; a tab brings the fixed-pitch face.
    COLORREF question[3] = {};
    std::string shown;
    intptr_t font[2] = {};
    int ids[2] = {12, 5};
    run_modal(100,
              [&](Form *f) {
                  EXPECT_EQ(f, first) << "the same form again";
                  look(f, icon_pixels[1]);
                  shown = text_of(f, 201);
                  PNg_GetFontEx(f, 201, 2, ids, font);
                  // Copied while the dialog is still up, because the name is compared after
                  // another call has used the same form. The copy is freed below.
                  font[0] = (intptr_t)_strdup((const char *)font[0]);
                  click_gadget(f, 101);
              },
              [] { return PN_StdDialog(7, "a\tb", "Tab", 0, 0, 9, 0); });
    run_modal(100, [&](Form *f) {
        look(f, question);
        click_gadget(f, 101);
    },
              [] { return PN_StdDialog(0, "Question", "", 0, 0, 1, 0); });
    EXPECT_EQ(shown, "a       b");
    EXPECT_STREQ((const char *)font[0], "Courier New");
    free((void *)font[0]);
    EXPECT_EQ(font[1], 600);
    // The samples are put into vectors because comparing the arrays themselves would compare
    // addresses.
    EXPECT_EQ(std::vector<COLORREF>(icon_pixels[1], icon_pixels[1] + 3), std::vector<COLORREF>(question, question + 3))
        << "icon 7 draws the question icon";
    EXPECT_NE(std::vector<COLORREF>(icon_pixels[0], icon_pixels[0] + 3), std::vector<COLORREF>(question, question + 3))
        << "icon 1 draws another icon";
    // PN_exit (the fixture's) deletes the kept form: no block is left.
}

TEST_F(Dialogs, StdDialogOfAVeryLongMessageKeepsToTheScreen)
{
    // Mixes numbers, tabs and newlines, so that the text is too wide and too tall at once. Each
    // tab becomes at least one space, so the text shown cannot be shorter than the message if
    // nothing is cut off.
    std::string message;
    for (int i = 0; message.size() < 100000; i++)
        message += (i % 50 ? "text\t" : "\n") + std::to_string(i) + " ";
    int width = 0, height = 0;
    size_t shown = 0;
    int answer = run_modal(100,
                           [&](Form *f) {
                               PNf_get_size(f, &width, &height);
                               shown = text_of(f, 201).size();
                               key(f->window, VK_RETURN);
                           },
                           [&] { return PN_StdDialog(3, message.c_str(), "Long", 0, 0, 2, 0); });
    EXPECT_EQ(answer, 0);
    EXPECT_LE(width, fk_screen_width());
    EXPECT_LE(height, fk_screen_height());
    EXPECT_GT(shown, message.size()) << "every character is kept, tabs expanded";
}

TEST_F(Dialogs, PlacedWhereAskedElseCentred)
{
    // The standard dialog is centred for an x of 0 and a y of -5, so zero and negative values both
    // ask for it. For the message box the case relies on PN_msg_box, which takes no position.
    struct Case {
        const char *name;
        int label;
        std::function<int()> show;
        int x, y;               // -1: centred
    } cases[] = {
        {"message box centred", 100, [] { return PN_msg_box("At", 0, "Centred", PN_BLACK); }, -1, -1},
        {"message box placed", 100,
         [] { return PN_message_box(0, 120, 90, "At", 0, "", 0, "Placed", PN_BLACK, "mono821b", 20, 3, 40); }, 120,
         90},
        {"standard dialog centred", 100, [] { return PN_StdDialog(0, "Centred", "At", 0, -5, 1, 0); }, -1, -1},
        {"standard dialog placed", 100, [] { return PN_StdDialog(0, "Placed", "At", 130, 70, 1, 0); }, 130, 70},
        {"prompt dialog placed", 999,
         [] {
             char answer[8] = "";
             return PN_PromptDialog("At", "At", 140, 80, answer, 5, 0);
         },
         140, 80},
    };
    for (const Case &c : cases) {
        int x = 0, y = 0, w = 0, h = 0, top = 0, bottom = 0, left = 0, right = 0;
        // Decided by the first eight letters of the case's name, so a new standard dialog case
        // needs a name beginning with "standard" to be measured against the right area.
        bool std_dialog = strncmp(c.name, "standard", 8) == 0;
        run_modal(c.label,
                  [&](Form *f) {
                      PNf_get_location(f, &x, &y);
                      PNf_get_size(f, &w, &h);
                      // Read inside the loop, while the form still has its window. The widths are
                      // needed afterwards for the centring of the standard dialog.
                      fk_border_widths(f, &top, &bottom, &left, &right);
                      key(f->window, VK_ESCAPE);
                  },
                  c.show);
        // The standard dialog centres in the screen less the borders.
        int sw = fk_screen_width() - (std_dialog ? left + right : 0);
        int sh = fk_screen_height() - (std_dialog ? top + bottom : 0);
        EXPECT_EQ(x, c.x < 0 ? (sw - w) / 2 : c.x) << c.name;
        EXPECT_EQ(y, c.y < 0 ? (sh - h) / 2 : c.y) << c.name;
    }
}

TEST_F(Dialogs, StdDialogInsideAWaitingOneIsRefused)
{
    int inner = 0;
    int answer = run_modal(100,
                           [&](Form *f) {
                               // Called from within the outer dialog's loop. The refusal has to
                               // come back at once, and the outer dialog must still take its click
                               // afterwards.
                               inner = PN_StdDialog(0, "Again", "", 0, 0, 1, 0);
                               click_gadget(f, 101);
                           },
                           [] { return PN_StdDialog(0, "Outer", "", 0, 0, 1, 0); });
    EXPECT_EQ(inner, -1);
    EXPECT_EQ(answer, 0);
}

// ---- The prompt dialog ------------------------------------------------------------------

// Types into the prompt's field as a user does: a click on the field (which
// takes the focus), End, a Backspace for every character it holds, then
// the characters; all posted to the field's own window.
void type_answer(Form *f, const char *text)
{
    Gadget *g = fk_find_gadget(f, 15);
    ASSERT_TRUE(g && g->window && IsWindow(g->window)) << "the field has its window";
    click_gadget(f, 15);
    key(g->window, VK_END);
    int held = 0;
    // What was posted above is not handled until the step returns, so this is the length of the
    // text the dialog was opened with.
    PNfld_get_text_length(f, 15, 0, 0, &held);
    // Counts from 1 because the length includes the terminator: for "Jones" it is 6 and five
    // Backspaces are posted. Character code 8 is Backspace, posted as WM_CHAR so that no key
    // translation is needed.
    for (int i = 1; i < held; i++)
        PostMessageA(g->window, WM_CHAR, 8, 1);
    chars(g->window, text);
}

// Enter pressed where the focus is once typing is done: in the field.
void enter_in_field(Form *f)
{
    key(fk_find_gadget(f, 15)->window, VK_RETURN);
}

TEST_F(Dialogs, PromptDialogAnswers)
{
    struct Case {
        const char *name;
        // Null and "" differ: with null the field is not touched, while "" still erases what it
        // holds.
        const char *typed;                   // NULL: nothing typed
        std::function<void(Form *)> answer;
        int default_is_cancel;
        int result;
        const char *buffer;
    } cases[] = {
        {"typed and OK", "Smith", [](Form *f) { click_gadget(f, 1); }, 0, 0, "Smith"},
        {"typed and Cancel", "Smith", [](Form *f) { click_gadget(f, 4); }, 0, 1, "Jones"},
        {"typed and OK when Cancel is the default", "Smith", [](Form *f) { click_gadget(f, 1); }, 1, 0, "Smith"},
        {"Enter in the field means OK", "Brown", enter_in_field, 0, 0, "Brown"},
        {"Enter in the field means Cancel when asked", "Brown", enter_in_field, 1, 1, "Jones"},
        {"Enter on the form means OK", "Brown", [](Form *f) { key(f->window, VK_RETURN); }, 0, 0, "Brown"},
        {"Escape in the field cancels", "Brown", [](Form *f) { key(fk_find_gadget(f, 15)->window, VK_ESCAPE); },
         0, 1, "Jones"},
        {"closed cancels", "Brown", [](Form *f) { PostMessageA(f->window, WM_CLOSE, 0, 0); }, 0, 1, "Jones"},
        {"everything erased and OK", "", [](Form *f) { click_gadget(f, 1); }, 0, 0, ""},
        {"OK without typing keeps the text", nullptr, [](Form *f) { click_gadget(f, 1); }, 0, 0, "Jones"},
    };
    for (const Case &c : cases) {
        recorder.clear();
        // Both the text offered and the marker for a cancel: "Jones" has to be still there when
        // the dialog returns 1.
        char buffer[32] = "Jones";
        int result = run_modal(999,
                               [&](Form *f) {
                                   if (c.typed)
                                       type_answer(f, c.typed);
                                   // Posted after the typing, and messages are handled in the
                                   // order they were posted, so the answer comes once the whole
                                   // text is in the field.
                                   c.answer(f);
                               },
                               [&] { return PN_PromptDialog("Name:", "Who", 50, 50, buffer, 20, c.default_is_cancel); });
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_STREQ(buffer, c.buffer) << c.name;
        EXPECT_EQ(fk_lib.displayed_count, 0) << c.name;
    }
}

TEST_F(Dialogs, PromptDialogTakesTypingAtOnce)
{
    // No click first: the keys go where the focus is when the dialog opens.
    char buffer[32] = "";
    HWND focus = nullptr, field = nullptr;
    int result = run_modal(999,
                           [&](Form *f) {
                               // Whatever window has the focus gets the keys, as with a real
                               // keyboard. The check that this is the field comes after the loop.
                               focus = GetFocus();
                               field = gadget(f, 15)->window;
                               chars(focus, "Grace");
                               key(focus, VK_RETURN);
                           },
                           [&] { return PN_PromptDialog("Name:", "Who", 50, 50, buffer, 20, 0); });
    EXPECT_EQ(focus, field) << "the field has the focus";
    EXPECT_EQ(result, 0);
    EXPECT_STREQ(buffer, "Grace");
}

TEST_F(Dialogs, PromptDialogNeverWritesPastTheAnswerItMayHold)
{
    // Forty characters, more than any case can hold, ending in 9. With room for five, the field
    // keeps 0123 and each further key replaces the fifth, so "01239" is left. Without the field's
    // limit, the copy cuts the text to its first five, "01234".
    const std::string typed = "0123456789012345678901234567890123456789";
    struct Case {
        const char *name;
        const char *given;
        int visible;
        bool field_limit;   // false: the field itself would take any length
        std::string answer;
    } cases[] = {
        // The field keeps its last place for the last key typed.
        {"as long as the visible characters", "abc", 5, true, typed.substr(0, 4) + "9"},
        {"as long as the text given", "abcdefgh", 3, true, typed.substr(0, 7) + "9"},
        {"one character", "", 1, true, "9"},
        {"the copy stops at the buffer", "abc", 5, false, typed.substr(0, 5)},
        {"the copy stops at the given text", "abcdefgh", 3, false, typed.substr(0, 8)},
    };
    for (const Case &c : cases) {
        char buffer[64];
        // Fills the buffer with a marker, so that a byte written beyond the permitted room can be
        // found afterwards.
        memset(buffer, 'X', sizeof buffer);
        strcpy(buffer, c.given);
        std::string shown;
        int result = run_modal(999,
                               [&](Form *f) {
                                   if (!c.field_limit)
                                       fld(gadget(f, 15))->max_chars = 0;
                                   type_answer(f, typed.c_str());
                                   click_gadget(f, 1);
                               },
                               [&] { return PN_PromptDialog("Code:", "", 10, 10, buffer, c.visible, 0); });
        EXPECT_EQ(result, 0) << c.name;
        EXPECT_EQ(std::string(buffer), c.answer) << c.name;
        // The answer may be as long as the longer of the text given and the visible width, plus a
        // terminator. For "abc" and 5 that is 6 bytes, so bytes 6 to 63 must still hold the
        // marker.
        size_t room = std::max(strlen(c.given), (size_t)c.visible) + 1;
        for (size_t i = room; i < sizeof buffer; i++)
            ASSERT_EQ(buffer[i], 'X') << c.name << ": byte " << i << " written";
    }
}

TEST_F(Dialogs, PromptDialogLayout)
{
    int width = 0, height = 0, fx = 0, fy = 0, ok_x = 0, ok_y = 0, cancel_x = 0, attr = 0, def = 0, ink = 0;
    std::string prompt;
    run_modal(999,
              [&](Form *f) {
                  PNf_get_size(f, &width, &height);
                  PNf_get_attr(f, &attr);
                  PNg_get_location(f, 15, &fx, &fy);
                  PNg_get_location(f, 1, &ok_x, &ok_y);
                  PNg_get_location(f, 4, &cancel_x, &ok_y);
                  def = f->default_button ? f->default_button->label : 0;
                  prompt = text_of(f, 16);
                  EXPECT_EQ(text_of(f, 1), "OK");
                  EXPECT_EQ(text_of(f, 4), "Cancel");
                  // The answer given shows in the field, in black.
                  Capture field = capture_client(gadget(f, 15)->window);
                  RECT all = {0, 0, field.width, field.height};
                  // Counts black pixels to show that the answer was drawn, without depending on
                  // the exact shapes of the letters.
                  ink = field.count(all, RGB(0, 0, 0));
                  keep_picture(f, "prompt");
                  click_gadget(f, 4);
              },
              [] {
                  char buffer[64] = "report.txt";
                  return PN_PromptDialog("File name:", "Save as", 60, 60, buffer, 30, 1);
              });
    EXPECT_EQ(prompt, "File name:");
    EXPECT_GT(ink, 20) << "report.txt is drawn";
    EXPECT_EQ(attr & 0x98, 0x98);
    EXPECT_EQ(def, 4) << "default-is-Cancel";
    EXPECT_EQ(fx, 15);
    // Two buttons of 70 and three equal gaps share the width. In a form 320 wide the gap is 60: OK
    // begins at 60, Cancel at 190, and 60 are left at the right.
    int g = (width - 140) / 3;
    EXPECT_EQ(ok_x, g);
    EXPECT_EQ(cancel_x, 2 * g + 70);
    EXPECT_EQ(ok_y, height - 38);
}

} // namespace
