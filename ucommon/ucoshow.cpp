// What the show commands share: the listings of the schema file and of the
// interface parameters (both through a given output routine), the version
// text, the password mask and the handling of record fields and secrets.
#include "uco.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Fetches data from the interface, turns its fixed-width fields into terminated strings and prints
// it through the output routine the caller passes in. Both show functions start with a zeroed
// parameter block on the stack, go on only if the SQL code is 0, and wipe the two passwords in
// that block. The schema file listing also receives three linked lists, which it owns and must
// free on success and failure alike. The texts come from the message catalogue and mostly serve as
// format strings, so the arguments must agree with the message in type and order.
const unsigned k_msg_any_version = 0x89cea2bbu;

// Schema file listing.
const unsigned k_msg_schfile_heading = 0x89ce8283u;
const unsigned k_msg_schfile_local = 0x89ce828bu;
const unsigned k_msg_schfile_remote = 0x89ce8293u;   // 'T'
const unsigned k_msg_schfile_exchange = 0x89ce829bu; // 'X'
const unsigned k_msg_schfile_server = 0x89ce82a3u;   // 'D'
const unsigned k_msg_schfile_checksum = 0x89ce82abu;
const unsigned k_msg_granted_to = 0x89ce82b3u;

// Parameters listing: the first of each run of messages, 8 apart.
const unsigned k_msg_limits = 0x89ce8333u;   // the first 9 ints
// Follows directly on the limits: their ninth message is 0x89ce8333 + 8 * 8 = 0x89ce8373, and 8
// more gives this number.
const unsigned k_msg_switches = 0x89ce837bu; // the next 5
const unsigned k_msg_parm_schfile_protocol = 0x89ce83a3u;
const unsigned k_msg_parm_schfile_netaddr = 0x89ce83abu;
const unsigned k_msg_parm_schfile_user = 0x89ce83b3u;
const unsigned k_msg_parm_schfile_password = 0x89ce83bbu;
const unsigned k_msg_parm_schfile_name = 0x89ce83c3u;
const unsigned k_msg_parm_language = 0x89ce83cbu;
const unsigned k_msg_parm_client_protocol = 0x89ce83d3u;
const unsigned k_msg_parm_client_netaddr = 0x89ce83dbu;
const unsigned k_msg_parm_client_user = 0x89ce83e3u;
const unsigned k_msg_parm_client_password = 0x89ce83ebu;
const unsigned k_msg_parm_client_version = 0x89cea37bu;

// Has a fixed length, so the listing does not reveal how long the password is.
const char k_mask[] = "********";

// Works for any record that has a next pointer and came from malloc. The link is read before the
// record is freed; an empty list is fine.
template <class Record> void free_list(Record *list)
{
    while (list != nullptr) {
        Record *next = list->next;
        std::free(list);
        list = next;
    }
}

// Grants are recorded under the schema's name as written in the grant
// line; the interface compares schema names without regard to case, so the
// listing does too (a grant written "Sales" restricts schema "sales").
void print_grants(QALXprint_fn out, const QALXschema_info *schema, const QALXgrant_info *grants)
{
    // The whole grant list is walked once per schema, so it has to outlive the schema loop of the
    // caller. A schema without a matching grant prints nothing here.
    for (const QALXgrant_info *g = grants; g != nullptr; g = g->next) {
        if (QALXcom_strncmp_ic(g->schema, schema->name, QALX_NAME_SIZE) != 0)
            continue;
        char grantee[QALX_NAME_SIZE + 1];
        QALuco_copy_field(grantee, sizeof grantee, g->grantee, sizeof g->grantee);
        out(QALuco_msg(k_msg_granted_to), grantee);
    }
}

} // namespace

// Stops at the first NUL, at the end of the field or when the target has one byte left, so a field
// that fills its whole width without a NUL is still read within bounds. With a target of 3 bytes,
// "abc" becomes "ab". The target is terminated unless its size is 0, when nothing is written.
void QALuco_copy_field(char *target, std::size_t target_size, const char *field, std::size_t field_size)
{
    if (target_size == 0)
        return;
    std::size_t n = 0;
    while (n < field_size && n + 1 < target_size && field[n] != '\0')
        n++;
    std::memcpy(target, field, n);
    target[n] = '\0';
}

void QALuco_wipe(void *memory, std::size_t size)
{
    // The volatile access keeps the compiler from dropping the stores, which it could do for a
    // buffer that is not read again.
    volatile unsigned char *p = static_cast<volatile unsigned char *>(memory);
    while (size-- > 0)
        *p++ = 0;
}

// Looks at the first byte only, so the field needs no terminator. An empty or null password gives
// an empty text, which shows that none is set. The result is constant storage and must not be
// freed.
const char *QALuco_password_mask(const char *password)
{
    return password != nullptr && password[0] != '\0' ? k_mask : "";
}

void QALuco_version_text(short major, short minor, char *text, std::size_t size)
{
    // Version 0.0 gets the catalogue text appended to its digits; 5.0 or 0.1 prints as plain
    // digits.
    if (major == 0 && minor == 0)
        std::snprintf(text, size, "%d.%d%s", major, minor, QALuco_msg(k_msg_any_version));
    else
        std::snprintf(text, size, "%d.%d", major, minor);
}

void QALuco_show_schfile(QALXprint_fn out)
{
    QALUCO_TRACE(QALuco_debug_uco, "QALuco_show_schfile()\n");
    QALXparameters parameters;
    std::memset(&parameters, 0, sizeof parameters);
    QALXget_parameters(&parameters);
    if (QALXget_sqlcode() != 0)
        return;
    // This listing shows no password, so both are cleared before anything else is fetched or
    // printed.
    QALuco_wipe(parameters.schema_file.password, sizeof parameters.schema_file.password);
    QALuco_wipe(parameters.client.password, sizeof parameters.client.password);

    int checksum = 0;
    // The lists start out null so that the failure path can free them whether or not the call has
    // filled them in.
    QALXdb_info *databases = nullptr;
    QALXschema_info *schemas = nullptr;
    QALXgrant_info *grants = nullptr;
    QALXget_schema_file(&checksum, &databases, &schemas, &grants);
    if (QALXget_sqlcode() != 0) {
        // Whatever the interface handed out before it failed is ours.
        free_list(schemas);
        free_list(grants);
        free_list(databases);
        return;
    }

    char netaddr[sizeof parameters.schema_file.netaddr + 1];
    QALuco_copy_field(netaddr, sizeof netaddr, parameters.schema_file.netaddr, sizeof parameters.schema_file.netaddr);
    // Passed as an argument and not as the format, so a percent sign in the heading would print as
    // it stands.
    out("%s", QALuco_msg(k_msg_schfile_heading));
    // The protocol letter selects the location line. 'M' has no address to show, and an unknown
    // letter prints no line at all.
    switch (parameters.schema_file.protocol) {
    case 'D':
        out(QALuco_msg(k_msg_schfile_server), netaddr);
        break;
    case 'M':
        out("%s", QALuco_msg(k_msg_schfile_local));
        break;
    case 'T':
        out(QALuco_msg(k_msg_schfile_remote), netaddr);
        break;
    case 'X':
        out(QALuco_msg(k_msg_schfile_exchange), netaddr);
        break;
    default:
        break;
    }
    // Shown as the file writes it: eight hexadecimal digits.
    out(QALuco_msg(k_msg_schfile_checksum), (unsigned)checksum);

    // Each schema is printed with its grants and freed in the same pass, so the link is saved
    // first. The grants can go only after this loop, since print_grants searches them for each
    // schema.
    while (schemas != nullptr) {
        QALXschema_info *next = schemas->next;
        out("\n");
        QALXcom_output_schema_info(out, schemas, 0);
        print_grants(out, schemas, grants);
        std::free(schemas);
        schemas = next;
    }
    free_list(grants);
    while (databases != nullptr) {
        QALXdb_info *next = databases->next;
        out("\n");
        QALXcom_output_db_info(out, databases, 0);
        std::free(databases);
        databases = next;
    }
    QALUCO_TRACE(QALuco_debug_uco, "QALuco_show_schfile returns\n");
}

void QALuco_print_parameters(QALXprint_fn out, const QALXparameters *p)
{
    // The order here must match the order of the catalogue messages: entry i below 9 prints with
    // k_msg_limits + 8 * i, and entry 9 + i with k_msg_switches + 8 * i. Index 10, for example, is
    // verify_mode and takes the second switch message.
    const int ints[14] = {p->max_schemas,        p->max_databases,    p->max_async,       p->max_cursors,
                          p->max_columns,        p->max_statements,   p->max_statement_text,
                          p->max_message_text,   p->busy_timeout_ms,  p->ansi_mode,       p->verify_mode,
                          p->autocommit_mode,    p->blankstrip_mode,  p->autorename_mode};
    char version[QALUCO_VERSION_TEXT_SIZE];
    QALuco_version_text(p->client.major, p->client.minor, version, sizeof version);

    for (int i = 0; i < 9; i++)
        out(QALuco_msg(k_msg_limits + 8u * (unsigned)i), ints[i]);
    out("\n");
    for (int i = 0; i < 5; i++)
        out(QALuco_msg(k_msg_switches + 8u * (unsigned)i), ints[9 + i]);
    out("\n");

    const QALXschema_file_location &f = p->schema_file;
    // One byte more than each field, so that a field filled to its full width is shown uncut and
    // still terminated.
    char netaddr[sizeof f.netaddr + 1], user[sizeof f.user + 1], file_name[sizeof f.file_name + 1];
    QALuco_copy_field(netaddr, sizeof netaddr, f.netaddr, sizeof f.netaddr);
    QALuco_copy_field(user, sizeof user, f.user, sizeof f.user);
    QALuco_copy_field(file_name, sizeof file_name, f.file_name, sizeof f.file_name);
    out(QALuco_msg(k_msg_parm_schfile_protocol), f.protocol);
    out(QALuco_msg(k_msg_parm_schfile_netaddr), netaddr);
    out(QALuco_msg(k_msg_parm_schfile_user), user);
    out(QALuco_msg(k_msg_parm_schfile_password), QALuco_password_mask(f.password));
    out(QALuco_msg(k_msg_parm_schfile_name), file_name);
    out("\n");
    out(QALuco_msg(k_msg_parm_language), p->language_code);
    out("\n");

    const QALXclient_location &c = p->client;
    char client_netaddr[sizeof c.netaddr + 1], client_user[sizeof c.user + 1];
    QALuco_copy_field(client_netaddr, sizeof client_netaddr, c.netaddr, sizeof c.netaddr);
    QALuco_copy_field(client_user, sizeof client_user, c.user, sizeof c.user);
    out(QALuco_msg(k_msg_parm_client_protocol), c.protocol);
    out(QALuco_msg(k_msg_parm_client_netaddr), client_netaddr);
    out(QALuco_msg(k_msg_parm_client_user), client_user);
    out(QALuco_msg(k_msg_parm_client_password), QALuco_password_mask(c.password));
    out(QALuco_msg(k_msg_parm_client_version), version);
}

void QALuco_show_parameters(QALXprint_fn out)
{
    QALUCO_TRACE(QALuco_debug_uco, "QALuco_show_parameters()\n");
    QALXparameters parameters;
    std::memset(&parameters, 0, sizeof parameters);
    QALXget_parameters(&parameters);
    if (QALXget_sqlcode() == 0)
        QALuco_print_parameters(out, &parameters);
    // Wiped only after printing, because the mask depends on the first password byte, and wiped
    // too when the call failed and nothing was printed.
    QALuco_wipe(parameters.schema_file.password, sizeof parameters.schema_file.password);
    QALuco_wipe(parameters.client.password, sizeof parameters.client.password);
    QALUCO_TRACE(QALuco_debug_uco, "QALuco_show_parameters returns\n");
}
