// Materials projected onto the world, which stay until they have faded.
#pragma once

#include "core/text/color.h"

#include <glm/fwd.hpp>

// The projection is a unit direction and a depth; the times are in milliseconds.
void RE_ProjectDecal(int material, int pointCount, const glm::vec3* points, const glm::vec4& projection,
                     const Color::Color& color, int lifeTime, int fadeTime);

// Removes all decals from the world.
void RE_ClearDecals();
