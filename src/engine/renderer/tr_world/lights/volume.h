// The corners and faces of the space that a light fills.
#pragma once

#include "core/text/color.h"
#include "renderer/tr_common/scene/scene_light.h"

// The near face's corners and then the far face's: top left, top right, bottom right, bottom left.
using FrustumCorners = std::array<glm::vec3, 8>;
constexpr int FACE_CORNERS = 4;

FrustumCorners R_FrustumCorners(const frustum_t& frustum);

// The same arrangement for a box.
FrustumCorners R_BoxCorners(const Bounds& box);

// In the light's space. Without a projection start, all four near corners are the apex.
FrustumCorners R_ProjectiveLightCorners(const trRefLight_t& light);

// These two append to the open batch. The light's volume is in its own space; with fixedColors its faces take colours
// that tell them apart.
void R_TessFrustum(const FrustumCorners& corners, const Color::Color& sideColor, const Color::Color& farColor,
                   const Color::Color& nearColor);
void R_TessLight(const trRefLight_t& light, const Color::Color& color, bool fixedColors);

// Stores the volume, in world space, in static buffers of the light's own.
void R_CreateLightVolumeBuffers(trRefLight_t& light);
