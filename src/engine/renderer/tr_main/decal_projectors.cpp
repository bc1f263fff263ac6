// Turns the request for a decal into a projector of the current frame.
#include "core/log/log.h"
#include "renderer/tr_common/frame/frame_data.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_common/math/vector.h"
#include "renderer/tr_common/scene/decal_records.h"
#include "renderer/tr_main/decal_culling.h"
#include "renderer/tr_main/decals.h"
#include "renderer/tr_shader/registry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Checks a decal request, shapes it into a prism (a triangle or quad swept along a direction, or a
// cube around one point) and derives the projector's texture rows, bounds, sphere and clip planes
// from it. RE_ProjectDecal runs these steps on one zeroed local projector and copies it into the
// current frame only if it passes culling and has no degenerate plane. The bounds come before
// culling and the planes after it. The order of the planes and texture matrices matters, because
// the code that cuts the decals picks them by index.
constexpr int OMNIDIRECTIONAL_POINTS = 1;
constexpr int TRIANGLE_POINTS = 3;
constexpr int QUAD_POINTS = 4;

// A polygon and how far it is swept. Its corners have the texture coordinates (0, 0), (0, 1), (1, 1) and (1, 0).
struct Prism {
    std::array<glm::vec3, QUAD_POINTS> corners;
    int numCorners;
    glm::vec3 direction;
    float depth;

    glm::vec3 FarCorner(int index) const { return corners[index] + direction * depth; }
};

// Only the low eight bits count.
uint8_t ColorByte(float channel)
{
    // The remainder keeps the casts in range for large channels: 1.5 gives 382.5, then 126.5, then
    // 126. An infinite or NaN channel makes the remainder NaN, which becomes 0.
    const float wrapped = std::fmod(channel * UINT8_MAX, UINT8_MAX + 1.0f);
    return std::isnan(wrapped) ? 0 : static_cast<uint8_t>(static_cast<int>(wrapped));
}

int SaturatedTime(int64_t time)
{
    return static_cast<int>(
        std::clamp<int64_t>(time, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void SetFadeTimes(decalProjector_t& projector, int64_t lifeTime, int64_t fadeTime)
{
    // One negative time voids both, so the decal ends at the scene's current time.
    if (lifeTime < 0 || fadeTime < 0) {
        lifeTime = fadeTime = 0;
    }
    // The sums are 64-bit, so long times saturate instead of overflowing. At scene time 10000, a
    // life of 5000 and a fade of 1000 give an end of 15000 and a start of 14000.
    projector.fadeEndTime = SaturatedTime(tr.refdef.time + lifeTime);
    projector.fadeStartTime = SaturatedTime(projector.fadeEndTime - fadeTime);
}

// The cube's top, swept downwards.
Prism CubeAround(const glm::vec3& center, float radius)
{
    const glm::vec3 low = center - radius;
    const glm::vec3 high = center + radius;
    return {{{{low.x, low.y, high.z}, {low.x, high.y, high.z}, high, {high.x, low.y, high.z}}},
            QUAD_POINTS,
            {0, 0, -1},
            2 * radius};
}

// Each pair of faces gets the whole image.
void SetCubeTexMatrices(decalProjector_t& projector, const Prism& cube)
{
    const float scale = 1 / cube.depth;
    // This corner is lowest in x and y but highest in z, so x and y run from 0 to 1 across the
    // cube while z runs from -1 at the bottom to 0 at the top.
    const glm::vec3& start = cube.corners[0];
    const glm::vec4 alongX(scale, 0, 0, -scale * start.x);
    const glm::vec4 alongY(0, scale, 0, -scale * start.y);
    const glm::vec4 alongZ(0, 0, scale, -scale * start.z);
    // Entry 0 is for polygons facing mostly along x, 1 for y and 2 for z, which is the numbering
    // DominantAxis returns.
    projector.texMatrices = {{{alongY, alongZ}, {alongX, alongZ}, {alongX, alongY}}};
}

// The row that grows from 0 at the origin to 1 at the end of the edge.
glm::vec4 TextureRow(const glm::dvec3& origin, const glm::dvec3& edge)
{
    const double lengthSquared = glm::dot(edge, edge);
    // With origin (2, 0, 0) and edge (4, 0, 0) the row is (0.25, 0, 0, -0.5), so x = 2 gives 0 and
    // x = 6 gives 1. A zero edge gives coordinate 0 everywhere instead of a division by zero.
    const glm::dvec3 gradient = lengthSquared == 0 ? glm::dvec3(0) : edge / lengthSquared;
    return glm::dvec4(gradient, -glm::dot(origin, gradient));
}

void SetDirectionalTexMatrix(decalProjector_t& projector, const Prism& prism)
{
    const glm::dvec3 direction = prism.direction;
    // Slides a point along the direction into a plane shared by all corners. The edges are then
    // perpendicular to the sweep, so a texture coordinate does not change with depth. This needs a
    // unit direction.
    const auto flattened = [&](const glm::dvec3& point) {
        return point - (glm::dot(direction, point) - prism.depth) * direction;
    };
    const glm::dvec3 a = flattened(prism.corners[0]);
    const glm::dvec3 b = flattened(prism.corners[1]);
    const glm::dvec3 c = flattened(prism.corners[2]);
    projector.texMatrices[0] = {TextureRow(a, c - b), TextureRow(a, b - a)};
}

void SetBounds(decalProjector_t& projector, const Prism& prism)
{
    projector.bounds = Bounds::Empty();
    for (int i = 0; i < prism.numCorners; ++i) {
        projector.bounds.Add(prism.corners[i]);
        projector.bounds.Add(prism.FarCorner(i));
    }
    projector.center = projector.bounds.Center();
    // The sphere encloses the whole box: a cube made from radius 8 gets a radius of about 13.9.
    projector.radiusSquared = VectorLengthSquared(projector.bounds.maxs - projector.center);
    projector.radius = std::sqrt(projector.radiusSquared);
}

// False when the prism is too flat to have them all.
bool SetPlanes(decalProjector_t& projector, const Prism& prism)
{
    const auto add = [&](const glm::vec3& normal, const glm::vec3& point) {
        projector.planes[projector.numPlanes++] = {normal, glm::dot(normal, point)};
    };
    const glm::vec3 front = R_CalcFaceNormal(prism.corners[0], prism.corners[1], prism.corners[2]);
    // Normals point out of the prism. The front must be plane 0 and the back plane 1, because
    // FadeWithDepth and IncidenceOn read them by position; the sides follow, giving five planes
    // for a triangle and six for a quad or cube.
    add(front, prism.corners[0]);
    add(-front, prism.FarCorner(0));
    for (int i = 0; i < prism.numCorners; ++i) {
        const glm::vec3& next = prism.corners[(i + 1) % prism.numCorners];
        add(R_CalcFaceNormal(next, prism.corners[i], prism.FarCorner(i)), next);
    }
    return std::none_of(projector.planes.begin(), projector.planes.begin() + projector.numPlanes,
                        [](const glm::vec4& plane) { return glm::vec3(plane) == glm::vec3(0); });
}

} // namespace

void RE_ProjectDecal(int material, int pointCount, const glm::vec3* points, const glm::vec4& projection,
                     const Color::Color& color, int lifeTime, int fadeTime)
{
    if (pointCount != OMNIDIRECTIONAL_POINTS && pointCount != TRIANGLE_POINTS && pointCount != QUAD_POINTS) {
        Log::Warn("Invalid number of decal points (%d)", pointCount);
        return;
    }
    // Written as a negation so that a NaN depth is refused along with zero and negative ones.
    if (!tr.registered || lifeTime == 0 || !(projection.w > 0)) {
        return;
    }

    decalProjector_t projector{};
    projector.shader = R_GetShaderByHandle(material);
    projector.color = {ColorByte(color.red), ColorByte(color.green), ColorByte(color.blue), ColorByte(color.alpha)};
    projector.omnidirectional = pointCount == OMNIDIRECTIONAL_POINTS;
    SetFadeTimes(projector, lifeTime, fadeTime);

    Prism prism{{}, pointCount, projection, projection.w};
    if (projector.omnidirectional) {
        prism = CubeAround(points[0], projection.w);
        SetCubeTexMatrices(projector, prism);
    } else {
        // A triangle leaves the fourth corner at zero; the texture rows use three corners and the
        // loops stop at numCorners.
        std::copy_n(points, pointCount, prism.corners.begin());
        SetDirectionalTexMatrix(projector, prism);
    }
    SetBounds(projector, prism);

    if (!R_CullDecalProjector(projector) && SetPlanes(projector, prism)) {
        // The counter keeps growing and the remainder picks the slot, so once the array is full a
        // new projector replaces the oldest one.
        R_CurrentFrameData().decalProjectors[r_numDecalProjectors++ % MAX_DECAL_PROJECTORS] = projector;
    }
}
