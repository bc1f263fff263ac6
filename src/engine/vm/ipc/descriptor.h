// Descriptors as they travel in a message, and the owner that closes one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

constexpr size_t ERROR_TEXT_SIZE = 256;

// Writes the system's text for the current error number.
void NaClGetLastErrorString(char buffer[ERROR_TEXT_SIZE]);

namespace IPC {

constexpr int INVALID_HANDLE = -1;

// The tags of the wire format. A receiver accepts no others.
enum DescriptorTag : int32_t {
    TAG_HOST_FILE = 2,
    TAG_SHARED_MEMORY = 7,
    TAG_PLAIN = 13,
};

// One descriptor of a message. It does not own `handle`.
struct FileDesc {
    int32_t handle = INVALID_HANDLE;
    int32_t type = TAG_PLAIN;
    union {
        uint64_t size = 0; // TAG_SHARED_MEMORY: bytes
        uint32_t flags;    // TAG_HOST_FILE: the host file mode
    };
};

// Owns a descriptor, or nothing.
class Handle {
public:
    Handle() = default;
    explicit Handle(int descriptor) : descriptor(descriptor) {}
    Handle(Handle&& other) noexcept : descriptor(other.Release()) {}
    Handle& operator=(Handle other) noexcept
    {
        std::swap(descriptor, other.descriptor);
        return *this;
    }
    ~Handle();

    explicit operator bool() const { return descriptor != INVALID_HANDLE; }
    int Get() const { return descriptor; }
    int Release() { return std::exchange(descriptor, INVALID_HANDLE); }

private:
    int descriptor = INVALID_HANDLE;
};

// NaClGetLastErrorString as a string.
std::string LastErrorText();

} // namespace IPC
