// Sounds that play once, and the music.
#include "audio/source_pool.h"

namespace Audio {
namespace {

// Checks the requests for one-shot sounds and music, and hands each sound with its emitter to
// AddSound. Only the music is remembered here, so that StopMusic can end it before another piece
// starts.
std::shared_ptr<LoopingSound> music;

std::shared_ptr<Sample> RegisterUnlessEmpty(std::string_view name)
{
    // RegisterSample answers a name that fails with the default sample, so an absent part has to
    // stay null for LoopingSound to use the other one.
    return name.empty() ? nullptr : RegisterSample(name);
}

} // namespace

void StartSound(bool originGiven, const glm::vec3& origin, int entityNum, sfxHandle_t sfx)
{
    std::shared_ptr<Sample> sample = Sample::FromHandle(sfx);
    // A given origin wins over the entity. Without one, an invalid entity number falls back to
    // origin, which must then be a valid vector.
    const bool followsEntity = !originGiven && IsValidEntity(entityNum);
    if (initialized && sample && (followsEntity || IsValidVector(origin))) {
        AddSound(followsEntity ? GetEmitterForEntity(entityNum) : GetEmitterForPosition(origin),
                 std::make_shared<OneShotSound>(std::move(sample)));
    }
}

void StartLocalSound(sfxHandle_t sfx)
{
    if (std::shared_ptr<Sample> sample = Sample::FromHandle(sfx); initialized && sample) {
        AddSound(GetLocalEmitter(), std::make_shared<OneShotSound>(std::move(sample)));
    }
}

void StartMusic(std::string_view leadingName, std::string_view loopName)
{
    if (!initialized) {
        return;
    }
    std::shared_ptr<Sample> leading = RegisterUnlessEmpty(leadingName);
    std::shared_ptr<Sample> looping = RegisterUnlessEmpty(loopName);
    // Comes after the registrations, which may load files, so that the loading does not fall
    // between the two pieces.
    StopMusic();
    music = std::make_shared<LoopingSound>(std::move(looping), std::move(leading), musicVolume);
    AddSound(GetLocalEmitter(), music);
}

void StopMusic()
{
    if (music) {
        std::exchange(music, nullptr)->Stop();
    }
}

void StopAllSounds()
{
    StopMusic();
    StopSounds();
}

} // namespace Audio
