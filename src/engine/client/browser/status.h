// Asking servers for their settings and players ("getstatus").
#pragma once

#include "network/address.h"
#include "network/coding/message.h"

constexpr int MAX_SERVERSTATUSREQUESTS = 16;

struct serverStatus_t {
    std::string string; // the settings, then the players, separated by backslashes
    netadr_t address;
    int32_t time = 0;
    int32_t startTime = 0;
    bool pending = false;   // a reply is awaited
    bool print = false;     // on the console, when it arrives
    bool retrieved = false; // the slot may be used again
};

extern std::array<serverStatus_t, MAX_SERVERSTATUSREQUESTS> cl_serverStatusList;

// The slot that holds the address, else the first retrieved one, else the oldest.
serverStatus_t& CL_GetServerStatus(const netadr_t& address);

// The reply "statusResponse".
void CL_ServerStatusResponse(const netadr_t& from, msg_t& msg);

void CL_ServerStatus_f();
