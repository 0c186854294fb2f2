// Line editing of the statements typed at the terminal. Natively, when the
// build found libedit and the program runs interactively with standard input
// and output on a terminal, the statement reader takes its lines from the
// editor (cursor movement, history recall and search, a history file kept
// between runs); everywhere else these routines are plain stdio.
#ifndef UCOEDIT_H
#define UCOEDIT_H

#include <cstdio>

// fgets for the statement reader: the same pieces fgets would give (at most
// size-1 characters, the newline kept, the rest of a longer line in the next
// call), taken from the editor when the stream is an edited terminal.
char *QALuco_edit_fgets(char *buffer, int size, FILE *stream);

// The command loop has just shown this prompt: the editor redraws it as its
// own, so that it knows where the cursor stands.
void QALuco_edit_prompt_shown(const char *prompt);
// Something was written to standard output after the prompt, so the cursor
// is no longer just behind it.
void QALuco_edit_output_written();

#endif
