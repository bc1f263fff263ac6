// The reliable text commands in a client's packets.
#pragma once

#include "server/clients/client.h"

// Reads one command and executes it, unless that has been done before. `beforeRestart` says that the client has not
// seen the current map yet. False when the rest of the packet must not be read.
bool SV_ClientCommand(client_t& client, msg_t& msg, bool beforeRestart);
