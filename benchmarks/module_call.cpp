// A synchronous call into a sandboxed module, against a round trip to a process that only echoes.
#include "vm/host_fixture.h"

#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Times Nest(0) on a host started once as VM::TYPE_NACL, and eight bytes sent to a forked child
// and back over a Unix socket pair.
struct Probe : HostFixture {
    using HostFixture::host;
    void TestBody() override {}
};

void ModuleCall(benchmark::State& state)
{
    const Probe probe;
    probe.host.Start(VM::TYPE_NACL);
    for (auto _ : state) {
        probe.host.Nest(0);
    }
}

void SocketRoundTrip(benchmark::State& state)
{
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) {
        return state.SkipWithError("no socket pair");
    }
    uint64_t word = 0;
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        // The echo ends when read returns 0, once the parent has closed its end. The child's own
        // copy of that end would keep the socket open, hence the close above.
        while (read(ends[1], &word, sizeof(word)) > 0 && write(ends[1], &word, sizeof(word)) > 0) {
        }
        // _exit skips the exit handlers inherited from the parent.
        _exit(0);
    }
    close(ends[1]);
    for (auto _ : state) {
        if (write(ends[0], &word, sizeof(word)) <= 0 || read(ends[0], &word, sizeof(word)) <= 0) {
            state.SkipWithError("no echo");
        }
    }
    close(ends[0]);
    waitpid(child, nullptr, 0);
}

BENCHMARK(ModuleCall);
BENCHMARK(SocketRoundTrip);

} // namespace
