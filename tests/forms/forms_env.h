// forms_env.h - the set-up every forms test program shares: the library is
// entered once before the first test and left after the last.  Include it
// in one source file of a program.
#ifndef FORMS_ENV_H
#define FORMS_ENV_H

#include <gtest/gtest.h>

#include "formkit2.h"

class FormsLibrary : public ::testing::Environment {
public:
    void SetUp() override { ASSERT_EQ(PN_enter(), PN_SUCCESS); }
    void TearDown() override { PN_exit(); }
};

// Registered once per program, however many files include this.
inline ::testing::Environment *const forms_library_env = ::testing::AddGlobalTestEnvironment(new FormsLibrary);

#endif
