// Client slots.
#include "server/clients/slots.h"

#include "core/command/legacy_command.h"
#include "core/error.h"
#include "core/text/info_string.h"
#include "core/text/strings.h"
#include "network/geoip.h"
#include "server/clients/download.h"
#include "server/clients/server_commands.h"
#include "server/cvars.h"
#include "server/game/game_data.h"
#include "server/game/game_vm.h"
#include "server/requests/masters.h"
#include "server/state.h"

#include <algorithm>

namespace {

// Carries a client slot from entering the game to leaving it, and derives its settings from the
// user info. SV_UserinfoChanged sets name, rate, snapshot interval and address keys together,
// whereas SV_SetUserinfo renews only the text and the name. A human's slot becomes active in
// SV_ActivateClient and a zombie in SV_DropClient. A bot's slot goes from free to active in
// SV_BotAllocateClient and straight back to free.
constexpr size_t MAX_NAME_LENGTH = 127;

// In bytes a second.
constexpr int DEFAULT_RATE = 5000;
constexpr int MIN_RATE = 1000;
constexpr int MAX_RATE = 90000;
// Above MAX_RATE, which does not apply to it: ChooseRate returns it before clamping.
constexpr int LAN_RATE = 99999;
constexpr int BOT_RATE = 16384;

constexpr int DEFAULT_SNAPSHOT_INTERVAL = 50;

void TakeNameFromUserinfo(client_t& client)
{
    client.name = Info_ValueForKey(client.userinfo, "name").substr(0, MAX_NAME_LENGTH);
}

int ChooseRate(const client_t& client)
{
    if (Sys_IsLANAddress(client.netchan.remoteAddress) && SV_IsPrivate(ServerPrivate::LanOnly) &&
        sv_lanForceRate->integer == 1) {
        return LAN_RATE;
    }
    const std::string rate = Info_ValueForKey(client.userinfo, "rate");
    // A "rate" of 500 becomes 1000, 200000 becomes 90000, and a missing one 5000.
    return rate.empty() ? DEFAULT_RATE : std::clamp(Str::ToInt(rate), MIN_RATE, MAX_RATE);
}

int ChooseSnapshotInterval(const client_t& client)
{
    const std::string snaps = Info_ValueForKey(client.userinfo, "snaps");
    if (snaps.empty()) {
        return DEFAULT_SNAPSHOT_INTERVAL;
    }
    // With sv_fps at 40, "snaps" of 20 gives 50 ms, and 100 is cut to 40 and gives 25 ms. The
    // inner max keeps the upper bound from falling below 1, so the clamp stays valid and the
    // divisor is never zero.
    return 1000 / std::clamp(Str::ToInt(snaps), 1, std::max(sv_fps->integer, 1));
}

void BindEntity(client_t& client)
{
    const int number = SV_ClientNumber(client);
    client.gentity = &SV_GentityNum(number);
    client.gentity->state.number = number;
}

} // namespace

void SV_DropClient(client_t& client, std::string_view reason)
{
    if (!client.IsConnected()) {
        return;
    }
    const int number = SV_ClientNumber(client);
    const bool isBot = client.IsBot();
    Log::Debug("Going to CS_ZOMBIE for %s", client.name);
    // Changed before the module and the other clients hear of it, so that a nested call for this
    // client returns at once.
    client.state = CS_ZOMBIE;
    gvm.SendMsg<SGame::ClientDisconnectMsg>(number);

    if (isBot) {
        SV_BotFreeClient(number);
    } else {
        const std::string quotedReason = Cmd_QuoteString(reason);
        SV_SendServerCommand(nullptr, "print %s\"^* \"%s\"\n\"", Cmd_QuoteString(client.name), quotedReason);
        SV_SendServerCommand(&client, "disconnect %s\n", quotedReason);
    }

    // Clears the name as well, so it must come after the messages that quote it.
    SV_SetUserinfo(number, "");
    client.netchanQueue.clear();
    SV_CloseDownload(client);
    if (SV_CountConnectedClients() == 0) {
        SV_Heartbeat_f();
    }
}

void SV_ActivateClient(client_t& client)
{
    Log::Debug("Going from CS_PRIMED to CS_ACTIVE for %s", client.name);
    client.state = CS_ACTIVE;
    BindEntity(client);
    // The client has no snapshot of this game to build on, so the first one is sent whole, and the
    // next line makes it due at once.
    client.deltaBaseMessage = NO_DELTA_BASE;
    client.nextSnapshotTime = svs.time;
    // Comes last, when the module can rely on an active slot with its entity bound.
    gvm.GameClientBegin(SV_ClientNumber(client));
}

bool SV_SetAddressKeys(std::string& userinfo, const netadr_t& address)
{
    // Removed first, so that a country claimed by the client does not survive when the address has
    // none.
    Info_RemoveKey(userinfo, "geoip");
    const bool isLocal = address.type == netadrtype_t::NA_LOOPBACK;
    if (!Info_SetValueForKey(userinfo, "ip", isLocal ? "loopback" : NET_AdrToString(address))) {
        return false;
    }
    if (const char* country = NET_GeoIP_Country(address)) {
        Info_SetValueForKey(userinfo, "geoip", country);
    }
    return true;
}

void SV_UserinfoChanged(client_t& client)
{
    TakeNameFromUserinfo(client);
    client.rate = ChooseRate(client);
    client.snapshotInterval = ChooseSnapshotInterval(client);
    SV_SetAddressKeys(client.userinfo, client.netchan.remoteAddress);
}

void SV_SetUserinfo(int clientNum, std::string_view userinfo)
{
    client_t* client = SV_FindSlot(clientNum);
    if (!client) {
        Sys::Drop("SV_SetUserinfo: bad index %i", clientNum);
    }
    client->userinfo = userinfo.substr(0, MAX_INFO_STRING - 1);
    TakeNameFromUserinfo(*client);
}

int SV_BotAllocateClient()
{
    // Slot 0 is left to the local player.
    for (int number = std::max(1, sv_privateClients.Get()); number < SV_SlotCount(); number++) {
        client_t& client = svs.clients[number];
        if (client.state == CS_FREE) {
            BindEntity(client);
            client.state = CS_ACTIVE;
            client.lastPacketTime = svs.time;
            client.netchan.remoteAddress.type = netadrtype_t::NA_BOT;
            client.rate = BOT_RATE;
            return number;
        }
    }
    return -1;
}

void SV_BotFreeClient(int clientNum)
{
    client_t* client = SV_FindSlot(clientNum);
    if (!client) {
        Sys::Drop("SV_BotFreeClient: bad clientNum: %i", clientNum);
    }
    // Skips the zombie state, so the slot can be taken again immediately.
    client->state = CS_FREE;
    client->name.clear();
}
