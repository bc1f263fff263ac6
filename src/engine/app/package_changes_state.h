// What the keeper of the record of what downloaded packages changed holds through one run, and what its two halves
// share: the start's reading of the player's files (package_changes_keeper.cpp) and the turn that writes them and the
// record (package_changes_writes.cpp).
#pragma once

#include "app/config_files.h"
#include "app/package_changes.h"
#include "app/package_changes_retries.h"
#include "app/players_text.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace PackageChanges {

constexpr std::string_view CONFIG_DIRECTORY = "config/";
constexpr std::array<std::string_view, PLAYERS_FILE_COUNT> FILE_NAMES = {"autogen.cfg", "keybindings.cfg"};

// The file's path in the home path, in CONFIG_DIRECTORY.
std::string PathOf(PlayersFile file);

// One of the player's files through the run, in the order of its phases: found or not at the start, its text put back
// and run, read back, then written at each turn that changes it.
struct FileState {
    bool existed = false; // when the start began, before anything wrote it
    // What the start runs in place of the file, with the lines of the packages that are gone put back, until its run
    // is queued; the empty text leaves the file out. None while the file runs as it is.
    std::optional<std::string> textToRun;
    // The start has read it back: the settings within the start's first run of its commands, the bindings by the end
    // of the first frame. Only then is what the file holds the player's again.
    bool ran = false;
    bool writing = false; // the turn asked to write it, from before its writes to after them
    // Its last write failed: until one is written, it holds what the record written before that write knows of it, and
    // each record written keeps that, what the write would have taken out included.
    bool behind = false;
};

// The keeper's whole state; one for the process.
struct Keeper {
    Record record;
    bool observing = false;  // asked before saved changes, from the start on
    bool restoring = false;  // while the keeper itself puts back what the player had
    bool changed = false;    // since the record was last written
    std::string writtenText; // what the record's file holds, as this run knows it; empty for no file
    Record writtenRecord;    // the same, as a record
    // While the record cannot be written, the player's files keep what packages changed since its last good write.
    bool keepingBack = false;
    // The writes that failed, or that the record kept back, and when they are tried again.
    WriteRetries retries;
    std::array<FileState, PLAYERS_FILE_COUNT> files;

    FileState& Of(PlayersFile file) { return files[static_cast<size_t>(file)]; }
};
extern Keeper keeper;

// The lines that the player's files would have now, by target, and the one of a target.
std::map<Target, std::string> CurrentLines();
std::optional<std::string> LineOf(const std::map<Target, std::string>& lines, const Target& target);

// The player's file as it is on the disk; not read when exec would not run it.
PlayersText ReadPlayersText(PlayersFile file);

// The line of what the player had before the entry's package changed the target; none for no line.
std::optional<std::string> BeforeLine(const Target& target, const Entry& entry);

// The line that the record holds for the target as a line of its own that sets the same, ending with its line feed,
// as WholeLine makes it: a start records the command that a hand-edited file holds, which a ';' may end, or nothing at
// the file's end. Nothing for a line that does not set the target.
std::optional<std::string> WholeLeftLine(const Target& target, std::string_view leftLine);

// The record as its file holds it, which becomes what this run knows to be written.
Record ReadRecord();

// What the turn that writes the player's files asks of the keeper.
ConfigurationWriteHooks WriteHooks();

} // namespace PackageChanges
