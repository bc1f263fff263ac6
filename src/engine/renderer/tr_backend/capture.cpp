// The screenshot commands, and the render commands that read the window back for a screenshot or a video frame.
//
// The render commands may run on the render thread, so they use the heap and never the hunk.
#include "renderer/tr_backend/capture.h"

#include "core/clock.h"
#include "core/command/command.h"
#include "filesystem/free_space.h"
#include "filesystem/path.h"
#include "renderer/image_files/formats.h"
#include "renderer/tr_backend/draw_2d.h"
#include "renderer/tr_common/frame/render_command.h"
#include "renderer/tr_common/gl/gl_state.h"
#include "renderer/tr_common/globals/globals.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_fbo.h"

#include <algorithm>
#include <optional>
#include <set>

namespace {

enum class ssFormat_t { TGA, JPEG, PNG };

constexpr size_t FILE_NAME_SIZE = 256;
constexpr int MAX_SHOTS_PER_SECOND = 1000;
constexpr int TM_BASE_YEAR = 1900;
constexpr size_t AVI_ROW_ALIGNMENT = 4;
constexpr size_t MAX_HEADERS_SIZE = 4096; // of any of the formats

constexpr size_t RoundUp(size_t size, size_t alignment)
{
    return (size + alignment - 1) / alignment * alignment;
}

size_t RowSize(int width)
{
    return static_cast<size_t>(width) * RGB_TEXEL_SIZE;
}

// The most that a screenshot's file takes. JPEG keeps within the pixels' size. PNG adds a byte to each row and, where
// the picture does not compress, the headers of its chunks and of the stored blocks: well within a sixty-fourth.
size_t MaxFileSize(int width, int height)
{
    const size_t pixels = RowSize(width) * height;
    return pixels + pixels / 64 + MAX_HEADERS_SIZE;
}

// Fills the buffer with tightly packed RGB rows, bottom row first.
void ReadWindow(int x, int y, int width, int height, uint8_t* pixels)
{
    RB_EndPictureBatch();
    FBO_t* const framebuffer = glState.currentFramebuffer;
    GLint alignment = 0;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);

    R_BindNullFBO();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    R_BindFBO(framebuffer);
}

void SaveJPG(const std::string& path, std::span<const uint8_t> pixels, int width, int height)
{
    std::vector<uint8_t> encoded(pixels.size());
    // A failed encoding has been reported, and leaves no file.
    if (const size_t size = SaveJPGToBuffer(encoded, width, height, pixels)) {
        ri.FS_WriteFile(path.c_str(), encoded.data(), static_cast<int>(size));
    }
}

// Returns the size of the frame: BGR rows, bottom row first, each padded with zeros.
size_t EncodeRawFrame(std::span<const uint8_t> pixels, int width, int height, uint8_t* frame)
{
    const size_t rowSize = RowSize(width);
    const size_t paddedSize = RoundUp(rowSize, AVI_ROW_ALIGNMENT);
    for (int row = 0; row < height; row++) {
        const uint8_t* in = &pixels[row * rowSize];
        uint8_t* out = frame + row * paddedSize;
        for (size_t i = 0; i < rowSize; i += RGB_TEXEL_SIZE) {
            std::reverse_copy(in + i, in + i + RGB_TEXEL_SIZE, out + i);
        }
        std::fill(out + rowSize, out + paddedSize, 0);
    }
    return paddedSize * height;
}

struct ScreenshotCommand final : RenderCommand {
    int x, y, width, height;
    char fileName[FILE_NAME_SIZE];
    ssFormat_t format;

    const RenderCommand* ExecuteSelf() const override
    {
        // The refusal has warned.
        if (!FS::FreeSpace::AllowsFile(FS::bulk_t::SCREENSHOT, fileName, MaxFileSize(width, height))) {
            return CommandAfter(this);
        }
        std::vector<uint8_t> pixels(RowSize(width) * height);
        ReadWindow(x, y, width, height, pixels.data());
        switch (format) {
        case ssFormat_t::TGA:
            SaveTGA(fileName, pixels, width, height);
            break;
        case ssFormat_t::JPEG:
            SaveJPG(fileName, pixels, width, height);
            break;
        case ssFormat_t::PNG:
            SavePNG(fileName, pixels, width, height);
            break;
        }
        return CommandAfter(this);
    }
};

struct VideoFrameCommand final : RenderCommand {
    int width, height;
    uint8_t* captureBuffer;
    uint8_t* encodeBuffer;
    bool motionJpeg;

    const RenderCommand* ExecuteSelf() const override
    {
        // The recording may have stopped since this was queued, and taken its buffers with it.
        if (ri.CL_VideoRecording()) {
            const std::span pixels(captureBuffer, RowSize(width) * height);
            ReadWindow(0, 0, width, height, pixels.data());
            const size_t size = motionJpeg ? SaveJPGToBuffer({encodeBuffer, pixels.size()}, width, height, pixels)
                                           : EncodeRawFrame(pixels, width, height, encodeBuffer);
            // A frame that failed to encode has been reported; the video goes on without it.
            if (size) {
                ri.CL_WriteAVIVideoFrame(encodeBuffer, static_cast<int>(size));
            }
        }
        return CommandAfter(this);
    }
};

// Hands out names made of the time and a number. A file is written only when the back end reaches its command, so the
// names of this second are remembered.
class NumberedNames {
public:
    std::optional<std::string> Next(std::string_view extension)
    {
        if (std::string now = TimeStamp(); now != second) {
            second = std::move(now);
            taken.clear();
        }
        for (int number = 0; number < MAX_SHOTS_PER_SECOND; number++) {
            const std::string name = Str::Format("screenshots/vostrel_%s_%03d.%s", second, number, extension);
            if (!ri.FS_FileExists(name.c_str()) && taken.insert(name).second) {
                return name;
            }
        }
        return std::nullopt;
    }

private:
    static std::string TimeStamp()
    {
        mvtime_t time{};
        ri.Com_RealTime(&time);
        return Str::Format("%04d-%02d-%02d_%02d%02d%02d", time.tm_year + TM_BASE_YEAR, time.tm_mon + 1, time.tm_mday,
                           time.tm_hour, time.tm_min, time.tm_sec);
    }

    std::string second;
    std::set<std::string> taken;
};

NumberedNames numberedNames;

bool QueueScreenshot(const std::string& fileName, ssFormat_t format)
{
    auto* command = fileName.size() < FILE_NAME_SIZE ? AllocateRenderCommand<ScreenshotCommand>() : nullptr;
    if (!command) {
        return false;
    }
    command->width = glConfig.windowWidth;
    command->height = glConfig.windowHeight;
    fileName.copy(command->fileName, fileName.size());
    command->format = format;
    return true;
}

class ScreenshotCmd final : public Cmd::StaticCmd {
public:
    ScreenshotCmd(std::string_view name, ssFormat_t fileFormat, const char* fileExtension)
        : StaticCmd(name, Cmd::RENDERER, Str::Format("take a screenshot in %s format", fileExtension)),
          format(fileFormat), extension(fileExtension)
    {
    }

    void Run(const Cmd::Args& args) const override
    {
        if (!tr.registered) {
            Print("ScreenshotCmd: renderer not initialized");
            return;
        }
        if (args.Argc() > 2) {
            PrintUsage(args, "[name]");
            return;
        }
        const std::optional<std::string> fileName =
            args.Argc() == 2 ? Str::Format("screenshots/vostrel-%s.%s", args.Argv(1), extension)
                             : numberedNames.Next(extension);
        // Unlike a full command buffer, a disk down to its reserve prints nothing here: it warns once in a stretch,
        // however often a script asks.
        if (fileName && FS::Path::IsValid(*fileName) &&
            !FS::FreeSpace::HasRoomFor(FS::bulk_t::SCREENSHOT, *fileName,
                                       MaxFileSize(glConfig.windowWidth, glConfig.windowHeight))) {
            return;
        }
        if (fileName && FS::Path::IsValid(*fileName) && QueueScreenshot(*fileName, format)) {
            Print("Wrote %s", *fileName);
        } else { // a full command buffer too: "Wrote" would promise a file that never comes
            Print("ScreenshotCmd: Couldn't create a file");
        }
    }

private:
    ssFormat_t format;
    const char* extension;
};

const ScreenshotCmd screenshotTGARegistration("screenshot", ssFormat_t::TGA, "tga");
const ScreenshotCmd screenshotJPEGRegistration("screenshotJPEG", ssFormat_t::JPEG, "jpg");
const ScreenshotCmd screenshotPNGRegistration("screenshotPNG", ssFormat_t::PNG, "png");

} // namespace

void RE_TakeVideoFrame(int width, int height, unsigned char* captureBuffer, unsigned char* encodeBuffer,
                       bool motionJpeg)
{
    if (auto* command = tr.registered ? AllocateRenderCommand<VideoFrameCommand>() : nullptr) {
        command->width = width;
        command->height = height;
        command->captureBuffer = captureBuffer;
        command->encodeBuffer = encodeBuffer;
        command->motionJpeg = motionJpeg;
    }
}
