// The immediate batch of points, lines, triangles or quads.
#include "renderer/tr_backend/debug/debug_draw.h"

#include "renderer/gl_shader/programs.h"
#include "renderer/tr_backend/debug/overlays.h"
#include "renderer/tr_common/batch/batch.h"
#include "renderer/tr_common/gl/gl_attribs.h"
#include "renderer/tr_common/gl/gl_state.h"
#include "renderer/tr_vbo/streaming.h"

namespace {

constexpr uint32_t QUAD_CORNERS = 4;

struct Primitive {
    GLenum drawMode;
    int corners;
};

// By mode. A core context has no quads, so each is drawn as two triangles.
constexpr Primitive PRIMITIVES[] = {{GL_POINTS, 1}, {GL_LINES, 2}, {GL_TRIANGLES, 3}, {GL_TRIANGLES, QUAD_CORNERS}};

// That of the last known mode.
Primitive primitive = PRIMITIVES[0];

// OpenGL refuses any other, and a module may send any float.
float PositiveSize(float size)
{
    return size > 0 ? size : 1;
}

void IndexQuadsAsTriangles()
{
    tess.numIndexes = 0;
    for (uint32_t first = 0; first + QUAD_CORNERS <= tess.numVertexes; first += QUAD_CORNERS) {
        for (const uint32_t corner : {0, 1, 2, 0, 2, 3}) {
            tess.indexes[tess.numIndexes++] = first + corner;
        }
    }
}

} // namespace

void DebugDrawBegin(debugDrawMode_t mode, float size)
{
    if (tess.numVertexes > 0) {
        Tess_End();
    }
    Tess_MapVBOs(false);

    currentDebugDrawMode = mode;
    currentDebugSize = size;
    if (const auto index = static_cast<size_t>(mode); index < std::size(PRIMITIVES)) {
        primitive = PRIMITIVES[index];
        maxDebugVerts = (TESS_MAX_VERTEXES - 1) / primitive.corners * primitive.corners;
    }
    if (mode == debugDrawMode_t::Points) {
        glPointSize(PositiveSize(size));
    } else if (mode == debugDrawMode_t::Lines) {
        glLineWidth(PositiveSize(size));
    }

    if (gl_genericShader) {
        RB_BeginOverlay(GLS_SRC_SRC_ALPHA | GLS_DST_ONE_MINUS_SRC_ALPHA);
        GL_Cull(CULL_FRONT_SIDED);
    }
}

void DebugDrawEnd()
{
    if (primitive.corners == QUAD_CORNERS) {
        IndexQuadsAsTriangles();
    }
    if (!tess.IsEmpty() && gl_genericShader) {
        Tess_UpdateVBOs();
        GL_VertexAttribsState(ATTRIB_POSITION | ATTRIB_TEXCOORD | ATTRIB_COLOR);
        Tess_DrawElements(primitive.drawMode);
    }
    Tess_Clear();
    glLineWidth(1);
    glPointSize(1);
}
