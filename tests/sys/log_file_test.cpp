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
    EXPECT_EQ(logged.substr(logged.find("before\n")),
              "before\n^3Warn: 2 lines of the log were left out here, while the disk was nearly full\nafter\n");
    const std::string warning = "^3Warn: Not writing the log file 'halvane.log'";
    EXPECT_EQ(terminal.Text().find(warning), terminal.Text().rfind(warning)) << terminal.Text();
    EXPECT_NE(terminal.Text().find(warning), std::string::npos) << terminal.Text();

    Cvar::SetValue("logs.logFile.active", "0");
    Cvar::SetValue("logs.logFile.forceFlush", "0");
}

} // namespace
