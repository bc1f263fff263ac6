// Membership of the IPv6 multicast group.

#include "core/log/log.h"
#include "network/network.h"
#include "network/socket/open_sockets.h"
#include "network/socket/resolver.h"

namespace {

using Net::sockets;

// Joins and leaves the group in sockets.group, with either the ordinary IPv6 socket or a second
// socket as its member. Joining records which one it was, in ip6InGroup or groupSocket, and
// leaving acts on that record. Both build their request from the shared group and groupInterface,
// so these must stay the same in between.
constexpr uint8_t MULTICAST_PREFIX = 0xFF;

ipv6_mreq GroupRequest()
{
    ipv6_mreq curgroup{};
    std::memcpy(&curgroup.ipv6mr_multiaddr, sockets.group.ip6.data(), sockets.group.ip6.size());
    curgroup.ipv6mr_interface = sockets.groupInterface;
    return curgroup;
}

// Closed when the IPv6 socket has to do.
Net::Socket OpenSecondSocket()
{
    const netadr_t bound = sockets.ip6.BoundAddress();
    const bool anyAddress = bound.ip6 == netadr_t().ip6;
    if (anyAddress || bound.ip6[0] == MULTICAST_PREFIX) {
        return {};
    }
    int error;
    // The port is the one the system reports, so it is right even when the first socket was opened
    // with port 0.
    return NET_IP6Socket(Net::NumericHost(sockets.group), Net::GetPort(bound), error);
}

} // namespace

void NET_JoinMulticast6()
{
    if (!sockets.ip6 || sockets.ip6InGroup || sockets.groupSocket || (NET_EnabledFlags() & NET_DISABLEMCAST)) {
        return;
    }
    Net::Socket second = OpenSecondSocket();
    // A second socket that failed to open is treated like one that was not needed: the ordinary
    // socket joins.
    const Net::Socket& member = second ? second : sockets.ip6;

    if (sockets.groupInterface != 0 && !member.SetOption(IPPROTO_IPV6, IPV6_MULTICAST_IF, sockets.groupInterface)) {
        Log::Notice("NET_JoinMulticast6: Couldn't set scope on multicast socket: %s\n", Net::ErrorText());
        if (second) {
            return;
        }
    }
    if (!member.SetOption(IPPROTO_IPV6, IPV6_JOIN_GROUP, GroupRequest())) {
        Log::Notice("NET_JoinMulticast6: Couldn't join multicast group: %s\n", Net::ErrorText());
        return;
    }
    // Must come before the move, which leaves `second` closed and would make this true.
    sockets.ip6InGroup = !second;
    sockets.groupSocket = std::move(second);
}

void NET_LeaveMulticastGroup6()
{
    if (sockets.ip6InGroup) {
        // Only the ordinary socket has to leave by request, since it stays open; closing the
        // second one ends its membership.
        sockets.ip6.SetOption(IPPROTO_IPV6, IPV6_LEAVE_GROUP, GroupRequest());
    }
    sockets.ip6InGroup = false;
    sockets.groupSocket = {};
}
