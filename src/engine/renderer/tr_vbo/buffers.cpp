// Creates, binds and lists vertex and index buffers.
#include "renderer/tr_vbo/buffers.h"

#include "core/error.h"
#include "core/log/log.h"
#include "renderer/tr_common/batch/batch.h"
#include "renderer/tr_common/frame/back_end.h"
#include "renderer/tr_common/frame/render_command.h"
#include "renderer/tr_common/gl/gl_debug.h"
#include "renderer/tr_common/gl/gl_state.h"
#include "renderer/tr_common/globals/megabytes.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_vbo/streaming.h"

namespace {

// Creates GL vertex and index buffers, keeps a record of each in tr.vbos or tr.ibos, and tracks
// which are bound. Creation runs in one order: NewRecord makes and lists the record, GenerateVBO
// or GenerateIBO fills it in and leaves the GL buffer bound, the storage is allocated through that
// binding, and the buffer is unbound. Static buffers get their contents at once, while dynamic
// ones get a stream ring in tess. The bind functions compare with glState, so binding the current
// buffer again costs no GL call.
template <typename Buffer>
Buffer* NewRecord(std::vector<Buffer*>& list, std::string_view name, const char* creator)
{
    // At most 63 characters fit, which leaves a byte for the terminator that copy does not write.
    // The test comes first, so a drop leaves no record behind.
    if (name.size() >= BUFFER_NAME_SIZE) {
        Sys::Drop("%s: \"%s\" is too long", creator, name);
    }
    // The render thread has to be idle before the record is made and the list and GL state are
    // changed.
    R_FinishPendingCommands();
    Buffer* buffer = R_HunkRecord<Buffer>();
    name.copy(buffer->name, name.size());
    list.push_back(buffer);
    return buffer;
}

// These two leave the new GL buffer bound, without storage.
void GenerateVBO(VBO_t* vbo, vboLayout_t layout, size_t numVertexes, int numFrames, uint32_t attribBits, GLenum usage)
{
    vbo->layout = layout;
    vbo->vertexesNum = numVertexes;
    vbo->framesNum = numFrames;
    vbo->attribBits = attribBits;
    vbo->usage = usage;
    // Computes the attribute offsets and vertexesSize from the fields set above, so it must follow
    // them. It can drop on an oversized buffer, and at this point no GL buffer exists yet.
    R_SetVBOAttributeLayouts(vbo);
    glGenBuffers(1, &vbo->vertexesVBO);
    R_BindVBO(vbo);
}

IBO_t* GenerateIBO(std::string_view name, size_t numIndexes)
{
    IBO_t* ibo = NewRecord(tr.ibos, name, "R_CreateIBO");
    ibo->indexesNum = numIndexes;
    // Indexes are always 32 bits wide: 36 of them take 144 bytes.
    ibo->indexesSize = numIndexes * sizeof(uint32_t);
    glGenBuffers(1, &ibo->indexesVBO);
    R_BindIBO(ibo);
    return ibo;
}

void StoreStatic(GLenum target, std::span<const std::byte> bytes)
{
    // Immutable storage cannot be empty.
    if (glConfig2.bufferStorage && !bytes.empty()) {
        // With no flags the storage can be neither mapped nor changed with glBufferSubData, so all
        // of the data has to be passed here.
        glBufferStorage(target, bytes.size(), bytes.data(), 0);
    } else {
        glBufferData(target, bytes.size(), bytes.data(), GL_STATIC_DRAW);
    }
    GL_CheckErrors();
}

IBO_t* CreateStaticIBO(std::string_view name, std::span<const std::byte> bytes)
{
    // Returns before a record is made, so an empty index list adds nothing to tr.ibos. Callers
    // have to expect null.
    if (bytes.empty()) {
        return nullptr;
    }
    IBO_t* ibo = GenerateIBO(name, bytes.size() / sizeof(uint32_t));
    StoreStatic(GL_ELEMENT_ARRAY_BUFFER, bytes);
    R_BindNullIBO();
    return ibo;
}

uint32_t AttribsOf(const vboData_t& data)
{
    // Animated data also sets the second position and q-tangent bits, since two frames are
    // blended. Both bits refer to the same arrays.
    const bool animated = data.numFrames != 0;
    uint32_t bits = 0;
    if (!data.xyz.empty()) {
        bits |= ATTRIB_POSITION | (animated ? ATTRIB_POSITION2 : 0);
    }
    if (!data.qtangent.empty()) {
        bits |= ATTRIB_QTANGENT | (animated ? ATTRIB_QTANGENT2 : 0);
    }
    if (!data.color.empty()) {
        bits |= ATTRIB_COLOR;
    }
    // The three arrays are alternatives for different layouts and share one attribute.
    if (!data.st.empty() || !data.stGeneral.empty() || !data.st2D.empty()) {
        bits |= ATTRIB_TEXCOORD;
    }
    // Index and weight are packed into one value, so one without the other is of no use.
    if (!data.boneIndexes.empty() && !data.boneWeights.empty()) {
        bits |= ATTRIB_BONE_FACTORS;
    }
    if (!data.spriteOrientation.empty()) {
        bits |= ATTRIB_ORIENTATION;
    }
    return bits;
}

// Returns the sum of the sizes.
template <typename Buffer>
int64_t ListBuffers(const std::vector<Buffer*>& list, int32_t Buffer::*size)
{
    // A single size fits in 32 bits, but the sum of several may not.
    int64_t total = 0;
    for (const Buffer* buffer : list) {
        Log::Notice("%s %s", R_FormatMegabytes(buffer->*size), buffer->name);
        total += buffer->*size;
    }
    return total;
}

} // namespace

VBO_t* R_CreateStaticVBO(std::string_view name, const vboData_t& data, vboLayout_t layout)
{
    VBO_t* vbo = NewRecord(tr.vbos, name, "R_CreateVBO");
    GenerateVBO(vbo, layout, data.numVerts, data.numFrames, AttribsOf(data), GL_STATIC_DRAW);

    // The vector starts zeroed, so an attribute that the layout has but the data lacks reads as
    // zero. The size is known only after GenerateVBO.
    std::vector<std::byte> packed(vbo->vertexesSize);
    R_CopyVertexData(vbo, packed, data);
    StoreStatic(GL_ARRAY_BUFFER, packed);
    R_BindNullVBO();
    return vbo;
}

VBO_t* R_CreateVBO2(std::string_view name, std::span<const tessVertex_t> vertexes)
{
    VBO_t* vbo = NewRecord(tr.vbos, name, "R_CreateVBO2");
    GenerateVBO(vbo, VBO_LAYOUT_GENERAL, vertexes.size(), 0, ATTRIBS_GENERAL, GL_STATIC_DRAW);
    // The vertices already have the form of the general layout, so their bytes go in unpacked.
    StoreStatic(GL_ARRAY_BUFFER, std::as_bytes(vertexes));
    R_BindNullVBO();
    return vbo;
}

IBO_t* R_CreateStaticIBO(std::string_view name, std::span<const uint32_t> indexes)
{
    return CreateStaticIBO(name, std::as_bytes(indexes));
}

IBO_t* R_CreateStaticIBO2(std::string_view name, std::span<const std::array<uint32_t, 3>> triangles)
{
    return CreateStaticIBO(name, std::as_bytes(triangles));
}

VBO_t* R_CreateDynamicVBO(std::string_view name, int numVertexes, int numFrames, vboLayout_t layout)
{
    VBO_t* vbo = NewRecord(tr.vbos, name, "R_CreateVBO");
    GenerateVBO(vbo, layout, numVertexes, numFrames, ATTRIBS_GENERAL, GL_DYNAMIC_DRAW);
    // Allocates through the binding that GenerateVBO left, so the unbinding must come after it.
    // The ring counts in tessVertex_t whatever the layout, which matches vertexesSize for
    // VBO_LAYOUT_GENERAL.
    R_AllocateStreamStorage(GL_ARRAY_BUFFER, tess.vertexRing, sizeof(tessVertex_t), numVertexes);
    R_BindNullVBO();
    GL_CheckErrors();
    return vbo;
}

IBO_t* R_CreateDynamicIBO(std::string_view name, int numIndexes)
{
    IBO_t* ibo = GenerateIBO(name, numIndexes);
    R_AllocateStreamStorage(GL_ELEMENT_ARRAY_BUFFER, tess.indexRing, sizeof(uint32_t), numIndexes);
    R_BindNullIBO();
    GL_CheckErrors();
    return ibo;
}

void R_BindVBO(VBO_t* vbo)
{
    if (!vbo) {
        Sys::Drop("R_BindNullVBO: NULL vbo");
    }
    GLimp_LogComment("--- R_BindVBO( %s ) ---\n", vbo->name);
    if (glState.currentVertexBuffer == vbo) {
        return;
    }
    glState.currentVertexBuffer = vbo;
    // Attribute pointers keep the buffer that was bound when they were set, so after a change all
    // of them have to be set again. The frame state goes with them, as it selects offsets within
    // the old buffer; a lerp of -1 equals no blend factor from 0 to 1.
    glState.pointedAttributes = 0;
    glState.frameLerp = -1.0f;
    glState.blendFrame = 0;
    glState.baseFrame = 0;
    glBindBuffer(GL_ARRAY_BUFFER, vbo->vertexesVBO);
    backEnd.counters.vbos++;
}

void R_BindNullVBO()
{
    GLimp_LogComment("--- R_BindNullVBO ---\n");
    if (glState.currentVertexBuffer) {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glState.currentVertexBuffer = nullptr;
    }
}

void R_BindIBO(IBO_t* ibo)
{
    if (!ibo) {
        Sys::Drop("R_BindIBO: NULL ibo");
    }
    GLimp_LogComment("--- R_BindIBO( %s ) ---\n", ibo->name);
    // Attribute pointers do not depend on the index buffer, so pointedAttributes stays as it is.
    // The counter counts actual changes of binding, not calls.
    if (glState.currentIndexBuffer != ibo) {
        glState.currentIndexBuffer = ibo;
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo->indexesVBO);
        backEnd.counters.ibos++;
    }
}

void R_BindNullIBO()
{
    GLimp_LogComment("--- R_BindNullIBO ---\n");
    if (glState.currentIndexBuffer) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        glState.currentIndexBuffer = nullptr;
        glState.pointedAttributes = 0;
    }
}

void R_VBOList_f()
{
    Log::Notice(" size          name");
    Log::Notice("----------------------------------------------------------");
    const int64_t vertexesSize = ListBuffers(tr.vbos, &VBO_t::vertexesSize);
    const int64_t indexesSize = ListBuffers(tr.ibos, &IBO_t::indexesSize);
    Log::Notice(" %i total VBOs", tr.vbos.size());
    Log::Notice(" %s total vertices memory", R_FormatMegabytes(vertexesSize));
    Log::Notice(" %i total IBOs", tr.ibos.size());
    Log::Notice(" %s total triangle indices memory", R_FormatMegabytes(indexesSize));
}
