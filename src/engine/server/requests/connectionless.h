// Requests that anyone can send without a connection: a marker, then one line of text.
#pragma once

#include "network/packet.h"

void SV_ConnectionlessPacket(const netadr_t& from, msg_t& msg);

template <typename... Args>
void SV_Reply(const netadr_t& to, std::string_view format, const Args&... args)
{
    Net::OutOfBandPrint(netsrc_t::NS_SERVER, to, format, args...);
}
