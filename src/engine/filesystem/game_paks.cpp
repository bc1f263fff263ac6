// Which packages a game runs with.

#include "filesystem/game_paks.h"

#include "core/command/args.h"
#include "core/cvar/cvar.h"
#include "core/error.h"
#include "filesystem/log.h"
#include "filesystem/pak_path.h"

std::vector<missingPak_t> fs_missingPaks;

namespace {

constexpr const char* DEFAULT_BASE_PAK = "vostrel";

// The list travels as one value of the system info.
constexpr size_t MAX_PAK_LIST_LENGTH = 8191;

Cvar::Cvar<std::string> fs_basepak("fs_basepak", "base pak to load", Cvar::NONE, DEFAULT_BASE_PAK);
Cvar::Cvar<std::string> fs_extrapaks("fs_extrapaks", "space-seperated list of paks to load in addition to the base pak",
                                     Cvar::NONE, "");
Cvar::Cvar<bool> allowRemotePakDir("client.allowRemotePakDir",
                                   "Connect to servers that load game data from directories", Cvar::TEMPORARY, false);

// Each available version of the package, from the highest down; of equal ones the preferred comes first.
std::vector<const FS::PakInfo*> VersionsFromHighest(std::string_view name)
{
    std::vector<const FS::PakInfo*> versions;
    const FS::PakInfo* highest = FS::FindPak(name);
    if (!highest) {
        return versions;
    }
    for (auto i = highest - FS::availablePaks.data(); i >= 0 && FS::availablePaks[i].name == name; i--) {
        versions.push_back(&FS::availablePaks[i]);
    }
    return versions;
}

// A download may put a higher version that does not load beside one that does; the game must still start, so the
// version that fails gives way to the next lower one. Only the game's own choice falls back: a server's list names
// exact versions and never does.
bool LoadPakOrLowerVersion(std::string_view name)
{
    const std::vector<const FS::PakInfo*> versions = VersionsFromHighest(name);
    if (versions.empty()) {
        Log::Warn("Pak not found: '%s'", name);
        return false;
    }
    std::error_code failure;
    for (size_t i = 0; i < versions.size(); i++) {
        std::error_code err; // a package that is loaded already leaves it as it is
        FS::PakPath::InternalLoadPak(*versions[i], std::nullopt, "", err);
        if (!err) {
            return true;
        }
        failure = err;
        if (i + 1 < versions.size()) {
            Log::Warn("Failed to load pak '%s': %s; falling back to '%s'", versions[i]->path, err.message(),
                      versions[i + 1]->path);
        }
    }
    Log::Warn("Failed to load pak '%s': %s", name, failure.message());
    return false;
}

void LoadExtraPaks(std::string_view errorFormat)
{
    for (const std::string& name : Cmd::Args(fs_extrapaks.Get())) {
        if (!LoadPakOrLowerVersion(name)) {
            Sys::Error(errorFormat, name);
        }
    }
}

bool TryLoad(const FS::PakInfo* pak, std::optional<uint32_t> expectedChecksum)
{
    if (!pak) {
        return false;
    }
    std::error_code err;
    FS::PakPath::InternalLoadPak(*pak, expectedChecksum, "", err);
    return !err;
}

void LoadServerPak(const std::string& reference, bool isDemo)
{
    std::string name;
    std::string version;
    std::optional<uint32_t> checksum;
    if (!FS::ParsePakName(reference, name, version, checksum)) {
        Sys::Drop("Invalid pak reference from server: %s", reference);
    }

    const bool isDirectory = !checksum && !version.empty();
    if (isDirectory) {
        if (!isDemo && !allowRemotePakDir.Get()) {
            Sys::Drop("The server is configured to load game data from a directory which makes it incompatible with "
                      "remote clients.");
        }
        return;
    }

    const FS::PakInfo* pak = checksum ? FS::FindPak(name, version, *checksum) : FS::FindPlainZipPak(name, version);
    if (!TryLoad(pak, checksum)) {
        fs_missingPaks.push_back({name, version, checksum.value_or(0)});
    }
}

} // namespace

bool FS_LoadPak(std::string_view name)
{
    const FS::PakInfo* pak = FS::FindPak(name);
    if (!pak) {
        Log::Warn("Pak not found: '%s'", name);
        return false;
    }
    std::error_code err;
    FS::PakPath::InternalLoadPak(*pak, std::nullopt, "", err);
    if (err) {
        Log::Warn("Failed to load pak '%s': %s", name, err.message());
    }
    return !err;
}

void FS_LoadBasePak()
{
    LoadExtraPaks("Could not load extra pak '%s'");
    if (LoadPakOrLowerVersion(fs_basepak.Get())) {
        return;
    }
    Log::Notice("Could not load base pak '%s', falling back to default: '%s'", fs_basepak.Get(), DEFAULT_BASE_PAK);
    if (!LoadPakOrLowerVersion(DEFAULT_BASE_PAK)) {
        Sys::Error("Could not load default base pak '%s'", DEFAULT_BASE_PAK);
    }
}

bool FS_LoadServerPaks(std::string_view paks, bool isDemo)
{
    fs_missingPaks.clear();
    for (const std::string& reference : Cmd::Args(paks)) {
        LoadServerPak(reference, isDemo);
    }
    if (isDemo) {
        LoadExtraPaks("Could not load extra pak '%s'\n");
    }
    return fs_missingPaks.empty();
}

std::string FS_LoadedPaks()
{
    std::string list;
    for (const FS::LoadedPakInfo& pak : FS::PakPath::loadedPaks) {
        if (!pak.pathPrefix.empty()) {
            continue;
        }
        const std::string entry = (list.empty() ? "" : " ") + FS::MakePakName(pak.name, pak.version, pak.realChecksum);
        // A name that was cut short would make every client refuse the whole list.
        if (list.size() + entry.size() > MAX_PAK_LIST_LENGTH) {
            fsLogs.Warn("The list of loaded paks is too long: it ends before '%s'", pak.path);
            break;
        }
        list += entry;
    }
    return list;
}

namespace FS {

std::vector<PakInfo> GetAvailableMapPaks()
{
    std::vector<PakInfo> paks;
    for (const PakInfo& pak : availablePaks) {
        // Legacy packages carry maps under any name.
        if (UseLegacyPaks() || pak.name.starts_with("map-")) {
            paks.push_back(pak);
        }
    }
    return paks;
}

std::set<std::string> GetAvailableMaps()
{
    constexpr std::string_view MAP_DIRECTORY = "maps";
    constexpr std::string_view map_suffix = ".bsp";

    RefreshPaks();
    std::error_code ignored;
    for (const PakInfo& pak : GetAvailableMapPaks()) {
        PakPath::InternalLoadPak(pak, std::nullopt, MAP_DIRECTORY, ignored);
    }

    std::set<std::string> maps;
    for (const std::string& name : PakPath::ListFiles(MAP_DIRECTORY, ignored)) {
        if (name.ends_with(map_suffix)) {
            maps.insert(name.substr(0, name.size() - map_suffix.size()));
        }
    }
    return maps;
}

} // namespace FS
