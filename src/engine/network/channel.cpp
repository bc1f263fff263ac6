// The sequenced channel. A packet is, in raw mode: the sequence, whose top bit marks a fragment; from a client its
// port tag; in a fragment its start and length; then the payload.

#include "network/channel.h"

#include "core/cvar/legacy_cvar.h"
#include "core/error.h"
#include "core/log/log.h"
#include "network/coding/delta.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

constexpr uint32_t FRAGMENT_BIT = 1u << 31;
constexpr int SEQUENCE_SIZE = sizeof(int32_t);

struct PacketHeader {
    int32_t sequence = 0;
    bool isFragment = false;
    int fragmentStart = 0;
    int fragmentLength = 0;
};

const char* SideName(const netchan_t& chan)
{
    return chan.sock == netsrc_t::NS_CLIENT ? "client" : "server";
}

// The format's first argument is the peer's address.
template <typename... Args>
void ReportLoss(const netchan_t& chan, std::string_view format, const Args&... args)
{
    if (Cvar_VariableIntegerValue("showdrop") || Net::ShowPackets()) {
        Log::Notice(format, NET_AdrToString(chan.remoteAddress), args...);
    }
}

// Returns the size of the packet.
int SendPacket(const netchan_t& chan, const PacketHeader& header, const uint8_t* payload, int length)
{
    uint8_t buffer[MAX_PACKETLEN];
    msg_t packet;
    MSG_InitOOB(packet, buffer, sizeof(buffer));

    MSG_WriteLong(packet, header.sequence | (header.isFragment ? FRAGMENT_BIT : 0));
    if (chan.sock == netsrc_t::NS_CLIENT) {
        MSG_WriteShort(packet, Cvar_VariableIntegerValue("net_mvport"));
    }
    if (header.isFragment) {
        MSG_WriteShort(packet, header.fragmentStart);
        MSG_WriteShort(packet, header.fragmentLength);
    }
    MSG_WriteData(packet, payload, length);

    NET_SendPacket(chan.sock, packet.cursize, packet.data, chan.remoteAddress);
    return packet.cursize;
}

// Nothing for a packet that is shorter than its header.
std::optional<PacketHeader> ReadHeader(const netchan_t& chan, msg_t& msg)
{
    MSG_BeginReadingOOB(msg);
    const uint32_t word = MSG_ReadLong(msg);
    PacketHeader header{.sequence = static_cast<int32_t>(word & ~FRAGMENT_BIT),
                        .isFragment = (word & FRAGMENT_BIT) != 0};
    if (chan.sock == netsrc_t::NS_SERVER) {
        MSG_ReadShort(msg); // the port tag, by which the server has already chosen this channel
    }
    if (header.isFragment) {
        header.fragmentStart = MSG_ReadShort(msg);
        header.fragmentLength = MSG_ReadShort(msg);
    }
    return MSG_ReadPastEnd(msg) ? std::nullopt : std::optional(header);
}

void TraceReceived(const netchan_t& chan, const PacketHeader& header, int size)
{
    if (header.isFragment) {
        Log::Notice("%s recv %4i : s=%i fragment=%i,%i\n", SideName(chan), size, header.sequence, header.fragmentStart,
                    header.fragmentLength);
    } else {
        Log::Notice("%s recv %4i : s=%i\n", SideName(chan), size, header.sequence);
    }
}

// True when the fragment completes its message.
bool AddFragment(netchan_t& chan, const PacketHeader& header, const msg_t& msg)
{
    if (header.sequence != chan.fragmentSequence) {
        chan.fragmentSequence = header.sequence;
        chan.fragmentLength = 0;
    }

    // What has been gathered stays, since the missing fragment may only be late.
    if (header.fragmentStart != chan.fragmentLength) {
        ReportLoss(chan, "%s: Dropped a message fragment\n");
        return false;
    }
    const int length = header.fragmentLength;
    if (length < 0 || length > msg.cursize - msg.readcount || length > MAX_MSGLEN - chan.fragmentLength) {
        ReportLoss(chan, "%s: illegal fragment length\n");
        return false;
    }

    std::copy_n(msg.data + msg.readcount, length, chan.fragmentBuffer + chan.fragmentLength);
    chan.fragmentLength += length;
    return length != FRAGMENT_SIZE;
}

// Makes msg look like one packet that holds the sequence and the whole message.
bool DeliverReassembled(netchan_t& chan, msg_t& msg)
{
    if (SEQUENCE_SIZE + chan.fragmentLength > msg.maxsize) {
        Log::Notice("%s: fragmentLength %i > msg->maxsize\n", NET_AdrToString(chan.remoteAddress), chan.fragmentLength);
        return false;
    }
    std::memcpy(msg.data, &chan.fragmentSequence, SEQUENCE_SIZE);
    std::copy_n(chan.fragmentBuffer, chan.fragmentLength, msg.data + SEQUENCE_SIZE);
    msg.cursize = SEQUENCE_SIZE + chan.fragmentLength;
    msg.readcount = SEQUENCE_SIZE;
    msg.bit = SEQUENCE_SIZE * 8;
    chan.fragmentLength = 0;
    return true;
}

} // namespace

void Netchan_Prepare()
{
    uint16_t portTag;
    arc4random_buf(&portTag, sizeof(portTag));
    Cvar_Get("showpackets", "0", Cvar::TEMPORARY);
    Cvar_Get("showdrop", "0", Cvar::TEMPORARY);
    cl_shownet = Cvar_Get("cl_shownet", "0", Cvar::TEMPORARY);
    Cvar_Get("net_mvport", std::to_string(portTag).c_str(), Cvar::INIT);
}

void Netchan_Setup(netsrc_t sock, netchan_t& chan, const netadr_t& address, int mvport)
{
    // The address may be the channel's own, so the new state is complete before it is assigned.
    chan = netchan_t{.sock = sock, .remoteAddress = address, .mvport = mvport, .outgoingSequence = 1};
}

void Netchan_Transmit(netchan_t& chan, int length, const uint8_t* data)
{
    if (length < 0 || length > MAX_MSGLEN) {
        Sys::Drop("Netchan_Transmit: length = %i", length);
    }
    chan.unsentFragmentStart = 0;

    if (length >= FRAGMENT_SIZE) {
        chan.unsentFragments = true;
        chan.unsentLength = length;
        std::copy_n(data, length, chan.unsentBuffer);
        Netchan_TransmitNextFragment(chan);
        return;
    }

    const int32_t sequence = chan.outgoingSequence++;
    const int size = SendPacket(chan, {.sequence = sequence}, data, length);
    if (Net::ShowPackets()) {
        Log::Notice("%s send %4i : s=%i ack=%i\n", SideName(chan), size, sequence, chan.incomingSequence);
    }
}

void Netchan_TransmitNextFragment(netchan_t& chan)
{
    const int start = chan.unsentFragmentStart;
    const int length = std::min(FRAGMENT_SIZE, chan.unsentLength - start);
    const int size = SendPacket(chan, {chan.outgoingSequence, true, start, length}, chan.unsentBuffer + start, length);
    if (Net::ShowPackets()) {
        Log::Notice("%s send %4i : s=%i fragment=%i,%i\n", SideName(chan), size, chan.outgoingSequence, start, length);
    }
    chan.unsentFragmentStart += length;

    // Only a short fragment tells the receiver that nothing follows, so the last one may have to be empty.
    if (length != FRAGMENT_SIZE) {
        chan.outgoingSequence++;
        chan.unsentFragments = false;
    }
}

bool Netchan_Process(netchan_t& chan, msg_t& msg)
{
    const std::optional<PacketHeader> header = ReadHeader(chan, msg);
    if (!header) {
        return false;
    }
    if (Net::ShowPackets()) {
        TraceReceived(chan, *header, msg.cursize);
    }

    if (header->sequence <= chan.incomingSequence) {
        ReportLoss(chan, "%s: Out-of-order packet %i at %i\n", header->sequence, chan.incomingSequence);
        return false;
    }
    chan.dropped = header->sequence - (chan.incomingSequence + 1);
    if (chan.dropped > 0) {
        ReportLoss(chan, "%s: Dropped %i packets at %i\n", chan.dropped, header->sequence);
    }

    if (header->isFragment && !(AddFragment(chan, *header, msg) && DeliverReassembled(chan, msg))) {
        return false;
    }
    chan.incomingSequence = header->sequence;
    return true;
}
