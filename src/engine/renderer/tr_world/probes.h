// The cube maps that reflections are drawn with.
#pragma once

#include <glm/vec3.hpp>

struct image_t;

struct cubemapProbe_t {
    glm::vec3 origin;
    image_t* cubemap;
};

// Either may be null.
struct NearestCubeProbes {
    const cubemapProbe_t* nearest;
    const cubemapProbe_t* second;
};

// The console command "buildcubemaps".
void R_BuildCubeMaps();

// Whether that command has made its table of probes.
bool R_HasCubeProbes();

NearestCubeProbes R_FindTwoNearestCubeMaps(const glm::vec3& position);
