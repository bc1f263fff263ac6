// The master servers, which list this server for as long as it sends them heartbeats.
#pragma once

#include "network/address.h"

// What a heartbeat names: the game, or that this server has ended.
constexpr std::string_view HEARTBEAT_GAME = "Vostrel";
constexpr std::string_view HEARTBEAT_DEAD = "Vostrel-dead";

// Sends a heartbeat to every master, if one is due and "server.private" allows it.
void SV_MasterHeartbeat(std::string_view gameName);

// Makes a heartbeat due now. Also the command "heartbeat".
void SV_Heartbeat_f();

// Looks "sv_master1" to "sv_master5" up again, and blocks meanwhile. One that has no address is emptied.
void SV_ResolveMasterServers();

// Remembers the challenge of a query from a master. If its previous one came over the other IP version, returns that:
// by the echo a master learns that both addresses are one server. Otherwise the empty text.
std::string SV_ExchangeMasterChallenge(const netadr_t& from, std::string_view challenge);
