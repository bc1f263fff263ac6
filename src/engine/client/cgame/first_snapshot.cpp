// The step from a loaded game to a running one.
#include "client/cgame/first_snapshot.h"

#include "client/cgame/voice_link.h"
#include "client/cvars.h"
#include "client/state.h"
#include "core/command/command.h"
#include "core/cvar/registry.h"

void CL_FirstSnapshot()
{
    if (cl.snap.snapFlags & SNAPBIT_NOT_IN_GAME) {
        return;
    }
    cls.state = CONNSTATE_ACTIVE;

    // The server chooses its time, so the difference may wrap around.
    cl.serverTimeDelta = static_cast<int32_t>(int64_t{cl.snap.serverTime} - cls.realTime);
    cl.oldServerTime = cl.snap.serverTime;
    clc.timeDemoBaseTime = cl.snap.serverTime;

    if (!cl_activeAction->string.empty()) {
        // Unlike a plain append, the text runs as whoever set it, as if that one had queued it: a quit there from a
        // package's script counts against the package. Set outside any command, it stays no one's.
        Cmd::BufferOwnedCommandText(cl_activeAction->string, true, Cvar::SetterOf("activeAction"));
        Cvar_Set("activeAction", "");
    }
    CL_OpenVoiceLink();

    // Has the user info sent again, in case it changed while the game loaded.
    cvar_modifiedFlags |= Cvar::USERINFO;
}
