// Confines the process with a system-call filter. A module can use the descriptors it is given and get no others.
#include "confinement.h"

#include <elf.h>
#include <fcntl.h>
#include <seccomp.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/resource.h>
#include <sys/sendfile.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>

namespace Loader {
namespace {

// Think twice before adding a row. A module must never be able to name a path (open, stat, exec), reach another process
// (socket, clone, kill, ptrace), reconfigure a descriptor that it shares with the engine (ioctl, fcntl), or shrink
// memory that the engine has mapped (ftruncate, fallocate).
constexpr int ALLOWED_SYSCALLS[] = {
    // The descriptors it was given.
    SCMP_SYS(recvmsg), SCMP_SYS(sendmsg), SCMP_SYS(read), SCMP_SYS(pread64), SCMP_SYS(write), SCMP_SYS(close),
    // Its own memory.
    SCMP_SYS(mmap), SCMP_SYS(munmap), SCMP_SYS(mremap), SCMP_SYS(mprotect), SCMP_SYS(madvise), SCMP_SYS(brk),
    // What the C library needs.
    SCMP_SYS(futex), SCMP_SYS(clock_gettime), SCMP_SYS(getrandom), SCMP_SYS(arch_prctl), SCMP_SYS(set_tid_address),
    SCMP_SYS(rt_sigaction), SCMP_SYS(rt_sigprocmask), SCMP_SYS(rt_sigreturn),
    // Its end.
    SCMP_SYS(exit), SCMP_SYS(exit_group)};

constexpr size_t COPY_STEP = 16 << 20;
constexpr unsigned LAST_DESCRIPTOR = ~0U;

// For the C library, which reports through errno.
template <typename Result>
Result Check(Result result, const char* action)
{
    if (result == -1) {
        throw std::system_error(errno, std::generic_category(), action);
    }
    return result;
}

// For the filter library, which returns a negated error number.
void CheckFilter(int result)
{
    if (result < 0) {
        throw std::system_error(-result, std::generic_category(), "cannot install the system-call filter");
    }
}

void ReplaceWithNullDevice(int descriptor)
{
    const int device = Check(open("/dev/null", O_RDWR), "cannot open /dev/null");
    if (device != descriptor) {
        Check(dup2(device, descriptor), "cannot redirect a standard descriptor");
        close(device);
    }
}

// The kernel would open the interpreter that a script or a dynamic executable names, which may be any host path.
bool IsStaticExecutable(int image)
{
    Elf64_Ehdr header;
    if (pread(image, &header, sizeof(header), 0) != sizeof(header) ||
        std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
        header.e_machine != EM_X86_64 || header.e_phentsize != sizeof(Elf64_Phdr)) {
        return false;
    }
    for (size_t i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment;
        const auto offset = static_cast<off_t>(header.e_phoff + i * sizeof(segment));
        if (pread(image, &segment, sizeof(segment), offset) != sizeof(segment) || segment.p_type == PT_INTERP) {
            return false;
        }
    }
    return true;
}

// Lets execveat pass only with `ticket` as its sixth argument, which the call itself ignores.
void InstallSyscallFilter(uint64_t ticket)
{
    // The filter covers the native architecture alone, so the 32-bit entry points are refused as a whole.
    const std::unique_ptr<void, decltype(&seccomp_release)> filter(seccomp_init(SCMP_ACT_ERRNO(EPERM)),
                                                                   &seccomp_release);
    CheckFilter(filter ? 0 : -ENOMEM);
    CheckFilter(seccomp_attr_set(filter.get(), SCMP_FLTATR_ACT_BADARCH, SCMP_ACT_ERRNO(EPERM)));
    CheckFilter(seccomp_attr_set(filter.get(), SCMP_FLTATR_CTL_NNP, 1));
    for (const int syscall : ALLOWED_SYSCALLS) {
        CheckFilter(seccomp_rule_add(filter.get(), SCMP_ACT_ALLOW, syscall, 0));
    }
    const scmp_arg_cmp showsTicket{.arg = 5, .op = SCMP_CMP_EQ, .datum_a = ticket, .datum_b = 0};
    CheckFilter(seccomp_rule_add_array(filter.get(), SCMP_ACT_ALLOW, SCMP_SYS(execveat), 1, &showsTicket));
    CheckFilter(seccomp_load(filter.get()));
}

} // namespace

void ArrangeDescriptors(int inheritedSocket, int moduleSocket)
{
    Check(dup2(inheritedSocket, moduleSocket), "cannot place the socket");

    ReplaceWithNullDevice(STDIN_FILENO);
    ReplaceWithNullDevice(STDOUT_FILENO);
    // A terminal is open for reading too, so the module would see what the player types there.
    if (isatty(STDERR_FILENO) || fcntl(STDERR_FILENO, F_GETFD) == -1) {
        ReplaceWithNullDevice(STDERR_FILENO);
    }

    for (int descriptor = STDERR_FILENO + 1; descriptor < moduleSocket; ++descriptor) {
        close(descriptor);
    }
    Check(close_range(static_cast<unsigned>(moduleSocket) + 1, LAST_DESCRIPTOR, 0), "cannot close descriptors");
}

int CopyToExecutableMemory(const char* path)
{
    const std::string failure = std::string("cannot load ") + path;
    const int file = Check(open(path, O_RDONLY | O_CLOEXEC), failure.c_str());
    const int copy = Check(memfd_create("module", MFD_CLOEXEC), failure.c_str());
    while (Check(sendfile(copy, file, nullptr, COPY_STEP), failure.c_str()) != 0) {
    }
    close(file);
    if (!IsStaticExecutable(copy)) {
        throw std::system_error(ENOEXEC, std::generic_category(), failure);
    }
    return copy;
}

void ExecuteConfined(int image, char* const* arguments)
{
    const rlimit fileSize{MAX_FILE_SIZE, MAX_FILE_SIZE};
    Check(setrlimit(RLIMIT_FSIZE, &fileSize), "cannot bound the size of files");
    // A write past the bound then fails, and does not end the module.
    std::signal(SIGXFSZ, SIG_IGN);

    // The ticket is good for this one call: executing wipes the memory and the registers that hold it, and a process
    // cannot read its own filter. A module that could call execveat would learn from the errors which paths exist.
    uint64_t ticket = 0;
    Check(getrandom(&ticket, sizeof(ticket), 0), "cannot draw a random number");
    InstallSyscallFilter(ticket);

    char* const environment[] = {nullptr};
    syscall(SYS_execveat, long{image}, "", arguments, environment, long{AT_EMPTY_PATH}, ticket);
    throw std::system_error(errno, std::generic_category(), "cannot execute the module");
}

} // namespace Loader
