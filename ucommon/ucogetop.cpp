// The utility's own option scanner: the C runtime of the target has none.
#include "uco_pure.h"

#include <cstring>

int QALuco_getopt(UcoGetopt *state, int argc, char *const *argv, const char *options)
{
    state->argument = nullptr;
    if (state->position == 0) {
        if (state->index >= argc)
            return -1;
        const char *word = argv[state->index];
        if (word[0] != '-' || word[1] == '\0')
            return -1;
        // "--" is no end-of-options mark here: '-' is just an unknown letter.
        state->position = 1;
    }

    const char *word = argv[state->index];
    int letter = (unsigned char)word[state->position++];
    const char *letter_entry = (letter != ':') ? std::strchr(options, letter) : nullptr;
    bool word_done = word[state->position] == '\0';

    if (letter_entry == nullptr || letter == '?') {
        if (word_done) {
            state->index++;
            state->position = 0;
        }
        return '?';
    }
    if (letter_entry[1] != ':') {
        if (word_done) {
            state->index++;
            state->position = 0;
        }
        return letter;
    }

    // An option with an argument: the rest of this word, or the next word
    // unless that is missing or is itself an option.
    if (!word_done) {
        state->argument = word + state->position;
        state->index++;
        state->position = 0;
        return letter;
    }
    state->index++;
    state->position = 0;
    if (state->index >= argc || argv[state->index][0] == '-')
        return '?';
    state->argument = argv[state->index++];
    return letter;
}
