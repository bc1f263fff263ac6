// The stand-in server module with slow frames, for e2e/test_slow_server_module.py: each of its game steps takes
// "slow.frameMsec" of its own time, within which it asks the engine for a cvar every "slow.askMsec", so that it is
// never silent. It logs each step's start and end, numbered from 1, so that the tests tell by the log's order what ran
// between steps and how many ran. Everything else is the stand-in game's.
#include "module/console.h"
#include "module/module.h"
#include "vm/messages/sgame.h"

#include <chrono>
#include <string>

namespace Module {
void HandleStandInMessage(uint32_t id, Util::Reader& reader);
}

#define HandleMessage HandleStandInMessage
#include "sgame/main.cpp"
#undef HandleMessage

namespace {

int Setting(const char* name)
{
    const std::string value = Module::GetCvar(name);
    return value.empty() ? 0 : std::stoi(value);
}

void TakeFrameTime()
{
    using Clock = std::chrono::steady_clock;
    const auto frame = std::chrono::milliseconds(Setting("slow.frameMsec"));
    const auto askEvery = std::chrono::milliseconds(Setting("slow.askMsec"));
    const auto start = Clock::now();
    auto nextAsk = start + askEvery;
    while (Clock::now() - start < frame) {
        if (askEvery.count() > 0 && Clock::now() >= nextAsk) {
            Module::GetCvar("slow.frameMsec");
            nextAsk += askEvery;
        }
    }
}

} // namespace

void Module::HandleMessage(uint32_t id, Util::Reader& reader)
{
    if (id != SGame::RunFrameMsg::id) {
        HandleStandInMessage(id, reader);
        return;
    }
    static int steps = 0;
    const int step = ++steps;
    Module::Notice("Slow step %d begins", step);
    TakeFrameTime();
    // Before the step's reply, which the engine reads after the line.
    Module::Notice("Slow step %d ends", step);
    HandleStandInMessage(id, reader);
}
