// The messages of major 0 between the engine and the server module.
#pragma once

#include "core/clock.h"
#include "network/records/user_command.h"
#include "vm/messages/common.h"

namespace SGame {

template <uint16_t Minor, typename... Arguments>
using Async = VM::Async<VM::MAJOR_GAME, Minor, Arguments...>;
template <uint16_t Minor, typename Answer, typename... Arguments>
using Sync = VM::Sync<VM::MAJOR_GAME, Minor, Answer, Arguments...>;
using VM::Reply;

// ---- Engine to module

enum Call : uint16_t {
    SGAME_MSG_START = 0,
    SGAME_MSG_INIT = 1,
    SGAME_MSG_SHUTDOWN = 2,
    SGAME_MSG_CLIENT_CONNECT = 3,
    SGAME_MSG_CLIENT_BEGIN = 4,
    SGAME_MSG_CLIENT_USERINFO_CHANGED = 5,
    SGAME_MSG_CLIENT_DISCONNECT = 6,
    SGAME_MSG_CLIENT_COMMAND = 7,
    SGAME_MSG_CLIENT_THINK = 8,
    SGAME_MSG_RUN_FRAME = 9,
};

// (the engine's clock)
using StartMsg = Sync<SGAME_MSG_START, Reply<>, int>;
// (level time, random seed, cheats allowed, the program is a client too)
using InitMsg = Sync<SGAME_MSG_INIT, Reply<>, int, int, bool, bool>;
// (the same map restarts)
using ShutdownMsg = Sync<SGAME_MSG_SHUTDOWN, Reply<>, bool>;
// (client, not kept from an earlier map, 1 for a bot) -> (denied, reason)
using ClientConnectMsg = Sync<SGAME_MSG_CLIENT_CONNECT, Reply<bool, std::string>, int, bool, int>;
// (client)
using ClientBeginMsg = Sync<SGAME_MSG_CLIENT_BEGIN, Reply<>, int>;
using ClientUserinfoChangedMsg = Sync<SGAME_MSG_CLIENT_USERINFO_CHANGED, Reply<>, int>;
using ClientDisconnectMsg = Sync<SGAME_MSG_CLIENT_DISCONNECT, Reply<>, int>;
// (client, command line)
using ClientCommandMsg = Sync<SGAME_MSG_CLIENT_COMMAND, Reply<>, int, std::string>;
// (client); GetUsercmdMsg gives the command
using ClientThinkMsg = Sync<SGAME_MSG_CLIENT_THINK, Reply<>, int>;
// (level time)
using RunFrameMsg = Sync<SGAME_MSG_RUN_FRAME, Reply<>, int>;

// ---- Module to engine. A text is cut so that it would fit a buffer of the given size with its terminator.

enum Request : uint16_t {
    SGAME_TRAP_LOCATE_GAME_DATA_SHM = 0,
    SGAME_TRAP_LOCATE_GAME_DATA = 1,
    SGAME_TRAP_ADJUST_AREA_PORTAL_STATE = 2,
    SGAME_TRAP_DROP_CLIENT = 3,
    SGAME_TRAP_SEND_SERVER_COMMAND = 4,
    SGAME_TRAP_SET_CONFIGSTRING = 5,
    SGAME_TRAP_GET_CONFIGSTRING = 6,
    SGAME_TRAP_IGNORED = 7,
    SGAME_TRAP_SET_USERINFO = 8,
    SGAME_TRAP_GET_USERINFO = 9,
    SGAME_TRAP_GET_SERVERINFO = 10,
    SGAME_TRAP_GET_USERCMD = 11,
    SGAME_TRAP_GET_ENTITY_TOKEN = 12,
    SGAME_TRAP_RSA_CHALLENGE = 13,
    SGAME_TRAP_KEY_FINGERPRINT = 14,
    SGAME_TRAP_GET_PLAYER_PUBKEY = 15,
    SGAME_TRAP_FORMAT_TIME = 16,
    SGAME_TRAP_BOT_ALLOCATE_CLIENT = 17,
    SGAME_TRAP_BOT_FREE_CLIENT = 18,
    SGAME_TRAP_BOT_GET_CONSOLE_MESSAGE = 19,
    SGAME_TRAP_BOT_DEBUG_DRAW = 20,
};

// In place of a client number in SendServerCommandMsg.
constexpr int TO_ALL_CLIENTS = -1;
constexpr int TO_SERVER_CONSOLE = -2;

// (the region of sgame_data.h, entities in use, size of an entity record, size of a player state)
using LocateGameDataShmMsg = Async<SGAME_TRAP_LOCATE_GAME_DATA_SHM, IPC::SharedMemory, int, int, int>;
// The same in the region sent before.
using LocateGameDataMsg = Async<SGAME_TRAP_LOCATE_GAME_DATA, int, int, int>;
// (entity, open)
using AdjustAreaPortalStateMsg = Async<SGAME_TRAP_ADJUST_AREA_PORTAL_STATE, int, bool>;
// (client, reason)
using DropClientMsg = Sync<SGAME_TRAP_DROP_CLIENT, Reply<>, int, std::string>;
// (client, command)
using SendServerCommandMsg = Sync<SGAME_TRAP_SEND_SERVER_COMMAND, Reply<>, int, std::string>;
// (index, text)
using SetConfigstringMsg = Async<SGAME_TRAP_SET_CONFIGSTRING, int, std::string>;
// (index, buffer size) -> (text)
using GetConfigstringMsg = Sync<SGAME_TRAP_GET_CONFIGSTRING, Reply<std::string>, int, int>;
using IgnoredMsg = Async<SGAME_TRAP_IGNORED>;
// (client, user info)
using SetUserinfoMsg = Async<SGAME_TRAP_SET_USERINFO, int, std::string>;
// (client, buffer size) -> (user info)
using GetUserinfoMsg = Sync<SGAME_TRAP_GET_USERINFO, Reply<std::string>, int, int>;
// (buffer size) -> (server info)
using GetServerinfoMsg = Sync<SGAME_TRAP_GET_SERVERINFO, Reply<std::string>, int>;
// (client) -> (its last user command)
using GetUsercmdMsg = Sync<SGAME_TRAP_GET_USERCMD, Reply<usercmd_t>, int>;
// -> (false at the end of the map's entity text, the next token)
using GetEntityTokenMsg = Sync<SGAME_TRAP_GET_ENTITY_TOKEN, Reply<bool, std::string>>;
// (modulus) -> (1 for success, cleartext, ciphertext); the numbers are hexadecimal
using RsaChallengeMsg = Sync<SGAME_TRAP_RSA_CHALLENGE, Reply<int, std::string, std::string>, std::string>;
// (bytes to digest, data, buffer size) -> (MD5 digest)
using KeyFingerprintMsg = Sync<SGAME_TRAP_KEY_FINGERPRINT, Reply<std::string>, int, std::vector<char>, int>;
// (client, buffer size) -> (modulus)
using GetPlayerPubkeyMsg = Sync<SGAME_TRAP_GET_PLAYER_PUBKEY, Reply<std::string>, int, int>;
// (buffer size, strftime format, time) -> (text)
using FormatTimeMsg = Sync<SGAME_TRAP_FORMAT_TIME, Reply<std::string>, int, std::string, mvtime_t>;
// -> (client, or -1 when no slot is free)
using BotAllocateClientMsg = Sync<SGAME_TRAP_BOT_ALLOCATE_CLIENT, Reply<int>>;
// (client)
using BotFreeClientMsg = Async<SGAME_TRAP_BOT_FREE_CLIENT, int>;
// (client, buffer size) -> (1 when a server command was waiting, the empty text)
using BotGetConsoleMessageMsg = Sync<SGAME_TRAP_BOT_GET_CONSOLE_MESSAGE, Reply<int, std::string>, int, int>;
// (commands for the renderer)
using BotDebugDrawMsg = Async<SGAME_TRAP_BOT_DEBUG_DRAW, std::vector<char>>;

} // namespace SGame
