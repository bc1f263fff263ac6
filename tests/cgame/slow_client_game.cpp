// The stand-in client module with a slow start and slow frames, for e2e/test_vm_held_engine.py: its start takes
// "slowClient.startMsec" of its own time and then queues the text of "slowClient.then", such as "delay 2f vid_restart",
// and each frame of the game takes "slowClient.frameMsec". Within each it asks the engine for a cvar every 1.5 s, so
// that it is never silent. It logs the start and end of each slow start and frame, so that the tests count them.
// Everything else is the stand-in game's.
#include "module/console.h"
#include "module/module.h"
#include "vm/messages/cgame/events.h"

#include <chrono>
#include <string>

namespace Module {
void HandleStandInMessage(uint32_t id, Util::Reader& reader);
}

#define HandleMessage HandleStandInMessage
#include "cgame/main.cpp"
#undef HandleMessage

namespace {

constexpr std::chrono::milliseconds ASK_EVERY(1500);

int Setting(const char* name)
{
    const std::string value = Module::GetCvar(name);
    return value.empty() ? 0 : std::stoi(value);
}

void TakeTime(const char* setting, const char* what)
{
    using Clock = std::chrono::steady_clock;
    const auto length = std::chrono::milliseconds(Setting(setting));
    if (length.count() <= 0) {
        return;
    }
    Module::Notice("Slow %s begins", what);
    const auto start = Clock::now();
    auto nextAsk = start + ASK_EVERY;
    while (Clock::now() - start < length) {
        if (Clock::now() >= nextAsk) {
            Module::GetCvar(setting);
            nextAsk += ASK_EVERY;
        }
    }
    Module::Notice("Slow %s ends", what);
}

} // namespace

void Module::HandleMessage(uint32_t id, Util::Reader& reader)
{
    if (id == CGame::CGameStartMsg::id) {
        TakeTime("slowClient.startMsec", "start");
        Module::Execute(Module::GetCvar("slowClient.then"));
    } else if (id == CGame::CGameDrawActiveFrameMsg::id) {
        TakeTime("slowClient.frameMsec", "frame");
    }
    HandleStandInMessage(id, reader);
}
