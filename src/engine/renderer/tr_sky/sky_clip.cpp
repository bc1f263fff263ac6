// Cuts polygons along the edges of the sky box, and keeps the extent of the pieces on each side.
#include "renderer/tr_sky/sky_clip.h"

#include "core/error.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

namespace {

constexpr size_t MAX_CLIP_VERTS = 64;

// A split adds up to two points to each half, and they must still fit.
constexpr size_t MAX_POLYGON_POINTS = MAX_CLIP_VERTS - 2;
constexpr float ON_PLANE_DISTANCE = 0.1f;
constexpr float LEAST_DEPTH = 0.001f;
constexpr float BEYOND_THE_SIDE = 9999;

// The normals of the planes through the viewer that separate the sides.
constexpr glm::vec3 sky_clip[] = {{1, 1, 0}, {1, -1, 0}, {0, -1, 1}, {0, 1, 1}, {1, 0, 1}, {-1, 0, 1}};

// For s, t and the depth on each side: 1 takes x, 2 takes y and 3 takes z; a minus negates it.
constexpr int vec_to_st[SKY_SIDES][3] = {{-2, 3, 1}, {2, 3, -1}, {1, 3, 2}, {-1, 3, -2}, {-2, -1, 3}, {-2, 1, -3}};

struct Piece {
    std::array<glm::vec3, MAX_CLIP_VERTS> points;
    size_t count = 0;

    void Add(const glm::vec3& point)
    {
        if (count == MAX_CLIP_VERTS) {
            Sys::Drop("ClipSkyPolygon: MAX_CLIP_VERTS");
        }
        points[count++] = point;
    }

    std::span<const glm::vec3> Points() const { return {points.data(), count}; }
};

// 1 in front, -1 behind, 0 on the plane.
int SideOfPlane(float distance)
{
    return distance > ON_PLANE_DISTANCE ? 1 : distance < -ON_PLANE_DISTANCE ? -1 : 0;
}

// False when the polygon does not reach to both sides.
bool Split(std::span<const glm::vec3> points, const glm::vec3& normal, Piece& front, Piece& back)
{
    bool anyInFront = false;
    bool anyBehind = false;
    for (size_t i = 0; i < points.size(); ++i) {
        const glm::vec3& point = points[i];
        const glm::vec3& next = points[(i + 1) % points.size()];
        const float distance = glm::dot(point, normal);
        const float nextDistance = glm::dot(next, normal);
        const int side = SideOfPlane(distance);
        anyInFront |= side > 0;
        anyBehind |= side < 0;

        if (side >= 0) {
            front.Add(point);
        }
        if (side <= 0) {
            back.Add(point);
        }
        if (side * SideOfPlane(nextDistance) < 0) {
            const glm::vec3 crossing = point + (next - point) * (distance / (distance - nextDistance));
            front.Add(crossing);
            back.Add(crossing);
        }
    }
    return anyInFront && anyBehind;
}

int SideTowards(const glm::vec3& direction)
{
    const glm::vec3 size = glm::abs(direction);
    const int axis = size.x > size.y && size.x > size.z ? 0 : size.y > size.z && size.y > size.x ? 1 : 2;
    return 2 * axis + (direction[axis] >= 0 ? 0 : 1);
}

} // namespace

SkyCoverage::SkyCoverage()
{
    sky_mins.fill(glm::vec2(BEYOND_THE_SIDE));
    sky_maxs.fill(glm::vec2(-BEYOND_THE_SIDE));
}

void SkyCoverage::AddSkyPolygon(std::span<const glm::vec3> points)
{
    glm::vec3 sum(0);
    for (const glm::vec3& point : points) {
        sum += point;
    }
    const int side = SideTowards(sum);

    for (const glm::vec3& point : points) {
        const glm::vec3 onSide = PickComponents(point, vec_to_st[side]);
        if (onSide.z >= LEAST_DEPTH) {
            const glm::vec2 coordinates = glm::vec2(onSide) / onSide.z;
            sky_mins[side] = glm::min(sky_mins[side], coordinates);
            sky_maxs[side] = glm::max(sky_maxs[side], coordinates);
        }
    }
}

void SkyCoverage::ClipSkyPolygon(std::span<const glm::vec3> points, int stage)
{
    if (points.size() > MAX_POLYGON_POINTS) {
        Sys::Drop("ClipSkyPolygon: MAX_CLIP_VERTS");
    }
    if (stage == std::ssize(sky_clip)) {
        AddSkyPolygon(points);
        return;
    }
    Piece front;
    Piece back;
    if (Split(points, sky_clip[stage], front, back)) {
        ClipSkyPolygon(front.Points(), stage + 1);
        ClipSkyPolygon(back.Points(), stage + 1);
    } else {
        ClipSkyPolygon(points, stage + 1);
    }
}

std::optional<SkyGridRange> SkyCoverage::CoveredCells(int side) const
{
    constexpr float MIDDLE = (SKY_GRID_POINTS - 1) / 2.0f;
    const glm::vec2 first = glm::floor(glm::clamp(sky_mins[side], -1.0f, 1.0f) * MIDDLE) + MIDDLE;
    const glm::vec2 last = glm::ceil(glm::clamp(sky_maxs[side], -1.0f, 1.0f) * MIDDLE) + MIDDLE;
    if (first.s < last.s && first.t < last.t) {
        return SkyGridRange{first, last};
    }
    return std::nullopt;
}
