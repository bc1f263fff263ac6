// Dynamic lights through the light tiles.
#include "renderer/gl_shader/programs.h"
#include "renderer/lights/light_test.h"
#include "renderer/tr_common/scene/scene_light.h"

using namespace Support;

namespace {

using TiledLights = LightTest;

// Each light colours one channel of a small patch, so a light that is lost, misplaced or read from
// another's record shows up as a wrong colour at a known point.
TEST_F(TiledLights, HundredsOfLightsLandInTheirTilesInEveryEncoding)
{
    constexpr int SIDE = 18;
    // A grid of 18 by 18, or 324 lights, 24 units apart and from -204 to 204 in both directions.
    const auto place = [](int i) { return glm::vec3(24 * (i % SIDE) - 204, 24 * (i / SIDE) - 204, 0); };
    // Neighbours get different channels along rows and columns: light 0 is red, while light 1
    // beside it and light 18 in the next row are green.
    const auto channel = [](int i) { return (i + i / SIDE) % 3; };

    for (const auto& [buffers, integers] : {std::pair{"1", "1"}, {"0", "1"}, {"1", "0"}, {"0", "0"}}) {
        SCOPED_TRACE(std::string("uniform buffers ") + buffers + ", integer textures " + integers);
        Set("r_arb_uniform_buffer_object", buffers);
        Set("r_ext_texture_integer", integers);
        Restart();
        LoadWorld(Hall());
        const int unlit = Brightness(DrawScene(camera), {0, 0, 0});

        const Picture picture = DrawScene(camera, [&] {
            // It reaches nothing here; it has no record, and must leave no gap.
            AddLight({0, 0, 100}, 10, glm::vec3(1), REF_INVERSE_DLIGHT);
            for (int i = 0; i < SIDE * SIDE; ++i) {
                // A column of the unit matrix is a pure red, green or blue. With radius 8 at
                // height 2, the light reaches less than 8 units across the floor, short of the 12
                // that are halfway to its neighbour.
                AddLight(place(i) + UP * 2.0f, 8, 2.0f * glm::mat3(1)[channel(i)]);
            }
        });
        for (int i = 0; i < SIDE * SIDE; ++i) {
            const Pixel seen = Seen(picture, camera, place(i));
            // One value is subtracted from all three channels, which takes the unlit floor to be
            // grey.
            const glm::ivec3 gain = glm::ivec3(seen.red, seen.green, seen.blue) - unlit;
            ASSERT_GT(gain[channel(i)], 50) << "light " << i;
            // The next channel is that of the following light in the row, so a mix-up with it
            // would be caught here.
            ASSERT_LT(gain[(channel(i) + 1) % 3], 20) << "light " << i;
        }
    }
}

TEST_F(TiledLights, TheLastFourOfAFullSceneAreLeftOutAndSpoilNoList)
{
    LoadWorld(Hall());
    const glm::vec3 kept(-100, 0, 0);
    const glm::vec3 dropped(100, 0, 0);
    const int unlit = Brightness(DrawScene(camera), kept);
    const Picture picture = DrawScene(camera, [&] {
        // The lights at height -500 reach nothing, but they use up places, so that those at the
        // end come out with the intended numbers.
        for (int i = 0; i < MAX_REF_LIGHTS; ++i) {
            // Light 1016 shares its layer's lists with light 1020, whose entry would read as the end of a list.
            const glm::vec3 place = i == 1016 || i == 1020 ? kept : i > 1020 ? dropped : glm::vec3(0, 0, -500);
            AddLight(place + UP * 4.0f, 20);
        }
    });
    EXPECT_GT(Brightness(picture, kept), unlit + 30);
    // The unlit value was measured at the other point, which is its mirror image in a symmetric
    // hall.
    EXPECT_EQ(Brightness(picture, dropped), unlit);
}

TEST_F(TiledLights, FollowAViewportThatIsPartOfTheWindow)
{
    LoadWorld(Hall());
    // An offset and half the size make window and viewport coordinates disagree, so tiles that
    // were looked up by the wrong ones would miss a light this small.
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

// With forward static lights, a map's light is drawn by its own passes, and once: not in the tiles as well.
TEST_F(TiledLights, AMapsLightsAreTiledOnlyWhenStaticLightsAre)
{
    LoadWorld(Hall());
    const int unlit = Brightness(DrawScene(camera), {0, 0, 0});
    LoadWorld(Hall({StaticLight({0, 0, 100}, {{"light", "120"}})}));
    // Drawn before r_staticLight is touched, so this is the tiled brightness that the forward
    // picture is measured against.
    const int tiled = Brightness(DrawScene(camera), {0, 0, 0});
    EXPECT_GT(tiled, unlit + 25);
    Set("r_staticLight", "0");
    EXPECT_EQ(Brightness(DrawScene(camera), {0, 0, 0}), unlit);
    Set("r_staticLight", "1");
    const int forward = Brightness(DrawScene(camera), {0, 0, 0});
    EXPECT_GT(forward, unlit + 15);
    // The forward light alone adds more than 15, so a light drawn both ways would end up above
    // this limit.
    EXPECT_LT(forward, tiled + 10) << "drawn twice";
}

TEST_F(TiledLights, LightsThatNeedPassesOfTheirOwnGetThem)
{
    AddBallFile();
    for (const char* renderThread : {"0", "1"}) {
        SCOPED_TRACE(std::string("r_smp ") + renderThread);
        Set("r_smp", renderThread);
        Set("r_lightScissors", "1");
        // The second round also depends on this, as it expects the forward program to be absent
        // again.
        Stop(); // the render thread starts with a window
        LoadWorld(Hall());
        const refEntity_t ball = Ball({-100, 0, 40});
        const auto draw = [&](float radius) {
            return DrawScene(camera, [&] {
                re.RE_AddRefEntityToScene(&ball);
                AddLight({-100, 0, 70}, radius, glm::vec3(1), REF_INVERSE_DLIGHT);
            });
        };
        // Has to come before the first draw with a darkening light, which is what brings the
        // program into being.
        EXPECT_EQ(gl_forwardLightingShader_omniXYZ, nullptr) << "the start-up makes the tiled programs only";
        const Picture plain = draw(0);
        const Picture darkened = draw(150);
        EXPECT_NE(gl_forwardLightingShader_omniXYZ, nullptr);
        // The ball's top is at 40 + 16 = 56, right below the light; the floor point is about 81
        // units from the light, within its 150.
        for (const glm::vec3 point : {glm::vec3(-100, 40, 0), {-100, 0, 56}}) {
            EXPECT_LT(Brightness(darkened, point), Brightness(plain, point) - 10) << "the floor, then the ball";
        }
        // These are about 212 and 260 units away from the light.
        for (const glm::vec3 point : {glm::vec3(-100, 200, 0), {150, 0, 0}}) {
            EXPECT_EQ(Brightness(darkened, point), Brightness(plain, point)) << "beyond the light's reach";
        }
        // The picture compared with was drawn with mode 1. The mode may change how much is drawn,
        // but no pixel; the next round sets it back to 1.
        for (const char* mode : {"0", "2"}) {
            Set("r_lightScissors", mode);
            EXPECT_EQ(draw(150).CountDifferences(darkened), 0) << mode;
        }
    }

    // So does a map's light that is not part of the light maps.
    Set("r_staticLight", "1");
    // Without a "light" key in the map, the point is judged by switching r_staticLight off in the
    // same world, so the light maps cancel out.
    LoadWorld(Hall({StaticLight({100, 0, 50})}));
    const int lit = Brightness(DrawScene(camera), {0, 0, 0});
    Set("r_staticLight", "0");
    EXPECT_GT(lit, Brightness(DrawScene(camera), {0, 0, 0}) + 30);
}

} // namespace
