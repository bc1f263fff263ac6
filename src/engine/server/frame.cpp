// The server frame: game steps, pings, time-outs, and a message for every client that is due one.
#include "server/server.h"

#include "core/clock.h"
#include "core/command/command.h"
#include "core/common.h"
#include "core/error.h"
#include "core/log/log.h"
#include "server/catch_up.h"
#include "server/clients/slots.h"
#include "server/cvars.h"
#include "server/game/game_data.h"
#include "server/game/game_vm.h"
#include "server/map/config_strings.h"
#include "server/requests/masters.h"
#include "server/snapshot/messages.h"
#include "server/snapshot/transmit.h"
#include "server/state.h"

#include <algorithm>

namespace {

// In milliseconds, about 21.7 days. It lies some 268 million ms, or three days, below the end of
// int32_t, which leaves room for times reckoned ahead of the clock.
constexpr int32_t MAX_SERVER_TIME = 0x70000000;
// Also the ping of a client without a measurement.
constexpr int MAX_PING = 999;

// One long frame, such as after a load, must not look like everyone's silence.
constexpr int FRAMES_TO_TIME_OUT = 6;

// The limits keep the divisor from being zero and the step from being shorter than 1 ms. The
// division rounds down: 40 gives 25 ms, but 60 gives 16 ms, which is really 62.5 steps a second.
int StepMilliseconds()
{
    if (sv_fps->integer < 1) {
        SV_CorrectCvar("sv_fps", "10");
    } else if (sv_fps->integer > 1000) {
        SV_CorrectCvar("sv_fps", "1000");
    }
    return 1000 / sv_fps->integer;
}

// The drop shuts the server down, and the buffered command starts it afresh.
[[noreturn]] void RestartServer(std::string_view reason)
{
    // Must come before the drop, which doesn't return. Escaping keeps the map's name a single
    // argument.
    Cmd::BufferCommandText("map " + Cmd::Escape(sv_mapname->string));
    Sys::Drop(reason);
}

void RestartBeforeCountersWrap()
{
    if (svs.time > MAX_SERVER_TIME) {
        RestartServer("Restarting server due to time wrapping");
    }
    // Written as a subtraction because the sum of the two counts could itself overflow. The
    // restart comes while there is still room for one whole buffer of entities.
    if (svs.nextSnapshotEntities >= SNAPSHOT_ENTITY_COUNT_LIMIT - svs.numSnapshotEntities) {
        RestartServer("Restarting server due to numSnapshotEntities wrapping");
    }
}

// Averages the frames that were acknowledged: round trips of 50 and 30 ms give 40. With none
// acknowledged there is no measurement, so the result is MAX_PING. The total is 64 bits wide, so
// that long trips can't overflow it.
int MeanRoundTrip(const client_t& client)
{
    int64_t total = 0;
    int count = 0;
    for (const clientSnapshot_t& frame : client.frames) {
        if (frame.messageAcked > 0) {
            total += frame.messageAcked - frame.messageSent;
            count++;
        }
    }
    return count == 0 ? MAX_PING : static_cast<int>(std::min<int64_t>(total / count, MAX_PING));
}

void MeasurePings()
{
    for (client_t& client : svs.clients) {
        // SV_ForgetGameData clears gentity, so this test also keeps SV_SetPlayerPing, which drops
        // without a located region, from being called then.
        if (client.state != CS_ACTIVE || !client.gentity) {
            client.ping = MAX_PING;
        } else if (client.IsBot()) {
            client.ping = 0;
        } else {
            client.ping = MeanRoundTrip(client);
            SV_SetPlayerPing(SV_ClientNumber(client), client.ping);
        }
    }
}

void RunGame(int frameMsec)
{
    const int start = Sys::Milliseconds();
    MeasurePings();
    // Runs the steps that are due within the budget and returns how many were given up.
    const int dropped = RunDueSteps(
        sv.timeResidual, frameMsec, SERVER_CATCH_UP_BUDGET,
        [frameMsec] {
            // Both clocks advance by one whole step before the call, so the game computes the
            // moment that it is told.
            svs.time += frameMsec;
            sv.time += frameMsec;
            gvm.GameRunFrame(sv.time);
        },
        [] { return gvm.FrameCallTime(); });
    if (dropped > 0) {
        Log::Debug("The game fell behind; %d steps of %d ms dropped", dropped, frameMsec);
    }
    if (com_speeds->integer) {
        time_game = Sys::Milliseconds() - start;
    }
}

void CheckTimeout(client_t& client)
{
    // A packet time ahead of the clock would make the silence negative and put off the time-out.
    client.lastPacketTime = std::min(client.lastPacketTime, svs.time);
    if (client.IsBot()) {
        return;
    }
    // The product is 64 bits wide because a large setting, such as 3000000 seconds, exceeds an int
    // once in milliseconds.
    const auto silentFor = [&](const cvar_t* seconds) {
        return svs.time - client.lastPacketTime > int64_t{1000} * seconds->integer;
    };
    if (client.state == CS_ZOMBIE && silentFor(sv_zombietime)) {
        Log::Debug("Going from CS_ZOMBIE to CS_FREE for client %d", SV_ClientNumber(client));
        client.state = CS_FREE;
    } else if (!client.IsConnected() || !silentFor(sv_timeout)) {
        // Starting again from zero means that only silent frames in a row count; the drop comes at
        // the sixth.
        client.timeoutCount = 0;
    } else if (++client.timeoutCount >= FRAMES_TO_TIME_OUT) {
        SV_DropClient(client, "timed out");
        client.state = CS_FREE; // nobody is left to hear a zombie's messages
    }
}

void SendClientMessages()
{
    sv.bandwidth.bpsTotalBytes = sv.bandwidth.ucompTotalBytes = 0;
    SV_UpdateConfigStrings();

    int served = 0;
    for (client_t& client : svs.clients) {
        if (client.state == CS_FREE || client.IsBot() || client.nextSnapshotTime > svs.time) {
            continue;
        }
        served++;
        // The rest of a divided message goes out before a new one is begun, so this client gets no
        // new snapshot now.
        if (client.netchan.unsentFragments) {
            SV_SendNextFragment(client);
        } else {
            SV_SendClientSnapshot(client);
        }
    }
    if (served > 0 && sv_showAverageBPS->integer) {
        sv.bandwidth.EndFrame(served);
    }
}

} // namespace

void SV_Prepare()
{
    SV_CreateCvars();
}

void SV_Frame(int msec)
{
    static int end = 0; // of the previous frame
    const int start = Sys::Milliseconds();

    // Set back after the shutdown, or the next server would be killed in its first frame.
    if (sv_killserver->integer) {
        SV_Shutdown("Server was killed.");
        SV_CorrectCvar("sv_killserver", "0");
    }
    if (!com_sv_running->integer) {
        // Keeps the time without a server from being counted as idle once one runs.
        end = start;
        return;
    }
    svs.stats.idle += (start - end) / 1000.0;

    const int frameMsec = StepMilliseconds();
    sv.timeResidual += msec;
    // Before the game steps, so that a restart never interrupts one.
    RestartBeforeCountersWrap();
    SV_UpdateInfoStrings(cvar_modifiedFlags);
    RunGame(frameMsec);
    // After the steps, so that silence is measured by the newest time, and before the messages, so
    // that a slot freed here is passed over.
    std::ranges::for_each(svs.clients, CheckTimeout);
    SendClientMessages();
    SV_MasterHeartbeat(HEARTBEAT_GAME);

    end = Sys::Milliseconds();
    svs.load.AddFrame(end - start, frameMsec);
    svs.stats.AddFrame(end - start);
}
