// The debug flag language and the hidden-entry key loop.
#include "uco_pure.h"

#include <cstring>

// Recognised names are cut out of text in place, while signs, "off" and unknown characters are
// stepped over and stay; the result tells whether text is left. With an empty table "uco" gives 0,
// but "-uco" leaves "-" and gives 1.
int QALuco_apply_flags(char *text, const UcoFlag *table, int count, int *uco_flag)
{
    int setting = 1;
    char *p = text;
    while (*p != '\0') {
        if (*p == '+' || *p == '-') {
            setting = *p == '+';
            p++;
            continue;
        }
        if (std::strncmp(p, "off", 3) == 0) {
            for (int i = 0; i < count; i++)
                *table[i].flag = 0;
            *uco_flag = 0;
            p += 3;
            continue;
        }
        int removed = 0;
        // The first match wins, so a name that begins with another must stand before it in the
        // table.
        for (int i = 0; i < count && removed == 0; i++) {
            if (std::strncmp(p, table[i].name, (std::size_t)table[i].length) == 0) {
                *table[i].flag = setting;
                removed = table[i].length;
            }
        }
        if (removed == 0 && std::strncmp(p, "uco", 3) == 0) {
            *uco_flag = setting;
            removed = 3;
        }
        if (removed != 0) {
            // p stays put, because the tail has moved up to it.
            std::memmove(p, p + removed, std::strlen(p + removed) + 1);
            continue;
        }
        p++;
    }
    return text[0] != '\0';
}

int QALuco_password_keys(int (*next_key)(void *), void *context, char *buffer, int size, int *truncated)
{
    int length = 0;
    *truncated = 0;
    if (size < 1)
        return 0;
    for (;;) {
        int key = next_key(context);
        // Either value gives up the whole entry: the buffer ends up empty and 0 is returned.
        if (key == -1 || key == 26) {
            length = 0;
            break;
        }
        if (key == '\r')
            break;
        if (key == 8 || key == 127) {
            if (length > 0)
                length--;
            continue;
        }
        // One place is kept for the terminator: with size 9, eight keys are stored and a ninth
        // sets truncated.
        if (length + 1 >= size) {
            *truncated = 1;
            // What was typed beyond the room must not be read later as
            // commands; it is part of the secret.
            while (key != '\r' && key != -1 && key != 26)
                key = next_key(context);
            break;
        }
        buffer[length++] = (char)key;
    }
    buffer[length] = '\0';
    return length;
}
