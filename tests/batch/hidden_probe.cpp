// A small interactive program over the utility's real readers, for the
// terminal tests of hidden entry (no command of the utility asks for a
// password yet): it prompts like the command loop and reads statements
// through the statement reader; "password" asks for a hidden entry with the
// password reader and prints only the length of what was typed, anything
// else is printed back. The end of input ends it with status 0.
#include "qal_dld.h"
#include "uco.h"
#include "ucoedit.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main()
{
    if (QALdld_is_dload_done() != 0)
        return 1;
    QALXinitialize(nullptr);
    QALbtc_outfp = stdout;
    QALbtc_interactive = 1;
    static char statement[QALBTC_STMT_SIZE];
    for (;;) {
        QALuco_out("qal> ");
        std::fflush(stdout);
        QALuco_edit_prompt_shown("qal> ");
        int result = QALbtc_getcmd(statement, (int)sizeof statement, stdin);
        if (result == 0)
            break;
        if (std::strcmp(statement, "password") == 0) {
            char password[32];
            QALuco_read_password("Password: ", password, (int)sizeof password);
            QALuco_out("%d characters\n", (int)std::strlen(password));
        } else {
            QALuco_out("statement: %s\n", result == 1 ? statement : "(too long)");
        }
    }
    QALuco_out("\n");
    std::fflush(stdout);
    QALXterminate();
    return 0;
}
