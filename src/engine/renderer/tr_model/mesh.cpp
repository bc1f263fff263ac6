// Triangles and tangent frames of models.
#include "renderer/tr_model/mesh.h"

#include <algorithm>

// Checks triangle corners against a vertex count and builds smoothed tangent frames.
// R_SmoothTangents indexes its spans by corner without checking, so triangles from outside need to
// pass R_TrianglesFit first.
bool R_TrianglesFit(std::span<const modelTriangle_t> triangles, size_t vertexCount)
{
    return std::all_of(triangles.begin(), triangles.end(), [vertexCount](const modelTriangle_t& triangle) {
        return std::max({triangle[0], triangle[1], triangle[2]}) < vertexCount;
    });
}

void R_SmoothTangents(std::span<const glm::vec3> positions, std::span<const glm::vec2> texCoords,
                      std::span<const modelTriangle_t> triangles, std::span<TriangleTangents> tangents)
{
    // The sums must start at zero, whatever the caller's span held.
    std::fill(tangents.begin(), tangents.end(), TriangleTangents{glm::vec3(0), glm::vec3(0)});
    for (const auto& [a, b, c] : triangles) {
        const TriangleTangents face =
            R_CalcTangents({positions[a], positions[b], positions[c]}, {texCoords[a], texCoords[b], texCoords[c]});
        // Each corner adds the whole face's frame, so a vertex shared by three triangles sums
        // three.
        for (const uint32_t vertex : {a, b, c}) {
            tangents[vertex].tangent += face.tangent;
            tangents[vertex].binormal += face.binormal;
        }
    }
    for (TriangleTangents& sum : tangents) {
        sum = {Normalized(sum.tangent), Normalized(sum.binormal)};
    }
}
