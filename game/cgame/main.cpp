// The stand-in client module: what it does at each message of the engine.
#include "cgame/level.h"
#include "cgame/ui/hud.h"
#include "cgame/ui/menu.h"
#include "cgame/ui/status.h"
#include "core/text/strings.h"
#include "module/command_ring.h"
#include "module/console.h"
#include "module/module.h"
#include "vm/messages/cgame/events.h"
#include "vm/messages/netcode.h"

namespace CGame {
namespace {

// A message given to Module::HandleMessage goes to the switch in CGame::HandleMessage, where
// Handle reads its arguments and calls a handler. The handlers share the canvas, level, status,
// menu and hud below. CGameStartMsg sets up the command ring that both drawing handlers flush,
// CGameRocketInitMsg creates the canvas and CGameInitMsg the level, so these have to arrive before
// the frames that use them.
constexpr uint32_t COMMAND_RING_SIZE = 256 << 10;

// Empty until CGameRocketInitMsg describes the display. DrawInterface takes its value
// unconditionally, so an interface frame must not come earlier.
std::optional<Canvas> canvas;
std::optional<Level> level; // while there is a game
Status status;
Menu menu;
Hud hud;

// The engine runs this for Escape in a game.
const Module::Command toggleMenuCommand("toggleMenu", "opens or closes the menu",
                                        [](const Cmd::Args&) { menu.Toggle(); });

// The server info reads "\key\value\key\value".
std::string_view MapNameOf(std::string_view serverInfo)
{
    const std::vector<std::string_view> fields = Str::Split(serverInfo, '\\');
    // The leading backslash makes the first field empty, so keys stand at odd indices:
    // "\mapname\yard" gives "", "mapname" and "yard". A last key without a value is passed over.
    for (size_t key = 1; key + 1 < fields.size(); key += 2) {
        if (fields[key] == "mapname") {
            return fields[key + 1];
        }
    }
    Sys::Drop("The server names no map");
}

void StartGame(int serverMessageNumber, int, const glconfig_t& display, const ConfigStrings& configStrings)
{
    const std::string_view mapName = MapNameOf(configStrings[CONFIGSTRING_SERVERINFO]);
    // emplace destroys the level of an earlier game before it builds the new one. The MapFile is a
    // temporary that lasts only until Level's constructor returns, so Level must not keep
    // references into it.
    level.emplace(Game::MapFile(mapName), mapName, serverMessageNumber,
                  glm::ivec2(display.windowWidth, display.windowHeight));
}

void DrawGame(int serverTime, bool demoPlaying)
{
    if (level) {
        level->RunFrame(serverTime, demoPlaying);
    }
    // Flushed even without a level, so that nothing queued waits for a later message.
    Module::FlushCommandRing();
}

void DrawInterface(const cgClientState_t& client)
{
    // The status is brought up to date before the menu draws from it, so the menu shows this
    // frame's state.
    status.Update(client);
    menu.SetConnectionState(client.connectionState);
    if (menu.IsOpen()) {
        menu.Draw(canvas.value(), status);
    } else {
        hud.Draw(canvas.value());
    }
    Module::FlushCommandRing();
}

void DescribePlayerState(NetcodeTable& fields, int& size)
{
    // Both parameters are outputs: the reply to the engine is what is assigned here.
    fields = Game::PlayerStateFields();
    size = Game::PLAYER_STATE_SIZE;
}

void HandleMessage(uint32_t id, Util::Reader& reader)
{
    using Module::Handle;
    // Takes arguments of any number and type, so one lambda serves each message that has to be
    // accepted but has no effect here. Without their cases these messages would reach the default
    // and drop.
    constexpr auto ignore = [](const auto&...) {};

    switch (id) {
    case CGameStartMsg::id:
        return Handle<CGameStartMsg>(reader, [](int) { Module::SetUpCommandRing(COMMAND_RING_SIZE); });
    case CGameRocketInitMsg::id:
        return Handle<CGameRocketInitMsg>(reader, [](const glconfig_t& display) { canvas.emplace(display); });
    case CGameInitMsg::id:
        return Handle<CGameInitMsg>(reader, StartGame);
    case VM::GetNetcodeTablesMsg::id:
        return Handle<VM::GetNetcodeTablesMsg>(reader, DescribePlayerState);
    case CGameShutdownMsg::id:
        return Handle<CGameShutdownMsg>(reader, [] { menu.ReleaseInput(); });

    case CGameDrawActiveFrameMsg::id:
        return Handle<CGameDrawActiveFrameMsg>(reader, DrawGame);
    case CGameUiFrameMsg::id:
        return Handle<CGameUiFrameMsg>(reader, DrawInterface);

    case CGameKeyEventMsg::id:
        return Handle<CGameKeyEventMsg>(reader, [](Keyboard::Key key, bool down) { menu.OnKey(key, down); });
    case CGameMousePosEventMsg::id:
        return Handle<CGameMousePosEventMsg>(reader, [](int x, int y) { menu.OnPointer(glm::vec2(x, y)); });
    case CGameConsoleLineMsg::id:
        return Handle<CGameConsoleLineMsg>(reader, [](const std::string& line) { status.OnConsoleLine(line); });
    case CGameMouseEventMsg::id:
        return Handle<CGameMouseEventMsg>(reader, ignore);
    case CGameTextInputEventMsg::id:
        return Handle<CGameTextInputEventMsg>(reader, ignore);
    case CGameFocusEventMsg::id:
        return Handle<CGameFocusEventMsg>(reader, ignore);

    default:
        Sys::Drop("The client module got the unknown message 0x%x", id);
    }
}

} // namespace
} // namespace CGame

void Module::HandleMessage(uint32_t id, Util::Reader& reader)
{
    CGame::HandleMessage(id, reader);
}
