// Joints, scale and vertex buffers of skeletal models.
#include "renderer/tr_model/skeletal.h"

#include "core/text/strings.h"
#include "renderer/tr_common/math/qtangent.h"
#include "renderer/tr_vbo/buffers.h"

#include <algorithm>

int skeletalModel_t::FindJoint(std::string_view name) const
{
    const auto found = std::find_if(joints.begin(), joints.end(),
                                    [name](const modelJoint_t& joint) { return Str::IsIEqual(joint.name, name); });
    return found == joints.end() ? -1 : static_cast<int>(found - joints.begin());
}

void skeletalModel_t::ChooseInternalScale()
{
    const glm::vec3 extent = glm::max(glm::abs(bounds.mins), glm::abs(bounds.maxs));
    internalScale = std::max({extent.x, extent.y, extent.z});
}

void skeletalModel_t::Normalize(std::span<skinnedVertex_t> vertices) const
{
    for (skinnedVertex_t& vertex : vertices) {
        vertex.position /= internalScale > 0 ? internalScale : 1;
    }
}

VBO_t* R_CreateSkinnedVBO(std::string_view name, std::span<const skinnedVertex_t> vertices,
                          std::span<const uint8_t> jointNumbers, std::span<const glm::u8vec4> colors)
{
    std::vector<glm::vec3> positions;
    std::vector<qtangent_t> qtangents;
    std::vector<half2_t> texCoords;
    std::vector<glm::ivec4> joints;
    std::vector<glm::vec4> weights;
    for (const skinnedVertex_t& vertex : vertices) {
        positions.push_back(vertex.position);
        qtangents.push_back(R_TBNtoQtangents(vertex.tangent, vertex.binormal, vertex.normal));
        texCoords.push_back(vertex.texCoords);
        weights.push_back(vertex.weights);
        glm::ivec4& numbers = joints.emplace_back(vertex.joints);
        for (int i = 0; i < MAX_VERTEX_WEIGHTS && !jointNumbers.empty(); i++) {
            numbers[i] = jointNumbers[numbers[i]];
        }
    }
    const vboData_t data{.xyz = positions,
                         .qtangent = qtangents,
                         .color = colors,
                         .st = texCoords,
                         .boneIndexes = joints,
                         .boneWeights = weights,
                         .numVerts = static_cast<int>(vertices.size())};
    return R_CreateStaticVBO(name, data, VBO_LAYOUT_SKINNED);
}
