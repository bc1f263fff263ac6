// Shapes meshes, and finds their normals and tangents.
#include "content/model/mesh.h"

#include <algorithm>
#include <cmath>

namespace Content {
namespace {

// Builds lathed shapes and capsules into a mesh, and derives normals and tangents from its
// triangles. AddCapsule only makes a profile and leaves the rest to AddLathe, which appends to
// whatever the mesh already holds. Normals and Tangents store nothing and compute their results
// anew at each call; Tangents calls Normals to find the side on which t grows. UnitOr keeps
// zero-length vectors from being normalized in both.
glm::vec3 UnitOr(glm::vec3 vector, glm::vec3 fallback)
{
    return glm::length(vector) > 1e-6f ? glm::normalize(vector) : fallback;
}

} // namespace

void Mesh::AddLathe(const std::vector<glm::vec2>& profile, int segments, const Placement& placement, int joint)
{
    // The whole length of the profile, by which the texture is spread evenly. It is divided by, so
    // the profile needs two points that differ.
    float length = 0;
    for (size_t i = 1; i < profile.size(); i++) {
        length += glm::distance(profile[i - 1], profile[i]);
    }

    const uint32_t ring = segments + 1; // the seam has its vertices twice
    float travelled = 0;
    for (size_t i = 0; i < profile.size(); i++) {
        const float step = i > 0 ? glm::distance(profile[i - 1], profile[i]) : 0;
        travelled += step;
        for (int segment = 0; segment <= segments; segment++) {
            const float around = static_cast<float>(segment) / static_cast<float>(segments);
            const glm::vec3 point = Turn(360 * around, {0, 0, 1}) * glm::vec3(profile[i].x, 0, profile[i].y);
            const auto index = static_cast<uint32_t>(vertices.size());
            vertices.push_back({placement * point, {around, 1 - travelled / length}, {joint, joint}});
            // The first ring and a repeated point have no step, so no triangles lead to them. The
            // two rings at a repeated point share no vertices, and their normals stay apart.
            if (step > 0 && segment > 0) {
                // Joins this vertex and the one before it to the ring below. With 8 segments a
                // ring has 9 vertices, so index 10 gives the triangles 9, 10, 1 and 9, 1, 0.
                triangles.push_back({index - 1, index, index - ring});
                triangles.push_back({index - 1, index - ring, index - ring - 1});
            }
        }
    }
}

void Mesh::AddCapsule(glm::vec3 from, glm::vec3 to, float radius, int segments, int joint)
{
    constexpr int CAP_STEPS = 4;
    const float length = glm::distance(from, to);
    std::vector<glm::vec2> profile;
    // The first end runs from -90 to 0 degrees and the second from 0 to 90. With radius 4 and
    // length 20 the heights go from -4 to 0, then from 20 to 24, and the step between them makes
    // the straight side.
    for (const int end : {0, 1}) {
        for (int step = 0; step <= CAP_STEPS; step++) {
            const float angle =
                glm::half_pi<float>() * (static_cast<float>(step) / CAP_STEPS + static_cast<float>(end - 1));

            // At a pole the cosine rounds to just below 0, which would turn the normals there inside out.
            profile.emplace_back(radius * std::max(std::cos(angle), 0.0f),
                                 radius * std::sin(angle) + length * static_cast<float>(end));
        }
    }
    // The rotation takes the z axis to the rod's direction. The ends must differ, as the length is
    // divided by.
    AddLathe(profile, segments, {from, glm::quat(glm::vec3(0, 0, 1), (to - from) / length)}, joint);
}

std::vector<glm::vec3> Mesh::Normals() const
{
    std::vector<glm::vec3> normals(vertices.size(), glm::vec3(0));
    for (const auto& [a, b, c] : triangles) {
        const glm::vec3 origin = vertices[a].position;
        // The edges are crossed as c before b because triangles are clockwise: (0,0,0), (0,1,0),
        // (1,0,0) gives +z. Each normal has unit length, so large triangles weigh no more than
        // small ones, and one without area adds nothing.
        const glm::vec3 normal =
            UnitOr(glm::cross(vertices[c].position - origin, vertices[b].position - origin), glm::vec3(0));
        for (const uint32_t corner : {a, b, c}) {
            normals[corner] += normal;
        }
    }
    for (glm::vec3& normal : normals) {
        normal = UnitOr(normal, {0, 0, 1});
    }
    return normals;
}

std::vector<glm::vec4> Mesh::Tangents() const
{
    std::vector<glm::vec3> alongS(vertices.size(), glm::vec3(0));
    std::vector<glm::vec3> alongT = alongS;
    for (const auto& [a, b, c] : triangles) {
        const glm::mat2x3 edges(vertices[b].position - vertices[a].position,
                                vertices[c].position - vertices[a].position);
        const glm::mat2 steps(vertices[b].texCoords - vertices[a].texCoords,
                              vertices[c].texCoords - vertices[a].texCoords);
        // The edges equal the directions of s and t times the texture steps, so the inverse of the
        // steps yields those directions as columns.
        const glm::mat2x3 directions = edges * glm::inverse(steps);
        for (const uint32_t corner : {a, b, c}) {
            alongS[corner] += UnitOr(directions[0], glm::vec3(0));
            alongT[corner] += UnitOr(directions[1], glm::vec3(0));
        }
    }

    std::vector<glm::vec4> tangents;
    for (const glm::vec3& normal : Normals()) {
        const size_t i = tangents.size();
        // w is -1 where the texture is mirrored: with the normal along z and s along x, the cross
        // product is along y, and t growing along -y gives -1.
        tangents.emplace_back(UnitOr(alongS[i], {1, 0, 0}),
                              glm::dot(glm::cross(normal, alongS[i]), alongT[i]) < 0 ? -1 : 1);
    }
    return tangents;
}

} // namespace Content
