// Reading the messages of a server or a demo into `cl` and `clc`. Whatever is malformed drops.
#pragma once

#include "network/coding/message.h"

// From the message's current position. clc.serverMessageSequence must hold its sequence number.
void CL_ParseServerMessage(msg_t& msg);

// Applies the system info, config string 1: the server id, the packages to load, and cvars.
void CL_SystemInfoChanged();
