// Starts and ends the process of a module.
#include "core/error.h"
#include "core/log/log.h"
#include "platform/platform.h"
#include "vm/launch/launchers.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace VM {
namespace {

constexpr int EXIT_EXEC_FAILED = 255;
constexpr int EXIT_ENGINE_GONE = 254;

// All that the child needs, made beforehand: it runs in the engine's memory and must not allocate.
struct ChildPlan {
    char* const* arguments;
    int socket;
    int errorLog; // or IPC::INVALID_HANDLE
    int failurePipe;
    pid_t engine; // the process that forks
};

[[noreturn]] void ExecuteInChild(const ChildPlan& plan)
{
    // A module that never reads its socket would outlive an engine that was killed. The kill comes when the thread
    // that forked ends, which is the main thread, that is with the engine. An engine that died before the call could
    // not have the child killed any more, and the child has another parent by then.
    if (!Platform::KillWhenParentEnds() || getppid() != plan.engine) {
        _exit(EXIT_ENGINE_GONE);
    }

    // The engine blocks the termination signals for its signal thread, and a mask survives exec.
    sigset_t noSignals;
    sigemptyset(&noSignals);
    sigprocmask(SIG_SETMASK, &noSignals, nullptr);
    setsid();

    if (plan.errorLog != IPC::INVALID_HANDLE) {
        dup2(plan.errorLog, STDERR_FILENO);
    }
    fcntl(STDIN_FILENO, F_SETFD, FD_CLOEXEC);
    fcntl(STDOUT_FILENO, F_SETFD, FD_CLOEXEC);
    Platform::CloseOnExecFrom(STDERR_FILENO + 1);
    fcntl(plan.socket, F_SETFD, 0);

    char* const environment[] = {nullptr};
    execve(plan.arguments[0], plan.arguments, environment);

    const int error = errno;
    [[maybe_unused]] const ssize_t written = write(plan.failurePipe, &error, sizeof(error));
    _exit(EXIT_EXEC_FAILED);
}

// Not inlined, so that the child cannot disturb the caller's variables.
[[gnu::noinline]] pid_t Spawn(const ChildPlan& plan)
{
    const pid_t processId = vfork();
    if (processId == 0) {
        ExecuteInChild(plan);
    }
    return processId;
}

// The child's error number; nothing when a successful exec closed the pipe.
std::optional<int> ReadExecFailure(const IPC::Handle& pipe)
{
    int error = 0;
    ssize_t count;
    do {
        count = read(pipe.Get(), &error, sizeof(error));
    } while (count == -1 && (errno == EAGAIN || errno == EINTR));
    return count == 0 ? std::nullopt : std::optional(error);
}

int Reap(pid_t processId)
{
    int status = 0;
    while (waitpid(processId, &status, 0) == -1 && errno == EINTR) {
    }
    return status;
}

void WarnAboutFailure(int status)
{
    if (WIFSIGNALED(status)) {
        Log::Warn("VM exited with signal %d: %s\n", WTERMSIG(status), strsignal(WTERMSIG(status)));
    } else if (WEXITSTATUS(status) != 0) {
        Log::Warn("VM exited with non-zero exit code %d\n", WEXITSTATUS(status));
    }
}

} // namespace

int InternalLoadModule(IPC::Socket moduleEnd, const std::vector<std::string>& arguments, const FS::File& errorLog)
{
    std::vector<char*> argumentPointers;
    for (const std::string& argument : arguments) {
        argumentPointers.push_back(const_cast<char*>(argument.c_str()));
    }
    argumentPointers.push_back(nullptr);

    int pipeEnds[2];
    if (pipe(pipeEnds) == -1) {
        Sys::Drop("VM: Failed to create pipe: %s", IPC::LastErrorText());
    }
    const IPC::Handle readEnd(pipeEnds[0]);
    IPC::Handle writeEnd(pipeEnds[1]);
    fcntl(writeEnd.Get(), F_SETFD, FD_CLOEXEC);

    const int errorLogHandle = errorLog ? fileno(errorLog.GetHandle()) : IPC::INVALID_HANDLE;
    const pid_t processId =
        Spawn({argumentPointers.data(), moduleEnd.GetHandle(), errorLogHandle, writeEnd.Get(), getpid()});
    if (processId == -1) {
        Sys::Drop("VM: Failed to fork process: %s", IPC::LastErrorText());
    }

    writeEnd = {};
    if (const std::optional<int> error = ReadExecFailure(readEnd)) {
        Reap(processId);
        Sys::Drop("VM: Failed to exec: %s", std::generic_category().message(*error));
    }
    return processId;
}

void StopModuleProcess(int processId)
{
    int status = 0;
    if (waitpid(processId, &status, WNOHANG) == 0) {
        kill(processId, SIGKILL);
        // A crashing process closes its socket a moment before it can be reaped; its own status still counts.
        status = Reap(processId);
        if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) {
            return;
        }
    }
    WarnAboutFailure(status);
}

} // namespace VM
