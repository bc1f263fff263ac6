// Asks the record of what downloaded packages changed before their saved changes of settings and bindings are saved,
// writes it beside the player's files, and acts on it at each start.
#include "app/package_changes_keeper.h"

#include "app/config_files.h"
#include "app/package_changes_retries.h"
#include "app/players_text.h"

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
#include "filesystem/handles.h"
#include "filesystem/home_path.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <tuple>

namespace PackageChanges {
namespace {

constexpr std::array<std::string_view, PLAYERS_FILE_COUNT> FILE_NAMES = {"autogen.cfg", "keybindings.cfg"};
constexpr std::string_view CONFIG_DIRECTORY = "config/";

std::string PathOf(PlayersFile file)
{
    return std::string(CONFIG_DIRECTORY) + std::string(FILE_NAMES[static_cast<size_t>(file)]);
}

Record record;
bool observing = false;
// Settings are read back as the start runs the player's files; bindings only once their commands, held back until the
// window exists, have run, by the end of the first frame.
std::array<bool, PLAYERS_FILE_COUNT> playersFileRan{};
bool restoring = false;  // while the keeper itself puts back what the player had
bool changed = false;    // since the record was last written
std::string writtenText; // what its file holds, as this run knows it; empty for no file
Record writtenRecord;    // the same, as a record
std::array<bool, PLAYERS_FILE_COUNT> fileExisted{};
// The text that the start runs in place of the player's file, with the lines of the packages that are gone put back.
std::array<std::optional<std::string>, PLAYERS_FILE_COUNT> textToRun{};
// While the record cannot be written, the player's files keep what packages changed since its last good write.
bool keepingBack = false;
// The writes that failed, or that the record kept back, and when they are tried again.
WriteRetries retries;
// The files that the turn's writes were asked for, from before them to after them.
Files writing;
// The files whose last write failed: until one is written, it holds what the record written before that write knows of
// it, and each record written keeps that, what the write would have taken out included.
std::array<bool, PLAYERS_FILE_COUNT> fileBehind{};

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
    if (playersFileRan[static_cast<size_t>(file)]) {
        return false;
    }
    return file == PlayersFile::SETTINGS || Keyboard::RunningHeldBackBindCommandsOrHoldingThem();
}

// Asked before a saved change is made: a downloaded package's change is saved only while its room holds it.
bool Ask(const Target& target, const Cmd::CommandOwner& setter, const std::optional<std::string>& before,
         const std::optional<std::string>& nowSaved)
{
    if (!observing || restoring) {
        return true;
    }
    changed = true;
    if (setter.downloaded != Cmd::NO_DOWNLOADED_PACKAGE) {
        const Changer changer = setter.module ? Changer::MODULE : Changer::SCRIPT;
        const auto file = static_cast<size_t>(target.file);
        const std::string& package = Cmd::DownloadedPackageFile(setter.downloaded);
        const std::optional<std::string> line = nowSaved ? std::optional(LineFor(target, *nowSaved)) : std::nullopt;
        if (!record.PackageChanged(target, package, changer, before, line, fileExisted[file], !playersFileRan[file])) {
            WarnNoRoom(target, package);
            return false;
        }
        return true;
    }
    // Anyone's change without a downloaded package takes the line out, not the player's hand alone: the program's own
    // packages' menus count as the player's choices, and the saved line is no longer a downloaded package's.
    record.OthersChanged(target, ReadingBack(target.file));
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

// Whether the file's line for the target is still the one the package left, or one that a kill cut short on the way
// to it: the record is written with the line unknown before each write of the file that changes it, so an unknown
// line is the package's unless it is what the player had before.
bool StillThePackages(const Entry& entry, const std::optional<FileLine>& line)
{
    switch (entry.left) {
    case Left::LINE:
        return line && line->text == entry.leftLine;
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
    writtenRecord = err ? Record{} : Record::Parse(writtenText);
    return writtenRecord;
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
    restoring = true;
    for (const auto& [target, entry] : entries) {
        (target.file == PlayersFile::SETTINGS ? PutBackSetting : PutBackBinding)(target, entry);
    }
    restoring = false;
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
    record.Take([&](const Target& target, const Entry& entry) {
        return target.file == file && !StillThePackages(entry, FileLineOf(file, text, target));
    });
    // What a kill left unknown is now known as the package's line, so that autoexec.cfg's change of it is the player's.
    record.Written(file, [&](const Target& target) {
        const std::optional<FileLine> line = FileLineOf(file, text, target);
        return line ? std::optional(line->text) : std::nullopt;
    });
    const std::vector<std::pair<Target, Entry>> gone = record.Take(
        [&](const Target& target, const Entry& entry) { return target.file == file && IsGone(entry.package); });
    if (gone.empty()) {
        return;
    }
    changed = true;
    // The file on disk still holds the gone package's lines, which the record no longer names: the first write
    // rewrites it, whatever else changes, and after the record's.
    retries.WriteAtOnce(Sys::Milliseconds(), {file == PlayersFile::SETTINGS, file == PlayersFile::BINDINGS});
    NoticePuttingBack(gone);
    const bool onlyThroughPackages = record.OnlyThroughPackages(file) && !record.HasEntries(file);
    std::set<std::string, std::less<>> goneLines;
    for (const auto& [target, entry] : gone) {
        goneLines.insert(entry.leftLine);
    }
    const bool onlyGoneLines = std::ranges::all_of(text.lines, [&](const std::string& line) {
        return IsComment(line) || IsUnbindall(line) || goneLines.contains(line);
    });
    if (onlyThroughPackages && onlyGoneLines) {
        Log::Notice("Leaving out %s: the player had none before the packages that changed it, which are gone",
                    PathOf(file));
        textToRun[static_cast<size_t>(file)] = "";
    } else {
        LinesPutBack putBack;
        for (const auto& [target, entry] : gone) {
            putBack.emplace_back(target, BeforeLine(target, entry));
        }
        textToRun[static_cast<size_t>(file)] = TextWithLinesPutBack(file, text, putBack, onlyThroughPackages);
    }
    if (!record.HasEntries(file)) {
        record.ForgetOnlyThroughPackages(file);
    }
}

// The lines of the file as written: the writer may have left out what others set, to keep it one that exec runs.
std::set<std::string, std::less<>> WrittenLines(PlayersFile file)
{
    std::error_code err;
    const FS::File written = FS::HomePath::OpenMode(PathOf(file), FS::openMode_t::MODE_READ, err);
    const std::string text = err ? "" : written.ReadAll(err);
    std::set<std::string, std::less<>> lines;
    for (std::string& line : ParsePlayersText(file, text).lines) {
        lines.insert(std::move(line));
    }
    return lines;
}

void FileWritten(PlayersFile file)
{
    if (!record.HasEntries(file)) {
        return;
    }
    const std::map<Target, std::string> lines = CurrentLines();
    const std::set<std::string, std::less<>> written = WrittenLines(file);
    record.Written(file, [&](const Target& target) {
        const std::optional<std::string> line = LineOf(lines, target);
        return line && written.contains(*line) ? line : std::nullopt;
    });
    changed = true;
}

// Whole, through a temporary file, as the player's files are: a run that ends while writing leaves the old one. False
// when it could not be written.
bool WriteRecord(const Record& toWrite)
{
    const std::string text = toWrite.Entries().empty() ? "" : toWrite.Text();
    if (text == writtenText) {
        return true;
    }
    if (text.empty()) {
        std::error_code err;
        FS::HomePath::DeleteFile(RECORD_FILE, err);
        writtenText.clear();
        writtenRecord = {};
        return true;
    }
    const fileHandle_t file = FS_FOpenFileWrite_internal(RECORD_FILE, true);
    if (file) {
        FS_Write(text.data(), static_cast<int>(text.size()), file);
    }
    if (!file || FS_FCloseFile(file) != 0) {
        static bool warned = false;
        if (!std::exchange(warned, true)) {
            Log::Warn("Couldn't write %s: until it is written, the player's files keep what downloaded packages "
                      "changed since as it last holds it, and it is tried again",
                      RECORD_FILE);
        }
        return false;
    }
    writtenText = text;
    writtenRecord = toWrite;
    return true;
}

// Before the player's files are written: the record, with the lines that the writes change unknown, and with what
// they take out, and the mark of a file that only packages brought, still in it, so that a kill during the writes
// leaves each line of the files known as the package's whichever write it cut short. When it cannot be written, the
// files keep what packages changed since its last good write as it holds them, and the writes are tried again.
void BeforeConfigurationWrites(bool settings, bool bindings)
{
    writing = {settings, bindings};
    if (!settings && !bindings) {
        return;
    }
    // Without entries, the lines are no one's but the player's, and are not looked at.
    const std::map<Target, std::string> lines =
        record.Entries().empty() ? std::map<Target, std::string>{} : CurrentLines();
    for (const PlayersFile file : {PlayersFile::SETTINGS, PlayersFile::BINDINGS}) {
        if ((file == PlayersFile::SETTINGS ? settings : bindings) && record.HasEntries(file)) {
            changed |= record.Unsettle(file, [&](const Target& target) { return LineOf(lines, target); });
        }
    }
    keepingBack = !WriteRecord(Record::WithTakenOut(record, writtenRecord));
}

// While the record cannot be written: for each entry, the line that the record last written holds, or the file's line
// that it does not know, or the player's line for an entry that it does not hold.
LinesInPlace LinesKeptBack(PlayersFile file)
{
    if (!keepingBack) {
        return {};
    }
    const PlayersText text = ReadPlayersText(file);
    LinesInPlace inPlace;
    for (const auto& [target, entry] : record.Entries()) {
        if (target.file != file) {
            continue;
        }
        const auto last = writtenRecord.Entries().find(target);
        if (last == writtenRecord.Entries().end()) {
            inPlace.emplace(target, BeforeLine(target, entry));
        } else if (last->second.left == Left::LINE) {
            inPlace.emplace(target, last->second.leftLine);
        } else if (last->second.left == Left::NOTHING) {
            inPlace.emplace(target, std::nullopt);
        } else {
            const std::optional<FileLine> line = FileLineOf(file, text, target);
            inPlace.emplace(target, line ? std::optional(line->text) : std::nullopt);
        }
    }
    return inPlace;
}

// After the engine's writes of the player's files: the record follows what they hold, and is written beside them.
void AfterConfigurationWrites(bool settings, bool bindings)
{
    // Unlike a write that waits for the next change once its mark is cleared, one that the record kept back, or that
    // failed itself, is tried again a little later: a player's change that a failed write left out is saved once the
    // disk takes it, or at the quit. Until then the files hold what the record last written knows.
    const Files asked = std::exchange(writing, Files{});
    const Files failed{asked.settings && !settings, asked.bindings && !bindings};
    const bool keptBack = std::exchange(keepingBack, false);
    for (const auto& [file, wanted, written] : {std::tuple(PlayersFile::SETTINGS, asked.settings, settings),
                                                std::tuple(PlayersFile::BINDINGS, asked.bindings, bindings)}) {
        bool& behind = fileBehind[static_cast<size_t>(file)];
        // A file that catches up lets the record drop what it kept for it.
        changed |= behind && written;
        behind = wanted ? !written : behind;
    }
    retries.FilesWritten({settings, bindings});
    // The record took this write: a file that an earlier one kept back and this one did not write goes at the next.
    if (!keptBack && (settings || bindings)) {
        const Files earlier = retries.TakeKeptBackFiles();
        cvar_modifiedFlags |= earlier.settings && !asked.settings ? Cvar::ARCHIVED : 0;
        bindingsModified |= earlier.bindings && !asked.bindings;
    }
    retries.FilesFailed(Sys::Milliseconds(), failed);
    if (keptBack) {
        retries.FilesKeptBack(Sys::Milliseconds(), {settings, bindings});
        // Tried before the writes, the record is tried again with them, and not on its own in between.
        retries.RecordFailed(Sys::Milliseconds());
        return;
    }
    if (settings) {
        FileWritten(PlayersFile::SETTINGS);
    }
    if (bindings) {
        FileWritten(PlayersFile::BINDINGS);
    }
    // Unlike a record written whenever it changed, one that failed waits, as the files do, unless they were written.
    if (changed && (settings || bindings || !retries.RecordWaits(Sys::Milliseconds()))) {
        // Unlike a record of what the files will hold, this one keeps, for a file that a failed write left as it was,
        // what it still holds of the packages: a disk too full for the file may take the record.
        changed = !WriteRecord(Record::WithTakenOut(record, writtenRecord, fileBehind));
        if (changed) {
            retries.RecordFailed(Sys::Milliseconds());
        } else {
            retries.RecordWritten();
        }
    }
}

} // namespace

void BeginStart(bool resetConfig)
{
    record = ReadRecord();
    if (resetConfig) {
        record = {};
        changed = true;
    }
    for (size_t index = 0; index < PLAYERS_FILE_COUNT; index++) {
        const auto file = static_cast<PlayersFile>(index);
        fileExisted[index] = FS::HomePath::FileExists(PathOf(file));
        if (!resetConfig) {
            PrepareTextToRun(file);
        }
    }
    observing = true;
    Com_SetConfigurationWriteHooks({BeforeConfigurationWrites, LinesKeptBack, AfterConfigurationWrites});
    Cvar::AskBeforeSavedChanges(AskToSaveSetting);
    Keyboard::AskBeforeSavedBindingChanges(AskToSaveBinding);
}

void RunPlayersFile(std::string_view name, std::string_view exec)
{
    for (size_t index = 0; index < PLAYERS_FILE_COUNT; index++) {
        if (Str::IsIEqual(name, FILE_NAMES[index]) && textToRun[index]) {
            std::string text = *std::exchange(textToRun[index], std::nullopt);
            // A file left out runs nothing, and is not the file that runs.
            if (text.empty()) {
                return;
            }
            Cmd::ReadInPlaceOfPlayersFile(name, std::move(text));
        }
    }
    Cmd::BufferPlayerCommands(exec, false, Cmd::PlayerOrigin::PLAYERS_FILES);
}

void RetryKeptBackWrites(bool quitting)
{
    if (const std::optional<Files> due = retries.TakeDueFiles(Sys::Milliseconds(), quitting)) {
        cvar_modifiedFlags |= due->settings ? Cvar::ARCHIVED : 0;
        bindingsModified |= due->bindings;
    }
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

    // A line that is not the one the package left, put there by the player's autoexec.cfg, is the player's.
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
