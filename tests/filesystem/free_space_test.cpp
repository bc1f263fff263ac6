// The gauge of free space that the writers of bulk data ask, and the warning of a refusal.

#include "core/log/target.h"
#include "filesystem/free_space.h"
#include "support/fake_disk.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

namespace {

using namespace FS::FreeSpace;
using enum FS::bulk_t;
using Time = std::chrono::steady_clock::time_point;

constexpr uint64_t MIB = uint64_t{1} << 20;

TEST(FreeSpace, AWriteIsAllowedWhileItLeavesTheReserveFree)
{
    struct Case {
        const char* what;
        std::optional<Space> space;
        uint64_t bytes;
        uint64_t files;
        bool allowed;
    };
    // The largest request guards against overflow: the reserve plus UINT64_MAX wraps to one less
    // than the reserve, which would seem to fit. A request for nothing is still refused when the
    // bytes are below the reserve, whereas the reserved files matter only to a request for new
    // ones.
    const Case cases[] = {
        {"plenty", Space{RESERVE_BYTES + 10 * MIB, 1000}, 10 * MIB, 1, true},
        {"up to the reserve", Space{RESERVE_BYTES + 100, 1000}, 100, 1, true},
        {"a byte into it", Space{RESERVE_BYTES + 100, 1000}, 101, 1, false},
        {"nothing, in it already", Space{RESERVE_BYTES - 1, 1000}, 0, 0, false},
        {"more than any disk holds", Space{RESERVE_BYTES, std::nullopt}, UINT64_MAX, 0, false},
        {"up to the reserved files", Space{2 * RESERVE_BYTES, RESERVE_FILES + 1}, 0, 1, true},
        {"a file into them", Space{2 * RESERVE_BYTES, RESERVE_FILES}, 0, 1, false},
        {"no new file, among them", Space{2 * RESERVE_BYTES, RESERVE_FILES}, 10, 0, true},
        {"files that are not counted", Space{2 * RESERVE_BYTES, std::nullopt}, 0, 1000, true},
        {"a file system that cannot be measured", std::nullopt, UINT64_MAX, 1, true},
    };
    // A new gauge for each case, so that no claim carries over to the next.
    for (const Case& test : cases) {
        Gauge gauge([&] { return test.space; });
        EXPECT_EQ(gauge.Ask(SCREENSHOT, test.bytes, test.files, true).allowed, test.allowed) << test.what;
    }
}

TEST(FreeSpace, ClaimsCountUntilTheNextLook)
{
    int looks = 0;
    Time now;
    // The gauge gets its measurement and its clock as functions, so the test decides what a look
    // sees and when it is out of date.
    Gauge gauge(
        [&] {
            looks++;
            return Space{RESERVE_BYTES + 10 * MIB, RESERVE_FILES + 2};
        },
        [&] { return now; });
    EXPECT_TRUE(gauge.Ask(DEMO, 6 * MIB, 1, true).allowed);
    EXPECT_TRUE(gauge.Ask(SCREENSHOT, 4 * MIB, 1, false).allowed); // asks, and claims nothing
    // This brings the claims to 6 + 4 = 10 MiB and one file. That leaves no byte for the video and
    // one file for the crash dump, which wants two.
    EXPECT_TRUE(gauge.Ask(SCREENSHOT, 4 * MIB, 0, true).allowed);
    EXPECT_FALSE(gauge.Ask(VIDEO, 1, 0, true).allowed);
    EXPECT_FALSE(gauge.Ask(CRASH_DUMP, 0, 2, true).allowed);
    EXPECT_EQ(looks, 1);

    now += LOOK_LIFETIME; // the next look sees what was written, which is nothing here
    EXPECT_TRUE(gauge.Ask(VIDEO, 10 * MIB, 2, true).allowed);
    EXPECT_EQ(looks, 2);
}

TEST(FreeSpace, EachKindOfWriterIsRefusedAloudOnceAStretch)
{
    Space space{RESERVE_BYTES, std::nullopt};
    Time now;
    Gauge gauge([&] { return space; }, [&] { return now; });
    const auto ask = [&](FS::bulk_t writer, uint64_t freeBytes) {
        space.bytes = freeBytes;
        // Makes the last look out of date, so that each call measures the free bytes just set.
        now += LOOK_LIFETIME;
        const Verdict verdict = gauge.Ask(writer, 1, 0, true);
        return verdict.allowed ? "allowed" : verdict.firstRefusal ? "warned" : "silent";
    };
    EXPECT_STREQ(ask(SCREENSHOT, RESERVE_BYTES), "warned");
    EXPECT_STREQ(ask(SCREENSHOT, RESERVE_BYTES), "silent");
    // The log file has a stretch of its own and is warned about although the screenshots are
    // already silent.
    EXPECT_STREQ(ask(LOG_FILE, RESERVE_BYTES), "warned");

    // A little room lets writes through without ending the stretch; more ends it.
    EXPECT_STREQ(ask(SCREENSHOT, RESERVE_BYTES + STRETCH_END_MARGIN_BYTES), "allowed");
    EXPECT_STREQ(ask(SCREENSHOT, RESERVE_BYTES), "silent");
    // The request takes one byte itself, so with the extra byte the full margin is left after it.
    // Without that byte the stretch went on.
    EXPECT_STREQ(ask(SCREENSHOT, RESERVE_BYTES + STRETCH_END_MARGIN_BYTES + 1), "allowed");
    EXPECT_STREQ(ask(SCREENSHOT, RESERVE_BYTES), "warned");

    // So does a writer that has not been refused for a while.
    now += STRETCH_QUIET;
    // The disk was just as full before the pause, so only the time since the last refusal brings
    // the warning back.
    EXPECT_STREQ(ask(SCREENSHOT, RESERVE_BYTES), "warned");
}

TEST(FreeSpace, AStreamAsksForAPieceAtATimeAndOnceRefusedWaitsForTheNextLook)
{
    int looks = 0;
    // Just the pieces, from the first to the largest.
    constexpr uint64_t PIECES = 2 * STREAM_PIECE - STREAM_FIRST_PIECE;
    // The pieces double from the first to the largest. Pieces of 1, 2, 4 and 8 add up to 2 * 8 - 1
    // = 15, which is how PIECES is formed.
    Space space{RESERVE_BYTES + PIECES, std::nullopt};
    Time now;
    Gauge gauge(
        [&] {
            looks++;
            return space;
        },
        [&] { return now; });
    Stream log(LOG_FILE, gauge);
    for (int line = 0; line < 1000; line++) {
        // The division rounds down, so a thousand lines take no more than PIECES in all.
        ASSERT_TRUE(log.Allows("halvane.log", PIECES / 1000)) << line;
    }
    EXPECT_FALSE(gauge.Ask(DEMO, 1, 0, false).allowed) << "the pieces are claimed as a whole";

    Stream requests(REQUEST_LOG, gauge);
    // The look is still valid at nine tenths of its lifetime, and the log's pieces have used it
    // up.
    now += LOOK_LIFETIME * 9 / 10;
    EXPECT_FALSE(requests.Allows("cgame.syscallLog", 1));
    space.bytes += 10 * MIB;
    now += LOOK_LIFETIME * 2 / 10;
    // At 1.1 lifetimes the look is out of date and there is room, but the stream was refused at
    // 0.9 and waits a whole lifetime from then. The count of looks shows that it did not even ask.
    EXPECT_FALSE(requests.Allows("cgame.syscallLog", 1));
    EXPECT_EQ(looks, 1);
    now += LOOK_LIFETIME;
    EXPECT_TRUE(requests.Allows("cgame.syscallLog", 1));
    EXPECT_TRUE(requests.Allows("cgame.syscallLog", 5 * MIB)) << "a large write claims all of itself";
    // The piece claimed for the single byte counts towards the large write, so the total is 5 MiB
    // + 1 and not a piece more. The two questions below claim nothing and cannot disturb each
    // other.
    const uint64_t left = space.bytes - RESERVE_BYTES - (5 * MIB + 1);
    EXPECT_TRUE(gauge.Ask(DEMO, left, 0, false).allowed);
    EXPECT_FALSE(gauge.Ask(DEMO, left + 1, 0, false).allowed) << "and no more";
}

// A module or a script may write many small files at once, where a disk has room for them.
TEST(FreeSpace, ASmallFileClaimsLittleMoreThanItTakes)
{
    constexpr int FILES = 200;
    constexpr uint64_t FILE_SIZE = 1000;
    Time now;
    // Room for exactly one first piece per file. A stream that ends does not give its claim back,
    // so the file after the last one is refused.
    Gauge gauge([] { return Space{RESERVE_BYTES + FILES * STREAM_FIRST_PIECE, std::nullopt}; }, [&] { return now; });
    for (int file = 0; file < FILES; file++) {
        Stream copy(SETTINGS_COPY, gauge);
        ASSERT_TRUE(copy.Opens("config/copy.cfg")) << file;
        ASSERT_TRUE(copy.Allows("config/copy.cfg", FILE_SIZE)) << file;
    }
    EXPECT_FALSE(Stream(SETTINGS_COPY, gauge).Opens("config/copy.cfg"));
}

// Stands in for the log file.
class LogFileCapture : private Log::Target {
public:
    // What earlier tests logged waits for the slot's target, and is left out.
    LogFileCapture() : previous(Log::RegisterTarget(Log::TargetSlot::LogFile, this))
    {
        // Registering comes first: this event then brings the waiting ones along to Process, and
        // clearing the text drops them all.
        Log::Dispatch({"earlier"}, Log::TO_LOG_FILE);
        text.clear();
    }
    // Puts the earlier target back, since the slot would otherwise point to a destroyed object.
    ~LogFileCapture() override { Log::RegisterTarget(Log::TargetSlot::LogFile, previous); }

    std::string text;

private:
    bool Process(const std::vector<Log::Event>& events) override
    {
        for (const Log::Event& event : events) {
            text += event.text + "\n";
        }
        return true;
    }

    Log::Target* previous;
};

// What it adds over the file it overwrites; a module, which a start needs, may go into the reserve down to its
// essential part.
TEST(FreeSpace, AReplacementAsksForWhatItAdds)
{
    Support::FakeDisk disk;
    const Support::LogCapture log;
    // Room for one new file and for no byte beyond the reserve.
    disk.SetFree(RESERVE_BYTES, RESERVE_FILES + 1);
    EXPECT_TRUE(AllowsReplacing(SETTINGS_COPY, "a", 5 * MIB, 5 * MIB)) << "adds nothing";
    EXPECT_TRUE(AllowsReplacing(SETTINGS_COPY, "a", 0, std::nullopt)) << "adds a file";
    // The same question as before, but the one free file is now claimed.
    EXPECT_FALSE(AllowsReplacing(SETTINGS_COPY, "a", 0, std::nullopt)) << "adds a file into the reserved ones";
    EXPECT_FALSE(AllowsReplacing(SETTINGS_COPY, "a", 5 * MIB + 1, 5 * MIB));

    const uint64_t room = RESERVE_BYTES - ESSENTIAL_RESERVE_BYTES;
    disk.SetFree(RESERVE_BYTES, std::nullopt);
    // Adds room + 1 MiB - 1 MiB, which is just what a module may take from the reserve, and claims
    // it.
    EXPECT_TRUE(AllowsReplacing(MODULE_COPY, "m", room + MIB, MIB));
    EXPECT_FALSE(AllowsReplacing(MODULE_COPY, "m", 1, std::nullopt));
    disk.SetFree(0);
    EXPECT_TRUE(AllowsReplacing(MODULE_COPY, "m", MIB, MIB)) << "adds nothing, on a full disk";
    EXPECT_FALSE(AllowsReplacing(MODULE_COPY, "m", MIB + 1, MIB));
    // The figure stems from the refusal of one byte further up: the claimed room is taken off the
    // free bytes, which leaves the essential 8 MiB. The refusal on the full disk is not the one
    // quoted.
    EXPECT_TRUE(
        log.Contains("Not writing the module 'm': the home path's file system has 8.0 MiB free and keeps 8 MiB"))
        << log.Text();
}

TEST(FreeSpace, TheWarningNamesWhatWasNotWrittenAndTheLogFilesOwnStaysOutOfIt)
{
    Support::FakeDisk disk;
    const Support::LogCapture terminal;
    const LogFileCapture logFile;
    disk.SetFree(RESERVE_BYTES + MIB / 2);
    // Claims 5/16 of the 8/16 MiB above the reserve. The 3/16 left make the 32.1875 MiB that the
    // warning rounds to 32.2.
    EXPECT_TRUE(AllowsFile(SCREENSHOT, "screenshots/a.tga", MIB * 5 / 16));
    EXPECT_FALSE(HasRoomFor(SCREENSHOT, "screenshots/b.tga", MIB / 2));
    // Refused in the same stretch as b.tga, so it adds no warning of its own.
    EXPECT_FALSE(AllowsFile(SCREENSHOT, "screenshots/c.tga", MIB / 2));
    const std::string screenshot =
        "^3Warn: Not writing the screenshot 'screenshots/b.tga': the home path's file system "
        "has 32.2 MiB free and keeps 32 MiB for the settings and the start-up guard; "
        "nothing more of its kind is written until there is room\n";
    EXPECT_EQ(terminal.Text(), screenshot);

    disk.SetFree(2 * RESERVE_BYTES, RESERVE_FILES);
    EXPECT_FALSE(AllowsFile(MODULE_FILE, "game/x", 0));
    Stream log(LOG_FILE);
    EXPECT_TRUE(log.Allows("halvane.log", 1)) << "a stream makes no new file";
    disk.SetFree(RESERVE_BYTES);
    // More than is left of the piece claimed for the first byte, so the stream has to ask again
    // and finds only the reserve.
    EXPECT_FALSE(log.Allows("halvane.log", STREAM_PIECE));

    const std::string moduleFile =
        "^3Warn: Not writing the module's file 'game/x': the home path's file system has room "
        "for 256 more files and keeps room for 256 for the settings and the start-up guard; "
        "nothing more of its kind is written until there is room\n";
    // The log file receives the other writers' warnings but not the one about itself, which only
    // the terminal shows.
    EXPECT_EQ(logFile.text, screenshot + moduleFile);
    EXPECT_EQ(terminal.Text(), screenshot + moduleFile +
                                   "^3Warn: Not writing the log file 'halvane.log': the home path's file system has "
                                   "32.0 MiB free and keeps 32 MiB for the settings and the start-up guard; nothing "
                                   "more of its kind is written until there is room\n");
}

} // namespace
