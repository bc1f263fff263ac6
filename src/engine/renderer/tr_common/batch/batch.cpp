// The batch's record, and the calls that need no more than the record and the bound buffers: drawing it and emptying
// it. Those that open, fill and end a batch reach its material and stage iterators, and are kept with them in tr_shade.
#include "renderer/tr_common/batch/batch.h"

#include "renderer/tr_common/frame/back_end.h"
#include "renderer/tr_common/gl/gl_state.h"

#include <numeric>

TessBatch tess;

namespace {

void DrawRanges(BackEndCounters& counters)
{
    const GLsizei* counts = tess.multiDrawIndexCounts.data();
    glMultiDrawElements(GL_TRIANGLES, counts, GL_UNSIGNED_INT, tess.multiDrawOffsets.data(), tess.multiDrawCount);

    const int numIndexes = std::accumulate(counts, counts + tess.multiDrawCount, 0);
    counters.multiDraws++;
    counters.multiDrawPrimitives += tess.multiDrawCount;
    counters.multiDrawIndexes += numIndexes;
    counters.vboVertexes += tess.numVertexes;
    counters.indexes += numIndexes;
}

void DrawIndexes(GLenum primitive, BackEndCounters& counters)
{
    if (Tess_BuffersBound()) {
        const uint32_t first = glState.currentIndexBuffer == tess.dynamicIBO ? tess.indexDrawBase : 0;
        glDrawRangeElements(primitive, 0, tess.numVertexes, tess.numIndexes, GL_UNSIGNED_INT, Tess_IndexOffset(first));
        counters.vboVertexes += tess.numVertexes;
        counters.vboIndexes += tess.numIndexes;
    } else {
        glDrawElements(primitive, tess.numIndexes, GL_UNSIGNED_INT, tess.indexes);
    }
    counters.drawCalls++;
    counters.vertexes += tess.numVertexes;
    counters.indexes += tess.numIndexes;
}

} // namespace

bool Tess_BuffersBound()
{
    return glState.currentVertexBuffer && glState.currentIndexBuffer;
}

void Tess_Clear()
{
    tess.numIndexes = 0;
    tess.numVertexes = 0;
    tess.attribsWritten = 0;
    tess.multiDrawCount = 0;
}

void Tess_DrawElements(GLenum primitive)
{
    if (tess.IsEmpty()) {
        return;
    }
    if (tess.multiDrawCount > 0 && Tess_BuffersBound()) {
        DrawRanges(backEnd.counters);
    } else {
        DrawIndexes(primitive, backEnd.counters);
    }
}
