// Samples: decoded sound files in OpenAL buffers, cached by name.
#pragma once

#include "audio/al/objects.h"
#include "audio/samples/handled_resource.h"
#include "audio/samples/resource.h"

namespace Audio {

class Sample final : public HandledResource<Sample>, public Resource::Resource {
public:
    static constexpr std::string_view TYPE_NAME = "Audio::Sample";

    using Resource::Resource::Resource;
    ~Sample() override;

    bool Load() override;
    void Cleanup() override;

    // Null until the sample is loaded: OpenAL would refuse to fill a buffer that a source has attached.
    const AL::Buffer* GetBuffer() const { return IsLoaded() ? &buffer : nullptr; }

private:
    AL::Buffer buffer;
};

// Loads the default sample, which gets handle 0 on the first start.
void InitSamples();

// Frees every sample, and retires its handle: the table lives as long as the process. No sound may be left.
void ShutdownSamples();

// The sample, or the default one, with a handle. The system must be running.
std::shared_ptr<Sample> RegisterSample(std::string_view name);

// The names in the cache, sorted.
std::vector<std::string> ListSamples();

} // namespace Audio
