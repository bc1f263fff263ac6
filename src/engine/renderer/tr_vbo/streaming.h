// How the batch's geometry reaches the GPU: through a persistently mapped ring, a range mapped for each batch, or a
// copy from client memory, whichever is the best that the context offers.
#pragma once

#include "renderer/tr_common/batch/vbo_ring.h"

#include <GL/glew.h>

#include <cstdint>

// Points tess.verts and tess.indexes at room for a whole batch. That room is write-only, unless forceClientMemory
// asks for the client arrays; Tess_UpdateVBOs uploads from either.
void Tess_MapVBOs(bool forceClientMemory);

// Hands the written geometry to the GPU and binds the streaming pair. Map again before writing more.
void Tess_UpdateVBOs();

// Whether the batch is drawn from static buffers. Its counts then say nothing about tess.verts and tess.indexes.
bool Tess_InStaticBuffers();

// What a stage iterator does before its first draw: Tess_UpdateVBOs, unless the batch lies in static buffers.
void Tess_UpdateVBOsIfStreamed();

// For the buffer code: the client arrays and the streaming pair, and the storage of a bound streaming buffer.
void Tess_InitStreaming();
void Tess_ShutdownStreaming();
void R_AllocateStreamStorage(GLenum target, vboRing_t& ring, uint32_t elementSize, uint32_t elements);
