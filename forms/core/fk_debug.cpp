/*
 * fk_debug.cpp - dbprintf, the library's debugging printf.  ORCA_DEBUG,
 * read at every call, says where it writes: 0 nowhere, 1 the file
 * orca.dbg beside the library, 2 a console of its own, 3 both.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "fk_window.h"

#define FK_DEBUG_BUFFER 1024

static int fk_debug_started;         /* a call with a non-zero level was made */
static HANDLE fk_debug_console;      /* output handle of the console made then */

static int fk_debug_level(void)
{
    char value[64];
    DWORD n = GetEnvironmentVariableA("ORCA_DEBUG", value, sizeof value);
    if (n == 0)
        return 0;
    char *text = value;
    if (n >= sizeof value) {
        /* A longer value: only its first characters count all the same. */
        text = (char *)fk_alloc(n);
        if (!text || GetEnvironmentVariableA("ORCA_DEBUG", text, n) >= n) {
            fk_free(text);
            return 0;
        }
    }
    text[10] = '\0';                 /* at most 10 characters count */
    int level = atoi(text);
    if (text != value)
        fk_free(text);
    return level >= 0 && level <= 3 ? level : 0;
}

static void fk_debug_file_name(char *name, size_t size)
{
    char module[MAX_PATH + 1] = "";
    GetModuleFileNameA(fk_module(), module, MAX_PATH);
    char *slash = strrchr(module, '\\');
    if (slash)
        *slash = '\0';
    snprintf(name, size, "%s\\orca.dbg", module);
}

/* The first call makes the console (levels 2 and 3) and empties the file
   (levels 1 and 3); later calls reopen the file.  Returns the level this
   call goes on with. */
static int fk_debug_open(int level, const char *file_name, HANDLE *file)
{
    int first = !fk_debug_started;
    if (first && (level & 2)) {
        if (AllocConsole()) {
            fk_debug_console = GetStdHandle(STD_OUTPUT_HANDLE);
            SetConsoleTitleA("Orca - Debugging Window");
            COORD size = {40, 20};
            SetConsoleScreenBufferSize(fk_debug_console, size);
        } else {
            MessageBoxA(NULL, "Could't open console.", "dbprintf", MB_OK);
            level = 1;
        }
    }
    fk_debug_started = 1;
    *file = INVALID_HANDLE_VALUE;
    if (level & 1) {
        /* CreateFileA rather than _lcreat and OpenFile: OpenFile's record
           holds only 128 characters of path. */
        *file = CreateFileA(file_name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, NULL,
                            first ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
        if (*file == INVALID_HANDLE_VALUE) {
            char text[MAX_PATH + 64];
            snprintf(text, sizeof text, "Could't open debug file: %s.", file_name);
            MessageBoxA(NULL, text, "dbprintf", MB_OK);
            level &= ~1;
        }
    }
    return level;
}

int fk_vdbprintf(const char *format, va_list args)
{
    char message[FK_DEBUG_BUFFER];
    /* A longer message is cut to the buffer, terminator included. */
    int n = vsnprintf(message, sizeof message, format ? format : "", args);
    if (n < 0)
        message[0] = '\0';
    DWORD length = (DWORD)strlen(message);
    int level = fk_debug_level();
    if (level == 0)
        return 0;
    char file_name[MAX_PATH + 32];
    fk_debug_file_name(file_name, sizeof file_name);
    HANDLE file;
    level = fk_debug_open(level, file_name, &file);
    if (file != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        SetFilePointer(file, 0, NULL, FILE_END);
        WriteFile(file, message, length, &written, NULL);
        CloseHandle(file);
    }
    if ((level & 2) && fk_debug_console) {
        DWORD written = 0;
        return WriteConsoleA(fk_debug_console, message, length, &written, NULL);
    }
    return level;
}

extern "C" int dbprintf(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    int result = fk_vdbprintf(format, args);
    va_end(args);
    return result;
}
