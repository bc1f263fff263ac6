// The turn that writes the player's files, as the keeper of the record of what downloaded packages changed sees it: the
// record written before the files and after them, what it keeps back while it cannot be written, and the writes that
// failed tried again.
#include "app/package_changes_keeper.h"
#include "app/package_changes_state.h"

#include "client/input/bindings.h"
#include "core/clock.h"
#include "core/cvar/registry.h"
#include "core/log/log.h"
#include "core/script/exec.h"
#include "filesystem/handles.h"
#include "filesystem/home_path.h"

#include <tuple>

namespace PackageChanges {
namespace {

bool Chosen(Files files, PlayersFile file)
{
    return file == PlayersFile::SETTINGS ? files.settings : files.bindings;
}

// What a write left of each entry: the line that the current lines give it, when the file as written, read as its run
// reads it, has it for the target's command. The writer may have left out what others set, to keep it one that exec
// runs, and a value with line feeds makes one command of several lines.
void FileWritten(PlayersFile file)
{
    if (!keeper.record.HasEntries(file)) {
        return;
    }
    const std::map<Target, std::string> lines = CurrentLines();
    const PlayersText written = ReadPlayersText(file);
    keeper.record.Written(file, [&](const Target& target) {
        const std::optional<std::string> line = LineOf(lines, target);
        const std::optional<FileLine> inFile = FileLineOf(file, written, target);
        return line && inFile && inFile->text == *line ? line : std::nullopt;
    });
    keeper.changed = true;
}

// Whole, through a temporary file, as the player's files are: a run that ends while writing leaves the old one. False
// when it could not be written.
bool WriteRecord(const Record& toWrite)
{
    const std::string text = toWrite.Entries().empty() ? "" : toWrite.Text();
    if (text == keeper.writtenText) {
        return true;
    }
    if (text.empty()) {
        std::error_code err;
        FS::HomePath::DeleteFile(RECORD_FILE, err);
        keeper.writtenText.clear();
        keeper.writtenRecord = {};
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
    keeper.writtenText = text;
    keeper.writtenRecord = toWrite;
    return true;
}

// Before the player's files are written: the record, with the lines that the writes change unknown, and with what
// they take out, and the mark of a file that only packages brought, still in it, so that a kill during the writes
// leaves each line of the files known as the package's whichever write it cut short. When it cannot be written, the
// files keep what packages changed since its last good write as it holds them, and the writes are tried again.
void BeforeConfigurationWrites(bool settings, bool bindings)
{
    for (const PlayersFile file : {PlayersFile::SETTINGS, PlayersFile::BINDINGS}) {
        keeper.Of(file).writing = Chosen({settings, bindings}, file);
    }
    if (!settings && !bindings) {
        return;
    }
    // Without entries, the lines are no one's but the player's, and are not looked at.
    const std::map<Target, std::string> lines =
        keeper.record.Entries().empty() ? std::map<Target, std::string>{} : CurrentLines();
    for (const PlayersFile file : {PlayersFile::SETTINGS, PlayersFile::BINDINGS}) {
        if (keeper.Of(file).writing && keeper.record.HasEntries(file)) {
            keeper.changed |= keeper.record.Unsettle(file, [&](const Target& target) { return LineOf(lines, target); });
        }
    }
    keeper.keepingBack = !WriteRecord(Record::WithTakenOut(keeper.record, keeper.writtenRecord));
}

// While the record cannot be written: for each entry, the line that the record last written holds, or the file's line
// that it does not know, or the player's line for an entry that it does not hold. Each is a whole command ending with
// its line feed, which the writer writes as a line: no piece of one can run as a command of its own, or into the next.
LinesInPlace LinesKeptBack(PlayersFile file)
{
    if (!keeper.keepingBack) {
        return {};
    }
    const PlayersText text = ReadPlayersText(file);
    LinesInPlace inPlace;
    for (const auto& [target, entry] : keeper.record.Entries()) {
        if (target.file != file) {
            continue;
        }
        const auto last = keeper.writtenRecord.Entries().find(target);
        if (last == keeper.writtenRecord.Entries().end()) {
            inPlace.emplace(target, BeforeLine(target, entry));
        } else if (last->second.left == Left::LINE) {
            inPlace.emplace(target, WholeLeftLine(target, last->second.leftLine));
        } else if (last->second.left == Left::NOTHING) {
            inPlace.emplace(target, std::nullopt);
        } else {
            const std::optional<FileLine> line = FileLineOf(file, text, target);
            inPlace.emplace(target, line ? std::optional(WholeLine(target, *line)) : std::nullopt);
        }
    }
    return inPlace;
}

// The files whose last write failed, as the record's choice of them.
std::array<bool, PLAYERS_FILE_COUNT> FilesBehind()
{
    return {keeper.Of(PlayersFile::SETTINGS).behind, keeper.Of(PlayersFile::BINDINGS).behind};
}

// After the engine's writes of the player's files: the record follows what they hold, and is written beside them.
void AfterConfigurationWrites(bool settings, bool bindings)
{
    // Unlike a write that waits for the next change once its mark is cleared, one that the record kept back, or that
    // failed itself, is tried again a little later: a player's change that a failed write left out is saved once the
    // disk takes it, or at the quit. Until then the files hold what the record last written knows.
    const Files asked{std::exchange(keeper.Of(PlayersFile::SETTINGS).writing, false),
                      std::exchange(keeper.Of(PlayersFile::BINDINGS).writing, false)};
    const Files failed{asked.settings && !settings, asked.bindings && !bindings};
    const bool keptBack = std::exchange(keeper.keepingBack, false);
    for (const auto& [file, wanted, written] : {std::tuple(PlayersFile::SETTINGS, asked.settings, settings),
                                                std::tuple(PlayersFile::BINDINGS, asked.bindings, bindings)}) {
        bool& behind = keeper.Of(file).behind;
        // A file that catches up lets the record drop what it kept for it.
        keeper.changed |= behind && written;
        behind = wanted ? !written : behind;
        // Unlike the file that the start read, one written no longer holds what packages that are gone left in it:
        // every exec of it reads the disk again.
        if (written) {
            Cmd::ReadPlayersFileFromDisk(FILE_NAMES[static_cast<size_t>(file)]);
        }
    }
    keeper.retries.FilesWritten({settings, bindings});
    // The record took this write: a file that an earlier one kept back and this one did not write goes at the next.
    if (!keptBack && (settings || bindings)) {
        const Files earlier = keeper.retries.TakeKeptBackFiles();
        cvar_modifiedFlags |= earlier.settings && !asked.settings ? Cvar::ARCHIVED : 0;
        bindingsModified |= earlier.bindings && !asked.bindings;
    }
    keeper.retries.FilesFailed(Sys::Milliseconds(), failed);
    if (keptBack) {
        keeper.retries.FilesKeptBack(Sys::Milliseconds(), {settings, bindings});
        // Tried before the writes, the record is tried again with them, and not on its own in between.
        keeper.retries.RecordFailed(Sys::Milliseconds());
        return;
    }
    if (settings) {
        FileWritten(PlayersFile::SETTINGS);
    }
    if (bindings) {
        FileWritten(PlayersFile::BINDINGS);
    }
    // Unlike a record written whenever it changed, one that failed waits, as the files do, unless they were written.
    if (keeper.changed && (settings || bindings || !keeper.retries.RecordWaits(Sys::Milliseconds()))) {
        // Unlike a record of what the files will hold, this one keeps, for a file that a failed write left as it was,
        // what it still holds of the packages: a disk too full for the file may take the record.
        keeper.changed = !WriteRecord(Record::WithTakenOut(keeper.record, keeper.writtenRecord, FilesBehind()));
        if (keeper.changed) {
            keeper.retries.RecordFailed(Sys::Milliseconds());
        } else {
            keeper.retries.RecordWritten();
        }
    }
}

} // namespace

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
    keeper.writtenText = file.ReadAll(err);
    keeper.writtenRecord = err ? Record{} : Record::Parse(keeper.writtenText);
    return keeper.writtenRecord;
}

ConfigurationWriteHooks WriteHooks()
{
    return {BeforeConfigurationWrites, LinesKeptBack, AfterConfigurationWrites};
}

void RetryKeptBackWrites(bool quitting)
{
    if (const std::optional<Files> due = keeper.retries.TakeDueFiles(Sys::Milliseconds(), quitting)) {
        cvar_modifiedFlags |= due->settings ? Cvar::ARCHIVED : 0;
        bindingsModified |= due->bindings;
    }
}

} // namespace PackageChanges
