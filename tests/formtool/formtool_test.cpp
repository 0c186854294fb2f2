// formtool_test.cpp - formtool: describe then build gives back the same
// description for every reader fixture (in this process), malformed
// descriptions are refused with their line, and each subcommand of the
// program on good and bad input with its exit status and messages; the
// pictures of shot are decoded back here with the Windows Imaging Component.
#include <gtest/gtest.h>

#include <wincodec.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "formtool.h"
#include "forms_env.h"
#include "reader_fixtures.h"

namespace {

// Binary mode keeps CR LF pairs and picture bytes as they are on disk. A file that cannot be
// opened gives "", the same as an empty one.
std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Binary mode keeps each "\n" as one byte. The stream closes itself on return, so the text is on
// disk before a caller starts formtool on it.
bool write_file(const std::string &path, const std::string &text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    return (bool)out;
}

// The name is appended directly, so process_temp_dir() has to end in a backslash. Tests that need
// the folder itself as an argument take that last character off again.
std::string temp_path(const std::string &name)
{
    return std::string(process_temp_dir()) + name;
}

// describe of the form file at path; "" when it does not load.
std::string describe_file(const std::string &path, int *status = nullptr)
{
    Form *f = nullptr;
    int s = PNf_new(1, path.c_str(), nullptr, &f);
    if (status)
        *status = s;
    if (s != PN_SUCCESS)
        return "";
    // The stamp is left out because it changes with each save; with it, descriptions of two files
    // holding the same form could not be compared as text.
    std::string text = ft_describe(f, false);
    PNf_delete(f);
    return text;
}

// The number of blocks the library holds at the moment. Callers take it before and after some work
// and compare, so only the difference matters.
int live()
{
    int n = -1;
    PN_debug_live_blocks(&n);
    return n;
}

// ---- describe and build, in this process -----------------------------

class DescribeBuild : public ::testing::TestWithParam<int> {};

// The trip is fixture file, description, built form, saved copy, second description. Only the two
// texts are compared, so anything ft_describe does not write is not checked here.
TEST_P(DescribeBuild, BuildingTheDescriptionGivesItBack)
{
    // Reader versions 3, 4, 5 and 6 are saved as 6, and versions 7 and 8 as 8.
    const int version = GetParam();
    // Older forms are built as version 6 (their titles come from the file
    // name, so the copy has the same name in a folder of its own).
    const int out_version = version >= 7 ? 8 : 6;
    std::string original = write_temp_file(every_type(version), "sample.pnf");
    ASSERT_FALSE(original.empty());
    std::string first = describe_file(original);
    ASSERT_FALSE(first.empty());
    // Taken after describe_file has deleted its own form and before the build, so the later
    // comparison covers the build, the save and the delete alone.
    int blocks = live();
    Form *built = nullptr;
    FtError error;
    ASSERT_EQ(ft_build(first, &built, &error), PN_SUCCESS) << error.line << ": " << error.message;
    std::string folder = temp_path("copy\\");
    // The result is not looked at: a folder left from before serves as well, and one that cannot
    // be made shows up as a failed save on the next line.
    CreateDirectoryA(folder.c_str(), NULL);
    ASSERT_EQ(PNf_save_older_format(built, (folder + "sample.pnf").c_str(), out_version), PN_SUCCESS);
    // Has to come before the block count is compared, since the built form itself holds blocks.
    PNf_delete(built);
    EXPECT_EQ(live(), blocks) << "build keeps nothing";
    EXPECT_EQ(describe_file(folder + "sample.pnf"), first);
    // The file goes first because RemoveDirectoryA removes only an empty folder.
    DeleteFileA((folder + "sample.pnf").c_str());
    RemoveDirectoryA(folder.c_str());
    DeleteFileA(original.c_str());
}

// The generator names the cases v3 to v8, so a failure shows the reader version instead of an
// index.
INSTANTIATE_TEST_SUITE_P(ReaderVersions, DescribeBuild, ::testing::Values(3, 4, 5, 6, 7, 8),
                         [](const ::testing::TestParamInfo<int> &i) { return "v" + std::to_string(i.param); });

// Values that need care in text: escapes, bytes above 127, fractions,
// extremes, a font, bitmap data and native items.
TEST(Describe, AwkwardValuesSurviveBuildAndDescribe)
{
    // The doubled backslashes leave the escapes in the description itself: the title line holds
    // the characters \t and \x01, and it is ft_build, not the C++ compiler, that turns them into
    // bytes.
    const std::string text =
        "form\n"
        "  title \"tab\\there \\\"quoted\\\" back\\\\slash \\xE9\\x01\"\n"
        "  attributes 0xC1\n"
        "  x_low 100\n  y_low 100\n  x_high 499\n  y_high 399\n  orig_width 400\n  orig_height 300\n"
        "  background_colour -3\n"
        "  description \"\"\n"
        "  description \"FORMTITLE=not used in version 8\"\n"
        "  default_button 11\n"
        "end\n"
        "gadget button 11\n"
        "  value 0.1\n"
        "  point_size 13\n"
        "  font_weight 700\n"
        "  font_face \"Arial\"\n"
        "  off_bitmap_info 28000000010000000100000001000100000000000400000000000000000000000200000000000000"
        "00000000FFFFFF00\n"
        "  off_bitmap_bits 80000000\n"
        "  second_text \"\"\n"
        "end\n"
        "gadget slider 12\n"
        "  low_value -1e-300\n"
        "  high_value 1.7976931348623157e+308\n"
        "  increment 0.3333333333333333\n"
        "end\n"
        "gadget native_field 13\n"
        "  item 1 \"a\"\n"
        "  list_item 0 \"b c\"\n"
        "end\n";
    Form *f = nullptr;
    FtError error;
    ASSERT_EQ(ft_build(text, &f, &error), PN_SUCCESS) << error.line << ": " << error.message;
    std::string path = temp_path("awkward.pnf");
    ASSERT_EQ(PNf_save(f, path.c_str()), PN_SUCCESS);
    // Described from memory before the form is deleted, so that the comparison below sets the
    // built form against the one loaded back from the file.
    std::string first = ft_describe(f, false);
    PNf_delete(f);
    std::string again = describe_file(path);
    EXPECT_EQ(again, first);
    // Equal texts alone would not notice a value that the build had already dropped or changed,
    // because it would be missing from both. These lines are therefore looked for as they were
    // written in the input.
    for (const char *line : {"  title \"tab\\there \\\"quoted\\\" back\\\\slash \\xE9\\x01\"\n", "  value 0.1\n",
                             "  low_value -1e-300\n", "  increment 0.3333333333333333\n", "  second_text \"\"\n",
                             "  font_face \"Arial\"\n", "  list_item 0 \"b c\"\n", "  default_button 11\n"})
        EXPECT_NE(again.find(line), std::string::npos) << line << "in\n" << again;
    DeleteFileA(path.c_str());
}

// The expected values are fixed ones from the fixture file, which works because the form is only
// loaded and not saved in between.
TEST(Describe, StampHoldsTheValuesEverySaveWritesAnew)
{
    std::string path = write_temp_file(every_type(8), "stamped.pnf");
    Form *f = nullptr;
    ASSERT_EQ(PNf_new(1, path.c_str(), nullptr, &f), PN_SUCCESS);
    std::string text = ft_describe(f, true);
    // rfind with position 0 can match only at the very start, so a result of 0 means "begins
    // with". The expected text runs on into "form" to show that the form block follows the stamp's
    // end directly.
    EXPECT_EQ(text.rfind("stamp\n  file_version 8\n  file_sub_version 1\n  library_version \"02.01.09.02\"\n"
                         "  system_version 0xA280105\n  reserved \"\"\n  author_node \"node1\"\n"
                         "  author_name \"author1\"\n  creation_date 900000000\nend\nform\n",
                         0),
              0u)
        << text.substr(0, 300);
    // build passes over the stamp.
    Form *built = nullptr;
    FtError error;
    ASSERT_EQ(ft_build(text, &built, &error), PN_SUCCESS) << error.message;
    // Both sides are described without the stamp, which leaves the form and gadget blocks to show
    // whether reading past the stamp disturbed what comes after it.
    EXPECT_EQ(ft_describe(built, false), ft_describe(f, false));
    PNf_delete(built);
    PNf_delete(f);
    DeleteFileA(path.c_str());
}

// Each text is refused with PN_INVALID_VALUE, and both line and message must match exactly, so a
// change of wording in the parser has to be repeated in this table.
TEST(Build, MalformedDescriptionsAreRefusedWithTheirLine)
{
    struct Case {
        const char *text;
        int line;
        const char *message;
    } cases[] = {
        {"form\n  nonsense 1\nend\n", 2, "'nonsense' is no key of the form block"},
        {"# comment\n\nform\n  x_low 40000\nend\n", 4, "x_low: 40000 is out of range (-32768 to 32767)"},
        {"form\n  title unquoted\nend\n", 2, "title: expected a quoted text, found unquoted"},
        {"form\n  title \"open\nend\n", 2, "a quoted text is not closed"},
        {"form\n  x_low\nend\n", 2, "'x_low' takes one value"},
        // Colour codes take one byte in a form file: an RGB code (10000 and
        // more) would be cut to its low byte.
        {"form\n  background_colour 10255\nend\n", 2, "background_colour: 10255 is out of range (-128 to 127)"},
        {"gadget rect 7\n  off_colour 128\nend\n", 2, "off_colour: 128 is out of range (-128 to 127)"},
        {"form\nend\nform\nend\n", 3, "a second form block"},
        {"form\n  x_low 1\n", 1, "the form block has no 'end'"},
        {"widget 3\n", 1, "'widget' begins no form, stamp or gadget block"},
        {"gadget widget 3\nend\n", 1, "'widget' is no gadget type"},
        {"gadget button x\nend\n", 1, "label: 'x' is not a whole number"},
        {"gadget button 7\n  value abc\nend\n", 2, "value: 'abc' is not a number"},
        {"gadget button 7\n  on_text \"x\"\nend\n", 2, "'on_text' is no key of a button"},
        {"gadget button 7\n  gadget text 8\n  end\nend\n", 2, "a button holds no gadgets"},
        {"gadget group 5\n  text \"g\"\nend\n", 2, "'text' is no key of a group"},
        {"gadget group 5\n  gadget checklist 6\n    text \"x\"\nend\n", 1, "group 5 has no 'end'"},
        {"gadget field 9\n  row x \"a\"\nend\n", 2, "row: 'x' is not a whole number"},
        {"gadget toggle 9\n  row 0 \"a\"\nend\n", 2, "'row' is no key of a toggle"},
        {"gadget toggle 9\n  list 10\n  end\nend\n", 2, "only a field has a list"},
        {"gadget field 9\n  list 10\n  end\n  list 11\n  end\nend\n", 4, "a field has one list"},
        {"gadget button 7\n  off_bitmap_info 2800\nend\n", 2,
         "off_bitmap_info: a bitmap information block has at least 40 bytes"},
        {"gadget button 7\n  on_bitmap_bits 0G\nend\n", 2, "on_bitmap_bits: expected hex digits in pairs"},
        {"gadget button 7\n  on_bitmap_bits 00\nend\n", 3, "on_bitmap_bits without on_bitmap_info"},
        {"gadget button 7\n  font_face \"a face name longer than thirty-one\"\nend\n", 2,
         "font_face: a font face has at most 31 bytes"},
        {"gadget button 7\n  text \"zero \\x00 byte\"\nend\n", 2, "text: expected a quoted text, found \"zero \\x00 byte\""},
        {"form\n  default_button 12\nend\n", 2, "default_button 12: no gadget has that label"},
        {"gadget button 7\nend extra\n", 2, "'end' takes no value"},
    };
    std::string deep;
    for (int i = 0; i <= FK_MAX_DEPTH; i++)
        deep += "gadget group " + std::to_string(100 + i) + "\n";
    // The case keeps only a pointer into deep, so deep must stay unchanged and alive until the
    // loop over all cases is done.
    Case too_deep = {deep.c_str(), FK_MAX_DEPTH + 1, "gadgets are nested more than 64 deep"};
    // Blocks and open forms are counted before the first refusal. Several cases fail after part of
    // a form has been read, and whatever was made up to then has to be gone again at the end.
    int blocks = live();
    int forms_before = 0;
    PN_get_num_forms_menus(&forms_before);
    std::vector<Case> all(std::begin(cases), std::end(cases));
    all.push_back(too_deep);
    for (const Case &c : all) {
        // A pointer that is not null and must not be followed: the check for nullptr below then
        // proves that ft_build clears it on failure, rather than leaving it as it was.
        Form *f = reinterpret_cast<Form *>(1);
        // Fresh for each case, so that the line and message of the case before cannot satisfy the
        // checks.
        FtError error;
        EXPECT_EQ(ft_build(c.text, &f, &error), PN_INVALID_VALUE) << c.text;
        EXPECT_EQ(f, nullptr);
        EXPECT_EQ(error.line, c.line) << c.text;
        EXPECT_EQ(error.message, c.message) << c.text;
    }
    int forms_after = 0;
    PN_get_num_forms_menus(&forms_after);
    EXPECT_EQ(forms_after, forms_before) << "no form left behind";
    EXPECT_EQ(live(), blocks);
}

// ---- The program -------------------------------------------------------

struct ToolRun {
    // Stays -1 when the program cannot be started or does not finish in time. The tests expect 0,
    // 1 or 2, so such a run fails their status checks.
    int status = -1;
    std::string out, err;
};

// Runs formtool (beside this program) with the arguments, standard input
// from input_path when given.
ToolRun formtool(const std::string &arguments, const std::string &input_path = "")
{
    char exe[MAX_PATH];
    GetModuleFileNameA(NULL, exe, sizeof exe);
    std::string dir(exe);
    // rfind gives the index of the last backslash and + 1 turns it into a length that includes it,
    // so the program's name can be appended as it is.
    dir = dir.substr(0, dir.rfind('\\') + 1);
    // Each run uses the same two files, and CREATE_ALWAYS empties them first. Runs must therefore
    // follow one another, and a caller needs the returned strings to keep an earlier run's output.
    std::string out_path = temp_path("run.out"), err_path = temp_path("run.err");
    // TRUE makes the three handles inheritable. This and the TRUE passed to CreateProcessA are
    // both needed for the program to receive them.
    SECURITY_ATTRIBUTES sa = {sizeof sa, NULL, TRUE};
    // Files rather than pipes: nobody has to read while the program runs, so long output cannot
    // fill a pipe and block it.
    HANDLE out = CreateFileA(out_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &sa, CREATE_ALWAYS, 0, NULL);
    HANDLE err = CreateFileA(err_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &sa, CREATE_ALWAYS, 0, NULL);
    // Without an input file the program reads from NUL, which is at its end at once, so a command
    // that reads standard input does not wait for a keyboard.
    HANDLE in = input_path.empty() ? CreateFileA("NUL", GENERIC_READ, 0, &sa, OPEN_EXISTING, 0, NULL)
                                   : CreateFileA(input_path.c_str(), GENERIC_READ, FILE_SHARE_READ, &sa,
                                                 OPEN_EXISTING, 0, NULL);
    STARTUPINFOA si;
    memset(&si, 0, sizeof si);
    si.cb = sizeof si;
    // Without this flag Windows ignores the three handles set below.
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = in;
    si.hStdOutput = out;
    si.hStdError = err;
    PROCESS_INFORMATION pi;
    // The quotes keep a program path with spaces in one piece, as no separate application name is
    // passed and Windows takes it from the command line.
    std::string command = "\"" + dir + "formtool.exe\" " + arguments;
    ToolRun r;
    // CreateProcessA takes a pointer to modifiable characters here, hence &command[0] and not
    // c_str().
    if (CreateProcessA(NULL, &command[0], NULL, NULL, TRUE, 0, NULL, NULL, &si, &pi)) {
        // Bounded: a hung program fails the test instead of the run.
        if (WaitForSingleObject(pi.hProcess, 60000) == WAIT_OBJECT_0) {
            DWORD code = 0;
            GetExitCodeProcess(pi.hProcess, &code);
            r.status = (int)code;
        } else {
            // The 99 is not read back; status keeps its -1, and the output written so far is still
            // returned to help explain the failure.
            TerminateProcess(pi.hProcess, 99);
        }
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
    }
    // Closed whether or not the program started. A handle left open shares the file for reading
    // only, so the next run could not create run.out and run.err anew.
    CloseHandle(in);
    CloseHandle(out);
    CloseHandle(err);
    r.out = read_file(out_path);
    r.err = read_file(err_path);
    // Text written by the program has Windows line ends.
    for (std::string *s : {&r.out, &r.err}) {
        std::string t;
        for (char ch : *s)
            if (ch != '\r')
                t += ch;
        *s = t;
    }
    return r;
}

// Gives each test fresh form files of version 8 and version 5 and one file that is no form. The
// tests pass their paths to the program and read its status and messages.
class Program : public ::testing::Test {
protected:
    std::string v8, v5, junk;
    void SetUp() override
    {
        v8 = write_temp_file(every_type(8), "prog8.pnf");
        v5 = write_temp_file(every_type(5), "prog5.pnf");
        Bytes b;
        b.str("not a form");
        junk = write_temp_file(b, "junk.pnf");
        // A fatal failure in SetUp makes googletest skip the test body, so no test runs on a
        // missing fixture; TearDown still follows.
        ASSERT_FALSE(v8.empty() || v5.empty() || junk.empty());
    }
    void TearDown() override
    {
        // Names that a test did not create are simply not found. A new output name belongs in this
        // list: BuildFailures, for one, expects out.pnf not to exist and would fail on a leftover.
        for (const char *n : {"prog8.pnf", "prog5.pnf", "junk.pnf", "out.pnf", "up.pnf", "d1.txt", "d2.txt", "bad.txt",
                              "run.out", "run.err"})
            DeleteFileA(temp_path(n).c_str());
    }
    // Keeps a path with spaces one argument. The path must not end in a backslash, which would
    // turn the closing quote into a literal one.
    static std::string q(const std::string &path) { return "\"" + path + "\""; }
};

// Status 2 stands for a wrong command line. The other tests show 1 for a command that was
// understood but failed on its files.
TEST_F(Program, CommandLineErrors)
{
    ToolRun r = formtool("");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("usage:\n  formtool check FILE..."), std::string::npos) << r.err;
    r = formtool("frobnicate x");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.rfind("formtool: unknown command 'frobnicate'\nusage:", 0), 0u) << r.err;
    EXPECT_EQ(formtool("check").status, 2);
    EXPECT_EQ(formtool("describe").status, 2);
    EXPECT_EQ(formtool("describe a b").status, 2);
    EXPECT_EQ(formtool("upgrade a").status, 2);
    EXPECT_EQ(formtool("build a").status, 2);
    // The input file "a" is not made by the fixture, yet the message is about the option alone.
    // The readers take version 7 files, but it is not offered as an output version.
    r = formtool("build a b --version 7");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "formtool: --version takes 6 or 8\n");
}

TEST_F(Program, Check)
{
    ToolRun r = formtool("check " + q(v8) + " " + q(v5));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, v8 + ": version 8, form \"prog8.pnf\", 18 gadgets\n" + v5 +
                         ": version 5, form \"prog5.pnf\", 18 gadgets\n");
    std::string missing = temp_path("missing.pnf");
    // The good file comes first and the two bad ones after it, which shows that one failure
    // neither stops the remaining files nor hides the earlier result. The failures are part of the
    // report on standard output, and one of them is enough for status 1.
    r = formtool("check " + q(v8) + " " + q(missing) + " " + q(junk));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, v8 + ": version 8, form \"prog8.pnf\", 18 gadgets\n" + missing + ": PN_FORM_FILE_NOT_FOUND\n" +
                         junk + ": PN_NOT_A_FORM_FILE\n");
}

// Covers both ways to feed build: first standard input, named "-", then a file argument. The
// program's own output is the input, with the CRs already taken out by the formtool helper.
TEST_F(Program, DescribeBuildDescribeThroughAPipeOfFiles)
{
    ToolRun d1 = formtool("describe " + q(v8));
    ASSERT_EQ(d1.status, 0) << d1.err;
    // The program has to print just what ft_describe returns in this process, without a stamp
    // unless asked for one.
    EXPECT_EQ(d1.out, describe_file(v8));
    ASSERT_TRUE(write_file(temp_path("d1.txt"), d1.out));
    ToolRun b = formtool("build - " + q(temp_path("out.pnf")), temp_path("d1.txt"));
    ASSERT_EQ(b.status, 0) << b.err;
    EXPECT_EQ(b.out, "");
    ToolRun d2 = formtool("describe " + q(temp_path("out.pnf")));
    EXPECT_EQ(d2.status, 0);
    // The form now sits in out.pnf instead of prog8.pnf, and its description must still be the
    // same to the byte.
    EXPECT_EQ(d2.out, d1.out);
    // As version 6 from a file argument.
    b = formtool("build " + q(temp_path("d1.txt")) + " " + q(temp_path("out.pnf")) + " --version 6");
    ASSERT_EQ(b.status, 0) << b.err;
    EXPECT_EQ(formtool("check " + q(temp_path("out.pnf"))).out,
              temp_path("out.pnf") + ": version 6, form \"out.pnf\", 18 gadgets\n");
    ToolRun s = formtool("describe --stamp " + q(v8));
    EXPECT_EQ(s.out.rfind("stamp\n  file_version 8\n", 0), 0u);
}

TEST_F(Program, DescribeAndUpgradeFailures)
{
    ToolRun r = formtool("describe " + q(junk));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "formtool: " + junk + ": cannot be loaded: PN_NOT_A_FORM_FILE\n");
    // The reason goes to standard error only, so output redirected to a file is not mixed with it.
    EXPECT_EQ(r.out, "");
    r = formtool("upgrade " + q(temp_path("missing.pnf")) + " " + q(temp_path("up.pnf")));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "formtool: " + temp_path("missing.pnf") + ": cannot be loaded: PN_FORM_FILE_NOT_FOUND\n");
    // An output in a folder nobody may write in (sysfs through Wine's Z:).
    r = formtool("upgrade " + q(v5) + " Z:\\sys\\kernel\\up.pnf");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "formtool: Z:\\sys\\kernel\\up.pnf: cannot be written: PN_ACCESS_DENIED\n");
}

TEST_F(Program, UpgradeWritesVersion8)
{
    ToolRun r = formtool("upgrade " + q(v5) + " " + q(temp_path("up.pnf")));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(formtool("check " + q(temp_path("up.pnf"))).out,
              temp_path("up.pnf") + ": version 8, form \"up.pnf\", 18 gadgets\n");
    // The same form, as far as version 8 holds it.
    Form *a = nullptr, *b = nullptr;
    ASSERT_EQ(PNf_new(1, v5.c_str(), nullptr, &a), PN_SUCCESS);
    // Both forms are open at once until the descriptions are taken, so this call passes 2 where
    // the one above passes 1.
    ASSERT_EQ(PNf_new(2, temp_path("up.pnf").c_str(), nullptr, &b), PN_SUCCESS);
    std::string da = ft_describe(a, false), db = ft_describe(b, false);
    PNf_delete(a);
    PNf_delete(b);
    // Version 8 keeps a point size only with a font block, which these
    // gadgets from version 5 have not; everything else is the same.
    auto without_point_sizes = [](std::string s) {
        std::string t;
        std::istringstream in(s);
        for (std::string l; std::getline(in, l);)
            if (l.find("point_size ") == std::string::npos)
                t += l + "\n";
        return t;
    };
    EXPECT_EQ(without_point_sizes(db), without_point_sizes(da));
}

TEST_F(Program, BuildFailures)
{
    ASSERT_TRUE(write_file(temp_path("bad.txt"), "form\n  x_low 1\nend\ngadget button 7\n  wobble 3\nend\n"));
    ToolRun r = formtool("build " + q(temp_path("bad.txt")) + " " + q(temp_path("out.pnf")));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "formtool: " + temp_path("bad.txt") + ":5: 'wobble' is no key of a button\n");
    // GetFileAttributesA gives this value for a path that does not exist, which serves here as the
    // test for "no file". It relies on TearDown having removed the out.pnf of earlier tests.
    EXPECT_EQ(GetFileAttributesA(temp_path("out.pnf").c_str()), INVALID_FILE_ATTRIBUTES) << "nothing written";
    r = formtool("build - " + q(temp_path("out.pnf")), temp_path("bad.txt"));
    EXPECT_EQ(r.status, 1);
    // Standard input has no path to show, so the message names it in words and keeps the same line
    // number.
    EXPECT_EQ(r.err, "formtool: standard input:5: 'wobble' is no key of a button\n");
    r = formtool("build " + q(temp_path("none.txt")) + " " + q(temp_path("out.pnf")));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "formtool: " + temp_path("none.txt") + ": cannot be read\n");
    // An output that is a folder.
    ASSERT_TRUE(write_file(temp_path("d1.txt"), "form\nend\n"));
    std::string folder = process_temp_dir();
    // Names the folder without its final backslash, which before the closing quote from q would be
    // read as an escaped quote.
    folder.pop_back();
    r = formtool("build " + q(temp_path("d1.txt")) + " " + q(folder));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot be written: PN_ACCESS_DENIED"), std::string::npos) << r.err;
}

// ---- shot ---------------------------------------------------------------

// A PNG file decoded by the Windows Imaging Component: its size and its
// pixels as 0x00RRGGBB, row by row from the top.
struct Decoded {
    // The size and pixels may be used only while error is "". The tests check that first.
    UINT width = 0, height = 0;
    std::vector<uint32_t> pixels;
    std::string error;
    // Does no range check, so x must be below width and y below height. The bytes change order on
    // the way: the pixel 0x00DD0000 is dark red and becomes RGB(0xDD, 0, 0), which as a COLORREF
    // is 0x000000DD.
    COLORREF at(UINT x, UINT y) const
    {
        uint32_t p = pixels[(size_t)y * width + x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
};

// Each step runs only if hr is still a success, so hr keeps the first failure and the later steps
// fall through to the common clean-up.
Decoded decode_png(const std::string &path)
{
    Decoded d;
    // Kept because only a successful call may be balanced by CoUninitialize. It fails, for
    // example, when the thread has already entered COM in another mode.
    HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IWICImagingFactory *factory = nullptr;
    IWICBitmapDecoder *decoder = nullptr;
    IWICBitmapFrameDecode *frame = nullptr;
    IWICBitmapSource *bgra = nullptr;
    // Each byte becomes one wide character, which fits plain ASCII paths.
    std::wstring wide(path.begin(), path.end());
    HRESULT hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                  (void **)&factory);
    if (SUCCEEDED(hr))
        hr = factory->CreateDecoderFromFilename(wide.c_str(), nullptr, GENERIC_READ, WICDecodeMetadataCacheOnDemand,
                                                &decoder);
    // The component chooses a decoder by the file's content, so a picture in another format named
    // shot.png would decode without complaint. Asking for the container format catches that.
    GUID container = GUID_NULL;
    if (SUCCEEDED(hr))
        hr = decoder->GetContainerFormat(&container);
    if (SUCCEEDED(hr) && container != GUID_ContainerFormatPng)
        d.error = "not a PNG";
    if (SUCCEEDED(hr))
        hr = decoder->GetFrame(0, &frame);
    // Brings the frame to one known layout, whatever the PNG stores. The bytes B, G, R, A read as
    // a little-endian number give 0xAARRGGBB, and the mask below takes the alpha off.
    if (SUCCEEDED(hr))
        hr = WICConvertBitmapSource(GUID_WICPixelFormat32bppBGRA, frame, &bgra);
    if (SUCCEEDED(hr))
        hr = bgra->GetSize(&d.width, &d.height);
    if (SUCCEEDED(hr)) {
        d.pixels.resize((size_t)d.width * d.height);
        hr = bgra->CopyPixels(nullptr, d.width * 4, d.width * 4 * d.height, reinterpret_cast<BYTE *>(d.pixels.data()));
        for (uint32_t &p : d.pixels)
            p &= 0xFFFFFF;
    }
    // Clears the pixels too, so that a copy that failed half way is not taken for a picture.
    if (FAILED(hr)) {
        char text[64];
        snprintf(text, sizeof text, "decoding failed (0x%08lx)", (unsigned long)hr);
        d.error = text;
        d.pixels.clear();
    }
    // Released in the reverse order of their making and before CoUninitialize. Those a failed step
    // did not reach are still null and are skipped.
    for (IUnknown *u : std::initializer_list<IUnknown *>{bgra, frame, decoder, factory})
        if (u)
            u->Release();
    if (SUCCEEDED(init))
        CoUninitialize();
    return d;
}

// Width and height as the PNG's header holds them (big-endian, after the
// signature and the IHDR chunk's length and type).
bool png_header_size(const std::string &bytes, UINT *width, UINT *height)
{
    // The 24 bytes are the signature (8), the chunk length (4), its type (4), the width (4) and
    // the height (4), which puts the two sizes at 16 and 20. The length is tested first, so
    // nothing is read past the end of a short file.
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || bytes.compare(12, 4, "IHDR") != 0)
        return false;
    // The step through unsigned char matters: a byte above 127 would otherwise be sign-extended
    // and set the bits of its neighbours. The bytes 00 00 01 40 give 0x140, a width of 320.
    auto be32 = [&](size_t at) {
        return (UINT)(unsigned char)bytes[at] << 24 | (UINT)(unsigned char)bytes[at + 1] << 16 |
               (UINT)(unsigned char)bytes[at + 2] << 8 | (UINT)(unsigned char)bytes[at + 3];
    };
    *width = be32(16);
    *height = be32(20);
    return true;
}

class Shot : public Program {
protected:
    std::string png = temp_path("shot.png");
    // Replaces the base version, so it has to call it for the files that Program made.
    void TearDown() override
    {
        for (const char *n : {"shot.png", "shot.pnf"})
            DeleteFileA(temp_path(n).c_str());
        Program::TearDown();
    }
    // A form file from a description; "" when it cannot be made.
    std::string form_file(const std::string &description)
    {
        Form *f = nullptr;
        FtError error;
        // An EXPECT and not an ASSERT, because an ASSERT returns without a value and this method
        // returns a string. The caller stops at the "" instead. Each call writes the same
        // shot.pnf, so only the latest form can be used.
        EXPECT_EQ(ft_build(description, &f, &error), PN_SUCCESS) << error.line << ": " << error.message;
        if (!f)
            return "";
        std::string path = temp_path("shot.pnf");
        int status = PNf_save(f, path.c_str());
        PNf_delete(f);
        EXPECT_EQ(status, PN_SUCCESS);
        return status == PN_SUCCESS ? path : "";
    }
};

TEST_F(Shot, PicturesTheFormAtItsClientSizeInItsBackgroundColour)
{
    struct Case {
        const char *what;
        int colour;
        COLORREF rgb;           // the colour code's colour on a true-colour screen
        unsigned attributes;
        int width, height;
    } cases[] = {
        {"blue, resizable", PN_BLUE, RGB(0, 0, 0xFF), 0, 320, 200},
        {"dark red, not resizable, odd size", PN_DK_RED, RGB(0xDD, 0, 0), PN_NOT_RESIZABLE, 201, 133},
        {"yellow, temporary", PN_YELLOW, RGB(0xFF, 0xFF, 0), PN_TEMPORARY_WINDOW, 150, 90},
        {"dark green, stored collapsed: pictured open", PN_DK_GREEN, RGB(0, 0xBB, 0), PN_DISPLAY_COLLAPSED, 240, 160},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The high coordinates are inclusive, hence the - 1: a width of 320 from x_low 150 gives
        // x_high 469, and a height of 200 from y_low 120 gives y_high 319.
        std::string file = form_file("form\n  attributes " + std::to_string(c.attributes) + "\n  x_low 150\n  y_low 120\n" +
                                     "  x_high " + std::to_string(150 + c.width - 1) + "\n  y_high " +
                                     std::to_string(120 + c.height - 1) + "\n  orig_width " + std::to_string(c.width) +
                                     "\n  orig_height " + std::to_string(c.height) + "\n  background_colour " +
                                     std::to_string(c.colour) + "\nend\n");
        ASSERT_FALSE(file.empty());
        // The form's client size as the library loads it.
        Form *f = nullptr;
        // The size is read through the library first, so a description with wrong coordinates
        // fails here and is not blamed on the picture.
        ASSERT_EQ(PNf_new(1, file.c_str(), nullptr, &f), PN_SUCCESS);
        int w = 0, h = 0;
        PNf_get_size(f, &w, &h);
        PNf_delete(f);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);

        ToolRun r = formtool("shot " + q(file) + " " + q(png));
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out + r.err, "");
        UINT hw = 0, hh = 0;
        // Reads the size straight from the file's bytes, independently of the decoder used below.
        ASSERT_TRUE(png_header_size(read_file(png), &hw, &hh)) << "a PNG file with its header";
        EXPECT_EQ((int)hw, w);
        EXPECT_EQ((int)hh, h);
        Decoded d = decode_png(png);
        ASSERT_EQ(d.error, "");
        // Fatal, because the points below are worked out from the size: a width of 0 would make
        // width - 1 wrap round.
        ASSERT_EQ((int)d.width, w);
        ASSERT_EQ((int)d.height, h);
        const struct {
            const char *name;
            UINT x, y;
        } points[] = {{"top left", 0, 0}, {"centre", d.width / 2, d.height / 2}, {"bottom right", d.width - 1, d.height - 1}};
        for (const auto &p : points)
            EXPECT_EQ(d.at(p.x, p.y), c.rgb) << p.name;
        // Counted instead of checked one by one, so that a wrong 320 by 200 picture gives one
        // number and not up to 64000 messages.
        size_t others = 0;
        for (uint32_t px : d.pixels)
            others += RGB((px >> 16) & 0xFF, (px >> 8) & 0xFF, px & 0xFF) != c.rgb;
        EXPECT_EQ(others, 0u) << "a form without gadgets is its background only";
    }
}

TEST_F(Shot, AnOlderPictureIsReplacedWhole)
{
    std::string file = form_file("form\n  background_colour 7\nend\n");
    ASSERT_FALSE(file.empty());
    // The filler is much longer than the PNG of a plain form. A picture merely written over its
    // start could still decode, since a PNG marks its own end; the size check below is what would
    // notice the old tail.
    ASSERT_TRUE(write_file(png, std::string(100000, 'x')));
    ToolRun r = formtool("shot " + q(file) + " " + q(png));
    ASSERT_EQ(r.status, 0) << r.err;
    Decoded d = decode_png(png);
    ASSERT_EQ(d.error, "");
    EXPECT_EQ(d.at(0, 0), RGB(0xFF, 0, 0));
    EXPECT_LT(read_file(png).size(), 100000u) << "nothing of the older file is left";
}

TEST_F(Shot, BadInputIsRefusedWithItsReasonAndNoPicture)
{
    std::string file = form_file("form\n  background_colour 9\nend\n");
    ASSERT_FALSE(file.empty());
    std::string missing = temp_path("missing.pnf");
    std::string folder = process_temp_dir();
    folder.pop_back();
    const struct {
        const char *what;
        std::string arguments;
        int status;
        std::string err;          // the whole message, or its start when it ends in "..."
    } cases[] = {
        {"no output named", "shot " + q(file), 2, "usage:\n..."},
        {"one argument too many", "shot " + q(file) + " " + q(png) + " x", 2, "usage:\n..."},
        {"a form file that is not there", "shot " + q(missing) + " " + q(png), 1,
         "formtool: " + missing + ": cannot be loaded: PN_FORM_FILE_NOT_FOUND\n"},
        {"no form file", "shot " + q(junk) + " " + q(png), 1,
         "formtool: " + junk + ": cannot be loaded: PN_NOT_A_FORM_FILE\n"},
        {"a folder nobody may write in", "shot " + q(file) + " Z:\\sys\\kernel\\shot.png", 1,
         "formtool: Z:\\sys\\kernel\\shot.png: cannot be written: the file cannot be made: ..."},
        {"a folder that is not there", "shot " + q(file) + " " + q(temp_path("none\\shot.png")), 1,
         "formtool: " + temp_path("none\\shot.png") + ": cannot be written: the file cannot be made: ..."},
        {"an output that is a folder", "shot " + q(file) + " " + q(folder), 1,
         "formtool: " + folder + ": cannot be written: the file cannot take its place: ..."},
    };
    // All cases run even if one fails, and the trace names the one concerned.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ToolRun r = formtool(c.arguments);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, "");
        std::string want = c.err;
        // The length is tested first because size() - 3 would wrap for a shorter text.
        // "usage:\n..." becomes the prefix "usage:\n".
        bool prefix = want.size() >= 3 && want.compare(want.size() - 3, 3, "...") == 0;
        if (prefix) {
            want.resize(want.size() - 3);
            EXPECT_EQ(r.err.rfind(want, 0), 0u) << r.err;
            // More than one character beyond the prefix is asked for, so a lone line end does not
            // pass as a reason.
            EXPECT_GT(r.err.size(), want.size() + 1) << "a reason follows: " << r.err;
        } else {
            EXPECT_EQ(r.err, want);
        }
        // Checked after each case, also those that name another output, so a picture written to
        // the wrong place by an earlier case cannot go unnoticed.
        EXPECT_EQ(GetFileAttributesA(png.c_str()), INVALID_FILE_ATTRIBUTES) << "no picture written";
    }
    // Nothing is left beside the outputs that could not be written.
    WIN32_FIND_DATAA found;
    // FindFirstFileA gives INVALID_HANDLE_VALUE when nothing matches, which is the wanted result.
    // Otherwise found holds the first leftover's name for the message, and the search has to be
    // closed.
    HANDLE h = FindFirstFileA(temp_path("*.tmp").c_str(), &found);
    EXPECT_EQ(h, INVALID_HANDLE_VALUE) << found.cFileName;
    if (h != INVALID_HANDLE_VALUE)
        FindClose(h);
}

}  // namespace
