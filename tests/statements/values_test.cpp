// Value listing and entry for descriptors that the interface of this project
// never describes (UNKNOWN_TYPE, types outside the table, date-time values
// that cannot be shown, texts without their terminator, long names): the
// routines are called on descriptors built here. The interface is bound as
// in the utility, for the catalogue texts and the date-time conversions.
#include "qal_dld.h"
#include "uco.h"
#include "utl.h"
#include "utlstmt.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// One descriptor entry with an owned value buffer of its own size.
struct Var {
    short type;
    short len;
    std::string name;
    std::vector<unsigned char> value; // copied into a buffer of at least len (+1 for text) bytes
    int indicator;
};

// Builds a descriptor from C heap blocks: the entry array, one value buffer and one indicator per
// entry. The tests keep the result in table_, whose descriptors TearDown hands to
// QALutl_clear_sqlda.
sqlda make_sqlda(const std::vector<Var> &vars)
{
    sqlda d;
    d.sqln = d.sqld = (short)vars.size();
    // An empty list still asks for one entry, because calloc of zero elements may return null. The
    // zero fill also sets the fields not assigned below.
    d.sqlvar = static_cast<sqlvar *>(std::calloc(vars.size() ? vars.size() : 1, sizeof(sqlvar)));
    for (std::size_t i = 0; i < vars.size(); i++) {
        sqlvar &v = d.sqlvar[i];
        v.sqltype = vars[i].type;
        v.sqllen = vars[i].len;
        v.sqlscale = QALX_NO_SCALE;
        v.sqlname.length = (short)vars[i].name.size();
        // The copy stops at the size of the name array and adds no terminator, so readers must go
        // by sqlname.length.
        std::memcpy(v.sqlname.data, vars[i].name.data(),
                    vars[i].name.size() < sizeof v.sqlname.data ? vars[i].name.size() : sizeof v.sqlname.data);
        // The type and length must already be set, since the buffer size is worked out from the
        // entry itself.
        std::size_t size = QALutl_value_size(&v);
        // Zeroed memory leaves zeros after a short value: "ab" in a larger buffer reads back as
        // the text "ab". A value longer than the buffer is cut to it.
        v.sqldata = static_cast<char *>(std::calloc(1, size));
        if (!vars[i].value.empty())
            std::memcpy(v.sqldata, vars[i].value.data(), vars[i].value.size() < size ? vars[i].value.size() : size);
        // An indicator of -1 makes the value NULL; the tests use 0 for a value that is present.
        v.sqlind = static_cast<int *>(std::malloc(sizeof(int)));
        *v.sqlind = vars[i].indicator;
    }
    return d;
}

// The length is given explicitly so that zero bytes survive: "\x01\xff\x00" with 3 keeps its last
// byte, where a length taken from the string would stop at 2.
std::vector<unsigned char> bytes(const char *text, std::size_t n)
{
    return std::vector<unsigned char>(text, text + n);
}

// Gives the raw bytes of a QALXdatetime, ready for Var::value. Nothing is range-checked, so that
// month 13 reaches the listing routines unchanged; fields not set here stay zero.
std::vector<unsigned char> datetime(short year, int month, int day, int hour, int minute, int second)
{
    QALXdatetime t{};
    t.year = year;
    t.month = (unsigned char)month;
    t.day = (unsigned char)day;
    t.hour = (unsigned char)hour;
    t.minute = (unsigned char)minute;
    t.second = (unsigned char)second;
    const unsigned char *p = reinterpret_cast<const unsigned char *>(&t);
    return std::vector<unsigned char>(p, p + sizeof t);
}

class Values : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite. A failed ASSERT_EQ returns from this
    // function, so the two initialising calls are not made on an unbound interface.
    static void SetUpTestSuite()
    {
        ASSERT_EQ(QALdld_is_dload_done(), 0) << "the interface could not be bound";
        QALXinitialize(nullptr);
        QALuco_initialize_ums(7);
    }

    // Points the utility's global state at this fixture: output to one temporary file, prompts to
    // another, and the statement table to two blank entries. The tests can then call the routines
    // directly and compare the text.
    void SetUp() override
    {
        out_ = std::tmpfile();
        in_ = std::tmpfile();
        ASSERT_NE(out_, nullptr);
        ASSERT_NE(in_, nullptr);
        QALbtc_outfp = out_;
        node_.stream = in_;
        node_.below = nullptr;
        node_.from_option = 0;
        QALbtc_inputs = &node_;
        QALbtc_name_column = 0;
        // Zeroing gives every descriptor a known empty state for TearDown. The ids then become -1,
        // because 0 is the id that the tests give to a statement in use.
        std::memset(table_, 0, sizeof table_);
        for (int i = 0; i < 2; i++)
            table_[i].id = -1;
        QALutl_stmts = table_;
        QALutl_stmt_count = 2;
        QALutl_current_stmt = 0;
    }

    void TearDown() override
    {
        // Both descriptors of both entries are cleared, including those that a test never filled
        // or has already cleared itself.
        for (QALutl_stmt &e : table_) {
            QALutl_clear_sqlda(&e.input);
            QALutl_clear_sqlda(&e.output);
        }
        // The globals are reset before the streams close, so none of them keeps pointing at a
        // closed file or at a member of the destroyed fixture.
        QALbtc_outfp = nullptr;
        QALbtc_inputs = nullptr;
        QALutl_stmts = nullptr;
        QALutl_stmt_count = 0;
        std::fclose(out_);
        std::fclose(in_);
    }

    // What was printed since the last call.
    std::string printed()
    {
        std::fflush(out_);
        // Output is only ever appended, so the write position is also the length of the text. The
        // rewind that follows is needed before reading from a stream that was just written.
        long end = std::ftell(out_);
        std::string text((std::size_t)end, '\0');
        std::rewind(out_);
        std::size_t got = std::fread(&text[0], 1, (std::size_t)end, out_);
        text.resize(got);
        std::fclose(out_);
        // A fresh file takes the place of the one read, so the next call returns only newer text.
        // QALbtc_outfp has to follow, since the old stream is closed.
        out_ = std::tmpfile();
        QALbtc_outfp = out_;
        return text;
    }

    // The answers that the prompts read next.
    void answers(const char *text)
    {
        // Replacing the file drops answers left unread from an earlier call. The rewind at the end
        // puts the prompts at the first answer.
        std::fclose(in_);
        in_ = std::tmpfile();
        node_.stream = in_;
        std::fputs(text, in_);
        std::rewind(in_);
    }

    FILE *out_ = nullptr;
    FILE *in_ = nullptr;
    QALbtc_input node_{};
    QALutl_stmt table_[2];
};

// Calls the handler of as under a recovery point, as the command loop
// would; returns the code that it raised, or 0.
unsigned parm_raising(const char *line)
{
    // The code is 0 on the first pass, and the handler runs. A raise comes back to the armed point
    // with its code set, which skips the handler and goes on to the disarm, so both ways leave the
    // recovery point disarmed.
    unsigned code = 0;
    QALUCO_ARM(code);
    if (code == 0)
        QALutl_parm(reinterpret_cast<std::intptr_t>(line));
    QALUCO_DISARM();
    return code;
}

// The two cases of type 42 show that the indicator decides first: with 0 the value is left blank,
// with -1 the row says NULL although the type is not in the table.
TEST_F(Values, RowListingOfTypesTheInterfaceNeverDescribes)
{
    struct Case {
        const char *what;
        Var var;
        const char *listed;
    } cases[] = {
        {"UNKNOWN_TYPE: the catalogue text, then every byte", {QALX_SQL_UNKNOWN, 3, "b", bytes("\x01\xff\x00", 3), 0},
         "\nb : UNKNOWN_TYPE: 0x1 0xff 0x0 \n"},
        {"a type outside the table shows no value", {42, 4, "odd", bytes("abcd", 4), 0}, "\nodd : \n"},
        {"a date-time value that cannot be shown", {QALX_SQL_TIMESTAMP, 8, "t", datetime(1995, 13, 1, 0, 0, 0), 0},
         "\nt : <invalid timestamp>\n"},
        {"a valid date-time value", {QALX_SQL_TIMESTAMP, 8, "t", datetime(1995, 12, 1, 13, 45, 0), 0},
         "\nt : 1995-12-01:13:45:00\n"},
        {"a text without its terminator stops at sqllen", {QALX_SQL_CHAR, 3, "c", bytes("abcdef", 6), 0},
         "\nc : 'abc'\n"},
        {"NULL whatever the type", {42, 4, "n", bytes("", 0), -1}, "\nn : NULL\n"},
    };
    for (const Case &c : cases) {
        // The descriptor lives in table_ so that TearDown can reach it. It is cleared at the end
        // of each pass, because the next assignment overwrites its pointers.
        table_[0].output = make_sqlda({c.var});
        QALutl_output_data(&table_[0].output);
        EXPECT_EQ(printed(), c.listed) << c.what;
        QALutl_clear_sqlda(&table_[0].output);
    }
}

// With a name column of 0, the padding follows the longest name: 34 characters plus one make 35,
// so "ID" gets 33 blanks. With 1 the column is fixed at 32, so "ID" gets 30 and the 34-character
// name runs straight into its colon.
TEST_F(Values, NameColumn)
{
    std::string longest(34, 'N');
    table_[0].output = make_sqlda({{QALX_SQL_INTEGER, 4, "ID", bytes("\x07\0\0\0", 4), 0},
                                   {QALX_SQL_INTEGER, 4, longest, bytes("\x08\0\0\0", 4), 0}});
    QALutl_output_data(&table_[0].output);
    EXPECT_EQ(printed(), "\nID" + std::string(33, ' ') + ": 7\n" + longest + " : 8\n") << "longest name plus one";
    QALbtc_name_column = 1;
    QALutl_output_data(&table_[0].output);
    EXPECT_EQ(printed(), "\nID" + std::string(30, ' ') + ": 7\n" + longest + ": 8\n") << "-t: 32 columns, longer names unpadded";
    // A name length the interface got wrong is held to the 34 characters.
    QALbtc_name_column = 0;
    // Were 300 used as it stands, the padding of the "ID" row would grow too. The expected text
    // equals the first listing, so the limit applies to the column width as well as to the name.
    table_[0].output.sqlvar[1].sqlname.length = 300;
    QALutl_output_data(&table_[0].output);
    EXPECT_EQ(printed(), "\nID" + std::string(33, ' ') + ": 7\n" + longest + " : 8\n");
}

// Input values are shown differently from output rows: UNKNOWN_TYPE appears as quoted text instead
// of hex bytes, and type 42 is named by its number instead of left blank. The empty answer accepts
// the offered statement id 0.
TEST_F(Values, InputListingOfUnknownAndUnshowableValues)
{
    table_[0].id = 0;
    table_[0].input = make_sqlda({{QALX_SQL_UNKNOWN, 4, "?1", bytes("ab", 2), 0},
                                  {QALX_SQL_TIMESTAMP, 8, "?2", datetime(2001, 13, 1, 0, 0, 0), 0},
                                  {42, 4, "?3", bytes("", 0), 0}});
    answers("\n");
    QALutl_show_input_parms(0);
    EXPECT_EQ(printed(), "Enter the statement id [0]:\n"
                         "\tParameters for current statement\n"
                         "\tPARAM NUMBER\t\tVALUE\n"
                         "\t------------\t\t-----\n"
                         "\n"
                         "\t0           \t\t'ab'\n"
                         "\t1           \t\t<invalid timestamp>\n"
                         "\t2           \t\tunknown type: 42\n");
}

// The entry starts as NULL with a length of 4, which leaves room for three characters and the
// terminator: "abcdefgh" becomes "abc". Storing it also turns the indicator from -1 to 0.
TEST_F(Values, UnknownTypeEntryKeepsToItsBuffer)
{
    table_[0].id = 0;
    table_[0].input = make_sqlda({{QALX_SQL_UNKNOWN, 4, "?1", bytes("", 0), -1}});
    sqlvar &v = table_[0].input.sqlvar[0];

    // Inline: the rest of the line, cut to what the buffer holds with its
    // terminator.
    answers("\n");
    EXPECT_EQ(parm_raising("as 0 abcdefgh"), 0u);
    EXPECT_EQ(printed(), "Enter the statement id [0]:\n");
    EXPECT_STREQ(v.sqldata, "abc");
    EXPECT_EQ(*v.sqlind, 0);

    // By prompts: the first word of the answer.
    answers("\n0\n  xy zzz\n");
    EXPECT_EQ(parm_raising("as"), 0u);
    EXPECT_EQ(printed(), "Enter the statement id [0]:\n"
                         "Enter parameter number (zero-based position): "
                         "Enter parameter value (UNKNOWN_TYPE): ");
    EXPECT_STREQ(v.sqldata, "xy");
}

// The type is refused both inline and by prompts. The indicator must still be -1 after the inline
// attempt, so a refused parameter stays NULL.
TEST_F(Values, ParameterOfATypeOutsideTheTableRaises)
{
    table_[0].id = 0;
    table_[0].input = make_sqlda({{42, 4, "?1", bytes("", 0), -1}});
    answers("\n");
    EXPECT_EQ(parm_raising("as 0 1"), (unsigned)QALE_BAD_TYPE);
    EXPECT_EQ(*table_[0].input.sqlvar[0].sqlind, -1);

    // There is no third answer, because the raise comes before a value is read. printed() was not
    // called after the inline attempt, so the expected text begins with the statement prompt of
    // both calls.
    answers("\n0\n");
    EXPECT_EQ(parm_raising("as"), (unsigned)QALE_BAD_TYPE);
    EXPECT_EQ(printed(), "Enter the statement id [0]:\n"
                         "Enter the statement id [0]:\n"
                         "Enter parameter number (zero-based position): Enter parameter value ");
}

} // namespace
