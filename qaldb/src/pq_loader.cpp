// The PostgreSQL client library, loaded when a server schema is first
// used. Linked directly, libpq and the libraries it needs (TLS, Kerberos,
// LDAP: some twenty-five) were loaded and started by every client, a run
// on local schemas only included: most of the utility's start-up time.
// Each routine of libpq that the server engine calls is defined here with
// the header's own declaration and passed on; a routine missing from the
// table leaves the library unlinkable (the build links with
// --no-undefined), so it cannot be forgotten.
#include "qal_internal.h"

#include <libpq-fe.h>

#include <dlfcn.h>

#include <atomic>
#include <mutex>
#include <string>

namespace {

// QALX_PQ(result, name, (parameters), (arguments)). Those of every
// statement come first: their passing-on routines then lie side by side.
#define QALX_PQ_ROUTINES \
QALX_PQ(int, PQsendQuery, (PGconn *conn, const char *query), (conn, query)) \
QALX_PQ(int, PQflush, (PGconn *conn), (conn)) \
QALX_PQ(int, PQisBusy, (PGconn *conn), (conn)) \
QALX_PQ(int, PQsocket, (const PGconn *conn), (conn)) \
QALX_PQ(int, PQconsumeInput, (PGconn *conn), (conn)) \
QALX_PQ(PGresult *, PQgetResult, (PGconn *conn), (conn)) \
QALX_PQ(ExecStatusType, PQresultStatus, (const PGresult *res), (res)) \
QALX_PQ(char *, PQcmdTuples, (PGresult *res), (res)) \
QALX_PQ(void, PQclear, (PGresult *res), (res)) \
QALX_PQ(ConnStatusType, PQstatus, (const PGconn *conn), (conn)) \
QALX_PQ(PGTransactionStatusType, PQtransactionStatus, (const PGconn *conn), (conn)) \
QALX_PQ(PGconn *, PQconnectdbParams, (const char *const *keywords, const char *const *values, int expand_dbname), \
        (keywords, values, expand_dbname)) \
QALX_PQ(int, PQntuples, (const PGresult *res), (res)) \
QALX_PQ(char *, PQresultErrorField, (const PGresult *res, int fieldcode), (res, fieldcode)) \
QALX_PQ(Oid, PQftype, (const PGresult *res, int field_num), (res, field_num)) \
QALX_PQ(void, PQfinish, (PGconn *conn), (conn)) \
QALX_PQ(int, PQsendQueryParams, (PGconn *conn, const char *command, int nParams, const Oid *paramTypes, \
        const char *const *paramValues, const int *paramLengths, const int *paramFormats, int resultFormat), \
        (conn, command, nParams, paramTypes, paramValues, paramLengths, paramFormats, resultFormat)) \
QALX_PQ(char *, PQport, (const PGconn *conn), (conn)) \
QALX_PQ(Oid, PQparamtype, (const PGresult *res, int param_num), (res, param_num)) \
QALX_PQ(char *, PQhost, (const PGconn *conn), (conn)) \
QALX_PQ(char *, PQgetvalue, (const PGresult *res, int tup_num, int field_num), (res, tup_num, field_num)) \
QALX_PQ(int, PQgetisnull, (const PGresult *res, int tup_num, int field_num), (res, tup_num, field_num)) \
QALX_PQ(char *, PQerrorMessage, (const PGconn *conn), (conn)) \
QALX_PQ(char *, PQdb, (const PGconn *conn), (conn)) \
QALX_PQ(unsigned char *, PQunescapeBytea, (const unsigned char *strtext, size_t *retbuflen), (strtext, retbuflen)) \
QALX_PQ(PQnoticeProcessor, PQsetNoticeProcessor, (PGconn *conn, PQnoticeProcessor proc, void *arg), (conn, proc, arg)) \
QALX_PQ(int, PQserverVersion, (const PGconn *conn), (conn)) \
QALX_PQ(int, PQsendQueryPrepared, (PGconn *conn, const char *stmtName, int nParams, const char *const *paramValues, \
        const int *paramLengths, const int *paramFormats, int resultFormat), \
        (conn, stmtName, nParams, paramValues, paramLengths, paramFormats, resultFormat)) \
QALX_PQ(int, PQsendPrepare, (PGconn *conn, const char *stmtName, const char *query, int nParams, const Oid *paramTypes), \
        (conn, stmtName, query, nParams, paramTypes)) \
QALX_PQ(int, PQsendDescribePrepared, (PGconn *conn, const char *stmt), (conn, stmt)) \
QALX_PQ(char *, PQresultErrorMessage, (const PGresult *res), (res)) \
QALX_PQ(int, PQpipelineSync, (PGconn *conn), (conn)) \
QALX_PQ(int, PQnparams, (const PGresult *res), (res)) \
QALX_PQ(int, PQnfields, (const PGresult *res), (res)) \
QALX_PQ(int, PQgetlength, (const PGresult *res, int tup_num, int field_num), (res, tup_num, field_num)) \
QALX_PQ(Oid, PQftable, (const PGresult *res, int field_num), (res, field_num)) \
QALX_PQ(void, PQfreemem, (void *ptr), (ptr)) \
QALX_PQ(char *, PQfname, (const PGresult *res, int field_num), (res, field_num)) \
QALX_PQ(int, PQfmod, (const PGresult *res, int field_num), (res, field_num)) \
QALX_PQ(int, PQexitPipelineMode, (PGconn *conn), (conn)) \
QALX_PQ(int, PQenterPipelineMode, (PGconn *conn), (conn)) \
QALX_PQ(char *, PQcmdStatus, (PGresult *res), (res))

struct Routines {
#define QALX_PQ(result, name, parameters, arguments) result(*name) parameters = nullptr;
    QALX_PQ_ROUTINES
#undef QALX_PQ
};

Routines g_pq;
std::once_flag g_pq_once;
// Set once the routines are all there: a call then costs one load, where
// std::call_once sets thread-local state on every call.
std::atomic<bool> g_pq_ready{false};
std::string g_pq_failure; // empty when every routine was found

void load_pq()
{
    void *library = dlopen(QALDB_LIBPQ_NAME, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char *why = dlerror();
        g_pq_failure = why ? why : QALDB_LIBPQ_NAME " not found";
        return;
    }
#define QALX_PQ(result, name, parameters, arguments)                                                     \
    if (g_pq_failure.empty()) {                                                                          \
        g_pq.name = reinterpret_cast<result(*) parameters>(dlsym(library, #name));                       \
        if (g_pq.name == nullptr)                                                                        \
            g_pq_failure = std::string(QALDB_LIBPQ_NAME " has no ") + #name;                             \
    }
    QALX_PQ_ROUTINES
#undef QALX_PQ
}

// Every call reaches here first. A connection is the first call of all; when
// the library cannot be had, it fails as an interface error and no other
// routine is ever reached (they all need a connection or a result). Out of
// line, so that each passing-on routine stays a few bytes long.
[[gnu::noinline]] const Routines &loaded_pq()
{
    std::call_once(g_pq_once, load_pq);
    if (!g_pq_failure.empty())
        qaldb::fail(QALX_E_NOT_SUPPORTED, "the PostgreSQL client library cannot be loaded: " + g_pq_failure);
    g_pq_ready.store(true, std::memory_order_release);
    return g_pq;
}

inline const Routines &pq()
{
    return g_pq_ready.load(std::memory_order_acquire) ? g_pq : loaded_pq();
}

} // namespace

extern "C" {

#define QALX_PQ(result, name, parameters, arguments) \
    result name parameters { return pq().name arguments; }
QALX_PQ_ROUTINES
#undef QALX_PQ

} // extern "C"
