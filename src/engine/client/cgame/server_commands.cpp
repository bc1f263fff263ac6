// Config strings, the disconnect, map restarts and the key challenge.
#include "client/cgame/server_commands.h"

#include "client/connection/key_pair.h"
#include "client/connection/parse.h"
#include "client/state.h"
#include "core/command/legacy_command.h"
#include "core/error.h"
#include "core/text/info_string.h"
#include "core/text/strings.h"

namespace {

// Matches the first word of a server command against a table and runs the handler found there. The
// handler's result decides whether the module sees the command, and unlisted commands pass
// through. A config string split over "bcs0", "bcs1" and "bcs2" gathers in one buffer that
// outlives the single calls, so the pieces must arrive in that order. The last piece feeds the
// assembled "cs" text back into the same lookup.
constexpr int ARG_INDEX = 1;
constexpr int ARG_VALUE = 2;

// The "cs" command of a config string that is too long for one server command, as far as it has arrived.
std::string bigConfigString;

// Both paths end in a drop, so no result is ever returned.
bool Disconnect(const Cmd::Args& args, std::string&)
{
    if (args.Argc() < 2) {
        Sys::Drop("Server disconnected");
    }
    Sys::Drop("Server disconnected: %s", args.Argv(1));
}

bool SetConfigString(const Cmd::Args& args, std::string&)
{
    if (args.Argc() <= ARG_VALUE) {
        Sys::Drop("CL_ConfigstringModified: wrong command received");
    }
    const int index = Str::ToInt(args.Argv(ARG_INDEX));
    if (index < 0 || index >= MAX_CONFIGSTRINGS) {
        Sys::Drop("CL_ConfigstringModified: bad index %i", index);
    }
    // An unchanged value is skipped, so a repeated system info string does not run
    // CL_SystemInfoChanged again.
    if (cl.configstrings[index] != args.Argv(ARG_VALUE)) {
        cl.configstrings[index] = args.Argv(ARG_VALUE);
        if (index == CONFIGSTRING_SYSTEMINFO) {
            CL_SystemInfoChanged();
        }
    }
    return true;
}

void ExtendBigConfigString(std::string_view text)
{
    // With >= the text stays at BIG_INFO_STRING - 1 characters at most, the same bound to which
    // the first piece is cut.
    if (bigConfigString.size() + text.size() >= BIG_INFO_STRING) {
        Sys::Drop("bcs exceeded BIG_INFO_STRING");
    }
    bigConfigString += text;
}

bool BeginBigConfigString(const Cmd::Args& args, std::string&)
{
    if (args.Argc() > ARG_VALUE) {
        // Assigning, not appending, discards whatever an earlier sequence left behind.
        bigConfigString =
            Str::Format("cs %s %s", args.Argv(ARG_INDEX), args.EscapedArgs(ARG_VALUE)).substr(0, BIG_INFO_STRING - 1);
    }
    return false;
}

bool ContinueBigConfigString(const Cmd::Args& args, std::string&)
{
    if (args.Argc() > ARG_VALUE) {
        ExtendBigConfigString(Cmd_QuoteString(args.Argv(ARG_VALUE)));
    }
    return false;
}

bool FinishBigConfigString(const Cmd::Args& args, std::string& newText)
{
    if (args.Argc() <= ARG_VALUE) {
        return false;
    }
    // The lone quote opens an empty stretch, which adds nothing to the value.
    ExtendBigConfigString(Cmd_QuoteString(args.Argv(ARG_VALUE)) + '"');
    // The module gets the whole text, while the nested call stores the value and supplies the
    // result.
    newText = bigConfigString;
    return CL_HandleServerCommand(bigConfigString, newText);
}

// The times of the old commands mean nothing after a restart.
bool RestartMap(const Cmd::Args&, std::string&)
{
    cl.cmds.fill({});
    return true;
}

bool AnswerKeyChallenge(const Cmd::Args& args, std::string&)
{
    CL_AnswerKeyChallenge(args);
    return false;
}

struct ServerCommand {
    std::string_view name;
    bool (*handle)(const Cmd::Args& args, std::string& newText);
};

constexpr ServerCommand SERVER_COMMANDS[] = {
    {"disconnect", Disconnect},
    {"cs", SetConfigString},
    {"bcs0", BeginBigConfigString},
    {"bcs1", ContinueBigConfigString},
    {"bcs2", FinishBigConfigString},
    {"map_restart", RestartMap},
    {"popup", [](const Cmd::Args&, std::string&) { return false; }},
    {"pubkey_decrypt", AnswerKeyChallenge},
};

} // namespace

bool CL_HandleServerCommand(std::string_view text, std::string& newText)
{
    const Cmd::Args args(text);
    for (const ServerCommand& command : SERVER_COMMANDS) {
        if (args.Argv(0) == command.name) {
            return command.handle(args, newText);
        }
    }
    // Text without a single word is not passed on.
    return args.Argc() > 0;
}
