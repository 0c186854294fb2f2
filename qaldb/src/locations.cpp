// Where the client runs and where the schema file lies.
//
// Protocols, and what this interface does with them:
//   client       'M' this machine: the client is the SQLite engine inside
//                    this library, always there.
//                'T' a PostgreSQL server over the network (host[:port]
//                    [/database]), reached through libpq where the build has
//                    it (pg_engine.cpp); refused where it has not.
//   schema file  'M' a file of this machine (the default file when the
//                    name is empty).
//                'T' a schema file server on another machine, signed on to
//                    with user and password; 'X' the file exchange of
//                    another machine; 'D' a database server that keeps the
//                    schema file. All three are refused: this interface
//                    reads and writes only files of this machine.
// A refused location changes nothing. Passwords are never kept: the stored
// copy of a location has its password wiped, so nothing can list it.
#include "qal_internal.h"
#include "pg_engine.h"

#include <cstring>

namespace qaldb {
namespace {

// The client this library is: version 5.3. A request names a version or
// leaves its parts 0 for any.
const short k_client_major = 5;
const short k_client_minor = 3;

std::string field_text(const char *field, std::size_t size) { return std::string(field, strnlen(field, size)); }

std::string protocol_text(char protocol)
{
    if (protocol >= ' ' && protocol <= '~')
        return std::string("'") + protocol + "'";
    return "code " + std::to_string(static_cast<unsigned char>(protocol));
}

void wipe(char *secret, std::size_t size)
{
    volatile char *p = secret;
    while (size-- > 0)
        *p++ = 0;
}

void check_client_location(const QALXclient_location &l)
{
    std::string netaddr = field_text(l.netaddr, sizeof l.netaddr);
    switch (l.protocol) {
    case 'M':
        break;
    case 'T':
        if (pg_engine_built())
            break;
        fail(QALX_E_NOT_SUPPORTED, "client protocol 'T' (a client on machine " + netaddr +
                                       " over the network): the client of this interface is the SQLite engine "
                                       "inside it, on this machine (protocol 'M')");
    default:
        fail(QALX_E_BAD_ARGUMENT, "client protocol " + protocol_text(l.protocol) + " (M or T)");
    }
    bool major_ok = l.major == 0 || l.major == k_client_major;
    bool minor_ok = l.minor == 0 || l.minor == k_client_minor;
    if (!major_ok || !minor_ok)
        fail(QALX_E_NOT_SUPPORTED, "client version " + std::to_string(l.major) + "." + std::to_string(l.minor) +
                                       ": the client of this interface is version " + std::to_string(k_client_major) +
                                       "." + std::to_string(k_client_minor) + " (0 asks for any)");
}

void check_schema_file_protocol(const QALXschema_file_location &l)
{
    std::string netaddr = field_text(l.netaddr, sizeof l.netaddr);
    const char *what = nullptr;
    switch (l.protocol) {
    case 'M':
        return;
    case 'T':
        what = "a schema file server on machine ";
        break;
    case 'X':
        what = "the file exchange of machine ";
        break;
    case 'D':
        what = "the database server ";
        break;
    default:
        fail(QALX_E_BAD_ARGUMENT, "schema file protocol " + protocol_text(l.protocol) + " (M, T, X or D)");
    }
    fail(QALX_E_NOT_SUPPORTED, std::string("schema file protocol '") + l.protocol + "' (" + what + netaddr +
                                   "): this interface reads schema files of this machine only (protocol 'M')");
}

template <class Record> void free_records(Record *list)
{
    while (list) {
        Record *next = list->next;
        std::free(list);
        list = next;
    }
}

// Reads the schema file now in place through the listing entry, so that a
// file that is not a schema file is refused when it is located rather than
// at every later statement. Returns the entry's result.
int try_schema_file()
{
    int checksum = 0;
    QALXdb_info *databases = nullptr;
    QALXschema_info *schemas = nullptr;
    QALXgrant_info *grants = nullptr;
    int rc = QALXget_schema_file(&checksum, &databases, &schemas, &grants);
    free_records(databases);
    free_records(schemas);
    free_records(grants);
    return rc;
}

} // namespace
} // namespace qaldb

using namespace qaldb;

extern "C" {

// Sets where the client runs. Only this machine ('M') is reachable; a
// remote client ('T') or a client version other than this library's fails
// with QALX_E_NOT_SUPPORTED and leaves the location unchanged. The user
// becomes the user whose grants count.
int QALXAPI QALXlocate_client(const QALXclient_location *location)
{
    return entry_guard([&] {
        if (location == nullptr)
            fail(QALX_E_BAD_ARGUMENT, "no location");
        check_client_location(*location);
        // The server's address, user and password stay with the server
        // seam (the password nowhere else); the listed record has none.
        if (location->protocol == 'T')
            pg_set_client(*location);
        else
            pg_forget_client();
        {
            std::lock_guard<std::mutex> g(state().mx);
            QALXclient_location &c = state().client;
            c = *location;
            wipe(c.password, sizeof c.password);
            c.netaddr[sizeof c.netaddr - 1] = '\0';
            c.user[sizeof c.user - 1] = '\0';
        }
        set_sqlcode_only(0);
    });
}

int QALXAPI QALXget_client_location(QALXclient_location *location)
{
    return entry_guard([&] {
        if (location == nullptr)
            fail(QALX_E_BAD_ARGUMENT, "no location");
        {
            std::lock_guard<std::mutex> g(state().mx);
            *location = state().client;
        }
        if (location->protocol == '\0')
            location->protocol = 'M';
        set_sqlcode_only(0);
    });
}

// Moves to another schema file of this machine; an empty file name goes
// back to the default file. The file must be readable as a schema file (a
// missing one is empty); otherwise the location stays as it was.
int QALXAPI QALXlocate_schema_file(const QALXschema_file_location *location)
{
    return entry_guard([&] {
        if (location == nullptr)
            fail(QALX_E_BAD_ARGUMENT, "no location");
        check_schema_file_protocol(*location);
        State &st = state();
        QALXschema_file_location previous;
        {
            std::lock_guard<std::mutex> g(st.mx);
            previous = st.schema_file;
            st.schema_file = *location;
            st.schema_file.file_name[sizeof st.schema_file.file_name - 1] = '\0';
            st.schema_file.netaddr[sizeof st.schema_file.netaddr - 1] = '\0';
            st.schema_file.user[sizeof st.schema_file.user - 1] = '\0';
            wipe(st.schema_file.password, sizeof st.schema_file.password);
        }
        int rc = try_schema_file();
        if (rc < 0) {
            Error e(rc, field_text(interface_area()->sqlerrmc, sizeof interface_area()->sqlerrmc) +
                            " (the schema file location is unchanged)");
            std::lock_guard<std::mutex> g(st.mx);
            st.schema_file = previous;
            throw e;
        }
        close_all_connections();
        set_sqlcode_only(0);
    });
}

// The schema file location, with the file name in use filled in.
int QALXAPI QALXget_schema_file_location(QALXschema_file_location *location)
{
    return entry_guard([&] {
        if (location == nullptr)
            fail(QALX_E_BAD_ARGUMENT, "no location");
        std::string path = schema_file_path();
        State &st = state();
        {
            std::lock_guard<std::mutex> g(st.mx);
            *location = st.schema_file;
        }
        if (location->protocol == '\0')
            location->protocol = 'M';
        copy_text(location->file_name, sizeof location->file_name, path);
        set_sqlcode_only(0);
    });
}

} // extern "C"
