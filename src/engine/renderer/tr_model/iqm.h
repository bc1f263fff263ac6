// Skeletal models read from IQM files, which bring their own animations.
#pragma once

#include "core/byte_reader.h"
#include "renderer/tr_animation/animation.h"
#include "renderer/tr_common/surface/surface.h"
#include "renderer/tr_model/skeletal.h"

struct IBO_t;
struct IQModel_t;
struct shader_t;

// A range of the model's vertices and of its triangles.
struct srfIQModel_t : Surface {
    const IQModel_t* model;
    const char* name; // may be empty
    shader_t* shader;
    uint32_t firstVertex;
    uint32_t vertexCount;
    uint32_t firstTriangle;
    uint32_t triangleCount;
};

struct IQModel_t : skeletalModel_t {
    std::span<const skinnedVertex_t> vertices;
    std::span<const modelTriangle_t> triangles; // within the model's vertices, but not always within their surface's
    std::span<const srfIQModel_t> surfaces;
    std::span<const IQAnim_t> animations;

    // Shared by all surfaces; null when the CPU has to skin the model.
    VBO_t* vbo;
    IBO_t* ibo;
};

// Also registers the animations, as "name:animation". Throws BadModelFile.
IQModel_t* R_LoadIQModel(Util::ByteSpan file, std::string_view name);
