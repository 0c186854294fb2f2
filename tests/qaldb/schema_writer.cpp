// Helper of the schema file tests: one of several processes that change one
// schema file at the same time.
//   qaldb_schema_writer <schema file> <prefix> <count> <result file>
// Creates the schemas <prefix>_0 ... <prefix>_<count-1>, granting each to a
// second user, and writes one line per statement to the result file:
// "<sqlcode> <statement>". Exit status 0, or 2 when it could not start.
//   qaldb_schema_writer <schema file> -as <user> <statement>
// Runs one statement as the user: exit status 0 when it worked, 1 when it
// failed, 2 when it could not start.
#include "qaldb6.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

int main(int argc, char **argv)
{
    if (argc != 5)
        return 2;
    if (QALXinitialize(nullptr) != 0)
        return 2;
    QALXschema_file_location loc{};
    loc.protocol = 'M';
    std::strncpy(loc.file_name, argv[1], sizeof loc.file_name - 1);
    QALXclient_location client{};
    client.protocol = 'M';
    std::strncpy(client.user, "writer", sizeof client.user - 1);
    if (std::strcmp(argv[2], "-as") == 0)
        std::strncpy(client.user, argv[3], sizeof client.user - 1);
    if (QALXlocate_schema_file(&loc) != 0 || QALXlocate_client(&client) != 0)
        return 2;
    if (std::strcmp(argv[2], "-as") == 0) {
        short id = -1;
        int rc = QALXint_execute_immediate(&id, nullptr, argv[4], nullptr, QALX_MODE_SYNC, 0, 0);
        QALXterminate();
        return rc >= 0 ? 0 : 1;
    }
    std::ofstream out(argv[4], std::ios::trunc);
    if (!out)
        return 2;
    int count = std::atoi(argv[3]);
    for (int i = 0; i < count; ++i) {
        std::string name = std::string(argv[2]) + "_" + std::to_string(i);
        for (const std::string &statement : {"create schema " + name, "grant schema " + name + " to reader"}) {
            short id = -1;
            int rc = QALXint_execute_immediate(&id, nullptr, statement.c_str(), nullptr, QALX_MODE_SYNC, 0, 0);
            out << rc << " " << statement << "\n";
        }
    }
    out.close();
    QALXterminate();
    return out ? 0 : 2;
}
