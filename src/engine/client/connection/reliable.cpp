// The ring of text commands for the server.
#include "client/connection/reliable.h"

#include "client/client.h"
#include "client/state.h"
#include "core/command/command.h"
#include "core/command/legacy_command.h"
#include "core/error.h"
#include "core/log/log.h"
#include "core/text/c_strings.h"

namespace {

// Commands reliableAcknowledge + 1 to reliableSequence are still unacknowledged; at 256 of them,
// one more would overwrite the oldest.
bool RingIsFull()
{
    return clc.reliableSequence - clc.reliableAcknowledge >= MAX_RELIABLE_COMMANDS;
}

} // namespace

void CL_AddReliableCommand(std::string_view text)
{
    text = text.substr(0, text.find('\0'));
    // As a signed char, a byte from 0x80 up is negative, so this one comparison skips it along
    // with blanks and control characters.
    while (!text.empty() && static_cast<signed char>(text.front()) <= ' ') {
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return;
    }
    if (RingIsFull()) {
        Sys::Drop("Client command overflow");
    }
    clc.reliableCommands[++clc.reliableSequence] = text.substr(0, MAX_STRING_CHARS - 1);
}

void CL_AddFinalReliableCommand(std::string_view text)
{
    // Stepping back leaves 255 pending, so the call below passes its own check and reuses the
    // newest command's number.
    if (RingIsFull()) {
        clc.reliableSequence--;
    }
    CL_AddReliableCommand(text);
}

void CL_AcknowledgeReliableCommands(int32_t sequence)
{
    // With reliableSequence at 300, 44 to 300 are taken as they are; 43 or 301 becomes 300, which
    // empties the ring.
    const bool plausible = sequence >= clc.reliableSequence - MAX_RELIABLE_COMMANDS && sequence <= clc.reliableSequence;
    clc.reliableAcknowledge = plausible ? sequence : clc.reliableSequence;
}

void CL_ForwardCommandToServer(const Cmd::Args& args)
{
    const std::string& name = args.Argv(0);
    // The release of a key whose press was unknown too.
    if (name.starts_with('-')) {
        return;
    }
    if (name.empty() || name.starts_with('+') || clc.demoPlaying || cls.state < CONNSTATE_CONNECTED) {
        if (Cmd::MayNotice()) {
            Log::Notice("Unknown command \"%s\"\n", Cmd::ShownText(name));
        }
        return;
    }
    CL_AddReliableCommand(args.Argc() > 1 ? args.EscapedArgs(0) : name);
}

void CL_ForwardToServer_f()
{
    // Stricter than CL_ForwardCommandToServer, which already sends from CONNSTATE_CONNECTED on.
    if (cls.state != CONNSTATE_ACTIVE || clc.demoPlaying) {
        Log::Notice("Not connected to a server.");
        return;
    }
    CL_AddReliableCommand(Cmd_ArgsFrom(1));
}
