// An owned socket, and the opening of the engine's UDP sockets.

#pragma once

#include "network/address.h"

#include <sys/socket.h>
#include <utility>

namespace Net {

class Socket {
public:
    Socket() = default;
    // Child processes do not inherit it. On failure the socket is closed and errno tells why.
    Socket(int domain, int type);
    Socket(Socket&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
    Socket& operator=(Socket other) noexcept
    {
        std::swap(fd, other.fd);
        return *this;
    }
    ~Socket();

    explicit operator bool() const { return fd != -1; }
    int Descriptor() const { return fd; }

    // Sets errno on failure.
    template <typename T>
    bool SetOption(int level, int option, const T& value) const
    {
        return setsockopt(fd, level, option, &value, sizeof(value)) == 0;
    }

    // NA_BAD when the socket is closed.
    netadr_t BoundAddress() const;

private:
    int fd = -1;
};

// The system's text for errno.
const char* ErrorText();

} // namespace Net

// Both open a non-blocking UDP socket. An empty host is any address and port 0 any free port. A failure is logged and
// gives a closed socket, with the system's code, if there is one, in error.
Net::Socket NET_IPSocket(const std::string& host, uint16_t port, int& error);
Net::Socket NET_IP6Socket(const std::string& host, uint16_t port, int& error);
