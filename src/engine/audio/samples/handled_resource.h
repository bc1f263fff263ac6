// Integer handles, by which the client game module names resources.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace Audio {

// The base of a T that can have a handle. The table does not own the resources: a handle is freed with its resource,
// and its number is then given out again, unless it is retired. The table lives as long as the process.
template <typename T>
class HandledResource {
public:
    HandledResource() = default;
    HandledResource(const HandledResource&) = delete;
    HandledResource& operator=(const HandledResource&) = delete;

    ~HandledResource()
    {
        if (handle != NO_HANDLE) {
            handles[handle].reset();
            inactiveHandles.push_back(handle);
        }
    }

    int32_t GetHandle() const { return handle; }

    // Does nothing when the resource has a handle already.
    static void InitHandle(const std::shared_ptr<T>& resource)
    {
        if (resource->handle != NO_HANDLE) {
            return;
        }
        if (inactiveHandles.empty()) {
            resource->handle = static_cast<int32_t>(handles.size());
            handles.emplace_back();
        } else {
            resource->handle = inactiveHandles.back();
            inactiveHandles.pop_back();
        }
        handles[resource->handle] = resource;
    }

    // Null for any number that is not a live handle.
    static std::shared_ptr<T> FromHandle(int32_t number)
    {
        return number >= 0 && number < std::ssize(handles) ? handles[number].lock() : nullptr;
    }

    // The numbers freed so far are never given out again, while the table keeps its size.
    static void RetireFreedHandles() { inactiveHandles.clear(); }

private:
    static constexpr int32_t NO_HANDLE = -1;

    static inline std::vector<std::weak_ptr<T>> handles;
    static inline std::vector<int32_t> inactiveHandles;

    int32_t handle = NO_HANDLE;
};

} // namespace Audio
