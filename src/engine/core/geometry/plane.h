// The plane record of the collision model and the renderer.
#pragma once

#include <glm/vec3.hpp>

#include <cstdint>

// The first three are also the index of the axis along which the normal points.
enum planeType_t : uint8_t { PLANE_X, PLANE_Y, PLANE_Z, PLANE_NON_AXIAL, PLANE_NON_PLANAR };

// A point lies in front when dot(normal, point) - dist >= 0.
struct cplane_t {
    glm::vec3 normal;
    float dist;
    planeType_t type;
    uint8_t signBits; // bit k is set when normal[k] is negative
};

inline uint8_t PlaneSignBits(const glm::vec3& normal)
{
    return (normal.x < 0 ? 1 : 0) | (normal.y < 0 ? 2 : 0) | (normal.z < 0 ? 4 : 0);
}

// A plane that is not treated as axial, whatever its normal.
inline cplane_t GeneralPlane(const glm::vec3& normal, float dist)
{
    return {normal, dist, PLANE_NON_AXIAL, PlaneSignBits(normal)};
}
