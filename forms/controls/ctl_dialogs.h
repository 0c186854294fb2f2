/*
 * ctl_dialogs.h - the ready-made modal dialogs (message box, standard
 * dialog) and the pieces of them that tests reach: line breaking, the
 * widening of justified lines and the standard dialog's wrapping.
 */
#ifndef CTL_DIALOGS_H
#define CTL_DIALOGS_H

#include "fk_core.h"

/* Growable text: length bytes in use, a terminator always after them. */
struct DlgText {
    char *text;
    size_t length;
    size_t capacity;
};
/* Appends n bytes of bytes; PN_NO_MEMORY leaves t as it was. */
int dlg_append(DlgText *t, const char *bytes, size_t n);
void dlg_text_free(DlgText *t);

/* Owned lines of a message. */
struct DlgLines {
    char **lines;
    int count;
    int capacity;
};
void dlg_lines_free(DlgLines *lines);

/* Breaks message into lines of at most line_length characters (newlines,
   then the last space or hyphen; each line trimmed).  PN_NO_MEMORY. */
int mb_break_lines(const char *message, int line_length, DlgLines *out);
/* Widens every line but the last narrower than widest by spaces added to
   the gaps between words, while the estimate (measured width plus
   space_width per space added) stays below widest.  width(line, arg) measures. */
typedef int (*DlgMeasure)(const char *text, void *arg);
int mb_widen(DlgLines *lines, int widest, int space_width, DlgMeasure width, void *arg);

/* The standard dialog's wrapping of message into out: tabs to the next
   multiple of 8 columns, a space turned into a newline past 712 pixels,
   else a newline before the character past limit.  char_width(c, arg). */
typedef int (*DlgCharWidth)(char c, void *arg);
int sd_wrap(const char *message, int limit, DlgCharWidth char_width, void *arg, DlgText *out);

/* Caption of string table entry id (the library's resources). */
void dlg_caption(int id, char *out, int size);

/* Runs the private loop until *result is no longer -1, the form has gone
   or the thread is told to quit (the quit is posted again).  With
   through_forms each message goes through PN_process_event. */
void dlg_modal_loop(Form *form, volatile int *result, int through_forms);

/* PN_exit: the standard dialog and its buffer, the prompt dialog's
   measuring window. */
void dlg_release(void);
void pd_release(void);

/* Tests: the standard dialog form while the library keeps it (NULL: none). */
Form *sd_dialog_form(void);

#endif
