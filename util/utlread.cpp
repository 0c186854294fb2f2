// The read command and the end of a read file.
#include "uco.h"
#include "utl.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const unsigned k_msg_rolled_back = 0x89ce8b1bu;
const unsigned k_msg_not_rolled_back = 0x89ce8b23u;

// The schemas whose connection is in a transaction now: a malloc'ed array
// of names (null when there are none). Does not raise: false when the
// interface could not tell.
bool schemas_in_transaction(char **names, int *count)
{
    *names = nullptr;
    *count = 0;
    int n = 0;
    if (QALXget_schema_transactions(nullptr, &n) < 0)
        return false;
    if (n <= 0)
        return true;
    char *list = static_cast<char *>(std::calloc((std::size_t)n, QALX_NAME_SIZE));
    if (list == nullptr)
        return false;
    if (QALXget_schema_transactions(list, &n) < 0) {
        std::free(list);
        return false;
    }
    *names = list;
    *count = n;
    return true;
}

bool listed(const char *names, int count, const char *name)
{
    for (int i = 0; i < count; i++)
        if (QALXcom_strcmp_ic(names + (std::size_t)i * QALX_NAME_SIZE, name) == 0)
            return true;
    return false;
}

// Makes a schema the default one for the interface's next statement.
bool make_default(const char *schema)
{
    char statement[QALX_NAME_SIZE + 32];
    std::snprintf(statement, sizeof statement, "default schema %s", schema);
    return QALXint_schema_mgr(statement) >= 0;
}

// Rolls back the transaction of one schema. Statements run on the default
// schema, so another schema is made the default for the rollback and the
// default the file left is restored afterwards.
bool roll_back(const char *schema, const char *default_schema)
{
    bool other = QALXcom_strcmp_ic(schema, default_schema) != 0;
    if (other && !make_default(schema))
        return false;
    short id = -1;
    bool done = QALXint_execute_immediate(&id, nullptr, "rollback", nullptr, QALX_MODE_SYNC, 0, 0) >= 0;
    const char *why = nullptr;
    if (!done)
        QALXint_report_error(nullptr, &why);
    if (other && !make_default(default_schema) && done) {
        done = false;
        QALXint_report_error(nullptr, &why);
    }
    if (!done)
        QALuco_out(QALuco_msg(k_msg_not_rolled_back), schema, why ? why : "");
    return done;
}

// A file abandoned after an error does not leave a transaction that it
// began open: the caller's next commit would commit the failed file's
// partial work. Every schema in a transaction now that was not in one when
// the file was pushed is rolled back, and each is named. Never raises: this
// runs in the recovery of the command loop.
void roll_back_file_transactions(const QALbtc_input *node)
{
    char *now = nullptr;
    int count = 0;
    if (!schemas_in_transaction(&now, &count) || count == 0) {
        std::free(now);
        return;
    }
    char default_schema[QALX_NAME_SIZE] = "";
    if (QALXget_default_schema_name(default_schema) < 0)
        default_schema[0] = '\0';
    for (int i = 0; i < count; i++) {
        const char *schema = now + (std::size_t)i * QALX_NAME_SIZE;
        if (listed(node->transactions, node->transaction_count, schema))
            continue;
        if (roll_back(schema, default_schema))
            QALuco_out(QALuco_msg(k_msg_rolled_back), schema);
    }
    std::free(now);
    QALXint_set_sqlcode(0);
}

} // namespace

void QALutl_read(std::intptr_t argument)
{
    const char *rest = reinterpret_cast<const char *>(argument);
    QALUCO_TRACE(QALuco_debug_utl, "QALutl_read(%s)\n", rest);
    while (*rest == ' ' || *rest == '\t')
        rest++;
    const char *name = rest;
    if (name[0] == '$') {
        // A $NAME stands for the value of the environment variable NAME; an
        // unset variable gives no name.
        name = std::getenv(name + 1);
        if (name == nullptr)
            name = "";
    }
    if (name[0] == '\0')
        QALuco_raise(QALE_READ_NO_NAME);
    char *transactions = nullptr;
    int transaction_count = 0;
    if (!schemas_in_transaction(&transactions, &transaction_count)) {
        QALuco_check(); // the interface's error
        QALuco_raise(QALE_NO_MEMORY);
    }
    FILE *stream = std::fopen(name, "r");
    if (stream == nullptr) {
        std::free(transactions);
        QALuco_raise(QALE_OPEN_READ);
    }
    QALbtc_input *node = static_cast<QALbtc_input *>(std::calloc(1, sizeof(QALbtc_input)));
    if (node == nullptr) {
        std::fclose(stream);
        std::free(transactions);
        QALuco_raise(QALE_NO_MEMORY);
    }
    node->transactions = transactions;
    node->transaction_count = transaction_count;
    node->stream = stream;
    node->below = QALbtc_inputs;
    QALbtc_inputs = node;
    QALUCO_TRACE(QALuco_debug_utl, "QALutl_read returns\n");
}

void QALutl_stop_read(int kind)
{
    QALUCO_TRACE(QALuco_debug_utl, "QALutl_stop_read(%d)\n", kind);
    if (!QALbtc_in_read_file())
        QALuco_raise(QALE_INTERNAL);
    QALbtc_input *node = QALbtc_inputs;
    if (kind == 3 && node->from_option)
        QALbtc_script_abandoned = 1;
    std::fclose(node->stream);
    QALbtc_inputs = node->below;
    QALbtc_stmt[0] = '\0';
    QALbtc_cursor = 0;
    unsigned message = kind == 1 ? 0x89ce826bu : kind == 2 ? 0x89ce8273u : 0x89ce827bu;
    QALuco_out("%s", QALuco_msg(message));
    if (kind == 3)
        roll_back_file_transactions(node);
    std::free(node->transactions);
    std::free(node);
    QALUCO_TRACE(QALuco_debug_utl, "QALutl_stop_read returns\n");
}
