// A module that answers each message with an empty reply until its frame "flood.frame", and from then on sends whole,
// cheap requests for ever, within that one call. It serves as the client module or as the server module.
//
//   flood.frame  the number of frames it answers first; 0 floods at the first message
//   flood.kind   "commands" to queue "flood.text", "prints" to log it, "asks" for the value of a cvar
//   flood.text   what it queues or logs
#include "core/text/strings.h"
#include "module/console.h"
#include "module/module.h"
#include "plain_answers.h"
#include "shared/player_state.h"
#include "vm/messages/cgame/events.h"

#include <optional>

namespace {

struct Orders {
    int frame;
    std::string kind;
    std::string text;
};

std::optional<Orders> orders;
int framesServed = 0;

Orders ReadOrders()
{
    return {Str::ToInt(Module::GetCvar("flood.frame")), Module::GetCvar("flood.kind"), Module::GetCvar("flood.text")};
}

[[noreturn]] void Flood()
{
    Module::Notice("Flooding with %s from frame %d", orders->kind, framesServed);
    for (;;) {
        if (orders->kind == "prints") {
            Module::LogLine(orders->text);
        } else if (orders->kind == "asks") {
            Module::GetCvar("flood.kind");
        } else {
            Module::Execute(orders->text);
        }
    }
}

} // namespace

void Module::HandleMessage(uint32_t id, Util::Reader& reader)
{
    if (!orders) {
        orders = ReadOrders();
    }
    if (orders->frame == 0 || (IsFrame(id) && ++framesServed >= orders->frame)) {
        Flood();
    }

    AnswerPlainly(id, reader);
}
