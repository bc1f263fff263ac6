// Creates the server's settings.
#include "server/cvars.h"

#include "core/command/command.h"
#include "core/cvar/registry.h"
#include "core/cvar/rights.h"
#include "core/text/strings.h"
#include "core/version.h"
#include "server/clients/client.h"

#include <algorithm>

// A const at namespace scope is private to its file unless it was declared extern before, as
// cvars.h does. Without that declaration in view, other files could not link to the logger.
const Log::Logger netLog("server.net", "", Log::Level::Notice);

// Unlike the pointers below, this is an object of its own and doesn't wait for SV_CreateCvars. Its
// upper limit is MAX_CLIENTS, not the number of slots in force, so the value may exceed that
// number.
Cvar::Range<Cvar::Cvar<int>> sv_privateClients("sv_privateClients", "number of password-protected client slots",
                                               Cvar::SERVERINFO, 0, 0, MAX_CLIENTS);

cvar_t* sv_mapname;
cvar_t* sv_pakname;
cvar_t* sv_hostname;
cvar_t* sv_maxclients;
cvar_t* sv_maxRate;
cvar_t* sv_floodProtect;
cvar_t* sv_statsURL;
cvar_t* sv_privatePassword;
cvar_t* sv_fps;
cvar_t* sv_timeout;
cvar_t* sv_zombietime;
cvar_t* sv_allowDownload;
cvar_t* sv_master[MAX_MASTER_SERVERS];
cvar_t* sv_reconnectlimit;
cvar_t* sv_padPackets;
cvar_t* sv_killserver;
cvar_t* sv_lanForceRate;
cvar_t* sv_showAverageBPS;
cvar_t* sv_dl_maxRate;
cvar_t* sv_wwwDownload;
cvar_t* sv_wwwBaseURL;
cvar_t* sv_wwwFallbackURL;
cvar_t* sv_fullmsg;

namespace {

// Used both to create the cvar and to fetch it again in SV_ApplyMaxClients, so that the two calls
// name the same default.
constexpr char DEFAULT_MAX_CLIENTS[] = "20";

// Unlike a timeout that anyone may set, below this one a package's script that ran at every start would drop the
// player's own client from the player's own listen server at the first long frame, such as a level's load. It is
// never saved, so the floor holds for what a package's configuration sets at each start.
constexpr double SV_TIMEOUT_FLOOR_SECONDS = 10;

// Starts at the strictest level, so SV_IsPrivate is true for every level until the value is
// lowered.
Cvar::Cvar<ServerPrivate> serverPrivate(
    "server.private",
    "Controls how much the server advertises: 0 - Advertise everything, 1 - Don't advertise but reply to status "
    "queries, 2 - Don't reply to status queries but accept connections, 3 - Only accept LAN connections.",
    Cvar::ROM, ServerPrivate::LanOnly);

} // namespace

// Accepts whole numbers from 0 to 3: "2" becomes NoStatus, while "4", "-1" and "abc" give no
// value. The upper limit is the last enumerator, so a level added after LanOnly needs a new limit
// here.
std::optional<ServerPrivate> Cvar::ValueTraits<ServerPrivate>::ParseCvarValue(std::string_view text)
{
    const std::optional<int> number = Str::ParseInt(text);
    if (!number || *number < 0 || *number > static_cast<int>(ServerPrivate::LanOnly)) {
        return std::nullopt;
    }
    return static_cast<ServerPrivate>(*number);
}

// Writes the number, not a name, so that ParseCvarValue can read it back: LanOnly becomes "3".
std::string Cvar::ValueTraits<ServerPrivate>::SerializeCvarValue(const ServerPrivate& value)
{
    return std::to_string(static_cast<int>(value));
}

bool SV_IsPrivate(ServerPrivate level)
{
    // Works because the enumerators rise in strictness. At NoStatus (2), the question for
    // NoAdvertise (1) is true and the one for LanOnly (3) is false.
    return serverPrivate.Get() >= level;
}

void SV_CreateCvars()
{
    using namespace Cvar;
    const std::string hostname = Str::Format("%s %s Server", Version::PRODUCT_NAME, Version::Release());

    // Where the result isn't kept, the call serves to give the cvar its default and flags; other
    // code has to find it by name.
    Cvar_Get("timelimit", "0", SERVERINFO);
    Cvar_Get("protocol", std::to_string(PROTOCOL_VERSION).c_str(), SERVERINFO);
    sv_mapname = Cvar_Get("mapname", "nomap", SERVERINFO | ROM);
    sv_pakname = Cvar_Get("pakname", "", SERVERINFO | ROM);
    Cvar_Get("layout", "", SERVERINFO);
    Cvar_Get("g_layouts", "", NONE);
    sv_hostname = Cvar_Get("sv_hostname", hostname.c_str(), SERVERINFO);
    // Latched: a new value waits until SV_ApplyMaxClients fetches the cvar again.
    sv_maxclients = Cvar_Get("sv_maxclients", DEFAULT_MAX_CLIENTS, SERVERINFO | LEGACY_LATCH);
    sv_maxRate = Cvar_Get("sv_maxRate", "0", SERVERINFO);
    sv_floodProtect = Cvar_Get("sv_floodProtect", "0", SERVERINFO);
    sv_statsURL = Cvar_Get("sv_statsURL", "", SERVERINFO);

    Cvar_Get("sv_serverid", "0", SYSTEMINFO | ROM);
    Cvar_Get("sv_paks", "", SYSTEMINFO | ROM);

    sv_privatePassword = Cvar_Get("sv_privatePassword", "", TEMPORARY);
    // 40 steps a second make a game step of 1000 / 40 = 25 ms.
    sv_fps = Cvar_Get("sv_fps", "40", TEMPORARY);
    // In seconds, like sv_zombietime; CheckTimeout multiplies both by 1000.
    sv_timeout = Cvar_Get("sv_timeout", "240", TEMPORARY);
    ::Cvar::KeepFloorForOthers("sv_timeout", SV_TIMEOUT_FLOOR_SECONDS);
    sv_zombietime = Cvar_Get("sv_zombietime", "2", TEMPORARY);
    sv_allowDownload = Cvar_Get("sv_allowDownload", "1", NONE);
    // The names count from 1 and the array from 0, so sv_master[0] is "sv_master1".
    for (int i = 0; i < MAX_MASTER_SERVERS; i++) {
        sv_master[i] = Cvar_Get(Str::Format("sv_master%d", i + 1).c_str(), "", NONE);
    }
    sv_reconnectlimit = Cvar_Get("sv_reconnectlimit", "3", NONE);
    sv_padPackets = Cvar_Get("sv_padPackets", "0", NONE);
    sv_killserver = Cvar_Get("sv_killserver", "0", NONE);
    sv_lanForceRate = Cvar_Get("sv_lanForceRate", "1", NONE);
    sv_showAverageBPS = Cvar_Get("sv_showAverageBPS", "0", NONE);
    sv_dl_maxRate = Cvar_Get("sv_dl_maxRate", "42000", NONE);
    sv_wwwDownload = Cvar_Get("sv_wwwDownload", "0", NONE);
    sv_wwwBaseURL = Cvar_Get("sv_wwwBaseURL", "", NONE);
    sv_wwwFallbackURL = Cvar_Get("sv_wwwFallbackURL", "", NONE);
    Cvar_Get("sv_packetdelay", "0", CHEAT);
    sv_fullmsg = Cvar_Get("sv_fullmsg", "Server is full.", NONE);
}

void SV_CorrectCvar(std::string_view name, std::string_view value)
{
    Cvar::CorrectValue(name, value);
}

int SV_ApplyMaxClients(int min, int max)
{
    // Fetching a latched cvar again is what puts the waiting value in force, so the result isn't
    // needed. SV_CreateCvars must have run, because the pointer is used below.
    Cvar_Get("sv_maxclients", DEFAULT_MAX_CLIENTS, Cvar::NONE);
    // Needs min <= max, as std::clamp is undefined otherwise. With a range of 1 to 64, a setting
    // of 100 gives 64, which is also written back so that the cvar shows the number in use.
    const int count = std::clamp(sv_maxclients->integer, min, max);
    if (count != sv_maxclients->integer) {
        SV_CorrectCvar("sv_maxclients", std::to_string(count));
    }
    // Cleared last, so that a change made by the correction isn't taken for a new request.
    sv_maxclients->modified = false;
    return count;
}
