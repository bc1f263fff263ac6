// The client's side of the remote console.
#include "client/connection/rcon.h"

#include "client/connection/address_argument.h"
#include "client/state.h"
#include "core/command/command.h"
#include "core/command/legacy_command.h"
#include "core/cvar/cvar.h"
#include "core/log/log.h"
#include "core/text/info_string.h"
#include "network/rcon.h"

#include <algorithm>
#include <utility>

namespace {

// Unlike settings that anyone may change, only the player's hand sets these: a package that chose the destination and
// turned encryption off would have the player's password sent to it in the clear. No foreign text reads the password.
Cvar::Cvar<std::string> rconDestination("rcon.client.destination",
                                        "Destination address for rcon commands, if empty the current server.",
                                        Cvar::PLAYER_ONLY, "");
Cvar::Cvar<std::string> rconPassword("rcon.client.password", "Password used to protect the remote console",
                                     Cvar::PLAYER_ONLY | Cvar::SECRET, "");
Cvar::Range<Cvar::Cvar<int>> rconSecure("rcon.client.secure",
                                        "How secure the Rcon protocol should be: 0: Allow unencrypted rcon, 1: Require "
                                        "encryption, 2: Require encryption and challenge check",
                                        Cvar::PLAYER_ONLY, Rcon::UNENCRYPTED, Rcon::UNENCRYPTED,
                                        Rcon::ENCRYPTED_WITH_CHALLENGE);

// Whose "rconInfoResponse" is awaited. Anybody else could lower the level and so expose the password.
std::optional<netadr_t> askedForLevel;
// Whether the player's hand asked for it: the level that the answer brings is the player's choice only then.
bool playerAskedForLevel = false;

bool HasDestination()
{
    return cls.state >= CONNSTATE_CONNECTED || !rconDestination.Get().empty();
}

netadr_t CL_RconDestinationAddress()
{
    return cls.state >= CONNSTATE_CONNECTED ? clc.netchan.remoteAddress : CL_ResolveServer(rconDestination.Get());
}

// The server tokenises the request, and Base64 can hold what would open a comment.
std::string RequestText(const Rcon::Message& message)
{
    if (message.secure == Rcon::UNENCRYPTED) {
        return Str::Format("rcon %s %s", Cmd_QuoteString(message.password), message.command);
    }
    const bool challenged = message.secure == Rcon::ENCRYPTED_WITH_CHALLENGE;
    const std::string plaintext = challenged ? message.challenge + ' ' + message.command : message.command;
    return Str::Format("srcon %s %s", challenged ? Rcon::METHOD_CHALLENGE : Rcon::METHOD_PLAIN,
                       Cmd_QuoteString(Rcon::EncodeBase64(Rcon::Encrypt(plaintext, message.password))));
}

void CL_RconSend(const Rcon::Message& message)
{
    if (std::string reason; !message.Valid(&reason)) {
        Log::Notice("Invalid rcon message: %s\n", reason);
        return;
    }
    Net::OutOfBandText(netsrc_t::NS_CLIENT, message.remote, RequestText(message));
}

// The messages that wait for a challenge, oldest first. They never expire.
class RconMessageQueue {
public:
    void Push(Rcon::Message message) { messages.push_back(std::move(message)); }

    std::optional<Rcon::Message> TakeOldestFor(const netadr_t& remote)
    {
        const auto found = std::find_if(messages.begin(), messages.end(),
                                        [&](const auto& message) { return NET_CompareAdr(message.remote, remote); });
        if (found == messages.end()) {
            return std::nullopt;
        }
        Rcon::Message message = std::move(*found);
        messages.erase(found);
        return message;
    }

private:
    std::vector<Rcon::Message> messages;
};

class RconCmd : public Cmd::StaticCmd {
public:
    static inline RconMessageQueue queue;

    RconCmd() : StaticCmd("rcon", Cmd::SYSTEM, "Sends a remote console command") {}

    void Run(const Cmd::Args& args) const override
    {
        if (rconPassword.Get().empty()) {
            Log::Notice("You must set '%s' before issuing an rcon command.", rconPassword.Name());
            return;
        }
        if (!HasDestination()) {
            Log::Notice("Connect to a server or set the '%s' cvar to issue rcon commands", rconDestination.Name());
            return;
        }
        Rcon::Message message;
        message.secure = rconSecure.Get();
        message.command = args.EscapedArgs(1);
        message.password = rconPassword.Get();
        message.remote = CL_RconDestinationAddress();

        if (message.secure == Rcon::ENCRYPTED_WITH_CHALLENGE) {
            Net::OutOfBandText(netsrc_t::NS_CLIENT, message.remote, "getchallenge");
            queue.Push(std::move(message));
        } else {
            CL_RconSend(message);
        }
    }
};

class RconDiscoverCmd : public Cmd::StaticCmd {
public:
    RconDiscoverCmd()
        : StaticCmd("rconDiscover", Cmd::SYSTEM, "Sends a request to the server to populate rcon.client cvars")
    {
    }

    void Run(const Cmd::Args&) const override
    {
        if (!HasDestination()) {
            Log::Notice("Connect to a server or set the '%s' cvar to discover rcon settings", rconDestination.Name());
            return;
        }
        askedForLevel = CL_RconDestinationAddress();
        playerAskedForLevel = Cmd::RunningPlayerCommand();
        Net::OutOfBandText(netsrc_t::NS_CLIENT, *askedForLevel, "rconinfo");
    }
};

const RconCmd rconCmd;
const RconDiscoverCmd rconDiscoverCmd;

} // namespace

bool CL_RconChallengeResponse(const netadr_t& from, std::string_view challenge)
{
    std::optional<Rcon::Message> message = RconCmd::queue.TakeOldestFor(from);
    if (message) {
        message->challenge = challenge;
        CL_RconSend(*message);
    }
    return message.has_value();
}

void CL_RconInfoResponse(const netadr_t& from, msg_t& msg)
{
    if (!askedForLevel || !NET_CompareAdr(from, *askedForLevel)) {
        return;
    }
    askedForLevel.reset();
    const std::optional<int> level = Str::ParseInt(InfoStringToMap(MSG_ReadStringLine(msg))["secure"]);
    if (!level) {
        return;
    }
    // Unlike an answer taken whoever asked, a level asked for by anyone else would let a package lower the player's.
    if (!std::exchange(playerAskedForLevel, false)) {
        Log::Notice("Not taking the remote console's security level from the server: the player did not ask for it");
        return;
    }
    // The engine's own work, for the player who asked: the answer arrives outside any command.
    const Cmd::EngineWorkScope forThePlayer;
    rconSecure.Set(*level);
}
