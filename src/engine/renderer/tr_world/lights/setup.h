// The matrices, bounds and planes of lights, and the tests against them.
#pragma once

#include "renderer/tr_common/scene/scene_light.h"

// The steps of a light's set-up, in their order. They drop on a light of no known kind. A static light goes through
// them once, when the world is loaded; a dynamic one for each view.
void R_SetupLightView(trRefLight_t& light); // includes R_SetupLightOrigin
void R_SetupLightOrigin(trRefLight_t& light);
void R_SetupLightProjection(trRefLight_t& light);
void R_SetupLightLocalBounds(trRefLight_t& light);
void R_SetupLightFrustum(trRefLight_t& light); // also makes a static light's volume buffers

// All of those but the last, and the world bounds.
void R_SetupLightShape(trRefLight_t& light);

// Whether shadow maps are switched on and the light wants them.
bool R_LightCastsShadows(const trRefLight_t& light);

// A box in world space against the light's planes. With r_nocull every box counts as clipped.
cullResult_t R_CullLightWorldBounds(const trRefLight_t& light, const Bounds& bounds);

// From world space to the eye space of one side of a shadow cube; the sides are +X, -X, +Y, -Y, +Z and -Z.
glm::mat4 R_CubeSideViewMatrix(const glm::vec3& origin, int side);

// Bit s is set when the box reaches side s of the light's shadow cube; all are when it has no such cube.
uint8_t R_CalcLightCubeSideBits(const trRefLight_t& light, const Bounds& bounds);
