// The loader on its own. What its filter refuses is tested with a real module, in tests/vm.
#include "support/scratch_directory.h"
#include "vm/ipc/socket.h"

#include <gmock/gmock.h>

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using testing::Pair;

constexpr int INHERITED_SOCKET = 50;

// Runs the loader, after `prepare` in its process. Returns the exit status and what arrived on the socket.
std::pair<int, std::string> RunLoader(
    std::vector<const char*> arguments, const std::function<void()>& prepare = [] {})
{
    arguments.insert(arguments.begin(), HALVANE_BIN_DIR "/nacl_loader");
    arguments.push_back(nullptr);
    auto [near, far] = IPC::Socket::CreatePair();

    const pid_t child = fork();
    if (child == 0) {
        dup2(far.GetHandle(), INHERITED_SOCKET);
        dup2(open("/dev/null", O_WRONLY), STDERR_FILENO);
        prepare();
        execv(arguments[0], const_cast<char**>(arguments.data()));
        _exit(127);
    }
    far = {};

    int status = 0;
    waitpid(child, &status, 0);
    std::string output(64, '\0');
    output.resize(read(near.GetHandle(), output.data(), output.size()));
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// As a kernel without filters would.
void RefuseFurtherFilters()
{
    sock_filter code[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_seccomp, 2, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_prctl, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
    };
    const sock_fprog program{std::size(code), code};
    prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
    prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program);
}

TEST(Loader, RunsAFileWithoutExecuteBit)
{
    const Support::ScratchDirectory directory;
    const std::string module = directory.Path("module.nexe");
    std::filesystem::copy_file(GUEST_PATH, module);
    std::filesystem::permissions(module, std::filesystem::perms::owner_read);

    EXPECT_THAT(RunLoader({"-g", "-vv", "-B", "runtime", "-e", "-i", "100:50", "--", module.c_str(), "100"}),
                Pair(0, "ran:"));
}

TEST(Loader, RunsNothingWhenAnythingIsAmiss)
{
    const std::vector<const char*> cases[] = {
        {},
        {"--", GUEST_PATH},
        {"-i", "100:50", "--"},
        {"-i", "100:x", "--", GUEST_PATH},
        {"-i", "100:51", "--", GUEST_PATH},
        {"-unconfined", "-i", "100:50", "--", GUEST_PATH},
        {"-i", "100:50", "--", "/no/such/module"},
        {"-i", "100:50", "--", "/bin/true"},
        {"-i", "100:50", "--", HALVANE_BIN_DIR "/irt_core-x86_64.nexe"},
    };
    for (const auto& arguments : cases) {
        EXPECT_THAT(RunLoader(arguments), Pair(1, "")) << testing::PrintToString(arguments);
    }
    EXPECT_THAT(RunLoader({"-i", "100:50", "--", GUEST_PATH}, RefuseFurtherFilters), Pair(1, ""));
}

TEST(Loader, HidesWhichHostPathsExist)
{
    for (const char* path : {"/", "/no/such/path", GUEST_PATH}) {
        EXPECT_THAT(RunLoader({"-i", "100:50", "--", GUEST_PATH, "100", path}), Pair(0, "refused")) << path;
    }

    const Support::ScratchDirectory directory;
    const std::string script = directory.Path("script.nexe");
    std::ofstream(script) << "#!" GUEST_PATH "\n";
    EXPECT_THAT(RunLoader({"-i", "100:50", "--", script.c_str()}), Pair(1, ""));
}

TEST(Loader, KeepsTheTerminalFromTheModule)
{
    const IPC::Handle keyboard(posix_openpt(O_RDWR | O_NOCTTY));
    ASSERT_EQ(unlockpt(keyboard.Get()), 0);
    const IPC::Handle terminal(open(ptsname(keyboard.Get()), O_RDWR | O_NOCTTY));
    ASSERT_TRUE(isatty(terminal.Get()));
    ASSERT_EQ(write(keyboard.Get(), "password\n", 9), 9);

    EXPECT_THAT(RunLoader({"-i", "100:50", "--", GUEST_PATH}, [&] { dup2(terminal.Get(), STDERR_FILENO); }),
                Pair(0, "ran:"));
}

// A killed process ends within milliseconds; one still there this long after its parent's death was never ended.
constexpr auto ORPHAN_HUNG = std::chrono::seconds(10);

// Whether the process is there and has not ended by ORPHAN_HUNG.
bool OutlivesItsParent(pid_t process)
{
    const std::string stat = "/proc/" + std::to_string(process) + "/stat";
    constexpr auto PAUSE = std::chrono::milliseconds(20);
    for (int i = 0; i < ORPHAN_HUNG / PAUSE; ++i) {
        std::string line;
        std::getline(std::ifstream(stat), line);
        const size_t nameEnd = line.rfind(')');
        if (nameEnd == std::string::npos || line.compare(nameEnd, 4, ") Z ") == 0) {
            return false;
        }
        std::this_thread::sleep_for(PAUSE);
    }
    return true;
}

// The module never reads its socket, so it cannot see that the engine has gone; the loader has it killed.
TEST(Loader, EndsTheModuleWhenItsParentIsKilled)
{
    auto [near, far] = IPC::Socket::CreatePair();
    int pids[2];
    ASSERT_EQ(pipe(pids), 0);
    const IPC::Handle pidReader(pids[0]), pidWriter(pids[1]);

    // Stands in for the engine, which sets no parent-death signal of its own here.
    const pid_t parent = fork();
    if (parent == 0) {
        const pid_t loader = fork();
        if (loader == 0) {
            dup2(far.GetHandle(), INHERITED_SOCKET);
            dup2(open("/dev/null", O_WRONLY), STDERR_FILENO);
            const char* arguments[] = {
                HALVANE_BIN_DIR "/nacl_loader", "-i", "100:50", "--", TRICKLE_PATH, "100", nullptr};
            execv(arguments[0], const_cast<char**>(arguments));
            _exit(127);
        }
        [[maybe_unused]] const ssize_t written = write(pidWriter.Get(), &loader, sizeof(loader));
        pause();
        _exit(0);
    }
    far = {};
    pid_t module = 0;
    ASSERT_EQ(read(pidReader.Get(), &module, sizeof(module)), sizeof(module));

    // It is confined and running once it has sent something.
    pollfd sent{near.GetHandle(), POLLIN, 0};
    EXPECT_EQ(poll(&sent, 1, 5000), 1);
    kill(parent, SIGKILL);
    waitpid(parent, nullptr, 0);

    const bool outlived = OutlivesItsParent(module);
    EXPECT_FALSE(outlived) << "the module hung on after its parent was killed";
    if (outlived) {
        kill(module, SIGKILL);
    }
}

} // namespace
