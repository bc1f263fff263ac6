// Moves the batch's vertices and indexes into the two streaming buffers.
#include "renderer/tr_vbo/streaming.h"

#include "core/error.h"
#include "core/log/log.h"
#include "renderer/tr_common/batch/batch.h"
#include "renderer/tr_common/gl/gl_debug.h"
#include "renderer/tr_common/gl/gl_state.h"
#include "renderer/tr_vbo/buffers.h"

#include <cstring>
#include <memory>

namespace {

// Capacities in the mapped modes; a ring has this much in each segment.
constexpr int STREAM_VERTEXES = 131072;
constexpr int STREAM_INDEXES = 1048576;

// 10 ms. This is the time between two warnings and not a limit, as EnterNextSegment goes on
// waiting after each timeout.
constexpr GLuint64 FENCE_TIMEOUT_NS = 10'000'000;
constexpr size_t CLIENT_ALIGNMENT = 64;

enum class StreamMode { ClientMemory, MapRange, PersistentRing };

// Buffers are laid out for the mode that holds when they are created, so the answer must not
// change while they exist. The ring also needs sync objects, because fences are all that keeps the
// CPU from overwriting vertices that the GPU has yet to read.
StreamMode CurrentMode()
{
    if (!glConfig2.mapBufferRange) {
        return StreamMode::ClientMemory;
    }
    return glConfig2.bufferStorage && glConfig2.syncObjects ? StreamMode::PersistentRing : StreamMode::MapRange;
}

struct ClientArrays {
    alignas(CLIENT_ALIGNMENT) tessVertex_t verts[TESS_MAX_VERTEXES];
    alignas(CLIENT_ALIGNMENT) uint32_t indexes[TESS_MAX_INDEXES];
};

// Owns the memory behind tess.clientVerts and tess.clientIndexes.
std::unique_ptr<ClientArrays> clientArrays;

GLsync NewFence()
{
    return glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

std::byte* MapRange(GLenum target, size_t offset, size_t size, GLbitfield access)
{
    // With explicit flushing, written data counts only once glFlushMappedBufferRange has covered
    // it, which Upload does for the elements in use.
    void* mapping = glMapBufferRange(target, offset, size, GL_MAP_WRITE_BIT | GL_MAP_FLUSH_EXPLICIT_BIT | access);
    if (!mapping) {
        Sys::Error("Could not map a streaming buffer of %i bytes", size);
    }
    return static_cast<std::byte*>(mapping);
}

// One of the two buffers. Its state lies in tess.
struct Stream {
    GLenum target;
    // The most that one batch can hold. Every window has this much room, because the real count is
    // unknown when it is opened.
    uint32_t batchElements;
    // This and the next two refer to members of tess, which is why const methods can advance them.
    uint32_t& writePos;
    uint32_t& drawBase;
    vboRing_t& ring;
    void (*bind)();

    size_t Bytes(size_t elements) const { return elements * ring.elementSize; }

    void* Map() const;
    void Upload(const void* source, uint32_t count) const;
    void Release() const;

private:
    void EnterNextSegment() const;
    std::byte* MapRingWindow() const;
    std::byte* MapRangeWindow() const;
};

const Stream vertexStream{GL_ARRAY_BUFFER,     TESS_MAX_VERTEXES, tess.vertexWritePos,
                          tess.vertexDrawBase, tess.vertexRing,   [] { R_BindVBO(tess.dynamicVBO); }};
const Stream indexStream{GL_ELEMENT_ARRAY_BUFFER, TESS_MAX_INDEXES, tess.indexWritePos,
                         tess.indexDrawBase,      tess.indexRing,   [] { R_BindIBO(tess.dynamicIBO); }};

// Fences the segment being left, so that a later lap can tell when the GPU has finished with it,
// and then waits for the fence of the segment being entered. Writing starts at that segment's
// first element: for segment 1 of the vertex ring, that is 131072.
void Stream::EnterNextSegment() const
{
    ring.fences[ring.activeSegment] = NewFence();
    ring.activeSegment = (ring.activeSegment + 1) % RING_SEGMENTS;

    // Never null here: R_AllocateStreamStorage fences the segments that have not been used yet,
    // and the others got a fence when they were left.
    GLsync& fence = ring.fences[ring.activeSegment];
    // The flush bit sends the fence itself to the GPU. Without it the fence could sit in the
    // command queue and the loop would not end.
    while (glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, FENCE_TIMEOUT_NS) == GL_TIMEOUT_EXPIRED) {
        Log::Warn("long wait for GL buffer");
    }
    glDeleteSync(fence);
    fence = nullptr;
    writePos = ring.activeSegment * ring.segmentElements;
}

std::byte* Stream::MapRingWindow() const
{
    // A batch never straddles two segments. With writePos at 131000 in segment 0 of the vertex
    // ring, 72 vertices are left, so a larger batchElements moves on to segment 1 and the rest
    // stays unused.
    if (writePos + batchElements > (ring.activeSegment + 1) * ring.segmentElements) {
        EnterNextSegment();
    }
    return ring.base + Bytes(writePos);
}

std::byte* Stream::MapRangeWindow() const
{
    // The unsigned difference does not wrap, since a window is opened only where batchElements fit
    // and no upload is longer than that.
    if (ring.segmentElements - writePos < batchElements) {
        // New storage, while the GPU goes on reading the old.
        glBufferData(target, Bytes(ring.segmentElements), nullptr, GL_DYNAMIC_DRAW);
        writePos = 0;
    }
    // No synchronization is needed, as nothing from writePos onwards has been given to the GPU
    // since the storage was last renewed.
    return MapRange(target, Bytes(writePos), Bytes(batchElements),
                    GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
}

// A window stays open across batches that write nothing into it.
void* Stream::Map() const
{
    if (!ring.window) {
        bind();
        ring.window = ring.base ? MapRingWindow() : MapRangeWindow();
    }
    return ring.window;
}

// A null source has been uploaded already.
void Stream::Upload(const void* source, uint32_t count) const
{
    // Bound even when there is nothing to copy, because the draw that follows reads from the bound
    // buffers.
    bind();
    if (!source) {
        return;
    }
    if (CurrentMode() == StreamMode::ClientMemory) {
        // Each batch overwrites the last at offset 0, so drawBase and writePos stay at 0 in this
        // mode.
        glBufferSubData(target, 0, Bytes(count), source);
        return;
    }

    // The source is the window itself when the batch was written straight into mapped memory. It
    // differs after Tess_MapVBOs(true), when the client arrays have to be copied in.
    if (void* window = Map(); window != source) {
        std::memcpy(window, source, Bytes(count));
    }
    if (ring.base) {
        glFlushMappedBufferRange(target, Bytes(writePos), Bytes(count));
    } else {
        // The offset counts from the start of the mapping. A mapped range starts at writePos,
        // hence 0 here, while the ring is mapped from the start of the buffer.
        glFlushMappedBufferRange(target, 0, Bytes(count));
        glUnmapBuffer(target);
    }
    ring.window = nullptr;
    // Taken before writePos moves on. With writePos at 1000 and 24 elements, the draw starts from
    // 1000 and the next window opens at 1024.
    drawBase = writePos;
    writePos += count;
}

void Stream::Release() const
{
    // The ring is mapped for as long as it exists, a range only while its window is open.
    if (ring.base || ring.window) {
        bind();
        glUnmapBuffer(target);
    }
    for (GLsync fence : ring.fences) {
        if (fence) {
            glDeleteSync(fence);
        }
    }
    ring = {};
    writePos = 0;
    drawBase = 0;
}

template <typename T>
void UploadBatchArray(const Stream& stream, T*& array, uint32_t count)
{
    GL_CheckErrors();
    stream.Upload(array, count);
    // In the mapped modes the null pointer makes Tess_MapVBOs open a new window, and tells a
    // second Upload that the data is already there. Client memory stays valid, so its pointer is
    // kept.
    if (CurrentMode() != StreamMode::ClientMemory) {
        array = nullptr;
    }
    GL_CheckErrors();
}

} // namespace

void R_AllocateStreamStorage(GLenum target, vboRing_t& ring, uint32_t elementSize, uint32_t elements)
{
    ring = {};
    ring.elementSize = elementSize;
    ring.segmentElements = elements;

    const size_t segmentSize = size_t{elementSize} * elements;
    if (CurrentMode() != StreamMode::PersistentRing) {
        glBufferData(target, segmentSize, nullptr, GL_DYNAMIC_DRAW);
        return;
    }
    glBufferStorage(target, RING_SEGMENTS * segmentSize, nullptr, GL_MAP_WRITE_BIT | GL_MAP_PERSISTENT_BIT);
    // A base that is not null is what marks the ring for the Stream methods.
    ring.base = MapRange(target, 0, RING_SEGMENTS * segmentSize, GL_MAP_PERSISTENT_BIT);

    // Every segment but the active one has a fence.
    for (int segment = 1; segment < RING_SEGMENTS; segment++) {
        ring.fences[segment] = NewFence();
    }
}

void Tess_InitStreaming()
{
    clientArrays = std::make_unique<ClientArrays>();
    tess.clientVerts = clientArrays->verts;
    tess.clientIndexes = clientArrays->indexes;

    // Client memory holds one batch at a time, whereas the mapped modes place many batches one
    // after another before they start over.
    const bool mapped = CurrentMode() != StreamMode::ClientMemory;
    tess.dynamicVBO =
        R_CreateDynamicVBO("tessVertexArray_VBO", mapped ? STREAM_VERTEXES : TESS_MAX_VERTEXES, 0, VBO_LAYOUT_GENERAL);
    tess.dynamicIBO = R_CreateDynamicIBO("tessVertexArray_IBO", mapped ? STREAM_INDEXES : TESS_MAX_INDEXES);
}

void Tess_ShutdownStreaming()
{
    // The streams come first, because Release binds through tess.dynamicVBO and tess.dynamicIBO,
    // which are nulled below.
    vertexStream.Release();
    indexStream.Release();
    Tess_Clear();
    tess.verts = tess.clientVerts = nullptr;
    tess.indexes = tess.clientIndexes = nullptr;
    tess.dynamicVBO = nullptr;
    tess.dynamicIBO = nullptr;
    clientArrays.reset();
}

void Tess_MapVBOs(bool forceClientMemory)
{
    if (forceClientMemory || CurrentMode() == StreamMode::ClientMemory) {
        tess.verts = tess.clientVerts;
        tess.indexes = tess.clientIndexes;
        return;
    }
    // A pointer that is already set is kept. After a forced call, the client arrays therefore stay
    // in use until an upload nulls the pointers.
    if (!tess.verts) {
        tess.verts = static_cast<tessVertex_t*>(vertexStream.Map());
    }
    if (!tess.indexes) {
        tess.indexes = static_cast<uint32_t*>(indexStream.Map());
    }
}

void Tess_UpdateVBOs()
{
    GLimp_LogComment("--- Tess_UpdateVBOs( ) ---\n");
    // An empty batch skips the upload, so an open window is kept for the next one.
    if (tess.numVertexes > 0 && tess.numVertexes <= TESS_MAX_VERTEXES) {
        GLimp_LogComment("glBufferSubData( vbo = '%s', numVertexes = %i )\n", tess.dynamicVBO->name, tess.numVertexes);
        UploadBatchArray(vertexStream, tess.verts, tess.numVertexes);
    }
    if (tess.numIndexes > 0 && tess.numIndexes <= TESS_MAX_INDEXES) {
        UploadBatchArray(indexStream, tess.indexes, tess.numIndexes);
    }
}

bool Tess_InStaticBuffers()
{
    const VBO_t* vbo = glState.currentVertexBuffer;
    const IBO_t* ibo = glState.currentIndexBuffer;
    // Both buffers have to be static. With either one missing or streamed, the batch counts as
    // streamed.
    return vbo && ibo && vbo != tess.dynamicVBO && ibo != tess.dynamicIBO;
}

void Tess_UpdateVBOsIfStreamed()
{
    if (!Tess_InStaticBuffers()) {
        Tess_UpdateVBOs();
    }
}
