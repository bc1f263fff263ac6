// The button commands, and the keys that hold each button.
#include "client/movement/buttons.h"

#include "client/input/key_state.h"
#include "client/movement/user_command.h"
#include "client/owned_text.h"
#include "client/state.h"
#include "core/command/command.h"
#include "core/command/legacy_command.h"
#include "core/common.h"
#include "core/log/log.h"

#include <algorithm>
#include <unordered_map>

using Keyboard::Key;

std::array<buttonState_t, NUM_BUTTONS> kb;

namespace {

struct NamedButton {
    std::string_view name; // without "+" or "-"
    int index;
};

constexpr NamedButton builtinButtonCommands[] = {
    {"moveup", KB_UP},       {"movedown", KB_DOWN},     {"left", KB_LEFT},           {"right", KB_RIGHT},
    {"forward", KB_FORWARD}, {"back", KB_BACK},         {"lookup", KB_LOOKUP},       {"lookdown", KB_LOOKDOWN},
    {"strafe", KB_STRAFE},   {"moveleft", KB_MOVELEFT}, {"moveright", KB_MOVERIGHT}, {"speed", KB_SPEED},
    {"mlook", KB_MLOOK},
};

constexpr size_t MAX_BUTTON_NAME_LENGTH = 98;

// The client game module's, without "+" or "-"; empty for a slot that is not used.
std::array<std::string, USERCMD_BUTTONS> registeredButtonCommands;

// The commands that were created for them.
std::vector<std::string> addedCommands;

// The commands to run when a key is released, each as the press that prepared it ran.
struct Release {
    std::string command;
    TextAuthor author;
};
std::unordered_map<Key, std::vector<Release>, Key::hash> keyup;

// The module's come first, so they may take over a built-in name.
std::vector<NamedButton> AllButtons()
{
    std::vector<NamedButton> buttons;
    for (int slot = 0; slot < USERCMD_BUTTONS; slot++) {
        if (!registeredButtonCommands[slot].empty()) {
            buttons.push_back({registeredButtonCommands[slot], KB_REGISTERED + slot});
        }
    }
    buttons.insert(buttons.end(), std::begin(builtinButtonCommands), std::end(builtinButtonCommands));
    return buttons;
}

buttonState_t* FindButton(std::string_view name)
{
    for (const NamedButton& button : AllButtons()) {
        if (Str::IsIEqual(button.name, name)) {
            return &kb[button.index];
        }
    }
    return nullptr;
}

void AddButtonCommands(std::string_view name)
{
    Cmd_AddCommand(Str::Format("-%s", name).c_str(), IN_BuiltinButtonCommand);
    Cmd_AddCommand(Str::Format("+%s", name).c_str(), IN_BuiltinButtonCommand);
}

// A command that exists already stays its owner's: the engine's, the module's own, or the player's as an alias.
void AddModuleButtonCommands(std::string_view name)
{
    for (const char* sign : {"-", "+"}) {
        if (std::string command = Str::Format("%s%s", sign, name); !Cmd::CommandExists(command)) {
            Cmd_AddCommand(command.c_str(), IN_BuiltinButtonCommand);
            addedCommands.push_back(std::move(command));
        }
    }
}

void UnregisterButtons()
{
    registeredButtonCommands = {};
    for (const std::string& command : std::exchange(addedCommands, {})) {
        Cmd_RemoveCommand(command.c_str());
    }
}

bool IsHeldBy(const buttonState_t& button, Key key)
{
    return button.down[0] == key || button.down[1] == key;
}

void Press(buttonState_t& button, Key key, uint32_t time)
{
    // A repeating key. A press without a key, too, matches a free slot and so presses nothing.
    if (IsHeldBy(button, key)) {
        return;
    }
    const auto slot = std::find_if(button.down.begin(), button.down.end(), [](Key held) { return !held.IsValid(); });
    if (slot == button.down.end()) {
        Log::Debug("Three keys down for a button!");
        return;
    }
    *slot = key;
    if (!button.active) {
        button.downTime = time;
        button.active = true;
        button.wasPressed = true;
    }
}

void Release(buttonState_t& button, Key key, uint32_t time)
{
    // Typed by hand, to free a button that is stuck.
    if (!key.IsValid()) {
        button.down = {};
        button.active = false;
        return;
    }
    std::replace(button.down.begin(), button.down.end(), key, Key{});
    if (!button.active || button.down[0].IsValid() || button.down[1].IsValid()) {
        return;
    }
    button.active = false;
    button.msec += time ? time - button.downTime : CL_UserCommandInterval() / 2;
}

void ReleaseButtonsHeldBy(Key key, int check, int time)
{
    std::vector<std::string> releases;
    for (const NamedButton& button : AllButtons()) {
        if (IsHeldBy(kb[button.index], key)) {
            releases.push_back(Str::Format("-%s", button.name));
        }
    }
    if (releases.empty()) {
        return;
    }
    Cmd::ExecuteCommand(Str::Format("setkeydata %u %s %d", check, Cmd::Escape(Keyboard::KeyToString(key)), time));
    for (const std::string& release : releases) {
        Cmd::ExecuteCommand(release);
    }
    Cmd::ExecuteCommand(Str::Format("setkeydata %d", check));
}

} // namespace

void CL_InitButtons()
{
    Cmd_AddCommand("centerview", IN_CenterView);
    for (const NamedButton& button : builtinButtonCommands) {
        AddButtonCommands(button.name);
    }
    Cmd_AddCommand("keyup", IN_KeysUp_f);
}

void CL_RegisterButtonCommands(std::string_view names)
{
    UnregisterButtons();
    for (std::string& slot : registeredButtonCommands) {
        const size_t comma = names.find(',');
        slot = names.substr(0, std::min(comma, MAX_BUTTON_NAME_LENGTH));
        if (!slot.empty()) {
            AddModuleButtonCommands(slot);
        }
        if (comma == names.npos) {
            return;
        }
        names.remove_prefix(comma + 1);
    }
    Log::Warn("cgame: some button commands left unregistered (\"%s\")", names);
}

void CL_ClearRegisteredButtons()
{
    for (int index = KB_REGISTERED; index < NUM_BUTTONS; index++) {
        kb[index].active = false;
        kb[index].wasPressed = false;
    }
}

void CL_ReleaseButtonsPressedFor(const std::function<bool(const Cmd::CommandOwner&)>& whose)
{
    std::vector<struct Release> releases;
    for (auto& [key, waiting] : keyup) {
        std::erase_if(waiting, [&](const struct Release& release) {
            if (!whose(release.author.owner)) {
                return false;
            }
            releases.push_back(release);
            return true;
        });
    }
    for (const struct Release& release : releases) {
        CL_ExecuteAs(release.command, release.author);
    }
}

void CL_PrepareKeyUp()
{
    const std::string_view name = Cmd_Argv(0);
    if (plusCommand.valid && plusCommand.key.IsValid() && name.starts_with('+')) {
        // Unlike a release that runs as whoever releases the key, it runs as its press did, also when a module's
        // command asks for it.
        keyup[plusCommand.key].push_back({Str::Format("-%s", name.substr(1)), plusCommand.press});
    }
}

void CL_ClearButtons()
{
    keyup.clear();
    kb = {};
}

float CL_ButtonHeldFraction(buttonState_t& button, uint32_t interval)
{
    uint32_t held = std::exchange(button.msec, 0);
    if (button.active) {
        const auto now = static_cast<uint32_t>(com_frameTime);
        held = button.downTime ? held + now - button.downTime : now;
        button.downTime = now;
    }
    // A key event may be stamped a moment later than the frame, which makes the time negative.
    return std::clamp(static_cast<float>(static_cast<int32_t>(held)) / static_cast<float>(interval), 0.0f, 1.0f);
}

void IN_BuiltinButtonCommand()
{
    const std::string_view command = Cmd_Argv(0);
    buttonState_t* button = command.empty() ? nullptr : FindButton(command.substr(1));
    if (!button) {
        return;
    }
    const bool fromKey = Cmd_Argc() == 1 && plusCommand.valid;
    const Key key = fromKey ? plusCommand.key : Key{};
    const uint32_t time = fromKey ? plusCommand.time : 0;
    if (command.starts_with('+')) {
        Press(*button, key, time);
    } else {
        Release(*button, key, time);
    }
}

void IN_KeysUp_f()
{
    const Key key = Keyboard::StringToKey(Cmd_Argv(2));
    if (!key.IsValid()) {
        return;
    }
    ReleaseButtonsHeldBy(key, Str::ToInt(Cmd_Argv(1)), Str::ToInt(Cmd_Argv(3)));
    if (const auto waiting = keyup.extract(key)) {
        for (const auto& [command, author] : waiting.mapped()) {
            CL_ExecuteAs(command, author);
        }
    }
}

void IN_CenterView()
{
    cl.viewAngles[PITCH] = -static_cast<float>(cl.snap.ps.deltaAngles[PITCH]) / ANGLE_UNITS_PER_DEGREE;
}
