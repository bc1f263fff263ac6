// What the script commands "exec" and "preset" tell the rest of the engine.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Cmd {

// The stand-in game's default.cfg has 595 bytes, and a player's autoexec.cfg of 5 000 lines of binds, aliases and
// settings 173 kB. Below this a script costs at most its text and what the command buffer lets a run queue: a start
// with a script of 4 MB of short commands takes no more memory than one without. The engine's own writer keeps the
// player's files under it.
constexpr int64_t MAX_SCRIPT_SIZE = 4 << 20;

// Whether "exec" has refused the player's file of that name in "config/" for its size, and has not run it since. What
// the engine would write there must not replace it: the player's own text would be lost for what ran before it.
// Names compare ignoring case, as the home path's file system may.
bool RefusedForItsSize(std::string_view name);

// Marks the player's file as refused, as one too large to run is, when a bound refused some of the lines it ran: what
// the engine would write there would leave them out. A later exec of the file clears the mark.
void MarkRefusedForItsSize(std::string_view name);

// The name of the player's file in "config/" whose text runs now, the innermost where one runs another; empty when
// none does.
std::string_view RunningPlayersFile();

// The text that every exec of the player's file of that name in "config/" reads in place of the file's, whoever runs
// it, until ReadPlayersFileFromDisk: the file on disk holds lines that must not run again, which the engine's next
// write of it leaves out. The text runs as that file in every way: its bound on size, its mark of a refusal, and a read
// of it clearing an earlier mark.
void ReadInPlaceOfPlayersFile(std::string_view name, std::string text);

// Every later exec of the player's file of that name reads the disk again: the engine has written it.
void ReadPlayersFileFromDisk(std::string_view name);

} // namespace Cmd
