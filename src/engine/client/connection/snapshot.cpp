// Reading a snapshot into the ring.
#include "client/connection/snapshot.h"

#include "client/cvars.h"
#include "client/demo/demo.h"
#include "client/state.h"
#include "core/error.h"
#include "core/log/log.h"
#include "network/coding/delta.h"
#include "network/coding/snapshot_header.h"

#include <algorithm>
#include <span>

namespace {

constexpr int NO_DELTA = -1;
constexpr int UNKNOWN_PING = 999;

// Values of "cl_shownet".
constexpr int SHOW_OPERATIONS = 2;
constexpr int SHOW_SNAPSHOTS = 3;

void CL_DeltaEntity(msg_t& msg, clSnapshot_t& frame, int newnum, const entityState_t& old)
{
    entityState_t state;
    MSG_ReadDeltaEntity(msg, old, state, newnum);
    if (state.number != ENTITYNUM_NONE) {
        frame.entities.push_back(state);
    }
}

// Merges the entities of the message with those of the base; both ascend by number.
void CL_ParsePacketEntities(msg_t& msg, std::span<const entityState_t> base, clSnapshot_t& frame)
{
    frame.entities.reserve(std::clamp(MSG_ReadShort(msg), 0, MAX_GENTITIES));

    auto old = base.begin();
    for (int previous = -1;;) {
        const int number = MSG_ReadBits(msg, GENTITYNUM_BITS);
        if (MSG_ReadPastEnd(msg)) {
            Sys::Drop("CL_ParsePacketEntities: Unexpected end of message");
        }
        if (number == ENTITYNUM_NONE) {
            break;
        }
        if (number <= previous) {
            Sys::Drop("CL_ParsePacketEntities: entity %i follows entity %i", number, previous);
        }
        previous = number;

        while (old != base.end() && old->number < number) {
            frame.entities.push_back(*old++);
        }
        const bool inBase = old != base.end() && old->number == number;
        CL_DeltaEntity(msg, frame, number, inBase ? *old++ : cl.entityBaselines[number]);
    }
    frame.entities.insert(frame.entities.end(), old, base.end());
}

bool HoldsBase(int deltaNum)
{
    const clSnapshot_t& base = cl.snapshots[deltaNum];
    if (!base.valid) {
        Log::Notice("Delta from invalid frame (not supposed to happen!).\n");
        return false;
    }
    if (base.messageNum != deltaNum) {
        Log::Debug("Delta frame too old.");
        return false;
    }
    return true;
}

// A demo can begin here, since nothing from now on refers to an earlier message.
void OnSnapshotWithoutBase()
{
    if (clc.demoRecording) {
        clc.demoWaiting = false;
    } else if (cl_autorecord->integer && !clc.demoPlaying) {
        CL_Record("");
    }
}

// The time since the newest packet whose last user command the server has applied.
int MeasurePing(const OpaquePlayerState& ps)
{
    for (int age = 1; age <= PACKET_BACKUP; age++) {
        const outPacket_t& packet = cl.outPackets[clc.netchan.outgoingSequence - age];
        if (packet.serverTime <= ps.commandTime) {
            return cls.realTime - packet.realTime;
        }
    }
    return UNKNOWN_PING;
}

void Store(const clSnapshot_t& frame)
{
    // The slots of lost messages still hold snapshots from an earlier round of the ring.
    const int64_t firstLost = std::max(int64_t{cl.snap.messageNum} + 1, int64_t{frame.messageNum} - PACKET_MASK);
    for (int64_t lost = firstLost; lost < frame.messageNum; lost++) {
        cl.snapshots[lost].valid = false;
    }

    cl.snap = frame;
    cl.snap.ping = MeasurePing(frame.ps);
    cl.snapshots[frame.messageNum] = cl.snap;
    cl.newSnapshots = true;
    if (cl_shownet->integer == SHOW_SNAPSHOTS) {
        Log::defaultLogger.WithoutSuppression().Notice("   snapshot:%i  delta:%i  ping:%i\n", cl.snap.messageNum,
                                                       cl.snap.deltaNum, cl.snap.ping);
    }
}

// Keeps the storage of its entity list from one snapshot to the next.
clSnapshot_t& EmptySnapshot()
{
    static clSnapshot_t frame;
    std::vector<entityState_t> entities = std::move(frame.entities);
    entities.clear();
    frame = {};
    frame.entities = std::move(entities);
    return frame;
}

} // namespace

void CL_TraceRead(const msg_t& msg, std::string_view what)
{
    if (cl_shownet->integer >= SHOW_OPERATIONS) {
        Log::defaultLogger.WithoutSuppression().Notice("%3i:%s\n", msg.readcount - 1, what);
    }
}

void CL_ParseSnapshot(msg_t& msg)
{
    clSnapshot_t& frame = EmptySnapshot();
    frame.serverCommandNum = clc.serverCommandSequence;
    frame.messageNum = clc.serverMessageSequence;
    const int age = MSG_ReadSnapshotHeader(msg, frame);
    frame.deltaNum = age > 0 && frame.messageNum > age ? frame.messageNum - age : NO_DELTA;

    // Even an unusable base is read against, so that what follows in the message stays in step.
    const clSnapshot_t* base = frame.deltaNum == NO_DELTA ? nullptr : &cl.snapshots[frame.deltaNum];
    frame.valid = !base || HoldsBase(frame.deltaNum);
    if (!base) {
        OnSnapshotWithoutBase();
    }

    MSG_ReadSnapshotAreaMask(msg, frame);
    CL_TraceRead(msg, "playerstate");
    MSG_ReadDeltaPlayerstate(msg, base ? &base->ps : nullptr, frame.ps);
    CL_TraceRead(msg, "packet entities");
    CL_ParsePacketEntities(msg, base ? std::span(base->entities) : std::span<const entityState_t>(), frame);

    if (frame.valid) {
        Store(frame);
    }
}
