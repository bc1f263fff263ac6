// Relaying IPv4 datagrams through a SOCKS5 server (RFC 1928), with or without a password (RFC 1929).

#pragma once

#include "core/byte_reader.h"
#include "network/socket/socket.h"

#include <optional>

namespace Net {

struct SocksSettings {
    std::string server;
    uint16_t port;
    std::string username;
    std::string password;
};

struct SocksRelay {
    Socket control; // the server relays for as long as this connection is open
    netadr_t address;
};

// Goes in front of each datagram to and from the relay. It names the real peer.
using SocksHeader = std::array<uint8_t, 10>;

SocksHeader MakeSocksHeader(const netadr_t& peer);

// The peer that a relayed datagram comes from; nothing when it does not begin with a header for IPv4.
std::optional<netadr_t> ParseSocksHeader(Util::ByteSpan datagram);

} // namespace Net

// Asks the server to relay for the UDP socket at localPort, blocking meanwhile. A failure is logged.
std::optional<Net::SocksRelay> NET_OpenSocks(const Net::SocksSettings& settings, uint16_t localPort);
