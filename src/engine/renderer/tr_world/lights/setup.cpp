// The matrices, bounds and planes of lights, and the tests against them.
#include "renderer/tr_world/lights/setup.h"

#include "core/error.h"
#include "core/geometry/angles.h"
#include "renderer/tr_common/cvars/lights.h"
#include "renderer/tr_common/cvars/shadows.h"
#include "renderer/tr_common/cvars/views.h"
#include "renderer/tr_common/gl/image.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_common/math/matrix.h"
#include "renderer/tr_common/math/vector.h"
#include "renderer/tr_common/scene/shadow_mode.h"
#include "renderer/tr_common/surface/interaction.h"
#include "renderer/tr_common/view/projection.h"
#include "renderer/tr_world/lights/volume.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>

namespace {

// Derives from a light's origin, rotation and shape the matrices, bounds and planes that the rest
// of the renderer tests against. Each step reads what earlier ones stored in the trRefLight_t: the
// view gives lightToWorld, the projection gives a projective light its lightPlanes, the local
// bounds are built from those planes, and the frustum step moves the planes to world space. The
// culling functions at the end read the finished results. Planes face inwards, and a point p is
// inside when dot(normal, p) is at least the plane's distance.
constexpr float DIRECTIONAL_LIGHT_DISTANCE = 10000;

// Pitch, yaw and roll. With the odd sides turned upside down, these give the layout of a cube map.
constexpr glm::vec3 CUBE_SIDE_ANGLES[CUBE_FACES] = {{0, 0, 90},  {0, 180, 90}, {0, 90, 0},
                                                    {0, -90, 0}, {-90, 90, 0}, {90, 90, 0}};

// 90 degrees wide and high, from a distance of 1 on. The far plane is not tested, so it lies at infinity.
const glm::mat4 CUBE_SIDE_PROJECTION({1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -1, -1}, {0, 0, -2, 0});

using LightPlanes = std::array<glm::vec4, FRUSTUM_PLANES>;

bool IsKnownKind(const trRefLight_t& light)
{
    return light.rlType >= 0 && light.rlType < RL_COUNT;
}

float ReciprocalOrOne(float value)
{
    return value != 0 ? 1 / value : 1;
}

// Divided by the distance along `normal`, a point's share of the result runs from 0 to 1 across the frustum.
glm::vec3 AcrossFrustum(const glm::vec3& halfSide, const glm::vec3& target, const glm::vec3& normal)
{
    const float distance = glm::dot(target, normal);
    // With normal (1, 0, 0), target (128, 0, 0) and half side (0, -64, 0), this is (0, -1, 0) and
    // the result (0.5, -1, 0). The point (128, -64, 0) then measures 128, a share of 1; the
    // opposite edge (128, 64, 0) measures 0.
    const glm::vec3 across = Normalized(halfSide) * (0.5f * distance * ReciprocalOrOne(VectorLength(halfSide)));
    // The term along `normal` gives the target itself a share of 0.5, even when it is off to one
    // side.
    return across + (0.5f - glm::dot(target, across) * ReciprocalOrOne(distance)) * normal;
}

// Not normalised: opposite planes add up to the same measure everywhere, from which the projection is made.
LightPlanes ProjectivePlanes(const trRefLight_t& light, const glm::vec3& falloff)
{
    glm::vec3 normal = Normalized(glm::cross(Normalized(light.projUp), Normalized(light.projRight)));
    // The cross product's sign depends on how up and right are arranged, but distances along the
    // normal must be positive on the target's side.
    if (glm::dot(light.projTarget, normal) < 0) {
        normal = -normal;
    }
    const glm::vec3 s = AcrossFrustum(light.projRight, light.projTarget, normal);
    const glm::vec3 t = AcrossFrustum(-light.projUp, light.projTarget, normal);
    // Dividing by the length twice makes the dot product with `along` grow by exactly 1 over the
    // falloff.
    const glm::vec3 along = Normalized(falloff) * ReciprocalOrOne(VectorLength(falloff));
    const float start = glm::dot(light.projStart, along);
    // A plane keeps what lies at its distance or beyond, so the light starts at +start and ends one falloff further.
    return {{{s, 0}, {normal - s, 0}, {t, 0}, {normal - t, 0}, {along, start}, {-along, -start - 1}}};
}

// z falls from 0.5 at the near plane to -0.5 at the far one.
glm::mat4 ProjectionFromPlanes(const LightPlanes& planes)
{
    glm::vec4 depth = planes[FRUSTUM_FAR] - planes[FRUSTUM_NEAR];
    // A plane subtracts its distance and a matrix row adds its last element, so the sign is
    // turned. The side planes have a distance of 0 and need no such change.
    depth.w = -depth.w;
    const glm::mat4 rows(planes[FRUSTUM_RIGHT] - planes[FRUSTUM_LEFT], planes[FRUSTUM_TOP] - planes[FRUSTUM_BOTTOM],
                         depth, planes[FRUSTUM_RIGHT] + planes[FRUSTUM_LEFT]);
    // glm builds a matrix from columns, so the rows are transposed. Halving makes x / w run from 1
    // on the left plane to -1 on the right one.
    return glm::transpose(rows) * 0.5f;
}

// Normal and distance are scaled together, so the plane stays where it is; one of length 0 is
// returned unchanged.
glm::vec4 NormalizedPlane(const glm::vec4& plane)
{
    return plane * ReciprocalOrOne(VectorLength(plane));
}

void SetUpProjectiveLight(trRefLight_t& light)
{
    // An end of zero means that none was given, and the falloff then runs to the target.
    const glm::vec3 falloff = (light.projEnd != glm::vec3(0) ? light.projEnd : light.projTarget) - light.projStart;
    light.falloffDistance = VectorLength(falloff);

    const LightPlanes planes = ProjectivePlanes(light, falloff);
    // This needs the planes before they are normalised, since scaling each one separately would
    // break the common sum of opposite planes.
    light.lightProjection = ProjectionFromPlanes(planes);
    std::ranges::transform(planes, light.lightPlanes.begin(), NormalizedPlane);
}

LightPlanes CubePlanes(float radius)
{
    return {{{-1, 0, 0, -radius},
             {0, -1, 0, -radius},
             {0, 0, -1, -radius},
             {1, 0, 0, -radius},
             {0, 1, 0, -radius},
             {0, 0, 1, -radius}}};
}

cplane_t PlaneToWorld(const glm::vec4& plane, const trRefLight_t& light)
{
    const glm::vec3 normal = glm::mat3(light.lightToWorld) * glm::vec3(plane);
    // Moving the plane with the light adds the origin's share to its distance: for normal (1, 0,
    // 0), distance -100 and origin (500, 0, 0) it becomes 400.
    const glm::vec4 world = NormalizedPlane({normal, plane.w + glm::dot(normal, light.origin)});
    return GeneralPlane(world, world.w);
}

// One plane with the box wholly behind it settles the matter. A box beyond a corner of the volume
// may be behind no single plane, and then counts as clipped although it lies outside.
cullResult_t CullAgainst(std::span<const cplane_t> planes, const Bounds& bounds)
{
    cullResult_t result = CULL_IN;
    for (const cplane_t& plane : planes) {
        const planeSide_t side = BoxOnPlaneSide(bounds, plane);
        if (side == SIDE_BACK) {
            return CULL_OUT;
        }
        if (side == SIDE_CROSS) {
            result = CULL_CLIP;
        }
    }
    return result;
}

// For a light at the world's origin.
const std::array<frustum_t, CUBE_FACES>& CubeSideFrustums()
{
    // Built on the first call and shared by all lights, which is why callers must shift their
    // boxes to be relative to the light.
    static const auto frustums = [] {
        std::array<frustum_t, CUBE_FACES> sides;
        for (int side = 0; side < CUBE_FACES; ++side) {
            R_SetupFrustum2(sides[side], CUBE_SIDE_PROJECTION * R_CubeSideViewMatrix(glm::vec3(0), side));
        }
        return sides;
    }();
    return frustums;
}

} // namespace

void R_SetupLightView(trRefLight_t& light)
{
    const glm::mat3 rotation = glm::mat3_cast(light.rotation);
    light.lightToWorld = glm::mat4(rotation);
    light.lightToWorld[3] = glm::vec4(light.origin, 1);

    // Reads lightToWorld, so it has to follow the lines above.
    R_SetupLightOrigin(light);
    if (!IsKnownKind(light)) {
        Sys::Drop("R_SetupLightView: Bad rlType");
    }

    // The inverse of a rotation is its transpose. A vector times a matrix also multiplies by the
    // transpose, so the translation is the origin turned back and negated.
    light.worldToLight = glm::mat4(glm::transpose(rotation));
    light.worldToLight[3] = glm::vec4(-(light.origin * rotation), 1);
}

void R_SetupLightOrigin(trRefLight_t& light)
{
    if (light.rlType != RL_DIRECTIONAL) {
        light.worldOrigin = light.lightToWorld * glm::vec4(light.center, 1);
        return;
    }
    // For a directional light the centre is a direction, not an offset. Without one the light
    // shines from its rotated z axis and its world origin stays at the origin.
    const bool hasCenter = light.center != glm::vec3(0);
    light.worldDirection = Normalized(glm::mat3(light.lightToWorld) * (hasCenter ? light.center : glm::vec3(0, 0, 1)));
    light.worldOrigin = light.origin + (hasCenter ? DIRECTIONAL_LIGHT_DISTANCE : 0) * light.worldDirection;
}

void R_SetupLightProjection(trRefLight_t& light)
{
    if (!IsKnownKind(light)) {
        Sys::Drop("R_SetupLightProjection: Bad rlType");
    }
    if (light.rlType == RL_PROJ) {
        SetUpProjectiveLight(light);
    } else {
        // A plain scale that takes the light's box to -1..1: with radius 200, a point 100 away on
        // an axis lands at 0.5.
        light.lightProjection = glm::mat4(glm::mat3(ReciprocalOrOne(light.radius)));
    }
}

void R_SetupLightLocalBounds(trRefLight_t& light)
{
    if (light.rlType == RL_PROJ) {
        light.lightSpaceBounds = Bounds::Empty();
        // The corners come from lightPlanes, so R_SetupLightProjection must have run for this
        // light.
        for (const glm::vec3& corner : R_ProjectiveLightCorners(light)) {
            light.lightSpaceBounds.Add(corner);
        }
    } else if (IsKnownKind(light)) {
        light.lightSpaceBounds = {glm::vec3(-light.radius), glm::vec3(light.radius)};
    }
    light.boundingRadius = RadiusFromBounds(light.lightSpaceBounds);
}

void R_SetupLightFrustum(trRefLight_t& light)
{
    // Only projective lights have their lightPlanes filled in; the others get a box of their
    // radius here.
    const LightPlanes planes = light.rlType == RL_PROJ ? light.lightPlanes : CubePlanes(light.radius);
    for (int i = 0; i < FRUSTUM_PLANES; ++i) {
        light.worldPlanes[i] = PlaneToWorld(planes[i], light);
    }
    if (light.fromWorld) {
        // The volume is made from lightToWorld, lightPlanes and lightSpaceBounds, so the earlier
        // steps must be complete.
        R_CreateLightVolumeBuffers(light);
    }
}

void R_SetupLightShape(trRefLight_t& light)
{
    R_SetupLightView(light);
    R_SetupLightProjection(light);
    R_SetupLightLocalBounds(light);
    light.worldSpaceBounds = MatrixTransformBounds(light.lightToWorld, light.lightSpaceBounds);
}

bool R_LightCastsShadows(const trRefLight_t& light)
{
    return r_shadows->integer >= SHADOWING_ESM16 && !light.noShadows;
}

// Valid only after R_SetupLightFrustum, as R_SetupLightShape leaves worldPlanes untouched.
cullResult_t R_CullLightWorldBounds(const trRefLight_t& light, const Bounds& bounds)
{
    return r_nocull->integer ? CULL_CLIP : CullAgainst(light.worldPlanes, bounds);
}

glm::mat4 R_CubeSideViewMatrix(const glm::vec3& origin, int side)
{
    const glm::mat3 axes = AxesFromAngles(CUBE_SIDE_ANGLES[side]);
    return MatrixLookAtRH(origin, axes[AXIS_FORWARD], axes[AXIS_UP]);
}

uint8_t R_CalcLightCubeSideBits(const trRefLight_t& light, const Bounds& bounds)
{
    if (light.rlType != RL_OMNI || r_shadows->integer < SHADOWING_ESM16 || r_noShadowPyramids->integer) {
        return CUBESIDE_ALL;
    }
    const Bounds fromLight{bounds.mins - light.worldOrigin, bounds.maxs - light.worldOrigin};
    uint8_t bits = 0;
    for (int side = 0; side < CUBE_FACES; ++side) {
        // Leaves out the far plane, because a projection without a far limit yields no usable one.
        const cullResult_t result = CullAgainst(std::span(CubeSideFrustums()[side]).first(FRUSTUM_FAR), fromLight);
        tr.counters.pyramidCull.Count(result);
        // A clipped box counts as reaching the side. One that reaches sides 0 and 4 gives 1 | 16 =
        // 17.
        if (result != CULL_OUT) {
            bits |= 1 << side;
        }
    }
    ++tr.counters.pyramidTests;
    return bits;
}
