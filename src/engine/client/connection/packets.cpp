// Every datagram that reaches the client: connectionless replies, which anybody may send, and the server's messages.
#include "client/browser/master.h"
#include "client/browser/ping.h"
#include "client/browser/status.h"
#include "client/client.h"
#include "client/connection/connection.h"
#include "client/connection/parse.h"
#include "client/connection/rcon.h"
#include "client/demo/demo.h"
#include "client/state.h"
#include "core/error.h"
#include "core/log/log.h"
#include "core/text/strings.h"

namespace {

constexpr int SEQUENCE_SIZE = sizeof(int32_t);
constexpr size_t MAX_SERVER_MESSAGE_LENGTH = 255;

// A "disconnect" is easy to forge, so it counts only once the server has been silent for this long.
constexpr int SILENCE_BEFORE_DISCONNECT_MSEC = 3000;

struct Reply {
    const netadr_t& from;
    const Cmd::Args& args; // of the first line
    msg_t& msg;            // positioned after that line
};

bool IsFromServer(const Reply& reply)
{
    return cls.state >= CONNSTATE_CONNECTING && NET_CompareAdr(reply.from, clc.serverAddress);
}

void OnChallengeResponse(const Reply& reply)
{
    if (cls.state != CONNSTATE_CONNECTING) {
        if (!CL_RconChallengeResponse(reply.from, reply.args.Argv(1))) {
            Log::Notice("Unwanted challenge response received.  Ignored.\n");
        }
    } else if (reply.args.Argc() > 1) {
        CL_ChallengeResponse(reply.from, reply.args.Argv(1));
    }
}

void OnDisconnect(const Reply& reply)
{
    if (cls.state >= CONNSTATE_CONNECTING && NET_CompareAdr(reply.from, clc.netchan.remoteAddress) &&
        cls.realTime - clc.lastPacketTime >= SILENCE_BEFORE_DISCONNECT_MSEC) {
        CL_DropConnection("Server disconnected for unknown reason");
    }
}

void OnEcho(const Reply& reply)
{
    // Only the server is answered, so that a forged sender cannot have the client send to a third party.
    if (IsFromServer(reply) && reply.args.Argc() > 1) {
        Net::OutOfBandText(netsrc_t::NS_CLIENT, reply.from, reply.args.Argv(1));
    }
}

void OnPrint(const Reply& reply)
{
    const std::string_view text = MSG_ReadBigString(reply.msg);
    // Only the server may refuse the connection or set the connect screen's text; anybody else's is only logged.
    if (IsFromServer(reply)) {
        const bool refusal = Str::IsIPrefix(ERROR_DIALOG_PREFIX, text);
        clc.serverMessage = text.substr(refusal ? ERROR_DIALOG_PREFIX.size() : 0, MAX_SERVER_MESSAGE_LENGTH);
        if (refusal) {
            Sys::Drop(clc.serverMessage);
        }
    }
    Log::Notice("%s\n", text);
}

struct ReplyHandler {
    std::string_view name;
    void (*handle)(const Reply& reply);
    bool binary = false; // addresses may follow the name without a blank
};

constexpr ReplyHandler replyHandlers[] = {
    {"challengeResponse", OnChallengeResponse},
    {"connectResponse", [](const Reply& reply) { CL_ConnectResponse(reply.from); }},
    {"infoResponse", [](const Reply& reply) { CL_ServerInfoPacket(reply.from, reply.msg); }},
    {"statusResponse", [](const Reply& reply) { CL_ServerStatusResponse(reply.from, reply.msg); }},
    {"disconnect", OnDisconnect},
    {"echo", OnEcho},
    {"print", OnPrint},
    {"getserversResponse", [](const Reply& reply) { CL_ServersResponsePacket(reply.from, reply.msg, false); }, true},
    {"getserversExtResponseLinks", [](const Reply& reply) { CL_ServerLinksResponsePacket(reply.from, reply.msg); }},
    {"getserversExtResponse", [](const Reply& reply) { CL_ServersResponsePacket(reply.from, reply.msg, true); }, true},
    {"error", [](const Reply& reply) { Log::Warn("%s", MSG_ReadStringLine(reply.msg)); }},
    {"rconInfoResponse", [](const Reply& reply) { CL_RconInfoResponse(reply.from, reply.msg); }},
};

void ConnectionlessPacket(const netadr_t& from, msg_t& msg)
{
    MSG_BeginReadingOOB(msg);
    MSG_ReadLong(msg);
    const std::string line = MSG_ReadStringLine(msg);
    const Cmd::Args args(line);
    if (args.Argc() == 0) {
        return;
    }
    Log::Debug("CL packet %s: %s", NET_AdrToStringwPort(from), args.Argv(0));

    const std::string_view beforeAddresses = std::string_view(line).substr(0, line.find_first_of("\\/"));
    for (const ReplyHandler& handler : replyHandlers) {
        if (handler.name == args.Argv(0) || (handler.binary && handler.name == beforeAddresses)) {
            handler.handle({from, args, msg});
            return;
        }
    }
    Log::Debug("Unknown connectionless packet command.");
}

void AcceptServerMessage(const msg_t& received)
{
    // A game state runs the event loop, which reads further packets into the buffer that this one arrived in.
    uint8_t data[MAX_MSGLEN];
    msg_t msg;
    MSG_Copy(msg, data, sizeof(data), received);

    const Util::ByteReader packet(Util::ByteSpan(data, msg.cursize));
    const int32_t sequence = packet.At<int32_t>(0);
    const Util::ByteSpan body = packet.Bytes(msg.readcount, msg.cursize - msg.readcount);

    clc.serverMessageSequence = sequence;
    // Only a packet that the channel accepted counts: anybody can send datagrams, which would otherwise hold off the
    // time-out and the check on a forged "disconnect".
    clc.lastPacketTime = cls.realTime;
    CL_ParseServerMessage(msg);
    if (clc.demoRecording && !clc.demoWaiting) {
        CL_WriteDemoMessage(sequence, body);
    }
}

} // namespace

void CL_PacketEvent(const netadr_t& from, msg_t& msg)
{
    if (!CL_IsRunning()) {
        return;
    }
    if (Net::IsConnectionless(msg)) {
        ConnectionlessPacket(from, msg);
    } else if (cls.state < CONNSTATE_CONNECTED) {
        return;
    } else if (msg.cursize < SEQUENCE_SIZE) {
        Log::Notice("%s: Runt packet\n", NET_AdrToStringwPort(from));
    } else if (!NET_CompareAdr(from, clc.netchan.remoteAddress)) {
        Log::Debug("%s: sequenced packet without connection", NET_AdrToStringwPort(from));
    } else if (Netchan_Process(clc.netchan, msg)) {
        AcceptServerMessage(msg);
    }
}
