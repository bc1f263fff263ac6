// The config strings through which the server module informs the client module.
#pragma once

#include "network/protocol.h"

namespace Game {

constexpr int MAX_PLAYERS = 64;

// The engine fills CONFIGSTRING_SERVERINFO, whose "mapname" names the map, and CONFIGSTRING_SYSTEMINFO.

// One per client number: the player's name, or empty for an unused slot.
constexpr int CONFIGSTRING_PLAYERS = 2;

// The module's only server command is `print "TEXT"`, which the engine sends too.

} // namespace Game
