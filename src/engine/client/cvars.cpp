// The client's legacy cvars.
#include "client/cvars.h"

#include "core/cvar/registry.h"

cvar_t* cl_timeout;
cvar_t* cl_timeNudge;
cvar_t* cl_maxpackets;
cvar_t* cl_packetdup;
cvar_t* cl_nodelta;
cvar_t* cl_allowDownload;
cvar_t* cl_activeAction;
cvar_t* cl_showSend;
cvar_t* cl_showTimeDelta;
cvar_t* cl_showmouserate;
cvar_t* cl_autorecord;
cvar_t* cl_aviFrameRate;
cvar_t* cl_aviMotionJpeg;
cvar_t* cl_yawspeed;
cvar_t* cl_pitchspeed;
cvar_t* cl_anglespeedkey;
cvar_t* cl_run;
cvar_t* cl_doubletapdelay;
cvar_t* cl_altTab;
cvar_t* p_team;
cvar_t* cl_sensitivity;
cvar_t* cl_mouseAccel;
cvar_t* cl_mouseAccelStyle;
cvar_t* cl_mouseAccelOffset;
cvar_t* cl_freelook;
cvar_t* m_pitch;
cvar_t* m_yaw;
cvar_t* m_forward;
cvar_t* m_side;
cvar_t* m_filter;
cvar_t* in_gameControllerAvailable;
cvar_t* j_pitch;
cvar_t* j_yaw;
cvar_t* j_forward;
cvar_t* j_side;
cvar_t* j_up;
cvar_t* j_pitch_axis;
cvar_t* j_yaw_axis;
cvar_t* j_forward_axis;
cvar_t* j_side_axis;
cvar_t* j_up_axis;
cvar_t* cl_noprint;
cvar_t* cl_consoleFontKerning;
cvar_t* cl_consoleCommand;
cvar_t* cl_gamename;
cvar_t* cl_maxPing;
cvar_t* cl_serverStatusResendTime;
cvar_t* cl_useMumble;
cvar_t* cl_mumbleScale;

namespace {

struct Definition {
    const char* name;
    const char* defaultValue;
    int flags;
    cvar_t** view = nullptr;
};

const Definition definitions[] = {
    {"cl_timeout", "200", Cvar::NONE, &cl_timeout},
    {"cl_timeNudge", "0", Cvar::TEMPORARY, &cl_timeNudge},
    {"cl_maxpackets", "125", Cvar::NONE, &cl_maxpackets},
    {"cl_packetdup", "1", Cvar::NONE, &cl_packetdup},
    {"cl_nodelta", "0", Cvar::NONE, &cl_nodelta},
    {"cl_allowDownload", "1", Cvar::NONE, &cl_allowDownload},
    {"activeAction", "", Cvar::TEMPORARY, &cl_activeAction},
    {"cl_showSend", "0", Cvar::TEMPORARY, &cl_showSend},
    {"cl_showTimeDelta", "0", Cvar::TEMPORARY, &cl_showTimeDelta},
    {"cl_showmouserate", "0", Cvar::NONE, &cl_showmouserate},
    {"cl_autorecord", "0", Cvar::TEMPORARY, &cl_autorecord},
    {"cl_aviFrameRate", "25", Cvar::NONE, &cl_aviFrameRate},
    {"cl_aviMotionJpeg", "1", Cvar::NONE, &cl_aviMotionJpeg},
    {"cl_yawspeed", "140", Cvar::NONE, &cl_yawspeed},
    {"cl_pitchspeed", "140", Cvar::NONE, &cl_pitchspeed},
    {"cl_anglespeedkey", "1.5", Cvar::NONE, &cl_anglespeedkey},
    {"cl_run", "1", Cvar::NONE, &cl_run},
    {"cl_doubletapdelay", "250", Cvar::NONE, &cl_doubletapdelay},
    {"cl_altTab", "1", Cvar::NONE, &cl_altTab},
    {"p_team", "0", Cvar::ROM, &p_team},
    {"sensitivity", "5", Cvar::ARCHIVE, &cl_sensitivity},
    {"cl_mouseAccel", "0", Cvar::NONE, &cl_mouseAccel},
    {"cl_mouseAccelStyle", "0", Cvar::NONE, &cl_mouseAccelStyle},
    {"cl_mouseAccelOffset", "5", Cvar::NONE, &cl_mouseAccelOffset},
    {"cl_freelook", "1", Cvar::ARCHIVE, &cl_freelook},
    {"m_pitch", "0.022", Cvar::ARCHIVE, &m_pitch},
    {"m_yaw", "0.022", Cvar::NONE, &m_yaw},
    {"m_forward", "0.25", Cvar::NONE, &m_forward},
    {"m_side", "0.25", Cvar::NONE, &m_side},
    {"m_filter", "0", Cvar::ARCHIVE, &m_filter},
    {"in_gameControllerAvailable", "0", Cvar::ROM, &in_gameControllerAvailable},
    {"j_pitch", "0.022", Cvar::NONE, &j_pitch},
    {"j_yaw", "-0.022", Cvar::NONE, &j_yaw},
    {"j_forward", "-0.25", Cvar::NONE, &j_forward},
    {"j_side", "0.25", Cvar::NONE, &j_side},
    {"j_up", "1", Cvar::NONE, &j_up},
    {"j_pitch_axis", "3", Cvar::NONE, &j_pitch_axis},
    {"j_yaw_axis", "4", Cvar::NONE, &j_yaw_axis},
    {"j_forward_axis", "1", Cvar::NONE, &j_forward_axis},
    {"j_side_axis", "0", Cvar::NONE, &j_side_axis},
    {"j_up_axis", "2", Cvar::NONE, &j_up_axis},
    {"cl_noprint", "0", Cvar::NONE, &cl_noprint},
    {"cl_consoleFontKerning", "0", Cvar::NONE, &cl_consoleFontKerning},
    // Player-only, as the terminal's: it is put in front of every line the player types, which runs as the player's.
    {"cl_consoleCommand", "say", Cvar::PLAYER_ONLY, &cl_consoleCommand},
    {"cl_gamename", "VOSTREL", Cvar::TEMPORARY, &cl_gamename},
    {"cl_maxPing", "800", Cvar::NONE, &cl_maxPing},
    {"cl_serverStatusResendTime", "750", Cvar::NONE, &cl_serverStatusResendTime},
    {"cl_useMumble", "0", Cvar::LEGACY_LATCH, &cl_useMumble},
    {"cl_mumbleScale", "0.0254", Cvar::NONE, &cl_mumbleScale},

    // The user info.
    {"name", "UnnamedPlayer", Cvar::USERINFO | Cvar::ARCHIVE},
    {"rate", "25000", Cvar::USERINFO | Cvar::ARCHIVE},
    {"snaps", "40", Cvar::USERINFO},
    {"password", "", Cvar::USERINFO},

    // Kept for scripts, game modules and other layers, which find them by name.
    {"cg_viewsize", "100", Cvar::NONE},
    {"cl_cgameSyscallStats", "0", Cvar::NONE},
    {"cl_logs", "0", Cvar::NONE},
    {"cl_packetdelay", "0", Cvar::CHEAT},
    {"cl_packetloss", "0", Cvar::CHEAT},
    {"cl_shownuments", "0", Cvar::TEMPORARY},
    {"cl_showServerCommands", "0", Cvar::NONE},
    {"r_inGameVideo", "1", Cvar::NONE},
};

// Unlike settings that anyone may lower as far as they like, these keep a floor for everyone but the player's hand, as
// their low values make the engine unusable: a rate that starves the connection, a time-out that drops it at the first
// pause. A floor, not the player-only flag, because a module's menu sets the rate and the player expects it to stay.
struct Floor {
    const char* name;
    double floor;
};

const Floor floors[] = {
    // In bytes a second: what a server assumes of a client that gives no rate, enough for a full game's snapshots.
    {"rate", 5000},
    // In seconds of silence: longer than a server takes to load a level, during which it sends nothing.
    {"cl_timeout", 60},
};

} // namespace

void CL_CreateCvars()
{
    for (const Definition& definition : definitions) {
        cvar_t* cvar = Cvar_Get(definition.name, definition.defaultValue, definition.flags);
        if (definition.view) {
            *definition.view = cvar;
        }
    }
    for (const auto& [name, floor] : floors) {
        Cvar::KeepFloorForOthers(name, floor);
    }
}
