// The message catalogue compiled from catalogue/*.msg.
#ifndef QAL_CATALOGUE_H
#define QAL_CATALOGUE_H

namespace qaldb {

struct CatalogueEntry {
    unsigned number;
    const char *name; // symbolic name of an error code, or null
    const char *text;
};

extern const CatalogueEntry k_catalogue[];
extern const unsigned k_catalogue_size;

// Text of a message, or null when the catalogue has no such number. Works
// whether or not a client has started the catalogue.
const char *catalogue_text(unsigned number);
const char *catalogue_name(unsigned number);

} // namespace qaldb

#endif
