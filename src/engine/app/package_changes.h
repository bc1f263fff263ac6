// The record of what downloaded packages changed in the player's saved settings and bindings, kept beside the player's
// files so that deleting a package puts back what the player had before it came.
//
// This is the record as data: its entries, the rules by which changes enter and leave it, and its text. The keeper
// (package_changes_keeper.cpp) feeds it the engine's saved changes and acts on it at each start.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace PackageChanges {

// The two files of the player's that the engine writes: autogen.cfg and keybindings.cfg.
enum class PlayersFile : uint8_t { SETTINGS, BINDINGS };
constexpr size_t PLAYERS_FILE_COUNT = 2;

// A saved setting, by its name in lower case, or a saved binding, by its key's name and its team.
struct Target {
    PlayersFile file;
    std::string name;
    int team = 0;

    auto operator<=>(const Target&) const = default;
};

// Who in the package made the change; a press of the binding runs as it.
enum class Changer : uint8_t { SCRIPT, MODULE };

// What a package left of the line when the files were last written.
enum class Left : uint8_t {
    UNKNOWN, // not written since the change
    NOTHING, // the file has no line for the target
    LINE,    // the file has `leftLine`
};

struct Entry {
    std::string package; // its file, as the start-up guard names it
    Changer changer = Changer::SCRIPT;
    std::optional<std::string> before; // the player's saved value or binding; nothing when the player had none saved
    bool fileExisted = true;           // whether the player's file was there at all when the start read it
    Left left = Left::UNKNOWN;
    std::string leftLine;
    // Made by this start before the player's files ran, which may yet put the player's own line back.
    bool provisional = false;
    // What the package's room holds for the line: the larger of the line it left and the one its latest change makes.
    // Not in the text, which holds the line left alone.
    size_t lineBytes = 0;

    // Of what the text holds.
    bool operator==(const Entry& other) const
    {
        return package == other.package && changer == other.changer && before == other.before &&
               fileExisted == other.fileExisted && left == other.left && leftLine == other.leftLine &&
               provisional == other.provisional;
    }
};

// Unlike a record of any size, this one is bounded, and each downloaded package that changed something has a room of
// its own in it, so that one package cannot take another's: a change that its package's room has no room for is not
// saved, and holds for this run only. A package beyond the rooms saves nothing. One server can send a base package and
// a few of its own, and a player keeps the packages of a few servers: eight rooms hold them. A room holds, of each of
// the player's files, 1024 entries, which is the most keys that packages and modules may bind in a run (the stand-in
// game's default.cfg binds 15 and sets a few dozen settings; a real game's whole configuration has some hundreds), and
// 256 kB, which is sixteen bindings at their bound of 16 kB. Each file has its own part of a room, so that settings
// that a package creates one after another cannot crowd out its bindings.
constexpr size_t MAX_ROOMS = 8;
constexpr size_t ROOM_ENTRIES = 1024;    // of each file
constexpr size_t ROOM_BYTES = 256 << 10; // of what the entries of each file hold
// Escaped, a byte of the entries takes up to three in the record's file; a line adds its fields' names and blanks. The
// record written before the player's files also holds what they take out, up to as much again.
constexpr size_t MAX_FILE_BYTES = 2 * MAX_ROOMS * PLAYERS_FILE_COUNT * (ROOM_BYTES * 3 + ROOM_ENTRIES * 64);

class Record {
public:
    // A downloaded package asks to save a change of `target`, and `before` is what was saved until then; `line` is the
    // line that the player's file will hold after it, nothing for none. The first change keeps what the player had; a
    // later one, by this package or another, makes the entry its own and counts in its room. An entry keeps what the
    // package left in the file until the file is written again. False, and nothing recorded, when the package's room
    // has no room for it: the change is then not to be saved.
    bool PackageChanged(const Target& target, std::string_view package, Changer changer,
                        std::optional<std::string> before, const std::optional<std::string>& line, bool fileExisted,
                        bool beforePlayersFiles);

    // Anyone without a downloaded package changed `target`, and the saved line is no longer a package's. While the
    // start reads the player's files back (`readingBack`), what they restore was saved before, and only what this start
    // recorded before them goes: the player's file has put its own line back over it.
    void OthersChanged(const Target& target, bool readingBack);

    // The start has read the player's file back: what it recorded of it before holds.
    void PlayersFileRan(PlayersFile file);

    // Before `file` is written: an entry whose line the write changes is no longer known until it is written, so that a
    // record written now holds, whichever write a kill cuts short, either the line the file still has or none known.
    // True when any entry changed. `lineOf` gives the line the file will have for a target, or nothing.
    bool Unsettle(PlayersFile file, const std::function<std::optional<std::string>(const Target&)>& lineOf);

    // After `file` is written: what each entry's package left in it, for telling at a later start whether a line is
    // still the package's. `lineOf` gives the file's line for a target, or nothing.
    void Written(PlayersFile file, const std::function<std::optional<std::string>(const Target&)>& lineOf);

    // Takes out and returns the entries that `which` chooses, in the targets' order.
    std::vector<std::pair<Target, Entry>> Take(const std::function<bool(const Target&, const Entry&)>& which);

    // The file was not there when the first change of a package came, and no one else has changed it since: all that
    // it holds is the program's defaults and the packages' changes.
    bool OnlyThroughPackages(PlayersFile file) const { return onlyThroughPackages[static_cast<size_t>(file)]; }
    void ForgetOnlyThroughPackages(PlayersFile file);

    // Whether any entry of `file` remains, and whether all of them are chosen by `which`.
    bool HasEntries(PlayersFile file) const;
    bool AllEntries(PlayersFile file, const std::function<bool(const Entry&)>& which) const;

    const std::map<Target, Entry>& Entries() const { return entries; }
    // What the package's room holds of the file; nothing for a package without one.
    size_t Bytes(std::string_view package, PlayersFile file) const;
    size_t Count(std::string_view package, PlayersFile file) const;

    // `current` with the entries of `previous` that it no longer holds, as they were, and with the mark of a file that
    // only packages brought that `previous` has, of the files chosen: for a record written while those files may still
    // be as `previous` knew them, before a write of them that takes entries out, or after one that failed.
    static Record WithTakenOut(Record current, const Record& previous,
                               const std::array<bool, PLAYERS_FILE_COUNT>& files = {true, true});

    // Lines of text; a line that is no entry is skipped, and so is what would pass the rooms' count of entries. What
    // the engine wrote is read whole.
    std::string Text() const;
    static Record Parse(std::string_view text);

private:
    struct Room {
        std::array<size_t, PLAYERS_FILE_COUNT> counts{};
        std::array<size_t, PLAYERS_FILE_COUNT> bytes{};
    };

    static size_t BytesOf(const Target& target, const Entry& entry);
    // Whether the package's room holds `entry` for `target` in place of what it holds of it now (`current`, of this
    // package's room, or nothing).
    bool HasRoom(const Target& target, const Entry& entry, const Entry* current) const;
    void Tally(const Target& target, const Entry& entry, bool add);
    void Erase(std::map<Target, Entry>::iterator entry);

    std::map<Target, Entry> entries;
    std::map<std::string, Room, std::less<>> rooms;
    std::array<bool, PLAYERS_FILE_COUNT> onlyThroughPackages{};
    std::array<bool, PLAYERS_FILE_COUNT> othersChangedThisRun{};
};

} // namespace PackageChanges
