// The sockets that NET_Config has opened. Each may be closed; resetting the record closes them all.

#pragma once

#include "network/socket/socks.h"

#include <netinet/in.h>

namespace Net {

struct OpenSockets {
    Socket ip;
    Socket ip6;
    std::optional<SocksRelay> relay; // carries all IPv4 traffic when present

    netadr_t group;              // the multicast group
    unsigned groupInterface = 0; // 0 is the system's choice
    // A socket that is bound to one address hears no multicast, so the group may need a second one.
    Socket groupSocket;
    bool ip6InGroup = false;
};

extern OpenSockets sockets;

} // namespace Net
