// The commands bound to keys, per binding team, and the keys that toggle the console. Main thread only.
#pragma once

#include "client/input/key_state.h"
#include "filesystem/handles.h"

#include <span>
#include <string_view>
#include <vector>

// Set by every change of the saved bindings; the application clears it when it rewrites "keybindings.cfg".
extern bool bindingsModified;

namespace Keyboard {

// For SetBinding: replaces the default binding and removes those of the teams.
constexpr int EVERY_TEAM = -1;

// Whose bindings apply; never the default team.
extern BindTeam bindTeam;

// Anything but one of the game's teams selects the spectators.
void SetTeam(int team);

// Whether a change goes into the bindings file too, or holds for this run only.
enum class Keep { SAVED, THIS_RUN_ONLY };

// An empty text removes the binding. Keys that are not bindable are ignored, and the team is brought into range. What a
// module sets is saved: the menu's choices are the player's.
void SetBinding(Key key, int team, std::string_view text, Keep keep = Keep::SAVED);

// Nothing for a team out of range.
std::optional<std::string> GetBinding(Key key, int team, bool useDefault);

// The keys that run the command for that team, ignoring case.
std::vector<Key> GetKeysBoundTo(int team, std::string_view command);

// Removes the bindings of every key and team.
void ClearAllBindings(Keep keep = Keep::SAVED);

// Writes the commands that restore the saved bindings.
void WriteBindings(fileHandle_t file);

// The keys of "cl_consoleKeys".
const std::vector<Key>& GetConsoleKeys();
void SetConsoleKeys(std::span<const Key> consoleKeys);

} // namespace Keyboard
