// The listener, footsteps, looping sounds and reverb.
#include "cgame/sounds.h"

#include "core/geometry/angles.h"
#include "module/command_ring.h"
#include "module/module.h"
#include "shared/entity.h"
#include "vm/messages/cgame/records.h"
#include "vm/messages/cgame/requests.h"

#include <glm/geometric.hpp>

namespace CGame {
namespace {

// The engine attaches sounds to entity numbers. A player's is the client number; these are the module's own.
constexpr int LISTENER_ENTITY = Game::MAX_PLAYERS;
// Speakers take consecutive numbers from here on, clear of the clients and the listener, so that
// no position overwrites another.
constexpr int FIRST_SPEAKER_ENTITY = LISTENER_ENTITY + 1;

// Also the limit above which one frame's movement is not taken for walking.
constexpr float STRIDE = 110;

constexpr int REVERB_SLOT = 0;
constexpr std::string_view REVERB_PRESET = "stoneroom";
constexpr float REVERB_RANGE = 900; // from a speaker, at which its reverb has died away

} // namespace

Sounds::Sounds(std::span<const Game::MapEntity> mapEntities)
{
    Module::Queue<BeginSampleRegistrationMsg>();
    // The message above is only queued. Flushing puts the start of registration before the
    // requests below, and the flush after them ends it at the right point.
    Module::FlushCommandRing();
    for (size_t i = 0; i < footsteps.size(); i++) {
        // File names count from 1: index 0 holds sound/footstep1.
        footsteps[i] = Module::Ask<RegisterSoundMsg>(Str::Format("sound/footstep%d", i + 1));
    }
    hum = Module::Ask<RegisterSoundMsg>("sound/hum");
    Module::Queue<EndSampleRegistrationMsg>();
    Module::FlushCommandRing();

    for (const Game::MapEntity& entity : mapEntities) {
        if (entity.ClassName() == "target_speaker") {
            speakers.push_back(entity.Vector("origin"));
        }
    }
}

void Sounds::Update(const refdef_t& view, const Game::PlayerState& player, std::span<const entityState_t> entities)
{
    const glm::mat3& axes = view.viewAxis;
    Module::Queue<SetEntityPositionMsg>(LISTENER_ENTITY, view.viewOrigin);
    Module::Queue<SetListenerMsg>(LISTENER_ENTITY, std::array{axes[AXIS_FORWARD], axes[AXIS_LEFT], axes[AXIS_UP]});

    Walk(player.clientNum, player.origin, player.moveFlags & Game::MOVE_ON_GROUND);
    for (const entityState_t& entity : entities) {
        if (entity.eType == Game::ENTITY_PLAYER && entity.number != player.clientNum) {
            // Only the player's own state has a ground flag to read here, so others count as on
            // the ground while their vertical velocity is exactly zero.
            Walk(entity.number, entity.pos.trBase, entity.pos.trDelta.z == 0);
        }
    }
    PlaySpeakers(view.viewOrigin);
}

void Sounds::Walk(int clientNum, const glm::vec3& origin, bool onGround)
{
    // The number indexes `walkers` below.
    if (clientNum < 0 || clientNum >= Game::MAX_PLAYERS) {
        return;
    }
    Module::Queue<SetEntityPositionMsg>(clientNum, origin);

    // Whoever covers a whole stride in one frame has just appeared. A jump ends with a footstep.
    Walker& walker = walkers[clientNum];
    const float moved = glm::distance(origin, std::exchange(walker.lastOrigin, origin));
    // Every frame in the air sets a full stride, which is enough to sound on landing. On the
    // ground, 100 walked plus 15 makes 115 and triggers a step, while a leap of 300 adds nothing.
    walker.distance = onGround ? walker.distance + (moved < STRIDE ? moved : 0) : STRIDE;
    if (onGround && walker.distance >= STRIDE) {
        walker.distance = 0;
        // One counter serves all players and cycles through the samples.
        Module::Queue<StartSoundMsg>(false, origin, clientNum, footsteps[footstepsPlayed++ % footsteps.size()]);
    }
}

void Sounds::PlaySpeakers(const glm::vec3& listener)
{
    float ratio = 0;
    int entity = FIRST_SPEAKER_ENTITY;
    for (const glm::vec3& speaker : speakers) {
        // Numbering restarts in each call and follows the same order, so a speaker keeps its
        // number from frame to frame.
        Module::Queue<SetEntityPositionMsg>(entity, speaker);
        Module::Queue<AddLoopingSoundMsg>(entity++, hum);
        // The nearest speaker decides: 450 units away gives 0.5, and beyond REVERB_RANGE the
        // negative value loses to 0.
        ratio = std::max(ratio, 1 - glm::distance(speaker, listener) / REVERB_RANGE);
    }
    // Sent only on a change. Both start at 0, so nothing is sent until the listener first comes
    // within range.
    if (std::exchange(reverbRatio, ratio) != ratio) {
        Module::Queue<SetReverbMsg>(REVERB_SLOT, REVERB_PRESET, ratio);
    }
}

} // namespace CGame
