// The queue through which all drawing reaches OpenGL.
//
// The front end constructs commands back to back in the current frame record. Issuing the list runs it, at once or on
// the render thread.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>

// Commands are never destroyed, so they hold only plain data.
class RenderCommand {
public:
    // Runs on the thread that holds the OpenGL context. Returns CommandAfter(this); only the list's end returns null.
    virtual const RenderCommand* ExecuteSelf() const = 0;

protected:
    ~RenderCommand() = default;
};

// Must be given the command's own type, so each derived command needs its own ExecuteSelf.
template <typename Command>
const RenderCommand* CommandAfter(const Command* command)
{
    const auto* end = reinterpret_cast<const std::byte*>(command) + sizeof(Command);
    return std::launder(reinterpret_cast<const RenderCommand*>(end));
}

// Room at the end of the current list; null when it is full, or when the renderer is not running.
void* R_GetCommandStorage(size_t size);

// Appends a zeroed command for the caller to fill in; null when there is no room, and the caller then draws nothing.
template <typename Command>
Command* AllocateRenderCommand()
{
    static_assert(std::is_base_of_v<RenderCommand, Command> && std::is_trivially_destructible_v<Command>);
    static_assert(alignof(Command) == alignof(RenderCommand), "commands lie back to back");
    void* storage = R_GetCommandStorage(sizeof(Command));
    return storage ? new (storage) Command() : nullptr;
}

// Closes the list and runs it, or hands it to the render thread. With runPerformanceCounters it also prints and clears
// the statistics. An error that ended an earlier list on the render thread is raised here.
void R_IssueRenderCommands(bool runPerformanceCounters);

// To be called before the main thread touches OpenGL, tess or backEnd: draws all that is queued, waits for the render
// thread and takes the context. Does nothing while the renderer is not registered, or from within a command.
void R_FinishPendingCommands();

// Queues a wait for the GPU.
void RE_Finish();
