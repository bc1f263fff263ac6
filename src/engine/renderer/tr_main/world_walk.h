// Walking the world's tree and its visibility data.
#pragma once

#include "renderer/tr_common/gl/state_bits.h"

#include <glm/fwd.hpp>

struct bspNode_t;
struct bspSurface_t;
struct srfSurfaceFace_t;

// Drops when no world is loaded.
bspNode_t& R_PointInLeaf(const glm::vec3& point);

// Whether one point's cluster can see the other's, directly or by way of a third.
bool R_inPVS(const glm::vec3& one, const glm::vec3& other);
bool R_inPVVS(const glm::vec3& one, const glm::vec3& other);

// Whether the point lies well on that side of the face which is not drawn.
bool R_FaceLooksAway(const srfSurfaceFace_t& face, cullType_t cullType, const glm::vec3& point);

// Adds all that the current view sees of the world, and makes its visible bounds those of the leaves reached.
void R_AddWorldSurfaces();

// Culls the surface, which belongs to tr.currentEntity and lies in tr.orientation, and adds it if it survives. Without
// any plane bit its box is taken to be in view. False when the current view has already considered it.
bool R_AddWorldSurface(bspSurface_t& surface, int fogNum, int planeBits);
