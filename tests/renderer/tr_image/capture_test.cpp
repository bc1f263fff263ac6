// Screenshots and video frames, at a width whose rows are not a multiple of four bytes.
#include "renderer/image_files/formats.h"
#include "renderer/tr_common/frame/frame_data.h"
#include "renderer/tr_image/image_test_support.h"
#include "support/fake_disk.h"
#include "support/renderer_test.h"

#include <filesystem>

using namespace Support;
using testing::HasSubstr;

namespace {

// Draws a known picture, requests screenshots and video frames while that frame is still being
// built, and compares the results with the window's own pixels. The fixtures set the window size
// before Start, and the requests run inside the Draw callback, so files and frames are examined
// after Draw has returned. Pillow decodes the image files, which keeps the check independent of
// the renderer's own readers. A second, tiny window makes JPEG encoding fail, and a fake disk
// makes the renderer refuse to write.
constexpr int WIDE = 1366;
constexpr int LOW = 240;

class Capture : public RendererTest, public testing::WithParamInterface<bool> {
protected:
    Capture()
    {
        Set("r_customwidth", std::to_string(WIDE));
        Set("r_customheight", std::to_string(LOW));
        Set("r_smp", GetParam() ? "1" : "0");
        Start();
    }

    // Red at the top left and blue at the bottom right. The last batch is still open when `capture` runs.
    Picture DrawAndCapture(const std::function<void()>& capture)
    {
        const int white = re.RE_GenerateTexture(&WHITE.red, 1, 1);
        return Draw([&] {
            re.RE_SetColor(Color::Red);
            re.RE_StretchPic(0, 0, 96, 48, 0, 0, 1, 1, white);
            re.RE_SetColor(Color::Blue);
            re.RE_StretchPic(1200, 160, WIDE - 1200, LOW - 160, 0, 0, 1, 1, white);
            capture();
        });
    }

    // Pillow leaves its decoding beside the file as raw RGBA. The byte count is asserted first
    // because PictureOf reads WIDE × LOW pixels from that string. A failed ASSERT leaves only this
    // helper, so the calling test goes on to its next file.
    void ExpectPillowToSee(const std::string& name, const Picture& expected, int tolerance)
    {
        const std::string path = fs.Home().Path(name);
        ASSERT_TRUE(RunPillow("decode", path)) << name;
        const std::string rgba = ReadHostFile(path + ".rgba");
        ASSERT_EQ(rgba.size(), sizeof(Pixel) * WIDE * LOW);
        EXPECT_EQ(PictureOf(rgba.data(), WIDE, LOW).CountDifferences(expected, tolerance), 0) << name;
    }
};

// Runs the Capture tests once with r_smp on and once with it off; the parameter also gives the
// suffix of the test names.
INSTANTIATE_TEST_SUITE_P(, Capture, testing::Bool(), [](const auto& test) { return test.param ? "Smp" : "Inline"; });

TEST_P(Capture, ScreenshotsOpenUprightAndInTheRightColours)
{
    const Picture window = DrawAndCapture([&] {
        EXPECT_THAT(Execute("screenshot shot"), HasSubstr("Wrote screenshots/vostrel-shot.tga"));
        Execute("screenshotPNG shot");
        Execute("screenshotJPEG shot");
    });
    // Ties the window itself to the expected corner, since a blank window would match equally
    // blank files.
    ASSERT_EQ(window.At(0, 0), RED);
    ExpectPillowToSee("screenshots/vostrel-shot.tga", window, 0);
    ExpectPillowToSee("screenshots/vostrel-shot.png", window, 0);
    ExpectPillowToSee("screenshots/vostrel-shot.jpg", window, 3);
}

TEST_P(Capture, ScreenshotsOfOneFrameGetTheirOwnNumbersAndABadNameIsReported)
{
    DrawAndCapture([&] {
        Execute("screenshot");
        Execute("screenshot");
        EXPECT_THAT(Execute("screenshot /../../x"), HasSubstr("Couldn't create a file"));

        // A full command buffer has no room for the screenshot either.
        for (size_t i = 0; i < MAX_RENDER_COMMAND_BYTES / sizeof(glm::vec4); i++) {
            // A colour command has to carry a vec4, so one command for each vec4 that the buffer
            // could hold is enough to fill it.
            re.RE_SetColor(Color::Blue);
        }
        const std::string reply = Execute("screenshot");
        EXPECT_THAT(reply, HasSubstr("Couldn't create a file"));
        EXPECT_THAT(reply, testing::Not(HasSubstr("Wrote")));
    });
    // Only the two unnamed screenshots leave files; the bad name and the full buffer add none.
    const std::filesystem::directory_iterator files(fs.Home().Path("screenshots"));
    EXPECT_EQ(std::distance(begin(files), end(files)), 2);
}

TEST_P(Capture, VideoFramesArePaddedBgrRowsOrJpegFiles)
{
    // 1366 texels of three bytes are 4098 bytes, rounded up to a multiple of four.
    constexpr size_t ROW = 4100;
    std::vector<uint8_t> capture(ROW * LOW);
    // The filler is not zero, so padding that the renderer failed to write would show up as 0xEE.
    std::vector<uint8_t> encode(ROW * LOW, 0xEE);
    const auto take = [&](bool jpeg) { re.RE_TakeVideoFrame(WIDE, LOW, capture.data(), encode.data(), jpeg); };

    DrawAndCapture([&] { take(false); });
    // Without a recording, a request passes no frame to the host.
    EXPECT_TRUE(host.videoFrames.empty());

    host.recordingVideo = true;
    const Picture window = DrawAndCapture([&] {
        take(false);
        take(true);
    });
    ASSERT_EQ(host.videoFrames.size(), 2u);
    const std::string& raw = host.videoFrames[0];
    ASSERT_EQ(raw.size(), ROW * LOW);
    // Rows run from the bottom up: the first row ends with the blue corner as B, G, R, followed by
    // two padding bytes, and the last row starts with the red corner.
    EXPECT_EQ(raw.substr(ROW - 5, 5), std::string("\xFF\0\0\0\0", 5));
    EXPECT_EQ(raw.substr(ROW * (LOW - 1), 3), std::string("\0\0\xFF", 3));

    fs.Home().Write("frame.jpg", host.videoFrames[1]);
    ExpectPillowToSee("frame.jpg", window, 3);
}

// No JPEG fits in the bytes of the window's pixels, so the encoder runs out of room.
class TinyCapture : public RendererTest {
protected:
    static constexpr int SIDE = 8;

    TinyCapture()
    {
        Set("r_customwidth", std::to_string(SIDE));
        Set("r_customheight", std::to_string(SIDE));
        Start();
    }
};

TEST_F(TinyCapture, AJpegThatFailsToEncodeLeavesNoFileAndNoFrameAndTheGameGoesOn)
{
    std::vector<uint8_t> capture(SIDE * SIDE * 4);
    std::vector<uint8_t> encode(SIDE * SIDE * 4);
    host.recordingVideo = true;
    Draw([&] {
        Execute("screenshotJPEG tiny");
        Execute("screenshot tiny");
        re.RE_TakeVideoFrame(SIDE, SIDE, capture.data(), encode.data(), true);
        re.RE_TakeVideoFrame(SIDE, SIDE, capture.data(), encode.data(), false);
    });
    EXPECT_THAT(log.Text(), HasSubstr("JPEG image could not be encoded"));
    EXPECT_FALSE(std::filesystem::exists(fs.Home().Path("screenshots/vostrel-tiny.jpg")));
    EXPECT_TRUE(std::filesystem::exists(fs.Home().Path("screenshots/vostrel-tiny.tga")));
    ASSERT_EQ(host.videoFrames.size(), 1u);
    // Eight texels of three bytes make rows of 24, which need no padding, so the frame is 192
    // bytes.
    EXPECT_EQ(host.videoFrames[0].size(), size_t{SIDE} * SIDE * RGB_TEXEL_SIZE);

    const int white = re.RE_GenerateTexture(&WHITE.red, 1, 1);
    const Picture after = Draw([&] {
        re.RE_SetColor(Color::Red);
        re.RE_StretchPic(0, 0, SIDE, SIDE, 0, 0, 1, 1, white);
    });
    EXPECT_EQ(after.At(SIDE / 2, SIDE / 2), RED);
}

// One that the back end would write after the disk came down to its reserve is not written either.
TEST_F(TinyCapture, ADiskDownToItsReserveGetsNoScreenshotsAndWarnsOnceAStretch)
{
    using FS::FreeSpace::RESERVE_BYTES;
    Support::FakeDisk disk;
    // Free space exactly equal to the reserve already counts as too little.
    disk.SetFree(RESERVE_BYTES);
    Draw([&] {
        EXPECT_THAT(Execute("screenshot a"), HasSubstr("Not writing the screenshot 'screenshots/vostrel-a.tga'"));
        // The second refusal in the same stretch is silent; the request that succeeds below ends
        // the stretch.
        EXPECT_EQ(Execute("screenshotPNG a"), "");
        disk.SetFree(2 * RESERVE_BYTES);
        EXPECT_THAT(Execute("screenshot b"), HasSubstr("Wrote screenshots/vostrel-b.tga"));
        // The request for b was accepted, but space runs out before its file is written. That
        // starts a new stretch, so the log gets a second warning.
        disk.SetFree(RESERVE_BYTES);
    });
    EXPECT_FALSE(std::filesystem::exists(fs.Home().Path("screenshots")));
    EXPECT_THAT(log.Text(), HasSubstr("Not writing the screenshot 'screenshots/vostrel-b.tga'"));
}

} // namespace
