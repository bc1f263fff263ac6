// When the keeper of the record of what downloaded packages changed tries again the writes that failed: the record's
// own, and those of the player's files that failed or that the record kept back while it could not be written.
//
// Times are those of the engine's millisecond clock, given by the caller, so that the schedule is data alone.
#pragma once

#include <optional>
#include <utility>

namespace PackageChanges {

// Which of the player's two files.
struct Files {
    bool settings = false;
    bool bindings = false;
};

class WriteRetries {
public:
    // A write is tried again at most this often, and at the next change: a disk that fails is not handed the player's
    // files, up to 4 MiB each, at every frame, and the record follows within a second of its return.
    static constexpr int RETRY_WRITES_MSEC = 1000;

    // The record could not be written at `now`.
    void RecordFailed(int now) { recordDueAt = now + RETRY_WRITES_MSEC; }
    // The record was written.
    void RecordWritten() { recordDueAt = 0; }
    // Whether a write of the record alone, after a turn that wrote neither file, waits at `now`.
    bool RecordWaits(int now) const { return now - recordDueAt < 0; }

    // At `now`, the writes of these files failed, or the record kept them back.
    void FilesFailed(int now, Files files)
    {
        if (files.settings || files.bindings) {
            const Files earlier = waiting ? waiting->files : Files{};
            waiting = Waiting{{earlier.settings || files.settings, earlier.bindings || files.bindings},
                              now + RETRY_WRITES_MSEC};
        }
    }

    // These files are to be written at the next turn, whatever else changes.
    void WriteAtOnce(int now, Files files)
    {
        const Files earlier = waiting ? waiting->files : Files{};
        waiting = Waiting{{earlier.settings || files.settings, earlier.bindings || files.bindings}, now};
    }

    // The files whose time has come at `now`, or all of them at the quit; taken.
    std::optional<Files> TakeDueFiles(int now, bool quitting)
    {
        if (!waiting || (!quitting && now - waiting->dueAt < 0)) {
            return std::nullopt;
        }
        return TakeFiles();
    }

    // All the files that wait, whether their time has come or not; taken.
    std::optional<Files> TakeFiles()
    {
        const std::optional<Waiting> taken = std::exchange(waiting, std::nullopt);
        return taken ? std::optional(taken->files) : std::nullopt;
    }

private:
    struct Waiting {
        Files files;
        int dueAt = 0;
    };
    std::optional<Waiting> waiting;
    int recordDueAt = 0; // 0 while the record does not wait
};

} // namespace PackageChanges
