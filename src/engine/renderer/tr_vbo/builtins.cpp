// The buffers that the renderer makes for itself when it starts, and the release of all buffers when it stops.
#include "renderer/tr_vbo/buffers.h"

#include "core/log/log.h"
#include "renderer/tr_common/batch/batch.h"
#include "renderer/tr_common/cvars/lights.h"
#include "renderer/tr_common/gl/gl_debug.h"
#include "renderer/tr_common/gl/gl_state.h"
#include "renderer/tr_common/gl/image.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_vbo/stamps.h"
#include "renderer/tr_vbo/streaming.h"

namespace {

// Builds the renderer's own buffers at start and releases every listed buffer at shutdown.
// R_InitVBOs sets up streaming first, then makes the unit cube, the light-tile grid if dynamic
// lights are on, and two raw GL buffers that have no VBO_t record. R_ShutdownVBOs stops streaming,
// unbinds, deletes the GL buffers and resets the buffer part of tr.
constexpr size_t COLOR_GRADE_BUFFER_SIZE = COLOR_GRADE_SIDE * COLOR_GRADE_SIDE * COLOR_GRADE_SIDE * RGBA_TEXEL_SIZE;

// Borrows the batch to generate the cube: Tess_AddCube writes vertices and indexes to tess, which
// are copied out and turned into static buffers. The cube reaches from -1 to 1 on each axis.
void CreateUnitCube()
{
    Tess_MapVBOs(true);
    Tess_Clear();
    Tess_AddCube(glm::vec3(0.0f), glm::vec3(-1.0f), glm::vec3(1.0f), Color::White);

    std::vector<glm::vec3> positions;
    for (const tessVertex_t& vertex : std::span(tess.verts, tess.numVertexes)) {
        positions.push_back(vertex.xyz);
    }
    // Both copies have to be made before the batch is cleared and its pointers are dropped.
    const std::vector<uint32_t> indexes(tess.indexes, tess.indexes + tess.numIndexes);
    Tess_Clear();
    tess.verts = nullptr;
    tess.indexes = nullptr;

    const vboData_t data{.xyz = positions, .numVerts = static_cast<int>(positions.size())};
    tr.unitCubeVBO = R_CreateStaticVBO("unitCube_VBO", data, VBO_LAYOUT_POSITION_ONLY);
    tr.unitCubeIBO = R_CreateStaticIBO("unitCube_IBO", indexes);
}

// One point for each tile, in normalised device coordinates: its position is the centre of the tile's texel, its
// texture coordinates are the centre of the tile on the screen. They differ when the last tiles overhang the window.
void CreateLightTileGrid()
{
    // The grid takes its size from this image, which must therefore exist before R_InitVBOs runs.
    const int width = tr.depthtile2RenderImage->width;
    const int height = tr.depthtile2RenderImage->height;

    std::vector<glm::vec3> positions;
    std::vector<glm::vec2> screenCentres;
    for (int row = 0; row < height; row++) {
        for (int column = 0; column < width; column++) {
            // Twice the tile's centre, counted in tiles. In a grid 4 wide the columns give 1, 3, 5
            // and 7, and the positions -0.75, -0.25, 0.25 and 0.75.
            const glm::vec2 halfTiles(2 * column + 1, 2 * row + 1);
            positions.emplace_back(halfTiles / glm::vec2(width, height) - 1.0f, 0.0f);
            screenCentres.push_back(halfTiles * glState.lightTileScale - 1.0f);
        }
    }
    const vboData_t data{.xyz = positions, .st2D = screenCentres, .numVerts = width * height};
    tr.lighttileVBO = R_CreateStaticVBO("lighttile_VBO", data, VBO_LAYOUT_2D);
}

// Allocates storage with undefined contents. It binds without telling glState, so it suits only
// targets other than the vertex and index buffers, whose bindings are tracked there.
GLuint CreateEmptyBuffer(GLenum target, size_t size, GLenum usage)
{
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(target, buffer);
    glBufferData(target, size, nullptr, usage);
    glBindBuffer(target, 0);
    return buffer;
}

} // namespace

void R_InitVBOs()
{
    Log::Debug("------- R_InitVBOs -------");
    Tess_InitStreaming();
    CreateUnitCube();
    if (r_dynamicLight->integer > 0) {
        CreateLightTileGrid();
    }
    tr.colorGradeBuffer = CreateEmptyBuffer(GL_PIXEL_PACK_BUFFER, COLOR_GRADE_BUFFER_SIZE, GL_STREAM_COPY);
    // Without uniform buffers the light data goes through a pixel unpack buffer instead, the kind
    // that texture uploads read from.
    tr.lightBuffer = CreateEmptyBuffer(glConfig2.uniformBuffers ? GL_UNIFORM_BUFFER : GL_PIXEL_UNPACK_BUFFER,
                                       LIGHT_BUFFER_SIZE, GL_DYNAMIC_DRAW);
    GL_CheckErrors();
}

void R_ShutdownVBOs()
{
    Log::Debug("------- R_ShutdownVBOs -------");
    Tess_ShutdownStreaming();
    // Unbinding also clears the record pointers in glState, which would otherwise still name
    // buffers that are about to be deleted.
    R_BindNullVBO();
    R_BindNullIBO();

    // GL ignores the name 0, so a buffer that was never made does no harm here.
    glDeleteBuffers(1, &tr.colorGradeBuffer);
    glDeleteBuffers(1, &tr.lightBuffer);
    for (const VBO_t* vbo : tr.vbos) {
        glDeleteBuffers(1, &vbo->vertexesVBO);
    }
    for (const IBO_t* ibo : tr.ibos) {
        glDeleteBuffers(1, &ibo->indexesVBO);
    }
    // Assigning through the base reference resets the trBuffers_t members and leaves the rest of
    // tr alone.
    static_cast<trBuffers_t&>(tr) = {};
}
