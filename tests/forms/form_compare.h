// form_compare.h - compares two forms field by field, as far as a form
// file of the given version (6 or 8) holds them, and lists every
// difference by its path ("gadget 9 / list 300: x_high 120 != 121").
#ifndef FORM_COMPARE_H
#define FORM_COMPARE_H

#include <string>
#include <vector>

#include "fk_core.h"

// a is the form that was saved, b the one read back from the file of
// version; b_name is the name b was read under (older files take their
// title from it).
std::vector<std::string> compare_forms(const Form *a, const Form *b, int version, const char *b_name);

// The differences joined one a line, for a failure message.
std::string join_lines(const std::vector<std::string> &lines);

#endif
