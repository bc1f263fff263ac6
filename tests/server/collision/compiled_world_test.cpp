// The collision map of a world from the map writer, compared with what the writer was given.
#include "content/world/shapes.h"
#include "server/collision/facets/facets.h"
#include "server/collision/queries.h"
#include "support/drop.h"
#include "support/log_capture.h"
#include "support/scratch_file_system.h"
#include "support/world_damage.h"

#include <gmock/gmock.h>

#include <cmath>
#include <set>

namespace {

using namespace WorldFile;
using Support::DropMessage;
using Lumps = Content::WorldLumps;

// The number the collision map gives the door. Model 0 there is the world itself, so the door is
// lumps.submodels[DOOR] but world.submodels[0].
constexpr int DOOR = 1;
// The cell between the rooms and the door's block both use this box, so the closed door fills its
// opening exactly.
constexpr Content::Box DOORWAY{{528, 160, 0}, {544, 224, 96}};

// The first two of the main model's surfaces.
constexpr int PATCH = 0;
// Both numbers follow the order of world.main.surfaces in ThreeRooms and must change with it.
constexpr int SOUP = 1;

// Three rooms in a row, with a door between the last two.
Content::World ThreeRooms()
{
    Content::World world;
    world.materials["water"].contentFlags = Content::CONTENTS_WATER;
    world.materials["fog"].contentFlags = Content::CONTENTS_FOG;
    world.worldspawn.emplace_back("perPolyCollision", "1");
    world.lightmapTexelSize = 64;
    world.main.surfaces = {
        Content::Cylinder("stone", {128, 128, 0}, 24, 64),
        Content::Soup(std::array{Content::Panel("stone", {64, 64, 64}, {32, 0, 0}, {0, 0, -32})}),
    };

    // All cells have the same three materials, so a cell differs only in its box, its visibility
    // cluster and its area.
    const auto addCell = [&](Content::Box box, int cluster, int area) {
        world.cells.push_back({box, cluster, area, "stone", "stone", "stone"});
    };
    addCell({{0, 0, 0}, {256, 256, 128}}, 0, 0);
    addCell({{256, 32, 0}, {272, 96, 96}}, 1, 0);
    addCell({{272, 0, 0}, {528, 256, 128}}, 1, 0);
    // The doorway belongs to the eastern area and cluster. The border between areas 0 and 1 is
    // thus its western face, at x = 528.
    addCell(DOORWAY, 2, 1);
    addCell({{544, 0, 0}, {800, 256, 128}}, 2, 1);
    // One row for each cluster. The first and the last room do not see each other, which the
    // lattice test checks for clusters 0 and 1.
    world.visibleClusters = {{0, 1}, {0, 1, 2}, {1, 2}};
    Content::EncloseCells(world);

    // These overlap on purpose. The fog spans x 288 to 400, so it covers the water's end up to 320
    // and the low end of the wedge from 320 on, which gives points with fog and water and points
    // with fog and stone.
    Content::AddBlock(world.main, "water", {{200, 16, 0}, {320, 112, 40}});
    Content::AddWedge(world.main, "stone", {{320, 128, 0}, {448, 192, 64}}, Content::EAST);
    world.fogs = {{"fog", {{288, 0, 0}, {400, 160, 64}}}};
    Content::AddBlock(world.submodels.emplace_back(), "stone", DOORWAY);
    return world;
}

// The fixture compiles the rooms, loads them from a pak by name and keeps the layout they came
// from. CheckPoint then works out a point's cluster, area and contents from the layout alone and
// compares them with the collision map's answers.
class CompiledWorld : public testing::Test {
protected:
    CompiledWorld()
    {
        fs.LoadPak("rooms", {{"maps/rooms.bsp", lumps.Bytes()}});
        CM_LoadMap("rooms");
    }

    // The loaded map is global and would otherwise outlive the fixture and reach the next test.
    ~CompiledWorld() override { CM_ClearMap(); }

    int ContentsAt(const Content::Model& model, glm::vec3 point) const
    {
        int contents = 0;
        for (const Content::Brush& brush : model.brushes) {
            // Brushes may overlap, so their flags are joined.
            contents |= brush.Contains(point) ? world.PropertiesOf(brush.material).contentFlags : 0;
        }
        return contents;
    }

    // Returns the world's contents there.
    int CheckPoint(glm::vec3 point) const
    {
        SCOPED_TRACE(Content::ToText(point));
        const auto cell = std::ranges::find_if(world.cells, [&](const auto& one) { return one.box.Contains(point); });
        const bool open = cell != world.cells.end();
        const int fog = world.fogs[0].box.Contains(point) ? Content::CONTENTS_FOG : 0;
        // Outside the cells there is only solid, whatever fog or brush reaches there. The door is
        // left out, since it is a model of its own and is asked for separately.
        const int contents = open ? ContentsAt(world.main, point) | fog : CONTENTS_SOLID;

        const int leaf = CM_LeafOfPoint(point);
        // A point in the solid has no cluster and no area, and its leaf's bounds are not compared.
        EXPECT_EQ(CM_ClusterOfLeaf(leaf), open ? cell->cluster : -1);
        EXPECT_EQ(CM_LeafArea(leaf), open ? cell->area : NO_AREA);
        EXPECT_TRUE(!open || Content::Box({lumps.leaves[leaf].mins, lumps.leaves[leaf].maxs}).Contains(point));
        EXPECT_EQ(CM_PointContents(point, 0), contents);
        // The door answers for its own brushes only and knows nothing of the world's fog or walls
        // around it.
        EXPECT_EQ(CM_PointContents(point, DOOR), ContentsAt(world.submodels[0], point));
        return contents;
    }

    // Members are built in this order: the log is there before anything can write to it, and the
    // lumps are compiled from the finished world. The constructor's body then packs them.
    const Support::LogCapture log;
    const Support::ScratchFileSystem fs;
    const Content::World world = ThreeRooms();
    const Lumps lumps = Content::Compile(world);
};

TEST_F(CompiledWorld, AgreesWithTheLayoutOverALattice)
{
    std::set<int> contentsMet;
    // The layout's boxes have whole coordinates. Starting at -30.3 and going in whole steps keeps
    // the points off their faces, where inside and outside would depend on rounding. The lattice
    // also reaches beyond the rooms on each side.
    for (float x = -30.3f; x < 830; x += 11) {
        for (float y = -30.3f; y < 290; y += 23) {
            // The first bad point ends the scan, as one misplaced plane would otherwise report
            // thousands.
            for (float z = -30.3f; z < 160 && !HasFailure(); z += 17) {
                contentsMet.insert(CheckPoint({x, y, z}));
            }
        }
    }
    constexpr int FOG = Content::CONTENTS_FOG;
    constexpr int WATER = Content::CONTENTS_WATER;
    // This shows that the lattice was fine enough to meet each combination. Without it, a point
    // type that was never hit would pass unnoticed.
    EXPECT_EQ(contentsMet, std::set({0, CONTENTS_SOLID, WATER, FOG, WATER | FOG, CONTENTS_SOLID | FOG}));

    EXPECT_TRUE(CM_RowShowsCluster(CM_ClusterVisibility(0), 1));
    EXPECT_FALSE(CM_RowShowsCluster(CM_ClusterVisibility(0), 2));
}

TEST_F(CompiledWorld, TheDoorJoinsAndPartsItsAreas)
{
    // The doorway's centre is at x = 536. The points 32 to either side, 504 and 568, lie in the
    // two rooms beside it.
    const int west = CM_LeafArea(CM_LeafOfPoint(DOORWAY.Center() - glm::vec3(32, 0, 0)));
    const int east = CM_LeafArea(CM_LeafOfPoint(DOORWAY.Center() + glm::vec3(32, 0, 0)));
    EXPECT_FALSE(CM_AreasLinked(west, east));
    // The last round leaves the door open, which the failed load below relies on.
    for (const bool open : {true, false, true}) {
        CM_AdjustAreaPortalState(west, east, open);
        std::array<uint8_t, MAX_AREA_MASK_BYTES> mask{};
        CM_WriteAreaMask(mask, west);
        // Each area has the bit of its number: 0b01 is area 0 alone, and 0b11 adds area 1.
        EXPECT_EQ(mask[0], open ? 0b11 : 0b01);
        // The order of the areas is swapped here, as a link must hold both ways.
        EXPECT_EQ(CM_AreasLinked(east, west), open);
    }

    // A map that cannot be found leaves the current one loaded, with its door still open. Only a
    // load that succeeds starts with the doors closed again.
    EXPECT_EQ(DropMessage([] { CM_LoadMap("none"); }), "Could not load maps/none.bsp");
    EXPECT_TRUE(CM_AreasLinked(west, east));
    CM_LoadMap("rooms");
    EXPECT_FALSE(CM_AreasLinked(west, east));

    // The map has areas 0 and 1, so 2 is the first number out of range.
    EXPECT_EQ(DropMessage([] { CM_AreasLinked(0, 2); }), "area >= cm.numAreas");
    EXPECT_EQ(DropMessage([] { CM_AdjustAreaPortalState(2, 0, true); }), "CM_AdjustAreaPortalState: bad area number");
    EXPECT_EQ(DropMessage([] { CM_LeafArea(-1); }), "CM_LeafArea: bad number");
}

// Each surface record costs a hundred bytes, and they may all share one set of points, or each have its own.
void AddBumpyPatches(Lumps& lumps, int copies, bool ownPoints)
{
    constexpr int SIDE = 33;
    // Starting from a good patch keeps the fields that are not set here valid, such as the
    // material.
    dsurface_t patch = lumps.surfaces[PATCH];
    patch.vertexCount = SIDE * SIDE;
    patch.patchWidth = patch.patchHeight = SIDE;
    for (int copy = 0; copy < copies; copy++) {
        // Without points of their own, the later copies keep the firstVertex of copy 0 and all
        // read the same range.
        if (copy == 0 || ownPoints) {
            patch.firstVertex = static_cast<int32_t>(lumps.vertices.size());
            for (int i = 0; i < SIDE * SIDE; i++) {
                drawVert_t& vertex = lumps.vertices.emplace_back();
                // The last term gives uneven heights from 0 to 23 that are the same on every run:
                // point 0 gets 0, point 1 gets 23, point 2 gets 22. Neighbouring cells thus lie in
                // different planes. Each copy sits 64 above the one before.
                vertex.position = glm::vec3(i % SIDE, i / SIDE, copy) * 64.0f + glm::vec3(0, 0, i * 7919 % 24);
            }
        }
        lumps.surfaces.push_back(patch);
    }
}

// Flat patches of points of their own, which earn many facets and have few.
void AddFlatPatches(Lumps& lumps, int copies)
{
    // 65 by 63 makes 4095 points. Both sides are odd, as a quadratic patch requires.
    constexpr int WIDTH = 65;
    constexpr int HEIGHT = 63;
    dsurface_t patch = lumps.surfaces[PATCH];
    patch.vertexCount = WIDTH * HEIGHT;
    patch.patchWidth = WIDTH;
    patch.patchHeight = HEIGHT;
    for (int copy = 0; copy < copies; copy++) {
        patch.firstVertex = static_cast<int32_t>(lumps.vertices.size());
        for (int i = 0; i < WIDTH * HEIGHT; i++) {
            // All points of a copy have one height, and each copy lies 16 below the one before.
            lumps.vertices.emplace_back().position = glm::vec3(i % WIDTH, i / WIDTH, -copy) * 16.0f;
        }
        lumps.surfaces.push_back(patch);
    }
}

// A map with so many curved surfaces that they have more facets than the allowance of any map.
TEST_F(CompiledWorld, ManyPatchesOfTheirOwnPointsGetTheirFacets)
{
    // A copy is changed, so the fixture's lumps still describe the good map that CheckPoint
    // compares with.
    Lumps many = lumps;
    AddBumpyPatches(many, 500, true);
    // The bytes are only viewed by the loader's argument, so the string has to live until the load
    // is done.
    const std::string file = many.Bytes();
    EXPECT_EQ(DropMessage([&] { CM_LoadMapFromMemory("many", Util::AsBytes(file)); }), "");
    // The point lies in the water block, inside the first room, so this shows that the world was
    // loaded along with the patches.
    EXPECT_EQ(CheckPoint({210, 50, 20}), Content::CONTENTS_WATER);
}

// Records that all read one range whose facets come to none: a soup whose corners are all one point, or a patch whose
// control points are.
void AddHollowCopies(Lumps& lumps, int kind, int copies)
{
    dsurface_t surface = lumps.surfaces[kind];
    if (kind == SOUP) {
        // The new indexes are all 0, so the 20000 triangles have the surface's first vertex for
        // every corner and no area.
        surface.firstIndex = static_cast<int32_t>(lumps.indexes.size());
        surface.indexCount = 60000;
        lumps.indexes.resize(lumps.indexes.size() + surface.indexCount, 0);
    } else {
        surface.patchWidth = 65;
        surface.patchHeight = 63;
        surface.vertexCount = surface.patchWidth * surface.patchHeight;
        surface.firstVertex = static_cast<int32_t>(lumps.vertices.size());
        // All 4095 control points are copies of the first vertex.
        lumps.vertices.resize(lumps.vertices.size() + surface.vertexCount, lumps.vertices[0]);
    }
    lumps.surfaces.insert(lumps.surfaces.end(), copies, surface);
}

// Patches that all read nine control points on one line, those of the middle row and column far out along it. Their
// curves are split into a grid of 65 x 65 points, whose cells have no area and so no facets.
void AddStraightPatches(Lumps& lumps, int copies)
{
    dsurface_t patch = lumps.surfaces[PATCH];
    patch.patchWidth = patch.patchHeight = 3;
    patch.vertexCount = 9;
    patch.firstVertex = static_cast<int32_t>(lumps.vertices.size());
    for (int i = 0; i < 9; i++) {
        // Points 1, 3, 4, 5 and 7 are at x = 60000, and the corners 0, 2, 6 and 8 at their own
        // number. The y and z stay 0, which keeps everything on one line.
        lumps.vertices.emplace_back().position.x = i % 3 == 1 || i / 3 == 1 ? 60000.0f : static_cast<float>(i);
    }
    lumps.surfaces.insert(lumps.surfaces.end(), copies, patch);
}

// Soups that all read the triangles of the first, whose facets are more than they earn and come out of the allowance.
void AddSharedSoups(Lumps& lumps, std::span<const glm::vec3> points, std::span<const int32_t> indexes, int copies)
{
    dsurface_t soup = lumps.surfaces[SOUP];
    // The indexes count from firstVertex, so they can be appended as they are, and one list can
    // serve soups with different points.
    soup.firstVertex = static_cast<int32_t>(lumps.vertices.size());
    soup.vertexCount = static_cast<int32_t>(points.size());
    soup.firstIndex = static_cast<int32_t>(lumps.indexes.size());
    soup.indexCount = static_cast<int32_t>(indexes.size());
    for (const glm::vec3& point : points) {
        lumps.vertices.emplace_back().position = point;
    }
    lumps.indexes.insert(lumps.indexes.end(), indexes.begin(), indexes.end());
    // One record for the soup itself and one for each copy, so copies = 0 adds a single soup.
    lumps.surfaces.insert(lumps.surfaces.end(), 1 + copies, soup);
}

TEST_F(CompiledWorld, SharedFacetsMayUseUpTheWholeAllowanceAndNoMore)
{
    constexpr int SIDE = 65;
    std::vector<glm::vec3> points;
    for (int i = 0; i < SIDE * SIDE; i++) {
        points.emplace_back(glm::vec3(i % SIDE, i / SIDE, 0) * 16.0f);
    }
    std::vector<int32_t> indexes; // a triangle in each cell, each a facet of its own
    for (int y = 0; y + 1 < SIDE; y++) {
        for (int x = 0; x + 1 < SIDE; x++) {
            // Taking just one triangle of each cell leaves no partner in the same plane to share a
            // cell's facet with. 65 points a side give 64 * 64 = 4096 triangles.
            indexes.insert(indexes.end(), {y * SIDE + x, y * SIDE + x + 1, (y + 1) * SIDE + x});
        }
    }
    ASSERT_EQ(CM_GenerateTriangleSoupCollide(points, indexes).facets.size(), 4096u);
    // 131072 / 4096 = 32 copies, with nothing left over. The count must divide evenly, or the
    // limit would not be hit exactly.
    constexpr int WHOLE_ALLOWANCE = (1 << 17) / 4096;

    const auto load = [&](int copies) {
        Lumps shared = lumps;
        AddSharedSoups(shared, points, indexes, copies);
        const std::string file = shared.Bytes();
        return DropMessage([&] { CM_LoadMapFromMemory("shared", Util::AsBytes(file)); });
    };
    // 32 copies beside the first soup just fit, and one more goes over. Checking both sides pins
    // the limit down to a single soup.
    EXPECT_EQ(load(WHOLE_ALLOWANCE), "");
    EXPECT_THAT(load(WHOLE_ALLOWANCE + 1), testing::HasSubstr("more collision facets than their points can have"));
}

// The roundest soups that keep below the most planes of a surface, centred where their planes crowd at few distances:
// one, and three of different sizes in one world.
TEST_F(CompiledWorld, SpheresAroundTheOriginGetTheirFacets)
{
    constexpr int RINGS = 28;
    constexpr int SEGMENTS = 2 * RINGS;
    constexpr float PI = 3.14159265f;
    std::vector<int32_t> indexes;
    for (int ring = 0; ring < RINGS; ring++) {
        for (int segment = 0; segment < SEGMENTS; segment++) {
            // Two triangles join each segment of a ring to the next ring. The modulo closes the
            // ring: after segment 55 comes segment 0.
            const int a = ring * SEGMENTS + segment;
            const int b = ring * SEGMENTS + (segment + 1) % SEGMENTS;
            indexes.insert(indexes.end(), {a, a + SEGMENTS, b, b, a + SEGMENTS, b + SEGMENTS});
        }
    }

    // The spheres share their centre and differ in radius, so the second case also tests planes of
    // several surfaces together.
    for (const std::vector<float>& radii : {std::vector<float>{512}, std::vector<float>{512, 576, 640}}) {
        SCOPED_TRACE(radii.size());
        Lumps spheres = lumps;
        for (const float radius : radii) {
            std::vector<glm::vec3> points;
            // 28 bands need 29 rings of points. Those of the first and the last ring coincide at
            // the poles up to rounding, so one triangle of each pair there has practically no
            // area.
            for (int ring = 0; ring <= RINGS; ring++) {
                for (int segment = 0; segment < SEGMENTS; segment++) {
                    const float polar = PI * ring / RINGS;
                    const float azimuth = 2 * PI * segment / SEGMENTS;
                    points.push_back(radius * glm::vec3(std::sin(polar) * std::cos(azimuth),
                                                        std::sin(polar) * std::sin(azimuth), std::cos(polar)));
                }
            }
            // Each sphere adds its own points but the same indexes, which count from its own first
            // vertex.
            AddSharedSoups(spheres, points, indexes, 0);
        }
        const std::string file = spheres.Bytes();
        ASSERT_EQ(DropMessage([&] { CM_LoadMapFromMemory("spheres", Util::AsBytes(file)); }), "");
        EXPECT_EQ(CheckPoint({210, 50, 20}), Content::CONTENTS_WATER);
    }
}

// A soup about the origin whose planes all lie at a distance below 2 from it, so that they share the chains a search
// looks through. Its triangles are fanned around the origin to points of a sphere, each in its own plane, and then
// repeated: each repeat finds the first triangle's planes last, after all the others.
void AddCrowdedSoup(Lumps& lumps)
{
    constexpr int FANNED = 4000;
    constexpr int TRIANGLES = 20000;
    constexpr int SPHERE_POINTS = 10000;
    constexpr float RADIUS = 1.4f;
    constexpr float GOLDEN_ANGLE = 2.39996323f;
    std::vector<glm::vec3> points = {glm::vec3(0)};
    // Triangle k uses the points k + 1 and k + 2, as point 0 is the origin. The last one, 3999,
    // therefore needs point 4001, which is why the loop runs up to and including FANNED.
    for (int k = 0; k <= FANNED; k++) {
        const float z = 1 - 2 * (k + 0.5f) / SPHERE_POINTS;
        const float across = std::sqrt(1 - z * z);
        points.push_back(RADIUS *
                         glm::vec3(across * std::cos(k * GOLDEN_ANGLE), across * std::sin(k * GOLDEN_ANGLE), z));
    }
    std::vector<int32_t> indexes;
    for (int t = 0; t < TRIANGLES; t++) {
        // From 4000 on, the remaining 16000 triangles are all the first one again.
        const int k = t < FANNED ? t : 0;
        indexes.insert(indexes.end(), {0, k + 1, k + 2});
    }
    AddSharedSoups(lumps, points, indexes, 0);
}

// Each entry pairs a part of the expected message with the damage that causes it, which is either
// done to a lump as a whole or by a function that changes the lumps before they are written.
std::vector<Support::WorldDamage> CollisionDamage()
{
    std::vector<Support::WorldDamage> damage = {
        {"CMod_LoadShaders: funny lump size", LUMP_MATERIALS, 1},
        {"CMod_LoadSubmodels: funny lump size", LUMP_SUBMODELS, 1},
        {"Map with no shaders", [](Lumps& w) { w.materials.clear(); }},
        {"Map with no leafs", [](Lumps& w) { w.leaves.clear(); }},
        {"Map with no planes", [](Lumps& w) { w.planes.clear(); }},
        {"Map with no models", [](Lumps& w) { w.submodels.clear(); }},
        {"Map has no nodes", [](Lumps& w) { w.nodes.clear(); }},
        {"CMod_LoadBrushSides: bad shaderNum: 50", [](Lumps& w) { w.brushSides[0].material = 50; }},
        {"CMod_LoadBrushes: bad shaderNum: -1", [](Lumps& w) { w.brushes[0].material = -1; }},
        {"a brush has only 5 sides", [](Lumps& w) { w.brushes[0].sideCount = 5; }},
        {"brush sides out of range", [](Lumps& w) { w.brushes[0].firstSide = INT32_MAX; }},
        {"leaf brush out of range", [](Lumps& w) { w.leafBrushes[0] = -1; }},
        {"leaf surface out of range", [](Lumps& w) { w.leafSurfaces[0] = -1; }},
        {"submodel brushes out of range", [](Lumps& w) { w.submodels[DOOR].brushCount = 1000; }},
        {"opposite plane out of range",
         [](Lumps& w) {
             // The index is taken before the push, so it names the added plane. That plane is in
             // range itself, but the one it would be paired with is past the end.
             w.brushSides[0].plane = static_cast<int32_t>(w.planes.size());
             w.planes.push_back(w.planes[0]);
         }},
        {"surface material out of range", [](Lumps& w) { w.surfaces[PATCH].material = 50; }},
        {"CMod_LoadSurfaces: MAX_PATCH_VERTS", [](Lumps& w) { w.surfaces[PATCH].patchWidth = INT32_MAX; }},
        {"CM_GeneratePatchFacets: bad parameters: (1, ", [](Lumps& w) { w.surfaces[PATCH].patchWidth = 1; }},
        {"even sizes are invalid for quadratic meshes", [](Lumps& w) { w.surfaces[PATCH].patchWidth = 4; }},
        {"a point is not finite", [](Lumps& w) { w.vertices[w.surfaces[PATCH].firstVertex].position.x = NAN; }},
        {"CMod_LoadSurfaces: Bad index in trisoup surface", [](Lumps& w) { w.surfaces[SOUP].vertexCount = 2; }},
        {"more collision facets than their points can have", [](Lumps& w) { AddBumpyPatches(w, 500, false); }},
        {"more collision facets than their points can have",
         [](Lumps& w) {
             AddFlatPatches(w, 32); // what these earn is theirs, not the shared points'
             AddBumpyPatches(w, 500, false);
         }},
        // Each of these would build its range again, for seconds in all.
        {"the surfaces share their points and indexes too often", [](Lumps& w) { AddHollowCopies(w, SOUP, 10000); }},
        {"the surfaces share their points and indexes too often", [](Lumps& w) { AddHollowCopies(w, PATCH, 50000); }},
        {"the surfaces share their points and indexes too often", [](Lumps& w) { AddStraightPatches(w, 400); }},
        {"CM_GenerateTriangleSoupCollide: bad parameters: (4, ", [](Lumps& w) { w.surfaces[SOUP].indexCount = 2; }},
        {"the surfaces have too many collision planes at one distance", AddCrowdedSoup},
    };
    // The same message serves for all these lumps, so only the lump that is damaged tells the
    // cases apart.
    for (const Lump lump : {LUMP_LEAF_BRUSHES, LUMP_LEAF_SURFACES, LUMP_LEAVES, LUMP_PLANES, LUMP_BRUSH_SIDES,
                            LUMP_BRUSHES, LUMP_NODES}) {
        damage.emplace_back("MOD_LoadBmodel: funny lump size", lump, 1);
    }
    for (const Lump lump : {LUMP_SURFACES, LUMP_DRAW_VERTICES, LUMP_DRAW_INDEXES}) {
        damage.emplace_back("CMod_LoadSurfaces: funny lump size", lump, 1);
    }
    std::ranges::copy(Support::CommonWorldDamage(), std::back_inserter(damage));
    return damage;
}

TEST_F(CompiledWorld, RefusesDamageInItsOwnWordsAndLoadsAGoodMapAfterwards)
{
    // Each damage is applied to the same good lumps, so no case sees what another one did.
    for (const Support::WorldDamage& damage : CollisionDamage()) {
        const std::string file = damage.Apply(lumps);
        // Only a part of the message is compared, since some go on with values from the map, such
        // as the size of a patch.
        EXPECT_THAT(DropMessage([&] { CM_LoadMapFromMemory("bad", Util::AsBytes(file)); }),
                    testing::HasSubstr(damage.drop));
    }
    // After all the refusals the good map must load and answer as before, which fails if a load
    // that was broken off leaves something behind.
    CM_LoadMap("rooms");
    EXPECT_EQ(CheckPoint({210, 50, 20}), Content::CONTENTS_WATER);
}

} // namespace
