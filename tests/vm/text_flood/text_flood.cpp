// A client module that floods the command buffer, never a call: in its first frames it fills the console with
// "textFlood.lines" lines, as many in a frame as a module may log, and from then on it queues "textFlood.count" copies
// of "textFlood.command" in each frame, each copy a request of its own, within what a module may queue in a frame. Its
// calls return at once; what takes the engine's time is the text. It plays no game.
#include "cgame/plain_answers.h"
#include "core/text/strings.h"
#include "module/console.h"
#include "module/module.h"

#include <algorithm>
#include <utility>

namespace {

// Below the bound of the lines that a module may log in one engine frame.
constexpr int LINES_PER_FRAME = 9000;

int Setting(const char* name)
{
    return Str::ToInt(Module::GetCvar(name));
}

int linesLogged = 0;
bool announced = false;

void Frame()
{
    const int lines = Setting("textFlood.lines");
    if (linesLogged < lines) {
        for (const int end = std::min(lines, linesLogged + LINES_PER_FRAME); linesLogged < end; linesLogged++) {
            Module::Notice("line %d of the console's fill", linesLogged);
        }
        return;
    }
    if (!std::exchange(announced, true)) {
        Module::Notice("Flooding the buffer from here on");
    }
    const std::string command = Module::GetCvar("textFlood.command");
    for (int count = Setting("textFlood.count"); count > 0; count--) {
        Module::ExecuteAfter(command);
    }
}

} // namespace

void Module::HandleMessage(uint32_t id, Util::Reader& reader)
{
    if (IsFrame(id)) {
        Frame();
    }
    AnswerPlainly(id, reader);
}
