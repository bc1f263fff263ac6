// The log-file target and its settings.
#include "sys/log_file.h"

#include "core/cvar/cvar.h"
#include "core/error.h"
#include "core/log/target.h"
#include "filesystem/free_space.h"
#include "filesystem/home_path.h"

namespace Log {
namespace {

constexpr size_t LINE_BUFFER_SIZE = 1024;

// Kept under the bound for the two notices about it, which take under 200 bytes each.
constexpr uint64_t ROOM_FOR_BOUND_NOTICES = 512;

constinit std::atomic<bool> active = true;
Cvar::Callback<Cvar::Cvar<bool>> useLogFile("logs.logFile.active", "are the logs sent in the logfile", Cvar::NONE, true,
                                            [](bool on) { active = on; });
Cvar::Cvar<std::string> logFileName("logs.logFile.filename", "the name of the logfile", Cvar::NONE, "halvane.log");
Cvar::Cvar<bool> overwrite("logs.logFile.overwrite",
                           "if true the logfile is deleted at each run else the logs are just appended", Cvar::NONE,
                           true);
Cvar::Cvar<bool> forceFlush("logs.logFile.forceFlush",
                            "are all the logs flushed immediately (more accurate but slower)", Cvar::NONE, false);

class LogFileTarget : public Target {
public:
    ~LogFileTarget() override { Close(); }

    // The count of what the bound left out is the file's last line.
    void Close()
    {
        // Taken out of its slot first, so that no other thread's line is being written meanwhile.
        RegisterTarget(TargetSlot::LogFile, nullptr);
        if (file && pastBound.lines != 0) {
            Write(Str::Format("^3Warn: %d lines of the log (%d bytes) were left out here, past the log file's bound of "
                              "%d bytes for a run\n",
                              pastBound.lines, pastBound.bytes, MAX_LOG_FILE_BYTES));
        }
        file = {};
    }

    // Events wait in the slot until this is called.
    void Start(FS::File openFile, std::string name)
    {
        file = std::move(openFile);
        fileName = std::move(name);
        written = 0;
        pastBound = {};
        RegisterTarget(TargetSlot::LogFile, this);
    }

    bool Process(const std::vector<Event>& events) override
    {
        for (const Event& event : events) {
            if (active && file) {
                WriteLine(event.text + "\n");
            }
        }
        return true;
    }

private:
    // While the disk is down to its reserve the lines are left out, and the log resumes once there is room, with a
    // line that says how many are missing: a log with a gap that it tells of still shows what came after.
    void WriteLine(const std::string& line)
    {
        if (pastBound.lines != 0 || written + line.size() > MAX_LOG_FILE_BYTES - ROOM_FOR_BOUND_NOTICES) {
            if (pastBound.lines++ == 0) {
                Write(Str::Format("^3Warn: The log file has reached its bound of %d bytes for a run: the lines after "
                                  "this are left out, and counted at its close\n",
                                  MAX_LOG_FILE_BYTES));
            }
            pastBound.bytes += line.size();
            return;
        }
        if (!room.Allows(fileName, line.size())) {
            leftOut++;
            return;
        }
        if (leftOut != 0) {
            Write(Str::Format("^3Warn: %d lines of the log were left out here, while the disk was nearly full\n",
                              std::exchange(leftOut, 0)));
        }
        Write(line);
    }

    // A full disk must not end the game.
    void Write(std::string_view line)
    {
        std::error_code err;
        file.Write(line.data(), line.size(), err);
        written += line.size();
        if (err) {
            file = {};
            Dispatch({Str::Format("^3Warn: Could not write to the log file, closing it: %s", err.message())},
                     TO_GRAPHICAL_CONSOLE | TO_TERMINAL);
        }
    }

    FS::File file;
    std::string fileName;
    FS::FreeSpace::Stream room{FS::bulk_t::LOG_FILE};
    uint64_t leftOut = 0;
    uint64_t written = 0; // by this run
    struct {
        uint64_t lines = 0;
        uint64_t bytes = 0;
    } pastBound;
};

LogFileTarget logfile;

} // namespace

void OpenLogFile()
{
    if (!useLogFile.Get()) {
        return;
    }
    const FS::openMode_t mode = overwrite.Get() ? FS::openMode_t::MODE_WRITE : FS::openMode_t::MODE_APPEND;
    std::error_code err;
    FS::File file = FS::HomePath::OpenMode(logFileName.Get(), mode, err);
    if (!err && forceFlush.Get() && std::setvbuf(file.GetHandle(), nullptr, _IOLBF, LINE_BUFFER_SIZE) != 0) {
        FS::SetErrorCodeSystem(err);
    }
    if (err) {
        Sys::Error("Could not open log file %s: %s", logFileName.Get(), err.message());
    }
    logfile.Start(std::move(file), logFileName.Get());
}

void CloseLogFile()
{
    logfile.Close();
}

} // namespace Log
