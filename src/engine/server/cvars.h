// The server's settings and its network log.
#pragma once

#include "core/cvar/cvar.h"
#include "core/cvar/legacy_cvar.h"
#include "core/log/log.h"
#include "network/protocol.h"

// How much the server shows of itself. Each level keeps the restrictions of those before it.
enum class ServerPrivate { Public, NoAdvertise, NoStatus, LanOnly };

template <>
struct Cvar::ValueTraits<ServerPrivate> {
    static constexpr std::string_view typeName = "server private";
    static std::optional<ServerPrivate> ParseCvarValue(std::string_view text);
    static std::string SerializeCvarValue(const ServerPrivate& value);
};

// Whether "server.private" is at this level or above.
bool SV_IsPrivate(ServerPrivate level);

extern const Log::Logger netLog;

extern Cvar::Range<Cvar::Cvar<int>> sv_privateClients;

// Creates the legacy cvars below, which are null until then.
void SV_CreateCvars();

// Puts the server's own correction of a setting in place, whoever ran the command or asked for the frame that found
// the value unusable: as the corrected value's setter's change (Cvar::CorrectValue).
void SV_CorrectCvar(std::string_view name, std::string_view value);

// Puts a latched "sv_maxclients" in force, limited to the range, and returns it.
int SV_ApplyMaxClients(int min, int max);

extern cvar_t* sv_mapname;
extern cvar_t* sv_pakname;
extern cvar_t* sv_hostname;
extern cvar_t* sv_maxclients; // may change while a map runs: the number of slots is svs.clients.size()
extern cvar_t* sv_maxRate;
extern cvar_t* sv_floodProtect;
extern cvar_t* sv_statsURL;
extern cvar_t* sv_privatePassword;
extern cvar_t* sv_fps;
extern cvar_t* sv_timeout;
extern cvar_t* sv_zombietime;
extern cvar_t* sv_allowDownload;
extern cvar_t* sv_master[MAX_MASTER_SERVERS];
extern cvar_t* sv_reconnectlimit;
extern cvar_t* sv_padPackets;
extern cvar_t* sv_killserver;
extern cvar_t* sv_lanForceRate;
extern cvar_t* sv_showAverageBPS;
extern cvar_t* sv_dl_maxRate;
extern cvar_t* sv_wwwDownload;
extern cvar_t* sv_wwwBaseURL;
extern cvar_t* sv_wwwFallbackURL;
extern cvar_t* sv_fullmsg;
