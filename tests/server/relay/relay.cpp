// A server module without a game, which sends whatever request a test dictates.
//
// The client command "sync HEX" or "async HEX" sends those bytes, and a reply is left in the cvar "relay.reply". A
// client whose user info contains "banned" is refused.
#include "server/relay/relay.h"
#include "module/console.h"
#include "module/module.h"
#include "shared/player_state.h"
#include "vm/messages/netcode.h"
#include "vm/messages/sgame.h"

namespace {

void Init(int, int, bool, bool)
{
    Module::Send<SGame::LocateGameDataShmMsg>(Module::CreateSharedMemory(Relay::REGION_SIZE), 1024, 448, 600);
}

void Connect(int client, bool, int, bool& denied, std::string& reason)
{
    denied = Module::Ask<SGame::GetUserinfoMsg>(client, 1024).find("banned") != std::string::npos;
    reason = "Go away";
}

void Forward(int, const std::string& text)
{
    const Cmd::Args args(text);
    const std::string bytes = Relay::FromHex(args.Argv(1));
    Util::Writer message;
    message.WriteData(bytes.data(), bytes.size());
    if (args.Argv(0) == "async") {
        Module::RootChannel().SendMsg(message);
    } else if (args.Argv(0) == "sync") {
        Util::Reader reply = Module::RootChannel().Call(0, message, Module::Dispatcher());
        Module::SetCvar("relay.reply", Relay::ToHex(reply.ReadInline(reply.BytesLeft())));
    }
}

} // namespace

void Module::HandleMessage(uint32_t id, Util::Reader& reader)
{
    switch (id) {
    case SGame::InitMsg::id:
        return Handle<SGame::InitMsg>(reader, Init);
    case SGame::ClientConnectMsg::id:
        return Handle<SGame::ClientConnectMsg>(reader, Connect);
    case SGame::ClientCommandMsg::id:
        return Handle<SGame::ClientCommandMsg>(reader, Forward);
    case VM::GetNetcodeTablesMsg::id:
        return Handle<VM::GetNetcodeTablesMsg>(reader, [](NetcodeTable& fields, int& size) {
            fields = Game::PlayerStateFields();
            size = Game::PLAYER_STATE_SIZE;
        });
    default:
        Util::Writer emptyReply;
        emptyReply.Write<uint32_t>(IPC::ID_RETURN);
        RootChannel().SendMsg(emptyReply);
    }
}
