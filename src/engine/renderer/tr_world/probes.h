// The cube maps that reflections are drawn with. They change only while the render thread is idle.
//
// Placing a probe looks for a close one only among those filed under the same hash of their position; a lookup finds
// the nearest of all, from a grid of their positions that placing them builds, in the cells around the point. A lookup
// cannot use the hash: a bucket holds only the probes filed from nearly the same position, so a point away from every
// probe's origin would get no reflection at all.
#pragma once

#include <glm/vec3.hpp>

#include <span>

struct image_t;
struct world_t;

struct cubemapProbe_t {
    glm::vec3 origin;
    image_t* cubemap; // null until it has been rendered; no lookup finds it before
};

// Either may be null.
struct NearestCubeProbes {
    const cubemapProbe_t* nearest;
    const cubemapProbe_t* second;
};

// Replaces all probes with new ones in the world's leaves, at least one, for the caller to render.
std::span<cubemapProbe_t> R_PlaceCubeProbes(const world_t& world);

// Their images go with all the others.
void R_ShutdownCubeProbes();

// Whether probes have been placed.
bool R_HasCubeProbes();

// In the order of their creation.
std::span<const cubemapProbe_t> R_CubeProbes();

NearestCubeProbes R_FindTwoNearestCubeMaps(const glm::vec3& position);

// Makes the nearest probe's cube, or the white one, tr.autoCubeImage and binds it to the selected unit. Binds nothing
// without probes or without r_reflectionMapping.
void GL_BindNearestCubeMap(const glm::vec3& position);
