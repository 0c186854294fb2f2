// The locate commands' answers, shared by locate client (btcloccl.cpp) and
// locate schema file (btclocfl.cpp), and the listings of the two locations.
//
// Prompts and explanations appear only when the program is interactive and
// reads standard input; answers are lines of the current input either way,
// so a script gives them on the lines after the command. A wrong answer
// prints why and ends the command with the interface unchanged.
#ifndef BTCLOC_H
#define BTCLOC_H

#include "qaldb6.h"

// 1 when prompts are shown: interactive, reading standard input.
int QALbtc_loc_prompting();
// Prints a catalogue text when prompts are shown.
void QALbtc_loc_say(unsigned message);
// Lists the protocols (the explanation messages, ending at 0) and reads
// the one-letter answer. Returns the letter in upper case, or 0 after
// printing the invalid-protocol message.
char QALbtc_loc_protocol(const unsigned *explanations, const char *letters_text, const char *allowed);
// Prompts for and reads an answer of at most size-1 characters. An empty
// answer with empty_message not 0 prints it and gives 0; else 1.
int QALbtc_loc_answer(unsigned prompt, char *answer, int size, unsigned empty_message);
// Reads a password (at most 31 characters) into a buffer of
// QALUCO_PASSWORD_SIZE: hidden with the prompt when prompts are shown,
// else a plain line of the current input.
void QALbtc_loc_password(unsigned prompt, char *password);

// The listings of show client location and show schema file location, of
// a record as the interface gave it (the password is never shown).
void QALbtc_print_client_location(const QALXclient_location *location);
void QALbtc_print_schfile_location(const QALXschema_file_location *location);

#endif
