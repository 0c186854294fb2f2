/*
 * qaldb6.h - public interface of the qaldb6 database interface library.
 *
 * Every entry has C linkage and the cdecl calling convention and is exported
 * by its plain name, so that a client can bind it by name at run time.
 *
 * Layout rules. The records below are read by clients at fixed offsets; the
 * offsets and sizes are checked at compile time at the end of this file.
 *  - Records without pointers (communication area, locations, parameters,
 *    superschema error record, date-time value) have the same layout on
 *    32- and 64-bit targets.
 *  - Records with pointers (sqlvar, sqlda and the linked listing records)
 *    have their exact 32-bit layout on 32-bit targets. On 64-bit targets the
 *    field order is the same and every field keeps its natural alignment:
 *    pointers grow to 8 bytes and move every following field accordingly
 *    (sqlvar is 64 bytes there: sqldata 0, sqlind 8, sqltype 16, sqlnull 18,
 *    sqllen 20, sqlscale 22, sqlname 24, padded to 64).
 *
 * Codes. Error codes and message numbers are 32-bit values whose top bit is
 * set (0x8a94.... are the interface's, 0x89ce.... the batch utility's).
 * Parameters that take a code or a message number are unsigned int so that
 * hexadecimal literals pass without conversion warnings; an sqlcode is an
 * int (negative = error, 100 = no more rows).
 */
#ifndef QALDB6_H
#define QALDB6_H

#include <setjmp.h>
#include <stdarg.h>
#include <stddef.h>
#include <stdio.h>

#if defined(_WIN32)
#define QALXAPI __cdecl
#else
#define QALXAPI
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ------------------------------------------------------------------------
 * Codes
 * ------------------------------------------------------------------------ */

/* Returned by every entry stub of a client whose binding failed. */
#define QALX_BINDING_FAILED      ((int)0x8a94b412)
#define QALX_BINDING_FAILED_TEXT "Dynamic Loading of QAL objects/DLL has failed."

/* sqlcode values that are not errors. */
#define QALX_SQL_OK            0
#define QALX_SQL_NOT_FOUND     100 /* no (more) rows */
#define QALX_SQL_NOT_COMPLETE  200 /* test completion: still running */
#define QALX_SQL_FAILED        201 /* test completion: ended with an error */

/* Interface error codes (facility 660). QALXcom_error_code names them and
 * the catalogue holds their texts. */
#define QALX_E_SUPERSCHEMA      ((int)0x8a94867a) /* the error concerns a superschema */
#define QALX_E_NO_QUALIFYING_VERSION ((int)0x8a948172)
#define QALX_E_NOT_REGISTERED   ((int)0x8a94b3ea)
#define QALX_E_ASYNC_UNKNOWN    ((int)0x8a9487ca) /* async id not in use */
#define QALX_E_SQL              ((int)0x8a948002) /* the SQL engine refused the statement */
#define QALX_E_NOT_INITIALIZED  ((int)0x8a94800a) /* QALXinitialize was not called */
#define QALX_E_BAD_STMT_ID      ((int)0x8a948012) /* statement id unknown or free */
#define QALX_E_NO_STMT_SLOT     ((int)0x8a94801a) /* statement table full */
#define QALX_E_BAD_ARGUMENT     ((int)0x8a948022) /* null or out-of-range argument */
#define QALX_E_NO_MEMORY        ((int)0x8a94802a)
#define QALX_E_NOT_SUPPORTED    ((int)0x8a948032) /* entry exists but does nothing here */
#define QALX_E_NO_SCHEMA        ((int)0x8a94803a) /* schema not defined */
#define QALX_E_SCHEMA_EXISTS    ((int)0x8a948042)
#define QALX_E_SCHEMA_FILE      ((int)0x8a94804a) /* schema file unreadable or unwritable */
#define QALX_E_BAD_DESCRIPTOR   ((int)0x8a948052) /* sqlda too small or of a wrong type */
#define QALX_E_NOT_PREPARED     ((int)0x8a94805a) /* fetch or close without an open cursor */
#define QALX_E_ASYNC_BUSY       ((int)0x8a948062) /* statement busy in an async operation */
#define QALX_E_NO_ASYNC_SLOT    ((int)0x8a94806a) /* all 40 async ids in use */
#define QALX_E_DATETIME         ((int)0x8a948072) /* text is not a valid date-time */
#define QALX_E_JMP_EMPTY        ((int)0x8a94807a) /* longjmp/resetjmp with no armed buffer */
#define QALX_E_JMP_FULL         ((int)0x8a948082) /* jump-buffer stack full */
#define QALX_E_BAD_SCHEMA_STMT  ((int)0x8a94808a) /* malformed schema statement */
#define QALX_E_CATALOGUE        ((int)0x8a948092) /* message catalogue cannot be started */
#define QALX_E_OVERFLOW         ((int)0x8a9480a2) /* number does not fit the described type */
#define QALX_E_NULL_NO_INDICATOR ((int)0x8a9480aa) /* NULL fetched where sqlind is null */
#define QALX_E_NO_GRANT         ((int)0x8a9480b2) /* the user has no grant on a schema that has grants */
#define QALX_E_FILE_ACCESS      ((int)0x8a9480ba) /* SQL would reach a file behind the schema file (ATTACH, VACUUM INTO ...) */
#define QALX_E_TRUNCATED        ((int)0x8a94809a) /* a value was cut to the caller's buffer (a warning in sqlwarn, never an sqlcode) */

/* Execution modes. */
#define QALX_MODE_SYNC  7
#define QALX_MODE_ASYNC 1

/* Options of QALXint_execute. QALX_EXECUTE_AFTER_PREPARE tells that the
 * execute follows the statement's prepare at once, as one statement of the
 * caller (prepare, describe, execute): the grant check made by the prepare
 * then stands for this first execute. Every later execute, and any execute
 * with another option, checks the grants again. */
#define QALX_EXECUTE_DEFAULT       1
#define QALX_EXECUTE_AFTER_PREPARE 2

/* Describe selector. QALX_DESCRIBE_REACH asks whether executing the
 * statement now could change what another process sees: sqld becomes 0 when
 * it cannot before a later statement (a query that only reads, or an INSERT,
 * UPDATE or DELETE inside an open transaction, which only a later COMMIT
 * lets out and which the end of the process rolls back; on a server only
 * the latter, and what the server never rolls back, such as sequence
 * numbers, is not counted), 1 when it can or when the interface cannot
 * tell. sqlvar is not used. A caller may then
 * hold back its own report of the statement until a statement that can. */
#define QALX_DESCRIBE_INPUT  0
#define QALX_DESCRIBE_OUTPUT 1
#define QALX_DESCRIBE_REACH  2

#define QALX_MAX_TRANSACTIONS 40 /* async ids 0..39 */
#define QALX_NAME_SIZE        32 /* schema, superschema and transaction names */
#define QALX_MAX_PATH         261
#define QALX_DATETIME_FORMAT  "yyyy-mm-dd:hh24:nn:ss"

/* ------------------------------------------------------------------------
 * Communication area (592 bytes)
 * ------------------------------------------------------------------------ */
typedef struct qalca {
    char  sqlcaid[8];     /* "QALCA   " */
    int   sqlcabc;        /* size of the area: 592 */
    int   sqlcode;        /* offset 12 */
    char  sqlerrmc[512];  /* offset 16: message text, always NUL-terminated */
    short sqlerrml;       /* offset 528: message length (at most 511) */
    short sqlreserved;
    char  sqlerrp[8];     /* routine that reported the error */
    int   sqlerrd[6];     /* [2]: rows changed by the last statement */
    char  sqlwarn[16];    /* [0] 'W' when any warning, [1] 'W' when a value was truncated */
    char  sqlstate[8];
    int   sqlerrpos;      /* offset 588: 1-based position of the error in the statement text, 0 none */
} qalca;

/* ------------------------------------------------------------------------
 * Descriptors
 * ------------------------------------------------------------------------ */

/* sqltype codes */
#define QALX_SQL_UNKNOWN   0
#define QALX_SQL_CHAR      1 /* text: buffer of sqllen + 1 bytes */
#define QALX_SQL_DECIMAL   3 /* text: sqllen = precision + 3, sqlscale = scale (255 none) */
#define QALX_SQL_INTEGER   4 /* 32-bit int */
#define QALX_SQL_SMALLINT  5 /* 16-bit int */
#define QALX_SQL_REAL      7 /* float */
#define QALX_SQL_DOUBLE    8 /* double */
#define QALX_SQL_TIMESTAMP 9 /* QALXdatetime, sqllen 8 */
#define QALX_SQL_BINARY    15 /* bytes (BLOB columns) */
#define QALX_SQL_LONGCHAR  16 /* reserved: long text */

#define QALX_NO_SCALE 255

typedef struct sqlvar_name {
    short length;
    char  data[34];
} sqlvar_name;

typedef struct sqlvar {
    char   *sqldata;  /* value buffer, owned by the caller */
    int    *sqlind;   /* null indicator, negative = NULL; may be null for NOT NULL use */
    short   sqltype;
    short   sqlnull;  /* 1 when the column or parameter may be NULL */
    short   sqllen;
    short   sqlscale; /* 255 = none */
    sqlvar_name sqlname; /* column or parameter name, not NUL-terminated when 34 long */
} sqlvar;

typedef struct sqlda {
    short   sqln;     /* entries allocated in sqlvar */
    short   sqld;     /* entries described */
    struct sqlvar *sqlvar;
} sqlda;

/* Date-time value of a TIMESTAMP column or parameter (8 bytes). */
typedef struct QALXdatetime {
    short         year;   /* 1 to 9999 */
    unsigned char month;  /* 1 to 12 */
    unsigned char day;    /* 1 to 31 */
    unsigned char hour;   /* 0 to 23 */
    unsigned char minute; /* 0 to 59 */
    unsigned char second; /* 0 to 59 */
    unsigned char reserved;
} QALXdatetime;

/* ------------------------------------------------------------------------
 * Locations and parameters
 * ------------------------------------------------------------------------ */

/* Where the client runs (104 bytes). */
typedef struct QALXclient_location {
    char  protocol;      /* 'M' same machine, 'T' remote */
    char  netaddr[29];
    char  user[32];
    char  password[38];
    short major;         /* client version, 0 = any */
    short minor;
} QALXclient_location;

/* Where the schema file lies (344 bytes). */
typedef struct QALXschema_file_location {
    char protocol;       /* 'M', 'T', 'X' or 'D' */
    char netaddr[29];
    char user[32];
    char password[38];
    char file_name[241]; /* empty: the default file of the install tree */
    char reserved[3];
} QALXschema_file_location;

/* Interface parameters (508 bytes), filled by QALXget_parameters. The
 * first nine ints are limits, the next five the mode switches. */
typedef struct QALXparameters {
    int max_schemas;          /* 0: schemas a schema file may list */
    int max_databases;        /* 1: databases open at once */
    int max_async;            /* 2: async ids (40) */
    int max_cursors;          /* 3: cursors open at once */
    int max_columns;          /* 4: columns / parameters of one statement */
    int max_statements;       /* 5: statement table size; ids are 0 .. max_statements-1 */
    int max_statement_text;   /* 6: bytes of one statement text */
    int max_message_text;     /* 7: bytes of one message text */
    int busy_timeout_ms;      /* 8: wait of the engine for a locked database */
    int ansi_mode;            /* 9 */
    int verify_mode;          /* 10 */
    int autocommit_mode;      /* 11 */
    int blankstrip_mode;      /* 12 */
    int autorename_mode;      /* 13 */
    QALXschema_file_location schema_file; /* offset 56 */
    int language_code;        /* offset 400 */
    QALXclient_location client;           /* offset 404 */
} QALXparameters;

/* ------------------------------------------------------------------------
 * Superschema errors: QALXget_superschema_error returns ten of these; a
 * record with an empty name ends the list.
 * ------------------------------------------------------------------------ */
#define QALX_SUPERSCHEMA_ERRORS 10
typedef struct QALXsuperschema_error {
    char  name[32];
    qalca schema_ca;
    qalca db_ca;
} QALXsuperschema_error;

/* ------------------------------------------------------------------------
 * Schema file listing (QALXget_schema_file): singly linked lists allocated
 * with malloc; the caller frees every record with free().
 * ------------------------------------------------------------------------ */
typedef struct QALXschema_info {
    char  name[32];
    char  database[32];      /* database the schema names */
    char  owner[32];
    int   is_default;        /* 1 for the default schema */
    int   reserved[11];
    struct QALXschema_info *next;   /* offset 144 (32-bit) */
} QALXschema_info;

typedef struct QALXdb_info {
    char  name[32];
    char  file_name[1024];   /* database file, or ":memory:" */
    char  description[276];
    struct QALXdb_info *next;       /* offset 1332 (32-bit) */
} QALXdb_info;

typedef struct QALXgrant_info {
    char  schema[32];
    char  grantee[32];       /* offset 32 */
    struct QALXgrant_info *next;    /* offset 64 */
} QALXgrant_info;

/* ------------------------------------------------------------------------
 * Services
 * ------------------------------------------------------------------------ */

/* A printf-like output routine (printf itself, or the client's own). */
typedef int (*QALXprint_fn)(const char *format, ...);

/* Debug output device (QALXcom_get_output_device_name fills it from a text:
 * "stderr", "stdout", "none" or a file name). */
#define QALX_DEVICE_FILE   0
#define QALX_DEVICE_STDERR 1
#define QALX_DEVICE_STDOUT 2
#define QALX_DEVICE_NONE   3
typedef struct QALXoutput_device {
    int  kind;
    char name[QALX_MAX_PATH];
} QALXoutput_device;

/* QALXcom_stat result. */
typedef struct QALXfile_info {
    long long size;
    long long modified;      /* seconds since 1970-01-01 UTC */
    int       is_directory;
    int       reserved;
} QALXfile_info;


#ifdef __cplusplus
} /* extern "C" */
#endif

/* Prototypes of the 120 entries, from the one table.
 *
 * Common rules (qaldb/README.md gives the whole of each entry):
 *  - Entries with an int result return the sqlcode they leave behind
 *    (QALXget_sqlcode gives the same): negative = error, 100 = no (more)
 *    rows. The character tests and the text and file services
 *    (QALXcom_is..., _to..., _str..., _f..., _stat, _tmpnam,
 *    _parse_command_line, _multiwide, _wcstombs) leave the sqlcode alone.
 *  - Name lists (QALXget_schema_names, _superschema_names,
 *    _schema_transactions, _enabled_databases): with a null buffer only
 *    *count is set; then a buffer of *count 32-byte names is filled and
 *    *count becomes the number written.
 *  - QALXprint_fn: the client's output routine, int out(const char *, ...),
 *    or printf. The interface prints listings through it.
 *  - Mode QALX_MODE_ASYNC (1) needs an async id pointer; the call returns at
 *    once with the id written. Descriptors handed to asynchronous work stay
 *    untouched by the caller until it completes.
 *  - QALXcom_setjmp returns a buffer that the caller arms at once with
 *    setjmp; QALXcom_longjmp does not return. No object with a destructor
 *    may live in the frames that a raise leaves.
 *  - Texts returned by pointer (QALXcom_umsg, QALXcom_error_code,
 *    QALXint_report_error, QALXascii_to_datetime) belong to the interface.
 *  - Path buffers (QALXcom_get_qaldir, QALXcom_tmpnam) hold QALX_MAX_PATH
 *    bytes; name buffers QALX_NAME_SIZE; QALXdatetime_to_ascii's text 80. */
#include "qaldb6_entries.h"

#ifdef __cplusplus
extern "C" {
#endif
#define QALX_ENTRY(row, name, ret, params, args, fail) ret QALXAPI name params;
QALX_ENTRIES
#undef QALX_ENTRY
#ifdef __cplusplus
}
#endif

/* ------------------------------------------------------------------------
 * Layout checks
 * ------------------------------------------------------------------------ */
#ifdef __cplusplus
#define QALX_STATIC_ASSERT(c, m) static_assert(c, m)
#else
#define QALX_STATIC_ASSERT(c, m) _Static_assert(c, m)
#endif

QALX_STATIC_ASSERT(sizeof(qalca) == 592, "qalca size");
QALX_STATIC_ASSERT(offsetof(qalca, sqlcode) == 12, "qalca.sqlcode");
QALX_STATIC_ASSERT(offsetof(qalca, sqlerrmc) == 16, "qalca.sqlerrmc");
QALX_STATIC_ASSERT(offsetof(qalca, sqlerrml) == 528, "qalca.sqlerrml");
QALX_STATIC_ASSERT(offsetof(qalca, sqlerrpos) == 588, "qalca.sqlerrpos");

QALX_STATIC_ASSERT(sizeof(sqlvar_name) == 36, "sqlname size");
QALX_STATIC_ASSERT(sizeof(QALXdatetime) == 8, "datetime size");
QALX_STATIC_ASSERT(sizeof(QALXclient_location) == 104, "client location size");
QALX_STATIC_ASSERT(offsetof(QALXclient_location, netaddr) == 1, "client netaddr");
QALX_STATIC_ASSERT(offsetof(QALXclient_location, user) == 30, "client user");
QALX_STATIC_ASSERT(offsetof(QALXclient_location, password) == 62, "client password");
QALX_STATIC_ASSERT(offsetof(QALXclient_location, major) == 100, "client major");
QALX_STATIC_ASSERT(offsetof(QALXclient_location, minor) == 102, "client minor");
QALX_STATIC_ASSERT(sizeof(QALXschema_file_location) == 344, "schema file location size");
QALX_STATIC_ASSERT(offsetof(QALXschema_file_location, file_name) == 100, "schema file name");
QALX_STATIC_ASSERT(offsetof(QALXparameters, max_statements) == 20, "parameters: sixth int");
QALX_STATIC_ASSERT(offsetof(QALXparameters, autorename_mode) == 52, "parameters: 14th int");
QALX_STATIC_ASSERT(offsetof(QALXparameters, schema_file) == 56, "parameters: schema file");
QALX_STATIC_ASSERT(offsetof(QALXparameters, language_code) == 400, "parameters: int at 400");
QALX_STATIC_ASSERT(offsetof(QALXparameters, client) == 404, "parameters: client");
QALX_STATIC_ASSERT(offsetof(QALXparameters, client.major) == 504, "parameters: client major");
QALX_STATIC_ASSERT(offsetof(QALXparameters, client.minor) == 506, "parameters: client minor");
QALX_STATIC_ASSERT(sizeof(QALXparameters) == 508, "parameters size");
QALX_STATIC_ASSERT(sizeof(QALXsuperschema_error) == 1216, "superschema error size");
QALX_STATIC_ASSERT(offsetof(QALXsuperschema_error, schema_ca) == 32, "superschema schema area");
QALX_STATIC_ASSERT(offsetof(QALXsuperschema_error, db_ca) == 624, "superschema db area");
QALX_STATIC_ASSERT(offsetof(QALXgrant_info, grantee) == 32, "grant second name");

#if defined(__SIZEOF_POINTER__) && __SIZEOF_POINTER__ == 4 || defined(_WIN32) && !defined(_WIN64)
QALX_STATIC_ASSERT(sizeof(sqlvar) == 52, "sqlvar size (32-bit)");
QALX_STATIC_ASSERT(offsetof(sqlvar, sqldata) == 0, "sqlvar.sqldata");
QALX_STATIC_ASSERT(offsetof(sqlvar, sqlind) == 4, "sqlvar.sqlind");
QALX_STATIC_ASSERT(offsetof(sqlvar, sqltype) == 8, "sqlvar.sqltype");
QALX_STATIC_ASSERT(offsetof(sqlvar, sqlnull) == 10, "sqlvar.sqlnull");
QALX_STATIC_ASSERT(offsetof(sqlvar, sqllen) == 12, "sqlvar.sqllen");
QALX_STATIC_ASSERT(offsetof(sqlvar, sqlscale) == 14, "sqlvar.sqlscale");
QALX_STATIC_ASSERT(offsetof(sqlvar, sqlname) == 16, "sqlvar.sqlname");
QALX_STATIC_ASSERT(offsetof(sqlda, sqld) == 2, "sqlda.sqld");
QALX_STATIC_ASSERT(offsetof(sqlda, sqlvar) == 4, "sqlda.sqlvar");
QALX_STATIC_ASSERT(offsetof(QALXschema_info, next) == 144, "schema record link");
QALX_STATIC_ASSERT(offsetof(QALXdb_info, next) == 1332, "database record link");
QALX_STATIC_ASSERT(offsetof(QALXgrant_info, next) == 64, "grant entry link");
#else
QALX_STATIC_ASSERT(sizeof(sqlvar) == 64, "sqlvar size (64-bit)");
QALX_STATIC_ASSERT(offsetof(sqlvar, sqlind) == 8, "sqlvar.sqlind");
QALX_STATIC_ASSERT(offsetof(sqlvar, sqltype) == 16, "sqlvar.sqltype");
QALX_STATIC_ASSERT(offsetof(sqlvar, sqlnull) == 18, "sqlvar.sqlnull");
QALX_STATIC_ASSERT(offsetof(sqlvar, sqllen) == 20, "sqlvar.sqllen");
QALX_STATIC_ASSERT(offsetof(sqlvar, sqlscale) == 22, "sqlvar.sqlscale");
QALX_STATIC_ASSERT(offsetof(sqlvar, sqlname) == 24, "sqlvar.sqlname");
QALX_STATIC_ASSERT(offsetof(sqlda, sqld) == 2, "sqlda.sqld");
QALX_STATIC_ASSERT(offsetof(sqlda, sqlvar) == 8, "sqlda.sqlvar");
QALX_STATIC_ASSERT(offsetof(QALXschema_info, next) == 144, "schema record link");
QALX_STATIC_ASSERT(offsetof(QALXdb_info, next) == 1336, "database record link");
QALX_STATIC_ASSERT(offsetof(QALXgrant_info, next) == 64, "grant entry link");
#endif

#endif /* QALDB6_H */
