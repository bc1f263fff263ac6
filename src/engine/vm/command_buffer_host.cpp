// Taking records out of a ring that a module may have filled with anything.
#include "vm/command_buffer_host.h"

#include "core/error.h"
#include "vm/messages/command_buffer.h"

namespace IPC {

// Serves a module's requests to set up and flush its command ring, and turns the ring's bytes into
// calls of HandleCommandBufferSyscall. A flush loads the writer's offset, then takes one record
// after another until none is left. Each record is copied out of shared memory before it is
// decoded, and the reader's offset is published once the copy is complete. Offsets are checked
// before use, and a bad one ends in a drop.
CommandBufferHost::CommandBufferHost(std::string hostName)
    : name(std::move(hostName)), logger(name + ".commandBufferHost")
{
}

void CommandBufferHost::Syscall(int minor, Util::Reader& reader, Channel& channel)
{
    switch (minor) {
    case VM::COMMAND_BUFFER_SET_UP:
        return HandleMsg<VM::CommandBufferSetUpMsg>(channel, reader,
                                                    [this](SharedMemory region) { SetUp(std::move(region)); });
    case VM::COMMAND_BUFFER_FLUSH:
        return HandleMsg<VM::CommandBufferFlushMsg>(channel, reader, [this] { Consume(); });
    default:
        Sys::Drop("Bad CGame Command Buffer syscall minor number: %d", minor);
    }
}

void CommandBufferHost::SetUp(SharedMemory region)
{
    ring = CommandRing(std::move(region));
    // The writer starts READER_LAG ahead of the reader, and that distance stands for an empty
    // ring.
    writerOffset = CommandRing::READER_LAG;
    readerOffset = 0;
    logger.Debug("Received buffers of size %i for %s", ring->Size(), name);
}

void CommandBufferHost::Consume()
{
    if (!ring) {
        Sys::Drop("Command buffer for %s was flushed before it was set up", name);
    }
    LoadWriterOffset();
    logger.Debug("Consuming up to %i data from buffer for %s", Readable(), name);

    // The handler reads from the shared member `record`, which the next TakeRecord clears, so it
    // must be done with it when it returns.
    while (TakeRecord()) {
        const auto id = record.Read<uint32_t>();
        HandleCommandBufferSyscall(MajorOf(id), MinorOf(id), record);
    }
}

void CommandBufferHost::LoadWriterOffset()
{
    const uint32_t offset = ring->LoadWord(CommandRing::WRITER_WORD);
    // A distance below READER_LAG would make the unsigned subtraction in Readable wrap to a huge
    // count.
    if (offset >= ring->Size() || ring->Distance(readerOffset, offset) < CommandRing::READER_LAG) {
        Sys::Drop("Invalid writerOffset %i for size %i", offset, ring->Size());
    }
    writerOffset = offset;
}

size_t CommandBufferHost::Readable() const
{
    return ring->Distance(readerOffset, writerOffset) - CommandRing::READER_LAG;
}

// Copies the next message into `record`; false when the ring is empty.
bool CommandBufferHost::TakeRecord()
{
    // Looks again for records the module has added since the last load, so a flush also takes
    // those written while it runs.
    if (Readable() < CommandRing::LENGTH_SIZE) {
        LoadWriterOffset();
    }
    const size_t readable = Readable();
    if (readable == 0) {
        return false;
    }
    if (readable < CommandRing::LENGTH_SIZE) {
        Sys::Drop("Command buffer for %s had an incomplete length write", name);
    }

    const size_t start = readerOffset + CommandRing::READER_LAG;
    CopyToRecord(start, CommandRing::LENGTH_SIZE);
    // The length is read from the private copy, so the value checked is the one used even if the
    // module changes the ring meanwhile.
    const auto length = record.Read<uint32_t>();
    if (CommandRing::RecordSize(length) > readable) {
        Sys::Drop("Command buffer for %s had an incomplete message write", name);
    }
    CopyToRecord(start + CommandRing::LENGTH_SIZE, length);

    // In a ring of 100 bytes, a reader at 90 that takes a record of 20 moves to 10. Storing the
    // offset tells the module that the space may be reused, so it has to follow the copy.
    readerOffset = (readerOffset + CommandRing::RecordSize(length)) % ring->Size();
    ring->StoreWord(CommandRing::READER_WORD, readerOffset);
    return true;
}

void CommandBufferHost::CopyToRecord(size_t position, size_t count)
{
    record.Clear();
    // A stretch may come in several pieces, which are joined in order so that decoding sees one
    // continuous record.
    for (const std::span<char> piece : ring->Pieces(position, count)) {
        record.AppendData(piece);
    }
}

} // namespace IPC
