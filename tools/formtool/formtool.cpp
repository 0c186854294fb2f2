// formtool - looks into, describes, builds, upgrades and pictures form files.
//
//   formtool check FILE...
//   formtool describe [--stamp] FILE
//   formtool build DESCRIPTION OUT [--version 6|8]
//   formtool upgrade IN OUT
//   formtool shot FILE OUT.png
//
// Exit status 0 on success, 1 when a file cannot be loaded, read or
// written, 2 for a wrong command line.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "capture.h"
#include "formtool.h"

namespace {

// The words after the command name. Each command returns an exit status, or -1 when its words do
// not fit, which main turns into the usage text.
typedef std::vector<std::string> Args;

// Messages go to standard error so that the description that describe prints can be redirected
// unmixed.
void complain(const std::string &message)
{
    fprintf(stderr, "formtool: %s\n", message.c_str());
}

// Whole path of a file name as the user gave it.
std::string full_path(const std::string &name)
{
    char path[MAX_PATH];
    // The result is 0 on failure and the size needed when the buffer is too small; in both cases
    // the name is used as given.
    DWORD n = GetFullPathNameA(name.c_str(), sizeof path, path, nullptr);
    return n > 0 && n < sizeof path ? std::string(path) : name;
}

// *form is null unless the library fills it, and a missing file is reported without calling
// PNf_new. The caller deletes a loaded form.
int load(const std::string &name, Form **form)
{
    *form = nullptr;
    if (GetFileAttributesA(full_path(name).c_str()) == INVALID_FILE_ATTRIBUTES)
        return PN_FORM_FILE_NOT_FOUND;
    return PNf_new(1, full_path(name).c_str(), nullptr, form);
}

// load, saying on standard error why it failed.
bool load_or_complain(const std::string &name, Form **form)
{
    int status = load(name, form);
    if (status != PN_SUCCESS)
        complain(name + ": cannot be loaded: " + ft_status_name(status));
    return status == PN_SUCCESS;
}

// Slots can be null, so slot_count alone is too high: five slots with two null count as 3. A group
// counts as one, whatever it contains.
int top_level_gadgets(Form *f)
{
    GroupExt *m = fk_ext<GroupExt>(f->root);
    int n = 0;
    for (int i = 0; i < m->slot_count; i++)
        if (m->members[i])
            n++;
    return n;
}

// Returns an exit status, not a library status, and leaves the form for the caller to delete.
int save(Form *form, const std::string &out, int version)
{
    int status = PNf_save_older_format(form, full_path(out).c_str(), version);
    if (status != PN_SUCCESS)
        complain(out + ": cannot be written: " + ft_status_name(status));
    return status == PN_SUCCESS ? 0 : 1;
}

// Appends to *text without clearing it. Binary mode keeps the line ends of a named file as they
// are.
bool read_text(const std::string &name, std::string *text)
{
    FILE *fp = name == "-" ? stdin : fopen(name.c_str(), "rb");
    if (!fp)
        return false;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, fp)) > 0)
        text->append(buf, n);
    // fread gives 0 at the end and on an error alike, so the stream is asked which it was before
    // it is closed.
    bool ok = !ferror(fp);
    if (fp != stdin)
        fclose(fp);
    return ok;
}

// A file that fails does not stop the others; the result is 1 if at least one failed. Failures are
// printed on standard output among the other results.
int cmd_check(const Args &a)
{
    int failed = 0;
    for (const std::string &name : a) {
        Form *f = nullptr;
        int status = load(name, &f);
        if (status != PN_SUCCESS) {
            printf("%s: %s\n", name.c_str(), ft_status_name(status).c_str());
            failed = 1;
            continue;
        }
        printf("%s: version %d, form %s, %d gadgets\n", name.c_str(), f->file_version, ft_quote(f->name).c_str(),
               top_level_gadgets(f));
        PNf_delete(f);
    }
    return failed;
}

int cmd_describe(const Args &args)
{
    Args a = args;
    // The option is recognised only as the first word; anywhere else it counts as a file name.
    bool stamp = !a.empty() && a[0] == "--stamp";
    if (stamp)
        a.erase(a.begin());
    if (a.size() != 1)
        return -1;
    Form *f = nullptr;
    if (!load_or_complain(a[0], &f))
        return 1;
    std::string text = ft_describe(f, stamp);
    PNf_delete(f);
    fwrite(text.data(), 1, text.size(), stdout);
    // Output is buffered, so a write error such as a full disk may show only at the flush.
    return fflush(stdout) == 0 ? 0 : 1;
}

int cmd_build(const Args &args)
{
    Args a;
    int version = 8;
    // The option may stand anywhere among the words; what remains must be exactly the description
    // and the output.
    for (size_t i = 0; i < args.size(); i++) {
        if (args[i] != "--version") {
            a.push_back(args[i]);
            continue;
        }
        // The test for a last word comes first, so args[i + 1] exists when it is compared. The 2
        // returned has its own message and brings no usage text.
        if (i + 1 == args.size() || (args[i + 1] != "6" && args[i + 1] != "8")) {
            complain("--version takes 6 or 8");
            return 2;
        }
        // The word is known to be a single digit, so '8' - '0' gives 8. The increment steps over
        // it, so it is not taken for a file name.
        version = args[++i][0] - '0';
    }
    if (a.size() != 2)
        return -1;
    std::string text;
    if (!read_text(a[0], &text)) {
        complain(a[0] + ": cannot be read");
        return 1;
    }
    Form *f = nullptr;
    FtError error;
    int status = ft_build(text, &f, &error);
    if (status != PN_SUCCESS) {
        // A message means that the description is at fault and is shown with its line, as in
        // "form.txt:12: ...". Otherwise only the library's status can be reported.
        if (!error.message.empty())
            complain((a[0] == "-" ? std::string("standard input") : a[0]) + ":" + std::to_string(error.line) + ": " +
                     error.message);
        else
            complain("the form cannot be made: " + ft_status_name(status));
        return 1;
    }
    int result = save(f, a[1], version);
    PNf_delete(f);
    return result;
}

int cmd_upgrade(const Args &a)
{
    if (a.size() != 2)
        return -1;
    Form *f = nullptr;
    if (!load_or_complain(a[0], &f))
        return 1;
    int result = save(f, a[1], 8);
    PNf_delete(f);
    return result;
}

int cmd_shot(const Args &a)
{
    if (a.size() != 2)
        return -1;
    Form *f = nullptr;
    if (!load_or_complain(a[0], &f))
        return 1;
    Capture picture;
    std::string error;
    bool shown = ft_shot(f, &picture, &error);
    // Deleted before the result is examined, because the form may still be displayed after a
    // failure. The picture owns its pixels and does not need the form.
    PNf_delete(f);
    if (!shown) {
        complain(a[0] + ": " + error);
        return 1;
    }
    if (!picture.write_png(full_path(a[1]), &error)) {
        complain(a[1] + ": cannot be written: " + error);
        return 1;
    }
    return 0;
}

// main looks names up here and usage() prints the rows in this order, so a new command needs only
// a row and its function.
const struct {
    const char *name;
    int (*run)(const Args &);
    const char *usage;
} commands[] = {
    {"check", cmd_check, "check FILE...            version, name and gadget count of each form file"},
    {"describe", cmd_describe, "describe [--stamp] FILE  the form as a description"},
    {"build", cmd_build, "build DESCRIPTION OUT [--version 6|8]  a form file from a description ('-': standard input)"},
    {"upgrade", cmd_upgrade, "upgrade IN OUT           a form file of version 3 to 8 as version 8"},
    {"shot", cmd_shot, "shot FILE OUT.png        a picture of the form as it is displayed"},
};

// Returns the exit status for a wrong command line, so callers can return it directly.
int usage()
{
    fprintf(stderr, "usage:\n");
    for (const auto &c : commands)
        fprintf(stderr, "  formtool %s\n", c.usage);
    return 2;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
        return usage();
    Args args(argv + 2, argv + argc);
    for (const auto &c : commands) {
        if (strcmp(argv[1], c.name) != 0)
            continue;
        // With no files the loop in cmd_check would run zero times and report success, so this
        // case is caught here, before the library starts.
        if (c.run == cmd_check && args.empty())
            return usage();
        if (PN_enter() != PN_SUCCESS) {
            complain("the forms library cannot start");
            return 1;
        }
        // Commands return instead of exiting, so PN_exit follows every successful PN_enter. The
        // usage text comes after it.
        int status = c.run(args);
        PN_exit();
        return status < 0 ? usage() : status;
    }
    // Reached only when no row matched, so the library was never started.
    complain(std::string("unknown command '") + argv[1] + "'");
    return usage();
}
