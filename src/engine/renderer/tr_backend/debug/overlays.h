// The debug overlays, and what they draw with. Each sets all the state it needs.
#pragma once

#include "core/geometry/bounds.h"
#include "core/text/color.h"
#include "renderer/tr_common/gl/state_bits.h"

struct orientationr_t;

// Lines that nothing hides.
inline constexpr uint32_t OVERLAY_WIREFRAME = GLS_LINE_MODE | GLS_DEPTH_TEST_OFF;

// Binds the generic program, two-sided and in the world's orientation, so that it shows the vertices' colours.
void RB_BeginOverlay(uint32_t stateBits);

// From now on everything is drawn in this colour.
void RB_SetOverlayColor(const Color::Color& color);

// From now on positions lie in this space.
void RB_SetOverlayOrientation(const orientationr_t& orientation);

// Hands the matrices that are loaded now to the program.
void RB_UpdateOverlayMatrices();

// Opens a batch that Tess_End draws with the bound program.
void Tess_BeginOverlay();

void Tess_AddBox(const Bounds& bounds, const Color::Color& color);
void Tess_AddMarker(const glm::vec3& center, float halfSize, const Color::Color& color);

// Two tetrahedra that share a face near `from` and point at both ends. Nothing when the ends coincide.
void Tess_AddPointer(const glm::vec3& from, const glm::vec3& to, const Color::Color& color);

// Of the view's lights and entities.
void RB_ShowLightVolumes();
void RB_ShowLightInteractions();
void RB_ShowEntityTransforms();
void RB_ShowSkeletons();
void RB_ShowLightScissors();

// Of the world, which must be loaded.
void RB_ShowCubeProbes();
void RB_ShowLightGrid();
void RB_ShowBspNodes();
void RB_ShowDecalProjectors();
