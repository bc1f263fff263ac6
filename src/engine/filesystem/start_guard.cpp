// The start-up guard: what earlier starts proved, gave up and noted, kept in one small file of the home path.
//
// The file holds one record a line, "<kind> <size> <modification time in nanoseconds> <path>". The size and the time
// tell a new file at the same path (a new download) from the one a record is about, so that it is tried afresh. Each
// start reads the file once; it is written whole to a new file that is renamed over the old one, so that a start that
// dies while writing leaves the old records.

#include "filesystem/start_guard.h"

#include "core/log/log.h"
#include "core/text/format.h"
#include "filesystem/game_paks.h"
#include "filesystem/path.h"
#include "filesystem/raw_path.h"
#include "filesystem/roots.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

namespace FS::StartGuard {
namespace {

struct PakFile {
    std::string path;
    uintmax_t size = 0;
    int64_t time = 0; // nanoseconds since the file clock's epoch

    bool operator==(const PakFile&) const = default;
};

enum class Kind {
    PROVEN,    // a start reached the game with it
    GIVEN_UP,  // given up for good
    TRIED,     // used by the start in progress without having proven itself
    SUSPECT,   // left out by the start in progress, blamed for the one before
    ACQUITTED, // a start without it did not reach the game either
};

struct KindName {
    Kind kind;
    std::string_view name;
};

constexpr KindName KIND_NAMES[] = {{Kind::PROVEN, "proven"},
                                   {Kind::GIVEN_UP, "given-up"},
                                   {Kind::TRIED, "tried"},
                                   {Kind::SUSPECT, "suspect"},
                                   {Kind::ACQUITTED, "acquitted"}};

struct Record {
    Kind kind;
    PakFile file;
};

// For a player who opens the file; a line that is no record is ignored.
constexpr std::string_view FILE_HEADER =
    "# Packages that a start reached the game with (proven) or did not (given-up), "
    "and the note of the start in progress.\n"
    "# Remove a line, or this file, to have a package tried again.\n";

enum class Phase {
    IDLE,     // not begun, or no longer guarding: reached the game, withdrawn, or unable to write
    GUARDING, // between Begin and the game
};

// What the file says, as this start has it.
struct Standing {
    std::vector<Record> lasting; // proven and given up
    std::vector<PakFile> tried;
    std::vector<PakFile> acquitted;
    std::vector<PakFile> suspects; // in the order in which they were blamed
};

struct Guard {
    Phase phase = Phase::IDLE;
    bool reached = false;
    std::optional<std::string> found; // the file's text as this start found it; none when there was no file
    std::string written;              // what the file holds now, as this start knows it
    Standing standing;
    std::optional<Standing> beforeGame; // what the start had noted when it reached the game, while it can be lost
};

Guard guard;

std::string GuardPath()
{
    return Path::Build(homePath, FILE_NAME);
}

// None when the file is not there.
std::optional<PakFile> Identify(const std::string& path)
{
    std::error_code err;
    const auto time = std::filesystem::last_write_time(path, err);
    if (err) {
        return std::nullopt;
    }
    // A package directory has no size of its own, and only its time stands for it.
    const uintmax_t size = std::filesystem::is_directory(path, err) ? 0 : std::filesystem::file_size(path, err);
    if (err) {
        return std::nullopt;
    }
    return PakFile{path, size, std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count()};
}

// A record is about a file that is there, unchanged.
bool StillThere(const PakFile& file)
{
    return Identify(file.path) == file;
}

template <typename Number>
std::optional<Number> ParseNumber(std::string_view text)
{
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? std::optional(value) : std::nullopt;
}

std::optional<Record> ParseRecord(std::string_view line)
{
    const size_t sizeAt = line.find(' ');
    const size_t timeAt = line.find(' ', sizeAt + 1);
    const size_t pathAt = line.find(' ', timeAt + 1);
    if (pathAt == line.npos || pathAt + 1 == line.size()) {
        return std::nullopt;
    }
    const auto kind = std::ranges::find(KIND_NAMES, line.substr(0, sizeAt), &KindName::name);
    const auto size = ParseNumber<uintmax_t>(line.substr(sizeAt + 1, timeAt - sizeAt - 1));
    const auto time = ParseNumber<int64_t>(line.substr(timeAt + 1, pathAt - timeAt - 1));
    if (kind == std::end(KIND_NAMES) || !size || !time) {
        return std::nullopt;
    }
    return Record{kind->kind, {std::string(line.substr(pathAt + 1)), *size, *time}};
}

std::vector<Record> ParseRecords(std::string_view text)
{
    std::vector<Record> records;
    while (!text.empty()) {
        const size_t end = std::min(text.find('\n'), text.size());
        if (const std::optional<Record> record = ParseRecord(text.substr(0, end))) {
            records.push_back(*record);
        }
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return records;
}

std::string RecordLine(Kind kind, const PakFile& file)
{
    const auto name = std::ranges::find(KIND_NAMES, kind, &KindName::kind)->name;
    return Str::Format("%s %d %d %s\n", name, file.size, file.time, file.path);
}

// Records of files that are gone or replaced are left out. Empty when nothing is left to keep.
std::string GuardText()
{
    std::string records;
    const auto add = [&](Kind kind, const PakFile& file) {
        // A path that would break its line cannot be recorded; such a package is simply not guarded.
        if (file.path.find('\n') == std::string::npos && StillThere(file)) {
            records += RecordLine(kind, file);
        }
    };
    for (const Record& record : guard.standing.lasting) {
        add(record.kind, record.file);
    }
    for (const PakFile& file : guard.standing.tried) {
        add(Kind::TRIED, file);
    }
    for (const PakFile& file : guard.standing.acquitted) {
        add(Kind::ACQUITTED, file);
    }
    for (const PakFile& file : guard.standing.suspects) {
        add(Kind::SUSPECT, file);
    }
    return records.empty() ? "" : std::string(FILE_HEADER) + records;
}

// An empty text removes the file.
void WriteGuardFile(const std::string& text, std::error_code& err)
{
    const std::string path = GuardPath();
    if (text.empty()) {
        RawPath::DeleteFile(path, err);
        return;
    }
    const std::string temporary = path + std::string(TEMP_SUFFIX);
    // Made anew, unlike a file opened for writing: a link left at its name is replaced, not written through.
    File file = RawPath::CreateExclusive(temporary, err);
    if (!err) {
        file.Write(text.data(), text.size(), err);
    }
    if (file) {
        std::error_code closing;
        file.Close(closing);
        err = err ? err : closing;
    }
    if (!err) {
        RawPath::MoveFile(path, temporary, err);
    }
    if (err) {
        std::error_code ignored;
        RawPath::DeleteFile(temporary, ignored);
    }
}

// A start that cannot write its note runs unguarded, rather than not at all.
void Write()
{
    const std::string text = GuardText();
    if (text == guard.written) {
        return;
    }
    std::error_code err;
    WriteGuardFile(text, err);
    if (err) {
        Log::Warn("Could not write '%s': %s; this start is not guarded against packages that keep it from the game",
                  GuardPath(), err.message());
        guard.phase = Phase::IDLE;
        return;
    }
    guard.written = text;
}

bool Contains(const std::vector<PakFile>& files, const PakFile& file)
{
    return std::ranges::find(files, file) != files.end();
}

void AddOnce(std::vector<PakFile>& files, const PakFile& file)
{
    if (!Contains(files, file)) {
        files.push_back(file);
    }
}

bool HasLasting(Kind kind, const PakFile& file)
{
    return std::ranges::any_of(guard.standing.lasting,
                               [&](const Record& record) { return record.kind == kind && record.file == file; });
}

void ReadGuardFile()
{
    std::error_code err;
    const File file = RawPath::OpenRead(GuardPath(), err);
    if (!err) {
        guard.found = file.ReadAll(err);
    }
    if (err) {
        guard.found.reset();
    }
    guard.written = guard.found.value_or("");
}

// Once all that the start leaves out is given up, so that the version named is the one that the start takes. Each has
// one: a package is given up only while a lower version is left.
void WarnLeftOut(const PakFile& file)
{
    if (const std::optional<std::string> below = FS_VersionBelow(file.path)) {
        Log::Warn("Not starting with pak '%s': the last start with it did not reach the game; falling back to '%s'",
                  file.path, *below);
    }
}

void GiveUpForGood()
{
    for (const Record& record : guard.standing.lasting) {
        if (record.kind != Kind::GIVEN_UP || !StillThere(record.file)) {
            continue;
        }
        if (FS_GiveUpPak(record.file.path)) {
            Log::Warn("Not starting with pak '%s': a start with it did not reach the game. To try it again, replace or "
                      "touch the file, or remove its line from '%s'",
                      record.file.path, GuardPath());
        }
    }
}

// The file that came last is the likeliest to have come with a download and to be the one that broke the start; one
// that a start without it has acquitted comes after all others.
void BlameNewest(std::vector<PakFile> candidates)
{
    std::ranges::stable_sort(candidates, [](const PakFile& a, const PakFile& b) {
        const bool aAcquitted = Contains(guard.standing.acquitted, a);
        const bool bAcquitted = Contains(guard.standing.acquitted, b);
        return aAcquitted != bAcquitted ? bAcquitted : a.time > b.time;
    });
    for (const PakFile& candidate : candidates) {
        if (FS_GiveUpPak(candidate.path)) {
            guard.standing.suspects.push_back(candidate);
            return;
        }
    }
}

// The name of the package at `path`; empty when it is not available.
std::string_view PakName(const std::string& path)
{
    const auto pak = std::ranges::find(availablePaks, path, &PakInfo::path);
    return pak == availablePaks.end() ? std::string_view() : std::string_view(pak->name);
}

// The last start left its note and never reached the game. A suspect of it stays left out while that start ran on a
// version of the same package that can be given up, and the newest package that it ran on joins them: two broken
// versions, one below the other, each keep a start from the game, and a start that gave only the last one blamed back
// would meet the first again. A suspect of whose package that start noted no version (it ran on one that had proven
// itself or has none below, or on none) was not the cause: the start failed without it too, and it is given back.
void JudgeLastStart(const std::vector<Record>& note)
{
    std::vector<PakFile> tried;
    std::vector<PakFile> suspects;
    for (const Record& record : note) {
        if (!StillThere(record.file)) {
            continue;
        }
        switch (record.kind) {
        case Kind::TRIED:
            tried.push_back(record.file);
            break;
        case Kind::ACQUITTED:
            AddOnce(guard.standing.acquitted, record.file);
            break;
        case Kind::SUSPECT:
            AddOnce(suspects, record.file);
            break;
        case Kind::PROVEN:
        case Kind::GIVEN_UP:
            break;
        }
    }
    for (const PakFile& suspect : suspects) {
        const bool belowTried = std::ranges::any_of(
            tried, [&](const PakFile& file) { return PakName(file.path) == PakName(suspect.path); });
        if (!belowTried) {
            AddOnce(guard.standing.acquitted, suspect);
            Log::Warn("Trying pak '%s' again: the last start did not reach the game without it either", suspect.path);
        } else if (FS_GiveUpPak(suspect.path)) {
            guard.standing.suspects.push_back(suspect);
        }
    }
    BlameNewest(tried);
    for (const PakFile& suspect : guard.standing.suspects) {
        WarnLeftOut(suspect);
    }
}

void Note(const std::vector<std::string>& paths)
{
    if (guard.phase != Phase::GUARDING) {
        return;
    }
    guard.standing.tried.clear();
    for (const std::string& path : paths) {
        const std::optional<PakFile> file = Identify(path);
        if (file && !HasLasting(Kind::PROVEN, *file)) {
            guard.standing.tried.push_back(*file);
        }
    }
    Write();
}

} // namespace

void Begin()
{
    guard = {};
    ReadGuardFile();
    std::vector<Record> note;
    for (const Record& record : ParseRecords(guard.found.value_or(""))) {
        const bool lasting = record.kind == Kind::PROVEN || record.kind == Kind::GIVEN_UP;
        (lasting ? guard.standing.lasting : note).push_back(record);
    }
    GiveUpForGood();
    if (!note.empty()) {
        JudgeLastStart(note);
    }
    guard.phase = Phase::GUARDING;
}

void NoteBeforeLoad()
{
    Note(FS_BasePaksToTry());
}

void NoteChoice()
{
    Note(FS_BasePaksThatCanBeGivenUp());
}

void ReachGame()
{
    guard.reached = true;
    if (guard.phase != Phase::GUARDING) {
        return;
    }
    guard.phase = Phase::IDLE;
    guard.beforeGame = guard.standing;
    Standing& standing = guard.standing;
    for (const PakFile& file : standing.tried) {
        // One that the run gave up after the start noted it (a map start that fell back past its server module) did
        // not get the start here.
        if (!FS_PakGivenUp(file.path)) {
            standing.lasting.push_back({Kind::PROVEN, file});
        }
    }
    for (const PakFile& suspect : standing.suspects) {
        // An acquitted package may have been blamed only for a failure that no package caused: it starts afresh.
        if (Contains(standing.acquitted, suspect)) {
            std::erase_if(standing.lasting, [&](const Record& record) { return record.file.path == suspect.path; });
        } else {
            standing.lasting.push_back({Kind::GIVEN_UP, suspect});
        }
    }
    standing.tried.clear();
    standing.acquitted.clear();
    standing.suspects.clear();
    Write();
}

void LoseGame()
{
    if (!guard.beforeGame) {
        return;
    }
    guard.reached = false;
    guard.standing = *std::exchange(guard.beforeGame, std::nullopt);
    Write();
}

void Withdraw()
{
    if (guard.phase != Phase::GUARDING) {
        return;
    }
    guard.phase = Phase::IDLE;
    if (guard.written == guard.found.value_or("")) {
        return;
    }
    std::error_code err;
    WriteGuardFile(guard.found.value_or(""), err);
    if (err) {
        Log::Warn("Could not restore '%s': %s", GuardPath(), err.message());
    }
}

bool ReachedGame()
{
    return guard.reached;
}

} // namespace FS::StartGuard
