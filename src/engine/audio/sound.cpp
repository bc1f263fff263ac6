// What each kind of sound does with its source.
#include "audio/sound.h"

#include <algorithm>

namespace Audio {
namespace {

// Runs a sound from its start on a source to the moment it lets go of it. Start and Update do the
// common work and call the kind's SetupSource and InternalUpdate, which set soundGain and decide
// when to stop. Gain changes go through currentGain in small steps. The source pointer doubles as
// the playing state, so code that may follow a Stop has to test IsPlaying before it uses the
// source.
constexpr float GAIN_STEP_PER_FRAME = 0.02f;

} // namespace

float Sound::TargetGain() const
{
    return SliderToGain(effectsVolume.Get()) * soundGain;
}

void Sound::Start(AL::Source& freeSource, std::shared_ptr<Emitter> place)
{
    emitter = std::move(place);
    source = &freeSource;
    source->SetLooping(false);
    SetupSource(*source);
    // Needs source to be set, as the emitter reaches it through GetSource.
    emitter->SetupSound(*this);

    // SetupSource has just set soundGain, so the sound starts at its full target instead of
    // climbing to it.
    currentGain = TargetGain();
    source->SetGain(currentGain);
    source->Play();
}

void Sound::Update()
{
    // Lands exactly on the target: a fade from 0.05 gives 0.03, 0.01 and 0, so LoopingSound can
    // compare with 0.
    currentGain = std::clamp(TargetGain(), currentGain - GAIN_STEP_PER_FRAME, currentGain + GAIN_STEP_PER_FRAME);
    source->SetGain(currentGain);
    InternalUpdate();
    // InternalUpdate may have stopped the sound, and the emitter would then use a null source.
    if (IsPlaying()) {
        emitter->UpdateSound(*this);
    }
}

void Sound::Stop()
{
    if (IsPlaying()) {
        std::exchange(source, nullptr)->Stop();
    }
}

void OneShotSound::SetupSource(AL::Source& newSource)
{
    newSource.SetBuffer(sample->GetBuffer());
    soundGain = effectsVolume.Get();
}

void OneShotSound::InternalUpdate()
{
    soundGain = effectsVolume.Get();
    if (GetSource().IsStopped()) {
        Stop();
    }
}

// Without a looping sample both members hold the leading one. loopingSample is declared first and
// so copies leading before it is moved from.
LoopingSound::LoopingSound(std::shared_ptr<Sample> looping, std::shared_ptr<Sample> leading, const UnitCvar& volume)
    : loopingSample(looping ? std::move(looping) : leading), leadingSample(std::move(leading)), volume(volume)
{
}

void LoopingSound::FadeOutAndDie()
{
    fadingOut = true;
    soundGain = 0;
}

void LoopingSound::SetupSource(AL::Source& newSource)
{
    // A leading sample must not repeat, since its end is what makes InternalUpdate switch to the
    // looping one.
    newSource.SetLooping(!leadingSample);
    if (const std::shared_ptr<Sample>& first = leadingSample ? leadingSample : loopingSample) {
        newSource.SetBuffer(first->GetBuffer());
    }
    soundGain = volume.Get();
}

void LoopingSound::InternalUpdate()
{
    if (fadingOut) {
        if (currentGain == 0) {
            Stop();
        }
        // Going on would set soundGain back to the volume and undo the fade.
        return;
    }
    // The source stops at the end of the leading sample, and at once when it was started before its sample was loaded.
    if (loopingSample && loopingSample->IsLoaded() && GetSource().IsStopped()) {
        GetSource().SetLooping(true);
        GetSource().SetBuffer(loopingSample->GetBuffer());
        GetSource().Play();
        leadingSample.reset();
    }
    soundGain = volume.Get();
}

void StreamingSound::Append(const AudioData& block, float gain)
{
    soundGain = gain;
    AL::Buffer buffer;
    if (!IsPlaying() || !buffer.Feed(block)) {
        return;
    }
    // A source that has run dry starts again from the head of its queue.
    const bool ranDry = GetSource().IsStopped();
    if (ranDry) {
        GetSource().RemoveAllQueuedBuffers();
    }
    GetSource().QueueBuffer(std::move(buffer));
    if (ranDry) {
        GetSource().Play();
    }
}

void StreamingSound::InternalUpdate()
{
    GetSource().RemoveProcessedBuffers();
    // A stream that has no block queued by its first Update stops here, and later blocks are
    // dropped.
    if (GetSource().QueuedBuffers() == 0) {
        Stop();
    }
}

} // namespace Audio
