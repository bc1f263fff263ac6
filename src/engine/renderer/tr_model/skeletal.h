// What the two kinds of skeletal model share. Everything lies on the hunk and never changes.
#pragma once

#include "renderer/public/skeleton.h"
#include "renderer/tr_animation/model_joint.h"
#include "renderer/tr_common/batch/half_float.h"
#include "renderer/tr_model/mesh.h"

#include <glm/ext/vector_uint4_sized.hpp>

#include <string_view>

struct VBO_t;
struct refSkeleton_t;

inline constexpr int MAX_VERTEX_WEIGHTS = 4;

// In the bind pose.
struct skinnedVertex_t {
    glm::vec3 position; // divided by the model's internal scale
    glm::vec3 tangent;
    glm::vec3 binormal;
    glm::vec3 normal;
    half2_t texCoords;
    glm::u8vec4 joints; // each below the model's joint count, or 0 when it has none
    glm::vec4 weights;
};

struct skeletalModel_t {
    std::span<const modelJoint_t> joints; // at most MAX_BONES
    Bounds bounds;                        // of the bind pose, in model units
    float internalScale;                  // vertex buffers hold positions from -1 to 1

    // -1 when there is none. Case is ignored.
    int FindJoint(std::string_view name) const;

    // Sets the internal scale from the bounds.
    void ChooseInternalScale();
    void Normalize(std::span<skinnedVertex_t> vertices) const;
};

// `jointNumbers`, unless empty, maps the model's joints to those of the batch that draws the buffer.
VBO_t* R_CreateSkinnedVBO(std::string_view name, std::span<const skinnedVertex_t> vertices,
                          std::span<const uint8_t> jointNumbers, std::span<const glm::u8vec4> colors = {});

// Whether model and animation have the same joints; if so, sets the skeleton's parents.
bool RE_CheckSkeleton(refSkeleton_t* skeleton, int model, int animation);
