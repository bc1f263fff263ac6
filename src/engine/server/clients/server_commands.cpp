// The ring of reliable server commands.
#include "server/clients/server_commands.h"

#include "core/log/log.h"
#include "core/text/c_strings.h"
#include "server/clients/slots.h"
#include "server/state.h"

namespace {

// Keeps numbered text commands for each client until the client acknowledges them.
// SV_AddServerCommand gives a command the next number and stores it, and
// SV_WritePendingServerCommands puts all those after reliableAcknowledge into a message. With 10
// acknowledged and 13 the newest, it writes 11, 12 and 13, and does so again until
// ReadAcknowledgements raises the mark. A client that falls too far behind is dropped, after its
// backlog has been logged.
void LogPendingCommands(client_t& client, std::string_view newCommand)
{
    const Log::Logger log = Log::defaultLogger.WithoutSuppression();
    log.Debug("===== pending server commands =====");
    for (int32_t sequence = client.reliableAcknowledge + 1; sequence <= client.reliableSequence; sequence++) {
        log.Debug("cmd %5d: %s", sequence, client.ReliableCommand(sequence));
    }
    log.Debug("cmd %5d: %s", client.reliableSequence + 1, newCommand);
}

} // namespace

void SV_AddServerCommand(client_t& client, std::string_view text)
{
    client.reliableSequence++;

    // Equality only: the commands that the drop itself sends must get through.
    if (client.reliableSequence - client.reliableAcknowledge == MAX_RELIABLE_COMMANDS + 1) {
        LogPendingCommands(client, text);
        SV_DropClient(client, "Server command overflow");
        return;
    }
    client.ReliableCommand(client.reliableSequence) = text.substr(0, MAX_STRING_CHARS - 1);
}

void SV_SendServerCommand(client_t* client, std::string_view text)
{
    if (text.size() > MAX_SERVER_COMMAND_LENGTH) {
        return;
    }
    if (client) {
        SV_AddServerCommand(*client, text);
        return;
    }
    for (client_t& recipient : svs.clients) {
        if (recipient.state >= CS_PRIMED && !recipient.IsBot()) {
            SV_AddServerCommand(recipient, text);
        }
    }
}

void SV_WritePendingServerCommands(client_t& client, msg_t& msg)
{
    for (int32_t sequence = client.reliableAcknowledge + 1; sequence <= client.reliableSequence; sequence++) {
        MSG_WriteByte(msg, svc_serverCommand);
        MSG_WriteLong(msg, sequence);
        MSG_WriteString(msg, client.ReliableCommand(sequence));
    }
    // Records what has been written at least once; what gets repeated depends on
    // reliableAcknowledge alone.
    client.reliableSent = client.reliableSequence;
}
