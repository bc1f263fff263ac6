// When the keeper tries again the writes that failed: the record's and the player's files', at one time, on a clock
// that wraps.
#include "app/package_changes_retries.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

namespace {

using namespace PackageChanges;

constexpr int RETRY = WriteRetries::RETRY_WRITES_MSEC;

// `msec` after `now` on the engine's clock, which wraps.
int After(int now, int msec)
{
    return static_cast<int>(static_cast<uint32_t>(now) + static_cast<uint32_t>(msec));
}

// The clock as it starts, after some 24.8 days, when it has turned negative, and as it wraps.
constexpr int CLOCKS[] = {0, 1'000, INT_MAX - RETRY / 2, INT_MIN, -1'000'000, -1};

// A record that nothing kept from being written waits for nothing, whatever the clock shows; one that failed waits a
// second, and the files with it.
TEST(WriteRetries, WaitASecondAfterAFailureWhateverTheClockShows)
{
    for (const int now : CLOCKS) {
        WriteRetries retries;
        EXPECT_FALSE(retries.RecordWaits(now)) << now;
        EXPECT_FALSE(retries.TakeDueFiles(now, false)) << now;

        retries.RecordFailed(now);
        retries.FilesFailed(now, {.settings = true});
        EXPECT_TRUE(retries.RecordWaits(After(now, RETRY - 1))) << now;
        EXPECT_FALSE(retries.TakeDueFiles(After(now, RETRY - 1), false)) << now;
        EXPECT_FALSE(retries.RecordWaits(After(now, RETRY))) << now;
        const std::optional<Files> due = retries.TakeDueFiles(After(now, RETRY), false);
        ASSERT_TRUE(due) << now;
        EXPECT_TRUE(due->settings && !due->bindings) << now;

        retries.RecordFailed(now);
        retries.RecordWritten();
        EXPECT_FALSE(retries.RecordWaits(now)) << now;
    }
}

// Unlike two schedules, one for the record and one for the files, which a failing disk was handed about twice a
// second: a failure of either puts both off to one time, so that the record is not tried on its own in between.
TEST(WriteRetries, TheRecordAndTheFilesAreTriedAgainAtOneTime)
{
    for (const int now : CLOCKS) {
        WriteRetries retries;
        retries.RecordFailed(now);
        retries.FilesFailed(After(now, 300), {.bindings = true});
        EXPECT_TRUE(retries.RecordWaits(After(now, RETRY))) << now;
        EXPECT_FALSE(retries.TakeDueFiles(After(now, RETRY), false)) << now;
        const std::optional<Files> due = retries.TakeDueFiles(After(now, RETRY + 300), false);
        ASSERT_TRUE(due) << now;
        EXPECT_TRUE(due->bindings && !due->settings) << now;
        // The turn that writes the files tries the record first.
        EXPECT_FALSE(retries.RecordWaits(After(now, RETRY + 300))) << now;
    }
}

// At the quit, whatever waits is tried, the record with the files; a file to rewrite at once is due at once.
TEST(WriteRetries, TheQuitTriesWhatWaitsAndARewriteIsDueAtOnce)
{
    for (const int now : CLOCKS) {
        WriteRetries retries;
        retries.RecordFailed(now);
        retries.TakeDueFiles(After(now, 1), true);
        EXPECT_FALSE(retries.RecordWaits(After(now, 1))) << now;

        retries.WriteAtOnce(now, {.settings = true});
        const std::optional<Files> due = retries.TakeDueFiles(now, false);
        ASSERT_TRUE(due) << now;
        EXPECT_TRUE(due->settings) << now;
    }
}

} // namespace
