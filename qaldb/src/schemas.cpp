// Schemas: the schema file, the interface's own schema statements and the
// engine connection of each schema.
//
// Schema file (text, one entry a line, '#' starts a comment line):
//   schema <name> <database file>      a relative file is beside the schema file
//   default <name>
//   grant <schema> <user>              the user is the rest of the line
//   superschema <name> <member> <member> ...
//   checksum <8 hex digits>           written by the interface
// The built-in schema "memory" (an in-memory database) always exists and is
// the default until the file names another.
//
// Two processes may change one schema file at once: every read holds its
// lock shared, and a schema statement holds it exclusively from the read to
// the replacing write (a lock file beside it, "<file>.lock", since the file
// itself is replaced). A file with grants must carry a valid checksum; the
// checksum finds edits, it does not stop them (the file's own permissions
// do that).
//
// Grants: a schema without grant lines is open to every user (files written
// before grants were checked, and "memory"); a schema with grant lines is
// used, made the default, named in a superschema, granted, revoked and
// dropped only by a user it is granted to. A new schema is granted to its
// creator, and its last grant cannot be revoked, so that a schema never
// becomes open by accident.
#include "qal_internal.h"
#include "pg_engine.h"
#include "qal_os.h"

#include "sqlite3.h"

#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace qaldb {

const char *const k_memory_schema = "memory";

struct SchemaDef {
    std::string name;
    std::string file; // as written in the schema file
};
struct SuperDef {
    std::string name;
    std::vector<std::string> members;
};
struct SchemaFile {
    std::vector<SchemaDef> schemas;
    std::string default_name;
    std::vector<std::pair<std::string, std::string>> grants;
    std::vector<SuperDef> supers;
    bool has_checksum = false;
    unsigned stored_checksum = 0;
    unsigned computed_checksum = 0;
};

struct SchemaCommand {
    enum Kind { CREATE, DROP, DEFAULT, CREATE_SUPER, DROP_SUPER, GRANT, REVOKE } kind = CREATE;
    std::string name;
    std::string file;
    std::string user;
    std::vector<std::string> members;
};

namespace {

// As lower(a) == lower(b), without making either: asked of every statement.
bool same_name(const std::string &a, const std::string &b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

unsigned checksum_of(const std::vector<std::string> &lines)
{
    unsigned h = 2166136261u; // FNV-1a over the entry lines
    for (const std::string &l : lines) {
        for (unsigned char c : l) {
            h ^= c;
            h *= 16777619u;
        }
        h ^= '\n';
        h *= 16777619u;
    }
    return h;
}

std::vector<std::string> entry_lines(const SchemaFile &f)
{
    std::vector<std::string> lines;
    for (const SchemaDef &s : f.schemas)
        lines.push_back("schema " + s.name + " " + s.file);
    if (!f.default_name.empty())
        lines.push_back("default " + f.default_name);
    for (const auto &g : f.grants)
        lines.push_back("grant " + g.first + " " + g.second);
    for (const SuperDef &s : f.supers) {
        std::string l = "superschema " + s.name;
        for (const std::string &m : s.members)
            l += " " + m;
        lines.push_back(l);
    }
    return lines;
}

std::string directory_of(const std::string &path)
{
    std::string::size_type sep = path.find_last_of("/\\");
    return sep == std::string::npos ? std::string(".") : path.substr(0, sep);
}

// A value of the line-based file: a control character (a line break above
// all) would end its line or change what the line says.
bool has_control_character(const std::string &value)
{
    for (unsigned char c : value)
        if (c < 0x20 || c == 0x7f)
            return true;
    return false;
}

// Set while this thread holds the schema file's lock exclusively, so the
// reads of its read-modify-write do not wait for themselves.
thread_local bool t_holds_schema_file = false;

const int k_schema_file_wait_ms = 5000;

// The schema file's lock for the life of the object: shared for a read,
// exclusive for a read-modify-write. A read where no lock file can be made
// (a read-only directory, or none yet, so no file either) goes on without.
class SchemaFileLock {
public:
    explicit SchemaFileLock(bool exclusive)
    {
        if (t_holds_schema_file)
            return;
        std::string path = schema_file_path();
        if (exclusive)
            qalos::make_directories(directory_of(path));
        std::string why;
        bool busy = false;
        lock_ = qalos::lock_file(path + ".lock", exclusive, k_schema_file_wait_ms, why, busy);
        if (lock_ == nullptr && (exclusive || busy))
            fail(QALX_E_SCHEMA_FILE, why);
        if (lock_ && exclusive) {
            t_holds_schema_file = true;
            owner_ = true;
        }
    }
    ~SchemaFileLock()
    {
        if (owner_)
            t_holds_schema_file = false;
        qalos::unlock_file(lock_);
    }
    SchemaFileLock(const SchemaFileLock &) = delete;
    SchemaFileLock &operator=(const SchemaFileLock &) = delete;

private:
    qalos::FileLock *lock_ = nullptr;
    bool owner_ = false;
};

// Reads the schema file under its shared lock; a missing file is an empty
// one. `stamp` receives the file's stamp as it was when the read began.
SchemaFile read_schema_file(const std::string &path, qalos::FileStamp &stamp)
{
    SchemaFile f;
    SchemaFileLock lock(false);
    stamp = qalos::file_stamp(path);
    std::ifstream in(path);
    if (!in)
        return f;
    std::vector<std::string> lines;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::string t = trim(line);
        if (t.empty() || t[0] == '#')
            continue;
        std::istringstream words(t);
        std::string key;
        words >> key;
        key = lower(key);
        if (key == "checksum") {
            std::string hex;
            words >> hex;
            f.has_checksum = true;
            f.stored_checksum = static_cast<unsigned>(std::strtoul(hex.c_str(), nullptr, 16));
            continue;
        }
        lines.push_back(t);
        if (key == "schema") {
            SchemaDef d;
            words >> d.name;
            std::getline(words, d.file);
            d.file = trim(d.file);
            if (d.name.empty() || d.file.empty())
                fail(QALX_E_SCHEMA_FILE, path + " line " + std::to_string(number) + ": schema needs a name and a file");
            f.schemas.push_back(d);
        } else if (key == "default") {
            words >> f.default_name;
        } else if (key == "grant") {
            std::string s, u;
            words >> s;
            std::getline(words, u); // a login name may hold blanks
            f.grants.emplace_back(s, trim(u));
        } else if (key == "superschema") {
            SuperDef d;
            words >> d.name;
            std::string m;
            while (words >> m)
                d.members.push_back(m);
            f.supers.push_back(d);
        } else {
            fail(QALX_E_SCHEMA_FILE, path + " line " + std::to_string(number) + ": unknown entry '" + key + "'");
        }
    }
    f.computed_checksum = checksum_of(lines);
    return f;
}

// A file with a checksum must match it; one without may hold no grants
// (deleting the checksum line along with a grant line would open the
// schema).
bool schema_file_sound(const SchemaFile &f)
{
    return f.has_checksum ? f.stored_checksum == f.computed_checksum : f.grants.empty();
}

void check_schema_file(const SchemaFile &f, const std::string &path)
{
    if (schema_file_sound(f))
        return;
    if (f.has_checksum)
        fail(QALX_E_SCHEMA_FILE, path + ": checksum does not match (restore it with the checksum command)");
    fail(QALX_E_SCHEMA_FILE, path + ": the file has grants but no checksum (restore it with the checksum command)");
}

// The schema file as last read, kept while its stamp stays the same: every
// statement looks at the file (its grants may have changed since the last
// one), and a look at the stamp costs far less than a locked read. The
// interface replaces the file on every change, so a change is another file
// id; an edit in place changes the size or the write time. Only an edit in
// place of the same size within one tick of the file system's clock would
// keep the stamp: a file written less than k_racy_ns before it was read is
// therefore read again every time, until its last write is old enough.
//
// Where the system gives notice of changes, a watch on the path stands in
// for the look at the stamp: while it stays quiet the file as last read
// (or last found unchanged) with the watch running is still the file.
struct SchemaFileCache {
    std::mutex mx;
    bool valid = false;
    std::string path;
    qalos::FileStamp stamp;
    long long read_at_ns = 0;
    std::shared_ptr<const SchemaFile> file;
    qalos::FileWatch *watch = nullptr; // on `watch_path`, or null
    std::string watch_path;
    bool watch_tried = false;          // for watch_path: null means none can be had
    bool covered = false;              // `file` was confirmed with the watch running
    // Counts the notices taken from the watch: a reader that began before
    // another thread took one may not mark its older file as covered.
    unsigned long long notices = 0;
};

const long long k_racy_ns = 2000000000LL; // 2 s: the coarsest clock of a file system (FAT)

SchemaFileCache &schema_file_cache()
{
    static SchemaFileCache *c = new SchemaFileCache; // never destroyed, like the state
    return *c;
}

void forget_schema_file()
{
    SchemaFileCache &c = schema_file_cache();
    std::lock_guard<std::mutex> g(c.mx);
    c.valid = false;
    c.covered = false;
    c.file.reset();
}

// The schema file now. The checksum is checked only when `check` is set.
// Inside a read-modify-write it is always read afresh.
std::shared_ptr<const SchemaFile> schema_file_now(bool check)
{
    SchemaFileCache &c = schema_file_cache();
    std::shared_ptr<const SchemaFile> f;
    std::string path; // built unless the file as last read answers
    bool watched = false;
    bool notice = false; // something happened to the path: read it, the stamp may not show it
    unsigned long long notices = 0;
    if (!t_holds_schema_file) {
        {
            // The state's lock is taken inside this one, never the other way.
            std::lock_guard<std::mutex> g(c.mx);
            if (!c.watch_tried || !schema_file_path_is(c.watch_path)) {
                path = schema_file_path();
                qalos::end_file_watch(c.watch);
                c.watch = qalos::watch_file(path);
                c.watch_path = path;
                c.watch_tried = true;
                c.covered = false;
            }
            // Asked before the look below, so a quiet watch covers it.
            bool quiet = c.watch != nullptr && qalos::file_watch_quiet(c.watch);
            if (c.watch != nullptr && !quiet) {
                c.notices++;
                if (qalos::file_watch_live(c.watch)) {
                    notice = true;
                } else {
                    // It could not be made anew: the stamp from now on.
                    qalos::end_file_watch(c.watch);
                    c.watch = nullptr;
                }
            }
            watched = c.watch != nullptr;
            notices = c.notices;
            if (quiet && c.covered && c.valid && c.path == c.watch_path)
                f = c.file;
            else
                c.covered = false;
            if (!f && path.empty())
                path = c.watch_path;
        }
        if (!f && !notice) {
            qalos::FileStamp now = qalos::file_stamp(path);
            std::lock_guard<std::mutex> g(c.mx);
            if (c.valid && c.path == path && c.stamp == now &&
                (!now.exists || now.modified_ns + k_racy_ns < c.read_at_ns)) {
                f = c.file;
                c.covered = watched && c.notices == notices;
            }
        }
    }
    if (!f) {
        if (path.empty()) // inside a read-modify-write
            path = schema_file_path();
        long long read_at = qalos::clock_ns();
        qalos::FileStamp stamp;
        f = std::make_shared<const SchemaFile>(read_schema_file(path, stamp));
        if (!t_holds_schema_file) {
            std::lock_guard<std::mutex> g(c.mx);
            c.valid = true;
            c.path = path;
            c.stamp = stamp;
            c.read_at_ns = read_at;
            c.file = f;
            c.covered = watched && c.notices == notices;
        }
    }
    if (check && !schema_file_sound(*f))
        check_schema_file(*f, path.empty() ? schema_file_path() : path);
    return f;
}

// A copy of the schema file, for the callers that change it or list it.
SchemaFile load_schema_file(bool check) { return *schema_file_now(check); }

// Writes the file under a name of this process and call, then puts it in
// the file's place at once: a reader sees the old file or the new one. The
// caller holds the exclusive lock.
void save_schema_file(const SchemaFile &f)
{
    std::string path = schema_file_path();
    std::vector<std::string> lines = entry_lines(f);
    for (const std::string &l : lines)
        if (has_control_character(l))
            fail(QALX_E_SCHEMA_FILE, "a value with a control character cannot be written into " + path);
    qalos::make_directories(directory_of(path));
    static std::atomic<unsigned> counter{0};
    std::string tmp = path + "." + std::to_string(qalos::process_id()) + "_" + std::to_string(counter++) + ".new";
    {
        std::ofstream out(tmp, std::ios::trunc);
        if (!out)
            fail(QALX_E_SCHEMA_FILE, "cannot write " + tmp);
        out << "# qaldb6 schema file\n";
        for (const std::string &l : lines)
            out << l << "\n";
        char hex[16];
        std::snprintf(hex, sizeof hex, "%08x", checksum_of(lines));
        out << "checksum " << hex << "\n";
        out.close();
        if (!out) {
            std::remove(tmp.c_str());
            fail(QALX_E_SCHEMA_FILE, "cannot write " + tmp);
        }
    }
    forget_schema_file();
    if (!qalos::replace_file(tmp, path)) {
        std::remove(tmp.c_str());
        fail(QALX_E_SCHEMA_FILE, "cannot replace " + path);
    }
    debug_line(DBG_SCHEMA, "qaldb6: schema file %s written\n", path.c_str());
}

const SchemaDef *find_schema(const SchemaFile &f, const std::string &name)
{
    for (const SchemaDef &s : f.schemas)
        if (same_name(s.name, name))
            return &s;
    return nullptr;
}

const SuperDef *find_super(const SchemaFile &f, const std::string &name)
{
    for (const SuperDef &s : f.supers)
        if (same_name(s.name, name))
            return &s;
    return nullptr;
}

// Equal for two names of one file: the file's identity when it exists, else
// its directory's identity and its own name (a database not made yet), else
// the name as written.
std::string file_key(const std::string &path)
{
    std::string id = qalos::file_identity(path);
    if (!id.empty())
        return "file " + id;
    std::string::size_type sep = path.find_last_of("/\\");
    std::string dir = sep == std::string::npos ? std::string(".") : sep == 0 ? path.substr(0, 1) : path.substr(0, sep);
    std::string name = sep == std::string::npos ? path : path.substr(sep + 1);
    std::string dir_id = qalos::file_identity(dir);
    if (!dir_id.empty())
        return "in " + dir_id + " " + qalos::name_key(name);
    return "name " + qalos::name_key(path);
}

std::string database_path(const SchemaDef &d)
{
    const std::string &f = d.file;
    if (pg_is_locator(f))
        return f; // a schema on a server, not a file
    bool absolute = (!f.empty() && (f[0] == '/' || f[0] == '\\')) || (f.size() > 1 && f[1] == ':');
    if (absolute)
        return f;
    return directory_of(schema_file_path()) + qalos::path_separator() + d.file;
}

bool valid_name(const std::string &n)
{
    if (n.empty() || n.size() >= QALX_NAME_SIZE)
        return false;
    if (!(std::isalpha(static_cast<unsigned char>(n[0])) || n[0] == '_'))
        return false;
    for (char c : n)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_'))
            return false;
    return true;
}

// Words of a schema statement: names, quoted strings (text only) and the
// punctuation ( ) ,
std::vector<std::string> words_of(const std::string &text, std::vector<bool> &quoted)
{
    std::vector<std::string> w;
    std::size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ';') {
            ++i;
        } else if (c == '\'') {
            std::string s;
            ++i;
            bool closed = false;
            while (i < text.size()) {
                if (text[i] == '\'') {
                    if (i + 1 < text.size() && text[i + 1] == '\'') {
                        s += '\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                s += text[i++];
            }
            if (!closed)
                fail(QALX_E_BAD_SCHEMA_STMT, "unterminated string");
            w.push_back(s);
            quoted.push_back(true);
        } else if (c == '(' || c == ')' || c == ',') {
            w.push_back(std::string(1, c));
            quoted.push_back(false);
            ++i;
        } else {
            std::size_t a = i;
            while (i < text.size() && !std::strchr(" \t\n\r;(),'", text[i]))
                ++i;
            w.push_back(text.substr(a, i - a));
            quoted.push_back(false);
        }
    }
    return w;
}

std::string need_name(const std::vector<std::string> &w, const std::vector<bool> &q, std::size_t i, const char *what)
{
    if (i >= w.size() || q[i] || !valid_name(w[i]))
        fail(QALX_E_BAD_SCHEMA_STMT, std::string("expected a ") + what + " name (letters, digits and _, at most 31)");
    return w[i];
}

void no_more(const std::vector<std::string> &w, std::size_t i)
{
    if (i < w.size())
        fail(QALX_E_BAD_SCHEMA_STMT, "unexpected '" + w[i] + "'");
}

// A user name goes into one line of the schema file: no control characters
// (a line break would add entries of its own), no blanks at either end.
bool usable_user_name(const std::string &u)
{
    if (u.empty() || u.size() > 256 || trim(u) != u) // 256: the longest Windows login name
        return false;
    for (unsigned char c : u)
        if (c < 0x20 || c == 0x7f)
            return false;
    return true;
}

// The user whose grants count: the user of the client location when one is
// set, else the login name; empty when neither is usable.
std::string current_user()
{
    // Asked at every use of a schema with grants: the answer is kept with
    // the location's user field it came from (under the state lock), and
    // the login name of a process does not change while it runs.
    static char seen[sizeof(QALXclient_location{}.user)];
    static std::string answer;
    static bool known = false;
    std::lock_guard<std::mutex> g(state().mx);
    const QALXclient_location &c = state().client;
    if (!known || std::memcmp(seen, c.user, sizeof seen) != 0) {
        std::memcpy(seen, c.user, sizeof seen);
        std::string u = trim(std::string(c.user, strnlen(c.user, sizeof c.user)));
        if (u.empty()) {
            static const std::string login = trim(qalos::login_name());
            u = login;
        }
        answer = usable_user_name(u) ? u : std::string();
        known = true;
    }
    return answer;
}

std::size_t grant_count(const SchemaFile &f, const std::string &schema)
{
    std::size_t n = 0;
    for (const auto &g : f.grants)
        if (same_name(g.first, schema))
            ++n;
    return n;
}

// The one check of every use of a schema. A schema without grants is open.
void require_grant(const SchemaFile &f, const std::string &schema)
{
    if (grant_count(f, schema) == 0)
        return;
    std::string user = current_user();
    if (!user.empty())
        for (const auto &g : f.grants)
            if (same_name(g.first, schema) && same_name(g.second, user))
                return;
    Error e(QALX_E_NO_GRANT,
            code_message(QALX_E_NO_GRANT, "user " + (user.empty() ? std::string("(unknown)") : user) + ", schema " + schema));
    e.schema = schema;
    throw e;
}

} // namespace

std::string install_directory()
{
    std::string dir = qalos::module_directory();
    std::string::size_type sep = dir.find_last_of("/\\");
    std::string last = sep == std::string::npos ? dir : dir.substr(sep + 1);
    if (lower(last) == "lib" && sep != std::string::npos)
        return dir.substr(0, sep);
    return dir;
}

namespace {
// The schema file's place when neither the location nor QAL_SCHEMA_FILE
// names one: beside the interface's own module, which never moves.
const std::string &default_schema_file_path()
{
    static const std::string path = [] {
        char sep = qalos::path_separator();
        return install_directory() + sep + "schemas" + sep + "qalschemas.ini";
    }();
    return path;
}
} // namespace

std::string schema_file_path()
{
    {
        State &st = state();
        std::lock_guard<std::mutex> g(st.mx);
        if (st.schema_file.file_name[0] != '\0')
            return std::string(st.schema_file.file_name, strnlen(st.schema_file.file_name, sizeof st.schema_file.file_name));
    }
    if (const char *env = std::getenv("QAL_SCHEMA_FILE"))
        if (*env)
            return env;
    return default_schema_file_path();
}

// Whether schema_file_path() would give `known`, without building a copy.
bool schema_file_path_is(const std::string &known)
{
    {
        State &st = state();
        std::lock_guard<std::mutex> g(st.mx);
        if (st.schema_file.file_name[0] != '\0') {
            std::size_t n = strnlen(st.schema_file.file_name, sizeof st.schema_file.file_name);
            return known.size() == n && std::memcmp(known.data(), st.schema_file.file_name, n) == 0;
        }
    }
    if (const char *env = std::getenv("QAL_SCHEMA_FILE"))
        if (*env)
            return known == env;
    return known == default_schema_file_path();
}

std::string default_schema_name()
{
    std::shared_ptr<const SchemaFile> f = schema_file_now(true);
    if (!f->default_name.empty())
        return f->default_name;
    return k_memory_schema;
}

std::vector<std::string> superschema_members_or_schema(const std::string &name)
{
    SchemaFile f = load_schema_file(true);
    if (const SuperDef *s = find_super(f, name))
        return s->members;
    if (find_schema(f, name) || same_name(name, k_memory_schema))
        return {name};
    fail(QALX_E_NO_SCHEMA, name);
}

Connection::~Connection()
{
    if (db)
        sqlite3_close_v2(db);
}

void require_schema_grant(const std::string &schema)
{
    if (!same_name(schema, k_memory_schema))
        require_grant(*schema_file_now(true), schema);
}

namespace {
// The connection of a schema of the file `f` (null for the built-in one).
std::shared_ptr<Connection> connection_in(const SchemaFile *f, const std::string &schema)
{
    // Checked before an open connection is reused: the user or the grants
    // may have changed since it was opened.
    if (f)
        require_grant(*f, schema);
    State &st = state();
    {
        std::lock_guard<std::mutex> g(st.mx);
        for (const auto &c : st.connections)
            if (same_name(c->schema, schema))
                return c;
    }
    std::string file;
    std::string name = schema;
    if (f == nullptr) {
        file = ":memory:";
        name = k_memory_schema;
    } else {
        const SchemaDef *d = find_schema(*f, schema);
        if (d == nullptr) {
            if (find_super(*f, schema))
                fail(QALX_E_NOT_SUPPORTED, "statements on superschema " + schema);
            fail(QALX_E_NO_SCHEMA, schema);
        }
        file = database_path(*d);
        name = d->name;
    }
    auto c = std::make_shared<Connection>();
    c->schema = name;
    c->file = file;
    if (pg_is_locator(file))
        c->pg = pg_open(file);
    int rc = c->pg ? SQLITE_OK : sqlite3_open_v2(qalos::engine_file_name(file).c_str(), &c->db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        std::string why = c->db ? sqlite3_errmsg(c->db) : sqlite3_errstr(rc);
        fail(QALX_E_SQL, "cannot open database " + file + " of schema " + name + ": " + why);
    }
    if (c->db) {
        sqlite3_extended_result_codes(c->db, 1);
        guard_connection(c->db);
    }
    debug_line(DBG_SCHEMA, "qaldb6: schema %s opened on %s\n", name.c_str(), file.c_str());
    std::lock_guard<std::mutex> g(st.mx);
    for (const auto &other : st.connections) // another thread was quicker
        if (same_name(other->schema, schema))
            return other;
    st.connections.push_back(c);
    return c;
}
} // namespace

std::shared_ptr<Connection> connection_for(const std::string &schema)
{
    if (same_name(schema, k_memory_schema))
        return connection_in(nullptr, schema);
    return connection_in(schema_file_now(true).get(), schema);
}

namespace {
// The last default connection found, for the next statement: the same
// schema file (the same object, so the same default and grants) and the
// same client user give the same answer. Guarded by the state lock; it is
// let go with the connection, so that it keeps none open.
struct DefaultAnswer {
    std::shared_ptr<const SchemaFile> file;
    char user[sizeof(QALXclient_location{}.user)] = {};
    std::string schema;
    std::shared_ptr<Connection> conn;
};
DefaultAnswer &g_default_answer = *new DefaultAnswer; // never destroyed, like the state
} // namespace

std::shared_ptr<Connection> default_connection(std::string &schema)
{
    // One look at the schema file for the name and the grant.
    std::shared_ptr<const SchemaFile> f = schema_file_now(true);
    State &st = state();
    char user[sizeof(QALXclient_location{}.user)];
    {
        std::lock_guard<std::mutex> g(st.mx);
        DefaultAnswer &d = g_default_answer;
        if (d.conn && d.file == f && std::memcmp(d.user, st.client.user, sizeof d.user) == 0) {
            schema = d.schema;
            return d.conn;
        }
        std::memcpy(user, st.client.user, sizeof user);
    }
    schema = f->default_name.empty() ? k_memory_schema : f->default_name;
    std::shared_ptr<Connection> c = connection_in(same_name(schema, k_memory_schema) ? nullptr : f.get(), schema);
    std::lock_guard<std::mutex> g(st.mx);
    if (std::memcmp(user, st.client.user, sizeof user) != 0)
        return c; // the user changed meanwhile: the grant may be another's
    for (const auto &open : st.connections)
        if (open == c) { // not let go meanwhile
            DefaultAnswer &d = g_default_answer;
            d.file = f;
            std::memcpy(d.user, user, sizeof d.user);
            d.schema = schema;
            d.conn = c;
            break;
        }
    return c;
}

void close_all_connections()
{
    State &st = state();
    std::lock_guard<std::mutex> g(st.mx);
    st.connections.clear();
    g_default_answer = DefaultAnswer();
}

std::vector<std::shared_ptr<Connection>> open_connections()
{
    State &st = state();
    std::lock_guard<std::mutex> g(st.mx);
    return st.connections;
}

static void forget_connection(const std::string &schema)
{
    State &st = state();
    std::lock_guard<std::mutex> g(st.mx);
    for (auto it = st.connections.begin(); it != st.connections.end(); ++it)
        if (same_name((*it)->schema, schema)) {
            if (g_default_answer.conn == *it)
                g_default_answer = DefaultAnswer();
            st.connections.erase(it);
            return;
        }
}

namespace {

// True when the first word of the text (a run of non-blanks) could begin a
// schema statement; looked at in place, because most statements are none.
bool may_be_schema_statement(const char *p)
{
    while (*p && std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    const char *start = p;
    while (*p && !std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    std::size_t n = static_cast<std::size_t>(p - start);
    static const struct {
        const char *text;
        std::size_t size;
    } words[] = {{"create", 6}, {"drop", 4}, {"set", 3}, {"default", 7}, {"grant", 5}, {"revoke", 6}};
    for (const auto &word : words) {
        if (word.size != n)
            continue;
        std::size_t i = 0;
        while (i < n && (start[i] >= 'A' && start[i] <= 'Z' ? start[i] - 'A' + 'a' : start[i]) == word.text[i])
            ++i;
        if (i == n)
            return true;
    }
    return false;
}

} // namespace

bool is_schema_statement(const char *text)
{
    const char *p = text ? text : "";
    if (!may_be_schema_statement(p))
        return false;
    // The first three words (runs of non-blanks), asked of every statement.
    std::string a, b, c;
    std::string *words[] = {&a, &b, &c};
    for (std::string *w : words) {
        while (*p && std::isspace(static_cast<unsigned char>(*p)))
            ++p;
        const char *start = p;
        while (*p && !std::isspace(static_cast<unsigned char>(*p)))
            ++p;
        *w = lower(std::string(start, p));
        if (w == &a && a != "create" && a != "drop" && a != "set" && a != "default" && a != "grant" && a != "revoke")
            return false;
    }
    if ((a == "create" || a == "drop") && (b == "schema" || b == "superschema"))
        return true;
    if ((a == "set" || a == "default" || a == "grant" || a == "revoke") && b == "schema")
        return true;
    return a == "set" && b == "default" && c == "schema";
}

std::shared_ptr<SchemaCommand> parse_schema_statement(const std::string &text)
{
    std::vector<bool> q;
    std::vector<std::string> w = words_of(text, q);
    auto cmd = std::make_shared<SchemaCommand>();
    std::string a = w.empty() ? "" : lower(w[0]);
    std::string b = w.size() > 1 ? lower(w[1]) : "";
    std::size_t i = 2;
    if (a == "create" && b == "schema") {
        cmd->kind = SchemaCommand::CREATE;
        cmd->name = need_name(w, q, i++, "schema");
        if (i < w.size() && lower(w[i]) == "in" && !q[i]) {
            ++i;
            if (i >= w.size() || !q[i] || w[i].empty())
                fail(QALX_E_BAD_SCHEMA_STMT, "expected a quoted database file after IN");
            // Written into one line of the schema file, and read back with
            // the blanks at its ends removed.
            if (has_control_character(w[i]) || trim(w[i]) != w[i])
                fail(QALX_E_BAD_SCHEMA_STMT, "a database file name needs text without control characters or outer blanks");
            cmd->file = w[i++];
        }
    } else if (a == "drop" && b == "schema") {
        cmd->kind = SchemaCommand::DROP;
        cmd->name = need_name(w, q, i++, "schema");
    } else if ((a == "set" || a == "default") && b == "schema") {
        cmd->kind = SchemaCommand::DEFAULT;
        cmd->name = need_name(w, q, i++, "schema");
    } else if (a == "set" && b == "default" && w.size() > 2 && lower(w[2]) == "schema") {
        cmd->kind = SchemaCommand::DEFAULT;
        cmd->name = need_name(w, q, 3, "schema");
        i = 4;
    } else if (a == "create" && b == "superschema") {
        cmd->kind = SchemaCommand::CREATE_SUPER;
        cmd->name = need_name(w, q, i++, "superschema");
        if (i >= w.size() || w[i] != "(")
            fail(QALX_E_BAD_SCHEMA_STMT, "expected ( and the member schemas");
        ++i;
        for (;;) {
            cmd->members.push_back(need_name(w, q, i++, "member schema"));
            if (i < w.size() && w[i] == ",") {
                ++i;
                continue;
            }
            if (i < w.size() && w[i] == ")") {
                ++i;
                break;
            }
            fail(QALX_E_BAD_SCHEMA_STMT, "expected , or ) in the member list");
        }
        if (cmd->members.size() > QALX_SUPERSCHEMA_ERRORS - 1)
            fail(QALX_E_BAD_SCHEMA_STMT, "a superschema has at most 9 members");
    } else if (a == "drop" && b == "superschema") {
        cmd->kind = SchemaCommand::DROP_SUPER;
        cmd->name = need_name(w, q, i++, "superschema");
    } else if ((a == "grant" || a == "revoke") && b == "schema") {
        cmd->kind = a == "grant" ? SchemaCommand::GRANT : SchemaCommand::REVOKE;
        cmd->name = need_name(w, q, i++, "schema");
        const char *word = a == "grant" ? "to" : "from";
        if (i >= w.size() || lower(w[i]) != word)
            fail(QALX_E_BAD_SCHEMA_STMT, std::string("expected ") + word + " and a user name");
        ++i;
        if (i < w.size() && q[i]) {
            // A quoted user name: login names need not follow the name rule.
            if (!usable_user_name(w[i]))
                fail(QALX_E_BAD_SCHEMA_STMT, "a quoted user name needs text without control characters or outer blanks");
            cmd->user = w[i++];
        } else {
            cmd->user = need_name(w, q, i++, "user");
        }
    } else {
        fail(QALX_E_BAD_SCHEMA_STMT, "not a schema statement");
    }
    no_more(w, i);
    return cmd;
}

void run_schema_command(const SchemaCommand &c)
{
    debug_line(DBG_SCHEMA, "qaldb6: schema statement on %s\n", c.name.c_str());
    SchemaFileLock lock(true); // from the read to the write
    SchemaFile f = load_schema_file(true);
    // A statement that changes nothing (the default named again, a grant
    // that is there) leaves the file as it is: every script's "set schema"
    // would otherwise replace it.
    const std::vector<std::string> before = entry_lines(f);
    bool builtin = same_name(c.name, k_memory_schema);
    switch (c.kind) {
    case SchemaCommand::CREATE: {
        if (builtin || find_schema(f, c.name) || find_super(f, c.name))
            fail(QALX_E_SCHEMA_EXISTS, c.name);
        std::string creator = current_user();
        if (creator.empty())
            fail(QALX_E_NOT_SUPPORTED, "creating a schema without a user name (set the user of the client location)");
        // With a server located, a new schema without a file of its own
        // lives on the server.
        bool on_server = c.file.empty() && pg_client_located();
        SchemaDef d{c.name, on_server ? pg_locator_for(c.name) : c.file.empty() ? c.name + ".db" : c.file};
        std::string path = database_path(d);
        // A second name for another schema's database needs that schema's
        // grant, or it would be a way round it. Compared as files: "./x.db",
        // "a//x.db", "d/../x.db" and links are all names of x.db.
        std::string key = file_key(path);
        for (const SchemaDef &other : f.schemas)
            if (same_name(database_path(other), path) || file_key(database_path(other)) == key)
                require_grant(f, other.name);
        // Create the database file now, so that a bad place fails here.
        if (on_server)
            pg_create_schema(path);
        else
            qalos::make_directories(directory_of(path));
        sqlite3 *db = nullptr;
        int rc = on_server ? SQLITE_OK : sqlite3_open_v2(qalos::engine_file_name(path).c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                 nullptr);
        if (rc == SQLITE_OK && !on_server)
            rc = sqlite3_exec(db, "PRAGMA user_version", nullptr, nullptr, nullptr);
        std::string why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        if (rc != SQLITE_OK)
            fail(QALX_E_SCHEMA_FILE, "cannot create database " + path + ": " + why);
        f.schemas.push_back(d);
        // Grant lines left over from an earlier schema of this name (a file
        // edited by hand) would let others in.
        for (std::size_t i = f.grants.size(); i-- > 0;)
            if (same_name(f.grants[i].first, d.name))
                f.grants.erase(f.grants.begin() + static_cast<long>(i));
        f.grants.emplace_back(d.name, creator);
        break;
    }
    case SchemaCommand::DROP: {
        if (builtin)
            fail(QALX_E_NOT_SUPPORTED, "dropping the built-in schema memory");
        const SchemaDef *d = find_schema(f, c.name);
        if (!d)
            fail(QALX_E_NO_SCHEMA, c.name);
        require_grant(f, d->name);
        std::string name = d->name;
        for (const SuperDef &s : f.supers)
            for (const std::string &m : s.members)
                if (same_name(m, name))
                {
                    // Reported as a superschema error: the member's record
                    // carries it, and the superschema is the current one.
                    Error e(QALX_E_SUPERSCHEMA, code_message(QALX_E_SUPERSCHEMA, "schema " + name +
                                                             " is a member of superschema " + s.name));
                    e.schema = name;
                    e.stmt_schema = s.name;
                    throw e;
                }
        f.schemas.erase(f.schemas.begin() + (d - f.schemas.data()));
        if (same_name(f.default_name, name))
            f.default_name.clear();
        for (std::size_t i = f.grants.size(); i-- > 0;)
            if (same_name(f.grants[i].first, name))
                f.grants.erase(f.grants.begin() + static_cast<long>(i));
        forget_connection(name);
        break;
    }
    case SchemaCommand::DEFAULT: {
        if (builtin) {
            f.default_name.clear();
            break;
        }
        const SchemaDef *d = find_schema(f, c.name);
        if (!d) {
            if (find_super(f, c.name))
                fail(QALX_E_NOT_SUPPORTED, "a superschema as the default schema");
            fail(QALX_E_NO_SCHEMA, c.name);
        }
        require_grant(f, d->name);
        f.default_name = d->name;
        break;
    }
    case SchemaCommand::CREATE_SUPER: {
        if (builtin || find_schema(f, c.name) || find_super(f, c.name))
            fail(QALX_E_SCHEMA_EXISTS, c.name);
        SuperDef s{c.name, {}};
        for (const std::string &m : c.members) {
            const SchemaDef *d = find_schema(f, m);
            if (!d)
                fail(QALX_E_NO_SCHEMA, m);
            require_grant(f, d->name);
            s.members.push_back(d->name);
        }
        f.supers.push_back(s);
        break;
    }
    case SchemaCommand::DROP_SUPER: {
        const SuperDef *s = find_super(f, c.name);
        if (!s)
            fail(QALX_E_NO_SCHEMA, c.name);
        f.supers.erase(f.supers.begin() + (s - f.supers.data()));
        break;
    }
    case SchemaCommand::GRANT:
    case SchemaCommand::REVOKE: {
        const SchemaDef *d = find_schema(f, c.name);
        if (!d)
            fail(QALX_E_NO_SCHEMA, c.name);
        require_grant(f, d->name);
        std::size_t granted = grant_count(f, d->name);
        bool found = false;
        for (std::size_t i = 0; i < f.grants.size(); ++i)
            if (same_name(f.grants[i].first, d->name) && same_name(f.grants[i].second, c.user)) {
                found = true;
                if (c.kind == SchemaCommand::REVOKE) {
                    if (granted == 1)
                        fail(QALX_E_NOT_SUPPORTED, "revoking the last grant of schema " + d->name +
                                                       " (it would be open to every user)");
                    f.grants.erase(f.grants.begin() + static_cast<long>(i));
                }
                break;
            }
        if (c.kind == SchemaCommand::GRANT && !found) {
            // The first grant of an open schema closes it: the granting user
            // keeps it too rather than locking themselves out.
            std::string granter = current_user();
            if (granted == 0 && !granter.empty() && !same_name(granter, c.user))
                f.grants.emplace_back(d->name, granter);
            f.grants.emplace_back(d->name, c.user);
        }
        break;
    }
    }
    if (entry_lines(f) != before)
        save_schema_file(f);
}

} // namespace qaldb

using namespace qaldb;

namespace {
// Fills a caller's buffer of 32-byte names: with a null buffer only the
// count; otherwise at most *count names, and *count becomes the number written.
void give_names(const std::vector<std::string> &names, char *buffer, int *count)
{
    if (count == nullptr)
        fail(QALX_E_BAD_ARGUMENT, "no count");
    if (buffer == nullptr) {
        *count = static_cast<int>(names.size());
        return;
    }
    int n = 0;
    for (const std::string &s : names) {
        if (n >= *count)
            break;
        copy_text(buffer + n * QALX_NAME_SIZE, QALX_NAME_SIZE, s);
        ++n;
    }
    *count = n;
}
} // namespace

extern "C" {

// Runs one schema statement (create/drop schema, set/default schema,
// create/drop superschema, grant/revoke schema).
int QALXAPI QALXint_schema_mgr(const char *statement)
{
    return entry_guard([&] {
        if (statement == nullptr)
            fail(QALX_E_BAD_ARGUMENT, "no statement");
        run_schema_command(*parse_schema_statement(statement));
        set_sqlcode_only(0);
    }, statement);
}

// Names of all schemas: the built-in one first, then those of the file.
int QALXAPI QALXget_schema_names(char *names, int *count)
{
    return entry_guard([&] {
        SchemaFile f = load_schema_file(true);
        std::vector<std::string> v{k_memory_schema};
        for (const SchemaDef &s : f.schemas)
            v.push_back(s.name);
        give_names(v, names, count);
        set_sqlcode_only(0);
    });
}

int QALXAPI QALXget_superschema_names(char *names, int *count)
{
    return entry_guard([&] {
        SchemaFile f = load_schema_file(true);
        std::vector<std::string> v;
        for (const SuperDef &s : f.supers)
            v.push_back(s.name);
        give_names(v, names, count);
        set_sqlcode_only(0);
    });
}

// Member schemas of a superschema; *count holds the room (in names) on entry.
int QALXAPI QALXget_superschema_definition(const char *name, char *members, int *count)
{
    return entry_guard([&] {
        if (name == nullptr || members == nullptr || count == nullptr)
            fail(QALX_E_BAD_ARGUMENT, "no name, buffer or count");
        SchemaFile f = load_schema_file(true);
        const SuperDef *s = find_super(f, name);
        if (!s)
            fail(QALX_E_NO_SCHEMA, name);
        give_names(s->members, members, count);
        set_sqlcode_only(0);
    });
}

// Default schema name into a 32-byte buffer.
int QALXAPI QALXget_default_schema_name(char *name)
{
    return entry_guard([&] {
        if (name == nullptr)
            fail(QALX_E_BAD_ARGUMENT, "no buffer");
        copy_text(name, QALX_NAME_SIZE, default_schema_name());
        set_sqlcode_only(0);
    });
}

// Schema of the statement run last (empty before any) into a 32-byte buffer.
int QALXAPI QALXget_current_stmt_schema_name(char *name)
{
    return entry_guard([&] {
        if (name == nullptr)
            fail(QALX_E_BAD_ARGUMENT, "no buffer");
        copy_text(name, QALX_NAME_SIZE, current_stmt_schema());
        set_sqlcode_only(0);
    });
}

// Schemas whose connection is inside a transaction.
int QALXAPI QALXget_schema_transactions(char *names, int *count)
{
    return entry_guard([&] {
        std::vector<std::string> v;
        for (const auto &c : open_connections())
            if (c->pg ? pg_in_transaction(*c->pg) : c->db && sqlite3_get_autocommit(c->db) == 0)
                v.push_back(c->schema);
        give_names(v, names, count);
        set_sqlcode_only(0);
    });
}

// Schemas whose database is open now.
int QALXAPI QALXget_enabled_databases(char *names, int *count)
{
    return entry_guard([&] {
        std::vector<std::string> v;
        for (const auto &c : open_connections())
            v.push_back(c->schema);
        give_names(v, names, count);
        set_sqlcode_only(0);
    });
}

int QALXAPI QALXget_schema_info(const char *name, QALXschema_info *info)
{
    return entry_guard([&] {
        if (name == nullptr || info == nullptr)
            fail(QALX_E_BAD_ARGUMENT, "no name or record");
        SchemaFile f = load_schema_file(true);
        std::memset(info, 0, sizeof *info);
        std::string def = f.default_name.empty() ? k_memory_schema : f.default_name;
        if (same_name(name, k_memory_schema)) {
            copy_text(info->name, sizeof info->name, k_memory_schema);
            copy_text(info->database, sizeof info->database, k_memory_schema);
        } else {
            const SchemaDef *d = find_schema(f, name);
            if (!d)
                fail(QALX_E_NO_SCHEMA, name);
            copy_text(info->name, sizeof info->name, d->name);
            copy_text(info->database, sizeof info->database, d->name);
        }
        info->is_default = same_name(info->name, def) ? 1 : 0;
        set_sqlcode_only(0);
    });
}

int QALXAPI QALXget_db_info(const char *name, QALXdb_info *info)
{
    return entry_guard([&] {
        if (name == nullptr || info == nullptr)
            fail(QALX_E_BAD_ARGUMENT, "no name or record");
        SchemaFile f = load_schema_file(true);
        std::memset(info, 0, sizeof *info);
        if (same_name(name, k_memory_schema)) {
            copy_text(info->name, sizeof info->name, k_memory_schema);
            copy_text(info->file_name, sizeof info->file_name, ":memory:");
            copy_text(info->description, sizeof info->description, "in-memory database, emptied at the end of the run");
        } else {
            const SchemaDef *d = find_schema(f, name);
            if (!d)
                fail(QALX_E_NO_SCHEMA, name);
            copy_text(info->name, sizeof info->name, d->name);
            copy_text(info->file_name, sizeof info->file_name, database_path(*d));
            copy_text(info->description, sizeof info->description, "SQLite database file");
        }
        set_sqlcode_only(0);
    });
}

// The schema file as three malloc'd lists (the caller frees each record
// with free()) and its checksum.
int QALXAPI QALXget_schema_file(int *checksum, QALXdb_info **databases, QALXschema_info **schemas,
                                QALXgrant_info **grants)
{
    if (databases)
        *databases = nullptr;
    if (schemas)
        *schemas = nullptr;
    if (grants)
        *grants = nullptr;
    return entry_guard([&] {
        if (checksum == nullptr || databases == nullptr || schemas == nullptr || grants == nullptr)
            fail(QALX_E_BAD_ARGUMENT, "missing out-parameter");
        SchemaFile f = load_schema_file(false);
        *checksum = static_cast<int>(f.has_checksum ? f.stored_checksum : f.computed_checksum);
        std::string def = f.default_name.empty() ? k_memory_schema : f.default_name;
        QALXschema_info **stail = schemas;
        QALXdb_info **dtail = databases;
        for (const SchemaDef &s : f.schemas) {
            auto *r = static_cast<QALXschema_info *>(std::calloc(1, sizeof(QALXschema_info)));
            auto *d = static_cast<QALXdb_info *>(std::calloc(1, sizeof(QALXdb_info)));
            if (!r || !d) {
                std::free(r);
                std::free(d);
                fail(QALX_E_NO_MEMORY);
            }
            copy_text(r->name, sizeof r->name, s.name);
            copy_text(r->database, sizeof r->database, s.name);
            r->is_default = same_name(s.name, def) ? 1 : 0;
            *stail = r;
            stail = &r->next;
            copy_text(d->name, sizeof d->name, s.name);
            copy_text(d->file_name, sizeof d->file_name, database_path(s));
            copy_text(d->description, sizeof d->description, "SQLite database file");
            *dtail = d;
            dtail = &d->next;
        }
        QALXgrant_info **gtail = grants;
        for (const auto &g : f.grants) {
            auto *r = static_cast<QALXgrant_info *>(std::calloc(1, sizeof(QALXgrant_info)));
            if (!r)
                fail(QALX_E_NO_MEMORY);
            copy_text(r->schema, sizeof r->schema, g.first);
            copy_text(r->grantee, sizeof r->grantee, g.second);
            *gtail = r;
            gtail = &r->next;
        }
        set_sqlcode_only(0);
    });
}

// Writes the schema file again with a checksum that matches its entries
// (after it was edited by hand).
int QALXAPI QALXrestore_schema_file_checksum(void)
{
    return entry_guard([&] {
        SchemaFileLock lock(true);
        SchemaFile f = load_schema_file(false);
        save_schema_file(f);
        set_sqlcode_only(0);
    });
}

// Rewrites a schema file in the current layout (there is only one layout:
// this checks it and restores its checksum). Null: the current schema file.
int QALXAPI QALXint_upgrade_parms_file(const char *file_name)
{
    return entry_guard([&] {
        State &st = state();
        QALXschema_file_location saved;
        {
            std::lock_guard<std::mutex> g(st.mx);
            saved = st.schema_file;
            if (file_name && *file_name)
                copy_text(st.schema_file.file_name, sizeof st.schema_file.file_name, file_name);
        }
        struct Restore {
            QALXschema_file_location loc;
            ~Restore()
            {
                std::lock_guard<std::mutex> g(state().mx);
                state().schema_file = loc;
            }
        } restore{saved};
        SchemaFileLock lock(true);
        SchemaFile f = load_schema_file(false);
        save_schema_file(f);
        set_sqlcode_only(0);
    });
}

} // extern "C"
