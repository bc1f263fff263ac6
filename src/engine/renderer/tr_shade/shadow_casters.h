// Which materials are drawn into shadow maps, and which of them can share a draw there.
#pragma once

struct shader_t;

// Opaque, not a sky, and not told otherwise.
bool R_MayCastShadows(const shader_t& material);

// Whether a surface of one material leaves the same in a shadow map when it is drawn with the other.
bool R_CastShadowsAlike(const shader_t& one, const shader_t& other);
