// Collects what the engine logs.
#include "support/log_capture.h"

#include "core/command/command.h"
#include "core/cvar/registry.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace Support {

constexpr std::string_view SUPPRESSION = "logs.suppression.enabled";

LogCapture::LogCapture() : previousSuppression(Cvar::GetValue(SUPPRESSION))
{
    previousTarget = Log::RegisterTarget(Log::TargetSlot::Terminal, this);
    // A player-only setting: the capture changes it as the engine's own work.
    const Cmd::EngineWorkScope engine;
    Cvar::SetValue(SUPPRESSION, "off");

    // What was logged before now is still waiting in the slot.
    Log::Dispatch({}, Log::TO_TERMINAL);
    Take();
}

LogCapture::~LogCapture()
{
    const Cmd::EngineWorkScope engine;
    Cvar::SetValue(SUPPRESSION, previousSuppression);
    Log::RegisterTarget(Log::TargetSlot::Terminal, previousTarget);
}

std::string LogCapture::Text() const
{
    const std::lock_guard lock(mutex);
    return text;
}

std::string LogCapture::Take()
{
    const std::lock_guard lock(mutex);
    return std::exchange(text, {});
}

bool LogCapture::Process(const std::vector<Log::Event>& events)
{
    static const bool echo = std::getenv("HALVANE_TEST_LOG");
    const std::lock_guard lock(mutex);
    for (const Log::Event& event : events) {
        text += event.text + '\n';
        if (echo) {
            std::fprintf(stderr, "%s\n", event.text.c_str());
        }
    }
    return true;
}

} // namespace Support
