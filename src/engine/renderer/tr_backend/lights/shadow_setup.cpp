// The targets and matrices with which a light's shadow maps are drawn, and the matrices with which they are read.
#include "renderer/tr_backend/lights/shadow_setup.h"

#include "renderer/tr_backend/lights/sun_projection.h"
#include "renderer/tr_common/cvars/frame.h"
#include "renderer/tr_common/cvars/shadows.h"
#include "renderer/tr_common/frame/back_end.h"
#include "renderer/tr_common/gl/gl_debug.h"
#include "renderer/tr_common/gl/gl_state.h"
#include "renderer/tr_common/gl/image.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_fbo.h"
#include "renderer/tr_shade/light_shadow_maps.h"
#include "renderer/tr_world/lights/setup.h"

#include <algorithm>

namespace {

// A cube's sides begin at a distance of 1, and must end beyond that.
constexpr float NEAREST_CUBE_FAR_PLANE = 2;

// The side matters for cube maps alone. One framebuffer serves all maps of its size, so the image
// is attached anew each time.
void BeginMap(FBO_t* framebuffer, const image_t* image, int side = 0)
{
    RB_DrawIntoShadowMap(framebuffer, *image, side);
    // glClear obeys the scissor and the depth mask. RB_DrawIntoShadowMap has just opened the
    // scissor to the whole map, and the caller must have turned depth writes on.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// 90 degrees wide and high. The odd sides are upside down.
glm::mat4 CubeSideProjection(int side, float radius)
{
    // Keeps the divisor below from reaching 0 at a radius of 1.
    const float zFar = std::max(radius, NEAREST_CUBE_FAR_PLANE);
    glm::mat4 projection(0);
    projection[0][0] = projection[1][1] = side % 2 == 0 ? 1 : -1;
    // Gives depths from 0 to 1. With zFar at 2 both entries are -2: a point at z -1 gets (2 - 2) /
    // 1 = 0, and one at z -2 gets (4 - 2) / 2 = 1.
    projection[2][2] = projection[3][2] = zFar / (1 - zFar);
    projection[2][3] = -1;
    return projection;
}

// Overwrites the light's own view and projection, which RB_RenderShadowMaps puts back afterwards.
void SetUpCubeSide(trRefLight_t& light, int side, bool shadowClip)
{
    GLimp_LogComment("----- Rendering shadowCube side: %i -----\n", side);
    const auto& images = shadowClip ? tr.shadowClipCubeImage : tr.shadowCubeImage;
    BeginMap(tr.shadowMapFBO[light.shadowDetail], images[light.shadowDetail], side);
    light.worldToLight = R_CubeSideViewMatrix(light.worldOrigin, side);
    light.lightProjection = CubeSideProjection(side, light.boundingRadius);
}

// The light's own view and projection already fit its map, so they stay as they are.
void SetUpProjectiveMap(const trRefLight_t& light, bool shadowClip)
{
    GLimp_LogComment("--- Rendering projective shadowMap ---\n");
    const auto& images = shadowClip ? tr.shadowClipMapImage : tr.shadowMapImage;
    BeginMap(tr.shadowMapFBO[light.shadowDetail], images[light.shadowDetail]);
}

void SetUpSunSplit(trRefLight_t& light, LightInteractions interactions, int split, bool shadowClip)
{
    GLimp_LogComment("--- Rendering directional shadowMap ---\n");
    const auto& images = shadowClip ? tr.sunShadowClipMapImage : tr.sunShadowMapImage;
    // Also with r_evsmPostProcess: the map is a float colour image, which no framebuffer takes as its depth.
    BeginMap(tr.sunShadowMapFBO[split], images[split]);
    light.worldToLight = RB_SunViewMatrix();
    // Needs the view set just above. A single map covers the light's bounds, while several cover
    // one split each.
    light.lightProjection = RB_CountShadowMaps(light) == 1
                                ? RB_SunProjectionForBounds(light.worldToLight, light.worldSpaceBounds)
                                : RB_SunProjectionForSplit(light.worldToLight, split, interactions);
}

glm::mat4 AttenuationBias(const trRefLight_t& light)
{
    glm::mat4 bias = TEXTURE_BIAS;
    if (light.rlType == RL_PROJ) {
        // The factor is at least 1: a falloff distance of 0.5 gives 2, while 4 gives 1. Zero and
        // negative distances also give 1, so nothing is divided by 0. Without the offset below,
        // depth is scaled but not shifted.
        bias[2][2] = light.falloffDistance > 0 ? 1 / std::min(light.falloffDistance, 1.0f) : 1;
        bias[3][2] = 0;
    }
    return bias;
}

} // namespace

int RB_InteractionIndex(const interaction_t& interaction)
{
    // Pointer arithmetic, so the argument must be an element of the view's own array and not a
    // copy.
    return static_cast<int>(&interaction - backEnd.view.interactions);
}

void RB_DrawIntoShadowMap(FBO_t* framebuffer, const image_t& image, int side)
{
    // Must come before the attachment, which applies to the bound framebuffer.
    R_BindFBO(framebuffer);
    // OpenGL numbers the six side targets consecutively from positive X, so side 2 is positive Y.
    const GLenum target = image.type == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + side : GL_TEXTURE_2D;
    R_AttachFBOTexture2D(target, image.glTextureName, 0);
    if (!r_ignoreGLErrors->integer) {
        R_CheckFBO(framebuffer);
    }
    GL_SetViewport(0, 0, framebuffer->width, framebuffer->height);
    GL_SetScissor(0, 0, framebuffer->width, framebuffer->height);
}

void RB_SetupLightForShadowing(trRefLight_t& light, LightInteractions interactions, int side, bool shadowClip)
{
    GL_BindNullProgram();
    // Must precede the setup calls below, because clearing leaves the depth buffer untouched while
    // depth writes are off.
    GL_State(GLS_DEPTH_WRITE);
    GL_BindToUnit(0, tr.whiteImage);

    if (light.rlType == RL_OMNI) {
        SetUpCubeSide(light, side, shadowClip);
    } else if (light.rlType == RL_PROJ) {
        SetUpProjectiveMap(light, shadowClip);
    } else {
        SetUpSunSplit(light, interactions, side, shadowClip);
    }
    GL_SetProjectionMatrix(light.lightProjection);
    GLimp_LogComment("----- First Shadow Interaction: %i -----\n", RB_InteractionIndex(interactions.front()));
}

void RB_SetupLightAttenuationForEntity(trRefLight_t& light, const trRefEntity_t& entity)
{
    const orientationr_t& orientation = backEnd.entityOrientation;
    // A vector times a matrix gives its dot product with each axis, which undoes the entity's
    // rotation. For an entity at (100,0,0) turned 90 degrees to the left, a light at (150,0,0)
    // ends up at (0,-50,0).
    light.transformedOrigin =
        &entity == &tr.worldEntity ? light.worldOrigin : (light.worldOrigin - orientation.origin) * orientation.axis;

    // Read from right to left: entity to world, to light, to clip space, to texture. While a map
    // is filled the light has that map's matrices, so this must be computed again for the lighting
    // pass.
    light.attenuationMatrix =
        AttenuationBias(light) * light.lightProjection * light.worldToLight * orientation.transformMatrix;
    // The sun's matrices are kept for each split by RB_RenderShadowMaps, and writing here would
    // destroy the first.
    if (light.rlType != RL_DIRECTIONAL) {
        light.shadowMatrices[0] = glm::transpose(light.attenuationMatrix);
    }
}
