// Writes game states and snapshots.
#include "server/snapshot/messages.h"

#include "network/coding/delta.h"
#include "network/coding/snapshot_header.h"
#include "server/clients/download.h"
#include "server/clients/server_commands.h"
#include "server/cvars.h"
#include "server/snapshot/transmit.h"
#include "server/snapshot/visibility.h"
#include "server/state.h"

namespace {

// An older base may have left the client's ring by the time the snapshot arrives.
constexpr int MAX_DELTA_DISTANCE = PACKET_BACKUP - 4;

// A message that begins, as all do, with the state of the reliable commands in both directions.
class ServerMessage {
public:
    // The acknowledged client command and the pending server commands come first, before the
    // caller adds its own part. The object must outlive the sending, since it holds the bytes.
    explicit ServerMessage(client_t& client)
    {
        MSG_Init(msg, buffer, sizeof(buffer));
        MSG_WriteLong(msg, client.lastClientCommand);
        SV_WritePendingServerCommands(client, msg);
    }
    // The message writes into the buffer of the same object, so the message of a copy would still
    // point into the original.
    ServerMessage(const ServerMessage&) = delete;

    msg_t msg;

private:
    uint8_t buffer[MAX_MSGLEN];
};

void WriteGameState(const client_t& client, msg_t& msg)
{
    MSG_WriteByte(msg, svc_gamestate);
    MSG_WriteLong(msg, client.reliableSequence);

    for (int index = 0; index < MAX_CONFIGSTRINGS; index++) {
        // Each string is sent with its index, so empty ones can be left out.
        if (!sv.configstrings[index].empty()) {
            MSG_WriteByte(msg, svc_configstring);
            MSG_WriteShort(msg, index);
            MSG_WriteBigString(msg, sv.configstrings[index]);
        }
    }
    for (const serverEntity_t& entity : sv.serverEntities) {
        // Number 0 marks an entity without a baseline.
        if (entity.baseline.number != 0) {
            MSG_WriteByte(msg, svc_baseline);
            MSG_WriteDeltaEntity(msg, nullptr, &entity.baseline, true);
        }
    }

    // Ends the list of strings and baselines. The two numbers after it have no marker of their
    // own, so their order is part of the format.
    MSG_WriteByte(msg, svc_EOF);
    MSG_WriteLong(msg, SV_ClientNumber(client));
    MSG_WriteLong(msg, sv.checksumFeed);
}

// Null for a snapshot that must stand on its own.
const clientSnapshot_t* ChooseDeltaBase(client_t& client, int32_t sequence)
{
    // No message to build on, or a client that is not in the game yet or any more.
    if (client.deltaBaseMessage <= 0 || client.state != CS_ACTIVE) {
        return nullptr;
    }
    if (sequence - client.deltaBaseMessage > MAX_DELTA_DISTANCE) {
        Log::Debug("%s^*: Delta request from out of date packet.", client.name);
        return nullptr;
    }
    const clientSnapshot_t& base = client.Frame(client.deltaBaseMessage);
    // Snapshots share one ring of entities, addressed by indices that keep growing. With 5000 as
    // the next index and a ring of 4096, a base that starts at 904 or lower is refused, and one
    // that starts at 905 is still whole.
    if (base.firstEntity <= svs.nextSnapshotEntities - svs.numSnapshotEntities) {
        Log::Debug("%s^*: Delta request from out of date entities.", client.name);
        return nullptr;
    }
    return &base;
}

// Walks a snapshot's entities by ascending number.
class EntityCursor {
public:
    // Greater than any entity number, so a cursor that has run out compares as later than one that
    // has not.
    static constexpr int END = MAX_GENTITIES;

    // Without a frame the range is empty, and the cursor is at its end from the start.
    explicit EntityCursor(const clientSnapshot_t* frame)
        : index(frame ? frame->firstEntity : 0), end(frame ? index + frame->entityCount : 0)
    {
    }

    int Number() const { return index < end ? svs.SnapshotEntity(index).number : END; }
    // Only valid while Number() is not END, as nothing is checked here.
    const entityState_t* Take() { return &svs.SnapshotEntity(index++); }

private:
    int32_t index;
    int32_t end;
};

// Merges two lists sorted by entity number. With 1, 4, 7 before and 1, 5, 7 now, it writes 1 as a
// change, 4 as removed, 5 as new against its baseline, and 7 as a change. Without a base, every
// entity is written against its baseline.
void SV_EmitPacketEntities(const clientSnapshot_t* from, const clientSnapshot_t& to, msg_t& msg)
{
    MSG_WriteShort(msg, to.entityCount);
    EntityCursor before(from);
    EntityCursor now(&to);
    while (before.Number() != EntityCursor::END || now.Number() != EntityCursor::END) {
        const int number = now.Number();
        if (number == before.Number()) {
            MSG_WriteDeltaEntity(msg, before.Take(), now.Take(), false);
        } else if (number < before.Number()) {
            MSG_WriteDeltaEntity(msg, &sv.serverEntities[number].baseline, now.Take(), true);
        } else {
            // Only the old snapshot has this entity. The null target stands for its removal.
            MSG_WriteDeltaEntity(msg, before.Take(), nullptr, true);
        }
    }
    // Takes the place of an entity number and so ends the list.
    MSG_WriteBits(msg, ENTITYNUM_NONE, GENTITYNUM_BITS);
}

int SnapshotFlags(const client_t& client)
{
    return svs.snapParityBit | (client.rateLimited ? SNAPBIT_RATE_LIMITED : 0) |
           (client.state != CS_ACTIVE ? SNAPBIT_NOT_IN_GAME : 0);
}

void SV_WriteSnapshotMessage(client_t& client, msg_t& msg)
{
    const int32_t sequence = SV_NextMessageSequence(client);
    // The frame stays in the client's ring under this sequence, where a later snapshot can find it
    // as its base.
    clientSnapshot_t& frame = client.Frame(sequence);
    SV_FillSnapshotFrame(client, frame);
    // Chosen after the frame is filled, so that the age check sees the entity ring as the new
    // snapshot has left it.
    const clientSnapshot_t* base = ChooseDeltaBase(client, sequence);

    // Both fields must be set before the header is written, because it is made from the frame.
    frame.serverTime = sv.time;
    frame.snapFlags = SnapshotFlags(client);

    MSG_WriteByte(msg, svc_snapshot);
    // The base is named by its distance: sequence 120 on base 117 sends 3. A distance of 0 means
    // that there is none.
    MSG_WriteSnapshotHeader(msg, frame, base ? sequence - client.deltaBaseMessage : 0);
    MSG_WriteDeltaPlayerstate(msg, base ? &base->ps : nullptr, frame.ps);
    SV_EmitPacketEntities(base, frame, msg);

    // Pads the message with the configured number of single bytes, and stops as soon as it is
    // full.
    for (int i = 0; i < sv_padPackets->integer && !msg.overflowed; i++) {
        MSG_WriteByte(msg, svc_nop);
    }
}

} // namespace

void SV_SendClientGameState(client_t& client)
{
    Log::Debug("SV_SendClientGameState() for %s", client.name);
    Log::Debug("Going from CS_CONNECTED to CS_PRIMED for %s", client.name);
    client.state = CS_PRIMED;
    // Taken before the message goes out, so that it names the message that carries this game
    // state.
    client.gamestateMessageNum = SV_NextMessageSequence(client);

    ServerMessage message(client);
    WriteGameState(client, message.msg);
    Log::Debug("Sending %i bytes in gamestate to client: %i", message.msg.cursize, SV_ClientNumber(client));
    SV_SendMessageToClient(message.msg, client);
}

void SV_SendClientSnapshot(client_t& client)
{
    // Bots have no connection to send to.
    if (client.IsBot()) {
        return;
    }
    ServerMessage message(client);
    msg_t& msg = message.msg;
    // Clients that are still connecting get no snapshot, but the message goes out all the same
    // with server commands and download data. A zombie still gets snapshots, flagged as not in the
    // game.
    if (client.state == CS_ACTIVE || client.state == CS_ZOMBIE) {
        SV_WriteSnapshotMessage(client, msg);
    }
    SV_WriteDownloadToClient(client, msg);
    SV_SendMessageToClient(msg, client);

    // An overflowed message is left out of the bandwidth totals.
    if (!msg.overflowed) {
        sv.bandwidth.bpsTotalBytes += msg.cursize;
        sv.bandwidth.ucompTotalBytes += msg.uncompressedBits / 8;
    }
}
