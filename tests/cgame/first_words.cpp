// A client module that, at the first message of the engine, queues the commands of its cvar "firstWords.text" once,
// and from then on answers every message with an empty reply. It stands for a module that acts before the start has
// reached the game.
#include "module/console.h"
#include "module/module.h"
#include "plain_answers.h"

namespace {

bool spoken = false;

} // namespace

void Module::HandleMessage(uint32_t id, Util::Reader& reader)
{
    if (!std::exchange(spoken, true)) {
        Module::Execute(Module::GetCvar("firstWords.text"));
    }
    AnswerPlainly(id, reader);
}
