// The keywords of material scripts: what they store, and what their mistakes cost.
#include "renderer/tr_shader/material_test.h"
#include "renderer/tr_shader/parse/material_block.h"
#include "renderer/tr_shader/sky_box.h"
#include "support/drop.h"

#include <numbers>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

using ParseTest = MaterialTest;

// Newlines at both ends let it follow a keyword line directly and be repeated without separators.
const std::string STAGE = "\n{\nmap $white\n}\n";

// A count of zero gives an empty text.
std::string Repeated(const std::string& text, int count)
{
    std::string result;
    for (int i = 0; i < count; ++i) {
        result += text;
    }
    return result;
}

TEST_F(ParseTest, StateKeywordsGiveTheRenderState)
{
    // A plain stage has just the depth write, 0x20000. Blending drops it, so add gives 0x402,
    // unless depthWrite is given before or after, which makes 0x20402. Unknown or missing blend
    // factors leave the plain state. GL_ONE GL_ZERO brings the depth write back after maskDepth,
    // and a screenMap stage keeps it while blending: 0x20000 + 0x4010 = 0x24010. An unknown
    // alphaFunc clears the one before it.
    const struct {
        std::string body;
        uint32_t stateBits;
    } cases[] = {
        {"", 0x20000},
        {"BLENDFUNC ADD", 0x402},
        {"blend filter", 0x204},
        {"blendFunc none", 0x401},
        {"blendFunc GL_SRC_ALPHA , GL_ONE_MINUS_SRC_ALPHA", 0x4010},
        {"blendFunc GL_SRC_ALPHA_SATURATE GL_ONE_MINUS_DST_ALPHA", 0x10100},
        {"depthWrite\nblendFunc add", 0x20402},
        {"blendFunc add\ndepthWrite", 0x20402},
        {"maskDepth\nblendFunc GL_ONE GL_ZERO", 0x20000},
        {"blendFunc nonsense GL_ZERO", 0x20000},
        {"blendFunc GL_DST_COLOR", 0x20000},
        {"stage screenMap\nblendFunc blend", 0x24010},
        {"alphaFunc GT0", 0x420000},
        {"alphaFunc GTENT\ndepthFunc equal", 0x1620000},
        {"alphaTest 0.3\ndepthFunc equal\nignoreAlphaTest", 0xC20000},
        {"alphaFunc GE128\nalphaFunc other", 0x20000},
        {"maskColorAlpha\nmaskRed\nmaskDepth", 0x3C000000},
        {"maskColor\nwireFrame", 0x1C060000},
    };
    for (const auto& [body, stateBits] : cases) {
        // The stage is parsed as part of a 2D material, so its depth write bit can still be seen
        // here.
        EXPECT_EQ(ParseOneStage(body).stateBits, stateBits) << body;
    }

    // The switch changes the meaning of GT0: the result was 0x420000 in the table above.
    Set("r_dpBlend", "1");
    EXPECT_EQ(ParseOneStage("alphaFunc GT0").stateBits, 0xC20000u);
}

TEST_F(ParseTest, MistakesWarnAndOnlySomeDefaultTheMaterial)
{
    // The added line is the last before the brace, so a keyword that lacks arguments meets the end
    // of its line and then the end of the stage.
    const auto inStage = [](const std::string& line) { return "{\nmap $white\n" + line + "\n}"; };
    // A row with a warning and defaulted false loses just the faulty keyword; with true the whole
    // material is given up. An empty body defaults without a word, while surfaceParm fog or
    // forceOpaque alone is enough to avoid that. Fifteen stages are accepted and the sixteenth is
    // refused, but a lightFalloffImage still fits after fifteen.
    const struct {
        std::string body;
        bool defaulted;
        std::string warning;
    } cases[] = {
        {"", true, ""},
        {"surfaceParm fog", false, ""},
        {"forceOpaque", false, ""},
        {"mver_editorImage a b c\nmv3map_x y\ntessSize 1 2\nlight 300" + STAGE, false, ""},
        {"frob 1 2" + STAGE, false, "unknown general shader parameter 'frob' in 'm'"},
        {"cull front" + STAGE, false, "invalid cull parm 'front' in shader 'm'"},
        {"cull" + STAGE, false, "missing cull parms in shader 'm'"},
        {"dpoffsetmapping - 2 match8 128" + STAGE, false,
         "disabled DuskPort shader parameter 'dpoffsetmapping' in 'm'"},
        {"when" + STAGE, false, "unknown parameter '' for 'when' in 'm'"},
        {"skyParms - 256" + STAGE, false, "'skyParms' missing parameter in shader 'm'"},
        {"skyParms nowhere 0 -", false, "could not find cubemap 'nowhere' for outer skybox in shader 'm'"},
        {"fogParms 1 1 1 200" + STAGE, true, "missing parenthesis in shader 'm'"},
        {"implicitMap nowhere", true, "Couldn't find image file 'm'"},
        {Repeated(STAGE, 15), false, ""},
        {Repeated(STAGE, 16), true, "too many stages in shader m"},
        {Repeated(STAGE, 15) + "lightFalloffImage $white", false, ""},
        {Repeated("lightFalloffImage $white\n", 17), true, "too many stages in shader m"},
        {"{\n}", false, "Shader m has a colormap stage with no image"},
        {"{\nmap\n}", true, "'map' missing parameter in shader 'm'"},
        {"{\nmap a b\n}", true,
         "R_FindImageFile could not find image 'a b' in shader 'm'\n"
         "^3Warn: Shader m has a colormap stage with no image"},
        {"{\nclampMap nowhere\n}", true, "R_FindImageFile could not find 'nowhere' in shader 'm'"},
        {"{\ncubeMap\n}", true, "missing parameter for 'cubeMap' keyword in shader 'm'"},
        {inStage("frob"), false, "unknown shader stage parameter 'frob' in shader 'm'"},
        {inStage("blendFunc GL_ONE"), false, "missing parm for blend in shader 'm'"},
        {inStage("depthFade 4"), false, "depth fade conflicts with depth mask in shader 'm'\n"},
        {inStage("rgbGen wave sin 1"), false, "missing waveform parm in shader 'm'"},
        {inStage("rgbGen wave hum 0 1 0 1"), false, "invalid genfunc name 'hum' in shader 'm'"},
        {inStage("normalFormat X Z Y"), false, "unknown normalFormat parm in shader 'm': 'Z'"},
        {inStage("normalFormat X"), false, "missing normalFormat parm in shader 'm'"},
        {inStage("alphaFunc"), true, "missing parameter for 'alphaFunc' keyword in shader 'm'"},
        {inStage("tcMod transform 1 0 0 1 0"), true, "missing transform parms in shader 'm'"},
        {inStage("tcMod turb 1"), true, "missing tcMod turb in shader 'm'"},
        {inStage("tcMod wobble"), true, "unknown tcMod 'wobble' in shader 'm'"},
        // Neither may take the closing brace on the next line for an argument.
        {inStage("scroll 1"), false, ""},
        {inStage("normalScale 2 3"), false, ""},
    };
    for (const auto& [body, defaulted, warning] : cases) {
        // Must run before the log is taken, as parsing is what fills it.
        EXPECT_EQ(Parse(body).defaulted, defaulted) << body;
        // Compares the whole log, so an extra message fails the row too. The prefix and final
        // newline are added here; a row with two messages therefore spells out the second prefix
        // itself.
        EXPECT_EQ(log.Take(), warning.empty() ? "" : "^3Warn: " + warning + "\n") << body;
    }
}

TEST_F(ParseTest, FifthTextureModifierDrops)
{
    EXPECT_EQ(ParseOneStage(Repeated("tcMod rotate 1\n", 4)).bundle[BUNDLE_COLOR].numTexMods, 4);
    // The short form "rotate time" takes a modifier slot just as tcMod does. Running out of slots
    // raises an error instead of defaulting the material.
    EXPECT_EQ(Support::DropMessage([&] { ParseOneStage(Repeated("tcMod rotate 1\n", 4) + "rotate time"); }),
              "ERROR: too many tcMod stages in shader 'm'");
}

TEST_F(ParseTest, ColorKeywords)
{
    // Values are scaled by 255 and cut to a byte without clamping: 2 gives 510, which wraps to
    // 254, and 0.5 gives 127.5, stored as 127.
    EXPECT_THAT(ParseOneStage("rgbGen const ( 2 0.5 0 )\nalphaGen const 1").constantColor,
                ElementsAre(254, 127, 0, 255));
    // Components that are missing count as 0, and so does an alpha far too large for a byte.
    EXPECT_THAT(ParseOneStage("rgbGen const ( 1\nalphaGen const 1e38").constantColor, ElementsAre(255, 0, 0, 0));
    // rgbGen vertex brings the vertex alpha with it, but an alphaGen given earlier is left as it
    // is.
    EXPECT_EQ(ParseOneStage("rgbGen vertex").alphaGen, alphaGen_t::Vertex);
    EXPECT_EQ(ParseOneStage("alphaGen entity\nrgbGen vertex").alphaGen, alphaGen_t::Entity);
    // Without an rgbGen the blend mode chooses one.
    EXPECT_EQ(ParseOneStage("blendFunc blend").rgbGen, colorGen_t::IdentityLighting);
    EXPECT_EQ(ParseOneStage("blendFunc filter").rgbGen, colorGen_t::Identity);
}

TEST_F(ParseTest, WrapKeywordsMayNameOneAxis)
{
    // The first keyword clamps both axes and the second sets T alone back to repeating.
    EXPECT_EQ(ParseOneStage("zeroClamp\nTnoClamp").wrapType, wrapType_t(WRAP_ZEROCLAMP, WRAP_REPEAT));
    // The other axis keeps the default, repeat. This one is a keyword of the material, not of a
    // stage.
    EXPECT_EQ(Parse("sEdgeClamp" + STAGE).wrapType, wrapType_t(WRAP_EDGECLAMP, WRAP_REPEAT));
}

TEST_F(ParseTest, MaterialKeywords)
{
    const shader_t& material = Parse("nodraw\nsurfaceParm NoLightmap\nsurfaceParm water\nsurfaceParm other\n"
                                     "cull backSide\nportal\nfogParms ( 1 0.5 0 ) 300 ignored\n"
                                     "mv3map_sun 3 0 4 10 90 0\nsunShader sky/sun" +
                                     STAGE);
    // The unknown surfaceParm and the extra word after fogParms are passed over without a warning.
    EXPECT_EQ(log.Text(), "");
    EXPECT_EQ(material.surfaceFlags, 0x480u);
    EXPECT_EQ(material.contentFlags, 0x20u);
    EXPECT_EQ(material.cullType, CULL_BACK_SIDED);
    // The range that portal gets when no number follows it.
    EXPECT_EQ(material.portalRange, 256);
    EXPECT_EQ(material.fogColor, glm::vec3(1, 0.5f, 0));
    EXPECT_EQ(material.fogDepthForOpaque, 300);
    // The colour 3 0 4 has length 5, so it is scaled to 0.6 0 0.8 and then multiplied by the
    // intensity 10.
    EXPECT_NEAR(glm::distance(tr.sunLight, glm::vec3(6, 0, 8)), 0, 1e-5);
    // An angle of 90 degrees at elevation 0 points along y. Rounding in the sine and cosine calls
    // for the tolerance.
    EXPECT_NEAR(glm::distance(tr.sunDirection, glm::vec3(0, 1, 0)), 0, 1e-5);
    EXPECT_STREQ(tr.sunShaderName, "sky/sun");
}

TEST_F(ParseTest, SkyParmsProjectTheClouds)
{
    const shader_t& sky = Parse("skyParms - 0 -");
    EXPECT_TRUE(sky.isSky);
    // A cloud height of 0 selects the default of 512.
    EXPECT_EQ(sky.skyCloudHeight, 512);

    // Straight up, and at the horizon along x, where the ray meets the cloud sphere at sqrt(2Rh + h^2).
    constexpr float RIGHT_ANGLE = std::numbers::pi / 2;
    EXPECT_NEAR(glm::distance(s_cloudTexCoords[4][4][4], glm::vec2(RIGHT_ANGLE)), 0, 1e-4);
    // With R = 4096 and h = 512 the ray meets the sphere at x = sqrt(4456448), about 2111, and R +
    // h is 4608. The coordinate is the arc cosine of 2111 / 4608, about 1.095, which equals the
    // arc sine of 4096 / 4608.
    EXPECT_NEAR(s_cloudTexCoords[0][4][4].s, std::asin(4096.0 / 4608), 1e-4);
}

TEST_F(ParseTest, DialectKeywordsNeedTheirSwitch)
{
    Set("r_dpMaterial", "1");
    // The same line only gives a "disabled" warning while the switch is off.
    const shader_t& material = Parse("dpoffsetmapping - 2 match8 128" + STAGE);
    EXPECT_EQ(log.Text(), "");
    EXPECT_EQ(material.reliefDepthScale, 2);
    // match8 names a height from 0 to 255 and the offset is its complement: 1 - 128 / 255 is about
    // 0.498.
    EXPECT_FLOAT_EQ(material.reliefDepthOffset, 1 - 128 / 255.0f);
    EXPECT_TRUE(Parse("dpoffsetmapping none 1" + STAGE).noReliefMapping);
}

// Finishing a deformed material builds a GPU program, so this one is only parsed.
TEST_F(ParseTest, DeformSteps)
{
    MaterialDraft& draft = BeginMaterial("m", shaderType_t::World);
    // ParseShader takes the text with its braces, whereas Parse adds them itself.
    ASSERT_TRUE(ParseShader(draft, "{\ndeformVertexes wave 0 square 1 2 3 4\ndeform autosprite2\n"
                                   "deform move 1 2 3 sin 0 1 0 1\ndeform bulge 1 2\ndeform normal\nforceOpaque\n}"));
    const shader_t& material = draft.shader;
    // autosprite2 sets this mode and uses up none of the deform slots.
    EXPECT_EQ(material.autoSpriteMode, autoSpriteMode_t::Beam);
    ASSERT_EQ(material.numDeforms, 3);
    // A spread cannot be derived from a wave size of 0, so 100 is stored.
    EXPECT_EQ(material.deforms[0].deformationSpread, 100);
    EXPECT_EQ(material.deforms[0].deformationWave.func, genFunc_t::Square);
    EXPECT_EQ(material.deforms[0].deformationWave.frequency, 4);
    EXPECT_EQ(material.deforms[1].deformation, deform_t::Move);
    EXPECT_EQ(material.deforms[1].moveVector, glm::vec3(1, 2, 3));
    // The faulty bulge still occupies the third slot, as None, so the "normal" step after it finds
    // no room and gives the second message below.
    EXPECT_EQ(material.deforms[2].deformation, deform_t::None);
    EXPECT_THAT(log.Text(), HasSubstr("missing deformVertexes bulge parm in shader 'm'"));
    EXPECT_THAT(log.Text(), HasSubstr("MAX_SHADER_DEFORMS in 'm'"));
}

} // namespace
