// Lights that have passes of their own.
#include "content/model/skeletal_model.h"
#include "renderer/lights/light_test.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_common/surface/interaction.h"

using namespace Support;

namespace {

// Lights the hall through passes that belong to one light, which the constructor asks for before a
// test loads its world. Three tests draw the same scene with one thing changed, such as the
// light's colour, its radius or a cvar, and compare brightness at chosen points or whole pictures.
// The last test floods a frame with lights and reads the renderer's own interaction counter
// instead of pixels.
class ForwardLights : public LightTest {
protected:
    ForwardLights() { Set("r_dynamicLight", "-1"); }
};

TEST_F(ForwardLights, ADynamicLightBrightensTheFloorAndModelsWithinItsScissor)
{
    AddBallFile();
    LoadWorld(Hall());
    const refEntity_t ball = Ball({100, 40, 16});
    // The dark picture has a black light rather than none, so the two scenes differ in colour
    // alone.
    const auto draw = [&](glm::vec3 color) {
        return DrawScene(camera, [&] {
            re.RE_AddRefEntityToScene(&ball);
            AddLight({100, 0, 50}, 120, color);
        });
    };
    const Picture dark = draw(glm::vec3(0));
    const Picture lit = draw({1, 0, 0});
    // The first point is the floor under the light. The second is on the ball's upper side towards
    // the light: (0, -8, 13) from its centre, about 15 of its 16 units out.
    for (const glm::vec3 point : {glm::vec3(100, 0, 0), {100, 32, 29}}) {
        EXPECT_GT(Brightness(lit, point), Brightness(dark, point) + 30);
        // A red light must leave green as it was, so a gain in overall brightness would not pass
        // for the right colour.
        EXPECT_EQ(Seen(lit, camera, point).green, Seen(dark, camera, point).green);
    }
    // This point is about 206 units from the light, beyond its radius of 120.
    EXPECT_EQ(Brightness(lit, {-100, 0, 0}), Brightness(dark, {-100, 0, 0}));

    for (const char* mode : {"0", "2"}) {
        Set("r_lightScissors", mode);
        EXPECT_EQ(draw({1, 0, 0}).CountDifferences(lit), 0) << mode;
    }
}

// Shaded by their normals also where models are posed on the CPU, so that both paths look alike.
TEST_F(ForwardLights, ADarkeningLightShadesTheSideOfModelsThatFacesIt)
{
    Content::Mesh mesh{"ball", "wall"};
    // A capsule with an axis of just 0.01 is in effect a ball of radius 16.
    mesh.AddCapsule(glm::vec3(0), {0, 0, 0.01f}, 16, 24);
    AddFiles({{"ball.md3", Content::Md3Bytes({{{mesh}}})}, {"ball.iqm", Content::IqmBytes({{}, {mesh}})}});
    const glm::vec3 center(100, 0, 16);
    // Both points are about 15.6 units from the centre and on the upper half, which the camera
    // above can see. This one lies on the line to the light, the other is its mirror image in y.
    const glm::vec3 facing = center + glm::vec3(0, 11, 11);
    const glm::vec3 away = center + glm::vec3(0, -11, 11);
    for (const char* model : {"ball.md3", "ball.iqm"}) {
        std::vector<Picture> pictures;
        for (const char* buffered : {"1", "0"}) {
            SCOPED_TRACE(testing::Message() << model << ", r_vboModels " << buffered);
            Set("r_vboModels", buffered);
            LoadWorld(Hall());
            refEntity_t ball = Entity(RT_MODEL, center);
            ball.model = re.RE_RegisterModel(model);
            ball.skeleton.scale = 1;
            const auto draw = [&](float radius) {
                return DrawScene(camera, [&] {
                    re.RE_AddRefEntityToScene(&ball);
                    AddLight(center + glm::vec3(0, 30, 30), radius, glm::vec3(1), REF_INVERSE_DLIGHT);
                });
            };
            const Picture plain = draw(0);
            pictures.push_back(draw(100));
            // Reads the newest picture when called, so it is used after the push_back above.
            const auto loss = [&](glm::vec3 point) {
                return Brightness(plain, point) - Brightness(pictures.back(), point);
            };
            EXPECT_GT(loss(facing), loss(away) + 20) << loss(facing) << " " << loss(away);
        }
        EXPECT_LT(pictures[0].CountDifferences(pictures[1], 8), 10) << model;
    }
}

TEST_F(ForwardLights, AStaticLightLooksAlikeWithAndWithoutItsMeshes)
{
    camera = Camera({-100, 0, 64});
    const glm::vec3 wall(256, 120, 64);
    for (const char* shadows : {"1", "3"}) {
        std::vector<Picture> pictures;
        for (const char* meshes : {"1", "0"}) {
            Set("cg_shadows", shadows);
            Set("r_vboLighting", meshes);
            Restart();
            // The second light has no "noradiosity" key, so it belongs to the light maps; the wall
            // near it must look the same whether r_staticLight is on or off.
            LoadWorld(
                HallWithPillar({StaticLight({180, 120, 64}), {{"classname", "light"}, {"origin", "200 -200 64"}}}));
            Set("r_staticLight", "0");
            const Picture dark = DrawScene(camera);
            Set("r_staticLight", "1");
            pictures.push_back(DrawScene(camera));
            EXPECT_GT(Brightness(pictures.back(), wall), Brightness(dark, wall) + 50);
            EXPECT_EQ(Brightness(pictures.back(), {256, -200, 64}), Brightness(dark, {256, -200, 64})) << "baked";
        }
        EXPECT_EQ(pictures[0].CountDifferences(pictures[1]), 0) << "cg_shadows " << shadows;
    }
}

TEST_F(ForwardLights, WhatDoesNotFitInTheFrameIsDropped)
{
    Content::World world = Hall();
    for (int i = 0; i < 600; ++i) {
        // The triangles' corners stand 2 units apart in 30 columns and 20 rows, at height 1.
        const glm::vec3 corner(i % 30 * 2, i / 30 * 2, 1);
        world.main.surfaces.push_back(Content::Polygon("speck", {corner, corner + NORTH, corner + EAST}));
    }
    world.materials["speck"].lightmapped = false;

    // A material that lights do not brighten, so that its interactions cost no drawing.
    AddScript("speck { { map $whiteimage \n } }");
    LoadWorld(world);
    DrawScene(camera, [&] {
        for (int i = 0; i < 1000; ++i) {
            // The light's box reaches 44.5 units from (30, 20, 45): over the whole patch, and down
            // to 0.5, between the specks at 1 and the floor at 0. That offers 1000 times 600
            // pairs.
            AddLight({30, 20, 45}, 44.5f);
        }
    });
    // Equality shows both that the limit was reached and that it held.
    EXPECT_EQ(tr.refdef.interactionsIssued, MAX_INTERACTIONS);
}

} // namespace
