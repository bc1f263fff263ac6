// A module that answers each message with an empty reply, and logs at each of its frames, within what one call may
// log, to the graphical console and the log file. It serves as the client module.
//
//   chatter.lines    lines at each frame
//   chatter.bytes    the bytes of each line
//   chatter.colored  1 to make each line of colour codes each followed by a character, 0 for plain characters
#include "core/log/log.h"
#include "core/text/strings.h"
#include "module/console.h"
#include "module/module.h"
#include "plain_answers.h"
#include "shared/player_state.h"
#include "vm/messages/cgame/events.h"
#include "vm/messages/common.h"

#include <optional>

namespace {

struct Orders {
    int lines;
    std::string text;
};

std::optional<Orders> orders;
int framesServed = 0;

Orders ReadOrders()
{
    const auto bytes = static_cast<size_t>(Str::ToInt(Module::GetCvar("chatter.bytes")));
    const bool colored = Module::GetCvar("chatter.colored") == "1";
    std::string text;
    // A frame's lines differ from the next frame's in their first characters only.
    while (text.size() < bytes) {
        const auto n = static_cast<char>('0' + text.size() % 10);
        text += colored ? std::string{'^', n, 'a'} : std::string{static_cast<char>('a' + n - '0')};
    }
    text.resize(bytes);
    return {Str::ToInt(Module::GetCvar("chatter.lines")), std::move(text)};
}

void LogFrame()
{
    const std::string frame = std::to_string(framesServed) + " ";
    for (int i = 0; i < orders->lines; i++) {
        Module::Send<VM::DispatchLogMsg>(frame + orders->text.substr(frame.size()),
                                         Log::TO_GRAPHICAL_CONSOLE | Log::TO_LOG_FILE);
    }
}

} // namespace

void Module::HandleMessage(uint32_t id, Util::Reader& reader)
{
    if (!orders) {
        orders = ReadOrders();
    }
    if (IsFrame(id)) {
        // To the terminal too, so that the test knows how far the module got.
        if (framesServed++ % 100 == 0) {
            Module::Notice("Chattering at frame %d: %d lines of %d bytes", framesServed, orders->lines,
                           orders->text.size());
        }
        LogFrame();
    }

    AnswerPlainly(id, reader);
}
