// Checks and runs remote-console requests.
#include "server/requests/remote_console.h"

#include "core/clock.h"
#include "core/command/command.h"
#include "core/text/info_string.h"
#include "network/rcon.h"
#include "server/cvars.h"
#include "server/requests/challenges.h"
#include "server/requests/connectionless.h"

#include <algorithm>

namespace {

// Since the previous request of anyone. Both slow down the guessing of passwords.
constexpr uint32_t MIN_REQUEST_INTERVAL_MSEC = 180;
constexpr uint32_t MIN_REFUSAL_INTERVAL_MSEC = 600;

constexpr int UNKNOWN_PROTECTION = Rcon::ENCRYPTED_WITH_CHALLENGE + 1;

// Both player-only: a package that opened the remote console would hand the engine's commands to anyone who asks.
// Unlike an ordinary setting, the password is a secret too, which no foreign text reads: a package's script that
// expanded it into its own "rcon" would run commands on the player's listen server with the operator's rights.
Cvar::Cvar<std::string> serverPassword("rcon.server.password", "Password used to protect the remote console",
                                       Cvar::PLAYER_ONLY | Cvar::SECRET, "");
Cvar::Range<Cvar::Cvar<int>> requiredProtection("rcon.server.secure",
                                                "How secure the Rcon protocol should be: 0: Allow unencrypted rcon, "
                                                "1: Require encryption, 2: Require encryption and challenge check",
                                                Cvar::PLAYER_ONLY, Rcon::UNENCRYPTED, Rcon::UNENCRYPTED,
                                                Rcon::ENCRYPTED_WITH_CHALLENGE);

// Sends what commands print to the requester, in as few packets as it takes.
class RconEnvironment final : public Cmd::DefaultEnvironment {
public:
    explicit RconEnvironment(const netadr_t& requester) : requester(requester) {}

    void Print(std::string_view text) override
    {
        if (buffer.size() + text.size() >= MAX_BUFFER_LENGTH) {
            Flush();
        }
        buffer += text;
        buffer += '\n';
    }

    void Flush()
    {
        // Only a line that is too long by itself is ever split.
        for (size_t start = 0; start < buffer.size(); start += MAX_BUFFER_LENGTH) {
            SV_Reply(requester, "%s%s", REPLY_HEAD, std::string_view(buffer).substr(start, MAX_BUFFER_LENGTH));
        }
        buffer.clear();
    }

private:
    static constexpr std::string_view REPLY_HEAD = "print\n";

    // A receiver discards a datagram that fills its buffer.
    static constexpr size_t MAX_BUFFER_LENGTH = MAX_MSGLEN - 1 - Net::OOBHeader().size() - REPLY_HEAD.size();

    netadr_t requester;
    std::string buffer;
};

// The milliseconds since the previous call.
uint32_t RemoteCommandThrottle()
{
    static uint32_t lasttime = 0;
    const auto now = static_cast<uint32_t>(Sys::Milliseconds());
    return now - std::exchange(lasttime, now);
}

// Removes and returns the text up to a position, which may be npos.
std::string_view TakeUpTo(std::string_view& text, size_t position)
{
    const std::string_view taken = text.substr(0, position);
    text.remove_prefix(taken.size());
    return taken;
}

void SplitChallenge(std::string_view plaintext, Rcon::Message& message)
{
    constexpr std::string_view WHITE_SPACE = " \t\n\v\f\r";
    TakeUpTo(plaintext, plaintext.find_first_not_of(WHITE_SPACE));
    message.challenge = TakeUpTo(plaintext, plaintext.find_first_of(WHITE_SPACE));
    TakeUpTo(plaintext, plaintext.find_first_not_of(" \t\r\n"));
    message.command = TakeUpTo(plaintext, plaintext.find('\n'));
}

void DecodeEncrypted(std::string_view method, std::string_view base64, Rcon::Message& message)
{
    const std::optional<std::string> ciphertext = Rcon::DecodeBase64(base64);
    if (!ciphertext) {
        message.error = "Invalid Base64 string";
        return;
    }
    const std::optional<std::string> plaintext = Rcon::Decrypt(*ciphertext, serverPassword.Get());
    if (!plaintext) {
        message.error = "Error during decryption";
        return;
    }

    message.password = serverPassword.Get();
    if (method == Rcon::METHOD_CHALLENGE) {
        message.secure = Rcon::ENCRYPTED_WITH_CHALLENGE;
        SplitChallenge(*plaintext, message);
    } else {
        message.secure = method == Rcon::METHOD_PLAIN ? Rcon::ENCRYPTED : UNKNOWN_PROTECTION;
        message.command = *plaintext;
    }
}

Rcon::Message Decode(const netadr_t& from, const Cmd::Args& args)
{
    Rcon::Message message;
    message.remote = from;
    if (args.Argc() < 3) {
        message.error = "Invalid command";
    } else if (serverPassword.Get().empty()) {
        message.error = "rcon.server.password not set";
    } else if (args.Argv(0) == "rcon") {
        message.password = args.Argv(1);
        message.command = args.EscapedArgs(2);
    } else {
        DecodeEncrypted(args.Argv(1), args.Argv(2), message);
    }
    return message;
}

// Empty for a message that may run. Uses its challenge up.
std::string FindRefusal(const Rcon::Message& message)
{
    if (std::string reason; !message.Valid(&reason)) {
        return reason;
    }
    if (message.secure < requiredProtection.Get()) {
        return "Weak security";
    }
    if (message.password != serverPassword.Get()) {
        return "Bad password";
    }
    if (message.secure == Rcon::ENCRYPTED_WITH_CHALLENGE &&
        !ChallengeManager::MatchString(message.remote, message.challenge)) {
        return "Mismatched challenge";
    }
    return "";
}

// Unlike a command typed at the console, what the remote operator runs is foreign, also on the player's own listen
// server and from the player's own client: it changes no setting that only the player changes, writes none of the
// player's files, and what it changes holds for this run. The operator may be anyone who knows the password, and a
// package's script that sent the request would otherwise act as the player through it.
void Run(const Rcon::Message& message)
{
    netLog.Notice("Rcon from %s:\n%s", Net::AddressToString(message.remote), message.command);
    RconEnvironment environment(message.remote);
    const Cmd::OwnerScope remoteOperator({.remoteConsole = true});
    Cmd::ExecuteCommand(message.command, true, &environment);
    Cmd::ExecuteCommandBuffer(); // for the output of whatever the command has queued
    environment.Flush();
}

} // namespace

void SVC_RemoteCommand(const netadr_t& from, const Cmd::Args& args)
{
    const uint32_t elapsed = RemoteCommandThrottle();
    if (elapsed < MIN_REQUEST_INTERVAL_MSEC) {
        return;
    }
    const Rcon::Message message = Decode(from, args);
    const std::string refusal = FindRefusal(message);
    if (refusal.empty()) {
        Run(message);
    } else if (elapsed >= MIN_REFUSAL_INTERVAL_MSEC) {
        netLog.Notice("Bad rcon from %s:\n%s\n%s", Net::AddressToString(from), refusal, args.ConcatArgs(2));
        if (!SV_IsPrivate(ServerPrivate::NoStatus)) {
            SV_Reply(from, "error\n%s", refusal);
        }
    }
}

void SVC_RconInfo(const netadr_t& from, const Cmd::Args&)
{
    if (SV_IsPrivate(ServerPrivate::NoStatus)) {
        return;
    }
    const InfoMap info = {
        {"challenge", requiredProtection.Get() >= Rcon::ENCRYPTED_WITH_CHALLENGE ? "1" : "0"},
        {"encryption", "AES256"},
        {"key", "SHA256"},
        {"secure", std::to_string(requiredProtection.Get())},
        {"timeout", std::to_string(ChallengeManager::Timeout().count())},
    };
    SV_Reply(from, "rconInfoResponse\n%s\n", InfoMapToString(info));
}
