// Owners of the OpenAL objects that live in a context, and the context's own settings. They hold no policy, and all
// of them must be gone before the context is.
#pragma once

#include "audio/codecs/audio_data.h"

#include <glm/ext/vector_float3.hpp>

#include <utility>

namespace Audio::AL {

struct ReverbEffectPreset;

// Takes the pending error, and returns its code or 0. It is reported with the line of the call that raised it; with a
// negative line it is reported only while "audio.al.checkAllCalls" is on.
int ClearALError(int line = -1);

void SetListenerGain(float gain);
void SetListener(const glm::vec3& position, const glm::vec3& velocity, const glm::vec3& forward, const glm::vec3& up);
void SetDopplerFactor(float factor);
void SetSpeedOfSound(float unitsPerSecond);
void UseInverseDistanceModel();

// The name of an OpenAL object; 0 is none.
class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    unsigned Name() const { return name; }

protected:
    Object() = default;
    ~Object() = default;

    unsigned name = 0;
};

class Buffer : public Object {
public:
    Buffer();
    Buffer(Buffer&& other) noexcept { name = other.Release(); }
    ~Buffer() { Delete(); }

    // OpenAL refuses both while the buffer is attached to a source.
    [[nodiscard]] bool Feed(const AudioData& data);
    void Delete();

    // The caller owns the name from now on.
    unsigned Release() { return std::exchange(name, 0); }
};

class Effect : public Object {
public:
    Effect();
    ~Effect();

    void ApplyReverbPreset(const ReverbEffectPreset& preset);
};

class EffectSlot : public Object {
public:
    EffectSlot();
    ~EffectSlot();

    // The slot copies the effect's parameters.
    void SetEffect(const Effect& effect);
    void SetGain(float gain);
};

class Source : public Object {
public:
    Source();
    ~Source();

    void Play();
    void Stop();
    bool IsStopped() const;

    // Null detaches the buffer. The source must not be playing.
    void SetBuffer(const Buffer* buffer);
    void SetLooping(bool looping);
    void SetGain(float gain);
    void SetReferenceDistance(float distance);
    void SetRelative(bool relative);
    void SetPosition(const glm::vec3& position);
    void SetVelocity(const glm::vec3& velocity);

    // Null disconnects the send.
    void SetSend(int send, const EffectSlot* slot);

    // The queue owns its buffers.
    void QueueBuffer(Buffer buffer);
    int QueuedBuffers() const;
    void RemoveProcessedBuffers();
    void RemoveAllQueuedBuffers();

private:
    int Query(int parameter) const;
    void RemoveBuffers(int count);
};

} // namespace Audio::AL
