// Keeps the drawn time in step with the snapshots.
#include "client/game_time.h"

#include "client/cgame/first_snapshot.h"
#include "client/cvars.h"
#include "client/demo/demo.h"
#include "client/state.h"
#include "core/clock.h"
#include "core/common.h"
#include "core/error.h"
#include "core/log/log.h"

#include <algorithm>
#include <utility>

namespace {

// A server's times are arbitrary, so they are combined in 64 bits and wrap around when stored.
using Msec = int64_t;

constexpr int MAX_TIME_NUDGE = 30;
constexpr Msec EXTRAPOLATION_MARGIN = 5;

// Errors of the estimate above which it is replaced, or halved, instead of drifting.
constexpr Msec RESET_ERROR = 500;
constexpr Msec FAST_ADJUST_ERROR = 100;

// Running out of snapshots is worse than lagging behind them, so the time backs off faster than it gains.
constexpr Msec DRIFT_BACK = -2;
constexpr Msec DRIFT_FORWARD = 1;

constexpr Msec TIME_DEMO_FRAME_MSEC = 50;

template <typename... Args>
void TraceDelta(std::string_view format, const Args&... args)
{
    if (cl_showTimeDelta->integer) {
        Log::defaultLogger.WithoutSuppression().Notice(format, args...);
    }
}

void CL_TrackServerTimeDelta()
{
    const Msec measured = Msec{cl.snap.serverTime} - cls.realTime;
    const Msec error = std::abs(measured - cl.serverTimeDelta);
    Msec delta = cl.serverTimeDelta;
    if (error > RESET_ERROR) {
        delta = measured;
        cl.oldServerTime = cl.serverTime = cl.snap.serverTime;
        TraceDelta("<RESET> ");
    } else if (error > FAST_ADJUST_ERROR) {
        delta = (delta + measured) >> 1;
        TraceDelta("<FAST> ");
    } else if (com_timescale->value == 0 || com_timescale->value == 1) {
        delta += std::exchange(cl.extrapolatedSnapshot, false) ? DRIFT_BACK : DRIFT_FORWARD;
    }
    cl.serverTimeDelta = static_cast<int32_t>(delta);
    TraceDelta("%i ", cl.serverTimeDelta);
}

void AwaitFirstSnapshot()
{
    if (clc.demoPlaying) {
        // The frame of the game state has the whole loading time in it, which must not count as demo time.
        if (!std::exchange(clc.firstDemoFrameSkipped, true)) {
            return;
        }
        CL_ReadDemoMessage();
    }
    if (std::exchange(cl.newSnapshots, false)) {
        CL_FirstSnapshot();
    }
}

void CheckSnapshotTime()
{
    if (!cl.snap.valid) {
        Sys::Drop("CL_SetCGameTime: !cl.snap.valid");
    }
    if (cl.snap.serverTime < cl.oldFrameServerTime) {
        if (!CL_ServerIsLocal()) {
            Sys::Drop("cl.snap.serverTime < cl.oldFrameServerTime");
        }
        // A restarted local map begins its time anew.
        CL_FirstSnapshot();
    }
    cl.oldFrameServerTime = cl.snap.serverTime;
}

void AdvanceServerTime()
{
    const Msec estimate = Msec{cls.realTime} + cl.serverTimeDelta;
    const int nudge = std::clamp(cl_timeNudge->integer, -MAX_TIME_NUDGE, MAX_TIME_NUDGE);
    cl.serverTime = std::max(static_cast<int32_t>(estimate - nudge), cl.oldServerTime);
    cl.oldServerTime = cl.serverTime;
    if (estimate >= cl.snap.serverTime - EXTRAPOLATION_MARGIN) {
        cl.extrapolatedSnapshot = true;
    }
}

// Reads until a snapshot lies ahead, towards which the module can interpolate.
void AdvanceDemo()
{
    if (cvar_demo_timedemo.Get()) {
        if (clc.timeDemoStart == 0) {
            clc.timeDemoStart = Sys::Milliseconds();
        }
        cl.serverTime = static_cast<int32_t>(clc.timeDemoBaseTime + ++clc.timeDemoFrames * TIME_DEMO_FRAME_MSEC);
    }
    while (cl.serverTime >= cl.snap.serverTime) {
        CL_ReadDemoMessage();
        if (cls.state != CONNSTATE_ACTIVE) {
            Cvar_Set("timescale", "1");
            return;
        }
    }
}

} // namespace

void CL_SetCGameTime()
{
    if (cls.state == CONNSTATE_PRIMED) {
        AwaitFirstSnapshot();
    }
    if (cls.state != CONNSTATE_ACTIVE) {
        return;
    }
    CheckSnapshotTime();
    AdvanceServerTime();
    if (std::exchange(cl.newSnapshots, false) && !clc.demoPlaying) {
        CL_TrackServerTimeDelta();
    }
    if (clc.demoPlaying) {
        AdvanceDemo();
    }
}
