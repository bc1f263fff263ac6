// "getinfo" requests and their replies: ping times, and the servers of the local network.
#include "client/browser/ping.h"

#include "client/connection/address_argument.h"
#include "client/state.h"
#include "core/clock.h"
#include "core/command/command.h"
#include "core/command/legacy_command.h"
#include "core/log/log.h"
#include "core/text/c_strings.h"
#include "core/text/info_string.h"

#include <algorithm>
#include <span>

// Sends "getinfo" requests and sorts the replies into ping slots and server lists. CL_SendPing
// fills a slot, and CL_ServerInfoPacket first offers each reply to the waiting slots through
// AnswerPing, which also updates that address in the lists. A reply that no slot waits for adds a
// local server, provided that the last scan was of the local network. Slots and lists share the
// rule that port 0 marks a free entry.
std::array<ping_t, MAX_PINGREQUESTS> cl_pinglist;

namespace {

constexpr std::string_view INFO_REQUEST = "getinfo xxx";

// Several servers on one host take consecutive ports.
constexpr int LOCAL_SERVER_PORTS = 4;
// UDP may lose a datagram. A server that answers both rounds is still listed once, since
// AddLocalServer refuses an address it already has.
constexpr int LOCAL_SCAN_ROUNDS = 2;

// A slot whose answer takes longer may be given to another request.
constexpr int SLOW_PING_MSEC = 500;

constexpr int LOAD_UNKNOWN = -1;

// The values of "nettype".
enum netType_t { NETTYPE_OTHER, NETTYPE_IPV4, NETTYPE_IPV6 };

// Broadcast counts as IPv4; whatever is neither IPv4 nor IPv6, such as a loopback address, gives
// NETTYPE_OTHER.
netType_t NetTypeOf(const netadr_t& address)
{
    using enum netadrtype_t;
    if (address.type == NA_IP || address.type == NA_BROADCAST) {
        return NETTYPE_IPV4;
    }
    return address.type == NA_IP6 ? NETTYPE_IPV6 : NETTYPE_OTHER;
}

ping_t& ChoosePingSlot()
{
    const int now = Sys::Milliseconds();
    for (ping_t& slot : cl_pinglist) {
        // An answered slot is judged by its round trip, a waiting one by the time since its
        // request. A request from 1000 still unanswered at 1600 has taken 600 ms and gives up its
        // slot, while one answered in 80 ms keeps it.
        if (slot.adr.port == 0 || (slot.time ? slot.time : now - slot.start) >= SLOW_PING_MSEC) {
            return slot;
        }
    }
    // All slots are in quick use, so the oldest request is given up, together with its answer if
    // it has one.
    return *std::min_element(cl_pinglist.begin(), cl_pinglist.end(),
                             [](const ping_t& a, const ping_t& b) { return a.start < b.start; });
}

bool IsOurGame(std::string_view info)
{
    // A reply that fails either test is ignored altogether, so a ping waiting for that server goes
    // on waiting.
    if (Str::ToInt(Info_ValueForKey(info, "protocol")) != PROTOCOL_VERSION) {
        Log::Debug("Different protocol info packet: %s", info);
        return false;
    }
    if (!Str::IsIEqual(Info_ValueForKey(info, "gamename"), PROTOCOL_GAME_NAME)) {
        Log::Debug("Different game info packet: %s", info);
        return false;
    }
    return true;
}

// False when no request waits for that server.
bool AnswerPing(const netadr_t& from, std::string_view info)
{
    for (ping_t& slot : cl_pinglist) {
        // An answered slot no longer matches, so a second reply from the server can't overwrite
        // the measured time.
        if (slot.adr.port != 0 && slot.time == 0 && NET_CompareAdr(from, slot.adr)) {
            // 0 would mean that the slot still waits.
            slot.time = std::max(Sys::Milliseconds() - slot.start, 1);
            Log::Debug("ping time %dms from %s", slot.time, NET_AdrToString(from));
            slot.info = info;
            Info_SetValueForKey(slot.info, "nettype", std::to_string(NetTypeOf(from)));
            CL_SetServerInfoByAddress(from, info, slot.time);
            return true;
        }
    }
    return false;
}

// False when it is listed already, or the list is full.
bool AddLocalServer(const netadr_t& from)
{
    for (int index = 0; index < MAX_OTHER_SERVERS; index++) {
        serverInfo_t& server = cls.localServers[index];
        // The used entries lie together at the front, so the first one with port 0 is the end of
        // the list, and no duplicate can follow it.
        if (server.adr.port == 0) {
            CL_InitServerInfo(server, from);
            server.netType = static_cast<int32_t>(from.type);
            cls.numlocalservers = index + 1;
            return true;
        }
        if (NET_CompareAdr(from, server.adr)) {
            return false;
        }
    }
    Log::Debug("MAX_OTHER_SERVERS hit, dropping infoResponse");
    return false;
}

// Resetting the address as well brings the port back to 0, by which AddLocalServer recognises a
// free entry.
void Clear(serverInfo_t& server)
{
    const bool visible = server.visible;
    server = {};
    server.visible = visible;
}

} // namespace

void CL_SendPing(ping_t& slot, const netadr_t& address)
{
    // The time of 0 makes AnswerPing accept a reply. Whatever the slot held is lost, and a late
    // reply to its former request finds no slot here.
    slot = {address, Sys::Milliseconds(), 0, ""};
    Net::OutOfBandText(netsrc_t::NS_CLIENT, address, INFO_REQUEST);
}

void CL_InitServerInfo(serverInfo_t& server, const netadr_t& address)
{
    Clear(server);
    server.adr = address;
    server.load = LOAD_UNKNOWN;
    server.ping = PING_UNKNOWN;
}

void CL_SetServerInfo(serverInfo_t& server, std::optional<std::string_view> info, int ping)
{
    server.ping = ping;
    // The details from an earlier reply stay as they are.
    if (!info) {
        return;
    }
    const auto number = [&](std::string_view key) { return Str::ToInt(Info_ValueForKey(*info, key)); };
    server.clients = number("clients");
    server.bots = number("bots");
    server.load = number("serverload");
    server.maxClients = number("sv_maxclients");
    server.netType = number("nettype");
    server.minPing = number("minping");
    server.maxPing = number("maxping");
    server.friendlyFire = number("g_friendlyFire");
    server.needpass = number("g_needpass");
    Mv_strncpyz(server.hostName, Info_ValueForKey(*info, "hostname"));
    Mv_strncpyz(server.mapName, Info_ValueForKey(*info, "mapname"));
    Mv_strncpyz(server.game, Info_ValueForKey(*info, "game"));
    Mv_strncpyz(server.gameName, Info_ValueForKey(*info, "gamename"));
}

void CL_SetServerInfoByAddress(const netadr_t& address, std::optional<std::string_view> info, int ping)
{
    const std::span<serverInfo_t> lists[] = {cls.localServers, cls.globalServers, cls.favoriteServers};
    // One server may be in several lists, so the search doesn't stop at a match. It covers the
    // whole arrays, not just the entries within the counts.
    for (const std::span<serverInfo_t> list : lists) {
        for (serverInfo_t& server : list) {
            if (NET_CompareAdr(address, server.adr)) {
                CL_SetServerInfo(server, info, ping);
            }
        }
    }
}

void CL_ServerInfoPacket(const netadr_t& from, msg_t& msg)
{
    const std::string info = MSG_ReadString(msg);
    // The order matters, because the calls have effects: AnswerPing must have its turn before a
    // reply can count as a local server, and AddLocalServer may run only during a local scan.
    if (!IsOurGame(info) || AnswerPing(from, info) || cls.pingUpdateSource != SOURCE_LOCAL || !AddLocalServer(from)) {
        return;
    }
    // The second string of the packet, which follows the info string. It is printed just once for
    // each server, when that server is added to the list.
    if (const std::string_view greeting = MSG_ReadString(msg); !greeting.empty()) {
        Log::Notice(greeting.ends_with('\n') ? "%s: %s" : "%s: %s\n", NET_AdrToStringwPort(from), greeting);
    }
}

void CL_LocalServers_f()
{
    Log::Debug("Scanning for servers on the local network…");
    cls.numlocalservers = 0;
    cls.pingUpdateSource = SOURCE_LOCAL;
    // Clears the whole array, as AddLocalServer looks for free ports and not at the count.
    std::for_each(cls.localServers.begin(), cls.localServers.end(), Clear);

    for (int round = 0; round < LOCAL_SCAN_ROUNDS; round++) {
        for (uint16_t port = PORT_SERVER; port < PORT_SERVER + LOCAL_SERVER_PORTS; port++) {
            // IPv6 has no broadcast, so multicast takes its place. Two rounds, four ports and two
            // families make 16 datagrams.
            for (const netadrtype_t type : {netadrtype_t::NA_BROADCAST, netadrtype_t::NA_MULTICAST6}) {
                netadr_t everyone{.type = type};
                Net::SetPort(everyone, port);
                Net::OutOfBandText(netsrc_t::NS_CLIENT, everyone, INFO_REQUEST);
            }
        }
    }
}

void CL_Ping_f()
{
    const std::optional<ServerArgument> server = CL_ParseServerArgument(Cmd::GetCurrentArgs());
    if (!server) {
        Cmd_PrintUsage(SERVER_ARGUMENT_USAGE);
        return;
    }
    const netadr_t address = CL_ResolveServer(server->text, server->family);
    if (address.type != netadrtype_t::NA_BAD) {
        // Lists show the server as unanswered until the reply comes. AnswerPing records at least 1
        // ms, so a real time can't be mistaken for this value of 0.
        CL_SetServerInfoByAddress(address, std::nullopt, PING_UNANSWERED);
        CL_SendPing(ChoosePingSlot(), address);
    }
}

void CL_ShowIP_f()
{
    Sys_ShowIP();
}
