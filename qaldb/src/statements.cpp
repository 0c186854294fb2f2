// Statements: prepare, describe, execute, fetch, close and clear, with the
// statement table that the statement ids index.
#include "qal_internal.h"
#include "pg_engine.h"

#include "sqlite3.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace qaldb {

Statement::~Statement()
{
    if (stmt)
        sqlite3_finalize(stmt);
}

unsigned TicketLock::take() { return next_.fetch_add(1); }

void TicketLock::wait(unsigned ticket)
{
    if (serving_.load() == ticket)
        return;
    std::unique_lock<std::mutex> g(m_);
    // Counted before the turn is looked at again: a release() that comes
    // after the look then sees a waiter and takes the mutex to wake it,
    // which it can only do once this thread waits on the condition.
    waiting_.fetch_add(1);
    cv_.wait(g, [&] { return serving_.load() == ticket; });
    waiting_.fetch_sub(1);
}

void TicketLock::release()
{
    serving_.fetch_add(1);
    if (waiting_.load() == 0)
        return;
    { std::lock_guard<std::mutex> g(m_); }
    cv_.notify_all();
}

namespace {

// --- Declared types ---------------------------------------------------------

bool has(const std::string &s, const char *part) { return s.find(part) != std::string::npos; }

Column type_of_declared(const char *declared)
{
    Column c;
    if (declared == nullptr || *declared == '\0') {
        // An expression: text holds any value the engine gives.
        c.type = QALX_SQL_CHAR;
        c.len = 255;
        return c;
    }
    std::string d;
    for (const char *p = declared; *p; ++p)
        d += static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    int p1 = -1, p2 = -1;
    std::string::size_type open = d.find('(');
    if (open != std::string::npos) {
        if (std::sscanf(d.c_str() + open + 1, "%d , %d", &p1, &p2) < 1)
            p1 = p2 = -1;
    }
    auto clamp = [](int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; };
    if (has(d, "TIMESTAMP") || has(d, "DATETIME") || d.compare(0, 4, "DATE") == 0) {
        c.type = QALX_SQL_TIMESTAMP;
        c.len = sizeof(QALXdatetime);
    } else if (has(d, "SMALLINT") || has(d, "TINYINT") || has(d, "BOOL")) {
        c.type = QALX_SQL_SMALLINT;
        c.len = 2;
    } else if (has(d, "BIGINT")) {
        c.type = QALX_SQL_DECIMAL; // 64-bit values as text: DECIMAL(19,0)
        c.len = 19 + 3;
        c.scale = 0;
    } else if (has(d, "INT")) {
        c.type = QALX_SQL_INTEGER;
        c.len = 4;
    } else if (has(d, "CHAR") || has(d, "TEXT") || has(d, "CLOB") || has(d, "STRING")) {
        c.type = QALX_SQL_CHAR;
        c.len = static_cast<short>(p1 > 0 ? clamp(p1, 1, 32000) : 255);
    } else if (has(d, "BLOB") || has(d, "BINARY")) {
        c.type = QALX_SQL_BINARY;
        c.len = static_cast<short>(p1 > 0 ? clamp(p1, 1, 32000) : 255);
    } else if (has(d, "REAL")) {
        c.type = QALX_SQL_REAL;
        c.len = 4;
    } else if (has(d, "FLOA") || has(d, "DOUB")) {
        c.type = QALX_SQL_DOUBLE;
        c.len = 8;
    } else if (has(d, "DEC") || has(d, "NUMERIC")) {
        int precision = p1 > 0 ? clamp(p1, 1, 38) : 15;
        c.type = QALX_SQL_DECIMAL;
        c.len = static_cast<short>(precision + 3); // sign, point and a leading zero
        c.scale = static_cast<short>(p1 > 0 ? (p2 >= 0 ? clamp(p2, 0, precision) : 0) : QALX_NO_SCALE);
    } else {
        c.type = QALX_SQL_CHAR;
        c.len = 255;
    }
    return c;
}

// An expression has no declared type: its text is CHAR, except for the
// functions whose result type is known (seen in the column's name, which is
// the expression's text unless the column was renamed).
Column type_of_expression(const char *name)
{
    Column c = type_of_declared(nullptr);
    std::string n = lower(name ? name : "");
    if (n.compare(0, 6, "count(") == 0) {
        c.type = QALX_SQL_INTEGER;
        c.len = 4;
    } else if (n.compare(0, 4, "avg(") == 0 || n.compare(0, 6, "total(") == 0) {
        c.type = QALX_SQL_DOUBLE;
        c.len = 8;
    }
    return c;
}

// --- Parameter types from the statement text --------------------------------

struct Token {
    enum Kind { WORD, STRING, NUMBER, PARAM, PUNCT } kind;
    std::string text; // words lower-cased (quotes removed)
};

std::vector<Token> tokens_of(const std::string &sql)
{
    std::vector<Token> v;
    std::size_t i = 0, n = sql.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(sql[i]);
        if (std::isspace(c)) {
            ++i;
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            while (i < n && sql[i] != '\n')
                ++i;
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            std::string::size_type end = sql.find("*/", i + 2);
            i = end == std::string::npos ? n : end + 2;
        } else if (c == '\'') {
            std::size_t a = ++i;
            while (i < n && !(sql[i] == '\'' && (i + 1 >= n || sql[i + 1] != '\'')))
                i += sql[i] == '\'' ? 2 : 1;
            v.push_back({Token::STRING, sql.substr(a, i - a)});
            ++i;
        } else if (c == '"' || c == '[' || c == '`') {
            char close = c == '[' ? ']' : static_cast<char>(c);
            std::size_t a = ++i;
            while (i < n && sql[i] != close)
                ++i;
            v.push_back({Token::WORD, lower(sql.substr(a, i - a))});
            ++i;
        } else if (std::isalpha(c) || c == '_') {
            std::size_t a = i;
            while (i < n && (std::isalnum(static_cast<unsigned char>(sql[i])) || sql[i] == '_' || sql[i] == '$'))
                ++i;
            v.push_back({Token::WORD, lower(sql.substr(a, i - a))});
        } else if (std::isdigit(c)) {
            std::size_t a = i;
            while (i < n && (std::isalnum(static_cast<unsigned char>(sql[i])) || sql[i] == '.'))
                ++i;
            v.push_back({Token::NUMBER, sql.substr(a, i - a)});
        } else if (c == '?' || c == ':' || c == '@' || c == '$') {
            std::size_t a = i++;
            while (i < n && (std::isalnum(static_cast<unsigned char>(sql[i])) || sql[i] == '_'))
                ++i;
            v.push_back({Token::PARAM, sql.substr(a, i - a)});
        } else {
            std::string op(1, static_cast<char>(c));
            if (i + 1 < n) {
                std::string two = sql.substr(i, 2);
                if (two == "<=" || two == ">=" || two == "<>" || two == "!=" || two == "==" || two == "||")
                    op = two;
            }
            i += op.size();
            v.push_back({Token::PUNCT, op});
        }
    }
    return v;
}

bool is_comparison(const Token &t)
{
    static const char *ops[] = {"=", "==", "<", ">", "<=", ">=", "<>", "!="};
    if (t.kind == Token::PUNCT) {
        for (const char *o : ops)
            if (t.text == o)
                return true;
        return false;
    }
    return t.kind == Token::WORD && (t.text == "like" || t.text == "glob" || t.text == "is");
}

// Column name that ends just before token index `end` (t.col or col).
std::string column_before(const std::vector<Token> &t, long end)
{
    if (end >= 0 && t[static_cast<std::size_t>(end)].kind == Token::WORD)
        return t[static_cast<std::size_t>(end)].text;
    return std::string();
}

struct ParamGuess {
    std::string column;
    std::string table; // set for INSERT values
    int insert_position = -1;
    bool integer = false;
};

std::vector<ParamGuess> guess_parameters(const std::vector<Token> &t, std::vector<std::string> &tables,
                                         std::string &insert_table, std::vector<std::string> &insert_columns)
{
    std::vector<ParamGuess> guesses;
    // Tables named by the statement.
    for (std::size_t i = 0; i + 1 < t.size(); ++i) {
        const std::string &w = t[i].text;
        if (t[i].kind != Token::WORD)
            continue;
        if (w == "from" || w == "join" || w == "update" || w == "into") {
            std::size_t j = i + 1;
            for (;;) {
                if (j >= t.size() || t[j].kind != Token::WORD)
                    break;
                std::string name = t[j].text;
                if (j + 2 < t.size() && t[j + 1].text == "." && t[j + 2].kind == Token::WORD) {
                    name = t[j + 2].text;
                    j += 2;
                }
                tables.push_back(name);
                if (w == "into" && insert_table.empty())
                    insert_table = name;
                ++j;
                if (w != "from")
                    break;
                // Skip an alias, then go on after a comma.
                if (j < t.size() && t[j].kind == Token::WORD && t[j].text == "as")
                    ++j;
                if (j < t.size() && t[j].kind == Token::WORD && t[j].text != "where" && t[j].text != "join" &&
                    t[j].text != "order" && t[j].text != "group" && t[j].text != "limit" && t[j].text != "left" &&
                    t[j].text != "inner" && t[j].text != "cross" && t[j].text != "natural" && t[j].text != "on")
                    ++j;
                if (j < t.size() && t[j].text == ",") {
                    ++j;
                    continue;
                }
                break;
            }
        }
    }
    // Column list of INSERT INTO t (a, b) VALUES and where VALUES begins.
    std::size_t values_at = t.size();
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i].kind == Token::WORD && t[i].text == "into" && i + 2 < t.size() && t[i + 2].text == "(") {
            for (std::size_t j = i + 3; j < t.size() && t[j].text != ")"; ++j)
                if (t[j].kind == Token::WORD)
                    insert_columns.push_back(t[j].text);
        }
        if (t[i].kind == Token::WORD && t[i].text == "values") {
            values_at = i;
            break;
        }
    }
    for (std::size_t k = 0; k < t.size(); ++k) {
        if (t[k].kind != Token::PARAM)
            continue;
        ParamGuess g;
        long p = static_cast<long>(k) - 1;
        if (k > values_at) {
            // Position inside its VALUES tuple.
            int depth = 0, position = 0;
            for (long j = p; j > static_cast<long>(values_at); --j) {
                const std::string &x = t[static_cast<std::size_t>(j)].text;
                if (x == ")")
                    ++depth;
                else if (x == "(") {
                    if (depth == 0)
                        break;
                    --depth;
                } else if (x == "," && depth == 0)
                    ++position;
            }
            g.table = insert_table;
            g.insert_position = position;
        } else if (p >= 0 && is_comparison(t[static_cast<std::size_t>(p)])) {
            long q = p - 1;
            if (q >= 0 && t[static_cast<std::size_t>(q)].text == "not")
                --q;
            g.column = column_before(t, q);
        } else if (p >= 0 && t[static_cast<std::size_t>(p)].text == "between") {
            g.column = column_before(t, p - 1);
        } else if (p >= 2 && t[static_cast<std::size_t>(p)].text == "and" &&
                   t[static_cast<std::size_t>(p - 2)].text == "between") {
            g.column = column_before(t, p - 3);
        } else if (p >= 0 && (t[static_cast<std::size_t>(p)].text == "limit" || t[static_cast<std::size_t>(p)].text == "offset")) {
            g.integer = true;
        } else if (p >= 0 && (t[static_cast<std::size_t>(p)].text == "(" || t[static_cast<std::size_t>(p)].text == ",")) {
            // col IN (?, ?, ...)
            long j = p;
            while (j >= 0 && t[static_cast<std::size_t>(j)].text != "(")
                --j;
            if (j >= 1 && t[static_cast<std::size_t>(j - 1)].text == "in")
                g.column = column_before(t, j - 2);
        }
        if (g.column.empty() && g.table.empty() && k + 2 < t.size() && is_comparison(t[k + 1]))
            g.column = column_before(t, static_cast<long>(k) + 2); // ? = col
        guesses.push_back(g);
    }
    return guesses;
}

// Declared columns (name, type) of a table, in order.
std::vector<std::pair<std::string, std::string>> table_columns(sqlite3 *db, const std::string &table)
{
    std::vector<std::pair<std::string, std::string>> cols;
    sqlite3_stmt *q = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name, type FROM pragma_table_info(?1)", -1, &q, nullptr) != SQLITE_OK)
        return cols;
    sqlite3_bind_text(q, 1, table.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(q) == SQLITE_ROW) {
        const char *n = reinterpret_cast<const char *>(sqlite3_column_text(q, 0));
        const char *ty = reinterpret_cast<const char *>(sqlite3_column_text(q, 1));
        cols.emplace_back(lower(n ? n : ""), ty ? ty : "");
    }
    sqlite3_finalize(q);
    return cols;
}

void describe_parameters(Statement &s)
{
    int count = sqlite3_bind_parameter_count(s.stmt);
    if (count <= 0)
        return;
    std::vector<Token> toks = tokens_of(s.text);
    std::vector<std::string> tables, insert_columns;
    std::string insert_table;
    std::vector<ParamGuess> guesses = guess_parameters(toks, tables, insert_table, insert_columns);
    // SQLite index of each parameter token in order of appearance.
    std::vector<int> index_of_token;
    int highest = 0;
    for (const Token &tk : toks) {
        if (tk.kind != Token::PARAM)
            continue;
        int idx;
        if (tk.text == "?")
            idx = highest + 1;
        else if (tk.text[0] == '?')
            idx = std::atoi(tk.text.c_str() + 1);
        else
            idx = sqlite3_bind_parameter_index(s.stmt, tk.text.c_str());
        if (idx > highest)
            highest = idx;
        index_of_token.push_back(idx);
    }
    for (int i = 1; i <= count; ++i) {
        Column c;
        c.type = QALX_SQL_CHAR;
        c.len = 255;
        const char *pname = sqlite3_bind_parameter_name(s.stmt, i);
        c.name = pname ? pname : "?" + std::to_string(i);
        for (std::size_t k = 0; k < index_of_token.size() && k < guesses.size(); ++k) {
            if (index_of_token[k] != i)
                continue;
            const ParamGuess &g = guesses[k];
            std::string declared;
            bool found = false;
            if (g.integer) {
                declared = "INTEGER";
                found = true;
            } else if (!g.table.empty() && g.insert_position >= 0) {
                auto cols = table_columns(s.conn->db, g.table);
                std::string want = static_cast<std::size_t>(g.insert_position) < insert_columns.size()
                                       ? insert_columns[static_cast<std::size_t>(g.insert_position)]
                                       : std::string();
                for (std::size_t j = 0; j < cols.size(); ++j) {
                    if ((!want.empty() && cols[j].first == want) ||
                        (want.empty() && insert_columns.empty() && j == static_cast<std::size_t>(g.insert_position))) {
                        declared = cols[j].second;
                        found = true;
                        break;
                    }
                }
            } else if (!g.column.empty()) {
                for (const std::string &tb : tables) {
                    for (const auto &col : table_columns(s.conn->db, tb))
                        if (col.first == g.column) {
                            declared = col.second;
                            found = true;
                            break;
                        }
                    if (found)
                        break;
                }
            }
            if (found && !declared.empty()) {
                Column typed = type_of_declared(declared.c_str());
                typed.name = c.name;
                c = typed;
            }
            break;
        }
        s.params.push_back(c);
        s.param_index.push_back(i);
    }
}

// --- Guards of a connection ------------------------------------------------

// Set while a client's SQL text is prepared on this thread.
thread_local bool t_client_text = false;
// Why the authorizer refused the last action on this thread, or null.
thread_local const char *t_refused = nullptr;
// Set while a lock the caller can do without is tried (no waiting).
thread_local bool t_no_lock_wait = false;

bool is_pragma(const char *name, const char *which) { return name && sqlite3_stricmp(name, which) == 0; }

// Grants and schemas are the interface's: SQL may not reach a database file
// of its own accord. ATTACH names any file (and DETACH goes with it), VACUUM
// INTO writes one, the directory pragmas move where temporary files go, and
// load_extension would load a library (not built into this engine; refused
// here too should it ever be).
int authorize(void *, int action, const char *arg1, const char *arg2, const char *, const char *)
{
    switch (action) {
    case SQLITE_ATTACH:
        // VACUUM copies through a private temporary database, attached by
        // the engine (not by the client's text) under the file name "";
        // VACUUM INTO attaches its target the same way.
        if (!t_client_text && arg1 && *arg1 == '\0')
            return SQLITE_OK;
        t_refused = t_client_text ? "ATTACH would open another database file" : "VACUUM INTO would write another database file";
        return SQLITE_DENY;
    case SQLITE_DETACH:
        if (!t_client_text)
            return SQLITE_OK;
        t_refused = "DETACH works only on attached databases, and ATTACH is refused";
        return SQLITE_DENY;
    case SQLITE_PRAGMA:
        if (arg2 && (is_pragma(arg1, "temp_store_directory") || is_pragma(arg1, "data_store_directory"))) {
            t_refused = "the pragma would move the engine's files to another directory";
            return SQLITE_DENY;
        }
        return SQLITE_OK;
    case SQLITE_FUNCTION:
        if (arg2 && sqlite3_stricmp(arg2, "load_extension") == 0) {
            t_refused = "load_extension would load a library";
            return SQLITE_DENY;
        }
        return SQLITE_OK;
    default:
        return SQLITE_OK;
    }
}

// The lock wait of the parameters record (5000 ms) in growing steps, as
// sqlite3_busy_timeout waits; no wait at all where the caller does without.
int wait_for_lock(void *, int count)
{
    if (t_no_lock_wait)
        return 0;
    static const int steps[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    const int n = static_cast<int>(sizeof steps / sizeof steps[0]);
    const int limit = 5000;
    int waited = 0;
    for (int i = 0; i < count && i < n; ++i)
        waited += steps[i];
    if (count > n)
        waited += (count - n) * 100;
    if (waited >= limit)
        return 0;
    int step = count < n ? steps[count] : 100;
    sqlite3_sleep(waited + step > limit ? limit - waited : step);
    return 1;
}

// --- Running ------------------------------------------------------------------

// The engine's last error on db as QALX_E_SQL (QALX_E_FILE_ACCESS when the
// authorizer refused). Called with the connection held, so that the message
// is the one of this thread's call even when another thread uses the same
// connection.
Error engine_error(sqlite3 *db)
{
    Error e{QALX_E_SQL, std::string()};
    e.engine_code = sqlite3_extended_errcode(db);
    e.engine_text = sqlite3_errmsg(db);
    if (t_refused) {
        e.code = QALX_E_FILE_ACCESS;
        e.text = code_message(QALX_E_FILE_ACCESS, t_refused);
        t_refused = nullptr;
    } else {
        e.text = code_message(QALX_E_SQL, e.engine_text);
    }
    return e;
}

// Prepares the first statement at `start` bytes into `text` with the
// connection held; a failure carries its 1-based place in the whole text.
sqlite3_stmt *prepare_checked(sqlite3 *db, const std::string &text, std::size_t start, const char **tail)
{
    sqlite3_stmt *stmt = nullptr;
    sqlite3_mutex_enter(sqlite3_db_mutex(db));
    t_refused = nullptr;
    t_client_text = true;
    int rc = sqlite3_prepare_v2(db, text.c_str() + start, -1, &stmt, tail);
    t_client_text = false;
    if (rc != SQLITE_OK) {
        Error e = engine_error(db);
        int offset = sqlite3_error_offset(db);
        e.position = offset >= 0 ? static_cast<int>(start) + offset + 1 : 0;
        sqlite3_mutex_leave(sqlite3_db_mutex(db));
        throw e;
    }
    sqlite3_mutex_leave(sqlite3_db_mutex(db));
    return stmt;
}

// Holds a connection's own mutex for a scope. The engine takes it again in
// each call (it is recursive), which costs no more than a check of its
// owner while it is held.
struct ConnectionHeld {
    sqlite3_mutex *m;
    explicit ConnectionHeld(sqlite3 *db) : m(sqlite3_db_mutex(db)) { sqlite3_mutex_enter(m); }
    ~ConnectionHeld() { sqlite3_mutex_leave(m); }
    ConnectionHeld(const ConnectionHeld &) = delete;
    ConnectionHeld &operator=(const ConnectionHeld &) = delete;
};

// Steps with the connection held (see engine_error).
int step_checked(Statement &s, int *changes = nullptr)
{
    sqlite3 *db = s.conn->db;
    sqlite3_mutex_enter(sqlite3_db_mutex(db));
    t_refused = nullptr;
    int rc = sqlite3_step(s.stmt);
    if (changes && rc == SQLITE_DONE)
        *changes = sqlite3_changes(db);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        Error e = engine_error(db);
        sqlite3_mutex_leave(sqlite3_db_mutex(db));
        sqlite3_reset(s.stmt);
        throw e;
    }
    sqlite3_mutex_leave(sqlite3_db_mutex(db));
    return rc;
}

// A value of a caller's buffer, which need not be aligned for its type.
template <class T> T value_in(const char *data)
{
    T x;
    std::memcpy(&x, data, sizeof x);
    return x;
}

template <class T> void put_value(char *data, const T &x) { std::memcpy(data, &x, sizeof x); }

// A whole number into a buffer of type T; one that does not fit is refused,
// never cut.
// Where a value of a row is, for an error text (built only on failure).
std::string column_place(int col) { return "column " + std::to_string(col + 1); }

template <class T> void put_whole(char *data, long long x, int col, const char *type)
{
    if (x < std::numeric_limits<T>::min() || x > std::numeric_limits<T>::max())
        fail(QALX_E_OVERFLOW, column_place(col) + " value " + std::to_string(x) + " as " + type);
    put_value(data, static_cast<T>(x));
}

void bind_input(Statement &s, const sqlda *input)
{
    std::size_t count = s.param_index.size();
    if (count == 0)
        return;
    if (input == nullptr || input->sqlvar == nullptr || input->sqld < static_cast<short>(count) ||
        input->sqln < input->sqld)
        fail(QALX_E_BAD_DESCRIPTOR, "the statement has " + std::to_string(count) + " parameters");
    for (std::size_t i = 0; i < count; ++i) {
        const sqlvar &v = input->sqlvar[i];
        int idx = s.param_index[i];
        int rc;
        if ((v.sqlind && *v.sqlind < 0)) {
            rc = sqlite3_bind_null(s.stmt, idx);
        } else {
            if (v.sqldata == nullptr)
                fail(QALX_E_BAD_DESCRIPTOR, "parameter " + std::to_string(i) + " has no value buffer");
            int len = v.sqllen < 0 ? 0 : v.sqllen;
            switch (v.sqltype) {
            case QALX_SQL_CHAR:
            case QALX_SQL_DECIMAL:
            case QALX_SQL_UNKNOWN:
            case QALX_SQL_LONGCHAR:
                rc = sqlite3_bind_text(s.stmt, idx, v.sqldata, static_cast<int>(strnlen(v.sqldata, static_cast<std::size_t>(len))),
                                       SQLITE_TRANSIENT);
                break;
            case QALX_SQL_INTEGER:
                rc = sqlite3_bind_int(s.stmt, idx, value_in<int>(v.sqldata));
                break;
            case QALX_SQL_SMALLINT:
                rc = sqlite3_bind_int(s.stmt, idx, value_in<short>(v.sqldata));
                break;
            case QALX_SQL_REAL:
                rc = sqlite3_bind_double(s.stmt, idx, static_cast<double>(value_in<float>(v.sqldata)));
                break;
            case QALX_SQL_DOUBLE:
                rc = sqlite3_bind_double(s.stmt, idx, value_in<double>(v.sqldata));
                break;
            case QALX_SQL_TIMESTAMP: {
                std::string text;
                if (!datetime_to_text(value_in<QALXdatetime>(v.sqldata), "yyyy-mm-dd hh24:nn:ss", text))
                    fail(QALX_E_DATETIME, "parameter " + std::to_string(i));
                rc = sqlite3_bind_text(s.stmt, idx, text.c_str(), -1, SQLITE_TRANSIENT);
                break;
            }
            case QALX_SQL_BINARY:
                rc = sqlite3_bind_blob(s.stmt, idx, v.sqldata, len, SQLITE_TRANSIENT);
                break;
            default:
                fail(QALX_E_BAD_DESCRIPTOR, "parameter " + std::to_string(i) + " has type " + std::to_string(v.sqltype));
            }
        }
        if (rc != SQLITE_OK)
            fail_engine(QALX_E_SQL, s.conn->db, rc);
    }
}

// Copies text into a buffer of len + 1 bytes; returns true when cut.
bool put_text(const sqlvar &v, const char *text, std::size_t n)
{
    std::size_t room = v.sqllen < 0 ? 0 : static_cast<std::size_t>(v.sqllen);
    std::size_t copy = n < room ? n : room;
    std::memcpy(v.sqldata, text, copy);
    v.sqldata[copy] = '\0';
    return n > room;
}

std::string decimal_text(sqlite3_stmt *st, int col, short scale)
{
    int kind = sqlite3_column_type(st, col);
    char buf[64];
    if (kind == SQLITE_INTEGER) {
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(sqlite3_column_int64(st, col)));
        std::string s = buf;
        if (scale != QALX_NO_SCALE && scale > 0)
            s += "." + std::string(static_cast<std::size_t>(scale), '0');
        return s;
    }
    if (kind == SQLITE_FLOAT) {
        double d = sqlite3_column_double(st, col);
        if (scale != QALX_NO_SCALE)
            std::snprintf(buf, sizeof buf, "%.*f", static_cast<int>(scale), d);
        else
            std::snprintf(buf, sizeof buf, "%.15g", d);
        return buf;
    }
    const char *t = reinterpret_cast<const char *>(sqlite3_column_text(st, col));
    return t ? t : "";
}

// Writes one column of the current row into its sqlvar; returns true when
// the value was cut to the buffer.
bool write_value(const Statement &s, int col, const sqlvar &v)
{
    sqlite3_stmt *st = s.stmt;
    int kind = sqlite3_column_type(st, col);
    if (kind == SQLITE_NULL) {
        if (v.sqlind == nullptr)
            fail(QALX_E_NULL_NO_INDICATOR, column_place(col));
        *v.sqlind = -1;
        return false;
    }
    if (v.sqldata == nullptr)
        fail(QALX_E_BAD_DESCRIPTOR, column_place(col) + " has no value buffer");
    bool cut = false;
    int original = 0;
    switch (v.sqltype) {
    case QALX_SQL_CHAR:
    case QALX_SQL_LONGCHAR: {
        const char *t = reinterpret_cast<const char *>(sqlite3_column_text(st, col));
        int n = sqlite3_column_bytes(st, col);
        cut = put_text(v, t ? t : "", static_cast<std::size_t>(n));
        original = n;
        break;
    }
    case QALX_SQL_DECIMAL: {
        // A number cut short would be another number: too long fails.
        std::string t = decimal_text(st, col, v.sqlscale);
        if (t.size() > static_cast<std::size_t>(v.sqllen < 0 ? 0 : v.sqllen))
            fail(QALX_E_OVERFLOW, column_place(col) + " value " + t + " in DECIMAL of length " + std::to_string(v.sqllen));
        put_text(v, t.data(), t.size());
        break;
    }
    case QALX_SQL_UNKNOWN:
    case QALX_SQL_BINARY: {
        const void *b = sqlite3_column_blob(st, col);
        int n = sqlite3_column_bytes(st, col);
        int room = v.sqllen < 0 ? 0 : v.sqllen;
        std::memcpy(v.sqldata, b, static_cast<std::size_t>(n < room ? n : room));
        cut = n > room;
        original = n;
        break;
    }
    case QALX_SQL_INTEGER:
        put_whole<int>(v.sqldata, sqlite3_column_int64(st, col), col, "INTEGER");
        break;
    case QALX_SQL_SMALLINT:
        put_whole<short>(v.sqldata, sqlite3_column_int64(st, col), col, "SMALLINT");
        break;
    case QALX_SQL_REAL:
        put_value(v.sqldata, static_cast<float>(sqlite3_column_double(st, col)));
        break;
    case QALX_SQL_DOUBLE:
        put_value(v.sqldata, sqlite3_column_double(st, col));
        break;
    case QALX_SQL_TIMESTAMP: {
        QALXdatetime dt{};
        if (kind == SQLITE_INTEGER) {
            // Seconds since 1970-01-01 UTC, as strftime('%s') stores them.
            if (!datetime_from_unix_seconds(sqlite3_column_int64(st, col), dt))
                fail(QALX_E_DATETIME, column_place(col) + " value " + std::to_string(sqlite3_column_int64(st, col)));
        } else {
            const char *t = reinterpret_cast<const char *>(sqlite3_column_text(st, col));
            if (!datetime_from_engine_text(t, dt))
                fail(QALX_E_DATETIME, column_place(col) + " value '" + std::string(t ? t : "") + "'");
        }
        put_value(v.sqldata, dt);
        break;
    }
    default:
        fail(QALX_E_BAD_DESCRIPTOR, column_place(col) + " has type " + std::to_string(v.sqltype));
    }
    if (v.sqlind)
        *v.sqlind = cut ? original : 0;
    return cut;
}

// A call queued behind a clear of the same statement finds it gone.
void require_live(const Statement &s)
{
    if (s.cleared)
        fail(QALX_E_BAD_STMT_ID, std::to_string(s.id) + " (cleared)");
}

// The first word of a statement, lower-cased, past blanks, comments and
// opening parentheses (a query in parentheses); empty when there is none.
std::string first_word(const std::string &text)
{
    std::size_t i = 0, n = text.size();
    for (;;) {
        while (i < n && (std::isspace(static_cast<unsigned char>(text[i])) || text[i] == '('))
            ++i;
        if (i + 1 < n && text[i] == '-' && text[i + 1] == '-') {
            while (i < n && text[i] != '\n')
                ++i;
        } else if (i + 1 < n && text[i] == '/' && text[i + 1] == '*') {
            std::string::size_type end = text.find("*/", i + 2);
            i = end == std::string::npos ? n : end + 2;
        } else {
            break;
        }
    }
    std::size_t a = i;
    while (i < n && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_'))
        ++i;
    if (a == i || !(std::isalpha(static_cast<unsigned char>(text[a])) || text[a] == '_'))
        return std::string();
    return lower(text.substr(a, i - a));
}

bool is_dml_text(const std::string &text)
{
    std::string w = first_word(text);
    return w == "insert" || w == "update" || w == "delete" || w == "replace";
}

// The count of a whole table (select count(*) from t) is one instruction of
// the engine, which counts every row at once: the glance at the first row
// could not cut it short and would cost as much as the query. Its one value
// is a whole number, so the program is looked at instead of run. The caller
// holds the connection.
bool counts_whole_table(sqlite3_stmt *st)
{
    if (sqlite3_column_count(st) != 1)
        return false;
    t_client_text = true; // the text may be prepared again for the listing
    bool count = false;
    if (sqlite3_stmt_explain(st, 1) == SQLITE_OK) {
        while (!count && sqlite3_step(st) == SQLITE_ROW) {
            const char *op = reinterpret_cast<const char *>(sqlite3_column_text(st, 1));
            count = op && std::strcmp(op, "Count") == 0;
        }
        sqlite3_reset(st);
        sqlite3_stmt_explain(st, 0);
    }
    t_client_text = false;
    return count;
}

// Columns without a declared type (expressions) are described by their
// value in the first row, when the statement only reads: the engine knows
// the storage class of a value, never of an expression. A query without a
// row, a NULL, text, a lock that would have to be waited for, or a first row
// that takes long leave the type that the column's name gives. A whole number that does not fit
// INTEGER becomes DECIMAL(19,0).
void type_from_first_row(Statement &s, const std::vector<bool> &untyped)
{
    bool any = false;
    for (bool u : untyped)
        any = any || u;
    if (!any || !sqlite3_stmt_readonly(s.stmt))
        return;
    // Only a query: BEGIN, for one, counts as reading.
    std::string first = first_word(s.text);
    if (first != "select" && first != "values" && first != "with")
        return;
    // A first row that costs more than a glance (an aggregate over a large
    // table) is not waited for either: the engine stops the step.
    const int k_glance_instructions = 200000;
    sqlite3 *db = s.conn->db;
    sqlite3_mutex_enter(sqlite3_db_mutex(db));
    if (counts_whole_table(s.stmt)) {
        Column &c = s.columns[0];
        c.type = QALX_SQL_INTEGER;
        c.len = 4;
        c.scale = QALX_NO_SCALE;
        sqlite3_mutex_leave(sqlite3_db_mutex(db));
        return;
    }
    sqlite3_progress_handler(db, k_glance_instructions, [](void *) { return 1; }, nullptr);
    t_no_lock_wait = true;
    int rc = sqlite3_step(s.stmt);
    t_no_lock_wait = false;
    sqlite3_progress_handler(db, 0, nullptr, nullptr);
    if (rc == SQLITE_ROW) {
        for (std::size_t i = 0; i < untyped.size(); ++i) {
            if (!untyped[i])
                continue;
            Column &c = s.columns[i];
            int col = static_cast<int>(i);
            int kind = sqlite3_column_type(s.stmt, col);
            if (kind == SQLITE_INTEGER) {
                long long v = sqlite3_column_int64(s.stmt, col);
                bool fits = v >= INT_MIN && v <= INT_MAX;
                c.type = fits ? QALX_SQL_INTEGER : QALX_SQL_DECIMAL;
                c.len = fits ? 4 : 19 + 3;
                c.scale = fits ? QALX_NO_SCALE : 0;
            } else if (kind == SQLITE_FLOAT) {
                c.type = QALX_SQL_DOUBLE;
                c.len = 8;
                c.scale = QALX_NO_SCALE;
            }
        }
    }
    sqlite3_reset(s.stmt);
    sqlite3_mutex_leave(sqlite3_db_mutex(db));
}

void require_initialized()
{
    if (!state().initialized.load())
        fail(QALX_E_NOT_INITIALIZED);
}

void check_mode(int mode, const int *async_id)
{
    if (mode != QALX_MODE_SYNC && mode != QALX_MODE_ASYNC)
        fail(QALX_E_BAD_ARGUMENT, "mode " + std::to_string(mode));
    if (mode == QALX_MODE_ASYNC && async_id == nullptr)
        fail(QALX_E_BAD_ARGUMENT, "asynchronous mode without an async id");
}

// Prepares a statement (text of one statement) on the default schema.
std::shared_ptr<Statement> make_statement(const char *statement_text)
{
    auto s = std::make_shared<Statement>();
    s->text = statement_text;
    const std::string &text = s->text;
    if (is_schema_statement(text.c_str())) {
        s->schema_command = parse_schema_statement(text);
        return s;
    }
    try {
        s->conn = default_connection(s->schema);
        if (s->conn->pg) {
            pg_prepare(*s);
            return s;
        }
        const char *tail = nullptr;
        s->stmt = prepare_checked(s->conn->db, text, 0, &tail);
        if (s->stmt == nullptr)
            fail(QALX_E_BAD_ARGUMENT, "empty statement");
        for (const char *p = tail; p && *p; ++p)
            if (!std::isspace(static_cast<unsigned char>(*p)) && *p != ';')
                fail(QALX_E_BAD_ARGUMENT, "only one statement can be prepared at a time");
        int columns = sqlite3_column_count(s->stmt);
        if (columns > k_max_columns)
            fail(QALX_E_BAD_ARGUMENT, "too many columns");
        std::vector<bool> untyped;
        for (int i = 0; i < columns; ++i) {
            const char *declared = sqlite3_column_decltype(s->stmt, i);
            const char *name = sqlite3_column_name(s->stmt, i);
            Column c = declared ? type_of_declared(declared) : type_of_expression(name);
            c.name = name ? name : "";
            s->columns.push_back(c);
            untyped.push_back(declared == nullptr);
        }
        type_from_first_row(*s, untyped);
        describe_parameters(*s);
        s->is_dml = is_dml_text(text);
    } catch (Error &e) {
        // A failed prepare on a schema leaves that schema the current one.
        if (e.stmt_schema.empty())
            e.stmt_schema = s->schema;
        throw;
    }
    return s;
}

short store_statement(const std::shared_ptr<Statement> &s)
{
    State &st = state();
    std::lock_guard<std::mutex> g(st.mx);
    if (st.statements.empty())
        st.statements.resize(k_max_statements);
    for (std::size_t i = 0; i < st.statements.size(); ++i) {
        if (!st.statements[i]) {
            s->id = static_cast<short>(i);
            st.statements[i] = s;
            return s->id;
        }
    }
    fail(QALX_E_NO_STMT_SLOT, std::to_string(k_max_statements));
}

void fill_descriptor(const std::vector<Column> &cols, sqlda *d)
{
    d->sqld = static_cast<short>(cols.size());
    if (d->sqlvar == nullptr || d->sqln < d->sqld)
        return; // first call of the two: the caller allocates sqld entries and asks again
    for (std::size_t i = 0; i < cols.size(); ++i) {
        sqlvar &v = d->sqlvar[i];
        v.sqltype = cols[i].type;
        v.sqlnull = 1;
        v.sqllen = cols[i].len;
        v.sqlscale = cols[i].scale;
        std::size_t n = cols[i].name.size() < sizeof v.sqlname.data ? cols[i].name.size() : sizeof v.sqlname.data;
        std::memset(v.sqlname.data, 0, sizeof v.sqlname.data);
        std::memcpy(v.sqlname.data, cols[i].name.data(), n);
        v.sqlname.length = static_cast<short>(n);
    }
}

// Whether executing the statement now leaves nothing that another process
// can see before a later statement: a query that only reads, or a change
// inside an open transaction. Asynchronous work still running could end
// that transaction meanwhile, so it counts as reaching out. On a server only
// a change inside an open transaction stays: a query may call a function
// that writes and commits at once, and what the server never rolls back
// (sequence numbers, a trigger's work outside the database) a rolled-back
// change leaves behind anyway, so it is not counted.
bool stays_in_process(const Statement &s)
{
    if (s.schema_command || !s.conn)
        return false;
    if (s.conn->pg ? !s.pg || !s.is_dml : !s.stmt || !s.conn->db)
        return false;
    {
        State &st = state();
        std::lock_guard<std::mutex> g(st.mx);
        if (st.async_running > 0)
            return false;
    }
    if (s.conn->pg)
        return pg_in_open_transaction(*s.conn->pg);
    if (s.is_dml)
        return sqlite3_get_autocommit(s.conn->db) == 0;
    // BEGIN, COMMIT and PRAGMA count as reading for the engine.
    std::string first = first_word(s.text);
    return (first == "select" || first == "values" || first == "with") && sqlite3_stmt_readonly(s.stmt);
}

} // namespace

void guard_connection(sqlite3 *db)
{
    sqlite3_set_authorizer(db, authorize, nullptr);
    sqlite3_busy_handler(db, wait_for_lock, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
}

namespace {
// The caller holds the state lock.
std::shared_ptr<Statement> statement_at(const State &st, short id)
{
    if (id < 0 || static_cast<std::size_t>(id) >= st.statements.size() || !st.statements[static_cast<std::size_t>(id)])
        fail(QALX_E_BAD_STMT_ID, std::to_string(id));
    return st.statements[static_cast<std::size_t>(id)];
}
} // namespace

std::shared_ptr<Statement> statement_in_use(short id)
{
    State &st = state();
    std::lock_guard<std::mutex> g(st.mx);
    if (!st.initialized)
        fail(QALX_E_NOT_INITIALIZED);
    return statement_at(st, id);
}

std::shared_ptr<Statement> find_statement(short id)
{
    State &st = state();
    std::lock_guard<std::mutex> g(st.mx);
    return statement_at(st, id);
}

namespace {
// The outcome of one operation, its errors caught. Templates, so that a
// call run at once calls its operation directly (no std::function to
// make), and the outcome is built in place, never moved.
template <class F> Outcome caught(F &body)
{
    try {
        return body();
    } catch (const Error &e) {
        Outcome o;
        o.sqlcode = e.code;
        o.error = e;
        o.schema = e.stmt_schema;
        return o;
    } catch (...) {
        Outcome o;
        o.sqlcode = QALX_E_NO_MEMORY;
        o.error = Error{QALX_E_NO_MEMORY, code_message(QALX_E_NO_MEMORY, std::string())};
        return o;
    }
}

template <class F> Outcome capture_call(F &body, const std::string &statement, const std::string &schema)
{
    Outcome o = caught(body);
    if (o.schema.empty())
        o.schema = schema;
    if (o.sqlcode < 0 && o.statement.empty())
        o.statement = statement;
    if (o.sqlcode < 0)
        debug_line(DBG_SQL, "qaldb6: failed 0x%08x %s\n", static_cast<unsigned>(o.sqlcode), o.error.text.c_str());
    return o;
}
} // namespace

Outcome capture(const std::function<Outcome()> &body, const std::string &statement, const std::string &schema)
{
    return capture_call(body, statement, schema);
}

Outcome op_execute(const std::shared_ptr<Statement> &s, const sqlda *input, bool)
{
    require_live(*s);
    debug_line(DBG_SQL, "qaldb6: execute %d: %s\n", s->id, s->text.c_str());
    if (s->schema_command) {
        run_schema_command(*s->schema_command);
        return Outcome();
    }
    if (s->pg)
        return pg_execute(*s, input);
    Outcome o;
    sqlite3_reset(s->stmt);
    sqlite3_clear_bindings(s->stmt);
    s->cursor_open = s->row_pending = s->at_end = false;
    bind_input(*s, input);
    // The count of changed rows is taken with the step that ends the
    // statement, before another thread's statement on the connection.
    int changes = 0;
    int rc = step_checked(*s, &changes);
    if (!s->columns.empty()) {
        s->cursor_open = true;
        s->row_pending = rc == SQLITE_ROW;
        s->at_end = rc == SQLITE_DONE;
        return o;
    }
    while (rc == SQLITE_ROW)
        rc = step_checked(*s, &changes);
    o.rows_changed = changes;
    sqlite3_reset(s->stmt);
    if (s->is_dml && o.rows_changed == 0)
        o.sqlcode = QALX_SQL_NOT_FOUND;
    return o;
}

// One row into the output descriptor: QALX_SQL_NOT_FOUND at the end, else 0
// (*truncated set when a text was cut). The connection is held once for the
// step and every value.
int fetch_row(Statement &s, sqlda *output, bool &truncated)
{
    require_live(s);
    if (s.columns.empty() || !s.cursor_open)
        fail(QALX_E_NOT_PREPARED, "statement " + std::to_string(s.id) + " has no open cursor");
    std::size_t n = s.columns.size();
    if (output == nullptr || output->sqlvar == nullptr || output->sqld < static_cast<short>(n) ||
        output->sqln < static_cast<short>(n))
        fail(QALX_E_BAD_DESCRIPTOR, "the statement has " + std::to_string(n) + " columns");
    if (s.at_end)
        return QALX_SQL_NOT_FOUND;
    if (s.pg) {
        Outcome fetched = pg_fetch(s, output);
        truncated = fetched.truncated;
        return fetched.sqlcode;
    }
    ConnectionHeld held(s.conn->db);
    if (!s.row_pending) {
        int rc = step_checked(s);
        if (rc == SQLITE_DONE) {
            s.at_end = true;
            return QALX_SQL_NOT_FOUND;
        }
    }
    s.row_pending = false;
    for (std::size_t i = 0; i < n; ++i)
        if (write_value(s, static_cast<int>(i), output->sqlvar[i]))
            truncated = true;
    return 0;
}

Outcome op_fetch(const std::shared_ptr<Statement> &s, sqlda *output)
{
    Outcome o;
    o.sqlcode = fetch_row(*s, output, o.truncated);
    return o;
}

Outcome op_close(const std::shared_ptr<Statement> &s)
{
    Outcome o;
    require_live(*s);
    if (s->pg)
        pg_close(*s);
    if (s->stmt)
        sqlite3_reset(s->stmt);
    s->cursor_open = s->row_pending = s->at_end = false;
    return o;
}

Outcome op_clear(const std::shared_ptr<Statement> &s)
{
    Outcome o;
    require_live(*s);
    if (s->pg)
        pg_clear(*s);
    if (s->stmt) {
        sqlite3_finalize(s->stmt);
        s->stmt = nullptr;
    }
    s->cursor_open = s->row_pending = s->at_end = false;
    s->cleared = true;
    State &st = state();
    std::lock_guard<std::mutex> g(st.mx);
    if (s->id >= 0 && static_cast<std::size_t>(s->id) < st.statements.size() &&
        st.statements[static_cast<std::size_t>(s->id)] == s)
        st.statements[static_cast<std::size_t>(s->id)].reset();
    return o;
}

Outcome op_execute_immediate(const std::string &text, const std::string &schema, const std::shared_ptr<Connection> &conn)
{
    Outcome o;
    if (!conn) {
        run_schema_command(*parse_schema_statement(text));
        return o;
    }
    debug_line(DBG_SQL, "qaldb6: execute immediately: %s\n", text.c_str());
    if (conn->pg)
        return pg_execute_immediate(*conn, text);
    // Every statement of the text in turn; rows of queries are discarded.
    const char *p = text.c_str();
    bool last_dml = false;
    Statement one;
    one.conn = conn;
    one.schema = schema;
    while (p && *p) {
        const char *tail = nullptr;
        one.stmt = prepare_checked(conn->db, text, static_cast<std::size_t>(p - text.c_str()), &tail);
        if (one.stmt == nullptr)
            break; // only white space or comments left
        if (sqlite3_bind_parameter_count(one.stmt) > 0)
            fail(QALX_E_BAD_ARGUMENT, "a statement with parameters must be prepared");
        std::string piece(p, tail ? static_cast<std::size_t>(tail - p) : std::strlen(p));
        last_dml = is_dml_text(piece);
        int changes = 0;
        int rc2 = step_checked(one, &changes);
        while (rc2 == SQLITE_ROW)
            rc2 = step_checked(one, &changes);
        o.rows_changed = changes;
        sqlite3_finalize(one.stmt);
        one.stmt = nullptr;
        p = tail;
    }
    if (last_dml && o.rows_changed == 0)
        o.sqlcode = QALX_SQL_NOT_FOUND;
    return o;
}

namespace {

// One call's operation on a statement, in the call's turn (its ticket is
// taken here, so calls on one statement run in the order they were made).
// Asynchronously the operation starts on a worker and *async_id receives
// its id; otherwise it runs now, under the turn, and its outcome becomes
// the call's.
template <class Op>
void run_in_turn(const std::shared_ptr<Statement> &s, int mode, int *async_id, const char *name, Op &&operation)
{
    unsigned ticket = s->lock.take();
    if (mode == QALX_MODE_ASYNC) {
        *async_id = start_async(s, ticket, name, std::function<Outcome()>(std::forward<Op>(operation)));
        Outcome started; // the work's own outcome stays in its slot
        started.schema = s->schema;
        set_outcome(started);
        return;
    }
    auto in_turn = [&] {
        Turn turn(s->lock, ticket);
        return capture_call(operation, s->text, s->schema);
    };
    Outcome o = in_turn();
    set_outcome(o);
}

} // namespace
} // namespace qaldb

using namespace qaldb;

extern "C" {

// Prepares one statement on the default schema (or one of the interface's
// schema statements) and writes its new id. The value in *stmt_id on entry
// is not used.
int QALXAPI QALXint_prepare(short *stmt_id, const char *text, int option, int reserved)
{
    (void)option;
    (void)reserved;
    return entry_guard([&] {
        require_initialized();
        if (stmt_id == nullptr || text == nullptr)
            fail(QALX_E_BAD_ARGUMENT, "no id or text");
        if (std::strlen(text) > static_cast<std::size_t>(k_max_statement_text))
            fail(QALX_E_BAD_ARGUMENT, "statement text too long");
        debug_line(DBG_SQL, "qaldb6: prepare: %s\n", text);
        std::shared_ptr<Statement> s = make_statement(text);
        if (!s->schema.empty())
            set_current_stmt_schema(s->schema);
        s->grant_checked_by_prepare = true; // default_connection checked them
        *stmt_id = store_statement(s);
        set_sqlcode_only(0);
    }, text);
}

// Describes the input parameters (which 0) or the output columns (which 1).
// sqld becomes the number of entries; when sqln is at least that and sqlvar
// is given, the entries' type, length, scale, null flag and name are filled
// (their sqldata and sqlind are left to the caller).
int QALXAPI QALXint_describe(short stmt_id, sqlda *descriptor, int which)
{
    return entry_guard([&] {
        require_initialized();
        if (descriptor == nullptr ||
            (which != QALX_DESCRIBE_INPUT && which != QALX_DESCRIBE_OUTPUT && which != QALX_DESCRIBE_REACH))
            fail(QALX_E_BAD_ARGUMENT, "no descriptor or bad selector");
        std::shared_ptr<Statement> s = find_statement(stmt_id);
        Turn turn(s->lock, s->lock.take());
        require_live(*s);
        if (which == QALX_DESCRIBE_REACH)
            descriptor->sqld = stays_in_process(*s) ? 0 : 1;
        else
            fill_descriptor(which == QALX_DESCRIBE_INPUT ? s->params : s->columns, descriptor);
        set_sqlcode_only(0);
    });
}

// Executes a prepared statement with the input descriptor's values. A query
// opens its cursor; another statement runs to its end, and an INSERT,
// UPDATE or DELETE that changes no row gives sqlcode 100.
int QALXAPI QALXint_execute(short *stmt_id, int *async_id, sqlda *input, int mode, int option, int reserved)
{
    (void)reserved;
    std::shared_ptr<Statement> held; // its text goes with an error
    return entry_guard([&] {
        require_initialized();
        if (stmt_id == nullptr)
            fail(QALX_E_BAD_ARGUMENT, "no statement id");
        check_mode(mode, async_id);
        held = find_statement(*stmt_id);
        const std::shared_ptr<Statement> &s = held;
        // The user or the grants may have changed since the prepare. Checked
        // here, not on a worker, so that the schema file is read only by the
        // caller's thread. Only the first execute of a statement run as soon
        // as it is prepared uses the prepare's check (one look at the
        // schema file for the statement).
        bool first = s->grant_checked_by_prepare.exchange(false);
        bool after_prepare = first && option == QALX_EXECUTE_AFTER_PREPARE && mode == QALX_MODE_SYNC;
        if (!s->schema_command && !after_prepare)
            require_schema_grant(s->schema);
        // Asynchronously the descriptor's values are read by the worker: the
        // caller keeps them unchanged until the statement completes.
        bool keep_input = mode == QALX_MODE_ASYNC;
        run_in_turn(s, mode, async_id, "execute", [s, input, keep_input] { return op_execute(s, input, keep_input); });
    }, held);
}

// Executes a text at once: all of its statements in turn, without
// parameters. Synchronously no id is used (*stmt_id becomes -1);
// asynchronously the work holds a statement id until its async id is cleared.
int QALXAPI QALXint_execute_immediate(short *stmt_id, int *async_id, const char *text, sqlda *input, int mode,
                                      int option, int reserved)
{
    (void)option;
    (void)reserved;
    (void)input;
    return entry_guard([&] {
        require_initialized();
        if (text == nullptr)
            fail(QALX_E_BAD_ARGUMENT, "no statement text");
        check_mode(mode, async_id);
        std::string t = text;
        // The statement runs on the default schema of the time of the call.
        std::string schema;
        std::shared_ptr<Connection> conn;
        if (!is_schema_statement(text)) {
            conn = default_connection(schema);
        }
        if (mode == QALX_MODE_ASYNC) {
            auto s = std::make_shared<Statement>();
            s->text = t;
            s->schema = schema;
            s->immediate = true;
            short id = store_statement(s);
            if (stmt_id)
                *stmt_id = id;
            try {
                run_in_turn(s, mode, async_id, "execute immediate",
                            [t, schema, conn] { return op_execute_immediate(t, schema, conn); });
            } catch (...) {
                op_clear(s); // the work never started: its statement id is free again
                throw;
            }
            return;
        }
        if (stmt_id)
            *stmt_id = -1;
        set_outcome(capture([&] { return op_execute_immediate(t, schema, conn); }, t, schema));
    }, text);
}

// Fetches the next row of an open cursor into the output descriptor's
// buffers; sqlcode 100 at the end. Text is cut to sqllen bytes (a
// positive indicator then gives the full length).
int QALXAPI QALXint_fetch(short stmt_id, int *async_id, sqlda *output, int orientation, int mode)
{
    (void)orientation;
    if (mode == QALX_MODE_SYNC) {
        // A listing fetches every row so: one look at the statement table,
        // the statement's turn (free of locks unless asynchronous work is
        // queued on it), texts only for an error, and a status that is
        // written only when it changes.
        std::shared_ptr<Statement> s;
        try {
            s = statement_in_use(stmt_id);
        } catch (const Error &e) {
            return guard_error(e, nullptr);
        } catch (...) {
            return guard_unknown();
        }
        int code = 0;
        bool truncated = false;
        Outcome failed;
        {
            Turn turn(s->lock, s->lock.take());
            try {
                code = fetch_row(*s, output, truncated);
            } catch (...) {
                // The failure becomes an outcome as the other calls' do.
                failed = capture([]() -> Outcome { throw; }, s->text, s->schema);
                code = failed.sqlcode;
            }
        }
        if (code < 0)
            set_outcome(failed);
        else
            set_success(code, 0, truncated, s->schema);
        return code;
    }
    std::shared_ptr<Statement> held; // its text goes with an error
    return entry_guard([&] {
        require_initialized();
        check_mode(mode, async_id);
        held = find_statement(stmt_id);
        const std::shared_ptr<Statement> &s = held;
        run_in_turn(s, mode, async_id, "fetch", [s, output] { return op_fetch(s, output); });
    }, held);
}

// Closes the cursor of a statement (the statement stays prepared).
int QALXAPI QALXint_close(short stmt_id, int *async_id, int mode)
{
    return entry_guard([&] {
        require_initialized();
        check_mode(mode, async_id);
        std::shared_ptr<Statement> s = find_statement(stmt_id);
        run_in_turn(s, mode, async_id, "close", [s] { return op_close(s); });
    });
}

// Frees a statement and its id; *stmt_id becomes -1.
int QALXAPI QALXint_clear(short *stmt_id, int *async_id, int mode)
{
    return entry_guard([&] {
        require_initialized();
        if (stmt_id == nullptr)
            fail(QALX_E_BAD_ARGUMENT, "no statement id");
        check_mode(mode, async_id);
        std::shared_ptr<Statement> s = find_statement(*stmt_id);
        run_in_turn(s, mode, async_id, "clear", [s] { return op_clear(s); });
        // Also when the clear failed; not when it could not start.
        *stmt_id = -1;
    });
}

// Runs a query on the default schema and prints every row through `out`,
// one "name: value" line per column and an empty line after each row.
int QALXAPI QALXint_select(const char *text, QALXprint_fn out)
{
    return entry_guard([&] {
        require_initialized();
        if (text == nullptr || out == nullptr)
            fail(QALX_E_BAD_ARGUMENT, "no text or output routine");
        std::shared_ptr<Statement> s = make_statement(text);
        if (s->schema_command) {
            run_schema_command(*s->schema_command);
            set_sqlcode_only(0);
            return;
        }
        if (s->pg) {
            set_outcome(capture([&] { return pg_select(*s, out); }, text, s->schema));
            return;
        }
        Outcome o = capture([&] {
            Outcome r;
            int rc = step_checked(*s);
            int rows = 0;
            while (rc == SQLITE_ROW) {
                for (int i = 0; i < static_cast<int>(s->columns.size()); ++i) {
                    const char *v = reinterpret_cast<const char *>(sqlite3_column_text(s->stmt, i));
                    out("%s: %s\n", s->columns[static_cast<std::size_t>(i)].name.c_str(), v ? v : "NULL");
                }
                out("\n");
                ++rows;
                rc = step_checked(*s);
            }
            if (rows == 0 && !s->columns.empty())
                r.sqlcode = QALX_SQL_NOT_FOUND;
            return r;
        }, text, s->schema);
        set_outcome(o);
    }, text);
}

} // extern "C"
