// Builds the floors, walls and ceilings round a world's cells.
#include "content/world/shapes.h"

#include <set>

namespace Content {
namespace {

// The pieces of a rectangle that remain around a hole. Both lie across `flatAxis`.
std::vector<Box> Subtract(Box rectangle, const Box& hole, int flatAxis)
{
    std::vector<Box> pieces;
    for (const Side side : ALL_SIDES) {
        const float margin = (rectangle.At(side) - hole.At(side)) * (IsPositive(side) ? 1 : -1);
        if (AxisOf(side) != flatAxis && margin > 0) {
            pieces.push_back(rectangle);
            pieces.back().At(Opposite(side)) = hole.At(side);
            rectangle.At(side) = hole.At(side);
        }
    }
    return pieces;
}

Box Extruded(Box rectangle, Side side, float distance)
{
    rectangle.At(side) += IsPositive(side) ? distance : -distance;
    return rectangle;
}

std::vector<Box> ClosedParts(const World& world, const Cell& cell, Side side)
{
    std::vector<Box> parts = {cell.box.Flattened(side)};
    for (const Cell& neighbour : world.cells) {
        std::vector<Box> remaining;
        for (const Box& part : parts) {
            const bool opens = Extruded(part, side, 1).Overlaps(neighbour.box);
            const std::vector<Box> pieces = opens ? Subtract(part, neighbour.box, AxisOf(side)) : std::vector{part};
            remaining.insert(remaining.end(), pieces.begin(), pieces.end());
        }
        parts = std::move(remaining);
    }
    return parts;
}

// The rectangle, cut at every coordinate where any cell begins or ends. Faces that meet then share their vertices; a
// vertex in the middle of a neighbour's edge would open a crack.
std::vector<Box> Tiles(const World& world, const Box& rectangle)
{
    std::vector<Box> tiles = {rectangle};
    for (int axis = 0; axis < 3; axis++) {
        std::set<float> cuts;
        for (const Cell& cell : world.cells) {
            cuts.insert({cell.box.mins[axis], cell.box.maxs[axis]});
        }
        for (const float cut : cuts) {
            for (size_t i = 0; i < tiles.size(); i++) {
                if (Box upper = tiles[i]; upper.mins[axis] < cut && cut < upper.maxs[axis]) {
                    upper.mins[axis] = tiles[i].maxs[axis] = cut;
                    tiles.push_back(upper);
                }
            }
        }
    }
    return tiles;
}

Surface TiledFace(const World& world, const std::string& material, const Box& rectangle, Side facing)
{
    std::vector<Surface> faces;
    for (const Box& tile : Tiles(world, rectangle)) {
        faces.push_back(ProjectTexture(BoxSide(material, tile, facing)));
    }
    return Soup(faces, WorldFile::SurfaceKind::Face);
}

} // namespace

void EncloseCells(World& world)
{
    for (const Cell& cell : world.cells) {
        for (const Side side : ALL_SIDES) {
            const std::string& material = side == BOTTOM ? cell.floor : side == TOP ? cell.ceiling : cell.walls;
            for (const Box& part : ClosedParts(world, cell, side)) {
                world.main.surfaces.push_back(TiledFace(world, material, part, Opposite(side)));
                world.main.brushes.push_back({material, Extruded(part, side, WALL_THICKNESS)});
            }
        }
    }
}

} // namespace Content
