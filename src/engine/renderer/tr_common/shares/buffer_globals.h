// The vertex and index buffers' share of the renderer's globals.
#pragma once

#include <GL/glew.h>

#include <cstddef>
#include <vector>

struct IBO_t;
struct VBO_t;

inline constexpr size_t LIGHT_BUFFER_SIZE = 49152; // bytes of lightBuffer

// The buffers' share of tr.
struct trBuffers_t {
    std::vector<VBO_t*> vbos;
    std::vector<IBO_t*> ibos;
    VBO_t* unitCubeVBO = nullptr;
    IBO_t* unitCubeIBO = nullptr;
    VBO_t* lighttileVBO = nullptr; // one point per light tile; null without dynamic lights
    GLuint colorGradeBuffer = 0;   // pixel buffer for one colour-grading cube
    GLuint lightBuffer = 0;        // a uniform buffer, or without those the pixel buffer behind dlightImage
};
