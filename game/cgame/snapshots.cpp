// Fetching snapshots and blending between them.
#include "cgame/snapshots.h"

#include "module/console.h"
#include "module/module.h"
#include "network/protocol.h"
#include "shared/entity.h"
#include "vm/messages/cgame/requests.h"

#include <algorithm>

namespace CGame {
namespace {

// Keeps a queue of snapshots and answers where things are at a time between its first two. Advance
// has to come first: it fetches what is new, passes it through Add, and drops what the time has
// overtaken. PlayerAt and EntitiesAt then start from the front snapshot and shift positions and
// angles towards the next by BlendFactor.
constexpr float FULL_TURN = 360;

void RunServerCommand(const Cmd::Args& args)
{
    if (args.Argv(0) == "print") {
        const std::string_view text = args.Argv(1);
        // For text of nothing but newlines the search returns npos, and adding 1 wraps it to 0,
        // which leaves an empty line.
        Module::LogLine(text.substr(0, text.find_last_not_of('\n') + 1));
    }
}

// By the shorter way round.
glm::vec3 MixAngles(const glm::vec3& from, const glm::vec3& to, float factor)
{
    // From 350 to 10 the turn is -340, which rounds to one full turn back and becomes 20. Halfway
    // gives 360, so results are not wrapped.
    const glm::vec3 turn = to - from;
    return from + factor * (turn - FULL_TURN * glm::round(turn / FULL_TURN));
}

} // namespace

void Snapshots::Advance(int time)
{
    const auto [newestNumber, newestTime] = Module::Ask<GetCurrentSnapshotNumberMsg>();
    // Numbers more than PACKET_BACKUP behind the newest are passed over without asking. lastNumber
    // itself never goes back.
    lastNumber = std::max(lastNumber, std::max(newestNumber, 0) - PACKET_BACKUP);
    while (lastNumber < newestNumber) {
        // The number moves on even when the snapshot is not there, so a missing one is not asked
        // for again.
        if (auto [arrived, snapshot] = Module::Ask<GetSnapshotMsg>(++lastNumber); arrived) {
            Add(std::move(snapshot));
        }
    }
    // Stops when the second snapshot lies after `time`, and always keeps one. With snapshots at
    // 100, 150 and 200, time 160 drops only the first.
    while (held.size() > PACKET_BACKUP || (held.size() > 1 && held[1].serverTime <= time)) {
        held.pop_front();
    }
}

void Snapshots::Add(cgSnapshot_t snapshot)
{
    for (const std::string& command : snapshot.serverCommands) {
        // Runs before the check below, so commands take effect even from a snapshot that is not
        // kept.
        RunServerCommand(Cmd::Args(command));
    }
    if (snapshot.snapFlags & SNAPBIT_NOT_IN_GAME) {
        return;
    }

    // A flipped parity bit means the server restarted, and blending across that would mix two
    // separate games.
    const bool restarted = !Empty() && ((snapshot.snapFlags ^ Newest().snapFlags) & SNAPBIT_SERVER_PARITY);
    if (restarted) {
        held.clear();
    }
    held.push_back(std::move(snapshot));
}

// With a single snapshot Later() is the front itself, the span is 0 and so is the factor. Past the
// later snapshot the factor stays at 1: nothing is extrapolated.
float Snapshots::BlendFactor(int time) const
{
    const double start = held.front().serverTime;
    const double span = Later().serverTime - start;
    return span > 0 ? static_cast<float>(std::clamp((time - start) / span, 0.0, 1.0)) : 0;
}

Game::PlayerState Snapshots::PlayerAt(int time) const
{
    Game::PlayerState player = Game::ToPlayerState(held.front().playerState);
    player.origin = glm::mix(player.origin, Later().playerState.origin, BlendFactor(time));
    player.viewAngles = MixAngles(player.viewAngles, Later().playerState.viewAngles, BlendFactor(time));
    return player;
}

std::vector<entityState_t> Snapshots::EntitiesAt(int time) const
{
    // An entity found only in the later snapshot does not appear yet, and a player missing from it
    // stays where the front one has it.
    std::vector<entityState_t> entities = held.front().entities;
    const float factor = BlendFactor(time);
    for (entityState_t& entity : entities) {
        const auto later = std::ranges::find(Later().entities, entity.number, &entityState_t::number);

        // Doors carry their whole movement with them; players only where they were.
        if (entity.eType == Game::ENTITY_PLAYER && later != Later().entities.end()) {
            entity.pos.trBase = glm::mix(entity.pos.trBase, later->pos.trBase, factor);
            entity.apos.trBase = MixAngles(entity.apos.trBase, later->apos.trBase, factor);
        }
    }
    return entities;
}

} // namespace CGame
