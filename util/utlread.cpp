// The read command and the end of a read file.
#include "uco.h"
#include "utl.h"

#include <cstdlib>
#include <cstring>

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
    FILE *stream = std::fopen(name, "r");
    if (stream == nullptr)
        QALuco_raise(QALE_OPEN_READ);
    QALbtc_input *node = static_cast<QALbtc_input *>(std::calloc(1, sizeof(QALbtc_input)));
    if (node == nullptr) {
        std::fclose(stream);
        QALuco_raise(QALE_NO_MEMORY);
    }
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
    std::free(node);
    QALbtc_stmt[0] = '\0';
    QALbtc_cursor = 0;
    unsigned message = kind == 1 ? 0x89ce826bu : kind == 2 ? 0x89ce8273u : 0x89ce827bu;
    QALuco_out("%s", QALuco_msg(message));
    QALUCO_TRACE(QALuco_debug_utl, "QALutl_stop_read returns\n");
}
