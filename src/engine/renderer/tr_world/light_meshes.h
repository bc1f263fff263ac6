// The static index buffers with which a static light draws the world.
#pragma once

struct trRefLight_t;

// How many have been made for the world so far; they are numbered in their names.
struct LightMeshCounts {
    int c_vboLightSurfaces = 0;
    int c_vboShadowSurfaces = 0;
};

// Makes the meshes of the light's cache from its interactions, as far as r_vboLighting and r_vboShadows ask for them.
void R_CreateLightMeshes(const trRefLight_t& light, LightMeshCounts& counts);
