// Feeds the capture device into a stream.
#include "audio/capture.h"

#include "audio/source_pool.h"

namespace Audio {
namespace {

constexpr int CAPTURE_RATE = 16000;
// 16000 / 8 = 2000 frames, which is 125 ms of sound at this rate.
constexpr int CAPTURE_BUFFER_FRAMES = CAPTURE_RATE / 8;

std::unique_ptr<AL::CaptureDevice> capture;
// Kept apart from the device pointer, because a test whose device failed to open still runs and
// has to be stopped before another can start.
bool doingCaptureTest = false;

} // namespace

void StartCaptureTest()
{
    if (!initialized || doingCaptureTest) {
        return;
    }
    audioLogs.Notice("Starting the sound capture test");
    doingCaptureTest = true;
    capture = AL::CaptureDevice::Open(captureDeviceName.Get(), CAPTURE_RATE, CAPTURE_BUFFER_FRAMES);
    if (capture) {
        audioLogs.Notice("Started the OpenAL capture with rate %i", CAPTURE_RATE);
    } else {
        audioLogs.Warn("Could not open an OpenAL capture device.");
    }
}

void StopCaptureTest()
{
    // Reads and clears the flag in one step, so a second stop returns here without a message.
    if (!std::exchange(doingCaptureTest, false)) {
        return;
    }
    audioLogs.Notice("Stopping the sound capture test");
    if (capture) {
        audioLogs.Notice("Stopped the OpenAL capture");
        // Closes the device; from here on UpdateCaptureTest does nothing and GetCaptureDevice
        // gives null.
        capture.reset();
    }
}

void UpdateCaptureTest()
{
    if (!capture) {
        return;
    }
    // A frame in which nothing was captured gives an empty block, which is not streamed.
    if (const AudioData block = capture->TakeCapturedData(); !block.rawSamples.empty()) {
        StreamData(CAPTURE_STREAM, block, 1);
    }
}

const AL::CaptureDevice* GetCaptureDevice()
{
    return capture.get();
}

} // namespace Audio
