// "buildcubemaps", and the reflections that its probes give.
#include "renderer/tr_world/probes.h"
#include "support/scene_test.h"

using namespace Support;

namespace {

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
        world.cells = {
            {.box = {glm::vec3(-136), glm::vec3(136)}, .floor = "floor", .walls = "wall", .ceiling = "wall"}};
        Content::EncloseCells(world);
        for (const auto& wall : WALLS) {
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
        EXPECT_FALSE(R_HasCubeProbes());
        EXPECT_THAT(Execute("buildcubemaps"), testing::HasSubstr("cubemap probes pre-rendering time of 1 cubes"));
        ASSERT_EQ(R_CubeProbes().size(), 1u);
        const glm::vec3 origin = R_CubeProbes()[0].origin;
        EXPECT_EQ(R_FindTwoNearestCubeMaps(origin).nearest, &R_CubeProbes()[0]);
        EXPECT_EQ(R_FindTwoNearestCubeMaps(origin).second, nullptr);

        for (const auto& wall : WALLS) {
            SCOPED_TRACE(testing::Message() << wall.name << ", r_smp " << renderThread);
            const refdef_t towards = Camera(origin, wall.outwards);
            const Picture direct = DrawScene(towards);

            // The mirror box, seen from the wall's side, mirrors that wall.
            const refdef_t back = Camera(origin + 16.0f * wall.outwards, -wall.outwards);
            const Picture reflected = DrawScene(back);

            for (const glm::vec2 at : {glm::vec2(1, 1), glm::vec2(1, -1), glm::vec2(-1, 1), glm::vec2(-1, -1)}) {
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
    const Picture plain = DrawScene(camera);
    const Picture after = DrawScene(camera, [&] { re.RE_AddRefEntityToScene(&arm); });
    EXPECT_GT(after.CountDifferences(plain), 100) << "the arm";
    for (const glm::vec2 at : {glm::vec2(1, 1), glm::vec2(1, -1), glm::vec2(-1, 1), glm::vec2(-1, -1)}) {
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

    for (const glm::vec3 offset : {glm::vec3(0), EAST, -40.0f * EAST}) {
        SCOPED_TRACE(testing::Message() << "from " << offset.x << " units east of the probe");
        EXPECT_EQ(R_FindTwoNearestCubeMaps(probe.origin + offset).nearest, &probe);
        EXPECT_THAT(DrawScene(Camera(probe.origin + offset)).At(WIDTH / 2, HEIGHT / 2), IsNear(WALLS[1].color));
    }
}

} // namespace
