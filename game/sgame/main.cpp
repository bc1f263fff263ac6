// The server module's answers to the engine's calls.
#include "core/error.h"
#include "module/console.h"
#include "module/module.h"
#include "sgame/player.h"
#include "shared/map_file.h"
#include "vm/messages/netcode.h"
#include "vm/messages/sgame.h"

#include <memory>

namespace {

// Owns the one running level and routes the engine's messages to it. Init builds the level, the
// client and frame messages work on it, and Shutdown ends it. Player objects are made afresh for
// each message from the level and a client number, so nothing about a player is kept here. A
// message that needs a level while there is none ends in a drop.
std::unique_ptr<Game::Level> level;

Game::Level& CurrentLevel()
{
    // Turns a call before Init or after Shutdown into a reported error instead of a null access.
    if (!level) {
        Sys::Drop("No level is running");
    }
    return *level;
}

Game::Player PlayerOf(int clientNum)
{
    // The Player constructor checks the number, so the handlers below pass it on as it came.
    return {CurrentLevel(), clientNum};
}

void Init(int levelTime, int /*randomSeed*/, bool /*cheats*/, bool /*insideClient*/)
{
    const Game::MapFile map(Module::GetCvar("mapname"));
    // The new level is complete before it replaces the old one, and `map` goes away on return, so
    // the level must not refer to it.
    level = std::make_unique<Game::Level>(map.Reader(), levelTime);
}

void Shutdown(bool /*restart*/)
{
    // Shutdown may come without a level, for instance after an Init that failed.
    if (level) {
        // Before the reset, since the doors have to send their portal changes while they still
        // exist.
        level->End();
    }
    level.reset();
}

void DescribePlayerState(NetcodeTable& fields, int& size)
{
    fields = Game::PlayerStateFields();
    size = Game::PLAYER_STATE_SIZE;
}

// Everyone is admitted.
void Connect(int clientNum, bool /*firstTime*/, int /*isBot*/, bool& /*denied*/, std::string& /*reason*/)
{
    PlayerOf(clientNum).Connect();
}

} // namespace

void Module::HandleMessage(uint32_t id, Util::Reader& reader)
{
    using namespace SGame;
    switch (id) {
    case StartMsg::id:
        // Nothing to prepare, but the message still has to be handled rather than fall through to
        // the drop.
        return Handle<StartMsg>(reader, [](int) {});
    case InitMsg::id:
        return Handle<InitMsg>(reader, Init);
    case VM::GetNetcodeTablesMsg::id:
        return Handle<VM::GetNetcodeTablesMsg>(reader, DescribePlayerState);
    case ShutdownMsg::id:
        return Handle<ShutdownMsg>(reader, Shutdown);
    case RunFrameMsg::id:
        return Handle<RunFrameMsg>(reader, [](int time) { CurrentLevel().RunFrame(time); });
    case ClientConnectMsg::id:
        return Handle<ClientConnectMsg>(reader, Connect);
    case ClientBeginMsg::id:
        return Handle<ClientBeginMsg>(reader, [](int client) { PlayerOf(client).Spawn(); });
    case ClientUserinfoChangedMsg::id:
        return Handle<ClientUserinfoChangedMsg>(reader, [](int client) { PlayerOf(client).UserinfoChanged(); });
    case ClientDisconnectMsg::id:
        return Handle<ClientDisconnectMsg>(reader, [](int client) { PlayerOf(client).Disconnect(); });
    case ClientCommandMsg::id:
        return Handle<ClientCommandMsg>(reader,
                                        [](int client, const std::string& text) { PlayerOf(client).RunCommand(text); });
    case ClientThinkMsg::id:
        return Handle<ClientThinkMsg>(reader, [](int client) { PlayerOf(client).Think(); });
    default:
        // The drop unwinds to Module::Run, which reports it and leaves the message loop.
        Sys::Drop("The server module got the unknown message %#x", id);
    }
}
