// Start and end of the interface, its parameters, switches, locations and
// the diagnostic listings.
#include "qal_catalogue.h"
#include "qal_internal.h"
#include "pg_engine.h"
#include "qal_os.h"

#include "sqlite3.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace qaldb {

bool TicketLock::try_take(unsigned &ticket)
{
    unsigned free_turn = serving_.load();
    if (!next_.compare_exchange_strong(free_turn, free_turn + 1))
        return false;
    ticket = free_turn;
    return true;
}

namespace {

// Mode switches reported by QALXint_get_flags and the parameters record.
// The engine commits every statement unless the caller opens a
// transaction, compares text exactly and keeps trailing blanks.
const int k_ansi_mode = 0;
const int k_verify_mode = 0;
const int k_autocommit_mode = 1;
const int k_blankstrip_mode = 0;
const int k_autorename_mode = 0;

const char *type_name(int t)
{
    switch (t) {
    case QALX_SQL_UNKNOWN: return "UNKNOWN_TYPE";
    case QALX_SQL_CHAR: return "CHAR";
    case QALX_SQL_DECIMAL: return "DECIMAL";
    case QALX_SQL_INTEGER: return "INTEGER";
    case QALX_SQL_SMALLINT: return "SMALLINT";
    case QALX_SQL_REAL: return "REAL";
    case QALX_SQL_DOUBLE: return "DOUBLE";
    case QALX_SQL_TIMESTAMP: return "TIMESTAMP";
    case QALX_SQL_BINARY: return "BINARY";
    case QALX_SQL_LONGCHAR: return "LONGCHAR";
    default: return nullptr;
    }
}

std::string tabs(int indent) { return std::string(indent > 0 && indent < 16 ? static_cast<std::size_t>(indent) : 0, '\t'); }

void shutdown_all()
{
    join_all_async();
    State &st = state();
    std::vector<std::shared_ptr<Statement>> statements;
    {
        std::lock_guard<std::mutex> g(st.mx);
        statements.swap(st.statements);
        for (AsyncSlot &a : st.async) {
            a.used = false;
            a.done = false;
            a.outcome = Outcome();
        }
        st.async_running = 0;
    }
    statements.clear(); // finalizes each statement before its connection closes
    close_all_connections();
}

// One listing of the interface's state: the heading line, then what
// `body` prints. Sets the sqlcode like every entry: 0, or
// QALX_E_BAD_ARGUMENT without an output routine.
template <class F> int listing(QALXprint_fn out, const char *heading, F &&body)
{
    return entry_guard([&] {
        if (!out)
            fail(QALX_E_BAD_ARGUMENT, "no output routine");
        out("\n%s:\n", heading);
        body();
        set_sqlcode_only(0);
    });
}

// An address as "0x" and hexadecimal digits, the same on every target and
// C runtime (whose "%p" differ).
std::string address_text(const void *p)
{
    std::uintptr_t v = reinterpret_cast<std::uintptr_t>(p);
    std::string digits;
    do {
        digits.insert(digits.begin(), "0123456789abcdef"[v & 0xf]);
        v >>= 4;
    } while (v != 0);
    return "0x" + digits;
}

// What one statement is doing. Its state belongs to whoever holds its
// turn; a statement whose turn is taken (asynchronous work queued or
// running) is shown as busy rather than waited for, so that the listing
// helps to find a hang instead of joining it.
std::string statement_state(Statement &s)
{
    if (s.schema_command)
        return "schema statement";
    unsigned ticket = 0;
    if (!s.lock.try_take(ticket))
        return "busy with asynchronous work";
    std::string state;
    {
        Turn turn(s.lock, ticket);
        if (s.cursor_open)
            state = s.at_end ? "cursor open, at end of data" : "cursor open";
        else
            state = "prepared";
    }
    if (s.immediate)
        state += ", asynchronous execute immediate";
    return state;
}

const char *plural(std::size_t n, const char *one, const char *more) { return n == 1 ? one : more; }

// The statements in use, taken under the state lock and printed after it
// (as open_connections does), so that an output routine may call the
// interface.
std::vector<std::shared_ptr<Statement>> statements_in_use()
{
    State &st = state();
    std::vector<std::shared_ptr<Statement>> list;
    std::lock_guard<std::mutex> g(st.mx);
    for (const auto &s : st.statements)
        if (s)
            list.push_back(s);
    return list;
}

int print_sqlda(QALXprint_fn out, const sqlda *d, const char *what)
{
    if (!out || !d)
        return QALX_E_BAD_ARGUMENT;
    out("%s sqlda: sqln %d sqld %d\n", what, d->sqln, d->sqld);
    if (d->sqlvar)
        for (int i = 0; i < d->sqld && i < d->sqln; ++i) {
            out("\tsqlvar[%d]:\n", i);
            QALXcom_output_sqlvar(out, &d->sqlvar[i], 2);
        }
    return 0;
}

} // namespace
} // namespace qaldb

using namespace qaldb;

extern "C" {

// Starts the interface. language: a language name (QAL_LANGUAGE) or null
// for English; an unknown name also gives English, so that a stray value
// of the variable does not stop the client. Calling it again is harmless.
int QALXAPI QALXinitialize(const char *language)
{
    return entry_guard([&] {
        int code = language_code(language);
        if (code < 0) {
            debug_line(DBG_API, "qaldb6: unknown language %s, using english\n", language);
            code = 0;
        }
        State &st = state();
        {
            std::lock_guard<std::mutex> g(st.mx);
            st.language = code;
            st.initialized = true;
            if (st.statements.empty())
                st.statements.resize(k_max_statements);
            if (st.client.protocol == '\0')
                st.client.protocol = 'M';
            if (st.schema_file.protocol == '\0')
                st.schema_file.protocol = 'M';
        }
        set_sqlcode_only(0);
    });
}

// Ends the interface's work: waits for the asynchronous statements, frees
// every statement and closes every database.
int QALXAPI QALXterminate(void)
{
    shutdown_all();
    {
        std::lock_guard<std::mutex> g(state().mx);
        state().initialized = false;
    }
    set_sqlcode_only(0);
    return 0;
}

// The client is the engine inside this library: starting it opens the
// default schema's database.
int QALXAPI QALXstart_client(void)
{
    return entry_guard([&] {
        // A client on a server: sign on now, so a wrong address, user or
        // password fails here with the server's reason.
        if (pg_client_located())
            pg_check_server();
        connection_for(default_schema_name());
        set_sqlcode_only(0);
    });
}

// Stopping it frees every statement and closes every database.
int QALXAPI QALXstop_client(void)
{
    shutdown_all();
    set_sqlcode_only(0);
    return 0;
}

int QALXAPI QALXget_parameters(QALXparameters *p)
{
    return entry_guard([&] {
        if (p == nullptr)
            fail(QALX_E_BAD_ARGUMENT, "no record");
        std::memset(p, 0, sizeof *p);
        p->max_schemas = 1000;
        p->max_databases = 1000;
        p->max_async = QALX_MAX_TRANSACTIONS;
        p->max_cursors = k_max_statements;
        p->max_columns = k_max_columns;
        p->max_statements = k_max_statements;
        p->max_statement_text = k_max_statement_text;
        p->max_message_text = 511;
        p->busy_timeout_ms = 5000;
        p->ansi_mode = k_ansi_mode;
        p->verify_mode = k_verify_mode;
        p->autocommit_mode = k_autocommit_mode;
        p->blankstrip_mode = k_blankstrip_mode;
        p->autorename_mode = k_autorename_mode;
        std::string path = schema_file_path();
        State &st = state();
        {
            std::lock_guard<std::mutex> g(st.mx);
            p->schema_file = st.schema_file;
            p->language_code = st.language;
            p->client = st.client;
        }
        if (p->schema_file.protocol == '\0')
            p->schema_file.protocol = 'M';
        if (p->client.protocol == '\0')
            p->client.protocol = 'M';
        copy_text(p->schema_file.file_name, sizeof p->schema_file.file_name, path);
        set_sqlcode_only(0);
    });
}

// Switches: ANSI mode, the bit set of the trace switches (1 sql, 2 api,
// 4 async, 8 schema), verify, autocommit, blank strip and auto-rename modes.
int QALXAPI QALXint_get_flags(int *ansi, int *bits, int *verify, int *autocommit, int *blankstrip, int *autorename)
{
    return entry_guard([&] {
        if (!ansi || !bits || !verify || !autocommit || !blankstrip || !autorename)
            fail(QALX_E_BAD_ARGUMENT, "missing out-parameter");
        *ansi = k_ansi_mode;
        *bits = (debug_on(DBG_SQL) ? 1 : 0) | (debug_on(DBG_API) ? 2 : 0) | (debug_on(DBG_ASYNC) ? 4 : 0) |
                (debug_on(DBG_SCHEMA) ? 8 : 0);
        *verify = k_verify_mode;
        *autocommit = k_autocommit_mode;
        *blankstrip = k_blankstrip_mode;
        *autorename = k_autorename_mode;
        set_sqlcode_only(0);
    });
}

int QALXAPI QALXget_ansi_mode(void) { return k_ansi_mode; }
int QALXAPI QALXget_verify_mode(void) { return k_verify_mode; }
int QALXAPI QALXget_autocommit_mode(void) { return k_autocommit_mode; }
int QALXAPI QALXget_blankstrip_mode(void) { return k_blankstrip_mode; }
int QALXAPI QALXget_autorename_mode(void) { return k_autorename_mode; }

int QALXAPI QALXget_app_version(char *version, int size)
{
    if (!version || size <= 0)
        return QALX_E_BAD_ARGUMENT;
    copy_text(version, static_cast<std::size_t>(size), "05.03.01.25");
    return 0;
}

// Network addresses of the client machines: 32-byte names, as for the
// name lists (only "localhost" here).
int QALXAPI QALXint_get_client_addresses(char *addresses, int *count)
{
    if (!count)
        return QALX_E_BAD_ARGUMENT;
    if (!addresses) {
        *count = 1;
        return 0;
    }
    if (*count >= 1) {
        copy_text(addresses, QALX_NAME_SIZE, "localhost");
        *count = 1;
    }
    return 0;
}

int QALXAPI QALXint_get_language_code(const char *language)
{
    int code = language_code(language);
    return code < 0 ? QALX_E_BAD_ARGUMENT : code;
}

int QALXAPI QALXget_language_name(char *name, int size)
{
    if (!name || size <= 0)
        return QALX_E_BAD_ARGUMENT;
    int code;
    {
        std::lock_guard<std::mutex> g(state().mx);
        code = state().language;
    }
    copy_text(name, static_cast<std::size_t>(size), language_name(code));
    return 0;
}

// sqltype code of a type name (any case), or QALX_E_BAD_ARGUMENT.
int QALXAPI QALXget_qal_sqltype_code(const char *name)
{
    if (!name)
        return QALX_E_BAD_ARGUMENT;
    for (int t = 0; t <= 16; ++t)
        if (const char *n = type_name(t))
            if (QALXcom_strcmp_ic(n, name) == 0)
                return t;
    return QALX_E_BAD_ARGUMENT;
}

int QALXAPI QALXget_qal_sqltype_string(int sqltype, char *name, int size)
{
    if (!name || size <= 0)
        return QALX_E_BAD_ARGUMENT;
    const char *n = type_name(sqltype);
    copy_text(name, static_cast<std::size_t>(size), n ? n : "UNKNOWN_TYPE");
    return n ? 0 : QALX_E_BAD_ARGUMENT;
}

// Windows 95 family 1, Win32s 2, Windows NT 3.10 -1, other NT (and every
// other system) -2.
int QALXAPI QALXget_platform(void)
{
    unsigned long v = qalos::version_word();
    unsigned major = v & 0xff, minor = (v >> 8) & 0xff;
    if (v & 0x80000000UL)
        return major > 3 ? 1 : 2;
    return major == 3 && minor == 10 ? -1 : -2;
}

// Install directory of the interface: the directory above the library's
// "lib" directory (or the library's own directory when it is not in one).
// The version and option arguments are accepted and not used: this
// library is the version it is. development is set to 0. The directory
// buffer holds QALX_MAX_PATH bytes.
int QALXAPI QALXcom_get_qaldir(const char *product, int major, int minor, int release, int what, int option,
                               int reserved1, char *directory, int *development, int reserved2)
{
    (void)major, (void)minor, (void)release, (void)what, (void)option, (void)reserved1, (void)reserved2;
    if (!product || !directory)
        return QALX_E_BAD_ARGUMENT;
    std::string dir = install_directory();
    if (dir.size() >= QALX_MAX_PATH)
        return QALX_E_BAD_ARGUMENT; // a cut path would name another place
    copy_text(directory, QALX_MAX_PATH, dir);
    if (development)
        *development = 0;
    return 0;
}

// <install>/bin/<program>.exe (no .exe outside Windows).
int QALXAPI QALXcom_generate_local_exe_path(const char *program, char *path, int size)
{
    if (!program || !path || size <= 0)
        return QALX_E_BAD_ARGUMENT;
    char sep = qalos::path_separator();
    std::string p = install_directory() + sep + "bin" + sep + program + (sep == '\\' ? ".exe" : "");
    if (p.size() >= static_cast<std::size_t>(size))
        return QALX_E_BAD_ARGUMENT;
    copy_text(path, static_cast<std::size_t>(size), p);
    return 0;
}

// <install>/msg/<language>: the directory of the language's message files
// that QALXcom_init_ums_msg reads in the install layout, the language named
// as QAL_LANGUAGE names it ("French.1252" is french; American, an unknown
// name and no name are english). The catalogue reads a file this directory
// lacks from the english one.
int QALXAPI QALXcom_qal_lang_dir(const char *language, char *directory, int size)
{
    if (!directory || size <= 0)
        return QALX_E_BAD_ARGUMENT;
    std::string p = message_directory(install_directory(), language);
    if (p.size() >= static_cast<std::size_t>(size))
        return QALX_E_BAD_ARGUMENT;
    copy_text(directory, static_cast<std::size_t>(size), p);
    return 0;
}

const char *QALXAPI QALXcom_get_execute_mode_name(int mode)
{
    return mode == QALX_MODE_SYNC ? "SYNCHRONOUS" : mode == QALX_MODE_ASYNC ? "ASYNCHRONOUS" : "UNKNOWN";
}

// --- Listings ----------------------------------------------------------------

int QALXAPI QALXcom_output_sqlvar(QALXprint_fn out, const sqlvar *v, int indent)
{
    if (!out || !v)
        return QALX_E_BAD_ARGUMENT;
    std::string t = tabs(indent);
    int n = v->sqlname.length < 0 ? 0 : v->sqlname.length > 34 ? 34 : v->sqlname.length;
    const char *tn = type_name(v->sqltype);
    out("%ssqlname:%.*s\n", t.c_str(), n, v->sqlname.data);
    out("%ssqltype:%d (%s) sqllen:%d sqlscale:%d sqlnull:%d\n", t.c_str(), v->sqltype, tn ? tn : "?", v->sqllen,
        v->sqlscale, v->sqlnull);
    out("%ssqldata:%s sqlind:%s", t.c_str(), address_text(v->sqldata).c_str(), address_text(v->sqlind).c_str());
    if (v->sqlind)
        out(" (%d)", *v->sqlind);
    out("\n");
    return 0;
}

int QALXAPI QALXcom_output_schema_info(QALXprint_fn out, const QALXschema_info *s, int indent)
{
    if (!out || !s)
        return QALX_E_BAD_ARGUMENT;
    std::string t = tabs(indent);
    out("%sSchema:   %.32s%s\n", t.c_str(), s->name, s->is_default ? " (default)" : "");
    out("%sDatabase: %.32s\n", t.c_str(), s->database);
    return 0;
}

// A database file that is not there (moved, deleted, on a drive that is
// gone) is marked, since every statement on its schema would fail.
int QALXAPI QALXcom_output_db_info(QALXprint_fn out, const QALXdb_info *d, int indent)
{
    if (!out || !d)
        return QALX_E_BAD_ARGUMENT;
    std::string t = tabs(indent);
    std::string file(d->file_name, strnlen(d->file_name, sizeof d->file_name));
    long long size = 0, modified = 0;
    bool is_directory = false;
    bool missing = file != ":memory:" && !pg_is_locator(file) && !qalos::file_facts(file.c_str(), size, modified, is_directory);
    out("%sDatabase: %.32s\n", t.c_str(), d->name);
    out("%sFile:     %s%s\n", t.c_str(), file.c_str(), missing ? " (missing)" : "");
    return 0;
}

// Every statement id in use: its schema, what it was described with, what
// it is doing, and its text.
int QALXAPI QALXint_show_app_stmts(QALXprint_fn out)
{
    return listing(out, "APPLICATION STATEMENTS", [&] {
        std::vector<std::shared_ptr<Statement>> list = statements_in_use();
        if (list.empty())
            out("No statement id is in use.\n");
        for (const auto &s : list)
            out("Statement %d: schema %s, %d %s, %d %s, %s\n\t%s\n", s->id,
                s->schema_command ? "(schema statement)" : s->schema.c_str(), static_cast<int>(s->params.size()),
                plural(s->params.size(), "parameter", "parameters"), static_cast<int>(s->columns.size()),
                plural(s->columns.size(), "column", "columns"), statement_state(*s).c_str(), s->text.c_str());
    });
}

// Every async id in use: the operation, its statement and how it stands.
int QALXAPI QALXint_show_async_stmts(QALXprint_fn out)
{
    struct Line {
        int id;
        std::string operation;
        short stmt_id;
        bool done;
        Outcome outcome;
    };
    return listing(out, "ASYNCHRONOUS STATEMENTS", [&] {
        std::vector<Line> lines;
        {
            State &st = state();
            std::lock_guard<std::mutex> g(st.mx);
            for (int i = 0; i < QALX_MAX_TRANSACTIONS; ++i) {
                const AsyncSlot &a = st.async[i];
                if (a.used)
                    lines.push_back(Line{i, a.operation, a.stmt_id, a.done, a.outcome});
            }
        }
        if (lines.empty())
            out("No async id is in use.\n");
        for (const Line &l : lines) {
            out("Async id %d: %s of statement %d, %s", l.id, l.operation.c_str(), l.stmt_id,
                !l.done ? "running" : l.outcome.sqlcode < 0 ? "failed" : l.outcome.sqlcode == 100 ? "end of data" : "complete");
            if (l.done)
                out(" (sqlcode %d)", l.outcome.sqlcode);
            out("\n");
            if (l.done && l.outcome.sqlcode < 0)
                out("\t%s\n", l.outcome.error.text.c_str());
        }
    });
}

// What the interface holds for its caller: statements and their texts and
// descriptions, asynchronous work, open databases, and the recovery points
// armed on the calling thread (where an error raised now would land).
int QALXAPI QALXint_show_app_memory(QALXprint_fn out)
{
    return listing(out, "APPLICATION MEMORY", [&] {
        std::size_t text_bytes = 0, params = 0, columns = 0;
        std::vector<std::shared_ptr<Statement>> list = statements_in_use();
        for (const auto &s : list) {
            text_bytes += s->text.size() + 1;
            params += s->params.size();
            columns += s->columns.size();
        }
        int asyncs = 0, running = 0;
        {
            State &st = state();
            std::lock_guard<std::mutex> g(st.mx);
            for (const AsyncSlot &a : st.async) {
                asyncs += a.used ? 1 : 0;
                running += a.used && !a.done ? 1 : 0;
            }
        }
        std::size_t databases = open_connections().size();
        std::vector<RecoveryPoint> points = armed_recovery_points();
        out("Statements in use:             %d of %d\n", static_cast<int>(list.size()), static_cast<int>(k_max_statements));
        out("  statement text:              %lu bytes\n", static_cast<unsigned long>(text_bytes));
        out("  parameters described:        %lu\n", static_cast<unsigned long>(params));
        out("  columns described:           %lu\n", static_cast<unsigned long>(columns));
        out("Asynchronous statements:       %d of %d (%d running)\n", asyncs, QALX_MAX_TRANSACTIONS, running);
        out("Databases open:                %lu\n", static_cast<unsigned long>(databases));
        out("Recovery points armed:         %lu of 64 on this thread\n", static_cast<unsigned long>(points.size()));
        for (const RecoveryPoint &p : points) {
            std::string::size_type sep = p.source.find_last_of("/\\");
            out("  %s:%d\n", (sep == std::string::npos ? p.source : p.source.substr(sep + 1)).c_str(), p.line);
        }
    });
}

// The engine's heap, and what each open database holds of it.
int QALXAPI QALXint_show_cli_memory(QALXprint_fn out)
{
    return listing(out, "CLIENT MEMORY", [&] {
        sqlite3_int64 used = 0, high = 0, count = 0, count_high = 0, largest = 0, largest_high = 0;
        sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &used, &high, 0);
        sqlite3_status64(SQLITE_STATUS_MALLOC_COUNT, &count, &count_high, 0);
        sqlite3_status64(SQLITE_STATUS_MALLOC_SIZE, &largest, &largest_high, 0);
        // Plain %lu: the routine may be a C runtime printf without long long.
        out("Engine memory in use:          %lu bytes\n", static_cast<unsigned long>(used));
        out("Engine memory high water mark: %lu bytes\n", static_cast<unsigned long>(high));
        out("Engine allocations:            %lu (largest request %lu bytes)\n", static_cast<unsigned long>(count),
            static_cast<unsigned long>(largest_high));
        for (const auto &c : open_connections()) {
            if (c->pg) {
                out("Schema %s: on a server (%s)\n", c->schema.c_str(), pg_describe_connection(*c->pg).c_str());
                continue;
            }
            int cache = 0, schema = 0, statements = 0, hi = 0;
            sqlite3_db_status(c->db, SQLITE_DBSTATUS_CACHE_USED, &cache, &hi, 0);
            sqlite3_db_status(c->db, SQLITE_DBSTATUS_SCHEMA_USED, &schema, &hi, 0);
            sqlite3_db_status(c->db, SQLITE_DBSTATUS_STMT_USED, &statements, &hi, 0);
            out("Schema %s: page cache %d bytes, schema %d bytes, statements %d bytes\n", c->schema.c_str(), cache,
                schema, statements);
        }
    });
}

// Engine statements of each open database.
int QALXAPI QALXint_show_cli_stmts(QALXprint_fn out)
{
    return listing(out, "CLIENT STATEMENTS", [&] {
        std::vector<std::shared_ptr<Connection>> list = open_connections();
        if (list.empty())
            out("No database is open.\n");
        for (const auto &c : list) {
            out("Schema %s:\n", c->schema.c_str());
            if (c->pg) {
                out("\ton a server: its statements are listed by the server (pg_prepared_statements)\n");
                continue;
            }
            std::vector<std::string> texts;
            sqlite3_mutex_enter(sqlite3_db_mutex(c->db));
            for (sqlite3_stmt *s = sqlite3_next_stmt(c->db, nullptr); s; s = sqlite3_next_stmt(c->db, s))
                texts.push_back(std::string(sqlite3_stmt_busy(s) ? "(open) " : "") + (sqlite3_sql(s) ? sqlite3_sql(s) : ""));
            sqlite3_mutex_leave(sqlite3_db_mutex(c->db));
            for (const std::string &t : texts)
                out("\t%s\n", t.c_str());
        }
    });
}

// The open databases by schema (the interface's lookup of connections).
int QALXAPI QALXint_show_cli_hash_table(QALXprint_fn out)
{
    return listing(out, "CLIENT SCHEMA TABLE", [&] {
        std::vector<std::shared_ptr<Connection>> list = open_connections();
        if (list.empty())
            out("No database is open.\n");
        int i = 0;
        for (const auto &c : list)
            out("%3d  %-31s -> %s\n", i++, c->schema.c_str(), c->file.c_str());
    });
}

// The database servers: one engine per open database, inside this process.
int QALXAPI QALXint_show_cli_servers(QALXprint_fn out)
{
    return listing(out, "DATABASE SERVERS", [&] {
        std::vector<std::shared_ptr<Connection>> list = open_connections();
        if (list.empty())
            out("No database is open.\n");
        for (const auto &c : list)
            if (c->pg)
                out("%s, schema %s%s\n", pg_describe_connection(*c->pg).c_str(), c->schema.c_str(),
                    pg_in_transaction(*c->pg) ? " (in a transaction)" : "");
            else
            out("SQLite %s in process, schema %s, %s%s\n", sqlite3_libversion(), c->schema.c_str(), c->file.c_str(),
                sqlite3_get_autocommit(c->db) ? "" : " (in a transaction)");
    });
}

// The engine's managers of its own structures, for each open database: the
// lookaside allocator of small objects and the page cache.
int QALXAPI QALXint_show_cli_struct_mgrs(QALXprint_fn out)
{
    return listing(out, "STRUCTURE MANAGERS", [&] {
        std::vector<std::shared_ptr<Connection>> list = open_connections();
        if (list.empty())
            out("No database is open.\n");
        for (const auto &c : list) {
            if (c->pg) {
                out("Schema %s: on a server, whose structures are its own\n", c->schema.c_str());
                continue;
            }
            int used = 0, used_high = 0, hit = 0, miss = 0, write = 0, spill = 0, hi = 0;
            sqlite3_db_status(c->db, SQLITE_DBSTATUS_LOOKASIDE_USED, &used, &used_high, 0);
            sqlite3_db_status(c->db, SQLITE_DBSTATUS_CACHE_HIT, &hit, &hi, 0);
            sqlite3_db_status(c->db, SQLITE_DBSTATUS_CACHE_MISS, &miss, &hi, 0);
            sqlite3_db_status(c->db, SQLITE_DBSTATUS_CACHE_WRITE, &write, &hi, 0);
            sqlite3_db_status(c->db, SQLITE_DBSTATUS_CACHE_SPILL, &spill, &hi, 0);
            out("Schema %s:\n", c->schema.c_str());
            out("\tlookaside allocator: %d slots in use (at most %d)\n", used, used_high);
            out("\tpage cache:          %d hits, %d misses, %d writes, %d spills\n", hit, miss, write, spill);
        }
    });
}

// --- Record and playback: the printing entries work; recording and
// playing back are not supported. ---------------------------------------------

int QALXAPI QALXrap_initialize(const char *file_name)
{
    return QALXint_set_error(static_cast<unsigned>(QALX_E_NOT_SUPPORTED),
                             code_message(QALX_E_NOT_SUPPORTED, std::string("record file ") + (file_name ? file_name : "")).c_str());
}
int QALXAPI QALXcom_read_rap_file(const char *file_name, QALXprint_fn out)
{
    (void)out;
    return QALXrap_initialize(file_name);
}
int QALXAPI QALXrap_print_input_sqlda(QALXprint_fn out, const sqlda *d) { return print_sqlda(out, d, "Input"); }
int QALXAPI QALXrap_print_output_sqlda(QALXprint_fn out, const sqlda *d) { return print_sqlda(out, d, "Output"); }
int QALXAPI QALXrap_print_describe_sqlda(QALXprint_fn out, const sqlda *d) { return print_sqlda(out, d, "Describe"); }
int QALXAPI QALXrap_print_test_sqlda(QALXprint_fn out, const sqlda *d) { return print_sqlda(out, d, "Test"); }

int QALXAPI QALXrap_print_client_parms(QALXprint_fn out, const QALXclient_location *l)
{
    if (!out || !l)
        return QALX_E_BAD_ARGUMENT;
    out("Client: protocol %c netaddr %.29s user %.32s version %d.%d\n", l->protocol ? l->protocol : ' ', l->netaddr,
        l->user, l->major, l->minor);
    return 0;
}

int QALXAPI QALXrap_print_schema_file_parms(QALXprint_fn out, const QALXschema_file_location *l)
{
    if (!out || !l)
        return QALX_E_BAD_ARGUMENT;
    out("Schema file: protocol %c netaddr %.29s user %.32s file %.241s\n", l->protocol ? l->protocol : ' ', l->netaddr,
        l->user, l->file_name);
    return 0;
}

// 0 when two output descriptors hold the same types and values, 1 when not.
int QALXAPI QALXrap_compare_fetch(const sqlda *a, const sqlda *b)
{
    if (!a || !b)
        return QALX_E_BAD_ARGUMENT;
    if (a->sqld != b->sqld || !a->sqlvar || !b->sqlvar)
        return 1;
    for (int i = 0; i < a->sqld; ++i) {
        const sqlvar &x = a->sqlvar[i], &y = b->sqlvar[i];
        if (x.sqltype != y.sqltype || x.sqllen != y.sqllen)
            return 1;
        bool xn = x.sqlind && *x.sqlind < 0, yn = y.sqlind && *y.sqlind < 0;
        if (xn != yn)
            return 1;
        if (xn || !x.sqldata || !y.sqldata)
            continue;
        bool text = x.sqltype == QALX_SQL_CHAR || x.sqltype == QALX_SQL_DECIMAL;
        std::size_t n = x.sqllen < 0 ? 0 : static_cast<std::size_t>(x.sqllen);
        if (text ? std::strncmp(x.sqldata, y.sqldata, n) != 0 : std::memcmp(x.sqldata, y.sqldata, n) != 0)
            return 1;
    }
    return 0;
}

} // extern "C"
