// Which packages a game runs with: the base package, a map's, or the list that a server sends.

#pragma once

#include "filesystem/available_paks.h"

#include <set>

struct missingPak_t {
    std::string name;
    std::string version;
    uint32_t checksum;
};

// What the last FS_LoadServerPaks could not load, in the server's order.
extern std::vector<missingPak_t> fs_missingPaks;

// Loads the highest version of a package with its dependencies; warns and returns false when that fails.
bool FS_LoadPak(std::string_view name);

// Loads "fs_extrapaks", then "fs_basepak" or else the default base package, each in the highest version that loads.
// Failure is fatal.
void FS_LoadBasePak();

// Loads exactly the packages of a list made by FS_LoadedPaks; true when none is missing. A malformed list drops.
bool FS_LoadServerPaks(std::string_view paks, bool isDemo);

// The file names, with checksums, of the packages that are loaded whole, separated by blanks.
std::string FS_LoadedPaks();

namespace FS {

std::vector<PakInfo> GetAvailableMapPaks();

// The names of all maps. It rescans the search paths and leaves "maps" of every map package loaded.
std::set<std::string> GetAvailableMaps();

} // namespace FS
