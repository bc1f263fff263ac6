// Turns the quads of an autosprite material into sprites, which the vertex programs face towards the viewer.
#pragma once

struct shader_t;

// Rewrites the given vertices of `tess` in place, as the material's autoSpriteMode asks; does nothing without one.
// The vertices of a trailing partial quad stay as they are. `numIndexes` is only checked.
void Tess_AutospriteDeform(const shader_t& material, int firstVertex, int numVertexes, int numIndexes);
