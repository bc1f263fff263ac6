// Sending and receiving datagrams, over UDP or the loopback inside the process. Main thread only.

#pragma once

#include "core/text/format.h"
#include "network/address.h"
#include "network/coding/message.h"

// The side that a channel or a packet belongs to.
enum class netsrc_t : int32_t { NS_CLIENT, NS_SERVER };

// The largest channel packet, and the largest datagram that the loopback carries.
constexpr int MAX_PACKETLEN = 1400;

// Failures are logged at most; the packet is then lost.
void NET_SendPacket(netsrc_t sock, int length, const void* data, const netadr_t& to);

// Sends the packets held back by "cl_packetdelay" and "sv_packetdelay" whose time has come. Call it every frame.
void NET_FlushPacketQueue();

// Both take one waiting datagram into msg, ready to be read from its start, and never wait.
bool NET_GetPacket(netadr_t& from, msg_t& msg);
bool NET_GetLoopPacket(netsrc_t sock, netadr_t& from, msg_t& msg);

namespace Net {

// What a connectionless packet has in place of a sequence number.
constexpr std::string_view OOBHeader()
{
    return "\xff\xff\xff\xff";
}

bool IsConnectionless(const msg_t& msg);

// Whether "showpackets" asks for a line about every packet.
bool ShowPackets();

// Sends the header and the text, without a terminating 0 byte.
void OutOfBandText(netsrc_t sock, const netadr_t& to, std::string_view text);

template <typename... Args>
void OutOfBandPrint(netsrc_t sock, const netadr_t& to, std::string_view format, const Args&... args)
{
    OutOfBandText(sock, to, Str::Format(format, args...));
}

} // namespace Net
