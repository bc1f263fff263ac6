// How much of the current view a light takes up.
#include "renderer/tr_main/lights/footprint.h"

#include "renderer/tr_common/cvars/lights.h"
#include "renderer/tr_common/cvars/shadows.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_common/view/projection.h"
#include "renderer/tr_main/projection.h"
#include "renderer/tr_world/lights/volume.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <span>

namespace {

// The values of r_lightScissors.
enum ScissorMode { SCISSOR_NONE, SCISSOR_NEAR_PLANE, SCISSOR_ALL_PLANES };

// Turned inside out, so that the first point added replaces all four sides through min and max.
// While no point has been added x1 stays above x2, which R_SetupLightScissor tests for.
constexpr LightScissor NO_POINTS{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
constexpr float MAX_SHADOW_LOD_SCALE = 20;

LightScissor WholeViewport()
{
    const ScreenRect& viewport = tr.viewParms.viewport;
    return {viewport.x, viewport.y, viewport.x + viewport.width, viewport.y + viewport.height};
}

// Maps -1..1 in device space to pixels, rounding to the nearest. With start 0 and size 640, a
// device value of 0.5 gives the fraction 0.75 and pixel 480; a value of 3 is clamped to 1 and
// gives 640.
int WindowCoordinate(float device, int start, int size)
{
    const float fraction = std::clamp(device * 0.5f + 0.5f, 0.0f, 1.0f);
    return static_cast<int>(static_cast<float>(start) + static_cast<float>(size) * fraction + 0.5);
}

void AddPoint(LightScissor& scissor, const glm::vec3& point)
{
    const viewParms_t& view = tr.viewParms;
    glm::vec4 eye;
    glm::vec4 clip;
    R_TransformWorldToClip(point, view.world.viewMatrix, view.projectionMatrix, eye, clip);

    // A side plane, or a portal's slanted near plane, lets points behind the camera through. They may be anywhere.
    const glm::vec2 device = glm::vec2(clip) / clip.w;
    // Written as a negation so that a NaN in w is caught too. Later points cannot shrink the
    // scissor again, since they only widen it and are clamped to the viewport.
    if (!(clip.w > 0) || std::isnan(device.x + device.y)) {
        scissor = WholeViewport();
        return;
    }
    const int x = WindowCoordinate(device.x, view.viewport.x, view.viewport.width);
    const int y = WindowCoordinate(device.y, view.viewport.y, view.viewport.height);
    scissor = {std::min(scissor.x1, x), std::min(scissor.y1, y), std::max(scissor.x2, x), std::max(scissor.y2, y)};
}

void AddClippedEdge(LightScissor& scissor, const cplane_t& plane, const glm::vec3& start, const glm::vec3& end)
{
    const float startDistance = PlaneDistance(plane, start);
    const float endDistance = PlaneDistance(plane, end);
    if (startDistance < 0 && endDistance < 0) {
        return;
    }
    // Runs only when exactly one end is behind the plane, so the divisor is never zero. Distances
    // of -2 and 6 give -2 / -8 = 0.25, a quarter of the way from start to end.
    const auto crossing = [&] { return glm::mix(start, end, startDistance / (startDistance - endDistance)); };
    AddPoint(scissor, startDistance < 0 ? crossing() : start);
    AddPoint(scissor, endDistance < 0 ? crossing() : end);
}

// The first FACE_CORNERS entries must go round one face and the rest round the opposite face in
// the same order, because R_SetupLightScissor joins corner i to corner FACE_CORNERS + i. A
// projective light's corners come in its own space and are moved to the world here.
FrustumCorners WorldCorners(const trRefLight_t& light)
{
    if (light.rlType != RL_PROJ) {
        return R_BoxCorners(light.worldSpaceBounds);
    }
    FrustumCorners corners = R_ProjectiveLightCorners(light);
    for (glm::vec3& corner : corners) {
        corner = light.lightToWorld * glm::vec4(corner, 1);
    }
    return corners;
}

// The part of half the view's height that the light's sphere covers, at most 1; 0 behind the camera.
float ProjectedRadius(const trRefLight_t& light)
{
    const orientationr_t& camera = tr.viewParms.orientation;
    const float distance = glm::dot(camera.axis[0], light.origin - camera.origin);
    if (!(distance > 0)) {
        return 0;
    }
    // Projects the top of the sphere as if the light stood straight ahead, with the camera looking
    // down negative z. For a radius of 64 at distance 256 and a vertical field of view of 90
    // degrees, the result is 64 / 256 = 0.25.
    const glm::vec4 top = tr.viewParms.projectionMatrix * glm::vec4(0, std::abs(light.boundingRadius), -distance, 1);
    return std::min(1.0f, top.y / top.w);
}

} // namespace

void R_AddEdgeToLightScissor(trRefLight_t& light, const glm::vec3& start, const glm::vec3& end)
{
    const frustum_t& frustum = tr.viewParms.frustums[0];
    if (r_lightScissors->integer == SCISSOR_NEAR_PLANE) {
        AddClippedEdge(light.scissor, frustum[FRUSTUM_NEAR], start, end);
    } else if (r_lightScissors->integer == SCISSOR_ALL_PLANES) {
        // Each plane cuts the whole edge by itself, not what the plane before it left. The scissor
        // may therefore come out larger than the visible part, but not smaller.
        for (const cplane_t& plane : std::span(frustum).first(VIEW_CULL_PLANES)) {
            AddClippedEdge(light.scissor, plane, start, end);
        }
    }
}

void R_SetupLightScissor(trRefLight_t& light)
{
    light.scissor = NO_POINTS;
    if (light.rlType != RL_DIRECTIONAL) {
        const FrustumCorners corners = WorldCorners(light);
        // Each turn adds one edge of the first face, the edge that joins the two faces, and one
        // edge of the second face.
        for (int i = 0; i < FACE_CORNERS; ++i) {
            const int next = (i + 1) % FACE_CORNERS;
            R_AddEdgeToLightScissor(light, corners[i], corners[next]);
            R_AddEdgeToLightScissor(light, corners[i], corners[FACE_CORNERS + i]);
            R_AddEdgeToLightScissor(light, corners[FACE_CORNERS + i], corners[FACE_CORNERS + next]);
        }
    }
    // No point was added: the light is directional, r_lightScissors asks for no clipping, or every
    // edge was cut away. The whole viewport then hides nothing that the light might reach.
    if (light.scissor.x1 > light.scissor.x2) {
        light.scissor = WholeViewport();
    }
}

uint8_t R_ChooseShadowDetail(const trRefLight_t& light)
{
    if (light.noShadows) {
        return NO_SHADOW_DETAIL;
    }
    const float size = ProjectedRadius(light);
    // The smaller the light looks, the coarser its map. A size of 0 means that the camera is level
    // with the light or past it, which says nothing about its importance, so it gets the finest
    // level instead of the coarsest. A size of 0.25 with a scale of 2 gives 0.5, half of
    // SHADOW_MAP_LEVELS.
    const float coarseness = size == 0 ? 0 : 1 - size * std::min(r_shadowLodScale->value, MAX_SHADOW_LOD_SCALE);
    const int unbiased = coarseness > 0 ? static_cast<int>(std::min(coarseness, 1.0f) * SHADOW_MAP_LEVELS) : 0;

    const int64_t finest = light.rlType == RL_OMNI ? 1 : 0;
    // Added in 64 bits so that an extreme bias cannot overflow. An omni light does not go below
    // level 1, whatever the bias.
    const int64_t level = std::max(int64_t{unbiased} + r_shadowLodBias->integer, finest);
    // A level past the last one means no shadow map at all, so a large bias turns shadows off.
    return level < SHADOW_MAP_LEVELS ? static_cast<uint8_t>(level) : NO_SHADOW_DETAIL;
}
