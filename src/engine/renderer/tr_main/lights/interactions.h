// Finding the surfaces that each light reaches.
#pragma once

#include "renderer/tr_common/surface/interaction.h"

struct Bounds;

// Whether the settings draw the light in passes of its own, with the forward-lighting programs.
bool R_LightTakesForwardPasses(const trRefLight_t& light);

// Appends the current view's interactions to the frame's, those of each light side by side and in drawing order.
void R_AddLightInteractions();

// Its two sources, for a light that has been set up.
void R_AddWorldInteractions(trRefLight_t& light);
void R_AddEntityInteractions(trRefLight_t& light);

// Records that the light meets a surface of tr.currentEntity; the type is a set of interactionType_t. Nothing is
// recorded for a material that ignores lights, or once the frame is full.
void R_AddLightInteraction(trRefLight_t& light, const Surface* surface, shader_t* material, uint8_t cubeSideBits,
                           int type);

// Whether a box in world space lies within the light's reach.
bool R_LightReachesBounds(const trRefLight_t& light, const Bounds& bounds);
