// How much of the current view a light takes up.
#pragma once

#include "renderer/tr_common/scene/scene_light.h"

// Sets the light's scissor to the part of the viewport that its volume covers.
void R_SetupLightScissor(trRefLight_t& light);

// Grows the light's scissor by what r_lightScissors leaves of an edge in world space.
void R_AddEdgeToLightScissor(trRefLight_t& light, const glm::vec3& start, const glm::vec3& end);

// The level of the light's shadow map, or NO_SHADOW_DETAIL.
uint8_t R_ChooseShadowDetail(const trRefLight_t& light);
