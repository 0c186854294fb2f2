// The shipped message catalogue (the install tree's message files) against
// every message the batch utility fetches: each number is there with a
// clear text, and a text that the utility uses as a printf format has
// exactly the conversions of the arguments that it passes.
#include "qal_message_uses.h"
#include "qaldb6.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

const char k_not_initialized[] = "Message file not initialized";

using qaldb::k_message_uses;
using qaldb::MessageUse;
using qaldb::USE_CODE;
using qaldb::USE_FORMAT;
using qaldb::USE_LINE;

bool conversions_of(const std::string &format, std::vector<std::string> &out, std::string &why)
{
    return qaldb::printf_conversions(format, out, why);
}

std::string joined(const std::vector<std::string> &tokens)
{
    std::string s;
    for (const std::string &t : tokens)
        s += (s.empty() ? "" : " ") + t;
    return s.empty() ? "(none)" : s;
}

bool is_clear(const std::string &text)
{
    bool visible = false;
    for (unsigned char c : text) {
        if (c < 0x20 && c != '\n' && c != '\t')
            return false;
        if (c > ' ')
            visible = true;
    }
    return visible;
}

class ShippedCatalogue : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The install tree the build makes, in its install layout.
        for (int part = 0; part < 3; part++)
            ASSERT_EQ(QALXcom_init_ums_msg(part, QALDB_INSTALL_TREE, 0, 0), 0)
                << "part " << part << ": " << QALXget_qalca()->sqlerrmc;
    }
};

TEST_F(ShippedCatalogue, EveryMessageOfTheUtilityIsThereWithTheConversionsItsCallerPasses)
{
    for (const MessageUse &row : k_message_uses) {
        char number[16];
        std::snprintf(number, sizeof number, "0x%08x", row.number);
        SCOPED_TRACE(std::string(number) + " (" + row.where + ")");
        std::string text = QALXcom_umsg(row.number);
        ASSERT_NE(text.compare(0, sizeof k_not_initialized - 1, k_not_initialized), 0) << text;
        EXPECT_EQ(text.find("is not in the message file"), std::string::npos) << "missing: " << text;
        EXPECT_TRUE(is_clear(text)) << "not a clear text: '" << text << "'";

        std::vector<std::string> expected, found;
        std::string why;
        ASSERT_TRUE(conversions_of(row.conversions, expected, why)) << "the table's own format: " << why;
        if (row.use == USE_FORMAT) {
            EXPECT_TRUE(conversions_of(text, found, why)) << why << " in '" << text << "'";
            EXPECT_EQ(joined(found), joined(expected)) << "conversions of '" << text << "'";
        } else {
            // Printed as it is, a '%' would show as itself, or break the
            // line when a later change makes the text a format.
            EXPECT_EQ(text.find('%'), std::string::npos) << "a text printed as it is: '" << text << "'";
        }
        if (row.use == USE_LINE) {
            EXPECT_EQ(text.find('\n'), std::string::npos) << "a text within one line: '" << text << "'";
        }
        if (row.use == USE_CODE) {
            EXPECT_STRNE(QALXcom_error_code(row.number), "UNKNOWN_ERROR_CODE");
        }
    }
}

// The binding's stubs answer with their own copy of this text when the
// interface cannot be loaded; the two must read alike.
TEST_F(ShippedCatalogue, BindingFailureTextIsTheStubsText)
{
    EXPECT_STREQ(QALXcom_umsg(static_cast<unsigned>(QALX_BINDING_FAILED)), QALX_BINDING_FAILED_TEXT);
}

TEST(ConversionReader, ReadsFlagsWidthsPrecisionsLengthsAndPercent)
{
    struct Case {
        const char *format;
        bool ok;
        const char *tokens;
    } cases[] = {
        {"plain text", true, "(none)"},
        {"100%% done", true, "(none)"},
        {"%-30s|%5d|%+.3f|%#x|%08X|%i", true, "s d g x x d"},
        {"%*d and %.*s", true, "* d * s"},
        {"%ld %hd %hhu %lld %I64d %zu %Lg %lg", true, "ld hd hhu lld I64d zu Lg lg"},
        {"%c%%%p", true, "c p"},
        {"ends in %", false, ""},
        {"%-", false, ""},
        {"%y", false, ""},
        {"%n", false, ""},
        {"%5", false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format);
        std::vector<std::string> tokens;
        std::string why;
        ASSERT_EQ(conversions_of(c.format, tokens, why), c.ok) << why;
        if (c.ok) {
            EXPECT_EQ(joined(tokens), c.tokens);
        }
    }
}

} // namespace
