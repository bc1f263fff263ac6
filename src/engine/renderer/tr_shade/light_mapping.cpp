// The renderer of lit stages: a stage's maps under the surface's light map or the world's light grid, with the
// reflections of the nearest probes and the tiled dynamic lights.
#include "renderer/gl_shader/programs.h"
#include "renderer/tr_common/cvars/debug.h"
#include "renderer/tr_common/cvars/lights.h"
#include "renderer/tr_common/gl/gl_debug.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_common/math/vector.h"
#include "renderer/tr_shade/stage_renderers.h"
#include "renderer/tr_shade/stage_steps.h"
#include "renderer/tr_shader/surface_flags.h"
#include "renderer/tr_world/probes.h"
#include "renderer/tr_world/world.h"

namespace {

namespace Unit = TextureUnit::LightMapping;

// Where the colour or the direction of the precomputed light comes from.
struct LightSource {
    // The choosers below put the white or the black image here when there is nothing better, so
    // the binding code needs no test for null.
    image_t* image;
    bool isMap; // laid over the surface; else it is one of the light grid's two images
};

// A file that could not be read has left a gap in the list.
image_t* BatchImage(const std::vector<image_t*>& maps, image_t* fallback)
{
    // With three maps in the list, the numbers -1 and 3 both give the fallback, and so does a null
    // entry among the three.
    image_t* image = tess.lightmapNum >= 0 && tess.lightmapNum < std::ssize(maps) ? maps[tess.lightmapNum] : nullptr;
    return image ? image : fallback;
}

LightSource GridOr(image_t* grid, image_t* fallback)
{
    // The fallback counts as a map, so without a grid the program reads a plain image over the
    // surface and needs no grid origin or scale.
    return grid ? LightSource{grid, false} : LightSource{fallback, true};
}

bool BatchHasLightmap()
{
    return !r_vertexLighting->integer && tess.isWorldSurface && tess.lightmapNum >= 0 &&
           tess.lightmapNum <= std::ssize(tr.lightmaps);
}

bool IsFullBright(const shaderStage_t& stage)
{
    // The count is tested before stages[0] is read. It is the batch's first stage that decides
    // here, not the one being drawn.
    const bool vertexLit = tess.numStages > 0 && tess.stages[0]->rgbGen == colorGen_t::Vertex;
    // All three must hold. A surface flagged SURF_NOLIGHTMAP whose first stage takes its colour
    // from the vertices is not full bright, and neither is a stage with an implicit light map.
    return !stage.implicitLightmap && (tess.surfaceShader->surfaceFlags & SURF_NOLIGHTMAP) && !vertexLit;
}

LightSource ChooseLightColor(const shaderStage_t& stage)
{
    // Tested before the light map, so a full-bright surface ignores any light map number that it
    // carries.
    if (IsFullBright(stage)) {
        return {tr.whiteImage, true};
    }
    if (BatchHasLightmap()) {
        const bool inAtlas = tr.lightmapAtlasImage && !tr.lightmaps.empty();
        // With an atlas the batch's number selects no image here; without one it is the index into
        // tr.lightmaps.
        return {inAtlas ? tr.lightmapAtlasImage : BatchImage(tr.lightmaps, tr.whiteImage), true};
    }
    // Reached by models, by surfaces with a negative light map number, and by everything that is
    // not full bright when r_vertexLighting is on.
    return GridOr(tr.lightGrid1Image, tr.whiteImage);
}

// Chosen apart from the colour, so the two can differ in kind. In a world without deluxe maps, a
// surface with a light map gets its colour from that map and its direction from the grid.
LightSource ChooseLightDirection(const shaderStage_t& stage)
{
    if (tess.isWorldSurface && stage.enableDeluxeMapping && tr.worldDeluxeMapping) {
        return {BatchImage(tr.deluxemaps, tr.blackImage), true};
    }
    return GridOr(tr.lightGrid2Image, tr.blackImage);
}

void SetState(const shaderStage_t& stage)
{
    // Without blending and alpha test the light map covers what lies behind it. The other state
    // bits, such as those for depth, stay as the stage has them.
    const bool showLightmap = r_showLightMaps->integer && BatchHasLightmap();
    GL_State(showLightmap ? stage.stateBits & ~(GLS_BLEND_MASK | GLS_ALPHA_TEST_MASK) : stage.stateBits);
}

// No program has both reflective specular and physical mapping.
bool ReflectsProbes(const shaderStage_t& stage)
{
    // With r_specularMapping 0 the texts reflect nothing, and the start builds no permutation that would.
    return stage.enableNormalMapping && r_specularMapping->integer && !stage.enablePhysicalMapping && R_HasCubeProbes();
}

void SetUpGeometry(GLShader_lightMapping& program)
{
    if (tess.isWorldSurface) {
        program.SetUniform_ViewOrigin(backEnd.entityOrientation.viewOrigin);
    } else {
        program.SetUniform_ViewOrigin(backEnd.view.orientation.origin);
        SetVertexMotionUniforms(program);
    }
    SetTransformUniforms(program);
    program.SetUniform_Time(DeformTime());
}

void SetUpDynamicLights(GLShader_lightMapping& program)
{
    // Set before the early return, so the program gets a light count even when no light data is
    // bound.
    program.SetUniform_numLights(backEnd.numTiledLights);
    if (r_dynamicLight->integer <= 0) {
        return;
    }
    // The lights come from a uniform buffer where the driver has them, else from a texture. The
    // tile image is needed either way.
    if (glConfig2.uniformBuffers) {
        program.SetBuffer(tr.lightBuffer);
    } else {
        GL_BindToUnit(Unit::LIGHTS, tr.dlightImage);
    }
    GL_BindToUnit(Unit::LIGHT_TILES, tr.lighttileRenderImage);
}

void SetUpStageMaps(GLShader_lightMapping& program, const shaderStage_t& stage)
{
    // A white diffuse map leaves the light alone to be seen. It looks the same at every
    // coordinate, so it needs no texture matrix.
    if (stage.type == stageType_t::LightMap) {
        GL_BindToUnit(Unit::DIFFUSE_MAP, tr.whiteImage);
    } else {
        GL_BindToUnit(Unit::DIFFUSE_MAP, stage.Image(BUNDLE_COLOR));
        program.SetUniform_TextureMatrix(tess.stageVars.texMatrices[BUNDLE_COLOR]);
    }
    // Heights stored in the normal map are needed for the relief even when r_normalMapping is 0,
    // so the image is bound for them too.
    if (r_normalMapping->integer || stage.hasHeightMapInNormalMap) {
        GL_BindToUnit(Unit::NORMAL_MAP, stage.Image(BUNDLE_NORMAL));
    }
    // Specular and physical maps share this unit, and a physical stage needs its map whatever
    // r_specularMapping says.
    if (r_specularMapping->integer || stage.enablePhysicalMapping) {
        GL_BindToUnit(Unit::MATERIAL_MAP, stage.Image(BUNDLE_MATERIAL));
    }
    if (r_glowMapping->integer) {
        GL_BindToUnit(Unit::GLOW_MAP, stage.Image(BUNDLE_GLOW));
    }
    SetUpRelief(program, stage, Unit::HEIGHT_MAP);
    SetNormalScale(program, stage);
    SetSpecularExponent(program, stage);
}

// The share of the second probe.
float ProbeInterpolation(const NearestCubeProbes& probes, const glm::vec3& position)
{
    if (!probes.nearest || !probes.second) {
        GLimp_LogComment(probes.nearest  ? "cubeProbeSecondNearest == NULL\n"
                         : probes.second ? "cubeProbeNearest == NULL\n"
                                         : "cubeProbeNearest && cubeProbeSecondNearest == NULL\n");
        // Zero gives the whole weight to the first cube, which is where SetUpReflections puts the
        // only probe found.
        return 0;
    }
    const float toNearest = VectorLength(probes.nearest->origin - position);
    const float toSecond = VectorLength(probes.second->origin - position);
    // At 100 units from the nearest and 300 from the second the share is 100 / 400 = 0.25. It
    // reaches 0.5 when both are equally far. The test for zero also prevents 0 / 0 when both
    // probes lie at the position itself.
    const float interpolation = toNearest > 0 ? toNearest / (toNearest + toSecond) : 0;
    GLimp_LogComment("cubeProbeNearestDistance = %f, cubeProbeSecondNearestDistance = %f, interpolation = %f\n",
                     toNearest, toSecond, interpolation);
    return interpolation;
}

void SetUpReflections(GLShader_lightMapping& program)
{
    const glm::vec3 position = ReflectionPosition();
    const NearestCubeProbes probes = R_FindTwoNearestCubeMaps(position);

    const auto cubeOf = [](const cubemapProbe_t* probe) { return probe ? probe->cubemap : tr.whiteCubeImage; };
    // A lone second probe moves into the first slot, and the white cube fills the other. This must
    // agree with ProbeInterpolation, which returns 0 unless both probes exist.
    GL_BindToUnit(Unit::ENVIRONMENT_MAP0, cubeOf(probes.nearest ? probes.nearest : probes.second));
    GL_BindToUnit(Unit::ENVIRONMENT_MAP1, cubeOf(probes.nearest ? probes.second : nullptr));
    program.SetUniform_EnvironmentInterpolation(ProbeInterpolation(probes, position));
}

void SetUpPrecomputedLight(GLShader_lightMapping& program, const shaderStage_t& stage, const LightSource& color,
                           const LightSource& direction)
{
    if (tess.isWorldSurface && !color.isMap) {
        program.SetUniform_LightWrapAround(RB_EvalExpression(stage.wrapAroundLightingExp, 0));
    }
    // One grid image is enough to need these, so they are left out only when colour and direction
    // are both maps. There may also be no world at all.
    if (tr.world && !(color.isMap && direction.isMap)) {
        program.SetUniform_LightGridOrigin(tr.world->lightGridTextureOrigin);
        program.SetUniform_LightGridScale(tr.world->lightGridTextureScale);
    }
    // The grid's images use the same two units as the maps. The program can tell them apart only
    // by the macros set from isMap, so image and macro must come from the same LightSource.
    GL_BindToUnit(Unit::LIGHT_MAP, color.image);
    GL_BindToUnit(Unit::DELUXE_MAP, direction.image);
}

} // namespace

// The light sources are chosen first because their kind selects the permutation. State and macros
// follow, then the program is bound, and only then are uniforms and textures set for the draw.
void Render_lightMapping(const shaderStage_t& stage)
{
    GLimp_LogComment("--- Render_lightMapping ---\n");
    if (!gl_lightMappingShader) {
        return;
    }
    GLShader_lightMapping& program = *gl_lightMappingShader;
    const LightSource color = ChooseLightColor(stage);
    const LightSource direction = ChooseLightDirection(stage);
    // Clears what a generic stage of the same batch may have left set.
    tess.gpuVertexSprite = false;

    SetState(stage);
    SetVertexMotionMacros(program);
    SetReliefMacros(program, stage);
    program.SetBspSurface(tess.isWorldSurface);
    program.SetLightMapping(color.isMap);
    program.SetDeluxeMapping(direction.isMap);
    program.SetReflectiveSpecular(ReflectsProbes(stage));
    // Without its map (missing, or left out by r_physicalMapping 0) a physical stage is lit as a plain diffuse one.
    program.SetPhysicalMapping(stage.enablePhysicalMapping);
    program.BindProgram(stage.deformIndex);

    SetUpGeometry(program);
    SetColorUniforms(program, stage);
    // Set for every stage, because no macro here switches alpha testing on and off as in
    // Render_generic.
    program.SetUniform_AlphaTest(stage.stateBits);
    SetUpStageMaps(program, stage);
    SetUpPrecomputedLight(program, stage, color, direction);
    SetUpDynamicLights(program);
    // Without reflective specular the program samples no probe's cube.
    if (ReflectsProbes(stage)) {
        SetUpReflections(program);
    }
    DrawBatch(program);
}
