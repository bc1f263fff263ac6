// Receives datagrams, checks their framing and joins them into messages. The peer may send anything at all.
#include "core/error.h"
#include "platform/platform.h"
#include "vm/ipc/datagram.h"
#include "vm/ipc/deadline.h"
#include "vm/ipc/socket.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>

namespace IPC {
namespace {

struct Payload {
    DatagramHeader header;
    char body[MAX_RECEIVED_BODY];
};

#ifdef MSG_CMSG_CLOEXEC
constexpr int RECEIVE_FLAGS = MSG_CMSG_CLOEXEC;
#else
constexpr int RECEIVE_FLAGS = 0;
#endif

// Only threads that receive pay for one.
Payload& ThreadBuffer()
{
    thread_local const auto recvBuffer = std::make_unique<Payload>();
    return *recvBuffer;
}

[[noreturn]] void DropReceiveFailure()
{
    Sys::Drop("IPC: Failed to receive message: %s", LastErrorText());
}

[[noreturn]] void DropClosed()
{
    Sys::Drop("IPC: Socket closed by remote end");
}

[[noreturn]] void DropTruncated()
{
    Sys::Drop("IPC: Recieved truncated message");
}

[[noreturn]] void DropInvalidHeader()
{
    Sys::Drop("IPC: Message with invalid header");
}

// The descriptors that came with one datagram. Those that nobody takes are closed.
class ReceivedHandles {
public:
    ReceivedHandles() { std::ranges::fill(fds, INVALID_HANDLE); }
    ReceivedHandles(const ReceivedHandles&) = delete;
    ~ReceivedHandles() { FreeHandles(fds); }

    void Collect(msghdr& message)
    {
        overflowed = (message.msg_flags & MSG_CTRUNC) != 0;
        for (cmsghdr* control = CMSG_FIRSTHDR(&message); control; control = CMSG_NXTHDR(&message, control)) {
            if (control->cmsg_level == SOL_SOCKET && control->cmsg_type == SCM_RIGHTS) {
                const size_t arrived = (control->cmsg_len - CMSG_LEN(0)) / sizeof(int);
                const size_t kept = std::min(arrived, std::size(fds) - count);
                std::memcpy(fds + count, CMSG_DATA(control), kept * sizeof(int));
                count += kept;
            }
        }
    }

    bool LostAny(uint64_t announced) const { return overflowed || count < announced; }

    // INVALID_HANDLE when fewer arrived.
    int Take(size_t index) { return std::exchange(fds[index], INVALID_HANDLE); }

private:
    int fds[MAX_DATAGRAM_DESCRIPTORS];
    size_t count = 0;
    bool overflowed = false;
};

// What one message may cost the receiver.
struct Patience {
    int emptyReadRetries;
    Deadline deadline; // by which the message must be whole
};

// How a read that returns nothing is taken.
struct EmptyReadPolicy {
    int retries;      // before the peer counts as gone
    const char* note; // printed, with the retry and the count, when a retry gets something
    Deadline deadline;
};

constexpr const char* PREFIX_RETRY_NOTE = "OSX_BLEMISH_HEURISTIC: retry_count = %d, count = %d\n";
constexpr const char* PAYLOAD_RETRY_NOTE = "OSX_BLEMISH_HEURISTIC (2): retry_count = %d, count = %d\n";

// With a deadline, waits only when nothing has arrived yet, so that a message whose pieces are there costs no more.
ssize_t ReceiveOnce(int socket, msghdr& message, const Deadline& deadline)
{
    const int flags = RECEIVE_FLAGS | (deadline ? MSG_DONTWAIT : 0);
    for (;;) {
        if (HasPassed(deadline)) {
            errno = EAGAIN;
            DropReceiveFailure();
        }
        const ssize_t received = recvmsg(socket, &message, flags);
        if (received != -1) {
            return received;
        }
        if (deadline && errno == EAGAIN) {
            if (!WaitUntilReady(socket, POLLIN, deadline)) {
                DropReceiveFailure();
            }
        } else if (errno != EINTR) {
            return received;
        }
    }
}

// Returns at least one byte. Descriptors that come with a read that does not ask for them are closed by the system.
size_t ReceiveSome(int socket, void* bytes, size_t size, const EmptyReadPolicy& policy,
                   ReceivedHandles* handles = nullptr)
{
    alignas(cmsghdr) char control[CMSG_SPACE(MAX_DATAGRAM_DESCRIPTORS * sizeof(int))];
    iovec buffer{bytes, size};
    msghdr message;
    ssize_t received = 0;
    for (int retry = 0; received == 0 && retry <= policy.retries; retry++) {
        message = {};
        message.msg_iov = &buffer;
        message.msg_iovlen = 1;
        if (handles) {
            message.msg_control = control;
            message.msg_controllen = sizeof(control);
        }
        received = ReceiveOnce(socket, message, policy.deadline);
        if (received != 0 && retry != 0) {
            std::printf(policy.note, retry, static_cast<int>(received));
            std::fflush(stdout);
        }
    }

    if (received == 0 || (received == -1 && errno == ECONNRESET)) {
        DropClosed();
    }
    if (received == -1) {
        DropReceiveFailure();
    }
    if (handles) {
        handles->Collect(message);
    }
    return static_cast<size_t>(received);
}

void ReceiveAll(int socket, void* bytes, size_t size, const Patience& patience)
{
    const EmptyReadPolicy policy{patience.emptyReadRetries, PAYLOAD_RETRY_NOTE, patience.deadline};
    for (size_t done = 0; done < size;) {
        done += ReceiveSome(socket, static_cast<char*>(bytes) + done, size - done, policy);
    }
}

FramePrefix ReceivePrefix(int socket, ReceivedHandles& handles, const Patience& patience)
{
    FramePrefix prefix;
    const EmptyReadPolicy policy{patience.emptyReadRetries, PREFIX_RETRY_NOTE, patience.deadline};
    if (ReceiveSome(socket, &prefix, sizeof(prefix), policy, &handles) != sizeof(prefix)) {
        errno = EMSGSIZE;
        DropReceiveFailure();
    }
    return prefix;
}

// Fills `payload` and returns its length. One that does not fit is still taken off the socket, within
// reason, so that the conversation stays in step for the shutdown that follows the drop.
size_t ReceivePayload(int socket, Payload& payload, ReceivedHandles& handles, const Patience& patience)
{
    const FramePrefix prefix = ReceivePrefix(socket, handles, patience);
    if (prefix.payloadLength > MAX_RECEIVED_MESSAGE) {
        DropTruncated();
    }
    for (size_t left = prefix.payloadLength; left != 0;) {
        const size_t step = std::min(left, sizeof(payload));
        ReceiveAll(socket, &payload, step, patience);
        left -= step;
    }

    if (prefix.payloadLength > sizeof(payload) || handles.LostAny(prefix.descriptorCount)) {
        DropTruncated();
    }
    if (prefix.payloadLength == 0) {
        DropClosed();
    }
    return prefix.payloadLength;
}

template <typename T>
T TakeField(std::span<const char>& block, const char* whenMissing)
{
    if (block.size() < sizeof(T)) {
        Sys::Drop(whenMissing);
    }
    T value;
    std::memcpy(&value, block.data(), sizeof(T));
    block = block.subspan(sizeof(T));
    return value;
}

FileDesc TakeEntry(std::span<const char>& block)
{
    FileDesc desc;
    desc.type = static_cast<uint8_t>(block.front());
    block = block.subspan(1);
    if (desc.type != TAG_HOST_FILE && desc.type != TAG_SHARED_MEMORY && desc.type != TAG_PLAIN) {
        Sys::Drop("IPC: Unrecognized descriptor tag in message: %02x", desc.type);
    }

    TakeField<std::array<char, BLOCK_RESERVED_BYTES>>(block, "IPC: Descriptor flags missing from message");
    if (desc.type == TAG_HOST_FILE) {
        desc.flags = TakeField<uint32_t>(block, "IPC: Host file mode missing from message");
    } else if (desc.type == TAG_SHARED_MEMORY) {
        desc.size = TakeField<uint64_t>(block, "IPC: Shared memory size missing from message");
    }
    return desc;
}

void ParseDescriptorBlock(std::span<const char> block, ReceivedHandles& handles, Util::Reader& reader)
{
    for (size_t index = 0; !block.empty() && static_cast<uint8_t>(block.front()) != BLOCK_END_TAG; ++index) {
        FileDesc desc = TakeEntry(block);
        if (index == MAX_DATAGRAM_DESCRIPTORS) {
            DropInvalidHeader();
        }
        desc.handle = handles.Take(index);
        reader.AppendHandle(desc);
    }
}

// Appends the next datagram to the reader and says whether more of the message follow.
bool ReceiveDatagram(int socket, Util::Reader& reader, const Patience& patience)
{
    ReceivedHandles handles;
    Payload& payload = ThreadBuffer();
    const size_t length = ReceivePayload(socket, payload, handles, patience);

    const DatagramHeader& header = payload.header;
    if (length < sizeof(header) || header.magic != DATAGRAM_MAGIC || header.blockSize >= length - sizeof(header)) {
        DropInvalidHeader();
    }
    const std::span<const char> body(payload.body, length - sizeof(header));
    ParseDescriptorBlock(body.first(header.blockSize), handles, reader);

    const std::span<const char> data = body.subspan(header.blockSize + 1);
    if (reader.BytesLeft() + data.size() + reader.HandlesLeft() * sizeof(FileDesc) > MAX_RECEIVED_MESSAGE) {
        Sys::Drop("IPC: Received message is larger than %d bytes", MAX_RECEIVED_MESSAGE);
    }
    reader.AppendData(data);
    return body[header.blockSize] != 0;
}

} // namespace

void FreeHandles(const int fds[MAX_DATAGRAM_DESCRIPTORS])
{
    for (const int fd : std::span(fds, MAX_DATAGRAM_DESCRIPTORS)) {
        const Handle unclaimed(fd);
    }
}

Util::Reader Socket::RecvMsg() const
{
    return RecvMsg(Platform::EmptyReadRetries());
}

Util::Reader Socket::RecvMsg(int emptyReadRetries) const
{
    // The limit holds for the message, not for each of its datagrams: a peer that only ever sends more of a message
    // is as hung as one that sends nothing. One that sends whole messages without end is served, however long.
    const Patience patience{emptyReadRetries, DeadlineAfter(silenceLimit)};
    Util::Reader reader;
    while (ReceiveDatagram(handle.Get(), reader, patience)) {
    }
    return reader;
}

} // namespace IPC
