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

    bool operator==(const Entry&) const = default;
};

// Unlike a record of any size, this one is bounded: a change past it is saved but not recorded, with a warning. Each of
// the player's files has its bounds, so that the settings that packages create one after another cannot crowd out the
// bindings: an unrecorded binding would run as the player's at every later start. Packages and modules bind at most
// 1024 keys of their own, and this bound leaves as many again of the player's, in four teams each; a binding has at
// most 16 kB, and the file of bindings keeps others' lines to half of its 4 MiB.
constexpr size_t MAX_ENTRIES = 8192;  // of each file
constexpr size_t MAX_BYTES = 4 << 20; // of what the entries of each file hold
// Escaped, a byte of the entries takes up to three in the record's file.
constexpr size_t MAX_FILE_BYTES = MAX_BYTES * PLAYERS_FILE_COUNT * 3 + (1 << 20);

class Record {
public:
    // A downloaded package saved a change of `target`, and `before` is what was saved until then. The first change
    // keeps what the player had; a later one, by this package or another, makes the entry its own. False when the
    // record is full and the change goes unrecorded.
    bool PackageChanged(const Target& target, std::string_view package, Changer changer,
                        std::optional<std::string> before, bool fileExisted, bool beforePlayersFiles);

    // Anyone without a downloaded package changed `target`, and the saved line is no longer a package's. While the
    // start reads the player's files back (`readingBack`), what they restore was saved before, and only what this start
    // recorded before them goes: the player's file has put its own line back over it.
    void OthersChanged(const Target& target, bool readingBack);

    // The start has read the player's file back: what it recorded of it before holds.
    void PlayersFileRan(PlayersFile file);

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
    size_t Bytes(PlayersFile file) const { return bytes[static_cast<size_t>(file)]; }

    // Lines of text; a line that is no entry is skipped, and so is what would pass the bounds.
    std::string Text() const;
    static Record Parse(std::string_view text);

private:
    static size_t BytesOf(const Target& target, const Entry& entry);
    // Whether an entry of `size` bytes for a new target of `file` passes the bounds.
    bool HasRoom(PlayersFile file, size_t size) const;
    void Erase(std::map<Target, Entry>::iterator entry);

    std::map<Target, Entry> entries;
    std::array<bool, PLAYERS_FILE_COUNT> onlyThroughPackages{};
    std::array<bool, PLAYERS_FILE_COUNT> othersChangedThisRun{};
    std::array<size_t, PLAYERS_FILE_COUNT> counts{};
    std::array<size_t, PLAYERS_FILE_COUNT> bytes{};
};

} // namespace PackageChanges
