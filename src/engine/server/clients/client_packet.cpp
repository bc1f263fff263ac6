// Takes each datagram to its handler, and reads the messages of connected clients.
#include "server/server.h"

#include "server/clients/client_commands.h"
#include "server/clients/user_commands.h"
#include "server/cvars.h"
#include "server/requests/connectionless.h"
#include "server/snapshot/messages.h"
#include "server/state.h"

namespace {

// By host and port tag, since a router may change a client's port at any time.
client_t* FindSender(const netadr_t& from, msg_t& msg)
{
    MSG_BeginReadingOOB(msg);
    MSG_ReadLong(msg); // the sequence, which is the channel's business
    const auto portTag = static_cast<uint16_t>(MSG_ReadShort(msg));

    for (client_t& client : svs.clients) {
        if (client.state != CS_FREE && client.netchan.mvport == portTag &&
            NET_CompareBaseAdrMask(from, client.netchan.remoteAddress)) {
            return &client;
        }
    }
    return nullptr;
}

// False when they are impossible, and the message is to be ignored.
bool ReadAcknowledgements(client_t& client, msg_t& msg)
{
    client.messageAcknowledge = MSG_ReadLong(msg);
    const int32_t acknowledged = MSG_ReadLong(msg);
    if (client.messageAcknowledge < 0 || MSG_ReadPastEnd(msg)) {
        return false;
    }
    const bool possible =
        acknowledged >= client.reliableSequence - MAX_RELIABLE_COMMANDS && acknowledged <= client.reliableSequence;
    client.reliableAcknowledge = possible ? acknowledged : client.reliableSequence;
    return possible;
}

// Returns the operation that follows the commands, or clc_EOF when nothing more may be read.
int ReadClientCommands(client_t& client, msg_t& msg, bool beforeRestart)
{
    while (client.IsConnected()) {
        const int operation = MSG_ReadByte(msg);
        if (operation != clc_clientCommand) {
            return operation;
        }
        if (!SV_ClientCommand(client, msg, beforeRestart)) {
            break;
        }
    }
    return clc_EOF;
}

void ReadCurrentMessage(client_t& client, msg_t& msg)
{
    const int operation = ReadClientCommands(client, msg, false);
    if (operation == clc_EOF) {
        return;
    }
    if (operation == clc_move || operation == clc_moveNoDelta) {
        SV_UserMove(client, msg, operation == clc_move);
    } else {
        Log::Warn("bad command byte for client %i\n", SV_ClientNumber(client));
    }
    if (MSG_ReadByte(msg) != clc_EOF) {
        Log::Warn("missing clc_EOF byte for client %i\n", SV_ClientNumber(client));
    }
}

void ReadOutdatedMessage(client_t& client, msg_t& msg, int32_t serverId)
{
    if (serverId >= sv.restartedServerId && serverId < sv.serverId) {
        Log::Debug("%s^*: ignoring pre map_restart / outdated client message", client.name);
        return;
    }
    // This is also how a client that has just connected, or lived through a map change, gets its game state.
    if (client.messageAcknowledge > client.gamestateMessageNum) {
        Log::Debug("%s^*: dropped gamestate, resending", client.name);
        SV_SendClientGameState(client);
    }
    ReadClientCommands(client, msg, true);
}

void ReadClientMessage(client_t& client, msg_t& msg)
{
    MSG_Bitstream(msg);
    const int32_t serverId = MSG_ReadLong(msg);
    if (!ReadAcknowledgements(client, msg)) {
        return;
    }
    // A download outlasts map changes, up to the command that follows its last acknowledgement.
    const bool downloading =
        client.IsDownloading() || client.lastClientCommandString.find("nextdl") != std::string::npos;
    if (serverId == sv.serverId || downloading) {
        ReadCurrentMessage(client, msg);
    } else {
        ReadOutdatedMessage(client, msg, serverId);
    }
}

} // namespace

void SV_PacketEvent(const netadr_t& from, msg_t& msg)
{
    if (Net::IsConnectionless(msg)) {
        SV_ConnectionlessPacket(from, msg);
        return;
    }
    client_t* client = FindSender(from, msg);
    if (!client) {
        SV_Reply(from, "disconnect");
        return;
    }
    if (client->netchan.remoteAddress.port != from.port) {
        netLog.Notice("SV_PacketEvent: fixing up a translated port");
        client->netchan.remoteAddress.port = from.port;
    }
    if (Netchan_Process(client->netchan, msg) && client->state != CS_ZOMBIE) {
        client->lastPacketTime = svs.time;
        ReadClientMessage(*client, msg);
    }
}
