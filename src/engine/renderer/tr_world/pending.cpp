// Entry points of this folder that are called already but not built yet.
#include "renderer/tr_world/entities.h"
#include "renderer/tr_world/load.h"
#include "renderer/tr_world/probes.h"

void RE_SetWorldVisData(const unsigned char*) {}

void RE_LoadWorldMap(const char*) {}

bool R_GetEntityToken(char*, int)
{
    return false;
}

void R_BuildCubeMaps() {}

bool R_HasCubeProbes()
{
    return false;
}

NearestCubeProbes R_FindTwoNearestCubeMaps(const glm::vec3&)
{
    return {};
}
