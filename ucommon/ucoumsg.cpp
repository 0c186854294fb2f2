// Start-up of the debug switches (the debug control file) and of the message
// catalogue.
#include "uco.h"
#include "utl.h"

#include <cstdlib>
#include <cstring>

namespace {

// Reads the optional control file "qalutl" in the debug directory to set debug flags and the trace
// output device, and separately opens the message catalogues chosen by a bit mask. The flag below
// is set once a control file has been processed, and later calls then return at once; while the
// file is absent, each call looks for it again.
int debug_file_done = 0;

const char *skip_blanks(const char *p)
{
    while (*p == ' ' || *p == '\t')
        p++;
    return p;
}

} // namespace

const char *QALuco_debug_directory()
{
#ifdef _WIN32
    return "c:\\tmp\\";
#else
    // The temporary directory of the session, as Unix programs use it.
    static char directory[1024];
    // Built on the first call and kept, so later changes to TMPDIR have no effect. The length
    // limit leaves room for an added slash and the NUL: 1022 + 1 + 1 = 1024. An unset, empty or
    // longer value falls back to /tmp.
    if (directory[0] == '\0') {
        const char *tmp = std::getenv("TMPDIR");
        if (tmp == nullptr || tmp[0] == '\0' || std::strlen(tmp) > sizeof directory - 2)
            tmp = "/tmp";
        std::snprintf(directory, sizeof directory, "%s%s", tmp, tmp[std::strlen(tmp) - 1] == '/' ? "" : "/");
    }
    return directory;
#endif
}

void QALuco_initialize_debug(const UcoFlag *table, int count)
{
    QALUCO_TRACE(QALuco_debug_uco, "QALuco_initialize_debug()\n");
    if (debug_file_done)
        return;
    char name[1100];
    std::snprintf(name, sizeof name, "%s%s", QALuco_debug_directory(), "qalutl");
    FILE *control = std::fopen(name, "r");
    if (control == nullptr)
        return;

    QALXoutput_device device;
    std::memset(&device, 0, sizeof device);
    char device_name[1100];
    // The default device, in place before the file is read so that an OUTPUT: line can replace it.
    std::snprintf(device_name, sizeof device_name, "%s%s", QALuco_debug_directory(), "qalutl.out");
    QALXcom_get_output_device_name(device_name, &device);

    char line[242];
    while (QALuco_read_line(line, 241, control) != nullptr) {
        if (std::strncmp(line, "OUTPUT:", 7) == 0) {
            QALXcom_get_output_device_name(skip_blanks(line + 7), &device);
        } else if (std::strncmp(line, "DEBUG:", 6) == 0) {
            char flags[242];
            std::snprintf(flags, sizeof flags, "%s", skip_blanks(line + 6));
            QALutl_process_debug_string(flags, table, count);
        }
    }
    std::fclose(control);
    // Installed after the whole file is read, so OUTPUT: and DEBUG: lines may come in either
    // order.
    QALXcom_set_debug_output_device(&device);
    debug_file_done = 1;
    QALUCO_TRACE(QALuco_debug_uco, "QALuco_initialize_debug returns\n");
}

void QALuco_initialize_ums(int mask)
{
    QALUCO_TRACE(QALuco_debug_uco, "QALuco_initialize_ums(%d)\n", mask);
    static char directory[1024];
    int development = 0;
    int status = QALXcom_get_qaldir("QAL", 5, 3, 1, 4, 0, 0, directory, &development, 0);
    if (status != 0)
        QALuco_raise((unsigned)status);
    // The bits are independent: mask 5 initializes with 0 and then 2, and mask 0 only looks up the
    // directory.
    if (mask & 2)
        QALXcom_init_ums_msg(1, directory, development, 0);
    if (mask & 1)
        QALXcom_init_ums_msg(0, directory, development, 0);
    if (mask & 4)
        QALXcom_init_ums_msg(2, directory, development, 0);
    QALUCO_TRACE(QALuco_debug_uco, "QALuco_initialize_ums returns\n");
}
