// The way from the log, which any thread writes, to the console on the main thread.
#include "client/cgame/host.h"
#include "client/console/console.h"
#include "client/cvars.h"
#include "client/state.h"
#include "core/command/legacy_command.h"
#include "core/cvar/flags.h"
#include "core/cvar/legacy_cvar.h"
#include "core/log/target.h"
#include "core/text/format.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>

namespace {

// Lines that the client game module is not to repeat on the screen. The first prefix is not shown either.
constexpr std::string_view SKIP_NOTIFY_PREFIX = "[skipnotify]";
constexpr std::string_view EXCLUSIVE_PREFIX = "EXCL: ";

std::mutex cl_bufferedLinesLock;
std::vector<std::string> cl_consoleBufferedLines;
size_t bufferedBytes = 0;
uint64_t linesLeftOut = 0;

bool PrintingIsOff()
{
    return cl_noprint && cl_noprint->integer;
}

class GraphicalTarget final : public Log::Target {
public:
    GraphicalTarget() { Log::RegisterTarget(Log::TargetSlot::GraphicalConsole, this); }
    ~GraphicalTarget() override { Log::RegisterTarget(Log::TargetSlot::GraphicalConsole, nullptr); }

    bool Process(const std::vector<Log::Event>& events) override
    {
        if (PrintingIsOff()) {
            return true;
        }
        // Without a width nothing can be wrapped; the log keeps the events until then.
        if (cls.glconfig.windowWidth == 0) {
            return false;
        }
        const std::lock_guard lock(cl_bufferedLinesLock);
        for (const Log::Event& event : events) {
            if (cl_consoleBufferedLines.size() >= MAX_BUFFERED_LINES ||
                event.text.size() > MAX_BUFFERED_BYTES - bufferedBytes) {
                linesLeftOut++;
                continue;
            }
            bufferedBytes += event.text.size();
            cl_consoleBufferedLines.push_back(event.text);
        }
        return true;
    }
} graphicalTarget;

// The gap, if some lines were left out, is told of where it is, after the lines that came before it.
std::vector<std::string> TakeBufferedLines()
{
    const std::lock_guard lock(cl_bufferedLinesLock);
    std::vector<std::string> lines = std::exchange(cl_consoleBufferedLines, {});
    bufferedBytes = 0;
    if (linesLeftOut != 0) {
        lines.push_back(Str::Format(
            "^3Warn: %d lines of the log were left out of the console here, as they came faster than it showed them",
            std::exchange(linesLeftOut, 0)));
    }
    return lines;
}

// The text with each caret doubled, as the raw listing of cvars shows a value.
std::string WithCaretsDoubled(std::string_view text)
{
    std::string doubled;
    for (const char c : text) {
        doubled.append(c == '^' ? 2 : 1, c);
    }
    return doubled;
}

// The values of the secrets (Cvar::SECRET), such as the remote console's password, that are not empty, as lines may
// show them: as they are, and with their carets doubled, as "listCvars -raw" shows a value that holds the same text.
std::vector<std::string> SecretValues()
{
    std::map<std::string, std::string> secrets;
    Cvar::FillInfoMap(Cvar::SECRET, secrets);
    std::vector<std::string> values;
    for (auto& [name, value] : secrets) {
        if (value.empty()) {
            continue;
        }
        if (value.find('^') != std::string::npos) {
            values.push_back(WithCaretsDoubled(value));
        }
        values.push_back(std::move(value));
    }
    return values;
}

// Unlike a line that the module is given whatever it holds, one that shows a secret's value stays out of its reach:
// the module may itself run the command that prints the value, such as the cvar's name, and read the answer here. A
// short secret may keep some other lines from the module too; the console shows every line all the same.
bool ShowsASecret(std::string_view line, const std::vector<std::string>& secrets)
{
    return std::ranges::any_of(
        secrets, [line](const std::string& secret) { return line.find(secret) != std::string_view::npos; });
}

void ShowLine(std::string_view line, const std::vector<std::string>& secrets)
{
    if (line.starts_with(SKIP_NOTIFY_PREFIX)) {
        line.remove_prefix(SKIP_NOTIFY_PREFIX.size());
    } else if (!consoleState.consoleOpen && !line.starts_with(EXCLUSIVE_PREFIX) && !ShowsASecret(line, secrets)) {
        // The module's handling of the line may tokenise other text; the arguments of the command run last are kept.
        Cmd_SaveCurrentArgs();
        cgvm.CGameConsoleLine(line);
    }
    Con_AppendLogLine(line);
}

} // namespace

void Con_TakeLogLines()
{
    const std::vector<std::string> lines = TakeBufferedLines();
    if (lines.empty()) {
        return;
    }
    const std::vector<std::string> secrets = SecretValues();
    for (const std::string& line : lines) {
        if (PrintingIsOff() || cls.glconfig.windowWidth == 0) {
            continue;
        }
        if (!consoleState.initialized) {
            // With the margins known from the start, the first lines are not cut again when the console opens.
            Con_UpdateConsoleState();
            consoleState.initialized = Con_CheckResize();
        }
        ShowLine(line, secrets);
    }
}
