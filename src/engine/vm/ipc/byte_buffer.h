// The bytes of a message being built or read.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>

namespace Util {

// Keeps up to INLINE_CAPACITY bytes in the object itself, so that the small messages that most calls are made of cost
// no allocation, and moves to the heap beyond, growing as a vector does. Once on the heap, it stays there until it is
// moved from.
class ByteBuffer {
public:
    // Holds a call's id and a few numbers with room to spare.
    static constexpr size_t INLINE_CAPACITY = 64;

    ByteBuffer() = default;
    ByteBuffer(const ByteBuffer& other) { Append(other.Data(), other.Size()); }
    ByteBuffer(ByteBuffer&& other) noexcept { TakeFrom(other); }
    ByteBuffer& operator=(const ByteBuffer& other);
    ByteBuffer& operator=(ByteBuffer&& other) noexcept;
    ~ByteBuffer() = default;

    const char* Data() const { return heap ? heap.get() : inlineBytes; }
    size_t Size() const { return size; }

    void Append(const void* bytes, size_t count)
    {
        if (count == 0) {
            return;
        }
        if (count > capacity - size) {
            GrowAndAppend(bytes, count);
            return;
        }
        std::memcpy((heap ? heap.get() : inlineBytes) + size, bytes, count);
        size += count;
    }

    // Keeps the storage.
    void Clear() { size = 0; }

private:
    // `bytes` may lie in the storage that this replaces.
    void GrowAndAppend(const void* bytes, size_t count);
    void TakeFrom(ByteBuffer& other) noexcept; // when this holds nothing on the heap

    std::unique_ptr<char[]> heap;
    size_t capacity = INLINE_CAPACITY;
    size_t size = 0;
    char inlineBytes[INLINE_CAPACITY]; // only the first `size` are ever read or copied
};

} // namespace Util
