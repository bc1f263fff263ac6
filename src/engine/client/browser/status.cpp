// "getstatus" requests and their replies.
#include "client/browser/status.h"

#include "client/connection/address_argument.h"
#include "client/state.h"
#include "core/clock.h"
#include "core/command/command.h"
#include "core/command/legacy_command.h"
#include "core/log/log.h"
#include "core/text/info_string.h"

#include <algorithm>

// Asks servers for their status and keeps the answers in a fixed set of slots, found by address.
// CL_ServerStatus_f sends the request and prepares a slot with printing switched on;
// CL_ServerStatusResponse later fills that slot, prints the result and releases it. A reply from
// an address without a slot is ignored, so a caller has to store the address in the slot it gets
// from CL_GetServerStatus.
std::array<serverStatus_t, MAX_SERVERSTATUSREQUESTS> cl_serverStatusList;

namespace {

serverStatus_t* FindStatus(const netadr_t& address)
{
    const auto found = std::find_if(cl_serverStatusList.begin(), cl_serverStatusList.end(),
                                    [&](const serverStatus_t& slot) { return NET_CompareAdr(address, slot.address); });
    return found == cl_serverStatusList.end() ? nullptr : &*found;
}

// A line is: score, ping, name.
void PrintPlayer(const Log::Logger& log, int index, std::string_view line)
{
    const size_t firstBlank = line.find(' ');
    const std::string_view afterScore = firstBlank == line.npos ? "" : line.substr(firstBlank + 1);
    const size_t secondBlank = afterScore.find(' ');
    // The line "12 48 Big Joe" gives score 12, ping 48 and the name "Big Joe", as the name runs to
    // the end and may contain blanks. If either blank is missing, the name is "unknown".
    const std::string_view name = secondBlank == line.npos ? "unknown" : afterScore.substr(secondBlank + 1);
    log.Notice("%-2d   %-3d    %-3d   %s", index, Str::ToInt(line), Str::ToInt(afterScore), name);
}

void PrintStatus(std::string_view settings, const std::vector<std::string>& players)
{
    const Log::Logger log = Log::defaultLogger.WithoutSuppression();
    log.Notice("Server settings:");
    for (const auto& [key, value] : InfoStringToMap(settings)) {
        log.Notice("%-24s%s", key, value);
    }
    log.Notice("\nPlayers:");
    log.Notice("num: score: ping: name:");
    for (int index = 0; index < std::ssize(players); index++) {
        PrintPlayer(log, index, players[index]);
    }
}

// The server that the command names, else the one being played on.
std::optional<netadr_t> ServerToAsk()
{
    if (const std::optional<ServerArgument> server = CL_ParseServerArgument(Cmd::GetCurrentArgs())) {
        const netadr_t address = CL_ResolveServer(server->text, server->family);
        // A named server that can't be resolved ends the command; it does not fall back to the
        // current one.
        return address.type == netadrtype_t::NA_BAD ? std::nullopt : std::optional(address);
    }
    // While a demo plays, there is no live server behind the connection state.
    if (cls.state == CONNSTATE_ACTIVE && !clc.demoPlaying) {
        return clc.serverAddress;
    }
    Log::Notice("Not connected to a server.\n");
    Cmd_PrintUsage(SERVER_ARGUMENT_USAGE);
    return std::nullopt;
}

} // namespace

// Prefers the slot that already belongs to the address, then one whose answer has been fetched,
// and finally the one with the oldest request, which is thereby given up. The slot may still hold
// another server's data, so the caller must overwrite it.
serverStatus_t& CL_GetServerStatus(const netadr_t& address)
{
    if (serverStatus_t* slot = FindStatus(address)) {
        return *slot;
    }
    for (serverStatus_t& slot : cl_serverStatusList) {
        if (slot.retrieved) {
            return slot;
        }
    }
    return *std::min_element(cl_serverStatusList.begin(), cl_serverStatusList.end(),
                             [](const auto& a, const auto& b) { return a.startTime < b.startTime; });
}

void CL_ServerStatusResponse(const netadr_t& from, msg_t& msg)
{
    serverStatus_t* slot = FindStatus(from);
    if (!slot) {
        return;
    }
    const std::string settings = MSG_ReadStringLine(msg);
    std::vector<std::string> players;
    std::string text = settings + '\\';
    // An empty line, or the end of the message if that reads as one, closes the list of players.
    for (std::string line; !(line = MSG_ReadStringLine(msg)).empty();) {
        // Settings "\a\1" with players "5 40 X" and "7 60 Y" become "\a\1\\5 40 X\7 60 Y\" in the
        // slot: the doubled backslash separates the settings from the players. The line is copied
        // here before it is moved away below.
        text += '\\' + line;
        players.push_back(std::move(line));
    }

    // Only the stored text is cut to the size limit; printing uses the full settings and players.
    slot->string = (text + '\\').substr(0, BIG_INFO_STRING - 1);
    slot->time = Sys::Milliseconds();
    slot->pending = false;
    if (slot->print) {
        PrintStatus(settings, players);
        // Once printed, the answer is no longer needed, and CL_GetServerStatus may hand the slot
        // to another server.
        slot->retrieved = true;
    }
}

void CL_ServerStatus_f()
{
    if (const std::optional<netadr_t> address = ServerToAsk()) {
        Net::OutOfBandText(netsrc_t::NS_CLIENT, *address, "getstatus");
        // Replaces the whole slot, so nothing from an earlier answer survives. Asking the same
        // server again reuses its slot.
        CL_GetServerStatus(*address) = {
            .string = "", .address = *address, .startTime = Sys::Milliseconds(), .pending = true, .print = true};
    }
}
