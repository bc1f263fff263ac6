// The geometry of lights.
#include "renderer/lights/light_test.h"
#include "renderer/tr_world/lights/setup.h"

namespace {

using LightSetup = LightTest;

// Builds a light without a scene, so that its geometry can be checked by itself. The description
// fills the base part of a zeroed light, then the shape is set up, then the frustum.
trRefLight_t SetUpLight(refLight_t description)
{
    trRefLight_t light{};
    static_cast<refLight_t&>(light) = description;
    R_SetupLightShape(light);
    R_SetupLightFrustum(light);
    return light;
}

// A box one unit wide stands in for a point, with half a unit to spare on either side.
Bounds Around(glm::vec3 point)
{
    return {point - 0.5f, point + 0.5f};
}

TEST_F(LightSetup, AProjectiveLightSpansFromItsStartToItsEnd)
{
    Start();
    refLight_t description{};
    description.rlType = RL_PROJ;
    description.origin = {1000, 0, 0};
    // The turn takes the light's forward axis from +x to +y, so in the world it shines from (1000,
    // 0, 0) to (1000, 100, 0), with 50 to either side in x and 25 in z at the far end.
    description.rotation = Content::Turn(90, UP);
    description.projTarget = description.projEnd = {100, 0, 0};
    description.projRight = {0, -50, 0};
    description.projUp = {0, 0, 25};

    for (const float start : {0.0f, 10.0f}) {
        description.projStart = {start, 0, 0};
        const trRefLight_t light = SetUpLight(description);
        EXPECT_LT(glm::distance(light.lightSpaceBounds.mins, {start, -50, -25}), 0.01f);
        EXPECT_LT(glm::distance(light.lightSpaceBounds.maxs, {100, 50, 25}), 0.01f);
        // Five units along the axis is inside a light that starts at 0, but before the start of
        // one that starts at 10.
        EXPECT_EQ(R_CullLightWorldBounds(light, Around({1000, 5, 0})), start == 0 ? CULL_IN : CULL_OUT);
        // At y 94.5, the near face of this box, the light is 47 wide to each side, so 40.5 still
        // fits. The next box straddles the end at 100, and the last is above the light's height of
        // about 24.
        EXPECT_EQ(R_CullLightWorldBounds(light, Around({1040, 95, 0})), CULL_IN);
        EXPECT_EQ(R_CullLightWorldBounds(light, Around({1000, 100, 0})), CULL_CLIP);
        EXPECT_EQ(R_CullLightWorldBounds(light, Around({1000, 95, 40})), CULL_OUT);
    }
}

TEST_F(LightSetup, AProjectiveLightShinesFromItsStartToItsEnd)
{
    Set("r_dynamicLight", "-1");
    // Counted from the origin at height 300, the light starts at 200 and ends at -20, so the floor
    // lies just inside its end.
    const Content::Entity keys = {{"light_target", "0 0 -300"},
                                  {"light_right", "0 -300 0"},
                                  {"light_up", "300 0 0"},
                                  {"light_start", "0 0 -100"},
                                  {"light_end", "0 0 -320"}};
    LoadWorld(Hall({StaticLight({0, 0, 300}, keys)}));
    camera = Camera({-200, 0, 150}, glm::vec3(1, 0, -0.6f));
    Set("r_staticLight", "0");
    const Support::Picture dark = DrawScene(camera);
    Set("r_staticLight", "1");
    const Support::Picture lit = DrawScene(camera);
    // It adds 31 levels there through an anisotropic filter, 30 through a trilinear one.
    EXPECT_GE(Brightness(lit, {0, 0, 0}), Brightness(dark, {0, 0, 0}) + 30);
}

TEST_F(LightSetup, BoxesReachOnlyTheirSidesOfAShadowCube)
{
    Set("cg_shadows", "2");
    Start();
    refLight_t description{};
    description.origin = {10, 20, 30};
    description.rotation = Content::Turn(30, EAST);
    description.radius = 200;
    const trRefLight_t light = SetUpLight(description);
    // The radius is half the side of a cube, whose corners are 200 times the square root of 3
    // away.
    EXPECT_NEAR(light.boundingRadius, 346.41f, 0.01f);

    const glm::vec3 directions[] = {EAST, -EAST, NORTH, -NORTH, UP, -UP};
    for (int side = 0; side < std::ssize(directions); ++side) {
        // The light's turn by 30 degrees must not matter: the sides follow the world's axes, with
        // bits in the order of the directions above.
        EXPECT_EQ(R_CalcLightCubeSideBits(light, Around(light.origin + 50.0f * directions[side])), 1 << side);
    }
    // Halfway between +x and -z the box touches both sides, bit 0 and bit 5.
    EXPECT_EQ(R_CalcLightCubeSideBits(light, Around(light.origin + 50.0f * (EAST - UP))), 0b100001);
}

} // namespace
