// Statement text clean-up, the SQL keyword test and command extraction.
#include "uco_pure.h"

#include <cstring>

namespace {

bool is_blank_char(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// White space, as is_blank_char and the interface's QALXcom_isspace see it.
constexpr char blanks[] = " \t\n\v\f\r";

// What the one-pass clean-up needs to know of a character, outside a
// single-quoted string ([0]) and inside one ([1]), where only its end and
// the end of the text count.
enum CharKind : unsigned char { K_TEXT, K_END, K_BLANK, K_QUOTE, K_DOUBLE_QUOTE, K_DASH };

struct CharKinds {
    CharKind kind[2][256];
};
constexpr CharKinds make_char_kinds()
{
    CharKinds t = {};
    for (const char *b = blanks; *b != '\0'; b++)
        t.kind[0][(unsigned char)*b] = K_BLANK;
    t.kind[0][(unsigned char)'"'] = K_DOUBLE_QUOTE;
    t.kind[0][(unsigned char)'-'] = K_DASH;
    for (int quoted = 0; quoted < 2; quoted++) {
        t.kind[quoted][0] = K_END;
        t.kind[quoted][(unsigned char)'\''] = K_QUOTE;
    }
    return t;
}
constexpr CharKinds char_kinds = make_char_kinds();

// Start words of statements that may run over several lines, grouped by
// their first letter. A row with sql 0 is an exclusion: a one-line command
// that a start word after it would otherwise claim.
struct StartWord {
    const char *word;
    int sql;
};
constexpr StartWord start_words[] = {
    {"add", 1},         {"alter", 1},
    {"closecursor", 0}, {"close", 1},     {"commit", 1},   {"create", 1},
    {"default", 1},     {"define", 1},    {"delete", 1},   {"drop", 1},   {"declare", 1},
    {"execute", 0},     {"execimm", 0},   {"exec", 1},
    {"grant", 1},
    {"insert", 1},
    {"lock", 1},
    {"open", 1},
    {"revoke", 1},      {"rollback", 1},  {"redeclare", 1},
    {"select", 1},      {"setpasswords", 0}, {"set", 1},
    {"update", 1},      {"undeclare", 1},
};

// The keyword test compares no more of the text than its longest word.
constexpr int longest_start_word()
{
    int longest = 0;
    for (const StartWord &row : start_words) {
        int n = 0;
        while (row.word[n] != '\0')
            n++;
        if (n > longest)
            longest = n;
    }
    return longest;
}

// The rows of each first letter, [first[c], first[c + 1]) for c = letter -
// 'a' (the words are grouped by it): a statement looks at its own group only.
constexpr int start_word_letters = 26;
struct StartGroups {
    int first[start_word_letters + 1];
};
constexpr StartGroups make_start_groups()
{
    StartGroups g = {};
    constexpr int rows = (int)(sizeof start_words / sizeof start_words[0]);
    int row = 0;
    for (int letter = 0; letter <= start_word_letters; letter++) {
        while (row < rows && start_words[row].word[0] - 'a' < letter)
            row++;
        g.first[letter] = row;
    }
    return g;
}
constexpr StartGroups start_groups = make_start_groups();

// The interface's ASCII rules (QALXcom_isspace, _isupper, _tolower) as one
// table: the key byte of a character, or 0 for white space (and the end).
struct KeyBytes {
    unsigned char key[256];
};
constexpr KeyBytes make_key_bytes()
{
    KeyBytes t = {};
    for (int c = 0; c < 256; c++)
        t.key[c] = (unsigned char)QALuco_ascii_lower((unsigned char)c);
    for (const char *b = blanks; *b != '\0'; b++)
        t.key[(unsigned char)*b] = 0;
    return t;
}
constexpr KeyBytes key_bytes = make_key_bytes();

} // namespace

char *QALuco_eat_comment(char *text)
{
    char *p = text;
    for (;;) {
        if (*p == '\0' || *p == '\'' || *p == '"')
            return nullptr;
        if (p[0] == '-' && p[1] == '-') {
            char *newline = std::strchr(p, '\n');
            if (newline == nullptr)
                return p;
            std::memmove(p, newline + 1, std::strlen(newline + 1) + 1);
            continue;
        }
        p++;
    }
}

char *QALuco_clean_piece(char *text, std::size_t start, UcoCleanState *state, int input_ended, int *comment_open)
{
    char *to = text + start;
    const char *from = to;
    bool quoted = state->quoted != 0;
    bool comments = state->quote_seen == 0; // comments are still removed
    const CharKind *kind = char_kinds.kind[quoted];
    *comment_open = 0;
    auto finish = [&] {
        *to = '\0';
        state->quoted = quoted;
        state->quote_seen = !comments;
        return to;
    };
    for (;;) {
        // Most characters stay as they are, and where nothing has been
        // taken out yet they need not even be copied.
        if (to == from) {
            while (kind[(unsigned char)*from] == K_TEXT)
                from++;
            to += from - to;
        } else {
            while (kind[(unsigned char)*from] == K_TEXT)
                *to++ = *from++;
        }
        char c = *from;
        switch (kind[(unsigned char)c]) {
        case K_TEXT:
            break;
        case K_END:
            return finish();
        case K_BLANK:
            // Outside a string a run of white space becomes one blank, and
            // none at the start. The last blank kept outside a string always
            // stands for such a run (a comment in between continues it).
            from++;
            if (to != text && to[-1] != ' ')
                *to++ = ' ';
            continue;
        case K_QUOTE:
            // A doubled quote inside a string flips the state twice, so the
            // string stays open, as it should.
            quoted = !quoted;
            kind = char_kinds.kind[quoted];
            comments = false;
            break;
        case K_DOUBLE_QUOTE:
            comments = false;
            break;
        case K_DASH:
            if (comments && from[1] == '-') {
                const char *newline = std::strchr(from + 2, '\n');
                if (newline != nullptr) {
                    from = newline + 1;
                    continue;
                }
                // A comment without its newline: the end of input ends it,
                // or else it stays, as text, until its line is whole.
                if (input_ended)
                    return finish();
                *comment_open = 1;
                comments = false;
            }
            break;
        }
        *to++ = c;
        from++;
    }
}

void QALuco_clean_state_of(const char *text, UcoCleanState *state)
{
    state->quoted = 0;
    state->quote_seen = 0;
    for (const char *p = text; *p != '\0'; p++) {
        if (*p == '\'')
            state->quoted = !state->quoted;
        if (*p == '\'' || *p == '"')
            state->quote_seen = 1;
    }
}

char *QALuco_eat_white(char *text)
{
    const char *from = text;
    char *to = text;
    bool quoted = false;

    while (*from != '\0' && is_blank_char(*from))
        from++;
    while (*from != '\0') {
        char c = *from;
        if (c == '\'') {
            // A doubled quote inside a string flips the state twice, so the
            // string stays open, as it should.
            quoted = !quoted;
            *to++ = *from++;
        } else if (quoted || !is_blank_char(c)) {
            *to++ = *from++;
        } else {
            while (*from != '\0' && is_blank_char(*from))
                from++;
            *to++ = ' ';
        }
    }
    *to = '\0';
    return to;
}

namespace {

void scan_keep(UcoStmtScan *scan, char c)
{
    scan->last[0] = scan->last[1];
    scan->last[1] = c;
    if (scan->length < 2)
        scan->length++;
}

void scan_char(UcoStmtScan *scan, char c)
{
    if (scan->in_comment) {
        // The comment goes with its newline.
        if (c == '\n')
            scan->in_comment = 0;
        return;
    }
    if (scan->dash) {
        scan->dash = 0;
        if (c == '-') {
            scan->in_comment = 1;
            return;
        }
        scan_keep(scan, '-');
    }
    if (!scan->quote_seen && c == '-') {
        scan->dash = 1;
        return;
    }
    if (c == '\'' || c == '"')
        scan->quote_seen = 1;
    if (c == '\'') {
        scan->quoted = !scan->quoted;
        scan_keep(scan, c);
    } else if (scan->quoted || !is_blank_char(c)) {
        scan_keep(scan, c);
    } else if (scan->length > 0 && scan->last[1] != ' ') {
        // Outside a string the last character is a blank only when it
        // stands for a run of white space, which this character continues.
        scan_keep(scan, ' ');
    }
}

} // namespace

void QALuco_scan_text(UcoStmtScan *scan, const char *text)
{
    for (const char *p = text; *p != '\0'; p++)
        scan_char(scan, *p);
}

int QALuco_scan_ends(const UcoStmtScan *scan)
{
    return scan->length >= 2 && scan->last[0] == ';';
}

namespace {

// The keyword test under the interface's ASCII rules: the start words of
// the text's first letter are compared with the text itself, white space
// skipped, with no key built first (the words are no longer than the key).
int is_sql_start_ascii(const char *text)
{
    const unsigned char *p = reinterpret_cast<const unsigned char *>(text);
    while (*p != '\0' && key_bytes.key[*p] == 0)
        p++;
    int letter = key_bytes.key[*p] - 'a';
    if (letter < 0 || letter >= start_word_letters)
        return 0;
    for (int row = start_groups.first[letter]; row < start_groups.first[letter + 1]; row++) {
        const char *word = start_words[row].word;
        const unsigned char *q = p;
        int i = 0;
        for (; word[i] != '\0'; i++, q++) {
            while (*q != '\0' && key_bytes.key[*q] == 0)
                q++;
            // The end of the text (key 0) differs from every letter.
            if (key_bytes.key[*q] != (unsigned char)word[i])
                break;
        }
        if (word[i] == '\0')
            return start_words[row].sql;
    }
    return 0;
}

} // namespace

int QALuco_is_sql_start(const char *text, const UcoCharClass *cc)
{
    if (cc == nullptr)
        return is_sql_start_ascii(text);
    constexpr int KEY_CHARS = longest_start_word();
    char key[KEY_CHARS + 1];
    int n = 0;
    for (const char *p = text; *p != '\0' && n < KEY_CHARS; p++) {
        int c = (unsigned char)*p;
        if (cc->is_space(c))
            continue;
        if (cc->is_upper(c))
            c = cc->to_lower(c);
        key[n++] = (char)c;
    }
    key[n] = '\0';
    if (n == 0)
        return 0;

    int letter = key[0] - 'a';
    if (letter < 0 || letter >= start_word_letters)
        return 0;
    for (int row = start_groups.first[letter]; row < start_groups.first[letter + 1]; row++) {
        // Every word is shorter than the key buffer, and the key ends with
        // its NUL, which differs from every letter of a word.
        const char *word = start_words[row].word;
        int i = 0;
        while (word[i] != '\0' && word[i] == key[i])
            i++;
        if (word[i] == '\0')
            return start_words[row].sql;
    }
    return 0;
}

int QALuco_next_command(const char *statement, std::size_t *cursor, char *command, std::size_t size)
{
    const char *p = statement + *cursor;
    std::size_t n = 0;

    if (*p == '!') {
        std::size_t length = std::strlen(p);
        if (length > size - 1)
            length = size - 1;
        std::memcpy(command, p, length);
        command[length] = '\0';
        *cursor += std::strlen(p);
        return 1;
    }

    // Only a quote, or a ';' outside a string, changes anything: the text
    // between them is copied a run at a time.
    bool quoted = false;
    while (*p != '\0') {
        std::size_t run = std::strcspn(p, quoted ? "'" : ";'");
        std::size_t kept = run < size - 1 - n ? run : size - 1 - n;
        std::memcpy(command + n, p, kept);
        n += kept;
        p += run;
        if (*p == '\0')
            break;
        if (*p == ';') {
            p++;
            while (*p != '\0' && is_blank_char(*p))
                p++;
            break;
        }
        quoted = !quoted;
        if (n < size - 1)
            command[n++] = *p;
        p++;
    }
    command[n] = '\0';
    if (n == 0) {
        *cursor = 0;
        return 0;
    }
    *cursor = (std::size_t)(p - statement);
    return 1;
}

int QALuco_command_matches(const char *word, const char *command, UcoNcmpIc compare)
{
    int length = (int)std::strlen(word);
    if (compare(word, command, length) != 0)
        return 0;
    // The comparison may stop early at a NUL of the command, so check the
    // command really holds the whole word before looking past it (only as
    // far as the word: a statement is matched against every row).
    if (std::memchr(command, '\0', (std::size_t)length) != nullptr)
        return 0;
    char next = command[length];
    return next == '\0' || next == ' ' || next == ';';
}
