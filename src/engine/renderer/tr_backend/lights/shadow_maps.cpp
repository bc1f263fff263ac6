// Draws a light's casters into its shadow maps, and blurs those.
#include "renderer/tr_backend/lights/shadow_maps.h"

#include "core/scope_guard.h"
#include "renderer/gl_shader/programs.h"
#include "renderer/tr_backend/plain_program.h"
#include "renderer/tr_common/batch/batch.h"
#include "renderer/tr_common/cvars/shadows.h"
#include "renderer/tr_common/frame/back_end.h"
#include "renderer/tr_common/gl/gl_attribs.h"
#include "renderer/tr_common/gl/gl_debug.h"
#include "renderer/tr_common/gl/gl_state.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_common/math/matrix.h"
#include "renderer/tr_common/scene/shadow_mode.h"
#include "renderer/tr_common/surface/surface.h"
#include "renderer/tr_common/view/orientation.h"
#include "renderer/tr_fbo.h"
#include "renderer/tr_shade/iterators.h"
#include "renderer/tr_shade/light_shadow_maps.h"
#include "renderer/tr_shader/shader.h"
#include "renderer/tr_shader/shadow_casters.h"
#include "renderer/tr_vbo/buffers.h"
#include "renderer/tr_vbo/stamps.h"
#include "renderer/tr_world/lights/volume.h"

#include <algorithm>

namespace {

// Used as both the near and the far distance, so that a flat quad at a depth of 0 lies in the
// middle of the range.
constexpr float FLAT_DEPTH_RANGE = 99999;

// Where r_showShadowMaps puts the first map, and the step to the next, in pixels.
constexpr ScreenRect FIRST_SHOWN_MAP{0, 70, 200, 200};
// The maps are 200 wide, which leaves a gap of 5: they start at 0, 205, 410 and so on.
constexpr int SHOWN_MAP_STEP = 205;

// The type is a bit, so the same test serves the shadow map and the clip map.
bool IsCaster(const interaction_t& interaction, interactionType_t type)
{
    return (interaction.type & type) && !(interaction.entity->renderFlags & (RF_DEPTHHACK | RF_NOSHADOW)) &&
           R_MayCastShadows(*interaction.shader);
}

// The counterpart of RB_ActivateEntity for a view from the light. The orientation must be filled
// in first, as both the model-view matrix and the attenuation are taken from it.
void ActivateEntityForLight(trRefEntity_t& entity, trRefLight_t& light)
{
    backEnd.activeEntity = &entity;
    R_RotateEntityForLight(entity, light, backEnd.entityOrientation);
    GL_SetModelViewMatrix(backEnd.entityOrientation.modelViewMatrix);
    RB_SetupLightAttenuationForEntity(light, entity);
}

// A projective light's right and up may be given either way round.
bool IsMirrored(const glm::mat4& projection)
{
    const glm::mat4 rows = glm::transpose(projection);
    // The sign of the triple product of the x, y and w rows tells the handedness. An even cube
    // side has (1,0,0), (0,1,0) and (0,0,-1), which gives -1. On an odd side x and y are both
    // negated, which cancels out and gives -1 again. The sun's orthographic w row has no xyz part,
    // so it gives 0 and is not mirrored.
    return glm::dot(glm::cross(glm::vec3(rows[0]), glm::vec3(rows[1])), glm::vec3(rows[3])) > 0;
}

// IA_SHADOW draws the shadow map and IA_SHADOWCLIP the clip map.
void FillMap(trRefLight_t& light, LightInteractions interactions, int side, interactionType_t type)
{
    // Comes first because it clears the map and gives the light the projection that IsMirrored
    // examines. A map without casters is thus still cleared.
    RB_SetupLightForShadowing(light, interactions, side, type == IA_SHADOWCLIP);

    // Which side of a triangle faces the light has nothing to do with the view.
    const Util::ScopedValue winding(backEnd.view.isMirror, IsMirrored(light.lightProjection));

    const interaction_t* previous = nullptr;
    for (const interaction_t& interaction : interactions) {
        // A point light's interaction has one bit for each cube side that it touches: side 3 is
        // tested with 1 << 3, which is 8. Other lights have no such sides.
        if (!IsCaster(interaction, type) || (light.rlType == RL_OMNI && !(interaction.cubeSideBits & (1 << side)))) {
            continue;
        }
        const bool sameEntity = previous && previous->entity == interaction.entity;
        // Looser than in the lighting pass: different shaders may share a batch if they cast
        // alike, and the batch is then drawn with the first one's shader.
        if (sameEntity && R_CastShadowsAlike(*previous->shader, *interaction.shader)) {
            GLimp_LogComment("----- Batching Shadow Interaction: %i -----\n", RB_InteractionIndex(interaction));
        } else {
            // Draws what was gathered while the previous entity's matrices are still loaded.
            Tess_End();
            GLimp_LogComment("----- Beginning Shadow Interaction: %i -----\n", RB_InteractionIndex(interaction));
            Tess_Begin(Tess_StageIteratorShadowFill, nullptr, interaction.shader, light.shader, true, false,
                       NO_LIGHTMAP, NO_FOG);
        }
        if (!sameEntity) {
            ActivateEntityForLight(*interaction.entity, light);
        }
        rb_surfaceTable[interaction.surface->surfaceType](interaction.surface);
        previous = &interaction;
    }
    GLimp_LogComment("----- Last Interaction: %i -----\n", RB_InteractionIndex(interactions.back()));
    Tess_End();
}

// Lets quads be given in pixels: for a rectangle from x 0 to 200, pixel 0 goes to -1, 100 to 0 and
// 200 to 1.
glm::mat4 PixelProjection(const ScreenRect& rect)
{
    const glm::vec2 low(rect.x, rect.y);
    const glm::vec2 high = low + glm::vec2(rect.width, rect.height);
    return MatrixOrthogonalProjection(low.x, high.x, low.y, high.y, -FLAT_DEPTH_RANGE, FLAT_DEPTH_RANGE);
}

// Draws one image into the other through the given blur program. The two must differ, since a
// texture can't be read reliably while it is the framebuffer's target.
template <typename Program>
void BlurOneWay(Program& program, FBO_t* framebuffer, image_t* from, const image_t& to)
{
    const ScreenRect whole{0, 0, framebuffer->width, framebuffer->height};
    RB_DrawIntoShadowMap(framebuffer, to);
    glClear(GL_COLOR_BUFFER_BIT);

    program.BindProgram(0);
    program.SetUniform_DeformMagnitude(1);
    program.SetUniform_ModelViewProjectionMatrix(PixelProjection(whole));
    // The size of one pixel in texture coordinates, 1/512 for a map 512 wide.
    program.SetUniform_TexScale(1.0f / glm::vec2(whole.width, whole.height));
    GL_BindToUnit(TextureUnit::Filter::COLOR_MAP, from);
    Tess_InstantQuad(whole.Corners());
}

// Point lights are left out because BlurMap handles flat images, not cube maps. The programs are
// tested as well, since BlurMap dereferences both without a check.
bool WantsBlur(const trRefLight_t& light)
{
    return r_softShadowsPP->integer && r_shadows->integer >= SHADOWING_VSM16 && !light.inverseShadows &&
           light.rlType != RL_OMNI && gl_blurXShader && gl_blurYShader;
}

// The sun's maps are chosen by split and a projective light's by its level of detail. Each has a
// spare image of its own, SHADOW_MAP_LEVELS further on in the same array.
void BlurMap(const trRefLight_t& light, int split)
{
    const bool isSun = light.rlType == RL_DIRECTIONAL;
    const int index = isSun ? split : light.shadowDetail;
    FBO_t* framebuffer = (isSun ? tr.sunShadowMapFBO : tr.shadowMapFBO)[index];
    const auto& images = isSun ? tr.sunShadowMapImage : tr.shadowMapImage;
    image_t* map = images[index];
    image_t* spare = images[index + SHADOW_MAP_LEVELS];

    GL_Cull(CULL_TWO_SIDED);
    GL_State(GLS_DEPTH_TEST_OFF);
    // The first pass leaves its result in the spare image and the second brings it back, so
    // whoever reads the map need not know whether it was blurred.
    BlurOneWay(*gl_blurXShader, framebuffer, map, *spare);
    BlurOneWay(*gl_blurYShader, framebuffer, spare, *map);
}

void ShowMap(image_t* map, const ScreenRect& place)
{
    const ScreenRect& viewport = backEnd.view.viewport;
    // Set again for each map, because the loop in RB_ShowSunShadowMaps narrows the viewport to
    // draw the split's outline.
    GL_SetViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    GL_SetScissor(place.x, place.y, place.width, place.height);
    GL_State(GLS_DEPTH_TEST_OFF);
    gl_debugShadowMapShader->BindProgram(0);
    gl_debugShadowMapShader->SetUniform_ModelViewProjectionMatrix(PixelProjection(viewport));
    GL_BindToUnit(TextureUnit::DebugShadowMap::CURRENT_MAP, map);
    Tess_InstantQuad(place.Corners());
}

void ShowSplitFrustum(GLShader_generic& program, int split)
{
    program.SetUniform_ColorModulate(colorGen_t::Vertex, alphaGen_t::Vertex);
    program.SetUniform_Color({0, 0, 0, 1});
    Tess_Begin(Tess_StageIteratorDebug, nullptr, nullptr, nullptr, true, true, NO_LIGHTMAP, NO_FOG);
    // Entry split + 1 is the frustum that RB_SunProjectionForSplit fits the map to.
    R_TessFrustum(R_FrustumCorners(backEnd.view.frustums[split + 1]), Color::Cyan, Color::Blue, Color::Green);
    Tess_End();
}

void ShowLightVolume(GLShader_generic& program, const trRefLight_t& light)
{
    program.SetUniform_ColorModulate(colorGen_t::Constant, alphaGen_t::Constant);
    program.SetUniform_Color({1, 1, 0, 1});
    R_BindVBO(light.volumeVertexBuffer);
    R_BindIBO(light.volumeIndexBuffer);
    GL_VertexAttribsState(ATTRIB_POSITION);
    // The volume has its own buffers and goes through no batch, so the counts that
    // Tess_DrawElements needs are set by hand. Tess_Clear then keeps them out of the next batch.
    tess.numVertexes = light.volumeVertexCount;
    tess.numIndexes = light.volumeIndexCount;
    Tess_DrawElements();
    Tess_Clear();
}

} // namespace

void RB_RenderShadowMaps(trRefLight_t& light, LightInteractions interactions)
{
    // The maps lend the light their matrices. Its lighting pass, and its other views, need its own.
    const Util::ScopedValue ownView(light.worldToLight, light.worldToLight);
    // Each value is set to itself: nothing changes here, but the light gets it back when the
    // function returns.
    const Util::ScopedValue ownProjection(light.lightProjection, light.lightProjection);

    // Asked once for the whole light, so a cube side without such casters still gets its clip map
    // cleared.
    const bool needsClipMap = std::ranges::any_of(
        interactions, [](const interaction_t& interaction) { return IsCaster(interaction, IA_SHADOWCLIP); });

    for (int side = 0; side < RB_CountShadowMaps(light); ++side) {
        if (!RB_HasShadowMaps(light)) {
            GLimp_LogComment("----- Skipping shadowCube side: %i -----\n", side);
            continue;
        }
        FillMap(light, interactions, side, IA_SHADOW);

        // A light with inverse shadows reads its clip map, which must not be what another light left there.
        if (needsClipMap || light.inverseShadows) {
            FillMap(light, interactions, side, IA_SHADOWCLIP);
        }
        // The next split overwrites the light's view and projection, so each split's are kept
        // here, for the lighting pass and for RB_ShowSunShadowMaps. The biased matrix leads from
        // the light's view to the texture, the other from the world to the texture.
        if (light.rlType == RL_DIRECTIONAL) {
            light.shadowMatricesBiased[side] = TEXTURE_BIAS * light.lightProjection;
            light.shadowMatrices[side] = light.shadowMatricesBiased[side] * light.worldToLight;
        }
        // Comes last, as it needs the finished map and attaches other images to the framebuffer.
        // The clip map is not blurred.
        if (WantsBlur(light)) {
            BlurMap(light, side);
        }
    }
}

void RB_ShowSunShadowMaps(const trRefLight_t& light)
{
    if (!gl_debugShadowMapShader || !gl_genericShader) {
        return;
    }
    GL_Cull(CULL_TWO_SIDED);
    ScreenRect place = FIRST_SHOWN_MAP;
    for (int split = 0; split < RB_CountShadowMaps(light); ++split, place.x += SHOWN_MAP_STEP) {
        ShowMap(tr.sunShadowMapImage[split], place);

        // Squeezes the outline into the square of the map just shown. The scissor that ShowMap set
        // for that square still holds.
        GL_SetViewport(place.x, place.y, place.width, place.height);
        GL_State(GLS_DEPTH_TEST_OFF | GLS_LINE_MODE);
        // ShowMap bound its own program, so the plain one must be bound again before its uniforms
        // are set.
        RB_BindPlainProgram(tr.whiteImage);
        gl_genericShader->SetUniform_ModelViewProjectionMatrix(light.shadowMatrices[split]);
        ShowSplitFrustum(*gl_genericShader, split);
        if (light.volumeVertexBuffer && light.volumeIndexBuffer) {
            ShowLightVolume(*gl_genericShader, light);
        }
    }
}
