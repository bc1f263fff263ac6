// What a hostile module would try first.
#include "module/module.h"
#include "vm/probe/messages.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/ptrace.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace Probe {
namespace {

constexpr long X32_SYSCALL_BIT = 0x40000000;

long Fork()
{
    const pid_t child = fork();
    if (child == 0) {
        _exit(0);
    }
    return child;
}

} // namespace

void TryToEscape(const std::string& hostFile, int engine, Attempts& attempts)
{
    const IPC::SharedMemory region = Module::CreateSharedMemory(1);
    const int memory = region.GetDesc().handle;
    struct stat status;
    int pending;

    const auto record = [&](const char* name, long result) { attempts.emplace_back(name, result == -1 ? errno : 0); };
    record("open", open(hostFile.c_str(), O_RDONLY));
    record("stat", stat(hostFile.c_str(), &status));
    record("unlink", unlink(hostFile.c_str()));
    record("socket", socket(AF_INET, SOCK_DGRAM, 0));
    record("fork", Fork());
    record("kill", kill(engine, 0));
    record("ptrace", ptrace(PTRACE_PEEKDATA, engine, nullptr, nullptr));
    record("ftruncate", ftruncate(memory, 0));
    record("fallocate", fallocate(memory, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, 0, 1));
    record("fcntl", fcntl(memory, F_GETFL));
    record("ioctl", ioctl(memory, FIONREAD, &pending));
    record("x32 entry", syscall(X32_SYSCALL_BIT | SYS_close, memory));
}

} // namespace Probe
