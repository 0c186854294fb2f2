// Shared state and helpers of the qaldb6 library (not part of the API).
#ifndef QAL_INTERNAL_H
#define QAL_INTERNAL_H

#include "qaldb6.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <cstdarg>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace qaldb {
struct PgConnection; // pg_engine.cpp: a schema on a PostgreSQL server
struct PgStatement;
}

namespace qaldb {

// An error inside the library. Thrown below the entries and caught at the
// entry boundary (entry_guard), so no exception ever leaves the library.
struct Error {
    Error(int c = 0, std::string t = std::string()) : code(c), text(std::move(t)) {}
    int code;              // interface code (0x8a94....)
    std::string text;      // full message text
    int position = 0;      // 1-based position in the statement text, 0 none
    int engine_code = 0;   // SQLite's extended result code, 0 none
    std::string schema;    // schema the error concerns, when not the current statement's
    std::string stmt_schema; // current statement schema the failure leaves, when not the call's
    std::string engine_text;
};

[[noreturn]] void fail(int code, const std::string &detail = std::string());
[[noreturn]] void fail_engine(int code, sqlite3 *db, int engine_rc, const std::string &statement = std::string());

// Message of a code from the catalogue with the detail put in place of its
// %s (or appended after ": " when the text has none).
std::string code_message(int code, const std::string &detail);

// Result of one operation: the sqlcode and, when negative, the error.
struct Outcome {
    int sqlcode = 0;
    Error error;
    // Schema of the operation's statement: what the caller sees as the
    // current statement schema once the outcome is its call's (set_outcome,
    // on the caller's thread only). Empty leaves it as it was.
    std::string schema;
    std::string statement; // text of the statement the error concerns
    int rows_changed = 0;
    bool truncated = false;
};

// The sqlcode and communication areas that the synchronous entries report,
// and the current statement schema. Called on the caller's thread, never by
// a worker: asynchronous outcomes stay in their async slots.
void set_outcome(const Outcome &outcome);
// The same for a success (sqlcode not negative), without an Outcome.
void set_success(int sqlcode, int rows_changed, bool truncated, const std::string &schema);
void set_sqlcode_only(int sqlcode);
// The current statement schema (kept with the status: set on the caller's
// thread only, by set_outcome and by a prepare).
void set_current_stmt_schema(const std::string &schema);
std::string current_stmt_schema();
int current_sqlcode();
qalca *interface_area();
qalca *database_area();
void fill_area(qalca *area, int sqlcode, const std::string &text, int position);

// Runs an entry body; a thrown Error (or anything else) becomes a negative
// sqlcode. Returns the sqlcode.
template <class F> int entry_guard(F &&body, const char *statement = nullptr);
// The same for the statement that the body finds (null until then): its
// text is read when an error is reported, so it is not copied every call.
struct Statement;
template <class F> int entry_guard(F &&body, const std::shared_ptr<Statement> &statement);
int guard_error(const Error &e, const char *statement);
int guard_unknown();

// Error box text in the frame the batch utility uses (79 columns).
std::string error_box(const std::string &heading, int code, const std::string &context, const std::string &text);

// --- Global state --------------------------------------------------------
struct Connection {
    sqlite3 *db = nullptr;
    std::string schema;
    std::string file;
    std::shared_ptr<PgConnection> pg; // set (and db null) for a schema on a server
    ~Connection();
};

struct Column {
    short type = QALX_SQL_CHAR;
    short len = 255;
    short scale = QALX_NO_SCALE;
    std::string name;
};

// Serialises the use of one statement in call order, also across the
// asynchronous worker threads.
// A turn that nobody waits for is taken and given back without the mutex,
// so that the synchronous calls of one thread (a fetch for every row) cost
// no lock here.
class TicketLock {
public:
    unsigned take();
    // Takes the next turn only when no one holds or waits for one.
    bool try_take(unsigned &ticket);
    void wait(unsigned ticket);
    void release();

private:
    std::mutex m_;
    std::condition_variable cv_;
    std::atomic<unsigned> next_{0};
    std::atomic<unsigned> serving_{0};
    std::atomic<int> waiting_{0}; // threads in wait(): release() wakes them
};

// Holds a statement's turn (a ticket taken in call order) for the length of
// one operation.
struct Turn {
    TicketLock &lock;
    Turn(TicketLock &l, unsigned ticket) : lock(l) { lock.wait(ticket); }
    ~Turn() { lock.release(); }
    Turn(const Turn &) = delete;
    Turn &operator=(const Turn &) = delete;
};

struct SchemaCommand; // schemas.cpp

struct Statement {
    TicketLock lock;
    short id = -1;
    std::string text;
    std::string schema;
    std::shared_ptr<Connection> conn;
    sqlite3_stmt *stmt = nullptr;
    std::shared_ptr<SchemaCommand> schema_command; // set for the interface's own statements
    std::vector<Column> params;
    std::vector<int> param_index; // SQLite parameter index of each described parameter
    std::vector<Column> columns;
    std::shared_ptr<PgStatement> pg; // set for a statement on a server schema
    bool is_dml = false;
    bool cursor_open = false;
    bool row_pending = false;
    bool at_end = false;
    bool immediate = false; // slot of an asynchronous execute immediate
    bool cleared = false;   // freed by work queued before the current call
    // The prepare checked the grants and no execute has run since: the
    // first execute may rely on that check when the caller says it follows
    // at once (QALX_EXECUTE_AFTER_PREPARE).
    std::atomic<bool> grant_checked_by_prepare{false};
    ~Statement();
};

struct AsyncSlot {
    bool used = false;
    bool done = false;
    Outcome outcome;
    // The statement itself, not its id: the id may be freed and given to
    // another statement while this slot is still in use.
    std::shared_ptr<Statement> stmt;
    short stmt_id = -1; // its id when the work started, for the listings
    std::string operation;
    std::thread worker;
};

struct State {
    std::mutex mx;                        // guards everything below
    std::condition_variable async_done;
    std::atomic<bool> initialized{false}; // also read without the lock, by every entry
    int language = 0;
    std::vector<std::shared_ptr<Statement>> statements;
    AsyncSlot async[QALX_MAX_TRANSACTIONS];
    int async_running = 0; // slots used and not done: asked every statement, without a walk over them all
    std::vector<std::shared_ptr<Connection>> connections;
    QALXclient_location client{};
    QALXschema_file_location schema_file{};
};

State &state();

// Settings reported through the parameters record.
enum { k_max_statements = 100, k_max_columns = 1000, k_max_statement_text = 32767 };

// --- Statements and schemas ------------------------------------------------
std::shared_ptr<Statement> find_statement(short id);
// The same, after the check that the interface is initialized, in one lock.
std::shared_ptr<Statement> statement_in_use(short id);
std::shared_ptr<Connection> connection_for(const std::string &schema);
// The connection of the default schema, whose name goes into `schema`.
std::shared_ptr<Connection> default_connection(std::string &schema);
// Fails with QALX_E_NO_GRANT unless the current user may use the schema.
void require_schema_grant(const std::string &schema);
std::string default_schema_name();
std::string schema_file_path();
bool schema_file_path_is(const std::string &known); // without building a copy
void close_all_connections();
// The open databases, taken under the state lock: each stays usable while
// the caller holds it, and the lock is not held while the caller works.
std::vector<std::shared_ptr<Connection>> open_connections();
bool is_schema_statement(const char *text);
std::shared_ptr<SchemaCommand> parse_schema_statement(const std::string &text);
void run_schema_command(const SchemaCommand &command);
// Members of a superschema, or the schema itself; fails for an unknown name.
std::vector<std::string> superschema_members_or_schema(const std::string &name);
// Puts the interface's guards on a connection: SQL may not open database
// files (ATTACH, VACUUM INTO, directories of temporary files), and lock
// waits that a caller can do without (describing a query) do not wait.
void guard_connection(sqlite3 *db);

// Operations run either at once or on a worker (async.cpp).
Outcome op_execute(const std::shared_ptr<Statement> &s, const sqlda *input, bool keep_input);
Outcome op_fetch(const std::shared_ptr<Statement> &s, sqlda *output);
Outcome op_close(const std::shared_ptr<Statement> &s);
Outcome op_clear(const std::shared_ptr<Statement> &s);
// conn is null for a schema statement.
Outcome op_execute_immediate(const std::string &text, const std::string &schema,
                             const std::shared_ptr<Connection> &conn);
// Runs an operation of a statement on `schema`; an error becomes the outcome.
Outcome capture(const std::function<Outcome()> &body, const std::string &statement, const std::string &schema);

// Starts an operation on a worker. The ticket was taken on the statement in
// call order; the worker waits for it. Returns the async id.
int start_async(const std::shared_ptr<Statement> &s, unsigned ticket, const char *name,
                std::function<Outcome()> body);
// Waits for every worker; the slots then hold no statement (for ending).
void join_all_async();

// --- Recovery points -------------------------------------------------------
struct RecoveryPoint {
    std::string source;
    int line;
};
// The recovery points armed on the calling thread, oldest first.
std::vector<RecoveryPoint> armed_recovery_points();

// --- Date-time -------------------------------------------------------------
bool datetime_from_text(const char *text, const char *format, QALXdatetime &out, std::string &why);
bool datetime_to_text(const QALXdatetime &value, const char *format, std::string &out);
std::string datetime_engine_text(const QALXdatetime &value); // "YYYY-MM-DD HH:MM:SS"
bool datetime_from_engine_text(const char *text, QALXdatetime &out);
bool datetime_from_unix_seconds(long long seconds, QALXdatetime &out);

// --- Debug -----------------------------------------------------------------
enum DebugFlag { DBG_SQL = 1, DBG_API = 2, DBG_ASYNC = 4, DBG_SCHEMA = 8 };
bool debug_on(int flag);
void debug_line(int flag, const char *format, ...);
void debug_write(const char *format, va_list args);

// Text helpers.
std::string lower(std::string s);
std::string trim(const std::string &s);
void copy_text(char *target, std::size_t size, const std::string &text);
std::string install_directory();

template <class F> int entry_guard(F &&body, const char *statement)
{
    try {
        body();
        return current_sqlcode();
    } catch (const Error &e) {
        return guard_error(e, statement);
    } catch (...) {
        return guard_unknown();
    }
}

template <class F> int entry_guard(F &&body, const std::shared_ptr<Statement> &statement)
{
    try {
        body();
        return current_sqlcode();
    } catch (const Error &e) {
        return guard_error(e, statement && !statement->text.empty() ? statement->text.c_str() : nullptr);
    } catch (...) {
        return guard_unknown();
    }
}
} // namespace qaldb

#endif
