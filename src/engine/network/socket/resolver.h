// The system's name service and socket addresses, in terms of netadr_t.

#pragma once

#include "network/address.h"

#include <netinet/in.h>
#include <optional>
#include <sys/socket.h>
#include <vector>

namespace Net {

// Empty and as large as possible until the system has filled it.
struct SocketAddress {
    sockaddr_storage storage{};
    socklen_t length = sizeof(storage);

    sockaddr* Get() { return reinterpret_cast<sockaddr*>(&storage); }
    const sockaddr* Get() const { return reinterpret_cast<const sockaddr*>(&storage); }
};

// For NA_IP and NA_IP6 addresses.
SocketAddress ToSocketAddress(const netadr_t& address);
std::string NumericHost(const netadr_t& address);

// NA_BAD for other families.
netadr_t FromSocketAddress(const sockaddr* address);

struct HostLookUp {
    std::vector<netadr_t> addresses; // with port 0
    const char* error = nullptr;     // the resolver's text when it failed
};

// Both may block. A family other than NA_IP and NA_IP6 stands for either.
HostLookUp LookUpHost(const std::string& host, netadrtype_t family);
// Picks one address, by "net_enabled" when the family is open, and logs a failure.
std::optional<netadr_t> Sys_StringToSockaddr(const std::string& host, netadrtype_t family);

} // namespace Net
