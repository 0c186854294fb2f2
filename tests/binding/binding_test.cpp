// Binding of the database interface: the selection rule, the install
// directory search over a private configuration store, platform kinds, and
// binding a test interface library with its failure boxes and stub results.
#include "qal_dld.h"
#include "qal_dld_internal.h"
#include "qal_platform.h"
#include "qal_stub_rows.h"
#include "qaldb6.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// Appended to the trace directory in each reset call, and used to spell the expected library
// paths.
const char sep = qalplat::path_separator();

// ---------------------------------------------------------------------------
// Selection rule
// ---------------------------------------------------------------------------

struct SelectionCase {
    const char *what;
    std::vector<QALdld_version> offered; // in offering order
    int selected;                        // index into offered, -1 for none
};

// Feeds the offers in order to QALdld_offer with 5.3.1 required, giving each offer its own index
// as the path. The path left in choice therefore names the winner: {5,1,0} then {5,2,4} leaves
// "1", which comes back as 1. A best major of 0 stands for "nothing chosen", so a case must not
// offer a version with major 0.
int select_index(const std::vector<QALdld_version> &offered)
{
    // One choice is carried through the whole loop, since an offer is weighed against the best one
    // so far. That is why the order of offers can matter.
    QALdld_choice choice = {{0, 0, 0}, std::string()};
    for (std::size_t i = 0; i < offered.size(); ++i)
        QALdld_offer(QALdld_version{5, 3, 1}, choice, offered[i], std::to_string(i).c_str());
    // The major is tested first because std::stoi throws on the empty path that remains when no
    // offer was taken.
    return choice.best.major == 0 ? -1 : std::stoi(choice.path);
}

TEST(SelectionRule, PicksByTheRuleForRequired531)
{
    const SelectionCase cases[] = {
        {"only a lower major: nothing", {{4, 9, 9}}, -1},
        {"no required minor: the highest minor", {{5, 1, 0}, {5, 2, 4}}, 1},
        {"no required minor, reversed", {{5, 2, 4}, {5, 1, 0}}, 0},
        {"required minor beats a higher one", {{5, 4, 0}, {5, 3, 0}}, 1},
        {"required minor is kept against a higher one", {{5, 3, 0}, {5, 4, 0}}, 0},
        {"highest release within the minor", {{5, 3, 0}, {5, 3, 2}, {5, 3, 1}}, 1},
        {"release below the required one still qualifies", {{5, 3, 0}}, 0},
        {"lowest major not below the required", {{7, 0, 0}, {6, 1, 0}}, 1},
        {"a higher major only when nothing better", {{6, 0, 0}, {5, 0, 9}}, 1},
        {"same version twice keeps the first", {{5, 3, 2}, {5, 3, 2}}, 0},
        // The required-minor comparison is made for any major, so with two
        // minors of a higher major the first offered can win.
        {"order-dependent: 6.3 before 6.5 keeps 6.3", {{6, 3, 0}, {6, 5, 0}}, 0},
        {"order-dependent: 6.5 before 6.3 keeps 6.5", {{6, 5, 0}, {6, 3, 0}}, 0},
        {"higher minor of a higher major otherwise wins", {{6, 1, 0}, {6, 5, 0}}, 1},
    };
    // select_index starts from an empty choice on each call, so the rows don't influence one
    // another and can be reordered or extended freely.
    for (const SelectionCase &c : cases)
        EXPECT_EQ(select_index(c.offered), c.selected) << c.what;
}

// Tries all 24 orders of four versions and expects 5.3.2 from each of them. This set has a single
// version above major 5, so it avoids the order-dependent cases listed in the test before.
TEST(SelectionRule, FourVersionsInEveryOrderSelect532)
{
    std::vector<QALdld_version> versions = {{5, 1, 0}, {5, 3, 0}, {5, 3, 2}, {6, 0, 0}};
    // Must start in ascending order: std::next_permutation returns false after the last ordering,
    // so any other start would skip some of the 24.
    std::vector<int> order = {0, 1, 2, 3};
    do {
        std::vector<QALdld_version> offered;
        for (int i : order)
            offered.push_back(versions[i]);
        // The result is a position in this round's offered list, not in versions. With order
        // 2,0,3,1 the winner is at position 0, and order[0] maps it back to versions[2], which is
        // 5.3.2.
        int got = select_index(offered);
        // Has to stop the test here, because -1 would be used as an index into order on the next
        // line.
        ASSERT_NE(got, -1);
        EXPECT_EQ(order[got], 2) << "order " << order[0] << order[1] << order[2] << order[3];
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST(SelectionRule, VersionTextNeedsFourNumbers)
{
    struct {
        const char *text;
        bool ok;
        // Compared only in rows where ok is true; the empty braces in the other rows are filler.
        int numbers[4];
    } cases[] = {
        {"5.3.1.25", true, {5, 3, 1, 25}},
        {"5.3.1.25 beta", true, {5, 3, 1, 25}},
        {" 6.0.0.1", true, {6, 0, 0, 1}},
        {"5.3.1", false, {}},
        {"5.3.x.1", false, {}},
        {"5..3.1", false, {}},
        {"", false, {}},
        {"99999999999.0.0.0", true, {2147483647, 0, 0, 0}}, // clamped, no overflow
    };
    for (const auto &c : cases) {
        int numbers[4] = {};
        EXPECT_EQ(QALdld_scan_version(c.text, numbers), c.ok) << '"' << c.text << '"';
        // After a rejected text the output array is not looked at, so the test makes no promise
        // about numbers scanned before the error, such as the 5 and 3 of "5.3.x.1".
        if (c.ok) {
            EXPECT_TRUE(std::equal(numbers, numbers + 4, c.numbers)) << c.text;
        }
    }
}

// ---------------------------------------------------------------------------
// Install directory search over the configuration store
// ---------------------------------------------------------------------------

struct Registration {
    const char *subkey; // subkeys are named so that the store lists them in this order
    const char *version; // null: no such value
    const char *path;    // null: no such value
};

// One search over a freshly filled store. The result and the development flag are compared in each
// row, the directory only when the result is 0, so "" in a failing row is filler.
struct SearchCase {
    const char *what;
    std::vector<Registration> registered;
    // Creates the product key with no version below it. With no registrations and this false the
    // key itself is absent; both situations are expected to give QALDLD_NOT_REGISTERED.
    bool empty_product_key;
    // Null leaves the override unset.
    const char *devdir;
    int result;
    std::string directory;
    int development;
};

TEST(InstallSearch, RegistryVariantOverTheStore)
{
    // These strings must outlive the table, which keeps plain pointers to their characters. 255
    // characters plus the terminator take 256 bytes, the most a PathName may need; 256 characters
    // would take 257. The override has a smaller limit: at 255 characters it is passed over and
    // the registered version is used.
    const std::string long255(255, 'p'), long256(256, 'q'), dev255(255, 'd');
    const SearchCase cases[] = {
        {"four versions select 5.3.2",
         {{"k0", "6.0.0.1", "/v600"}, {"k1", "5.3.2.7", "/v532"}, {"k2", "5.1.0.0", "/v510"}, {"k3", "5.3.0.0", "/v530"}},
         false, nullptr, 0, "/v532", 0},
        {"5.1.0 and 5.2.4 select 5.2.4", {{"k0", "5.1.0.1", "/v510"}, {"k1", "5.2.4.1", "/v524"}}, false, nullptr, 0,
         "/v524", 0},
        {"4.9.9 alone: no version qualifies", {{"k0", "4.9.9.9", "/v499"}}, false, nullptr, QALDLD_NO_VERSION, "", 0},
        {"no product key", {}, false, nullptr, QALDLD_NOT_REGISTERED, "", 0},
        {"product key without subkeys", {}, true, nullptr, QALDLD_NOT_REGISTERED, "", 0},
        {"override wins over every version", {{"k0", "5.3.1.25", "/v531"}}, false, "/devdir", 0, "/devdir", 1},
        {"override alone", {}, false, "/devdir", 0, "/devdir", 1},
        {"override too long for its buffer is not read", {{"k0", "5.3.1.25", "/v531"}}, false, dev255.c_str(), 0,
         "/v531", 0},
        {"malformed versions are skipped",
         {{"k0", "5.3", "/a"}, {"k1", "five", "/b"}, {"k2", "5.2.0.1", "/c"}}, false, nullptr, 0, "/c", 0},
        {"a version too long for its buffer is skipped",
         {{"k0", "5.3.1.123456789012345", "/a"}, {"k1", "5.2.0.0", "/b"}}, false, nullptr, 0, "/b", 0},
        {"missing PathName or Version is skipped",
         {{"k0", "5.3.1.0", nullptr}, {"k1", nullptr, "/b"}, {"k2", "5.0.0.0", "/c"}}, false, nullptr, 0, "/c", 0},
        {"only unusable subkeys", {{"k0", "abc", "/a"}, {"k1", nullptr, "/b"}}, false, nullptr, QALDLD_NO_VERSION, "",
         0},
        {"the fourth number is not used", {{"k0", "5.3.2.1", "/a"}, {"k1", "5.3.2.99", "/b"}}, false, nullptr, 0, "/a",
         0},
        {"order-dependent: 6.3.0 listed first stays", {{"k0", "6.3.0.0", "/a"}, {"k1", "6.5.0.0", "/b"}}, false,
         nullptr, 0, "/a", 0},
        {"order-dependent: 6.5.0 listed first stays", {{"k0", "6.5.0.0", "/b"}, {"k1", "6.3.0.0", "/a"}}, false,
         nullptr, 0, "/b", 0},
        {"PathName of 255 characters fits", {{"k0", "5.3.1.25", long255.c_str()}}, false, nullptr, 0, long255, 0},
        {"PathName of 256 characters does not", {{"k0", "5.3.1.25", long256.c_str()}, {"k1", "5.2.0.0", "/b"}}, false, nullptr,
         0, "/b", 0},
    };
    for (const SearchCase &c : cases) {
        // A new store for each row keeps registrations and overrides of one case out of the next.
        PrivateStore store;
        for (const Registration &r : c.registered)
            store.add_version(r.subkey, r.version, r.path);
        if (c.empty_product_key)
            store.add_empty_product();
        if (c.devdir)
            store.set_devdir(c.devdir);
        char directory[QALDLD_DIR_SIZE] = "untouched";
        // 7 is neither of the expected values 0 and 1, so the comparison below also proves that
        // the search writes the flag on its failing returns.
        int development = 7;
        int rc = QALdld_get_qaldir("QAL", 5, 3, 1, directory, &development);
        EXPECT_EQ(rc, c.result) << c.what;
        EXPECT_EQ(development, c.development) << c.what;
        if (rc == 0) {
            EXPECT_EQ(directory, c.directory) << c.what;
        }
    }
}

struct IniCase {
    const char *what;
    const char *text;
    int result;
    const char *directory;
    int development;
};

TEST(InstallSearch, IniVariantOverAProfileFile)
{
    const IniCase cases[] = {
        {"registered section", "[QAL-05.03]\nVersion=5.3.1.25\nPathName=/qal\n", 0, "/qal", 0},
        {"development override", "[QALDEVDIR]\nPathName=/dev\n[QAL-05.03]\nVersion=5.3.1.25\nPathName=/qal\n", 0,
         "/dev", 1},
        {"a higher major in the section qualifies", "[QAL-05.03]\nVersion=6.1.0.0\nPathName=/six\n", 0, "/six", 0},
        {"empty PathName: not registered", "[QAL-05.03]\nVersion=5.3.1.25\nPathName=\n", QALDLD_NOT_REGISTERED, "", 0},
        {"malformed version counts as 0.0.0", "[QAL-05.03]\nVersion=5.3\nPathName=/qal\n", QALDLD_NO_VERSION, "", 0},
        {"too old", "[QAL-05.03]\nVersion=4.0.0.0\nPathName=/qal\n", QALDLD_NO_VERSION, "", 0},
        {"no section: the default text, version 0.0.0", "[QAL-05.02]\nVersion=5.2.0.0\nPathName=/qal\n",
         QALDLD_NO_VERSION, "", 0},
    };
    for (const IniCase &c : cases) {
        // Each row gets its own directory, so the profile file is written anew and its path is
        // handed to the search explicitly.
        TempDir dir;
        std::string file = dir / "QAL.INI";
        write_file(file, c.text);
        char directory[QALDLD_DIR_SIZE] = "";
        int development = 0;
        int rc = QALdld_get_qaldir_ini("QAL", 5, 3, 1, directory, &development, file.c_str());
        EXPECT_EQ(rc, c.result) << c.what;
        EXPECT_EQ(development, c.development) << c.what;
        if (rc == 0) {
            EXPECT_STREQ(directory, c.directory) << c.what;
        }
    }
}

// Reads single values by root, key path and value name. The version added to the store is found
// below Software\Norvane\QAL under the subkey name given to add_version.
TEST(InstallSearch, GetRegKeyValueEx)
{
    PrivateStore store;
    store.add_version("5.3.1", "5.3.1.25", "/qal");
    char buffer[32];
    unsigned long type = 0;
    EXPECT_EQ(GetRegKeyValueEx(QALDLD_HKEY_LOCAL_MACHINE, "Software\\Norvane\\QAL\\5.3.1", "Version", &type, buffer,
                               sizeof buffer),
              0);
    EXPECT_STREQ(buffer, "5.3.1.25");
    EXPECT_EQ(type, 1u); // a string
    // Key paths compare without regard to case, as in the registry.
    EXPECT_EQ(GetRegKeyValueEx(QALDLD_HKEY_LOCAL_MACHINE, "SOFTWARE\\NORVANE\\qal\\5.3.1", "pathname", nullptr, buffer,
                               sizeof buffer),
              0);
    EXPECT_STREQ(buffer, "/qal");
    EXPECT_EQ(GetRegKeyValueEx(QALDLD_HKEY_LOCAL_MACHINE, "Software\\Norvane\\QAL\\5.3.1", "Version", nullptr, buffer,
                               8),
              QALDLD_VALUE_UNREADABLE); // 8 characters and the terminator do not fit into 8
    // A missing value, a missing key, a foreign root and a buffer that is too small share one
    // result code, so a caller can't tell these apart.
    EXPECT_EQ(GetRegKeyValueEx(QALDLD_HKEY_LOCAL_MACHINE, "Software\\Norvane\\QAL\\5.3.1", "Missing", nullptr, buffer,
                               sizeof buffer),
              QALDLD_VALUE_UNREADABLE);
    EXPECT_EQ(GetRegKeyValueEx(QALDLD_HKEY_LOCAL_MACHINE, "Software\\Norvane\\Nothing", "Version", nullptr, buffer,
                               sizeof buffer),
              QALDLD_VALUE_UNREADABLE);
    EXPECT_EQ(GetRegKeyValueEx(0x80000001UL, "Software\\Norvane\\QAL\\5.3.1", "Version", nullptr, buffer,
                               sizeof buffer),
              QALDLD_VALUE_UNREADABLE); // only the local-machine root
}

// Covers the store functions that the search and the other tests build on: writing creates or
// replaces, listing gives direct children, deleting takes the whole subtree.
TEST(ConfigStore, WriteListAndDeleteKeys)
{
    PrivateStore store;
    ASSERT_TRUE(qalplat::config_write_value("Software\\Norvane\\QAL\\a", "Version", "1.0.0.0"));
    // Writing to the nested key also creates b, which has no value of its own. The listing below
    // must show b but not deeper.
    ASSERT_TRUE(qalplat::config_write_value("Software\\Norvane\\QAL\\b\\deeper", "Version", "2.0.0.0"));
    ASSERT_TRUE(qalplat::config_write_value("Software\\Norvane\\QAL\\a", "Version", "1.5.0.0")); // replaces
    std::vector<std::string> names;
    ASSERT_TRUE(qalplat::config_subkeys("Software\\Norvane\\QAL", names));
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
    char value[16];
    ASSERT_EQ(qalplat::config_read_value("Software\\Norvane\\QAL\\a", "Version", value, sizeof value), 0);
    EXPECT_STREQ(value, "1.5.0.0");

    ASSERT_TRUE(qalplat::config_delete_key("Software\\Norvane\\QAL\\b"));
    // Reuses the vector that still holds "a" and "b". The expected {"a"} shows that the listing
    // replaces the old contents and doesn't append to them.
    ASSERT_TRUE(qalplat::config_subkeys("Software\\Norvane\\QAL", names));
    EXPECT_EQ(names, (std::vector<std::string>{"a"}));
    // Deleting b must have removed the key nested in it as well, not just b.
    EXPECT_NE(qalplat::config_read_value("Software\\Norvane\\QAL\\b\\deeper", "Version", value, sizeof value), 0);

    ASSERT_TRUE(qalplat::config_delete_key("Software\\Norvane\\QAL"));
    // Once the key is gone the listing reports failure, although deleting an absent key, as below,
    // counts as success.
    EXPECT_FALSE(qalplat::config_subkeys("Software\\Norvane\\QAL", names));
    EXPECT_TRUE(qalplat::config_delete_key("Software\\Norvane\\QAL")); // absent: nothing to do
}

// ---------------------------------------------------------------------------
// Platform kinds
// ---------------------------------------------------------------------------

TEST(Platform, KindFromVersionWord)
{
    // The words have the layout of the Windows GetVersion result: major in the lowest byte, minor
    // in the next, top bit set outside the NT family. 0x80005A04 has major 4, minor 0x5A = 90 and
    // the top bit, hence Windows 98; 0x04213303 has major 3, minor 0x33 = 51 and no top bit, hence
    // NT 3.51. With the top bit set, major 3 gives Win32s and major 4 gives Windows 95.
    struct {
        unsigned long word;
        int kind;
        const char *what;
    } cases[] = {
        {0xC0000004UL, QALDLD_PLATFORM_WIN95, "Windows 95 (4.0, build bits set)"},
        {0x80000004UL, QALDLD_PLATFORM_WIN95, "Windows 95, no build"},
        {0x80005A04UL, QALDLD_PLATFORM_WIN95, "Windows 98 (4.90)"},
        {0x80000A03UL, QALDLD_PLATFORM_WIN32S, "Win32s on Windows 3.10"},
        {0x80000B03UL, QALDLD_PLATFORM_WIN32S, "Win32s on Windows 3.11"},
        {0x00000A03UL, QALDLD_PLATFORM_NT310, "Windows NT 3.10"},
        {0x04213303UL, QALDLD_PLATFORM_NT, "Windows NT 3.51"},
        {0x05650004UL, QALDLD_PLATFORM_NT, "Windows NT 4.0"},
        {0x23F00206UL, QALDLD_PLATFORM_NT, "Windows 8 and later"},
        {0x0000000AUL, QALDLD_PLATFORM_NT, "the value of non-Windows systems"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QALdld_classify_version(c.word), c.kind) << c.what;
}

TEST(Platform, ThisSystemIsOfTheNtFamily)
{
    // Wine reports a Windows NT version unless the program is a *_win95.exe.
    EXPECT_EQ(QALget_platform(), QALDLD_PLATFORM_NT);
}

// ---------------------------------------------------------------------------
// Binding
// ---------------------------------------------------------------------------

// The test interface, reached beside the binding through its own handle.
class FakeProbe {
public:
    // Loads the library from the same path as the binding does. The loader then shares one
    // instance between both handles, so the counters read here are the ones the stubs changed.
    explicit FakeProbe(const std::string &path) : module_(qalplat::load_library(path.c_str())) {}
    // Gives back the probe's own handle. Pass a probe by reference, as expect_forwarded does,
    // because a copy would release the same handle twice.
    ~FakeProbe() { qalplat::free_library(module_); }
    // To be checked before the methods below, which look up and call a symbol without testing for
    // null.
    bool loaded() const { return module_ != nullptr; }
    int last_row() const { return fn<int (*)()>("qalfake_last_row")(); }
    int calls() const { return fn<int (*)()>("qalfake_calls")(); }
    // The pointer that a stub with a pointer result must hand back for this row.
    void *cell(int row) const { return fn<void *(*)(int)>("qalfake_cell")(row); }

private:
    // F is the complete function pointer type of the symbol. It has to match the library's
    // definition, since the cast checks nothing.
    template <typename F>
    F fn(const char *name) const
    {
        return reinterpret_cast<F>(qalplat::find_symbol(module_, name));
    }
    void *module_;
};

// Gives null for pointer types and 0 for numbers, so the check macros can take the return type
// straight from the entry table.
template <typename T>
T zero_of()
{
    return T();
}

// Deduces the parameter types from the stub and passes a zero or null for each, so one helper
// serves the different signatures. Use it only where the callee doesn't read through its pointer
// arguments. QALXAPI belongs in the pattern so that the calling convention matches.
template <typename R, typename... A>
R call_with_zeros(R(QALXAPI *f)(A...))
{
    return f(A{}...);
}

// Calls a stub and checks that it reached the test interface's entry of the
// same row and passed its result back.
template <typename F>
void expect_forwarded(int row, const char *name, F stub, const FakeProbe &fake)
{
    using R = decltype(call_with_zeros(stub));
    // A void stub has no result to compare, and a variable of type void would not compile, so the
    // branch must be chosen at compile time. For such stubs the row check at the end is the whole
    // proof.
    if constexpr (std::is_void_v<R>) {
        call_with_zeros(stub);
    } else {
        R result = call_with_zeros(stub);
        // Numeric entries answer 1000 plus their row, so row 58 gives 1058. The cast applies the
        // same narrowing to the expected value that a smaller result type applied to the real one.
        if constexpr (std::is_pointer_v<R>)
            EXPECT_EQ((const void *)result, fake.cell(row)) << name;
        else
            EXPECT_EQ(result, static_cast<R>(1000 + row)) << name;
    }
    EXPECT_EQ(fake.last_row(), row) << name;
}

// The binding keeps its outcome for the whole process, so it is reset before and after each test.
// TearDown runs before the members are destroyed, which means the reset happens while the
// directories and the private store still exist.
class Binding : public ::testing::Test {
protected:
    void SetUp() override { QALdld_reset_for_tests((trace_.path() + sep).c_str()); }
    void TearDown() override { QALdld_reset_for_tests(nullptr); }

    // Spells the path the binding is expected to try: lib below a registered directory, qalapp,
    // lib and nt below a development directory. The failure box quotes this path, so the text must
    // match exactly.
    std::string library_path(const std::string &dir, bool development) const
    {
        std::string sub = development ? std::string("qalapp") + sep + "lib" + sep + "nt" : std::string("lib");
        return dir + sep + sub + sep + qalplat::interface_library_name();
    }

    TempDir install_;
    // Holds the trace control file and its output. It stays empty in tests that don't write a
    // control file.
    TempDir trace_;
    PrivateStore store_;
};

// Binds a complete library, then calls each stub once and checks that it lands on the entry of its
// own row.
TEST_F(Binding, RegisteredInstallBindsAndEveryStubReachesItsOwnEntry)
{
    std::string library = install_library(QALFAKE_FULL, install_.path(), false);
    store_.add_version("5.3.1", "5.3.1.25", install_.path().c_str());
    // Has to exist before the first binding attempt, since that is when a failure box would
    // appear.
    BoxCatcher box;
    ASSERT_EQ(QALdld_is_dload_done(), 0);
    EXPECT_EQ(box.finish().count, 0);
    // Rows count from 1 to 120 and include those without a stub, as the binding resolves an
    // address for them too.
    for (int row = 1; row <= QALDLD_ENTRY_COUNT; ++row)
        EXPECT_NE(QALdld_entry_address(row), nullptr) << QALdld_entry_name(row);
    EXPECT_STREQ(QALdld_entry_name(1), "QALXascii_to_datetime");
    EXPECT_STREQ(QALdld_entry_name(120), "QALXcom_wcstombs");
    // The numbers just outside the range, 0 and 121, yield null and not a neighbouring name.
    EXPECT_EQ(QALdld_entry_name(0), nullptr);
    EXPECT_EQ(QALdld_entry_name(121), nullptr);

    FakeProbe fake(library);
    ASSERT_TRUE(fake.loaded());
    int stubs = 0;
// QALX_ENTRIES expands QALX_ENTRY once per row, and QALDLD_SELECT turns that into SKIP or EMIT
// depending on the row number. Rows 68 to 75 are skipped, which leaves 120 - 8 = 112 stubs.
#define QALDLD_SKIP(row, name, ret, params, args, fail)
#define QALDLD_EMIT(row, name, ret, params, args, fail)                                                      \
    ++stubs;                                                                                                 \
    expect_forwarded(row, #name, &name, fake);
#define QALX_ENTRY(row, name, ret, params, args, fail) QALDLD_SELECT(row)(row, name, ret, params, args, fail)
    QALX_ENTRIES
#undef QALX_ENTRY
#undef QALDLD_EMIT
#undef QALDLD_SKIP
    EXPECT_EQ(stubs, 112); // rows 68 to 75 have none
    // Equal to the number of stubs, so binding called no entry itself and no stub called its entry
    // twice.
    EXPECT_EQ(fake.calls(), 112);
}

TEST_F(Binding, StaysBoundWithoutSearchingAgain)
{
    install_library(QALFAKE_FULL, install_.path(), false);
    store_.add_version("5.3.1", "5.3.1.25", install_.path().c_str());
    ASSERT_EQ(QALdld_is_dload_done(), 0);
    // With the registration gone, a second search would fail and show a box. Success below
    // therefore proves that the first result was kept.
    ASSERT_TRUE(qalplat::config_delete_key("Software\\Norvane\\QAL"));
    BoxCatcher box;
    EXPECT_EQ(QALdld_is_dload_done(), 0);
    // 1000 plus row 58, which shows that the call still reaches the loaded library.
    EXPECT_EQ(QALXget_sqlcode(), 1058);
    EXPECT_EQ(box.finish().count, 0);
}

TEST_F(Binding, DevelopmentOverrideLoadsFromQalappLibNt)
{
    TempDir other;
    std::string library = install_library(QALFAKE_FULL, install_.path(), true);
    store_.add_version("5.3.1", "5.3.1.25", other.path().c_str()); // would fail: no library there
    store_.set_devdir(install_.path());
    BoxCatcher box;
    ASSERT_EQ(QALdld_is_dload_done(), 0);
    EXPECT_EQ(box.finish().count, 0);
    // A result of 0 doesn't say which directory was used; this confirms the one from the override.
    EXPECT_TRUE(library_loaded(library));
}

struct LoadFailureCase {
    const char *what;
    bool development_override;
    bool library_in_development_layout;
};

TEST_F(Binding, DirectoryWithoutTheLibraryShowsKind2AndNeverRetries)
{
    const LoadFailureCase cases[] = {
        {"registered version, library missing", false, false},
        {"override, library only in the release layout", true, false},
    };
    for (const LoadFailureCase &c : cases) {
        // A failed binding is remembered, so without this reset the second row would just repeat
        // the first one's failure and show no box.
        QALdld_reset_for_tests((trace_.path() + sep).c_str());
        TempDir dir;
        // Placed below a subdirectory, so the directory that the search returns contains the
        // library in neither layout.
        install_library(QALFAKE_FULL, dir.path() + sep + "elsewhere", c.library_in_development_layout);
        if (c.development_override)
            store_.set_devdir(dir.path());
        else
            store_.add_version("5.3.1", "5.3.1.25", dir.path().c_str());
        // Declared outside the block so that the first catcher is finished and destroyed before
        // the second one starts.
        BoxSeen seen;
        {
            BoxCatcher box;
            EXPECT_EQ(QALdld_is_dload_done(), QALDLD_FAILED) << c.what;
            seen = box.finish();
        }
        EXPECT_EQ(seen.count, 1) << c.what;
        EXPECT_EQ(seen.caption, "QAL Error");
        EXPECT_EQ(seen.text, "Unable to load QAL DLL\n " + library_path(dir.path(), c.development_override)) << c.what;

        // Failed stays failed: a fitting install now changes nothing.
        install_library(QALFAKE_FULL, dir.path(), c.development_override);
        BoxCatcher again;
        EXPECT_EQ(QALdld_is_dload_done(), QALDLD_FAILED) << c.what;
        EXPECT_EQ(again.finish().count, 0) << c.what;
        // The store lasts for the whole test, so the registration is removed before the next row.
        // The different spelling of the key works because paths compare without regard to case.
        ASSERT_TRUE(qalplat::config_delete_key("SOFTWARE\\Norvane"));
    }
}

TEST_F(Binding, NothingQualifyingShowsKind1)
{
    const char *versions[] = {nullptr, "4.9.9.9"};
    for (const char *version : versions) {
        QALdld_reset_for_tests((trace_.path() + sep).c_str());
        if (version)
            store_.add_version("4.9.9", version, install_.path().c_str());
        BoxCatcher box;
        EXPECT_EQ(QALdld_is_dload_done(), QALDLD_FAILED);
        BoxSeen seen = box.finish();
        EXPECT_EQ(seen.count, 1);
        EXPECT_EQ(seen.caption, "QAL Error");
        // The version in the text is the same whether nothing or something too old is registered.
        EXPECT_EQ(seen.text, "Registry Information for QAL 05.03.01.25 is missing.");
    }
}

// Each library lacks one entry. Row 120 is the last, so that round fails with the other 119
// present and shows that a nearly complete binding is given up as well.
TEST_F(Binding, MissingEntryShowsKind3AndUnloadsTheLibrary)
{
    struct {
        const char *library;
        const char *missing;
    } cases[] = {
        {QALFAKE_NO58, "QALXget_sqlcode"},
        {QALFAKE_NO120, "QALXcom_wcstombs"},
    };
    for (const auto &c : cases) {
        QALdld_reset_for_tests((trace_.path() + sep).c_str());
        TempDir dir;
        std::string library = install_library(c.library, dir.path(), false);
        store_.add_version("5.3.1", "5.3.1.25", dir.path().c_str());
        BoxSeen seen;
        {
            BoxCatcher box;
            EXPECT_EQ(QALdld_is_dload_done(), QALDLD_FAILED);
            seen = box.finish();
        }
        EXPECT_EQ(seen.count, 1);
        EXPECT_EQ(seen.text, std::string("Unable to find function ") + c.missing + " in QAL DLL.");
        EXPECT_FALSE(library_loaded(library)) << c.missing;
        // Addresses found before the missing one must be cleared too; no partly filled table may
        // remain.
        for (int row = 1; row <= QALDLD_ENTRY_COUNT; ++row)
            EXPECT_EQ(QALdld_entry_address(row), nullptr) << row;
    }
}

// Checks the area that failed stubs hand out. The ASSERT ends just this helper, so a caller
// carries on after a null area.
void expect_failure_area(const qalca *area)
{
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->sqlcode, QALDLD_FAILED);
    EXPECT_STREQ(area->sqlerrmc, "Dynamic Loading of QAL objects/DLL has failed.");
    // The length of the message above without its terminator.
    EXPECT_EQ(area->sqlerrml, 46);
    EXPECT_EQ(area->sqlerrpos, 0);
}

TEST_F(Binding, StubsGiveTheirFailureResultsWithoutCallingAnything)
{
    // The first stub called binds; nothing is registered, so that fails once.
    BoxSeen seen;
    {
        BoxCatcher box;
        EXPECT_EQ(QALXget_sqlcode(), QALDLD_FAILED);
        seen = box.finish();
    }
    EXPECT_EQ(seen.count, 1);
    EXPECT_EQ(seen.text, "Registry Information for QAL 05.03.01.25 is missing.");

    // Spans the remaining stub calls, so the check at the end covers them together.
    BoxCatcher box;
    int checked = 0;
// The fail column of the entry table names the kind of result, and pasting it onto QALDLD_CHECK_
// selects one of these five macros.
#define QALDLD_CHECK_STATUS(name, ret) EXPECT_EQ(call_with_zeros(&name), QALDLD_FAILED) << #name;
#define QALDLD_CHECK_ZERO(name, ret) EXPECT_EQ(call_with_zeros(&name), zero_of<ret>()) << #name;
#define QALDLD_CHECK_MINUS_ONE(name, ret) EXPECT_EQ(call_with_zeros(&name), -1) << #name;
#define QALDLD_CHECK_VOID(name, ret) call_with_zeros(&name);
// Takes back the increment made by QALDLD_EMIT, so the total counts the generic checks alone: 112
// stubs less the six handled below gives 106.
#define QALDLD_CHECK_SPECIAL(name, ret) --checked; // below, one by one
#define QALDLD_SKIP(row, name, ret, params, args, fail)
#define QALDLD_EMIT(row, name, ret, params, args, fail)                                                      \
    {                                                                                                        \
        ++checked;                                                                                           \
        QALDLD_CHECK_##fail(name, ret)                                                                       \
    }
#define QALX_ENTRY(row, name, ret, params, args, fail) QALDLD_SELECT(row)(row, name, ret, params, args, fail)
    QALX_ENTRIES
#undef QALX_ENTRY
#undef QALDLD_EMIT
#undef QALDLD_SKIP
    EXPECT_EQ(checked, 112 - 6);

    EXPECT_STREQ(QALXascii_to_datetime(nullptr, "2020-01-01:00:00:00", QALX_DATETIME_FORMAT),
                 "Dynamic Loading of QAL objects/DLL has failed.");
    expect_failure_area(QALXget_qalca());
    expect_failure_area(QALXget_dbca());
    // A caller that cleared the area gets the failure again next time.
    std::memset(QALXget_qalca(), 0, sizeof(qalca));
    expect_failure_area(QALXget_qalca());
    // Both getters return an array, and each record in it must carry the failure in its two areas
    // along with an empty name.
    for (QALXsuperschema_error *(*get)() : {&QALXget_superschema_error, &QALXget_superschema_warning}) {
        QALXsuperschema_error *records = get();
        ASSERT_NE(records, nullptr);
        for (int i = 0; i < QALX_SUPERSCHEMA_ERRORS; ++i) {
            EXPECT_EQ(records[i].name[0], '\0');
            expect_failure_area(&records[i].schema_ca);
            expect_failure_area(&records[i].db_ca);
        }
    }
    // Starts as null so that the assertion below proves the stub stored a pointer.
    const char *text = nullptr;
    int async_id = 3;
    EXPECT_EQ(QALXint_report_error(&async_id, &text), QALDLD_FAILED);
    const std::string border(79, '*');
    // The line must be as wide as the border: 4 characters on the left, the 46 of the message, 71
    // - 46 = 25 spaces and 4 on the right make 79.
    const std::string line = "*   " + std::string("Dynamic Loading of QAL objects/DLL has failed.") +
                             std::string(71 - 46, ' ') + "   *";
    // Needed before the comparison, because building a std::string from a null pointer is
    // undefined.
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text), border + "\n" + line + "\n" + border + "\n");
    EXPECT_EQ(box.finish().count, 0); // failed once, shown once
}

TEST_F(Binding, TraceFileWhenTheControlFileHasALine)
{
    const std::string control = trace_ / "qaldld";
    const std::string output = trace_ / "qaldld.out";
    std::string library = install_library(QALFAKE_FULL, install_.path(), false);
    store_.add_version("5.3.1", "5.3.1.25", install_.path().c_str());

    write_file(control, "");
    ASSERT_EQ(QALdld_is_dload_done(), 0);
    EXPECT_FALSE(file_exists(output)) << "an empty control file asks for nothing";

    // Without a reset the next call would return the earlier success at once, with nothing loaded
    // and nothing traced.
    QALdld_reset_for_tests((trace_.path() + sep).c_str());
    write_file(control, "on\n");
    ASSERT_EQ(QALdld_is_dload_done(), 0);
    std::string trace = read_file(output);
    EXPECT_NE(trace.find("loading " + library), std::string::npos) << trace;
    // Counts table rows, not stubs, so rows 68 to 75 are included.
    EXPECT_NE(trace.find("all 120 entries bound"), std::string::npos) << trace;
}

} // namespace
