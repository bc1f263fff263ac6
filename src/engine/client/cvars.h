// The client's legacy cvars, which are null until CL_Prepare.
#pragma once

#include "core/cvar/legacy_cvar.h"

void CL_CreateCvars();

// The connection.
extern cvar_t* cl_timeout; // seconds
extern cvar_t* cl_timeNudge;
extern cvar_t* cl_maxpackets; // per second
extern cvar_t* cl_packetdup;  // earlier packets whose user commands are repeated
extern cvar_t* cl_nodelta;
extern cvar_t* cl_allowDownload;
extern cvar_t* cl_activeAction; // run once when a game begins

// Diagnostics.
extern cvar_t* cl_showSend;
extern cvar_t* cl_showTimeDelta;
extern cvar_t* cl_showmouserate;

// Demos and video.
extern cvar_t* cl_autorecord;
extern cvar_t* cl_aviFrameRate;
extern cvar_t* cl_aviMotionJpeg;

// The keyboard.
extern cvar_t* cl_yawspeed; // degrees per second
extern cvar_t* cl_pitchspeed;
extern cvar_t* cl_anglespeedkey;
extern cvar_t* cl_run;
extern cvar_t* cl_doubletapdelay;
extern cvar_t* cl_altTab;
extern cvar_t* p_team; // whose bindings apply

// The mouse.
extern cvar_t* cl_sensitivity;
extern cvar_t* cl_mouseAccel;
extern cvar_t* cl_mouseAccelStyle; // 0 is linear, anything else a power curve
extern cvar_t* cl_mouseAccelOffset;
extern cvar_t* cl_freelook;
extern cvar_t* m_pitch;
extern cvar_t* m_yaw;
extern cvar_t* m_forward;
extern cvar_t* m_side;
extern cvar_t* m_filter;

// The joystick.
extern cvar_t* in_gameControllerAvailable;
extern cvar_t* j_pitch;
extern cvar_t* j_yaw;
extern cvar_t* j_forward;
extern cvar_t* j_side;
extern cvar_t* j_up;
extern cvar_t* j_pitch_axis;
extern cvar_t* j_yaw_axis;
extern cvar_t* j_forward_axis;
extern cvar_t* j_side_axis;
extern cvar_t* j_up_axis;

// The console.
extern cvar_t* cl_noprint;
extern cvar_t* cl_consoleFontKerning;
extern cvar_t* cl_consoleCommand; // takes a line typed in a game without a slash

// The server browser.
extern cvar_t* cl_gamename;
extern cvar_t* cl_maxPing;
extern cvar_t* cl_serverStatusResendTime;

// The positional-voice link.
extern cvar_t* cl_useMumble;
extern cvar_t* cl_mumbleScale;
