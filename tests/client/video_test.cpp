// Video recording, at a file-size limit small enough to cross.
#include "client/client_fixture.h"
#include "client/video/capture.h"
#include "support/fake_disk.h"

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
        // The limit and the window size are global, so they are put back for the tests that
        // follow.
        CL_SetAVIFileLimit(INT32_MAX);
        cls.glconfig = {};
    }
};

TEST_F(VideoRecording, AFrameThatWouldCrossTheLimitStartsTheNextFileAndIsKept)
{
    // By the sizes that the next test names, two frames of 100 bytes make 224 + 2 * 108 + 8 + 2 *
    // 16 = 480 bytes. A third would make 604, over the limit, so it opens the second file.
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

TEST_F(VideoRecording, ADiskDownToItsReserveEndsTheVideoAsAFileThatPlays)
{
    using FS::FreeSpace::RESERVE_BYTES;
    using FS::FreeSpace::STREAM_PIECE;
    Support::FakeDisk disk;
    const Support::LogCapture log;
    const std::vector<unsigned char> frame(STREAM_PIECE);
    // Leaves room for two pieces above the reserve. The first frame fits with its headers, but two
    // frames and their headers need more than that, so the second ends the recording.
    disk.SetFree(RESERVE_BYTES + 2 * STREAM_PIECE);
    CL_OpenAVIForWriting("videos/clip.avi");
    CL_WriteAVIVideoFrame(frame.data(), static_cast<int>(frame.size()));
    CL_WriteAVIVideoFrame(frame.data(), static_cast<int>(frame.size()));
    EXPECT_FALSE(CL_VideoRecording());
    EXPECT_TRUE(log.Contains("Not writing the video 'videos/clip.avi'")) << log.Text();
    EXPECT_TRUE(log.Contains("Wrote 1:0 frames to videos/clip.avi\n")) << log.Text();

    // The recording has already ended, and closing it once more must leave the finished file as it
    // is.
    CL_CloseAVI();
    const std::string file = fs.Home().Read("videos/clip.avi");
    constexpr size_t HEADER = 224;
    constexpr size_t CHUNK_HEADER = 8;
    constexpr size_t INDEX_ENTRY = 16;
    // The file holds one frame and one index entry, and nothing of the refused frame.
    ASSERT_EQ(file.size(), HEADER + CHUNK_HEADER + STREAM_PIECE + CHUNK_HEADER + INDEX_ENTRY);
    EXPECT_EQ(file.substr(file.size() - CHUNK_HEADER - INDEX_ENTRY, 4), "idx1");
    EXPECT_FALSE(fs.Home().Exists("videos/clip.avi.index.dat"));

    // With nothing free above the reserve, the file is not even created.
    disk.SetFree(RESERVE_BYTES);
    CL_OpenAVIForWriting("videos/later.avi");
    EXPECT_FALSE(CL_VideoRecording());
    EXPECT_FALSE(fs.Home().Exists("videos/later.avi"));
}

} // namespace
