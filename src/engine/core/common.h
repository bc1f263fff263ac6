// The settings and the frame state that every part of the engine consults.
#pragma once

#include "core/cvar/cvar.h"
#include "core/cvar/legacy_cvar.h"

// Creates the legacy cvars below, which are null until then.
void Com_CreateCommonCvars();

extern cvar_t* com_developer;
extern cvar_t* com_timescale;
extern cvar_t* com_dropsim; // the fraction of received datagrams to throw away
extern cvar_t* com_speeds;
extern cvar_t* com_sv_running;
extern cvar_t* com_cl_running;
extern cvar_t* com_unfocused;
extern cvar_t* com_minimized;
extern cvar_t* com_version;

extern Cvar::Cvar<bool> cvar_demo_timedemo;
extern Cvar::Callback<Cvar::Cvar<bool>> cvar_cheats;

extern bool com_fullyInitialized;

// Sys::Milliseconds at the start of this frame's work, and the number of frames completed.
extern int com_frameTime;
extern int com_frameNumber;

// Milliseconds of this frame spent in the server's game module and in the renderer, kept while "com_speeds" is on.
extern int time_game;
extern int time_frontend;
extern int time_backend;
