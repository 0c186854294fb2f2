// live_blocks.h - the library's count of the blocks it has allocated and
// not freed, read through its export so that the tests of the DLL can read
// it as well as those linking the library's objects.
#ifndef LIVE_BLOCKS_H
#define LIVE_BLOCKS_H

#include <gtest/gtest.h>

#include "formkit2.h"

inline int live_blocks()
{
    int n = -1;
    EXPECT_EQ(PN_debug_live_blocks(&n), PN_SUCCESS);
    return n;
}

#endif
