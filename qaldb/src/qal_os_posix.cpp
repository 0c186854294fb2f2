#include "qal_os.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qalos {

std::string module_directory()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&module_directory), &info) == 0 || info.dli_fname == nullptr)
        return ".";
    std::string path = info.dli_fname;
    std::string::size_type slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

char path_separator() { return '/'; }

bool file_facts(const char *path, long long &size, long long &modified, bool &is_directory)
{
    struct stat st {};
    if (stat(path, &st) != 0)
        return false;
    size = static_cast<long long>(st.st_size);
    modified = static_cast<long long>(st.st_mtime);
    is_directory = S_ISDIR(st.st_mode);
    return true;
}

unsigned long version_word() { return 0x0000000aUL; }

unsigned long process_id() { return static_cast<unsigned long>(getpid()); }

} // namespace qalos
