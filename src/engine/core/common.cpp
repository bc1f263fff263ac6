// The settings and the frame state that every part of the engine consults.
#include "core/common.h"

#include "core/version.h"

namespace {

constexpr double MIN_OTHERS_TIMESCALE = 0.1;

} // namespace

cvar_t* com_developer;
cvar_t* com_timescale;
cvar_t* com_dropsim;
cvar_t* com_speeds;
cvar_t* com_sv_running;
cvar_t* com_cl_running;
cvar_t* com_unfocused;
cvar_t* com_minimized;
cvar_t* com_version;

Cvar::Cvar<bool> cvar_demo_timedemo("demo.timedemo", "Whether to show timing statistics at the end of a demo",
                                    Cvar::CHEAT, false);
Cvar::Callback<Cvar::Cvar<bool>> cvar_cheats("sv_cheats", "can cheats be used in the current game",
                                             Cvar::SYSTEMINFO | Cvar::ROM, true, SetCheatMode);

bool com_fullyInitialized = false;
int com_frameTime = 0;
int com_frameNumber = 0;
int time_game = 0;
int time_frontend = 0;
int time_backend = 0;

void Com_CreateCommonCvars()
{
    // Player-only: it adds the commands that freeze, crash or end the engine on purpose, past any bound on a script.
    com_developer = Cvar_Get("developer", "0", Cvar::TEMPORARY | Cvar::PLAYER_ONLY);
    com_timescale = Cvar_Get("timescale", "1", Cvar::CHEAT | Cvar::SYSTEMINFO);
    // Unlike a scale that anyone sets as low as they like, others' is held to a tenth of real time: a server's slow
    // motion goes that far, and a package's menu may save it, but below it a second of the game takes minutes, and the
    // game seems to stand still. A server sets it for its game, so it is not player-only.
    Cvar::KeepFloorForOthers("timescale", MIN_OTHERS_TIMESCALE);
    com_dropsim = Cvar_Get("com_dropsim", "0", Cvar::CHEAT);
    com_speeds = Cvar_Get("com_speeds", "0", Cvar::NONE);
    com_sv_running = Cvar_Get("sv_running", "0", Cvar::ROM);
    com_cl_running = Cvar_Get("cl_running", "0", Cvar::ROM);
    com_unfocused = Cvar_Get("com_unfocused", "0", Cvar::ROM);
    com_minimized = Cvar_Get("com_minimized", "0", Cvar::ROM);
    com_version = Cvar_Get("version", Version::Full().c_str(), Cvar::ROM | Cvar::SERVERINFO);
}
