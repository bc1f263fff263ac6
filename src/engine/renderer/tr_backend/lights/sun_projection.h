// The orthographic views through which the sun's shadow maps are drawn.
#pragma once

#include "renderer/tr_backend/lights/shadow_setup.h"

// From the viewer's position along the sunlight, without roll. The lighting program derives the same matrix.
glm::mat4 RB_SunViewMatrix();

// Fits a box in world space.
glm::mat4 RB_SunProjectionForBounds(const glm::mat4& sunView, const Bounds& bounds);

// Fits the part of one split of the back end's view in which the world both casts and receives shadows.
glm::mat4 RB_SunProjectionForSplit(const glm::mat4& sunView, int split, LightInteractions interactions);
