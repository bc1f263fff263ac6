// The packages that lie in the search paths, and the look-ups that pick one to load. Main thread only.

#pragma once

#include "filesystem/pak_name.h"

#include <vector>

namespace FS {

enum class pakType_t : uint32_t { PAK_ZIP, PAK_DIR };

struct PakInfo {
    std::string name;
    std::string version;              // empty for a legacy package
    std::optional<uint32_t> checksum; // as written in the file name
    pakType_t type = pakType_t::PAK_ZIP;
    std::string path; // on the host; a directory's ends in "/"

    // A legacy package has neither a checksum nor dependencies.
    bool IsLegacy() const { return version.empty(); }
};

// Sorted by name, then by ascending version; of equal ones the last is preferred.
extern std::vector<PakInfo> availablePaks;

// Scans the search paths again. This invalidates the results of FindPak.
void RefreshPaks();

// Whether "fs_legacypaks" is set.
bool UseLegacyPaks();

// The highest version, or null.
const PakInfo* FindPak(std::string_view name);

// Exactly that version, or null.
const PakInfo* FindPak(std::string_view name, std::string_view version);

// The zip whose file name has that checksum, else the one without any (loading will verify it), else null.
const PakInfo* FindPak(std::string_view name, std::string_view version, uint32_t checksum);

// The zip of exactly that version whose file name has no checksum, or null.
const PakInfo* FindPlainZipPak(std::string_view name, std::string_view version);

} // namespace FS
