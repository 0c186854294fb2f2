// qalreg: records install directories of the database interface in the
// configuration store that the batch utility searches (the registry of the
// machine, or of the Wine prefix it runs in; on Linux the INI store), so
// nobody has to edit the store by hand.
#include "qal_platform.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Parent of the product keys. The override key below sits beside them under a fixed path, so -p
// has no effect on devdir and nodevdir.
const char k_root[] = "Software\\Norvane";
const char k_devdir_key[] = "SOFTWARE\\Norvane\\QALDEVDIR";

void usage()
{
    std::fprintf(stderr,
                 "usage: qalreg [-p product] command ...\n"
                 "  add SUBKEY VERSION DIR   register DIR as version VERSION (e.g. 5.3.1.25) under SUBKEY\n"
                 "  remove [SUBKEY]          remove one registered version, or the whole product key\n"
                 "  setup DIR [VERSION]      make DIR the only registered install (no override);\n"
                 "                           VERSION defaults to 5.3.1.25, the subkey is its first three numbers\n"
                 "  devdir DIR               set the development override (looked up as DIR/qalapp/lib/nt)\n"
                 "  nodevdir                 remove the development override\n"
                 "  list                     show the override and the registered versions\n"
                 "The product key defaults to QAL.\n");
}

std::string product_key(const std::string &product)
{
    return std::string(k_root) + "\\" + product;
}

// Writes Version before PathName and stops at the first failure. Nothing is rolled back, so a
// failed second write leaves a subkey with a Version but no new PathName. The texts are stored as
// given: neither the version's form nor the directory's existence is checked here.
bool add(const std::string &product, const char *subkey, const char *version, const char *dir)
{
    std::string key = product_key(product) + "\\" + subkey;
    return qalplat::config_write_value(key.c_str(), "Version", version) &&
           qalplat::config_write_value(key.c_str(), "PathName", dir);
}

// "5.3.1.25" -> "5.3.1": the subkey names the version without its build.
std::string subkey_of(const std::string &version)
{
    std::size_t dot = std::string::npos;
    for (int i = 0; i < 3; ++i) {
        dot = version.find('.', dot == std::string::npos ? 0 : dot + 1);
        if (dot == std::string::npos)
            return version;
    }
    return version.substr(0, dot);
}

int list(const std::string &product)
{
    std::printf("store: %s\n", qalplat::config_location().c_str());
    char value[1024];
    // config_read_value reports success as 0, while the write, delete and subkey calls report it
    // as true. Without an override the line is left out.
    if (qalplat::config_read_value(k_devdir_key, "PathName", value, sizeof value) == 0)
        std::printf("development override: %s\n", value);
    std::vector<std::string> names;
    std::string key = product_key(product);
    if (!qalplat::config_subkeys(key.c_str(), names)) {
        std::printf("%s: not registered\n", key.c_str());
        // An unregistered product is an answer, not an error, so the exit status stays 0.
        return 0;
    }
    std::printf("%s: %u subkey(s)\n", key.c_str(), static_cast<unsigned>(names.size()));
    for (const std::string &name : names) {
        std::string sub = key + "\\" + name;
        char version[256], path[1024];
        // A failed read must fill the buffer, since it is printed either way; an incomplete entry
        // thus still shows up in the list.
        if (qalplat::config_read_value(sub.c_str(), "Version", version, sizeof version) != 0)
            std::strcpy(version, "(none)");
        if (qalplat::config_read_value(sub.c_str(), "PathName", path, sizeof path) != 0)
            std::strcpy(path, "(none)");
        std::printf("  %s: Version %s, PathName %s\n", name.c_str(), version, path);
    }
    return 0;
}

// Returns the exit status 1 so that main can report and return in one expression; wrong usage
// gives 2 instead.
int fail(const char *what)
{
    std::fprintf(stderr, "qalreg: cannot %s in %s\n", what, qalplat::config_location().c_str());
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    std::string product = "QAL";
    int i = 1;
    // -p counts only as the first word and with a word after it. A lone "-p" is taken as the
    // command, matches none and ends in the usage text.
    if (i + 1 < argc && std::strcmp(argv[i], "-p") == 0) {
        product = argv[i + 1];
        i += 2;
    }
    if (i >= argc) {
        usage();
        return 2;
    }
    std::string command = argv[i++];
    // Words left after the command. Each command tests this count too, so a wrong number of
    // arguments falls through to the usage text.
    int rest = argc - i;
    char **arg = argv + i;

    if (command == "add" && rest == 3)
        return add(product, arg[0], arg[1], arg[2]) ? 0 : fail("write the version");
    if (command == "remove" && rest <= 1) {
        std::string key = product_key(product);
        if (rest == 1)
            key += std::string("\\") + arg[0];
        return qalplat::config_delete_key(key.c_str()) ? 0 : fail("remove the key");
    }
    if (command == "setup" && (rest == 1 || rest == 2)) {
        std::string version = rest == 2 ? arg[1] : "5.3.1.25";
        // Clearing comes before the write, because deleting the product key afterwards would take
        // the new entry with it. If the write then fails, the earlier registrations are already
        // gone.
        if (!qalplat::config_delete_key(k_devdir_key) || !qalplat::config_delete_key(product_key(product).c_str()))
            return fail("clear the earlier entries");
        return add(product, subkey_of(version).c_str(), version.c_str(), arg[0]) ? 0 : fail("write the version");
    }
    if (command == "devdir" && rest == 1)
        return qalplat::config_write_value(k_devdir_key, "PathName", arg[0]) ? 0 : fail("write the override");
    if (command == "nodevdir" && rest == 0)
        return qalplat::config_delete_key(k_devdir_key) ? 0 : fail("remove the override");
    if (command == "list" && rest == 0)
        return list(product);
    usage();
    return 2;
}
