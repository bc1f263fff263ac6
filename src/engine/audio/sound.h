// The kinds of sound. A sound plays on a source of the pool from AddSound until it stops or the source is taken.
#pragma once

#include "audio/emitter.h"
#include "audio/samples/sample.h"
#include "audio/state.h"

namespace Audio {

class Sound {
public:
    virtual ~Sound() = default;

    // For the pool. The source must be stopped and without buffers.
    void Start(AL::Source& freeSource, std::shared_ptr<Emitter> place);

    // Once per frame while it plays.
    void Update();

    // Lets go of the source. Does nothing when the sound is not playing.
    void Stop();

    bool IsPlaying() const { return source != nullptr; }

    // Only while it plays.
    AL::Source& GetSource() const { return *source; }

protected:
    virtual void SetupSource(AL::Source& newSource) = 0;
    virtual void InternalUpdate() = 0;

    float soundGain = 1;   // what the kind asks for, before the volume curve of the effects
    float currentGain = 1; // what the source has; it follows the target by a step per frame

private:
    float TargetGain() const;

    std::shared_ptr<Emitter> emitter;
    AL::Source* source = nullptr;
};

class OneShotSound final : public Sound {
public:
    explicit OneShotSound(std::shared_ptr<Sample> sample) : sample(std::move(sample)) {}

private:
    void SetupSource(AL::Source& newSource) override;
    void InternalUpdate() override;

    std::shared_ptr<Sample> sample;
};

// Plays the leading sample once, then repeats the looping one, or the leading one when there is no other.
class LoopingSound final : public Sound {
public:
    LoopingSound(std::shared_ptr<Sample> looping, std::shared_ptr<Sample> leading, const UnitCvar& volume);

    void FadeOutAndDie();

private:
    void SetupSource(AL::Source& newSource) override;
    void InternalUpdate() override;

    std::shared_ptr<Sample> loopingSample;
    std::shared_ptr<Sample> leadingSample;
    const UnitCvar& volume;
    bool fadingOut = false;
};

// Plays blocks as they arrive, and stops when it runs dry.
class StreamingSound final : public Sound {
public:
    // A block that comes after the sound has stopped, or that OpenAL refuses, is dropped.
    void Append(const AudioData& block, float gain);

private:
    void SetupSource(AL::Source&) override {}
    void InternalUpdate() override;
};

} // namespace Audio
