// The life of a client slot after admission: its user info, entering the game, and leaving it.
#pragma once

#include "server/clients/client.h"

#include <string_view>

// Takes the client out of the game and tells everyone why. Does nothing unless it is connected.
void SV_DropClient(client_t& client, std::string_view reason);

// Makes the slot active and has the module spawn its player.
void SV_ActivateClient(client_t& client);

// Replaces whatever a user info says under "ip" and "geoip" by the truth. False when "ip" does not fit.
bool SV_SetAddressKeys(std::string& userinfo, const netadr_t& address);

// Derives the name, the rate, the snapshot interval and the address keys from the slot's user info.
void SV_UserinfoChanged(client_t& client);

// For the module: these drop for a number that has no slot.
void SV_SetUserinfo(int clientNum, std::string_view userinfo);
void SV_BotFreeClient(int clientNum);

// The number of the slot, or -1 when none is free.
int SV_BotAllocateClient();
