// Sampling the light grid of a loaded world.
#include "renderer/tr_world/lights/light_grid.h"

#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_world/world.h"
#include "support/scene_test.h"

namespace {

// Two levels of the stored bytes.
constexpr float TOLERANCE = 0.02f;

struct Light {
    glm::vec3 ambient, directed, direction;
};

// Compares by distance, so the errors of all three components count together.
testing::Matcher<glm::vec3> IsNear(glm::vec3 expected)
{
    return testing::Truly([=](glm::vec3 actual) { return glm::distance(actual, expected) < TOLERANCE; });
}

class LightGridTest : public Support::SceneTest {
protected:
    Light LightAt(glm::vec3 point)
    {
        Light light{};
        // EXPECT rather than ASSERT, because ASSERT cannot leave a function that returns a value.
        EXPECT_EQ(re.R_LightForPoint(point, light.ambient, light.directed, light.direction), 1);
        return light;
    }
};

TEST_F(LightGridTest, ReturnsTheWrittenLightAfterTheColorShift)
{
    // The angles count 255 steps to a turn: from straight up, then from east towards north.
    const struct {
        uint8_t polar, azimuth;
        // 64 steps are 64 / 255 of a turn, about 90 degrees; 106 are about 150, which gives sin
        // 0.5 and cos -0.866. The rounding to whole steps stays within TOLERANCE.
        glm::vec3 direction;
    } cases[] = {{0, 0, UP}, {64, 64, NORTH}, {106, 0, {0.5f, 0, -0.866f}}};

    for (const auto& [polar, azimuth, direction] : cases) {
        Content::WorldLumps lumps = Content::Compile(Room());
        // With the same light in every point, the result does not depend on which points are
        // blended.
        std::ranges::fill(lumps.lightGrid, WorldFile::LightGridPoint{{20, 10, 0}, {60, 30, 0}, polar, azimuth});
        LoadWorld(lumps);

        const Light light = LightAt({10, -70, 50});
        // The shift multiplies the bytes by four: 20 becomes 80, and 60 becomes 240.
        EXPECT_THAT(light.ambient, IsNear(glm::vec3(80, 40, 0) / 255.0f));
        EXPECT_THAT(light.directed, IsNear(glm::vec3(240, 120, 0) / 255.0f));
        EXPECT_THAT(light.direction, IsNear(direction));
    }
}

TEST_F(LightGridTest, BlendsThePointsThatAreNotBlack)
{
    LoadWorld(Room());
    const world_t& world = *tr.world;
    // Turns grid steps into a world position, so at(1, 0) is exactly the second point along x.
    const auto at = [&](float x, float y) { return world.lightGridOrigin + glm::vec3(x, y, 0) * world.lightGridSize; };
    std::ranges::fill(world.lightGridData1, glm::u8vec4(0));
    world.lightGridData1[0] = {100, 0, 0, 255};
    world.lightGridData1[1] = {0, 100, 0, 255};
    world.lightGridData1.back() = {0, 0, 100, 255};
    constexpr float FULL = 200 / 255.0f;

    // The four corners weigh 0.375, 0.125, 0.375 and 0.125, but the two at y = 1 are black.
    // Dividing by the remaining 0.5 gives 0.75 red and 0.25 green; without that the light would be
    // half as bright.
    EXPECT_THAT(LightAt(at(0.25f, 0.5f)).ambient, IsNear({0.75f * FULL, 0.25f * FULL, 0}));
    // Positions outside the grid are clamped to its nearest point, here the first and below the
    // last. NaN has to end up on a valid point too, the first.
    EXPECT_THAT(LightAt(glm::vec3(-1e30f)).ambient, IsNear({FULL, 0, 0}));
    EXPECT_THAT(LightAt(glm::vec3(1e30f)).ambient, IsNear({0, 0, FULL}));
    EXPECT_THAT(LightAt(glm::vec3(std::nanf(""))).ambient, IsNear({FULL, 0, 0}));

    // All points around this position are black, so no weight is left to divide by and the
    // fallback light is returned.
    const Light dark = LightAt(at(3.5f, 3.5f));
    EXPECT_THAT(dark.ambient, IsNear(glm::vec3(0.125f))) << "r_forceAmbient";
    EXPECT_EQ(dark.direction, UP);

    trRefEntity_t entity{};
    entity.renderFlags = RF_LIGHTING_ORIGIN | RF_MINLIGHT;
    entity.lightingOrigin = at(1, 0);
    R_SetupEntityLighting({}, entity);
    // The light comes from lightingOrigin, the green point, and not from the entity's own origin,
    // which stays zero. The minimum light is added to every channel.
    EXPECT_THAT(entity.ambientLight, IsNear(glm::vec3(0, FULL, 0) + 0.125f));
}

} // namespace
