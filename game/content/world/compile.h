// From a world's layout to its file.
#pragma once

#include "content/world/world.h"

namespace Content {

// The file's lumps as records, which a test may inspect or damage before it asks for the bytes.
struct WorldLumps {
    int32_t version = WorldFile::VERSION_MV3;
    std::string entities;
    std::vector<WorldFile::Material> materials;
    std::vector<WorldFile::Plane> planes;
    std::vector<WorldFile::Node> nodes;
    std::vector<WorldFile::Leaf> leaves;
    std::vector<int32_t> leafSurfaces;
    std::vector<int32_t> leafBrushes;
    std::vector<WorldFile::Submodel> submodels;
    std::vector<WorldFile::Brush> brushes;
    std::vector<WorldFile::BrushSide> brushSides;
    std::vector<drawVert_t> vertices;
    std::vector<int32_t> indexes;
    std::vector<WorldFile::Fog> fogs;
    std::vector<dsurface_t> surfaces;
    std::vector<uint8_t> lightmaps;
    std::vector<WorldFile::LightGridPoint> lightGrid;
    std::vector<uint8_t> visibility;

    // The number of the plane, which is added together with its opposite if it is new.
    int32_t PlaneNumber(const WorldFile::Plane& plane);

    std::string Bytes() const;
};

// Surfaces and brushes keep their order: those of the main model (then the fogs' brushes), then each submodel's.
WorldLumps Compile(World world);

} // namespace Content
