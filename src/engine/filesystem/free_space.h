// The room that the home path's file system keeps for what a start cannot do without.
//
// A package's script, a module or a server can make the engine write without end: screenshots every frame, files of a
// module's own, a download as large as the disk. A full disk then keeps the start-up guard from writing its note, and
// the package that filled it stays proven. So the writers of bulk data stop while the free space, or the free files,
// of the home path's file system are down to a reserve, and what guards the start and the player's settings, which
// are not held to it, still fit. One gauge serves them all; it looks at the file system now and then, and counts what
// the writers claim in between.

#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string_view>

namespace FS {

// The writers of bulk data: files whose size or number a package, a module, a server or a long session decides.
enum class bulk_t {
    SCREENSHOT,
    VIDEO,
    DEMO,
    CONSOLE_DUMP,
    DOWNLOAD,
    LOG_FILE,
    MODULE_FILE, // in "game/" of the home path
    REQUEST_LOG, // a module's log of its requests
    CRASH_DUMP,  // sent by a module
    PROGRAM_BINARY,
    EXPORTED_TEXTURE,
    SETTINGS_COPY, // written on request under a name of its own, which a script may choose anew each time
    LOADER_LOG,    // of a sandboxed module, which writes its standard error there
    MODULE_COPY,   // a sandboxed module, copied out of its package to run; it keeps only the essential reserve
    COUNT
};

namespace FreeSpace {

// The start-up guard's note, the player's settings (config/*.cfg), the key pair and the console history take a few
// hundred KiB together, and each is written through a temporary file beside it, so it needs twice its size for a
// moment. The reserve holds them many times over, with room for what the gauge cannot see coming: another program's
// writes, the piece that a stream claimed just before a look, the index that finishing a video appends, and file
// systems that round every file up to large blocks. On any disk that holds a game it is a sliver.
constexpr uint64_t RESERVE_BYTES = uint64_t{32} << 20;
// The same files, each with its temporary, take a few dozen.
constexpr uint64_t RESERVE_FILES = 256;

// What a start cannot do without beside them, the copy of a module that it runs, may go into the reserve as far as
// this part of it, which still holds those files many times over: a package that filled the disk up to the reserve
// would otherwise keep the next start from its game. Both modules of the stand-in game take a sixth of what it
// leaves them.
constexpr uint64_t ESSENTIAL_RESERVE_BYTES = RESERVE_BYTES / 4;
constexpr uint64_t ESSENTIAL_RESERVE_FILES = RESERVE_FILES / 4;

// A stretch of refusals, of which only the first warns, ends at a write that leaves this much more than the reserve
// free. A write that fits but leaves less goes through and keeps the stretch on, so that a disk at the edge
// does not warn again with every write.
constexpr uint64_t STRETCH_END_MARGIN_BYTES = RESERVE_BYTES / 8;
constexpr uint64_t STRETCH_END_MARGIN_FILES = RESERVE_FILES / 8;

// A stretch of refusals also ends when a writer of its kind has not been refused for this long, so that a player who
// asks for a screenshot long after the last one learns why there is none.
constexpr std::chrono::seconds STRETCH_QUIET(10);

// How long one look at the file system holds. What the engine's writers claim meanwhile is counted against it, so only
// other programs' writes go unseen for this long.
constexpr std::chrono::milliseconds LOOK_LIFETIME(500);

// A stream claims room a piece at a time, so that a log asks the gauge once in thousands of lines. Its first piece is
// about what a small file takes on most file systems, and each next one twice the last, up to the largest: a module or
// a script may write many small files at once, and each claims little more than it takes, until the next look.
constexpr uint64_t STREAM_FIRST_PIECE = uint64_t{4} << 10;
constexpr uint64_t STREAM_PIECE = uint64_t{256} << 10; // the largest

struct Space {
    uint64_t bytes;                // free to a writer without privileges
    std::optional<uint64_t> files; // absent where the file system does not count them
};

using Probe = std::function<std::optional<Space>()>;
using Clock = std::function<std::chrono::steady_clock::time_point()>;

// Asks the system about the file system of the home path; nothing when it cannot tell.
std::optional<Space> ProbeHomePath();

struct Verdict {
    bool allowed;
    bool firstRefusal; // of a stretch, for this kind of writer: the one that warns
    Space left;        // after what the writers claimed since the last look, and before this claim
    bool lowOnFiles;   // else the bytes were short, if anything
    Space kept;        // for this kind of writer
};

class Gauge {
public:
    explicit Gauge(Probe probe, Clock clock = std::chrono::steady_clock::now);

    // Whether `bytes` more, in `files` new files, leave the writer's reserve free. An allowed claim counts against the
    // last look until the next one; a request that only asks claims nothing. Where the file system cannot be measured,
    // all is allowed. Any thread may ask.
    Verdict Ask(bulk_t writer, uint64_t bytes, uint64_t files, bool claim);

    std::chrono::steady_clock::time_point Now() const;

    // Starts afresh with other sources, as tests do.
    void Reset(Probe newProbe, Clock newClock = std::chrono::steady_clock::now);

private:
    // Against the last look, which must have measured the file system.
    Verdict Judge(uint64_t bytes, uint64_t files, const Space& kept) const;

    mutable std::mutex mutex;
    Probe probe;
    Clock clock;
    std::optional<std::chrono::steady_clock::time_point> lookTime;
    std::optional<Space> look;
    uint64_t claimedBytes = 0; // since the last look
    uint64_t claimedFiles = 0;
    // Of each kind of writer, while a stretch of refusals lasts.
    std::array<std::optional<std::chrono::steady_clock::time_point>, static_cast<size_t>(bulk_t::COUNT)> refusals{};
};

// The gauge of the home path, which every writer of bulk data asks.
Gauge& HomeGauge();

// At the open of a file that is written at once: whether it, with its `bytes`, leaves the reserve free; they are
// claimed. The first refusal in a stretch of low space warns, naming `what`; the log file's own warning goes only to
// the consoles.
bool AllowsFile(bulk_t writer, std::string_view what, uint64_t bytes);

// At the open of a file that is written at once in place of one of `replacedBytes` (none when there is no such file):
// whether what the write adds, bytes and a file, leaves the reserve free; that is claimed. A write that adds nothing
// asks nothing, so it goes through even on a disk that is down to its reserve: it fits where the file it replaces did.
bool AllowsReplacing(bulk_t writer, std::string_view what, uint64_t bytes, std::optional<uint64_t> replacedBytes);

// The same for a file that another step writes later and claims then, such as a screenshot that the renderer's back
// end writes: claims nothing.
bool HasRoomFor(bulk_t writer, std::string_view what, uint64_t bytes);

// A file that grows, such as a log or a recording. It claims room a piece at a time and, once refused, writes nothing
// and asks again only after a look's lifetime. One thread at a time uses it.
class Stream {
public:
    explicit Stream(bulk_t writer, Gauge& gauge = HomeGauge()) : writer(writer), gauge(&gauge) {}

    // At the open of the file `what`, which then takes a file and its first piece.
    bool Opens(std::string_view what);

    // Whether `bytes` more may be written to the file `what`.
    bool Allows(std::string_view what, uint64_t bytes);

private:
    bool Claim(std::string_view what, uint64_t bytes, uint64_t files);

    bulk_t writer;
    Gauge* gauge;
    uint64_t budget = 0;                 // claimed and not yet written
    uint64_t piece = STREAM_FIRST_PIECE; // the next
    std::optional<std::chrono::steady_clock::time_point> refusedAt;
};

} // namespace FreeSpace
} // namespace FS
