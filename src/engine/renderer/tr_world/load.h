// Loading the world.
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

// Visibility rows for the next world to use instead of its own; may be null. The load copies them.
void RE_SetWorldVisData(const unsigned char* visibility);

// At most once for each start of the renderer. Every failure is a drop, after which no world is current.
void RE_LoadWorldMap(const char* name);
