// Text that the client queues or runs on someone's behalf, as whose it is: a press of a key, the connect text that
// "reconnect" repeats, the release that a press prepared. Main thread only.
#pragma once

#include "core/command/command.h"

#include <optional>
#include <string_view>

// Who gave a text, with the origin of the player's hand where it is the player's.
struct TextAuthor {
    Cmd::CommandOwner owner;
    std::optional<Cmd::PlayerOrigin> hand; // set only while `owner` is the player's hand
};

// Of the running command; no one's between commands.
TextAuthor CL_AuthorOfRunningCommand();

// The player's hand, from `origin`.
TextAuthor CL_PlayersHand(Cmd::PlayerOrigin origin);

// In front of the buffer, as the author's.
void CL_BufferInFrontAs(std::string_view text, bool expandCvars, const TextAuthor& author);

// At the end of the buffer, as the engine's own work: for the fixed texts that keys of the engine give, such as the
// console's shortcuts, which change nothing that only the player may.
void CL_BufferEngineText(std::string_view text);

// Runs one command now, as the author's.
void CL_ExecuteAs(std::string_view text, const TextAuthor& author);
