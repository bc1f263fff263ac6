// The renderer's copy of a scene's entity, with what view processing finds out about it.
#pragma once

#include "renderer/public/ref_entity.h"
#include "renderer/tr_common/math/planes.h"

constexpr int MAX_REF_ENTITIES = 1023; // for each frame; the sort key has ten bits for them and the world

struct trRefEntity_t : refEntity_t {
    bool lightingCalculated; // once for each scene
    glm::vec3 lightDir;      // towards the light
    glm::vec3 ambientLight;
    glm::vec3 directedLight;

    cullResult_t cull; // in the view processed last
    Bounds localBounds;
    Bounds worldBounds;
};
