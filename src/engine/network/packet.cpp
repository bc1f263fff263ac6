// Routes a datagram to the loopback, the delay queue or the sockets, and takes datagrams from them.

#include "network/packet.h"

#include "core/clock.h"
#include "core/cvar/legacy_cvar.h"
#include "core/log/log.h"
#include "network/socket/transfer.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

namespace {

using Util::ByteSpan;

// Holds the packets on their way to one side. When it is full, the oldest is lost.
class LoopbackRing {
public:
    // Packets to the loopback go into a ring for the opposite side; others go to the sockets, at
    // once or after a wait in the delay queue. Received packets from either source are copied into
    // the caller's message, whose read position is reset. The rings and the queue are shared state
    // without locks, and delayed packets leave only when the queue is flushed.
    void Push(ByteSpan packet)
    {
        if (packet.size() > MAX_PACKETLEN) {
            return;
        }
        Slot& slot = slots[written++ % slots.size()];
        std::copy(packet.begin(), packet.end(), slot.bytes.begin());
        slot.length = packet.size();
        // One push adds one packet, so one step is enough: the 17th unread packet overwrites slot
        // 0, and reading goes on at slot 1.
        if (written - read > slots.size()) {
            read++;
        }
    }

    // The bytes last until the next Push.
    std::optional<ByteSpan> Pop()
    {
        if (read == written) {
            return std::nullopt;
        }
        const Slot& slot = slots[read++ % slots.size()];
        return ByteSpan(slot.bytes.data(), slot.length);
    }

private:
    struct Slot {
        std::array<uint8_t, MAX_PACKETLEN> bytes;
        size_t length;
    };

    std::array<Slot, 16> slots{};
    // Both counters only grow and are reduced to a slot index on use. Equal counters mean an empty
    // ring, and a difference of 16 a full one.
    uint64_t read = 0;
    uint64_t written = 0;
};

struct DelayedPacket {
    std::vector<uint8_t> bytes;
    netadr_t to;
    uint32_t sentTime;
    float delay; // milliseconds
};

constexpr int MAX_PACKET_DELAY = 999;

LoopbackRing toClient;
LoopbackRing toServer;
std::deque<DelayedPacket> delayQueue;

bool HasOOBHeader(ByteSpan packet)
{
    return Util::AsText(packet).starts_with(Net::OOBHeader());
}

// True when the packet has been queued.
bool Delay(netsrc_t sock, ByteSpan packet, const netadr_t& to)
{
    const int delay = Cvar_VariableIntegerValue(sock == netsrc_t::NS_SERVER ? "sv_packetdelay" : "cl_packetdelay");
    if (delay <= 0) {
        return false;
    }
    const float timescale = Cvar_VariableValue("timescale");
    // The limit applies before scaling: 5000 becomes 999, and at timescale 2 a wait of 499 ms. A
    // timescale of zero or less counts as 1.
    const float scaled = static_cast<float>(std::min(delay, MAX_PACKET_DELAY)) / (timescale > 0 ? timescale : 1);
    delayQueue.push_back(
        {{packet.begin(), packet.end()}, to, static_cast<uint32_t>(Sys::Milliseconds()), std::trunc(scaled)});
    return true;
}

bool Deliver(ByteSpan packet, const netadr_t& from, msg_t& msg)
{
    // An oversize packet is dropped whole and msg is left as it was, since a truncated one could
    // not be parsed.
    if (packet.size() > static_cast<size_t>(msg.maxsize)) {
        Log::Notice("Oversize packet from %s\n", NET_AdrToString(from));
        return false;
    }
    std::copy(packet.begin(), packet.end(), msg.data);
    msg.cursize = static_cast<int>(packet.size());
    msg.readcount = 0;
    msg.bit = 0;
    return true;
}

} // namespace

void NET_SendPacket(netsrc_t sock, int length, const void* data, const netadr_t& to)
{
    const ByteSpan packet(static_cast<const uint8_t*>(data), length);
    if (HasOOBHeader(packet) && Net::ShowPackets()) {
        Log::Notice("send packet %4i\n", length);
    }

    // These types have no destination to send to. The packet has been logged by now if
    // "showpackets" is set.
    if (to.type == netadrtype_t::NA_BOT || to.type == netadrtype_t::NA_BAD) {
        return;
    }
    if (to.type == netadrtype_t::NA_LOOPBACK) {
        (sock == netsrc_t::NS_CLIENT ? toServer : toClient).Push(packet);
    } else if (!Delay(sock, packet, to)) {
        Sys_SendPacket(packet, to);
    }
}

// Stops at the first packet that is not due, which keeps the sending order. A packet with a short
// delay therefore waits behind an earlier one with a longer delay.
void NET_FlushPacketQueue()
{
    const auto now = static_cast<uint32_t>(Sys::Milliseconds());
    for (; !delayQueue.empty(); delayQueue.pop_front()) {
        const DelayedPacket& packet = delayQueue.front();
        // The unsigned difference stays right when the 32-bit clock wraps: sent at 0xFFFFFFF0 and
        // checked at 0x10, a packet is 32 ms old.
        if (static_cast<float>(now - packet.sentTime) < packet.delay) {
            break;
        }
        Sys_SendPacket(packet.bytes, packet.to);
    }
}

// False means either that nothing was waiting or that the packet did not fit into msg.
bool NET_GetPacket(netadr_t& from, msg_t& msg)
{
    const std::optional<ByteSpan> packet = Sys_GetPacket(from);
    return packet && Deliver(*packet, from, msg);
}

bool NET_GetLoopPacket(netsrc_t sock, netadr_t& from, msg_t& msg)
{
    // Each side reads the ring that the other side's sends fill.
    const std::optional<ByteSpan> packet = (sock == netsrc_t::NS_CLIENT ? toClient : toServer).Pop();
    if (!packet) {
        return false;
    }
    from = {.type = netadrtype_t::NA_LOOPBACK};
    return Deliver(*packet, from, msg);
}

namespace Net {

bool IsConnectionless(const msg_t& msg)
{
    return HasOOBHeader(ByteSpan(msg.data, msg.cursize));
}

bool ShowPackets()
{
    return Cvar_VariableIntegerValue("showpackets") != 0;
}

void OutOfBandText(netsrc_t sock, const netadr_t& to, std::string_view text)
{
    std::string packet(OOBHeader());
    packet += text;
    NET_SendPacket(sock, static_cast<int>(packet.size()), packet.data(), to);
}

} // namespace Net
