// The world loader's share of the renderer's globals.
#pragma once

#include <glm/vec3.hpp>

// The world loader's share of tr.
struct WorldGlobals {
    bool worldMapLoaded;     // a load has begun, whether or not it succeeded
    bool worldDeluxeMapping; // the lightmaps come with maps of the light's direction
    bool worldHDR;           // the lightmaps are files of floats
    glm::vec3 ambientLight;
    const unsigned char* externalVisData;
};
