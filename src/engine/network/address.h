// Network addresses, their text forms and their comparison. Main thread only.

#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The port of an address whose text names none.
constexpr uint16_t PORT_SERVER = 27960;

enum class netadrtype_t : int32_t {
    NA_BOT,
    NA_BAD,      // the result of a failed look-up
    NA_LOOPBACK, // between the client and the server of this process
    NA_BROADCAST,
    NA_IP,
    NA_IP6,
    NA_IP_DUAL, // one server known by both ip:port4 and ip6:port6
    NA_MULTICAST6,
    NA_UNSPEC, // asks a look-up for either family
};

// Addresses and ports are in network byte order.
struct netadr_t {
    netadrtype_t type = netadrtype_t::NA_BOT;
    std::array<uint8_t, 4> ip{};
    std::array<uint8_t, 16> ip6{};
    uint16_t port = 0;
    uint16_t port4 = 0;
    uint16_t port6 = 0;
    uint32_t scope_id = 0;
};

// The results of NET_StringToAdr.
constexpr int ADDRESS_UNRESOLVED = 0;
constexpr int ADDRESS_WITH_PORT = 1;
constexpr int ADDRESS_WITHOUT_PORT = 2;

// Resolves "loopback", "host", "host:port", an IPv6 address or "[IPv6 address]:port"; it may block on the name
// service. A family other than NA_IP and NA_IP6 leaves the choice to "net_enabled".
int NET_StringToAdr(std::string_view text, netadr_t& address, netadrtype_t family);

// Each returns its own static buffer, which its next call overwrites.
const char* NET_AdrToString(const netadr_t& address);
const char* NET_AdrToStringwPort(const netadr_t& address);

// The first ignores ports.
bool NET_CompareBaseAdrMask(const netadr_t& a, const netadr_t& b);
bool NET_CompareAdr(const netadr_t& a, const netadr_t& b);

// Loopback, private and link-local addresses, and the host's own.
bool Sys_IsLANAddress(const netadr_t& address);

// Logs the host's own addresses.
void Sys_ShowIP();

namespace Net {

// Empty for the kinds that have no text form.
std::string AddressToString(const netadr_t& address, bool withPort = false);

// A dual-stack address as the NA_IP or NA_IP6 address that "net_enabled" prefers; any other address unchanged.
netadr_t ChooseFamily(const netadr_t& address);

// Looks up the host's own addresses in the enabled families, and logs them.
void FindLocalAddresses();

// The port in host byte order.
uint16_t GetPort(const netadr_t& address);
void SetPort(netadr_t& address, uint16_t port);

} // namespace Net
