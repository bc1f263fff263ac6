// The commands that change bindings wait for SDL video, because a key name such as "w" depends on the keyboard layout.
#pragma once

#include "client/input/key.h"
#include "core/command/command.h"

namespace Keyboard {

// A team argument that names no team.
constexpr int NO_TEAM = -1;

// The team that a team argument of the binding commands names: its number, or a beginning of its name in any letter
// case ("a", "ALIEN" and "aliens" name the aliens; "d" the default team). NO_TEAM for anything else.
int GetTeam(std::string_view name);

// Runs the waiting commands in their order. Called as soon as SDL video runs.
void RunDeferredBindCommands();

// While the waiting commands run, or while they still wait for SDL video: the start's run of the player's files binds
// only then.
bool RunningHeldBackBindCommandsOrHoldingThem();

// Whether any command waits.
bool HasDeferredBindCommands();

// True when an attribution of a saved binding (AttributeBinding) has to wait, in its place among the commands that
// wait, because binding commands wait before it.
bool DeferAttributionUntilVideoRuns(Key key, int team, Cmd::CommandOwner owner);

} // namespace Keyboard
