// Which packages a game runs with: the base package, a map's, or the list that a server sends.

#pragma once

#include "filesystem/available_paks.h"

#include <optional>
#include <set>
#include <string_view>

struct missingPak_t {
    std::string name;
    std::string version;
    uint32_t checksum;
};

// What the last FS_LoadServerPaks could not load, in the server's order.
extern std::vector<missingPak_t> fs_missingPaks;

// Loads the highest version of a package that loads, with its dependencies; warns and returns false when none does.
bool FS_LoadPak(std::string_view name);

// Loads "fs_extrapaks", then "fs_basepak" or else the default base package, each in the highest version that loads.
// Failure is fatal.
void FS_LoadBasePak();

struct PakFallback {
    std::string givenUp;     // the path of the package given up
    std::string replacement; // the path of the next lower version, which the next FS_LoadBasePak takes
};

// For an engine that failed to start on what FS_LoadBasePak chose: gives up, for the rest of the run, the newest of
// those packages that has a lower version left. None when each is the lowest left. No later choice by the highest
// version picks a package given up; a server that names its exact version still gets it.
std::optional<PakFallback> FS_GiveUpNewestBasePak();

// FS_GiveUpNewestBasePak for a start that failed with `error`, warning with the package given up, the error and the
// version that replaces it. False when nothing was given up.
bool FS_GiveUpBasePakThatFailed(std::string_view error);

// The paths of the packages that the next FS_LoadBasePak tries first and that have a lower version left.
std::vector<std::string> FS_BasePaksToTry();

// The paths of the packages that the last FS_LoadBasePak chose and that have a lower version left: only those can be
// given up.
std::vector<std::string> FS_BasePaksThatCanBeGivenUp();

// Gives up a package for the rest of the run, as FS_GiveUpNewestBasePak does, and returns the path of the version below
// it. None, and nothing given up, when no lower version is left or it is given up already.
std::optional<std::string> FS_GiveUpPak(std::string_view path);

// The path of the next lower version of a package that is not given up, whether or not the package itself is; none
// when no lower version is left.
std::optional<std::string> FS_VersionBelow(std::string_view path);

// Undoes FS_GiveUpPak. False when the package was not given up.
bool FS_GiveBackPak(std::string_view path);

// True while the package is given up for the run, by this start or within it.
bool FS_PakGivenUp(std::string_view path);

// Loads exactly the packages of a list made by FS_LoadedPaks; true when none is missing. A malformed list drops.
bool FS_LoadServerPaks(std::string_view paks, bool isDemo);

// The file names, with checksums, of the packages that are loaded whole, separated by blanks.
std::string FS_LoadedPaks();

namespace FS {

std::vector<PakInfo> GetAvailableMapPaks();

// The names of all maps. It rescans the search paths and leaves "maps" of every map package loaded.
std::set<std::string> GetAvailableMaps();

} // namespace FS

// FS_GiveUpBasePakThatFailed for a failure that the package file at `path` is known to have caused: gives up that one,
// with the same warning, when the last FS_LoadBasePak chose it and a lower version is left. False otherwise.
bool FS_GiveUpBasePak(std::string_view path, std::string_view error);

// Undoes FS_GiveUpBasePak for a package that was not the cause, since the start failed without it too.
void FS_GiveBackBasePak(std::string_view path);
