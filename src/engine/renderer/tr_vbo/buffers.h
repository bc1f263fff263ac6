// Vertex and index buffers: their records, creation and binding. Records lie on the hunk, and every buffer lives until
// R_ShutdownVBOs. Creation waits for the render thread, so only the main thread may create.
#pragma once

#include "renderer/tr_common/batch/vertex.h"
#include "renderer/tr_common/gl/gl_attribs.h"
#include "renderer/tr_common/shares/buffer_globals.h"

#include <GL/glew.h>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <array>
#include <span>
#include <string_view>
#include <vector>

inline constexpr size_t BUFFER_NAME_SIZE = 64;

enum vboLayout_t : int32_t {
    VBO_LAYOUT_MORPH,         // frame-animated models: every frame's positions and q-tangents, then the shared rest
    VBO_LAYOUT_SKINNED,       // skeletal models; positions within [-1, 1]
    VBO_LAYOUT_GENERAL,       // tessVertex_t
    VBO_LAYOUT_POSITION_ONLY, // light volumes
    VBO_LAYOUT_2D,            // the light-tile grid
};

// Where an attribute lies in a buffer, in bytes. All zero when the layout lacks it.
struct vboAttribute_t {
    GLint numComponents;
    GLenum componentType;
    bool normalize;
    uint32_t stride;
    uint32_t offset;
    uint32_t frameStride;
};

struct VBO_t {
    char name[BUFFER_NAME_SIZE];
    GLuint vertexesVBO;
    int32_t vertexesSize; // bytes
    uint32_t vertexesNum; // in one frame
    uint32_t framesNum;   // 0 unless the layout is VBO_LAYOUT_MORPH
    std::array<vboAttribute_t, ATTRIB_SLOT_COUNT> attribs;
    vboLayout_t layout;
    uint32_t attribBits; // the attributes it holds data for
    GLenum usage;
};

struct IBO_t {
    char name[BUFFER_NAME_SIZE];
    GLuint indexesVBO;
    int32_t indexesSize; // bytes
    uint32_t indexesNum;
};

// What a static buffer is packed from. Each array is empty or has numVerts elements; in the morph layout xyz and
// qtangent have that many for each frame, frame after frame.
struct vboData_t {
    std::span<const glm::vec3> xyz{};
    std::span<const glm::i16vec4> qtangent{};
    std::span<const glm::u8vec4> color{};
    std::span<const half2_t> st{};        // morph and skinned layouts
    std::span<const half4_t> stGeneral{}; // general layout, with the light-map coordinates
    std::span<const glm::vec2> st2D{};    // 2D layout
    std::span<const glm::ivec4> boneIndexes{};
    std::span<const glm::vec4> boneWeights{};
    std::span<const glm::vec4> spriteOrientation{};
    int numFrames = 0;
    int numVerts = 0;
};

void R_InitVBOs();
void R_ShutdownVBOs();

// Immutable buffers. A name that does not fit drops; an index buffer without indexes is null.
VBO_t* R_CreateStaticVBO(std::string_view name, const vboData_t& data, vboLayout_t layout);
VBO_t* R_CreateVBO2(std::string_view name, std::span<const tessVertex_t> vertexes);
IBO_t* R_CreateStaticIBO(std::string_view name, std::span<const uint32_t> indexes);
IBO_t* R_CreateStaticIBO2(std::string_view name, std::span<const std::array<uint32_t, 3>> triangles);

// The streaming pair behind the tessellation batch; each sets up its ring in tess.
VBO_t* R_CreateDynamicVBO(std::string_view name, int numVertexes, int numFrames, vboLayout_t layout);
IBO_t* R_CreateDynamicIBO(std::string_view name, int numIndexes);

// Fills attribs and vertexesSize from layout, vertexesNum and framesNum.
void R_SetVBOAttributeLayouts(VBO_t* vbo);

// Packs the attributes named by the buffer's attribBits into its vertexesSize bytes at destination.
void R_CopyVertexData(const VBO_t* vbo, std::span<std::byte> destination, const vboData_t& data);

// Binding a null buffer drops.
void R_BindVBO(VBO_t* vbo);
void R_BindNullVBO();
void R_BindIBO(IBO_t* ibo);
void R_BindNullIBO();

void R_VBOList_f();
