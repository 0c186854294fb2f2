// Line editing at the terminal through libedit (see ucoedit.h). The editor
// reads its keys through the stdio buffer of standard input, the same buffer
// that the line reader and the password reader use, so nothing typed ahead
// is lost or reordered between them. Only the statement reader's lines go
// into the history: answers to prompts and passwords never reach the editor.
#include "ucoedit.h"

#include "uco.h"

#if QAL_HAVE_LIBEDIT

#include "qal_platform.h"

#include <histedit.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <type_traits>

namespace {

enum {
    HISTORY_LINES = 500, // kept in the list and in the file
    PATH_SIZE = 4096,
    PROMPT_SIZE = 256,
};

const char history_name[] = "qalbatch_history";

// libedit is loaded when a terminal first needs it: a run on a script never
// does, and loading it with the libraries it needs was a good part of the
// start-up of every run. Its routines are called through these.
struct EditLibrary {
    EditLine *(*el_init)(const char *, FILE *, FILE *, FILE *);
    void (*el_end)(EditLine *);
    const char *(*el_gets)(EditLine *, int *);
    int (*el_set)(EditLine *, int, ...);
    int (*el_source)(EditLine *, const char *);
    History *(*history_init)();
    void (*history_end)(History *);
    int (*history)(History *, HistEvent *, int, ...);
};
EditLibrary edit;

// False when the library or one of its routines is missing: the terminal's
// own line input is used then, as in a build without libedit.
bool load_edit_library()
{
    void *library = dlopen(QAL_LIBEDIT_NAME, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return false;
    bool found = true;
    auto find = [&](auto &routine, const char *name) {
        routine = reinterpret_cast<std::remove_reference_t<decltype(routine)>>(dlsym(library, name));
        found = found && routine != nullptr;
    };
    find(edit.el_init, "el_init");
    find(edit.el_end, "el_end");
    find(edit.el_gets, "el_gets");
    find(edit.el_set, "el_set");
    find(edit.el_source, "el_source");
    find(edit.history_init, "history_init");
    find(edit.history_end, "history_end");
    find(edit.history, "history");
    return found;
}

enum EditState { EDIT_UNDECIDED, EDIT_ON, EDIT_OFF };
EditState edit_state = EDIT_UNDECIDED;
EditLine *editor = nullptr;
History *history_list = nullptr;
char history_path[PATH_SIZE]; // empty: no place for the file
bool history_changed = false; // a line was entered in this run

// The last line from the editor, handed out in pieces as a stream's buffer
// would be.
char *line = nullptr;
std::size_t line_length = 0, line_used = 0, line_room = 0;
bool input_ended = false;

char shown_prompt[PROMPT_SIZE];
bool prompt_current = false; // the cursor stands just behind shown_prompt
const char *editor_prompt = "";

char *prompt_text(EditLine *)
{
    return const_cast<char *>(editor_prompt);
}

// Keys through stdio (see the top). A byte that is no character of the
// locale is dropped, as libedit's own reader does.
int read_key(EditLine *, wchar_t *key)
{
    std::mbstate_t shift;
    std::memset(&shift, 0, sizeof shift);
    for (;;) {
        int c = std::getc(stdin);
        if (c == EOF) {
            if (std::ferror(stdin) && errno == EINTR) {
                std::clearerr(stdin); // a resize of the window, not an error
                continue;
            }
            return std::ferror(stdin) ? -1 : 0;
        }
        char byte = static_cast<char>(c);
        std::size_t used = std::mbrtowc(key, &byte, 1, &shift);
        if (used == static_cast<std::size_t>(-2))
            continue;
        if (used == static_cast<std::size_t>(-1)) {
            std::memset(&shift, 0, sizeof shift);
            continue;
        }
        return 1;
    }
}

// Beside the interface's configuration store (binding/README.md): the
// store's path is the only thing taken from the seam, copied at once.
void find_history_path()
{
    char store[PATH_SIZE];
    std::snprintf(store, sizeof store, "%s", qalplat::config_location().c_str());
    history_path[0] = '\0';
    const char *slash = std::strrchr(store, '/');
    int n = slash == nullptr ? std::snprintf(history_path, sizeof history_path, "%s", history_name)
                             : std::snprintf(history_path, sizeof history_path, "%.*s/%s",
                                             static_cast<int>(slash - store), store, history_name);
    if (n < 0 || static_cast<std::size_t>(n) >= sizeof history_path)
        history_path[0] = '\0';
}

// Written through a temporary file and a rename, so a run that ends at the
// same time as another never leaves half a file; readable by the user only,
// since statements may hold secrets of their own.
void save_history()
{
    char folder[PATH_SIZE];
    std::snprintf(folder, sizeof folder, "%s", history_path);
    char *slash = std::strrchr(folder, '/');
    if (slash != nullptr && slash != folder) {
        *slash = '\0';
        mkdir(folder, 0700); // normally there already, beside the store
    }
    char temporary[PATH_SIZE + 32];
    std::snprintf(temporary, sizeof temporary, "%s.new%ld", history_path, static_cast<long>(getpid()));
    int fd = open(temporary, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    FILE *file = fd < 0 ? nullptr : fdopen(fd, "w");
    bool saved = false;
    if (file != nullptr) {
        HistEvent event;
        saved = edit.history(history_list, &event, H_SAVE_FP, file) >= 0;
        saved = std::fclose(file) == 0 && saved;
        saved = saved && std::rename(temporary, history_path) == 0;
    } else if (fd >= 0) {
        close(fd);
    }
    if (!saved) {
        int error = errno;
        unlink(temporary);
        std::fprintf(stderr, "qalbatch: the line history could not be written to %s: %s\n", history_path,
                     std::strerror(error));
    }
}

void finish_editing()
{
    if (history_changed && history_path[0] != '\0')
        save_history();
    edit.el_end(editor);
    edit.history_end(history_list);
    std::free(line);
    editor = nullptr;
    history_list = nullptr;
    line = nullptr;
}

bool start_editing()
{
    if (!QALbtc_interactive || !isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
        return false;
    // A terminal that cannot move its cursor (an editor's shell buffer)
    // does its own line editing.
    const char *term = std::getenv("TERM");
    if (term == nullptr || term[0] == '\0' || std::strcmp(term, "dumb") == 0)
        return false;
    if (!load_edit_library())
        return false;
    editor = edit.el_init("qalbatch", stdin, stdout, stderr);
    history_list = edit.history_init();
    if (editor == nullptr || history_list == nullptr) {
        if (editor != nullptr)
            edit.el_end(editor);
        if (history_list != nullptr)
            edit.history_end(history_list);
        editor = nullptr;
        history_list = nullptr;
        return false;
    }
    HistEvent event;
    edit.history(history_list, &event, H_SETSIZE, static_cast<int>(HISTORY_LINES));
    edit.history(history_list, &event, H_SETUNIQUE, 1);
    find_history_path();
    if (history_path[0] != '\0')
        edit.history(history_list, &event, H_LOAD, history_path);

    edit.el_set(editor, EL_EDITOR, "emacs");
    edit.el_set(editor, EL_SIGNAL, 1); // the terminal is restored on Ctrl-C and Ctrl-Z
    edit.el_set(editor, EL_HIST, edit.history, history_list);
    edit.el_set(editor, EL_PROMPT, prompt_text);
    edit.el_set(editor, EL_GETCFN, read_key);
    // Incremental search backwards, as in the other shells; ~/.editrc
    // (read next) may bind it otherwise.
    edit.el_set(editor, EL_BIND, "^R", "em-inc-search-prev", static_cast<const char *>(nullptr));
    edit.el_source(editor, nullptr);
    std::atexit(finish_editing);
    return true;
}

bool editing()
{
    if (edit_state == EDIT_UNDECIDED)
        edit_state = start_editing() ? EDIT_ON : EDIT_OFF;
    return edit_state == EDIT_ON;
}

bool keep_line(const char *text, std::size_t length)
{
    if (length + 1 > line_room) {
        char *bigger = static_cast<char *>(std::realloc(line, length + 1));
        if (bigger == nullptr)
            return false;
        line = bigger;
        line_room = length + 1;
    }
    std::memcpy(line, text, length + 1);
    line_length = length;
    line_used = 0;
    return true;
}

void remember_line()
{
    std::size_t length = line_length;
    while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r'))
        length--;
    std::size_t first = 0;
    while (first < length && (line[first] == ' ' || line[first] == '\t'))
        first++;
    if (first == length)
        return;
    char saved = line[length];
    line[length] = '\0';
    HistEvent event;
    if (edit.history(history_list, &event, H_ENTER, line) >= 0)
        history_changed = true;
    line[length] = saved;
}

bool next_line()
{
    if (input_ended)
        return false;
    // The loop's prompt is drawn again by the editor, from the start of the
    // line; the screen shows the same text.
    editor_prompt = "";
    if (prompt_current) {
        editor_prompt = shown_prompt;
        std::fputs("\r", stdout);
    }
    prompt_current = false;
    std::fflush(stdout);
    int count = 0;
    const char *text = edit.el_gets(editor, &count);
    editor_prompt = "";
    if (text == nullptr || count <= 0 || !keep_line(text, std::strlen(text))) {
        input_ended = true;
        return false;
    }
    remember_line();
    return true;
}

} // namespace

char *QALuco_edit_fgets(char *buffer, int size, FILE *stream)
{
    if (stream != stdin || !editing())
        return std::fgets(buffer, size, stream);
    if (size <= 0)
        return nullptr;
    if (line_used >= line_length && size > 1 && !next_line())
        return nullptr;
    std::size_t rest = line_length - line_used;
    std::size_t n = rest < static_cast<std::size_t>(size - 1) ? rest : static_cast<std::size_t>(size - 1);
    if (n > 0)
        std::memcpy(buffer, line + line_used, n);
    buffer[n] = '\0';
    line_used += n;
    return buffer;
}

void QALuco_edit_prompt_shown(const char *prompt)
{
    if (!editing())
        return;
    std::snprintf(shown_prompt, sizeof shown_prompt, "%s", prompt);
    prompt_current = true;
}

void QALuco_edit_output_written()
{
    prompt_current = false;
}

#else // no libedit: the terminal's own line input, as everywhere else

char *QALuco_edit_fgets(char *buffer, int size, FILE *stream)
{
    return std::fgets(buffer, size, stream);
}

void QALuco_edit_prompt_shown(const char *) {}

void QALuco_edit_output_written() {}

#endif
