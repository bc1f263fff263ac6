// What the generic stage iterator draws: quads of known colour at a fixed time, seen through a camera of the test's.
#include "renderer/tr_backend/draw_2d.h"
#include "renderer/tr_common/batch/batch.h"
#include "renderer/tr_common/frame/back_end.h"
#include "renderer/tr_common/gl/gl_attribs.h"
#include "renderer/tr_common/gl/gl_state.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_common/math/qtangent.h"
#include "renderer/tr_shade/iterators.h"
#include "renderer/tr_shade_calc/autosprite.h"
#include "renderer/tr_shader/shader.h"
#include "renderer/tr_world/world.h"
#include "support/renderer_test.h"

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>

using namespace Support;

namespace {

// Draws a quad with small material scripts and compares the resulting pixels with values worked
// out from the stage's lines. StartWith turns script bodies into numbered materials, and DrawQuad
// sets the camera and back-end state directly, fills a batch and ends it, so the queue of scene
// commands is bypassed. Tests steer the drawing through the fixture's protected fields, which are
// read anew at each draw. A few tests look at the parsed material or at the deformed vertices
// instead of pixels.
constexpr float VIEW_DISTANCE = 500;
constexpr Pixel BACKGROUND{100, 150, 200};

std::string Stage(const std::string& lines)
{
    return "{\n" + lines + "\n}\n";
}

// One unit is one pixel. By default the camera looks along +y at a quad in the plane y = 0.
class GenericStageTest : public RendererTest {
protected:
    // Starts the renderer with the materials "m0", "m1", ...
    void StartWith(const std::vector<std::string>& bodies)
    {
        // The name carries the position in bodies, which is how DrawQuad finds a material by
        // number.
        std::string script;
        for (size_t i = 0; i < bodies.size(); ++i) {
            script += "m" + std::to_string(i) + "\n{\n" + bodies[i] + "\n}\n";
        }
        // One texel column per colour, so the colour seen tells which quarter of the s range was
        // sampled.
        const std::array stripes = {RED, GREEN, BLUE, WHITE};
        AddFiles({
            {"scripts/test.shader", script},
            {"background.tga", Picture::Filled(4, 4, BACKGROUND).Tga()},
            {"paint.tga", Picture::Filled(4, 4, {200, 100, 50, 64}).Tga()},
            {"red.tga", Picture::Filled(4, 4, RED).Tga()},
            {"green.tga", Picture::Filled(4, 4, GREEN).Tga()},
            {"blue.tga", Picture::Filled(4, 4, BLUE).Tga()},
            {"stripes.tga", Picture::Paint(4, 4, [&](int x, int) { return stripes[x]; }).Tga()},
        });
        Start();
    }

    // Looks the material up, then draws it in one frame. A depth shader, if the material has one,
    // goes first and without fog, so that the colour stages meet the depth it left.
    Picture DrawQuad(int materialNumber)
    {
        shader_t* material = R_FindShader("m" + std::to_string(materialNumber), shaderType_t::World);
        EXPECT_FALSE(material->defaulted) << log.Text();
        return Draw([&] {
            // Comes before SetUpCamera, which changes back-end state at once and not through a
            // queued command.
            R_FinishPendingCommands();
            SetUpCamera();
            if (material->depthShader) {
                DrawBatch(material->depthShader, 0);
            }
            DrawBatch(material, fogNum);
        });
    }

    Pixel CenterOf(int materialNumber) { return DrawQuad(materialNumber).At(WIDTH / 2, HEIGHT / 2); }

    struct Case {
        std::string body;
        Pixel expected;
    };

    // Each case is a stage, drawn over an opaque first one.
    void ExpectStageColors(const std::vector<Case>& cases)
    {
        std::vector<std::string> bodies;
        for (const Case& item : cases) {
            // The opaque stage makes the destination colour known: a stage that is discarded or
            // skipped leaves exactly BACKGROUND.
            bodies.push_back(Stage("map background") + Stage(item.body));
        }
        StartWith(bodies);
        for (size_t i = 0; i < cases.size(); ++i) {
            EXPECT_THAT(CenterOf(static_cast<int>(i)), IsNear(cases[i].expected)) << cases[i].body;
        }
    }

    // A quarter past a whole second, so a wave of frequency 1 and phase 0 stands at a quarter of
    // its period: sawtooth gives 0.25 and sine its peak.
    float time = 2.25f;
    trRefEntity_t entity{};
    glm::vec3 viewDirection{0, 1, 0};
    // Gives a quad of 64 by 64 pixels around the middle of the window.
    glm::vec2 halfSize{32, 32};
    // In fractions of 255 these are 0.2, 0.4, 0.6 and 0.8, so one minus each is again a whole byte
    // value.
    glm::u8vec4 vertexColor{51, 102, 153, 204};
    int fogNum = 0;

private:
    void SetUpCamera()
    {
        RB_SetGL2D();
        // Depth writes must be on before the clear, because glClear leaves the depth buffer alone
        // while they are masked.
        GL_State(GLS_DEPTH_WRITE);
        glClear(GL_DEPTH_BUFFER_BIT);

        const glm::vec3 eye = -viewDirection * VIEW_DISTANCE;
        const glm::mat4 modelView = glm::lookAt(eye, glm::vec3(0), glm::vec3(0, 0, 1));
        // Replaces the projection set by RB_SetGL2D. The depth range runs from 1 to 1000, with the
        // quad's center in the middle of it at 500.
        GL_SetProjectionMatrix(
            glm::ortho(-WIDTH / 2.0f, WIDTH / 2.0f, -HEIGHT / 2.0f, HEIGHT / 2.0f, 1.0f, 2 * VIEW_DISTANCE));
        GL_SetModelViewMatrix(modelView);

        backEnd.in2DMode = false;
        backEnd.scene.floatTime = time;
        backEnd.scene.flags = 0;
        backEnd.activeEntity = &entity;
        backEnd.view.orientation.origin = eye;
        backEnd.view.orientation.axis[0] = viewDirection;
        // The quad's own space is world space here, so the entity gets the same eye and matrix as
        // the view.
        backEnd.entityOrientation.viewOrigin = eye;
        backEnd.entityOrientation.modelViewMatrix = modelView;
    }

    // Fills the batch with one quad by hand, in the order the batch needs: begin, reserve room,
    // write vertices and indexes, mark the attributes, deform, end.
    void DrawBatch(shader_t* material, int fog)
    {
        Tess_Begin(Tess_StageIteratorGeneric, nullptr, material, nullptr, false, false, -1, fog);
        Tess_CheckOverflow(4, 6);
        for (const glm::vec2 corner : {glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(1, 1), glm::vec2(0, 1)}) {
            tessVertex_t& vertex = tess.verts[tess.numVertexes++];
            // The t coordinate grows downwards while z grows upwards. With the default half size,
            // corner (0, 0) lands at (-32, 0, 32), the upper left.
            vertex.xyz = {(2 * corner.s - 1) * halfSize.x, 0, (1 - 2 * corner.t) * halfSize.y};
            vertex.color = vertexColor;
            // The normal is -y, towards the default camera, which stands at y = -500.
            vertex.qtangent = R_TBNtoQtangents({1, 0, 0}, {0, 0, 1}, {0, -1, 0});
            vertex.texCoords = floatToHalf(corner.s, corner.t, 0.5f, 0.5f);
        }
        for (const uint32_t index : {0, 1, 2, 0, 2, 3}) {
            tess.indexes[tess.numIndexes++] = index;
        }
        tess.attribsWritten = ATTRIBS_GENERAL;
        // Autosprites are rewritten on the CPU from finished vertices, so this has to follow the
        // loops above and come before Tess_End.
        Tess_AutospriteDeform(*material, 0, 4, 6);
        Tess_End();
    }
};

TEST_F(GenericStageTest, BlendsAsTheFactorsSay)
{
    // The source is 200, 100, 50 with alpha 64, about 0.25, and the destination is 100, 150, 200.
    // Filter gives 200 * 100 / 255 = 78 in red; blend gives 200 * 0.25 + 100 * 0.75 = 125; add
    // stops at 255. With maskGreen the background's 150 stays.
    ExpectStageColors({
        {"map paint", {200, 100, 50}},
        {"map paint\nblendFunc add", {255, 250, 250}},
        {"map paint\nblendFunc filter", {78, 59, 39}},
        {"map paint\nblendFunc blend", {125, 137, 162}},
        {"map paint\nblendFunc none", BACKGROUND},
        {"map paint\nblendFunc GL_DST_COLOR GL_SRC_COLOR", {157, 118, 78}},
        {"map paint\nblendFunc GL_ZERO GL_ONE_MINUS_SRC_COLOR", {22, 91, 161}},
        {"map paint\nblendFunc GL_ONE_MINUS_DST_COLOR GL_ZERO", {122, 41, 11}},
        {"map paint\nblendFunc GL_ONE_MINUS_SRC_ALPHA GL_SRC_ALPHA", {175, 113, 88}},
        {"map paint\nblendFunc GL_SRC_ALPHA", {200, 100, 50}},
        {"map paint\nmaskGreen", {200, 150, 50}},
    });
}

TEST_F(GenericStageTest, AlphaTestsDiscard)
{
    // This is 0.8 of full alpha, so the pairs for GTENT lie on both sides of 0.8 and those for
    // LTENT on both sides of 0.2.
    entity.color.a = 204;
    const auto tested = [](const std::string& function, const std::string& alpha) {
        return "map red\nalphaFunc " + function + "\nalpha " + alpha;
    };
    ExpectStageColors({
        {tested("GT0", "0"), BACKGROUND},
        {tested("GT0", "0.02"), RED},
        {tested("LT128", "0.48"), RED},
        {tested("LT128", "0.52"), BACKGROUND},
        {tested("GE128", "0.48"), BACKGROUND},
        {tested("GE128", "0.52"), RED},
        // The reference of this one is one minus the entity's alpha.
        {tested("LTENT", "0.18"), RED},
        {tested("LTENT", "0.22"), BACKGROUND},
        {tested("GTENT", "0.78"), BACKGROUND},
        {tested("GTENT", "0.82"), RED},
    });
}

TEST_F(GenericStageTest, GeneratesColorAndAlpha)
{
    // Four different values, so that a mixed-up channel would show.
    entity.color = {10, 20, 30, 40};
    // Multiplies white by the source alpha and drops the destination, which turns alpha into a
    // visible grey: 0.2 becomes 51.
    const std::string showAlpha = "map $white\nblendFunc GL_SRC_ALPHA GL_ZERO\n";
    // Waves are base + amplitude * wave(phase + time * frequency). The sine gives 0.2 + 0.4 * 1 =
    // 0.6, or 153. The inverse sawtooth at -3 + 2.25 = -0.75 wraps to 0.25 and gives 0.75, or 191.
    // The square is in its second half, so 0.5 - 0.3 = 0.2, or 51. In the case with red 7 and blue
    // -1 both are clamped, and green, which is not given, is the entity's 20.
    ExpectStageColors({
        {"map $white", WHITE},
        {"map $white\nrgbGen const ( 1 0.5 0 )", {255, 127, 0}},
        {"map $white\nrgbGen vertex", {51, 102, 153}},
        {"map $white\nrgbGen oneMinusVertex", {204, 153, 102}},
        {"map $white\nrgbGen entity", {10, 20, 30}},
        {"map $white\nrgbGen oneMinusEntity", {245, 235, 225}},
        {"map $white\nrgbGen wave sin 0.2 0.4 0 1", {153, 153, 153}},
        {"map $white\nrgbGen wave sawtooth 0 1 0.5 1", {191, 191, 191}},
        {"map $white\nrgbGen wave inverseSawtooth 0 1 -3 1", {191, 191, 191}},
        {"map $white\nrgbGen wave triangle 0 1 0 0.5", {128, 128, 128}},
        {"map $white\nrgbGen wave square 0.5 0.3 0.5 1", {51, 51, 51}},
        {"map $white\nrgb time / 9", {64, 64, 64}},
        {"map $white\nred 7\nblue -1", {255, 20, 0}},
        {showAlpha + "alphaGen const 0.2", {51, 51, 51}},
        {showAlpha + "alphaGen vertex", {204, 204, 204}},
        {showAlpha + "alphaGen oneMinusVertex", {51, 51, 51}},
        {showAlpha + "alphaGen entity", {40, 40, 40}},
        {showAlpha + "alphaGen oneMinusEntity", {215, 215, 215}},
        {showAlpha + "alphaGen wave sawtooth 0 1 0 1", {64, 64, 64}},
        {showAlpha + "color 1, 0.5, 0, 0.4", {102, 51, 0}},
    });
}

TEST_F(GenericStageTest, FollowsModifiersAnimationAndConditions)
{
    // Nearest filtering keeps the stripes pure, so the center, just right of s = 0.5, is plain
    // blue when nothing moves it.
    const std::string stripes = "map stripes\nnearest\n";
    // The modifier written last acts on the coordinates first. Translate then scale gives 0.5 *
    // 0.5 + 0.625 = 0.875, white; the reverse gives (0.5 + 0.625) * 0.5 = 0.56, blue. For animMap,
    // 2.25 * 2 = 4.5 is picture 4, which wraps to 1, green. A condition holds for any number but
    // zero, as -1 shows, while infinity times zero is not a number and hides the stage.
    ExpectStageColors({
        {stripes + "translate 0.125, 0", BLUE},
        {stripes + "translate 0.625, 0\ntcMod scale 0.5 1", WHITE},
        {stripes + "tcMod scale 0.5 1\ntranslate 0.625, 0", BLUE},
        {"animMap 1 red green blue", BLUE},
        {"animMap 2 red green blue", GREEN},
        {"animMap -1 red green blue", RED},
        {"map red\nif time > 2", RED},
        {"map red\nif time > 3", BACKGROUND},
        {"map red\nif -1", RED},
        {"map red\nif 1e30 * 1e30 * 0", BACKGROUND},
        // The view straight on the quad comes back to the viewer, which is the left edge of the image.
        {stripes + "tcGen environment", RED},
    });
}

TEST_F(GenericStageTest, CullsTheSideThatMaterialAndEntityAskFor)
{
    StartWith({Stage("map red"), "cull back\n" + Stage("map red"), "cull none\n" + Stage("map red")});
    // Draws all three materials again at each call, so a changed entity flag takes effect.
    const auto visible = [&] { return std::array{CenterOf(0) == RED, CenterOf(1) == RED, CenterOf(2) == RED}; };
    EXPECT_THAT(visible(), testing::ElementsAre(true, false, true));
    // Swaps the sides for the first two materials; the third culls neither and stays visible.
    entity.renderFlags = RF_SWAPCULL;
    EXPECT_THAT(visible(), testing::ElementsAre(false, true, true));
}

TEST_F(GenericStageTest, DeformsMoveTheSurfaceAndItsDepthAlike)
{
    StartWith({"deformVertexes move 100 0 0 sawtooth 0 1 0 1\n" + Stage("map red") +
               Stage("map green\nblendFunc add\ndepthFunc equal")});
    // Shader time is subtracted from scene time: 2.25 + 0.5 = 2.75, so the sawtooth stands at 0.75
    // and the quad moves 75 units to the right.
    entity.shaderTime = -0.5f;

    constexpr Pixel YELLOW{255, 255, 0};
    const Picture picture = DrawQuad(0);
    // Yellow needs both stages. The green one passes only at equal depth, so a full count shows
    // that depth and colour were moved by the same amount.
    EXPECT_EQ(picture.Count(YELLOW), 64 * 64);
    // The probes at 30 lie just inside the moved quad's half width of 32.
    EXPECT_EQ(picture.At(WIDTH / 2 + 75 - 30, HEIGHT / 2), YELLOW);
    EXPECT_EQ(picture.At(WIDTH / 2 + 75 + 30, HEIGHT / 2), YELLOW);
}

TEST_F(GenericStageTest, AutospritesKeepTheirSizeFromEverySide)
{
    StartWith({"deformVertexes autosprite\n" + Stage("map red\nblendFunc add"),
               "deformVertexes autosprite2\n" + Stage("map red\nblendFunc add")});
    // From +x and -x the undeformed quad would be seen edge-on and cover nothing.
    for (const glm::vec3 direction :
         {glm::vec3(0, 1, 0), glm::vec3(1, 0, 0), glm::vec3(0, -1, 0), glm::vec3(-1, 0, 0)}) {
        viewDirection = direction;
        halfSize = {32, 32};
        EXPECT_EQ(DrawQuad(0).Count(RED), 64 * 64);
        // A beam has to be longer than wide, since autosprite2 turns about the long axis. It
        // covers 16 by 128 pixels from each direction.
        halfSize = {8, 64};
        const Picture beam = DrawQuad(1);
        EXPECT_EQ(beam.Count(RED), 16 * 128);
        EXPECT_EQ(beam.At(WIDTH / 2, HEIGHT / 2 - 60), RED);
    }
}

TEST_F(GenericStageTest, AutospriteLeavesAPartialQuadAlone)
{
    StartWith({"deformVertexes autosprite\n" + Stage("map red")});
    // One whole quad and two vertices left over. The whole one has its center at x = (4 + 0 + 0 +
    // 0) / 4 = 1.
    std::vector<tessVertex_t> vertexes(6);
    vertexes[0].xyz = {4, 0, 0};
    vertexes[5].xyz = {1, 2, 3};

    // The deform works on tess.verts, so the batch borrows this vector. The old pointer must be
    // back before the vector is destroyed.
    tessVertex_t* const batchVertexes = std::exchange(tess.verts, vertexes.data());
    Tess_AutospriteDeform(*R_FindShader("m0", shaderType_t::World), 0, 6, 6);
    tess.verts = batchVertexes;

    EXPECT_EQ(vertexes[3].xyz, glm::vec3(1, 0, 0));
    EXPECT_EQ(vertexes[5].xyz, glm::vec3(1, 2, 3));
    EXPECT_TRUE(log.Contains("Autosprite shader m0 had odd vertex count"));
}

TEST_F(GenericStageTest, StageTypeChoosesTheRenderer)
{
    const std::vector<std::string> bodies = {
        Stage("map background") + Stage("diffuseMap red\nblendFunc add"),
        Stage("map background") + Stage("map $lightmap\nblendFunc filter") + Stage("map red\nblendFunc add"),
    };
    // Background plus full red, with red stopped at 255.
    constexpr Pixel REDDENED{255, 150, 200};
    const struct {
        const char* precomputedLighting;
        const char* showLightMaps;
        std::array<Pixel, 2> expected;
    } cases[] = {
        // Without light maps or vertex colours, a diffuse stage only fills the depth; the light comes later.
        {"0", "0", {BACKGROUND, REDDENED}},
        {"1", "0", {REDDENED, REDDENED}},
        {"0", "1", {BACKGROUND, BACKGROUND}},
    };
    StartWith(bodies);
    for (const auto& [precomputedLighting, showLightMaps, expected] : cases) {
        Set("r_precomputedLighting", precomputedLighting);
        Set("r_showLightMaps", showLightMaps);
        // The new values are read at a restart, so this must follow both Set calls and precede the
        // drawing.
        Restart(false);
        for (int i = 0; i < 2; ++i) {
            EXPECT_THAT(CenterOf(i), IsNear(expected[i])) << precomputedLighting << showLightMaps << " m" << i;
        }
    }
}

TEST_F(GenericStageTest, FogCoversOnlyWhatLiesInAnExistingVolume)
{
    StartWith({Stage("map red"), "noFog\n" + Stage("map red"), "surfaceParm fog\n" + Stage("map red\nblendFunc add")});
    fogNum = 1;
    EXPECT_EQ(CenterOf(0), RED) << "no world";

    // Index 0 is left empty because fog number 0 means no fog; the test's volume is number 1.
    std::array<bspFog_t, 2> fogs{};
    bspFog_t& fog = fogs[1];
    fog.color = {0, 0, 1, 1};
    // The quad lies at a quarter of 4 * VIEW_DISTANCE. The square root of 0.25 is 0.5, so the
    // pixel is half red and half blue: 128, 0, 128.
    fog.texCoordScale = 0.125f / (4 * VIEW_DISTANCE);
    world_t world{};
    world.fogs = fogs;
    tr.world = &world;

    // Density grows with the square root of the distance.
    EXPECT_THAT(CenterOf(0), IsNear({128, 0, 128}, 6));
    EXPECT_EQ(CenterOf(1), RED);

    fog.hasSurface = true;
    // The plane -z = 100 lies at z = -100, beneath the quad, which spans -32 to 32. With w = -100
    // it moves to z = 100, above the quad.
    fog.surface = {0, 0, -1, 100};
    EXPECT_THAT(CenterOf(0), IsNear(RED, 10)) << "above the fog's surface, where only the filtered edge remains";
    fog.surface.w = -100;
    EXPECT_THAT(CenterOf(0), IsNear({128, 0, 128}, 6)) << "below it";

    // One past the end of the two fogs.
    fogNum = 2;
    EXPECT_EQ(CenterOf(0), RED) << "no such fog";
    fogNum = 1;
    fog.originalBrushNumber = GLOBAL_FOG_BRUSH;
    EXPECT_EQ(CenterOf(0), RED) << "the global fog has a pass of its own";
    EXPECT_THAT(CenterOf(2), IsNear({128, 0, 128}, 6)) << "but only for opaque surfaces";
    // The world is a local, so the global must let go of it before the test ends.
    tr.world = nullptr;
}

TEST_F(GenericStageTest, ImagesBecomeMaterialsAndFindTheirCompanions)
{
    // Set, like the companion files, before the start that parses the materials.
    Set("r_dpMaterial", "1");
    AddFiles({{"red_norm.tga", Picture::Filled(4, 4, {128, 128, 255, 100}).Tga()},
              {"red_glow.tga", Picture::Filled(4, 4, GREEN).Tga()},
              {"red_luma.tga", Picture::Filled(4, 4, BLUE).Tga()}});
    StartWith({Stage("map red.tga\nalphaFunc GE128\nzeroClamp"), "implicitMask green"});

    const shaderStage_t& lit = *R_FindShader("m0", shaderType_t::World)->stages[0];
    EXPECT_EQ(lit.type, stageType_t::CollapsedPhong);
    EXPECT_TRUE(lit.hasHeightMapInNormalMap);
    EXPECT_EQ(lit.normalScale, glm::vec3(1));
    // Both red_glow and red_luma exist, and the latter wins.
    EXPECT_STREQ(lit.Image(BUNDLE_GLOW)->name, "red_luma");
    EXPECT_TRUE(lit.Image(BUNDLE_COLOR)->bits & IMGBIT_ALPHATEST);
    EXPECT_EQ(lit.Image(BUNDLE_COLOR)->wrapType, wrapType_t(WRAP_ZEROCLAMP));

    const shader_t& masked = *R_FindShader("m1", shaderType_t::Model);
    // The implicitMask line alone, without a stage block, yields a two-sided material with an
    // alpha test at 128.
    EXPECT_EQ(masked.cullType, CULL_TWO_SIDED);
    EXPECT_EQ(masked.stages[0]->stateBits, GLS_ALPHA_TEST_GE128);

    const shader_t& light = *R_GetShaderByHandle(Material("blue", RSF_LIGHT_ATTENUATION));
    ASSERT_EQ(light.numStages, 2);
    // A plain image used as a light gets a second stage for falloff, filled with an image that
    // does not fall off.
    EXPECT_EQ(light.stages[0]->Image(BUNDLE_COLOR), tr.noFalloffImage);
}

TEST_F(GenericStageTest, BasePackageDefinesWhatTheEngineAsksFor)
{
    AddFiles({{"lights/squarelight1a.tga", Picture::Filled(4, 4, WHITE).Tga()}});
    Start();
    EXPECT_NE(Material("white"), 0);
    EXPECT_NE(Material("console"), 0);
    // The table is larger than its contents, so only the first numShaders entries are looked at.
    for (const shader_t* material : std::span(tr.shaders).first(tr.numShaders)) {
        EXPECT_FALSE(material->defaulted) << material->name;
        EXPECT_EQ(material->numStages, material->type == shaderType_t::Light ? 2 : 1) << material->name;
    }
    // Parser warnings name their material with these words, so their absence means that the
    // scripts parsed without one.
    EXPECT_FALSE(log.Contains("in shader '"));
}

} // namespace
