// Discovery of the packages in the search paths, their order, and the look-ups.

#include "filesystem/available_paks.h"

#include "core/cvar/cvar.h"
#include "filesystem/log.h"
#include "filesystem/path.h"
#include "filesystem/raw_path.h"
#include "filesystem/roots.h"

#include <algorithm>

namespace FS {

// Scans the search paths for packages and answers look-ups from one sorted list. RefreshPaks
// rebuilds and sorts the list, and the FindPak functions rely on that order for their binary
// searches. Within a name and version the preferred package sorts last, so the look-ups search
// from the back. They return pointers into this vector, which the next RefreshPaks invalidates.
std::vector<PakInfo> availablePaks;

namespace {

// The player's alone: a legacy package is loaded without the checksum that a server names, so a package or a server's
// text that turned it on would loosen that check.
Cvar::Cvar<bool> fs_legacypaks("fs_legacypaks", "also load lpks, ignoring version", Cvar::PLAYER_ONLY, false);

int CompareNameAndVersion(const PakInfo& pak, std::string_view name, std::string_view version)
{
    const int order = pak.name.compare(name);
    // VersionCmp can return 0 for versions whose texts differ, so a result of 0 does not mean the
    // same text.
    return order != 0 ? order : VersionCmp(pak.version, version);
}

bool SortsBefore(const PakInfo& a, const PakInfo& b)
{
    if (const int order = CompareNameAndVersion(a, b.name, b.version)) {
        return order < 0;
    }
    if (a.checksum != b.checksum) {
        // The order is descending so that a package without a checksum comes last and is met first
        // by a search from the back.
        return a.checksum > b.checksum; // an absent checksum compares below every other
    }
    // With all else equal, the zip sorts after the directory and is preferred to it.
    return a.type == pakType_t::PAK_DIR && b.type == pakType_t::PAK_ZIP;
}

void AddPak(pakType_t type, std::string_view relName, std::string_view basePath)
{
    PakInfo pak;
    pak.type = type;
    pak.path = Path::Build(basePath, relName);
    // The name is parsed relative to the search path, so subdirectories are part of it. A package
    // directory must not carry a checksum in its name.
    if (!ParsePakName(relName, pak.name, pak.version, pak.checksum) || (type == pakType_t::PAK_DIR && pak.checksum)) {
        fsLogs.Warn("Invalid pak name: '%s'", pak.path);
        return;
    }

    if (type == pakType_t::PAK_ZIP) {
        fsLogs.Verbose(pak.IsLegacy() ? "Found legacy pak: '%s'..." : "Found pak: '%s'...", pak.path);
    } else {
        fsLogs.Verbose(pak.IsLegacy() ? "Found legacy pakdir: '%s'..." : "Found pakdir: '%s'...", pak.path);
    }
    availablePaks.push_back(std::move(pak));
}

// A directory that cannot be listed, wholly or in part, contributes what was found.
void FindPaksInPath(std::string_view basePath, std::string_view subPath)
{
    const bool legacy = UseLegacyPaks();
    std::error_code ignored;
    auto entries = RawPath::ListFiles(Path::Build(basePath, subPath), ignored);
    for (; !entries.Finished(); entries.Advance(ignored)) {
        const std::string& entry = entries.Current();
        const std::string relName = Path::Build(subPath, entry);
        if (entry.ends_with(PAK_ZIP_EXT) || (legacy && entry.ends_with(LEGACY_PAK_ZIP_EXT))) {
            AddPak(pakType_t::PAK_ZIP, relName, basePath);
        } else if (entry.ends_with(PAK_DIR_EXT) || (legacy && entry.ends_with(LEGACY_PAK_DIR_EXT))) {
            // This has to come before the test for '/', so that a package directory is recorded as
            // one package and not searched as a plain directory.
            AddPak(pakType_t::PAK_DIR, relName, basePath);
        } else if (entry.ends_with('/')) {
            // The base path stays the same while the relative part grows, so a package found
            // deeper still gets its name from the search path's root.
            FindPaksInPath(basePath, relName);
        } else {
            fsLogs.Verbose("Ignoring file: %s", entry);
        }
    }
}

// Versions that compare equal may be written differently (1.0, 1.00), so their whole group is searched for the text.
template <typename Predicate>
const PakInfo* FindLastOfVersion(std::string_view name, std::string_view version, Predicate accept)
{
    // Finds the end of the group with this name and an equal version, then walks backwards through
    // it. If the group holds 1.0 and 1.00, both are visited, but only the one spelled as requested
    // can be returned.
    auto pak = std::partition_point(availablePaks.begin(), availablePaks.end(), [&](const PakInfo& other) {
        return CompareNameAndVersion(other, name, version) <= 0;
    });
    while (pak != availablePaks.begin() && CompareNameAndVersion(*--pak, name, version) == 0) {
        if (pak->version == version && accept(*pak)) {
            return &*pak;
        }
    }
    return nullptr;
}

} // namespace

bool UseLegacyPaks()
{
    // The setting is read while scanning, so a change affects the list only at the next
    // RefreshPaks.
    return fs_legacypaks.Get();
}

void RefreshPaks()
{
    availablePaks.clear();
    for (const std::string& path : pakPaths) {
        FindPaksInPath(path, "");
    }
    // Equal packages keep the order of pakPaths because the sort is stable. As look-ups take the
    // last match, a later search path then wins over an earlier one.
    std::stable_sort(availablePaks.begin(), availablePaks.end(), SortsBefore);
}

const PakInfo* FindPak(std::string_view name)
{
    // Points just past the last package whose name is not greater, so the one before it has the
    // highest version if the name exists at all.
    const auto after = std::partition_point(availablePaks.begin(), availablePaks.end(),
                                            [name](const PakInfo& pak) { return pak.name <= name; });
    return after != availablePaks.begin() && after[-1].name == name ? &after[-1] : nullptr;
}

const PakInfo* FindPak(std::string_view name, std::string_view version)
{
    // Any checksum will do here; the sort order makes a package without one the first choice.
    return FindLastOfVersion(name, version, [](const PakInfo&) { return true; });
}

const PakInfo* FindPak(std::string_view name, std::string_view version, uint32_t checksum)
{
    // A package without a checksum never equals a number, so it cannot pass for an exact match; it
    // is considered only in the fallback, and there only as a zip.
    const PakInfo* exact =
        FindLastOfVersion(name, version, [=](const PakInfo& pak) { return pak.checksum == checksum; });
    return exact ? exact : FindPlainZipPak(name, version);
}

const PakInfo* FindPlainZipPak(std::string_view name, std::string_view version)
{
    return FindLastOfVersion(name, version,
                             [](const PakInfo& pak) { return pak.type == pakType_t::PAK_ZIP && !pak.checksum; });
}

} // namespace FS
