// A ring of asynchronous messages in shared memory, which saves a module one system call for each of them.
//
// The region starts with a header that holds the reader's word at byte 0 and the writer's at byte 64. The data area
// follows at byte 128. A record in it is a length word, that many bytes of message, and padding to a multiple of 4;
// any of these may wrap around the end. The writer's word is where the next record goes; the reader's lies 4 bytes
// before the next unread one, so the two are never equal.
#pragma once

#include "vm/ipc/shared_memory.h"

namespace IPC {

// The layout, for both sides. Positions are taken modulo the size of the data area.
class CommandRing {
public:
    static constexpr size_t READER_WORD = 0;
    static constexpr size_t WRITER_WORD = 64;
    static constexpr size_t HEADER_SIZE = 128;
    static constexpr size_t LENGTH_SIZE = sizeof(uint32_t);
    static constexpr size_t READER_LAG = 4; // so a fresh ring has the reader at 0 and the writer here

    // What a record with a message of this length takes up.
    static constexpr uint64_t RecordSize(uint64_t length) { return (LENGTH_SIZE + length + 3) / 4 * 4; }

    // Drops when the region has no room for the header.
    explicit CommandRing(SharedMemory region);

    const SharedMemory& Region() const { return region; }
    size_t Size() const { return region.GetSize() - HEADER_SIZE; }

    // Each is a single access, whatever the other side does meanwhile.
    uint32_t LoadWord(size_t word) const;
    void StoreWord(size_t word, size_t position);

    // How far `to` lies ahead of `from`.
    size_t Distance(size_t from, size_t to) const { return (to + Size() - from) % Size(); }

    // The `count` bytes at a position, as the piece up to the end of the area and the rest. At most Size() bytes.
    std::array<std::span<char>, 2> Pieces(size_t position, size_t count) const;

private:
    SharedMemory region;
};

// The module's side.
class CommandRingWriter {
public:
    // Makes the region a fresh ring.
    explicit CommandRingWriter(SharedMemory region);

    const SharedMemory& Region() const { return ring.Region(); }

    // False, with nothing written, when the reader has to make room first.
    bool TryWrite(std::span<const char> message);

private:
    void Put(size_t position, std::span<const char> bytes);

    CommandRing ring;
    size_t writerOffset = CommandRing::READER_LAG;
};

} // namespace IPC
