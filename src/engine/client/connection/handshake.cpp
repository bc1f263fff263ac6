// The way onto a server: "connect", the requests for a challenge and for admission, and their answers.
#include "audio/audio.h"
#include "client/client.h"
#include "client/connection/address_argument.h"
#include "client/connection/connection.h"
#include "client/connection/key_pair.h"
#include "client/console/console.h"
#include "client/screen/screen.h"
#include "client/state.h"
#include "core/command/command.h"
#include "core/command/legacy_command.h"
#include "core/common.h"
#include "core/error.h"
#include "core/log/log.h"
#include "core/text/c_strings.h"
#include "core/text/info_string.h"
#include "network/coding/compress.h"
#include "server/server.h"

namespace {

constexpr int RESEND_MSEC = 3000;

// A time of sending so far back that the next check finds a packet due.
constexpr int LONG_AGO = -99999;

constexpr std::string_view LOCAL_SERVER_NAME = "loopback";
constexpr size_t MAX_SERVER_NAME_LENGTH = 255;
constexpr size_t MAX_PASSWORD_LENGTH = 63;

// Takes "[vtl://][password@]host[/anything]" apart: stores the password and returns the host.
std::string TakeHost(std::string_view text)
{
    if (Str::IsIPrefix(URI_SCHEME, text)) {
        text.remove_prefix(URI_SCHEME.size());
    }
    if (const size_t at = text.find('@'); at != text.npos) {
        Cvar_Set("password", text.substr(0, std::min(at, MAX_PASSWORD_LENGTH)));
        text.remove_prefix(at + 1);
    }
    return std::string(text.substr(0, std::min(text.find('/'), MAX_SERVER_NAME_LENGTH)));
}

// A failure here would leave the client between two connections.
void DisconnectOrDie(bool forceCheats, std::string_view errorFormat)
{
    try {
        CL_Disconnect(forceCheats);
    } catch (const Sys::DropErr& drop) {
        Sys::Error(errorFormat, drop.message);
    }
}

void BeginRequests(connectionState_t state)
{
    cls.state = state;
    clc.connectTime = LONG_AGO;
    clc.connectPacketCount = 0;
}

void SendConnectRequest()
{
    std::string info = Cvar_InfoString(Cvar::USERINFO);
    Info_SetValueForKey(info, "protocol", std::to_string(PROTOCOL_VERSION));
    Info_SetValueForKey(info, "mvport", std::to_string(Cvar_VariableIntegerValue("net_mvport")));
    Info_SetValueForKey(info, "challenge", clc.challenge);
    Info_SetValueForKey(info, "pubkey", CL_PublicKeyText());
    const std::string text = ("connect " + Cmd_QuoteString(info)).substr(0, MAX_STRING_CHARS - 1);

    uint8_t data[MAX_MSGLEN];
    msg_t msg;
    MSG_InitOOB(msg, data, sizeof(data));
    MSG_WriteData(msg, Net::OOBHeader().data(), static_cast<int>(Net::OOBHeader().size()));
    MSG_WriteData(msg, text.data(), static_cast<int>(text.size()));
    Huff_Compress(msg, CONNECT_COMPRESSION_OFFSET);
    NET_SendPacket(netsrc_t::NS_CLIENT, msg.cursize, msg.data, clc.serverAddress);

    // The server has these values now; only later changes need a "userinfo" command.
    cvar_modifiedFlags &= ~Cvar::USERINFO;
}

// The server will send the new game state over the channel that exists.
void AwaitNextLocalMap()
{
    cls.state = CONNSTATE_CONNECTED;
    clc.serverMessage.clear();
    clc.lastPacketSentTime = LONG_AGO;
    cl.configstrings.fill({});
    SCR_UpdateScreen();
}

void ConnectToLocalServer()
{
    DisconnectOrDie(false, "CL_Disconnect error during map load: %s");
    cls.servername = LOCAL_SERVER_NAME;
    cls.reconnectCommand.clear();
    BeginRequests(CONNSTATE_CHALLENGING);
    cls.keyCatchers = 0;
    SCR_UpdateScreen();
    clc.serverAddress = CL_ResolveServer(cls.servername);
    CL_CheckForResend();
}

} // namespace

void CL_Connect_f()
{
    const std::optional<ServerArgument> server = CL_ParseServerArgument(Cmd::GetCurrentArgs());
    if (!server) {
        Cmd_PrintUsage(SERVER_ARGUMENT_USAGE);
        return;
    }
    cls.reconnectCommand = Cmd::GetCurrentArgs().EscapedArgs(0);
    cls.reconnectAuthor = CL_AuthorOfRunningCommand();
    cls.servername = TakeHost(server->text);

    Audio::StopAllSounds();
    clc.serverMessage.clear();
    if (com_sv_running->integer && cls.servername == LOCAL_SERVER_NAME) {
        SV_Shutdown("Server quit");
    }
    CL_StopLocalServer();
    DisconnectOrDie(true, "CL_Disconnect error during /connect: %s");
    Con_Close();

    clc.serverAddress = CL_ResolveServer(cls.servername, server->family);
    if (clc.serverAddress.type == netadrtype_t::NA_BAD) {
        Log::Notice("Bad server address");
        return;
    }
    const std::string address = NET_AdrToStringwPort(clc.serverAddress);
    Log::Debug("%s resolved to %s", cls.servername, address);

    // Inside the process nobody can forge an address, so no challenge is needed.
    const bool local = clc.serverAddress.type == netadrtype_t::NA_LOOPBACK;
    BeginRequests(local ? CONNSTATE_CHALLENGING : CONNSTATE_CONNECTING);
    cls.keyCatchers = 0;
    Cvar_Set("com_errorMessage", "");
    Cvar_Set("cl_currentServerAddress", cls.servername);
    Cvar_Set("cl_currentServerIP", address);
}

void CL_Reconnect_f()
{
    if (cls.servername.empty()) {
        Log::Notice("Can't reconnect to nothing.");
    } else if (cls.reconnectCommand.empty()) {
        Log::Notice("Can't reconnect to localhost.");
    } else {
        // Unlike the connect text run again as whoever asks for it, it runs as whoever gave it: a package's connect
        // that the player repeats is still the package's, and the player's own stays the player's whoever repeats it.
        CL_BufferInFrontAs(cls.reconnectCommand, true, cls.reconnectAuthor);
    }
}

void CL_StopLocalServer()
{
    Cvar_Set("sv_killserver", "1");
    SV_Frame(0);
}

void CL_OnLocalMapStart()
{
    if (!CL_IsRunning()) {
        return;
    }
    Con_Close();
    cls.keyCatchers = 0;
    if (cls.state >= CONNSTATE_CONNECTED && !clc.demoPlaying && CL_ServerIsLocal()) {
        AwaitNextLocalMap();
    } else {
        ConnectToLocalServer();
    }
}

void CL_CheckForResend()
{
    const bool requesting = cls.state == CONNSTATE_CONNECTING || cls.state == CONNSTATE_CHALLENGING;
    if (clc.demoPlaying || !requesting || cls.realTime - clc.connectTime < RESEND_MSEC) {
        return;
    }
    clc.connectTime = cls.realTime;
    clc.connectPacketCount++;
    if (cls.state == CONNSTATE_CONNECTING) {
        Net::OutOfBandText(netsrc_t::NS_CLIENT, clc.serverAddress, "getchallenge");
    } else {
        SendConnectRequest();
    }
}

void CL_ChallengeResponse(const netadr_t& from, std::string_view challenge)
{
    // A server with several addresses may answer from another one than it was asked at.
    clc.serverAddress = from;
    clc.challenge = challenge;
    BeginRequests(CONNSTATE_CHALLENGING);
    Log::Debug("challenge: %s", challenge);
}

void CL_ConnectResponse(const netadr_t& from)
{
    if (cls.state >= CONNSTATE_CONNECTED) {
        Log::Notice("Dup connect received. Ignored.\n");
    } else if (cls.state != CONNSTATE_CHALLENGING) {
        Log::Notice("connectResponse packet while not connecting. Ignored.\n");
    } else if (!NET_CompareAdr(from, clc.serverAddress)) {
        Log::Notice("connectResponse from a different address. Ignored.\n");
        Log::Notice("%s should have been %s\n", NET_AdrToString(from), NET_AdrToStringwPort(clc.serverAddress));
    } else {
        Netchan_Setup(netsrc_t::NS_CLIENT, clc.netchan, from, Cvar_VariableIntegerValue("net_mvport"));
        cls.state = CONNSTATE_CONNECTED;
        clc.lastPacketTime = cls.realTime;
        clc.lastPacketSentTime = LONG_AGO;
    }
}
