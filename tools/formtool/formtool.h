// formtool.h - the parts of formtool: the key table that the description
// is written and read by, describe, build, shot, and the status names.
#ifndef FORMTOOL_H
#define FORMTOOL_H

#include <string>

#include "fk_core.h"

// ---- The key table -----------------------------------------------------
// One row per value of a description line "key value": its storage in the
// record, found through field().
// FT_COLOUR: a colour code kept in 32 bits but stored in a form file as one
// signed byte, so build takes only what a file can hold.
enum FtKind { FT_I8, FT_U8, FT_I16, FT_U16, FT_I32, FT_COLOUR, FT_HEX, FT_F64, FT_STR, FT_OPT_STR, FT_FACE };

struct FtKey {
    const char *name;
    FtKind kind;
    void *(*field)(void *record);
};

// The rows of one record kind, ended by a row with no name.
extern const FtKey ft_form_keys[];
extern const FtKey ft_stamp_keys[];
extern const FtKey ft_font_keys[];        // on the gadget's LOGFONTA
// The common gadget rows (every type but groups) and the type's own.
extern const FtKey ft_gadget_keys[];
const FtKey *ft_type_keys(int type);

// Type code of a type name, -1 when none; name of a type code.
int ft_type_code(const std::string &name);
const char *ft_type_name(int type);

// The value of row k in record as description text, and the reverse:
// false (with *error) when text is no value of the row's kind.
std::string ft_format(const FtKey &k, void *record);
bool ft_parse_into(const FtKey &k, void *record, const std::string &text, std::string *error);
const FtKey *ft_find_key(const FtKey *rows, const std::string &name);

// Quoted string with C escapes; and its reading (false when malformed).
std::string ft_quote(const char *s);
bool ft_unquote(const std::string &token, std::string *out);
// Bytes as hex and back.
std::string ft_hex(const void *bytes, size_t n);
bool ft_unhex(const std::string &text, std::string *out);

// ---- Describe and build ------------------------------------------------
// The description of form (with the block of values each save writes anew
// when stamp is set).
std::string ft_describe(Form *form, bool stamp);

struct FtError {
    int line = 0;
    std::string message;
};
// Builds a registered form from description text through PNf_new with no
// file and PNg_new.  PN_SUCCESS, or PN_INVALID_VALUE with *error (its
// line) for a malformed description, or the library's failure status.
int ft_build(const std::string &text, Form **form, FtError *error);

// ---- Shot ---------------------------------------------------------------
struct Capture;
// The most messages that shot hands to the library while the form paints.
const int FT_SHOT_MESSAGES = 10000;
// Displays form, lets it paint and captures its client area into *picture;
// false with the reason in *error (the form may still be displayed then).
bool ft_shot(Form *form, Capture *picture, std::string *error);

// PN_NOT_A_FORM_FILE and so on; "status N" for an unknown code.
std::string ft_status_name(int status);

#endif
