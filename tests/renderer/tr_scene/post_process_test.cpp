// What happens to a scene's picture on its way into the window.
#include "content/model/md3_writer.h"
#include "renderer/tr_common/globals/tr.h"
#include "support/scene_test.h"

namespace {

using Support::IsNear;
using Support::Picture;
using Support::Pixel;

// A white room under this light shows as ROOM_COLOR.
constexpr glm::vec3 LIGHT(1, 0.5f, 0.25f);
constexpr Pixel ROOM_COLOR{252, 128, 64};

// The material "flat" takes its colour from the vertices, so a quad shows exactly the colour
// passed to AddQuad unless a later step changes it. The tests use this to tell which steps a
// picture has passed through.
class PostProcessTest : public Support::SceneTest {
protected:
    PostProcessTest()
    {
        AddScript(R"(flat { { map $whiteimage
                              rgbGen vertex } })");
    }
};

TEST_F(PostProcessTest, WeighsTheGradingTablesAndThenAppliesGamma)
{
    // The picture is a stack of 16 squares of 16 by 16: x selects red, the row within a square
    // green, and the square blue. Each step lowers the level by 17, so step 0 gives 255 and step
    // 15 gives 0, a full negative.
    const auto negative = [](int x, int y) {
        const auto level = [](int step) { return static_cast<uint8_t>(255 - 17 * step); };
        return Pixel{level(x), level(y % 16), level(y / 16)};
    };
    AddFiles({{"negative.tga", Picture::Paint(16, 256, negative).Tga()}});
    LoadWorld(Room(LIGHT));
    // The table goes into slot 2, which the third weight controls. The first weight belongs to the
    // ungraded picture.
    Draw([&] { re.RE_SetColorGrading(2, Material("negative", RSF_NOMIP)); });

    const struct {
        glm::vec4 weights;
        const char* gamma;
        Pixel expected;
    } cases[] = {
        {{1, 0, 0, 0}, "1", ROOM_COLOR},           {{0, 0, 1, 0}, "1", {3, 127, 191}},
        {{0.5f, 0, 0.25f, 0}, "1", {127, 96, 80}}, {{0.5f, 0, 0.25f, 0}, "2", {180, 156, 143}},
        {{0, 0, 0, 0}, "1", Support::BLACK},
    };
    // With weights 0.5 and 0.25, red is 0.5 * 252 + 0.25 * 3, about 127. The weights add up to
    // 0.75 and are not scaled to 1. Gamma 2 then takes the square root, 255 * sqrt(127 / 255) =
    // 180, so gamma must come after the weighing.
    for (const auto& [weights, gamma, expected] : cases) {
        Set("r_gamma", gamma);
        refdef_t camera = Camera();
        camera.gradingWeights = weights;
        EXPECT_THAT(DrawScene(camera).At(WIDTH / 2, HEIGHT / 2), IsNear(expected));
    }
}

TEST_F(PostProcessTest, SoftensAnEdgeWithFxaa)
{
    const auto blendedPixels = [&](const char* setting) {
        Set("r_FXAA", setting);
        LoadWorld(Room(LIGHT));
        const Picture picture = DrawScene(Camera(ROOM_CENTER, {1, 0.3f, 0.2f}), [&] {
            AddQuad("flat", {100, 0, 64}, 30, Support::BLUE);
        });
        // Without this check, a quad that is missing from the view would also leave no blended
        // pixels.
        EXPECT_GT(picture.Count(Support::BLUE), 5000);
        // What is neither room nor quad is a mixture. The tilted camera makes the quad's edges
        // slanted, so that there are steps to smooth.
        return WIDTH * HEIGHT - picture.Count(ROOM_COLOR) - picture.Count(Support::BLUE);
    };
    EXPECT_EQ(blendedPixels("0"), 0);
    EXPECT_THAT(blendedPixels("1"), testing::AllOf(testing::Gt(100), testing::Lt(1500)));
}

TEST_F(PostProcessTest, PutsASceneWithoutAWorldOverTheWindowAsItIs)
{
    Set("r_gamma", "2");
    Start();
    refdef_t camera = Camera(ROOM_CENTER, EAST, RDF_NOWORLDMODEL);
    // Weights of zero turn a scene with a world black, and gamma 2 would brighten it, so unchanged
    // colours show that neither step is applied here.
    camera.gradingWeights = {};
    camera.x = 200;
    camera.y = 20;
    camera.width = 160;
    camera.height = 120;

    const Picture picture = Draw([&] {
        re.RE_SetColor(Color::Blue);
        FillWindow(Material("white"));
        AddQuad("flat", {100, 20, 84}, 20, {100, 50, 0});
        re.RE_RenderScene(&camera);
        re.RE_SetColor(Color::Green);
        re.RE_StretchPic(0, 0, 10, 10, 0, 0, 1, 1, Material("white"));
    });
    EXPECT_THAT(Seen(picture, camera, {100, 20, 84}), IsNear({100, 50, 0}));
    // The quad is 40 units wide at a distance of 100, where the 160 pixels of the view span 200
    // units: 40 / 200 * 160 = 32.
    EXPECT_EQ(picture.Count({100, 50, 0}), 32 * 32);
    EXPECT_EQ(picture.Count(Support::GREEN), 10 * 10);
    EXPECT_EQ(picture.Count(Support::BLUE), WIDTH * HEIGHT - 32 * 32 - 10 * 10);
}

TEST_F(PostProcessTest, AModelInAMenuLeavesThePictureAroundItAlone)
{
    Content::Mesh ball{"ball", "red"};
    // The capsule's ends are only 0.01 apart, which makes it a ball for all practical purposes.
    ball.AddCapsule(glm::vec3(0), {0, 0, 0.01f}, 16, 16);
    AddFiles({{"ball.md3", Content::Md3Bytes({{{ball}}})}});
    AddScript("red { { map $whiteimage \n rgbGen const ( 1 0 0 ) \n } }");
    Start();
    refdef_t camera = Camera(ROOM_CENTER, EAST, RDF_NOWORLDMODEL);
    camera.x = 40;
    camera.y = 30;
    camera.width = 120;
    camera.height = 90;
    refEntity_t model = Entity(RT_MODEL, ROOM_CENTER + 60.0f * EAST);
    model.model = re.RE_RegisterModel("ball.md3");

    const Picture picture = Draw([&] {
        re.RE_SetColor(Color::Blue);
        FillWindow(Material("white"));
        re.RE_AddRefEntityToScene(&model);
        re.RE_RenderScene(&camera);
    });
    const int ballPixels = picture.Count(Support::RED);
    EXPECT_GT(ballPixels, 500);
    // Each pixel must be either red or blue, so the view's rectangle may neither be cleared nor
    // leave a border around the ball.
    EXPECT_EQ(picture.Count(Support::BLUE), WIDTH * HEIGHT - ballPixels);
}

TEST_F(PostProcessTest, ReadsAPixelTargetBackWithoutGrading)
{
    constexpr int SIDE = 32;
    LoadWorld(Room(LIGHT));
    // The target starts with alpha 0, so the 255 found at the end must have been written by the
    // readback. The picture has to live until the scene is drawn, as the renderer holds a bare
    // pointer to its first byte.
    Picture target = Picture::Filled(SIDE, SIDE, {0, 0, 0, 0});
    tr.refdef.pixelTarget = &target.pixels[0].red;
    tr.refdef.pixelTargetWidth = tr.refdef.pixelTargetHeight = SIDE;

    refdef_t camera = Camera();
    camera.width = camera.height = SIDE;
    camera.gradingWeights = {};
    DrawScene(camera);
    // Where the far walls meet, the light map's smaller mip levels darken a few pixels; grading would change them all.
    EXPECT_GE(target.Count(ROOM_COLOR), SIDE * SIDE * 99 / 100);
    EXPECT_EQ(target.At(5, 5).alpha, 255);
}

} // namespace
