// The commands with which an operator looks at the server.
#include "server/console_commands.h"

#include "core/command/command.h"
#include "core/command/legacy_command.h"
#include "core/common.h"
#include "core/text/info_string.h"
#include "core/version.h"
#include "network/coding/delta.h"
#include "server/cvars.h"
#include "server/game/game_data.h"
#include "server/map/lifecycle.h"
#include "server/requests/masters.h"
#include "server/state.h"

#include <algorithm>
#include <numeric>

namespace {

// The hours appear only when there are any: 125000 ms gives "02:05", while 3725000 ms is 3725 s,
// so 1 hour, 62 % 60 = 2 minutes and 5 seconds, "01:02:05".
std::string UptimeText(int milliseconds)
{
    const int seconds = milliseconds / 1000;
    const int hours = seconds / 3600;
    return (hours ? Str::Format("%02d:", hours) : "") + Str::Format("%02d:%02d", seconds / 60 % 60, seconds % 60);
}

// Two states are shown by name; for any other the ping stands in for the state.
std::string ConnectionText(const client_t& client)
{
    // Matches the %10s of the row that StatusCmd prints. Only a negative number with ten digits is
    // longer than that, and it becomes "ERROR" rather than push the later columns aside.
    constexpr size_t COLUMN_WIDTH = 10;
    if (client.state == CS_ZOMBIE) {
        return "ZOMBIE";
    }
    if (client.state == CS_CONNECTED) {
        return "CONNECTED";
    }
    const std::string ping = std::to_string(client.ping);
    return ping.size() > COLUMN_WIDTH ? "ERROR" : ping;
}

// Not among OPERATOR_COMMANDS, so it isn't added and removed with them and has to find out for
// itself whether a server runs.
class StatusCmd final : public Cmd::StaticCmd {
public:
    StatusCmd() : StaticCmd("status", Cmd::SYSTEM, "Shows a table with server and player information") {}

    void Run(const Cmd::Args&) const override
    {
        if (!SV_RequireRunning()) {
            return;
        }
        // Zombies and clients still connecting count as players here, since they hold a slot too.
        const auto inUse = [](const client_t& client) { return client.state != CS_FREE; };
        const std::string version =
            Str::Format("%s %s on Halvane Engine %s", Version::PRODUCT_NAME, Version::Release(), Version::Release());
        // The two heading lines are laid out by hand for the widths of the row format below (3, 5,
        // 10, 22 and 6), so a change to one needs the same change in the other.
        Print("(begin server status)\n"
              "hostname: %s\n"
              "version:  %s\n"
              "protocol: %d\n"
              "cpu:      %.0f%%\n"
              "time:     %s\n"
              "map:      %s\n"
              "players:  %d / %d\n"
              "num score connection address                port   name\n"
              "--- ----- ---------- ---------------------- ------ ----",
              sv_hostname->string, version, PROTOCOL_VERSION, svs.stats.BusyPercent(), UptimeText(svs.time),
              sv_mapname->string, std::ranges::count_if(svs.clients, inUse), SV_SlotCount());

        for (const client_t& client : svs.clients) {
            if (inUse(client)) {
                const int number = SV_ClientNumber(client);
                // The score comes from the region shared with the game module, and SV_PlayerState
                // drops if that isn't located.
                Print("%3i %5i %10s %-22s %-6i %s", number, SV_PlayerState(number).score, ConnectionText(client),
                      NET_AdrToString(client.netchan.remoteAddress), client.netchan.mvport, client.name);
            }
        }
        Print("(end server status)");
    }
};

const StatusCmd statusCmd;

// `compare` takes two indices into the table, not pointers to fields, and is negative when the
// first belongs earlier. `rowFormat` receives a field's name and then its bits.
void ListFieldsByUse(const NetcodeTable& fields, int (*compare)(int, int), std::string_view rowFormat)
{
    std::vector<int> order(fields.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorting indices leaves the table itself in its order, which `compare` refers to. Being
    // stable, the sort lists equal fields in table order, so the output is the same for the same
    // counts.
    std::ranges::stable_sort(order, [&](int a, int b) { return compare(a, b) < 0; });

    // All rows share one format and follow each other at once, which a logger that suppresses
    // repetition could thin out.
    const Log::Logger log = Log::defaultLogger.WithoutSuppression();
    for (const int index : order) {
        log.Notice(rowFormat, fields[index].name, fields[index].bits);
    }
    // Closes the initializer that the caller's heading opened.
    log.Notice("};\n");
}

// Prints both tables in the form of C source. It reads no server state but the field tables, so it
// needs no running server.
void SV_FieldInfo_f()
{
    Log::Notice("Entitystate fields in order of priority\n");
    Log::Notice("netField_t entityStateFields[] = {\n");
    ListFieldsByUse(entityStateFields, qsort_entitystatefields, "{ NETF (%s), %i },\n");

    Log::Notice("Playerstate fields in order of priority\n");
    Log::Notice("netField_t playerStateFields[] = {\n");
    ListFieldsByUse(playerStateFields, qsort_playerstatefields, "{ PSF(%s), %i },\n");
}

void ListInfoCvars(std::string_view heading, int flag)
{
    if (SV_RequireRunning()) {
        Log::Notice(heading);
        Info_Print(Cvar_InfoString(flag));
    }
}

void SV_Serverinfo_f()
{
    ListInfoCvars("Server info settings:\n", Cvar::SERVERINFO);
}

void SV_Systeminfo_f()
{
    ListInfoCvars("System info settings:\n", Cvar::SYSTEMINFO);
}

// Adding and removing both walk this table, so a command entered here is also taken away when the
// server stops.
constexpr struct {
    const char* name;
    xcommand_t function;
} OPERATOR_COMMANDS[] = {
    {"fieldinfo", SV_FieldInfo_f},   {"heartbeat", SV_Heartbeat_f},   {"map_restart", SV_MapRestart_f},
    {"serverinfo", SV_Serverinfo_f}, {"systeminfo", SV_Systeminfo_f},
};

} // namespace

void SV_RegisterOperatorCommands()
{
    for (const auto& [name, function] : OPERATOR_COMMANDS) {
        Cmd_AddCommand(name, function);
    }
}

void SV_UnregisterOperatorCommands()
{
    for (const auto& command : OPERATOR_COMMANDS) {
        Cmd_RemoveCommand(command.name);
    }
}

bool SV_RequireRunning()
{
    // The pointer is tested first because a command may come before the cvar exists; that counts
    // as not running.
    if (!com_sv_running || !com_sv_running->integer) {
        Log::Notice("Server is not running.\n");
        return false;
    }
    return true;
}
