// Fills the light buffer, and sorts its lights into the tiles of a view.
#include "renderer/tr_backend/lights/tiles.h"

#include "renderer/gl_shader/programs.h"
#include "renderer/tr_backend/view.h"
#include "renderer/tr_common/frame/back_end.h"
#include "renderer/tr_common/gl/gl_attribs.h"
#include "renderer/tr_common/gl/gl_debug.h"
#include "renderer/tr_common/gl/gl_state.h"
#include "renderer/tr_common/gl/image.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_common/math/vector.h"
#include "renderer/tr_common/scene/scene_light.h"
#include "renderer/tr_common/scene/static_light_mode.h"
#include "renderer/tr_fbo.h"
#include "renderer/tr_vbo/buffers.h"
#include "renderer/tr_vbo/stamps.h"

#include <algorithm>
#include <optional>

namespace {

// As the programs read it.
struct LightRecord {
    glm::vec3 origin;
    float radius;
    glm::vec3 color;
    float type;
    glm::vec3 direction;
    float coneCosine;
};
static_assert(sizeof(LightRecord) * MAX_REF_LIGHTS == LIGHT_BUFFER_SIZE);

constexpr float LIGHT_COLOR_SCALE = 4;

// An entry of a layer's list is one byte whose highest value ends the list: the buffer's last four lights go unlisted.
constexpr int MAX_LISTED_LIGHTS = LIGHT_TILE_LAYERS * UINT8_MAX;

constexpr stampCorners_t WHOLE_TARGET = {{{-1, -1, 0, 1}, {1, -1, 0, 1}, {1, 1, 0, 1}, {-1, 1, 0, 1}}};

// Like backEnd, these belong to the thread that holds the context.
int numBufferedLights;
std::optional<int> tiledView; // its number within the scene

// The programs need a direction for all but a point light, and a map's "parallel" lights come without one. A map's
// light that is drawn in passes of its own, or not at all, stays out.
bool CanBeTiled(const trRefLight_t& light)
{
    return !light.inverseShadows && (!light.fromWorld || R_AreStaticLightsTiled()) &&
           (light.rlType == RL_OMNI || light.projTarget != glm::vec3(0));
}

LightRecord RecordOf(const trRefLight_t& light)
{
    LightRecord record{};
    record.origin = light.origin;
    record.radius = light.radius;
    record.color = light.color * (LIGHT_COLOR_SCALE * light.scale);
    record.type = static_cast<float>(light.rlType);
    if (light.rlType != RL_OMNI) {
        record.direction = light.projTarget;
    }
    if (light.rlType == RL_PROJ) {
        record.coneCosine = std::cos(std::atan2(VectorLength(light.projUp), VectorLength(light.projTarget)));
    }
    return record;
}

void UploadLights(std::span<const LightRecord> records)
{
    const GLenum target = glConfig2.uniformBuffers ? GL_UNIFORM_BUFFER : GL_PIXEL_UNPACK_BUFFER;
    glBindBuffer(target, tr.lightBuffer);

    // Fresh storage, so that nothing waits for the draws of the previous scene.
    glBufferData(target, LIGHT_BUFFER_SIZE, nullptr, GL_DYNAMIC_DRAW);
    glBufferSubData(target, 0, static_cast<GLsizeiptr>(records.size_bytes()), records.data());
    if (!glConfig2.uniformBuffers) {
        image_t& image = *tr.dlightImage;
        GL_SelectTexture(0);
        GL_BindForEditing(image);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image.width, image.height, GL_RGBA, GL_FLOAT, nullptr);
    }
    glBindBuffer(target, 0);
}

void DrawInto(FBO_t* target)
{
    R_BindFBO(target);
    GL_SetViewport(0, 0, target->width, target->height);
    GL_SetScissor(0, 0, target->width, target->height);
}

glm::vec2 WindowSize()
{
    return {glConfig.windowWidth, glConfig.windowHeight};
}

// Half the view's width and height at a distance of 1.
glm::vec2 HalfViewSize()
{
    return {std::tan(DegreesToRadians(backEnd.view.fovX * 0.5f)), std::tan(DegreesToRadians(backEnd.view.fovY * 0.5f))};
}

void ReduceDepth()
{
    DrawInto(tr.depthtile1FBO);
    gl_depthtile1Shader->BindProgram(0);
    gl_depthtile1Shader->SetUniform_zFar({2.0f * HalfViewSize() / WindowSize(), backEnd.view.zFar});
    GL_BindToUnit(TextureUnit::DepthFilter::DEPTH_MAP, tr.currentDepthImage);
    Tess_InstantQuad(WHOLE_TARGET);

    DrawInto(tr.depthtile2FBO);
    gl_depthtile2Shader->BindProgram(0);
    GL_BindToUnit(TextureUnit::DepthFilter::DEPTH_MAP, tr.depthtile1RenderImage);
    Tess_InstantQuad(WHOLE_TARGET);
}

// For a view whose depth buffer does not tell distances, because its near plane is slanted.
void GiveTilesWholeDepthRange()
{
    const glm::vec4 previous = glState.clearColor;
    DrawInto(tr.depthtile2FBO);
    GL_SetClearColor(backEnd.view.zFar, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    GL_SetClearColor(previous.r, previous.g, previous.b, previous.a);
}

// The tiles cover the window. For a smaller viewport the view is widened to the window, and sheared to its centre.
void SetTileFrustumUniforms(GLShader_lighttile& program)
{
    const viewParms_t& view = backEnd.view;
    const glm::vec2 size(view.viewport.width, view.viewport.height);
    const glm::vec2 center = glm::vec2(view.viewport.x, view.viewport.y) + size / 2.0f;
    const glm::vec2 pixelSize = 2.0f * HalfViewSize() / size;

    glm::mat4 shear(1);
    shear[2] = glm::vec4((WindowSize() / 2.0f - center) * pixelSize, 1, 0);
    program.SetUniform_ModelMatrix(shear * view.world.modelViewMatrix);
    program.SetUniform_zFar(glm::vec3(WindowSize() / 2.0f * pixelSize, 1) * view.zFar);
}

void DrawTilePoints()
{
    const auto count = static_cast<int>(tr.lighttileVBO->vertexesNum);
    R_BindVBO(tr.lighttileVBO);
    GL_VertexAttribsState(ATTRIB_POSITION | ATTRIB_TEXCOORD);

    glEnable(GL_VERTEX_PROGRAM_POINT_SIZE);
    if (!glConfig2.coreProfile) {
        glEnable(GL_POINT_SPRITE);
    }
    glDrawArrays(GL_POINTS, 0, count);
    if (!glConfig2.coreProfile) {
        glDisable(GL_POINT_SPRITE);
    }
    glDisable(GL_VERTEX_PROGRAM_POINT_SIZE);

    ++backEnd.counters.drawCalls;
    backEnd.counters.vertexes += count;
    backEnd.counters.vboVertexes += count;
}

void ListLights(GLShader_lighttile& program)
{
    DrawInto(tr.lighttileFBO);
    program.BindProgram(0);
    SetTileFrustumUniforms(program);
    program.SetUniform_numLights(backEnd.numTiledLights);
    if (glConfig2.uniformBuffers) {
        program.SetBuffer(tr.lightBuffer);
    } else {
        GL_BindToUnit(TextureUnit::LightTile::LIGHTS, tr.dlightImage);
    }
    GL_BindToUnit(TextureUnit::LightTile::DEPTH_MAP, tr.depthtile2RenderImage);

    for (int layer = 0; layer < LIGHT_TILE_LAYERS; ++layer) {
        R_AttachFBOTexture3D(tr.lighttileRenderImage->glTextureName, 0, layer);
        program.SetUniform_lightLayer(layer);
        DrawTilePoints();
    }
}

} // namespace

const RenderCommand* SetupLightsCommand::ExecuteSelf() const
{
    GLimp_LogComment("--- SetupLightsCommand::ExecuteSelf ---\n");
    tiledView.reset();
    numBufferedLights = 0;

    std::array<LightRecord, MAX_REF_LIGHTS> records;
    for (const trRefLight_t& light : std::span(scene.lights, scene.numLights)) {
        if (CanBeTiled(light)) {
            records[numBufferedLights++] = RecordOf(light);
        }
    }
    if (numBufferedLights > 0) {
        UploadLights(std::span(records).first(numBufferedLights));
    }
    return CommandAfter(this);
}

void RB_RenderPostDepthLightTile()
{
    if (tiledView == backEnd.view.viewCount || !gl_lighttileShader || !tr.lighttileFBO) {
        return;
    }
    GLimp_LogComment("--- RB_RenderPostDepthLightTile ---\n");
    tiledView = backEnd.view.viewCount;
    backEnd.numTiledLights = std::min(numBufferedLights, MAX_LISTED_LIGHTS);
    if (backEnd.numTiledLights == 0) {
        return;
    }

    GL_State(GLS_DEPTH_TEST_OFF);
    GL_Cull(CULL_TWO_SIDED);
    if (backEnd.view.portalLevel > 0) {
        GiveTilesWholeDepthRange();
    } else {
        ReduceDepth();
    }
    ListLights(*gl_lighttileShader);

    R_BindFBO(tr.mainFBO[backEnd.mainFramebufferIndex]);
    SetViewportAndScissor();
    GL_CheckErrors();
}
