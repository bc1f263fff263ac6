// The client's connection as the client game module sees it.
#pragma once

#include <cstdint>

// In the order in which a connection passes through them; they are compared by number.
enum connectionState_t : int32_t {
    CONNSTATE_UNINITIALIZED,
    CONNSTATE_DISCONNECTED,
    CONNSTATE_CONNECTING,  // asking for a challenge
    CONNSTATE_CHALLENGING, // asking to be admitted
    CONNSTATE_CONNECTED,   // waiting for the game state
    CONNSTATE_DOWNLOADING,
    CONNSTATE_LOADING,
    CONNSTATE_PRIMED, // waiting for the first active snapshot
    CONNSTATE_ACTIVE,
};

// Who receives the keys. The client game module may store other bits beside these.
constexpr int KEYCATCH_CONSOLE = 0x1;
constexpr int KEYCATCH_CGAME = 0x2;

// Sent with every frame of the user interface.
struct cgClientState_t {
    connectionState_t connectionState;
    int32_t connectPackets;
    int32_t clientNumber;
    char serverName[1024];
    char updateInfo[1024]; // always empty
    char serverMessage[1024];
};
static_assert(sizeof(cgClientState_t) == 3084);
