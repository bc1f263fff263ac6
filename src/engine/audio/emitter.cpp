// The kinds of emitter, the entities' positions and the listener.
#include "audio/emitter.h"

#include "audio/reverb.h"
#include "audio/sound.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace Audio {
namespace {

// In world units.
constexpr float REFERENCE_DISTANCE = 120; // up to which a sound keeps its full gain
constexpr float SPEED_OF_SOUND = 8940.1035f;
// The longest distance at which a new sound joins an existing PositionEmitter instead of getting
// its own.
constexpr float SHARED_EMITTER_DISTANCE = 1;

struct Motion {
    glm::vec3 position{0};
    glm::vec3 velocity{0};
};

// These two are the client game module's knowledge, and so survive a restart of the audio system.
std::array<Motion, MAX_SOUND_ENTITIES> entities;
// -1 equals no entity number, so until the first valid UpdateListener no emitter counts as the
// listener's.
int listenerEntity = -1;

void PlaceInWorld(AL::Source& source, const Motion& motion)
{
    source.SetRelative(false);
    source.SetPosition(motion.position);
    source.SetVelocity(motion.velocity);
    ConnectReverb(source, true);
}

// In relative coordinates zero is the listener's own place, so the sound stays with the listener
// without further updates.
void PlaceAtListener(AL::Source& source)
{
    source.SetRelative(true);
    source.SetPosition(glm::vec3(0));
    source.SetVelocity(glm::vec3(0));
    ConnectReverb(source, false);
}

class EntityEmitter final : public Emitter {
public:
    explicit EntityEmitter(int entityNum) : entityNum(entityNum) {}

    // Chooses anew in every frame, so a playing sound switches between world and listener
    // placement, reverb sends included, when listenerEntity changes to or from this entity.
    void UpdateSound(Sound& sound) override
    {
        if (entityNum == listenerEntity) {
            PlaceAtListener(sound.GetSource());
        } else {
            PlaceInWorld(sound.GetSource(), entities[entityNum]);
        }
    }

private:
    void InternalSetupSound(Sound& sound) override { UpdateSound(sound); }

    // Indexes entities without a check, so whoever calls GetEmitterForEntity has to test the
    // number with IsValidEntity first.
    const int entityNum;
};

// Nothing moves the sounds of the next two kinds once they are placed.

class PositionEmitter final : public Emitter {
public:
    explicit PositionEmitter(const glm::vec3& position) : position(position) {}

    void UpdateSound(Sound&) override {}

    const glm::vec3 position;

private:
    void InternalSetupSound(Sound& sound) override { PlaceInWorld(sound.GetSource(), {.position = position}); }
};

class LocalEmitter final : public Emitter {
public:
    void UpdateSound(Sound&) override {}

private:
    void InternalSetupSound(Sound& sound) override { PlaceAtListener(sound.GetSource()); }
};

std::shared_ptr<LocalEmitter> localEmitter;
std::array<std::shared_ptr<EntityEmitter>, MAX_SOUND_ENTITIES> entityEmitters;
std::vector<std::shared_ptr<PositionEmitter>> posEmitters;

} // namespace

void Emitter::SetupSound(Sound& sound)
{
    sound.GetSource().SetReferenceDistance(REFERENCE_DISTANCE);
    InternalSetupSound(sound);
}

void InitEmitters()
{
    AL::UseInverseDistanceModel();
    AL::SetSpeedOfSound(SPEED_OF_SOUND);
    localEmitter = std::make_shared<LocalEmitter>();
}

void ShutdownEmitters()
{
    // Drops only the references held here; an emitter that a sound still holds lives until that
    // sound lets go of it.
    localEmitter.reset();
    entityEmitters.fill(nullptr);
    posEmitters.clear();
}

void UpdateEmitters()
{
    // A count of 1 means that only the table holds the emitter; empty entity entries count 0 and
    // are left alone. A sound keeps its emitter even after it stops, so the emitter goes only once
    // no Sound object holds it.
    const auto isUnused = [](const auto& emitter) { return emitter.use_count() == 1; };
    std::replace_if(entityEmitters.begin(), entityEmitters.end(), isUnused, nullptr);
    std::erase_if(posEmitters, isUnused);
}

std::shared_ptr<Emitter> GetLocalEmitter()
{
    return localEmitter;
}

std::shared_ptr<Emitter> GetEmitterForEntity(int entityNum)
{
    // A reference into the table, so that a new emitter is stored there and the entity's later
    // sounds share it.
    std::shared_ptr<EntityEmitter>& emitter = entityEmitters[entityNum];
    if (!emitter) {
        emitter = std::make_shared<EntityEmitter>(entityNum);
    }
    return emitter;
}

std::shared_ptr<Emitter> GetEmitterForPosition(const glm::vec3& position)
{
    for (const std::shared_ptr<PositionEmitter>& emitter : posEmitters) {
        // Takes the first emitter within reach, not the nearest, and the sound is heard from that
        // emitter's position. With one at (0, 0, 0), a request for (0.5, 0, 0) plays at (0, 0, 0),
        // while (2, 0, 0) is too far and does not join it.
        if (glm::distance(emitter->position, position) <= SHARED_EMITTER_DISTANCE) {
            return emitter;
        }
    }
    return posEmitters.emplace_back(std::make_shared<PositionEmitter>(position));
}

void UpdateEntityPosition(int entityNum, const glm::vec3& position)
{
    // A bad number or vector leaves the last good position in place.
    if (initialized && IsValidEntity(entityNum) && IsValidVector(position)) {
        entities[entityNum].position = position;
    }
}

void UpdateEntityVelocity(int entityNum, const glm::vec3& velocity)
{
    if (initialized && IsValidEntity(entityNum) && IsValidVector(velocity)) {
        entities[entityNum].velocity = velocity;
    }
}

void UpdateListener(int entityNum, const std::array<glm::vec3, 3>& axis)
{
    if (initialized && IsValidEntity(entityNum) && std::all_of(axis.begin(), axis.end(), IsValidVector)) {
        const auto& [forward, left, up] = axis;
        listenerEntity = entityNum;
        // Position and velocity are read from the table as it is now, so the entity's own updates
        // must precede this call for the listener to be up to date.
        AL::SetListener(entities[entityNum].position, entities[entityNum].velocity, forward, up);
    }
}

} // namespace Audio
