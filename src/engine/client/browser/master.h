// Asking master servers for their lists of game servers.
#pragma once

#include "network/address.h"
#include "network/coding/message.h"

void CL_GlobalServers_f();

// The replies "getserversResponse" and, extended, "getserversExtResponse"; and "getserversExtResponseLinks". They
// count only from a master that has been asked.
void CL_ServersResponsePacket(const netadr_t& from, const msg_t& msg, bool extended);
void CL_ServerLinksResponsePacket(const netadr_t& from, const msg_t& msg);
