// The module's requests for the server browser: the lists, pinging their visible entries, and one server's status.
#include "client/browser/ping.h"
#include "client/browser/status.h"
#include "client/cgame/handlers.h"
#include "client/cvars.h"
#include "client/state.h"
#include "core/clock.h"
#include "core/text/info_string.h"
#include "network/packet.h"
#include "vm/messages/cgame/requests.h"

#include <algorithm>

namespace CGame {
namespace {

// Answers the module's browser requests from the server lists in `cls` and from two slot arrays,
// cl_pinglist and cl_serverStatusList. Source and index come from the module, so handlers go
// through ListOf and FindServer, which turn an unknown source or an index out of range into an
// empty span or a null pointer. Pings and statuses are polled: UpdateVisiblePings and ServerStatus
// send what is due, report what is there and return without waiting, so a later call picks up the
// reply. AddBrowserRequests ties the handlers to their messages.
constexpr int ALL_SERVERS = -1;
constexpr int MIN_PING_TIMEOUT = 100;

// A view, not a copy: writing through `slots` changes the list in `cls` itself.
struct ServerList {
    std::span<serverInfo_t> slots; // the whole capacity; empty for an unknown source
    int count = 0;
};

ServerList ListOf(int source)
{
    switch (source) {
    case SOURCE_LOCAL:
        return {cls.localServers, cls.numlocalservers};
    case SOURCE_GLOBAL:
        return {cls.globalServers, cls.numglobalservers};
    case SOURCE_FAVORITES:
        return {cls.favoriteServers, cls.numfavoriteservers};
    default:
        return {};
    }
}

// Checks the index against the capacity, not the count, so an index past the filled part still
// yields an entry. An unknown source has an empty span and gives null for every index.
serverInfo_t* FindServer(int source, int index)
{
    const std::span<serverInfo_t> slots = ListOf(source).slots;
    return index >= 0 && index < std::ssize(slots) ? &slots[index] : nullptr;
}

std::string Describe(const serverInfo_t& server)
{
    using std::to_string;
    const std::pair<std::string_view, std::string> pairs[] = {
        {"hostname", server.hostName},
        {"serverload", to_string(server.load)},
        {"mapname", server.mapName},
        {"label", server.label},
        {"clients", to_string(server.clients)},
        {"bots", to_string(server.bots)},
        {"sv_maxclients", to_string(server.maxClients)},
        {"ping", to_string(server.ping)},
        {"minping", to_string(server.minPing)},
        {"maxping", to_string(server.maxPing)},
        {"game", server.game},
        {"nettype", to_string(server.netType)},
        {"addr", NET_AdrToStringwPort(server.adr)},
        {"friendlyFire", to_string(server.friendlyFire)},
        {"needpass", to_string(server.needpass)},
        {"gamename", server.gameName},
    };
    std::string info;
    for (const auto& [key, value] : pairs) {
        Info_SetValueForKey(info, key, value);
    }
    return info;
}

// When no entry is found, `info` stays as it came in and `size` is not looked at.
void GetServerInfo(int source, int index, int size, std::string& info)
{
    if (const serverInfo_t* server = FindServer(source, index)) {
        info = CutToBufferSize(Describe(*server), size);
    }
}

void GetServerPing(int source, int index, int& ping)
{
    const serverInfo_t* server = FindServer(source, index);
    // An index out of range reads the same as an entry that has not been pinged yet.
    ping = server ? server->ping : PING_UNKNOWN;
}

void ServerIsVisible(int source, int index, bool& visible)
{
    const serverInfo_t* server = FindServer(source, index);
    visible = server && server->visible;
}

void MarkServerVisible(int source, int index, bool visible)
{
    // Tested before FindServer, which would refuse -1 as a negative index. It marks the whole
    // capacity, including slots beyond the current count.
    if (index == ALL_SERVERS) {
        for (serverInfo_t& server : ListOf(source).slots) {
            server.visible = visible;
        }
    } else if (serverInfo_t* server = FindServer(source, index)) {
        server->visible = visible;
    }
}

void ResetPings(int source)
{
    // PingVisibleServers sends only to entries at PING_UNKNOWN, so this is what makes servers that
    // already have a ping eligible again.
    for (serverInfo_t& server : ListOf(source).slots) {
        server.ping = PING_UNKNOWN;
    }
}

// The port alone marks a slot as taken; ReportPing frees a slot by zeroing it and leaves the other
// fields as they were.
bool IsBusy(const ping_t& slot)
{
    return slot.adr.port != 0;
}

ping_t* FreePingSlot()
{
    const auto slot = std::find_if_not(cl_pinglist.begin(), cl_pinglist.end(), IsBusy);
    return slot != cl_pinglist.end() ? &*slot : nullptr;
}

bool IsBeingPinged(const netadr_t& address)
{
    // A freed slot keeps the rest of its old address, so only busy ones are compared.
    return std::any_of(cl_pinglist.begin(), cl_pinglist.end(),
                       [&](const ping_t& slot) { return IsBusy(slot) && NET_CompareAdr(slot.adr, address); });
}

// Gives the entry of a silent server to one for which the global list had no room.
void ReplaceByExtraAddress(serverInfo_t& server)
{
    // Takes the last spare address: with 5 left, entry 4 is used and 4 remain. The caller must
    // make sure that the count is above zero.
    server.adr = cls.globalServerAddresses[--cls.numGlobalServerAddresses];
    server.hostName[0] = server.mapName[0] = server.label[0] = server.game[0] = '\0';
    server.netType = server.clients = server.maxClients = server.minPing = server.maxPing = 0;
    // Back to unknown, so that a later pass pings the new address.
    server.ping = PING_UNKNOWN;
}

// True when a request went out.
bool PingVisibleServers(int source)
{
    const ServerList list = ListOf(source);
    bool sent = false;
    // Entries past the count are not pinged. A negative count is raised to 0, because first()
    // needs a length that lies within the span.
    for (serverInfo_t& server : list.slots.first(std::max(list.count, 0))) {
        if (server.visible && server.ping == PING_UNKNOWN) {
            ping_t* slot = FreePingSlot();
            if (!slot) {
                // With all slots busy the pass ends here; the remaining entries keep their state
                // and wait for a later call.
                break;
            }
            // Entries that share an address share one request, since ReportPing hands the result
            // on by address. The free slot found above then stays free for the next entry.
            if (!IsBeingPinged(server.adr)) {
                CL_SendPing(*slot, server.adr);
                sent = true;
            }
        } else if (server.visible && server.ping == PING_UNANSWERED && source == SOURCE_GLOBAL &&
                   cls.numGlobalServerAddresses > 0) {
            ReplaceByExtraAddress(server);
        }
    }
    return sent;
}

// Brings the lists up to date with a request, and frees its slot once it is answered or has timed out.
void ReportPing(ping_t& slot)
{
    const bool answered = slot.time != PING_UNANSWERED;
    CL_SetServerInfoByAddress(slot.adr, answered ? std::optional<std::string_view>(slot.info) : std::nullopt,
                              slot.time);
    // The limit never falls below 100 ms: with cl_maxPing at 50 a silent server still gets 100,
    // with 800 it gets 800. The slot is freed only after its address was used above.
    if (answered || Sys::Milliseconds() - slot.start >= std::max(cl_maxPing->integer, MIN_PING_TIMEOUT)) {
        slot.adr.port = 0;
    }
}

void UpdateVisiblePings(int source, bool& active)
{
    // For an unknown source nothing is pinged or reported, and `active` keeps the value it came
    // with.
    if (ListOf(source).slots.empty()) {
        return;
    }
    cls.pingUpdateSource = source;
    // Without a free slot the list is not walked at all.
    active = FreePingSlot() && PingVisibleServers(source);
    // Covers requests of other sources too. A slot counts as active even in the call that frees
    // it, so `active` turns false only when no slot was busy and nothing was sent.
    for (ping_t& slot : cl_pinglist) {
        if (IsBusy(slot)) {
            ReportPing(slot);
            active = true;
        }
    }
}

void SendStatusRequest(serverStatus_t& slot, const netadr_t& address)
{
    slot.address = address;
    slot.pending = true;
    slot.print = false;
    slot.retrieved = false;
    slot.time = Sys::Milliseconds();
    slot.startTime = 0;
    Net::OutOfBandText(netsrc_t::NS_CLIENT, address, "getstatus");
}

void ServerStatus(const std::string& addressText, int size, std::string& status, int& answered)
{
    netadr_t address;
    if (addressText.empty() || NET_StringToAdr(addressText, address, netadrtype_t::NA_UNSPEC) == ADDRESS_UNRESOLVED) {
        // An empty or unresolvable address leaves `status` and `answered` untouched.
        return;
    }

    serverStatus_t& slot = CL_GetServerStatus(address);
    // The slot may belong to another server. It is taken over only if its contents were retrieved;
    // otherwise nothing is sent and this address has to be asked for again.
    if (!NET_CompareAdr(slot.address, address)) {
        if (slot.retrieved) {
            SendStatusRequest(slot, address);
        }
    } else if (!slot.pending) {
        status = CutToBufferSize(slot.string, size);
        answered = 1;
        // From here on another address may claim the slot. Until one does, asking again for the
        // same server delivers the same text.
        slot.retrieved = true;
        slot.time = 0;
    } else if (slot.time < int64_t{Sys::Milliseconds()} - cl_serverStatusResendTime->integer) {
        SendStatusRequest(slot, address);
    }
}

void ResetServerStatus()
{
    for (serverStatus_t& slot : cl_serverStatusList) {
        slot.address.port = 0;
        // Marks each slot as free to take over, even one whose reply was never fetched.
        slot.retrieved = true;
    }
}

} // namespace

void AddBrowserRequests(RequestTable& table)
{
    table.Add<GetServerCountMsg>([](int source, int& count) { count = ListOf(source).count; });
    table.Add<GetServerInfoMsg>(GetServerInfo);
    table.Add<GetServerPingMsg>(GetServerPing);
    table.Add<MarkServerVisibleMsg>(MarkServerVisible);
    table.Add<ServerIsVisibleMsg>(ServerIsVisible);
    table.Add<UpdateVisiblePingsMsg>(UpdateVisiblePings);
    table.Add<ResetPingsMsg>(ResetPings);
    table.Add<ServerStatusMsg>(ServerStatus);
    table.Add<ResetServerStatusMsg>(ResetServerStatus);
}

} // namespace CGame
