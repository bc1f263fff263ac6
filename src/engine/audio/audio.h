// The audio system, as the client and its game module drive it. Main thread only.
//
// Everything but Init does nothing while the system is stopped. Requests come from an untrusted module: one with an
// unknown handle, an entity or slot out of range or a NaN is ignored without a message.
#pragma once

#include <glm/ext/vector_float3.hpp>

#include <array>
#include <cstdint>
#include <string_view>

namespace Audio {

using sfxHandle_t = int32_t;
constexpr sfxHandle_t NO_SAMPLE = -1;

constexpr int MAX_SOUND_ENTITIES = 1024;
constexpr int NUM_REVERB_SLOTS = 3;

// True at once when it is running already; false when no device opens. Drops when the packages in use cannot give
// the default sample, and the system is then stopped.
bool Init();
void Shutdown();

// Once per frame, after the requests of that frame.
void RunFrame();

// Samples registered between the two calls are loaded by the second, which also frees those not registered again.
void BeginRegistration();
void EndRegistration();

// The sample's handle: that of the default sample when it cannot be loaded, NO_SAMPLE while the system is stopped.
sfxHandle_t RegisterSFX(std::string_view name);

// Follows the entity, unless the origin is given or the number is no entity's.
void StartSound(bool originGiven, const glm::vec3& origin, int entityNum, sfxHandle_t sfx);
void StartLocalSound(sfxHandle_t sfx);
void StopAllSounds();

// An entity's loop plays for as long as it is requested in every frame, and then fades out.
void AddEntityLoopingSound(int entityNum, sfxHandle_t sfx);

// Withdraw the requests made in this frame.
void ClearAllLoopingSounds();
void ClearLoopingSoundsForEntity(int entityNum);

// The leading sample plays once, then the loop. With an empty loop name the leading sample repeats.
void StartMusic(std::string_view leadingName, std::string_view loopName);
void StopMusic();

void UpdateEntityPosition(int entityNum, const glm::vec3& position);
void UpdateEntityVelocity(int entityNum, const glm::vec3& velocity);

// The listener takes the entity's present position and velocity. The axis is forward, left, up.
void UpdateListener(int entityNum, const std::array<glm::vec3, 3>& axis);

// The name "none" silences the slot.
void UpdateReverbSlot(int slot, std::string_view presetName, float ratio);

} // namespace Audio
