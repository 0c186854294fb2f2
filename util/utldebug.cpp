// The debug command and the flag language shared with the control file.
#include "uco.h"
#include "utl.h"

#include <cstring>

// Applies a flag text to a table of debug switches and, when QALuco_apply_flags returns true,
// passes the same text on to the interface. The debug command sends a copy of its argument through
// this path, then lists the interface's flags followed by its own.
void QALutl_process_debug_string(char *text, const UcoFlag *table, int count)
{
    QALUCO_TRACE(QALuco_debug_utl, "QALutl_process_debug_string(%s)\n", text);
    if (QALuco_apply_flags(text, table, count, &QALuco_debug_uco))
        QALXint_process_debug_no_output(text);
    QALUCO_TRACE(QALuco_debug_utl, "QALutl_process_debug_string returns\n");
}

void QALutl_process_debug(std::intptr_t argument)
{
    const char *rest = reinterpret_cast<const char *>(argument);
    QALUCO_TRACE(QALuco_debug_utl, "QALutl_process_debug(%s)\n", rest);
    static const UcoFlag table[] = {
        {"edt", 3, &QALuco_debug_edt},
        {"help", 4, &QALuco_debug_help},
        {"utl", 3, &QALuco_debug_utl},
    };
    const int count = (int)(sizeof table / sizeof table[0]);

    // The command buffer stays as typed (it is the context of error boxes).
    static char text[QALBTC_STMT_SIZE];
    // An argument longer than the buffer is cut here, and the copy is terminated either way.
    std::snprintf(text, sizeof text, "%s", rest);
    QALutl_process_debug_string(text, table, count);

    QALuco_out("\n");
    QALXcom_output_debug_flags(QALuco_out);
    QALuco_out("\n");
    for (int i = 0; i < count; i++) {
        QALuco_out("          %-6s:%-3s", table[i].name, *table[i].flag ? "ON" : "OFF");
        // Breaks the line after every third flag: i = 2 ends it here, so uco starts a new one.
        if (i % 3 == 2)
            QALuco_out("\n");
    }
    QALuco_out("          %-6s:%-3s\n\n", "uco", QALuco_debug_uco ? "ON" : "OFF");
    QALUCO_TRACE(QALuco_debug_utl, "QALutl_process_debug returns\n");
}
