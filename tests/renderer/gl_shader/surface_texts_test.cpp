// What the texts for unlit surfaces compute: vertex libraries, deforms, the generic program and the effects.
#include "bench.h"

#include "renderer/gl_shader/manager.h"
#include "renderer/tr_common/batch/deform.h"
#include "renderer/tr_common/gl/state_bits.h"

#include <glm/ext/matrix_transform.hpp>

namespace {

using glm::vec3;
using glm::vec4;

class SurfaceTexts : public ProgramBench {
protected:
    // A texture whose red and green are its own coordinates.
    static Texels Ramp()
    {
        // The values are those of the texel centres, so filtering between texels still returns the
        // coordinate itself.
        return {256, 256, [](int x, int y) { return vec4((x + 0.5f) / 256, (y + 0.5f) / 256, 0, 1); }};
    }

    // Switches such as skinning or alpha testing are set before this call, and uniforms peculiar
    // to a test after it.
    static void BindGeneric(int deformIndex = 0)
    {
        gl_genericShader->BindProgram(deformIndex);
        gl_genericShader->SetUniform_ModelViewProjectionMatrix(IDENTITY);
        gl_genericShader->SetUniform_TextureMatrix(IDENTITY);
        gl_genericShader->SetUniform_Color(ONES);
    }

    // Left, bottom, right and top of what was drawn, in clip space.
    static vec4 Extent(const Texels& target)
    {
        // The bounds start inverted, so the first drawn pixel replaces both; if nothing is drawn
        // the result is (1, 1, -1, -1). A pixel counts with its full width, from its left edge to
        // its right.
        glm::vec2 low(1);
        glm::vec2 high(-1);
        const glm::vec2 pixel = 2.0f / glm::vec2(target.width, target.height);
        for (int y = 0; y < target.height; y++) {
            for (int x = 0; x < target.width; x++) {
                if (target.At(x, y) != UNDRAWN) {
                    low = glm::min(low, glm::vec2(x, y) * pixel - 1.0f);
                    high = glm::max(high, glm::vec2(x + 1, y + 1) * pixel - 1.0f);
                }
            }
        }
        return {low, high};
    }
};

TEST_F(SurfaceTexts, BonesAndFramesMoveVertices)
{
    StartBench();
    Bind2D(0, ONES);
    SetAttribute(ATTRIB_SLOT_POSITION, {{{0, 0, 0, 1}, {0.4f, 0, 0, 1}, {0.4f, 0.2f, 0, 1}, {0, 0.2f, 0, 1}}});

    // Both bones turn by a right angle and double; they are weighted 1 to 4.
    const vec4 quarterTurn(0, 0, std::sqrt(0.5f), std::sqrt(0.5f));
    // A bone takes two vectors: a rotation quaternion, then a translation with the scale in w.
    // Bone 0 stays empty because its weight is zero.
    const vec4 bones[] = {{}, {}, quarterTurn, {0.5f, 0, 0, 2}, quarterTurn, {0, -0.5f, 0, 2}};
    // A factor is 256 * bone + weight. The weights 51 and 204 add up to 255, so bone 1 has 0.2 and
    // bone 2 has 0.8.
    SetAttribute(ATTRIB_SLOT_BONE_FACTORS, vec4(256 + 51, 0, 0, 512 + 204));
    gl_genericShader->SetVertexSkinning(true);
    BindGeneric();
    gl_genericShader->SetUniform_Bones(bones);
    // The turn takes (x, y) to (-y, x), and doubling gives x in -0.4..0 and y in 0..0.8. The
    // blended translation, which isn't scaled, is 0.2 * 0.5 = 0.1 in x and 0.8 * -0.5 = -0.4 in y.
    EXPECT_THAT(Extent(Run()), IsAbout({-0.3f, -0.4f, 0.1f, 0.4f}));

    // Animated positions are stored divided by 512. The half size is 0.75 * 0.2 + 0.25 * 1 = 0.4.
    SetAttribute(ATTRIB_SLOT_POSITION, Square(0.2f / 512));
    SetAttribute(ATTRIB_SLOT_POSITION2, Square(1.0f / 512));
    gl_genericShader->SetVertexSkinning(false);
    gl_genericShader->SetVertexAnimation(true);
    BindGeneric();
    gl_genericShader->SetUniform_VertexInterpolation(0.25f);
    EXPECT_THAT(Extent(Run()), IsAbout({-0.4f, -0.4f, 0.4f, 0.4f}));
}

TEST_F(SurfaceTexts, SpritesStandUprightAndBeamsOnlyWiden)
{
    StartBench();
    Bind2D(TextureUnit::Generic::COLOR_MAP, Ramp());
    Bind2D(TextureUnit::Generic::DEPTH_MAP, ONES);
    // The last two components tell a vertex which corner of the sprite it is, since the four
    // positions are the same point.
    SetAttribute(ATTRIB_SLOT_TEXCOORD, {{{0, 0, -1, -1}, {0, 0, 1, -1}, {0, 0, 1, 1}, {0, 0, -1, 1}}});
    gl_genericShader->SetVertexSprite(true);
    BindGeneric();
    gl_genericShader->SetUniform_ViewOrigin({0, 0, 100});
    gl_genericShader->SetUniform_ViewUp({0, 1, 0});

    SetAttribute(ATTRIB_SLOT_POSITION, vec4(0));
    // The radius is in w and the angle, in degrees, in x.
    SetAttribute(ATTRIB_SLOT_ORIENTATION, vec4(0, 0, 0, 0.5f));
    const Texels sprite = Run();
    EXPECT_THAT(Extent(sprite), IsAbout({-0.5f, -0.5f, 0.5f, 0.5f}));
    // The top left pixel of the sprite shows the image's origin.
    EXPECT_THAT(sprite.At(WIDTH / 4, HEIGHT * 3 / 4 - 1), IsAbout({0, 0, 0, 1}));

    // Turned clockwise, the image's top left comes to the top right.
    SetAttribute(ATTRIB_SLOT_ORIENTATION, vec4(90, 0, 0, 0.5f));
    EXPECT_THAT(Run().At(WIDTH * 3 / 4 - 1, HEIGHT * 3 / 4 - 1), IsAbout({0, 0, 0, 1}));

    // A negative w marks a beam: the other three components are then its direction and 0.1 is its
    // half width. The vertices already lie at the two ends, so x must keep its extent while y
    // grows.
    SetAttribute(ATTRIB_SLOT_POSITION, {{{-0.8f, 0, 0, 1}, {0.8f, 0, 0, 1}, {0.8f, 0, 0, 1}, {-0.8f, 0, 0, 1}}});
    SetAttribute(ATTRIB_SLOT_ORIENTATION, vec4(1.6f, 0, 0, -0.1f));
    EXPECT_THAT(Extent(Run()), IsAbout({-0.8f, -0.1f, 0.8f, 0.1f}));
}

TEST_F(SurfaceTexts, WavesHaveTheirShapes)
{
    StartBench();
    Bind2D(0, ONES);
    SetAttribute(ATTRIB_SLOT_POSITION, Square(0.25f));
    // The wave has a height of 1 and a period of 1 and moves the square by half its value. Undoing
    // this from the left edge gives the value back, in steps of 4 / WIDTH because the edge is
    // known only to a pixel.
    const auto shiftAt = [&](genFunc_t func, float time) {
        deformStage_t move;
        move.deformation = deform_t::Move;
        move.moveVector = {0.5f, 0, 0};
        move.deformationWave = {func, 0, 1, 0, 1};
        // The deform selects the program, so each wave function is bound under its own index.
        BindGeneric(gl_shaderManager.getDeformShaderIndex(&move, 1));
        gl_genericShader->SetUniform_Time(time);
        return (Extent(Run()).x + 0.25f) / 0.5f;
    };

    // Three full periods and five eighths: the sine is at 225 degrees, the square wave in its
    // lower half, and the triangle halfway down from zero to its lowest point.
    const std::pair<genFunc_t, float> atFiveEighths[] = {{genFunc_t::Sin, -0.707f},
                                                         {genFunc_t::Square, -1},
                                                         {genFunc_t::Triangle, -0.5f},
                                                         {genFunc_t::Sawtooth, 0.625f},
                                                         {genFunc_t::InverseSawtooth, 0.375f}};
    for (const auto& [func, value] : atFiveEighths) {
        EXPECT_NEAR(shiftAt(func, 3.625f), value, 0.02f) << genFuncNames[static_cast<size_t>(func)];
    }

    float lowest = 1;
    float highest = -1;
    for (float time = 0; time < 8; time++) {
        const float noise = shiftAt(genFunc_t::Noise, time);
        // The noise may not jump just before a whole period, yet the last check wants it to vary
        // by more than half over eight of them.
        EXPECT_NEAR(shiftAt(genFunc_t::Noise, time - 0.02f), noise, 0.05f);
        lowest = std::min(lowest, noise);
        highest = std::max(highest, noise);
    }
    EXPECT_GT(highest - lowest, 0.5f);
}

TEST_F(SurfaceTexts, AlphaTestsKeepTheirSide)
{
    StartBench();
    const float alphas[] = {0, 0.25f, 0.75f, 1};
    // Four texels on four pixels, so a character of the string below stands for one alpha value. A
    // discarded pixel keeps the colour of the cleared target.
    Bind2D(0, Texels(4, 1, [&](int x, int) { return vec4(1, 1, 1, alphas[x]); }));
    gl_genericShader->SetAlphaTesting(true);
    BindGeneric();

    const std::pair<uint32_t, std::string> cases[] = {
        {0, "1111"}, {GLS_ALPHA_TEST_GT0, "0111"}, {GLS_ALPHA_TEST_LT128, "1100"}, {GLS_ALPHA_TEST_GE128, "0011"}};
    for (const auto& [bits, expected] : cases) {
        gl_genericShader->SetUniform_AlphaTest(bits);
        std::string kept;
        for (const vec4& pixel : Run(4, 1).values) {
            kept += pixel == UNDRAWN ? '0' : '1';
        }
        EXPECT_EQ(kept, expected);
    }
}

TEST_F(SurfaceTexts, DepthFadeRunsFromTheSurfaceToItsDepthScale)
{
    StartBench();
    Bind2D(TextureUnit::Generic::COLOR_MAP, ONES);
    Bind2D(TextureUnit::Generic::DEPTH_MAP, Texels(3, 1, [](int x, int) { return vec4(0.5f + 0.1f * x); }));
    gl_genericShader->SetDepthFade(true);
    BindGeneric();
    // Flipping z makes points behind the surface deeper. The surface lies at depth 0.5 and a point
    // 0.4 behind it at 0.5 + 0.4 / 2 = 0.7, so the three backgrounds stand at the start, the
    // middle and the end of the fade.
    gl_genericShader->SetUniform_ModelViewProjectionMatrix(glm::scale(IDENTITY, vec3(1, 1, -1)));
    gl_genericShader->SetUniform_DepthScale(0.4f);

    const Texels faded = Run();
    EXPECT_THAT(vec4(faded.At(0, 0).a, faded.Center().a, faded.At(WIDTH - 1, 0).a, 0), IsAbout({0, 0.5f, 1, 0}));
}

TEST_F(SurfaceTexts, FogCountsOnlyTheWayThroughIt)
{
    StartBench();
    Bind2D(0, Ramp());
    GLShader_fogMorva3& fog = *gl_fogMorva3Shader;
    fog.BindProgram(0);
    fog.SetUniform_ModelViewProjectionMatrix(IDENTITY);
    fog.SetUniform_Color(ONES);
    fog.SetUniform_FogDistanceVector({0, 0, 0, 0.25f});

    // The depth of the surface, that of the eye, and the row of the fog image.
    for (const vec3 row : {vec3(10, 5, 31), vec3(-10, 5, 1), vec3(10, -20, 11), vec3(-10, -20, 1)}) {
        fog.SetUniform_FogDepthVector({0, 0, 0, row.x});
        fog.SetUniform_FogEyeT(row.y);
        // The ramp returns the coordinates of the lookup: red is the constant distance, green the
        // row.
        EXPECT_THAT(Run().Center(), IsAbout({0.25f, row.z / 32, 0, 1}));
    }
}

TEST_F(SurfaceTexts, HeatHazeShiftsTheImageAlongTheNormal)
{
    StartBench();
    // Red at 1 points the normal fully to the right.
    Bind2D(TextureUnit::HeatHaze::NORMAL_MAP, vec4(1, 0.5f, 0.5f, 1));
    Bind2D(TextureUnit::HeatHaze::CURRENT_MAP, Ramp());
    GLShader_heatHaze& haze = *gl_heatHazeShader;
    haze.BindProgram(0);
    haze.SetUniform_ModelViewProjectionMatrix(IDENTITY);
    haze.SetUniform_ModelViewMatrixTranspose(glm::translate(IDENTITY, vec3(0, 0, -100)));
    haze.SetUniform_ProjectionMatrixTranspose({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, -1, 0, 0, -6, 0});
    // The magnitude hasn't been set yet and is zero, so the image stays where it is.
    EXPECT_THAT(Run().Center(), IsAbout({0.5f, 0.5f, 0, 1}));

    // The surface is 100 in front of the eye, which this projection makes the divisor: 10 / 100
    // shifts the lookup by 0.1.
    haze.SetUniform_DeformMagnitude(10);
    EXPECT_THAT(Run().Center(), IsAbout({0.6f, 0.5f, 0, 1}));
}

TEST_F(SurfaceTexts, CubeMapsAreReadAlongTheViewRayOrItsMirrorImage)
{
    Set("r_reflectionMapping", "1");
    StartBench();
    // Each face holds its own index, in GL's order, where 4 is +z and 5 is -z.
    BindCube(0, {vec4(0), vec4(1), vec4(2), vec4(3), vec4(4), vec4(5)});
    Bind2D(TextureUnit::Reflection::NORMAL_MAP, vec4(0.5f, 0.5f, 1, 1));
    const auto faceSeenWith = [&](auto* program) {
        program->BindProgram(0);
        program->SetUniform_ModelViewProjectionMatrix(IDENTITY);
        program->SetUniform_ModelMatrix(IDENTITY);
        program->SetUniform_ViewOrigin({0, 0, 10});
        return Run().Center().r;
    };
    // From 10 above, the view ray runs along -z; mirrored at the surface it runs along +z.
    EXPECT_EQ(faceSeenWith(gl_skyboxShader), 5);
    EXPECT_EQ(faceSeenWith(gl_reflectionShader), 4);
}

TEST_F(SurfaceTexts, LiquidMixesByFresnelAndFogsByDepth)
{
    Set("r_liquidMapping", "1");
    StartBench();
    Bind2D(TextureUnit::Liquid::CURRENT_MAP, vec4(1, 0, 0, 1));
    Bind2D(TextureUnit::Liquid::PORTAL_MAP, vec4(0, 1, 0, 1));
    Bind2D(TextureUnit::Liquid::DEPTH_MAP, ONES);
    Bind2D(TextureUnit::Liquid::NORMAL_MAP, vec4(0.5f, 0.5f, 1, 1));
    GLShader_liquid& liquid = *gl_liquidShader;
    liquid.BindProgram(0);
    liquid.SetUniform_ModelViewProjectionMatrix(IDENTITY);
    liquid.SetUniform_ModelMatrix(IDENTITY);
    // The eye is 60 degrees off the normal, with a cosine of 0.5. The share of the reflection is
    // 0.05 + (1 - 0.5)^2 = 0.3, and the image behind the surface gets the other 0.7.
    liquid.SetUniform_ViewOrigin(100.0f * vec3(std::sqrt(3.0f), 0, 1));
    liquid.SetUniform_FresnelBias(0.05f);
    liquid.SetUniform_FresnelPower(2);
    liquid.SetUniform_FresnelScale(1);
    EXPECT_THAT(Run().Center(), IsAbout({0.7f, 0.3f, 0, 1}));

    // The matrix puts the ground at z = -200, so the way through the liquid is 200. At a density
    // of 0.005 the light left is 2^(-0.005 * 200), one half, and blue fog fills the rest.
    liquid.SetUniform_UnprojectMatrix({vec4(0), vec4(0), vec4(0, 0, -200, 0), vec4(0, 0, 0, 1)});
    liquid.SetUniform_FogColor({0, 0, 1});
    liquid.SetUniform_FogDensity(0.005f);
    EXPECT_THAT(Run().Center(), IsAbout({0.35f, 0.15f, 0.5f, 1}));
}

} // namespace
