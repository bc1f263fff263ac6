// The audio system's start-up, shutdown and frame.
#include "audio/audio.h"

#include "audio/al/devices.h"
#include "audio/capture.h"
#include "audio/entity_loops.h"
#include "audio/reverb.h"
#include "audio/source_pool.h"
#include "core/command/command.h"
#include "core/common.h"
#include "core/scope_guard.h"

namespace Audio {
namespace {

std::unique_ptr<AL::Device> device;
std::unique_ptr<AL::Context> context;

bool OpenDevice()
{
    device = AL::Device::Open(deviceName.Get());
    if (!device && !deviceName.Get().empty()) {
        Log::Warn("Could not open OpenAL device '%s', trying the default device.", deviceName.Get());
        device = AL::Device::Open("");
    }
    if (!device) {
        Log::Warn("Could not open an OpenAL device.");
        return false;
    }
    context = AL::Context::Create(*device, NUM_REVERB_SLOTS);
    if (!context) {
        device.reset();
        Log::Warn("Could not create an OpenAL context.");
        return false;
    }
    return true;
}

std::string AsLines(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names) {
        text += name + "\n";
    }
    return text;
}

void UpdateListenerGain()
{
    const bool muted =
        (muteWhenMinimized.Get() && com_minimized->integer) || (muteWhenUnfocused.Get() && com_unfocused->integer);
    AL::SetListenerGain(muted ? 0 : SliderToGain(masterVolume.Get()));
}

void PrintALInfo(const Cmd::Args&)
{
    if (initialized) {
        Cmd::Print("%s", AL::GetSystemInfo(device.get(), GetCaptureDevice()));
    }
}

const Cmd::FunctionCmd printALInfoCmd("printALInfo", Cmd::AUDIO, "Prints information about OpenAL", PrintALInfo);

} // namespace

bool Init()
{
    if (initialized) {
        return true;
    }
    if (!OpenDevice()) {
        return false;
    }
    availableDevices.Set(AsLines(AL::Device::ListByName()));
    availableCaptureDevices.Set(AsLines(AL::CaptureDevice::ListByName()));
    audioLogs.Notice("%s", AL::GetSystemInfo(device.get(), nullptr));

    // Set first, so that a fatal error in one of these steps still closes the device. A drop, such as a default
    // sample that the packages in use cannot give, leaves the system stopped, for a later Init to start afresh.
    initialized = true;
    Util::ScopeGuard stopOnDrop([] { Shutdown(); });
    InitSamples();
    InitSounds();
    InitReverb();
    InitEmitters();
    stopOnDrop.Dismiss();
    UpdateListenerGain();
    return true;
}

// Sources go before the buffers and effect slots that they refer to, and everything before the context.
void Shutdown()
{
    if (!initialized) {
        return;
    }
    StopMusic();
    StopCaptureTest();
    ShutdownEntityLoops();
    ShutdownSounds();
    ShutdownEmitters();
    ShutdownReverb();
    ShutdownSamples();
    context.reset();
    device.reset();
    initialized = false;
}

void RunFrame()
{
    if (!initialized) {
        return;
    }
    ApplyEntityLoopRequests();
    UpdateListenerGain();
    UpdateCaptureTest();
    UpdateEmitters();
    UpdateReverb();
    AL::SetDopplerFactor(dopplerExaggeration.Get());
    UpdateSounds();
    EndEntityLoopFrame();
}

} // namespace Audio
