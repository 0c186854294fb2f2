// Line layout of the error box and of the help listing.
#include "uco_pure.h"

#include <cstdio>
#include <cstring>

void QALuco_box_wrap(const char *text, UcoLineSink sink, void *context)
{
    char line[UCO_BOX_TEXT + 1];
    std::size_t used = 0;
    bool emitted = false;
    bool wrapped = false; // the open line was begun by wrapping: no leading blanks

    auto close_line = [&]() {
        line[used] = '\0';
        sink(context, line, used);
        used = 0;
        emitted = true;
    };

    const char *p = text;
    while (*p != '\0') {
        if (*p == '\n') {
            close_line();
            wrapped = false;
            p++;
            continue;
        }
        // A word is one blank (a tab counts as one) or a run of other
        // characters.
        const char *word = p;
        std::size_t length;
        bool blank = *p == ' ' || *p == '\t';
        if (blank) {
            length = 1;
        } else {
            length = 0;
            while (word[length] != '\0' && word[length] != ' ' && word[length] != '\t' && word[length] != '\n')
                length++;
        }

        if (blank && used == 0 && wrapped) {
            p++;
            continue;
        }
        if (used + length <= UCO_BOX_TEXT) {
            if (blank)
                line[used++] = ' ';
            else {
                std::memcpy(line + used, word, length);
                used += length;
            }
            p += length;
            continue;
        }
        if (used > 0) {
            close_line();
            wrapped = true;
            continue; // the word is tried again on the new line
        }
        // A word wider than a whole line is cut.
        std::memcpy(line, word, UCO_BOX_TEXT);
        used = UCO_BOX_TEXT;
        p += UCO_BOX_TEXT;
        close_line();
        wrapped = true;
    }
    if (used > 0 || !emitted)
        close_line();
}

void QALuco_help_wrap(int width, const char *command, const char *text, UcoLineSink sink, void *context)
{
    char line[UCO_HELP_LINE * 4 + 64];
    int room = UCO_HELP_LINE - width;
    const char *rest = text ? text : "";
    bool first = true;

    auto emit = [&](const char *piece, int length) {
        int n = std::snprintf(line, sizeof line, "%-*s%.*s", width, first ? command : "", length, piece);
        if (n < 0)
            return;
        if ((std::size_t)n >= sizeof line)
            n = (int)sizeof line - 1;
        sink(context, line, (std::size_t)n);
        if (first) {
            first = false;
            width += 4;
            room -= 4;
        }
    };

    if (room < 1)
        room = 1;
    while ((int)std::strlen(rest) > room) {
        int cut = -1;
        for (int i = room; i >= 0; i--) {
            if (rest[i] == ' ') {
                cut = i;
                break;
            }
        }
        if (cut >= 0) {
            emit(rest, cut);
            rest += cut + 1;
        } else {
            // No blank within the room: the word is cut at the room's end.
            int length = room;
            emit(rest, length);
            rest += length;
        }
        if (room < 1)
            room = 1;
    }
    emit(rest, (int)std::strlen(rest));
}
