// Lights in a scene of two views: each view keeps its own tiles, shadow detail and winding.
#include "renderer/lights/light_test.h"

using namespace Support;

namespace {

class MirroredLights : public LightTest {
protected:
    static constexpr float MIRROR_X = 255;

    void LoadHallWithMirror()
    {
        AddBallFile();
        AddScript("mirror { portal 2048 \n { map $whiteimage \n blendFunc filter \n depthWrite \n } }");
        Content::World world = Hall();
        world.main.surfaces.push_back(Content::Panel("mirror", {MIRROR_X, 200, 160}, {0, -400, 0}, {0, 0, -160}));
        LoadWorld(world);
    }

    Picture DrawWithMirror(const std::function<void()>& add)
    {
        const refEntity_t mirror = Entity(RT_PORTALSURFACE, {MIRROR_X - 8, 0, 80});
        return DrawScene(camera, [&] {
            re.RE_AddRefEntityToScene(&mirror);
            add();
        });
    }

    // A ball with a light above it, which throws its shadow onto this point of the floor.
    Picture DrawShadowAt(glm::vec3 spot)
    {
        const refEntity_t ball = Ball(spot + UP * 45.0f);
        return DrawWithMirror([&] {
            re.RE_AddRefEntityToScene(&ball);
            AddLight(spot + UP * 80.0f, 160);
        });
    }

    static glm::vec3 Reflected(glm::vec3 point) { return {2 * MIRROR_X - point.x, point.y, point.z}; }
};

TEST_F(MirroredLights, ATiledLightShowsBothDirectlyAndInTheMirror)
{
    LoadHallWithMirror();
    camera = Camera({60, 0, 150}, {1, 0, -0.7f});
    const glm::vec3 spot(170, 70, 0);
    const Picture dark = DrawWithMirror([] {});
    const Picture lit = DrawWithMirror([&] { AddLight(spot + UP * 3.0f, 16); });
    EXPECT_GT(Brightness(lit, spot), Brightness(dark, spot) + 40);
    EXPECT_GT(Brightness(lit, Reflected(spot)), Brightness(dark, Reflected(spot)) + 40);
}

TEST_F(MirroredLights, EachViewDrawsItsOwnShadows)
{
    Set("r_dynamicLight", "-1");
    Set("cg_shadows", "3");
    LoadHallWithMirror();
    const glm::vec3 beside = NORTH * 55.0f;

    camera = Camera({60, 0, 150}, {1, 0, -0.7f});
    const glm::vec3 nearSpot(170, 0, 0);
    const Picture close = DrawShadowAt(nearSpot);
    EXPECT_LT(Brightness(close, Reflected(nearSpot)), Brightness(close, Reflected(nearSpot + beside)) - 15);

    // In the mirror this light is too far away for a shadow map.
    Set("r_shadowLodBias", "2");
    camera = Camera({-250, 0, 80}, {1, 0, -0.3f});
    const glm::vec3 farSpot(-150, 0, 0);
    const Picture distant = DrawShadowAt(farSpot);
    EXPECT_LT(Brightness(distant, farSpot), Brightness(distant, farSpot + beside) - 15);
}

} // namespace
