// Asks the record of what downloaded packages changed before their saved changes of settings and bindings are saved,
// and acts on it at each start: the player's files are read, what packages that are gone changed is put back in the
// text that the start runs in place of them, and what they hold is read back once they ran.
#include "app/package_changes_keeper.h"
#include "app/package_changes_state.h"

#include "client/input/bind_commands.h"
#include "client/input/bindings.h"
#include "client/input/key_names.h"
#include "core/clock.h"
#include "core/command/args.h"
#include "core/command/command.h"
#include "core/cvar/registry.h"
#include "core/log/log.h"
#include "core/script/exec.h"
#include "core/text/strings.h"
#include "filesystem/game_paks.h"
#include "filesystem/home_path.h"

#include <filesystem>
#include <set>

namespace PackageChanges {

Keeper keeper;

std::string PathOf(PlayersFile file)
{
    return std::string(CONFIG_DIRECTORY) + std::string(FILE_NAMES[static_cast<size_t>(file)]);
}

std::map<Target, std::string> CurrentLines()
{
    std::map<Target, std::string> lines;
    for (Cvar::ArchivedCvar& entry : Cvar::ArchiveEntries()) {
        lines.emplace(Target{PlayersFile::SETTINGS, Str::ToLower(entry.name)}, std::move(entry.line));
    }
    for (Keyboard::SavedBinding& saved : Keyboard::SavedBindingLines()) {
        lines.emplace(Target{PlayersFile::BINDINGS, Keyboard::KeyToString(saved.key), saved.team},
                      std::move(saved.line));
    }
    return lines;
}

std::optional<std::string> LineOf(const std::map<Target, std::string>& lines, const Target& target)
{
    const auto found = lines.find(target);
    return found == lines.end() ? std::nullopt : std::optional(found->second);
}

PlayersText ReadPlayersText(PlayersFile file)
{
    PlayersText text;
    // A file that the player deleted holds no line that a package left: nothing of it is put back.
    if (!FS::HomePath::FileExists(PathOf(file))) {
        return ParsePlayersText(file, "");
    }
    std::error_code err;
    const FS::File opened = FS::HomePath::OpenMode(PathOf(file), FS::openMode_t::MODE_READ, err);
    if (err) {
        return text;
    }
    const int64_t size = opened.Length(err);
    // Exec refuses a file past its bound, and the writer sets it aside: nothing of it runs to put back in.
    if (err || size > Cmd::MAX_SCRIPT_SIZE) {
        return text;
    }
    const std::string whole = opened.ReadAll(err);
    return err ? text : ParsePlayersText(file, whole);
}

std::optional<std::string> BeforeLine(const Target& target, const Entry& entry)
{
    return entry.before ? std::optional(LineFor(target, *entry.before)) : std::nullopt;
}

std::optional<std::string> WholeLeftLine(const Target& target, std::string_view leftLine)
{
    const PlayersText text = ParsePlayersText(target.file, leftLine);
    const std::optional<FileLine> line = FileLineOf(target.file, text, target);
    return line ? std::optional(WholeLine(target, *line)) : std::nullopt;
}

namespace {

// One warning a run: every change past a room would say the same.
void WarnNoRoom(const Target& target, std::string_view package)
{
    static bool warned = false;
    if (!std::exchange(warned, true)) {
        Log::Warn("The record of what downloaded packages changed has no room left for what '%s' changes: from now "
                  "on, such as %s, it holds for this run only and is not saved",
                  package, target.name);
    }
}

// Only the start's own run of the player's files reads them back: a later run of teamconfig.cfg, or a delay that
// autoexec.cfg put off, is the player's hand, and takes the line out. The settings are read back within the start's
// first run of its commands, before any frame; the bindings, held back until the window exists, as they are run then.
bool ReadingBack(PlayersFile file)
{
    if (keeper.Of(file).ran) {
        return false;
    }
    return file == PlayersFile::SETTINGS || Keyboard::RunningHeldBackBindCommandsOrHoldingThem();
}

// Asked before a saved change is made: a downloaded package's change is saved only while its room holds it.
bool Ask(const Target& target, const Cmd::CommandOwner& setter, const std::optional<std::string>& before,
         const std::optional<std::string>& nowSaved)
{
    if (!keeper.observing || keeper.restoring) {
        return true;
    }
    keeper.changed = true;
    if (setter.downloaded != Cmd::NO_DOWNLOADED_PACKAGE) {
        const Changer changer = setter.module ? Changer::MODULE : Changer::SCRIPT;
        const FileState& file = keeper.Of(target.file);
        const std::string& package = Cmd::DownloadedPackageFile(setter.downloaded);
        const std::optional<std::string> line = nowSaved ? std::optional(LineFor(target, *nowSaved)) : std::nullopt;
        if (!keeper.record.PackageChanged(target, package, changer, before, line, file.existed, !file.ran)) {
            WarnNoRoom(target, package);
            return false;
        }
        return true;
    }
    // Anyone's change without a downloaded package takes the line out, not the player's hand alone: the program's own
    // packages' menus count as the player's choices, and the saved line is no longer a downloaded package's.
    keeper.record.OthersChanged(target, ReadingBack(target.file));
    return true;
}

bool AskToSaveSetting(const Cvar::SavedChange& change)
{
    return Ask({PlayersFile::SETTINGS, Str::ToLower(change.name)}, change.setter, change.previouslySaved,
               change.nowSaved);
}

bool AskToSaveBinding(const Keyboard::SavedBindingChange& change)
{
    return Ask({PlayersFile::BINDINGS, Keyboard::KeyToString(change.key), change.team}, change.setter,
               change.previouslySaved, change.nowSaved);
}

// The value or binding text that a line of the record leaves the target, read as the run reads it; nothing for a line
// that does not set it.
std::optional<std::string> ValueLeftBy(const Target& target, std::string_view leftLine)
{
    const std::optional<FileLine> line = FileLineOf(target.file, ParsePlayersText(target.file, leftLine), target);
    return line ? line->value : std::nullopt;
}

// Whether the command for the target, the file's or, once the file ran, the engine's own line, is still the one the
// package left, or one that a kill cut short on the way to it: the record is written with the line unknown before each
// write of the file that changes it, so an unknown line is the package's unless it is what the player had before. A
// command that expands a cvar is the player's: the writer never writes one. Otherwise its form does not count, only
// what it leaves the target: the hand may end the package's command otherwise, by a ';' or not at all at the file's
// end, and the writer, keeping it back, makes it a line of its own.
bool StillThePackages(const Target& target, const Entry& entry, const std::optional<FileLine>& line)
{
    if (line && line->expands) {
        return false;
    }
    switch (entry.left) {
    case Left::LINE: {
        const std::optional<std::string> left = ValueLeftBy(target, entry.leftLine);
        return line && left && line->value == left;
    }
    case Left::NOTHING:
        return !line;
    case Left::UNKNOWN:
        break;
    }
    return line ? line->value != entry.before : entry.before.has_value();
}

bool IsGone(std::string_view package)
{
    std::error_code err;
    return !std::filesystem::exists(std::filesystem::path(package), err) || FS_PakGivenUp(package);
}

Cmd::CommandOwner OwnerOf(const Entry& entry)
{
    return {.package = entry.changer == Changer::SCRIPT,
            .module = entry.changer == Changer::MODULE,
            .downloaded = Cmd::SourceOfDownloadedPackage(entry.package)};
}

void NoticePuttingBack(const std::vector<std::pair<Target, Entry>>& entries)
{
    std::set<std::string> packages;
    for (const auto& [target, entry] : entries) {
        if (packages.insert(entry.package).second) {
            Log::Notice("Putting back the player's settings and bindings that '%s' changed: %s", entry.package,
                        FS_PakGivenUp(entry.package) ? "it is given up" : "it is gone");
        }
    }
}

void PutBackSetting(const Target& target, const Entry& entry)
{
    const std::string name = Cmd::Escape(target.name);
    Cmd::ExecutePlayerCommand(entry.before ? Str::Format("seta %s %s", name, Cmd::Escape(*entry.before))
                                           : Str::Format("reset %s", name),
                              Cmd::PlayerOrigin::PLAYERS_FILES);
}

void PutBackBinding(const Target& target, const Entry& entry)
{
    const Cmd::PlayerScope player(Cmd::PlayerOrigin::PLAYERS_FILES);
    Keyboard::SetBinding(Keyboard::StringToKey(target.name), target.team, entry.before.value_or(""),
                         {Keyboard::Keep::SAVED, Cmd::RunningCommandOwner()});
}

// For a package given up during the start, after its lines ran: as the player's files would have it had the package
// never come.
void PutBack(const std::vector<std::pair<Target, Entry>>& entries)
{
    NoticePuttingBack(entries);
    keeper.restoring = true;
    for (const auto& [target, entry] : entries) {
        (target.file == PlayersFile::SETTINGS ? PutBackSetting : PutBackBinding)(target, entry);
    }
    keeper.restoring = false;
}

// Before anything is put back, what the player changed by hand is the player's: an entry whose line the file no longer
// holds as the package left it goes. Then the lines of each package that is gone are put back in the text that the
// start runs in place of the file, before it runs, so that the start runs the player's values, autoexec.cfg and "-set"
// win over them, and a setting the player never saved is at its default, also for a cvar registered later.
//
// Unlike a file that only packages brought, removed from the disk when they were gone whatever it held, it is left
// out only while each of its lines is a gone package's line, and otherwise runs without its "unbindall", so that the
// program's defaults apply under what the player added to it by hand. Nothing is removed from the disk: the first
// write, after the record's, rewrites the file, and a start that fails before leaves both as they were.
void PrepareTextToRun(PlayersFile file)
{
    const PlayersText text = ReadPlayersText(file);
    if (!text.read) {
        return;
    }
    keeper.record.Take([&](const Target& target, const Entry& entry) {
        return target.file == file && !StillThePackages(target, entry, FileLineOf(file, text, target));
    });
    // What a kill left unknown is now known as the package's command, as a line of its own that ends with its line
    // feed, whatever ended it in the file, so that autoexec.cfg's change of it is the player's.
    keeper.record.Written(file, [&](const Target& target) {
        const std::optional<FileLine> line = FileLineOf(file, text, target);
        return line ? std::optional(WholeLine(target, *line)) : std::nullopt;
    });
    const std::vector<std::pair<Target, Entry>> gone = keeper.record.Take(
        [&](const Target& target, const Entry& entry) { return target.file == file && IsGone(entry.package); });
    if (gone.empty()) {
        return;
    }
    keeper.changed = true;
    // The file on disk still holds the gone package's lines, which the record no longer names: the first write
    // rewrites it, whatever else changes, and after the record's.
    keeper.retries.WriteAtOnce(Sys::Milliseconds(), {file == PlayersFile::SETTINGS, file == PlayersFile::BINDINGS});
    NoticePuttingBack(gone);
    const bool onlyThroughPackages = keeper.record.OnlyThroughPackages(file) && !keeper.record.HasEntries(file);
    std::set<std::string, std::less<>> goneLines;
    for (const auto& [target, entry] : gone) {
        if (entry.left == Left::LINE) {
            goneLines.insert(entry.leftLine);
        }
    }
    const bool onlyGoneLines = HoldsOnly(text, goneLines);
    if (onlyThroughPackages && onlyGoneLines) {
        Log::Notice("Leaving out %s: the player had none before the packages that changed it, which are gone",
                    PathOf(file));
        keeper.Of(file).textToRun = "";
    } else {
        LinesPutBack putBack;
        for (const auto& [target, entry] : gone) {
            putBack.emplace_back(target, BeforeLine(target, entry));
        }
        keeper.Of(file).textToRun = TextWithLinesPutBack(file, text, putBack, onlyThroughPackages);
    }
    if (!keeper.record.HasEntries(file)) {
        keeper.record.ForgetOnlyThroughPackages(file);
    }
}

} // namespace

void BeginStart(bool resetConfig)
{
    keeper.record = ReadRecord();
    if (resetConfig) {
        keeper.record = {};
        keeper.changed = true;
    }
    for (size_t index = 0; index < PLAYERS_FILE_COUNT; index++) {
        const auto file = static_cast<PlayersFile>(index);
        keeper.Of(file).existed = FS::HomePath::FileExists(PathOf(file));
        if (!resetConfig) {
            PrepareTextToRun(file);
        }
    }
    keeper.observing = true;
    Com_SetConfigurationWriteHooks(WriteHooks());
    Cvar::AskBeforeSavedChanges(AskToSaveSetting);
    Keyboard::AskBeforeSavedBindingChanges(AskToSaveBinding);
}

void RunPlayersFile(std::string_view name, std::string_view exec)
{
    for (size_t index = 0; index < PLAYERS_FILE_COUNT; index++) {
        std::optional<std::string>& textToRun = keeper.files[index].textToRun;
        if (Str::IsIEqual(name, FILE_NAMES[index]) && textToRun) {
            const bool leftOut = textToRun->empty();
            Cmd::ReadInPlaceOfPlayersFile(name, *std::exchange(textToRun, std::nullopt));
            // A file left out runs nothing, and is not the file that runs.
            if (leftOut) {
                return;
            }
        }
    }
    Cmd::BufferPlayerCommands(exec, false, Cmd::PlayerOrigin::PLAYERS_FILES);
}

void AfterPlayersFile(PlayersFile file)
{
    if (std::exchange(keeper.Of(file).ran, true)) {
        return;
    }
    keeper.record.PlayersFileRan(file);
    keeper.changed = true;
    PutBack(keeper.record.Take(
        [&](const Target& target, const Entry& entry) { return target.file == file && IsGone(entry.package); }));

    // A line that no longer leaves the target what the package's line left it, put there by the player's autoexec.cfg,
    // is the player's.
    const std::map<Target, std::string> lines = CurrentLines();
    keeper.record.Take([&](const Target& target, const Entry& entry) {
        if (target.file != file || entry.left == Left::UNKNOWN) {
            return false;
        }
        const std::optional<std::string> line = LineOf(lines, target);
        return !StillThePackages(target, entry,
                                 line ? FileLineOf(file, ParsePlayersText(file, *line), target) : std::nullopt);
    });
    for (const auto& [target, entry] : keeper.record.Entries()) {
        if (target.file != file || !LineOf(lines, target)) {
            continue;
        }
        if (file == PlayersFile::SETTINGS) {
            Cvar::AttributeValue(target.name, OwnerOf(entry));
        } else {
            Keyboard::AttributeBinding(Keyboard::StringToKey(target.name), target.team, OwnerOf(entry));
        }
    }
    if (!keeper.record.HasEntries(file)) {
        keeper.record.ForgetOnlyThroughPackages(file);
    }
}

} // namespace PackageChanges
