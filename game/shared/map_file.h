// Reading the running map's file from the loaded packages.
#pragma once

#include "world_file/world_file.h"

namespace Game {

class MapFile {
public:
    // Drops when "maps/NAME.bsp" is missing or is no world file.
    explicit MapFile(std::string_view mapName);
    MapFile(const MapFile&) = delete;

    // For BrushWorld and, with Entities(), for ParseMapEntities.
    const WorldFile::Reader& Reader() const { return reader; }

private:
    std::string bytes;
    WorldFile::Reader reader;
};

} // namespace Game
