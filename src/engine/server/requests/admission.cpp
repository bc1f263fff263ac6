// Admits clients.
#include "server/requests/admission.h"

#include "core/error.h"
#include "core/text/info_string.h"
#include "core/text/strings.h"
#include "network/geoip.h"
#include "server/clients/slots.h"
#include "server/cvars.h"
#include "server/game/game_data.h"
#include "server/game/game_vm.h"
#include "server/game/rsa_challenge.h"
#include "server/requests/challenges.h"
#include "server/requests/connectionless.h"
#include "server/requests/masters.h"
#include "server/state.h"

#include <algorithm>

namespace {

// Answers the two requests by which a client gets in: one for a challenge, and one to connect that
// brings it back. SVC_DirectConnect parses the request, then checks the protocol, the time since
// the last connect, the challenge and the user info, and touches no slot until all have passed.
// The slot is the program's former one or a new one. Admit fills it and asks the game module, and
// only its consent makes the client connected.
struct ConnectRequest {
    bool IsLocal() const { return from.type == netadrtype_t::NA_LOOPBACK; }

    netadr_t from;
    int protocol;
    // Sent by the client as "mvport"; tells programs behind one address apart and still matches
    // when the UDP port has changed.
    int portTag;
    std::string challenge;
    std::string password;
    std::string pubkey;
    std::string userinfo; // without the key, which would leave little room for anything else
};

ConnectRequest ParseRequest(const netadr_t& from, std::string_view text)
{
    InfoMap info = InfoStringToMap(text);
    // Numbers are read from text that the client wrote, so the callers check what matters, such as
    // the protocol.
    ConnectRequest request{.from = from,
                           .protocol = Str::ToInt(info["protocol"]),
                           .portTag = Str::ToInt(info["mvport"]),
                           .challenge = info["challenge"],
                           .password = info["password"],
                           .pubkey = info["pubkey"].substr(0, MAX_MODULUS_DIGITS),
                           .userinfo = {}};
    // Only after the key has been copied above. What remains becomes the user info, cut to the
    // length that an info string may have.
    info.erase("pubkey");
    request.userinfo = InfoMapToString(info).substr(0, MAX_INFO_STRING - 1);
    return request;
}

void RefuseWithDialog(const netadr_t& to, std::string_view reason)
{
    SV_Reply(to, "print\n%s%s", ERROR_DIALOG_PREFIX, reason);
}

// The slot that the same program holds, or held last.
client_t* FindFormerSlot(const ConnectRequest& request)
{
    // The state is not looked at, so a free slot counts as well if its channel still names the
    // address. Either the port tag or the UDP port has to agree too.
    const auto slot = std::ranges::find_if(svs.clients, [&](const client_t& client) {
        const netchan_t& channel = client.netchan;
        return NET_CompareBaseAdrMask(request.from, channel.remoteAddress) &&
               (channel.mvport == request.portTag || channel.remoteAddress.port == request.from.port);
    });
    return slot == svs.clients.end() ? nullptr : &*slot;
}

// Null when the server is full.
client_t* FindNewSlot(const ConnectRequest& request)
{
    // With an empty sv_privatePassword nobody is private, even if the request's password is empty
    // too.
    const bool isPrivate = !sv_privatePassword->string.empty() && request.password == sv_privatePassword->string;
    // The lowest slots are reserved. With 8 slots and sv_privateClients at 2, a public client
    // searches slots 2 to 7, and a private one starts at 0. The minimum keeps subspan within the
    // slots: with sv_privateClients at 10 the public range is empty.
    const int first = isPrivate ? 0 : std::min(sv_privateClients.Get(), SV_SlotCount());
    const std::span<client_t> slots = std::span(svs.clients).subspan(first);

    if (const auto slot = std::ranges::find(slots, CS_FREE, &client_t::state); slot != slots.end()) {
        return &*slot;
    }
    // Only the host's own client may push out a bot. The second test also rules out an empty
    // range, for which all_of would be true and back() invalid.
    if (!request.IsLocal() || SV_SlotCount() <= sv_privateClients.Get()) {
        return nullptr;
    }
    // Players on the local network may have taken the slots that bots would give up: the host's own client is then
    // refused like anybody else, rather than the program ended.
    if (!std::ranges::all_of(slots, &client_t::IsBot)) {
        Log::Warn("server is full on local connect");
        return nullptr;
    }
    SV_DropClient(slots.back(), "only bots on server");
    return &slots.back();
}

void FillSlot(client_t& client, const ConnectRequest& request)
{
    const int number = SV_ClientNumber(client);
    // Wipes all that the previous holder left, so everything the new client needs is set below
    // this line.
    client = {};

    if (const char* country = NET_GeoIP_Country(request.from)) {
        Log::Notice("Client %i connecting from %s\n", number, country);
    } else {
        Log::Notice("Client %i connecting from somewhere unknown\n", number);
    }
    client.gentity = &SV_GentityNum(number);
    // The entity lies outside the slot and is not reset with it. A leftover ENTFLAG_NO_SERVERINFO
    // would keep server info updates from the new client.
    client.gentity->serverFlags = 0;
    Netchan_Setup(netsrc_t::NS_SERVER, client.netchan, request.from, request.portTag);
    // Set before Admit calls the module, which can make requests of its own while it decides.
    client.pubkey = request.pubkey;
    client.userinfo = request.userinfo;
}

void Admit(client_t& client, const ConnectRequest& request)
{
    FillSlot(client, request);
    // A refusal returns early, and the slot keeps the state that FillSlot's reset gave it.
    if (const auto refusal = gvm.GameClientConnect(SV_ClientNumber(client), true, false)) {
        RefuseWithDialog(request.from, *refusal);
        Log::Debug("Game rejected a connection: %s.", *refusal);
        return;
    }
    SV_UserinfoChanged(client);

    SV_Reply(request.from, "connectResponse");
    Log::Debug("Going from CS_FREE to CS_CONNECTED for %s", client.name);
    client.state = CS_CONNECTED;
    // The connect time is what SVC_DirectConnect measures the reconnect limit from.
    client.nextSnapshotTime = client.lastPacketTime = client.lastConnectTime = svs.time;
    client.gamestateMessageNum = -1; // so that its first packet looks like one of a client that lost the game state

    // Browsers filter by empty and full.
    if (const int count = SV_CountConnectedClients(); count == 1 || count == SV_SlotCount()) {
        // With 8 slots, this happens when the count reaches 1 or 8, but not in between.
        SV_Heartbeat_f();
    }
}

} // namespace

void SVC_GetChallenge(const netadr_t& from, const Cmd::Args&)
{
    // On a server for the local network only, others get no answer at all.
    if (!SV_IsPrivate(ServerPrivate::LanOnly) || Sys_IsLANAddress(from)) {
        SV_Reply(from, "challengeResponse %s", ChallengeManager::Issue(from));
    }
}

void SVC_DirectConnect(const netadr_t& from, const Cmd::Args& args)
{
    if (args.Argc() < 2) {
        return;
    }
    Log::Debug("SVC_DirectConnect ()");
    ConnectRequest request = ParseRequest(from, args.Argv(1));

    if (request.protocol != PROTOCOL_VERSION) {
        SV_Reply(from, "print\nServer uses protocol version %i (yours is %i).", PROTOCOL_VERSION, request.protocol);
        Log::Debug("    rejected connect from version %i", request.protocol);
        return;
    }
    client_t* formerSlot = FindFormerSlot(request);
    // The limit is in seconds and the times are in milliseconds: at 3, a new attempt within 3000
    // ms is ignored without a reply. The 64-bit factor keeps a large limit from overflowing.
    if (formerSlot && svs.time - formerSlot->lastConnectTime < int64_t{1000} * sv_reconnectlimit->integer) {
        Log::Debug("%s: reconnect rejected: too soon", NET_AdrToString(from));
        return;
    }
    // The challenge was sent to this address earlier, so returning it shows that the client
    // receives there. A loopback client needs none.
    if (!request.IsLocal() && !ChallengeManager::MatchString(from, request.challenge)) {
        RefuseWithDialog(from, "No or bad challenge for address.");
        return;
    }
    // Changes the request's user info, so it has to come before Admit copies that into the slot.
    if (!SV_SetAddressKeys(request.userinfo, from)) {
        RefuseWithDialog(from, "Your user info is too long.");
        return;
    }

    if (formerSlot) {
        Log::Notice("%s:reconnect\n", NET_AdrToString(from));
        // Taking the former slot again keeps a program that reconnects from holding two.
        Admit(*formerSlot, request);
    } else if (client_t* slot = FindNewSlot(request)) {
        Admit(*slot, request);
    } else {
        SV_Reply(from, "print\n%s", sv_fullmsg->string);
        Log::Debug("Rejected a connection.");
    }
}
