// Names of schemas: show schema names, show superschema names, show schema
// transactions, show default schema and show superschema definition.
#include "uco.h"
#include "utl.h"
#include "utlstmt.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

const unsigned k_msg_schema_name = 0x89ce831bu;
const unsigned k_msg_superschema_name = 0x89ce83f3u;
const unsigned k_msg_default_schema = 0x89ce8323u;
const unsigned k_msg_no_default_schema = 0x89ce832bu;
const unsigned k_msg_ss_prompt_default = 0x89ce83fbu;
const unsigned k_msg_ss_prompt = 0x89ce8403u;
const unsigned k_msg_first_member = 0x89ce840bu;
const unsigned k_msg_further_member = 0x89ce8413u;
const unsigned k_msg_no_members = 0x89ce841bu;

// Sizes the member buffer in QALutl_show_ss_def and also caps the count there, so the two cannot
// drift apart.
const int k_max_members = 10;

// The shape shared by the three list entries that show_names is given: a null names asks for the
// count alone, and a second call with a buffer fetches the names.
typedef int (QALXAPI *NameListEntry)(char *names, int *count);

// One name list: the count first, then the names into a buffer of that
// many, which an error on the way frees before it is raised on.
void show_names(NameListEntry entry, unsigned message)
{
    int count = 0;
    entry(nullptr, &count);
    QALuco_check();
    if (count <= 0)
        return;
    // Dividing the limit keeps the test itself from overflowing, as multiplying count first could.
    if (count > INT_MAX / QALX_NAME_SIZE)
        QALuco_raise(QALE_NO_MEMORY);
    // The pointer itself is volatile, so the recovery branch below reads it from memory when an
    // error brings control back there.
    char *volatile names = static_cast<char *>(std::malloc((std::size_t)count * QALX_NAME_SIZE));
    if (names == nullptr)
        QALuco_raise(QALE_NO_MEMORY);
    unsigned code = 0;
    QALUCO_ARM(code);
    // Entered when something raises after the arming. Disarming comes first, so the second raise
    // goes on to the caller instead of returning here.
    if (code != 0) {
        QALUCO_DISARM();
        std::free(names);
        QALuco_raise(code);
    }
    // The list may change between the two calls, so the second count is kept apart and the loop
    // stops at the smaller: with room for 3, a report of 5 lists 3 and a report of 2 lists 2.
    int written = count;
    entry(names, &written);
    QALuco_check();
    for (int i = 0; i < written && i < count; i++) {
        char name[QALX_NAME_SIZE + 1];
        QALuco_copy_field(name, sizeof name, names + (std::size_t)i * QALX_NAME_SIZE, QALX_NAME_SIZE);
        QALuco_out(QALuco_msg(message), name);
    }
    // Disarmed before the free, so no later error can reach the recovery branch and free the
    // buffer again.
    QALUCO_DISARM();
    std::free(names);
}

// The default schema name into a buffer of QALX_NAME_SIZE + 1.
void default_schema(char *name)
{
    char buffer[QALX_NAME_SIZE];
    // Zeroed so that an entry that stores no name leaves an empty one, which both callers take as
    // no default schema.
    std::memset(buffer, 0, sizeof buffer);
    QALXget_default_schema_name(buffer);
    QALuco_check();
    QALuco_copy_field(name, QALX_NAME_SIZE + 1, buffer, sizeof buffer);
}

} // namespace

void QALutl_show_schema_names(std::intptr_t)
{
    QALUCO_TRACE(QALuco_debug_utl, "QALutl_show_schema_names()\n");
    show_names(QALXget_schema_names, k_msg_schema_name);
    QALUCO_TRACE(QALuco_debug_utl, "QALutl_show_schema_names returns\n");
}

void QALutl_show_ss_names(std::intptr_t)
{
    QALUCO_TRACE(QALuco_debug_utl, "QALutl_show_ss_names()\n");
    show_names(QALXget_superschema_names, k_msg_superschema_name);
    QALUCO_TRACE(QALuco_debug_utl, "QALutl_show_ss_names returns\n");
}

void QALutl_show_schema_transactions(std::intptr_t)
{
    QALUCO_TRACE(QALuco_debug_utl, "QALutl_show_schema_transactions()\n");
    // Shares the message of the schema names, so both listings look alike.
    show_names(QALXget_schema_transactions, k_msg_schema_name);
    QALUCO_TRACE(QALuco_debug_utl, "QALutl_show_schema_transactions returns\n");
}

void QALutl_show_default_schema_name(std::intptr_t)
{
    QALUCO_TRACE(QALuco_debug_utl, "QALutl_show_default_schema_name()\n");
    char name[QALX_NAME_SIZE + 1];
    default_schema(name);
    if (name[0] != '\0')
        QALuco_out(QALuco_msg(k_msg_default_schema), name);
    else
        QALuco_out("%s", QALuco_msg(k_msg_no_default_schema));
    QALUCO_TRACE(QALuco_debug_utl, "QALutl_show_default_schema_name returns\n");
}

// Asks for a superschema name, offering the default schema as the answer to an empty line, then
// lists the members.
void QALutl_show_ss_def(std::intptr_t)
{
    QALUCO_TRACE(QALuco_debug_utl, "QALutl_show_ss_def()\n");
    char fallback[QALX_NAME_SIZE + 1];
    default_schema(fallback);
    if (fallback[0] != '\0')
        QALuco_out(QALuco_msg(k_msg_ss_prompt_default), fallback);
    else
        QALuco_out("%s", QALuco_msg(k_msg_ss_prompt));
    char name[QALX_NAME_SIZE + 1];
    QALutl_read_answer(name, 29);
    // QALutl_read_answer also gives an empty string when no line could be read, so the end of
    // input takes the default too.
    if (name[0] == '\0') {
        if (fallback[0] == '\0')
            return;
        std::memcpy(name, fallback, sizeof name);
    }

    char members[k_max_members * QALX_NAME_SIZE];
    std::memset(members, 0, sizeof members);
    // Passed in as the room in members and read back as the number reported.
    int count = k_max_members;
    QALXget_superschema_definition(name, members, &count);
    QALuco_check();
    // Keeps the loop inside the buffer: a reported 12 becomes 10.
    if (count > k_max_members)
        count = k_max_members;
    // An empty superschema shows that it is empty, not a blank member.
    if (count <= 0) {
        QALuco_out("%s", QALuco_msg(k_msg_no_members));
        return;
    }
    for (int i = 0; i < count; i++) {
        char member[QALX_NAME_SIZE + 1];
        QALuco_copy_field(member, sizeof member, members + i * QALX_NAME_SIZE, QALX_NAME_SIZE);
        QALuco_out(QALuco_msg(i == 0 ? k_msg_first_member : k_msg_further_member), member);
    }
    QALUCO_TRACE(QALuco_debug_utl, "QALutl_show_ss_def returns\n");
}
