// The targets and matrices with which a light's shadow maps are drawn, and the matrices with which they are read.
#pragma once

#include "renderer/tr_common/scene/scene_light.h"
#include "renderer/tr_common/surface/interaction.h"

#include <span>

struct FBO_t;
struct image_t;

// All that one light has in the back end's view; never empty.
using LightInteractions = std::span<const interaction_t>;

// From -1..1 on each axis to the 0..1 of a texture.
inline const glm::mat4 TEXTURE_BIAS({0.5f, 0, 0, 0}, {0, 0.5f, 0, 0}, {0, 0, 0.5f, 0}, {0.5f, 0.5f, 0.5f, 1});

// For the debug stream: the position among the interactions of the back end's view.
int RB_InteractionIndex(const interaction_t& interaction);

// Makes the whole of an image, or of a cube map's side, the framebuffer's target and binds that.
void RB_DrawIntoShadowMap(FBO_t* framebuffer, const image_t& image, int side = 0);

// Binds and clears one of the light's shadow maps, or the clip map beside it, gives the light that map's view and
// projection, and loads the latter.
void RB_SetupLightForShadowing(trRefLight_t& light, LightInteractions interactions, int side, bool shadowClip);

// Updates the light's matrices for the entity, whose orientation must be the back end's.
void RB_SetupLightAttenuationForEntity(trRefLight_t& light, const trRefEntity_t& entity);
