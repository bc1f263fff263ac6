// The framing and the encodings, against bytes written by hand.
#include "support/drop.h"
#include "vm/host_fixture.h"
#include "vm/ipc/datagram.h"
#include "vm/messages/netcode.h"

#include <gmock/gmock.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <thread>

namespace {

using namespace std::string_literals;
using namespace testing;
using Support::DropMessage;

template <typename T>
std::string Image(T value)
{
    return {reinterpret_cast<const char*>(&value), sizeof(value)};
}

std::string Frame(const std::string& payload, uint64_t descriptors = 0)
{
    return Image<uint64_t>(payload.size()) + Image(descriptors) + payload;
}

std::string Header(uint32_t blockSize)
{
    return "\x01\xDE\xC0\xD3" + Image(blockSize) + Image<uint64_t>(0);
}

std::string Datagram(const std::string& block, const std::string& flagAndData, uint64_t descriptors = 0)
{
    return Frame(Header(block.size()) + block + flagAndData, descriptors);
}

std::string Repeat(const std::string& text, int count)
{
    return count == 0 ? "" : text + Repeat(text, count - 1);
}

const std::string PLAIN_ENTRY = "\x0D\0\0\0\0"s;
const std::string BLOCK_OF_1 = PLAIN_ENTRY + "\xFF" + std::string(10, '\0');

// Sends `bytes` in one write, with `descriptor` as many times as asked.
void SendRaw(const IPC::Socket& to, const std::string& bytes, size_t descriptorCount, int descriptor)
{
    const std::vector<int> descriptors(descriptorCount, descriptor);
    std::vector<char> control(CMSG_SPACE(descriptorCount * sizeof(int)));
    iovec buffer{const_cast<char*>(bytes.data()), bytes.size()};
    msghdr message{nullptr, 0, &buffer, 1, nullptr, 0, 0};
    if (descriptorCount != 0) {
        message.msg_control = control.data();
        message.msg_controllen = control.size();
        cmsghdr* const header = CMSG_FIRSTHDR(&message);
        *header = {};
        header->cmsg_len = CMSG_LEN(descriptorCount * sizeof(int));
        header->cmsg_level = SOL_SOCKET;
        header->cmsg_type = SCM_RIGHTS;
        std::memcpy(CMSG_DATA(header), descriptors.data(), descriptorCount * sizeof(int));
    }
    ASSERT_EQ(sendmsg(to.GetHandle(), &message, 0), std::ssize(bytes));
}

// A socket of records hands each record to one read, whole, as a stream hands a read what has arrived; so a test
// says what one read takes.
std::pair<IPC::Socket, IPC::Socket> RecordPair()
{
    int ends[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET, 0, ends), 0);
    return {IPC::Socket(IPC::Handle(ends[0])), IPC::Socket(IPC::Handle(ends[1]))};
}

// A message's data, and the device of each of its descriptors.
using Contents = std::pair<std::string, std::vector<dev_t>>;

Contents ContentsOf(Util::Reader reader)
{
    Contents contents{std::string(reader.BytesLeft(), '\0'), {}};
    reader.ReadData(contents.first.data(), contents.first.size());
    while (reader.HandlesLeft() != 0) {
        const IPC::Handle handle(reader.ReadHandle().handle);
        struct stat status {};
        fstat(handle.Get(), &status);
        contents.second.push_back(status.st_rdev);
    }
    return contents;
}

class Transport : public Test {
protected:
    Transport() { Reconnect(); }
    ~Transport() override { EXPECT_EQ(CountOpenDescriptors(), descriptorsBefore); }

    void Reconnect() { std::tie(near, far) = IPC::Socket::CreatePair(); }
    void ReconnectByRecords() { std::tie(near, far) = RecordPair(); }

    void SendRaw(const std::string& bytes, size_t descriptorCount = 0)
    {
        ::SendRaw(far, bytes, descriptorCount, file.Get());
    }

    std::string ReceiveRaw()
    {
        std::string bytes;
        char buffer[4096];
        for (ssize_t count; (count = recv(far.GetHandle(), buffer, sizeof(buffer), MSG_DONTWAIT)) > 0;) {
            bytes.append(buffer, count);
        }
        return bytes;
    }

    const IPC::Handle file{open("/dev/null", O_RDONLY)};
    const size_t descriptorsBefore = CountOpenDescriptors() + 2;
    IPC::Socket near, far;
};

TEST_F(Transport, WritesADatagramByteForByte)
{
    const IPC::SharedMemory region = IPC::SharedMemory::Create(65537);
    Util::Writer writer;
    writer.Write<uint32_t>(IPC::Id<2, 5>::value);
    writer.Write<std::string>("abc");
    writer.Write<IPC::SharedMemory>(region);
    writer.Write<bool>(true);
    writer.Write<IPC::FileDesc>(IPC::FileDesc{file.Get(), IPC::TAG_HOST_FILE, {0x102}});
    writer.Write<NetcodeTable>(NetcodeTable{{"x", 8, -16}});
    writer.Write<std::optional<uint16_t>>(std::optional<uint16_t>(0x0201));
    near.SendMsg(writer);

    EXPECT_EQ(ReceiveRaw(), "\x51\0\0\0\0\0\0\0\x02\0\0\0\0\0\0\0"            // prefix
                            "\x01\xDE\xC0\xD3\x20\0\0\0\0\0\0\0\0\0\0\0"      // header
                            "\x07\0\0\0\0\0\0\x02\0\0\0\0\0"                  // the region
                            "\x02\0\0\0\0\x02\x01\0\0"                        // the file
                            "\xFF\0\0\0\0\0\0\0\0\0"                          // end of the block
                            "\0"                                              // more-flag
                            "\x05\0\x02\0\x03\0\0\0abc\x01"                   // id, string, bool
                            "\x01\0\0\0\xF0\xFF\xFF\xFF\x08\0\0\0\x01\0\0\0x" // one field
                            "\x01\x01\x02"s);                                 // optional
}

TEST_F(Transport, CutsAMessageAt4096BytesAnd8Descriptors)
{
    const std::string full(4096, 'x');
    const std::string blockOf8 = Repeat(PLAIN_ENTRY, 8) + "\xFF" + std::string(7, '\0');
    const std::string blockOf1 = PLAIN_ENTRY + "\xFF" + std::string(10, '\0');
    const std::tuple<std::string, size_t, std::string> cases[] = {
        {full, 8, Datagram(blockOf8, '\0' + full, 8)},
        {full + "y", 0, Datagram("", '\1' + full) + Datagram("", "\0y"s)},
        {"z", 9, Datagram(blockOf8, "\1z", 8) + Datagram(blockOf1, "\0"s, 1)},
    };
    for (const auto& [data, descriptors, expected] : cases) {
        Util::Writer writer;
        writer.WriteData(data.data(), data.size());
        for (size_t i = 0; i < descriptors; ++i) {
            writer.WriteHandle({file.Get(), IPC::TAG_PLAIN, {}});
        }
        near.SendMsg(writer);
        EXPECT_TRUE(ReceiveRaw() == expected) << descriptors;

        near.SendMsg(writer);
        const Util::Reader reader = far.RecvMsg();
        EXPECT_EQ(reader.BytesLeft(), data.size());
        EXPECT_EQ(reader.HandlesLeft(), descriptors);
    }
}

TEST_F(Transport, RefusesBadFramesAndClosesTheirDescriptors)
{
    const std::string closed = "IPC: Socket closed by remote end";
    const std::string truncated = "IPC: Recieved truncated message";
    const std::string invalid = "IPC: Message with invalid header";
    const std::string last = "\0"s;
    const std::tuple<std::string, size_t, std::string> cases[] = {
        {Datagram("", last + std::string(131319, 'x')), 0, ""},
        {Datagram("", last), 3, ""}, // the block describes none of them
        {Datagram("", last + std::string(131320, 'x')), 1, truncated},
        {Image(~uint64_t{0}) + Image<uint64_t>(0), 1, truncated},
        {Datagram(PLAIN_ENTRY, last, 2), 1, truncated},
        {Datagram(PLAIN_ENTRY, last, 1), 9, truncated},
        {"short", 1, closed}, // a frame prefix may come in pieces, so this one is only cut off
        {"", 0, closed},
        {Frame(""), 1, closed},
        {Datagram("", "\1more"), 0, closed},
        {Datagram("", last + "cut").substr(0, 34), 1, closed},
        {Frame("tiny"), 1, invalid},
        {Frame(std::string(17, '\0')), 1, invalid},
        {Frame(Header(0xFFFFFFFF) + last), 1, invalid},
        {Datagram(PLAIN_ENTRY, "", 1), 1, invalid},
        {Datagram(Repeat(PLAIN_ENTRY, 9), last, 8), 8, invalid},
        {Datagram(PLAIN_ENTRY + "\x01", last, 2), 2, "IPC: Unrecognized descriptor tag in message: 01"},
        {Datagram("\x0D...", last, 1), 1, "IPC: Descriptor flags missing from message"},
        {Datagram("\x02.......", last, 1), 1, "IPC: Host file mode missing from message"},
        {Datagram("\x07...........", last, 1), 1, "IPC: Shared memory size missing from message"},
    };
    for (const auto& [bytes, descriptors, message] : cases) {
        Reconnect();
        SendRaw(bytes, descriptors);
        shutdown(far.GetHandle(), SHUT_WR);
        EXPECT_EQ(DropMessage([&] { near.RecvMsg(); }), message) << PrintToString(bytes.substr(0, 48));
    }
}

// What follows a refused datagram is received as it would have been, whether the same read took it or not.
TEST_F(Transport, StaysInStepAfterADatagramThatItRefuses)
{
    const std::string next = Datagram("", "\0next"s);
    const std::pair<std::string, std::string> cases[] = {
        {Datagram("", "\0"s + std::string(131320, 'x')), "IPC: Recieved truncated message"},
        {Datagram(PLAIN_ENTRY + "\x01", "\0"s), "IPC: Unrecognized descriptor tag in message: 01"},
        {Frame("tiny"), "IPC: Message with invalid header"},
    };
    for (const auto& [refused, message] : cases) {
        for (const bool oneWrite : {true, false}) {
            Reconnect();
            SendRaw(oneWrite ? refused + next : refused);
            if (!oneWrite) {
                SendRaw(next);
            }
            EXPECT_EQ(DropMessage([&] { near.RecvMsg(); }), message) << oneWrite;
            EXPECT_EQ(ContentsOf(near.RecvMsg()), Contents("next", {})) << message << " " << oneWrite;
        }
    }
}

// A datagram carries at most 8 descriptors, however many writes bring them; those beyond are closed with the rest.
TEST_F(Transport, RefusesADatagramWhoseWritesBringMoreDescriptorsThanItCarries)
{
    for (const char byte : Datagram(BLOCK_OF_1, "\0a"s, 1)) {
        SendRaw(std::string(1, byte), 2);
    }
    shutdown(far.GetHandle(), SHUT_WR);
    EXPECT_EQ(DropMessage([&] { near.RecvMsg(); }), "IPC: Recieved truncated message");
}

// The descriptors that come with a datagram too large to hold are closed with it; the next datagram keeps its own.
TEST_F(Transport, ClosesTheDescriptorsOfADatagramTooLargeToHold)
{
    const std::string large = Datagram("", "\0"s + std::string(200000, 'x'));
    const IPC::Handle zero{open("/dev/zero", O_RDONLY)};
    struct stat zeroStatus {};
    fstat(zero.Get(), &zeroStatus);
    const std::jthread sender([&] {
        constexpr size_t PIECE = 4000;
        for (size_t at = 0; at < large.size(); at += PIECE) {
            SendRaw(large.substr(at, PIECE), 4);
        }
        ::SendRaw(far, Datagram(BLOCK_OF_1, "\0ok"s, 1), 1, zero.Get());
    });
    EXPECT_EQ(DropMessage([&] { near.RecvMsg(); }), "IPC: Recieved truncated message");
    EXPECT_EQ(ContentsOf(near.RecvMsg()), Contents("ok", {zeroStatus.st_rdev}));
}

TEST_F(Transport, RefusesAMessageWithoutEnd)
{
    const std::string piece = Datagram("", '\1' + std::string(128 << 10, 'x'));
    std::jthread sender([&] {
        for (int i = 0; i < 2049; ++i) {
            SendRaw(piece);
        }
    });
    EXPECT_EQ(DropMessage([&] { near.RecvMsg(); }), "IPC: Received message is larger than 268435456 bytes");
}

// What one read takes of the messages after the one it completes stays with the socket, until the messages it
// belongs to are received, or the socket is reset.
class Leftovers : public Transport {
protected:
    Leftovers() { ReconnectByRecords(); }

    // With a limit, so that a receiver that lost the start of a message fails instead of waiting for ever.
    void ReconnectByRecords()
    {
        Transport::ReconnectByRecords();
        near.SetTimeout(std::chrono::seconds(1));
    }

    const std::string first = Datagram("", "\0a"s);
    const std::string second = Datagram(BLOCK_OF_1, "\0b"s, 1);
    const IPC::Handle zero{open("/dev/zero", O_RDONLY)};
    const Contents firstContents{"a", {}};
    const Contents secondContents{"b", {Device(zero)}};

    static dev_t Device(const IPC::Handle& handle)
    {
        struct stat status {};
        fstat(handle.Get(), &status);
        return status.st_rdev;
    }
};

TEST_F(Leftovers, GoToTheMessageThatTheyBelongTo)
{
    // Where the read that brings the second message's descriptor ends; the next read brings the rest.
    const std::pair<const char*, size_t> cases[] = {
        {"within its frame prefix", 8},
        {"within its header", 20},
        {"within its data", second.size() - 1},
        {"at its end", second.size()},
    };
    for (const auto& [where, cut] : cases) {
        ReconnectByRecords();
        ::SendRaw(far, first + second.substr(0, cut), 1, zero.Get());
        if (cut != second.size()) {
            SendRaw(second.substr(cut));
        }
        EXPECT_EQ(ContentsOf(near.RecvMsg()), firstContents) << where;
        EXPECT_EQ(ContentsOf(near.RecvMsg()), secondContents) << where;
    }

    // A stream hands a message's descriptors to the first read that takes any of its bytes, and ends that read within
    // the message.
    Reconnect();
    SendRaw(first);
    ::SendRaw(far, second, 1, zero.Get());
    EXPECT_EQ(ContentsOf(near.RecvMsg()), firstContents);
    EXPECT_EQ(ContentsOf(near.RecvMsg()), secondContents);
}

TEST_F(Leftovers, AreClosedWhenTheirSocketIsReset)
{
    ::SendRaw(far, first + second.substr(0, 20), 1, zero.Get());
    shutdown(far.GetHandle(), SHUT_WR);
    const size_t descriptors = CountOpenDescriptors();
    IPC::Channel channel;
    channel.Reset(std::move(near));
    EXPECT_EQ(ContentsOf(channel.RecvMsg()), firstContents);
    // The second message's descriptor has left the system's queue with the bytes that came with it.
    EXPECT_EQ(CountOpenDescriptors(), descriptors + 1);

    channel.Reset();
    EXPECT_EQ(CountOpenDescriptors(), descriptors - 1); // and the socket is closed
    ReconnectByRecords();
}

TEST_F(Leftovers, AreNotSharedByTheSocketsOfAThread)
{
    auto [otherNear, otherFar] = RecordPair();
    otherNear.SetTimeout(std::chrono::seconds(1));
    const std::string third = Datagram("", "\0x"s), fourth = Datagram("", "\0y"s);
    ::SendRaw(far, first + second.substr(0, 20), 1, zero.Get());
    ::SendRaw(otherFar, third + fourth.substr(0, 20), 0, -1);
    EXPECT_EQ(ContentsOf(near.RecvMsg()), firstContents);
    EXPECT_EQ(ContentsOf(otherNear.RecvMsg()), Contents("x", {}));

    ::SendRaw(otherFar, fourth.substr(20), 0, -1);
    SendRaw(second.substr(20));
    EXPECT_EQ(ContentsOf(otherNear.RecvMsg()), Contents("y", {}));
    EXPECT_EQ(ContentsOf(near.RecvMsg()), secondContents);
}

TEST_F(Transport, MapsOnlySharedMemoryThatIsAsLargeAsClaimed)
{
    const IPC::SharedMemory region = IPC::SharedMemory::Create(1);
    const auto map = [&](int tag, uint64_t size) {
        return DropMessage([&] { IPC::SharedMemory::FromDesc({dup(region.GetDesc().handle), tag, {size}}); });
    };
    EXPECT_EQ(map(7, 100), "");
    EXPECT_THAT(map(7, 65537), StartsWith("IPC: Failed to map shared memory object of size 65537: "));
    EXPECT_THAT(map(7, 0), StartsWith("IPC: Failed to map shared memory object of size 0: "));
    EXPECT_THAT(map(2, 100), StartsWith("IPC: Failed to map shared memory object"));
}

// Datagrams keep the reads apart, so that one of them can return nothing while the peer is still there.
TEST(EmptyRead, IsRetriedOnlyAsOftenAsAsked)
{
    const std::string payload = Header(0) + "\0abc"s;
    const auto receive = [&](int emptyBeforePrefix, int emptyBeforePayload, int retries) {
        int ends[2];
        EXPECT_EQ(socketpair(AF_UNIX, SOCK_DGRAM, 0, ends), 0);
        const IPC::Socket near{IPC::Handle(ends[0])}, far{IPC::Handle(ends[1])};
        const auto send = [&](const std::string& bytes) { ::send(far.GetHandle(), bytes.data(), bytes.size(), 0); };
        for (int i = 0; i < emptyBeforePrefix; ++i) {
            send("");
        }
        send(Image<uint64_t>(payload.size()) + Image<uint64_t>(0));
        for (int i = 0; i < emptyBeforePayload; ++i) {
            send("");
        }
        send(payload);

        internal::CaptureStdout();
        std::string received;
        const std::string drop = DropMessage([&] {
            Util::Reader reader = retries < 0 ? near.RecvMsg() : near.RecvMsg(retries);
            received.resize(reader.BytesLeft());
            reader.ReadData(received.data(), received.size());
        });
        return std::tuple(received.empty() ? drop : received, internal::GetCapturedStdout());
    };

    const std::string closed = "IPC: Socket closed by remote end";
    const std::tuple<int, int, int, std::string, std::string> cases[] = {
        {1, 0, -1, closed, ""}, // this system's own: nothing means gone
        {0, 1, 0, closed, ""},
        {0, 0, 7, "abc", ""},
        {7, 3, 7, "abc",
         "OSX_BLEMISH_HEURISTIC: retry_count = 7, count = 16\nOSX_BLEMISH_HEURISTIC (2): retry_count = 3, count = "
         "20\n"},
        {8, 0, 7, closed, ""},
        {0, 8, 7, closed, ""},
    };
    for (const auto& [emptyBeforePrefix, emptyBeforePayload, retries, result, note] : cases) {
        EXPECT_EQ(receive(emptyBeforePrefix, emptyBeforePayload, retries), std::tuple(result, note))
            << emptyBeforePrefix << " " << emptyBeforePayload << " " << retries;
    }
}

// A retry that fails is noted as one that gets something is, and the failure keeps its own text.
TEST(EmptyRead, NotesARetryThatFails)
{
    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_DGRAM, 0, ends), 0);
    IPC::Socket near{IPC::Handle(ends[0])};
    const IPC::Socket far{IPC::Handle(ends[1])};
    near.SetTimeout(std::chrono::milliseconds(100));
    ::send(far.GetHandle(), "", 0, 0);

    internal::CaptureStdout();
    const std::string drop = DropMessage([&] { near.RecvMsg(7); });
    EXPECT_EQ(internal::GetCapturedStdout(), "OSX_BLEMISH_HEURISTIC: retry_count = 1, count = -1\n");
    EXPECT_EQ(drop, "IPC: Failed to receive message: Resource temporarily unavailable");
}

// The limit holds for a whole message, however its sender spreads it out or its receiver takes it in; a sender that
// finishes its messages in time is served however long it goes on.
class SilenceLimit : public Transport {
protected:
    static constexpr auto LIMIT = std::chrono::milliseconds(500);
    // A wait still going this long after it began has hung past the limit, however loaded the machine.
    static constexpr auto HUNG = 20 * LIMIT;

    SilenceLimit() { near.SetTimeout(LIMIT); }

    // Sends the pieces with a pause before each, then closes, unless the test has moved on. Given `cycleFor`, it goes
    // round the pieces again until that has passed, so that a flood lasts however quickly the machine sends.
    std::jthread Trickle(std::vector<std::string> pieces, std::chrono::milliseconds pause,
                         std::chrono::milliseconds cycleFor = {})
    {
        return std::jthread([this, pieces = std::move(pieces), pause, cycleFor](const std::stop_token& stop) {
            const auto end = std::chrono::steady_clock::now() + cycleFor;
            for (size_t sent = 0; sent < pieces.size() || std::chrono::steady_clock::now() < end; ++sent) {
                const std::string& piece = pieces[sent % pieces.size()];
                const auto due = std::chrono::steady_clock::now() + pause;
                while (!stop.stop_requested() && std::chrono::steady_clock::now() < due) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                if (stop.stop_requested()) {
                    return;
                }
                // Never blocks, so that the test can stop it; a full socket loses a piece, which only a flood meets.
                ::send(far.GetHandle(), piece.data(), piece.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            }
            shutdown(far.GetHandle(), SHUT_WR);
        });
    }

    // The data of the next message, or the drop that ended the wait for it.
    std::string Receive()
    {
        std::string received;
        const std::string drop = DropMessage([&] {
            Util::Reader reader = near.RecvMsg();
            received.resize(reader.BytesLeft());
            reader.ReadData(received.data(), received.size());
        });
        return drop.empty() ? received : drop;
    }
};

TEST_F(SilenceLimit, CountsAMessageThatIsNotWholeInTimeAsSilence)
{
    const std::string silence = "IPC: Failed to receive message: Resource temporarily unavailable";
    const std::string whole = Datagram("", "\0abc"s);
    std::vector<std::string> bytes;
    for (const char byte : whole) {
        bytes.emplace_back(1, byte);
    }
    const std::tuple<const char*, std::vector<std::string>, std::chrono::milliseconds, std::string> cases[] = {
        {"empty follow-ons", std::vector(40, Datagram("", "\1"s)), std::chrono::milliseconds(100), silence},
        {"a flood of empty follow-ons", {Datagram("", "\1"s)}, {}, silence},
        {"a datagram a byte at a time", bytes, std::chrono::milliseconds(100), silence},
        {"nothing for too long", {whole}, std::chrono::milliseconds(4000), silence},
        {"quick follow-ons",
         {Datagram("", "\1x"s), Datagram("", "\1y"s), Datagram("", "\0z"s)},
         std::chrono::milliseconds(20),
         "xyz"},
    };
    for (const auto& [what, pieces, pause, expected] : cases) {
        Reconnect();
        near.SetTimeout(LIMIT);
        const auto start = std::chrono::steady_clock::now();
        // Pieces without a pause are a flood, which goes on past the limit however fast the machine sends.
        const std::jthread sender = Trickle(pieces, pause, pause == pause.zero() ? 8 * LIMIT : pause.zero());
        EXPECT_EQ(Receive(), expected) << what;
        if (expected == silence) {
            const auto waited = std::chrono::steady_clock::now() - start;
            EXPECT_GE(waited, LIMIT) << what;
            EXPECT_LT(waited, HUNG) << what << ": the wait hung past its limit";
        }
    }
}

// Whether they came with the first piece of a datagram or with an earlier datagram of the message.
TEST_F(SilenceLimit, ClosesTheDescriptorsOfAMessageThatIsNotWholeInTime)
{
    const std::string block = PLAIN_ENTRY + "\xFF" + std::string(10, '\0');
    const std::pair<const char*, std::string> cases[] = {
        {"a datagram that says more follows", Datagram(block, "\1"s, 1)},
        {"a prefix without its datagram", Datagram(block, "\0"s, 1).substr(0, sizeof(IPC::FramePrefix))},
    };
    for (const auto& [what, bytes] : cases) {
        Reconnect();
        near.SetTimeout(LIMIT);
        const size_t descriptors = CountOpenDescriptors();
        SendRaw(bytes, 1);
        EXPECT_EQ(Receive(), "IPC: Failed to receive message: Resource temporarily unavailable") << what;
        EXPECT_EQ(CountOpenDescriptors(), descriptors) << what;
    }
}

// The limit of a message that has begun is checked between its pieces, so that it may take up to twice the limit.
TEST_F(SilenceLimit, CountsAMessageBegunInAnEarlierReadThatStallsAsSilence)
{
    const std::string silence = "IPC: Failed to receive message: Resource temporarily unavailable";
    const std::string first = Datagram("", "\0a"s), second = Datagram("", "\0"s + std::string(40, 'b'));
    std::vector<std::string> rest;
    for (const char byte : second.substr(20)) {
        rest.emplace_back(1, byte);
    }
    const std::pair<const char*, std::chrono::milliseconds> cases[] = {
        {"nothing more", {}},
        {"the rest a byte at a time", LIMIT / 4},
    };
    for (const auto& [what, pause] : cases) {
        ReconnectByRecords();
        near.SetTimeout(LIMIT);
        ::SendRaw(far, first + second.substr(0, 20), 0, -1);
        const std::jthread sender = pause == pause.zero() ? std::jthread() : Trickle(rest, pause);
        EXPECT_EQ(Receive(), "a") << what;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(Receive(), silence) << what;
        const auto waited = std::chrono::steady_clock::now() - start;
        EXPECT_GE(waited, LIMIT) << what;
        EXPECT_LT(waited, HUNG) << what << ": the wait hung past its limit";
    }
}

TEST_F(SilenceLimit, ServesWholeMessagesForLongerThanTheLimit)
{
    const std::string message = Datagram("", "\1a"s) + Datagram("", "\0b"s);
    const std::jthread sender = Trickle(std::vector(8, message), LIMIT / 4);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(Receive(), "ab") << i;
    }
    EXPECT_EQ(Receive(), "IPC: Socket closed by remote end");
}

TEST_F(SilenceLimit, CountsAMessageThatIsNotTakenInTimeAsSilence)
{
    const std::string silence = "IPC: Failed to send message: Resource temporarily unavailable";
    Util::Writer writer;
    const std::string data(4 << 20, 'x');
    writer.WriteData(data.data(), data.size());
    // Reads so many bytes after each pause, until the message is through; or nothing, given 0.
    const auto drain = [&](size_t step, std::chrono::milliseconds pause) {
        return std::jthread([this, step, pause, left = data.size() * 2](const std::stop_token& stop) mutable {
            std::vector<char> buffer(step);
            while (step != 0 && left != 0 && !stop.stop_requested()) {
                std::this_thread::sleep_for(pause);
                const ssize_t count = recv(far.GetHandle(), buffer.data(), std::min(step, left), MSG_DONTWAIT);
                left -= count > 0 ? static_cast<size_t>(count) : 0;
            }
        });
    };
    const std::tuple<const char*, size_t, std::chrono::milliseconds, std::string> cases[] = {
        {"a peer that reads nothing", 0, {}, silence},
        {"a peer that reads slowly", 64 << 10, std::chrono::milliseconds(100), silence},
        {"a peer that reads quickly", 1 << 20, std::chrono::milliseconds(1), ""},
    };
    for (const auto& [what, step, pause, expected] : cases) {
        Reconnect();
        near.SetTimeout(LIMIT);
        const auto start = std::chrono::steady_clock::now();
        const std::jthread reader = drain(step, pause);
        EXPECT_EQ(DropMessage([&] { near.SendMsg(writer); }), expected) << what;
        if (!expected.empty()) {
            const auto waited = std::chrono::steady_clock::now() - start;
            EXPECT_GE(waited, LIMIT) << what;
            EXPECT_LT(waited, HUNG) << what << ": the wait hung past its limit";
        }
    }
}

std::string Pattern(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>(i * 7 + 1);
    }
    return bytes;
}

std::string BytesOf(const Util::Writer& writer)
{
    return {writer.GetData().begin(), writer.GetData().end()};
}

std::string RestOf(Util::Reader& reader)
{
    std::string rest(reader.BytesLeft(), '\0');
    reader.ReadData(rest.data(), rest.size());
    return rest;
}

// A message's bytes stay whole and its own where they move from the object itself to the heap, when it is copied or
// moved, and when it crosses a socket as one datagram or more.
TEST_F(Transport, KeepsAMessageWholeAcrossItsStorageAndMoves)
{
    for (const size_t size : {1, 63, 64, 65, 200, 4096, 5000}) {
        const std::string bytes = Pattern(size);
        Util::Writer writer;
        writer.WriteData(bytes.data(), size / 2); // so that the second half may have to move the first
        writer.WriteData(bytes.data() + size / 2, size - size / 2);
        Util::Writer copy = writer;
        writer.Clear();
        writer.WriteData("x", 1);
        EXPECT_EQ(BytesOf(copy), bytes) << size;
        EXPECT_EQ(BytesOf(writer), "x") << size;

        near.SendMsg(copy);
        Util::Reader reader = far.RecvMsg();
        EXPECT_EQ(reader.Read<char>(), bytes[0]) << size;
        Util::Reader moved(std::move(reader));
        Util::Reader assigned;
        assigned.AppendData(Pattern(100));
        assigned.AppendHandle({open("/dev/null", O_RDONLY), IPC::TAG_PLAIN, {}});
        const size_t descriptors = CountOpenDescriptors();
        assigned = std::move(moved);
        EXPECT_EQ(CountOpenDescriptors(), descriptors - 1) << size; // the one it held unread
        EXPECT_EQ(reader.BytesLeft() + moved.BytesLeft(), 0U) << size;
        EXPECT_EQ(RestOf(assigned), bytes.substr(1)) << size;

        reader.AppendData(bytes);
        EXPECT_EQ(RestOf(reader), bytes) << size; // a reader moved from takes a message anew
    }
}

// As a vector's insertion does, whether the bytes are in the object itself or on the heap, and whether they must move.
TEST(Writer, AppendsBytesThatItHoldsItself)
{
    for (const size_t size : {40, 64, 100, 3000}) {
        const std::string bytes = Pattern(size);
        Util::Writer writer;
        writer.WriteData(bytes.data(), size);
        writer.WriteData(writer.GetData().data(), size);
        EXPECT_TRUE(BytesOf(writer) == bytes + bytes) << size;

        Util::Reader reader;
        reader.AppendData(bytes);
        reader.AppendData(reader.ReadInline(size));
        EXPECT_TRUE(RestOf(reader) == bytes) << size;
    }
}

template <typename T>
std::string ReadFailure(const std::string& bytes)
{
    Util::Reader reader;
    reader.AppendData(bytes);
    return DropMessage([&] { reader.Read<T>(); });
}

TEST(Reader, ChecksACountBeforeItAllocates)
{
    using Vertices = std::vector<std::array<float, 6>>;
    const std::string end = "IPC: Unexpected end of message";
    EXPECT_EQ(ReadFailure<Vertices>(Image(178956971)), "IPC: Size out of range in message");
    EXPECT_EQ(ReadFailure<Vertices>(Image(178956970)), end);
    EXPECT_EQ(ReadFailure<Vertices>(Image(2) + std::string(47, '\0')), end);
    EXPECT_EQ(ReadFailure<VM::Completions>(Image(60000000)), end);
    EXPECT_EQ(ReadFailure<std::string>(Image(-1) + "abc"), end);
    EXPECT_EQ(ReadFailure<IPC::SharedMemory>(""), "Reader: Unexpected end of message");
}

} // namespace
