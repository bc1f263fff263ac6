// Datagrams to and from the open sockets, directly or through the SOCKS relay.

#include "network/socket/transfer.h"

#include "core/error.h"
#include "core/log/log.h"
#include "network/coding/message.h"
#include "network/network.h"
#include "network/socket/open_sockets.h"
#include "network/socket/resolver.h"

#include <cerrno>
#include <sys/uio.h>

namespace {

using enum netadrtype_t;
using Net::sockets;
using Util::ByteSpan;

// The NA_IP or NA_IP6 address that the system is given.
netadr_t Destination(const netadr_t& to)
{
    switch (to.type) {
    case NA_IP:
    case NA_IP6:
    case NA_IP_DUAL:
        return Net::ChooseFamily(to);
    case NA_BROADCAST:
        return {.type = NA_IP, .ip = {255, 255, 255, 255}, .port = to.port};
    case NA_MULTICAST6:
        return {.type = NA_IP6, .ip6 = sockets.group.ip6, .port = to.port};
    default:
        Sys::Error("Sys_SendPacket: bad address type");
    }
}

// Sends the two parts as one datagram; sets errno on failure.
bool Send(const Net::Socket& socket, ByteSpan header, ByteSpan packet, const netadr_t& to)
{
    Net::SocketAddress address = Net::ToSocketAddress(to);
    iovec parts[] = {{const_cast<uint8_t*>(header.data()), header.size()},
                     {const_cast<uint8_t*>(packet.data()), packet.size()}};
    msghdr message{};
    message.msg_name = address.Get();
    message.msg_namelen = address.length;
    message.msg_iov = parts;
    message.msg_iovlen = std::size(parts);
    return sendmsg(socket.Descriptor(), &message, 0) != -1;
}

std::optional<ByteSpan> Receive(const Net::Socket& socket, std::span<uint8_t> buffer, netadr_t& from)
{
    if (!socket) {
        return std::nullopt;
    }
    Net::SocketAddress sender;
    const ssize_t size = recvfrom(socket.Descriptor(), buffer.data(), buffer.size(), 0, sender.Get(), &sender.length);
    if (size == -1) {
        if (errno != EAGAIN && errno != ECONNRESET) {
            Log::Notice("NET_GetPacket: %s\n", Net::ErrorText());
        }
        return std::nullopt;
    }
    from = Net::FromSocketAddress(sender.Get());
    return buffer.first(size);
}

// Replaces a datagram of the relay, and its sender, by what it carries.
std::optional<ByteSpan> Unwrap(ByteSpan datagram, netadr_t& from)
{
    if (!sockets.relay || !NET_CompareAdr(from, sockets.relay->address)) {
        return datagram;
    }
    const std::optional<netadr_t> peer = Net::ParseSocksHeader(datagram);
    if (!peer) {
        return std::nullopt;
    }
    from = *peer;
    return datagram.subspan(sizeof(Net::SocksHeader));
}

} // namespace

void Sys_SendPacket(ByteSpan packet, const netadr_t& to)
{
    const netadr_t destination = Destination(to);
    const bool isIPv4 = destination.type == NA_IP;
    const Net::Socket& socket = isIPv4 ? sockets.ip : sockets.ip6;
    if (!socket || (to.type == NA_MULTICAST6 && (NET_EnabledFlags() & NET_DISABLEMCAST))) {
        return;
    }

    const bool sent = isIPv4 && sockets.relay
                          ? Send(socket, Net::MakeSocksHeader(destination), packet, sockets.relay->address)
                          : Send(socket, {}, packet, destination);
    // A full buffer loses the packet as the network might, and some links cannot broadcast at all.
    if (!sent && errno != EAGAIN && !(errno == EADDRNOTAVAIL && to.type == NA_BROADCAST)) {
        Log::Notice(isIPv4 ? "Sys_SendPacket (ipv4): %s\n" : "Sys_SendPacket (ipv6): %s\n", Net::ErrorText());
    }
}

std::optional<ByteSpan> Sys_GetPacket(netadr_t& from)
{
    static std::array<uint8_t, MAX_MSGLEN> buffer;
    for (const Net::Socket* socket : {&sockets.ip, &sockets.ip6, &sockets.groupSocket}) {
        const std::optional<ByteSpan> datagram = Receive(*socket, buffer, from);
        if (!datagram) {
            continue;
        }
        const std::optional<ByteSpan> packet = Unwrap(*datagram, from);
        // The system cuts a datagram that does not fit, so a full buffer may not hold all of it.
        if (packet && datagram->size() == buffer.size()) {
            Log::Notice("Oversize packet from %s\n", NET_AdrToString(from));
            return std::nullopt;
        }
        return packet;
    }
    return std::nullopt;
}
