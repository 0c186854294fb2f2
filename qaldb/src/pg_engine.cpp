// Schemas on a PostgreSQL server, reached through libpq (client protocol 'T').
//
// A schema of the interface is a schema (namespace) of one database on the
// server: the schema file keeps "pgsql://user@host:port/database/schema",
// never a password. A connection sets its search path to that schema, so
// unqualified names are the schema's own. The password is the one of the
// client location given at run time; without one (a later run that did not
// locate the client) libpq reads its password file (PGPASSFILE, else
// ~/.pgpass).
//
// Every round trip uses libpq's asynchronous calls (send, then wait on the
// socket and consume input), so work started with the asynchronous entries
// runs on its worker while the caller goes on. The statements of one schema
// share its connection (a transaction spans them); a connection runs one
// round trip at a time.
//
// Queries run as cursors (DECLARE ... WITH HOLD, FETCH in batches), so rows
// stream from the server and several cursors of one schema can be open at
// once, as on SQLite. A query costs two round trips: the prepare with its
// describe, and the execute with the cursor's declaration and first batch.
// What the interface is done with (a cursor read to its end or closed, the
// server statement of a cleared statement) is given back with the
// connection's next round trip, never with one of its own.
#ifdef _WIN32
#include <winsock2.h>
#else
#include <poll.h>
#endif

#include "pg_engine.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace qaldb {

// Clean-up that rides on the connection's next round trip.
struct Cleanup {
    enum Kind { k_close, k_deallocate };
    Kind kind;
    std::string name; // of the cursor or the server statement
    // The cursor was read at the moment of its close, so it is there for
    // the next round trip; any other may have gone with a rollback.
    bool certain;
};

struct PgConnection {
    PGconn *conn = nullptr;
    std::mutex mx; // one round trip at a time
    std::string locator;
    std::string ns; // the server schema
    unsigned next_name = 0;
    std::vector<Cleanup> cleanup; // sent ahead of the next round trip, in order
    ~PgConnection()
    {
        if (conn)
            PQfinish(conn); // sends the server its terminate message
    }
};

struct PgStatement {
    std::shared_ptr<PgConnection> c;
    std::string name;        // prepared statement on the server (none for a query or a text sent whole)
    std::string cursor;      // cursor name for a query
    std::string fetch;       // the FETCH of its next batch
    std::string server_text; // the text with $n markers; empty when it is the statement's own
    std::vector<Oid> param_types;
    std::vector<Oid> column_types;
    bool query = false;      // runs as a cursor
    bool deferred = false;   // sent as its text at execute (no server statement)
    bool simple = false;     // that text may go as one Query message (one statement, no parameters)
    bool cursor_open = false; // on the server
    PGresult *rows = nullptr; // current batch (or the whole result of a non-cursor statement with rows)
    int next_row = 0;
    bool last_batch = false;
    ~PgStatement();
};

namespace {

const int k_fetch_batch = 1000;
const char *k_connect_timeout = "10"; // seconds; libpq gives up then

struct Client {
    std::mutex mx;
    bool located = false;
    std::string host, port, database, user, password;
};

Client &client()
{
    static Client c;
    return c;
}

void wipe(std::string &secret)
{
    volatile char *p = secret.empty() ? nullptr : &secret[0];
    for (std::size_t i = 0; i < secret.size(); ++i)
        p[i] = 0;
    secret.clear();
}

struct Address {
    std::string host, port, database, user, ns;
};

// host[:port][/database]
void split_netaddr(const std::string &netaddr, Address &a)
{
    std::string rest = netaddr;
    std::string::size_type slash = rest.find('/');
    if (slash != std::string::npos) {
        a.database = rest.substr(slash + 1);
        rest = rest.substr(0, slash);
    }
    // [v6 address]:port, or name:port (a bare v6 address has more than one colon)
    if (!rest.empty() && rest.front() == '[') {
        std::string::size_type close = rest.find(']');
        if (close != std::string::npos && close + 1 < rest.size() && rest[close + 1] == ':')
            a.port = rest.substr(close + 2);
        rest = rest.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    } else if (std::count(rest.begin(), rest.end(), ':') == 1) {
        std::string::size_type colon = rest.find(':');
        a.port = rest.substr(colon + 1);
        rest = rest.substr(0, colon);
    }
    a.host = rest;
    if (a.port.empty())
        a.port = "5432";
    if (a.host.empty())
        fail(QALX_E_BAD_ARGUMENT, "client protocol 'T' needs a network address host[:port][/database]");
    for (char ch : a.port)
        if (ch < '0' || ch > '9')
            fail(QALX_E_BAD_ARGUMENT, "port '" + a.port + "' of the network address " + netaddr);
}

// pgsql://user@host:port/database/schema
bool parse_locator(const std::string &locator, Address &a)
{
    const std::string head = "pgsql://";
    if (locator.compare(0, head.size(), head) != 0)
        return false;
    std::string rest = locator.substr(head.size());
    std::string::size_type at = rest.find('@');
    if (at == std::string::npos)
        return false;
    a.user = rest.substr(0, at);
    rest = rest.substr(at + 1);
    std::string::size_type ns = rest.rfind('/');
    if (ns == std::string::npos)
        return false;
    a.ns = rest.substr(ns + 1);
    rest = rest.substr(0, ns);
    std::string::size_type db = rest.find('/');
    if (db == std::string::npos)
        return false;
    a.database = rest.substr(db + 1);
    rest = rest.substr(0, db);
    std::string::size_type colon = rest.rfind(':');
    if (colon == std::string::npos)
        return false;
    a.host = rest.substr(0, colon);
    a.port = rest.substr(colon + 1);
    return !a.user.empty() && !a.ns.empty() && !a.host.empty();
}

std::string where_of(const Address &a)
{
    return a.host + ":" + a.port + (a.database.empty() ? std::string() : "/" + a.database) + " as user " + a.user;
}

std::string trimmed_message(const char *m)
{
    std::string t = m ? m : "";
    while (!t.empty() && (t.back() == '\n' || t.back() == ' '))
        t.pop_back();
    for (char &ch : t)
        if (ch == '\n')
            ch = ' ';
    return t;
}

// The server's numeric form of a SQLSTATE: six bits a character.
int sqlstate_number(const char *state)
{
    if (state == nullptr || std::strlen(state) != 5)
        return 0;
    int n = 0;
    for (int i = 0; i < 5; ++i)
        n += ((state[i] - '0') & 0x3f) << (6 * i);
    return n;
}

[[noreturn]] void fail_server(const std::string &state, const std::string &message, int position = 0)
{
    Error e{QALX_E_SQL, std::string()};
    e.engine_text = message + " (SQLSTATE " + state + ")";
    e.engine_code = sqlstate_number(state.c_str());
    e.position = position;
    e.text = code_message(QALX_E_SQL, e.engine_text);
    throw e;
}

PGconn *connect_to(const Address &a)
{
    std::string password;
    {
        Client &cl = client();
        std::lock_guard<std::mutex> g(cl.mx);
        if (cl.located && cl.host == a.host && cl.port == a.port && cl.user == a.user)
            password = cl.password;
    }
    std::string options = a.ns.empty() ? std::string() : "-c search_path=" + a.ns;
    options += " -c DateStyle=ISO -c TimeZone=UTC -c IntervalStyle=postgres";
    const char *keys[] = {"host", "port", "user", "password", "dbname", "connect_timeout", "application_name",
                          "options", "client_encoding", nullptr};
    const char *values[] = {a.host.c_str(), a.port.c_str(), a.user.c_str(),
                            password.empty() ? nullptr : password.c_str(),
                            a.database.empty() ? nullptr : a.database.c_str(), k_connect_timeout, "qaldb6",
                            options.c_str(), "UTF8", nullptr};
    debug_line(DBG_SCHEMA, "qaldb6: connecting to %s\n", where_of(a).c_str());
    PGconn *conn = PQconnectdbParams(keys, values, 0);
    wipe(password);
    if (conn == nullptr)
        fail(QALX_E_NO_MEMORY, "connecting to the server");
    if (PQstatus(conn) != CONNECTION_OK) {
        std::string why = trimmed_message(PQerrorMessage(conn));
        PQfinish(conn);
        fail_server("08001", "cannot connect to the server " + where_of(a) + ": " + why);
    }
    // The server's notices (NOTICE: table "t" does not exist, skipping) are
    // not the client's output: libpq would print them on stderr.
    PQsetNoticeProcessor(conn, [](void *, const char *message) {
        debug_line(DBG_SQL, "qaldb6: server notice: %s", message);
    }, nullptr);
    return conn;
}

// Waits for the server on the connection's socket until libpq has a whole
// result; a connection that breaks ends the wait with its error. The wait
// has no time-out: nothing is done on waking without input, and a wait
// with one arms a timer every round trip, which costs the most on a
// virtual machine.
bool wait_for_result(PGconn *conn)
{
    for (;;) {
        int f = PQflush(conn);
        if (f < 0)
            return false;
        if (f == 0 && !PQisBusy(conn))
            return true;
#ifdef _WIN32
        // select: WSAPoll is not there on every Windows this runs on.
        SOCKET sock = static_cast<SOCKET>(PQsocket(conn));
        if (PQsocket(conn) < 0)
            return false;
        fd_set readable, writable;
        FD_ZERO(&readable);
        FD_ZERO(&writable);
        FD_SET(sock, &readable);
        if (f == 1)
            FD_SET(sock, &writable);
        int rc = select(0, &readable, &writable, nullptr, nullptr);
        if (rc == SOCKET_ERROR)
            return false;
        if (rc > 0 && FD_ISSET(sock, &readable) && !PQconsumeInput(conn))
            return false;
#else
        pollfd p{PQsocket(conn), static_cast<short>(POLLIN | (f == 1 ? POLLOUT : 0)), 0};
        if (p.fd < 0)
            return false;
        int rc = poll(&p, 1, -1);
        if (rc < 0 && errno != EINTR)
            return false;
        if (rc > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR)) && !PQconsumeInput(conn))
            return false;
#endif
    }
}

void fail_connection(PgConnection &c)
{
    std::string why = trimmed_message(PQerrorMessage(c.conn));
    if (why.empty())
        why = "the connection to the server was lost";
    fail_server(PQstatus(c.conn) == CONNECTION_BAD ? "08006" : "08000", why);
}

// Holds a result and clears it at the end of its scope.
struct Result {
    PGresult *r = nullptr;
    explicit Result(PGresult *x = nullptr) : r(x) {}
    ~Result()
    {
        if (r)
            PQclear(r);
    }
    Result(const Result &) = delete;
    Result &operator=(const Result &) = delete;
    PGresult *release()
    {
        PGresult *x = r;
        r = nullptr;
        return x;
    }
};

// Fails with the server's error of a result (which it clears).
[[noreturn]] void fail_result(PGresult *error, int offset)
{
    Result hold(error);
    const char *state = PQresultErrorField(error, PG_DIAG_SQLSTATE);
    const char *primary = PQresultErrorField(error, PG_DIAG_MESSAGE_PRIMARY);
    const char *pos = PQresultErrorField(error, PG_DIAG_STATEMENT_POSITION);
    int position = pos ? std::atoi(pos) - offset : 0;
    std::string message = primary ? primary : trimmed_message(PQresultErrorMessage(error));
    fail_server(state ? state : "XX000", message, position > 0 ? position : 0);
}

bool is_error(ExecStatusType st)
{
    return st == PGRES_FATAL_ERROR || st == PGRES_BAD_RESPONSE || st == PGRES_NONFATAL_ERROR;
}

// One request of a round trip.
struct Request {
    enum Kind { k_sql, k_prepared, k_prepare, k_describe };
    Kind kind = k_sql;
    const char *text = nullptr; // the SQL; for k_prepared and k_describe the server statement's name
    const char *name = nullptr; // k_prepare: the name it is prepared under ("" the unnamed one)
    int count = 0;              // parameters
    const Oid *types = nullptr;
    const char *const *values = nullptr;
    // One Query message of the simple protocol may carry it: the cheapest
    // for the server and what psql sends, but not possible in pipeline mode.
    // Set for a text of one statement, or one that is meant to run whole.
    bool simple = false;
    bool whole = false;         // a text of several statements: only one Query message carries it
    int offset = 0;             // length of the text put before the caller's (error positions)
    PGresult *result = nullptr; // its last result, the caller's to clear
};

int send_request(PGconn *conn, const Request &q, bool pipelined)
{
    switch (q.kind) {
    case Request::k_prepared:
        return PQsendQueryPrepared(conn, q.text, q.count, q.values, nullptr, nullptr, 0);
    case Request::k_prepare:
        return PQsendPrepare(conn, q.name, q.text, 0, nullptr);
    case Request::k_describe:
        return PQsendDescribePrepared(conn, q.text);
    case Request::k_sql:
        break;
    }
    if (q.simple && q.count == 0 && !pipelined)
        return PQsendQuery(conn, q.text);
    return PQsendQueryParams(conn, q.text, q.count, q.types, q.values, nullptr, nullptr, 0);
}

void clear_results(Request *requests, int count)
{
    for (int i = 0; i < count; ++i)
        if (requests[i].result) {
            PQclear(requests[i].result);
            requests[i].result = nullptr;
        }
}

// The messages of one clean-up, at the moment it is sent. Each goes with a
// sync of its own, so that its failure stops nothing after it. Inside a
// transaction a close that could fail (its cursor gone with a rollback to a
// savepoint) runs in a savepoint of its own, so that its failure does not
// end the caller's transaction. Returns the count; `*key` is the message
// whose outcome counts.
int cleanup_messages(const Cleanup &u, PGTransactionStatusType t, std::string out[4], int *key)
{
    std::string what = (u.kind == Cleanup::k_close ? "CLOSE " : "DEALLOCATE ") + u.name;
    *key = 0;
    if (u.kind == Cleanup::k_deallocate || u.certain || t != PQTRANS_INTRANS) {
        out[0] = what;
        return 1;
    }
    out[0] = "SAVEPOINT qal_cleanup";
    out[1] = what;
    out[2] = "ROLLBACK TO SAVEPOINT qal_cleanup";
    out[3] = "RELEASE SAVEPOINT qal_cleanup";
    *key = 1;
    return 4;
}

// Whether the clean-up goes with the next round trip: a close at once (a
// cursor keeps its rows on the server), server statements a batch at a
// time. Nothing goes inside a failed transaction, where it would fail; it
// waits for the rollback.
bool cleanup_due(const PgConnection &c)
{
    if (c.cleanup.empty() || PQtransactionStatus(c.conn) == PQTRANS_INERROR)
        return false;
    const std::size_t k_deallocate_batch = 64;
    for (const Cleanup &u : c.cleanup)
        if (u.kind == Cleanup::k_close)
            return true;
    return c.cleanup.size() >= k_deallocate_batch;
}

std::string request_label(const Request &q)
{
    switch (q.kind) {
    case Request::k_prepared:
        return std::string("execute ") + q.text;
    case Request::k_prepare:
        return std::string("prepare ") + q.text;
    case Request::k_describe:
        return "describe";
    case Request::k_sql:
        break;
    }
    return q.text;
}

// One request alone, as the protocol carries it without a pipeline.
void single_trip(PgConnection &c, Request &q)
{
    if (!send_request(c.conn, q, false))
        fail_connection(c);
    PGresult *error = nullptr;
    for (;;) {
        if (!wait_for_result(c.conn)) {
            clear_results(&q, 1);
            if (error)
                PQclear(error);
            fail_connection(c);
        }
        PGresult *r = PQgetResult(c.conn);
        if (r == nullptr)
            break;
        if (is_error(PQresultStatus(r))) {
            if (error == nullptr)
                error = r;
            else
                PQclear(r);
            continue;
        }
        if (q.result)
            PQclear(q.result);
        q.result = r;
    }
    if (error) {
        clear_results(&q, 1);
        fail_result(error, q.offset);
    }
    if (q.result == nullptr && PQstatus(c.conn) == CONNECTION_BAD)
        fail_connection(c);
}

// Sends the connection's due clean-up and the requests in one round trip
// (libpq's pipeline mode), the requests after one another and synced once
// at their end, so that one that fails stops those after it. A clean-up
// that fails inside a failed transaction is kept for later; one that fails
// otherwise is forgotten (its cursor or statement is not there).
void pipelined_trip(PgConnection &c, Request *requests, int count, bool with_cleanup)
{
    std::vector<Cleanup> taken;
    if (with_cleanup)
        taken.swap(c.cleanup);
    PGTransactionStatusType t = PQtransactionStatus(c.conn);
    if (!PQenterPipelineMode(c.conn))
        fail_connection(c);
    // Which clean-up each message belongs to, and whether its outcome counts.
    std::vector<std::size_t> owner;
    std::vector<bool> key;
    for (std::size_t i = 0; i < taken.size(); ++i) {
        std::string text[4];
        int k = 0;
        int n = cleanup_messages(taken[i], t, text, &k);
        for (int j = 0; j < n; ++j) {
            if (!PQsendQueryParams(c.conn, text[j].c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0) ||
                !PQpipelineSync(c.conn))
                fail_connection(c);
            owner.push_back(i);
            key.push_back(j == k);
        }
    }
    for (int i = 0; i < count; ++i)
        if (!send_request(c.conn, requests[i], true))
            fail_connection(c);
    if (count > 0 && !PQpipelineSync(c.conn))
        fail_connection(c);

    const std::size_t messages = owner.size();
    const std::size_t syncs = messages + (count > 0 ? 1 : 0);
    std::vector<bool> keep(taken.size(), false);
    PGresult *error = nullptr;
    int error_offset = 0;
    std::size_t unit = 0; // the message or request whose results come now
    for (std::size_t synced = 0; synced < syncs;) {
        if (!wait_for_result(c.conn)) {
            clear_results(requests, count);
            if (error)
                PQclear(error);
            fail_connection(c);
        }
        PGresult *r = PQgetResult(c.conn);
        if (r == nullptr) {
            ++unit; // the end of one message's results
            continue;
        }
        ExecStatusType st = PQresultStatus(r);
        if (st == PGRES_PIPELINE_SYNC) {
            PQclear(r);
            ++synced;
            continue;
        }
        if (unit < messages || count == 0) {
            if (unit < messages && is_error(st) && key[unit]) {
                const char *state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
                keep[owner[unit]] = state && std::strcmp(state, "25P02") == 0;
            }
            PQclear(r);
            continue;
        }
        // An error at the commit that ends the requests comes after them.
        Request &q = requests[std::min(unit - messages, static_cast<std::size_t>(count - 1))];
        if (is_error(st)) {
            if (error == nullptr) {
                error = r;
                error_offset = unit - messages < static_cast<std::size_t>(count) ? q.offset : 0;
            } else {
                PQclear(r);
            }
        } else if (st == PGRES_PIPELINE_ABORTED) {
            PQclear(r);
        } else {
            if (q.result)
                PQclear(q.result);
            q.result = r;
        }
    }
    PQexitPipelineMode(c.conn);
    for (std::size_t i = 0; i < taken.size(); ++i)
        if (keep[i])
            c.cleanup.push_back(taken[i]);
    if (error) {
        clear_results(requests, count);
        fail_result(error, error_offset);
    }
    if (PQstatus(c.conn) == CONNECTION_BAD) {
        clear_results(requests, count);
        fail_connection(c);
    }
}

// One round trip on the connection (its lock held): the requests, with the
// clean-up that is due. Each request's last result is left in it; the
// first error fails the call, with the server's position less the
// request's offset.
void exchange(PgConnection &c, Request *requests, int count)
{
    if (PQstatus(c.conn) == CONNECTION_BAD)
        fail_connection(c);
    bool with_cleanup = cleanup_due(c);
    if (with_cleanup && count == 1 && requests[0].whole) {
        pipelined_trip(c, nullptr, 0, true); // the clean-up on its own first
        with_cleanup = false;
    }
    if (debug_on(DBG_SQL))
        debug_line(DBG_SQL, "qaldb6: server round trip: %s%s%s\n",
                   count > 0 ? request_label(requests[0]).c_str() : "clean-up",
                   count > 1 ? (" and " + std::to_string(count - 1) + " more").c_str() : "",
                   with_cleanup && count > 0 ? (", with " + std::to_string(c.cleanup.size()) + " clean-up").c_str() : "");
    if (count == 1 && !with_cleanup && requests[0].kind != Request::k_prepare &&
        requests[0].kind != Request::k_describe)
        single_trip(c, requests[0]);
    else
        pipelined_trip(c, requests, count, with_cleanup);
}

// A text of SQL at once, as one simple query (all its statements); its
// last result.
PGresult *run_text(PgConnection &c, const std::string &text)
{
    Request q;
    q.text = text.c_str();
    q.simple = true;
    q.whole = text.find(';') != std::string::npos;
    exchange(c, &q, 1);
    return q.result;
}

std::string quoted(const std::string &name) { return "\"" + name + "\""; }

// The text with SQLite's markers (? and ?N) as the server's ($n), outside
// literals, quoted names and comments, so one script runs on both engines.
std::string server_markers(const std::string &text)
{
    std::string out;
    int next = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char ch = text[i];
        if (ch == '\'' || ch == '"') {
            std::size_t end = text.find(ch, i + 1);
            while (end != std::string::npos && end + 1 < text.size() && text[end + 1] == ch)
                end = text.find(ch, end + 2);
            std::size_t stop = end == std::string::npos ? text.size() : end + 1;
            out.append(text, i, stop - i);
            i = stop - 1;
        } else if (ch == '-' && i + 1 < text.size() && text[i + 1] == '-') {
            std::size_t end = text.find('\n', i);
            std::size_t stop = end == std::string::npos ? text.size() : end;
            out.append(text, i, stop - i);
            i = stop - 1;
        } else if (ch == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            std::size_t end = text.find("*/", i + 2);
            std::size_t stop = end == std::string::npos ? text.size() : end + 2;
            out.append(text, i, stop - i);
            i = stop - 1;
        } else if (ch == '?') {
            std::size_t j = i + 1;
            while (j < text.size() && text[j] >= '0' && text[j] <= '9')
                ++j;
            int n = j > i + 1 ? std::atoi(text.substr(i + 1, j - i - 1).c_str()) : ++next;
            if (n > next)
                next = n;
            out += "$" + std::to_string(n);
            i = j - 1;
        } else {
            out += ch;
        }
    }
    return out;
}

std::string first_word(const std::string &text)
{
    std::size_t i = 0;
    for (;;) {
        while (i < text.size() && (std::isspace(static_cast<unsigned char>(text[i])) || text[i] == '('))
            ++i;
        if (text.compare(i, 2, "--") == 0) {
            std::size_t end = text.find('\n', i);
            i = end == std::string::npos ? text.size() : end;
            continue;
        }
        break;
    }
    std::size_t j = i;
    while (j < text.size() && std::isalpha(static_cast<unsigned char>(text[j])))
        ++j;
    return lower(text.substr(i, j - i));
}

// Type OIDs of the server's built-in types (pg_type.dat).
enum : Oid {
    k_bool = 16, k_bytea = 17, k_int8 = 20, k_int2 = 21, k_int4 = 23, k_text = 25, k_float4 = 700, k_float8 = 701,
    k_bpchar = 1042, k_varchar = 1043, k_date = 1082, k_timestamp = 1114, k_timestamptz = 1184, k_numeric = 1700
};

// The interface's type of a column (or a parameter: no table) of the
// server's type. An expression is typed as SQLite types its value: a whole
// number INTEGER (count(*) is bigint on the server), a numeric without
// precision (avg) DOUBLE.
Column column_of(Oid type, int typmod, bool from_table)
{
    Column c;
    switch (type) {
    case k_bpchar:
    case k_varchar:
        c.len = typmod >= 4 && typmod - 4 <= 32767 ? static_cast<short>(typmod - 4) : 255;
        break;
    case k_numeric:
        if (typmod >= 4) {
            int p = ((typmod - 4) >> 16) & 0xffff, s = (typmod - 4) & 0xffff;
            c.type = QALX_SQL_DECIMAL;
            c.len = static_cast<short>(p + 3);
            c.scale = static_cast<short>(s);
        } else if (from_table) {
            c.type = QALX_SQL_DECIMAL;
            c.len = 15 + 3;
            c.scale = QALX_NO_SCALE;
        } else {
            c.type = QALX_SQL_DOUBLE;
            c.len = 8;
        }
        break;
    case k_int8:
        if (from_table) {
            c.type = QALX_SQL_DECIMAL;
            c.len = 22;
            c.scale = 0;
        } else {
            c.type = QALX_SQL_INTEGER;
            c.len = 4;
        }
        break;
    case k_int4:
        c.type = QALX_SQL_INTEGER;
        c.len = 4;
        break;
    case k_int2:
    case k_bool:
        c.type = QALX_SQL_SMALLINT;
        c.len = 2;
        break;
    case k_float4:
        c.type = QALX_SQL_REAL;
        c.len = 4;
        break;
    case k_float8:
        c.type = QALX_SQL_DOUBLE;
        c.len = 8;
        break;
    case k_date:
    case k_timestamp:
    case k_timestamptz:
        c.type = QALX_SQL_TIMESTAMP;
        c.len = 8;
        break;
    case k_bytea:
        c.type = QALX_SQL_BINARY;
        c.len = 255;
        break;
    default:
        break;
    }
    return c;
}

template <class T> void put_value(char *data, const T &x) { std::memcpy(data, &x, sizeof x); }
template <class T> T value_in(const char *data)
{
    T x;
    std::memcpy(&x, data, sizeof x);
    return x;
}

// A parameter's value as the server's text, or false for NULL.
bool parameter_text(const sqlvar &v, std::size_t i, std::string &out)
{
    if (v.sqlind && *v.sqlind < 0)
        return false;
    if (v.sqldata == nullptr)
        fail(QALX_E_BAD_DESCRIPTOR, "parameter " + std::to_string(i) + " has no value buffer");
    int len = v.sqllen < 0 ? 0 : v.sqllen;
    char buf[64];
    switch (v.sqltype) {
    case QALX_SQL_CHAR:
    case QALX_SQL_DECIMAL:
    case QALX_SQL_UNKNOWN:
    case QALX_SQL_LONGCHAR:
        out.assign(v.sqldata, strnlen(v.sqldata, static_cast<std::size_t>(len)));
        return true;
    case QALX_SQL_INTEGER:
        out = std::to_string(value_in<int>(v.sqldata));
        return true;
    case QALX_SQL_SMALLINT:
        out = std::to_string(value_in<short>(v.sqldata));
        return true;
    case QALX_SQL_REAL:
        std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(value_in<float>(v.sqldata)));
        out = buf;
        return true;
    case QALX_SQL_DOUBLE:
        std::snprintf(buf, sizeof buf, "%.17g", value_in<double>(v.sqldata));
        out = buf;
        return true;
    case QALX_SQL_TIMESTAMP:
        if (!datetime_to_text(value_in<QALXdatetime>(v.sqldata), "yyyy-mm-dd hh24:nn:ss", out))
            fail(QALX_E_DATETIME, "parameter " + std::to_string(i));
        return true;
    default:
        fail(QALX_E_BAD_DESCRIPTOR, "parameter " + std::to_string(i) + " has type " + std::to_string(v.sqltype));
    }
}

long long whole_value(const char *t, Oid type, const std::string &where, const char *as)
{
    if (type == k_bool)
        return t[0] == 't' ? 1 : 0;
    errno = 0;
    char *end = nullptr;
    long long x = std::strtoll(t, &end, 10);
    if (errno == 0 && end && *end == '\0')
        return x;
    double d = std::strtod(t, &end);
    if (end && *end == '\0' && std::isfinite(d) && d >= -9.2e18 && d <= 9.2e18)
        return std::llround(d);
    fail(QALX_E_OVERFLOW, where + " value " + std::string(t) + " as " + as);
}

template <class T> void put_whole(char *data, long long x, const std::string &where, const char *type)
{
    if (x < std::numeric_limits<T>::min() || x > std::numeric_limits<T>::max())
        fail(QALX_E_OVERFLOW, where + " value " + std::to_string(x) + " as " + type);
    put_value(data, static_cast<T>(x));
}

bool put_text(const sqlvar &v, const char *text, std::size_t n)
{
    std::size_t room = v.sqllen < 0 ? 0 : static_cast<std::size_t>(v.sqllen);
    std::size_t copy = n < room ? n : room;
    std::memcpy(v.sqldata, text, copy);
    v.sqldata[copy] = '\0';
    return n > room;
}

// A server date-time (ISO, UTC) without its zone, as the interface reads it.
bool datetime_of(const char *t, QALXdatetime &dt)
{
    std::string s = t;
    std::string::size_type colon = s.rfind(':');
    std::string::size_type zone = s.find_last_of("+-");
    if (zone != std::string::npos && zone > 10 && colon != std::string::npos && zone > s.find(' '))
        s = s.substr(0, zone);
    return datetime_from_engine_text(s.c_str(), dt);
}

// One value of the current row into the caller's entry; true when cut.
bool write_value(const PgStatement &p, int row, int col, const sqlvar &v)
{
    std::string where = "column " + std::to_string(col + 1);
    if (PQgetisnull(p.rows, row, col)) {
        if (v.sqlind == nullptr)
            fail(QALX_E_NULL_NO_INDICATOR, where);
        *v.sqlind = -1;
        return false;
    }
    if (v.sqldata == nullptr)
        fail(QALX_E_BAD_DESCRIPTOR, where + " has no value buffer");
    const char *t = PQgetvalue(p.rows, row, col);
    std::size_t n = static_cast<std::size_t>(PQgetlength(p.rows, row, col));
    Oid type = PQftype(p.rows, col);
    bool cut = false;
    int original = 0;
    switch (v.sqltype) {
    case QALX_SQL_CHAR:
    case QALX_SQL_LONGCHAR:
        // CHAR(n) comes padded with blanks; SQLite keeps what was stored.
        if (type == k_bpchar)
            while (n > 0 && t[n - 1] == ' ')
                --n;
        if (type == k_bool)
            t = t[0] == 't' ? "1" : "0", n = 1;
        cut = put_text(v, t, n);
        original = static_cast<int>(n);
        break;
    case QALX_SQL_DECIMAL:
        if (n > static_cast<std::size_t>(v.sqllen < 0 ? 0 : v.sqllen))
            fail(QALX_E_OVERFLOW, where + " value " + std::string(t) + " in DECIMAL of length " + std::to_string(v.sqllen));
        put_text(v, t, n);
        break;
    case QALX_SQL_UNKNOWN:
    case QALX_SQL_BINARY: {
        std::size_t size = 0;
        unsigned char *b = PQunescapeBytea(reinterpret_cast<const unsigned char *>(t), &size);
        if (b == nullptr)
            fail(QALX_E_NO_MEMORY, where);
        std::size_t room = v.sqllen < 0 ? 0 : static_cast<std::size_t>(v.sqllen);
        std::memcpy(v.sqldata, b, size < room ? size : room);
        PQfreemem(b);
        cut = size > room;
        original = static_cast<int>(size);
        break;
    }
    case QALX_SQL_INTEGER:
        put_whole<int>(v.sqldata, whole_value(t, type, where, "INTEGER"), where, "INTEGER");
        break;
    case QALX_SQL_SMALLINT:
        put_whole<short>(v.sqldata, whole_value(t, type, where, "SMALLINT"), where, "SMALLINT");
        break;
    case QALX_SQL_REAL:
        put_value(v.sqldata, static_cast<float>(std::strtod(t, nullptr)));
        break;
    case QALX_SQL_DOUBLE:
        put_value(v.sqldata, std::strtod(t, nullptr));
        break;
    case QALX_SQL_TIMESTAMP: {
        QALXdatetime dt{};
        if (!datetime_of(t, dt))
            fail(QALX_E_DATETIME, where + " value '" + std::string(t) + "'");
        put_value(v.sqldata, dt);
        break;
    }
    default:
        fail(QALX_E_BAD_DESCRIPTOR, where + " has type " + std::to_string(v.sqltype));
    }
    if (v.sqlind)
        *v.sqlind = cut ? original : 0;
    return cut;
}

void drop_rows(PgStatement &p)
{
    if (p.rows)
        PQclear(p.rows);
    p.rows = nullptr;
    p.next_row = 0;
}

// The statement is done with its cursor (the connection's lock held): the
// close goes with the connection's next round trip. `certain`: the cursor
// was read this moment, so it is there.
void retire_cursor(PgStatement &p, bool certain)
{
    if (!p.cursor_open)
        return;
    p.cursor_open = false;
    p.c->cleanup.push_back(Cleanup{Cleanup::k_close, p.cursor, certain});
}

// The batch just fetched into p.rows; a cursor read to its end is closed.
void took_batch(PgStatement &p)
{
    p.next_row = 0;
    p.last_batch = p.rows == nullptr || PQntuples(p.rows) < k_fetch_batch;
    if (p.last_batch)
        retire_cursor(p, true);
}

// The count of a command tag's rows ("INSERT 0 1" gives "1"): digits only,
// read here rather than by atoi, which is long code for every statement.
int changed_rows(PGresult *r)
{
    const char *t = r ? PQcmdTuples(r) : "";
    long long n = 0;
    for (; t && *t >= '0' && *t <= '9'; ++t)
        if ((n = n * 10 + (*t - '0')) > INT_MAX)
            return INT_MAX;
    return static_cast<int>(n);
}

bool is_dml_status(PGresult *r)
{
    const char *s = r ? PQcmdStatus(r) : "";
    return std::strncmp(s, "INSERT", 6) == 0 || std::strncmp(s, "UPDATE", 6) == 0 ||
           std::strncmp(s, "DELETE", 6) == 0 || std::strncmp(s, "MERGE", 5) == 0;
}

} // namespace

PgStatement::~PgStatement()
{
    drop_rows(*this);
    if (!c || !c->conn || (name.empty() && !cursor_open))
        return;
    // A statement forgotten without a clear (an error, stop client) gives
    // its cursor and server statement back with the next round trip.
    try {
        std::lock_guard<std::mutex> g(c->mx);
        if (PQstatus(c->conn) != CONNECTION_OK)
            return;
        retire_cursor(*this, false);
        if (!name.empty())
            c->cleanup.push_back(Cleanup{Cleanup::k_deallocate, name, true});
    } catch (...) {
    }
}

bool pg_engine_built() { return true; }

void pg_set_client(const QALXclient_location &l)
{
    Address a;
    split_netaddr(std::string(l.netaddr, strnlen(l.netaddr, sizeof l.netaddr)), a);
    a.user.assign(l.user, strnlen(l.user, sizeof l.user));
    if (a.user.empty())
        fail(QALX_E_BAD_ARGUMENT, "client protocol 'T' needs the user to sign on to the server with");
    Client &cl = client();
    std::lock_guard<std::mutex> g(cl.mx);
    wipe(cl.password);
    cl.located = true;
    cl.host = a.host;
    cl.port = a.port;
    cl.database = a.database.empty() ? a.user : a.database;
    cl.user = a.user;
    cl.password.assign(l.password, strnlen(l.password, sizeof l.password));
}

void pg_forget_client()
{
    Client &cl = client();
    std::lock_guard<std::mutex> g(cl.mx);
    wipe(cl.password);
    cl.located = false;
}

bool pg_client_located()
{
    Client &cl = client();
    std::lock_guard<std::mutex> g(cl.mx);
    return cl.located;
}

void pg_check_server()
{
    Address a;
    {
        Client &cl = client();
        std::lock_guard<std::mutex> g(cl.mx);
        a.host = cl.host;
        a.port = cl.port;
        a.database = cl.database;
        a.user = cl.user;
    }
    PQfinish(connect_to(a));
}

std::string pg_locator_for(const std::string &schema)
{
    Client &cl = client();
    std::lock_guard<std::mutex> g(cl.mx);
    return "pgsql://" + cl.user + "@" + cl.host + ":" + cl.port + "/" + cl.database + "/" + lower(schema);
}

bool pg_is_locator(const std::string &file) { return file.compare(0, 8, "pgsql://") == 0; }

void pg_create_schema(const std::string &locator)
{
    Address a;
    if (!parse_locator(locator, a))
        fail(QALX_E_SCHEMA_FILE, "not a server schema: " + locator);
    std::string ns = a.ns;
    a.ns.clear();
    PgConnection c;
    c.conn = connect_to(a);
    Result r(run_text(c, "CREATE SCHEMA IF NOT EXISTS " + quoted(ns)));
}

std::shared_ptr<PgConnection> pg_open(const std::string &locator)
{
    Address a;
    if (!parse_locator(locator, a))
        fail(QALX_E_SCHEMA_FILE, "not a server schema: " + locator);
    auto c = std::make_shared<PgConnection>();
    c->conn = connect_to(a);
    c->locator = locator;
    c->ns = a.ns;
    return c;
}

bool pg_in_transaction(const PgConnection &c)
{
    PGTransactionStatusType t = PQtransactionStatus(c.conn);
    return t == PQTRANS_INTRANS || t == PQTRANS_INERROR || t == PQTRANS_ACTIVE;
}

bool pg_in_open_transaction(PgConnection &c)
{
    std::lock_guard<std::mutex> g(c.mx);
    return PQtransactionStatus(c.conn) == PQTRANS_INTRANS;
}

std::string pg_describe_connection(const PgConnection &c)
{
    std::string s = "PostgreSQL server " + std::string(PQhost(c.conn) ? PQhost(c.conn) : "") + ":" +
                    (PQport(c.conn) ? PQport(c.conn) : "") + ", database " + (PQdb(c.conn) ? PQdb(c.conn) : "") +
                    ", schema " + c.ns + ", server version " + std::to_string(PQserverVersion(c.conn));
    if (PQstatus(c.conn) != CONNECTION_OK)
        s += " (connection lost)";
    return s;
}

namespace {
// First words of statements that never return rows: transaction control
// and definitions. Without parameters they have nothing to describe.
bool returns_no_rows(const std::string &word)
{
    static const std::string words[] = {"begin", "start",  "commit",   "end",   "rollback", "abort",
                                        "savepoint", "release", "create", "drop", "alter", "truncate",
                                        "grant", "revoke", "comment", "lock"};
    for (const std::string &w : words)
        if (word == w)
            return true;
    return false;
}
// Whether the text holds `word` (lower case) as a word, in any case. Word
// characters are the ASCII ones whatever the locale, as for the server's
// own keywords; this runs over every statement.
bool has_word(const std::string &text, const char *word)
{
    auto word_char = [](unsigned char c) {
        return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || c == '_';
    };
    const std::size_t n = std::strlen(word);
    const char *t = text.data();
    for (std::size_t i = 0; i + n <= text.size(); ++i) {
        if ((static_cast<unsigned char>(t[i]) | 0x20) != static_cast<unsigned char>(word[0]) ||
            (i > 0 && word_char(static_cast<unsigned char>(t[i - 1]))))
            continue;
        std::size_t j = 1;
        while (j < n && (static_cast<unsigned char>(t[i + j]) | 0x20) == static_cast<unsigned char>(word[j]))
            ++j;
        if (j == n && (i + n == text.size() || !word_char(static_cast<unsigned char>(t[i + n]))))
            return true;
    }
    return false;
}

const std::string &server_text_of(const Statement &s, const PgStatement &p)
{
    return p.server_text.empty() ? s.text : p.server_text;
}

// Prepares a statement and describes it in one round trip: the result of
// the describe.
PGresult *prepare_and_describe(PgConnection &c, const std::string &name, const std::string &text)
{
    Request q[2];
    q[0].kind = Request::k_prepare;
    q[0].name = name.c_str();
    q[0].text = text.c_str();
    q[1].kind = Request::k_describe;
    q[1].text = name.c_str();
    exchange(c, q, 2);
    Result prepared(q[0].result);
    if (q[1].result == nullptr)
        fail_connection(c);
    return q[1].result;
}

} // namespace

namespace {
// A statement that the server describes at its prepare. Kept apart from
// pg_prepare's plain change, so that the code run for every statement of a
// script stays short (it is fetched afresh after each wait for the server).
[[gnu::noinline]] void prepare_on_server(Statement &s, std::shared_ptr<PgStatement> p, const std::string &word)
{
    bool query_word = word == "select" || word == "values" || word == "with" || word == "table";
    std::lock_guard<std::mutex> g(p->c->mx);
    unsigned n = p->c->next_name++;
    // A query runs as a cursor declared with its text: its prepare only
    // describes it, in the unnamed statement, so there is nothing to give
    // back for it.
    std::string name = query_word ? std::string() : "qal_s" + std::to_string(n);
    Result d(prepare_and_describe(*p->c, name, server_text_of(s, *p)));
    int params = PQnparams(d.r);
    int fields = PQnfields(d.r);
    if (fields > k_max_columns)
        fail(QALX_E_BAD_ARGUMENT, "too many columns");
    for (int i = 0; i < params; ++i) {
        p->param_types.push_back(PQparamtype(d.r, i));
        s.params.push_back(column_of(PQparamtype(d.r, i), -1, true));
    }
    for (int i = 0; i < fields; ++i) {
        p->column_types.push_back(PQftype(d.r, i));
        Column c = column_of(PQftype(d.r, i), PQfmod(d.r, i), PQftable(d.r, i) != 0);
        c.name = PQfname(d.r, i);
        s.columns.push_back(c);
    }
    p->query = fields > 0 && query_word;
    if (p->query) {
        p->cursor = "qal_c" + std::to_string(n);
        p->fetch = "FETCH FORWARD " + std::to_string(k_fetch_batch) + " FROM " + p->cursor;
    } else if (query_word) {
        p->deferred = true; // no columns (select from t): run by its text
    } else {
        p->name = name;
    }
    s.pg = p;
}

} // namespace

void pg_prepare(Statement &s)
{
    auto p = std::make_shared<PgStatement>();
    p->c = s.conn->pg;
    if (s.text.find('?') != std::string::npos) {
        p->server_text = server_markers(s.text);
        if (p->server_text == s.text)
            p->server_text.clear();
    }
    bool marked = !p->server_text.empty();
    std::string word = first_word(s.text);
    s.is_dml = word == "insert" || word == "update" || word == "delete" || word == "merge";
    // A change without parameters or rows (the plain INSERT of a script),
    // and a transaction or definition statement without parameters, has
    // nothing to describe: it goes to the server once, at execute, in one
    // round trip, as psql sends it. The server then finds its errors at
    // execute rather than here.
    bool no_rows = (s.is_dml && !has_word(s.text, "returning")) || returns_no_rows(word);
    if (no_rows && !marked && s.text.find('$') == std::string::npos) {
        p->deferred = true;
        // Without a ';' the text cannot hold a second statement, so one
        // Query message may carry it; the extended protocol takes one
        // statement only, as a prepare does.
        p->simple = s.text.find(';') == std::string::npos;
        s.pg = p;
        return;
    }
    prepare_on_server(s, std::move(p), word);
}

namespace {

struct Params {
    std::vector<std::string> texts;
    std::vector<const char *> values;
};

void bind(const Statement &s, const sqlda *input, Params &out)
{
    std::size_t count = s.params.size();
    if (count == 0)
        return;
    if (input == nullptr || input->sqlvar == nullptr || input->sqld < static_cast<short>(count) ||
        input->sqln < input->sqld)
        fail(QALX_E_BAD_DESCRIPTOR, "the statement has " + std::to_string(count) + " parameters");
    out.texts.resize(count);
    out.values.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        if (!parameter_text(input->sqlvar[i], i, out.texts[i]))
            out.values[i] = nullptr;
    for (std::size_t i = 0; i < count; ++i)
        if (!(input->sqlvar[i].sqlind && *input->sqlvar[i].sqlind < 0))
            out.values[i] = out.texts[i].c_str();
}

// The next batch of rows of the statement's cursor (connection lock held).
void next_batch(PgStatement &p)
{
    drop_rows(p);
    Request q;
    q.text = p.fetch.c_str();
    q.simple = true;
    exchange(*p.c, &q, 1);
    p.rows = q.result;
    took_batch(p);
}

} // namespace

namespace {
// The declaration and the first batch in one round trip: an error of either
// is the execute's. The connection's lock is held. Apart from pg_execute, as
// prepare_on_server is from pg_prepare.
[[gnu::noinline]] void open_cursor(Statement &s, PgStatement &p, const std::string &text, const Params &params)
{
    std::string head = "DECLARE " + p.cursor + " NO SCROLL CURSOR WITH HOLD FOR ";
    std::string declare = head + text;
    Request q[2];
    q[0].text = declare.c_str();
    q[0].count = static_cast<int>(params.values.size());
    q[0].types = p.param_types.data();
    q[0].values = params.values.data();
    q[0].offset = static_cast<int>(head.size());
    q[1].text = p.fetch.c_str();
    exchange(*p.c, q, 2);
    Result declared(q[0].result);
    p.cursor_open = true;
    p.rows = q[1].result;
    took_batch(p);
    s.cursor_open = true;
    s.at_end = PQntuples(p.rows) == 0 && p.last_batch;
}
} // namespace

Outcome pg_execute(Statement &s, const sqlda *input)
{
    Outcome o;
    PgStatement &p = *s.pg;
    Params params;
    bind(s, input, params);
    s.cursor_open = s.row_pending = s.at_end = false;
    std::lock_guard<std::mutex> g(p.c->mx);
    drop_rows(p);
    retire_cursor(p, false); // of an execute before
    int n = static_cast<int>(params.values.size());
    const std::string &text = server_text_of(s, p);
    if (p.query) {
        open_cursor(s, p, text, params);
        return o;
    }
    Request q;
    q.count = n;
    q.values = params.values.data();
    if (p.deferred) {
        q.text = text.c_str();
        q.types = p.param_types.data();
        q.simple = p.simple;
    } else {
        q.kind = Request::k_prepared;
        q.text = p.name.c_str();
    }
    exchange(*p.c, &q, 1);
    PGresult *r = q.result;
    if (!s.columns.empty()) {
        // Rows of a statement that is no query (INSERT ... RETURNING): all at once.
        p.rows = r;
        p.last_batch = true;
        s.cursor_open = true;
        s.at_end = r == nullptr || PQntuples(r) == 0;
        return o;
    }
    Result hold(r);
    o.rows_changed = changed_rows(r);
    if (s.is_dml && o.rows_changed == 0)
        o.sqlcode = QALX_SQL_NOT_FOUND;
    return o;
}

Outcome pg_fetch(Statement &s, sqlda *output)
{
    Outcome o;
    PgStatement &p = *s.pg;
    std::lock_guard<std::mutex> g(p.c->mx);
    if (p.rows == nullptr || p.next_row >= PQntuples(p.rows)) {
        if (p.last_batch || !p.cursor_open) {
            s.at_end = true;
            o.sqlcode = QALX_SQL_NOT_FOUND;
            return o;
        }
        next_batch(p);
        if (PQntuples(p.rows) == 0) {
            s.at_end = true;
            o.sqlcode = QALX_SQL_NOT_FOUND;
            return o;
        }
    }
    int row = p.next_row++;
    for (std::size_t i = 0; i < s.columns.size(); ++i)
        if (write_value(p, row, static_cast<int>(i), output->sqlvar[i]))
            o.truncated = true;
    return o;
}

void pg_close(Statement &s)
{
    PgStatement &p = *s.pg;
    std::lock_guard<std::mutex> g(p.c->mx);
    drop_rows(p);
    retire_cursor(p, false);
}

void pg_clear(Statement &s)
{
    std::shared_ptr<PgStatement> p = std::move(s.pg);
    if (!p || (!p->rows && !p->cursor_open && p->name.empty()))
        return; // nothing held here or on the server (a change sent whole)
    std::lock_guard<std::mutex> g(p->c->mx);
    drop_rows(*p);
    retire_cursor(*p, false);
    if (p->name.empty())
        return; // nothing on the server
    p->c->cleanup.push_back(Cleanup{Cleanup::k_deallocate, p->name, true});
    p->name.clear(); // given back with the clean-up, not when it goes
}

Outcome pg_execute_immediate(Connection &c, const std::string &text)
{
    Outcome o;
    std::lock_guard<std::mutex> g(c.pg->mx);
    // The simple protocol runs every statement of the text; rows are discarded.
    Result r(run_text(*c.pg, text));
    o.rows_changed = changed_rows(r.r);
    if (is_dml_status(r.r) && o.rows_changed == 0)
        o.sqlcode = QALX_SQL_NOT_FOUND;
    return o;
}

Outcome pg_select(Statement &s, QALXprint_fn out)
{
    Outcome o;
    PgStatement &p = *s.pg;
    if (!s.params.empty())
        fail(QALX_E_BAD_ARGUMENT, "a statement with parameters must be prepared");
    pg_execute(s, nullptr);
    std::lock_guard<std::mutex> g(p.c->mx);
    int rows = 0;
    while (p.rows && p.next_row < PQntuples(p.rows)) {
        int row = p.next_row++;
        for (int i = 0; i < static_cast<int>(s.columns.size()); ++i)
            out("%s: %s\n", s.columns[static_cast<std::size_t>(i)].name.c_str(),
                PQgetisnull(p.rows, row, i) ? "NULL" : PQgetvalue(p.rows, row, i));
        out("\n");
        ++rows;
        if (p.next_row >= PQntuples(p.rows) && !p.last_batch && p.cursor_open)
            next_batch(p);
    }
    drop_rows(p);
    retire_cursor(p, false);
    if (rows == 0 && !s.columns.empty())
        o.sqlcode = QALX_SQL_NOT_FOUND;
    return o;
}

} // namespace qaldb
