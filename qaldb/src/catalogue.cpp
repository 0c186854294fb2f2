// Message catalogue: lookup of the texts compiled from catalogue/*.msg and
// the start-up state that clients drive with QALXcom_init_ums_msg.
#include "qal_catalogue.h"
#include "qal_internal.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

namespace qaldb {
namespace {

// The catalogue in number order, built once.
const std::vector<const CatalogueEntry *> &sorted_catalogue()
{
    static const std::vector<const CatalogueEntry *> sorted = [] {
        std::vector<const CatalogueEntry *> v;
        for (unsigned i = 0; i < k_catalogue_size; ++i)
            v.push_back(&k_catalogue[i]);
        std::stable_sort(v.begin(), v.end(),
                         [](const CatalogueEntry *a, const CatalogueEntry *b) { return a->number < b->number; });
        return v;
    }();
    return sorted;
}

const CatalogueEntry *find_entry(unsigned number)
{
    const auto &v = sorted_catalogue();
    auto it = std::lower_bound(v.begin(), v.end(), number,
                               [](const CatalogueEntry *e, unsigned n) { return e->number < n; });
    return it != v.end() && (*it)->number == number ? *it : nullptr;
}

// Parts of the catalogue a client has started: 0 the interface's messages,
// 1 the utility's, 2 the third group's.
std::atomic<int> g_started[3];

int part_of(unsigned number)
{
    unsigned facility = (number >> 16) & 0x7ffu;
    if (facility == 462)
        return 1;
    if (facility == 461)
        return 2;
    return 0;
}

// Texts made for one call live in a small ring so that a few of them can be
// used together (printf of two messages) before they are reused.
char *scratch()
{
    thread_local char ring[8][160];
    thread_local unsigned next = 0;
    return ring[next++ % 8];
}

} // namespace

const char *catalogue_text(unsigned number)
{
    const CatalogueEntry *e = find_entry(number);
    return e ? e->text : nullptr;
}

const char *catalogue_name(unsigned number)
{
    const CatalogueEntry *e = find_entry(number);
    return e ? e->name : nullptr;
}

} // namespace qaldb

using namespace qaldb;

extern "C" {

// Starts one part of the catalogue (which: 0 interface, 1 utility, 2 third
// group). The texts are compiled in, so the directory is only checked for
// being given. Returns 0, or QALX_E_BAD_ARGUMENT.
int QALXAPI QALXcom_init_ums_msg(int which, const char *directory, int development, int reserved)
{
    (void)development;
    (void)reserved;
    return entry_guard([&] {
        if (which < 0 || which > 2)
            fail(QALX_E_BAD_ARGUMENT, "catalogue part " + std::to_string(which));
        if (directory == nullptr)
            fail(QALX_E_BAD_ARGUMENT, "no catalogue directory");
        g_started[which] = 1;
        set_sqlcode_only(0);
    });
}

// Text of a message number. Before its part of the catalogue was started
// the text begins with "Message file not initialized".
const char *QALXAPI QALXcom_umsg(unsigned int number)
{
    if (!g_started[part_of(number)]) {
        char *t = scratch();
        std::snprintf(t, 160, "Message file not initialized (message 0x%08x)", number);
        return t;
    }
    if (const char *text = catalogue_text(number))
        return text;
    char *t = scratch();
    std::snprintf(t, 160, "Message 0x%08x is not in the message file.", number);
    return t;
}

// Symbolic name of an error code; codes without a name give
// "UNKNOWN_ERROR_CODE". Never null.
const char *QALXAPI QALXcom_error_code(unsigned int code)
{
    const char *name = catalogue_name(code);
    return name ? name : "UNKNOWN_ERROR_CODE";
}

// Catalogue text of a code into a buffer; returns the buffer, or null for a
// bad buffer.
char *QALXAPI QALXint_error_msg(unsigned int code, char *buffer, int size)
{
    if (buffer == nullptr || size <= 0)
        return nullptr;
    const char *text = catalogue_text(code);
    std::string s = text ? code_message(static_cast<int>(code), std::string()) : "Unknown error code";
    copy_text(buffer, static_cast<std::size_t>(size), s);
    return buffer;
}

} // extern "C"
