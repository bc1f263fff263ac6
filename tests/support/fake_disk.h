// Stands in for the home path's file system where the writers of bulk data ask how much room is left, for as long as
// it lives. It starts with plenty, and its clock moves only when told.
#pragma once

#include "filesystem/free_space.h"

namespace Support {

class FakeDisk {
public:
    FakeDisk()
    {
        FS::FreeSpace::HomeGauge().Reset([this] { return space; }, [this] { return now; });
    }
    ~FakeDisk() { FS::FreeSpace::HomeGauge().Reset(FS::FreeSpace::ProbeHomePath); }
    FakeDisk(const FakeDisk&) = delete;
    FakeDisk& operator=(const FakeDisk&) = delete;

    // What the next look finds: the clock moves past the last look's lifetime.
    void SetFree(uint64_t bytes, std::optional<uint64_t> files = std::nullopt)
    {
        space = FS::FreeSpace::Space{bytes, files};
        Pass(FS::FreeSpace::LOOK_LIFETIME);
    }

    void Pass(std::chrono::steady_clock::duration time) { now += time; }

private:
    std::optional<FS::FreeSpace::Space> space = FS::FreeSpace::Space{uint64_t{1} << 40, std::nullopt};
    std::chrono::steady_clock::time_point now;
};

} // namespace Support
