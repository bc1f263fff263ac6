// The player's input in a client's packets.
#pragma once

#include "server/clients/client.h"

// Reads a batch of user commands and has the module run the new ones. Without `delta` the client asks for a snapshot
// that needs no earlier one.
void SV_UserMove(client_t& client, msg_t& msg, bool delta);
