// reader_fixtures.h - the form files the reader tests share (built from
// readable descriptions with form_builder.h), and helpers that read them
// with the library's internal reader.
#ifndef READER_FIXTURES_H
#define READER_FIXTURES_H

#include "form_builder.h"

extern "C" {
#include "formkit2.h"
}
#include "fk_core.h"

// Field section of versions 7/8 (list: optional nested list record body).
struct FieldSection {
    int field_type = 0, mode = 0, max_rows = 0, visible_rows = 1, max_chars = 0, visible_chars = 10;
    std::vector<std::pair<std::string, int>> rows;
    double low = 0, high = 0;
    int justification = 0;  // versions 3 to 6 only
    std::string format;
    int32_t attr_word = 0;
    bool list_flag = false;
    int list_type = -1;
    int32_t list_label = 0;
    std::function<void(Bytes &)> list_body;  // body of the list record
    int list_gadget_version = 4;             // versions 3 to 6
    void write(Bytes &out, int version) const;
};

// A version 7 or 8 form holding one gadget of every type (labels in the
// comments of reader_fixtures.cpp).
Bytes every_type_78(int version);
// One gadget of every type in the record form of versions 3 to 6.
Bytes every_type_36(int version);
// The one of the two above for version 3 to 8.
Bytes every_type(int version);

// Reads bytes as form "sample.pnf"; NULL and *status on failure.
Form *read_form(const Bytes &b, int *status, const char *name = "sample.pnf");

// The temporary folder of this test process (ends in a backslash).
const char *process_temp_dir();

// Writes b to a file in process_temp_dir(), called name or (NULL) a new
// unique name.  Returns its path, or "" when it could not be written.
std::string write_temp_file(const Bytes &b, const char *name = nullptr);

#endif
