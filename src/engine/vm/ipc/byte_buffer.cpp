// Where a message's bytes live as it grows and moves.
#include "vm/ipc/byte_buffer.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace Util {

ByteBuffer& ByteBuffer::operator=(const ByteBuffer& other)
{
    // Without this check a self-assignment would clear the buffer and then append its own, now
    // empty, contents.
    if (this != &other) {
        Clear();
        Append(other.Data(), other.Size());
    }
    return *this;
}

ByteBuffer& ByteBuffer::operator=(ByteBuffer&& other) noexcept
{
    if (this != &other) {
        // TakeFrom writes the inline bytes only when the other has no heap block, and Data()
        // prefers a heap block, so an old one must go first.
        heap.reset();
        capacity = INLINE_CAPACITY;
        TakeFrom(other);
    }
    return *this;
}

void ByteBuffer::GrowAndAppend(const void* bytes, size_t count)
{
    const size_t needed = size + count;
    if (needed < size) {
        throw std::length_error("Util::ByteBuffer");
    }
    // With 60 bytes held inline, appending 10 needs 70 and allocates 128; appending 300 allocates
    // exactly 360.
    const size_t grown = std::max(needed, capacity * 2);
    auto bigger = std::make_unique_for_overwrite<char[]>(grown);
    std::memcpy(bigger.get(), Data(), size);
    std::memcpy(bigger.get() + size, bytes, count);
    heap = std::move(bigger);
    capacity = grown;
    size = needed;
}

void ByteBuffer::TakeFrom(ByteBuffer& other) noexcept
{
    // The source ends up empty and usable, with its inline capacity back if it gave up a heap
    // block.
    size = std::exchange(other.size, 0);
    if (other.heap) {
        heap = std::move(other.heap);
        capacity = std::exchange(other.capacity, INLINE_CAPACITY);
    } else {
        std::memcpy(inlineBytes, other.inlineBytes, size);
    }
}

} // namespace Util
