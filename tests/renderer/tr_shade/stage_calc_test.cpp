// What stages compute before they are drawn, without a window: waves at any time and sprite vertices.
#include "renderer/tr_common/batch/batch.h"
#include "renderer/tr_common/frame/back_end.h"
#include "renderer/tr_common/math/qtangent.h"
#include "renderer/tr_shade_calc/autosprite.h"
#include "renderer/tr_shade_calc/shade_calc.h"
#include "renderer/tr_shader/material_test.h"

#include <cmath>
#include <utility>

namespace {

using StageCalcTest = MaterialTest;

// Tests the CPU side of stages: wave values and texture matrices at negative times, then the
// vertices that Tess_AutospriteDeform writes. The wave test sets the scene time and calls the
// evaluators directly. The autosprite tests lend the batch their own vertices, run the deform on
// them and read back what it packed into position, orientation and texture coordinates, with the
// log showing warnings.
TEST_F(StageCalcTest, WavesAndScrollsWrapBeforeTimeZero)
{
    // A quarter period before zero. Wrapping down gives 0.75 for the sawtooth, where cutting off
    // towards zero would leave -0.25.
    backEnd.scene.floatTime = -0.25f;
    const struct {
        genFunc_t func;
        float expected;
    } cases[] = {
        {genFunc_t::Sawtooth, 0.75f}, {genFunc_t::InverseSawtooth, 0.25f},
        {genFunc_t::Square, -1},      {genFunc_t::Triangle, -1},
        {genFunc_t::Sin, -1},
    };
    for (const auto& [func, expected] : cases) {
        EXPECT_NEAR(RB_EvalWaveForm({func, 0, 1, 0, 1}), expected, 1e-2) << static_cast<int>(func);
    }

    // Noise steps at whole numbers: -0.75 lies between -1 and 0.
    const waveForm_t noise{genFunc_t::Noise, 0, 1, 0, 1};
    const auto noiseAt = [&](float time) {
        backEnd.scene.floatTime = time;
        return RB_EvalNoiseWave(noise);
    };
    // The weights are the distances to the opposite ends: -0.75 is a quarter of the way from -1 to
    // 0, so the value at -1 counts for 0.75.
    EXPECT_NEAR(noiseAt(-0.75f), 0.75f * noiseAt(-1) + 0.25f * noiseAt(0), 1e-5);

    // Needed again, because noiseAt leaves its own times behind.
    backEnd.scene.floatTime = -0.25f;
    Tess_ComputeTexMatrices(ParseOneStage("tcMod scroll 0.5 0"));
    // 0.5 * -0.25 = -0.125, which wraps to 0.875.
    EXPECT_EQ(tess.stageVars.texMatrices[BUNDLE_COLOR][3], glm::vec4(0.875f, 0, 0, 1));
}

class AutospriteTest : public MaterialTest {
protected:
    AutospriteTest() { Set("r_ignoreGLErrors", "1"); }

    // A quad in the plane y = 0 facing -y, corners in the order of its texture coordinates (0,0) (1,0) (1,1) (0,1).
    std::vector<tessVertex_t> Deform(const std::string& mode, glm::vec2 halfSize, int numVertexes, int numIndexes,
                                     glm::vec2 lightmap = {0.25f, 0})
    {
        // Two equal quads, whatever counts the caller passes, so odd counts up to eight still stay
        // within the vector.
        std::vector<tessVertex_t> vertexes(8);
        const glm::vec2 corners[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (size_t i = 0; i < vertexes.size(); ++i) {
            const glm::vec2 corner = corners[i % 4];
            vertexes[i].xyz = {(2 * corner.s - 1) * halfSize.x, 0, (1 - 2 * corner.t) * halfSize.y};
            vertexes[i].qtangent = R_TBNtoQtangents({1, 0, 0}, {0, 0, 1}, {0, -1, 0});
            vertexes[i].texCoords = floatToHalf(corner.s, corner.t, lightmap.s, lightmap.t);
        }
        const shader_t& material = Parse("deformVertexes " + mode + "\n{\nmap $white\n}");
        // Throws away what parsing logged, so that callers see the deform's messages alone.
        log.Take();
        tessVertex_t* const batchVertexes = std::exchange(tess.verts, vertexes.data());
        Tess_AutospriteDeform(material, 0, numVertexes, numIndexes);
        // Must happen before returning, as tess.verts would otherwise point into a vector it does
        // not own.
        tess.verts = batchVertexes;
        return vertexes;
    }

    static glm::vec4 Orientation(const tessVertex_t& vertex)
    {
        const auto& [x, y, z, w] = vertex.spriteOrientation;
        return {halfToFloat(x), halfToFloat(y), halfToFloat(z), halfToFloat(w)};
    }
};

TEST_F(AutospriteTest, SquareBecomesItsCenterAndHalfItsSide)
{
    const std::vector<tessVertex_t> vertexes = Deform("autosprite", {32, 32}, 8, 12);
    EXPECT_EQ(log.Take(), "");
    for (const tessVertex_t& vertex : vertexes) {
        EXPECT_EQ(vertex.xyz, glm::vec3(0));
        // No turn, and half the side of 64 in w.
        EXPECT_NEAR(glm::distance(Orientation(vertex), glm::vec4(0, 0, 0, 32)), 0, 0.05);
    }

    // The corner is the sign of the light-map coordinates, a zero one included.
    const auto signs = [](const tessVertex_t& vertex) {
        // Compares sign bits, not values: the light-map t is 0 here, and a negative zero equals a
        // positive one.
        return glm::vec2(std::signbit(halfToFloat(vertex.texCoords[2])) ? -1 : 1,
                         std::signbit(halfToFloat(vertex.texCoords[3])) ? -1 : 1);
    };
    EXPECT_EQ(signs(vertexes[0]), glm::vec2(-1, -1));
    EXPECT_EQ(signs(vertexes[1]), glm::vec2(1, -1));
    EXPECT_EQ(signs(vertexes[2]), glm::vec2(1, 1));
    EXPECT_EQ(signs(vertexes[3]), glm::vec2(-1, 1));
    EXPECT_EQ(halfToFloat(vertexes[0].texCoords[2]), -0.25f);
    EXPECT_EQ(halfToFloat(vertexes[0].texCoords[3]), 0.0f);
}

TEST_F(AutospriteTest, BeamHangsFromTheMiddlesOfItsShortSides)
{
    const std::vector<tessVertex_t> vertexes = Deform("autosprite2", {8, 64}, 4, 6, {0.25f, 0.5f});
    EXPECT_EQ(log.Take(), "");
    for (int i = 0; i < 4; ++i) {
        const glm::vec4 orientation = Orientation(vertexes[i]);
        // The short sides are the top and bottom ones, so the first two vertices meet at z = 64
        // and the last two at z = -64.
        const glm::vec3 anchor(0, 0, i < 2 ? 64 : -64);
        EXPECT_EQ(vertexes[i].xyz, anchor) << i;
        // Half the width, negative where a square sprite's w is positive. The other three
        // components hold the long axis at its full length of 128.
        EXPECT_NEAR(orientation.w, -8, 0.01) << i;
        EXPECT_NEAR(std::abs(orientation.z), 128, 0.1) << i;
        EXPECT_EQ(glm::vec2(orientation.x, orientation.y), glm::vec2(0)) << i;
    }
    // Each end's two corners lie on opposite sides; their axes differ in sign so that the program spreads them.
    EXPECT_NE(std::signbit(Orientation(vertexes[0]).z), std::signbit(Orientation(vertexes[1]).z));
    EXPECT_NE(std::signbit(Orientation(vertexes[2]).z), std::signbit(Orientation(vertexes[3]).z));
}

TEST_F(AutospriteTest, OddCountsWarnWithTheMaterialsName)
{
    // Six is no multiple of the four vertices of a quad, nor nine of its six indexes, so both
    // warnings appear.
    Deform("autosprite2", {8, 8}, 6, 9);
    EXPECT_EQ(log.Take(), "^3Warn: Autosprite2 shader m had odd vertex count\n"
                          "^3Warn: Autosprite2 shader m had odd index count\n");
    // Four vertices are a whole quad, which leaves just the index warning.
    Deform("autosprite", {8, 8}, 4, 5);
    EXPECT_EQ(log.Take(), "^3Warn: Autosprite shader m had odd index count\n");
}

} // namespace
