// Video recording, at a file-size limit small enough to cross.
#include "client/client_fixture.h"
#include "client/video/capture.h"

#include <array>

namespace {

class VideoRecording : public ClientTest {
protected:
    VideoRecording()
    {
        cls.glconfig.windowWidth = 4;
        cls.glconfig.windowHeight = 2;
    }
    ~VideoRecording() override
    {
        CL_SetAVIFileLimit(INT32_MAX);
        cls.glconfig = {};
    }
};

TEST_F(VideoRecording, AFrameThatWouldCrossTheLimitStartsTheNextFileAndIsKept)
{
    constexpr int64_t TWO_FRAMES_FIT = 600;
    CL_SetAVIFileLimit(TWO_FRAMES_FIT);
    const Support::LogCapture log;
    CL_OpenAVIForWriting("videos/clip.avi");
    const std::array<unsigned char, 100> frame{};
    for (int count = 0; count < 3; ++count) {
        CL_WriteAVIVideoFrame(frame.data(), frame.size());
    }
    CL_CloseAVI();
    EXPECT_TRUE(log.Contains("Wrote 2:0 frames to videos/clip.avi\n")) << log.Text();
    EXPECT_TRUE(log.Contains("Wrote 1:0 frames to videos/clip.avi_\n")) << log.Text();
    EXPECT_TRUE(fs.Home().Exists("videos/clip.avi_"));
}

} // namespace
