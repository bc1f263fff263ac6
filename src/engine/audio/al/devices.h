// Owners of OpenAL's devices and contexts. An empty device name means the default device, and the functions that open
// or create something return null when they fail.
#pragma once

#include "audio/codecs/audio_data.h"

#include <AL/alc.h>

#include <memory>
#include <string>
#include <vector>

namespace Audio::AL {

class Device {
public:
    static std::unique_ptr<Device> Open(const std::string& name);
    static std::vector<std::string> ListByName();

    explicit Device(ALCdevice* opened) : device(opened, alcCloseDevice) {}
    ALCdevice* Get() const { return device.get(); }

private:
    std::unique_ptr<ALCdevice, decltype(&alcCloseDevice)> device;
};

// Current for as long as it lives.
class Context {
public:
    // `sends` is how many effect slots each source has to feed.
    static std::unique_ptr<Context> Create(const Device& device, int sends);

    explicit Context(ALCcontext* created);
    ~Context();

private:
    std::unique_ptr<ALCcontext, decltype(&alcDestroyContext)> context;
};

// Captures 16-bit mono for as long as it lives.
class CaptureDevice {
public:
    static std::unique_ptr<CaptureDevice> Open(const std::string& name, int sampleRate, int bufferFrames);
    static std::vector<std::string> ListByName();

    CaptureDevice(ALCdevice* opened, int sampleRate);
    ~CaptureDevice();
    ALCdevice* Get() const { return device.get(); }

    // What has been captured since the last call.
    AudioData TakeCapturedData();

private:
    std::unique_ptr<ALCdevice, decltype(&alcCaptureCloseDevice)> device;
    int sampleRate;
};

// Lines about the current context and the devices. Either pointer may be null.
std::string GetSystemInfo(const Device* device, const CaptureDevice* capture);

} // namespace Audio::AL
