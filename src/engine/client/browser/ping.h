// Asking single servers, and the local network, for their information ("getinfo").
#pragma once

#include "client/browser/server_lists.h"
#include "network/coding/message.h"

#include <optional>

constexpr int MAX_PINGREQUESTS = 16;

struct ping_t {
    netadr_t adr;      // port 0 marks a free slot
    int32_t start = 0; // Sys::Milliseconds of the request
    int32_t time = 0;  // the round trip; 0 while waiting
    std::string info;
};

extern std::array<ping_t, MAX_PINGREQUESTS> cl_pinglist;

// Gives the slot to the address and sends the request.
void CL_SendPing(ping_t& slot, const netadr_t& address);

// Without an info string only the ping is set. The second does it for that address in all three lists.
void CL_SetServerInfo(serverInfo_t& server, std::optional<std::string_view> info, int ping);
void CL_SetServerInfoByAddress(const netadr_t& address, std::optional<std::string_view> info, int ping);

// Makes the entry that of a server of which only the address is known. It stays visible or hidden.
void CL_InitServerInfo(serverInfo_t& server, const netadr_t& address);

// The reply "infoResponse".
void CL_ServerInfoPacket(const netadr_t& from, msg_t& msg);

void CL_LocalServers_f();
void CL_Ping_f();
void CL_ShowIP_f();
