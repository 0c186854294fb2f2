// robustness_test.cpp - truncated and byte-mutated copies of valid form
// files: each one loads or fails with a status, never crashes, never reads
// past its data (the data ends at a no-access page) and leaves no memory.
#include <gtest/gtest.h>

#include <random>

#include "forms_env.h"
#include "reader_fixtures.h"

namespace {

// Data placed so that its last byte is the last byte before a page that
// cannot be read: one byte too far and the program faults.
class GuardedCopy {
public:
    explicit GuardedCopy(const std::vector<uint8_t> &data)
    {
        SYSTEM_INFO si;
        GetSystemInfo(&si);
        size_t page = si.dwPageSize;
        size_t pages = (data.size() + page - 1) / page + 1;
        base_ = (uint8_t *)VirtualAlloc(NULL, pages * page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
        DWORD old;
        VirtualProtect(base_ + (pages - 1) * page, page, PAGE_NOACCESS, &old);
        ptr_ = base_ + (pages - 1) * page - data.size();
        if (!data.empty())
            memcpy(ptr_, data.data(), data.size());
        size_ = data.size();
    }
    ~GuardedCopy() { VirtualFree(base_, 0, MEM_RELEASE); }
    const uint8_t *data() const { return ptr_; }
    size_t size() const { return size_; }

private:
    uint8_t *base_ = nullptr;
    uint8_t *ptr_ = nullptr;
    size_t size_ = 0;
};

int read_guarded(const std::vector<uint8_t> &bytes)
{
    GuardedCopy copy(bytes);
    Form *f = fk_form_alloc(1, nullptr);
    if (!f)
        return PN_NO_MEMORY;
    fk_set_string(&f->name, "fuzz.pnf");
    int status = fk_form_read(f, copy.data(), copy.size());
    fk_form_free(f);
    return status;
}

bool known_status(int s)
{
    return s == PN_SUCCESS || s == PN_NOT_A_FORM_FILE || s == PN_FORM_FILE_TOO_OLD ||
           s == PN_FORM_FILE_TOO_NEW || s == PN_NO_MEMORY;
}

class Robustness : public ::testing::TestWithParam<int> {};

TEST_P(Robustness, EveryTruncationFailsCleanly)
{
    const std::vector<uint8_t> full = every_type(GetParam()).b;
    ASSERT_EQ(read_guarded(full), PN_SUCCESS);
    long blocks = fk_live_blocks();
    for (size_t n = 0; n < full.size(); n++) {
        std::vector<uint8_t> part(full.begin(), full.begin() + n);
        int status = read_guarded(part);
        ASSERT_NE(status, PN_SUCCESS) << "cut at " << n << " of " << full.size();
        ASSERT_TRUE(known_status(status)) << status;
        ASSERT_EQ(fk_live_blocks(), blocks) << "cut at " << n;
    }
}

TEST_P(Robustness, MutatedBytesLoadOrFail)
{
    const std::vector<uint8_t> full = every_type(GetParam()).b;
    std::mt19937 rng(20261221u + GetParam());
    long blocks = fk_live_blocks();
    int loaded = 0;
    const int copies = 2000;
    for (int i = 0; i < copies; i++) {
        std::vector<uint8_t> m = full;
        int changes = 1 + (int)(rng() % 4);
        for (int c = 0; c < changes; c++) {
            size_t at = rng() % m.size();
            switch (rng() % 3) {
            case 0: m[at] = (uint8_t)rng(); break;
            case 1: m[at] ^= (uint8_t)(1u << (rng() % 8)); break;
            default: m[at] = (rng() & 1) ? 0xFF : 0x7F; break;  // large and negative counts
            }
        }
        // Keep the magic so that the copies reach the records.
        for (int k = 0; k < 8 && k < (int)full.size(); k++)
            m[k] = full[k];
        int status = read_guarded(m);
        ASSERT_TRUE(known_status(status)) << "copy " << i << " status " << status;
        if (status == PN_SUCCESS)
            loaded++;
        ASSERT_EQ(fk_live_blocks(), blocks) << "copy " << i;
    }
    RecordProperty("loaded", loaded);
}

INSTANTIATE_TEST_SUITE_P(Versions, Robustness, ::testing::Values(3, 4, 5, 6, 7, 8),
                         [](const ::testing::TestParamInfo<int> &i) { return "v" + std::to_string(i.param); });

// Deeply nested groups are refused instead of exhausting the stack.
TEST(RobustnessNesting, DeepGroupsAreRefused)
{
    long blocks = fk_live_blocks();
    Bytes b;
    write_magic(b, 8);
    FormSection8 s;
    s.write(b);
    // Each group holds the next one; lengths are right, so only the depth
    // can make the reader refuse the file.
    const int depth = 5000;
    std::vector<size_t> length_at;
    for (int i = 0; i < depth; i++) {
        b.i16(PN_GROUP);
        length_at.push_back(b.size());
        b.i32(0).i32(100 + i).i16(i + 1 < depth ? 1 : 0).i8(0).i8(0);
    }
    for (int i = depth - 1; i >= 0; i--) {
        b.i16(0);
        b.patch_i32(length_at[i], (int32_t)(b.size() - (length_at[i] + 8)));
    }
    b.i16(-1);
    EXPECT_EQ(read_guarded(b.b), PN_NOT_A_FORM_FILE);
    EXPECT_EQ(fk_live_blocks(), blocks);
}

}  // namespace

namespace {

// Every allocation of a load failing in turn: the load reports
// PN_NO_MEMORY (or, where a record that cannot be allocated is skipped,
// succeeds with fewer gadgets) and gives back every block.
TEST_P(Robustness, EachAllocationFailingInTurn)
{
    const std::vector<uint8_t> full = every_type(GetParam()).b;
    GuardedCopy copy(full);
    long blocks = fk_live_blocks();
    int failures = 0;
    for (long n = 0;; n++) {
        Form *f = fk_form_alloc(1, nullptr);
        ASSERT_NE(f, nullptr);
        fk_alloc_fail_after(n);
        int status = fk_form_read(f, copy.data(), copy.size());
        bool fired = fk_alloc_fail_after(-1) < 0;
        fk_form_free(f);
        ASSERT_EQ(fk_live_blocks(), blocks) << "failing allocation " << n;
        if (!fired) {
            ASSERT_EQ(status, PN_SUCCESS);
            break;
        }
        ASSERT_TRUE(status == PN_SUCCESS || status == PN_NO_MEMORY) << "failing allocation " << n << ": " << status;
        failures += status == PN_NO_MEMORY;
        ASSERT_LT(n, 100000);
    }
    EXPECT_GT(failures, 10) << "the loads did allocate and fail";
}

}  // namespace
