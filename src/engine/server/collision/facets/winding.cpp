// Creates windings and clips them against planes.
#include "server/collision/facets/winding.h"

#include "core/error.h"
#include "core/log/log.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vector_relational.hpp>

#include <algorithm>

namespace {

// Starts a polygon as a huge square on a plane and cuts it down, one plane at a time.
// ChopWindingInPlace sorts the points into front, back and on with a Cutter, and FrontPart
// rebuilds the polygon only when it has points on both sides. The normals must have length 1, or
// distances and epsilons are not in map units.
constexpr float POINT_EPSILON = 0.1f;

// A cut adds one point to a convex polygon; rounding can make it a few.
constexpr size_t MAX_POINTS_ADDED = 4;
constexpr size_t MAX_POINTS_ON_WINDING = 64;
constexpr size_t MAX_POINTS_TOLERATED = 256;

enum class Side { Front, Back, On };

struct Cutter {
    glm::vec3 normal;
    float distance;
    float epsilon;

    float DistanceOf(const glm::vec3& point) const { return glm::dot(point, normal) - distance; }

    // A point exactly epsilon away still counts as on the plane.
    Side SideOf(const glm::vec3& point) const
    {
        const float d = DistanceOf(point);
        return d > epsilon ? Side::Front : d < -epsilon ? Side::Back : Side::On;
    }

    // The ends must lie strictly on opposite sides, which keeps the divisor from being 0. With
    // distances 3 and -1 the fraction is 3 / 4.
    glm::vec3 Crossing(const glm::vec3& from, const glm::vec3& to) const
    {
        const float fraction = DistanceOf(from) / (DistanceOf(from) - DistanceOf(to));
        glm::vec3 point = from + fraction * (to - from);
        for (int axis = 0; axis < 3; ++axis) {
            if (std::abs(normal[axis]) == 1) { // exact, where interpolation would round
                point[axis] = normal[axis] * distance;
            }
        }
        return point;
    }
};

// Ties go to the earlier axis, so (0.6, 0.6, 0.5) gives 0. Only a normal whose components are all
// not a number leaves -1.
int MajorAxis(const glm::vec3& normal)
{
    int major = -1;
    float largest = -1;
    for (int axis = 0; axis < 3; ++axis) {
        if (std::abs(normal[axis]) > largest) {
            largest = std::abs(normal[axis]);
            major = axis;
        }
    }
    if (major == -1) {
        Sys::Drop("BaseWindingForPlane: no axis found");
    }
    return major;
}

// Cutting a square with two corners in front and two behind keeps two and adds two crossings, so 4
// points come out where 8 have room.
winding_t FrontPart(const winding_t& winding, const Cutter& cutter)
{
    const size_t room = winding.size() + MAX_POINTS_ADDED;
    winding_t front;
    front.reserve(room);
    const auto append = [&](const glm::vec3& point) {
        if (front.size() == room) {
            Sys::Drop("ClipWinding: points exceeded estimate");
        }
        front.push_back(point);
    };

    for (size_t i = 0; i < winding.size(); ++i) {
        const glm::vec3& point = winding[i];
        const glm::vec3& next = winding[(i + 1) % winding.size()];
        const Side side = cutter.SideOf(point);
        const Side nextSide = cutter.SideOf(next);
        if (side != Side::Back) {
            append(point);
        }
        // An end lying on the plane is kept as a point itself, so a crossing there would duplicate
        // it.
        if (side != Side::On && nextSide != Side::On && nextSide != side) {
            append(cutter.Crossing(point, next));
        }
    }
    return front;
}

// From 65 to 256 points are only logged; 257 or more drop.
void CheckPointCount(size_t count)
{
    if (count > MAX_POINTS_ON_WINDING) {
        Log::Debug(
            "ClipWinding: MAX_POINTS_ON_WINDING, %d > %d, please fix Halvane#169, applying workaround just for you",
            count, MAX_POINTS_ON_WINDING);
    }
    if (count > MAX_POINTS_TOLERATED) {
        Sys::Drop(
            "ClipWinding: MAX_POINTS_ON_WINDING, can't workaround more, %d > %d, maybe that's an issue on map side?",
            count, MAX_POINTS_TOLERATED);
    }
}

} // namespace

bool PointsCoincide(const glm::vec3& a, const glm::vec3& b)
{
    return glm::all(glm::lessThanEqual(glm::abs(a - b), glm::vec3(POINT_EPSILON)));
}

float NormalizeInPlace(glm::vec3& vector)
{
    const float length = glm::length(vector);
    if (length != 0) {
        vector /= length;
    }
    return length;
}

winding_t BaseWindingForPlane(const glm::vec3& normal, float distance)
{
    // Starting from an axis other than the major one leaves something of it after the part along
    // the normal is removed.
    glm::vec3 up = MajorAxis(normal) == 2 ? glm::vec3(1, 0, 0) : glm::vec3(0, 0, 1);
    up -= glm::dot(up, normal) * normal;
    NormalizeInPlace(up);

    const glm::vec3 origin = normal * distance;
    const glm::vec3 right = glm::cross(up, normal) * MAX_MAP_BOUNDS;
    // Scaled only after the cross product, which needs the unit vector; otherwise `right` would be
    // scaled twice.
    up *= MAX_MAP_BOUNDS;
    return {origin - right + up, origin + right + up, origin + right - up, origin - right - up};
}

void ChopWindingInPlace(winding_t& winding, const glm::vec3& normal, float distance, float epsilon)
{
    const Cutter cutter{normal, distance, epsilon};
    const auto hasPointOn = [&](Side side) {
        return std::ranges::any_of(winding, [&](const glm::vec3& point) { return cutter.SideOf(point) == side; });
    };

    // A winding lying wholly on the plane has no front point either, so it is emptied. One that
    // merely touches the plane from the front stays unchanged.
    if (!hasPointOn(Side::Front)) {
        winding.clear();
    } else if (hasPointOn(Side::Back)) {
        winding = FrontPart(winding, cutter);
        CheckPointCount(winding.size());
    }
}
