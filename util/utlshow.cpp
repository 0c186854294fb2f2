// The show commands that list the interface's setup and state: show schema
// file, checksum schema file, show flags, show parameters, the interface's
// own listings (statements, asynchronous work, memory, schema table,
// servers, structure managers) and show util stmts.
#include "uco.h"
#include "utl.h"

#include <cstdint>
#include <cstdio>

namespace {

const unsigned k_msg_switches[5] = {0x89ce82bbu, 0x89ce82c3u, 0x89cea36bu, 0x89ce82cbu, 0x89cea373u};
// The bit set: bits 1 to 128 of its first byte, then bits 1 and 2 of the
// second.
const unsigned k_msg_bits[10] = {0x89ce82d3u, 0x89ce82dbu, 0x89ce82e3u, 0x89ce82ebu, 0x89ce82f3u,
                                 0x89ce82fbu, 0x89ce8303u, 0x89ce830bu, 0x89ce8313u, 0x89cea5fbu};

// An interface listing through the given output routine, then the check.
void interface_listing(const char *handler, int(QALXAPI *entry)(QALXprint_fn), QALXprint_fn out)
{
    QALUCO_TRACE(QALuco_debug_utl, "%s()\n", handler);
    entry(out);
    QALuco_check();
    QALUCO_TRACE(QALuco_debug_utl, "%s returns\n", handler);
}

// An address as "0x" and its hexadecimal digits, on every target (a
// pointer does not fit the "%x" of an int on 64-bit ones).
void address_text(const void *address, char *text, std::size_t size)
{
    std::uintptr_t v = reinterpret_cast<std::uintptr_t>(address);
    char digits[2 * sizeof v + 1];
    int n = 0;
    do {
        digits[n++] = "0123456789abcdef"[v & 0xf];
        v >>= 4;
    } while (v != 0);
    std::size_t at = 0;
    if (size < 3)
        return;
    text[at++] = '0';
    text[at++] = 'x';
    while (n > 0 && at + 1 < size)
        text[at++] = digits[--n];
    text[at] = '\0';
}

void show_descriptor(const char *what, const sqlda *descriptor)
{
    char address[2 + 2 * sizeof(void *) + 1];
    address_text(descriptor->sqlvar, address, sizeof address);
    QALuco_out("\t%s:\n", what);
    QALuco_out("\t\tsqln:%d sqld:%d\n", descriptor->sqln, descriptor->sqld);
    QALuco_out("\t\tsqlvar:%s\n", address);
    if (descriptor->sqlvar == nullptr)
        return;
    for (int i = 0; i < descriptor->sqln; i++) {
        QALuco_out("\t\tsqlvar[%d]:\n", i);
        QALXcom_output_sqlvar(QALuco_out, &descriptor->sqlvar[i], 3);
    }
}

} // namespace

void QALutl_show_schfile(std::intptr_t)
{
    QALUCO_TRACE(QALuco_debug_utl, "QALutl_show_schfile()\n");
    QALuco_show_schfile(QALuco_out);
    QALuco_check();
    QALUCO_TRACE(QALuco_debug_utl, "QALutl_show_schfile returns\n");
}

void QALutl_schema_file_checksum(std::intptr_t)
{
    QALUCO_TRACE(QALuco_debug_utl, "QALutl_schema_file_checksum()\n");
    QALXrestore_schema_file_checksum();
    QALuco_check();
    QALUCO_TRACE(QALuco_debug_utl, "QALutl_schema_file_checksum returns\n");
}

void QALutl_show_flags(std::intptr_t)
{
    QALUCO_TRACE(QALuco_debug_utl, "QALutl_show_flags()\n");
    int switches[5] = {0, 0, 0, 0, 0};
    int bits = 0;
    QALXint_get_flags(&switches[0], &bits, &switches[1], &switches[2], &switches[3], &switches[4]);
    QALuco_check();
    for (int i = 0; i < 5; i++)
        QALuco_out(QALuco_msg(k_msg_switches[i]), switches[i] ? "ON" : "OFF");
    for (int i = 0; i < 10; i++) {
        if (bits & (1 << i))
            QALuco_out("%s", QALuco_msg(k_msg_bits[i]));
    }
    QALuco_out("\n");
    QALUCO_TRACE(QALuco_debug_utl, "QALutl_show_flags returns\n");
}

void QALutl_show_parameters(std::intptr_t)
{
    QALUCO_TRACE(QALuco_debug_utl, "QALutl_show_parameters()\n");
    QALuco_show_parameters(QALuco_out);
    QALuco_check();
    QALUCO_TRACE(QALuco_debug_utl, "QALutl_show_parameters returns\n");
}

void QALutl_show_app_memory(std::intptr_t)
{
    // The C runtime's printf: the memory listings always reach the
    // terminal, whatever -o names, and are not converted.
    interface_listing("QALutl_show_app_memory", QALXint_show_app_memory, std::printf);
}

void QALutl_show_cli_memory(std::intptr_t)
{
    interface_listing("QALutl_show_cli_memory", QALXint_show_cli_memory, std::printf);
}

void QALutl_show_app_stmts(std::intptr_t)
{
    interface_listing("QALutl_show_app_stmts", QALXint_show_app_stmts, QALuco_out);
}

void QALutl_show_cli_stmts(std::intptr_t)
{
    interface_listing("QALutl_show_cli_stmts", QALXint_show_cli_stmts, QALuco_out);
}

void QALutl_show_async_stmts(std::intptr_t)
{
    interface_listing("QALutl_show_async_stmts", QALXint_show_async_stmts, QALuco_out);
}

void QALutl_show_cli_hash_table(std::intptr_t)
{
    interface_listing("QALutl_show_cli_hash_table", QALXint_show_cli_hash_table, QALuco_out);
}

void QALutl_show_cli_servers(std::intptr_t)
{
    interface_listing("QALutl_show_cli_servers", QALXint_show_cli_servers, QALuco_out);
}

void QALutl_show_cli_struct_mgrs(std::intptr_t)
{
    interface_listing("QALutl_show_cli_struct_mgrs", QALXint_show_cli_struct_mgrs, QALuco_out);
}

void QALutl_show_util_stmts(std::intptr_t)
{
    QALUCO_TRACE(QALuco_debug_utl, "QALutl_show_util_stmts()\n");
    QALuco_out("\n\nINTERACTIVE UTILITY STATEMENTS:\n");
    for (int i = 0; i < QALutl_stmt_count && QALutl_stmts != nullptr; i++) {
        const QALutl_stmt &entry = QALutl_stmts[i];
        if (entry.id != i)
            continue;
        QALuco_out("Statement %d:\n", i);
        QALuco_out("\tstmt_id:%d\n", entry.id);
        show_descriptor("input", &entry.input);
        show_descriptor("output", &entry.output);
    }
    QALUCO_TRACE(QALuco_debug_utl, "QALutl_show_util_stmts returns\n");
}
