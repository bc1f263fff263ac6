// Each entity can have one looping sound, which lives for as long as the client game module keeps asking for it.
#include "audio/entity_loops.h"

#include "audio/source_pool.h"

namespace Audio {
namespace {

// Turns requests made in each frame into looping sounds, one entry per entity.
// AddEntityLoopingSound records a request and starts a sound if the entry has none; the clearing
// functions only take requests back. ApplyEntityLoopRequests compares the wanted sample with the
// playing one and fades out what differs. EndEntityLoopFrame then resets the requests, so it must
// come after that comparison.
struct EntityLoop {
    bool addedThisFrame = false;
    std::shared_ptr<LoopingSound> sound;
    sfxHandle_t requestedSample = NO_SAMPLE;
    sfxHandle_t playingSample = NO_SAMPLE;
};

std::array<EntityLoop, MAX_SOUND_ENTITIES> entityLoops;

} // namespace

void AddEntityLoopingSound(int entityNum, sfxHandle_t sfx)
{
    std::shared_ptr<Sample> sample = Sample::FromHandle(sfx);
    if (!initialized || !sample || !IsValidEntity(entityNum)) {
        return;
    }
    EntityLoop& loop = entityLoops[entityNum];
    if (!loop.sound) {
        loop.sound = std::make_shared<LoopingSound>(std::move(sample), nullptr, effectsVolume);
        loop.playingSample = sfx;
        AddSound(GetEmitterForEntity(entityNum), loop.sound);
    }
    loop.addedThisFrame = true;
    loop.requestedSample = sfx;
}

void ClearAllLoopingSounds()
{
    for (EntityLoop& loop : entityLoops) {
        loop.addedThisFrame = false;
    }
}

void ClearLoopingSoundsForEntity(int entityNum)
{
    if (IsValidEntity(entityNum)) {
        entityLoops[entityNum].addedThisFrame = false;
    }
}

void ApplyEntityLoopRequests()
{
    for (int entityNum = 0; entityNum < MAX_SOUND_ENTITIES; entityNum++) {
        EntityLoop& loop = entityLoops[entityNum];
        const sfxHandle_t wanted = loop.addedThisFrame ? loop.requestedSample : NO_SAMPLE;
        if (loop.sound && wanted != loop.playingSample) {
            loop.sound->FadeOutAndDie();
            // The entry is emptied first because AddEntityLoopingSound starts a sound only where
            // there is none. If sample 3 plays and 7 is requested, 3 fades out while 7 starts.
            loop = {};
            AddEntityLoopingSound(entityNum, wanted);
        }
    }
}

void EndEntityLoopFrame()
{
    for (EntityLoop& loop : entityLoops) {
        loop.addedThisFrame = false;
        if (loop.sound && !loop.sound->IsPlaying()) {
            // Otherwise a sound without a source would occupy the entry, and further requests for
            // its sample would start nothing.
            loop = {};
        }
    }
}

void ShutdownEntityLoops()
{
    entityLoops.fill({});
}

} // namespace Audio
