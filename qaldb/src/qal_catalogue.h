// The message catalogue: message files read at run time, one per part, and
// the interface's own file built in.
#ifndef QAL_CATALOGUE_H
#define QAL_CATALOGUE_H

#include <string>

namespace qaldb {

// Code of a language name (QAL_LANGUAGE, QALXinitialize): the name by its
// part before '.', '_' or '@', any case ("French.1252", "german_DE"); 0
// (English) for no name, -1 for a name that is no language of the
// interface.
int language_code(const char *name);
// Name of a language code, "english" for an unknown one.
const char *language_name(int code);

// Directory name of a language's message files: the name of its code;
// American, an unknown name and no name at all are "english".
std::string language_directory(const char *language);

// <install>/msg/<language directory>: where the install layout keeps the
// message files of a language.
std::string message_directory(const std::string &install, const char *language);

// Bytes of interface.msg, made by cmake/gen_catalogue.cmake (NUL after the
// last byte, not counted in the size).
extern const char k_builtin_messages_origin[];
extern const unsigned char k_builtin_messages[];
extern const unsigned k_builtin_messages_size;
// The same of utility.msg and network.msg.
extern const char k_builtin_utility_messages_origin[];
extern const unsigned char k_builtin_utility_messages[];
extern const unsigned k_builtin_utility_messages_size;
extern const char k_builtin_network_messages_origin[];
extern const unsigned char k_builtin_network_messages[];
extern const unsigned k_builtin_network_messages_size;

// Text of a message as its file gives it (the interface's texts with their
// %s for the detail), or null for an unknown number: from the started part
// when it has the number, else from the built-in interface texts. Works
// whether or not a client has started the catalogue; the text stays valid
// for the life of the process.
const char *catalogue_text(unsigned number);
const char *catalogue_name(unsigned number);

} // namespace qaldb

#endif
