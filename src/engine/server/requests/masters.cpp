// Master server addresses and heartbeats.
#include "server/requests/masters.h"

#include "network/network.h"
#include "server/cvars.h"
#include "server/requests/connectionless.h"
#include "server/state.h"

namespace {

using enum netadrtype_t;

// Five minutes of server time.
constexpr int32_t HEARTBEAT_INTERVAL_MSEC = 300000;
// Lies before the server time, so the next call of SV_MasterHeartbeat finds the heartbeat due.
constexpr int32_t LONG_AGO = -9999999;

struct MasterServer {
    // One IP version is enough to reach a master.
    bool IsResolved() const { return ipv4.type != NA_BAD || ipv6.type != NA_BAD; }

    netadr_t ipv4{.type = NA_BAD};
    netadr_t ipv6{.type = NA_BAD};
    std::string challenge; // of its last "getinfo"
    // NA_BAD until the first query with a challenge arrives.
    netadrtype_t challengeAddressType = NA_BAD;
};

// In the order of sv_master.
std::array<MasterServer, MAX_MASTER_SERVERS> masterServers;

netadr_t LookUp(const std::string& host, netadrtype_t family)
{
    const bool isIp4 = family == NA_IP;
    netLog.Verbose(isIp4 ? "Resolving %s (IPv4)" : "Resolving %s (IPv6)", host);
    netadr_t address;
    const int result = NET_StringToAdr(host, address, family);
    if (result == ADDRESS_UNRESOLVED) {
        netLog.Notice(isIp4 ? "%s has no IPv4 address." : "%s has no IPv6 address.", host);
        // The caller stores this too, so a failed lookup replaces an address found earlier.
        return {.type = NA_BAD};
    }
    if (result == ADDRESS_WITHOUT_PORT) {
        Net::SetPort(address, PORT_MASTER);
    }
    netLog.Notice("%s resolved to %s", host, Net::AddressToString(address, true));
    return address;
}

void Resolve(MasterServer& master, const cvar_t& host)
{
    if (host.string.empty()) {
        // Forgets the remembered challenge along with the addresses. A successful lookup keeps it.
        master = {};
        return;
    }
    if (NET_EnabledFlags() & NET_ENABLEV4) {
        master.ipv4 = LookUp(host.string, NA_IP);
    }
    if (NET_EnabledFlags() & NET_ENABLEV6) {
        master.ipv6 = LookUp(host.string, NA_IP6);
    }
    if (!master.IsResolved()) {
        // Trying again would block the frame every time.
        netLog.Warn("Couldn't resolve address: %s", host.string);
        // With the setting empty, the next call takes the early return above and looks nothing up.
        SV_CorrectCvar(host.name, "");
    }
}

} // namespace

void SV_ResolveMasterServers()
{
    for (int index = 0; index < MAX_MASTER_SERVERS; index++) {
        Resolve(masterServers[index], *sv_master[index]);
    }
}

void SV_MasterHeartbeat(std::string_view gameName)
{
    // The timer holds back every heartbeat, whatever it names. One that must go out at once, such
    // as the one for an ended server, needs SV_Heartbeat_f first.
    if (SV_IsPrivate(ServerPrivate::NoAdvertise) || !(NET_EnabledFlags() & (NET_ENABLEV4 | NET_ENABLEV6)) ||
        svs.time < svs.nextHeartbeatTime) {
        return;
    }
    // Set before the lookup and the sending, so the next attempt waits for the full interval even
    // if no master resolves.
    svs.nextHeartbeatTime = svs.time + HEARTBEAT_INTERVAL_MSEC;
    SV_ResolveMasterServers();

    for (int index = 0; index < MAX_MASTER_SERVERS; index++) {
        const MasterServer& master = masterServers[index];
        if (!master.IsResolved()) {
            continue;
        }
        netLog.Notice("Sending heartbeat to %s", sv_master[index]->string);
        // A master with both addresses gets a heartbeat over each IP version.
        for (const netadr_t& address : {master.ipv4, master.ipv6}) {
            if (address.type != NA_BAD) {
                SV_Reply(address, "heartbeat %s\n", gameName);
            }
        }
    }
}

void SV_Heartbeat_f()
{
    svs.nextHeartbeatTime = LONG_AGO;
}

std::string SV_ExchangeMasterChallenge(const netadr_t& from, std::string_view challenge)
{
    for (MasterServer& master : masterServers) {
        if (!NET_CompareBaseAdrMask(from, master.ipv4) && !NET_CompareBaseAdrMask(from, master.ipv6)) {
            continue;
        }
        // Type and text are replaced together, so the remembered pair belongs to the latest query,
        // also when nothing is returned.
        const netadrtype_t previousType = std::exchange(master.challengeAddressType, from.type);
        std::string previous = std::exchange(master.challenge, challenge);
        // Example: a master asks over IPv4 with "abc", then over IPv6 with "xyz". The second call
        // stores "xyz" and returns "abc". A further query over IPv6 returns nothing, and neither
        // does the very first one, whose previous type is NA_BAD.
        if ((previousType == NA_IP || previousType == NA_IP6) && previousType != from.type) {
            return previous;
        }
    }
    return "";
}
