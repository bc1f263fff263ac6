// The gauge of free space that the writers of bulk data ask, and its warnings.

#include "filesystem/free_space.h"

#include "core/log/log.h"
#include "filesystem/roots.h"

#include <sys/statvfs.h>

namespace FS::FreeSpace {
namespace {

// Decides whether a bulk write may go ahead and warns when it may not. Requests reach Gauge::Ask,
// which renews its look at the file system when that is too old, has Judge compare the room with
// the writer's reserve, and records claims and refusals. The verdict goes to Report, which warns
// at the first refusal of a stretch. Ask, Now and Reset lock the gauge, and Judge relies on Ask's
// lock. Warnings are logged after the lock is released, so a log writer can ask the gauge in turn.
constexpr uint64_t MIB = uint64_t{1} << 20;

struct WriterInfo {
    std::string_view noun;
    int targets;            // of its warning
    bool essential = false; // to a start, which keeps only the essential reserve from it
};

// Indexed by bulk_t.
constexpr WriterInfo WRITERS[] = {
    {"screenshot", Log::TO_ALL},
    {"video", Log::TO_ALL},
    {"demo", Log::TO_ALL},
    {"console dump", Log::TO_ALL},
    {"download", Log::TO_ALL},
    // A warning about the log file that went into it would be what it warns of.
    {"log file", Log::TO_GRAPHICAL_CONSOLE | Log::TO_TERMINAL},
    {"module's file", Log::TO_ALL},
    {"request log", Log::TO_ALL},
    {"crash dump", Log::TO_ALL},
    {"GPU program binary", Log::TO_ALL},
    {"exported texture", Log::TO_ALL},
    {"copy of the settings", Log::TO_ALL},
    {"loader's log", Log::TO_ALL},
    {"module", Log::TO_ALL, true},
};
// This catches a missing row but not rows in the wrong order, which would give a writer another's
// noun, targets and reserve.
static_assert(std::size(WRITERS) == static_cast<size_t>(bulk_t::COUNT));

// Whether `wanted` fits in `left` with `kept` to spare.
bool Fits(uint64_t left, uint64_t kept, uint64_t wanted)
{
    // The first test keeps the unsigned subtraction from wrapping. With 40 MiB left and 32 kept, 8
    // more fit and 9 do not.
    return left >= kept && left - kept >= wanted;
}

uint64_t Less(uint64_t value, uint64_t taken)
{
    return value - std::min(value, taken);
}

const WriterInfo& Info(bulk_t writer)
{
    return WRITERS[static_cast<size_t>(writer)];
}

Space KeptFrom(bulk_t writer)
{
    return Info(writer).essential ? Space{ESSENTIAL_RESERVE_BYTES, ESSENTIAL_RESERVE_FILES}
                                  : Space{RESERVE_BYTES, RESERVE_FILES};
}

void Warn(bulk_t writer, std::string_view what, const Verdict& verdict)
{
    const WriterInfo& info = Info(writer);
    // The file count can be dereferenced here, because Judge sets lowOnFiles only where the file
    // system counts files.
    const std::string situation =
        verdict.lowOnFiles
            ? Str::Format("has room for %d more files and keeps room for %d", *verdict.left.files, *verdict.kept.files)
            : Str::Format("has %.1f MiB free and keeps %d MiB", static_cast<double>(verdict.left.bytes) / MIB,
                          verdict.kept.bytes / MIB);
    Log::Dispatch({Str::Format("^3Warn: Not writing the %s '%s': the home path's file system %s for the settings and "
                               "the start-up guard; nothing more of its kind is written until there is room",
                               info.noun, what, situation)},
                  info.targets);
}

bool Report(bulk_t writer, std::string_view what, const Verdict& verdict)
{
    if (verdict.firstRefusal) {
        Warn(writer, what, verdict);
    }
    return verdict.allowed;
}

} // namespace

std::optional<Space> ProbeHomePath()
{
    struct statvfs status;
    if (homePath.empty() || statvfs(homePath.c_str(), &status) != 0) {
        return std::nullopt;
    }
    // f_bavail counts units of f_frsize: 1000 units of 4096 bytes are 4096000 bytes. The cast
    // makes the product 64 bits wide.
    Space space{static_cast<uint64_t>(status.f_bavail) * status.f_frsize, std::nullopt};
    // A total of 0 is taken as "not counted"; reading it as no files left would refuse every new
    // file.
    if (status.f_files != 0) {
        space.files = status.f_favail;
    }
    return space;
}

Gauge::Gauge(Probe probe, Clock clock) : probe(std::move(probe)), clock(std::move(clock)) {}

Verdict Gauge::Ask(bulk_t writer, uint64_t bytes, uint64_t files, bool claim)
{
    const std::lock_guard lock(mutex);
    const auto now = clock();
    if (!lookTime || now - *lookTime >= LOOK_LIFETIME) {
        look = probe();
        // The time is kept even when the probe failed, so a failing probe is not repeated with
        // every request.
        lookTime = now;
        // The new look already reflects what was written, so keeping the old claims would count it
        // twice.
        claimedBytes = claimedFiles = 0;
    }
    std::optional<std::chrono::steady_clock::time_point>& lastRefusal = refusals[static_cast<size_t>(writer)];
    const Space kept = KeptFrom(writer);
    if (!look) {
        lastRefusal.reset();
        return {true, false, {UINT64_MAX, std::nullopt}, false, kept};
    }

    Verdict verdict = Judge(bytes, files, kept);
    if (!verdict.allowed) {
        // Each refusal restarts the quiet time. Refusals at 0, 6 and 12 seconds warn once, and one
        // at 22 warns again.
        verdict.firstRefusal = !lastRefusal || now - *lastRefusal >= STRETCH_QUIET;
        lastRefusal = now;
        return verdict;
    }
    // Within the margin a stretch goes on: this write is allowed, and the next refusal is silent.
    if (Judge(bytes, files, {kept.bytes + STRETCH_END_MARGIN_BYTES, *kept.files + STRETCH_END_MARGIN_FILES}).allowed) {
        // An ordinary writer must leave 36 MiB and 288 files for this, an essential one 12 MiB and
        // 96 files.
        lastRefusal.reset();
    }
    if (claim) {
        claimedBytes += bytes;
        claimedFiles += files;
    }
    return verdict;
}

Verdict Gauge::Judge(uint64_t bytes, uint64_t files, const Space& kept) const
{
    Verdict verdict{true, false, {Less(look->bytes, claimedBytes), std::nullopt}, false, kept};
    const bool bytesFit = Fits(verdict.left.bytes, kept.bytes, bytes);
    bool filesFit = true;
    if (look->files) {
        verdict.left.files = Less(*look->files, claimedFiles);
        filesFit = Fits(*verdict.left.files, *kept.files, files);
    }
    verdict.allowed = bytesFit && filesFit;
    // When both are short, the warning speaks of the bytes.
    verdict.lowOnFiles = bytesFit && !filesFit;
    return verdict;
}

std::chrono::steady_clock::time_point Gauge::Now() const
{
    // The lock is needed because Reset may replace the clock.
    const std::lock_guard lock(mutex);
    return clock();
}

void Gauge::Reset(Probe newProbe, Clock newClock)
{
    const std::lock_guard lock(mutex);
    probe = std::move(newProbe);
    clock = std::move(newClock);
    lookTime.reset();
    look.reset();
    // Room that a Stream has already claimed is held in the Stream and outlasts this.
    claimedBytes = claimedFiles = 0;
    refusals = {};
}

Gauge& HomeGauge()
{
    static Gauge gauge(ProbeHomePath);
    return gauge;
}

bool AllowsFile(bulk_t writer, std::string_view what, uint64_t bytes)
{
    return Report(writer, what, HomeGauge().Ask(writer, bytes, 1, true));
}

bool AllowsReplacing(bulk_t writer, std::string_view what, uint64_t bytes, std::optional<uint64_t> replacedBytes)
{
    // Replacing 3 MiB with 5 claims 2 MiB and no file. An existing empty file differs from none:
    // it adds all the bytes but no file.
    const uint64_t addedBytes = Less(bytes, replacedBytes.value_or(0));
    const uint64_t addedFiles = replacedBytes ? 0 : 1;
    if (addedBytes == 0 && addedFiles == 0) {
        return true;
    }
    return Report(writer, what, HomeGauge().Ask(writer, addedBytes, addedFiles, true));
}

bool HasRoomFor(bulk_t writer, std::string_view what, uint64_t bytes)
{
    return Report(writer, what, HomeGauge().Ask(writer, bytes, 1, false));
}

bool Stream::Opens(std::string_view what)
{
    // What the previous file left of its claim does not carry over, and an earlier refusal does
    // not delay the new file.
    budget = 0;
    piece = STREAM_FIRST_PIECE;
    refusedAt.reset();
    return Claim(what, piece, 1);
}

bool Stream::Allows(std::string_view what, uint64_t bytes)
{
    // Most writes of a long stream end here, without taking the gauge's lock.
    if (bytes <= budget) {
        budget -= bytes;
        return true;
    }
    if (refusedAt && gauge->Now() - *refusedAt < LOOK_LIFETIME) {
        return false;
    }
    // At least the shortfall is claimed. With 1 KiB in the budget and a piece of 8, a write of 10
    // claims 9 and leaves nothing, while one of 2 claims 8 and leaves 7.
    if (!Claim(what, std::max(bytes - budget, piece), 0)) {
        return false;
    }
    budget -= bytes;
    return true;
}

bool Stream::Claim(std::string_view what, uint64_t bytes, uint64_t files)
{
    if (!Report(writer, what, gauge->Ask(writer, bytes, files, true))) {
        // Not even into what is left of the last piece, so that the file has one gap at most.
        budget = 0;
        // The gauge's own clock is used, since Allows compares this time with it.
        refusedAt = gauge->Now();
        return false;
    }
    refusedAt.reset();
    budget += bytes;
    // The pieces run 4, 8, 16 and so on up to 256 KiB, and stay there until Opens starts over.
    piece = std::min(2 * piece, STREAM_PIECE);
    return true;
}

} // namespace FS::FreeSpace
