// The triangles of which models are made.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>

#include <array>
#include <string>
#include <vector>

namespace Content {

// A rotation, then a move.
struct Placement {
    glm::vec3 origin{0};
    glm::quat rotation{1, 0, 0, 0};

    glm::vec3 operator*(glm::vec3 point) const { return rotation * point + origin; }
    Placement operator*(const Placement& inner) const { return {*this * inner.origin, rotation * inner.rotation}; }
    Placement Inverse() const { return {glm::conjugate(rotation) * -origin, glm::conjugate(rotation)}; }
};

// A turn about an axis, counter-clockwise as seen from its tip.
inline glm::quat Turn(float degrees, glm::vec3 axis)
{
    return glm::angleAxis(glm::radians(degrees), axis);
}

struct Mesh {
    struct Vertex {
        glm::vec3 position;
        glm::vec2 texCoords;

        // In a skeletal model it follows two joints, the second by the part `blend`.
        std::array<int, 2> joints = {0, 0};
        float blend = 0;
    };

    std::string name;
    std::string material;
    std::vector<Vertex> vertices = {};
    std::vector<std::array<uint32_t, 3>> triangles = {}; // clockwise, seen from the front

    // Adds the surface that a profile of (radius, height) points sweeps round the z axis. It faces outwards where the
    // profile rises. A point given twice makes a sharp edge. The texture runs once round it and from top to bottom.
    void AddLathe(const std::vector<glm::vec2>& profile, int segments, const Placement& placement = {}, int joint = 0);

    // A rod with round ends.
    void AddCapsule(glm::vec3 from, glm::vec3 to, float radius, int segments, int joint = 0);

    // For each vertex, the mean of its triangles' normals.
    std::vector<glm::vec3> Normals() const;

    // Along growing s; w tells on which side the direction of growing t lies.
    std::vector<glm::vec4> Tangents() const;
};

} // namespace Content
