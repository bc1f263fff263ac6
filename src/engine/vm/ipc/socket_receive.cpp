// Receives datagrams, checks their framing and joins them into messages. The peer may send anything at all.
#include "core/error.h"
#include "core/scope_guard.h"
#include "platform/platform.h"
#include "vm/ipc/datagram.h"
#include "vm/ipc/deadline.h"
#include "vm/ipc/socket.h"

#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <memory>

namespace IPC {
namespace {

#ifdef MSG_CMSG_CLOEXEC
constexpr int RECEIVE_FLAGS = MSG_CMSG_CLOEXEC;
#else
constexpr int RECEIVE_FLAGS = 0;
#endif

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

// How a read that returns nothing is taken.
struct EmptyReadPolicy {
    int retries;      // before the peer counts as gone
    const char* note; // printed, with the retry and its result, when a retry returns other than 0
};

constexpr const char* PREFIX_RETRY_NOTE = "OSX_BLEMISH_HEURISTIC: retry_count = %d, count = %d\n";
constexpr const char* PAYLOAD_RETRY_NOTE = "OSX_BLEMISH_HEURISTIC (2): retry_count = %d, count = %d\n";

// What one message may cost the receiver.
struct Patience {
    int emptyReadRetries;
    Deadline deadline;      // by which the message must be whole
    bool readSoFar = false; // a read of the message was made, so its deadline may have passed
};

// Waits with the socket's own time-out, which a message that has begun cannot stretch past its deadline by more than
// one wait, since this looks at the clock before each read but the first.
ssize_t ReceiveOnce(int socket, msghdr& message, Patience& patience)
{
    for (;;) {
        if (std::exchange(patience.readSoFar, true) && HasPassed(patience.deadline)) {
            errno = EAGAIN;
            DropReceiveFailure();
        }
        const ssize_t received = recvmsg(socket, &message, RECEIVE_FLAGS);
        if (received != -1 || errno != EINTR) {
            return received;
        }
    }
}

} // namespace

// What a socket has read and not yet returned: the start of the datagram being joined, whatever the same reads took of
// the datagrams after it, and their descriptors. Unlike a receiver that reads a frame prefix and then the rest, each
// read takes all that has arrived, as far as there is room, so that a datagram whose pieces are there costs one read.
class ReceiveBuffer {
public:
    // Descriptors that came with reads, and the point of the stream just after the last of those reads. Linux hands a
    // datagram's descriptors to the first read that takes any of its bytes, and ends that read within the datagram, so
    // they belong to the datagram in which the read ended. A system that began such a read at the datagram and went on
    // past it would need them given to the datagram at the front instead.
    class Arrival {
    public:
        Arrival() = default;
        Arrival(Arrival&& other) noexcept { *this = std::move(other); }
        Arrival& operator=(Arrival&& other) noexcept
        {
            std::swap(fds, other.fds);
            std::swap(count, other.count);
            std::swap(lost, other.lost);
            std::swap(end, other.end);
            return *this;
        }
        ~Arrival()
        {
            for (const int fd : std::span(fds).first(count)) {
                const Handle unclaimed(fd);
            }
        }

        // Takes the descriptors of every control message. Those beyond what a datagram carries are closed, and noted.
        void Collect(msghdr& message, uint64_t streamEnd)
        {
            end = std::max(end, streamEnd);
            if (message.msg_controllen == 0 && (message.msg_flags & MSG_CTRUNC) == 0) {
                return;
            }
            lost = lost || (message.msg_flags & MSG_CTRUNC) != 0;
            for (cmsghdr* control = CMSG_FIRSTHDR(&message); control; control = CMSG_NXTHDR(&message, control)) {
                if (control->cmsg_level == SOL_SOCKET && control->cmsg_type == SCM_RIGHTS) {
                    const size_t arrived = (control->cmsg_len - CMSG_LEN(0)) / sizeof(int);
                    for (size_t i = 0; i < arrived; ++i) {
                        int fd;
                        std::memcpy(&fd, CMSG_DATA(control) + i * sizeof(int), sizeof(fd));
                        Add(fd);
                    }
                }
            }
        }

        // Moves the descriptors of `later` after this one's.
        void Absorb(Arrival& later)
        {
            end = std::max(end, later.end);
            if (later.count == 0 && !later.lost) {
                return;
            }
            for (int& fd : std::span(later.fds).first(later.count)) {
                Add(std::exchange(fd, INVALID_HANDLE));
            }
            later.count = 0;
            lost = std::exchange(later.lost, false) || lost;
        }

        uint64_t End() const { return end; }
        bool LostAny(uint64_t announced) const { return lost || count < announced; }

        // INVALID_HANDLE when fewer arrived. The caller owns the descriptor from here on.
        int Take(size_t index) { return index < count ? std::exchange(fds[index], INVALID_HANDLE) : INVALID_HANDLE; }

    private:
        void Add(int fd)
        {
            if (count == fds.size()) {
                lost = true;
                const Handle unclaimed(fd);
                return;
            }
            fds[count++] = fd;
        }

        std::array<int, MAX_DATAGRAM_DESCRIPTORS> fds{INVALID_HANDLE, INVALID_HANDLE, INVALID_HANDLE, INVALID_HANDLE,
                                                      INVALID_HANDLE, INVALID_HANDLE, INVALID_HANDLE, INVALID_HANDLE};
        size_t count = 0;  // of fds, the rest of which are INVALID_HANDLE
        bool lost = false; // the system or this closed some that came
        uint64_t end = 0;
    };

    // One whole datagram. Its bytes stay valid until the next read of its socket.
    struct Datagram {
        FramePrefix prefix;
        std::span<const char> payload; // after the prefix
    };

    // Reads until the next datagram is whole, and takes it off the front. A datagram too large to hold is taken off
    // the socket all the same, so that the conversation stays in step for the shutdown that follows the drop; after
    // any other failure of the reads, what was kept is thrown away, since the stream is then out of step. The
    // datagram's descriptors go to the empty `descriptors`.
    Datagram Next(int socket, Patience& patience, Arrival& descriptors)
    {
        Util::ScopeGuard forgetOnFailure([this] { Clear(); });
        // Unlike a read of the prefix alone, which fails when it gets less, the reads here join a prefix that comes in
        // pieces, as they join the rest.
        const EmptyReadPolicy prefixReads{patience.emptyReadRetries, PREFIX_RETRY_NOTE};
        while (Buffered() < sizeof(FramePrefix)) {
            ReadMore(socket, prefixReads, patience);
        }
        Datagram datagram;
        std::memcpy(&datagram.prefix, bytes.data() + begin, sizeof(datagram.prefix));
        if (datagram.prefix.payloadLength > MAX_RECEIVED_MESSAGE) {
            DropTruncated();
        }

        const size_t size = sizeof(FramePrefix) + datagram.prefix.payloadLength;
        const EmptyReadPolicy payloadReads{patience.emptyReadRetries, PAYLOAD_RETRY_NOTE};
        if (size > bytes.size()) {
            Skip(socket, size, payloadReads, patience);
            forgetOnFailure.Dismiss();
            DropTruncated();
        }
        while (Buffered() < size) {
            ReadMore(socket, payloadReads, patience);
        }
        forgetOnFailure.Dismiss();

        datagram.payload = std::span(bytes).subspan(begin + sizeof(FramePrefix), datagram.prefix.payloadLength);
        TakeDescriptors(streamOffset + size, descriptors);
        Consume(size);
        return datagram;
    }

private:
    size_t Buffered() const { return end - begin; }

    // Starts the buffer over once all it holds is taken, so that the next read need not move anything.
    void Consume(size_t size)
    {
        begin += size;
        streamOffset += size;
        if (begin == end) {
            begin = end = 0;
        }
    }

    void Clear()
    {
        Consume(Buffered());
        joined = Arrival();
        latest = Arrival();
    }

    // Whatever is kept when a read is needed belongs to the datagram at the front, which is not yet whole.
    void ReadMore(int socket, const EmptyReadPolicy& policy, Patience& patience)
    {
        joined.Absorb(latest);
        if (begin != 0) {
            std::memmove(bytes.data(), bytes.data() + begin, Buffered());
            end -= std::exchange(begin, 0);
        }

        alignas(cmsghdr) char control[CMSG_SPACE(MAX_DATAGRAM_DESCRIPTORS * sizeof(int))];
        iovec space{bytes.data() + end, bytes.size() - end};
        ssize_t received = 0;
        for (int retry = 0; received == 0 && retry <= policy.retries; retry++) {
            msghdr message{};
            message.msg_iov = &space;
            message.msg_iovlen = 1;
            message.msg_control = control;
            message.msg_controllen = sizeof(control);
            received = ReceiveOnce(socket, message, patience);
            if (received != 0 && retry != 0) {
                const int error = errno; // a failure's text must not be that of the note's own writing
                std::printf(policy.note, retry, static_cast<int>(received));
                std::fflush(stdout);
                errno = error;
            }
            if (received != -1) {
                latest.Collect(message, streamOffset + Buffered() + received);
            }
        }

        if (received == 0 || (received == -1 && errno == ECONNRESET)) {
            DropClosed();
        }
        if (received == -1) {
            DropReceiveFailure();
        }
        end += static_cast<size_t>(received);
    }

    // Takes `size` bytes off the stream, more than the buffer holds, with their descriptors.
    void Skip(int socket, uint64_t size, const EmptyReadPolicy& policy, Patience& patience)
    {
        const uint64_t skipEnd = streamOffset + size;
        while (streamOffset + Buffered() < skipEnd) {
            Consume(Buffered());
            ReadMore(socket, policy, patience);
        }
        Consume(skipEnd - streamOffset);
        Arrival skipped;
        TakeDescriptors(skipEnd, skipped);
    }

    // Moves the descriptors of the datagram that ends at `datagramEnd` into the empty `taken`.
    void TakeDescriptors(uint64_t datagramEnd, Arrival& taken)
    {
        taken.Absorb(joined);
        if (latest.End() <= datagramEnd) {
            taken.Absorb(latest);
        }
    }

    std::array<char, MAX_RECEIVED_DATAGRAM> bytes;
    size_t begin = 0;
    size_t end = 0;
    uint64_t streamOffset = 0; // of bytes[begin]
    Arrival joined;            // of the datagram at the front
    Arrival latest;            // of the last read, which may have ended in a later datagram
};

namespace {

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

void ParseDescriptorBlock(std::span<const char> block, ReceiveBuffer::Arrival& descriptors, Util::Reader& reader)
{
    for (size_t index = 0; !block.empty() && static_cast<uint8_t>(block.front()) != BLOCK_END_TAG; ++index) {
        FileDesc desc = TakeEntry(block);
        if (index == MAX_DATAGRAM_DESCRIPTORS) {
            DropInvalidHeader();
        }
        desc.handle = descriptors.Take(index);
        reader.AppendHandle(desc);
    }
}

// Appends the next datagram to the reader and says whether more of the message follow. A datagram that fails is
// already off the socket, and its descriptors are closed.
bool ReceiveDatagram(int socket, ReceiveBuffer& buffer, Util::Reader& reader, Patience& patience)
{
    ReceiveBuffer::Arrival descriptors;
    const ReceiveBuffer::Datagram datagram = buffer.Next(socket, patience, descriptors);
    if (descriptors.LostAny(datagram.prefix.descriptorCount)) {
        DropTruncated();
    }
    if (datagram.payload.empty()) {
        DropClosed();
    }

    DatagramHeader header;
    if (datagram.payload.size() < sizeof(header)) {
        DropInvalidHeader();
    }
    std::memcpy(&header, datagram.payload.data(), sizeof(header));
    const std::span<const char> body = datagram.payload.subspan(sizeof(header));
    if (header.magic != DATAGRAM_MAGIC || header.blockSize >= body.size()) {
        DropInvalidHeader();
    }
    ParseDescriptorBlock(body.first(header.blockSize), descriptors, reader);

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

Socket::Socket() = default;
Socket::Socket(Handle handle) : handle(std::move(handle)) {}
Socket::Socket(Socket&& other) noexcept = default;
Socket& Socket::operator=(Socket&& other) noexcept = default;
Socket::~Socket() = default;

Util::Reader Socket::RecvMsg() const
{
    return RecvMsg(Platform::EmptyReadRetries());
}

Util::Reader Socket::RecvMsg(int emptyReadRetries) const
{
    if (!recvBuffer) {
        recvBuffer = std::make_unique_for_overwrite<ReceiveBuffer>();
    }
    // The limit holds for the message, not for each of its datagrams: a peer that only ever sends more of a message
    // is as hung as one that sends nothing. One that sends whole messages without end is served, however long.
    Patience patience{emptyReadRetries, DeadlineAfter(silenceLimit)};
    Util::Reader reader;
    while (ReceiveDatagram(handle.Get(), *recvBuffer, reader, patience)) {
    }
    return reader;
}

} // namespace IPC
