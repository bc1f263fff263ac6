// The host's own addresses, and the test for addresses on the local network.

#include "core/log/log.h"
#include "network/network.h"
#include "network/socket/resolver.h"

#include <algorithm>
#include <unistd.h>

namespace {

using enum netadrtype_t;

// Collects the addresses that the host's own name resolves to, then counts an address as local if
// it is loopback, in a private range or among those collected. The list is rebuilt by each search,
// so the answers for public addresses depend on the last one.
constexpr size_t MAX_LOCAL_ADDRESSES = 32;
constexpr size_t MAX_HOST_NAME = 255;

std::vector<netadr_t> localIP;

// 10/8, 127/8, 172.16/12 and 192.168/16.
bool IsPrivateIPv4(const std::array<uint8_t, 4>& ip)
{
    // The mask keeps the upper four bits of the second byte: 172.31 gives 16 and matches, 172.32
    // gives 32 and does not.
    return ip[0] == 10 || ip[0] == 127 || (ip[0] == 172 && (ip[1] & 0xF0) == 16) || (ip[0] == 192 && ip[1] == 168);
}

// fe80::/10 and fc00::/7.
bool IsPrivateIPv6(const std::array<uint8_t, 16>& ip)
{
    return (ip[0] == 0xFE && (ip[1] & 0xC0) == 0x80) || (ip[0] & 0xFE) == 0xFC;
}

bool IsOwnAddress(const netadr_t& address)
{
    return std::any_of(localIP.begin(), localIP.end(),
                       [&](const netadr_t& own) { return NET_CompareBaseAdrMask(own, address); });
}

} // namespace

bool Sys_IsLANAddress(const netadr_t& address)
{
    switch (address.type) {
    case NA_LOOPBACK:
        return true;
    case NA_IP:
        return IsPrivateIPv4(address.ip) || IsOwnAddress(address);
    case NA_IP6:
        return IsPrivateIPv6(address.ip6) || IsOwnAddress(address);
    default:
        return false;
    }
}

void Sys_ShowIP()
{
    for (const netadr_t& address : localIP) {
        Log::Notice(address.type == NA_IP ? "IP: %s" : "IP6: %s", Net::NumericHost(address));
    }
}

void Net::FindLocalAddresses()
{
    // Cleared before anything can fail, so that a failed search leaves no addresses of an earlier
    // configuration.
    localIP.clear();
    char hostName[MAX_HOST_NAME + 1] = {};
    // The array is zeroed and one byte longer than the length passed, so even a truncated name
    // stays terminated.
    if (gethostname(hostName, MAX_HOST_NAME) == -1) {
        return;
    }
    Log::Notice("Hostname: %s\n", hostName);

    for (const netadr_t& address : LookUpHost(hostName, NA_UNSPEC).addresses) {
        const int familyFlag = address.type == NA_IP ? NET_ENABLEV4 : NET_ENABLEV6;
        if ((NET_EnabledFlags() & familyFlag) && localIP.size() < MAX_LOCAL_ADDRESSES) {
            localIP.push_back(address);
        }
    }
    Sys_ShowIP();
}
