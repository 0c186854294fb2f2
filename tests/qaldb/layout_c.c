/* The public header compiles as C, with its layout checks. */
#include "qaldb6.h"

int qaldb_layout_from_c(void) { return (int)sizeof(qalca) + (int)offsetof(QALXparameters, client); }
