// The texture matrices and colours that stages compute while they are drawn.
#include "renderer/tr_common/batch/batch.h"
#include "renderer/tr_common/frame/back_end.h"
#include "renderer/tr_common/scene/scene_light.h"
#include "renderer/tr_shade_calc/shade_calc.h"
#include "renderer/tr_shader/material_test.h"

namespace {

// Both helpers parse one stage body, let the shade calculations write into the shared
// tess.stageVars and read the result back from there. Time, entity, light and atlas come from the
// globals backEnd and tr, so a test sets those before it calls a helper.
class StageValuesTest : public MaterialTest {
protected:
    glm::vec2 Transform(const std::string& body, glm::vec2 coordinates)
    {
        Tess_ComputeTexMatrices(ParseOneStage(body));
        return tess.stageVars.texMatrices[BUNDLE_COLOR] * glm::vec4(coordinates, 0, 1);
    }

    glm::vec4 Color(const std::string& body)
    {
        Tess_ComputeColor(ParseOneStage(body));
        return tess.stageVars.color;
    }
};

TEST_F(StageValuesTest, ModifiersMoveTheCoordinates)
{
    trRefEntity_t entity{};
    entity.shaderTexCoord = {0.25f, 0};
    backEnd.activeEntity = &entity;
    // At 3 seconds a scroll of 0.5 comes to 1.5, of which only the fraction 0.5 is added, and
    // -0.125 comes to -0.375, which wraps to 0.625. So (1, 0.5) moves to (1.5, 1.125).
    backEnd.scene.floatTime = 3;

    // The last two rows fix the order: the modifier listed last acts on the coordinates first.
    // Scale then scroll gives 2 * (1 + 0.75) = 3.5, scroll then scale gives 2 * 1 + 0.75 = 2.75.
    const struct {
        std::string body;
        glm::vec2 expected; // of (1, 0.5)
    } cases[] = {
        {"tcMod scroll 0.5 -0.125", {1.5, 1.125}},
        {"tcMod scale 2 3", {2, 1.5}},
        {"tcMod rotate 30", {0.5, 0}},
        {"tcMod transform 1 2 3 4 5 6", {7.5, 10}},
        {"tcMod stretch square 1 1 0 1", {0.75, 0.5}},
        {"tcMod turb 1 2 -3 1", {1.25, 0.5 * (1.25 + 0.5 * std::sin(0.25))}},
        {"tcMod entityTranslate", {1.75, 0.5}},
        {"translate time / 4, -0.25", {1.75, 1.25}},
        {"scale time, 2", {3, 1}},
        {"centerScale time, 2", {2, 0.5}},
        {"shear 7, 2", {1, 1.5}},
        {"rotate time * 30", {0.5, 1}},
        {"tcMod scale 2 2\ntcMod scroll 0.25 0", {3.5, 1}},
        {"tcMod scroll 0.25 0\ntcMod scale 2 2", {2.75, 1}},
    };
    for (const auto& [body, expected] : cases) {
        EXPECT_NEAR(glm::distance(Transform(body, {1, 0.5}), expected), 0, 1e-5) << body;
    }
}

TEST_F(StageValuesTest, LightMapCoordinatesAreScaledOnlyByAnAtlas)
{
    tr.lightmapAtlasSize = 512;
    tr.lightmapAtlasTilesPerRow = 4;
    // The four tiles of a row scale (1, 1) to (4, 4), and the translation of 0.5 is added after
    // that, unscaled.
    EXPECT_EQ(Transform("tcGen lightmap\ntranslate 0.5, 0", {1, 1}), glm::vec2(4.5, 4));
    // A tile count left from an earlier atlas does not count once there is none.
    tr.lightmapAtlasSize = 0;
    EXPECT_EQ(Transform("tcGen lightmap", {1, 1}), glm::vec2(1, 1));
    // tr outlives this test, so the tile count is put back by hand.
    tr.lightmapAtlasTilesPerRow = 0;
}

TEST_F(StageValuesTest, ActiveLightStandsInForTheEntity)
{
    trRefEntity_t entity{};
    trRefLight_t light{};
    light.color = {2, 0.25f, 0};
    backEnd.activeEntity = &entity;
    backEnd.activeLight = &light;
    // The entity is all zeros, so a red of 1 can come only from the light, whose 2 is clamped to
    // 1. The inverse below is taken after the clamp: 1 - 1 = 0, not 1 - 2.
    EXPECT_EQ(Color("colored"), glm::vec4(1, 0.25, 0, 1));
    EXPECT_EQ(Color("rgbGen oneMinusEntity\nalphaGen oneMinusEntity"), glm::vec4(0, 0.75, 1, 0));
    // The stage replaces blue alone; red and green still come from the light.
    EXPECT_EQ(Color("blue 0.5"), glm::vec4(1, 0.25, 0.5, 1));
}

TEST_F(StageValuesTest, OnlyColorWavesHaveNoise)
{
    const std::string body = "rgbGen wave noise 0.5 0.5 0 1\nalphaGen wave noise 0 1 0.25 1";
    const auto colorAt = [&](float time) {
        backEnd.scene.floatTime = time;
        return Color(body);
    };
    EXPECT_NE(colorAt(1).r, colorAt(2).r);
    // Between whole seconds the noise is blended linearly, so a quarter of the way from 1 to 2
    // weighs the two values 0.75 and 0.25.
    EXPECT_NEAR(colorAt(1.25f).r, 0.75f * colorAt(1).r + 0.25f * colorAt(2).r, 1e-5);
    // The alpha wave has base 0, amplitude 1 and phase 0.25, and is expected at its peak of 1,
    // where a sine of that phase stands at each whole second.
    EXPECT_NEAR(colorAt(1).a, 1, 1e-4);
}

} // namespace
