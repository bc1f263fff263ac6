// What the world loader makes of a file, and which files it refuses.
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_common/scene/scene_light.h"
#include "renderer/tr_common/surface/draw_surf.h"
#include "renderer/tr_model/model.h"
#include "renderer/tr_shader/registry.h"
#include "renderer/tr_shader/shader.h"
#include "renderer/tr_world/entities.h"
#include "renderer/tr_world/load.h"
#include "renderer/tr_world/mesh_attributes.h"
#include "renderer/tr_world/world.h"
#include "support/drop.h"
#include "support/scene_test.h"
#include "support/world_damage.h"

#include <glm/gtc/quaternion.hpp>
#include <gmock/gmock.h>

#include <cmath>
#include <cstring>
#include <random>
#include <set>

namespace {

using namespace WorldFile;
using Support::DropMessage;
using testing::HasSubstr;
using Lumps = Content::WorldLumps;

// The first surfaces of Furnished().
enum { FACE, PATCH, SOUP, FLARE, HIDDEN_SOUP, SKY };

// Most tests here take the lumps of Furnished(), change a few records, load the result and look at
// tr.world, the log or the drop message.
class WorldLoad : public Support::SceneTest {
protected:
    static constexpr Content::Box FOG_BOX{{-200, -100, 0}, {-100, 50, 32}};

    WorldLoad() { AddScript("mist { fogParms ( 1 0.5 0 ) 250\n}\nheaven { skyParms - 512 -\n}"); }

    // A room with a surface of each kind, a fog, a submodel and three clusters.
    static Lumps Furnished()
    {
        Content::World world = Room();
        // Marks the material as not drawn, which is what turns its soup into a skipped surface.
        world.materials["hidden"].surfaceFlags = SURFACE_FLAG_NO_DRAW;
        const auto panel = [](const char* material) {
            return Content::Panel(material, {200, 32, 96}, {0, -64, 0}, {0, 0, -64});
        };
        // Inserted in front of the room's own surfaces, so that the enumerators above are their
        // indexes. Their order must match the enumeration.
        world.main.surfaces.insert(world.main.surfaces.begin(),
                                   {panel("wall"), Content::Cylinder("wall", {128, 128, 0}, 24, 64),
                                    Content::Soup(std::array{panel("floor")}),
                                    Content::Flare("wall", {1, 2, 3}, UP, {1, 0, 0}),
                                    Content::Soup(std::array{panel("hidden")}), panel("heaven")});
        world.fogs = {{"mist", FOG_BOX}};
        Content::AddBlock(world.submodels.emplace_back(), "wall", {{0, 100, 0}, {16, 132, 64}});
        // Cluster 0 sees itself and 1, cluster 1 sees 2, and cluster 2 sees none. Widened by one
        // step, row 0 holds all three.
        world.visibleClusters = {{0, 1}, {2}, {}};
        return Content::Compile(world);
    }
};

TEST_F(WorldLoad, BuildsEveryKindOfRecord)
{
    Lumps lumps = Furnished();
    lumps.version = VERSION_KD;
    // The file has one fog, number 0, so 1 is out of range and has to end as no fog.
    lumps.surfaces[FACE].fog = 1;
    lumps.surfaces[SOUP].fog = 0;
    LoadWorld(lumps);
    const world_t& world = *tr.world;

    std::vector<surfaceType_t> kinds;
    for (const bspSurface_t& surface : world.surfaces.first(SKY)) {
        kinds.push_back(surface.data->surfaceType);
    }
    EXPECT_THAT(kinds, testing::ElementsAre(SF_FACE, SF_GRID, SF_TRIANGLES, SF_FLARE, SF_SKIP));
    EXPECT_EQ(static_cast<srfSurfaceFace_t*>(world.surfaces[FACE].data)->plane.dist, -200);
    EXPECT_EQ(world.surfaces[SOUP].lightmapNum, NO_LIGHTMAP);
    EXPECT_EQ(world.surfaces[HIDDEN_SOUP].shader, tr.defaultShader);

    EXPECT_EQ(world.surfaces[FACE].fogIndex, 0) << "there is no such fog";
    // Entry 0 of world.fogs stands for no fog, so fog n of the file is found at n + 1.
    const bspFog_t& fog = world.fogs[world.surfaces[SOUP].fogIndex];
    EXPECT_EQ(fog.bounds.mins, FOG_BOX.mins);
    EXPECT_EQ(fog.bounds.maxs, FOG_BOX.maxs);
    // The fog's surface is the top of the box, at height 32, with the plane turned to face down.
    EXPECT_EQ(fog.surface, glm::vec4(0, 0, -1, -32));
    // The material's depth of 250 is multiplied by 8, which gives the 2000.
    EXPECT_FLOAT_EQ(fog.texCoordScale, 1 / 2000.0f);

    EXPECT_STREQ(tr.models.back()->name, "*1");
    // The submodel is a single block, so it has six sides. As model 0 is the world itself, the
    // first one after it is named *1.
    EXPECT_EQ(tr.models.back()->bsp->surfaces.size(), 6U);
    EXPECT_EQ(world.pvvsRows[0], 0b111);

    // A second load while a world is current drops, even for the same name.
    EXPECT_EQ(DropMessage([&] { re.RE_LoadWorldMap(world.name); }), "ERROR: attempted to redundantly load world map");
    EXPECT_EQ(DropMessage([&] { LoadMap("none"); }), "RE_LoadWorldMap: maps/none.bsp not found");
}

TEST_F(WorldLoad, MergedSurfacesCoverExactlyTheirMembers)
{
    LoadWorld(Furnished());
    const world_t& world = *tr.world;
    // The sky is kept out of the static buffer, so it can have no part in merging.
    EXPECT_EQ(AsWorldMesh(*world.surfaces[SKY].data)->vbo, nullptr);

    std::map<const bspSurface_t*, std::set<const WorldMesh*>> members;
    for (size_t i = 0; i < world.markSurfaces.size(); i++) {
        // viewLeafSurfaces runs parallel to markSurfaces. Where the two differ, the leaf's surface
        // was replaced by a merged one.
        if (world.viewLeafSurfaces[i] != world.markSurfaces[i]) {
            EXPECT_EQ(world.viewLeafSurfaces[i]->shader, world.markSurfaces[i]->shader);
            // Several leaves may list the same surface, so the meshes are gathered in a set to
            // count each once.
            members[world.viewLeafSurfaces[i]].insert(AsWorldMesh(*world.markSurfaces[i]->data));
        }
    }
    // Without this the loop below would pass when nothing had been merged at all.
    ASSERT_FALSE(members.empty());
    for (const auto& [surface, meshes] : members) {
        const auto& merged = *static_cast<const srfVBOMesh_t*>(surface->data);
        int numIndexes = 0;
        for (const WorldMesh* mesh : meshes) {
            numIndexes += 3 * static_cast<int>(mesh->triangles.size());
            // Triangle numbers times three are index numbers in the shared buffer. Every member
            // has to start inside the merged range, and the sum of the members has to equal its
            // length, so it has neither gaps nor foreign triangles.
            EXPECT_GE(3 * mesh->firstTriangle, merged.firstIndex);
            EXPECT_LT(3 * mesh->firstTriangle, merged.firstIndex + merged.numIndexes);
        }
        EXPECT_EQ(numIndexes, merged.numIndexes);
    }
}

TEST_F(WorldLoad, CopiesExternalVisibilityAndWidensShortRows)
{
    Lumps lumps = Furnished();
    // Two little-endian integers, three clusters and one byte a row, followed by three empty rows.
    // If the lump were used instead of the external data, both checks at the end would read 0.
    lumps.visibility = {3, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0};
    AddFiles({{"maps/short.bsp", lumps.Bytes()}});
    Start();
    std::vector<uint8_t> rows = {0b010, 0b100, 0};
    re.RE_SetWorldVisData(rows.data());
    re.RE_LoadWorldMap("maps/short.bsp");
    // Overwriting the caller's rows after the load shows that the world does not keep pointing at
    // them.
    rows.assign(3, 0);
    EXPECT_EQ(tr.world->vis[0], 0b010);
    // Cluster 0 sees 1, whose row is 0b100, so its widened row is 0b010 | 0b100.
    EXPECT_EQ(tr.world->pvvsRows[0], 0b110);
}

// Against the plain definition, on rows of every density, with repeated rows and rows that are not whole words.
TEST_F(WorldLoad, WidenedRowsHoldWhatTheClustersSeenFromEachClusterSee)
{
    // The fixed seed makes a failure repeatable.
    std::mt19937 random(7);
    const struct {
        int clusters;
        int rowBytes;
    } shapes[] = {{70, 9}, {64, 8}, {200, 27}, {5, 1}};
    for (const auto& [clusters, rowBytes] : shapes) {
        for (const int density : {0, 2, 10, 50, 90, 100}) {
            std::vector<uint8_t> rows(size_t(clusters) * rowBytes);
            for (int row = 0; row < clusters; row++) {
                uint8_t* bits = &rows[size_t(row) * rowBytes];
                // Every third row repeats the one before it, so that a shortcut for equal rows is
                // exercised as well.
                if (row % 3 == 2) {
                    std::memcpy(bits, bits - rowBytes, rowBytes);
                    continue;
                }
                // Bits past the last cluster too: they are merged, though they name no row.
                for (int bit = 0; bit < rowBytes * CHAR_BIT; bit++) {
                    bits[bit / CHAR_BIT] |= int(random() % 100 < unsigned(density)) << (bit % CHAR_BIT);
                }
            }
            Lumps lumps = Furnished();
            // The lump starts with the number of clusters and the bytes in a row, four bytes each.
            lumps.visibility.resize(8);
            std::memcpy(lumps.visibility.data(), &clusters, 4);
            std::memcpy(lumps.visibility.data() + 4, &rowBytes, 4);
            lumps.visibility.insert(lumps.visibility.end(), rows.begin(), rows.end());
            LoadWorld(lumps);

            // A widened row keeps its own bits, so the expected rows start as a copy. The merging
            // reads from rows and not from expected; otherwise bits would travel on from row to
            // row, further than one step.
            std::vector<uint8_t> expected = rows;
            for (int row = 0; row < clusters; row++) {
                for (int seen = 0; seen < clusters; seen++) {
                    if (rows[size_t(row) * rowBytes + seen / CHAR_BIT] >> (seen % CHAR_BIT) & 1) {
                        for (int i = 0; i < rowBytes; i++) {
                            expected[size_t(row) * rowBytes + i] |= rows[size_t(seen) * rowBytes + i];
                        }
                    }
                }
            }
            ASSERT_TRUE(std::ranges::equal(tr.world->pvvsRows, expected))
                << clusters << " clusters, " << density << "%";
        }
    }
}

TEST_F(WorldLoad, TakesTheSunOnlyFromMaterialsItBringsIn)
{
    AddScript("sunnySky { skyParms - 0 -\nsunshader brightSun\n}\nbrightSun { { map $whiteimage\n} }");
    AddFiles({{"maps/plain.bsp", Furnished().Bytes()}});
    Start();
    // Registered before the world, by a menu for instance, and not part of it.
    EXPECT_NE(re.RE_RegisterShader("sunnySky", RSF_DEFAULT), 0);
    re.RE_LoadWorldMap("maps/plain.bsp");
    // The material registered by hand names brightSun, yet the default sun stays because no
    // surface of the world uses that material.
    EXPECT_STREQ(tr.sunShader->name, "sun");
}

TEST_F(WorldLoad, ReadsSettingsAndLights)
{
    Lumps lumps = Furnished();
    lumps.entities = R"({ "classname" "worldspawn" "MapOverBrightBits" "7" "vertexremapshaderX" "wall;floor" }
        { "classname" "marker" "origin" "1 2 3" "rotation" "0 1 0 -1 0 0 0 0 1" }
        { "classname" "LIGHT" "light_radius" "100 50 100" "light_scale" "9" }
        { "parallel" "1" "light_target" "0 0 -1" "rotation" "-1 0 0 0 0 1 0 1 0" "classname" "light" }
        { "classname" "light" "light_up" "0 1 0" "parallel" "1" "noradiosity" "1" }
        { "classname" "light")";
    LoadWorld(lumps);
    // The key is found in spite of its capitals, and 7 is cut to the largest value, 3.
    EXPECT_EQ(tr.mapOverBrightBits, 3);
    EXPECT_TRUE(log.Contains("non-spherical light") && log.Contains("EOF without closing bracket"));

    const std::span<trRefLight_t> lights = tr.world->lights;
    // The marker is no light and the last entity lacks its closing bracket, so three of the
    // entities count. Class names match in any case, and the class may come after the other keys.
    ASSERT_EQ(lights.size(), 3U);
    EXPECT_EQ(lights[0].origin, glm::vec3(1, 2, 3)) << "left behind by the marker";
    // The marker's rotation must not be carried over to the next entity, so this light has the
    // identity.
    EXPECT_EQ(lights[0].rotation.w, 1);
    EXPECT_EQ(lights[0].radius, 100);
    // The scale of 9 is clamped to 2.
    EXPECT_EQ(lights[0].scale, 2);
    // A light with a target is projected, even though it is marked parallel. The third has no
    // target, so there the parallel key decides.
    EXPECT_EQ(lights[1].rlType, RL_PROJ);
    // The matrix is given by rows, and its second row, the image of north, is 0 0 1.
    EXPECT_LT(glm::distance(lights[1].rotation * NORTH, UP), 1e-5f);
    EXPECT_EQ(lights[2].rlType, RL_DIRECTIONAL);
    EXPECT_TRUE(lights[2].noRadiosity);
}

TEST_F(WorldLoad, LightsTakeOnlyTheAttenuationMaterialsThatExist)
{
    AddScript("lights/round { { map $whiteimage \n } }");
    Lumps lumps = Furnished();
    lumps.entities = R"({ "classname" "worldspawn" }
        { "classname" "light" "texture" "lights/round" }
        { "classname" "light" "texture" "lights/missing" }
        { "classname" "light" "texture" ")" +
                     std::string(64, 'x') + R"(" })";
    LoadWorld(lumps);
    const std::span<trRefLight_t> lights = tr.world->lights;
    ASSERT_EQ(lights.size(), 3U);
    // A material that exists gives a handle. One that is missing, or whose 64 characters are too
    // long for a name, leaves 0 and the light itself is still loaded.
    EXPECT_STREQ(R_GetShaderByHandle(lights[0].attenuationShader)->name, "lights/round");
    EXPECT_EQ(lights[1].attenuationShader, 0);
    EXPECT_EQ(lights[2].attenuationShader, 0);
    EXPECT_TRUE(log.Contains("Shader name exceeds MAX_MVPATH"));
}

// Each of them is found in the whole tree, yet a frame has room for so many only.
TEST_F(WorldLoad, CachesNoMoreDrawnLightsThanAFrameHolds)
{
    Lumps lumps = Furnished();
    // Two lights more than a frame holds, each with a radius that reaches far beyond the room. The
    // noradiosity key keeps them from counting as light already baked into the lightmaps.
    for (int i = 0; i < MAX_REF_LIGHTS + 2; i++) {
        lumps.entities += R"({ "classname" "light" "noradiosity" "1" "light" "100000" })";
    }
    LoadWorld(lumps);
    EXPECT_EQ(std::ranges::count_if(tr.world->lights, [](const trRefLight_t& light) { return light.cache; }),
              MAX_REF_LIGHTS);
    // Places are given in the order of the file, so the lights at the end go without.
    EXPECT_TRUE(tr.world->lights.back().cache == nullptr);
    EXPECT_TRUE(log.Contains("The world has 1026 lights to draw, of which a frame holds 1024"));
}

TEST_F(WorldLoad, StitchesTouchingPatchesUnlessTurnedOff)
{
    // Both run along x and share their row at y = 0. The one behind it bends more, so it is split more finely.
    const auto patch = [](float farY, float farBend) {
        std::vector<glm::vec3> points;
        for (const auto& [y, bend] : {std::pair(0.0f, 20.0f), {farY / 2, 20.0f}, {farY, farBend}}) {
            // The middle control point is raised by twice the bend because a quadratic curve goes
            // only half of the way towards it: 0.5 * 2 * bend. Both patches have a bend of 20 at y
            // = 0, so their shared edge is the same curve.
            points.insert(points.end(), {{-64, y, 20}, {0, y, 20 + 2 * bend}, {64, y, 20}});
        }
        return Content::Patch("wall", 3, points);
    };
    Content::World world = Room();
    world.main.surfaces.insert(world.main.surfaces.begin(), {patch(64, 100), patch(-64, 20)});
    const Lumps lumps = Content::Compile(world);

    using Edge = std::vector<std::pair<float, float>>;
    // Collects x and z of the vertices at y = 0 for both patches. They are sorted because each
    // patch may run through the edge in its own direction.
    const auto sharedEdges = [] {
        std::array<Edge, 2> edges;
        for (size_t i = 0; i < edges.size(); i++) {
            for (const srfVert_t& vertex : static_cast<const srfGridMesh_t*>(tr.world->surfaces[i].data)->verts) {
                if (vertex.xyz.y == 0) {
                    edges[i].emplace_back(vertex.xyz.x, vertex.xyz.z);
                }
            }
            std::ranges::sort(edges[i]);
        }
        return edges;
    };

    Set("r_stitchCurves", "0");
    LoadWorld(lumps);
    const auto [finer, coarser] = sharedEdges();
    // The gap has to exist without stitching, or the second half of the test would prove nothing.
    ASSERT_GT(finer.size(), coarser.size());

    Set("r_stitchCurves", "1");
    LoadWorld(lumps);
    // The coarser edge takes on the points of the finer one; the finer edge stays as it was.
    EXPECT_EQ(sharedEdges(), (std::array{finer, finer}));
}

TEST_F(WorldLoad, AShaderRemapWithoutSemicolonEndsTheReading)
{
    Lumps lumps = Furnished();
    // The remap fails before mapOverBrightBits is read. The next step then expects an opening
    // bracket, meets that key instead and gives up, so the default of 2 stays and the light after
    // it is not read.
    lumps.entities = R"({ "classname" "worldspawn" "remapshader" "wall" "mapOverBrightBits" "0" }
        { "classname" "light" })";
    LoadWorld(lumps);
    EXPECT_TRUE(log.Contains("no semi colon in shaderremap 'wall'"));
    EXPECT_TRUE(log.Contains("expected { found 'mapOverBrightBits'"));
    EXPECT_EQ(tr.mapOverBrightBits, 2);
    EXPECT_TRUE(tr.world->lights.empty());
}

TEST_F(WorldLoad, RemapsTheMaterialsOfItsOwnSurfaces)
{
    AddScript("painted { { map $whiteimage\n} }");
    Lumps lumps = Furnished();
    lumps.entities = R"({ "classname" "worldspawn" "remapshader" "wall;painted" })";
    LoadWorld(lumps);
    const shader_t* wall = tr.world->surfaces[FACE].shader;
    // A remap leaves the surface's own shader in place and sets a pointer on it. The floor
    // material is not named in the remap and must stay without one.
    EXPECT_STREQ(wall->name, "wall");
    ASSERT_NE(wall->remappedShader, nullptr);
    EXPECT_STREQ(wall->remappedShader->name, "painted");
    EXPECT_EQ(tr.world->surfaces[SOUP].shader->remappedShader, nullptr);
}

TEST_F(WorldLoad, HandsOutEntityTokensOnlyWhileTheWorldIsCurrent)
{
    Lumps lumps = Furnished();
    lumps.entities = "{ \"classname\" \"worldspawn\" }\n";
    LoadWorld(lumps);
    const auto next = [] {
        // Six bytes hold five characters and the terminator, so classname arrives as class. The
        // old content shows whether the buffer is emptied when no token is found.
        char token[6] = "stale";
        const bool found = R_GetEntityToken(token, sizeof(token));
        return (found ? "+" : "-") + std::string(token);
    };
    // Reaching the end gives one failure and goes back to the start, so the next call returns the
    // first bracket again.
    for (const char* expected : {"+{", "+class", "+world", "+}", "-", "+{"}) {
        EXPECT_EQ(next(), expected);
    }
    Restart(false);
    EXPECT_EQ(next(), "-");
}

TEST_F(WorldLoad, RefusesDamagedFiles)
{
    // Each row pairs a change to a good map with the drop that it must cause. In the row about
    // fogs, SORT_FOG.Mask() + 1 is 8192, one more than the sort key can number, as index 0 is
    // taken by no fog.
    std::vector<Support::WorldDamage> table = {
        {"Bad surfaceType", [](Lumps& w) { w.surfaces[FACE].kind = SurfaceKind{6}; }},
        {"ShaderForShaderNum: bad num -1", [](Lumps& w) { w.surfaces[FLARE].material = -1; }},
        {"Bad index in face surface", [](Lumps& w) { w.surfaces[FACE].vertexCount = 0; }},
        {"Bad index in face surface", [](Lumps& w) { w.indexes[w.surfaces[SOUP].firstIndex] = -1; }},
        {"patch control points out of range", [](Lumps& w) { w.surfaces[PATCH].patchHeight = 63; }},
        {"LoadMap: invalid surface number 900", [](Lumps& w) { w.leafSurfaces[0] = 900; }},
        {"there is no leaf", [](Lumps& w) { w.leaves.clear(); }},
        {"there is no submodel", [](Lumps& w) { w.submodels.clear(); }},
        {"R_LoadSubmodels: R_AllocModel() failed", [](Lumps& w) { w.submodels.resize(MAX_MODELS); }},
        {"fog brushNumber out of range", [](Lumps& w) { w.fogs[0].brush = -2; }},
        {"fog brush sideNumber out of range", [](Lumps& w) { w.brushes[w.fogs[0].brush].firstSide = INT32_MAX; }},
        {"brush side plane out of range", [](Lumps& w) { w.brushSides[0].plane = 900; }},
        {"the world has more than 8191 fogs", [](Lumps& w) { w.fogs.resize(SORT_FOG.Mask() + 1, w.fogs[0]); }},
    };
    // Patch sides must be odd and below 64. 4 and 64 fail for being even and 65 for its size. A
    // height of 63 passes this check, but then asks for more control points than there are.
    for (const int size : {-1, 0, 4, 64, 65}) {
        table.emplace_back("ParseMesh: bad size", [size](Lumps& w) { w.surfaces[PATCH].patchWidth = size; });
    }
    table.emplace_back("ParseMesh: bad size", [](Lumps& w) { w.surfaces[PATCH].patchHeight = 2; });
    table.emplace_back("Mv_strncpyz: destsize < 1", LUMP_ENTITIES, -1000000);
    for (const Lump lump :
         {LUMP_MATERIALS, LUMP_PLANES, LUMP_SURFACES, LUMP_DRAW_VERTICES, LUMP_DRAW_INDEXES, LUMP_LEAF_SURFACES,
          LUMP_NODES, LUMP_LEAVES, LUMP_SUBMODELS, LUMP_FOGS, LUMP_BRUSHES, LUMP_BRUSH_SIDES}) {
        // The lump's length is no longer a whole number of records, which is checked for each of
        // these lumps.
        table.emplace_back("LoadMap: funny lump size in maps/bad", lump, 1);
    }
    std::ranges::copy(Support::CommonWorldDamage(), std::back_inserter(table));

    const Lumps good = Furnished();
    for (int i = 0; const Support::WorldDamage& damage : table) {
        const std::string name = "bad" + std::to_string(i++);
        AddFiles({{"maps/" + name + ".bsp", damage.Apply(good)}});
        EXPECT_THAT(DropMessage([&] { LoadMap(name); }), HasSubstr(damage.drop));
        // A drop in the middle of loading must not leave a half-built world behind, or the next
        // round would stop at the check for a redundant load.
        EXPECT_EQ(tr.world, nullptr);
    }
    AddFiles({{"maps/short.bsp", good.Bytes().substr(0, sizeof(Header) - 1)}});
    EXPECT_THAT(DropMessage([&] { LoadMap("short"); }), HasSubstr("the header is incomplete"));
    // After all those drops the same renderer must still load a good map.
    LoadWorld(good);
}

TEST_F(WorldLoad, DrawsFilesThatAreOddButLegal)
{
    Lumps lumps = Furnished();
    // A face with neither vertices nor indexes is accepted and gets a plane at distance 0.
    // Vertices alone at zero are refused, because the indexes would then point at nothing.
    lumps.surfaces[FACE].vertexCount = lumps.surfaces[FACE].indexCount = 0;
    lumps.surfaces[PATCH].lightmap = INT32_MIN;
    // One is an odd width, so it passes the size check, but it leaves a line without triangles.
    lumps.surfaces[PATCH].patchWidth = 1;
    lumps.vertices[lumps.surfaces[PATCH].firstVertex].position = glm::vec3(INFINITY);
    lumps.vertices[lumps.surfaces[SOUP].firstVertex].texCoords = glm::vec2(NAN);
    lumps.fogs[0].brush = GLOBAL_FOG_BRUSH;
    // A name that fills its field has no terminator, so the loader has to cut the last character.
    std::ranges::fill(lumps.materials[0].name, 'x');
    for (Leaf& leaf : lumps.leaves) {
        // The cluster lies far beyond the visibility data, so a lookup has to check it first.
        leaf.cluster = 5000;
    }
    LoadWorld(lumps);
    EXPECT_EQ(tr.world->globalFog, 1);
    EXPECT_EQ(static_cast<srfSurfaceFace_t*>(tr.world->surfaces[FACE].data)->plane.dist, 0);
    EXPECT_EQ(std::strlen(tr.world->shaders[0].name), NAME_SIZE - 1);
    EXPECT_TRUE(static_cast<srfGridMesh_t*>(tr.world->surfaces[PATCH].data)->triangles.empty()) << "a single line";
    DrawScene(Camera());

    // Brushes matter to the renderer only when there are fog volumes.
    Lumps fogless = Furnished();
    fogless.fogs.clear();
    // The brush lump has a bad length here, but it is not looked at without fogs. The one fog that
    // remains is the entry for no fog.
    AddFiles({{"maps/fogless.bsp", Support::WorldDamage("", LUMP_BRUSHES, 1).Apply(fogless)}});
    LoadMap("fogless");
    EXPECT_EQ(tr.world->fogs.size(), 1U);
}

TEST_F(WorldLoad, WalksATreeOfAnyDepth)
{
    // A chain of nodes in front of the real root, which the view has to descend with something still to do at each.
    constexpr int32_t DEPTH = 200000;
    Lumps lumps = Furnished();
    Node link = lumps.nodes[0];
    // The whole room lies above this plane, so the camera is always on the front side, where the
    // chain goes on. The back side is an empty leaf of no cluster.
    link.plane = lumps.PlaneNumber({UP, -1000});
    // The leaf's number is the size before it is added. Putting it at the end keeps the numbers of
    // the other leaves.
    link.children[1] = LeafChild(static_cast<int32_t>(lumps.leaves.size()));
    lumps.leaves.push_back({-1, NO_AREA, {}, {}, 0, 0, 0, 0});
    for (Node& node : lumps.nodes) {
        for (int32_t& child : node.children) {
            // The old nodes move up by DEPTH, so links to nodes follow them. Negative children
            // name leaves and stay as they are.
            child += child >= 0 ? DEPTH : 0;
        }
    }
    lumps.nodes.insert(lumps.nodes.begin(), DEPTH, link);
    for (int32_t i = 0; i < DEPTH; i++) {
        // The last link, DEPTH - 1, leads to DEPTH, where the old root now is.
        lumps.nodes[i].children[0] = i + 1;
    }
    LoadWorld(lumps);
    // The wall is seen only if the walk gets to the end of the chain. One that called itself for
    // each node would need 200000 nested calls.
    EXPECT_GT(DrawScene(Camera(ROOM_CENTER, NORTH)).At(WIDTH / 2, HEIGHT / 2).red, 0);
}

TEST(WorldMesh, EachConnectedPieceIsRecentredByItself)
{
    const std::vector before = {10.25f, 3.0f, 11.75f, 4.0f, 3.5f, 11.0f, 10.25f, 11.5f};
    const std::vector after = {0.25f, 0.0f, 1.75f, 1.0f, 0.5f, 1.0f, 0.25f, 1.5f};
    std::vector<srfVert_t> verts(before.size());
    for (size_t i = 0; i < verts.size(); i++) {
        verts[i].st.s = before[i];
    }
    // Each piece moves by a whole number, the integer part of its smallest value, so a repeating
    // texture looks the same. Vertices 7, 5 and 2 are joined by 0 through the last, degenerate
    // triangle, and its 10.25 makes them move by 10 rather than 11. Vertices 1, 3 and 4 move by 3,
    // and vertex 6, in no triangle, by its own 10.
    R_RecenterTexCoords(verts, std::vector<srfTriangle_t>{{{7, 5, 2}, false}, {{1, 3, 4}, false}, {{5, 0, 5}, false}});
    for (size_t i = 0; i < verts.size(); i++) {
        EXPECT_EQ(verts[i].st.s, after[i]) << i;
    }
}

} // namespace
