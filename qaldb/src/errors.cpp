// Status of the interface: the sqlcode, the two communication areas, the
// error texts of the last failure and of the superschema members.
#include "qal_catalogue.h"
#include "qal_internal.h"

#include "sqlite3.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>

namespace qaldb {
namespace {

// Synchronous calls come from the client's one thread; the worker threads
// keep their outcomes in their async slots, so these need no lock of their own
// beyond the state mutex taken where they are changed.
std::mutex g_status_mx;
// Written under the status lock; read without it, as every entry returns it.
std::atomic<int> g_sqlcode{0};
qalca g_qalca{};
qalca g_dbca{};
// What the areas hold, known without comparing them: the success that was
// last copied into the interface's area, and whether the database's area
// is the clean one. Only while the client has no pointer to them (it may
// write into them); afterwards they are compared as before.
struct AreaKnown {
    bool valid = false;
    int sqlcode = 0;
    int rows = 0;
    bool truncated = false;
};
AreaKnown g_qalca_known;
bool g_dbca_known_clean = false;
bool g_areas_handed_out = false;
Outcome g_last;         // last failed synchronous outcome
std::string g_report;   // text handed out by QALXint_report_error

// Last error and warning per schema, for the superschema report.
struct SchemaStatus {
    qalca schema_ca{};
    qalca db_ca{};
};
std::map<std::string, SchemaStatus> g_schema_errors;
QALXsuperschema_error g_ss_errors[QALX_SUPERSCHEMA_ERRORS];
QALXsuperschema_error g_ss_warnings[QALX_SUPERSCHEMA_ERRORS];

void clear_area(qalca *area)
{
    std::memset(area, 0, sizeof *area);
    std::memcpy(area->sqlcaid, "QALCA   ", 8);
    area->sqlcabc = static_cast<int>(sizeof *area);
}

std::string g_current_stmt_schema;

// The interface's area of a success (or the engine's, `engine`), built once
// for each status and kept; the caller holds the status lock.
const qalca &success_area(int sqlcode, int rows, bool truncated, bool engine = false)
{
    static qalca area{}, engine_area{};
    static bool built = false, engine_built = false;
    if (engine) {
        if (!engine_built) {
            clear_area(&engine_area);
            engine_built = true;
        }
        return engine_area;
    }
    char warn = truncated ? 'W' : '\0';
    if (!built || area.sqlcode != sqlcode || area.sqlerrd[2] != rows || area.sqlwarn[1] != warn) {
        clear_area(&area);
        area.sqlcode = sqlcode;
        area.sqlerrd[2] = rows;
        area.sqlwarn[0] = warn;
        area.sqlwarn[1] = warn;
        built = true;
    }
    return area;
}

} // namespace

State &state()
{
    // Never destroyed: worker threads may still run while the process ends.
    static State *s = new State;
    return *s;
}

void copy_text(char *target, std::size_t size, const std::string &text)
{
    if (target == nullptr || size == 0)
        return;
    std::size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(target, text.data(), n);
    target[n] = '\0';
}

std::string code_message(int code, const std::string &detail)
{
    const char *text = catalogue_text(static_cast<unsigned>(code));
    std::string t = text ? text : "Unknown error code";
    std::string::size_type p = t.find("%s");
    if (p != std::string::npos) {
        if (detail.empty()) {
            // "SQL error: %s" without a detail reads "SQL error".
            std::string before = t.substr(0, p), after = t.substr(p + 2);
            while (!before.empty() && (before.back() == ' ' || before.back() == ':'))
                before.pop_back();
            t = before + after;
        } else {
            t.replace(p, 2, detail);
        }
    } else if (!detail.empty()) {
        t += ": " + detail;
    }
    return t;
}

void fail(int code, const std::string &detail)
{
    throw Error{code, code_message(code, detail)};
}

void fail_engine(int code, sqlite3 *db, int engine_rc, const std::string &statement)
{
    Error e{code, std::string()};
    e.engine_code = engine_rc;
    e.engine_text = db ? sqlite3_errmsg(db) : sqlite3_errstr(engine_rc);
    if (db) {
        int offset = sqlite3_error_offset(db);
        e.position = offset >= 0 ? offset + 1 : 0;
    }
    e.text = code_message(code, e.engine_text);
    (void)statement;
    throw e;
}

void fill_area(qalca *area, int sqlcode, const std::string &text, int position)
{
    clear_area(area);
    area->sqlcode = sqlcode;
    copy_text(area->sqlerrmc, sizeof area->sqlerrmc, text);
    area->sqlerrml = static_cast<short>(std::strlen(area->sqlerrmc));
    area->sqlerrpos = position;
}

void set_outcome(const Outcome &o)
{
    // The state lock is never held while the status lock is taken. The
    // call's own schema is the current statement schema from now on; an
    // error is filed under the schema it concerns, else under that one.
    if (o.sqlcode >= 0) {
        set_success(o.sqlcode, o.rows_changed, o.truncated, o.schema);
        return;
    }
    std::lock_guard<std::mutex> g(g_status_mx);
    if (!o.schema.empty() && o.schema != g_current_stmt_schema)
        g_current_stmt_schema = o.schema;
    g_sqlcode = o.sqlcode;
    {
        g_qalca_known.valid = false;
        g_dbca_known_clean = false;
        fill_area(&g_qalca, o.sqlcode, o.error.text, o.error.position);
        fill_area(&g_dbca, o.error.engine_code ? -o.error.engine_code : 0, o.error.engine_text, o.error.position);
        g_last = o;
        const std::string &schema = o.error.schema.empty() ? g_current_stmt_schema : o.error.schema;
        if (!schema.empty()) {
            SchemaStatus &st = g_schema_errors[schema];
            st.schema_ca = g_qalca;
            st.db_ca = g_dbca;
        }
    }
}

void set_success(int sqlcode, int rows_changed, bool truncated, const std::string &schema)
{
    std::lock_guard<std::mutex> g(g_status_mx);
    if (!schema.empty() && schema != g_current_stmt_schema)
        g_current_stmt_schema = schema;
    g_sqlcode = sqlcode;
    // A fetch per row sets the same status again and again: while the
    // client holds no pointer to the areas, what they hold is known and they
    // are written only when it changes; otherwise they are copied afresh,
    // which costs less than comparing them first.
    bool known = !g_areas_handed_out && g_qalca_known.valid && g_qalca_known.sqlcode == sqlcode &&
                 g_qalca_known.rows == rows_changed && g_qalca_known.truncated == truncated;
    if (!known) {
        g_qalca = success_area(sqlcode, rows_changed, truncated);
        g_qalca_known = {true, sqlcode, rows_changed, truncated};
    }
    if (g_areas_handed_out || !g_dbca_known_clean) {
        g_dbca = success_area(0, 0, false, true);
        g_dbca_known_clean = true;
    }
}

void set_current_stmt_schema(const std::string &schema)
{
    std::lock_guard<std::mutex> g(g_status_mx);
    g_current_stmt_schema = schema;
}

std::string current_stmt_schema()
{
    std::lock_guard<std::mutex> g(g_status_mx);
    return g_current_stmt_schema;
}

void set_sqlcode_only(int sqlcode)
{
    if (sqlcode >= 0) {
        static const std::string no_schema;
        set_success(sqlcode, 0, false, no_schema);
        return;
    }
    Outcome o;
    o.sqlcode = sqlcode;
    set_outcome(o);
}

int current_sqlcode() { return g_sqlcode.load(); }

qalca *interface_area()
{
    std::lock_guard<std::mutex> g(g_status_mx);
    g_areas_handed_out = true;
    return &g_qalca;
}
qalca *database_area()
{
    std::lock_guard<std::mutex> g(g_status_mx);
    g_areas_handed_out = true;
    return &g_dbca;
}

int guard_error(const Error &e, const char *statement)
{
    Outcome o;
    o.sqlcode = e.code;
    o.error = e;
    o.schema = e.stmt_schema;
    if (statement)
        o.statement = statement;
    set_outcome(o);
    return e.code;
}

int guard_unknown()
{
    Error e{QALX_E_NO_MEMORY, code_message(QALX_E_NO_MEMORY, std::string())};
    return guard_error(e, nullptr);
}

// Framed lines of the error box: "*   " + 71 columns + "   *", words wrapped.
namespace {
void box_text(std::string &out, const std::string &text)
{
    const std::size_t width = 71;
    std::string line;
    auto close = [&] {
        out += "*   " + line + std::string(width - line.size(), ' ') + "   *\n";
        line.clear();
    };
    std::size_t i = 0;
    bool any = false;
    while (i < text.size()) {
        char c = text[i];
        if (c == '\n') {
            close();
            any = false;
            ++i;
            continue;
        }
        std::string word;
        if (c == ' ' || c == '\t') {
            word = " ";
            ++i;
        } else {
            while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\n')
                word += text[i++];
        }
        if (line.size() + word.size() > width) {
            if (!line.empty())
                close();
            if (word == " ")
                continue;
            while (word.size() > width) {
                line = word.substr(0, width);
                close();
                word.erase(0, width);
            }
        }
        line += word;
        any = true;
    }
    if (any || !line.empty())
        close();
}
} // namespace

std::string error_box(const std::string &heading, int code, const std::string &context, const std::string &text)
{
    const std::string border = "****" + std::string(71, '*') + "****\n";
    std::string out = border;
    char number[32];
    if (code < 0)
        std::snprintf(number, sizeof number, "(0x%x)", static_cast<unsigned>(code));
    else
        std::snprintf(number, sizeof number, "(%d)", code);
    box_text(out, heading + ": " + QALXcom_error_code(static_cast<unsigned>(code)) + " " + number);
    if (!context.empty()) {
        // A client keeps the box in a buffer of about 20 KB: a long statement
        // is shown by its beginning.
        const std::size_t k_max_context = 2000;
        box_text(out, " ");
        box_text(out, context.size() > k_max_context ? context.substr(0, k_max_context) + " ..." : context);
    }
    box_text(out, " ");
    box_text(out, text);
    out += border;
    return out;
}

} // namespace qaldb

using namespace qaldb;

extern "C" {

// sqlcode of the last synchronous operation.
int QALXAPI QALXget_sqlcode(void) { return current_sqlcode(); }

// Sets the sqlcode (0 resets the status and both areas).
void QALXAPI QALXint_set_sqlcode(int sqlcode) { set_sqlcode_only(sqlcode); }

// The interface's communication area of the last operation.
qalca *QALXAPI QALXget_qalca(void) { return interface_area(); }

// The database engine's communication area of the last operation: its
// sqlcode is minus SQLite's extended result code.
qalca *QALXAPI QALXget_dbca(void) { return database_area(); }

void QALXAPI QALXcom_clear_sqlca(qalca *area)
{
    if (area)
        clear_area(area);
}

// Makes a code (and text) the current error, as if an operation had failed
// with it; a non-negative code just becomes the sqlcode.
int QALXAPI QALXint_set_error(unsigned int code, const char *text)
{
    int c = static_cast<int>(code);
    if (c >= 0) {
        set_sqlcode_only(c);
        return c;
    }
    Outcome o;
    o.sqlcode = c;
    o.error = Error{c, text && *text ? std::string(text) : code_message(c, std::string())};
    set_outcome(o);
    return c;
}

void QALXAPI QALXint_clear_error(void) { set_sqlcode_only(0); }

// Frees the texts kept for error reports.
void QALXAPI QALXint_term_error_msg(void)
{
    std::lock_guard<std::mutex> g(g_status_mx);
    g_report.clear();
    g_report.shrink_to_fit();
    g_last = Outcome();
}

// Error text of the last failed operation (async_id null) or of an
// asynchronous statement, framed as an error box. An async id not in use
// sets sqlcode QALX_E_ASYNC_UNKNOWN. The text stays valid until the next call.
int QALXAPI QALXint_report_error(int *async_id, const char **text)
{
    Outcome o;
    int result = 0;
    if (async_id) {
        bool known = false;
        {
            State &st = state();
            std::lock_guard<std::mutex> g(st.mx);
            int id = *async_id;
            if (id >= 0 && id < QALX_MAX_TRANSACTIONS && st.async[id].used) {
                known = true;
                if (st.async[id].done)
                    o = st.async[id].outcome;
                else
                    o.sqlcode = QALX_SQL_NOT_COMPLETE;
            }
        }
        if (!known) {
            result = guard_error(Error{QALX_E_ASYNC_UNKNOWN, code_message(QALX_E_ASYNC_UNKNOWN, "id " + std::to_string(*async_id) + " is not in use")},
                                 nullptr);
            std::lock_guard<std::mutex> g(g_status_mx);
            o = g_last;
        } else {
            set_sqlcode_only(0);
        }
    } else {
        std::lock_guard<std::mutex> g(g_status_mx);
        o = g_sqlcode < 0 ? g_last : Outcome();
        result = g_sqlcode;
    }
    std::lock_guard<std::mutex> g(g_status_mx);
    if (o.sqlcode < 0)
        g_report = error_box(catalogue_text(0x8a94f002u), o.sqlcode, o.statement, o.error.text);
    else if (o.sqlcode == QALX_SQL_NOT_COMPLETE)
        g_report = "The asynchronous statement has not completed.";
    else
        g_report = "No error.";
    if (text)
        *text = g_report.c_str();
    return result;
}

// Fills the superschema error records for a superschema (one record per
// member schema) or a schema (one record), from the last error of each.
int QALXAPI QALXint_report_superschema_error(const char *name)
{
    return entry_guard([&] {
        if (name == nullptr || *name == '\0')
            fail(QALX_E_BAD_ARGUMENT, "no superschema name");
        std::vector<std::string> members = superschema_members_or_schema(name);
        std::lock_guard<std::mutex> g(g_status_mx);
        std::memset(g_ss_errors, 0, sizeof g_ss_errors);
        std::memset(g_ss_warnings, 0, sizeof g_ss_warnings);
        std::size_t n = 0;
        for (const std::string &m : members) {
            if (n == QALX_SUPERSCHEMA_ERRORS - 1)
                break; // the last record stays empty and ends the list
            QALXsuperschema_error &r = g_ss_errors[n++];
            copy_text(r.name, sizeof r.name, m);
            auto it = g_schema_errors.find(m);
            if (it != g_schema_errors.end()) {
                r.schema_ca = it->second.schema_ca;
                r.db_ca = it->second.db_ca;
            } else {
                clear_area(&r.schema_ca);
                clear_area(&r.db_ca);
            }
        }
        g_sqlcode = 0;
        g_qalca_known.valid = false;
        fill_area(&g_qalca, 0, std::string(), 0);
    });
}

QALXsuperschema_error *QALXAPI QALXget_superschema_error(void) { return g_ss_errors; }

// Warnings are not kept per member: the list is always empty.
QALXsuperschema_error *QALXAPI QALXget_superschema_warning(void) { return g_ss_warnings; }

} // extern "C"
