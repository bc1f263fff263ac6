// The stand-in server module with slow frames, for e2e/test_slow_server_module.py: each of its game steps takes
// "slow.frameMsec" of its own time, within which it asks the engine for a cvar every "slow.askMsec", so that it is
// never silent. Everything else is the stand-in game's.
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
    if (id == SGame::RunFrameMsg::id) {
        TakeFrameTime();
    }
    HandleStandInMessage(id, reader);
}
