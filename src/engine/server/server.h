// The listen server, as the application drives it.
#pragma once

#include "network/address.h"
#include "network/coding/message.h"

#include <string_view>

// Registers the server's cvars and commands, once.
void SV_Prepare();

void SV_Frame(int msec);
void SV_PacketEvent(const netadr_t& from, msg_t& msg);

// Tells the clients why, and stops the server. Does nothing when none runs, also before SV_Prepare.
void SV_Shutdown(std::string_view finalMessage);

// Only the first part of SV_Shutdown: tells the remote clients why, and that they are disconnected. From another
// thread, it does nothing while the main thread changes the map or shuts the server down.
void SV_SayGoodbye(std::string_view finalMessage);
