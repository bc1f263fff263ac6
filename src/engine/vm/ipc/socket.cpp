// Creates sockets and sends messages, cut into datagrams.
#include "vm/ipc/socket.h"

#include "core/error.h"
#include "vm/ipc/datagram.h"
#include "vm/ipc/deadline.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace IPC {
namespace {

// A child process gives the standard descriptors new meanings, so a socket end must not be one of them.
Handle MoveAboveStandardDescriptors(const Handle& handle)
{
    return Handle(fcntl(handle.Get(), F_DUPFD_CLOEXEC, STDERR_FILENO + 1));
}

// `block` is empty.
void BuildDescriptorBlock(std::span<const FileDesc> descriptors, Util::Writer& block)
{
    for (const FileDesc& desc : descriptors) {
        if (desc.handle == INVALID_HANDLE) {
            Sys::Drop("IPC: Tried to send an invalid handle");
        }
        const char reserved[BLOCK_RESERVED_BYTES] = {};
        block.Write<uint8_t>(static_cast<uint8_t>(desc.type));
        block.WriteData(reserved, sizeof(reserved));
        if (desc.type == TAG_HOST_FILE) {
            block.Write<uint32_t>(desc.flags);
        } else if (desc.type == TAG_SHARED_MEMORY) {
            block.Write<uint64_t>(desc.size);
        }
    }

    block.Write<uint8_t>(BLOCK_END_TAG);
    while (block.GetData().size() % BLOCK_ALIGNMENT != 0) {
        block.Write<uint8_t>(uint8_t{0});
    }
}

// `message` must have a control buffer with room for a datagram's descriptors.
void AttachDescriptors(msghdr& message, std::span<const FileDesc> descriptors)
{
    const size_t size = descriptors.size() * sizeof(int);
    message.msg_controllen = CMSG_SPACE(size);
    cmsghdr* const control = CMSG_FIRSTHDR(&message);
    control->cmsg_level = SOL_SOCKET;
    control->cmsg_type = SCM_RIGHTS;
    control->cmsg_len = CMSG_LEN(size);
    for (size_t i = 0; i < descriptors.size(); ++i) {
        std::memcpy(CMSG_DATA(control) + i * sizeof(int), &descriptors[i].handle, sizeof(int));
    }
}

// Takes what a short write sent off the front of the message. The descriptors went with its first byte.
void DiscardSentPart(msghdr& message, size_t sent)
{
    message.msg_control = nullptr;
    message.msg_controllen = 0;
    while (message.msg_iovlen != 0 && sent >= message.msg_iov->iov_len) {
        sent -= message.msg_iov->iov_len;
        ++message.msg_iov;
        --message.msg_iovlen;
    }
    if (message.msg_iovlen != 0) {
        message.msg_iov->iov_base = static_cast<char*>(message.msg_iov->iov_base) + sent;
        message.msg_iov->iov_len -= sent;
    }
}

[[noreturn]] void DropSendFailure()
{
    Sys::Drop("IPC: Failed to send message: %s", LastErrorText());
}

// Copies `count` bytes to `to`, and returns the end of the copy.
char* Append(char* to, const void* bytes, size_t count)
{
    if (count != 0) {
        std::memcpy(to, bytes, count);
    }
    return to + count;
}

// A datagram up to this size is gathered into one piece before it is sent: copying it costs less than the system's
// walk over five pieces, one of them usually empty.
constexpr size_t GATHERED_DATAGRAM = 256;

// `deadline` is taken from `limit` the first time that the peer leaves no room, and kept for the rest of the message.
void SendDatagram(int socket, std::span<const char> data, std::span<const FileDesc> descriptors, uint8_t moreFlag,
                  std::chrono::milliseconds limit, Deadline& deadline)
{
    Util::Writer blockWriter;
    if (!descriptors.empty()) {
        BuildDescriptorBlock(descriptors, blockWriter);
    }
    const std::span<const char> block = blockWriter.GetData();
    DatagramHeader header{DATAGRAM_MAGIC, static_cast<uint32_t>(block.size()), 0};
    FramePrefix prefix{sizeof(header) + block.size() + sizeof(moreFlag) + data.size(), descriptors.size()};

    iovec buffers[] = {
        {&prefix, sizeof(prefix)},
        {&header, sizeof(header)},
        {const_cast<char*>(block.data()), block.size()},
        {&moreFlag, sizeof(moreFlag)},
        {const_cast<char*>(data.data()), data.size()},
    };
    msghdr message{};
    message.msg_iov = buffers;
    message.msg_iovlen = std::size(buffers);

    char gathered[GATHERED_DATAGRAM];
    iovec whole{gathered, sizeof(prefix) + prefix.payloadLength};
    if (whole.iov_len <= sizeof(gathered)) {
        char* at = gathered;
        at = Append(at, &prefix, sizeof(prefix));
        at = Append(at, &header, sizeof(header));
        at = Append(at, block.data(), block.size());
        at = Append(at, &moreFlag, sizeof(moreFlag));
        Append(at, data.data(), data.size());
        message.msg_iov = &whole;
        message.msg_iovlen = 1;
    }

    alignas(cmsghdr) char control[CMSG_SPACE(MAX_DATAGRAM_DESCRIPTORS * sizeof(int))];
    if (!descriptors.empty()) {
        std::memset(control, 0, sizeof(control));
        message.msg_control = control;
        AttachDescriptors(message, descriptors);
    }

    // With a limit, a send takes only what fits and waits for room itself, so that a peer which reads slowly cannot
    // hold it beyond. Each wait looks at the deadline, so a send that has room never reads the clock.
    const int flags = MSG_NOSIGNAL | (limit.count() > 0 ? MSG_DONTWAIT : 0);
    while (message.msg_iovlen != 0) {
        const ssize_t sent = sendmsg(socket, &message, flags);
        if (sent != -1) {
            DiscardSentPart(message, static_cast<size_t>(sent));
        } else if (limit.count() > 0 && errno == EAGAIN) {
            if (!deadline) {
                deadline = DeadlineAfter(limit);
            }
            if (!WaitUntilReady(socket, POLLOUT, deadline)) {
                DropSendFailure();
            }
        } else if (errno != EINTR) {
            DropSendFailure();
        }
    }
}

template <typename T>
std::span<const T> TakeFront(std::span<const T>& rest, size_t limit)
{
    const std::span<const T> front = rest.first(std::min(rest.size(), limit));
    rest = rest.subspan(front.size());
    return front;
}

} // namespace

std::pair<Socket, Socket> Socket::CreatePair()
{
    // The engine's own sends never raise the signal, but those of a module that runs inside it may.
    std::signal(SIGPIPE, SIG_IGN);

    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) == 0) {
        const Handle first(ends[0]), second(ends[1]);
        std::pair sockets{Socket(MoveAboveStandardDescriptors(first)), Socket(MoveAboveStandardDescriptors(second))};
        if (sockets.first && sockets.second) {
            return sockets;
        }
    }
    Sys::Drop("IPC: Failed to create socket pair: %s", LastErrorText());
}

void Socket::SetTimeout(std::chrono::milliseconds limit)
{
    silenceLimit = std::max(limit, std::chrono::milliseconds(0));
    const auto seconds = std::chrono::floor<std::chrono::seconds>(silenceLimit);
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(silenceLimit - seconds);
    const timeval wait{static_cast<time_t>(seconds.count()), static_cast<suseconds_t>(micros.count())};
    if (handle && setsockopt(handle.Get(), SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait)) != 0) {
        Sys::Drop("IPC: Failed to set the socket's time-out: %s", LastErrorText());
    }
}

void Socket::SendMsg(const Util::Writer& writer) const
{
    std::span<const char> data = writer.GetData();
    std::span<const FileDesc> descriptors = writer.GetHandles();
    Deadline deadline;
    while (!data.empty() || !descriptors.empty()) {
        const auto someData = TakeFront(data, MAX_SENT_DATA);
        const auto someDescriptors = TakeFront(descriptors, MAX_DATAGRAM_DESCRIPTORS);
        SendDatagram(handle.Get(), someData, someDescriptors, !data.empty() || !descriptors.empty(), silenceLimit,
                     deadline);
    }
}

} // namespace IPC
