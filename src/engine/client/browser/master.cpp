// The requests to master servers, and the global list that their replies fill.
#include "client/browser/master.h"

#include "client/browser/master_reply.h"
#include "client/browser/ping.h"
#include "client/cvars.h"
#include "client/state.h"
#include "core/byte_reader.h"
#include "core/command/command.h"
#include "core/command/legacy_command.h"
#include "core/log/log.h"
#include "core/text/c_strings.h"

#include <algorithm>
#include <limits>

namespace {

// Asks master servers for game servers and gathers their answers in the global list in `cls`.
// CL_GlobalServers_f sends the requests, remembers each address asked and marks the list as
// awaiting a reply; the two packet handlers drop packets from other addresses. The first list
// packet empties the old list, and later ones add to it. Address pairs from a links packet let the
// IPv4 and IPv6 entries of one server be merged, but only for list packets handled after it.
constexpr int AWAITING_REPLY = -1;
// Further new addresses in a packet are dropped, though the count of parsed servers in the log
// still includes them.
constexpr size_t MAX_SERVERS_PER_PACKET = 256;

// Where each master was last asked.
std::array<std::optional<netadr_t>, MAX_MASTER_SERVERS> askedMasters;

bool WasAsked(const netadr_t& address)
{
    return std::any_of(askedMasters.begin(), askedMasters.end(),
                       [&](const auto& master) { return master && NET_CompareAdr(*master, address); });
}

std::string_view PacketText(const msg_t& msg)
{
    return Util::AsText({msg.data, static_cast<size_t>(msg.cursize)});
}

std::string MasterName(int index)
{
    return Cvar_VariableString(Str::Format("sv_master%d", index + 1).c_str());
}

// A name that can't be resolved leaves the list state, and the address noted earlier for this
// index, as they were.
void AskMaster(int index, std::string_view request)
{
    const std::string name = MasterName(index);
    Log::Debug("CL_GlobalServers_f: Resolving %s", name);
    netadr_t address;
    const int result = NET_StringToAdr(name, address, netadrtype_t::NA_UNSPEC);
    if (result == ADDRESS_UNRESOLVED) {
        Log::Warn("CL_GlobalServers_f: Could not resolve address of master %s\n", name);
        return;
    }
    if (result == ADDRESS_WITHOUT_PORT) {
        Net::SetPort(address, PORT_MASTER);
    }
    Log::Debug("CL_GlobalServers_f: %s resolved to %s", name, NET_AdrToStringwPort(address));
    Log::Debug("CL_GlobalServers_f: Requesting servers from master %s…", name);

    // Stored after the default port is filled in, so that it is the address the request goes to
    // and WasAsked compares replies with it.
    askedMasters[index] = address;
    // The old entries stay in place until the first reply. Until ClearGlobalList has run, the
    // count of -1 must not be used as a length, as IsListed does.
    cls.numglobalservers = AWAITING_REPLY;
    cls.numServerLinks = 0;
    cls.pingUpdateSource = SOURCE_GLOBAL;
    Net::OutOfBandText(netsrc_t::NS_SERVER, address, request);
}

// The arguments "* 86 empty full" give "getserversExt", the game name, then "86 dual empty full".
// The result is cut to leave room for a terminating zero within MAX_STRING_CHARS.
std::string ListRequest(const Cmd::Args& args)
{
    constexpr int FIRST_KEYWORD = 3;
    std::string request = Str::Format("getserversExt %s %d dual", cl_gamename->string, Str::ToInt(args.Argv(2)));
    if (args.Argc() > FIRST_KEYWORD) {
        request += ' ' + args.ConcatArgs(FIRST_KEYWORD);
    }
    return request.substr(0, MAX_STRING_CHARS - 1);
}

// Leaves the server links alone, because a links packet may have come before the first list packet
// and would otherwise be lost. The entries themselves remain, but lie beyond the counts.
void ClearGlobalList()
{
    cls.numglobalservers = 0;
    cls.numGlobalServerAddresses = 0;
    cls.numMasterPackets = 0;
    cls.receivedMasterPackets = 0;
}

void NotePacket(const MasterPacketHeader& header)
{
    // A different count means that the packets don't belong to one reply, so what has been
    // gathered is discarded and the list starts again from this packet.
    if (cls.numMasterPackets > 0 && cls.numMasterPackets != header.count) {
        Log::Debug("Master changed its mind about packet count!");
        ClearGlobalList();
    }
    cls.numMasterPackets = header.count;
    Log::Debug("CL_ServersResponsePacket: packet %d of %d", header.number, header.count);
    // Packet 3 sets bit 2, the value 4. Numbers above 32 have no bit, and shifting by that much
    // would be undefined; their servers are still added. The parser guarantees that the number is
    // at least 1.
    if (header.number <= std::numeric_limits<uint32_t>::digits) {
        cls.receivedMasterPackets |= 1u << (header.number - 1);
    }
}

bool IsListed(const netadr_t& address)
{
    return std::any_of(cls.globalServers.begin(), cls.globalServers.begin() + cls.numglobalservers,
                       [&](const serverInfo_t& server) { return NET_CompareAdr(server.adr, address); });
}

// The link holds both addresses of a server, each with its own port. An address that isn't NA_IP
// is compared as IPv6.
bool IsHalfOf(const netadr_t& link, const netadr_t& address)
{
    return address.type == netadrtype_t::NA_IP ? address.ip == link.ip && address.port == link.port4
                                               : address.ip6 == link.ip6 && address.port == link.port6;
}

// When the address is the other half of a server already taken, leaves that one in the preferred family.
bool MergeWithOtherFamily(const netadr_t& address, std::vector<netadr_t>& taken)
{
    for (const netadr_t& link : std::span(cls.serverLinks).first(cls.numServerLinks)) {
        if (!IsHalfOf(link, address)) {
            continue;
        }
        // If a link pairs A4 with A6 and the packet lists A4 and then A6, A4 is already in the
        // vector when A6 arrives. Its place is given to the family chosen for the link, and A6
        // counts as a duplicate. Only addresses taken from the same packet are looked at.
        for (netadr_t& earlier : taken) {
            if (earlier.type != address.type && IsHalfOf(link, earlier)) {
                earlier = Net::ChooseFamily(link);
                return true;
            }
        }
    }
    return false;
}

// Once the full entries run out, just the address is kept and the label is lost; when both arrays
// are full, the server is dropped.
void AddGlobalServer(const netadr_t& address, std::string_view label)
{
    if (cls.numglobalservers < MAX_GLOBAL_SERVERS) {
        serverInfo_t& server = cls.globalServers[cls.numglobalservers++];
        CL_InitServerInfo(server, address);
        Mv_strncpyz(server.label, label);
    } else if (cls.numGlobalServerAddresses < MAX_GLOBAL_SERVERS) {
        cls.globalServerAddresses[cls.numGlobalServerAddresses++] = address;
    }
}

} // namespace

void CL_GlobalServers_f()
{
    const Cmd::Args args = Cmd::GetCurrentArgs();
    const bool all = args.Argv(1) == "*";
    // Counts from 0, while the settings count from 1: "0" asks sv_master1.
    const int named = Str::ToInt(args.Argv(1));
    if (args.Argc() < 2 || named < 0 || named >= MAX_MASTER_SERVERS) {
        Cmd_PrintUsage("(<master# 0-5 - 1> | *) [<protocol>] [<keywords>]");
        return;
    }
    if (!all && MasterName(named).empty()) {
        Log::Warn("CL_GlobalServers_f: No master server address given.\n");
        return;
    }
    // With "*", masters that have no name set are skipped without a warning.
    for (int index = 0; index < MAX_MASTER_SERVERS; index++) {
        if ((all || index == named) && !MasterName(index).empty()) {
            AskMaster(index, ListRequest(args));
        }
    }
}

void CL_ServersResponsePacket(const netadr_t& from, const msg_t& msg, bool extended)
{
    Log::Debug("CL_ServersResponsePacket");
    if (!WasAsked(from)) {
        return;
    }
    // Has to come before NotePacket, whose record of this packet it would erase, and before
    // IsListed, which needs a count that isn't negative.
    if (cls.numglobalservers == AWAITING_REPLY) {
        ClearGlobalList();
    }
    const MasterReply reply = CL_ParseMasterReply(PacketText(msg), extended);
    if (reply.header) {
        NotePacket(*reply.header);
    }

    // New servers are collected first and added to the list afterwards, so that
    // MergeWithOtherFamily can still exchange an address for its other half.
    std::vector<netadr_t> taken;
    size_t duplicates = 0;
    for (netadr_t address : reply.servers) {
        if (address.type == netadrtype_t::NA_IP6) {
            // An entry carries just address bytes and a port, so the scope is taken from the
            // master's own address.
            address.scope_id = from.scope_id;
        }
        if (IsListed(address) || MergeWithOtherFamily(address, taken)) {
            duplicates++;
        } else if (taken.size() < MAX_SERVERS_PER_PACKET) {
            taken.push_back(address);
        }
    }
    for (const netadr_t& address : taken) {
        AddGlobalServer(address, reply.header ? reply.header->label : "");
    }
    Log::Debug("%d servers parsed, %s new, %d duplicate (total %d)", reply.servers.size(), taken.size(), duplicates,
               cls.numglobalservers + cls.numGlobalServerAddresses);
}

void CL_ServerLinksResponsePacket(const netadr_t& from, const msg_t& msg)
{
    Log::Debug("CL_ServerLinksResponsePacket");
    if (!WasAsked(from)) {
        return;
    }
    if (const std::optional<std::vector<netadr_t>> links = CL_ParseServerLinks(PacketText(msg))) {
        // Replaces the earlier links instead of adding to them. The copy fits because the parser
        // stops at MAX_GLOBAL_SERVERS, the size of the array. A packet that is not of the expected
        // form leaves the old links in place.
        std::copy(links->begin(), links->end(), cls.serverLinks.begin());
        cls.numServerLinks = static_cast<int>(links->size());
        Log::Debug("%d server address pairs parsed", cls.numServerLinks);
    }
}
