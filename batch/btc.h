// Front end of the batch utility: start-up, the command loop and dispatch.
#ifndef BTC_H
#define BTC_H

// Takes the next command out of the statement buffer; 0 when it is used up.
int get_utl_line();

#endif
