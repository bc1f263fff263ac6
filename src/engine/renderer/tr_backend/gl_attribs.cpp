// Points the vertex attributes at the bound vertex buffer and switches their arrays on and off.
#include "renderer/tr_common/gl/gl_attribs.h"

#include "core/error.h"
#include "renderer/tr_common/batch/batch.h"
#include "renderer/tr_common/gl/gl_debug.h"
#include "renderer/tr_common/gl/gl_state.h"
#include "renderer/tr_vbo/buffers.h"

namespace {

constexpr uint32_t SlotBit(int slot)
{
    return 1u << slot;
}

// Adapts the caller's choice to how the batch is drawn. Vertex sprites take an orientation in
// place of the tangent frame. The caller masks the result by the buffer's layout, so a bit added
// here has no effect if the buffer lacks the data.
uint32_t AdjustForBatch(uint32_t bits)
{
    if (tess.gpuSkinning && glConfig2.gpuSkinning) {
        bits |= ATTRIB_BONE_FACTORS;
    }
    if (tess.gpuVertexSprite) {
        bits = (bits & ~ATTRIB_QTANGENT) | ATTRIB_ORIENTATION;
    }
    return bits;
}

// A slot with no components has no data in this buffer.
uint32_t AttribsOfLayout(const VBO_t& vbo)
{
    uint32_t bits = 0;
    for (int slot = 0; slot < ATTRIB_SLOT_COUNT; slot++) {
        if (vbo.attribs[slot].numComponents != 0) {
            bits |= SlotBit(slot);
        }
    }
    return bits;
}

void PointAttribute(const VBO_t& vbo, int slot, size_t base)
{
    const vboAttribute_t& attribute = vbo.attribs[slot];
    // Only the second position and tangent frame follow the frame that is blended in; the other
    // attributes stay with the base frame.
    const bool blended = glState.frameLerp > 0 && (SlotBit(slot) & (ATTRIB_POSITION2 | ATTRIB_QTANGENT2));
    const size_t frame = blended ? glState.blendFrame : glState.baseFrame;
    // For instance, an attribute at offset 16 with a frame stride of 4000 starts at byte 12016 in
    // frame 3, if the base is 0.
    const size_t offset = base + attribute.offset + attribute.frameStride * frame;

    GLimp_LogComment("glVertexAttribPointer( %s )\n", attributeNames[slot]);
    glVertexAttribPointer(slot, attribute.numComponents, attribute.componentType, attribute.normalize, attribute.stride,
                          reinterpret_cast<const void*>(offset));
}

void GL_VertexAttribPointers(const VBO_t& vbo, uint32_t bits)
{
    GLimp_LogComment("--- GL_VertexAttribPointers( %s ) ---\n", vbo.name);

    // The pointers move with each batch of the streaming buffer, and with the frames of an animated one.
    const bool streamed = &vbo == tess.dynamicVBO;
    // For a static buffer without animation only the slots not yet pointed are set. A frameLerp of
    // exactly 0 still counts as animated here, since the base frame may have moved.
    const uint32_t stale = (streamed || glState.frameLerp >= 0) ? bits : bits & ~glState.pointedAttributes;
    // vertexDrawBase counts vertices, and GL wants bytes.
    const size_t base = streamed ? tess.vertexDrawBase * sizeof(tessVertex_t) : 0;

    for (int slot = 0; slot < ATTRIB_SLOT_COUNT; slot++) {
        if (stale & SlotBit(slot)) {
            PointAttribute(vbo, slot, base);
        }
    }
    glState.pointedAttributes |= stale;
}

void SwitchArrays(uint32_t bits)
{
    // Only slots that differ are touched: with 0111 enabled and 0101 wanted, just slot 1 is
    // switched off.
    const uint32_t changes = glState.enabledAttributes ^ bits;
    for (int slot = 0; slot < ATTRIB_SLOT_COUNT; slot++) {
        if (!(changes & SlotBit(slot))) {
            continue;
        }
        if (bits & SlotBit(slot)) {
            GLimp_LogComment("glEnableVertexAttribArray( %s )\n", attributeNames[slot]);
            glEnableVertexAttribArray(slot);
        } else {
            GLimp_LogComment("glDisableVertexAttribArray( %s )\n", attributeNames[slot]);
            glDisableVertexAttribArray(slot);
        }
    }
    glState.enabledAttributes = bits;
}

} // namespace

void GL_VertexAttribsState(uint32_t bits)
{
    const VBO_t* vbo = glState.currentVertexBuffer;
    if (!vbo) {
        Sys::Error("GL_VertexAttribPointers: no VBO bound");
    }
    // An array must not be enabled without data behind it, so attributes that the buffer lacks are
    // dropped without a message.
    bits = AdjustForBatch(bits) & AttribsOfLayout(*vbo);
    GL_VertexAttribPointers(*vbo, bits);
    SwitchArrays(bits);
}

// Goes through all slots without asking the cache, so it also works when the cache no longer
// matches the context. Forgetting the pointers makes the next draw set them again.
void GL_DisableVertexAttribs()
{
    for (int slot = 0; slot < ATTRIB_SLOT_COUNT; slot++) {
        glDisableVertexAttribArray(slot);
    }
    glState.enabledAttributes = 0;
    glState.pointedAttributes = 0;
}
