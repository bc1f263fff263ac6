// "buildcubemaps", and the reflections that its probes give.
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_world/probes.h"
#include "renderer/tr_world/world.h"
#include "support/scene_test.h"

#include <random>

using namespace Support;

namespace {

// The name serves as both image and shader, and outwards points from the centre to the wall. The
// order matters: a test below takes WALLS[1] as the west wall.
const struct {
    const char* name;
    Content::Side side;
    glm::vec3 outwards;
    Pixel color;
} WALLS[] = {
    {"east", Content::EAST, {1, 0, 0}, {200, 0, 0}},   {"west", Content::WEST, {-1, 0, 0}, {0, 200, 0}},
    {"north", Content::NORTH, {0, 1, 0}, {0, 0, 200}}, {"south", Content::SOUTH, {0, -1, 0}, {200, 200, 0}},
    {"top", Content::TOP, {0, 0, 1}, {0, 200, 200}},   {"bottom", Content::BOTTOM, {0, 0, -1}, {200, 0, 200}},
};

class Probes : public SceneTest {
protected:
    Probes()
    {
        Set("r_reflectionMapping", "1");
        AddScript("chrome { cull none \n { reflectionMap $whiteimage \n } }");
        AddScript("outwardChrome { { reflectionMap $whiteimage \n } }");
    }

    // A cube whose six walls differ, each with a white patch off its centre that tells how it is turned.
    Content::World ColouredCube()
    {
        Content::World world;
        // The cell reaches 136 and the painted walls stand at 128, so they hide its own walls from
        // inside.
        world.cells = {
            {.box = {glm::vec3(-136), glm::vec3(136)}, .floor = "floor", .walls = "wall", .ceiling = "wall"}};
        Content::EncloseCells(world);
        for (const auto& wall : WALLS) {
            // The patch covers 6 of 16 pixels each way, so it stays in one corner and clear of the
            // wall's middle. A picture that is turned or mirrored moves it to another corner.
            const auto paint = [&](int x, int y) { return x < 6 && y < 6 ? WHITE : wall.color; };
            AddFiles({{std::string(wall.name) + ".tga", Picture::Paint(16, 16, paint).Tga()}});
            AddScript(std::string(wall.name) + " { cull none \n { clampMap " + wall.name + " \n } }");
            world.main.surfaces.push_back(Content::BoxSide(wall.name, {glm::vec3(-128), glm::vec3(128)}, wall.side));
        }
        return world;
    }
};

TEST_F(Probes, ReflectEachWallAsItLies)
{
    Start();
    EXPECT_EQ(Execute("buildcubemaps"), "") << "no world";

    // A box of mirrors around the probe, which faces away from it, and so is not in its pictures.
    Content::World world = ColouredCube();
    for (const auto& wall : WALLS) {
        world.main.surfaces.push_back(Content::BoxSide("outwardChrome", {glm::vec3(-8), glm::vec3(8)}, wall.side));
    }
    for (const char* renderThread : {"0", "1"}) {
        Set("r_smp", renderThread);
        Restart();
        LoadWorld(world);
        // Loading a world makes no probes; the command does.
        EXPECT_FALSE(R_HasCubeProbes());
        EXPECT_THAT(Execute("buildcubemaps"), testing::HasSubstr("cubemap probes pre-rendering time of 1 cubes"));
        ASSERT_EQ(R_CubeProbes().size(), 1u);
        const glm::vec3 origin = R_CubeProbes()[0].origin;
        EXPECT_EQ(R_FindTwoNearestCubeMaps(origin).nearest, &R_CubeProbes()[0]);
        // With a single probe there is no second one, and callers must expect null.
        EXPECT_EQ(R_FindTwoNearestCubeMaps(origin).second, nullptr);

        for (const auto& wall : WALLS) {
            SCOPED_TRACE(testing::Message() << wall.name << ", r_smp " << renderThread);
            const refdef_t towards = Camera(origin, wall.outwards);
            const Picture direct = DrawScene(towards);

            // The mirror box, seen from the wall's side, mirrors that wall.
            const refdef_t back = Camera(origin + 16.0f * wall.outwards, -wall.outwards);
            const Picture reflected = DrawScene(back);

            for (const glm::vec2 at : {glm::vec2(1, 1), glm::vec2(1, -1), glm::vec2(-1, 1), glm::vec2(-1, -1)}) {
                // Towards the east wall, a ray of (1, 0.6, 0.6) meets the box at (8, 4.8, 4.8).
                // The eye at (16, 0, 0) sees that point along (-8, 4.8, 4.8), which the face turns
                // into (8, 4.8, 4.8), the ray's own direction. So both pictures must show the same
                // spot of the wall. Other distances for the eye or the box would break this
                // equality.
                const glm::vec3 ray = towards.viewAxis * glm::vec3(1, 0.6f * at);
                EXPECT_THAT(Seen(reflected, back, origin + 8.0f * ray), IsNear(Seen(direct, towards, origin + ray), 4));
            }
        }
    }
}

// Drawn by the program of reflective materials, they take no skinning from a model that was drawn with it before.
TEST_F(Probes, BoxesStayInPlaceAfterAReflectiveSkinnedModel)
{
    LoadWorld(ColouredCube());
    Execute("buildcubemaps");
    ASSERT_FALSE(R_CubeProbes().empty());
    const glm::vec3 origin = R_CubeProbes()[0].origin;
    refEntity_t arm = Entity(RT_MODEL, origin + glm::vec3(-10, 30, -20));
    arm.model = re.RE_RegisterModel("models/arm.md5mesh");
    arm.customShader = re.RE_RegisterShader("chrome", RSF_DEFAULT);
    arm.skeleton.scale = 1;

    Set("r_showCubeProbes", "1");
    const refdef_t camera = Camera(origin + 40.0f * EAST, -EAST);
    // Drawn before the arm has been in any scene, so no skinning can be left over from it.
    const Picture plain = DrawScene(camera);
    const Picture after = DrawScene(camera, [&] { re.RE_AddRefEntityToScene(&arm); });
    // Without this the test would also pass if the arm were not drawn.
    EXPECT_GT(after.CountDifferences(plain), 100) << "the arm";
    for (const glm::vec2 at : {glm::vec2(1, 1), glm::vec2(1, -1), glm::vec2(-1, 1), glm::vec2(-1, -1)}) {
        // On the side of the box that faces the camera, while the arm's origin is behind that side
        // and 30 units north.
        const glm::vec3 onBox = origin + glm::vec3(8, 4.0f * at);
        EXPECT_THAT(Seen(after, camera, onBox), IsNear(Seen(plain, camera, onBox), 2));
    }
}

TEST_F(Probes, AreFoundByAReflectiveSurfaceAwayFromTheirOrigin)
{
    Content::World world = ColouredCube();
    world.main.surfaces.push_back(Content::Panel("chrome", {64, 8, 8}, {0, -16, 0}, {0, 0, -16}));
    LoadWorld(world);
    Execute("buildcubemaps");
    ASSERT_EQ(R_CubeProbes().size(), 1u);
    const cubemapProbe_t& probe = R_CubeProbes()[0];

    // All three places are west of the panel at x 64, so the view to the east meets it and is
    // reflected to the west wall. The middle of the picture shows that wall's plain colour, as its
    // white patch is in a corner.
    for (const glm::vec3 offset : {glm::vec3(0), EAST, -40.0f * EAST}) {
        SCOPED_TRACE(testing::Message() << "from " << offset.x << " units east of the probe");
        EXPECT_EQ(R_FindTwoNearestCubeMaps(probe.origin + offset).nearest, &probe);
        EXPECT_THAT(DrawScene(Camera(probe.origin + offset)).At(WIDTH / 2, HEIGHT / 2), IsNear(WALLS[1].color));
    }
}

// Leaves of a world with no tree, each a small box around its centre.
std::vector<bspNode_t> LeavesAt(const std::vector<glm::vec3>& centers, int area = 0)
{
    std::vector<bspNode_t> leaves(centers.size());
    for (size_t i = 0; i < centers.size(); ++i) {
        // The box is even on all sides, so its middle is exactly the centre given, which the tests
        // compare with the probe's origin.
        leaves[i].bounds = {centers[i] - 4.0f, centers[i] + 4.0f};
        leaves[i].area = area;
    }
    return leaves;
}

// A walk of all probes with a cube, in the order they were placed.
NearestCubeProbes NearestOfAll(const glm::vec3& position)
{
    // The reference for the search. Both comparisons are strict: of probes at the same distance
    // the first placed wins, and one exactly as far as the nearest is not taken as second. With
    // distances 300, 300 and 500, the result is the first and the third.
    NearestCubeProbes found{};
    // Probes farther away than this are not found, so the test's points must stay nearer; its
    // farthest, at a million on two axes, is about 1.4 million away.
    float toNearest = 9999999;
    float toSecond = 9999999;
    for (const cubemapProbe_t& probe : R_CubeProbes()) {
        const float distance = glm::length(probe.origin - position);
        if (!probe.cubemap) {
            continue;
        }
        if (distance < toNearest) {
            // The old nearest becomes the second. The right side is built before the assignment,
            // so it still reads the old value.
            found = {&probe, found.nearest};
            toSecond = toNearest;
            toNearest = distance;
        } else if (distance > toNearest && distance < toSecond) {
            found.second = &probe;
            toSecond = distance;
        }
    }
    return found;
}

TEST_F(Probes, TheTwoNearestOfManyAreFoundFromAnywhere)
{
    Start();
    // A fixed seed gives the same sequence in every run, so a failure can be repeated.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> across(-4000, 4000);
    std::uniform_real_distribution<float> upwards(-300, 600);
    std::vector<glm::vec3> centers;
    for (int i = 0; i < 800; ++i) {
        centers.push_back({across(random), across(random), upwards(random)});
    }
    // Far from the others: two at the same distance from a point between them, and one farther.
    const glm::vec3 between(0, 20000, 0);
    for (const glm::vec3 offset : {glm::vec3(-300, 0, 0), glm::vec3(300, 0, 0), glm::vec3(0, 0, 500)}) {
        centers.push_back(between + offset);
    }
    std::vector<bspNode_t> leaves = LeavesAt(centers);
    // One leaf outside all areas, among others that have one.
    leaves[3].area = -1;
    world_t world{};
    world.nodes = leaves;
    const std::span<cubemapProbe_t> probes = R_PlaceCubeProbes(world);
    ASSERT_GT(probes.size(), 700u);
    // Some are not rendered yet.
    for (size_t i = 0; i < probes.size(); ++i) {
        // Leaves out probes 5, 12, 19 and so on, which the search must pass over even when they
        // are nearest.
        probes[i].cubemap = i % 7 == 5 ? nullptr : tr.whiteCubeImage;
    }

    // Besides the tie, these are the origin of a probe without a cube, that of one with a cube at
    // distance 0, and two points far outside the field.
    std::vector<glm::vec3> points = {between, probes[5].origin, probes[6].origin, {1e6f, -1e6f, 0}, {0, 0, -1e5f}};
    std::uniform_real_distribution<float> around(-6000, 6000);
    for (int i = 0; i < 400; ++i) {
        points.push_back({around(random), around(random), around(random) * 0.2f});
    }
    for (const glm::vec3& point : points) {
        SCOPED_TRACE(testing::Message() << "at " << point.x << " " << point.y << " " << point.z);
        const NearestCubeProbes expected = NearestOfAll(point);
        // Makes each point a test of both results, not of two nulls that happen to agree.
        ASSERT_NE(expected.second, nullptr);
        const NearestCubeProbes found = R_FindTwoNearestCubeMaps(point);
        EXPECT_EQ(found.nearest, expected.nearest);
        EXPECT_EQ(found.second, expected.second);
    }
    EXPECT_EQ(R_FindTwoNearestCubeMaps(between).nearest->origin, between + glm::vec3(-300, 0, 0)) << "placed first";
    // The probe 300 units to the east is as near as the first, so the second is the one at 500.
    EXPECT_EQ(R_FindTwoNearestCubeMaps(between).second->origin, between + glm::vec3(0, 0, 500));
}

TEST_F(Probes, TheOneOfAWorldWithoutAreasIsNeverFound)
{
    Start();
    std::vector<bspNode_t> leaves = LeavesAt({{0, 0, 0}, {500, 0, 0}}, -1);
    world_t world{};
    world.nodes = leaves;
    const std::span<cubemapProbe_t> probes = R_PlaceCubeProbes(world);
    // Two leaves without an area share one probe, at the world's origin.
    ASSERT_EQ(probes.size(), 1u);
    EXPECT_EQ(probes[0].origin, glm::vec3(0));
    // With a cube in place, a missing picture cannot be why the search finds nothing. NearestOfAll
    // would return this probe, so it is no reference for such a world.
    probes[0].cubemap = tr.whiteCubeImage;
    EXPECT_TRUE(R_HasCubeProbes());
    EXPECT_EQ(R_FindTwoNearestCubeMaps(glm::vec3(0)).nearest, nullptr);
}

} // namespace
