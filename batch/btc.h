// Front end of the batch utility: start-up, the command loop and dispatch.
#ifndef BTC_H
#define BTC_H

// Exit statuses. A run whose -i script was abandoned after an error ends
// with its own status, so that a failed script is not reported as success;
// so does a run whose output could not be written (this one wins).
enum { EXIT_OK = 0, EXIT_FAILED = 1, EXIT_SCRIPT_ABANDONED = 2, EXIT_OUTPUT_FAILED = 3 };

// Takes the next command out of the statement buffer; 0 when it is used up.
int get_utl_line();

#endif
