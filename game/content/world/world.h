// A world as its author lays it out. `Compile` (compile.h) turns it into a world file.
//
//     Content::World world;
//     world.cells = {{.box = {{-256, -256, 0}, {256, 256, 128}}, .floor = "floor", .walls = "wall", .ceiling = "sky"}};
//     Content::EncloseCells(world);
//     Content::AddBlock(world.main, "crate", {{0, 0, 0}, {32, 32, 32}});
//     world.lights = {{.origin = {0, 0, 100}, .color = {1, 1, 1}, .range = 400}};
//     const std::string file = Content::Compile(world).Bytes();
#pragma once

#include "content/world/box.h"
#include "world_file/records.h"

#include <map>
#include <string>
#include <vector>

namespace Content {

inline constexpr int32_t CONTENTS_SOLID = 0x1;
inline constexpr int32_t CONTENTS_WATER = 0x20;
inline constexpr int32_t CONTENTS_FOG = 0x40;

struct MaterialProperties {
    int32_t surfaceFlags = 0;
    int32_t contentFlags = CONTENTS_SOLID;
    bool lightmapped = true; // of its faces and patches; everything else gets its light in the vertex colours
    bool isSky = false;      // its brushes let the sun and the sky's light in
};

struct Surface {
    WorldFile::SurfaceKind kind = WorldFile::SurfaceKind::Face;
    std::string material;
    std::vector<drawVert_t> vertices; // a flare has one; a patch's lie row by row
    std::vector<int32_t> indexes;     // clockwise, seen from the front
    int patchWidth = 0;

    Box Bounds() const;
};

// Its bounds, less whatever lies in front of the further planes.
struct Brush {
    std::string material;
    Box bounds;
    std::vector<WorldFile::Plane> cuts = {};

    bool Contains(glm::vec3 point) const;
};

struct Model {
    std::vector<Surface> surfaces;
    std::vector<Brush> brushes;

    Box Bounds() const;
};

// A box of open space. Cells do not overlap; where two touch, there is an opening. All else is solid.
struct Cell {
    Box box;
    int cluster = 0;
    int area = 0;

    // For EncloseCells.
    std::string floor = {};
    std::string walls = {};
    std::string ceiling = {};
};

// Surfaces that reach into it are given its number.
struct Fog {
    std::string material;
    Box box;
};

// Baked into the light maps, the vertex colours and the light grid. A colour of 1 shows a texture as it is.
struct Light {
    glm::vec3 origin;
    glm::vec3 color;
    float range;
    float size = 8; // the radius of the source, which softens shadows
};

struct Daylight {
    glm::vec3 towardsSun{0, 0, 1};
    glm::vec3 sun{0};
    glm::vec3 sky{0};
};

using Entity = std::vector<std::pair<std::string, std::string>>;

struct World {
    std::map<std::string, MaterialProperties> materials; // those that are not ordinary
    std::vector<Cell> cells;
    std::vector<std::vector<int>> visibleClusters; // by cluster; empty for a world without visibility data
    Model main;
    std::vector<Model> submodels; // "*1" and so on; they are lit, but cast no shadow
    std::vector<Fog> fogs;        // each also becomes a brush, with its top as the visible side

    Entity worldspawn = {{"classname", "worldspawn"}};
    std::vector<Entity> entities;

    std::vector<Light> lights;
    Daylight daylight;
    glm::vec3 ambient{0.25f};
    float occlusionDistance = 0; // how far corners darken the ambient light; 0 for not at all
    float lightmapTexelSize = 16;
    glm::vec3 gridSize{64, 64, 128};

    MaterialProperties PropertiesOf(const std::string& material) const;
};

// As an entity's value: "x y z".
std::string ToText(glm::vec3 vector);

} // namespace Content
