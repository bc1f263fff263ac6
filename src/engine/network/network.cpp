// Opens and closes the sockets as the network cvars say.

#include "network/network.h"

#include "core/command/command.h"
#include "core/command/legacy_command.h"
#include "core/cvar/legacy_cvar.h"
#include "core/log/log.h"
#include "network/geoip.h"
#include "network/socket/open_sockets.h"
#include "network/socket/resolver.h"

#include <cerrno>
#include <net/if.h>

Net::OpenSockets Net::sockets;

namespace {

using Net::sockets;

constexpr int LOWEST_PORT = 1024;
constexpr int BIND_ATTEMPTS = 10;

cvar_t* net_enabled;
cvar_t* net_ip;
cvar_t* net_ip6;
cvar_t* net_port;
cvar_t* net_port6;
cvar_t* net_mcast6addr;
cvar_t* net_mcast6iface;
cvar_t* net_socksEnabled;
cvar_t* net_socksServer;
cvar_t* net_socksPort;
cvar_t* net_socksUsername;
cvar_t* net_socksPassword;

const struct {
    cvar_t*& cvar;
    const char* name;
    const char* defaultValue;
    int secret = Cvar::NONE;
} NETWORK_CVARS[] = {
    {net_enabled, "net_enabled", "3"},
    {net_ip, "net_ip", "0.0.0.0"},
    {net_ip6, "net_ip6", "::"},
    {net_port, "net_port", "27960"},
    {net_port6, "net_port6", "27960"},
    {net_mcast6addr, "net_mcast6addr", "ff04::6c61:6e70:6565:7237"},
    {net_mcast6iface, "net_mcast6iface", ""},
    {net_socksEnabled, "net_socksEnabled", "0"},
    {net_socksServer, "net_socksServer", ""},
    {net_socksPort, "net_socksPort", "1080"},
    {net_socksUsername, "net_socksUsername", ""},
    // Unlike the relay's other settings, its password is a secret too, which no foreign text reads: a package's script
    // that expanded it into a chat line or a setting that goes to the server would hand it to anyone there.
    {net_socksPassword, "net_socksPassword", "", Cvar::SECRET},
};

// Unlike settings that a package's script or a module may change, these are the player's alone: a package that turned
// the network off, or bound it to an address or a port that cannot be had, kept the player off every server at every
// later start, also once the package was deleted, and one that chose the relay would send the player's traffic
// through a host of its choosing.
constexpr int NETWORK_CVAR_FLAGS = Cvar::LEGACY_LATCH | Cvar::PLAYER_ONLY;

// What the sockets were last configured for.
bool networkingEnabled = false;
bool serverMode = false;

// Brings latched values into force. True when any cvar has changed since the last call.
bool RefreshCvars()
{
    bool modified = false;
    for (const auto& [cvar, name, defaultValue, secret] : NETWORK_CVARS) {
        cvar = Cvar_Get(name, defaultValue, NETWORK_CVAR_FLAGS | secret);
        modified |= std::exchange(cvar->modified, false);
    }
    return modified;
}

uint16_t Unprivileged(int port)
{
    return std::max<uint16_t>(static_cast<uint16_t>(std::max(port, 0)), LOWEST_PORT);
}

// A server whose port is taken, perhaps by another server, moves on to the next ones.
Net::Socket OpenOnFreePort(decltype(NET_IPSocket) open, const cvar_t& host, const cvar_t& serverPort)
{
    int error = 0;
    if (!serverMode || serverPort.integer == 0) {
        return open(host.string, 0, error);
    }
    uint16_t port = Unprivileged(serverPort.integer);
    for (int attempt = 0; attempt < BIND_ATTEMPTS && error != EAFNOSUPPORT; attempt++) {
        if (Net::Socket socket = open(host.string, port, error)) {
            return socket;
        }
        port = Unprivileged(port + 1);
    }
    return {};
}

// 0 for a closed socket.
uint16_t BoundPort(const Net::Socket& socket)
{
    return Net::GetPort(socket.BoundAddress());
}

void OpenSockets()
{
    if (net_enabled->integer & NET_ENABLEV6) {
        sockets.ip6 = OpenOnFreePort(NET_IP6Socket, *net_ip6, *net_port6);
        if (!sockets.ip6) {
            Log::Warn("Couldn't bind to an IPv6 address.");
        }
    }
    if (net_enabled->integer & NET_ENABLEV4) {
        sockets.ip = OpenOnFreePort(NET_IPSocket, *net_ip, *net_port);
        if (!sockets.ip) {
            Log::Warn("Couldn't bind to an IPv4 address.");
        }
    }
    if (sockets.ip && net_socksEnabled->integer) {
        const Net::SocksSettings settings{net_socksServer->string, static_cast<uint16_t>(net_socksPort->integer),
                                          net_socksUsername->string, net_socksPassword->string};
        sockets.relay = NET_OpenSocks(settings, BoundPort(sockets.ip));
    }
}

void ChooseMulticastGroup()
{
    const std::string& text = net_mcast6addr->string;
    const std::optional<netadr_t> group =
        text.empty() ? std::nullopt : Net::Sys_StringToSockaddr(text, netadrtype_t::NA_IP6);
    if (!group) {
        Log::Warn("NET_JoinMulticast6: Incorrect multicast address given, please set cvar %s to a sane value.\n",
                  net_mcast6addr->name);
        Cvar_SetImmediately(net_enabled->name, std::to_string(net_enabled->integer | NET_DISABLEMCAST));
        net_enabled->modified = false; // the sockets already agree with it
        return;
    }
    sockets.group = *group;
    sockets.groupInterface = net_mcast6iface->string.empty() ? 0 : if_nametoindex(net_mcast6iface->string.c_str());
}

} // namespace

int NET_EnabledFlags()
{
    return net_enabled ? net_enabled->integer : NET_ENABLEV4 | NET_ENABLEV6;
}

void NET_Config(bool enable)
{
    // What the sockets turn out to be is the engine's to record, whoever asked for the change.
    const Cmd::EngineWorkScope engineWork;
    const bool modified = RefreshCvars();
    const bool serverRunning = Cvar_VariableIntegerValue("sv_running") != 0;
    enable = enable && net_enabled->integer != 0;
    if (!modified && serverRunning == serverMode && enable == networkingEnabled) {
        return;
    }
    serverMode = serverRunning;
    networkingEnabled = enable;

    // A running server stays reachable through the group when its sockets are reopened.
    const bool rejoinGroup = serverRunning && (sockets.ip6InGroup || sockets.groupSocket);
    sockets = {};
    if (enable) {
        Net::FindLocalAddresses();
        OpenSockets();
        ChooseMulticastGroup();
    }
    if (rejoinGroup) {
        NET_JoinMulticast6();
    }
    Cvar_Set("net_currentPort", std::to_string(BoundPort(sockets.ip)));
    Cvar_Set("net_currentPort6", std::to_string(BoundPort(sockets.ip6)));
}

void NET_Restart_f()
{
    NET_Config(true);
}

void NET_Prepare()
{
    NET_GeoIP_Init();
    NET_Config(true);
    Cmd_AddCommand("net_restart", NET_Restart_f);
}

void NET_Shutdown()
{
    if (networkingEnabled) {
        NET_Config(false);
    }
    NET_GeoIP_Shutdown();
}
