// Emitters decide where a sound is heard from: an entity, a fixed point, or the listener itself.
#pragma once

#include <glm/ext/vector_float3.hpp>

#include <memory>

namespace Audio {

class Sound;

// Shared by the sounds that play on it. The sounds passed in must be playing.
class Emitter {
public:
    virtual ~Emitter() = default;

    // When the sound starts.
    void SetupSound(Sound& sound);

    // In every frame.
    virtual void UpdateSound(Sound& sound) = 0;

private:
    virtual void InternalSetupSound(Sound& sound) = 0;
};

void InitEmitters();
void ShutdownEmitters();

// Releases the emitters that no sound uses.
void UpdateEmitters();

std::shared_ptr<Emitter> GetLocalEmitter();

// The number must be an entity's.
std::shared_ptr<Emitter> GetEmitterForEntity(int entityNum);

// Points close to each other share an emitter.
std::shared_ptr<Emitter> GetEmitterForPosition(const glm::vec3& position);

} // namespace Audio
