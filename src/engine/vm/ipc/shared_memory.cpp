// Creates, checks and maps shared memory objects.
#include "vm/ipc/shared_memory.h"

#include "core/error.h"
#include "core/text/format.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace IPC {
namespace {

constexpr uint32_t REGION_GRANULARITY = 0x10000;
constexpr std::string_view kShmOpenPrefix = "/vostrel-shm-";

std::atomic<uint32_t> memory_object_count = 0;

[[noreturn]] void DropCreateFailure(size_t size)
{
    Sys::Drop("IPC: Failed to create shared memory object of size %zu: %s", size, LastErrorText());
}

[[noreturn]] void DropMapFailure(size_t size, std::string_view reason)
{
    Sys::Drop("IPC: Failed to map shared memory object of size %zu: %s", size, reason);
}

// The object has a name only for an instant; afterwards its descriptor is the only way to it.
Handle OpenUnnamedObject()
{
    for (;;) {
        const std::string name = Str::Format("%s-%u.%u", kShmOpenPrefix, getpid(), ++memory_object_count);
        Handle object(shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, S_IWUSR));
        if (object) {
            shm_unlink(name.c_str());
        }
        if (object || errno != EEXIST) {
            return object;
        }
    }
}

// Touching a mapped page beyond the object's end would be a bus error.
void CheckClaimedSize(const FileDesc& desc)
{
    struct stat status {};
    if (fstat(desc.handle, &status) == -1) {
        // Only the sandbox refuses the call, and a module may take the engine's word.
        if (errno != EPERM) {
            DropMapFailure(desc.size, LastErrorText());
        }
    } else if (desc.size > static_cast<uint64_t>(status.st_size)) {
        DropMapFailure(desc.size, "the object is smaller than that");
    }
}

} // namespace

SharedMemory::SharedMemory(Handle object, size_t mappedSize) : handle(std::move(object)), size(mappedSize)
{
    base = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, handle.Get(), 0);
    if (base == MAP_FAILED) {
        DropMapFailure(size, LastErrorText());
    }
}

SharedMemory::~SharedMemory()
{
    if (base) {
        munmap(base, size);
    }
}

SharedMemory SharedMemory::Create(uint32_t size)
{
    // The largest requests wrap to 0.
    const uint32_t regionSize = (size + REGION_GRANULARITY - 1) & ~(REGION_GRANULARITY - 1);
    if (regionSize == 0) {
        errno = EINVAL;
        DropCreateFailure(regionSize);
    }

    Handle object = OpenUnnamedObject();
    if (!object || ftruncate(object.Get(), regionSize) == -1) {
        DropCreateFailure(regionSize);
    }
    return {std::move(object), regionSize};
}

SharedMemory SharedMemory::FromDesc(const FileDesc& desc)
{
    Handle object(desc.handle);
    if (desc.type != TAG_SHARED_MEMORY) {
        DropMapFailure(0, "the descriptor is not shared memory");
    }
    CheckClaimedSize(desc);
    return {std::move(object), desc.size};
}

FileDesc SharedMemory::GetDesc() const
{
    return {handle.Get(), TAG_SHARED_MEMORY, {size}};
}

void SharedMemory::Swap(SharedMemory& other) noexcept
{
    std::swap(handle, other.handle);
    std::swap(base, other.base);
    std::swap(size, other.size);
}

} // namespace IPC
