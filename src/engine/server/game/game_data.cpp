// The layout of the server module's shared region.
#include "server/game/game_data.h"

#include "core/error.h"
#include "core/scope_guard.h"
#include "server/state.h"

#include <cstring>

// Expects room for MAX_GENTITIES entities, followed by one player state for each client slot. The
// distances between neighbours are the module's own and may exceed the engine's types.
void SV_LocateGameData(std::span<std::byte> region, int entityCount, int entitySize, int playerStateSize)
{
    // The previous region may be gone already.
    Util::ScopeGuard forget(SV_ForgetGameData);

    // SV_GentityNum casts into the region, so an entity's size must be a multiple of its
    // alignment. Player states are handled as bytes and need no such test.
    if (entityCount < 0 || entityCount > MAX_GENTITIES || entitySize < int{sizeof(gameEntity_t)} ||
        entitySize % alignof(gameEntity_t) != 0 || playerStateSize < int{sizeof(OpaquePlayerState)}) {
        Sys::Drop("SV_LocateGameData: Invalid game data parameters");
    }
    // The player states begin after the room for all entities, whatever entityCount is.
    const size_t entityBytes = size_t{MAX_GENTITIES} * entitySize;
    if (region.size() < entityBytes + svs.clients.size() * playerStateSize) {
        Sys::Drop("SV_LocateGameData: Shared memory region too small");
    }
    // From here nothing can fail, so the new layout stays.
    forget.Dismiss();

    sv.gameEntities = region.data();
    sv.gameEntitySize = entitySize;
    sv.gameEntityCount = entityCount;
    sv.gamePlayerStates = region.data() + entityBytes;
    sv.gamePlayerStateSize = playerStateSize;
    // Clients that had an entity must point at the same number in the new region.
    for (client_t& client : svs.clients) {
        if (client.gentity) {
            client.gentity = &SV_GentityNum(SV_ClientNumber(client));
        }
    }
}

void SV_ForgetGameData()
{
    sv.gameEntities = nullptr;
    sv.gameEntityCount = 0;
    sv.gamePlayerStates = nullptr;
    for (client_t& client : svs.clients) {
        client.gentity = nullptr;
    }
}

gameEntity_t& SV_GentityNum(int number)
{
    // The limit is the room in the region, not the module's current entityCount.
    if (number < 0 || number >= MAX_GENTITIES || !sv.gameEntities) {
        Sys::Drop("SV_GentityNum: bad num %d", number);
    }
    return *reinterpret_cast<gameEntity_t*>(sv.gameEntities + ptrdiff_t{number} * sv.gameEntitySize);
}

std::span<std::byte, sizeof(OpaquePlayerState)> SV_GameClientNum(int clientNum)
{
    if (!SV_FindSlot(clientNum) || !sv.gamePlayerStates) {
        Sys::Drop("SV_GameClientNum: bad num");
    }
    // Covers only the part known to the engine, though the next state begins gamePlayerStateSize
    // bytes on.
    return std::span<std::byte, sizeof(OpaquePlayerState)>(
        sv.gamePlayerStates + ptrdiff_t{clientNum} * sv.gamePlayerStateSize, sizeof(OpaquePlayerState));
}

OpaquePlayerState SV_PlayerState(int clientNum)
{
    OpaquePlayerState state;
    // A copy, so changing it doesn't reach the module.
    std::memcpy(&state, SV_GameClientNum(clientNum).data(), sizeof(state));
    return state;
}

void SV_SetPlayerPing(int clientNum, int32_t ping)
{
    std::memcpy(&SV_GameClientNum(clientNum)[offsetof(OpaquePlayerState, ping)], &ping, sizeof(ping));
}
