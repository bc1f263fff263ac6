// Stages lit by the light maps, in a world whose probes give them reflections.
#include "renderer/tr_world/probes.h"
#include "support/scene_test.h"

using namespace Support;

namespace {

using ReflectiveStages = SceneTest;

// Reflective specular and physical mapping rule each other out, so only Phong stages take the probes' reflections.
TEST_F(ReflectiveStages, PhysicalAndPhongStagesAreBothDrawnBesideProbes)
{
    Set("r_reflectionMapping", "1");
    AddFiles({{"red.tga", Picture::Filled(4, 4, RED).Tga()}, {"green.tga", Picture::Filled(4, 4, GREEN).Tga()}});
    AddScript("pbr { diffuseMap red \n normalMap $flatimage \n physicalMap $blackimage \n }\n"
              "phong { diffuseMap green \n normalMap $flatimage \n specularMap $blackimage \n }");
    Content::World world = Room();
    world.main.surfaces.push_back(Content::Panel("pbr", {128, 64, 96}, {0, -64, 0}, {0, 0, -64}));
    world.main.surfaces.push_back(Content::Panel("phong", {128, 0, 96}, {0, -64, 0}, {0, 0, -64}));
    LoadWorld(world);
    Execute("buildcubemaps");
    ASSERT_TRUE(R_HasCubeProbes());

    const refdef_t camera = Camera();
    const Picture picture = DrawScene(camera);
    EXPECT_THAT(Seen(picture, camera, {128, 32, 64}), IsNear(Pixel{128, 0, 0}, 24));
    EXPECT_THAT(Seen(picture, camera, {128, -32, 64}), IsNear(Pixel{0, 128, 0}, 24));
}

} // namespace
