// Reads connectionless requests, and answers those of server browsers.
#include "server/requests/connectionless.h"

#include "core/command/args.h"
#include "core/text/info_string.h"
#include "network/coding/compress.h"
#include "server/cvars.h"
#include "server/game/game_data.h"
#include "server/requests/admission.h"
#include "server/requests/masters.h"
#include "server/requests/remote_console.h"
#include "server/state.h"

#include <algorithm>

namespace {

// The guard comes first, so it also counts the queries that the policy refuses.
bool AnswersStatusQuery(const netadr_t& from)
{
    return !SV_CheckDRDoS(from) && !SV_IsPrivate(ServerPrivate::NoStatus);
}

// By its echo the sender knows the reply for the answer to its own query.
bool HasChallenge(const Cmd::Args& args)
{
    // The challenge is optional. A backslash separates keys and values in an info string, so a
    // challenge that contained one could add keys of its own to the reply.
    return args.Argc() > 1 && args.Argv(1).find('\\') == std::string::npos;
}

void SVC_Status(const netadr_t& from, const Cmd::Args& args)
{
    if (!AnswersStatusQuery(from)) {
        return;
    }
    InfoMap info;
    Cvar::FillInfoMap(Cvar::SERVERINFO, info);
    if (HasChallenge(args)) {
        info["challenge"] = args.Argv(1);
    }

    // One line for each connected client, with score, ping and quoted name, such as: 12 48 "name".
    std::string players;
    for (const client_t& client : svs.clients) {
        if (client.IsConnected()) {
            players +=
                Str::Format("%i %i \"%s\"\n", SV_PlayerState(SV_ClientNumber(client)).score, client.ping, client.name);
        }
    }
    SV_Reply(from, "statusResponse\n%s\n%s", InfoMapToString(info), players);
}

// The public does not see private slots, except as places that are taken.
void AddPopulation(InfoMap& info)
{
    int privateInUse = 0;
    int humans = 0;
    int bots = 0;
    // The slot number decides first: whoever sits below sv_privateClients counts as private, even
    // a bot.
    for (const client_t& client : svs.clients) {
        if (client.IsConnected()) {
            (SV_ClientNumber(client) < sv_privateClients.Get() ? privateInUse : client.IsBot() ? bots : humans)++;
        }
    }
    info["clients"] = std::to_string(privateInUse + humans);
    info["bots"] = std::to_string(bots);
    // With 12 slots, 4 of them private, and 1 private client, 3 other humans and 2 bots, the reply
    // says 4 clients, 2 bots and 8 + 1 = 9 places. The lower bound of 0 matters when more slots
    // are declared private than exist.
    info["sv_maxclients"] = std::to_string(std::max(0, SV_SlotCount() - sv_privateClients.Get()) + privateInUse);
}

void SVC_Info(const netadr_t& from, const Cmd::Args& args)
{
    if (!AnswersStatusQuery(from)) {
        return;
    }
    SV_ResolveMasterServers();

    // Keys with an empty value are left out of the reply.
    InfoMap info = {
        {"protocol", std::to_string(PROTOCOL_VERSION)},
        {"hostname", sv_hostname->string},
        {"serverload", std::to_string(svs.load.serverLoad)},
        {"mapname", sv_mapname->string},
        {"stats", sv_statsURL->string},
        {"gamename", std::string(PROTOCOL_GAME_NAME)},
    };
    if (HasChallenge(args)) {
        info["challenge"] = args.Argv(1);
        // Empty unless a master has just switched between IPv4 and IPv6. The returned text came
        // with an earlier query that passed the same HasChallenge test, so it cannot break the
        // info string either.
        info["challenge2"] = SV_ExchangeMasterChallenge(from, args.Argv(1));
    }
    AddPopulation(info);
    SV_Reply(from, "infoResponse\n%s", InfoMapToString(info));
}

void SVC_Ping(const netadr_t& from, const Cmd::Args&)
{
    // Not counted by the rate guard of the status queries. The text sent back is as short as the
    // word "ping" itself.
    if (!SV_IsPrivate(ServerPrivate::NoStatus)) {
        SV_Reply(from, "ack\n");
    }
}

// Gives a word an entry in the table without any effect, so that it is not logged as a bad packet.
void Ignore(const netadr_t&, const Cmd::Args&) {}

// The first argument must equal a word exactly, including its case. "rcon" and "srcon" share a
// handler, which looks at the word again to tell a plain password from encrypted text.
constexpr struct {
    std::string_view word;
    void (*handler)(const netadr_t& from, const Cmd::Args& args);
} REQUESTS[] = {
    {"getstatus", SVC_Status},
    {"getinfo", SVC_Info},
    {"getchallenge", SVC_GetChallenge},
    {"connect", SVC_DirectConnect},
    {"rcon", SVC_RemoteCommand},
    {"srcon", SVC_RemoteCommand},
    {"rconinfo", SVC_RconInfo},
    {"disconnect", Ignore}, // another server's answer to stray packets of the local client
    {"ping", SVC_Ping},
};

Cmd::Args ReadRequest(msg_t& msg)
{
    MSG_BeginReadingOOB(msg);
    // Must be consumed, or the line read at the end would begin with it.
    MSG_ReadLong(msg); // the marker

    // Views the raw packet from its start, marker included, which is why the test below skips the
    // length of the header.
    const std::string_view packet(reinterpret_cast<const char*>(msg.data), msg.cursize);
    if (packet.substr(Net::OOBHeader().size()).starts_with("connect") && msg.cursize > CONNECT_COMPRESSION_OFFSET) {
        // The rest of a "connect" is compressed from this offset on, so it has to be expanded in
        // place before the line is read. A packet that ends at or before the offset has nothing to
        // expand.
        Huff_Decompress(msg, CONNECT_COMPRESSION_OFFSET);
    }
    return Cmd::Args(MSG_ReadStringLine(msg));
}

} // namespace

void SV_ConnectionlessPacket(const netadr_t& from, msg_t& msg)
{
    const Cmd::Args args = ReadRequest(msg);
    // An empty line has no word to look up, and is dropped without a log entry.
    if (args.Argc() == 0) {
        return;
    }
    const std::string sender = Net::AddressToString(from);
    netLog.Debug("SV packet %s : %s", sender, args.Argv(0));

    for (const auto& [word, handler] : REQUESTS) {
        if (args.Argv(0) == word) {
            handler(from, args);
            // At most one handler runs for a packet. Handlers return nothing and send any reply
            // themselves.
            return;
        }
    }
    netLog.Verbose("bad connectionless packet from %s: %s", sender, args.ConcatArgs(0));
}
