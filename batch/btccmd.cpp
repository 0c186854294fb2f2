// The command table and the dispatch of one command; help and decode.
#include "btc.h"
#include "uco.h"
#include "utl.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

enum ArgKind {
    ARG_VALUE, // the row's own small integer
    ARG_REST,  // the rest of the line, just after the command word
    ARG_LINE,  // the whole command line
};

struct CommandRow {
    const char *command;    // lower case, words separated by single blanks
    QALutl_handler handler; // null: a matching text is SQL
    ArgKind kind;
    std::intptr_t argument;
    int help_class;         // 1 statement level (help flag), 2 always, 99 terminator
    const char *help_text;  // inline help, or null for the catalogue message
    unsigned help_message;
};

void exit_command(std::intptr_t)
{
    QALbtc_exit_sequence(0);
}

// The order matters: the first row that fits wins, so longer commands that
// begin with a shorter one come first ("show schema file location").
// The words are lower case, so their first letters need no folding.
constexpr CommandRow command_table[] = {
    {"prep", QALutl_prep, ARG_VALUE, 0, 1, "Prepare a statement", 0},
    {"as", QALutl_parm, ARG_LINE, 0, 1, "Assign a value to a parameter", 0},
    {"input", QALutl_show_input_parms, ARG_VALUE, 0, 1, "Show input parameter values", 0},
    {"output", QALutl_show_output_parms, ARG_VALUE, 0, 1, "Show output parameter values", 0},
    {"execimm", QALutl_execimm, ARG_VALUE, 0, 1, "Execute immediately a statement", 0},
    {"execute", QALutl_exec, ARG_VALUE, 7, 1, "Execute a statement", 0},
    {"fe", QALutl_fetch, ARG_VALUE, 1, 1, "Fetch a result row", 0},
    {"nx", QALutl_fetch, ARG_VALUE, 2, 1, "Fetch the next result row", 0},
    {"retrieve", QALutl_fetch, ARG_VALUE, 0, 1, "Fetch all result rows", 0},
    {"close cursor", QALutl_close, ARG_VALUE, 7, 1, "Close a cursor", 0},
    {"clear all stmts", QALutl_clear, ARG_VALUE, 0, 1, "Clear all statements", 0},
    {"clear stmt", QALutl_clear, ARG_VALUE, 7, 1, "Clear a statement", 0},
    {"async execimm", QALutl_execimm, ARG_VALUE, 1, 1, "Execute immediately a statement", 0},
    {"async execute", QALutl_exec, ARG_VALUE, 1, 1, "Execute a statement asynchronously", 0},
    {"async fe", QALutl_fetch, ARG_VALUE, -1, 1, "Fetch a result row asychronously", 0},
    {"async nx", QALutl_fetch, ARG_VALUE, -2, 1, "Fetch the next result row asynchronously", 0},
    {"async close cursor", QALutl_close, ARG_VALUE, 1, 1, "Close a cursor", 0},
    {"async clear stmt", QALutl_clear, ARG_VALUE, 1, 1, "Clear a statement asynchronously", 0},
    {"test", QALutl_test_wait, ARG_VALUE, 0, 1, "Test for completion of an asynchronous statement", 0},
    {"wait", QALutl_test_wait, ARG_VALUE, 1, 1, "Wait for completion of an asynchronous statement", 0},
    {"clear async", QALutl_clear_async, ARG_VALUE, 0, 1, "Clear the memory associated with an asynchronous statement", 0},
    {"report error", QALutl_report_async_error, ARG_VALUE, 0, 1, "Report the last error for a schema", 0},
    {"report superschema error", QALutl_report_ss_error, ARG_VALUE, 0, 1, "Report the errors for a superschema", 0},
    {"debug", QALutl_process_debug, ARG_REST, 0, 1, "Modify debug flags", 0},
    {"show app memory", QALutl_show_app_memory, ARG_VALUE, 0, 1, "Show information about the application memory", 0},
    {"show cli memory", QALutl_show_cli_memory, ARG_VALUE, 0, 1, "Show information about the client memory", 0},
    {"show app stmts", QALutl_show_app_stmts, ARG_VALUE, 0, 1, "Show information about the application statements", 0},
    {"show cli stmts", QALutl_show_cli_stmts, ARG_VALUE, 0, 1, "Show information about the client statements", 0},
    {"show util stmts", QALutl_show_util_stmts, ARG_VALUE, 0, 1, "Show information about the interactive utility statements", 0},
    {"show async ids", QALutl_show_async_ids, ARG_VALUE, 0, 1, "Show asynchronous statement ids only", 0},
    {"show async stmts", QALutl_show_async_stmts, ARG_VALUE, 0, 1, "Show information about the asynchronous statements", 0},
    {"show hash", QALutl_show_cli_hash_table, ARG_VALUE, 0, 1, "Show information about the hash table", 0},
    {"show servers", QALutl_show_cli_servers, ARG_VALUE, 0, 1, "Show information about the database servers", 0},
    {"show struct mgrs", QALutl_show_cli_struct_mgrs, ARG_VALUE, 0, 1, "Show information about the structure managers", 0},
    {"<sql statement>;", nullptr, ARG_VALUE, 0, 2, nullptr, 0x89ce8423u},
    {"?", QALutl_help, ARG_VALUE, 0, 2, nullptr, 0x89ce842bu},
    {"--", nullptr, ARG_VALUE, 0, 2, nullptr, 0x89ce8433u},
    {"checksum schema file", QALutl_schema_file_checksum, ARG_VALUE, 0, 2, nullptr, 0x89ce843bu},
    {"decode", QALbtc_decode, ARG_REST, 0, 2, nullptr, 0x89ce8443u},
    {"exit", exit_command, ARG_VALUE, 0, 2, nullptr, 0x89ce8453u},
    {"help", QALutl_help, ARG_VALUE, 0, 2, nullptr, 0x89ce845bu},
    {"ignore errors", QALutl_ignore_errors, ARG_VALUE, 1, 2, nullptr, 0x89ce8463u},
    {"locate client", QALutl_locate_client, ARG_VALUE, 0, 2, nullptr, 0x89ce846bu},
    {"locate schema file", QALutl_locate_schfile, ARG_VALUE, 0, 2, nullptr, 0x89ce8473u},
    {"process errors", QALutl_ignore_errors, ARG_VALUE, 0, 2, nullptr, 0x89ce847bu},
    {"q", exit_command, ARG_VALUE, 0, 2, nullptr, 0x89ce8483u},
    {"quit", exit_command, ARG_VALUE, 0, 2, nullptr, 0x89ce848bu},
    {"read", QALutl_read, ARG_REST, 0, 2, nullptr, 0x89ce8493u},
    {"show client location", QALutl_show_client_loc, ARG_VALUE, 0, 2, nullptr, 0x89ce849bu},
    {"show default schema", QALutl_show_default_schema_name, ARG_VALUE, 0, 2, nullptr, 0x89ce84a3u},
    {"show flags", QALutl_show_flags, ARG_VALUE, 0, 2, nullptr, 0x89ce84abu},
    {"show parameters", QALutl_show_parameters, ARG_VALUE, 0, 2, nullptr, 0x89ce84b3u},
    {"show schema file location", QALutl_show_schfile_loc, ARG_VALUE, 0, 2, nullptr, 0x89ce84bbu},
    {"show schema file", QALutl_show_schfile, ARG_VALUE, 0, 2, nullptr, 0x89ce84c3u},
    {"show schema names", QALutl_show_schema_names, ARG_VALUE, 0, 2, nullptr, 0x89ce84cbu},
    {"show schema transactions", QALutl_show_schema_transactions, ARG_VALUE, 0, 2, "Show schemas in transaction", 0},
    {"show superschema definition", QALutl_show_ss_def, ARG_VALUE, 0, 2, nullptr, 0x89ce84d3u},
    {"show superschema names", QALutl_show_ss_names, ARG_VALUE, 0, 2, nullptr, 0x89ce84dbu},
    {"start client", QALutl_start_client, ARG_VALUE, 0, 2, nullptr, 0x89ce84e3u},
    {"stop client", QALutl_stop_client, ARG_VALUE, 0, 2, nullptr, 0x89ce84ebu},
    {"LAST_ENTRY", nullptr, ARG_VALUE, 0, 99, "last entry of the commands", 0},
};

// Commands are compared folding ASCII letters only, as the interface's
// QALXcom_strncmp_ic does; done here, because every statement read is
// compared with the rows of its first letter.
int ascii_lower(char c) { return QALuco_ascii_lower((unsigned char)c); }

int ncmp_ic(const char *a, const char *b, int n)
{
    for (int i = 0; i < n; i++) {
        int x = ascii_lower(a[i]), y = ascii_lower(b[i]);
        if (x != y || x == 0)
            return x - y;
    }
    return 0;
}

// The rows before the terminator, chained by the first byte of their
// command in table order: a row whose first letter differs from the
// command's, so folded, cannot match, and the first row that fits still
// wins.
constexpr int command_rows()
{
    int n = 0;
    while (command_table[n].help_class != 99)
        n++;
    return n;
}
struct CommandIndex {
    int first[256];           // the first row of each byte, or -1
    int next[command_rows()]; // the next row of the same byte, or -1
};
constexpr CommandIndex make_command_index()
{
    CommandIndex index = {};
    for (int &row : index.first)
        row = -1;
    int last[256] = {};
    for (int row = 0; row < command_rows(); row++) {
        int byte = (unsigned char)command_table[row].command[0];
        index.next[row] = -1;
        if (index.first[byte] < 0)
            index.first[byte] = row;
        else
            index.next[last[byte]] = row;
        last[byte] = row;
    }
    return index;
}
constexpr CommandIndex command_index = make_command_index();

void help_sink(void *, const char *text, std::size_t)
{
    QALuco_out("%s\n", text);
}

void print_help(int width, const char *command, const char *help_text, unsigned help_message)
{
    const char *text = help_text ? help_text : QALuco_msg(help_message);
    QALuco_help_wrap(width, command, text, help_sink, nullptr);
}

void run_shell(const char *command)
{
    // The child writes straight to the console: what the utility printed
    // so far must come out first.
    std::fflush(stdout);
    if (QALbtc_outfp && QALbtc_outfp != stdout)
        std::fflush(QALbtc_outfp);
    int result = std::system(command);
    if (result < 0)
        QALuco_out(QALuco_msg(0x89ce8043u), std::strerror(errno));
    else if (result > 0)
        QALuco_out(QALuco_msg(0x89ce804bu), result);
}

} // namespace

int get_utl_line()
{
    return QALuco_next_command(QALbtc_stmt, &QALbtc_cursor, QALbtc_cmd, sizeof QALbtc_cmd);
}

void QALutl_command()
{
    QALUCO_TRACE(QALuco_debug_btc, "QALutl_command()\n");
    if (!get_utl_line()) {
        // No command is being dispatched while a new statement is read.
        QALbtc_cmd[0] = '\0';
        int result = QALbtc_getcmd(QALbtc_stmt, (int)sizeof QALbtc_stmt, QALbtc_current_input());
        if (result == -1)
            QALuco_raise(QALE_TOO_LONG);
        if (result == -2)
            QALuco_raise(QALE_NUL_IN_LINE);
        if (result == 0) {
            if (QALbtc_in_read_file()) {
                QALutl_stop_read(QALbtc_stmt[0] != '\0' ? 2 : 1);
                QALUCO_TRACE(QALuco_debug_btc, "QALutl_command returns\n");
                return;
            }
            QALbtc_exit_sequence(0);
        }
        if (!get_utl_line()) {
            QALUCO_TRACE(QALuco_debug_btc, "QALutl_command returns\n");
            return;
        }
    }

    if (QALbtc_cmd[0] == '!') {
        QALbtc_settle_output();
        run_shell(QALbtc_cmd + 1);
        QALUCO_TRACE(QALuco_debug_btc, "QALutl_command returns\n");
        return;
    }

    for (int r = command_index.first[ascii_lower(QALbtc_cmd[0])]; r >= 0; r = command_index.next[r]) {
        const CommandRow *row = &command_table[r];
        // A second letter that differs decides as the comparison would.
        if (row->command[1] != '\0' && row->command[1] != ascii_lower(QALbtc_cmd[1]))
            continue;
        if (!QALuco_command_matches(row->command, QALbtc_cmd, ncmp_ic))
            continue;
        if (row->handler == nullptr)
            break;
        std::intptr_t argument = row->argument;
        if (row->kind == ARG_REST)
            argument = reinterpret_cast<std::intptr_t>(QALbtc_cmd + std::strlen(row->command));
        else if (row->kind == ARG_LINE)
            argument = reinterpret_cast<std::intptr_t>(QALbtc_cmd);
        QALUCO_TRACE(QALuco_debug_btc, "QALutl_command: %s\n", row->command);
        // Any command but an SQL statement may reach beyond the process (the
        // SQL path asks the interface about its statement).
        QALbtc_settle_output();
        row->handler(argument);
        QALUCO_TRACE(QALuco_debug_btc, "QALutl_command returns\n");
        return;
    }
    QALutl_query(QALbtc_cmd);
    QALUCO_TRACE(QALuco_debug_btc, "QALutl_command returns\n");
}

void QALutl_help(std::intptr_t)
{
    QALUCO_TRACE(QALuco_debug_utl, "QALutl_help()\n");
    int longest = 0;
    for (const CommandRow *row = command_table; row->help_class != 99; row++) {
        if (row->help_class == 2 || (row->help_class == 1 && QALuco_debug_help)) {
            int length = (int)std::strlen(row->command);
            if (length > longest)
                longest = length;
        }
    }
    for (const CommandRow *row = command_table; row->help_class != 99; row++) {
        if (row->help_class == 2 || (row->help_class == 1 && QALuco_debug_help))
            print_help(longest + 2, row->command, row->help_text, row->help_message);
    }
    QALUCO_TRACE(QALuco_debug_utl, "QALutl_help returns\n");
}

void QALbtc_decode(std::intptr_t argument)
{
    const char *rest = reinterpret_cast<const char *>(argument);
    QALUCO_TRACE(QALuco_debug_btc, "QALbtc_decode(%s)\n", rest);
    static char text[QALBTC_STMT_SIZE];
    // Only a rest that is really empty asks for the code: "decode ; help"
    // leaves a blank, and prompting then would take the next line of the
    // input as the code.
    if (rest[0] == '\0') {
        if (!QALbtc_in_read_file()) {
            QALuco_out("%s", QALuco_msg(0x89cea22bu));
            std::fflush(QALbtc_outfp ? QALbtc_outfp : stdout);
        }
        if (QALuco_read_line(text, 80, QALbtc_current_input()) == nullptr)
            text[0] = '\0';
    } else {
        std::snprintf(text, sizeof text, "%s", rest);
    }
    int code = 0;
    if (!QALuco_valid_code(text, &code)) {
        QALuco_out("%s", QALuco_msg(0x89cea202u));
        QALuco_out("\n");
    } else if (!QALuco_decode(code, QALuco_out)) {
        QALuco_out("%s", QALuco_msg(0x89cea21au));
        QALuco_out("\n");
    }
    QALUCO_TRACE(QALuco_debug_btc, "QALbtc_decode returns\n");
}
