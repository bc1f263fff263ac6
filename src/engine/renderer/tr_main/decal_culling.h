// Which decal projectors reach the view, a node of the world and a surface. Bit i of a set stands for projector i.
#pragma once

#include <cstdint>

struct Bounds;
struct bspSurface_t;
struct decalProjector_t;
struct shader_t;

// Whether decals and marks stick to the material.
bool R_TakesMarks(const shader_t& material);

// Whether the projector lies outside the current view, or between views the last one. Never with r_nocull.
bool R_CullDecalProjector(const decalProjector_t& projector);

// Drops the scene's projectors that lie outside the current view, and sets its decalBits to the others.
void R_CullDecalProjectors();

// Those of the projectors that may touch the box.
uint32_t R_DecalProjectorsInBounds(uint32_t decalBits, const Bounds& bounds);

// Projects each of them that reaches the surface onto its triangles.
void R_ProjectDecalsOntoSurface(uint32_t decalBits, bspSurface_t& surface);
