// The outgoing queue and rate control.
#include "server/snapshot/transmit.h"

#include "server/clients/slots.h"
#include "server/cvars.h"
#include "server/state.h"

#include <algorithm>

namespace {

// Sends a finished message at once when the channel is free, and queues a copy while fragments of
// an earlier one are unsent. A send also sets client.nextSnapshotTime, from the message's size and
// the client's rate. SV_SendNextFragment keeps a fragmented message moving, and the queue drains
// behind its last fragment. A client whose queue is already full is dropped.
constexpr size_t MAX_QUEUED_MESSAGES = 64;

// No message is charged as more than one full packet, and each as having headers.
constexpr int MAX_CHARGED_BYTES = 1500;
constexpr int HEADER_BYTES = 48;

constexpr int LOWEST_MAX_RATE = 1000;

// Between the messages to a client that neither plays nor downloads.
constexpr int IDLE_INTERVAL_MSEC = 1000;

// How long that many bytes take at the client's rate.
int RateMilliseconds(const client_t& client, int size)
{
    if (sv_maxRate->integer != 0 && sv_maxRate->integer < LOWEST_MAX_RATE) {
        SV_CorrectCvar("sv_MaxRate", std::to_string(LOWEST_MAX_RATE));
    }
    const int limit = (client.IsDownloading() ? sv_dl_maxRate : sv_maxRate)->integer;
    const int rate = limit != 0 ? std::min(limit, client.rate) : client.rate;
    // With a rate of 25000, 1000 bytes take 1048 * 1000 / 25000 = 41 ms, and 4000 bytes are
    // charged as 1500 and take 61 ms.
    return (std::min(size, MAX_CHARGED_BYTES) + HEADER_BYTES) * 1000 / rate;
}

void ScheduleNextMessage(client_t& client, int size)
{
    if (client.IsLocal() || (sv_lanForceRate->integer && Sys_IsLANAddress(client.netchan.remoteAddress))) {
        // A time already past, so that neither the rate nor the snapshot interval holds the client
        // back.
        client.nextSnapshotTime = svs.time - 1;
        return;
    }
    const int rateMsec = RateMilliseconds(client, size);
    // A download is paced by the rate alone, even where the snapshot interval is longer.
    client.rateLimited = client.IsDownloading() || rateMsec >= client.snapshotInterval;
    int interval = client.rateLimited ? rateMsec : client.snapshotInterval;
    if (client.state != CS_ACTIVE && !client.IsDownloading()) {
        interval = std::max(interval, IDLE_INTERVAL_MSEC);
    }
    client.nextSnapshotTime = svs.time + interval;
}

// The queue follows the last fragment at once, so that nothing newer can overtake it.
void TransmitNextFragment(client_t& client)
{
    Netchan_TransmitNextFragment(client.netchan);
    // A queued message may be fragmented in its turn, which ends the loop until its own last
    // fragment has gone.
    while (!client.netchan.unsentFragments && !client.netchanQueue.empty()) {
        const netchanQueueEntry_t& message = client.netchanQueue.front();
        Netchan_Transmit(client.netchan, static_cast<int>(message.size()), message.data());
        client.netchanQueue.pop_front();
    }
}

} // namespace

int32_t SV_NextMessageSequence(const client_t& client)
{
    // The message in fragments still holds outgoingSequence. With that at 100 and two messages
    // queued, those get 101 and 102, and a new one 103.
    const size_t waiting = client.netchanQueue.size() + (client.netchan.unsentFragments ? 1 : 0);
    return client.netchan.outgoingSequence + static_cast<int32_t>(waiting);
}

void SV_SendMessageToClient(msg_t& msg, client_t& client)
{
    // The frame must be found before anything is transmitted, because sending moves the sequence
    // number on.
    clientSnapshot_t& frame = client.Frame(SV_NextMessageSequence(client));
    frame.messageSize = msg.cursize;
    frame.messageSent = svs.time;
    frame.messageAcked = -1;

    MSG_WriteByte(msg, svc_EOF);
    // Tested after the end marker is written, so that a message with no room left for the marker
    // counts as overflowed too.
    if (msg.overflowed || client.netchanQueue.size() >= MAX_QUEUED_MESSAGES) {
        const bool hasSnapshot = client.state == CS_ACTIVE || client.state == CS_ZOMBIE;
        Log::Warn(hasSnapshot ? "msg overflowed for %s" : "msg overflowed for %s\n", client.name);
        SV_DropClient(client, "Msg overflowed");
        return;
    }

    if (client.netchan.unsentFragments) {
        client.netchanQueue.emplace_back(msg.data, msg.data + msg.cursize);
        TransmitNextFragment(client);
    } else {
        Netchan_Transmit(client.netchan, msg.cursize, msg.data);
    }
    ScheduleNextMessage(client, msg.cursize);
}

void SV_SendNextFragment(client_t& client)
{
    // Measured before the transmission, which changes what is left unsent.
    const int unsent = client.netchan.unsentLength - client.netchan.unsentFragmentStart;
    client.nextSnapshotTime = svs.time + RateMilliseconds(client, unsent);
    TransmitNextFragment(client);
}
