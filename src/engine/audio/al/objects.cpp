// The OpenAL calls behind buffers, sources, effects and the listener, and the reporting of their errors.
#include "audio/al/objects.h"

#include "audio/al/presets.h"
#include "audio/state.h"

#include <AL/al.h>
#include <AL/efx.h>

namespace Audio::AL {
namespace {

std::string_view ErrorText(ALenum error)
{
    switch (error) {
    case AL_INVALID_NAME:
        return "Invalid name";
    case AL_INVALID_ENUM:
        return "Invalid enum";
    case AL_INVALID_VALUE:
        return "Invalid value";
    case AL_INVALID_OPERATION:
        return "Invalid operation";
    case AL_OUT_OF_MEMORY:
        return "Out of memory";
    default:
        return "Unknown OpenAL error";
    }
}

// Follows every call.
void Check(int line = __builtin_LINE())
{
    // The default argument is evaluated where Check is called, so a report names the caller's
    // line. With the setting off, nothing is read here and an error stays pending until a later
    // ClearALError takes it.
    if (checkAllCalls.Get()) {
        ClearALError(line);
    }
}

// Only a count of 2 is taken as stereo and only a depth of 1 as 8-bit: 2 channels of 2 bytes give
// AL_FORMAT_STEREO16.
ALenum FormatOf(const AudioData& data)
{
    if (data.numberOfChannels == 2) {
        return data.byteDepth == 1 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
    }
    return data.byteDepth == 1 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
}

// Ties an effect parameter to the preset's field that feeds it, so that ApplyReverbPreset can set
// them all in one loop.
struct ReverbParameter {
    ALenum parameter;
    float ReverbEffectPreset::*value;
};

// Holds float parameters only, as the loop uses alEffectf. The integer AL_EAXREVERB_DECAY_HFLIMIT
// is set on its own after it.
constexpr ReverbParameter REVERB_PARAMETERS[] = {
    {AL_EAXREVERB_DENSITY, &ReverbEffectPreset::density},
    {AL_EAXREVERB_DIFFUSION, &ReverbEffectPreset::diffusion},
    {AL_EAXREVERB_GAIN, &ReverbEffectPreset::gain},
    {AL_EAXREVERB_GAINHF, &ReverbEffectPreset::gainHF},
    {AL_EAXREVERB_GAINLF, &ReverbEffectPreset::gainLF},
    {AL_EAXREVERB_DECAY_TIME, &ReverbEffectPreset::decayTime},
    {AL_EAXREVERB_DECAY_HFRATIO, &ReverbEffectPreset::decayHFRatio},
    {AL_EAXREVERB_DECAY_LFRATIO, &ReverbEffectPreset::decayLFRatio},
    {AL_EAXREVERB_REFLECTIONS_GAIN, &ReverbEffectPreset::reflectionsGain},
    {AL_EAXREVERB_REFLECTIONS_DELAY, &ReverbEffectPreset::reflectionsDelay},
    {AL_EAXREVERB_LATE_REVERB_GAIN, &ReverbEffectPreset::lateReverbGain},
    {AL_EAXREVERB_LATE_REVERB_DELAY, &ReverbEffectPreset::lateReverbDelay},
    {AL_EAXREVERB_ECHO_TIME, &ReverbEffectPreset::echoTime},
    {AL_EAXREVERB_ECHO_DEPTH, &ReverbEffectPreset::echoDepth},
    {AL_EAXREVERB_MODULATION_TIME, &ReverbEffectPreset::modulationTime},
    {AL_EAXREVERB_MODULATION_DEPTH, &ReverbEffectPreset::modulationDepth},
    {AL_EAXREVERB_AIR_ABSORPTION_GAINHF, &ReverbEffectPreset::airAbsorptionGainHF},
    {AL_EAXREVERB_HFREFERENCE, &ReverbEffectPreset::hfReference},
    {AL_EAXREVERB_LFREFERENCE, &ReverbEffectPreset::lfReference},
};

} // namespace

int ClearALError(int line)
{
    // Reading the error also clears it. OpenAL keeps the first error until it is read, so one left
    // pending hides those that follow.
    const ALenum error = alGetError();
    if (error == AL_NO_ERROR) {
        return error;
    }
    // A line of 0 or more is reported whatever the setting says. The code is returned in either
    // case, so that a caller such as Feed can act on a failure that was not logged.
    if (line >= 0) {
        audioLogs.Warn("Unhandled OpenAL error on line %i: %s", line, ErrorText(error));
    } else if (checkAllCalls.Get()) {
        audioLogs.Warn("Unhandled OpenAL error: %s", ErrorText(error));
    }
    return error;
}

void SetListenerGain(float gain)
{
    alListenerf(AL_GAIN, gain);
    Check();
}

void SetListener(const glm::vec3& position, const glm::vec3& velocity, const glm::vec3& forward, const glm::vec3& up)
{
    alListener3f(AL_POSITION, position.x, position.y, position.z);
    Check();
    alListener3f(AL_VELOCITY, velocity.x, velocity.y, velocity.z);
    Check();
    // OpenAL takes both vectors in one array, the forward one first.
    const float orientation[] = {forward.x, forward.y, forward.z, up.x, up.y, up.z};
    alListenerfv(AL_ORIENTATION, orientation);
    Check();
}

void SetDopplerFactor(float factor)
{
    alDopplerFactor(factor);
    Check();
}

void SetSpeedOfSound(float unitsPerSecond)
{
    alSpeedOfSound(unitsPerSecond);
    Check();
}

void UseInverseDistanceModel()
{
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    Check();
}

Buffer::Buffer()
{
    alGenBuffers(1, &name);
    Check();
}

bool Buffer::Feed(const AudioData& data)
{
    // An error that an earlier call has left would count against the upload.
    ClearALError(checkAllCalls.Get() ? __LINE__ : -1);
    // The size is in bytes, not in samples. OpenAL copies the data, so `data` need not outlive the
    // call.
    alBufferData(name, FormatOf(data), data.rawSamples.data(), static_cast<ALsizei>(data.rawSamples.size()),
                 data.sampleRate);
    // Called without a line, so a failed upload is logged only while all calls are checked;
    // otherwise the false result is the only sign of it.
    return ClearALError() == AL_NO_ERROR;
}

void Buffer::Delete()
{
    // The name is 0 after Release or an earlier Delete, and there is nothing to free then. Setting
    // it to 0 below keeps the destructor from deleting the same name again.
    if (name) {
        alDeleteBuffers(1, &name);
        Check();
        name = 0;
    }
}

Effect::Effect()
{
    alGenEffects(1, &name);
    Check();
}

Effect::~Effect()
{
    if (name) {
        alDeleteEffects(1, &name);
        Check();
    }
}

void Effect::ApplyReverbPreset(const ReverbEffectPreset& preset)
{
    // The type has to be set first: OpenAL accepts the AL_EAXREVERB parameters only on an effect
    // of that type.
    alEffecti(name, AL_EFFECT_TYPE, AL_EFFECT_EAXREVERB);
    Check();
    for (const auto& [parameter, value] : REVERB_PARAMETERS) {
        alEffectf(name, parameter, preset.*value);
        Check();
    }
    alEffecti(name, AL_EAXREVERB_DECAY_HFLIMIT, preset.decayHFLimit);
    Check();
}

EffectSlot::EffectSlot()
{
    alGenAuxiliaryEffectSlots(1, &name);
    Check();
}

EffectSlot::~EffectSlot()
{
    if (name) {
        alDeleteAuxiliaryEffectSlots(1, &name);
        Check();
    }
}

void EffectSlot::SetEffect(const Effect& effect)
{
    // Because the slot keeps a copy, a preset applied to the effect later is heard only after
    // another call of this.
    alAuxiliaryEffectSloti(name, AL_EFFECTSLOT_EFFECT, static_cast<ALint>(effect.Name()));
    Check();
}

void EffectSlot::SetGain(float gain)
{
    alAuxiliaryEffectSlotf(name, AL_EFFECTSLOT_GAIN, gain);
    Check();
}

Source::Source()
{
    alGenSources(1, &name);
    Check();
}

Source::~Source()
{
    // QueueBuffer took the queued names from their owners, so they have to be deleted here, while
    // the source can still give them back.
    RemoveAllQueuedBuffers();
    alDeleteSources(1, &name);
    Check();
}

void Source::Play()
{
    alSourcePlay(name);
    Check();
}

void Source::Stop()
{
    alSourceStop(name);
    Check();
}

bool Source::IsStopped() const
{
    // A source that has never played is in the state AL_INITIAL, so this is false for it, as it is
    // for a paused one.
    return Query(AL_SOURCE_STATE) == AL_STOPPED;
}

void Source::SetBuffer(const Buffer* buffer)
{
    alSourcei(name, AL_BUFFER, buffer ? static_cast<ALint>(buffer->Name()) : AL_NONE);
    Check();
}

void Source::SetLooping(bool looping)
{
    alSourcei(name, AL_LOOPING, looping);
    Check();
}

void Source::SetGain(float gain)
{
    alSourcef(name, AL_GAIN, gain);
    Check();
}

void Source::SetReferenceDistance(float distance)
{
    alSourcef(name, AL_REFERENCE_DISTANCE, distance);
    Check();
}

void Source::SetRelative(bool relative)
{
    alSourcei(name, AL_SOURCE_RELATIVE, relative);
    Check();
}

void Source::SetPosition(const glm::vec3& position)
{
    alSource3f(name, AL_POSITION, position.x, position.y, position.z);
    Check();
}

void Source::SetVelocity(const glm::vec3& velocity)
{
    alSource3f(name, AL_VELOCITY, velocity.x, velocity.y, velocity.z);
    Check();
}

void Source::SetSend(int send, const EffectSlot* slot)
{
    // `send` counts from 0 and has to stay below the number of sends that the context gives each
    // source.
    const ALint slotName = slot ? static_cast<ALint>(slot->Name()) : AL_EFFECTSLOT_NULL;
    alSource3i(name, AL_AUXILIARY_SEND_FILTER, slotName, send, AL_FILTER_NULL);
    Check();
}

void Source::QueueBuffer(Buffer buffer)
{
    // Release empties the parameter, whose destructor would otherwise delete the buffer that has
    // just been queued. From here on only RemoveBuffers frees it.
    const ALuint bufferName = buffer.Release();
    alSourceQueueBuffers(name, 1, &bufferName);
    Check();
}

int Source::QueuedBuffers() const
{
    return Query(AL_BUFFERS_QUEUED);
}

void Source::RemoveProcessedBuffers()
{
    // Processed buffers are the ones at the front of the queue, which is where unqueuing takes
    // from. With 4 queued and 2 processed, the 2 oldest go and playback carries on with the rest.
    RemoveBuffers(Query(AL_BUFFERS_PROCESSED));
}

void Source::RemoveAllQueuedBuffers()
{
    // A source is AL_STREAMING once buffers have been queued on it. One that got its buffer from
    // SetBuffer is AL_STATIC and is left alone, since that buffer belongs to someone else.
    if (Query(AL_SOURCE_TYPE) == AL_STREAMING) {
        // Stopping marks the whole queue as processed. Without it, OpenAL would refuse to unqueue
        // the buffers that are still pending.
        Stop();
        RemoveBuffers(QueuedBuffers());
    }
}

int Source::Query(int parameter) const
{
    // A query that fails leaves the 0, so a failed count removes no buffers.
    ALint value = 0;
    alGetSourcei(name, parameter, &value);
    Check();
    return value;
}

void Source::RemoveBuffers(int count)
{
    for (int i = 0; i < count; i++) {
        // Stays 0 when unqueuing fails, and deleting the name 0 does nothing in OpenAL.
        ALuint buffer = 0;
        alSourceUnqueueBuffers(name, 1, &buffer);
        Check();
        alDeleteBuffers(1, &buffer);
        Check();
    }
}

} // namespace Audio::AL
