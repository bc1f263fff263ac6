// Validates the records of a world file against the lumps that they refer to.
#include "world_file/world_file.h"

#include "core/error.h"
#include "core/text/format.h"

#include <climits>

namespace WorldFile {
namespace {

// The record accessors copy a lump out and, where a field is used to reach another lump, check it
// first, so that a caller can index with it. The checks come down to two questions: Bytes asks
// whether a lump lies inside the file, and CheckRange whether a run of records lies inside a lump.
// A failure of either goes to Refuse, which does not return. Nothing is cached between calls, so
// once the constructor has read the header the accessors can be called in any order.
template <typename Record>
std::vector<Record> WithTerminatedNames(std::vector<Record> records)
{
    for (Record& record : records) {
        // A name that fills the whole array loses its last character. Without the zero, reading it
        // as a C string would run on into the fields behind it.
        record.name[NAME_SIZE - 1] = '\0';
    }
    return records;
}

} // namespace

Reader::Reader(Util::ByteSpan bytes, std::string_view name) : file(bytes), name(name)
{
    // Refuse can be used here because the members it prints are set before the body runs. The test
    // must come before At, which reads a whole header.
    if (!file.Contains<Header>(0, 1)) {
        Refuse("the header is incomplete");
    }
    header = file.At<Header>(0);
}

void Reader::Refuse(std::string_view reason) const
{
    // The checks carry on after a call to Refuse as if their condition held, so Drop must not
    // return.
    Sys::Drop("World file %s: %s", name, reason);
}

Util::ByteSpan Reader::Bytes(Lump lump) const
{
    const auto [offset, length] = header.lumps[lump];
    if (!file.Contains(offset, length)) {
        Refuse(Str::Format("lump %d lies outside the file", lump));
    }
    return file.Bytes(offset, length);
}

void Reader::CheckLumpRanges() const
{
    for (int lump = 0; lump < LUMP_COUNT; ++lump) {
        // Called for its check alone; the bytes are not needed.
        Bytes(static_cast<Lump>(lump));
    }
}

void Reader::CheckRange(Lump lump, int64_t first, int64_t count, std::string_view what) const
{
    // The sum is taken in 64 bits, so two large 32-bit fields cannot wrap round and pass. With 10
    // records, 2 from number 8 on pass and 3 from there do not, since 11 > 10. An empty run passes
    // even at number 10, just past the end.
    if (first < 0 || count < 0 || first + count > Count(lump)) {
        Refuse(Str::Format("%s out of range (%d from number %d on, of %d)", what, count, first, Count(lump)));
    }
}

std::string_view Reader::Entities() const
{
    const std::string_view text = Util::AsText(Bytes(LUMP_ENTITIES));
    // Without a zero byte, find returns npos and substr keeps the whole text.
    return text.substr(0, text.find('\0'));
}

std::vector<Material> Reader::Materials() const
{
    return WithTerminatedNames(Records<Material>(LUMP_MATERIALS));
}

std::vector<Fog> Reader::Fogs() const
{
    return WithTerminatedNames(Records<Fog>(LUMP_FOGS));
}

std::vector<Node> Reader::Nodes() const
{
    std::vector<Node> nodes = Records<Node>(LUMP_NODES);
    for (const Node& node : nodes) {
        CheckRange(LUMP_PLANES, node.plane, 1, "node plane");
        for (const int32_t child : node.children) {
            // The sign tells the two kinds of child apart: zero and above is a node number, a
            // negative value stands for a leaf that LeafChild works out.
            if (child >= 0) {
                CheckRange(LUMP_NODES, child, 1, "child node");
            } else {
                CheckRange(LUMP_LEAVES, LeafChild(child), 1, "child leaf");
            }
        }
    }
    // Must follow the loop above, since the walk indexes its arrays with the child numbers
    // unchecked.
    CheckTreeHasNoLoop(nodes);
    return nodes;
}

// Leaves may be shared. A shared node is refused like a loop: walking all of such a tree can take exponential time.
void Reader::CheckTreeHasNoLoop(std::span<const Node> nodes) const
{
    // The walk starts by looking up node 0, which an empty lump does not have.
    if (nodes.empty()) {
        return;
    }
    std::vector<bool> reached(nodes.size());
    for (std::vector<int32_t> pending{0}; !pending.empty();) {
        const int32_t number = pending.back();
        pending.pop_back();
        // If node 0 has child 1 and node 1 has child 0, the walk takes 0, then 1, then 0 again and
        // refuses the file here. As no node gets past this twice, the walk ends.
        if (reached[number]) {
            Refuse(Str::Format("node %d is reached twice", number));
        }
        reached[number] = true;
        for (const int32_t child : nodes[number].children) {
            if (child >= 0) {
                pending.push_back(child);
            }
        }
    }
}

std::vector<Leaf> Reader::Leaves() const
{
    std::vector<Leaf> leaves = Records<Leaf>(LUMP_LEAVES);
    if (leaves.empty()) {
        Refuse("there is no leaf");
    }
    for (const Leaf& leaf : leaves) {
        if (leaf.area < NO_AREA || leaf.area >= MAX_AREAS) {
            Refuse(Str::Format("leaf area %d out of range", leaf.area));
        }
        // Only the upper bound is tested, so a negative cluster gets through to the caller.
        if (leaf.cluster >= MAX_CLUSTERS) {
            Refuse(Str::Format("leaf cluster %d out of range", leaf.cluster));
        }
        // This bounds the leaf's run within the list, not the surface numbers stored there, which
        // LeafSurfaces checks.
        CheckRange(LUMP_LEAF_SURFACES, leaf.firstLeafSurface, leaf.leafSurfaceCount, "leaf's surface list");
    }
    return leaves;
}

std::vector<Submodel> Reader::Submodels() const
{
    std::vector<Submodel> submodels = Records<Submodel>(LUMP_SUBMODELS);
    if (submodels.empty()) {
        Refuse("there is no submodel");
    }
    for (const Submodel& submodel : submodels) {
        CheckRange(LUMP_SURFACES, submodel.firstSurface, submodel.surfaceCount, "submodel surfaces");
    }
    return submodels;
}

std::vector<int32_t> Reader::LeafSurfaces() const
{
    std::vector<int32_t> numbers = Records<int32_t>(LUMP_LEAF_SURFACES);
    for (const int32_t number : numbers) {
        CheckRange(LUMP_SURFACES, number, 1, "leaf surface");
    }
    return numbers;
}

std::vector<BrushSide> Reader::BrushSides() const
{
    std::vector<BrushSide> sides = Records<BrushSide>(LUMP_BRUSH_SIDES);
    for (const BrushSide& side : sides) {
        CheckRange(LUMP_PLANES, side.plane, 1, "brush side plane");
    }
    return sides;
}

std::vector<dsurface_t> Reader::Surfaces() const
{
    std::vector<dsurface_t> surfaces = Records<dsurface_t>(LUMP_SURFACES);
    for (const dsurface_t& surface : surfaces) {
        CheckRange(LUMP_DRAW_VERTICES, surface.firstVertex, surface.vertexCount, "surface vertices");
        CheckRange(LUMP_DRAW_INDEXES, surface.firstIndex, surface.indexCount, "surface indexes");
    }
    return surfaces;
}

std::optional<Visibility> Reader::ClusterVisibility() const
{
    Util::ByteReader lump(Bytes(LUMP_VISIBILITY));
    if (lump.AtEnd()) {
        return std::nullopt;
    }

    if (!lump.Contains<VisibilityHeader>(0, 1)) {
        Refuse("the visibility header is incomplete");
    }
    const auto sizes = lump.Read<VisibilityHeader>();
    // A row needs one bit per cluster: 9 clusters fit in 2 bytes (16 bits) but not in 1. As the
    // count is not negative, a negative row size fails here too.
    if (sizes.clusterCount < 0 || int64_t{sizes.rowBytes} * CHAR_BIT < sizes.clusterCount) {
        Refuse(Str::Format("visibility rows of %d bytes cannot hold %d clusters", sizes.rowBytes, sizes.clusterCount));
    }
    const int64_t rowsSize = int64_t{sizes.clusterCount} * sizes.rowBytes;
    CheckRange(LUMP_VISIBILITY, lump.Position(), rowsSize, "visibility rows");
    return Visibility{sizes.clusterCount, sizes.rowBytes, lump.ReadBytes(rowsSize)};
}

void Reader::CheckBrushReferences() const
{
    for (const Leaf& leaf : Records<Leaf>(LUMP_LEAVES)) {
        CheckRange(LUMP_LEAF_BRUSHES, leaf.firstLeafBrush, leaf.leafBrushCount, "leaf's brush list");
    }
    for (const int32_t number : Records<int32_t>(LUMP_LEAF_BRUSHES)) {
        CheckRange(LUMP_BRUSHES, number, 1, "leaf brush");
    }
    for (const Submodel& submodel : Records<Submodel>(LUMP_SUBMODELS)) {
        CheckRange(LUMP_BRUSHES, submodel.firstBrush, submodel.brushCount, "submodel brushes");
    }
    for (const Brush& brush : Records<Brush>(LUMP_BRUSHES)) {
        CheckRange(LUMP_BRUSH_SIDES, brush.firstSide, brush.sideCount, "brush sides");
        // A brush without sides passes the range check, so the minimum needs its own test.
        if (brush.sideCount < AXIAL_SIDE_COUNT) {
            Refuse(Str::Format("a brush has only %d sides", brush.sideCount));
        }
    }
    for (const BrushSide& side : BrushSides()) {
        // BrushSides has already checked the plane itself. Flipping the lowest bit pairs 6 with 7,
        // so with 7 planes a side on plane 6 is refused here.
        CheckRange(LUMP_PLANES, side.plane ^ 1, 1, "opposite plane");
    }
}

} // namespace WorldFile
