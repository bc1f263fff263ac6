// The client's share of an engine frame.
#include "audio/audio.h"
#include "client/cgame/voice_link.h"
#include "client/client.h"
#include "client/connection/connection.h"
#include "client/connection/reliable.h"
#include "client/connection/send.h"
#include "client/console/console.h"
#include "client/cvars.h"
#include "client/download/download.h"
#include "client/game_time.h"
#include "client/hunk_users.h"
#include "client/screen/screen.h"
#include "client/state.h"
#include "client/video/capture.h"
#include "core/command/legacy_command.h"
#include "core/common.h"

#include <algorithm>
#include <cmath>

namespace {

// One long frame, as of loading a map, must not end the connection.
constexpr int LATE_FRAMES_UNTIL_TIMEOUT = 6;

// A frame of zero msec keeps its length. A zero frame rate is ruled out here because
// VideoFrameMsec divides by it.
bool CapturesVideo(int msec)
{
    return CL_VideoRecording() && msec != 0 && cl_aviFrameRate->integer != 0 && cls.state == CONNSTATE_ACTIVE;
}

// However long a frame takes to draw and encode, it is one frame of the video.
int VideoFrameMsec()
{
    constexpr float MAX_MSEC = 1e6f;
    // Rounds up to whole milliseconds: 30 frames per second at a timescale of 1 give 33.3, which
    // becomes 34.
    const float msec = std::ceil(1000 / cl_aviFrameRate->value * com_timescale->value);
    // A negative, zero or NaN length fails the comparison and becomes 1; the cap keeps the cast
    // within the range of int.
    return msec >= 1 ? static_cast<int>(std::min(msec, MAX_MSEC)) : 1;
}

void SendChangedUserInfo()
{
    // Before CONNSTATE_CHALLENGING the flag stays set, so an earlier change goes out once that
    // state is reached.
    if (cls.state >= CONNSTATE_CHALLENGING && (cvar_modifiedFlags & Cvar::USERINFO)) {
        cvar_modifiedFlags &= ~Cvar::USERINFO;
        CL_AddReliableCommand(Str::Format("userinfo %s", Cmd_QuoteString(Cvar_InfoString(Cvar::USERINFO))));
    }
}

void CheckTimeout()
{
    const auto silence = static_cast<float>(cls.realTime - clc.lastPacketTime);
    // Only late frames in a row count: one that is not late resets the count, and the sixth late
    // one drops the connection.
    if (cls.state < CONNSTATE_CONNECTED || !(silence > cl_timeout->value * 1000)) {
        cl.timeoutCount = 0;
    } else if (++cl.timeoutCount >= LATE_FRAMES_UNTIL_TIMEOUT) {
        CL_DropConnection("Server connection timed out.");
    }
}

} // namespace

void CL_Frame(int msec)
{
    if (!CL_IsRunning()) {
        return;
    }
    const bool capturing = CapturesVideo(msec);
    if (capturing) {
        msec = VideoFrameMsec();
    }
    cls.realFrameTime = msec;
    cls.frameTime = msec;
    // Advanced before CheckTimeout and CL_SetCGameTime, which both read it; while capturing, it
    // moves by video time instead of elapsed time.
    cls.realTime += msec;

    SendChangedUserInfo();
    CheckTimeout();
    if (cls.state == CONNSTATE_DOWNLOADING && clc.wwwDownload) {
        CL_WWWDownload();
    }
    CL_SendUserCommands();
    CL_CheckForResend();
    CL_SetCGameTime();

    // Drawn after CL_SetCGameTime, which sets cl.serverTime for this frame.
    SCR_DrawFrame(capturing);
    CL_TrimHeapAfterStart();
    Audio::RunFrame();
    CL_UpdateVoiceLink();
    Con_AnimateConsole();
    Con_TakeLogLines();
    cls.frameCount++;
}
