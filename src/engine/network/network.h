// Start-up, configuration and shutdown of the sockets. No failure stops the engine: it is logged, and
// "net_currentPort" and "net_currentPort6" show what could be opened. Main thread only.

#pragma once

// The bits of "net_enabled".
constexpr int NET_ENABLEV4 = 1;
constexpr int NET_ENABLEV6 = 2;
constexpr int NET_PRIOV6 = 4;
constexpr int NET_DISABLEMCAST = 8;

// The value of "net_enabled".
int NET_EnabledFlags();

// Loads the GeoIP databases, opens the sockets and registers "net_restart".
void NET_Prepare();
void NET_Shutdown();

// Opens, reopens or closes the sockets when a network cvar, "sv_running" or enable has changed. They use the server's
// ports while "sv_running" is set, and free ports otherwise.
void NET_Config(bool enable);
void NET_Restart_f();

// A local server is a member of the multicast group, through which clients on the local network find it.
void NET_JoinMulticast6();
void NET_LeaveMulticastGroup6();
