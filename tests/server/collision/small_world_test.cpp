// Loading and queries on a world small enough to write record by record: x = 0 parts two areas, and the one in front
// holds a cube of water, which is also submodel 1.
#include "server/collision/queries.h"
#include "support/drop.h"
#include "support/log_capture.h"

#include <gmock/gmock.h>

namespace {

using namespace WorldFile;
using Support::DropMessage;

constexpr int32_t WATER = 32;

template <typename Record>
std::string Lay(const std::vector<Record>& records)
{
    // The bytes are taken as they lie in memory, so a record type must have exactly the layout of
    // the file.
    return {reinterpret_cast<const char*>(records.data()), records.size() * sizeof(Record)};
}

std::string SmallWorld()
{
    std::vector<Plane> planes;
    std::vector<BrushSide> sides;
    // Sides come in pairs, lower then upper, one pair for each axis. Side 0 gets normal -x and
    // distance -10, meaning x >= 10; side 1 gets +x and 20, meaning x <= 20. The cube thus reaches
    // from 10 to 20 on each axis.
    for (int side = 0; side < AXIAL_SIDE_COUNT; ++side) {
        Plane plane{glm::vec3(0), side % 2 ? 20.0f : -10.0f};
        plane.normal[side / 2] = side % 2 ? 1 : -1;
        // Each plane is followed by its opposite, which puts the plane of a side at twice the
        // side's number.
        planes.insert(planes.end(), {plane, {-plane.normal, -plane.dist}});
        sides.push_back({2 * side, 0});
    }
    // Twelve planes come before it, so this is plane 12, the one the node refers to.
    planes.push_back({{1, 0, 0}, 0});

    std::vector<drawVert_t> vertices(9, drawVert_t{});
    for (int i = 0; i < 9; ++i) {
        // Patch and soup share these points. Heights alternate between 0 and 80, so the patch is
        // curved and the soup's triangle 0, 3, 1 has area.
        vertices[i].position = {i % 3 * 64, i / 3 * 64, i % 2 * 80};
    }
    dsurface_t patch{}, soup{};
    patch.kind = SurfaceKind::Patch;
    patch.patchWidth = patch.patchHeight = 3;
    soup.kind = SurfaceKind::TriangleSoup;
    soup.vertexCount = 9;
    soup.indexCount = 3;

    std::array<std::string, LUMP_COUNT> lumps;
    lumps[LUMP_ENTITIES] = "{\n\"classname\" \"worldspawn\"\n\"PERpolyCollision\" \"1\"\n}\n";
    lumps[LUMP_MATERIALS] = Lay<Material>({{"water", 0, WATER}});
    lumps[LUMP_PLANES] = Lay(planes);
    lumps[LUMP_NODES] = Lay<Node>({{12, {LeafChild(0), LeafChild(1)}, {}, {}}});
    lumps[LUMP_LEAVES] = Lay<Leaf>({{0, 0, {}, {}, 0, 1, 0, 1}, {1, 1, {}, {}, 0, 0, 0, 0}});
    lumps[LUMP_LEAF_SURFACES] = lumps[LUMP_LEAF_BRUSHES] = Lay<int32_t>({0});
    // The world has both surfaces and the brush; submodel 1 has the same brush and no surface.
    lumps[LUMP_SUBMODELS] = Lay<Submodel>({{{}, {}, 0, 2, 0, 1}, {{}, {}, 0, 0, 0, 1}});
    lumps[LUMP_BRUSHES] = Lay<Brush>({{0, AXIAL_SIDE_COUNT, 0}});
    lumps[LUMP_BRUSH_SIDES] = Lay(sides);
    lumps[LUMP_DRAW_VERTICES] = Lay(vertices);
    lumps[LUMP_DRAW_INDEXES] = Lay<int32_t>({0, 3, 1});
    lumps[LUMP_SURFACES] = Lay<dsurface_t>({patch, soup});
    // Two clusters with rows of four bytes: cluster 0 sees itself, cluster 1 sees both.
    lumps[LUMP_VISIBILITY] = Lay<int32_t>({2, 4, 0b01, 0b11});

    Header header{{}, VERSION_MV3, {}};
    std::string body;
    // The lumps are laid last to first, so their order in the file differs from that in the
    // header, and a loader has to go by the offsets.
    for (int lump = LUMP_COUNT - 1; lump >= 0; --lump) {
        header.lumps[lump] = {int32_t(sizeof(header) + body.size()), int32_t(lumps[lump].size())};
        body += lumps[lump];
    }
    return Lay<Header>({header}) + body;
}

void Load(const std::string& file)
{
    CM_LoadMapFromMemory("small", Util::AsBytes(file));
}

TEST(SmallWorld, AnswersQueries)
{
    const Support::LogCapture log;
    Load(SmallWorld());

    // The faces belong to the cube: z = 20 is still water, 20.1 is not.
    EXPECT_EQ(CM_PointContents({10, 15, 20}, 0), WATER);
    EXPECT_EQ(CM_PointContents({10, 15, 20.1f}, 0), 0);
    EXPECT_EQ(CM_PointContents({15, 15, 15}, 1), WATER);
    EXPECT_EQ(CM_PointContents({0, 0, 0}, 513), CONTENTS_BODY);
    EXPECT_EQ(CM_PointContents({0, 0.1f, 0}, 512), 0);
    // The map has handles 0 and 1, so 2 is the first bad one, though 512 and 513 above are
    // accepted.
    EXPECT_EQ(DropMessage([] { CM_PointContents({}, 2); }), "CM_ClipHandleToModel: bad handle 2 (max 2)");

    // A point on the dividing plane belongs to the leaf in front.
    EXPECT_EQ(CM_LeafOfPoint({0, 0, 0}), 0);
    EXPECT_EQ(CM_LeafOfPoint({-1, 0, 0}), 1);
    EXPECT_TRUE(CM_RowShowsCluster(CM_ClusterVisibility(1), 1));
    // Cluster 2 is one past the last row; asking for it must be harmless.
    EXPECT_FALSE(CM_RowShowsCluster(CM_ClusterVisibility(2), 1));
    EXPECT_TRUE(cm.surfaces[0] && cm.surfaces[1]);
    EXPECT_THAT(cm.brushes[0].edges.size(), testing::AllOf(testing::Ge(9U), testing::Le(12U)));

    // The last close but one finds the portal shut already.
    for (const auto& [open, areas] : {std::pair(true, 3), {true, 3}, {false, 3}, {false, 2}, {false, 2}, {true, 3}}) {
        // Opens are counted: two opens and one close leave the portal open, the second close shuts
        // it. Were the third to take the count to -1, the last open would only bring it back to 0
        // and the mask would stay 2.
        CM_AdjustAreaPortalState(0, 1, open);
        std::array<uint8_t, MAX_AREA_MASK_BYTES> mask{};
        EXPECT_EQ(CM_WriteAreaMask(mask, 1), 1);
        // Bit n stands for area n. Seen from area 1, the mask is 3 with the portal open and 2 with
        // it shut.
        EXPECT_EQ(mask[0], areas);
    }
}

// Meant for the sanitizers: whichever word is wrong, the file is refused or the queries stay inside the map.
TEST(SmallWorld, SurvivesAnyDamagedWord)
{
    const Support::LogCapture log;
    const std::string good = SmallWorld();
    int refused = 0;
    for (size_t offset = 0; offset + sizeof(int32_t) <= good.size(); offset += sizeof(int32_t)) {
        // The same bits are tried as integers and as floats: INT32_MAX reads as a NaN, INT32_MIN
        // as -0, and 0x7F000000 as a finite number of about 1.7e38.
        for (const int32_t value : {0, 1, -2, 300, INT32_MAX, INT32_MIN, 0x7F000000}) {
            std::string file = good;
            std::memcpy(&file[offset], &value, sizeof(value));
            if (!DropMessage([&] { Load(file); }).empty()) {
                ++refused;
                // A refused file must leave no half-loaded world behind.
                EXPECT_TRUE(cm.nodes.empty());
                continue;
            }
            // The answer of one query is the argument of the next, so a bad leaf, area or cluster
            // that got through loading is used as an index here.
            const int leaf = CM_LeafOfPoint({15, 15, 15});
            std::array<uint8_t, MAX_AREA_MASK_BYTES> mask{};
            CM_WriteAreaMask(mask, CM_LeafArea(leaf));
            CM_RowShowsCluster(CM_ClusterVisibility(CM_ClusterOfLeaf(leaf)), cm.numClusters - 1);
            CM_PointContents({15, 15, 15}, 0);
            // The highest handle the loaded map claims to have.
            CM_PointContents({15, 15, 15}, static_cast<int>(cm.submodels.size()) - 1);
        }
    }
    EXPECT_GT(refused, 0);
}

} // namespace
