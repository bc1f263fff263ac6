// The module's requests for snapshots, user commands, client commands and a screen update.
#include "client/cgame/handlers.h"
#include "client/cgame/server_commands.h"
#include "client/connection/reliable.h"
#include "client/screen/screen.h"
#include "client/state.h"
#include "vm/messages/cgame/requests.h"

namespace CGame {
namespace {

// The server commands up to number `last` that the module has not had yet, less those that are the engine's alone.
std::vector<std::string> CollectServerCommands(int32_t last)
{
    // Widened before the addition, so that the largest 32-bit number does not overflow.
    const int64_t first = int64_t{clc.lastExecutedServerCommand} + 1;
    // Only the last MAX_RELIABLE_COMMANDS commands are kept. If the newest number is
    // MAX_RELIABLE_COMMANDS + 5, number 5 is gone and 6 is the oldest left, so a `first` of 5
    // fails here and 6 passes.
    if (int64_t{clc.serverCommandSequence} - MAX_RELIABLE_COMMANDS >= first) {
        // A recording that began in the middle of a game lacks the commands before it.
        if (clc.demoPlaying) {
            return {};
        }
        Sys::Drop("CL_FillServerCommand: a reliable command was cycled out");
    }
    if (clc.serverCommandSequence < last) {
        Sys::Drop("CL_FillServerCommand: requested a command not received");
    }

    std::vector<std::string> commands;
    // Runs zero times when `last` was already delivered, as when the same snapshot is fetched
    // twice.
    for (int64_t number = first; number <= last; number++) {
        std::string text = clc.serverCommands[number];
        if (CL_HandleServerCommand(clc.serverCommands[number], text)) {
            commands.push_back(std::move(text));
        }
    }
    return commands;
}

// A number from the future drops; one that is too old or not valid only clears `held` and leaves
// `result` untouched.
void GetSnapshot(int number, bool& held, cgSnapshot_t& result)
{
    if (number > cl.snap.messageNum) {
        Sys::Drop("CL_GetSnapshot: snapshotNumber > cl.snapshot.messageNum");
    }
    const clSnapshot_t& snapshot = cl.snapshots[number];
    // The age is taken in 64 bits, since the module may send any negative number. From an age of
    // PACKET_BACKUP on, the snapshot no longer counts as kept.
    held = int64_t{cl.snap.messageNum} - number < PACKET_BACKUP && snapshot.valid;
    if (!held) {
        return;
    }

    result.serverCommands = CollectServerCommands(snapshot.serverCommandNum);
    // Assigns just the header part of the result; the remaining fields are copied one by one
    // below.
    static_cast<snapshotHeader_t&>(result) = snapshot;
    result.ping = snapshot.ping;
    result.playerState = snapshot.ps;
    result.entities = snapshot.entities;
    // Moved on only after the commands were collected, so a drop above leaves it alone. After 7, a
    // snapshot with 10 delivers 8, 9 and 10, and the next one starts at 11.
    clc.lastExecutedServerCommand = snapshot.serverCommandNum;
}

void GetUserCmd(int number, bool& held, usercmd_t& command)
{
    if (number > cl.cmdNumber) {
        Sys::Drop("CL_GetUserCmd: %i >= %i", number, cl.cmdNumber);
    }
    // The newest command has age 0 and is held; at an age of CMD_BACKUP or more `command` stays
    // unset.
    held = int64_t{cl.cmdNumber} - number < CMD_BACKUP;
    if (held) {
        command = cl.cmds[number];
    }
}

void SetUserCmdValues(int weapon, int flags, float sensitivityFactor)
{
    cl.weaponValue = weapon;
    cl.flagsValue = flags;
    cl.sensitivityFactor = sensitivityFactor;
}

} // namespace

void AddConnectionRequests(RequestTable& table)
{
    table.Add<SendClientCommandMsg>([](const std::string& command) { CL_AddReliableCommand(command.c_str()); });
    table.Add<UpdateScreenMsg>(SCR_UpdateScreen);
    table.Add<GetCurrentSnapshotNumberMsg>([](int& number, int& serverTime) {
        number = cl.snap.messageNum;
        serverTime = cl.snap.serverTime;
    });
    table.Add<GetSnapshotMsg>(GetSnapshot);
    table.Add<GetCurrentCmdNumberMsg>([](int& number) { number = cl.cmdNumber; });
    table.Add<GetUserCmdMsg>(GetUserCmd);
    table.Add<SetUserCmdValuesMsg>(SetUserCmdValues);
}

} // namespace CGame
