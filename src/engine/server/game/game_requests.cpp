// Serves the server module's own requests. One that is malformed is a drop.
#include "server/game/game_vm.h"

#include "core/cvar/legacy_cvar.h"
#include "core/error.h"
#include "core/text/script_tokens.h"
#include "network/digest.h"
#include "server/clients/server_commands.h"
#include "server/clients/slots.h"
#include "server/collision/queries.h"
#include "server/game/game_data.h"
#include "server/game/rsa_challenge.h"
#include "server/game/translated_text.h"
#include "server/map/config_strings.h"
#include "server/services.h"
#include "server/state.h"

#include <ctime>

namespace {

using namespace SGame;

// On the wire a text ends at its first zero byte.
std::string_view UpToZero(const std::string& text)
{
    // Going through c_str() makes the view measure up to the first zero: "ab", a zero and "cd"
    // become "ab". The view borrows the string's memory and must not outlive it.
    return text.c_str();
}

// The length of the longest text that the module's buffer holds.
size_t Capacity(int bufferSize, std::string_view complaint)
{
    // One byte is kept for the closing zero, so a buffer of 1024 holds 1023 characters and a
    // buffer of 1 holds an empty text. Anything smaller is a drop, with the size put into the
    // complaint.
    if (bufferSize < 1) {
        Sys::Drop(complaint, bufferSize);
    }
    return bufferSize - 1;
}

// For requests that make no sense without a valid slot. DropClient and SendServerCommand use
// SV_FindSlot directly, because they pass over a bad number.
client_t& Slot(int clientNum, std::string_view complaint)
{
    client_t* client = SV_FindSlot(clientNum);
    if (!client) {
        Sys::Drop(complaint, clientNum);
    }
    return *client;
}

void AdjustAreaPortalState(int entityNum, bool open)
{
    const gameEntity_t& entity = SV_GentityNum(entityNum);
    // The entity lies in memory that the module can write, so each area is copied once and the
    // values tested are the ones used.
    const int32_t area1 = entity.areaNum;
    const int32_t area2 = entity.areaNum2;
    // A portal joins two areas; an entity that lacks either has none to open or close.
    if (area1 >= 0 && area2 >= 0) {
        CM_AdjustAreaPortalState(area1, area2, open);
    }
}

void DropClient(int clientNum, const std::string& reason)
{
    // A number without a slot is ignored rather than dropped on.
    if (client_t* client = SV_FindSlot(clientNum)) {
        SV_DropClient(*client, UpToZero(reason));
    }
}

void SendServerCommand(int target, const std::string& text)
{
    if (target == TO_SERVER_CONSOLE) {
        // TO_SERVER_CONSOLE is tested before any slot is looked up, so this text goes to no
        // client.
        SV_PrintTranslatedText(UpToZero(text), false, false);
    } else if (client_t* client = SV_FindSlot(target); client || target == TO_ALL_CLIENTS) {
        // A null client addresses everyone. The condition above therefore lets null through only
        // for TO_ALL_CLIENTS; otherwise a message to a bad slot number would reach all players.
        SV_SendServerCommand(client, UpToZero(text));
    }
}

void SetConfigstring(int index, const std::string& text)
{
    SV_SetConfigstring(index, UpToZero(text));
}

void GetConfigstring(int index, int bufferSize, std::string& text)
{
    const size_t capacity = Capacity(bufferSize, "SV_GetConfigstring: bufferSize == %i");
    // A longer text is cut to the capacity, not refused, and the same holds for the other getters
    // that take a buffer size.
    text = SV_GetConfigstring(index).substr(0, capacity);
}

void SetUserinfo(int clientNum, const std::string& userinfo)
{
    SV_SetUserinfo(clientNum, UpToZero(userinfo));
}

void GetUserinfo(int clientNum, int bufferSize, std::string& userinfo)
{
    // Reckoned first, so a bad size is reported ahead of a bad client number.
    const size_t capacity = Capacity(bufferSize, "SV_GetUserinfo: bufferSize == %i");
    userinfo = Slot(clientNum, "SV_GetUserinfo: bad index %i").userinfo.substr(0, capacity);
}

void GetServerinfo(int bufferSize, std::string& info)
{
    info = Cvar_InfoString(Cvar::SERVERINFO).substr(0, Capacity(bufferSize, "SV_GetServerinfo: bufferSize == %i"));
}

void GetUsercmd(int clientNum, usercmd_t& command)
{
    command = Slot(clientNum, "SV_GetUsercmd: bad clientNum:%i").lastUserCommand;
}

void GetEntityToken(bool& more, std::string& token)
{
    // Each call moves the shared parse point on, so the module reads the map's entities once,
    // token by token. Passing true lets the search for a token cross line ends.
    token = COM_ParseExt(&sv.entityParsePoint, true);
    // An empty token alone isn't the end, since a quoted value may be empty. The end is an empty
    // token with no parse point left.
    more = sv.entityParsePoint || !token.empty();
}

void MakeRsaChallenge(const std::string& modulus, int& result, std::string& cleartext, std::string& ciphertext)
{
    const RsaChallenge challenge = SV_MakeRsaChallenge(modulus);
    result = challenge.ciphertext ? 1 : 0;
    cleartext = challenge.cleartext;
    // Without a ciphertext the result is 0 and both texts are the cleartext. The line above has to
    // run first, since this one falls back on the output it fills.
    ciphertext = challenge.ciphertext.value_or(cleartext);
}

void KeyFingerprint(int length, const std::vector<char>& data, int bufferSize, std::string& digest)
{
    const size_t capacity = Capacity(bufferSize, "SV_KeyFingerprint: bufferSize == %i");
    // The length may be smaller than the data, and then only the first bytes are digested.
    // Negative values are excluded before the conversion to the view's unsigned length, where they
    // would become huge.
    if (length < 0 || length > std::ssize(data)) {
        Sys::Drop("SV_KeyFingerprint: bad length %i", length);
    }
    // A buffer of 17 receives the first 16 characters of the digest.
    digest = Com_MD5Text(std::string_view(data.data(), length)).substr(0, capacity);
}

void GetPlayerPubkey(int clientNum, int bufferSize, std::string& key)
{
    const size_t capacity = Capacity(bufferSize, "SV_GetPlayerPubkey: size == %i");
    key = Slot(clientNum, "SV_GetPlayerPubkey: bad clientNum %i").pubkey.substr(0, capacity);
}

// As with strftime, a text that does not fit is empty.
void FormatTime(int bufferSize, const std::string& format, const mvtime_t& time, std::string& text)
{
    const size_t capacity = Capacity(bufferSize, "SV_FormatTime: bufferSize == %i");
    // The members are copied by name because std::tm may order them differently and have more of
    // its own; the braces set those to zero.
    std::tm calendar{};
    calendar.tm_sec = time.tm_sec;
    calendar.tm_min = time.tm_min;
    calendar.tm_hour = time.tm_hour;
    calendar.tm_mday = time.tm_mday;
    calendar.tm_mon = time.tm_mon;
    calendar.tm_year = time.tm_year;
    calendar.tm_wday = time.tm_wday;
    calendar.tm_yday = time.tm_yday;
    calendar.tm_isdst = time.tm_isdst;

    char buffer[MAX_MSGLEN];
    // strftime counts the closing zero in its limit, hence the + 1, but not in its result. For
    // "%H:%M" a buffer of 6 gives five characters; with 5 it returns 0, and the text is empty
    // whatever was left in the buffer.
    text.assign(buffer, std::strftime(buffer, std::min(capacity + 1, sizeof(buffer)), format.c_str(), &calendar));
}

// A bot has no packets, so this is how it acknowledges its server commands. Their text is not passed on.
void BotGetConsoleMessage(int clientNum, int bufferSize, int& pending, std::string&)
{
    // Called only for its drop on a bad size, as no text is returned.
    Capacity(bufferSize, "SV_BotGetConsoleMessage: bufferSize == %i");
    client_t& client = Slot(clientNum, "SV_BotGetConsoleMessage: bad clientNum %i");
    client.lastPacketTime = svs.time;
    if (client.reliableAcknowledge != client.reliableSequence) {
        // Each call acknowledges one command, the oldest outstanding. With 7 acknowledged and 9
        // sent, the first call takes 8 and the second 9, and then nothing is left. The increment
        // comes first because reliableAcknowledge names the last command already taken.
        pending = client.ReliableCommand(++client.reliableAcknowledge).empty() ? 0 : 1;
    }
}

} // namespace

void GameVM::GameSyscall(int minor, Util::Reader& reader, IPC::Channel& channel)
{
    // Used alone when the module changes its layout within the region that it has already shared.
    const auto locate = [&](int entityCount, int entitySize, int playerStateSize) {
        SV_LocateGameData(gameData.Bytes(), entityCount, entitySize, playerStateSize);
    };
    const auto mapAndLocate = [&](IPC::SharedMemory region, int entityCount, int entitySize, int playerStateSize) {
        // The region must be in place before it is located, since locate reads gameData. Replacing
        // it can invalidate the pointers into the old one, which SV_LocateGameData then either
        // renews or clears.
        gameData = std::move(region);
        locate(entityCount, entitySize, playerStateSize);
    };

    using IPC::HandleMsg;
    // Each case pairs a message type with its handler: the arguments come from the reader, and the
    // handler's reference parameters that aren't const carry the answer.
    switch (minor) {
    case SGAME_TRAP_LOCATE_GAME_DATA_SHM:
        return HandleMsg<LocateGameDataShmMsg>(channel, reader, mapAndLocate);
    case SGAME_TRAP_LOCATE_GAME_DATA:
        return HandleMsg<LocateGameDataMsg>(channel, reader, locate);
    case SGAME_TRAP_ADJUST_AREA_PORTAL_STATE:
        return HandleMsg<AdjustAreaPortalStateMsg>(channel, reader, AdjustAreaPortalState);
    case SGAME_TRAP_DROP_CLIENT:
        return HandleMsg<DropClientMsg>(channel, reader, DropClient);
    case SGAME_TRAP_SEND_SERVER_COMMAND: // unlike the texts for clients, those for the console have a bound in a call
        return HandleMsg<SendServerCommandMsg>(channel, reader, [this](int target, const std::string& text) {
            // The test of the target comes first, so texts for clients take nothing from the
            // allowance. A console text beyond it is discarded without a drop.
            if (target != TO_SERVER_CONSOLE || Allowance().TakeLogLine(text.size())) {
                SendServerCommand(target, text);
            }
        });
    case SGAME_TRAP_SET_CONFIGSTRING:
        return HandleMsg<SetConfigstringMsg>(channel, reader, SetConfigstring);
    case SGAME_TRAP_GET_CONFIGSTRING:
        return HandleMsg<GetConfigstringMsg>(channel, reader, GetConfigstring);
    case SGAME_TRAP_IGNORED:
        // The message is still read in full, though nothing is done with it.
        return HandleMsg<IgnoredMsg>(channel, reader, [] {});
    case SGAME_TRAP_SET_USERINFO:
        return HandleMsg<SetUserinfoMsg>(channel, reader, SetUserinfo);
    case SGAME_TRAP_GET_USERINFO:
        return HandleMsg<GetUserinfoMsg>(channel, reader, GetUserinfo);
    case SGAME_TRAP_GET_SERVERINFO:
        return HandleMsg<GetServerinfoMsg>(channel, reader, GetServerinfo);
    case SGAME_TRAP_GET_USERCMD:
        return HandleMsg<GetUsercmdMsg>(channel, reader, GetUsercmd);
    case SGAME_TRAP_GET_ENTITY_TOKEN:
        return HandleMsg<GetEntityTokenMsg>(channel, reader, GetEntityToken);
    case SGAME_TRAP_RSA_CHALLENGE:
        return HandleMsg<RsaChallengeMsg>(channel, reader, MakeRsaChallenge);
    case SGAME_TRAP_KEY_FINGERPRINT:
        return HandleMsg<KeyFingerprintMsg>(channel, reader, KeyFingerprint);
    case SGAME_TRAP_GET_PLAYER_PUBKEY:
        return HandleMsg<GetPlayerPubkeyMsg>(channel, reader, GetPlayerPubkey);
    case SGAME_TRAP_FORMAT_TIME:
        return HandleMsg<FormatTimeMsg>(channel, reader, FormatTime);
    case SGAME_TRAP_BOT_ALLOCATE_CLIENT:
        // Wrapped because the message hands its answer back through a parameter, while
        // SV_BotAllocateClient returns it.
        return HandleMsg<BotAllocateClientMsg>(channel, reader, [](int& number) { number = SV_BotAllocateClient(); });
    case SGAME_TRAP_BOT_FREE_CLIENT:
        return HandleMsg<BotFreeClientMsg>(channel, reader, SV_BotFreeClient);
    case SGAME_TRAP_BOT_GET_CONSOLE_MESSAGE:
        return HandleMsg<BotGetConsoleMessageMsg>(channel, reader, BotGetConsoleMessage);
    case SGAME_TRAP_BOT_DEBUG_DRAW:
        return HandleMsg<BotDebugDrawMsg>(channel, reader, CL_SendBotDebugDrawCommands);
    default:
        Sys::Drop("Bad game system trap: %d", minor);
    }
}
