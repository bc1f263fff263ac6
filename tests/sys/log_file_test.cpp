// The log file on a disk that comes down to its reserve and has room again.
#include "core/cvar/cvar.h"
#include "core/log/log.h"
#include "support/fake_disk.h"
#include "support/log_capture.h"
#include "support/scratch_file_system.h"
#include "sys/log_file.h"

#include <gtest/gtest.h>

namespace {

using FS::FreeSpace::RESERVE_BYTES;
using FS::FreeSpace::STREAM_PIECE;

// Lowers the fake disk's free space to the reserve and raises it again: the file must then count
// the lines it missed, and the terminal must warn once.
TEST(LogFile, LeavesOutLinesWhileTheDiskIsLowAndResumesSayingHowMany)
{
    const Support::ScratchFileSystem fs;
    Support::FakeDisk disk;
    const Support::LogCapture terminal;
    Cvar::SetValue("logs.logFile.forceFlush", "1");
    Log::OpenLogFile(); // and what earlier tests logged goes into it first

    Log::Notice("before");
    disk.SetFree(RESERVE_BYTES);
    Log::Notice("%s", std::string(STREAM_PIECE, 'x')); // past what the file claimed when it began
    Log::Notice("while low");
    disk.SetFree(RESERVE_BYTES + 10 * STREAM_PIECE);
    Log::Notice("after");

    const std::string logged = fs.Home().Read("halvane.log");
    // The two lines are the long one and "while low". Starting at "before" skips what earlier
    // tests logged.
    EXPECT_EQ(logged.substr(logged.find("before\n")),
              "before\n^3Warn: 2 lines of the log were left out here, while the disk was nearly full\nafter\n");
    const std::string warning = "^3Warn: Not writing the log file 'halvane.log'";
    // Equal first and last positions rule out a second warning, but also hold when there is none,
    // so the next check is needed.
    EXPECT_EQ(terminal.Text().find(warning), terminal.Text().rfind(warning)) << terminal.Text();
    EXPECT_NE(terminal.Text().find(warning), std::string::npos) << terminal.Text();

    Cvar::SetValue("logs.logFile.active", "0");
    Cvar::SetValue("logs.logFile.forceFlush", "0");
}

TEST(LogFile, WritesAtMostItsBoundInARunAndSaysHowMuchItLeftOut)
{
    const Support::ScratchFileSystem fs;
    const Support::FakeDisk disk;
    Cvar::SetValue("logs.logFile.active", "1");
    Log::OpenLogFile();

    // With its line end, a line of a mebibyte; one of them less than the bound holds fits, with room for the rest.
    const std::string megabyte((1 << 20) - 1, 'x');
    // A bound of 8 MiB, for example, would give 7 lines and leave almost a mebibyte free after the
    // short line.
    const uint64_t linesThatFit = Log::MAX_LOG_FILE_BYTES / (1 << 20) - 1;
    for (uint64_t i = 0; i < linesThatFit; i++) {
        Log::Dispatch({megabyte}, Log::TO_LOG_FILE);
    }
    Log::Dispatch({"short, and still within the bound"}, Log::TO_LOG_FILE);
    // Less than a full line's room is left, so the first of these already passes the bound.
    for (int i = 0; i < 3; i++) {
        Log::Dispatch({megabyte}, Log::TO_LOG_FILE);
    }
    // This would still fit by its size, but once the bound is reached nothing more is taken, which
    // makes it the fourth line left out.
    Log::Dispatch({"short, but after the bound was reached"}, Log::TO_LOG_FILE);
    // The count is written at the close, so the file must be closed before it is read.
    Log::CloseLogFile();

    const std::string logged = fs.Home().Read("halvane.log");
    EXPECT_LE(logged.size(), Log::MAX_LOG_FILE_BYTES);
    // None of the expected text after the long lines contains an x, so the last one ends the last
    // long line that was written.
    const std::string tail = logged.substr(logged.rfind('x') + 1);
    // The bytes left out include line ends: 3 * 1048576 + 39 = 3145767.
    EXPECT_EQ(tail,
              Str::Format("\nshort, and still within the bound\n"
                          "^3Warn: The log file has reached its bound of %d bytes for a run: the lines after this "
                          "are left out, and counted at its close\n"
                          "^3Warn: 4 lines of the log (%d bytes) were left out here, past the log file's bound "
                          "of %d bytes for a run\n",
                          Log::MAX_LOG_FILE_BYTES,
                          3 * (1 << 20) + std::string_view("short, but after the bound was reached\n").size(),
                          Log::MAX_LOG_FILE_BYTES));

    Cvar::SetValue("logs.logFile.active", "0");
}

} // namespace
