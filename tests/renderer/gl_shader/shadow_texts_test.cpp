// What the shadow-fill program stores, and what the forward-lighting programs make of it.
#include "bench.h"

#include "renderer/tr_common/globals/globals.h"

#include <glm/ext/matrix_transform.hpp>

namespace {

using glm::vec3;
using glm::vec4;
namespace Unit = TextureUnit::ForwardLighting;

const vec3 LIGHT_ORIGIN(0, 0, 80);
constexpr float LIGHT_RADIUS = 100;

// A white surface in the plane z = 0, lit from above. The parameter is the value of cg_shadows.
class ShadowTexts : public ProgramBench, public testing::WithParamInterface<const char*> {
protected:
    void StartLighting()
    {
        Set("r_dynamicLight", "-1");
        Set("r_parallelShadowSplits", "1");
        Set("cg_shadows", GetParam());
        StartBench();
    }

    // The texel of a caster on the light's axis: at a height for a point light, at a clip depth for the sun.
    vec4 CasterTexel(float z, bool directional = false)
    {
        GLShader_shadowFill& fill = *gl_shadowFillShader;
        Bind2D(TextureUnit::ShadowFill::COLOR_MAP, ONES);
        fill.SetLightDirectional(directional);
        fill.BindProgram(0);
        fill.SetUniform_AlphaTest(0);
        fill.SetUniform_ModelViewProjectionMatrix(glm::translate(IDENTITY, vec3(0, 0, directional ? z : 0)));
        fill.SetUniform_ModelMatrix(glm::translate(IDENTITY, vec3(0, 0, z)));
        fill.SetUniform_LightOrigin(LIGHT_ORIGIN);
        fill.SetUniform_LightRadius(LIGHT_RADIUS);
        return Run(1, 1).Center();
    }

    // The left half holds the texel; the right half is as cleared.
    static Texels HalfCovered(const vec4& texel)
    {
        return {32, 1, [=](int x, int) { return x < 16 ? texel : ONES; }};
    }

    template <class Program>
    void BindLight(Program& program)
    {
        Bind2D(Unit::DIFFUSE_MAP, ONES);
        Bind2D(Unit::NORMAL_MAP, vec4(0.5f, 0.5f, 1, 1));
        Bind2D(Unit::MATERIAL_MAP, vec4(0));
        Bind2D(Unit::ATTENUATION_MAP_XY, vec4(1, 0.5f, 1, 1));
        Bind2D(Unit::ATTENUATION_MAP_Z, vec4(1, 1, 0.5f, 1));
        program.SetShadowing(true);
        program.BindProgram(0);
        program.SetUniform_ModelViewProjectionMatrix(IDENTITY);
        program.SetUniform_ModelMatrix(IDENTITY);
        program.SetUniform_LightAttenuationMatrix(IDENTITY);
        program.SetUniform_AlphaTest(0);
        program.SetUniform_Color(ONES);
        program.SetUniform_ViewOrigin({0, 0, 10});
        program.SetUniform_LightColor(vec3(0.5f));
        program.SetUniform_LightScale(2);
        program.SetUniform_LightRadius(LIGHT_RADIUS);
    }

    void BindProjectedLight(const Texels& shadowMap)
    {
        BindLight(*gl_forwardLightingShader_projXYZ);
        Bind2D(Unit::SHADOW_MAP, shadowMap);
        const glm::mat4 toMap = glm::transpose(glm::scale(glm::translate(IDENTITY, vec3(0.5f)), vec3(0.5f)));
        gl_forwardLightingShader_projXYZ->SetUniform_ShadowMatrix({&toMap, 1});
        gl_forwardLightingShader_projXYZ->SetUniform_LightOrigin(LIGHT_ORIGIN);
    }

    static bool IsDark(const vec4& pixel) { return pixel.r < 0.02f; }

    static inline const vec4 LIT{1, 0.5f, 0.5f, 1};
};

TEST_P(ShadowTexts, APointLightIsHiddenByCastersButNotByTheSurfaceItself)
{
    StartLighting();
    const vec4 caster = CasterTexel(60);
    const vec4 itself = CasterTexel(0);
    GLShader_forwardLighting_omniXYZ& light = *gl_forwardLightingShader_omniXYZ;
    BindLight(light);
    light.SetUniform_LightOrigin(LIGHT_ORIGIN);
    const auto litWith = [&](const vec4& below) {
        BindCube(Unit::SHADOW_MAP, {caster, caster, caster, caster, caster, below});
        return Run().Center();
    };
    EXPECT_PRED1(IsDark, litWith(caster));
    EXPECT_THAT(litWith(itself), IsAbout(LIT));
    EXPECT_THAT(litWith(ONES), IsAbout(LIT));

    // A light that only casts shadows draws just the shadow, unless the clip map hides the point as well.
    light.SetUniform_LightScale(-2);
    BindCube(Unit::SHADOW_CLIP_MAP, {ONES, ONES, ONES, ONES, ONES, ONES});
    EXPECT_THAT(litWith(caster), IsAbout({vec3(2.0f / 3), 1}));
    EXPECT_EQ(litWith(ONES), UNDRAWN);
}

TEST_P(ShadowTexts, SoftShadowsBlurTheEdgeOfAProjectedShadow)
{
    for (const std::string softness : {"0", "3", "6"}) {
        SCOPED_TRACE(softness);
        Stop();
        Set("r_softShadows", softness);
        StartLighting();
        BindProjectedLight(HalfCovered(CasterTexel(60)));
        gl_forwardLightingShader_projXYZ->SetUniform_ShadowTexelSize(1.0f / 32);
        gl_forwardLightingShader_projXYZ->SetUniform_ShadowBlur(2);

        const Texels row = Run(WIDTH, 1);
        EXPECT_PRED1(IsDark, row.At(10, 0));
        EXPECT_THAT(row.At(WIDTH - 10, 0), IsAbout(LIT));
        const auto halfLit = std::count_if(row.values.begin(), row.values.end(),
                                           [](const vec4& pixel) { return pixel.r > 0.1f && pixel.r < 0.9f; });
        EXPECT_EQ(halfLit > 10, softness != "0");
    }
}

TEST_P(ShadowTexts, TheSunPicksItsMapByViewDepth)
{
    StartLighting();
    const vec4 caster = CasterTexel(-0.8f, true);
    GLShader_forwardLighting_directionalSun& sun = *gl_forwardLightingShader_directionalSun;
    BindLight(sun);
    Bind2D(TextureUnit::Sun::SHADOW_MAP0, ONES);
    Bind2D(TextureUnit::Sun::SHADOW_MAP0 + 1, HalfCovered(caster));

    // The sun's eye is at the viewer, 10 above the surface; looking straight down, its right is -y.
    const glm::mat4 toMap = glm::scale(glm::translate(IDENTITY, vec3(0.5f, 0.5f, 0)), vec3(0.5f, 0.5f, -0.08f));
    const glm::mat4 matrices[] = {toMap, toMap};
    sun.SetUniform_ShadowMatrix(matrices);
    sun.SetUniform_LightDir({0, 0, 1});

    // The view depth is x, so the right half of the picture lies in the second split.
    sun.SetUniform_ViewMatrix({vec4(0, 0, -1, 0), vec4(0), vec4(0), vec4(0)});
    const Texels lit = Run();
    EXPECT_PRED1(IsDark, lit.At(WIDTH - 10, HEIGHT - 10));
    EXPECT_THAT(lit.At(WIDTH - 10, 10), IsAbout(ONES));
    EXPECT_THAT(lit.At(10, HEIGHT - 10), IsAbout(ONES));
}

TEST_P(ShadowTexts, TheDebugViewShowsTheStoredDistance)
{
    StartLighting();
    Bind2D(0, HalfCovered(CasterTexel(60)));
    gl_debugShadowMapShader->BindProgram(0);
    gl_debugShadowMapShader->SetUniform_ModelViewProjectionMatrix(IDENTITY);
    EXPECT_THAT(Run(2, 1).values, testing::ElementsAre(IsAbout({vec3(0.2f), 1}), IsAbout(ONES)));
}

INSTANTIATE_TEST_SUITE_P(Technique, ShadowTexts, testing::Values("3", "5", "6"));

} // namespace
