// Draws a batch's bare geometry, for the debug overlays.
#include "renderer/tr_common/batch/batch.h"
#include "renderer/tr_common/gl/gl_attribs.h"
#include "renderer/tr_common/gl/gl_debug.h"
#include "renderer/tr_shade/iterators.h"
#include "renderer/tr_vbo/streaming.h"

// Draws whatever the batch holds with the program and state that the caller has already set. Only
// streamed geometry needs uploading and its attributes enabled; static buffers are drawn as they
// are.
void Tess_StageIteratorDebug()
{
    GLimp_LogComment("--- Tess_StageIteratorDebug( %i vertices, %i triangles ) ---\n", tess.numVertexes,
                     tess.numIndexes / 3);
    GL_CheckErrors();
    if (!Tess_InStaticBuffers()) {
        Tess_UpdateVBOs();
        GL_VertexAttribsState(tess.attribsWritten);
    }
    Tess_DrawElements();
}
