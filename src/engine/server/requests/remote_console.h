// The remote console: whoever knows "rcon.server.password" can run commands and read their output.
#pragma once

#include "core/command/args.h"
#include "network/address.h"

// "rcon PASSWORD COMMAND..." and "srcon METHOD CIPHERTEXT"
void SVC_RemoteCommand(const netadr_t& from, const Cmd::Args& args);

// "rconinfo": tells which protection the server asks for.
void SVC_RconInfo(const netadr_t& from, const Cmd::Args& args);
