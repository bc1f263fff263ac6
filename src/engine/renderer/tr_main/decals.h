// Materials projected onto the world, which stay until they have faded.
#pragma once

#include "core/text/color.h"

#include <glm/fwd.hpp>

#include <span>

struct bspModel_t;
struct bspSurface_t;
struct decalProjector_t;

// The projection is a unit direction and a depth; the times are in milliseconds.
void RE_ProjectDecal(int material, int pointCount, const glm::vec3* points, const glm::vec4& projection,
                     const Color::Color& color, int lifeTime, int fadeTime);

// Removes all decals from the world.
void RE_ClearDecals();

// Clips one convex polygon of a surface to the projector, and keeps what is left as a decal of the model.
void ProjectDecalOntoWinding(const decalProjector_t& projector, std::span<const glm::vec3> points,
                             bspSurface_t& surface, bspModel_t& model);

// Adds the model's live decals to the current view.
void R_AddDecalSurfaces(bspModel_t& model);
