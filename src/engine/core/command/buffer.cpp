// The command buffer: commands that wait to be run. Any thread may add to it.
#include "core/command/command.h"
#include "core/command/internal.h"

#include "core/immortal.h"
#include "core/scope_guard.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <optional>

namespace Cmd {
namespace {

// Where a waiting command comes from. What a running command queues in front shares its origin.
struct Origin {
    bool fromPlayer = false;
};

struct BufferEntry {
    std::string text;
    Environment* environment;
    bool expandCvars;
    bool fromTerminal;
    Origin origin;
    void (*marker)() = nullptr; // called in place of running the text
};

struct CommandBuffer {
    using Entries = std::deque<BufferEntry>;

    std::mutex lock; // never held while a command runs
    Entries entries;

    void Insert(Entries::iterator position, std::string_view text, BufferEntry entry)
    {
        for (const std::string_view command : SplitCommands(text)) {
            entry.text = command;
            position = std::next(entries.insert(position, entry));
        }
    }
};

CommandBuffer& Buffer()
{
    return Util::Immortal<CommandBuffer>();
}

// The origin of the command that this thread runs from the buffer; only the main thread runs any.
thread_local const Origin* runningOrigin = nullptr;

// Other threads, and the main thread between commands, queue text of no origin.
Origin InheritedOrigin()
{
    return runningOrigin ? *runningOrigin : Origin{};
}

std::optional<BufferEntry> TakeFirstEntry()
{
    CommandBuffer& buffer = Buffer();
    const std::lock_guard lock(buffer.lock);
    if (buffer.entries.empty()) {
        return std::nullopt;
    }
    BufferEntry entry = std::move(buffer.entries.front());
    buffer.entries.pop_front();
    return entry;
}

} // namespace

Environment::~Environment()
{
    CommandBuffer& buffer = Buffer();
    const std::lock_guard lock(buffer.lock);
    for (BufferEntry& entry : buffer.entries) {
        if (entry.environment == this) {
            entry.environment = nullptr;
        }
    }
}

void BufferCommandTextInternal(std::string_view text, bool expandCvars, Environment* env, bool atEnd)
{
    CommandBuffer& buffer = Buffer();
    const std::lock_guard lock(buffer.lock);
    const Origin origin = atEnd ? Origin{} : InheritedOrigin();
    buffer.Insert(atEnd ? buffer.entries.end() : buffer.entries.begin(), text, {"", env, expandCvars, false, origin});
}

void BufferCommandText(std::string_view text, bool expandCvars, Environment* env)
{
    BufferCommandTextInternal(text, expandCvars, env, true);
}

void BufferTerminalLine(std::string_view text, bool expandCvars)
{
    CommandBuffer& buffer = Buffer();
    const std::lock_guard lock(buffer.lock);
    const auto lastLine = std::find_if(buffer.entries.rbegin(), buffer.entries.rend(),
                                       [](const BufferEntry& entry) { return entry.fromTerminal; });
    buffer.Insert(lastLine.base(), text, {"", nullptr, expandCvars, true, {.fromPlayer = true}});
}

void BufferPlayerCommands(std::string_view text)
{
    CommandBuffer& buffer = Buffer();
    const std::lock_guard lock(buffer.lock);
    buffer.Insert(buffer.entries.end(), text, {"", nullptr, false, false, {.fromPlayer = true}});
}

bool RunningPlayerCommand()
{
    return runningOrigin && runningOrigin->fromPlayer;
}

void CallAfterFollowUps(void (*function)())
{
    CommandBuffer& buffer = Buffer();
    const std::lock_guard lock(buffer.lock);
    buffer.entries.push_front({"", nullptr, false, false, {}, function});
}

void ExecuteCommandBuffer()
{
    // A command may run the buffer itself; its own origin holds again afterwards.
    const Util::ScopeGuard restore([outer = runningOrigin] { runningOrigin = outer; });
    while (const std::optional<BufferEntry> entry = TakeFirstEntry()) {
        if (entry->marker) {
            entry->marker();
        } else {
            runningOrigin = &entry->origin;
            ExecuteCommand(entry->text, entry->expandCvars, entry->environment);
            runningOrigin = nullptr;
        }
    }
}

} // namespace Cmd
