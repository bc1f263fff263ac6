// The two kinds of message that a connected client gets.
#pragma once

#include "server/clients/client.h"

// Sends all that is needed to start on the map, and makes the slot CS_PRIMED.
void SV_SendClientGameState(client_t& client);

// Sends the pending commands, a snapshot if the client is or was in the game, and download data.
void SV_SendClientSnapshot(client_t& client);
