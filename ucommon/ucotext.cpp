// Statement text clean-up, the SQL keyword test and command extraction.
#include "uco_pure.h"

#include <cstring>

namespace {

bool is_blank_char(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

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

int QALuco_is_sql_start(const char *text, const UcoCharClass *cc)
{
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

    for (const StartWord &row : start_words) {
        if (row.word[0] != key[0])
            continue;
        if (std::strncmp(key, row.word, std::strlen(row.word)) == 0)
            return row.sql;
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
