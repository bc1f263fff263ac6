// An owned socket, and the opening of the engine's UDP sockets.

#include "network/socket/socket.h"

#include "core/log/log.h"
#include "network/socket/resolver.h"
#include "platform/platform.h"

#include <cerrno>
#include <cstring>
#include <sys/ioctl.h>
#include <unistd.h>

namespace Net {

// Holds a descriptor for as long as its owner lives, and opens UDP sockets for both families
// through one routine that takes their differences from a table. That routine creates the socket,
// makes it non-blocking, sets the family's option, finds the local address and binds. An early
// return closes the socket through its destructor. The reason for a failed system call travels in
// errno, so it has to be read before another call can replace it.
Socket::Socket(int domain, int type) : fd(Platform::OpenSocket(domain, type, 0)) {}

Socket::~Socket()
{
    if (fd != -1) {
        close(fd);
    }
}

netadr_t Socket::BoundAddress() const
{
    SocketAddress address;
    // The result needs no check: on failure the storage keeps its zeroed family, which
    // FromSocketAddress turns into NA_BAD.
    getsockname(fd, address.Get(), &address.length);
    return FromSocketAddress(address.Get());
}

const char* ErrorText()
{
    return std::strerror(errno);
}

} // namespace Net

namespace {

// What differs between opening an IPv4 and an IPv6 socket.
struct UdpFamily {
    netadrtype_t type;
    int domain;
    int optionLevel;
    int option; // switched on; the socket is usable without it
    // Each warning is a format whose one %s receives the text for errno.
    std::string_view socketWarning;
    std::string_view ioctlWarning;
    std::string_view optionWarning;
    std::string_view bindWarning;
};

constexpr UdpFamily IPV4 = {
    .type = netadrtype_t::NA_IP,
    .domain = AF_INET,
    .optionLevel = SOL_SOCKET,
    .option = SO_BROADCAST,
    .socketWarning = "NET_IPSocket: socket: %s",
    .ioctlWarning = "NET_IPSocket: ioctl FIONBIO: %s",
    .optionWarning = "NET_IPSocket: setsockopt SO_BROADCAST: %s",
    .bindWarning = "NET_IPSocket: bind: %s",
};

// IPV6_V6ONLY keeps this socket off IPv4 traffic, so that an IPv4 socket can be bound to the same
// port beside it.
constexpr UdpFamily IPV6 = {
    .type = netadrtype_t::NA_IP6,
    .domain = AF_INET6,
    .optionLevel = IPPROTO_IPV6,
    .option = IPV6_V6ONLY,
    .socketWarning = "NET_IP6Socket: socket: %s",
    .ioctlWarning = "NET_IP6Socket: ioctl FIONBIO: %s",
    .optionWarning = "NET_IP6Socket: setsockopt IPV6_V6ONLY: %s",
    .bindWarning = "NET_IP6Socket: bind: %s\n",
};

Net::Socket OpenUdpSocket(const UdpFamily& family, const std::string& host, uint16_t port, int& error)
{
    error = 0;
    const auto fail = [&error](std::string_view warning) {
        // Saved first, because logging, and closing the socket on return, may change errno.
        error = errno;
        Log::Warn(warning, Net::ErrorText());
        return Net::Socket();
    };

    Net::Socket socket(family.domain, SOCK_DGRAM);
    if (!socket) {
        return fail(family.socketWarning);
    }
    // Serves twice: as the argument that turns on non-blocking mode and as the value of the
    // family's option.
    int on = 1;
    if (ioctl(socket.Descriptor(), FIONBIO, &on) == -1) {
        return fail(family.ioctlWarning);
    }
    if (!socket.SetOption(family.optionLevel, family.option, on)) {
        Log::Warn(family.optionWarning, Net::ErrorText());
    }

    std::optional<netadr_t> address =
        host.empty() ? netadr_t{.type = family.type} : Net::Sys_StringToSockaddr(host, family.type);
    if (!address) {
        // The resolver has already logged this and has no errno to offer, so error stays 0.
        return {};
    }
    // Has to follow the lookup, whose addresses carry port 0.
    Net::SetPort(*address, port);
    const Net::SocketAddress local = Net::ToSocketAddress(*address);
    if (bind(socket.Descriptor(), local.Get(), local.length) == -1) {
        return fail(family.bindWarning);
    }
    return socket;
}

std::string PortText(uint16_t port)
{
    return port == 0 ? "*" : std::to_string(port);
}

} // namespace

Net::Socket NET_IPSocket(const std::string& host, uint16_t port, int& error)
{
    Log::Notice("Opening IP socket: %s:%s", host.empty() ? "0.0.0.0" : host, PortText(port));
    return OpenUdpSocket(IPV4, host, port, error);
}

Net::Socket NET_IP6Socket(const std::string& host, uint16_t port, int& error)
{
    // A numeric host such as ::1 with port 27960 is logged as [::1]:27960. An empty host has no
    // colon, so its placeholder brings its own brackets.
    const bool brackets = host.find(':') != host.npos;
    Log::Notice("Opening IP6 socket: %s%s%s:%s", brackets ? "[" : "", host.empty() ? "[::]" : host, brackets ? "]" : "",
                PortText(port));
    return OpenUdpSocket(IPV6, host, port, error);
}
