// Dynamic lights through the light tiles.
#include "renderer/lights/light_test.h"

using namespace Support;

namespace {

using TiledLights = LightTest;

TEST_F(TiledLights, HundredsOfLightsLandInTheirTilesInEveryEncoding)
{
    constexpr int SIDE = 18;
    const auto place = [](int i) { return glm::vec3(24 * (i % SIDE) - 204, 24 * (i / SIDE) - 204, 0); };
    const auto channel = [](int i) { return (i + i / SIDE) % 3; };

    for (const auto& [buffers, integers] : {std::pair{"1", "1"}, {"0", "1"}, {"1", "0"}, {"0", "0"}}) {
        SCOPED_TRACE(std::string("uniform buffers ") + buffers + ", integer textures " + integers);
        Set("r_arb_uniform_buffer_object", buffers);
        Set("r_ext_texture_integer", integers);
        Restart();
        LoadWorld(Hall());
        const int unlit = Brightness(DrawScene(camera), {0, 0, 0});

        const Picture picture = DrawScene(camera, [&] {
            AddLight({0, 0, 100}, 300, glm::vec3(1), REF_INVERSE_DLIGHT); // it has no record, and must leave no gap
            for (int i = 0; i < SIDE * SIDE; ++i) {
                AddLight(place(i) + UP * 2.0f, 8, 2.0f * glm::mat3(1)[channel(i)]);
            }
        });
        for (int i = 0; i < SIDE * SIDE; ++i) {
            const Pixel seen = Seen(picture, camera, place(i));
            const glm::ivec3 gain = glm::ivec3(seen.red, seen.green, seen.blue) - unlit;
            ASSERT_GT(gain[channel(i)], 50) << "light " << i;
            ASSERT_LT(gain[(channel(i) + 1) % 3], 20) << "light " << i;
        }
    }
}

TEST_F(TiledLights, FollowAViewportThatIsPartOfTheWindow)
{
    LoadWorld(Hall());
    camera.x = 150;
    camera.y = 10;
    camera.width = WIDTH / 2;
    camera.height = HEIGHT / 2;
    const glm::vec3 spot(150, 200, 0);
    const int unlit = Brightness(DrawScene(camera), spot);
    EXPECT_GT(Brightness(DrawScene(camera, [&] { AddLight(spot + UP * 4.0f, 20); }), spot), unlit + 30);
}

TEST_F(TiledLights, AMapsParallelLightLeavesThePictureAlone)
{
    LoadWorld(Hall());
    const Picture plain = DrawScene(camera);
    LoadWorld(Hall({StaticLight({0, 0, 100}, {{"parallel", "1"}})}));
    EXPECT_EQ(DrawScene(camera).CountDifferences(plain), 0);
}

TEST_F(TiledLights, AMapsLightsAreTiledOnlyWhenStaticLightsAre)
{
    LoadWorld(Hall());
    const Picture plain = DrawScene(camera);
    LoadWorld(Hall({StaticLight({0, 0, 100}, {{"light", "400"}})}));
    EXPECT_GT(Brightness(DrawScene(camera), {0, 0, 0}), Brightness(plain, {0, 0, 0}) + 30);
    for (const char* mode : {"0", "1"}) {
        Set("r_staticLight", mode);
        EXPECT_EQ(DrawScene(camera).CountDifferences(plain), 0) << "r_staticLight " << mode;
    }
}

TEST_F(TiledLights, LightsThatNeedForwardPassesAreLeftOut)
{
    AddBallFile();
    Set("r_staticLight", "1");
    LoadWorld(HallWithPillar({StaticLight({100, 0, 50})}));
    const refEntity_t ball = Ball({-100, 0, 40});
    const auto draw = [&](int flags) {
        return DrawScene(camera, [&] {
            if (flags) {
                AddLight({-100, 0, 100}, 200, glm::vec3(1), flags);
            }
            re.RE_AddRefEntityToScene(&ball);
        });
    };
    EXPECT_EQ(draw(REF_INVERSE_DLIGHT).CountDifferences(draw(0)), 0);
    EXPECT_EQ(draw(REF_INVERSE_DLIGHT | REF_RESTRICT_DLIGHT).CountDifferences(draw(0)), 0);
}

} // namespace
