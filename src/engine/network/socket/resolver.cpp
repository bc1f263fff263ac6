// The system's name service and socket addresses.

#include "network/socket/resolver.h"

#include "core/log/log.h"
#include "network/network.h"

#include <cstring>
#include <memory>
#include <netdb.h>

namespace Net {
namespace {

using enum netadrtype_t;

// The families to take an address from, best first.
std::vector<netadrtype_t> AcceptedFamilies(netadrtype_t wanted)
{
    // A caller that names a family gets it whatever "net_enabled" says.
    if (wanted == NA_IP || wanted == NA_IP6) {
        return {wanted};
    }
    const int enabled = NET_EnabledFlags();
    std::vector<netadrtype_t> families;
    if (enabled & NET_ENABLEV4) {
        families.push_back(NA_IP);
    }
    if (enabled & NET_ENABLEV6) {
        // With both families enabled this gives {NA_IP6, NA_IP} under NET_PRIOV6 and {NA_IP,
        // NA_IP6} otherwise. With neither enabled the list stays empty and no address is accepted.
        families.insert(enabled & NET_PRIOV6 ? families.begin() : families.end(), NA_IP6);
    }
    return families;
}

} // namespace

SocketAddress ToSocketAddress(const netadr_t& address)
{
    SocketAddress result;
    // The length becomes that of the family's own structure, not of the larger storage, because
    // bind and connect are told the family's size.
    const auto store = [&](const auto& typed) {
        std::memcpy(&result.storage, &typed, sizeof(typed));
        result.length = sizeof(typed);
    };

    if (address.type == NA_IP6) {
        sockaddr_in6 in6{};
        in6.sin6_family = AF_INET6;
        // Ports are copied unchanged in both directions, so netadr_t holds them in network byte
        // order.
        in6.sin6_port = address.port;
        in6.sin6_scope_id = address.scope_id;
        std::memcpy(&in6.sin6_addr, address.ip6.data(), address.ip6.size());
        store(in6);
    } else {
        sockaddr_in in{};
        in.sin_family = AF_INET;
        in.sin_port = address.port;
        std::memcpy(&in.sin_addr, address.ip.data(), address.ip.size());
        store(in);
    }
    return result;
}

netadr_t FromSocketAddress(const sockaddr* address)
{
    // Stays NA_BAD unless one of the two families matches, which includes storage that the system
    // never filled.
    netadr_t result{.type = NA_BAD};
    if (address->sa_family == AF_INET6) {
        sockaddr_in6 in6;
        // Copied rather than read through a cast pointer, which keeps clear of the alignment and
        // aliasing rules.
        std::memcpy(&in6, address, sizeof(in6));
        result.type = NA_IP6;
        result.port = in6.sin6_port;
        result.scope_id = in6.sin6_scope_id;
        std::memcpy(result.ip6.data(), &in6.sin6_addr, result.ip6.size());
    } else if (address->sa_family == AF_INET) {
        sockaddr_in in;
        std::memcpy(&in, address, sizeof(in));
        result.type = NA_IP;
        result.port = in.sin_port;
        std::memcpy(result.ip.data(), &in.sin_addr, result.ip.size());
    }
    return result;
}

std::string NumericHost(const netadr_t& address)
{
    const SocketAddress host = ToSocketAddress(address);
    char text[NI_MAXHOST];
    // NI_NUMERICHOST keeps this from asking a name server. A failure gives an empty string, which
    // the socket openers read as any address.
    return getnameinfo(host.Get(), host.length, text, sizeof(text), nullptr, 0, NI_NUMERICHOST) == 0 ? text : "";
}

HostLookUp LookUpHost(const std::string& host, netadrtype_t family)
{
    addrinfo hints{};
    hints.ai_family = family == NA_IP ? AF_INET : family == NA_IP6 ? AF_INET6 : AF_UNSPEC;
    // Naming one socket type keeps getaddrinfo from listing the same address once for each type.
    hints.ai_socktype = SOCK_DGRAM;

    HostLookUp result;
    addrinfo* first = nullptr;
    if (const int error = getaddrinfo(host.c_str(), nullptr, &hints, &first)) {
        // These codes are not errno values and have their own texts. The texts are static, so the
        // pointer can outlive this call.
        result.error = gai_strerror(error);
        return result;
    }
    // Frees the list on return; the loop below copies what it needs out of it.
    const std::unique_ptr<addrinfo, void (*)(addrinfo*)> owner(first, freeaddrinfo);
    for (const addrinfo* info = first; info; info = info->ai_next) {
        if (const netadr_t address = FromSocketAddress(info->ai_addr); address.type != NA_BAD) {
            result.addresses.push_back(address);
        }
    }
    return result;
}

std::optional<netadr_t> Sys_StringToSockaddr(const std::string& host, netadrtype_t family)
{
    const HostLookUp found = LookUpHost(host, family);
    if (found.error) {
        Log::Notice("Sys_StringToSockaddr: Error resolving %s: %s\n", host, found.error);
        return std::nullopt;
    }
    // The family is the outer loop, so its rank beats the resolver's order. If the resolver lists
    // an IPv4 address before an IPv6 one and NA_IP6 is accepted first, the IPv6 address is
    // returned. Within a family the resolver's first address wins.
    for (const netadrtype_t accepted : AcceptedFamilies(family)) {
        for (const netadr_t& address : found.addresses) {
            if (address.type == accepted) {
                return address;
            }
        }
    }
    Log::Notice("Sys_StringToSockaddr: Error resolving %s: No address of required type found.\n", host);
    return std::nullopt;
}

} // namespace Net
