// What finishing makes of a parsed material: merged stages, sort, features and the depth companion.
#include "renderer/tr_shader/material_test.h"

using testing::HasSubstr;

namespace {

using FinishTest = MaterialTest;
using enum stageType_t;

// The text closes with a newline, so blocks can be joined with + and nothing in one block runs
// into the next. Keywords placed before a block need their own newline at the end.
std::string Stage(const std::string& lines)
{
    return "{\n" + lines + "\n}\n";
}

// An opaque stage with no state keywords, the base that the cases below vary.
const std::string PLAIN = Stage("map $white");
const std::string LIGHT_MAP = Stage("map $lightmap\nblendFunc filter");
const std::string ADDED_LIGHT_MAP = Stage("map $lightmap\nblendFunc add");

// Keeps the drawing order, so a comparison with the result checks the order of the stages as well
// as their types.
std::vector<stageType_t> StageTypes(const shader_t& material)
{
    std::vector<stageType_t> types;
    for (const shaderStage_t* stage : material.Stages()) {
        types.push_back(stage->type);
    }
    return types;
}

TEST_F(FinishTest, StagesAreMergedAndSorted)
{
    // Used bare, this is a keyword of the material; inside Stage() it belongs to a stage. The
    // difference shows in the cases: bare it stays a DiffuseMap, in a stage it becomes
    // CollapsedPbr.
    const std::string diffuse = "diffuseMap $white\n";
    const std::string glow = "glowMap $white\n";
    // A light map is folded into the lit stage only in some cases. With diffuse, normal and glow
    // maps and a filter light map, a single CollapsedPhong is left. With an added light map the
    // glow comes last, as a ColorMap of its own. The sort follows the first stage's blending: add
    // alone gives SS_BLEND0, add with depthWrite gives SS_SEE_THROUGH, and add behind an opaque
    // stage leaves SS_OPAQUE. A sort that is not a number falls back to SS_OPAQUE.
    const struct {
        std::string body;
        std::vector<stageType_t> types;
        float sort;
    } cases[] = {
        {PLAIN, {ColorMap}, SS_OPAQUE},
        {"translucent\n" + PLAIN, {ColorMap}, SS_DECAL},
        {"polygonOffset\n" + PLAIN, {ColorMap}, SS_DECAL},
        {"sort additive\n" + PLAIN, {ColorMap}, SS_BLEND1},
        {"sort 3.5\n" + PLAIN, {ColorMap}, 3.5f},
        {"sort nan\n" + PLAIN, {ColorMap}, SS_OPAQUE},
        {Stage("map $white\nblendFunc add"), {ColorMap}, SS_BLEND0},
        {Stage("map $white\nblendFunc add\ndepthWrite"), {ColorMap}, SS_SEE_THROUGH},
        {"forceOpaque\n" + Stage("map $white\nblendFunc add"), {ColorMap}, SS_OPAQUE},
        {PLAIN + Stage("map $white\nblendFunc add"), {ColorMap, ColorMap}, SS_OPAQUE},
        {"skyParms - 0 -", {}, SS_ENVIRONMENT_FOG},
        {"skyParms - 0 -\n" + Stage("map $white\nfog off"), {ColorMap}, SS_ENVIRONMENT_NOFOG},
        {"surfaceParm fog", {}, SS_FOG},
        {Stage("") + Stage("map $flat\nstage heatHazeMap"), {HeatHazeMap}, SS_OPAQUE},
        {diffuse, {DiffuseMap}, SS_OPAQUE},
        {Stage(diffuse), {CollapsedPbr}, SS_OPAQUE},
        {Stage(diffuse + "specularMap $white"), {CollapsedPhong}, SS_OPAQUE},
        {Stage(diffuse) + LIGHT_MAP, {CollapsedPbr, LightMap}, SS_OPAQUE},
        {diffuse + "normalMap $white\n" + glow + LIGHT_MAP, {CollapsedPhong}, SS_OPAQUE},
        {diffuse + "physicalMap $white", {CollapsedPbr}, SS_OPAQUE},
        {diffuse + "physicalMap $white\nspecularMap $white", {DiffuseMap, PhysicalMap, SpecularMap}, SS_OPAQUE},
        {"sort opaque\n" + glow + ADDED_LIGHT_MAP + diffuse, {CollapsedPhong, LightMap, ColorMap}, SS_OPAQUE},
        {diffuse + glow + ADDED_LIGHT_MAP, {CollapsedPhong, LightMap, ColorMap}, SS_OPAQUE},
        {"sort far\n" + glow + Stage("map $white\nrgbGen lightingDiffuse"), {CollapsedPhong, ColorMap}, SS_FAR},
        {"reflectionMap $white\nnormalMap $flat", {CollapsedReflection}, SS_OPAQUE},
    };

    // Holds for all the cases, though only the last one has a reflectionMap.
    Set("r_reflectionMapping", "1");
    for (const auto& [body, types, sort] : cases) {
        const shader_t& material = Parse(body);
        EXPECT_FALSE(material.defaulted) << body;
        EXPECT_EQ(StageTypes(material), types) << body;
        // Exact comparison is fine here, since 3.5 has an exact float form.
        EXPECT_EQ(material.sort, sort) << body;
    }
}

TEST_F(FinishTest, MergedStageHoldsTheMapsThatTheSettingsAllow)
{
    // The diffuse map is black and the others are white, so an image that lands in the wrong
    // bundle shows up. The normal map comes from a separate stage and must still end up in the
    // merged one.
    const std::string body =
        "diffuseMap $black\nspecularMap $white\n" + Stage("map $white\nblend normalMap\nnormalScale 2 3 4") + LIGHT_MAP;
    const shader_t& material = Parse(body);
    const shaderStage_t& stage = *material.stages[0];
    EXPECT_TRUE(material.interactLight);
    EXPECT_TRUE(stage.implicitLightmap && stage.enableNormalMapping && stage.enableSpecularMapping);
    EXPECT_FALSE(stage.enablePhysicalMapping || stage.enableGlowMapping || stage.enableReliefMapping);
    EXPECT_EQ(stage.Image(BUNDLE_NORMAL), tr.whiteImage);
    EXPECT_EQ(stage.Image(BUNDLE_MATERIAL), tr.whiteImage);
    // No glow map was given, so the bundle is filled with black, which adds nothing.
    EXPECT_EQ(stage.Image(BUNDLE_GLOW), tr.blackImage);
    // The y scale changes sign on the way in: 2 3 4 is stored as 2 -3 4.
    EXPECT_EQ(stage.normalScale, glm::vec3(2, -3, 4));

    // With normal mapping off, the flat image replaces the map that the script named.
    Set("r_normalMapping", "0");
    EXPECT_EQ(Parse(body).stages[0]->Image(BUNDLE_NORMAL), tr.flatImage);

    // r_normalMapping is still 0 here, yet the normal map is kept once relief mapping is on. An
    // alphaFunc in the same stage turns relief mapping off again.
    Set("r_reliefMapping", "1");
    const std::string relief = "diffuseMap $black\nnormalHeightMap $white\n";
    EXPECT_EQ(Parse(Stage(relief)).stages[0]->Image(BUNDLE_NORMAL), tr.whiteImage);
    EXPECT_FALSE(Parse(Stage(relief + "alphaFunc GE128")).stages[0]->enableReliefMapping);
}

TEST_F(FinishTest, VertexLightingLeavesOutStagesOnLightMapCoordinates)
{
    Set("r_vertexLighting", "1");
    const shader_t& material = Parse(Stage("map nowhere\ntcGen lightmap") + Stage("map $white\nblendFunc filter"));
    // The image 'nowhere' does not exist, so an empty log proves that the stage was dropped before
    // its image was looked for.
    EXPECT_EQ(log.Text(), "");
    EXPECT_EQ(material.numStages, 1);
    // The stage that is left counts as opaque in spite of its blendFunc filter.
    EXPECT_EQ(material.sort, SS_OPAQUE);
}

TEST_F(FinishTest, LightMaterialsStartWithTheirFalloff)
{
    EXPECT_EQ(StageTypes(Parse("lightFalloffImage $white\n" + PLAIN + PLAIN, shaderType_t::Light)),
              (std::vector{AttenuationMapZ, AttenuationMapXY, AttenuationMapXY}));

    // Without a lightFalloffImage, a default falloff is looked up by name. The fixture has no
    // image files, so the lookup shows in the log.
    Parse(PLAIN, shaderType_t::Light);
    EXPECT_THAT(log.Text(), HasSubstr("could not find image 'lights/squarelight1a' in shader 'm'"));

    // The pattern stages end at the first that is left out.
    Set("r_vertexLighting", "1");
    const std::string leftOut = Stage("map $white\ntcGen lightmap");
    EXPECT_EQ(StageTypes(Parse("lightFalloffImage $white\n" + PLAIN + leftOut + PLAIN, shaderType_t::Light)),
              (std::vector{AttenuationMapZ, AttenuationMapXY, ColorMap}));
}

TEST_F(FinishTest, DepthCompanionTakesOverTheDepthWrite)
{
    const shader_t& plain = Parse(PLAIN);
    // An ordinary opaque material gets no companion of its own but shares the one made for the
    // default material, at index 1.
    EXPECT_EQ(plain.depthShader, tr.shaders[1]);
    EXPECT_STREQ(plain.depthShader->name, "<default>$depth");
    // The companion now writes the depth, so the depth write bit is gone from the colour stage.
    EXPECT_EQ(plain.stages[0]->stateBits, 0u);

    // Being two-sided rules out the shared companion, so this material gets one under its own
    // name. The record stays valid across later Parse calls because the fixture frees its blocks
    // only at the end.
    const shader_t& twoSided = *Parse("twoSided\n" + Stage("map $black\ntcMod rotate 1") + PLAIN).depthShader;
    EXPECT_STREQ(twoSided.name, "m$depth");
    EXPECT_EQ(twoSided.sort, SS_DEPTH);
    ASSERT_EQ(twoSided.numStages, 1);
    // 0x3C000000 masks the colours and alpha, as the parse tests show, and 0x20000 is the depth
    // write.
    EXPECT_EQ(twoSided.stages[0]->stateBits, 0x3C020000u);
    // Opaque stages need no texture to fill in depth: two stages become one, with the white image
    // instead of the black one and without the rotation.
    EXPECT_EQ(twoSided.stages[0]->Image(BUNDLE_COLOR), tr.whiteImage);
    EXPECT_EQ(twoSided.stages[0]->bundle[BUNDLE_COLOR].numTexMods, 0);

    const shaderStage_t& masked = *Parse(Stage("diffuseMap $black\nalphaFunc GE128")).depthShader->stages[0];
    EXPECT_EQ(masked.type, ColorMap);
    // With an alpha test the texture decides which pixels write depth, so the image is kept and
    // the test bits 0xC00000 join 0x3C020000.
    EXPECT_EQ(masked.stateBits, 0x3CC20000u);
    EXPECT_EQ(masked.Image(BUNDLE_COLOR), tr.blackImage);

    // These materials get no companion, so they must go on writing depth themselves.
    for (const std::string& body : {"polygonOffset\n" + PLAIN, Stage("map $white\ndepthFunc equal")}) {
        const shader_t& material = Parse(body);
        EXPECT_EQ(material.depthShader, nullptr) << body;
        EXPECT_TRUE(material.stages[0]->stateBits & GLS_DEPTH_WRITE) << body;
    }
}

} // namespace
