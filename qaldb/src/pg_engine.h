// The seam between the interface and a PostgreSQL server (client protocol
// 'T'): the statement and schema code calls these where a schema lives on a
// server instead of in an SQLite database. Built where libpq is found
// (QAL_HAVE_PGSQL); elsewhere pg_engine_built() is false and 'T' is refused.
#ifndef QAL_PG_ENGINE_H
#define QAL_PG_ENGINE_H

#include "qal_internal.h"

#include <string>

namespace qaldb {

bool pg_engine_built();

// The client location 'T' given at run time: address host[:port][/database],
// user and password. The password is kept in this process only, never in a
// record that is listed, and wiped when the location changes.
void pg_set_client(const QALXclient_location &location);
void pg_forget_client();
bool pg_client_located();
// Start client on 'T': a first connection to the server, so that a wrong
// address, user or password fails here with the server's reason.
void pg_check_server();

// Where a new schema lives on the located server: "pgsql://user@host:port/
// database/schema" (no password), the text the schema file keeps.
std::string pg_locator_for(const std::string &schema);
bool pg_is_locator(const std::string &file);
// Makes the schema on the server (CREATE SCHEMA IF NOT EXISTS).
void pg_create_schema(const std::string &locator);
// A connection to the schema of a locator, its search path set to it.
std::shared_ptr<PgConnection> pg_open(const std::string &locator);
bool pg_in_transaction(const PgConnection &c);
// In a transaction that has not failed, read under the connection's lock.
bool pg_in_open_transaction(PgConnection &c);
std::string pg_describe_connection(const PgConnection &c);

// Statements on a server schema (s.conn->pg is set).
void pg_prepare(Statement &s);
Outcome pg_execute(Statement &s, const sqlda *input);
Outcome pg_fetch(Statement &s, sqlda *output);
void pg_close(Statement &s);
void pg_clear(Statement &s);
Outcome pg_execute_immediate(Connection &c, const std::string &text);
Outcome pg_select(Statement &s, QALXprint_fn out);

} // namespace qaldb

#endif
