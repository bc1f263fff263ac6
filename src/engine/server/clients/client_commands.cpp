// Executes client commands: a few in the engine, the others in the game module.
#include "server/clients/client_commands.h"

#include "core/command/args.h"
#include "core/common.h"
#include "core/text/info_string.h"
#include "core/text/strings.h"
#include "server/clients/download.h"
#include "server/clients/slots.h"
#include "server/cvars.h"
#include "server/game/game_vm.h"
#include "server/state.h"

namespace {

// Runs the text commands that clients send reliably, each number once and in order.
// SV_ClientCommand reads the number and the text, skips a repeat, drops the client on a gap, and
// hands a new command to Execute. Execute looks for the first word in ucmds and passes what it
// does not run there on to the game module, provided that the flood limit allows it and the server
// is running. The client's record of the last command is updated after the command has run.
constexpr int FLOOD_INTERVAL_MSEC = 800;

const Log::Logger clientCommands("server.clientCommands");

void SV_UpdateUserinfo_f(client_t& client, const Cmd::Args& args)
{
    if (args.Argc() < 2) {
        return;
    }
    std::string userinfo = args.Argv(1).substr(0, MAX_INFO_STRING - 1);
    // The keys are set on a local copy, so a user info with no room for the address leaves the
    // stored one as it was.
    if (!SV_SetAddressKeys(userinfo, client.netchan.remoteAddress)) {
        return;
    }
    client.userinfo = std::move(userinfo);
    SV_UserinfoChanged(client);
    gvm.SendMsg<SGame::ClientUserinfoChangedMsg>(SV_ClientNumber(client));
}

void SV_Disconnect_f(client_t& client, const Cmd::Args&)
{
    SV_DropClient(client, "disconnected");
}

constexpr struct {
    std::string_view name;
    void (*handler)(client_t& client, const Cmd::Args& args);
    // False keeps the handler from running while the client has not seen the current map.
    bool allowedBeforeRestart;
} ucmds[] = {
    {"userinfo", SV_UpdateUserinfo_f, false}, {"disconnect", SV_Disconnect_f, true},
    {"download", SV_BeginDownload_f, false},  {"nextdl", SV_NextDownload_f, false},
    {"stopdl", SV_StopDownload_f, false},     {"donedl", SV_DoneDownload_f, false},
    {"wwwdl", SV_WWWDownload_f, false},
};

bool IsExemptFromFloodLimit(std::string_view text)
{
    return text.starts_with("team") || text.starts_with("setspawnpt") || text.starts_with("score") ||
           Str::IsIEqual(text, "forcetapout");
}

// A command that passes starts the next interval.
bool PassesFloodLimit(client_t& client, std::string_view text)
{
    if (IsExemptFromFloodLimit(text)) {
        return true;
    }
    // A command at time 10000 moves the limit to 10800. One at 10500 is too early, and does not
    // push the limit any further.
    if (svs.time >= client.nextCommandTime) {
        client.nextCommandTime = svs.time + FLOOD_INTERVAL_MSEC;
        return true;
    }
    return com_cl_running->integer || client.state != CS_ACTIVE || !sv_floodProtect->integer;
}

void Execute(client_t& client, const std::string& text, bool beforeRestart)
{
    // Asked before the lookup, so an engine command starts an interval too, although it runs
    // whatever the answer is.
    const bool clientOk = PassesFloodLimit(client, text);
    Log::Debug("EXCL: %s", text);
    const Cmd::Args args(text);
    if (args.Argc() == 0) {
        return;
    }
    clientCommands.Debug("Client %s sent command '%s'", client.name, text);

    for (const auto& [name, handler, allowedBeforeRestart] : ucmds) {
        if (args.Argv(0) == name && (allowedBeforeRestart || !beforeRestart)) {
            handler(client, args);
            return;
        }
    }
    if (!clientOk) {
        Log::Debug("client text ignored for %s^*: %s", client.name, args.Argv(0));
    } else if (sv.state == SMS_RUNNING) {
        gvm.SendMsg<SGame::ClientCommandMsg>(SV_ClientNumber(client), text);
    }
}

} // namespace

bool SV_ClientCommand(client_t& client, msg_t& msg, bool beforeRestart)
{
    const int32_t sequence = MSG_ReadLong(msg);
    const char* received = MSG_ReadString(msg);
    if (MSG_ReadPastEnd(msg)) {
        return false;
    }
    // A repeat is no error: true lets the caller read on to whatever follows it in the packet.
    if (sequence <= client.lastClientCommand) {
        return true;
    }

    std::string text = received;
    Log::Debug("clientCommand: %s^* : %i : %s", client.name, sequence, text);
    // After command 5, number 6 gives 0 lost, while number 8 gives 2 and costs the client its
    // connection.
    if (const int32_t lost = sequence - client.lastClientCommand - 1; lost > 0) {
        Log::Notice("Client %s lost %i clientCommands\n", client.name, lost);
        SV_DropClient(client, "Lost reliable commands");
        return false;
    }

    Execute(client, text, beforeRestart);
    client.lastClientCommand = sequence;
    // ReadClientMessage searches this text for "nextdl" to recognise the tail of a download.
    client.lastClientCommandString = std::move(text);
    return true;
}
