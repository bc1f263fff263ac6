// Opens, lists and describes OpenAL's devices.
#include "audio/al/devices.h"

#include "core/text/format.h"

#include <AL/al.h>
#include <AL/efx.h>

namespace Audio::AL {
namespace {

// Bytes per sample of AL_FORMAT_MONO16, the format that CaptureDevice::Open asks for. The two must
// change together, since TakeCapturedData sizes its memory by this.
constexpr int CAPTURE_BYTE_DEPTH = 2;

// The result points into `name`, so it is good only while that string lives unchanged.
const char* NameOrDefault(const std::string& name)
{
    return name.empty() ? nullptr : name.c_str();
}

// OpenAL gives terminated names one after the other, then an empty one.
std::vector<std::string> ListNames(ALCenum specifier)
{
    std::vector<std::string> names;
    // The step is the length of the name just copied plus its terminator: from "ab", 3 characters
    // on. A null or empty list gives no names.
    for (const char* name = alcGetString(nullptr, specifier); name && *name; name += names.back().size() + 1) {
        names.emplace_back(name);
    }
    return names;
}

std::string InfoLine(std::string_view label, const char* value)
{
    return Str::Format(" - %s: %s\n", label, value ? value : "");
}

std::string InfoList(std::string_view label, const std::vector<std::string>& names)
{
    std::string text = InfoLine(label, "");
    for (const std::string& name : names) {
        text += "   - " + name + "\n";
    }
    return text;
}

} // namespace

std::unique_ptr<Device> Device::Open(const std::string& name)
{
    ALCdevice* opened = alcOpenDevice(NameOrDefault(name));
    return opened ? std::make_unique<Device>(opened) : nullptr;
}

std::vector<std::string> Device::ListByName()
{
    return ListNames(ALC_ALL_DEVICES_SPECIFIER);
}

std::unique_ptr<Context> Context::Create(const Device& device, int sends)
{
    // Pairs of an attribute and its value, ended by a single 0.
    const ALCint attributes[] = {ALC_MAX_AUXILIARY_SENDS, sends, 0};
    ALCcontext* created = alcCreateContext(device.Get(), attributes);
    return created ? std::make_unique<Context>(created) : nullptr;
}

Context::Context(ALCcontext* created) : context(created, alcDestroyContext)
{
    // The calls that take no context, such as those for sources and the listener, act on the
    // current one, so this has to come before them.
    alcMakeContextCurrent(created);
}

Context::~Context()
{
    // The body runs before the member's deleter, so the context is released first: OpenAL refuses
    // to destroy a current one.
    alcMakeContextCurrent(nullptr);
}

std::unique_ptr<CaptureDevice> CaptureDevice::Open(const std::string& name, int sampleRate, int bufferFrames)
{
    ALCdevice* opened = alcCaptureOpenDevice(NameOrDefault(name), sampleRate, AL_FORMAT_MONO16, bufferFrames);
    return opened ? std::make_unique<CaptureDevice>(opened, sampleRate) : nullptr;
}

std::vector<std::string> CaptureDevice::ListByName()
{
    return ListNames(ALC_CAPTURE_DEVICE_SPECIFIER);
}

CaptureDevice::CaptureDevice(ALCdevice* opened, int sampleRate)
    : device(opened, alcCaptureCloseDevice), sampleRate(sampleRate)
{
    alcCaptureStart(opened);
}

CaptureDevice::~CaptureDevice()
{
    // Runs before the deleter closes the device.
    alcCaptureStop(Get());
}

AudioData CaptureDevice::TakeCapturedData()
{
    ALCint frames = 0;
    // The count comes first because alcCaptureSamples fails when asked for more frames than are
    // waiting.
    alcGetIntegerv(Get(), ALC_CAPTURE_SAMPLES, 1, &frames);
    if (frames <= 0) {
        return {};
    }
    // The memory is sized in bytes but the call below counts frames: 480 frames of mono take 960
    // bytes.
    AudioData data{sampleRate, CAPTURE_BYTE_DEPTH, 1, std::vector<uint8_t>(frames * CAPTURE_BYTE_DEPTH)};
    alcCaptureSamples(Get(), data.rawSamples.data(), frames);
    return data;
}

std::string GetSystemInfo(const Device* device, const CaptureDevice* capture)
{
    std::string info = "OpenAL System Info:\n";
    // The alGetString values come from the current context. A null one is printed as an empty
    // value by InfoLine.
    info += InfoLine("Vendor", alGetString(AL_VENDOR));
    info += InfoLine("Version", alGetString(AL_VERSION));
    info += InfoLine("Renderer", alGetString(AL_RENDERER));
    info += InfoLine("AL Extensions", alGetString(AL_EXTENSIONS));
    if (device) {
        info += InfoLine("ALC Extensions", alcGetString(device->Get(), ALC_EXTENSIONS));
        info += InfoLine("Using Device", alcGetString(device->Get(), ALC_ALL_DEVICES_SPECIFIER));
    }
    if (capture) {
        info += InfoLine("Using Capture Device", alcGetString(capture->Get(), ALC_CAPTURE_DEVICE_SPECIFIER));
    }
    info += InfoList("Available Devices", Device::ListByName());
    info += InfoLine("Default Device", alcGetString(nullptr, ALC_DEFAULT_DEVICE_SPECIFIER));
    info += InfoList("Available Capture Devices", CaptureDevice::ListByName());
    info += InfoLine("Default Capture Device", alcGetString(nullptr, ALC_CAPTURE_DEFAULT_DEVICE_SPECIFIER));
    return info;
}

} // namespace Audio::AL
