// The engine's way into the entities and player states that the server module shares with it. Their content is the
// module's and cannot be trusted.
#pragma once

#include "vm/messages/sgame_data.h"

#include <span>

// Takes the module's word for how the region is laid out; drops, and leaves nothing located, when that cannot be.
void SV_LocateGameData(std::span<std::byte> region, int entityCount, int entitySize, int playerStateSize);

// Clears every pointer into the region, the clients' gentity included.
void SV_ForgetGameData();

// All of these drop for a number out of range, and while nothing is located.
gameEntity_t& SV_GentityNum(int number);

// As bytes, because a player state need not be aligned.
std::span<std::byte, sizeof(OpaquePlayerState)> SV_GameClientNum(int clientNum);
OpaquePlayerState SV_PlayerState(int clientNum);
void SV_SetPlayerPing(int clientNum, int32_t ping);
