// Reading a server message: its operations, the game state and the system info.
#include "client/connection/parse.h"

#include "client/connection/reliable.h"
#include "client/connection/snapshot.h"
#include "client/console/console.h"
#include "client/cvars.h"
#include "client/download/download.h"
#include "client/state.h"
#include "core/command/command.h"
#include "core/common.h"
#include "core/cvar/registry.h"
#include "core/error.h"
#include "core/log/log.h"
#include "core/text/info_string.h"
#include "core/text/strings.h"
#include "filesystem/pak_path.h"
#include "network/coding/delta.h"

#include <algorithm>

namespace {

constexpr std::string_view svc_strings[] = {
    "svc_bad",           "svc_nop",      "svc_gamestate", "svc_configstring", "svc_baseline",
    "svc_serverCommand", "svc_download", "svc_snapshot",  "svc_EOF",
};

void DropIfPastEnd(const msg_t& msg)
{
    if (MSG_ReadPastEnd(msg)) {
        Sys::Drop("CL_ParseServerMessage: read past end of server message");
    }
}

// True when none is missing.
bool LoadServerPaks(std::string_view systemInfo)
{
    FS::PakPath::ClearPaks();
    return FS_LoadServerPaks(Info_ValueForKey(systemInfo, "sv_paks"), clc.demoPlaying);
}

// The engine's own cvars that it registers as shared with the server, with the system-info flag. A module's flags on
// an engine cvar do not make it one of these.
constexpr std::string_view SHARED_ENGINE_CVARS[] = {"sv_cheats", "timescale", "sv_serverid", "sv_paks"};

// Unlike any cvar that carries the system-info flag, a server sets only the engine's shared ones and those that only
// modules and servers brought into being: the player's own settings, those that the player's or a package's scripts
// created, and the engine's others stay out of its reach, whatever flags a module gave them.
bool ServerMaySet(std::string_view name)
{
    const std::optional<Cmd::CommandOwner> creator = Cvar::CreatorOf(name);
    if (!creator) {
        return true; // a new one, the server's, counted against its bound
    }
    if (creator->engine) {
        return std::find_if(std::begin(SHARED_ENGINE_CVARS), std::end(SHARED_ENGINE_CVARS), [name](auto shared) {
                   return Str::IsIEqual(shared, name);
               }) != std::end(SHARED_ENGINE_CVARS);
    }
    return (creator->module || creator->server) && !creator->player && !creator->package && !creator->remoteConsole;
}

void SetSystemInfoCvars(std::string_view systemInfo)
{
    // Unlike the engine's own work, what a server's system info sets is the server's, also while the client takes it
    // in for a module's request: never the player's, and never saved as the player's.
    const Cmd::OwnerScope asTheServer({.server = true});
    const std::vector<std::string_view> fields = Str::Split(systemInfo, '\\');
    for (size_t i = systemInfo.starts_with('\\') ? 1 : 0; i < fields.size() && !fields[i].empty(); i += 2) {
        if (ServerMaySet(fields[i])) {
            Cvar_Set(fields[i], i + 1 < fields.size() ? fields[i + 1] : "");
        } else if (Cmd::MayNotice()) {
            Log::Warn("The server may not set the cvar '%s'", Cmd::ShownText(fields[i]));
        }
    }
}

void ParseConfigString(msg_t& msg)
{
    const int index = MSG_ReadShort(msg);
    if (index < 0 || index >= MAX_CONFIGSTRINGS) {
        Sys::Drop("configstring > MAX_CONFIGSTRINGS");
    }
    cl.configstrings[index] = MSG_ReadBigString(msg);
}

void ParseBaseline(msg_t& msg)
{
    const int number = MSG_ReadBits(msg, GENTITYNUM_BITS);
    if (number < 0 || number >= MAX_GENTITIES) {
        Sys::Drop("Baseline number out of range: %i", number);
    }
    MSG_ReadDeltaEntity(msg, entityState_t{}, cl.entityBaselines[number], number);
}

void CL_ParseGamestate(msg_t& msg)
{
    Con_Close();
    clc.connectPacketCount = 0;
    CL_ClearState();

    clc.serverCommandSequence = MSG_ReadLong(msg);
    for (int operation; (operation = MSG_ReadByte(msg)) != svc_EOF;) {
        if (operation == svc_configstring) {
            ParseConfigString(msg);
        } else if (operation == svc_baseline) {
            ParseBaseline(msg);
        } else {
            Sys::Drop("CL_ParseGamestate: bad command byte");
        }
    }
    clc.clientNum = MSG_ReadLong(msg);
    clc.checksumFeed = MSG_ReadLong(msg);
    DropIfPastEnd(msg);

    CL_SystemInfoChanged();
    CL_InitDownloads();
}

void ParseServerCommand(msg_t& msg)
{
    const int32_t sequence = MSG_ReadLong(msg);
    const char* text = MSG_ReadString(msg);
    // The server repeats a command until it is acknowledged.
    if (sequence > clc.serverCommandSequence) {
        clc.serverCommandSequence = sequence;
        clc.serverCommands[sequence] = text;
    }
}

void ParseOperation(msg_t& msg, int operation)
{
    if (operation < std::ssize(svc_strings)) {
        CL_TraceRead(msg, svc_strings[operation]);
    } else {
        CL_TraceRead(msg, Str::Format("BAD CMD %i", operation));
    }

    switch (operation) {
    case svc_nop:
        return;
    case svc_gamestate:
        return CL_ParseGamestate(msg);
    case svc_serverCommand:
        return ParseServerCommand(msg);
    case svc_download:
        return CL_ParseDownload(msg);
    case svc_snapshot:
        return CL_ParseSnapshot(msg);
    default:
        Sys::Drop("CL_ParseServerMessage: Illegible server message %d", operation);
    }
}

void TraceStart(const msg_t& msg)
{
    if (cl_shownet->integer == 1) {
        Log::defaultLogger.WithoutSuppression().Notice("%i ", msg.cursize);
    } else if (cl_shownet->integer > 1) {
        Log::defaultLogger.WithoutSuppression().Notice("------------------\n");
    }
}

} // namespace

void CL_ParseServerMessage(msg_t& msg)
{
    TraceStart(msg);
    MSG_Bitstream(msg);
    CL_AcknowledgeReliableCommands(MSG_ReadLong(msg));

    for (;;) {
        DropIfPastEnd(msg);
        const int operation = MSG_ReadByte(msg);
        if (MSG_ReadPastEnd(msg) || operation == svc_EOF) {
            CL_TraceRead(msg, "END OF MESSAGE");
            return;
        }
        ParseOperation(msg, operation);
    }
}

void CL_SystemInfoChanged()
{
    // A copy: setting a cvar may call the client game module, whose requests change config strings.
    const std::string systemInfo = cl.configstrings[CONFIGSTRING_SYSTEMINFO];
    cl.serverId = Str::ToInt(Info_ValueForKey(systemInfo, "sv_serverid"));

    // A local server shares packages and cvars with the client, and may have changed them again since.
    if (com_sv_running->integer) {
        fs_missingPaks.clear();
        return;
    }

    if (!LoadServerPaks(systemInfo)) {
        if (!cl_allowDownload->integer) {
            Sys::Drop("Client is missing paks but downloads are disabled");
        }
        if (clc.demoPlaying) {
            Sys::Drop("Client is missing paks needed by the demo");
        }
    }
    if (!clc.demoPlaying) {
        SetSystemInfoCvars(systemInfo);
    }
}
