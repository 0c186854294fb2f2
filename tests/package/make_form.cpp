// make_form.cpp - writes the form file that the consumer program loads from
// the package test's folder: a version 8 form with checklists 11, 12 and
// 14, built by the tests' form builder.
#include <cstdio>

#include "form_builder.h"

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_form FILE\n");
        return 2;
    }
    Bytes form = checklists_v8({11, 12, 14});
    std::FILE *f = std::fopen(argv[1], "wb");
    if (!f || std::fwrite(form.b.data(), 1, form.size(), f) != form.size() || std::fclose(f) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
