// Entry points of this folder that are called already but not built yet.
#include "renderer/tr_world/probes.h"

void R_BuildCubeMaps() {}

bool R_HasCubeProbes()
{
    return false;
}

NearestCubeProbes R_FindTwoNearestCubeMaps(const glm::vec3&)
{
    return {};
}
