// Which materials meet lights, which of them are drawn into shadow maps, and which can share a draw there.
#pragma once

struct shader_t;
struct shaderStage_t;

// Whether the material can be lit or cast a shadow.
bool R_MaterialMeetsLights(const shader_t* material);

// Whether the stage leaves anything in a shadow map.
bool CastsShadow(const shaderStage_t& stage, const shader_t& material);

// Opaque, not a sky, and not told otherwise.
bool R_MayCastShadows(const shader_t& material);

// Whether a surface of one material leaves the same in a shadow map when it is drawn with the other.
bool R_CastShadowsAlike(const shader_t& one, const shader_t& other);
