// Queuing and running text as whose it is.
#include "client/owned_text.h"

TextAuthor CL_AuthorOfRunningCommand()
{
    return {Cmd::RunningCommandOwner(), Cmd::RunningPlayerOrigin()};
}

TextAuthor CL_PlayersHand(Cmd::PlayerOrigin origin)
{
    return {{.player = true}, origin};
}

// The player's origin is kept: an owned text of the player's would otherwise read as typed.
void CL_BufferInFrontAs(std::string_view text, bool expandCvars, const TextAuthor& author)
{
    if (author.hand) {
        const Cmd::PlayerScope player(*author.hand);
        Cmd::BufferCommandTextInternal(text, expandCvars, nullptr, false);
    } else {
        Cmd::BufferOwnedCommandTextInFront(text, expandCvars, author.owner);
    }
}

// Unlike text queued from inside the engine's work, which the buffer gives no rights of the engine, this is the
// engine's own fixed text, queued as the engine's.
void CL_BufferEngineText(std::string_view text)
{
    Cmd::BufferOwnedCommandText(text, false, {.engine = true});
}

void CL_ExecuteAs(std::string_view text, const TextAuthor& author)
{
    if (author.hand) {
        const Cmd::PlayerScope player(*author.hand);
        Cmd::ExecuteCommand(text);
    } else {
        Cmd::ExecuteOwnedCommand(text, author.owner);
    }
}
