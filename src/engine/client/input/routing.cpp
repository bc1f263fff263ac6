// Keeps the key table current and hands each input event to its one consumer.
#include "client/input/routing.h"

#include "client/cgame/host.h"
#include "client/console/console.h"
#include "client/input/bindings.h"
#include "client/input/console_keys.h"
#include "client/owned_text.h"
#include "client/state.h"
#include "core/command/command.h"
#include "core/command/legacy_command.h"
#include "core/error.h"
#include "core/scope_guard.h"

#include <algorithm>
#include <cstdlib>

using Keyboard::IsDown;
using Keyboard::Key;

namespace {

// macOS reports arrow and function keys as text from this private-use range.
constexpr char32_t FIRST_FUNCTION_KEY_CHARACTER = 0xF700;
constexpr char32_t LAST_FUNCTION_KEY_CHARACTER = 0xF8FF;

// Whose a shortcut's fixed text is. Unlike a shortcut queued as no one's, each runs as someone's.
enum class RunsAs {
    PLAYERS_QUIT, // the player's, as the window's close is: the player may end a start at will
    ENGINE,       // the engine's own work: a text of its own that changes nothing only the player may
};

struct Shortcut {
    Key key;
    std::string_view command;
    RunsAs runsAs;
};

// With COMMAND held.
constexpr Shortcut SHORTCUTS[] = {
    {Key::FromKeyNum(K_TAB), "minimize", RunsAs::ENGINE},
    {Key::FromCharacter('q'), "quit", RunsAs::PLAYERS_QUIT},
    {Key::FromCharacter('f'), "toggle r_fullscreen; vid_restart", RunsAs::ENGINE},
};

bool IsConsoleOpen()
{
    return cls.keyCatchers & KEYCATCH_CONSOLE;
}

bool ModuleTakesInput()
{
    return cls.keyCatchers & KEYCATCH_CGAME;
}

bool ConsoleLineTakesInput()
{
    return IsConsoleOpen() || cls.state == CONNSTATE_DISCONNECTED;
}

// Such a key's character arrives as text, so its other meaning must not act as well.
bool IsKeypadTyping(Key key)
{
    const bool hasCharacter = key.kind == Key::Kind::KEYNUM &&
                              ((key.id >= K_KP_HOME && key.id <= K_KP_DEL && key != K_KP_ENTER) || key == K_KP_EQUALS);
    return hasCharacter && Keyboard::IsNumLockOn();
}

void RecordKeyState(Key key, bool down)
{
    mvkey_t& state = keys[key];
    if (down != state.down) {
        anykeydown = std::max(anykeydown + (down ? 1 : -1), 0);
    }
    state.down = down;
    state.repeats = down ? state.repeats + 1 : 0;
}

bool RunShortcut(Key key)
{
    for (const Shortcut& shortcut : SHORTCUTS) {
        if (shortcut.key == key) {
            Key_ReleaseAllKeys();
            if (shortcut.runsAs == RunsAs::PLAYERS_QUIT) {
                Cmd::BufferPlayerCommands(shortcut.command, false, Cmd::PlayerOrigin::WINDOW);
            } else {
                CL_BufferEngineText(shortcut.command);
            }
            return true;
        }
    }
    return false;
}

void PressEscape(Key key)
{
    if (ModuleTakesInput()) {
        cgvm.CGameKeyEvent(key, true);
    } else if (cls.state == CONNSTATE_ACTIVE && IsConsoleOpen()) {
        Con_ToggleConsole_f();
    } else if (cls.state == CONNSTATE_ACTIVE) {
        CL_BufferEngineText("toggleMenu");
    }
}

std::string EscapedName(Key key)
{
    return Cmd::Escape(Keyboard::KeyToString(key));
}

void QueueBinding(Key key, uint32_t time)
{
    const std::optional<Keyboard::BoundCommand> binding = Keyboard::GetBindingToRun(key, Keyboard::bindTeam);
    if (!binding) {
        return;
    }
    // One at a time, last first, so that an open quote or comment in the binding cannot swallow what follows it.
    // Unlike a press that runs every binding as no one's, one runs as whose its binding is: the player's hand for the
    // player's own, and for another's binding pressed by the player still theirs.
    const TextAuthor press = binding->runsAs.PlayersHand() ? CL_PlayersHand(Cmd::PlayerOrigin::BINDING)
                                                           : TextAuthor{binding->runsAs, std::nullopt};
    const auto putInFront = [&press](std::string_view text) { CL_BufferInFrontAs(text, true, press); };
    putInFront(Str::Format("setkeydata %d", plusCommand.check));
    putInFront(binding->text);
    putInFront(Str::Format("setkeydata %d %s %u", plusCommand.check, EscapedName(key), time));
}

} // namespace

void CL_KeyEvent(Key key, bool down, uint32_t time)
{
    if (!key.IsValid()) {
        return;
    }
    RecordKeyState(key, down);
    if (down && IsDown(K_COMMAND) && RunShortcut(key)) {
        return;
    }

    if (key == K_CONSOLE || (key == K_ESCAPE && IsDown(K_SHIFT))) {
        if (down) {
            Con_ToggleConsole_f();
            Key_ReleaseAllKeys();
        }
    } else if (key == K_ESCAPE && down) {
        PressEscape(key);
    } else if (ModuleTakesInput() && !IsConsoleOpen()) {
        cgvm.CGameKeyEvent(key, down);
    } else if (!down) {
        // The engine's own handling of the key; what a press prepared for its release runs as the press did.
        CL_BufferEngineText(Str::Format("keyup %d %s %u", plusCommand.check, EscapedName(key), time));
    } else if (!ConsoleLineTakesInput()) {
        QueueBinding(key, time);
    } else if (!IsKeypadTyping(key)) {
        Console_Key(key);
    }
}

void Key_ReleaseAllKeys()
{
    const Util::ScopedValue withoutModule(cls.keyCatchers, cls.keyCatchers & KEYCATCH_CONSOLE);
    for (const auto& [key, state] : keys) {
        if (state.down) {
            CL_KeyEvent(key, false, 0);
        }
    }
    anykeydown = 0;
    plusCommand.check = std::rand();
}

void Key_SetKeyData_f()
{
    plusCommand.valid = Str::ToInt(Cmd_Argv(1)) == plusCommand.check;
    if (plusCommand.valid) {
        plusCommand.key = Keyboard::StringToKey(Cmd_Argv(2));
        plusCommand.time = static_cast<uint32_t>(Str::ToInt(Cmd_Argv(3)));
        plusCommand.press = CL_AuthorOfRunningCommand();
    }
}

void CL_CharEvent(char32_t ch)
{
    if (ch >= FIRST_FUNCTION_KEY_CHARACTER && ch <= LAST_FUNCTION_KEY_CHARACTER) {
        return;
    }
    if (ConsoleLineTakesInput()) {
        Field_CharEvent(g_consoleField, ch);
    }
    cgvm.CGameTextInputEvent(static_cast<int>(ch));
}

void CL_MouseEvent(int dx, int dy)
{
    if (ModuleTakesInput()) {
        cgvm.CGameMouseEvent(dx, dy);
    } else {
        cl.mouseDx[cl.mouseIndex] += dx;
        cl.mouseDy[cl.mouseIndex] += dy;
    }
}

void CL_MousePosEvent(int x, int y)
{
    cgvm.CGameMousePosEvent(x, y);
}

void CL_JoystickEvent(int axis, int value)
{
    if (axis < 0 || axis >= MAX_JOYSTICK_AXIS) {
        Sys::Drop("CL_JoystickEvent: bad axis %i", axis);
    }
    cl.joystickAxis[axis] = value;
}

void CL_FocusEvent(bool focus)
{
    cgvm.CGameFocusEvent(focus);
}
