// The module's requests for keys, buttons, the key catcher and the mouse.
#include "client/cgame/handlers.h"
#include "client/connection/connection.h"
#include "client/input/bindings.h"
#include "client/input/routing.h"
#include "client/movement/buttons.h"
#include "client/services.h"
#include "client/state.h"
#include "core/command/command.h"
#include "core/log/log.h"
#include "vm/messages/cgame/requests.h"

namespace CGame {
namespace {

using Keyboard::Key;

// Serves requests about keys, bindings, the key catcher and the mouse, for the most part by
// handing them straight to the input code. GetKeysForCommands and KeysDown append one answer for
// each item asked, in the same order, so the module can match them by position. SetBinding files
// the binding under the module's ownership, and AddInputRequests ties everything to its message.
void GetKeysForCommands(int team, const std::vector<std::string>& commands, std::vector<std::vector<Key>>& bound)
{
    for (const std::string& command : commands) {
        bound.push_back(Keyboard::GetKeysBoundTo(team, command));
    }
}

// Saved, as the menu's choices are; for this run a press runs it as the module's.
void SetBinding(Key key, int team, const std::string& command)
{
    if (key.IsBindable()) {
        // Has to be alive when RunningCommandOwner is called in the next statement, since the
        // scope is what makes the owner the module.
        const Cmd::ModuleRequestScope asTheModule;
        Keyboard::SetBinding(key, team, command, {Keyboard::Keep::SAVED, Cmd::RunningCommandOwner()});
    } else {
        // A key that cannot be bound is only logged; the module goes on running.
        Log::Warn("Invalid key in SetBindingMsg");
    }
}

void KeysDown(const std::vector<Key>& asked, std::vector<bool>& down)
{
    for (const Key key : asked) {
        down.push_back(Keyboard::IsDownOrLocked(key));
    }
}

} // namespace

void AddInputRequests(RequestTable& table)
{
    table.Add<RegisterButtonCommandsMsg>([](const std::string& names) { CL_RegisterButtonCommands(names.c_str()); });
    table.Add<ClearButtonsMsg>(CL_ClearRegisteredButtons);
    table.Add<PrepareKeyUpMsg>(CL_PrepareKeyUp);
    table.Add<ChangeTeamMsg>(CL_ChangeTeam);
    table.Add<GetKeyCatcherMsg>([](int& bits) { bits = cls.keyCatchers; });
    // The module replaces every bit but the console's: with the console open, sending 0 leaves
    // KEYCATCH_CONSOLE set. It can add that bit but not remove it.
    table.Add<SetKeyCatcherMsg>([](int bits) { cls.keyCatchers = (cls.keyCatchers & KEYCATCH_CONSOLE) | bits; });
    table.Add<GetKeysForCommandsMsg>(GetKeysForCommands);
    table.Add<SetBindingMsg>(SetBinding);
    table.Add<GetConsoleKeysMsg>([](std::vector<Key>& consoleKeys) { consoleKeys = Keyboard::GetConsoleKeys(); });
    table.Add<SetConsoleKeysMsg>(Keyboard::SetConsoleKeys);
    table.Add<GetCharForScancodeMsg>([](int scancode, int& c) { c = Keyboard::GetCharForScancode(scancode); });
    table.Add<KeysDownMsg>(KeysDown);
    table.Add<ReleaseKeysMsg>(Key_ReleaseAllKeys);
    table.Add<SetMouseModeMsg>(IN_SetMouseMode);
}

} // namespace CGame
