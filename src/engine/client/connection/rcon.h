// The commands "rcon" and "rconDiscover", and the replies that they wait for.
#pragma once

#include "network/address.h"
#include "network/coding/message.h"

// Sends the oldest command that waits for a challenge from that address; false when there is none.
bool CL_RconChallengeResponse(const netadr_t& from, std::string_view challenge);

// The reply "rconInfoResponse".
void CL_RconInfoResponse(const netadr_t& from, msg_t& msg);
