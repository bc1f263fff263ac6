// Players: their names, their spawning and their movement.
#include "sgame/player.h"

#include "core/command/args.h"
#include "core/error.h"
#include "core/text/info_string.h"
#include "core/text/strings.h"
#include "module/module.h"
#include "shared/entity.h"
#include "shared/movement.h"
#include "vm/messages/sgame.h"

#include <algorithm>

namespace Game {
namespace {

// Works on one client's slot in the level: the entity and player state shared with the engine, and
// the private part kept beside them. Connecting clears the slot and announces the name, Spawn
// places the player, and Think moves it by its latest command; the last two end by copying the
// state into the entity and linking it anew. Chat and changed names draw on one allowance per
// slot, so that a client cannot flood the others.
constexpr size_t MAX_NAME_BYTES = 64;
constexpr size_t MAX_QUOTED_BYTES = 200; // of a client's own text, so that the escaped command still fits

// How far a command's time may be from the level's. A client cannot gain more by lying about it.
constexpr int32_t MAX_COMMAND_LEAD_MSEC = 200;
constexpr int32_t MAX_COMMAND_LAG_MSEC = 1000;

// Chat and new names go to everyone as reliable commands, and whoever falls too far behind with those is dropped.
constexpr int32_t ANNOUNCEMENT_MSEC = 500;
// Six announcements may come at once, then one every 500 ms.
constexpr int32_t ANNOUNCEMENT_BURST = 6;

// A player this far below the map has fallen out of it.
constexpr float FALL_LIMIT = 1024;

int Checked(int clientNum)
{
    // Returns the number, so that the constructor can check it inside its initializer list.
    if (clientNum < 0 || clientNum >= MAX_PLAYERS) {
        Sys::Drop("Bad client number %d", clientNum);
    }
    return clientNum;
}

// Cut between characters, and without control characters.
std::string Printable(std::string_view text, size_t maxBytes)
{
    size_t length = std::min(text.size(), maxBytes);
    // In UTF-8, bytes of the form 10xxxxxx continue a character. If a two-byte character starts at
    // index 63 and the limit is 64, the cut moves back to 63 and drops it whole.
    while (length > 0 && length < text.size() && (text[length] & 0xC0) == 0x80) {
        length--;
    }
    std::string result(text.substr(0, length));
    // As unsigned, the bytes of non-ASCII characters are above the space and stay.
    std::erase_if(result, [](unsigned char byte) { return byte < ' '; });
    return result;
}

std::string NameIn(std::string_view userinfo)
{
    // Without the leading backslash, \name\Bob\rate\5 splits into name, Bob, rate, 5: keys at even
    // places, each followed by its value. A last key without a value is ignored.
    const std::vector<std::string_view> fields = Str::Split(userinfo.substr(userinfo.starts_with('\\') ? 1 : 0), '\\');
    for (size_t key = 0; key + 1 < fields.size(); key += 2) {
        if (Str::IsIEqual(fields[key], "name")) {
            return Printable(fields[key + 1], MAX_NAME_BYTES);
        }
    }
    return "";
}

void PrintTo(int target, const std::string& line)
{
    Module::Send<SGame::SendServerCommandMsg>(target, "print " + Cmd::Escape(line));
}

} // namespace

Player::Player(Level& level, int clientNum)
    : level(level), clientNum(Checked(clientNum)), entity(level.data.Entity(clientNum)),
      state(level.data.State(clientNum)), own(level.players[clientNum])
{
}

Bounds Player::Box() const
{
    return {state.origin + PLAYER_BOX.mins, state.origin + PLAYER_BOX.maxs};
}

void Player::Clear()
{
    entity = {};
    state = {};
    // The wipe took the number too, and both structures need it back.
    entity.state.number = state.clientNum = clientNum;
}

void Player::Connect()
{
    Clear();
    AnnounceName();
}

void Player::Disconnect()
{
    Clear();
    // Otherwise the next frame could announce a name for the empty slot. The allowance is not
    // reset, so whoever takes the slot next inherits what was spent.
    own.nameChanged = false;
    Module::Send<SGame::SetConfigstringMsg>(CONFIGSTRING_PLAYERS + clientNum, "");
}

std::string Player::Name() const
{
    const std::string name = NameIn(Module::Ask<SGame::GetUserinfoMsg>(clientNum, MAX_INFO_STRING));
    return name.empty() ? Str::Format("Player %d", clientNum) : name;
}

bool Player::MayAnnounce()
{
    // Each announcement moves the paid time on by 500 ms. At level time 10000 with nothing owed,
    // six bring it to 13000; a seventh would be 3500 ahead, over the limit of 3000, and has to
    // wait until 10500.
    const int32_t paidAt = std::max(own.announcementsPaidAt, level.time) + ANNOUNCEMENT_MSEC;
    if (paidAt - level.time > ANNOUNCEMENT_BURST * ANNOUNCEMENT_MSEC) {
        return false;
    }
    own.announcementsPaidAt = paidAt;
    return true;
}

void Player::UserinfoChanged()
{
    // Only noted here; a later frame sends it, so several quick changes go out as one, with the
    // latest name.
    own.nameChanged = true;
}

void Player::AnnounceNameIfDue()
{
    // The flag is tested first, because MayAnnounce spends allowance when it agrees.
    if (own.nameChanged && MayAnnounce()) {
        AnnounceName();
    }
}

void Player::AnnounceName()
{
    // Cleared before the requests: the engine may call in the middle of one, and a change noted
    // then must survive.
    own.nameChanged = false;
    Module::Send<SGame::SetConfigstringMsg>(CONFIGSTRING_PLAYERS + clientNum, Name());
}

void Player::Spawn()
{
    const SpawnPoint& point = level.NextSpawnPoint();
    Clear();
    state.origin = point.origin;
    state.viewheight = PLAYER_VIEW_HEIGHT;
    // Movement starts from the present, not from the zero that Clear left.
    state.commandTime = level.time;
    SetViewAngles(state, Module::Ask<SGame::GetUsercmdMsg>(clientNum), {0, point.yaw, 0});
    UpdateEntity();
}

void Player::Think()
{
    if (!IsInGame()) {
        return;
    }
    usercmd_t command = Module::Ask<SGame::GetUsercmdMsg>(clientNum);
    // The time is the client's own claim. At level time 5000 it is held between 4000 and 5200.
    command.serverTime =
        std::clamp(command.serverTime, level.time - MAX_COMMAND_LAG_MSEC, level.time + MAX_COMMAND_LEAD_MSEC);
    // Doors are placed at the command's time, not the level's, to match the moment that the move
    // ends.
    MovePlayer(state, command, level.world, level.ObstaclesAt(command.serverTime));

    if (state.origin.z < level.world.ModelBounds(0).mins.z - FALL_LIMIT) {
        // Spawn updates the entity itself.
        Spawn();
    } else {
        UpdateEntity();
    }
}

void Player::UpdateEntity()
{
    entityState_t& shown = entity.state;
    shown.eType = ENTITY_PLAYER;
    shown.clientNum = clientNum;
    shown.pos.trBase = state.origin;
    shown.pos.trDelta = state.velocity;
    shown.apos.trBase = state.viewAngles;
    // Needed after every move, or the engine would judge visibility by the old place.
    level.linker.Link(entity, Box());
}

void Player::RunCommand(std::string_view text)
{
    const Cmd::Args args(text);
    if (args.Argv(0) == "where") {
        PrintTo(clientNum, Str::Format("position %.1f %.1f %.1f, pitch %.1f, yaw %.1f", state.origin.x, state.origin.y,
                                       state.origin.z, state.viewAngles.x, state.viewAngles.y));
    } else if (args.Argv(0) != "say") {
        // Goes back to the sender alone, and so costs no allowance.
        PrintTo(clientNum, Str::Format("Unknown command %s", Printable(args.Argv(0), MAX_QUOTED_BYTES)));
    } else if (IsInGame() && MayAnnounce()) {
        PrintTo(SGame::TO_ALL_CLIENTS,
                Str::Format("%s^*: %s", Name(), Printable(args.ConcatArgs(1), MAX_QUOTED_BYTES)));
    }
}

} // namespace Game
