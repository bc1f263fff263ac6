// Network addresses: text forms and comparison.

#include "network/address.h"

#include "core/log/log.h"
#include "core/text/strings.h"
#include "network/network.h"
#include "network/socket/resolver.h"

#include <optional>
#include <span>

namespace {

using enum netadrtype_t;

// Turns address text into netadr_t values, prints them back as text and compares them. On the way
// in, the text is split into host and port, the host goes to the resolver, and the port is stored
// in network byte order. Printing, comparing and reading a port first go through ChooseFamily, so
// a dual-stack address acts as plain IPv4 or IPv6 according to the enabled network flags.
constexpr size_t MAX_ADDRESS_TEXT = 1023;
constexpr size_t ADDRESS_BUFFER_SIZE = 48;
constexpr size_t ADDRESS_AND_PORT_BUFFER_SIZE = 56;

struct HostAndPort {
    std::string_view host;
    std::optional<std::string_view> port;
};

HostAndPort SplitHostAndPort(std::string_view text)
{
    const size_t colon = text.find(':');
    // Two different colon positions mean IPv6: "host:80" has one colon, while "::1" has its first
    // at 0 and its last at 1.
    const bool isIPv6 = text.starts_with('[') || colon != text.rfind(':');
    if (!isIPv6) {
        return colon == text.npos ? HostAndPort{text, {}} : HostAndPort{text.substr(0, colon), text.substr(colon + 1)};
    }

    const size_t bracket = text.find(']');
    // Without brackets the last group can't be told from a port, so the whole text is the host.
    if (bracket == text.npos) {
        return {text, {}};
    }
    const size_t start = text.starts_with('[') ? 1 : 0;
    // For "[::1]:80" the bracket is at 4, so the host is the 3 characters from 1 and the port
    // starts at 6.
    HostAndPort parts{text.substr(start, bracket - start), {}};
    if (text.substr(bracket).starts_with("]:")) {
        parts.port = text.substr(bracket + 2);
    }
    return parts;
}

const char* CopyInto(std::span<char> buffer, const std::string& text)
{
    // At most size - 1 characters are copied, which leaves room for the terminator; longer text is
    // cut.
    buffer[text.copy(buffer.data(), buffer.size() - 1)] = '\0';
    return buffer.data();
}

} // namespace

int NET_StringToAdr(std::string_view text, netadr_t& address, netadrtype_t family)
{
    if (text == "loopback") {
        address = {.type = NA_LOOPBACK};
        return ADDRESS_WITH_PORT;
    }

    const auto [host, port] = SplitHostAndPort(text.substr(0, MAX_ADDRESS_TEXT));
    const std::optional<netadr_t> resolved = Net::Sys_StringToSockaddr(std::string(host), family);
    if (!resolved) {
        // A failed look-up overwrites the caller's address too.
        address = {.type = NA_BAD};
        return ADDRESS_UNRESOLVED;
    }
    address = *resolved;
    Net::SetPort(address, port ? static_cast<uint16_t>(Str::ToInt(*port)) : PORT_SERVER);
    return port ? ADDRESS_WITH_PORT : ADDRESS_WITHOUT_PORT;
}

const char* NET_AdrToString(const netadr_t& address)
{
    static char buffer[ADDRESS_BUFFER_SIZE];
    return CopyInto(buffer, Net::AddressToString(address, false));
}

const char* NET_AdrToStringwPort(const netadr_t& address)
{
    static char buffer[ADDRESS_AND_PORT_BUFFER_SIZE];
    return CopyInto(buffer, Net::AddressToString(address, true));
}

bool NET_CompareBaseAdrMask(const netadr_t& a, const netadr_t& b)
{
    // A dual-stack address can therefore equal a plain one of the family chosen for it.
    const netadrtype_t type = Net::ChooseFamily(a).type;
    if (type != Net::ChooseFamily(b).type) {
        return false;
    }
    switch (type) {
    case NA_LOOPBACK:
        return true;
    case NA_IP:
        return a.ip == b.ip;
    case NA_IP6:
        return a.ip6 == b.ip6;
    // Two bots end here as well, so they never compare equal.
    default:
        Log::Notice("NET_CompareBaseAdr: bad address type\n");
        return false;
    }
}

bool NET_CompareAdr(const netadr_t& a, const netadr_t& b)
{
    return NET_CompareBaseAdrMask(a, b) && (a.type == NA_LOOPBACK || Net::GetPort(a) == Net::GetPort(b));
}

namespace Net {

std::string AddressToString(const netadr_t& address, bool withPort)
{
    const netadr_t chosen = ChooseFamily(address);
    switch (chosen.type) {
    case NA_BOT:
        return "bot";
    case NA_LOOPBACK:
        return "loopback";
    case NA_IP:
        return withPort ? Str::Format("%s:%hu", NumericHost(chosen), GetPort(chosen)) : NumericHost(chosen);
    case NA_IP6:
        return withPort ? Str::Format("[%s]:%hu", NumericHost(chosen), GetPort(chosen)) : NumericHost(chosen);
    default:
        return {};
    }
}

netadr_t ChooseFamily(const netadr_t& address)
{
    netadr_t chosen = address;
    if (address.type == NA_IP_DUAL) {
        const int enabled = NET_EnabledFlags();
        // IPv6 needs its own flag, and either priority or IPv4 being off. With neither family
        // enabled the result is NA_IP.
        const bool useIPv6 = (enabled & NET_ENABLEV6) && ((enabled & NET_PRIOV6) || !(enabled & NET_ENABLEV4));
        chosen.type = useIPv6 ? NA_IP6 : NA_IP;
        chosen.port = useIPv6 ? address.port6 : address.port4;
    }
    return chosen;
}

uint16_t GetPort(const netadr_t& address)
{
    return ntohs(ChooseFamily(address).port);
}

void SetPort(netadr_t& address, uint16_t port)
{
    address.port = htons(port);
}

} // namespace Net
