// What the world's static lights reach, found once while the world loads.
#pragma once

// Works on s_worldData, which is complete but not yet current.
void R_PrecacheWorldLights();
