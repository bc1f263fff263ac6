// The sky's stage iterator. A sky surface is not drawn itself: it only tells which part of the box around the viewer
// gets the material's cube map and clouds.
#include "core/error.h"
#include "core/scope_guard.h"
#include "renderer/gl_shader/programs.h"
#include "renderer/tr_common/cvars/debug.h"
#include "renderer/tr_common/gl/gl_attribs.h"
#include "renderer/tr_common/gl/gl_debug.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_shade/iterators.h"
#include "renderer/tr_shade/stage_steps.h"
#include "renderer/tr_sky/sky_clip.h"
#include "renderer/tr_vbo/buffers.h"
#include "renderer/tr_vbo/streaming.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int SKY_BOTTOM = SKY_SIDES - 1;
constexpr uint32_t TRIANGLE_CORNERS = 3;

static_assert(SKY_SIDES * SKY_GRID_POINTS * SKY_GRID_POINTS < TESS_MAX_VERTEXES, "the whole box fits in one batch");

// The far plane follows what the view sees, and so moves when culling changes. Scaling by a power of two is exact, so
// a box sized by the power of two at or below the far plane, and built around the viewer, falls on the same pixels
// wherever that plane lies. A portal view's near plane runs along the portal, and may cut into a box that is up to
// half as large, so there the box keeps the full size.
float BoxFarPlane(const viewParms_t& view)
{
    if (!(view.zFar > 0) || view.portalLevel > 0) {
        return std::max(view.zFar, 0.0f);
    }
    int exponent = 0;
    std::frexp(view.zFar, &exponent);
    return std::ldexp(1.0f, exponent - 1);
}

// The box's own frame: at the viewer, with the world's axes, and without the rounding of the viewer's position in
// the matrix that takes it to the eye.
orientationr_t AroundViewer(const viewParms_t& view)
{
    orientationr_t around = view.world;
    around.origin = view.orientation.origin;
    around.viewOrigin = glm::vec3(0);
    around.transformMatrix[3] = glm::vec4(around.origin, 1);
    around.viewMatrix = glm::mat4(1);
    around.viewMatrix[3] = glm::vec4(-around.origin, 1);
    around.modelViewMatrix[3] = glm::vec4(0, 0, 0, 1);
    return around;
}

SkyCoverage CoverageOfBatch()
{
    const auto corner = [](uint32_t index) {
        return tess.verts[tess.indexes[index]].xyz - backEnd.view.orientation.origin;
    };
    SkyCoverage coverage;
    for (uint32_t i = 0; i + TRIANGLE_CORNERS <= tess.numIndexes; i += TRIANGLE_CORNERS) {
        const glm::vec3 triangle[] = {corner(i), corner(i + 1), corner(i + 2)};
        coverage.ClipSkyPolygon(triangle);
    }
    return coverage;
}

// The texture coordinates are those of the clouds; the cube map needs none.
void FillCloudySkySide(int side, const SkyGridRange& cells)
{
    const viewParms_t& view = backEnd.view;
    const uint32_t width = cells.last.s - cells.first.s + 1;
    for (int t = cells.first.t; t <= cells.last.t; ++t) {
        for (int s = cells.first.s; s <= cells.last.s; ++s) {
            const uint32_t here = tess.numVertexes++;
            const glm::vec2& texCoords = s_cloudTexCoords[side][t][s];

            tessVertex_t vertex{};
            vertex.xyz = MakeSkyVec(SkyGridCoordinate(s), SkyGridCoordinate(t), side, BoxFarPlane(view));
            vertex.color = glm::u8vec4(UINT8_MAX);
            vertex.texCoords = floatToHalf(texCoords.s, texCoords.t, 0, 0);
            tess.verts[here] = vertex;

            if (s < cells.last.s && t < cells.last.t) {
                for (const uint32_t offset : {0u, width, 1u, width, width + 1, 1u}) {
                    tess.indexes[tess.numIndexes++] = here + offset;
                }
            }
        }
    }
    tess.attribsWritten |= ATTRIB_POSITION | ATTRIB_TEXCOORD;
}

// Replaces the batch's geometry by what is covered of the first sides.
void BuildSides(const SkyCoverage& coverage, int sideCount)
{
    Tess_Clear();
    Tess_MapVBOs(false);
    for (int side = 0; side < sideCount; ++side) {
        if (const std::optional<SkyGridRange> cells = coverage.CoveredCells(side)) {
            FillCloudySkySide(side, *cells);
        }
    }
}

void DrawSkyBox(const SkyCoverage& coverage, image_t* cubeMap)
{
    R_BindVBO(tess.dynamicVBO);
    R_BindIBO(tess.dynamicIBO);
    BuildSides(coverage, SKY_SIDES);
    Tess_UpdateVBOs();

    GLShader_skybox& program = *gl_skyboxShader;
    program.BindProgram(0);
    // Directions from the viewer are the positions themselves.
    program.SetUniform_ViewOrigin(glm::vec3(0));
    program.SetUniform_ModelMatrix(glm::mat4(1));
    program.SetUniform_ModelViewProjectionMatrix(glState.ModelViewProjection());
    GL_BindToUnit(TextureUnit::Skybox::COLOR_MAP, cubeMap);
    GL_State(GLS_DEPTH_WRITE);
    DrawBatch(program);
}

void BuildCloudData(const SkyCoverage& coverage, const shader_t& material)
{
    const bool hasClouds = material.skyCloudHeight != 0 && material.numStages > 0;
    BuildSides(coverage, hasClouds ? SKY_BOTTOM : 0);
}

} // namespace

void Tess_StageIteratorSky()
{
    const shader_t& material = *tess.surfaceShader;
    GLimp_LogComment("--- Tess_StageIteratorSky( %s, %i vertices, %i triangles ) ---\n", material.name,
                     tess.numVertexes, tess.numIndexes / TRIANGLE_CORNERS);
    if (r_fastsky->integer) {
        return;
    }
    if (!tess.stageIteratorFunc2) {
        Sys::Error("tess.stageIteratorFunc == NULL");
    }
    if (Tess_InStaticBuffers()) {
        return;
    }
    const SkyCoverage coverage = CoverageOfBatch();

    GL_Cull(CULL_TWO_SIDED);
    const double depth = r_showSky->integer ? 0 : 1;
    glDepthRange(depth, depth);
    const orientationr_t entityOrientation = backEnd.entityOrientation;
    const glm::mat4 modelView = glState.ModelView();
    const Util::ScopeGuard restore([&] {
        glDepthRange(0, 1);
        backEnd.entityOrientation = entityOrientation;
        GL_SetModelViewMatrix(modelView);
    });
    backEnd.entityOrientation = AroundViewer(backEnd.view);
    GL_SetModelViewMatrix(backEnd.entityOrientation.modelViewMatrix);

    if (material.skyOuterBox && material.skyOuterBox != tr.blackCubeImage && gl_skyboxShader) {
        DrawSkyBox(coverage, material.skyOuterBox);
    }
    BuildCloudData(coverage, material);
    if (!tess.IsEmpty()) {
        tess.stageIteratorFunc2();
    }
}
