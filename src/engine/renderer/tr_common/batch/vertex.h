// The vertex of the tessellation batch and of every buffer in the general layout.
#pragma once

#include "renderer/tr_common/batch/half_float.h"

#include <glm/ext/vector_int4_sized.hpp>
#include <glm/ext/vector_uint4_sized.hpp>
#include <glm/vec3.hpp>

#include <cstddef>

struct tessVertex_t {
    glm::vec3 xyz;
    glm::u8vec4 color;
    union {
        glm::i16vec4 qtangent;
        half4_t spriteOrientation;
    };
    half4_t texCoords; // s, t, light-map s, light-map t
};

static_assert(sizeof(tessVertex_t) == 32);
static_assert(offsetof(tessVertex_t, color) == 12 && offsetof(tessVertex_t, qtangent) == 16);
static_assert(offsetof(tessVertex_t, texCoords) == 24);
