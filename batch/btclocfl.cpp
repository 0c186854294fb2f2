// Where the schema file lies: show schema file location and locate schema
// file.
#include "btcloc.h"
#include "uco.h"
#include "utl.h"

#include <cstring>

namespace {

// The texts of these five are the formats of the listing in QALbtc_print_schfile_location. The
// first takes the protocol letter, the others a string.
const unsigned k_msg_protocol = 0x89ce819bu;
const unsigned k_msg_netaddr = 0x89ce81a3u;
const unsigned k_msg_user = 0x89ce81abu;
const unsigned k_msg_password = 0x89ce81b3u;
const unsigned k_msg_file_name = 0x89ce81bbu;

// The heading, the M and T explanation and the address, user and password messages have the same
// codes as in btcloccl.cpp, so a change to one of those catalogue texts shows in both locate
// commands.
const unsigned k_msg_protocols_heading = 0x89ce8133u;
const unsigned k_msg_protocols_m_t = 0x89ce813bu;
const unsigned k_msg_protocol_x = 0x89ce8143u;
const unsigned k_msg_protocol_d = 0x89ce814bu;
const unsigned k_msg_netaddr_prompt = 0x89ce8163u;
const unsigned k_msg_netaddr_empty = 0x89ce816bu;
const unsigned k_msg_user_prompt = 0x89ce8173u;
const unsigned k_msg_user_empty = 0x89ce817bu;
const unsigned k_msg_password_prompt = 0x89ce8183u;
const unsigned k_msg_password_again = 0x89ce818bu;
const unsigned k_msg_passwords_differ = 0x89cea263u;
const unsigned k_msg_password_needed = 0x89ce81cbu;
const unsigned k_msg_file_prompt = 0x89ce81c3u;
const unsigned k_msg_file_empty = 0x89ce81d3u;

// As with the client location, the wipe comes before QALuco_check, so the password does not
// outlast a check that fails to return.
void show_schfile_location(QALXschema_file_location *location)
{
    std::memset(location, 0, sizeof *location);
    QALXget_schema_file_location(location);
    QALuco_wipe(location->password, sizeof location->password);
    QALuco_check();
    QALbtc_print_schfile_location(location);
}

// The network address, user and password of a remote protocol. Returns 0
// when an answer was refused (its message printed).
int read_remote(QALXschema_file_location *location)
{
    // The answers are taken in a fixed order: address, user, password, password again. The first
    // one refused ends the questions, and the rest are not read.
    if (!QALbtc_loc_answer(k_msg_netaddr_prompt, location->netaddr, sizeof location->netaddr, k_msg_netaddr_empty))
        return 0;
    if (!QALbtc_loc_answer(k_msg_user_prompt, location->user, sizeof location->user, k_msg_user_empty))
        return 0;
    // The password goes straight into the caller's record. A return of 0 from here on may leave it
    // there, and QALutl_locate_schfile does the wiping.
    QALbtc_loc_password(k_msg_password_prompt, location->password);
    // T signs on to a server, which needs the password; the others may
    // have none, confirmed by an empty answer.
    if (location->protocol == 'T' && location->password[0] == '\0') {
        QALuco_out("%s", QALuco_msg(k_msg_password_needed));
        return 0;
    }
    char again[QALUCO_PASSWORD_SIZE];
    QALbtc_loc_password(k_msg_password_again, again);
    // Two empty answers compare equal, which is how X and D get through without a password.
    int differ = std::strcmp(location->password, again) != 0;
    QALuco_wipe(again, sizeof again);
    if (differ) {
        QALuco_out("%s", QALuco_msg(k_msg_passwords_differ));
        return 0;
    }
    return 1;
}

} // namespace

void QALbtc_print_schfile_location(const QALXschema_file_location *location)
{
    // Each copy is one byte longer than its field, so a field with no room for a terminator can
    // still be printed as a string.
    char netaddr[sizeof location->netaddr + 1], user[sizeof location->user + 1];
    char file_name[sizeof location->file_name + 1];
    QALuco_copy_field(netaddr, sizeof netaddr, location->netaddr, sizeof location->netaddr);
    QALuco_copy_field(user, sizeof user, location->user, sizeof location->user);
    QALuco_copy_field(file_name, sizeof file_name, location->file_name, sizeof location->file_name);
    QALuco_out("\n");
    QALuco_out(QALuco_msg(k_msg_protocol), location->protocol);
    QALuco_out(QALuco_msg(k_msg_netaddr), netaddr);
    QALuco_out(QALuco_msg(k_msg_user), user);
    QALuco_out(QALuco_msg(k_msg_password), QALuco_password_mask(location->password));
    QALuco_out(QALuco_msg(k_msg_file_name), file_name);
    QALuco_out("\n");
}

void QALutl_show_schfile_loc(std::intptr_t)
{
    QALUCO_TRACE(QALuco_debug_utl, "QALutl_show_schfile_loc()\n");
    QALXschema_file_location location;
    show_schfile_location(&location);
    QALUCO_TRACE(QALuco_debug_utl, "QALutl_show_schfile_loc returns\n");
}

void QALutl_locate_schfile(std::intptr_t)
{
    QALUCO_TRACE(QALuco_debug_utl, "QALutl_locate_schfile()\n");
    QALXschema_file_location location;
    // The present location is listed first; the answers then replace the record's protocol,
    // address, user, password and file name.
    show_schfile_location(&location);

    static const unsigned explanations[] = {k_msg_protocols_heading, k_msg_protocols_m_t, k_msg_protocol_x,
                                            k_msg_protocol_d, 0};
    // The second argument is just the text put into the prompt; the third decides which letters
    // are accepted. A new protocol has to be added to both, and to the explanations, whose list
    // must still end with 0.
    char protocol = QALbtc_loc_protocol(explanations, "M,T,X or D", "MTXD");
    if (protocol == 0)
        return;
    location.protocol = protocol;
    // Without this, M would send the address, user and password of the earlier location, since it
    // skips read_remote.
    std::memset(location.netaddr, 0, sizeof location.netaddr);
    std::memset(location.user, 0, sizeof location.user);
    std::memset(location.password, 0, sizeof location.password);
    std::memset(location.file_name, 0, sizeof location.file_name);
    // For M the left side is false and read_remote is not called. T, X and D all go through it.
    if (protocol != 'M' && !read_remote(&location)) {
        QALuco_wipe(location.password, sizeof location.password);
        return;
    }
    // The file name is asked for with every protocol, M included, and may not be empty. By now the
    // record may hold a confirmed password, hence the wipe before leaving.
    if (!QALbtc_loc_answer(k_msg_file_prompt, location.file_name, sizeof location.file_name, k_msg_file_empty)) {
        QALuco_wipe(location.password, sizeof location.password);
        return;
    }

    // Nothing is changed before this call, so a refused answer leaves the old location in force.
    // The password is wiped as soon as the interface has had it, ahead of the check.
    QALXlocate_schema_file(&location);
    QALuco_wipe(location.password, sizeof location.password);
    QALuco_check();
    // Reading the location back replaces the typed answers in the record, so what is printed is
    // the interface's own view of the change.
    show_schfile_location(&location);
    QALUCO_TRACE(QALuco_debug_utl, "QALutl_locate_schfile returns\n");
}
