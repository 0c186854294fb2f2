/*
 * fk_alloc.cpp - the library's one allocator pair and its owned strings.
 */
#include <stdlib.h>
#include <string.h>

#include "fk_core.h"

static long fk_blocks;  /* live blocks; only the UI thread allocates */
static long fk_fail_countdown = -1;  /* tests: allocations left before one fails */

long fk_alloc_fail_after(long count)
{
    long left = fk_fail_countdown;
    fk_fail_countdown = count;
    return left;
}

static int fk_injected_failure(void)
{
    if (fk_fail_countdown < 0)
        return 0;
    return fk_fail_countdown-- == 0;
}

char fk_empty[1] = {0};

void *fk_alloc(size_t size)
{
    if (fk_injected_failure())
        return NULL;
    void *block = calloc(1, size ? size : 1);
    if (block)
        fk_blocks++;
    return block;
}

void *fk_alloc_array(size_t count, size_t size)
{
    if (size && count > (size_t)-1 / size)
        return NULL;
    return fk_alloc(count * size);
}

void *fk_realloc(void *block, size_t size)
{
    if (!block)
        return fk_alloc(size);
    if (fk_injected_failure())
        return NULL;
    return realloc(block, size ? size : 1);
}

void fk_free(void *block)
{
    if (!block)
        return;
    fk_blocks--;
    free(block);
}

/* Records given up, oldest first from fk_retired_next; held outside the
   count of live blocks. */
static void *fk_retired[FK_RETIRED_KEPT];
static int fk_retired_next;

void fk_retire(void *block, size_t size)
{
    if (!block)
        return;
    /* A use of the stale record reads this rather than its old contents. */
    memset(block, 0xDD, size);
    fk_blocks--;
    free(fk_retired[fk_retired_next]);
    fk_retired[fk_retired_next] = block;
    fk_retired_next = (fk_retired_next + 1) % FK_RETIRED_KEPT;
}

void fk_retired_release(void)
{
    for (void *&block : fk_retired) {
        free(block);
        block = NULL;
    }
    fk_retired_next = 0;
}

long fk_live_blocks(void)
{
    return fk_blocks;
}

char *fk_strndup(const char *bytes, size_t n)
{
    if (n == 0)
        return fk_empty;
    char *copy = (char *)fk_alloc(n + 1);
    if (copy)
        memcpy(copy, bytes, n);
    return copy;
}

char *fk_strdup(const char *text)
{
    if (!text)
        return fk_empty;
    return fk_strndup(text, strlen(text));
}

void fk_free_string(char *text)
{
    if (text && text != fk_empty)
        fk_free(text);
}

int fk_set_string(char **slot, const char *text)
{
    char *copy = fk_strdup(text);
    if (!copy)
        return PN_NO_MEMORY;
    fk_free_string(*slot);
    *slot = copy;
    return PN_SUCCESS;
}

extern "C" int PN_debug_live_blocks(int *count)
{
    if (!count)
        return PN_INVALID_VALUE;
    *count = (int)fk_blocks;
    return PN_SUCCESS;
}
