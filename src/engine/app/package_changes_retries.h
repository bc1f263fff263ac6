// When the keeper of the record of what downloaded packages changed tries again the writes that failed: the record's
// own, and those of the player's files that failed or that the record kept back while it could not be written.
//
// Times are those of the engine's millisecond clock, given by the caller, so that the schedule is data alone.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>

namespace PackageChanges {

// Which of the player's two files.
struct Files {
    bool settings = false;
    bool bindings = false;
};

// Unlike a schedule for the record and another for the files, which a failing disk was handed twice a second, all the
// writes that wait are tried again at one time: a failure of any of them puts that time a second after it.
class WriteRetries {
public:
    // A write is tried again at most this often, and at the next change: a disk that fails is not handed the player's
    // files, up to 4 MiB each, at every frame, and the record follows within a second of its return.
    static constexpr int RETRY_WRITES_MSEC = 1000;

    // The record could not be written at `now`.
    void RecordFailed(int now) { PutOff(now).record = true; }
    // The record was written.
    void RecordWritten()
    {
        if (waiting) {
            waiting->record = false;
        }
    }
    // Whether a write of the record alone, after a turn that wrote neither file, waits at `now`.
    bool RecordWaits(int now) const { return waiting && waiting->record && !Reached(now, waiting->dueAt); }

    // At `now`, the writes of these files failed.
    void FilesFailed(int now, Files files)
    {
        if (files.settings || files.bindings) {
            Add(PutOff(now).failed, files);
        }
    }

    // At `now`, these files were written with the lines that the record kept back, as it could not be written.
    void FilesKeptBack(int now, Files files)
    {
        if (files.settings || files.bindings) {
            Add(PutOff(now).keptBack, files);
        }
    }

    // These files were written: a failure of theirs no longer waits.
    void FilesWritten(Files files)
    {
        if (waiting) {
            waiting->failed.settings &= !files.settings;
            waiting->failed.bindings &= !files.bindings;
        }
    }

    // These files are to be written at the next turn, whatever else changes.
    void WriteAtOnce(int now, Files files)
    {
        Add(PutOff(now).keptBack, files);
        waiting->dueAt = now;
    }

    // Once their time has come at `now`, or at the quit whenever it is: the files to write now, and nothing waits any
    // more, the record included.
    std::optional<Files> TakeDueFiles(int now, bool quitting)
    {
        if (!waiting || (!quitting && !Reached(now, waiting->dueAt))) {
            return std::nullopt;
        }
        return TakeFiles();
    }

    // Once the record took a write: the files that it kept back, whether their time has come or not, which wait no
    // more. Unlike those, a file whose own write failed keeps its time: a disk that takes the one file and refuses the
    // other is not handed the other at each write of the one.
    Files TakeKeptBackFiles() { return waiting ? std::exchange(waiting->keptBack, Files{}) : Files{}; }

private:
    struct Waiting {
        Files failed;
        Files keptBack;
        bool record;
        int dueAt;
    };

    // All the files that wait, whether their time has come or not; nothing waits any more.
    std::optional<Files> TakeFiles()
    {
        const std::optional<Waiting> taken = std::exchange(waiting, std::nullopt);
        if (!taken) {
            return std::nullopt;
        }
        Files files = taken->failed;
        Add(files, taken->keptBack);
        return files;
    }

    // The clock wraps, and turns negative after some 24.8 days: a time has come by its difference from now, as an
    // unsigned one that wraps with it, which holds for times less than that apart.
    static int Later(int now, int msec)
    {
        return static_cast<int>(static_cast<uint32_t>(now) + static_cast<uint32_t>(msec));
    }
    static bool Reached(int now, int time)
    {
        return static_cast<int>(static_cast<uint32_t>(now) - static_cast<uint32_t>(time)) >= 0;
    }

    static void Add(Files& to, Files files)
    {
        to.settings |= files.settings;
        to.bindings |= files.bindings;
    }

    Waiting& PutOff(int now)
    {
        if (!waiting) {
            waiting = Waiting{{}, {}, false, now};
        }
        waiting->dueAt = Later(now, RETRY_WRITES_MSEC);
        return *waiting;
    }

    // Nothing while no write waits: "not waiting" is no time of the clock.
    std::optional<Waiting> waiting;
};

} // namespace PackageChanges
