// The layout of a command ring, and writing to one.
#include "vm/ipc/command_ring.h"

#include "core/error.h"

#include <algorithm>

namespace IPC {
namespace {

volatile uint32_t& WordAt(const SharedMemory& region, size_t offset)
{
    // The other side may change a word at any time, so volatile makes each call a real load or
    // store, not a reuse of an earlier value.
    return *reinterpret_cast<volatile uint32_t*>(region.Bytes().data() + offset);
}

} // namespace

CommandRing::CommandRing(SharedMemory newRegion) : region(std::move(newRegion))
{
    // Size() subtracts the header from the region's size and would wrap to a huge number for a
    // smaller region.
    if (region.GetSize() < HEADER_SIZE) {
        Sys::Drop("Buffer is too small, size is %i", region.GetSize());
    }
}

uint32_t CommandRing::LoadWord(size_t word) const
{
    return WordAt(region, word);
}

void CommandRing::StoreWord(size_t word, size_t position)
{
    WordAt(region, word) = static_cast<uint32_t>(position);
}

std::array<std::span<char>, 2> CommandRing::Pieces(size_t position, size_t count) const
{
    const std::span<char> area(static_cast<char*>(region.GetBase()) + HEADER_SIZE, Size());
    const size_t start = position % area.size();
    // In an area of 100 bytes, 10 bytes at position 96 become 4 at the end and 6 at the start;
    // without a wrap the second piece is empty.
    const size_t beforeEnd = std::min(count, area.size() - start);
    return {area.subspan(start, beforeEnd), area.first(count - beforeEnd)};
}

CommandRingWriter::CommandRingWriter(SharedMemory region) : ring(std::move(region))
{
    ring.StoreWord(CommandRing::READER_WORD, 0);
    ring.StoreWord(CommandRing::WRITER_WORD, writerOffset);
}

bool CommandRingWriter::TryWrite(std::span<const char> message)
{
    const size_t recordSize = CommandRing::RecordSize(message.size());
    // Equality is refused too, since the writer would land on the reader's position. In a fresh
    // ring of 1024 bytes the distance is 1020: a record of 1020 bytes fails, one of 1016 fits.
    if (recordSize >= ring.Distance(writerOffset, ring.LoadWord(CommandRing::READER_WORD))) {
        return false;
    }

    const auto length = static_cast<uint32_t>(message.size());
    Put(writerOffset, std::bit_cast<std::array<char, CommandRing::LENGTH_SIZE>>(length));
    Put(writerOffset + CommandRing::LENGTH_SIZE, message);
    writerOffset = (writerOffset + recordSize) % ring.Size();
    // Stored after the record's bytes, because this word is what shows the reader that there is a
    // record.
    ring.StoreWord(CommandRing::WRITER_WORD, writerOffset);
    return true;
}

void CommandRingWriter::Put(size_t position, std::span<const char> bytes)
{
    for (const std::span<char> piece : ring.Pieces(position, bytes.size())) {
        std::copy_n(bytes.begin(), piece.size(), piece.begin());
        bytes = bytes.subspan(piece.size());
    }
}

} // namespace IPC
