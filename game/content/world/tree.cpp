// Builds the tree from the cells.
#include "content/world/tree.h"

#include <algorithm>
#include <optional>

namespace Content {
namespace {

// Splits space into a binary tree by cutting it along the sides of cells. WriteTree finds the
// outermost region, and TreeWriter divides it until no side of a cell passes through, then writes
// a leaf with the surfaces and brushes that reach into it. Nodes, leaves and lists are all
// appended to the shared lumps, and refer to one another by index.
struct Cut {
    int axis;
    float position;
};

class TreeWriter {
public:
    TreeWriter(const World& world, WorldLumps& lumps) : world(world), lumps(lumps) {}

    // Returns the value for the parent's child field.
    int32_t Write(const Box& region)
    {
        const std::optional<Cut> cut = ChooseCut(region);
        if (!cut) {
            return WorldFile::LeafChild(WriteLeaf(region));
        }
        glm::vec3 normal(0);
        normal[cut->axis] = 1;
        // The node takes its place before its children are written, so a parent precedes its
        // descendants. Its children are filled in later by number, since the recursion may move
        // the vector's contents.
        const size_t number = lumps.nodes.size();
        lumps.nodes.push_back(
            {lumps.PlaneNumber({normal, cut->position}), {}, glm::floor(region.mins), glm::ceil(region.maxs)});

        Box front = region;
        Box back = region;
        // The front half is the one with the greater coordinates, because the normal points along
        // the positive axis.
        front.mins[cut->axis] = back.maxs[cut->axis] = cut->position;
        const int32_t frontChild = Write(front);
        const int32_t backChild = Write(back);
        lumps.nodes[number].children = {frontChild, backChild};
        return static_cast<int32_t>(number);
    }

private:
    // Of the cells' sides that pass through the region, the one that cuts the fewest cells in two.
    std::optional<Cut> ChooseCut(const Box& region) const
    {
        std::optional<Cut> best;
        ptrdiff_t fewest = 0;
        for (const Cell& cell : world.cells) {
            for (const Side side : ALL_SIDES) {
                const Cut cut{AxisOf(side), cell.box.At(side)};
                if (!cell.box.Overlaps(region) || !Splits(cut, region)) {
                    continue;
                }
                const ptrdiff_t count = std::count_if(world.cells.begin(), world.cells.end(), [&](const Cell& other) {
                    return other.box.Overlaps(region) && Splits(cut, other.box);
                });
                // On a tie the earlier candidate stays, so the order of the cells can affect the
                // tree.
                if (!best || count < fewest) {
                    best = cut;
                    fewest = count;
                }
            }
        }
        return best;
    }

    // Strict comparison leaves out cuts along the box's own sides. Otherwise one half would be
    // empty and the other unchanged, and Write would never finish.
    static bool Splits(Cut cut, const Box& box)
    {
        return box.mins[cut.axis] < cut.position && cut.position < box.maxs[cut.axis];
    }

    int32_t WriteLeaf(const Box& region)
    {
        // Since cells do not overlap and no side cuts this region, it belongs to one cell or to
        // none.
        const auto cell = std::find_if(world.cells.begin(), world.cells.end(),
                                       [&](const Cell& candidate) { return candidate.box.Overlaps(region); });
        const bool isOpen = cell != world.cells.end();

        WorldFile::Leaf leaf{};
        leaf.cluster = isOpen ? cell->cluster : -1;
        leaf.area = isOpen ? cell->area : WorldFile::NO_AREA;
        leaf.mins = glm::floor(region.mins);
        leaf.maxs = glm::ceil(region.maxs);
        // The leaf's entries must follow one another from here, so the lists are filled before
        // another leaf is begun.
        leaf.firstLeafSurface = static_cast<int32_t>(lumps.leafSurfaces.size());
        leaf.firstLeafBrush = static_cast<int32_t>(lumps.leafBrushes.size());
        // Solid leaves list no surfaces, but the brushes below are listed for them too.
        for (size_t i = 0; isOpen && i < world.main.surfaces.size(); i++) {
            if (SpaceInFront(world.main.surfaces[i]).Overlaps(region)) {
                lumps.leafSurfaces.push_back(static_cast<int32_t>(i));
                leaf.leafSurfaceCount++;
            }
        }
        for (size_t i = 0; i < world.main.brushes.size(); i++) {
            if (world.main.brushes[i].bounds.Overlaps(region)) {
                lumps.leafBrushes.push_back(static_cast<int32_t>(i));
                leaf.leafBrushCount++;
            }
        }
        lumps.leaves.push_back(leaf);
        return static_cast<int32_t>(lumps.leaves.size()) - 1;
    }

    const World& world;
    WorldLumps& lumps;
};

} // namespace

// The leaves store positions in the main model's lists, so those must not be reordered afterwards.
void WriteTree(const World& world, WorldLumps& lumps)
{
    // The margin gives every cell a solid leaf on each side, where points outside the world end up.
    Box root = world.main.Bounds();
    for (const Cell& cell : world.cells) {
        root.Add(cell.box.Grown(1));
    }
    TreeWriter(world, lumps).Write(root);
}

// A flat face has no volume and often lies on a cut. Thickening it towards its normal puts a floor
// at height 0 into the leaf above, from 0 to 0.5, and not into the one below.
Box SpaceInFront(const Surface& surface)
{
    constexpr float THICKNESS = 0.5f;
    Box box = surface.Bounds();
    // Other kinds may face several ways, so they grow on all sides.
    if (surface.kind != WorldFile::SurfaceKind::Face) {
        return box.Grown(THICKNESS);
    }
    const glm::vec3 offset = surface.vertices.front().normal * THICKNESS;
    box.Add({box.mins + offset, box.maxs + offset});
    return box;
}

} // namespace Content
