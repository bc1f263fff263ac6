// One frame of the engine: the frame-rate limit, the frame time, then the server and the client.
#include "app/frame.h"

#include "app/config_files.h"
#include "app/event_loop.h"
#include "client/client.h"
#include "core/clock.h"
#include "core/command/command.h"
#include "core/common.h"
#include "core/cvar/registry.h"
#include "core/log/log.h"
#include "core/script/delay.h"
#include "core/text/format.h"
#include "server/collision/queries.h"
#include "server/server.h"
#include "sys/sdl_input/input.h"
#include "vm/call_allowance.h"

#include <algorithm>
#include <set>
#include <string>

namespace {

constexpr int MAX_SLEEP_MSEC = 50;

// A local server has to simulate all the time that passes, so it gets less of it after a stall.
constexpr int MAX_FRAME_MSEC_WITH_SERVER = 200;
constexpr int MAX_FRAME_MSEC = 5000;

Cvar::Cvar<int> fixedtime("common.fixedFrameTime", "in milliseconds, forces the frame time, 0 for no effect",
                          Cvar::CHEAT, 0);
// Unlike a cap that anyone may set to one frame a second, which a package's default.cfg saved for every later start,
// these are the lowest that others may set: at 30 frames a second the game still plays, and an unfocused or minimized
// window at 10 still answers the console and the server it hosts within a tenth of a second. The player's own choice
// stands. Unlike a floor that raises whatever lies below it, 0 is no cap at all and is anyone's to set: a value between
// is refused, so that the cap keeps the value it had.
constexpr int MIN_PLAYABLE_FRAMERATE = 30;
constexpr int MIN_BACKGROUND_FRAMERATE = 10;

class FrameRateCap : public Cvar::Cvar<int> {
public:
    FrameRateCap(std::string name, std::string description, int defaultValue, int floor)
        : Cvar(::Cvar::NoRegisterTag{}, std::move(name), std::move(description), ::Cvar::NONE, defaultValue),
          floor(floor)
    {
        Register();
    }

protected:
    ::Cvar::OnValueChangedResult Validate(const int& value) const override
    {
        if (value <= 0 || value >= floor || Cmd::RunningPlayerCommand() || Cmd::RunningEngineWork()) {
            return {true, ""};
        }
        const std::string asker = Cmd::DescribeOwner(Cmd::RunningCommandOwner());
        if (warned.insert(asker).second) {
            Log::Warn("Not capping the frame rate at %d for %s: %s may be 0, for no cap, or at least %d", value, asker,
                      name, floor);
        }
        return {false, Str::Format("others may set only 0 or at least %d", floor)};
    }

private:
    int floor;
    // One warning for each asker: a script that tries in a loop says no more than one that tries once.
    mutable std::set<std::string, std::less<>> warned;
};

FrameRateCap maxfps("common.framerate.max", "the max framerate, 0 for unlimited", 125, MIN_PLAYABLE_FRAMERATE);
FrameRateCap maxfpsUnfocused("common.framerate.maxUnfocused",
                             "the max framerate when the game is unfocused, 0 for unlimited", 0,
                             MIN_BACKGROUND_FRAMERATE);
FrameRateCap maxfpsMinimized("common.framerate.maxMinimized",
                             "the max framerate when the game is minimized, 0 for unlimited", 0,
                             MIN_BACKGROUND_FRAMERATE);
Cvar::Cvar<bool> showTraceStats("common.showTraceStats", "are physics traces stats printed each frame", Cvar::CHEAT,
                                false);

// Settings of a server without a client; this program only keeps them.
Cvar::Cvar<int> watchdogThreshold("common.watchdogTime",
                                  "seconds of server running without a map after which common.watchdogCmd is executed",
                                  Cvar::NONE, 60);
Cvar::Cvar<std::string> watchdogCmd("common.watchdogCmd", "the command triggered by the watchdog, empty for /quit",
                                    Cvar::NONE, "");

// Sys::Milliseconds at the boundaries of a frame's steps.
struct FrameTimes {
    int start;
    int beforeServer;
    int afterServer;
    int beforeClient;
    int end;
};

int MinimumFrameMsec()
{
    const int limit = com_minimized->integer && maxfpsMinimized.Get() > 0   ? maxfpsMinimized.Get()
                      : com_unfocused->integer && maxfpsUnfocused.Get() > 0 ? maxfpsUnfocused.Get()
                                                                            : maxfps.Get();
    return limit > 0 && !cvar_demo_timedemo.Get() ? 1000 / limit : 1;
}

// Sleeps out the frame-rate limit while input and packets keep flowing. Returns the time since `lastTime`.
int WaitForNextFrame(int lastTime)
{
    const int minimum = MinimumFrameMsec();
    Com_EventLoop();
    com_frameTime = Sys::Milliseconds();
    lastTime = std::min(lastTime, com_frameTime);
    IN_Frame();

    while (com_frameTime - lastTime < minimum) {
        Sys::SleepFor(std::min(minimum - (com_frameTime - lastTime), MAX_SLEEP_MSEC));
        IN_Frame();
        Com_EventLoop();
        com_frameTime = Sys::Milliseconds();
    }
    return com_frameTime - lastTime;
}

// The time that the game is told has passed.
int GameMsec(int elapsed)
{
    const int max = com_sv_running->integer ? MAX_FRAME_MSEC_WITH_SERVER : MAX_FRAME_MSEC;
    const float scale = com_timescale->value;
    if (scale == 0) {
        return std::min(fixedtime.Get() ? fixedtime.Get() : elapsed, max);
    }
    const float msec = fixedtime.Get() ? static_cast<float>(fixedtime.Get()) : static_cast<float>(elapsed) * scale;
    return msec >= 1 ? static_cast<int>(std::min(msec, static_cast<float>(max))) : 1;
}

void ReportSpeeds(const FrameTimes& times)
{
    Log::defaultLogger.WithoutSuppression().Notice(
        "frame:%i all:%3i sv:%3i sev:%3i cev:%3i cl:%3i gm:%3i rf:%3i bk:%3i\n", com_frameNumber,
        times.end - times.beforeServer, times.afterServer - times.beforeServer - time_game,
        times.beforeServer - times.start, times.beforeClient - times.afterServer,
        times.end - times.beforeClient - time_frontend - time_backend, time_game, time_frontend, time_backend);
}

void ReportTraceStats()
{
    Log::defaultLogger.WithoutSuppression().Notice("%4i traces  (%ib %ip %it) %4i points\n", c_traces, c_brush_traces,
                                                   c_patch_traces, c_trisoup_traces, c_pointcontents);
    c_traces = c_brush_traces = c_patch_traces = c_trisoup_traces = c_pointcontents = 0;
}

} // namespace

void Com_Frame()
{
    static int lastTime = 0;
    FrameTimes times;

    VM::BeginEngineFrame();
    Com_WriteChangedConfiguration();
    times.start = Sys::Milliseconds();
    const int elapsed = WaitForNextFrame(lastTime);
    IN_FrameEnd();
    Cmd::ExecuteCommandBuffer();
    lastTime = com_frameTime;
    const int msec = GameMsec(elapsed);

    times.beforeServer = Sys::Milliseconds();
    SV_Frame(msec);
    times.afterServer = Sys::Milliseconds();

    // What the server has just sent reaches the local client within the same frame.
    Com_EventLoop();
    Cmd::RunDueDelays();
    Cmd::ExecuteCommandBuffer();

    times.beforeClient = Sys::Milliseconds();
    CL_Frame(msec);
    times.end = Sys::Milliseconds();

    if (com_speeds->integer) {
        ReportSpeeds(times);
    }
    if (showTraceStats.Get()) {
        ReportTraceStats();
    }
    com_frameNumber++;
}
