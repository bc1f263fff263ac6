// Skeletal models read from MD5 mesh text.
#pragma once

#include "renderer/tr_common/surface/surface.h"
#include "renderer/tr_model/skeletal.h"

#include <vector>

struct IBO_t;
struct md5Model_t;
struct shader_t;

struct md5Surface_t : Surface {
    const md5Model_t* model;
    shader_t* shader;
    std::span<const skinnedVertex_t> vertices;
    std::span<const modelTriangle_t> triangles;
};

// Those triangles of a surface whose joints the GPU can hold at once.
struct srfVBOMD5Mesh_t : Surface {
    const md5Model_t* model;
    int surfaceIndex;
    std::span<const uint8_t> joints; // the model's joint for each of the batch's, ascending
    VBO_t* vbo;
    IBO_t* ibo;
};

struct md5Model_t : skeletalModel_t {
    std::span<const md5Surface_t> surfaces;
    std::span<const srfVBOMD5Mesh_t> vboSurfaces;
};

// `text` is terminated; `name` is for messages. Throws BadModelFile; drops on oversized surfaces and bad parents.
md5Model_t* R_LoadMD5(const char* text, std::string_view name);

// The joints of a vertex: the first `count` of its four.
struct VertexJoints {
    glm::u8vec4 joints;
    int count;
};

struct SkinningBatch {
    std::vector<uint8_t> joints;
    std::vector<modelTriangle_t> triangles;
};

// Greedy, in the order of the triangles. One without any weight, or with too many joints for a batch, is left out.
std::vector<SkinningBatch> R_CutSkinningBatches(std::span<const VertexJoints> vertices,
                                                std::span<const modelTriangle_t> triangles, int jointLimit);
