// Recording a demo on a disk that comes down to its reserve.
#include "client/client_fixture.h"
#include "client/demo/demo.h"
#include "support/fake_disk.h"
#include "support/log_capture.h"

namespace {

using DemoRecording = ClientTest;

// Begins a demo while the fake disk has room, then lowers the free space: the next message must
// end the recording and log why, and a second demo must not even open.
TEST_F(DemoRecording, StopsAtTheDisksReserveAndDoesNotBeginThere)
{
    Support::FakeDisk disk;
    const Support::LogCapture log;
    CL_Record("first");
    ASSERT_TRUE(clc.demoRecording);
    // Exactly the reserve is left, so any further byte would go into it.
    disk.SetFree(FS::FreeSpace::RESERVE_BYTES);
    const std::vector<uint8_t> message(FS::FreeSpace::STREAM_PIECE);
    CL_WriteDemoMessage(1, message);
    EXPECT_FALSE(clc.demoRecording);
    EXPECT_TRUE(log.Contains("Not writing the demo 'demos/first.dm_")) << log.Text();
    EXPECT_TRUE(log.Contains("The demo first could not be written completely.")) << log.Text();

    CL_Record("second");
    EXPECT_FALSE(clc.demoRecording);
    EXPECT_TRUE(log.Contains("couldn't open demos/second.dm_")) << log.Text();
}

} // namespace
