// Follows the saved changes of settings and bindings into the record of what downloaded packages changed, writes it
// beside the player's files, and acts on it at each start.
#include "app/package_changes_keeper.h"

#include "app/config_files.h"

#include "client/input/bindings.h"
#include "client/input/key_names.h"
#include "core/command/command.h"
#include "core/cvar/registry.h"
#include "core/log/log.h"
#include "core/text/strings.h"
#include "filesystem/game_paks.h"
#include "filesystem/handles.h"
#include "filesystem/home_path.h"

#include <filesystem>
#include <map>
#include <set>

namespace PackageChanges {
namespace {

constexpr std::array<std::string_view, PLAYERS_FILE_COUNT> FILE_PATHS = {"config/autogen.cfg",
                                                                         "config/keybindings.cfg"};

std::string_view PathOf(PlayersFile file)
{
    return FILE_PATHS[static_cast<size_t>(file)];
}

Record record;
bool observing = false;
// Settings are read back as the start runs the player's files; bindings only once their commands, held back until the
// window exists, have run, by the end of the first frame.
std::array<bool, PLAYERS_FILE_COUNT> playersFileRan{};
bool restoring = false;  // while the keeper itself puts back what the player had
bool changed = false;    // since the record was last written
std::string writtenText; // what its file holds, as this run knows it; empty for no file
std::array<bool, PLAYERS_FILE_COUNT> fileExisted{};

// The full record warns once a run: every change past it would say the same.
void WarnFull(const Target& target)
{
    static bool warned = false;
    if (!std::exchange(warned, true)) {
        Log::Warn("The record of what downloaded packages changed is full: what they change from now on, such as %s, "
                  "stays after they are deleted",
                  target.name);
    }
}

void Note(const Target& target, const Cmd::CommandOwner& setter, const std::optional<std::string>& before)
{
    if (!observing || restoring) {
        return;
    }
    changed = true;
    if (setter.downloaded != Cmd::NO_DOWNLOADED_PACKAGE) {
        const Changer changer = setter.module ? Changer::MODULE : Changer::SCRIPT;
        const auto file = static_cast<size_t>(target.file);
        if (!record.PackageChanged(target, Cmd::DownloadedPackageFile(setter.downloaded), changer, before,
                                   fileExisted[file], !playersFileRan[file])) {
            WarnFull(target);
        }
        return;
    }
    // Anyone's change without a downloaded package takes the line out, not the player's hand alone: the program's own
    // packages' menus count as the player's choices, and the saved line is no longer a downloaded package's.
    const bool readingBack = !playersFileRan[static_cast<size_t>(target.file)] ||
                             Cmd::RunningPlayerOrigin() == Cmd::PlayerOrigin::PLAYERS_FILES;
    record.OthersChanged(target, readingBack);
}

void OnSavedSetting(const Cvar::SavedChange& change)
{
    Note({PlayersFile::SETTINGS, Str::ToLower(change.name)}, change.setter, change.previouslySaved);
}

void OnSavedBinding(const Keyboard::SavedBindingChange& change)
{
    Note({PlayersFile::BINDINGS, Keyboard::KeyToString(change.key), change.team}, change.setter,
         change.previouslySaved);
}

// The lines that the player's files would have now, by target.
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

Record ReadRecord()
{
    std::error_code err;
    const FS::File file = FS::HomePath::OpenMode(RECORD_FILE, FS::openMode_t::MODE_READ, err);
    if (err) {
        return {};
    }
    const int64_t size = file.Length(err);
    if (err || size > static_cast<int64_t>(MAX_FILE_BYTES)) {
        Log::Warn("Not reading '%s': it is too large; what downloaded packages changed stays as it is", RECORD_FILE);
        return {};
    }
    writtenText = file.ReadAll(err);
    return err ? Record{} : Record::Parse(writtenText);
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

// As the player's files would have it had the packages never come.
void PutBack(const std::vector<std::pair<Target, Entry>>& entries)
{
    std::set<std::string> packages;
    restoring = true;
    for (const auto& [target, entry] : entries) {
        if (packages.insert(entry.package).second) {
            Log::Notice("Putting back the player's settings and bindings that '%s' changed: %s", entry.package,
                        FS_PakGivenUp(entry.package) ? "it is given up" : "it is gone");
        }
        (target.file == PlayersFile::SETTINGS ? PutBackSetting : PutBackBinding)(target, entry);
    }
    restoring = false;
}

// A file that only packages that are gone brought goes with them, before the start reads it: the program's defaults
// apply, as on a profile that never had it.
void RemoveFilesOnlyGonePackagesBrought()
{
    for (size_t index = 0; index < PLAYERS_FILE_COUNT; index++) {
        const auto file = static_cast<PlayersFile>(index);
        if (!record.OnlyThroughPackages(file) || !record.HasEntries(file) ||
            !record.AllEntries(file, [](const Entry& entry) { return IsGone(entry.package); })) {
            continue;
        }
        record.Take([&](const Target& target, const Entry&) { return target.file == file; });
        record.ForgetOnlyThroughPackages(file);
        changed = true;
        std::error_code err;
        FS::HomePath::DeleteFile(PathOf(file), err);
        Log::Notice("Removing %s: the player had none before the packages that changed it, which are gone",
                    PathOf(file));
    }
}

// The lines of the file as written: the writer may have left out what others set, to keep it one that exec runs.
std::set<std::string, std::less<>> WrittenLines(PlayersFile file)
{
    std::error_code err;
    const FS::File written = FS::HomePath::OpenMode(PathOf(file), FS::openMode_t::MODE_READ, err);
    std::string text = err ? "" : written.ReadAll(err);
    std::set<std::string, std::less<>> lines;
    for (std::string_view rest = text; !rest.empty();) {
        const size_t end = rest.find('\n');
        lines.emplace(rest.substr(0, end == rest.npos ? rest.size() : end + 1));
        rest.remove_prefix(end == rest.npos ? rest.size() : end + 1);
    }
    return lines;
}

void FileWritten(PlayersFile file)
{
    const std::map<Target, std::string> lines = CurrentLines();
    const std::set<std::string, std::less<>> written = WrittenLines(file);
    record.Written(file, [&](const Target& target) {
        const std::optional<std::string> line = LineOf(lines, target);
        return line && written.contains(*line) ? line : std::nullopt;
    });
    changed = true;
}

void WriteIfChanged()
{
    if (!std::exchange(changed, false)) {
        return;
    }
    const std::string text = record.Entries().empty() ? "" : record.Text();
    if (text == writtenText) {
        return;
    }
    if (text.empty()) {
        std::error_code err;
        FS::HomePath::DeleteFile(RECORD_FILE, err);
        writtenText.clear();
        return;
    }
    // Whole, through a temporary file, as the player's files are: a run that ends while writing leaves the old one.
    const fileHandle_t file = FS_FOpenFileWrite_internal(RECORD_FILE, true);
    if (file) {
        FS_Write(text.data(), static_cast<int>(text.size()), file);
    }
    if (!file || FS_FCloseFile(file) != 0) {
        Log::Notice("Couldn't write %s.\n", RECORD_FILE);
        return;
    }
    writtenText = text;
}

// After the engine's writes of the player's files: the record follows what they hold, and is written beside them.
void OnConfigurationWritten(bool settings, bool bindings)
{
    if (settings) {
        FileWritten(PlayersFile::SETTINGS);
    }
    if (bindings) {
        FileWritten(PlayersFile::BINDINGS);
    }
    WriteIfChanged();
}

} // namespace

void BeginStart(bool resetConfig)
{
    record = ReadRecord();
    if (resetConfig) {
        record = {};
        changed = true;
    }
    RemoveFilesOnlyGonePackagesBrought();
    for (size_t index = 0; index < PLAYERS_FILE_COUNT; index++) {
        fileExisted[index] = FS::HomePath::FileExists(PathOf(static_cast<PlayersFile>(index)));
    }
    observing = true;
    Com_SetConfigurationWrittenHook(OnConfigurationWritten);
    Cvar::ObserveSavedChanges(OnSavedSetting);
    Keyboard::ObserveSavedBindingChanges(OnSavedBinding);
}

void AfterPlayersFile(PlayersFile file)
{
    if (std::exchange(playersFileRan[static_cast<size_t>(file)], true)) {
        return;
    }
    record.PlayersFileRan(file);
    changed = true;
    PutBack(record.Take(
        [&](const Target& target, const Entry& entry) { return target.file == file && IsGone(entry.package); }));

    // A line that is not the one the package left, edited by hand or put there by the player's autoexec.cfg, is the
    // player's.
    const std::map<Target, std::string> lines = CurrentLines();
    record.Take([&](const Target& target, const Entry& entry) {
        const std::optional<std::string> left = entry.left == Left::LINE ? std::optional(entry.leftLine) : std::nullopt;
        return target.file == file && entry.left != Left::UNKNOWN && LineOf(lines, target) != left;
    });
    for (const auto& [target, entry] : record.Entries()) {
        if (target.file != file || !LineOf(lines, target)) {
            continue;
        }
        if (file == PlayersFile::SETTINGS) {
            Cvar::AttributeValue(target.name, OwnerOf(entry));
        } else {
            Keyboard::AttributeBinding(Keyboard::StringToKey(target.name), target.team, OwnerOf(entry));
        }
    }
    if (!record.HasEntries(file)) {
        record.ForgetOnlyThroughPackages(file);
    }
}

} // namespace PackageChanges
