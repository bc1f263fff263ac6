// Loads samples and keeps their cache.
#include "audio/samples/sample.h"

#include "audio/codecs/codecs.h"
#include "audio/state.h"

namespace Audio {
namespace {

constexpr std::string_view errorSampleName = "sound/null";

std::unique_ptr<Resource::Manager<Sample>> sampleManager;

// Those that failed at the end of a registration window. The module holds their handles already, which must stay
// silent rather than come to name other sounds.
std::vector<std::shared_ptr<Sample>> failedSamples;

} // namespace

Sample::~Sample()
{
    audioLogs.Debug("Deleting Sample '%s'", GetName());
}

bool Sample::Load()
{
    audioLogs.Debug("Loading Sample '%s'", GetName());
    const AudioData data = LoadSoundCodec(GetName());
    if (data.rawSamples.empty()) {
        audioLogs.Debug("Couldn't load sound %s, it's empty!", GetName());
        return false;
    }
    // A refused upload leaves an empty buffer, which is a failure to load: the sound gets the default sample.
    if (!buffer.Feed(data)) {
        audioLogs.Warn("OpenAL refused the data of sound %s.", GetName());
        return false;
    }
    return true;
}

void Sample::Cleanup()
{
    buffer.Delete();
}

void InitSamples()
{
    sampleManager = std::make_unique<Resource::Manager<Sample>>(errorSampleName);
    Sample::InitHandle(sampleManager->GetDefaultResource());
}

void ShutdownSamples()
{
    sampleManager.reset();
    failedSamples.clear();
    // Outside a game the module keeps the handles it took before the restart; they must name no other sound after it.
    Sample::RetireFreedHandles();
}

std::shared_ptr<Sample> RegisterSample(std::string_view name)
{
    std::shared_ptr<Sample> sample = sampleManager->RegisterInternal(name);
    Sample::InitHandle(sample);
    return sample;
}

std::vector<std::string> ListSamples()
{
    return sampleManager ? sampleManager->Names() : std::vector<std::string>();
}

sfxHandle_t RegisterSFX(std::string_view name)
{
    return initialized ? RegisterSample(name)->GetHandle() : NO_SAMPLE;
}

void BeginRegistration()
{
    if (initialized) {
        sampleManager->BeginRegistration();
    }
}

void EndRegistration()
{
    if (initialized) {
        const std::vector<std::shared_ptr<Sample>> failed = sampleManager->EndRegistration();
        failedSamples.insert(failedSamples.end(), failed.begin(), failed.end());
    }
}

} // namespace Audio
