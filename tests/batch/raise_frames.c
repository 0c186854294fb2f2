/* A frame between a recovery point and a raise that would notice being
 * unwound: its cleanup variable runs only when the frame is left by an
 * exception-style unwind, never when a raise restores the armed frame. */
static void count_cleanup(int **counter)
{
    ++**counter;
}

void qal_test_call_through_cleanup(void (*inner)(void), int *counter)
{
    int *guard __attribute__((cleanup(count_cleanup))) = counter;
    inner();
}
