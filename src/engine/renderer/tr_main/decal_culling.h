// Which decal projectors reach the view, a node of the world and a surface. Bit i of a set stands for projector i.
#pragma once

#include <cstdint>

struct Bounds;
struct bspSurface_t;

// Drops the scene's projectors that lie outside the current view, and sets its decalBits to the others.
void R_CullDecalProjectors();

// Those of the projectors that may touch the box.
uint32_t R_DecalProjectorsInBounds(uint32_t decalBits, const Bounds& bounds);

// Projects each of them that reaches the surface onto its triangles.
void R_ProjectDecalsOntoSurface(uint32_t decalBits, bspSurface_t& surface);
