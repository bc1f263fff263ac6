// Opens, fills, draws and ends the tessellation batch.
#include "renderer/tr_common/batch/batch.h"

#include "core/error.h"
#include "core/scope_guard.h"
#include "renderer/tr_common/cvars/debug.h"
#include "renderer/tr_common/frame/back_end.h"
#include "renderer/tr_common/gl/gl_debug.h"
#include "renderer/tr_common/gl/gl_state.h"
#include "renderer/tr_shade/batch_outline.h"
#include "renderer/tr_shade/iterators.h"
#include "renderer/tr_shade_calc/autosprite.h"
#include "renderer/tr_shader/shader.h"
#include "renderer/tr_vbo/buffers.h"
#include "renderer/tr_vbo/streaming.h"

namespace {

// Geometry gathers in the global tess between Tess_Begin and Tess_End, either as streamed vertices
// or as index ranges into static buffers. Tess_Begin stores the shaders and the iterator;
// Tess_CheckOverflow makes room for streamed geometry, and Tess_SurfaceVBO queues a static range.
// Whenever buffers change or room runs out, Tess_Restart draws what has been gathered and opens an
// empty batch with the same parameters. Tess_End runs the iterator, then the outline, and resets
// the batch on every way out.
const char* NameOf(const shader_t* shader)
{
    return shader ? shader->name : "";
}

// The sky iterator and the autosprite deform read the geometry back, which a write-only mapping does not allow.
bool ReadsBatchBack(const shader_t* shader)
{
    return shader && (shader->isSky || shader->autoSpriteMode != autoSpriteMode_t::None);
}

// Starts an empty batch with the parameters that tess holds.
void OpenBatch()
{
    Tess_Clear();
    tess.verts = nullptr;
    tess.indexes = nullptr;
    Tess_MapVBOs(ReadsBatchBack(tess.surfaceShader));

    GLimp_LogComment("--- Tess_Begin( surfaceShader = %s, lightShader = %s, skipTangentSpaces = %i, lightmapNum = %i, "
                     "fogNum = %i) ---\n",
                     NameOf(tess.surfaceShader), NameOf(tess.lightShader), tess.skipTangentSpaces, tess.lightmapNum,
                     tess.fogNum);
}

// Only the last range is tried for a merge: surfaces arrive nearly in buffer order.
void QueueRange(int firstIndex, int numIndexes)
{
    if (tess.multiDrawCount > 0) {
        const void*& offset = tess.multiDrawOffsets[tess.multiDrawCount - 1];
        GLsizei& count = tess.multiDrawIndexCounts[tess.multiDrawCount - 1];
        // Offsets are kept in bytes, so 1200 stands for index 300.
        const auto first = static_cast<int>(reinterpret_cast<uintptr_t>(offset) / sizeof(uint32_t));
        // The new range may touch the queued one at either end. With 300 to 359 queued, 30 indexes
        // from 360 give 90 from 300, and 30 indexes from 270 give 90 from 270.
        if (first + count == firstIndex || firstIndex + numIndexes == first) {
            offset = Tess_IndexOffset(std::min(first, firstIndex));
            count += numIndexes;
            return;
        }
    }
    // There is no bounds check here: Tess_SwitchBuffers must have run first, as it restarts the
    // batch once TESS_MAX_RANGES is reached.
    tess.multiDrawOffsets[tess.multiDrawCount] = Tess_IndexOffset(firstIndex);
    tess.multiDrawIndexCounts[tess.multiDrawCount] = numIndexes;
    tess.multiDrawCount++;
}

// At 0 the cvar does nothing. At 3, batches whose shader sorts above 3 are thrown away undrawn.
bool SkippedByDebugSort()
{
    return r_debugSort->integer && tess.surfaceShader && r_debugSort->integer < tess.surfaceShader->sort;
}

// Static buffers and sprite entities bring their orientations with them.
bool NeedsAutospriteDeform()
{
    return tess.deformAutosprites && !Tess_InStaticBuffers() && !(tess.attribsWritten & ATTRIB_ORIENTATION);
}

// The stage renderers switch these flags on and off as they draw, so they are put back before the
// next batch.
void ResetBatch()
{
    tess.gpuSkinning = false;
    tess.gpuVertexAnimation = false;
    tess.gpuVertexSprite = false;
    Tess_Clear();
}

} // namespace

void Tess_Begin(stageIterator_t stageIterator, stageIterator_t stageIterator2, shader_t* surfaceShader,
                shader_t* lightShader, bool skipTangentSpaces, bool forceCPUTessellation, int lightmapNum, int fogNum,
                bool isWorldSurface)
{
    if (!stageIterator) {
        Sys::Error("tess.stageIteratorFunc == NULL");
    }
    // A remapped shader replaces the requested one in full: its stages, sky flag and deforms are
    // what the batch uses from here on.
    shader_t* shader = surfaceShader && surfaceShader->remappedShader ? surfaceShader->remappedShader : surfaceShader;
    tess.surfaceShader = shader;
    tess.stages = shader ? shader->stages.data() : nullptr;
    tess.numStages = shader ? shader->numStages : 0;
    tess.lightShader = lightShader;

    // Only the generic iterator is swapped for the sky. A sky surface drawn with another iterator,
    // such as the lighting one, keeps it. The generic iterator moves to second place, in lieu of
    // whatever the caller passed there.
    const bool isSky = shader && shader->isSky && stageIterator == Tess_StageIteratorGeneric;
    tess.stageIteratorFunc = isSky ? Tess_StageIteratorSky : stageIterator;
    tess.stageIteratorFunc2 = isSky ? Tess_StageIteratorGeneric : stageIterator2;

    tess.skipTangentSpaces = skipTangentSpaces;
    tess.forceCPUTessellation = forceCPUTessellation;
    tess.lightmapNum = static_cast<int16_t>(lightmapNum);
    tess.fogNum = static_cast<int16_t>(fogNum);
    tess.isWorldSurface = isWorldSurface;
    tess.twoSided = false;
    tess.deformAutosprites = false;

    OpenBatch();
}

// Tess_End leaves the shaders, iterators and fog number in tess, which is why OpenBatch can go on
// with them.
void Tess_Restart()
{
    Tess_End();
    OpenBatch();
}

void Tess_SwitchBuffers(VBO_t* vbo, IBO_t* ibo)
{
    if (glState.currentVertexBuffer != vbo || glState.currentIndexBuffer != ibo ||
        tess.multiDrawCount >= TESS_MAX_RANGES) {
        // The restart must come before the binding, since the queued geometry belongs to the
        // buffers that are still bound. A full range list forces one even when the buffers stay
        // the same.
        Tess_Restart();
        R_BindVBO(vbo);
        R_BindIBO(ibo);
    }
}

// To be called before streamed geometry is added. Afterwards the batch has room for that many
// vertices and indexes, though it may have been drawn and emptied on the way.
void Tess_CheckOverflow(int numVertexes, int numIndexes)
{
    if (tess.buildingWorldBuffers) {
        return;
    }
    if (Tess_BuffersBound()) {
        Tess_SwitchBuffers(tess.dynamicVBO, tess.dynamicIBO);
    }
    // The sums are made in 64 bits so that a huge request cannot wrap round and seem to fit. The
    // limit itself is not reached: were it 1000, a batch holding 900 would take 99 more vertices
    // but not 100.
    if (int64_t{tess.numVertexes} + numVertexes < TESS_MAX_VERTEXES &&
        int64_t{tess.numIndexes} + numIndexes < TESS_MAX_INDEXES) {
        return;
    }

    GLimp_LogComment("--- Tess_CheckOverflow(%i + %i vertices, %i + %i triangles ) ---\n", tess.numVertexes,
                     numVertexes, tess.numIndexes / 3, numIndexes / 3);
    Tess_Restart();
    // A request too large for an empty batch can never fit. It is dropped only after the restart,
    // so what was gathered before is still drawn.
    if (numVertexes >= TESS_MAX_VERTEXES) {
        Sys::Drop("Tess_CheckOverflow: verts > std::max (%d > %d)", numVertexes, TESS_MAX_VERTEXES);
    }
    if (numIndexes >= TESS_MAX_INDEXES) {
        Sys::Drop("Tess_CheckOverflow: indexes > std::max (%d > %d)", numIndexes, TESS_MAX_INDEXES);
    }
}

// False tells the caller that nothing was queued and that the surface has to be added by other
// means. The sky iterator is refused because it reads vertices back from the batch.
bool Tess_SurfaceVBO(VBO_t* vbo, IBO_t* ibo, int numIndexes, int firstIndex)
{
    if (!vbo || !ibo || tess.forceCPUTessellation || tess.stageIteratorFunc == Tess_StageIteratorSky) {
        return false;
    }
    Tess_SwitchBuffers(vbo, ibo);
    QueueRange(firstIndex, numIndexes);
    return true;
}

void Tess_End()
{
    // Also after a drop, which would otherwise be raised again by whoever ends the batch next.
    const Util::ScopeGuard reset(ResetBatch);
    if (tess.IsEmpty() || SkippedByDebugSort()) {
        return;
    }
    backEnd.counters.batches++;
    GL_CheckErrors();

    // The sprites must be turned before the iterator runs, as it hands the vertices to the GPU.
    if (NeedsAutospriteDeform()) {
        Tess_AutospriteDeform(*tess.surfaceShader, 0, tess.numVertexes, tess.numIndexes);
    }
    tess.stageIteratorFunc();
    Tess_DrawOutline();

    GLimp_LogComment("--- Tess_End ---\n");
    GL_CheckErrors();
}
