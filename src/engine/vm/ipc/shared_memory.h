// Memory that the engine and a module both map.
#pragma once

#include "vm/ipc/descriptor.h"
#include "vm/ipc/serialize.h"

#include <span>

namespace IPC {

// Owns a shared memory object's descriptor and its mapping, which is readable and writable. The other side can change
// the bytes at any time, so copy a value out before checking it.
class SharedMemory {
public:
    SharedMemory() = default;
    SharedMemory(SharedMemory&& other) noexcept { Swap(other); }
    SharedMemory& operator=(SharedMemory other) noexcept
    {
        Swap(other);
        return *this;
    }
    ~SharedMemory();

    // Makes a zeroed region of `size` raised to a multiple of 64 KiB. A sandboxed module cannot; it asks the engine.
    static SharedMemory Create(uint32_t size);

    // Takes a received descriptor over and maps it. Drops unless it is shared memory at least as large as claimed.
    static SharedMemory FromDesc(const FileDesc& desc);

    FileDesc GetDesc() const;

    explicit operator bool() const { return base != nullptr; }
    void* GetBase() const { return base; }
    size_t GetSize() const { return size; }
    std::span<std::byte> Bytes() const { return {static_cast<std::byte*>(base), size}; }

private:
    SharedMemory(Handle object, size_t mappedSize);
    void Swap(SharedMemory& other) noexcept;

    Handle handle;
    void* base = nullptr;
    size_t size = 0;
};

} // namespace IPC

template <>
struct Util::SerializeTraits<IPC::SharedMemory> {
    static void Write(Writer& writer, const IPC::SharedMemory& value) { writer.WriteHandle(value.GetDesc()); }
    static IPC::SharedMemory Read(Reader& reader) { return IPC::SharedMemory::FromDesc(reader.ReadHandle()); }
};
