// Which packages a game runs with.

#include "filesystem/game_paks.h"

#include "core/command/args.h"
#include "core/cvar/cvar.h"
#include "core/error.h"
#include "filesystem/log.h"
#include "filesystem/pak_path.h"
#include "filesystem/raw_path.h"

#include <algorithm>
#include <ctime>

std::vector<missingPak_t> fs_missingPaks;

namespace {

constexpr const char* DEFAULT_BASE_PAK = "vostrel";

// The list travels as one value of the system info.
constexpr size_t MAX_PAK_LIST_LENGTH = 8191;

// The player's alone: they choose the packages whose modules run, before the base package's, and an extra package
// that is not there ends the engine at the next map's start. A package that named another here, or one that is gone,
// would hold every later start and map to it.
Cvar::Cvar<std::string> fs_basepak("fs_basepak", "base pak to load", Cvar::PLAYER_ONLY, DEFAULT_BASE_PAK);
Cvar::Cvar<std::string> fs_extrapaks("fs_extrapaks", "space-seperated list of paks to load in addition to the base pak",
                                     Cvar::PLAYER_ONLY, "");
// The player's alone: it lets a server's list of packages name directories, which no checksum covers.
Cvar::Cvar<bool> allowRemotePakDir("client.allowRemotePakDir",
                                   "Connect to servers that load game data from directories",
                                   Cvar::TEMPORARY | Cvar::PLAYER_ONLY, false);

// The packages, by path, on which the engine failed to start in this run. A lower version replaced each; choosing one
// again would only fail the same way.
std::set<std::string, std::less<>> givenUpPaks;

struct ChosenPak {
    std::string name;
    std::string path;
};

// What the last FS_LoadBasePak chose, extra packages first.
std::vector<ChosenPak> basePaksInUse;

// Each available version of the package that has not been given up, and `also` even if it has, from the highest down;
// of equal ones the preferred comes first.
std::vector<const FS::PakInfo*> VersionsFromHighest(std::string_view name, std::string_view also = {})
{
    std::vector<const FS::PakInfo*> versions;
    const FS::PakInfo* highest = FS::FindPak(name);
    if (!highest) {
        return versions;
    }
    for (auto i = highest - FS::availablePaks.data(); i >= 0 && FS::availablePaks[i].name == name; i--) {
        if (!givenUpPaks.contains(FS::availablePaks[i].path) || FS::availablePaks[i].path == also) {
            versions.push_back(&FS::availablePaks[i]);
        }
    }
    return versions;
}

// A download may put a higher version that does not load beside one that does; the game must still start, so the
// version that fails gives way to the next lower one. Only the game's own choice falls back: a server's list names
// exact versions and never does. Returns the package loaded, or null.
const FS::PakInfo* LoadPakOrLowerVersion(std::string_view name)
{
    const std::vector<const FS::PakInfo*> versions = VersionsFromHighest(name);
    if (versions.empty()) {
        Log::Warn("Pak not found: '%s'", name);
        return nullptr;
    }
    std::error_code failure;
    for (size_t i = 0; i < versions.size(); i++) {
        std::error_code err; // a package that is loaded already leaves it as it is
        FS::PakPath::InternalLoadPak(*versions[i], std::nullopt, "", err);
        if (!err) {
            return versions[i];
        }
        failure = err;
        if (i + 1 < versions.size()) {
            Log::Warn("Failed to load pak '%s': %s; falling back to '%s'", versions[i]->path, err.message(),
                      versions[i + 1]->path);
        }
    }
    Log::Warn("Failed to load pak '%s': %s", name, failure.message());
    return nullptr;
}

bool LoadBasePak(std::string_view name)
{
    const FS::PakInfo* pak = LoadPakOrLowerVersion(name);
    if (!pak) {
        return false;
    }
    const bool known =
        std::ranges::any_of(basePaksInUse, [pak](const ChosenPak& chosen) { return chosen.path == pak->path; });
    if (!known) {
        basePaksInUse.push_back({pak->name, pak->path});
    }
    return true;
}

// Some errors end in a line break of their own, which would split the warning that quotes them.
std::string_view WithoutLineBreaks(std::string_view error)
{
    while (!error.empty() && (error.back() == '\n' || error.back() == '\r')) {
        error.remove_suffix(1);
    }
    return error;
}

// Zero when the time cannot be read, which makes the package the last to blame.
std::time_t ModificationTime(const std::string& path)
{
    std::error_code ignored;
    return FS::RawPath::FileTimestamp(path, ignored);
}

template <typename Loader>
void LoadExtraPaks(std::string_view errorFormat, Loader load)
{
    for (const std::string& name : Cmd::Args(fs_extrapaks.Get())) {
        if (!load(name)) {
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
    return LoadPakOrLowerVersion(name) != nullptr;
}

void FS_LoadBasePak()
{
    basePaksInUse.clear();
    LoadExtraPaks("Could not load extra pak '%s'", LoadBasePak);
    if (LoadBasePak(fs_basepak.Get())) {
        return;
    }
    Log::Notice("Could not load base pak '%s', falling back to default: '%s'", fs_basepak.Get(), DEFAULT_BASE_PAK);
    if (!LoadBasePak(DEFAULT_BASE_PAK)) {
        Sys::Error("Could not load default base pak '%s'", DEFAULT_BASE_PAK);
    }
}

std::optional<PakFallback> FS_GiveUpNewestBasePak()
{
    std::optional<PakFallback> newest;
    std::time_t newestTime = 0;
    for (const ChosenPak& chosen : basePaksInUse) {
        const std::vector<const FS::PakInfo*> versions = VersionsFromHighest(chosen.name);
        const auto found = std::ranges::find(versions, chosen.path, &FS::PakInfo::path);
        if (found == versions.end() || found + 1 == versions.end()) {
            continue;
        }
        // The file that came last is the likeliest to have come with a download and to be the one that broke the start.
        const std::time_t time = ModificationTime(chosen.path);
        if (!newest || time > newestTime) {
            newest = PakFallback{chosen.path, (*(found + 1))->path};
            newestTime = time;
        }
    }
    if (newest) {
        givenUpPaks.insert(newest->givenUp);
    }
    return newest;
}

bool FS_GiveUpBasePakThatFailed(std::string_view error)
{
    const std::optional<PakFallback> fallback = FS_GiveUpNewestBasePak();
    if (!fallback) {
        return false;
    }
    Log::Warn("Failed to start with pak '%s': %s; falling back to '%s'", fallback->givenUp, WithoutLineBreaks(error),
              fallback->replacement);
    return true;
}

std::vector<std::string> FS_BasePaksToTry()
{
    std::vector<std::string> names;
    for (const std::string& name : Cmd::Args(fs_extrapaks.Get())) {
        names.push_back(name);
    }
    names.push_back(fs_basepak.Get());
    // A base package that is not there gives way to the default one.
    if (!FS::FindPak(fs_basepak.Get())) {
        names.push_back(DEFAULT_BASE_PAK);
    }
    std::vector<std::string> paths;
    for (const std::string& name : names) {
        const std::vector<const FS::PakInfo*> versions = VersionsFromHighest(name);
        if (versions.size() > 1 && std::ranges::find(paths, versions.front()->path) == paths.end()) {
            paths.push_back(versions.front()->path);
        }
    }
    return paths;
}

std::vector<std::string> FS_BasePaksThatCanBeGivenUp()
{
    std::vector<std::string> paths;
    for (const ChosenPak& chosen : basePaksInUse) {
        const std::vector<const FS::PakInfo*> versions = VersionsFromHighest(chosen.name);
        const auto found = std::ranges::find(versions, chosen.path, &FS::PakInfo::path);
        if (found != versions.end() && found + 1 != versions.end()) {
            paths.push_back(chosen.path);
        }
    }
    return paths;
}

std::optional<std::string> FS_VersionBelow(std::string_view path)
{
    const auto pak = std::ranges::find(FS::availablePaks, path, &FS::PakInfo::path);
    if (pak == FS::availablePaks.end()) {
        return std::nullopt;
    }
    // The package itself may be given up already.
    const std::vector<const FS::PakInfo*> versions = VersionsFromHighest(pak->name, path);
    const auto found = std::ranges::find(versions, path, &FS::PakInfo::path);
    if (found == versions.end() || found + 1 == versions.end()) {
        return std::nullopt;
    }
    return (*(found + 1))->path;
}

std::optional<std::string> FS_GiveUpPak(std::string_view path)
{
    if (givenUpPaks.contains(path)) {
        return std::nullopt;
    }
    std::optional<std::string> below = FS_VersionBelow(path);
    if (below) {
        givenUpPaks.insert(std::string(path));
    }
    return below;
}

bool FS_LoadServerPaks(std::string_view paks, bool isDemo)
{
    fs_missingPaks.clear();
    for (const std::string& reference : Cmd::Args(paks)) {
        LoadServerPak(reference, isDemo);
    }
    if (isDemo) {
        LoadExtraPaks("Could not load extra pak '%s'\n", LoadPakOrLowerVersion);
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

bool FS_GiveUpBasePak(std::string_view path, std::string_view error)
{
    const auto chosen = std::ranges::find(basePaksInUse, path, &ChosenPak::path);
    if (chosen == basePaksInUse.end()) {
        return false;
    }
    const std::vector<const FS::PakInfo*> versions = VersionsFromHighest(chosen->name);
    const auto found = std::ranges::find(versions, path, &FS::PakInfo::path);
    if (found == versions.end() || found + 1 == versions.end()) {
        return false;
    }
    givenUpPaks.emplace(path);
    Log::Warn("Failed to start with pak '%s': %s; falling back to '%s'", path, WithoutLineBreaks(error),
              (*(found + 1))->path);
    return true;
}

bool FS_GiveBackPak(std::string_view path)
{
    const auto givenUp = givenUpPaks.find(path);
    if (givenUp == givenUpPaks.end()) {
        return false;
    }
    givenUpPaks.erase(givenUp);
    return true;
}

bool FS_PakGivenUp(std::string_view path)
{
    return givenUpPaks.contains(path);
}

void FS_GiveBackBasePak(std::string_view path)
{
    if (FS_GiveBackPak(path)) {
        Log::Notice("Giving back pak '%s': the start failed without it too", path);
    }
}
