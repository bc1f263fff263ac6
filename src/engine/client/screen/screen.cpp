// Drawing one frame.
#include "client/screen/screen.h"

#include "client/cgame/host.h"
#include "client/console/console.h"
#include "client/hunk_users.h"
#include "client/screen/text.h"
#include "client/state.h"
#include "client/video/capture.h"
#include "core/common.h"
#include "core/error.h"
#include "core/scope_guard.h"
#include "core/text/c_strings.h"

// Draws a frame between the renderer's begin and end calls, in an order that decides what covers
// what: black backdrop, world, the module's interface, console. SCR_UpdateScreen takes the same
// path as SCR_DrawFrame, without capture. The module gets its connection details as a record
// filled from cls, clc and cl.
bool scr_initialized = false;

namespace {

// Menus are laid out for 4:3, and may leave the sides of a wider screen undrawn.
void ClearWideScreen()
{
    const int width = cls.glconfig.windowWidth;
    const int height = cls.glconfig.windowHeight;
    // Cross-multiplying avoids fractions: 1920 x 1080 gives 5760 > 4320 and is cleared, while 1024
    // x 768 gives 3072 on both sides and is not.
    if (width * 3 > height * 4) {
        SCR_FillRect(0, 0, static_cast<float>(width), static_cast<float>(height), Color::Black);
    }
}

cgClientState_t ClientState()
{
    cgClientState_t state{};
    state.connectionState = cls.state;
    state.connectPackets = clc.connectPacketCount;
    state.clientNumber = cl.snap.ps.clientNum;
    Mv_strncpyz(state.serverName, cls.servername);
    Mv_strncpyz(state.serverMessage, clc.serverMessage);
    return state;
}

void SCR_DrawScreenField()
{
    // This check and the comparison with CONNSTATE_LOADING below rely on the numeric order of the
    // states.
    if (cls.state < CONNSTATE_DISCONNECTED || cls.state > CONNSTATE_ACTIVE) {
        Sys::Error("SCR_DrawScreenField: bad cls.state");
    }
    if (cls.state != CONNSTATE_ACTIVE) {
        ClearWideScreen();
    }
    if (cls.state >= CONNSTATE_LOADING) {
        CL_CGameRendering();
    }
    cgvm.CGameUiFrame(ClientState());
}

bool ConsoleIsVisible()
{
    const bool nothingElseToShow = cls.state == CONNSTATE_DISCONNECTED && !(cls.keyCatchers & KEYCATCH_CGAME);
    return consoleState.consoleOpen || consoleState.openFraction > 0 || nothingElseToShow;
}

} // namespace

void SCR_UpdateScreen()
{
    SCR_DrawFrame(false);
}

void SCR_DrawFrame(bool captureVideo)
{
    static bool drawing = false;
    if (!scr_initialized || drawing || !cls.rendererStarted || !cgvm.IsRunning()) {
        return;
    }
    // The flag has to fall back to false on every way out, or no later frame would be drawn.
    const Util::ScopedValue guard(drawing, true);

    re.RE_BeginFrame();
    SCR_DrawScreenField();
    if (ConsoleIsVisible()) {
        Con_DrawConsole();
    }
    // Only now: after the swap, the content of the back buffer is undefined.
    if (captureVideo && CL_VideoRecording()) {
        CL_TakeVideoFrame();
    }
    if (com_speeds->integer) {
        re.RE_EndFrame(&time_frontend, &time_backend);
    } else {
        re.RE_EndFrame(nullptr, nullptr);
    }
}
