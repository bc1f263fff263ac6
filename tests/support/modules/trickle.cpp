// Stands in for a module that hangs in the middle of a message: on the socket whose number it is given, it sends one
// empty datagram that says more of the message follows, once a second, for ever. It waits by watching the clock,
// since the loader's filter refuses the calls that sleep, and so it keeps one processor busy, as a module stuck in a
// loop would. A closed socket does not stop it: only a signal does.
//
// It does the same under any name and in any form the engine runs (sandboxed or as a native executable), so it can
// stand for the client module or the server module alike.
#include <sys/socket.h>
#include <sys/uio.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>

namespace {

// The framing of the engine's socket, written out again so that a change there shows as a failing test.
struct EmptyFollowOn {
    uint64_t payloadLength = 17; // the header, no descriptor block, the more-flag
    uint64_t descriptorCount = 0;
    uint32_t magic = 0xD3C0DE01;
    uint32_t blockSize = 0;
    uint64_t reserved = 0;
    uint8_t more = 1;
} __attribute__((packed));
static_assert(sizeof(EmptyFollowOn) == 33);

constexpr long PERIOD_NSEC = 1000000000;

long Now()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * PERIOD_NSEC + now.tv_nsec;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        return EXIT_FAILURE;
    }
    const int socket = std::atoi(argv[1]);
    EmptyFollowOn datagram;
    iovec buffer{&datagram, sizeof(datagram)};
    msghdr message{};
    message.msg_iov = &buffer;
    message.msg_iovlen = 1;

    for (long next = Now();; next += PERIOD_NSEC) {
        sendmsg(socket, &message, MSG_NOSIGNAL);
        while (Now() < next + PERIOD_NSEC) {
        }
    }
}
