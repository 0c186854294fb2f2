// Where the client runs: show client location, locate client, start client
// and stop client; and the answers that both locate commands read.
#include "btcloc.h"
#include "uco.h"
#include "utl.h"
#include "utlstmt.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// These five codes fetch the lines of the listing in QALbtc_print_client_location. Each text is
// itself the format given to QALuco_out, so its conversion must fit the argument passed there: the
// protocol letter for the first, a string for the other four.
const unsigned k_msg_protocol = 0x89ce8113u;
const unsigned k_msg_netaddr = 0x89ce811bu;
const unsigned k_msg_user = 0x89ce8123u;
const unsigned k_msg_password = 0x89ce812bu;
const unsigned k_msg_version = 0x89cea2b3u;

// k_msg_protocol_prompt is used as a format that takes the text of the allowed letters. The
// explanations, the other prompts given to QALbtc_loc_say and the refusals go through "%s" as
// finished text.
const unsigned k_msg_protocols_heading = 0x89ce8133u;
const unsigned k_msg_protocols_m_t = 0x89ce813bu;
const unsigned k_msg_protocol_prompt = 0x89cea223u;
const unsigned k_msg_invalid_protocol = 0x89ce80abu;
const unsigned k_msg_netaddr_prompt = 0x89ce8163u;
const unsigned k_msg_netaddr_empty = 0x89ce816bu;
const unsigned k_msg_user_prompt = 0x89ce8173u;
const unsigned k_msg_user_empty = 0x89ce817bu;
const unsigned k_msg_password_prompt = 0x89ce8183u;
const unsigned k_msg_password_again = 0x89ce818bu;
const unsigned k_msg_passwords_differ = 0x89cea263u;
const unsigned k_msg_version_prompt = 0x89cea293u;
const unsigned k_msg_invalid_version = 0x89cea2a3u;

// The password is wiped before QALuco_check, so it is gone from the record whether or not the
// check lets control go on to the listing. QALutl_locate_client calls this twice, before its
// questions and after the change.
void show_client_location(QALXclient_location *location)
{
    std::memset(location, 0, sizeof *location);
    QALXget_client_location(location);
    QALuco_wipe(location->password, sizeof location->password);
    QALuco_check();
    QALbtc_print_client_location(location);
}

// One short of "%hd": optional white space and sign, then digits; the value
// must fit a short. Returns the text after the number, or null.
const char *scan_short(const char *text, short *value)
{
    const char *p = text;
    while (*p == ' ' || *p == '\t')
        p++;
    // The digit is looked for by hand because strtol would also skip other white space, and gives
    // 0 when there is no number at all. "-5" passes, while "-" and "x" are refused here.
    const char *digits = p + (*p == '+' || *p == '-' ? 1 : 0);
    if (*digits < '0' || *digits > '9')
        return nullptr;
    errno = 0;
    char *end = nullptr;
    long v = std::strtol(p, &end, 10);
    // strtol needs errno cleared beforehand, as it does not reset it on success. 32767 is accepted
    // and 32768 refused, so the cast below cannot change the value.
    if (errno == ERANGE || v < -32768 || v > 32767)
        return nullptr;
    *value = (short)v;
    return end;
}

// The version answer as "%hd.%hd" reads it (anything after the minor is
// ignored), except that a number that does not fit a short is refused
// rather than cut.
int scan_version(const char *answer, short *major, short *minor)
{
    // "10.5" gives major 10 and stops at the dot, then minor 5. "10" is refused for want of a dot
    // and "40000.1" because the major does not fit. When the minor fails, major has already been
    // stored, so the caller must not use the pair after a 0.
    const char *p = scan_short(answer, major);
    if (p == nullptr || *p != '.')
        return 0;
    return scan_short(p + 1, minor) != nullptr;
}

} // namespace

int QALbtc_loc_prompting()
{
    // A read file can be running inside an interactive session. Its lines are then the answers, so
    // prompts stay off until it has ended.
    return QALbtc_interactive && !QALbtc_in_read_file();
}

void QALbtc_loc_say(unsigned message)
{
    if (QALbtc_loc_prompting())
        QALuco_out("%s", QALuco_msg(message));
}

char QALbtc_loc_protocol(const unsigned *explanations, const char *letters_text, const char *allowed)
{
    for (const unsigned *m = explanations; *m != 0; m++)
        QALbtc_loc_say(*m);
    if (QALbtc_loc_prompting())
        QALuco_out(QALuco_msg(k_msg_protocol_prompt), letters_text);
    // There is room for more than one letter so that a longer answer is noticed: "MT" leaves a
    // second character and is refused, instead of being cut to "M".
    char answer[8];
    QALutl_read_answer(answer, sizeof answer);
    char letter = answer[0];
    if (letter >= 'a' && letter <= 'z')
        letter = (char)(letter - 'a' + 'A');
    // The test for an empty answer must come before strchr, which would find the terminating null
    // of the allowed letters and so accept it. It also keeps answer[1] from being looked at when
    // nothing was stored there.
    if (letter == '\0' || answer[1] != '\0' || std::strchr(allowed, letter) == nullptr) {
        QALuco_out("%s", QALuco_msg(k_msg_invalid_protocol));
        return 0;
    }
    return letter;
}

// The prompt depends on QALbtc_loc_prompting, but the refusal is printed in every case, so a
// script's output also shows why its command ended. With empty_message 0 an empty answer is
// accepted.
int QALbtc_loc_answer(unsigned prompt, char *answer, int size, unsigned empty_message)
{
    QALbtc_loc_say(prompt);
    QALutl_read_answer(answer, size);
    if (answer[0] == '\0' && empty_message != 0) {
        QALuco_out("%s", QALuco_msg(empty_message));
        return 0;
    }
    return 1;
}

void QALbtc_loc_password(unsigned prompt, char *password)
{
    // Both branches pass QALUCO_PASSWORD_SIZE without knowing the real size of the buffer, so the
    // password field of a location record must be at least that large.
    if (QALbtc_loc_prompting())
        QALuco_read_password(QALuco_msg(prompt), password, QALUCO_PASSWORD_SIZE);
    else
        QALutl_read_answer(password, QALUCO_PASSWORD_SIZE);
}

void QALbtc_print_client_location(const QALXclient_location *location)
{
    // The extra byte leaves room for a terminator when a field of the record is filled to its last
    // character.
    char netaddr[sizeof location->netaddr + 1], user[sizeof location->user + 1];
    QALuco_copy_field(netaddr, sizeof netaddr, location->netaddr, sizeof location->netaddr);
    QALuco_copy_field(user, sizeof user, location->user, sizeof location->user);
    char version[QALUCO_VERSION_TEXT_SIZE];
    QALuco_version_text(location->major, location->minor, version, sizeof version);
    QALuco_out("\n");
    QALuco_out(QALuco_msg(k_msg_protocol), location->protocol);
    QALuco_out(QALuco_msg(k_msg_netaddr), netaddr);
    QALuco_out(QALuco_msg(k_msg_user), user);
    QALuco_out(QALuco_msg(k_msg_password), QALuco_password_mask(location->password));
    QALuco_out(QALuco_msg(k_msg_version), version);
    QALuco_out("\n");
}

void QALutl_show_client_loc(std::intptr_t)
{
    QALUCO_TRACE(QALuco_debug_utl, "QALutl_show_client_loc()\n");
    QALXclient_location location;
    show_client_location(&location);
    QALUCO_TRACE(QALuco_debug_utl, "QALutl_show_client_loc returns\n");
}

void QALutl_locate_client(std::intptr_t)
{
    QALUCO_TRACE(QALuco_debug_utl, "QALutl_locate_client()\n");
    QALXclient_location location;
    // The current location is shown before the first question. The same record is then reused,
    // with its protocol, address, user, password and version replaced by the answers.
    show_client_location(&location);

    static const unsigned explanations[] = {k_msg_protocols_heading, k_msg_protocols_m_t, 0};
    char protocol = QALbtc_loc_protocol(explanations, "M or T", "MT");
    if (protocol == 0)
        return;
    location.protocol = protocol;
    // The old address, user and password must not go along with the new protocol. For M nothing
    // below fills them, so they reach the interface empty.
    std::memset(location.netaddr, 0, sizeof location.netaddr);
    std::memset(location.user, 0, sizeof location.user);
    std::memset(location.password, 0, sizeof location.password);

    char again[QALUCO_PASSWORD_SIZE];
    if (protocol == 'T') {
        if (!QALbtc_loc_answer(k_msg_netaddr_prompt, location.netaddr, sizeof location.netaddr, k_msg_netaddr_empty))
            return;
        if (!QALbtc_loc_answer(k_msg_user_prompt, location.user, sizeof location.user, k_msg_user_empty))
            return;
        QALbtc_loc_password(k_msg_password_prompt, location.password);
        QALbtc_loc_password(k_msg_password_again, again);
        // The result is kept in a variable so that the second copy can be wiped at once, before
        // either way out.
        int differ = std::strcmp(location.password, again) != 0;
        QALuco_wipe(again, sizeof again);
        if (differ) {
            QALuco_wipe(location.password, sizeof location.password);
            QALuco_out("%s", QALuco_msg(k_msg_passwords_differ));
            return;
        }
    }

    // The one prompt that standard input always shows: a script fed
    // through a pipe still sees where the version goes.
    if (!QALbtc_in_read_file())
        QALuco_out("%s", QALuco_msg(k_msg_version_prompt));
    // At most seven characters are kept, enough for "100.200".
    char answer[8];
    QALutl_read_answer(answer, sizeof answer);
    // An empty answer is valid and stands for version 0.0; it does not keep the version listed
    // above.
    if (answer[0] == '\0') {
        location.major = 0;
        location.minor = 0;
    } else if (!scan_version(answer, &location.major, &location.minor)) {
        // From the password question on, each way out has to wipe the record. For M the field is
        // already zero and the wipe changes nothing.
        QALuco_wipe(location.password, sizeof location.password);
        QALuco_out("%s", QALuco_msg(k_msg_invalid_version));
        return;
    }

    // This is the one call that changes the location, so each return above leaves it as it was.
    // The wipe stands between the call and QALuco_check because the check may not come back here.
    QALXlocate_client(&location);
    QALuco_wipe(location.password, sizeof location.password);
    QALuco_check();
    // The record is filled again from the interface, so the listing shows what it now holds and
    // not merely what was typed.
    show_client_location(&location);
    QALUCO_TRACE(QALuco_debug_utl, "QALutl_locate_client returns\n");
}

void QALutl_start_client(std::intptr_t)
{
    QALUCO_TRACE(QALuco_debug_utl, "QALutl_start_client()\n");
    QALXstart_client();
    QALuco_check();
    QALUCO_TRACE(QALuco_debug_utl, "QALutl_start_client returns\n");
}

void QALutl_stop_client(std::intptr_t)
{
    QALUCO_TRACE(QALuco_debug_utl, "QALutl_stop_client()\n");
    // The check comes before the table is cleared: if it does not return after a failed stop, the
    // table keeps its statements.
    QALXstop_client();
    QALuco_check();
    // The interface has forgotten every statement; so does the table.
    QALutl_clear_all_util_stmts();
    QALUCO_TRACE(QALuco_debug_utl, "QALutl_stop_client returns\n");
}
