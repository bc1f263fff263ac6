// The hunk allocator.
#include "core/hunk.h"
#include "support/drop.h"
#include "support/log_capture.h"

#include <gmock/gmock.h>

#include <cstring>

using testing::StartsWith;

namespace {

struct Hunk : testing::Test {
    // The hunk belongs to the process and outlives a test, so each test empties it before its
    // first allocation.
    Hunk()
    {
        Hunk_Init();
        Hunk_Clear();
    }
};

TEST_F(Hunk, PermanentBlocksAlternateBetweenTheEndsAndAreZeroed)
{
    // Filling the block with ones first means the zero check below can pass only if the hunk
    // clears memory that it hands out again.
    char* const start = static_cast<char*>(std::memset(Hunk_Alloc(32), 1, 32));
    Hunk_Clear();

    std::string ends;
    for (int i = 0; i < 8; i++) {
        const char* const block = static_cast<char*>(Hunk_Alloc(1));
        ends += block - start < 1024 ? 'l' : 'h';
        EXPECT_EQ(*block, 0);
    }
    // The order fits a rule that the emptier end gets the next block and a tie stays at the end
    // used last: low 1, high 1, high 2, low 2, low 3, and so on.
    EXPECT_EQ(ends, "lhhllhhl");
}

TEST_F(Hunk, OnlyTheNewestTemporaryBlockGivesItsSpaceBack)
{
    const Support::LogCapture log;
    void* const first = Hunk_AllocateTempMemory(9);
    void* const second = Hunk_AllocateTempMemory(1);
    // A newer block still lies beyond this one, so the call only warns; the 24 bytes counted below
    // are still this block's.
    Hunk_FreeTempMemory(first);
    Hunk_FreeTempMemory(second);
    Com_Meminfo_f();
    EXPECT_TRUE(log.Contains("not the final block"));
    EXPECT_TRUE(log.Contains("       24 bytes (  0.00 MB) high temp\n"));
    EXPECT_EXIT(Hunk_FreeTempMemory(second), testing::ExitedWithCode(1), "bad magic");
}

TEST_F(Hunk, ImpossibleSizesDrop)
{
    for (const int64_t size : {int64_t{-1}, int64_t{-40}, int64_t{INT32_MAX}, int64_t{513} << 20, INT64_MAX}) {
        EXPECT_THAT(Support::DropMessage([&] { Hunk_Alloc(size); }), StartsWith("Hunk_Alloc failed on"));
        EXPECT_THAT(Support::DropMessage([&] { Hunk_AllocateTempMemory(size); }),
                    StartsWith("Hunk_AllocateTempMemory: failed"));
    }
}

} // namespace
