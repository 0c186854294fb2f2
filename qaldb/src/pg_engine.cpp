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
// once, as on SQLite.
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

struct PgConnection {
    PGconn *conn = nullptr;
    std::mutex mx; // one round trip at a time
    std::string locator;
    std::string ns; // the server schema
    unsigned next_name = 0;
    // Server statements of cleared statements, given back a batch at a
    // time (one round trip for many).
    std::vector<std::string> to_deallocate;
    ~PgConnection()
    {
        if (conn)
            PQfinish(conn); // sends the server its terminate message
    }
};

struct PgStatement {
    std::shared_ptr<PgConnection> c;
    std::string name;        // prepared statement on the server
    std::string cursor;      // cursor name for a query
    std::string server_text; // the text with $n markers
    std::vector<Oid> param_types;
    std::vector<Oid> column_types;
    bool query = false;      // runs as a cursor
    bool deferred = false;   // sent whole at execute (no server statement)
    bool cursor_open = false;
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
// result; a connection that breaks ends the wait with its error.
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
        timeval second{1, 0};
        int rc = select(0, &readable, &writable, nullptr, &second);
        if (rc == SOCKET_ERROR)
            return false;
        if (rc > 0 && FD_ISSET(sock, &readable) && !PQconsumeInput(conn))
            return false;
#else
        pollfd p{PQsocket(conn), static_cast<short>(POLLIN | (f == 1 ? POLLOUT : 0)), 0};
        if (p.fd < 0)
            return false;
        int rc = poll(&p, 1, 1000);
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

// Sends with `send` (a libpq PQsend... call) and collects the results: the
// last one is returned; the first error fails. `offset` is the length of
// text put before the caller's statement (for the error position).
PGresult *round_trip(PgConnection &c, const std::function<int(PGconn *)> &send, int offset = 0)
{
    if (PQstatus(c.conn) == CONNECTION_BAD)
        fail_connection(c);
    if (!send(c.conn))
        fail_connection(c);
    PGresult *last = nullptr;
    PGresult *error = nullptr;
    for (;;) {
        if (!wait_for_result(c.conn)) {
            if (last)
                PQclear(last);
            if (error)
                PQclear(error);
            fail_connection(c);
        }
        PGresult *r = PQgetResult(c.conn);
        if (r == nullptr)
            break;
        ExecStatusType st = PQresultStatus(r);
        if (st == PGRES_FATAL_ERROR || st == PGRES_BAD_RESPONSE || st == PGRES_NONFATAL_ERROR) {
            if (error == nullptr)
                error = r;
            else
                PQclear(r);
            continue;
        }
        if (last)
            PQclear(last);
        last = r;
    }
    if (error) {
        if (last)
            PQclear(last);
        fail_result(error, offset);
    }
    if (last == nullptr && PQstatus(c.conn) == CONNECTION_BAD)
        fail_connection(c);
    return last;
}

// Prepares a statement and describes it in one round trip (libpq's
// pipeline mode): the result of the describe.
PGresult *prepare_and_describe(PgConnection &c, const std::string &name, const std::string &text)
{
    if (PQstatus(c.conn) == CONNECTION_BAD)
        fail_connection(c);
    if (!PQenterPipelineMode(c.conn))
        fail_connection(c);
    if (!PQsendPrepare(c.conn, name.c_str(), text.c_str(), 0, nullptr) ||
        !PQsendDescribePrepared(c.conn, name.c_str()) || !PQpipelineSync(c.conn))
        fail_connection(c);
    PGresult *error = nullptr;
    PGresult *described = nullptr;
    int done = 0; // results of the two requests so far
    for (;;) {
        if (!wait_for_result(c.conn)) {
            if (error)
                PQclear(error);
            if (described)
                PQclear(described);
            fail_connection(c);
        }
        PGresult *r = PQgetResult(c.conn);
        if (r == nullptr)
            continue; // the end of one request's results
        ExecStatusType st = PQresultStatus(r);
        if (st == PGRES_PIPELINE_SYNC) {
            PQclear(r);
            break;
        }
        if (st == PGRES_FATAL_ERROR && error == nullptr) {
            error = r;
        } else if (st == PGRES_COMMAND_OK && ++done == 2) {
            described = r;
        } else {
            PQclear(r);
        }
    }
    PQexitPipelineMode(c.conn);
    if (error) {
        if (described)
            PQclear(described);
        fail_result(error, 0);
    }
    if (described == nullptr)
        fail_connection(c);
    return described;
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

// Closes an open cursor on the server (the connection's lock held).
void close_cursor(PgStatement &p)
{
    drop_rows(p);
    if (!p.cursor_open)
        return;
    p.cursor_open = false;
    std::string sql = "CLOSE " + p.cursor;
    Result r(round_trip(*p.c, [&](PGconn *c) { return PQsendQuery(c, sql.c_str()); }));
}

int changed_rows(PGresult *r)
{
    const char *t = r ? PQcmdTuples(r) : "";
    return t && *t ? std::atoi(t) : 0;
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
    if (!c || !c->conn || name.empty() || PQstatus(c->conn) != CONNECTION_OK)
        return;
    // A statement forgotten without a clear (an error, stop client) gives
    // its server statement back; a failure here changes nothing for anyone.
    try {
        std::lock_guard<std::mutex> g(c->mx);
        if (cursor_open)
            close_cursor(*this);
        std::string sql = "DEALLOCATE " + name;
        Result r(round_trip(*c, [&](PGconn *pc) { return PQsendQuery(pc, sql.c_str()); }));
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
    std::string sql = "CREATE SCHEMA IF NOT EXISTS " + quoted(ns);
    Result r(round_trip(c, [&](PGconn *pc) { return PQsendQuery(pc, sql.c_str()); }));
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
    static const char *const words[] = {"begin", "start",  "commit",   "end",   "rollback", "abort",
                                        "savepoint", "release", "create", "drop", "alter", "truncate",
                                        "grant", "revoke", "comment", "lock"};
    for (const char *w : words)
        if (word == w)
            return true;
    return false;
}
} // namespace

void pg_prepare(Statement &s)
{
    auto p = std::make_shared<PgStatement>();
    p->c = s.conn->pg;
    p->server_text = server_markers(s.text);
    std::string word = first_word(s.text);
    s.is_dml = word == "insert" || word == "update" || word == "delete" || word == "merge";
    // A change without parameters or rows (the plain INSERT of a script),
    // and a transaction or definition statement without parameters, has
    // nothing to describe: it goes to the server once, at execute, in one
    // round trip, as psql sends it. The server then finds its errors at
    // execute rather than here.
    std::string lowered = lower(s.text);
    bool no_rows = (s.is_dml && lowered.find("returning") == std::string::npos) || returns_no_rows(word);
    if (no_rows && p->server_text == s.text && lowered.find('$') == std::string::npos) {
        p->deferred = true;
        s.pg = p;
        return;
    }
    std::lock_guard<std::mutex> g(p->c->mx);
    unsigned n = p->c->next_name++;
    std::string name = "qal_s" + std::to_string(n);
    Result d(prepare_and_describe(*p->c, name, p->server_text));
    p->name = name;
    p->cursor = "qal_c" + std::to_string(n);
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
    p->query = fields > 0 && (word == "select" || word == "values" || word == "with" || word == "table");
    s.pg = p;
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
    std::string sql = "FETCH FORWARD " + std::to_string(k_fetch_batch) + " FROM " + p.cursor;
    p.rows = round_trip(*p.c, [&](PGconn *c) { return PQsendQuery(c, sql.c_str()); });
    p.last_batch = p.rows == nullptr || PQntuples(p.rows) < k_fetch_batch;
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
    close_cursor(p);
    int n = static_cast<int>(params.values.size());
    if (p.query) {
        std::string head = "DECLARE " + p.cursor + " NO SCROLL CURSOR WITH HOLD FOR ";
        std::string sql = head + p.server_text;
        Result r(round_trip(*p.c, [&](PGconn *c) {
            return PQsendQueryParams(c, sql.c_str(), n, p.param_types.data(), params.values.data(), nullptr, nullptr, 0);
        }, static_cast<int>(head.size())));
        p.cursor_open = true;
        next_batch(p);
        s.cursor_open = true;
        s.at_end = PQntuples(p.rows) == 0 && p.last_batch;
        return o;
    }
    PGresult *r = round_trip(*p.c, [&](PGconn *c) {
        // Without a ';' the text cannot hold a second statement, so the
        // simple protocol may carry it: one message, as psql sends it, which
        // the server runs with less work than a parse, bind and execute.
        if (p.deferred && p.server_text.find(';') == std::string::npos)
            return PQsendQuery(c, p.server_text.c_str());
        if (p.deferred)
            // The extended protocol: one statement only, as a prepare takes.
            return PQsendQueryParams(c, p.server_text.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0);
        return PQsendQueryPrepared(c, p.name.c_str(), n, params.values.data(), nullptr, nullptr, 0);
    });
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
    close_cursor(p);
}

void pg_clear(Statement &s)
{
    std::shared_ptr<PgStatement> p = s.pg;
    s.pg.reset();
    if (!p)
        return;
    std::lock_guard<std::mutex> g(p->c->mx);
    close_cursor(*p);
    if (p->name.empty())
        return; // nothing on the server
    PgConnection &c = *p->c;
    c.to_deallocate.push_back(p->name);
    p->name.clear(); // given back with the batch, not when it goes
    const std::size_t k_batch = 64;
    if (c.to_deallocate.size() < k_batch || PQstatus(c.conn) != CONNECTION_OK)
        return;
    std::string sql;
    for (const std::string &name : c.to_deallocate)
        sql += "DEALLOCATE " + name + ";";
    c.to_deallocate.clear();
    Result r(round_trip(c, [&](PGconn *pc) { return PQsendQuery(pc, sql.c_str()); }));
}

Outcome pg_execute_immediate(Connection &c, const std::string &text)
{
    Outcome o;
    std::lock_guard<std::mutex> g(c.pg->mx);
    // The simple protocol runs every statement of the text; rows are discarded.
    Result r(round_trip(*c.pg, [&](PGconn *pc) { return PQsendQuery(pc, text.c_str()); }));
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
    close_cursor(p);
    if (rows == 0 && !s.columns.empty())
        o.sqlcode = QALX_SQL_NOT_FOUND;
    return o;
}

} // namespace qaldb
