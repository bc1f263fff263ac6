// Keeps the config strings and sends their changes as reliable commands.
#include "server/map/config_strings.h"

#include "core/command/legacy_command.h"
#include "core/cvar/legacy_cvar.h"
#include "core/cvar/registry.h"
#include "core/error.h"
#include "server/clients/server_commands.h"
#include "server/state.h"

namespace {

// Stores config strings, marks those that changed, and later turns each marked one into commands
// for the clients. SV_SetConfigstring only stores and marks, so several changes between two calls
// of SV_UpdateConfigStrings cost one update with the latest text. A text too long for one command
// is cut into pieces, which the client must get in order.
constexpr size_t MAX_PIECE_LENGTH = 959;

std::string Command(std::string_view tag, int index, std::string_view text)
{
    return Str::Format("%s %i %s\n", tag, index, Cmd_QuoteString(text));
}

// The beginning of the text that one command can carry. Quoting may double a character.
std::string_view FirstPiece(int index, std::string_view text)
{
    // Measured with "bcs0", which is as long as "bcs1" and "bcs2", so the result fits under those
    // tags too.
    std::string_view piece = text.substr(0, MAX_PIECE_LENGTH);
    for (size_t length; (length = Command("bcs0", index, piece).size()) > MAX_SERVER_COMMAND_LENGTH;) {
        // Removing a character shortens the command by one or two. Half the excess, rounded up,
        // therefore cuts hardly more than needed: 5 too many removes 3 characters, and the loop
        // measures again.
        piece.remove_suffix((length - MAX_SERVER_COMMAND_LENGTH + 1) / 2);
    }
    return piece;
}

// One "cs", or the pieces "bcs0", "bcs1" as often as needed, and "bcs2".
std::vector<std::string> UpdateCommands(int index, std::string_view text)
{
    if (text.size() <= MAX_PIECE_LENGTH) {
        if (std::string whole = Command("cs", index, text); whole.size() <= MAX_SERVER_COMMAND_LENGTH) {
            return {std::move(whole)};
        }
    }
    std::vector<std::string> commands;
    while (!text.empty()) {
        const std::string_view piece = FirstPiece(index, text);
        text.remove_prefix(piece.size());
        // The piece is already off the text, so an empty text means the last piece. There are at
        // least two: what did not fit as "cs" cannot fit under the longer "bcs0". If quoting adds
        // nothing and the limit allows it, 2000 characters go as 959, 959 and 82.
        commands.push_back(Command(commands.empty() ? "bcs0" : text.empty() ? "bcs2" : "bcs1", index, piece));
    }
    return commands;
}

bool WantsUpdate(const client_t& client, int index)
{
    // A client without an entity has no flags to read and counts as willing.
    const bool declinesServerInfo = client.gentity && (client.gentity->serverFlags & ENTFLAG_NO_SERVERINFO);
    return client.state >= CS_PRIMED && !(index == CONFIGSTRING_SERVERINFO && declinesServerInfo);
}

void SendUpdate(int index)
{
    for (const std::string& command : UpdateCommands(index, sv.configstrings[index])) {
        for (client_t& client : svs.clients) {
            // Asked again for every piece, because a client can be dropped when a command is added
            // for it.
            if (WantsUpdate(client, index)) {
                SV_AddServerCommand(client, command);
            }
        }
    }
}

bool IsValidIndex(int index)
{
    return index >= 0 && index < MAX_CONFIGSTRINGS;
}

} // namespace

void SV_SetConfigstring(int index, std::string_view text)
{
    if (!IsValidIndex(index)) {
        Sys::Drop("SV_SetConfigstring: bad index %i", index);
    }
    // Setting the same text again marks nothing, and so sends nothing.
    if (sv.configstrings[index] != text) {
        sv.configstrings[index] = text;
        sv.configstringChanged[index] = true;
    }
}

const std::string& SV_GetConfigstring(int index)
{
    if (!IsValidIndex(index)) {
        Sys::Drop("SV_GetConfigstring: bad index %i", index);
    }
    return sv.configstrings[index];
}

void SV_UpdateInfoStrings(int cvarFlags)
{
    if (cvarFlags & Cvar::SERVERINFO) {
        SV_SetConfigstring(CONFIGSTRING_SERVERINFO, Cvar_InfoString(Cvar::SERVERINFO));
        // Cleared once the string is rebuilt, so that the next change of such a cvar shows up
        // again.
        cvar_modifiedFlags &= ~Cvar::SERVERINFO;
    }
    if (cvarFlags & Cvar::SYSTEMINFO) {
        SV_SetConfigstring(CONFIGSTRING_SYSTEMINFO, Cvar_InfoString(Cvar::SYSTEMINFO, true));
        cvar_modifiedFlags &= ~Cvar::SYSTEMINFO;
    }
}

void SV_UpdateConfigStrings()
{
    // The exchange stands first in the condition, so a mark is cleared even when nothing is sent.
    // A restart does send, since its clients keep the game state they have.
    for (int index = 0; index < MAX_CONFIGSTRINGS; index++) {
        // A change during a load needs no command: the game state will carry it.
        if (std::exchange(sv.configstringChanged[index], false) && (sv.state == SMS_RUNNING || sv.inRestart)) {
            SendUpdate(index);
        }
    }
}
