// Ways to damage a compiled world, for the tests of the two loaders.
#pragma once

#include "content/world/compile.h"

#include <cstring>
#include <functional>

namespace Support {

struct WorldDamage {
    // Changes records.
    WorldDamage(std::string drop, std::function<void(Content::WorldLumps&)> change)
        : drop(std::move(drop)), change(std::move(change))
    {
    }

    // Adds to the length that the directory gives a lump.
    WorldDamage(std::string drop, WorldFile::Lump lump, int32_t extraBytes)
        : drop(std::move(drop)), lump(lump), extraBytes(extraBytes)
    {
    }

    // The damaged file.
    std::string Apply(Content::WorldLumps lumps) const
    {
        if (change) {
            change(lumps);
        }
        std::string file = lumps.Bytes();
        WorldFile::Header header;
        std::memcpy(&header, file.data(), sizeof(header));
        header.lumps[lump].filelen += extraBytes;
        std::memcpy(file.data(), &header, sizeof(header));
        return file;
    }

    std::string drop; // what the loader's message must contain
    std::function<void(Content::WorldLumps&)> change;
    WorldFile::Lump lump = WorldFile::LUMP_ENTITIES;
    int32_t extraBytes = 0;
};

// What both loaders refuse in the same words. The world needs visibility data, and two nodes.
inline std::vector<WorldDamage> CommonWorldDamage()
{
    using Lumps = Content::WorldLumps;
    return {
        {"wrong version number (45 should be 47 for Kd or 46 for Mv3)", [](Lumps& w) { w.version = 45; }},
        {"wrong version number (48 ", [](Lumps& w) { w.version = 48; }},
        {"lump 0 lies outside the file", WorldFile::LUMP_ENTITIES, 1000000},
        {"lump 16 lies outside the file", WorldFile::LUMP_VISIBILITY, 8},
        {"node plane out of range", [](Lumps& w) { w.nodes[0].plane = -1; }},
        {"child node out of range", [](Lumps& w) { w.nodes[0].children[0] = INT32_MAX; }},
        {"child leaf out of range", [](Lumps& w) { w.nodes[0].children[1] = INT32_MIN; }},
        {"node 0 is reached twice", [](Lumps& w) { w.nodes[1].children[0] = 0; }},
        {"leaf area 256 out of range", [](Lumps& w) { w.leaves[0].area = 256; }},
        {"leaf area -2 out of range", [](Lumps& w) { w.leaves[0].area = -2; }},
        {"leaf's surface list out of range", [](Lumps& w) { w.leaves[0].leafSurfaceCount = -1; }},
        {"submodel surfaces out of range", [](Lumps& w) { w.submodels[0].firstSurface = INT32_MAX; }},
        {"surface vertices out of range", [](Lumps& w) { w.surfaces[0].vertexCount = INT32_MAX; }},
        {"surface indexes out of range", [](Lumps& w) { w.surfaces[0].firstIndex = -3; }},
        {"the visibility header is incomplete", [](Lumps& w) { w.visibility.resize(7); }},
        {"visibility rows out of range", [](Lumps& w) { w.visibility.pop_back(); }},
        {"cannot hold 200 clusters", [](Lumps& w) { w.visibility[0] = 200; }},
    };
}

} // namespace Support
