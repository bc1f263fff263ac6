// A small client, independent of the engine's.
#include "server/remote_client.h"

#include "core/command/args.h"
#include "core/cvar/legacy_cvar.h"
#include "core/text/info_string.h"
#include "core/text/strings.h"
#include "network/coding/compress.h"
#include "network/protocol.h"
#include "network/socket/resolver.h"
#include "server/server.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A message together with its storage. The message points into the bytes beside it, so a copy
// would still refer to the first object's array. It starts in whole-byte mode, and NextPacket and
// ReadMessage switch to bit coding after the header.
struct Buffer {
    explicit Buffer(std::string_view content = "")
    {
        MSG_InitOOB(msg, bytes, sizeof(bytes));
        MSG_WriteData(msg, content.data(), static_cast<int>(content.size()));
    }
    std::string Text() const { return std::string(bytes, bytes + msg.cursize); }

    uint8_t bytes[MAX_MSGLEN];
    msg_t msg;
};

} // namespace

void DeliverToServer()
{
    Buffer packet;
    // Handles packets until none is waiting, so the server sees traffic only when a test calls
    // this. The message is set up again after each packet, because reading changes its state.
    for (netadr_t from; NET_GetPacket(from, packet.msg); MSG_Init(packet.msg, packet.bytes, MAX_MSGLEN)) {
        SV_PacketEvent(from, packet.msg);
    }
}

Host::Host(const std::string& address)
{
    int error = 0;
    // Port 0 lets the system pick a free port, so several hosts can share one address.
    socket = NET_IPSocket(address, 0, error);
    EXPECT_TRUE(socket) << address;
}

void Host::Send(std::string_view datagram) const
{
    netadr_t server{.type = netadrtype_t::NA_IP, .ip = {127, 0, 0, 1}};
    Net::SetPort(server, Cvar_VariableIntegerValue("net_currentPort"));
    const Net::SocketAddress to = Net::ToSocketAddress(server);
    EXPECT_NE(sendto(socket.Descriptor(), datagram.data(), datagram.size(), 0, to.Get(), to.length), -1);
}

std::optional<std::string> Host::Receive() const
{
    // Twice the message limit, so that a datagram slightly over it is seen at its real size and
    // not cut to fit.
    char bytes[2 * MAX_MSGLEN];
    const ssize_t size = recv(socket.Descriptor(), bytes, sizeof(bytes), 0);
    // A negative size, as when nothing is waiting, gives no value, while an empty datagram gives
    // an empty string.
    return size < 0 ? std::nullopt : std::optional(std::string(bytes, size));
}

// Skips packets of the game channel on its way to a connectionless one, and those are then lost to
// ReadPackets. An empty result means that no reply was left.
std::string Host::NextReply() const
{
    while (const std::optional<std::string> datagram = Receive()) {
        if (datagram->starts_with(Net::OOBHeader())) {
            return datagram->substr(Net::OOBHeader().size());
        }
    }
    return "";
}

std::string Host::Ask(std::string_view request) const
{
    Send(std::string(Net::OOBHeader()).append(request));
    DeliverToServer();
    // Replies come in order of arrival, so one left unread from an earlier request would be
    // returned here first.
    return NextReply();
}

std::string Host::GetChallenge() const
{
    return Cmd::Args(Ask("getchallenge")).Argv(1);
}

std::string Host::ConnectPacket(std::string_view userinfo)
{
    // Escaping keeps the user info a single argument, whatever spaces or quotes it contains.
    Buffer packet(Str::Format("%sconnect %s", Net::OOBHeader(), Cmd::Escape(userinfo)));
    Huff_Compress(packet.msg, CONNECT_COMPRESSION_OFFSET);
    return packet.Text();
}

std::string RemoteClient::Connect(std::string_view userinfo)
{
    return ConnectWith(GetChallenge(), userinfo);
}

// The user info is appended directly to the challenge, so it must be empty or begin with a
// backslash. The channel is set up only when the server accepts, and another reply is returned
// with the client unchanged.
std::string RemoteClient::ConnectWith(std::string_view challenge, std::string_view userinfo)
{
    Send(ConnectPacket(Str::Format("\\protocol\\86\\mvport\\%d\\challenge\\%s%s", portTag, challenge, userinfo)));
    DeliverToServer();
    const std::string reply = NextReply();
    if (reply == "connectResponse") {
        Netchan_Setup(netsrc_t::NS_CLIENT, channel, {}, portTag);
        talking = true;
    }
    return reply;
}

std::string RemoteClient::NextPacket()
{
    Buffer packet;
    msg_t& msg = packet.msg;
    // The number is used up when the packet is built, so a packet that is never sent looks to the
    // server like a lost one.
    MSG_WriteLong(msg, channel.outgoingSequence++);
    MSG_WriteShort(msg, portTag);
    MSG_Bitstream(msg);
    MSG_WriteLong(msg, serverId);
    MSG_WriteLong(msg, messageAcknowledge);
    MSG_WriteLong(msg, reliableAcknowledge);
    // Repeats what the server has not acknowledged, so a lost packet loses no command. Numbers
    // start at 1: with two commands queued and one acknowledged, index 1 goes out as command 2.
    for (size_t index = commandsAcknowledged; index < clientCommands.size(); index++) {
        MSG_WriteByte(msg, clc_clientCommand);
        MSG_WriteLong(msg, static_cast<int32_t>(index + 1));
        MSG_WriteString(msg, clientCommands[index]);
    }
    if (playing && gameStates > 0) {
        // A delta can be asked for only if the acknowledged message left a snapshot here to build
        // on.
        MSG_WriteByte(msg, snapshots.contains(messageAcknowledge) ? clc_move : clc_moveNoDelta);
        MSG_WriteByte(msg, 1);
        input.serverTime = snapshot ? snapshot->time : 0;
        MSG_WriteDeltaUsercmd(msg, {}, input);
    }
    MSG_WriteByte(msg, clc_EOF);
    return packet.Text();
}

void RemoteClient::ReadPackets()
{
    while (const std::optional<std::string> datagram = Receive()) {
        Buffer packet(*datagram);
        // A deaf client still empties its socket but acknowledges nothing. Netchan_Process turns
        // away old packets and fragments of unfinished messages.
        if (!deaf && !Net::IsConnectionless(packet.msg) && Netchan_Process(channel, packet.msg)) {
            // Set before the message is read, because ReadSnapshot files its result under this
            // number and counts its base back from it.
            messageAcknowledge = channel.incomingSequence;
            ReadMessage(packet.msg);
        }
    }
}

bool RemoteClient::Heard(std::string_view commandStart) const
{
    return std::ranges::any_of(serverCommands, [&](const std::string& text) { return text.starts_with(commandStart); });
}

void RemoteClient::ReadMessage(msg_t& msg)
{
    MSG_Bitstream(msg);
    commandsAcknowledged = MSG_ReadLong(msg);
    for (int operation; (operation = MSG_ReadByte(msg)) != svc_EOF;) {
        if (operation == svc_serverCommand) {
            ReadServerCommand(msg);
        } else if (operation == svc_gamestate) {
            ReadGameState(msg);
        } else if (operation == svc_snapshot) {
            ReadSnapshot(msg);
        } else if (operation == svc_download) {
            ReadDownload(msg);
        } else {
            ASSERT_EQ(operation, svc_nop);
        }
    }
}

void RemoteClient::SetConfigstring(int index, std::string text)
{
    if (index == CONFIGSTRING_SYSTEMINFO) {
        // NextPacket sends this id back, which tells the server which game state the client has.
        serverId = Str::ToInt(Info_ValueForKey(text, "sv_serverid"));
    }
    configstrings[index] = std::move(text);
}

void RemoteClient::ReadServerCommand(msg_t& msg)
{
    const int32_t sequence = MSG_ReadLong(msg);
    const std::string text = MSG_ReadString(msg);
    // The server repeats commands until they are acknowledged. After command 5, another 5 is
    // skipped and 6 is taken.
    if (sequence <= reliableAcknowledge) {
        return;
    }
    reliableAcknowledge = sequence;
    serverCommands.push_back(text);

    const Cmd::Args args(text);
    const std::string& tag = args.Argv(0);
    // A long config string comes in pieces: bcs0 starts afresh, bcs1 adds, and bcs2 adds the last
    // and stores the whole. "ab", "cd" and "ef" give "abcdef". A plain cs also starts afresh and
    // is stored at once.
    pieces = (tag == "bcs1" || tag == "bcs2" ? pieces : "") + args.Argv(2);
    if (tag == "cs" || tag == "bcs2") {
        SetConfigstring(Str::ToInt(args.Argv(1)), pieces);
    }
}

void RemoteClient::ReadGameState(msg_t& msg)
{
    gameStates++;
    // Baselines and snapshots of the former game state must go, or later deltas would build on the
    // wrong entities.
    configstrings.clear();
    baselines.clear();
    snapshots.clear();
    snapshot.reset();

    reliableAcknowledge = MSG_ReadLong(msg);
    for (int operation; (operation = MSG_ReadByte(msg)) != svc_EOF;) {
        if (operation == svc_configstring) {
            const int index = MSG_ReadShort(msg);
            SetConfigstring(index, MSG_ReadBigString(msg));
        } else {
            ASSERT_EQ(operation, svc_baseline);
            const int number = MSG_ReadBits(msg, GENTITYNUM_BITS);
            MSG_ReadDeltaEntity(msg, {}, baselines[number], number);
        }
    }
    clientNum = MSG_ReadLong(msg);
    MSG_ReadLong(msg); // the checksum feed
}

void RemoteClient::ReadSnapshot(msg_t& msg)
{
    const int32_t time = MSG_ReadLong(msg);
    const int distance = MSG_ReadByte(msg);
    // Distance 0 means a full snapshot. Otherwise message 12 with distance 3 builds on the
    // snapshot of message 9, and at() throws if the client does not have it.
    const Snapshot base = distance ? snapshots.at(messageAcknowledge - distance) : Snapshot();

    // Starts from the base, so entities that the message does not mention stay as they were.
    Snapshot next = base;
    next.time = time;
    next.deltaDistance = distance;
    next.flags = MSG_ReadByte(msg);
    next.areaMask.resize(MSG_ReadByte(msg));
    MSG_ReadData(msg, next.areaMask.data(), static_cast<int>(next.areaMask.size()));
    MSG_ReadDeltaPlayerstate(msg, &base.ps, next.ps);

    const size_t count = MSG_ReadShort(msg);
    for (int number; (number = MSG_ReadBits(msg, GENTITYNUM_BITS)) != ENTITYNUM_NONE;) {
        // Ends the loop when the message runs out before its end mark.
        ASSERT_FALSE(MSG_ReadPastEnd(msg));
        // An entity new to this snapshot is read against its baseline, or against an empty state
        // that the lookup creates.
        const entityState_t& from = base.entities.contains(number) ? base.entities.at(number) : baselines[number];
        MSG_ReadDeltaEntity(msg, from, next.entities[number], number);
        // A removed entity is read back with this number, so it must leave the copy taken from the
        // base.
        if (next.entities[number].number == ENTITYNUM_NONE) {
            next.entities.erase(number);
        }
    }
    // The count covers the entities in the finished snapshot, not just the changed ones.
    EXPECT_EQ(next.entities.size(), count);
    snapshot = snapshots[messageAcknowledge] = next;
}

void RemoteClient::ReadDownload(msg_t& msg)
{
    const int block = MSG_ReadShort(msg);
    if (block == DOWNLOAD_BLOCK_REDIRECT) {
        redirect = MSG_ReadString(msg);
        // Separate statements keep the two reads in the order of the message, which arguments of
        // one call would not guarantee.
        redirect += Str::Format(" %d", MSG_ReadLong(msg));
        redirect += Str::Format(" %d", MSG_ReadLong(msg));
        return;
    }
    // Only block 0 carries the file size, so the number is read for no other block. A negative
    // size means a refusal, followed by its reason.
    if (block == 0 && MSG_ReadLong(msg) < 0) {
        downloadRefusal = MSG_ReadString(msg);
        return;
    }
    std::string bytes(MSG_ReadShort(msg), '\0');
    MSG_ReadData(msg, bytes.data(), static_cast<int>(bytes.size()));
    // A repeated block is ignored. The expected one is confirmed by its own number, so block 0 is
    // answered with "nextdl 0", and an empty block marks the end of the file.
    if (block == nextBlock) {
        downloaded += bytes;
        downloadComplete = bytes.empty();
        Command(Str::Format("nextdl %d", nextBlock++));
    }
}
