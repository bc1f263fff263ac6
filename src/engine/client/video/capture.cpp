// The running video recording: its file, and the buffers that the renderer fills.
#include "client/video/capture.h"

#include "client/cvars.h"
#include "client/hunk_users.h"
#include "client/state.h"
#include "client/video/avi_writer.h"
#include "core/error.h"
#include "core/log/log.h"
#include "core/scope_guard.h"
#include "filesystem/free_space.h"

#include <optional>

namespace {

int64_t maxFileSize = INT32_MAX;
constexpr std::string_view WRITE_FAILURE = "Failed to write avi file";

// While a capture is queued, the writer and the contents of the buffers belong to the drawing thread.
struct {
    AviFormat format;
    std::optional<AviWriter> writer;
    std::vector<uint8_t> captureBuffer;
    std::vector<uint8_t> encodeBuffer;
    FS::FreeSpace::Stream room{FS::bulk_t::VIDEO};
} afd;

// Cleared by the drawing thread when a write fails.
std::atomic<bool> recording = false;

void AllocateBuffers()
{
    constexpr size_t BYTES_PER_PIXEL = 3;
    constexpr size_t MAX_READ_PADDING = 15;
    constexpr size_t ROW_ALIGNMENT = 4;
    const size_t rowSize = afd.format.width * BYTES_PER_PIXEL;
    afd.captureBuffer.resize((rowSize + MAX_READ_PADDING) * afd.format.height + MAX_READ_PADDING);
    afd.encodeBuffer.resize((rowSize + ROW_ALIGNMENT - 1) / ROW_ALIGNMENT * ROW_ALIGNMENT * afd.format.height);
}

void ReleaseRecording()
{
    recording = false;
    afd.writer.reset();
    afd.captureBuffer = std::vector<uint8_t>();
    afd.encodeBuffer = std::vector<uint8_t>();
}

void FinishFile()
{
    constexpr int AUDIO_FRAMES = 0;
    afd.writer->Finish();
    Log::Notice("Wrote %d:%d frames to %s\n", afd.writer->FrameCount(), AUDIO_FRAMES, afd.writer->Path());
}

void ContinueInNextFile()
{
    FinishFile();
    afd.writer.emplace(Str::Format("%s_", afd.writer->Path()), afd.format);
}

// The end of registration is the entry point that returns only when all queued commands have been executed.
void WaitForQueuedFrames()
{
    if (cls.rendererStarted) {
        re.RE_EndRegistration();
    }
}

} // namespace

void CL_OpenAVIForWriting(std::string_view filename)
{
    WaitForQueuedFrames();
    if (CL_VideoRecording()) {
        return;
    }
    if (cl_aviFrameRate->integer < 1) {
        Log::Warn("cl_aviFrameRate must be ≥ 1");
        return;
    }
    if (!afd.room.Opens(filename)) {
        return;
    }
    afd.format = {cls.glconfig.windowWidth, cls.glconfig.windowHeight, cl_aviFrameRate->integer,
                  cl_aviMotionJpeg->integer != 0};
    try {
        afd.writer.emplace(std::string(filename), afd.format);
    } catch (const std::system_error& error) {
        Log::Warn("couldn't open %s: %s", filename, error.code().message());
        return;
    }
    AllocateBuffers();
    recording = true;
}

void CL_CloseAVI()
{
    if (afd.captureBuffer.empty()) {
        return;
    }
    const Util::ScopeGuard release(ReleaseRecording);
    WaitForQueuedFrames();
    try {
        if (CL_VideoRecording()) {
            FinishFile();
        }
    } catch (const std::system_error&) {
        Sys::Drop(WRITE_FAILURE);
    }
}

void CL_EndVideoCapture()
{
    try {
        CL_CloseAVI();
    } catch (const Sys::DropErr& drop) {
        Log::Warn("%s", drop.message);
    }
}

void CL_TakeVideoFrame()
{
    re.RE_TakeVideoFrame(afd.format.width, afd.format.height, afd.captureBuffer.data(), afd.encodeBuffer.data(),
                         afd.format.motionJpeg);
}

bool CL_VideoRecording()
{
    return recording;
}

void CL_WriteAVIVideoFrame(const unsigned char* data, int size)
{
    if (!CL_VideoRecording()) {
        return;
    }
    try {
        // The frame that would cross the limit starts the next file rather than being lost.
        if (afd.writer->SizeWith(size) > maxFileSize) {
            ContinueInNextFile();
        }
        // Unlike a failed write, which drops, a disk down to its reserve ends the video as a file that plays; the
        // refusal has warned.
        if (!afd.room.Allows(afd.writer->Path(), AviWriter::FrameCost(size))) {
            FinishFile();
            recording = false;
            return;
        }
        afd.writer->AddFrame({data, static_cast<size_t>(size)});
    } catch (const std::system_error&) {
        recording = false;
        Sys::Drop(WRITE_FAILURE);
    }
}

void CL_SetAVIFileLimit(int64_t bytes)
{
    maxFileSize = bytes;
}
