// Reads and runs user commands.
#include "server/clients/user_commands.h"

#include "core/log/log.h"
#include "network/coding/delta.h"
#include "server/clients/slots.h"
#include "server/game/game_vm.h"
#include "server/state.h"

#include <span>

namespace {

// Empty when the batch is malformed.
std::span<const usercmd_t> ReadBatch(msg_t& msg, std::span<usercmd_t, MAX_PACKET_USERCMDS> storage)
{
    const int count = MSG_ReadByte(msg);
    if (count < 1) {
        Log::Notice("cmdCount < 1\n");
        return {};
    }
    if (count > MAX_PACKET_USERCMDS) {
        Log::Notice("cmdCount > MAX_PACKET_USERCMDS\n");
        return {};
    }
    // The first command is coded against an all-zero one and each later one against its
    // predecessor, so they must be read in order.
    usercmd_t previous{};
    for (usercmd_t& command : storage.first(count)) {
        MSG_ReadDeltaUsercmd(msg, previous, command);
        previous = command;
    }
    // One read past the end discards the whole batch, since its values can no longer be relied on.
    return storage.first(MSG_ReadPastEnd(msg) ? 0 : count);
}

void SV_RunUserCommand(client_t& client, const usercmd_t& command)
{
    // Stored first, because the message to the module carries only the client's number.
    client.lastUserCommand = command;
    if (client.state == CS_ACTIVE) { // the module may have dropped the client for an earlier command
        gvm.SendMsg<SGame::ClientThinkMsg>(SV_ClientNumber(client));
    }
}

} // namespace

void SV_UserMove(client_t& client, msg_t& msg, bool delta)
{
    // A message that has not been sent yet cannot serve as a base for deltas.
    const bool acknowledgesSentMessage = client.messageAcknowledge < client.netchan.outgoingSequence;
    client.deltaBaseMessage = delta && acknowledgesSentMessage ? client.messageAcknowledge : NO_DELTA_BASE;

    std::array<usercmd_t, MAX_PACKET_USERCMDS> storage{};
    const std::span<const usercmd_t> commands = ReadBatch(msg, storage);
    if (commands.empty()) {
        return;
    }
    client.Frame(client.messageAcknowledge).messageAcked = svs.time;

    if (client.state == CS_PRIMED) {
        // The loop below skips this command, as it is not later than itself: times 100, 120 and
        // 140 run only 120 and 140.
        client.lastUserCommand = commands.front();
        SV_ActivateClient(client);
    }
    if (client.state != CS_ACTIVE) {
        // A client that is not in the game gets whole snapshots.
        client.deltaBaseMessage = NO_DELTA_BASE;
        return;
    }

    // Packets repeat recent commands, and one that is later than the last was made before a restart.
    for (const usercmd_t& command : commands) {
        // After a command of time 120, a batch of 100, 120 and 140 runs only 140. In a batch of
        // 900, 950 and 20, the first two exceed the last and are skipped.
        if (command.serverTime > client.lastUserCommand.serverTime &&
            command.serverTime <= commands.back().serverTime) {
            SV_RunUserCommand(client, command);
        }
    }
}
