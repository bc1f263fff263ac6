// The command "buildcubemaps": renders the world into a small cube map at each probe, one frame for each face.
#pragma once

// The console command "buildcubemaps".
void R_BuildCubeMaps();
