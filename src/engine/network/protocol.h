// The numbers and limits of the game protocol, on which client and server have to agree.

#pragma once

#include <cstdint>
#include <string_view>

constexpr int PROTOCOL_VERSION = 86;

// The value of "gamename" in an "infoResponse".
constexpr std::string_view PROTOCOL_GAME_NAME = "vtl";

// May stand before a server's address.
constexpr std::string_view URI_SCHEME = "vtl://";

constexpr uint16_t PORT_MASTER = 27950;
constexpr int MAX_MASTER_SERVERS = 5;

// A "print" reply that starts with this is a refusal, to be shown in a dialog.
constexpr std::string_view ERROR_DIALOG_PREFIX = "[err_dialog]";

// The marker and "connect " stay readable; the rest of that request is compressed.
constexpr int CONNECT_COMPRESSION_OFFSET = 12;

// The operations of a server message, one byte each.
enum svc_ops_e : uint8_t {
    svc_bad,
    svc_nop,
    svc_gamestate,
    svc_configstring, // inside a game state only
    svc_baseline,     // inside a game state only
    svc_serverCommand,
    svc_download,
    svc_snapshot,
    svc_EOF,
};

// The operations of a client message, one byte each.
enum clc_ops_e : uint8_t {
    clc_bad,
    clc_nop,
    clc_move,        // user commands; the acknowledged snapshot may serve as a delta base
    clc_moveNoDelta, // user commands; asks for a snapshot without a base
    clc_clientCommand,
    clc_EOF,
};

constexpr int MAX_CONFIGSTRINGS = 1024;
constexpr int CONFIGSTRING_SERVERINFO = 0;
constexpr int CONFIGSTRING_SYSTEMINFO = 1;

// How many reliable commands may be unacknowledged, in each direction.
constexpr int MAX_RELIABLE_COMMANDS = 256;

// How many messages each side remembers as delta bases.
constexpr int PACKET_BACKUP = 32;
constexpr int PACKET_MASK = PACKET_BACKUP - 1;

constexpr int MAX_PACKET_USERCMDS = 32;
constexpr int MAX_MAP_AREA_BYTES = 32;

// The bits of a snapshot's flags.
constexpr int SNAPBIT_RATE_LIMITED = 0x1;
constexpr int SNAPBIT_NOT_IN_GAME = 0x2;   // the server does not count the client as in the game yet
constexpr int SNAPBIT_SERVER_PARITY = 0x4; // flips at every map start and restart

// In place of a block number: the file is to be fetched by HTTP.
constexpr int DOWNLOAD_BLOCK_REDIRECT = -1;
