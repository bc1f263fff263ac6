// The tessellation batch, through which everything is drawn. It belongs to the thread that holds the GL context.
//
// A writer calls Tess_Begin; then for each surface either Tess_SurfaceVBO, or Tess_CheckOverflow followed by writes
// behind numVertexes and numIndexes, which it advances; then Tess_End. Making room may draw the batch and open
// another, so no pointer into it survives these calls. What needs only the record is kept beside this header; the
// rest reaches the material and the stage iterators and is kept with them, in tr_shade: Tess_CheckOverflow too, since
// making room draws the batch.
#pragma once

#include "renderer/tr_common/batch/vbo_ring.h"
#include "renderer/tr_common/batch/vertex.h"

#include <GL/glew.h>
#include <glm/mat4x4.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

struct IBO_t;
struct VBO_t;
struct shader_t;
struct shaderStage_t;

// A batch is drawn before it would reach either of these two.
inline constexpr int TESS_MAX_VERTEXES = 10000;
inline constexpr int TESS_MAX_INDEXES = 60000;
inline constexpr int TESS_MAX_RANGES = 1000;
inline constexpr int TESS_MAX_BONES = 256;
inline constexpr int TESS_TEXTURE_MATRICES = 5; // one for each texture bundle of a stage

using stageIterator_t = void (*)();

// A bone as the skinning programs take it: two four-component vectors.
struct tessBone_t {
    glm::vec4 rotation; // quaternion: x, y, z, w
    glm::vec3 translation;
    float scale;
};
static_assert(sizeof(tessBone_t) == 2 * sizeof(glm::vec4));

// What has been computed for the stage being drawn.
struct stageVars_t {
    glm::vec4 color;
    std::array<glm::mat4, TESS_TEXTURE_MATRICES> texMatrices;
};

struct TessBatch {
    // Write-only, except for sky and autosprite materials. May be null from Tess_UpdateVBOs to Tess_MapVBOs.
    tessVertex_t* verts;
    uint32_t* indexes; // they count from the batch's first vertex

    // In the streaming buffers: the next free element, and the first one of the batch uploaded last.
    uint32_t vertexWritePos;
    uint32_t vertexDrawBase;
    uint32_t indexWritePos;
    uint32_t indexDrawBase;
    VBO_t* dynamicVBO;
    IBO_t* dynamicIBO;

    stageVars_t stageVars;

    shader_t* surfaceShader; // after remapping; may be null
    shader_t* lightShader;   // null outside light interactions
    bool skipTangentSpaces;
    bool forceCPUTessellation; // Tess_SurfaceVBO declines every surface
    int16_t lightmapNum;
    int16_t fogNum;
    bool isWorldSurface;

    // To be set after Tess_Begin. They hold for the batches that follow when this one runs full, too.
    bool twoSided;          // overrides the material's cull type
    bool deformAutosprites; // the quads of an autosprite material are turned into sprites before they are drawn

    uint32_t numIndexes;
    uint32_t numVertexes;
    uint32_t attribsWritten; // ATTRIB_ bits

    // Ranges of the bound static index buffer, in the form that glMultiDrawElements takes.
    int multiDrawCount;
    std::array<const void*, TESS_MAX_RANGES> multiDrawOffsets;
    std::array<GLsizei, TESS_MAX_RANGES> multiDrawIndexCounts;

    bool gpuSkinning;
    int numBones;
    std::array<tessBone_t, TESS_MAX_BONES> bones;
    bool gpuVertexAnimation;
    bool gpuVertexSprite; // vertices hold a sprite orientation in place of the q-tangent

    bool buildingWorldBuffers; // verts and indexes are the world loader's arrays, and no limit applies

    stageIterator_t stageIteratorFunc;
    stageIterator_t stageIteratorFunc2; // what the sky iterator runs after the sky
    int numStages;
    shaderStage_t* const* stages;

    tessVertex_t* clientVerts;
    uint32_t* clientIndexes;
    vboRing_t vertexRing;
    vboRing_t indexRing;

    std::span<shaderStage_t* const> Stages() const { return {stages, static_cast<size_t>(numStages)}; }
    bool IsEmpty() const { return (numIndexes == 0 || numVertexes == 0) && multiDrawCount == 0; }
};

extern TessBatch tess;

// Opens a batch. A sky material with the generic iterator gets the sky iterator in front of it.
void Tess_Begin(stageIterator_t stageIterator, stageIterator_t stageIterator2, shader_t* surfaceShader,
                shader_t* lightShader, bool skipTangentSpaces, bool forceCPUTessellation, int lightmapNum, int fogNum,
                bool isWorldSurface = false);

// Makes room for geometry that is written into the batch. Drops when no batch could hold that much.
void Tess_CheckOverflow(int numVertexes, int numIndexes);

// Queues a range of a static buffer pair. False: the caller has to write the surface vertex by vertex.
bool Tess_SurfaceVBO(VBO_t* vbo, IBO_t* ibo, int numIndexes, int firstIndex);

// Draws the batch through its stage iterator and leaves it empty.
void Tess_End();

// Ends the batch and opens another with the same parameters.
void Tess_Restart();

// Restarts the batch on this buffer pair, unless the pair is bound already and another range can be queued.
void Tess_SwitchBuffers(VBO_t* vbo, IBO_t* ibo);

// Forgets the batch's geometry without drawing it.
void Tess_Clear();

// One draw of the batch with the current program and state. Queued ranges are always triangles.
void Tess_DrawElements(GLenum primitive = GL_TRIANGLES);

// Whether a vertex and an index buffer are bound: the batch is then drawn from them rather than from its arrays.
bool Tess_BuffersBound();

// An element of the bound index buffer, in the form that the draw calls take.
inline const void* Tess_IndexOffset(size_t index)
{
    return reinterpret_cast<const void*>(index * sizeof(uint32_t));
}
