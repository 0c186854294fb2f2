// The server seam where libpq is not built in (the Windows builds): a
// remote client ('T') is refused at locate client, so nothing below is
// reached but a schema file naming a server schema.
#include "pg_engine.h"

namespace qaldb {

struct PgConnection {};
struct PgStatement {};

namespace {
[[noreturn]] void not_built(const std::string &what)
{
    fail(QALX_E_NOT_SUPPORTED, what + ": this build of the interface has no PostgreSQL client library (libpq); "
                                      "use the native build to reach a server");
}
} // namespace

bool pg_engine_built() { return false; }
void pg_set_client(const QALXclient_location &) { not_built("client protocol 'T'"); }
void pg_forget_client() {}
bool pg_client_located() { return false; }
void pg_check_server() { not_built("client protocol 'T'"); }
std::string pg_locator_for(const std::string &schema) { not_built("schema " + schema + " on a server"); }
bool pg_is_locator(const std::string &file) { return file.compare(0, 8, "pgsql://") == 0; }
void pg_create_schema(const std::string &locator) { not_built("server schema " + locator); }
std::shared_ptr<PgConnection> pg_open(const std::string &locator) { not_built("server schema " + locator); }
bool pg_in_transaction(const PgConnection &) { return false; }
bool pg_in_open_transaction(PgConnection &) { return false; }
std::string pg_describe_connection(const PgConnection &) { return std::string(); }
void pg_prepare(Statement &) { not_built("a server schema"); }
Outcome pg_execute(Statement &, const sqlda *) { not_built("a server schema"); }
Outcome pg_fetch(Statement &, sqlda *) { not_built("a server schema"); }
void pg_close(Statement &) {}
void pg_clear(Statement &s) { s.pg.reset(); }
Outcome pg_execute_immediate(Connection &, const std::string &) { not_built("a server schema"); }
Outcome pg_select(Statement &, QALXprint_fn) { not_built("a server schema"); }

} // namespace qaldb
